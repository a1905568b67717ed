#pragma once

#include <QtGlobal>

// Integer codes shared by the tree, the status poll, the device pages, the
// editors, the alarm handling and the REST service. The values are fixed:
// the REST service sends and stores them.

// Kind of a tree node: the "type" of every element of the tree reply and
// the type sent when an object is created. One byte in GatewayDesc.
enum DeviceType : quint8 {
    DeviceTypeFolder = 0,       // object folder, no page
    DeviceTypeGateway = 1,      // digital VoIP gateway: gateway page
    DeviceTypeXol2 = 2,         // XOL controller rev. 2, and every controller registering over TCP
    DeviceTypeSfp = 3,          // SFP VoIP converter: gateway page in its SFP view
    DeviceTypeXol3 = 4,         // XOL controller rev. 3: XOL page
    DeviceTypePing = 5          // host watched by ping: ping page
};

// Page class the add-device wizard chooses for a new device.
enum DeviceClass : int {
    DeviceClassGateway = 1,     // digital VoIP gateway or SFP VoIP converter
    DeviceClassXol = 2,         // XOL controller of either revision
    DeviceClassPing = 3         // ping host
};

// State the server reports per device ("status" keyed by "dev_id").
enum DeviceStatus : qint32 {
    DeviceStatusAlarm = 0,
    DeviceStatusNormal = 1,         // ping host: reachable
    DeviceStatusNoConnection = 2,   // ping host: unreachable
    DeviceStatusNotPolled = 3,
    DeviceStatusBadLogin = 4,       // bad login or password
    DeviceStatusWrongType = 5,      // XOL only: wrong device type or unknown device
    DeviceStatusNeedUpdate = 6      // XOL only: firmware update needed
};

// Bit mask of one user's rights on one device ("dev_role"); 0 means the
// page may not be opened.
enum DeviceRole : qint32 {
    DeviceRoleNone = 0,
    DeviceRoleView = 0x1,
    DeviceRoleManage = 0x2,
    DeviceRoleConfig = 0x4
};

// Bits of a page's status word and alarm word.
enum DeviceFlag : quint32 {
    DeviceFlagConnectionLost = 0x1,
    DeviceFlagE1Port = 0x2,         // reserved for gateway notifications
    DeviceFlagEthernet = 0x4,       // reserved for gateway notifications
    DeviceFlagDChannel = 0x8,       // reserved for gateway notifications
    DeviceFlagLoop = 0x10,          // XOL dry-contact loop in alarm
    DeviceFlagHumidity = 0x20,
    DeviceFlagTemperature = 0x40,
    DeviceFlagBattery = 0x80,
    DeviceFlagAc220First = 0x100,
    DeviceFlagAc220Second = 0x200,
    DeviceFlagSensorChain = 0x400   // a sensor of the temperature-sensor chain out of range
};

// Code stored with a page's event text.
enum DeviceEvent : qint32 {
    DeviceEventConnectionLost = 6,
    DeviceEventConnectionRestored = 7,
    DeviceEventCommStopped = 72,        // operator stopped the communication
    DeviceEventCommResumed = 73,        // operator resumed the communication
    DeviceEventSensorInactive = 77,     // parameter: sensor number
    DeviceEventSensorOutOfRange = 78,   // parameter: sensor number
    DeviceEventSensorNormal = 79        // parameter: sensor number
};

// Event parameter of events that carry none.
constexpr quint16 DeviceEventNoParameter = 0xFFFF;
