#pragma once

#include "logtablemodel.h"

#include <QFont>
#include <QVariant>
#include <QVector>

// The cells of one alarm table: text cells as the history tables hold
// them, every cell centred, and each row in the look of its alarm: bold
// red while nobody controls it, plain black otherwise. A row costs its
// texts and one flag; the two looks are shared by every cell. Filled
// before a view shows it; a name that comes later changes its cells.
class AlarmTableModel : public LogTableModel
{
    Q_OBJECT
public:
    // `font` is the table's font, the plain look's; the other is its bold.
    AlarmTableModel(const QStringList &titles, int rows, const QFont &font, QObject *parent = nullptr);

    void setUncontrolled(int row, bool uncontrolled);
    // Changes one cell of a table on show, and tells its views.
    void changeText(int row, int column, const QString &text);
    bool isUncontrolled(int row) const;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QVector<bool> m_uncontrolled;
    QVariant m_fonts[2];
    QVariant m_colours[2];
};
