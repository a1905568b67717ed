#include "ipv4text.h"

#include <QVector>

QHostAddress parseIpv4Text(const QString &text)
{
    const QVector<QStringRef> parts = text.splitRef(QLatin1Char('.'));
    if (parts.size() != 4)
        return QHostAddress();
    quint32 address = 0;
    for (const QStringRef &part : parts) {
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

QString ipv4FieldPattern()
{
    const QString octet = QStringLiteral("([0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    const QString dot = QStringLiteral("\\.");
    return QLatin1Char('^') + octet + dot + octet + dot + octet + dot + octet + QLatin1Char('$');
}
