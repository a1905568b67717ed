// The role window of a device page: one row per user account.

#include "replybench.h"

#include "deviceroles.h"
#include "objrest.h"

#include "../benchwindow.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A page without a REST client: the window opens, its GET goes nowhere,
// and the bench hands it the reply.
struct RolesPage : QObject, par_rest_interf
{
    RolesPage() : par_rest_interf(nullptr) {}
    void rolesReply(ObjREST *) {}
    void saveReply(ObjREST *) {}
    void apply() {}
};

double rolesReply(int rows)
{
    RolesPage page;
    DeviceRoles roles(&page, &RolesPage::rolesReply, &RolesPage::saveReply, &RolesPage::apply);
    roles.open(QStringLiteral("Kyiv GW-1"), QStringLiteral("/api/users/role/1"), 1, 0);
    settle();

    QJsonArray array;
    for (int i = 0; i < rows; ++i)
        array.append(QJsonObject{{QStringLiteral("user_id"), 100 + i},
                                 {QStringLiteral("name"), QStringLiteral("user%1").arg(i)},
                                 {QStringLiteral("role"), i % 8}});
    ObjREST reply;
    reply.body = QJsonDocument(array).toJson(QJsonDocument::Compact);
    reply.number = 1;   // the window's first load
    QElapsedTimer timer;
    timer.start();
    roles.rolesReceived(&reply);
    settle();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (roles.userIds().size() != rows)
        qFatal("roles: %d rows shown of %d", int(roles.userIds().size()), rows);
    return ms;
}

} // namespace

REPLY_CASE("roles: users of one device", rolesReply);
