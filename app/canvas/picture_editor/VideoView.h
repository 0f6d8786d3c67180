#pragma once

// A graphics view with rulers, zoom about the cursor, middle-button panning and file drops, drawn
// like the design canvas's view (a work rectangle with frame and shadow on a plain background)
// but without its work-area, preview and tool handling. Scene units with y up.

#include "ZoomRulerView.h"
#include "canvas/scene/ToolType.h"

#include <QColor>

#include <array>

class DocScene;

class VideoView : public ZoomRulerView {
    Q_OBJECT

public:
    // Colour indices: 0 background, 1 work area fill, 2-8 the ruler's colour kinds, 9 work area
    // frame, 10 work area shadow.
    static constexpr int kColorCount = 11;

    // anchorMode 0: zoom about the view centre, nothing kept on resizes; 1: the point under the
    // mouse for both.
    explicit VideoView(QWidget* parent = nullptr, int anchorMode = 0);

    void setAnchorMode(int mode);
    // The work rectangle is the home rectangle: the view first fits it and resetZoom centres on it.
    void setWorkRect(const QRectF& rect) { m_homeRect = rect; }
    QRectF workRect() const { return m_homeRect; }
    void setColor(int index, const QColor& color);
    QColor color(int index) const;
    void setToolCursor(ToolType tool);
    void setGridSpacing(int units);
    void setRulerOption(int kind, int value);
    // Lays the ruler out and repaints.
    void refresh();
    // The scene distance of n view pixels along x.
    double sceneLength(int n) const { return pixelsToScene(n); }
    // The scene as a document scene, or null.
    DocScene* docScene() const;

protected:
    void wheelEvent(QWheelEvent* event) override;
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    std::array<QColor, kColorCount> m_colors;
};
