/*
 * Drives the account window and its user dialog the way an operator would, by clicking buttons,
 * sending keys and emitting table signals, and checks what the window shows and what it signals
 * back. Each test starts with a fresh window, fills it through setUsers or addRowSess, and then
 * reads the widgets or the signals it emitted. Confirmed edits arrive as accntUser records that
 * the test then owns, while deletions are announced by a signal and fetched row by row with
 * getDelUser. Several tests reload the list while a dialog or question is open, to show that
 * accounts are followed by identity and not by row number.
 */
#include "accntuser.h"
#include "addedetuserdialog.h"
#include "dialogscript.h"
#include "headerfit.h"
#include "ui_AddEdetUserDialog.h"
#include "ui_UsersDialog.h"
#include "usersdialog.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextDocument>
#include <QtTest>
#include <memory>

class TestUsersDialog : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each test function, and around each data row of a
    // data-driven one, so no test sees another's window or accounts.
    void init();
    void cleanup();
    void formAsBuilt();
    void tableShowsRecordsWithMaskedPasswords();
    void longListFillsEveryRowInOrder();
    void showingReloadsOnlyTheCurrentPage_data();
    void showingReloadsOnlyTheCurrentPage();
    void pageChangeReloadsThatPage();
    void editWithoutCurrentRowAddsAnAccount();
    void doubleClickEditsThatRowWhateverColumn();
    void tableKeys_data();
    void tableKeys();
    void newDialogReplacesTheOpenOne();
    void editFollowsItsAccountAcrossAReload();
    void editOfAnAccountThatVanishedSendsNothing();
    void deleteAsksWithTheLoginAndQueuesTheRow();
    void deleteRefusesTheAdminRowAndNo_data();
    void deleteRefusesTheAdminRowAndNo();
    void deleteWithoutSelectionDoesNothing();
    void deleteQuestionShowsLoginsLiterally();
    void deleteTakesTheAccountsChosenBeforeAReload();
    void sessionsTable();
    void returnInDescription_data();
    void returnInDescription();

private:
    // Records the window received last, with their rows.
    void load(const QStringList &logins);
    // Collects the records the window hands over.
    struct Confirmed {
        // These records come from the window without an owner; takeConfirmed passes one on and the
        // caller puts it into a unique_ptr.
        QList<accntUser *> records;
        int count() const { return records.size(); }
    };
    // The lambda keeps a reference to c, so c must stay alive for as long as the window can emit
    // the signal. The connection itself lasts until cleanup destroys dlg, which is after the
    // test's local variables are gone.
    void watch(Confirmed &c) const
    {
        connect(dlg.get(), &UsersDialog::sgnAddAcntUser, dlg.get(), [&c](accntUser *r) { c.records.append(r); });
    }
    // Returns the record only when exactly one has arrived, otherwise null. The caller takes
    // ownership.
    static accntUser *takeConfirmed(Confirmed &c);

    std::unique_ptr<UsersDialog> dlg;
    // Owns the accounts, while setUsers gets only raw pointers to them. Tests also read these
    // records back, since the window writes the row number into them.
    QList<std::shared_ptr<accntUser>> records;
};

void TestUsersDialog::init()
{
    dlg = std::make_unique<UsersDialog>();
}

void TestUsersDialog::cleanup()
{
    // The window goes before the records, so the accounts whose raw pointers it was given outlive
    // it.
    dlg.reset();
    records.clear();
}

void TestUsersDialog::load(const QStringList &logins)
{
    records.clear();
    QList<accntUser *> list;
    // Ids start at 1 while rows start at 0, so after load the account at row 2 has id 3. Tests
    // that reload the list or read deleteList depend on this difference.
    int id = 1;
    for (const QString &login : logins) {
        auto r = std::make_shared<accntUser>();
        r->userId = id++;
        r->login = login;
        // Each account has a password of its own, such as "night-pw", so a test that finds an
        // empty password field knows that nothing was copied from the record.
        r->password = login + QStringLiteral("-pw");
        r->description = QStringLiteral("about ") + login;
        records.append(r);
        list.append(r.get());
    }
    dlg->setUsers(list);
}

accntUser *TestUsersDialog::takeConfirmed(Confirmed &c)
{
    // Both a missing and a repeated signal give null here, so the caller's single QVERIFY(r)
    // catches either case.
    if (c.count() != 1)
        return nullptr;
    // Taking the record out empties the list, so the same Confirmed can be used for a second edit
    // in one test.
    return c.records.takeFirst();
}

void TestUsersDialog::formAsBuilt()
{
    QCOMPARE(dlg->windowTitle(), QStringLiteral("Availables Users"));
    QCOMPARE(dlg->tabWidget()->currentIndex(), 0);
    QCOMPARE(dlg->tabWidget()->tabText(0), QStringLiteral("User Management"));
    QCOMPARE(dlg->tabWidget()->tabText(1), QStringLiteral("Active Sessions"));
    QTableWidget *users = dlg->usersTable();
    QCOMPARE(users->columnCount(), 3);
    QCOMPARE(users->horizontalHeaderItem(1)->text(), QStringLiteral("Password"));
    QCOMPARE(users->horizontalHeader()->sectionSize(0), 200);
    QCOMPARE(users->horizontalHeader()->sectionSize(1), 120);
    QCOMPARE(users->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(users->editTriggers(), QAbstractItemView::NoEditTriggers);
    QTableWidget *sess = dlg->sessionsTable();
    QCOMPARE(sess->columnCount(), 4);
    QCOMPARE(sess->horizontalHeaderItem(0)->text(), QStringLiteral("Login DataTime"));
    QCOMPARE(sess->horizontalHeaderItem(3)->text(), QStringLiteral("User Login"));
    // 80 px, or what its title needs in the language and font shown.
    QCOMPARE(sess->horizontalHeader()->sectionSize(2), qMax(80, sectionTitleWidth(sess->horizontalHeader(), 2)));
    // The inactive colour group applies while the window is not the active one; the highlight must
    // still be this blue then.
    QCOMPARE(users->palette().color(QPalette::Inactive, QPalette::Highlight), QColor(51, 153, 255));
    QCOMPARE(sess->palette().color(QPalette::AlternateBase), QColor(225, 225, 225));
    // "Send Msg" and "Disconnect" have no function.
    QVERIFY(!dlg->form()->pushButtonSessMsgSend->isEnabled());
    QVERIFY(!dlg->form()->pushButtonSessDiscon->isEnabled());
    load({"admin", "oper"});
    // Selecting an account must not enable the two session buttons either.
    users->selectRow(1);
    QVERIFY(!dlg->form()->pushButtonSessMsgSend->isEnabled());
    QVERIFY(!dlg->form()->pushButtonSessDiscon->isEnabled());
}

void TestUsersDialog::tableShowsRecordsWithMaskedPasswords()
{
    load({"admin", "oper", "night"});
    // load has already shown the accounts, so after the password is emptied the same records are
    // handed over a second time to rebuild the table from the changed data.
    records[2]->password.clear();
    QList<accntUser *> list;
    for (const auto &r : records)
        list.append(r.get());
    dlg->setUsers(list);

    QTableWidget *t = dlg->usersTable();
    QCOMPARE(t->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        // setUsers writes each account's table row back into its record.
        QCOMPARE(records[row]->row, row);
        QCOMPARE(t->item(row, 0)->text(), records[row]->login);
        // Seven asterisks whatever the password, an empty one included.
        QCOMPARE(t->item(row, 1)->text(), QStringLiteral("*******"));
        // The window keeps no password behind the mask.
        QVERIFY(!t->item(row, 1)->data(Qt::UserRole).isValid());
        QCOMPARE(t->item(row, 2)->text(), records[row]->description);
        // The item flags must forbid editing as well, in addition to the table's NoEditTriggers
        // setting.
        QVERIFY(!(t->item(row, 0)->flags() & Qt::ItemIsEditable));
        QCOMPARE(Qt::Alignment(t->item(row, 2)->textAlignment()), Qt::Alignment(Qt::AlignCenter));
    }

    // A new list replaces the table.
    dlg->setUsers({records[1].get()});
    QCOMPARE(t->rowCount(), 1);
    // This record had row 1 in the longer list and must be renumbered to 0.
    QCOMPARE(records[1]->row, 0);
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("oper"));
}

// A list of a few thousand accounts (with gaps the window skips) fills
// one row per account in list order; the rows in view fit their contents.
void TestUsersDialog::longListFillsEveryRowInOrder()
{
    // The window needs a real size on screen for some rows to count as in view; 400 pixels hold
    // only a small part of the 3000 rows.
    dlg->resize(600, 400);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    const int n = 3000;
    QList<accntUser *> list;
    for (int i = 0; i < n; ++i) {
        auto r = std::make_shared<accntUser>();
        r->userId = i + 1;
        r->login = QStringLiteral("user%1").arg(i + 1);
        // Only the second account, at row 1, gets a description of two lines; the others serve as
        // the height to compare with.
        r->description = i == 1 ? QStringLiteral("first line\nsecond line") : QStringLiteral("about %1").arg(i + 1);
        records.append(r);
        list.append(r.get());
        // Adds a null entry after the accounts with i = 0, 1000 and 2000, so the list has 3003
        // entries but must still give 3000 rows. A null that took up a row would shift the
        // accounts after it.
        if (i % 1000 == 0)
            list.append(nullptr);
    }
    dlg->setUsers(list);
    QTableWidget *t = dlg->usersTable();
    QCOMPARE(t->rowCount(), n);
    for (int row = 0; row < n; ++row) {
        QCOMPARE(records[row]->row, row);
        QCOMPARE(t->item(row, 0)->text(), records[row]->login);
        // The login cell carries the account's id under Qt::UserRole + 1. Here the id is row + 1,
        // so row 0 holds 1 and row 2999 holds 3000.
        QCOMPARE(t->item(row, 0)->data(Qt::UserRole + 1).toInt(), row + 1);
        QCOMPARE(t->item(row, 1)->text(), UsersDialog::PasswordMask);
        QCOMPARE(t->item(row, 2)->text(), records[row]->description);
    }
    // The two-line description makes its row higher than the others.
    QVERIFY(t->rowHeight(1) > t->rowHeight(0));
    // The last row lies far outside the view and has a single line, so it must be as high as row
    // 0.
    QCOMPARE(t->rowHeight(n - 1), t->rowHeight(0));
    // A shorter list replaces it.
    dlg->setUsers({records[5].get()});
    QCOMPARE(t->rowCount(), 1);
    QCOMPARE(records[5]->row, 0);
    QCOMPARE(t->item(0, 0)->text(), QStringLiteral("user6"));
}

void TestUsersDialog::showingReloadsOnlyTheCurrentPage_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("accounts") << 0;
    QTest::newRow("sessions") << 1;
}

void TestUsersDialog::showingReloadsOnlyTheCurrentPage()
{
    QFETCH(int, page);
    // The page is chosen before the spies exist, so the reload caused by the page change itself is
    // not counted, only the one caused by showing the window.
    dlg->tabWidget()->setCurrentIndex(page);
    QSignalSpy users(dlg.get(), &UsersDialog::sgnReloadUsers);
    QSignalSpy sess(dlg.get(), &UsersDialog::sgnReloadUsersSess);
    dlg->show();
    QCOMPARE(users.count(), page == 0 ? 1 : 0);
    QCOMPARE(sess.count(), page == 1 ? 1 : 0);
    // Starts at a value that is no page index, so the comparison below proves that getActiveTab
    // wrote the result.
    int tab = -1;
    QVERIFY(dlg->getActiveTab(&tab));
    QCOMPARE(tab, page);
    // A minimized window counts as having no active tab, just like a hidden one.
    dlg->showMinimized();
    QVERIFY(!dlg->getActiveTab(&tab));
    dlg->hide();
    // With the window hidden the call must return false even when given a null pointer.
    QVERIFY(!dlg->getActiveTab(nullptr));
}

void TestUsersDialog::pageChangeReloadsThatPage()
{
    QSignalSpy users(dlg.get(), &UsersDialog::sgnReloadUsers);
    QSignalSpy sess(dlg.get(), &UsersDialog::sgnReloadUsersSess);
    // The window is never shown in this test: changing the page asks for a reload by itself. Going
    // to page 1 and back to 0 must give one signal for each page.
    dlg->tabWidget()->setCurrentIndex(1);
    QCOMPARE(sess.count(), 1);
    QCOMPARE(users.count(), 0);
    dlg->tabWidget()->setCurrentIndex(0);
    QCOMPARE(users.count(), 1);
    QCOMPARE(sess.count(), 1);
}

void TestUsersDialog::editWithoutCurrentRowAddsAnAccount()
{
    load({"admin", "oper"});
    Confirmed added;
    watch(added);
    // load leaves no cell current, so the Edit button has no account to open and starts a new one
    // instead.
    dlg->form()->pushButton_edit->click();
    AddEdetUserDialog *ud = dlg->userDialog();
    QVERIFY(ud);
    QVERIFY(ud->isVisible());
    QVERIFY(!ud->isModal());
    // A row of -1 means the dialog belongs to no listed account; the confirmed record carries the
    // same -1 together with isNew.
    QCOMPARE(dlg->editRow(), -1);
    QVERIFY(ud->getLogin().isEmpty());
    QVERIFY(ud->getPassword().isEmpty());
    QVERIFY(ud->getDescription().isEmpty());
    ud->setLogin(QStringLiteral("new"));
    ud->setPassword(QStringLiteral("pw"));
    ud->setDescription(QStringLiteral("line 1\nline 2"));
    // The click goes through the whole chain: the dialog reports OK, the window builds a record
    // from the fields and emits sgnAddAcntUser, and watch stores it.
    ud->form()->buttonBox->button(QDialogButtonBox::Ok)->click();

    std::unique_ptr<accntUser> r(takeConfirmed(added));
    QVERIFY(r);
    QVERIFY(r->isNew);
    QCOMPARE(r->row, -1);
    QCOMPARE(r->login, QStringLiteral("new"));
    QCOMPARE(r->password, QStringLiteral("pw"));
    QCOMPARE(r->description, QStringLiteral("line 1\nline 2"));
    // Confirming destroys the user dialog.
    QVERIFY(!dlg->userDialog());
}

void TestUsersDialog::doubleClickEditsThatRowWhateverColumn()
{
    load({"admin", "oper", "night"});
    Confirmed added;
    watch(added);
    // Emits the table's signal directly with column 1, the password column, to show that the row
    // alone decides which account opens.
    emit dlg->usersTable()->cellDoubleClicked(2, 1);
    AddEdetUserDialog *ud = dlg->userDialog();
    QVERIFY(ud);
    QCOMPARE(dlg->editRow(), 2);
    QCOMPARE(ud->getLogin(), QStringLiteral("night"));
    // No password is filled in: an empty field keeps the account's password.
    QVERIFY(ud->getPassword().isEmpty());
    QCOMPARE(ud->form()->lineEdit_password->placeholderText(), QStringLiteral("(unchanged)"));
    QCOMPARE(ud->getDescription(), QStringLiteral("about night"));
    QCOMPARE(ud->form()->lineEdit_password->echoMode(), QLineEdit::PasswordEchoOnEdit);
    ud->setDescription(QStringLiteral("changed"));
    // Stands in for a click on OK, as this is the signal the window acts on.
    emit ud->sgnOkUserDialog();

    std::unique_ptr<accntUser> r(takeConfirmed(added));
    QVERIFY(r);
    QVERIFY(!r->isNew);
    QCOMPARE(r->row, 2);
    // Only a password the operator typed goes with the edit.
    QVERIFY(r->password.isEmpty());
    QCOMPARE(r->description, QStringLiteral("changed"));

    // A second edit in the same window, this time with a typed password, which must reach the
    // record unchanged.
    emit dlg->usersTable()->cellDoubleClicked(1, 0);
    dlg->userDialog()->setPassword(QStringLiteral("typed"));
    emit dlg->userDialog()->sgnOkUserDialog();
    // reset frees the first record and takes over the second.
    r.reset(takeConfirmed(added));
    QVERIFY(r);
    QCOMPARE(r->password, QStringLiteral("typed"));
}

void TestUsersDialog::tableKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("editRow");       // -2: no user dialog
    QTest::addColumn<bool>("asks");
    // The test makes row 1 current, so Return and Enter must open that row, while Insert must give
    // -1 although a row is current.
    QTest::newRow("Return edits") << int(Qt::Key_Return) << 1 << false;
    QTest::newRow("Enter edits") << int(Qt::Key_Enter) << 1 << false;
    QTest::newRow("Insert adds") << int(Qt::Key_Insert) << -1 << false;
    QTest::newRow("Delete asks") << int(Qt::Key_Delete) << -2 << true;
}

void TestUsersDialog::tableKeys()
{
    QFETCH(int, key);
    QFETCH(int, editRow);
    QFETCH(bool, asks);
    load({"admin", "oper"});
    dlg->show();
    dlg->usersTable()->setCurrentCell(1, 0);
    DialogScript script;
    // Delete opens a question, which blocks until it is answered; No closes it and keeps the
    // account. For the other keys this answer stays unused.
    script.push(DialogScript::button(QMessageBox::No));
    QTest::keyClick(dlg->usersTable(), Qt::Key(key));
    if (editRow == -2) {
        QVERIFY(!dlg->userDialog());
    } else {
        QVERIFY(dlg->userDialog());
        QCOMPARE(dlg->editRow(), editRow);
        QCOMPARE(dlg->userDialog()->getLogin(), editRow == 1 ? QStringLiteral("oper") : QString());
    }
    // Only Delete may open a message box; the other keys must leave the list of seen boxes empty.
    QCOMPARE(script.seen.size(), asks ? 1 : 0);
}

void TestUsersDialog::newDialogReplacesTheOpenOne()
{
    load({"admin", "oper"});
    dlg->usersTable()->setCurrentCell(1, 0);
    dlg->form()->pushButton_edit->click();
    // A QPointer turns null when its object is destroyed, which lets the test tell a dialog that
    // was only hidden from one that is gone.
    QPointer<AddEdetUserDialog> first = dlg->userDialog();
    first->setLogin(QStringLiteral("typed but not confirmed"));
    // Cancel only hides it.
    first->form()->buttonBox->button(QDialogButtonBox::Cancel)->click();
    QVERIFY(first);
    QVERIFY(!first->isVisible());
    QCOMPARE(dlg->userDialog(), first.data());
    // Add starts an empty dialog even though row 1 is still current, so editRow becomes -1 and not
    // 1.
    dlg->form()->pushButton_add->click();
    // No event loop runs between the click and this check, so the old dialog must already be
    // destroyed when click() returns.
    QVERIFY(!first);
    QVERIFY(dlg->userDialog());
    QVERIFY(dlg->userDialog()->getLogin().isEmpty());
    QCOMPARE(dlg->editRow(), -1);
}

void TestUsersDialog::editFollowsItsAccountAcrossAReload()
{
    load({"admin", "oper", "night"});
    Confirmed added;
    watch(added);
    emit dlg->usersTable()->cellDoubleClicked(2, 0);       // "night", id 3
    // A reload while the dialog is open puts another account at row 2.
    auto extra = std::make_shared<accntUser>();
    // An id that load did not give out, since its three accounts have 1 to 3.
    extra->userId = 9;
    extra->login = QStringLiteral("early");
    // The new order is admin 0, early 1, oper 2, night 3, so the edited account moves from row 2
    // to row 3. A window that kept the old row number would send the edit to "oper".
    dlg->setUsers({records[0].get(), extra.get(), records[1].get(), records[2].get()});
    emit dlg->userDialog()->sgnOkUserDialog();
    std::unique_ptr<accntUser> r(takeConfirmed(added));
    QVERIFY(r);
    QCOMPARE(r->row, 3);
    QCOMPARE(dlg->usersTable()->item(r->row, 0)->text(), QStringLiteral("night"));
}

void TestUsersDialog::editOfAnAccountThatVanishedSendsNothing()
{
    load({"admin", "oper"});
    Confirmed added;
    watch(added);
    emit dlg->usersTable()->cellDoubleClicked(1, 0);
    // The account being edited, "oper", is missing from the new list, so no row is left for the
    // edit to go to.
    dlg->setUsers({records[0].get()});
    emit dlg->userDialog()->sgnOkUserDialog();
    QCOMPARE(added.count(), 0);
    // The dialog closes on confirmation even though no record was sent.
    QVERIFY(!dlg->userDialog());
}

void TestUsersDialog::deleteAsksWithTheLoginAndQueuesTheRow()
{
    load({"admin", "oper", "night"});
    dlg->usersTable()->selectRow(1);
    QSignalSpy del(dlg.get(), &UsersDialog::sgnDelUser);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::Yes));
    dlg->form()->pushButton_del->click();
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen[0].title, QStringLiteral("XOL Zevaved"));
    QCOMPARE(script.seen[0].icon, int(QMessageBox::Question));
    QCOMPARE(script.seen[0].text,
             QStringLiteral("<p align='center'>Do you really want to delete the specified user?<br>Name: oper<br></p>"));
    QCOMPARE(del.count(), 1);
    // Starts outside the table, so the value 1 below can only come from getDelUser.
    int row = -1;
    QVERIFY(dlg->getDelUser(&row));
    QCOMPARE(row, 1);
    // The queue held one row and is now empty. A failed call returns false and leaves the caller's
    // variable as it was, which is why row is still 1 afterwards.
    QVERIFY(!dlg->getDelUser(&row));
    QCOMPARE(row, 1);
}

void TestUsersDialog::deleteRefusesTheAdminRowAndNo_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("boxes");
    // On the admin row a Yes brings up a second box with the refusal, hence 2 boxes. On the other
    // row a No ends the matter after the question, hence 1.
    QTest::newRow("admin row, Yes") << 0 << int(QMessageBox::Yes) << 2;
    QTest::newRow("other row, No") << 1 << int(QMessageBox::No) << 1;
}

void TestUsersDialog::deleteRefusesTheAdminRowAndNo()
{
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(int, boxes);
    load({"admin", "oper"});
    dlg->usersTable()->selectRow(row);
    QSignalSpy del(dlg.get(), &UsersDialog::sgnDelUser);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::StandardButton(answer)));
    // Closes the refusal box; it is needed only when the question about the admin row was answered
    // with Yes.
    script.push(DialogScript::button(QMessageBox::Ok));
    dlg->form()->pushButton_del->click();
    QCOMPARE(script.seen.size(), boxes);
    if (boxes == 2) {
        QCOMPARE(script.seen[1].title, QStringLiteral("Error"));
        QCOMPARE(script.seen[1].text, QStringLiteral("You can't remove admin account.\n\n"));
        QCOMPARE(script.seen[1].icon, int(QMessageBox::Warning));
    }
    QCOMPARE(del.count(), 0);
    // A refusal must also leave nothing queued, since a missing signal alone would not show that.
    QVERIFY(dlg->deleteList().isEmpty());
}

void TestUsersDialog::deleteWithoutSelectionDoesNothing()
{
    load({"admin", "oper"});
    // No answer is prepared, because with no row selected no question should open at all.
    DialogScript script;
    QSignalSpy del(dlg.get(), &UsersDialog::sgnDelUser);
    dlg->form()->pushButton_del->click();
    QCOMPARE(script.seen.size(), 0);
    QCOMPARE(del.count(), 0);
}

void TestUsersDialog::deleteQuestionShowsLoginsLiterally()
{
    // Besides tags, the login holds the characters "&lt;" themselves. If the ampersand were not
    // escaped too, the operator would read "<" there and see a different name.
    const QString login = QStringLiteral("<a href=\"http://127.0.0.1/\">x</a><img src=\"/tmp/y.png\">&lt;<b>z");
    load({"admin", login});
    dlg->usersTable()->selectRow(1);
    DialogScript script;
    script.push(DialogScript::button(QMessageBox::No));
    dlg->form()->pushButton_del->click();
    QCOMPARE(script.seen.size(), 1);
    // The box shows the text as rich text; the login in it is escaped, so
    // the operator reads it as it stands: no link, no image.
    const QString text = script.seen[0].text;
    QVERIFY(!text.contains(QStringLiteral("<a ")));
    QVERIFY(!text.contains(QStringLiteral("<img")));
    // Renders the text as a rich text widget does, so the plain text read back is what the
    // operator sees and must contain the login character for character.
    QTextDocument shown;
    shown.setHtml(text);
    QVERIFY2(shown.toPlainText().contains(QStringLiteral("Name: ") + login), qPrintable(shown.toPlainText()));
}

void TestUsersDialog::deleteTakesTheAccountsChosenBeforeAReload()
{
    load({"admin", "oper", "night", "day"});
    QTableWidget *t = dlg->usersTable();
    // The form allows a single selected row; this mode is set so that two accounts can be chosen
    // for one deletion.
    t->setSelectionMode(QAbstractItemView::MultiSelection);
    // The lower row is selected first on purpose of the check below, which expects the accounts in
    // table order and not in the order of selection.
    t->setRangeSelected(QTableWidgetSelectionRange(3, 0, 3, 2), true);    // "day", id 4
    t->setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 2), true);    // "night", id 3
    QSignalSpy del(dlg.get(), &UsersDialog::sgnDelUser);
    // While the question is open a reload rebuilds the table: another
    // account comes first, "day" is gone, and the selection is lost.
    auto extra = std::make_shared<accntUser>();
    extra->userId = 9;
    extra->login = QStringLiteral("early");
    DialogScript script;
    // Runs the reload while the question is still open and then answers Yes, so the window has to
    // know the chosen accounts from before the question.
    script.push(DialogScript::during(
        [&](QDialog *) { dlg->setUsers({records[0].get(), extra.get(), records[1].get(), records[2].get()}); },
        DialogScript::button(QMessageBox::Yes)));
    dlg->form()->pushButton_del->click();
    QCOMPARE(script.seen.size(), 1);
    // One signal covers the whole selection, not one for each account.
    QCOMPARE(del.count(), 1);
    // The list holds account ids, not rows: "night" was at row 2 with id 3 and "day" at row 3 with
    // id 4. Ids stay valid across a reload; they are turned into rows only when getDelUser is
    // called.
    QCOMPARE(dlg->deleteList(), (QList<QVariant>{3, 4}));
    // "day" is no longer listed and skipped; "night" is found at its new row.
    int row = -1;
    QVERIFY(dlg->getDelUser(&row));
    QCOMPARE(row, 3);
    QCOMPARE(t->item(row, 0)->text(), QStringLiteral("night"));
    // "day" gives no row, so after "night" the queue is finished.
    QVERIFY(!dlg->getDelUser(&row));
}

void TestUsersDialog::sessionsTable()
{
    dlg->addRowSess("2026-12-14 10:00", "10.0.0.5", "1.0.3", "oper");
    dlg->addRowSess("2026-12-14 11:00", "10.0.0.6", "1.0.4", "night");
    QTableWidget *t = dlg->sessionsTable();
    QCOMPARE(t->rowCount(), 2);
    QCOMPARE(t->item(1, 0)->text(), QStringLiteral("2026-12-14 11:00"));
    QCOMPARE(t->item(1, 1)->text(), QStringLiteral("10.0.0.6"));
    QCOMPARE(t->item(1, 2)->text(), QStringLiteral("1.0.4"));
    QCOMPARE(t->item(1, 3)->text(), QStringLiteral("night"));
    // The resizeRows calls have no result to compare; they only have to return. They are made with
    // 7, which is beyond the two rows present, and once more after the table has been emptied.
    dlg->resizeRows(1);
    dlg->resizeRows(7);
    dlg->clearSess();
    QCOMPARE(t->rowCount(), 0);
    dlg->resizeRows(1);
}

void TestUsersDialog::returnInDescription_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("confirmed");
    // The three ways to press Return in the description: only the plain key confirms the dialog
    // and leaves the text at "abc". The other two add a line break, giving "abc\n", and must not
    // confirm.
    QTest::newRow("Return confirms") << int(Qt::Key_Return) << int(Qt::NoModifier) << "abc" << 1;
    QTest::newRow("Control+Return adds a paragraph") << int(Qt::Key_Return) << int(Qt::ControlModifier) << "abc\n" << 0;
    QTest::newRow("keypad Enter breaks the line") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "abc\n" << 0;
}

void TestUsersDialog::returnInDescription()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, description);
    QFETCH(int, confirmed);
    // Tests the user dialog on its own, without the account window, so the only receiver of the OK
    // signal is the spy.
    AddEdetUserDialog ud;
    ud.show();
    // The dialog has to be on screen before the description field is given the focus and the keys
    // are sent.
    QVERIFY(QTest::qWaitForWindowExposed(&ud));
    QPlainTextEdit *desc = ud.form()->plainTextEdit_desc;
    desc->setFocus();
    QSignalSpy ok(&ud, &AddEdetUserDialog::sgnOkUserDialog);
    QTest::keyClicks(desc, QStringLiteral("abc"));
    QTest::keyClick(desc, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Comparing the text as well as the count shows that a confirming Return does not also leave a
    // line break in the description.
    QCOMPARE(ud.getDescription(), description);
    QCOMPARE(ok.count(), confirmed);
}

// Supplies main() with an application object and runs the private slots as tests. The .moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestUsersDialog)
#include "tst_usersdialog.moc"
