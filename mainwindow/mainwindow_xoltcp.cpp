// Older XOL controllers over TCP, the main window's side: every accepted
// connection is a light connection object that asks the controller who it
// is; once a valid INFO reply has come, the connection goes to the page
// that already serves that controller, or the controller joins the tree
// with a page of its own. A connection that does not identify itself in
// time is closed, and only so many may wait at once, shared fairly between
// sources: idle or hostile peers cost a socket and a few bytes each, never
// a page. New controllers join at a bounded rate up to a bounded number;
// a refused controller is told to the operator (status bar and tray) once,
// however often it tries again; its further refusals are counted in the
// log. The row of a controller whose connection is down can be removed,
// which frees its place.

#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "devicecodes.h"
#include "gatewaydesc.h"
#include "programsettings.h"
#include "servicetext.h"
#include "settingdialog.h"
#include "xolform.h"
#include "xolinfo.h"
#include "xollink.h"

#include <QDebug>
#include <QStringList>
#include <QHash>
#include <QSet>
#include <QStatusBar>
#include <QTcpSocket>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>
#include <climits>

MainWindow::LegacyXols::LegacyXols(MainWindow *window)
    : dropped([](qint64 count) {
          qWarning() << "newConnection" << "dropped" << count
                     << "waiting connections for newer ones (slots shared between sources)";
      }),
      acceptedLines([](qint64 count) {
          qCDebug(lcXolClient) << "newConnection" << "acceptConnection:" << count << "more connections";
      }),
      endedLines([](qint64 count) {
          qCDebug(lcXolClient) << "XolLink" << count
                               << "more connections dropped before the controller reported its identity";
      }),
      refusedFull([window](qint64 count) { window->xolRefusalsCounted(XolRefusal::Full, count); }),
      refusedRate([window](qint64 count) { window->xolRefusalsCounted(XolRefusal::Rate, count); }),
      refusedAgain([window](qint64 count) { window->xolRefusedAgainLogged(count); })
{
    acceptedLines.setQuota(XolWaitingLinesPerWindow);
    endedLines.setQuota(XolWaitingLinesPerWindow);
    clock.start();
}

MainWindow::LegacyXols::~LegacyXols()
{
    qDeleteAll(unidentified);
    qDeleteAll(listedInfos);
}

void MainWindow::setXolLimitWindow(int ms)
{
    m_xolLimitWindowMs = qMax(1, ms);
    LegacyXols &x = m_legacyXols;
    for (CountedLog *log : {&x.dropped, &x.acceptedLines, &x.endedLines, &x.refusedFull, &x.refusedRate,
                            &x.refusedAgain})
        log->setWindow(m_xolLimitWindowMs);
}

void MainWindow::setXolIdentifyTimeout(int ms)
{
    xolIdentifyTimeoutMs = ms;
    for (XolLink *link : qAsConst(m_legacyXols.unidentified))
        link->setIdentifyTimeout(ms);
}

void MainWindow::acceptXolConnection(QTcpSocket *socket)
{
    if (!socket)
        return;
    QHostAddress peer = socket->peerAddress();
    bool mapped = false;
    const quint32 v4 = peer.toIPv4Address(&mapped);
    if (mapped)
        peer = QHostAddress(v4);
    const QString source = xolSourceOf ? xolSourceOf(*socket) : peer.toString();
    // Peers that never answer come in floods: their lines are bounded.
    m_legacyXols.acceptedLines.setWindow(m_xolLimitWindowMs);
    if (m_legacyXols.acceptedLines.admit())
        qCDebug(lcXolClient) << "newConnection" << "acceptConnection" << source << socket->peerPort()
                             << "send GET INFO, GET 0xFE 11";
    if (XolLink *old = xolLinkToDrop(source)) {
        m_legacyXols.dropped.setWindow(m_xolLimitWindowMs);
        m_legacyXols.dropped.add();
        closeXolLink(old);
    }

    auto *link = new XolLink(socket, xolIdentifyTimeoutMs, this);
    link->source = source;
    link->junkWatch().setLogWindow(m_xolLimitWindowMs);
    link->treeId = treeIdCounter++;
    m_legacyXols.unidentified.append(link);
    ++m_legacyXols.waitingBySource[source];
    connect(link, &XolLink::identified, this, &MainWindow::xolIdentified);
    connect(link, &XolLink::ended, this, &MainWindow::xolLinkEnded);
    link->start();
}

void MainWindow::xolIdentified(XolLink *link)
{
    if (!link || !m_legacyXols.unidentified.contains(link))
        return;
    const qint32 id32 = link->ident32();
    const quint16 id16 = link->ident16();

    // (0, 0) is no identity and matches nothing.
    XolForm *known = nullptr;
    GatewayDesc *knownDesc = nullptr;
    if (id32 != 0 || id16 != 0) {
        for (GatewayDesc *d : gatList) {
            if (d->type != DeviceTypeXol2 && d->type != DeviceTypeXol3)
                continue;
            if (d->ident32 != id32 || d->ident16 != id16)
                continue;
            known = qobject_cast<XolForm *>(d->form);
            if (known) {
                knownDesc = d;
                break;
            }
        }
    }

    XolForm *page = known;
    if (known) {
        qCDebug(lcXolClient) << "newFormReceive" << "find exist XOL" << known->deviceName();
        renameXol(knownDesc, link->name());
    } else if (const XolRefusal refusal = admitNewXol(); refusal != XolRefusal::None) {
        refuseXol(link, refusal);
        return;
    } else {
        page = addIdentifiedXol(link);
        xolLetIn(id32, id16);
    }

    // From now on only the page reads the connection.
    const QByteArray unread = link->takeUnread();
    QTcpSocket *socket = link->takeSocket();
    discardXolLink(link);
    if (socket)
        page->setTcpConnection(socket, unread);
    if (known) {
        known->removeStatSetTabs();
        updateDeleteAction();   // connected again: its row stays
    }
}

XolForm *MainWindow::addIdentifiedXol(XolLink *link)
{
    releaseUnusedXolInfos();
    auto *desc = new GatewayDesc;
    desc->type = DeviceTypeXol2;
    desc->tree_id = link->treeId;
    desc->xol_info = new XolInfo;
    desc->ident32 = link->ident32();
    desc->ident16 = link->ident16();
    desc->name = link->name();
    m_legacyXols.listedInfos.append(desc->xol_info);
    qCDebug(lcXolClient) << "newFormReceive" << "Create new XOL" << desc->name << desc->ident32 << desc->ident16;

    auto *page = new XolForm(desc, &m_rest, nullptr);
    page->applySettings(m_settingDialog);
    desc->form = page;
    page->savedPos = pos();
    page->tcpIdent32 = desc->ident32;
    page->tcpIdent16 = desc->ident16;
    page->setDeviceDesc(desc);
    connectFormAlarms(page);
    // The service grants no role on a controller it does not know; without
    // one the page could never be opened. Its page only shows what the
    // controller reports.
    if (page->dev_role == DeviceRoleNone)
        page->dev_role = DeviceRoleView;
    const ProgramSettings &s = m_settingDialog->settings();
    page->pollInterval = BaseDevice::chosenInterval(s, s.xolInterval);
    mnItem = rootItem;
    addItm(desc);
    if (desc->item) {
        ui->treeWidget->setCurrentItem(desc->item);
        ui->treeWidget->resizeColumnToContents(0);
    }
    appendDesc(desc);
    page->removeStatSetTabs();
    page->showDevIP();
    page->clearWaitReply();
    return page;
}

XolLink *MainWindow::xolLinkToDrop(const QString &source) const
{
    // Called for every accepted connection: with room left it costs two
    // look-ups, whatever the number waiting.
    const QList<XolLink *> &waiting = m_legacyXols.unidentified;
    const QHash<QString, int> &held = m_legacyXols.waitingBySource;
    QString from;
    if (held.value(source) >= qMax(1, xolUnidentifiedPerSource)) {
        from = source;
    } else if (waiting.size() >= qMax(1, xolUnidentifiedCap)) {
        // The source that holds the most; of equals, the one waiting longest.
        int most = 0;
        for (const XolLink *link : waiting) {
            if (held.value(link->source) > most) {
                most = held.value(link->source);
                from = link->source;
            }
        }
    } else {
        return nullptr;
    }
    for (XolLink *link : waiting)   // in the order accepted
        if (link->source == from)
            return link;
    return nullptr;
}

MainWindow::XolRefusal MainWindow::admitNewXol()
{
    const qint64 now = m_legacyXols.clock.elapsed();
    QList<qint64> &joined = m_legacyXols.joined;
    while (!joined.isEmpty() && now - joined.first() >= m_xolLimitWindowMs)
        joined.removeFirst();
    int registered = 0;
    for (const GatewayDesc *d : gatList)
        registered += d->registeredOverTcp() ? 1 : 0;
    // The bound that a wait does not lift comes first.
    if (registered >= xolRegisteredCap)
        return XolRefusal::Full;
    if (joined.size() >= xolNewPerWindow)
        return XolRefusal::Rate;
    joined.append(now);
    return XolRefusal::None;
}

void MainWindow::refuseXol(XolLink *link, XolRefusal why)
{
    LegacyXols &x = m_legacyXols;
    const qint64 now = x.clock.elapsed();
    const qint32 id32 = link->ident32();
    const quint16 id16 = link->ident16();
    // Its name (bounded and plain, as the link reads it) or identity, and
    // its address.
    const QString name = link->name();
    const QString who =
        (name.isEmpty() ? QStringLiteral("%1/%2").arg(id32).arg(id16) : QLatin1Char('"') + name + QLatin1Char('"'))
        + QStringLiteral(" (%1)").arg(link->source);
    const QString key = QStringLiteral("%1/%2@%3").arg(id32).arg(id16).arg(link->source);
    closeXolLink(link);

    auto it = x.refused.find(key);
    if (it != x.refused.end() && now - it->lastAt < xolRefusalQuietMs) {
        // Told already, and refused ever since: a controller that tries
        // all night is counted in the log, not told again each time.
        it->lastAt = now;
        it->why = why;
        ++it->again;
        x.refusedAgain.setWindow(m_xolLimitWindowMs);
        x.refusedAgain.add();
        return;
    }
    if (it == x.refused.end()) {
        if (x.refused.size() >= XolRefusedRemembered) {
            auto oldest = x.refused.begin();
            for (auto r = x.refused.begin(); r != x.refused.end(); ++r)
                if (r->lastAt < oldest->lastAt)
                    oldest = r;
            x.refused.erase(oldest);
        }
        it = x.refused.insert(key, LegacyXols::Refused());
    }
    LegacyXols::Refused &r = *it;
    r.ident32 = id32;
    r.ident16 = id16;
    r.who = who;
    r.why = why;
    r.firstAt = now;
    r.lastAt = now;
    r.toldText.clear();

    // Many new controllers refused at once are told one by one up to the
    // window's quota, the others as one count when the window ends.
    CountedLog &told = why == XolRefusal::Full ? x.refusedFull : x.refusedRate;
    told.setWindow(m_xolLimitWindowMs);
    told.setQuota(XolRefusalNoticesPerWindow);
    if (!told.admit()) {
        x.lastCounted[why == XolRefusal::Full ? 0 : 1] = {key, who};
        return;
    }
    const QString reason = xolRefusalReason(why);
    qWarning().noquote() << "newFormReceive refused XOL controller" << r.who + QLatin1Char(':') << reason;
    r.toldText = tr("XOL controller %1 refused: %2.").arg(r.who, reason);
    showNotice(tr("XOL controller refused"), r.toldText);
}

QString MainWindow::xolRefusalReason(XolRefusal why) const
{
    return why == XolRefusal::Full
        ? tr("the tree holds %1 controllers connected over TCP, as many as it may; removing the row of one "
             "that is not connected makes room")
              .arg(xolRegisteredCap)
        : tr("at most %1 new controllers join within %2 s; it is let in when it connects again after that")
              .arg(xolNewPerWindow)
              .arg(qMax(1, m_xolLimitWindowMs / 1000));
}

void MainWindow::xolRefusalsCounted(XolRefusal why, qint64 count)
{
    const LegacyXols::Counted &counted = m_legacyXols.lastCounted[why == XolRefusal::Full ? 0 : 1];
    const QString &who = counted.who;
    auto last = m_legacyXols.refused.find(counted.key);
    const QString reason = xolRefusalReason(why);
    qWarning().noquote() << "newFormReceive refused" << count << "more new XOL controllers, the last"
                         << who + QLatin1Char(':') << reason;
    const int n = int(qMin<qint64>(count, INT_MAX));
    const QString text = tr("%n more new XOL controllers refused, the last %1: %2.", nullptr, n).arg(who, reason);
    if (last != m_legacyXols.refused.end())
        last->toldText = text;
    showNotice(tr("XOL controller refused"), text);
}

void MainWindow::xolRefusedAgainLogged(qint64 count)
{
    // Each controller with its count, in the order they were told; a
    // flood of controllers makes a long line, never many.
    QList<LegacyXols::Refused *> again;
    for (LegacyXols::Refused &r : m_legacyXols.refused)
        if (r.again > 0)
            again.append(&r);
    std::sort(again.begin(), again.end(),
              [](const LegacyXols::Refused *a, const LegacyXols::Refused *b) { return a->firstAt < b->firstAt; });
    constexpr int Named = 8;
    QStringList each;
    qint64 listed = 0;
    for (LegacyXols::Refused *r : qAsConst(again)) {
        listed += r->again;
        if (each.size() < Named)
            each << QStringLiteral("%1 %2 times (%3)")
                        .arg(r->who)
                        .arg(r->again)
                        .arg(r->why == XolRefusal::Full ? QStringLiteral("the tree is full")
                                                        : QStringLiteral("too many new ones"));
        r->again = 0;
    }
    if (again.size() > Named)
        each << QStringLiteral("and %1 more controllers").arg(again.size() - Named);
    // Those that joined (or were forgotten) since are counted all the same.
    if (count > listed)
        each << QStringLiteral("%1 times by controllers that joined since or are no longer remembered").arg(count - listed);
    qWarning().noquote() << "newFormReceive refused again" << count << "times, controllers already told:"
                         << each.join(QStringLiteral(", "));
}

void MainWindow::xolLetIn(qint32 ident32, quint16 ident16)
{
    // Let in from any address: what was told of it is over.
    const QString shown = statusBar()->currentMessage();
    bool clear = false;
    for (auto it = m_legacyXols.refused.begin(); it != m_legacyXols.refused.end();) {
        if (it->ident32 == ident32 && it->ident16 == ident16) {
            clear = clear || (!it->toldText.isEmpty() && it->toldText == shown);
            it = m_legacyXols.refused.erase(it);
        } else {
            ++it;
        }
    }
    if (clear)
        statusBar()->clearMessage();
}

bool MainWindow::xolConnected(const GatewayDesc *desc)
{
    const auto *page = desc ? qobject_cast<const XolForm *>(desc->form) : nullptr;
    return page && page->tcpConnection();
}

void MainWindow::removeTcpController(GatewayDesc *desc)
{
    if (!desc || !desc->registeredOverTcp())
        return;
    if (xolConnected(desc)) {
        qWarning() << "removeDevice" << "refused: the controller is connected";
        updateDeleteAction();
        return;
    }
    // No object of the service: nothing is sent. While the question is
    // open the controller may connect again, or the tree go away: only the
    // row asked about goes, and only while it is still not connected.
    const int treeId = desc->tree_id;
    const QString name = desc->name;
    const QString question =
        tr("Remove the controller %1 from the tree? It is not connected; when it connects again it joins as a "
           "new controller.")
            .arg(ServiceText::bounded(getLongName(desc)));
    desc = nullptr;
    if (!confirmRemove(question))
        return;
    desc = searchDesc(treeId);
    if (!desc || !desc->registeredOverTcp() || desc->name != name || xolConnected(desc) || !mayDelete()) {
        qWarning() << "removeDevice" << "the controller asked about is gone or connected again; nothing is removed";
        updateDeleteAction();
        return;
    }
    qCDebug(lcXolClient) << "removeDevice" << "controller registered over TCP" << desc->ident32 << desc->ident16;
    removeNodeFromView(desc);
    releaseUnusedXolInfos();
}

void MainWindow::renameXol(GatewayDesc *desc, const QString &name)
{
    // A controller that reports no name keeps the one it had.
    if (!desc || name.isEmpty() || name == desc->name)
        return;
    qCDebug(lcXolClient) << "newFormReceive" << "renamed" << desc->name << "to" << name;
    desc->name = name;
    if (desc->item) {
        showRowName(desc->item, name);
        ui->treeWidget->resizeColumnToContents(0);
    }
    namePages(desc);
    if (desc->form)
        m_devTab->renameListDev(desc);
}

void MainWindow::xolLinkEnded(XolLink *link)
{
    if (!m_legacyXols.unidentified.contains(link))
        return;
    m_legacyXols.endedLines.setWindow(m_xolLimitWindowMs);
    if (m_legacyXols.endedLines.admit())
        qCDebug(lcXolClient) << "XolLink" << "connection from" << link->source
                             << "dropped before the controller reported its identity:" << link->endReason();
    discardXolLink(link);
}

void MainWindow::discardXolLink(XolLink *link)
{
    // The link is still handling its own signal: it goes once that is over.
    if (m_legacyXols.unidentified.removeOne(link)) {
        auto held = m_legacyXols.waitingBySource.find(link->source);
        if (held != m_legacyXols.waitingBySource.end() && --held.value() <= 0)
            m_legacyXols.waitingBySource.erase(held);
    }
    link->deleteLater();
}

void MainWindow::closeXolLink(XolLink *link)
{
    if (QTcpSocket *socket = link->takeSocket()) {
        socket->abort();
        socket->deleteLater();
    }
    discardXolLink(link);
}

void MainWindow::releaseUnusedXolInfos()
{
    QSet<const XolInfo *> used;
    for (const GatewayDesc *d : gatList)
        if (d->xol_info)
            used.insert(d->xol_info);
    for (auto it = m_legacyXols.listedInfos.begin(); it != m_legacyXols.listedInfos.end();) {
        if (used.contains(*it)) {
            ++it;
        } else {
            delete *it;
            it = m_legacyXols.listedInfos.erase(it);
        }
    }
}
