#include "usersdialog.h"
#include "headerfit.h"
#include "clientlog.h"
#include "tabkeyremap.h"

#include "accntuser.h"
#include "addedetuserdialog.h"
#include "dialogrunner.h"
#include "rowheightfitter.h"
#include "servicetext.h"
#include "signin.h"
#include "ui_UsersDialog.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPalette>
#include <QShowEvent>
#include <QTableWidgetItem>

#include <algorithm>

namespace {

constexpr int ColLogin = 0;
constexpr int ColPassword = 1;
constexpr int ColDescription = 2;
// Column 0 also keeps the account's id, so that an edit finds its account
// again after a reload has rebuilt the table.
constexpr int UserIdRole = Qt::UserRole + 1;

// A cut text keeps its whole under this role: what an edit starts from.
constexpr int FullTextRole = Qt::UserRole + 2;

// Texts of the service are shown bounded.
QTableWidgetItem *cell(const QString &text)
{
    const QString shown = ServiceText::bounded(text);
    auto *item = new QTableWidgetItem(shown);
    if (shown.size() != text.size())
        item->setData(FullTextRole, text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

QString cellText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    if (!item)
        return QString();
    const QVariant full = item->data(FullTextRole);
    return full.isValid() ? full.toString() : item->text();
}

} // namespace

const QString UsersDialog::PasswordMask = QStringLiteral("*******");

UsersDialog::UsersDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui_UsersDialog)
{
    ui->setupUi(this);

    QHeaderView *users = ui->tableWidgetUsers->horizontalHeader();
    users->setSectionResizeMode(QHeaderView::Interactive);
    users->resizeSection(0, 200);
    users->resizeSection(1, 120);
    QHeaderView *sessions = ui->tableWidgetUsersSess->horizontalHeader();
    sessions->setSectionResizeMode(QHeaderView::Interactive);
    sessions->resizeSection(0, 160);
    sessions->resizeSection(1, 160);
    sessions->resizeSection(2, 80);
    widenSectionsToTitles(users);
    widenSectionsToTitles(sessions);

    // A selected row stays marked when the table loses the focus.
    QPalette palette = ui->tableWidgetUsers->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(QColor(51, 153, 255)));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush(Qt::white));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::AlternateBase, QColor(225, 225, 225));
    ui->tableWidgetUsers->setPalette(palette);
    ui->tableWidgetUsersSess->setPalette(palette);

    setWindowIcon(QIcon(QStringLiteral(":/resource/user.png")));
    setWindowTitle(tr("Availables Users"));

    m_usersRows = new RowHeightFitter(ui->tableWidgetUsers);
    m_sessionsRows = new RowHeightFitter(ui->tableWidgetUsersSess);

    connect(ui->tableWidgetUsers, &MyTableWidget::sgnKeyPressed, this, &UsersDialog::sltKeyPressed);
    // Nobody listens yet, so this change requests nothing.
    ui->tabWidgetUsers->setCurrentIndex(TabUsers);
}

UsersDialog::~UsersDialog()
{
    delete ui;
}

QTabWidget *UsersDialog::tabWidget() const { return ui->tabWidgetUsers; }
QTableWidget *UsersDialog::usersTable() const { return ui->tableWidgetUsers; }
QTableWidget *UsersDialog::sessionsTable() const { return ui->tableWidgetUsersSess; }
AddEdetUserDialog *UsersDialog::userDialog() const { return m_userDialog; }

void UsersDialog::showEvent(QShowEvent *event)
{
    const int page = ui->tabWidgetUsers->currentIndex();
    if (page == TabUsers)
        emit sgnReloadUsers();
    else if (page == TabSessions)
        emit sgnReloadUsersSess();
    QDialog::showEvent(event);
}

void UsersDialog::on_tabWidgetUsers_currentChanged(int index)
{
    if (index == TabUsers)
        emit sgnReloadUsers();
    else if (index == TabSessions)
        emit sgnReloadUsersSess();
}

// --- tables -------------------------------------------------------------------

void UsersDialog::setUsers(const QList<accntUser *> &users)
{
    QTableWidget *table = ui->tableWidgetUsers;
    table->setRowCount(0);
    table->clearContents();
    // All rows are made at once, then filled.
    const int count = int(std::count_if(users.cbegin(), users.cend(), [](const accntUser *r) { return r; }));
    table->setRowCount(count);
    int row = 0;
    for (accntUser *record : users) {
        if (record)
            fillRowUser(row++, record);
    }
    resizeRows(TableUsers);
}

void UsersDialog::fillRowUser(int row, accntUser *record)
{
    QTableWidget *table = ui->tableWidgetUsers;
    record->row = row;
    QTableWidgetItem *login = cell(record->login);
    login->setData(UserIdRole, record->userId);
    table->setItem(row, ColLogin, login);
    // The password column shows the mask only: the window holds no password.
    table->setItem(row, ColPassword, cell(PasswordMask));
    table->setItem(row, ColDescription, cell(record->description));
}

void UsersDialog::delRowUser(int row)
{
    ui->tableWidgetUsers->removeRow(row);
}

QVariant UsersDialog::userIdOfRow(int row) const
{
    const QTableWidgetItem *login = ui->tableWidgetUsers->item(row, ColLogin);
    return login ? login->data(UserIdRole) : QVariant();
}

int UsersDialog::rowOfUserId(const QVariant &userId) const
{
    if (!userId.isValid())
        return -1;
    for (int row = 0; row < ui->tableWidgetUsers->rowCount(); ++row) {
        if (userIdOfRow(row) == userId)
            return row;
    }
    return -1;
}

void UsersDialog::clearSess()
{
    ui->tableWidgetUsersSess->setRowCount(0);
    ui->tableWidgetUsersSess->clearContents();
}

void UsersDialog::addRowSess(const QString &dateConn, const QString &ipAddress, const QString &version,
                             const QString &name)
{
    QTableWidget *table = ui->tableWidgetUsersSess;
    const int row = table->rowCount();
    table->insertRow(row);
    table->setItem(row, 0, cell(dateConn));
    table->setItem(row, 1, cell(ipAddress));
    table->setItem(row, 2, cell(version));
    table->setItem(row, 3, cell(name));
}

void UsersDialog::resizeRows(int table)
{
    // The rows fit their contents as they come into view.
    if (table == TableUsers)
        m_usersRows->refit();
    else if (table == TableSessions)
        m_sessionsRows->refit();
}

bool UsersDialog::getDelUser(int *row)
{
    // The accounts are queued by id: each is looked up in the table as it
    // is now, so a reload since the question cannot make a row name another
    // account. An account no longer listed is skipped.
    while (!m_delIds.isEmpty()) {
        const QVariant userId = m_delIds.takeLast();
        const int current = rowOfUserId(userId);
        if (current < 0) {
            qCDebug(lcXolClient) << "getDelUser" << "account" << userId.toInt() << "no longer listed";
            continue;
        }
        if (row)
            *row = current;
        return true;
    }
    return false;
}

bool UsersDialog::getActiveTab(int *tab) const
{
    if (tab)
        *tab = ui->tabWidgetUsers->currentIndex();
    return isVisible() && !isMinimized();
}

// --- add and edit ---------------------------------------------------------------

void UsersDialog::openUserDialog()
{
    delete m_userDialog;
    m_userDialog = new AddEdetUserDialog(this);
    connect(m_userDialog, &AddEdetUserDialog::sgnOkUserDialog, this, &UsersDialog::sltOkUserDialog);
}

void UsersDialog::sltAddUser()
{
    openUserDialog();
    m_editRow = -1;
    m_editUserId = QVariant();
    m_userDialog->show();
}

void UsersDialog::editRowOf(int row)
{
    m_editRow = row;
    openUserDialog();
    const QTableWidget *table = ui->tableWidgetUsers;
    const QTableWidgetItem *login = table->item(row, ColLogin);
    m_editUserId = (row >= 0 && login) ? login->data(UserIdRole) : QVariant();
    m_userDialog->setLogin(cellText(table, row, ColLogin));
    // The password field starts empty: only a password the operator types
    // is sent, an empty field leaves the account's password as it is.
    m_userDialog->setPasswordUnchangedHint();
    m_userDialog->setDescription(cellText(table, row, ColDescription));
    m_userDialog->show();
}

bool UsersDialog::showUserDialogAgain(const accntUser &typed)
{
    if (!isVisible())
        return false;
    if (m_userDialog && m_userDialog->isVisible())
        return false;
    int row = -1;
    QVariant userId;
    if (!typed.isNew) {
        userId = typed.userId;
        row = rowOfUserId(userId);
        if (row < 0)
            return false;
    }
    openUserDialog();
    m_editRow = row;
    m_editUserId = userId;
    m_userDialog->setLogin(typed.login);
    if (typed.isNew || !typed.password.isEmpty())
        m_userDialog->setPassword(typed.password);
    else
        m_userDialog->setPasswordUnchangedHint();
    m_userDialog->setDescription(typed.description);
    m_userDialog->show();
    return true;
}

void UsersDialog::forgetSignIn()
{
    if (m_userDialog) {
        m_userDialog->close();
        m_userDialog->deleteLater();
        m_userDialog = nullptr;
    }
    m_editRow = -1;
    m_editUserId = QVariant();
    m_delIds.clear();
    setUsers({});
    clearSess();
}

void UsersDialog::sltEditUser()
{
    editRowOf(ui->tableWidgetUsers->currentRow());
}

void UsersDialog::sltDoublClck(int row, int col)
{
    Q_UNUSED(col)
    editRowOf(row);
}

void UsersDialog::sltKeyPressed(QKeyEvent *event, QModelIndex index)
{
    qCDebug(lcXolClient) << "sltKeyPressed" << "row:" << index.row();
    dispatchRecordKey(event, [this] { sltEditUser(); }, [this] { sltAddUser(); }, [this] { sltDelUserDialog(); });
}

int UsersDialog::rowOfEditedAccount() const
{
    if (!m_editUserId.isValid() || userIdOfRow(m_editRow) == m_editUserId)
        return m_editRow;
    return rowOfUserId(m_editUserId);
}

void UsersDialog::sltOkUserDialog()
{
    if (!m_userDialog)
        return;
    auto *record = new accntUser;
    record->login = m_userDialog->getLogin();
    record->password = m_userDialog->getPassword();
    record->description = m_userDialog->getDescription();
    bool gone = false;
    if (m_editRow != -1) {
        const int row = rowOfEditedAccount();
        gone = row < 0;
        record->row = row;
        record->isNew = false;
    }
    m_userDialog->close();
    m_userDialog->deleteLater();
    m_userDialog = nullptr;
    if (gone) {
        // A reload took the account away while the dialog was open.
        qCDebug(lcXolClient) << "sltOkUserDialog" << "edited account no longer listed";
        delete record;
        return;
    }
    emit sgnAddAcntUser(record);
}

// --- delete -----------------------------------------------------------------------

void UsersDialog::sltDelUserDialog()
{
    qCDebug(lcXolClient) << "sltDelUserDialog";
    QString names = tr("Name:");
    const QList<QTableWidgetItem *> selected = ui->tableWidgetUsers->selectedItems();
    if (selected.isEmpty())
        return;
    for (const QTableWidgetItem *item : selected) {
        // The password column shows its mask here, never the password.
        qCDebug(lcXolClient) << "item row:" << item->row() << item->column() << item->text();
        if (item->column() == ColLogin)
            names += QStringLiteral(" %1,").arg(item->text());
    }
    names.chop(1);

    // The accounts are taken before asking: a reload while the question is
    // open rebuilds the table and drops its selection. The ranges come in
    // the order they were selected; the main window takes the accounts from
    // the end, so they must run top-down, each once.
    QList<int> rows;
    const QList<QTableWidgetSelectionRange> ranges = ui->tableWidgetUsers->selectedRanges();
    for (const QTableWidgetSelectionRange &range : ranges) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows.append(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    struct Chosen {
        QVariant userId;
        bool admin;
    };
    QList<Chosen> chosen;
    for (int row : rows) {
        // The first account of the service's list is the administrator.
        chosen.append({userIdOfRow(row), row == 0});
    }

    // Logins come from the service: escaped, so the question shows them as
    // they are and never as markup.
    QMessageBox question(QMessageBox::Question, tr("XOL Zevaved"),
                         tr("<p align='center'>Do you really want to delete the specified user?<br>%1<br></p>")
                             .arg(names.toHtmlEscaped()),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::RichText);
    if (auto *buttons = question.findChild<QDialogButtonBox *>())
        buttons->setCenterButtons(true);
    // The sign-in may end while a box is open: nothing is deleted then.
    if (!SignIn::run(&question) || question.clickedButton() != question.button(QMessageBox::Yes))
        return;
    question.close();

    for (const Chosen &account : chosen) {
        if (account.admin) {
            QMessageBox warning(QMessageBox::Warning, tr("Error"), tr("You can't remove admin account.\n\n"),
                                QMessageBox::Ok, this);
            if (!SignIn::run(&warning)) {
                m_delIds.clear();
                return;
            }
            continue;
        }
        m_delIds.append(account.userId);
    }
    if (!m_delIds.isEmpty())
        emit sgnDelUser();
}
