/*
 * Ties a QApplication to one InstanceGuard built from the given key; lock() passes on the guard's
 * answer, and the guard lives until the destructor.
 */
#include "application.h"

#include "instanceguard.h"

const char *const Application::InstanceKey =
    "JonsusPfxglxYfdMqyoPdyXgraikyjXxEsfgCynobyqygGchyvzjlmwu";

Application::Application(int &argc, char **argv, const QString &instanceKey)
    : QApplication(argc, argv), m_guard(new InstanceGuard(instanceKey, this))
{
}

Application::~Application()
{
    // Release the segment before the application base goes away.
    delete m_guard;
    m_guard = nullptr;
}

bool Application::lock()
{
    return m_guard->lock();
}
