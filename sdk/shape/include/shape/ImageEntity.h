#pragma once

// A bitmap placed in the drawing. Its size is the original's pixels at the original's resolution
// (a local rectangle centred on (0, 0)); the matrix places and scales it. Its logic path is that
// rectangle as a frame (kind 3): it gives the range and is never marked as a vector. Marking uses
// getImage(), the picture processed for the marking resolution.

#include "param/ShapeRecords.h"
#include "shape/ShapeEntity.h"
#include "utils/Image.h"
#include "utils/JsonStream.h"

#include <cstdint>
#include <memory>
#include <string>

class QImage;
class QImageReader;

class ImageEntity : public RealEntity {
public:
    explicit ImageEntity(const std::string& name = std::string());
    ImageEntity(const ImageEntity& other) = default;
    ImageEntity& operator=(const ImageEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;

    // The largest picture a bitmap holds: 30000 pixels a side (the marking raster's own bound) and
    // 2^27 pixels in all (512 MiB as 32-bit colour). Pictures past it are refused on import, on
    // reading a document and here, before their pixels are decoded where a file is read: the
    // document file can then always hold, and read back, every picture it was given.
    static constexpr int kMaxPictureSide = 30000;
    static constexpr int64_t kMaxPicturePixels = int64_t(1) << 27;
    static bool fitsPictureBounds(int64_t width, int64_t height);
    // What a picture of that size held in `channels` (utils::Image) costs placed, drawn, saved and
    // opened again: its pixels and one byte a pixel more (bench/bench_import_cost). Imports and
    // documents weigh each bitmap at it before its pixels are decoded.
    static double pictureCostBytes(int64_t width, int64_t height, int channels);
    // The size the reader of a picture file (its device and format set) decodes, and what
    // decoding it costs (`costBytes`: pictureCostBytes at the fewest channels its header allows,
    // and what the reader holds beside the picture), read from the header alone: nothing decoded,
    // the device left where it was. A GIF's reader states its first frame's size but decodes onto
    // its whole logical screen, in 32-bit colour: a GIF is the larger of its screen and its
    // frames, and costs that screen too. An invalid size where the header states none.
    static QSize statedPictureSize(QImageReader& reader, double& costBytes);
    // The pictures of the records read with it (ShapeReading) are weighed together against
    // `limit` (pictureCostBytes), each before its pixels are decoded: a record whose picture
    // would pass it fails with kErrMemoryNotEnough, nothing of that picture decoded. Records of
    // the same picture bytes share one decoded picture (each still weighed).
    class PictureBudget {
    public:
        explicit PictureBudget(double limit);
        ~PictureBudget();
        PictureBudget(const PictureBudget&) = delete;
        PictureBudget& operator=(const PictureBudget&) = delete;
        // What the pictures read so far cost.
        double spent() const { return m_spent; }

    private:
        friend class ImageEntity;
        struct Decoded;
        double m_limit;
        double m_spent = 0;
        std::unique_ptr<Decoded> m_decoded;
    };

    // A record's "Image" text (base64) decoded as the parser reaches it (utils::JsonItemReader::text),
    // straight into the bytes the picture keeps: a large picture's text is never held whole.
    // The record read with it (ShapeReading) takes these bytes in place of its "Image", which
    // must be the empty string the parser left there; one record takes them once.
    // The result is that of decoding the whole text (QByteArray::fromBase64, aborting on errors).
    class PictureText : public utils::JsonTextReader {
    public:
        PictureText() = default;
        PictureText(const PictureText&) = delete;
        PictureText& operator=(const PictureText&) = delete;
        bool piece(const char* data, size_t size) override;
        // Whether a record took the bytes.
        bool taken() const { return m_taken; }

    private:
        friend class ImageEntity;
        bool decode(const char* data, size_t size);
        // The bytes, empty when the text is not base64.
        QByteArray take();
        QByteArray m_bytes;
        std::string m_tail; // a group not yet whole, or the end of the text from its first '='
        bool m_padded = false;
        bool m_failed = false;
        bool m_taken = false;
    };

    const utils::Image& getOriginalImage() const { return m_original; }
    // kErrIllegalParam for a null image or a resolution that is not positive, kErrOutOfRange for a
    // picture past the bounds above.
    SdkError changeOriginalImage(const utils::Image& image);

    // The original processed, in this order: grey, brightness/contrast/gamma, adaptive stretch,
    // resampling to the fixed resolution over the shape's size as `placed` places it, segment
    // method (0 original grey, 1 grey, 7 error-diffusion dither with the record's kernel and
    // threshold), reverse. One channel (grey); a null image without an original, and without a
    // raster within the picture bounds (see rasterFitsBounds): such a raster is never allocated.
    // `placed` is the matrix that places the picture in the drawing: its own, then those of the
    // groups that hold it (a group's scale changes the size the resolution is laid over).
    utils::Image getImage(const Matrix2d& placed) const;
    // The picture placed by its own matrix alone (not held by a group).
    utils::Image getImage() const { return getImage(getMatrix()); }
    // The size of getImage()'s raster: the original's pixels, or with FixDPI the shape's size in
    // the drawing at the fixed resolution; false when that is past the picture bounds.
    bool rasterSize(int& width, int& height, const Matrix2d& placed) const;
    bool rasterSize(int& width, int& height) const { return rasterSize(width, height, getMatrix()); }
    bool rasterFitsBounds(const Matrix2d& placed) const
    {
        int w = 0, h = 0;
        return rasterSize(w, h, placed);
    }
    bool rasterFitsBounds() const { return rasterFitsBounds(getMatrix()); }

    // The picture as drawings show it (the canvas, the thumbnails of a document): getImage(placed)
    // cut to at most `longestSide` pixels on its longer side, a copy of its own. Null without a
    // picture.
    QImage shownPixels(const Matrix2d& placed, int longestSide) const;
    // Those pixels turned by the angle `placed` turns the picture and mirrored for a drawing whose
    // y axis points up: stretched over shownBounds(placed), they show upright.
    QImage shownImage(const Matrix2d& placed, int longestSide) const;
    // `image` turned by `degrees` and mirrored as shownImage turns and mirrors its picture.
    static QImage turnedForShowing(const QImage& image, double degrees);
    // The bounds of the frame as `placed` places it: where shownImage is drawn.
    Rect2dConcept shownBounds(const Matrix2d& placed) const;

    const SegmentParam& getSegment() const { return m_d.segment; }
    void changeSegment(const SegmentParam& segment);
    ImageMarkMode getMarkMode() const { return m_d.markMode; }
    SdkError changeMarkMode(int mode); // 0 binary, 1 grey
    // Hundredths, -100 .. 100.
    int8_t getBrightness() const { return m_d.brightness; }
    SdkError changeBrightness(int8_t v);
    int8_t getContrast() const { return m_d.contrast; }
    SdkError changeContrast(int8_t v);
    int8_t getGamma() const { return m_d.gamma; }
    SdkError changeGamma(int8_t v);
    bool getAdaptiveAdjust() const { return m_d.adaptiveAdjust; }
    void changeAdaptiveAdjust(bool on);
    bool getReverse() const { return m_d.reverse; }
    void changeReverse(bool on);
    bool getDualDirection() const { return m_d.dualDirection; }
    void changeDualDirection(bool on);
    bool getFixDPI() const { return m_d.fixDpi; }
    void changeFixDPI(bool on);
    bool getEnablePowerMap() const { return m_d.enablePowerMap; }
    void changeEnablePowerMap(bool on);
    // The marking resolution: the fixed one when FixDPI is on, otherwise the original's.
    double getDPIX() const;
    double getDPIY() const;
    uint16_t getFixedDPIX() const { return m_d.fixedDpiX; }
    SdkError changeFixedDPIX(uint16_t dpi); // > 0
    uint16_t getFixedDPIY() const { return m_d.fixedDpiY; }
    SdkError changeFixedDPIY(uint16_t dpi); // > 0
    uint16_t getMarkPointTime() const { return m_d.markPointTime; }
    void changeMarkPointTime(uint16_t us);
    const PointPowerMap& getPowerMap() const { return m_d.powerMap; }
    void changePowerMap(const PointPowerMap& map);
    const std::string& getFilePath() const { return m_d.filePath; }
    void changeFilePath(const std::string& path);

    // Size of the picture in millimetres (before the matrix).
    double widthMM() const;
    double heightMM() const;

    // Cache control used by editors that change pixels behind the shape's back.
    void setBasePathDirty(bool dirty = true);
    void clearBasePath();
    void setLogicRangeDirty(bool dirty = true);

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    // The original is written as base64 PNG ("Image") with its resolution ("ImageDPIX", "ImageDPIY"):
    // the PNG it was read from while its pixels are those read (utils::Image::writePng), else
    // encoded once. A streamed record writes that text in pieces, never holding it whole. A
    // picture that cannot be encoded fails the streamed record (and the document's save with it);
    // save() leaves its "Image" out.
    void saveFields(utils::JsonObject& obj) const override;
    bool saveStreamed(utils::JsonRecordWriter& out) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    SdkError readFields(const utils::JsonObject& obj, const ShapeReading& reading) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        SegmentParam segment;
        ImageMarkMode markMode = kImageMarkBinary;
        int8_t brightness = 0;
        int8_t contrast = 0;
        int8_t gamma = 0;
        bool adaptiveAdjust = false;
        bool reverse = false;
        bool dualDirection = false;
        bool fixDpi = true;
        bool enablePowerMap = false;
        uint16_t fixedDpiX = 200;
        uint16_t fixedDpiY = 200;
        uint16_t markPointTime = 100;
        PointPowerMap powerMap;
        std::string filePath;
    } m_d;
    utils::Image m_original;

    struct Processed;
    mutable std::shared_ptr<const Processed> m_processed;
    void changed();
    // saveFields, the picture's text left empty when `pictureText` is false (written in pieces).
    void saveFieldsWith(utils::JsonObject& obj, bool pictureText) const;
};
