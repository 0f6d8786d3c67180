#pragma once

// The cylinder of a rotary job seen end-on: a circle with the diameter and the circumference
// written inside, and a thick arc around it showing which part of the circumference the design
// covers (x = 0 at 12 o'clock), the overlap beyond one full turn in red.

#include <QWidget>

#include <optional>

namespace Ui {
class AxisPerview;
}

class AxisPerview : public QWidget {
    Q_OBJECT

public:
    explicit AxisPerview(QWidget* parent = nullptr);
    ~AxisPerview() override;

    // Cylinder diameter in mm.
    void setDiameter(float diameter);
    float diameter() const { return m_diameter; }
    // The design's left edge and width in mm; no arc is drawn before the first call.
    void setSpan(float start, float length);

    // The arc of the design in degrees, counter-clockwise from 3 o'clock: its start and its
    // extent (more than 360 when the design overlaps itself). False before the first setSpan.
    bool arcAngles(int* start, int* span) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::AxisPerview* ui;
    std::optional<float> m_spanStart;
    std::optional<float> m_spanLength;
    float m_diameter = 30.0f;
};
