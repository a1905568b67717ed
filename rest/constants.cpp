/*
 * Fills the role path templates with device values.
 */
#include "constants.h"

namespace Rest {

QString pingRolePath(int deviceId)
{
    return PathPingUserRoles.arg(deviceId);
}

QString rolePath(const QString &deviceWord, int deviceId)
{
    // One call, so placeholders inside deviceWord stay literal.
    return PathUserRoles.arg(deviceWord, QString::number(deviceId));
}

} // namespace Rest
