/*
 * Replaces the DialogRunner handler so that each run is recorded in seen and then settled by the
 * next queued answer, without showing the dialog. Closings are noticed through QDialog::finished,
 * which lets openOperatorRuns() leave out runs that are already closed but have not returned.
 * Scripts must end in the reverse order of their creation, because each one puts back the handler
 * it found.
 */
#include "dialogscript.h"

#include "dialogrunner.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPointer>

DialogScript::DialogScript()
{
    m_previous = DialogRunner::handler();
    DialogRunner::setHandler([this](QDialog *dialog) {
        Seen s;
        s.className = QString::fromLatin1(dialog->metaObject()->className());
        s.title = dialog->windowTitle();
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            s.text = box->text();
            s.icon = box->icon();
        }
        seen.append(s);
        // A dialog run a second time counts as open again; null entries belong to dialogs
        // destroyed since.
        m_closed.removeAll(dialog);
        m_closed.removeAll(nullptr);
        const QPointer<QDialog> run(dialog);
        m_watches.append(QObject::connect(dialog, &QDialog::finished, dialog, [this, run] {
            if (!m_closed.contains(run))
                m_closed.append(run);
        }));
        if (m_answers.isEmpty()) {
            ++unexpected;
            dialog->reject();
            return int(QDialog::Rejected);
        }
        // Taken off the queue before it runs, so a dialog opened from inside this answer gets the
        // following one.
        Answer answer = m_answers.takeFirst();
        return answer(dialog);
    });
}

DialogScript::~DialogScript()
{
    // A dialog may outlive the script, and its watch would then write to m_closed of a destroyed
    // object.
    for (const QMetaObject::Connection &watch : qAsConst(m_watches))
        QObject::disconnect(watch);
    DialogRunner::setHandler(m_previous);
}

QStringList DialogScript::openOperatorRuns() const
{
    QStringList open;
    const QList<QPointer<QDialog>> runs = DialogRunner::running(DialogRunner::Owner::Operator);
    for (const QPointer<QDialog> &dialog : runs) {
        if (!dialog || m_closed.contains(dialog))
            continue;
        QString text;
        if (auto *box = qobject_cast<QMessageBox *>(dialog.data()))
            text = box->text();
        open << QStringLiteral("%1 %2: %3")
                    .arg(QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle(), text);
    }
    return open;
}

void DialogScript::push(Answer answer)
{
    m_answers.append(std::move(answer));
}

DialogScript::Answer DialogScript::button(QMessageBox::StandardButton which)
{
    return [which](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box)
            return int(QDialog::Rejected);
        if (QAbstractButton *b = box->button(which)) {
            b->click();
            return int(which);
        }
        // The box lacks the wanted button, so it is closed and the run reports Cancel instead of
        // the button asked for.
        box->reject();
        return int(QMessageBox::Cancel);
    };
}

DialogScript::Answer DialogScript::accept()
{
    return [](QDialog *dialog) {
        dialog->accept();
        return dialog->result();
    };
}

DialogScript::Answer DialogScript::reject()
{
    return [](QDialog *dialog) {
        dialog->reject();
        return dialog->result();
    };
}

DialogScript::Answer DialogScript::during(std::function<void(QDialog *)> work, Answer then)
{
    return [work, then](QDialog *dialog) {
        bool closed = false;
        int result = 0;
        // The slot refers to locals of this call, so the connection must not survive it.
        const QMetaObject::Connection done = QObject::connect(dialog, &QDialog::finished, [&closed, &result](int r) {
            closed = true;
            result = r;
        });
        const QPointer<QDialog> alive(dialog);
        work(dialog);
        if (alive)
            QObject::disconnect(done);
        // A result already delivered counts even if the dialog was deleted afterwards; deletion
        // without finished gives Rejected.
        if (closed || !alive)
            return closed ? result : int(QDialog::Rejected);
        return then(dialog);
    };
}
