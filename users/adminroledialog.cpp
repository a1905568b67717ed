/*
 * Shows each user's rights mask as three check boxes and turns the boxes back into a mask. The
 * number of a bit is also the offset of its column, so filling, reading and setting a row share
 * one loop shape. rowsLoaded is false while rows are filled or removed, so sltTableChange takes
 * only later cell changes as edits. Edited rows wait in changedRows until getChangeRow has taken
 * them one by one.
 */
#include "adminroledialog.h"
#include "clientlog.h"

#include "constants.h"
#include "ui_AdminRoleDialog.h"

#include <QDebug>
#include <QHeaderView>
#include <QTableWidgetItem>

namespace {

// Bit n of a mask sits in column FirstRightColumn + n, so bit 2 is column 3.
constexpr int NameColumn = 0;
constexpr int FirstRightColumn = 1;
constexpr int RightCount = 3;

} // namespace

AdminRoleDialog::AdminRoleDialog(QWidget *parent)
    : QDialog(parent), ui(new Ui_AdminRoleDialog)
{
    ui->setupUi(this);
    QHeaderView *header = ui->tableWidgetRoles->horizontalHeader();
    // This call sets every section, so it has to come before the loop that narrows the rights
    // columns; the name column keeps the stretch.
    header->setSectionResizeMode(QHeaderView::Stretch);
    for (int column = FirstRightColumn; column < FirstRightColumn + RightCount; ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

AdminRoleDialog::~AdminRoleDialog()
{
    delete ui;
}

QTableWidget *AdminRoleDialog::table() const
{
    return ui->tableWidgetRoles;
}

int AdminRoleDialog::addRowRole(const QString &name, int role, int kind)
{
    // The kind indexes the caption array below, so one out of range falls back to 0 and the row is
    // still added.
    if (kind < 0 || kind >= int(Rest::RoleCaptions.size())) {
        qWarning() << "addRowRole" << "unknown device kind" << kind;
        kind = 0;
    }
    const auto &captions = Rest::RoleCaptions[size_t(kind)];

    // setItem and setRowCount report changes; without this the new row would be queued as edited.
    rowsLoaded = false;
    QTableWidget *t = ui->tableWidgetRoles;
    const int row = t->rowCount();
    t->setRowCount(row + 1);

    auto *nameItem = new QTableWidgetItem(name);
    nameItem->setTextAlignment(Qt::AlignCenter);
    t->setItem(row, NameColumn, nameItem);

    for (int bit = 0; bit < RightCount; ++bit) {
        auto *item = new QTableWidgetItem(tr(captions[size_t(bit)].toUtf8().constData()));
        Qt::ItemFlags flags = item->flags() | Qt::ItemIsUserCheckable;
        // The configuration right is shown but cannot be changed here.
        if (bit == RightCount - 1)
            flags &= ~Qt::ItemIsEnabled;
        item->setFlags(flags);
        // A role of 5 (binary 101) checks the first and third box and leaves the second clear.
        item->setCheckState((role & (1 << bit)) ? Qt::Checked : Qt::Unchecked);
        t->setItem(row, FirstRightColumn + bit, item);
    }
    rowsLoaded = true;
    return row;
}

// The disabled third box is read too, so a configuration right that was set survives the round
// trip. A missing cell counts as unchecked, and a row that does not exist gives 0.
int AdminRoleDialog::getRowRole(int row)
{
    int mask = 0;
    for (int bit = 0; bit < RightCount; ++bit) {
        const QTableWidgetItem *item = ui->tableWidgetRoles->item(row, FirstRightColumn + bit);
        if (item && item->checkState() == Qt::Checked)
            mask |= 1 << bit;
    }
    return mask;
}

void AdminRoleDialog::setRowRole(int row, int role)
{
    for (int bit = 0; bit < RightCount; ++bit) {
        if (QTableWidgetItem *item = ui->tableWidgetRoles->item(row, FirstRightColumn + bit))
            item->setCheckState((role & (1 << bit)) ? Qt::Checked : Qt::Unchecked);
    }
}

bool AdminRoleDialog::getChangeRow(int *row)
{
    if (changedRows.isEmpty() || !row)
        return false;
    *row = changedRows.takeFirst();
    return true;
}

// The queued numbers are dropped with the rows, since they would point at other users after the
// next fill. rowsLoaded stays false until addRowRole has added a row.
void AdminRoleDialog::clearRows()
{
    rowsLoaded = false;
    ui->tableWidgetRoles->setRowCount(0);
    changedRows.clear();
}

void AdminRoleDialog::sltOkRowRole()
{
    emit sgnOkAdminRole();
}

void AdminRoleDialog::sltTableChange(int row, int column)
{
    if (!rowsLoaded)
        return;
    qCDebug(lcXolClient) << "sltTableChange" << "row:" << row << "column:" << column;
    // Several edits of one row queue it once; after getChangeRow has taken it, a new edit queues
    // it again.
    if (!changedRows.contains(row))
        changedRows.append(row);
}
