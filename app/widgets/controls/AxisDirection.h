#pragma once

// The direction of a machine axis drawn over the canvas: a thin blue line with an arrow picture,
// horizontal or vertical.

#include <QWidget>

namespace Ui {
class AxisDirection;
}

class AxisDirection : public QWidget {
    Q_OBJECT
public:
    explicit AxisDirection(QWidget* parent = nullptr);
    ~AxisDirection() override;

    // 0 horizontal (initial), any other value vertical.
    void setOrientation(int orientation);
    int orientation() const { return m_orientation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Ui::AxisDirection* ui;
    int m_orientation = 0;
};
