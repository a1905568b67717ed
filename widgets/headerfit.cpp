/*
 * Works out from the widget style how wide a header section must be to show its title, and grows
 * the sections that fall short. The measurement takes text, font and icon from the header's model,
 * so the model needs its titles before sections are widened.
 */
#include "headerfit.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QStyle>
#include <QStyleOptionHeader>

int sectionTitleWidth(const QHeaderView *header, int logical)
{
    const QAbstractItemModel *model = header ? header->model() : nullptr;
    if (!model || header->orientation() != Qt::Horizontal || header->isSectionHidden(logical))
        return 0;
    const QString text = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.isEmpty())
        return 0;
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.section = logical;
    option.text = text;
    // A font the model gives for this title replaces the header's own, since a bolder or larger
    // one needs more room.
    const QVariant font = model->headerData(logical, Qt::Horizontal, Qt::FontRole);
    option.fontMetrics = QFontMetrics(font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : header->font());
    option.icon = qvariant_cast<QIcon>(model->headerData(logical, Qt::Horizontal, Qt::DecorationRole));
    // Ascending order maps to SortDown, the same pairing QHeaderView uses when it paints.
    if (header->isSortIndicatorShown() && header->sortIndicatorSection() == logical)
        option.sortIndicator = header->sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortDown
                                                                                  : QStyleOptionHeader::SortUp;
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

void widenSectionsToTitles(QHeaderView *header)
{
    if (!header)
        return;
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->sectionResizeMode(logical) != QHeaderView::Interactive)
            continue;
        // Hidden or untitled sections measure 0 and so stay as they are. With a size of 120, a
        // title needing 140 widens the section to 140; one needing 90 changes nothing.
        const int title = sectionTitleWidth(header, logical);
        if (header->sectionSize(logical) < title)
            header->resizeSection(logical, title);
    }
}
