#pragma once

// Program-wide constants: every REST path of the client and the small
// tables several places share. Paths carry %1/%2 placeholders filled with
// QString::arg (lowest placeholder first); ids of single objects, users and
// alarms are appended as "/" + number.

#include <QColor>
#include <QString>
#include <QStringList>
#include <array>

namespace Rest {

// --- REST client and login -------------------------------------------------
inline const QString ContentTypeJson = QStringLiteral("application/json");
inline const QByteArray LogoutBody = QByteArrayLiteral("{\"error\":\"logout\"}");
inline const QString DefaultServer = QStringLiteral("http://localhost:3000");
inline const QString PathLogin = QStringLiteral("/api/login");
inline const QString PathLogout = QStringLiteral("/api/logout");

// --- Main window -----------------------------------------------------------
inline const QString PathObjDevice = QStringLiteral("/api/obj_device");
inline const QString PathObjects = QStringLiteral("/api/objects");            // + "/" + tree id
inline const QString PathDevices = QStringLiteral("/api/devices");            // + "/" + device id
inline const QString PathDevicesStatus = QStringLiteral("/api/devices/status");
inline const QString PathSubsLock = QStringLiteral("/api/devices/rk24/%1/subslock");
inline const QString PathUserRoles = QStringLiteral("/api/devices/%1/%2/user/roles"); // + "/" + user id
inline const QString PathAllowedCodec = QStringLiteral("/api/allowedcodec");
inline const QString PathFaxMode = QStringLiteral("/api/faxmode");
inline const QString PathDtmfMode = QStringLiteral("/api/dtfmmode");
inline const QString PathV52Cid = QStringLiteral("/api/v52cid");
inline const QString PathUsers = QStringLiteral("/api/users");                // + "/" + user id
inline const QString PathActUsers = QStringLiteral("/api/act_users");
inline const QString PathUsersState = QStringLiteral("/api/users_state");
inline const QString PathLogUsers = QStringLiteral("/api/log/users");
inline const QString PathLogEvents = QStringLiteral("/api/log/events");
inline const QString PathLogDeviceEvents = QStringLiteral("/api/log/devices/rk24/%1/events/");
inline const QString PathLogAllDeviceEvents = QStringLiteral("/api/log/devices/rk24/events/");
inline const QString PathLogDeviceSubscribers = QStringLiteral("/api/log/devices/rk24/%1/subscribers/");
inline const QString PathLogAllDeviceSubscribers = QStringLiteral("/api/log/devices/rk24/subscribers/");
inline const QString PathLogDeviceCallStat = QStringLiteral("/api/log/devices/rk24/%1/callstat/");
inline const QString PathLogAllDeviceCallStat = QStringLiteral("/api/log/devices/rk24/callstat/");
inline const QString PathAlarms = QStringLiteral("/api/alarms/");             // + alarm id for PUT
inline const QString PathArchAlarms = QStringLiteral("/api/arch_alarms/");    // + "0" for PUT

// --- Gateway (%1 the page's device id) --------------------------------------
inline const QString PathGwParams = QStringLiteral("/api/devices/rk24/%1/params");
inline const QString PathGwE1Ports = QStringLiteral("/api/devices/rk24/%1/e1_ports");
inline const QString PathGwTdmChans = QStringLiteral("/api/devices/rk24/%1/tdm_chans");
inline const QString PathGwTdmLinkNames = QStringLiteral("/api/devices/rk24/%1/tdm_lname");
inline const QString PathGwSipChans = QStringLiteral("/api/devices/rk24/%1/sip_chans");
inline const QString PathGwV52Interface = QStringLiteral("/api/devices/rk24/%1/v52interface");
inline const QString PathGwDialPlan = QStringLiteral("/api/devices/rk24/%1/dialplan");
inline const QString PathGwSubscrib = QStringLiteral("/api/devices/rk24/%1/subscrib");
inline const QString PathGwSaveSubscrib = QStringLiteral("/api/devices/rk24/%1/save-subscrib");
inline const QString PathGwSubscribReg = QStringLiteral("/api/devices/rk24/%1/subscrib-reg");
inline const QString PathGwReadSubscrib = QStringLiteral("/api/devices/rk24/%1/read-subscrib");

// --- Per-device roles ------------------------------------------------------
// Gateway and XOL pages fill %1 with the device word, %2 with the device id.
inline const QString DeviceWordGateway = QStringLiteral("rk24");
inline const QString DeviceWordXol = QStringLiteral("xol");
// The ping page's path has the one placeholder %2, filled with the device id.
inline const QString PathPingUserRoles = QStringLiteral("/api/devices/xol/%2/user/roles");

// --- XOL page --------------------------------------------------------------
inline const QString PathXolParams = QStringLiteral("/api/devices/xol/%1/params/%2");   // %2 "all" or board
inline const QString PathXolModule = QStringLiteral("/api/devices/xol/%1/module/%2");   // %2 "all" or module

// Fills the ping page's role path (its only placeholder is %2).
QString pingRolePath(int deviceId);
// Fills the gateway/XOL role path with the device word and device id.
QString rolePath(const QString &deviceWord, int deviceId);

// --- Colours -----------------------------------------------------------------
inline const QColor ColorTdmBlocked(255, 0, 0);
inline const QColor ColorTdmActive(0, 255, 0);
inline const QColor ColorSipActive(0, 255, 0);
inline const QColor ColorSipBlocked(255, 0, 0);

// D-channel colours indexed by the D-channel state 0..4.
inline const std::array<QColor, 5> DChannelColors = {
    QColor(255, 255, 255), QColor(206, 206, 206), QColor(198, 255, 198),
    QColor(255, 243, 115), QColor(0, 0, 0)};

// --- Role captions: 5 device kinds by 3 rights ---------------------------------
// In English; the roles dialog shows them translated (context "AdminRoleDialog").
inline const std::array<std::array<QString, 3>, 5> RoleCaptions = {{
    {QString(), QString(), QString()},
    {QStringLiteral(QT_TRANSLATE_NOOP("AdminRoleDialog", "View Subscr.")),
     QStringLiteral(QT_TRANSLATE_NOOP("AdminRoleDialog", "Management")),
     QStringLiteral(QT_TRANSLATE_NOOP("AdminRoleDialog", "Config."))},
    {QStringLiteral(QT_TRANSLATE_NOOP("AdminRoleDialog", "View")), QStringLiteral("Management"),
     QStringLiteral("Config.")},
    {QStringLiteral("View Subscr."), QStringLiteral("Management"), QStringLiteral("Config.")},
    {QStringLiteral("View"), QStringLiteral("Management"), QStringLiteral("Config.")},
}};

} // namespace Rest
