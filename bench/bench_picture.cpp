// Picture and pencil benchmark on an offscreen document view.
// 1. A 20-megapixel picture (5472 x 3648 at 300 dpi, marked at 200 dpi) through 20 property
//    edits as the bitmap page makes them: each is one document edit, the marking picture
//    processed again and the canvas's display copy (at most 1280 pixels) rebuilt.
// 2. A pencil stroke of 5,000 points drawn with the mouse, then baked into a bitmap shape by the
//    switch to the pick tool.
// 3. The Mark of a grey picture of 5000 x 5000 pixels (120 mm, marked pixel by pixel) up to its
//    Processing window, the first in the process and the next: the document copied, the job built
//    and its estimate made (PreparedMark, doSimulateMark), with the process's processor time, its
//    page faults and the peak of its resident memory on the way, and the job's checksum.
//
// Run by hand: bench/bench_picture [edits] [stroke points] [picture side] (side 0: no part 3)
#include "BenchGreyPicture.h"
#include "BenchJobChecksum.h"
#include "BenchMemory.h"
#include "canvas/items/PictureObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PencilTool.h"
#include "shape/ImageEntity.h"
#include "shell/CApp.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

double elapsedMs(const QElapsedTimer& t)
{
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// A photo-like picture: smooth gradients with some texture.
QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgb((x / 7 + y / 11) % 256, (x * 3 / 13) % 256, (y / 5 + (x ^ y) % 17) % 256);
    }
    return image;
}

// The process's processor time (ms) and minor page faults so far.
void processUsage(double& cpuMs, long& faults)
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    cpuMs = (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    faults = u.ru_minflt;
}

void mouse(DocView& view, QEvent::Type type, const QPointF& scenePoint, Qt::MouseButton button, Qt::MouseButtons held)
{
    const QPoint pos = view.mapFromScene(scenePoint);
    QMouseEvent e(type, pos, view.viewport()->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &e);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
    const int edits = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const int points = argc > 2 ? std::max(2, std::atoi(argv[2])) : 5000;
    const int side = argc > 3 ? std::max(0, std::atoi(argv[3])) : 5000;

    auto doc = std::make_shared<ZurDoc>();
    DocView view(nullptr, false);
    view.resize(1200, 900);
    DocScene scene(doc, &view);
    view.setScene(&scene);
    view.show();
    view.setTransform(QTransform::fromScale(1, -1));
    DrawToolInteractive::setCurrentSceneSource([&scene] { return &scene; });

    // ---- 1. Picture edits ----------------------------------------------------------------------
    QElapsedTimer t;
    t.start();
    auto picture = std::make_shared<ImageEntity>("photo");
    picture->changeOriginalImage(utils::Image::fromQImage(photo(5472, 3648), 300, 300));
    const double made = elapsedMs(t);
    t.restart();
    doc->addShape(ShapeList {picture});
    auto object = scene.objectOf(picture.get()).dynamicCast<PictureObject>();
    const double shown = elapsedMs(t);
    if (!object) {
        std::printf("the picture has no picture object\n");
        return 1;
    }
    std::printf("picture: %d x %d pixels (%.1f MP), %.0f x %.0f mm\n", picture->getOriginalImage().width(),
                picture->getOriginalImage().height(),
                picture->getOriginalImage().width() * double(picture->getOriginalImage().height()) / 1e6,
                picture->widthMM(), picture->heightMM());
    std::printf("making the bitmap: %.1f ms; adding it and its first display: %.1f ms (display %d x %d)\n", made, shown,
                object->displayImage().width(), object->displayImage().height());

    {
        // Where an edit's time goes: the marking picture, then the display copy from it.
        auto probe = std::static_pointer_cast<ImageEntity>(picture->clone(false));
        probe->changeContrast(33);
        t.restart();
        const utils::Image processed = probe->getImage();
        const double process = elapsedMs(t);
        t.restart();
        const QImage display = PictureObject::loadDisplayImage(*probe);
        const double shrink = elapsedMs(t);
        std::printf("one edit's parts: processing to %d x %d %.1f ms, display copy %d x %d %.1f ms\n",
                    processed.width(), processed.height(), process, display.width(), display.height(), shrink);
    }

    std::vector<double> times;
    for (int i = 0; i < edits; ++i) {
        DS_Image p = object->pictureParams();
        // What the page's fields change in turn: contrast, brightness, mode, resolution.
        switch (i % 4) {
        case 0:
            p.contrast = int8_t((i * 7) % 100);
            break;
        case 1:
            p.brightness = int8_t(-(i * 5) % 100);
            break;
        case 2:
            p.segment.method = p.segment.method == 1 ? 7 : 1;
            p.markMode = p.segment.method == 1 ? kImageMarkGrey : kImageMarkBinary;
            break;
        default:
            p.dpiX = p.dpiY = uint16_t(p.dpiX == 200 ? 254 : 200);
            break;
        }
        t.restart();
        object->setPictureParams(p);
        QCoreApplication::processEvents();
        times.push_back(elapsedMs(t));
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    double total = 0;
    for (double v : times)
        total += v;
    std::printf("%d property edits: total %.0f ms, median %.1f ms, worst %.1f ms, undo steps %zu\n", edits, total,
                sorted[sorted.size() / 2], sorted.back(), doc->getUndoList().size());

    // ---- 2. Pencil stroke ----------------------------------------------------------------------
    doc->delShape(doc->getShapeList());
    view.setTransform(QTransform::fromScale(4, -4));
    view.centerOn(0, 0);
    DrawToolInteractive::instance()->setTool(ToolType::Pencil);
    // A spiral of `points` points within the view, 0.25 mm apart or more (one view pixel).
    std::vector<QPointF> path;
    for (int i = 0; i < points; ++i) {
        const double a = i * 0.02, r = 5 + i * 0.012;
        path.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    t.restart();
    mouse(view, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
    for (size_t i = 1; i < path.size(); ++i)
        mouse(view, QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton);
    mouse(view, QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
    const double drawn = elapsedMs(t);
    const size_t recorded = pencilTool()->strokes().empty() ? 0 : pencilTool()->strokes().front().points.points.size();
    t.restart();
    view.viewport()->repaint();
    const double painted = elapsedMs(t);
    t.restart();
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    const double baked = elapsedMs(t);
    const ShapeList shapes = doc->getShapeList();
    const auto bitmap = shapes.empty() ? nullptr : std::dynamic_pointer_cast<ImageEntity>(shapes.front());
    std::printf("pencil stroke of %zu points: drawing %.1f ms, one repaint of the live stroke %.1f ms, bake %.1f ms",
                recorded, drawn, painted, baked);
    if (bitmap)
        std::printf(" (bitmap %d x %d)\n", bitmap->getOriginalImage().width(), bitmap->getOriginalImage().height());
    else
        std::printf(" (no bitmap)\n");

    // ---- 3. A large picture's Mark up to its Processing window --------------------------------
    if (side > 0) {
        const ZurDocPtr pictureDoc = greyPictureDoc(side);
        const std::shared_ptr<ZurClientProcess> client = CApp::instance()->client();
        const ZurMarkCtrlData ctrl;
        for (int mark = 1; mark <= 2; ++mark) {
            double cpu0 = 0, cpu1 = 0;
            long faults0 = 0, faults1 = 0;
            const long resident = statusKb("VmRSS:");
            const bool peakKnown = resetPeakMemory();
            processUsage(cpu0, faults0);
            t.restart();
            auto prepared = std::make_unique<PreparedMark>(ctrl, pictureDoc);
            prepared->build();
            MarkStateData state;
            const SdkError e = client ? client->doSimulateMark(*prepared, state) : kErrDeviceNotFound;
            const double wall = elapsedMs(t);
            processUsage(cpu1, faults1);
            const long peak = statusKb("VmHWM:");
            if (e != kErrSuccess) {
                std::printf("the picture's Mark failed (0x%x)\n", unsigned(e));
                return 1;
            }
            std::printf("picture %d x %d, mark %d: %.0f ms to the Processing window, processor %.0f ms, %ld page "
                        "faults, peak resident +%.0f MiB%s; %llu job steps, %zu dots, %.1f s marking, checksum "
                        "%016llx\n",
                        side, side, mark, wall, cpu1 - cpu0, faults1 - faults0, double(peak - resident) / 1024.0,
                        peakKnown ? "" : " (peak not reset)", static_cast<unsigned long long>(state.vectorCount),
                        prepared->job().count(JobKind::Dot), double(state.simTime) / 1e6,
                        static_cast<unsigned long long>(jobChecksum(prepared->job())));
            std::fflush(stdout);
        }
    }

    DrawToolInteractive::setCurrentSceneSource({});
    view.setScene(nullptr);
    ZurClientProcess::destroyAll();
    return 0;
}
