#pragma once

// The canvas object of a bitmap. It shows the picture stretched over the bitmap's range (never
// the full-size picture: a display copy of at most 1280 pixels on its longer side), can be moved,
// scaled and rotated but not skewed, and exchanges its picture parameters with the bitmap
// property page. The parameters last applied to any picture are kept for the whole run: new
// bitmaps (imports, pencil drawings) start from them.

#include "InteractiveObject.h"
#include "canvas/records/DS_Image.h"

#include <QImage>
#include <QPainter>

#include <memory>

class ImageEntity;
class QGraphicsPixmapItem;

class PictureObject : public InteractiveObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 11;
    // The longer side of the display copy.
    static constexpr int kDisplayLimit = 1280;

    // Holds a new, empty bitmap named after its kind until a tool or the document gives it one.
    explicit PictureObject(QGraphicsItem* parent = nullptr);
    ~PictureObject() override;

    int type() const override { return Type; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    // A scaled picture costs more to draw than its cached pixmap: pictures always keep one.
    bool wantsItemCache() const override { return true; }

    void updatePathArrows() override;
    // Only bitmaps are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    // The display copy, then the range rectangle as the only outline.
    void rebuildPathCache() override;
    int beginPreview() override;
    int endPreview() override;
    int previewScale(const QPointF& centre, float sx, float sy) override;
    int previewRotate(const QPointF& centre, float degrees) override;
    int previewTranslate(const QPointF& from, const QPointF& to) override;
    // Refused: pictures are not skewed.
    int previewShear(const QPointF& centre, float ax, float ay) override;

    // What paint draws: oriented for the canvas (turned by the bitmap's angle, mirrored for the
    // upward y axis).
    const QImage& displayImage() const { return m_displayImage; }
    // The tinted copy shown while a transform is dragged; null otherwise.
    QGraphicsPixmapItem* previewItem() const { return m_previewItem; }

    // The bitmap's parameters; the power range comes from user data (1 and 100 when absent).
    DS_Image pictureParams() const;
    // Applies the record to the bitmap through the document (one undo step) and keeps it as the
    // parameters last applied. Method 20 shows the sketch rendering of the picture. Nothing
    // happens outside a document.
    void setPictureParams(const DS_Image& param);

    // Writes a record into a bitmap outside the document. The power map is rebuilt from the
    // record's power range and switched on, resolution is always fixed, and the power range is
    // stored in the user data. Nothing happens for a null pointer.
    static void applyPictureParams(const std::shared_ptr<ImageEntity>& entity, const DS_Image& param);
    // The linear map from `low` (grey 0) rising by (up - low) / 256 per grey level.
    static void setImagePointPowerMap(int low, int up, PointPowerMap& map);
    // The parameters last applied to a picture (the defaults before the first).
    static DS_Image& lastImageParams();

    // The display copy reduced to half its size, in colour and in grey.
    QImage halfSizeImage() const;
    QImage halfSizeGreyImage() const;

    // The picture of a bitmap alone as the canvas shows it, at most kDisplayLimit pixels on its
    // longer side (null without a picture).
    static QImage loadDisplayImage(const ImageEntity& entity);
    // The picture of a bitmap as paint draws it, placed by `placed` (its matrix, then those of
    // the groups holding it): processed for that size, at most kDisplayLimit pixels on its
    // longer side, turned and mirrored for the upward y axis (null without a picture).
    static QImage orientedDisplayImage(const ImageEntity& entity, const Matrix2d& placed);
    // Draws a picture as a bitmap object draws itself: `image` stretched over `rect`, and, for a
    // picture with transparency, an outline in the object's pen, its own edge may not show.
    // `mode` is the composition of the picture's pixels with what is drawn below them.
    static void drawPicture(QPainter* painter, const QImage& image, const QRectF& rect, bool transparent,
                            const ColorRecord& record, bool antialiased, QPainter::CompositionMode mode);

private:
    void removePreviewItem();

    QImage m_overrideImage;
    std::shared_ptr<ImageEntity> m_entity;
    QImage m_displayImage;
    QGraphicsPixmapItem* m_previewItem = nullptr;
};
