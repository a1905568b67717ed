/*
 * Adds a device in two steps: a choice of kind, then an editor for the properties of that kind.
 * Leaving the first page writes the table index of the checked radio button into the second page
 * and the device class into the wizard. The second page builds its editor from that index on
 * entry, and on Finish it takes the descriptor out of the editor and emits it. Names, descriptors
 * and address look-ups come through callbacks, so the pages do not depend on the main window.
 */
#include "addobjwizard.h"
#include "clientlog.h"

#include "addeditgat.h"
#include "devicecodes.h"
#include "gatewaydesc.h"
#include "mainwindow.h"
#include "messageboxes.h"
#include "ui_AddObjWizard.h"

#include <QDebug>
#include <QRadioButton>

namespace {

// The kinds of device the wizard offers, in the order of the first page's
// radio buttons.
struct DeviceKind {
    const char *namePrefix;
    DeviceType type;
    DeviceClass deviceClass;
    bool adminRows;     // the REST service signs in to the device
};

// The position in this table is the value kept as deviceKind, and kindButtons() has to list its
// buttons in the same order. Index 2, for example, gives the prefix DeviceXOL08-r2_, the type
// DeviceTypeXol2 and the class DeviceClassXol.
constexpr DeviceKind deviceKinds[] = {
    {"DeviceGW_", DeviceTypeGateway, DeviceClassGateway, true},
    {"DeviceSFP_", DeviceTypeSfp, DeviceClassGateway, true},
    {"DeviceXOL08-r2_", DeviceTypeXol2, DeviceClassXol, false},
    {"DeviceXOL08-r3_", DeviceTypeXol3, DeviceClassXol, false},
    {"DeviceXOL-ping_", DeviceTypePing, DeviceClassPing, false},
};
constexpr int deviceKindCount = int(sizeof(deviceKinds) / sizeof(deviceKinds[0]));

// Null for an index outside the table: 0 to 4 are valid, so -1 and 5 both give null, which callers
// have to test.
const DeviceKind *kindAt(int kind)
{
    return kind >= 0 && kind < deviceKindCount ? &deviceKinds[kind] : nullptr;
}

} // namespace

// --- pageWizard --------------------------------------------------------------

pageWizard::pageWizard(QWidget *parent)
    : QWizardPage(parent)
{
}

void pageWizard::setButtons(const QList<QRadioButton *> &buttons)
{
    m_buttons = buttons;
}

void pageWizard::setTargets(int *deviceKind, int *deviceClass)
{
    m_deviceKind = deviceKind;
    m_deviceClass = deviceClass;
}

void pageWizard::initializePage()
{
    // Any value but -1 keeps this page from counting as the last one, so the wizard offers Next
    // and not Finish; validatePage() puts the real target in before the wizard moves on.
    nextPageId = 0;
}

bool pageWizard::validatePage()
{
    for (int kind = 0; kind < m_buttons.size() && kind < deviceKindCount; ++kind) {
        if (!m_buttons.at(kind)->isChecked())
            continue;
        if (m_deviceKind)
            *m_deviceKind = kind;
        if (m_deviceClass)
            *m_deviceClass = deviceKinds[kind].deviceClass;
        break;
    }
    nextPageId = AddObjWizard::PropertiesPage;
    return true;
}

int pageWizard::nextId() const
{
    return nextPageId;
}

// --- pageWizard1 -------------------------------------------------------------

pageWizard1::pageWizard1(QWidget *parent)
    : QWizardPage(parent)
{
}

pageWizard1::~pageWizard1() = default;

void pageWizard1::initializePage()
{
    const DeviceKind *kind = kindAt(deviceKind);
    if (!kind)
        return;
    cleanupPage();

    const QString prefix = QLatin1String(kind->namePrefix);
    const QString name = m_sources.uniqueName ? m_sources.uniqueName(prefix)
                                              : prefix + QLatin1Char('1');
    m_editor = new addEditGat(name, this);
    m_editor->setObjectName(QStringLiteral("widget"));
    m_editor->setGeometry(14, 8, 457, 234);
    m_editor->setGatList(m_sources.descriptors ? m_sources.descriptors() : QList<GatewayDesc *>());
    m_editor->setAdminRowsVisible(kind->adminRows);
    m_editor->show();
}

void pageWizard1::cleanupPage()
{
    // The editor takes a descriptor it created and never handed on with it.
    delete m_editor.data();
    m_editor = nullptr;
}

bool pageWizard1::validatePage()
{
    if (m_forgotten) {
        qCDebug(lcXolClient) << "pageWizard1::validatePage" << "the wizard was abandoned";
        return false;
    }
    if (!m_editor) {
        cleanupPage();
        return false;
    }
    // A null result keeps the page open. The editor still owns the descriptor here, so the early
    // returns below have nothing to free.
    GatewayDesc *desc = m_editor->prepareData();
    if (!desc)
        return false;

    // A device with this address may have joined the tree since the page
    // was opened: refused like the others.
    if (m_sources.ipInTree && m_sources.ipInTree(desc->ip)) {
        showInfoBox(QStringLiteral("XOL Zevaved"), QObject::tr("IP address already exists"));
        return false;
    }

    if (const DeviceKind *kind = kindAt(deviceKind))
        desc->type = kind->type;
    // Ownership has to leave the editor before cleanupPage() deletes it, or the descriptor would
    // go with it. The editor is already gone when the receiver of returnDev runs.
    desc = m_editor->takeDesc();
    cleanupPage();
    emit returnDev(desc);
    return true;
}

int pageWizard1::nextId() const
{
    return -1;
}

// --- AddObjWizard ------------------------------------------------------------

AddObjWizard::AddObjWizard(QWidget *parent)
    : QWizard(parent), ui(new Ui_AddObjWizard)
{
    ui->setupUi(this);
    ui->radioButton_GW->setChecked(true);
    ui->wizardPage1->setButtons(kindButtons());
    ui->radioButton_SFP->setEnabled(true);
    ui->radioButton_XOL->setEnabled(true);
    ui->radioButton_XOL_r3->setEnabled(true);
    // Ping hosts are not added through the wizard.
    ui->radioButton_XOL_ping->setEnabled(false);
    ui->wizardPage1->setTargets(&ui->wizardPage2->deviceKind, &deviceClass);
}

AddObjWizard::~AddObjWizard()
{
    delete ui;
}

pageWizard1 *AddObjWizard::propertiesPage() const
{
    return ui->wizardPage2;
}

QList<QRadioButton *> AddObjWizard::kindButtons() const
{
    return {ui->radioButton_GW, ui->radioButton_SFP, ui->radioButton_XOL, ui->radioButton_XOL_r3,
            ui->radioButton_XOL_ping};
}

// Disabled buttons count as not offered, so the ping type gives false although the table has it.
bool AddObjWizard::showKind(quint8 type)
{
    const QList<QRadioButton *> buttons = kindButtons();
    for (int kind = 0; kind < deviceKindCount && kind < buttons.size(); ++kind) {
        if (deviceKinds[kind].type != type || !buttons.at(kind)->isEnabled())
            continue;
        // restart() cleans up the visited pages, which deletes the properties editor with what was
        // typed in it; the button is checked afterwards, on the first page.
        if (currentId() != KindPage)
            restart();
        buttons.at(kind)->setChecked(true);
        return true;
    }
    return false;
}

GatewayDesc AddObjWizard::typed(bool *properties) const
{
    GatewayDesc typed;
    const addEditGat *editor = propertiesPage()->editor();
    const bool onProperties = currentId() == PropertiesPage && editor;
    if (properties)
        *properties = onProperties;
    if (onProperties) {
        if (const DeviceKind *kind = kindAt(propertiesPage()->deviceKind))
            typed.type = kind->type;
        editor->readTyped(typed);
        return typed;
    }
    // Here the buttons are read, since deviceKind is written only when the first page is left and
    // may still hold an earlier choice.
    const QList<QRadioButton *> buttons = kindButtons();
    for (int kind = 0; kind < deviceKindCount && kind < buttons.size(); ++kind)
        if (buttons.at(kind)->isChecked())
            typed.type = deviceKinds[kind].type;
    return typed;
}

bool AddObjWizard::showTyped(const GatewayDesc &typed)
{
    const QList<QRadioButton *> buttons = kindButtons();
    for (int kind = 0; kind < deviceKindCount && kind < buttons.size(); ++kind) {
        if (deviceKinds[kind].type != typed.type || !buttons.at(kind)->isEnabled())
            continue;
        // showKind() first returns to the kind page if needed. next() then runs that page's
        // validatePage(), which stores the kind, and the second page's initializePage(), which
        // builds the editor filled below.
        showKind(typed.type);
        next();
        addEditGat *editor = propertiesPage()->editor();
        if (currentId() != PropertiesPage || !editor)
            return false;
        // The device login only where the kind shows its rows.
        GatewayDesc shown = typed;
        if (!deviceKinds[kind].adminRows) {
            shown.admin_name.clear();
            shown.admin_passwd.clear();
        }
        editor->showValues(shown);
        return true;
    }
    return false;
}

void AddObjWizard::setMainWindow(MainWindow *window)
{
    mainWindow = window;
    // The callbacks hold a guarded pointer, so once the window is destroyed they give an empty
    // name, an empty list and no match.
    const QPointer<MainWindow> w(window);
    AddObjSources sources;
    sources.uniqueName = [w](const QString &prefix) {
        return w ? w->uniqueName(prefix) : QString();
    };
    sources.descriptors = [w]() {
        return w ? w->descriptors().items() : QList<GatewayDesc *>();
    };
    sources.ipInTree = [w](const QHostAddress &address) {
        return w && w->searchDescByIp(address);
    };
    setSources(sources);
}

void AddObjWizard::setSources(const AddObjSources &sources)
{
    ui->wizardPage2->setSources(sources);
}

// Needs setMainWindow() first. The string-based connect is matched at run time, so both signatures
// must keep the spelling declared in the classes; a second call would deliver each descriptor
// twice.
void AddObjWizard::connectReturnDev()
{
    if (!mainWindow) {
        qWarning() << "AddObjWizard::connectReturnDev" << "no main window";
        return;
    }
    connect(ui->wizardPage2, SIGNAL(returnDev(GatewayDesc*)),
            mainWindow.data(), SLOT(addObjectSlot(GatewayDesc*)));
}

void AddObjWizard::forgetNode()
{
    ui->wizardPage2->forgetNode();
    hide();
}
