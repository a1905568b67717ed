/*
 * Checks that the pictures, the alarm sound and the two translation catalogues can be found under
 * the resource paths the code uses, and that their contents are usable and not merely present. A
 * table feeds the picture paths one by one into a load test, while the other tests open fixed
 * paths themselves. The tests share nothing but constant path strings, so none depends on another
 * having run. Pixmaps and icons need a running GUI application, which QTEST_MAIN creates before
 * the first test.
 */
#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QSet>
#include <QTranslator>
#include <QtEndian>
#include <QtTest>

namespace {

// Every embedded picture the program loads, under the names its code uses.
const char *const Pictures[] = {
    ":/icons/resource/info_32_32.png",
    ":/resource/extinguisher16.png",
    ":/resource/flood16.png",
    ":/resource/ico-can.png",
    ":/resource/ico-kdt.png",
    ":/resource/ico-monitoring.png",
    ":/resource/ico-setup.png",
    ":/resource/ico-statistic.png",
    ":/resource/icons8-about-40.png",
    ":/resource/icons8-add-folder-40.png",
    ":/resource/icons8-alarm-off-40.png",
    ":/resource/icons8-alarm-on-40.png",
    ":/resource/icons8-auto-akum-16.png",
    ":/resource/icons8-circle-green-40.png",
    ":/resource/icons8-circle-grey-40.png",
    ":/resource/icons8-circle-red-40.png",
    ":/resource/icons8-confirm-40.png",
    ":/resource/icons8-deactiv-40.png",
    ":/resource/icons8-delete-property-40.png",
    ":/resource/icons8-edit-property-40.png",
    ":/resource/icons8-electricity-meter-40.png",
    ":/resource/icons8-electro-16.png",
    ":/resource/icons8-exit-40.png",
    ":/resource/icons8-folder-40.png",
    ":/resource/icons8-folder-add-40.png",
    ":/resource/icons8-history_1-40.png",
    ":/resource/icons8-humid-16.png",
    ":/resource/icons8-monitor_black-40.png",
    ":/resource/icons8-monitor_green-40.png",
    ":/resource/icons8-monitor_grey_badpass.png",
    ":/resource/icons8-monitor_plus-40.png",
    ":/resource/icons8-monitor_red-40.png",
    ":/resource/icons8-monitor_red-X.png",
    ":/resource/icons8-monitor_red_x-40.png",
    ":/resource/icons8-roles.png",
    ":/resource/icons8-rozetka_green.png",
    ":/resource/icons8-rozetka_red.png",
    ":/resource/icons8-settings-40.png",
    ":/resource/icons8-subscriber.png",
    ":/resource/icons8-subscribers.png",
    ":/resource/icons8-tel-blue-40.png",
    ":/resource/icons8-tel-green-40.png",
    ":/resource/icons8-temp-inside-16.png",
    ":/resource/icons8-tree-40.png",
    ":/resource/icons8-www-40.png",
    ":/resource/icons8-выход-40.png",
    ":/resource/icons8-подтвердить-40.png",
    ":/resource/icons8-удалить-свойство-40.png",
    ":/resource/info.ico",
    ":/resource/info.png",
    ":/resource/monitor-icon.png",
    ":/resource/noun-alert.png",
    ":/resource/noun-down-arrow.png",
    ":/resource/noun-up-arrow.png",
    ":/resource/refresh-icon.png",
    ":/resource/reload-subsrib.png",
    ":/resource/reporting.png",
    ":/resource/shield16.png",
    ":/resource/unknown.png",
    ":/resource/update.png",
    ":/resource/user.png",
    ":/resource/user16.png",
    // Written without the slash after the colon by the tree code.
    ":resource/icons8-folder-alarm-40.png",
    ":/resource/icons8-folder-alarm-40.png",
};

// These three paths are read with fromLatin1, so they must stay plain ASCII; the picture list is
// read as UTF-8 instead.
const char *const AlarmSound = ":/resource/alarm.wav";
const char *const ProgramCatalog = "://resource/vnoTrellisview_uk.qm";
const char *const ToolkitCatalog = "://resource/qt_uk.qm";

// Converts to one fixed format because QImage's comparison also looks at the format: the same
// drawing stored at two depths would otherwise count as different. A picture that fails to load
// gives a null image, and two null images compare equal.
QImage imageOf(const char *path)
{
    return QImage(QString::fromUtf8(path)).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void picturesLoad_data()
    {
        QTest::addColumn<QString>("path");
        // The path is the row name too, so a failure names its picture. fromUtf8 is needed because
        // three of the paths hold Cyrillic letters.
        for (const char *path : Pictures)
            QTest::newRow(path) << QString::fromUtf8(path);
    }

    void picturesLoad()
    {
        QFETCH(QString, path);
        // Checked before loading, so that a path missing from the resources is told apart from a
        // file that is there but cannot be decoded.
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QPixmap pixmap(path);
        QVERIFY2(!pixmap.isNull(), qPrintable(path));
        QVERIFY(pixmap.width() >= 16 && pixmap.height() >= 16);
        const QIcon icon(path);
        QVERIFY(!icon.isNull());
        // A non-null icon does not yet prove that it can draw, so a pixmap is actually requested
        // from it.
        QVERIFY(!icon.pixmap(16, 16).isNull());
        // Not an empty canvas: something is drawn.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // Each comparison yields 0 or 1, so the sum counts the pixels that are more than half
        // opaque.
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128;
        // For a 40 by 40 picture the limit is 1600 / 10 = 160: 161 such pixels pass, 160 fail.
        QVERIFY2(opaque > image.width() * image.height() / 10, qPrintable(path));
    }

    void icoHoldsSeveralSizes()
    {
        QImageReader reader(QStringLiteral(":/resource/info.ico"));
        QCOMPARE(reader.format(), QByteArray("ico"));
        QVERIFY(reader.imageCount() >= 2);
    }

    // The tree tells device states apart by these pictures alone.
    void stateIconsDiffer()
    {
        const char *const states[] = {
            ":/resource/icons8-monitor_green-40.png", ":/resource/icons8-monitor_red-40.png",
            ":/resource/icons8-monitor_red-X.png", ":/resource/icons8-monitor_black-40.png",
            ":/resource/icons8-monitor_grey_badpass.png", ":/resource/unknown.png",
            ":/resource/update.png", ":/resource/icons8-rozetka_green.png",
            ":/resource/icons8-rozetka_red.png", ":/resource/icons8-folder-40.png",
            ":/resource/icons8-folder-alarm-40.png",
        };
        // Compares 11 * 10 = 110 ordered pairs. The test a != b compares addresses, not text,
        // which is enough to skip an entry against itself.
        for (const char *a : states)
            for (const char *b : states)
                if (a != b)
                    QVERIFY2(imageOf(a) != imageOf(b), qPrintable(QStringLiteral("%1 = %2").arg(a, b)));
    }

    void alarmSoundIsPcmWave()
    {
        QFile file(QString::fromLatin1(AlarmSound));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        // The smallest PCM header takes 12 bytes for RIFF, 8 + 16 for the format chunk and 8 for
        // the data chunk header, 44 together; anything beyond leaves room for sound.
        QVERIFY(data.size() > 44);
        QCOMPARE(data.left(4), QByteArray("RIFF"));
        // The size field leaves out the id and itself, eight bytes: a file of 1044 bytes must say
        // 1036.
        QCOMPARE(qFromLittleEndian<quint32>(data.constData() + 4), quint32(data.size() - 8));
        QCOMPARE(data.mid(8, 4), QByteArray("WAVE"));

        // Walk the chunks: "fmt " must describe PCM, "data" must fit the file.
        int pos = 12;
        bool haveFormat = false;
        quint32 dataSize = 0;
        quint16 blockAlign = 0;
        while (pos + 8 <= data.size()) {
            const QByteArray id = data.mid(pos, 4);
            const quint32 size = qFromLittleEndian<quint32>(data.constData() + pos + 4);
            // Added in 64 bits, because a size near the 32-bit limit would wrap and pass. Once
            // this holds, size is no larger than the file and can be cast to int below.
            QVERIFY(pos + 8 + qint64(size) <= data.size());
            const char *body = data.constData() + pos + 8;
            if (id == "fmt ") {
                // The last field read below starts at offset 14 and takes two bytes, hence 16.
                QVERIFY(size >= 16);
                QCOMPARE(qFromLittleEndian<quint16>(body), quint16(1));   // PCM
                const quint16 channels = qFromLittleEndian<quint16>(body + 2);
                const quint32 rate = qFromLittleEndian<quint32>(body + 4);
                blockAlign = qFromLittleEndian<quint16>(body + 12);
                const quint16 bits = qFromLittleEndian<quint16>(body + 14);
                QVERIFY(channels == 1 || channels == 2);
                QVERIFY(rate >= 8000 && rate <= 48000);
                QVERIFY(bits == 8 || bits == 16);
                // One sample over all channels: stereo at 16 bits gives 2 * 16 / 8 = 4 bytes.
                QCOMPARE(blockAlign, quint16(channels * bits / 8));
                haveFormat = true;
            } else if (id == "data") {
                dataSize = size;
            }
            // Chunks are padded to an even length and size leaves the pad byte out: from pos 12 a
            // chunk of size 5 leads to 12 + 8 + 5 + 1 = 26.
            pos += 8 + int(size) + int(size & 1);
        }
        // Has to come before the division below: blockAlign stays 0 until a format chunk has been
        // read.
        QVERIFY(haveFormat);
        QVERIFY(dataSize > 0);
        QCOMPARE(dataSize % blockAlign, quint32(0));
    }

    void catalogues()
    {
        QTranslator program;
        QVERIFY(program.load(QString::fromLatin1(ProgramCatalog)));
        // translate() gives an empty string for a text it has no entry for, so the lookups need no
        // installed translator; the comparison with the source text rules out an entry left in
        // English.
        const QString systray = program.translate("QObject", "Systray");
        QVERIFY(!systray.isEmpty());
        QVERIFY(systray != QLatin1String("Systray"));
        QVERIFY(!program.translate("QObject", "I couldn't detect any system tray on this system.").isEmpty());
        QVERIFY(!program.translate("QObject", "Exit the application?").isEmpty());

        QTranslator toolkit;
        QVERIFY(toolkit.load(QString::fromLatin1(ToolkitCatalog)));
        QVERIFY(!toolkit.isEmpty());
        const QString cancel = toolkit.translate("QPlatformTheme", "Cancel");
        QVERIFY(!cancel.isEmpty());
        QVERIFY(cancel != QLatin1String("Cancel"));
    }
};

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
