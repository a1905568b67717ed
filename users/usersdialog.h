#pragma once

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QVariant>

struct accntUser;
class AddEdetUserDialog;
class QKeyEvent;
class QShowEvent;
class QTabWidget;
class QTableWidget;
class RowHeightFitter;
class Ui_UsersDialog;

// The user administration window: the accounts of the REST service
// ("User Management") and the users connected to it ("Active Sessions").
// It holds no network code: it raises signals that the main window turns
// into requests, and the main window writes the results back through the
// operations below. Row n of the users table shows the account record
// whose row is n.
class UsersDialog : public QDialog
{
    Q_OBJECT
public:
    enum Tab { TabUsers = 0, TabSessions = 1 };
    enum Table { TableUsers = 0, TableSessions = 1 };
    // The text shown for every password.
    static const QString PasswordMask;

    explicit UsersDialog(QWidget *parent = nullptr);
    ~UsersDialog() override;

    // Rebuilds the users table from the list; sets every record's row.
    // The window keeps no record.
    void setUsers(const QList<accntUser *> &users);
    void delRowUser(int row);
    // Takes the last account of the delete list and stores the row that
    // shows it now in *row; accounts no longer listed are skipped. False
    // when the list is empty.
    bool getDelUser(int *row);
    void clearSess();
    void addRowSess(const QString &dateConn, const QString &ipAddress, const QString &version,
                    const QString &name);
    // 0 the users table, 1 the sessions table; other values do nothing.
    void resizeRows(int table);
    // Stores the index of the current page (0 accounts, 1 connected users)
    // in *tab and returns true when the window is visible and not
    // minimised. tab may be null.
    bool getActiveTab(int *tab) const;
    // An add or edit that the service did not store: the user dialog opens
    // again with what the operator typed, for another try or Cancel. An edit
    // finds its account by id in the table as it is now. Nothing opens when
    // the window is not on screen, when the operator has a user dialog open
    // already, or when the edited account is no longer listed; false then.
    bool showUserDialogAgain(const accntUser &typed);
    // The sign-in ended: the user dialog closes with what was typed in it,
    // and the tables and the delete list empty. Closing the window itself
    // is for whoever runs it.
    void forgetSignIn();

    QTabWidget *tabWidget() const;
    QTableWidget *usersTable() const;
    QTableWidget *sessionsTable() const;
    Ui_UsersDialog *form() const { return ui; }
    AddEdetUserDialog *userDialog() const;
    int editRow() const { return m_editRow; }
    // The ids of the accounts waiting to be deleted, top row first.
    QList<QVariant> deleteList() const { return m_delIds; }

signals:
    void sgnAddAcntUser(accntUser *p_user);     // the receiver owns the record
    void sgnDelUser();
    void sgnReloadUsers();
    void sgnReloadUsersSess();

private slots:
    void sltAddUser();
    void sltEditUser();
    void sltOkUserDialog();
    void sltDelUserDialog();
    void sltDoublClck(int row, int col);
    void on_tabWidgetUsers_currentChanged(int index);
    void sltKeyPressed(QKeyEvent *event, QModelIndex index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Fills `row` (which exists) with the account and sets the record's row.
    void fillRowUser(int row, accntUser *record);
    // Replaces the open user dialog with a fresh one.
    void openUserDialog();
    void editRowOf(int row);
    // The row that now shows the account the open dialog was opened for:
    // a reload may have moved it. -1 when it is no longer listed.
    int rowOfEditedAccount() const;
    // The account id that `row` shows (invalid for no row), and the row
    // that shows the account `userId` (-1 for none).
    QVariant userIdOfRow(int row) const;
    int rowOfUserId(const QVariant &userId) const;

    Ui_UsersDialog *ui;
    // Fit the rows of the users and the sessions table to their contents.
    RowHeightFitter *m_usersRows = nullptr;
    RowHeightFitter *m_sessionsRows = nullptr;
    QPointer<AddEdetUserDialog> m_userDialog;
    int m_editRow = -1;
    QVariant m_editUserId;      // the id of the account being edited
    QList<QVariant> m_delIds;   // accounts to delete, by id, top row first
};
