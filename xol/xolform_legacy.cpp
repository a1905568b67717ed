// Older XOL controllers (revision 2) that connect to the client over TCP:
// the binary protocol on their connection, and their configuration values.
//
// Frames start with 0xFE and a frame code; numbers are little-endian. There
// is no length field and no checksum: the frame reader (xollink.h) cuts the
// stream by the known frame lengths, whatever pieces TCP delivers it in.

#include "xolform.h"
#include "clientlog.h"

#include "devicecodes.h"
#include "gatewaydesc.h"
#include "xolinfo.h"

#include <QDate>
#include <QDebug>
#include <QLocale>
#include <QTcpSocket>
#include <QTime>
#include <QTimer>

namespace {

// Little-endian readers over a frame whose length the caller has checked.
quint8 byteAt(const QByteArray &data, int offset)
{
    return quint8(data.at(offset));
}

quint16 uint16At(const QByteArray &data, int offset)
{
    return quint16(byteAt(data, offset) | quint16(byteAt(data, offset + 1)) << 8);
}

} // namespace

// --- the connection ------------------------------------------------------------------------

void XolForm::setTcpConnection(QTcpSocket *socket, const QByteArray &unread)
{
    if (tcpSocket && tcpSocket != socket)
        releaseSocket();
    tcpSocket = socket;
    if (!tcpSocket) {
        qCDebug(lcXolClient) << "setTcpConnection" << "no socket";
        return;
    }
    tcpServed = true;
    tcpFrames = XolFrameReader();   // a new connection starts a new stream
    tcpJunk.restart();
    tcpSocket->setReadBufferSize(16 * 1024);
    connect(tcpSocket, &QTcpSocket::readyRead, this, &XolForm::updateTcpProgress, Qt::UniqueConnection);
    connect(tcpSocket, &QAbstractSocket::errorOccurred, this, &XolForm::updateTcpError,
            Qt::UniqueConnection);
    if (tcpIdent32 == 0 && tcpIdent16 == 0) {
        writeFrame(FrameInfo);
        qCDebug(lcXolClient) << "send GET INFO";
    }
    writeFrame(FrameData);
    tcpSocket->flush();
    qCDebug(lcXolClient) << "send GET 0xFE 11";
    fillOnNextData = true;

    if (!legacyPollTimer) {
        legacyPollTimer = new QTimer(this);
        connect(legacyPollTimer, &QTimer::timeout, this, &XolForm::legacyPollStep);
    }
    legacyPollTimer->start(qMax(1, legacyPollMs));

    const QPointer<XolForm> self(this);
    if (!unread.isEmpty())
        handleTcpRead(unread);
    // Bytes that arrived before the page took over raise no new readyRead.
    if (self && tcpSocket && tcpSocket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &XolForm::updateTcpProgress);
}

QTcpSocket *XolForm::takeTcpConnection()
{
    QTcpSocket *socket = tcpSocket;
    if (socket)
        socket->disconnect(this);
    tcpSocket = nullptr;
    if (legacyPollTimer)
        legacyPollTimer->stop();
    if (tcpPartialTimer)
        tcpPartialTimer->stop();
    return socket;
}

void XolForm::releaseSocket()
{
    if (QTcpSocket *socket = takeTcpConnection())
        socket->deleteLater();
}

void XolForm::writeFrame(char code)
{
    if (!tcpSocket)
        return;
    const char frame[2] = {FrameStart, code};
    tcpSocket->write(frame, sizeof frame);
}

// --- replies ----------------------------------------------------------------------------------

void XolForm::updateTcpProgress()
{
    // Read in bounded pieces; the page may be gone after any of them (an
    // INFO reply is reported with infoReady).
    const QPointer<XolForm> self(this);
    while (self && tcpSocket && tcpSocket->bytesAvailable() > 0)
        handleTcpRead(tcpSocket->read(4096));
}

void XolForm::handleTcpRead(const QByteArray &data)
{
    const QPointer<XolForm> self(this);
    const bool all = tcpFrames.feed(data, [this, &self](const XolFrameReader::Frame &frame) {
        takeTcpFrame(frame);
        return !self.isNull();
    });
    if (!self || !all)
        return;
    if ((tcpJunk.junk(tcpFrames.takeSkipped()) || tcpJunk.hopeless()) && tcpSocket) {
        closeJunkConnection();
        return;
    }
    if (!tcpFrames.holdsPartial()) {
        if (tcpPartialTimer)
            tcpPartialTimer->stop();
        return;
    }
    if (!tcpPartialTimer) {
        tcpPartialTimer = new QTimer(this);
        tcpPartialTimer->setSingleShot(true);
        connect(tcpPartialTimer, &QTimer::timeout, this, &XolForm::flushTcpFrames);
    }
    tcpPartialTimer->start(qMax(1, tcpPartialFrameMs));
}

void XolForm::flushTcpFrames()
{
    const XolFrameReader::Frame frame = tcpFrames.flush();
    if (tcpJunk.junk(tcpFrames.takeSkipped()) && tcpSocket) {
        closeJunkConnection();
        return;
    }
    if (frame.kind != XolFrameReader::None)
        takeTcpFrame(frame);   // last: the receiver of infoReady may delete the page
}

void XolForm::takeTcpFrame(const XolFrameReader::Frame &frame)
{
    if (frame.kind == XolFrameReader::Info && (tcpIdent32 != 0 || tcpIdent16 != 0)) {
        // INFO is asked for only while the identity is unknown: an
        // identified controller keeps its identity and name, whatever a
        // stray frame says. It is no answer either.
        tcpJunk.junk(frame.bytes.size());
        return;
    }
    tcpJunk.frame();
    // A whole frame is an answer: the connection is alive.
    requestTimer()->stop();
    waitReply = false;
    setConnectionFailed(false);
    if (frame.kind == XolFrameReader::Info)
        readInfoFrame(frame.bytes);   // last: the receiver of infoReady may delete the page
    else if (frame.kind == XolFrameReader::Data)
        readDataFrame(frame.bytes);
}

void XolForm::readInfoFrame(const QByteArray &data)
{
    tcpIdent32 = XolFrameReader::infoIdent32(data);
    tcpIdent16 = XolFrameReader::infoIdent16(data);
    qCDebug(lcXolClient) << "updateTcpProgress" << "INFO ident:" << tcpIdent32 << tcpIdent16;
    if (desc) {
        desc->ident32 = tcpIdent32;
        desc->ident16 = tcpIdent16;
        // Untrusted: bounded and without control characters.
        desc->name = XolFrameReader::controllerName(data.mid(InfoMinLength));
        setDeviceDesc(desc);
    }
    // The receiver may delete this page: nothing of it is touched after.
    emit infoReady(this);
}

void XolForm::readDataFrame(const QByteArray &data)
{
    // Without a form the reading counts for the alarms now (the displays
    // take no field) and is shown when the form is built.
    static const Widgets noForm{};
    const Widgets *const form = ui ? ui.get() : &noForm;
    if (!ui)
        m_shown.dataFrame = data;
    QLineEdit *const loopFields[4] = {form->lineEditSt1, form->lineEditSt2, form->lineEditSt3, form->lineEditSt4};
    for (int n = 0; n < 4; ++n) {
        const quint8 loop = byteAt(data, 2 + n);
        loopKinds[size_t(n)] = loop >> 4;
        showLoopState(loopFields[n], quint8(n), loop & 0x0F);
    }

    humLow = byteAt(data, 6);
    humHigh = byteAt(data, 7);
    showHumidity(form->lineEditHumCrr, form->spinBoxHumUpr, form->spinBoxHumLwr, form->label_21, byteAt(data, 8));

    tempLow = qint8(byteAt(data, 9));
    tempHigh = qint8(byteAt(data, 10));
    showTemperature(form->lineEditTempCrr, form->spinBoxTempUpr, form->spinBoxTempLwr, form->label_22,
                    qint8(byteAt(data, 11)));

    battLow = qint16(uint16At(data, 12)) / 10.0;
    battHigh = qint16(uint16At(data, 14)) / 10.0;
    showBatteryVoltage(form->lineEditBtrCrr, qint16(uint16At(data, 16)));

    showAc220State(form->lineEdit220V1St, 0, byteAt(data, 18) & 0x0F);
    showAc220State(form->lineEdit220V2St, 1, byteAt(data, 19) & 0x0F);

    auxPowerMode = qint8(byteAt(data, 20));
    auxPowerOffDelay = qint8(byteAt(data, 21));

    // A page whose form is not built yet keeps what it would have shown.
    if (fillOnNextData) {
        fillConfig();
        fillOnNextData = false;
    }
}

void XolForm::closeJunkConnection()
{
    qWarning() << "updateTcpProgress" << deviceName() << "connection closed: nothing but bytes that are no frame for"
               << tcpJunk.closeAfter() << "ms";
    if (tcpSocket)
        tcpSocket->abort();
    dropConnection();
}

void XolForm::updateTcpError(QAbstractSocket::SocketError error)
{
    qCDebug(lcXolClient) << "tcpConnection error\r\n" << error;
    dropConnection();
}

void XolForm::dropConnection()
{
    addStatSetTabs();
    releaseSocket();
    // A broken connection counts as lost at once, whatever the threshold.
    lostCount = qMax(0, KP - 1);
    setConnectionFailed(true);
}

// --- the poll step ----------------------------------------------------------------------------

void XolForm::timerEvent(QTimerEvent *event)
{
    // No timer of the page drives the poll step: the device-record reply
    // runs it without an event. Timers of the widget itself go on as usual.
    if (event) {
        BaseDevice::timerEvent(event);
        return;
    }
    legacyPollStep();
}

void XolForm::legacyPollStep()
{
    qCDebug(lcXolClient) << "timerEvent";
    // The clock fields of a page without a form are filled by the first
    // step after it is built; the poll goes on either way.
    if (formBuilt()) {
        const QString now = QTime::currentTime().toString(Qt::TextDate) + QStringLiteral(" (")
                            + QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)
                            + QStringLiteral(") ");
        ui->lineEdit_TimePC->setText(now);
        ui->lineEdit_TimePC_R3->setText(now);
    }

    if (--pollCountdown > 0)
        return;
    pollCountdown = pollInterval;
    if (!desc || !desc->polled || waitReply || !tcpSocket)
        return;
    writeFrame(FrameData);
    qCDebug(lcXolClient) << "send GET DATA";
    requestTimer()->start(tcpReplyTimeoutMs);
    waitReply = true;
}

// --- configuration values ---------------------------------------------------------------------

void XolForm::fillConfig()
{
    // The upper battery limit keeps at least 0.2 V above the lower one; the
    // display compares with the raised value until the next reply.
    if (battHigh < battLow + 0.2)
        battHigh = battLow + 0.2;
    const ShownConfig config{loopKinds, ac220Config, tempLow, tempHigh, humLow, humHigh,
                             battLow,   battHigh,    auxPowerMode, auxPowerOffDelay};
    if (!formBuilt()) {
        m_shown.config = config;   // shown when the form is built
        return;
    }
    showConfig(config);
}

void XolForm::showConfig(const ShownConfig &config)
{
    // A page built without a descriptor has no settings record.
    if (xolInfo) {
        QLineEdit *const stubNameEdits[XolInfo::StubCount] = {ui->lineEditNm1, ui->lineEditNm2, ui->lineEditNm3,
                                                              ui->lineEditNm4};
        for (int n = 0; n < XolInfo::StubCount; ++n)
            stubNameEdits[n]->setText(xolInfo->stubNames[size_t(n)]);
        ui->lineEditNm220V1->setText(xolInfo->ac220Names[0]);
        ui->lineEditNm220V2->setText(xolInfo->ac220Names[1]);
    }

    QComboBox *const kindCombos[4] = {ui->comboBox_Tp1, ui->comboBox_Tp2, ui->comboBox_Tp3, ui->comboBox_Tp4};
    for (int n = 0; n < 4; ++n)
        kindCombos[n]->setCurrentIndex(config.loopKinds[size_t(n)]);   // no such item: none shown

    ui->comboBox220V1Cnt->setCurrentIndex(config.ac220Config[0] & 1);
    ui->comboBox220V2Cnt->setCurrentIndex(config.ac220Config[1] & 1);

    ui->spinBoxTempLwr->setValue(config.tempLow);
    ui->spinBoxTempUpr->setValue(config.tempHigh);
    ui->spinBoxHumLwr->setValue(config.humLow);
    ui->spinBoxHumUpr->setValue(config.humHigh);
    ui->doubleSpinBoxBtrLwr->setValue(config.battLow);
    ui->doubleSpinBoxBtrUpr->setValue(config.battHigh);

    ui->comboBox_AuxPowerMode->setCurrentIndex(config.auxPowerMode);
    ui->spinBoxTim_AuxOffDelay->setValue(config.auxPowerOffDelay);
}

void XolForm::showDevIP()
{
    if (!desc)
        return;
    if (!formBuilt()) {
        m_shown.devIp = true;
        return;
    }
    if (desc->type == DeviceTypeXol2)
        ui->lineEditSettingsNetIP->setText(desc->ip.toString());
    else if (desc->type == DeviceTypeXol3)
        ui->lineEditNetIP_R3->setText(desc->ip.toString());
}
