// Builds N gateway pages the way the tree load does (page, settings, tool
// buttons, every second one an SFP converter) and prints the construction
// time and the resident memory per page.

#include "c_rest.h"
#include "devicecodes.h"
#include "devicepages.h"
#include "gatewaydesc.h"
#include "settingdialog.h"
#include "basedevice.h"
#include "gatewayform.h"

#include "../benchutil.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QHostAddress>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

int main(int argc, char *argv[])
{
    useOffscreenPlatform();
    QApplication app(argc, argv);
    qInstallMessageHandler(dropMessages);

    const int count = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 100;

    c_rest rest;
    SettingDialog settings;

    // One page first, so that one-time costs (fonts, style, resources) do
    // not count as the cost of a page.
    GatewayDesc warmDesc;
    warmDesc.type = DeviceTypeGateway;
    std::unique_ptr<BaseDevice> warm(DevicePages::create(&warmDesc, &rest));
    DevicePages::prepare(warm.get(), &warmDesc, 2, &settings);

    std::vector<std::unique_ptr<GatewayDesc>> descs;
    std::vector<std::unique_ptr<BaseDevice>> pages;
    descs.reserve(std::size_t(count));
    pages.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        auto desc = std::make_unique<GatewayDesc>();
        desc->type = i % 2 ? DeviceTypeSfp : DeviceTypeGateway;
        desc->name = QStringLiteral("gateway %1").arg(i);
        desc->ip = QHostAddress(quint32(0xC0000200u + quint32(i % 250)));
        descs.push_back(std::move(desc));
    }

    app.processEvents();
    const qint64 rssBefore = residentBytes();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < count; ++i) {
        GatewayDesc *desc = descs[std::size_t(i)].get();
        BaseDevice *page = DevicePages::create(desc, &rest);
        page->device_id = i + 1;
        page->dev_role = 7;
        DevicePages::prepare(page, desc, 2, &settings);
        pages.emplace_back(page);
    }
    const qint64 elapsedNs = timer.nsecsElapsed();
    app.processEvents();
    const qint64 rssAfter = residentBytes();

    // The bare form on a plain widget, for comparison: what the page adds
    // to its form.
    std::vector<std::unique_ptr<QWidget>> forms;
    forms.reserve(std::size_t(count));
    const qint64 rssBeforeForms = residentBytes();
    QElapsedTimer formTimer;
    formTimer.start();
    for (int i = 0; i < count; ++i) {
        auto form = std::make_unique<QWidget>();
        Ui_gatewayForm ui;
        ui.setupUi(form.get());
        forms.push_back(std::move(form));
    }
    const qint64 formNs = formTimer.nsecsElapsed();
    app.processEvents();
    const qint64 rssAfterForms = residentBytes();
    forms.clear();

    QElapsedTimer teardown;
    teardown.start();
    for (auto &page : pages)
        page->removeObjRest();
    pages.clear();
    const qint64 teardownNs = teardown.nsecsElapsed();

    std::printf("gateway pages:            %d\n", count);
    std::printf("construction, total:      %.1f ms\n", elapsedNs / 1e6);
    std::printf("construction, per page:   %.2f ms\n", elapsedNs / 1e6 / count);
    std::printf("resident memory, total:   %.1f MiB\n", (rssAfter - rssBefore) / 1048576.0);
    std::printf("resident memory, per page: %.0f KiB\n", (rssAfter - rssBefore) / 1024.0 / count);
    std::printf("removal, per page:        %.2f ms\n", teardownNs / 1e6 / count);
    std::printf("bare form, per form:      %.2f ms, %.0f KiB\n", formNs / 1e6 / count,
                (rssAfterForms - rssBeforeForms) / 1024.0 / count);
    return 0;
}
