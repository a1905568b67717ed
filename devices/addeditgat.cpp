/*
 * Lets the operator enter or change a device descriptor in a form and writes it only once the
 * input has passed the checks. The editor widget holds the fields, a snapshot of known addresses,
 * and either a reference to a tree node or a descriptor of its own. The dialog wraps the editor
 * for an existing node and turns Ok into a prepareData call, a signal if something changed, and a
 * close. setGatList has to run before prepareData, or no duplicate address is found. The node can
 * go away whenever an event loop runs, so the dialog asks the editor for it at each use.
 */
#include "addeditgat.h"
#include "clientlog.h"

#include "gatewaydesc.h"
#include "ipv4text.h"
#include "mainwindow.h"
#include "messageboxes.h"
#include "ui_addEditGat.h"
#include "ui_editGat.h"

#include <QDebug>
#include <QPointer>

namespace {
const char *const BoxTitle = "XOL Zevaved";
const char *const DuplicateBoxTitle = "2 XOL Zevaved";
} // namespace

addEditGat::addEditGat(const QString &name, QWidget *parent)
    : QWidget(parent), ui(new Ui_addEditGat), m_newMode(true)
{
    setUpForm();
    if (!name.isNull())
        ui->lineEditName->setText(name);
}

addEditGat::addEditGat(GatewayDesc *desc, QWidget *parent)
    : QWidget(parent), ui(new Ui_addEditGat), m_newMode(false), m_node(desc)
{
    setUpForm();
    // Without a descriptor the fields stay as the form made them, and prepareData answers null.
    if (!desc)
        return;
    showValues(*desc);
    qCDebug(lcXolClient) << "addEditGat::addEditGat(GatewayDesc*, QWidget*)" << "admin_name:" << desc->admin_name;
}

void addEditGat::showValues(const GatewayDesc &values)
{
    ui->lineEditName->setText(values.name);
    ui->lineEditIpAddr->setText(values.ip.isNull() ? QString() : values.ip.toString());
    ui->lineEditDescrpt->setText(values.descrpt);
    ui->lineEditAdminName->setText(values.admin_name);
    ui->lineEditAdminPasswd->setText(values.admin_passwd);
}

void addEditGat::readTyped(GatewayDesc &values) const
{
    values.name = ui->lineEditName->text();
    // Text that does not parse gives a null address, which showValues turns back into an empty
    // field.
    values.ip = parseIpv4Text(ui->lineEditIpAddr->text());
    values.descrpt = ui->lineEditDescrpt->text();
    values.admin_name = ui->lineEditAdminName->text();
    values.admin_passwd = ui->lineEditAdminPasswd->text();
}

addEditGat::~addEditGat()
{
    // Frees only the structure of pointers; the widgets are children of this one and go with it.
    delete ui;
}

void addEditGat::setUpForm()
{
    ui->setupUi(this);
    // The fields form one column however long the labels are in the
    // language shown: every label is as wide as the widest.
    const QList<QLabel *> labels{ui->label, ui->label_3, ui->label_4, ui->label_5, ui->label_6};
    int labelWidth = 0;
    for (const QLabel *label : labels)
        labelWidth = qMax(labelWidth, label->sizeHint().width());
    // With size hints of 60, 95 and 80 each label gets at least 95; a label whose minimum is
    // already 120 keeps it.
    for (QLabel *label : labels)
        label->setMinimumWidth(qMax(label->minimumWidth(), labelWidth));
    // A line edit does not own its validator, so the parent given here is what deletes it.
    ui->lineEditIpAddr->setValidator(new Ipv4FieldValidator(ui->lineEditIpAddr));
}

void addEditGat::setGatList(const QList<GatewayDesc *> &list)
{
    // Only the addresses are kept: the main window may delete any of these
    // descriptors while the editor is open.
    m_knownAddresses.clear();
    for (const GatewayDesc *d : list)
        if (d && !d->ip.isNull())
            m_knownAddresses.append(d->ip);
}

bool addEditGat::ipExists(const QHostAddress &address) const
{
    // Null addresses are never stored, so a null argument is never found.
    return m_knownAddresses.contains(address);
}

void addEditGat::setAdminRowsVisible(bool visible)
{
    // Hidden fields keep their text, and prepareData still reads them: values loaded from a
    // descriptor come back unchanged.
    ui->label_5->setVisible(visible);
    ui->label_6->setVisible(visible);
    ui->lineEditAdminName->setVisible(visible);
    ui->lineEditAdminPasswd->setVisible(visible);
}

GatewayDesc *addEditGat::desc() const
{
    // The flag is tested before the mode because forgetNode also bars a descriptor created in new
    // mode.
    if (m_node.isForgotten())
        return nullptr;
    return m_newMode ? m_created.get() : m_node.get();
}

GatewayDesc *addEditGat::takeDesc()
{
    // After the release the editor holds none, so desc() is null until prepareData creates
    // another.
    return m_newMode ? m_created.release() : nullptr;
}

GatewayDesc *addEditGat::prepareData()
{
    qCDebug(lcXolClient) << "prepareData";
    // In new mode the node reference is empty from the start, so only the forgotten flag counts
    // there; in edit mode an empty reference also ends the call.
    if (m_node.isForgotten() || (!m_newMode && !m_node.get())) {
        qCDebug(lcXolClient) << "prepareData" << "the device is no longer in the tree";
        return nullptr;
    }

    // Each box below runs a nested event loop, during which the node may be
    // forgotten: nothing is read or written after a box.
    const QHostAddress address = parseIpv4Text(ui->lineEditIpAddr->text());
    if (address.isNull()) {
        showInfoBox(QLatin1String(BoxTitle), QObject::tr("Bad IP address"));
        return nullptr;
    }
    if (ui->lineEditName->text().isEmpty()) {
        showInfoBox(QLatin1String(BoxTitle), tr("The field can not be empty!"));
        return nullptr;
    }

    // A later call reuses the same descriptor, and its changed flag then tells whether anything
    // differs from the call before. The descriptor stays with the editor even when the duplicate
    // check below refuses the address.
    if (m_newMode && !m_created)
        m_created.reset(new GatewayDesc);
    GatewayDesc *d = m_newMode ? m_created.get() : m_node.get();

    bool changed = false;
    // The address is compared as a number: "192.168.010.001" is the same
    // device address as "192.168.10.1".
    if (d->ip != address) {
        if (ipExists(address)) {
            showInfoBox(QLatin1String(DuplicateBoxTitle), QObject::tr("IP address already exists"));
            return nullptr;
        }
        d->ip = address;
        changed = true;
    }

    // A null and an empty string compare equal in Qt, so a field that was never set and is left
    // blank does not count as a change.
    const auto take = [&changed](QString &field, const QString &text) {
        if (field != text) {
            field = text;
            changed = true;
        }
    };
    take(d->name, ui->lineEditName->text());
    take(d->descrpt, ui->lineEditDescrpt->text());
    take(d->admin_name, ui->lineEditAdminName->text());
    take(d->admin_passwd, ui->lineEditAdminPasswd->text());

    // The flag is the result of this call alone: a second call with the same text sets it back to
    // 0, so the caller must read it first.
    d->changed = changed ? 1 : 0;
    return d;
}

void addEditGat::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Done at each show, so a form that is shown again starts at the name too.
    ui->lineEditName->setFocus(Qt::OtherFocusReason);
}

// --- editGat ---------------------------------------------------------------

editGat::editGat(GatewayDesc *desc, MainWindow *mainWindow)
    : editGat(desc, mainWindow ? mainWindow->descriptors().items() : QList<GatewayDesc *>(), mainWindow)
{
    if (!mainWindow)
        return;
    // Becomes null when the main window is destroyed; the check then answers false instead of
    // reaching into a dead window.
    const QPointer<MainWindow> window(mainWindow);
    setNodeCheck([window](const GatewayDesc *d) {
        // Pointer comparison only: d may be gone already.
        return window && window->descriptors().contains(const_cast<GatewayDesc *>(d));
    });
}

editGat::editGat(GatewayDesc *desc, const QList<GatewayDesc *> &list, QWidget *parent)
    : QDialog(parent), ui(new Ui_editGat)
{
    ui->setupUi(this);
    editor = new addEditGat(desc, this);
    editor->setObjectName(QStringLiteral("widget"));
    editor->setGeometry(10, 10, 457, 176);
    editor->setGatList(list);
    // Ok leads to doOkk and not straight to accept, so that refused input leaves the dialog open.
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &editGat::doOkk);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

editGat::~editGat()
{
    delete ui;
}

void editGat::hideAdminRows()
{
    editor->hideAdminRows();
}

void editGat::forgetNode()
{
    editor->forgetNode();
    // Hiding keeps the dialog object alive, which matters when this call arrives from the event
    // loop of a box that prepareData is still showing.
    hide();
}

bool editGat::isNodeForgotten() const
{
    return editor->isNodeForgotten();
}

void editGat::setNodeCheck(NodeRef::Check check)
{
    editor->setNodeCheck(std::move(check));
}

void editGat::doOkk()
{
    if (!editor->desc()) {
        // The device left the tree while the dialog was open.
        qCDebug(lcXolClient) << "editGat::doOkk" << "the device is no longer in the tree";
        reject();
        return;
    }
    // Null follows a refused input: the dialog is left as it is, so the operator can correct the
    // field and press Ok again.
    GatewayDesc *desc = editor->prepareData();
    if (!desc)
        return;
    // A slot connected to returnDev may delete this dialog; the pointer then turns null and accept
    // is skipped.
    const QPointer<editGat> self(this);
    if (desc->changed) {
        // Cleared before the signal, since the receiver may delete the descriptor; it is not
        // touched afterwards.
        desc->changed = 0;
        emit returnDev(desc);
    }
    if (self)
        accept();
}
