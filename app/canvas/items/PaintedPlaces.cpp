#include "PaintedPlaces.h"

#include <QGraphicsItem>
#include <QPointer>
#include <QWidget>

#include <unordered_map>

namespace {

struct Place {
    QPointer<QWidget> viewport;
    QRect rect;
};

std::unordered_map<const QGraphicsItem*, Place>& places()
{
    static std::unordered_map<const QGraphicsItem*, Place> noted;
    return noted;
}

void leave(const QGraphicsItem* item)
{
    auto& noted = places();
    const auto it = noted.find(item);
    if (it != noted.end()) {
        if (it->second.viewport)
            it->second.viewport->update(it->second.rect);
        noted.erase(it);
    }
    for (const QGraphicsItem* child : item->childItems())
        leave(child);
}

} // namespace

namespace PaintedPlaces {

void drawn(const QGraphicsItem* item, QWidget* viewport, const QRect& rect)
{
    Place& place = places()[item];
    place.viewport = viewport;
    place.rect = rect;
}

void leaving(const QGraphicsItem* item)
{
    // Most edits run while nothing is noted (the last repaint was Qt's).
    if (!places().empty())
        leave(item);
}

void changing(const QGraphicsItem* item, int change)
{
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

void forget(const QWidget* viewport)
{
    auto& noted = places();
    for (auto it = noted.begin(); it != noted.end();) {
        if (!it->second.viewport || it->second.viewport == viewport)
            it = noted.erase(it);
        else
            ++it;
    }
}

void scrolled(const QWidget* viewport, int dx, int dy)
{
    for (auto& entry : places())
        if (entry.second.viewport == viewport)
            entry.second.rect.translate(dx, dy);
}

int count()
{
    return static_cast<int>(places().size());
}

bool isNoted(const QGraphicsItem* item)
{
    if (!item)
        return false;
    if (places().count(item) != 0)
        return true;
    for (const QGraphicsItem* child : item->childItems())
        if (isNoted(child))
            return true;
    return false;
}

} // namespace PaintedPlaces
