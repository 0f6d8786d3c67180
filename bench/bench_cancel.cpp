// How long a job build goes on once it is cancelled. Run by hand (offscreen is enough):
//   bench_cancel [picture side px] [hatch spacing mm] [text letters]
// For each of one large shape — a grey picture marked pixel by pixel (3000 x 3000, 120 mm), a
// cross-hatched 100 mm square (0.0005 mm: 400,000 lines) and a long text (200,000 letters) — it
// prints the time of a whole build, then sets the cancel flag from another thread at a tenth, half
// and nine tenths of that time into fresh builds, and prints how long each build went on after the
// flag (wall clock, ms) and what it returned (0 success, 0x300011 cancelled). Each build takes a
// fresh shape: nothing is kept from the one before.

#include "mark/Job.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeList.h"
#include "shape/TextEntity.h"

#include <QGuiApplication>
#include <QImage>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

ShapePtr picture(int side)
{
    QImage grey(side, side, QImage::Format_Grayscale8);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            grey.scanLine(y)[x] = uchar((x * 7 + y * 3) % 250);
    auto e = std::make_shared<ImageEntity>("picture");
    e->changeOriginalImage(utils::Image::fromQImage(grey, side * 25.4 / 120.0, side * 25.4 / 120.0));
    e->changeMarkMode(kImageMarkGrey);
    e->changeFixDPI(false);
    return e;
}

ShapePtr hatch(double spacing)
{
    auto r = std::make_shared<RectangleEntity>();
    r->changeWidth(100.0);
    r->changeHeight(100.0);
    FillParam fill = r->getFillParam();
    fill.layers[0].enable = true;
    fill.layers[0].crossFill = true;
    fill.layers[0].setSpace(spacing);
    r->changeFillParam(fill);
    return r;
}

ShapePtr text(int letters)
{
    return std::make_shared<TextEntity>("text", std::wstring(size_t(letters), L'M'));
}

ZurPenArray pens()
{
    ZurPenArray p;
    for (ZurPenParam& pen : p)
        pen.runSpeed = 1000.0f;
    return p;
}

// A build of a fresh shape; with `cancelAfterMs` >= 0 the flag is set that long after it began.
// Returns the build's time, and through `afterFlagMs` how long it went on after the flag.
double build(const std::function<ShapePtr()>& make, double cancelAfterMs, double& afterFlagMs, SdkError& result)
{
    const ShapeList shapes {make()};
    std::atomic<bool> cancel {false};
    std::atomic<bool> done {false};
    Clock::time_point flagged;
    std::thread canceller;
    const Clock::time_point start = Clock::now();
    if (cancelAfterMs >= 0.0) {
        canceller = std::thread([&] {
            while (!done && msSince(start) < cancelAfterMs)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            flagged = Clock::now();
            cancel = true;
        });
    }
    MarkJob job;
    result = JobBuilder::build(shapes, pens(), JobContext(), job, &cancel);
    const Clock::time_point end = Clock::now();
    done = true;
    if (canceller.joinable())
        canceller.join();
    afterFlagMs = cancelAfterMs >= 0.0 && flagged < end
                      ? std::chrono::duration<double, std::milli>(end - flagged).count()
                      : 0.0;
    return std::chrono::duration<double, std::milli>(end - start).count();
}

void measure(const char* name, const std::function<ShapePtr()>& make)
{
    double after = 0.0;
    SdkError result = kErrSuccess;
    build(make, -1.0, after, result); // the first build of a size also maps its memory
    const double whole = build(make, -1.0, after, result);
    std::printf("%-8s whole build %8.0f ms (result 0x%x)\n", name, whole, unsigned(result));
    for (double share : {0.1, 0.5, 0.9}) {
        const double at = whole * share;
        const double took = build(make, at, after, result);
        std::printf("%-8s cancel at %6.0f ms: went on %7.1f ms after the flag, build %7.0f ms, result 0x%x\n", name, at,
                    after, took, unsigned(result));
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // a text's outline font is read through Qt's font engine
    const int side = argc > 1 ? std::atoi(argv[1]) : 3000;
    const double spacing = argc > 2 ? std::atof(argv[2]) : 0.0005;
    const int letters = argc > 3 ? std::atoi(argv[3]) : 200000;
    measure("picture", [side] { return picture(side); });
    measure("hatch", [spacing] { return hatch(spacing); });
    measure("text", [letters] { return text(letters); });
    return 0;
}
