#pragma once

#include <QDialog>

namespace Ui {
class About;
}

// The client's information dialog: name, version with build id, maker and
// support contacts.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent = nullptr);
    ~About() override;

    // "XOL Zevaved Client ver. 3.15.1:<build id in hex>"
    static QString versionText();

private:
    Ui::About *ui;
};
