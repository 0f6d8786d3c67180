#pragma once

// What the programs of the document scene's tests share: the object list as the scene reports to
// it, the click tool they register, and the watch of the view's repaints with the drawings and
// single-object edits the repaint tests make.

#include "CanvasTestKit.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "canvas/scene/AxisBar.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "shell/ObjListDock.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QGraphicsSceneMouseEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace scenekit {

// The object list as the scene reports to it.
class RecordingDock : public ObjListDock {
public:
    void syncItems(int reason) override { calls << QStringLiteral("sync%1").arg(reason); }
    void refresh() override { calls << QStringLiteral("refresh"); }
    void followChanges(const Changes& changes) override
    {
        calls << (changes.whole ? QStringLiteral("refresh") : QStringLiteral("follow"));
        followed = changes;
    }
    void removeDeletedItems() override { calls << QStringLiteral("removeDeleted"); }
    void syncSelection() override { calls << QStringLiteral("syncSelection"); }
    QStringList calls;
    Changes followed;
};

// Selects like the pick tool on a click.
class ClickTool : public DrawTool {
public:
    // Registered next to the real tools as kit::kTestTool.
    ClickTool()
        : DrawTool(kit::kTestTool)
    {
    }
    bool mouseReleaseEvent(QGraphicsSceneMouseEvent* e, Scene* scene) override
    {
        if (dragState() == Clicked)
            scene->selectAtPoint(currentPoint(), e->modifiers() & Qt::ShiftModifier);
        return true;
    }
};

// Registers the click tool (owned by the registry) and makes it the current one.
inline void useClickTool()
{
    new ClickTool;
    DrawToolInteractive::instance()->setTool(kit::kTestTool);
}

// The region the viewport was painted in since the last clear.
class PaintedRegion : public QObject {
public:
    QRegion region;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            region += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

// Watches the viewport's paints from after its first one on (the region then cleared).
inline bool watchFromFirstPaint(QWidget* viewport, PaintedRegion& painted)
{
    viewport->installEventFilter(&painted);
    if (!QTest::qWaitFor([&] { return !painted.region.isEmpty(); }, 30000))
        return false;
    QCoreApplication::processEvents();
    painted.region = QRegion();
    return true;
}

// An edit of one object, or the undo or redo of one, watched after what comes before it.
enum OneObjectStep { StepDelete, StepNudge, StepUndoDelete, StepRedoDelete, StepUndoNudge, StepRedoNudge };

// The rows of the steps among `count` objects: 40 (Qt's tree index) or 20,400 (a drawing too
// large for it, kept as a plain list of items).
inline void addOneObjectSteps(int count)
{
    const std::pair<const char*, OneObjectStep> steps[] = {{"delete", StepDelete},
                                                           {"nudge", StepNudge},
                                                           {"undo of a delete", StepUndoDelete},
                                                           {"redo of a delete", StepRedoDelete},
                                                           {"undo of a nudge", StepUndoNudge},
                                                           {"redo of a nudge", StepRedoNudge}};
    for (const auto& [name, step] : steps)
        QTest::newRow(qPrintable(QStringLiteral("%1, %2 objects").arg(QLatin1String(name)).arg(count)))
            << count << int(step);
}

// Squares of 0.6 mm a millimetre apart around the origin, rows of 150, plain or hatched, the one
// at the middle of the view selected; returns it.
inline ShapePtr oneSelectedAmongMany(kit::CanvasFixture& canvas, int count, bool hatched = false)
{
    FillParam hatch;
    hatch.layers[0].enable = true;
    hatch.layers[0].type = 1;
    hatch.layers[0].setSpace(0.1);
    hatch.outlineEnable = true;
    ShapeList shapes;
    for (int i = 0; i < count; ++i) {
        const auto square = quorix::test::centredRect((i % 150) - 75.0, (i / 150) - count / 300.0, 0.6, 0.6);
        if (hatched)
            square->changeFillParam(hatch);
        shapes.push_back(square);
    }
    canvas.doc->addShape(shapes);
    const int row = (count - 1) / 150 / 2 * 150;
    const ShapePtr chosen = shapes[size_t(row + std::min(75, count - row - 1))];
    canvas.doc->selectShape(ShapeList {chosen});
    return chosen;
}

// What comes before the step.
inline void prepareStep(kit::CanvasFixture& canvas, int step)
{
    if (step == StepUndoDelete || step == StepRedoDelete)
        canvas.scene->removeSelectedObjects();
    if (step == StepUndoNudge || step == StepRedoNudge)
        canvas.scene->moveSelectedBy(2.0f, 1.5f);
    if (step == StepRedoDelete || step == StepRedoNudge)
        canvas.scene->undo();
}

inline void runStep(kit::CanvasFixture& canvas, int step)
{
    if (step == StepDelete)
        canvas.scene->removeSelectedObjects();
    else if (step == StepNudge)
        canvas.scene->moveSelectedBy(2.0f, 1.5f);
    else if (step == StepUndoDelete || step == StepUndoNudge)
        canvas.scene->undo();
    else
        canvas.scene->redo();
}

// The part of the viewport the rulers (widgets of the view laid over the viewport's top and left
// edges) leave free, in the viewport's coordinates.
inline QRect canvasPart(DocView& view)
{
    QWidget* viewport = view.viewport();
    QRect part = viewport->rect();
    if (GeneralAxisRuler* ruler = view.ruler()) {
        for (const QWidget* bar :
             {static_cast<QWidget*>(ruler->horizontalBar()), static_cast<QWidget*>(ruler->verticalBar())}) {
            if (!bar || !bar->isVisible())
                continue;
            const QRect r(viewport->mapFrom(&view, bar->geometry().topLeft()), bar->size());
            if (r.width() >= r.height())
                part.setTop(std::max(part.top(), r.bottom() + 1));
            else
                part.setLeft(std::max(part.left(), r.right() + 1));
        }
    }
    return part;
}

// The region of the canvas part the viewport was painted in.
inline QRect paintedCanvas(DocView& view, const QRegion& painted)
{
    return (painted & canvasPart(view)).boundingRect();
}

// What the canvas part of the viewport shows now (the window's backing store, as the repaints
// left it).
inline QImage shownCanvas(DocView& view)
{
    QWidget* viewport = view.viewport();
    const QRect part = canvasPart(view);
    const QPoint at = viewport->mapTo(viewport->window(), part.topLeft());
    return viewport->screen()
        ->grabWindow(viewport->window()->winId(), at.x(), at.y(), part.width(), part.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// What a repaint of the whole viewport draws there.
inline QImage repaintedCanvas(DocView& view)
{
    return view.viewport()->grab(canvasPart(view)).toImage().convertToFormat(QImage::Format_RGB32);
}

// Both pictures as files in the temporary folder when they differ (for a look at what did). The
// view's other widgets laid over the viewport (the zoom buttons) are left out of both.
inline bool sameCanvas(DocView& view, const char* name)
{
    QImage shown = shownCanvas(view), repainted = repaintedCanvas(view);
    if (shown.isNull() || repainted.isNull())
        return false;
    const QRect part = canvasPart(view);
    for (QWidget* child : view.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child == view.viewport() || !child->isVisible())
            continue;
        const QRect over
            = QRect(view.viewport()->mapFrom(&view, child->pos()), child->size()).translated(-part.topLeft());
        for (QImage* image : {&shown, &repainted}) {
            QPainter painter(image);
            painter.fillRect(over, Qt::black);
        }
    }
    if (shown == repainted)
        return true;
    shown.save(quorix::test::picturePath(QStringLiteral("doc_scene-%1-shown.png").arg(QLatin1String(name))));
    repainted.save(quorix::test::picturePath(QStringLiteral("doc_scene-%1-repainted.png").arg(QLatin1String(name))));
    return false;
}

// The edit steps' repaint checks, run among a few objects (tst_doc_scene_repaint) and among
// 20,400 (tst_doc_scene_large).
inline void checkEditRepaintsOnlyWhereItsObjectWasAndIs(int count, int step)
{
    // An edit of one object, its undo and its redo repaint where the object was and where it is,
    // and not the whole view.
    kit::CanvasFixture canvas;
    const ShapePtr chosen = oneSelectedAmongMany(canvas, count);
    prepareStep(canvas, step);
    PaintedRegion painted;
    QVERIFY(watchFromFirstPaint(canvas.view.viewport(), painted));
    const auto viewRect = [&] { return canvas.view.mapFromScene(quorix::test::rangeOf(chosen)).boundingRect(); };
    const QRect before = viewRect();
    runStep(canvas, step);
    const QRect after = viewRect();
    QCOMPARE(before != after, step == StepNudge || step == StepUndoNudge || step == StepRedoNudge);
    QTRY_VERIFY_WITH_TIMEOUT(painted.region.contains(before) && painted.region.contains(after), 30000);
    const QRect whole = canvasPart(canvas.view);
    const QRect spanned = paintedCanvas(canvas.view, painted.region);
    QVERIFY2(qint64(spanned.width()) * spanned.height() * 16 < qint64(whole.width()) * whole.height(),
             qPrintable(QStringLiteral("%1x%2 repainted").arg(spanned.width()).arg(spanned.height())));
    canvas.view.viewport()->removeEventFilter(&painted);
}

inline void checkPartialRepaintShowsWhatAFullRepaintShows(int count, int step)
{
    // However little an edit repaints, the view then shows what a repaint of all of it would:
    // nothing of the object is left where it was, nothing is missing where it is.
    kit::CanvasFixture canvas;
    oneSelectedAmongMany(canvas, count);
    prepareStep(canvas, step);
    QTRY_VERIFY_WITH_TIMEOUT(sameCanvas(canvas.view, "before"), 30000);
    runStep(canvas, step);
    QTRY_VERIFY_WITH_TIMEOUT(sameCanvas(canvas.view, "step"), 10000);
    // A second step from there (a nudge after the first) leaves nothing behind either.
    canvas.scene->moveSelectedBy(-3.0f, 2.0f);
    QTRY_VERIFY_WITH_TIMEOUT(sameCanvas(canvas.view, "nudge after"), 10000);
}

} // namespace scenekit
