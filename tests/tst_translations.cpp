// The Ukrainian catalogue covers every translatable text of the program:
// lupdate is run over the sources and forms into a scratch catalogue, and
// each text it finds must be in the committed resources/vnoTrellisview_uk.ts,
// translated (not left in English), with the same placeholders; the
// catalogue holds nothing else; and the catalogue embedded in the program is
// the one built from it.

#include <QtTest>

#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The directories whose sources and forms hold the program's texts.
const char *const SourceDirs[] = {"app", "rest", "mainwindow", "widgets", "devices", "xol",
                                  "alarms", "subscribers", "users", "forms"};

const char *const CommittedCatalog = "resources/vnoTrellisview_uk.ts";
const char *const EmbeddedCatalog = "://resource/vnoTrellisview_uk.qm";
const int UkrainianPluralForms = 3;

struct Message
{
    QString context;
    QString source;
    QString comment;
    bool numerus = false;
    QString type;               // "unfinished", "obsolete", "vanished" or empty
    QStringList translations;   // one, or one a plural form
};

using Catalog = QMap<QString, Message>;

QString keyOf(const Message &m)
{
    return m.context + QLatin1Char('|') + m.source + QLatin1Char('|') + m.comment;
}

QString describe(const Message &m)
{
    return QStringLiteral("[%1] \"%2\"").arg(m.context, m.source);
}

// The text of the current element; lupdate writes a control character as
// <byte value="xd"/> inside it.
QString readText(QXmlStreamReader &xml)
{
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("byte")) {
            const QString value = xml.attributes().value(QLatin1String("value")).toString();
            bool ok = false;
            const uint code = value.startsWith(QLatin1Char('x')) ? value.midRef(1).toUInt(&ok, 16) : value.toUInt(&ok);
            if (ok)
                text += QChar(code);
        } else if (xml.isStartElement()) {
            xml.raiseError(QStringLiteral("unexpected <%1>").arg(xml.name()));
        } else if (xml.isEndElement() && xml.name() != QLatin1String("byte")) {
            break;
        }
    }
    return text;
}

bool readCatalog(const QString &path, Catalog *catalog, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message();
            message.context = context;
            message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = readText(xml);
        } else if (name == QLatin1String("comment")) {
            message.comment = readText(xml);
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            if (message.numerus) {
                while (xml.readNextStartElement())
                    message.translations << readText(xml);
            } else {
                message.translations << readText(xml);
            }
            catalog->insert(keyOf(message), message);
        }
    }
    if (xml.hasError()) {
        *error = path + QStringLiteral(": ") + xml.errorString();
        return false;
    }
    return true;
}

QString lupdatePath()
{
    const QString beside = QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/lupdate");
    if (QFile::exists(beside))
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("lupdate"));
}

// The %1..%99 placeholders of a text, sorted, each once.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("%L?(\\d{1,2}|n)"));
    QStringList found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1);
    found.removeDuplicates();
    found.sort();
    return found;
}

// How many mnemonic markers a text holds ("&&" is a literal ampersand).
int accelerators(QString text)
{
    text.remove(QStringLiteral("&&"));
    static const QRegularExpression marker(QStringLiteral("&[^\\s&;]"));
    static const QRegularExpression entity(QStringLiteral("&[a-z]+;"));
    text.remove(entity);
    return int(text.count(marker));
}

// Texts that read the same in every language: product and company names,
// protocol, standard and part names, date-format letters, and the
// multiplication sign of sizes; and key combinations.
const char *const KeptWords[] = {"XOL", "Zevaved", "Kestrune", "PING", "Rev", "Ethernet", "LAN", "DHCP",
                                 "Telnet", "SNTP", "SNMP", "MD5", "SHA", "DES", "AES", "CAN", "ID", "SIP",
                                 "CID", "V5", "PDF", "pdf", "DI", "DO", "Wire", "DS18B20", "AM2301", "DHT22",
                                 "S/N", "dd", "MM", "yyyy", "x"};
const char *const KeyCombination = "(?<![A-Za-z0-9])(?:(?:Ctrl|Shift|Alt)\\+)+[A-Z0-9]\\b";
// Whole texts of fields that the program fills before they are seen.
const char *const Placeholders[] = {"XX:XX:XX:XX:XX:XX", "X.X", "00:NO:__:IN:FO:00", "TextLabel", "TabWidget",
                                    "ph_id"};

// Whether a text may stand untranslated: it holds no letters but those of
// the kept words, or it is a placeholder.
bool keptAsIs(const QString &text)
{
    for (const char *placeholder : Placeholders)
        if (text == QLatin1String(placeholder))
            return true;
    QString rest = text;
    rest.remove(QRegularExpression(QLatin1String(KeyCombination)));
    for (const char *word : KeptWords)
        rest.remove(QRegularExpression(QStringLiteral("(?<![A-Za-z0-9])%1(?![A-Za-z0-9])")
                                           .arg(QRegularExpression::escape(QLatin1String(word)))));
    return std::none_of(rest.cbegin(), rest.cend(), [](QChar c) { return c.isLetter(); });
}

QString sourceDir()
{
    return QString::fromLocal8Bit(qgetenv("XOL_SOURCE_DIR"));
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!sourceDir().isEmpty(), "XOL_SOURCE_DIR is not set");
        QString error;
        QVERIFY2(readCatalog(sourceDir() + QLatin1Char('/') + QLatin1String(CommittedCatalog), &committed, &error),
                 qPrintable(error));
        QVERIFY(!committed.isEmpty());

        const QString lupdate = lupdatePath();
        QVERIFY2(!lupdate.isEmpty(), "lupdate not found (Debian package qttools5-dev-tools)");
        QVERIFY(scratch.isValid());
        const QString fresh = scratch.filePath(QStringLiteral("fresh_uk.ts"));
        QStringList arguments{QStringLiteral("-no-obsolete"), QStringLiteral("-locations"), QStringLiteral("none"),
                              QStringLiteral("-target-language"), QStringLiteral("uk_UA")};
        for (const char *dir : SourceDirs)
            arguments << QString::fromLatin1(dir);
        arguments << QStringLiteral("-ts") << fresh;
        QProcess process;
        process.setWorkingDirectory(sourceDir());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(lupdate, arguments);
        QVERIFY2(process.waitForFinished(120000), qPrintable(process.errorString()));
        QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
                 process.readAll().constData());
        QVERIFY2(readCatalog(fresh, &found, &error), qPrintable(error));
        // The scan must have reached the code and the forms.
        QVERIFY(found.size() > 500);
        QVERIFY(found.contains(QStringLiteral("MainWindow|Error create object!|")));
        QVERIFY(found.contains(QStringLiteral("XolForm|Monitoring|")));
    }

    // Every text the program passes to the translation is in the catalogue.
    void everyTextIsInTheCatalog()
    {
        QStringList missing;
        for (const Message &m : qAsConst(found))
            if (!committed.contains(keyOf(m)))
                missing << describe(m);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 text(s) missing from %2 (run lupdate as resources/README.md shows):\n")
                                .arg(missing.size())
                                .arg(QLatin1String(CommittedCatalog))
                            + missing.join(QLatin1Char('\n'))));
    }

    // The catalogue holds no text the program no longer has.
    void noStaleEntries()
    {
        QStringList stale;
        for (const Message &m : qAsConst(committed))
            if (!found.contains(keyOf(m)))
                stale << describe(m);
        QVERIFY2(stale.isEmpty(), qPrintable(QStringLiteral("not in the program any more:\n")
                                             + stale.join(QLatin1Char('\n'))));
    }

    // Each entry is finished, translated (every plural form), and keeps the
    // placeholders and the mnemonic of its source.
    void everyEntryIsFinished()
    {
        QStringList faults;
        for (const Message &m : qAsConst(committed)) {
            if (!m.type.isEmpty()) {
                faults << describe(m) + QStringLiteral(": ") + m.type;
                continue;
            }
            if (m.numerus && m.translations.size() != UkrainianPluralForms) {
                faults << describe(m) + QStringLiteral(": %1 plural forms").arg(m.translations.size());
                continue;
            }
            for (const QString &t : m.translations) {
                if (t.trimmed().isEmpty() && !m.source.trimmed().isEmpty())
                    faults << describe(m) + QStringLiteral(": empty translation");
                else if (placeholders(t) != placeholders(m.source))
                    faults << describe(m) + QStringLiteral(": placeholders differ in \"%1\"").arg(t);
                else if (accelerators(t) != accelerators(m.source))
                    faults << describe(m) + QStringLiteral(": mnemonic differs in \"%1\"").arg(t);
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // No English is left standing as the translation: a translation equal
    // to its source holds nothing but numbers, signs and the kept words.
    void noEnglishLeftAsTranslation()
    {
        QStringList faults;
        for (const Message &m : qAsConst(committed))
            for (const QString &t : m.translations)
                if (t == m.source && !keptAsIs(t))
                    faults << describe(m);
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("%1 text(s) left in English:\n").arg(faults.size())
                                              + faults.join(QLatin1Char('\n'))));
    }

    // The program loads the catalogue the build made from the committed one.
    void embeddedCatalogIsBuiltFromTheSource()
    {
        QTranslator translator;
        QVERIFY(translator.load(QString::fromLatin1(EmbeddedCatalog)));
        QStringList differ;
        for (const Message &m : qAsConst(committed)) {
            const QByteArray context = m.context.toUtf8();
            const QByteArray source = m.source.toUtf8();
            const QByteArray comment = m.comment.toUtf8();
            const char *disambiguation = m.comment.isEmpty() ? nullptr : comment.constData();
            if (m.numerus) {
                // Ukrainian forms: one (1, 21), few (2..4), many (5..20, 0).
                const int counts[UkrainianPluralForms] = {21, 3, 11};
                for (int form = 0; form < UkrainianPluralForms; ++form) {
                    const QString shown = translator.translate(context, source, disambiguation, counts[form]);
                    if (shown != m.translations.value(form))
                        differ << describe(m) + QStringLiteral(" (%1): \"%2\"").arg(counts[form]).arg(shown);
                }
            } else if (translator.translate(context, source, disambiguation) != m.translations.value(0)) {
                differ << describe(m);
            }
        }
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("embedded catalogue is out of date:\n")
                                              + differ.join(QLatin1Char('\n'))));
    }

    // Wordings chosen with the operators, as the program shows them.
    void chosenWording_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("shown");
        QTest::newRow("device memory left") << QByteArray("gatewayForm") << QByteArray("Free Memory:")
                                            << QStringLiteral("Вільна пам'ять:");
        QTest::newRow("device memory in all") << QByteArray("gatewayForm") << QByteArray("Total Memory:")
                                              << QStringLiteral("Усього пам'яті:");
        QTest::newRow("auxiliary output's sound") << QByteArray("XolForm") << QByteArray("Sound alarm")
                                                  << QStringLiteral("Звук аварії");
    }

    void chosenWording()
    {
        QFETCH(QByteArray, context);
        QFETCH(QByteArray, source);
        QFETCH(QString, shown);
        QTranslator translator;
        QVERIFY(translator.load(QString::fromLatin1(EmbeddedCatalog)));
        QCOMPARE(translator.translate(context.constData(), source.constData()), shown);
    }

    // The checks themselves: placeholders and mnemonics are read as meant.
    void helpers()
    {
        QCOMPARE(placeholders(QStringLiteral("Free: %1  Busy: %2 %1")), (QStringList{"1", "2"}));
        QCOMPARE(placeholders(QStringLiteral("Humidity, %")), QStringList());
        QCOMPARE(placeholders(QStringLiteral("%n days")), QStringList{"n"});
        QCOMPARE(accelerators(QStringLiteral("&Exit")), 1);
        QCOMPARE(accelerators(QStringLiteral("Cancel && Close")), 0);
        QCOMPARE(accelerators(QStringLiteral("Date & time: ")), 0);
        QCOMPARE(accelerators(QStringLiteral("Delete this object&apos;s devices")), 0);
        QVERIFY(keptAsIs(QStringLiteral("XOL-08 Rev.2")));
        QVERIFY(keptAsIs(QStringLiteral("16 x 16")));
        QVERIFY(keptAsIs(QStringLiteral("Ctrl+M")));
        QVERIFY(keptAsIs(QStringLiteral("Ctrl+Shift+F")));
        QVERIFY(!keptAsIs(QStringLiteral("Ctrl+Mouse")));
        QVERIFY(keptAsIs(QStringLiteral("1000")));
        QVERIFY(keptAsIs(QStringLiteral("TextLabel")));
        QVERIFY(!keptAsIs(QStringLiteral("Monitoring")));
        QVERIFY(!keptAsIs(QStringLiteral("SNMP\ntrap")));
        QVERIFY(!keptAsIs(QStringLiteral("Texts")));
        QVERIFY(!keptAsIs(QStringLiteral("IDs")));
        QVERIFY(!keptAsIs(QStringLiteral("max")));
    }

private:
    QTemporaryDir scratch;
    Catalog committed;
    Catalog found;
};

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
