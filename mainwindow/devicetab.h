#pragma once

#include <QIcon>
#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QTabWidget>
#include <array>

class BaseDevice;
class QAction;
class Ui_devTab;
struct GatewayDesc;

// The tab widget of the open device pages, one tab per page. The pages are
// created and owned elsewhere (through their descriptors); a page gets a
// tab when the operator opens its device, can be taken out into a window
// of its own, and is never deleted here. Only the page of the current tab
// polls its device: switching tabs stops every other page.
class DeviceTab : public QTabWidget
{
    Q_OBJECT
public:
    // The kind of a device page, by the type of its descriptor.
    enum class PageKind { None, Gateway, Xol, Ping };
    // The tab icons that follow the device state.
    enum class StateIcon { None, Grey, Red, Green };
    // What openTabDevice() did.
    enum class OpenResult {
        NoDevice,       // no descriptor
        Folder,         // a folder has no page
        NoPage,         // a device without a page
        NoPermission,   // the user may not view the device: warning shown
        NoRecord,       // a device without a device record: warning shown
        RaisedWindow,   // the page is a window of its own: shown and activated
        NewTab,         // the page got a tab, now current
        ExistingTab     // the page's tab became current
    };

    explicit DeviceTab(QWidget *parent = nullptr);
    ~DeviceTab() override;

    // Opens the device's page: in its tab (adding one when it has none),
    // or, for a page that is a window of its own, by raising that window.
    // `userId` and `role` are the logged-in user's id and last loaded role.
    OpenResult openTabDevice(GatewayDesc *desc, int userId, int role);
    // Takes the page's tab away (when it has one) as closing the tab does;
    // for a device that leaves the tree.
    void removePage(BaseDevice *page);
    // Index of the page's tab, -1 when it has none.
    int indexOfPage(const BaseDevice *page) const;
    BaseDevice *pageAt(int index) const;

    // The tab's text follows the descriptor's name.
    void renameListDev(GatewayDesc *desc);
    // Icon by the page's state: grey when not polled, else red with status
    // flags, green without.
    void updateTabIcon(GatewayDesc *desc);
    // Icon by the descriptor's DeviceStatus; 5 and 6 keep the icon.
    void setTabIconByState(GatewayDesc *desc);
    // "WEB interface" is offered to the user with id 2 only.
    void setWebEnabled(int userId, int role);

    static PageKind pageKind(const BaseDevice *page);
    // The tree commands: open the role editor or the subscriber list of the
    // device's page; false when the device has no such command or no page,
    // or has no device record (then with the warning).
    static bool openRoles(GatewayDesc *desc);
    static bool openSubscribers(GatewayDesc *desc);
    // What the operator is told of a device without a device record, in
    // its tool tip and when its page is asked for.
    static QString noRecordText();

    QIcon stateIcon(StateIcon which) const { return m_icons[size_t(which)]; }
    QAction *newWindowAction() const { return m_actNewWindow; }
    QAction *webAction() const { return m_actWeb; }
    // The context menu last built for a tab (null when none).
    QMenu *contextMenu() const { return m_menu; }

signals:
    void sgnlSwitchTree(GatewayDesc *desc);

private slots:
    void removeRootTab(int index);
    void tabSelect(int index);
    void respConextMenu(QPoint pos);
    void createForm();
    void sltOpenWEB();

private:
    // Takes the page out of the tab set: no tab index, polling stopped, tab
    // removed, and no parent, so that the page outlives the tab widget.
    void takeOutPage(BaseDevice *page);
    void setPageIcon(BaseDevice *page, StateIcon which);
    // A device without a device record has nothing its page could ask the
    // service for (every request names the device id): the operator is
    // told so, and true is returned.
    static bool refusedWithoutRecord(const GatewayDesc *desc, QWidget *parent);

    Ui_devTab *ui;
    QPointer<QMenu> m_menu;
    QAction *m_actNewWindow;
    QAction *m_actWeb;
    // The page of the tab on which the context menu was opened.
    QPointer<BaseDevice> m_clickedPage;
    std::array<QIcon, 4> m_icons;
};
