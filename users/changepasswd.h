#pragma once

#include <QDialog>

struct passwdUser;
class QLineEdit;
class QLabel;
class QPushButton;
class Ui_ChangePasswd;

// The dialog in which users without the configuration right change their
// own password. It checks the three fields while the user types (old and
// new differ, new and retyped match, long enough) and on Ok hands a new
// passwdUser to the receiver of sgnChangePasswd, which owns it from then
// on. The typed texts never reach the diagnostics.
class ChangePasswd : public QDialog
{
    Q_OBJECT
public:
    explicit ChangePasswd(QWidget *parent = nullptr);
    ~ChangePasswd() override;

    QLineEdit *oldPasswdEdit() const;
    QLineEdit *newPasswdEdit() const;
    QLineEdit *retPasswdEdit() const;
    QLabel *hintLabel() const;
    QPushButton *okButton() const;
    QLabel *noticeLabel() const;

    // A line above the fields (none when empty); it goes when the dialog
    // closes.
    void setNotice(const QString &notice);
    // Before the dialog is run again for a change that was not stored: the
    // fields are empty and `notice` says why it is asked again.
    void askAgain(const QString &notice);

    void done(int result) override;
    // Empties the three fields and the checks.
    void clearFields();

signals:
    void sgnChangePasswd(passwdUser *p);

private slots:
    void on_buttonBox_accepted();
    void on_lineEdit_OldPasswd_textChanged(const QString &text);
    void on_lineEdit_NewPasswd_textChanged(const QString &text);
    void on_lineEdit_RetPasswd_textChanged(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Applies the three flags to the Ok button and the hint label.
    void checkPasswd();

    Ui_ChangePasswd *ui;
    bool oldDiffers = false;    // old and new field differ
    bool newMatches = false;    // new and retyped field are equal
    bool longEnough = false;    // the text typed last into new/retyped is over 3 characters
};
