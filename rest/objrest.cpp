#include "objrest.h"

void ObjREST::invokeHandler()
{
    if (owner && handler)
        (owner->*handler)(this);
}

par_rest_interf::par_rest_interf(c_rest *rest)
    : m_rest(rest)
{
}

par_rest_interf::~par_rest_interf()
{
    dropPendingRequests();
}

void par_rest_interf::dropPendingRequests()
{
    const QList<ObjREST *> pending = listObjRest;
    listObjRest.clear();
    for (ObjREST *req : pending) {
        req->fl_remove = true;
        req->owner = nullptr;
        if (!req->held)
            delete req;
    }
}
