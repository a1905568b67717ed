// Gateway page replies with 100,000 rows: E1 port and D-channel states,
// TDM and SIP channel rows, PCM link names. The page is built and shown.

#include "pagereply.h"

#include "devicecodes.h"
#include "gatewayform.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

double pageReply(const QJsonDocument &body, void (gatewayForm::*handler)(ObjREST *))
{
    return shownPageReply<gatewayForm>(DeviceTypeGateway, body,
                                       [handler](gatewayForm &page, ObjREST &request) { (page.*handler)(&request); });
}

QJsonArray codes(int count, int states)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(i % states);
    return list;
}

// `rows` rows of `width` channel codes each.
QJsonArray channelRows(int rows, int width)
{
    QJsonArray list;
    const QJsonArray row = codes(width, 6);
    for (int i = 0; i < rows; ++i)
        list.append(row);
    return list;
}

} // namespace

REPLY_CASE("gateway: E1 ports and D channels", [](int rows) {
    return pageReply(QJsonDocument(QJsonObject{{"E1", codes(rows, 4)}, {"DC", codes(rows, 4)}}),
                     &gatewayForm::getRESTe1status);
});
REPLY_CASE("gateway: TDM rows", [](int rows) {
    return pageReply(QJsonDocument(channelRows(rows, gatewayForm::TdmSlots)), &gatewayForm::getRESTtdmstatus);
});
REPLY_CASE("gateway: SIP rows", [](int rows) {
    return pageReply(QJsonDocument(channelRows(rows, gatewayForm::SipChannels)), &gatewayForm::getRESTsipstatus);
});
REPLY_CASE("gateway: PCM link names", [](int rows) {
    QJsonArray names;
    for (int i = 0; i < rows; ++i)
        names.append(QStringLiteral("link %1").arg(i));
    return pageReply(QJsonDocument(QJsonObject{{"link_name", names}}), &gatewayForm::getRESTtdmlname);
});
