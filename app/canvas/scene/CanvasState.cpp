#include "CanvasState.h"

#include "shape/ShapeEntity.h"
#include "shape/TextEntity.h"

#include <QGraphicsItem>
#include <QGraphicsScene>

#include <algorithm>
#include <cmath>
#include <typeinfo>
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

// What an unlocked object adds to the kinds: a bit each (a locked one adds kLocked alone).
enum KindBit : uint16_t {
    kLocked = 1 << 0,
    kUnlocked = 1 << 1,
    kVisible = 1 << 2,
    kHidden = 1 << 3,
    kUsableImage = 1 << 4,
    kUsablePolyline = 1 << 5,
    kUnfilled = 1 << 6, // no shape, or its fill off
    kGroup = 1 << 7,
    kReal = 1 << 8,
    kText = 1 << 9,
    kReadable = 1 << 10,
};
constexpr size_t kKindBitCount = 11;
using KindCounts = std::array<size_t, kKindBitCount>; // a count per bit

// Whether a shape is readable depends on its class alone: for an object not built yet it is asked
// once per run of one class (a cast through the class tree compares names).
struct ClassRun {
    const std::type_info* lastClass = nullptr;
    bool lastReadable = false;
};

// The kind bits of one object; its fill is read only when `askFill` (kUnfilled is left out else).
uint16_t kindBitsOf(const InteractiveObject& object, bool askFill, ClassRun& run)
{
    if (object.isLocked())
        return kLocked;
    uint16_t bits = kUnlocked;
    const bool visible = object.isVisibleFlag();
    bits |= visible ? kVisible : kHidden;
    // A built object tells what never changes of its entity itself; the entity is read only for
    // its fill.
    const ShapeEntity* entity = object.builtEntity();
    std::shared_ptr<ShapeEntity> held;
    InteractiveObject::BuiltKind facts;
    if (entity) {
        facts = object.builtKind();
    } else if ((held = object.sdk_shape())) {
        entity = held.get();
        facts.kind = int(entity->type());
        facts.real = entity->isRealShape();
        const std::type_info* shapeClass = &typeid(*entity);
        if (shapeClass != run.lastClass) {
            run.lastClass = shapeClass;
            run.lastReadable = dynamic_cast<const ReadableEntity*>(entity) != nullptr;
        }
        facts.readable = run.lastReadable;
    }
    // The kind of the shape, or of the item where it has none.
    const int kind = entity ? facts.kind : object.type() - QGraphicsItem::UserType;
    if (visible && kind == kShapeImage)
        bits |= kUsableImage;
    if (visible && kind == kShapePolyline)
        bits |= kUsablePolyline;
    if (!entity)
        return bits | kUnfilled;
    if (kind == kShapeGroup)
        bits |= kGroup;
    if (facts.real)
        bits |= kReal;
    if (kind == kShapeText)
        bits |= kText;
    if (facts.readable)
        bits |= kReadable;
    if (askFill && !entity->getFillParam().isFillEnabled())
        bits |= kUnfilled;
    return bits;
}

// The kinds of objects whose bits were counted (a count per bit).
SelectionKinds kindsOfCounts(const KindCounts& counts)
{
    const auto any = [&counts](uint16_t bit) { return counts[static_cast<size_t>(__builtin_ctz(bit))] > 0; };
    SelectionKinds kinds;
    kinds.anyLocked = any(kLocked);
    kinds.visible = any(kVisible);
    kinds.hidden = any(kHidden);
    kinds.usableImage = any(kUsableImage);
    kinds.usablePolyline = any(kUsablePolyline);
    kinds.group = any(kGroup);
    kinds.real = any(kReal);
    kinds.text = any(kText);
    kinds.readable = any(kReadable);
    kinds.allFilled = any(kUnlocked) && !any(kUnfilled);
    return kinds;
}

void countBits(KindCounts& counts, uint16_t bits, bool add)
{
    for (; bits != 0; bits &= static_cast<uint16_t>(bits - 1)) {
        size_t& count = counts[static_cast<size_t>(__builtin_ctz(bits))];
        count = add ? count + 1 : count - 1;
    }
}

// Over the objects: `each` is given every object's bits; fills are read while no unlocked object
// so far is unfilled, or always with `everyFill`.
template <typename Each> void walkKinds(const ObjectList& objects, bool everyFill, Each each)
{
    ClassRun run;
    bool askFill = true;
    // The objects' facts lie scattered in memory: those of the objects ahead are asked for while
    // the current one is read (the object's own, then, while fills are read, its entity and the
    // entity's fill), so that the walk does not wait on each object in turn.
    constexpr size_t kAhead = 8;
    const size_t count = objects.size();
    const auto entityAt = [&objects, count](size_t at) -> const ShapeEntity* {
        const InteractiveObject* object = at < count ? objects[at].data() : nullptr;
        return object ? object->builtEntity() : nullptr;
    };
    for (size_t at = 0; at < count; ++at) {
        if (at + 4 * kAhead < count)
            if (const InteractiveObject* ahead = objects[at + 4 * kAhead].data())
                ahead->prefetchFacts();
        if (askFill) {
            if (const ShapeEntity* ahead = entityAt(at + 2 * kAhead))
                __builtin_prefetch(ahead);
            if (const ShapeEntity* ahead = entityAt(at + kAhead))
                __builtin_prefetch(&ahead->getFillParam());
        }
        InteractiveObject* object = objects[at].data();
        if (!object)
            continue;
        const uint16_t bits = kindBitsOf(*object, askFill, run);
        if (!everyFill && (bits & kUnfilled))
            askFill = false;
        each(object, bits);
    }
}

// Two extents alike: their rectangles are unions of the same rectangles, perhaps in another order
// (a union's width is found again at each step, so the order may move its last bits).
bool sameExtent(const SelectionExtent& a, const SelectionExtent& b)
{
    if (a.anyLocked != b.anyLocked || a.unlocked != b.unlocked || a.rectOk != b.rectOk)
        return false;
    if (!a.rectOk)
        return true;
    const auto near = [](qreal x, qreal y, qreal scale) { return std::abs(x - y) <= 1e-9 * (1.0 + scale); };
    const qreal scale = std::max(
        {std::abs(a.rect.left()), std::abs(a.rect.right()), std::abs(a.rect.top()), std::abs(a.rect.bottom())});
    return near(a.rect.left(), b.rect.left(), scale) && near(a.rect.right(), b.rect.right(), scale)
           && near(a.rect.top(), b.rect.top(), scale) && near(a.rect.bottom(), b.rect.bottom(), scale);
}

// The rectangle an object is indexed under: the union of its entity's range (click and rubber
// band) and its painted outline (hit test), so that every query finds all it may hit.
QRectF indexedRect(const InteractiveObject* object)
{
    if (!object)
        return QRectF(); // an empty rectangle at the origin: filtered out later
    const QRectF range = object->sceneRect().normalized();
    const QRectF painted = object->sceneBoundingRect();
    return painted.isNull() ? range : range.united(painted);
}

std::vector<uint64_t> geometryStamps(const ObjectList& list)
{
    std::vector<uint64_t> stamps;
    stamps.reserve(list.size());
    for (const QSharedPointer<InteractiveObject>& object : list) {
        const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
        stamps.push_back(entity ? entity->geometryStamp() : 0);
    }
    return stamps;
}

// Numbers the counts of kinds of every scene: an object counted under one is counted by no other.
uint64_t s_kindTallies = 0;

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

QString CanvasState::checkConsistency(bool risingStack) const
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
        if (risingStack && !first && !(previous < z))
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
    const QString grid = m_paintGrid.check(m_list);
    if (!grid.isEmpty())
        return grid;
    const QString facts = checkFacts();
    if (!facts.isEmpty())
        return facts;
    return checkKindCounts();
}

QString CanvasState::checkFacts() const
{
    // The keys first: the fresh passes below read what the kept facts were found from.
    const FactsKey listNow = listFactsKey();
    const bool selectionKnown = m_selection.isCurrent();
    const FactsKey now {m_selection.generation(), listNow.stamp, listNow.flags, listNow.geometry};
    if (m_index.isBuilt() && geometryStamps(m_list) == m_indexStamps) {
        std::vector<QRectF> rects;
        rects.reserve(m_list.size());
        for (const QSharedPointer<InteractiveObject>& object : m_list)
            rects.push_back(indexedRect(object.data()));
        SceneObjectIndex fresh;
        fresh.build(rects);
        if (!m_index.sameAs(fresh))
            return QStringLiteral("the index of the objects' rectangles is not what the listed objects span");
    }
    if (selectionKnown) {
        const ObjectList& selected = m_selection.of(m_list);
        if (m_facts.extentKey == now && !sameExtent(m_facts.extent, extentOf(selected)))
            return QStringLiteral("the kept extent of the selection is not what its members span");
        if (m_facts.kindsKey == now && !m_selection.isEvery() && !(m_facts.kinds == kindsOf(selected)))
            return QStringLiteral("the kept kinds of the selection are not what its members are");
    }
    if (m_facts.listExtentKey == listNow && !sameExtent(m_facts.listExtent, extentOf(m_list)))
        return QStringLiteral("the kept extent of the list is not what its objects span");
    return QString();
}

QString CanvasState::checkKindCounts() const
{
    const uint64_t fillTurns = m_fillTurns ? m_fillTurns() : 0;
    if (m_kindTally == 0 || m_kindFillTurns != fillTurns)
        return QString(); // counted again at the next use
    for (const QSharedPointer<InteractiveObject>& object : m_kept)
        if (object && object->kindTally() == m_kindTally)
            return QStringLiteral("a kept object is counted among the kinds of the list");
    std::unordered_set<const InteractiveObject*> listed;
    KindCounts fresh {};
    bool uncounted = false;
    walkKinds(m_list, true, [&](InteractiveObject* object, uint16_t bits) {
        listed.insert(object);
        uncounted = uncounted || object->kindTally() != m_kindTally;
        countBits(fresh, bits, true);
    });
    if (uncounted)
        return QStringLiteral("a listed object is not counted among the kinds of the list");
    // The stale ones counted again, as the next use does.
    KindCounts counted = m_kindCounts;
    ClassRun run;
    for (InteractiveObject* object : m_kindStale) {
        if (listed.count(object) == 0)
            return QStringLiteral("an object that is not listed waits to be counted among the kinds of the list");
        countBits(counted, object->kindTallyBits(), false);
        countBits(counted, kindBitsOf(*object, true, run), true);
    }
    if (fresh != counted)
        return QStringLiteral("the counted kinds of the list are not what its objects are");
    return QString();
}

// ---- Caches of the list --------------------------------------------------------------------------

void CanvasState::listChanged(bool paintGridTold)
{
    ++m_listTurns;
    m_index.clear();
    if (!paintGridTold)
        m_paintGrid.invalidate();
}

void CanvasState::viewScaleChanged()
{
    m_index.clear();
}

void CanvasState::geometryChanged(InteractiveObject* object)
{
    m_index.clear();
    m_paintGrid.touch(object);
    ++m_geometryTurns;
}

const SceneObjectIndex& CanvasState::objectIndex() const
{
    std::vector<uint64_t> stamps = geometryStamps(m_list);
    if (m_index.isBuilt() && stamps == m_indexStamps)
        return m_index;
    std::vector<QRectF> rects;
    rects.reserve(m_list.size());
    for (const QSharedPointer<InteractiveObject>& object : m_list)
        rects.push_back(indexedRect(object.data()));
    m_index.build(rects);
    m_indexStamps = std::move(stamps);
    return m_index;
}

// ---- Facts of the selection and of the list ------------------------------------------------------

CanvasState::FactsKey CanvasState::factsKey() const
{
    m_selection.of(m_list);
    return FactsKey {m_selection.generation(), ShapeEntity::lastStamp(), InteractiveObject::flagTurns(),
                     m_geometryTurns};
}

CanvasState::FactsKey CanvasState::listFactsKey() const
{
    return FactsKey {m_listTurns, ShapeEntity::lastStamp(), InteractiveObject::flagTurns(), m_geometryTurns};
}

void CanvasState::addToExtent(SelectionExtent& extent, const InteractiveObject& object, const QRectF* range)
{
    if (object.isLocked()) {
        extent.anyLocked = true;
        return;
    }
    const QRectF r = range ? *range : object.sceneRect();
    extent.rect = extent.unlocked == 0 ? r : extent.rect.united(r);
    ++extent.unlocked;
}

SelectionExtent CanvasState::extentOf(const ObjectList& objects)
{
    SelectionExtent extent;
    for (const QSharedPointer<InteractiveObject>& object : objects)
        if (object)
            addToExtent(extent, *object);
    extent.rectOk = extent.unlocked > 0;
    return extent;
}

SelectionKinds CanvasState::kindsOf(const ObjectList& objects)
{
    KindCounts counts {};
    walkKinds(objects, false, [&counts](InteractiveObject*, uint16_t bits) { countBits(counts, bits, true); });
    return kindsOfCounts(counts);
}

// ---- Counted kinds of the list -------------------------------------------------------------------

void CanvasState::setFillTurnsSource(std::function<uint64_t()> fillTurns)
{
    m_fillTurns = std::move(fillTurns);
    dropKindTally();
}

void CanvasState::dropKindTally() const
{
    m_kindTally = 0;
    m_kindStale.clear();
}

const SelectionKinds& CanvasState::listKinds() const
{
    static_assert(kKindBitCount == kKindBits, "a count per kind bit");
    // A shape's fill changed in place (the objects hear of it at their next rebuild only): the
    // fills are read again.
    const uint64_t fillTurns = m_fillTurns ? m_fillTurns() : 0;
    if (m_kindFillTurns != fillTurns)
        dropKindTally();
    if (m_kindTally == 0) {
        m_kindFillTurns = fillTurns;
        m_kindStale.clear();
        m_kindCounts.fill(0);
        m_kindTally = ++s_kindTallies;
        walkKinds(m_list, true, [this](InteractiveObject* object, uint16_t bits) {
            object->setKindTally(m_kindTally, bits);
            countBits(m_kindCounts, bits, true);
        });
    } else if (!m_kindStale.empty()) {
        ClassRun run;
        for (InteractiveObject* object : m_kindStale) {
            countBits(m_kindCounts, object->kindTallyBits(), false);
            const uint16_t bits = kindBitsOf(*object, true, run);
            object->setKindTally(m_kindTally, bits);
            countBits(m_kindCounts, bits, true);
        }
        m_kindStale.clear();
    }
    m_facts.listKinds = kindsOfCounts(m_kindCounts);
    return m_facts.listKinds;
}

void CanvasState::kindFactsTurned(InteractiveObject* object)
{
    if (m_kindTally == 0 || object->kindTally() != m_kindTally)
        return;
    // Past a share of the list, counting them all again costs less than keeping them apart.
    if (m_kindStale.size() > m_list.size() / 8 + 64)
        return dropKindTally();
    m_kindStale.insert(object);
}

void CanvasState::kindTallyCame(InteractiveObject* object)
{
    if (m_kindTally == 0 || !object)
        return;
    // Counted with no bits, then as it is at the next use (it may not be built yet).
    object->setKindTally(m_kindTally, 0);
    m_kindStale.insert(object);
}

void CanvasState::kindTallyLeft(InteractiveObject* object)
{
    if (m_kindTally == 0 || !object || object->kindTally() != m_kindTally)
        return;
    countBits(m_kindCounts, object->kindTallyBits(), false);
    object->setKindTally(0, 0);
    m_kindStale.erase(object);
}
