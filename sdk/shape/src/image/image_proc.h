#pragma once

// Bitmap processing for marking (private to the shape library).

#include "param/ShapeRecords.h"
#include "utils/Cancel.h"
#include "utils/SdkError.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <functional>

class QIODevice;

namespace utils {
class Image;
}

namespace sdk::detail {

// The kinds of file a picture may be, by its first bytes.
enum class PictureFormat { Png, Jpeg, Gif, Bmp, Icon, Svg, Other };
PictureFormat pictureFormatOf(const QByteArray& head);

// The picture `device` holds decoded into the form it is held in (utils::Image::fromQImage), at
// that resolution (<= 0: the file's own, else the default), weighed on the way: `admit` is asked
// for its cost before anything is decoded (ImageEntity::statedPictureSize: a GIF by the larger of
// its screen and its frames), and at its own channels before it is converted; a false stops it with
// kErrMemoryNotEnough. Only PNG, JPEG, GIF, BMP and icons are read, each by a reader whose stated
// size is the size it decodes (an icon by its entry's own image): an SVG drawing is
// kErrContentNotSupported, anything else kErrParser, nothing of it decoded. kErrOutOfRange past the picture
// bounds or where the header states no size (nothing decoded), kErrParser for pixels that cannot
// be read, kErrMemoryNotEnough too when its pixels cannot be allocated. A whole PNG held in a
// QBuffer is kept with its pixels (utils::Image::fromDecodedPng).
SdkError readHeldPicture(QIODevice& device, const std::function<bool(double)>& admit, double dpiX, double dpiY,
                         bool autoTransform, utils::Image& out);
SdkError readHeldPicture(const QByteArray& bytes, const std::function<bool(double)>& admit, double dpiX, double dpiY,
                         utils::Image& out);

struct ImageProcessing {
    SegmentParam segment;
    int brightness = 0; // hundredths, -100 .. 100
    int contrast = 0;
    int gamma = 0;
    bool adaptive = false;
    bool reverse = false;
    int width = 0; // resample to this size; 0 keeps the size
    int height = 0;
};

// A stamp of every setting that changes the result.
uint64_t processingStamp(const ImageProcessing& p);

// Grey (transparent pixels count as white), then brightness, contrast and gamma, the adaptive
// histogram stretch, resampling, the segment method and the reverse. Always Grayscale8.
UTILS_MAY_CANCEL QImage processImage(const QImage& source, const ImageProcessing& p);

} // namespace sdk::detail
