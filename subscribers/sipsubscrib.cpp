#include "sipsubscrib.h"

#include "dialogrunner.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDebug>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

SIPSubscrib::SIPSubscrib(QWidget *parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    setObjectName(QStringLiteral("SIPSubscrib"));
    setWindowTitle(tr("SIP Local Subscribers"));
    setWindowIcon(QIcon(QStringLiteral(":/resource/icons8-subscribers.png")));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setText(tr("Subscriber: 0"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    resize(922, 680);
}

SIPSubscrib::~SIPSubscrib() = default;

void SIPSubscrib::setReadOnly(bool readOnly)
{
    qDebug() << "setReadOnly" << (readOnly ? "true" : "false");
    m_readOnly = readOnly;
}

void SIPSubscrib::setWaitLock(bool wait)
{
    m_waitLock = wait;
}

void SIPSubscrib::showLockSubscr(int ph_id)
{
    // This window holds no subscriber records, so no id can be found.
    qDebug() << "p_subscr=NULL, ph_id:" << ph_id;
}

void SIPSubscrib::sltButtonReload()
{
    if (!listChgRow.isEmpty() || !listDelRow.isEmpty()) {
        QMessageBox box;
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(tr("XOL Zevaved"));
        box.setText(tr("<p align='center'>All changed will be lost,<br>reload subscribers?<br>"));
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        DialogRunner::exec(&box);
        if (box.clickedButton() != box.button(QMessageBox::Yes))
            return;
    }
    emit sgnSIPSubscrReload();
}

void SIPSubscrib::closeEvent(QCloseEvent *event)
{
    qDebug() << "closeEvent" << event;
    QWidget::closeEvent(event);
    emit sgnClose();
}
