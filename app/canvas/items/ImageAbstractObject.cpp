/*
 * Stands for a shape-list step on the canvas as a child picture item of fixed pixel size placed on
 * the centre of the entity's range. A rebuild moves the icon through rebuildPathCache and makes no
 * paths; the selection outline is sized from a scene rectangle worked out from the view's zoom.
 * Edits go through a changed clone that the document swaps in for the entity. During an armed drag
 * a tinted copy follows the mouse, and the move reaches the document at the commit; scaling,
 * rotating and skewing are refused by their return code.
 */
#include "ImageAbstractObject.h"

#include "BoundrayCollisionItem.h"
#include "DrawSettings.h"
#include "EntityPlacement.h"
#include "PictureCollisionItem.h"
#include "TransformFrame.h"
#include "core/utils/Theme.h"
#include "shape/ShapeEntity.h"
#include "zurDI/ZurDoc.h"

#include <QGraphicsView>
#include <QPainter>
#include <QPixmap>

ImageAbstractObject::ImageAbstractObject(QGraphicsItem* parent, int iconWidth, int iconHeight)
    : InteractiveObject(parent)
{
    // With no bit set, the base's frame layout would create no handle; the selection outline comes
    // from layoutHandles instead.
    setHandleMask(0);
    m_iconItem = new PictureCollisionItem(this, -1, iconWidth, iconHeight);
    m_iconItem->show();
    setIconPosition(QPointF(0, 0));
}

ImageAbstractObject::~ImageAbstractObject()
{
    // The drag copy has no parent item, so nothing else deletes it when the object goes in the
    // middle of a drag.
    removePreviewItem();
    m_iconItem->setParentItem(nullptr);
    delete m_iconItem;
}

QPixmap ImageAbstractObject::themeIcon(const QString& file)
{
    return QPixmap(ostrivane::Theme_ImagePath(file));
}

// Stores the entity without asking takes(), so the caller must pass one of its own kind. It relies
// on the icon item that the constructor has already made, and it does not rebuild.
void ImageAbstractObject::startWith(std::shared_ptr<ShapeEntity> fresh, const QString& name, const QString& iconFile)
{
    m_entity = std::move(fresh);
    setObjectName(name);
    setIcon(themeIcon(iconFile));
}

void ImageAbstractObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    // A null or foreign entity is ignored and the present one stays. This check is what makes the
    // unchecked cast in entityAs valid.
    if (!shape || !takes(*shape))
        return;
    m_entity = std::move(shape);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> ImageAbstractObject::sdk_shape() const
{
    return m_entity;
}

// The change is made on a clone, so the held entity is untouched until the document replaces it.
// The clone is checked with takes() as well, because the callbacks cast it to their kind without a
// check of their own.
void ImageAbstractObject::replaceWithChangedCopy(const std::function<void(ShapeEntity& copy)>& change)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    const std::shared_ptr<ShapeEntity> copy = m_entity->clone(false);
    if (!copy || !takes(*copy))
        return;
    change(*copy);
    doc->editShape(ShapeList {m_entity}, copy, DataSourceEntityList());
}

void placeStepEntity(ShapeEntity& entity, std::optional<QPointF> place)
{
    if (!place)
        return;
    // The identity matrix clears any earlier rotation, skew and scale first; the move then starts
    // from an unturned entity.
    entity.changeMatrix(Matrix2dConcept<double>(1, 0, 0, 1, 0, 0));
    // A failed path generation leaves the entity where it was; the parameter is still written.
    moveEntityTo(&entity, place->x(), place->y());
}

void ImageAbstractObject::setIcon(const QPixmap& pixmap)
{
    m_iconItem->setPixmap(pixmap);
}

void ImageAbstractObject::setIconPosition(const QPointF& point)
{
    m_iconPosition = point;
    m_iconItem->setPos(point.x(), point.y(), true);
}

void ImageAbstractObject::removePreviewItem()
{
    if (!m_previewItem)
        return;
    if (m_previewItem->scene())
        m_previewItem->scene()->removeItem(m_previewItem);
    delete m_previewItem;
    m_previewItem = nullptr;
}

void ImageAbstractObject::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*)
{
}

QRectF ImageAbstractObject::sceneRect() const
{
    // Without a host, a view or a usable zoom there is no pixel size to convert, so the entity's
    // range is returned and the cached square keeps its last value.
    const ItemHost* host = itemHostOf(this);
    if (!host || !host->view())
        return InteractiveObject::sceneRect();
    const double z = host->view()->transform().m11();
    if (z == 0)
        return InteractiveObject::sceneRect();
    // Scene units per view pixel: at zoom 2 a pixel is 0.5 units, so a 24 pixel icon covers a 12
    // unit square around its position.
    const float pixel = static_cast<float>(1.0 / z);
    const float w = static_cast<float>(m_iconItem->itemWidth()) * pixel;
    const float h = static_cast<float>(m_iconItem->itemHeight()) * pixel;
    m_cachedSceneRect = TransformFrame(m_iconPosition, w, h, 0).boundingRect();
    return m_cachedSceneRect;
}

void ImageAbstractObject::rebuildPathCache()
{
    const std::shared_ptr<ShapeEntity> entity = sdk_shape();
    if (!entity)
        return;
    const Rect2dConcept r = entity->getRange();
    setIconPosition(QPointF(r.center().x(), r.center().y()));
}

// Sends the base's setHandleState to layoutHandles below instead of the frame handles.
bool ImageAbstractObject::usesNodeHandles() const
{
    return true;
}

void ImageAbstractObject::layoutHandles()
{
    auto* outline = new BoundrayCollisionItem(this);
    storeHandle(kBoundaryKey, outline, QPointF(0, 0));
    outline->show();
    refreshHandles();
}

// Called for its side effect, sceneRect refills m_cachedSceneRect, and the outline's polygon is
// then taken from that square.
void ImageAbstractObject::updateHandleSize()
{
    // The square follows the zoom: refresh it rather than keep the one of an earlier zoom.
    sceneRect();
    TransformFrame f;
    f.setRect(m_cachedSceneRect);
    for (CollisionItem* item : handleItems()) {
        if (item->id() == kBoundaryId)
            if (auto* outline = dynamic_cast<BoundrayCollisionItem*>(item))
                outline->setPolygon(f.polygon());
    }
}

int ImageAbstractObject::beginPreview()
{
    // The armed flag is set by resetPreview before it calls this, so a begin outside a drag puts
    // up no copy.
    if (!scene() || !isDragPreviewEnabled() || !previewRecord().armed)
        return 1;
    removePreviewItem();
    m_previewItem = new PictureCollisionItem(nullptr, -1, m_iconItem->itemWidth(), m_iconItem->itemHeight());
    // The pixmap shares its data with the icon until the painter opens it; painting detaches the
    // copy, so the icon itself keeps its colours.
    QPixmap tinted = m_iconItem->pixmap();
    if (!tinted.isNull()) {
        QPainter painter(&tinted);
        painter.fillRect(tinted.rect(), QColor(155, 155, 255, 60));
    }
    m_previewItem->setPixmap(tinted);
    m_previewItem->setPos(m_iconPosition.x(), m_iconPosition.y(), true);
    scene()->addItem(m_previewItem);
    m_previewItem->show();
    return 1;
}

int ImageAbstractObject::endPreview()
{
    removePreviewItem();
    return 1;
}

int ImageAbstractObject::previewTranslate(const QPointF& from, const QPointF& to)
{
    // A move command: straight to the document.
    if (!previewRecord().armed)
        return 1;
    // A drag is committed once, at its end: its steps all start at the press point, so committing
    // each would add them up. Without the preview switch it simply shows no copy meanwhile.
    if (m_previewItem) {
        // Measured from the icon's resting place each time: steps to 2 and then 5 units from the
        // press point show the copy at 2 and then 5, not 7.
        const QPointF p = m_iconPosition + (to - from);
        m_previewItem->setPos(p.x(), p.y(), true);
    }
    // Zero keeps the step in the preview record, which commitPreview later sends to the document.
    return 0;
}

// The code 2 makes the caller drop the preview record, so a later commit finds nothing to apply.
int ImageAbstractObject::previewScale(const QPointF&, float, float)
{
    return 2;
}

int ImageAbstractObject::previewRotate(const QPointF&, float)
{
    return 2;
}

int ImageAbstractObject::previewShear(const QPointF&, float, float)
{
    return 2;
}
