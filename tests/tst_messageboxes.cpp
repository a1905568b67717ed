/*
 * Tests askQuestion, showPlainTextBox and showInfoBox by operating the real QMessageBox while it
 * is open. A test pushes an answer function to a DialogScript and then calls the helper; the
 * function receives the open dialog, inspects or operates it and returns a result code. Afterwards
 * the test compares the helper's return value and the title, text and icon that the script
 * recorded. The shared flag questionBoxOpen is handed to askQuestion by address and must be true
 * only while a question is on screen.
 */
#include "dialogscript.h"
#include "logcapture.h"
#include "messageboxes.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

#include <climits>

namespace {

// What the operator does in an open box.
using Action = std::function<void(QMessageBox *)>;

// Turns an operator's action into a script answer. It notes questionBoxOpen before the action
// runs, because the action closes the box. The bool behind openWhileShown is written later, when
// the box opens, so it must outlive the helper's call.
DialogScript::Answer act(Action action, bool *openWhileShown)
{
    return [action, openWhileShown](QDialog *dialog) {
        *openWhileShown = questionBoxOpen;
        auto *box = qobject_cast<QMessageBox *>(dialog);
        // Makes the box visible first, so that key presses and close() act on a shown window as
        // they would for an operator.
        box->show();
        action(box);
        return box->result();
    };
}

} // namespace

// QTest::addColumn and QFETCH keep values in a QVariant, so these types must be known to the
// meta-type system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(QMessageBox::Icon)
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    // Five ways to leave the box. Return presses the default button, Ok; Esc and closing the
    // window both count as Cancel, so only a deliberate Ok gives true.
    void questionAnswers_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("answer");
        QTest::newRow("Ok button") << Action([](QMessageBox *b) { b->button(QMessageBox::Ok)->click(); }) << true;
        QTest::newRow("Return") << Action([](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Return); }) << true;
        QTest::newRow("Cancel button") << Action([](QMessageBox *b) { b->button(QMessageBox::Cancel)->click(); }) << false;
        QTest::newRow("Esc") << Action([](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); }) << false;
        QTest::newRow("close") << Action([](QMessageBox *b) { b->close(); }) << false;
    }
    void questionAnswers()
    {
        QFETCH(Action, action);
        QFETCH(bool, answer);
        DialogScript script;
        bool openWhileShown = false;
        script.push(act(action, &openWhileShown));
        // Starts from false, so a true value seen inside the box can only have been set during
        // askQuestion.
        questionBoxOpen = false;
        QCOMPARE(askQuestion(&questionBoxOpen, QuestionExit), answer);
        QVERIFY(openWhileShown);
        QVERIFY(!questionBoxOpen);
        QCOMPARE(script.seen.size(), 1);
    }

    // Ties each index to its text. Callers pick a question by number, so a reordered list would
    // show them the wrong question.
    void questionBoxLook_data()
    {
        QTest::addColumn<unsigned>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0u << "Delete this object and all associated devices?";
        QTest::newRow("1") << 1u << "Delete the device and all related data in the database?";
        QTest::newRow("2") << 2u << "Confirm all alarms?";
        QTest::newRow("3") << 3u << "A device with such an IP address already exists, continue?";
        QTest::newRow("4") << 4u << "Exit the application?";
        QTest::newRow("5") << 5u << "Reboot device?";
        QTest::newRow("6") << 6u << "The changes you made will be lost, continue?";
    }
    void questionBoxLook()
    {
        QFETCH(unsigned, index);
        QFETCH(QString, text);
        DialogScript script;
        bool checked = false;
        script.push([&checked](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            // The checks sit in a lambda of their own because a failing QVERIFY does a plain
            // return, which does not compile in a function that returns int. It also means that
            // the box is still closed below after a failure.
            [&] {
                QVERIFY(box);
                QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
                QVERIFY(!(box->windowFlags() & Qt::WindowContextHelpButtonHint));
                QCOMPARE(box->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);
                QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
                // Reached only if no check above failed; the outer test looks at this flag.
                checked = true;
            }();
            box->button(QMessageBox::Cancel)->click();
            return box->result();
        });
        QVERIFY(!askQuestion(&questionBoxOpen, index));
        QVERIFY(checked);
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen[0].title, QStringLiteral("XOL Zevaved"));
        QCOMPARE(script.seen[0].text, text);
        QCOMPARE(script.seen[0].icon, int(QMessageBox::Question));
    }

    // The valid indexes are 0 to 6, so 7 is the first one beyond them. UINT_MAX would become -1 in
    // a signed index and pass a check of the upper bound alone.
    void outOfRangeQuestionShowsNothing_data()
    {
        QTest::addColumn<unsigned>("index");
        QTest::newRow("7") << 7u;
        QTest::newRow("max") << unsigned(UINT_MAX);
    }
    void outOfRangeQuestionShowsNothing()
    {
        QFETCH(unsigned, index);
        DialogScript script;
        // Ok is loaded on purpose: if a box did open, askQuestion would return true and the test
        // would fail.
        script.push(DialogScript::button(QMessageBox::Ok));
        LogCapture log;
        questionBoxOpen = false;
        QVERIFY(!askQuestion(&questionBoxOpen, index));
        QVERIFY(script.seen.isEmpty());
        QVERIFY(!questionBoxOpen);
        QVERIFY(log.contains(QStringLiteral("askQuestion")));
    }

    // One box serves every error and notice whose text may carry what the
    // service or the system said: the text is never read as markup, and
    // the caller learns which button was pressed.
    void plainTextBox_data()
    {
        QTest::addColumn<QMessageBox::Icon>("icon");
        QTest::addColumn<QMessageBox::StandardButtons>("buttons");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        const auto click = [](QMessageBox::StandardButton which) {
            return Action([which](QMessageBox *b) { b->button(which)->click(); });
        };
        QTest::newRow("error, Ok") << QMessageBox::Critical << QMessageBox::StandardButtons(QMessageBox::Ok)
                                   << click(QMessageBox::Ok) << QMessageBox::Ok;
        // With Ok as the single button, Esc counts as Ok, so the caller gets the same answer
        // either way.
        QTest::newRow("error, Esc") << QMessageBox::Critical << QMessageBox::StandardButtons(QMessageBox::Ok)
                                    << Action([](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); })
                                    << QMessageBox::Ok;
        QTest::newRow("warning") << QMessageBox::Warning << QMessageBox::StandardButtons(QMessageBox::Ok)
                                 << click(QMessageBox::Ok) << QMessageBox::Ok;
        QTest::newRow("Retry") << QMessageBox::Critical << (QMessageBox::Retry | QMessageBox::Discard)
                               << click(QMessageBox::Retry) << QMessageBox::Retry;
        QTest::newRow("Discard") << QMessageBox::Critical << (QMessageBox::Retry | QMessageBox::Discard)
                                 << click(QMessageBox::Discard) << QMessageBox::Discard;
        // reject() ends the box without any button being pressed. A caller that offers Retry and
        // Discard therefore has NoButton as a third outcome to handle.
        QTest::newRow("closed without a button")
            << QMessageBox::Critical << (QMessageBox::Retry | QMessageBox::Discard)
            << Action([](QMessageBox *b) { b->reject(); }) << QMessageBox::NoButton;
    }
    void plainTextBox()
    {
        QFETCH(QMessageBox::Icon, icon);
        QFETCH(QMessageBox::StandardButtons, buttons);
        QFETCH(Action, action);
        QFETCH(QMessageBox::StandardButton, answer);
        // Holds a tag, an entity and a line break, which would look different if the text were
        // read as markup.
        const QString text = QStringLiteral("Not written: /tmp/<b>x</b>.pdf\n&amp; <img src=\"a.png\">");
        DialogScript script;
        // Starts as AutoText, so PlainText below can only have come from the box.
        Qt::TextFormat format = Qt::AutoText;
        QMessageBox::StandardButtons shown;
        bool questionOpen = false;
        // Reads the format and the buttons before running the row's action, since that action
        // closes the box.
        script.push(act(
            [&](QMessageBox *box) {
                format = box->textFormat();
                shown = box->standardButtons();
                action(box);
            },
            &questionOpen));
        QCOMPARE(showPlainTextBox(icon, QStringLiteral("Error"), text, buttons), answer);
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(shown, buttons);
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
        QCOMPARE(script.seen[0].text, text);
        QCOMPARE(script.seen[0].icon, int(icon));
    }

    // The window a box stands over may go while the box is open (a logout,
    // a tree reload): the box goes with it, and nothing is freed twice.
    void plainTextBoxOutlivedByItsParent()
    {
        // A raw pointer, because the parent is deleted inside the answer, while the box is still
        // open.
        auto *parent = new QWidget;
        QPointer<QMessageBox> seenBox;
        DialogScript script;
        script.push([&](QDialog *dialog) {
            seenBox = qobject_cast<QMessageBox *>(dialog);
            [&] { QCOMPARE(dialog->parentWidget(), parent); }();
            // Deletes the box too, as a child of this widget. The dialog must not be touched
            // afterwards, so the answer returns a constant and not the box's result().
            delete parent;
            return int(QDialog::Rejected);
        });
        QCOMPARE(showPlainTextBox(QMessageBox::Critical, QStringLiteral("Error"), QStringLiteral("gone"),
                                  QMessageBox::Ok, parent),
                 QMessageBox::NoButton);
        // Null shows that the box went with its parent; the NoButton above shows that the helper
        // returned normally and reported no choice.
        QVERIFY(seenBox.isNull());
        QCOMPARE(script.seen.size(), 1);
    }

    void infoBoxShowsTextVerbatim()
    {
        const QString text = QStringLiteral("First line\nSecond <b>line</b> & more");
        DialogScript script;
        bool checked = false;
        script.push([&](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            [&] {
                QVERIFY(box);
                QCOMPARE(box->text(), text);
                QCOMPARE(box->textFormat(), Qt::PlainText);
                QCOMPARE(box->buttons().size(), 1);
                QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
                QCOMPARE(box->defaultButton(), box->button(QMessageBox::Ok));
                QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
                checked = true;
            }();
            box->button(QMessageBox::Ok)->click();
            return box->result();
        });
        // An info box is not a question: the flag is cleared here and must still be false after
        // the box has closed.
        questionBoxOpen = false;
        showInfoBox(QStringLiteral("XOL Zevaved"), text);
        QVERIFY(checked);
        QVERIFY(!questionBoxOpen);
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen[0].title, QStringLiteral("XOL Zevaved"));
        QCOMPARE(script.seen[0].icon, int(QMessageBox::NoIcon));
    }
};

// Supplies main() with the QApplication that message boxes need.
QTEST_MAIN(TestMessageBoxes)
#include "tst_messageboxes.moc"
