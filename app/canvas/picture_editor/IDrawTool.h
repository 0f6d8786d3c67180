#pragma once

// The interface of a picture editor tool. The view hands every mouse event of its scene to the
// current tool and tells it when the picture changed under it (load, undo, redo); the tool shows
// its own items in the scene and commits each finished edit through MyQGraphicsView::setImage.

#include <QPoint>
#include <Qt>

class MyQGraphicsView;
class QGraphicsScene;
class QImage;

class IDrawTool {
public:
    virtual void activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture) = 0;
    virtual void resetImage(const QImage& picture) = 0;
    virtual void mousePress(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) = 0;
    virtual void mouseMove(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) = 0;
    virtual void mouseRelease(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) = 0;
    virtual QImage resultImage() = 0;
    virtual void apply() = 0;
    virtual ~IDrawTool() = default;
};
