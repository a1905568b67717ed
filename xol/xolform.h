#pragma once

#include "basedevice.h"
#include "objrest.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QPointer>
#include <QTcpSocket>
#include <QtGlobal>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class c_rest;
struct XolInfo;

// The device page of an XOL environment controller of either hardware
// revision (DeviceType 2 and 4). This version carries the page's interface
// towards the main window and the device tabs: the page set of its
// revision with the lost-connection view, the settings and role hooks,
// and the connection of an older controller over TCP with its identity
// report. It shows no device data yet and polls nothing over REST.
class XolForm : public BaseDevice, public par_rest_interf
{
    Q_OBJECT
public:
    // Frame bytes of the older controllers' protocol.
    static constexpr char FrameStart = char(0xFE);
    static constexpr char FrameInfo = char(0x10);
    static constexpr char FrameData = char(0x11);
    // An INFO reply carries at least the identity before the name.
    static constexpr int InfoMinLength = 8;

    XolForm(GatewayDesc *desc, c_rest *rest, QWidget *parent = nullptr);
    ~XolForm() override;

    // --- BaseDevice ------------------------------------------------------
    void descriptionWork(const QString &text) override;
    void setDeviceDesc(GatewayDesc *desc) override;
    void setCurrentPage(int index) override;
    int currentPage() override;
    void applySettings(SettingDialog *settings) override;
    void stopRequests() override;
    void requestTimedOut() override;
    void activatePage() override;
    void connectionLost() override;
    void acknowledgeLost() override;
    bool logEvent() override;
    void removeObjRest() override;

    // Switches the page's controls to the level of the highest bit of
    // dev_role (4, else 2, else 1); role 0 changes nothing. The user id is
    // only logged.
    void enToolButton(int userId);
    // Reply handler of a role PUT: logs the request, reads nothing.
    void putRESTAddRole(ObjREST *request);

    // With lost true removes the revision's pages and shows the
    // lost-connection page; with false puts the pages back and removes it.
    void clear_devparams(bool lost);
    // Shows the lost-connection page once until it is acknowledged.
    void setViewLostConnXOL();
    // Removes / appends the revision-2 Status and Settings pages.
    void removeStatSetTabs();
    void addStatSetTabs();
    // The descriptor's address in the address field of the revision.
    void showDevIP();

    // Makes the socket the page's connection to an older controller: the
    // socket held before is let go and scheduled for deletion; with an
    // unknown identity (0, 0) GET INFO (FE 10) goes out first, then always
    // GET DATA (FE 11).
    void setTcpConnection(QTcpSocket *socket);
    QTcpSocket *tcpConnection() const { return tcpSocket; }

    // The level enToolButton chose: 4, 2, 1, or 0 while none was chosen.
    int toolLevel() const { return m_toolLevel; }
    QTabWidget *tabWidget() const { return tabWidgetXOL; }
    QString shownAddress() const;

    // The page's own settings record of a revision-2 controller.
    std::unique_ptr<XolInfo> xolInfo;
    // The controller's identity from its INFO reply; (0, 0) means unknown.
    qint32 tcpIdent32 = 0;
    quint16 tcpIdent16 = 0;
    // True while the page shows its revision's pages, false while it shows
    // the lost-connection view; kept by the main window's status poll.
    bool pagesShown = true;
    bool polling = false;       // the page may poll its device
    int currentTab = 0;         // the inner page last selected

public slots:
    // The per-device role editor of the page.
    void sltAdminRole();
    // The operator selected inner page `index`.
    void tabSelected(int index);
    // The operator acknowledged the lost-connection page.
    void sltAcknowlageLostConnXOL();

signals:
    // The controller reported its identity and name; the page and its
    // descriptor hold them. The receiver may delete the page.
    void infoReady(XolForm *page);

private slots:
    void updateTcpProgress();
    void updateTcpError(QAbstractSocket::SocketError error);

private:
    QWidget *addPage(const char *objectName, const QString &text, const char *icon);
    // The revision's pages with their titles and icons.
    struct PageEntry {
        QWidget *page;
        const char *title;
        const char *icon;
    };
    QList<PageEntry> revisionPages() const;
    void releaseSocket();
    void writeFrame(char code);

    QLabel *labelName;
    QToolButton *toolButton_confirm;
    QToolButton *toolButton_openWeb;
    QTabWidget *tabWidgetXOL;
    QWidget *tabMon;
    QWidget *tabMonR3;
    QWidget *tabStatistics;
    QWidget *tabStatusR3;
    QWidget *tabSettings;
    QWidget *tabSettingsR3;
    QWidget *tabCAN;
    QWidget *tab_lost_conn;
    QLineEdit *lineEditSettingsNetIP;
    QLineEdit *lineEditNetIP_R3;
    QPushButton *pushButton_acknowl;
    // Belongs to the main window's TCP server, which may delete it first.
    QPointer<QTcpSocket> tcpSocket;
    int m_toolLevel = 0;
};
