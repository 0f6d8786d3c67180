#include "VisionAlgorithms.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace vision {

namespace {

void tsanAcquire([[maybe_unused]] const void* order)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void*>(order));
#endif
}

void tsanRelease([[maybe_unused]] const void* order)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void*>(order));
#endif
}

// cv::parallel_for_, with the order it makes told to ThreadSanitizer: each piece runs after the
// call began and the call returns after every piece ended. OpenCV's thread pool is not built with
// the sanitizer, which would otherwise take what the pieces read of the caller's data for races.
// The pieces' own order among themselves is left to the sanitizer to check.
template <class F> void parallelFor(const cv::Range& range, const F& body)
{
    class Body : public cv::ParallelLoopBody {
    public:
        explicit Body(const F& f)
            : m_f(f)
        {
        }
        void operator()(const cv::Range& r) const override
        {
            tsanAcquire(this);
            m_f(r);
            tsanRelease(this);
        }

    private:
        const F& m_f;
    };
    const Body pieces(body);
    tsanRelease(&pieces);
    cv::parallel_for_(range, pieces);
    tsanAcquire(&pieces);
}

// Side of the template's central square: what a rotation about its centre keeps inside it.
int innerSide(const cv::Size& size)
{
    return int(std::floor(std::min(size.width, size.height) / std::sqrt(2.0)));
}

// The template rotated about its centre, cut to its central square.
cv::Mat rotatedCore(const cv::Mat& templ, double angle, int side)
{
    const cv::Point2f centre((templ.cols - 1) / 2.0f, (templ.rows - 1) / 2.0f);
    const cv::Mat m = cv::getRotationMatrix2D(centre, angle, 1.0);
    cv::Mat rotated;
    cv::warpAffine(templ, rotated, m, templ.size(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    const int x0 = (templ.cols - side) / 2;
    const int y0 = (templ.rows - side) / 2;
    return rotated(cv::Rect(x0, y0, side, side)).clone();
}

// Offset of the vertex of the parabola through (-1, a), (0, b), (1, c), within half a step.
double parabolaPeak(double a, double b, double c)
{
    const double d = a - 2 * b + c;
    if (d >= 0)
        return 0;
    return std::clamp(0.5 * (a - c) / d, -0.5, 0.5);
}

double normaliseAngle(double a)
{
    while (a > 180)
        a -= 360;
    while (a <= -180)
        a += 360;
    return a;
}

struct Candidate {
    cv::Point loc; // top left of the core in the reduced scene
    double angle;
};

// The best match of the core at `angle` inside `area` of the scene, with the score map's peak
// refined to a fraction of a pixel (in scene coordinates of the core's top left).
bool matchIn(const cv::Mat& scene, const cv::Rect& area, const cv::Mat& core, cv::Point2d& at, double& score)
{
    if (area.width < core.cols || area.height < core.rows)
        return false;
    cv::Mat result;
    cv::matchTemplate(scene(area), core, result, cv::TM_CCOEFF_NORMED);
    cv::Point peak;
    cv::minMaxLoc(result, nullptr, &score, nullptr, &peak);
    double dx = 0, dy = 0;
    if (peak.x > 0 && peak.x < result.cols - 1)
        dx = parabolaPeak(result.at<float>(peak.y, peak.x - 1), score, result.at<float>(peak.y, peak.x + 1));
    if (peak.y > 0 && peak.y < result.rows - 1)
        dy = parabolaPeak(result.at<float>(peak.y - 1, peak.x), score, result.at<float>(peak.y + 1, peak.x));
    at = cv::Point2d(area.x + peak.x + dx, area.y + peak.y + dy);
    return true;
}

} // namespace

cv::Mat toGray(const QImage& image)
{
    if (image.isNull())
        return cv::Mat();
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat view(grey.height(), grey.width(), CV_8UC1, const_cast<uchar*>(grey.constBits()),
                       size_t(grey.bytesPerLine()));
    return view.clone();
}

std::vector<TemplateHit> locateTemplate(const cv::Mat& scene, const cv::Mat& templ, double minScore, double angleStep)
{
    std::vector<TemplateHit> hits;
    const int side = innerSide(templ.size());
    if (scene.empty() || side < 8 || scene.cols < templ.cols || scene.rows < templ.rows || angleStep <= 0)
        return hits;

    // Coarse: reduced so that the core keeps some 24 pixels a side.
    const int k = std::max(1, side / 24);
    cv::Mat smallScene, smallTempl;
    cv::resize(scene, smallScene, cv::Size(scene.cols / k, scene.rows / k), 0, 0, cv::INTER_AREA);
    cv::resize(templ, smallTempl, cv::Size(templ.cols / k, templ.rows / k), 0, 0, cv::INTER_AREA);
    const int smallSide = innerSide(smallTempl.size());
    if (smallSide < 4 || smallScene.cols < smallSide || smallScene.rows < smallSide)
        return hits;
    const int steps = std::max(1, int(std::lround(360.0 / angleStep)));
    // Every angle on its own, side by side; each worker keeps its best per place, merged after.
    cv::Mat best(smallScene.rows - smallSide + 1, smallScene.cols - smallSide + 1, CV_32F, cv::Scalar(-1));
    cv::Mat bestStep(best.size(), CV_32S, cv::Scalar(0));
    std::mutex merge;
    parallelFor(cv::Range(0, steps), [&](const cv::Range& range) {
        cv::Mat localBest(best.size(), CV_32F, cv::Scalar(-1));
        cv::Mat localStep(best.size(), CV_32S, cv::Scalar(0));
        for (int s = range.start; s < range.end; ++s) {
            cv::Mat result;
            cv::matchTemplate(smallScene, rotatedCore(smallTempl, -180 + s * angleStep, smallSide), result,
                              cv::TM_CCOEFF_NORMED);
            const cv::Mat better = result > localBest;
            result.copyTo(localBest, better);
            localStep.setTo(s, better);
        }
        std::lock_guard<std::mutex> lock(merge);
        const cv::Mat better = localBest > best;
        localBest.copyTo(best, better);
        localStep.copyTo(bestStep, better);
    });

    // The strongest places, each taking out its neighbourhood.
    std::vector<Candidate> candidates;
    const double coarseMin = std::min(0.5, minScore);
    for (int i = 0; i < 64; ++i) {
        double score = 0;
        cv::Point loc;
        cv::minMaxLoc(best, nullptr, &score, nullptr, &loc);
        if (score < coarseMin)
            break;
        candidates.push_back({loc, -180 + bestStep.at<int>(loc) * angleStep});
        cv::circle(best, loc, std::max(1, smallSide / 2), cv::Scalar(-1), cv::FILLED);
    }

    // Fine: at full size around each candidate, on its angle and both neighbours.
    const int x0 = (templ.cols - side) / 2;
    const int y0 = (templ.rows - side) / 2;
    const int margin = 2 * k + 2;
    const int smallX0 = (smallTempl.cols - smallSide) / 2;
    const int smallY0 = (smallTempl.rows - smallSide) / 2;
    for (const Candidate& c : candidates) {
        // Where the core's top left lies at full size: through the template's top left.
        const int left = (c.loc.x - smallX0) * k + x0;
        const int top = (c.loc.y - smallY0) * k + y0;
        const cv::Rect area = cv::Rect(left - margin, top - margin, side + 2 * margin, side + 2 * margin)
                              & cv::Rect(0, 0, scene.cols, scene.rows);
        // Scores at the candidate's angle and its neighbours; the window moves (twice at most) until
        // its middle angle scores best, so that a parabola through the three gives the angle.
        double centre = c.angle;
        double scores[3] = {-1, -1, -1};
        cv::Point2d places[3];
        for (int n = 0; n < 3; ++n)
            matchIn(scene, area, rotatedCore(templ, centre + (n - 1) * angleStep, side), places[n], scores[n]);
        for (int shifts = 0; shifts < 2; ++shifts) {
            const int dir = scores[0] > scores[1] && scores[0] >= scores[2] ? -1 : scores[2] > scores[1] ? 1 : 0;
            if (dir == 0)
                break;
            centre += dir * angleStep;
            const int keep = dir < 0 ? 0 : 2; // the new neighbour on the far side is computed
            if (dir < 0) {
                scores[2] = scores[1], places[2] = places[1];
                scores[1] = scores[0], places[1] = places[0];
            } else {
                scores[0] = scores[1], places[0] = places[1];
                scores[1] = scores[2], places[1] = places[2];
            }
            matchIn(scene, area, rotatedCore(templ, centre + (keep - 1) * angleStep, side), places[keep], scores[keep]);
        }
        const int pick = int(std::max_element(scores, scores + 3) - scores);
        if (scores[pick] < minScore)
            continue;
        double angle = centre + (pick - 1) * angleStep;
        if (pick == 1)
            angle += parabolaPeak(scores[0], scores[1], scores[2]) * angleStep;
        TemplateHit hit;
        hit.centre
            = cv::Point2d(places[pick].x + (templ.cols - 1) / 2.0 - x0, places[pick].y + (templ.rows - 1) / 2.0 - y0);
        hit.angle = normaliseAngle(angle);
        hit.score = scores[pick];
        const bool duplicate = std::any_of(hits.begin(), hits.end(), [&](const TemplateHit& h) {
            return cv::norm(h.centre - hit.centre) < side / 2.0;
        });
        if (!duplicate)
            hits.push_back(hit);
    }
    std::sort(hits.begin(), hits.end(), [](const TemplateHit& a, const TemplateHit& b) { return a.score > b.score; });
    return hits;
}

bool chessboardSquare(const cv::Mat& gray, double& squarePx, int& corners)
{
    corners = 0;
    if (gray.empty())
        return false;
    // Found on a reduced copy (the detector's time grows with the picture), refined at full size.
    const double f = std::max(1.0, gray.cols / 800.0);
    cv::Mat small;
    cv::resize(gray, small, cv::Size(int(gray.cols / f), int(gray.rows / f)), 0, 0, cv::INTER_AREA);
    std::vector<cv::Point2f> found;
    cv::Mat meta;
    if (!cv::findChessboardCornersSB(small, cv::Size(3, 3), found, cv::CALIB_CB_LARGER, meta))
        return false;
    const int cols = meta.cols;
    const int rows = meta.rows;
    if (cols * rows != int(found.size()) || cols < 2 || rows < 2)
        return false;
    for (cv::Point2f& p : found)
        p = cv::Point2f(float((p.x + 0.5) * f - 0.5), float((p.y + 0.5) * f - 0.5));
    if (f > 1) {
        const int win = std::max(2, int(f * 2));
        cv::cornerSubPix(gray, found, cv::Size(win, win), cv::Size(-1, -1),
                         cv::TermCriteria(cv::TermCriteria::EPS + cv::TermCriteria::COUNT, 30, 0.01));
    }
    double sum = 0;
    int n = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const cv::Point2f& p = found[size_t(r * cols + c)];
            if (c + 1 < cols) {
                sum += cv::norm(found[size_t(r * cols + c + 1)] - p);
                ++n;
            }
            if (r + 1 < rows) {
                sum += cv::norm(found[size_t((r + 1) * cols + c)] - p);
                ++n;
            }
        }
    }
    corners = int(found.size());
    squarePx = sum / n;
    return squarePx > 0;
}

bool findMarkGrid(const cv::Mat& gray, int count, std::vector<cv::Point2d>& centres)
{
    centres.clear();
    if (gray.empty() || count < 2)
        return false;
    cv::Mat binary;
    cv::threshold(gray, binary, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // The marks are the fewer pixels, dark on a light ground or light on a dark one.
    if (size_t(cv::countNonZero(binary)) > binary.total() / 2)
        cv::bitwise_not(binary, binary);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(binary, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);

    struct Blob {
        double area;
        cv::Point2d centre;
    };
    std::vector<Blob> blobs;
    for (const auto& contour : contours) {
        const cv::Moments m = cv::moments(contour);
        if (m.m00 > 20)
            blobs.push_back({m.m00, cv::Point2d(m.m10 / m.m00, m.m01 / m.m00)});
    }
    const size_t wanted = size_t(count) * size_t(count);
    if (blobs.size() < wanted)
        return false;
    std::sort(blobs.begin(), blobs.end(), [](const Blob& a, const Blob& b) { return a.area > b.area; });
    const double median = blobs[wanted / 2].area;
    if (blobs.front().area > 3 * median || blobs[wanted - 1].area < median / 3)
        return false;
    // One more of the same size: more marks than the pattern has.
    if (blobs.size() > wanted && blobs[wanted].area > median / 2)
        return false;

    std::vector<cv::Point2d> points;
    for (size_t i = 0; i < wanted; ++i)
        points.push_back(blobs[i].centre);
    std::sort(points.begin(), points.end(), [](const cv::Point2d& a, const cv::Point2d& b) { return a.y < b.y; });
    for (int r = 0; r < count; ++r) {
        const auto first = points.begin() + r * count;
        std::sort(first, first + count, [](const cv::Point2d& a, const cv::Point2d& b) { return a.x < b.x; });
    }
    centres = points;
    return true;
}

cv::Mat toBrightness(const QImage& image)
{
    if (image.isNull())
        return cv::Mat();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    cv::Mat out(rgb.height(), rgb.width(), CV_8UC1);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* row = out.ptr<uchar>(y);
        for (int x = 0; x < rgb.width(); ++x)
            row[x] = uchar(std::max({qRed(line[x]), qGreen(line[x]), qBlue(line[x])}));
    }
    return out;
}

bool findLightSpot(const cv::Mat& bright, cv::Point2d& centre, double& diameter)
{
    constexpr double kMinContrast = 40; // grey levels between the spot and its ground
    constexpr int kMinArea = 9; // pixels
    constexpr int kMargin = 6; // ground examined around the spot
    if (bright.empty())
        return false;
    cv::Mat smooth;
    cv::GaussianBlur(bright, smooth, cv::Size(5, 5), 0);
    double low = 0, high = 0;
    cv::Point highAt;
    cv::minMaxLoc(smooth, &low, &high, nullptr, &highAt);
    const double level = cv::mean(smooth)[0];
    if (high - level < kMinContrast)
        return false;
    const cv::Mat lit = smooth >= (high + level) / 2;
    cv::Mat labels, stats, centroids;
    cv::connectedComponentsWithStats(lit, labels, stats, centroids, 8, CV_32S);
    const int spot = labels.at<int>(highAt);
    if (spot == 0 || stats.at<int>(spot, cv::CC_STAT_AREA) < kMinArea)
        return false;
    const cv::Rect box(stats.at<int>(spot, cv::CC_STAT_LEFT), stats.at<int>(spot, cv::CC_STAT_TOP),
                       stats.at<int>(spot, cv::CC_STAT_WIDTH), stats.at<int>(spot, cv::CC_STAT_HEIGHT));
    // A spot cut by the picture's edge has no true size.
    const cv::Rect around(box.x - kMargin, box.y - kMargin, box.width + 2 * kMargin, box.height + 2 * kMargin);
    if ((around & cv::Rect(0, 0, bright.cols, bright.rows)) != around)
        return false;
    const cv::Mat own = labels(around) == spot;
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
    cv::Mat near, inner;
    cv::dilate(own, near, kernel, cv::Point(-1, -1), 3);
    cv::erode(own, inner, kernel, cv::Point(-1, -1), 2);
    if (cv::countNonZero(inner) == 0)
        inner = own;
    const cv::Mat values = bright(around);
    const double ground = cv::mean(values, ~near)[0];
    const double peak = cv::mean(values, inner)[0];
    if (peak - ground < kMinContrast)
        return false;
    // Edge pixels count by how far they are lit from the ground to the spot's level.
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < around.height; ++y) {
        const uchar* v = values.ptr<uchar>(y);
        const uchar* m = near.ptr<uchar>(y);
        for (int x = 0; x < around.width; ++x) {
            if (!m[x])
                continue;
            const double w = std::clamp((v[x] - ground) / (peak - ground), 0.0, 1.0);
            sum += w;
            sx += w * x;
            sy += w * y;
        }
    }
    if (sum < kMinArea)
        return false;
    centre = cv::Point2d(around.x + sx / sum, around.y + sy / sum);
    diameter = 2 * std::sqrt(sum / M_PI);
    return true;
}

namespace {

// Least squares y = k * x + m; false when the x do not spread.
bool leastSquares(const std::vector<double>& x, const std::vector<double>& y, double& k, double& m)
{
    const double n = double(x.size());
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        mx += x[i];
        my += y[i];
    }
    mx /= n;
    my /= n;
    double sxx = 0, sxy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    if (!(sxx > 1e-12 * std::max(1.0, mx * mx)))
        return false;
    k = sxy / sxx;
    m = my - k * mx;
    return true;
}

} // namespace

bool fitHeightRelation(const std::vector<HeightSample>& samples, HeightRelation& relation, double& worstMm)
{
    constexpr double kMinTravelPx = 2.0;
    if (samples.size() < 2)
        return false;
    std::vector<double> z, w;
    for (const HeightSample& s : samples) {
        if (!(s.diameter > 0))
            return false;
        z.push_back(s.heightMm);
        w.push_back(1.0 / s.diameter);
    }
    HeightRelation r;
    if (!leastSquares(z, w, r.a, r.b) || std::abs(r.a) < 1e-12)
        return false;
    // The centres against the diameters the size relation gives (steadier than the measured ones).
    std::vector<double> d, cx, cy;
    for (const HeightSample& s : samples) {
        const double model = 1.0 / (r.a * s.heightMm + r.b);
        if (!(model > 0))
            return false;
        d.push_back(model);
        cx.push_back(s.centre.x);
        cy.push_back(s.centre.y);
    }
    if (leastSquares(d, cx, r.q.x, r.p.x) && leastSquares(d, cy, r.q.y, r.p.y)) {
        const auto [dMin, dMax] = std::minmax_element(d.begin(), d.end());
        r.byPlace = std::hypot(r.q.x, r.q.y) * (*dMax - *dMin) >= kMinTravelPx;
    }
    worstMm = 0;
    for (const HeightSample& s : samples) {
        const double h = heightOf(r, s.centre, s.diameter);
        if (!std::isfinite(h))
            return false;
        worstMm = std::max(worstMm, std::abs(h - s.heightMm));
    }
    relation = r;
    return true;
}

double heightOf(const HeightRelation& relation, const cv::Point2d& centre, double diameter)
{
    double d = diameter;
    if (relation.byPlace) {
        const cv::Point2d& q = relation.q;
        d = (centre - relation.p).dot(q) / q.dot(q);
    }
    return (1.0 / d - relation.b) / relation.a;
}

} // namespace vision
