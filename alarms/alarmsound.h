// The looping alarm sound: its samples, read from the WAVE resource, and
// the output that plays them, opened on a thread of its own.

#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>

#include <functional>

class QThread;
class QTimer;

// Linear PCM samples of a WAVE file and their format.
struct WaveSound {
    QAudioFormat format;   // not valid when the file holds no PCM samples
    QByteArray samples;    // whole frames only
    bool isValid() const { return format.isValid() && !samples.isEmpty(); }
};

// Reads a RIFF WAVE file of 8-bit or 16-bit PCM samples. Chunks other than
// "fmt " and "data" are passed over; a "data" chunk cut short by the end of
// the file gives the frames that are there. Anything else gives an invalid
// sound.
WaveSound readWave(const QByteArray &file);

// Reads the same samples over and over, without end, from the first one.
class LoopedSamples : public QIODevice
{
    Q_OBJECT
public:
    explicit LoopedSamples(const QByteArray &samples, QObject *parent = nullptr);

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    QByteArray m_samples;
    qint64 m_pos = 0;
};

class SoundWorker;

// The alarm sound, looping until stopped. Its outputs live on a thread of
// their own, the sound thread: a sound server that hangs, goes away or
// comes later never holds up the caller. The calls here only post what is
// wanted to that thread and return at once; what it found comes back as
// signals.
//
// Each start without an output that plays looks for one: the ALSA device
// of a sound server ("pulse", "pipewire"), which connects to the server
// each time it is opened, also to one that started after the client; else
// the audio back end's default device (its PulseAudio connection, made
// once per process, is used only when ALSA knows no server device: it
// waits without end for a server that hangs for long). An output that
// fails (it stops with an error, or its stream no longer advances; at a
// new alarm, has not advanced for a little while) is given up and told
// once (in the log), and unheard follows at once; another is looked for
// at once. While the sound is on and no output plays, the sound thread
// looks for one again every few seconds, each look answered as a start is
// (heard or unheard). Looks that find none, or whose output failed, come
// no faster than every few seconds, however fast starts come. A start
// that nothing answers for a few seconds (the sound thread held up by a
// server that hangs) is answered unheard. An open through the back end's
// own connection that a server hung for over 30 s holds up the sound
// thread for good: unheard follows, and the sound is lost until the
// process ends (lostUntilRestart).
//
// The audio back end's own messages (Qt's, from the sound thread, and the
// ALSA library's) are kept off the terminal: they go to the diagnostic
// log's debug lines, those of a search that finds no output again left
// out until an output plays.
class AlarmSound : public QObject
{
    Q_OBJECT
public:
    // While the sound is on and nothing is heard for this long after a start
    // (a look, or an open, that has not answered: a sound server that hangs),
    // the operator is told, as when a look finds no output. (An open on a
    // loaded machine may take a few seconds.)
    static constexpr int UnheardMs = 8000;

    // Without `fakeOutput` the audio back end plays the sound. With it, no
    // back end is used: an output opens when it answers true (asked on the
    // sound thread) and plays until stopped. For tests.
    explicit AlarmSound(const QString &file = QStringLiteral(":/resource/alarm.wav"), QObject *parent = nullptr,
                        std::function<bool()> fakeOutput = {});
    ~AlarmSound() override;

    // Starts the sound: on, and when the sound thread has no output that
    // plays, it looks for one (heard or unheard follows).
    void play();
    void stop();
    // Asks whether the computer has a sound output now (an output opened
    // and closed again at once): probed follows.
    void probe();
    // The sound is on (started and not stopped), heard or not.
    bool isPlaying() const { return m_on; }
    // "realm/device" of the output that plays, as the sound thread last
    // told; empty when none does.
    QString outputName() const { return m_outputName; }

    // The sound thread, while there is one (for the message filter and tests).
    static QThread *soundThread();
    // Ends the sound thread: waits for it at most `waitMs`; a thread held
    // up in the back end then is left to the end of the process, which
    // then ends at exit() without the destructors of static objects (with
    // the C library of GNU). Runs when the application object goes; true
    // when the thread ended.
    static bool endSoundThread(int waitMs);
    // Whether the sound thread is held up for good in the back end's own
    // connection to a sound server that hung: no sound is heard again
    // until the process ends.
    static bool lostUntilRestart();
    // Whether the sound thread was left behind at its end.
    static bool soundThreadLeftBehind();
    // How often the sound thread looks for an output while the sound is
    // on without one; zero or less restores the default (3 s). For tests.
    static void setRetryInterval(int ms);
    // The least time between two looks for an output when the first found
    // none or its output failed; zero or less restores the default (3 s).
    // For tests.
    static void setLookGap(int ms);
    // How long an open on the back end's own connection may take before
    // the sound counts as lost until a restart, for sounds made after the
    // call; zero or less restores the default (35 s). For tests.
    static void setHeldUpForGoodAfter(int ms);

signals:
    // A start, or a later look, found an output: the sound is heard on it.
    void heard(const QString &output);
    // A start, or a later look, found no output; or the output was given
    // up, or a start has had no answer for a few seconds.
    void unheard();
    // The output that played failed and was given up, for the reason told.
    void lost(const QString &output, const QString &why);
    void probed(bool found);

private:
    void post(bool on);

    SoundWorker *m_worker = nullptr;
    QTimer *m_unheardAfter = nullptr;   // tells a start that nothing answers
    QTimer *m_heldUpForGood = nullptr;  // tells an open on the back end's own connection that never returns
    bool m_audible = false;             // the sound has samples to play
    bool m_on = false;
    QString m_outputName;
    quint64 m_serial = 0;       // of the last start or stop posted
};
