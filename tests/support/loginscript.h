#pragma once

#include "dialogscript.h"

#include <QString>

// Types into the login dialog as an operator would and presses Return in
// the password field; the answer waits until the dialog has closed or the
// given title shows. An empty server leaves the dialog's address as it is.
// Shows the login dialog as its modal run does, active, with name typed
// in, and types the password into the password field with Return. The
// login goes out when the dialog takes it; null when the dialog is no
// login dialog or did not become active.
class Login;
Login *sendLogin(QDialog *dialog, const QString &name, const QString &password,
                 const QString &server = QString());

DialogScript::Answer typeLogin(const QString &name, const QString &password,
                               const QString &server = QString(),
                               const QString &stopAtTitle = QString());
