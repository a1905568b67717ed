#include "changepasswd.h"

#include "passwduser.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIcon>
#include <QLineEdit>

ChangePasswd::ChangePasswd(QWidget *parent)
    : QDialog(parent)
    , m_old(new QLineEdit(this))
    , m_new(new QLineEdit(this))
    , m_ret(new QLineEdit(this))
{
    setObjectName(QStringLiteral("ChangePasswd"));
    setWindowTitle(tr("Change Password"));
    setWindowIcon(QIcon(QStringLiteral(":/resource/user.png")));
    m_old->setObjectName(QStringLiteral("lineEdit_OldPasswd"));
    m_new->setObjectName(QStringLiteral("lineEdit_NewPasswd"));
    m_ret->setObjectName(QStringLiteral("lineEdit_RetPasswd"));
    auto *layout = new QFormLayout(this);
    for (QLineEdit *edit : {m_old, m_new, m_ret}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setMinimumWidth(140);
    }
    layout->addRow(tr("Old password:"), m_old);
    layout->addRow(tr("New password:"), m_new);
    layout->addRow(tr("Retype password:"), m_ret);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QMetaObject::connectSlotsByName(this);
}

ChangePasswd::~ChangePasswd() = default;

void ChangePasswd::on_buttonBox_accepted()
{
    emit sgnChangePasswd(new passwdUser{m_old->text(), m_new->text(), m_ret->text()});
}
