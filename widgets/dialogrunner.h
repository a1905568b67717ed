#pragma once

#include <QList>
#include <QPointer>
#include <functional>

class QDialog;

// Every modal box and dialog of the program is run through here. In the
// program it is a plain QDialog::exec(); a test installs a handler that
// answers the dialog instead of blocking in a nested event loop.
namespace DialogRunner {

using Handler = std::function<int(QDialog *)>;

// Whose a modal run is. The operator's belong to their sign-in, whose end
// closes them; the program's (the exit question, the settings and their
// boxes, the sign-in dialog) stay open whoever signs in or out.
enum class Owner { Operator, Program };

// Runs the dialog modally (or hands it to the installed handler) and
// returns the dialog's result, as QDialog::exec() does.
int exec(QDialog *dialog, Owner owner = Owner::Operator);

// Installs a handler for every later exec(); an empty handler restores
// the real modal run.
void setHandler(Handler handler);

// The dialogs of `owner` whose modal run has begun and not yet returned,
// the outermost first (a dialog deleted meanwhile is null).
QList<QPointer<QDialog>> running(Owner owner);
Handler handler();
bool hasHandler();

} // namespace DialogRunner
