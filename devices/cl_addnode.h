#pragma once

#include "noderef.h"

#include <QDialog>
#include <QString>

class Ui_Dialog;
struct GatewayDesc;

// The non-modal folder dialog: names a new object folder or renames one.
// It hands the descriptor back through returnValue and never touches the
// tree or the network.
class cl_addNode : public QDialog
{
    Q_OBJECT
public:
    // New folder: the name field shows name (when not empty). Ok creates a
    // descriptor of DeviceType 0 and hands it over; the receiver owns it.
    explicit cl_addNode(const QString &name, QWidget *parent = nullptr);
    // Rename: the name field shows the folder's name; Ok writes it back.
    explicit cl_addNode(GatewayDesc *desc, QWidget *parent = nullptr);
    ~cl_addNode() override;

    // The widgets of the form.
    Ui_Dialog *form() const { return ui; }

    // The folder being renamed; null in new mode, and once it was forgotten
    // or left the main window.
    GatewayDesc *desc() const { return m_node.get(); }
    // True when the dialog was opened on this node and has not forgotten
    // it; compares pointers only, so d may already be deleted.
    bool holdsNode(const GatewayDesc *d) const { return m_node.holds(d); }

    // Gives the name field the keyboard focus.
    void focusName();
    // The name field shows `name`; the folder takes it only on Ok.
    void showName(const QString &name);
    // What the name field holds now.
    QString typedName() const;

    // The folder left the tree (removal, reload, logout, re-login), or the
    // dialog is being abandoned: it hides, and neither Ok nor Cancel emits
    // or touches a descriptor any more.
    void forgetNode();
    bool isNodeForgotten() const { return m_node.isForgotten(); }
    // Second guard for rename mode, see NodeRef.
    void setNodeCheck(NodeRef::Check check) { m_node.setCheck(std::move(check)); }

signals:
    void returnValue(GatewayDesc *desc);

public slots:
    void doOk();
    void doCancel();

private:
    void setUpForm();
    bool nodeGone() const;
    void finish(GatewayDesc *desc, bool ok);

    Ui_Dialog *ui;
    const bool m_newMode;
    NodeRef m_node;
};
