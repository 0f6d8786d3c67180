#pragma once

// Bitmaps between QImage and OpenCV matrices (channel order blue, green, red) for the bitmap
// objects of the canvas. Some conversions copy the pixels, some share them with the input: a
// shared result is a read-only view that is valid only while its input lives.

#include <opencv2/core/mat.hpp>

class QImage;

// One-bit, indexed, 32-bit RGB, 24-bit RGB and RGBA64 images give copies (the alpha or fourth
// byte of 32-bit images is dropped, not applied); a Grayscale8 image gives a view of its bytes;
// any other format an empty matrix.
cv::Mat imageToMat(const QImage& image);
// CV_8UC1 and CV_8UC4 matrices give views of their data, CV_8UC3 and CV_16UC4 copies with red
// and blue exchanged; any other type a null image.
QImage matToImage(const cv::Mat& mat);
