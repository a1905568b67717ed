#include "gatewaylist.h"

#include "gatewaydesc.h"

void GatewayList::append(GatewayDesc *desc)
{
    m_list.append(desc);
    m_dirty = true;
}

bool GatewayList::removeOne(GatewayDesc *desc)
{
    m_dirty = true;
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
    m_byTreeId.reserve(m_list.size());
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
    }
    m_dirty = false;
}

GatewayDesc *GatewayList::byTreeId(int treeId) const
{
    if (m_dirty)
        rebuild();
    GatewayDesc *d = m_byTreeId.value(treeId);
    if (d && d->tree_id != treeId) {   // changed in place without markChanged()
        rebuild();
        d = m_byTreeId.value(treeId);
    }
    return d;
}

GatewayDesc *GatewayList::byDeviceId(int deviceId) const
{
    if (m_dirty)
        rebuild();
    GatewayDesc *d = m_byDeviceId.value(deviceId);
    if (d && (d->device_id != deviceId || !d->form || d->type == 0)) {
        rebuild();
        d = m_byDeviceId.value(deviceId);
    }
    return d;
}

GatewayDesc *GatewayList::byItem(const QTreeWidgetItem *item) const
{
    if (m_dirty)
        rebuild();
    GatewayDesc *d = m_byItem.value(item);
    if (d && d->item != item) {
        rebuild();
        d = m_byItem.value(item);
    }
    return d;
}
