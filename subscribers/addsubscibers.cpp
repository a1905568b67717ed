/*
 * Lets the operator edit one subscriber record: setSubscriber() copies it into the form, the
 * change handlers check number, V52 pair and address during editing, and closing with Ok writes
 * the changed values back into the record. What the fields showed after loading is kept in
 * `loaded`, and the write-back compares against it, so a value the form could not show exactly
 * stays as read. The checks share flags that setValidLabel() turns into the state of Ok and the
 * text of labelDuplicate. The duplicate searches find nothing until setLists() has supplied the
 * records.
 */
#include "addsubscibers.h"

#include "dialogrunner.h"
#include "gatewayreftables.h"
#include "servicetext.h"
#include "sipsbscrb.h"
#include "subscrbox.h"

#include <QDebug>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QRegExp>
#include <QRegExpValidator>
#include <algorithm>
#include <utility>

namespace {

const QString RedLabel = QStringLiteral("QLabel { color:red; }");

// The id in the current item's data; 0 without data or without item.
qint32 currentId(const QComboBox *combo)
{
    return combo->currentData().toInt();
}

// An invalid QVariant means that no item is shown; chosen() relies on this to leave the record's
// value alone.
QVariant shownValue(const QComboBox *combo, bool byText)
{
    if (combo->currentIndex() < 0)
        return QVariant();
    return byText ? QVariant(combo->currentText()) : combo->currentData();
}

// Shows `value` in the spin box whose range starts at `min`; with a
// `special` text (not set, unknown) that text stands just below the range
// in place of the value.
void showSpin(QSpinBox *spin, int min, qint32 value, const QString &special)
{
    // Qt shows the special text while the value equals the minimum, so the minimum is lowered by
    // one to make room. With min 1 and a special text, both minimum and value become 0. The
    // minimum has to be set before the value, which would otherwise be clamped to the old range.
    spin->setSpecialValueText(special);
    spin->setMinimum(special.isEmpty() ? min : min - 1);
    spin->setValue(special.isEmpty() ? value : min - 1);
}

// Compares with '0' to '9' because QChar::isDigit() also accepts the digits of other scripts. The
// limits match numValidator: 1 to 12 digits.
bool isSubscriberNumber(const QString &text)
{
    return !text.isEmpty() && text.size() <= 12
           && std::all_of(text.cbegin(), text.cend(),
                          [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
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
    // setupUi() connects the on_ slots by object name, so renaming a widget in the form without
    // its slot here cuts off its check, and renaming the dialog cuts off the write-back.
    ui->setupUi(this);
    // Once the operator picks a port, a field that showed "not set" or
    // "unknown" takes only the range.
    const std::pair<QSpinBox *, int> ports[] = {{ui->lineEdit_SIPport, MinSipPort},
                                                {ui->lineEditV52Port, MinV52Port}};
    for (const auto &port : ports) {
        QSpinBox *spin = port.first;
        const int min = port.second;
        // Captures by value, as the loop variables are gone when the signal comes. With min 1, a
        // spin box resting on 0 shows its special text; stepping to 1 raises the minimum to 1, and
        // 0 can't be reached again until the next load.
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, [spin, min](int value) {
            if (value >= min && spin->minimum() < min) {
                spin->setMinimum(min);
                spin->setSpecialValueText(QString());
            }
        });
    }
}

AddSubscibers::~AddSubscibers()
{
    // A lock notice still open goes with the dialog; showLockMsg() holds QPointers and so notices
    // both deletions when its run returns.
    delete lockBox.data();
    delete ui;
}

void AddSubscibers::setLists(QList<sipSbscrb *> *list, GatewayRefTables *gatewayTables,
                             GatewayRefTables *programTables)
{
    // The three pointers are borrowed: the destructor leaves them alone, so they must stay valid
    // while the dialog uses them.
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

// Selects the item for `value` and returns what chosen() needs later. A value missing from the
// list leaves an existing record's combo without an item, so its value survives Ok. A new record
// has nothing worth keeping: it gets the item already shown or else the first one, and takeShown
// makes chosen() report that item even if the operator never touches the combo.
AddSubscibers::Choice AddSubscibers::showChoice(QComboBox *combo, const QVariant &value, bool byText,
                                                bool newRecord, bool unread)
{
    Choice choice;
    combo->setPlaceholderText(unread ? GatewayRefTables::unknown() : QString());
    const int index = unread   ? -1
                      : byText ? combo->findText(value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive)
                               : combo->findData(value);
    if (index >= 0) {
        combo->setCurrentIndex(index);
    } else if (!newRecord) {
        combo->setCurrentIndex(-1);     // kept as read unless the operator picks one
    } else {
        if (combo->currentIndex() < 0 && combo->count() > 0)
            combo->setCurrentIndex(0);
        choice.takeShown = true;
    }
    choice.shown = shownValue(combo, byText);
    return choice;
}

// True when the shown item is to be written to the record. Picking another item and then the
// loaded one again counts as unchanged, unless takeShown is set.
bool AddSubscibers::chosen(const QComboBox *combo, const Choice &loaded, bool byText, QVariant *value)
{
    const QVariant now = shownValue(combo, byText);
    if (!now.isValid() || (!loaded.takeShown && now == loaded.shown))
        return false;
    *value = now;
    return true;
}

void AddSubscibers::showSipPort(qint32 port, bool unread)
{
    // A port outside the range shows as "not set", just below it.
    const bool inRange = port >= MinSipPort && port <= MaxSipPort;
    showSpin(ui->lineEdit_SIPport, MinSipPort, port,
             unread ? GatewayRefTables::unknown() : inRange ? QString() : GatewayRefTables::notSet());
    // Read back from the spin box, not taken from `port`: a port outside the range is shown as
    // MinSipPort - 1, and comparing with the original number would make it look edited.
    loaded.sipPort = ui->lineEdit_SIPport->value();
}

void AddSubscibers::setSubscriber(sipSbscrb *record, bool lockPending)
{
    if (!record)
        return;
    // The record and the current V52 pair must be in place before any field is filled: the
    // handlers return at once while `subscr` is null, and they compare the incoming interface and
    // port with this pair.
    subscr = record;
    row = record->row;
    curV52Interf = record->v52_interf;
    curV52Port = record->v52_port;
    const bool newRecord = record->phones_id == 0;

    // Every change below runs its check, as an edit by the operator would.
    loaded.texts.clear();
    showText(ui->lineEditSubsNum, record->sub_number);
    // A number the client could not read shows as unknown and stays as the
    // service has it unless the operator sets it.
    loaded.interf = showChoice(ui->comboBoxV52Interf, record->v52_interf, false, newRecord,
                               record->isUnread(&sipSbscrb::v52_interf));
    showSpin(ui->lineEditV52Port, MinV52Port, record->v52_port,
             record->isUnread(&sipSbscrb::v52_port) ? GatewayRefTables::unknown() : QString());
    loaded.v52Port = ui->lineEditV52Port->value();
    loaded.cid = showChoice(ui->comboBoxV52CID, record->v52_cid, false, newRecord,
                            record->isUnread(&sipSbscrb::v52_cid));
    loaded.dialplan = showChoice(ui->comboBoxDialplan, record->dialplan, false, newRecord,
                                 record->isUnread(&sipSbscrb::dialplan));
    showText(ui->lineEdit_BindedIP, record->binded_ip);
    showSipPort(record->sip_port, record->isUnread(&sipSbscrb::sip_port));
    showText(ui->lineEdit_name, record->sip_name);
    showText(ui->lineEdit_password, record->sip_pass);
    loaded.dtmf = showChoice(ui->comboBox_dtmfmode, record->dtmf_mode, true, newRecord);
    loaded.fax = showChoice(ui->comboBox_faxmode, record->fax_mode, true, newRecord);
    const bool payloadUnread = record->isUnread(&sipSbscrb::dtmf_payl);
    ui->lineEdit_dtmfpayload->setPlaceholderText(payloadUnread ? GatewayRefTables::unknown() : QString());
    showText(ui->lineEdit_dtmfpayload, payloadUnread ? QString() : QString::number(record->dtmf_payl));
    showText(ui->lineEdit_allwcdc, record->voice_codec);

    // A fresh load starts unmarked: the flags and the colours of the
    // labels they mark are cleared together.
    for (QLabel *label : {ui->label_SubsNum, ui->label_v52Interf, ui->label_V52Port, ui->label_BindedIP})
        label->setStyleSheet(QString());
    // Filling the fields may have set these flags through the handlers, for example for an
    // incomplete stored address. They are reset after the last field, so that loading alone marks
    // nothing except a missing number.
    flgDuplNum = false;
    flgDuplV52 = false;
    flgBadIP = false;
    // Computed here because setText() with an unchanged text emits no signal: an empty number
    // loaded into an empty field never reaches the handler.
    flgNoNum = record->sub_number.isEmpty();

    QFont bold = ui->labelDuplicate->font();
    bold.setWeight(75);
    ui->labelDuplicate->setFont(bold);
    ui->labelDuplicate->setStyleSheet(RedLabel);
    ui->labelDuplicate->setText(QString());
    if (flgNoNum)
        setValidLabel();

    // Until the lock is settled nothing can be edited or accepted; setBusy(false) enables the
    // groups again.
    if (lockPending) {
        ui->groupBox_V52->setEnabled(false);
        ui->groupBox_SIP->setEnabled(false);
        okButton()->setEnabled(false);
    }

    ui->lineEditSubsNum->setValidator(numValidator);
    ui->lineEdit_BindedIP->setValidator(ipValidator);
}

void AddSubscibers::setBusy(bool busy)
{
    flgBusy = busy;
    ui->groupBox_V52->setEnabled(!busy);
    ui->groupBox_SIP->setEnabled(!busy);
    // Ending the busy state does not override the checks: Ok comes back only when no mark stands.
    okButton()->setEnabled(!busy && !flgDuplNum && !flgDuplV52 && !flgBadIP && !flgNoNum);
    if (busy) {
        setCursor(Qt::WaitCursor);
        // Cancel is still usable while busy, so it keeps the arrow instead of inheriting the wait
        // cursor.
        if (QPushButton *cancel = ui->buttonBox->button(QDialogButtonBox::Cancel))
            cancel->setCursor(Qt::ArrowCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void AddSubscibers::showLockMsg(const QString &number, QWidget *toClose)
{
    // One notice at a time; a second call while the first is open does nothing, and its `toClose`
    // is not closed either.
    if (lockBox)
        return;
    QPointer<AddSubscibers> self(this);
    // Guarded, since the modal run below can outlast the window. Without `toClose` the dialog
    // itself is closed.
    QPointer<QWidget> target(toClose ? toClose : this);
    lockBox = makeSubscrBox(QMessageBox::Information, tr("XOL Zevaved"),
                            tr("<p align='center'>Another user has taken this<br>Subscr.Number: '%1'</p>")
                                .arg(number.toHtmlEscaped()),
                            QMessageBox::Ok);
    // A local copy, because the member lockBox can't be read once the dialog is deleted during the
    // run.
    QPointer<QMessageBox> box = lockBox;
    DialogRunner::exec(box);
    // The dialog (and its window) may have gone while the notice was up.
    delete box.data();
    // From here on members are used, so a deleted dialog has to stop first.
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
        // Accepting the event without passing it on keeps QDialog from pressing its default
        // button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AddSubscibers::on_lineEditSubsNum_textChanged(const QString &text)
{
    if (!subscr)
        return;
    // An empty number would leave the old one in place: Ok waits for one.
    flgNoNum = text.isEmpty();
    // The loaded record's own stored number is never a duplicate.
    setDuplNumber(findSubsNumber(text) && text != subscr->sub_number);
}

void AddSubscibers::on_comboBoxV52Interf_currentIndexChanged(int index)
{
    if (!subscr)
        return;
    // No item shown: the record's interface, as read.
    const qint32 id = index < 0 ? subscr->v52_interf : index == 0 ? -1 : currentId(ui->comboBoxV52Interf);
    setDuplV52Port(findV52Port(id, curV52Port) && id != curV52Interf);
    // Stored last, because the check above compares with the previous interface; set earlier, `id
    // != curV52Interf` would be false each time and no duplicate would be marked.
    curV52Interf = id;
}

void AddSubscibers::on_lineEditV52Port_textChanged(const QString &text)
{
    if (!subscr)
        return;
    bool ok = false;
    qint32 value = text.toInt(&ok, 10);
    // Text that is no number, such as the special text, is looked up as port 0. If no other record
    // has that port on this interface, the marks and curV52Port stay as they were.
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
        // Only what the operator changed is written; the rest stays as read.
        QString text;
        // A changed text that is not 1 to 12 digits is passed over, and the record keeps its old
        // number.
        if (edited(ui->lineEditSubsNum, &text) && isSubscriberNumber(text))
            subscr->sub_number = text;
        QVariant value;
        if (chosen(ui->comboBoxV52Interf, loaded.interf, false, &value))
            subscr->setNumber(&sipSbscrb::v52_interf, value.toInt());
        const int v52Port = ui->lineEditV52Port->value();
        // The second test keeps out the value just below the range, which stands for "unknown" and
        // is not a port.
        if (v52Port != loaded.v52Port && v52Port >= MinV52Port)
            subscr->setNumber(&sipSbscrb::v52_port, v52Port);
        if (chosen(ui->comboBoxV52CID, loaded.cid, false, &value))
            subscr->setNumber(&sipSbscrb::v52_cid, value.toInt());
        if (chosen(ui->comboBoxDialplan, loaded.dialplan, false, &value))
            subscr->setNumber(&sipSbscrb::dialplan, value.toInt());
        if (edited(ui->lineEdit_BindedIP, &text))
            subscr->binded_ip = text;
        // Applies even when the operator left the address field untouched.
        if (subscr->binded_ip.isEmpty())
            subscr->binded_ip = QStringLiteral("0.0.0.0");
        const int sipPort = ui->lineEdit_SIPport->value();
        if (sipPort != loaded.sipPort && sipPort >= MinSipPort)
            subscr->setNumber(&sipSbscrb::sip_port, sipPort);
        if (edited(ui->lineEdit_name, &text))
            subscr->sip_name = text;
        if (edited(ui->lineEdit_password, &text))
            subscr->sip_pass = text;
        if (chosen(ui->comboBox_dtmfmode, loaded.dtmf, true, &value))
            subscr->dtmf_mode = value.toString();
        if (chosen(ui->comboBox_faxmode, loaded.fax, true, &value))
            subscr->fax_mode = value.toString();
        // A new record on a page without mode lists has no mode to send.
        for (QString *mode : {&subscr->dtmf_mode, &subscr->fax_mode}) {
            if (*mode == sipSbscrb::placeholderMode())
                mode->clear();
        }
        if (edited(ui->lineEdit_dtmfpayload, &text)) {
            bool ok = false;
            const qint32 payload = text.toInt(&ok, 10);
            // An emptied payload field does not parse, so the old payload stays; 0 is written only
            // when it is typed.
            if (ok)
                subscr->setNumber(&sipSbscrb::dtmf_payl, payload);
        }
        if (edited(ui->lineEdit_allwcdc, &text))
            subscr->voice_codec = text;
    }
    // Also done after Cancel: the number and V52 handlers then ignore field changes until the next
    // setSubscriber().
    subscr = nullptr;
}

void AddSubscibers::showText(QLineEdit *edit, const QString &text)
{
    edit->setText(ServiceText::bounded(text));
    // Keeps the text as the field holds it, after bounding. If a long codec list was cut for
    // display, the untouched field still equals this copy, and Ok does not overwrite the full
    // value with the cut one.
    loaded.texts.insert(edit, edit->text());
}

// Fills `text` in either case. Typing something and then restoring the loaded text counts as not
// edited.
bool AddSubscibers::edited(const QLineEdit *edit, QString *text) const
{
    *text = edit->text();
    return *text != loaded.texts.value(edit);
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
        // The loaded record is skipped, so its own pair is no duplicate. Interface and port must
        // both match: port 5 on interface 1 does not clash with port 5 on interface 2.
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
    // The clash belongs to the pair, so both labels are coloured and cleared together.
    ui->label_v52Interf->setStyleSheet(mark ? RedLabel : QString());
    ui->label_V52Port->setStyleSheet(mark ? RedLabel : QString());
    flgDuplV52 = mark;
    setValidLabel();
}

void AddSubscibers::setValidLabel()
{
    // Called after each flag change by the checks. Being busy blocks Ok but adds no text. A
    // missing number together with a bad address, for example, shows " [No Subs.Num.] [Bad IP]".
    if (flgDuplV52 || flgDuplNum || flgBadIP || flgBusy || flgNoNum) {
        okButton()->setEnabled(false);
        ui->labelDuplicate->setText(QStringLiteral("%1%2%3%4")
                                        .arg(flgNoNum ? tr(" [No Subs.Num.]") : QString(),
                                             flgDuplNum ? tr(" [Dupl.Subs.Num.]") : QString(),
                                             flgDuplV52 ? tr(" [Dupl.V52Interf+V52Port]") : QString(),
                                             flgBadIP ? tr(" [Bad IP]") : QString()));
    } else {
        okButton()->setEnabled(true);
        ui->labelDuplicate->setText(QString());
    }
}

QPushButton *AddSubscibers::okButton() const
{
    // Callers use the result without a null test, so the form's button box must keep its Ok
    // button.
    return ui->buttonBox->button(QDialogButtonBox::Ok);
}
