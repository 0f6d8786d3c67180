#include "CanvasState.h"

#include "shape/ShapeEntity.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace {

// Objects' z values per layer: a few hundred children for the pass over a changed layer, a few
// hundred layers at 100,000 objects (their values are their positions after each renumbering).
constexpr qreal kLayerSpan = 256.0;

// An item that draws nothing and holds a run of objects (see CanvasState::hang).
class ObjectLayer final : public QGraphicsItem {
public:
    enum { Type = UserType + 0x4c59 };

    explicit ObjectLayer(qreal z)
    {
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
        setZValue(z);
    }
    int type() const override { return Type; }
    QRectF boundingRect() const override { return QRectF(); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override { }
};

int64_t layerKey(qreal z)
{
    // Far values (none a renumbering gives) share the end layers.
    constexpr qreal kFar = 1e15;
    return static_cast<int64_t>(std::floor(std::clamp(z, -kFar, kFar) / kLayerSpan));
}

bool isEntityOf(const InteractiveObject& object, const ShapeEntity* entity)
{
    return object.builtEntity() == entity || object.sdk_shape().get() == entity;
}

} // namespace

CanvasState::CanvasState(QGraphicsScene& scene, const ObjectList& list)
    : m_scene(scene)
    , m_list(list)
{
}

CanvasState::~CanvasState()
{
    dropLayers();
}

bool CanvasState::isLayer(const QGraphicsItem* item)
{
    return item && item->type() == ObjectLayer::Type;
}

// ---- Layers --------------------------------------------------------------------------------------

QGraphicsItem* CanvasState::layerFor(qreal z)
{
    const int64_t key = layerKey(z);
    auto it = m_layers.find(key);
    if (it == m_layers.end()) {
        auto* layer = new ObjectLayer(static_cast<qreal>(key) * kLayerSpan);
        m_scene.addItem(layer);
        it = m_layers.emplace(key, layer).first;
    }
    return it->second;
}

void CanvasState::dropEmptyLayer(QGraphicsItem* layer)
{
    if (!layer || !layer->childItems().isEmpty())
        return;
    const auto it = m_layers.find(layerKey(layer->zValue()));
    if (it == m_layers.end() || it->second != layer)
        return;
    m_layers.erase(it);
    m_scene.removeItem(layer);
    delete layer;
}

void CanvasState::hang(InteractiveObject* object)
{
    if (!object || object->scene())
        return;
    // Under its layer the item comes into the scene as a child: it never joins the top-level
    // items (Qt finds a top-level item in their list to take it out).
    object->setParentItem(layerFor(object->zValue()));
}

void CanvasState::restack(InteractiveObject* object)
{
    QGraphicsItem* from = object ? object->parentItem() : nullptr;
    // Only objects hung here; other items stay where their owners put them.
    if (!isLayer(from) || object->scene() != &m_scene)
        return;
    QGraphicsItem* to = layerFor(object->zValue());
    if (to == from)
        return;
    object->setParentItem(to);
    dropEmptyLayer(from);
}

void CanvasState::dropLayers()
{
    for (const auto& entry : m_layers) {
        QGraphicsItem* layer = entry.second;
        for (QGraphicsItem* child : layer->childItems())
            m_scene.removeItem(child);
        m_scene.removeItem(layer);
        delete layer;
    }
    m_layers.clear();
}

// ---- Objects kept hidden -------------------------------------------------------------------------

QSharedPointer<InteractiveObject> CanvasState::keep(const QSharedPointer<InteractiveObject>& object)
{
    object->QGraphicsItem::setVisible(false);
    object->setKeptHidden(true);
    m_paintGrid.remove(object.data());
    m_kept.push_back(object);
    m_keptSince = true;
    if (m_kept.size() <= kKeptObjects)
        return nullptr;
    QSharedPointer<InteractiveObject> oldest = m_kept.front();
    m_kept.erase(m_kept.begin());
    oldest->setKeptHidden(false);
    return oldest;
}

QSharedPointer<InteractiveObject> CanvasState::take(const ShapeEntity* entity)
{
    if (!entity)
        return nullptr;
    // The latest kept for the entity first (an entity kept twice has its older object left over).
    for (auto it = m_kept.rbegin(); it != m_kept.rend(); ++it) {
        if (!isEntityOf(**it, entity))
            continue;
        const QSharedPointer<InteractiveObject> object = *it;
        m_kept.erase(std::next(it).base());
        object->setKeptHidden(false);
        return object;
    }
    return nullptr;
}

ObjectList CanvasState::release(const std::function<void(std::vector<const ShapeEntity*>&)>& restorable)
{
    if (m_kept.empty())
        return ObjectList();
    std::vector<const ShapeEntity*> entities;
    entities.reserve(m_kept.size());
    for (const QSharedPointer<InteractiveObject>& object : m_kept)
        entities.push_back(object->sdk_shape().get());
    restorable(entities);
    std::sort(entities.begin(), entities.end());
    ObjectList gone;
    const auto forgotten = [&](const QSharedPointer<InteractiveObject>& object) {
        const ShapeEntity* entity = object->sdk_shape().get();
        if (entity && std::binary_search(entities.begin(), entities.end(), entity))
            return false;
        object->setKeptHidden(false);
        gone.push_back(object);
        return true;
    };
    m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(), forgotten), m_kept.end());
    return gone;
}

bool CanvasState::weighNow(uint64_t releases)
{
    if (m_kept.empty() || (!m_keptSince && releases == m_weighedAt))
        return false;
    m_keptSince = false;
    m_weighedAt = releases;
    return true;
}

ObjectList CanvasState::releaseAll()
{
    for (const QSharedPointer<InteractiveObject>& object : m_kept)
        object->setKeptHidden(false);
    ObjectList gone;
    gone.swap(m_kept);
    return gone;
}

bool CanvasState::holdsShown(const InteractiveObject* object) const
{
    return object && object->scene() == &m_scene && !object->isKeptHidden();
}

// ---- Checking ------------------------------------------------------------------------------------

QString CanvasState::checkConsistency() const
{
    std::unordered_set<const QGraphicsItem*> listed;
    bool first = true;
    qreal previous = 0;
    size_t position = 0;
    for (const QSharedPointer<InteractiveObject>& object : m_list) {
        const QString at = QStringLiteral(" (list position %1)").arg(position++);
        if (!object)
            return QStringLiteral("a null object is listed") + at;
        if (!listed.insert(object.data()).second)
            return QStringLiteral("an object is listed twice") + at;
        if (object->isKeptHidden())
            return QStringLiteral("a kept object is listed") + at;
        if (object->scene() != &m_scene)
            return QStringLiteral("a listed object is not in the scene") + at;
        const qreal z = object->zValue();
        if (!first && !(previous < z))
            return QStringLiteral("the z values do not rise along the list") + at;
        first = false;
        previous = z;
        const auto layer = m_layers.find(layerKey(z));
        if (layer == m_layers.end() || object->parentItem() != layer->second)
            return QStringLiteral("a listed object is not under the layer of its z value") + at;
    }
    std::unordered_set<const QGraphicsItem*> kept;
    for (const QSharedPointer<InteractiveObject>& object : m_kept) {
        if (!object || !object->isKeptHidden())
            return QStringLiteral("a kept object is not flagged kept");
        if (listed.count(object.data()) != 0)
            return QStringLiteral("a kept object is listed");
        if (object->scene() != &m_scene || !isLayer(object->parentItem()))
            return QStringLiteral("a kept object is not under a layer of the scene");
        if (object->isVisible())
            return QStringLiteral("a kept object is visible");
        if (object->document())
            return QStringLiteral("a kept object reaches the document");
        if (m_places.isNoted(object.data()))
            return QStringLiteral("a view keeps a painted place of a kept object");
        kept.insert(object.data());
    }
    if (m_kept.size() > kKeptObjects)
        return QStringLiteral("more objects are kept than the limit");
    for (const auto& entry : m_layers) {
        const QGraphicsItem* layer = entry.second;
        if (layer->scene() != &m_scene || layer->parentItem())
            return QStringLiteral("a layer is not a top-level item of the scene");
        if (layerKey(layer->zValue()) != entry.first)
            return QStringLiteral("a layer is not at its run of z values");
        for (const QGraphicsItem* child : layer->childItems())
            if (listed.count(child) == 0 && kept.count(child) == 0)
                return QStringLiteral("a layer holds an item that is neither listed nor kept");
    }
    const QString selection = m_selection.check(m_list);
    if (!selection.isEmpty())
        return selection;
    return m_paintGrid.check(m_list);
}
