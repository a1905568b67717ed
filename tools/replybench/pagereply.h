#pragma once

// One reply handed to a device page that is built and shown, as the
// operator has it: the time from the handler call to an idle event loop.

#include "c_rest.h"
#include "gatewaydesc.h"
#include "objrest.h"
#include "replybench.h"

#include "../benchwindow.h"

#include <QElapsedTimer>
#include <QJsonDocument>

#include <functional>
#include <memory>

template<class Page>
double shownPageReply(quint8 type, const QJsonDocument &body,
                      const std::function<void(Page &, ObjREST &)> &handle)
{
    c_rest rest;
    rest.setServer(benchServerUrl(), QString(), false);
    GatewayDesc desc;
    desc.name = QStringLiteral("bench");
    desc.type = type;
    desc.device_id = 42;
    auto page = std::make_unique<Page>(&desc, &rest);
    desc.form = page.get();
    page->ensureForm();
    page->resize(1200, 800);
    page->show();
    settle();

    ObjREST request;
    request.body = body.toJson(QJsonDocument::Compact);
    request.usrPtr = &desc;
    QElapsedTimer timer;
    timer.start();
    handle(*page, request);
    settle();
    const double ms = timer.nsecsElapsed() / 1e6;
    page->removeObjRest();
    page.reset();
    return ms;
}
