#pragma once

// A picture label on which the mouse draws two boxes: the outline of a
// workpiece (red) and, optionally, a feature giving its direction (blue). The
// left button draws the box being edited, the right button removes it.

#include <QLabel>
#include <QPoint>

class CustomLabel : public QLabel {
    Q_OBJECT

public:
    // A box as drawn, in label coordinates: from where the button went down to
    // where it went up.
    struct Box {
        QPoint start;
        QPoint end;
        bool drawn = false;
    };

    explicit CustomLabel(QWidget* parent = nullptr);

    // Which box the mouse draws: the outline (the default) or the direction box.
    void setEditingOutline(bool outline) { m_editingOutline = outline; }
    bool isEditingOutline() const { return m_editingOutline; }
    const Box& outlineBox() const { return m_outline; }
    const Box& directionBox() const { return m_direction; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Box& editedBox() { return m_editingOutline ? m_outline : m_direction; }

    bool m_editingOutline = true;
    bool m_dragging = false;
    Box m_outline;
    Box m_direction;
};
