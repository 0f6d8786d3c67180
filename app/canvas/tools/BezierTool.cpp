/*
 * Collects cubic segments in m_path from presses and drags and writes each change into a preview
 * object. The first press opens a segment with all its points in one place, the second sets its
 * end, and each later press appends a segment; m_awaitingEnd tells the first two apart. Dragging
 * bends the last segment only. A right release asks how to end, and a closed or finished path is
 * written into a new object before quit() clears the state.
 */
#include "BezierTool.h"

#include "canvas/items/BezierObject.h"
#include "canvas/items/CollisionPathItem.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/ObjectFactory.h"
#include "canvas/items/PathGeometry.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ToolType.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainterPath>

namespace {

// An object of the Bezier class with a new entity named after the kind.
QSharedPointer<InteractiveObject> makeBezierObject()
{
    QSharedPointer<InteractiveObject> object = createObjectForShapeType(kShapeBezier);
    object->sdk_setShape(std::make_shared<BezierEntity>(Translate::shapeTypeName(kShapeBezier).toStdString()));
    return object;
}

// The preview: a drawing preview (no control arms before the current segment), node handles.
QSharedPointer<InteractiveObject> makePreview()
{
    QSharedPointer<InteractiveObject> object = makeBezierObject();
    if (auto* bezier = qobject_cast<BezierObject*>(object.data())) {
        bezier->setDrawPreview(true);
        bezier->setNodeEditMode(true);
    }
    return object;
}

// The path into the entity: no rotation or skew, this one path, its closed flag.
void writePath(InteractiveObject* object, const BezierPath& path)
{
    // The Bezier object also takes the current segment, whose control points it shows.
    if (auto* bezier = qobject_cast<BezierObject*>(object)) {
        bezier->setWorkingPath(path);
        return;
    }
    const auto entity = std::dynamic_pointer_cast<BezierEntity>(object->sdk_shape());
    if (!entity)
        return;
    entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    entity->changeBezierPaths(makeBezierPaths(path));
    entity->changeClosed(path.closed);
    object->markDirtyAndRebuild(true);
}

BezierSegment cubic(const QPointF& p0, const QPointF& p1, const QPointF& p2, const QPointF& p3)
{
    BezierSegment s;
    s.degree = 3;
    setBezierPoint(s, kBezierStart, toPoint2d(p0));
    setBezierPoint(s, kBezierControl1, toPoint2d(p1));
    setBezierPoint(s, kBezierControl2, toPoint2d(p2));
    setBezierPoint(s, kBezierEnd, toPoint2d(p3));
    return s;
}

} // namespace

BezierTool::BezierTool()
    : DrawTool(ToolType::Bezier)
    , m_preview(makePreview())
    , m_tangentLine(std::make_unique<CollisionPathItem>(nullptr, -1))
{
    const QColor handleColour(155, 155, 255, 255);
    m_tangentLine->setColor(handleColour);
    m_tangentLine->setActiveColor(handleColour);
    m_tangentLine->setPenStyle(Qt::DashLine);
}

BezierTool::~BezierTool()
{
    // Takes the preview, markers and line off their scene while the members still exist; in a
    // destructor the call reaches this class's quit().
    quit();
}

void BezierTool::quit()
{
    m_awaitingEnd = false;
    removeItemHidden(m_preview.data());
    m_markers.remove();
    removeItemHidden(m_tangentLine.get());
    // An empty list is what makes the next press start a new path.
    m_path.segments.clear();
}

bool BezierTool::sceneClosing(Scene* scene)
{
    // The line joins a scene later than the preview, so either one counts; the closing of another
    // scene leaves a path in progress alone.
    if (m_preview->scene() == scene || m_tangentLine->scene() == scene)
        quit();
    return false;
}

void BezierTool::setTangentLine(const QPointF& from, const QPointF& to)
{
    QPainterPath line;
    line.moveTo(from);
    line.lineTo(to);
    m_tangentLine->setPath(line);
}

void BezierTool::applyPath(InteractiveObject* object, bool closed)
{
    m_markers.follow();
    setTangentLine(pressPoint(), currentPoint());
    // The closed flag goes into a copy, so m_path keeps its own while drawing goes on.
    BezierPath copy = m_path;
    copy.closed = closed;
    writePath(object, copy);
}

void BezierTool::dragControl(InteractiveObject* object)
{
    const QPointF m = currentPoint();
    m_markers.followCurrent();
    // Without a segment there is no last one to bend, and back() on an empty vector is undefined.
    if (m_path.segments.empty())
        return;
    setTangentLine(pressPoint(), m);
    BezierSegment& last = m_path.segments.back();
    // With the end at (10, 0) and the pointer at (14, 3), the incoming control point becomes (6,
    // -3), opposite the pointer.
    setBezierPoint(last, kBezierControl2, toPoint2d(reflectPoint(fromPoint2d(last[kBezierEnd]), m)));
    writePath(object, m_path);
}

bool BezierTool::mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    // A right press reaches the tools as a left press; the path ends with the right release alone.
    if (!isRealLeftPress(event->button(), event->buttons()))
        return true;
    const QPointF p = pressPoint();
    if (m_path.segments.empty()) {
        addItemShown(scene, m_preview.data());
        // Node handles only: frame handles around a path being drawn would offer a transform.
        if (m_preview->usesNodeHandles())
            m_preview->setHandleState(1);
        // All four points coincide until the next press moves the end; the first control point
        // stays on the start.
        m_path.segments.push_back(cubic(p, p, p, p));
        m_awaitingEnd = true;
        m_markers.addTo(scene);
    } else if (m_awaitingEnd) {
        setBezierPoint(m_path.segments.back(), kBezierEnd, toPoint2d(p));
        applyPath(m_preview.data(), false);
        m_awaitingEnd = false;
    } else {
        const BezierSegment last = m_path.segments.back();
        const QPointF end = fromPoint2d(last[kBezierEnd]);
        // Mirroring the last incoming control point gives this segment's outgoing one: end (10, 0)
        // and control (6, -3) give (14, 3), so both handles lie on one line through the node. The
        // second control point starts on the new end, and a drag then pulls it away.
        m_path.segments.push_back(cubic(end, reflectPoint(end, fromPoint2d(last[kBezierControl2])), p, p));
        setTangentLine(pressPoint(), currentPoint());
        addItemShown(scene, m_tangentLine.get());
    }
    // Set before the path is written, since the preview shows the control points of the current
    // segment.
    m_path.currentIndex = static_cast<int>(m_path.segments.size()) - 1;
    applyPath(m_preview.data(), false);
    return true;
}

bool BezierTool::mouseMoveEvent(QGraphicsSceneMouseEvent* event, Scene*)
{
    // Between the first two presses there is no end node yet to pull a handle from.
    if (event->buttons() == Qt::LeftButton && !m_awaitingEnd)
        dragControl(m_preview.data());
    return true;
}

bool BezierTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::RightButton)
        return true;
    if (m_path.segments.empty()) {
        finish();
        return true;
    }
    const int choice = runEndMenu(scene->view(), event->screenPos());
    // No choice keeps the path, so drawing can go on.
    if (choice == EndNone)
        return true;
    if (choice == EndClosed || choice == EndFinished) {
        const QSharedPointer<InteractiveObject> object = makeBezierObject();
        // Has to come before quit(), which empties the segments.
        applyPath(object.data(), choice == EndClosed);
        addCreatedObject(scene, object);
    }
    quit();
    finish();
    return true;
}
