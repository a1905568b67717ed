/*
 * Checks the About dialog as an operator meets it: its version text, its form and pictures, how it
 * closes, and what its two links open. Each test builds a dialog of its own and reaches the
 * widgets by object name, so renaming one in the form breaks the lookup here. For the links,
 * UrlCatcher is registered with QDesktopServices in place of the desktop's handler, a real mouse
 * click is sent to the label, and the URL that arrives is compared by its scheme.
 */
#include "about.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

// Stands in for the desktop's mail program and browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to stay a slot taking one QUrl: QDesktopServices calls it by the name "open" through the
    // meta-object system.
    void open(const QUrl &url) { opened << url; }
};

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void versionLabel()
    {
        About about;
        auto *label = about.findChild<QLabel *>(QStringLiteral("label_version"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("XOL Zevaved Client ver. 3.15.1:fd9f55efd77f"));
        QCOMPARE(About::versionText(), label->text());
    }

    void formAndIcons()
    {
        About about;
        QCOMPARE(about.objectName(), QStringLiteral("About"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About XOL Zevaved"));
        QCOMPARE(about.size(), QSize(384, 222));
        QCOMPARE(about.font().pointSize(), 10);
        // The constructor replaces the form's icon by the About picture.
        const QImage expected = QIcon(QStringLiteral(":/resource/icons8-about-40.png"))
                                    .pixmap(40, 40).toImage();
        // A missing resource would give a null image on both sides, and the comparison below would
        // then pass without showing anything.
        QVERIFY(!expected.isNull());
        QCOMPARE(about.windowIcon().pixmap(40, 40).toImage(), expected);

        auto *picture = about.findChild<QLabel *>(QStringLiteral("label_2"));
        QVERIFY(picture);
        QVERIFY(!picture->pixmap(Qt::ReturnByValue).isNull());

        auto *support = about.findChild<QLabel *>(QStringLiteral("label_4"));
        QVERIFY(support);
        QCOMPARE(support->text(), QStringLiteral("Support:"));
        QVERIFY(support->font().bold());

        auto *buttons = about.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(buttons);
        QCOMPARE(buttons->standardButtons(), QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));

        for (const char *name : {"label_email", "label_site"}) {
            auto *link = about.findChild<QLabel *>(QString::fromLatin1(name));
            QVERIFY(link);
            // With this property the label passes a clicked link to QDesktopServices itself, which
            // is what lets the link test catch it.
            QVERIFY(link->openExternalLinks());
            QCOMPARE(link->textFormat(), Qt::RichText);
        }
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("label_email"))->text().startsWith(QStringLiteral("E-mail: ")));
        QVERIFY(about.findChild<QLabel *>(QStringLiteral("label_site"))->text().startsWith(QStringLiteral("WEB: ")));
    }

    void okAcceptsAndEscRejects()
    {
        About about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto *buttons = about.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Accepted));

        // The result was just seen to be Accepted, so the Rejected expected below has to come from
        // the Escape key and is no leftover.
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QTest::keyClick(&about, Qt::Key_Escape);
        QVERIFY(!about.isVisible());
        QCOMPARE(about.result(), int(QDialog::Rejected));
    }

    void linksGoToTheDesktopHandler_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("e-mail") << QStringLiteral("label_email") << QStringLiteral("mailto");
        QTest::newRow("web site") << QStringLiteral("label_site") << QStringLiteral("https");
    }

    void linksGoToTheDesktopHandler()
    {
        QFETCH(QString, label);
        QFETCH(QString, scheme);

        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
        About about;
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        auto *link = about.findChild<QLabel *>(label);
        QVERIFY(link);

        // Click on the link text, which follows the prefix "E-mail: " or "WEB: ".
        const QString prefix = link->text().section(QLatin1Char('<'), 0, 0);
        const QFontMetrics metrics(link->font());
        // Two widths of an "x" past the prefix puts the click inside the first letters of the
        // link, not on its edge.
        const QPoint onLink(metrics.horizontalAdvance(prefix) + metrics.horizontalAdvance(QLatin1Char('x')) * 2,
                            link->height() / 2);
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, onLink);

        // Comes before the comparisons because a failing QCOMPARE returns from the function at
        // once and would skip it.
        QDesktopServices::unsetUrlHandler(scheme);
        // Exactly one URL: none would mean that the click missed the link or the label did not
        // open it.
        QCOMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first().scheme(), scheme);
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
