#pragma once

// The base of the icon objects: process steps in the shape list (axis moves, waits, input and
// output ports) that mark nothing and show on the canvas as a small picture of fixed screen size.
// The object is found, selected, moved, locked, hidden and deleted like any canvas object, shows
// only an outline square when selected, and refuses to be scaled, rotated or skewed. A drag moves
// a tinted copy of the icon until the move is committed.

#include "InteractiveObject.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class PictureCollisionItem;
class QPixmap;

class ImageAbstractObject : public InteractiveObject {
    Q_OBJECT

public:
    // The icon covers iconWidth x iconHeight view pixels at every zoom.
    ImageAbstractObject(QGraphicsItem* parent, int iconWidth, int iconHeight);
    ~ImageAbstractObject() override;

    void setIcon(const QPixmap& pixmap);
    // The scene point the icon is centred on.
    void setIconPosition(const QPointF& point);
    QPointF iconPosition() const { return m_iconPosition; }
    PictureCollisionItem* iconItem() const { return m_iconItem; }
    // The tinted copy shown during a drag, null otherwise.
    PictureCollisionItem* previewItem() const { return m_previewItem; }
    void removePreviewItem();

    void updateHandleSize() override;
    bool usesNodeHandles() const override;
    // The icon's square in scene units at the current zoom; the entity's range outside a canvas
    // scene with a view.
    QRectF sceneRect() const override;
    // Puts the icon on the centre of the entity's range; the entity's geometry is not drawn.
    void rebuildPathCache() override;
    void layoutHandles() override;
    int beginPreview() override;
    int endPreview() override;
    int previewScale(const QPointF& centre, float sx, float sy) override;
    int previewRotate(const QPointF& centre, float degrees) override;
    int previewTranslate(const QPointF& from, const QPointF& to) override;
    int previewShear(const QPointF& centre, float ax, float ay) override;

    // Draws nothing: the icon item and the handles are the visible parts.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The step's entity. Only entities of the object's kind are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;

protected:
    // The theme picture of the file, for the subclasses' icons.
    static QPixmap themeIcon(const QString& file);

    // A new object's entity, its object name and its theme icon, for the subclasses' constructors.
    void startWith(std::shared_ptr<ShapeEntity> fresh, const QString& name, const QString& iconFile);
    // Whether an entity is of the object's kind.
    virtual bool takes(const ShapeEntity& shape) const = 0;
    // The entity as its kind (the object holds only entities it takes); null before any.
    template <class E> E* entityAs() const { return static_cast<E*>(m_entity.get()); }
    // Writes into a copy of the entity and lets the document replace the entity with it: one undo
    // step. Nothing happens outside a document.
    void replaceWithChangedCopy(const std::function<void(ShapeEntity& copy)>& change);

private:
    std::shared_ptr<ShapeEntity> m_entity;
    QPointF m_iconPosition;
    PictureCollisionItem* m_iconItem = nullptr;
    mutable QRectF m_cachedSceneRect;
    PictureCollisionItem* m_previewItem = nullptr;
};

// Puts a step's entity outside the document on the point, if one is given: no rotation or skew,
// its anchor on the point. The step's apply functions call it before writing their parameter.
void placeStepEntity(ShapeEntity& entity, std::optional<QPointF> place);
