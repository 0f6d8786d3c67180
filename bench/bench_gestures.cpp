// The edits of a large imported drawing, each beside its bound in the same run: the plain CAD
// drawing of cadGridDxf (BenchDrawings.h) imported as the program does it and shown fitted in an
// offscreen 1200 x 900 view (BenchLargeDrawing.h), selected with the pick tool, then
//  - a drag of its body by 100 px (10 mouse moves) and its drop, a corner handle's scale by 50 px
//    and a rotate handle's turn (5 moves each) and their drops, each undone and redone;
//  - arrow-key nudges (the window's move of the selection by a step) and their undo;
//  - wheel notches from the fitted scale in (the view's own zoom about the pointer), and zoom steps
//    of a tenth at 4 and 16 times the fitted scale, each beside the floor of what shows: a plain
//    QPainter drawing of the outlines meeting the view, flattened beforehand to a quarter pixel,
//    and the object's own paint there apart from the rest of the step.
// Each gesture is timed with the frame it asks for (the events, then the event loop's repaint), as
// the GUI thread's processor time, medians; with each, how many of the drawing's members its
// steps visited (pieces made for a paint, a look or an outline), and the process's peak during the
// gestures against the import's. A drag, scale or turn step's bound is a quarter of a whole paint
// at the fitted scale (100 ms where that is less than 100 ms); a drop's, a nudge's and an undo's 250 ms; a zoom step's
// three times its floor (50 ms where less). Where the drawing lands after each drop is checked
// against where it was dropped.
//
// Then a hostile drawing for a scale or turn (circles alike, one over another: every member may
// hold the extremes).
//
// Run by hand: bench/bench_gestures [folder] [sizes]   (default sizes 10000,100000,269577)
//              bench/bench_gestures folder grid N      (one drawing, in this process)
//              bench/bench_gestures folder stack N     (the hostile drawing of N circles)
#include "BenchCpuTimer.h"
#include "BenchDrawings.h"
#include "BenchLargeDrawing.h"
#include "BenchMemory.h"
#include "GroupCounts.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/GroupObject.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kPaints = 5;

struct Run {
    DocView& view;
    DocScene& scene;
    InteractiveObject* object;
    double importPeakMb;
    const kit::GroupCounts& counts;
    size_t visits() const { return counts.visits; }
};

long over(const std::vector<double>& v, double bound)
{
    return long(std::count_if(v.begin(), v.end(), [bound](double ms) { return ms > bound; }));
}

void printSteps(const char* label, const std::vector<double>& steps, double bound, size_t visits)
{
    std::printf("       %-22s median %9.2f ms (max %9.2f) of %zu, %ld over %.1f ms; members visited %zu\n", label,
                median(steps), steps.empty() ? 0.0 : *std::max_element(steps.begin(), steps.end()), steps.size(),
                over(steps, bound), bound, visits);
}

// Pressed at `from`, moved `steps` times by `step`, released: the moves' and the drop's times.
void dragFrom(Run& r, const char* label, const QPoint& from, const QPoint& step, int steps, double stepBound)
{
    const QRectF before = r.object->sceneRect();
    resetPeakMemory();
    std::vector<double> moves;
    size_t visits = r.visits();
    const double press
        = withItsFrame([&] { sendMouse(r.view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton); });
    const size_t pressVisits = r.visits() - visits;
    visits = r.visits();
    QPoint at = from;
    for (int i = 0; i < steps; ++i) {
        at += step;
        moves.push_back(withItsFrame([&] { sendMouse(r.view, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }));
    }
    const size_t moveVisits = r.visits() - visits;
    const double movesPeak = double(statusKb("VmHWM:")) / 1024.0;
    visits = r.visits();
    const double drop
        = withItsFrame([&] { sendMouse(r.view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); });
    const size_t dropVisits = r.visits() - visits;
    const double peak = double(statusKb("VmHWM:")) / 1024.0;
    std::printf("       %s: press %.2f ms (members visited %zu)\n", label, press, pressVisits);
    printSteps("  steps", moves, stepBound, moveVisits);
    printSteps("  drop", {drop}, 250, dropVisits);
    const QRectF after = r.object->sceneRect();
    std::printf("         peak %.0f MB during the steps, %.0f MB with the drop (%.2f times the import's %.0f MB); "
                "the drawing from (%.3f, %.3f) %.3f x %.3f to (%.3f, %.3f) %.3f x %.3f\n",
                movesPeak, peak, r.importPeakMb > 0 ? peak / r.importPeakMb : 0.0, r.importPeakMb, before.left(),
                before.top(), before.width(), before.height(), after.left(), after.top(), after.width(),
                after.height());
    std::vector<double> undo, redo;
    visits = r.visits();
    undo.push_back(withItsFrame([&] { r.scene.undo(); }));
    const size_t undoVisits = r.visits() - visits;
    visits = r.visits();
    redo.push_back(withItsFrame([&] { r.scene.redo(); }));
    const size_t redoVisits = r.visits() - visits;
    undo.push_back(withItsFrame([&] { r.scene.undo(); }));
    printSteps("  undo", undo, 250, undoVisits);
    printSteps("  redo", redo, 250, redoVisits);
    std::fflush(stdout);
}

// The median of kPaints whole paints of the object (paintWholeMs).
double wholePaint(InteractiveObject* object, const QTransform& device, QImage& image)
{
    std::vector<double> ms;
    for (int i = 0; i < kPaints; ++i)
        ms.push_back(paintWholeMs(object, device, image));
    return median(ms);
}

// Zoom steps of a tenth in and back at `factor` times the fitted scale, beside the floor there.
void zoomSteps(Run& r, float factor)
{
    r.view.setZoom(factor);
    r.view.centerOn(r.object->sceneBoundingRect().center());
    QCoreApplication::processEvents();
    r.view.grab();
    const QTransform device = r.object->deviceTransform(r.view.viewportTransform());
    const QRectF shown = device.inverted().mapRect(QRectF(r.view.viewport()->rect()));
    size_t points = 0;
    const std::vector<QPolygonF> floor = floorOutlines(r.object, device, shown, &points);
    QImage image(r.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const QPen pen(QColor(255, 0, 0), 0);
    std::vector<double> floorMs;
    for (int i = 0; i < kPaints; ++i) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, !isAntialiasOff());
        painter.setWorldTransform(device);
        painter.setPen(pen);
        BenchCpuTimer t;
        for (const QPolygonF& line : floor)
            painter.drawPolyline(line);
        floorMs.push_back(t.ms());
    }
    const double floorMedian = median(floorMs);
    // The object's own paint there, as the view asks it after a zoom: what the step costs beside
    // the view's own work and the tools' (a hover's look at the object).
    const double paintMs = wholePaint(r.object, device, image);
    std::vector<double> steps;
    const size_t visits = r.visits();
    for (int i = 0; i < kPaints; ++i) {
        steps.push_back(withItsFrame([&] { r.view.setZoom(factor * 1.1f); }));
        steps.push_back(withItsFrame([&] { r.view.setZoom(factor); }));
    }
    char label[64];
    std::snprintf(label, sizeof label, "zoom step at %.0fx", double(factor));
    printSteps(label, steps, std::max(3 * floorMedian, 50.0), r.visits() - visits);
    std::printf("         floor %.2f ms (%zu outlines, %zu points a quarter pixel apart); median %.1f times it; "
                "the object's paint alone %.2f ms (%.1f times)\n",
                floorMedian, floor.size(), points, floorMedian > 0 ? median(steps) / floorMedian : 0.0, paintMs,
                floorMedian > 0 ? paintMs / floorMedian : 0.0);
    std::fflush(stdout);
}

int runOne(const QString& folder, int count)
{
    ImportedDrawing drawing(folder, QStringLiteral("bench_gestures_%1.dxf").arg(count), cadGridDxf(count));
    if (!drawing.object)
        return 1;
    const kit::GroupCounts counts(dynamic_cast<const GroupObject*>(drawing.object));
    Run r {drawing.shown.view, drawing.shown.scene, drawing.object, drawing.importPeakMb, counts};
    DocView& view = r.view;
    InteractiveObject* object = r.object;
    view.fitRect(object->sceneBoundingRect(), 20);
    QCoreApplication::processEvents();
    view.grab();

    // A whole paint at the fitted scale, as the view paints the object.
    QImage image(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    const double wholeMs = wholePaint(object, object->deviceTransform(view.viewportTransform()), image);
    const double stepBound = std::max(wholeMs / 4, 100.0);
    std::printf("grid %7zu members: whole paint at the fitted scale %.2f ms; import peak %.0f MB\n", drawing.members,
                wholeMs, drawing.importPeakMb);

    // Selected by a click on a member.
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    const QRect onScreen = view.mapFromScene(object->sceneBoundingRect()).boundingRect() & view.viewport()->rect();
    QPoint onMember(-1, -1);
    for (int i = 0; i <= 400 && onMember.x() < 0; ++i) {
        const QPoint pixel = onScreen.topLeft() + (onScreen.bottomRight() - onScreen.topLeft()) * i / 400;
        if (object->hitTest(view.mapToScene(pixel), 1))
            onMember = pixel;
    }
    if (onMember.x() < 0) {
        std::printf("       no pixel of the diagonal on a member\n");
        return 1;
    }
    withItsFrame([&] {
        sendMouse(view, QEvent::MouseMove, onMember, Qt::NoButton, Qt::NoButton);
        sendMouse(view, QEvent::MouseButtonPress, onMember, Qt::LeftButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, onMember, Qt::LeftButton, Qt::NoButton);
    });
    if (!object->sdk_shape()->isSelected()) {
        std::printf("       the click did not select the drawing\n");
        return 1;
    }
    dragFrom(r, "drag by 100 px", onMember, QPoint(10, 0), 10, stepBound);
    const QPoint corner = view.mapFromScene(object->handleItem(4)->graphicsItem()->scenePos());
    dragFrom(r, "corner scale by 50 px", corner, QPoint(10, 10), 5, stepBound);
    object->setAltHandles(true);
    const QPoint turn = view.mapFromScene(object->handleItem(9)->graphicsItem()->scenePos());
    dragFrom(r, "rotate handle", turn, QPoint(0, 10), 5, stepBound);
    object->setAltHandles(false);

    std::vector<double> nudges, undos;
    size_t visits = r.visits();
    for (int i = 0; i < kPaints; ++i)
        nudges.push_back(withItsFrame([&] { r.scene.moveSelectedBy(0.1f, 0); }));
    const size_t nudgeVisits = r.visits() - visits;
    visits = r.visits();
    for (int i = 0; i < kPaints; ++i)
        undos.push_back(withItsFrame([&] { r.scene.undo(); }));
    std::printf("       nudges:\n");
    printSteps("  nudge", nudges, 250, nudgeVisits);
    printSteps("  undo", undos, 250, r.visits() - visits);

    // Wheel notches in about the view's centre from the fitted scale, the drawing selected (the
    // click beside it leaves it so; a selected object is what the pick tool looks at after each).
    const QPoint beside = onScreen.topLeft() - QPoint(10, 10);
    withItsFrame([&] {
        sendMouse(view, QEvent::MouseButtonPress, beside, Qt::LeftButton, Qt::LeftButton);
        sendMouse(view, QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);
    });
    const QPoint centre = view.viewport()->rect().center();
    std::vector<double> near, far;
    size_t nearVisits = 0, farVisits = 0;
    for (int i = 0; i < 16; ++i) {
        visits = r.visits();
        const double ms = withItsFrame([&] {
            QWheelEvent e(centre, view.viewport()->mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view.viewport(), &e);
        });
        (view.zoomPercent() <= 220 ? near : far).push_back(ms);
        (view.zoomPercent() <= 220 ? nearVisits : farVisits) += r.visits() - visits;
    }
    std::printf("       wheel notches in, to %.0f %%:\n", double(view.zoomPercent()));
    printSteps("  up to 220 %", near, 50, nearVisits);
    printSteps("  beyond 220 %", far, 50, farVisits);
    zoomSteps(r, 4.0f);
    zoomSteps(r, 16.0f);

    // The drawing's range alone (no canvas, no paint) after its group is scaled, turned, moved,
    // turned back and put back as an undo puts it, three times each.
    ShapeEntity& group = *object->sdk_shape();
    const Matrix2dConcept<double> placed = group.getMatrix();
    (void)group.getRange();
    const PointF2d at = group.getAnchorPoint();
    std::vector<double> scaled, turned, moved, back, undone;
    const auto rangeMs = [&](std::vector<double>& into, const std::function<void()>& change) {
        change();
        BenchCpuTimer t;
        (void)group.getRange();
        into.push_back(t.ms());
    };
    for (int i = 0; i < 3; ++i) {
        rangeMs(scaled, [&] { group.scaleEx(1.01 + 0.01 * i, 1.01 + 0.01 * i, at); });
        rangeMs(turned, [&] { group.rotate(5.0 + i, at); });
        rangeMs(moved, [&] { group.translate(0.1, 0.1); });
        rangeMs(back, [&] { group.rotate(-5.0 - i, at); });
        rangeMs(undone, [&] { group.changeMatrix(placed); });
    }
    std::printf("       the range alone: after a scale %.2f ms, a turn %.2f ms, a move %.2f ms, the turn back "
                "%.2f ms, an undo to the start %.2f ms (medians of 3)\n",
                median(scaled), median(turned), median(moved), median(back), median(undone));
    std::printf("       process peak %.0f MB\n", double(statusKb("VmHWM:")) / 1024.0);
    return 0;
}

// The hostile drawing for a scale or turn: `count` circles alike, one over the other, so that
// every member may hold the drawing's extremes and each is measured again. Its scale, turn and
// their undo and redo through the document, with the repaint each asks for, at a view that
// shows the drawing at 4 px a millimetre.
int runStack(const QString& folder, int count)
{
    QByteArray dxf = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < count; ++i)
        dxf += "0\nCIRCLE\n8\n0\n10\n10.0\n20\n10.0\n30\n0.0\n40\n25.0\n";
    dxf += "0\nENDSEC\n0\nEOF\n";
    ImportedDrawing drawing(folder, QStringLiteral("bench_gestures_stack_%1.dxf").arg(count), dxf);
    if (!drawing.object)
        return 1;
    const kit::GroupCounts counts(dynamic_cast<const GroupObject*>(drawing.object));
    DocView& view = drawing.shown.view;
    view.fitRect(drawing.object->sceneBoundingRect(), 20);
    QCoreApplication::processEvents();
    view.grab();
    const ShapeList list {drawing.object->sdk_shape()};
    const PointF2d centre(3, 4);
    std::printf("stack %6zu members alike (import peak %.0f MB):\n", drawing.members, drawing.importPeakMb);
    const auto gesture = [&](const char* label, const std::function<void()>& edit) {
        const size_t before = counts.visits;
        const double ms = withItsFrame(edit);
        std::printf("       %-14s %9.2f ms; members visited %zu\n", label, ms, counts.visits - before);
    };
    gesture("scale", [&] { drawing.doc->scale(list, 1.1, 0.9, centre); });
    gesture("undo", [&] { drawing.shown.scene.undo(); });
    gesture("redo", [&] { drawing.shown.scene.redo(); });
    gesture("turn", [&] { drawing.doc->rotate(list, 20.0, centre); });
    gesture("undo", [&] { drawing.shown.scene.undo(); });
    gesture("redo", [&] { drawing.shown.scene.redo(); });
    std::fflush(stdout);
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
    if (second == QLatin1String("grid") || second == QLatin1String("stack")) {
        const int count = argc > 3 ? std::atoi(argv[3]) : 0;
        const int result = count <= 0                        ? 1
                           : second == QLatin1String("grid") ? runOne(folder, count)
                                                             : runStack(folder, count);
        std::fflush(stdout);
        ZurClientProcess::destroyAll();
        return result;
    }
    std::printf("load average before: %s\n", loadAverage().c_str());
    std::fflush(stdout);
    for (const QString& s : (second.isEmpty() ? QStringLiteral("10000,100000,269577") : second).split(','))
        if (s.toInt() > 0)
            runChild(folder, "grid", s.toInt());
    runChild(folder, "stack", 20000);
    std::printf("load average after: %s\n", loadAverage().c_str());
    ZurClientProcess::destroyAll();
    return 0;
}
