/*
 * Keeps a picture as a shape: the original pixels with their resolution, the settings they are
 * processed with, and the processed raster built from both on demand. Setters check a value, store
 * it and call changed(), which drops that raster; getImage builds it again and holds it under a
 * key made from its inputs. The size in millimetres comes from the original alone, and the outline
 * and shown bounds are centred on the origin. Saving writes the picture as base64 of its PNG,
 * whole or in pieces. Reading decodes that text, weighs the picture against a budget shared
 * between records, and stores the result only once the entire record has been accepted.
 */
#include "shape/ImageEntity.h"

#include "../shape_private.h"
#include "../text/record_reader.h"
#include "image_proc.h"
#include "shape/ShapeReading.h"
#include "utils/JsonStream.h"

#include <QByteArray>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;
using namespace sdk::detail;

// The last raster getImage built, with the key of the inputs it came from. Entities may share one
// through copyContent, so it is replaced and not altered.
struct ImageEntity::Processed {
    uint64_t key = 0;
    utils::Image image;
};

bool ImageEntity::fitsPictureBounds(int64_t width, int64_t height)
{
    // The sides are tested before the product, and && stops at the first failure, so only bounded
    // sides are multiplied. A PNG header can state 4294967295 for both sides, whose product would
    // overflow int64_t.
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide
           && width * height <= kMaxPicturePixels;
}

double ImageEntity::pictureCostBytes(int64_t width, int64_t height, int channels)
{
    // The picture held, and a byte a pixel more: what decoding takes beyond it (a palette's
    // indices, 24-bit colour decoded as 32-bit) or the grey raster it is marked from. Measured
    // through import, placing, drawing, saving and opening again, the peak stays within it.
    const double perPixel = double(std::max(channels, 1)) + 1.0;
    // A 1000 by 800 grey picture (one channel) costs 800000 * 2 = 1600000 bytes, a three channel
    // one 3200000. The product is taken in double, so large stated sizes cannot overflow it.
    return double(width) * double(height) * perPixel;
}

// The pictures read so far by their encoded bytes.
struct ImageEntity::PictureBudget::Decoded {
    // Keyed by the encoded bytes themselves, so two records count as the same picture only when
    // their files are equal byte for byte.
    std::map<QByteArray, utils::Image> pictures;
};

ImageEntity::PictureBudget::PictureBudget(double limit)
    : m_limit(limit)
    , m_decoded(std::make_unique<Decoded>())
{
}

// Defined here, where Decoded is complete: the unique_ptr needs the full type to delete it.
ImageEntity::PictureBudget::~PictureBudget() = default;

bool ImageEntity::PictureText::decode(const char* data, size_t size)
{
    // The raw view copies nothing and is used only during this call. The cast to int holds because
    // the callers pass at most one block of 1 MiB.
    const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromRawData(data, int(size)),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    // The room left is compared with the new size, since adding the two sizes first could overflow
    // int.
    if (!decoded || m_bytes.size() > std::numeric_limits<int>::max() - decoded.decoded.size())
        return false;
    m_bytes.append(decoded.decoded);
    return true;
}

// Takes the next piece of the base64 text, cut anywhere. "QUJ" is only kept as the tail; with
// "DRA==" next, the D completes "QUJD", decoded as "ABC", and "RA==" waits in the tail until
// take() decodes it as "D". After a failure each later piece is refused.
bool ImageEntity::PictureText::piece(const char* data, size_t size)
{
    if (m_failed)
        return false;
    if (!m_padded) {
        // Whole groups before any '=' decode alike wherever the text is cut; what follows the
        // first '=' (only the end of valid text) is decoded with the end, where its place counts.
        const char* pad = static_cast<const char*>(std::memchr(data, '=', size));
        // Counts the characters before the first '=', or the entire piece when there is none.
        size_t plain = pad ? size_t(pad - data) : size;
        // Completes the group left over from the piece before, so that the direct decoding below
        // starts on a group boundary.
        while (!m_tail.empty() && m_tail.size() < 4 && plain > 0) {
            m_tail += *data++;
            --size;
            --plain;
        }
        if (m_tail.size() == 4) {
            m_failed = !decode(m_tail.data(), 4);
            m_tail.clear();
        }
        // A tail still short of four characters means the plain part has run out, so there are no
        // whole groups to decode. Otherwise the count is rounded down to a multiple of four: 10
        // characters give 8, and 2 go to the tail.
        const size_t whole = m_tail.empty() ? plain / 4 * 4 : 0;
        if (whole > 0 && !m_failed) {
            // Four characters give three bytes. Reserving for all of them keeps the blocks below
            // from growing the buffer again and again; the cap keeps the figure within int.
            m_bytes.reserve(
                int(std::min<size_t>(size_t(m_bytes.size()) + whole / 4 * 3, size_t(std::numeric_limits<int>::max()))));
            // A multiple of four, so no block boundary splits a group.
            constexpr size_t kBlock = size_t(1) << 20;
            for (size_t at = 0; at < whole && !m_failed; at += kBlock)
                m_failed = !decode(data + at, std::min(kBlock, whole - at));
        }
        data += whole;
        size -= whole;
        // Once set, later pieces skip the direct decoding and go to the tail only.
        m_padded = pad != nullptr;
    }
    m_tail.append(data, size);
    // Past one group from its first '=' the text is not base64.
    if (m_padded && m_tail.size() > 4)
        m_failed = true;
    return !m_failed;
}

// Ends the text and hands the bytes over, leaving this object empty. A text that failed gives no
// bytes, which readFields refuses.
QByteArray ImageEntity::PictureText::take()
{
    // Set even when decoding fails: readFields uses it to refuse a second record claiming the same
    // text.
    m_taken = true;
    if (!m_failed && !m_tail.empty())
        m_failed = !decode(m_tail.data(), m_tail.size());
    m_tail.clear();
    QByteArray bytes = m_failed ? QByteArray() : std::move(m_bytes);
    m_bytes = QByteArray();
    // Gives back the unused reserve, since the bytes may stay on as a key in the budget's map.
    bytes.squeeze();
    return bytes;
}

ImageEntity::ImageEntity(const std::string& name)
    : RealEntity(kShapeImage, name)
{
}

ShapePtr ImageEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<ImageEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// Drops the processed raster and reports the geometry as changed. The setters call it only when a
// value differs, so setting the same value again keeps the raster.
void ImageEntity::changed()
{
    m_processed.reset();
    geometryChanged();
}

SdkError ImageEntity::changeOriginalImage(const utils::Image& image)
{
    // Written as !(x > 0.0) so that NaN is refused too. The size in millimetres is divided by
    // these values, so zero must not get in. All checks come before the assignment: a refused
    // picture leaves the present one in place.
    if (image.isNull() || !(image.dpiX() > 0.0) || !(image.dpiY() > 0.0) || !std::isfinite(image.dpiX())
        || !std::isfinite(image.dpiY()))
        return kErrIllegalParam;
    if (!fitsPictureBounds(image.width(), image.height()))
        return kErrOutOfRange;
    m_original = image;
    changed();
    return kErrSuccess;
}

double ImageEntity::widthMM() const
{
    // 600 pixels at 300 dpi are 600 / 300 * 25.4 = 50.8 mm. The fixed resolution plays no part: it
    // changes how finely the picture is rastered, not how large it is.
    return m_original.isNull() ? 0.0 : m_original.width() / m_original.dpiX() * 25.4;
}

double ImageEntity::heightMM() const
{
    return m_original.isNull() ? 0.0 : m_original.height() / m_original.dpiY() * 25.4;
}

double ImageEntity::getDPIX() const
{
    // Without a picture the fixed value is answered even when fixDpi is off.
    return m_d.fixDpi || m_original.isNull() ? double(m_d.fixedDpiX) : m_original.dpiX();
}

double ImageEntity::getDPIY() const
{
    return m_d.fixDpi || m_original.isNull() ? double(m_d.fixedDpiY) : m_original.dpiY();
}

// Gives the pixel size of the raster getImage makes under `placed`. On false, with no picture or
// one out of bounds, width and height are left untouched.
bool ImageEntity::rasterSize(int& width, int& height, const Matrix2d& placed) const
{
    if (m_original.isNull())
        return false;
    // Without a fixed resolution the raster has the original's pixels, whatever the placement.
    if (!m_d.fixDpi) {
        width = m_original.width();
        height = m_original.height();
        return true;
    }
    // A slip of the resolution or a huge scale must not allocate gigabytes: the raster keeps to
    // the bounds of a picture.
    const double sx = std::hypot(placed.m[0], placed.m[1]), sy = std::hypot(placed.m[2], placed.m[3]);
    // A picture 50.8 mm wide at scale 2 and 100 dpi gives 50.8 * 2 / 25.4 * 100 = 400 pixels. The
    // order of the arguments matters: std::max returns its first when that is NaN, so NaN reaches
    // the check below, while the other order would turn it into 1.
    const double w = std::max(std::round(widthMM() * sx / 25.4 * getDPIX()), 1.0);
    const double h = std::max(std::round(heightMM() * sy / 25.4 * getDPIY()), 1.0);
    if (!(w <= kMaxPictureSide && h <= kMaxPictureSide)) // NaN too
        return false;
    // The sides alone are not enough, as the pixel count has its own limit. The casts are valid
    // only after the check above, because converting a NaN or a double out of range is undefined.
    if (!fitsPictureBounds(int64_t(w), int64_t(h)))
        return false;
    width = int(w);
    height = int(h);
    return true;
}

// Returns the processed raster, from the cache when its inputs are the same, and a null image when
// rasterSize refuses.
utils::Image ImageEntity::getImage(const Matrix2d& placed) const
{
    int rasterW = 0, rasterH = 0;
    if (!rasterSize(rasterW, rasterH, placed))
        return utils::Image();
    ImageProcessing p;
    p.segment = m_d.segment;
    p.brightness = m_d.brightness;
    p.contrast = m_d.contrast;
    p.gamma = m_d.gamma;
    p.adaptive = m_d.adaptiveAdjust;
    p.reverse = m_d.reverse;
    // Only a fixed resolution asks for a resize. The size enters through p, so a changed scale
    // changes the key as well.
    if (m_d.fixDpi) {
        p.width = rasterW;
        p.height = rasterH;
    }
    // QImage's cacheKey stands for the pixels, the stamp for the settings. A new setting that
    // affects processing must reach p, or an old raster would be returned for it.
    uint64_t key = mixStamp(uint64_t(m_original.toQImage().cacheKey()), processingStamp(p));
    // The resolution is stored in the result, so it belongs in the key too, in thousandths: 300
    // dpi counts as 300000, x in the low half and y shifted into the high half.
    key = mixStamp(key,
                   uint64_t(std::llround(getDPIX() * 1000.0)) ^ (uint64_t(std::llround(getDPIY() * 1000.0)) << 32));
    if (m_processed && m_processed->key == key)
        return m_processed->image;
    // A new object, not the old one filled again: a copy of this entity may still hold the old
    // one.
    auto fresh = std::make_shared<Processed>();
    fresh->key = key;
    fresh->image = utils::Image::fromQImage(processImage(m_original.toQImage(), p), getDPIX(), getDPIY());
    m_processed = fresh;
    return fresh->image;
}

QImage ImageEntity::shownPixels(const Matrix2d& placed, int longestSide) const
{
    utils::Image image = getImage(placed);
    if (image.isNull())
        return QImage();
    // 1000 by 400 with a limit of 250 gives f = 4 and a result of 250 by 100. A square goes
    // through the second branch, and a picture within the limit keeps its size.
    int w = image.width(), h = image.height();
    // The longer side is limited; the other follows in single precision, cut to whole pixels.
    if (w > h && w > longestSide) {
        const float f = float(w) / float(longestSide);
        w = longestSide;
        h = int(float(h) / f);
    } else if (h > longestSide) {
        const float f = float(h) / float(longestSide);
        h = longestSide;
        w = int(float(w) / f);
    }
    // The cut can reach zero on a thin strip: 4000 by 1 limited to 500 gives 1 / 8, cut to 0,
    // hence the floor of one pixel.
    if (w != image.width() || h != image.height())
        image.resizeTo(std::max(w, 1), std::max(h, 1));
    // A copy of its own: the cached picture is not shared with whoever shows it.
    return image.toQImage().copy();
}

QImage ImageEntity::shownImage(const Matrix2d& placed, int longestSide) const
{
    // The angle is that of the placed x axis: m[0] = 0 and m[1] = 1 give 90 degrees.
    return turnedForShowing(shownPixels(placed, longestSide), std::atan2(placed.m[1], placed.m[0]) * 180.0 / kGeomPi);
}

QImage ImageEntity::turnedForShowing(const QImage& image, double degrees)
{
    if (image.isNull())
        return image;
    QTransform orient;
    // QTransform applies the operation added last first, so the rows are flipped top to bottom and
    // then turned. Swapping the two calls would reverse the sense of the turn.
    orient.rotate(degrees);
    orient.scale(1, -1);
    // The fast mode picks existing pixels without blending, so a black and white raster gains no
    // greys. At a slanted angle the result grows to hold the turned corners.
    return image.transformed(orient, Qt::FastTransformation);
}

// The box around the four placed corners: a 40 by 20 mm picture turned a quarter gives 20 by 40.
// Without a picture it shrinks to the point where `placed` puts the origin.
Rect2dConcept ImageEntity::shownBounds(const Matrix2d& placed) const
{
    const double w = widthMM() / 2.0, h = heightMM() / 2.0;
    const PointF2d corners[4] = {placed.map({-w, -h}), placed.map({w, -h}), placed.map({w, h}), placed.map({-w, h})};
    double left = corners[0].x(), right = left, bottom = corners[0].y(), top = bottom;
    for (const PointF2d& c : corners) {
        left = std::min(left, c.x());
        right = std::max(right, c.x());
        bottom = std::min(bottom, c.y());
        top = std::max(top, c.y());
    }
    return Rect2dConcept(left, bottom, right - left, top - bottom);
}

void ImageEntity::changeSegment(const SegmentParam& segment)
{
    if (segment != m_d.segment) {
        m_d.segment = segment;
        changed();
    }
}

SdkError ImageEntity::changeMarkMode(int mode)
{
    // Tested as an int, before the cast below makes an enum value of it.
    if (mode != kImageMarkBinary && mode != kImageMarkGrey)
        return kErrIllegalParam;
    if (mode != m_d.markMode) {
        m_d.markMode = ImageMarkMode(mode);
        changed();
    }
    return kErrSuccess;
}

// The range is narrower than int8_t holds, so the bounds must be tested. readFields repeats them
// for values from a record, and the two must agree.
#define IMAGE_HUNDREDTHS(Name, member)                                                                                 \
    SdkError ImageEntity::Name(int8_t v)                                                                               \
    {                                                                                                                  \
        if (v < -100 || v > 100)                                                                                       \
            return kErrIllegalParam;                                                                                   \
        if (v != m_d.member) {                                                                                         \
            m_d.member = v;                                                                                            \
            changed();                                                                                                 \
        }                                                                                                              \
        return kErrSuccess;                                                                                            \
    }

IMAGE_HUNDREDTHS(changeBrightness, brightness)
IMAGE_HUNDREDTHS(changeContrast, contrast)
IMAGE_HUNDREDTHS(changeGamma, gamma)
#undef IMAGE_HUNDREDTHS

#define IMAGE_FLAG(Name, member)                                                                                       \
    void ImageEntity::Name(bool on)                                                                                    \
    {                                                                                                                  \
        if (on != m_d.member) {                                                                                        \
            m_d.member = on;                                                                                           \
            changed();                                                                                                 \
        }                                                                                                              \
    }

IMAGE_FLAG(changeAdaptiveAdjust, adaptiveAdjust)
IMAGE_FLAG(changeReverse, reverse)
IMAGE_FLAG(changeDualDirection, dualDirection)
IMAGE_FLAG(changeFixDPI, fixDpi)
IMAGE_FLAG(changeEnablePowerMap, enablePowerMap)
#undef IMAGE_FLAG

SdkError ImageEntity::changeFixedDPIX(uint16_t dpi)
{
    // Zero would reduce a fixed raster to the one pixel floor in rasterSize. readFields refuses it
    // as well.
    if (dpi == 0)
        return kErrIllegalParam;
    if (dpi != m_d.fixedDpiX) {
        m_d.fixedDpiX = dpi;
        changed();
    }
    return kErrSuccess;
}

SdkError ImageEntity::changeFixedDPIY(uint16_t dpi)
{
    if (dpi == 0)
        return kErrIllegalParam;
    if (dpi != m_d.fixedDpiY) {
        m_d.fixedDpiY = dpi;
        changed();
    }
    return kErrSuccess;
}

void ImageEntity::changeMarkPointTime(uint16_t us)
{
    if (us != m_d.markPointTime) {
        m_d.markPointTime = us;
        changed();
    }
}

void ImageEntity::changePowerMap(const PointPowerMap& map)
{
    if (map != m_d.powerMap) {
        m_d.powerMap = map;
        changed();
    }
}

// Stores the text only; no picture is read from the path here.
void ImageEntity::changeFilePath(const std::string& path)
{
    if (path != m_d.filePath) {
        m_d.filePath = path;
        changed();
    }
}

// Passing false clears nothing: this can only mark the path as dirty.
void ImageEntity::setBasePathDirty(bool dirty)
{
    if (dirty)
        setLogicPathDirty();
}

void ImageEntity::clearBasePath()
{
    // The original stays, so getImage can build the raster again.
    m_processed.reset();
    setLogicPathDirty();
}

void ImageEntity::setLogicRangeDirty(bool dirty)
{
    if (dirty)
        setLogicPathDirty();
}

void ImageEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    // The cast is unchecked, so `other` must be an ImageEntity.
    const auto& o = static_cast<const ImageEntity&>(other);
    m_d = o.m_d;
    m_original = o.m_original;
    // A copy without a processed picture keeps this one's: getImage checks that it still fits
    // (a parameter edit copies in a fresh clone, and the same content is often copied twice).
    if (o.m_processed)
        m_processed = o.m_processed;
}

// Appends the picture's outline to `out`, in millimetres around the origin. Without a picture
// `out` is left as it is and the call still succeeds.
SdkError ImageEntity::buildLocalPath(MultiPathsConcept& out) const
{
    if (m_original.isNull())
        return kErrSuccess;
    const double w = widthMM() / 2.0, h = heightMM() / 2.0;
    PathF2d frame;
    frame.kind = kPathFrame;
    // The first corner is repeated to close the frame. A picture of 50.8 by 25.4 mm runs between
    // -25.4 and 25.4 across and -12.7 and 12.7 up.
    frame.points = {{-w, -h}, {w, -h}, {w, h}, {-w, h}, {-w, -h}};
    PathsConcept g;
    g.paths.push_back(std::move(frame));
    out.groups.push_back(std::move(g));
    return kErrSuccess;
}

namespace {

// PNG bytes as base64 text, in pieces: neither is ever held whole.
class Base64Text {
public:
    // The function is held by reference, so it must outlive this object.
    explicit Base64Text(const std::function<bool(const char*, size_t)>& text)
        : m_text(text)
    {
        m_held.reserve(kBlock);
    }
    bool add(const char* data, size_t size)
    {
        while (size > 0) {
            // Takes no more than the block has room for, so m_held never grows past its reserve
            // and is flushed exactly when full.
            const size_t take = std::min(size, size_t(kBlock - m_held.size()));
            m_held.append(data, int(take));
            data += take;
            size -= take;
            if (m_held.size() == kBlock && !flush())
                return false;
        }
        return true;
    }
    // Must follow the last add(), or the bytes short of a full block are lost. Only this last
    // piece may carry padding. With nothing held it sends nothing and succeeds.
    bool finish() { return m_held.isEmpty() || flush(); }

private:
    // 196608 bytes, which become 262144 characters of text.
    static constexpr int kBlock = 3 << 16; // whole groups of three bytes: no padding until the end
    bool flush()
    {
        const QByteArray text = m_held.toBase64();
        // Resizing to zero keeps the reserved memory for the next block, where clear() would
        // release it.
        m_held.resize(0);
        return m_text(text.constData(), size_t(text.size()));
    }
    const std::function<bool(const char*, size_t)>& m_text;
    QByteArray m_held;
};

// The record text of `picture`: its PNG (utils::Image::writePng) in base64.
bool writePictureText(const utils::Image& picture, const std::function<bool(const char*, size_t)>& text)
{
    Base64Text b64(text);
    // The rest is flushed only if the PNG was written in full; a false from the receiver stops the
    // writing and comes back as false.
    return picture.writePng([&b64](const char* data, size_t size) { return b64.add(data, size); }) && b64.finish();
}

} // namespace

void ImageEntity::saveFields(JsonObject& obj) const
{
    saveFieldsWith(obj, true);
}

// Writes the record with the picture's text produced piece by piece, so the base64 is not built in
// memory first. Without a picture there is nothing to stream and the base class writes the record.
bool ImageEntity::saveStreamed(utils::JsonRecordWriter& out) const
{
    if (m_original.isNull())
        return ShapeEntity::saveStreamed(out);
    JsonObject record;
    saveRecord(record, [this](JsonObject& o) { saveFieldsWith(o, false); });
    return out.record(record, "Image", [this](const utils::JsonRecordWriter::TextPiece& piece) {
        return writePictureText(m_original, piece);
    });
}

void ImageEntity::saveFieldsWith(JsonObject& obj, bool pictureText) const
{
    RealEntity::saveFields(obj);
    if (!m_original.isNull()) {
        if (!pictureText) {
            obj.set("Image", std::string()); // its place; the text follows in pieces
        } else {
            std::string b64;
            // An empty "Image" would make the record unreadable: the key is left out. (A
            // document's save writes streamed records, which fail instead.)
            if (writePictureText(m_original,
                                 [&b64](const char* data, size_t size) {
                                     // Stops the writing once the text is longer than readFields
                                     // accepts. The part gathered so far is then dropped, not
                                     // saved.
                                     b64.append(data, size);
                                     return b64.size() <= size_t(std::numeric_limits<int>::max());
                                 })
                && !b64.empty())
                obj.set("Image", std::move(b64));
        }
        obj.set("ImageDPIX", m_original.dpiX());
        obj.set("ImageDPIY", m_original.dpiY());
    }
    JsonObject segment;
    m_d.segment.save(segment);
    obj.set("Segment", segment);
    obj.set("MarkMode", static_cast<int>(m_d.markMode));
    obj.set("Brightness", static_cast<int>(m_d.brightness));
    obj.set("Contrast", static_cast<int>(m_d.contrast));
    obj.set("Gamma", static_cast<int>(m_d.gamma));
    obj.set("AdaptiveAdjust", m_d.adaptiveAdjust);
    obj.set("Reverse", m_d.reverse);
    obj.set("DualDirection", m_d.dualDirection);
    obj.set("FixDPI", m_d.fixDpi);
    obj.set("EnablePowerMap", m_d.enablePowerMap);
    obj.set("FixedDPIX", static_cast<int>(m_d.fixedDpiX));
    obj.set("FixedDPIY", static_cast<int>(m_d.fixedDpiY));
    obj.set("MarkPointTime", static_cast<int>(m_d.markPointTime));
    JsonArray map;
    m_d.powerMap.save(map);
    obj.set("PowerMap", map);
    obj.set("FilePath", m_d.filePath);
}

SdkError ImageEntity::loadFields(const JsonObject& obj)
{
    return readFields(obj, ShapeReading());
}

// Loads the record's fields, with the picture's text and budget taken from `reading` if it has
// them. A record without "Image" keeps the present picture.
SdkError ImageEntity::readFields(const JsonObject& obj, const ShapeReading& reading)
{
    if (const SdkError e = RealEntity::loadFields(obj))
        return e;
    // Everything is read into copies, stored only at the end, so a refusal below leaves m_d and
    // m_original as they were.
    Data d = m_d;
    utils::Image original = m_original;
    RecordReader r(obj);
    double dpiX = original.isNull() ? utils::Image::getDefaultDPI() : original.dpiX();
    double dpiY = original.isNull() ? utils::Image::getDefaultDPI() : original.dpiY();
    r.read("ImageDPIX", dpiX);
    r.read("ImageDPIY", dpiY);
    int mode = d.markMode;
    r.readInt("MarkMode", mode, kImageMarkBinary, kImageMarkGrey);
    r.readIntegral("Brightness", d.brightness);
    r.readIntegral("Contrast", d.contrast);
    r.readIntegral("Gamma", d.gamma);
    r.read("AdaptiveAdjust", d.adaptiveAdjust);
    r.read("Reverse", d.reverse);
    r.read("DualDirection", d.dualDirection);
    r.read("FixDPI", d.fixDpi);
    r.read("EnablePowerMap", d.enablePowerMap);
    r.readIntegral("FixedDPIX", d.fixedDpiX);
    r.readIntegral("FixedDPIY", d.fixedDpiY);
    r.readIntegral("MarkPointTime", d.markPointTime);
    r.read("FilePath", d.filePath);
    // The reader's error is asked for once, after all the plain fields. The comparisons are
    // negated so that NaN is refused.
    if (r.error() || !(dpiX > 0.0) || !(dpiY > 0.0) || d.fixedDpiX == 0 || d.fixedDpiY == 0)
        return kErrIllegalShape;
    for (int8_t v : {d.brightness, d.contrast, d.gamma})
        if (v < -100 || v > 100)
            return kErrIllegalShape;
    d.markMode = ImageMarkMode(mode);
    if (const JsonValue* v = obj.value("Segment"))
        if (v->type() != JsonValue::Object || d.segment.load(v->toObject()))
            return kErrIllegalShape;
    if (const JsonValue* v = obj.value("PowerMap"))
        if (v->type() != JsonValue::Array || d.powerMap.load(v->toArray()))
            return kErrIllegalShape;
    if (const JsonValue* text = obj.value("Image")) {
        // The length is limited because the view of the text below takes its size as an int.
        if (text->type() != JsonValue::String || text->toString().size() > size_t(std::numeric_limits<int>::max()))
            return kErrIllegalShape;
        // Decoded from the record's text where it stands, or taken as the parser decoded it (the
        // record then holds an empty string in its place; a text taken twice is a reader's fault).
        PictureText* const aside = reading.pictureText();
        if (aside && (aside->m_taken || !text->toString().empty()))
            return kErrIllegalShape;
        const QByteArray png = aside ? aside->take()
                                     : QByteArray::fromBase64(
                                         QByteArray::fromRawData(text->toString().data(), int(text->toString().size())),
                                         QByteArray::AbortOnBase64DecodingErrors);
        // A hostile record may state any size: it is checked, and weighed with the other
        // pictures read, before the pixels are decoded.
        PictureBudget* const budget = reading.pictures();
        // Only tests and spends nothing, so readHeldPicture may ask more than once for the same
        // picture: for the size stated, then for the one decoded. Without a budget there is no
        // limit.
        const auto admit = [budget](double cost) { return !budget || budget->m_spent + cost <= budget->m_limit; };
        const auto costOf = [](const utils::Image& p) { return pictureCostBytes(p.width(), p.height(), p.channels()); };
        // Broken base64 ends up here as no bytes, and must not pass for a record without a
        // picture.
        if (png.isEmpty())
            return kErrIllegalShape;
        const utils::Image* known = nullptr;
        if (budget) {
            const auto it = budget->m_decoded->pictures.find(png);
            known = it != budget->m_decoded->pictures.end() ? &it->second : nullptr;
        }
        if (known) {
            // A repeated picture is weighed like a new one, although its pixels are already held.
            if (!admit(costOf(*known)))
                return kErrMemoryNotEnough;
            // Held already: this record's resolution on the same pixels (and the same kept file).
            original = known->withResolution(dpiX, dpiY);
        } else {
            // The record's resolution was checked to be above zero, so it takes precedence over
            // the one in the file. This overload does not turn the picture by the file's
            // orientation.
            const SdkError read = readHeldPicture(png, admit, dpiX, dpiY, original);
            // A picture that cannot be held is never taken for an empty one.
            if (read == kErrMemoryNotEnough)
                return kErrMemoryNotEnough;
            // Not a picture any reader here takes (an SVG drawing renders its own, opened by names
            // of its own): named as such.
            if (read == kErrContentNotSupported)
                return kErrContentNotSupported;
            if (read != kErrSuccess)
                return kErrIllegalShape;
            // Only a picture that was read successfully is remembered.
            if (budget)
                budget->m_decoded->pictures.emplace(png, original);
        }
        // Spent once for each record, by the channels really held, whether the picture was decoded
        // or found.
        if (budget)
            budget->m_spent += costOf(original);
    }
    m_d = std::move(d);
    m_original = original;
    // The raster belonged to the fields just replaced.
    m_processed.reset();
    return kErrSuccess;
}

void ImageEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    // These are the keys saveFieldsWith writes and readFields reads: a new field has to be added
    // in all three places.
    keys.insert(keys.end(), {"Image", "ImageDPIX", "ImageDPIY", "Segment", "MarkMode", "Brightness", "Contrast",
                             "Gamma", "AdaptiveAdjust", "Reverse", "DualDirection", "FixDPI", "EnablePowerMap",
                             "FixedDPIX", "FixedDPIY", "MarkPointTime", "PowerMap", "FilePath"});
}
