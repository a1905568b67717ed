/*
 * Ties what is shown to an operator to the sign-in it was shown in. A Hold is taken before a modal
 * run and asked afterwards, because the SignIn may be deleted while the run's event loop spins.
 * Texts that the end cut short go to the untold list in c_rest, either through the Hold for a box
 * already open or through end() for one still queued.
 */
#include "signin.h"

#include "c_rest.h"
#include "dialogrunner.h"
#include "messageboxes.h"
#include "unstoredwrites.h"

#include <QDebug>
#include <QDialog>
#include <QTimer>

namespace {
// The QPointer turns null by itself when the SignIn is deleted, so nothing has to reset it.
QPointer<SignIn> &currentSignIn()
{
    static QPointer<SignIn> signIn;
    return signIn;
}
} // namespace

SignIn::SignIn(c_rest &rest, const QString &operatorKey)
    : QObject(&rest), m_rest(rest), m_operator(operatorKey)
{
    currentSignIn() = this;
}

SignIn *SignIn::current()
{
    return currentSignIn();
}

void SignIn::end()
{
    if (m_toTell.isEmpty())
        return;
    qWarning() << "SignIn" << m_toTell.size() << "box(es) not shown before the end; kept for the same operator";
    for (const QString &text : qAsConst(m_toTell))
        m_rest.unstored().noteUnshown(text);
    m_toTell.clear();
}

SignIn::Hold SignIn::hold()
{
    // With nobody signed in, m_taken stays false, so ended() does not mistake "none held" for "has
    // ended".
    Hold hold;
    if (SignIn *signIn = current()) {
        hold.m_taken = true;
        hold.m_signIn = signIn;
        hold.m_rest = &signIn->m_rest;
        hold.m_operator = signIn->m_operator;
    }
    return hold;
}

UnstoredWrites *SignIn::Hold::untold() const
{
    // Compares the copied key, which outlives the deleted SignIn.
    if (!m_taken || !m_rest || m_rest->lastOperator() != m_operator)
        return nullptr;
    return &m_rest->unstored();
}

void SignIn::Hold::kept() const
{
    if (untold())
        m_rest->untoldKept();
}

void SignIn::Hold::keepTold(const QString &text, bool done) const
{
    UnstoredWrites *list = untold();
    if (!list) {
        qWarning() << "SignIn" << "a box closed by the end of a sign-in; another operator has signed in since: dropped";
        return;
    }
    if (done)
        list->noteDone(text);
    else
        list->noteTold(text);
    kept();
}

bool SignIn::run(QDialog *dialog)
{
    const Hold signIn = hold();
    DialogRunner::exec(dialog);
    return !signIn.ended();
}

bool SignIn::tell(const QString &text, QWidget *parent)
{
    const Hold signIn = hold();
    tellOutcome(QMessageBox::Critical, QObject::tr("Error"), text, QMessageBox::Ok, parent);
    return !signIn.ended();
}

QMessageBox::StandardButton SignIn::tellOutcome(QMessageBox::Icon icon, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons, QWidget *parent,
                                                const QString &again)
{
    const Hold signIn = hold();
    const QMessageBox::StandardButton answer = showPlainTextBox(icon, title, text, buttons, parent);
    // Not answered: the end closed it.
    if (signIn.ended() && answer == QMessageBox::NoButton)
        signIn.keepTold(again.isEmpty() ? text : again, icon == QMessageBox::Information);
    return answer;
}

void SignIn::tellLater(c_rest &rest, const QString &text)
{
    SignIn *signIn = rest.signIn();
    if (!signIn) {
        // Its sign-in is ending: the operator learns it at their next one.
        rest.unstored().noteUnshown(text);
        return;
    }
    signIn->m_toTell.append(text);
    QTimer::singleShot(0, signIn, [signIn, text] {
        // Leaves the queue before the box opens: from here tellOutcome() keeps the text, and end()
        // would otherwise keep it a second time.
        signIn->m_toTell.removeOne(text);
        tell(text);
    });
}
