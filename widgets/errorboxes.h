#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// The error boxes of one window, told one at a time. A box runs a nested
// event loop, and further replies keep arriving while the operator reads
// it: a failure told meanwhile waits until the open box is closed, then
// gets its own box. A text that is already open or waiting is not queued
// a second time (about the same, see tell()).
class ErrorBoxes
{
public:
    using Show = std::function<void(const QString &text)>;
    // Also given what tell() was given as `about`.
    using ShowAbout = std::function<void(const QString &text, const QString &about)>;

    // `show` runs one box modally and returns when it is closed.
    explicit ErrorBoxes(Show show);
    explicit ErrorBoxes(ShowAbout show);
    ~ErrorBoxes();
    ErrorBoxes(const ErrorBoxes &) = delete;
    ErrorBoxes &operator=(const ErrorBoxes &) = delete;

    // Shows the box now, or after the boxes open or waiting before it.
    // `about`, when given, names what the box is about (a change whose
    // outcome it tells, say); it goes to `show` with the text.
    void tell(const QString &text, const QString &about = QString());
    // True while a box of this window is open.
    bool showing() const { return m_showing; }
    // Forgets the texts waiting behind the open box: what one sign-in
    // had to tell is not shown in the next. Returns those of them that
    // name what they are about, as "<about> (<text>)": whoever they were
    // for has not learnt them.
    QStringList drop();
    // How a box about something is told where it cannot be shown: one
    // line, "<about> (<text>)".
    static QString aboutText(const QString &text, const QString &about);

private:
    struct Box {
        QString text;
        QString about;
        bool operator==(const Box &other) const { return text == other.text && about == other.about; }
    };
    ShowAbout m_show;
    QList<Box> m_waiting;       // the open box first
    bool m_showing = false;
    int m_drops = 0;            // drop() calls, for the box open meanwhile
    // False once this object is gone: its owner may be deleted while a box
    // is open.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
