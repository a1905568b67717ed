#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

class QJsonArray;
class QJsonObject;

// One kind of history event. typeLog: 1 users, 2 subscribers, 3 and 6
// device events, 5 call report.
struct EventDesc
{
    qint32 id = 0;          // "id"
    qint32 typeLog = 0;     // "type_log"
    QString descr;          // "descr"

    // A record from one element of the event-kinds reply. A number that
    // is not a whole JSON number in range (an "id" from 1 up) gives 0, as
    // a missing key does; a text that is not a JSON string is empty.
    static EventDesc fromJson(const QJsonObject &element);
};

// The event kinds of the last event-kinds reply, in reply order. The list
// owns its records; the windows are handed plain pointers, which stay valid
// until the next replace() (the owner hands the new list on in the same step).
class EventDescList
{
public:
    EventDescList() = default;
    ~EventDescList() { clear(); }
    EventDescList(const EventDescList &) = delete;
    EventDescList &operator=(const EventDescList &) = delete;

    // Releases every record and builds one per element of `reply`; an element
    // that is not an object gives a record with id 0 and an empty text.
    void replace(const QJsonArray &reply);
    void clear();
    void swap(EventDescList &other) { m_items.swap(other.m_items); }

    const QList<EventDesc *> &items() const { return m_items; }
    int size() const { return m_items.size(); }

private:
    QList<EventDesc *> m_items;
};
