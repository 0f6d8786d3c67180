#pragma once

// Conversions between QImage and OpenCV matrices.

#include <opencv2/core/mat.hpp>

class QImage;

namespace ostrivane {

// An 8-bit indexed image gives a one-channel matrix and a 32-bit image (RGB32, ARGB32 and
// premultiplied ARGB32) a four-channel matrix, both sharing the image's pixels (the image must
// outlive the matrix and is not written); a 24-bit RGB image gives a three-channel BGR copy; any
// other format gives an empty matrix.
cv::Mat Image_ToMat(const QImage& image);
// Encodes the matrix as an in-memory BMP file and decodes that into an image.
QImage Image_FromMat(const cv::Mat& matrix);

} // namespace ostrivane
