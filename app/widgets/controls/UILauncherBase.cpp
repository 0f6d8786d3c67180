#include "UILauncherBase.h"

#include "QorvEvent.h"

#include <QCoreApplication>
#include <QThread>

#include <climits>

UILauncherBase::UILauncherBase()
    : QObject(nullptr)
{
}

int UILauncherBase::exec()
{
    m_done = false;
    QThread* gui = QCoreApplication::instance()->thread();
    if (QThread::currentThread() == gui) {
        const int result = launch();
        m_done = true;
        return result;
    }
    // Events for this object are handled by the thread it lives in, so it moves to the GUI thread
    // for the run; the GUI thread hands it back before it wakes us.
    auto* request = new QorvEvent<LaunchEventType>();
    QThread* returnTo = thread() == gui ? nullptr : thread();
    {
        // Publishes the launcher, its arguments and the request to the GUI thread (see event()).
        std::lock_guard<std::mutex> lock(m_mutex);
        m_returnTo = returnTo;
    }
    if (returnTo)
        moveToThread(gui);
    QCoreApplication::postEvent(this, request, INT_MAX);
    return wait();
}

int UILauncherBase::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_finished.wait(lock, [this] { return m_done.load(); });
    return m_result;
}

void UILauncherBase::setResult(int result)
{
    // Notified under the lock: the waiter cannot wake, return and destroy this launcher before
    // the GUI thread has let go of the mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_result = result;
    m_done = true;
    m_finished.notify_all(); // the shared launcher may have more than one caller waiting
}

bool UILauncherBase::event(QEvent* e)
{
    if (e->type() != QEvent::Type(LaunchEventType))
        return QObject::event(e);
    QThread* returnTo = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        returnTo = m_returnTo;
    }
    const int result = launch();
    if (returnTo)
        moveToThread(returnTo);
    setResult(result); // the last touch: the caller may destroy the launcher from here on
    return true;
}
