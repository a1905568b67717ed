/*
 * Builds message boxes for notices, plain texts with chosen buttons, and fixed Ok/Cancel
 * questions, and runs them through DialogRunner::exec(), which returns once the box is answered or
 * closed. The owner passed along decides whether a box is listed among the operator's or the
 * program's running dialogs.
 */
#include "messageboxes.h"

#include "dialogrunner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

bool questionBoxOpen = false;

namespace {

// Both are UTF-8 literals: the untranslated question and the resource path of its window icon.
struct Question {
    const char *text;
    const char *icon;
};

const char *const IconDelete = ":/resource/icons8-удалить-свойство-40.png";
const char *const IconConfirm = ":/resource/icons8-подтвердить-40.png";
const char *const IconExit = ":/resource/icons8-выход-40.png";

// The position is the index askQuestion() takes, so the order must match the question constants.
// QT_TRANSLATE_NOOP only marks a text for translation; its context must stay the one passed to
// translate() below.
const Question questions[QuestionCount] = {
    {QT_TRANSLATE_NOOP("QObject", "Delete this object and all associated devices?"), IconDelete},
    {QT_TRANSLATE_NOOP("QObject", "Delete the device and all related data in the database?"), IconDelete},
    {QT_TRANSLATE_NOOP("QObject", "Confirm all alarms?"), IconConfirm},
    {QT_TRANSLATE_NOOP("QObject", "A device with such an IP address already exists, continue?"), IconDelete},
    {QT_TRANSLATE_NOOP("QObject", "Exit the application?"), IconExit},
    {QT_TRANSLATE_NOOP("QObject", "Reboot device?"), IconExit},
    {QT_TRANSLATE_NOOP("QObject", "The changes you made will be lost, continue?"), IconConfirm},
};

} // namespace

void showInfoBox(const QString &title, const QString &text, DialogRunner::Owner owner)
{
    QMessageBox box;
    box.setWindowIcon(QIcon(QStringLiteral(":/resource/info.png")));
    box.setIconPixmap(QPixmap(QStringLiteral(":/resource/info.ico")));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setWindowTitle(title);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    ok->setFocus();
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    DialogRunner::exec(&box, owner);
}

QMessageBox::StandardButton showPlainTextBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                             QMessageBox::StandardButtons buttons, QWidget *parent,
                                             DialogRunner::Owner owner)
{
    // On the heap: a parent that goes while the box is open takes it along.
    QPointer<QMessageBox> box = new QMessageBox(icon, title, text, buttons, parent);
    box->setTextFormat(Qt::PlainText);
    DialogRunner::exec(box, owner);
    // Null here means the box was deleted while it ran, so there is no button to read.
    if (!box)
        return QMessageBox::NoButton;
    // Null when the box ended without a button being clicked. The answer is read before the box is
    // deleted.
    QAbstractButton *clicked = box->clickedButton();
    const QMessageBox::StandardButton answer = clicked ? box->standardButton(clicked) : QMessageBox::NoButton;
    delete box.data();
    return answer;
}

bool askQuestion(bool *flag, unsigned index)
{
    if (index >= QuestionCount) {
        qWarning() << "askQuestion: no question with index" << index;
        return false;
    }

    QMessageBox box;
    // Raised only once the index is known to be valid, and lowered after the box returns, so the
    // bool must outlive the run.
    if (flag)
        *flag = true;
    const Question &question = questions[index];
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(QObject::tr("XOL Zevaved"));
    box.setText(QCoreApplication::translate("QObject", question.text));
    box.setWindowIcon(QIcon(QString::fromUtf8(question.icon)));
    box.setWindowFlags((box.windowFlags() & ~Qt::WindowContextHelpButtonHint)
                       | Qt::WindowStaysOnTopHint);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    QPushButton *cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(ok);
    // Escape or closing the window counts as Cancel, so the result is false.
    box.setEscapeButton(cancel);
    ok->setFocus();

    // Asking to exit is not tied to a sign-in; the other questions are the operator's.
    DialogRunner::exec(&box, index == QuestionExit ? DialogRunner::Owner::Program : DialogRunner::Owner::Operator);
    if (flag)
        *flag = false;
    return box.clickedButton() == ok;
}
