#include "loginscript.h"

#include "login.h"
#include "ui_Login.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>

DialogScript::Answer typeLogin(const QString &name, const QString &password, const QString &server,
                               const QString &stopAtTitle)
{
    return [=](QDialog *dialog) {
        auto *login = qobject_cast<Login *>(dialog);
        if (!login)
            return int(QDialog::Rejected);
        Ui::Login *ui = login->form();
        login->show();
        if (!QTest::qWaitForWindowActive(login))
            return int(QDialog::Rejected);
        // The platform may still count the dialog's window as focused from
        // an earlier run while the application has no active window.
        QApplication::setActiveWindow(login);
        ui->lineEdit_name->setText(name);
        if (!server.isEmpty())
            ui->comboBox_srv_ip->setEditText(server);
        ui->lineEdit_password->setFocus();
        QTest::keyClicks(ui->lineEdit_password, password);
        QTest::keyClick(ui->lineEdit_password, Qt::Key_Return);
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
