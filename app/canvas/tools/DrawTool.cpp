/*
 * Keeps one pointer state that all tools read and turns scene events into it. The record functions
 * run before the current tool's handler: a press stores the start point, a move may promote the
 * state to Dragging, and a release turns a state still Pressed into Clicked. Positions pass
 * through scenePosition, which lets the current tool adjust them and then snaps them to the grid.
 * The previous point is not written by the record functions; the registry stores it after each
 * dispatched move.
 */
#include "DrawTool.h"

#include "DrawToolInteractive.h"
#include "PickTool.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/Scene.h"
#include "core/settings/UiParam.h"
#include "core/utils/IniFiles.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineF>

#include <cstdlib>

namespace {

// One pointer state for the whole application (GUI thread only).
struct PointerState {
    QPointF pressPoint;
    QPointF currentPoint;
    QPointF previousPoint;
    // The view positions are kept next to the scene positions so that the drag threshold is
    // measured in view pixels and does not change with the zoom.
    QPoint pressViewPoint;
    QPoint currentViewPoint;
    int dragState = DrawTool::Pressed;
    bool leftPressed = false;
    // The tool current at the latest left press: the gesture the left button holds is its own.
    const DrawTool* gestureTool = nullptr;
    // The release being handled stands for a right press that found no gesture of the current
    // tool (see DrawTool::isRightClickRelease).
    bool rightClickRelease = false;
    bool snap = false;
};

PointerState& state()
{
    static PointerState s;
    return s;
}

QPoint viewPoint(Scene* scene, const QPointF& p)
{
    return scene && scene->view() ? scene->view()->mapFromScene(p) : QPoint();
}

} // namespace

// Registration happens while only the base part of the tool exists, so registerTool may read the
// tool type, set just before, but must not rely on overridden methods.
DrawTool::DrawTool(ToolType type)
    : m_toolType(type)
{
    DrawToolInteractive::instance()->registerTool(this);
}

DrawTool::~DrawTool() = default;

void DrawTool::activate(Scene*)
{
}

void DrawTool::quit()
{
}

bool DrawTool::mousePressEvent(QGraphicsSceneMouseEvent*, Scene*)
{
    return false;
}

bool DrawTool::mouseMoveEvent(QGraphicsSceneMouseEvent*, Scene*)
{
    return false;
}

bool DrawTool::mouseReleaseEvent(QGraphicsSceneMouseEvent*, Scene*)
{
    return false;
}

bool DrawTool::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*, Scene*)
{
    return false;
}

bool DrawTool::sceneClosing(Scene*)
{
    return false;
}

void DrawTool::objectsChanged(Scene*)
{
}

QPointF DrawTool::adjustPoint(const QPointF& point)
{
    return point;
}

bool DrawTool::undo(Scene*)
{
    return false;
}

bool DrawTool::redo(Scene*)
{
    return false;
}

void DrawTool::paintOverlay(QPainter*)
{
}

void DrawTool::finish()
{
    // setTool returns at once when the pick tool is already current, so the direct call is what
    // stops the tool in that case.
    quit();
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
}

void DrawTool::callQuit()
{
    quit();
}

QPointF DrawTool::pressPoint()
{
    return state().pressPoint;
}

QPointF DrawTool::currentPoint()
{
    return state().currentPoint;
}

QPointF DrawTool::previousPoint()
{
    return state().previousPoint;
}

void DrawTool::pressPoint(QPointF& out)
{
    out = state().pressPoint;
}

void DrawTool::currentPoint(QPointF& out)
{
    out = state().currentPoint;
}

void DrawTool::previousPoint(QPointF& out)
{
    out = state().previousPoint;
}

int DrawTool::dragState()
{
    return state().dragState;
}

bool DrawTool::isLeftPressed()
{
    return state().leftPressed;
}

bool DrawTool::isRightClickRelease()
{
    return state().rightClickRelease;
}

void DrawTool::setCurrentPoint(const QPointF& point)
{
    state().currentPoint = point;
}

void DrawTool::setPressPoint(const QPointF& point)
{
    // Both points move together so that a step measured from the previous point starts at the new
    // press point.
    state().pressPoint = point;
    state().previousPoint = point;
}

void DrawTool::setPreviousPoint(const QPointF& point)
{
    state().previousPoint = point;
}

void DrawTool::recordPress(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    PointerState& s = state();
    if (event->button() == Qt::LeftButton) {
        s.leftPressed = true;
        // Remembered so that the release can tell whether the tool was switched while the button
        // was held.
        s.gestureTool = DrawToolInteractive::instance()->currentTool();
    }
    s.rightClickRelease = false;
    const QPointF p = scenePosition(event, scene);
    s.dragState = Pressed;
    s.pressPoint = s.currentPoint = p;
    s.pressViewPoint = s.currentViewPoint = viewPoint(scene, p);
}

void DrawTool::recordMove(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    PointerState& s = state();
    const QPointF p = scenePosition(event, scene);
    s.currentPoint = p;
    s.currentViewPoint = viewPoint(scene, p);
    // Press at view point (100, 100): a move to (101, 101) differs by 1 on each axis and stays
    // Pressed, a move to (102, 100) differs by 2 and becomes Dragging. The state then holds until
    // the next press, so coming back to the start is still a drag.
    if (s.dragState == Pressed && s.leftPressed) {
        const QPoint d = s.currentViewPoint - s.pressViewPoint;
        if (std::abs(d.x()) >= 2 || std::abs(d.y()) >= 2)
            s.dragState = Dragging;
    }
}

void DrawTool::recordRelease(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    PointerState& s = state();
    // The scene hands a right press to the tools as a left release with the right button held.
    // It ends the current tool's own gesture; without one, the points of an earlier press (of
    // another tool, or an ended gesture) are not the tool's to act on: the release is a click at
    // the right press.
    const bool fromRightPress = event->button() == Qt::LeftButton && (event->buttons() & Qt::RightButton);
    // Must be read before leftPressed is cleared below. A left press made with one tool does not
    // count after a switch to another.
    const bool ownGesture = s.leftPressed && s.gestureTool == DrawToolInteractive::instance()->currentTool();
    s.rightClickRelease = fromRightPress && !ownGesture;
    if (s.rightClickRelease) {
        const QPointF p = scenePosition(event, scene);
        s.dragState = Pressed;
        s.pressPoint = s.currentPoint = p;
        s.pressViewPoint = s.currentViewPoint = viewPoint(scene, p);
    }
    s.leftPressed = false;
    // A drag stays Dragging so that the tool's release handler can tell it from a click. Except
    // for a right click, the current point is still that of the last press or move, not of the
    // release event.
    if (s.dragState == Pressed)
        s.dragState = Clicked;
}

void DrawTool::recordDoubleClick(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    PointerState& s = state();
    const QPointF p = scenePosition(event, scene);
    // With leftPressed off, moves after a double click cannot start a drag, and the release that
    // follows ends as Clicked.
    s.dragState = Pressed;
    s.leftPressed = false;
    s.rightClickRelease = false;
    s.pressPoint = s.currentPoint = p;
    s.pressViewPoint = s.currentViewPoint = viewPoint(scene, p);
}

QPointF DrawTool::scenePosition(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    QPointF p = event->scenePos();
    if (!scene || !scene->view() || !shouldSnap())
        return p;
    // The tool's adjustment comes first and the grid has the last word; if the view finds no snap
    // point, the adjusted position stands. With snapping off, both are skipped.
    if (DrawTool* tool = DrawToolInteractive::instance()->currentTool())
        p = tool->adjustPoint(p);
    if (const auto* view = qobject_cast<const DocView*>(scene->view())) {
        QPointF snapped;
        if (view->snapPoint(p, &snapped))
            p = snapped;
    }
    return p;
}

QRectF DrawTool::dragRect()
{
    // Normalising makes the drag direction irrelevant: press (30, 40) and current (10, 10) give
    // the corner (10, 10) with width 20 and height 30.
    return QRectF(state().pressPoint, state().currentPoint).normalized();
}

bool DrawTool::isDragWithoutArea(const QRectF& area)
{
    return state().dragState == Dragging && area.isEmpty();
}

float DrawTool::dragDistance()
{
    return static_cast<float>(QLineF(state().pressPoint, state().currentPoint).length());
}

void DrawTool::addItemShown(QGraphicsScene* scene, QGraphicsItem* item)
{
    if (!scene || !item)
        return;
    item->show();
    // A tool shows some items on every press: an item in the scene already stays where it is.
    if (item->scene() == scene)
        return;
    if (item->scene())
        item->scene()->removeItem(item);
    scene->addItem(item);
}

// Taking the item out of its scene does not delete it: it belongs to the caller again and can be
// shown later with addItemShown.
void DrawTool::removeItemHidden(QGraphicsItem* item)
{
    if (!item || !item->scene())
        return;
    item->hide();
    item->scene()->removeItem(item);
}

bool isSnapGridEnabled()
{
    return state().snap;
}

void setSnapGridEnabled(bool on)
{
    state().snap = on;
}

void applySnapGridSetting(bool on, bool store)
{
    // The parameter and the tools' switch change together, since shouldSnap reads only the switch.
    UiParam::update([on](UiParam& p) { p.isSnapGrid = on; });
    setSnapGridEnabled(on);
    if (store)
        ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("SnapGrid"), on ? 1 : 0);
}

bool shouldSnap()
{
    if (!state().snap)
        return false;
    const DrawTool* tool = DrawToolInteractive::instance()->currentTool();
    if (!tool)
        return true;
    // Selecting with a rubber band follows the raw mouse; moving, transforming and drawing snap.
    if (tool->toolType() == ToolType::Pick)
        return PickTool::state() != PickTool::Idle && PickTool::state() != PickTool::RubberBand;
    // A hovered handle of -1 during a drag means a rubber band, which follows the raw mouse;
    // dragging a node handle snaps.
    if (tool->toolType() == ToolType::Edit)
        return !(PickTool::hoveredHandle() == -1 && state().dragState == DrawTool::Dragging);
    return true;
}

QRectF circleRectFromDrag()
{
    // Press (10, 10) and current (13, 14) give r = 5, so the square starts at (5, 5) and is 10
    // wide and high.
    const double r = QLineF(state().pressPoint, state().currentPoint).length();
    const QPointF c = state().pressPoint;
    return QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r);
}
