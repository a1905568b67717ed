#include "gatewaylist.h"

#include "gatewaydesc.h"

void GatewayList::append(GatewayDesc *desc)
{
    m_list.append(desc);
    m_dirty = true;
}

bool GatewayList::removeOne(GatewayDesc *desc)
{
    // Taking an entry out keeps the indexes valid: its entries go under the
    // keys it was indexed with, even when its fields changed since. A key
    // that another descriptor shares is found again by the rebuild on a miss.
    if (!m_dirty && desc) {
        const auto keys = m_keys.find(desc);
        if (keys != m_keys.end()) {
            auto forget = [desc](auto &index, auto key) {
                auto it = index.find(key);
                if (it != index.end() && it.value() == desc)
                    index.erase(it);
            };
            forget(m_byTreeId, keys->treeId);
            forget(m_byDeviceId, keys->deviceId);
            forget(m_byItem, keys->item);
            m_keys.erase(keys);
        }
    }
    return m_list.removeOne(desc);
}

void GatewayList::moveToEnd(GatewayDesc *desc)
{
    if (m_list.removeOne(desc))
        m_list.append(desc);
    m_dirty = true;
}

void GatewayList::clear()
{
    m_list.clear();
    m_dirty = true;
}

void GatewayList::rebuild() const
{
    m_byTreeId.clear();
    m_byDeviceId.clear();
    m_byItem.clear();
    m_keys.clear();
    m_byTreeId.reserve(m_list.size());
    m_keys.reserve(m_list.size());
    m_byItem.reserve(m_list.size());
    for (GatewayDesc *d : m_list) {
        if (!d)
            continue;
        if (!m_byTreeId.contains(d->tree_id))
            m_byTreeId.insert(d->tree_id, d);
        if (d->type != 0 && d->form && !m_byDeviceId.contains(d->device_id))
            m_byDeviceId.insert(d->device_id, d);
        if (!m_byItem.contains(d->item))
            m_byItem.insert(d->item, d);
        m_keys.insert(d, {d->tree_id, d->device_id, d->item});
    }
    m_dirty = false;
}

// A hit that no longer matches, or a miss, may come from a descriptor
// changed in place since the last rebuild: rebuild once and look again.
template<typename Key, typename Valid>
GatewayDesc *GatewayList::find(const QHash<Key, GatewayDesc *> &index, Key key, Valid valid) const
{
    bool fresh = m_dirty;
    if (m_dirty)
        rebuild();
    GatewayDesc *d = index.value(key);
    if ((!d || !valid(d)) && !fresh) {
        rebuild();
        d = index.value(key);
    }
    return d && valid(d) ? d : nullptr;
}

GatewayDesc *GatewayList::byTreeId(int treeId) const
{
    return find(m_byTreeId, treeId, [treeId](const GatewayDesc *d) { return d->tree_id == treeId; });
}

GatewayDesc *GatewayList::byDeviceId(int deviceId) const
{
    return find(m_byDeviceId, deviceId, [deviceId](const GatewayDesc *d) {
        return d->device_id == deviceId && d->form && d->type != 0;
    });
}

GatewayDesc *GatewayList::byItem(const QTreeWidgetItem *item) const
{
    return find(m_byItem, item, [item](const GatewayDesc *d) { return d->item == item; });
}
