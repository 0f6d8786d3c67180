/*
 * Shows an ellipse while the left button drags and adds a new one at the release. The preview
 * object and the markers belong to the tool and enter the scene on the first move; quit() takes
 * them out again, and the destructor calls it. Moves and the release share applyEllipse, so the
 * added object is shaped by the same code as the preview.
 */
#include "EllipseTool.h"

#include "canvas/items/CircleObject.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ToolType.h"
#include "shape/Entities.h"

#include <QDebug>
#include <QGraphicsSceneMouseEvent>

namespace {

// The semi-axes of the base circle; the placement scales it by the rectangle's sides over 20.
constexpr double kBaseRadius = 10.0;

} // namespace

EllipseTool::EllipseTool()
    : DrawTool(ToolType::Ellipse)
    , m_preview(std::make_unique<CircleObject>(nullptr))
{
}

EllipseTool::~EllipseTool()
{
    quit();
}

void EllipseTool::quit()
{
    removeItemHidden(m_preview.get());
    m_markers.remove();
}

bool EllipseTool::sceneClosing(Scene* scene)
{
    if (m_preview->scene() == scene)
        quit();
    return false;
}

void EllipseTool::applyEllipse(CircleObject* object)
{
    const QRectF r = dragRect();
    m_markers.follow();
    if (r.isEmpty())
        return;
    const auto e = std::static_pointer_cast<EllipseEntity>(object->sdk_shape());
    const QPointF c = r.center();
    // The preview still carries the stretch of the last move, so the placement goes back to
    // identity before the centre and radii are set.
    e->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    e->changeCenter(PointF2d(c.x(), c.y()));
    e->changeWidth(kBaseRadius);
    e->changeHeight(kBaseRadius);
    e->changeStartAngle(m_arc.startAngle);
    e->changeSweepAngle(m_arc.sweepAngle);
    e->changeClockwise(m_arc.clockwise);
    // Stretches about the centre, which stays put: a 40 x 20 rectangle round (100, 50) gives sx 2
    // and an x shift of 100 - 200 = -100, so the circle's edge at 110 lands on 120.
    const double sx = r.width() / (2 * kBaseRadius);
    const double sy = r.height() / (2 * kBaseRadius);
    e->changeMatrix(Matrix2dConcept<double>(sx, 0, 0, sy, c.x() - c.x() * sx, c.y() - c.y() * sy));
    object->markDirtyAndRebuild(true);
}

bool EllipseTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->buttons() != Qt::LeftButton)
        return true;
    applyEllipse(m_preview.get());
    if (!m_preview->scene()) {
        qDebug() << "EllipseTool::mouseMoveEvent";
        addItemShown(scene, m_preview.get());
        m_markers.addTo(scene);
    }
    return true;
}

bool EllipseTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() == Qt::LeftButton && !isDragWithoutArea(dragRect())) {
        auto object = QSharedPointer<CircleObject>::create(nullptr);
        applyEllipse(object.data());
        if (dragRect().isEmpty())
            centreOnClick(object.data());
        addCreatedObject(scene, object);
    }
    finish();
    return false;
}
