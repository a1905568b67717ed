#pragma once

#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

// Answers the program's modal boxes and dialogs from a script, so that a
// test never hangs in a nested event loop. While an instance lives every
// DialogRunner::exec() takes the next scripted answer; a dialog for which
// no answer was scripted is rejected and counted in unexpected. Scripts
// nest: the previous one is back when an inner one ends.
class DialogScript
{
public:
    using Answer = std::function<int(QDialog *)>;

    struct Seen {
        QString className;
        QString title;
        QString text;           // QMessageBox text, empty for other dialogs
        int icon = 0;           // QMessageBox::Icon, 0 for other dialogs
    };

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript &) = delete;
    DialogScript &operator=(const DialogScript &) = delete;

    void push(Answer answer);
    int pendingAnswers() const { return m_answers.size(); }
    // Forgets the answers not taken: a test that ended early leaves none
    // behind that still refer to its locals.
    void dropAnswers() { m_answers.clear(); }

    // Clicks the standard button of a QMessageBox, as the operator would.
    static Answer button(QMessageBox::StandardButton which);
    static Answer accept();
    static Answer reject();
    // Runs extra work (for example, waiting for replies) while the dialog
    // is "open", then gives the next answer. When the program closes the
    // dialog meanwhile (QDialog::done()), the run returns what the program
    // gave it, as a real exec() does, and `then` is not asked.
    static Answer during(std::function<void(QDialog *)> work, Answer then);

    // The operator's runs (DialogRunner::Owner::Operator) that have begun
    // and not returned, and that nothing has closed (QDialog::done()) by
    // now, as "<class> <title>: <text>". A scripted run is never shown: its
    // dialog is open until its answer, or the program, closes it.
    QStringList openOperatorRuns() const;

    QList<Seen> seen;
    int unexpected = 0;

private:
    QList<Answer> m_answers;
    QList<QPointer<QDialog>> m_closed;      // closed since their run began
    QList<QMetaObject::Connection> m_watches;
    std::function<int(QDialog *)> m_previous;
};
