/*
 * Runs a subclass's work() on the thread, turns an exception from it into a failure kind and text
 * kept under a mutex, and then signals the delegate.
 */
#include "WorkerBase.h"

#include "DelegateDlg.h"

#include <QtGlobal>

#include <exception>
#include <new>

WorkerBase::WorkerBase()
    : QThread(nullptr)
{
}

void WorkerBase::setDelegate(DelegateDlg* delegate)
{
    // Belongs before start(): the worker thread reads this pointer without a lock.
    m_delegate = delegate;
}

WorkerBase::Failure WorkerBase::failure() const
{
    std::lock_guard<std::mutex> lock(m_failureMutex);
    return m_failure;
}

QString WorkerBase::failureText() const
{
    std::lock_guard<std::mutex> lock(m_failureMutex);
    return m_failureText;
}

void WorkerBase::setFailure(Failure failure, const QString& text)
{
    qWarning("Background work failed: %s", qUtf8Printable(text));
    std::lock_guard<std::mutex> lock(m_failureMutex);
    m_failure = failure;
    m_failureText = text;
}

void WorkerBase::run()
{
    // An exception leaving a QThread's run ends the program, and every unsaved document with it.
    try {
        work();
    } catch (const std::bad_alloc& e) {
        setFailure(Failure::OutOfMemory, QString::fromLocal8Bit(e.what()));
    } catch (const std::exception& e) {
        setFailure(Failure::Exception, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        setFailure(Failure::Exception, QString());
    }
    // Reached after a failure too, with the failure already stored. The thread is still inside
    // run() here, so the signal precedes QThread's own finished().
    notifyFinished();
}

void WorkerBase::notifyFinished()
{
    if (m_delegate)
        emit m_delegate->worker_finished();
}
