#pragma once

// Bitmap processing for marking (private to the shape library).

#include "param/ShapeRecords.h"
#include "utils/SdkError.h"

#include <QByteArray>
#include <QImage>

#include <cstdint>

class QImageReader;

namespace sdk::detail {

// Decodes the reader's picture once its header has stated a size within the picture bounds
// (ImageEntity::fitsPictureBounds): kErrOutOfRange, with nothing decoded, for a larger size or
// one the header does not state; kErrParser for pixels that cannot be read.
SdkError readBoundedPicture(QImageReader& reader, QImage& out);
SdkError readBoundedPicture(const QByteArray& bytes, QImage& out);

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
QImage processImage(const QImage& source, const ImageProcessing& p);

} // namespace sdk::detail
