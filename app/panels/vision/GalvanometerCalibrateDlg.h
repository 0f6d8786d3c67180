#pragma once

// The camera and galvanometer calibration: the vision module first calibrates the camera on a
// calibration board in the user's frame, then the laser marks a 3 x 3 and a 9 x 9 pattern that
// the camera photographs and the module turns into the field correction (written by the
// program's callbacks), and a last 3 x 3 pattern checks the field scale. At completion the first
// light source's correction is copied to the second one and the dialog is accepted.

#include "mark/MarkState.h"
#include "widgets/controls/CDialog.h"
#include "zurDI/DevPar.h"

#include <memory>

class SelectionWidget;

namespace Ui {
class GalvanometerCalibrateDlg;
}

class GalvanometerCalibrateDlg : public CDialog {
    Q_OBJECT

public:
    explicit GalvanometerCalibrateDlg(QWidget* parent = nullptr);
    ~GalvanometerCalibrateDlg() override;

    // The lens the calibration is for (1: lens B); the vision module is told at once.
    void setGalvoB(int galvoB);

    // Steps: 0 camera, 1 and 2 the 3 x 3 and 9 x 9 patterns, 5 the field scale, 6 done.
    int step() const { return m_step; }
    SelectionWidget* overlay() const { return m_overlay; }

    // Set 1's galvanometer record becomes set 0's, keeping its own correction file, with the
    // correction switched on and written to that file.
    static void copyRedCorrectionToBlue();

    // Runs the wizard for the field page: 1 when completed.
    static int run(bool galvoB);

public slots:
    void on_pushButton_Next_clicked();
    void slot_signal_devMarkState(DevPar devPar, MarkState curState, MarkState preState, QString str);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateStepDisplay();
    void box(const QString& text);

    std::unique_ptr<Ui::GalvanometerCalibrateDlg> ui;
    QWidget* m_viewfinder = nullptr;
    SelectionWidget* m_overlay = nullptr;
    int m_galvoB = 0;
    int m_step = 0;
    // The step whose pattern is being marked; 6 while none is.
    int m_pendingStep = 6;
};
