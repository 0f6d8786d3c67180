#pragma once

// The image scene: a graphics scene holding picture entities of its own (outside any document)
// shown as canvas objects, with the selection, transform and ordering operations of a design
// canvas. The picture editor keeps one with its image view; the operations are those a canvas
// offers when they are called.

#include "canvas/scene/SelectionScene.h"
#include "canvas/scene/ToolType.h"

#include <QPointer>
#include <QSharedPointer>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class CollisionItem;
class QWidget;
class ShapeEntity;

class ImgScene : public SelectionScene {
    Q_OBJECT

public:
    // `view` is the widget whose cursor follows the drawing tool (may be null).
    explicit ImgScene(QWidget* view = nullptr, QObject* parent = nullptr);
    ~ImgScene() override;

    // ---- Virtual operations --------------------------------------------------------------------
    // The visible, unlocked objects lying wholly inside the rectangle (a line of width or height
    // 0 when both its ends do).
    void selectInRect(const QRectF& rect) override;
    // Repeated clicks at one point step through the objects under it, in order, wrapping round.
    virtual void selectAtPoint(const QPointF& point);
    // The first object hit, alone.
    void selectByHitTest(const QPointF& point, bool keep) override;
    virtual void addObject(QSharedPointer<InteractiveObject> object);
    void updateSelectionBox() override;
    void refreshObjects() override;

    // ---- Queries ---------------------------------------------------------------------------------
    ObjectList objects() const { return m_objects; }
    // The scene's own entities, in order.
    const ShapeList& shapes() const { return m_shapes; }
    void updateHandleSizes();

    // ---- Objects and pictures ------------------------------------------------------------------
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
    // The arrow items now shown (link lines and heads, alternately).
    std::vector<CollisionItem*> orderArrows() const;

public slots:
    void on_tool_changed(ToolType tool);

protected:
    // The order stays in the scene.
    void reorder(size_t start, size_t middle, size_t end, OrderMove move) override;
    // Its drag preview ended.
    void detachObject(const QSharedPointer<InteractiveObject>& object) override;
    // The transforms go to the scene's own entities.
    void moveSelectedObjects(const QPointF& from, const QPointF& to) override;
    void scaleSelectedObjects(const QPointF& centre, float sx, float sy) override;
    // The first point of the first path and the last point of the last one that have points.
    bool linkEnds(const ShapeEntity& entity, QPointF* start, QPointF* end) const override;

private:
    // Puts an imported entity at the origin, at most 100 units on its longer side.
    void placeImported(const std::shared_ptr<ShapeEntity>& entity, int segmentMethod);

    QWidget* m_view;
    QSharedPointer<InteractiveObject> m_source;
    std::shared_ptr<ShapeEntity> m_currentImage;
    ShapeList m_shapes;
};
