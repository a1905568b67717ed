/*
 * Shows one controller as a page with tabs, laid out for revision 2 or 3, and tracks its alarms
 * even before the form exists. A timer sends the request chosen by the current tab; a reply that
 * proves to be a device record is spread over settings, readings and board buttons. Readings
 * change stored states, whose transitions go through raiseCause() and clearCause(); for a TCP
 * controller rapid raises are folded into time windows. What arrives before buildForm() is kept in
 * m_shown and replayed by applyKeptState(). Edited settings are marked, sent, and marked again
 * when the write fails.
 */
#include "xolform.h"
#include "clientlog.h"
#include "jsonnumber.h"

#include "c_rest.h"
#include "constants.h"
#include "devicecodes.h"
#include "deviceroles.h"
#include "dialogrunner.h"
#include "gatewaydesc.h"
#include "messageboxes.h"
#include "mytableview.h"
#include "programsettings.h"
#include "replystatus.h"
#include "rowheightfitter.h"
#include "servicetext.h"
#include "settingdialog.h"
#include "signin.h"
#include "xolinfo.h"

#include <QCloseEvent>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMessageBox>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The leading colon points into the Qt resources of the program; a path with no resource behind it
// gives an empty icon, not an error.
const char *const IconMonitoring = ":/resource/ico-monitoring.png";
const char *const IconStatistic = ":/resource/ico-statistic.png";
const char *const IconSetup = ":/resource/ico-setup.png";
const char *const IconCan = ":/resource/ico-can.png";
const char *const IconLost = ":/resource/icons8-monitor_red-X.png";

// Keys whose values never go into a diagnostic line.
const char *const SecretKeys[] = {"adminPass",   "userPass",     "snmp_commRd",  "snmp_commWr",
                                  "snmp_commTr", "snmp_autPswd", "snmp_privPswd"};

// A text value of a reply: JSON strings only; anything else reads as empty.
QString jsonText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// A number of a reply: whole JSON numbers within the range of int only;
// nothing when it is missing or cannot be read, so that it is never taken
// for 0 (a real state, mode or choice).
std::optional<int> jsonInt(const QJsonObject &object, const char *key)
{
    return JsonNumber::toInt(object.value(QLatin1String(key)));
}

// The device record names its device: "dev" holds the serial number (read
// as any other text, so that a garbled one still names the record).
bool namesItsDevice(const QJsonObject &reply)
{
    // A "dev" that is missing or is no object becomes an empty object in toObject(), so such a
    // reply yields false without a type check of its own.
    return reply.value(QStringLiteral("dev")).toObject().contains(QStringLiteral("sn"));
}

// Shows a state that cannot be read as unknown; its alarm stays as it was.
void showUnknownState(QLineEdit *field)
{
    // The stored loop or AC state is not touched, so the next readable state is compared with the
    // last readable one: alarm 2, then unreadable, then 2 again raises nothing a second time.
    field->setText(XolForm::tr("N/A"));
    field->setPalette(XolForm::paletteSteelBlue());
}

// Element `index` of array `key`; a missing element reads as an empty object.
QJsonObject jsonElement(const QJsonObject &object, const char *key, int index)
{
    // QJsonArray::at() answers an index past the end with an undefined value, which toObject()
    // turns into an empty object. A reply with two loops can therefore still be asked for its
    // third and fourth.
    return object.value(QLatin1String(key)).toArray().at(index).toObject();
}

// Elements of array `key` beyond the `rows` the page shows: skipped, and
// written as one line, the first of them and how many more.
void logSurplus(const QJsonObject &object, const char *key, int rows, const char *what)
{
    const QJsonArray list = object.value(QLatin1String(key)).toArray();
    // With 4 rows and a list of 6 the surplus is 2: the line shows element 4 and speaks of 1 more.
    // A list shorter than the page gives a negative number and writes nothing.
    const int surplus = list.size() - rows;
    if (surplus == 1)
        qCDebug(lcXolClient) << "getRESTdevparams" << "no row left for" << what << list.at(rows);
    else if (surplus > 1)
        qCDebug(lcXolClient) << "getRESTdevparams" << "no row left for" << what << list.at(rows) << "and"
                             << surplus - 1 << "more of this reply";
}

// The object as a diagnostic line may show it: secret values left out, also
// inside "dev".
QJsonObject withoutSecrets(QJsonObject object)
{
    QJsonObject dev = object.value(QStringLiteral("dev")).toObject();
    for (const char *key : SecretKeys) {
        object.remove(QLatin1String(key));
        dev.remove(QLatin1String(key));
    }
    // `dev` is a copy, so it has to be put back for the removals to count. The test keeps a body
    // without "dev", such as the one putDeviceParams() writes to the log, from gaining an empty
    // one.
    if (object.contains(QStringLiteral("dev")))
        object.insert(QStringLiteral("dev"), dev);
    return object;
}

QPalette indicatorPalette(const QColor &base, const QColor &text)
{
    // The Disabled group keeps the colours of the application palette, so a field that
    // showRangeValue() disables for "OFF" still looks disabled.
    QPalette palette = QGuiApplication::palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, base);
        palette.setColor(group, QPalette::Text, text);
    }
    return palette;
}

// The field's own palette with black text on white: the look of a value
// that has no colour of its own.
QPalette plainPalette(const QLineEdit *field)
{
    QPalette palette = field->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Base, Qt::white);
    }
    return palette;
}

QString ipv4Pattern()
{
    // The first alternative takes 0 to 199, leading zeros included (007), the second 200 to 249
    // and the third 250 to 255. For 256 none of them reaches the following dot or the end, so the
    // address is rejected.
    const QString octet = QStringLiteral("([0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
    return QStringLiteral("^") + octet + QStringLiteral("\\.") + octet + QStringLiteral("\\.") + octet
           + QStringLiteral("\\.") + octet + QStringLiteral("$");
}

} // namespace

// --- construction -------------------------------------------------------------

XolForm::XolForm(GatewayDesc *desc, c_rest *rest, QWidget *parent)
    : BaseDevice(desc, parent),
      par_rest_interf(rest),
      m_roles(new DeviceRoles(this, &XolForm::getRESTRoles, &XolForm::putRESTAddRole,
                              &XolForm::sltOkAdminRole))
{
    qCDebug(lcXolClient) << "\tConstructor" << "XolForm";
    // Without a descriptor nothing below is set up and xolInfo stays null, which is why later
    // methods test desc or xolInfo before they use them.
    if (!desc)
        return;

    polling = false;
    settingsEditMode = false;
    boardEditMode = false;
    diPullupChanged = powerOff1Pending = powerOff2Pending = oneWireChanged = false;
    device_id = -1;
    pollTimer = nullptr;
    xolInfo = std::make_unique<XolInfo>();
    // Stands until applySettings() stores the chosen interval; slotTimerStatus() reads it as
    // seconds.
    pollInterval = 4;
    pollCountdown = 4;
    loopKinds.fill(0);
    ac220Config.fill(0);
    tcpSocket = nullptr;
    tcpIdent32 = 0;
    tcpIdent16 = 0;
    fillOnNextData = true;
}

// Builds the widgets in an order the steps depend on: the settings table is filled before its
// widgets are connected, surplus pages are removed before tabSelected() is connected, and the row
// records exist before hideBoardRows() walks them. The kept state comes last, because it writes to
// all of these.
void XolForm::buildForm()
{
    ui = std::make_unique<Widgets>();
    ui->setupUi(this);
    ui->spinBoxTim_Disconn_1->hide();
    ui->spinBoxTim_Disconn_2->hide();
    // With no descriptor there is no revision to choose pages by: the form stays as setupUi() made
    // it, apart from the two hidden spin boxes, and neither the settings table nor the row records
    // are filled.
    if (!desc)
        return;

    fillSettingsTable();
    // setText() does not emit editingFinished and setChecked() does not emit clicked, but
    // setCurrentIndex() does emit currentIndexChanged, also when a device record fills the box.
    // on_changeSettings() drops that case by its test for edit mode.
    for (SettingEntry &entry : ui->settings) {
        switch (entry.kind) {
        case SettingEntry::LineEdit:
            connect(static_cast<QLineEdit *>(entry.widget), &QLineEdit::editingFinished, this,
                    &XolForm::on_changeSettings);
            break;
        case SettingEntry::CheckBox:
            connect(static_cast<QCheckBox *>(entry.widget), &QCheckBox::clicked, this,
                    &XolForm::on_changeSettings);
            break;
        case SettingEntry::ComboBox:
            connect(static_cast<QComboBox *>(entry.widget),
                    QOverload<int>::of(&QComboBox::currentIndexChanged), this, &XolForm::on_changeSettings);
            break;
        default:
            break;
        }
    }

    // One validator serves all eight edits; setValidator() takes no ownership, so the page is its
    // parent. While a text is no complete address, leaving the field emits no editingFinished and
    // so sets no mark for the next Save.
    auto *validator = new QRegularExpressionValidator(QRegularExpression(ipv4Pattern()), this);
    for (QLineEdit *edit : {ui->lineEditSettingsNetIP, ui->lineEditSettingsNetMask, ui->lineEditSettingsNetGatewayIP,
                            ui->lineEditSettingsNetDNS, ui->lineEditNetIP_R3, ui->lineEditNetMask_R3,
                            ui->lineEditNetGatewayIP_R3, ui->lineEditNetDNS_R3})
        edit->setValidator(validator);

    for (QComboBox *combo : {ui->comboBox_Tp1, ui->comboBox_Tp2, ui->comboBox_Tp3, ui->comboBox_Tp4})
        combo->setCurrentIndex(0);
    for (QToolButton *button : {ui->toolButton_St1, ui->toolButton_St2, ui->toolButton_St3, ui->toolButton_St4}) {
        button->setEnabled(false);
        button->setText(tr("ON"));
    }
    ui->comboBox220V1Cnt->setCurrentIndex(0);
    ui->comboBox220V2Cnt->setCurrentIndex(0);

    // removeTab() takes a page out of the bar without deleting it. The page stays reachable
    // through `ui`, and this is what lets other pages be put back later with addTab().
    ui->tabWidgetXOL->removeTab(ui->tabWidgetXOL->indexOf(ui->tabCTS));
    ui->tabWidgetXOL->removeTab(ui->tabWidgetXOL->indexOf(ui->tab_EM));

    ui->label_Description->setStyleSheet(QStringLiteral("QLineEdit {background-color: cyan;}"));
    ui->groupBox_Stat->hide();
    ui->pushButton_StatReset->hide();

    // The page set of the revision. Only after it stands is the page
    // selection connected: arranging the pages is no selection by the
    // operator and must not start polling a page that is not on show.
    const QList<PageEntry> keep = revisionPages();
    // A device type without a page set of its own gives an empty list; it then keeps all these
    // pages instead of losing every one.
    if (!keep.isEmpty()) {
        for (QWidget *page : {ui->tabMon, ui->tabMonR3, ui->tabStatistics, ui->tabStatusR3, ui->tabSettings,
                              ui->tabSettingsR3, ui->tabCAN}) {
            const bool kept = std::any_of(keep.cbegin(), keep.cend(),
                                          [page](const PageEntry &e) { return e.page == page; });
            if (!kept)
                ui->tabWidgetXOL->removeTab(ui->tabWidgetXOL->indexOf(page));
        }
    }
    ui->tabWidgetXOL->removeTab(ui->tabWidgetXOL->indexOf(ui->tab_lost_conn));
    ui->tabWidgetXOL->setCurrentIndex(0);   // the revision's first page
    connect(ui->tabWidgetXOL, &QTabWidget::currentChanged, this, &XolForm::tabSelected);

    for (QCheckBox *box : {ui->checkBox_snd1, ui->checkBox_snd2, ui->checkBox_snd3, ui->checkBox_snd4})
        setWidgetReadOnly(box, true);

    ui->widget_Power_1->hide();
    ui->widget_Power_2->hide();
    fillRowRecords();

    hideBoardRows();
    // Start state for a mode box that has not reported a change yet: the community fields show
    // until index 3 is chosen.
    setSnmpV3Visible(false);
    ui->toolButton_confirm->hide();
    setSettingsEditable(false);
    connect(ui->tableViewCanDevs, &myTableView::sgnKeyPressed, this, &XolForm::sltKeyPressed);
    canRowHeights = new RowHeightFitter(ui->tableViewCanDevs);

    // A selection stays visible when the page has no focus.
    QPalette pal = palette();
    pal.setBrush(QPalette::Inactive, QPalette::Highlight, QBrush(pal.color(QPalette::Active, QPalette::Highlight)));
    pal.setBrush(QPalette::Inactive, QPalette::HighlightedText, QBrush(Qt::white));
    setPalette(pal);

    applyKeptState();
}

// Replays what reached the page before its form existed. Name, font and rights come first, then
// the set of pages, then the reset and the readings over it, and the choice of page last, because
// adding and removing tabs shifts the indexes it refers to.
void XolForm::applyKeptState()
{
    // What the page was told before its form existed, in the form's terms.
    if (m_shown.named)
        showDeviceName();
    // A size of 0 means that applySettings() has not run yet; QFont::setPointSize() takes values
    // above 0 only.
    if (m_shown.fontSize > 0)
        applyFontAndIcons();
    if (m_toolLevel != 0)
        enableByRole(m_toolLevel);
    if (m_shown.devIp)
        showDevIP();
    if (m_shown.statSetRemoved)
        removeStatSetTabs();
    else if (m_shown.statSetAdded)
        addStatSetTabs();
    if (m_shown.revisionPagesRemoved) {
        for (const PageEntry &e : revisionPages()) {
            // removeStatSetTabs() may have taken some of these pages out just above; indexOf()
            // gives -1 for them.
            const int index = ui->tabWidgetXOL->indexOf(e.page);
            if (index >= 0)
                ui->tabWidgetXOL->removeTab(index);
        }
    }
    // Before the form exists, resetIndicators() also drops the kept frame. A frame that is still
    // here therefore arrived after the reset and has to be shown over it, which fixes the order of
    // these two steps.
    if (m_shown.indicatorsReset)
        resetIndicators();
    if (!m_shown.dataFrame.isEmpty()) {
        // The alarms were counted on arrival, and the configuration widgets
        // get what the page kept for them, as a page built early shows.
        const bool fill = fillOnNextData;
        fillOnNextData = false;
        readDataFrame(m_shown.dataFrame);
        fillOnNextData = fill;
    }
    if (m_shown.config)
        showConfig(*m_shown.config);
    // The lost-connection page wins over a kept page number. Page 0 is current already after
    // buildForm(), so just a later page needs selecting; tabSelected() is connected by now and
    // picks the request for it.
    if (m_shown.lostTab) {
        ui->tabWidgetXOL->addTab(ui->tab_lost_conn, QIcon(QString::fromLatin1(IconLost)), QString());
        ui->tabWidgetXOL->setCurrentWidget(ui->tab_lost_conn);
    } else if (m_shown.page > 0) {
        ui->tabWidgetXOL->setCurrentIndex(m_shown.page);
    }
    // The frame and the configuration are used up here. Other kept values, such as name, title and
    // font size, stay in use: showDeviceName() and applyFontAndIcons() read them at every later
    // change.
    m_shown.dataFrame.clear();
    m_shown.config.reset();
}

XolForm::~XolForm()
{
    // A page that goes (logout, tree reload, removal) closes the connection
    // of its older controller: the controller dials in again and is matched
    // to the tree as it then stands, instead of staying on a socket that
    // nobody reads.
    releaseSocket();
    // roleDialog() and roleUserIds() test this pointer, so clearing it lets a call made during the
    // rest of the destruction get null or an empty list.
    delete m_roles;
    m_roles = nullptr;
}

// The position of a row is the number of its entry. putDeviceParams() uses it as a bit number in
// the mask of sent entries, and on_checkBoxNetDHCP_R3_toggled() switches entries 0 to 3, so the
// four address rows must stay first.
void XolForm::fillSettingsTable()
{
    struct Row {
        const char *key;
        QWidget *widget;
        int kind;
    };
    const Row rows[SettingCount] = {
        {"ipaddr", ui->lineEditNetIP_R3, SettingEntry::LineEdit},
        {"mask", ui->lineEditNetMask_R3, SettingEntry::LineEdit},
        {"gateway", ui->lineEditNetGatewayIP_R3, SettingEntry::LineEdit},
        {"dns", ui->lineEditNetDNS_R3, SettingEntry::LineEdit},
        {"dhcp", ui->checkBoxNetDHCP_R3, SettingEntry::CheckBox},
        {"telnet", ui->checkBoxNetTelnet_R3, SettingEntry::CheckBox},
        {"SNTP_enb", ui->checkBoxNetSNTP_R3, SettingEntry::CheckBox},
        {"SNTP_srv", ui->lineEditSNTPIP_R3, SettingEntry::LineEdit},
        {"adminLogin", ui->lineEditAdminLogin, SettingEntry::LineEdit},
        {"adminPass", ui->lineEditAdminPassword, SettingEntry::LineEdit},
        {"userLogin", ui->lineEditUserLogin, SettingEntry::LineEdit},
        {"userPass", ui->lineEditUserPassword, SettingEntry::LineEdit},
        {"can_mode", ui->comboBoxCanMode, SettingEntry::ComboBox},
        {"can_br", ui->comboBoxCanBaudrate, SettingEntry::ComboBox},
        {"useSNMP", ui->comboBoxSNMPmode, SettingEntry::ComboBox},
        {"snmp_commRd", ui->lineEditReadComm, SettingEntry::LineEdit},
        {"snmp_commWr", ui->lineEditWriteComm, SettingEntry::LineEdit},
        {"snmp_commTr", ui->lineEditTrapComm, SettingEntry::LineEdit},
        {"snmp_user", ui->lineEditUserNameV3, SettingEntry::LineEdit},
        {"snmp_autProt", ui->comboBoxProtoAuth, SettingEntry::ComboBox},
        {"snmp_autPswd", ui->lineEditAuthPasswd, SettingEntry::LineEdit},
        {"snmp_privProt", ui->comboBoxProtoPriv, SettingEntry::ComboBox},
        {"snmp_privPswd", ui->lineEditPrivPasswd, SettingEntry::LineEdit},
        {"snmp_traps1", ui->lineEditTrapSrv_1, SettingEntry::LineEdit},
        {"snmp_traps2", ui->lineEditTrapSrv_2, SettingEntry::LineEdit},
        {"snmp_traps3", ui->lineEditTrapSrv_3, SettingEntry::LineEdit},
        {"snmp_traps4", ui->lineEditTrapSrv_4, SettingEntry::LineEdit},
        {"obj_name", ui->lineEditSettingsObjectName_R3, SettingEntry::LineEdit},
    };
    for (int i = 0; i < SettingCount; ++i) {
        ui->settings[i].key = QLatin1String(rows[i].key);
        ui->settings[i].widget = rows[i].widget;
        ui->settings[i].kind = rows[i].kind;
        ui->settings[i].changed = false;
    }
}

void XolForm::fillRowRecords()
{
    // The row widgets by object name; the form names every row widget after
    // its kind and row number.
    QHash<QString, QWidget *> byName;
    // All widgets are collected in one walk; a findChild() for every name would search the whole
    // tree again for each row widget. If two widgets share a name, the hash keeps the later one.
    const QList<QWidget *> all = findChildren<QWidget *>();
    for (QWidget *w : all)
        byName.insert(w->objectName(), w);
    bool complete = true;
    // The type of the slot decides the cast: a widget with the right name but of another class
    // counts as missing too and leaves the slot null.
    auto find = [&](auto *&slot, const QString &name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(slot)>>;
        slot = qobject_cast<T *>(byName.value(name));
        if (!slot) {
            qCritical() << "XolForm" << "form widget missing:" << name;
            complete = false;
        }
    };
    // For kind "DI" and i = 0 the names are widget_DI_1, label_IDDI_1, lineEdit_NameDI_1 and so
    // on: the code counts rows from 0, the form from 1.
    auto inputRows = [&](auto &rows, const QString &kind, const QString &containerPattern) {
        for (int i = 0; i < int(rows.size()); ++i) {
            InputRow &r = rows[i];
            const QString n = QString::number(i + 1);
            find(r.container, containerPattern.arg(n));
            find(r.idLabel, QStringLiteral("label_ID%1_%2").arg(kind, n));
            find(r.nameEdit, QStringLiteral("lineEdit_Name%1_%2").arg(kind, n));
            find(r.stateEdit, QStringLiteral("lineEdit_State%1_%2").arg(kind, n));
            find(r.enableButton, QStringLiteral("toolButton_En%1_%2").arg(kind, n));
            find(r.typeCombo, QStringLiteral("comboBox_Type%1_%2").arg(kind, n));
            find(r.snmpTrapCheck, QStringLiteral("checkBox_SnmpTrap%1_%2").arg(kind, n));
            find(r.do1Check, QStringLiteral("checkBox_DO1%1_%2").arg(kind, n));
            find(r.do2Check, QStringLiteral("checkBox_DO2%1_%2").arg(kind, n));
        }
    };
    inputRows(ui->loopRows, QStringLiteral("L"), QStringLiteral("widgetLoop_%1"));
    inputRows(ui->acdiRows, QStringLiteral("ACDI"), QStringLiteral("widget_ACDI_%1"));
    inputRows(ui->diRows, QStringLiteral("DI"), QStringLiteral("widget_DI_%1"));
    for (int i = 0; i < AiRows; ++i) {
        AnalogRow &r = ui->aiRows[i];
        const QString n = QString::number(i + 1);
        find(r.container, QStringLiteral("widget_AI_") + n);
        find(r.typeUnitLabel, QStringLiteral("label_TypeUnit_AI_") + n);
        find(r.nameEdit, QStringLiteral("lineEdit_NameAI_") + n);
        find(r.modeCombo, QStringLiteral("comboBox_ModeAI_") + n);
        find(r.lowerSpin, QStringLiteral("spinBox_LwrAI_") + n);
        find(r.currentEdit, QStringLiteral("lineEdit_CurrAI_") + n);
        find(r.upperSpin, QStringLiteral("spinBox_UprAI_") + n);
        find(r.enableButton, QStringLiteral("toolButton_EnAI_") + n);
        find(r.snmpTrapCheck, QStringLiteral("checkBox_SnmpTrapAI_") + n);
        find(r.do1Check, QStringLiteral("checkBox_DO1AI_") + n);
        find(r.do2Check, QStringLiteral("checkBox_DO2AI_") + n);
    }
    for (int i = 0; i < DoRows; ++i) {
        OutputRow &r = ui->doRows[i];
        const QString n = QString::number(i + 1);
        find(r.container, QStringLiteral("widget_DO_") + n);
        find(r.idLabel, QStringLiteral("label_IDDO_") + n);
        find(r.nameEdit, QStringLiteral("lineEdit_NameDO_") + n);
        find(r.stateEdit, QStringLiteral("lineEdit_StateDO_") + n);
        find(r.switchButton, QStringLiteral("toolButton_btnDO_") + n);
        find(r.modeCombo, QStringLiteral("comboBox_ModeDO_") + n);
    }
    for (int i = 0; i < BoardCount; ++i)
        find(ui->boardButtons[i], QStringLiteral("btn_Brd_%1").arg(i + 1));
    if (!complete)
        return;   // a broken form: the rows stay unwired rather than half wired

    // Serves the three groups made of InputRow. The analog rows further down are wired separately,
    // since they have a mode box and two limit boxes where these have a type box.
    auto wireInput = [this](InputRow &r) {
        for (QCheckBox *box : {r.snmpTrapCheck, r.do1Check, r.do2Check}) {
            setWidgetReadOnly(box, true);
            connect(box, &QCheckBox::clicked, this, &XolForm::on_changeParametr);
        }
        r.changed = false;
        connect(r.nameEdit, &QLineEdit::editingFinished, this, &XolForm::on_changeParametr);
        connect(r.typeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &XolForm::on_changeParametr);
        connect(r.enableButton, &QToolButton::clicked, this, &XolForm::on_changeEnableParametr);
    };
    for (InputRow &r : ui->loopRows)
        wireInput(r);
    for (InputRow &r : ui->acdiRows)
        wireInput(r);
    for (InputRow &r : ui->diRows)
        wireInput(r);
    for (AnalogRow &r : ui->aiRows) {
        for (QCheckBox *box : {r.snmpTrapCheck, r.do1Check, r.do2Check}) {
            setWidgetReadOnly(box, true);
            connect(box, &QCheckBox::clicked, this, &XolForm::on_changeParametr);
        }
        r.changed = false;
        connect(r.nameEdit, &QLineEdit::editingFinished, this, &XolForm::on_changeParametr);
        connect(r.modeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &XolForm::on_changeParametr);
        connect(r.enableButton, &QToolButton::clicked, this, &XolForm::on_changeEnableParametr);
        connect(r.lowerSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &XolForm::on_changeParametr);
        connect(r.upperSpin, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &XolForm::on_changeParametr);
    }
    for (QPushButton *button : ui->boardButtons) {
        button->setEnabled(false);
        connect(button, &QPushButton::clicked, this, &XolForm::on_pushButton_Brd_clicked);
    }
    // No board is chosen yet: getRESTdevparams() takes a negative number as the sign to start with
    // board 1 when the first revision-3 record arrives.
    currentBoard = -1;
    for (OutputRow &r : ui->doRows) {
        r.changed = false;
        connect(r.nameEdit, &QLineEdit::editingFinished, this, &XolForm::on_changeParametr);
        connect(r.modeCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &XolForm::on_changeParametr);
        connect(r.switchButton, &QToolButton::clicked, this, &XolForm::on_changeDoState);
    }
}

// --- page set and lost-connection view ------------------------------------------

QList<XolForm::PageEntry> XolForm::revisionPages() const
{
    const quint8 type = desc ? desc->type : 0;
    if (type == DeviceTypeXol2) {
        return {{ui->tabMon, QT_TR_NOOP("Monitoring"), IconMonitoring},
                {ui->tabStatistics, QT_TR_NOOP("Status"), IconStatistic},
                {ui->tabSettings, QT_TR_NOOP("Settings"), IconSetup}};
    }
    if (type == DeviceTypeXol3) {
        return {{ui->tabMonR3, QT_TR_NOOP("Monitoring"), IconMonitoring},
                {ui->tabStatusR3, QT_TR_NOOP("Status"), IconStatistic},
                {ui->tabSettingsR3, QT_TR_NOOP("Settings"), IconSetup},
                {ui->tabCAN, nullptr, IconCan}};
    }
    return {};
}

// With `lost` set, takes the revision's pages out of the tab widget and calls for the
// lost-connection page; without it, appends them again and takes the lost page out. Before the
// form exists just the flags in m_shown change, and applyKeptState() acts on them later.
void XolForm::clear_devparams(bool lost)
{
    qCDebug(lcXolClient) << "clear_devparams" << "XOL dev_id:" << device_id << (lost ? "true" : "false");
    if (!formBuilt()) {
        m_shown.revisionPagesRemoved = lost;
        if (lost)
            setViewLostConnXOL();
        else
            m_shown.lostTab = false;
        return;
    }
    const QList<PageEntry> pages = revisionPages();
    if (lost) {
        for (const PageEntry &e : pages) {
            const int index = ui->tabWidgetXOL->indexOf(e.page);
            if (index >= 0)
                ui->tabWidgetXOL->removeTab(index);
        }
        setViewLostConnXOL();
    } else {
        // appendPage() moves a page that is already present to the end, so pages still in the bar
        // are not doubled and the order of revisionPages() is restored.
        for (const PageEntry &e : pages)
            appendPage(e.page, e.title ? tr(e.title) : QStringLiteral("CAN"), e.icon);
        const int lostIndex = ui->tabWidgetXOL->indexOf(ui->tab_lost_conn);
        if (lostIndex >= 0)
            ui->tabWidgetXOL->removeTab(lostIndex);
    }
    // CAN edit mode does not outlast a change of the connection; ending it also calls
    // postDeviceModules(2).
    if (canEditMode)
        setCanEditMode(false);
}

void XolForm::setViewLostConnXOL()
{
    // The flag lets only the first of repeated calls add and select the page.
    // sltAcknowlageLostConnXOL() sets it again, so that a later loss shows the page anew.
    if (!lostViewHidden)
        return;
    lostViewHidden = false;
    if (!formBuilt()) {
        m_shown.lostTab = true;
        return;
    }
    ui->tabWidgetXOL->addTab(ui->tab_lost_conn, QIcon(QString::fromLatin1(IconLost)), QString());
    ui->tabWidgetXOL->setCurrentWidget(ui->tab_lost_conn);
}

void XolForm::sltAcknowlageLostConnXOL()
{
    lostViewHidden = true;
    if (!formBuilt()) {
        m_shown.lostTab = false;
        return;
    }
    const int index = ui->tabWidgetXOL->indexOf(ui->tab_lost_conn);
    if (index >= 0)
        ui->tabWidgetXOL->removeTab(index);
}

void XolForm::removeStatSetTabs()
{
    // The two kept flags exclude each other: whichever of removeStatSetTabs() and addStatSetTabs()
    // was called last decides what the built form shows.
    if (!formBuilt()) {
        m_shown.statSetRemoved = true;
        m_shown.statSetAdded = false;
        return;
    }
    for (QWidget *page : {ui->tabStatistics, ui->tabSettings}) {
        const int index = ui->tabWidgetXOL->indexOf(page);
        if (index >= 0)
            ui->tabWidgetXOL->removeTab(index);
    }
}

void XolForm::addStatSetTabs()
{
    if (!formBuilt()) {
        m_shown.statSetRemoved = false;
        m_shown.statSetAdded = true;
        return;
    }
    appendPage(ui->tabStatistics, tr("Statistics"), IconStatistic);
    appendPage(ui->tabSettings, tr("Settings"), IconSetup);
}

void XolForm::appendPage(QWidget *page, const QString &text, const char *icon)
{
    // A page already present moves to the end.
    const int index = ui->tabWidgetXOL->indexOf(page);
    if (index >= 0)
        ui->tabWidgetXOL->removeTab(index);
    ui->tabWidgetXOL->addTab(page, QIcon(QString::fromLatin1(icon)), text);
}

void XolForm::setWidgetReadOnly(QWidget *widget, bool readOnly)
{
    if (!widget)
        return;
    // Unlike setEnabled(false), this keeps the normal look: mouse events pass by the widget and
    // neither Tab nor a click gives it the focus, while setChecked() from code goes on working.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    widget->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

void XolForm::hideBoardRows()
{
    if (!ui)
        return;
    // A container is null when fillRowRecords() did not find its widget, hence the test for each
    // row.
    for (InputRow &r : ui->loopRows)
        if (r.container)
            r.container->hide();
    for (InputRow &r : ui->diRows)
        if (r.container)
            r.container->hide();
    for (InputRow &r : ui->acdiRows)
        if (r.container)
            r.container->hide();
    for (AnalogRow &r : ui->aiRows)
        if (r.container)
            r.container->hide();
    for (OutputRow &r : ui->doRows)
        if (r.container)
            r.container->hide();
}

int XolForm::askUnsavedChanges(const QString &text)
{
    QMessageBox box(QMessageBox::Question, tr("XOL Zevaved"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    box.button(QMessageBox::Save)->setText(tr("Save"));
    box.button(QMessageBox::Discard)->setText(tr("Discard"));
    box.button(QMessageBox::Cancel)->setText(tr("Cancel"));
    if (auto *buttons = box.findChild<QDialogButtonBox *>())
        buttons->setCenterButtons(true);
    DialogRunner::exec(&box);
    // A box that ended without a click has no clicked button. NoButton then matches none of the
    // three answers the callers test for.
    QAbstractButton *clicked = box.clickedButton();
    return clicked ? int(box.standardButton(clicked)) : int(QMessageBox::NoButton);
}

bool XolForm::askUnsavedChanges(const QString &text, int *answer)
{
    // The page may be deleted while the box is open. False tells the caller to return at once
    // without touching a member. `answer` has to point to a local of the caller, since it is
    // written even when the page has gone.
    const QPointer<XolForm> self(this);
    *answer = askUnsavedChanges(text);
    return !self.isNull();
}

// --- BaseDevice operations --------------------------------------------------------

void XolForm::descriptionWork(const QString &text)
{
    qCDebug(lcXolClient) << "descriptionWork" << text;
}

void XolForm::setDeviceDesc(GatewayDesc *d)
{
    if (!d)
        return;
    // Texts are taken from `d`, but the page's own `desc` is not replaced. Title and name are kept
    // in members, so a form built later shows them through applyKeptState().
    title = getLongName(d);
    m_shown.name = d->name;
    m_shown.named = true;
    if (formBuilt())
        showDeviceName();
    if (detached)
        setWindowTitle(windowCaption());
}

void XolForm::showDeviceName()
{
    ui->labelName->setTextFormat(Qt::PlainText);   // names come from the service or a controller
    // The label gets the title cut to a bounded length, while the edits below get the whole name:
    // they hold a value that may be edited and saved, and a cut name must not be written back.
    ui->labelName->setText(ServiceText::bounded(title));
    ui->lineEditSettingsObjectName->setText(m_shown.name);
    ui->lineEditSettingsObjectName_R3->setText(m_shown.name);
}

void XolForm::setCurrentPage(int index)
{
    if (!formBuilt()) {
        // The revision's pages, as the tab widget would take the index.
        if (index >= 0 && index < revisionPageCount())
            m_shown.page = index;
        return;
    }
    ui->tabWidgetXOL->setCurrentIndex(index);
}

int XolForm::currentPage()
{
    // Gives the index that the tab widget would give. The lost page is appended behind the
    // revision's pages, so it is 3 on revision 2 and 4 on revision 3, or 0 when those pages were
    // removed.
    if (!formBuilt())
        return m_shown.lostTab ? (m_shown.revisionPagesRemoved ? 0 : revisionPageCount()) : m_shown.page;
    return ui->tabWidgetXOL->currentIndex();
}

int XolForm::revisionPageCount() const
{
    const quint8 type = desc ? desc->type : 0;
    // These counts must agree with the lists in revisionPages(), which cannot be asked before the
    // form exists.
    return type == DeviceTypeXol2 ? 3 : type == DeviceTypeXol3 ? 4 : 0;
}

void XolForm::applySettings(SettingDialog *dialog)
{
    if (!dialog)
        return;
    const ProgramSettings &settings = dialog->settings();
    // Font and icon size are stored before the form is tested, so a form built later still gets
    // them. A new interval takes effect when slotTimerStatus() next starts the timer.
    m_shown.fontSize = settings.fontSize;
    m_shown.iconSide = toolIconSize(settings.treeIconSize);
    if (formBuilt())
        applyFontAndIcons();
    pollInterval = chosenInterval(settings, settings.xolInterval);
    KP = settings.NumberOfRepetitions;
    TimeOut = settings.TimeOut;
}

void XolForm::applyFontAndIcons()
{
    // Setting the font of the page alone would not reach a child whose own font already fixes a
    // size, so these three children are set directly as well.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(ui->tableWidget),
                       static_cast<QWidget *>(ui->lineEditSettingsSerialNumber),
                       static_cast<QWidget *>(ui->lineEditSettingsFwVersion)}) {
        QFont f = w->font();
        f.setPointSize(m_shown.fontSize);
        w->setFont(f);
    }
    const int side = m_shown.iconSide;
    ui->toolButton_confirm->setIconSize(QSize(side, side));
    ui->toolButton_openWeb->setIconSize(QSize(side, side));
}

void XolForm::stopRequests()
{
    // Clears the flag and leaves the timer alone; slotTimerStatus() stops it when it finds the
    // flag cleared.
    polling = false;
}

void XolForm::requestTimedOut()
{
    if (tcpSocket)
        fillConfig();
}

void XolForm::activatePage()
{
}

void XolForm::connectionLost()
{
    // A controller with a socket gets its statistics and settings pages appended before the socket
    // is released. The lost page is asked for after that, so that it lands behind them and is the
    // one selected.
    if (tcpSocket) {
        addStatSetTabs();
        releaseSocket();
    }
    resetIndicators();
    setViewLostConnXOL();
}

void XolForm::acknowledgeLost()
{
}

bool XolForm::logEvent()
{
    return true;
}

void XolForm::removeObjRest()
{
    dropPendingRequests();
}

void XolForm::closeEvent(QCloseEvent *event)
{
    qCDebug(lcXolClient) << "closeEvent";
    savedPos = pos();
    stopRequests();
    // The timer is stopped here directly, because slotTimerStatus() returns at its test for a
    // hidden form before it reaches its own stop.
    if (pollTimer)
        pollTimer->stop();
    detached = false;
    QWidget::closeEvent(event);
}

// --- polling and page switching ---------------------------------------------------

void XolForm::createPollTimer()
{
    // tabSelected() calls this at every change of page, and one timer serves them all. A new timer
    // starts without a request, which slotTimerStatus() allows for.
    if (pollTimer)
        return;
    pollRequest = nullptr;
    qCDebug(lcXolClient) << "new QTimer";
    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &XolForm::slotTimerStatus);
}

void XolForm::tabSelected(int index)
{
    qCDebug(lcXolClient) << "======>XolForm:" << "tabSelected" << static_cast<void *>(pollTimer);
    if (!xolInfo || !desc)
        return;
    // A selection that the change guard has already turned back (the tab
    // widget shows another page by now) chooses no request.
    if (ui && sender() == ui->tabWidgetXOL && index != ui->tabWidgetXOL->currentIndex())
        return;
    // The Change button toggles, so calling its slot while edit mode is on ends the mode, posts
    // the end of it and asks for the modules once more.
    if (canEditMode)
        on_pushButton_Change_pressed();
    createPollTimer();
    currentTab = index;
    // The index stands for a position in revisionPages(). Index 3 is the CAN page on revision 3
    // only; revision 2 has three pages of its own, so there an added page sits at 3 and the device
    // record goes on being requested.
    switch (index) {
    case 0:
    case 1:
        descriptionWork(desc->descrpt);
        pollRequest = &XolForm::getDeviceParams;
        break;
    case 2:
        pollRequest = &XolForm::getDeviceParams;
        break;
    case 3:
        pollRequest = desc->type == DeviceTypeXol3 ? &XolForm::getDeviceModules : &XolForm::getDeviceParams;
        break;
    default:
        // Any other index, such as that of an added lost-connection page or -1 for no page, keeps
        // the previous request and does not switch polling on.
        if (polling)
            slotTimerStatus();
        return;
    }
    // The direct call sends the request at once and starts the timer, so a newly chosen page does
    // not wait a whole interval for its first data.
    polling = true;
    slotTimerStatus();
}

void XolForm::slotTimerStatus()
{
    qCDebug(lcXolClient) << "slotTimerStatus" << (polling ? "true" : "false") << "tab:" << currentTab
             << "dev_id:" << device_id;
    if (!desc) {
        qCritical() << "slotTimerStatus" << "desc = 0";
        return;
    }
    if (!xolInfo) {
        qCritical() << "slotTimerStatus" << "xol = 0";
        return;
    }
    // Nothing is requested for a hidden form, but a running timer is not stopped: it repeats, and
    // polling goes on at the first tick after the form is shown again.
    if (desc->form && !desc->form->isVisible())
        return;
    if (!polling) {
        if (pollTimer)
            pollTimer->stop();
        return;
    }
    if (pollRequest)
        (this->*pollRequest)();
    // start() on a running timer begins anew with the current interval, which is how a changed
    // setting takes hold. An interval of 0 or less counts as 1 second, since a timer of 0 ms would
    // fire without pause.
    const int seconds = qMax(1, pollInterval);
    if (pollTimer)
        pollTimer->start(seconds * pollUnitMs);
    qCDebug(lcXolClient) << "slotTimerStatus" << "timeout" << seconds << "sec";
}

// Guards unsaved edits against a change of page. lastAcceptedTab is the page last settled on; an
// index that differs from it means that the operator is leaving that page. Board edits are dealt
// with first, then the device settings.
void XolForm::on_tabWidgetXOL_currentChanged(int index)
{
    currentTab = index;
    // The page may be gone when CanDevsChanged() returns, so no member is read before this pointer
    // has been tested.
    const QPointer<XolForm> self(this);
    CanDevsChanged(2);
    if (!self)
        return;
    int answer = QMessageBox::NoButton;
    if (boardEditMode) {
        // An index equal to lastAcceptedTab leaves nothing behind, so the board question is not
        // asked. This is also the index after a refused change has been turned back.
        if (index != lastAcceptedTab) {
            if (!askUnsavedChanges(tr("<p align='center'>Module parameters changed"), &answer))
                return;
            if (answer == QMessageBox::Save) {
                on_pushButton_Save_pressed();
            } else if (answer == QMessageBox::Discard) {
                on_pushButton_Discard_pressed();
            } else if (answer == QMessageBox::Cancel) {
                // Cancel returns to the edited page and leaves boardEditMode as it is, so the
                // edits stay open.
                ui->tabWidgetXOL->setCurrentIndex(lastAcceptedTab);
                return;
            }
        } else if (!settingsEditMode) {
            lastAcceptedTab = index;
            return;
        }
    }
    if (!settingsEditMode) {
        lastAcceptedTab = index;
        return;
    }
    // With settings in edit mode a move to another page is undone first. The question below is
    // reached only with the accepted page as index, so the edited fields are behind the box and
    // that page stays selected after the answer.
    if (index != lastAcceptedTab) {
        ui->tabWidgetXOL->setCurrentIndex(lastAcceptedTab);
        return;
    }
    if (!askUnsavedChanges(tr("<p align='center'>Device parameters changed"), &answer))
        return;
    if (answer == QMessageBox::Cancel)
        return;
    setSettingsEditable(false);
    settingsEditMode = false;
    if (answer == QMessageBox::Save)
        putDeviceParams();
    else if (answer == QMessageBox::Discard)
        discardSettingMarks();
    lastAcceptedTab = index;
}

void XolForm::on_pushButton_Change_pressed()
{
    // This flips canEditMode, so the lines after it read the new value: the Up and Down buttons
    // work inside edit mode, the module group outside it.
    setCanEditMode(!canEditMode);
    ui->pushButton_Up->setEnabled(canEditMode);
    ui->pushButton_Down->setEnabled(canEditMode);
    ui->groupBox_CAN_Modul->setEnabled(!canEditMode);
    getDeviceModules();
}

void XolForm::setCanEditMode(bool on)
{
    if (on) {
        ui->pushButton_Change->setText(tr("Save"));
        canEditMode = true;
        postDeviceModules(1);
    } else {
        ui->pushButton_Change->setText(tr("Edit Mode"));
        // The flag is set before postDeviceModules(1) and cleared after postDeviceModules(2), so
        // it is true during both calls. Nothing here tests whether the mode really changes; a
        // caller that ends it checks canEditMode first.
        postDeviceModules(2);
        canEditMode = false;
    }
}

// --- device record over REST --------------------------------------------------------

void XolForm::getDeviceParams()
{
    qCDebug(lcXolClient) << "getDeviceParams" << "XOL";
    // An older controller on TCP is no device of the service.
    if (!desc || !m_rest || tcpServed)
        return;
    m_rest->get(deviceRequest(Rest::PathXolParams.arg(quint32(desc->device_id)).arg(QStringLiteral("all")),
                              &XolForm::getRESTdevparams));
}

ObjREST *XolForm::deviceRequest(const QString &path, void (XolForm::*handler)(ObjREST *))
{
    ObjREST *request = ObjREST::create(this, path, handler);
    // getRESTdevparams() casts usrPtr back to GatewayDesc to learn the device type, so it must
    // hold nothing else.
    request->usrPtr = desc;
    request->device = desc;
    return request;
}

ObjREST *XolForm::writeRequest(const QString &path, void (XolForm::*handler)(ObjREST *),
                               void (XolForm::*failed)(ObjREST *), const QString &what)
{
    ObjREST *request = deviceRequest(path, handler);
    // A failed request and an expired one end in the same handler, so the page hears of a write
    // without an answer as it does of a refused one. `change` names device and write together,
    // with the name cut to 120 characters.
    request->setFailHandler(failed);
    request->setExpiredHandler(failed);
    request->change = tr("\"%1\": %2").arg(ServiceText::bounded(deviceName(), 120), what);
    return request;
}

void XolForm::getRESTdevparams(ObjREST *request)
{
    // The code below writes to `ui` without testing it, so the form has to be there first, even if
    // the page was not shown yet.
    ensureForm();
    qCDebug(lcXolClient) << "getRESTdevparams" << "XOL";
    const QJsonObject reply = QJsonDocument::fromJson(request->body).object();
    // A reply of "wait" carries no record; it is dropped before any field or alarm is touched.
    if (reply.value(QStringLiteral("status")).toString() == QLatin1String("wait"))
        return;
    const auto *owner = static_cast<GatewayDesc *>(request->usrPtr);
    const int kind = owner ? int(owner->type) : -1;
    qCDebug(lcXolClient) << "rcv:" << withoutSecrets(reply) << "dev_type:" << kind;
    // getDeviceParams() sends nothing while tcpServed is set, so this catches the reply to a
    // request that went out before.
    if (tcpServed)
        return;   // an older controller's data comes from its connection
    if (!isDeviceRecord(reply, {{"dev", QJsonValue::Object}}) || !namesItsDevice(reply)) {
        // A failed, empty or refused reply ("status" "error" or "norole",
        // an "error" object) says nothing about the device, and neither
        // does one that does not name it (a lone value, a few settings or
        // readings without the device's serial number): the page keeps
        // what the last record showed, settings and alarms alike.
        if (!reply.isEmpty() && !isRefusal(reply) && !unnamedReplyTold) {
            // An answer that is not a record of the device: if the service
            // never names the device, the page never shows a reading or
            // raises an alarm. Once per page, the service answers so
            // every poll.
            unnamedReplyTold = true;
            qWarning() << "getRESTdevparams" << "device" << (desc ? desc->device_id : 0)
                       << "reply without the serial number \"dev\".\"sn\" ignored; keys:" << reply.keys()
                       << "(written once for this page)";
        } else {
            qCDebug(lcXolClient) << "getRESTdevparams" << "no device record in the reply; the page is left as it was";
        }
        timerEvent(nullptr);
        return;
    }

    const QJsonObject dev = reply.value(QStringLiteral("dev")).toObject();
    const QString sn = jsonText(dev, "sn");
    const QString vers = jsonText(dev, "vers");
    const QString uptime = jsonText(dev, "uptime");
    const QString systime = jsonText(dev, "systime");
    // The widgets of both revisions exist in `ui` even while their pages are out of the bar, so
    // each text goes to both sets without asking which one is on show.
    ui->lineEditSettingsSerialNumber->setText(sn);
    ui->lineEditSettingsSerialNumber_R3->setText(sn);
    ui->lineEditSettingsFwVersion->setText(vers);
    ui->lineEditSettingsFwVersion_R3->setText(vers);
    ui->lineEdit_uptime->setText(uptime);
    ui->lineEdit_uptime_R3->setText(uptime);
    ui->lineEdit_systemTimeXOL->setText(systime);
    ui->lineEdit_systemTimeXOL_R3->setText(systime);

    timerEvent(nullptr);

    // While settings are edited or on their way to the device, their
    // fields keep the operator's values; everything else goes on being
    // shown (board rows, readings and their alarms). Board edits are kept
    // by the board reply itself.
    if (!settingsEditMode && settingsPutsPending.isEmpty())
        fillDeviceSettings(dev);
    // A value that cannot be read leaves its field as it was.
    if (const std::optional<int> mode = jsonInt(reply, "AuxPowerMode"))
        ui->comboBox_AuxPowerMode->setCurrentIndex(*mode);
    if (const std::optional<int> delay = jsonInt(reply, "AuxPowerOffDelay"))
        ui->spinBoxTim_AuxOffDelay->setValue(*delay);

    if (kind == DeviceTypeXol2) {
        if (!reply.isEmpty())
            fillRevision2(reply);
    } else if (kind == DeviceTypeXol3) {
        if (currentBoard < 0) {
            // The first board shown: as after any choice of board, nothing
            // is written to it before its own reply is on screen.
            forgetBoard();
            currentBoard = 1;
        }
        // currentBoard has to be set by now: fillBoardButtons() gives the button with that number
        // its light green background, and the next call asks for that board's own data.
        fillBoardButtons(reply.value(QStringLiteral("brd")).toArray());
        getDeviceParamsModule(currentBoard);
    }
}

void XolForm::fillDeviceSettings(const QJsonObject &dev)
{
    // The record calls the object name "name", whereas the settings table sends it as "obj_name";
    // a change to one key does not cover the other.
    const QString name = jsonText(dev, "name");
    ui->lineEditSettingsObjectName->setText(name);
    ui->lineEditSettingsObjectName_R3->setText(name);
    const struct {
        const char *key;
        QLineEdit *edit;
    } texts[] = {
        {"ipaddr", ui->lineEditSettingsNetIP},    {"mask", ui->lineEditSettingsNetMask},
        {"gateway", ui->lineEditSettingsNetGatewayIP}, {"dns", ui->lineEditSettingsNetDNS},
        {"ipaddr", ui->lineEditNetIP_R3},         {"mask", ui->lineEditNetMask_R3},
        {"gateway", ui->lineEditNetGatewayIP_R3}, {"dns", ui->lineEditNetDNS_R3},
        {"descr", ui->lineEdit_DescR3},           {"adminLogin", ui->lineEditAdminLogin},
        {"adminPass", ui->lineEditAdminPassword}, {"userLogin", ui->lineEditUserLogin},
        {"userPass", ui->lineEditUserPassword},   {"SNTP_srv", ui->lineEditSNTPIP_R3},
        {"snmp_user", ui->lineEditUserNameV3},    {"snmp_commRd", ui->lineEditReadComm},
        {"snmp_commWr", ui->lineEditWriteComm},   {"snmp_commTr", ui->lineEditTrapComm},
        {"snmp_traps1", ui->lineEditTrapSrv_1},   {"snmp_traps2", ui->lineEditTrapSrv_2},
        {"snmp_traps3", ui->lineEditTrapSrv_3},   {"snmp_traps4", ui->lineEditTrapSrv_4},
        {"snmp_autPswd", ui->lineEditAuthPasswd}, {"snmp_privPswd", ui->lineEditPrivPasswd},
    };
    // A text that is missing or is no JSON string empties its field, because jsonText() gives an
    // empty string. The switches and choices below behave differently and keep their old value.
    for (const auto &t : texts)
        t.edit->setText(jsonText(dev, t.key));
    const struct {
        const char *key;
        QCheckBox *box;
    } switches[] = {
        {"dhcp", ui->checkBoxSettingsNetDHCP},
        {"dhcp", ui->checkBoxNetDHCP_R3},
        {"telnet", ui->checkBoxNetTelnet_R3},
        {"SNTP_enb", ui->checkBoxNetSNTP_R3},
    };
    // A switch or choice that cannot be read stays as it was.
    for (const auto &s : switches)
        if (const std::optional<int> on = jsonInt(dev, s.key))
            s.box->setChecked(*on != 0);
    const struct {
        const char *key;
        QComboBox *combo;
    } indexes[] = {
        {"can_mode", ui->comboBoxCanMode},       {"can_br", ui->comboBoxCanBaudrate},
        {"useSNMP", ui->comboBoxSNMPmode},       {"snmp_autProt", ui->comboBoxProtoAuth},
        {"snmp_privProt", ui->comboBoxProtoPriv},
    };
    for (const auto &i : indexes)
        if (const std::optional<int> index = jsonInt(dev, i.key))
            i.combo->setCurrentIndex(*index);
}

void XolForm::fillRevision2(const QJsonObject &reply)
{
    const struct {
        QLineEdit *name;
        QComboBox *type;
        QToolButton *service;
        QCheckBox *sound;
        QLineEdit *state;
    } loops[4] = {
        {ui->lineEditNm1, ui->comboBox_Tp1, ui->toolButton_St1, ui->checkBox_snd1, ui->lineEditSt1},
        {ui->lineEditNm2, ui->comboBox_Tp2, ui->toolButton_St2, ui->checkBox_snd2, ui->lineEditSt2},
        {ui->lineEditNm3, ui->comboBox_Tp3, ui->toolButton_St3, ui->checkBox_snd3, ui->lineEditSt3},
        {ui->lineEditNm4, ui->comboBox_Tp4, ui->toolButton_St4, ui->checkBox_snd4, ui->lineEditSt4},
    };
    // The loop names first: an alarm raised by a state below is mailed
    // with the name of its loop.
    // (A page made without a descriptor has no settings record.)
    if (xolInfo) {
        for (int n = 0; n < XolInfo::StubCount; ++n)
            xolInfo->stubNames[size_t(n)] = jsonText(jsonElement(reply, "stubs", n), "name");
    }
    for (int n = 0; n < 4; ++n) {
        // A loop missing from the reply reads as an empty object: its name is cleared, its type,
        // service and sound stay as they were, and its state shows as N/A.
        const QJsonObject stub = jsonElement(reply, "stubs", n);
        loops[n].name->setText(jsonText(stub, "name"));
        // A setting that cannot be read stays as it was; a state that
        // cannot be read is unknown.
        if (const std::optional<int> type = jsonInt(stub, "type"))
            loops[n].type->setCurrentIndex(*type);
        if (const std::optional<int> enabled = jsonInt(stub, "enbl"))
            loops[n].service->setText(*enabled != 0 ? tr("ON") : tr("OFF"));
        if (const std::optional<int> sound = jsonInt(stub, "do"))
            loops[n].sound->setChecked(*sound != 0);
        if (const std::optional<int> state = jsonInt(stub, "state"))
            showLoopState(loops[n].state, quint8(n), *state);
        else
            showUnknownState(loops[n].state);
    }
    logSurplus(reply, "stubs", 4, "loop");

    const QJsonObject temp = jsonElement(reply, "temp", 0);
    // A limit that cannot be read stays as it was; a value that cannot be
    // read is no value.
    tempLow = jsonInt(temp, "low").value_or(tempLow);
    tempHigh = jsonInt(temp, "high").value_or(tempHigh);
    ui->spinBoxTempLwr->setValue(tempLow);
    ui->spinBoxTempUpr->setValue(tempHigh);
    showTemperature(ui->lineEditTempCrr, ui->spinBoxTempUpr, ui->spinBoxTempLwr, ui->label_22,
                    jsonInt(temp, "current").value_or(-100));

    const QJsonObject humid = reply.value(QStringLiteral("humid")).toObject();
    humLow = jsonInt(humid, "low").value_or(humLow);
    humHigh = jsonInt(humid, "high").value_or(humHigh);
    ui->spinBoxHumLwr->setValue(humLow);
    ui->spinBoxHumUpr->setValue(humHigh);
    // 254 is what showHumidity() takes for no value: the field shows N/A and the alarm code
    // becomes 0.
    showHumidity(ui->lineEditHumCrr, ui->spinBoxHumUpr, ui->spinBoxHumLwr, ui->label_21,
                 jsonInt(humid, "current").value_or(254));

    const QJsonObject volt = reply.value(QStringLiteral("volt")).toObject();
    // The reply gives limits in tenths: 115 is stored as 11.5.
    if (const std::optional<int> low = jsonInt(volt, "low"))
        battLow = *low / 10.0;
    if (const std::optional<int> high = jsonInt(volt, "high"))
        battHigh = *high / 10.0;
    ui->doubleSpinBoxBtrLwr->setValue(battLow);
    ui->doubleSpinBoxBtrUpr->setValue(battHigh);
    // -1 shows N/A but, unlike a missing temperature or humidity, leaves the battery alarm as it
    // stands.
    showBatteryVoltage(ui->lineEditBtrCrr, jsonInt(volt, "current").value_or(-1));

    const struct {
        QLineEdit *name;
        QComboBox *conf;
        QLineEdit *state;
    } inputs[2] = {
        {ui->lineEditNm220V1, ui->comboBox220V1Cnt, ui->lineEdit220V1St},
        {ui->lineEditNm220V2, ui->comboBox220V2Cnt, ui->lineEdit220V2St},
    };
    for (int k = 0; k < 2; ++k) {
        const QJsonObject input = jsonElement(reply, "ac220sn", k);
        inputs[k].name->setText(jsonText(input, "name"));
        if (const std::optional<int> conf = jsonInt(input, "conf"))
            inputs[k].conf->setCurrentIndex(*conf);
        if (const std::optional<int> state = jsonInt(input, "state"))
            showAc220State(inputs[k].state, quint8(k), *state);
        else
            showUnknownState(inputs[k].state);
    }
    logSurplus(reply, "ac220sn", 2, "AC input");
    ui->label_Description->setText(jsonText(reply, "descr"));
}

void XolForm::fillBoardButtons(const QJsonArray &boards)
{
    // A board listed more than once shows as its last entry says: each
    // button takes its look once, whatever the length of the list.
    std::array<int, BoardCount> lastState{};
    std::array<bool, BoardCount> listed{};
    QByteArray firstUnknown;
    int unknown = 0;
    for (const QJsonValue &value : boards) {
        const QJsonObject board = value.toObject();
        const std::optional<int> readId = jsonInt(board, "id");
        // 0 lies outside the range 1 to BoardCount, so an id that cannot be read takes the same
        // path as a number without a button.
        const int id = readId.value_or(0);
        if (id < 1 || id > BoardCount) {
            // Only the first unknown board is turned into text, as its number or, when the id
            // cannot be read, as raw JSON. The others are just counted, so a list of any length
            // gives a single line.
            if (unknown++ == 0)
                firstUnknown = readId ? QByteArray::number(id)
                                      : QJsonDocument(QJsonArray{board.value(QStringLiteral("id"))})
                                            .toJson(QJsonDocument::Compact);
            continue;
        }
        // A board whose state or mode cannot be read is not offered.
        const std::optional<int> readState = jsonInt(board, "state");
        const int mode = jsonInt(board, "mode").value_or(0);
        if (mode != 1 || !readState)
            continue;
        const int state = *readState;
        // Bit 0 covers 1, 3, 5 and so on; with 0 and 2 added, a state such as 4 or 6 is left out
        // and does not change its button.
        if ((state & 0x1) || state == 0 || state == 2) {
            lastState[std::size_t(id - 1)] = state;
            listed[std::size_t(id - 1)] = true;
        }
    }
    if (unknown == 1)
        qCDebug(lcXolClient) << "fillBoardButtons" << "no button for board" << firstUnknown.constData();
    else if (unknown > 1)
        qCDebug(lcXolClient) << "fillBoardButtons" << "no button for board" << firstUnknown.constData() << "and"
                             << unknown - 1 << "more boards of this reply";

    const QString hover = QStringLiteral("QPushButton:hover:!pressed { background-color: lightgrey;}\n");
    for (int id = 1; id <= BoardCount; ++id) {
        const int state = lastState[std::size_t(id - 1)];
        QPushButton *button = ui->boardButtons[std::size_t(id - 1)];
        // A board that this reply does not list keeps the look and the enabled state its button
        // had before.
        if (!listed[std::size_t(id - 1)] || !button)
            continue;
        const QString background = id == currentBoard ? QStringLiteral("background-color: lightgreen;")
                                                      : QString();
        button->setEnabled(true);
        // State 1 gives a green border; with bit 1 set as well, as in 3, it is red. States 0 and 2
        // take the other branch, which draws red too.
        if (state & 0x1) {
            const QString border = (state & 0x2) ? QStringLiteral("255, 0, 0") : QStringLiteral("0, 170, 0");
            button->setStyleSheet(
                hover
                + QStringLiteral(" QPushButton { border: 2px solid rgb(%1);  border-radius: 6px; %2}")
                      .arg(border, background));
        } else {
            button->setStyleSheet(
                hover
                + QStringLiteral(" QPushButton { border: 2px solid rgb(255, 0, 0); border-radius: 6px; %1}")
                      .arg(background));
        }
    }
}

// --- environment indicators ---------------------------------------------------------

QPalette XolForm::paletteLightYellow()
{
    return indicatorPalette(QColor(255, 255, 128), Qt::black);
}

QPalette XolForm::paletteGreen()
{
    return indicatorPalette(QColor(0, 204, 91), Qt::black);
}

QPalette XolForm::paletteSalmon()
{
    return indicatorPalette(QColor(250, 128, 114), Qt::white);
}

QPalette XolForm::paletteSteelBlue()
{
    return indicatorPalette(QColor(176, 196, 222), Qt::black);
}

QPalette XolForm::paletteRed()
{
    return indicatorPalette(Qt::red, Qt::black);
}

QPalette XolForm::paletteYellow()
{
    return indicatorPalette(Qt::yellow, Qt::black);
}

void XolForm::resetIndicator(QLineEdit *field)
{
    if (!field)
        return;
    field->setPalette(plainPalette(field));
    field->setText(QStringLiteral("--"));
}

void XolForm::resetIndicators()
{
    if (!formBuilt()) {
        // A later reading shows over the reset; an earlier one is gone.
        m_shown.indicatorsReset = true;
        m_shown.dataFrame.clear();
        return;
    }
    // This resets what is shown and nothing else: stored states and raised alarms stay, so the
    // same reading arriving again fills its field but raises no second alarm.
    for (QLineEdit *field : {ui->lineEditSt1, ui->lineEditSt2, ui->lineEditSt3, ui->lineEditSt4, ui->lineEditTempCrr,
                             ui->lineEditHumCrr, ui->lineEditBtrCrr, ui->lineEdit220V1St, ui->lineEdit220V2St,
                             ui->lineEdit_uptime, ui->lineEdit_systemTimeXOL, ui->lineEdit_TimePC,
                             ui->lineEditStatStub1, ui->lineEditStatStub2, ui->lineEditStatStub3,
                             ui->lineEditStatStub4, ui->lineEditStatusMonEther, ui->lineEdit_statusMonGPRS,
                             ui->lineEdit_statusSNMP, ui->lineEditStatHumid, ui->lineEditStatTemp,
                             ui->lineEditStatBatt, ui->lineEdit_statusPowerMain, ui->lineEdit_statusPowerAcc,
                             ui->lineEdit_StatAC220_1, ui->lineEdit_StatAC220_2, ui->lineEdit_statusSMTP,
                             ui->lineEdit_statusSPI})
        resetIndicator(field);
}

// --- alarm pacing -------------------------------------------------------------------

quint32 XolForm::causeFlag(int cause)
{
    if (cause < CauseHumidity)
        return DeviceFlagLoop;
    switch (cause) {
    case CauseHumidity:
        return DeviceFlagHumidity;
    case CauseTemperature:
        return DeviceFlagTemperature;
    case CauseBattery:
        return DeviceFlagBattery;
    default:
        return quint32(DeviceFlagAc220First) << (cause - CauseAc220First);
    }
}

// Answers from the stored states whether a cause stands at this moment, whatever was announced or
// folded. The cause number serves as bit number for the loops while setLoopAlarm() sets the bit by
// slot, so the loop causes have to start at 0.
bool XolForm::causeRaised(int cause) const
{
    if (cause < CauseHumidity)
        return loopAlarmBits & (1u << cause);
    switch (cause) {
    case CauseHumidity:
        return humidityAlarmState == 1;
    case CauseTemperature:
        return temperatureAlarmState == 1;
    case CauseBattery:
        return batteryAlarm;
    default:
        return ac220States[size_t(cause - CauseAc220First)] == 2;
    }
}

// Called on a change into alarm, not at every reading. The status flag is set in each case. A
// device served over REST is announced at once; for one on TCP each cause has a window of
// alarmRepeatMs in which the first FlapRaiseLimit raises are announced and further ones are
// counted for closePaceWindow().
void XolForm::raiseCause(int cause)
{
    statusFlags |= causeFlag(cause);
    if (!tcpServed) {
        announceCause(cause);
        return;
    }
    // The clock starts with the first paced raise. An elapsed time means nothing before that, and
    // setAlarmRepeat() uses isValid() to tell whether a window can exist at all.
    if (!m_paceClock.isValid())
        m_paceClock.start();
    CausePace &pace = m_pace[size_t(cause)];
    const qint64 now = m_paceClock.elapsed();
    // A window without folded raises simply runs out; one with folded
    // raises goes on until the timer reports them.
    if (pace.windowStart < 0 || (pace.folded == 0 && now - pace.windowStart >= alarmRepeatMs)) {
        pace.windowStart = now;
        pace.raises = 0;
    }
    // If the limit were 2, raises 1 and 2 of a window would be announced, while 3 and 4 would be
    // folded and reported together when it ends.
    if (++pace.raises <= FlapRaiseLimit) {
        announceCause(cause);
        return;
    }
    // Faster than any real change: shown at once, reported when the
    // window ends.
    ++pace.folded;
    showCausesSoon();
    schedulePace();
}

// With `mailed` false the alarm is announced without entering alarmFlags. closePaceWindow() uses
// this for a cause still standing, whose raises it has just reported through raisesFolded.
void XolForm::announceCause(int cause, bool mailed)
{
    m_pace[size_t(cause)].announced = true;
    if (mailed)
        alarmFlags |= causeFlag(cause);
    if (cause < CauseHumidity)
        lastAlarmLoop = quint8(cause);
    // The signal comes last, after all members are written, because a receiver may act on the
    // page, and closePaceWindow() even allows for its deletion.
    emit enableAlarm(desc);
}

// clearStatus is false while another loop is still raised, because the loops share one status
// flag. The announcement of this loop is taken back all the same.
void XolForm::clearCause(int cause, bool clearStatus)
{
    if (clearStatus)
        statusFlags &= ~causeFlag(cause);
    CausePace &pace = m_pace[size_t(cause)];
    // Only a raise that was announced is taken back: the counts stay
    // paired. A folded one is only shown.
    if (!pace.announced) {
        showCausesSoon();
        return;
    }
    pace.announced = false;
    emit ntAlarm(desc);
}

// Ends the window of a cause and reports the raises folded in it, if there were any. Returns false
// when a receiver of the signals has deleted the page; the caller must then leave without touching
// a member.
bool XolForm::closePaceWindow(int cause, bool standing)
{
    CausePace &pace = m_pace[size_t(cause)];
    const int folded = pace.folded;
    // The count is copied and the record reset before any signal goes out, so a raise that a
    // receiver causes opens a new window instead of adding to the one being reported.
    pace.windowStart = -1;
    pace.raises = 0;
    pace.folded = 0;
    if (folded == 0)
        return true;
    qCWarning(lcXolClient) << "raiseAlarm" << deviceName() << "cause" << cause << "raised" << folded
                           << "more times within" << alarmRepeatMs << "ms;"
                           << (standing ? "still raised, announced once now" : "cleared again");
    const QPointer<XolForm> self(this);
    const int loop = cause < CauseHumidity ? cause : -1;
    emit raisesFolded(desc, causeFlag(cause), loop, folded, standing);   // the receiver may delete the page
    if (!self)
        return false;
    // Still raised but not announced, as its last raise was folded: one announcement is made up
    // for here, which a later clearCause() can then take back.
    if (standing && !m_pace[size_t(cause)].announced)
        announceCause(cause, false);
    return !self.isNull();
}

void XolForm::setAlarmRepeat(int ms)
{
    alarmRepeatMs = ms;
    // With the clock not started no raise has been paced, so there is nothing to schedule anew.
    // After a shorter time the running timer is brought forward.
    if (m_paceClock.isValid())
        schedulePace();
}

void XolForm::schedulePace()
{
    qint64 next = -1;
    const qint64 now = m_paceClock.elapsed();
    for (const CausePace &pace : m_pace) {
        if (pace.folded == 0)
            continue;
        // A window begun at 1000 with a repeat time of 60000 is due in 20000 ms when the clock
        // stands at 41000. An overdue one gives 0 and not a negative delay.
        const qint64 due = qMax<qint64>(0, pace.windowStart + alarmRepeatMs - now);
        if (next < 0 || due < next)
            next = due;
    }
    if (next < 0)
        return;
    if (!m_paceTimer) {
        m_paceTimer = new QTimer(this);
        m_paceTimer->setSingleShot(true);
        connect(m_paceTimer, &QTimer::timeout, this, &XolForm::paceWindowsEnded);
    }
    // A running timer is moved to an earlier time but not to a later one. If it then fires too
    // soon, paceWindowsEnded() passes over the windows that are not over and schedules again. The
    // bound is needed because QTimer takes an int.
    if (!m_paceTimer->isActive() || m_paceTimer->remainingTime() > next)
        m_paceTimer->start(int(qMin<qint64>(next, std::numeric_limits<int>::max())));
}

void XolForm::paceWindowsEnded()
{
    const qint64 now = m_paceClock.elapsed();
    for (int cause = 0; cause < CauseCount; ++cause) {
        const CausePace &pace = m_pace[size_t(cause)];
        if (pace.folded == 0 || now - pace.windowStart < alarmRepeatMs)
            continue;
        // False means that the page was deleted during the report; m_pace and the timer are gone
        // with it, so neither the loop nor schedulePace() may run on.
        if (!closePaceWindow(cause, causeRaised(cause)))
            return;
    }
    schedulePace();
}

void XolForm::showCausesSoon()
{
    // A single-shot timer of 0 ms fires once control is back in the event loop: several changes
    // made by one reply end in one causesChanged signal.
    if (!m_causesTimer) {
        m_causesTimer = new QTimer(this);
        m_causesTimer->setSingleShot(true);
        m_causesTimer->setInterval(0);
        connect(m_causesTimer, &QTimer::timeout, this, [this] { emit causesChanged(desc); });
    }
    if (!m_causesTimer->isActive())
        m_causesTimer->start();
}

void XolForm::showLoopState(QLineEdit *field, quint8 slot, int state)
{
    // Without a form the state still counts for the alarm and just nothing is shown. A null field
    // on a built form is ignored altogether, alarm included.
    if (!field) {
        if (!formBuilt())
            setLoopAlarm(slot, state);
        return;
    }
    QPalette palette;
    switch (state) {
    case 0:
    case 100:
        field->setText(tr("Inactive"));
        palette = paletteSteelBlue();
        break;
    case 1:
        field->setText(tr("Normal"));
        palette = paletteGreen();
        break;
    case 2:
        field->setText(tr("Alarm"));
        palette = paletteSalmon();
        break;
    case 3:
        field->setText(tr("Firefighter"));
        palette = paletteSalmon();
        break;
    case 4:
        field->setText(tr("Flooding"));
        palette = paletteSalmon();
        break;
    case 5:
        field->setText(tr("Damage"));
        palette = paletteLightYellow();
        break;
    case 101:
        field->setText(tr("Normal 0"));
        palette = paletteGreen();
        break;
    case 102:
        field->setText(tr("Normal 1"));
        palette = paletteSalmon();
        break;
    case 103:
        field->setText(QStringLiteral("AC220"));
        palette = paletteSalmon();
        break;
    case -1:
        field->setText(tr("N/A"));
        palette = paletteSteelBlue();
        break;
    default:
        field->setText(QStringLiteral("%1 %2").arg(tr("Undefined")).arg(state));
        palette = plainPalette(field);
        break;
    }
    setLoopAlarm(slot, state);
    field->setPalette(palette);
}

void XolForm::setLoopAlarm(quint8 slot, int state)
{
    // An unchanged state ends here, so polling a loop that stays at 2 raises its alarm once and
    // not at every reply. The first test keeps a slot beyond the array from being read.
    if (slot >= loopStates.size() || loopStates[slot] == state)
        return;
    const qint32 old = loopStates[slot];
    loopStates[slot] = state;
    if (quint32(state) > 1) {
        loopAlarmBits |= quint8(1u << slot);
        raiseCause(CauseLoopFirst + slot);
    } else if (quint32(old) > 1) {
        // loopStates already holds the new state of this slot, so the search finds other loops
        // only. With loops 0 and 2 raised and 0 going back to normal, the shared status flag stays
        // for loop 2.
        const bool anyLeft = std::any_of(loopStates.cbegin(), loopStates.cend(),
                                         [](qint32 s) { return quint32(s) > 1; });
        loopAlarmBits &= quint8(~(1u << slot));
        clearCause(CauseLoopFirst + slot, !anyLeft);
    }
}

void XolForm::showAc220State(QLineEdit *field, quint8 slot, int state)
{
    if (!field) {
        if (!formBuilt())
            setAc220Alarm(slot, state == 1 ? 1 : state == 2 ? 2 : 0);
        return;
    }
    QPalette palette;
    int code;
    if (state == 1) {
        field->setText(tr("Normal"));
        palette = paletteGreen();
        code = 1;
    } else if (state == 2) {
        field->setText(tr("Alarm"));
        palette = paletteSalmon();
        code = 2;
    } else {
        field->setText(tr("Inactive"));
        palette = paletteSteelBlue();
        code = 0;
    }
    // Anything but 1 and 2 has become code 0 by now, so a change from state 5 to state 9 counts as
    // no change. The branch for a page without a form maps the state in the same way.
    setAc220Alarm(slot, code);
    field->setPalette(palette);
}

void XolForm::setAc220Alarm(quint8 slot, int code)
{
    if (slot >= ac220States.size() || ac220States[slot] == code)
        return;
    const int old = ac220States[slot];
    ac220States[slot] = code;
    // Entering code 2 raises and leaving it clears; a move between 0 and 1 alters the stored code
    // and nothing else.
    if (code == 2)
        raiseCause(CauseAc220First + slot);
    else if (old == 2)
        clearCause(CauseAc220First + slot);
}

// Shared by temperature and humidity. The code is 0 for no reading, 1 for out of range and 2 for
// in range. With `alarmCode` given, the code goes to the caller and the page's alarm is left
// alone; otherwise it goes to the setter passed in `setAlarm`.
void XolForm::showRangeValue(QLineEdit *field, QAbstractSpinBox *upper, QAbstractSpinBox *lower, QLabel *label,
                             int value, bool shown, bool noValue, int low, int high,
                             void (XolForm::*setAlarm)(int), int *alarmCode)
{
    // One comparison for the form and for a page whose form is not built
    // yet: the alarm is the same whether the page was shown or not.
    const bool outOfRange = shown && (value < low || value > high);
    const int code = !shown ? 0 : outOfRange ? 1 : 2;
    if (!field) {
        if (formBuilt())
            return;
        if (alarmCode)
            *alarmCode = code;
        else
            (this->*setAlarm)(code);
        return;
    }
    QPalette palette;
    if (shown) {
        if (label)
            label->setEnabled(true);
        field->setEnabled(true);
        field->setText(QString::number(value));
        // With limits 10 and 30 a value of 31 is salmon and an alarm, 30 is light yellow but still
        // in range, and 20 is green.
        if (outOfRange)
            palette = paletteSalmon();
        else if (value == low || value == high)
            palette = paletteLightYellow();
        else
            palette = paletteGreen();
    } else {
        // N/A leaves the field enabled while OFF disables it, so a missing value and a sensor
        // reported as off can be told apart.
        if (noValue) {
            field->setText(tr("N/A"));
        } else {
            field->setText(tr("OFF"));
            field->setEnabled(false);
        }
        for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(upper),
                           static_cast<QWidget *>(lower)})
            if (w)
                w->setEnabled(false);
        palette = paletteSteelBlue();
    }
    if (alarmCode)
        *alarmCode = code;
    else
        (this->*setAlarm)(code);
    field->setPalette(palette);
}

void XolForm::showTemperature(QLineEdit *field, QAbstractSpinBox *upper, QAbstractSpinBox *lower, QLabel *label,
                              int value, int *alarmCode)
{
    // Values from -49 up are readings, -100 is no value, and anything else below -49 shows as OFF:
    // -60, for example.
    showRangeValue(field, upper, lower, label, value, value >= -49, value == -100, tempLow, tempHigh,
                   &XolForm::setTemperatureAlarm, alarmCode);
}

void XolForm::showHumidity(QLineEdit *field, QAbstractSpinBox *upper, QAbstractSpinBox *lower, QLabel *label,
                           int value, int *alarmCode)
{
    // Values up to 253 count as readings, 254 is no value, and larger ones show as OFF.
    showRangeValue(field, upper, lower, label, value, value <= 253, value == 254, humLow, humHigh,
                   &XolForm::setHumidityAlarm, alarmCode);
}

void XolForm::setTemperatureAlarm(int code)
{
    setRangeAlarm(&temperatureAlarmState, code, CauseTemperature);
}

void XolForm::setHumidityAlarm(int code)
{
    setRangeAlarm(&humidityAlarmState, code, CauseHumidity);
}

void XolForm::setRangeAlarm(qint32 *state, int code, int cause)
{
    // Only a change goes further. Code 1 raises, and leaving it clears whether the new code is 2
    // (in range) or 0 (no reading); a move between 0 and 2 stays silent.
    if (*state == code)
        return;
    const qint32 old = *state;
    *state = code;
    if (code == 1)
        raiseCause(cause);
    else if (old == 1)
        clearCause(cause);
}

void XolForm::showBatteryVoltage(QLineEdit *field, int value, int *alarmCode)
{
    if (!field && formBuilt())
        return;
    if (value == -1) {
        // No value: shown as such, the alarm left as it is.
        if (field) {
            field->setText(tr("N/A"));
            field->setPalette(paletteSteelBlue());
        }
        if (alarmCode)
            *alarmCode = 0;
        return;
    }
    // The reading arrives in tenths: 121 is kept as 12.1.
    batteryReading = float(value * 0.1);
    // Compared in tenths of a volt, the precision shown, on the form and on
    // a page whose form is not built yet alike: a reading on its limit is
    // in range.
    const auto tenths = [](double volts) {
        // Rounding brings a stored 11.5 to exactly 115, so limit and reading compare as whole
        // numbers without a trace of binary fractions. A limit that is not finite counts as 0, and
        // the bounds keep llround() within its result type.
        return std::isfinite(volts) ? qint64(std::llround(qBound(-1e15, volts * 10.0, 1e15))) : qint64(0);
    };
    const qint64 low = tenths(battLow);
    const qint64 high = tenths(battHigh);
    // With limits of 11.5 and 14.0 a reading of 114 is out of range, while 115 is in range and
    // drawn light yellow as a value on its limit.
    const bool outOfRange = value < low || value > high;
    if (field)
        field->setText(QString::number(double(batteryReading), 'g', 6));
    if (alarmCode)
        *alarmCode = outOfRange ? 1 : 2;
    else
        setBatteryAlarm(outOfRange);
    if (!field)
        return;
    if (outOfRange)
        field->setPalette(paletteSalmon());
    else if (value == low || value == high)
        field->setPalette(paletteLightYellow());
    else
        field->setPalette(paletteGreen());
}

void XolForm::setBatteryAlarm(bool outOfRange)
{
    if (outOfRange == batteryAlarm)
        return;
    batteryAlarm = outOfRange;
    if (outOfRange)
        raiseCause(CauseBattery);
    else
        clearCause(CauseBattery);
}

// --- revision-3 device settings -------------------------------------------------------

void XolForm::setSettingsEditable(bool on)
{
    // Just the widgets change here. settingsEditMode, which on_changeSettings() and
    // getRESTdevparams() test, has to be set by the caller along with it.
    for (QWidget *group : {ui->groupBox_General, ui->groupBox_SettingsNet_R3, ui->groupBox_SettingsWebAuth_R3,
                           ui->groupBox_SettingsSNMP_R3, ui->groupBox_SettingsCAN_R3})
        group->setEnabled(on);
    ui->pushButton_SettEdit_R3->setEnabled(!on);
}

void XolForm::setSnmpV3Visible(bool version3)
{
    // User name, authentication and privacy belong to SNMP version 3, the community strings to the
    // versions before it, so one set is visible while the other is hidden.
    for (QWidget *w : {static_cast<QWidget *>(ui->labelUserNameV3), static_cast<QWidget *>(ui->lineEditUserNameV3),
                       static_cast<QWidget *>(ui->labelProtoAuth), static_cast<QWidget *>(ui->comboBoxProtoAuth),
                       static_cast<QWidget *>(ui->labelAuthPasswd), static_cast<QWidget *>(ui->lineEditAuthPasswd),
                       static_cast<QWidget *>(ui->labelProtoPriv), static_cast<QWidget *>(ui->comboBoxProtoPriv),
                       static_cast<QWidget *>(ui->labelPrivPasswd), static_cast<QWidget *>(ui->lineEditPrivPasswd)})
        w->setVisible(version3);
    for (QWidget *w : {static_cast<QWidget *>(ui->labelReadComm), static_cast<QWidget *>(ui->lineEditReadComm),
                       static_cast<QWidget *>(ui->labelWriteComm), static_cast<QWidget *>(ui->lineEditWriteComm),
                       static_cast<QWidget *>(ui->labelTrapComm), static_cast<QWidget *>(ui->lineEditTrapComm)})
        w->setVisible(!version3);
}

void XolForm::on_pushButton_SettEdit_R3_pressed()
{
    // From here on edited fields get marks in on_changeSettings(), and device records that arrive
    // no longer refill the settings until the mode ends.
    setSettingsEditable(true);
    settingsEditMode = true;
}

void XolForm::on_pushButton_SettSave_R3_pressed()
{
    setSettingsEditable(false);
    settingsEditMode = false;
    // Edit mode is over, yet the fields still hold the operator's values: the entry this call adds
    // to settingsPutsPending keeps incoming records from overwriting them until the write is
    // answered.
    putDeviceParams();
}

void XolForm::on_pushButton_SettDiscard_R3_pressed()
{
    setSettingsEditable(false);
    settingsEditMode = false;
    discardSettingMarks();
}

void XolForm::discardSettingMarks()
{
    // Discarded edits are never sent: without their marks no later Save
    // carries them. The next device record fills the fields again.
    if (!ui)
        return;
    for (SettingEntry &entry : ui->settings)
        entry.changed = false;
}

void XolForm::on_changeSettings()
{
    // Outside edit mode a change comes from the program filling the fields; a mark for it would
    // send the device its own value back at the next Save.
    if (!settingsEditMode)
        return;
    QObject *from = sender();
    qCDebug(lcXolClient) << "on_changeSettings" << (from ? from->objectName() : QString());
    for (SettingEntry &entry : ui->settings) {
        if (entry.widget == from) {
            // The mark records that the field was changed, not that its value differs: a text
            // typed back to what it was is sent as well.
            entry.changed = true;
            return;
        }
    }
    qCDebug(lcXolClient) << "on_changeSettings" << "Undef Settings";
}

void XolForm::on_checkBoxNetDHCP_R3_toggled(bool checked)
{
    // Entries 0 to 3 of the settings table are address, mask, gateway and DNS, which DHCP
    // supplies. The widgets are null until fillSettingsTable() has run, hence the test.
    for (int i = 0; i < 4; ++i)
        if (ui->settings[i].widget)
            ui->settings[i].widget->setEnabled(!checked);
}

void XolForm::on_checkBoxNetSNTP_R3_toggled(bool checked)
{
    ui->lineEditSNTPIP_R3->setEnabled(checked);
}

void XolForm::on_comboBoxSNMPmode_currentIndexChanged(int index)
{
    // Index 3 is the one choice that uses the version 3 fields; every other index shows the
    // community strings.
    setSnmpV3Visible(index == 3);
}

void XolForm::putDeviceParams()
{
    QJsonObject body;
    quint32 sent = 0;   // bit i: entry i goes out
    static_assert(SettingCount <= 32, "one bit per setting");
    for (int i = 0; ui && i < SettingCount; ++i) {
        SettingEntry &entry = ui->settings[i];
        if (!entry.changed || !entry.widget)
            continue;
        // Only marked entries go into the body and the mask: with entries 0 and 5 changed, `sent`
        // is 1 + 32 = 33.
        sent |= 1u << i;
        qCDebug(lcXolClient) << "ind" << i;
        // The kind tells the real class of the widget, which is what makes the static casts below
        // valid; a wrong kind in the table would break them.
        switch (entry.kind) {
        case SettingEntry::LineEdit:
            body.insert(entry.key, static_cast<QLineEdit *>(entry.widget)->text());
            break;
        case SettingEntry::CheckBox:
            body.insert(entry.key, static_cast<QCheckBox *>(entry.widget)->isChecked() ? 1 : 0);
            break;
        case SettingEntry::ComboBox:
            body.insert(entry.key, static_cast<QComboBox *>(entry.widget)->currentIndex());
            break;
        default:
            break;
        }
        // The mark goes as soon as the value is in the body, so a second Save does not carry it
        // again. If the write fails, settingsSaveFailed() sets it anew from `sent`.
        entry.changed = false;
    }
    qCDebug(lcXolClient) << "send:" << withoutSecrets(body);
    if (!desc || !m_rest)
        return;
    ObjREST *request = writeRequest(Rest::PathXolParams.arg(quint32(desc->device_id)).arg(QStringLiteral("all")),
                                    &XolForm::putRESTdevparams, &XolForm::putRESTdevparamsFailed,
                                    tr("device settings"));
    // Several writes can be under way at once; the number leads each answer to its own mask. The
    // entry is made before put(), so an answer finds it however early it comes.
    const int put = ++nextSettingsPut;
    request->number = put;
    settingsPutsPending.insert(put, sent);
    m_rest->put(request, QJsonDocument(body));
}

void XolForm::putRESTdevparams(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTdevparams" << "rest:";
    // An answer is not yet a success: the body can carry a refusal, which then takes the same path
    // as a failed request.
    if (writeAnswer(*request) != WriteAnswer::Saved) {
        putRESTdevparamsFailed(request);
        return;
    }
    settingsPutsPending.remove(request->number);
}

void XolForm::putRESTdevparamsFailed(ObjREST *request)
{
    // settingsSaveFailed() takes the number out of the map, so a second report for the same
    // request finds nothing and neither restores the marks nor opens a box again.
    if (settingsPutsPending.contains(request->number))
        settingsSaveFailed(request->number, writeAnswer(*request));
}

void XolForm::settingsSaveFailed(int put, WriteAnswer answer)
{
    // take() returns the mask and ends the pending state in one step; a number that is not in the
    // map would give 0 and restore no mark.
    const quint32 sent = settingsPutsPending.take(put);
    qWarning() << "putRESTdevparams" << "the device settings:" << loggedAnswer(answer);
    // The fields still hold what was sent: edit mode again, with the
    // marks, so that the operator can send them again or discard them.
    // Sent again after a write of unknown outcome, they change nothing
    // more than the first did.
    for (int i = 0; ui && i < SettingCount; ++i)
        if (sent & (1u << i))
            ui->settings[i].changed = true;
    // Edit mode has to be on before the box opens: the pending entry is gone already, and a device
    // record arriving meanwhile would otherwise overwrite the kept values.
    setSettingsEditable(true);
    settingsEditMode = true;
    showWriteFailure(answer, tr("The device settings were not saved. The changes are kept for another Save."),
                     tr("Whether the device settings were saved is not known. The changes are kept for another "
                        "Save."),
                     tr("device settings"));
}

XolForm::WriteAnswer XolForm::writeAnswer(const ObjREST &request)
{
    const ReplyStatus::Reply reply = ReplyStatus::classify(request.body);
    // This comes first because the outcome computed below knows just done, refused and unknown; an
    // ended session would be lost among them.
    if (reply.sessionEnded())
        return WriteAnswer::SessionEnded;
    const c_rest::ChangeOutcome outcome = c_rest::changeOutcome(!request.failure.isEmpty(), request.httpStatus,
                                                                request.body, request.refusedUnlessOk);
    switch (outcome.kind) {
    case c_rest::ChangeOutcome::Done:
        return WriteAnswer::Saved;
    case c_rest::ChangeOutcome::Refused:
        // Both mean that the change was not carried out; the difference decides the text, since
        // showWriteFailure() names missing rights as the reason.
        return reply.denied() ? WriteAnswer::Denied : WriteAnswer::Refused;
    case c_rest::ChangeOutcome::Unknown:
        break;
    }
    return WriteAnswer::Unknown;
}

const char *XolForm::loggedAnswer(WriteAnswer answer)
{
    switch (answer) {
    case WriteAnswer::Saved: return "saved";
    case WriteAnswer::Denied: return "not carried out (access denied)";
    case WriteAnswer::Refused: return "not carried out";
    case WriteAnswer::Unknown: return "outcome not known";
    case WriteAnswer::SessionEnded: return "not carried out (the session had ended)";
    }
    return "";
}

bool XolForm::isRefusal(const QJsonObject &reply)
{
    const QJsonValue status = reply.value(QStringLiteral("status"));
    // A reply without "status" is no refusal by that key. One whose status is not a string is,
    // because toString() then gives an empty text, which differs from "ok".
    return (!status.isUndefined() && status.toString() != QLatin1String("ok"))
        || reply.contains(QStringLiteral("error"));
}

bool XolForm::isDeviceRecord(const QJsonObject &reply, std::initializer_list<RecordKey> keys)
{
    if (isRefusal(reply))
        return false;
    // One key of the right type is enough, and an empty list of keys gives false. A missing key
    // has the type Undefined, so it fails the comparison without a test of its own.
    return std::any_of(keys.begin(), keys.end(), [&reply](const RecordKey &k) {
        return reply.value(QLatin1String(k.key)).type() == k.type;
    });
}

bool XolForm::showWriteFailure(WriteAnswer answer, const QString &failure, const QString &unknown,
                               const QString &what)
{
    // Nothing is shown for these two answers; true tells the caller that the page still exists.
    if (answer == WriteAnswer::SessionEnded || answer == WriteAnswer::Saved)
        return true;
    // For a denied write to a device named Node 1 the box says "Access denied" and `again` reads
    // "Node 1": device settings (access denied). Each arg() call gets both its texts at once, so a
    // "%2" inside a device name is not filled in.
    const bool denied = answer == WriteAnswer::Denied;
    const bool known = answer != WriteAnswer::Unknown;
    // Told again after the end of the sign-in, when the page and the
    // edits it kept are gone: the device and the write, and the outcome.
    const QString again = tr("%1 (%2)").arg(tr("\"%1\": %2").arg(ServiceText::bounded(deviceName(), 120), what),
                                            denied  ? tr("access denied")
                                            : known ? tr("not carried out")
                                                    : tr("outcome not known"));
    return showErrorBox(denied ? tr("Access denied") : known ? failure : unknown, again);
}

bool XolForm::showErrorBox(const QString &text, const QString &again)
{
    // The page can be deleted while the message is on show. A caller that gets false must return
    // without using any member.
    const QPointer<XolForm> self(this);
    SignIn::tellOutcome(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, nullptr, again);
    return !self.isNull();
}

// --- roles ------------------------------------------------------------------------------

void XolForm::enToolButton(int userId)
{
    qCDebug(lcXolClient) << "enToolButton" << "dev_role:" << dev_role << "user_id:" << userId;
    // The highest right wins: configuring before managing before viewing. With none of the three
    // bits set, the level stays what it was.
    if (dev_role & DeviceRoleConfig)
        enableByRole(DeviceRoleConfig);
    else if (dev_role & DeviceRoleManage)
        enableByRole(DeviceRoleManage);
    else if (dev_role & DeviceRoleView)
        enableByRole(DeviceRoleView);
}

void XolForm::enableByRole(int level)
{
    // 0 counts as the right to view; any other value that is not one of the three levels is
    // ignored and changes nothing.
    if (level == 0)
        level = DeviceRoleView;
    if (level != DeviceRoleView && level != DeviceRoleManage && level != DeviceRoleConfig)
        return;
    // Stored before the form is tested, so applyKeptState() can apply the level to a form built
    // later. Configuring includes managing, since `manage` below is true for every level above
    // viewing.
    m_toolLevel = level;
    if (!formBuilt())
        return;
    const bool config = level == DeviceRoleConfig;
    const bool manage = level != DeviceRoleView;
    for (QWidget *w : {static_cast<QWidget *>(ui->SettingsBtnR3), static_cast<QWidget *>(ui->modulesBtn),
                       static_cast<QWidget *>(ui->frameCanUpDown), static_cast<QWidget *>(ui->groupBox_CAN_Modul),
                       static_cast<QWidget *>(ui->comboBox1Wire)})
        w->setEnabled(config);
    for (QWidget *w : {static_cast<QWidget *>(ui->widget_Power_1), static_cast<QWidget *>(ui->widget_Power_2),
                       static_cast<QWidget *>(ui->toolButton_btnDO_1), static_cast<QWidget *>(ui->toolButton_btnDO_2),
                       static_cast<QWidget *>(ui->toolButton_btnDO_3)})
        w->setEnabled(manage);
}

void XolForm::sltAdminRole()
{
    if (!desc)
        return;
    if (tcpServed || desc->registeredOverTcp()) {
        // A controller that dialled in over TCP is no device of the
        // service: there are no rights of users on it to edit.
        qCDebug(lcXolClient) << "sltAdminRole" << "no user rights on a controller connected over TCP";
        return;
    }
    m_roles->open(desc->name, Rest::rolePath(Rest::DeviceWordXol, device_id), device_id, 2);
}

// This slot and the two handlers after it just pass on to m_roles. DeviceRoles was given all three
// in the constructor, so its answers arrive at the page and are handed back to it here.
void XolForm::sltOkAdminRole()
{
    m_roles->save();
}

void XolForm::getRESTRoles(ObjREST *request)
{
    m_roles->rolesReceived(request);
}

void XolForm::putRESTAddRole(ObjREST *request)
{
    qCDebug(lcXolClient) << "putRESTAddRole" << "rest:";
    m_roles->saveAnswered(request);
}

AdminRoleDialog *XolForm::roleDialog() const
{
    return m_roles ? m_roles->window() : nullptr;
}

QList<int> XolForm::roleUserIds() const
{
    return m_roles ? m_roles->userIds() : QList<int>();
}

// --- revision-2 form controls -------------------------------------------------------------

void XolForm::sltChangeSetting()
{
}

void XolForm::syncTime()
{
    qCDebug(lcXolClient) << "syncTime";
}

void XolForm::sltCancelData()
{
    qCDebug(lcXolClient) << "sltCancelData";
    fillConfig();
}

void XolForm::on_pushButton_3_clicked()
{
    // The client sends no configuration to these controllers.
    qCDebug(lcXolClient) << "on_pushButton_3_clicked";
}

void XolForm::onToolButtonSt(int loop, bool checked)
{
    // Loops count from 1 and slots from 0: loop 3 uses stubOff[2] and bit 2, value 4. A checked
    // button means that the loop is off. Only xolInfo and the button's text change; nothing is
    // sent from here.
    const int slot = loop - 1;
    if (xolInfo) {
        xolInfo->stubOff[size_t(slot)] = checked;
        if (checked)
            xolInfo->stubAlarmMask |= quint8(1u << slot);
        else
            xolInfo->stubAlarmMask &= quint8(~(1u << slot));
    }
    QToolButton *buttons[4] = {ui->toolButton_St1, ui->toolButton_St2, ui->toolButton_St3, ui->toolButton_St4};
    buttons[slot]->setText(checked ? tr("OFF") : tr("ON"));
}

void XolForm::on_toolButton_St1_clicked(bool checked)
{
    onToolButtonSt(1, checked);
}

void XolForm::on_toolButton_St2_clicked(bool checked)
{
    onToolButtonSt(2, checked);
}

void XolForm::on_toolButton_St3_clicked(bool checked)
{
    onToolButtonSt(3, checked);
}

void XolForm::on_toolButton_St4_clicked(bool checked)
{
    onToolButtonSt(4, checked);
}

void XolForm::protocolToggled(QWidget *button, bool checked)
{
    // The parameter button of a protocol can be used only while the protocol's box is ticked.
    button->setEnabled(checked);
}

void XolForm::on_checkBoxSettingsProtocolsMonitorEthernet_toggled(bool checked)
{
    protocolToggled(ui->toolButtonSettingsProtocolsMonitorEthernet, checked);
}

void XolForm::on_checkBoxSettingsProtocolsMonitorGPRS_toggled(bool checked)
{
    protocolToggled(ui->toolButtonSettingsProtocolsMonitorGPRS, checked);
}

void XolForm::on_checkBoxSettingsProtocolsSNMP_toggled(bool checked)
{
    protocolToggled(ui->toolButtonSettingsProtocolsSNMP, checked);
    // Of the protocol switches here, SNMP is the one whose state is also kept in xolInfo.
    if (xolInfo)
        xolInfo->snmpEnabled = checked;
}

void XolForm::on_checkBoxSettingsProtocolsSMTP_toggled(bool checked)
{
    protocolToggled(ui->toolButtonSettingsProtocolsSMTP, checked);
}

void XolForm::on_checkBoxSettingsProtocolsTelnet_toggled(bool checked)
{
    protocolToggled(ui->toolButtonSettingsProtocolsTelnetCOM, checked);
}

void XolForm::on_checkBoxSettingsProtocolsSMS_toggled(bool checked)
{
    protocolToggled(ui->toolButtonSettingsProtocolsSMS, checked);
}

// The protocol parameter dialogs are not part of this client.
void XolForm::on_toolButtonSettingsProtocolsMonitorEthernet_clicked()
{
}

void XolForm::on_toolButtonSettingsProtocolsMonitorGPRS_clicked()
{
}

void XolForm::on_toolButtonSettingsProtocolsSNMP_clicked()
{
}

void XolForm::on_toolButtonSettingsProtocolsSMTP_clicked()
{
}

void XolForm::on_toolButtonSettingsProtocolsTelnetCOM_clicked()
{
}

void XolForm::on_toolButtonSettingsProtocolsSMS_clicked()
{
}

// The CTS page is never shown.
void XolForm::on_spinBoxKDT_valueChanged(int value)
{
    Q_UNUSED(value)
}

void XolForm::on_buttonSaveCTS_clicked()
{
}
