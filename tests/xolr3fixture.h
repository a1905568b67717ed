#pragma once

// A revision-3 XOL page against a FakeRestServer on 127.0.0.1, for the
// board and CAN module tests.

#include "c_rest.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "xolform.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

struct XolR3Fixture {
    GatewayDesc xol;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<FakeRestServer> server;
    std::unique_ptr<c_rest> rest;
    std::unique_ptr<XolForm> page;

    // Builds the page; returns false when the fake service cannot listen.
    bool setUp()
    {
        c_rest::resetGetAllowance();
        xol = GatewayDesc();
        xol.name = QStringLiteral("shelter");
        xol.type = quint8(DeviceTypeXol3);
        xol.device_id = 42;
        dialogs = std::make_unique<DialogScript>();
        server = std::make_unique<FakeRestServer>();
        if (!server->listen())
            return false;
        server->setFallback([](const FakeRestServer::Request &) {
            FakeRestServer::Response r;
            r.body = "{}";
            return r;
        });
        rest = std::make_unique<c_rest>();
        rest->setServer(server->baseUrl(), QString(), false);
        page = std::make_unique<XolForm>(&xol, rest.get());
        xol.form = page.get();
        page->device_id = 42;
        return true;
    }

    // Returns the number of unscripted dialogs seen.
    int tearDown()
    {
        if (page)
            page->removeObjRest();
        page.reset();
        rest.reset();
        server.reset();
        const int unexpected = dialogs ? dialogs->unexpected : 0;
        dialogs.reset();
        return unexpected;
    }

    static QByteArray json(const QJsonObject &object)
    {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    }

    // Waits until the service has seen `n` requests of `method` on `path`.
    bool waitFor(const QString &method, const QString &path, int n = 1)
    {
        return QTest::qWaitFor([&] { return server->count(method, path) >= n; }, 5000);
    }

    QJsonObject lastBody(const QString &method, const QString &path) const
    {
        const QList<FakeRestServer::Request> seen = server->requests(method, path);
        return seen.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(seen.last().body).object();
    }
};
