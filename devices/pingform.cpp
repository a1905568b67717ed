#include "pingform.h"
#include "clientlog.h"

#include "constants.h"
#include "deviceroles.h"
#include "gatewaydesc.h"
#include "settingdialog.h"
#include "ui_PingForm.h"

#include <QDebug>

PingForm::PingForm(GatewayDesc *desc, c_rest *client, QWidget *parent)
    : BaseDevice(desc, parent),
      par_rest_interf(client),
      m_roles(new DeviceRoles(this, &PingForm::getRESTRoles, &PingForm::putRESTAddRole,
                              &PingForm::sltOkAdminRole))
{
    // Closing a detached ping page's window only hides it: the next opening
    // of the device shows that window again.
    reattachOnClose = false;
}

PingForm::~PingForm()
{
    // The role window is a window of its own; it goes with the page.
    delete m_roles;
    dropPendingRequests();
}

void PingForm::buildForm()
{
    // The form has no widgets; setting it up still costs a page of a large
    // tree its name, size and title: done when the page is first shown.
    ui = std::make_unique<Ui_PingForm>();
    ui->setupUi(this);
}

void PingForm::descriptionWork(const QString &text)
{
    qCDebug(lcXolClient) << "descriptionWork" << text;
}

void PingForm::setDeviceDesc(GatewayDesc *d)
{
    if (!d)
        return;
    desc = d;
    title = getLongName(d);
    if (detached)
        setWindowTitle(windowCaption());
}

void PingForm::setCurrentPage(int)
{
}

int PingForm::currentPage()
{
    return 0;
}

void PingForm::applySettings(SettingDialog *settings)
{
    if (!settings)
        return;
    const ProgramSettings &values = settings->settings();
    QFont f = font();
    f.setPointSize(values.fontSize);
    setFont(f);
    pollInterval = chosenInterval(values, values.sfpInterval);
}

void PingForm::stopRequests()
{
}

void PingForm::requestTimedOut()
{
}

void PingForm::activatePage()
{
}

void PingForm::connectionLost()
{
}

void PingForm::acknowledgeLost()
{
}

bool PingForm::logEvent()
{
    return true;
}

void PingForm::removeObjRest()
{
    // The device leaves the tree: its role window goes with it, and late
    // replies are ignored.
    m_roles->close();
    dropPendingRequests();
}

void PingForm::tabSelected(int)
{
    qCDebug(lcXolClient) << "======>PingForm:" << "tabSelected";
}

void PingForm::sltAdminRole()
{
    m_roles->open(deviceName(), Rest::pingRolePath(device_id), device_id, RoleCaptionKind);
}

void PingForm::sltOkAdminRole()
{
    m_roles->save();
}

void PingForm::getRESTRoles(ObjREST *request)
{
    m_roles->rolesReceived(request);
}

void PingForm::putRESTAddRole(ObjREST *request)
{
    m_roles->saveAnswered(request);
}
