#pragma once

// A revision-3 XOL page against a FakeRestServer on 127.0.0.1, for the
// board and CAN module tests.

#include "c_rest.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "pageservice.h"
#include "waitlimits.h"
#include "xolform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

// The requests of the fixture's device (id 42) as the fake service sees them.
namespace xolr3 {

inline const QString Get = QStringLiteral("GET");
inline const QString Put = QStringLiteral("PUT");
inline const QString Post = QStringLiteral("POST");
inline const QString ParamsAll = QStringLiteral("/api/devices/xol/42/params/all");
inline const QString ModulesAll = QStringLiteral("/api/devices/xol/42/module/all");

inline QString boardPath(int board)
{
    return QStringLiteral("/api/devices/xol/42/params/%1").arg(board);
}

inline QString modulePath(int index)
{
    return QStringLiteral("/api/devices/xol/42/module/%1").arg(index);
}

} // namespace xolr3

struct XolR3Fixture : PageService {
    GatewayDesc xol;
    std::unique_ptr<XolForm> page;

    // Builds the page; returns false when the fake service cannot listen.
    bool setUp()
    {
        xol = GatewayDesc();
        xol.name = QStringLiteral("shelter");
        xol.type = quint8(DeviceTypeXol3);
        xol.device_id = 42;
        if (!startService())
            return false;
        answerWritesOk();
        page = std::make_unique<XolForm>(&xol, rest.get());
        page->ensureForm();
        xol.form = page.get();
        page->device_id = 42;
        return true;
    }

    // Returns the number of unscripted dialogs seen.
    int tearDown()
    {
        return stopService(page);
    }

    static QByteArray json(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    // Waits until the service has seen `n` requests of `method` on `path`.
    bool waitFor(const QString &method, const QString &path, int n = 1)
    {
        return QTest::qWaitFor([&] { return server->count(method, path) >= n; }, TransferWaitMs);
    }

    QJsonObject lastBody(const QString &method, const QString &path) const
    {
        const QList<FakeRestServer::Request> seen = server->requests(method, path);
        return seen.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(seen.last().body).object();
    }
};
