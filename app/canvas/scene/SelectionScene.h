#pragma once

// What the design canvas's scene (Scene) and the picture editor's image scene share: a graphics
// scene over an ordered list of canvas objects whose entities carry the selection; the selection
// operations that do not depend on where the objects come from, the order moves of a contiguous
// selection, and the change signal. A derived scene decides how objects go, how the selection is
// shown and how an order change is written.

#include "canvas/items/InteractiveObject.h"
#include "shape/ShapeList.h"
#include "utils/Uuid.h"

#include <QGraphicsScene>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

#include <cstddef>
#include <vector>

class CollisionItem;
class ShapeEntity;
enum class OrderMove;

class SelectionScene : public QGraphicsScene, public utils::Uuid {
    Q_OBJECT

public:
    // `dottedLinks`: the order links are dotted lines.
    SelectionScene(QObject* parent, bool dottedLinks);
    ~SelectionScene() override;

    // Selected objects in list order; locked ones only with includeLocked.
    virtual ObjectList selectedObjects(bool includeLocked = false) const;
    // The entities of the unlocked selection in list order.
    virtual ShapeList selectedShapes() const;
    ShapeList allShapes() const;
    // The name of the one selected object; empty unless exactly one is selected.
    QString selectedObjectName() const;
    void renameSelectedObject(const QString& name);
    void selectObject(const QSharedPointer<InteractiveObject>& object, bool clearFirst);
    void selectIndex(int index, bool clearFirst);
    void removeSelectedObjects();
    void clearObjects();

    // Reordering of a contiguous selection (locked objects excluded).
    void moveSelectionToEnd();
    void moveSelectionLater();
    void moveSelectionToStart();
    void moveSelectionEarlier();

    virtual void setSelection(ObjectList list, bool clearFirst);
    virtual void setObjectsSelected(ObjectList list, bool selected);
    // The objects the rectangle takes become the selection.
    virtual void selectInRect(const QRectF& rect) = 0;
    // The object whose outline lies within 3 view pixels of the point becomes the selection; with
    // `keep` a miss keeps the selection, otherwise it clears it.
    virtual void selectByHitTest(const QPointF& point, bool keep) = 0;
    // Whether the list holds consecutive positions of the object order, first to last.
    virtual bool isContiguous(const ObjectList& list) const;
    // Takes the objects off the scene and out of the list (once per listing).
    virtual void removeObjects(ObjectList list);
    // Whether any object's graphics item is selected in Qt's sense.
    virtual bool hasSelection() const;
    // Moves the selection's centre to the point.
    virtual void moveSelectionTo(const QPointF& point);
    // Scales the selection about its centre to the size; a side of length 0 keeps its length.
    virtual void resizeSelectionTo(const QSizeF& size);
    // Scale the selection about its centre by 1.1 and by 0.9.
    virtual void enlargeSelection();
    virtual void shrinkSelection();
    virtual void updateSelectionBox() = 0;
    virtual void refreshObjects() = 0;

    // The links from where one shape's path ends to where the next one's begins, while the path
    // arrows are switched on.
    void updateOrderArrows();
    void clearOrderArrows();
    // Hands a scene mouse event to the plain QGraphicsScene handler of its type.
    virtual void forwardMouseEvent(QEvent* event);
    virtual QRectF selectionBoundingRect(bool* ok) const;
    virtual QRectF boundingRectOf(const ObjectList& list, bool* ok) const;
    // Refreshes the selection display and emits signal_doc_changed.
    virtual void notifyDocChanged();
    // Writes the object order back; false: nothing was written.
    virtual bool commitOrder();

signals:
    void signal_doc_changed(QString id);

protected:
    // Takes the object's item out of this scene; the list is not touched.
    virtual void detachObject(const QSharedPointer<InteractiveObject>& object) = 0;
    // After removeObjects took objects out of the list.
    virtual void objectsRemoved() { }
    // Moves the selected objects by `to` - `from`.
    virtual void moveSelectedObjects(const QPointF& from, const QPointF& to) = 0;
    // Scales the selected objects about the point.
    virtual void scaleSelectedObjects(const QPointF& centre, float sx, float sy) = 0;
    // Where the entity's path begins and ends for the order links; false: it takes no link.
    virtual bool linkEnds(const ShapeEntity& entity, QPointF* start, QPointF* end) const = 0;
    // Rotates [start, end) of the order so that `middle` becomes first; `move` is the order move
    // that asked for it.
    virtual void reorder(size_t start, size_t middle, size_t end, OrderMove move) = 0;

    // The objects; the list order is the stacking order.
    ObjectList m_objects;
    // Children of the objects' items: an object that goes takes its links with it.
    std::vector<QPointer<CollisionItem>> m_orderLinks;

private:
    bool m_dottedLinks;

    // Scales the selection about its centre by the factor on both axes.
    void scaleSelectionBy(float factor);
    // Moves a contiguous selection by the order move.
    void moveSelectionRun(OrderMove move);
};
