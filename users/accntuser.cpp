#include "accntuser.h"

#include "jsonnumber.h"

#include <QJsonObject>
#include <QJsonValue>

accntUser accntUser::fromJson(const QJsonObject &element)
{
    // An id is a whole JSON number from 1; anything else is none (0). A
    // text is read from a JSON string only.
    accntUser user;
    user.userId = JsonNumber::toInt(element.value(QLatin1String("user_id")), 1).value_or(0);
    user.login = element.value(QLatin1String("username")).toString();
    user.description = element.value(QLatin1String("description")).toString();
    return user;
}
