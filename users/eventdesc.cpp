#include "eventdesc.h"

#include <QJsonObject>
#include <QJsonValue>

EventDesc EventDesc::fromJson(const QJsonObject &element)
{
    // QJsonValue::toInt and toString give 0 and "" for any other type.
    EventDesc event;
    event.id = element.value(QLatin1String("id")).toInt();
    event.typeLog = element.value(QLatin1String("type_log")).toInt();
    event.descr = element.value(QLatin1String("descr")).toString();
    return event;
}
