#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;
class UnstoredWrites;
class c_rest;

// One operator's sign-in: from the moment the service takes the login the
// sign-in dialog sent until the sign-in ends (MainWindow::endSignIn),
// which deletes it first of all. Whatever acts for the operator after the
// call that started it has returned (after a modal run, in a posted call,
// from a timer) goes through here, so that nothing of an ended sign-in
// acts in the next one:
// - a posted call, a timer or a connection has the sign-in as its context
//   object: Qt drops it with the sign-in;
// - a modal run is run by run(), or checks a Hold taken before it, and its
//   caller acts no more when the sign-in has ended meanwhile (the end
//   closes the operator's runs, but a run returns only when the event
//   loop unwinds to it, perhaps in the next operator's sign-in);
// - what the operator was still to be told or offered goes back to their
//   untold list (c_rest::unstored()): told at their next sign-in, dropped
//   when another operator signs in first.
class SignIn : public QObject
{
    Q_OBJECT
public:
    // The sign-in that holds now; null while nobody is signed in.
    static SignIn *current();

    // Taken before whatever returns later: tells then whether the sign-in
    // that held has ended meanwhile, and keeps for its operator what was
    // left to tell them.
    class Hold
    {
    public:
        // The sign-in that held when the hold was taken has ended since.
        bool ended() const { return m_taken && !m_signIn; }
        // The untold list of that sign-in's operator; null when another
        // operator has signed in since (what was left is dropped then),
        // or when no sign-in held.
        UnstoredWrites *untold() const;
        // Something was put back in untold(): it is told at once when the
        // same operator is signed in again with their tree, else after
        // their next tree load.
        void kept() const;
        // A box of the operator's that the end of their sign-in closed
        // before they answered it: told again at their next sign-in, as
        // information when it told them that their change was done.
        void keepTold(const QString &text, bool done = false) const;

    private:
        friend class SignIn;
        QPointer<SignIn> m_signIn;
        QPointer<c_rest> m_rest;
        QString m_operator;
        bool m_taken = false;
    };
    static Hold hold();

    // Runs the dialog modally for the sign-in that holds now. False when
    // that sign-in has ended by the time the run returns: the caller then
    // acts no more.
    static bool run(QDialog *dialog);
    // Tells the operator `text` in an error box, over `parent` when given.
    // A box that the end of their sign-in closes before they answered it
    // is told again at their next sign-in. False when the sign-in has
    // ended by the time the box returns.
    static bool tell(const QString &text, QWidget *parent = nullptr);
    // A box that tells the operator the outcome of their own change
    // (stored, not stored, not known, changed), shown as showPlainTextBox()
    // shows it. When the end of their sign-in closes it before they
    // answered it, `again` (which names what it is about; the text itself
    // when empty) is told at their next sign-in, to them only: as
    // information when `icon` is, else among the errors. Returns the
    // button pressed, NoButton when the box was closed otherwise.
    static QMessageBox::StandardButton tellOutcome(QMessageBox::Icon icon, const QString &title,
                                                   const QString &text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QWidget *parent = nullptr, const QString &again = QString());
    // The same, once the caller has returned (a page or window that is
    // being taken down tells what it leaves undone). When no sign-in
    // holds (during its end), or it ends before the box opens, the text
    // is kept for the operator's next sign-in.
    static void tellLater(c_rest &rest, const QString &text);

private:
    friend class c_rest;
    SignIn(c_rest &rest, const QString &operatorKey);
    // The end (c_rest::endSignIn): what waits to be told is kept.
    void end();

    c_rest &m_rest;
    QString m_operator;
    QStringList m_toTell;   // posted by tellLater(), not open yet
};
