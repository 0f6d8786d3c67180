#pragma once

// The eraser: a round brush paints a stroke layer; each release lowers the picture's alpha by the
// layer's alpha.

#include "IDrawTool.h"

#include <QColor>
#include <QImage>
#include <QRect>

class QGraphicsPixmapItem;
class ImageLayerItem;

class FinetuneTool : public IDrawTool {
public:
    FinetuneTool();
    ~FinetuneTool() override;

    void activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture) override;
    void resetImage(const QImage& picture) override;
    void mousePress(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    void mouseMove(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    void mouseRelease(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    QImage resultImage() override;
    void apply() override;

    // The brush diameter in picture pixels.
    void setSize(float diameter);
    float size() const { return m_diameter; }
    // The painted stroke layer not applied yet.
    QImage strokeLayer() const { return m_stroke; }
    void stamp(QPoint pos);

private:
    void drawCursor();

    QGraphicsScene* m_scene = nullptr;
    MyQGraphicsView* m_view = nullptr;
    QImage m_picture;
    float m_diameter = 100;
    QColor m_colour;
    QImage m_stroke;
    QRect m_painted; // where the stroke layer holds paint
    QImage m_brush;
    bool m_drawing = false;
    float m_travelled = 0;
    ImageLayerItem* m_strokeItem = nullptr;
    QGraphicsPixmapItem* m_cursorItem = nullptr;
};
