#pragma once

#include <QObject>
#include <QPointer>
#include <QVector>

class QWidget;

// Tells when a modal window that something was placed for has closed: a
// window kept beneath an open modal dialog (and made to belong to its
// owner) is to be a window of its own again once no modal dialog is open.
// Each window given is watched until it is hidden or destroyed; then
// closed() is emitted from the event loop, after the code that closed it
// has returned (a dialog's exec() among it), once for all the windows
// that went in one go. Which modal windows are open then is for the
// receiver to ask (QApplication::activeModalWidget()).
class ModalWatch : public QObject
{
    Q_OBJECT
public:
    explicit ModalWatch(QObject *parent = nullptr);

    // Watches `modal` (null: nothing) until it is hidden or destroyed;
    // watching it again while it is watched changes nothing.
    void watch(QWidget *modal);

signals:
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The watched window went (hidden, or destroyed: null then).
    void gone(QObject *window);

    QVector<QPointer<QWidget>> m_modals;
    bool m_due = false;     // closed() is on its way
};
