#include "eventdesc.h"

#include <QJsonArray>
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

void EventDescList::replace(const QJsonArray &reply)
{
    clear();
    m_items.reserve(reply.size());
    for (const QJsonValue &value : reply)
        m_items.append(new EventDesc(EventDesc::fromJson(value.toObject())));
}

void EventDescList::clear()
{
    qDeleteAll(m_items);
    m_items.clear();
}
