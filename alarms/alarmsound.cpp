#include "alarmsound.h"
#include "clientlog.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QDebug>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {

// ALSA devices that stand for a sound server: each opening connects to the
// server anew, also to one that started after the client.
const char *const ServerDevices[] = {"pulse", "pipewire"};

// While it lives, the audio back end's complaints are dropped: without a
// sound server PulseAudio writes a line per attempt, and the answer tells
// all.
class QuietAudioBackEnd
{
public:
    QuietAudioBackEnd() { s_outer = qInstallMessageHandler(filter); }
    ~QuietAudioBackEnd() { qInstallMessageHandler(s_outer); }
    QuietAudioBackEnd(const QuietAudioBackEnd &) = delete;
    QuietAudioBackEnd &operator=(const QuietAudioBackEnd &) = delete;

private:
    static void filter(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (!text.startsWith(QLatin1String("PulseAudioService:")))
            s_outer(type, context, text);
    }
    static QtMessageHandler s_outer;
};

QtMessageHandler QuietAudioBackEnd::s_outer = nullptr;

// The back end's default output; null while it has none (its connection
// to a sound server, when it failed at the first attempt, stays failed).
QAudioDeviceInfo defaultOutput()
{
    const QuietAudioBackEnd quiet;
    return QAudioDeviceInfo::defaultOutputDevice();
}

// The ALSA devices of sound servers that the computer knows, in the order
// of ServerDevices.
QList<QAudioDeviceInfo> serverOutputs()
{
    const QuietAudioBackEnd quiet;
    const QList<QAudioDeviceInfo> all = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    QList<QAudioDeviceInfo> servers;
    for (const char *name : ServerDevices) {
        for (const QAudioDeviceInfo &device : all) {
            if (device.realm() == QLatin1String("alsa") && device.deviceName() == QLatin1String(name))
                servers.append(device);
        }
    }
    return servers;
}

QString nameOf(const QAudioDeviceInfo &device)
{
    return device.realm() + QLatin1Char('/') + device.deviceName();
}

bool opened(const QAudioOutput &output)
{
    return output.error() == QAudio::NoError && output.state() != QAudio::StoppedState;
}

// The back end's outputs run the event loop in their destructors: an
// output is stopped at once and destroyed later, from the event loop, never
// in the middle of what its caller is doing (a status reply handled there
// could turn the sound off again).
void discard(QAudioOutput *output)
{
    output->disconnect();
    output->stop();
    output->deleteLater();
}

} // namespace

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

AlarmSound::AlarmSound(const QString &file, QObject *parent)
    : QObject(parent)
{
    QFile wave(file);
    if (wave.open(QIODevice::ReadOnly))
        m_sound = readWave(wave.readAll());
    if (!m_sound.isValid())
        qWarning() << "AlarmSound" << "the alarm sound" << file << "is no PCM wave: alarms are silent";
}

AlarmSound::~AlarmSound()
{
    dropOutput();
}

bool AlarmSound::outputAvailable()
{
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
        auto *probe = new QAudioOutput(device, format);
        probe->start();
        const bool open = opened(*probe);
        discard(probe);
        if (open)
            return true;
    }
    return false;
}

bool AlarmSound::play()
{
    if (isPlaying())
        return true;
    if (!m_sound.isValid())
        return false;
    QList<QAudioDeviceInfo> outputs;
    const QAudioDeviceInfo standard = defaultOutput();
    if (!standard.isNull())
        outputs.append(standard);
    outputs += serverOutputs();
    for (const QAudioDeviceInfo &device : qAsConst(outputs)) {
        // Without a parent: destroying the sound does not destroy its
        // output on the spot (see discard).
        auto *output = new QAudioOutput(device, m_sound.format);
        // Each start plays the sound from its beginning.
        output->start(new LoopedSamples(m_sound.samples, output));
        if (!opened(*output)) {
            discard(output);
            continue;
        }
        m_output = output;
        m_outputName = nameOf(device);
        connect(output, &QAudioOutput::stateChanged, this, [this, output](QAudio::State state) {
            // A server that goes away takes the stream with it: the next
            // start opens an output again.
            if (state != QAudio::StoppedState || output->error() == QAudio::NoError || output != m_output)
                return;
            qWarning() << "AlarmSound" << "the output" << m_outputName << "failed:" << output->error();
            m_output = nullptr;
            m_outputName.clear();
            discard(output);
        });
        qCDebug(lcXolClient) << "AlarmSound" << "plays on" << m_outputName;
        return true;
    }
    return false;
}

void AlarmSound::stop()
{
    dropOutput();
}

void AlarmSound::dropOutput()
{
    if (!m_output)
        return;
    QAudioOutput *output = m_output;
    m_output = nullptr;
    m_outputName.clear();
    discard(output);
}
