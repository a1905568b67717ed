// Every write of a revision-3 XOL page against every kind of answer the
// service (or the network) can give: what the operator is told, and that
// the page and the operator's edit survive.

#include "waitlimits.h"
#include "xoloutcomefixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolButton>

using namespace xoloutcome;

class TestXolWrites : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void writes_data();
    void writes();
    void refusedRenameOfAModuleLeftBehind_data();
    void refusedRenameOfAModuleLeftBehind();
    void failureBoxClosedByTheEndIsToldToItsOperatorOnly_data();
    void failureBoxClosedByTheEndIsToldToItsOperatorOnly();
    void writeOutWhenThePageGoesIsToldAtOnce_data();
    void writeOutWhenThePageGoesIsToldAtOnce();
    void slowAnswerIsWaitedFor();

private:
    bool showAll();
    void send(int write, const FakeRestServer::Response &reply, QString *failure, QString *unknown = nullptr);

    XolOutcomeFixture f;
};

void TestXolWrites::init()
{
    QVERIFY(f.setUpShown());
}

void TestXolWrites::cleanup()
{
    QCOMPARE(f.tearDown(), 0);
}

void TestXolWrites::writes_data()
{
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("outcome");
    for (int write : {SettingsPut, BoardPut, LoopPower, OutputSwitch, ModulePut, ModuleMove, ModuleEditMode})
        for (int outcome = 0; outcome < OutcomeCount; ++outcome)
            QTest::addRow("%s / %s", WriteNames[write], OutcomeNames[outcome]) << write << outcome;
}

// Only {"status":"ok"} counts as done. "deny", "denied" and "norole" tell
// the operator "Access denied", another refusal that the write failed, an
// answer that says neither way that its outcome is not known; either way
// the edit is kept, marked, in edit mode, for another Save. A loop power,
// an output switch or a module move that may have been carried out is not
// shown as undone: the next read shows what the device holds. The end of
// the session is not told by the page: the write is noted for the box that
// comes once signed in again, and the edit is kept all the same.
void TestXolWrites::writes()
{
    QFETCH(int, write);
    QFETCH(int, outcome);
    XolForm &p = *f.page;
    const QPointer<XolForm> alive(&p);
    const bool saved = outcome == Ok;
    const bool expired = outcome == SessionExpired;
    const bool unknown = isUnknown(outcome);
    QVERIFY(showAll());
    const FakeRestServer::Response reply = answer(outcome, R"({"status":"ok"})");
    QString failure;
    QString unknownOutcome;
    // The answer to the box, should one come (a success shows none).
    f.dialogs->push(DialogScript::button(QMessageBox::Ok));

    send(write, reply, &failure, &unknownOutcome);
    QVERIFY(!QTest::currentTestFailed());

    if (saved) {
        QVERIFY(f.settled());
        QVERIFY(f.dialogs->seen.isEmpty());
    } else if (expired) {
        QTRY_VERIFY_WITH_TIMEOUT(!f.rest->unstored().isEmpty(), TransferWaitMs);
        QVERIFY(f.settled());
        QCOMPARE(f.rest->unstored().lines(), QStringList{QString::fromUtf8(WriteChanges[write])});
        QVERIFY(f.dialogs->seen.isEmpty());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!f.dialogs->seen.isEmpty(), 20000);
        QCOMPARE(f.dialogs->seen.size(), 1);
        QCOMPARE(f.dialogs->seen.last().title, QStringLiteral("Error"));
        QCOMPARE(f.dialogs->seen.last().icon, int(QMessageBox::Critical));
        QCOMPARE(f.dialogs->seen.last().text,
                 isDenial(outcome) ? QStringLiteral("Access denied") : unknown ? unknownOutcome : failure);
    }
    QVERIFY(alive);

    switch (write) {
    case SettingsPut:
        QCOMPARE(p.ui->lineEditTrapSrv_2->text(), QStringLiteral("10.9.9.9"));
        QCOMPARE(p.settingsEditMode, !saved);
        QCOMPARE(p.ui->groupBox_SettingsSNMP_R3->isEnabled(), !saved);
        QCOMPARE(p.ui->settings[24].changed, !saved);
        QVERIFY(p.settingsPutsPending.isEmpty());
        break;
    case BoardPut:
        QCOMPARE(p.ui->loopRows[0].nameEdit->text(), QStringLiteral("front door"));
        QCOMPARE(p.boardEditMode, !saved);
        QCOMPARE(p.ui->loopRows[0].changed, !saved);
        QVERIFY(p.boardPutsPending.isEmpty());
        break;
    case LoopPower:
        // Not switched off: the button is there for another try. Perhaps
        // switched off: the next board reply tells.
        QCOMPARE(p.ui->ButtonDisconPower_1->isEnabled(), !saved && !unknown);
        QVERIFY(!p.boardEditMode);
        QVERIFY(p.boardPutsPending.isEmpty());
        f.showBoard();
        QVERIFY(p.ui->ButtonDisconPower_1->isEnabled());
        break;
    case OutputSwitch:
        // The switch shows what the output is, or what it may be until the
        // next board reply says what it is.
        QCOMPARE(p.ui->doRows[0].switchButton->text(), QLatin1String(saved || unknown ? "ON" : "OFF"));
        QCOMPARE(p.ui->doRows[0].switchButton->isChecked(), saved || unknown);
        QVERIFY(!p.boardEditMode);
        QVERIFY(p.boardPutsPending.isEmpty());
        f.showBoard();
        QCOMPARE(p.ui->doRows[0].switchButton->text(), QStringLiteral("OFF"));
        QVERIFY(!p.ui->doRows[0].switchButton->isChecked());
        break;
    case ModulePut:
        QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("inputs 2"));
        QCOMPARE(p.canNameChanged, !saved);
        QCOMPARE(p.canSelectedRow, 2);
        QVERIFY(p.canPutsPending.isEmpty());
        break;
    case ModuleMove: {
        // A move that did not happen leaves the list usable; one that did,
        // or may have, waits for the module at its new place.
        const bool mayHaveMoved = saved || unknown;
        QVERIFY(!p.canMovePending);
        QCOMPARE(p.ui->groupBox_CAN_System->isEnabled(), !mayHaveMoved);
        QCOMPARE(p.canPendingRow, mayHaveMoved ? 2 : -1);
        QVERIFY(p.canEditMode);
        if (mayHaveMoved) {
            // The next list shows it there.
            QJsonArray moved = moduleList("relay");
            const QJsonValue module = moved.takeAt(1);
            moved.insert(2, module);
            ObjREST request;
            request.body = compact(moved);
            request.usrPtr = &f.xol;
            p.getRESTdevmodules(&request);
            QVERIFY(p.ui->groupBox_CAN_System->isEnabled());
            QCOMPARE(p.canSelectedRow, 2);
            QCOMPARE(p.canPendingRow, -1);
        }
        break;
    }
    case ModuleEditMode:
        QCOMPARE(p.canEditMode, saved);
        QCOMPARE(p.ui->pushButton_Change->text(), QLatin1String(saved ? "Save" : "Edit Mode"));
        QCOMPARE(p.ui->groupBox_CAN_Modul->isEnabled(), !saved);
        break;
    default:
        break;
    }
}

// Shows the record, board 1 and the module list, every read answered.
bool TestXolWrites::showAll()
{
    f.server->route(Get, ModulesAll, 200, compact(moduleList("relay")));
    f.showRecord();
    f.showBoard();
    f.showModules();
    if (!f.settled())
        return false;
    // Board values the operator has not touched stay out of the writes.
    f.page->diPullupChanged = false;
    f.page->oneWireChanged = false;
    return true;
}

// A settings save whose answer takes longer than the client's usual
// deadline to come whole (its status line at once, the body a byte at a
// time, the client set to wait that long): the page tells nothing before
// the client has the answer, and its "ok" tells nothing at all.
void TestXolWrites::slowAnswerIsWaitedFor()
{
    XolForm &p = *f.page;
    constexpr int SlowMs = c_rest::DeadlineMs + 2000;
    f.rest->setDeadlines(4 * SlowMs, 4 * SlowMs);
    QVERIFY(showAll());
    const QByteArray ok = R"({"status":"ok"})";
    FakeRestServer::Response slow{200, ok};
    slow.trickleMs = SlowMs / ok.size();
    QString failure;
    send(SettingsPut, slow, &failure);
    QVERIFY(!QTest::currentTestFailed());
    QTRY_VERIFY_WITH_TIMEOUT(p.settingsPutsPending.isEmpty(), 4 * SlowMs);
    QVERIFY(f.settled());
    QVERIFY(f.dialogs->seen.isEmpty());
    QVERIFY(!p.settingsEditMode);
    QCOMPARE(p.ui->lineEditTrapSrv_2->text(), QStringLiteral("10.9.9.9"));
}

// Sends `write` (the service answers `reply`), with what a failure's box
// then says in `failure`, and the box of an unknown outcome in `unknown`.
void TestXolWrites::send(int write, const FakeRestServer::Response &reply, QString *failure, QString *unknown)
{
    XolForm &p = *f.page;
    QString ignored;
    if (!unknown)
        unknown = &ignored;
    switch (write) {
    case SettingsPut:
        f.server->route(Put, ParamsAll, reply);
        p.on_pushButton_SettEdit_R3_pressed();
        p.ui->lineEditTrapSrv_2->setText(QStringLiteral("10.9.9.9"));
        emit p.ui->lineEditTrapSrv_2->editingFinished();
        p.on_pushButton_SettSave_R3_pressed();
        QVERIFY(f.waitFor(Put, ParamsAll));
        *failure = SettingsNotSaved;
        *unknown = SettingsUnknown;
        break;
    case BoardPut:
        f.server->route(Put, Board1, reply);
        p.on_pushButton_Edit_pressed();
        p.ui->loopRows[0].nameEdit->setText(QStringLiteral("front door"));
        emit p.ui->loopRows[0].nameEdit->editingFinished();
        p.on_pushButton_Save_pressed();
        QVERIFY(f.waitFor(Put, Board1));
        *failure = ModuleNotSaved;
        *unknown = ModuleUnknown;
        break;
    case LoopPower:
        f.server->route(Put, Board1, reply);
        p.on_ButtonDisconPower_1_pressed();
        QVERIFY(f.waitFor(Put, Board1));
        QCOMPARE(f.lastBody(Put, Board1).value(QStringLiteral("StubsPower")).toInt(), 2);
        *failure = ModuleNotSaved;
        *unknown = ModuleUnknown;
        break;
    case OutputSwitch:
        f.server->route(Put, Board1, reply);
        p.ui->doRows[0].switchButton->click();
        QVERIFY(f.waitFor(Put, Board1));
        QCOMPARE(f.lastBody(Put, Board1).value(QStringLiteral("do")).toArray().at(0).toObject().value("state").toInt(),
                 3);
        *failure = ModuleNotSaved;
        *unknown = ModuleUnknown;
        break;
    case ModulePut:
        f.server->route(Put, modulePath(13), reply);
        f.choose(2);
        p.ui->lineEdit_CAN_Name->setText(QStringLiteral("inputs 2"));
        emit p.ui->pushButton_CAN_Save->pressed();
        QVERIFY(f.waitFor(Put, modulePath(13)));
        *failure = ModuleNotSaved;
        *unknown = ModuleUnknown;
        break;
    case ModuleMove:
        f.server->route(Post, modulePath(12), reply);
        p.on_pushButton_Change_pressed();
        QVERIFY(f.settled());
        f.choose(1);
        emit p.ui->pushButton_Down->pressed();
        QVERIFY(f.waitFor(Post, modulePath(12)));
        *failure = ActionNotDone;
        *unknown = ActionUnknown;
        break;
    case ModuleEditMode:
        f.server->route(Post, ModulesAll, reply);
        p.on_pushButton_Change_pressed();
        QVERIFY(f.waitFor(Post, ModulesAll));
        *failure = ActionNotDone;
        *unknown = ActionUnknown;
        break;
    default:
        QFAIL("no such write");
    }
}

// The operator renames a module and chooses another one, saving the rename
// on the way: when that save does not go through, or may not have, the
// renamed module is selected again with the typed name, marked for another
// Save.
void TestXolWrites::refusedRenameOfAModuleLeftBehind_data()
{
    QTest::addColumn<int>("outcome");
    for (int outcome : {StatusError, StatusDenied, ErrorObject, Dropped, NoAnswer})
        QTest::addRow("%s", OutcomeNames[outcome]) << outcome;
}

void TestXolWrites::refusedRenameOfAModuleLeftBehind()
{
    QFETCH(int, outcome);
    XolForm &p = *f.page;
    p.show();
    f.showModules();
    f.choose(1);
    f.server->route(Put, modulePath(12), answer(outcome, R"({"status":"ok"})"));
    p.ui->lineEdit_CAN_Name->setText(QStringLiteral("relay renamed"));
    QVERIFY(p.canNameChanged);
    f.dialogs->push(DialogScript::button(QMessageBox::Save));
    f.dialogs->push(DialogScript::button(QMessageBox::Ok));
    f.choose(2);
    QVERIFY(f.waitFor(Put, modulePath(12)));
    QCOMPARE(f.lastBody(Put, modulePath(12)), (QJsonObject{{"modName", "relay renamed"}}));

    QTRY_COMPARE_WITH_TIMEOUT(f.dialogs->seen.size(), 2, 20000);
    QCOMPARE(f.dialogs->seen.last().text, isDenial(outcome)    ? QStringLiteral("Access denied")
                                          : isUnknown(outcome) ? ModuleUnknown
                                                               : ModuleNotSaved);
    QCOMPARE(p.canSelectedRow, 1);
    QCOMPARE(p.ui->lineEdit_CAN_Name->text(), QStringLiteral("relay renamed"));
    QVERIFY(p.canNameChanged);
    QVERIFY(p.ui->tableViewCanDevs->selectionModel()->isRowSelected(1, QModelIndex()));

    // Saved again from there: the typed name goes out once more.
    f.server->route(Put, modulePath(12), 200, R"({"status":"ok"})");
    emit p.ui->pushButton_CAN_Save->pressed();
    QVERIFY(f.waitFor(Put, modulePath(12), 2));
    QCOMPARE(f.lastBody(Put, modulePath(12)), (QJsonObject{{"modName", "relay renamed"}}));
    QTRY_VERIFY_WITH_TIMEOUT(!p.canNameChanged, TransferWaitMs);
    QCOMPARE(f.dialogs->seen.size(), 2);
}

void TestXolWrites::failureBoxClosedByTheEndIsToldToItsOperatorOnly_data()
{
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("next");      // who signs in next
    for (int write : {SettingsPut, BoardPut, LoopPower, OutputSwitch, ModulePut, ModuleMove, ModuleEditMode})
        for (int outcome : {StatusError, StatusDenied, Http502})
            for (const char *next : {"alice", "bob"})
                QTest::addRow("%s / %s, %s next", WriteNames[write], OutcomeNames[outcome], next)
                    << write << outcome << next;
}

// alice's write fails, or its outcome is not known, and her sign-in ends
// while its box is open: the end closes the box (MainWindow::endSignIn),
// and the next operator signs in before it returns. alice is told again at
// her next sign-in what did not go through or may not have, on which
// controller, and why; bob is told nothing of hers.
void TestXolWrites::failureBoxClosedByTheEndIsToldToItsOperatorOnly()
{
    QFETCH(int, write);
    QFETCH(int, outcome);
    QFETCH(QString, next);
    c_rest &rest = *f.rest;
    rest.sessionBegun(QStringLiteral("alice"));
    rest.beginSignIn();
    QVERIFY(showAll());

    bool ended = false;
    f.dialogs->push(DialogScript::during(
        [&](QDialog *box) {
            rest.endSignIn();
            box->done(QDialog::Rejected);
            rest.endSession();
            rest.sessionBegun(next);
            rest.beginSignIn();
            ended = true;
        },
        DialogScript::button(QMessageBox::Ok)));
    QString failure;
    QString unknown;
    send(write, answer(outcome, R"({"status":"ok"})"), &failure, &unknown);
    QVERIFY(!QTest::currentTestFailed());
    QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
    QCOMPARE(f.dialogs->seen.size(), 1);
    QCOMPARE(f.dialogs->seen.first().text, isDenial(outcome)    ? QStringLiteral("Access denied")
                                           : isUnknown(outcome) ? unknown
                                                                : failure);

    QStringList told;
    if (next == QLatin1String("alice"))
        told << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(WriteChanges[write]),
                                              isDenial(outcome)    ? QStringLiteral("access denied")
                                              : isUnknown(outcome) ? QStringLiteral("outcome not known")
                                                                   : QStringLiteral("not carried out"));
    QCOMPARE(rest.unstored().told(), told);
    QVERIFY(rest.unstored().lines().isEmpty());
}

void TestXolWrites::writeOutWhenThePageGoesIsToldAtOnce_data()
{
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("told");      // empty: no box
    for (int write : {SettingsPut, BoardPut, LoopPower, OutputSwitch, ModulePut, ModuleMove, ModuleEditMode}) {
        const QString change = QString::fromUtf8(WriteChanges[write]);
        QTest::addRow("%s / error", WriteNames[write])
            << write << 200 << QByteArray(R"({"status":"error"})")
            << QStringLiteral("The service did not carry out these changes; it refused them or answered with an "
                              "error:\n%1 (error)").arg(change);
        QTest::addRow("%s / HTTP 502", WriteNames[write])
            << write << 502 << QByteArray()
            << QStringLiteral("Whether the service carried out these changes is not known:\n%1 (HTTP 502)").arg(change);
        QTest::addRow("%s / ok", WriteNames[write]) << write << 200 << QByteArray(R"({"status":"ok"})") << QString();
    }
}

// A write is out when the page goes with a tree reload, the sign-in
// holding; then the service answers. The operator who made the change is
// told at once whether it was refused or its outcome is not known; a
// write carried out tells nothing.
void TestXolWrites::writeOutWhenThePageGoesIsToldAtOnce()
{
    QFETCH(int, write);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, told);
    f.rest->beginSignIn();
    QVERIFY(showAll());
    FakeRestServer::Response reply{status, body};
    reply.held = true;
    QString failure;
    send(write, reply, &failure);
    QVERIFY(!QTest::currentTestFailed());
    QTRY_COMPARE_WITH_TIMEOUT(f.server->heldCount(), 1, TransferWaitMs);
    if (!told.isEmpty())
        f.dialogs->push(DialogScript::button(QMessageBox::Ok));
    f.page->removeObjRest();
    f.xol.form = nullptr;
    f.page.reset();
    f.server->releaseHeld();
    QVERIFY(allReplied(f.rest->networkManager()));
    QVERIFY(timersDueWithin(0));
    QVERIFY(f.rest->signIn());

    QCOMPARE(f.dialogs->seen.size(), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty()) {
        QCOMPARE(f.dialogs->seen.first().title, QStringLiteral("Error"));
        QCOMPARE(f.dialogs->seen.first().icon, int(QMessageBox::Critical));
        QCOMPARE(f.dialogs->seen.first().text, told);
    }
    QVERIFY(f.rest->unstored().isEmpty());
}

QTEST_MAIN(TestXolWrites)
#include "tst_xolwrites.moc"
