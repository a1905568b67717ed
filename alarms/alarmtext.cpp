/*
 * Builds each mail text by walking constant tables that pair an alarm bit with a settings field
 * and a phrase. A phrase is added only when its bit is raised and its field has the e-mail bit.
 * The text starts as the bare header, whose length is noted so that finished() can tell whether
 * anything was added. The functions keep no state, and the order of the tables is the order of the
 * phrases in the mail.
 */
#include "alarmtext.h"

#include "devicecodes.h"

namespace AlarmText {

namespace {

// One cause of a text: its flag bit, the channel word that must choose
// e-mail for it, and its fragment (which brings its own blanks and
// semicolon).
struct Fragment
{
    quint32 bit;
    // A pointer to a member names the field without a settings object, so the constant tables can
    // be applied to whichever settings the caller passes.
    NotifyChannelBits ModemWorkSettings::*word;
    const char *text;
};

// Kept apart from the tables because xol() must add it before the loop's phrase, while the gateway
// table takes it as its first entry.
const Fragment LostFragment = {DeviceFlagConnectionLost, &ModemWorkSettings::lost_conn_not,
                               " Connection to device lost;"};

const Fragment GatewayFragments[] = {
    LostFragment,
    {DeviceFlagE1Port, &ModemWorkSettings::e1_port_not, " E1 FAILED;"},
    {DeviceFlagDChannel, &ModemWorkSettings::D_chn_not, " D channel FAILED;"},
    {DeviceFlagEthernet, &ModemWorkSettings::Eth_not, "Ethernet FAILED;"},
};

// The XOL causes after the loop.
const Fragment XolFragments[] = {
    {DeviceFlagHumidity, &ModemWorkSettings::humid_not, " Humidity went beyond;"},
    {DeviceFlagTemperature, &ModemWorkSettings::extern_temp_not, " Temperature went beyond;"},
    {DeviceFlagBattery, &ModemWorkSettings::batter_not,
     " Alarm! The battery voltage is out of range;"},
    {DeviceFlagAc220First, &ModemWorkSettings::ac220_1,
     " Alarm operation of the sensor 220V input #1;"},
    {DeviceFlagAc220Second, &ModemWorkSettings::ac220_2,
     " Alarm operation of the sensor 220V input #2;"},
};

// Indexed by the loop's slot, counted from 0: slot 2 reads stub3_not.
NotifyChannelBits ModemWorkSettings::*const LoopWords[4] = {
    &ModemWorkSettings::stub1_not, &ModemWorkSettings::stub2_not,
    &ModemWorkSettings::stub3_not, &ModemWorkSettings::stub4_not};

bool wantsEmail(const ModemWorkSettings &settings, NotifyChannelBits ModemWorkSettings::*word)
{
    // Tests one bit of the mask: 6 (voice call and e-mail) passes, 3 (SMS and voice call) does
    // not.
    return (settings.*word & NotifyEmail) != 0;
}

void append(QString &text, quint32 alarmFlags, const ModemWorkSettings &settings,
            const Fragment &fragment)
{
    if ((alarmFlags & fragment.bit) && wantsEmail(settings, fragment.word))
        text += QLatin1String(fragment.text);
}

// The body, or empty when it holds nothing but the header.
QString finished(QString text, int headerLength)
{
    // Phrases are only ever appended, so an unchanged length means that none qualified.
    if (text.size() == headerLength)
        return QString();
    text += QLatin1Char('\r');
    return text;
}

} // namespace

QString header(const QString &title)
{
    return QStringLiteral("ALARM %1: ").arg(title);
}

QString gateway(const QString &title, quint32 alarmFlags, const ModemWorkSettings &settings)
{
    QString text = header(title);
    const int headerLength = text.size();
    for (const Fragment &fragment : GatewayFragments)
        append(text, alarmFlags, settings, fragment);
    return finished(text, headerLength);
}

QString xol(const QString &title, quint32 alarmFlags, int lastAlarmLoop,
            const std::array<QString, 4> &stubNames, const ModemWorkSettings &settings)
{
    QString text = header(title);
    const int headerLength = text.size();
    append(text, alarmFlags, settings, LostFragment);
    // The range test must stay ahead of wantsEmail(), since the slot indexes LoopWords and
    // stubNames.
    if ((alarmFlags & DeviceFlagLoop) && lastAlarmLoop >= 0 && lastAlarmLoop < 4
        && wantsEmail(settings, LoopWords[lastAlarmLoop]))
        text += QLatin1Char(' ') + stubNames[size_t(lastAlarmLoop)] + QLatin1Char(';');
    for (const Fragment &fragment : XolFragments)
        append(text, alarmFlags, settings, fragment);
    return finished(text, headerLength);
}

QString folded(const QString &text, int count, int seconds, const QTime &until, bool standing)
{
    if (text.isEmpty())
        return text;
    QString note = QStringLiteral(" Raised %1 more times within the %2 s before %3, %4;")
                       .arg(count)
                       .arg(seconds)
                       .arg(until.toString(QStringLiteral("HH:mm:ss")),
                            standing ? QStringLiteral("still in alarm") : QStringLiteral("cleared again"));
    // The note goes in front of the closing carriage return, which stays last: "... beyond;\r"
    // becomes "... beyond; Raised 5 more times within the 60 s before 12:00:00, cleared again;\r".
    QString result = text;
    result.insert(result.endsWith(QLatin1Char('\r')) ? result.size() - 1 : result.size(), note);
    return result;
}

} // namespace AlarmText
