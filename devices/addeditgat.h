#pragma once

#include "noderef.h"

#include <QDialog>
#include <QHostAddress>
#include <QList>
#include <QWidget>
#include <memory>

class MainWindow;
class Ui_addEditGat;
class Ui_editGat;
struct GatewayDesc;

// The properties of one device: name, IP address, description and the
// administrator login and password. Embedded in the add-device wizard (new
// mode: it fills a descriptor of its own) and in the edit-device dialog
// (edit mode: it writes into a descriptor of the tree). It checks the
// input and marks the descriptor changed; it never touches the tree or the
// network.
class addEditGat : public QWidget
{
    Q_OBJECT
public:
    // New mode: the name field shows name (unless it is a null string);
    // the descriptor comes into being at the first prepareData that passes
    // the checks and stays with the editor until takeDesc() hands it on.
    explicit addEditGat(const QString &name, QWidget *parent = nullptr);
    // Edit mode: the fields show the descriptor, which prepareData writes.
    explicit addEditGat(GatewayDesc *desc, QWidget *parent = nullptr);
    ~addEditGat() override;

    // The duplicate-address check compares with the addresses that these
    // descriptors hold now; the pointers are not kept.
    void setGatList(const QList<GatewayDesc *> &list);
    bool ipExists(const QHostAddress &address) const;

    // Checks the fields and writes them into the descriptor; sets its
    // changed flag when any of them differed. Returns the descriptor, or
    // null after an input box (or when the node was forgotten).
    GatewayDesc *prepareData();

    // The widgets of the form.
    Ui_addEditGat *form() const { return ui; }
    // The fields show these values (name, address, description and the
    // administrator login); the descriptor is written only by prepareData.
    void showValues(const GatewayDesc &values);
    // The same fields as the operator has typed them, written into
    // `values` (an address that does not read as one is left out).
    void readTyped(GatewayDesc &values) const;

    void hideAdminRows() { setAdminRowsVisible(false); }
    void setAdminRowsVisible(bool visible);

    // The descriptor being edited: the tree node in edit mode (null once
    // it was forgotten or left the main window), the created one in new mode.
    GatewayDesc *desc() const;
    // New mode: gives up the created descriptor to the caller; null when
    // none was created (or in edit mode).
    GatewayDesc *takeDesc();

    // The node went away (or the host is being abandoned): from now on
    // prepareData writes nothing and answers null.
    void forgetNode() { m_node.forget(); }
    bool isNodeForgotten() const { return m_node.isForgotten(); }
    bool holdsNode(const GatewayDesc *d) const { return !m_newMode && m_node.holds(d); }
    // Second guard for edit mode, see NodeRef.
    void setNodeCheck(NodeRef::Check check) { m_node.setCheck(std::move(check)); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setUpForm();

    Ui_addEditGat *ui;
    const bool m_newMode;
    NodeRef m_node;                             // edit mode; forgotten flag in both modes
    std::unique_ptr<GatewayDesc> m_created;     // new mode, until handed on
    QList<QHostAddress> m_knownAddresses;
};

// The non-modal edit-device dialog: the editor in edit mode and Ok/Cancel.
// Ok writes the fields into the device's descriptor and emits returnDev
// when anything changed.
class editGat : public QDialog
{
    Q_OBJECT
public:
    // The dialog of the main window: the duplicate check takes the main
    // window's descriptor list as it is now, and the dialog stops writing
    // into the device as soon as the main window no longer holds it.
    editGat(GatewayDesc *desc, MainWindow *mainWindow);
    // The same with a given list, without a main window.
    editGat(GatewayDesc *desc, const QList<GatewayDesc *> &list, QWidget *parent = nullptr);
    ~editGat() override;

    void hideAdminRows();
    addEditGat *deviceEditor() const { return editor; }
    // The device being edited; null once it was forgotten or left the
    // main window.
    GatewayDesc *desc() const { return editor->desc(); }
    // True when the dialog was opened on this node and has not forgotten
    // it; compares pointers only, so d may already be deleted.
    bool holdsNode(const GatewayDesc *d) const { return editor->holdsNode(d); }

    // The device left the tree (removal, reload, logout, re-login): the
    // dialog hides and never reads or hands back the descriptor again.
    void forgetNode();
    bool isNodeForgotten() const;
    void setNodeCheck(NodeRef::Check check);

signals:
    void returnDev(GatewayDesc *desc);

public slots:
    void doOkk();

private:
    Ui_editGat *ui;
    addEditGat *editor;
};
