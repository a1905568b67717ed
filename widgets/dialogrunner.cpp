#include "dialogrunner.h"

#include <QDialog>
#include <QPointer>

namespace {
DialogRunner::Handler &currentHandler()
{
    static DialogRunner::Handler handler;
    return handler;
}

struct Entry {
    QPointer<QDialog> dialog;
    DialogRunner::Owner owner;
};

QList<Entry> &runs()
{
    static QList<Entry> entries;
    return entries;
}

// Counts a run from its start until it returns, however it returns.
class Run
{
public:
    Run(QDialog *dialog, DialogRunner::Owner owner) : m_entry(dialog)
    {
        runs().append(Entry{m_entry, owner});
    }
    ~Run()
    {
        // Runs end innermost first; the entry is found from the end.
        QList<Entry> &all = runs();
        for (int i = all.size() - 1; i >= 0; --i) {
            if (all.at(i).dialog == m_entry) {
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

int DialogRunner::exec(QDialog *dialog, Owner owner)
{
    if (!dialog)
        return QDialog::Rejected;
    const Run run(dialog, owner);
    if (currentHandler()) {
        // Copy: the handler may install another one while it runs.
        Handler handler = currentHandler();
        return handler(dialog);
    }
    return dialog->exec();
}

QList<QPointer<QDialog>> DialogRunner::running(Owner owner)
{
    QList<QPointer<QDialog>> dialogs;
    for (const Entry &entry : qAsConst(runs()))
        if (entry.owner == owner)
            dialogs.append(entry.dialog);
    return dialogs;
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
