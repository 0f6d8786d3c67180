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

// The brightest of the colour channels of each pixel, 8 bits (empty for a null picture): a lit
// spot of any colour stands out of it.
cv::Mat toBrightness(const QImage& image);

// The light spot of the picture: the bright region around its brightest point. Its centre is the
// brightness-weighted centroid, its diameter that of a disc of the same lit area (edge pixels
// counted by how lit they are), both to a fraction of a pixel. False when nothing stands out of
// the ground, or the spot is too small or cut by the picture's edge.
bool findLightSpot(const cv::Mat& bright, cv::Point2d& centre, double& diameter);

// The spot as seen with the camera `heightMm` above its lowest position.
struct HeightSample {
    double heightMm = 0;
    cv::Point2d centre;
    double diameter = 0;
};

// How the spot's picture follows the height, for a camera that moves with the Z axis: seen from
// further away the spot shrinks as 1 / distance (1 / diameter = a * height + b), and, seen at a
// slant, its centre slides along a straight line in step with its diameter (centre = p + q *
// diameter).
struct HeightRelation {
    double a = 0;
    double b = 0;
    cv::Point2d p;
    cv::Point2d q;
    // The centre slides far enough to tell the height better than the diameter does.
    bool byPlace = false;
};

// Fits the relation to the samples (at least two heights). worstMm receives the largest
// difference between a sample's height and the height the relation gives for it. False when the
// spot does not change with the height.
bool fitHeightRelation(const std::vector<HeightSample>& samples, HeightRelation& relation, double& worstMm);
// The height at which the relation sees a spot of that centre and diameter.
double heightOf(const HeightRelation& relation, const cv::Point2d& centre, double diameter);

} // namespace vision
