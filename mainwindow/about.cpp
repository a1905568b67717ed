/*
 * Fills the dialog from its form and shows the composed version text in a label.
 */
#include "about.h"

#include "ui_About.h"
#include "version.h"

About::About(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::About)
{
    ui->setupUi(this);
    ui->label_version->setText(versionText());
    setWindowIcon(QIcon(QStringLiteral(":/resource/icons8-about-40.png")));
}

About::~About()
{
    delete ui;
}

QString About::versionText()
{
    // Version 3.15.1 with build id 0x1f gives "3.15.1:1f"; the cast matches %llx.
    return tr("XOL Zevaved Client ver. %1")
        .arg(QString::asprintf("%d.%d.%d:%llx", XolVersion::Major, XolVersion::Minor, XolVersion::Patch,
                               static_cast<unsigned long long>(XolVersion::BuildId)));
}
