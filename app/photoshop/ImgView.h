#pragma once

// The image view: a graphics view of an image scene with y pointing up, a ruler whose bars start
// hidden, zoom about the cursor, panning with the middle button (or the left one under the hand
// tool) and file drops. The picture editor keeps one with its image scene.

#include "draw/drawtool/DrawToolInteractive.h"
#include "param/Geometry.h"

#include <QColor>
#include <QGraphicsView>
#include <QPoint>
#include <QRectF>

class GeneralAxisRuler;

class ImgView : public QGraphicsView {
    Q_OBJECT

public:
    // anchorUnderMouse: transforms and resizes keep the point under the mouse; otherwise the view
    // centre is kept on transforms and nothing on resizes.
    explicit ImgView(QWidget* parent = nullptr, bool anchorUnderMouse = false);
    ~ImgView() override;

    // Scales the view so that the rectangle fits with `margin` pixels (and the ruler) around it,
    // y up, centred on it. The zoom percent and factor stay as they were.
    void fitRect(const QRectF& rect, int margin);
    void setTool(int toolType);
    int toolType() const { return m_toolType; }
    // One step of 1.1 up to factor 10 (a factor whose whole part is 10 still stands).
    void zoomIn();
    // One step down by 1.1, until the percent falls below 2.
    void zoomOut();
    // Scales the view by the new percent over the old one and reports the percent.
    void setZoom(float factor);
    // Factor 1 about the home rectangle's centre.
    void resetZoom();
    float zoomFactor() const { return m_zoomFactor; }
    float zoomPercent() const { return m_zoomPercent; }
    // The factor the next zoom step starts from (setZoom leaves it alone).
    void setZoomFactor(float factor) { m_zoomFactor = factor; }
    void setFixedGrid(bool on);
    void setGridSpacing(int spacing);
    void setHomeRect(const QRectF& rect) { m_homeRect = rect; }
    QRectF homeRect() const { return m_homeRect; }
    // The scene distance of n view pixels along x.
    double pixelsToScene(int n) const;
    // The nearest grid crossing; false (out untouched) without grid lines.
    bool snapPoint(const QPointF& point, QPointF* out) const;
    GeneralAxisRuler* ruler() const { return m_ruler; }
    QColor backgroundColor() const { return m_bgColor; }
    bool isPanning() const { return m_panning; }

signals:
    void signal_scale(int scale);
    // A wheel turn with Ctrl alone: true forward.
    void signal_zoom(bool zoom);
    // The local files of a drop, one path a line, at the scene point of the drop.
    void signal_dropFile(QString sFile, PointF2d p);

public slots:
    // A tool-bar action with a value ends the drawing tool that is running.
    void slot_drawTool();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void updateSceneHandles();

    GeneralAxisRuler* m_ruler = nullptr;
    QColor m_bgColor = QColor(235, 235, 241, 255);
    QRectF m_homeRect = QRectF(-50, -50, 100, 100);
    QPoint m_panAnchor;
    int m_toolType = Tool::Pick;
    bool m_panning = false;
    bool m_pencilRefresh = false;
    float m_zoomPercent = 100.0f;
    float m_zoomFactor = 1.0f;
};
