#pragma once

// The magic wand: a click erases the 4-connected area whose colour lies within the tolerance of
// the clicked pixel's colour.

#include "IDrawTool.h"

#include <QImage>

class WatermarkTool : public IDrawTool {
public:
    void activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture) override;
    void resetImage(const QImage& picture) override;
    void mousePress(QPoint pos, QPoint lastPos, Qt::MouseButtons buttons) override;
    void mouseMove(QPoint, QPoint, Qt::MouseButtons) override { }
    void mouseRelease(QPoint, QPoint, Qt::MouseButtons) override { }
    QImage resultImage() override { return QImage(); }
    void apply() override { }

    void setTolerance(float tolerance) { m_tolerance = tolerance; }
    float tolerance() const { return m_tolerance; }

    // The picture with the area around `seed` erased; the picture itself when nothing applies.
    static QImage eraseArea(const QImage& picture, QPoint seed, int tolerance, bool* changed = nullptr);

private:
    QGraphicsScene* m_scene = nullptr;
    MyQGraphicsView* m_view = nullptr;
    QImage m_picture;
    float m_tolerance = 1;
};
