/*
 * On a left click, erases an area of the picture starting from the clicked pixel, within the
 * tolerance, and commits the result to the view as one undo step.
 */
#include "WatermarkTool.h"
#include "MyQGraphicsView.h"
#include "core/utils/Imaging.h"

#include <QDebug>
#include <QGraphicsScene>

void WatermarkTool::activate(QGraphicsScene* scene, MyQGraphicsView* view, const QImage& picture)
{
    m_scene = scene;
    m_view = view;
    m_picture = picture;
}

void WatermarkTool::resetImage(const QImage& picture)
{
    m_picture = picture;
}

QImage WatermarkTool::eraseArea(const QImage& picture, QPoint seed, int tolerance, bool* changed)
{
    return Imaging::eraseArea(picture, seed, tolerance, changed);
}

void WatermarkTool::mousePress(QPoint pos, QPoint, Qt::MouseButtons buttons)
{
    if (buttons != Qt::LeftButton)
        return;
    qDebug() << "Qt::MouseButton::LeftButton:" << pos;
    bool changed = false;
    const QImage result = eraseArea(m_picture, pos, static_cast<int>(m_tolerance), &changed);
    // A click outside the picture or on a transparent pixel changes nothing and records no step.
    if (!changed)
        return;
    // The tool's own copy is renewed here because setImage does not call resetImage; the next
    // click then builds on this result.
    m_picture = result;
    m_view->setImage(m_picture, false);
    m_scene->update();
}
