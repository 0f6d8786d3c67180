/*
 * Gives a bitmap entity the interface of a canvas object without painting it. An entity enters
 * through sdk_setShape, which has its logic path generated before the rebuild, and
 * rebuildPathCache reduces it to a rectangle around its range. The preview calls do no work and
 * return fixed codes. The static applyPencilParams stands apart: it writes a parameter record into
 * the bitmap it is given, whether or not an object holds it.
 */
#include "PencilObject.h"

#include "core/translations/Translate.h"
#include "shape/ImageEntity.h"

#include <QPainter>

PencilObject::PencilObject(QGraphicsItem* parent)
    : InteractiveObject(parent)
    , m_entity(std::make_shared<ImageEntity>(Translate::shapeTypeName(kShapeImage).toUtf8().toStdString()))
{
    setObjectName(QString::fromStdString(m_entity->getName()));
    // Rotate handles only.
    for (int bit = 0; bit <= 7; ++bit)
        setHandleEnabled(bit, false);
    // Bits 8 to 11 are skipped by both loops and stay as the base class set them.
    for (int bit = 12; bit <= 15; ++bit)
        setHandleEnabled(bit, false);
}

PencilObject::~PencilObject() = default;

void PencilObject::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*)
{
    // Draws nothing, and so leaves the painter as it is for the items after it.
}

void PencilObject::updatePathArrows()
{
}

void PencilObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    // The cast gives null for a null shape as well as for another kind, so the held entity cannot
    // be cleared through this call.
    auto typed = std::dynamic_pointer_cast<ImageEntity>(shape);
    if (!typed)
        return;
    typed->generateLogicPath();
    m_entity = std::move(typed);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> PencilObject::sdk_shape() const
{
    return m_entity;
}

void PencilObject::rebuildPathCache()
{
    clearPathCache();
    if (!m_entity)
        return;
    m_entity->generateLogicPath();
    const Rect2dConcept r = m_entity->getRange();
    QPainterPath outline;
    if (r.isValid())
        outline.addRect(QRectF(r.left(), r.bottom(), r.width(), r.height()));
    // With an invalid range the outline is still added, as an empty path.
    addCachedPath(outline, 0, 1);
    rebuildPainterPath();
    clearDirtyFlags();
}

int PencilObject::beginPreview()
{
    return 1;
}

int PencilObject::endPreview()
{
    return 1;
}

int PencilObject::previewScale(const QPointF&, float, float)
{
    return 1;
}

int PencilObject::previewRotate(const QPointF&, float)
{
    return 1;
}

int PencilObject::previewTranslate(const QPointF&, const QPointF&)
{
    return 1;
}

int PencilObject::previewShear(const QPointF&, float, float)
{
    return 2;
}

// The strokes and redoStrokes of the record are not written to the entity.
void PencilObject::applyPencilParams(const std::shared_ptr<ImageEntity>& entity, const PencilParams& param)
{
    if (!entity)
        return;
    entity->changeSegment(param.segment);
    entity->changeMarkMode(param.markMode);
    entity->changeBrightness(param.brightness);
    entity->changeContrast(param.contrast);
    entity->changeGamma(param.gamma);
    entity->changeAdaptiveAdjust(param.adaptiveAdjust);
    entity->changeReverse(param.reverse);
    entity->changeDualDirection(param.dualDirection);
    // The record keeps this switch as an integer; any value but 0 turns it on.
    entity->changeFixDPI(param.fixDPI != 0);
    entity->changeEnablePowerMap(param.enablePowerMap);
    entity->changeFixedDPIX(param.dpiX);
    entity->changeFixedDPIY(param.dpiY);
    entity->changeMarkPointTime(param.markPointTime);
    entity->changePowerMap(param.powerMap);
    entity->changeFilePath(param.filePath);
}
