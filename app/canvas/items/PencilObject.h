#pragma once

// The preview object of the pencil tool: a bitmap object that takes the tool's picture record at
// every stroke start. It is never put in a scene and draws nothing; documents show their bitmaps
// as picture objects.

#include "InteractiveObject.h"
#include "param/Enums.h"
#include "param/Geometry.h"
#include "param/ShapeRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ImageEntity;

// One freehand stroke: scene points in millimetres, in drawing order.
struct PencilStroke {
    int tag = -1;
    int width = 1; // in width steps, 1 or more
    PathConcept<Point2dConcept<double>> points;
};

// The pencil tool's picture record (laid out like the bitmap page's, up to the file path) with
// the strokes drawn and the strokes undone.
struct PencilParams {
    SegmentParam segment;
    ImageMarkMode markMode = kImageMarkBinary;
    int8_t brightness = 0;
    int8_t contrast = 0;
    int8_t gamma = 0;
    bool adaptiveAdjust = false;
    bool reverse = false;
    bool dualDirection = false;
    int32_t fixDPI = 1;
    bool enablePowerMap = false;
    uint16_t dpiX = 200;
    uint16_t dpiY = 200;
    uint16_t markPointTime = 100;
    PointPowerMap powerMap;
    std::string filePath;
    std::vector<PencilStroke> strokes;
    std::vector<PencilStroke> redoStrokes;
};

class PencilObject : public InteractiveObject {
    Q_OBJECT

public:
    static constexpr int Type = QGraphicsItem::UserType + 11;

    explicit PencilObject(QGraphicsItem* parent = nullptr);
    ~PencilObject() override;

    int type() const override { return Type; }
    // Draws nothing.
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    void updatePathArrows() override;
    // Only bitmaps are taken.
    void sdk_setShape(std::shared_ptr<ShapeEntity> shape) override;
    std::shared_ptr<ShapeEntity> sdk_shape() const override;
    // The range rectangle as the only outline.
    void rebuildPathCache() override;
    int beginPreview() override;
    int endPreview() override;
    int previewScale(const QPointF& centre, float sx, float sy) override;
    int previewRotate(const QPointF& centre, float degrees) override;
    int previewTranslate(const QPointF& from, const QPointF& to) override;
    int previewShear(const QPointF& centre, float ax, float ay) override;

    // Writes the record's picture fields into a bitmap as they are (its fixed-resolution and
    // power-map switches included); the user data is left alone. Nothing for a null pointer.
    static void applyPencilParams(const std::shared_ptr<ImageEntity>& entity, const PencilParams& param);

private:
    std::shared_ptr<ImageEntity> m_entity;
};
