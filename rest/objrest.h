#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "unstoredwrites.h"

class QNetworkReply;
class c_rest;
class par_rest_interf;
struct GatewayDesc;

// One REST request: the path, the requester and the method that receives
// the reply, the reply body, and free fields for the requester's own use.
// The requester creates it with new; from the moment it is handed to the
// client, the client owns it and deletes it after the handler has run.
class ObjREST
{
public:
    using Handler = void (par_rest_interf::*)(ObjREST *);

    ObjREST() = default;
    ObjREST(const ObjREST &) = delete;
    ObjREST &operator=(const ObjREST &) = delete;

    // A request for `owner` whose reply goes to owner->method.
    template<class T>
    static ObjREST *create(T *owner, const QString &path, void (T::*method)(ObjREST *))
    {
        auto *req = new ObjREST;
        req->setOwner(owner);
        req->setHandler(method);
        req->setPath(path);
        return req;
    }

    template<class T>
    void setHandler(void (T::*method)(ObjREST *))
    {
        handler = static_cast<Handler>(method);
    }

    // For a POST, PUT or DELETE whose owner must know of a failed transfer:
    // called instead of leaving the request unanswered (the body is empty).
    template<class T>
    void setFailHandler(void (T::*method)(ObjREST *))
    {
        failHandler = static_cast<Handler>(method);
    }

    // For a request whose owner must know that the service answered it with
    // the logout body (the session had ended, nothing was carried out):
    // called instead of leaving the request unanswered; the body is the
    // logout body.
    template<class T>
    void setExpiredHandler(void (T::*method)(ObjREST *))
    {
        expiredHandler = static_cast<Handler>(method);
    }

    void setPath(const QString &p) { m_path = p; }
    QString path() const { return m_path; }
    void setOwner(par_rest_interf *o) { owner = o; }
    void invokeHandler();
    void invokeFailHandler();
    void invokeExpiredHandler();

    QByteArray body;                    // the reply body, filled before the handler runs
    // Why the transfer failed, in the network layer's words (and the HTTP
    // status, when one came), for the requester's diagnostics; empty for
    // a reply that came.
    QString failure;
    // The HTTP status of the answer, as a failure or a reply; 0 when none
    // came.
    int httpStatus = 0;
    Handler handler = nullptr;
    Handler failHandler = nullptr;      // optional, see setFailHandler()
    Handler expiredHandler = nullptr;   // optional, see setExpiredHandler()
    // What the request asks the service to do, in the operator's words and
    // bounded (for a write): when the service answers it with the logout
    // body, the client notes it as not carried out (UnstoredWrites).
    QString change;
    // The request only asks (a query named by `change`): an answer that
    // never came leaves nothing whose outcome the operator must know.
    bool query = false;
    // For a write the service answers with "ok" or a word of failure (a
    // password change refused with "oldpasswd", say): every "status" word
    // but "ok" says it was not carried out. Otherwise only the refusal
    // words (ReplyStatus::isRefusalWord) say so, and any other word leaves
    // its outcome open.
    bool refusedUnlessOk = false;
    // For a change that nothing else shows once it is carried out (the
    // operator's own password): when its "ok" comes after its sign-in
    // ended, this is told as information at the same operator's next one.
    QString doneAfterEnd;
    // For a write that carries the operator's entry (an edit, a new node):
    // shows it again once the session is back, when the service answered
    // the write with the logout body; offered with `change`, also after
    // its owner let the request go.
    UnstoredWrites::Again shownAgain;
    par_rest_interf *owner = nullptr;
    void *usrPtr = nullptr;             // for the requester's own use
    QMetaObject::Connection connection; // the reply's finished() connection
    bool fl_remove = false;             // dropped by its owner: the reply is ignored
    int number = 0;                     // for the requester's own use
    int index = 0;                      // for the requester's own use
    GatewayDesc *device = nullptr;      // the node the request is about
    // The reply may be large (the object tree, the alarm lists, the logs,
    // a gateway's subscribers): the client allows it the long deadline
    // instead of the usual one.
    bool largeReply = false;

    // False once the client has let go of the request without answering it
    // (a logout body, a failed write, a reconnect): it then waits in its
    // owner's pending list for the owner to release it.
    bool heldByClient() const { return held; }

private:
    friend class c_rest;
    friend class par_rest_interf;
    // True while the client still refers to the request (in flight, or its
    // reply being handled). A request that is no longer held but still in
    // its owner's pending list was never answered; its owner releases it.
    bool held = false;
    // The client's session count when the request was sent (c_rest).
    int session = 0;
    // The transfer while it runs: the end of a session stops it (c_rest).
    QPointer<QNetworkReply> transfer;
    QString m_path;
};

// The base of every class that sends REST requests.
class par_rest_interf
{
public:
    explicit par_rest_interf(c_rest *rest);
    ~par_rest_interf();
    par_rest_interf(const par_rest_interf &) = delete;
    par_rest_interf &operator=(const par_rest_interf &) = delete;

    c_rest *restClient() const { return m_rest; }

    // Drops every pending request: those still held by the client are
    // marked removed (their late replies are ignored and the client deletes
    // them); those that were never answered are deleted now.
    void dropPendingRequests();
    // The same for the pending requests that `which` selects.
    void dropPendingRequests(const std::function<bool(const ObjREST *)> &which);

    c_rest *m_rest;
    QList<ObjREST *> listObjRest;       // pending requests
};
