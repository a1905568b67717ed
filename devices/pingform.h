#pragma once

#include "basedevice.h"
#include "objrest.h"

#include <memory>

class DeviceRoles;
class Ui_PingForm;
class c_rest;

// The page of a host watched by ping. The service does the pinging and the
// status poll shows the result in the tree and on the tab, so the page
// itself is empty; it gives a ping host the page interface of every device
// and the editing of the users' rights on it.
class PingForm : public BaseDevice, public par_rest_interf
{
    Q_OBJECT
public:
    // Caption kind of the rights in the role window.
    static constexpr int RoleCaptionKind = 2;

    PingForm(GatewayDesc *desc, c_rest *client, QWidget *parent = nullptr);
    ~PingForm() override;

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

    // Reply handlers of the role requests.
    void getRESTRoles(ObjREST *request);
    void putRESTAddRole(ObjREST *request);

    DeviceRoles *roles() const override { return m_roles; }

public slots:
    void tabSelected(int index) override;
    void sltAdminRole() override;
    void sltOkAdminRole();

protected:
    void buildForm() override;

private:
    std::unique_ptr<Ui_PingForm> ui;
    DeviceRoles *m_roles;
};
