#pragma once

// The image view: a graphics view of an image scene with y pointing up, a ruler whose bars start
// hidden, zoom about the cursor, panning with the middle button (or the left one under the hand
// tool) and file drops. The picture editor keeps one with its image scene.

#include "ZoomRulerView.h"
#include "canvas/scene/ToolType.h"

#include <QColor>

class ImgView : public ZoomRulerView {
    Q_OBJECT

public:
    // anchorUnderMouse: transforms and resizes keep the point under the mouse; otherwise the view
    // centre is kept on transforms and nothing on resizes.
    explicit ImgView(QWidget* parent = nullptr, bool anchorUnderMouse = false);

    void setTool(ToolType toolType);
    ToolType toolType() const { return m_toolType; }
    void setGridSpacing(int spacing);
    void setHomeRect(const QRectF& rect) { m_homeRect = rect; }
    QRectF homeRect() const { return m_homeRect; }
    QColor backgroundColor() const { return m_bgColor; }

signals:
    // A wheel turn with Ctrl alone: true forward.
    void signal_zoom(bool zoom);

public slots:
    // A tool-bar action with a value ends the drawing tool that is running.
    void slot_drawTool();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    QColor m_bgColor = QColor(235, 235, 241, 255);
    ToolType m_toolType = ToolType::Pick;
    bool m_pencilRefresh = false;
};
