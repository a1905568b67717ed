#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Captures every message of the toolkit's message mechanism while it
// lives, from any thread, and forwards nothing. Restores the previous
// handler on exit.
class LogCapture
{
public:
    struct Entry {
        QtMsgType type;
        QString text;
        QString file;
        int line;
        QString function;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // The messages so far (a copy: other threads may add more meanwhile).
    QList<Entry> entries() const;
    bool contains(const QString &fragment) const;
    int count(const QString &fragment) const;
    QString all() const;
    void clear();

private:
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg);
    QList<Entry> m_entries;
    QtMessageHandler m_previous = nullptr;
    LogCapture *m_outer = nullptr;
    bool m_debugWasOn = false;
};
