#include "ItemHost.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <cmath>
#include <utility>
#include <vector>

ItemEditGroup::~ItemEditGroup() = default;

ItemHost::~ItemHost() = default;

void ItemHost::objectRebound(InteractiveObject*)
{
}

void ItemHost::objectFactsTurned(InteractiveObject*)
{
}

void ItemHost::objectDecorated(InteractiveObject*)
{
}

void ItemHost::objectRestacked(InteractiveObject*)
{
}

void ItemHost::objectStale(InteractiveObject*)
{
}

PaintedPlaces* ItemHost::paintedPlaces()
{
    return nullptr;
}

namespace {

// The registered hosts: a handful of scenes at most, read on the GUI thread for every object of a
// large edit (a cast of the scene's type costs more than the rest of a moved object's work).
std::vector<std::pair<const QGraphicsScene*, ItemHost*>>& registeredHosts()
{
    static std::vector<std::pair<const QGraphicsScene*, ItemHost*>> hosts;
    return hosts;
}

} // namespace

void registerItemHost(const QGraphicsScene* scene, ItemHost* host)
{
    auto& hosts = registeredHosts();
    for (auto it = hosts.begin(); it != hosts.end(); ++it) {
        if (it->first == scene) {
            if (host)
                it->second = host;
            else
                hosts.erase(it);
            return;
        }
    }
    if (scene && host)
        hosts.emplace_back(scene, host);
}

ItemHost* itemHostOf(const QGraphicsItem* item)
{
    const QGraphicsScene* scene = item ? item->scene() : nullptr;
    if (!scene)
        return nullptr;
    for (const auto& entry : registeredHosts())
        if (entry.first == scene)
            return entry.second;
    return dynamic_cast<ItemHost*>(const_cast<QGraphicsScene*>(scene));
}

double viewSceneLength(const QGraphicsView* view, int pixels)
{
    if (!view)
        return 0.0;
    return std::abs(view->mapToScene(QPoint(pixels, 0)).x() - view->mapToScene(QPoint(0, 0)).x());
}
