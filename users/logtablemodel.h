#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVector>

// The text cells of one history table: titled columns, rows numbered from
// 1, every filled cell centred. A cell whose text is empty is an empty
// cell (no text, no alignment). Read-only for the views; the window fills
// it once, before it is installed on a table.
class LogTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    LogTableModel(const QStringList &titles, int rows, QObject *parent = nullptr);

    // Sets one cell; signals nothing (the model is filled before any view
    // shows it). Cells outside the table are ignored.
    void setText(int row, int column, const QString &text);
    QString text(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    QStringList m_titles;
    int m_rows = 0;
    QVector<QString> m_cells;   // row by row
};
