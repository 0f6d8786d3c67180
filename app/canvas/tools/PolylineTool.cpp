#include "PolylineTool.h"

#include "canvas/items/InteractiveObject.h"
#include "canvas/items/ObjectFactory.h"
#include "canvas/items/PolylineObject.h"
#include "canvas/scene/Scene.h"
#include "canvas/scene/ToolType.h"
#include "core/translations/Translate.h"
#include "shape/Entities.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineF>

namespace {

// An object of the polyline class with a new entity named after the kind.
QSharedPointer<InteractiveObject> makePolylineObject()
{
    QSharedPointer<InteractiveObject> object = createObjectForShapeType(kShapePolyline);
    object->sdk_setShape(std::make_shared<PolylineEntity>(Translate::shapeTypeName(kShapePolyline).toStdString()));
    return object;
}

// The preview: a drawing preview showing its node and segment handles.
QSharedPointer<InteractiveObject> makePreview()
{
    QSharedPointer<InteractiveObject> object = makePolylineObject();
    if (auto* polyline = qobject_cast<PolylineObject*>(object.data())) {
        polyline->setDrawPreview(true);
        polyline->setNodeEditMode(true);
    }
    return object;
}

// The record into the entity: no rotation or skew, the record's one path, its closed flag.
void writeNodes(InteractiveObject* object, const DS_Polyline& record)
{
    const auto entity = std::dynamic_pointer_cast<PolylineEntity>(object->sdk_shape());
    if (!entity)
        return;
    entity->changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    entity->changePaths(record.toPaths());
    entity->changeClosed(record.closed);
    object->markDirtyAndRebuild(true);
}

} // namespace

PolylineTool::PolylineTool()
    : DrawTool(ToolType::Polyline)
    , m_preview(makePreview())
{
}

PolylineTool::~PolylineTool()
{
    quit();
}

void PolylineTool::quit()
{
    removeItemHidden(m_preview.data());
    m_markers.remove();
    m_record = DS_Polyline();
}

bool PolylineTool::sceneClosing(Scene* scene)
{
    if (m_preview->scene() == scene)
        quit();
    return false;
}

void PolylineTool::update(bool closed, InteractiveObject* object)
{
    m_markers.follow();
    DS_Polyline copy = m_record;
    copy.closed = closed;
    writeNodes(object, copy);
}

bool PolylineTool::mousePressEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::LeftButton)
        return true;
    if (m_record.size() == 0) {
        addItemShown(scene, m_preview.data());
        // Node handles only: frame handles around a line being drawn would offer a transform.
        if (m_preview->usesNodeHandles())
            m_preview->setHandleState(1);
        m_markers.addTo(scene);
    }
    // A press on the last node adds none: the right click that ends the line reaches the tool as
    // a press too, and on the last node it would double it.
    const int n = m_record.size();
    if (n == 0 || QLineF(m_record.pointAt(n - 1), pressPoint()).length() > 1e-9)
        m_record.append(pressPoint());
    update(false, m_preview.data());
    return true;
}

bool PolylineTool::mouseMoveEvent(QGraphicsSceneMouseEvent*, Scene*)
{
    m_markers.followCurrent();
    if (m_record.size() > 0) {
        // The last segment follows the mouse.
        DS_Polyline copy = m_record;
        copy.append(currentPoint());
        copy.closed = false;
        writeNodes(m_preview.data(), copy);
    }
    return true;
}

bool PolylineTool::mouseReleaseEvent(QGraphicsSceneMouseEvent* event, Scene* scene)
{
    if (event->button() != Qt::RightButton)
        return true;
    if (m_record.size() == 0) {
        finish();
        return true;
    }
    if (m_record.size() == 1) {
        quit();
        return true;
    }
    const int choice = runEndMenu(scene->view(), event->screenPos());
    if (choice == EndNone)
        return true;
    if (choice == EndClosed || choice == EndFinished) {
        const QSharedPointer<InteractiveObject> object = makePolylineObject();
        update(choice == EndClosed, object.data());
        addCreatedObject(scene, object);
    }
    quit();
    finish();
    return true;
}
