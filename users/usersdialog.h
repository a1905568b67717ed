#pragma once

#include <QDialog>
#include <QList>

struct accntUser;
class QTabWidget;

// The user administration window. This version carries its interface
// towards the main window (request signals, the user list, the current
// page for the status poll) with an empty accounts page and an empty
// connected-users page.
class UsersDialog : public QDialog
{
    Q_OBJECT
public:
    enum Tab { TabUsers = 0, TabSessions = 1 };

    explicit UsersDialog(QWidget *parent = nullptr);
    ~UsersDialog() override;

    // Stores the index of the current page (0 accounts, 1 connected users)
    // in *tab and returns true when the window is visible and not
    // minimised. tab may be null.
    bool getActiveTab(int *tab) const;

    // The main window's user list (records not owned).
    void setUsers(const QList<accntUser *> &users);
    QList<accntUser *> users() const { return m_users; }

    QTabWidget *tabWidget() const { return m_tabs; }

signals:
    void sgnAddAcntUser(accntUser *user);   // the receiver takes the record
    void sgnDelUser();
    void sgnReloadUsers();
    void sgnReloadUsersSess();

private:
    QTabWidget *m_tabs;
    QList<accntUser *> m_users;
};
