#pragma once

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"
#include "zurDI/DevPar.h"

namespace Ui {
class FcousStatusDlg;
}

// The notice "focusing completed, marking can start" that outlives the window which raised it and
// closes by itself after `delaySeconds` (its timer is the child "closeTimer").
void showFocusCompletedNotice(int delaySeconds);

// The modal "Focusing" window that stays up while the controller runs an automatic focus. It
// holds the focus output ("fcous1Gpo" of the "default" laser set) on while it exists, closes when
// the controller reports the end of the focus run and tells the user that marking can start; a
// failed focus sounds the buzzer ("buzzerGpo") until the user has read the failure message.
// Stop, Escape and the close button only close the window.
class FcousStatusDlg : public CDialog {
    Q_OBJECT
public:
    explicit FcousStatusDlg(QWidget* parent = nullptr);
    ~FcousStatusDlg() override;

    // The Z axis of the focus run (kept for the caller; the window does not read it).
    void setAxisPar(const ExtAxisPar& axis);

signals:
    void signal_updateUI(int type);

public slots:
    void slot_devFocusStatus(DevPar devPar, bool status);
    void slot_devFcousFailStatus(DevPar devPar, bool status);
    void on_btn_stop_clicked();

private:
    Ui::FcousStatusDlg* ui = nullptr;
    ExtAxisPar m_axisPar;
    // Set once the run has ended one way or the other: reports that follow belong to no window.
    bool m_ended = false;
};
