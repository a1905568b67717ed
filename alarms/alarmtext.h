#pragma once

#include "modemworksettings.h"

#include <QString>
#include <QTime>
#include <QtGlobal>

#include <array>

// The e-mail texts that announce a device's alarms: the header
// "ALARM <title>: ", one fragment per raised cause for which the operator
// chose e-mail, and a carriage return. Each function gives an empty text
// when no fragment qualifies (nothing is then sent).
namespace AlarmText {

// "ALARM %1: " with the page's title.
QString header(const QString &title);

// Digital VoIP gateways and SFP converters: connection, E1, D channel,
// Ethernet, in this order.
QString gateway(const QString &title, quint32 alarmFlags, const ModemWorkSettings &settings);

// XOL controllers: connection, the loop that went into alarm last (slot
// 0 to 3, named from stubNames; another slot adds nothing), humidity,
// temperature, battery, 220 V inputs 1 and 2, in this order.
QString xol(const QString &title, quint32 alarmFlags, int lastAlarmLoop,
            const std::array<QString, 4> &stubNames, const ModemWorkSettings &settings);

// The text of an XOL cause whose flood guard folded raises: `text` (as
// xol() gave it for that cause) with a plain note of how many more times
// it was raised within the `seconds` before `until`, and whether it still
// stands. An empty text stays empty (e-mail not chosen for the cause).
QString folded(const QString &text, int count, int seconds, const QTime &until, bool standing);

} // namespace AlarmText
