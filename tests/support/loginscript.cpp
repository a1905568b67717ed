/*
 * Drives the login dialog through its own widgets and packages that as a scripted dialog answer.
 * typeLogin returns a closure that runs once a dialog is handed to it: sendLogin fills in and
 * submits the form, then the closure waits for the outcome and returns the dialog's result code.
 */
#include "loginscript.h"

#include "login.h"
#include "ui_Login.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

Login *sendLogin(QDialog *dialog, const QString &name, const QString &password, const QString &server)
{
    auto *login = qobject_cast<Login *>(dialog);
    if (!login)
        return nullptr;
    Ui::Login *ui = login->form();
    login->show();
    if (!QTest::qWaitForWindowActive(login))
        return nullptr;
    // The platform may still count the dialog's window as focused from an
    // earlier run while the application has no active window.
    QApplication::setActiveWindow(login);
    ui->lineEdit_name->setText(name);
    if (!server.isEmpty())
        ui->comboBox_srv_ip->setEditText(server);
    ui->lineEdit_password->setFocus();
    QTest::keyClicks(ui->lineEdit_password, password);
    QTest::keyClick(ui->lineEdit_password, Qt::Key_Return);
    return login;
}

DialogScript::Answer typeLogin(const QString &name, const QString &password, const QString &server,
                               const QString &stopAtTitle)
{
    return [=](QDialog *dialog) {
        Login *login = sendLogin(dialog, name, password, server);
        // The cast keeps both returns of this lambda int, as its deduced return type requires.
        if (!login)
            return int(QDialog::Rejected);
        // QVERIFY leaves its enclosing function without a value, so it needs a void lambda; after
        // a time-out the lines below still run.
        [&] {
            QVERIFY(QTest::qWaitFor([&] {
                return !login->isVisible()
                       || (!stopAtTitle.isEmpty() && login->windowTitle() == stopAtTitle);
            }, 5000));
        }();
        login->reject();
        return login->result();
    };
}
