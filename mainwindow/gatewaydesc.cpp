#include "gatewaydesc.h"
#include "jsonnumber.h"
#include "clientlog.h"

#include <QDebug>
#include <QSettings>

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
    return JsonNumber::toInt(value, 1).value_or(0);
}
