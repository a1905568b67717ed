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
    // A new password the operator typed, empty when none: the client never
    // keeps the passwords of the account list. Never written to the
    // diagnostics.
    QString password;
    QString description;    // "description", may hold line breaks
    qint32 row = -1;        // row in the users table, -1 when not shown
    bool isNew = true;      // handed over by the users window: add (true) or edit

    // A record from one element of the account list reply. A "user_id"
    // that is not a whole JSON number from 1 up gives 0 (no account id); a
    // text that is not a JSON string, or is missing, is empty. A
    // "password" of the list is not taken.
    static accntUser fromJson(const QJsonObject &element);
};
