#include "cl_addnode.h"
#include "clientlog.h"

#include "devicecodes.h"
#include "gatewaydesc.h"
#include "messageboxes.h"
#include "ui_cl_addNode.h"

#include <QDebug>
#include <QPointer>

cl_addNode::cl_addNode(const QString &name, QWidget *parent)
    : QDialog(parent), ui(new Ui_Dialog), m_newMode(true)
{
    setUpForm();
    if (!name.isEmpty())
        ui->lineEdit->setText(name);
}

cl_addNode::cl_addNode(GatewayDesc *desc, QWidget *parent)
    : QDialog(parent), ui(new Ui_Dialog), m_newMode(false), m_node(desc)
{
    setUpForm();
    if (desc)
        showName(desc->name);
}

cl_addNode::~cl_addNode()
{
    delete ui;
}

void cl_addNode::setUpForm()
{
    ui->setupUi(this);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &cl_addNode::doOk);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &cl_addNode::doCancel);
}

void cl_addNode::focusName()
{
    ui->lineEdit->setFocus(Qt::OtherFocusReason);
}

void cl_addNode::showName(const QString &name)
{
    ui->lineEdit->setText(name);
}

QString cl_addNode::typedName() const
{
    return ui->lineEdit->text();
}

void cl_addNode::forgetNode()
{
    m_node.forget();
    hide();
}

bool cl_addNode::nodeGone() const
{
    return m_node.isForgotten() || (!m_newMode && !m_node.get());
}

void cl_addNode::finish(GatewayDesc *desc, bool ok)
{
    const QPointer<cl_addNode> self(this);
    emit returnValue(desc);
    if (!self)
        return;
    if (ok)
        accept();
    else
        reject();
}

void cl_addNode::doOk()
{
    if (nodeGone()) {
        qCDebug(lcXolClient) << "cl_addNode::doOk" << "the folder is no longer in the tree";
        reject();
        return;
    }
    const QString name = ui->lineEdit->text();
    if (name.isEmpty()) {
        // The box runs a nested event loop; nothing is touched after it.
        showInfoBox(QStringLiteral("XOL Zevaved"), tr("The field can not be empty!"));
        return;
    }
    GatewayDesc *desc = nullptr;
    if (m_newMode) {
        // Each Ok of a new-folder dialog hands over a folder of its own: the
        // one handed over before belongs to the main window now.
        desc = new GatewayDesc;
        desc->type = DeviceTypeFolder;
    } else {
        desc = m_node.get();
    }
    desc->name = name;
    finish(desc, true);
}

void cl_addNode::doCancel()
{
    if (nodeGone()) {
        reject();
        return;
    }
    // Null for a new folder, the folder unchanged for a rename.
    finish(m_newMode ? nullptr : m_node.get(), false);
}
