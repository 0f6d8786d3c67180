#pragma once

// Crop and flip: a crop box (rectangle or inscribed ellipse) over a grey mask, moved by its edges
// or as a whole; apply crops, the flips mirror the picture.

#include "IDrawTool.h"

#include <QImage>
#include <QRect>

#include <memory>

class QGraphicsEllipseItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;

class AdjustTool : public IDrawTool {
public:
    AdjustTool();
    ~AdjustTool() override;

    void activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture) override;
    void resetImage(const QImage& picture) override;
    void mousePress(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    void mouseMove(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    void mouseRelease(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    QImage resultImage() override;
    void apply() override;

    // 0 rectangle of free proportion, 1 ellipse.
    void setRatio(int ratio);
    void flipX();
    void flipY();

    // The crop box: top-left corner and exclusive bottom-right corner.
    QPoint boxStart() const { return m_start; }
    QPoint boxEnd() const { return m_end; }
    int ratio() const { return m_ratio; }
    // The mask shown now (grey outside the crop shape, clear inside).
    QImage maskImage() const { return m_maskImage; }

    static double pointLineDistance(QPoint p, QPoint a, QPoint b);

private:
    // Rebuilds the mask, letting events run after each row; false when the tool ended or a newer
    // rebuild started meanwhile (the caller then touches nothing more).
    bool updateMask();
    bool dragEdge(QPoint pos, QPoint lastPos);
    bool dragBox(QPoint pos, QPoint lastPos);
    void placeHandles(int w, int h);

    QGraphicsScene* m_scene = nullptr;
    MyQGraphicsView* m_view = nullptr;
    QImage m_picture;
    QRect m_bounds;
    QPoint m_start;
    QPoint m_end;
    int m_ratio = 0;
    bool m_pressed = false;
    bool m_edgeDrag = false;
    int m_edge = 0; // 0 bottom, 1 left, 2 top, 3 right
    bool m_boxDrag = false;
    QGraphicsRectItem* m_frame = nullptr;
    QGraphicsEllipseItem* m_ellipse = nullptr;
    QGraphicsPixmapItem* m_mask = nullptr;
    QGraphicsRectItem* m_handles[4] = {}; // top, right, left, bottom
    QImage m_maskImage;
    int m_maskGeneration = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
