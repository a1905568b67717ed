#include "constants.h"

#include <QObject>

namespace Rest {

QString moduleModelText(int type)
{
    if (type >= 0 && type < int(ModuleModels.size()))
        return ModuleModels[size_t(type)];
    return QObject::tr("Type %1").arg(type);
}

QString moduleLinkStateText(int state)
{
    return (state & 1) ? QObject::tr("Online") : QObject::tr("Offline");
}

QString canCommandName(int code)
{
    if (code >= 0 && code < int(CanCommandNames.size()))
        return CanCommandNames[size_t(code)];
    return QString();
}

QString pingRolePath(int deviceId)
{
    return PathPingUserRoles.arg(deviceId);
}

QString rolePath(const QString &deviceWord, int deviceId)
{
    return PathUserRoles.arg(deviceWord, QString::number(deviceId));
}

} // namespace Rest
