#include "addsubscibers.h"

#include "dialogrunner.h"
#include "gatewayreftables.h"
#include "sipsbscrb.h"
#include "subscrbox.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>

namespace {

const QString RedLabel = QStringLiteral("QLabel { color:red; }");

// Selects the first item whose text equals `text` exactly; without one the
// combo keeps its current item.
void selectText(QComboBox *combo, const QString &text)
{
    const int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

// The id in the current item's data; 0 without data or without item.
qint32 currentId(const QComboBox *combo)
{
    return combo->currentData().toInt();
}

} // namespace

AddSubscibers::AddSubscibers(QWidget *parent)
    : QDialog(parent),
      numValidator(new QRegExpValidator(QRegExp(QStringLiteral("[0-9]{1,12}"), Qt::CaseSensitive,
                                                QRegExp::RegExp),
                                        this)),
      ipValidator(new QRegExpValidator(
          QRegExp(QStringLiteral("(\\b25[0-5]|\\b2[0-4][0-9]|\\b[01]?[0-9][0-9]?)"
                                 "(\\.(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)){3}"),
                  Qt::CaseSensitive, QRegExp::RegExp),
          this)),
      ui(new Ui_AddSubscibers)
{
    ui->setupUi(this);
}

AddSubscibers::~AddSubscibers()
{
    delete lockBox.data();
    delete ui;
}

void AddSubscibers::setLists(QList<sipSbscrb *> *list, GatewayRefTables *gatewayTables,
                             GatewayRefTables *programTables)
{
    listSubscr = list;
    sipSubs = gatewayTables;
    constSubs = programTables;
}

QComboBox *AddSubscibers::fillCombo(int kind)
{
    switch (kind) {
    case 1:
        return ui->comboBoxDialplan;
    case 2:
        return ui->comboBoxV52Interf;
    case 3:
        return ui->comboBoxV52CID;
    default:
        return nullptr;
    }
}

void AddSubscibers::clearDtmfModes()
{
    ui->comboBox_dtmfmode->clear();
}

void AddSubscibers::addDtmfMode(const QString &mode)
{
    ui->comboBox_dtmfmode->addItem(mode);
}

void AddSubscibers::clearFaxModes()
{
    ui->comboBox_faxmode->clear();
}

void AddSubscibers::addFaxMode(const QString &mode)
{
    ui->comboBox_faxmode->addItem(mode);
}

void AddSubscibers::setSubscriber(sipSbscrb *record, bool lockPending)
{
    if (!record)
        return;
    subscr = record;
    row = record->row;
    curV52Interf = record->v52_interf;
    curV52Port = record->v52_port;

    // Every change below runs its check, as an edit by the operator would.
    ui->lineEditSubsNum->setText(record->sub_number);
    selectText(ui->comboBoxV52Interf,
               record->v52_interf < 0
                   ? GatewayRefTables::notSet()
                   : GatewayRefTables::textOf(sipSubs, &GatewayRefTables::v52Interfaces, record->v52_interf));
    ui->lineEditV52Port->setValue(record->v52_port);
    selectText(ui->comboBoxV52CID,
               GatewayRefTables::textOf(constSubs, &GatewayRefTables::v52Cids, record->v52_cid));
    selectText(ui->comboBoxDialplan,
               record->dialplan < 0
                   ? GatewayRefTables::notSet()
                   : GatewayRefTables::textOf(sipSubs, &GatewayRefTables::dialPlans, record->dialplan));
    ui->lineEdit_BindedIP->setText(record->binded_ip);
    ui->lineEdit_SIPport->setValue(record->sip_port);
    ui->lineEdit_name->setText(record->sip_name);
    ui->lineEdit_password->setText(record->sip_pass);
    selectText(ui->comboBox_dtmfmode, record->dtmf_mode);
    selectText(ui->comboBox_faxmode, record->fax_mode);
    ui->lineEdit_dtmfpayload->setText(QString::number(record->dtmf_payl));
    ui->lineEdit_allwcdc->setText(record->voice_codec);

    // A fresh load starts unmarked: the flags and the colours of the
    // labels they mark are cleared together.
    for (QLabel *label : {ui->label_SubsNum, ui->label_v52Interf, ui->label_V52Port, ui->label_BindedIP})
        label->setStyleSheet(QString());
    flgDuplNum = false;
    flgDuplV52 = false;
    flgBadIP = false;

    if (lockPending) {
        ui->groupBox_V52->setEnabled(false);
        ui->groupBox_SIP->setEnabled(false);
        okButton()->setEnabled(false);
    }

    QFont bold = ui->labelDuplicate->font();
    bold.setWeight(75);
    ui->labelDuplicate->setFont(bold);
    ui->labelDuplicate->setStyleSheet(RedLabel);
    ui->labelDuplicate->setText(QString());

    ui->lineEditSubsNum->setValidator(numValidator);
    ui->lineEdit_BindedIP->setValidator(ipValidator);
}

void AddSubscibers::setBusy(bool busy)
{
    flgBusy = busy;
    ui->groupBox_V52->setEnabled(!busy);
    ui->groupBox_SIP->setEnabled(!busy);
    okButton()->setEnabled(!busy && !flgDuplNum && !flgDuplV52 && !flgBadIP);
    if (busy) {
        setCursor(Qt::WaitCursor);
        if (QPushButton *cancel = ui->buttonBox->button(QDialogButtonBox::Cancel))
            cancel->setCursor(Qt::ArrowCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void AddSubscibers::showLockMsg(const QString &number, QWidget *toClose)
{
    if (lockBox)
        return;
    QPointer<AddSubscibers> self(this);
    QPointer<QWidget> target(toClose ? toClose : this);
    lockBox = makeSubscrBox(QMessageBox::Information, tr("XOL Zevaved"),
                            tr("<p align='center'>Another user has taken this<br>Subscr.Number: '%1'</p>")
                                .arg(number),
                            QMessageBox::Ok);
    QPointer<QMessageBox> box = lockBox;
    DialogRunner::exec(box);
    // The dialog (and its window) may have gone while the notice was up.
    delete box.data();
    if (!self)
        return;
    lockBox = nullptr;
    if (target)
        target->close();
}

void AddSubscibers::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Never Ok from a field; in the port field it re-checks the pair.
        if (ui->lineEditV52Port->hasFocus())
            setDuplV52Port(findV52Port(curV52Interf, curV52Port) != nullptr);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AddSubscibers::on_lineEditSubsNum_textChanged(const QString &text)
{
    if (!subscr)
        return;
    // The loaded record's own stored number is never a duplicate.
    setDuplNumber(findSubsNumber(text) && text != subscr->sub_number);
}

void AddSubscibers::on_comboBoxV52Interf_currentIndexChanged(int index)
{
    if (!subscr)
        return;
    const qint32 id = index == 0 ? -1 : currentId(ui->comboBoxV52Interf);
    setDuplV52Port(findV52Port(id, curV52Port) && id != curV52Interf);
    curV52Interf = id;
}

void AddSubscibers::on_lineEditV52Port_textChanged(const QString &text)
{
    if (!subscr)
        return;
    bool ok = false;
    qint32 value = text.toInt(&ok, 10);
    if (!ok)
        value = 0;
    sipSbscrb *other = findV52Port(curV52Interf, value);
    if (!other && !ok)
        return;
    setDuplV52Port(other && value != curV52Port);
    curV52Port = value;
}

void AddSubscibers::on_lineEdit_BindedIP_textChanged(const QString &text)
{
    const bool complete = text.count(QLatin1Char('.')) == 3 && !text.isEmpty() && text.back().isDigit();
    ui->label_BindedIP->setStyleSheet(complete ? QString() : RedLabel);
    flgBadIP = !complete;
    setValidLabel();
}

void AddSubscibers::on_AddSubscibers_finished(int result)
{
    if (result == QDialog::Accepted && subscr) {
        bool ok = false;
        ui->lineEditSubsNum->text().toInt(&ok, 10);
        if (ok)
            subscr->sub_number = ui->lineEditSubsNum->text();
        subscr->v52_interf = currentId(ui->comboBoxV52Interf);
        subscr->v52_port = ui->lineEditV52Port->value();
        subscr->v52_cid = currentId(ui->comboBoxV52CID);
        subscr->dialplan = currentId(ui->comboBoxDialplan);
        const QString ip = ui->lineEdit_BindedIP->text();
        subscr->binded_ip = ip.isEmpty() ? QStringLiteral("0.0.0.0") : ip;
        subscr->sip_port = ui->lineEdit_SIPport->value();
        subscr->sip_name = ui->lineEdit_name->text();
        subscr->sip_pass = ui->lineEdit_password->text();
        subscr->dtmf_mode = ui->comboBox_dtmfmode->currentText();
        subscr->fax_mode = ui->comboBox_faxmode->currentText();
        const qint32 payload = ui->lineEdit_dtmfpayload->text().toInt(&ok, 10);
        if (ok)
            subscr->dtmf_payl = payload;
        subscr->voice_codec = ui->lineEdit_allwcdc->text();
    }
    subscr = nullptr;
}

sipSbscrb *AddSubscibers::findSubsNumber(const QString &number) const
{
    if (!listSubscr)
        return nullptr;
    for (sipSbscrb *record : qAsConst(*listSubscr)) {
        if (record->sub_number == number)
            return record;
    }
    return nullptr;
}

sipSbscrb *AddSubscibers::findV52Port(int interf, int port) const
{
    if (!listSubscr)
        return nullptr;
    for (sipSbscrb *record : qAsConst(*listSubscr)) {
        if (record != subscr && record->v52_port == port && record->v52_interf == interf)
            return record;
    }
    return nullptr;
}

void AddSubscibers::setDuplNumber(bool mark)
{
    ui->label_SubsNum->setStyleSheet(mark ? RedLabel : QString());
    flgDuplNum = mark;
    setValidLabel();
}

void AddSubscibers::setDuplV52Port(bool mark)
{
    ui->label_v52Interf->setStyleSheet(mark ? RedLabel : QString());
    ui->label_V52Port->setStyleSheet(mark ? RedLabel : QString());
    flgDuplV52 = mark;
    setValidLabel();
}

void AddSubscibers::setValidLabel()
{
    if (flgDuplV52 || flgDuplNum || flgBadIP || flgBusy) {
        okButton()->setEnabled(false);
        ui->labelDuplicate->setText(QStringLiteral("%1%2%3")
                                        .arg(flgDuplNum ? QStringLiteral(" [Dupl.Subs.Num.]") : QString(),
                                             flgDuplV52 ? QStringLiteral(" [Dupl.V52Interf+V52Port]") : QString(),
                                             flgBadIP ? QStringLiteral(" [Bad IP]") : QString()));
    } else {
        okButton()->setEnabled(true);
        ui->labelDuplicate->setText(QString());
    }
}

QPushButton *AddSubscibers::okButton() const
{
    return ui->buttonBox->button(QDialogButtonBox::Ok);
}
