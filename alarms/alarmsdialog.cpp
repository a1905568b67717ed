#include "alarmsdialog.h"

#include <QCheckBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QIcon>
#include <QJsonObject>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// One row of an alarm list reply. Rows without "alarm_id" carry their
// fields under the keys "1" to "9" instead ("1" alarm, "3" device, "6" user).
alarmRec recordOf(const QJsonObject &row)
{
    const bool named = !row.value(QLatin1String("alarm_id")).isUndefined();
    const auto field = [&](const char *name, const char *number) {
        return row.value(QLatin1String(named ? name : number)).toInt();
    };
    alarmRec rec;
    rec.alarm_id = field("alarm_id", "1");
    rec.device_id = field("device_id", "3");
    rec.user_id = field("user_id", "6");
    return rec;
}

} // namespace

AlarmsDialog::AlarmsDialog(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new QTabWidget(this))
    , m_confirm(new QCheckBox(tr("Confirm"), this))
{
    setObjectName(QStringLiteral("AlarmsDialog"));
    setWindowTitle(tr("Alarms"));
    setWindowIcon(QIcon(QStringLiteral(":/resource/noun-alert.png")));
    resize(960, 610);
    setMinimumWidth(960);
    m_confirm->setObjectName(QStringLiteral("checkBoxConfirm"));
    m_tabs->setObjectName(QStringLiteral("tabWidgetAlarms"));
    m_tabs->addTab(new QWidget(m_tabs), tr("Current"));
    m_tabs->addTab(new QWidget(m_tabs), tr("Archive"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_confirm);
    layout->addLayout(row);
    layout->addWidget(m_tabs);
}

AlarmsDialog::~AlarmsDialog() = default;

void AlarmsDialog::setNotifDisabled(bool disabled)
{
    m_paused = disabled;
}

void AlarmsDialog::resetFilterAlarms()
{
    m_confirm->setChecked(false);
}

void AlarmsDialog::initArchiveFilter()
{
    const QDate today = QDate::currentDate();
    m_archiveFrom = QDateTime(today.addDays(-2), QTime(0, 0, 0));
    m_archiveTo = QDateTime(today, QTime(23, 59, 59));
    emit sgnGetUsers();
    emit sgnGetEvents();
    emit sgnGetDevices();
}

bool AlarmsDialog::hasUncontrolledAlarms() const
{
    for (const alarmRec &rec : m_currentRows) {
        if (rec.user_id == 0)
            return true;
    }
    return false;
}

bool AlarmsDialog::isConfirmChecked() const
{
    return m_confirm->isChecked();
}

void AlarmsDialog::addRowView(const QJsonArray &rows, int tab)
{
    QMap<int, alarmRec> *table = tab == ALARM_TAB_CURRENT ? &m_currentRows
                                 : tab == ALARM_TAB_ARCHIVE ? &m_archiveRows
                                                            : nullptr;
    if (!table)
        return;
    qDebug() << "addRowView" << "row:" << rows.size();
    table->clear();
    for (int i = 0; i < rows.size(); ++i)
        table->insert(i, recordOf(rows.at(i).toObject()));
}

void AlarmsDialog::setUsers(const QList<accntUser *> &users)
{
    m_users = users;
}

void AlarmsDialog::setEvents(const QList<EventDesc *> &events)
{
    m_events = events;
}

void AlarmsDialog::setDevices(const QList<GatewayDesc *> &devices)
{
    qDebug() << "Alarms" << "setDevices" << devices.size();
    m_devices = devices;
}

void AlarmsDialog::replaceDevices(const QList<GatewayDesc *> &devices)
{
    m_devices = devices;
}

void AlarmsDialog::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    emit sgnResizeForm(geometry());
}

void AlarmsDialog::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit sgnResizeForm(geometry());
}
