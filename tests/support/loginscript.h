#pragma once

#include "dialogscript.h"

#include <QString>

// Types into the login dialog as an operator would and presses Return in
// the password field; the answer waits until the dialog has closed or the
// given title shows. An empty server leaves the dialog's address as it is.
DialogScript::Answer typeLogin(const QString &name, const QString &password,
                               const QString &server = QString(),
                               const QString &stopAtTitle = QString());
