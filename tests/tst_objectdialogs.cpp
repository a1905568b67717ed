/*
 * Drives the device wizard, the device editor and the folder dialog the way an operator would, by
 * typing into their fields and clicking their buttons, and checks what comes out of their signals.
 * A DialogScript queued before a click answers the message box that click opens and records it in
 * seen, while a QSignalSpy records the emitted descriptor pointers. Most checks therefore pair two
 * facts: which box appeared, and whether anything was emitted. The wizard gets its names and
 * addresses from a scripted fixture, or in one test from a real main window. A recurring subject
 * is lifetime: descriptors are deleted or replaced while a dialog still refers to them, and the
 * dialog must then stay silent.
 */
#include "addeditgat.h"
#include "addobjwizard.h"
#include "cl_addnode.h"
#include "devicecodes.h"
#include "dialogscript.h"
#include "gatewaydesc.h"
#include "ipv4text.h"
#include "logcapture.h"
#include "mainwindowfixture.h"
#include "messageboxes.h"
#include "ui_addEditGat.h"
#include "ui_cl_addNode.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidgetItem>
#include <QtTest>
#include <memory>

// QSignalSpy stores signal arguments as QVariant, and value<GatewayDesc *>() can only take the
// pointer out again if the type is declared here.
Q_DECLARE_METATYPE(GatewayDesc *)

namespace {

// The title tells which check refused. DuplicateTitle comes with an address found in the editor's
// own list; Title comes with a malformed address, an empty name, or an address that only the
// wizard's later lookup finds.
const QString Title = QStringLiteral("XOL Zevaved");
const QString DuplicateTitle = QStringLiteral("2 XOL Zevaved");
const QString BadIp = QStringLiteral("Bad IP address");
const QString EmptyField = QStringLiteral("The field can not be empty!");
const QString IpExists = QStringLiteral("IP address already exists");

// Fills description, login and password with recognisable values, so a test can tell a field that
// was kept from one that was cleared or overwritten. The caller owns the result and must keep it
// alive as long as a dialog may read it.
std::unique_ptr<GatewayDesc> device(const QString &name, const QString &ip, int treeId = 10)
{
    auto d = std::make_unique<GatewayDesc>();
    d->name = name;
    d->ip = QHostAddress(ip);
    d->tree_id = treeId;
    d->type = DeviceTypeGateway;
    d->descrpt = QStringLiteral("rack 4");
    d->admin_name = QStringLiteral("operator");
    d->admin_passwd = QStringLiteral("stored-secret");
    return d;
}

// click() runs the connected slots before it returns, including any message box they open. The
// answer must therefore be pushed beforehand, and spies can be read on the very next line.
void clickOk(QDialogButtonBox *box)
{
    box->button(QDialogButtonBox::Ok)->click();
}

void clickCancel(QDialogButtonBox *box)
{
    box->button(QDialogButtonBox::Cancel)->click();
}

// Looks the box up by object name because the editGat tests have no form() on the dialog itself;
// the result is null if no child bears that name.
QDialogButtonBox *buttonBoxOf(QDialog *dialog)
{
    return dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
}

// Returns the first argument of emission i, counted from 0. at() does not accept an index out of
// range, so check spy.size() first. The pointer may legitimately be null, as after Cancel in the
// folder dialog.
GatewayDesc *emitted(const QSignalSpy &spy, int i = 0)
{
    return spy.at(i).at(0).value<GatewayDesc *>();
}

} // namespace

// Qt Test calls the private slots in declaration order, initTestCase first. A slot with a matching
// _data slot runs once per row of that table, so the pair must keep the same base name and the
// QFETCH names must match the column names.
class TestObjectDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    // add-device wizard
    void wizardStartsOnKindPage();
    void wizardKinds_data();
    void wizardKinds();
    void wizardBackDiscardsInput();
    void wizardAllNamesTaken();
    void wizardRefusesAddressKnownWhenOpened();
    void wizardRefusesAddressThatJoinedLater();
    void wizardForgottenWhileBoxOpen();
    void wizardWithMainWindow();
    void wizardShowsTypedValues_data();
    void wizardShowsTypedValues();

    // addresses
    void ipText_data();
    void ipText();
    void ipFieldValidator_data();
    void ipFieldValidator();
    void leadingZerosAreDecimal();

    // device editor
    void editorValidation_data();
    void editorValidation();
    void editDialogChangedFlagAndSignal();
    void editDialogDuplicateKeepsEverything();
    void editDialogHiddenRowsKeepCredentials();
    void editorNeverLogsPassword();
    void forgottenDeviceEmitsNothing_data();
    void forgottenDeviceEmitsNothing();

    // folder editor
    void newFolder();
    void folderNameValidation();
    void renameFolder();
    void folderCloseEmitsNothing();
    void forgottenFolderEmitsNothing();
};

void TestObjectDialogs::initTestCase()
{
    // Must run before the first spy is built, because a spy needs to know the argument type by the
    // name used in the signal signature.
    qRegisterMetaType<GatewayDesc *>("GatewayDesc*");
}

// --- wizard ----------------------------------------------------------------

namespace {

// A wizard shown on its own, with the main window's answers scripted.
struct WizardFixture {
    // Declared before spy, whose initializer calls propertiesPage() on it. Swapping the two
    // members would use the wizard before it is constructed.
    AddObjWizard wizard;
    QStringList names;                      // names that tree rows carry
    QList<GatewayDesc *> tree;              // descriptors at page opening
    QList<QHostAddress> joined;             // addresses that joined later
    // Counts calls of uniqueName, which shows whether the properties page asked for a fresh name
    // or reused an old one.
    int nameRequests = 0;
    QSignalSpy spy{wizard.propertiesPage(), &pageWizard1::returnDev};

    WizardFixture()
    {
        AddObjSources sources;
        // Returns the first free number from 1 to 100, not the count plus one: with _1 and _3
        // taken the answer is _2. With all hundred taken it returns an empty string, which leaves
        // the name field empty.
        sources.uniqueName = [this](const QString &prefix) {
            ++nameRequests;
            for (int n = 1; n <= 100; ++n)
                if (!names.contains(prefix + QString::number(n)))
                    return prefix + QString::number(n);
            return QString();
        };
        // Reads tree at the moment of the call, so a test must fill tree before it moves on to the
        // properties page.
        sources.descriptors = [this] { return tree; };
        // Searches joined as well as tree. An address placed only in joined has no descriptor, so
        // the editor's list check cannot see it and this lookup alone can refuse it.
        sources.ipInTree = [this](const QHostAddress &a) {
            if (joined.contains(a))
                return true;
            for (const GatewayDesc *d : tree)
                if (d->ip == a)
                    return true;
            return false;
        };
        // The sources go in before the wizard is shown, so they are in place by the time a page
        // can ask for them. The lambdas capture this, which ties them to the fixture's address.
        wizard.setSources(sources);
        wizard.show();
    }
    ~WizardFixture()
    {
        // The fixture owns what the wizard emitted. Tests using it must not delete those
        // descriptors or wrap them in a unique_ptr, or they would be freed twice.
        for (const QList<QVariant> &args : spy)
            delete args.at(0).value<GatewayDesc *>();
    }

    QRadioButton *radio(const char *name)
    {
        // An unknown name gives null, and the callers use the result without a check, so the
        // strings must match the object names in the form.
        return wizard.findChild<QRadioButton *>(QLatin1String(name));
    }
    // Null while no properties are being edited. Going back destroys the editor, so fetch it again
    // after next() instead of keeping the old pointer.
    addEditGat *editor() { return wizard.propertiesPage()->editor(); }
    void finish() { wizard.button(QWizard::FinishButton)->click(); }
};

} // namespace

void TestObjectDialogs::wizardStartsOnKindPage()
{
    WizardFixture f;
    QCOMPARE(f.wizard.currentId(), int(AddObjWizard::KindPage));
    QCOMPARE(f.wizard.windowTitle(), QStringLiteral("Add new device"));
    QVERIFY(f.radio("radioButton_GW")->isChecked());
    // The ping host is visible as a kind but cannot be chosen, which agrees with showTyped()
    // refusing type 5 further down.
    QVERIFY(!f.radio("radioButton_XOL_ping")->isEnabled());
    for (const char *name : {"radioButton_SFP", "radioButton_XOL", "radioButton_XOL_r3"})
        QVERIFY(f.radio(name)->isEnabled());
    QVERIFY(!f.editor());
    // pageIds() is sorted, so this fixes both the number of pages and their ids; id 1 is not in
    // use.
    QCOMPARE(f.wizard.pageIds(), (QList<int>{0, 2}));
}

// Type and deviceClass are separate numbers: types 1 and 3 share class 1 and show the login rows,
// types 2 and 4 share class 2 and hide them. A new kind needs a row here with both numbers.
void TestObjectDialogs::wizardKinds_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("deviceClass");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("adminRows");
    QTest::newRow("gateway") << "radioButton_GW" << 1 << 1 << "DeviceGW_" << true;
    QTest::newRow("SFP converter") << "radioButton_SFP" << 3 << 1 << "DeviceSFP_" << true;
    QTest::newRow("XOL rev. 2") << "radioButton_XOL" << 2 << 2 << "DeviceXOL08-r2_" << false;
    QTest::newRow("XOL rev. 3") << "radioButton_XOL_r3" << 4 << 2 << "DeviceXOL08-r3_" << false;
}

void TestObjectDialogs::wizardKinds()
{
    QFETCH(QString, button);
    QFETCH(int, type);
    QFETCH(int, deviceClass);
    QFETCH(QString, prefix);
    QFETCH(bool, adminRows);

    WizardFixture f;
    // Leaves a gap at 2. A suggestion built from the number of devices would give 3, so the
    // expected "2" proves that the first free number is taken.
    f.names = QStringList{prefix + "1", prefix + "3"};
    f.radio(button.toLatin1().constData())->setChecked(true);
    f.wizard.next();
    QCOMPARE(f.wizard.currentId(), int(AddObjWizard::PropertiesPage));
    QCOMPARE(f.wizard.deviceClass, deviceClass);

    addEditGat *e = f.editor();
    QVERIFY(e);
    QCOMPARE(e->objectName(), QStringLiteral("widget"));
    QCOMPARE(e->form()->lineEditName->text(), prefix + "2");
    // isHidden() tells whether the row itself was hidden, independent of whether its parents are
    // on screen. The labels are checked too, since a label left without its field would be
    // confusing.
    QCOMPARE(e->form()->lineEditAdminName->isHidden(), !adminRows);
    QCOMPARE(e->form()->lineEditAdminPasswd->isHidden(), !adminRows);
    QCOMPARE(e->form()->label_5->isHidden(), !adminRows);
    QCOMPARE(e->form()->label_6->isHidden(), !adminRows);
    QVERIFY(e->form()->lineEditAdminName->text().isEmpty());

    e->form()->lineEditIpAddr->setText(QStringLiteral("10.1.2.3"));
    if (adminRows) {
        e->form()->lineEditAdminName->setText(QStringLiteral("root"));
        e->form()->lineEditAdminPasswd->setText(QStringLiteral("typed-secret"));
    }
    // The receiver reads deviceClass while it handles the descriptor.
    int classSeen = -1;
    connect(f.wizard.propertiesPage(), &pageWizard1::returnDev, &f.wizard,
            [&](GatewayDesc *) { classSeen = f.wizard.deviceClass; });
    // Nothing is pushed: the script is here so that an unexpected box would show up in seen.
    DialogScript script;
    f.finish();
    QCOMPARE(script.seen.size(), 0);
    QCOMPARE(f.spy.size(), 1);
    QCOMPARE(classSeen, deviceClass);
    GatewayDesc *d = emitted(f.spy);
    QCOMPARE(int(d->type), type);
    QCOMPARE(d->name, prefix + "2");
    QCOMPARE(d->ip, QHostAddress(QStringLiteral("10.1.2.3")));
    // What was typed, empty when the rows were hidden: never the defaults.
    QCOMPARE(d->admin_name, adminRows ? QStringLiteral("root") : QString());
    QCOMPARE(d->admin_passwd, adminRows ? QStringLiteral("typed-secret") : QString());
    QVERIFY(!f.wizard.isVisible());
    // The editor is gone after a successful Finish, so d has to be independent of it.
    QVERIFY(!f.editor());
}

void TestObjectDialogs::wizardBackDiscardsInput()
{
    WizardFixture f;
    f.wizard.next();
    QCOMPARE(f.editor()->form()->lineEditName->text(), QStringLiteral("DeviceGW_1"));
    f.editor()->form()->lineEditName->setText(QStringLiteral("typed"));
    f.editor()->form()->lineEditIpAddr->setText(QStringLiteral("10.0.0.1"));
    // A QPointer turns null when its object is deleted, so the check after back() proves that the
    // editor was destroyed and not just hidden.
    QPointer<addEditGat> first = f.editor();

    f.wizard.back();
    QCOMPARE(f.wizard.currentId(), int(AddObjWizard::KindPage));
    QVERIFY(!first);
    f.names << QStringLiteral("DeviceGW_1");     // a device joined meanwhile
    f.wizard.next();
    // One request for each time the page was entered. The second must see the name added in
    // between, so the suggestion moves from DeviceGW_1 to DeviceGW_2.
    QCOMPARE(f.nameRequests, 2);
    QCOMPARE(f.editor()->form()->lineEditName->text(), QStringLiteral("DeviceGW_2"));
    QVERIFY(f.editor()->form()->lineEditIpAddr->text().isEmpty());

    // Cancel hands nothing over.
    f.wizard.reject();
    QVERIFY(!f.editor());
    QCOMPARE(f.spy.size(), 0);
}

void TestObjectDialogs::wizardAllNamesTaken()
{
    WizardFixture f;
    // Takes every number uniqueName tries, 1 to 100, so it returns an empty string and the
    // operator has to supply a name.
    for (int n = 1; n <= 100; ++n)
        f.names << QStringLiteral("DeviceGW_%1").arg(n);
    f.wizard.next();
    QVERIFY(f.editor()->form()->lineEditName->text().isEmpty());
    f.editor()->form()->lineEditIpAddr->setText(QStringLiteral("10.0.0.1"));
    {
        // The inner block ends this script before another one is created below, so each seen list
        // covers a single Finish.
        DialogScript script;
        script.push(DialogScript::accept());
        f.finish();
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.at(0).title, Title);
        QCOMPARE(script.seen.at(0).text, EmptyField);
    }
    QCOMPARE(f.spy.size(), 0);
    QCOMPARE(f.wizard.currentId(), int(AddObjWizard::PropertiesPage));
    QVERIFY(f.wizard.isVisible());
    // A refusal must leave the typed values alone, so that the operator only has to add what is
    // missing.
    QCOMPARE(f.editor()->form()->lineEditIpAddr->text(), QStringLiteral("10.0.0.1"));

    f.editor()->form()->lineEditName->setText(QStringLiteral("Spare"));
    DialogScript script;
    f.finish();
    QCOMPARE(script.seen.size(), 0);
    QCOMPARE(f.spy.size(), 1);
    QCOMPARE(emitted(f.spy)->name, QStringLiteral("Spare"));
}

void TestObjectDialogs::wizardRefusesAddressKnownWhenOpened()
{
    WizardFixture f;
    auto existing = device(QStringLiteral("GW"), QStringLiteral("10.0.0.5"));
    // Must happen before next(), since the editor works with the descriptors listed when its page
    // opened.
    f.tree << existing.get();
    f.wizard.next();
    // Written with zeros on purpose: 005 is read as 5, so the addresses are equal although the
    // texts differ. A comparison of texts would let this duplicate through.
    f.editor()->form()->lineEditIpAddr->setText(QStringLiteral("10.0.0.005"));
    DialogScript script;
    script.push(DialogScript::accept());
    f.finish();
    QCOMPARE(script.seen.size(), 1);
    // The fixture's ipInTree would find this address as well. The duplicate title shows that the
    // editor's own check comes first and that only one box appears.
    QCOMPARE(script.seen.at(0).title, DuplicateTitle);
    QCOMPARE(script.seen.at(0).text, IpExists);
    QCOMPARE(f.spy.size(), 0);
    QCOMPARE(f.wizard.currentId(), int(AddObjWizard::PropertiesPage));
}

void TestObjectDialogs::wizardRefusesAddressThatJoinedLater()
{
    WizardFixture f;
    f.radio("radioButton_XOL_r3")->setChecked(true);
    f.wizard.next();
    // Added after the page opened and without a descriptor, so the editor's list check passes and
    // the refusal comes from ipInTree, recognisable by the plain Title.
    f.joined << QHostAddress(QStringLiteral("10.0.0.9"));
    f.editor()->form()->lineEditIpAddr->setText(QStringLiteral("10.0.0.9"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The address is in the editor's descriptor after the first Finish:
        // a second Finish runs this check again and refuses again.
        DialogScript script;
        script.push(DialogScript::accept());
        f.finish();
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.at(0).title, Title);
        QCOMPARE(script.seen.at(0).text, QStringLiteral("IP address already exists"));
        QCOMPARE(f.spy.size(), 0);
        QVERIFY(f.wizard.isVisible());
        QCOMPARE(f.wizard.currentId(), int(AddObjWizard::PropertiesPage));
        QCOMPARE(f.editor()->form()->lineEditIpAddr->text(), QStringLiteral("10.0.0.9"));
    }
    // Another address goes through.
    f.editor()->form()->lineEditIpAddr->setText(QStringLiteral("10.0.0.10"));
    DialogScript script;
    f.finish();
    QCOMPARE(script.seen.size(), 0);
    QCOMPARE(f.spy.size(), 1);
    // The type still follows the radio button chosen on the first page after two refused attempts.
    QCOMPARE(int(emitted(f.spy)->type), int(DeviceTypeXol3));
}

void TestObjectDialogs::wizardForgottenWhileBoxOpen()
{
    WizardFixture f;
    f.wizard.next();
    f.joined << QHostAddress(QStringLiteral("10.0.0.9"));
    f.editor()->form()->lineEditIpAddr->setText(QStringLiteral("10.0.0.9"));
    {
        // The tree is reloaded while the box is open.
        DialogScript script;
        // The action runs while the box is open, that is, with the Finish handling still on the
        // call stack; only then is the box accepted. On return the page must notice that it was
        // forgotten and emit nothing.
        script.push(DialogScript::during([&](QDialog *) { f.wizard.forgetNode(); },
                                         DialogScript::accept()));
        f.finish();
        QCOMPARE(script.seen.size(), 1);
    }
    QCOMPARE(f.spy.size(), 0);
    QVERIFY(!f.wizard.isVisible());
    QVERIFY(f.wizard.propertiesPage()->isForgotten());

    // Nothing comes out of a forgotten wizard any more.
    f.joined.clear();
    DialogScript script;
    // Called directly because the wizard is already hidden, so this does not depend on a click
    // reaching the Finish button.
    f.wizard.propertiesPage()->validatePage();
    QCOMPARE(script.seen.size(), 0);
    QCOMPARE(f.spy.size(), 0);
}

// The rows that start from another kind show that showTyped() also switches a page that is already
// open: type 3 changes class and login rows, type 4 keeps class 2 and changes only the type.
void TestObjectDialogs::wizardShowsTypedValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("deviceClass");     // 0: the wizard offers no such kind
    QTest::addColumn<bool>("adminRows");
    QTest::addColumn<bool>("onProperties");   // it stood on the properties of another kind
    QTest::newRow("gateway") << 1 << 1 << true << false;
    QTest::newRow("SFP converter, from another kind") << 3 << 1 << true << true;
    QTest::newRow("XOL rev. 2") << 2 << 2 << false << false;
    QTest::newRow("XOL rev. 3, from another kind") << 4 << 2 << false << true;
    QTest::newRow("ping host") << 5 << 0 << false << false;
}

void TestObjectDialogs::wizardShowsTypedValues()
{
    QFETCH(int, type);
    QFETCH(int, deviceClass);
    QFETCH(bool, adminRows);
    QFETCH(bool, onProperties);

    WizardFixture f;
    if (onProperties) {
        // For types 3 and 4 this opens the properties of XOL rev. 2, whose editor holds a
        // suggested name and an empty address. Leftovers of that editor would show in the
        // comparisons at the end.
        f.radio(type == 2 ? "radioButton_GW" : "radioButton_XOL")->setChecked(true);
        f.wizard.next();
    }
    const int before = f.wizard.currentId();
    // Lives on the stack, while the fixture deletes what was emitted. The wizard must therefore
    // hand over a descriptor of its own and never this one.
    GatewayDesc typed;
    typed.type = quint8(type);
    typed.name = QStringLiteral("Typed_7");
    typed.ip = QHostAddress(QStringLiteral("10.1.2.7"));
    typed.descrpt = QStringLiteral("rack 7");
    typed.admin_name = QStringLiteral("svc");
    typed.admin_passwd = QStringLiteral("pw-7");
    QCOMPARE(f.wizard.showTyped(typed), deviceClass != 0);
    if (deviceClass == 0) {
        // A refused kind must leave the wizard on the page where it stood.
        QCOMPARE(f.wizard.currentId(), before);
        return;
    }
    QCOMPARE(f.wizard.currentId(), int(AddObjWizard::PropertiesPage));
    QCOMPARE(f.wizard.deviceClass, deviceClass);
    DialogScript script;
    f.finish();
    QCOMPARE(script.seen.size(), 0);
    QCOMPARE(f.spy.size(), 1);
    const GatewayDesc *d = emitted(f.spy);
    QCOMPARE(int(d->type), type);
    QCOMPARE(d->name, typed.name);
    QCOMPARE(d->ip, typed.ip);
    QCOMPARE(d->descrpt, typed.descrpt);
    // typed carries a login for every row, yet a kind with hidden rows must hand over an empty
    // one: values nobody can see on screen are not passed on.
    QCOMPARE(d->admin_name, adminRows ? typed.admin_name : QString());
    QCOMPARE(d->admin_passwd, adminRows ? typed.admin_passwd : QString());
}

void TestObjectDialogs::wizardWithMainWindow()
{
    MainWindowFixture fx;
    MainWindow &w = fx.create();
    GatewayDesc *top = w.createRootNode(QStringLiteral("Network"));
    const auto place = [&](const QString &name, const QString &ip, int treeId) {
        // release() gives up ownership, and nothing in this test deletes the descriptor
        // afterwards. Keeping the unique_ptr would free it while the window still refers to it.
        auto *d = device(name, ip, treeId).release();
        w.setCurrentRow(top->item);
        w.appendDesc(d);
        w.addItm(d);
        return d;
    };
    // Names 1 and 3 leave a gap, so the real window must suggest DeviceGW_2 just as the scripted
    // source does.
    place(QStringLiteral("DeviceGW_1"), QStringLiteral("10.0.0.1"), 2);
    place(QStringLiteral("DeviceGW_3"), QStringLiteral("10.0.0.3"), 3);

    AddObjWizard wizard(&w);
    // Takes the place of setSources(): names and addresses now come from the window's real tree.
    // It has to precede next(), which already needs a name.
    wizard.setMainWindow(&w);
    QSignalSpy spy(wizard.propertiesPage(), &pageWizard1::returnDev);
    wizard.show();
    wizard.next();
    // Stays valid through the refused attempts because the page is not left. back() destroys this
    // editor, which is why the last check fetches it anew.
    addEditGat *e = wizard.propertiesPage()->editor();
    QCOMPARE(e->form()->lineEditName->text(), QStringLiteral("DeviceGW_2"));

    // An address of the tree when the page opened: the editor's own box.
    e->form()->lineEditIpAddr->setText(QStringLiteral("10.0.0.3"));
    {
        DialogScript script;
        script.push(DialogScript::accept());
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.at(0).title, DuplicateTitle);
    }
    // A device that joined the tree afterwards: refused as well.
    place(QStringLiteral("Late"), QStringLiteral("10.0.0.7"), 4);
    e->form()->lineEditIpAddr->setText(QStringLiteral("10.0.0.7"));
    {
        DialogScript script;
        script.push(DialogScript::accept());
        wizard.button(QWizard::FinishButton)->click();
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.at(0).text, QStringLiteral("IP address already exists"));
    }
    QCOMPARE(spy.size(), 0);

    wizard.back();
    // Numbering is per prefix: the DeviceGW_ names in the tree do not count for DeviceSFP_, so the
    // suggestion starts at 1.
    wizard.findChild<QRadioButton *>(QStringLiteral("radioButton_SFP"))->setChecked(true);
    wizard.next();
    QCOMPARE(wizard.propertiesPage()->editor()->form()->lineEditName->text(), QStringLiteral("DeviceSFP_1"));
}

// --- addresses ---------------------------------------------------------------

void TestObjectDialogs::ipText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("address");   // empty: refused
    QTest::newRow("plain") << "192.168.10.1" << "192.168.10.1";
    QTest::newRow("leading zeros are decimal") << "192.168.010.001" << "192.168.10.1";
    QTest::newRow("010 is ten, not eight") << "010.000.000.010" << "10.0.0.10";
    QTest::newRow("08 and 09 are fine") << "10.08.09.1" << "10.8.9.1";
    // This must come back as a valid IPv4 address and not as a null one, because null is how the
    // parser reports a refusal.
    QTest::newRow("all zeros") << "0.0.0.0" << "0.0.0.0";
    QTest::newRow("broadcast") << "255.255.255.255" << "255.255.255.255";
    QTest::newRow("above 255") << "256.1.1.1" << "";
    QTest::newRow("three numbers") << "1.2.3" << "";
    QTest::newRow("five numbers") << "1.2.3.4.5" << "";
    QTest::newRow("unfinished") << "1.2.3." << "";
    QTest::newRow("empty part") << "1..2.3" << "";
    // Refused for its length, not its value: 0004 would be 4, but a part may have at most three
    // digits.
    QTest::newRow("four digits") << "1.2.3.0004" << "";
    QTest::newRow("letters") << "a.b.c.d" << "";
    QTest::newRow("hex") << "0x1.2.3.4" << "";
    QTest::newRow("blank") << " 1.2.3.4" << "";
    QTest::newRow("sign") << "+1.2.3.4" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("IPv6") << "::1" << "";
}

void TestObjectDialogs::ipText()
{
    QFETCH(QString, text);
    QFETCH(QString, address);
    const QHostAddress parsed = parseIpv4Text(text);
    if (address.isEmpty()) {
        QVERIFY(parsed.isNull());
        return;
    }
    QCOMPARE(parsed.protocol(), QAbstractSocket::IPv4Protocol);
    // toString() writes the parts without leading zeros, so comparing the text shows the decimal
    // reading: 010 must print as 10, where an octal reading would print 8.
    QCOMPARE(parsed.toString(), address);
}

void TestObjectDialogs::ipFieldValidator_data()
{
    // What the operator types, what the field then holds, and whether
    // that is an address. A keystroke is either refused (it can never be
    // part of an address) or kept: a number out of range is never cut
    // short into another, valid address.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("address");
    QTest::newRow("address") << "10.0.0.1" << "10.0.0.1" << true;
    QTest::newRow("leading zeros") << "192.168.010.001" << "192.168.010.001" << true;
    QTest::newRow("unfinished") << "192.168." << "192.168." << false;
    QTest::newRow("999 is not 99") << "10.0.0.999" << "10.0.0.999" << false;
    QTest::newRow("four digits are not three") << "10.0.0.2555" << "10.0.0.2555" << false;
    QTest::newRow("above 255 first") << "256.1.1.1" << "256.1.1.1" << false;
    // Only the letter is dropped. The dot after it is kept, which leaves an empty part, so the
    // field holds text that is not an address.
    QTest::newRow("letters refused") << "10.a.0.1" << "10..0.1" << false;
    QTest::newRow("fourth dot refused") << "1.2.3.4." << "1.2.3.4" << true;
    QTest::newRow("blank refused") << "1.2. 3.4" << "1.2.3.4" << true;
}

void TestObjectDialogs::ipFieldValidator()
{
    QFETCH(QString, typed);
    QFETCH(QString, held);
    QFETCH(bool, address);
    addEditGat editor(QStringLiteral("N"));
    QLineEdit *field = editor.form()->lineEditIpAddr;
    // Sends one key event per character, so the validator judges every intermediate text. Setting
    // the whole text at once would not exercise the refusal of single keys.
    QTest::keyClicks(field, typed);
    QCOMPARE(field->text(), held);
    QCOMPARE(field->hasAcceptableInput(), address);

    // Ok takes the address only as it stands; anything else is refused
    // with the box, and no device gets an address the operator never typed.
    DialogScript script;
    // Queued for every row, but used only where the address is bad; a valid address opens no box
    // and leaves the entry waiting.
    script.push(DialogScript::accept());
    GatewayDesc *d = editor.prepareData();
    // prepareData() reports a refusal by returning null, so callers must test the result before
    // using it.
    QCOMPARE(d != nullptr, address);
    if (address) {
        QCOMPARE(d->ip, parseIpv4Text(held));
    } else {
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.at(0).text, BadIp);
    }
}

void TestObjectDialogs::leadingZerosAreDecimal()
{
    // A new device keeps the address the operator means.
    addEditGat fresh(QStringLiteral("N"));
    fresh.form()->lineEditIpAddr->setText(QStringLiteral("192.168.010.001"));
    GatewayDesc *d = fresh.prepareData();
    QVERIFY(d);
    QCOMPARE(d->ip.toString(), QStringLiteral("192.168.10.1"));

    // The same address written with zeros is no change of a device, and no
    // duplicate of itself.
    auto gw = device(QStringLiteral("GW"), QStringLiteral("192.168.10.1"));
    // The list contains the edited device itself, as the main list would. The duplicate check has
    // to leave out this entry, or no device could be saved with its address unchanged.
    editGat dialog(gw.get(), QList<GatewayDesc *>{gw.get()});
    QSignalSpy spy(&dialog, &editGat::returnDev);
    dialog.deviceEditor()->form()->lineEditIpAddr->setText(QStringLiteral("192.168.010.001"));
    DialogScript script;
    dialog.show();
    clickOk(buttonBoxOf(&dialog));
    QCOMPARE(script.seen.size(), 0);
    QCOMPARE(spy.size(), 0);
    QCOMPARE(gw->ip.toString(), QStringLiteral("192.168.10.1"));
}

// --- device editor -------------------------------------------------------------

void TestObjectDialogs::editorValidation_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    // Fixes the order of the checks: with both fields wrong, only the address is reported, so the
    // operator sees one box at a time.
    QTest::newRow("empty address and name: address only") << "" << "" << Title << BadIp;
    QTest::newRow("unfinished address") << "10.0.0" << "N" << Title << BadIp;
    QTest::newRow("empty name") << "10.0.0.1" << "" << Title << EmptyField;
    QTest::newRow("address of another device") << "10.0.0.5" << "N" << DuplicateTitle << IpExists;
    QTest::newRow("a blank name is a name") << "10.0.0.1" << " " << "" << "";
}

void TestObjectDialogs::editorValidation()
{
    QFETCH(QString, ip);
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, text);
    auto other = device(QStringLiteral("Other"), QStringLiteral("10.0.0.5"));
    addEditGat editor(name);
    // The null entry comes first on purpose: the duplicate check must step over it and still reach
    // the device behind it.
    editor.setGatList({nullptr, other.get()});
    editor.form()->lineEditIpAddr->setText(ip);
    DialogScript script;
    script.push(DialogScript::accept());
    GatewayDesc *d = editor.prepareData();
    if (title.isEmpty()) {
        QVERIFY(d);
        QCOMPARE(script.seen.size(), 0);
        QCOMPARE(d->name, name);
        // A newly entered device carries changed == 1, unlike an edited one, which is handed back
        // with 0.
        QCOMPARE(d->changed, quint8(1));
        return;
    }
    QVERIFY(!d);
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen.at(0).title, title);
    QCOMPARE(script.seen.at(0).text, text);
}

void TestObjectDialogs::editDialogChangedFlagAndSignal()
{
    auto gw = device(QStringLiteral("GW"), QStringLiteral("10.0.0.1"));
    editGat dialog(gw.get(), QList<GatewayDesc *>{gw.get()});
    QSignalSpy spy(&dialog, &editGat::returnDev);
    addEditGat *e = dialog.deviceEditor();
    QCOMPARE(e->form()->lineEditName->text(), QStringLiteral("GW"));
    QCOMPARE(e->form()->lineEditIpAddr->text(), QStringLiteral("10.0.0.1"));
    QCOMPARE(e->form()->lineEditDescrpt->text(), QStringLiteral("rack 4"));
    QCOMPARE(e->form()->lineEditAdminName->text(), QStringLiteral("operator"));
    QCOMPARE(e->form()->lineEditAdminPasswd->text(), QStringLiteral("stored-secret"));

    DialogScript script;
    dialog.show();
    // The name field has the focus when the dialog opens, so the operator can type at once.
    QCOMPARE(dialog.focusWidget(), e->form()->lineEditName);
    clickOk(buttonBoxOf(&dialog));
    // Ok without a change closes the dialog but emits nothing, so the receiver has no needless
    // update to handle. The folder dialog differs: it hands back an unchanged folder too.
    QCOMPARE(spy.size(), 0);
    QVERIFY(!dialog.isVisible());

    // 0xFF is neither 0 nor 1, so a slot that never ran is noticed. The flag is read inside the
    // slot because it must already be cleared when the receiver sees the device.
    quint8 flagSeen = 0xFF;
    connect(&dialog, &editGat::returnDev, &dialog, [&](GatewayDesc *d) { flagSeen = d->changed; });
    dialog.show();
    e->form()->lineEditDescrpt->setText(QStringLiteral("rack 5"));
    clickOk(buttonBoxOf(&dialog));
    QCOMPARE(spy.size(), 1);
    // The same pointer comes back: the edit is written into the caller's descriptor, not into a
    // copy.
    QCOMPARE(emitted(spy), gw.get());
    QCOMPARE(flagSeen, quint8(0));
    QCOMPARE(gw->descrpt, QStringLiteral("rack 5"));
    QCOMPARE(gw->changed, quint8(0));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(script.seen.size(), 0);

    // Cancel neither writes nor emits.
    dialog.show();
    e->form()->lineEditName->setText(QStringLiteral("Renamed"));
    clickCancel(buttonBoxOf(&dialog));
    // The count stays at the one emission of the Ok before.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(gw->name, QStringLiteral("GW"));
    QVERIFY(!dialog.isVisible());
}

void TestObjectDialogs::editDialogDuplicateKeepsEverything()
{
    auto gw = device(QStringLiteral("GW"), QStringLiteral("10.0.0.1"), 10);
    auto other = device(QStringLiteral("Other"), QStringLiteral("10.0.0.2"), 11);
    editGat dialog(gw.get(), QList<GatewayDesc *>{gw.get(), other.get()});
    QSignalSpy spy(&dialog, &editGat::returnDev);
    addEditGat *e = dialog.deviceEditor();
    dialog.show();
    // The address is the only faulty field, but the others are changed as well. If values were
    // written one by one before the check, the new name, text or login would turn up in gw.
    e->form()->lineEditIpAddr->setText(QStringLiteral("10.0.0.2"));
    e->form()->lineEditName->setText(QStringLiteral("New name"));
    e->form()->lineEditDescrpt->setText(QStringLiteral("new text"));
    e->form()->lineEditAdminName->setText(QStringLiteral("new login"));
    DialogScript script;
    script.push(DialogScript::accept());
    clickOk(buttonBoxOf(&dialog));
    QCOMPARE(script.seen.size(), 1);
    QCOMPARE(script.seen.at(0).title, DuplicateTitle);
    QCOMPARE(spy.size(), 0);
    // The dialog stays open with the typed text in place, so the operator can correct the address
    // and try again.
    QVERIFY(dialog.isVisible());
    QCOMPARE(gw->ip.toString(), QStringLiteral("10.0.0.1"));
    QCOMPARE(gw->name, QStringLiteral("GW"));
    QCOMPARE(gw->descrpt, QStringLiteral("rack 4"));
    QCOMPARE(gw->admin_name, QStringLiteral("operator"));
    QCOMPARE(e->form()->lineEditName->text(), QStringLiteral("New name"));
}

void TestObjectDialogs::editDialogHiddenRowsKeepCredentials()
{
    auto xol = device(QStringLiteral("XOL"), QStringLiteral("10.0.0.1"));
    // This kind shows no login rows, yet the descriptor already holds a login, so there is
    // something to lose.
    xol->type = DeviceTypeXol3;
    editGat dialog(xol.get(), QList<GatewayDesc *>{xol.get()});
    dialog.hideAdminRows();
    QSignalSpy spy(&dialog, &editGat::returnDev);
    dialog.show();
    QVERIFY(!dialog.deviceEditor()->form()->lineEditAdminPasswd->isVisible());
    QVERIFY(!dialog.deviceEditor()->form()->label_6->isVisible());
    dialog.deviceEditor()->form()->lineEditName->setText(QStringLiteral("XOL-2"));
    clickOk(buttonBoxOf(&dialog));
    QCOMPARE(spy.size(), 1);
    QCOMPARE(xol->name, QStringLiteral("XOL-2"));
    // Hidden rows must not overwrite the stored login. A new device from the wizard is different:
    // there hidden rows give empty values.
    QCOMPARE(xol->admin_name, QStringLiteral("operator"));
    QCOMPARE(xol->admin_passwd, QStringLiteral("stored-secret"));
}

void TestObjectDialogs::editorNeverLogsPassword()
{
    auto gw = device(QStringLiteral("GW"), QStringLiteral("10.0.0.1"));
    // Created before the dialog, so that messages written while the dialog is built and filled are
    // captured too.
    LogCapture log;
    editGat dialog(gw.get(), QList<GatewayDesc *>{});
    dialog.deviceEditor()->form()->lineEditAdminPasswd->setText(QStringLiteral("typed-secret"));
    dialog.show();
    clickOk(buttonBoxOf(&dialog));
    // Shows that Ok really took the new password. Together with the next check, which proves that
    // the capture worked, it keeps the two negative checks from passing for lack of any logging.
    QCOMPARE(gw->admin_passwd, QStringLiteral("typed-secret"));
    QVERIFY(log.contains(QStringLiteral("admin_name:")));
    QVERIFY(!log.contains(QStringLiteral("stored-secret")));
    QVERIFY(!log.contains(QStringLiteral("typed-secret")));
}

// The four ways differ in what the dialog can notice: an explicit forgetNode(), a pointer missing
// from the list, a listed pointer with another tree_id, and a forgetNode() that arrives in the
// middle of Ok.
void TestObjectDialogs::forgottenDeviceEmitsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("forgotten and deleted") << "forget";
    QTest::newRow("deleted, the check no longer finds it") << "check";
    QTest::newRow("another node at the same address") << "reused";
    QTest::newRow("forgotten while a box is open") << "duringBox";
}

void TestObjectDialogs::forgottenDeviceEmitsNothing()
{
    QFETCH(QString, how);
    auto gw = device(QStringLiteral("GW"), QStringLiteral("10.0.0.1"), 10);
    QList<GatewayDesc *> mainList{gw.get()};
    editGat dialog(gw.get(), mainList);
    // Only compares pointer values, so it may be asked about a descriptor that is already deleted.
    // The const_cast is there because contains() expects the list's own element type; nothing is
    // modified through it.
    dialog.setNodeCheck([&mainList](const GatewayDesc *d) {
        return mainList.contains(const_cast<GatewayDesc *>(d));
    });
    QSignalSpy spy(&dialog, &editGat::returnDev);
    dialog.show();
    dialog.deviceEditor()->form()->lineEditName->setText(QStringLiteral("Changed"));

    QVERIFY(dialog.holdsNode(gw.get()));
    QCOMPARE(dialog.desc(), gw.get());
    DialogScript script;
    if (how == QLatin1String("forget")) {
        // The dialog is told first and the descriptor deleted afterwards, so at no time does it
        // hold a dangling pointer.
        dialog.forgetNode();
        QVERIFY(!dialog.holdsNode(gw.get()));
        QVERIFY(!dialog.isVisible());
        mainList.clear();
        gw.reset();
        dialog.show();      // even if it came back, nothing leaves it
    } else if (how == QLatin1String("check")) {
        // Here the dialog is not told at all and still holds the old pointer. On Ok it must ask
        // the node check before it reads anything through that pointer.
        mainList.clear();
        gw.reset();
    } else if (how == QLatin1String("reused")) {
        // The pointer is still in mainList, so the node check says yes. Only the tree_id, 10 when
        // the dialog opened and 77 now, reveals that this is a different node.
        gw->tree_id = 77;   // a reload built another node in its place
    } else {
        // An unfinished address makes Ok open the error box, which gives the script a moment to
        // delete the descriptor while prepareData() has not returned yet.
        dialog.deviceEditor()->form()->lineEditIpAddr->setText(QStringLiteral("10.0"));
        script.push(DialogScript::during(
            [&](QDialog *) {
                dialog.forgetNode();
                mainList.clear();
                gw.reset();
            },
            DialogScript::accept()));
    }
    clickOk(buttonBoxOf(&dialog));
    QCOMPARE(spy.size(), 0);
    QVERIFY(!dialog.isVisible());
    // gw still exists only in this case; the others have reset it, and reading its name would
    // dereference null.
    if (how == QLatin1String("reused"))
        QCOMPARE(gw->name, QStringLiteral("GW"));
    // Whatever the way, the editor must have let go of the pointer by the time the dialog is
    // closed.
    QVERIFY(!dialog.deviceEditor()->desc());
}

// --- folder editor -------------------------------------------------------------

void TestObjectDialogs::newFolder()
{
    cl_addNode dialog(QStringLiteral("Point_1"));
    QSignalSpy spy(&dialog, &cl_addNode::returnValue);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("AddNode"));
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.form()->lineEdit->text(), QStringLiteral("Point_1"));
    // Asked for before show(), and the field must still have the focus once the dialog is visible.
    dialog.focusName();
    dialog.show();
    QCOMPARE(dialog.focusWidget(), dialog.form()->lineEdit);
    clickOk(dialog.form()->buttonBox);
    QCOMPARE(spy.size(), 1);
    // The receiver owns a new folder, so the test takes it over here. The spy keeps just the raw
    // pointer, which must not be deleted again.
    std::unique_ptr<GatewayDesc> first(emitted(spy));
    QVERIFY(first);
    QCOMPARE(int(first->type), int(DeviceTypeFolder));
    QCOMPARE(first->name, QStringLiteral("Point_1"));
    // A folder that is not yet in the tree has id 0.
    QCOMPARE(first->tree_id, 0);
    QVERIFY(!dialog.isVisible());

    // Shown again, the dialog hands over a folder of its own, never the one
    // the main window took before; Cancel then hands over nothing.
    dialog.show();
    clickOk(dialog.form()->buttonBox);
    QCOMPARE(spy.size(), 2);
    std::unique_ptr<GatewayDesc> second(emitted(spy, 1));
    // first is still alive here, so its address cannot have been reused: different pointers really
    // mean two folders.
    QVERIFY(second && second.get() != first.get());
    dialog.show();
    clickCancel(dialog.form()->buttonBox);
    QCOMPARE(spy.size(), 3);
    // Cancel does emit, but with a null pointer, so a receiver must check the argument before
    // using it. Escape and closing the window emit nothing at all.
    QVERIFY(!emitted(spy, 2));
}

void TestObjectDialogs::folderNameValidation()
{
    // The braces matter: with QString() in parentheses this line would declare a function instead
    // of a dialog.
    cl_addNode dialog(QString{});
    QSignalSpy spy(&dialog, &cl_addNode::returnValue);
    dialog.show();
    QVERIFY(dialog.form()->lineEdit->text().isEmpty());
    {
        DialogScript script;
        script.push(DialogScript::accept());
        clickOk(dialog.form()->buttonBox);
        QCOMPARE(script.seen.size(), 1);
        QCOMPARE(script.seen.at(0).title, Title);
        QCOMPARE(script.seen.at(0).text, EmptyField);
    }
    QCOMPARE(spy.size(), 0);
    QVERIFY(dialog.isVisible());

    // Blanks only are a name, taken unchanged.
    dialog.form()->lineEdit->setText(QStringLiteral("  "));
    DialogScript script;
    clickOk(dialog.form()->buttonBox);
    QCOMPARE(script.seen.size(), 0);
    QCOMPARE(spy.size(), 1);
    std::unique_ptr<GatewayDesc> d(emitted(spy));
    QCOMPARE(d->name, QStringLiteral("  "));
}

void TestObjectDialogs::renameFolder()
{
    // Stays on the stack and remains the caller's. The dialog edits it in place and hands back its
    // address, so unlike a new folder the emitted pointer must not be deleted.
    GatewayDesc folder;
    folder.name = QStringLiteral("Site A");
    folder.tree_id = 5;
    cl_addNode dialog(&folder);
    QSignalSpy spy(&dialog, &cl_addNode::returnValue);
    QCOMPARE(dialog.form()->lineEdit->text(), QStringLiteral("Site A"));

    dialog.show();
    clickOk(dialog.form()->buttonBox);      // unchanged: still handed back
    QCOMPARE(spy.size(), 1);
    QCOMPARE(emitted(spy), &folder);

    dialog.show();
    dialog.form()->lineEdit->setText(QStringLiteral("Site B"));
    clickCancel(dialog.form()->buttonBox);  // the old name is applied again
    QCOMPARE(spy.size(), 2);
    // When renaming, Cancel emits the folder itself, not null as in the new-folder dialog, and
    // with its old name.
    QCOMPARE(emitted(spy, 1), &folder);
    QCOMPARE(folder.name, QStringLiteral("Site A"));

    dialog.show();
    dialog.form()->lineEdit->setText(QStringLiteral("Site B"));
    clickOk(dialog.form()->buttonBox);
    QCOMPARE(spy.size(), 3);
    QCOMPARE(folder.name, QStringLiteral("Site B"));
    QVERIFY(!dialog.isVisible());
}

void TestObjectDialogs::folderCloseEmitsNothing()
{
    GatewayDesc folder;
    cl_addNode dialog(&folder);
    QSignalSpy spy(&dialog, &cl_addNode::returnValue);
    dialog.show();
    // Escape and close() bypass the Cancel button, so they must not trigger the emission that a
    // Cancel click causes.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    dialog.show();
    dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(spy.size(), 0);
}

void TestObjectDialogs::forgottenFolderEmitsNothing()
{
    DialogScript script;    // no box at all: a forgotten dialog just closes
    // Rename dialog: the folder goes with the tree.
    auto folder = std::make_unique<GatewayDesc>();
    folder->name = QStringLiteral("Site A");
    folder->tree_id = 5;
    cl_addNode rename(folder.get());
    QSignalSpy renameSpy(&rename, &cl_addNode::returnValue);
    rename.show();
    QVERIFY(rename.holdsNode(folder.get()));
    rename.forgetNode();
    QVERIFY(!rename.holdsNode(folder.get()));
    QVERIFY(!rename.isVisible());
    folder.reset();
    rename.show();
    // A new name is typed, and then both Ok and Cancel are tried, because each of them would
    // normally emit when a folder is being renamed.
    rename.form()->lineEdit->setText(QStringLiteral("Site B"));
    clickOk(rename.form()->buttonBox);
    rename.show();
    clickCancel(rename.form()->buttonBox);
    QCOMPARE(renameSpy.size(), 0);
    QVERIFY(!rename.desc());

    // The same through the check, without forgetNode.
    auto other = std::make_unique<GatewayDesc>();
    QList<GatewayDesc *> mainList{other.get()};
    cl_addNode checked(other.get());
    checked.setNodeCheck([&mainList](const GatewayDesc *d) {
        return mainList.contains(const_cast<GatewayDesc *>(d));
    });
    QSignalSpy checkedSpy(&checked, &cl_addNode::returnValue);
    // The list is emptied before the descriptor goes, and the dialog learns of neither. It has to
    // find out through the check when Ok is clicked.
    mainList.clear();
    other.reset();
    checked.show();
    clickOk(checked.form()->buttonBox);
    QCOMPARE(checkedSpy.size(), 0);
    QVERIFY(!checked.isVisible());

    // New-folder dialog abandoned with the tree.
    cl_addNode fresh(QStringLiteral("Point_1"));
    QSignalSpy freshSpy(&fresh, &cl_addNode::returnValue);
    // There is no node to let go of here, but the call still silences the dialog: Ok would
    // otherwise hand over a new folder for a tree that is gone.
    fresh.forgetNode();
    fresh.show();
    clickOk(fresh.form()->buttonBox);
    QCOMPARE(freshSpy.size(), 0);
    QCOMPARE(script.seen.size(), 0);
}

// Supplies main() with the application object that widgets need. The moc file included after it is
// required because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TestObjectDialogs)
#include "tst_objectdialogs.moc"
