/*
 * Ties a modal dialog to a worker thread: a worker is handed over first, then exec() runs the loop
 * until the worker's end accepts the dialog. Which of the two hand-over methods was used decides
 * whether exec() starts the thread.
 */
#include "DelegateDlg.h"

#include "WorkerBase.h"

#include <QCloseEvent>
#include <QKeyEvent>

DelegateDlg::DelegateDlg(QWidget* parent, Qt::WindowFlags flags)
    : CDialog(parent, flags, QString())
{
}

void DelegateDlg::setWorker(WorkerBase* worker)
{
    connect(this, &DelegateDlg::worker_finished, this, &DelegateDlg::onSlot_worker_finished,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    m_worker = worker;
    worker->setDelegate(this);
}

void DelegateDlg::watchStartedWorker(WorkerBase* worker)
{
    m_worker = worker;
    m_startedByCaller = true;
    connect(worker, &QThread::finished, this, &DelegateDlg::onSlot_worker_finished, Qt::QueuedConnection);
}

int DelegateDlg::exec()
{
    // The thread may end before the modal loop runs; the finish call is queued, so it waits and
    // accepts the dialog once the loop handles events.
    if (m_worker && !m_startedByCaller)
        m_worker->start(QThread::InheritPriority);
    return CDialog::exec();
}

void DelegateDlg::onSlot_worker_finished()
{
    accept();
}

bool DelegateDlg::workerRunning() const
{
    return m_worker && m_worker->isRunning();
}

void DelegateDlg::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && workerRunning()) {
        e->accept();
        return;
    }
    CDialog::keyPressEvent(e);
}

void DelegateDlg::closeEvent(QCloseEvent* e)
{
    if (workerRunning()) {
        e->ignore();
        return;
    }
    CDialog::closeEvent(e);
}
