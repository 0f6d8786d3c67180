#pragma once

// The QGraphicsScene base of every design canvas. It holds the canvas objects of one drawing in a
// list whose order is the stacking order (the object at index i has z value i after every
// renumbering, so the last lies on top), keeps the selection box and the axis-origin marker, and
// does what a canvas does with its objects without knowing where they come from: selection by
// click (cycling through stacked objects), by outline hit test and by rubber band; moving,
// resizing and scaling the selection; reordering; the order links; and the routing of mouse input
// to the current drawing tool. The document scene derives from it and turns these operations into
// document edits; the base versions work object by object.

#include "SelectionFacts.h"
#include "SelectionScene.h"
#include "ToolType.h"
#include "canvas/items/ItemHost.h"

#include <QPointer>
#include <QSharedPointer>
#include <QSizeF>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AxisOriginalCollisionItem;
class CanvasState;
class CollisionItem;
class KeptSelection;
class QGraphicsView;
class SceneToolHandler;
class SelectionBoxObjcet;
class ZurDoc;

class Scene : public SelectionScene, public ItemHost {
    Q_OBJECT

public:
    Scene(QGraphicsView* view, QObject* parent = nullptr);
    ~Scene() override;

    QGraphicsView* view() const override { return m_view; }
    // The drawing tools' handler the scene hands its mouse input to (the one installed when the
    // scene was made); null without one.
    SceneToolHandler* toolHandler() const { return m_tools; }
    ObjectList objects() const override { return m_objects; }
    // objects().size() without the copy.
    size_t objectCount() const { return m_objects.size(); }
    // The kept selection, read again only when a flag turned where the scene did not look.
    ObjectList selectedObjects(bool includeLocked = false) const override;
    // The same with locked ones, without a copy: for a reader that only looks (a select-all holds
    // every object). Good until the next change of the objects or their selection.
    const ObjectList& keptSelection() const;
    // selectedObjects(false) without a copy while no selected object is locked (the usual case);
    // otherwise the unlocked ones are put in `store`, which is returned.
    const ObjectList& unlockedSelection(ObjectList& store) const;
    // The first selected object in list order, locked or not; null when none is.
    QSharedPointer<InteractiveObject> firstSelectedObject() const;
    // What readers of the whole selection ask of it (see SelectionFacts.h), found in one pass over
    // the kept selection and kept until the selection, any object's flags or geometry, or any
    // shape changes.
    using SelectionExtent = ::SelectionExtent;
    using SelectionKinds = ::SelectionKinds;
    const SelectionExtent& selectionExtent() const;
    const SelectionKinds& selectionKinds() const;
    // The selection's extent gathered by a pass that meets objects in list order anyway (a move of
    // the selection, whose objects follow their shapes): met exactly the unlocked members, it is
    // what selectionExtent finds, without the members read again. A change of the kept selection
    // on the way (an object rebound) ends it.
    class ExtentWalk {
    public:
        // Null `selected`: the selection is not known without a pass; the walk finds nothing.
        ExtentWalk(const KeptSelection& kept, const ObjectList* selected);
        // The pass met the object (after its geometry changed); `range`, when given, is its
        // sceneRect() as it is now.
        void meet(const InteractiveObject* object, const QRectF* range = nullptr);
        // True, with the extent, when the objects met were the unlocked members in order.
        bool finish(SelectionExtent& extent);

    private:
        // Passes the members before the object: locked ones only count as locked.
        bool skipTo(const InteractiveObject* object);

        const KeptSelection& m_kept;
        uint64_t m_generation;
        const ObjectList* m_selected;
        size_t m_at = 0;
        SelectionExtent m_extent;
    };
    ExtentWalk extentWalk() const;
    // Ends the walk: the extent it found is kept as selectionExtent would find it now.
    void keepWalkedExtent(ExtentWalk& walk);
    // The topmost visible, unlocked object whose scene rectangle holds p (edges included).
    QSharedPointer<InteractiveObject> objectAt(const QPointF& p) const;
    // Takes the object's item out of this scene; the list is not touched.
    void detachObject(const QSharedPointer<InteractiveObject>& object) override;
    // An object that left the list while the document's history may bring its entity back: its
    // item stays in the scene, hidden, for its return is then no new item to Qt (which sorts every
    // item of the scene again after an addition). A kept object is in no list, grid or walk of
    // the objects and reaches no document (see CanvasState); the oldest leave the scene past a
    // limit. The current tool lets go of it at the change notice that follows.
    void keepHidden(const QSharedPointer<InteractiveObject>& object);
    // The object kept for the entity, shown again (as its flag says) and kept no longer; null
    // when none is.
    QSharedPointer<InteractiveObject> takeKept(const ShapeEntity* entity);
    // Kept objects whose entities the document's history can no longer bring back leave.
    void releaseForgottenKept();
    // In this scene and not kept hidden.
    bool holdsShown(const InteractiveObject* object) const;
    // The layers, kept objects and caches of the list, and whether they agree with the list
    // (empty when they do; see CanvasState::checkConsistency).
    const CanvasState& canvasState() const { return *m_state; }
    QString checkConsistency() const;
    PaintedPlaces* paintedPlaces() override;
    // Tests: called with the scene after each of its change notices, once the current tool
    // followed the change (a test checks the scene's consistency there). Empty: none.
    using ChangeCheck = std::function<void(const Scene&)>;
    static void setChangeCheckForTests(ChangeCheck check);
    // Tests: from now on the scenes made are named by liveScenesForTests() while they live, and
    // `check` is called with each just before it goes, its objects still listed (a test checks
    // their consistency at the end of each test function and as each goes). Empty: none.
    static void setLifeCheckForTests(ChangeCheck check);
    static std::vector<const Scene*> liveScenesForTests();
    // The box while it is shown, else null.
    QSharedPointer<SelectionBoxObjcet> selectionBox() const;
    void hideSelectionBox();
    void setOriginVisible(bool visible);
    AxisOriginalCollisionItem* originItem() const { return m_origin; }
    // Places the handles for the current zoom; the views call it after every zoom change.
    void updateHandleSizes();
    // On in a new scene. Off, mouse presses, moves, releases and double clicks are no longer
    // handed to the current drawing tool (previews show a drawing without editing it).
    void setToolsEnabled(bool on);
    bool toolsEnabled() const { return m_toolsEnabled; }
    // Which mouse handler is running (MousePhaseGuard's phases), 0 outside them.
    int mousePhase() const { return m_mousePhase; }

    // ---- Drawing -------------------------------------------------------------------------------
    // Scenes of at least this many objects draw their objects of a few pixels (see
    // DrawObject::kDotPixels) together, a run of one colour at a time in stacking order (see
    // DotBatch); in smaller ones, and while any object keeps a pixmap of its drawing, every object
    // draws itself.
    static constexpr size_t kBatchedDrawingObjects = 20000;
    // Tests lower the threshold to keep their scenes small.
    static void setBatchedDrawingFrom(size_t objects);
    bool drawsInBatches() const;
    // Before the items of a drawing of the scene on the painter (the views call it after their
    // background): opens a batch when the scene draws in batches. The foreground closes it.
    void openDotBatch(QPainter* painter);
    // How many objects the latest drawing of the scene drew in batches.
    size_t batchedLastTime() const { return m_batchedLastTime; }
    // For a view that draws a small region itself: the top-level items whose drawing (with their
    // children's) may reach into the scene rectangles, each once, in no order: the listed objects
    // near them, and wherever they are the objects showing handles, the selection box and the
    // origin marker. False when the scene holds an item it cannot name this way.
    bool topItemsNear(const std::vector<QRectF>& sceneRects, std::vector<QGraphicsItem*>* out) const;

    // ---- Virtual operations --------------------------------------------------------------------
    // Rubber band: the objects it meets.
    void selectInRect(const QRectF& rect) override;
    // Click: repeated clicks at one spot step down through the stack.
    virtual void selectAtPoint(const QPointF& point, bool additive);
    // Hidden and locked objects are hit too.
    void selectByHitTest(const QPointF& point, bool keep) override;
    virtual void addObject(QSharedPointer<InteractiveObject> object, bool select);
    void updateSelectionBox() override;
    void refreshObjects() override;
    // The rectangle of the selection as the latest refresh of the selection display found it
    // (what selectionBoundingRect gave then), without another pass over the objects.
    QRectF shownSelectionRect(bool* ok) const;
    // Over the kept selection, without copying it.
    QRectF selectionBoundingRect(bool* ok) const override;
    // Refreshes the selection display and emits the change signal.
    void notifyDocChanged() override;
    // The document shown; the document scene overrides it.
    std::shared_ptr<ZurDoc> doc() const override;
    // A canvas alone shows a drawing: its objects' edits are no document edits, and it opens no
    // edit group. The document scene overrides both.
    bool editsDocument() const override;
    std::unique_ptr<ItemEditGroup> openEditGroup(ObjectList edited) override;
    bool holdAnnouncements(bool hold) override;

public slots:
    void on_tool_changed(ToolType tool);

protected:
    // Leaves the tests' watch of live scenes, checked as it goes (see setLifeCheckForTests): a
    // derived scene whose objects read what it holds (a document) calls it first in its
    // destructor; the others leave as the base goes.
    void leaveLifeWatch();
    // The object list without a copy.
    const ObjectList& objectList() const { return m_objects; }
    // Replaces the object list as a whole and renumbers the z values after it.
    void setObjectList(ObjectList list);
    // Replaces the object list as a whole; the z values strictly increase along it afterwards.
    // Objects that keep their order among the previous ones keep their values where those still
    // increase (a removal changes no other object); the others take the next value up.
    void setObjectListKeepingStack(ObjectList list);
    // Replaces the object list as a whole with objects whose z values are their positions already.
    void setNumberedObjectList(ObjectList list);
    // Changes of a list whose z values strictly increase along it (a document scene's), at the
    // cost of the change. The position of a listed object (found by its z value), or the list's
    // size when it is not listed.
    size_t listPosition(const InteractiveObject* object) const;
    // Puts the object at the position with a z value between its neighbours' (the others keep
    // theirs while there is room between them).
    void insertListed(size_t position, const QSharedPointer<InteractiveObject>& object);
    // Takes the listed objects out of the list (their items stay where they are).
    void eraseListed(const ObjectList& objects);
    // The kept selection follows a change of the list (see KeptSelection::follow).
    void followSelection(const ObjectList& left, const ObjectList& came, const ObjectList& touched);
    // No selection flag turned since the kept selection was right (touched objects need not be
    // named to it).
    bool selectionIsCurrent() const;
    // Every listed object is selected now, as the caller knows without looking (the document
    // says so): the selection is the list itself, and its extent the list's, kept between
    // selections.
    void keepEverySelected();

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    // A render() of the scene opens and closes the batch here; the views open it themselves.
    void drawBackground(QPainter* painter, const QRectF& rect) override;
    void drawForeground(QPainter* painter, const QRectF& rect) override;

    // Rotates [start, end) of a copy of the list so that `middle` becomes first, then applies it
    // and tells the object list dock.
    void reorder(size_t start, size_t middle, size_t end, OrderMove move) override;
    void objectsRemoved() override;
    // The first point of the first path and the last point of the last one, both there.
    bool linkEnds(const ShapeEntity& entity, QPointF* start, QPointF* end) const override;
    // The base versions work object by object.
    void moveSelectedObjects(const QPointF& from, const QPointF& to) override;
    void scaleSelectedObjects(const QPointF& centre, float sx, float sy) override;

    // The selection box is not in the list; anything else moves the list's rectangles.
    void objectGeometryChanged(const InteractiveObject* object, const QRectF& before) override;
    // Adds the object's item to the scene, under the layer of its z value (see CanvasState).
    void addObjectItem(InteractiveObject* object);
    // The object's item follows its z value to another layer.
    void objectRestacked(InteractiveObject* object) override;
    // The extent of every listed object when the derived scene keeps it up to date itself (no
    // pass over the objects); false: not known, a pass finds it.
    virtual bool knownListExtent(SelectionExtent& extent) const;
    // A pass over every listed object found their extent.
    virtual void listExtentFound(const SelectionExtent& extent) const;
    // Whether a listed object is locked, from the counted kinds of the whole list.
    bool anyListedLocked() const;

private:
    // Its selection flag is another entity's now.
    void objectRebound(InteractiveObject* object) override;
    // What was counted of the object's kinds is counted again at the next use.
    void objectFactsTurned(InteractiveObject* object) override;
    // Objects with handles or a lock badge: the next refresh of the selection display looks at
    // them (and only them) to take their handles down.
    void objectDecorated(InteractiveObject* object) override;
    // Renumbers the z values after the list order.
    void renumber();
    // The order arrows go when one of them hangs on the object.
    void dropOrderLinksOf(const InteractiveObject* object);

    QGraphicsView* m_view;
    SceneToolHandler* m_tools;
    bool m_toolsEnabled = true;
    int m_mousePhase = 0;
    // The layers, the kept objects, the kept selection, the paint grid and every cache of the
    // list (see CanvasState); by pointer, so that the scene's readers need none of their headers.
    std::unique_ptr<CanvasState> m_state;
    std::vector<QPointer<InteractiveObject>> m_decorated;
    QSharedPointer<SelectionBoxObjcet> m_selectionBox;
    AxisOriginalCollisionItem* m_origin = nullptr;
    QRectF m_shownSelection;
    bool m_shownSelectionOk = false;
    // The kinds of every listed object, as the counts tell them.
    const SelectionKinds& listKinds() const;
    // Counts them for a list set anew.
    void countListKinds() const;
    size_t m_batchedLastTime = 0;
    // After a change of the list's membership or order: what was found over it is stale (but for
    // the paint grid, when the caller tells it what changed).
    void listChanged(bool paintGridTold = false);
};
