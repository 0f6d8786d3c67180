#pragma once

#include "param/DeviceRecords.h"
#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class LaserTestDlg;
}

// Fires the laser once at the field centre for a set time, with the frequency, power and pulse
// width typed in and the laser settings being edited, so they can be tried without a job. The
// inputs stay disabled for the on-time; Close stops the output, Escape and the close button only
// end the dialog (the controller ends the shot by itself).
class LaserTestDlg : public CDialog {
    Q_OBJECT

public:
    explicit LaserTestDlg(QWidget* parent = nullptr);
    ~LaserTestDlg() override;

    // The set to test with and the page's light source (0 or 1); shows the rows its type uses.
    void setParam(ZurLaserSet set, int sourceIndex);

    int exec() override;

private slots:
    void on_btnLaserOn_clicked();
    void on_btnOk_clicked();

private:
    void setInputsEnabled(bool enabled);

    ZurLaserSet laserSet;
    ZurPenParam pen;
    bool laserOn = false;
    int onTimeMs = 10;
    int sourceFlag = 0; // the laser-on call's source flag: 1 for source 0, else 0
    std::unique_ptr<Ui::LaserTestDlg> ui;
};
