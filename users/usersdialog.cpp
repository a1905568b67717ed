#include "usersdialog.h"

#include "accntuser.h"

#include <QIcon>
#include <QTabWidget>
#include <QVBoxLayout>

UsersDialog::UsersDialog(QWidget *parent)
    : QDialog(parent)
    , m_tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("UsersDialog"));
    setWindowTitle(tr("Users"));
    setWindowIcon(QIcon(QStringLiteral(":/resource/user.png")));
    m_tabs->addTab(new QWidget(m_tabs), tr("Users"));
    m_tabs->addTab(new QWidget(m_tabs), tr("Connected users"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
}

UsersDialog::~UsersDialog() = default;

bool UsersDialog::getActiveTab(int *tab) const
{
    if (tab)
        *tab = m_tabs->currentIndex();
    return isVisible() && !isMinimized();
}

void UsersDialog::setUsers(const QList<accntUser *> &users)
{
    m_users = users;
    for (int row = 0; row < m_users.size(); ++row) {
        if (m_users.at(row))
            m_users.at(row)->row = row;
    }
}
