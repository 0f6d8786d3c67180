#pragma once

#include "widgets/controls/CDialog.h"

#include <memory>

namespace Ui {
class OutlineDialog;
}

// Asks what a contour offset needs: the distance in millimetres (spin box and slider, the slider
// counting hundredths), outside and/or inside contours, and the corner type (0 straight, 1 round,
// 2 oblique). uicache.ini group "OutlineDialog" remembers the corner type ("CornerType", written as
// soon as it changes) and the two side boxes ("Outside", "Inside", written when the caller reads
// the contour mode); the distance starts at 1 mm each time.
class OutlineDialog : public CDialog {
    Q_OBJECT

public:
    explicit OutlineDialog(QWidget* parent = nullptr);
    ~OutlineDialog() override;

    // The distance runs from min to max (mm) in `steps` steps; both controls then show the held
    // distance, brought into that range.
    void setOffsetRange(double min, double max, int steps);
    float offset() const { return m_offset; }
    int cornerType() const { return m_cornerType; }
    // Bit 0 outside, bit 1 inside; remembers both boxes for the next opening.
    int contourMode() const;

public slots:
    int exec() override;

private slots:
    void on_offsetDistance_valueChanged(double value);
    void on_slider_valueChanged(int value);
    void on_pushButton_StraightCorner_clicked();
    void on_pushButton_RoundCorner_clicked();
    void on_pushButton_ObliqueCorner_clicked();
    void on_pbOk_clicked();
    void on_pbClose_clicked();

private:
    void selectCorner(int type);

    std::unique_ptr<Ui::OutlineDialog> ui;
    float m_offset = 1.0f;
    int m_cornerType = 0;
};
