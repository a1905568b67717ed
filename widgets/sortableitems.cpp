#include "sortableitems.h"

namespace {
qlonglong numberOf(const QTableWidgetItem &item)
{
    bool ok = false;
    const qlonglong value = item.text().trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}
} // namespace

bool numberTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    return numberOf(*this) < numberOf(other);
}

bool boolTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    return checkState() < other.checkState();
}
