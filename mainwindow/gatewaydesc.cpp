#include "gatewaydesc.h"
#include "clientlog.h"

#include <QDebug>
#include <QSettings>

#include <cmath>
#include <limits>

namespace {
// The program's own settings override the defaults shipped with it.
QString deviceDefault(const char *key)
{
    const QString name = QStringLiteral("Devices/") + QLatin1String(key);
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    if (settings.contains(name))
        return settings.value(name).toString();
    QSettings shipped(QStringLiteral(":/defaults/devices.ini"), QSettings::IniFormat);
    return shipped.value(name).toString();
}
} // namespace

GatewayDesc::GatewayDesc()
    : admin_name(defaultDeviceAdminName()), admin_passwd(defaultDeviceAdminPassword())
{
}

QString defaultDeviceAdminName()
{
    static const QString name = deviceDefault("defaultAdminName");
    return name;
}

QString defaultDeviceAdminPassword()
{
    // The factory password of the supervised devices; sites that changed it
    // set Devices/defaultAdminPassword. Read once per run.
    static const QString password = deviceDefault("defaultAdminPassword");
    return password;
}

QString getLongName(const GatewayDesc *desc)
{
    if (!desc) {
        qCDebug(lcXolClient) << "getLongName" << "desc = NULL";
        return QString();
    }
    QString name = desc->name;
    for (const GatewayDesc *p = desc->parent; p && p->parent; p = p->parent)
        name = p->name + QLatin1Char('\\') + name;
    return name;
}

int jsonDeviceId(const QJsonValue &value)
{
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (!(d >= 1.0 && d <= double(std::numeric_limits<int>::max())) || d != std::floor(d))
        return 0;
    return int(d);
}
