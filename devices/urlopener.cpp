#include "urlopener.h"

#include <QDesktopServices>
#include <QHostAddress>

namespace {
UrlOpener::Hook &hook()
{
    static UrlOpener::Hook h;
    return h;
}
} // namespace

namespace UrlOpener {

bool open(const QUrl &url)
{
    if (hook())
        return hook()(url);
    return QDesktopServices::openUrl(url);
}

void setHook(Hook h)
{
    hook() = std::move(h);
}

QUrl deviceWebUrl(const QHostAddress &address)
{
    if (address.isNull())
        return QUrl();
    // QUrl brackets an IPv6 host (and encodes its scope) by itself.
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address.toString());
    url.setPath(QStringLiteral("/"));
    return url;
}

} // namespace UrlOpener
