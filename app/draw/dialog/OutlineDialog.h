#pragma once

#include "customUi/CDialog.h"

#include <memory>

namespace Ui {
class OutlineDialog;
}

// Asks what a contour offset needs: the distance in millimetres, outside and/or inside
// contours, and the corner type (0 straight, 1 round, 2 oblique). The two side boxes are
// remembered in uicache.ini (group "OutlineDialog", "Outside" and "Inside", both on at first).
class OutlineDialog : public CDialog {
    Q_OBJECT

public:
    // textMode: opened for the contours of texts.
    explicit OutlineDialog(bool textMode, QWidget* parent = nullptr);
    ~OutlineDialog() override;

    bool isTextMode() const { return m_textMode; }
    // The distance field runs from min to max (mm) in `steps` steps.
    void setOffsetRange(double min, double max, int steps);
    float offset() const;
    int cornerType() const { return m_cornerType; }
    // Bit 0 outside, bit 1 inside; remembers both boxes for the next opening.
    int contourMode() const;
    int sides() const { return contourMode(); }

public slots:
    int exec() override;

private slots:
    void on_pbOk_clicked();
    void on_pbClose_clicked();

private:
    void selectCorner(int type);

    std::unique_ptr<Ui::OutlineDialog> ui;
    bool m_textMode = false;
    int m_cornerType = 0;
};
