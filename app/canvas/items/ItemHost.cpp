#include "ItemHost.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <cmath>

ItemEditGroup::~ItemEditGroup() = default;

ItemHost::~ItemHost() = default;

void ItemHost::objectRebound(InteractiveObject*)
{
}

void ItemHost::objectDecorated(InteractiveObject*)
{
}

void ItemHost::objectStale(InteractiveObject*)
{
}

ItemHost* itemHostOf(const QGraphicsItem* item)
{
    return item ? dynamic_cast<ItemHost*>(item->scene()) : nullptr;
}

double viewSceneLength(const QGraphicsView* view, int pixels)
{
    if (!view)
        return 0.0;
    return std::abs(view->mapToScene(QPoint(pixels, 0)).x() - view->mapToScene(QPoint(0, 0)).x());
}
