/*
 * Runs a subclass's work, then signals the delegate; set the delegate before starting, since run()
 * reads it without a lock.
 */
#include "customUi/WorkerBase.h"

#include "customUi/DelegateDlg.h"

WorkerBase::WorkerBase()
    : QThread(nullptr)
{
}

void WorkerBase::setDelegate(DelegateDlg* delegate)
{
    m_delegate = delegate;
}

void WorkerBase::run()
{
    work();
    notifyFinished();
}

void WorkerBase::notifyFinished()
{
    if (m_delegate)
        emit m_delegate->worker_finished();
}
