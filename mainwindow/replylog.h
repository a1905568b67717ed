#pragma once

#include <QJsonValue>
#include <QString>

// A JSON value of a service reply as a diagnostic line shows it: "missing"
// for a member the reply does not hold, otherwise the value as JSON text,
// bounded as every service text in the log.
QString jsonForLog(const QJsonValue &value);
