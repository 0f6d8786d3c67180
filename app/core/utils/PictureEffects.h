#pragma once

// The OpenCV side of the picture editor's filter page, in the picture library (see ImagingApi.h).

#include <QImage>

#include <opencv2/core/mat.hpp>

// PictureFilters::version (PictureFilters.h).
QImage filteredVersion(const QImage& picture, int which);

// Light from the top left (Relief) or from the bottom right (Sculpture): each inner pixel becomes
// 128 plus the difference of its two diagonal neighbours, per channel and clamped; the outer rows
// and columns keep the source. The matrix must have three 8-bit channels.
cv::Mat Relief(cv::Mat src);
cv::Mat Sculpture(cv::Mat src);
