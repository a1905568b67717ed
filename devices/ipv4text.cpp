/*
 * Parses dotted text one number at a time and judges a field by the same parser, so input is
 * Acceptable exactly when it yields an address.
 */
#include "ipv4text.h"

#include <QVector>

QHostAddress parseIpv4Text(const QString &text)
{
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char('.'));
    if (parts.size() != 4)
        return QHostAddress();
    quint32 address = 0;
    for (const QStringRef &part : parts) {
        // At most three digits keep octet at 999 or less, so the sum below cannot overflow.
        if (part.isEmpty() || part.size() > 3)
            return QHostAddress();
        unsigned octet = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return QHostAddress();
            octet = octet * 10 + unsigned(c.unicode() - '0');
        }
        if (octet > 255)
            return QHostAddress();
        address = (address << 8) | octet;
    }
    return QHostAddress(address);
}

QValidator::State Ipv4FieldValidator::validate(QString &input, int &) const
{
    int dots = 0;
    for (const QChar c : qAsConst(input)) {
        if (c == QLatin1Char('.'))
            ++dots;
        else if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Invalid;
    }
    if (dots > 3)
        return Invalid;
    return parseIpv4Text(input).isNull() ? Intermediate : Acceptable;
}
