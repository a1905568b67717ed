/*
 * Tests the password change from typed texts to the final message box. Some tests drive
 * ChangePasswd alone: they set its three line edits, then check the hint label, the OK button and
 * the signal that carries the texts. One runs the whole path through the main window, where a
 * scripted dialog is confirmed and a fake server receives the PUT and answers it. The reply tests
 * hand bodies straight to putRESTPasswd, without a server. Scripted dialog answers have to be
 * pushed before the call that makes the dialog or box appear.
 */
#include "changepasswd.h"
#include "constants.h"
#include "dialogscript.h"
#include "fakerestserver.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "passwduser.h"
#include "waitlimits.h"

#include <QDialogButtonBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

// One step of typing: field 0 old, 1 new, 2 retyped; or a fresh show ("show").
struct Step {
    // Index into the array in apply(), so at most 2. A negative value asks for a fresh show, and
    // text is then unused.
    int field;
    QString text;
};
// QList<Step> passes through addColumn and QFETCH as a QVariant, which needs the element type to
// be declared.
Q_DECLARE_METATYPE(Step)

class TestUsersPasswd : public QObject
{
    Q_OBJECT
private slots:
    void formAsBuilt();
    void checksWhileTyping_data();
    void checksWhileTyping();
    void okHandsTheThreeTextsOver();
    void typedTextsStayOutOfTheLog();
    void sendsPutOnTheOwnAccount();
    void replyBoxes_data();
    void replyBoxes();
};

namespace {
// The log checks search for the tail "secret", so an added "1" or "2" does not hide a logged
// password.
const QString Secret = QStringLiteral("Zq9-secret");

void apply(ChangePasswd &d, const Step &s)
{
    QLineEdit *fields[] = {d.oldPasswdEdit(), d.newPasswdEdit(), d.retPasswdEdit()};
    if (s.field < 0) {
        // A visible widget gets no new show event, so it has to be hidden first.
        d.hide();
        d.show();
        return;
    }
    // setText emits textChanged once with the whole text, so one step means one change of one
    // field.
    fields[s.field]->setText(s.text);
}
} // namespace

void TestUsersPasswd::formAsBuilt()
{
    ChangePasswd d;
    QCOMPARE(d.windowTitle(), QStringLiteral("Change Password"));
    QCOMPARE(d.size(), QSize(333, 174));
    for (QLineEdit *e : {d.oldPasswdEdit(), d.newPasswdEdit(), d.retPasswdEdit()}) {
        QCOMPARE(e->echoMode(), QLineEdit::Password);
        QCOMPARE(e->minimumWidth(), 140);
    }
    QVERIFY(d.hintLabel()->font().bold());
    // First show: all empty, no check runs, the label stays empty.
    d.show();
    QVERIFY(!d.okButton()->isEnabled());
    QVERIFY(d.hintLabel()->text().isEmpty());
    QCOMPARE(d.hintLabel()->styleSheet(), QStringLiteral("QLabel { color:red; }"));
}

void TestUsersPasswd::checksWhileTyping_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("label");
    QTest::addColumn<bool>("ok");
    const int Old = 0, New = 1, Ret = 2, Show = -1;
    // Four characters are long enough, so only the equality hint remains. The next row, with
    // three, lies on the other side of that limit.
    QTest::newRow("all equal") << QList<Step>{{Old, "abcd"}, {New, "abcd"}, {Ret, "abcd"}} << " [Old=New]" << false;
    QTest::newRow("three characters")
        << QList<Step>{{Old, "other"}, {New, "abc"}, {Ret, "abc"}} << " [Weak]" << false;
    // The last text typed is "xyz" with three characters, so the weak hint appears although the
    // new password has five.
    QTest::newRow("retyped short and different")
        << QList<Step>{{Old, "x"}, {New, "abcde"}, {Ret, "xyz"}} << " [New!=Ret] [Weak]" << false;
    // Same fields, but the last change is "abcdef" with six characters: the weak hint goes, the
    // mismatch stays.
    QTest::newRow("length follows the field typed last")
        << QList<Step>{{Old, "x"}, {New, "abcde"}, {Ret, "xyz"}, {New, "abcdef"}} << " [New!=Ret]" << false;
    QTest::newRow("good") << QList<Step>{{Old, "a"}, {New, "abcd"}, {Ret, "abcd"}} << "" << true;
    QTest::newRow("case counts") << QList<Step>{{Old, "ABCD"}, {New, "abcd"}, {Ret, "abcd"}} << "" << true;
    // This row and the next end with the same visible texts, "x" as old and two empty fields, yet
    // expect different labels: what was typed before the show counts too.
    QTest::newRow("empty fields shown, old typed")
        << QList<Step>{{Show, ""}, {Old, "x"}} << " [New!=Ret] [Weak]" << false;
    QTest::newRow("filled fields shown, old typed")
        << QList<Step>{{Old, "a"}, {New, "abcd"}, {Ret, "abcd"}, {Show, ""}, {Old, "x"}} << " [Weak]" << false;
    // Hints are expected here although nothing is typed after the show; a first show, with nothing
    // to clear, leaves the label empty.
    QTest::newRow("shown again after all held text")
        << QList<Step>{{Old, "a"}, {New, "abcd"}, {Ret, "abcd"}, {Show, ""}} << " [Old=New] [Weak]" << false;
}

void TestUsersPasswd::checksWhileTyping()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QString, label);
    QFETCH(bool, ok);
    ChangePasswd d;
    d.show();
    for (const Step &s : steps)
        apply(d, s);
    QCOMPARE(d.hintLabel()->text(), label);
    QCOMPARE(d.okButton()->isEnabled(), ok);
    // Only a closing show step leaves all three fields empty; a step typed after it would fill one
    // again. The list must not be empty, as last() needs an element.
    if (steps.last().field < 0) {
        QVERIFY(d.oldPasswdEdit()->text().isEmpty());
        QVERIFY(d.newPasswdEdit()->text().isEmpty());
        QVERIFY(d.retPasswdEdit()->text().isEmpty());
    }
}

void TestUsersPasswd::okHandsTheThreeTextsOver()
{
    ChangePasswd d;
    QList<passwdUser> got;
    connect(&d, &ChangePasswd::sgnChangePasswd, &d, [&](passwdUser *p) {
        // The dialog is already closed as accepted.
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The signal delivers a heap object that this receiver deletes, so the texts are copied
        // out for the checks after the click.
        got.append(*p);
        delete p;
    });
    d.show();
    d.oldPasswdEdit()->setText("a");
    d.newPasswdEdit()->setText("abcd");
    d.retPasswdEdit()->setText("abcd");
    // click() does nothing on a disabled button, so the texts above have to pass the checks, like
    // the "good" row.
    d.okButton()->click();
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].oldPasswd, QStringLiteral("a"));
    QCOMPARE(got[0].newPasswd, QStringLiteral("abcd"));
    QCOMPARE(got[0].retPasswd, QStringLiteral("abcd"));
    QVERIFY(!d.isVisible());

    // Cancel sends nothing.
    d.show();
    d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(got.size(), 1);
}

void TestUsersPasswd::typedTextsStayOutOfTheLog()
{
    LogCapture log;
    ChangePasswd d;
    d.show();
    // keyClicks sends one key at a time, so the change handlers run for each partial text as well
    // as the full one.
    QTest::keyClicks(d.oldPasswdEdit(), Secret);
    QTest::keyClicks(d.newPasswdEdit(), Secret + "1");
    QTest::keyClicks(d.retPasswdEdit(), Secret + "1");
    // Shows that the handler does log and the capture works; without it the next check would also
    // pass on an empty log.
    QVERIFY(log.contains(QStringLiteral("on_lineEdit_RetPasswd_textChanged")));
    QVERIFY(!log.all().contains(QStringLiteral("secret")));
}

void TestUsersPasswd::sendsPutOnTheOwnAccount()
{
    MainWindowFixture fx;
    FakeRestServer &server = fx.useFakeServer();
    MainWindow &w = fx.create();
    // The first number is the user id and comes back as the "/12" at the end of the PUT path.
    w.setUserAndRole(12, 3);
    LogCapture log;
    DialogScript script;
    // The Users action of a user without the configuration right opens the
    // password dialog; it is confirmed while "open".
    script.push(DialogScript::during(
        [](QDialog *dialog) {
            auto *d = qobject_cast<ChangePasswd *>(dialog);
            // A failing QVERIFY returns from this lambda only; the test function itself goes on.
            QVERIFY(d);
            d->show();
            d->oldPasswdEdit()->setText(Secret);
            d->newPasswdEdit()->setText(Secret + "2");
            d->retPasswdEdit()->setText(Secret + "2");
            // This click sends the request. The scripted rejection that follows does not take it
            // back.
            d->okButton()->click();
        },
        DialogScript::reject()));
    // Answers the box that reports the reply, which appears later, while the test waits for the
    // second entry in seen.
    script.push(DialogScript::button(QMessageBox::Ok));
    w.sltTableUsers();
    QCOMPARE(script.seen.value(0).className, QStringLiteral("ChangePasswd"));
    QVERIFY(server.waitForRequests(1));
    QTRY_COMPARE_WITH_TIMEOUT(server.count("PUT", Rest::PathUsers + "/12"), 1, TransferWaitMs);
    const QJsonObject body = QJsonDocument::fromJson(server.requests("PUT", Rest::PathUsers + "/12")[0].body).object();
    QCOMPARE(body.value("oldpasswd").toString(), Secret);
    QCOMPARE(body.value("newpasswd").toString(), Secret + "2");
    QCOMPARE(body.value("retpasswd").toString(), Secret + "2");
    // Exactly the three texts are sent, with no further member such as the user id.
    QCOMPARE(body.size(), 3);
    // The fake answers {"status":"ok"}.
    QTRY_COMPARE_WITH_TIMEOUT(script.seen.size(), 2, TransferWaitMs);
    QCOMPARE(script.seen[1].text, QStringLiteral("Password change successfully!"));
    QCOMPARE(script.seen[1].icon, int(QMessageBox::Information));
    QVERIFY(log.contains(QStringLiteral("sltChangePasswd")));
    QVERIFY(!log.all().contains(QStringLiteral("secret")));

    // The dialog is kept: the next pick runs the same object.
    ChangePasswd *first = w.passwdDialog();
    script.push(DialogScript::reject());
    w.sltTableUsers();
    QCOMPARE(w.passwdDialog(), first);
    QVERIFY(!(first->windowFlags() & Qt::WindowContextHelpButtonHint));
}

void TestUsersPasswd::replyBoxes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    // Empty when no warning is looked for, otherwise a text that some warning in the log must
    // contain.
    QTest::addColumn<QString>("warning");
    QTest::newRow("ok") << QByteArray(R"({"status":"ok"})") << "Password change successfully!"
                        << int(QMessageBox::Information) << "";
    QTest::newRow("old password") << QByteArray(R"({"status":"oldpasswd"})") << "Old Password not match!"
                                  << int(QMessageBox::Critical) << "Old Password not match!";
    QTest::newRow("error") << QByteArray(R"({"status":"error"})") << "Password not changed!"
                           << int(QMessageBox::Critical) << "ERROR";
    // The status word is compared with case, so "OK" is a failure.
    QTest::newRow("other word") << QByteArray(R"({"status":"OK"})") << "Password not changed!"
                                << int(QMessageBox::Critical) << "ERROR";
    QTest::newRow("empty body") << QByteArray() << "Password not changed!" << int(QMessageBox::Critical) << "ERROR";
    QTest::newRow("not an object") << QByteArray("[1]") << "Password not changed!" << int(QMessageBox::Critical)
                                   << "ERROR";
}

void TestUsersPasswd::replyBoxes()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QString, warning);
    MainWindowFixture fx;
    MainWindow &w = fx.create();
    LogCapture log;
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Ok));
    // Lives on the stack, so putRESTPasswd must not delete it.
    ObjREST req;
    req.body = body;
    w.putRESTPasswd(&req);
    // The box is answered inside the call, so no waiting is needed.
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen[0].text, text);
    QCOMPARE(script.seen[0].icon, icon);
    if (icon == QMessageBox::Critical)
        QCOMPARE(script.seen[0].title, QStringLiteral("Error"));
    // Starts as true when no warning is expected; otherwise one matching entry of type
    // QtWarningMsg is enough.
    bool warned = warning.isEmpty();
    for (const LogCapture::Entry &e : log.entries())
        warned = warned || (e.type == QtWarningMsg && e.text.contains(warning));
    QVERIFY(warned);
}

QTEST_MAIN(TestUsersPasswd)
#include "tst_userspasswd.moc"
