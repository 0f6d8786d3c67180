#pragma once

#include "DelegateDlg.h"

#include <memory>

namespace Ui {
class WaitingDialog;
}

// A small modal box with a busy bar and a message, shown while a worker runs; it has no close button
// and ends by itself when the work is done. Once the worker tells how far it has come
// (WorkerBase::progress), the bar shows that share. See Worker for the calling pattern.
class WaitingDialog : public DelegateDlg {
    Q_OBJECT
public:
    explicit WaitingDialog(QWidget* parent = nullptr);
    ~WaitingDialog() override;

    void setMessage(const QString& message);
    void setTitle(const QString& title);

    // Runs the worker behind a wait box and returns once its thread has finished: 1 when the
    // worker ended the box, 0 otherwise. An empty message keeps the box's own text. The caller
    // then reads the worker's result.
    static int execWorker(WorkerBase* worker, const QString& message, const QString& title, QWidget* parent);
    // The same with a Cancel button for work that can stop early: it asks the worker to stop
    // (WorkerBase::requestCancel) and the box still waits for the thread to end.
    static int execCancellableWorker(WorkerBase* worker, const QString& message, const QString& title, QWidget* parent);
    // The cancellable box for work that is mostly quick: it shows only once the work has taken
    // `graceMs`. Until then the event loop turns (painting, timers, device messages) while user
    // input waits, to be handled after the wait.
    static int execCancellableWorkerAfter(int graceMs, WorkerBase* worker, const QString& message, const QString& title,
                                          QWidget* parent);

    static QString trWaiting(); // "Waiting", the usual title
    static QString trPleaseWait(); // "Please wait for completion"

public slots:
    int exec() override;

private:
    static int run(WorkerBase* worker, const QString& message, const QString& title, QWidget* parent, bool cancellable);
    void addCancel();
    void showProgress();

    std::unique_ptr<Ui::WaitingDialog> ui;
    class QPushButton* m_cancel = nullptr; // the cancellable box's
};
