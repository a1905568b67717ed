#pragma once

#include <QApplication>
#include <QString>

class InstanceGuard;

// The program's application object. It owns the single-instance guard: only
// one client runs on the machine at a time.
class Application : public QApplication
{
    Q_OBJECT
public:
    // Key of the single-instance segment.
    static const char *const InstanceKey;

    // The key can be replaced for tests; the program uses InstanceKey.
    Application(int &argc, char **argv, const QString &instanceKey = QLatin1String(InstanceKey));
    ~Application() override;

    // True when this process now holds the single-instance segment, false
    // when another instance holds it or it cannot be created.
    bool lock();

private:
    InstanceGuard *m_guard;
};
