// The looping alarm sound: its samples, read from the WAVE resource, and
// the output that plays them, opened afresh each time the sound starts.

#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QString>

class QAudioOutput;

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

// The alarm sound, looping until stopped. Each start looks for an output:
// the audio back end's default device while it has one, else the ALSA
// device of a sound server ("pulse", "pipewire"), which connects to the
// server each time it is opened. The back end's own connection to a sound
// server is made once per process, so a server started after the client
// is reached only the second way. None of its calls runs the event loop:
// outputs, whose destructors would, are destroyed later from the loop.
class AlarmSound : public QObject
{
    Q_OBJECT
public:
    explicit AlarmSound(const QString &file = QStringLiteral(":/resource/alarm.wav"), QObject *parent = nullptr);
    ~AlarmSound() override;

    // Whether the computer has a sound output now: the back end's default
    // device, or a sound server that takes a stream (opened and closed
    // again at once).
    static bool outputAvailable();

    // Starts the sound on the first output that opens, unless it plays;
    // an output that has failed is given up first. True when it plays.
    bool play();
    void stop();
    // An output is open and plays the sound.
    bool isPlaying() const { return m_output != nullptr; }
    // "realm/device" of the output that plays, empty when none does.
    QString outputName() const { return m_outputName; }

private:
    void dropOutput();

    WaveSound m_sound;
    QAudioOutput *m_output = nullptr;
    QString m_outputName;
};
