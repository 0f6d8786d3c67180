#include "Scene.h"

#include "CanvasState.h"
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
#include <mutex>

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

// The scenes alive and the check each gets as it goes, for tests (see setLifeCheckForTests).
struct LifeWatch {
    std::mutex mutex;
    Scene::ChangeCheck going;
    std::vector<const Scene*> live;
};

LifeWatch& lifeWatch()
{
    static LifeWatch watch;
    return watch;
}

} // namespace

Scene::Scene(QGraphicsView* view, QObject* parent)
    : SelectionScene(parent, true)
    , m_view(view)
    , m_tools(SceneToolHandler::installed())
    , m_state(std::make_unique<CanvasState>(*this, m_objects))
{
    registerItemHost(this, this);
    // The fills of a document's shapes turned in place: a canvas of no document shows none.
    m_state->setFillTurnsSource([this] {
        const std::shared_ptr<ZurDoc> document = doc();
        return document ? document->fillTurns() : uint64_t(0);
    });
    m_origin = new AxisOriginalCollisionItem(nullptr);
    addItem(m_origin);
    m_origin->show();
    m_selectionBox = QSharedPointer<SelectionBoxObjcet>::create(nullptr);
    m_selectionBox->QGraphicsItem::setVisible(false);
    addItem(m_selectionBox.data());
    if (m_tools)
        connect(m_tools, &SceneToolHandler::signal_tool_changed, this, &Scene::on_tool_changed);
    on_tool_changed(m_tools ? m_tools->currentType() : ToolType::None);
    LifeWatch& watch = lifeWatch();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    if (watch.going)
        watch.live.push_back(this);
}

Scene::~Scene()
{
    leaveLifeWatch();
    m_state->dropKindTally();
    DotBatch::forgetKept();
    if (m_tools)
        m_tools->sceneClosing(this);
    clearOrderArrows();
    // In stacking order, as they were added: past some tens of thousands of objects Qt's plain
    // item index finds each one from the front, so this order keeps closing linear.
    for (const QSharedPointer<InteractiveObject>& object : m_objects)
        detachObject(object);
    m_objects.clear();
    for (const QSharedPointer<InteractiveObject>& object : m_state->releaseAll())
        detachObject(object);
    // Qt deletes what is left in the scene with it, a layer with its children: objects belong to
    // their owners, so none may be left under a layer.
    m_state->dropLayers();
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
        return m_state->selection().of(m_objects);
    ObjectList store;
    return unlockedSelection(store);
}

QSharedPointer<InteractiveObject> Scene::firstSelectedObject() const
{
    const ObjectList& selected = m_state->selection().of(m_objects);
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
    const ObjectList& selected = m_state->selection().of(m_objects);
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
    if (object != m_selectionBox.data())
        m_state->geometryChanged(const_cast<InteractiveObject*>(object));
}

namespace {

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
    const ObjectList& selected = m_state->selection().of(m_objects);
    const bool every = m_state->selection().isEvery();
    // Every object selected and the list's extent stale: the derived scene may know it without
    // a pass; a pass tells it what it found.
    CanvasState::Facts& facts = m_state->facts();
    const bool listStale
        = every && !(m_state->factsKey() == facts.extentKey) && !(m_state->listFactsKey() == facts.listExtentKey);
    if (listStale) {
        SelectionExtent known;
        if (knownListExtent(known)) {
            facts.listExtent = known;
            facts.listExtentKey = m_state->listFactsKey();
        }
    }
    const SelectionExtent& extent = selectionFacts(
        every, selected, facts.extent, facts.extentKey, facts.listExtent, facts.listExtentKey,
        [this] { return m_state->factsKey(); }, [this] { return m_state->listFactsKey(); }, CanvasState::extentOf);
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
    CanvasState::addToExtent(m_extent, *object, range);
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

Scene::ExtentWalk::ExtentWalk(const KeptSelection& kept, const ObjectList* selected)
    : m_kept(kept)
    , m_generation(kept.generation())
    , m_selected(selected)
{
}

Scene::ExtentWalk Scene::extentWalk() const
{
    return ExtentWalk(m_state->selection(),
                      m_state->selection().isCurrent() ? &m_state->selection().of(m_objects) : nullptr);
}

void Scene::keepWalkedExtent(ExtentWalk& walk)
{
    SelectionExtent extent;
    if (!walk.finish(extent) || !m_state->selection().isCurrent())
        return;
    CanvasState::Facts& facts = m_state->facts();
    facts.extent = extent;
    facts.extentKey = m_state->factsKey();
    if (m_state->selection().isEvery()) {
        facts.listExtent = extent;
        facts.listExtentKey = m_state->listFactsKey();
    }
}

const Scene::SelectionKinds& Scene::selectionKinds() const
{
    const ObjectList& selected = m_state->selection().of(m_objects);
    if (m_state->selection().isEvery())
        return listKinds();
    CanvasState::Facts& facts = m_state->facts();
    if (!(m_state->factsKey() == facts.kindsKey)) {
        facts.kinds = CanvasState::kindsOf(selected);
        facts.kindsKey = m_state->factsKey();
    }
    return facts.kinds;
}

bool Scene::anyListedLocked() const
{
    return listKinds().anyLocked;
}

const Scene::SelectionKinds& Scene::listKinds() const
{
    return m_state->listKinds();
}

void Scene::objectFactsTurned(InteractiveObject* object)
{
    m_state->kindFactsTurned(object);
}

QString Scene::checkConsistency() const
{
    // A document's scene finds its objects by their z values; a canvas alone stacks what it adds
    // on top at one value until a renumbering.
    return m_state->checkConsistency(editsDocument());
}

const ObjectList& Scene::keptSelection() const
{
    return m_state->selection().of(m_objects);
}

bool Scene::holdsShown(const InteractiveObject* object) const
{
    return m_state->holdsShown(object);
}

PaintedPlaces* Scene::paintedPlaces()
{
    return &m_state->paintedPlaces();
}

bool Scene::selectionIsCurrent() const
{
    return m_state->selection().isCurrent();
}

void Scene::keepEverySelected()
{
    m_state->selection().keepEvery();
}

void Scene::listChanged(bool paintGridTold)
{
    m_state->listChanged(paintGridTold);
}

void Scene::objectRebound(InteractiveObject*)
{
    m_state->selection().forget();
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
    for (const QSharedPointer<InteractiveObject>& object : m_state->kept())
        named += subtreeSize(object.data());
    // The layers draw nothing themselves.
    named += m_state->layerCount();
    // Unsorted (an order of -1): Qt's tree index would sort every item for the count.
    if (static_cast<size_t>(items(Qt::SortOrder(-1)).size()) != named) {
        out->resize(first);
        return false;
    }
    std::vector<InteractiveObject*> near;
    for (const QRectF& rect : sceneRects)
        m_state->paintGrid().candidates(m_objects, rect, &near);
    for (InteractiveObject* object : near)
        if (object->scene() == this)
            out->push_back(object);
    std::sort(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
    out->erase(std::unique(out->begin() + static_cast<std::ptrdiff_t>(first), out->end()), out->end());
    return true;
}

QSharedPointer<InteractiveObject> Scene::objectAt(const QPointF& p) const
{
    const std::vector<int> candidates = m_state->objectIndex().candidatesAt(p, kEdgeRounding);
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
    const std::vector<int> candidates = m_state->objectIndex().candidatesAt(point, kEdgeRounding);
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
    for (int i : m_state->objectIndex().candidatesAt(point, margin)) {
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
    for (int i : m_state->objectIndex().candidatesIn(rect)) {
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
    m_state->kindTallyCame(object.data());
    addObjectItem(object.data());
    listChanged();
    m_state->selection().forget();
    if (object->handleState() != 0 || object->hasHandleItems())
        objectDecorated(object.data());
    notifyDocChanged();
}

void Scene::addObjectItem(InteractiveObject* object)
{
    m_state->hang(object);
}

void Scene::objectRestacked(InteractiveObject* object)
{
    m_state->restack(object);
}

void Scene::objectsRemoved()
{
    listChanged();
    m_state->selection().forget();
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
    if (const QSharedPointer<InteractiveObject> oldest = m_state->keep(object))
        detachObject(oldest);
}

QSharedPointer<InteractiveObject> Scene::takeKept(const ShapeEntity* entity)
{
    const QSharedPointer<InteractiveObject> object = m_state->take(entity);
    if (!object || object->scene() != this)
        return nullptr;
    object->followVisibleFlag();
    return object;
}

void Scene::releaseForgottenKept()
{
    const std::shared_ptr<ZurDoc> document = doc();
    if (m_state->kept().empty() || !document)
        return;
    // What the history could bring back stays within its reach until it lets go of steps.
    if (!m_state->weighNow(document->historyReleases()))
        return;
    const ObjectList gone
        = m_state->release([&document](std::vector<const ShapeEntity*>& shapes) { document->keepRestorable(shapes); });
    for (const QSharedPointer<InteractiveObject>& object : gone)
        detachObject(object);
}

void Scene::setObjectList(ObjectList list)
{
    m_state->dropKindTally();
    m_objects = std::move(list);
    listChanged();
    m_state->selection().forget();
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
    m_state->dropKindTally();
    const ObjectList old = std::move(m_objects);
    m_objects = std::move(list);
    listChanged();
    m_state->selection().forget();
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
    m_state->dropKindTally();
    m_objects = std::move(list);
    listChanged();
    m_state->selection().forget();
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
    m_state->kindTallyCame(object.data());
    listChanged(true);
    m_state->paintGrid().touch(object.data());
    if ((hasPrevious && !(previous < z)) || (hasNext && !(z < next))) {
        // No room left between the neighbours: every object takes its position.
        renumber();
        m_state->selection().forget();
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
            m_state->kindTallyLeft(m_objects[read].data());
            continue;
        }
        m_objects[write++] = std::move(m_objects[read]);
    }
    m_objects.resize(write);
    listChanged(true);
    for (const QSharedPointer<InteractiveObject>& object : objects)
        m_state->paintGrid().remove(object.data());
}

void Scene::followSelection(const ObjectList& left, const ObjectList& came, const ObjectList& touched)
{
    m_state->selection().follow(left, came, touched);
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

void Scene::leaveLifeWatch()
{
    LifeWatch& watch = lifeWatch();
    std::unique_lock<std::mutex> lock(watch.mutex);
    const auto it = std::find(watch.live.begin(), watch.live.end(), this);
    if (it == watch.live.end())
        return;
    watch.live.erase(it);
    const ChangeCheck going = watch.going;
    lock.unlock();
    if (going)
        going(*this);
}

void Scene::setLifeCheckForTests(ChangeCheck check)
{
    LifeWatch& watch = lifeWatch();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    watch.going = std::move(check);
    if (!watch.going)
        watch.live.clear();
}

std::vector<const Scene*> Scene::liveScenesForTests()
{
    LifeWatch& watch = lifeWatch();
    const std::lock_guard<std::mutex> lock(watch.mutex);
    return watch.live;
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
                m_selectionBox->setup(r, m_state->selection().shared(m_objects));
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
    m_state->viewScaleChanged();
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
    m_state->selection().forget();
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
        m_view->setCursor(on ? cursorForTool(m_tools ? m_tools->currentType() : ToolType::None)
                             : QCursor(Qt::ArrowCursor));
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
        if (m_tools->isCurrentTool(ToolType::Pencil))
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
    if (m_tools->isCurrentTool(ToolType::Pencil))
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
