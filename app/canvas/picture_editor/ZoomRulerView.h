#pragma once

// What the image view and the video view share: a graphics view of scene units with y up, a ruler,
// zoom steps about a point, middle-button panning, arrows that never scroll, and local file drops.
// Each view adds its own tools and background.

#include "param/Geometry.h"

#include <QGraphicsView>
#include <QPoint>
#include <QRectF>

class GeneralAxisRuler;

class ZoomRulerView : public QGraphicsView {
    Q_OBJECT

public:
    ~ZoomRulerView() override;

    // Scales the view so that the rectangle fits with `margin` pixels (and the ruler) around it,
    // y up, centred on it. The zoom percent and factor stay as they were.
    void fitRect(const QRectF& rect, int margin);
    // Scales the view by the new percent over the old one and reports the percent.
    void setZoom(float factor);
    // One step of 1.1 up to factor 10 (a factor whose whole part is 10 still stands).
    void zoomIn();
    // One step down by 1.1, until the percent falls below 2.
    void zoomOut();
    // One step that keeps the scene point under the view point in place.
    void zoomAtPoint(const QPoint& viewPoint, bool in);
    // Factor 1 about the home rectangle's centre.
    void resetZoom();
    float zoomFactor() const { return m_zoomFactor; }
    float zoomPercent() const { return m_zoomPercent; }
    // The factor the next zoom step starts from (setZoom leaves it alone).
    void setZoomFactor(float factor) { m_zoomFactor = factor; }
    void setFixedGrid(bool on);
    // The nearest grid crossing; false (out untouched) without grid lines.
    bool snapPoint(const QPointF& point, QPointF* out) const;
    // The scene distance of n view pixels along x.
    double pixelsToScene(int n) const;
    GeneralAxisRuler* ruler() const { return m_ruler; }
    bool isPanning() const { return m_panning; }

signals:
    // The truncated zoom percent after every zoom change.
    void signal_scale(int scale);
    // The local files of a drop, one path a line, at the scene point of the drop.
    void signal_dropFile(QString sFile, PointF2d p);

protected:
    // anchorUnderMouse: transforms and resizes keep the point under the mouse; otherwise the view
    // centre is kept on transforms and nothing on resizes. The view first fits the home rectangle.
    ZoomRulerView(QWidget* parent, bool anchorUnderMouse);

    // A press of the middle button starts panning; its release ends it.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Pans while the middle button alone is held and keeps the ruler's cursor marks on the mouse.
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    // Accepts the drop and reports it when it holds local files, otherwise ignores it.
    void dropEvent(QDropEvent* event) override;

    // Starts panning at the view point (the next pan step scrolls from there).
    void startPan(const QPoint& pos);
    // Scrolls by the move from the last pan point to pos.
    void panTo(const QPoint& pos);
    void setPanning(bool on) { m_panning = on; }
    void updateSceneHandles();

    // What the view first fits and resetZoom centres on.
    QRectF m_homeRect = QRectF(-50, -50, 100, 100);

private:
    GeneralAxisRuler* m_ruler = nullptr;
    QPoint m_panAnchor;
    bool m_panning = false;
    float m_zoomPercent = 100.0f;
    float m_zoomFactor = 1.0f;
};
