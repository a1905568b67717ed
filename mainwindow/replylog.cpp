#include "replylog.h"

#include "servicetext.h"

#include <QJsonArray>
#include <QJsonDocument>

QString jsonForLog(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("missing");
    // A document holds an array or an object: the value goes into a
    // one-element array, whose brackets are then dropped.
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    return ServiceText::logged(text.mid(1, text.size() - 2));
}
