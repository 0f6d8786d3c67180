#pragma once

#include "CWidget.h"

// A frameless window that the user moves by dragging any free spot and resizes by a band along its
// edges, through the window system (QWindow::startSystemMove / startSystemResize).
class CWindow : public CWidget {
    Q_OBJECT
public:
    // Where a point of the window lies, with the numbers the window systems use for them.
    enum HitArea {
        HitCaption = 2,
        HitLeft = 10,
        HitRight = 11,
        HitTop = 12,
        HitTopLeft = 13,
        HitTopRight = 14,
        HitBottom = 15,
        HitBottomLeft = 16,
        HitBottomRight = 17,
    };

    explicit CWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    // The width of the resize band; also the window's contents margins.
    void setBorderWidth(int width);
    int borderWidth() const { return m_borderWidth; }

    // The area of point p in a window of the given size with a resize band of the given width. The
    // band's bounds are strict: the outermost column and row (x = 0, y = 0) count as caption.
    static HitArea hitTest(const QPoint& p, const QSize& size, int border);

protected:
    void mousePressEvent(QMouseEvent* e) override;

private:
    int m_borderWidth = 2;
};
