/*
 * Orders table cells by number or by check state; the number is parsed at the first comparison,
 * kept, and parsed again after setData() has changed the text.
 */
#include "sortableitems.h"

namespace {
qlonglong numberOf(const QTableWidgetItem &item)
{
    bool ok = false;
    const qlonglong value = item.text().trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}
} // namespace

qlonglong numberTableWidgetItem::number() const
{
    if (!m_numberRead) {
        m_number = numberOf(*this);
        m_numberRead = true;
    }
    return m_number;
}

void numberTableWidgetItem::setData(int role, const QVariant &value)
{
    // QTableWidgetItem treats both roles as the same text, so either one makes the kept number
    // stale.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        m_numberRead = false;
    QTableWidgetItem::setData(role, value);
}

bool numberTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    const auto *number = dynamic_cast<const numberTableWidgetItem *>(&other);
    return this->number() < (number ? number->number() : numberOf(other));
}

bool boolTableWidgetItem::operator<(const QTableWidgetItem &other) const
{
    return checkState() < other.checkState();
}
