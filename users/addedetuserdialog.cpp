#include "addedetuserdialog.h"

#include "ui_AddEdetUserDialog.h"

#include <QKeyEvent>
#include <QTextCursor>

AddEdetUserDialog::AddEdetUserDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui_AddEdetUserDialog)
{
    ui->setupUi(this);
}

AddEdetUserDialog::~AddEdetUserDialog()
{
    delete ui;
}

void AddEdetUserDialog::setLogin(const QString &login) { ui->lineEdit_name->setText(login); }
QString AddEdetUserDialog::getLogin() const { return ui->lineEdit_name->text(); }
void AddEdetUserDialog::setPassword(const QString &password) { ui->lineEdit_password->setText(password); }
QString AddEdetUserDialog::getPassword() const { return ui->lineEdit_password->text(); }

void AddEdetUserDialog::setPasswordUnchangedHint()
{
    ui->lineEdit_password->clear();
    ui->lineEdit_password->setPlaceholderText(tr("(unchanged)"));
}
void AddEdetUserDialog::setDescription(const QString &description) { ui->plainTextEdit_desc->setPlainText(description); }
QString AddEdetUserDialog::getDescription() const { return ui->plainTextEdit_desc->toPlainText(); }

void AddEdetUserDialog::acceptData()
{
    emit sgnOkUserDialog();
}

void AddEdetUserDialog::keyReleaseEvent(QKeyEvent *event)
{
    // Return in the description confirms the dialog; Control+Return adds
    // a paragraph instead. The keypad's Enter only breaks the line.
    if (event->key() != Qt::Key_Return || !ui->plainTextEdit_desc->hasFocus()) {
        QDialog::keyReleaseEvent(event);
        return;
    }
    if (event->modifiers() == Qt::ControlModifier) {
        ui->plainTextEdit_desc->appendPlainText(QString());
        return;
    }
    event->ignore();
    // The key press already put a line break in: take it back.
    ui->plainTextEdit_desc->undo();
    emit sgnOkUserDialog();
}
