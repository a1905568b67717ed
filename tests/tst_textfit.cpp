#include "about.h"
#include "addedetuserdialog.h"
#include "addeditgat.h"
#include "addobjwizard.h"
#include "addsubscibers.h"
#include "adminroledialog.h"
#include "alarmsdialog.h"
#include "changepasswd.h"
#include "cl_addnode.h"
#include "devicecodes.h"
#include "devicetab.h"
#include "dialogfont.h"
#include "gatewayform.h"
#include "headerfit.h"
#include "logdialog.h"
#include "login.h"
#include "mainwindowfixture.h"
#include "pageservice.h"
#include "pingform.h"
#include "programsettings.h"
#include "settingdialog.h"
#include "sipsubscrib.h"
#include "startup.h"
#include "ui_Login.h"
#include "ui_MainWindow.h"
#include "usersdialog.h"
#include "xolform.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QTranslator>
#include <QWizard>
#include <QtMath>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>

// Every form and page of the program, built at its default size with the
// program's font, shows the whole text of each of its labels, buttons, check
// boxes, radio buttons and group box titles, the value of each date field,
// spin box and combo box, the title of each column of its tables and trees,
// and each item a tree shows (the main window's with a tree of real names):
// nothing is cut off by the widget's own width, by a parent's edge or by a
// widget lying over it. Every page of
// every tab widget is looked at. The same in English and with the Ukrainian
// catalogue the program loads. A failure names the form, each widget (with
// the names of its parents) and its text.
namespace {

// What a widget cannot show of its text.
struct Clip {
    QString where;      // "name (Class)" with the names of its parents
    QString text;
    QString problem;
};

QString describe(const QWidget *w)
{
    QStringList path;
    for (const QWidget *p = w; p && !p->isWindow(); p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(p->objectName());
    if (path.isEmpty() || path.last() != w->objectName())
        path.append(QStringLiteral("<unnamed>"));
    return path.join(QLatin1Char('/')) + QStringLiteral(" (") + QLatin1String(w->metaObject()->className())
           + QLatin1Char(')');
}

// The part of `rect` (in `w`'s coordinates) that w's parents leave
// visible, in window coordinates. A scroll area's viewport does not count:
// what lies beyond it is scrolled to.
QRect visiblePart(const QWidget *w, const QRect &rect)
{
    const QWidget *window = w->window();
    QRect shown(w->mapTo(window, rect.topLeft()), rect.size());
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        const QWidget *pp = p->parentWidget();
        if (pp && qobject_cast<const QAbstractScrollArea *>(pp)
            && static_cast<const QAbstractScrollArea *>(pp)->viewport() == p)
            return shown;
        shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
    }
    return shown & window->rect();
}

// A sibling of `w` that lies over part of `textRect` (window
// coordinates); one that holds all of `w` is a panel behind it.
const QWidget *coveredBy(const QWidget *w, const QRect &textRect)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return nullptr;
    const QRect own(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    const QObjectList &siblings = parent->children();
    for (const QObject *o : siblings) {
        if (o == w || !o->isWidgetType())
            continue;
        const auto *s = static_cast<const QWidget *>(o);
        if (!s->isVisible() || s->isWindow())
            continue;
        const QRect r(s->mapTo(w->window(), QPoint(0, 0)), s->size());
        if (r.intersects(textRect) && !r.contains(own))
            return s;
    }
    return nullptr;
}

// Checks one widget's text against the room `room` (widget coordinates) it
// is drawn in; `width` and `height` are what the text needs; `align` places
// a shorter text in the room.
void checkRoom(const QWidget *w, const QString &text, QRect room, int width, int height,
               Qt::Alignment align, QList<Clip> *clips)
{
    const QRect shown = visiblePart(w, room);
    if (width > shown.width()) {
        clips->append({describe(w), text, QStringLiteral("needs %1 px wide, shows %2").arg(width).arg(shown.width())});
        return;
    }
    if (height > shown.height() + 1) {
        clips->append(
            {describe(w), text, QStringLiteral("needs %1 px high, shows %2").arg(height).arg(shown.height())});
        return;
    }
    // Where the text is drawn, in window coordinates.
    QRect textRect = QStyle::alignedRect(w->layoutDirection(), align, QSize(width, std::min(height, room.height())),
                                         room);
    textRect.moveTopLeft(w->mapTo(w->window(), textRect.topLeft()));
    if (const QWidget *cover = coveredBy(w, textRect))
        clips->append({describe(w), text, QStringLiteral("covered by ") + describe(cover)});
}

QSize textSize(const QFont &font, const QString &text, int flags = Qt::TextShowMnemonic)
{
    return QFontMetrics(font).size(flags, text);
}

void checkLabel(const QLabel *label, QList<Clip> *clips)
{
    const QString text = label->text();
    if (text.isEmpty() || !label->pixmap(Qt::ReturnByValue).isNull() || label->movie())
        return;
    const int m = label->margin();
    QRect room = label->contentsRect().adjusted(m, m, -m, -m);
    if (label->indent() > 0) {
        const Qt::Alignment align = label->alignment();
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + label->indent());
        if (align & Qt::AlignRight)
            room.setRight(room.right() - label->indent());
        if (align & Qt::AlignTop)
            room.setTop(room.top() + label->indent());
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - label->indent());
    }
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    QSize need;
    if (rich) {
        QTextDocument doc;
        doc.setDocumentMargin(0);
        doc.setDefaultFont(label->font());
        doc.setHtml(text);
        if (label->wordWrap())
            doc.setTextWidth(room.width());
        need = QSize(qCeil(label->wordWrap() ? 0 : doc.idealWidth()), qCeil(doc.size().height()));
    } else if (label->wordWrap()) {
        need = QSize(0, QFontMetrics(label->font())
                            .boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | Qt::TextExpandTabs, text)
                            .height());
    } else {
        need = textSize(label->font(), text, Qt::TextExpandTabs | (label->buddy() ? Qt::TextShowMnemonic : 0));
    }
    checkRoom(label, text, room, need.width(), need.height(), label->alignment(), clips);
}

void checkButton(const QAbstractButton *button, QList<Clip> *clips)
{
    const QString text = button->text();
    if (text.isEmpty())
        return;
    QSize need = textSize(button->font(), text);
    const QSize icon = button->icon().isNull() ? QSize() : button->iconSize();
    if (icon.isValid())
        need.rwidth() += icon.width() + 4;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = text;
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    QRect room;
    Qt::Alignment align = Qt::AlignCenter;
    if (qobject_cast<const QCheckBox *>(button)) {
        room = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (qobject_cast<const QRadioButton *>(button)) {
        room = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        align = Qt::AlignLeft | Qt::AlignVCenter;
    } else if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        if (push->isFlat())
            room = button->rect();
        else
            room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    } else if (const auto *tool = qobject_cast<const QToolButton *>(button)) {
        // A tool button shows its text unless it shows its icon only.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return;
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            need = textSize(button->font(), text);
        room = button->rect().adjusted(2, 2, -2, -2);
    } else {
        room = button->rect();
    }
    checkRoom(button, text, room, need.width(), need.height(), align, clips);
}

void checkGroupTitle(const QGroupBox *group, QList<Clip> *clips)
{
    if (group->title().isEmpty())
        return;
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (group->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label =
        group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
    // The style makes the label as wide as the title; the group's edge or
    // its parents cut it.
    const QSize need = label.size();
    const QRect shown = visiblePart(group, label & group->rect());
    if (need.width() > shown.width())
        clips->append({describe(group), group->title(),
                       QStringLiteral("title needs %1 px wide, shows %2").arg(need.width()).arg(shown.width())});
}

// The value a spin box or date field shows in its edit field.
void checkSpinBox(const QAbstractSpinBox *box, QList<Clip> *clips)
{
    const QLineEdit *edit = box->findChild<QLineEdit *>();
    if (!edit || edit->text().isEmpty())
        return;
    // A line edit keeps 2 px on each side of its text, and room for the cursor.
    const int need = QFontMetrics(edit->font()).horizontalAdvance(edit->text()) + 2 * 2 + 1;
    const QRect shown = visiblePart(edit, edit->rect());
    if (need > shown.width())
        clips->append({describe(box), edit->text(),
                       QStringLiteral("needs %1 px wide, shows %2").arg(need).arg(shown.width())});
}

// The current item of a combo box that is not editable.
void checkComboBox(const QComboBox *combo, QList<Clip> *clips)
{
    if (combo->isEditable() || combo->currentText().isEmpty())
        return;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.currentText = combo->currentText();
    option.currentIcon = combo->itemIcon(combo->currentIndex());
    option.iconSize = combo->iconSize();
    option.frame = combo->hasFrame();
    option.editable = false;
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    int need = QFontMetrics(combo->font()).horizontalAdvance(option.currentText);
    if (!option.currentIcon.isNull())
        need += option.iconSize.width() + 4;
    const QRect shown = visiblePart(combo, field);
    if (need > shown.width())
        clips->append({describe(combo), option.currentText,
                       QStringLiteral("needs %1 px wide, shows %2").arg(need).arg(shown.width())});
}

// The title of each shown section of a horizontal header: the section is
// as wide as the style makes a section for that title (margins, icon, and
// the sort arrow on the sorted section).
void checkHeader(const QHeaderView *header, QList<Clip> *clips)
{
    for (int logical = 0; logical < header->count(); ++logical) {
        if (header->isSectionHidden(logical) || header->sectionSize(logical) <= 0)
            continue;
        const int need = sectionTitleWidth(header, logical);
        if (need > header->sectionSize(logical))
            clips->append({describe(header), header->model()->headerData(logical, Qt::Horizontal).toString(),
                           QStringLiteral("section %1 needs %2 px wide, shows %3")
                               .arg(logical)
                               .arg(need)
                               .arg(header->sectionSize(logical))});
    }
}

// The items of a tree in its viewport: each cell that holds a text is as
// wide as its delegate asks (icon, text and margins; the indentation of
// the tree column lies outside the cell).
void checkTreeItems(const QTreeView *tree, QList<Clip> *clips)
{
    const QAbstractItemModel *model = tree->model();
    if (!model || model->rowCount() == 0)
        return;
    const QRect viewport = tree->viewport()->rect();
    const int smallIcon = tree->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, tree);
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.font = tree->font();
    option.decorationSize = tree->iconSize().isValid() ? tree->iconSize() : QSize(smallIcon, smallIcon);
    option.showDecorationSelected = tree->style()->styleHint(QStyle::SH_ItemView_ShowDecorationSelected, nullptr, tree);
    for (QModelIndex row = model->index(0, 0, tree->rootIndex()); row.isValid(); row = tree->indexBelow(row)) {
        const QRect rowRect = tree->visualRect(row);
        if (rowRect.top() > viewport.bottom())
            break;
        if (rowRect.bottom() < viewport.top())
            continue;
        for (int column = 0; column < model->columnCount(row.parent()); ++column) {
            if (tree->isColumnHidden(column))
                continue;
            const QModelIndex cell = row.sibling(row.row(), column);
            const QString text = cell.data(Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const int need = tree->itemDelegate(cell)->sizeHint(option, cell).width();
            const int shown = tree->visualRect(cell).width();
            if (need > shown)
                clips->append({describe(tree), text,
                               QStringLiteral("column %1 needs %2 px wide, shows %3").arg(column).arg(need).arg(shown)});
        }
    }
}

// Every text of `scope` that is on show now.
void checkVisible(QWidget *scope, QList<Clip> *clips)
{
    QList<QWidget *> widgets = scope->findChildren<QWidget *>();
    widgets.prepend(scope);
    for (QWidget *w : qAsConst(widgets)) {
        if (!w->isVisible())
            continue;
        if (const auto *label = qobject_cast<QLabel *>(w))
            checkLabel(label, clips);
        else if (const auto *button = qobject_cast<QAbstractButton *>(w))
            checkButton(button, clips);
        else if (const auto *group = qobject_cast<QGroupBox *>(w))
            checkGroupTitle(group, clips);
        else if (const auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            checkSpinBox(spin, clips);
        else if (const auto *combo = qobject_cast<QComboBox *>(w))
            checkComboBox(combo, clips);
        else if (const auto *header = qobject_cast<QHeaderView *>(w))
            checkHeader(header, clips);
        else if (const auto *tree = qobject_cast<QTreeView *>(w))
            checkTreeItems(tree, clips);
    }
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// Checks what is on show in `scope`, then each page of every tab widget in
// it (nested ones page by page too).
void explore(QWidget *scope, QList<Clip> *clips)
{
    settle();
    checkVisible(scope, clips);
    const QList<QTabWidget *> tabs = scope->findChildren<QTabWidget *>();
    for (QTabWidget *tab : tabs) {
        // Only the tab widgets directly in this scope; the inner ones are
        // explored with the page that holds them.
        QWidget *outer = tab->parentWidget();
        while (outer && outer != scope && !qobject_cast<QTabWidget *>(outer))
            outer = outer->parentWidget();
        if (outer != scope || !tab->isVisible())
            continue;
        const int current = tab->currentIndex();
        for (int i = 0; i < tab->count(); ++i) {
            if (i == current)
                continue;
            tab->setCurrentIndex(i);
            explore(tab->widget(i), clips);
        }
        tab->setCurrentIndex(current);
        settle();
    }
}

// A window built for the check, with what it needs around it.
struct Built {
    std::unique_ptr<PageService> service;
    std::unique_ptr<MainWindowFixture> mainWindow;
    GatewayDesc desc;
    std::unique_ptr<QWidget> window;
    QWidget *widget = nullptr;

    ~Built()
    {
        // A page lets go of its requests before the service goes.
        if (auto *page = qobject_cast<BaseDevice *>(window.get()))
            page->removeObjRest();
        window.reset();
    }
};
using Builder = std::function<void(Built &)>;

template<typename Page>
Builder page(quint8 type, std::function<void(Page *)> prepare = {})
{
    return [type, prepare](Built &b) {
        b.service = std::make_unique<PageService>();
        QVERIFY(b.service->startService());
        b.desc.name = QStringLiteral("North shelter, rack 2");
        b.desc.type = type;
        b.desc.device_id = 31;
        b.desc.parent = &b.service->folder;
        auto *p = new Page(&b.desc, b.service->rest.get());
        b.desc.form = p;
        b.window.reset(p);
        // As the main window does with every page it makes.
        SettingDialog settings;
        p->applySettings(&settings);
        if (prepare)
            prepare(p);
    };
}

// A revision-3 board reply that fills every row of the page, with the
// longest texts the rows show.
QJsonObject fullBoard()
{
    QJsonArray stubs;
    const int rows[] = {16, 2, 4};
    int id = 1;
    for (int type = 1; type <= 3; ++type)
        for (int i = 0; i < rows[type - 1]; ++i)
            stubs.append(QJsonObject{{"id", id++}, {"type", type}, {"name", "Door"}, {"mode", 1},
                                     {"enbl", 1}, {"trap", 1}, {"do", 3}, {"state", 2}});
    QJsonArray analog;
    for (int unit : {1, 2, 4, 2, 4})
        analog.append(QJsonObject{{"id", id++}, {"Unit", unit}, {"name", "Sensor"}, {"mode", 1}, {"divider", 10},
                                  {"low", -400}, {"high", 850}, {"current", 215}});
    QJsonArray outputs;
    for (int type : {1, 2, 3})
        outputs.append(QJsonObject{{"id", id++}, {"type", type}, {"name", "Relay"}, {"mode", 1}, {"state", 3}});
    return {{"DIpullup", 1}, {"StubsPower", 3}, {"OneWireSensorsCnt", 2}, {"OneWireMode", 1},
            {"stubs", stubs}, {"ai", analog}, {"do", outputs}};
}

// A tree with the names of a real network: sites, a nested folder, and a
// device of every kind.
QJsonArray realTree()
{
    struct Node {
        int id;
        const char *name;
        int type;
        int parent;
        int preceding;
    };
    const Node nodes[] = {
        {1, "Supervised network", 0, 0, 0},
        {2, "Kyiv, Central Exchange", 0, 1, 0},
        {3, "Kyiv GW-1 (city PBX trunk)", 1, 2, 0},
        {4, "Kyiv SFP-1", 3, 2, 3},
        {5, "Kyiv XOL equipment shelter", 4, 2, 4},
        {6, "Kyiv core router", 5, 2, 5},
        {7, "Odesa, Port site", 0, 1, 2},
        {8, "Container A, north quay", 0, 7, 0},
        {9, "Odesa XOL container, street cabinet", 2, 8, 0},
    };
    QJsonArray out;
    for (const Node &n : nodes) {
        QJsonObject o{{"tree_id", n.id}, {"name", n.name}, {"type", n.type}, {"parent", n.parent},
                      {"preceding", n.preceding}};
        if (n.type != 0)
            o.insert("<device>", QJsonObject{{"device_id", 100 + n.id}, {"ipaddr", "127.0.0.1"},
                                             {"descrpt", n.name}, {"stop_comm", 1}, {"dev_role", 7}});
        out.append(o);
    }
    return out;
}

template<typename Window>
Builder plain()
{
    return [](Built &b) { b.window = std::make_unique<Window>(); };
}

const std::map<QString, Builder> &builders()
{
    static const std::map<QString, Builder> all = {
        {QStringLiteral("main window"),
         [](Built &b) {
             b.mainWindow = std::make_unique<MainWindowFixture>();
             b.mainWindow->useFakeServer();
             MainWindow &w = b.mainWindow->create();
             b.widget = &w;
             QVERIFY(b.mainWindow->loadTree(QJsonDocument(QJsonObject{{"userId", 2}, {"array", realTree()}}).toJson()));
             w.form()->treeWidget->expandAll();
         }},
        {QStringLiteral("about"), plain<About>()},
        {QStringLiteral("login"),
         [](Built &b) {
             b.service = std::make_unique<PageService>();
             QVERIFY(b.service->startService());
             b.window = std::make_unique<Login>(b.service->rest.get());
         }},
        {QStringLiteral("settings"), plain<SettingDialog>()},
        {QStringLiteral("alarms"),
         [](Built &b) {
             b.window = std::make_unique<AlarmsDialog>();
             b.window->setGeometry(ProgramSettings().FormSize);
             b.window->setStyleSheet(MainWindow::alarmsStyleSheet(ProgramSettings().fontSize));
         }},
        {QStringLiteral("history"), plain<LogDialog>()},
        {QStringLiteral("users"), plain<UsersDialog>()},
        {QStringLiteral("add user"), plain<AddEdetUserDialog>()},
        {QStringLiteral("change password"), plain<ChangePasswd>()},
        {QStringLiteral("roles"), plain<AdminRoleDialog>()},
        {QStringLiteral("add device"), plain<AddObjWizard>()},
        {QStringLiteral("add folder"),
         [](Built &b) { b.window = std::make_unique<cl_addNode>(QStringLiteral("Point_1")); }},
        {QStringLiteral("device editor"),
         [](Built &b) { b.window = std::make_unique<addEditGat>(QStringLiteral("Gateway_1")); }},
        {QStringLiteral("subscribers"), plain<SIPSubscrib>()},
        {QStringLiteral("add subscriber"), plain<AddSubscibers>()},
        {QStringLiteral("device tabs"), plain<DeviceTab>()},
        {QStringLiteral("gateway page"), page<gatewayForm>(DeviceTypeGateway)},
        {QStringLiteral("SFP page"), page<gatewayForm>(DeviceTypeSfp, [](gatewayForm *p) { p->setViewSFP(); })},
        {QStringLiteral("XOL rev 2 page"),
         page<XolForm>(DeviceTypeXol2, [](XolForm *p) { p->clear_devparams(false); })},
        {QStringLiteral("XOL rev 3 page"),
         page<XolForm>(DeviceTypeXol3,
                       [](XolForm *p) {
                           p->clear_devparams(false);
                           // A board with every row in use, on the built form.
                           p->ensureForm();
                           ObjREST board;
                           p->currentBoard = 1;
                           board.index = 1;
                           board.body = QJsonDocument(fullBoard()).toJson();
                           p->getRESTdevparamsmodule(&board);
                       })},
        {QStringLiteral("ping page"), page<PingForm>(DeviceTypePing)},
    };
    return all;
}

// The program's catalogues for `language` (1 Ukrainian), installed as long
// as the object lives.
struct Language {
    explicit Language(int language) { installed = installTranslators(language, &program, &toolkit); }
    ~Language()
    {
        QCoreApplication::removeTranslator(&program);
        QCoreApplication::removeTranslator(&toolkit);
    }
    Language(const Language &) = delete;
    Language &operator=(const Language &) = delete;
    QTranslator program;
    QTranslator toolkit;
    bool installed = false;
};

} // namespace

class TestTextFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dialogFontHasTahomaMetrics();
    void textsFit_data();
    void textsFit();
    void deviceEditorFieldsLineUp_data();
    void deviceEditorFieldsLineUp();
    void signInDialogShowsItsWholeMessage_data();
    void signInDialogShowsItsWholeMessage();
};

void TestTextFit::initTestCase()
{
    applyProgramFont(10);
}

void TestTextFit::dialogFontHasTahomaMetrics()
{
    // The family is found offscreen too: the program registers its files
    // when the font configuration does not know them.
    QCOMPARE(setUpDialogFont(), QLatin1String(DialogFontFamily));
    QCOMPARE(QFontInfo(QApplication::font()).family(), QLatin1String(DialogFontFamily));
    QCOMPARE(QApplication::font().pointSize(), 10);
    QCOMPARE(QFontInfo(QFont(QLatin1String(DialogFontAlias), 8)).family(), QLatin1String(DialogFontFamily));
    QFont bold(QLatin1String(DialogFontAlias), 8);
    bold.setBold(true);
    QVERIFY(QFontInfo(bold).bold());
    // Style sheets name the Windows family as well.
    QLabel label;
    label.setStyleSheet(QStringLiteral("font: 10pt \"MS Shell Dlg 2\";"));
    label.ensurePolished();
    QCOMPARE(QFontInfo(label.font()).family(), QLatin1String(DialogFontFamily));
    // Set up twice, nothing changes.
    QCOMPARE(setUpDialogFont(), QLatin1String(DialogFontFamily));
}

void TestTextFit::textsFit_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("language");
    for (const auto &entry : builders()) {
        QTest::newRow(qPrintable(entry.first)) << entry.first << 0;
        QTest::newRow(qPrintable(entry.first + QStringLiteral(" [uk]"))) << entry.first << 1;
    }
}

void TestTextFit::textsFit()
{
    QFETCH(QString, form);
    QFETCH(int, language);

    const Language shown(language);
    if (language == 1)
        QVERIFY2(shown.installed, "the Ukrainian catalogues do not load");

    Built built;
    builders().at(form)(built);
    if (QTest::currentTestFailed())
        return;
    QWidget *window = built.widget ? built.widget : built.window.get();
    QVERIFY(window);
    const QSize size = window->size();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    settle();

    QList<Clip> clips;
    if (auto *wizard = qobject_cast<QWizard *>(window)) {
        const QList<int> ids = wizard->pageIds();
        for (int id : ids) {
            wizard->setStartId(id);
            wizard->restart();
            explore(window, &clips);
        }
    } else {
        explore(window, &clips);
    }

    QStringList report;
    for (const Clip &c : qAsConst(clips))
        report << QStringLiteral("  %1 \"%2\": %3").arg(c.where, c.text.left(80), c.problem);
    report.removeDuplicates();
    QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("%1 at %2 x %3 (opened at %4 x %5) cuts %6 text(s):\n")
                                              .arg(form)
                                              .arg(size.width())
                                              .arg(size.height())
                                              .arg(window->width())
                                              .arg(window->height())
                                              .arg(report.size())
                                          + report.join(QLatin1Char('\n'))));

}

void TestTextFit::deviceEditorFieldsLineUp_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Ukrainian") << 1;
}

// The fields of the device editor (also the add-device wizard's second
// page) start at one edge, whatever the lengths of their labels.
void TestTextFit::deviceEditorFieldsLineUp()
{
    QFETCH(int, language);
    const Language shown(language);
    addEditGat editor(QStringLiteral("Gateway_1"));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    settle();
    const QList<QLineEdit *> fields = editor.findChildren<QLineEdit *>();
    QCOMPARE(fields.size(), 5);
    QMap<int, QString> byLeft;
    for (const QLineEdit *field : fields)
        byLeft[field->mapTo(&editor, QPoint(0, 0)).x()] += field->objectName() + QLatin1Char(' ');
    QVERIFY2(byLeft.size() == 1, qPrintable(QStringLiteral("fields start at %1").arg(
                                     QStringList(byLeft.values()).join(QStringLiteral("| ")))));
}

void TestTextFit::signInDialogShowsItsWholeMessage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("reason");   // why the operator signs in again, in the main window's words
    QTest::addColumn<bool>("serverRow");   // the operator opens the server row
    const char *const reasons[] = {
        "Session ended; the service did not answer signing in again.\n"
        "Monitoring is stopped until you sign in.",
        "Session ended; signing in again was refused.\n"
        "Monitoring is stopped until you sign in.",
        "Session ended and could not be restored.\n"
        "Monitoring is stopped until you sign in.",
    };
    for (int language : {0, 1}) {
        for (const char *reason : reasons) {
            for (bool serverRow : {false, true}) {
                const QString tag = QString::fromLatin1(reason).section(QLatin1Char('\n'), 0, 0)
                                    + (serverRow ? QStringLiteral(", the server row open") : QString())
                                    + (language == 1 ? QStringLiteral(" [uk]") : QString());
                QTest::newRow(qPrintable(tag)) << language << QString::fromLatin1(reason) << serverRow;
            }
        }
    }
}

// After a lost session the sign-in dialog opens again with the reason:
// it shows the whole of it, within its own limits.
void TestTextFit::signInDialogShowsItsWholeMessage()
{
    QFETCH(int, language);
    QFETCH(QString, reason);
    QFETCH(bool, serverRow);

    const Language shown(language);
    const QString reasonText = QCoreApplication::translate("MainWindow", qPrintable(reason));
    // The program's own words: the catalogue knows them.
    if (language == 1)
        QVERIFY2(reasonText != reason, qPrintable(reason));
    PageService service;
    QVERIFY(service.startService());
    Login login(service.rest.get());
    service.rest->setLoginDialog(&login);
    // The first sign-in, as the client opens the dialog.
    login.initLogin(QStringLiteral("http://127.0.0.1:3000"), QStringLiteral("operator"), true);
    login.showStatus(QStringLiteral("XOL Zevaved"), false);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    settle();
    login.close();
    // The session lost: the reason is given while the dialog is closed,
    // and the dialog opens again.
    login.setReason(reasonText);
    login.initLogin(QStringLiteral("http://127.0.0.1:3000"), QStringLiteral("operator"), true);
    login.showStatus(QStringLiteral("XOL Zevaved"), false);
    login.show();
    QVERIFY(QTest::qWaitForWindowExposed(&login));
    settle();
    if (serverRow) {
        QTest::mouseClick(login.form()->pushButtonHide, Qt::LeftButton);
        settle();
        QVERIFY(login.form()->comboBox_srv_ip->isVisible());
    }
    QCOMPARE(login.shownMessage(), reasonText);

    QList<Clip> clips;
    checkVisible(&login, &clips);
    QStringList report;
    for (const Clip &c : qAsConst(clips))
        report << QStringLiteral("  %1 \"%2\": %3").arg(c.where, c.text, c.problem);
    QVERIFY2(report.isEmpty(), qPrintable(QStringLiteral("at %1 x %2:\n").arg(login.width()).arg(login.height())
                                          + report.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
