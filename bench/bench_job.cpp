// Job preparation speed. Run by hand:
//   bench_job [segments] [paths] [rectangles] [hatched rectangles] [runs] [picture side]
// (runs: the timed jobs of each kind, 7 unless given; more for a profile of the warm jobs; 0 for
// a count leaves its part out).
// Times are the thread's processor time (steady on a busy machine).
// 1. A drawing of 1,000,000 vector segments turned into jump and mark vectors with their times.
// 2. The same from a shape, its logic path made again on every run.
// 3. Many small shapes: 20,000 rectangles of the scale document, their logic paths kept (a warm job).
// 4. The scale document of 100,000 hatched rectangles: its first job (every hatch made) and a warm one.
// 5. A grey picture of 5000 x 5000 pixels at 120 mm marked pixel by pixel, in each picture mode
//    (grey, 1-bit, dithered), and at the fixed 200 dpi: its first job (the picture processed) and
//    a warm one (processed picture kept), per million dots beside the rate of part 1.
// Every job's bytes are summed up ("checksum"): a faster builder must print the same sums as the old.

#include "BenchCpuTimer.h"
#include "BenchJobChecksum.h"
#include "BenchScaleDoc.h"
#include "mark/Job.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeList.h"

#include <QCoreApplication>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Zig-zag polylines: every segment turns, so corner delays are worked out at every vertex.
MultiPathsConcept makeDrawing(long segments, long paths)
{
    MultiPathsConcept m;
    PathsConcept group;
    const long perPath = std::max(1L, segments / paths);
    for (long p = 0; p < paths; ++p) {
        PathConcept<PointF2d> path;
        path.points.reserve(static_cast<size_t>(perPath + 1));
        for (long i = 0; i <= perPath; ++i)
            path.points.emplace_back(-50.0 + 100.0 * i / perPath, -50.0 + 0.1 * p + ((i % 2) ? 0.05 : 0.0));
        group.paths.push_back(std::move(path));
    }
    m.groups.push_back(std::move(group));
    return m;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Jobs of a document's shapes as a run prepares them: the first (logic paths made), the median and
// the best of the later (warm) ones, in ms; `vectors` the job's size.
void timeDocJobs(const ShapeList& shapes, const ZurPenArray& pens, const JobContext& ctx, int runs, double& firstMs,
                 double& warmMs, double& bestMs, size_t& vectors, uint64_t& sum)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        MarkJob job;
        BenchCpuTimer t;
        JobBuilder::build(shapes, pens, ctx, job);
        times.push_back(t.ms());
        vectors = job.steps();
        if (r + 1 == runs)
            sum = jobChecksum(job);
    }
    firstMs = times.front();
    times.erase(times.begin());
    warmMs = median(times);
    bestMs = *std::min_element(times.begin(), times.end());
}

// A grey picture of side x side pixels, `mm` wide: smooth gradients with some texture, no white.
std::shared_ptr<ImageEntity> greyPicture(int side, double mm)
{
    QImage grey(side, side, QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y) {
        uchar* row = grey.scanLine(y);
        for (int x = 0; x < side; ++x)
            row[x] = uchar((x / 7 + y / 11 + (x ^ y) % 17) % 250);
    }
    auto e = std::make_shared<ImageEntity>("picture");
    const double dpi = side * 25.4 / mm;
    e->changeOriginalImage(utils::Image::fromQImage(grey, dpi, dpi));
    return e;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long segments = argc > 1 ? std::atol(argv[1]) : 1000000;
    const long paths = argc > 2 ? std::atol(argv[2]) : 1000;
    const int rectangles = argc > 3 ? std::atoi(argv[3]) : 20000;
    const int hatched = argc > 4 ? std::atoi(argv[4]) : 100000;
    const int runs = argc > 5 ? std::max(3, std::atoi(argv[5])) : 7;
    const int side = argc > 6 ? std::atoi(argv[6]) : 5000;

    const MultiPathsConcept drawing = makeDrawing(segments, paths);
    long counted = 0;
    for (const PathConcept<PointF2d>& p : drawing.groups[0].paths)
        counted += static_cast<long>(p.points.size()) - 1;

    JobContext ctx;
    ctx.sources[0].galvoParam.rotateAngle = 1.5f; // a lens that really transforms
    ctx.sources[0].galvoParam.offsetX = 2.0;
    ZurPenParam pen;
    pen.runSpeed = 1000.0f;

    // 1. The builder on the geometry.
    std::vector<double> builderMs;
    size_t vectors = 0;
    uint64_t totalUs = 0;
    uint64_t sum = 0;
    for (int r = 0; r < runs; ++r) {
        MarkJob job;
        BenchCpuTimer t;
        JobBuilder b(ctx, job);
        b.addPaths(drawing, pen, 0, 0, 0);
        builderMs.push_back(t.ms());
        vectors = job.steps();
        totalUs = job.totalUs;
        if (r + 1 == runs)
            sum = jobChecksum(job);
    }

    // 2. The whole build from a shape (logic path included) as a run prepares it.
    auto shape = std::make_shared<PolylineEntity>();
    shape->changePaths(drawing.groups[0]);
    ZurPenArray pens;
    pens[0] = pen;
    std::vector<double> shapeMs;
    for (int r = 0; r < runs; ++r) {
        shape->setLogicPathDirty();
        MarkJob job;
        BenchCpuTimer t;
        JobBuilder::build(ShapeList {shape}, pens, ctx, job);
        shapeMs.push_back(t.ms());
    }

    const double bMs = median(builderMs);
    const double sMs = median(shapeMs);
    std::printf("segments: %ld in %ld paths, %zu job vectors, simulated time %.3f s, checksum %016llx\n", counted,
                paths, vectors, totalUs / 1e6, static_cast<unsigned long long>(sum));
    // The first run also pays for fresh memory pages of the vector list.
    std::printf(
        "builder on geometry: first %.1f ms -> %.2f M segments/s; median %.1f ms, best %.1f ms -> %.2f M segments/s\n",
        builderMs.front(), counted / builderMs.front() / 1000.0, bMs,
        *std::min_element(builderMs.begin(), builderMs.end()), counted / bMs / 1000.0);
    std::printf("build from a shape (its logic path included): median %.1f ms -> %.2f M segments/s\n", sMs,
                counted / sMs / 1000.0);

    // 3. and 4. The scale document: small shapes, each with its marking values in user data.
    double firstMs = 0, warmMs = 0, bestMs = 0;
    size_t docVectors = 0;
    if (rectangles > 0) {
        const ShapeList rects = scaleRects(rectangles, false);
        timeDocJobs(rects, pens, ctx, runs + 1, firstMs, warmMs, bestMs, docVectors, sum);
        std::printf("%d rectangles: %zu job vectors; first %.1f ms, warm median %.1f ms -> %.2f M vectors/s, best "
                    "%.1f ms; checksum %016llx\n",
                    rectangles, docVectors, firstMs, warmMs, docVectors / warmMs / 1000.0, bestMs,
                    static_cast<unsigned long long>(sum));
    }
    double hatchedPerMillion = 0.0; // ms per million vectors of the warm hatched job
    if (hatched > 0) {
        const ShapeList rects = scaleRects(hatched, true);
        timeDocJobs(rects, pens, ctx, runs - 2, firstMs, warmMs, bestMs, docVectors, sum);
        std::printf("%d hatched rectangles: %zu job vectors; first (hatches made) %.1f ms, warm median %.1f ms -> "
                    "%.2f M vectors/s, best %.1f ms; checksum %016llx\n",
                    hatched, docVectors, firstMs, warmMs, docVectors / warmMs / 1000.0, bestMs,
                    static_cast<unsigned long long>(sum));
        hatchedPerMillion = warmMs / (docVectors / 1e6);
    }

    // 5. Pictures, per million dots (pixels marked) beside the builder's ms per million segments.
    if (side > 0) {
        const double perMillionSegments = bMs / (counted / 1e6);
        struct Mode {
            const char* name;
            int markMode;
            int method;
            bool fixDpi;
        };
        for (const Mode& m :
             {Mode {"grey", kImageMarkGrey, 1, false}, Mode {"1-bit", kImageMarkBinary, 0, false},
              Mode {"dithered", kImageMarkBinary, 7, false}, Mode {"grey 200 dpi", kImageMarkGrey, 1, true}}) {
            const std::shared_ptr<ImageEntity> picture = greyPicture(side, 120.0);
            picture->changeMarkMode(m.markMode);
            SegmentParam segment = picture->getSegment();
            segment.method = static_cast<uint8_t>(m.method);
            picture->changeSegment(segment);
            picture->changeFixDPI(m.fixDpi);
            const ShapeList shapes {picture};
            timeDocJobs(shapes, pens, ctx, std::max(3, runs - 4), firstMs, warmMs, bestMs, docVectors, sum);
            const size_t dots = [&] {
                MarkJob job;
                JobBuilder::build(shapes, pens, ctx, job);
                return job.count(JobKind::Dot);
            }();
            const double millions = dots / 1e6;
            std::printf("picture %d px %s: %zu dots, %zu job vectors; first (processed) %.0f ms, warm median %.0f ms "
                        "-> %.1f ms per M dots (%.1fx part 1's %.1f ms per M segments, %.1fx the hatched job's "
                        "%.1f ms per M vectors); checksum %016llx\n",
                        side, m.name, dots, docVectors, firstMs, warmMs, warmMs / millions,
                        warmMs / millions / perMillionSegments, perMillionSegments,
                        hatchedPerMillion > 0.0 ? warmMs / millions / hatchedPerMillion : 0.0, hatchedPerMillion,
                        static_cast<unsigned long long>(sum));
        }
    }
    return 0;
}
