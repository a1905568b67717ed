#include "dialogrunner.h"

#include <QDialog>
#include <QPointer>

namespace {
DialogRunner::Handler &currentHandler()
{
    static DialogRunner::Handler handler;
    return handler;
}

QList<QPointer<QDialog>> &runs()
{
    static QList<QPointer<QDialog>> dialogs;
    return dialogs;
}

// Counts a run from its start until it returns, however it returns.
class Run
{
public:
    explicit Run(QDialog *dialog) : m_entry(dialog) { runs().append(m_entry); }
    ~Run()
    {
        // Runs end innermost first; the entry is found from the end.
        QList<QPointer<QDialog>> &all = runs();
        for (int i = all.size() - 1; i >= 0; --i) {
            if (all.at(i) == m_entry) {
                all.removeAt(i);
                return;
            }
        }
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

private:
    QPointer<QDialog> m_entry;
};
} // namespace

int DialogRunner::exec(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    const Run run(dialog);
    if (currentHandler()) {
        // Copy: the handler may install another one while it runs.
        Handler handler = currentHandler();
        return handler(dialog);
    }
    return dialog->exec();
}

QList<QPointer<QDialog>> DialogRunner::running()
{
    return runs();
}

void DialogRunner::setHandler(Handler handler)
{
    currentHandler() = std::move(handler);
}

DialogRunner::Handler DialogRunner::handler()
{
    return currentHandler();
}

bool DialogRunner::hasHandler()
{
    return static_cast<bool>(currentHandler());
}
