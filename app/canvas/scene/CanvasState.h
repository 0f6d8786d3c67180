#pragma once

// What a canvas scene keeps of its objects beside their list, under one owner: the layers their
// items hang under, the objects kept hidden while the history may bring their shapes back, the
// kept selection (with its copy of the whole list), the paint grid and the places its views drew
// items at themselves. Each is a cache of the list or a place of its items in the scene;
// checkConsistency says whether they all agree with the list (the scene tests call it after every
// step).
//
// An object is "shown" when it is in the list; a kept object is in the scene's items (hidden,
// under its layer) and nowhere else: not in the list, the selection, the grid or a view's painted
// places, and its document() is empty, so no tool, panel or command reaches it. The history
// decides when one goes (see DocEntity::keepRestorable); past a limit the oldest go anyway.

#include "KeptSelection.h"
#include "ScenePaintGrid.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/PaintedPlaces.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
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

    // ---- Checking ------------------------------------------------------------------------------
    // Empty when everything agrees: every listed object is in the scene, not kept, under exactly
    // the layer of its z value, with z values rising along the list; every layer's children are
    // listed or kept objects; the paint grid finds every listed object at its rectangle and no
    // other; a kept selection that is current is the selected listed objects in list order; every
    // kept object is hidden, flagged, in the scene and in neither the list, the selection, the
    // grid nor a view's painted places. Otherwise the first disagreement found. A pass over
    // everything: for tests.
    QString checkConsistency() const;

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
};
