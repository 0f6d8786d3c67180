#pragma once

#include <QThread>

class DelegateDlg;

// A thread that runs one unit of work and then tells its delegate dialog that it has finished.
// The caller owns it and destroys it only after WaitingDialog::execWorker (or its own wait()) has
// returned, so the thread has always left run() by then.
class WorkerBase : public QThread
{
    Q_OBJECT
public:
    WorkerBase();

    void setDelegate(DelegateDlg* delegate);

protected:
    void run() override;                // work(), then notifyFinished(), on the worker thread
    virtual void notifyFinished();      // emits the delegate's worker_finished (queued to its thread)
    virtual void work() = 0;

private:
    DelegateDlg* m_delegate = nullptr;
};
