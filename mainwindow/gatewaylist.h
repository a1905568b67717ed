#pragma once

#include <QHash>
#include <QList>

class QTreeWidgetItem;
struct GatewayDesc;

// The main window's list of every tree node's descriptor, in the order in
// which they were added, with hash indexes for the look-ups that run for
// every node on each status reply and tree load. The list owns nothing by
// itself: the main window deletes a descriptor after taking it out.
//
// The indexes are rebuilt lazily: after the list changes, after
// markChanged(), and when a look-up misses or finds a descriptor whose key
// was changed in place since.
class GatewayList
{
public:
    void append(GatewayDesc *desc);
    // Takes the first occurrence out of the list; false when absent.
    bool removeOne(GatewayDesc *desc);
    void moveToEnd(GatewayDesc *desc);
    void clear();
    void markChanged() { m_dirty = true; }

    const QList<GatewayDesc *> &items() const { return m_list; }
    int size() const { return m_list.size(); }
    bool isEmpty() const { return m_list.isEmpty(); }
    bool contains(GatewayDesc *desc) const { return m_list.contains(desc); }
    QList<GatewayDesc *>::const_iterator begin() const { return m_list.cbegin(); }
    QList<GatewayDesc *>::const_iterator end() const { return m_list.cend(); }

    // The first descriptor with the tree id, or null.
    GatewayDesc *byTreeId(int treeId) const;
    // The first device descriptor with a page and the device id, or null.
    GatewayDesc *byDeviceId(int deviceId) const;
    // The first descriptor whose row is the given row; a null row finds the
    // first descriptor without a row.
    GatewayDesc *byItem(const QTreeWidgetItem *item) const;

private:
    void rebuild() const;
    template<typename Key, typename Valid>
    GatewayDesc *find(const QHash<Key, GatewayDesc *> &index, Key key, Valid valid) const;

    QList<GatewayDesc *> m_list;
    mutable bool m_dirty = true;
    mutable QHash<int, GatewayDesc *> m_byTreeId;
    mutable QHash<int, GatewayDesc *> m_byDeviceId;
    mutable QHash<const QTreeWidgetItem *, GatewayDesc *> m_byItem;
    struct IndexedKeys {
        int treeId;
        int deviceId;
        const QTreeWidgetItem *item;
    };
    mutable QHash<const GatewayDesc *, IndexedKeys> m_keys;   // the keys each was indexed under
};
