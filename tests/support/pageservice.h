#pragma once

#include "c_rest.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "gatewaydesc.h"
#include "settled.h"

#include <memory>

// What a device page needs around it in a test: a top node and a site
// folder for the page's descriptor, scripted answers to its dialogs, and a
// fake REST service on 127.0.0.1 that answers "{}" wherever no route is set,
// with a REST client pointed at it.
struct PageService
{
    GatewayDesc root;
    GatewayDesc folder;
    std::unique_ptr<DialogScript> dialogs;
    std::unique_ptr<FakeRestServer> server;
    std::unique_ptr<c_rest> rest;

    // Starts afresh; false when the fake service cannot listen.
    bool startService()
    {
        c_rest::resetGetAllowance();
        root = GatewayDesc();
        root.name = QStringLiteral("Root");
        folder = GatewayDesc();
        folder.name = QStringLiteral("Site");
        folder.parent = &root;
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
        return true;
    }

    // Writes (POST, PUT, DELETE) without a route are answered as the
    // service answers a write it carried out, {"status":"ok"}; reads still
    // get "{}".
    void answerWritesOk()
    {
        server->setFallback([](const FakeRestServer::Request &request) {
            FakeRestServer::Response r;
            r.body = request.method == QLatin1String("GET") ? QByteArray("{}") : QByteArray(R"({"status":"ok"})");
            return r;
        });
    }

    // Every request sent so far has had its reply, and the reply was
    // handled: what was not sent by now is not sent.
    bool settled() const { return allReplied(rest->networkManager()); }

    // Takes the page down before the service it talks to; returns the
    // number of dialogs that came up without a scripted answer.
    template<typename Page>
    int stopService(std::unique_ptr<Page> &page)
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
};
