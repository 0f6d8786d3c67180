/*
 * Remembers the viewport and rectangle of each item's latest drawing, so that a coming change to
 * the item can repaint that rectangle. drawn() fills the map, scrolled() shifts it, and entries go
 * through leave(), which repaints, or forget(), which does not. Every insertion and removal must
 * also adjust s_noted, the total over all records.
 */
#include "PaintedPlaces.h"

#include "ItemHost.h"

#include <QGraphicsItem>
#include <QWidget>

int PaintedPlaces::s_noted = 0;

PaintedPlaces::~PaintedPlaces()
{
    // Places still held leave the shared total here; otherwise leaving() would never get its early
    // exit back.
    s_noted -= count();
}

void PaintedPlaces::drawn(const QGraphicsItem* item, QWidget* viewport, const QRect& rect)
{
    const auto it = m_places.find(item);
    if (it == m_places.end()) {
        m_places.emplace(item, Place {viewport, rect});
        ++s_noted;
        return;
    }
    it->second.viewport = viewport;
    it->second.rect = rect;
}

void PaintedPlaces::leave(const QGraphicsItem* item)
{
    const auto it = m_places.find(item);
    if (it != m_places.end()) {
        // The QPointer is null once the viewport is destroyed; the entry is still removed.
        if (it->second.viewport)
            it->second.viewport->update(it->second.rect);
        m_places.erase(it);
        --s_noted;
    }
    // Children are visited even when the parent had no place, since each is noted separately.
    for (const QGraphicsItem* child : item->childItems())
        leave(child);
}

void PaintedPlaces::forget(const QWidget* viewport)
{
    for (auto it = m_places.begin(); it != m_places.end();) {
        if (!it->second.viewport || it->second.viewport == viewport) {
            it = m_places.erase(it);
            --s_noted;
        } else {
            ++it;
        }
    }
}

void PaintedPlaces::scrolled(const QWidget* viewport, int dx, int dy)
{
    for (auto& entry : m_places)
        if (entry.second.viewport == viewport)
            entry.second.rect.translate(dx, dy);
}

bool PaintedPlaces::isNoted(const QGraphicsItem* item) const
{
    if (!item)
        return false;
    if (m_places.count(item) != 0)
        return true;
    for (const QGraphicsItem* child : item->childItems())
        if (isNoted(child))
            return true;
    return false;
}

void PaintedPlaces::leaving(const QGraphicsItem* item)
{
    if (s_noted == 0 || !item)
        return;
    if (ItemHost* host = itemHostOf(item))
        if (PaintedPlaces* places = host->paintedPlaces())
            places->leave(item);
}

void PaintedPlaces::changing(const QGraphicsItem* item, int change)
{
    // Qt sends these notifications before applying the change, so the item still has its old scene
    // when leaving() looks up the host.
    switch (change) {
    case QGraphicsItem::ItemPositionChange:
    case QGraphicsItem::ItemTransformChange:
    case QGraphicsItem::ItemRotationChange:
    case QGraphicsItem::ItemScaleChange:
    case QGraphicsItem::ItemTransformOriginPointChange:
    case QGraphicsItem::ItemVisibleChange:
    case QGraphicsItem::ItemOpacityChange:
    case QGraphicsItem::ItemParentChange:
    case QGraphicsItem::ItemSceneChange:
        leaving(item);
        break;
    default:
        break;
    }
}
