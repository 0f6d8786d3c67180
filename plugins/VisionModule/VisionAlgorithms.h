#pragma once

// The picture work of the vision module, on OpenCV matrices in pixel coordinates (x right, y down,
// pixel centres at whole numbers).

#include <opencv2/core.hpp>

#include <QImage>

#include <vector>

namespace vision {

// An 8-bit grey copy of the picture (empty for a null picture).
cv::Mat toGray(const QImage& image);

struct TemplateHit {
    cv::Point2d centre; // of the template's outline in the scene
    double angle = 0; // degrees, counter-clockwise as seen on the picture
    double score = 0; // normalised cross-correlation, -1..1
};

// Finds the template in the scene at every rotation in steps of `angleStep` degrees: a coarse
// search on reduced copies over all angles, then each candidate refined at full size on its
// neighbouring angles, to a fraction of a pixel and of a step. Hits scoring at least minScore,
// best first, one per place. Only the template's central square (what stays inside it at any
// rotation) is compared.
std::vector<TemplateHit> locateTemplate(const cv::Mat& scene, const cv::Mat& templ, double minScore,
                                        double angleStep = 2.0);

// The side of the squares of a chessboard in the picture, in pixels; false when there is none.
// `corners` receives the number of inner corners found.
bool chessboardSquare(const cv::Mat& gray, double& squarePx, int& corners);

// The centres of count x count marks (crosses in circles, darker or lighter than the ground),
// rows from the top, each row from the left; false when not exactly that many marks of one size
// stand out.
bool findMarkGrid(const cv::Mat& gray, int count, std::vector<cv::Point2d>& centres);

} // namespace vision
