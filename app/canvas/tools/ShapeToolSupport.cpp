/*
 * Holds the snap markers, object hand-over and end menu that drawing tools share. The markers take
 * their positions from the press and current points kept by DrawTool, so a tool need only say when
 * to follow.
 */
#include "ShapeToolSupport.h"

#include "DrawTool.h"
#include "PickTool.h"
#include "canvas/items/EntityPlacement.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/VertexCollisionItem.h"
#include "canvas/scene/Scene.h"

#include <QAction>
#include <QGraphicsScene>
#include <QMenu>
#include <QVariant>

namespace {

std::unique_ptr<VertexCollisionItem> makeMarker()
{
    auto marker = std::make_unique<VertexCollisionItem>(nullptr, -1, 6, 6);
    marker->setColor(QColor(155, 155, 255, 255));
    return marker;
}

void place(VertexCollisionItem* marker, const QPointF& p)
{
    marker->setPos(p.x(), p.y(), true);
}

// A function-local static, so the hook exists from its first use; it starts empty, which means the
// real menu runs.
EndMenuHook& endMenuHook()
{
    static EndMenuHook hook;
    return hook;
}

} // namespace

ToolMarkers::ToolMarkers()
    : m_press(makeMarker())
    , m_current(makeMarker())
{
}

ToolMarkers::~ToolMarkers()
{
    remove();
}

void ToolMarkers::addTo(QGraphicsScene* scene)
{
    if (!isSnapGridEnabled())
        return;
    DrawTool::addItemShown(scene, m_press.get());
    DrawTool::addItemShown(scene, m_current.get());
}

void ToolMarkers::follow()
{
    if (!isSnapGridEnabled())
        return;
    place(m_current.get(), DrawTool::currentPoint());
    place(m_press.get(), DrawTool::pressPoint());
}

void ToolMarkers::followCurrent()
{
    if (isSnapGridEnabled())
        place(m_current.get(), DrawTool::currentPoint());
}

void ToolMarkers::remove()
{
    // Not tied to the snap setting: markers added while snapping was on must still leave after it
    // is switched off.
    DrawTool::removeItemHidden(m_press.get());
    DrawTool::removeItemHidden(m_current.get());
}

bool addCreatedObject(Scene* scene, const QSharedPointer<InteractiveObject>& object)
{
    // The permission check comes last, so a missing scene or object fails before the user's rights
    // are looked at.
    if (!scene || !object || !PickTool::checkEditPermission())
        return false;
    scene->addObject(object, true);
    return true;
}

void centreOnClick(InteractiveObject* object)
{
    if (!object || !object->sdk_shape())
        return;
    const QPointF p = DrawTool::pressPoint();
    // Only a result of 0 leads to a rebuild; on any other the object is left as it is.
    if (moveEntityTo(object->sdk_shape().get(), p.x(), p.y()) == 0)
        object->markDirtyAndRebuild(true);
}

bool isRealLeftPress(Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // A right press delivered as LeftButton with only RightButton held gives a zero mask, hence
    // false.
    return button == Qt::LeftButton && (buttons & Qt::LeftButton);
}

int runEndMenu(QWidget* parent, const QPoint& globalPos)
{
    QMenu menu(parent);
    menu.addAction(QObject::tr("Closed"))->setData(int(EndClosed));
    menu.addAction(QObject::tr("Finished"))->setData(int(EndFinished));
    menu.addAction(QObject::tr("Cancle"))->setData(int(EndCancel));
    QAction* chosen = endMenuHook() ? endMenuHook()(menu) : menu.exec(globalPos);
    // The choice is read while the local menu, which owns its actions, still exists. Choosing
    // "Finished" returns 1; dismissing the menu gives a null action and -1.
    return chosen ? chosen->data().toInt() : int(EndNone);
}

void setEndMenuHookForTests(EndMenuHook hook)
{
    endMenuHook() = std::move(hook);
}
