#pragma once

#include "CDialog.h"

class WorkerBase;

// A dialog that starts a worker when it is executed and accepts itself when the worker reports that
// it has finished. While the worker's thread runs, Escape and close requests are swallowed: the
// dialog, and with it the caller that owns the worker, must not go away before the thread has ended.
class DelegateDlg : public CDialog {
    Q_OBJECT
public:
    explicit DelegateDlg(QWidget* parent = nullptr, Qt::WindowFlags flags = defaultFlags());

    virtual void setWorker(WorkerBase* worker);
    // For a worker the caller has started itself: exec() does not start it again, and the dialog
    // ends once its thread has finished (an exec() after that would wait for nothing: the caller
    // asks isFinished() first).
    void watchStartedWorker(WorkerBase* worker);
    WorkerBase* worker() const { return m_worker; }

public slots:
    int exec() override; // starts the worker's thread, then runs the modal loop

protected slots:
    virtual void onSlot_worker_finished();

signals:
    // Emitted on the worker's thread; reaches onSlot_worker_finished on the dialog's thread.
    void worker_finished();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool workerRunning() const;

    WorkerBase* m_worker = nullptr;
    bool m_startedByCaller = false;
};
