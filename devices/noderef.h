#pragma once

#include <functional>

struct GatewayDesc;

// A plain pointer to a tree node's descriptor that the main window owns,
// held by a non-modal editor. The main window may delete the node while
// the editor is open (removal, tree reload, logout, background re-login);
// it then calls forget(), after which get() answers null for good.
//
// A check may be installed as a second guard: it receives the held pointer,
// which may already be dangling, so it must only compare it (for instance
// look it up in the main window's list) and never read through it. When
// the check finds the pointer, get() also compares the tree id it had when
// the editor was opened, so that a new node built at the same address
// after a reload is not taken for the old one.
class NodeRef
{
public:
    using Check = std::function<bool(const GatewayDesc *)>;

    NodeRef() = default;
    explicit NodeRef(GatewayDesc *desc);

    void setCheck(Check check) { m_check = std::move(check); }
    void forget();
    bool isForgotten() const { return m_forgotten; }

    // The node, or null when it was forgotten or is no longer the main
    // window's.
    GatewayDesc *get() const;
    // True when d is the node held (and not forgotten); never reads through
    // either pointer.
    bool holds(const GatewayDesc *d) const { return d && d == m_desc; }

private:
    GatewayDesc *m_desc = nullptr;
    int m_treeId = 0;
    bool m_forgotten = false;
    Check m_check;
};
