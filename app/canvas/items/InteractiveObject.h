#pragma once

// The root of every canvas object: the graphics item that shows one shape entity of the document
// and lets the user pick, move and transform it. It turns the entity's logic path into cached
// painter paths (outline, bounds and hit test follow from them), keeps a transform frame around the
// entity and shows handle items on the frame, or on the nodes for node-editable objects. The
// painter paths of a kind drawn from its entity's path alone are made when first read, and a move
// reaches them at their next read: a large canvas shows its objects as dots without them. Every
// transform goes to the document as one document operation; the object redraws when the document
// hands it the changed entity again. The class holds no entity itself and does not paint.

#include "ItemHost.h"
#include "PathGeometry.h"
#include "TransformFrame.h"
#include "utils/Json.h"

#include <QAbstractGraphicsShapeItem>
#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QRectF>
#include <QSharedPointer>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CollisionItem;
class InteractiveObject;
class QCursor;
class QGraphicsSceneMouseEvent;
class ShapeEntity;
class ZurDoc;

class InteractiveObject : public QObject, public QAbstractGraphicsShapeItem {
public:
    // The pen of objects that draw with their own pen.
    struct ColorRecord {
        int penStyle = Qt::SolidLine;
        QColor color = Qt::black;
        int penWidth = 0;
    };

    // The transform recorded during a drag: kind 0 none, 1 scale, 2 translate, 3 shear, 4 rotate.
    struct PreviewRecord {
        int kind = 0;
        QPointF point;
        float a = 0;
        float b = 0;
        bool armed = false;
    };

    // Handle keys: 0-15 frame handles, 16 the boundary outline (item id 99), 101 the lock badge;
    // node-editable objects use 1000 and above. Id 100 stands for the body.
    enum HandleKey { kBoundaryKey = 16, kBoundaryId = 99, kBodyId = 100, kLockBadgeId = 101, kFirstNodeId = 1000 };
    // Set when the entity or its user data changed.
    static constexpr int kDirtyEntity = 4;

    explicit InteractiveObject(QGraphicsItem* parent = nullptr);
    ~InteractiveObject() override;

    // QGraphicsItem
    QRectF boundingRect() const override;
    QPainterPath shape() const override;

    // ---- Virtual operations --------------------------------------------------------------------
    virtual void setColorRecord(const ColorRecord& record);
    // Rebuilds geometry, frame and handles when dirty; repaints with `update`.
    virtual void rebuild(bool update);
    virtual void markDirtyAndRebuild(bool update);
    // 1 shows the handles, 0 removes them; a locked object shows its lock badge instead.
    virtual void setHandleState(int state);
    // The id of the hovered handle, -1 when none (the hover state decides, not the point).
    virtual int handleAt(const QPointF& point);
    virtual QPointF handlePosition(int id, bool* found);
    // The anchor stored for a handle key: for frame handles the fixed point of their drag.
    virtual QPointF controlPoint(int key, bool* found);
    // One step of a handle drag (100: the body) from the press point to the current point.
    virtual void dragHandle(int id, const QPointF& from, const QPointF& to, const QPointF* pivot);
    virtual void dragNode(int id, const QPointF& from, const QPointF& to, int flag);
    virtual void handleDoubleClicked(int id, QGraphicsSceneMouseEvent* event);
    // True when a cached path, stroked `pixels` view pixels wide, contains the point.
    virtual bool hitTest(const QPointF& point, int pixels) const;
    virtual void scale(const QPointF& centre, float sx, float sy);
    virtual void rotate(const QPointF& centre, float degrees);
    virtual void translate(const QPointF& from, const QPointF& to);
    virtual void shear(const QPointF& centre, float ax, float ay);
    // Places the handle items for the current zoom: 8 view pixels outside the frame.
    virtual void updateHandleSize();
    virtual bool cursorForHandle(int id, QCursor* out) const;
    virtual bool usesNodeHandles() const;
    virtual int nodeOperationMask() const;
    // The entity's range in scene coordinates; the bounding rectangle without an entity.
    virtual QRectF sceneRect() const;
    // The scene rectangle as the latest rebuild read it.
    const QRectF& builtSceneRect() const { return m_builtRect; }
    virtual TransformFrame frame() const;
    virtual bool customFrame(TransformFrame& frame);
    virtual void copyColorTo(QSharedPointer<InteractiveObject> other) const;
    // The entity's selection flag.
    virtual void setSelected(bool selected);
    // "Lock" and "Visible" user data of the entity.
    virtual void setLocked(bool locked);
    virtual void setVisible(bool visible);
    virtual void updatePathArrows();
    virtual void sdk_setShape(std::shared_ptr<ShapeEntity> shape);
    virtual std::shared_ptr<ShapeEntity> sdk_shape() const;
    // The document of the document scene holding the object; empty elsewhere, and while the
    // scene keeps the object hidden for the history (nothing edits a deleted shape).
    virtual std::shared_ptr<ZurDoc> document() const;
    // Diameter of the dot drawn for a point path.
    virtual float pointMarkSize() const;
    virtual void prepareGeometryChange();
    virtual void beforeRebuild();
    virtual void afterRebuild();
    virtual void rebuildPathCache();
    virtual void layoutHandles();
    virtual void refreshHandles();
    // Drag preview hooks; return 1 to commit a transform at once, 0 to keep it in the record,
    // 2 to refuse it.
    virtual int beginPreview();
    virtual int commitGroupPreview();
    virtual int endPreview();
    virtual int previewScale(const QPointF& centre, float sx, float sy);
    virtual int previewRotate(const QPointF& centre, float degrees);
    virtual int previewTranslate(const QPointF& from, const QPointF& to);
    virtual int previewShear(const QPointF& centre, float ax, float ay);

    // True when the object's latest rebuild read its entity as the entity is now: the same
    // entity, geometry and user data. A re-read of the document skips the others' rebuilds.
    bool isUpToDate() const;
    // When nothing but the translation of its entity's placement changed since the latest
    // rebuild, moves the drawing, bounds and frame by that distance without building anything
    // and is true (its frame handles laid out again); false (nothing done) when the object must
    // rebuild: other changes, an object that draws more than its entity's path (marks shown) or
    // shows node handles.
    // A pass over many objects finds their host once (`host`), and says `sceneRepaints` when its
    // scene keeps no index of item bounds, no item keeps a pixmap and the whole scene is already
    // marked for a repaint: then Qt's own notices of the new bounds (prepareGeometryChange and
    // update) would change nothing and are left out; the pass tells the scene once that its items'
    // bounds changed (noteBoundsChanged).
    struct MovePass {
        ItemHost* host = nullptr;
        bool sceneRepaints = false;
    };
    bool followMove(const MovePass* pass = nullptr);
    // After followMove: true when builtSceneRect() is the moved entity's range as sceneRect()
    // gives it (placed from the span the entity gave once for its form), not the old one moved.
    bool followedToRange() const { return m_spanState > 0 && m_builtMatrix.m[4] != 0.0 && m_builtMatrix.m[5] != 0.0; }
    // Asks the memory for the object's fields followMove reads (its entity's: the entity's
    // prefetch, stage 2). A pass over many objects calls it some objects ahead of the one it moves.
    void prefetchMove() const;
    // Asks the memory for what a repaint reads of the object first: stage 0 the object's own
    // fields up to its bounds, stage 1 (once those have come) its item's state.
    void prefetchDrawing(int stage) const;
    // Qt's notice that the item's bounds are changing, for a pass that left it out per item: it
    // marks the scene's rectangle of all items for a new measure.
    void noteBoundsChanged();
    // The entity as the latest rebuild read it (null before the first; every binding rebuilds):
    // sdk_shape() without a copy of the pointer, for passes over many objects.
    const ShapeEntity* builtEntity() const { return m_builtEntity; }
    // What never changes of the built entity (its kind, whether it is a real shape, whether its
    // text can be read from data), kept by the object next to its flags: a walk over the kinds of
    // many objects reads no entity for them. Valid while builtEntity() is not null.
    struct BuiltKind {
        int kind = -1;
        bool real = false;
        bool readable = false;
    };
    const BuiltKind& builtKind() const { return m_builtKind; }
    // The scene's count of the kinds of its listed objects holds this object under `tally` (a
    // count of that scene's; 0: under none) with these bits. Its flags read again (after a write
    // or a rebuild, which reads the entity again) tell the scene (ItemHost::objectFactsTurned).
    uint64_t kindTally() const { return m_kindTally; }
    uint16_t kindTallyBits() const { return m_kindTallyBits; }
    void setKindTally(uint64_t tally, uint16_t bits)
    {
        m_kindTally = tally;
        m_kindTallyBits = bits;
    }
    // Asks for the memory of the flags, built entity and kind ahead of reading them: a walk
    // over many objects, scattered in memory, waits on each in turn otherwise.
    void prefetchFacts() const
    {
        __builtin_prefetch(&m_flags);
        __builtin_prefetch(&m_builtKind);
        __builtin_prefetch(&m_builtEntity);
    }

    // ---- Dirty state ---------------------------------------------------------------------------
    int dirtyFlags() const { return m_dirty; }
    void addDirtyFlags(int bits) { m_dirty |= bits; }
    void setDirtyFlags(int value) { m_dirty = value; }
    void clearDirtyFlags() { m_dirty = 0; }
    bool isDirty() const { return m_dirty != 0; }

    // A scene's mark of the object, for one pass over its list (which objects a re-read met).
    uint32_t sceneMark() const { return m_sceneMark; }
    void setSceneMark(uint32_t mark) { m_sceneMark = mark; }
    // Out of the scene's list and hidden while the history may bring its shape back (see
    // CanvasState): no tool, panel or command reaches it. Set by the scene's state alone.
    bool isKeptHidden() const { return m_keptHidden; }
    void setKeptHidden(bool kept) { m_keptHidden = kept; }

    // ---- Handles -------------------------------------------------------------------------------
    int handleState() const { return m_handleState; }
    // Bit i enables frame handle i (0-15); bit 16 the boundary outline.
    void setHandleMask(int mask) { m_handleMask = mask; }
    int handleMask() const { return m_handleMask; }
    void setHandleEnabled(int bit, bool on);
    // false: the scale handles 0-7; true: the rotate and skew handles 8-15.
    bool altHandles() const { return m_altHandles; }
    void setAltHandles(bool alt);
    void toggleAltHandles();
    CollisionItem* handleItem(int key) const;
    bool hasHandleItems() const { return !m_handles.empty(); }
    // Every handle item, by key.
    std::vector<CollisionItem*> handleItems() const;
    // The keys of the stored handles in ascending order (a key may differ from its item's id).
    std::vector<int> handleKeys() const;
    void deleteHandleItems();
    // The frame handles (and the boundary outline) allowed by the mask and the size lock.
    void layoutFrameHandles();

    // ---- Path cache ----------------------------------------------------------------------------
    // The painter paths: made from the entity's logic path at the first read after a rebuild, and
    // moved by a pending move first. Every reader goes through here (a group drawn a member at a
    // time paints, picks and outlines from its members instead, see GroupObject).
    const std::vector<ObjectPathEntry>& pathCache() const
    {
        if (m_pathsUnmade || m_movePending)
            makePaths();
        return m_pathCache;
    }
    // Whether the paths wait for their first read (made: false), and whether a move waits for it.
    bool pathsUnmade() const { return m_pathsUnmade; }
    bool movePending() const { return m_movePending; }
    void clearPathCache();
    void addCachedPath(const QPainterPath& path, int lightId, int kind);
    // The bounding rectangle follows the cached paths (or, while they wait for their first read,
    // what the rebuild measured of them). The shape (their union) is not kept: it is made when
    // asked for, so that no object holds its drawing twice.
    void rebuildPainterPath();
    // The light of the first path drawn (neither a move nor construction geometry, not empty),
    // as the latest rebuildPainterPath found it; false when no path is drawn. What an object of a
    // few pixels is filled with, read on every repaint without touching the paths.
    bool firstDrawnLight(int* light) const
    {
        *light = m_firstDrawnLight;
        return m_anyDrawn;
    }
    // Drawings with more path elements than this keep a device pixmap of themselves between
    // repaints; lighter ones draw directly, as redrawing them costs less than a cached pixmap.
    static constexpr int kCachedDrawingElements = 2000;
    // Whether the object keeps a device pixmap of its drawing (Qt's item cache).
    virtual bool wantsItemCache() const;
    // How many objects keep one now (Qt draws their pixmaps without asking them to paint).
    static size_t cachedObjects();
    // Whether everything the object shows is its entity's logic path, so that a move of the
    // entity moves the drawing alike (followMove); kinds that place anything else say no.
    virtual bool drawsItsPathOnly() const;
    // One dot of diameter pointMarkSize() at (x, y).
    QPainterPath pointMark(double x, double y) const;
    bool hasEmptyShape() const;

    // ---- Entity data ---------------------------------------------------------------------------
    QString name() const;
    void setName(const QString& name);
    // Moves the object by (dx, dy) through the document.
    void moveBy(double dx, double dy);
    ColorRecord colorRecord() const { return m_colorRecord; }

    // Typed user data of the entity: a missing key or one of another type reads as the default
    // (and the result is false); writes hand the data back to the entity and, with markDirty,
    // mark the object for a rebuild.
    bool boolUserData(const char* key, bool* out, bool def) const;
    bool getUserDataInt(const char* key, int* out, int def) const;
    bool floatUserData(const char* key, float* out, float def) const;
    bool stringUserData(const char* key, std::wstring* out, const std::wstring& def) const;
    void setBoolUserData(const char* key, bool value, bool markDirty);
    void setIntUserData(const char* key, int value, bool markDirty);
    void setFloatUserData(const char* key, float value, bool markDirty);
    void setStringUserData(const char* key, const std::wstring& value, bool markDirty);
    // "Visible", "Lock" and "WHLock" as the object last read them: at its latest rebuild or its
    // own latest user-data write (the scene asks for them on every change notice).
    bool isVisibleFlag() const;
    // Shows or hides the item after the flag, whenever the object reads it anew (objects with an
    // entity only).
    void followVisibleFlag();
    bool isLocked() const;
    // Counts the times flags an object had read from its entity may have turned: equal counts,
    // no object's visible, lock or size-lock flag changed in between.
    static uint64_t flagTurns();
    bool isSizeLocked() const;
    void setSizeLocked(bool locked);

    // ---- Drag preview --------------------------------------------------------------------------
    // Starts a drag: the record is cleared and armed, then beginPreview.
    void resetPreview();
    // Ends a drag and applies the recorded transform to the document in one operation.
    void commitPreview();
    void finishPreview();
    const PreviewRecord& previewRecord() const { return m_preview; }

protected:
    // A move, a change of visibility or scene: the place the view last drew the object at is
    // repainted (see PaintedPlaces). Qt's own selection of the item is refused: the selection
    // lives in the document, and Qt's press handling would otherwise select the item and repaint
    // all of it (its pixmap thrown away) at every click.
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // The pointer entering or leaving the object repaints nothing: no object draws a hover look
    // (its handles follow the pointer as items of their own), where Qt's default repaints all of it.
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    // The frame the handles are placed on.
    TransformFrame& frameRef()
    {
        placedFrame();
        return m_frame;
    }
    // Keeps a handle item under the key (an earlier one there is deleted); objects with their own
    // handles store them here so that hit tests, hiding and deletion treat them like the others.
    void storeHandle(int key, CollisionItem* item, const QPointF& anchor);
    // For a kind that paints, picks and outlines from its entity's logic path itself rather than
    // from kept pieces (a large group, a member at a time): the rebuild keeps the measure of the
    // pieces, as for pieces made at their first read, which only a reader of pathCache() makes.
    void keepMeasureOnly(const ObjectPathsMeasure& measure, int lightId);
    // The light the pieces are drawn in (the entity's "LightId" at the latest rebuild).
    int pathLight() const { return m_pathLight; }
    // The translation that takes the entity's logic path to where the object shows it: none, but
    // while the entity moved on before the object followed (a batch defers the re-read).
    QPointF unfollowedShift() const;
    // The translation of the entity's placement where the object shows it: as the latest rebuild
    // read it, moved by every followMove since.
    QPointF builtTranslation() const { return QPointF(m_builtMatrix.m[4], m_builtMatrix.m[5]); }
    // Pieces of single points (dots) become discs, as the kept pieces draw them.
    void dotsAsDiscs(std::vector<ObjectPathEntry>& entries) const;

private:
    struct HandleSlot {
        QPointF anchor;
        CollisionItem* item = nullptr;
    };

    void clearPreview();
    // Tells the host that the object shows handles, a lock badge or a handle state.
    void reportDecorated();
    // The document operation of a transform on this object's entity.
    void applyToDocument(int kind, const QPointF& point, float a, float b);
    // Keeps what the rest of the object reads of the paths: bounds, light, emptiness, size.
    void keepMeasure(const ObjectPathsMeasure& measure);
    // Makes the waiting paths, or applies the pending move to them.
    void makePaths() const;
    // The painter paths of the logic path, dots as discs.
    void buildPaths(const ShapeEntity::LogicView& logic, int lightId) const;

    mutable std::vector<ObjectPathEntry> m_pathCache;

    // The flags of the entity's user data, read again after a rebuild or a write.
    struct FlagCache {
        bool valid = false;
        bool visible = true;
        bool locked = false;
        bool sizeLocked = false;
        bool ofEntity = false; // read from an entity (without one they are constant)
    };
    const FlagCache& flagCache() const;

    // What a move reads and writes of each object (followMove, the moved selection's extent)
    // comes first and together, with what a repaint reads: a move or a repaint of many objects
    // touches few memory lines of each.
    // What the latest rebuild read; the user data as the entity's user-data stamp then (while it
    // stays, the data is not read again) and a fingerprint of it (m_builtUserData), not a copy.
    const ShapeEntity* m_builtEntity = nullptr;
    uint64_t m_builtGeometry = 0;
    uint64_t m_builtUserDataStamp = 0;
    uint64_t m_builtForm = 0;
    int m_dirty = 1;
    int m_handleState = 0;
    // What a repaint reads of each object with its bounds.
    int m_firstDrawnLight = 0;
    mutable FlagCache m_flags;
    BuiltKind m_builtKind;
    bool m_anyDrawn = false;
    bool m_anyPath = false;
    // Set by a rebuild that measured the paths instead of making them: they are made from the
    // entity's logic path, in m_pathLight, at the first read.
    mutable bool m_pathsUnmade = false;
    // A move of made paths, applied at their next read. A second move applies the first before
    // it waits itself: the paths take every move's translation in turn, as they always did.
    mutable bool m_movePending = false;
    // The frame, set from m_frameRect at its next read when m_framePending (placedFrame).
    mutable bool m_framePending = false;
    // The entity's range span for the built form (ShapeEntity::rangeSpan): asked at the first
    // move after a rebuild (0 not asked, 1 kept, -1 none).
    int8_t m_spanState = 0;
    QRectF m_bounds;
    Matrix2dConcept<double> m_builtMatrix;
    double m_pendingDx = 0;
    double m_pendingDy = 0;
    QRectF m_builtRect;
    ShapeEntity::RangeSpan m_span;
    QRectF m_frameRect;
    std::map<int, HandleSlot> m_handles;

    uint64_t m_builtUserData = 0;
    int m_pathLight = 0;
    int m_pathElements = 0;
    ColorRecord m_colorRecord;
    const TransformFrame& placedFrame() const;
    mutable TransformFrame m_frame;
    uint32_t m_sceneMark = 0;
    uint64_t m_kindTally = 0;
    uint16_t m_kindTallyBits = 0;
    bool m_keptHidden = false;
    int m_handleMask = 0xFFFF;
    PreviewRecord m_preview;
    bool m_altHandles = false;

    // Whether the entity's user data is as the latest rebuild read it.
    bool sameUserData(const ShapeEntity& entity) const;

    friend void invalidateFlagCache(InteractiveObject* object);
};

// The position of the object in the list: the first entry holding the same object or, when both
// have entities, the same entity; the list's size when none matches.
size_t findObject(const ObjectList& list, const QSharedPointer<InteractiveObject>& object);
