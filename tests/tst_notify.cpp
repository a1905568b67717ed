#include "alarmsdialog.h"
#include "alarmtext.h"
#include "devicecodes.h"
#include "devicetestpage.h"
#include "logcapture.h"
#include "mailqueue.h"
#include "objrest.h"
#include "mainwindowfixture.h"
#include "settingdialog.h"
#include "settingsio.h"
#include "smtptestserver.h"
#include "ui_MainWindow.h"
#include "xolform.h"
#include "xolinfo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStatusBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <functional>

namespace {

using Word = NotifyChannelBits ModemWorkSettings::*;

// The channel words by their key names.
const QHash<QString, Word> &words()
{
    static const QHash<QString, Word> table = {
        {"lost_conn_not", &ModemWorkSettings::lost_conn_not},
        {"e1_port_not", &ModemWorkSettings::e1_port_not},
        {"D_chn_not", &ModemWorkSettings::D_chn_not},
        {"Eth_not", &ModemWorkSettings::Eth_not},
        {"stub1_not", &ModemWorkSettings::stub1_not},
        {"stub2_not", &ModemWorkSettings::stub2_not},
        {"stub3_not", &ModemWorkSettings::stub3_not},
        {"stub4_not", &ModemWorkSettings::stub4_not},
        {"humid_not", &ModemWorkSettings::humid_not},
        {"extern_temp_not", &ModemWorkSettings::extern_temp_not},
        {"batter_not", &ModemWorkSettings::batter_not},
        {"ac220_1", &ModemWorkSettings::ac220_1},
        {"ac220_2", &ModemWorkSettings::ac220_2},
        {"kdt_not", &ModemWorkSettings::kdt_not},
    };
    return table;
}

// Every word set to `all`, then the named ones as given.
ModemWorkSettings channels(int all, const QVariantMap &named = {})
{
    ModemWorkSettings s;
    for (Word w : words())
        s.*w = all;
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        s.*words().value(it.key()) = it.value().toInt();
    return s;
}

const QString Password = QStringLiteral("Mail-Pw 7");

} // namespace

class TestNotify : public QObject
{
    Q_OBJECT

    TestCertificates m_certificates;
    TestCertificate m_certificate;

    // A device of the given type with a test page; the page raises flags.
    struct Device
    {
        GatewayDesc desc;
        DeviceTestPage *page;
        Device(quint8 type, const QString &title, quint32 flags)
        {
            desc.type = type;
            desc.name = title;
            page = new DeviceTestPage(&desc);
            page->title = title;
            page->statusFlags = flags;
            page->alarmFlags = flags;
            desc.form = page;
        }
        ~Device() { delete page; }
    };

    // Points the window's notification settings at the server.
    static void useServer(MainWindow &w, const SmtpTestServer &server) { useServer(w, server.port()); }
    static void useServer(MainWindow &w, int port) { useLocalSmtp(w.notificationSettings(), port); }

    static void setWords(MainWindow &w, const ModemWorkSettings &choice)
    {
        for (Word word : words())
            w.notificationSettings().*word = choice.*word;
    }

    // A tree reply: the folder "Network" (tree id 1) with `count` XOL
    // controllers Dev10, Dev11, ... (tree ids 10, 11, ...).
    static QByteArray treeWithDevices(int count)
    {
        QJsonArray nodes{QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}}};
        for (int i = 0; i < count; ++i) {
            const int id = 10 + i;
            const QString name = QStringLiteral("Dev%1").arg(id);
            nodes.append(QJsonObject{
                {"tree_id", id}, {"name", name}, {"type", DeviceTypeXol2}, {"parent", 1},
                {"preceding", i == 0 ? 0 : id - 1},
                {"<device>", QJsonObject{{"device_id", 100 + id}, {"ipaddr", "127.0.0.1"},
                                         {"descrpt", name}, {"stop_comm", 1}, {"dev_role", 7}}}});
        }
        return QJsonDocument(QJsonObject{{"userId", 2}, {"array", nodes}}).toJson();
    }

    // A window with a tree of `count` devices whose alarms are mailed
    // (every cause chosen for e-mail); null when the tree did not load.
    static MainWindow *mailingWindow(MainWindowFixture &fixture, int count)
    {
        fixture.useFakeServer();
        MainWindow &w = fixture.create();
        if (!fixture.loadTree(treeWithDevices(count)))
            return nullptr;
        w.statusTimer()->stop();
        w.sltEnableMail(true);
        setWords(w, channels(4));
        return &w;
    }

    // The device's page raises a cause, as its display does.
    static void raise(GatewayDesc *desc, quint32 flag)
    {
        auto *page = qobject_cast<XolForm *>(desc->form);
        QVERIFY(page);
        page->statusFlags |= flag;
        page->alarmFlags |= flag;
        emit page->enableAlarm(desc);
    }

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_certificates.make({QStringLiteral("smtp")}, &error), qPrintable(error));
        m_certificate = m_certificates.get(QStringLiteral("smtp"));
    }

    void texts_data()
    {
        QTest::addColumn<bool>("xol");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<int>("lastLoop");
        QTest::addColumn<QStringList>("stubNames");
        QTest::addColumn<int>("all");
        QTest::addColumn<QVariantMap>("named");
        QTest::addColumn<QString>("text");

        const QStringList noNames = {"", "", "", ""};
        const QStringList names = {"Door", "Window", "Cellar", "Roof"};
        QTest::newRow("humidity") << true << uint(0x20) << 0 << noNames << 0
                                  << QVariantMap{{"humid_not", 4}}
                                  << "ALARM North:  Humidity went beyond;\r";
        QTest::newRow("humidity by SMS and call only")
            << true << uint(0x20) << 0 << noNames << 0 << QVariantMap{{"humid_not", 3}} << "";
        QTest::newRow("other bits do not hide e-mail")
            << true << uint(0x20) << 0 << noNames << 0 << QVariantMap{{"humid_not", 0x107}}
            << "ALARM North:  Humidity went beyond;\r";
        QTest::newRow("connection lost") << true << uint(0x1) << 0 << noNames << 0
                                         << QVariantMap{{"lost_conn_not", 4}}
                                         << "ALARM North:  Connection to device lost;\r";
        QTest::newRow("loop without name") << true << uint(0x10) << 1 << noNames << 0
                                           << QVariantMap{{"stub2_not", 4}} << "ALARM North:  ;\r";
        QTest::newRow("loop word of another slot")
            << true << uint(0x10) << 1 << names << 0 << QVariantMap{{"stub1_not", 4}} << "";
        QTest::newRow("loop slot out of range") << true << uint(0x10) << 4 << names << 4
                                                << QVariantMap{} << "";
        QTest::newRow("loop slot negative") << true << uint(0x10) << -1 << names << 4
                                            << QVariantMap{} << "";
        QTest::newRow("every XOL cause in order")
            << true << uint(0x3F1) << 3 << names << 4 << QVariantMap{}
            << "ALARM North:  Connection to device lost; Roof; Humidity went beyond;"
               " Temperature went beyond; Alarm! The battery voltage is out of range;"
               " Alarm operation of the sensor 220V input #1;"
               " Alarm operation of the sensor 220V input #2;\r";
        QTest::newRow("XOL ignores gateway bits") << true << uint(0xE) << 0 << names << 4
                                                  << QVariantMap{} << "";
        QTest::newRow("sensor chain and type mismatch select nothing")
            << true << uint(0xC00) << 0 << names << 4 << QVariantMap{} << "";
        QTest::newRow("only chosen causes")
            << true << uint(0xC0) << 0 << names << 0 << QVariantMap{{"batter_not", 4}, {"extern_temp_not", 1}}
            << "ALARM North:  Alarm! The battery voltage is out of range;\r";
        QTest::newRow("gateway E1 before Ethernet")
            << false << uint(0x6) << 0 << noNames << 0
            << QVariantMap{{"e1_port_not", 4}, {"Eth_not", 4}}
            << "ALARM North:  E1 FAILED;Ethernet FAILED;\r";
        QTest::newRow("every gateway cause in order")
            << false << uint(0xF) << 0 << noNames << 4 << QVariantMap{}
            << "ALARM North:  Connection to device lost; E1 FAILED; D channel FAILED;Ethernet FAILED;\r";
        QTest::newRow("gateway ignores XOL bits") << false << uint(0x3F0) << 0 << noNames << 4
                                                  << QVariantMap{} << "";
    }
    // The text by cause, channel choice and device kind.
    void texts()
    {
        QFETCH(bool, xol);
        QFETCH(uint, flags);
        QFETCH(int, lastLoop);
        QFETCH(QStringList, stubNames);
        QFETCH(int, all);
        QFETCH(QVariantMap, named);
        QFETCH(QString, text);

        const ModemWorkSettings settings = channels(all, named);
        const QString title = QStringLiteral("North");
        std::array<QString, 4> stubs;
        for (int i = 0; i < 4; ++i)
            stubs[size_t(i)] = stubNames.at(i);
        const QString got = xol ? AlarmText::xol(title, flags, lastLoop, stubs, settings)
                                : AlarmText::gateway(title, flags, settings);
        QCOMPARE(got, text);
    }

    // An alarm of a device mails the text of its raised causes through the
    // configured server, with the password from the credential store, and
    // the page's record of unannounced causes is cleared.
    void alarmIsMailed_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<uint>("flags");
        QTest::addColumn<QString>("text");
        QTest::newRow("XOL rev. 2") << int(DeviceTypeXol2) << uint(0x20)
                                    << "ALARM Site\\North:  Humidity went beyond;\r";
        QTest::newRow("XOL rev. 3") << int(DeviceTypeXol3) << uint(0x1)
                                    << "ALARM Site\\North:  Connection to device lost;\r";
        QTest::newRow("gateway") << int(DeviceTypeGateway) << uint(0x8)
                                 << "ALARM Site\\North:  D channel FAILED;\r";
        QTest::newRow("SFP converter") << int(DeviceTypeSfp) << uint(0x1)
                                       << "ALARM Site\\North:  Connection to device lost;\r";
    }
    void alarmIsMailed()
    {
        QFETCH(int, type);
        QFETCH(uint, flags);
        QFETCH(QString, text);

        MainWindowFixture fixture;
        {
            // A password left in the clear by an earlier version.
            QSettings store(SettingsIo::Organisation, SettingsIo::Application);
            store.setValue(QStringLiteral("MainWindow/ModemWork/smtp_password"), Password);
            store.setValue(QStringLiteral("MainWindow/ModemWork/enbl_email"), true);
        }
        MainWindow &w = fixture.create();
        {
            QSettings store(SettingsIo::Organisation, SettingsIo::Application);
            QVERIFY(!store.contains(QStringLiteral("MainWindow/ModemWork/smtp_password")));
        }
        QVERIFY(w.isEmailActive());
        SmtpTestServer server(m_certificate);
        QVERIFY(server.listenLocal());
        useServer(w, server);
        setWords(w, channels(4));

        Device device(quint8(type), QStringLiteral("Site\\North"), flags);
        LogCapture log;
        w.notificationSlot(&device.desc);
        QCOMPARE(device.page->alarmFlags, 0u);
        QCOMPARE(device.page->statusFlags, quint32(flags));
        QVERIFY(w.pendingMails().isEmpty());

        QTRY_VERIFY_WITH_TIMEOUT(!server.sessions.isEmpty() && server.sessions.first()->dataDone, 10000);
        const SmtpTestServer::Session &s = *server.sessions.first();
        QCOMPARE(s.commands.at(3), QStringLiteral("bW9uaXRvckBleGFtcGxlLm9yZw=="));
        QCOMPARE(s.commands.at(4), QString::fromLatin1(Password.toLatin1().toBase64()));
        QCOMPARE(s.commands.at(5), QStringLiteral("MAIL FROM:<monitor@example.org>"));
        QCOMPARE(s.commands.at(6), QStringLiteral("RCPT TO:<duty@example.org>"));
        const QString data = QString::fromUtf8(s.data);
        QVERIFY(data.startsWith(QStringLiteral("To: duty@example.org\r\nFrom: monitor@example.org\r\n"
                                               "Subject: Trellisview\r\n")));
        // The text after the headers, its closing CR made a line end.
        QVERIFY2(data.endsWith(QStringLiteral("\r\n\r\n") + text + QStringLiteral("\n")), qPrintable(data));
        QTRY_VERIFY_WITH_TIMEOUT(s.closed, 10000);
        QVERIFY(!log.all().contains(Password));
    }

    // On an XOL page the loop fragment names the loop that went into alarm
    // last, from the page's own settings record.
    void xolLoopIsNamed()
    {
        MainWindowFixture fixture;
        MainWindow &w = fixture.create();
        w.sltEnableMail(true);
        SmtpTestServer server(m_certificate);
        QVERIFY(server.listenLocal());
        useServer(w, server);
        setWords(w, channels(0, {{"stub3_not", 4}, {"extern_temp_not", 4}, {"stub1_not", 4}}));

        GatewayDesc desc;
        desc.type = DeviceTypeXol2;
        desc.name = QStringLiteral("North");
        auto page = std::make_unique<XolForm>(&desc, &w.rest());
        page->ensureForm();
        desc.form = page.get();
        page->title = QStringLiteral("North");
        page->xolInfo->stubNames = {QStringLiteral("Door"), QStringLiteral("Window"),
                                    QStringLiteral("Cellar"), QStringLiteral("Roof")};
        page->loopAlarmBits = 0x5;
        page->lastAlarmLoop = 2;
        page->alarmFlags = DeviceFlagLoop | DeviceFlagTemperature;
        w.notificationSlot(&desc);
        QCOMPARE(page->alarmFlags, 0u);

        QTRY_VERIFY_WITH_TIMEOUT(!server.sessions.isEmpty() && server.sessions.first()->dataDone, 10000);
        QVERIFY(server.sessions.first()->data.endsWith(
            "\r\n\r\nALARM North:  Cellar; Temperature went beyond;\r\n"));
        QTRY_VERIFY_WITH_TIMEOUT(server.sessions.first()->closed, 10000);
    }

    // A device whose page was never opened is named in its mail as it would
    // be after the page was shown: by its long name from the tree.
    void unopenedDeviceIsNamed_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<uint>("flag");
        QTest::addColumn<QString>("text");
        QTest::newRow("XOL rev. 2") << int(DeviceTypeXol2) << uint(DeviceFlagHumidity)
                                    << "ALARM Site\\North:  Humidity went beyond;\r";
        QTest::newRow("XOL rev. 3") << int(DeviceTypeXol3) << uint(DeviceFlagConnectionLost)
                                    << "ALARM Site\\North:  Connection to device lost;\r";
        QTest::newRow("gateway") << int(DeviceTypeGateway) << uint(DeviceFlagConnectionLost)
                                 << "ALARM Site\\North:  Connection to device lost;\r";
    }
    void unopenedDeviceIsNamed()
    {
        QFETCH(int, type);
        QFETCH(uint, flag);
        QFETCH(QString, text);
        MainWindowFixture fixture;
        fixture.useFakeServer();
        MainWindow &w = fixture.create();
        const QJsonArray nodes{
            QJsonObject{{"tree_id", 1}, {"name", "Network"}, {"type", 0}},
            QJsonObject{{"tree_id", 2}, {"name", "Site"}, {"type", 0}, {"parent", 1}, {"preceding", 0}},
            QJsonObject{{"tree_id", 3}, {"name", "North"}, {"type", type}, {"parent", 2}, {"preceding", 0},
                        {"<device>", QJsonObject{{"device_id", 30}, {"ipaddr", "127.0.0.1"},
                                                 {"stop_comm", 1}, {"dev_role", 7}}}}};
        QVERIFY(fixture.loadTree(QJsonDocument(QJsonObject{{"userId", 2}, {"array", nodes}}).toJson()));
        w.statusTimer()->stop();
        w.sltEnableMail(true);
        SmtpTestServer server(m_certificate);
        QVERIFY(server.listenLocal());
        useServer(w, server);
        setWords(w, channels(4));

        GatewayDesc *north = w.searchDesc(3);
        QVERIFY(north && north->form);
        QVERIFY(!north->form->formBuilt());
        north->form->statusFlags |= flag;
        north->form->alarmFlags |= flag;
        emit north->form->enableAlarm(north);

        QTRY_VERIFY_WITH_TIMEOUT(!server.sessions.isEmpty() && server.sessions.first()->dataDone, 10000);
        const QString data = QString::fromUtf8(server.sessions.first()->data);
        QVERIFY2(data.endsWith(QStringLiteral("\r\n\r\n") + text + QStringLiteral("\n")), qPrintable(data));
        QTRY_VERIFY_WITH_TIMEOUT(server.sessions.first()->closed, 10000);
        // Still never shown: naming the page built no form.
        QVERIFY(!north->form->formBuilt());
    }

    // An XOL page that was never shown names the loop in its mail as a
    // shown page does: by the loop names of the device record it has read,
    // also when the record that names the loops raises the alarm.
    void unshownXolPageNamesItsLoop_data()
    {
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        QTest::newRow("first loop") << 0 << "stub1_not" << "ALARM Dev10:  Door;\r";
        QTest::newRow("third loop") << 2 << "stub3_not" << "ALARM Dev10:  Cellar;\r";
        QTest::newRow("last loop") << 3 << "stub4_not" << "ALARM Dev10:  Roof;\r";
    }
    void unshownXolPageNamesItsLoop()
    {
        QFETCH(int, slot);
        QFETCH(QString, word);
        QFETCH(QString, text);
        MainWindowFixture fixture;
        MainWindow *window = mailingWindow(fixture, 1);
        QVERIFY(window);
        MainWindow &w = *window;
        SmtpTestServer server(m_certificate);
        QVERIFY(server.listenLocal());
        useServer(w, server);
        setWords(w, channels(0, {{word, 4}}));

        GatewayDesc *desc = w.searchDesc(10);
        auto *page = desc ? qobject_cast<XolForm *>(desc->form) : nullptr;
        QVERIFY(page);
        QVERIFY(!page->formBuilt() && !page->isVisible());
        const QStringList names = {"Door", "Window", "Cellar", "Roof"};
        QJsonArray loops;
        for (int n = 0; n < 4; ++n)
            loops.append(QJsonObject{{"name", names.at(n)}, {"type", 1}, {"enbl", 1}, {"do", 0},
                                     {"state", n == slot ? 2 : 1}});
        ObjREST request;
        request.body = QJsonDocument(QJsonObject{{"dev", QJsonObject{{"sn", "XOL2-1"}}}, {"stubs", loops}})
                           .toJson(QJsonDocument::Compact);
        request.usrPtr = desc;
        page->getRESTdevparams(&request);
        QVERIFY(!page->isVisible());
        QCOMPARE(int(page->lastAlarmLoop), slot);

        QTRY_VERIFY_WITH_TIMEOUT(!server.sessions.isEmpty() && server.sessions.first()->dataDone, 10000);
        const QString data = QString::fromUtf8(server.sessions.first()->data);
        QVERIFY2(data.endsWith(QStringLiteral("\r\n\r\n") + text + QStringLiteral("\n")), qPrintable(data));
        QTRY_VERIFY_WITH_TIMEOUT(server.sessions.first()->closed, 10000);
    }

    // No text and no connection, but the page's unannounced causes are
    // cleared all the same.
    void nothingMailed_data()
    {
        QTest::addColumn<bool>("email");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("humid");
        QTest::newRow("e-mail switched off") << false << int(DeviceTypeXol2) << 4;
        QTest::newRow("e-mail not chosen") << true << int(DeviceTypeXol2) << 3;
        QTest::newRow("ping host") << true << int(DeviceTypePing) << 4;
    }
    void nothingMailed()
    {
        QFETCH(bool, email);
        QFETCH(int, type);
        QFETCH(int, humid);

        MainWindowFixture fixture;
        MainWindow &w = fixture.create();
        w.sltEnableMail(email);
        SmtpTestServer server(m_certificate);
        QVERIFY(server.listenLocal());
        useServer(w, server);
        setWords(w, channels(4, {{"humid_not", humid}}));

        Device device(quint8(type), QStringLiteral("North"), 0x20);
        LogCapture log;
        w.notificationSlot(&device.desc);
        QCOMPARE(device.page->alarmFlags, 0u);
        QVERIFY(w.pendingMails().isEmpty());
        // A mail would have begun its connection before the call returned.
        QVERIFY2(!log.contains("stateChanged"), qPrintable(log.all()));
        QVERIFY(!server.hasPendingConnections());
    }

    // Without a descriptor or a page nothing happens but a diagnostic.
    void missingDeviceOrPage()
    {
        MainWindowFixture fixture;
        MainWindow &w = fixture.create();
        w.sltEnableMail(true);
        LogCapture log;
        w.notificationSlot(nullptr);
        QVERIFY(log.contains("desc = NULL"));
        GatewayDesc desc;
        desc.type = DeviceTypeXol2;
        w.notificationSlot(&desc);
        w.notificationEmailXOL(&desc);
        w.notificationEmailGateway(nullptr);
        QCOMPARE(log.count("form = NULL"), 2);
        QCOMPARE(log.count("desc = NULL"), 2);
        QVERIFY(!log.contains("stateChanged"));
    }

    // The e-mail switch as stored, and the lamp of the notification action.
    void emailSwitch_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("on");
        QTest::newRow("no ModemWork group") << QVariant() << false;
        QTest::newRow("switched on") << QVariant(true) << true;
        QTest::newRow("text 0") << QVariant("0") << false;
    }
    void emailSwitch()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, on);
        MainWindowFixture fixture;
        if (stored.isValid()) {
            QSettings store(SettingsIo::Organisation, SettingsIo::Application);
            store.setValue(QStringLiteral("MainWindow/ModemWork/enbl_email"), stored);
        }
        MainWindow &w = fixture.create();
        QAction *lamp = w.form()->actionNotification;
        const auto lampIs = [&](const char *role) {
            return lamp->icon().cacheKey() == w.icon(QString::fromLatin1(role)).cacheKey();
        };
        QCOMPARE(w.isEmailActive(), on);
        QCOMPARE(w.notificationSettings().enbl_email, on);
        QVERIFY(lampIs(on ? "notifyActive" : "notifyInactive"));
        w.sltEnableMail(!on);
        QVERIFY(lampIs(on ? "notifyInactive" : "notifyActive"));
        QVERIFY(!lamp->isEnabled());
    }

    // The alarm window's pause choice reaches the settings dialog, and the
    // end of the pause is signalled back.
    void pauseFromAlarmWindow()
    {
        MainWindowFixture fixture;
        MainWindow &w = fixture.create();
        SettingDialog *settings = w.settingDialog();
        auto *combo = settings->findChild<QComboBox *>(QStringLiteral("comboBox_DisTimer"));
        auto *indicator = settings->findChild<QCheckBox *>(QStringLiteral("checkBox_DisConfirm"));
        QSignalSpy ended(settings, &SettingDialog::sgnflgDisConfirm);
        LogCapture log;

        w.sltDisAlarm(3);
        QVERIFY(log.contains("sltDisAlarm"));
        QVERIFY(settings->isPaused());
        QCOMPARE(combo->currentIndex(), 3);
        QVERIFY(indicator->isChecked());
        QCOMPARE(settings->pauseTimer()->interval(), 3600000);
        QVERIFY(settings->pauseTimer()->isActive());

        // "none" ends it at once.
        w.sltDisAlarm(0);
        QVERIFY(!settings->isPaused());
        QCOMPARE(combo->currentIndex(), 0);
        QVERIFY(!indicator->isChecked());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(ended.first().first().toBool(), false);
    }

    // The alarm window shows the pause that is in force, also one chosen
    // in the settings dialog, and opening it changes nothing; the end of
    // the pause puts its combo back to "none".
    void alarmWindowShowsThePauseInForce()
    {
        MainWindowFixture fixture;
        MainWindow &w = fixture.create();
        SettingDialog *settings = w.settingDialog();
        AlarmsDialog *alarms = w.alarmsDialog();
        auto *settingsCombo = settings->findChild<QComboBox *>(QStringLiteral("comboBox_DisTimer"));
        auto *windowCombo = alarms->findChild<QComboBox *>(QStringLiteral("comboBox_DisTimer"));
        QSignalSpy chosen(alarms, &AlarmsDialog::sgnDisAlarm);

        DialogScript script;
        script.push(DialogScript::during(
            [&](QDialog *) {
                settingsCombo->setCurrentIndex(2);                      // "30 min", then Ok
                settings->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                    ->button(QDialogButtonBox::Ok)
                    ->click();
            },
            [](QDialog *d) { return d->result(); }));
        settings->showSettings();
        QVERIFY(settings->isPaused());
        QCOMPARE(windowCombo->currentIndex(), 2);
        QVERIFY(alarms->isNotifDisabled());

        w.sltAlarms(true);
        QVERIFY(alarms->isVisible());
        QVERIFY(settings->isPaused());
        QVERIFY(settings->pauseTimer()->isActive());
        QCOMPARE(windowCombo->currentIndex(), 2);
        QCOMPARE(chosen.count(), 0);
        alarms->hide();

        // The pause runs out (shortened here): one expiry, both combos on "none".
        settings->pauseTimer()->start(1);
        QTRY_VERIFY(!settings->isPaused());
        QCOMPARE(windowCombo->currentIndex(), 0);
        QVERIFY(!alarms->isNotifDisabled());
        QVERIFY(!settings->pauseTimer()->isActive());
        w.sltAlarms(true);
        QCOMPARE(chosen.count(), 0);

        // The operator's own choice in the window still sets a pause.
        windowCombo->setCurrentIndex(1);
        QCOMPARE(chosen.count(), 1);
        QVERIFY(settings->isPaused());
        QCOMPARE(settingsCombo->currentIndex(), 1);
    }

    // The alarm is painted and sounded at once, before any mail: with a
    // mail host that never answers the connection, the call returns at
    // once, the event loop runs on, and the time limit ends the mail with
    // a notice that waits for nobody.
    void alarmComesBeforeTheMail()
    {
        MainWindowFixture fixture;
        MainWindow *window = mailingWindow(fixture, 1);
        QVERIFY(window);
        MainWindow &w = *window;
        DroppingHost host;
        QString error;
        QVERIFY2(host.open(&error), qPrintable(error));
        useServer(w, host.port());
        w.setMailTimeLimit(1500);
        QSignalSpy notices(&w, &MainWindow::mailFailureNotice);
        DialogScript dialogs;

        GatewayDesc *desc = w.searchDesc(10);
        QVERIFY(desc && desc->form && desc->item);
        raise(desc, DeviceFlagHumidity);
        // Back from the alarm with the mail's connection still being tried:
        // no notice yet, the time limit has not been reached.
        QCOMPARE(notices.count(), 0);
        QCOMPARE(desc->item->background(0).color(), QColor(255, 255, 128));
        QVERIFY(w.isAlarmSoundPlaying());
        QVERIFY(w.isMailUnderWay());
        bool ticked = false;
        QTimer::singleShot(0, [&] { ticked = true; });
        QTRY_VERIFY(ticked);
        QVERIFY(w.isMailUnderWay());

        QVERIFY(notices.wait(10000));
        QCOMPARE(notices.count(), 1);
        const QString text = notices.first().first().toString();
        QVERIFY2(text.contains(QStringLiteral("within 2 s")), qPrintable(text));
        QCOMPARE(w.statusBar()->currentMessage(), text);
        QVERIFY(!w.isMailUnderWay());
        QCOMPARE(dialogs.seen.size(), 0);
    }

    // The window goes (the program ends) while a mail hangs in its TLS
    // handshake: the mail is given up, and nothing reaches the gone window.
    void windowGoesWithAMailUnderWay()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        auto fixture = std::make_unique<MainWindowFixture>();
        MainWindow *w = mailingWindow(*fixture, 2);
        QVERIFY(w);
        useServer(*w, silent.serverPort());
        raise(w->searchDesc(10), DeviceFlagHumidity);
        raise(w->searchDesc(11), DeviceFlagHumidity);
        QVERIFY(w->isMailUnderWay());
        QCOMPARE(w->pendingMails().size(), 1);
        QTRY_VERIFY(silent.hasPendingConnections());
        fixture.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    // A refused login for three alarms in a row: one try fails for all
    // three mails (not one try per mail in turn), each try ends with QUIT,
    // and the operator gets one notice, not a box per mail. Mended before
    // the next try, the server gets all three in order and the status text
    // is cleared; still refusing, the mails are tried again after each
    // pause and then given up, which is told every time.
    void refusedLoginKeepsTheMails_data()
    {
        QTest::addColumn<bool>("mended");
        QTest::newRow("login mended before the next try") << true;
        QTest::newRow("login refused to the end") << false;
    }
    void refusedLoginKeepsTheMails()
    {
        QFETCH(bool, mended);
        MainWindowFixture fixture;
        MainWindow *window = mailingWindow(fixture, 3);
        QVERIFY(window);
        MainWindow &w = *window;
        SmtpTestServer server(m_certificate);
        server.refuseAuth = true;
        QVERIFY(server.listenLocal());
        useServer(w, server);
        w.mailQueue()->setRetryPauses({1, 1});
        QSignalSpy notices(&w, &MainWindow::mailFailureNotice);
        QSignalSpy givenUp(w.mailQueue(), &MailQueue::givenUp);
        if (mended) {
            connect(w.mailQueue(), &MailQueue::tryFailed, this, [&server] { server.refuseAuth = false; });
        }
        DialogScript dialogs;

        for (int id = 10; id < 13; ++id)
            raise(w.searchDesc(id), DeviceFlagHumidity);
        // One mail at a time; the others wait their turn in order.
        QVERIFY(w.isMailUnderWay());
        QCOMPARE(w.pendingMails().size(), 2);
        QVERIFY(w.pendingMails().at(0).startsWith(QStringLiteral("ALARM Dev11:")));
        QVERIFY(w.pendingMails().at(1).startsWith(QStringLiteral("ALARM Dev12:")));

        QTRY_VERIFY_WITH_TIMEOUT(w.mailQueue()->size() == 0 && !w.isMailUnderWay(), 20000);
        // A mail counts as failed once its failure is known; its QUIT may
        // still be on the way to the server.
        for (const auto &session : server.sessions) {
            if (session->dataDone)
                continue;
            QTRY_VERIFY(!session->commands.isEmpty() && session->commands.last() == QStringLiteral("QUIT"));
            QTRY_VERIFY(session->closed);
        }
        QVERIFY(notices.count() >= 1);
        const QString first = notices.first().first().toString();
        QVERIFY2(first.contains(QStringLiteral("535")) && first.contains(QStringLiteral("Mails waiting: 3")),
                 qPrintable(first));
        QCOMPARE(dialogs.seen.size(), 0);
        QStringList bodies;
        for (const auto &session : server.sessions)
            if (session->dataDone)
                bodies << QString::fromUtf8(session->data).section(QStringLiteral("\r\n\r\nALARM "), 1)
                              .section(QLatin1Char(':'), 0, 0);
        if (mended) {
            // The failed try, then the three mails.
            QCOMPARE(server.sessions.size(), 4);
            QCOMPARE(bodies, (QStringList{"Dev10", "Dev11", "Dev12"}));
            QCOMPARE(notices.count(), 1);
            QCOMPARE(givenUp.count(), 0);
            QTRY_VERIFY(w.statusBar()->currentMessage().isEmpty());
            return;
        }
        // Three tries for each mail in four rounds; the failed tries after
        // the first are not told again, every loss is.
        QCOMPARE(server.sessions.size(), 4);
        QVERIFY(bodies.isEmpty());
        int lost = 0;
        for (const QList<QVariant> &args : givenUp)
            lost += args.at(0).toInt();
        QCOMPARE(lost, 3);
        QCOMPARE(notices.count(), 1 + givenUp.count());
        for (int i = 1; i < notices.count(); ++i) {
            const QString text = notices.at(i).first().toString();
            QVERIFY2(text.contains(QStringLiteral("given up after 3 tries")) && text.contains(QStringLiteral("535")),
                     qPrintable(text));
        }
        QCOMPARE(w.statusBar()->currentMessage(), notices.last().first().toString());
    }

    // A port setting that is no port number sends nothing and is told.
    void badPortIsTold_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("beyond 65535") << "70000";
        QTest::newRow("not a number") << "smtp";
        QTest::newRow("empty") << "";
    }
    void badPortIsTold()
    {
        QFETCH(QString, port);
        MainWindowFixture fixture;
        MainWindow &w = fixture.create();
        w.sltEnableMail(true);
        setWords(w, channels(4));
        SmtpTestServer server(m_certificate);
        QVERIFY(server.listenLocal());
        useServer(w, server);
        w.notificationSettings().smtp_port = port;
        QSignalSpy notices(&w, &MainWindow::mailFailureNotice);
        Device device(DeviceTypeXol2, QStringLiteral("North"), DeviceFlagHumidity);
        w.notificationSlot(&device.desc);
        QVERIFY(notices.wait(5000));
        QVERIFY2(notices.first().first().toString().contains(QStringLiteral("not a port number")),
                 qPrintable(notices.first().first().toString()));
        QVERIFY(!w.isMailUnderWay());
        QVERIFY(!server.hasPendingConnections() && server.sessions.isEmpty());
    }
};

QTEST_MAIN(TestNotify)
#include "tst_notify.moc"
#include "moc_devicetestpage.cpp"
