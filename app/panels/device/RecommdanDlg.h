#pragma once

#include "widgets/controls/CDialog.h"

#include "executor/CalibFunc.h"

#include <memory>

class MeasureReceiver;

namespace Ui {
class RecommdanDlg;
}

// The distortion values of a lens exchanged with the field page: scale X, Y (%), barrel X, Y,
// parallelogram X, Y, trapezoid X, Y, and the galvo size (mm).
struct RecommendValues {
    double scaleX = 100, scaleY = 100;
    double bucketX = 1, bucketY = 1;
    double prrlX = 1, prrlY = 1;
    double trapeX = 1, trapeY = 1;
    double galvoSize = 120;
};

// Recommended distortion values from a marked box: the user, or a measuring program over the
// loopback connection, enters the measured sizes; "produce" computes new values and shows them
// when every distortion factor lies strictly between 0.8 and 1.2. Stores nothing itself.
class RecommdanDlg : public CDialog {
    Q_OBJECT

public:
    RecommdanDlg(const RecommendValues& values, QWidget* parent, float theoryX, float theoryY);
    ~RecommdanDlg() override;

    int exec() override;

    // The recommended values as the edits show them now; the galvo size is the default one.
    RecommendValues result();

    // The field page's tool: runs the dialog over `values` and, when it is accepted, replaces
    // their first eight.
    static bool ask(QWidget* parent, double (&values)[9], float workWidth, float workHeight);

private slots:
    void on_btnProduce_clicked();
    void on_btnOk_clicked();
    void on_btnClose_clicked();

private:
    void syncValues(bool fromControls);

    CalibFunc::CalPar m_current;
    double m_galvoSize = 120;
    CalibFunc::Lvs m_measured;
    CalibFunc::CalPar m_recommended;
    std::unique_ptr<Ui::RecommdanDlg> ui;
    MeasureReceiver* m_receiver = nullptr;
};
