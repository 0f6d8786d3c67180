#pragma once

// A graphics view with rulers, zoom about the cursor, middle-button panning and file drops, drawn
// like the design canvas's view (a work rectangle with frame and shadow on a plain background)
// but without its work-area, preview and tool handling. Scene units with y up.

#include "draw/drawtool/DrawToolInteractive.h"
#include "param/Geometry.h"

#include <QColor>
#include <QGraphicsView>
#include <QPoint>
#include <QRectF>

#include <array>

class DocScene;
class GeneralAxisRuler;

class VideoView : public QGraphicsView {
    Q_OBJECT

public:
    // Colour indices: 0 background, 1 work area fill, 2-8 the ruler's colour kinds, 9 work area
    // frame, 10 work area shadow.
    static constexpr int kColorCount = 11;

    // anchorMode 0: zoom about the view centre, nothing kept on resizes; 1: the point under the
    // mouse for both.
    explicit VideoView(QWidget* parent = nullptr, int anchorMode = 0);
    ~VideoView() override;

    void setAnchorMode(int mode);
    // Scales the view by the new percent over the old one and reports the percent.
    void setZoom(float factor);
    // One step of 1.1 up to factor 10 (a factor whose whole part is 10 still stands).
    void zoomIn();
    // One step down by 1.1, until the percent falls below 2.
    void zoomOut();
    // One step that keeps the scene point under the view point in place.
    void zoomAtPoint(const QPoint& viewPoint, bool in);
    // Factor 1 about the work rectangle's centre.
    void resetZoom();
    // Fits the rectangle with `margin` pixels and the ruler around it, y up; the zoom percent and
    // factor stay as they were.
    void fitRect(const QRectF& rect, int margin);
    float zoomFactor() const { return m_zoomFactor; }
    float zoomPercent() const { return m_zoomPercent; }

    void setWorkRect(const QRectF& rect) { m_workRect = rect; }
    QRectF workRect() const { return m_workRect; }
    void setColor(int index, const QColor& color);
    QColor color(int index) const;
    void setToolCursor(ToolType tool);
    void setFixedGrid(bool on);
    void setGridSpacing(int units);
    void setRulerOption(int kind, int value);
    // The nearest grid crossing; false (out untouched) without grid lines.
    bool snapPoint(const QPointF& point, QPointF* out) const;
    // Lays the ruler out and repaints.
    void refresh();
    // The scene distance of n view pixels along x.
    double sceneLength(int n) const;
    // The scene as a document scene, or null.
    DocScene* docScene() const;
    GeneralAxisRuler* ruler() const { return m_ruler; }
    bool isPanning() const { return m_panning; }

signals:
    // The truncated zoom percent after every zoom change.
    void signal_scale(int scale);
    // The local files of a drop, one path a line, at the scene point of the drop.
    void signal_dropFile(QString sFile, PointF2d p);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void updateSceneHandles();

    std::array<QColor, kColorCount> m_colors;
    GeneralAxisRuler* m_ruler = nullptr;
    QRectF m_workRect = QRectF(-50, -50, 100, 100);
    QPoint m_lastPos;
    bool m_panning = false;
    float m_zoomPercent = 100.0f;
    float m_zoomFactor = 1.0f;
};
