#include "alarmsound.h"
#include "clientlog.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <alsa/asoundlib.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// ALSA devices that stand for a sound server: each opening connects to the
// server anew, also to one that started after the client.
const char *const ServerDevices[] = {"pulse", "pipewire"};

// An output whose stream has not advanced for this long while it should
// play is given up (a sound server that went away or hangs).
constexpr int StallMs = 5000;
constexpr int WatchMs = 1000;
// A new alarm gives up an output whose stream has not advanced for this
// long (ALSA's "pulse" device goes on as if it played for a while after
// its server went away); a freshly opened one has this long to start.
constexpr int NewAlarmStallMs = 2000;
// While the sound is on and no output plays, another is looked for this
// often.
constexpr int RetryMs = 3000;
std::atomic<int> s_retryMs{RetryMs};
// A look for an output never starts sooner than this after the one before
// that found none, or whose output failed: whatever fails, and however
// fast alarms come, looks come no faster.
constexpr int LookGapMs = 3000;
std::atomic<int> s_lookGapMs{LookGapMs};
// The back end's own PulseAudio connection ends a wait on a server that
// hangs after 30 s, but an open whose wait ended so waits on without end:
// an open held up there for longer (with room for a loaded machine) never
// returns, and the sound thread stays held up with it.
constexpr int HeldUpForGoodMs = 35000;
std::atomic<int> s_heldUpForGoodMs{HeldUpForGoodMs};
// What the end of the application waits for the sound thread: a thread
// held up in the back end (a sound server that hangs) is left behind.
constexpr int ExitWaitMs = 1500;

// Set once the sound thread is held up for good: no sound is heard again
// until the process ends.
bool s_lostUntilRestart = false;

// --- the audio back end's messages ---

// Set on the sound thread: whatever Qt writes there comes from the back end.
thread_local bool t_onSoundThread = false;

// Set while searches for an output find none again: the back end's lines
// of the first such search were written, and the next say the same.
std::atomic<bool> s_backEndHushed{false};

// The handler the filter passes the program's own messages on to.
std::atomic<QtMessageHandler> s_outer{nullptr};

// The beginnings of the messages that Qt's audio back ends write, also
// from threads of their own (the PulseAudio main loop).
bool fromAudioBackEnd(const QMessageLogContext &context, const QString &text)
{
    static const char *const prefixes[] = {"PulseAudioService", "QAudioOutput", "QAudioInput", "QPulseAudio",
                                           "Stream error", "Failed to get server information",
                                           "Failed to get sink information", "pa_stream", "Unknown pulse audio"};
    if (t_onSoundThread)
        return !context.category || std::strcmp(context.category, lcXolClient().categoryName()) != 0;
    // (A text written as a QString comes in quotes.)
    const QStringRef bare = text.startsWith(QLatin1Char('"')) ? text.midRef(1) : text.midRef(0);
    for (const char *prefix : prefixes) {
        if (bare.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

void passOn(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (const QtMessageHandler outer = s_outer.load())
        outer(type, context, text);
}

// The back end's messages become debug lines of the client's log: the
// terminal does not get them, the log does when its debug lines are on.
void filterMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!fromAudioBackEnd(context, text)) {
        passOn(type, context, text);
        return;
    }
    if (!lcXolClient().isDebugEnabled() || s_backEndHushed)
        return;
    const QMessageLogContext debug(context.file, context.line, context.function, lcXolClient().categoryName());
    passOn(QtDebugMsg, debug, QLatin1String("audio back end: ") + text);
}

// Puts the filter in front of the handler in place now, unless it is there.
void filterAudioMessages()
{
    const QtMessageHandler previous = qInstallMessageHandler(filterMessage);
    if (previous != filterMessage)
        s_outer = previous;
}

// The ALSA library writes its complaints (a device without a server to
// connect to, underruns) to the terminal unless it is given a handler.
extern "C" void alsaMessage(const char *file, int line, const char *function, int err, const char *format, ...)
{
    if (!lcXolClient().isDebugEnabled() || s_backEndHushed)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Without the program's source file: the line is the library's.
    QMessageLogger(nullptr, 0, nullptr, lcXolClient().categoryName()).debug().noquote()
        << "ALSA:" << text << (err ? snd_strerror(err) : "") << QStringLiteral("(%1:%2, %3)").arg(
               QString::fromUtf8(file), QString::number(line), QString::fromUtf8(function));
}

// --- the sound thread ---

QThread *s_thread = nullptr;
QObject *s_anchor = nullptr;    // lives on the sound thread
// A sound thread held up in the back end at the end, kept to the end of
// the process.
QThread *s_leftBehind = nullptr;
QObject *s_leftAnchor = nullptr;

void endAtExit()
{
    AlarmSound::endSoundThread(ExitWaitMs);
}

#ifdef __GLIBC__
// Runs first at the exit of a process whose sound thread was left behind:
// the process ends there, with its exit status, without the destructors of
// static objects (the back end's would free what that thread still works
// in). Whatever returns from main ends so, the test programs too.
void endWithSoundThreadLeftBehind(int status, void *)
{
    std::fflush(nullptr);
    std::_Exit(status);
}
#endif

QThread *startSoundThread()
{
    if (s_thread)
        return s_thread;
    snd_lib_error_set_handler(alsaMessage);
    filterAudioMessages();
    s_thread = new QThread;
    s_thread->setObjectName(QStringLiteral("alarm sound"));
    s_anchor = new QObject;
    s_anchor->moveToThread(s_thread);
    s_thread->start();
    QMetaObject::invokeMethod(s_anchor, [] { t_onSoundThread = true; }, Qt::QueuedConnection);
    qAddPostRoutine(endAtExit);
    return s_thread;
}

// --- the outputs ---

// The back end's default output; null while it has none (its connection
// to a sound server, when it failed at the first attempt, stays failed).
QAudioDeviceInfo defaultOutput()
{
    return QAudioDeviceInfo::defaultOutputDevice();
}

bool isAlsa(const QAudioDeviceInfo &device)
{
    return device.realm() == QLatin1String("alsa");
}

// The ALSA devices of sound servers that the computer knows, in the order
// of ServerDevices.
QList<QAudioDeviceInfo> serverOutputs()
{
    const QList<QAudioDeviceInfo> all = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    QList<QAudioDeviceInfo> servers;
    for (const char *name : ServerDevices) {
        for (const QAudioDeviceInfo &device : all) {
            if (isAlsa(device) && device.deviceName() == QLatin1String(name))
                servers.append(device);
        }
    }
    return servers;
}

QString nameOf(const QAudioDeviceInfo &device)
{
    return device.realm() + QLatin1Char('/') + device.deviceName();
}

bool isOpen(const QAudioOutput &output)
{
    return output.error() == QAudio::NoError && output.state() != QAudio::StoppedState;
}

// Stops and destroys an output. Its destructor may run the event loop:
// the worker's calls made meanwhile wait for the one under way (settle).
void discard(QAudioOutput *output)
{
    output->disconnect();
    output->stop();
    delete output;
}

} // namespace

// The outputs of one AlarmSound, on the sound thread. What is wanted comes
// in (want, probe, finish) and is settled one step after another; what was
// found goes out as signals.
class SoundWorker : public QObject
{
    Q_OBJECT
public:
    SoundWorker(const WaveSound &sound, std::function<bool()> fakeOutput)
        : m_sound(sound)
        , m_fake(std::move(fakeOutput))
        , m_watch(new QTimer(this))
        , m_retry(new QTimer(this))
    {
        m_watch->setInterval(WatchMs);
        connect(m_watch, &QTimer::timeout, this, &SoundWorker::check);
        m_retry->setSingleShot(true);
        connect(m_retry, &QTimer::timeout, this, [this] {
            m_look = true;
            settle();
        });
    }

    void want(bool on, quint64 serial)
    {
        m_wanted = on;
        m_look = on;
        m_serial = serial;
        settle();
    }
    void probe()
    {
        m_probe = true;
        settle();
    }
    // Closes the output and deletes the worker.
    void finish()
    {
        m_finished = true;
        settle();
    }
    // Called from the sound's own thread as it goes, before finish is
    // posted: what it posted before (a probe, a start) is not done any
    // more, and the thread is free again soon (at the end of the process
    // too).
    void drop() { m_dropped = true; }

signals:
    // Answers the start of `serial`, and each later look for an output
    // while it lacks one.
    void opened(const QString &output, quint64 serial);
    void noneOpened(quint64 serial);
    // An output is about to be opened through the back end's own
    // PulseAudio connection (ALSA knows no device of a sound server);
    // opened or noneOpened follows, unless the open never returns.
    void openingOnOwnConnection();
    // The output that played was given up.
    void failed(const QString &output, const QString &why);
    void probed(bool found);

private:
    bool playing() const { return m_output || m_fakePlays; }

    // Brings the outputs to what is wanted. Not reentered: a call made
    // while an output is being opened or destroyed (their code may run the
    // event loop) is taken up once that is over.
    //
    // While the sound is wanted and no output plays, another is looked
    // for: at once when the one that played failed, then every few
    // seconds, each look answered as a start is.
    void settle()
    {
        if (m_busy) {
            m_again = true;
            return;
        }
        m_busy = true;
        do {
            m_again = false;
            if (m_dropped)
                m_finished = true;
            if (m_look && m_wanted && m_failure.isEmpty()) {
                // (A start that finds the sound playing: a new alarm.)
                m_failure = failure(NewAlarmStallMs);
                if (!m_failure.isEmpty())
                    m_failure += QLatin1String(", found at a new alarm");
            }
            if (!m_failure.isEmpty()) {
                const QString output = m_outputName;
                const QString why = m_failure;
                m_failure.clear();
                if (playing()) {
                    // Told first: closing may wait on a server that hangs.
                    emit failed(output, why);
                    close();
                    m_inVain = true;
                    m_look = true;
                }
            }
            if (m_finished || !m_wanted) {
                close();
            } else if (m_look && (playing() || lookWait() == 0)) {
                m_look = false;
                const quint64 serial = m_serial;
                if (playing() || open())
                    emit opened(m_outputName, serial);
                else if (m_sound.isValid())
                    emit noneOpened(serial);
            }
            if (m_wanted && !m_finished && !playing() && m_sound.isValid()) {
                // The next look: the one put off, or the next of every few
                // seconds.
                const int wait = m_look ? lookWait() : s_retryMs.load();
                if (!m_retry->isActive() || m_retry->remainingTime() > wait)
                    m_retry->start(wait);
            } else {
                m_retry->stop();
            }
            if (m_probe && !m_finished) {
                m_probe = false;
                emit probed(playing() || outputAvailable());
            }
        } while (m_again);
        m_busy = false;
        if (m_finished)
            deleteLater();
    }

    // How long a look must still wait: looks in vain (none found, or the
    // output found failed) come at most every few seconds.
    int lookWait() const
    {
        if (!m_inVain || !m_lastLook.isValid())
            return 0;
        return int(qMax<qint64>(0, s_lookGapMs - m_lastLook.elapsed()));
    }

    bool open()
    {
        if (!m_sound.isValid())
            return false;
        m_lastLook.start();
        m_inVain = !openOutput();
        return !m_inVain;
    }

    bool openOutput()
    {
        if (m_fake) {
            m_fakePlays = m_fake();
            if (m_fakePlays)
                m_outputName = QStringLiteral("fake/output");
            return m_fakePlays;
        }
        // The back end's lines of a search that finds none again are
        // left out, until an output plays again.
        s_backEndHushed = m_foundNone;
        m_foundNone = true;
        QList<QAudioDeviceInfo> outputs = serverOutputs();
        const QAudioDeviceInfo standard = defaultOutput();
        // Qt's PulseAudio plug-in waits without end for a stream that its
        // server stopped answering (hung for longer than the plug-in's
        // time-out), and the sound thread with it: while ALSA knows a
        // device of the server, whose waits end, the server is reached
        // through that device instead.
        if (!standard.isNull() && (outputs.isEmpty() || isAlsa(standard)))
            outputs.prepend(standard);
        for (const QAudioDeviceInfo &device : qAsConst(outputs)) {
            if (!isAlsa(device))
                emit openingOnOwnConnection();
            auto *output = new QAudioOutput(device, m_sound.format);
            // Each start plays the sound from its beginning.
            output->start(new LoopedSamples(m_sound.samples, output));
            if (!isOpen(*output)) {
                discard(output);
                continue;
            }
            m_output = output;
            m_foundNone = false;
            s_backEndHushed = false;
            m_outputName = nameOf(device);
            m_advanced = output->processedUSecs();
            m_since.start();
            m_watch->start();
            connect(output, &QAudioOutput::stateChanged, this, &SoundWorker::check);
            qCDebug(lcXolClient) << "AlarmSound" << "plays on" << m_outputName;
            return true;
        }
        return false;
    }

    // Whether an output opens now (opened and closed again at once).
    bool outputAvailable()
    {
        if (m_fake)
            return m_fake();
        if (!defaultOutput().isNull())
            return true;
        // Any format does for the question; every server takes this one.
        QAudioFormat format;
        format.setCodec(QStringLiteral("audio/pcm"));
        format.setSampleRate(44100);
        format.setChannelCount(2);
        format.setSampleSize(16);
        format.setByteOrder(QAudioFormat::LittleEndian);
        format.setSampleType(QAudioFormat::SignedInt);
        for (const QAudioDeviceInfo &device : serverOutputs()) {
            auto *output = new QAudioOutput(device, format);
            output->start();
            const bool open = isOpen(*output);
            discard(output);
            if (open)
                return true;
        }
        return false;
    }

    void close()
    {
        m_watch->stop();
        m_fakePlays = false;
        m_outputName.clear();
        if (QAudioOutput *output = m_output) {
            m_output = nullptr;
            discard(output);
        }
    }

    // Why the output no longer plays: it stopped, or its stream has not
    // advanced for `stallMs` (since it opened, at the most). Empty while
    // it plays, and without an output.
    QString failure(int stallMs)
    {
        QString why;
        if (!m_output)
            return why;
        if (m_output->state() == QAudio::StoppedState) {
            QDebug(&why).nospace() << "it stopped with " << m_output->error();
            return why;
        }
        const qint64 advanced = m_output->processedUSecs();
        if (advanced != m_advanced) {
            m_advanced = advanced;
            m_since.restart();
        } else if (m_since.elapsed() >= stallMs) {
            why = QStringLiteral("its stream has not advanced for %1 ms").arg(m_since.elapsed());
        }
        return why;
    }

    // Whether the output still plays.
    void check()
    {
        if (m_busy)
            return;
        const QString why = failure(StallMs);
        if (why.isEmpty())
            return;
        m_failure = why;
        settle();
    }

    const WaveSound m_sound;
    const std::function<bool()> m_fake;
    QTimer *m_watch;
    QTimer *m_retry;                // the next look for an output while none plays
    QAudioOutput *m_output = nullptr;
    bool m_fakePlays = false;
    QString m_outputName;
    qint64 m_advanced = 0;          // the output's processed time at the last check that it grew
    QElapsedTimer m_since;          // since then
    QString m_failure;              // why the output is to be given up
    bool m_foundNone = false;       // the last search of the back end found no output
    QElapsedTimer m_lastLook;       // since the last look for an output began
    bool m_inVain = false;          // it found none, or the output it found failed
    bool m_wanted = false;
    bool m_look = false;            // a start wants an output
    bool m_probe = false;
    bool m_finished = false;
    std::atomic<bool> m_dropped{false};     // the sound has gone
    quint64 m_serial = 0;
    bool m_busy = false;
    bool m_again = false;
};

// --- the samples -----------------------------------------------------------------------------

WaveSound readWave(const QByteArray &file)
{
    WaveSound sound;
    if (file.size() < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return sound;
    const auto *bytes = reinterpret_cast<const uchar *>(file.constData());
    const qint64 end = file.size();
    QAudioFormat format;
    qint64 pos = 12;
    while (pos + 8 <= end) {
        const QByteArray id = file.mid(int(pos), 4);
        const quint32 size = qFromLittleEndian<quint32>(bytes + pos + 4);
        const qint64 body = pos + 8;
        const qint64 there = qMin<qint64>(size, end - body);
        if (id == "fmt ") {
            if (there < 16)
                return sound;
            const quint16 tag = qFromLittleEndian<quint16>(bytes + body);
            const quint16 channels = qFromLittleEndian<quint16>(bytes + body + 2);
            const quint32 rate = qFromLittleEndian<quint32>(bytes + body + 4);
            const quint16 bits = qFromLittleEndian<quint16>(bytes + body + 14);
            if (tag != 1 || channels == 0 || rate == 0 || rate > 1000000 || (bits != 8 && bits != 16))
                return sound;
            format.setCodec(QStringLiteral("audio/pcm"));
            format.setSampleRate(int(rate));
            format.setChannelCount(channels);
            format.setSampleSize(bits);
            format.setByteOrder(QAudioFormat::LittleEndian);
            format.setSampleType(bits == 8 ? QAudioFormat::UnSignedInt : QAudioFormat::SignedInt);
        } else if (id == "data") {
            if (!format.isValid())
                return sound;
            const qint64 frames = there / format.bytesPerFrame();
            sound.samples = file.mid(int(body), int(frames * format.bytesPerFrame()));
            if (!sound.samples.isEmpty())
                sound.format = format;
            return sound;
        }
        // Chunks are padded to an even length.
        pos = body + qint64(size) + (size & 1u);
    }
    return sound;
}

LoopedSamples::LoopedSamples(const QByteArray &samples, QObject *parent)
    : QIODevice(parent)
    , m_samples(samples)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 LoopedSamples::bytesAvailable() const
{
    return m_samples.isEmpty() ? QIODevice::bytesAvailable() : std::numeric_limits<int>::max();
}

qint64 LoopedSamples::readData(char *data, qint64 maxSize)
{
    if (m_samples.isEmpty())
        return -1;
    qint64 done = 0;
    while (done < maxSize) {
        const qint64 part = qMin(maxSize - done, qint64(m_samples.size()) - m_pos);
        std::memcpy(data + done, m_samples.constData() + m_pos, size_t(part));
        done += part;
        m_pos = (m_pos + part) % m_samples.size();
    }
    return done;
}

qint64 LoopedSamples::writeData(const char *, qint64)
{
    return -1;
}

// --- the sound -------------------------------------------------------------------------------

AlarmSound::AlarmSound(const QString &file, QObject *parent, std::function<bool()> fakeOutput)
    : QObject(parent)
{
    WaveSound sound;
    QFile wave(file);
    if (wave.open(QIODevice::ReadOnly))
        sound = readWave(wave.readAll());
    if (!sound.isValid())
        qWarning() << "AlarmSound" << "the alarm sound" << file << "is no PCM wave: alarms are silent";
    m_worker = new SoundWorker(sound, std::move(fakeOutput));
    m_worker->moveToThread(startSoundThread());
    // A sound without samples is silent, and nothing is told of it (the
    // worker answers none of its starts): the timer does not tell it either.
    m_audible = sound.isValid();
    m_unheardAfter = new QTimer(this);
    m_unheardAfter->setSingleShot(true);
    m_unheardAfter->setInterval(UnheardMs);
    connect(m_unheardAfter, &QTimer::timeout, this, [this] {
        // The sound thread has not answered: held up in the back end.
        if (m_on && m_outputName.isEmpty())
            emit unheard();
    });
    m_heldUpForGood = new QTimer(this);
    m_heldUpForGood->setSingleShot(true);
    m_heldUpForGood->setInterval(s_heldUpForGoodMs);
    connect(m_worker, &SoundWorker::openingOnOwnConnection, m_heldUpForGood, qOverload<>(&QTimer::start));
    connect(m_heldUpForGood, &QTimer::timeout, this, [this] {
        s_lostUntilRestart = true;
        qWarning() << "AlarmSound" << "the sound server hung for over 30 s while an output was opened through the"
                   << "audio back end's own connection (ALSA has no \"pulse\" or \"pipewire\" device):"
                   << "the alarm sound is lost until the client is restarted";
        if (m_on && m_outputName.isEmpty())
            emit unheard();
    });
    connect(m_worker, &SoundWorker::opened, this, [this](const QString &output, quint64 serial) {
        m_heldUpForGood->stop();
        if (serial != m_serial || !m_on)
            return;
        m_unheardAfter->stop();
        m_outputName = output;
        emit heard(output);
    });
    connect(m_worker, &SoundWorker::noneOpened, this, [this](quint64 serial) {
        m_heldUpForGood->stop();
        if (serial != m_serial || !m_on)
            return;
        m_unheardAfter->stop();
        m_outputName.clear();
        emit unheard();
    });
    connect(m_worker, &SoundWorker::failed, this, [this](const QString &output, const QString &why) {
        qWarning() << "AlarmSound" << "the output" << output << "is given up:" << why
                   << "- another is looked for every few seconds while the sound is on";
        if (m_outputName == output)
            m_outputName.clear();
        // Nothing plays now: told at once, not when the next look answers
        // (it may wait on the server that failed).
        if (m_on && m_outputName.isEmpty())
            emit unheard();
    });
    connect(m_worker, &SoundWorker::probed, this, &AlarmSound::probed);
}

AlarmSound::~AlarmSound()
{
    // The worker closes its output and goes, on its own thread, whenever
    // that thread gets to it: nothing here waits on the back end.
    SoundWorker *worker = m_worker;
    worker->drop();
    QMetaObject::invokeMethod(worker, [worker] { worker->finish(); }, Qt::QueuedConnection);
}

void AlarmSound::post(bool on)
{
    m_on = on;
    if (!on) {
        m_outputName.clear();
        m_unheardAfter->stop();
    } else if (m_audible && m_outputName.isEmpty() && !m_unheardAfter->isActive()) {
        m_unheardAfter->start();
    }
    const quint64 serial = ++m_serial;
    SoundWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, on, serial] { worker->want(on, serial); }, Qt::QueuedConnection);
}

void AlarmSound::play()
{
    post(true);
}

void AlarmSound::stop()
{
    post(false);
}

void AlarmSound::probe()
{
    SoundWorker *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker] { worker->probe(); }, Qt::QueuedConnection);
}

QThread *AlarmSound::soundThread()
{
    return s_thread;
}

bool AlarmSound::endSoundThread(int waitMs)
{
    QThread *thread = s_thread;
    if (!thread)
        return true;
    s_thread = nullptr;
    // After what was posted before: the workers close their outputs first.
    QMetaObject::invokeMethod(s_anchor, [thread] { thread->quit(); }, Qt::QueuedConnection);
    if (!thread->wait(waitMs)) {
        // Held up in the back end: the thread and its objects stay as they
        // are (never destroyed while it runs) until the process ends.
        qWarning() << "AlarmSound" << "the sound thread is held up in the audio back end; it is left behind";
        s_leftBehind = thread;
        s_leftAnchor = s_anchor;
        s_anchor = nullptr;
#ifdef __GLIBC__
        on_exit(endWithSoundThreadLeftBehind, nullptr);
#endif
        return false;
    }
    delete s_anchor;
    s_anchor = nullptr;
    delete thread;
    return true;
}

bool AlarmSound::lostUntilRestart()
{
    return s_lostUntilRestart;
}

bool AlarmSound::soundThreadLeftBehind()
{
    return s_leftBehind != nullptr;
}

void AlarmSound::setRetryInterval(int ms)
{
    s_retryMs = ms > 0 ? ms : RetryMs;
}

void AlarmSound::setLookGap(int ms)
{
    s_lookGapMs = ms > 0 ? ms : LookGapMs;
}

void AlarmSound::setHeldUpForGoodAfter(int ms)
{
    s_heldUpForGoodMs = ms > 0 ? ms : HeldUpForGoodMs;
}

#include "alarmsound.moc"
