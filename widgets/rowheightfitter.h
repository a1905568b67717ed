#pragma once

#include <QObject>
#include <QVector>

class QTableView;
class QWidget;

// Fits the rows of a table view to their contents as they come into view,
// instead of measuring every row of a long table at once: a row is
// measured with QTableView::resizeRowToContents the first time it shows in
// the viewport (after a fill, on scrolling, on a resize of the viewport).
// Rows not yet seen take the height most rows of the first screen have, so
// the scroll range is that of the measured table as long as the rows are
// alike. A table that fits in its viewport is measured whole, as
// resizeRowsToContents() would do.
class RowHeightFitter : public QObject
{
    Q_OBJECT
public:
    // Watches `view`; the fitter is a child of the view.
    explicit RowHeightFitter(QTableView *view);

    // To be called when the view has a new model or new rows: forgets
    // which rows were measured and measures those in view.
    void refit();
    // Whether `row` has been measured since the last refit().
    bool isMeasured(int row) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Measures the rows in view not measured yet; false when there were none.
    bool fitVisible();
    int rowCount() const;
    // Gives the rows not measured the height most measured rows have.
    void estimateUnseen();

    QTableView *m_view;
    QWidget *m_viewport;        // watched for resizes and showing
    QVector<bool> m_measured;
    bool m_fitting = false;
    bool m_estimate = false;    // the first rows measured after refit() set the others' height
};
