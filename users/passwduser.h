#pragma once

#include <QString>

// One password change as the operator typed it. The password dialog
// creates it for each confirmation; the receiver of its signal owns it.
struct passwdUser
{
    QString oldPasswd;
    QString newPasswd;
    QString retPasswd;
};
