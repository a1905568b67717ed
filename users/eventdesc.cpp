#include "eventdesc.h"

#include "jsonnumber.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

EventDesc EventDesc::fromJson(const QJsonObject &element)
{
    // Numbers are whole JSON numbers (an id from 1 up); anything else
    // gives 0. A text is read from a JSON string only.
    EventDesc event;
    event.id = JsonNumber::toInt(element.value(QLatin1String("id")), 1).value_or(0);
    event.typeLog = JsonNumber::toInt(element.value(QLatin1String("type_log"))).value_or(0);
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
