/*
 * Lets Ok be pressed only while three flags hold, which the text slots work out anew on each edit
 * and checkPasswd applies to the button and the hint. Every showing starts with empty fields,
 * while a notice set beforehand stays until done() removes it. On Ok the three texts leave
 * together in one heap object through sgnChangePasswd.
 */
#include "changepasswd.h"
#include "clientlog.h"

#include "passwduser.h"
#include "ui_ChangePasswd.h"

#include <QDebug>
#include <QPushButton>

namespace {
// A new password must be longer than this.
constexpr int MinPasswdLength = 3;
} // namespace

ChangePasswd::ChangePasswd(QWidget *parent)
    : QDialog(parent), ui(new Ui_ChangePasswd)
{
    ui->setupUi(this);
    setNotice(QString());
}

ChangePasswd::~ChangePasswd()
{
    delete ui;
}

QLineEdit *ChangePasswd::oldPasswdEdit() const { return ui->lineEdit_OldPasswd; }
QLineEdit *ChangePasswd::newPasswdEdit() const { return ui->lineEdit_NewPasswd; }
QLineEdit *ChangePasswd::retPasswdEdit() const { return ui->lineEdit_RetPasswd; }
QLabel *ChangePasswd::hintLabel() const { return ui->labelValidPasswd; }
QPushButton *ChangePasswd::okButton() const { return ui->buttonBox->button(QDialogButtonBox::Ok); }
QLabel *ChangePasswd::noticeLabel() const { return ui->labelNotice; }

void ChangePasswd::showEvent(QShowEvent *event)
{
    qCDebug(lcXolClient) << "showEvent";
    QDialog::showEvent(event);
    // Only the fields and checks are reset here. The notice is left alone, because askAgain sets
    // it before the dialog is shown again.
    clearFields();
    ui->labelValidPasswd->setStyleSheet(QStringLiteral("QLabel { color:red; }"));
}

void ChangePasswd::clearFields()
{
    // setText on a field that is already empty reports no change and runs no slot, so the button
    // and the flags are put down by hand first. Where slots do run, Ok still stays off: the
    // emptied old and new texts are equal, and an empty text is too short.
    okButton()->setEnabled(false);
    oldDiffers = false;
    newMatches = false;
    longEnough = false;
    // A field that held text reports the change, so its check runs at once.
    ui->lineEdit_OldPasswd->setText(QString());
    ui->lineEdit_NewPasswd->setText(QString());
    ui->lineEdit_RetPasswd->setText(QString());
}

void ChangePasswd::setNotice(const QString &notice)
{
    ui->labelNotice->setText(notice);
    // Hiding the empty label keeps it from taking up room in the layout.
    ui->labelNotice->setHidden(notice.isEmpty());
}

void ChangePasswd::askAgain(const QString &notice)
{
    clearFields();
    setNotice(notice);
    // Typed again from the first field, whichever was left last.
    ui->lineEdit_OldPasswd->setFocus();
}

// accept() and reject() both end here, so the notice goes whichever way the dialog is closed.
void ChangePasswd::done(int result)
{
    setNotice(QString());
    QDialog::done(result);
}

// The slots name themselves only: the typed text stays out of the log.
void ChangePasswd::on_lineEdit_OldPasswd_textChanged(const QString &)
{
    qCDebug(lcXolClient) << "on_lineEdit_OldPasswd_textChanged";
    // The old text takes part in this comparison only; the other two flags keep their values.
    oldDiffers = ui->lineEdit_OldPasswd->text() != ui->lineEdit_NewPasswd->text();
    checkPasswd();
}

void ChangePasswd::on_lineEdit_NewPasswd_textChanged(const QString &)
{
    qCDebug(lcXolClient) << "on_lineEdit_NewPasswd_textChanged";
    // The new text is part of all three checks, so each flag is worked out again.
    const QString fresh = ui->lineEdit_NewPasswd->text();
    oldDiffers = ui->lineEdit_OldPasswd->text() != fresh;
    newMatches = ui->lineEdit_RetPasswd->text() == fresh;
    longEnough = fresh.size() > MinPasswdLength;
    checkPasswd();
}

void ChangePasswd::on_lineEdit_RetPasswd_textChanged(const QString &)
{
    qCDebug(lcXolClient) << "on_lineEdit_RetPasswd_textChanged";
    const QString retyped = ui->lineEdit_RetPasswd->text();
    newMatches = ui->lineEdit_NewPasswd->text() == retyped;
    // The length follows whichever of the two fields changed last. That is enough for Ok, which
    // also needs newMatches, so both texts then have the same length. Four characters pass, three
    // do not.
    longEnough = retyped.size() > MinPasswdLength;
    checkPasswd();
}

void ChangePasswd::checkPasswd()
{
    if (oldDiffers && newMatches && longEnough) {
        okButton()->setEnabled(true);
        ui->labelValidPasswd->setText(QString());
        return;
    }
    okButton()->setEnabled(false);
    // Each failed check adds its own mark. Old "abcd", new "abc" and retyped "ab" give "
    // [New!=Ret] [Weak]", as only the first check holds.
    ui->labelValidPasswd->setText(QStringLiteral("%1%2%3")
                                      .arg(oldDiffers ? QString() : tr(" [Old=New]"),
                                           newMatches ? QString() : tr(" [New!=Ret]"),
                                           longEnough ? QString() : tr(" [Weak]")));
}

void ChangePasswd::on_buttonBox_accepted()
{
    emit sgnChangePasswd(new passwdUser{ui->lineEdit_OldPasswd->text(), ui->lineEdit_NewPasswd->text(),
                                        ui->lineEdit_RetPasswd->text()});
}
