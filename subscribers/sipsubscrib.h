#pragma once

#include <QList>
#include <QWidget>

class GatewayRefTables;
class QLabel;

// The subscriber window of one digital VoIP gateway. This version carries
// the window's interface towards the gateway page and the main window's
// status poll (signals, the edit-lock lists and flags, read-only mode,
// lock replies, reload) and shows no subscriber table yet.
class SIPSubscrib : public QWidget
{
    Q_OBJECT
public:
    explicit SIPSubscrib(QWidget *parent = nullptr);
    ~SIPSubscrib() override;

    // Remembers whether the window may edit subscribers.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // The lock reply's verdict on the pending edit: false ends the wait.
    void setWaitLock(bool wait);
    bool isWaitingLock() const { return m_waitLock; }

    // Another user holds the subscriber with that id.
    void showLockSubscr(int ph_id);

    // Read and written directly by the gateway page and the status poll.
    GatewayRefTables *sipSubs = nullptr;    // this gateway's tables, not owned
    GatewayRefTables *constSubs = nullptr;  // the program-wide tables, not owned
    QList<int> listChgRow;                  // table rows to send
    QList<int> listPhId;                    // ids being edited or deleted: the lock list
    QList<int> listDelRow;                  // table rows to delete
    bool flgDel = false;                    // deletions are being committed
    bool flgAdd = false;                    // an Add is under way

public slots:
    // Asks first when changes or deletions are pending, then asks the
    // gateway page to load the list again.
    void sltButtonReload();

signals:
    void sgnSaveSnd();
    void sgnSaveDel();
    void sgnSIPSubscrReload();
    void sgnSaveAdd(int row);
    void sgnClose();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_label;
    bool m_readOnly = true;
    bool m_waitLock = false;
};
