#pragma once

// What a canvas object asks of the scene that shows it: the view whose zoom sets its pixel sizes,
// the document it edits, its fellow objects, and one undo step for a batch of its edits. The
// canvas scene implements it; an object in a scene that does not (or in none) works without view
// and document.

#include <QSharedPointer>

#include <memory>
#include <vector>

class InteractiveObject;
class PaintedPlaces;
class QGraphicsItem;
class QGraphicsScene;
class QGraphicsView;
class QRectF;
class ZurDoc;

using ObjectList = std::vector<QSharedPointer<InteractiveObject>>;

// Open while it lives: the edits made meanwhile are one step of the document's history.
class ItemEditGroup {
public:
    virtual ~ItemEditGroup();
};

class ItemHost {
public:
    virtual ~ItemHost();

    // The view the objects are seen in; null without one (no pixel sizes then).
    virtual QGraphicsView* view() const = 0;
    // The document the objects show; null when there is none.
    virtual std::shared_ptr<ZurDoc> doc() const = 0;
    // The objects in stacking order.
    virtual ObjectList objects() const = 0;
    // Whether the objects' edits go to the document as document edits (the document's scene);
    // elsewhere the objects only show a drawing.
    virtual bool editsDocument() const = 0;
    // One undo step for the edits made while the group lives; at its end the host re-reads the
    // document once and the `edited` objects re-read their entities. Null where the host does not
    // edit a document.
    virtual std::unique_ptr<ItemEditGroup> openEditGroup(ObjectList edited) = 0;
    // Holds the host's change announcements back (true) or lets them go again; returns whether
    // they were held before.
    virtual bool holdAnnouncements(bool hold) = 0;
    // Refreshes the selection display and announces a change of the drawing.
    virtual void notifyDocChanged() = 0;
    // An object's geometry changed (its place in the host's spatial index is stale); `before` is
    // its scene rectangle as its previous rebuild read it (null at its first).
    virtual void objectGeometryChanged(const InteractiveObject* object, const QRectF& before) = 0;
    // An object shows another entity than at its previous rebuild.
    virtual void objectRebound(InteractiveObject* object);
    // An object's flags are to be read again, after a write or a rebuild (which may show another
    // entity or another fill): what the host counted of the object is stale.
    virtual void objectFactsTurned(InteractiveObject* object);
    // An object now shows handles or a lock badge.
    virtual void objectDecorated(InteractiveObject* object);
    // An object's z value changed.
    virtual void objectRestacked(InteractiveObject* object);
    // An object's entity was written through the object, which rebuilds later: the host's next
    // re-read of its document looks at it.
    virtual void objectStale(InteractiveObject* object);
    // Where the views drew the host's items themselves (see PaintedPlaces); null where no view
    // does.
    virtual PaintedPlaces* paintedPlaces();
};

// The host of the scene the item is in; null outside a scene or in a scene that is no host.
ItemHost* itemHostOf(const QGraphicsItem* item);
// Names the host itemHostOf gives for the items of `scene` without asking the scene's type; a null
// host takes the entry away. A host registers for as long as its scene lives (another scene may
// take the address later); a scene without an entry is asked by a cast.
void registerItemHost(const QGraphicsScene* scene, ItemHost* host);

// The scene length of `pixels` view pixels at the view's current zoom; 0 without a view.
double viewSceneLength(const QGraphicsView* view, int pixels);
