#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class CalSpectDlg;
}

// Collects the size a test figure should have and the size it came out (mm); the field page
// corrects a scale by target / actual. Both fields stay within 1 to 9999, so the division is
// always defined.
class CalSpectDlg : public CDialog {
    Q_OBJECT

public:
    CalSpectDlg(float target, float actual, QWidget* parent = nullptr);
    ~CalSpectDlg() override;

    int exec() override;

    // Both fields, clamped to their range (text that is no number gives the lower bound).
    void getSizes(float& target, float& actual);

private slots:
    void on_btnOk_clicked();
    void on_btnCancel_clicked();

private:
    float m_target = 100.0f;
    float m_actual = 100.0f;
    std::unique_ptr<Ui::CalSpectDlg> ui;
};
