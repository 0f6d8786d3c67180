#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <mutex>

class DelegateDlg;

// A thread that runs one unit of work and then tells its delegate dialog that it has finished.
// The caller owns it and destroys it only after WaitingDialog::execWorker (or its own wait()) has
// returned, so the thread has always left run() by then.
//
// An exception that leaves the work ends neither the thread nor the program: the worker counts as
// failed, the result keeps its default (the failure the callers already read), and the dialog ends
// as after any other work.
class WorkerBase : public QThread {
    Q_OBJECT
public:
    enum class Failure {
        None, // the work returned
        OutOfMemory, // std::bad_alloc
        Exception, // any other exception
    };

    WorkerBase();

    void setDelegate(DelegateDlg* delegate);

    // Valid once the thread has finished, like the result.
    Failure failure() const;
    bool failed() const { return failure() != Failure::None; }
    // The exception's own text, for the log; empty when it had none.
    QString failureText() const;

    // Asks the work to stop early (the wait box's Cancel); work that can stop reads the flag,
    // which any thread may set.
    void requestCancel() { m_cancel.store(true); }
    bool cancelRequested() const { return m_cancel.load(); }
    const std::atomic<bool>* cancelFlag() const { return &m_cancel; }

    // How far the work has come, in thousandths (0 .. 1000), for work that tells it (through
    // utils::ProgressScope on this sink); -1 while it has told nothing. Any thread may read it.
    int progress() const { return m_progress.load(); }
    std::atomic<int>* progressSink() { return &m_progress; }

protected:
    void run() override; // work(), then notifyFinished(), on the worker thread
    virtual void notifyFinished(); // emits the delegate's worker_finished (queued to its thread)
    virtual void work() = 0;

private:
    void setFailure(Failure failure, const QString& text);

    DelegateDlg* m_delegate = nullptr;
    std::atomic<bool> m_cancel {false};
    std::atomic<int> m_progress {-1};
    mutable std::mutex m_failureMutex;
    Failure m_failure = Failure::None;
    QString m_failureText;
};
