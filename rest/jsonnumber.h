#pragma once

#include <QJsonValue>

#include <climits>
#include <optional>

// Numbers in the service's replies (ids, codes, states, counts) are read
// strictly: only a JSON number that is whole and within the range the
// reader names gives a value. A missing member, a text, null, a fraction
// or a number out of range gives none, so that it is never taken for 0 (a
// real folder type, alarm state or device id) or cut to some other number.
namespace JsonNumber {

std::optional<qint64> whole(const QJsonValue &value, qint64 min, qint64 max);

inline std::optional<int> toInt(const QJsonValue &value, int min = INT_MIN, int max = INT_MAX)
{
    const std::optional<qint64> n = whole(value, min, max);
    return n ? std::optional<int>(int(*n)) : std::nullopt;
}

} // namespace JsonNumber
