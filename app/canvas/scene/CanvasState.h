#pragma once

// What a canvas scene keeps of its objects beside their list, under one owner: the layers their
// items hang under, the objects kept hidden while the history may bring their shapes back, the
// kept selection (with its copy of the whole list), the paint grid, the places its views drew
// items at themselves, the index of the objects' rectangles and the facts found over the
// selection and the list (their extent, their kinds and the counts of kinds). Each is a cache of
// the list or a place of its items in the scene; checkConsistency says whether they all agree
// with the list (every test that drives a scene calls it).
//
// An object is "shown" when it is in the list; a kept object is in the scene's items (hidden,
// under its layer) and nowhere else: not in the list, the selection, the grid or a view's painted
// places, and its document() is empty, so no tool, panel or command reaches it. The history
// decides when one goes (see DocEntity::keepRestorable); past a limit the oldest go anyway.

#include "KeptSelection.h"
#include "SceneObjectIndex.h"
#include "ScenePaintGrid.h"
#include "SelectionFacts.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/PaintedPlaces.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_set>
#include <vector>

class QGraphicsItem;
class QGraphicsScene;
class ShapeEntity;

class CanvasState {
public:
    // Kept objects past this many leave the scene, the oldest first: a history of single removals
    // keeps no unbounded set of hidden items.
    static constexpr size_t kKeptObjects = 256;

    // Of the scene's items and its list (which the scene owns and changes; the state follows).
    CanvasState(QGraphicsScene& scene, const ObjectList& list);
    ~CanvasState();
    CanvasState(const CanvasState&) = delete;
    CanvasState& operator=(const CanvasState&) = delete;

    // ---- Layers --------------------------------------------------------------------------------
    // The objects' items hang under layers of the scene, one for each run of z values: after any
    // change of an item Qt's pass over changed items visits every top-level item, which would be
    // every object; with layers it visits the layers and the children of the changed ones. A
    // layer's z value is its run's first, so the stacking of layers, then of their children, is
    // that of the objects' values.
    //
    // Puts the object's item into the scene under the layer of its z value.
    void hang(InteractiveObject* object);
    // The object's item follows its z value to another layer (only items hung here).
    void restack(InteractiveObject* object);
    size_t layerCount() const { return m_layers.size(); }
    // Takes every layer out of the scene (their children first: objects belong to their owners).
    void dropLayers();

    // ---- Objects kept hidden -------------------------------------------------------------------
    // Hides the object and keeps it (it left the list); the oldest kept one past the limit is
    // returned for the scene to take out (null when none is).
    QSharedPointer<InteractiveObject> keep(const QSharedPointer<InteractiveObject>& object);
    // The object kept for the entity, kept no longer (its flag and visibility are the caller's);
    // null when none is.
    QSharedPointer<InteractiveObject> take(const ShapeEntity* entity);
    // The kept objects whose entities `restorable` no longer names are kept no longer, and
    // returned for the scene to take out. `restorable` gets the entities and keeps those the
    // history can still bring back.
    ObjectList release(const std::function<void(std::vector<const ShapeEntity*>&)>& restorable);
    // Every kept object, kept no longer.
    ObjectList releaseAll();
    // Whether the kept objects are to be weighed against the history now: objects were kept
    // since the last weighing, or the history's count of released steps (`releases`) moved.
    bool weighNow(uint64_t releases);
    const ObjectList& kept() const { return m_kept; }
    // In the list (or at least not kept hidden) and in the scene.
    bool holdsShown(const InteractiveObject* object) const;

    // ---- Caches of the list --------------------------------------------------------------------
    KeptSelection& selection() const { return m_selection; }
    ScenePaintGrid& paintGrid() const { return m_paintGrid; }
    // Where the views drew the scene's items themselves.
    PaintedPlaces& paintedPlaces() { return m_places; }

    // After a change of the list's membership or order: what was found over it is stale (but for
    // the paint grid, when the caller tells it what changed).
    void listChanged(bool paintGridTold);
    // A listed object's rectangle changed.
    void geometryChanged(InteractiveObject* object);
    // The views' zoom changed: objects of a size in pixels (an icon) span other rectangles.
    void viewScaleChanged();

    // The listed objects' rectangles (position i: the object at i), built again when the list,
    // an object's geometry or an entity's geometry stamp changed since.
    const SceneObjectIndex& objectIndex() const;

    // ---- Facts of the selection and of the list ------------------------------------------------
    // What the facts were found under: the kept selection's generation (or the list's changes),
    // the shapes' last stamp, the objects' flag turns and the list's geometry changes. Facts
    // found under the key that is current are the facts now.
    struct FactsKey {
        uint64_t selection = ~uint64_t(0), stamp = 0, flags = 0, geometry = 0;
        bool operator==(const FactsKey& o) const
        {
            return selection == o.selection && stamp == o.stamp && flags == o.flags && geometry == o.geometry;
        }
    };
    // The key of the selection's facts now (the kept selection read first when it is stale).
    FactsKey factsKey() const;
    // The same key for facts of the whole list: its changes in place of the selection's.
    FactsKey listFactsKey() const;
    // The facts kept, each with the key it was found under. The scene finds them (the document
    // scene may know the list's extent without a pass); the state keeps them and checks them.
    struct Facts {
        FactsKey extentKey, kindsKey;
        SelectionExtent extent;
        SelectionKinds kinds;
        // The facts of every listed object, what a selection of all has: kept apart, so that
        // selecting all again after another selection needs no pass over the objects (the kinds
        // come from their counts, below).
        FactsKey listExtentKey;
        SelectionExtent listExtent;
        SelectionKinds listKinds;
    };
    Facts& facts() const { return m_facts; }
    // One member of a selection into its extent (both a pass and a walk add them so), with its
    // scene rectangle when the caller knows it.
    static void addToExtent(SelectionExtent& extent, const InteractiveObject& object, const QRectF* range = nullptr);
    static SelectionExtent extentOf(const ObjectList& objects);
    static SelectionKinds kindsOf(const ObjectList& objects);

    // ---- Counted kinds of the list -------------------------------------------------------------
    // How many listed objects have each kind bit, kept up to date as objects enter and leave the
    // list (order does not count) and as their facts turn: a select-all after an edit needs no
    // pass over the objects. Counted under a tally, a number no other count of any scene had (0:
    // not counted; the next use counts them all); each listed object carries it with its bits. A
    // fill of the document's shapes turned on or off in place counts them all again; `fillTurns`
    // reads the document's count of those turns (0 for a canvas of no document).
    void setFillTurnsSource(std::function<uint64_t()> fillTurns);
    // The kinds of every listed object, as the counts tell them.
    const SelectionKinds& listKinds() const;
    // The list changed in a way not told object by object: everything is counted again.
    void dropKindTally() const;
    // The object entered the list (counted at the next use) or left it; its facts turned.
    void kindTallyCame(InteractiveObject* object);
    void kindTallyLeft(InteractiveObject* object);
    void kindFactsTurned(InteractiveObject* object);
    // The tally the list's kinds are counted under now (0: not counted): a new one means every
    // object was read again.
    uint64_t kindTally() const { return m_kindTally; }

    // ---- Checking ------------------------------------------------------------------------------
    // Empty when everything agrees: every listed object is in the scene, not kept, under exactly
    // the layer of its z value, with z values rising along the list (with `risingStack`: a scene
    // that adds objects on top without numbering them may give them one value); every layer's children are
    // listed or kept objects; the paint grid finds every listed object at its rectangle and no
    // other; a kept selection that is current is the selected listed objects in list order; every
    // kept object is hidden, flagged, in the scene and in neither the list, the selection, the
    // grid nor a view's painted places; the index, kept facts and counted kinds that are current
    // are what a fresh pass over the list finds. Otherwise the first disagreement found. A pass
    // over everything: for tests.
    QString checkConsistency(bool risingStack = true) const;

    // The layer item type, for readers of the scene's items.
    static bool isLayer(const QGraphicsItem* item);

private:
    QGraphicsItem* layerFor(qreal z);
    void dropEmptyLayer(QGraphicsItem* layer);

    QGraphicsScene& m_scene;
    const ObjectList& m_list;
    std::map<int64_t, QGraphicsItem*> m_layers;
    // The objects kept hidden, oldest first (few: a removal of many is one step of the history).
    ObjectList m_kept;
    // The history's count of released steps at the last weighing, and whether objects were kept
    // since.
    uint64_t m_weighedAt = ~uint64_t(0);
    bool m_keptSince = false;
    mutable KeptSelection m_selection;
    mutable ScenePaintGrid m_paintGrid;
    PaintedPlaces m_places;

    // Counts the changes of the list's membership or order, and of its objects' geometry.
    uint64_t m_listTurns = 0;
    uint64_t m_geometryTurns = 0;
    mutable SceneObjectIndex m_index;
    // The geometry stamps of the entities when the index was built: an entity changed in place
    // without a rebuild of its object still moves the index.
    mutable std::vector<uint64_t> m_indexStamps;
    mutable Facts m_facts;

    QString checkFacts() const;
    QString checkKindCounts() const;

    static constexpr size_t kKindBits = 11;
    mutable std::array<size_t, kKindBits> m_kindCounts {};
    mutable uint64_t m_kindTally = 0;
    // The document's fill turns when the fills were counted.
    mutable uint64_t m_kindFillTurns = 0;
    std::function<uint64_t()> m_fillTurns;
    // Listed objects counted under the tally whose facts turned since (counted again at the next
    // use).
    mutable std::unordered_set<InteractiveObject*> m_kindStale;
};
