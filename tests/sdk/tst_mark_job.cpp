// The job builder and its timing model: shapes and pens become jump and mark vectors.

#include "JobSteps.h"
#include "TestRun.h"
#include "mark/Job.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeList.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"
#include "utils/Cancel.h"
#include "utils/Json.h"

#include <QImage>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace {

using quorix::test::stepsOf;

// A pen with round numbers, so that every expected time can be worked out by hand.
ZurPenArray testPens(float speed = 100.0f, int passes = 1)
{
    ZurPenArray pens;
    for (ZurPenParam& p : pens) {
        p.runSpeed = speed;
        p.markCount = passes;
        p.openDelay = 10;
        p.shutDelay = 100;
        p.endDelay = 50;
        p.cornerDelay = 80;
        p.bChangeCornerDelay = true;
        p.jumpSpeed = 4000.0f;
        p.jumpMinDelay = 100;
        p.jumpMaxDelay = 500;
        p.jumpMaxDist = 20.0f;
        p.effectWaitTime = 20;
    }
    return pens;
}

std::shared_ptr<RectangleEntity> square(double cx, double cy, double side = 10.0)
{
    auto r = std::make_shared<RectangleEntity>();
    r->changeWidth(side);
    r->changeHeight(side);
    r->translate(cx, cy);
    return r;
}

std::shared_ptr<PolylineEntity> polyline(std::vector<PointF2d> pts)
{
    auto p = std::make_shared<PolylineEntity>();
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = std::move(pts);
    paths.paths.push_back(path);
    p->changePaths(paths);
    return p;
}

// Jump time of the test pen over a distance: travel plus the delay that grows with distance.
double jumpUs(double d)
{
    return d / 4000.0 * 1e6 + 100.0 + 400.0 * std::min(d / 20.0, 1.0);
}

struct Step {
    JobKind kind;
    float x0, y0, x1, y1;
    uint32_t durUs;
};

// A bitmap of grey levels, one pixel a tenth of a millimetre, marked at that resolution.
std::shared_ptr<ImageEntity> bitmap(const std::vector<std::vector<int>>& rows, double cx, double cy)
{
    const int h = int(rows.size()), w = int(rows.front().size());
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar(rows[size_t(y)][size_t(x)]);
    auto e = std::make_shared<ImageEntity>("bitmap");
    e->changeOriginalImage(utils::Image::fromQImage(img, 254, 254));
    e->changeFixedDPIX(254);
    e->changeFixedDPIY(254);
    e->translate(cx, cy);
    return e;
}

// A black picture of w x h pixels at `dpi`, marked at that resolution or at the fixed `markDpi`.
std::shared_ptr<ImageEntity> blackPicture(int w, int h, double dpi, int markDpi = 0)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(0);
    auto e = std::make_shared<ImageEntity>("black");
    e->changeOriginalImage(utils::Image::fromQImage(img, dpi, dpi));
    e->changeFixDPI(markDpi > 0);
    if (markDpi > 0) {
        e->changeFixedDPIX(uint16_t(markDpi));
        e->changeFixedDPIY(uint16_t(markDpi));
    }
    return e;
}

std::vector<JobVector> dotsOf(const MarkJob& job)
{
    std::vector<JobVector> out;
    for (const JobVector& v : stepsOf(job))
        if (v.kind == JobKind::Dot)
            out.push_back(v);
    return out;
}

// An axis-mode run of `kind` (0 expansion, 1 roller, 2 clamp) on axis 1 with 3200 pulses per
// turn over `pitch` mm.
JobContext axisContext(int projection, bool toZero, float pitch, int kind = 1)
{
    JobContext ctx;
    ctx.ctrl.mode = 16;
    ZurRotMoveCtrlData control;
    control.axisId = 1;
    control.nProjectType = projection;
    control.bToZero = toZero;
    ctx.ctrl.extParam.setExtParam(control);
    ctx.ctrl.extParam.setAxisKind(kind);
    ExtAxisPar& axis = ctx.sources[0].extAxes.at(1);
    axis.axset.axisId = 1;
    axis.axset.pitchPulse = 3200;
    axis.axset.screwPitch = pitch;
    return ctx;
}

// A rotary split run (mode 11): both division axes are axis 2 with 3200 pulses per 20 mm of
// screw; the clamp turns a work of `diameter` mm.
JobContext divisionContext(int direction, const std::vector<float>& widths, int axisIndex, bool back, float diameter)
{
    JobContext ctx;
    ctx.ctrl.mode = 11;
    ZurRotDivCtrlData record;
    record.splitDirection = direction;
    record.segmentWidths = widths;
    record.axisIndex = axisIndex;
    record.workDiameter = diameter;
    record.returnAfterMark = back;
    ctx.ctrl.extParam.setExtParam(record);
    for (ExtAxisPar& axis : ctx.divisionAxes) {
        axis.axset.axisId = 2;
        axis.axset.pitchPulse = 3200;
        axis.axset.screwPitch = 20.0f;
    }
    return ctx;
}

// One long shape of a job: a 1200 x 1200 grey picture, a 60 mm square hatched at 0.005 mm
// (12,000 lines) or a text of 3,000 letters.
ShapePtr longShape(const QString& kind)
{
    if (kind == QLatin1String("picture")) {
        QImage grey(1200, 1200, QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar((x * 7 + y * 3) % 250);
        auto picture = std::make_shared<ImageEntity>("grey");
        picture->changeOriginalImage(utils::Image::fromQImage(grey, 254, 254));
        picture->changeMarkMode(kImageMarkGrey);
        picture->changeFixDPI(false); // marked pixel by pixel
        return picture;
    }
    if (kind == QLatin1String("hatch")) {
        const auto hatch = square(0, 0, 60);
        FillParam fill = hatch->getFillParam();
        fill.layers[0].enable = true;
        fill.layers[0].setSpace(0.005);
        hatch->changeFillParam(fill);
        return hatch;
    }
    return std::make_shared<TextEntity>("long", std::wstring(3000, L'M'));
}

// The job of one bitmap marked with `pen` (pen 0, light source 0, a lens that places nothing),
// worked out the plain way, dot by dot from the processed picture: a dot at each pixel centre
// darker than white (grey mode, the power map's rounded power) or below 128 (the pen's power),
// rows from the top, every other one backwards with DualDirection; a neighbour in the row is
// stepped to (its travel at the jump speed joins the dot), any other dot jumped to.
MarkJob plainBitmapJob(const ImageEntity& bitmap, const ZurPenParam& pen)
{
    MarkJob job;
    const QImage img = bitmap.getImage().toQImage();
    const bool grey = bitmap.getMarkMode() == kImageMarkGrey;
    const double w = bitmap.widthMM(), h = bitmap.heightMM();
    const double stepX = w / img.width(), stepY = h / img.height();
    const Matrix2d place = bitmap.getMatrix();
    const PointF2d origin = place.map(PointF2d(-w / 2 + stepX / 2, h / 2 - stepY / 2));
    const PointF2d along = place.mapVector(PointF2d(stepX, 0));
    const PointF2d down = place.mapVector(PointF2d(0, -stepY));
    const auto us = [](double t) { return t > 0.0 ? uint32_t(t + 0.5) : 0u; };
    const uint32_t step
        = uint32_t(std::sqrt(along.x() * along.x() + along.y() * along.y()) / pen.jumpSpeed * 1e6 + 0.5);
    PointF2d pos;
    const auto add = [&](JobKind kind, const PointF2d& a, const PointF2d& b, uint32_t durUs, int32_t value) {
        JobVector v;
        v.kind = kind;
        v.x0 = float(a.x());
        v.y0 = float(a.y());
        v.x1 = float(b.x());
        v.y1 = float(b.y());
        v.durUs = durUs;
        v.value = value;
        job.vectors.push_back(v);
        job.totalUs += durUs;
        pos = b;
    };
    for (int pass = 0; pass < std::max(pen.markCount, 1); ++pass) {
        for (int r = 0; r < img.height(); ++r) {
            const bool back = bitmap.getDualDirection() && r % 2 == 1;
            int prev = -2;
            for (int i = 0; i < img.width(); ++i) {
                const int c = back ? img.width() - 1 - i : i;
                const int g = img.constScanLine(r)[c];
                const int32_t power
                    = grey ? (g == 255 ? 0
                                       : int32_t(std::lround(std::clamp(double(bitmap.getPowerMap()[g]), 0.0, 100.0))))
                           : (g < 128 ? 1 : 0);
                if (power <= 0)
                    continue;
                const PointF2d p = origin + down * double(r) + along * double(c);
                uint32_t dot = bitmap.getMarkPointTime();
                if (std::abs(c - prev) == 1) {
                    dot += step;
                } else {
                    const double d = std::hypot(pos.x() - p.x(), pos.y() - p.y());
                    const double delay
                        = d > 1e-9 ? pen.jumpMinDelay
                                         + (pen.jumpMaxDelay - pen.jumpMinDelay) * std::min(d / pen.jumpMaxDist, 1.0)
                                   : 0.0;
                    if (d > 1e-9)
                        add(JobKind::Jump, pos, p, us(d / pen.jumpSpeed * 1e6 + std::max(delay, 0.0)), 0);
                }
                add(JobKind::Dot, p, p, dot, grey ? power : 0);
                prev = c;
            }
        }
    }
    return job;
}

// A picture of w x h pixels, a tenth of a millimetre each, with the grey levels `level` gives.
std::shared_ptr<ImageEntity> picture(int w, int h, const std::function<int(int x, int y)>& level)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar(level(x, y));
    auto e = std::make_shared<ImageEntity>("picture");
    e->changeOriginalImage(utils::Image::fromQImage(img, 254, 254));
    e->changeFixDPI(false);
    return e;
}

// The first vector where the jobs differ ("" when they are the same).
QString jobDifference(const MarkJob& job, const MarkJob& expected)
{
    const std::vector<JobVector> steps = stepsOf(job), expectedSteps = stepsOf(expected);
    const size_t n = std::min(steps.size(), expectedSteps.size());
    for (size_t i = 0; i < n; ++i) {
        const JobVector& a = steps[i];
        const JobVector& b = expectedSteps[i];
        if (std::memcmp(&a, &b, sizeof a) != 0)
            return QStringLiteral(
                       "vector %1: kind %2 (%3, %4) %5 us value %6, expected kind %7 (%8, %9) %10 us value %11")
                .arg(i)
                .arg(int(a.kind))
                .arg(double(a.x1))
                .arg(double(a.y1))
                .arg(a.durUs)
                .arg(a.value)
                .arg(int(b.kind))
                .arg(double(b.x1))
                .arg(double(b.y1))
                .arg(b.durUs)
                .arg(b.value);
    }
    if (steps.size() != expectedSteps.size())
        return QStringLiteral("%1 vectors, expected %2").arg(steps.size()).arg(expectedSteps.size());
    if (job.totalUs != expected.totalUs)
        return QStringLiteral("%1 us in all, expected %2").arg(job.totalUs).arg(expected.totalUs);
    return QString();
}

} // namespace

Q_DECLARE_METATYPE(std::vector<float>)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<int>)

class TestMarkJob : public QObject {
    Q_OBJECT
private slots:
    // A 10 x 10 mm square, 100 mm/s, one pass: 0.4 s of marking plus the pen's delays, as four
    // mark vectors after the jump to its first corner.
    void squareGoldenTrace()
    {
        ShapeList shapes {square(0, 0)};
        MarkJob job;
        QCOMPARE(JobBuilder::build(shapes, testPens(), JobContext(), job), kErrSuccess);

        const uint32_t jump = static_cast<uint32_t>(std::lround(jumpUs(std::hypot(5.0, 5.0))));
        // Laser-on delay on the first mark, corner delay where the path turns (three corners
        // inside the path), laser-off and end delay on the last.
        const std::vector<Step> expected = {
            {JobKind::Jump, 0, 0, -5, -5, jump},
            {JobKind::Mark, -5, -5, 5, -5, 100000 + 10 + 80},
            {JobKind::Mark, 5, -5, 5, 5, 100000 + 80},
            {JobKind::Mark, 5, 5, -5, 5, 100000 + 80},
            {JobKind::Mark, -5, 5, -5, -5, 100000 + 100 + 50},
        };
        QCOMPARE(job.vectors.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const JobVector& v = job.vectors[i];
            const Step& e = expected[i];
            QCOMPARE(int(v.kind), int(e.kind));
            QCOMPARE(v.x0, e.x0);
            QCOMPARE(v.y0, e.y0);
            QCOMPARE(v.x1, e.x1);
            QCOMPARE(v.y1, e.y1);
            QCOMPARE(v.durUs, e.durUs);
        }
        QVERIFY(job.vectors[1].flags & JobVector::kFlagPathStart);
        QVERIFY(job.vectors[4].flags & JobVector::kFlagPathEnd);
        QCOMPARE(job.totalUs, uint64_t(400000 + 10 + 3 * 80 + 100 + 50) + jump);
        QCOMPARE(job.count(JobKind::Mark), size_t(4));
    }

    void passesRepeatTheMarks_data()
    {
        QTest::addColumn<int>("penPasses");
        QTest::addColumn<int>("userTimes");
        QTest::addColumn<int>("marks");
        QTest::newRow("one pass") << 1 << 0 << 4;
        QTest::newRow("two passes of the pen") << 2 << 0 << 8;
        QTest::newRow("the shape's Times overrides the pen") << 1 << 3 << 12;
    }
    void passesRepeatTheMarks()
    {
        QFETCH(int, penPasses);
        QFETCH(int, userTimes);
        QFETCH(int, marks);
        auto s = square(0, 0);
        if (userTimes > 0)
            s->getUserData().set("Times", userTimes);
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {s}, testPens(100.0f, penPasses), JobContext(), job), kErrSuccess);
        QCOMPARE(job.count(JobKind::Mark), size_t(marks));
        // The closed square ends where it starts: later passes need no jump.
        QCOMPARE(job.count(JobKind::Jump), size_t(1));
        const uint64_t onePass = 400000 + 10 + 3 * 80 + 100 + 50;
        const uint64_t jump = static_cast<uint64_t>(std::lround(jumpUs(std::hypot(5.0, 5.0))));
        QCOMPARE(job.totalUs, onePass * static_cast<uint64_t>(marks / 4) + jump);
    }

    // Shapes in document order, a jump between them; the shape's "Speed" overrides the pen.
    void jumpsBetweenShapesAndSpeedOverride()
    {
        auto a = square(0, 0);
        auto b = square(30, 0);
        b->getUserData().set("Speed", 200.0);
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {a, b}, testPens(), JobContext(), job), kErrSuccess);
        QCOMPARE(job.count(JobKind::Jump), size_t(2));
        QCOMPARE(job.count(JobKind::Mark), size_t(8));
        const JobVector& between = job.vectors[5];
        QCOMPARE(int(between.kind), int(JobKind::Jump));
        QCOMPARE(between.x0, -5.0f);
        QCOMPARE(between.x1, 25.0f);
        QCOMPARE(between.durUs, static_cast<uint32_t>(std::lround(jumpUs(30.0))));
        QCOMPARE(between.shape, 1u);
        // 10 mm at 200 mm/s plus the corner delay.
        QCOMPARE(job.vectors[7].durUs, 50000u + 80u);
    }

    // Marks carry the power they are made with: the pen's, or the shape's own "Power".
    void marksCarryTheirPower()
    {
        auto a = square(0, 0);
        auto b = square(30, 0);
        b->getUserData().set("Power", 37);
        ZurPenArray pens = testPens();
        pens[0].laserPower = 64;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {a, b}, pens, JobContext(), job), kErrSuccess);
        int marks = 0;
        for (const JobVector& v : job.vectors) {
            if (v.kind != JobKind::Mark)
                continue;
            ++marks;
            QCOMPARE(v.value, v.shape == 0 ? 64 : 37);
        }
        QCOMPARE(marks, 8);
    }

    // The marking values of user data: numbers of either kind; anything else leaves the pen's
    // value. "visible" hides only as the boolean false.
    void userDataOverridesThePen_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("power");
        QTest::addColumn<int>("marks");
        QTest::addColumn<uint32_t>("firstMarkUs");
        QTest::addColumn<int>("source");
        // 10 mm at 100 mm/s, the opening delay and the corner at its end.
        const uint32_t pen = 100000u + 10u + 80u;
        QTest::newRow("none") << "{}" << 64 << 4 << pen << 0;
        QTest::newRow("integer power") << R"({"Power": 37})" << 37 << 4 << pen << 0;
        QTest::newRow("floating power, rounded") << R"({"Power": 36.6})" << 37 << 4 << pen << 0;
        QTest::newRow("power as text") << R"({"Power": "90"})" << 64 << 4 << pen << 0;
        QTest::newRow("integer speed") << R"({"Speed": 200})" << 64 << 4 << 50090u << 0;
        QTest::newRow("speed not positive") << R"({"Speed": -5.0})" << 64 << 4 << pen << 0;
        QTest::newRow("floating times") << R"({"Times": 2.0})" << 64 << 8 << pen << 0;
        QTest::newRow("times below one") << R"({"Times": 0})" << 64 << 4 << pen << 0;
        QTest::newRow("light source 0") << R"({"LightId": 0})" << 64 << 4 << pen << 1;
        QTest::newRow("visible as text") << R"({"visible": "false", "Power": 37})" << 37 << 4 << pen << 0;
        QTest::newRow("visible true") << R"({"visible": true, "Frequency": 30})" << 64 << 4 << pen << 0;
        QTest::newRow("hidden") << R"({"Power": 37, "visible": false})" << 0 << 0 << 0u << 0;
    }
    void userDataOverridesThePen()
    {
        QFETCH(QString, user);
        QFETCH(int, power);
        QFETCH(int, marks);
        QFETCH(uint32_t, firstMarkUs);
        QFETCH(int, source);
        auto s = square(0, 0);
        utils::JsonObject data;
        QCOMPARE(utils::JsonObject::fromJson(user.toStdString(), data), kErrSuccess);
        s->changeUserData(data);
        ZurPenArray pens = testPens();
        pens[0].laserPower = 64;
        pens[0].LightId = 1;
        MarkJob job;
        const SdkError built = JobBuilder::build(ShapeList {s}, pens, JobContext(), job);
        QCOMPARE(built, marks ? kErrSuccess : kErrNoShape);
        QCOMPARE(job.count(JobKind::Mark), size_t(marks));
        const JobVector* first = nullptr;
        for (const JobVector& v : job.vectors) {
            if (v.kind != JobKind::Mark)
                continue;
            first = first ? first : &v;
            QCOMPARE(v.value, power);
            QCOMPARE(int(v.source), source);
        }
        if (first)
            QCOMPARE(first->durUs, firstMarkUs);
    }

    // Neighbouring shapes with equal or other marking values and pens, each marked with its own
    // (the builder keeps the pens of the values it met last).
    void eachShapeKeepsItsValues_data()
    {
        QTest::addColumn<QStringList>("users");
        QTest::addColumn<std::vector<int>>("penNos");
        QTest::addColumn<std::vector<int>>("powers");
        QTest::addColumn<std::vector<int>>("marks");
        QTest::addColumn<std::vector<int>>("sources");
        const QString p30 = R"({"Power": 30})";
        QTest::newRow("equal values in a row, then others")
            << QStringList {p30, p30, R"({"Power": 50})", "{}", p30} << std::vector<int> {0, 0, 0, 0, 0}
            << std::vector<int> {30, 30, 50, 64, 30} << std::vector<int> {4, 4, 4, 4, 4}
            << std::vector<int> {0, 0, 0, 0, 0};
        QTest::newRow("passes between equal powers")
            << QStringList {R"({"Power": 30, "Times": 2})", p30, R"({"Power": 30, "Times": 3})"}
            << std::vector<int> {0, 0, 0} << std::vector<int> {30, 30, 30} << std::vector<int> {8, 4, 12}
            << std::vector<int> {0, 0, 0};
        QTest::newRow("light source between equal powers")
            << QStringList {R"({"Power": 30, "LightId": 0})", p30, R"({"LightId": 0, "Power": 30})"}
            << std::vector<int> {0, 0, 0} << std::vector<int> {30, 30, 30} << std::vector<int> {4, 4, 4}
            << std::vector<int> {1, 0, 1};
        QTest::newRow("integer and floating values")
            << QStringList {p30, R"({"Power": 30.0})", R"({"Power": 30.4})", R"({"Power": 30.6})"}
            << std::vector<int> {0, 0, 0, 0} << std::vector<int> {30, 30, 30, 31} << std::vector<int> {4, 4, 4, 4}
            << std::vector<int> {0, 0, 0, 0};
        QTest::newRow("other pens with equal values")
            << QStringList {"{}", "{}", "{}", "{}", p30, p30} << std::vector<int> {0, 3, 2, 0, 3, 0}
            << std::vector<int> {64, 20, 0, 64, 30, 30} << std::vector<int> {4, 8, 0, 4, 8, 4}
            << std::vector<int> {0, 0, 0, 0, 0, 0};
        QTest::newRow("a hidden shape between")
            << QStringList {p30, R"({"Power": 40, "visible": false})", p30} << std::vector<int> {0, 0, 0}
            << std::vector<int> {30, 0, 30} << std::vector<int> {4, 0, 4} << std::vector<int> {0, 0, 0};
        QTest::newRow("speeds between equal powers")
            << QStringList {R"({"Power": 30, "Speed": 500})", R"({"Speed": 250, "Power": 30})", p30, p30}
            << std::vector<int> {0, 0, 0, 0} << std::vector<int> {30, 30, 30, 30} << std::vector<int> {4, 4, 4, 4}
            << std::vector<int> {0, 0, 0, 0};
        QTest::newRow("a speed on another pen")
            << QStringList {R"({"Speed": 500})", R"({"Speed": 500})", "{}"} << std::vector<int> {0, 3, 3}
            << std::vector<int> {64, 20, 20} << std::vector<int> {4, 8, 8} << std::vector<int> {0, 0, 0};
        QTest::newRow("zero and negative zero")
            << QStringList {R"({"Power": 0})", R"({"Power": -0.0})", R"({"Power": 0.0})"} << std::vector<int> {0, 0, 0}
            << std::vector<int> {0, 0, 0} << std::vector<int> {4, 4, 4} << std::vector<int> {0, 0, 0};
    }
    void eachShapeKeepsItsValues()
    {
        QFETCH(QStringList, users);
        QFETCH(std::vector<int>, penNos);
        QFETCH(std::vector<int>, powers);
        QFETCH(std::vector<int>, marks);
        QFETCH(std::vector<int>, sources);
        ZurPenArray pens = testPens();
        pens[0].laserPower = 64;
        pens[2].bEnable = false;
        pens[3].laserPower = 20;
        pens[3].markCount = 2;
        ShapeList shapes;
        for (int i = 0; i < users.size(); ++i) {
            auto s = square(20.0 * i, 0);
            utils::JsonObject data;
            QCOMPARE(utils::JsonObject::fromJson(users[i].toStdString(), data), kErrSuccess);
            s->changeUserData(data);
            s->changePenNo(uint8_t(penNos[size_t(i)]));
            shapes.push_back(s);
        }
        MarkJob job;
        QCOMPARE(JobBuilder::build(shapes, pens, JobContext(), job), kErrSuccess);
        std::vector<int> counted(shapes.size());
        // Each shape's marks, to be the marks of the shape in a job of its own (its times too).
        std::vector<std::vector<JobVector>> marked(shapes.size());
        for (const JobVector& v : job.vectors) {
            if (v.kind != JobKind::Mark)
                continue;
            QVERIFY(v.shape < shapes.size());
            ++counted[v.shape];
            QCOMPARE(v.value, powers[v.shape]);
            QCOMPARE(int(v.source), sources[v.shape]);
            QCOMPARE(int(v.pen), penNos[v.shape]);
            marked[v.shape].push_back(v);
        }
        QCOMPARE(counted, marks);
        for (size_t i = 0; i < shapes.size(); ++i) {
            if (marks[i] == 0)
                continue;
            MarkJob alone;
            QCOMPARE(JobBuilder::build(ShapeList {shapes[i]}, pens, JobContext(), alone), kErrSuccess);
            std::vector<JobVector> own;
            for (const JobVector& v : alone.vectors)
                if (v.kind == JobKind::Mark)
                    own.push_back(v);
            QCOMPARE(own.size(), marked[i].size());
            for (size_t k = 0; k < own.size(); ++k) {
                QCOMPARE(marked[i][k].durUs, own[k].durUs);
                QCOMPARE(marked[i][k].flags & ~JobVector::kFlagPenChange, own[k].flags & ~JobVector::kFlagPenChange);
                QCOMPARE(marked[i][k].x0, own[k].x0);
                QCOMPARE(marked[i][k].y1, own[k].y1);
            }
        }
    }

    // A job built after a larger one (whose list of shapes the builder keeps for the next) is the
    // job built alone.
    void aJobAfterALargerOneIsTheSame()
    {
        const auto shapesOf = [](int count, int power) {
            ShapeList list;
            for (int i = 0; i < count; ++i) {
                auto s = square(12.0 * i, 0);
                s->getUserData().set("Power", power + i % 3);
                list.push_back(s);
            }
            return list;
        };
        const ShapeList small = shapesOf(3, 20);
        const ShapeList large = shapesOf(40, 50);
        const ZurPenArray pens = testPens();
        MarkJob alone, between, after;
        QCOMPARE(JobBuilder::build(small, pens, JobContext(), alone), kErrSuccess);
        QCOMPARE(JobBuilder::build(large, pens, JobContext(), between), kErrSuccess);
        QCOMPARE(between.count(JobKind::Mark), size_t(160));
        QCOMPARE(JobBuilder::build(small, pens, JobContext(), after), kErrSuccess);
        QCOMPARE(after.vectors.size(), alone.vectors.size());
        QCOMPARE(after.totalUs, alone.totalUs);
        QVERIFY(std::memcmp(after.vectors.data(), alone.vectors.data(), alone.vectors.size() * sizeof(JobVector)) == 0);
    }

    // A group without a fill of its own: its members, placed by the group, are traced by the red
    // light each with its own outline.
    void redLightTracesGroupMembers()
    {
        auto group = std::make_shared<GroupEntity>();
        QCOMPARE(group->changeSubShapeList({square(0, 0), square(20, 0), square(40, 0)}), kErrSuccess);
        group->translate(0.0, 30.0);
        JobContext ctx;
        ctx.ctrl.redLight = true;
        ctx.sources[0].r_Red.outlineType = 1;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {group}, testPens(), ctx, job), kErrSuccess);
        QCOMPARE(job.count(JobKind::LightTrace), size_t(12));
        std::vector<float> lefts;
        for (const JobVector& v : job.vectors) {
            if (v.kind == JobKind::LightTrace) {
                QVERIFY(v.y0 >= 25.0f && v.y0 <= 35.0f);
                if (v.flags & JobVector::kFlagPathStart)
                    lefts.push_back(std::min(v.x0, v.x1));
            }
        }
        QCOMPARE(lefts, (std::vector<float> {-5.0f, 15.0f, 35.0f}));
    }

    // A job of 32 MiB or more leaves its storage to the next large one, which is built in it as
    // in fresh memory; the low-level builder keeps what it holds when it grows into it.
    void largeJobsReuseTheirStorage()
    {
        std::vector<PointF2d> zigzag;
        const int points = 1100000; // one mark each: above 32 MiB of vectors
        zigzag.reserve(size_t(points));
        for (int i = 0; i < points; ++i)
            zigzag.emplace_back(i * 0.001, (i % 2) * 0.5);
        auto line = polyline(zigzag);
        const ZurPenArray pens = testPens(1000.0f);
        // Fresh memory is sized for its job; the kept storage is that of both lines.
        const auto build = [&](const ShapeList& shapes) {
            auto job = std::make_unique<MarkJob>();
            JobBuilder::build(shapes, pens, JobContext(), *job);
            return job;
        };

        auto both = build({line, line});
        QCOMPARE(both->count(JobKind::Mark), size_t(2 * (points - 1)));
        const JobVector* storage = both->vectors.data();
        const size_t capacity = both->vectors.capacity();
        const auto alone = build({line}); // while `both` lives: in fresh memory, of its own size
        QVERIFY(alone->vectors.capacity() < capacity);
        both.reset();

        auto one = build({line});
        QCOMPARE(one->vectors.data(), storage);
        QCOMPARE(one->vectors.capacity(), capacity);
        QCOMPARE(one->vectors.size(), alone->vectors.size());
        QVERIFY(std::memcmp(one->vectors.data(), alone->vectors.data(), alone->vectors.size() * sizeof(JobVector))
                == 0);
        *one = MarkJob(); // a list replaced by a move ends too

        const auto small = build({square(0, 0)});
        MarkJob grown;
        JobBuilder builder(JobContext(), grown);
        QCOMPARE(builder.addPaths(square(0, 0)->getLogicPath(), pens[0], 0, 0, 0), kErrSuccess);
        QCOMPARE(builder.addPaths(line->getLogicPath(), pens[0], 0, 0, 1), kErrSuccess);
        QCOMPARE(grown.vectors.data(), storage);
        QCOMPARE(grown.vectors.capacity(), capacity);
        QCOMPARE(grown.count(JobKind::Mark), size_t(4 + points - 1));
        QVERIFY(std::memcmp(grown.vectors.data(), small->vectors.data(), small->vectors.size() * sizeof(JobVector))
                == 0);
        QCOMPARE(grown.vectors.back().x1, alone->vectors.back().x1);
    }

    // A large build that finds no storage left asks its context's keeper of ended jobs (the
    // controller it is built for) to let them go, once, and is built in the storage let go, as in
    // fresh memory; a small build, or one that finds storage, asks nothing, and a build asked for
    // nothing, or with no one to ask, takes fresh memory.
    void largeBuildAsksTheRecordsForStorage()
    {
        std::vector<PointF2d> zigzag;
        const int points = 1100000; // one mark each: above 32 MiB of vectors
        zigzag.reserve(size_t(points));
        for (int i = 0; i < points; ++i)
            zigzag.emplace_back(i * 0.001, (i % 2) * 0.5);
        const ShapeList line {polyline(zigzag)};
        const ZurPenArray pens = testPens(1000.0f);
        std::unique_ptr<MarkJob> record; // an ended job kept as a record
        int asked = 0;
        bool letGo = true;
        JobContext keeping;
        keeping.releaseRecords = [&] {
            ++asked;
            if (letGo)
                record.reset();
        };
        const auto build = [&](const ShapeList& shapes, const JobContext& ctx) {
            auto job = std::make_unique<MarkJob>();
            JobBuilder::build(shapes, pens, ctx, *job);
            return job;
        };

        const auto alone = build(line, JobContext()); // the one to compare with, kept: not a record
        record = build(line, keeping);
        QVERIFY(record->vectors.leavesStorage());
        const JobVector* storage = record->vectors.data();
        asked = 0;
        // A build with no one to ask leaves the record and goes to fresh memory.
        auto other = build(line, JobContext());
        QVERIFY(record);
        QVERIFY(other->vectors.data() != storage);
        auto next = build(line, keeping);
        QCOMPARE(asked, 1);
        QVERIFY(!record);
        QCOMPARE(next->vectors.data(), storage);
        QCOMPARE(next->vectors.size(), alone->vectors.size());
        QVERIFY(std::memcmp(next->vectors.data(), alone->vectors.data(), alone->vectors.size() * sizeof(JobVector))
                == 0);
        other.reset(); // its storage is left to the next large build

        build({square(0, 0)}, keeping);
        QCOMPARE(asked, 1); // small

        next.reset(); // ended: its storage is left, and the next build takes it without asking
        record = build(line, keeping);
        QCOMPARE(asked, 1);
        QCOMPARE(record->vectors.data(), storage);

        letGo = false; // the record is still needed: the build goes to fresh memory
        const auto beside = build(line, keeping);
        QCOMPARE(asked, 2);
        QVERIFY(record);
        QVERIFY(beside->vectors.data() != storage);
        QVERIFY(std::memcmp(beside->vectors.data(), alone->vectors.data(), alone->vectors.size() * sizeof(JobVector))
                == 0);
    }

    // A shape of several groups (a hatch with its outline, a group's members) is repeated whole for
    // each pass: every group once a pass, in order, never each group several times over.
    void passesRepeatAShapeOfGroupsWhole()
    {
        MultiPathsConcept two;
        two.groups.push_back(square(0, 0)->getLogicPath().groups.at(0));
        two.groups.push_back(square(30, 0)->getLogicPath().groups.at(0));
        MarkJob job;
        JobBuilder builder(JobContext(), job);
        QCOMPARE(builder.addPaths(two, testPens(100.0f, 2)[0], 0, 0, 0), kErrSuccess);
        std::vector<const JobVector*> marks;
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::Mark)
                marks.push_back(&v);
        QCOMPARE(marks.size(), size_t(2 * (4 + 4)));
        // Four sides a square: left, right, left, right.
        for (size_t side = 0; side < marks.size(); ++side) {
            const bool left = (side / 4) % 2 == 0;
            QVERIFY2((marks[side]->x0 < 15.0f) == left, qPrintable(QString("side %1").arg(side)));
        }
    }

    void nothingToMark_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("empty list") << "empty";
        QTest::newRow("disabled pen") << "pen";
        QTest::newRow("hidden shape") << "hidden";
        QTest::newRow("selection only, nothing selected") << "selection";
    }
    void nothingToMark()
    {
        QFETCH(QString, why);
        ShapeList shapes;
        ZurPenArray pens = testPens();
        JobContext ctx;
        if (why != QLatin1String("empty")) {
            auto s = square(0, 0);
            shapes.push_back(s);
            if (why == QLatin1String("pen"))
                pens[0].bEnable = false;
            if (why == QLatin1String("hidden"))
                s->getUserData().set("visible", false);
            if (why == QLatin1String("selection"))
                ctx.ctrl.selectionOnly = true;
        }
        MarkJob job;
        job.totalUs = 77;
        QCOMPARE(JobBuilder::build(shapes, pens, ctx, job), kErrNoShape);
        QVERIFY(job.empty());
        QCOMPARE(job.totalUs, uint64_t(0));
    }

    // A fill that cannot be made (too many lines, or sets) leaves a shape without its hatch; with
    // the outline kept only as a frame nothing of it is marked. The job says which shape and why,
    // marks what it can, and says so also when nothing is left to mark.
    void shapesNotMarkedAsAskedAreNamed_data()
    {
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<bool>("withLoose");
        QTest::newRow("group alone") << true << false;
        QTest::newRow("group beside a loose shape") << true << true;
        QTest::newRow("shape alone") << false << false;
    }
    void shapesNotMarkedAsAskedAreNamed()
    {
        QFETCH(bool, grouped);
        QFETCH(bool, withLoose);
        FillParam fill;
        fill.layers[0].enable = true;
        fill.layers[0].crossFill = true;
        fill.layers[0].space = 0.5;
        ShapePtr filled;
        if (grouped) {
            auto group = std::make_shared<GroupEntity>();
            QCOMPARE(group->changeSubShapeList({square(0, 0), square(20, 0)}), kErrSuccess);
            filled = group;
        } else {
            filled = square(0, 0);
        }
        filled->changeName("dense");
        ShapeList shapes;
        if (withLoose)
            shapes.push_back(square(0, 40));
        shapes.push_back(filled);

        // The same fill that can be made marks the hatch and names nothing.
        filled->changeFillParam(fill);
        MarkJob job;
        QCOMPARE(JobBuilder::build(shapes, testPens(), JobContext(), job), kErrSuccess);
        QVERIFY(job.shortfalls.empty());
        const size_t hatchedMarks = job.count(JobKind::Mark);

        // More sets of lines than a layer may have: the fill cannot be made.
        fill.layers[0].count = 5000;
        filled->changeFillParam(fill);
        const SdkError built = JobBuilder::build(shapes, testPens(), JobContext(), job);
        QCOMPARE(built, withLoose ? kErrSuccess : kErrNoShape);
        QCOMPARE(job.shortfalls.size(), size_t(1));
        const JobShortfall& note = job.shortfalls.front();
        QCOMPARE(note.shape, uint32_t(withLoose ? 1 : 0));
        QCOMPARE(QString::fromStdString(note.name), QStringLiteral("dense"));
        QCOMPARE(note.part, JobShortfall::Part::Fill);
        QVERIFY(note.error != kErrSuccess);
        // What can be built is: the loose square, never the hatch.
        QCOMPARE(job.count(JobKind::Mark), withLoose ? size_t(4) : size_t(0));
        QVERIFY(job.count(JobKind::Mark) < hatchedMarks);

        // Back to a fill that can be made: nothing named again.
        fill.layers[0].count = 1;
        filled->changeFillParam(fill);
        QCOMPARE(JobBuilder::build(shapes, testPens(), JobContext(), job), kErrSuccess);
        QVERIFY(job.shortfalls.empty());
        QCOMPARE(job.count(JobKind::Mark), hatchedMarks);
    }

    void selectionOnlyMarksTheSelected()
    {
        auto a = square(0, 0);
        auto b = square(30, 0);
        b->setSelected(true);
        JobContext ctx;
        ctx.ctrl.selectionOnly = true;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {a, b}, testPens(), ctx, job), kErrSuccess);
        QCOMPARE(job.count(JobKind::Mark), size_t(4));
        QCOMPARE(job.vectors.back().shape, 1u);
    }

    void cornerDelay_data()
    {
        QTest::addColumn<double>("turnDegrees");
        QTest::addColumn<bool>("cornerSwitch");
        QTest::addColumn<bool>("delayed");
        QTest::newRow("20 degrees") << 20.0 << true << false;
        QTest::newRow("45 degrees") << 45.0 << true << true;
        QTest::newRow("90 degrees, switch off") << 90.0 << false << false;
        // Either side of the 30 degree bound, where the turn is decided most finely.
        QTest::newRow("just below 30 degrees") << 29.9999 << true << false;
        QTest::newRow("just above 30 degrees") << 30.0001 << true << true;
        QTest::newRow("turning back") << 180.0 << true << true;
    }
    void cornerDelay()
    {
        QFETCH(double, turnDegrees);
        QFETCH(bool, cornerSwitch);
        QFETCH(bool, delayed);
        const double r = turnDegrees * M_PI / 180.0;
        auto p = polyline({PointF2d(0, 0), PointF2d(10, 0), PointF2d(10 + 10 * std::cos(r), 10 * std::sin(r))});
        ZurPenArray pens = testPens();
        pens[0].bChangeCornerDelay = cornerSwitch;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {p}, pens, JobContext(), job), kErrSuccess);
        QCOMPARE(job.count(JobKind::Mark), size_t(2));
        QCOMPARE(job.vectors[0].durUs, 100000u + 10u + (delayed ? 80u : 0u));
    }

    // The lens maps document millimetres to the field: rotation about its centre, then offset.
    void lensTransform()
    {
        JobContext ctx;
        GalvoParam& lens = ctx.sources[0].galvoParam;
        lens.rotateAngle = 90.0f;
        lens.offsetX = 5.0;
        lens.offsetY = -2.0;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {polyline({PointF2d(0, 0), PointF2d(10, 0)})}, testPens(), ctx, job),
                 kErrSuccess);
        const JobVector& mark = job.vectors.back();
        QCOMPARE(int(mark.kind), int(JobKind::Mark));
        QCOMPARE(mark.x0, 5.0f);
        QCOMPARE(mark.y0, -2.0f);
        QVERIFY(std::abs(mark.x1 - 5.0f) < 1e-5f);
        QVERIFY(std::abs(mark.y1 - 8.0f) < 1e-5f);
        QCOMPARE(mark.durUs, 100000u + 10u + 150u); // a rigid lens changes no length

        // Lens B is used when the set says so.
        ctx.sources[0].IsGALVO_B = true;
        ctx.sources[0].galvo2Param.bXInvert = true;
        QCOMPARE(JobBuilder::build(ShapeList {polyline({PointF2d(1, 1), PointF2d(4, 1)})}, testPens(), ctx, job),
                 kErrSuccess);
        QCOMPARE(job.vectors.back().x1, -4.0f);
    }

    // "LightId" 0 marks on the second light source with its own lens.
    void lightSourceOfThePen()
    {
        JobContext ctx;
        ctx.sources[1].galvoParam.offsetX = 100.0;
        ZurPenArray pens = testPens();
        pens[0].LightId = 0;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {polyline({PointF2d(0, 0), PointF2d(10, 0)})}, pens, ctx, job),
                 kErrSuccess);
        QCOMPARE(int(job.vectors.back().source), 1);
        QCOMPARE(job.vectors.back().x0, 100.0f);
    }

    void penChangeWaits()
    {
        auto a = polyline({PointF2d(0, 0), PointF2d(10, 0)});
        auto b = polyline({PointF2d(10, 0), PointF2d(20, 0)});
        b->changePenNo(3);
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {a, b}, testPens(), JobContext(), job), kErrSuccess);
        // b starts where a ended: the only step before its mark is the settling wait.
        QCOMPARE(job.vectors.size(), size_t(3));
        QCOMPARE(int(job.vectors[1].kind), int(JobKind::Jump));
        QCOMPARE(job.vectors[1].durUs, 20000u);
        QVERIFY(job.vectors[1].flags & JobVector::kFlagPenChange);
        QCOMPARE(int(job.vectors[2].pen), 3);
    }

    void redLightOutline_data()
    {
        QTest::addColumn<int>("outlineType");
        QTest::addColumn<int>("traces");
        QTest::newRow("bounding rectangle") << 0 << 4;
        QTest::newRow("contour") << 1 << 7; // the square's four sides and the line's three
    }
    void redLightOutline()
    {
        QFETCH(int, outlineType);
        QFETCH(int, traces);
        JobContext ctx;
        ctx.ctrl.redLight = true;
        ctx.sources[0].r_Red.outlineType = outlineType;
        ctx.sources[0].r_Red.speed = 500.0f;
        MarkJob job;
        auto line = polyline({PointF2d(20, 0), PointF2d(30, 0), PointF2d(30, 5), PointF2d(20, 5)});
        QCOMPARE(JobBuilder::build(ShapeList {square(0, 0), line}, testPens(), ctx, job), kErrSuccess);
        QVERIFY(job.redLight);
        QCOMPARE(job.count(JobKind::Mark), size_t(0));
        QCOMPARE(job.count(JobKind::LightTrace), size_t(traces));
        if (outlineType == 0) {
            // The box from (-5, -5) to (30, 5) at 500 mm/s.
            QCOMPARE(job.vectors[1].x0, -5.0f);
            QCOMPARE(job.vectors[1].x1, 30.0f);
            QCOMPARE(job.vectors[1].durUs, 70000u);
        }
    }

    void timerBecomesADwell()
    {
        auto t = std::make_shared<TimerEntity>();
        t->changeTime(250);
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {square(0, 0), t}, testPens(), JobContext(), job), kErrSuccess);
        QCOMPARE(int(job.vectors.back().kind), int(JobKind::Dwell));
        QCOMPARE(job.vectors.back().durUs, 250000u);
    }

    // An axis step is one move of its pulses, rounded, the way asked; a step whose pulses are past
    // what the controller takes, or no number, is refused and nothing is built.
    void axisStepPulses_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<float>("distance");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("pulses");
        const int refused = int(kErrOutOfRange);
        QTest::newRow("mm") << 0 << 10.0f << int(kErrSuccess) << 1310720;
        QTest::newRow("mm, back") << 0 << -10.0f << int(kErrSuccess) << -1310720;
        QTest::newRow("mm, 2^31 - 128") << 0 << 16383.999f << int(kErrSuccess) << 2147483520;
        QTest::newRow("mm, 2^31") << 0 << 16384.0f << refused << 0;
        QTest::newRow("mm, -2^31") << 0 << -16384.0f << refused << 0;
        QTest::newRow("degrees") << 2 << 90.0f << int(kErrSuccess) << 16384;
        QTest::newRow("degrees, past") << 2 << 2.0e7f << refused << 0;
        QTest::newRow("pulses, rounded") << 1 << 2.6f << int(kErrSuccess) << 3;
        QTest::newRow("pulses, past") << 1 << 3.0e9f << refused << 0;
        QTest::newRow("no number") << 1 << std::numeric_limits<float>::quiet_NaN() << refused << 0;
    }
    void axisStepPulses()
    {
        QFETCH(int, unit);
        QFETCH(float, distance);
        QFETCH(int, result);
        QFETCH(int, pulses);
        JobContext ctx;
        ExtAxisPar& axis = ctx.sources[0].extAxes.at(1);
        axis.axset.axisId = 1;
        axis.axset.pitchPulse = 65536;
        axis.axset.screwPitch = 0.5f;
        auto step = std::make_shared<AxisEntity>("Axis");
        AxisEntityParam p;
        p.axisIndex = 1;
        p.unit = uint8_t(unit);
        p.distance = distance;
        step->changeAxisParam(p);
        MarkJob job;
        QCOMPARE(int(JobBuilder::build(ShapeList {square(0, 0), step}, testPens(), ctx, job)), result);
        if (result != int(kErrSuccess)) {
            QVERIFY(job.vectors.empty());
            return;
        }
        QCOMPARE(job.count(JobKind::AxisMove), size_t(1));
        QCOMPARE(int(job.vectors.back().kind), int(JobKind::AxisMove));
        QCOMPARE(job.vectors.back().value, pulses);
    }

    // Steps to a position and back to zero carry where they take the axis, timed from where the
    // job's earlier steps leave it, starting from where the context says the axis stands.
    void axisStepsToAPosition()
    {
        JobContext ctx;
        ExtAxisPar& axis = ctx.sources[0].extAxes.at(1);
        axis.axset.axisId = 1;
        axis.axset.pitchPulse = 3200;
        axis.axset.screwPitch = 5.0f; // 640 pulses a mm
        axis.axset.zEnable = true;
        axis.axset.zRunS = 50.0f; // 32000 pulses a second
        axis.runS = 100.0f; // 64000 pulses a second
        ctx.axisPositions[1] = 7000;
        const auto step = [](float mm, bool relative, bool home) {
            auto e = std::make_shared<AxisEntity>("Axis");
            AxisEntityParam p;
            p.axisIndex = 1;
            p.relative = relative;
            p.returnToZero = home;
            p.distance = mm;
            e->changeAxisParam(p);
            return e;
        };
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {step(10, false, false), step(5, true, false), step(2, false, true),
                                              step(-1, true, true)},
                                   testPens(), ctx, job),
                 kErrSuccess);
        QCOMPARE(job.vectors.size(), size_t(4));
        const uint8_t to = JobVector::kFlagAxisTo, home = JobVector::kFlagAxisHome;
        const std::vector<std::tuple<uint8_t, int32_t, uint32_t>> expected {
            {to, 6400, 9375}, // 7000 -> 6400
            {0, 3200, 50000}, // -> 9600
            {uint8_t(to | home), 1280, 300000 + 20000}, // 9600 -> 0 -> 1280
            {home, -640, 40000 + 10000}, // 1280 -> 0 -> -640
        };
        for (size_t i = 0; i < expected.size(); ++i) {
            const JobVector& v = job.vectors[i];
            QCOMPARE(int(v.kind), int(JobKind::AxisMove));
            QCOMPARE(int(v.pen), 1);
            QCOMPARE(int(v.flags & (to | home)), int(std::get<0>(expected[i])));
            QCOMPARE(v.value, std::get<1>(expected[i]));
            QCOMPARE(v.durUs, std::get<2>(expected[i]));
        }
        QCOMPARE(job.totalUs, uint64_t(9375 + 50000 + 320000 + 50000));
        // The controller works the travel out again from where the axis stands.
        QCOMPARE(job.axisTravel(job.vectors[0], 0).to, int64_t(6400));
        QCOMPARE(job.axisTravel(job.vectors[0], 0).us, uint64_t(100000));
        QCOMPARE(job.axisTravel(job.vectors[1], 0).to, int64_t(3200));
        QCOMPARE(job.axisTravel(job.vectors[3], 6400).to, int64_t(-640));
        QCOMPARE(job.axisTravel(job.vectors[3], 6400).us, uint64_t(200000 + 10000));
    }

    // A step whose axis cannot be moved by it refuses the job, which names the step and why.
    void axisStepsThatCannotBeMadeAreRefused_data()
    {
        QTest::addColumn<int>("pitchPulse");
        QTest::addColumn<float>("pitch");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("zeroPoint");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("fault");
        const int illegal = int(kErrIllegalParam);
        const int perTurn = int(AxisPulseFault::DistancePerTurn);
        const int pulses = int(AxisPulseFault::PulsesPerTurn);
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("distance per turn 0") << 3200 << 0.0f << 0 << false << true << illegal << perTurn;
        QTest::newRow("distance per turn -5") << 3200 << -5.0f << 0 << false << true << illegal << perTurn;
        QTest::newRow("distance per turn no number") << 3200 << nan << 0 << false << true << illegal << perTurn;
        QTest::newRow("distance per turn 0, degrees") << 3200 << 0.0f << 2 << false << true << illegal << perTurn;
        QTest::newRow("distance per turn 0, pulses") << 3200 << 0.0f << 1 << false << true << illegal << perTurn;
        QTest::newRow("pulses per turn 0") << 0 << 5.0f << 0 << false << true << illegal << pulses;
        QTest::newRow("pulses per turn -3200") << -3200 << 5.0f << 0 << false << true << illegal << pulses;
        QTest::newRow("pulses per turn -3200, degrees") << -3200 << 5.0f << 2 << false << true << illegal << pulses;
        QTest::newRow("back to zero without a zero point")
            << 3200 << 5.0f << 0 << true << false << int(kErrNotEnabled) << int(AxisPulseFault::None);
        QTest::newRow("back to zero, zero point")
            << 3200 << 5.0f << 0 << true << true << int(kErrSuccess) << int(AxisPulseFault::None);
    }
    void axisStepsThatCannotBeMadeAreRefused()
    {
        QFETCH(int, pitchPulse);
        QFETCH(float, pitch);
        QFETCH(int, unit);
        QFETCH(bool, home);
        QFETCH(bool, zeroPoint);
        QFETCH(int, result);
        QFETCH(int, fault);
        JobContext ctx;
        ExtAxisPar& axis = ctx.sources[0].extAxes.at(1);
        axis.axset.axisId = 1;
        axis.axset.pitchPulse = pitchPulse;
        axis.axset.screwPitch = pitch;
        axis.axset.zEnable = zeroPoint;
        axis.axset.zRunS = 10.0f;
        auto step = std::make_shared<AxisEntity>("Turn");
        AxisEntityParam p;
        p.axisIndex = 1;
        p.unit = uint8_t(unit);
        p.distance = 10.0f;
        p.returnToZero = home;
        step->changeAxisParam(p);
        MarkJob job;
        QCOMPARE(int(JobBuilder::build(ShapeList {square(0, 0), step}, testPens(), ctx, job)), result);
        if (result == int(kErrSuccess)) {
            QVERIFY(job.shortfalls.empty());
            QCOMPARE(job.count(JobKind::AxisMove), size_t(1));
            return;
        }
        QVERIFY(job.vectors.empty());
        QCOMPARE(job.shortfalls.size(), size_t(1));
        const JobShortfall& note = job.shortfalls.front();
        QCOMPARE(int(note.part), int(JobShortfall::Part::AxisStep));
        QCOMPARE(note.shape, 1u);
        QCOMPARE(note.name, std::string("Turn"));
        QCOMPARE(int(note.error), result);
        QCOMPARE(int(note.axisFault), fault);
    }

    void invalidPenSpeedIsRefused()
    {
        ZurPenArray pens = testPens();
        pens[0].runSpeed = 0.0f;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {square(0, 0)}, pens, JobContext(), job), kErrIllegalParam);
        QVERIFY(job.empty());
    }

    void runTimeCountsPartsAndDelays()
    {
        JobContext ctx;
        ctx.ctrl.count = 3;
        ctx.sources[0].startMarkDelay = 100;
        ctx.sources[0].endMarkDelay = 50;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {square(0, 0)}, testPens(), ctx, job), kErrSuccess);
        QCOMPARE(job.parts, 3);
        QCOMPARE(job.runUs(), job.totalUs * 3 + 150000u);
        const auto paths = job.markPaths();
        QCOMPARE(paths.size(), size_t(1));
        QCOMPARE(paths[0].size(), size_t(5));
    }
    // Axis modes: a 100 mm line along the direction the surface travels is cut into strips of a
    // tenth of a turn's travel less a margin (10 degrees), each marked in the same window about
    // the field centre, with the work turned on by each strip's width: all moves together turn it
    // by the line's length over the travel per turn; "return to zero" turns it back.
    void axisModeCutsIntoStrips_data()
    {
        QTest::addColumn<int>("projection");
        QTest::addColumn<bool>("toZero");
        QTest::newRow("sideways, circumference along y") << 0 << false;
        QTest::newRow("upright, circumference along x, back to zero") << 1 << true;
    }
    void axisModeCutsIntoStrips()
    {
        QFETCH(int, projection);
        QFETCH(bool, toZero);
        const bool alongX = projection != 0;
        const float pitch = 157.08f;
        const auto line = alongX ? polyline({{-50, 3}, {50, 3}}) : polyline({{3, -50}, {3, 50}});
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {line}, testPens(), axisContext(projection, toZero, pitch), job),
                 kErrSuccess);

        const double width = pitch / 36.0;
        const double pulsesPerMm = 3200.0 / pitch;
        int forward = 0;
        int moves = 0;
        double turnedMm = 0.0;
        double marked = 0.0;
        uint64_t total = 0;
        for (const JobVector& v : job.vectors) {
            total += v.durUs;
            if (v.kind == JobKind::AxisMove) {
                QCOMPARE(int(v.pen), 1);
                if (v.value > 0) {
                    forward += v.value;
                    ++moves;
                }
                turnedMm = forward / pulsesPerMm;
                continue;
            }
            if (v.kind != JobKind::Mark)
                continue;
            const double u0 = alongX ? v.x0 : v.y0, u1 = alongX ? v.x1 : v.y1;
            const double c0 = alongX ? v.y0 : v.x0, c1 = alongX ? v.y1 : v.x1;
            // Marked within the window, across the travel where the line lies.
            QVERIFY(std::abs(u0) <= width / 2 + 1e-3 && std::abs(u1) <= width / 2 + 1e-3);
            QCOMPARE(c0, 3.0);
            QCOMPARE(c1, 3.0);
            // Back on the work, every piece lies on the line.
            for (const double u : {u0, u1}) {
                const double onWork = u + width / 2 - 50.0 + turnedMm;
                QVERIFY2(onWork >= -50.05 && onWork <= 50.05, qPrintable(QString::number(onWork)));
            }
            marked += std::abs(u1 - u0);
        }
        QCOMPARE(job.totalUs, total);
        QVERIFY(std::abs(marked - 100.0) < 1e-3);
        QCOMPARE(moves, int(std::ceil(100.0 / width)));
        QCOMPARE(forward, int(std::lround(100.0 * pulsesPerMm))); // 100 / 157.08 of 3200 pulses
        const JobVector& last = job.vectors.back();
        if (toZero) {
            QCOMPARE(int(last.kind), int(JobKind::AxisMove));
            QCOMPARE(last.value, -forward);
        } else {
            QVERIFY(last.kind != JobKind::AxisMove || last.value > 0);
        }
    }

    // A run whose travel over the job comes to more pulses than the controller takes is refused:
    // no turn of it wraps round to the other way.
    void axisModePastThePulseRangeIsRefused()
    {
        JobContext ctx = axisContext(1, false, 0.001f);
        ctx.sources[0].extAxes.at(1).axset.pitchPulse = 100000000;
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {polyline({{-50, 3}, {50, 3}})}, testPens(), ctx, job), kErrOutOfRange);
        QVERIFY(job.vectors.empty());
    }

    // The expansion carriage carries the whole field: a job narrower than the field is one strip,
    // followed by one move of its width.
    void expansionStripIsTheField()
    {
        MarkJob job;
        const JobContext ctx = axisContext(1, false, 16.0f, 0);
        QCOMPARE(JobBuilder::build(ShapeList {polyline({{0, 0}, {40, 0}})}, testPens(), ctx, job), kErrSuccess);
        QCOMPARE(job.count(JobKind::AxisMove), size_t(1));
        QCOMPARE(job.vectors.back().value, 40 * 200);
        QCOMPARE(job.count(JobKind::Mark), size_t(1));
    }

    // Rotary split runs: a 30 mm line is cut at the record's strip widths (the last one runs to
    // the far edge), the strips are marked from the left (direction 0) or from the top (direction
    // 1), each with its leading edge at the same place of the field, and the axis turns by a
    // strip's width between two strips only; "return after marking" turns it back at the end.
    void divisionRunCutsAtTheWidths_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<std::vector<float>>("widths");
        QTest::addColumn<int>("axisIndex");
        QTest::addColumn<bool>("back");
        QTest::addColumn<std::vector<double>>("pieces"); // lengths of the marked pieces, in order
        QTest::addColumn<std::vector<int>>("moves");
        QTest::addColumn<double>("lead"); // where every strip's leading edge is marked
        QTest::newRow("three strips from the left")
            << 0 << std::vector<float> {10, 10, 10} << 0 << false << std::vector<double> {10, 10, 10}
            << std::vector<int> {1600, 1600} << -5.0;
        QTest::newRow("uneven, back to the start")
            << 0 << std::vector<float> {5, 20, 5} << 0 << true << std::vector<double> {5, 20, 5}
            << std::vector<int> {800, 3200, -4000} << -2.5;
        QTest::newRow("from the top, turning the other way")
            << 1 << std::vector<float> {10, 20} << 0 << false << std::vector<double> {10, 20}
            << std::vector<int> {-1600} << 5.0;
        // The clamp turns the work by its circumference (50 pi mm) per 3200 pulses.
        QTest::newRow("clamp") << 0 << std::vector<float> {10, 20} << 1 << false << std::vector<double> {10, 20}
                               << std::vector<int> {204} << -5.0;
        QTest::newRow("no widths: one strip")
            << 0 << std::vector<float> {} << 0 << true << std::vector<double> {30} << std::vector<int> {} << -15.0;
        QTest::newRow("widths beyond the job cut nothing") << 0 << std::vector<float> {40, 5} << 0 << false
                                                           << std::vector<double> {30} << std::vector<int> {} << -15.0;
    }
    void divisionRunCutsAtTheWidths()
    {
        QFETCH(int, direction);
        QFETCH(std::vector<float>, widths);
        QFETCH(int, axisIndex);
        QFETCH(bool, back);
        QFETCH(std::vector<double>, pieces);
        QFETCH(std::vector<int>, moves);
        QFETCH(double, lead);
        const bool alongX = direction == 0;
        const auto line = alongX ? polyline({{0, 3}, {30, 3}}) : polyline({{3, 0}, {3, 30}});
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {line}, testPens(),
                                   divisionContext(direction, widths, axisIndex, back, 50.0f), job),
                 kErrSuccess);
        std::vector<double> marked;
        std::vector<int> turned;
        for (const JobVector& v : job.vectors) {
            if (v.kind == JobKind::AxisMove) {
                QCOMPARE(int(v.pen), 2);
                turned.push_back(v.value);
                continue;
            }
            if (v.kind != JobKind::Mark)
                continue;
            const double u0 = alongX ? v.x0 : v.y0, u1 = alongX ? v.x1 : v.y1;
            QCOMPARE(alongX ? double(v.y0) : double(v.x0), 3.0);
            const double leading = direction == 1 ? std::max(u0, u1) : std::min(u0, u1);
            QVERIFY2(std::abs(leading - lead) < 1e-3, qPrintable(QString::number(leading)));
            marked.push_back(std::abs(u1 - u0));
        }
        QCOMPARE(turned, moves);
        QCOMPARE(marked.size(), pieces.size());
        for (size_t i = 0; i < pieces.size(); ++i)
            QVERIFY2(std::abs(marked[i] - pieces[i]) < 1e-3, qPrintable(QString::number(marked[i])));
    }

    // A split run whose axis has no travel per turn, or a clamp without a diameter, is refused.
    void divisionRunWithoutTravelIsRefused()
    {
        MarkJob job;
        QCOMPARE(
            JobBuilder::build(ShapeList {square(0, 0)}, testPens(), divisionContext(0, {5, 5}, 1, false, 0.0f), job),
            kErrIllegalParam);
        QVERIFY(job.empty());
        JobContext ctx = divisionContext(0, {5, 5}, 0, false, 50.0f);
        ctx.divisionAxes[0].axset.screwPitch = 0.0f;
        QCOMPARE(JobBuilder::build(ShapeList {square(0, 0)}, testPens(), ctx, job), kErrIllegalParam);
        ctx = divisionContext(0, {5, 5}, 2, false, 50.0f);
        QCOMPARE(JobBuilder::build(ShapeList {square(0, 0)}, testPens(), ctx, job), kErrIllegalParam);
    }

    // A run whose axis has no travel per turn, or an axis the set does not have, is refused.
    void axisModeWithoutTravelIsRefused()
    {
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {square(0, 0)}, testPens(), axisContext(0, false, 0.0f), job),
                 kErrIllegalParam);
        QVERIFY(job.empty());
        JobContext ctx = axisContext(0, false, 10.0f);
        ctx.sources[0].extAxes.resize(1);
        QCOMPARE(JobBuilder::build(ShapeList {square(0, 0)}, testPens(), ctx, job), kErrIllegalParam);
    }

    // Bitmaps: a dot at the centre of every dark pixel, rows from the top, left to right; the
    // dots last the bitmap's point time, neighbours in a row follow without a jump.
    void bitmapRows()
    {
        auto b = bitmap({{0, 255, 0, 0}, {0, 100, 255, 255}}, 10, 20);
        b->changeMarkPointTime(300);
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {b}, testPens(), JobContext(), job), kErrSuccess);
        const auto dots = dotsOf(job);
        // Row 0: columns 0, 2, 3; row 1: columns 0 and 1 (grey 100 is dark in binary mode).
        const std::vector<std::pair<double, double>> expected
            = {{9.85, 20.05}, {10.05, 20.05}, {10.15, 20.05}, {9.85, 19.95}, {9.95, 19.95}};
        QCOMPARE(dots.size(), expected.size());
        for (size_t i = 0; i < dots.size(); ++i) {
            QVERIFY2(std::abs(dots[i].x0 - expected[i].first) < 1e-4
                         && std::abs(dots[i].y0 - expected[i].second) < 1e-4,
                     qPrintable(QStringLiteral("dot %1 at %2, %3").arg(i).arg(dots[i].x0).arg(dots[i].y0)));
            QCOMPARE(dots[i].value, 0); // the pen's power
        }
        // Jumps: to the first dot, over the gap, to the next row; neighbours step on (0.1 mm at
        // 4000 mm/s: 25 us more on the dot).
        QCOMPARE(job.count(JobKind::Jump), size_t(3));
        QCOMPARE(dots[0].durUs, 300u);
        QCOMPARE(dots[2].durUs, 325u);
        QCOMPARE(dots[4].durUs, 325u);
        QCOMPARE(job.count(JobKind::Mark), size_t(0));
    }

    void bitmapDualDirection()
    {
        auto b = bitmap({{0, 0, 255}, {0, 0, 255}, {255, 0, 0}}, 0, 0);
        b->changeDualDirection(true);
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {b}, testPens(), JobContext(), job), kErrSuccess);
        const auto dots = dotsOf(job);
        QCOMPARE(dots.size(), size_t(6));
        // Row 1 runs right to left.
        QVERIFY(dots[0].x0 < dots[1].x0);
        QVERIFY(dots[2].x0 > dots[3].x0);
        QVERIFY(dots[4].x0 < dots[5].x0);
        QVERIFY(std::abs(dots[2].x0 - dots[1].x0) < 1e-4);
    }

    // Grey mode: every pixel darker than white, with the power of the map's entry for its grey.
    void bitmapGreyPowers()
    {
        auto b = bitmap({{0, 64, 128, 255, 200}}, 0, 0);
        b->changeMarkMode(kImageMarkGrey);
        PointPowerMap map;
        for (int g = 0; g < 256; ++g)
            map[g] = 90.0f - g * 0.25f;
        map[200] = 0.2f; // rounds to nothing: not marked
        b->changePowerMap(map);
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {b}, testPens(), JobContext(), job), kErrSuccess);
        const auto dots = dotsOf(job);
        QCOMPARE(dots.size(), size_t(3));
        QCOMPARE(dots[0].value, 90);
        QCOMPARE(dots[1].value, 74);
        QCOMPARE(dots[2].value, 58);
        QVERIFY(std::abs(dots[2].x0 - dots[0].x0 - 0.2f) < 1e-4);
    }

    // A build tells how far it has come through the thread's progress sink: a share that only
    // rises, is told along the way (a picture's rows, a hatch's lines, shape after shape) and
    // ends whole.
    void buildTellsHowFarItHasCome_data()
    {
        QTest::addColumn<ShapeList>("shapes");
        QTest::addColumn<int>("between"); // shares told at least, strictly between none and all
        QTest::newRow("picture") << ShapeList {longShape("picture")} << 100;
        QTest::newRow("hatch") << ShapeList {longShape("hatch")} << 100;
        QTest::newRow("text") << ShapeList {longShape("text")} << 1;
        ShapeList squares;
        for (int i = 0; i < 300; ++i)
            squares.push_back(square(i % 20, i / 20, 0.5));
        QTest::newRow("300 squares") << squares << 100;
    }
    void buildTellsHowFarItHasCome()
    {
        QFETCH(ShapeList, shapes);
        QFETCH(int, between);
        const auto noProbe = qScopeGuard([] { utils::setCancellationProbe(nullptr); }); // also on a failure
        std::atomic<bool> cancel {false};
        std::atomic<int> sink {-1};
        std::vector<int> seen;
        utils::setCancellationProbe([&](uint64_t) { seen.push_back(sink.load()); });
        MarkJob job;
        {
            const utils::ProgressScope told(&sink);
            QCOMPARE(uint(JobBuilder::build(shapes, testPens(), JobContext(), job, &cancel)), uint(kErrSuccess));
        }
        utils::setCancellationProbe(nullptr);
        QCOMPARE(sink.load(), 1000);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
        const auto told = std::count_if(seen.begin(), seen.end(), [](int v) { return v > 0 && v < 1000; });
        QVERIFY2(told >= between, qPrintable(QString::number(told)));

        // Without a sink the same build tells nothing, and the sink is left as it was.
        sink = -1;
        QCOMPARE(uint(JobBuilder::build(shapes, testPens(), JobContext(), job, &cancel)), uint(kErrSuccess));
        QCOMPARE(sink.load(), -1);
    }

    // A picture's job is its dots worked out the plain way, vector for vector, in every picture
    // mode (grey, 1-bit, dithered, each segment method), in both directions, turned and scaled,
    // resampled to the fixed resolution, with gaps (jumps short and past the jump's longest
    // delay) and with passes.
    void bitmapJobIsThePlainOne_data()
    {
        QTest::addColumn<int>("markMode");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("dual");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<int>("fixedDpi"); // 0: pixel by pixel
        QTest::addColumn<int>("passes");
        QTest::newRow("grey") << int(kImageMarkGrey) << 1 << false << false << 0 << 1;
        QTest::newRow("grey, original levels") << int(kImageMarkGrey) << 0 << false << false << 0 << 1;
        QTest::newRow("grey, both directions") << int(kImageMarkGrey) << 1 << true << false << 0 << 1;
        QTest::newRow("grey, turned, 2 passes") << int(kImageMarkGrey) << 1 << true << true << 0 << 2;
        QTest::newRow("grey at 300 dpi") << int(kImageMarkGrey) << 1 << false << true << 300 << 1;
        QTest::newRow("1-bit") << int(kImageMarkBinary) << 0 << false << false << 0 << 1;
        QTest::newRow("1-bit, both directions, turned") << int(kImageMarkBinary) << 1 << true << true << 0 << 1;
        QTest::newRow("dithered") << int(kImageMarkBinary) << 7 << false << false << 0 << 1;
        QTest::newRow("dithered, both directions, 3 passes") << int(kImageMarkBinary) << 7 << true << false << 0 << 3;
        QTest::newRow("dithered at 150 dpi, turned") << int(kImageMarkBinary) << 7 << false << true << 150 << 1;
    }
    void bitmapJobIsThePlainOne()
    {
        QFETCH(int, markMode);
        QFETCH(int, method);
        QFETCH(bool, dual);
        QFETCH(bool, turned);
        QFETCH(int, fixedDpi);
        QFETCH(int, passes);
        // Levels over the whole range with white holes, and a white band of 300 pixels (30 mm,
        // past the jump's 20 mm) in the middle of every row.
        const auto b = picture(700, 40, [](int x, int y) {
            if ((x >= 200 && x < 500) || (x * 3 + y * 5) % 17 == 0)
                return 255;
            return (x * 11 + y * 7) % 256;
        });
        b->changeMarkMode(markMode);
        SegmentParam segment = b->getSegment();
        segment.method = uint8_t(method);
        b->changeSegment(segment);
        b->changeDualDirection(dual);
        b->changeMarkPointTime(70);
        if (fixedDpi > 0) {
            b->changeFixDPI(true);
            b->changeFixedDPIX(uint16_t(fixedDpi));
            b->changeFixedDPIY(uint16_t(fixedDpi));
        }
        PointPowerMap map;
        for (int g = 0; g < 256; ++g)
            map[g] = 99.7f - g * 0.391f; // rounds to 0 for the lightest
        b->changePowerMap(map);
        if (turned) {
            b->rotate(33, PointF2d(1, 2));
            b->scaleEx(1.3, 0.8, PointF2d(0, 0));
        }
        b->translate(-3, 4);
        const ZurPenArray pens = testPens(100.0f, passes);
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {b}, pens, JobContext(), job), kErrSuccess);
        const MarkJob expected = plainBitmapJob(*b, pens[size_t(b->getPenNo())]);
        QVERIFY(expected.count(JobKind::Dot) > 1000);
        QVERIFY(expected.count(JobKind::Jump) > size_t(40 * passes));
        const QString differs = jobDifference(job, expected);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // The same on random pictures: sizes, levels, modes, directions, placements and pens drawn
    // at random (a fixed seed), each job vector for vector the plain one.
    void bitmapJobIsThePlainOneOnRandomPictures()
    {
        std::mt19937 random(20261217);
        const auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
        for (int round = 0; round < 60; ++round) {
            const int w = uniform(1, 90), h = uniform(1, 40);
            const int white = uniform(0, 100); // per cent of white pixels
            std::vector<int> levels(size_t(w * h));
            for (int& l : levels)
                l = uniform(0, 99) < white ? 255 : uniform(0, 255);
            const auto b = picture(w, h, [&](int x, int y) { return levels[size_t(y * w + x)]; });
            b->changeMarkMode(uniform(0, 1));
            SegmentParam segment = b->getSegment();
            segment.method = uint8_t(std::array<int, 3> {0, 1, 7}[size_t(uniform(0, 2))]);
            b->changeSegment(segment);
            b->changeDualDirection(uniform(0, 1) == 1);
            b->changeMarkPointTime(uint16_t(uniform(0, 500)));
            b->changeReverse(uniform(0, 3) == 0);
            if (uniform(0, 1) == 1)
                b->rotate(uniform(-180, 180), PointF2d(uniform(-5, 5), 0));
            b->translate(uniform(-40, 40) * 0.37, uniform(-40, 40) * 0.53);
            ZurPenArray pens = testPens(100.0f, uniform(1, 3));
            pens[0].jumpSpeed = float(uniform(100, 9000));
            pens[0].jumpMaxDist = float(uniform(0, 30));
            pens[0].jumpMinDelay = uniform(0, 300);
            pens[0].jumpMaxDelay = uniform(0, 900);
            MarkJob job;
            const SdkError e = JobBuilder::build(ShapeList {b}, pens, JobContext(), job);
            const MarkJob expected = plainBitmapJob(*b, pens[0]);
            QCOMPARE(uint(e), uint(expected.empty() ? kErrNoShape : kErrSuccess));
            const QString differs = jobDifference(job, expected);
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(differs)));
        }
    }

    // A picture's job holds the picture, not a vector a dot, and reads its dots out as the plain
    // way writes them, step for step: over pictures of every shape (one pixel, one row, one
    // column, odd sizes, blank rows and columns, all white), in each mode, in both directions,
    // placed far off and with passes. The picture's record tells what it reads out (steps, dots,
    // time), and writing its dots out as vectors changes none of them.
    void pictureDotsReadAsThePlainOnes_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("markMode");
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("dual");
        QTest::addColumn<int>("passes");
        QTest::addColumn<double>("offset");
        const int grey = int(kImageMarkGrey), binary = int(kImageMarkBinary);
        QTest::newRow("grey 37 x 23") << 37 << 23 << "levels" << grey << 1 << false << 1 << 0.0;
        QTest::newRow("grey, both directions, odd rows") << 33 << 9 << "levels" << grey << 1 << true << 1 << 0.0;
        QTest::newRow("dithered 64 x 31") << 64 << 31 << "levels" << binary << 7 << false << 1 << 0.0;
        QTest::newRow("dithered, both directions, 3 passes") << 29 << 17 << "levels" << binary << 7 << true << 3 << 0.0;
        QTest::newRow("1-bit") << 41 << 13 << "levels" << binary << 0 << false << 1 << 0.0;
        QTest::newRow("blank rows and columns") << 40 << 30 << "blank lines" << grey << 1 << true << 2 << 0.0;
        QTest::newRow("blank rows and columns, 1-bit") << 40 << 30 << "blank lines" << binary << 0 << false << 1 << 0.0;
        QTest::newRow("1 x 1") << 1 << 1 << "black" << grey << 1 << false << 1 << 0.0;
        QTest::newRow("1 x 1, both directions, 2 passes") << 1 << 1 << "black" << binary << 0 << true << 2 << 0.0;
        QTest::newRow("one row") << 301 << 1 << "levels" << grey << 1 << true << 1 << 0.0;
        QTest::newRow("one column") << 1 << 57 << "levels" << grey << 1 << true << 2 << 0.0;
        QTest::newRow("all white") << 20 << 10 << "white" << grey << 1 << false << 1 << 0.0;
        QTest::newRow("placed far off") << 45 << 19 << "levels" << grey << 1 << true << 1 << 300.0;
        QTest::newRow("placed far off, dithered") << 45 << 19 << "blank lines" << binary << 7 << false << 2 << -250.0;
    }
    void pictureDotsReadAsThePlainOnes()
    {
        QFETCH(int, w);
        QFETCH(int, h);
        QFETCH(QString, pattern);
        QFETCH(int, markMode);
        QFETCH(int, method);
        QFETCH(bool, dual);
        QFETCH(int, passes);
        QFETCH(double, offset);
        const auto b = picture(w, h, [&](int x, int y) {
            if (pattern == QLatin1String("white"))
                return 255;
            if (pattern == QLatin1String("black"))
                return 0;
            // Rows 3 and 4 and every seventh column left blank, white holes elsewhere.
            if (pattern == QLatin1String("blank lines") && (y == 3 || y == 4 || x % 7 == 2))
                return 255;
            return (x * 5 + y * 3) % 11 == 0 ? 255 : (x * 13 + y * 29) % 256;
        });
        b->changeMarkMode(markMode);
        SegmentParam segment = b->getSegment();
        segment.method = uint8_t(method);
        b->changeSegment(segment);
        b->changeDualDirection(dual);
        b->changeMarkPointTime(45);
        b->translate(offset, -offset * 0.7);
        const ZurPenArray pens = testPens(100.0f, passes);
        MarkJob job;
        const SdkError e = JobBuilder::build(ShapeList {b}, pens, JobContext(), job);
        const MarkJob expected = plainBitmapJob(*b, pens[0]);
        QCOMPARE(uint(e), uint(expected.empty() ? kErrNoShape : kErrSuccess));
        QString differs = jobDifference(job, expected);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        if (expected.empty())
            return;

        // The picture is held as its raster, with no vector of its own.
        QCOMPARE(job.vectors.size(), size_t(0));
        QCOMPARE(job.pictures.size(), size_t(1));
        const JobPicture& held = job.pictures.front();
        QCOMPARE(held.raster.width() * held.raster.height(), w * h);
        size_t steps = 0, dots = 0;
        uint64_t us = 0;
        QVERIFY(held.forEachStep([&](const JobVector& v) {
            ++steps;
            dots += v.kind == JobKind::Dot ? 1 : 0;
            us += v.durUs;
            return true;
        }));
        QCOMPARE(steps, held.steps);
        QCOMPARE(dots, held.dots);
        QCOMPARE(us, held.totalUs);
        QCOMPARE(job.steps(), expected.vectors.size());
        QCOMPARE(job.count(JobKind::Dot), expected.count(JobKind::Dot));
        QCOMPARE(job.count(JobKind::Jump), expected.count(JobKind::Jump));
        const std::vector<JobVector> last = stepsOf(expected);
        QCOMPARE(float(held.end.x()), last.back().x1); // where the galvo was left
        QCOMPARE(float(held.end.y()), last.back().y1);

        // A reading stopped halfway stops there.
        size_t read = 0;
        QVERIFY(!job.forEachStep([&read, half = steps / 2](const JobVector&) { return ++read <= half; }));
        QCOMPARE(read, steps / 2 + 1);

        // Written out, the dots are the same vectors.
        MarkJob written = job;
        written.expandPictures();
        QCOMPARE(written.pictures.size(), size_t(0));
        differs = jobDifference(written, expected);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
        QVERIFY(
            std::memcmp(written.vectors.data(), expected.vectors.data(), expected.vectors.size() * sizeof(JobVector))
            == 0);
    }

    // Among other shapes, with other pens, a picture's steps come where its shape stands: the pen
    // change's wait on its first step, the galvo taken on from where the shape before left it,
    // the shape after jumped to from its last dot; the job reads as the same steps once written
    // out, and its time is that of its steps.
    void pictureAmongShapes()
    {
        const auto b = picture(23, 11, [](int x, int y) { return (x + y) % 5 == 0 ? 255 : x * 11; });
        b->changeDualDirection(true);
        b->changePenNo(2);
        const auto before = square(-20, 5), after = square(20, -5);
        before->changePenNo(1);
        after->changePenNo(1);
        const ZurPenArray pens = testPens();
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {before, b, after, b}, pens, JobContext(), job), kErrSuccess);
        QCOMPARE(job.pictures.size(), size_t(2));
        MarkJob square1;
        QCOMPARE(JobBuilder::build(ShapeList {before}, pens, JobContext(), square1), kErrSuccess);
        QCOMPARE(job.pictures[0].at, square1.vectors.size());

        const std::vector<JobVector> steps = stepsOf(job);
        QCOMPARE(steps.size(), job.steps());
        uint64_t total = 0;
        for (const JobVector& v : steps)
            total += v.durUs;
        QCOMPARE(total, job.totalUs);
        // The picture alone, with its pen, from the origin: the same dots, each with its jump.
        MarkJob alone;
        QCOMPARE(JobBuilder::build(ShapeList {b}, pens, JobContext(), alone), kErrSuccess);
        const std::vector<JobVector> own = stepsOf(alone);
        const size_t first = square1.vectors.size();
        const JobVector& jump = steps[first];
        QCOMPARE(int(jump.kind), int(JobKind::Jump));
        QVERIFY(jump.flags & JobVector::kFlagPenChange);
        QCOMPARE(int(jump.pen), 2);
        QCOMPARE(jump.x0, square1.vectors.back().x1);
        QCOMPARE(jump.y0, square1.vectors.back().y1);
        QCOMPARE(jump.x1, own.front().x1);
        QCOMPARE(jump.y1, own.front().y1);
        const double d = std::hypot(double(jump.x1) - double(jump.x0), double(jump.y1) - double(jump.y0));
        QVERIFY(std::abs(double(jump.durUs) - (jumpUs(d) + 20000.0)) <= 1.0); // the pen's 20 ms wait
        for (size_t i = 1; i < own.size(); ++i) {
            JobVector expected = own[i];
            expected.shape = 1; // the second shape of the job
            QVERIFY2(std::memcmp(&steps[first + i], &expected, sizeof(JobVector)) == 0,
                     qPrintable(QStringLiteral("picture step %1").arg(i)));
        }
        // The square after it is jumped to from the picture's last dot, with its own pen.
        const JobVector& next = steps[first + own.size()];
        QCOMPARE(int(next.kind), int(JobKind::Jump));
        QVERIFY(next.flags & JobVector::kFlagPenChange);
        QCOMPARE(next.x0, own.back().x1);
        QCOMPARE(next.y0, own.back().y1);
        QCOMPARE(int(steps[first + own.size() + 1].pen), 1);

        MarkJob written = job;
        written.expandPictures();
        QCOMPARE(written.vectors.size(), steps.size());
        QVERIFY(std::memcmp(written.vectors.data(), steps.data(), steps.size() * sizeof(JobVector)) == 0);
        QCOMPARE(written.count(JobKind::Dot), job.count(JobKind::Dot));
        QCOMPARE(written.count(JobKind::Jump), job.count(JobKind::Jump));
        QCOMPARE(written.count(JobKind::Mark), job.count(JobKind::Mark));
        QVERIFY(written.markPaths() == job.markPaths());
    }

    // A large picture's job holds a few bytes a dot (its raster shared with the picture), not a
    // vector of 32 bytes a dot: 4 million dots are not 128 MB of job.
    void aPictureJobIsAsSmallAsItsPicture()
    {
        const auto b = picture(2000, 2000, [](int x, int y) { return (x * 7 + y * 3) % 250; });
        b->changeMarkMode(kImageMarkGrey);
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {b}, testPens(), JobContext(), job), kErrSuccess);
        QCOMPARE(job.count(JobKind::Dot), size_t(2000 * 2000));
        size_t held = job.vectors.capacity() * sizeof(JobVector);
        for (const JobPicture& p : job.pictures)
            held += sizeof p + size_t(p.raster.toQImage().sizeInBytes());
        QVERIFY2(held <= size_t(2) * 2000 * 2000, qPrintable(QStringLiteral("%1 bytes").arg(held)));
    }

    // A build given up from another thread ends with kErrMarkCancelled and an empty job; the same
    // flag left clear builds it.
    void cancelledBuildEnds()
    {
        const ShapeList shapes {bitmap({{0, 0}, {0, 0}}, 0, 0), bitmap({{0}}, 5, 5)};
        std::atomic<bool> cancel {true};
        MarkJob job;
        QCOMPARE(uint(JobBuilder::build(shapes, testPens(), JobContext(), job, &cancel)), uint(kErrMarkCancelled));
        QVERIFY(job.empty());
        cancel = false;
        QCOMPARE(uint(JobBuilder::build(shapes, testPens(), JobContext(), job, &cancel)), uint(kErrSuccess));
        QCOMPARE(job.count(JobKind::Dot), size_t(5));
    }

    // A cancel that comes while the one long shape of a job is built ends the build at the next
    // cancellation point, with kErrMarkCancelled and no vectors, also when it comes at the very
    // last point: no job leaves the builder after the flag. The points lie close together in
    // the builder's work (a point every picture row, every few hatch lines, every glyph), so
    // Cancel takes effect within that much work, whatever the document holds.
    void cancelInsideALongShape_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("pointsAtLeast"); // the granularity: points in an uncancelled build
        QTest::addColumn<double>("at"); // where the flag is set, as a share of those points
        // Rows are read twice (counted, then marked); hatch lines are swept and then chained.
        for (double at : {0.01, 0.5, 1.0}) {
            const QByteArray where = QByteArray::number(at);
            QTest::newRow("picture " + where) << "picture" << 2 * 1200 << at;
            QTest::newRow("hatch " + where) << "hatch" << 2 * 12000 / 64 << at;
            QTest::newRow("text " + where) << "text" << 3000 << at;
        }
    }
    void cancelInsideALongShape()
    {
        QFETCH(QString, kind);
        QFETCH(int, pointsAtLeast);
        QFETCH(double, at);
        const auto noProbe = qScopeGuard([] { utils::setCancellationProbe(nullptr); }); // also on a failure
        std::atomic<bool> cancel {false};
        uint64_t points = 0;
        utils::setCancellationProbe([&points](uint64_t passed) { points = passed; });
        MarkJob whole;
        const SdkError built = JobBuilder::build({longShape(kind)}, testPens(), JobContext(), whole, &cancel);
        utils::setCancellationProbe(nullptr);
        QCOMPARE(uint(built), uint(kErrSuccess));
        QVERIFY(!whole.empty());
        QVERIFY2(points >= uint64_t(pointsAtLeast), qPrintable(QString::number(points)));

        // The same build of a fresh shape, cancelled from inside its work.
        const ShapeList shapes {longShape(kind)};
        const uint64_t flagAt = std::max<uint64_t>(1, uint64_t(double(points) * at));
        uint64_t last = 0;
        utils::setCancellationProbe([&](uint64_t passed) {
            last = passed;
            if (passed == flagAt)
                cancel = true;
        });
        MarkJob job;
        const SdkError e = JobBuilder::build(shapes, testPens(), JobContext(), job, &cancel);
        utils::setCancellationProbe(nullptr);
        QCOMPARE(uint(e), uint(kErrMarkCancelled));
        QVERIFY(job.empty());
        QCOMPARE(job.totalUs, uint64_t(0));
        // Nothing of the work went on past the point where the flag was seen.
        QCOMPARE(last, flagAt);
    }

    // A build given up inside a shape keeps nothing half made: cancelled at any of points spread
    // over its work, the shape then builds the job of a shape never cancelled.
    void aCancelledBuildLeavesTheShapesWhole_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"picture", "hatch", "text"})
            QTest::newRow(kind) << kind;
    }
    void aCancelledBuildLeavesTheShapesWhole()
    {
        QFETCH(QString, kind);
        const auto noProbe = qScopeGuard([] { utils::setCancellationProbe(nullptr); }); // also on a failure
        std::atomic<bool> cancel {false};
        uint64_t points = 0;
        utils::setCancellationProbe([&points](uint64_t passed) { points = passed; });
        MarkJob expected;
        QCOMPARE(uint(JobBuilder::build({longShape(kind)}, testPens(), JobContext(), expected, &cancel)),
                 uint(kErrSuccess));

        for (uint64_t flagAt : {uint64_t(1), points / 7, points / 3, points / 2, points - 1}) {
            const ShapePtr shape = longShape(kind);
            utils::setCancellationProbe([&cancel, flagAt](uint64_t passed) {
                if (passed == flagAt)
                    cancel = true;
            });
            MarkJob job;
            const SdkError e = JobBuilder::build({shape}, testPens(), JobContext(), job, &cancel);
            utils::setCancellationProbe(nullptr);
            QCOMPARE(uint(e), uint(kErrMarkCancelled));
            QVERIFY(job.empty());

            cancel = false;
            MarkJob again;
            QCOMPARE(uint(JobBuilder::build({shape}, testPens(), JobContext(), again, &cancel)), uint(kErrSuccess));
            const QString differs = jobDifference(again, expected);
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        }
    }

    // A Cancel that comes once the job is made, after the build's last cancellation point and
    // before the job is handed out, still gives the job up: kErrMarkCancelled, nothing handed
    // out. So for a job of every kind of work, an axis run's strips included.
    void aCancelAsTheBuildEndsHandsOutNoJob_data()
    {
        QTest::addColumn<ShapePtr>("shape");
        QTest::addColumn<int>("mode"); // the control record's
        QTest::newRow("square") << ShapePtr(square(0, 0)) << 0;
        QTest::newRow("picture") << longShape("picture") << 0;
        QTest::newRow("hatch") << longShape("hatch") << 0;
        QTest::newRow("text") << longShape("text") << 0;
        QTest::newRow("axis run of a square") << ShapePtr(square(0, 0, 30)) << 16;
    }
    void aCancelAsTheBuildEndsHandsOutNoJob()
    {
        QFETCH(ShapePtr, shape);
        QFETCH(int, mode);
        const auto noHooks = qScopeGuard([] {
            utils::setCancellationProbe(nullptr);
            JobBuilder::setBuiltHookForTests(nullptr);
        });
        const JobContext ctx = mode == 16 ? axisContext(0, true, 20.0f) : JobContext();
        std::atomic<bool> cancel {false};
        uint64_t points = 0;
        utils::setCancellationProbe([&points](uint64_t passed) { points = passed; });
        uint64_t pointsAtTheEnd = 0;
        int hooked = 0;
        JobBuilder::setBuiltHookForTests([&] {
            ++hooked;
            pointsAtTheEnd = points;
            cancel = true;
        });
        MarkJob job;
        job.vectors.resize(3); // what an earlier job left
        const SdkError e = JobBuilder::build({shape}, testPens(), ctx, job, &cancel);
        QCOMPARE(hooked, 1);
        QVERIFY(pointsAtTheEnd > 0);
        QCOMPARE(points, pointsAtTheEnd); // no cancellation point after the hook: only the last check sees it
        QCOMPARE(uint(e), uint(kErrMarkCancelled));
        QVERIFY(job.empty());
        QCOMPARE(job.totalUs, uint64_t(0));

        // Not cancelled, the same build hands the job out.
        cancel = false;
        JobBuilder::setBuiltHookForTests([&hooked] { ++hooked; });
        QCOMPARE(uint(JobBuilder::build({shape}, testPens(), ctx, job, &cancel)), uint(kErrSuccess));
        QCOMPARE(hooked, 2);
        QVERIFY(job.count(JobKind::Mark) + job.count(JobKind::Dot) > 0);
        if (mode == 16)
            QVERIFY(job.count(JobKind::AxisMove) > 0);
    }

    // The bitmap's matrix turns the rows with it; an all-white bitmap marks nothing.
    // A job past its bound (kMaxVectors) is refused before its list is allocated, whatever makes
    // it large: a bitmap's dots and passes, a raster past the picture bounds, many line points.
    void oversizedJobsAreRefused_data()
    {
        QTest::addColumn<ShapePtr>("shape");
        QTest::addColumn<int>("passes");
        QTest::addColumn<uint>("code");
        const auto line = [](int points) {
            std::vector<PointF2d> pts;
            pts.reserve(size_t(points));
            for (int i = 0; i < points; ++i)
                pts.emplace_back(i % 100 * 0.1, i / 100 * 0.1);
            return std::static_pointer_cast<ShapeEntity>(polyline(std::move(pts)));
        };
        // A dot and a jump for each of 1024 rows, a dot for the other 1023 pixels of a row.
        QTest::newRow("bitmap of 1 Mpx, 33 passes (34.6 M vectors)")
            << ShapePtr(blackPicture(1024, 1024, 254)) << 33 << uint(kErrTooMuchItems);
        QTest::newRow("bitmap of 1 Mpx, once") << ShapePtr(blackPicture(1024, 1024, 254)) << 1 << uint(kErrSuccess);
        // 100 pixels at 1 dpi are 2.54 m: 20,000 x 20,000 pixels at 200 dpi.
        QTest::newRow("raster past the picture bounds")
            << ShapePtr(blackPicture(100, 100, 1, 200)) << 1 << uint(kErrTooMuchItems);
        QTest::newRow("raster within the bounds")
            << ShapePtr(blackPicture(100, 100, 10, 200)) << 1 << uint(kErrSuccess);
        QTest::newRow("200,000 line points, 200 passes") << line(200000) << 200 << uint(kErrTooMuchItems);
        QTest::newRow("200,000 line points, twice") << line(200000) << 2 << uint(kErrSuccess);
    }
    void oversizedJobsAreRefused()
    {
        QFETCH(ShapePtr, shape);
        QFETCH(int, passes);
        QFETCH(uint, code);
        MarkJob job;
        QCOMPARE(uint(JobBuilder::build(ShapeList {shape}, testPens(100.0f, passes), JobContext(), job)), code);
        if (code == kErrSuccess) {
            QVERIFY(!job.empty());
            QVERIFY(job.steps() <= JobBuilder::kMaxVectors);
            return;
        }
        QVERIFY(job.empty());
        // Nothing near the job's size was allocated (the list may hold spare storage of an earlier job).
        QVERIFY2(job.vectors.capacity() * sizeof(JobVector) < (size_t(256) << 20),
                 qPrintable(QString::number(job.vectors.capacity())));
    }

    // A picture held by groups marks at its own resolution over the size it is placed at, as it
    // does once the groups are broken up: the same dots at the same pitch, the same time, vector
    // for vector. Groups scaled evenly and unevenly, turned, nested, the picture scaled in them.
    void pictureInScaledGroupsMarksAtItsResolution_data()
    {
        QTest::addColumn<std::vector<double>>("groups"); // sx, sy, degrees per group, innermost first
        QTest::addColumn<double>("ownScale");
        QTest::newRow("group scaled 2.63") << std::vector<double> {2.63, 2.63, 0} << 1.0;
        QTest::newRow("group scaled 0.4 x 1.7") << std::vector<double> {0.4, 1.7, 0} << 1.0;
        QTest::newRow("picture scaled 1.5 in a group scaled 0.6") << std::vector<double> {0.6, 0.6, 0} << 1.5;
        QTest::newRow("nested: 0.5 in 3.1 turned 30 degrees") << std::vector<double> {0.5, 0.5, 0, 3.1, 3.1, 30} << 1.0;
        QTest::newRow("three deep, each scaled and turned")
            << std::vector<double> {1.3, 1.1, 10, 0.8, 0.8, -45, 1.9, 1.9, 90} << 0.9;
    }
    void pictureInScaledGroupsMarksAtItsResolution()
    {
        QFETCH(std::vector<double>, groups);
        QFETCH(double, ownScale);
        // 120 x 90 pixels at 200 dpi, marked at a fixed 200 dpi: no pixel white, every one a dot.
        QImage grey(120, 90, QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar((x * 7 + y * 3) % 200);
        const auto pic = std::make_shared<ImageEntity>("grey");
        pic->changeOriginalImage(utils::Image::fromQImage(grey, 200, 200));
        pic->changeMarkMode(kImageMarkGrey);
        pic->changeFixDPI(true);
        pic->changeFixedDPIX(200);
        pic->changeFixedDPIY(200);
        PointPowerMap map;
        for (int g = 0; g < 256; ++g)
            map[g] = 90.0f - g * 0.3f;
        pic->changePowerMap(map);
        pic->scaleEx(ownScale, ownScale, PointF2d(0, 0));
        pic->translate(3, -2);
        ShapePtr held = pic;
        for (size_t i = 0; i + 2 < groups.size(); i += 3) {
            auto group = std::make_shared<GroupEntity>("group");
            QCOMPARE(group->changeSubShapeList(ShapeList {held}), kErrSuccess);
            QCOMPARE(group->scaleEx(groups[i], groups[i + 1], PointF2d(1, 1)), kErrSuccess);
            group->rotate(groups[i + 2], PointF2d(-2, 5));
            held = group;
        }
        // Broken up: the picture alone, placed by its own matrix and those of the groups.
        Matrix2d placed = pic->getMatrix();
        std::vector<const ShapeEntity*> chain;
        for (const ShapeEntity* g = held.get(); g != pic.get(); g = g->getSubShapeList().front().get())
            chain.push_back(g);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            placed = placed * (*it)->getMatrix();
        const auto alone = std::dynamic_pointer_cast<ImageEntity>(pic->clone(false));
        QCOMPARE(alone->changeMatrix(placed), kErrSuccess);

        const ZurPenArray pens = testPens();
        MarkJob grouped, ungrouped;
        QCOMPARE(JobBuilder::build(ShapeList {held}, pens, JobContext(), grouped), kErrSuccess);
        QCOMPARE(JobBuilder::build(ShapeList {alone}, pens, JobContext(), ungrouped), kErrSuccess);
        // Its resolution over its placed size: 200 dpi on both axes.
        const double placedW = alone->widthMM() * std::hypot(placed.m[0], placed.m[1]);
        const double placedH = alone->heightMM() * std::hypot(placed.m[2], placed.m[3]);
        const size_t columns = size_t(std::lround(placedW / 25.4 * 200)),
                     rows = size_t(std::lround(placedH / 25.4 * 200));
        QCOMPARE(grouped.pictures.size(), size_t(1));
        QCOMPARE(grouped.pictures.front().dots, columns * rows);
        const double pitch = std::hypot(grouped.pictures.front().along.x(), grouped.pictures.front().along.y());
        QVERIFY2(std::abs(pitch - placedW / double(columns)) < 1e-9, qPrintable(QString::number(pitch)));
        // Within the half pixel that whole columns round off.
        QVERIFY2(std::abs(pitch - 25.4 / 200) <= 0.5 / double(columns) * 25.4 / 200 + 1e-12,
                 qPrintable(QString::number(pitch)));
        QCOMPARE(grouped.totalUs, ungrouped.totalUs);
        const QString differs = jobDifference(grouped, ungrouped);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    void bitmapTurnedAndBlank()
    {
        auto b = bitmap({{0, 0}}, 0, 0);
        b->rotate(90, PointF2d(0, 0));
        MarkJob job;
        QCOMPARE(JobBuilder::build(ShapeList {b}, testPens(), JobContext(), job), kErrSuccess);
        const auto dots = dotsOf(job);
        QCOMPARE(dots.size(), size_t(2));
        QVERIFY(std::abs(dots[0].x0 - dots[1].x0) < 1e-4);
        QVERIFY(std::abs(std::abs(dots[1].y0 - dots[0].y0) - 0.1f) < 1e-4);

        MarkJob blank;
        QCOMPARE(JobBuilder::build(ShapeList {bitmap({{255, 255}}, 0, 0)}, testPens(), JobContext(), blank),
                 kErrNoShape);
    }
};

// A text's outline font is read through Qt's font engine, which needs the GUI application.
QUORIX_TEST_MAIN(TestMarkJob)
#include "tst_mark_job.moc"
