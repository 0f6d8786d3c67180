#pragma once

// A transparent layer over a camera view on which the user drags a frame with the left button.
// It follows its parent's size and shows the frame in red while selecting is enabled.

#include <QPoint>
#include <QRect>
#include <QWidget>

class SelectionWidget : public QWidget {
public:
    explicit SelectionWidget(QWidget* parent);

    void clearSelection();
    void setSelectable(bool on) { m_enabled = on; }
    // The frame between the two corners, corners included (a point frame without a drag).
    QRect selectionRect() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint m_start;
    QPoint m_end;
    bool m_dragging = false;
    bool m_enabled = false;
};

// The capture with everything outside the user's frame black, the frame taken from the overlay
// on which the capture is shown fitted and centred. A frame narrower or lower than 80 pixels
// gives the capture unchanged.
QImage cropToSelection(const SelectionWidget* overlay, const QImage& capture);
