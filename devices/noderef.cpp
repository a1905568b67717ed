/*
 * Answers a held node pointer only while its guards pass.
 */
#include "noderef.h"

#include "gatewaydesc.h"

NodeRef::NodeRef(GatewayDesc *desc)
    : m_desc(desc), m_treeId(desc ? desc->tree_id : 0)
{
}

void NodeRef::forget()
{
    m_desc = nullptr;
    m_forgotten = true;
}

GatewayDesc *NodeRef::get() const
{
    if (!m_desc)
        return nullptr;
    // The check comes first: only a pointer it accepts may be read for its tree id.
    if (m_check && (!m_check(m_desc) || m_desc->tree_id != m_treeId))
        return nullptr;
    return m_desc;
}
