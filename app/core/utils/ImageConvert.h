#pragma once

// Bitmaps between QImage and OpenCV matrices (channel order blue, green, red), one set for the
// bitmap objects of the canvas and the picture editor. Some conversions copy the pixels, some
// share them with the input: a shared result is a read-only view that is valid only while its
// input lives.

#include <opencv2/core/mat.hpp>

class QImage;

// One-bit, indexed, 32-bit RGB, 24-bit RGB and RGBA64 images give copies (the alpha or fourth
// byte of 32-bit images is dropped, not applied); a Grayscale8 image gives a view of its bytes;
// any other format an empty matrix.
cv::Mat imageToMat(const QImage& image);
// CV_8UC1 and CV_8UC4 matrices give views of their data, CV_8UC3 and CV_16UC4 copies with red
// and blue exchanged; any other type a null image.
QImage matToImage(const cv::Mat& mat);

// The picture editor's forms, built on the two above.
// A 32-bit image as an own four-channel copy (blue, green, red, alpha as stored); other formats as
// imageToMat gives them, but always copied. The image is never changed.
cv::Mat imageToBgraMat(const QImage& image);
// A 32-bit image as a three-channel matrix, alpha dropped (imageToMat of a 32-bit image).
cv::Mat imageToBgrMat(const QImage& image);
// matToImage made into an own 32-bit ARGB picture: grey levels become grey colours, three
// channels opaque colours, four channels their bytes as they are; any other type a null picture.
QImage matToArgbImage(const cv::Mat& mat);
// The matrix through an in-memory PNG file: a four-channel matrix gives a picture with alpha.
QImage matToImageViaPng(const cv::Mat& mat);
// The picture decoding an in-memory PNG (png true) or BMP file of the matrix gives: the same
// formats and pixels, made directly. Other depths than 8 bits (and 16 bits for PNG) are saturated
// to 8 bits first; two channels or an empty matrix give a null picture.
QImage decodedLikeFile(const cv::Mat& mat, bool png);
