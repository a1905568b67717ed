#include "logdialog.h"

#include "accntuser.h"
#include "gatewaydesc.h"

#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

LogDialog::LogDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LogDialog"));
    setWindowTitle(tr("History"));
    setWindowIcon(QIcon(QStringLiteral(":/resource/icons8-history_1-40.png")));
    resize(1000, 588);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("History"), this));
}

LogDialog::~LogDialog() = default;

void LogDialog::setUsers(const QList<accntUser *> &users)
{
    m_users.clear();
    for (const accntUser *user : users) {
        if (user)
            m_users.append({user->userId, user->login});
    }
}

void LogDialog::setEvents(const QList<EventDesc *> &events)
{
    m_events = events;
}

void LogDialog::setDevices(const QList<GatewayDesc *> &devices)
{
    qDebug() << "Log" << "setDevices" << devices.size();
    m_devices.clear();
    for (const GatewayDesc *desc : devices) {
        if (desc)
            m_devices.append({desc->device_id, desc->name});
    }
}

void LogDialog::clearTables()
{
    ++m_clearCount;
    enableLogUsers = true;
}
