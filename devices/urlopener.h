#pragma once

#include <QUrl>
#include <functional>

class QHostAddress;

// Opening a web address with the desktop's default handler. In the program
// it is QDesktopServices::openUrl; a test installs a hook that records the
// address instead of starting a browser.
namespace UrlOpener {

using Hook = std::function<bool(const QUrl &)>;

// Opens the address (or hands it to the installed hook); true when it was
// handed over.
bool open(const QUrl &url);

// Installs a hook for every later open(); an empty hook restores the
// desktop's handler.
void setHook(Hook hook);

// The address of a device's web interface: "http://" and the device's
// address, an IPv6 address in brackets ("http://[::1]/"). Empty for a
// null address.
QUrl deviceWebUrl(const QHostAddress &address);

} // namespace UrlOpener
