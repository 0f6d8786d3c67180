/*
 * Drawing tools that plug into the view through IDrawTool: activate supplies the scene and
 * picture, then press, move and release carry one drag. The pen delivers its result to the view at
 * release, while the rectangle stays an overlay until apply removes it. Neither returns a picture
 * through resultImage, which gives a null image in these classes.
 */
#pragma once

// The annotate page's tools: a freehand pen burnt into the picture, and a dragged rectangle with
// four handles that never changes the picture. AnnotateTool is the inert form of the rectangle.

#include "IDrawTool.h"

#include <QImage>
#include <QPainterPath>
#include <QPen>

class QGraphicsPathItem;
class QGraphicsRectItem;

class AnnotateTool_Pen : public IDrawTool {
public:
    ~AnnotateTool_Pen() override;
    void activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture) override;
    void resetImage(const QImage& picture) override;
    void mousePress(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    void mouseMove(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    void mouseRelease(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    QImage resultImage() override { return QImage(); }
    // Nothing is left to do here, since a stroke is already part of the picture once the button is
    // released.
    void apply() override { }

private:
    QGraphicsScene* m_scene = nullptr;
    MyQGraphicsView* m_view = nullptr;
    QImage m_picture;
    QPen m_pen;
    // The current stroke; reset at press and again at release, so a stray release finds it empty
    // and paints nothing.
    QPainterPath m_path;
    bool m_drawing = false;
    // Set from press to release and null between strokes; the tool deletes it, although the scene
    // displays it.
    QGraphicsPathItem* m_pathItem = nullptr;
};

class AnnotateTool_Rect : public IDrawTool {
public:
    ~AnnotateTool_Rect() override;
    void activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture) override;
    void resetImage(const QImage& picture) override;
    void mousePress(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    void mouseMove(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    void mouseRelease(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    QImage resultImage() override { return QImage(); }
    void apply() override;

    // Null before the first press and after apply().
    QGraphicsRectItem* rectItem() const { return m_rect; }
    // The index must be 0 to 3, as it is not checked; the pointers are null until activate().
    QGraphicsRectItem* handle(int i) const { return m_handles[i]; }

private:
    QGraphicsScene* m_scene = nullptr;
    QPoint m_start;
    // The point last dragged to; it may lie left of or above m_start, because the corners are not
    // sorted.
    QPoint m_end;
    bool m_dragging = false;
    QGraphicsRectItem* m_rect = nullptr;
    QGraphicsRectItem* m_handles[4] = {}; // top, right, left, bottom
};

class AnnotateTool : public IDrawTool {
public:
    void activate(QGraphicsScene*, MyQGraphicsView*, const QImage&) override { }
    void resetImage(const QImage&) override { }
    void mousePress(QPoint, QPoint, Qt::MouseButtons) override { }
    void mouseMove(QPoint, QPoint, Qt::MouseButtons) override { }
    void mouseRelease(QPoint, QPoint, Qt::MouseButtons) override { }
    QImage resultImage() override { return QImage(); }
    void apply() override { }
};
