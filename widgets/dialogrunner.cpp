#include "dialogrunner.h"

#include <QDialog>
#include <QPointer>

namespace {
DialogRunner::Handler &currentHandler()
{
    static DialogRunner::Handler handler;
    return handler;
}
} // namespace

int DialogRunner::exec(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (currentHandler()) {
        // Copy: the handler may install another one while it runs.
        Handler handler = currentHandler();
        return handler(dialog);
    }
    return dialog->exec();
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
