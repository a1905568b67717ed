#include "rowheightfitter.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

RowHeightFitter::RowHeightFitter(QTableView *view)
    : QObject(view)
    , m_view(view)
    , m_viewport(view->viewport())
{
    m_viewport->installEventFilter(this);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fitVisible(); });
}

int RowHeightFitter::rowCount() const
{
    const QAbstractItemModel *model = m_view->model();
    return model ? model->rowCount(m_view->rootIndex()) : 0;
}

bool RowHeightFitter::isMeasured(int row) const
{
    return row >= 0 && row < m_measured.size() && m_measured.at(row) && m_measured.size() == rowCount();
}

void RowHeightFitter::refit()
{
    m_measured.fill(false, rowCount());
    m_estimate = true;
    // With the view scrolled beyond the new rows, nothing is in view until
    // the scroll bar takes the new range; its move measures then.
    fitVisible();
}

void RowHeightFitter::estimateUnseen()
{
    // The rows not seen yet take the height most measured rows have.
    QHeaderView *header = m_view->verticalHeader();
    QHash<int, int> heights;
    QVector<int> measured;
    for (int row = 0; row < m_measured.size(); ++row) {
        if (m_measured.at(row)) {
            measured.append(row);
            ++heights[header->sectionSize(row)];
        }
    }
    if (measured.isEmpty() || measured.size() == m_measured.size())
        return;
    int common = header->defaultSectionSize();
    int best = 0;
    for (auto it = heights.cbegin(); it != heights.cend(); ++it) {
        if (it.value() > best || (it.value() == best && it.key() < common)) {
            best = it.value();
            common = it.key();
        }
    }
    if (common == header->defaultSectionSize())
        return;
    QVector<int> sizes;
    sizes.reserve(measured.size());
    for (int row : measured)
        sizes.append(header->sectionSize(row));
    // One pass over every section, instead of one resize per row.
    header->setDefaultSectionSize(common);
    for (int i = 0; i < measured.size(); ++i)
        header->resizeSection(measured.at(i), sizes.at(i));
}

bool RowHeightFitter::fitVisible()
{
    if (m_fitting)
        return false;
    const int rows = rowCount();
    if (m_measured.size() != rows)
        m_measured.fill(false, rows);
    if (rows == 0)
        return false;
    m_fitting = true;
    QHeaderView *header = m_view->verticalHeader();
    bool any = false;
    // Measuring may shrink rows and bring more of them in view.
    for (int pass = 0; pass < 8; ++pass) {
        const int first = header->visualIndexAt(0);
        if (first < 0)
            break;
        int last = header->visualIndexAt(qMax(0, m_viewport->height() - 1));
        if (last < 0)
            last = rows - 1;
        bool changed = false;
        for (int visual = first; visual <= last; ++visual) {
            const int row = header->logicalIndex(visual);
            if (row < 0 || row >= rows || m_measured.at(row))
                continue;
            m_measured[row] = true;
            m_view->resizeRowToContents(row);
            changed = true;
        }
        if (!changed)
            break;
        any = true;
        if (m_estimate) {
            m_estimate = false;
            estimateUnseen();
        }
    }
    m_fitting = false;
    return any;
}

bool RowHeightFitter::eventFilter(QObject *watched, QEvent *event)
{
    // Only the type and the address are looked at first: the viewport also
    // sends events while the view is being destroyed.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && watched == m_viewport)
        fitVisible();
    return QObject::eventFilter(watched, event);
}
