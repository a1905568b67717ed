/*
 * Keeps descriptors in the order they were added, beside three hash indexes that answer look-ups
 * by tree id, device id and tree row. Each listed non-null descriptor has one entry holding the
 * keys it was last filed under, so it can be taken out of the indexes after its own fields have
 * changed. A look-up checks what it finds against the descriptor's present fields and files the
 * mismatches anew.
 */
#include "gatewaylist.h"

#include "gatewaydesc.h"

#include <QVarLengthArray>

namespace {

// Only a device with a page and a device id answers to it: 0 (a device
// without a device record) names no device.
bool answersToDeviceId(const GatewayDesc *d)
{
    return d->type != 0 && d->form && d->device_id > 0;
}

} // namespace

void GatewayList::file(GatewayDesc *desc, Entry &entry) const
{
    // unfile() removes by these copies, not by the descriptor's fields, so they have to match the
    // inserts below.
    entry.treeId = desc->tree_id;
    entry.deviceId = desc->device_id;
    entry.hasDeviceId = answersToDeviceId(desc);
    entry.item = desc->item;
    m_byTreeId.insert(entry.treeId, desc);
    if (entry.hasDeviceId)
        m_byDeviceId.insert(entry.deviceId, desc);
    if (entry.item)
        m_byItem.insert(entry.item, desc);
    ++m_filings;
}

void GatewayList::unfile(GatewayDesc *desc, const Entry &entry) const
{
    m_byTreeId.remove(entry.treeId, desc);
    if (entry.hasDeviceId)
        m_byDeviceId.remove(entry.deviceId, desc);
    if (entry.item)
        m_byItem.remove(entry.item, desc);
}

void GatewayList::refile(GatewayDesc *desc) const
{
    const auto it = m_entries.find(desc);
    if (it == m_entries.end())
        return;
    // The old keys go out before file() overwrites them in the entry. The order stays, so a
    // rekeyed descriptor keeps its rank among those sharing a key.
    unfile(desc, *it);
    file(desc, *it);
}

void GatewayList::append(GatewayDesc *desc)
{
    m_list.append(desc);
    // A null stays in the list but gets no entry, so no look-up returns it.
    if (!desc)
        return;
    Entry &entry = m_entries[desc];
    // Appending A, B, A to a new list files A once, with order 0 and two occurrences; only the
    // second removeOne(A) takes it out of the indexes.
    if (entry.occurrences++ == 0) {
        entry.order = m_nextOrder++;
        file(desc, entry);
    }
}

bool GatewayList::removeOne(GatewayDesc *desc)
{
    if (!m_list.removeOne(desc))
        return false;
    const auto it = m_entries.find(desc);
    if (it != m_entries.end() && --it->occurrences == 0) {
        unfile(desc, *it);
        m_entries.erase(it);
    }
    return true;
}

void GatewayList::clear()
{
    m_list.clear();
    m_entries.clear();
    m_byTreeId.clear();
    m_byDeviceId.clear();
    m_byItem.clear();
}

void GatewayList::rekey(GatewayDesc *desc)
{
    refile(desc);
}

// Of the descriptors filed under the key, the earliest in the list that
// still has it. One whose key changed in place since it was filed is filed
// anew under its keys as they are now.
template<typename Key, typename Valid>
GatewayDesc *GatewayList::find(const QMultiHash<Key, GatewayDesc *> &index, Key key, Valid valid) const
{
    GatewayDesc *found = nullptr;
    quint64 foundOrder = 0;
    // Refiling changes the index being walked, so stale descriptors wait until the loop is done.
    QVarLengthArray<GatewayDesc *, 4> stale;
    for (auto it = index.constFind(key); it != index.cend() && it.key() == key; ++it) {
        GatewayDesc *d = it.value();
        // This reads the descriptor's fields, so a descriptor must leave the list before it is
        // deleted.
        if (!valid(d)) {
            stale.append(d);
            continue;
        }
        // The hash does not keep list order: of two matches with orders 5 and 2, the one with 2 is
        // returned.
        const quint64 order = m_entries.value(d).order;
        if (!found || order < foundOrder) {
            found = d;
            foundOrder = order;
        }
    }
    for (GatewayDesc *d : stale)
        refile(d);
    return found;
}

GatewayDesc *GatewayList::byTreeId(int treeId) const
{
    return find(m_byTreeId, treeId, [treeId](const GatewayDesc *d) { return d->tree_id == treeId; });
}

GatewayDesc *GatewayList::byDeviceId(int deviceId) const
{
    return find(m_byDeviceId, deviceId, [deviceId](const GatewayDesc *d) {
        return d->device_id == deviceId && answersToDeviceId(d);
    });
}

GatewayDesc *GatewayList::byItem(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    return find(m_byItem, item, [item](const GatewayDesc *d) { return d->item == item; });
}
