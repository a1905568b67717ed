#pragma once

#include <QString>
#include <QtGlobal>

class QJsonObject;

// One kind of history event. typeLog: 1 users, 2 subscribers, 3 and 6
// device events, 5 call report.
struct EventDesc
{
    qint32 id = 0;          // "id"
    qint32 typeLog = 0;     // "type_log"
    QString descr;          // "descr"

    // A record from one element of the event-kinds reply; a missing key,
    // or a value of another JSON type, gives 0 or an empty text.
    static EventDesc fromJson(const QJsonObject &element);
};
