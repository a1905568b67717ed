#include "jsonnumber.h"

#include <cmath>

namespace JsonNumber {

std::optional<qint64> whole(const QJsonValue &value, qint64 min, qint64 max)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    // Compared as doubles first: a huge number must not overflow the cast.
    if (!(d >= double(min) && d <= double(max)) || d != std::floor(d))
        return std::nullopt;
    // double(max) may round up past the largest qint64.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
        return std::nullopt;
    const auto n = qint64(d);
    if (n < min || n > max)
        return std::nullopt;
    return n;
}

} // namespace JsonNumber
