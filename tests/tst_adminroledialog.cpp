/*
 * Checks the dialog that shows each user's rights as a row of three check boxes and collects the
 * rows an operator changes. A role is a bit mask: bit 0 is in column 1, bit 1 in column 2 and bit
 * 2 in column 3, while column 0 holds the name. Tests load rows with addRowRole(), change boxes
 * either through the table items or by real clicks, then take the changed rows out with
 * getChangeRow() until it returns false and read the new masks with getRowRole().
 */
#include "adminroledialog.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QPushButton>
#include <QtTest>

class TestAdminRoleDialog : public QObject
{
    Q_OBJECT
private slots:
    void rowShowsTheMaskWithCaptionsOfTheKind_data();
    void rowShowsTheMaskWithCaptionsOfTheKind();
    void changedRowsComeOutInOrderOfFirstChange();
    void untickingAgainStillHandsTheRowOver();
    void loadingRecordsNoChange();
    void clickingTheGreyedBoxChangesNothing();
    void applyEmitsAndTheSecondApplyHandsNothing();
    void clearRowsEmptiesTableAndChanges();
    void formAsBuiltAndCancelOnlyHides();

private:
    static void clickCheckBox(QTableWidget *table, int row, int column);
};

// Asks the style where it draws the check box within the cell and clicks its centre. A click
// elsewhere in the cell would not toggle the box, so the tests on clicking depend on this
// position.
void TestAdminRoleDialog::clickCheckBox(QTableWidget *table, int row, int column)
{
    const QModelIndex index = table->model()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(table->viewport());
    option.rect = table->visualRect(index);
    // The style reserves room for a check box only if the item is said to have one; without this
    // flag there is no rectangle to click in.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

// The kind selects the captions and the role only the ticks: kinds 1 and 3 begin with "View
// Subscr.", 2 and 4 with "View". An unknown kind such as 9 leaves the captions empty, yet its mask
// is still shown and read back.
void TestAdminRoleDialog::rowShowsTheMaskWithCaptionsOfTheKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("role");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("gateway, mask 5") << 1 << 5 << QStringList{"View Subscr.", "Management", "Config."};
    QTest::newRow("ping, mask 2") << 2 << 2 << QStringList{"View", "Management", "Config."};
    QTest::newRow("SFP, mask 7") << 3 << 7 << QStringList{"View Subscr.", "Management", "Config."};
    QTest::newRow("XOL, mask 0") << 4 << 0 << QStringList{"View", "Management", "Config."};
    QTest::newRow("kind out of range") << 9 << 1 << QStringList{"", "", ""};
}

void TestAdminRoleDialog::rowShowsTheMaskWithCaptionsOfTheKind()
{
    QFETCH(int, kind);
    QFETCH(int, role);
    QFETCH(QStringList, captions);

    AdminRoleDialog dialog;
    // A row in front makes the tested one row 1, so a mix-up with row 0 would show.
    QCOMPARE(dialog.addRowRole(QStringLiteral("first"), 0, 1), 0);
    QCOMPARE(dialog.addRowRole(QStringLiteral("anna"), role, kind), 1);
    QTableWidget *t = dialog.table();
    QCOMPARE(t->item(1, 0)->text(), QStringLiteral("anna"));
    for (int bit = 0; bit < 3; ++bit) {
        QTableWidgetItem *item = t->item(1, bit + 1);
        QCOMPARE(item->text(), captions.at(bit));
        // For role 5 the tests of 1, 2 and 4 give ticked, unticked, ticked.
        QCOMPARE(item->checkState(), (role & (1 << bit)) ? Qt::Checked : Qt::Unchecked);
        QVERIFY(item->flags() & Qt::ItemIsUserCheckable);
        // The third right is shown but greyed: its item stays checkable, so the tick is visible,
        // but is not enabled.
        QCOMPARE(bool(item->flags() & Qt::ItemIsEnabled), bit != 2);
    }
    QCOMPARE(dialog.getRowRole(1), role);
    QStringList headers;
    for (int c = 0; c < t->columnCount(); ++c)
        headers << t->horizontalHeaderItem(c)->text();
    QCOMPARE(headers, (QStringList{"Name", "Role1", "Role2", "Role3"}));
}

void TestAdminRoleDialog::changedRowsComeOutInOrderOfFirstChange()
{
    AdminRoleDialog dialog;
    for (int i = 0; i < 4; ++i)
        dialog.addRowRole(QStringLiteral("u%1").arg(i), 1, 1);
    // All rows start with mask 1. Row 2 gains bit 1 (mask 3), row 0 does the same, then row 2
    // loses bit 0 (mask 2). Row 2 must come out once, in the place of its first change, with its
    // final mask 2; row 0 follows with 3.
    dialog.table()->item(2, 2)->setCheckState(Qt::Checked);
    dialog.table()->item(0, 2)->setCheckState(Qt::Checked);
    dialog.table()->item(2, 1)->setCheckState(Qt::Unchecked);

    int row = -1;
    QVERIFY(dialog.getChangeRow(&row));
    QCOMPARE(row, 2);
    QCOMPARE(dialog.getRowRole(row), 2);
    QVERIFY(dialog.getChangeRow(&row));
    QCOMPARE(row, 0);
    QCOMPARE(dialog.getRowRole(row), 3);
    // An arbitrary value that must survive: when no change is left, the caller's variable is not
    // written.
    row = 42;
    QVERIFY(!dialog.getChangeRow(&row));
    QCOMPARE(row, 42);
}

// The mask goes from 5 to 7 and back to 5. The row is still reported, because a change is recorded
// when it happens and not by comparing with the loaded mask.
void TestAdminRoleDialog::untickingAgainStillHandsTheRowOver()
{
    AdminRoleDialog dialog;
    dialog.addRowRole(QStringLiteral("anna"), 5, 1);
    dialog.table()->item(0, 2)->setCheckState(Qt::Checked);
    dialog.table()->item(0, 2)->setCheckState(Qt::Unchecked);
    int row = -1;
    QVERIFY(dialog.getChangeRow(&row));
    QCOMPARE(row, 0);
    QCOMPARE(dialog.getRowRole(0), 5);
    QVERIFY(!dialog.getChangeRow(&row));
}

// Filling a row also sets its check states; if those counted as changes, every loaded row would be
// handed over at the next apply.
void TestAdminRoleDialog::loadingRecordsNoChange()
{
    AdminRoleDialog dialog;
    for (int i = 0; i < 3; ++i)
        dialog.addRowRole(QStringLiteral("u%1").arg(i), 7, 2);
    int row = -1;
    QVERIFY(!dialog.getChangeRow(&row));
}

void TestAdminRoleDialog::clickingTheGreyedBoxChangesNothing()
{
    AdminRoleDialog dialog;
    // Mask 4 ticks just the greyed third box, so a click that got through would visibly untick it.
    dialog.addRowRole(QStringLiteral("anna"), 4, 1);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    clickCheckBox(dialog.table(), 0, 3);
    QCOMPARE(dialog.table()->item(0, 3)->checkState(), Qt::Checked);
    int row = -1;
    QVERIFY(!dialog.getChangeRow(&row));

    // The same click on an enabled box does change it.
    clickCheckBox(dialog.table(), 0, 2);
    QCOMPARE(dialog.table()->item(0, 2)->checkState(), Qt::Checked);
    QVERIFY(dialog.getChangeRow(&row));
    QCOMPARE(row, 0);
    // The loaded 4 plus bit 1, worth 2.
    QCOMPARE(dialog.getRowRole(0), 6);
}

void TestAdminRoleDialog::applyEmitsAndTheSecondApplyHandsNothing()
{
    AdminRoleDialog dialog;
    dialog.addRowRole(QStringLiteral("anna"), 1, 2);
    QSignalSpy ok(&dialog, &AdminRoleDialog::sgnOkAdminRole);
    QList<int> collected;
    // Takes the rows from within the signal, as a receiver of it can. The connection is direct, so
    // the list is filled by the time the click returns.
    connect(&dialog, &AdminRoleDialog::sgnOkAdminRole, this, [&] {
        int row = 0;
        while (dialog.getChangeRow(&row))
            collected << row;
    });
    dialog.table()->item(0, 2)->setCheckState(Qt::Checked);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_apply")), Qt::LeftButton);
    QCOMPARE(ok.count(), 1);
    QCOMPARE(collected, QList<int>{0});
    // Applying again still emits the signal, but the first round has emptied the record of
    // changes, so nothing is added to the list.
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_apply")), Qt::LeftButton);
    QCOMPARE(ok.count(), 2);
    QCOMPARE(collected, QList<int>{0});

    // Shown first, since a dialog that was never visible would pass the check below whatever the
    // button does.
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton_cancel")), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
}

void TestAdminRoleDialog::clearRowsEmptiesTableAndChanges()
{
    AdminRoleDialog dialog;
    dialog.addRowRole(QStringLiteral("anna"), 1, 2);
    dialog.table()->item(0, 2)->setCheckState(Qt::Checked);
    // The change is still waiting here. If it outlived its row, a later getChangeRow() would name
    // a row that is gone or belongs to another user.
    dialog.clearRows();
    QCOMPARE(dialog.table()->rowCount(), 0);
    int row = -1;
    QVERIFY(!dialog.getChangeRow(&row));
    QCOMPARE(dialog.addRowRole(QStringLiteral("bob"), 2, 2), 0);
}

void TestAdminRoleDialog::formAsBuiltAndCancelOnlyHides()
{
    // QPointer turns null when its object is destroyed, so the check after the click can tell a
    // hidden dialog from a deleted one.
    QPointer<AdminRoleDialog> dialog = new AdminRoleDialog;
    QCOMPARE(dialog->size(), QSize(823, 735));
    QVERIFY(!dialog->windowIcon().isNull());
    QTableWidget *t = dialog->table();
    QCOMPARE(t->maximumWidth(), 805);
    QCOMPARE(t->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(t->selectionMode(), QAbstractItemView::NoSelection);
    // The name column takes the free width, the rights fit their captions.
    QCOMPARE(t->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
    for (int column = 1; column <= 3; ++column)
        QCOMPARE(t->horizontalHeader()->sectionResizeMode(column), QHeaderView::ResizeToContents);
    auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("pushButton_cancel"));
    QVERIFY(cancel);
    // In a button's text "&&" shows as a single ampersand; one alone would mark a shortcut key.
    QCOMPARE(cancel->text(), QStringLiteral("Cancel && Close"));
    dialog->show();
    cancel->click();
    QVERIFY(dialog);
    QVERIFY(!dialog->isVisible());
    // The dialog has no parent, so the test has to delete it.
    delete dialog;
}

QTEST_MAIN(TestAdminRoleDialog)
#include "tst_adminroledialog.moc"
