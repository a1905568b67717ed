/*
 * Appends a string to calls for nearly every overridden operation, so a test can check which ones
 * ran and in what order; currentPage() alone answers without leaving a trace. Text and index
 * arguments become part of the string, while pointer arguments do not. Some overrides also change
 * state that later calls or the test read back, such as inner and polling.
 */
#pragma once

// A device page for tests: implements the page operations by recording
// them, those the device tabs and the tree commands call included.

#include "basedevice.h"
#include "gatewaydesc.h"

#include <QStringList>

class DeviceTestPage : public BaseDevice
{
    Q_OBJECT
public:
    explicit DeviceTestPage(GatewayDesc *d, QWidget *parent = nullptr) : BaseDevice(d, parent)
    {
        dev_role = 1;
    }

    void descriptionWork(const QString &text) override { calls << QStringLiteral("descriptionWork:") + text; }
    void setDeviceDesc(GatewayDesc *d) override
    {
        calls << QStringLiteral("setDeviceDesc");
        desc = d;
        title = getLongName(d);
        // The caption is refreshed after title has its new value, and only for a page in a window
        // of its own.
        if (detached)
            setWindowTitle(windowCaption());
    }
    void setCurrentPage(int index) override { calls << QStringLiteral("setCurrentPage:%1").arg(index); inner = index; }
    int currentPage() override { return inner; }
    void applySettings(SettingDialog *) override { calls << QStringLiteral("applySettings"); }
    void stopRequests() override
    {
        calls << QStringLiteral("stopRequests");
        polling = false;
    }
    void requestTimedOut() override { calls << QStringLiteral("requestTimedOut"); }
    void activatePage() override { calls << QStringLiteral("activatePage"); }
    void connectionLost() override { calls << QStringLiteral("connectionLost"); }
    void acknowledgeLost() override { calls << QStringLiteral("acknowledgeLost"); }
    bool logEvent() override
    {
        calls << QStringLiteral("logEvent");
        return true;
    }
    void removeObjRest() override { calls << QStringLiteral("removeObjRest"); }

    // Matches whole strings: after tabSelected(2), "tabSelected:2" counts 1 but "tabSelected"
    // counts 0.
    int count(const QString &call) const { return calls.count(call); }

    QStringList calls;
    bool polling = false;
    int inner = 0;

public slots:
    void tabSelected(int index) override
    {
        calls << QStringLiteral("tabSelected:%1").arg(index);
        // Set for whatever index is given; stopRequests() is what clears it.
        polling = true;
    }
    void setViewLostConnXOL() override { calls << QStringLiteral("setViewLostConnXOL"); }
    void sltAdminRole() override { calls << QStringLiteral("sltAdminRole"); }
    void sltSIPSubscriber() override { calls << QStringLiteral("sltSIPSubscriber"); }
};
