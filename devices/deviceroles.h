#pragma once

#include "adminroledialog.h"
#include "errorboxes.h"
#include "objrest.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

// Reading and saving the users' rights on one device, shared by every
// device page that edits them. The page keeps one instance; it opens the
// role window, loads it with GET on the page's user-list path and, on the
// window's "Apply", sends one PUT per changed row.
//
// The requests belong to the page (they sit in its pending list, so its
// removeObjRest drops them); the page's reply handlers hand the finished
// request on to rolesReceived() and saveAnswered().
//
// Saving is checked: every PUT reply is read, and only "ok" is a save.
// A save is told by its outcome once the client has it (the answer, or
// the transfer's end at the client's time-out or deadline), never before:
// the service's refusal (a refusal word, an error it names, an HTTP error
// status) as a failure, and an answer that says neither way (none came, a
// gateway's 502 or 504, a reply without a "status") as of unknown outcome.
// When the PUTs of an Apply are all answered with a failure or an unknown
// outcome among them, the window is loaded afresh from the service and
// one "Error" box tells them, so the window never shows rights the service
// did not take. Every such outcome is told once, whatever becomes of the
// window: when it is replaced, or the page goes, before the Apply is all
// answered, what is known by then is told at once, naming the device (or
// at the same operator's next sign-in when theirs has ended), and each
// save still out is told by its own answer. A window opened in place of
// the one the Apply came from keeps the operator's ticks: a save of the
// earlier window that the service may have carried out loads it again,
// the ticks not yet applied marked as before. Boxes come one at a time;
// a save's box has no parent and outlives the page, and those still
// waiting behind an open box when the page goes are told once it has gone
// (SignIn::tellLater).
class DeviceRoles : public QObject
{
    Q_OBJECT
public:
    // `page` sends the requests; its `rolesHandler` and `saveHandler` are
    // the reply handlers that forward to rolesReceived() and
    // saveAnswered(); its `applySlot` is connected to the window's Apply.
    template<class Page>
    DeviceRoles(Page *page, void (Page::*rolesHandler)(ObjREST *),
                void (Page::*saveHandler)(ObjREST *), void (Page::*applySlot)())
        : DeviceRoles(page, static_cast<ObjREST::Handler>(rolesHandler),
                      static_cast<ObjREST::Handler>(saveHandler),
                      [page, applySlot](AdminRoleDialog *window) {
                          connectApply(window, page, applySlot);
                      })
    {
    }
    ~DeviceRoles() override;

    // Opens a new role window for the device (deleting the one it had),
    // titled "User Roles on " and `deviceName`, and loads it from
    // `rolesPath` (the user-list path, device id filled in). `captionKind`
    // selects the captions of the rights; `deviceId` goes into the saves.
    void open(const QString &deviceName, const QString &rolesPath, int deviceId, int captionKind);
    // The GET reply: one row per element of the array, in reply order.
    // A reply for a window that has since been replaced or reloaded is
    // ignored; a reply that holds no list hides the window and is told.
    void rolesReceived(ObjREST *request);
    // Sends one PUT per row changed since the last Apply.
    void save();
    // A PUT reply.
    void saveAnswered(ObjREST *request);
    // Hides and deletes the role window (its device leaves the tree); the
    // saves it sent are forgotten, but for what is known of them already,
    // which is told (tellOpenApply()).
    void close();

    AdminRoleDialog *window() const { return m_window; }
    // The user id of each row, in row order.
    const QList<int> &userIds() const { return m_userIds; }
    // Saves sent and not yet answered.
    int pendingSaves() const { return m_pendingSaves.size(); }

    // The rights `role` of user `userId` that a save could not store (the
    // session had ended) show again in the window being loaded, marked
    // for the next Apply. Nothing while no window is open.
    void takeBack(int userId, int role);

private:
    using ConnectApply = std::function<void(AdminRoleDialog *)>;

    DeviceRoles(par_rest_interf *requester, ObjREST::Handler rolesHandler,
                ObjREST::Handler saveHandler, ConnectApply connectApply);

    template<class Page>
    static void connectApply(AdminRoleDialog *window, Page *page, void (Page::*applySlot)())
    {
        QObject::connect(window, &AdminRoleDialog::sgnOkAdminRole, page, applySlot);
    }

    // Empties the window and loads it again from the service.
    void reload();
    void requestRoles();
    // All saves of the last Apply are accounted for.
    void finishSaves();
    // Tells saves refused by the service and saves of unknown outcome.
    void showSaveError(bool refused, bool unknown);
    static QString saveErrorText(bool refused, bool unknown);
    // What a save's box is about: the rights on the device.
    QString savesAbout() const;
    // The saves of the last Apply refused or of unknown outcome while others
    // of it are still out, told as the window or page goes: once the
    // caller has returned, naming the device.
    void tellOpenApply();
    // `about` names the change whose outcome the box tells; empty for a
    // load that failed.
    void showErrorBox(const QString &text, const QString &about);
    // Lets go of the saves of the window being closed or replaced: their
    // late replies reload nothing.
    void forgetSaves();
    // A save or load the service answered with the logout body.
    void saveExpired(ObjREST *request, int userId, int role);
    void loadExpired();
    void applyTakenBack();

    par_rest_interf *m_requester;
    ObjREST::Handler m_rolesHandler;
    ObjREST::Handler m_saveHandler;
    ConnectApply m_connectApply;

    QPointer<AdminRoleDialog> m_window;
    QList<int> m_userIds;
    QString m_rolesPath;
    QString m_deviceName;
    int m_deviceId = 0;
    int m_captionKind = 0;
    // Bumped whenever the window is replaced or emptied; a GET carries the
    // value it was sent with, so that a stale reply is recognised.
    int m_generation = 0;

    int m_saveSerial = 0;
    // Bumped whenever the window is closed or replaced; a PUT carries the
    // value of the window its Apply came from.
    int m_windowSerial = 0;
    // The first window serial after the last close: saves of a window
    // closed with its device are forgotten, not told.
    int m_openSerial = 0;
    QSet<int> m_pendingSaves;       // serials of unanswered PUTs
    // The user and rights each unanswered PUT sends, by serial.
    QHash<int, QPair<int, int>> m_sentRoles;
    // Rights to show again once the window is loaded, by user id.
    QHash<int, int> m_takenBack;
    bool m_saveRefused = false;     // the service refused a save of the pending ones
    bool m_saveUnknown = false;     // a save of the pending ones is of unknown outcome
    // A save of an earlier window the service may have carried out was
    // answered while the window's own Apply is out: the window is loaded
    // again once that Apply is answered.
    bool m_reloadOwed = false;
    ErrorBoxes m_errors;
};

