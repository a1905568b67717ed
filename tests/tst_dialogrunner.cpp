/*
 * Runs a message box through DialogRunner while a DialogScript object is alive and checks the
 * answer given, the title and text recorded, and that the handler goes away with the script.
 */
#include "dialogrunner.h"
#include "dialogscript.h"

#include <QMessageBox>
#include <QtTest>

class TestDialogRunner : public QObject
{
    Q_OBJECT
private slots:
    void scriptedAnswersAreTakenInOrder()
    {
        DialogScript script;
        script.push(DialogScript::button(QMessageBox::Retry));
        QMessageBox box(QMessageBox::Critical, QStringLiteral("T"), QStringLiteral("text"),
                        QMessageBox::Retry | QMessageBox::Cancel);
        QCOMPARE(DialogRunner::exec(&box), int(QMessageBox::Retry));
        QCOMPARE(box.clickedButton(), box.button(QMessageBox::Retry));
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.first().title, QStringLiteral("T"));
        QCOMPARE(script.seen.first().text, QStringLiteral("text"));
        // Nothing scripted: the box is rejected and counted.
        QCOMPARE(DialogRunner::exec(&box), int(QDialog::Rejected));
        QCOMPARE(script.unexpected, 1);
    }
    void handlerIsRemovedWithTheScript()
    {
        {
            // The inner scope ends the script's life before the last check, so its destructor has
            // already run when hasHandler() is asked again.
            DialogScript script;
            QVERIFY(DialogRunner::hasHandler());
        }
        QVERIFY(!DialogRunner::hasHandler());
    }
};

QTEST_MAIN(TestDialogRunner)
#include "tst_dialogrunner.moc"
