#pragma once

#include <QDialog>
#include <QList>

class QTableWidget;
class Ui_AdminRoleDialog;

// The window in which an administrator sets, for one device, the rights of
// every user: one row per user with the name and three check boxes, one
// per DeviceRole bit. It remembers which rows the operator changed and on
// "Apply" tells its owner to save them. It holds no network code: the
// device page fills it and sends the requests.
class AdminRoleDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AdminRoleDialog(QWidget *parent = nullptr);
    ~AdminRoleDialog() override;

    // Appends one user row with the rights mask `role`; `kind` (0 to 4)
    // selects the captions of the three boxes. Returns the row's index.
    int addRowRole(const QString &name, int role, int kind);
    // The DeviceRole mask that the boxes of `row` show now.
    int getRowRole(int row);
    // Sets the boxes of `row` to the mask `role` (the row counts as changed).
    void setRowRole(int row, int role);
    // Takes the oldest changed row into *row and returns true; false (and
    // *row untouched) when no row is left.
    bool getChangeRow(int *row);
    // Removes every row and forgets the changed rows, so that the owner can
    // load the rights afresh into the same window.
    void clearRows();

    QTableWidget *table() const;

public slots:
    void sltOkRowRole();
    void sltTableChange(int row, int column);

signals:
    void sgnOkAdminRole();

private:
    Ui_AdminRoleDialog *ui;
    bool rowsLoaded = false;
    QList<qint32> changedRows;
};
