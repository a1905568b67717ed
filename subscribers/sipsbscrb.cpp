#include "sipsbscrb.h"

#include <QJsonObject>
#include <QJsonValue>
#include <atomic>
#include <cmath>
#include <limits>

quint64 sipSbscrb::nextKey()
{
    static std::atomic<quint64> counter{0};
    return ++counter;
}

qint32 SubscrJson::number(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    // Out-of-range and fractional values are no usable id or port.
    if (!std::isfinite(d) || d != std::trunc(d) || d < double(std::numeric_limits<qint32>::min())
        || d > double(std::numeric_limits<qint32>::max()))
        return 0;
    return qint32(d);
}

qint64 SubscrJson::id(const QJsonObject &object, const QString &key)
{
    constexpr double Largest = 9007199254740992.0;     // 2^53
    const QJsonValue value = object.value(key);
    if (!value.isDouble())
        return 0;
    const double d = value.toDouble();
    if (!std::isfinite(d) || d != std::trunc(d) || d < 1.0 || d > Largest)
        return 0;
    return qint64(d);
}

QString SubscrJson::text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : QString();
}

void sipSbscrb::fillFromJson(const QJsonObject &e)
{
    using namespace SubscrJson;
    phones_id = id(e, QStringLiteral("phones_id"));
    sub_number = text(e, QStringLiteral("sub_number"));
    const QJsonValue regValue = e.value(QStringLiteral("reg"));
    reg = regValue.isDouble() && regValue.toDouble() == 1.0;
    dialplan = number(e, QStringLiteral("dialplan"));
    binded_ip = text(e, QStringLiteral("binded_ip"));
    if (binded_ip.isEmpty())
        binded_ip = QStringLiteral("0.0.0.0");
    reg_ip = text(e, QStringLiteral("reg_ip"));
    sip_port = number(e, QStringLiteral("sip_port"));
    v52_interf = number(e, QStringLiteral("v52_interf"));
    if (v52_interf < 0)
        v52_interf = -1;
    v52_port = number(e, QStringLiteral("v52_port"));
    v52_cid = number(e, QStringLiteral("v52_cid"));
    sip_name = text(e, QStringLiteral("sip_name"));
    sip_pass = text(e, QStringLiteral("sip_pass"));
    dtmf_mode = text(e, QStringLiteral("dtmf_mode"));
    dtmf_payl = number(e, QStringLiteral("dtmf_payl"));
    fax_mode = text(e, QStringLiteral("fax_mode"));
    voice_codec = text(e, QStringLiteral("voice_codec"));
}
