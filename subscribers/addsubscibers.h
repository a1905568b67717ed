#pragma once

#include "ui_AddSubscibers.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QVariant>

class GatewayRefTables;
class QComboBox;
class QLineEdit;
#include <QMessageBox>
class QRegExpValidator;
struct sipSbscrb;

// The modal dialog in which the operator adds or edits one subscriber of
// a gateway. It edits the record in place: loads its fields, checks while
// the operator types that the number and the V5.2 interface/port pair are
// no other record's and that the bound IP address is complete, allows Ok
// only while nothing is marked and the edit lock is not pending, and on Ok
// writes the fields back. It sends nothing; the subscriber window owns it
// and reuses it for every add and edit.
class AddSubscibers : public QDialog
{
    Q_OBJECT
public:
    explicit AddSubscibers(QWidget *parent = nullptr);
    ~AddSubscibers() override;

    // The window's record list and the two reference tables (not owned).
    void setLists(QList<sipSbscrb *> *list, GatewayRefTables *gatewayTables,
                  GatewayRefTables *programTables);
    // The combo box of a kind: 1 dial plan, 2 V5.2 interface, 3 V5.2 CID.
    QComboBox *fillCombo(int kind);
    void clearDtmfModes();
    void addDtmfMode(const QString &mode);
    void clearFaxModes();
    void addFaxMode(const QString &mode);

    // Loads the record into the fields; with lockPending the groups and Ok
    // stay disabled. A null record changes nothing.
    void setSubscriber(sipSbscrb *record, bool lockPending);
    // The edit lock is pending: fields and Ok disabled, Cancel usable.
    void setBusy(bool busy);
    bool isBusy() const { return flgBusy; }
    // Another user holds the subscriber: a notice, then `toClose` (or this
    // dialog) is closed. A second notice while one is open is dropped.
    void showLockMsg(const QString &number, QWidget *toClose);
    // The table row of the record loaded last; -1 before the first load.
    int getRow() const { return row; }

    // The SIP port the operator may enter.
    static constexpr int MinSipPort = 1;
    static constexpr int MaxSipPort = 65535;
    static constexpr int MinV52Port = 0;

    sipSbscrb *currentSubscriber() const { return subscr; }
    bool isLockMsgOpen() const { return !lockBox.isNull(); }
    Ui_AddSubscibers *form() const { return ui; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void on_lineEditSubsNum_textChanged(const QString &text);
    void on_comboBoxV52Interf_currentIndexChanged(int index);
    void on_lineEditV52Port_textChanged(const QString &text);
    void on_lineEdit_BindedIP_textChanged(const QString &text);
    void on_AddSubscibers_finished(int result);

private:
    // What a field showed when the record was loaded. Ok writes a field
    // back only when the operator changed it, so a value the dialog cannot
    // show (an id missing from its table, a port out of the field's range,
    // an empty list) goes back to the service as it was read.
    struct Choice {
        QVariant shown;                 // item data or text; invalid: no item shown
        bool takeShown = false;         // a new record: Ok stores the item shown
    };
    struct Loaded {
        Choice interf, cid, dialplan, dtmf, fax;
        int v52Port = 0;
        int sipPort = 0;
        QHash<const QLineEdit *, QString> texts;    // as each line edit showed it
    };
    // Shows the item holding `value` (by item data, or by text for the
    // modes). Without one, a record read from the service shows no item;
    // a new record shows the list's current or first item, which Ok stores.
    // A value the client could not read shows no item, marked unknown.
    static Choice showChoice(QComboBox *combo, const QVariant &value, bool byText, bool newRecord,
                             bool unread = false);
    // True, with the value, when the list shows an item the operator chose.
    static bool chosen(const QComboBox *combo, const Choice &loaded, bool byText, QVariant *value);
    void showSipPort(qint32 port, bool unread);
    // Shows a text of the record, bounded as service texts are shown.
    void showText(QLineEdit *edit, const QString &text);
    // True, with the text, when the operator changed what showText showed:
    // a text shown cut is never written back in place of the whole one.
    bool edited(const QLineEdit *edit, QString *text) const;

    sipSbscrb *findSubsNumber(const QString &number) const;
    sipSbscrb *findV52Port(int interf, int port) const;
    void setDuplNumber(bool mark);
    void setDuplV52Port(bool mark);
    void setValidLabel();
    QPushButton *okButton() const;

    QPointer<QMessageBox> lockBox;
    qint32 curV52Interf = -1;
    qint32 curV52Port = 0;
    qint32 row = -1;
    sipSbscrb *subscr = nullptr;
    GatewayRefTables *sipSubs = nullptr;
    GatewayRefTables *constSubs = nullptr;
    QList<sipSbscrb *> *listSubscr = nullptr;
    bool flgDuplNum = false;
    bool flgDuplV52 = false;
    bool flgBadIP = false;
    bool flgBusy = false;
    bool flgNoNum = false;      // the number field is empty
    Loaded loaded;
    QRegExpValidator *numValidator;
    QRegExpValidator *ipValidator;
    Ui_AddSubscibers *ui;
};
