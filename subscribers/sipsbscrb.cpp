/*
 * Turns one JSON object into a subscriber record, and the record's number fields back into a
 * request body. One table pairs each JSON key with a member pointer, so reading and writing walk
 * the same fields. A number that cannot be read is kept in m_unread as it came, and writeNumbers
 * sends it back until setNumber drops the mark.
 */
#include "sipsbscrb.h"

#include <QJsonObject>
#include <QJsonValue>
#include <atomic>
#include <cmath>
#include <limits>

quint64 sipSbscrb::nextKey()
{
    // The atomic counter keeps keys distinct across threads; the first key is 1, so 0 stays free
    // to mean no record.
    static std::atomic<quint64> counter{0};
    return ++counter;
}

qint32 SubscrJson::number(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // Out-of-range and fractional values are no usable id or port.
    if (!std::isfinite(d) || d != std::trunc(d) || d < double(std::numeric_limits<qint32>::min())
        || d > double(std::numeric_limits<qint32>::max()))
        return 0;
    // The cast is defined only because the range was tested first: 3000000000 and 5060.5 read as 0
    // and never get here.
    return qint32(d);
}

qint64 SubscrJson::id(const QJsonObject &object, const QString &key)
{
    constexpr double Largest = 9007199254740992.0;     // 2^53
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < 1.0 || d > Largest)
        return 0;
    return qint64(d);
}

QString SubscrJson::text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

const std::array<sipSbscrb::NumberField, 6> &sipSbscrb::numberFields()
{
    static const std::array<NumberField, 6> fields{{{"dialplan", &sipSbscrb::dialplan},
                                                    {"sip_port", &sipSbscrb::sip_port},
                                                    {"v52_interf", &sipSbscrb::v52_interf},
                                                    {"v52_port", &sipSbscrb::v52_port},
                                                    {"v52_cid", &sipSbscrb::v52_cid},
                                                    {"dtmf_payl", &sipSbscrb::dtmf_payl}}};
    return fields;
}

namespace {

// Compares member pointers, so callers name a field by its member and the key's spelling stays in
// the one table.
const char *keyOf(qint32 sipSbscrb::*field)
{
    for (const sipSbscrb::NumberField &f : sipSbscrb::numberFields()) {
        if (f.field == field)
            return f.key;
    }
    return "";
}

} // namespace

bool sipSbscrb::isUnread(qint32 sipSbscrb::*field) const
{
    return m_unread.contains(QLatin1String(keyOf(field)));
}

void sipSbscrb::setNumber(qint32 sipSbscrb::*field, qint32 value)
{
    this->*field = value;
    // While the key stays in m_unread, writeNumbers sends the service's old value in place of the
    // new one.
    m_unread.remove(QLatin1String(keyOf(field)));
}

void sipSbscrb::writeNumbers(QJsonObject *body) const
{
    for (const NumberField &f : numberFields()) {
        const QString key = QLatin1String(f.key);
        // A port read as 5060 goes out as 5060, one that came as a string goes out as that same
        // string, and one that was missing is left out.
        const auto unread = m_unread.constFind(key);
        if (unread == m_unread.cend())
            body->insert(key, this->*f.field);
        else if (!unread->isUndefined())
            body->insert(key, *unread);
    }
}

void sipSbscrb::fillFromJson(const QJsonObject &e)
{
    using namespace SubscrJson;
    phones_id = id(e, QStringLiteral("phones_id"));
    sub_number = text(e, QStringLiteral("sub_number"));
    const QJsonValue regValue = e.value(QStringLiteral("reg"));
    reg = regValue.isDouble() && regValue.toDouble() == 1.0;
    // Marks of an earlier fill would otherwise outlive it and override numbers read now.
    m_unread.clear();
    for (const NumberField &f : numberFields()) {
        const QString key = QLatin1String(f.key);
        // A missing key gives an undefined value here, which later tells writeNumbers to leave the
        // key out.
        const QJsonValue value = e.value(key);
        this->*f.field = number(e, key);
        // A 0 that the service did not send as 0 is no value of its.
        if (this->*f.field == 0 && !(value.isDouble() && value.toDouble() == 0.0))
            m_unread.insert(key, value);
    }
    // An unread interface holds 0, not a negative number, so it passes this step unchanged and
    // keeps its mark.
    if (v52_interf < 0)
        v52_interf = -1;
    binded_ip = text(e, QStringLiteral("binded_ip"));
    if (binded_ip.isEmpty())
        binded_ip = QStringLiteral("0.0.0.0");
    reg_ip = text(e, QStringLiteral("reg_ip"));
    sip_name = text(e, QStringLiteral("sip_name"));
    sip_pass = text(e, QStringLiteral("sip_pass"));
    dtmf_mode = text(e, QStringLiteral("dtmf_mode"));
    fax_mode = text(e, QStringLiteral("fax_mode"));
    voice_codec = text(e, QStringLiteral("voice_codec"));
}
