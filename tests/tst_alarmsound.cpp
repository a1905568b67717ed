#include "alarmsound.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "mainwindowfixture.h"
#include "settled.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <unistd.h>

// The test binary doubles as a client with a main window in a process of
// its own: the audio back end connects to a sound server once per
// process, so each case needs a fresh one. One device of its tree raises
// and clears alarms on the commands read from its input ("alarm", "mute",
// "unmute", "stop", "state"); after each it writes one line with the
// sound's state: "on 1|0 output <output>|none notice 1|0", followed by
// " reentered" when the command ran the event loop.
namespace child {

QJsonObject node(int id, const QString &name, int type, int parent)
{
    QJsonObject n{{"tree_id", id}, {"name", name}, {"type", type}, {"parent", parent}, {"preceding", 0}};
    if (type != 0)
        n.insert("<device>", QJsonObject{{"device_id", 20}, {"ipaddr", "127.0.0.1"}, {"descrpt", name},
                                         {"stop_comm", 1}, {"dev_role", 7}});
    return n;
}

int run(int argc, char **argv)
{
    QApplication app(argc, argv);
    MainWindowFixture fx;
    fx.useFakeServer();
    MainWindow &w = fx.create();
    const QByteArray tree = QJsonDocument(QJsonObject{
        {"userId", 2},
        {"array", QJsonArray{node(1, "Network", 0, 0), node(6, "Boiler", DeviceTypeXol2, 1)}}}).toJson();
    if (!fx.loadTree(tree))
        return 3;
    // No status reply comes later: its rule for the sound (on while the
    // alarm window holds an alarm nobody controls) is not what is tested.
    w.statusTimer()->stop();
    if (!allReplied(w.rest().networkManager(), 60000))
        return 4;
    GatewayDesc *device = w.searchDesc(6);
    if (!device)
        return 5;

    auto state = [&w] {
        const AlarmSound *sound = w.alarmSound();
        return QByteArray("on ") + (w.isAlarmSoundPlaying() ? "1" : "0") + " output "
               + (sound && sound->isPlaying() ? sound->outputName().toUtf8() : QByteArray("none")) + " notice "
               + (w.statusBar()->currentMessage() == MainWindow::noSoundText() ? "1" : "0");
    };
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        pending.append(buffer, int(got));
        int end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray command = pending.left(end);
            pending.remove(0, end + 1);
            // A timer due at once fires only if the command runs the event
            // loop, which it must not: a reply handled there could undo
            // what the command is doing.
            auto reentered = std::make_shared<bool>(false);
            QTimer::singleShot(0, &app, [reentered] { *reentered = true; });
            if (command == "alarm") {
                w.playAlarm(device);
            } else if (command == "mute" || command == "unmute") {
                w.form()->actionMute->setChecked(command == "mute");
                w.muteSound(command == "mute");
            } else if (command == "stop") {
                w.stopAlarm(device);
            } // "state" only asks
            std::fputs(state().append(*reentered ? " reentered\n" : "\n").constData(), stdout);
            std::fflush(stdout);
        }
    });
    return app.exec();
}

} // namespace child

namespace {

QByteArray le16(quint16 v)
{
    QByteArray b(2, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le32(quint32 v)
{
    QByteArray b(4, Qt::Uninitialized);
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray chunk(const QByteArray &id, const QByteArray &body, quint32 size)
{
    QByteArray c = id + le32(size) + body;
    if (body.size() % 2)
        c.append('\0');
    return c;
}

QByteArray chunk(const QByteArray &id, const QByteArray &body)
{
    return chunk(id, body, quint32(body.size()));
}

QByteArray fmtChunk(quint16 tag, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 align = quint16(channels * bits / 8);
    return chunk("fmt ", le16(tag) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits));
}

QByteArray riff(const QByteArray &kind, const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + kind + chunks;
}

// A private PulseAudio server with a null sink, listening on a socket in a
// temporary folder, and the environment that points clients at it.
class SoundServer
{
public:
    SoundServer()
    {
        m_socket = m_dir.filePath(QStringLiteral("native"));
        QDir(m_dir.path()).mkdir(QStringLiteral("run"));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // No client starts a server of its own while this one is away.
        QFile conf(m_dir.filePath(QStringLiteral("client.conf")));
        if (conf.open(QIODevice::WriteOnly))
            conf.write("autospawn = no\n");
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_socket);
        m_env.insert(QStringLiteral("PULSE_CLIENTCONFIG"), conf.fileName());
        m_env.insert(QStringLiteral("HOME"), m_dir.path());
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
    }
    ~SoundServer() { stop(); }

    const QProcessEnvironment &environment() const { return m_env; }

    bool start()
    {
        m_daemon.setProcessEnvironment(m_env);
        m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_daemon.start(QStringLiteral("pulseaudio"),
                       {QStringLiteral("--daemonize=no"), QStringLiteral("--use-pid-file=no"),
                        QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--realtime=no"),
                        QStringLiteral("--high-priority=no"), QStringLiteral("--disable-shm=yes"),
                        QStringLiteral("--log-level=error"), QStringLiteral("-n"),
                        QStringLiteral("-L"), QStringLiteral("module-null-sink"),
                        QStringLiteral("-L"),
                        QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + m_socket});
        if (!m_daemon.waitForStarted())
            return false;
        return QTest::qWaitFor([this] { return m_daemon.state() == QProcess::Running && pactl({QStringLiteral("info")}).first; },
                               60000);
    }

    void stop()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished();
        }
    }

    // The stream ids of the sink inputs that process `pid` has open.
    QStringList streamsOf(qint64 pid) const
    {
        const auto listed = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
        QStringList streams;
        QString current;
        for (const QString &line : listed.second.split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            if (text.startsWith(QLatin1String("Sink Input #")))
                current = text.mid(12);
            else if (text == QStringLiteral("application.process.id = \"%1\"").arg(pid))
                streams.append(current);
        }
        return streams;
    }

    // Waits until process `pid` has `count` streams on the server.
    bool awaitStreams(qint64 pid, int count) const
    {
        return QTest::qWaitFor([&] { return streamsOf(pid).size() == count; }, 30000);
    }

private:
    std::pair<bool, QString> pactl(const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = m_env;
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("pactl"), args);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return {false, QString()};
        }
        return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                QString::fromUtf8(p.readAllStandardOutput())};
    }

    QTemporaryDir m_dir;
    QString m_socket;
    QProcessEnvironment m_env;
    QProcess m_daemon;
};

// A client of child::run in a process of its own.
class SoundClient
{
public:
    explicit SoundClient(const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--window-child")});
        m_process.waitForStarted();
    }
    ~SoundClient()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    qint64 pid() const { return m_process.processId(); }

    // Sends a command and returns the answer, empty when none comes.
    QByteArray ask(const QByteArray &command)
    {
        m_process.write(command + '\n');
        if (!QTest::qWaitFor([this] { return m_process.canReadLine() || m_process.state() != QProcess::Running; },
                             60000))
            return QByteArray();
        return m_process.readLine().trimmed();
    }

private:
    QProcess m_process;
};

} // namespace

// The alarm sound: the samples of its resource, played round and round,
// on the output of a sound server that was there from the start or that
// came later.
class TestAlarmSound : public QObject
{
    Q_OBJECT

private slots:
    void readsWaveSamples_data();
    void readsWaveSamples();
    void loopHasNoEnd_data();
    void loopHasNoEnd();
    void soundServerIsHeardWhenItComes_data();
    void soundServerIsHeardWhenItComes();
};

void TestAlarmSound::readsWaveSamples_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("samples");   // empty: no sound

    QFile resource(QStringLiteral(":/resource/alarm.wav"));
    QVERIFY(resource.open(QIODevice::ReadOnly));
    const QByteArray alarm = resource.readAll();
    // 0.8 s of 16-bit mono at 8 kHz, right after the 44-byte header.
    QTest::newRow("the alarm") << alarm << 8000 << 1 << 16 << alarm.mid(44, 12800);

    const QByteArray pcm("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    const QByteArray stereo = fmtChunk(1, 2, 44100, 16);
    QTest::newRow("other chunks first, one of odd length")
        << riff("WAVE", chunk("LIST", "INFOx") + stereo + chunk("fact", le32(2)) + chunk("data", pcm))
        << 44100 << 2 << 16 << pcm;
    QTest::newRow("8-bit samples")
        << riff("WAVE", fmtChunk(1, 1, 11025, 8) + chunk("data", "\x80\x90\xa0")) << 11025 << 1 << 8
        << QByteArray("\x80\x90\xa0");
    QTest::newRow("samples cut short: whole frames of what is there")
        << riff("WAVE", stereo + chunk("data", pcm + "\x09\x0a\x0b", 4096)).chopped(1) << 44100 << 2 << 16
        << pcm;
    QTest::newRow("no format before the samples")
        << riff("WAVE", chunk("data", pcm) + stereo) << 0 << 0 << 0 << QByteArray();
    QTest::newRow("no samples") << riff("WAVE", stereo) << 0 << 0 << 0 << QByteArray();
    QTest::newRow("less than a frame") << riff("WAVE", stereo + chunk("data", "\x01\x02")) << 0 << 0 << 0
                                       << QByteArray();
    QTest::newRow("floating-point samples") << riff("WAVE", fmtChunk(3, 1, 8000, 32) + chunk("data", pcm)) << 0
                                            << 0 << 0 << QByteArray();
    QTest::newRow("a short format") << riff("WAVE", chunk("fmt ", le16(1) + le16(1)) + chunk("data", pcm)) << 0
                                    << 0 << 0 << QByteArray();
    QTest::newRow("not a wave") << riff("AVI ", stereo + chunk("data", pcm)) << 0 << 0 << 0 << QByteArray();
    QTest::newRow("empty") << QByteArray() << 0 << 0 << 0 << QByteArray();
}

void TestAlarmSound::readsWaveSamples()
{
    QFETCH(QByteArray, file);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(QByteArray, samples);

    const WaveSound sound = readWave(file);
    QCOMPARE(sound.isValid(), !samples.isEmpty());
    QCOMPARE(sound.samples, samples);
    if (samples.isEmpty())
        return;
    QCOMPARE(sound.format.sampleRate(), rate);
    QCOMPARE(sound.format.channelCount(), channels);
    QCOMPARE(sound.format.sampleSize(), bits);
    QCOMPARE(sound.format.sampleType(), bits == 8 ? QAudioFormat::UnSignedInt : QAudioFormat::SignedInt);
    QCOMPARE(sound.format.byteOrder(), QAudioFormat::LittleEndian);
}

void TestAlarmSound::loopHasNoEnd_data()
{
    QTest::addColumn<int>("readSize");
    QTest::newRow("one byte at a time") << 1;
    QTest::newRow("parts that do not divide the sound") << 7;
    QTest::newRow("the whole sound at a time") << 10;
    QTest::newRow("more than the sound at a time") << 25;
}

// The output reads what it needs when it needs it: whatever the size of its
// reads, it gets the sound again and again, from the first sample.
void TestAlarmSound::loopHasNoEnd()
{
    QFETCH(int, readSize);
    const QByteArray sound("0123456789");
    LoopedSamples loop(sound);
    QVERIFY(loop.isOpen());
    QVERIFY(loop.isSequential());
    QByteArray heard;
    while (heard.size() < 20 * sound.size()) {
        QVERIFY(loop.bytesAvailable() >= readSize);
        const QByteArray part = loop.read(readSize);
        QCOMPARE(part.size(), readSize);
        heard += part;
    }
    QVERIFY(!loop.atEnd());
    QCOMPARE(heard, sound.repeated(heard.size() / sound.size() + 1).left(heard.size()));
}

void TestAlarmSound::soundServerIsHeardWhenItComes_data()
{
    QTest::addColumn<bool>("serverFirst");
    QTest::addColumn<bool>("restarted");
    QTest::newRow("sound server there from the start") << true << false;
    QTest::newRow("sound server started after the client") << false << false;
    QTest::newRow("sound server restarted while the alarm sounds") << true << true;
}

// The real audio back end against a real sound server: a device's alarm
// is heard (the client has a stream on the server) whether the server was
// there when the client started or came later; without one the operator
// is told, and the next new alarm looks again. A server that goes away
// takes the stream with it, and the next new alarm opens one again. Mute
// and the end of the alarms end the stream.
void TestAlarmSound::soundServerIsHeardWhenItComes()
{
    QFETCH(bool, serverFirst);
    QFETCH(bool, restarted);
    if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty())
        QSKIP("needs the PulseAudio server and pactl (pulseaudio, pulseaudio-utils)");

    SoundServer server;
    if (serverFirst)
        QVERIFY(server.start());
    SoundClient client(server.environment());
    const QByteArray silent("on 0 output none notice 0");

    if (!serverFirst) {
        QCOMPARE(client.ask("alarm"), QByteArray("on 1 output none notice 1"));
        QVERIFY(server.start());
    }
    // (Found later, the output takes the notice away.)
    QByteArray heard = client.ask("alarm");
    QVERIFY2(heard.startsWith("on 1 output ") && !heard.contains(" none ") && heard.endsWith(" notice 0"),
             heard.constData());
    QVERIFY(server.awaitStreams(client.pid(), 1));
    if (restarted) {
        server.stop();
        QVERIFY(QTest::qWaitFor([&] { return client.ask("state") == "on 1 output none notice 0"; }, 30000));
        QVERIFY(server.start());
        heard = client.ask("alarm");
        QVERIFY2(heard.startsWith("on 1 output ") && !heard.contains(" none ") && heard.endsWith(" notice 0"),
                 heard.constData());
        QVERIFY(server.awaitStreams(client.pid(), 1));
    }
    // A further alarm while it plays: the same stream goes on.
    const QStringList streams = server.streamsOf(client.pid());
    QCOMPARE(client.ask("alarm"), heard);
    QCOMPARE(server.streamsOf(client.pid()), streams);

    QCOMPARE(client.ask("mute"), silent);
    QVERIFY(server.awaitStreams(client.pid(), 0));
    QCOMPARE(client.ask("unmute"), heard);
    QVERIFY(server.awaitStreams(client.pid(), 1));
    QCOMPARE(client.ask("stop"), silent);
    QVERIFY(server.awaitStreams(client.pid(), 0));
}

int main(int argc, char **argv)
{
    if (argc >= 2 && QByteArray(argv[1]) == "--window-child")
        return child::run(argc, argv);
    QCoreApplication app(argc, argv);
    TestAlarmSound test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarmsound.moc"
