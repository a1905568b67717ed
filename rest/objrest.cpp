/*
 * Runs a request's handlers on its owner and lets that owner drop pending requests, as its
 * destructor does.
 */
#include "objrest.h"

void ObjREST::invokeHandler()
{
    if (owner && handler)
        (owner->*handler)(this);
}

void ObjREST::invokeFailHandler()
{
    if (owner && failHandler)
        (owner->*failHandler)(this);
}

void ObjREST::invokeExpiredHandler()
{
    if (owner && expiredHandler)
        (owner->*expiredHandler)(this);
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
    dropPendingRequests([](const ObjREST *) { return true; });
}

void par_rest_interf::dropPendingRequests(const std::function<bool(const ObjREST *)> &which)
{
    // Iterates over a copy, since the loop removes entries from listObjRest.
    const QList<ObjREST *> pending = listObjRest;
    for (ObjREST *req : pending) {
        if (!which(req))
            continue;
        listObjRest.removeOne(req);
        req->fl_remove = true;
        req->owner = nullptr;
        // A held request is still referred to by the client, which deletes it later; the null
        // owner keeps its handlers from running.
        if (!req->held)
            delete req;
    }
}
