#include "Scene.h"

#include "ObjectListOps.h"
#include "SceneToolHandler.h"
#include "canvas/items/AxisOriginalCollisionItem.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/DotBatch.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/MousePhaseGuard.h"
#include "canvas/items/ObjectListLink.h"
#include "canvas/items/SelectionBoxObjcet.h"
#include "core/utils/WaitCursor.h"
#include "shape/ShapeEntity.h"
#include "shape/TextEntity.h"
#include "zurDI/ZurDoc.h"

#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

constexpr int kHitPixels = 3;

// A view pixel's scene point and a shape's edge computed from the same pixel differ by rounding
// alone; a nanometre covers that and is far below any view pixel.
constexpr double kEdgeRounding = 1e-6;

// Edges included, as the click rule wants: a line of height 0 can be clicked, and so can the pixel
// a rectangle was drawn to.
bool rectHolds(const QRectF& r, const QPointF& p)
{
    const double e = kEdgeRounding;
    return r.left() - e <= p.x() && p.x() <= r.left() + r.width() + e && r.top() - e <= p.y()
           && p.y() <= r.top() + r.height() + e;
}

bool isDegenerate(const QRectF& r)
{
    return r.width() <= 1e-5 || r.height() <= 1e-5;
}

// What the object list dock is told of an order move.
int dockCode(OrderMove move)
{
    switch (move) {
    case OrderMove::ToEnd:
        return 15;
    case OrderMove::Later:
        return 13;
    case OrderMove::ToStart:
        return 14;
    case OrderMove::Earlier:
        return 12;
    }
    return 0;
}

} // namespace

Scene::Scene(QGraphicsView* view, QObject* parent)
    : SelectionScene(parent, true)
    , m_view(view)
    , m_tools(SceneToolHandler::installed())
    , m_state(*this, m_objects)
{
    registerItemHost(this, this);
    m_origin = new AxisOriginalCollisionItem(nullptr);
    addItem(m_origin);
    m_origin->show();
    m_selectionBox = QSharedPointer<SelectionBoxObjcet>::create(nullptr);
    m_selectionBox->QGraphicsItem::setVisible(false);
    addItem(m_selectionBox.data());
    if (m_tools)
        connect(m_tools, &SceneToolHandler::signal_tool_changed, this, &Scene::on_tool_changed);
    on_tool_changed(m_tools ? m_tools->currentType() : Tool::None);
}

Scene::~Scene()
{
    dropKindTally();
    DotBatch::forgetKept();
    if (m_tools)
        m_tools->sceneClosing(this);
    clearOrderArrows();
    // In stacking order, as they were added: past some tens of thousands of objects Qt's plain
    // item index finds each one from the front, so this order keeps closing linear.
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        detachObject(object);
    m_objects.clear();
    for (const QSharedPointer<InteractiveObject>& object : m_state.releaseAll())
        detachObject(object);
    // Qt deletes what is left in the scene with it, a layer with its children: objects belong to
    // their owners, so none may be left under a layer.
    m_state.dropLayers();
    hideSelectionBox();
    if (m_selectionBox) {
        if (m_selectionBox->scene() == this)
            removeItem(m_selectionBox.data());
        m_selectionBox.reset();
    }
    if (m_origin && m_origin->scene() == this)
        removeItem(m_origin);
    delete m_origin;
    m_origin = nullptr;
    // What Qt removes after this is no longer in a host, as a cast would find.
    registerItemHost(this, nullptr);
}

// ---- Queries -------------------------------------------------------------------------------------

ObjectList Scene::selectedObjects(bool includeLocked) const
{
    if (includeLocked)
        return m_state.selection().of(m_objects);
    ObjectList store;
    return unlockedSelection(store);
}

QSharedPointer<InteractiveObject> Scene::firstSelectedObject() const
{
    const ObjectList& selected = m_state.selection().of(m_objects);
    return selected.empty() ? nullptr : selected.front();
}

QRectF Scene::selectionBoundingRect(bool* ok) const
{
    const SelectionExtent& extent = selectionExtent();
    if (ok)
        *ok = extent.rectOk;
    return extent.rect;
}

const ObjectList& Scene::unlockedSelection(ObjectList& store) const
{
    const ObjectList& selected = m_state.selection().of(m_objects);
    if (!selectionExtent().anyLocked)
        return selected;
    store.clear();
    store.reserve(selected.size());
    for (const QSharedPointer<InteractiveObject>& object : selected)
        if (!object->isLocked())
            store.push_back(object);
    return store;
}

void Scene::objectGeometryChanged(const InteractiveObject* object, const QRectF&)
{
    if (object != m_selectionBox.data()) {
        m_index.clear();
        m_state.paintGrid().touch(const_cast<InteractiveObject*>(object));
        ++m_geometryTurns;
    }
}

Scene::FactsKey Scene::factsKey() const
{
    m_state.selection().of(m_objects);
    return FactsKey {m_state.selection().generation(), ShapeEntity::lastStamp(), InteractiveObject::flagTurns(),
                     m_geometryTurns};
}

Scene::FactsKey Scene::listFactsKey() const
{
    return FactsKey {m_listTurns, ShapeEntity::lastStamp(), InteractiveObject::flagTurns(), m_geometryTurns};
}

namespace {

// One member of the selection into its extent (both the pass and a walk add them so), with its
// scene rectangle when the caller knows it.
void addToExtent(Scene::SelectionExtent& extent, const InteractiveObject& object, const QRectF* range = nullptr)
{
    if (object.isLocked()) {
        extent.anyLocked = true;
        return;
    }
    const QRectF r = range ? *range : object.sceneRect();
    extent.rect = extent.unlocked == 0 ? r : extent.rect.united(r);
    ++extent.unlocked;
}

Scene::SelectionExtent extentOf(const ObjectList& objects)
{
    Scene::SelectionExtent extent;
    for (const QSharedPointer<InteractiveObject>& object : objects)
        if (object)
            addToExtent(extent, *object);
    extent.rectOk = extent.unlocked > 0;
    return extent;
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
Scene::SelectionKinds kindsOfCounts(const KindCounts& counts)
{
    const auto any = [&counts](uint16_t bit) { return counts[static_cast<size_t>(__builtin_ctz(bit))] > 0; };
    Scene::SelectionKinds kinds;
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

Scene::SelectionKinds kindsOf(const ObjectList& objects)
{
    KindCounts counts {};
    walkKinds(objects, false, [&counts](InteractiveObject*, uint16_t bits) { countBits(counts, bits, true); });
    return kindsOfCounts(counts);
}

// The facts of the selection: while every object is selected, those of the whole list, kept
// under their own key; otherwise found over the kept selection. Keys are read after a pass:
// whatever the pass itself made (a shape's lazy range) is in them.
template <typename Facts, typename Key, typename KeyOf, typename ListKeyOf, typename FactsOf>
const Facts& selectionFacts(bool every, const ObjectList& selected, Facts& facts, Key& key, Facts& listFacts,
                            Key& listKey, KeyOf keyOf, ListKeyOf listKeyOf, FactsOf factsOf)
{
    if (keyOf() == key)
        return facts;
    if (every) {
        if (!(listKeyOf() == listKey)) {
            listFacts = factsOf(selected);
            listKey = listKeyOf();
        }
        facts = listFacts;
    } else {
        facts = factsOf(selected);
    }
    key = keyOf();
    return facts;
}

} // namespace

const Scene::SelectionExtent& Scene::selectionExtent() const
{
    const ObjectList& selected = m_state.selection().of(m_objects);
    const bool every = m_state.selection().isEvery();
    // Every object selected and the list's extent stale: the derived scene may know it without
    // a pass; a pass tells it what it found.
    const bool listStale = every && !(factsKey() == m_extentKey) && !(listFactsKey() == m_listExtentKey);
    if (listStale) {
        SelectionExtent known;
        if (knownListExtent(known)) {
            m_listExtent = known;
            m_listExtentKey = listFactsKey();
        }
    }
    const SelectionExtent& extent = selectionFacts(
        every, selected, m_extent, m_extentKey, m_listExtent, m_listExtentKey, [this] { return factsKey(); },
        [this] { return listFactsKey(); }, extentOf);
    if (listStale)
        listExtentFound(extent);
    return extent;
}

bool Scene::knownListExtent(SelectionExtent&) const
{
    return false;
}

void Scene::listExtentFound(const SelectionExtent&) const
{
}

bool Scene::ExtentWalk::skipTo(const InteractiveObject* object)
{
    if (m_selected && m_kept.generation() != m_generation)
        m_selected = nullptr; // the kept list may have been read again under the walk
    if (!m_selected)
        return false;
    const ObjectList& selected = *m_selected;
    for (; m_at < selected.size() && !(selected[m_at] && selected[m_at].data() == object); ++m_at) {
        const QSharedPointer<InteractiveObject>& skipped = selected[m_at];
        if (!skipped)
            continue;
        // An unlocked member the pass did not meet: its range is not in the walk.
        if (!skipped->isLocked()) {
            m_selected = nullptr;
            return false;
        }
        m_extent.anyLocked = true;
    }
    return true;
}

void Scene::ExtentWalk::meet(const InteractiveObject* object, const QRectF* range)
{
    if (!object || !skipTo(object))
        return;
    if (m_at == m_selected->size()) {
        m_selected = nullptr; // not a member, or met twice
        return;
    }
    addToExtent(m_extent, *object, range);
    ++m_at;
}

bool Scene::ExtentWalk::finish(SelectionExtent& extent)
{
    if (!skipTo(nullptr))
        return false;
    m_extent.rectOk = m_extent.unlocked > 0;
    extent = m_extent;
    return true;
}

Scene::ExtentWalk Scene::extentWalk() const
{
    return ExtentWalk(m_state.selection(),
                      m_state.selection().isCurrent() ? &m_state.selection().of(m_objects) : nullptr);
}

void Scene::keepWalkedExtent(ExtentWalk& walk)
{
    SelectionExtent extent;
    if (!walk.finish(extent) || !m_state.selection().isCurrent())
        return;
    m_extent = extent;
    m_extentKey = factsKey();
    if (m_state.selection().isEvery()) {
        m_listExtent = extent;
        m_listExtentKey = listFactsKey();
    }
}

const Scene::SelectionKinds& Scene::selectionKinds() const
{
    const ObjectList& selected = m_state.selection().of(m_objects);
    if (m_state.selection().isEvery())
        return listKinds();
    if (!(factsKey() == m_kindsKey)) {
        m_kinds = kindsOf(selected);
        m_kindsKey = factsKey();
    }
    return m_kinds;
}

bool Scene::anyListedLocked() const
{
    return listKinds().anyLocked;
}

namespace {
// Numbers the counts of kinds of every scene: an object counted under one is counted by no other.
uint64_t s_kindTallies = 0;
} // namespace

const Scene::SelectionKinds& Scene::listKinds() const
{
    static_assert(kKindBitCount == kKindBits, "a count per kind bit");
    // A shape's fill changed in place (the objects hear of it at their next rebuild only): the
    // fills are read again.
    if (m_kindFillTurns != ShapeEntity::fillTurns())
        dropKindTally();
    if (m_kindTally == 0) {
        m_kindFillTurns = ShapeEntity::fillTurns();
        m_kindStale.clear();
        m_kindCounts.fill(0);
        m_kindTally = ++s_kindTallies;
        walkKinds(m_objects, true, [this](InteractiveObject* object, uint16_t bits) {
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
    m_listKinds = kindsOfCounts(m_kindCounts);
    return m_listKinds;
}

void Scene::objectFactsTurned(InteractiveObject* object)
{
    if (m_kindTally == 0 || object->kindTally() != m_kindTally)
        return;
    // Past a share of the list, counting them all again costs less than keeping them apart.
    if (m_kindStale.size() > m_objects.size() / 8 + 64)
        return dropKindTally();
    m_kindStale.insert(object);
}

void Scene::kindTallyCame(InteractiveObject* object)
{
    if (m_kindTally == 0 || !object)
        return;
    // Counted with no bits, then as it is at the next use (it may not be built yet).
    object->setKindTally(m_kindTally, 0);
    m_kindStale.insert(object);
}

void Scene::kindTallyLeft(InteractiveObject* object)
{
    if (m_kindTally == 0 || !object || object->kindTally() != m_kindTally)
        return;
    countBits(m_kindCounts, object->kindTallyBits(), false);
    object->setKindTally(0, 0);
    m_kindStale.erase(object);
}

QString Scene::checkConsistency() const
{
    const QString state = m_state.checkConsistency();
    if (!state.isEmpty() || m_kindTally == 0 || m_kindFillTurns != ShapeEntity::fillTurns())
        return state; // counted again at the next use
    for (const QSharedPointer<InteractiveObject>& object : m_state.kept())
        if (object && object->kindTally() == m_kindTally)
            return QStringLiteral("a kept object is counted among the kinds of the list");
    KindCounts fresh {};
    bool uncounted = false;
    walkKinds(m_objects, true, [&](InteractiveObject* object, uint16_t bits) {
        uncounted = uncounted || object->kindTally() != m_kindTally;
        countBits(fresh, bits, true);
    });
    if (uncounted)
        return QStringLiteral("a listed object is not counted among the kinds of the list");
    // The stale ones counted again, as the next use does.
    listKinds();
    if (fresh != m_kindCounts)
        return QStringLiteral("the counted kinds of the list are not what its objects are");
    return QString();
}

void Scene::objectRebound(InteractiveObject*)
{
    m_state.selection().forget();
}

void Scene::objectDecorated(InteractiveObject* object)
{
    if (object != m_selectionBox.data())
        m_decorated.emplace_back(object);
}

namespace {

size_t subtreeSize(const QGraphicsItem* item)
{
    size_t size = 1;
    for (const QGraphicsItem* child : item->childItems())
        size += subtreeSize(child);
    return size;
}

} // namespace

bool Scene::topItemsNear(const std::vector<QRectF>& sceneRects, std::vector<QGraphicsItem*>* out) const
{
    // Every item of the scene must be one of those named: the listed objects, the children of the
    // objects that took handles since the selection display's last refresh (only those have
    // children), the selection box and the origin marker with theirs. The count of the scene's
    // items tells whether anything else is there (a tool's marker, a drag's outline).
    const size_t first = out->size();
    size_t named = m_objects.size();
    for (QGraphicsItem* item :
         {static_cast<QGraphicsItem*>(m_origin), static_cast<QGraphicsItem*>(m_selectionBox.data())}) {
        if (item && item->scene() == this) {
            named += subtreeSize(item);
            out->push_back(item);
        }
    }
    std::vector<InteractiveObject*> decorated;
    decorated.reserve(m_decorated.size());
    for (const QPointer<InteractiveObject>& object : m_decorated)
        if (object && object->scene() == this && object != m_selectionBox.data())
            decorated.push_back(object.data());
    std::sort(decorated.begin(), decorated.end());
    decorated.erase(std::unique(decorated.begin(), decorated.end()), decorated.end());
    for (InteractiveObject* object : decorated) {
        if (!holdsShown(object))
            continue; // counted below with the kept ones
        named += subtreeSize(object) - 1;
        out->push_back(object);
    }
    // Hidden, they draw nothing: counted, not drawn.
    for (const QSharedPointer<InteractiveObject>& object : m_state.kept())
        named += subtreeSize(object.data());
    // The layers draw nothing themselves.
    named += m_state.layerCount();
    // Unsorted (an order of -1): Qt's tree index would sort every item for the count.
    if (static_cast<size_t>(items(Qt::SortOrder(-1)).size()) != named) {
        out->resize(first);
        return false;
    }
    std::vector<InteractiveObject*> near;
    for (const QRectF& rect : sceneRects)
        m_state.paintGrid().candidates(m_objects, rect, &near);
    for (InteractiveObject* object : near)
        if (object->scene() == this)
            out->push_back(object);
    std::sort(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
    out->erase(std::unique(out->begin() + static_cast<std::ptrdiff_t>(first), out->end()), out->end());
    return true;
}

const SceneObjectIndex& Scene::objectIndex() const
{
    std::vector<uint64_t> stamps;
    stamps.reserve(m_objects.size());
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
        stamps.push_back(entity ? entity->geometryStamp() : 0);
    }
    if (m_index.isBuilt() && stamps == m_indexStamps)
        return m_index;

    // Each object under the union of its entity's range (click and rubber band) and its painted
    // outline (hit test), so that every query finds all it may hit.
    std::vector<QRectF> rects;
    rects.reserve(m_objects.size());
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        if (!object) {
            rects.emplace_back(); // an empty rectangle at the origin: filtered out later
            continue;
        }
        const QRectF range = object->sceneRect().normalized();
        const QRectF painted = object->sceneBoundingRect();
        rects.push_back(painted.isNull() ? range : range.united(painted));
    }
    m_index.build(rects);
    m_indexStamps = std::move(stamps);
    return m_index;
}

QSharedPointer<InteractiveObject> Scene::objectAt(const QPointF& p) const
{
    const std::vector<int> candidates = objectIndex().candidatesAt(p, kEdgeRounding);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const QSharedPointer<InteractiveObject>& object = m_objects[static_cast<size_t>(*it)];
        if (object && object->isVisibleFlag() && !object->isLocked() && rectHolds(object->sceneRect(), p))
            return object;
    }
    return nullptr;
}

QSharedPointer<SelectionBoxObjcet> Scene::selectionBox() const
{
    // Hidden, not taken out of the scene, while it does not show.
    return m_selectionBox && m_selectionBox->isVisible() && m_selectionBox->scene() ? m_selectionBox : nullptr;
}

std::shared_ptr<ZurDoc> Scene::doc() const
{
    return nullptr;
}

bool Scene::editsDocument() const
{
    return false;
}

std::unique_ptr<ItemEditGroup> Scene::openEditGroup(ObjectList)
{
    return nullptr;
}

bool Scene::holdAnnouncements(bool hold)
{
    return blockSignals(hold);
}

// ---- Selection -----------------------------------------------------------------------------------

void Scene::selectAtPoint(const QPointF& point, bool additive)
{
    // Topmost first.
    ObjectList hits;
    const std::vector<int> candidates = objectIndex().candidatesAt(point, kEdgeRounding);
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        const QSharedPointer<InteractiveObject>& object = m_objects[static_cast<size_t>(*it)];
        if (!object || !object->isVisibleFlag() || object->isLocked())
            continue;
        if (rectHolds(object->sceneRect(), point))
            hits.push_back(object);
    }
    if (hits.empty()) {
        setSelection(ObjectList(), true);
        return;
    }
    // After the lowest selected hit comes the next one down; from the bottom, the top again.
    int lastSelected = -1;
    for (size_t i = 0; i < hits.size(); ++i) {
        const std::shared_ptr<ShapeEntity> entity = hits[i]->sdk_shape();
        if (entity && entity->isSelected())
            lastSelected = static_cast<int>(i);
    }
    const size_t chosen = lastSelected == -1 || lastSelected == static_cast<int>(hits.size()) - 1
                              ? 0
                              : static_cast<size_t>(lastSelected + 1);
    setSelection(ObjectList {hits[chosen]}, !additive);
}

void Scene::selectByHitTest(const QPointF& point, bool keep)
{
    const ObjectList remembered = selectedObjects(false);
    ObjectList result;
    const double margin = m_view ? viewSceneLength(m_view, kHitPixels) : 0.0;
    // Bottom of the stack first; hidden and locked objects count here.
    for (int i : objectIndex().candidatesAt(point, margin)) {
        const QSharedPointer<InteractiveObject>& object = m_objects[static_cast<size_t>(i)];
        if (object && object->hitTest(point, kHitPixels)) {
            result.push_back(object);
            break;
        }
    }
    if (result.empty() && keep)
        result = remembered;
    setSelection(result, true);
}

void Scene::selectInRect(const QRectF& rect)
{
    ObjectList taken;
    for (int i : objectIndex().candidatesIn(rect)) {
        const QSharedPointer<InteractiveObject>& object = m_objects[static_cast<size_t>(i)];
        if (!object || !object->isVisibleFlag() || object->isLocked())
            continue;
        const QRectF o = object->sceneRect();
        // QRectF::intersects never reports a line of width or height 0: such a line is taken
        // when the band holds both its ends.
        if (rect.intersects(o) || (isDegenerate(o) && rect.contains(o.topLeft()) && rect.contains(o.bottomRight())))
            taken.push_back(object);
    }
    setSelection(taken, true);
}

// ---- Adding and removing -------------------------------------------------------------------------

void Scene::addObject(QSharedPointer<InteractiveObject> object, bool)
{
    if (!object)
        return;
    m_objects.push_back(object);
    kindTallyCame(object.data());
    addObjectItem(object.data());
    listChanged();
    m_state.selection().forget();
    if (object->handleState() != 0 || object->hasHandleItems())
        objectDecorated(object.data());
    notifyDocChanged();
}

void Scene::addObjectItem(InteractiveObject* object)
{
    m_state.hang(object);
}

void Scene::objectRestacked(InteractiveObject* object)
{
    m_state.restack(object);
}

void Scene::objectsRemoved()
{
    listChanged();
    m_state.selection().forget();
    renumber();
}

void Scene::detachObject(const QSharedPointer<InteractiveObject>& object)
{
    if (!object)
        return;
    object->finishPreview();
    if (object->scene() == this) {
        dropOrderLinksOf(object.data());
        removeItem(object.data());
    }
}

void Scene::dropOrderLinksOf(const InteractiveObject* object)
{
    // Links hang on the objects' items.
    for (const QPointer<CollisionItem>& link : m_orderLinks) {
        if (link && link->graphicsItem()->parentItem() == object) {
            clearOrderArrows();
            return;
        }
    }
}

void Scene::keepHidden(const QSharedPointer<InteractiveObject>& object)
{
    if (!object || object->scene() != this || !object->sdk_shape() || object->isKeptHidden()) {
        detachObject(object);
        return;
    }
    object->finishPreview();
    dropOrderLinksOf(object.data());
    // A document without history can bring nothing back.
    const std::shared_ptr<ZurDoc> document = doc();
    if (!document || document->historyEmpty()) {
        detachObject(object);
        return;
    }
    if (const QSharedPointer<InteractiveObject> oldest = m_state.keep(object))
        detachObject(oldest);
}

QSharedPointer<InteractiveObject> Scene::takeKept(const ShapeEntity* entity)
{
    const QSharedPointer<InteractiveObject> object = m_state.take(entity);
    if (!object || object->scene() != this)
        return nullptr;
    object->followVisibleFlag();
    return object;
}

void Scene::releaseForgottenKept()
{
    const std::shared_ptr<ZurDoc> document = doc();
    if (m_state.kept().empty() || !document)
        return;
    // What the history could bring back stays within its reach until it lets go of steps.
    if (!m_state.weighNow(document->historyReleases()))
        return;
    const ObjectList gone
        = m_state.release([&document](std::vector<const ShapeEntity*>& shapes) { document->keepRestorable(shapes); });
    for (const QSharedPointer<InteractiveObject>& object : gone)
        detachObject(object);
}

void Scene::setObjectList(ObjectList list)
{
    dropKindTally();
    m_objects = std::move(list);
    listChanged();
    m_state.selection().forget();
    renumber();
    countListKinds();
}

void Scene::countListKinds() const
{
    // Counted with the new list, a pass among the many a new list costs anyway; left to the
    // next use, the first select-all after it (whatever edits came between, which keep the
    // counts up to date) would wait for a pass over every object.
    listKinds();
}

void Scene::setObjectListKeepingStack(ObjectList list)
{
    dropKindTally();
    const ObjectList old = std::move(m_objects);
    m_objects = std::move(list);
    listChanged();
    m_state.selection().forget();
    size_t j = 0; // the previous list in step with the new one
    qreal previous = -1;
    bool first = true;
    for (const QSharedPointer<InteractiveObject>& object : m_objects) {
        if (!object)
            continue;
        // Objects that left the scene are not in the new list.
        while (j < old.size() && (!old[j] || !holdsShown(old[j].data())))
            ++j;
        bool kept = false;
        if (j < old.size() && old[j] == object) {
            kept = true;
            ++j;
        }
        const qreal z = object->zValue();
        if (kept && (first || z > previous)) {
            previous = z;
        } else {
            previous = first ? 0.0 : std::floor(previous) + 1.0;
            object->setZValue(previous);
        }
        first = false;
    }
    countListKinds();
}

void Scene::setNumberedObjectList(ObjectList list)
{
    dropKindTally();
    m_objects = std::move(list);
    listChanged();
    m_state.selection().forget();
    countListKinds();
}

size_t Scene::listPosition(const InteractiveObject* object) const
{
    if (!object)
        return m_objects.size();
    const qreal z = object->zValue();
    const auto it
        = std::lower_bound(m_objects.begin(), m_objects.end(), z,
                           [](const QSharedPointer<InteractiveObject>& o, qreal v) { return o->zValue() < v; });
    if (it != m_objects.end() && it->data() == object)
        return static_cast<size_t>(it - m_objects.begin());
    // Not where its value puts it: not listed (or the values do not rise; then look at all).
    const auto found
        = std::find_if(m_objects.begin(), m_objects.end(),
                       [object](const QSharedPointer<InteractiveObject>& o) { return o.data() == object; });
    return static_cast<size_t>(found - m_objects.begin());
}

void Scene::insertListed(size_t position, const QSharedPointer<InteractiveObject>& object)
{
    position = std::min(position, m_objects.size());
    const bool hasPrevious = position > 0;
    const bool hasNext = position < m_objects.size();
    const qreal previous = hasPrevious ? m_objects[position - 1]->zValue() : 0.0;
    const qreal next = hasNext ? m_objects[position]->zValue() : 0.0;
    // The next whole value up, as a renumbering would give; between the neighbours when that is
    // taken; below the first object at the front.
    qreal z = hasPrevious ? std::floor(previous) + 1.0 : (hasNext ? next - 1.0 : 0.0);
    if (hasPrevious && hasNext && !(z < next))
        z = previous + (next - previous) / 2;
    m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(position), object);
    kindTallyCame(object.data());
    listChanged(true);
    m_state.paintGrid().touch(object.data());
    if ((hasPrevious && !(previous < z)) || (hasNext && !(z < next))) {
        // No room left between the neighbours: every object takes its position.
        renumber();
        m_state.selection().forget();
    } else {
        object->setZValue(z);
    }
    if (object->handleState() != 0 || object->hasHandleItems())
        objectDecorated(object.data());
}

void Scene::eraseListed(const ObjectList& objects)
{
    if (objects.empty())
        return;
    std::vector<size_t> at;
    at.reserve(objects.size());
    for (const QSharedPointer<InteractiveObject>& object : objects) {
        const size_t i = listPosition(object.data());
        if (i < m_objects.size())
            at.push_back(i);
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    // One pass from the first position: the rest of the list moves once, whatever the count.
    size_t write = at.empty() ? m_objects.size() : at.front();
    size_t next = 0;
    for (size_t read = write; read < m_objects.size(); ++read) {
        if (next < at.size() && at[next] == read) {
            ++next;
            kindTallyLeft(m_objects[read].data());
            continue;
        }
        m_objects[write++] = std::move(m_objects[read]);
    }
    m_objects.resize(write);
    listChanged(true);
    for (const QSharedPointer<InteractiveObject>& object : objects)
        m_state.paintGrid().remove(object.data());
}

void Scene::followSelection(const ObjectList& left, const ObjectList& came, const ObjectList& touched)
{
    m_state.selection().follow(left, came, touched);
}

void Scene::renumber()
{
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i])
            m_objects[i]->setZValue(static_cast<qreal>(i));
}

// ---- Moving and scaling the selection ------------------------------------------------------------

void Scene::moveSelectedObjects(const QPointF& from, const QPointF& to)
{
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects(false))
        object->translate(from, to);
}

void Scene::scaleSelectedObjects(const QPointF& centre, float sx, float sy)
{
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects(false))
        object->scale(centre, sx, sy);
}

QRectF Scene::shownSelectionRect(bool* ok) const
{
    if (ok)
        *ok = m_shownSelectionOk;
    return m_shownSelection;
}

// ---- Display -------------------------------------------------------------------------------------

namespace {

Scene::ChangeCheck& changeCheck()
{
    static Scene::ChangeCheck check;
    return check;
}

} // namespace

void Scene::setChangeCheckForTests(ChangeCheck check)
{
    changeCheck() = std::move(check);
}

void Scene::notifyDocChanged()
{
    SelectionScene::notifyDocChanged();
    // The current tool follows what the objects and the selection are now (an object it edits
    // may have left the list).
    if (m_tools)
        m_tools->objectsChanged(this);
    if (changeCheck())
        changeCheck()(*this);
}

void Scene::hideSelectionBox()
{
    if (m_selectionBox)
        m_selectionBox->setup(QRectF(), ObjectList());
}

void Scene::updateSelectionBox()
{
    // Only objects that took handles or a lock badge since the last refresh have any to take
    // down (a lock badge comes back at once, and so does its report). Objects follow their
    // visibility flag themselves whenever they read it.
    std::vector<InteractiveObject*> decorated;
    decorated.reserve(m_decorated.size());
    for (const QPointer<InteractiveObject>& object : m_decorated)
        if (object)
            decorated.push_back(object.data());
    m_decorated.clear();
    std::sort(decorated.begin(), decorated.end());
    decorated.erase(std::unique(decorated.begin(), decorated.end()), decorated.end());
    for (InteractiveObject* object : decorated) {
        if (object->scene() != this || !object->sdk_shape())
            continue;
        if (object->handleState() != 0 || object->hasHandleItems() || object->isLocked())
            object->setHandleState(0);
    }
    // The kept selection itself, not a copy, unless locked objects are to be left out.
    ObjectList store;
    const ObjectList& sel = unlockedSelection(store);
    m_shownSelection = selectionBoundingRect(&m_shownSelectionOk);
    const bool nodeEditing = m_tools && m_tools->isNodeEditing();
    const auto removeBox = [this] {
        hideSelectionBox();
        if (m_selectionBox)
            m_selectionBox->QGraphicsItem::setVisible(false);
    };
    if (sel.size() >= 2) {
        const QRectF r = nodeEditing ? QRectF() : m_shownSelection;
        if (!nodeEditing && m_shownSelectionOk && m_selectionBox) {
            if (m_selectionBox->scene() != this)
                addItem(m_selectionBox.data());
            m_selectionBox->QGraphicsItem::setVisible(true);
            // The kept selection itself is shared with the box, not copied.
            if (&sel == &store)
                m_selectionBox->setup(r, sel);
            else
                m_selectionBox->setup(r, m_state.selection().shared(m_objects));
            m_selectionBox->setHandleState(1);
        } else {
            // Node editing shows no frame around a multiple selection.
            removeBox();
        }
    } else if (sel.size() == 1) {
        removeBox();
        const QSharedPointer<InteractiveObject> object = sel.front();
        if (!nodeEditing || object->inherits("NodeEditableObject"))
            object->setHandleState(1);
    } else {
        removeBox();
    }
    updateOrderArrows();
}

void Scene::updateHandleSizes()
{
    if (m_selectionBox)
        m_selectionBox->updateHandleSize();
    for (const QSharedPointer<InteractiveObject>& object : selectedObjects(false))
        object->updateHandleSize();
}

void Scene::setOriginVisible(bool visible)
{
    if (m_origin)
        m_origin->setVisible(visible);
}

void Scene::refreshObjects()
{
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        if (object)
            object->updatePathArrows();
    updateOrderArrows();
}

bool Scene::linkEnds(const ShapeEntity& entity, QPointF* start, QPointF* end) const
{
    MultiPathsConcept logic;
    entity.fetchLogicPath(logic);
    if (logic.groups.empty() || logic.groups.back().paths.empty() || logic.groups.back().paths.back().points.empty())
        return false;
    const std::vector<PathConcept<PointF2d>>& firstPaths = logic.groups.front().paths;
    if (firstPaths.empty() || firstPaths.front().points.empty())
        return false;
    *start = fromPoint2d(firstPaths.front().points.front());
    *end = fromPoint2d(logic.groups.back().paths.back().points.back());
    return true;
}

// ---- Reordering ----------------------------------------------------------------------------------

void Scene::reorder(size_t start, size_t middle, size_t end, OrderMove move)
{
    ObjectList copy = m_objects;
    std::rotate(copy.begin() + static_cast<std::ptrdiff_t>(start), copy.begin() + static_cast<std::ptrdiff_t>(middle),
                copy.begin() + static_cast<std::ptrdiff_t>(end));
    ObjectListLink* dock = ObjectListLink::instance();
    WaitCursorGuard busy(10, dock && dock->itemCount() > 100);
    m_objects = std::move(copy);
    listChanged();
    m_state.selection().forget();
    renumber();
    if (!commitOrder())
        notifyDocChanged();
    if (dock)
        dock->reorderItems(dockCode(move));
}

// ---- Mouse routing -------------------------------------------------------------------------------

void Scene::setToolsEnabled(bool on)
{
    m_toolsEnabled = on;
    if (m_view)
        m_view->setCursor(on ? cursorForTool(m_tools ? m_tools->currentType() : Tool::None) : QCursor(Qt::ArrowCursor));
}

void Scene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const MousePhaseGuard phase(&m_mousePhase, MousePhaseGuard::kPress);
    QGraphicsScene::mousePressEvent(event);
    if (!m_toolsEnabled || !m_tools)
        return;
    if (event->button() == Qt::RightButton) {
        // A right press first ends what the tool is doing, as a left release would, then reaches
        // it as a left press.
        const Qt::MouseButtons held = event->buttons();
        event->setButton(Qt::LeftButton);
        m_tools->mouseRelease(event, this);
        if (m_tools->isCurrentTool(Tool::Pencil))
            notifyDocChanged();
        event->setButtons(held);
    }
    m_tools->mousePress(event, this);
}

void Scene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    const MousePhaseGuard phase(&m_mousePhase, MousePhaseGuard::kMove);
    QGraphicsScene::mouseMoveEvent(event);
    if (m_toolsEnabled && m_tools)
        m_tools->mouseMove(event, this);
}

void Scene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    const MousePhaseGuard phase(&m_mousePhase, MousePhaseGuard::kRelease);
    QGraphicsScene::mouseReleaseEvent(event);
    if (!m_toolsEnabled || !m_tools)
        return;
    m_tools->mouseRelease(event, this);
    if (m_tools->isCurrentTool(Tool::Pencil))
        notifyDocChanged();
}

void Scene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    const MousePhaseGuard phase(&m_mousePhase, MousePhaseGuard::kDoubleClick);
    const QPointF p = m_tools ? m_tools->toolScenePosition(event, this) : event->scenePos();
    const QSharedPointer<InteractiveObject> object = objectAt(p);
    if (object) {
        const std::shared_ptr<ShapeEntity> entity = object->sdk_shape();
        const int type = entity ? entity->type() : 0;
        if (type == kShapeText || type == kShapeBarcode || type == kShapeQRcode) {
            // The object opens its own editor; the tool does not see the double click.
            event->setPos(object->mapFromScene(event->scenePos()));
            sendEvent(object.data(), event);
            return;
        }
    }
    QGraphicsScene::mouseDoubleClickEvent(event);
    if (m_toolsEnabled && m_tools)
        m_tools->mouseDoubleClick(event, this);
}

void Scene::on_tool_changed(ToolType tool)
{
    if (m_view && m_toolsEnabled)
        m_view->setCursor(cursorForTool(tool));
    updateSelectionBox();
}
