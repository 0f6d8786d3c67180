/*
 * Keeps a canvas item in step with its shape entity and turns handle drags into document edits. A
 * rebuild notes the entity's stamps, matrix and user data, then makes or just measures the paths,
 * sets the frame, lays out handles and tells the host; a pure move can skip that through
 * followMove, which shifts what was built. Paths, frame and flags are filled in at their first
 * read, so their fields are reached through the accessors that settle them. Transforms pass a
 * preview hook whose return code decides between applying now, waiting for the commit and dropping
 * the step.
 */
#include "InteractiveObject.h"

#include "BoundrayCollisionItem.h"
#include "PaintedPlaces.h"
#include "PictureCollisionItem.h"
#include "VertexCollisionItem.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "shape/ShapeEntity.h"
#include "shape/TextEntity.h"
#include "utils/JsonFingerprint.h"
#include "utils/Prefetch.h"
#include "widgets/controls/ThemeCursor.h"
#include "zurDI/ZurDoc.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsView>
#include <QLineF>
#include <QPainterPathStroker>
#include <QPen>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>

namespace {

// Objects whose item keeps a pixmap of their drawing.
size_t g_cachedObjects = 0;

// Pictures of the rotate (8-11) and skew (12-15) handles.
QString altHandlePicture(int id)
{
    switch (id) {
    case 8:
        return QStringLiteral("rotate_lefttop.png");
    case 9:
        return QStringLiteral("rotate_righttop.png");
    case 10:
        return QStringLiteral("rotate_rightbottom.png");
    case 11:
        return QStringLiteral("rotate_leftbottom.png");
    case 12:
    case 14:
        return QStringLiteral("shear_ver.png");
    // Takes 13 and 15, the skew handles not listed above.
    default:
        return QStringLiteral("shear_hor.png");
    }
}

// Matrices that differ by their translation at most.
bool sameLinearPart(const Matrix2dConcept<double>& a, const Matrix2dConcept<double>& b)
{
    // Compared exactly, without a tolerance: m[4] and m[5] hold the translation, and the smallest
    // turn or scale must count as a difference, since a shifted path cannot show it.
    return a.m[0] == b.m[0] && a.m[1] == b.m[1] && a.m[2] == b.m[2] && a.m[3] == b.m[3];
}

// A shape's range as the scene's rectangle (same corner, width and height numbers).
QRectF sceneRectOf(const Rect2dConcept& r)
{
    // The range's bottom goes where QRectF keeps its top, so the numbers stay the same although
    // the two types name the edges differently.
    return QRectF(r.left(), r.bottom(), r.width(), r.height());
}

const QPixmap& themePixmap(const QString& file)
{
    return ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(file));
}

} // namespace

InteractiveObject::InteractiveObject(QGraphicsItem* parent)
    : QObject()
    , QAbstractGraphicsShapeItem(parent)
{
    // A cosmetic pen, made once: every object of a load sets it, and a pen made per object costs
    // a detach of its data.
    static const QPen hairline = [] {
        QPen p;
        p.setWidth(0);
        return p;
    }();
    setPen(hairline);
    // Neither movable nor selectable in Qt's sense: the tools move objects, and the selection is
    // the document's (ShapeEntity::isSelected), shown by the object's handles.
    setFlags(QGraphicsItem::ItemSendsGeometryChanges);
    // Without this Qt sends the item no hover events.
    setAcceptHoverEvents(true);
    QGraphicsItem::prepareGeometryChange();
}

InteractiveObject::~InteractiveObject()
{
    PaintedPlaces::leaving(this);
    // Balances the count made in rebuild, so the total covers living objects.
    if (cacheMode() != NoCache)
        --g_cachedObjects;
    deleteHandleItems();
}

size_t InteractiveObject::cachedObjects()
{
    return g_cachedObjects;
}

QRectF InteractiveObject::boundingRect() const
{
    // Read from the measure kept at the last rebuild or move, so asking for the bounds needs no
    // path.
    return m_bounds;
}

QPainterPath InteractiveObject::shape() const
{
    const std::vector<ObjectPathEntry>& paths = pathCache();
    // One drawn path is its own union: shared, not copied.
    if (paths.size() == 1) {
        const QPainterPath& only = paths.front().painterPath;
        // A fresh QPainterPath fills odd-even and addPath keeps that rule, so a path with the
        // other rule cannot be handed out as its own union without changing the result.
        if (!only.isEmpty() && only.fillRule() == Qt::OddEvenFill)
            return only;
    }
    QPainterPath all;
    for (const ObjectPathEntry& entry : paths)
        all.addPath(entry.painterPath);
    return all;
}

// ---- Rebuild -------------------------------------------------------------------------------------

void InteractiveObject::setColorRecord(const ColorRecord& record)
{
    m_colorRecord = record;
}

// Refreshes visibility at every call, and the rest only when a dirty flag is set. The steps build
// on each other: paths before their measure, the measure before the cache mode, the frame before
// the handles, and the host last with both the old and the new rectangle.
void InteractiveObject::rebuild(bool update)
{
    // The cached flags go first, or the visibility would be taken from values read before the
    // change.
    invalidateFlagCache(this);
    followVisibleFlag();
    if (m_dirty != 0) {
        const std::shared_ptr<ShapeEntity> entity = sdk_shape();
        // A first entity does not count as a rebinding; just the exchange of one entity for
        // another is reported to the host.
        const bool rebound = m_builtEntity && m_builtEntity != entity.get();
        m_builtEntity = entity.get();
        if (entity) {
            m_builtKind.kind = int(entity->type());
            m_builtKind.real = entity->isRealShape();
            m_builtKind.readable = dynamic_cast<const ReadableEntity*>(entity.get()) != nullptr;
        }
        m_builtGeometry = entity ? entity->geometryStamp() : 0;
        // The stamp before the data, both read without handing the data out writable.
        m_builtUserDataStamp = entity ? entity->userDataStamp() : 0;
        m_builtUserData = entity ? utils::jsonFingerprint(std::as_const(*entity).getUserData()) : 0;
        m_builtForm = entity ? entity->formStamp() : 0;
        m_builtMatrix = entity ? entity->getMatrix() : Matrix2dConcept<double>();
        // Forgets whether the entity gives a span; followMove asks again at its next move.
        m_spanState = 0;
        clearPathCache();
        deleteHandleItems();
        // Qt wants this call before boundingRect changes. m_bounds still holds the old rectangle
        // here, because clearing the paths leaves it alone.
        prepareGeometryChange();
        beforeRebuild();
        rebuildPathCache();
        rebuildPainterPath();
        const CacheMode cache = wantsItemCache() ? DeviceCoordinateCache : NoCache;
        if (cacheMode() != cache) {
            // The -1 converts to the largest size_t, and the unsigned addition wraps, so 3 becomes
            // 2. The two modes chosen from above are the only ones this step switches between.
            g_cachedObjects += cache != NoCache ? 1 : -1;
            setCacheMode(cache);
        }
        placedFrame(); // a kind's own frame may start from the current one
        if (!customFrame(m_frame)) {
            // Placed at its first read: most objects of a large load never show theirs.
            m_frameRect = sceneRect();
            m_framePending = true;
        }
        updatePathArrows();
        // The handles were deleted above, so the remembered state is applied again to lay them out
        // on the new frame.
        setHandleState(m_handleState);
        afterRebuild();
        // The host is given the old rectangle beside the object, whose sceneRect is already the
        // new one.
        const QRectF before = m_builtRect;
        m_builtRect = sceneRect();
        if (ItemHost* host = itemHostOf(this)) {
            host->objectGeometryChanged(this, before);
            if (rebound)
                host->objectRebound(this);
        }
    }
    if (update)
        QGraphicsItem::update(boundingRect());
    // Cleared after the hooks, so a dirty flag they set during the rebuild does not outlast it.
    m_dirty = 0;
}

// A kind must override this with true before followMove will shift it; by default each move needs
// a rebuild.
bool InteractiveObject::drawsItsPathOnly() const
{
    return false;
}

// Takes over a pure translation without rebuilding. All refusals come before the first write, so
// after false the object is exactly as it was and still needs a rebuild. After true its bounds,
// range, frame and stamps match the moved entity, while the paths may still wait for their shift.
bool InteractiveObject::followMove(const MovePass* pass)
{
    const ShapeEntity* entity = m_builtEntity;
    // Frame handles and a lock badge are laid out again from the moved frame; node handles
    // stand on the path's nodes and come with a rebuild.
    const bool handles = m_handleState != 0 || !m_handles.empty();
    if (!entity || m_dirty != 0 || (handles && usesNodeHandles()) || !drawsItsPathOnly())
        return false;
    const ShapeEntity::Stamps stamps = entity->stamps();
    // A new form stamp or different user data can change the outline, the light or the lock, which
    // shifting old paths would not show.
    if (stamps.form != m_builtForm || !sameUserData(*entity))
        return false;
    const Matrix2dConcept<double>& matrix = entity->getMatrix();
    const Matrix2dConcept<double>& built = m_builtMatrix;
    if (!sameLinearPart(matrix, built))
        return false;
    // The step since the last build or followed move: from m[4] = 10 to 15 gives dx = 5.
    const double dx = matrix.m[4] - built.m[4];
    const double dy = matrix.m[5] - built.m[5];
    // With sceneRepaints set, neither the geometry notice nor the repaint is issued here, so
    // whoever runs the pass must cover both.
    const bool quiet = pass && pass->sceneRepaints;
    if (!quiet)
        prepareGeometryChange();
    // Paths still unmade are made from the moved entity; made ones take the move at their next
    // read (an object drawn as a dot may never read them).
    if (!m_pathsUnmade) {
        // The pending fields hold a single move and are assigned, not summed. A waiting shift of 5
        // is therefore worked into the paths before a new one of 3 is stored, for 8 in total.
        if (m_movePending)
            makePaths();
        m_pendingDx = dx;
        m_pendingDy = dy;
        m_movePending = true;
    }
    m_bounds.translate(dx, dy);
    m_builtGeometry = stamps.geometry;
    m_builtMatrix = matrix;
    // The range moves alike, without the entity's placed geometry made for it: the very range
    // from the entity's span where it gives one (read once per form), else the old one moved.
    const QRectF before = m_builtRect;
    // The answer is kept as 1 or -1, so an entity without a span is not asked again at each move.
    if (m_spanState == 0)
        m_spanState = entity->rangeSpan(m_span) ? 1 : -1;
    if (followedToRange())
        m_builtRect = sceneRectOf(ShapeEntity::rangeAt(m_span, matrix.m[4], matrix.m[5]));
    else
        m_builtRect = before.translated(dx, dy);
    // The frame is set from the moved range when it is read: the objects of a moved selection
    // show no frames of their own.
    m_frameRect = m_builtRect;
    m_framePending = true;
    if (handles)
        setHandleState(m_handleState);
    if (!quiet)
        QGraphicsItem::update(boundingRect());
    // A host handed in with the pass saves looking it up for each object.
    if (ItemHost* host = pass && pass->host ? pass->host : itemHostOf(this))
        host->objectGeometryChanged(this, before);
    return true;
}

namespace {

// The bytes from one member to the end of another, in the object's layout.
size_t bytesBetween(const void* from, const void* end)
{
    // The end must lie behind the start in the same object; the other way round the negative
    // difference would wrap to a huge size.
    return size_t(static_cast<const char*>(end) - static_cast<const char*>(from));
}

} // namespace

void InteractiveObject::prefetchMove() const
{
    // Relies on the declaration order in the class: the members a move reads must stand from
    // m_builtEntity to m_handles. Moving one of these two changes the range that is fetched.
    utils::prefetchRange(&m_builtEntity, bytesBetween(&m_builtEntity, &m_handles + 1));
}

void InteractiveObject::prefetchDrawing(int stage) const
{
    // Stage 0 fetches the object itself. The other stage reads d_ptr out of that object, so it
    // pays to run it after stage 0 has arrived.
    if (stage == 0) {
        utils::prefetchRange(this, bytesBetween(this, &m_bounds + 1));
        return;
    }
    // Qt's own record of the item (its first lines), read before the item is asked to paint.
    utils::prefetchRange(QGraphicsItem::d_ptr.data(), 256);
}

// An object without an entity counts as out of date. The comparison of user data stands last, as
// it may have to compute a fingerprint.
bool InteractiveObject::isUpToDate() const
{
    const std::shared_ptr<ShapeEntity> entity = sdk_shape();
    return entity && entity.get() == m_builtEntity && m_dirty == 0 && entity->geometryStamp() == m_builtGeometry
           && sameUserData(*entity);
}

// An equal stamp settles it without reading the data. With a new stamp the content decides, so
// writing the value that was already there does not force a rebuild.
bool InteractiveObject::sameUserData(const ShapeEntity& entity) const
{
    return entity.userDataStamp() == m_builtUserDataStamp
           || utils::jsonFingerprint(entity.getUserData()) == m_builtUserData;
}

void InteractiveObject::markDirtyAndRebuild(bool update)
{
    m_dirty = kDirtyEntity;
    rebuild(update);
}

// Leaves the object in one of two states: measured with the paths unmade, when the logic can be
// measured exactly, or with the paths built at once. Later code must cope with both.
void InteractiveObject::rebuildPathCache()
{
    const std::shared_ptr<ShapeEntity> entity = sdk_shape();
    if (!entity)
        return;
    clearPathCache();
    // Read in place: a copy would duplicate every hatch line of the shape.
    const ShapeEntity::LogicView logic = entity->logicView();
    int lightId = 1;
    // The light is 1 when the user data names none.
    getUserDataInt("LightId", &lightId, 1);
    ObjectPathsMeasure measure;
    if (measureObjectPaths(logic, lightId, measure)) {
        // What the object reads on every repaint and move, exact without the paths: a load of
        // many objects drawn as dots makes none of them.
        keepMeasure(measure);
        m_pathsUnmade = true;
        // Kept for makePaths, which may run much later and needs the light the measure was made
        // for.
        m_pathLight = lightId;
        m_dirty = 0;
        return;
    }
    buildPaths(logic, lightId);
    m_dirty = 0;
}

void InteractiveObject::keepMeasureOnly(const ObjectPathsMeasure& measure, int lightId)
{
    // Must come before the flag is set, since clearing also resets m_pathsUnmade.
    clearPathCache();
    keepMeasure(measure);
    m_pathsUnmade = true;
    m_pathLight = lightId;
    m_dirty = 0;
}

// Const because it also runs from a first read; it fills the mutable path list.
void InteractiveObject::buildPaths(const ShapeEntity::LogicView& logic, int lightId) const
{
    buildObjectPaths(m_pathCache, logic, lightId);
    dotsAsDiscs(m_pathCache);
}

void InteractiveObject::dotsAsDiscs(std::vector<ObjectPathEntry>& entries) const
{
    // Paths of single points are drawn as dots.
    for (ObjectPathEntry& entry : entries) {
        if (entry.pathKind != kPathDots || entry.painterPath.elementCount() == 0)
            continue;
        // Collected in a separate path, because the loop is still reading the elements of the old
        // one. Each element becomes its own disc, so three points give three discs.
        QPainterPath dots;
        for (int i = 0; i < entry.painterPath.elementCount(); ++i) {
            const QPainterPath::Element e = entry.painterPath.elementAt(i);
            dots.addPath(pointMark(e.x, e.y));
        }
        entry.painterPath = dots;
    }
}

// Called when the old paths and handles are gone and the entity's stamps are already noted, but
// before new paths exist.
void InteractiveObject::beforeRebuild()
{
}

// Called when the paths, frame and handles are in place, but before the host hears of the new
// rectangle.
void InteractiveObject::afterRebuild()
{
}

// Hides Qt's function of the same name, which is not virtual, so calls made within this class also
// tell PaintedPlaces that the object is leaving its old place.
void InteractiveObject::prepareGeometryChange()
{
    PaintedPlaces::leaving(this);
    QGraphicsItem::prepareGeometryChange();
}

void InteractiveObject::noteBoundsChanged()
{
    PaintedPlaces::leaving(this);
    QGraphicsItem::prepareGeometryChange();
}

// Position and transform notices arrive because the constructor sets ItemSendsGeometryChanges;
// without that flag the host's rectangles would go stale when Qt moves the item.
QVariant InteractiveObject::itemChange(GraphicsItemChange change, const QVariant& value)
{
    PaintedPlaces::changing(this, change);
    switch (change) {
    case ItemPositionHasChanged:
    case ItemTransformHasChanged:
    case ItemRotationHasChanged:
    case ItemScaleHasChanged:
    case ItemTransformOriginPointHasChanged:
        // The host's indexes of scene rectangles move the object too.
        if (ItemHost* host = itemHostOf(this))
            host->objectGeometryChanged(this, m_builtRect);
        break;
    case ItemZValueHasChanged:
        if (ItemHost* host = itemHostOf(this))
            host->objectRestacked(this);
        break;
    default:
        break;
    }
    return QAbstractGraphicsShapeItem::itemChange(change, value);
}

void InteractiveObject::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    event->accept();
}

void InteractiveObject::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    event->accept();
}

void InteractiveObject::clearPathCache()
{
    // A pending shift belongs to the dropped paths and goes with them. The measure and bounds stay
    // until new ones are kept.
    m_pathCache.clear();
    m_pathsUnmade = false;
    m_movePending = false;
}

// Settles whichever delay is open, the making or the shifting of the paths. They do not occur
// together: followMove stores no shift while the paths are unmade.
void InteractiveObject::makePaths() const
{
    if (m_pathsUnmade) {
        // Cleared before the work, so a missing entity leaves an empty list and is not tried again
        // at each read.
        m_pathsUnmade = false;
        // The entity's logic path where the object now is: a move since the rebuild moved it.
        const std::shared_ptr<ShapeEntity> entity = sdk_shape();
        if (!entity)
            return;
        buildPaths(entity->logicView(), m_pathLight);
        // The logic is read where the entity is now, which may be ahead of what the object shows.
        const QPointF shift = unfollowedShift();
        for (ObjectPathEntry& entry : m_pathCache)
            entry.painterPath.translate(shift.x(), shift.y());
        return;
    }
    if (m_movePending) {
        m_movePending = false;
        for (ObjectPathEntry& entry : m_pathCache)
            entry.painterPath.translate(m_pendingDx, m_pendingDy);
    }
}

// Gives the way back from the entity's present place to the one the object was built at. Built at
// x = 10 with the entity now at 25, the shift is -15; when followMove later takes the move, it
// adds the 15 again.
QPointF InteractiveObject::unfollowedShift() const
{
    const std::shared_ptr<ShapeEntity> entity = sdk_shape();
    if (!entity || entity.get() != m_builtEntity)
        return QPointF();
    // Placed as it was built: nothing to take back, whatever else changed. Asked first, as the
    // stamps of a group walk all its members (a look at a large drawing must not).
    const Matrix2dConcept<double>& matrix = entity->getMatrix();
    const Matrix2dConcept<double>& built = m_builtMatrix;
    if (sameLinearPart(matrix, built) && matrix.m[4] == built.m[4] && matrix.m[5] == built.m[5])
        return QPointF();
    // The shape moved on before the object followed: the paths stay where the object shows it
    // until then.
    if (!sameLinearPart(matrix, built))
        return QPointF();
    const ShapeEntity::Stamps stamps = entity->stamps();
    // With another form the difference is not a mere move, so no shift could restore the old look.
    if (stamps.geometry == m_builtGeometry || stamps.form != m_builtForm)
        return QPointF();
    return QPointF(built.m[4] - matrix.m[4], built.m[5] - matrix.m[5]);
}

// Appends a path at the place the object shows now. The bounds are not extended here;
// rebuildPainterPath measures the list, so paths added in rebuildPathCache are covered.
void InteractiveObject::addCachedPath(const QPainterPath& path, int lightId, int kind)
{
    // Settled first, or a waiting shift would later move the new path along with the old ones.
    if (m_pathsUnmade || m_movePending)
        makePaths();
    ObjectPathEntry entry;
    entry.painterPath = path;
    entry.lightId = lightId;
    entry.pathKind = kind;
    m_pathCache.push_back(std::move(entry));
}

void InteractiveObject::rebuildPainterPath()
{
    // Unmade paths were measured by the rebuild, from what they will be made of.
    if (!m_pathsUnmade)
        keepMeasure(measureObjectPaths(pathCache()));
}

void InteractiveObject::keepMeasure(const ObjectPathsMeasure& measure)
{
    // The union's rectangle without making the union.
    m_bounds = measure.bounds;
    m_anyDrawn = measure.anyDrawn;
    // The old light stays when nothing is drawn, so m_firstDrawnLight has a meaning just together
    // with m_anyDrawn.
    if (measure.anyDrawn)
        m_firstDrawnLight = measure.firstDrawnLight;
    m_anyPath = measure.anyPath;
    m_pathElements = measure.elements;
}

// Goes by the number of path elements, not by the size on screen; a drawing exactly at the limit
// is not cached. A pending move can be ignored, as it changes no count.
bool InteractiveObject::wantsItemCache() const
{
    if (m_pathsUnmade)
        return m_pathElements > kCachedDrawingElements;
    int elements = 0;
    for (const ObjectPathEntry& entry : m_pathCache)
        elements += entry.painterPath.elementCount();
    return elements > kCachedDrawingElements;
}

QPainterPath InteractiveObject::pointMark(double x, double y) const
{
    // The disc is centred: with the default size of 0.28, a point at (10, 10) spans about 9.86 to
    // 10.14 both ways.
    const double d = pointMarkSize();
    QPainterPath p;
    p.addEllipse(QRectF(x - d / 2, y - d / 2, d, d));
    return p;
}

// An object without any path counts as empty too, which keeps frame handles and the lock badge off
// it.
bool InteractiveObject::hasEmptyShape() const
{
    if (m_pathsUnmade)
        return !m_anyPath;
    // The union of paths is empty exactly when each of them is (a move changes none).
    for (const ObjectPathEntry& entry : m_pathCache)
        if (!entry.painterPath.isEmpty())
            return false;
    return true;
}

float InteractiveObject::pointMarkSize() const
{
    return 0.28f;
}

// ---- Geometry queries ----------------------------------------------------------------------------

QRectF InteractiveObject::sceneRect() const
{
    // Uses the entity's range, which can run ahead of the built bounds until the object has
    // followed a change.
    const std::shared_ptr<ShapeEntity> entity = sdk_shape();
    if (!entity)
        return boundingRect();
    return sceneRectOf(entity->getRange());
}

TransformFrame InteractiveObject::frame() const
{
    return placedFrame();
}

// The frame must be read through here. After a rebuild or a followed move m_frame is still the old
// one, and the new rectangle waits in m_frameRect.
const TransformFrame& InteractiveObject::placedFrame() const
{
    if (m_framePending) {
        m_frame.setRect(m_frameRect);
        m_framePending = false;
    }
    return m_frame;
}

// An override that fills the frame returns true, and rebuild then leaves it as it is instead of
// setting it from sceneRect.
bool InteractiveObject::customFrame(TransformFrame&)
{
    return false;
}

bool InteractiveObject::hitTest(const QPointF& point, int pixels) const
{
    const ItemHost* host = itemHostOf(this);
    if (!host || !host->view())
        return false; // no view, no pixel tolerance
    QPainterPathStroker stroker;
    // The stroke lies centred on the path, so a width of 6 pixels reaches 3 to either side. The
    // inside of a closed outline, away from its line, is no hit.
    stroker.setWidth(viewSceneLength(host->view(), pixels));
    for (const ObjectPathEntry& entry : pathCache())
        if (stroker.createStroke(entry.painterPath).contains(point))
            return true;
    return false;
}

// ---- Handles -------------------------------------------------------------------------------------

void InteractiveObject::storeHandle(int key, CollisionItem* item, const QPointF& anchor)
{
    // The map owns the item from here on and deletes the one it held under the key, so an item
    // must not be stored twice under its own key. A null item still leaves a slot whose anchor
    // controlPoint can find.
    HandleSlot& slot = m_handles[key];
    delete slot.item;
    slot.item = item;
    slot.anchor = anchor;
    if (item)
        reportDecorated();
}

void InteractiveObject::reportDecorated()
{
    if (ItemHost* host = itemHostOf(this))
        host->objectDecorated(this);
}

void InteractiveObject::setHandleState(int state)
{
    // Remembered for locked objects as well, so the handles return with the rebuild after
    // unlocking.
    m_handleState = state;
    deleteHandleItems();
    if (state != 0)
        reportDecorated();
    if (!isLocked()) {
        // Any other state lays out no handles, though a nonzero one has still been reported to the
        // host.
        if (state == 1) {
            if (usesNodeHandles())
                layoutHandles();
            else
                layoutFrameHandles();
        }
        return;
    }
    if (hasEmptyShape())
        return;
    // A locked object always shows its lock badge and never its handles.
    auto* badge = new PictureCollisionItem(this, kLockBadgeId, 16, 16);
    badge->setPixmap(themePixmap(QStringLiteral("bg-lock.png")));
    badge->setPos(placedFrame().center().x(), placedFrame().center().y(), true);
    storeHandle(kLockBadgeId, badge, QPointF(0, 0));
    badge->show();
}

void InteractiveObject::layoutHandles()
{
    layoutFrameHandles();
}

void InteractiveObject::layoutFrameHandles()
{
    if (hasEmptyShape())
        return;
    const bool sizeLocked = isSizeLocked();
    // The loop number is both the bit in the mask and the handle's id: 0 to 7 scale, 8 to 11
    // rotate, 12 to 15 skew.
    for (int i = 0; i <= 16; ++i) {
        if (!(m_handleMask & (1 << i)))
            continue;
        if (sizeLocked && (i == 1 || i == 3 || i == 5 || i == 7))
            continue; // only proportional corner scaling remains
        // Stays null for handles of the set not on show. With bits 0 to 15 all set and the plain
        // handles chosen, 0 to 7 are made and 8 to 15 skipped.
        CollisionItem* item = nullptr;
        if (!m_altHandles && i <= 7) {
            item = new VertexCollisionItem(this, i, 6, 6);
        } else if (m_altHandles && i >= 8 && i <= 15) {
            auto* picture = new PictureCollisionItem(this, i, 10, 10);
            picture->setPixmap(themePixmap(altHandlePicture(i)));
            item = picture;
        } else if (i == kBoundaryKey) {
            item = new BoundrayCollisionItem(this);
        }
        if (!item)
            continue;
        // The frame's anchor is stored with the handle, as dragHandle later scales about it.
        storeHandle(i, item, placedFrame().anchorPoint(i));
        item->graphicsItem()->show();
    }
    // The items have no place until this call positions them for the current zoom.
    refreshHandles();
}

void InteractiveObject::refreshHandles()
{
    updateHandleSize();
}

void InteractiveObject::updateHandleSize()
{
    const ItemHost* host = itemHostOf(this);
    if (!host || !host->view())
        return;
    const double z = host->view()->transform().m11();
    if (z == 0)
        return;
    // One view pixel in scene units. At zoom 4 it is 0.25, so the inflation by 8 pixels below is 2
    // units, and the gap looks the same at each zoom.
    const float pixel = static_cast<float>(1.0 / z);
    TransformFrame q = placedFrame();
    q.inflate(pixel * 8);
    for (auto& entry : m_handles) {
        CollisionItem* item = entry.second.item;
        if (!item)
            continue;
        const int id = item->id();
        if (id >= 0 && id <= 15) {
            const QPointF p = q.point(id);
            item->setPos(p.x(), p.y(), false);
            // The item is shown on the enlarged frame but also told the true frame point, which
            // lies 8 pixels further in.
            item->setPoint(placedFrame().point(id));
        } else if (entry.first == kBoundaryKey) {
            // By key: node links carry the boundary's item id too, but not its outline.
            if (auto* outline = dynamic_cast<BoundrayCollisionItem*>(item))
                outline->setPolygon(placedFrame().inflatedPolygon(pixel * 2));
        } else if (id == kLockBadgeId) {
            item->setPos(q.center().x(), q.center().y(), true);
        }
    }
}

// The point is not used: each item reports its own hit id, and the first one other than -1 wins in
// the map's order.
int InteractiveObject::handleAt(const QPointF&)
{
    for (const auto& entry : m_handles) {
        if (!entry.second.item)
            continue;
        const int id = entry.second.item->hitId();
        if (id != -1)
            return id;
    }
    return -1;
}

QPointF InteractiveObject::handlePosition(int id, bool* found)
{
    for (const auto& entry : m_handles) {
        CollisionItem* item = entry.second.item;
        if (item && item->id() == id) {
            if (found)
                *found = true;
            return item->graphicsItem()->pos();
        }
    }
    // The flag is needed because (0, 0) is also a real position.
    if (found)
        *found = false;
    return QPointF(0, 0);
}

// Looks up by the key in the map, whereas handlePosition compares the item's own id; the two can
// differ.
QPointF InteractiveObject::controlPoint(int key, bool* found)
{
    const auto it = m_handles.find(key);
    if (found)
        *found = it != m_handles.end();
    return it != m_handles.end() ? it->second.anchor : QPointF(0, 0);
}

// Changes just the mask; handles already on show stay until the next layout.
void InteractiveObject::setHandleEnabled(int bit, bool on)
{
    if (on)
        m_handleMask |= 1 << bit;
    else
        m_handleMask &= ~(1 << bit);
}

void InteractiveObject::setAltHandles(bool alt)
{
    m_altHandles = alt;
    // Applying the same state again deletes the shown set and lays out the other one.
    setHandleState(m_handleState);
}

void InteractiveObject::toggleAltHandles()
{
    setAltHandles(!m_altHandles);
}

CollisionItem* InteractiveObject::handleItem(int key) const
{
    const auto it = m_handles.find(key);
    return it == m_handles.end() ? nullptr : it->second.item;
}

// The pointers stay owned by the object and die with its next rebuild or change of handle state,
// so they must not be kept.
std::vector<CollisionItem*> InteractiveObject::handleItems() const
{
    std::vector<CollisionItem*> items;
    items.reserve(m_handles.size());
    for (const auto& entry : m_handles)
        if (entry.second.item)
            items.push_back(entry.second.item);
    return items;
}

std::vector<int> InteractiveObject::handleKeys() const
{
    std::vector<int> keys;
    keys.reserve(m_handles.size());
    for (const auto& entry : m_handles)
        if (entry.second.item)
            keys.push_back(entry.first);
    return keys;
}

void InteractiveObject::deleteHandleItems()
{
    for (auto& entry : m_handles) {
        // Deleted while still a child: detaching first would make it a top-level item for a
        // moment, and the scene drops those with a search through every top-level object.
        delete entry.second.item;
    }
    // The anchors go too, so controlPoint finds nothing until the next layout.
    m_handles.clear();
}

// Opposite handles share a cursor, as they pull along the same line. An id of no group returns
// false and leaves the caller's cursor as it was.
bool InteractiveObject::cursorForHandle(int id, QCursor* out) const
{
    QString file;
    if (id >= kFirstNodeId)
        file = QStringLiteral("cursor/cursor_edit.png");
    else if (id == 0 || id == 4)
        file = QStringLiteral("cursor/cursor_size_2.bmp");
    else if (id == 2 || id == 6)
        file = QStringLiteral("cursor/cursor_size_1.bmp");
    else if (id == 3 || id == 7)
        file = QStringLiteral("cursor/cursor_size_4.bmp");
    else if (id == 1 || id == 5)
        file = QStringLiteral("cursor/cursor_size_3.bmp");
    else if (id == 13 || id == 15)
        file = QStringLiteral("cursor/cursor_lean_hor.bmp");
    else if (id == 12 || id == 14)
        file = QStringLiteral("cursor/cursor_lean_ver.bmp");
    else if (id >= 8 && id <= 11)
        file = QStringLiteral("cursor/cursor_rotate.bmp");
    else if (id == kBodyId)
        file = QStringLiteral("cursor/cursor_move.bmp");
    else
        return false;
    if (out)
        *out = themeCursor(file);
    return true;
}

bool InteractiveObject::usesNodeHandles() const
{
    return false;
}

int InteractiveObject::nodeOperationMask() const
{
    return 0;
}

// Does nothing by default; kinds with nodes to drag override it.
void InteractiveObject::dragNode(int, const QPointF&, const QPointF&, int)
{
}

void InteractiveObject::handleDoubleClicked(int, QGraphicsSceneMouseEvent*)
{
}

void InteractiveObject::updatePathArrows()
{
}

void InteractiveObject::copyColorTo(QSharedPointer<InteractiveObject> other) const
{
    // Just the record is stored in the other object; no rebuild or repaint is asked for here.
    if (other)
        other->setColorRecord(m_colorRecord);
}

// ---- Entity --------------------------------------------------------------------------------------

void InteractiveObject::sdk_setShape(std::shared_ptr<ShapeEntity>)
{
}

// With this default there is no entity: reads of user data give their defaults and writes do
// nothing. A kind that holds an entity must override it.
std::shared_ptr<ShapeEntity> InteractiveObject::sdk_shape() const
{
    return nullptr;
}

std::shared_ptr<ZurDoc> InteractiveObject::document() const
{
    // An object kept hidden acts as if it were outside a document, so its transforms change
    // nothing.
    if (m_keptHidden)
        return nullptr;
    const ItemHost* host = itemHostOf(this);
    return host ? host->doc() : nullptr;
}

void InteractiveObject::setSelected(bool selected)
{
    if (const std::shared_ptr<ShapeEntity> entity = sdk_shape())
        entity->setSelected(selected);
}

// Marks the object dirty but does not rebuild it; the badge appears or goes with the next rebuild.
void InteractiveObject::setLocked(bool locked)
{
    setBoolUserData("Lock", locked, true);
}

// Hides Qt's setVisible: the flag is written to the entity, and followVisibleFlag passes it on to
// the item.
void InteractiveObject::setVisible(bool visible)
{
    setBoolUserData("Visible", visible, true);
}

QString InteractiveObject::name() const
{
    const std::shared_ptr<ShapeEntity> entity = sdk_shape();
    return entity ? QString::fromStdString(entity->getName()) : QString();
}

void InteractiveObject::setName(const QString& name)
{
    if (const std::shared_ptr<ShapeEntity> entity = sdk_shape())
        entity->changeName(name.toStdString());
}

// The centre is a mere starting point, as only the difference counts. Going through translate
// makes the move obey an armed preview.
void InteractiveObject::moveBy(double dx, double dy)
{
    const QPointF c = sceneRect().center();
    translate(c, c + QPointF(dx, dy));
}

namespace {

template <typename T> bool readUserData(const std::shared_ptr<ShapeEntity>& entity, const char* key, T* out, T def)
{
    T value = def;
    bool found = false;
    // Read without handing the data out writable (which would take a new user-data stamp).
    if (entity && std::as_const(*entity).getUserData().get(key, value) == 0)
        found = true;
    else
        value = def;
    // The output gets the default when the key is not found, so callers may ignore the return
    // value.
    if (out)
        *out = value;
    return found;
}

} // namespace

bool InteractiveObject::boolUserData(const char* key, bool* out, bool def) const
{
    return readUserData(sdk_shape(), key, out, def);
}

bool InteractiveObject::getUserDataInt(const char* key, int* out, int def) const
{
    return readUserData(sdk_shape(), key, out, def);
}

bool InteractiveObject::floatUserData(const char* key, float* out, float def) const
{
    return readUserData(sdk_shape(), key, out, def);
}

bool InteractiveObject::stringUserData(const char* key, std::wstring* out, const std::wstring& def) const
{
    return readUserData(sdk_shape(), key, out, def);
}

template <typename T>
static void writeUserData(InteractiveObject* object, const std::shared_ptr<ShapeEntity>& entity, const char* key,
                          T value, bool markDirty)
{
    if (!entity)
        return;
    // The change is made in a copy of the whole record, so the other keys are written back
    // unchanged.
    Variant data = entity->getUserData();
    data.set(key, value);
    entity->changeUserData(data);
    // The flags are dropped after the write and before the visibility is read, so that reading
    // sees the new value.
    invalidateFlagCache(object);
    object->followVisibleFlag();
    if (markDirty) {
        // Nothing is rebuilt here. The object is marked and the host told it is stale.
        object->setDirtyFlags(InteractiveObject::kDirtyEntity);
        if (ItemHost* host = itemHostOf(object))
            host->objectStale(object);
    }
}

void InteractiveObject::setBoolUserData(const char* key, bool value, bool markDirty)
{
    writeUserData(this, sdk_shape(), key, value, markDirty);
}

void InteractiveObject::setIntUserData(const char* key, int value, bool markDirty)
{
    writeUserData(this, sdk_shape(), key, value, markDirty);
}

void InteractiveObject::setFloatUserData(const char* key, float value, bool markDirty)
{
    writeUserData(this, sdk_shape(), key, value, markDirty);
}

void InteractiveObject::setStringUserData(const char* key, const std::wstring& value, bool markDirty)
{
    writeUserData(this, sdk_shape(), key, value, markDirty);
}

namespace {
// Counts up at each turn of flags that somebody had read, so a reader can compare it with an
// earlier value to see whether its copy still holds.
uint64_t s_flagTurns = 0;
}

uint64_t InteractiveObject::flagTurns()
{
    return s_flagTurns;
}

void invalidateFlagCache(InteractiveObject* object)
{
    // Flags nobody read since their last turn are in nothing a reader kept, and flags of no
    // entity never change: no turn to count (the selection box rebuilds at every change of the
    // selection).
    const bool counted = object->m_flags.valid && object->m_flags.ofEntity;
    object->m_flags.valid = false;
    if (counted)
        ++s_flagTurns;
    if (object->m_kindTally != 0)
        if (ItemHost* host = itemHostOf(object))
            host->objectFactsTurned(object);
}

// Reads the three flags together at the first request after an invalidation. User data changed
// past writeUserData shows up here just after invalidateFlagCache has been called, as rebuild
// does. Missing keys mean visible, unlocked and free in size.
const InteractiveObject::FlagCache& InteractiveObject::flagCache() const
{
    if (!m_flags.valid) {
        boolUserData("Visible", &m_flags.visible, true);
        boolUserData("Lock", &m_flags.locked, false);
        boolUserData("WHLock", &m_flags.sizeLocked, false);
        m_flags.ofEntity = sdk_shape() != nullptr;
        m_flags.valid = true;
    }
    return m_flags;
}

bool InteractiveObject::isVisibleFlag() const
{
    return flagCache().visible;
}

void InteractiveObject::followVisibleFlag()
{
    // Qt's function is named in full, because the class's own setVisible writes the user data and
    // would come back here. Without an entity the item's visibility is left alone.
    if (sdk_shape())
        QGraphicsItem::setVisible(isVisibleFlag());
}

bool InteractiveObject::isLocked() const
{
    return flagCache().locked;
}

bool InteractiveObject::isSizeLocked() const
{
    return flagCache().sizeLocked;
}

void InteractiveObject::setSizeLocked(bool locked)
{
    setBoolUserData("WHLock", locked, true);
}

// ---- Transforms and drag preview -----------------------------------------------------------------

void InteractiveObject::dragHandle(int id, const QPointF& from, const QPointF& to, const QPointF* pivot)
{
    // Ids 0 to 7 scale. The stored anchor serves as the fixed point, so without a laid out handle
    // of that id nothing happens.
    if (id >= 0 && id <= 7) {
        const TransformFrame r = placedFrame();
        TransformFrame q = placedFrame();
        QPointF p = to;
        q.dragHandle(static_cast<uint16_t>(id), p, 0.01f);
        // The ratio of the dragged to the present frame: 20 pulled to 30 gives 1.5. A frame
        // without width, such as that of an upright line, keeps the factor 1 instead of dividing
        // by zero.
        const float sx = r.width() > 0 ? q.width() / r.width() : 1.0f;
        const float sy = r.height() > 0 ? q.height() / r.height() : 1.0f;
        bool found = false;
        const QPointF fixed = controlPoint(id, &found);
        if (found)
            scale(fixed, sx, sy);
    } else if (id >= 8 && id <= 11) {
        if (pivot) {
            // QLineF counts angles against the clock with y pointing down. With the pivot at the
            // origin, a drag from (10, 0) to (0, 10) gives 90, the turn from the x axis towards
            // positive y.
            const float degrees = static_cast<float>(QLineF(*pivot, to).angleTo(QLineF(*pivot, from)));
            rotate(*pivot, degrees);
        }
    } else if (id == 13 || id == 15 || id == 12 || id == 14) {
        if (pivot) {
            float a = static_cast<float>(QLineF(*pivot, from).angleTo(QLineF(*pivot, to)));
            // The angle comes as 0 to 360, so a slight drag the other way reads 350 and is turned
            // into -10.
            if (a > 270)
                a -= 360;
            if (id == 13 || id == 15)
                shear(*pivot, a, 0);
            else
                shear(*pivot, 0, -a);
        }
    } else if (id == kBodyId) {
        translate(from, to);
    } else if (id >= kFirstNodeId) {
        dragNode(id, from, to, 0);
    }
}

// The meaning of a and b depends on the kind: factors for 1, the target point for 2, angles for 3,
// and one angle for 4.
void InteractiveObject::applyToDocument(int kind, const QPointF& point, float a, float b)
{
    const std::shared_ptr<ShapeEntity> entity = sdk_shape();
    const std::shared_ptr<ZurDoc> doc = document();
    if (!entity || !doc)
        return;
    const ShapeList list {entity};
    const PointF2d centre(point.x(), point.y());
    switch (kind) {
    case 1:
        doc->scale(list, a, b, centre);
        break;
    case 2:
        // The stored target becomes a distance: from (10, 10) to (15, 10) moves by 5 and 0.
        doc->translate(list, a - point.x(), b - point.y());
        break;
    case 3:
        doc->shear(list, a, b, centre);
        break;
    case 4:
        doc->rotate(list, a, centre);
        break;
    default:
        break;
    }
}

// The hook's code decides: 1 applies the step to the document now, 2 drops the preview, and 0
// leaves it in the record for commitPreview. The three transforms below follow the same pattern.
void InteractiveObject::scale(const QPointF& centre, float sx, float sy)
{
    // The record is replaced, not added to, so a commit applies the last step alone; steps are
    // expected to be measured from the start of the drag.
    if (m_preview.armed)
        m_preview = PreviewRecord {1, centre, sx, sy, true};
    const int r = previewScale(centre, sx, sy);
    if (r == 1)
        applyToDocument(1, centre, sx, sy);
    else if (r == 2)
        clearPreview();
}

void InteractiveObject::rotate(const QPointF& centre, float degrees)
{
    if (m_preview.armed)
        m_preview = PreviewRecord {4, centre, degrees, 0, true};
    const int r = previewRotate(centre, degrees);
    if (r == 1)
        applyToDocument(4, centre, degrees, 0);
    else if (r == 2)
        clearPreview();
}

void InteractiveObject::translate(const QPointF& from, const QPointF& to)
{
    // For a move, a and b hold the target point, not the distance.
    if (m_preview.armed)
        m_preview = PreviewRecord {2, from, static_cast<float>(to.x()), static_cast<float>(to.y()), true};
    const int r = previewTranslate(from, to);
    if (r == 1)
        applyToDocument(2, from, static_cast<float>(to.x()), static_cast<float>(to.y()));
    else if (r == 2)
        clearPreview();
}

void InteractiveObject::shear(const QPointF& centre, float ax, float ay)
{
    if (m_preview.armed)
        m_preview = PreviewRecord {3, centre, ax, ay, true};
    const int r = previewShear(centre, ax, ay);
    if (r == 1)
        applyToDocument(3, centre, ax, ay);
    else if (r == 2)
        clearPreview();
}

void InteractiveObject::clearPreview()
{
    m_preview = PreviewRecord();
}

void InteractiveObject::resetPreview()
{
    clearPreview();
    // Armed before beginPreview, as overrides such as the icon object's test the flag before they
    // put up a copy.
    m_preview.armed = true;
    beginPreview();
}

void InteractiveObject::commitPreview()
{
    // The group hook is asked first: with 0 or 2 the single object's record is not applied, and
    // the preview is just taken down.
    const int group = commitGroupPreview();
    if (group == 0 || group == 2 || m_preview.kind == 0 || !m_preview.armed) {
        clearPreview();
        endPreview();
        return;
    }
    // Must come before clearPreview, which wipes the values read here.
    applyToDocument(m_preview.kind, m_preview.point, m_preview.a, m_preview.b);
    clearPreview();
    endPreview();
}

void InteractiveObject::finishPreview()
{
    endPreview();
}

int InteractiveObject::beginPreview()
{
    return 1;
}

int InteractiveObject::commitGroupPreview()
{
    // The value 1 lets commitPreview go on with this object's own record.
    return 1;
}

int InteractiveObject::endPreview()
{
    return 1;
}

// By default a step is not previewed but goes straight to the document, and the same holds for the
// three hooks below.
int InteractiveObject::previewScale(const QPointF&, float, float)
{
    return 1;
}

int InteractiveObject::previewRotate(const QPointF&, float)
{
    return 1;
}

int InteractiveObject::previewTranslate(const QPointF&, const QPointF&)
{
    return 1;
}

int InteractiveObject::previewShear(const QPointF&, float, float)
{
    return 1;
}

// ---- Lists ---------------------------------------------------------------------------------------

size_t findObject(const ObjectList& list, const QSharedPointer<InteractiveObject>& object)
{
    // Another object showing the same entity counts as a match, and the first hit wins, so the
    // index may be that of such an earlier entry. A null object matches a null entry, and the
    // list's size means not found.
    const std::shared_ptr<ShapeEntity> entity = object ? object->sdk_shape() : nullptr;
    for (size_t i = 0; i < list.size(); ++i) {
        const QSharedPointer<InteractiveObject>& entry = list[i];
        if (entry == object)
            return i;
        if (entity && entry) {
            const std::shared_ptr<ShapeEntity> other = entry->sdk_shape();
            if (other && other == entity)
                return i;
        }
    }
    return list.size();
}
