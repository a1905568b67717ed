#include "alarmsound.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "mainwindowfixture.h"
#include "settled.h"
#include "startup.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTimer>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <csignal>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

// The test binary doubles as a client with a main window in a process of
// its own: the audio back end connects to a sound server once per
// process, so each case needs a fresh one. One device of its tree raises
// and clears alarms on the commands read from its input ("alarm", "mute",
// "unmute", "stop", "state"); after each it writes one line with the
// sound's state: "on 1|0 output <output>|none notice 1|lost|0" (the
// notice that no output was found, that the sound is lost until a
// restart, or neither), followed by
// " reentered" when the command ran the event loop. "ping" is answered
// with "pong" from the event loop; "after <ms>" with "after" from a timer
// of that length (every timer of the client due before it has fired by
// then); "told" with what the sound has told so far: "heard <count>
// unheard <count> lost 1|0" (lost: the sound is lost until a restart).
// The end of its input ends it. With "--held-up-for-good-ms <ms>" an open
// on the audio back end's own connection that takes longer than that
// loses the sound, instead of one that takes longer than 35 s.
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
    const QStringList args = app.arguments();
    const int heldUpAt = args.indexOf(QStringLiteral("--held-up-for-good-ms"));
    if (heldUpAt > 0 && heldUpAt + 1 < args.size())
        AlarmSound::setHeldUpForGoodAfter(args.at(heldUpAt + 1).toInt());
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
        const QString output = w.alarmSound()->outputName();
        const QString notice = w.statusBar()->currentMessage();
        return QByteArray("on ") + (w.isAlarmSoundPlaying() ? "1" : "0") + " output "
               + (output.isEmpty() ? QByteArray("none") : output.toUtf8()) + " notice "
               + (notice == MainWindow::noSoundText() ? "1" : notice == MainWindow::noSoundText(true) ? "lost" : "0");
    };
    int heard = 0;
    int unheard = 0;
    QObject::connect(w.alarmSound(), &AlarmSound::heard, &app, [&heard] { ++heard; });
    QObject::connect(w.alarmSound(), &AlarmSound::unheard, &app, [&unheard] { ++unheard; });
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
            } else if (command == "ping") {
                QTimer::singleShot(0, &app, [] {
                    std::fputs("pong\n", stdout);
                    std::fflush(stdout);
                });
                continue;
            } else if (command.startsWith("after ")) {
                QTimer::singleShot(command.mid(6).toInt(), Qt::PreciseTimer, &app, [] {
                    std::fputs("after\n", stdout);
                    std::fflush(stdout);
                });
                continue;
            } else if (command == "told") {
                std::fputs(QByteArray("heard " + QByteArray::number(heard) + " unheard " + QByteArray::number(unheard)
                                      + " lost " + (AlarmSound::lostUntilRestart() ? "1" : "0") + "\n").constData(),
                           stdout);
                std::fflush(stdout);
                continue;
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

// A process that the kernel kills once the test's process ends, however
// that ends (a crash, an abort, a time-out's kill): a sound server left
// behind, hung or not, would hold the test's output open.
class ChildOfTheTest : public QProcess
{
protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != m_test)
            ::_exit(1);     // the test had already ended
    }

private:
    const pid_t m_test = ::getpid();
};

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

    // The server stops answering (as a hung one does), and goes on.
    bool hang() { return ::kill(pid_t(m_daemon.processId()), SIGSTOP) == 0; }
    bool wake() { return ::kill(pid_t(m_daemon.processId()), SIGCONT) == 0; }

    // The stream ids of the sink inputs that process `pid` has open and
    // plays (not corked).
    QStringList streamsOf(qint64 pid) const { return playing(pid, false); }
    // The server's client ids (one per connection) of those streams. ALSA's
    // device of the server makes its stream anew on the same connection
    // when it recovers from an underrun (its writer held up for a while,
    // as on a busy machine); an output opened anew connects anew.
    QStringList connectionsOf(qint64 pid) const { return playing(pid, true); }

    // Waits until process `pid` plays `count` streams on the server.
    bool awaitStreams(qint64 pid, int count, int ms = 30000) const
    {
        return QTest::qWaitFor([&] { return streamsOf(pid).size() == count; }, ms);
    }

private:
    QStringList playing(qint64 pid, bool connections) const
    {
        const auto listed = pactl({QStringLiteral("list"), QStringLiteral("sink-inputs")});
        QStringList found;
        QString stream;
        QString client;
        bool corked = false;
        for (const QString &line : listed.second.split(QLatin1Char('\n'))) {
            const QString text = line.trimmed();
            if (text.startsWith(QLatin1String("Sink Input #"))) {
                stream = text.mid(12);
                client.clear();
                corked = false;
            } else if (text.startsWith(QLatin1String("Client: "))) {
                client = text.mid(8);
            } else if (text.startsWith(QLatin1String("Corked: "))) {
                corked = text != QLatin1String("Corked: no");
            } else if (text == QStringLiteral("application.process.id = \"%1\"").arg(pid) && !corked) {
                found.append(connections ? client : stream);
            }
        }
        return found;
    }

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
    ChildOfTheTest m_daemon;
};

// A client of child::run in a process of its own, its error output kept.
class SoundClient
{
public:
    explicit SoundClient(const QProcessEnvironment &env, const QStringList &options = {})
    {
        m_process.setProcessEnvironment(env);
        m_process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--window-child")} + options);
        m_process.waitForStarted();
    }
    ~SoundClient()
    {
        if (!finish()) {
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

    // Waits for the sound's state line to be `line`.
    bool awaitState(const QByteArray &line)
    {
        return QTest::qWaitFor([&] { return ask("state") == line; }, 30000);
    }

    // Waits until the sound plays on an output, whichever.
    bool awaitHeard()
    {
        return QTest::qWaitFor([&] { return isHeard(ask("state")); }, 30000);
    }
    static bool isHeard(const QByteArray &state)
    {
        return state.startsWith("on 1 output ") && !state.contains(" none ") && state.endsWith(" notice 0");
    }

    // Ends the client with the end of its input; true when it ended, by
    // itself, with exit code 0.
    bool finish()
    {
        m_process.closeWriteChannel();
        if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(60000))
            return false;
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

    // What it wrote to its error output so far.
    QByteArray errors()
    {
        m_errors += m_process.readAllStandardError();
        return m_errors;
    }

    // The lines of the error output that come from the audio back end
    // (the ALSA library, Qt's audio plug-ins), and the client's own lines
    // that name `fragment`.
    QByteArrayList backEndLines()
    {
        static const QRegularExpression backEnd(QStringLiteral(
            "ALSA lib|PulseAudio|QAudioOutput|QAudioInput|Stream error|underrun|prepare failed|snd_pcm|pa_stream|"
            "Connection refused|QThread|Timers cannot|AddressSanitizer|runtime error"));
        QByteArrayList lines;
        for (const QByteArray &line : errors().split('\n')) {
            if (backEnd.match(QString::fromUtf8(line)).hasMatch())
                lines.append(line);
        }
        return lines;
    }
    int linesNaming(const QByteArray &fragment)
    {
        int n = 0;
        for (const QByteArray &line : errors().split('\n'))
            n += line.contains(fragment) ? 1 : 0;
        return n;
    }

private:
    QProcess m_process;
    QByteArray m_errors;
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
    void hungSoundServerHoldsUpNothing_data();
    void hungSoundServerHoldsUpNothing();
    void stalledStreamIsGivenUp_data();
    void stalledStreamIsGivenUp();
    void hungSoundServerIsToldAndHeardAgain_data();
    void hungSoundServerIsToldAndHeardAgain();
    void hungServerWithoutAlsaDeviceLosesTheSoundPastItsTimeOut_data();
    void hungServerWithoutAlsaDeviceLosesTheSoundPastItsTimeOut();
    void soundHeardOnOwnConnectionIsNotLostPastTheTimeOut();
    void searchesWithoutOutputKeepTheLogBounded();
    void looksComeEveryFewSeconds_data();
    void looksComeEveryFewSeconds();
    void silentSoundIsNotTold();
    void goneSoundLeavesWhatItAskedUndone_data();
    void goneSoundLeavesWhatItAskedUndone();
    void processWithTheSoundThreadLeftBehindEndsWithItsStatus();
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

namespace {

bool soundServerMissing()
{
    return QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty()
           || QStandardPaths::findExecutable(QStringLiteral("pactl")).isEmpty();
}

// The environment of `server` with an ALSA configuration (in `dir`) that
// has no devices: no "pulse", no "pipewire".
QProcessEnvironment withoutAlsaServerDevices(const SoundServer &server, const QTemporaryDir &dir)
{
    QFile conf(dir.filePath(QStringLiteral("asound.conf")));
    conf.open(QIODevice::WriteOnly);
    conf.close();
    QProcessEnvironment env = server.environment();
    env.insert(QStringLiteral("ALSA_CONFIG_PATH"), conf.fileName());
    return env;
}

// An alarm of `client` is heard through the audio back end's own
// connection to `server`, not through an ALSA device: the client's state
// then, empty when it was not so heard.
QByteArray alarmHeardOnOwnConnection(SoundServer &server, SoundClient &client)
{
    client.ask("alarm");
    if (!client.awaitHeard())
        return QByteArray();
    const QByteArray heard = client.ask("state");
    if (heard.contains(" output alsa/") || !server.awaitStreams(client.pid(), 1))
        return QByteArray();
    return heard;
}

// What the sound has told ("told" of the client: "heard N unheard M lost
// L") with one more of field `field` (1 heard, 3 unheard).
QByteArray oneMoreTold(const QByteArray &told, int field)
{
    QByteArrayList fields = told.split(' ');
    if (fields.size() > field)
        fields[field] = QByteArray::number(fields[field].toInt() + 1);
    return fields.join(' ');
}

QByteArray oneMoreUnheard(const QByteArray &told)
{
    return oneMoreTold(told, 3);
}

} // namespace

void TestAlarmSound::soundServerIsHeardWhenItComes_data()
{
    QTest::addColumn<bool>("serverFirst");
    QTest::addColumn<int>("restarts");
    QTest::addColumn<bool>("alarmWhileAway");   // the server comes back at once, after an alarm
    QTest::newRow("sound server there from the start") << true << 0 << false;
    QTest::newRow("sound server started after the client") << false << 0 << false;
    QTest::newRow("sound server restarted while the alarm sounds") << true << 1 << false;
    QTest::newRow("sound server restarted twice in a row") << true << 2 << false;
    QTest::newRow("sound server started after the client, then restarted twice") << false << 2 << false;
    QTest::newRow("sound server restarted at once twice, an alarm while it is away")
        << true << 2 << true;
}

// The real audio back end against a real sound server: a device's alarm
// is heard (the client plays a stream on the server, on whichever output)
// whether the server was there when the client started or came later;
// without one the operator is told, and the client looks again while the
// sound is on, without waiting for a new alarm. A server that goes away
// takes the output with it (given up, and said once in the log, and the
// operator is told each time none is found then), and the output opens
// again once the server is back, restart after restart, also when an
// alarm came while the server was away. Mute and the end of the alarms end
// the stream. Nothing of the audio back end reaches the terminal.
void TestAlarmSound::soundServerIsHeardWhenItComes()
{
    QFETCH(bool, serverFirst);
    QFETCH(int, restarts);
    QFETCH(bool, alarmWhileAway);
    if (soundServerMissing())
        QSKIP("needs the PulseAudio server and pactl (pulseaudio, pulseaudio-utils)");

    SoundServer server;
    if (serverFirst)
        QVERIFY(server.start());
    SoundClient client(server.environment());
    const QByteArray silent("on 0 output none notice 0");

    QVERIFY(client.ask("alarm").startsWith("on 1 output none notice "));
    if (!serverFirst) {
        QVERIFY(client.awaitState("on 1 output none notice 1"));
        QVERIFY(server.start());
    }
    // (Found later, the output takes the notice away.)
    QVERIFY(client.awaitHeard());
    QVERIFY(server.awaitStreams(client.pid(), 1));
    for (int restart = 1; restart <= restarts; ++restart) {
        server.stop();
        if (alarmWhileAway) {
            client.ask("alarm");
        } else {
            QVERIFY(client.awaitState("on 1 output none notice 1"));
            QTRY_COMPARE(client.linesNaming("an alarm without sound"), restart + (serverFirst ? 0 : 1));
        }
        QVERIFY(server.start());
        QVERIFY(client.awaitHeard());
        QVERIFY(server.awaitStreams(client.pid(), 1));
        QTRY_COMPARE(client.linesNaming("is given up"), restart);
        // The new stream shows on the server before the client has heard
        // that it opened: heard once that has come.
        QVERIFY(client.awaitHeard());
    }
    // A further alarm while it plays: the same output goes on, on its
    // connection to the server (the stream itself may be made anew by
    // ALSA should the machine hold the client up), nothing given up.
    const QByteArray heard = client.ask("state");
    QVERIFY2(SoundClient::isHeard(heard), heard.constData());
    const QStringList connections = server.connectionsOf(client.pid());
    QCOMPARE(connections.size(), 1);
    const QByteArray told = client.ask("told");
    QCOMPARE(client.ask("alarm"), heard);
    // Looked at once the sound thread has answered the alarm.
    QVERIFY(QTest::qWaitFor([&] { return client.ask("told") == oneMoreTold(told, 1); }, 30000));
    QCOMPARE(client.ask("state"), heard);
    QVERIFY(server.awaitStreams(client.pid(), 1));
    QCOMPARE(server.connectionsOf(client.pid()), connections);
    QCOMPARE(client.linesNaming("is given up"), restarts);

    QCOMPARE(client.ask("mute"), silent);
    QVERIFY(server.awaitStreams(client.pid(), 0));
    QVERIFY(client.ask("unmute").startsWith("on 1 "));
    QVERIFY(client.awaitHeard());
    QVERIFY(server.awaitStreams(client.pid(), 1));
    QCOMPARE(client.ask("stop"), silent);
    QVERIFY(server.awaitStreams(client.pid(), 0));
    QVERIFY(client.finish());
    QCOMPARE(client.linesNaming("is given up"), restarts);
    QVERIFY2(client.backEndLines().isEmpty(), client.backEndLines().join('\n').constData());
}

void TestAlarmSound::hungSoundServerHoldsUpNothing_data()
{
    QTest::addColumn<QByteArray>("moment");
    QTest::newRow("while the sound starts") << QByteArray("start");
    QTest::newRow("while the sound stops") << QByteArray("stop");
    QTest::newRow("during a new alarm, the stream given up") << QByteArray("new alarm");
    QTest::newRow("at exit") << QByteArray("exit");
    QTest::newRow("at exit, the sound started on the hung server") << QByteArray("start, then exit");
}

// A sound server that stops answering (SIGSTOP) holds up none of the
// window's calls: a start, a stop, a new alarm and the exit return, and
// the window's event loop goes on, while the server hangs. The exit ends
// the process by itself, with code 0, also when the sound thread is held
// up opening an output on the hung server. A stream that no longer
// advances is given up, and the operator told; once the server goes on,
// a new alarm is heard again (or, after a stop, nothing plays).
void TestAlarmSound::hungSoundServerHoldsUpNothing()
{
    QFETCH(QByteArray, moment);
    if (soundServerMissing())
        QSKIP("needs the PulseAudio server and pactl (pulseaudio, pulseaudio-utils)");

    SoundServer server;
    QVERIFY(server.start());
    SoundClient client(server.environment());
    QCOMPARE(client.ask("state"), QByteArray("on 0 output none notice 0"));
    if (!moment.startsWith("start")) {
        client.ask("alarm");
        QVERIFY(client.awaitHeard());
        QVERIFY(server.awaitStreams(client.pid(), 1));
    }

    QVERIFY(server.hang());
    if (moment == "start, then exit")
        QCOMPARE(client.ask("alarm"), QByteArray("on 1 output none notice 0"));
    if (moment.endsWith("exit")) {
        // (A process that aborted says why on its error output.)
        QVERIFY2(client.finish(), client.errors().right(300).constData());
        QVERIFY(server.wake());
        QVERIFY2(client.backEndLines().isEmpty(), client.backEndLines().join('\n').constData());
        return;
    }
    // (The stream given up, the operator is told at once.)
    const QByteArray told = moment == "new alarm" ? "notice 1" : "notice 0";
    if (moment == "new alarm")
        QVERIFY(client.awaitState("on 1 output none " + told));
    const QByteArray answer = client.ask(moment == "stop" ? "stop" : "alarm");
    QVERIFY2(answer == (moment == "stop" ? "on 0 output none notice 0" : "on 1 output none " + told),
             answer.constData());
    QCOMPARE(client.ask("ping"), QByteArray("pong"));
    // Again while the first is still under way on the sound's thread.
    QVERIFY(client.ask(moment == "stop" ? "alarm" : "stop").startsWith(moment == "stop" ? "on 1 " : "on 0 "));
    QVERIFY(client.ask(moment == "stop" ? "stop" : "alarm").startsWith(moment == "stop" ? "on 0 " : "on 1 "));
    QCOMPARE(client.ask("ping"), QByteArray("pong"));
    QVERIFY(server.wake());

    if (moment == "stop") {
        QVERIFY(server.awaitStreams(client.pid(), 0));
    } else {
        // The output opened meanwhile, or a later new alarm opens one.
        bool heard = false;
        for (int attempt = 0; attempt < 30 && !heard; ++attempt) {
            client.ask("alarm");
            heard = server.awaitStreams(client.pid(), 1, 2000);
        }
        QVERIFY(heard);
        QVERIFY(client.awaitHeard());
    }
    QVERIFY(client.finish());
    QVERIFY2(client.backEndLines().isEmpty(), client.backEndLines().join('\n').constData());
}

void TestAlarmSound::stalledStreamIsGivenUp_data()
{
    QTest::addColumn<bool>("newAlarm");
    QTest::newRow("at a new alarm") << true;
    QTest::newRow("by itself, the alarm standing") << false;
}

// A stream that no longer advances (its server hangs) is given up: by the
// next new alarm once it has stood still for a little while, and by
// itself once it has stood still for long. The output that opens once the
// server goes on is a new stream, without a new alarm after the hang.
void TestAlarmSound::stalledStreamIsGivenUp()
{
    QFETCH(bool, newAlarm);
    if (soundServerMissing())
        QSKIP("needs the PulseAudio server and pactl (pulseaudio, pulseaudio-utils)");

    SoundServer server;
    QVERIFY(server.start());
    SoundClient client(server.environment());
    client.ask("alarm");
    QVERIFY(client.awaitHeard());
    QVERIFY(server.awaitStreams(client.pid(), 1));
    const QStringList before = server.streamsOf(client.pid());

    QVERIFY(server.hang());
    QVERIFY(QTest::qWaitFor([&] {
        return client.ask(newAlarm ? "alarm" : "state").startsWith("on 1 ") && client.linesNaming("is given up") > 0;
    }, 60000));
    QVERIFY2(client.linesNaming("found at a new alarm") == (newAlarm ? 1 : 0), client.errors().constData());
    QVERIFY(server.wake());
    QVERIFY(QTest::qWaitFor([&] {
        const QStringList now = server.streamsOf(client.pid());
        return now.size() == 1 && now != before;
    }, 30000));
    QVERIFY(client.awaitHeard());
    QVERIFY(client.finish());
    QCOMPARE(client.linesNaming("is given up"), 1);
    QVERIFY2(client.backEndLines().isEmpty(), client.backEndLines().join('\n').constData());
}

void TestAlarmSound::hungSoundServerIsToldAndHeardAgain_data()
{
    QTest::addColumn<bool>("alarmFirst");   // the hang begins while the alarm sounds
    QTest::addColumn<bool>("newServer");    // a new server takes the hung one's place
    QTest::addColumn<int>("hangs");
    QTest::addColumn<int>("alarmEveryMs");  // new alarms during the hang; 0: none
    QTest::newRow("two hangs of 45 s while the alarm sounds") << true << false << 2 << 0;
    QTest::newRow("a hang of 45 s begun before the alarm") << false << false << 1 << 0;
    QTest::newRow("a hang of 45 s begun before the alarm, a new alarm every 3 s") << false << false << 1 << 3000;
    QTest::newRow("a hung server replaced by a new one after 45 s") << true << true << 1 << 0;
}

// A sound server that hangs (SIGSTOP) for longer than the audio back end's
// own time-outs: the operator is told within a few seconds that alarms
// have no sound, also while new alarms keep coming, and the notice stays
// while the server hangs; the standing alarm is heard again within a few
// seconds once the server goes on, or a new one takes its place, without
// a new alarm. A hang costs no thread that the next one adds to, and a
// few lines in the log.
void TestAlarmSound::hungSoundServerIsToldAndHeardAgain()
{
    QFETCH(bool, alarmFirst);
    QFETCH(bool, newServer);
    QFETCH(int, hangs);
    QFETCH(int, alarmEveryMs);
    if (soundServerMissing())
        QSKIP("needs the PulseAudio server and pactl (pulseaudio, pulseaudio-utils)");
    constexpr qint64 HangMs = 45000;
    // Told within a few seconds (the stream's stall, 5 s; a start that has
    // no answer, 8 s), not when the back end's time-outs (30 s) end the
    // wait; heard again within a few seconds (a look every 3 s).
    constexpr qint64 FewSecondsMs = 10000;

    SoundServer server;
    QVERIFY(server.start());
    SoundClient client(server.environment());
    if (alarmFirst) {
        client.ask("alarm");
        QVERIFY(client.awaitHeard());
        QVERIFY(server.awaitStreams(client.pid(), 1));
    }
    const auto threads = [&client] {
        return QDir(QStringLiteral("/proc/%1/task").arg(client.pid())).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
    };
    // The sound's state, during the hang after a new alarm when one is due.
    QElapsedTimer sinceAlarm;
    const auto state = [&] {
        if (alarmEveryMs == 0 || sinceAlarm.elapsed() < alarmEveryMs)
            return client.ask("state");
        sinceAlarm.restart();
        return client.ask("alarm");
    };
    int threadsAfterHang = 0;
    for (int hang = 1; hang <= hangs; ++hang) {
        QVERIFY(server.hang());
        QElapsedTimer hung;
        hung.start();
        if (!alarmFirst)
            QVERIFY(client.ask("alarm").startsWith("on 1 output none "));
        // Counted from the hang, or from the alarm begun after it: how long
        // the window takes to show an alarm is not the sound's.
        QElapsedTimer since;
        since.start();
        sinceAlarm.start();
        const bool told = QTest::qWaitFor([&] { return state() == "on 1 output none notice 1"; }, 30000);
        QVERIFY2(told && since.elapsed() < FewSecondsMs,
                 qPrintable(QStringLiteral("%1 after %2 ms").arg(told ? "told" : "not told").arg(since.elapsed())));
        // The window goes on, and the notice stays, for the rest of the hang.
        while (hung.elapsed() < HangMs) {
            QCOMPARE(state(), QByteArray("on 1 output none notice 1"));
            QTest::qWait(1000);
        }
        if (newServer) {
            server.stop();
            QVERIFY(server.start());
        } else {
            QVERIFY(server.wake());
        }
        QElapsedTimer woke;
        woke.start();
        QVERIFY(server.awaitStreams(client.pid(), 1));
        QVERIFY(client.awaitHeard());
        QVERIFY2(woke.elapsed() < FewSecondsMs,
                 qPrintable(QStringLiteral("heard again after %1 ms").arg(woke.elapsed())));
        QCOMPARE(client.linesNaming("an alarm without sound"), hang);
        if (hang == 1)
            threadsAfterHang = threads();
        else
            QVERIFY2(threads() <= threadsAfterHang, qPrintable(QStringLiteral("%1 threads after hang %2, %3 after the first")
                                                                   .arg(threads()).arg(hang).arg(threadsAfterHang)));
    }
    QCOMPARE(client.ask("stop"), QByteArray("on 0 output none notice 0"));
    QVERIFY(server.awaitStreams(client.pid(), 0));
    QVERIFY2(client.finish(), client.errors().right(300).constData());
    QCOMPARE(client.linesNaming("is given up"), alarmFirst ? hangs : 0);
    QVERIFY2(client.backEndLines().isEmpty(), client.backEndLines().join('\n').constData());
}

void TestAlarmSound::hungServerWithoutAlsaDeviceLosesTheSoundPastItsTimeOut_data()
{
    QTest::addColumn<bool>("pastTimeOut");   // the server hangs until the sound is told lost
    QTest::newRow("a hang of 20 s: heard again, as the notice promises") << false;
    QTest::newRow("a hang past the back end's time-out (30 s): lost until a restart") << true;
}

// Where ALSA has no device of a sound server, the sound plays through the
// audio back end's own PulseAudio connection, whose open waits without
// end once the server has hung for longer than its time-out. A shorter
// hang is told as any other (a sound server is heard again once it is
// found), and is heard again. A longer one is told, in the status bar
// and once in the log, as the sound lost until the client is restarted,
// and stays so after the server goes on, also at new alarms.
void TestAlarmSound::hungServerWithoutAlsaDeviceLosesTheSoundPastItsTimeOut()
{
    QFETCH(bool, pastTimeOut);
    if (soundServerMissing())
        QSKIP("needs the PulseAudio server and pactl (pulseaudio, pulseaudio-utils)");
    constexpr qint64 ShortHangMs = 20000;

    SoundServer server;
    QVERIFY(server.start());
    QTemporaryDir alsa;
    SoundClient client(withoutAlsaServerDevices(server, alsa));
    QVERIFY(!alarmHeardOnOwnConnection(server, client).isEmpty());

    QVERIFY(server.hang());
    QElapsedTimer hung;
    hung.start();
    // (The stream given up: how long the hang lasts is not known yet.)
    QVERIFY(client.awaitState("on 1 output none notice 1"));
    if (pastTimeOut) {
        QVERIFY(QTest::qWaitFor([&] { return client.ask("state") == "on 1 output none notice lost"; }, 120000));
        QVERIFY(server.wake());
        // New alarms find nothing, nor do the looks every few seconds: the
        // sound's answer to the alarms is that they are unheard, told once
        // a start has had no answer for longer than a few looks take.
        const QByteArray told = client.ask("told");
        QVERIFY2(told.endsWith(" lost 1"), told.constData());
        for (int alarm = 0; alarm < 4; ++alarm)
            QCOMPARE(client.ask("alarm"), QByteArray("on 1 output none notice lost"));
        QVERIFY(QTest::qWaitFor([&] { return client.ask("told") != told; }, 60000));
        QCOMPARE(client.ask("told"), oneMoreUnheard(told));
        QCOMPARE(client.ask("state"), QByteArray("on 1 output none notice lost"));
    } else {
        while (hung.elapsed() < ShortHangMs) {
            QCOMPARE(client.ask("state"), QByteArray("on 1 output none notice 1"));
            QTest::qWait(1000);
        }
        QVERIFY(server.wake());
        QVERIFY(client.awaitHeard());
        QVERIFY(server.awaitStreams(client.pid(), 1));
    }
    QVERIFY2(client.finish(), client.errors().right(300).constData());
    QCOMPARE(client.linesNaming("lost until the client is restarted"), pastTimeOut ? 1 : 0);
    QCOMPARE(client.linesNaming("an alarm without sound"), 1);
    QVERIFY2(client.backEndLines().isEmpty(), client.backEndLines().join('\n').constData());
}

// Where ALSA has no device of a sound server, an output that opened
// through the audio back end's own connection and plays is not taken for
// an open that never returned: past the time after which such an open
// loses the sound until a restart (shortened here), the sound plays on
// the same stream and is not told lost, in the status bar or the log.
void TestAlarmSound::soundHeardOnOwnConnectionIsNotLostPastTheTimeOut()
{
    if (soundServerMissing())
        QSKIP("needs the PulseAudio server and pactl (pulseaudio, pulseaudio-utils)");
    // Longer than an open takes on a loaded machine: an open that takes
    // longer loses the sound, rightly.
    constexpr int TimeOutMs = 10000;

    SoundServer server;
    QVERIFY(server.start());
    QTemporaryDir alsa;
    SoundClient client(withoutAlsaServerDevices(server, alsa),
                       {QStringLiteral("--held-up-for-good-ms"), QString::number(TimeOutMs)});
    const QByteArray heard = alarmHeardOnOwnConnection(server, client);
    QVERIFY(!heard.isEmpty());
    const QStringList streams = server.streamsOf(client.pid());
    const QByteArray told = client.ask("told");
    QVERIFY2(told.endsWith(" lost 0"), told.constData());

    // Counted from before the open was heard (a timer may fire up to 5 %
    // late), the time-out has passed.
    QCOMPARE(client.ask("after " + QByteArray::number(TimeOutMs * 6 / 5)), QByteArray("after"));
    QCOMPARE(client.ask("told"), told);
    QCOMPARE(client.ask("state"), heard);
    QCOMPARE(server.streamsOf(client.pid()), streams);
    QCOMPARE(client.ask("stop"), QByteArray("on 0 output none notice 0"));
    QVERIFY(server.awaitStreams(client.pid(), 0));
    QVERIFY2(client.finish(), client.errors().right(300).constData());
    QCOMPARE(client.linesNaming("lost until the client is restarted"), 0);
    QVERIFY2(client.backEndLines().isEmpty(), client.backEndLines().join('\n').constData());
}

// While the sound is on without an output, the client looks for one again
// and again, without new alarms; the audio back end's debug lines of
// these searches are written for the first one only, and the client's own
// warning once. Where the sound server would be, a socket takes each
// connection and closes it at once: each search fails quickly, and the
// connections count the searches.
void TestAlarmSound::searchesWithoutOutputKeepTheLogBounded()
{
    SoundServer server;
    const QString socket = server.environment().value(QStringLiteral("PULSE_SERVER")).mid(5);
    QLocalServer refuser;
    QVERIFY(refuser.listen(socket));
    int connections = 0;
    connect(&refuser, &QLocalServer::newConnection, &refuser, [&] {
        while (QLocalSocket *peer = refuser.nextPendingConnection()) {
            ++connections;
            peer->abort();
            peer->deleteLater();
        }
    });
    QProcessEnvironment env = server.environment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("xol.client.debug=true"));
    SoundClient client(env);
    auto backEndLines = [&client] {
        return client.linesNaming("xol.client: ALSA:") + client.linesNaming("xol.client: audio back end:");
    };

    QVERIFY(client.ask("alarm").startsWith("on 1 output none notice "));
    QVERIFY(client.awaitState("on 1 output none notice 1"));
    // The start-up's question and the alarm's search so far.
    const int first = connections;
    QVERIFY(first > 0);
    // A further search has begun: the first one's lines are all written.
    QVERIFY(QTest::qWaitFor([&] { return connections > 2 * first; }, 60000));
    const int written = backEndLines();
    QVERIFY(written > 0);
    // Two more searches at least.
    QVERIFY(QTest::qWaitFor([&] { return connections > 4 * first; }, 60000));
    QCOMPARE(backEndLines(), written);
    QCOMPARE(client.ask("state"), QByteArray("on 1 output none notice 1"));
    QVERIFY(client.ask("stop").startsWith("on 0 output none "));
    QVERIFY(client.finish());
    QCOMPARE(backEndLines(), written);
    QCOMPARE(client.linesNaming("an alarm without sound"), 1);
}

void TestAlarmSound::looksComeEveryFewSeconds_data()
{
    QTest::addColumn<int>("alarmEveryMs");   // 0: the one start only
    QTest::newRow("one start, no output") << 0;
    QTest::newRow("an alarm every 50 ms, no output") << 50;
}

// While the sound is on without an output, the looks for one come every
// few seconds (3 s), however fast alarms come: never faster, and not only
// at the start.
void TestAlarmSound::looksComeEveryFewSeconds()
{
    QFETCH(int, alarmEveryMs);
    // Shared with the sound's thread, which may hold it past this test.
    auto looks = std::make_shared<std::atomic<int>>(0);
    AlarmSound sound(QStringLiteral(":/resource/alarm.wav"), nullptr, [looks] {
        ++*looks;
        return false;
    });
    QTimer alarms;
    connect(&alarms, &QTimer::timeout, &sound, &AlarmSound::play);
    QElapsedTimer since;
    since.start();
    sound.play();
    if (alarmEveryMs > 0)
        alarms.start(alarmEveryMs);
    // The start's look and two more.
    QVERIFY(QTest::qWaitFor([&] { return looks->load() >= 3; }, 60000));
    alarms.stop();
    const int counted = looks->load();
    const qint64 elapsed = since.elapsed();
    sound.stop();
    QVERIFY2(counted <= 1 + elapsed / 3000, qPrintable(QStringLiteral("%1 looks in %2 ms").arg(counted).arg(elapsed)));
}

// A sound file without samples gives a silent sound, and nothing is
// told of it: no look for an output, no heard, no unheard, also past the
// time after which a start that has no answer is told.
void TestAlarmSound::silentSoundIsNotTold()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("not-a-wave.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a wave");
    file.close();
    auto looks = std::make_shared<std::atomic<int>>(0);
    AlarmSound sound(file.fileName(), nullptr, [looks] {
        ++*looks;
        return true;
    });
    // A sound with samples whose output does not open until the end of the
    // test (the sound thread held up, as by a server that hangs): it is
    // told unheard once a start has had no answer for long enough.
    auto gate = std::make_shared<QSemaphore>(0);
    const auto openGate = qScopeGuard([gate] { gate->release(); });
    AlarmSound held(QStringLiteral(":/resource/alarm.wav"), nullptr, [gate] {
        gate->acquire();
        gate->release();
        return true;
    });
    QSignalSpy heard(&sound, &AlarmSound::heard);
    QSignalSpy unheard(&sound, &AlarmSound::unheard);
    QSignalSpy heldUnheard(&held, &AlarmSound::unheard);
    sound.play();
    held.play();
    QVERIFY(sound.isPlaying());
    QVERIFY(heldUnheard.wait(60000));
    QCOMPARE(unheard.count(), 0);
    QCOMPARE(heard.count(), 0);
    QCOMPARE(looks->load(), 0);
    sound.stop();
}

void TestAlarmSound::goneSoundLeavesWhatItAskedUndone_data()
{
    QTest::addColumn<bool>("start");
    QTest::newRow("probe") << false;
    QTest::newRow("start") << true;
}

// What a sound asked of the sound thread and that thread has not got to
// when the sound goes is not done: the thread, busy meanwhile, is not
// held up by sounds nobody has any more (at the end of the process the
// thread is waited for only a little).
void TestAlarmSound::goneSoundLeavesWhatItAskedUndone()
{
    QFETCH(bool, start);
    // The sound thread is kept busy until the second sound has gone.
    auto gate = std::make_shared<QSemaphore>(0);
    const auto openGate = qScopeGuard([gate] { gate->release(); });
    AlarmSound busy(QStringLiteral(":/resource/alarm.wav"), nullptr, [gate] {
        gate->acquire();
        gate->release();
        return true;
    });
    busy.probe();
    auto asked = std::make_shared<std::atomic<int>>(0);
    {
        AlarmSound gone(QStringLiteral(":/resource/alarm.wav"), nullptr, [asked] {
            ++*asked;
            return true;
        });
        if (start)
            gone.play();
        else
            gone.probe();
    }
    // Answered once the thread is past what the gone sound asked.
    AlarmSound later(QStringLiteral(":/resource/alarm.wav"), nullptr, [] { return true; });
    QSignalSpy laterProbed(&later, &AlarmSound::probed);
    later.probe();
    gate->release();
    QVERIFY(laterProbed.wait(60000));
    QCOMPARE(asked->load(), 0);
}

namespace child {

// A program whose sound thread is held up for good in the back end when
// its application object goes, and that returns 7 from main, as a test
// program returns its failures. Writes "static destructors ran" if they do.
int leaveTheSoundThreadBehind(int argc, char **argv)
{
    struct AtStaticEnd {
        ~AtStaticEnd()
        {
            std::fputs("static destructors ran\n", stdout);
            std::fflush(stdout);
        }
    };
    static AtStaticEnd atStaticEnd;
    QCoreApplication app(argc, argv);
    auto inBackEnd = std::make_shared<QSemaphore>(0);
    AlarmSound sound(QStringLiteral(":/resource/alarm.wav"), nullptr, [inBackEnd] {
        inBackEnd->release();
        QSemaphore never;
        never.acquire();
        return true;
    });
    sound.probe();
    inBackEnd->acquire();
    return 7;
}

} // namespace child

// A process whose sound thread is left behind at its end (held up in the
// back end) ends with its own exit status, and without the destructors of
// static objects, which would free what that thread still works in: also
// when main returns, as a test program's does.
void TestAlarmSound::processWithTheSoundThreadLeftBehindEndsWithItsStatus()
{
    ChildOfTheTest process;
    process.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--left-behind-child")});
    QVERIFY(process.waitForFinished(120000));
    const QByteArray out = process.readAllStandardOutput();
    const QByteArray err = process.readAllStandardError();
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 7);
    QVERIFY2(err.contains("the sound thread is held up in the audio back end; it is left behind"), err.constData());
    QVERIFY2(!out.contains("static destructors ran"), out.constData());
    QVERIFY2(!err.contains("AddressSanitizer"), err.constData());
}

int main(int argc, char **argv)
{
    if (argc >= 2 && QByteArray(argv[1]) == "--window-child")
        return endOfProcess(child::run(argc, argv));
    if (argc >= 2 && QByteArray(argv[1]) == "--left-behind-child")
        return child::leaveTheSoundThreadBehind(argc, argv);
    QCoreApplication app(argc, argv);
    TestAlarmSound test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_alarmsound.moc"
