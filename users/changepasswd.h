#pragma once

#include <QDialog>

struct passwdUser;
class QLineEdit;

// The dialog in which users without the configuration right change their
// own password. On Ok it hands a new passwdUser to the receiver of
// sgnChangePasswd, which owns it from then on.
class ChangePasswd : public QDialog
{
    Q_OBJECT
public:
    explicit ChangePasswd(QWidget *parent = nullptr);
    ~ChangePasswd() override;

    QLineEdit *oldPasswdEdit() const { return m_old; }
    QLineEdit *newPasswdEdit() const { return m_new; }
    QLineEdit *retPasswdEdit() const { return m_ret; }

signals:
    void sgnChangePasswd(passwdUser *change);

private slots:
    void on_buttonBox_accepted();

private:
    QLineEdit *m_old;
    QLineEdit *m_new;
    QLineEdit *m_ret;
};
