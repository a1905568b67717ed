#pragma once

#include <QMessageBox>

class QString;
class QWidget;

// The question and notice boxes of the subscriber window and its dialog:
// title "XOL Zevaved", the given icon, text and buttons, the button row
// centred. The caller runs the box through DialogRunner and owns it.
QMessageBox *makeSubscrBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                           QMessageBox::StandardButtons buttons, QWidget *parent = nullptr);
