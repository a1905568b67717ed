#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Numbers as a service might garble them: none is a whole number within
// the range of int, so a strict reader finds no value in any of them where
// QJsonValue::toInt() would give 0 (or cut it to some other number).
// "missing" leaves the member out.
namespace HostileNumbers {

inline const QStringList &names()
{
    static const QStringList list{"missing", "text", "fraction", "beyond int", "below int", "null"};
    return list;
}

// The value of a name of names(); undefined for "missing".
inline QJsonValue value(const QString &name)
{
    if (name == QLatin1String("text"))
        return QStringLiteral("7");
    if (name == QLatin1String("fraction"))
        return 1.5;
    if (name == QLatin1String("beyond int"))
        return 1e10;
    if (name == QLatin1String("below int"))
        return -4294967296.0;
    if (name == QLatin1String("null"))
        return QJsonValue(QJsonValue::Null);
    return QJsonValue(QJsonValue::Undefined);
}

// Every case as a row name and its value.
inline QList<QPair<const char *, QJsonValue>> cases()
{
    QList<QPair<const char *, QJsonValue>> list;
    for (const char *name : {"missing", "text", "fraction", "beyond int", "below int", "null"})
        list.append({name, value(QLatin1String(name))});
    return list;
}

// `object` with `key` set to the value `name` stands for (left out when
// missing).
inline QJsonObject spoilt(QJsonObject object, const QString &key, const QString &name)
{
    const QJsonValue v = value(name);
    if (v.isUndefined())
        object.remove(key);
    else
        object.insert(key, v);
    return object;
}

} // namespace HostileNumbers
