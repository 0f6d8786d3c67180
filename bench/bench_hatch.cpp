// Hatch fills and the jobs made of them. Run by hand: bench_hatch [hatch lines] [array side], with
// QT_QPA_PLATFORM=offscreen. Times are the thread's processor time (steady on a busy machine).
//
// 1. A text block (20 lines of 50 characters, 3 mm) hatched with about 10,000 lines across it,
//    made again on every run (the text layout is kept): hatch lines and segments per second.
// 2. The job of that filled text: job preparation (the shape's marking geometry and the job
//    builder) in marked segments per second.
// 3. A 50 x 50 array of a filled text, first as the shape's own array, then as 2,500 separate
//    shapes: job preparation in marked segments per second, the hatch made again for every shape
//    (and once more with the texts laid out again as well).
// 4. Joined lines (pattern 1) on a rectangle of 40 x 30 mm at 0.1 mm and a disc of 100 mm at
//    0.01 mm: the paths the hatch makes, the jumps of the job and its simulated marking time.
// 5. A disc of 100 mm hatched at 0.01 mm, single and joined lines, at the origin and moved: the
//    hatch made through the shape (its marking geometry as a job reads it, logicView(): a moved
//    shape keeps its hatch once and places it as it is read) against the bare hatch of its
//    region, both timed with the freeing of the previous run's result.
// Without an installed font a field of stars stands in for the text.

#include "BenchCpuTimer.h"
#include "mark/Job.h"
#include "shape/Canvas2d.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/PathOps.h"
#include "shape/ShapeList.h"
#include "shape/TextEntity.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::wstring textBlock(int lines, int columns)
{
    static const wchar_t alphabet[] = L"The quick brown fox jumps over the lazy dog 0123456789 LOT-2026/";
    const size_t n = sizeof(alphabet) / sizeof(alphabet[0]) - 1;
    std::wstring s;
    for (int line = 0; line < lines; ++line) {
        for (int c = 0; c < columns; ++c)
            s.push_back(alphabet[size_t(line * 7 + c) % n]);
        if (line + 1 != lines)
            s.push_back(L'\n');
    }
    return s;
}

// A star of five points, as a stand-in for a glyph.
std::vector<PointF2d> star(double cx, double cy, double r)
{
    std::vector<PointF2d> pts;
    for (int k = 0; k <= 10; ++k) {
        const double a = kGeomPi / 2 + k * kGeomPi / 5;
        const double rr = (k % 2) ? r * 0.4 : r;
        pts.emplace_back(cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    return pts;
}

ShapePtr filledText(const std::wstring& content, float size, const FillParam& fill)
{
    const FontPtr font = FontMgr::instance()->getDefaultFont();
    if (font) {
        auto t = std::make_shared<TextEntity>("Text", content);
        TextParam p = t->getTextParam();
        p.changeFont(font);
        p.changeFontSize(size);
        t->changeTextParam(p);
        t->changeFillParam(fill);
        return t;
    }
    // The star field: one star per character of the content.
    auto poly = std::make_shared<PolylineEntity>("Stars");
    PathsConcept paths;
    double x = 0.0, y = 0.0;
    for (wchar_t c : content) {
        if (c == L'\n') {
            x = 0.0;
            y -= size * 1.2;
            continue;
        }
        PathF2d p;
        p.points = star(x, y, size * 0.45);
        paths.paths.push_back(p);
        x += size * 0.6;
    }
    poly->changePaths(paths);
    poly->changeClosed(true);
    poly->changeFillParam(fill);
    return poly;
}

size_t hatchLines(const ShapeEntity& s, size_t* segments)
{
    size_t lines = 0, segs = 0;
    // Read through the view: counting makes no placed copy of a hatch the shape keeps once.
    const ShapeEntity::LogicView view = s.logicView();
    for (size_t i = 0; i < view.size(); ++i)
        if (const PathsConcept& g = view.group(i); g.tag != kTagOutline)
            for (const PathF2d& p : g.paths) {
                ++lines;
                segs += p.points.size() - 1;
            }
    if (segments)
        *segments = segs;
    return lines;
}

ZurPenArray pens()
{
    ZurPenArray list;
    for (ZurPenParam& p : list) {
        p.runSpeed = 2000.0f;
        p.markCount = 1;
    }
    return list;
}

// Job preparation of the shapes, the marking geometry made again each run: median ms and segments.
double timeJobs(const ShapeList& shapes, int runs, const std::function<void()>& invalidate, size_t& marks)
{
    JobContext ctx;
    const ZurPenArray list = pens();
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        invalidate();
        MarkJob job;
        BenchCpuTimer t;
        JobBuilder::build(shapes, list, ctx, job);
        times.push_back(t.ms());
        marks = job.count(JobKind::Mark);
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const double wantedLines = argc > 1 ? std::atof(argv[1]) : 10000.0;
    const int side = argc > 2 ? std::atoi(argv[2]) : 50;
    const int runs = 5;
    std::printf("%s\n",
                FontMgr::instance()->getDefaultFont() ? "text block in the default font" : "no font: star field");

    // 1. The text block's hatch.
    FillParam fill;
    fill.layers[0].enable = true;
    fill.layers[0].type = 1;
    fill.layers[0].angle = 0.0;
    fill.outlineEnable = true;
    ShapePtr block = filledText(textBlock(20, 50), 3.0f, fill);
    const Rect2dConcept range = block->getRange();
    fill.layers[0].setSpace(range.height() / wantedLines);
    block->changeFillParam(fill);
    FillParam other = fill; // the same hatch under another record: the cache cannot be used
    other.layers[0].setSpace(fill.layers[0].space * (1.0 + 1e-12));

    std::vector<double> hatchMs;
    size_t lines = 0, segments = 0;
    for (int r = 0; r < runs; ++r) {
        block->changeFillParam(r % 2 ? fill : other);
        BenchCpuTimer t;
        lines = hatchLines(*block, &segments);
        hatchMs.push_back(t.ms());
    }
    const double hMs = median(hatchMs);
    std::printf("hatch: block %.1f x %.1f mm, spacing %.4f mm, %zu rows, %zu lines, %zu segments (joins included)\n",
                range.width(), range.height(), fill.layers[0].space,
                size_t(std::round(range.height() / fill.layers[0].space)), lines, segments);
    std::printf("hatch: median %.1f ms (first %.1f ms) -> %.2f M segments/s\n", hMs, hatchMs.front(),
                segments / hMs / 1000.0);

    // 2. Its job: the hatch made again, then the vectors.
    bool flip = false;
    size_t marks = 0;
    const double jMs = timeJobs(
        ShapeList {block}, runs, [&] { block->changeFillParam((flip = !flip) ? fill : other); }, marks);
    std::printf("job of the filled block: %zu marked segments, median %.1f ms -> %.2f M segments/s\n", marks, jMs,
                marks / jMs / 1000.0);

    // 3. A 50 x 50 array of a small filled text.
    FillParam small;
    small.layers[0].enable = true;
    small.layers[0].type = 1;
    small.layers[0].setSpace(0.05);
    small.layers[1] = small.layers[0];
    small.layers[1].angle = 90.0;
    small.layers[1].penId = 1;
    small.outlineEnable = true;
    ShapePtr cell = filledText(L"Q7", 3.0f, small);
    ArrayParam a;
    a.enable = 1;
    a.horCount = uint16_t(side);
    a.verCount = uint16_t(side);
    a.horSpace = a.verSpace = 1.0;
    cell->changeArrayParam(a);
    const double innerMs = timeJobs(
        ShapeList {cell}, runs, [&] { cell->setFillPathDirty(true); }, marks);
    std::printf("array %d x %d (the shape's own): %zu marked segments, median %.1f ms -> %.2f M segments/s\n", side,
                side, marks, innerMs, marks / innerMs / 1000.0);

    ShapeList copies;
    cell->changeArrayParam(ArrayParam());
    for (int i = 0; i < side * side; ++i) {
        ShapePtr c = cell->clone(false);
        c->translate((i % side) * 8.0, (i / side) * 5.0);
        copies.push_back(c);
    }
    FillParam smallOther = small;
    smallOther.layers[0].setSpace(small.layers[0].space * (1.0 + 1e-12));
    bool flipped = false;
    const double copyMs = timeJobs(
        copies, runs,
        [&] {
            flipped = !flipped;
            for (const ShapePtr& c : copies)
                c->changeFillParam(flipped ? smallOther : small);
        },
        marks);
    std::printf("array %d x %d (separate shapes, each hatched again): %zu marked segments, median %.1f ms -> %.2f M "
                "segments/s\n",
                side, side, marks, copyMs, marks / copyMs / 1000.0);
    const double coldMs = timeJobs(
        copies, runs,
        [&] {
            for (const ShapePtr& c : copies)
                c->setFillPathDirty(true);
        },
        marks);
    std::printf("array %d x %d (separate shapes, texts laid out again too): median %.1f ms -> %.2f M segments/s\n",
                side, side, coldMs, marks / coldMs / 1000.0);

    // 4. Joined lines: every path of the hatch costs a jump and the laser's delays.
    auto rect = std::make_shared<RectangleEntity>("Rectangle");
    rect->changeWidth(40.0);
    rect->changeHeight(30.0);
    auto disc = std::make_shared<EllipseEntity>("Disc");
    disc->changeWidth(50.0);
    disc->changeHeight(50.0);
    const std::pair<ShapePtr, double> joined[] = {{rect, 0.1}, {disc, 0.01}};
    for (const auto& [shape, space] : joined) {
        FillParam zigzag;
        zigzag.layers[0].enable = true;
        zigzag.layers[0].type = 1;
        zigzag.layers[0].setSpace(space);
        shape->changeFillParam(zigzag);
        const Rect2dConcept box = shape->getRange();
        const size_t paths = hatchLines(*shape, nullptr);
        JobContext ctx;
        MarkJob job;
        JobBuilder::build(ShapeList {shape}, pens(), ctx, job);
        std::printf("joined lines, %s %.0f x %.0f mm at %.2f mm: %zu paths, %zu jumps, marking %.3f s\n",
                    shape->getName().c_str(), box.width(), box.height(), space, paths, job.count(JobKind::Jump),
                    double(job.totalUs) / 1e6);
    }

    // 5. Through the shape against bare.
    for (const uint8_t type : {uint8_t(2), uint8_t(1)}) {
        for (const bool moved : {false, true}) {
            auto round = std::make_shared<EllipseEntity>("Disc");
            round->changeWidth(50.0); // the half axes
            round->changeHeight(50.0);
            if (moved)
                round->translate(31.7, -12.3);
            FillParam f;
            f.layers[0].enable = true;
            f.layers[0].type = type;
            f.layers[0].setSpace(0.01);
            f.outlineEnable = true;
            FillParam g = f;
            g.layers[0].setSpace(f.layers[0].space * (1.0 + 1e-12));
            const PathOps::Rings region = round->getFillRegion();
            const int discRuns = 9;
            std::vector<double> bare, through;
            size_t bareLines = 0, shapeLines = 0;
            // Each run drops the previous hatch as it makes the next, as the shape drops its
            // previous geometry.
            std::vector<PathsConcept> groups;
            for (int r = 0; r < discRuns; ++r) {
                BenchCpuTimer t;
                PathOps::hatch(region, r % 2 ? f : g, Canvas2d::smoothTolerance(), groups);
                bare.push_back(t.ms());
                bareLines = groups.empty() ? 0 : groups[0].paths.size();
            }
            for (int r = 0; r < discRuns; ++r) {
                BenchCpuTimer t;
                round->changeFillParam(r % 2 ? f : g);
                round->logicView();
                through.push_back(t.ms());
                shapeLines = hatchLines(*round, nullptr);
            }
            std::printf("disc 100 mm at 0.01 mm, %s lines%s: bare hatch %zu paths median %.2f ms; through the shape "
                        "%zu paths median %.2f ms (%.2fx)\n",
                        type == 2 ? "single" : "joined", moved ? ", moved" : "", bareLines, median(bare), shapeLines,
                        median(through), median(through) / median(bare));
        }
    }
    return 0;
}
