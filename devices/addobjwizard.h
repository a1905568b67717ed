#pragma once

#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWizard>
#include <QWizardPage>
#include <functional>

class MainWindow;
class QRadioButton;
class Ui_AddObjWizard;
class addEditGat;
struct GatewayDesc;

// What the properties page needs of the main window. Each of them is
// asked at the moment it is needed and may be empty.
struct AddObjSources {
    // A free default name: prefix + the first number 1..100 that no tree
    // row carries, or an empty name when all are taken.
    std::function<QString(const QString &prefix)> uniqueName;
    // The tree's descriptors now, for the editor's duplicate-address check.
    std::function<QList<GatewayDesc *>()> descriptors;
    // True when a descriptor of the tree holds the address now.
    std::function<bool(const QHostAddress &address)> ipInTree;
};

// First page: the kind of device.
class pageWizard : public QWizardPage
{
    Q_OBJECT
public:
    explicit pageWizard(QWidget *parent = nullptr);

    // The radio buttons in the order of the kinds.
    void setButtons(const QList<QRadioButton *> &buttons);
    // Where Next writes the chosen kind and its device class.
    void setTargets(int *deviceKind, int *deviceClass);

    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;

private:
    QList<QRadioButton *> m_buttons;
    int *m_deviceKind = nullptr;
    int *m_deviceClass = nullptr;
    int nextPageId = 0;
};

// Second page: the device editor for the chosen kind. Finish hands the new
// descriptor to returnDev; the receiver owns it from then on.
class pageWizard1 : public QWizardPage
{
    Q_OBJECT
public:
    explicit pageWizard1(QWidget *parent = nullptr);
    ~pageWizard1() override;

    // The kind chosen on the first page, 0 to 4.
    int deviceKind = 0;

    void setSources(const AddObjSources &sources) { m_sources = sources; }
    // The editor, present from initializePage to cleanupPage.
    addEditGat *editor() const { return m_editor; }

    // Abandons the page: Finish hands nothing over any more.
    void forgetNode() { m_forgotten = true; }
    bool isForgotten() const { return m_forgotten; }

    void initializePage() override;
    void cleanupPage() override;
    bool validatePage() override;
    int nextId() const override;

signals:
    void returnDev(GatewayDesc *desc);

private:
    AddObjSources m_sources;
    QPointer<addEditGat> m_editor;
    bool m_forgotten = false;
};

// The non-modal add-device wizard: kind, then properties. It sends nothing
// and never touches the tree; the main window's addObjectSlot receives the
// new descriptor and reads deviceClass meanwhile.
class AddObjWizard : public QWizard
{
    Q_OBJECT
public:
    enum PageId { KindPage = 0, PropertiesPage = 2 };

    explicit AddObjWizard(QWidget *parent = nullptr);
    ~AddObjWizard() override;

    // Takes names, the descriptor list and the duplicate-address look-up
    // from the main window. Call before the wizard is shown.
    void setMainWindow(MainWindow *mainWindow);
    // The same without a main window.
    void setSources(const AddObjSources &sources);
    // Connects the properties page's returnDev to the main window's
    // addObjectSlot(GatewayDesc*).
    void connectReturnDev();

    // The tree the wizard was opened on went away (reload, logout,
    // re-login) or the wizard is being replaced: it hides, and Finish hands
    // nothing over any more. Safe while one of its boxes is open.
    void forgetNode();

    pageWizard1 *propertiesPage() const;

    // On a shown wizard: chooses the kind of `typed`'s type, goes on to the
    // properties and fills them with typed's name, address, description and
    // device login (where the kind has one). False (and the wizard left as
    // it is) when the wizard offers no kind of that type.
    bool showTyped(const GatewayDesc &typed);
    // What the operator has chosen and typed so far: the type of the kind
    // chosen and, once on the properties page, its fields; `properties`
    // says whether that page is shown.
    GatewayDesc typed(bool *properties) const;
    // On a shown wizard: the first page with the kind of `type` chosen.
    // False when the wizard offers no kind of that type.
    bool showKind(quint8 type);

    // DeviceClass of the chosen kind, written when the first page is left.
    int deviceClass = 0;

private:
    // The radio buttons of the first page, in the order of the kinds.
    QList<QRadioButton *> kindButtons() const;

    Ui_AddObjWizard *ui;
    QPointer<MainWindow> mainWindow;
};
