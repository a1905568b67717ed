/*
 * Centres the button row by finding the box's QDialogButtonBox child; if none is found, the box is
 * returned as built.
 */
#include "subscrbox.h"

#include <QDialogButtonBox>

QMessageBox *makeSubscrBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                           QMessageBox::StandardButtons buttons, QWidget *parent)
{
    auto *box = new QMessageBox(icon, title, text, buttons, parent);
    if (auto *row = box->findChild<QDialogButtonBox *>())
        row->setCenterButtons(true);
    return box;
}
