/*
 * Keeps the hover and active state of a handle and turns mouse presses into signals that carry its
 * id. The graphics subclasses set the hover flag from Qt's events, and hitId() combines it with
 * visibility and the enabled flag. The two map functions serve owners that look a handle up or ask
 * which one is hit.
 */
#include "CollisionItem.h"

#include <QEvent>
#include <QGraphicsItem>

CollisionItem::CollisionItem(int id)
    : m_id(id)
{
}

CollisionItem::~CollisionItem() = default;

void CollisionItem::setActive(bool active, bool repaint)
{
    if (m_active == active)
        return;
    m_active = active;
    if (repaint) {
        if (QGraphicsItem* item = graphicsItem())
            item->update();
    }
}

void CollisionItem::setPoint(const QPointF& point)
{
    m_point = point;
}

int CollisionItem::hitId()
{
    QGraphicsItem* item = graphicsItem();
    return item && m_hitEnabled && item->isVisible() && m_hovered ? m_id : -1;
}

void CollisionItem::hoverEntered()
{
}

void CollisionItem::hoverLeft()
{
}

void CollisionItem::handlePress(QEvent* event, Qt::MouseButton button)
{
    // Accepted even when not hit enabled: the item grabs the mouse so the press stops here.
    event->accept();
    if (!graphicsItem() || !m_hitEnabled)
        return;
    if (button == Qt::RightButton)
        emit mouseRightClicked(m_id);
    else if (button == Qt::LeftButton)
        emit mouseLeftClicked(m_id);
}

void CollisionItem::handleVisibilityChange(bool visible, bool inScene)
{
    if (!visible && graphicsItem() && inScene) {
        // Called while the hover flag is still set, so an override sees isHovered() as true here.
        hoverLeft();
        m_hovered = false;
    }
}

CollisionItem* findHandleById(const CollisionItemMap& handles, int id)
{
    const auto it = handles.find(id);
    return it == handles.end() ? nullptr : it->second;
}

// With handles 3 and 5 both hovered the result is 3. Null entries are skipped, and -1 cannot serve
// as a handle's id because it means no hit.
int firstHitHandleId(const CollisionItemMap& handles)
{
    for (const auto& entry : handles) {
        if (!entry.second)
            continue;
        const int id = entry.second->hitId();
        if (id != -1)
            return id;
    }
    return -1;
}
