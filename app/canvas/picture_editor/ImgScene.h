#pragma once

// The image scene: a graphics scene holding picture entities of its own (outside any document)
// shown as canvas objects, with the selection, transform and ordering operations of a design
// canvas. The picture editor keeps one with its image view; the operations are those a canvas
// offers when they are called.

#include "canvas/items/InteractiveObject.h"
#include "canvas/scene/ToolType.h"
#include "shape/ShapeList.h"
#include "utils/Uuid.h"

#include <QGraphicsScene>
#include <QPointer>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class CollisionItem;
class QWidget;
class ShapeEntity;
enum class OrderMove;

class ImgScene : public QGraphicsScene, public utils::Uuid {
    Q_OBJECT

public:
    // `view` is the widget whose cursor follows the drawing tool (may be null).
    explicit ImgScene(QWidget* view = nullptr, QObject* parent = nullptr);
    ~ImgScene() override;

    // ---- Virtual operations --------------------------------------------------------------------
    // The visible, unlocked objects lying wholly inside the rectangle (a line of width or height
    // 0 when both its ends do) become the selection.
    virtual void selectInRect(const QRectF& rect);
    // Repeated clicks at one point step through the objects under it, in order, wrapping round.
    virtual void selectAtPoint(const QPointF& point);
    // The first object whose outline lies within 3 view pixels of the point, alone; with `keep`
    // a miss keeps the selection, otherwise it clears it.
    virtual void selectByHitTest(const QPointF& point, bool keep);
    virtual void setSelection(ObjectList list, bool clearFirst);
    virtual void setObjectsSelected(ObjectList list, bool selected);
    // Whether the list holds consecutive positions of the object order, first to last.
    virtual bool isContiguous(const ObjectList& list) const;
    virtual void addObject(QSharedPointer<InteractiveObject> object);
    virtual void removeObjects(ObjectList list);
    // Moves the selection's centre to the point.
    virtual void moveSelectionTo(const QPointF& point);
    // Scales the selection about its centre to the size; a side of length 0 keeps its length.
    virtual void resizeSelectionTo(const QSizeF& size);
    virtual void enlargeSelection();
    virtual void shrinkSelection();
    // Whether any object's graphics item is selected in Qt's sense.
    virtual bool hasSelection() const;
    virtual void updateSelectionBox();
    virtual void refreshObjects();
    // Hands a scene mouse event to the plain QGraphicsScene handler of its type.
    virtual void forwardMouseEvent(QEvent* event);
    virtual QRectF selectionBoundingRect(bool* ok) const;
    virtual QRectF boundingRectOf(const ObjectList& list, bool* ok) const;
    // Refreshes the selection display and emits signal_doc_changed.
    virtual void notifyDocChanged();
    // The order stays in the scene: false.
    virtual bool commitOrder();

    // ---- Queries and selection -----------------------------------------------------------------
    ObjectList objects() const { return m_objects; }
    // Unlocked objects whose entity is selected, in order.
    ObjectList selectedObjects() const;
    ShapeList selectedShapes() const;
    ShapeList allShapes() const;
    // The scene's own entities, in order.
    const ShapeList& shapes() const { return m_shapes; }
    void selectObject(const QSharedPointer<InteractiveObject>& object, bool clearFirst);
    void selectIndex(int index, bool clearFirst);
    QString selectedObjectName() const;
    void renameSelectedObject(const QString& name);
    void updateHandleSizes();

    // ---- Order (a contiguous selection only) ---------------------------------------------------
    void moveSelectionToEnd();
    void moveSelectionLater();
    void moveSelectionToStart();
    void moveSelectionEarlier();

    // ---- Objects and pictures ------------------------------------------------------------------
    void clearObjects();
    void removeSelectedObjects();
    // Rebuilds the object order from the entities: one object per entity, existing ones kept.
    void syncObjects();
    // Imports a bitmap file as a new picture at the origin, at most 100 units on its longer side;
    // false (logged) when it cannot be read.
    bool loadImageFile(const QString& path);
    // A copy of the object's entity as a new picture at the origin, as loadImageFile places it.
    bool loadObjectImage(QSharedPointer<InteractiveObject> source);
    std::shared_ptr<ShapeEntity> currentImage() const { return m_currentImage; }
    QSharedPointer<InteractiveObject> sourceObject() const { return m_source; }
    QSharedPointer<InteractiveObject> objectForCurrentImage() const;
    // Turns the current picture by 90 degrees about its centre.
    void rotateCurrentImage90();

    // ---- Order arrows --------------------------------------------------------------------------
    // From where one shape's path ends to where the next one's begins, while the path arrows are
    // switched on.
    void updateOrderArrows();
    void clearOrderArrows();
    // The arrow items now shown (link lines and heads, alternately).
    std::vector<CollisionItem*> orderArrows() const;

signals:
    void signal_doc_changed(QString id);

public slots:
    void on_tool_changed(ToolType tool);

private:
    // Takes the object's item off this scene, its drag preview ended.
    void detachObject(const QSharedPointer<InteractiveObject>& object);
    // Scales the selection about its centre by the factor on both axes.
    void scaleSelectionBy(float factor);
    // Moves a contiguous selection by the order move.
    void moveSelectionRun(OrderMove move);
    // Rotates [start, end) of the order so that `middle` becomes first.
    void reorder(size_t start, size_t middle, size_t end);
    // Puts an imported entity at the origin, at most 100 units on its longer side.
    void placeImported(const std::shared_ptr<ShapeEntity>& entity, int segmentMethod);

    QWidget* m_view;
    QSharedPointer<InteractiveObject> m_source;
    std::shared_ptr<ShapeEntity> m_currentImage;
    ShapeList m_shapes;
    ObjectList m_objects;
    // Children of the objects' items: an object that goes takes its arrows with it.
    std::vector<QPointer<CollisionItem>> m_arrows;
};
