// The device tabs' commands of the main window, the TCP acceptance of older
// XOL controllers, and adding, editing and removing folders and devices.

#include "mainwindow.h"
#include "clientlog.h"
#include "ui_MainWindow.h"

#include "addobjwizard.h"
#include "basedevice.h"
#include "cl_addnode.h"
#include "constants.h"
#include "devicecodes.h"
#include "devicepages.h"
#include "devicetab.h"
#include "dialogrunner.h"
#include "addeditgat.h"
#include "gatewaydesc.h"
#include "jsonnumber.h"
#include "messageboxes.h"
#include "replystatus.h"
#include "replylog.h"
#include "servicetext.h"
#include "settingdialog.h"
#include "signin.h"

#include <QDebug>
#include <QJsonObject>
#include <QMessageBox>
#include <QTcpSocket>
#include <QTreeWidgetItem>

namespace {

// What the operator typed for a node: its values without its links into
// the tree, its page or its row, so that it outlives a reload of the tree.
GatewayDesc typedValues(const GatewayDesc &desc)
{
    GatewayDesc typed;
    typed.tree_id = desc.tree_id;
    typed.type = desc.type;
    typed.name = desc.name;
    typed.ip = desc.ip;
    typed.descrpt = desc.descrpt;
    typed.admin_name = desc.admin_name;
    typed.admin_passwd = desc.admin_passwd;
    return typed;
}

// A dialog the operator has in view (the dialogs are kept hidden once
// closed).
bool dialogOpen(const QWidget *dialog)
{
    return dialog && dialog->isVisible();
}

// `row` is `top` or a row below it.
bool inBranch(const QTreeWidgetItem *row, const QTreeWidgetItem *top)
{
    for (; row && top; row = row->parent())
        if (row == top)
            return true;
    return false;
}

} // namespace

void MainWindow::openTabDevice(GatewayDesc *desc)
{
    m_devTab->openTabDevice(desc, m_userId, m_devRole);
}

// The tree's commands act on the tree's current row: an alarm makes its
// device's row current, and the operator who hears it acts on that device.
void MainWindow::sltMainOpenSubscr()
{
    QTreeWidgetItem *row = takeCommandRow();
    m_devTab->openSubscribers(row ? searchDescByItem(row) : nullptr);
}

void MainWindow::sltMainOpenRole()
{
    QTreeWidgetItem *row = takeCommandRow();
    m_devTab->openRoles(row ? searchDescByItem(row) : nullptr);
}

void MainWindow::newConnection()
{
    // Each older XOL controller gets a descriptor and a page of its own,
    // which asks it who it is (mainwindow_xoltcp.cpp). The socket stays a
    // child of the server.
    while (QTcpSocket *socket = m_tcpServer.nextPendingConnection())
        acceptXolConnection(socket);
}

// --- bodies -------------------------------------------------------------------

QJsonDocument MainWindow::prepJSONObject(const GatewayDesc *desc) const
{
    QJsonObject o;
    o.insert(QStringLiteral("tree_id"), desc->tree_id);
    o.insert(QStringLiteral("name"), desc->name);
    o.insert(QStringLiteral("type"), int(desc->type));
    o.insert(QStringLiteral("parent"), desc->parent ? desc->parent->tree_id : 0);
    o.insert(QStringLiteral("preceding"), 1);
    return QJsonDocument(o);
}

QJsonDocument MainWindow::prepJSONDevice(const GatewayDesc *desc) const
{
    QJsonObject o;
    o.insert(QStringLiteral("tree_id"), desc->tree_id);
    o.insert(QStringLiteral("ipaddr"), desc->ip.toString());
    o.insert(QStringLiteral("stop_comm"), int(desc->polled));
    o.insert(QStringLiteral("descrpt"), desc->descrpt);
    o.insert(QStringLiteral("admin_name"), desc->admin_name);
    o.insert(QStringLiteral("admin_passwd"), desc->admin_passwd);
    return QJsonDocument(o);
}

bool MainWindow::showError(const QString &text, const QString &about)
{
    const SignIn::Hold signIn = SignIn::hold();
    // Told again as the change it is about, then what the box said.
    SignIn::tellOutcome(QMessageBox::Critical, QObject::tr("Error"), text, QMessageBox::Ok, nullptr,
                        ErrorBoxes::aboutText(text, about));
    return !signIn.ended();
}

bool MainWindow::showLoadFailure(const QString &text)
{
    const SignIn::Hold signIn = SignIn::hold();
    showPlainTextBox(QMessageBox::Critical, QObject::tr("Error"), text);
    return !signIn.ended();
}


// --- the open dialogs and the nodes they hold ----------------------------------

void MainWindow::forgetOpenEditors(const GatewayDesc *gone)
{
    // The folder dialog and the wizard hold descriptors of their own; they
    // are tied to the tree they were opened on only through the current row.
    if (!gone) {
        if (addObjectForm)
            addObjectForm->forgetNode();
        if (m_folderDialog)
            m_folderDialog->forgetNode();
    }
    if (m_deviceEditor && (!gone || m_deviceEditor->holdsNode(gone)))
        m_deviceEditor->forgetNode();
    if (m_folderEditor && (!gone || m_folderEditor->holdsNode(gone)))
        m_folderEditor->forgetNode();
}

// --- adding ---------------------------------------------------------------------

void MainWindow::addNode_menu()
{
    qCDebug(lcXolClient) << "addNode_menu";
    delete m_folderDialog;
    m_folderDialog = new cl_addNode(uniqueName(QStringLiteral("Point_")), this);
    QFont font = m_folderDialog->font();
    font.setPointSize(m_settingDialog->settings().fontSize);
    m_folderDialog->setFont(font);
    m_folderDialog->setWindowFlags(m_folderDialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_folderDialog->setWindowTitle(tr("Add new object"));
    m_folderDialog->focusName();
    connect(m_folderDialog, &cl_addNode::returnValue, this, &MainWindow::addFuncSlotNode);
    m_folderDialog->show();
}

void MainWindow::addFuncSlotNode(GatewayDesc *desc)
{
    if (!desc)
        return;
    if (!mnItem) {
        delete desc;   // nothing is sent: nobody else holds the new descriptor
        return;
    }
    const QJsonDocument body = prepJSONObject(desc);
    ObjREST *req = ObjREST::create(this, Rest::PathObjects, &MainWindow::postRESTObjects_addNode);
    req->setFailHandler(&MainWindow::postRESTObjects_failed);
    noteCreation(req, desc);
    m_rest.post(req, body);
    qCDebug(lcXolClient) << "addFuncSlotNode" << body.toJson(QJsonDocument::Indented);
}

bool MainWindow::postRESTObjects(ObjREST *request)
{
    const QJsonObject reply = QJsonDocument::fromJson(request->body).object();
    qCDebug(lcXolClient) << "postRESTObjects" << reply;
    if (reply.value(QStringLiteral("status")).toString() != QLatin1String("ok")) {
        qWarning() << "ERROR" << reply.value(QStringLiteral("error")).toString();
        showError(tr("Error create object!"), request->change);
        return false;
    }
    if (request->device) {
        // Without the new object's id the node could be neither named nor
        // changed nor removed: the creation counts as failed (a reload shows
        // what the service holds).
        const QJsonValue idValue = reply.value(QStringLiteral("tree_id"));
        const std::optional<int> treeId = JsonNumber::toInt(idValue, 1);
        if (!treeId) {
            qWarning().noquote() << "postRESTObjects" << "the reply gives no usable tree_id:" << jsonForLog(idValue);
            showError(tr("Error create object!"), request->change);
            return false;
        }
        request->device->tree_id = *treeId;
        gatList.rekey(request->device);
    }
    return true;
}

void MainWindow::postRESTObjects_failed(ObjREST *request)
{
    // The creation never reached the service: nothing is added.
    showError(tr("Error create object!"), request->change);
    releaseUnplaced(request);
}

void MainWindow::noteCreation(ObjREST *request, GatewayDesc *desc)
{
    request->device = desc;
    request->change = tr("\"%1\": creation").arg(nodeName(desc));
    request->refusedUnlessOk = true;
    // The row the node goes beside, by tree id: the tree may be loaded
    // again before the creation is made once more.
    const GatewayDesc *anchor = mnItem ? searchDescByItem(mnItem) : nullptr;
    request->number = anchor ? anchor->tree_id : 0;
    // Not made with the session: what the operator typed is offered again.
    const GatewayDesc typed = typedValues(*desc);
    const int anchorTreeId = request->number;
    request->shownAgain = [this, typed, anchorTreeId](BaseDevice *) { createAgain(typed, anchorTreeId); };
    request->setExpiredHandler(&MainWindow::creationExpired);
}

void MainWindow::creationExpired(ObjREST *request)
{
    // Not made: the new node, held only by the request, goes with it.
    releaseUnplaced(request);
}

void MainWindow::createAgain(const GatewayDesc &typed, int anchorTreeId, const QString &openDialog,
                             bool propertiesTyped)
{
    // Placed as before, or not at all.
    const bool folder = typed.type == DeviceTypeFolder;
    GatewayDesc *anchor = anchorTreeId > 0 ? searchDesc(anchorTreeId) : nullptr;
    if (!anchor || !anchor->item) {
        qWarning() << "createAgain" << "the row the node was added beside is no longer in the tree, tree_id:"
                   << anchorTreeId;
        if (!openDialog.isEmpty()) {
            showError(folder ? tr("The session with the service had ended; you are signed in again. "
                                  "\"%1\" is no longer in the object tree: the new folder dialog that was "
                                  "open beside it is not shown again.")
                                   .arg(openDialog)
                             : tr("The session with the service had ended; you are signed in again. "
                                  "\"%1\" is no longer in the object tree: the new device wizard that was "
                                  "open beside it is not shown again.")
                                   .arg(openDialog));
        }
        return;
    }
    // A new-folder dialog or wizard that is open keeps what the operator
    // typed in it: the box has named the lost creation.
    if (dialogOpen(folder ? static_cast<QWidget *>(m_folderDialog) : addObjectForm)) {
        qWarning() << "createAgain" << "a dialog of its kind is open; the lost creation is only named, beside tree_id:"
                   << anchorTreeId;
        return;
    }
    setCurrentRow(anchor->item);
    if (folder) {
        addNode_menu();
        if (m_folderDialog)
            m_folderDialog->showName(typed.name);
        return;
    }
    addDevice();
    if (addObjectForm && !(propertiesTyped ? addObjectForm->showTyped(typed) : addObjectForm->showKind(typed.type)))
        qWarning() << "createAgain" << "the wizard offers no kind of type" << typed.type;
}

void MainWindow::offerOpenDialogsAgain()
{
    // The row a new node goes beside (the operator's row, else the top).
    QTreeWidgetItem *row = mnItem ? mnItem : rootItem;
    const GatewayDesc *anchor = row ? searchDescByItem(row) : nullptr;
    UnstoredWrites &unstored = m_rest.unstored();
    if (anchor && dialogOpen(m_folderDialog)) {
        GatewayDesc typed;
        typed.type = DeviceTypeFolder;
        typed.name = m_folderDialog->typedName();
        const int anchorTreeId = anchor->tree_id;
        const QString label = nodeName(anchor);
        unstored.offerFirst([this, typed, anchorTreeId, label](BaseDevice *) { createAgain(typed, anchorTreeId, label); });
    }
    if (anchor && dialogOpen(addObjectForm)) {
        bool properties = false;
        const GatewayDesc typed = addObjectForm->typed(&properties);
        const int anchorTreeId = anchor->tree_id;
        const QString label = nodeName(anchor);
        unstored.offerFirst([this, typed, anchorTreeId, label, properties](BaseDevice *) {
            createAgain(typed, anchorTreeId, label, properties);
        });
    }
    if (dialogOpen(m_folderEditor) && m_folderEditor->desc()) {
        GatewayDesc typed = typedValues(*m_folderEditor->desc());
        typed.name = m_folderEditor->typedName();
        const QString label = nodeName(m_folderEditor->desc());
        unstored.offerFirst([this, typed, label](BaseDevice *) { editAgain(typed, label); });
    }
    if (dialogOpen(m_deviceEditor) && m_deviceEditor->desc()) {
        GatewayDesc typed = typedValues(*m_deviceEditor->desc());
        m_deviceEditor->deviceEditor()->readTyped(typed);
        const QString label = nodeName(m_deviceEditor->desc());
        unstored.offerFirst([this, typed, label](BaseDevice *) { editAgain(typed, label); });
    }
}

QString MainWindow::nodeName(const GatewayDesc *desc)
{
    return ServiceText::bounded(getLongName(desc), 120);
}

void MainWindow::releaseUnplaced(ObjREST *request)
{
    // The new descriptor (held only by the request) goes; nothing further
    // is sent for it.
    GatewayDesc *desc = request->device;
    request->device = nullptr;
    if (desc && !gatList.contains(desc)) {
        delete desc->form;
        delete desc;
    }
}

// The common first steps of a creation reply: the service's answer, then
// the node's row relative to the current row. Null when nothing is to be
// added (refused, no descriptor, or the tree went away meanwhile); the
// node's descriptor is then released.
GatewayDesc *MainWindow::placeCreated(ObjREST *request, const char *operation)
{
    if (!postRESTObjects(request)) {
        releaseUnplaced(request);
        return nullptr;
    }
    GatewayDesc *desc = request->device;
    if (!desc) {
        qCritical() << operation << ": desc = NULL";
        return nullptr;
    }
    if (request->index == RequestFolderGone) {
        // The service made the node in a folder deleted meanwhile: it has
        // no place in this tree (the service keeps it; a reload shows what
        // became of it).
        qWarning() << operation << "the folder of the new node was deleted before its creation was answered;"
                   << "not shown, tree_id:" << desc->tree_id;
        releaseUnplaced(request);
        return nullptr;
    }
    if (desc->type == DeviceTypeFolder)
        addFuncNode(desc);
    else
        addItm(desc);
    if (!desc->item) {
        releaseUnplaced(request);
        return nullptr;
    }
    return desc;
}

void MainWindow::postRESTObjects_addNode(ObjREST *request)
{
    qCDebug(lcXolClient) << "postRESTObjects_addNode";
    GatewayDesc *desc = placeCreated(request, "postRESTObjects_addNode");
    if (!desc)
        return;
    gatList.append(desc);
    updateREST_DescObject(desc);
}

void MainWindow::addDevice()
{
    qCDebug(lcXolClient) << "addDevice";
    delete addObjectForm;
    addObjectForm = new AddObjWizard(this);
    QFont font = addObjectForm->font();
    font.setPointSize(m_settingDialog->settings().fontSize);
    addObjectForm->setFont(font);
    addObjectForm->setWindowFlags(addObjectForm->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    addObjectForm->setMainWindow(this);
    addObjectForm->connectReturnDev();
    addObjectForm->show();
}

void MainWindow::addObjectSlot(GatewayDesc *desc)
{
    qCDebug(lcXolClient) << "addObjectSlot";
    if (!desc) {
        qCritical() << "addObjectSlot" << ": desc = 0";
        return;
    }
    if (!addObjectForm) {
        qCritical() << "addObjectSlot" << ": addObjectForm = 0";
        delete desc;
        return;
    }
    if (!mnItem) {
        qCDebug(lcXolClient) << "addObjectSlot" << ": mnItem = 0";
        mnItem = rootItem;
    }
    if (!mnItem) {
        delete desc;   // no tree to add to
        return;
    }
    switch (addObjectForm->deviceClass) {
    case DeviceClassGateway:
        addDev(desc);
        break;
    case DeviceClassXol:
        addXol(desc);
        break;
    default:
        delete desc;
        break;
    }
}

// The object request of a new device of the given class; a descriptor whose
// type does not belong to the class is not requested.
void MainWindow::requestDeviceObject(GatewayDesc *desc, const char *operation, quint8 typeA,
                                     quint8 typeB, ObjREST::Handler handler)
{
    if (!desc) {
        qCritical() << operation << ": desc = NULL";
        return;
    }
    if (desc->type != typeA && desc->type != typeB) {
        delete desc;
        return;
    }
    addItm_pred(desc);
    const QJsonDocument body = prepJSONObject(desc);
    auto *req = new ObjREST;
    req->setOwner(this);
    req->setPath(Rest::PathObjects);
    req->handler = handler;
    req->setFailHandler(&MainWindow::postRESTObjects_failed);
    noteCreation(req, desc);
    m_rest.post(req, body);
    qCDebug(lcXolClient) << operation << body.toJson(QJsonDocument::Indented);
}

void MainWindow::addDev(GatewayDesc *desc)
{
    requestDeviceObject(desc, "addDev", DeviceTypeGateway, DeviceTypeSfp,
                        static_cast<ObjREST::Handler>(&MainWindow::postRESTObjects_addDevice));
}

void MainWindow::addXol(GatewayDesc *desc)
{
    requestDeviceObject(desc, "addXol", DeviceTypeXol2, DeviceTypeXol3,
                        static_cast<ObjREST::Handler>(&MainWindow::postRESTObjects_addXol));
}

void MainWindow::postRESTDevice(GatewayDesc *desc)
{
    ObjREST *req = ObjREST::create(this, Rest::PathDevices, &MainWindow::postRESTDevice_resp);
    req->setFailHandler(&MainWindow::postRESTDevice_failed);
    req->setExpiredHandler(&MainWindow::postRESTDevice_expired);
    // The object stands on the service whatever becomes of its record: an
    // operator told of a lost record deletes that object and adds the
    // device again, rather than make a second object for it.
    req->change = tr("\"%1\": device record; the object stands in the tree without a device record: "
                     "delete it and add the device again").arg(nodeName(desc));
    req->device = desc;
    m_rest.post(req, prepJSONDevice(desc));
}

void MainWindow::postRESTDevice_expired(ObjREST *request)
{
    // The service made the object but no device record: no device without
    // an id stays in view. The object stays on the service (nothing refused
    // it), and the tree loaded after signing in again shows it as a node
    // without a device record, which the box's line tells the operator to
    // delete and add again. No wizard opens: confirmed, it would make a
    // second object beside the first.
    GatewayDesc *desc = request->device;
    if (desc && gatList.contains(desc) && desc->tree_id != 1 && desc->item != rootItem)
        removeNodeFromView(desc);
}

void MainWindow::postRESTDevice_failed(ObjREST *request)
{
    deviceRecordUnknown(request->device, "the device record request failed in transfer");
}

// A device whose record the service refused has no device id: it is no
// device the status poll, the alarms or the pages could speak of. It
// leaves the tree, and its object, made a step before, is deleted again.
void MainWindow::withdrawNewDevice(GatewayDesc *desc, const char *why)
{
    qWarning() << "postRESTDevice_resp" << why << "; the new device is withdrawn";
    const QString creation =
        desc && gatList.contains(desc) ? tr("\"%1\": creation").arg(nodeName(desc)) : QString();
    if (desc && gatList.contains(desc) && desc->tree_id != 1 && desc->item != rootItem) {
        const int treeId = desc->tree_id;
        const QString name = nodeName(desc);
        removeNodeFromView(desc);
        if (treeId > 0) {
            ObjREST *req = ObjREST::create(this, Rest::PathObjects + QLatin1Char('/') + QString::number(uint(treeId)),
                                           &MainWindow::deleteRESTObjects);
            req->setFailHandler(&MainWindow::deleteRESTObjects_failed);
            req->change = tr("\"%1\": deletion").arg(name);
            req->refusedUnlessOk = true;
            m_rest.delt(req);
        }
    }
    showError(tr("Error create object!"), creation);
}

// No answer, or one that cannot be read: a slow service may have made the
// device record all the same, so nothing of it is deleted. The tree is
// loaded again at once (which takes the new node out of view meanwhile),
// and the service's state decides whether the device is there.
void MainWindow::deviceRecordUnknown(GatewayDesc *desc, const char *why)
{
    const QString name = desc && gatList.contains(desc) ? desc->name : QString();
    qWarning() << "postRESTDevice_resp" << why << "; whether the service made the device record is not known,"
               << "the tree is loaded again";
    if (m_loggedIn)
        sltReloadObjects();
    showError(tr("The service did not confirm the new device %1.\n"
                 "The object tree is loaded again to show what the service holds.")
                  .arg(ServiceText::bounded(name)));
}

void MainWindow::postRESTObjects_addDevice(ObjREST *request)
{
    GatewayDesc *desc = placeCreated(request, "postRESTObjects_addDevice");
    if (!desc)
        return;
    BaseDevice *page = DevicePages::create(desc, &m_rest);
    if (page) {
        page->applySettings(m_settingDialog);
        desc->form = page;
        if (desc->type == DeviceTypeGateway)
            DevicePages::setConstTables(page, constTablesReady);
        DevicePages::prepare(page, desc, m_userId, m_settingDialog);
    }
    gatList.append(desc);
    namePages(desc);
    postRESTDevice(desc);
    updateREST_DescObject(desc->next);
    sltGetDevices();
    if (page) {
        page->descriptionWork(desc->descrpt);
        page->savedPos = pos();
        connectFormAlarms(page);
    }
    ui->treeWidget->setCurrentItem(mnItem);
    ui->treeWidget->resizeColumnToContents(0);
    SetMenuRoles();
}

void MainWindow::postRESTObjects_addXol(ObjREST *request)
{
    qCDebug(lcXolClient) << "postRESTObjects_addXol";
    GatewayDesc *desc = placeCreated(request, "postRESTObjects_addXol");
    if (!desc)
        return;
    if (desc->form) {
        desc->form->savedPos = pos();
        connectFormAlarms(desc->form);
    } else {
        createXolPage(desc);
    }
    gatList.append(desc);
    namePages(desc);
    postRESTDevice(desc);
    updateREST_DescObject(desc->next);
    desc->form->descriptionWork(desc->descrpt);
    desc->form->savedPos = pos();
    ui->treeWidget->setCurrentItem(mnItem);
    ui->treeWidget->resizeColumnToContents(0);
    SetMenuRoles();
    sltGetDevices();
}

void MainWindow::postRESTDevice_resp(ObjREST *request)
{
    const ReplyStatus::Reply answer = ReplyStatus::classify(request->body);
    const QJsonObject &reply = answer.object;
    GatewayDesc *desc = request->device;
    qCDebug(lcXolClient) << "postRESTDevice_resp" << reply << "desc:" << static_cast<void *>(desc);
    // Only the service's own words of refusal say it made no device; any
    // other word ("wait", "retry", one it has newly taken up) leaves that
    // open, as an answer that cannot be read does.
    if (!answer.ok() && !ReplyStatus::isRefusalWord(answer.word)) {
        deviceRecordUnknown(desc, "the device record reply says neither ok nor a refusal");
        return;
    }
    if (!answer.ok()) {
        qWarning() << "ERROR" << reply.value(QStringLiteral("error")).toString();
        withdrawNewDevice(desc, "the service did not make the device record");
        return;
    }
    if (!desc || !gatList.contains(desc)) {
        qCritical() << "postRESTDevice_resp" << ": desc = NULL";
        return;
    }
    const int deviceId = jsonDeviceId(reply.value(QStringLiteral("dev_id")));
    if (deviceId <= 0) {
        withdrawNewDevice(desc, "the device record reply gave no device id");
        return;
    }
    desc->device_id = deviceId;
    gatList.rekey(desc);
    // The alarm and history windows know the device by its id from now on.
    sltGetDevices();
    BaseDevice *page = desc->form;
    if (!page) {
        qCritical() << "postRESTDevice_resp" << ": gatForm = NULL";
        return;
    }
    qCDebug(lcXolClient) << "postRESTDevice_resp" << "gatForm->dev_role:" << page->dev_role << "dev_role:" << m_devRole;
    page->dev_role = m_devRole;
    page->device_id = desc->device_id;
    QString word;
    if (desc->type == DeviceTypeGateway || desc->type == DeviceTypeSfp)
        word = Rest::DeviceWordGateway;
    else if (desc->type == DeviceTypeXol2 || desc->type == DeviceTypeXol3)
        word = Rest::DeviceWordXol;
    else
        return;
    DevicePages::prepare(page, desc, m_userId, m_settingDialog);
    QJsonObject body;
    body.insert(QStringLiteral("device_id"), desc->device_id);
    ObjREST *req = ObjREST::create(this, Rest::rolePath(word, desc->device_id) + QStringLiteral("/0"),
                                   &MainWindow::putRESTAddRole);
    req->setFailHandler(&MainWindow::putRESTAddRole);
    req->change = tr("\"%1\": access rights on the new device").arg(nodeName(desc));
    m_rest.put(req, QJsonDocument(body));
}

void MainWindow::putRESTAddRole(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTAddRole" << "rest:" << static_cast<void *>(request) << request->body;
    if (ReplyStatus::classify(request->body).ok())
        return;
    // The device is there; the role on it was not given.
    qWarning() << "putRESTAddRole" << "the role on the new device was not stored";
    showError(tr("Error edit device!"), request->change);
}

// --- editing --------------------------------------------------------------------

void MainWindow::configureDevice()
{
    // The tree's current row (or the context menu's), the one Edit is
    // enabled for; the row new nodes go beside stays where the operator
    // chose.
    QTreeWidgetItem *row = takeCurrentCommandRow();
    GatewayDesc *desc = row ? searchDescByItem(row) : nullptr;
    if (!desc) {
        qCritical() << "configureDevice" << "desc = 0";
        return;
    }
    openEditor(desc);
}

bool MainWindow::openEditor(GatewayDesc *desc)
{
    if (desc->registeredOverTcp()) {
        qCDebug(lcXolClient) << "configureDevice" << "a controller registered over TCP is no object of the service";
        return false;
    }
    if (desc->lacksDeviceRecord()) {
        qCDebug(lcXolClient) << "configureDevice" << "a device without a device record can only be deleted";
        return false;
    }
    auto noHelp = [](QWidget *w) { w->setWindowFlags(w->windowFlags() & ~Qt::WindowContextHelpButtonHint); };
    auto stillOurs = [this](const GatewayDesc *d) { return gatList.contains(const_cast<GatewayDesc *>(d)); };
    if (desc->type != DeviceTypeFolder) {
        delete m_deviceEditor;
        if (desc->type == DeviceTypeGateway || desc->type == DeviceTypeSfp)
            qCDebug(lcXolClient) << "configureDevice" << "add/edit GW/SFP";
        else if (desc->type == DeviceTypeXol2 || desc->type == DeviceTypeXol3)
            qCDebug(lcXolClient) << "configureDevice" << "add/edit XOL";
        else
            qCDebug(lcXolClient) << "configureDevice" << "add/edit Ping";
        m_deviceEditor = new editGat(desc, this);
        m_deviceEditor->setNodeCheck(stillOurs);
        noHelp(m_deviceEditor);
        m_deviceEditor->setWindowIcon(icon(QStringLiteral("configure")));
        m_deviceEditor->setWindowTitle(tr("Edit device"));
        connect(m_deviceEditor, &editGat::returnDev, this, &MainWindow::editNode);
        if (desc->type != DeviceTypeGateway)
            m_deviceEditor->hideAdminRows();
        m_deviceEditor->show();
    } else {
        delete m_folderEditor;
        m_folderEditor = new cl_addNode(desc);
        m_folderEditor->setNodeCheck(stillOurs);
        noHelp(m_folderEditor);
        m_folderEditor->setWindowTitle(tr("Edit objects"));
        m_folderEditor->focusName();
        connect(m_folderEditor, &cl_addNode::returnValue, this, &MainWindow::editNode);
        m_folderEditor->show();
    }
    return true;
}

void MainWindow::editNode(GatewayDesc *desc)
{
    qCDebug(lcXolClient) << __FILE__ << __LINE__ << "editNode";
    if (!desc || !gatList.contains(desc))
        return;
    if (desc->item)
        showRowName(desc->item, desc->name);
    namePages(desc);
    if (desc->type != DeviceTypeFolder) {
        if (desc->item)
            showRowToolTip(desc->item, desc->descrpt);
        if (desc->form)
            desc->form->descriptionWork(desc->descrpt);
        m_devTab->renameListDev(desc);
    }
    ui->treeWidget->resizeColumnToContents(0);
    updateREST_DescObject(desc, true);
}

void MainWindow::updateREST_DescObject(GatewayDesc *desc, bool edited)
{
    if (!desc)
        return;
    const QJsonDocument body = prepJSONObject(desc);
    ObjREST *req = ObjREST::create(this, Rest::PathObjects + QLatin1Char('/') + QString::number(uint(desc->tree_id)),
                                   &MainWindow::putRESTObjects);
    req->setFailHandler(&MainWindow::putRESTObjects_failed);
    req->change = tr("\"%1\": name and place in the tree").arg(nodeName(desc));
    req->refusedUnlessOk = true;
    if (edited) {
        // The operator's edit: not stored with the session, its dialog
        // opens again with what was typed.
        const GatewayDesc typed = typedValues(*desc);
        req->shownAgain = [this, typed](BaseDevice *) { editAgain(typed); };
    }
    req->device = desc;
    m_rest.put(req, body);
    qCDebug(lcXolClient) << "updateREST_DescObject" << body.toJson(QJsonDocument::Indented);
}

void MainWindow::putRESTObjects(ObjREST *request)
{
    const ReplyStatus::Reply answer = ReplyStatus::classify(request->body);
    const QJsonObject &reply = answer.object;
    qCDebug(lcXolClient) << "putRESTObjects" << reply;
    if (!answer.ok()) {
        qWarning() << "ERROR" << reply.value(QStringLiteral("error")).toString();
        showError(tr("Error create object!"), request->change);
        return;
    }
    // The reply names the changed object and its type, which decides
    // whether its device record is sent too: one that cannot be read must
    // not end the change quietly half done.
    const QJsonValue idValue = reply.value(QStringLiteral("tree_id"));
    const QJsonValue typeValue = reply.value(QStringLiteral("type"));
    const std::optional<int> treeId = JsonNumber::toInt(idValue, 1);
    const std::optional<int> type = JsonNumber::toInt(typeValue);
    if (!treeId || !type) {
        qWarning().noquote() << "putRESTObjects" << "the reply gives no usable tree_id or type:" << jsonForLog(idValue)
                             << jsonForLog(typeValue);
        showError(tr("Error create object!"), request->change);
        return;
    }
    GatewayDesc *desc = searchDesc(*treeId);
    if (!desc) {
        qCDebug(lcXolClient) << "putRESTObjects" << "desc = 0" << *treeId;
        return;
    }
    if (*type <= 0)
        return;
    ObjREST *req = ObjREST::create(this, Rest::PathDevices + QLatin1Char('/') + QString::number(uint(desc->device_id)),
                                   &MainWindow::putRESTDevice);
    req->setFailHandler(&MainWindow::putRESTDevice_failed);
    req->change = tr("\"%1\": address, description and login").arg(nodeName(desc));
    req->refusedUnlessOk = true;
    // The second half of the operator's edit, when it was one.
    req->shownAgain = request->shownAgain;
    req->device = desc;
    m_rest.put(req, prepJSONDevice(desc));
}

void MainWindow::putRESTObjects_failed(ObjREST *request)
{
    // A change the service never received must not look stored.
    showError(tr("Error create object!"), request->change);
}

void MainWindow::editAgain(const GatewayDesc &typed, const QString &openDialog)
{
    GatewayDesc *desc = searchDesc(typed.tree_id);
    if (!desc || !desc->item || desc->type != typed.type) {
        qWarning() << "editAgain" << "the edited node is no longer in the tree, tree_id:" << typed.tree_id;
        if (!openDialog.isEmpty()) {
            showError(tr("The session with the service had ended; you are signed in again. "
                         "\"%1\" is no longer in the object tree: its editor that was open is not shown again.")
                          .arg(openDialog));
        }
        return;
    }
    // An editor of this kind that is open keeps what the operator typed
    // in it: the box has named the lost edit.
    const bool folder = desc->type == DeviceTypeFolder;
    if (dialogOpen(folder ? static_cast<QWidget *>(m_folderEditor) : m_deviceEditor)) {
        qWarning() << "editAgain" << "an editor is open; the lost edit is only named, tree_id:" << typed.tree_id;
        return;
    }
    setCurrentRow(desc->item);
    // The editor made now is the node's own.
    if (!openEditor(desc))
        return;
    if (folder)
        m_folderEditor->showName(typed.name);
    else
        m_deviceEditor->deviceEditor()->showValues(typed);
}

void MainWindow::putRESTDevice(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTDevice";
    const ReplyStatus::Reply answer = ReplyStatus::classify(request->body);
    if (!answer.ok()) {
        qWarning() << "ERROR" << answer.object.value(QStringLiteral("error")).toString();
        showError(tr("Error edit device!"), request->change);
    }
}

void MainWindow::putRESTDevice_failed(ObjREST *request)
{
    showError(tr("Error edit device!"), request->change);
}

// --- removing -------------------------------------------------------------------

bool MainWindow::confirmRemove(const QString &text)
{
    QMessageBox box(QMessageBox::Question, tr("XOL Zevaved"), text, QMessageBox::Ok | QMessageBox::Cancel);
    box.setTextFormat(Qt::PlainText);   // the names come from the service
    box.setWindowIcon(QIcon(QStringLiteral(":/resource/icons8-удалить-свойство-40.png")));
    box.setWindowFlags((box.windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowStaysOnTopHint);
    // The button says what it does.
    box.button(QMessageBox::Ok)->setText(tr("Delete"));
    box.setDefaultButton(QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setFocus();
    DialogRunner::exec(&box);
    return box.clickedButton() == box.button(QMessageBox::Ok);
}

void MainWindow::removeDevice()
{
    if (!mayDelete()) {
        qWarning() << "removeDevice" << "refused: no right to delete objects";
        updateDeleteAction();
        return;
    }
    // The tree's current row (or the context menu's), the one Delete is
    // enabled for.
    QTreeWidgetItem *row = takeCurrentCommandRow();
    GatewayDesc *desc = row ? searchDescByItem(row) : nullptr;
    if (!desc)
        return;
    if (row == rootItem || desc->tree_id == 1) {
        // The top node is never removed.
        ui->actionDelete->setEnabled(false);
        return;
    }
    if (desc->registeredOverTcp()) {
        // No object of the service: its row only.
        removeTcpController(desc);
        return;
    }
    // The node is named as everywhere else, whether or not its page was
    // ever shown.
    const QString longName = ServiceText::bounded(getLongName(desc));
    const QString question = desc->type != DeviceTypeFolder
        ? tr("Delete the device and all related data in the database %1?").arg(longName)
        : tr("Delete this object and all associated devices: %1?").arg(longName);
    // While the question is open the tree may be taken down or reloaded:
    // only what the operator was asked about is deleted, looked up again.
    const int treeId = desc->tree_id;
    const QString name = desc->name;
    const quint8 type = desc->type;
    desc = nullptr;
    if (!confirmRemove(question))
        return;
    desc = searchDesc(treeId);
    if (!desc || !desc->item || desc->item == rootItem || desc->name != name || desc->type != type
        || !m_loggedIn || !mayDelete()) {
        qWarning() << "removeDevice" << "the object asked about is gone; nothing is deleted";
        updateDeleteAction();
        return;
    }
    ObjREST *req = ObjREST::create(this, Rest::PathObjects + QLatin1Char('/') + QString::number(uint(desc->tree_id)),
                                   &MainWindow::deleteRESTObjects);
    req->device = desc;
    req->setFailHandler(&MainWindow::deleteRESTObjects_failed);
    req->change = tr("\"%1\": deletion").arg(nodeName(desc));
    req->refusedUnlessOk = true;
    m_rest.delt(req);
    qCDebug(lcXolClient) << "removeDevice";
}

void MainWindow::deleteRESTObjects(ObjREST *request)
{
    const ReplyStatus::Reply answer = ReplyStatus::classify(request->body);
    const QJsonObject &reply = answer.object;
    qCDebug(lcXolClient) << "deleteRESTObjects" << reply;
    if (!answer.ok()) {
        qWarning() << "ERROR" << reply.value(QStringLiteral("error")).toString();
        showError(tr("Error delete object!"), request->change);
        return;
    }
    GatewayDesc *desc = request->device;
    if (!desc || !gatList.contains(desc)) {
        qCDebug(lcXolClient) << "deleteRESTObjects" << "desc = 0";
        return;
    }
    if (desc->tree_id == 1 || desc->item == rootItem)
        return;   // the top node stays, whatever the service says
    removeNodeFromView(desc);
}

void MainWindow::deleteRESTObjects_failed(ObjREST *request)
{
    // The service may or may not have deleted it: the node stays in view.
    qWarning() << "deleteRESTObjects" << "the delete request failed in transfer:" << request->path();
    showError(tr("Error delete object!"), request->change);
}

void MainWindow::removeNodeFromView(GatewayDesc *desc)
{
    const bool counts = desc->type == DeviceTypeFolder || (desc->form && desc->form->statusFlags);
    if (counts && desc->alarm_count > 0)
        subAlarmUpTree(desc->parent, desc->alarm_count);

    if (desc->parent && desc->parent->first_child == desc)
        desc->parent->first_child = desc->next;
    if (desc->preceding)
        desc->preceding->next = desc->next;
    if (desc->next)
        desc->next->preceding = desc->preceding;

    QTreeWidgetItem *select = desc->item ? desc->item->parent() : nullptr;
    // The operator's row and the tree's current row move to the parent only
    // when they go with the node: a device the program withdraws leaves the
    // operator's row and the current row elsewhere where they are.
    const bool chosenGoes = inBranch(mnItem, desc->item);
    const bool currentGoes = inBranch(ui->treeWidget->currentItem(), desc->item);
    // The node and everything below it.
    QSet<GatewayDesc *> gone{desc};
    for (GatewayDesc *d : gatList)
        for (GatewayDesc *p = d ? d->parent : nullptr; p; p = p->parent)
            if (p == desc) {
                gone.insert(d);
                break;
            }
    // Requests about any of them are detached before the nodes go (this
    // one included: it is finished by the client); a new node still being
    // created below them no longer links to them.
    dropRequests([&gone](const ObjREST *r) { return r->device && gone.contains(r->device); });
    for (ObjREST *r : qAsConst(listObjRest)) {
        GatewayDesc *fresh = r->device;
        if (!fresh || gatList.contains(fresh))
            continue;
        if (gone.contains(fresh->parent)) {
            fresh->parent = nullptr;
            r->index = RequestFolderGone;
        }
        if (gone.contains(fresh->preceding))
            fresh->preceding = nullptr;
    }
    if (desc->type == DeviceTypeFolder && desc->item) {
        // Editors open on nodes below go first, then the nodes.
        for (GatewayDesc *d : qAsConst(gone))
            if (d != desc)
                forgetOpenEditors(d);
        rmItem(desc->item);
    }
    if (desc->form) {
        const int tab = m_devTab->indexOfPage(desc->form);
        removeDevicePage(desc);
        qCDebug(lcXolClient) << "1 delete form tab:" << tab;
        qCDebug(lcXolClient) << "1 delete form";
    }
    forgetOpenEditors(desc);
    qCDebug(lcXolClient) << "1 delete object " << desc->name;
    QTreeWidgetItem *row = desc->item;
    gatList.removeOne(desc);
    delete desc;
    if (row) {
        ui->treeWidget->removeItemWidget(row, 0);
        if (mnItem == row)
            mnItem = nullptr;
        delete row;
    }
    ui->treeWidget->resizeColumnToContents(0);
    if (select && currentGoes)
        ui->treeWidget->setCurrentItem(select);
    if (chosenGoes)
        mnItem = select;
    updateDeleteAction();
}
