/*
 * Tracks whether a device page still reaches its device and reports the changes. Results given to
 * setConnectionFailed(), time-outs of the reply timer among them, are counted up to the loss
 * threshold; the page then fills its event fields and posts them before the alarm signal goes out.
 * A good reply ends the loss in the same way. The page is also handled as a window here: its form
 * is built on first need and its position is kept across hiding and closing.
 */
#include "basedevice.h"
#include "clientlog.h"

#include "devicecodes.h"
#include "gatewaydesc.h"
#include "programsettings.h"
#include "servicetext.h"
#include "urlopener.h"

#include <QCloseEvent>
#include <QDebug>
#include <QLocale>
#include <QTimer>

BaseDevice::BaseDevice(GatewayDesc *desc, QWidget *parent)
    : QWidget(parent), desc(desc)
{
    // A page is never the window whose closing ends the program; closing
    // one then need not look at every other window (thousands of pages).
    setAttribute(Qt::WA_QuitOnClose, false);
}

BaseDevice::~BaseDevice() = default;

QTimer *BaseDevice::requestTimer()
{
    if (!m_requestTimer) {
        // Owned by the page as its child. It is not made single-shot here, so
        // timerRequestTimeout() stops it.
        m_requestTimer = new QTimer(this);
        connect(m_requestTimer, &QTimer::timeout, this, &BaseDevice::timerRequestTimeout);
    }
    return m_requestTimer;
}

QString BaseDevice::deviceName() const
{
    return desc ? desc->name : QString();
}

QString BaseDevice::windowCaption() const
{
    return ServiceText::bounded(title) + QStringLiteral(" : ") + (desc ? desc->ip.toString() : QString());
}

int BaseDevice::toolIconSize(int index)
{
    const int last = int(sizeof(ToolIconSizes) / sizeof(ToolIconSizes[0])) - 1;
    return ToolIconSizes[qBound(0, index, last)];
}

int BaseDevice::chosenInterval(const ProgramSettings &settings, int own)
{
    return settings.flagInterval ? settings.commonInterval : own;
}

QString BaseDevice::eventStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QLocale().toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + now.time().toString(Qt::TextDate) + QLatin1Char(' ');
}

void BaseDevice::setConnectionFailed(bool failed)
{
    const QString stamp = eventStamp();
    if (failed) {
        waitReply = false;
        if (lostConn)
            return;
        ++lostCount;
        // With KP at 3, failures one and two end here and the third declares the loss; later ones
        // return at the lostConn test above, so a loss is announced once.
        if (lostCount < KP)
            return;
        lostConn = true;
        qCDebug(lcXolClient) << __FILE__ << __LINE__ << deviceName() << "lost connection";
        statusFlags |= DeviceFlagConnectionLost;
        alarmFlags |= DeviceFlagConnectionLost;
        connectionLost();
        eventText = stamp + QObject::tr(" - Connection to device lost");
        eventParam = DeviceEventNoParameter;
        eventCode = DeviceEventConnectionLost;
        sendEventToMain();
        emit enableAlarm(desc);
        return;
    }

    lostCount = 0;
    waitReply = false;
    if (!lostConn)
        return;
    lostConn = false;
    qCDebug(lcXolClient) << __FILE__ << __LINE__ << deviceName() << "restored connection";
    // Only the present state is cleared; the bit in alarmFlags stays raised here, so a loss that
    // is already over can still be notified.
    statusFlags &= ~quint32(DeviceFlagConnectionLost);
    eventText = stamp + QObject::tr(" - Connection to device restored");
    eventParam = DeviceEventNoParameter;
    eventCode = DeviceEventConnectionRestored;
    sendEventToMain();
    restoredMark = 3;
    emit ntAlarm(desc);
}

bool BaseDevice::sendEventToMain()
{
    eventTime = QDateTime::currentDateTime();
    logEvent();
    emit msgToMain(desc);
    return true;
}

void BaseDevice::timerRequestTimeout()
{
    setConnectionFailed(true);
    if (m_requestTimer)
        m_requestTimer->stop();
    qCDebug(lcXolClient) << "timerRequestTimeout" << deviceName() << "timout pr_type = " << pr_type
             << "rq_id = " << rq_id << "KP=" << KP << "TimeOut=" << TimeOut
             << "lostCount=" << lostCount;
    rq_id = 0;
    waitReply = false;
    requestTimedOut();
}

void BaseDevice::on_acknowledgeClicked()
{
    emit stpAlarm(desc);
}

void BaseDevice::on_formOpenWeb()
{
    const QUrl url = desc ? UrlOpener::deviceWebUrl(desc->ip) : QUrl();
    if (url.isEmpty())
        return;
    qCDebug(lcXolClient) << "on_formOpenWeb" << url.toString();
    if (!UrlOpener::open(url))
        qWarning() << "on_formOpenWeb" << "cannot open" << url.toString();
}

void BaseDevice::toggleDetached()
{
    ensureForm();
    setWindowTitle(windowCaption());
    if (isVisible()) {
        savedPos = pos();
        hide();
        return;
    }
    show();
    // A point of 0,0 counts as no stored position and leaves the placement to the window system.
    if (!savedPos.isNull())
        move(savedPos);
}

void BaseDevice::ensureForm()
{
    if (m_formBuilt)
        return;
    // Set before the build, so that a buildForm() which reaches ensureForm() again does not start
    // a second one.
    m_formBuilt = true;
    buildForm();
}

void BaseDevice::setVisible(bool visible)
{
    // show() ends up here too, so the form exists before the page appears; hiding does not build
    // it.
    if (visible)
        ensureForm();
    QWidget::setVisible(visible);
}

void BaseDevice::clearWaitReply()
{
    if (desc && !desc->ip.isNull())
        waitReply = false;
}

void BaseDevice::closeEvent(QCloseEvent *event)
{
    // A page that is not detached skips these steps. The hide() in toggleDetached() sends no close
    // event, so it does not stop the polling.
    if (detached) {
        savedPos = pos();
        stopRequests();
        if (reattachOnClose)
            detached = false;
    }
    QWidget::closeEvent(event);
}
