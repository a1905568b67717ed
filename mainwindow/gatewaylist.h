#pragma once

#include <QHash>
#include <QList>
#include <QMultiHash>

class QTreeWidgetItem;
struct GatewayDesc;

// The main window's list of every tree node's descriptor, in the order in
// which they were added, with hash indexes for the look-ups that run for
// every node on each status reply and tree load. The list owns nothing by
// itself: the main window deletes a descriptor after taking it out.
//
// The indexes follow the list as descriptors are added, taken out and
// moved. A descriptor whose tree id, device id, type, page or row is
// changed in place while it is listed is handed to rekey() afterwards. A
// look-up costs a hash look-up, also when it finds nothing: a miss never
// walks the list.
class GatewayList
{
public:
    void append(GatewayDesc *desc);
    // Takes the first occurrence out of the list; false when absent.
    bool removeOne(GatewayDesc *desc);
    void clear();
    // Files a listed descriptor under its keys as they are now; nothing
    // for one that is not listed.
    void rekey(GatewayDesc *desc);

    const QList<GatewayDesc *> &items() const { return m_list; }
    int size() const { return m_list.size(); }
    bool isEmpty() const { return m_list.isEmpty(); }
    bool contains(const GatewayDesc *desc) const { return desc && m_entries.contains(desc); }
    QList<GatewayDesc *>::const_iterator begin() const { return m_list.cbegin(); }
    QList<GatewayDesc *>::const_iterator end() const { return m_list.cend(); }

    // The first descriptor with the tree id, or null.
    GatewayDesc *byTreeId(int treeId) const;
    // The first device descriptor with a page and the device id, or null;
    // always null for an id below 1.
    GatewayDesc *byDeviceId(int deviceId) const;
    // The first descriptor whose row is the given row; null for a null row.
    GatewayDesc *byItem(const QTreeWidgetItem *item) const;

    // How many times a descriptor was filed under its keys since the list
    // was made: the work the indexes did, for tests to check that a
    // look-up, hit or miss, files nothing.
    quint64 filings() const { return m_filings; }

private:
    // The keys a descriptor is filed under, and its place in the list's
    // order (the earlier of two with one key is the one found).
    struct Entry {
        quint64 order = 0;
        int occurrences = 0;
        int treeId = 0;
        int deviceId = 0;
        bool hasDeviceId = false;
        const QTreeWidgetItem *item = nullptr;
    };

    void file(GatewayDesc *desc, Entry &entry) const;
    void unfile(GatewayDesc *desc, const Entry &entry) const;
    void refile(GatewayDesc *desc) const;
    template<typename Key, typename Valid>
    GatewayDesc *find(const QMultiHash<Key, GatewayDesc *> &index, Key key, Valid valid) const;

    QList<GatewayDesc *> m_list;
    // Look-ups mend what they find stale (a key changed in place without
    // rekey), so the indexes change under const look-ups too.
    mutable QHash<const GatewayDesc *, Entry> m_entries;
    mutable QMultiHash<int, GatewayDesc *> m_byTreeId;
    mutable QMultiHash<int, GatewayDesc *> m_byDeviceId;
    mutable QMultiHash<const QTreeWidgetItem *, GatewayDesc *> m_byItem;
    quint64 m_nextOrder = 0;
    mutable quint64 m_filings = 0;
};
