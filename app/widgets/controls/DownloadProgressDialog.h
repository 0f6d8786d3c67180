#pragma once

// Progress window of a file download: a progress bar, the speed, and Pause/Resume and Cancel
// buttons that the downloading code listens to. The two update calls may come from any thread.

#include "CDialog.h"

namespace Ui {
class DownloadProgressDialog;
}

class DownloadProgressDialog : public CDialog {
    Q_OBJECT
public:
    explicit DownloadProgressDialog(QWidget* parent = nullptr);
    ~DownloadProgressDialog() override;

    // Before each download: empty bar, not paused, the button and label texts of a fresh download.
    void reset();
    // Percent done (shown truncated to a whole number); any thread.
    void setProgressValue(float percent);
    // The transfer's speed value (shown as value / 100 x 0.125 MB/s); any thread.
    void setSpeed(float value);
    void setSpeedValue(float value); // same as setSpeed
    void hideControls();

signals:
    void signal_DownloadProgress_valueChanged(float value);
    void signal_updateDownloadSpeed_valueChanged(float value);
    void signal_PauseButton_clicked();
    void signal_ResumeButton_clicked();
    void singal_CloseDownloadProgressDialog();

public slots:
    void onProgressChanged(float value);
    void onSpeedChanged(float value);
    void on_PauseButton_clicked();
    void on_CancelButton_clicked();
    // Turns the bar into a busy indicator.
    void onWaitingStatus();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Ui::DownloadProgressDialog* ui;
    bool m_paused = false;
};
