/*
 * Shows a bitmap entity on the canvas and carries its picture parameters to and from it.
 * rebuildPathCache turns the entity, or an override image if one is set, into the display image
 * that paint stretches over the range rectangle. During a drag the object itself stays put:
 * beginPreview adds a separate tinted item to the scene, the preview methods transform that item,
 * and endPreview deletes it. Parameter changes go through setPictureParams, which edits a clone,
 * hands it to the document and then rebuilds.
 */
#include "PictureObject.h"

#include "DotBatch.h"

#include "DrawSettings.h"
#include "KeptStateItem.h"
#include "core/translations/Translate.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Imaging.h"
#include "shape/ImageEntity.h"
#include "zurDI/ZurDoc.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>
#include <QTransform>

#include <cstdio>

namespace {

std::shared_ptr<ImageEntity> newPictureEntity()
{
    return std::make_shared<ImageEntity>(Translate::shapeTypeName(kShapeImage).toUtf8().toStdString());
}

// A resolution cut to a whole number of the record's range.
uint16_t wholeDpi(double dpi)
{
    // Both ends are clamped because converting a double outside the range of uint16_t is
    // undefined. 70000 gives 65535, 254.9 gives 254, and a negative value or NaN gives 0.
    return dpi >= 65535.0 ? uint16_t(65535) : dpi > 0.0 ? uint16_t(dpi) : uint16_t(0);
}

} // namespace

PictureObject::PictureObject(QGraphicsItem* parent)
    : InteractiveObject(parent)
    , m_entity(newPictureEntity())
{
    setObjectName(QString::fromStdString(m_entity->getName()));
    // Scale and rotate handles only: a picture is not skewed.
    for (int bit = 12; bit <= 15; ++bit)
        setHandleEnabled(bit, false);
}

PictureObject::~PictureObject()
{
    // The preview item is added to the scene on its own, not as a child of this object, so it
    // would outlive the object if it were not removed here.
    removePreviewItem();
}

void PictureObject::updatePathArrows()
{
}

void PictureObject::sdk_setShape(std::shared_ptr<ShapeEntity> shape)
{
    // A null shape fails the cast too, so the object keeps its present bitmap.
    auto typed = std::dynamic_pointer_cast<ImageEntity>(shape);
    if (!typed)
        return;
    typed->generateLogicPath();
    m_entity = std::move(typed);
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

std::shared_ptr<ShapeEntity> PictureObject::sdk_shape() const
{
    return m_entity;
}

QImage PictureObject::loadDisplayImage(const ImageEntity& entity)
{
    return entity.shownPixels(entity.getMatrix(), kDisplayLimit);
}

QImage PictureObject::orientedDisplayImage(const ImageEntity& entity, const Matrix2d& placed)
{
    return entity.shownImage(placed, kDisplayLimit);
}

void PictureObject::rebuildPathCache()
{
    clearPathCache();
    if (!m_entity)
        return;
    m_entity->generateLogicPath();
    // The override image wins over the entity's own picture. It is only turned by the entity's
    // angle here, while the entity's own picture is produced for its whole matrix.
    m_displayImage = !m_overrideImage.isNull()
                         ? ImageEntity::turnedForShowing(m_overrideImage, m_entity->getRotatedAngle())
                         : orientedDisplayImage(*m_entity, m_entity->getMatrix());
    const Rect2dConcept r = m_entity->getRange();
    QPainterPath outline;
    if (r.isValid())
        outline.addRect(QRectF(r.left(), r.bottom(), r.width(), r.height()));
    addCachedPath(outline, 0, 1);
    rebuildPainterPath();
    clearDirtyFlags();
}

void PictureObject::drawPicture(QPainter* painter, const QImage& image, const QRectF& rect, bool transparent,
                                const ColorRecord& record, bool antialiased, QPainter::CompositionMode mode)
{
    // Save and restore keep the composition mode, the pen and the brush from reaching whatever is
    // painted next.
    painter->save();
    QPen pen = painter->pen();
    pen.setStyle(Qt::PenStyle(record.penStyle));
    pen.setWidth(record.penWidth);
    pen.setColor(record.color);
    painter->setCompositionMode(mode);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
    if (!image.isNull())
        painter->drawImage(rect, image);
    // The outline comes after the picture, which would otherwise cover the inner half of the line.
    if (transparent) {
        pen.setColor(Qt::yellow);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect);
    }
    painter->restore();
}

void PictureObject::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    DotBatch::flush(painter); // the dots under this item first
    // Four channels in the original picture mean that it has transparency and needs the outline.
    // With CompositionMode_Source the picture's pixels replace those below them instead of being
    // blended.
    drawPicture(painter, m_displayImage, shape().boundingRect(),
                m_entity && m_entity->getOriginalImage().channels() == 4, colorRecord(), !isAntialiasOff(),
                QPainter::CompositionMode_Source);
}

// ---- Drag preview --------------------------------------------------------------------------------

void PictureObject::removePreviewItem()
{
    if (!m_previewItem)
        return;
    // Taking an item out of its scene passes ownership to the caller, hence the delete that
    // follows.
    if (m_previewItem->scene())
        m_previewItem->scene()->removeItem(m_previewItem);
    delete m_previewItem;
    // The null pointer makes a second call harmless and tells the preview methods that there is
    // nothing to move.
    m_previewItem = nullptr;
}

int PictureObject::beginPreview()
{
    // A preview left from an earlier drag goes first, so that there is at most one and its pointer
    // is not lost.
    removePreviewItem();
    // Without a scene or an armed record no item is made, and previewScale, previewRotate and
    // previewTranslate then return 1 instead of 0.
    if (!scene() || !previewRecord().armed)
        return 1;
    const QRectF rect = shape().boundingRect();
    m_previewItem = new KeptStateItem<QGraphicsPixmapItem>();
    m_previewItem->setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
    m_previewItem->setTransformationMode(Qt::SmoothTransformation);
    QPixmap pixmap;
    // The size is cut to whole units: a rectangle 0.8 wide gives w = 0, and the preview item then
    // gets a null pixmap.
    const int w = int(rect.width()), h = int(rect.height());
    if (!m_displayImage.isNull() && w > 0 && h > 0) {
        pixmap = QPixmap::fromImage(m_displayImage.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        // The painter ends with this block, so drawing on the pixmap is finished before the item
        // takes it.
        QPainter tint(&pixmap);
        tint.fillRect(pixmap.rect(), QColor(155, 155, 255, 60));
    }
    m_previewItem->setPixmap(pixmap);
    m_previewItem->setPos(rect.topLeft());
    m_previewItem->setZValue(9999);
    scene()->addItem(m_previewItem);
    return 1;
}

int PictureObject::endPreview()
{
    removePreviewItem();
    return 1;
}

int PictureObject::previewScale(const QPointF& centre, float sx, float sy)
{
    if (!m_previewItem)
        return 1;
    // The transform is replaced at each call, not added to, so sx and sy are total factors since
    // the start of the drag.
    m_previewItem->resetTransform();
    // The item's own origin lies at the rectangle's top left, so the centre is made relative to
    // it. With a top left of (10, 20) and a centre of (30, 40), o is (20, 20); at a scale of 2 the
    // corner moves to (-20, -20) in item coordinates, which is (-10, 0) in the scene.
    const QPointF o = centre - shape().boundingRect().topLeft();
    QTransform t;
    t.translate(o.x(), o.y());
    t.scale(sx, sy);
    t.translate(-o.x(), -o.y());
    m_previewItem->setTransform(t);
    return 0;
}

int PictureObject::previewRotate(const QPointF& centre, float degrees)
{
    if (!m_previewItem)
        return 1;
    m_previewItem->resetTransform();
    m_previewItem->setTransformOriginPoint(centre - shape().boundingRect().topLeft());
    // setRotation takes an absolute angle, so repeated calls do not add up: degrees counts from
    // the start of the drag, on top of this object's own rotation.
    m_previewItem->setRotation(rotation() + degrees);
    return 0;
}

int PictureObject::previewTranslate(const QPointF& from, const QPointF& to)
{
    if (!m_previewItem)
        return 1;
    m_previewItem->resetTransform();
    // Only the difference matters: from (5, 5) to (8, 9) shifts the item by (3, 4).
    const QPointF d = to - from;
    m_previewItem->setTransform(QTransform::fromTranslate(d.x(), d.y()));
    return 0;
}

int PictureObject::previewShear(const QPointF&, float, float)
{
    return 2;
}

// ---- Picture parameters --------------------------------------------------------------------------

DS_Image& PictureObject::lastImageParams()
{
    // One record is shared by all picture objects. It is returned by reference, and
    // setPictureParams writes through that reference.
    static DS_Image last;
    return last;
}

DS_Image PictureObject::pictureParams() const
{
    DS_Image p;
    if (!m_entity)
        return p;
    const ImageEntity& e = *m_entity;
    p.segment = e.getSegment();
    p.markMode = e.getMarkMode();
    p.brightness = e.getBrightness();
    p.contrast = e.getContrast();
    p.gamma = e.getGamma();
    p.adaptiveAdjust = e.getAdaptiveAdjust();
    p.reverse = e.getReverse();
    p.dualDirection = e.getDualDirection();
    // Reported as fixed whatever the entity says, in line with applyPictureParams, which always
    // fixes the resolution.
    p.fixDPI = 1;
    p.enablePowerMap = e.getEnablePowerMap();
    p.dpiX = wholeDpi(e.getDPIX());
    p.dpiY = wholeDpi(e.getDPIY());
    p.markPointTime = e.getMarkPointTime();
    p.powerMap = e.getPowerMap();
    p.filePath = e.getFilePath();
    const utils::JsonObject& user = e.getUserData();
    int v = 0;
    // v is used only when the key was read, so a failed read cannot carry a value over to the next
    // key.
    p.lowPower = user.get("LowPower", v) == kErrSuccess ? v : 1;
    p.upPower = user.get("UpPower", v) == kErrSuccess ? v : 100;
    return p;
}

void PictureObject::setImagePointPowerMap(int low, int up, PointPowerMap& map)
{
    std::printf("setImagePointPowerMap %d %d\n", low, up);
    // Divided by 256: the top entry stays one step below `up`.
    const float step = float(double(up - low) * 0.00390625);
    // For low = 1 and up = 100 the step is 99 / 256, about 0.387, so entry 0 is 1 and entry 255 is
    // about 99.61. An `up` below `low` gives a falling map.
    for (int i = 0; i < 256; ++i)
        map[i] = float(i) * step + float(low);
}

void PictureObject::applyPictureParams(const std::shared_ptr<ImageEntity>& entity, const DS_Image& param)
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
    entity->changeFixDPI(true);
    entity->changeFixedDPIX(param.dpiX);
    entity->changeFixedDPIY(param.dpiY);
    entity->changeMarkPointTime(param.markPointTime);
    entity->changeFilePath(param.filePath);
    // Entries 0 to 255 of the copy are overwritten by the next call, so the map stored in the
    // record has no effect on them.
    PointPowerMap map = param.powerMap;
    setImagePointPowerMap(param.lowPower, param.upPower, map);
    entity->changePowerMap(map);
    entity->changeEnablePowerMap(true);
    // The user data is copied, changed and written back whole, so that its other keys survive.
    utils::JsonObject user = entity->getUserData();
    user.set("LowPower", int(param.lowPower));
    user.set("UpPower", int(param.upPower));
    entity->changeUserData(user);
}

void PictureObject::setPictureParams(const DS_Image& param)
{
    const std::shared_ptr<ZurDoc> doc = document();
    if (!doc || !m_entity)
        return;
    // The record is written into a clone, so the held entity is not changed directly and the
    // document gets both the present shape and its replacement.
    auto clone = std::dynamic_pointer_cast<ImageEntity>(m_entity->clone(false));
    if (!clone)
        return;
    applyPictureParams(clone, param);
    // Reached only once the clone has been filled; a call that returns early leaves the last
    // parameters as they were.
    lastImageParams() = param;
    // Both calls below make one undo step.
    doc->startActionGroup();
    doc->editShape(ShapeList {m_entity}, clone, DataSourceEntityList());
    // Any other method clears the override, so that the next rebuild shows the entity's own
    // picture again. This must come before the rebuild below, since rebuildPathCache reads the
    // override.
    m_overrideImage
        = param.segment.method == 20 ? ostrivane::Image_Sketch(loadDisplayImage(*m_entity), false) : QImage();
    doc->editShape(ShapeList {m_entity}, clone, DataSourceEntityList());
    doc->finishActionGroup();
    addDirtyFlags(kDirtyEntity);
    rebuild(true);
}

// ---- Reduced copies ------------------------------------------------------------------------------

QImage PictureObject::halfSizeImage() const
{
    return m_displayImage.isNull() ? QImage() : Imaging::halfSize(m_displayImage);
}

QImage PictureObject::halfSizeGreyImage() const
{
    // The colour copy is halved first and then converted to 8-bit grey, so the conversion handles
    // a quarter of the pixels.
    const QImage half = halfSizeImage();
    return half.isNull() ? QImage() : half.convertToFormat(QImage::Format_Grayscale8);
}
