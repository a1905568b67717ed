#pragma once

#include "basedevice.h"

// The common base of the gateway pages: a device page whose requests are
// not watched by the reply timer and whose activation needs nothing, so
// both hooks are empty. It stays abstract.
class GatewayBaseFunc : public BaseDevice
{
    Q_OBJECT
public:
    using BaseDevice::BaseDevice;

    void requestTimedOut() override {}
    void activatePage() override {}
};
