#pragma once

// A frameless splash window: a picture and a status line. Executed with a worker it runs the worker
// and closes when the worker has finished and at least one second has passed since construction.

#include "DelegateDlg.h"

class QTimer;

namespace Ui {
class SplashScreenDlg;
}

class SplashScreenDlg : public DelegateDlg {
    Q_OBJECT
public:
    explicit SplashScreenDlg(QWidget* parent = nullptr);
    ~SplashScreenDlg() override;

    // Shows the picture; the window becomes 800 x 600 points.
    void setImage(const QString& path);
    // The status line; any thread. Texts sent after the splash has finished are dropped.
    void setText(const QString& text);
    // 0 lets the worker's end close the splash at once, even before the first second.
    int setMinimumSeconds(int seconds);

    void setWorker(WorkerBase* worker) override;
    void finish();

public slots:
    // Runs the worker behind the splash; returns once the worker's thread has ended.
    int exec() override;

signals:
    void setSplashScreenText(QString text);
    void finishWork();

protected slots:
    // The worker has finished (delivered on the dialog's thread).
    void onSlot_worker_finished() override;

private slots:
    void onSlot_setText(const QString& text);
    void onSlot_timer_timeout();
    void onSlot_signal_exit();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Ui::SplashScreenDlg* ui;
    QTimer* m_minimumTimer = nullptr; // the first second, started on construction ("minimumTimer")
    int m_minimumMs = 1000;
    bool m_ready = true;
};
