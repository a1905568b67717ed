#pragma once

#include <QJsonArray>
#include <QJsonObject>

class BaseDevice;
class GatewayRefTables;
class SettingDialog;
class c_rest;
struct GatewayDesc;

// Making the page of a device by its type, and the few page operations the
// main window calls without knowing the page's class.
namespace DevicePages {

// The page for the descriptor's type: a gateway page for gateways and SFP
// converters, an XOL page for both controller revisions, a ping page for
// ping hosts; null for folders and unknown types. No parent widget.
BaseDevice *create(GatewayDesc *desc, c_rest *rest);
BaseDevice *createXol(GatewayDesc *desc, c_rest *rest);

// After the page's fields are filled: its tool buttons by the user id, the
// settings, and the converter view of an SFP converter.
void prepare(BaseDevice *page, GatewayDesc *desc, int userId, SettingDialog *settings);

// Hands the program-wide reference tables to a gateway page.
void setConstTables(BaseDevice *page, GatewayRefTables *tables);

// What the status poll tells a gateway page: whether the device can be
// worked with, and to reset its parameter values when it cannot.
void setAccessible(BaseDevice *page, bool accessible);
void clearDevParams(BaseDevice *page);
// The subscriber ids a gateway page's subscriber window holds locked, and
// the service's answer to the lock list.
QJsonArray lockedSubscribers(BaseDevice *page);
void handleSubsLockReply(BaseDevice *page, const QJsonObject &reply);

// Switches an XOL page between its normal page set and its lost view (when
// it is not there already).
void setXolLostView(BaseDevice *page, bool lost);
// The lost-connection status of an XOL page: the lost page comes up again
// even when the operator acknowledged it.
void showXolLostAgain(BaseDevice *page);

} // namespace DevicePages
