#include "accntuser.h"

#include <QJsonObject>
#include <QJsonValue>

accntUser accntUser::fromJson(const QJsonObject &element)
{
    // QJsonValue::toInt and toString give 0 and "" for any other type.
    accntUser user;
    user.userId = element.value(QLatin1String("user_id")).toInt();
    user.login = element.value(QLatin1String("username")).toString();
    user.description = element.value(QLatin1String("description")).toString();
    return user;
}
