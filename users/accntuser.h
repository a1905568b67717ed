#pragma once

#include <QString>
#include <QtGlobal>

class QJsonObject;

// One user account of the REST service as the client holds it. A new
// record has userId 0, empty texts, row -1 and isNew true.
struct accntUser
{
    qint32 userId = 0;      // "user_id" of the list reply, "id" of the add reply
    QString login;          // "username"
    QString password;       // "password"; never written to the diagnostics
    QString description;    // "description", may hold line breaks
    qint32 row = -1;        // row in the users table, -1 when not shown
    bool isNew = true;      // handed over by the users window: add (true) or edit

    // A record from one element of the account list reply. A missing key,
    // or a value of another JSON type, gives 0 or an empty text.
    static accntUser fromJson(const QJsonObject &element);
};
