// Pointer moves and partial repaints over a large imported drawing: the plain CAD drawing of
// cadGridDxf (BenchDrawings.h) imported the way the program does it (parsed, placed in a document,
// shown by the document scene in an offscreen 1200 x 900 view, fitted and painted whole), then
// 20 pointer moves over it (mouse-move events to the view, as Qt delivers them: the scene finds
// the items under the pointer) and paints of the drawing's object with 1 %, 2 % and 5 % of its
// area exposed against a paint of all of it, and whole paints beside the floor: a plain QPainter
// drawing of the same outlines flattened beforehand to a quarter pixel at the view's scale, timed
// in the same run, with the process's peak against the import's. Times are the GUI thread's
// processor time, medians;
// the peak is what the moves add to the resident set's peak over what was resident before them.
// Each drawing runs in a process of its own, so each starts from the same heap; the machine's
// load average is printed before and after.
//
// A hostile drawing besides: concentric circles, every one of whose rectangles holds the pointer.
//
// Then the gestures that cross the drawing's outline, each timed with the frame it asks for (the
// events, then the event loop's repaint): 40 pointer moves along the drawing's diagonal, from
// beyond one corner to beyond the other, entering and leaving its members' outlines; and clicks of
// the pick tool, 5 on a member (the drawing selected) and 5 beside the drawing (deselected). With
// each: how many of the drawing's members the gesture visited (painted or hit-tested), and how
// many gestures cost more than their bound (a tenth of a whole paint for a move, a quarter for a
// click). "roller" runs the grid in roller marking's page at 259 %, the gestures alone.
//
// Run by hand: bench/bench_hover [folder] [sizes]   (default sizes 10000,100000,269577)
//              bench/bench_hover folder grid|rings|roller N  (one drawing, in this process)
#include "BenchCpuTimer.h"
#include "BenchDrawings.h"
#include "BenchLargeDrawing.h"
#include "BenchMemory.h"
#include "BenchShown.h"
#include "GroupCounts.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/GroupObject.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "core/settings/UiParam.h"
#include "shape/GroupEntity.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMoves = 20;
constexpr int kPaints = 5;

// Concentric circles about one centre, radii 0.2 mm and 1 µm more each.
QByteArray ringsDxf(int count)
{
    QByteArray out = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i)
        out += "0\nCIRCLE\n8\n0\n10\n0.0\n20\n0.0\n30\n0.0\n40\n" + QByteArray::number(0.2 + i * 0.001, 'f', 3) + "\n";
    out += "0\nENDSEC\n0\nEOF\n";
    return out;
}

// ---- Whole paints beside the painter's floor ----------------------------------------------------

// Whole paints of the drawing (a zoom step, a pan, a first showing) beside the floor: a plain
// QPainter drawing of the same outlines flattened beforehand to a quarter pixel at the view's
// scale, in the same pen, in this run. Then the process's peak against the import's.
void wholePaintsBesideFloor(InteractiveObject* object, const QTransform& device, const QSize& size, double importPeakMb)
{
    size_t floorPoints = 0;
    const std::vector<QPolygonF> floor = floorOutlines(object, device, QRectF(), &floorPoints);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const QPen pen(QColor(255, 0, 0), 0);
    const bool antialiased = !isAntialiasOff();
    std::vector<double> floorMs, wholeMs;
    for (int i = 0; i < kPaints; ++i) {
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing, antialiased);
            painter.setWorldTransform(device);
            painter.setPen(pen);
            BenchCpuTimer t;
            for (const QPolygonF& line : floor)
                painter.drawPolyline(line);
            floorMs.push_back(t.ms());
        }
        wholeMs.push_back(paintWholeMs(object, device, image));
    }
    const double floorMedian = median(floorMs), wholeMedian = median(wholeMs);
    std::printf("       whole paint %9.2f ms beside the floor's %.2f ms (%zu points a quarter pixel apart): "
                "%.1f times\n",
                wholeMedian, floorMedian, floorPoints, floorMedian > 0 ? wholeMedian / floorMedian : 0.0);
    const double peakMb = double(statusKb("VmHWM:")) / 1024.0;
    std::printf("       process peak %.0f MB after import, moves and whole paints; the import's %.0f MB (%.2f times)\n",
                peakMb, importPeakMb, importPeakMb > 0 ? peakMb / importPeakMb : 0.0);
}

// The moves across the outline and the clicks that select and deselect the drawing, against the
// bounds of a whole paint's cost `wholeMs` (0: none measured).
void runGestures(DocView& view, InteractiveObject* object, const char* label, double wholeMs)
{
    const auto* group = dynamic_cast<const GroupObject*>(object);
    const kit::GroupCounts counts(group);
    const auto visits = [group, &counts] { return group ? counts.visits : size_t(0); };
    const QRect onScreen = view.mapFromScene(object->sceneBoundingRect()).boundingRect() & view.viewport()->rect();
    const QPoint from = onScreen.topLeft() - QPoint(8, 8), to = onScreen.bottomRight() + QPoint(8, 8);
    constexpr int kCrossings = 40;
    std::vector<double> moves;
    size_t moveVisits = 0, maxMoveVisits = 0;
    QPoint onMember(-1, -1);
    for (int i = 0; i <= kCrossings; ++i) {
        const QPoint pixel = from + (to - from) * i / kCrossings;
        const size_t before = visits();
        moves.push_back(withItsFrame([&] { sendMouse(view, QEvent::MouseMove, pixel, Qt::NoButton, Qt::NoButton); }));
        moveVisits += visits() - before;
        maxMoveVisits = std::max(maxMoveVisits, visits() - before);
        if (onMember.x() < 0 && view.items(pixel).contains(object))
            onMember = pixel;
    }
    const auto over = [](const std::vector<double>& v, double bound) {
        return bound > 0 ? std::count_if(v.begin(), v.end(), [bound](double ms) { return ms > bound; }) : 0;
    };
    std::printf("%-6s crossing moves median %9.2f ms (max %.2f), %ld of %zu over a tenth of a whole paint; "
                "members visited %zu (at most %zu a move)\n",
                label, median(moves), *std::max_element(moves.begin(), moves.end()), long(over(moves, wholeMs / 10)),
                moves.size(), moveVisits, maxMoveVisits);
    if (onMember.x() < 0) {
        std::printf("       no pixel of the diagonal on a member: no clicks\n");
        return;
    }
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    const QPoint beside = from - QPoint(2, 2);
    const long residentBefore = statusKb("VmRSS:");
    resetPeakMemory();
    std::vector<double> selecting, deselecting;
    size_t clickVisits = 0;
    int selected = 0;
    for (int i = 0; i < kPaints; ++i) {
        for (const QPoint& at : {onMember, beside}) {
            const size_t before = visits();
            const double ms = withItsFrame([&] {
                sendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
                sendMouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
            });
            clickVisits += visits() - before;
            (at == onMember ? selecting : deselecting).push_back(ms);
            if (at == onMember && object->sdk_shape() && object->sdk_shape()->isSelected())
                ++selected;
        }
    }
    std::printf("       click selecting median %.2f ms (max %.2f, selected %d of %d), deselecting median %.2f ms "
                "(max %.2f); %ld of %d over a quarter of a whole paint; members visited %zu; the clicks' peak "
                "%+.1f MB\n",
                median(selecting), *std::max_element(selecting.begin(), selecting.end()), selected, kPaints,
                median(deselecting), *std::max_element(deselecting.begin(), deselecting.end()),
                long(over(selecting, wholeMs / 4) + over(deselecting, wholeMs / 4)), 2 * kPaints, clickVisits,
                double(statusKb("VmHWM:") - residentBefore) / 1024.0);
}

int runOne(const QString& folder, bool rings, int count, bool roller)
{
    ImportedDrawing drawing(folder, QStringLiteral("bench_hover_%1.dxf").arg(count),
                            rings ? ringsDxf(count) : cadGridDxf(count));
    if (!drawing.object)
        return 1;
    InteractiveObject* object = drawing.object;
    const size_t members = drawing.members;
    const double importPeakMb = drawing.importPeakMb;
    DocView& view = drawing.shown.view;
    const QRectF bounds = object->sceneBoundingRect();
    if (roller) {
        // Roller marking's page, at 259 % about the drawing's centre, as the window showed it.
        UiParam page = UiParam::get();
        page.markType = 1;
        view.applyWorkArea(page);
        view.setZoom(2.59f);
        view.centerOn(bounds.center());
        QCoreApplication::processEvents();
        view.grab();
        std::printf("roller %7zu members, shown at %.0f %%: process peak %.0f MB before the gestures\n", members,
                    double(view.zoomPercent()), double(statusKb("VmHWM:")) / 1024.0);
        runGestures(view, object, "roller", 0);
        std::printf("       process peak %.0f MB\n", double(statusKb("VmHWM:")) / 1024.0);
        return 0;
    }
    view.fitRect(bounds, 20);
    QCoreApplication::processEvents();
    view.grab();

    // The pointer over the drawing: along a diagonal, on the rings' centre for the rings.
    const QRect onScreen = view.mapFromScene(bounds).boundingRect();
    const long residentBefore = statusKb("VmRSS:");
    resetPeakMemory();
    std::vector<double> moves;
    for (int i = 0; i < kMoves; ++i) {
        const QPoint pixel = rings ? view.mapFromScene(bounds.center()) + QPoint(i % 3, i / 3 % 3)
                                   : onScreen.topLeft()
                                         + QPoint(onScreen.width() * (2 * i + 1) / (2 * kMoves),
                                                  onScreen.height() * (2 * ((i * 7) % kMoves) + 1) / (2 * kMoves));
        QMouseEvent move(QEvent::MouseMove, pixel, view.viewport()->mapToGlobal(pixel), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        BenchCpuTimer t;
        QApplication::sendEvent(view.viewport(), &move);
        moves.push_back(t.ms());
        QCoreApplication::processEvents();
    }
    const double movesPeakMb = double(statusKb("VmHWM:") - residentBefore) / 1024.0;
    std::printf("%-6s %7zu members: pointer move median %9.2f ms (min %.2f, max %.2f) of %d; the moves' peak "
                "%+.1f MB over %.0f MB resident\n",
                rings ? "rings" : "grid", members, median(moves), *std::min_element(moves.begin(), moves.end()),
                *std::max_element(moves.begin(), moves.end()), kMoves, movesPeakMb, double(residentBefore) / 1024.0);

    // The object painted as the view paints it, all of it exposed and a part.
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const QTransform device = object->deviceTransform(view.viewportTransform());
    const QRectF own = object->boundingRect();
    const auto paint = [&](const QRectF& exposed) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setWorldTransform(device);
        QStyleOptionGraphicsItem option;
        option.exposedRect = exposed;
        BenchCpuTimer t;
        object->paint(&painter, &option, nullptr);
        return t.ms();
    };
    std::vector<double> whole;
    for (int i = 0; i < kPaints; ++i)
        whole.push_back(paint(own));
    const double wholeMs = median(whole);
    std::printf("       paint of all of it %9.2f ms", wholeMs);
    for (const double share : {0.01, 0.02, 0.05}) {
        const double side = std::sqrt(share);
        std::vector<double> parts;
        for (int i = 0; i < kPaints; ++i) {
            // Spread over the drawing, each part `share` of its area.
            const QPointF at(own.left() + own.width() * (1 - side) * (0.1 + 0.2 * i),
                             own.top() + own.height() * (1 - side) * (0.9 - 0.2 * i));
            parts.push_back(paint(QRectF(at, QSizeF(own.width() * side, own.height() * side))));
        }
        const double partMs = median(parts);
        std::printf(";  %.0f %%: %.2f ms (%.1f %%)", share * 100, partMs, wholeMs > 0 ? 100 * partMs / wholeMs : 0.0);
    }
    std::printf("\n");
    wholePaintsBesideFloor(object, device, image.size(), importPeakMb);
    runGestures(view, object, rings ? "rings" : "grid", wholeMs);
    std::printf("       process peak %.0f MB\n", double(statusKb("VmHWM:")) / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    const QString second = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    createApplication(argc, argv);
    initApplication();
    if (second == QLatin1String("grid") || second == QLatin1String("rings") || second == QLatin1String("roller")) {
        const int count = argc > 3 ? std::atoi(argv[3]) : 0;
        const int result
            = count > 0 ? runOne(folder, second == QLatin1String("rings"), count, second == QLatin1String("roller"))
                        : 1;
        std::fflush(stdout);
        ZurClientProcess::destroyAll();
        return result;
    }
    std::vector<int> sizes;
    for (const QString& s : (second.isEmpty() ? QStringLiteral("10000,100000,269577") : second).split(','))
        if (s.toInt() > 0)
            sizes.push_back(s.toInt());
    std::printf("load average before: %s\n", loadAverage().c_str());
    std::fflush(stdout);
    for (const int n : sizes)
        runChild(folder, "grid", n);
    runChild(folder, "rings", 20000);
    runChild(folder, "roller", sizes.empty() ? 269577 : sizes.back());
    std::printf("load average after: %s\n", loadAverage().c_str());
    ZurClientProcess::destroyAll();
    return 0;
}
