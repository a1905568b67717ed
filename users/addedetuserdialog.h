#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class Ui_AddEdetUserDialog;

// The small form in which an administrator enters one account: login,
// password and description. Ok (or Return in the description) raises
// sgnOkUserDialog; the users window reads the fields and closes it.
class AddEdetUserDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AddEdetUserDialog(QWidget *parent = nullptr);
    ~AddEdetUserDialog() override;

    void setLogin(const QString &login);
    QString getLogin() const;
    void setPassword(const QString &password);
    QString getPassword() const;
    // For an edit: the password field is empty and says that leaving it
    // empty keeps the account's password.
    void setPasswordUnchangedHint();
    void setDescription(const QString &description);
    QString getDescription() const;

    Ui_AddEdetUserDialog *form() const { return ui; }

signals:
    void sgnOkUserDialog();

private slots:
    void acceptData();

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    Ui_AddEdetUserDialog *ui;
};
