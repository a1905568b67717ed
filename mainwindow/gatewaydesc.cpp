#include "gatewaydesc.h"

#include <QDebug>
#include <QSettings>

namespace {
QString deviceDefault(const char *key, const char *fallback)
{
    QSettings settings(QStringLiteral("Kestrune"), QStringLiteral("XOLClientMonitor"));
    settings.beginGroup(QStringLiteral("Devices"));
    return settings.value(QLatin1String(key), QLatin1String(fallback)).toString();
}
} // namespace

GatewayDesc::GatewayDesc()
    : admin_name(defaultDeviceAdminName()), admin_passwd(defaultDeviceAdminPassword())
{
}

QString defaultDeviceAdminName()
{
    static const QString name = deviceDefault("defaultAdminName", "admin");
    return name;
}

QString defaultDeviceAdminPassword()
{
    // The factory password of the supervised devices; sites that changed it
    // set Devices/defaultAdminPassword. Read once per run.
    static const QString password = deviceDefault("defaultAdminPassword", "kopre");
    return password;
}

QString getLongName(const GatewayDesc *desc)
{
    if (!desc) {
        qDebug() << "getLongName" << "desc = NULL";
        return QString();
    }
    QString name = desc->name;
    for (const GatewayDesc *p = desc->parent; p && p->parent; p = p->parent)
        name = p->name + QLatin1Char('\\') + name;
    return name;
}
