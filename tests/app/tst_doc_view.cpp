// The document view as a widget: zoom steps and limits, the zoom label and its menu, the fit, wheel
// and keys, the page by marking mode, panning, file drops, pencil editing, the background, and a
// screenshot of a document with rulers and a selection.
#include "CanvasTestKit.h"
#include "Near.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/AxisOriginalCollisionItem.h"
#include "canvas/items/CollisionItem.h"
#include "canvas/items/InteractiveObject.h"
#include "canvas/items/RectObject.h"
#include "canvas/items/SelectionBoxObjcet.h"
#include "canvas/scene/AxisPerview.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/context/AppContext.h"
#include "core/settings/UiParam.h"
#include "core/utils/Theme.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "widgets/controls/AxisDirection.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/ImageZoomComponent.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <memory>

namespace {

using quorix::test::near;
using quorix::test::sameRect;

// A view with its document scene, as the document dock makes them.
struct ViewFixture : kit::DocumentTab {
    ViewFixture()
        : DocumentTab(false)
    {
        // The 800 x 600 size is part of the expected numbers: tests that check the fitted factor
        // divide by it, for example 600 / (100 * 5) = 1.2 for a page 100 high.
        view.resize(800, 600);
        view.show();
    }
};

// The view grabbed with a 100 x 100 mm flat page zoomed to fit, no grid or origin in the way.
QImage grabPlainPage(ViewFixture& f)
{
    // Pixel tests sample single points of this picture, so anything drawn over the page or the
    // background at those points would change the colour they read.
    f.view.setRulerOption(1, false);
    f.scene->setOriginVisible(false);
    // A copy of the current parameters: only the view gets the changed values, the shared set
    // stays as it was.
    UiParam p = UiParam::get();
    p.markType = 0;
    p.workAreaWidth = 100;
    p.workAreaHeight = 100;
    f.view.applyWorkArea(p);
    // Applying a page that the view already has leaves the zoom alone, so the fit is asked for
    // separately.
    f.view.zoomArea();
    // Callers use mapFromScene() positions directly as pixel coordinates of this image, which
    // needs one image pixel for each view pixel.
    return f.view.grab().toImage();
}

// Records the keys that the view passes on.
class Parent : public QWidget {
public:
    // A key event arrives here when the child view ignores it, since Qt then offers it to the
    // parent widget. The base handler is not called, so the event stops here.
    void keyPressEvent(QKeyEvent* e) override { keys << e->key(); }
    QList<int> keys;
};

// A tool without drawing behaviour of its own. It lets the tests switch the current tool type and
// watch the view react, with no real tool acting on the scene.
class OtherTool : public DrawTool {
public:
    explicit OtherTool(ToolType type)
        : DrawTool(type)
    {
    }
    void quit() override { ++quits; }
    int quits = 0;
};

// Turns the recorded signals into whole percents, one entry per emission in order, so that a test
// can compare a run of steps as a list of integers. It expects the percent as the first argument
// of the signal.
QList<int> scaleValues(const QSignalSpy& spy)
{
    QList<int> out;
    for (const QList<QVariant>& args : spy)
        out << qRound(args.first().toFloat());
    return out;
}

// Looks a zoom menu entry up by its stored value and not by its text, so the lookup does not
// depend on the language. In the tests below 0 is the fit, 1 is 100 % and 2 is 25 %. Returns null
// when no entry has the value; entries that are not a CAction are passed over.
CAction* menuAction(DocView& view, int value)
{
    for (QAction* a : view.zoomLabel()->zoomMenu()->actions())
        if (auto* c = qobject_cast<CAction*>(a); c && c->value().toInt() == value)
            return c;
    return nullptr;
}

// Sends one vertical wheel event straight to the viewport and returns when it has been handled, so
// the caller can check the result at once. Qt counts the delta in eighths of a degree: 120 is one
// notch of a usual wheel, a positive value turns away from the user.
void sendWheel(DocView& view, const QPoint& pos, int delta, Qt::KeyboardModifiers mods)
{
    // The pixel delta stays empty, as with a plain mouse wheel; only the angle delta carries the
    // turn.
    QWheelEvent e(QPointF(pos), QPointF(view.viewport()->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  mods, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &e);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class TestDocView : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void zoomInSteps();
    void zoomOutSteps();
    void zoomLimitsOfTheTransform();
    void zoomLabelAndMenu();
    void zoomBarActions();
    void fitWaitsForRoom();
    void fitKeepsThePercent();
    void wheel();
    void arrowKeysNeverScroll();
    void middleButtonPans();
    void handToolPans();
    void sceneLength();

    void pageByMarkType_data();
    void pageByMarkType();
    void samePageKeepsTheView();
    void reliefModeChangesNothing();
    void backgroundAndPage();
    void areaColorsOfTheUiParameters_data();
    void areaColorsOfTheUiParameters();
    void rotateAndSkewHandlesAreDrawn_data();
    void rotateAndSkewHandlesAreDrawn();

    void dropsLocalFiles();
    void dropsText();
    void dragWithoutTextIsRefused();

    void pencilEditing();
    void removeEditBars();
    void rotaryPreviewAndAxisMarker();
    void retranslatesTexts();

    void screenshot();
};

// Runs once before the first test. The tools must exist before init() or a test selects their type
// with setTool().
void TestDocView::initTestCase()
{
    new OtherTool(ToolType::Pick);
    new OtherTool(ToolType::Circle);
    new OtherTool(ToolType::Pencil);
}

// Runs before every test and every data row. The tool registry is one instance for the whole
// program, so a tool left selected by one test would otherwise be the starting state of the next.
void TestDocView::init()
{
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
}

// ---- Zoom ----------------------------------------------------------------------------------------

void TestDocView::zoomInSteps()
{
    DocView view;
    view.resize(800, 600);
    QCOMPARE(view.zoomPercent(), 100.0f);
    QCOMPARE(view.zoomFactor(), 1.0f);
    // 100 % need not mean a matrix scale of 1, so the scale at the start is kept and the end
    // result is checked relative to it.
    const double m11 = view.transform().m11();
    QSignalSpy scaled(&view, &DocView::signal_scale);
    // Each step multiplies the factor by 1.1 and the reported percent is cut to a whole number:
    // 1.1^4 = 1.4641 gives 146. The 24th step reaches 1.1^24 = 9.85, about 984 %; the 25th would
    // be 10.83 and is held at the limit of 10. The 26th shows what happens when the view is
    // already there.
    for (int i = 0; i < 26; ++i)
        view.zoomIn();
    const QList<int> percents = scaleValues(scaled);
    QCOMPARE(percents.mid(0, 5), (QList<int> {110, 121, 133, 146, 161}));
    QVERIFY(percents[23] < 1000);
    QCOMPARE(percents[24], 1000); // exactly the limit at the 25th step
    QCOMPARE(percents[25], 1000); // at the limit a step re-applies it and still reports
    QCOMPARE(view.zoomFactor(), 10.0f);
    QVERIFY(near(view.transform().m11(), m11 * 10, 1e-3 * m11));
    QVERIFY(view.transform().m22() < 0); // y stays up
}

void TestDocView::zoomOutSteps()
{
    DocView view;
    view.resize(800, 600);
    QSignalSpy scaled(&view, &DocView::signal_scale);
    // Each step divides by 1.1: 100 / 1.1 = 90.9 is reported as 90, the next 82.6 as 82. The
    // seventh gives 51.3; the eighth would give 46.7 and is held at 50, and the ninth reports 50
    // again.
    for (int i = 0; i < 9; ++i)
        view.zoomOut();
    QCOMPARE(scaleValues(scaled), (QList<int> {90, 82, 75, 68, 62, 56, 51, 50, 50}));
    QCOMPARE(view.zoomFactor(), 0.5f);
    // The reported percent is truncated, not rounded.
    view.setZoom(1.331f);
    // A factor of 1.331 is 133.1 %. The exact comparison with 133 shows that the fraction is
    // removed before the signal is sent; setZoom() reports through the same signal as the steps.
    QCOMPARE(scaled.last().first().toFloat(), 133.0f);
}

void TestDocView::zoomLimitsOfTheTransform()
{
    DocView view;
    view.resize(800, 600);
    QSignalSpy scaled(&view, &DocView::signal_scale);
    // Setting the matrix directly bypasses the view's own factor, which stays at 1. The refusal
    // below therefore comes from the scale in the matrix, a second limit beside the 50 % and 1000
    // % of the factor.
    view.setTransform(QTransform::fromScale(500, -500));
    view.zoomIn();
    // At the matrix limit a step does nothing and sends no signal, unlike a step at the percent
    // limit, which reports again.
    QCOMPARE(scaled.count(), 0);
    QCOMPARE(view.transform().m11(), 500.0);
    view.setTransform(QTransform::fromScale(0.5, -0.5));
    view.zoomOut();
    QCOMPARE(scaled.count(), 0);
    // A refused step must leave the factor alone too, or the percent shown would drift away from
    // the matrix.
    QCOMPARE(view.zoomFactor(), 1.0f);
}

void TestDocView::zoomLabelAndMenu()
{
    DocView view;
    view.resize(800, 600);
    ImageZoomComponent* label = view.zoomLabel();
    QVERIFY(label);
    QCOMPARE(label->parentWidget()->objectName(), QStringLiteral("ScaleToolBar"));
    // A view that is only fitted (a preview) shows its percent as well, not an empty box.
    QCOMPARE(label->text(), QStringLiteral("100%"));
    // fitRect() changes the matrix but not the factor, so the label stays at 100%.
    view.fitRect(QRectF(0, 0, 200, 100), 20);
    QCOMPARE(label->text(), QStringLiteral("100%"));
    view.setZoom(1.1f);
    QCOMPARE(label->text(), QStringLiteral("110%"));
    // The count is checked again in retranslatesTexts() after the menu has been rebuilt.
    QCOMPARE(label->zoomMenu()->actions().size(), 17);

    // "25%" sets the factor directly, below the 50 % of the zoom-out steps.
    const double m11 = view.transform().m11();
    CAction* quarter = menuAction(view, 2);
    QVERIFY(quarter);
    QCOMPARE(quarter->text(), QStringLiteral("25%"));
    quarter->trigger();
    QCOMPARE(view.zoomFactor(), 0.25f);
    QCOMPARE(label->text(), QStringLiteral("25%"));
    // The scale was taken at a factor of 1.1, and 1.1 / 0.25 = 4.4. Matrix and factor must change
    // by the same ratio.
    QVERIFY(near(view.transform().m11(), m11 / 4.4, 1e-3 * m11));
    // One zoom-out step sets the limit, 50 %: the view scales by 2.
    const double at25 = view.transform().m11();
    view.zoomOut();
    QCOMPARE(view.zoomFactor(), 0.5f);
    QVERIFY(near(view.transform().m11(), at25 * 2, 1e-3 * at25));
    QCOMPARE(label->text(), QStringLiteral("50%"));

    // "Fit Size" takes the factor of the last page fit.
    view.zoomArea();
    const float fit = view.zoomFactor();
    // Moves away from the fitted factor first, so that the menu entry has something to bring back.
    view.setZoom(3.0f);
    menuAction(view, 0)->trigger();
    QCOMPARE(view.zoomFactor(), fit);
    menuAction(view, 1)->trigger();
    QCOMPARE(label->text(), QStringLiteral("100%"));
}

void TestDocView::zoomBarActions()
{
    DocView view;
    view.resize(800, 600);
    // The actions are found by object name, so these names are part of what the tests rely on. A
    // renamed action gives null and stops the test at the check below.
    auto* zoomIn = view.findChild<CAction*>(QStringLiteral("zoom_in_button"));
    auto* zoomOut = view.findChild<CAction*>(QStringLiteral("zoom_out_button"));
    auto* centre = view.findChild<CAction*>(QStringLiteral("center_tool_button"));
    QVERIFY(zoomIn && zoomOut && centre);
    QCOMPARE(zoomIn->value().toInt(), 100);
    QCOMPARE(zoomOut->value().toInt(), 101);
    QCOMPARE(centre->value().toInt(), 102);
    zoomIn->trigger();
    QCOMPARE(qRound(view.zoomPercent()), 110);
    zoomOut->trigger();
    QCOMPARE(qRound(view.zoomPercent()), 100);

    // A drawing tool in use is finished first.
    DrawToolInteractive::instance()->setTool(ToolType::Circle);
    // Zooming from the bar ends with the pick tool current, whatever drawing had been chosen
    // before; here it starts from Circle.
    zoomIn->trigger();
    QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);

    // Back to the page: it fits and is centred.
    view.centerOn(300, 300);
    centre->trigger();
    const QPointF middle = view.mapToScene(view.viewport()->rect().center());
    // The middle is read from a whole pixel and the view scrolls in whole pixels, so it is
    // compared within one scene unit and not exactly.
    QVERIFY2(near(middle.x(), 0, 1) && near(middle.y(), 0, 1),
             qPrintable(QStringLiteral("%1 %2").arg(middle.x()).arg(middle.y())));
    // The expected value is for a page 100 high in a view 600 high: 600 / (100 * 5) = 1.2. The
    // cast makes both sides float, as QCOMPARE needs one type.
    QCOMPARE(view.zoomFactor(), float(600 / (100.0 * 5)));
}

// A view with no room yet fits when it gets a size, never with a scale that turns it over.
void TestDocView::fitWaitsForRoom()
{
    DocView view;
    // Too small for the fit below: a margin of 20 on both sides needs more than 40 pixels of
    // width, and 30 - 40 is negative. A scale computed from that would mirror the picture.
    view.resize(30, 20);
    const QTransform before = view.transform();
    view.fitRect(QRectF(0, 0, 200, 100), 20);
    // The request is kept for later and the matrix is not touched meanwhile.
    QCOMPARE(view.transform(), before);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The ruler's thickness is added to the margin on each side, both across and down, so it is
    // subtracted twice from each extent.
    const int u = view.ruler()->thickness();
    // The smaller of the two scales wins, so the whole rectangle is visible. Leaving the ruler
    // out, 760 / 200 = 3.8 and 560 / 100 = 5.6, and the width decides.
    const double expected = std::min((800.0 - 2 * (20 + u)) / 200, (600.0 - 2 * (20 + u)) / 100);
    // The delayed fit depends on events still to be processed, so the check is repeated until it
    // holds. The 30 seconds are only an upper bound for slow machines; it goes on as soon as the
    // scale is right.
    QTRY_VERIFY_WITH_TIMEOUT(near(view.transform().m11(), expected, 1e-4), 30000);
    QVERIFY(near(view.transform().m22(), -expected, 1e-4));
    // Once done, a later resize keeps the user's view.
    view.setZoom(2.0f);
    // The pending fit must be used up by now. If it were still stored, the next resize would throw
    // away the zoom that the user has set.
    const QTransform zoomed = view.transform();
    view.resize(900, 700);
    QTRY_COMPARE_WITH_TIMEOUT(view.width(), 900, 30000);
    QCOMPARE(view.transform(), zoomed);
}

void TestDocView::fitKeepsThePercent()
{
    DocView view;
    view.resize(800, 600);
    // A percent other than 100 makes it visible if the fit should reset or recompute it.
    view.setZoom(1.5f);
    view.fitRect(QRectF(0, 0, 200, 100), 20);
    QCOMPARE(view.zoomPercent(), 150.0f);
    QCOMPARE(view.zoomLabel()->text(), QStringLiteral("150%"));
    const int u = view.ruler()->thickness();
    // With a thickness of zero the margin formula below would hold even if the view ignored the
    // rulers, so this check gives it its meaning.
    QVERIFY(u > 0);
    const double expected = std::min((800.0 - 2 * (20 + u)) / 200, (600.0 - 2 * (20 + u)) / 100);
    QVERIFY(near(view.transform().m11(), expected, 1e-4));
    QVERIFY(near(view.transform().m22(), -expected, 1e-4));
    // No shear or rotation comes in with the fit; the matrix only scales and turns y up.
    QCOMPARE(view.transform().m12(), 0.0);
    // Without rulers the fit has no ruler margin.
    view.setRulerOption(0, false);
    QCOMPARE(view.ruler()->thickness(), 0);
    view.fitRect(QRectF(0, 0, 200, 100), 20);
    // Only the margin of 20 is left on each side: 800 - 40 = 760 and 600 - 40 = 560, so the scale
    // is 3.8.
    QVERIFY(near(view.transform().m11(), std::min(760.0 / 200, 560.0 / 100), 1e-4));
}

void TestDocView::wheel()
{
    ViewFixture f;
    QSignalSpy zoomed(&f.view, &DocView::signal_zoom);
    QSignalSpy scaled(&f.view, &DocView::signal_scale);
    const QTransform before = f.view.transform();
    const QPoint pos(500, 200);
    // With Ctrl alone the view does not zoom itself: it sends signal_zoom with true for a turn
    // away from the user and false for the other way, and its matrix stays as it is.
    sendWheel(f.view, pos, 120, Qt::ControlModifier);
    QCOMPARE(zoomed.count(), 1);
    QCOMPARE(zoomed.first().first().toBool(), true);
    QCOMPARE(f.view.transform(), before);
    sendWheel(f.view, pos, -120, Qt::ControlModifier);
    QCOMPARE(zoomed.last().first().toBool(), false);
    QCOMPARE(scaled.count(), 0);

    // Other modifiers zoom about the cursor: the scene point under it stays.
    const QPointF under = f.view.mapToScene(pos);
    // Ctrl with Shift counts as another combination, so the view's test for Ctrl has to be exact;
    // a test for Ctrl being among the modifiers would send signal_zoom here and raise the count to
    // 3.
    sendWheel(f.view, pos, 120, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(zoomed.count(), 2);
    QCOMPARE(qRound(f.view.zoomPercent()), 110);
    const QPointF after = f.view.mapToScene(pos);
    // The size of one pixel in scene units after the zoom. The view scrolls by whole pixels, so
    // the point under the cursor can be kept only to about a pixel.
    const double pixel = 1 / f.view.transform().m11();
    QVERIFY2(near(after.x(), under.x(), 1.5 * pixel) && near(after.y(), under.y(), 1.5 * pixel),
             qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(under.x()).arg(under.y()).arg(after.x()).arg(after.y())));
    // A delta of zero falls on the zoom-out side, because only a positive delta zooms in: 110 % /
    // 1.1 is 100 % again.
    sendWheel(f.view, pos, 0, Qt::NoModifier); // no turn zooms out
    QCOMPARE(qRound(f.view.zoomPercent()), 100);
}

void TestDocView::arrowKeysNeverScroll()
{
    // Records the keys that reach the scene.
    class KeyScene : public QGraphicsScene {
    public:
        using QGraphicsScene::QGraphicsScene;
        // Notes the key and then hands it to the base class, so the scene behaves as usual apart
        // from the recording.
        void keyPressEvent(QKeyEvent* e) override
        {
            keys << e->key();
            QGraphicsScene::keyPressEvent(e);
        }
        QList<int> keys;
    };
    Parent parent;
    // The view belongs to the parent and the scene to the view, so both are deleted with the
    // parent at the end of the test.
    auto* view = new DocView(&parent);
    auto* scene = new KeyScene(view);
    view->setScene(scene);
    parent.resize(800, 600);
    view->resize(800, 600);
    parent.show();
    view->setFocus();
    const int h = view->horizontalScrollBar()->value();
    const int v = view->verticalScrollBar()->value();
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down})
        QTest::keyClick(view, Qt::Key(key));
    QCOMPARE(view->horizontalScrollBar()->value(), h);
    QCOMPARE(view->verticalScrollBar()->value(), v);
    // The view lets the arrow keys pass, and Qt carries them on to the parent. The base class
    // QGraphicsView would otherwise give them to the scene or scroll with them. All four must
    // arrive, once each and in order.
    QCOMPARE(parent.keys, (QList<int> {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}));
    QVERIFY(scene->keys.isEmpty());
    QTest::keyClick(view, Qt::Key_A);
    QCOMPARE(scene->keys, QList<int> {Qt::Key_A}); // other keys go to the scene
}

void TestDocView::middleButtonPans()
{
    ViewFixture f;
    QWidget* vp = f.view.viewport();
    const int h = f.view.horizontalScrollBar()->value();
    const int v = f.view.verticalScrollBar()->value();
    // Qt tells apart the button that caused an event and the buttons held during it. A move has no
    // causing button but still lists the held one, and a release lists the buttons left after it,
    // which is why both are passed.
    const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(type, pos, vp->mapToGlobal(pos), b, bs, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    send(QEvent::MouseButtonPress, QPoint(400, 300), Qt::MiddleButton, Qt::MiddleButton);
    QVERIFY(f.view.isPanning());
    send(QEvent::MouseMove, QPoint(430, 320), Qt::NoButton, Qt::MiddleButton);
    // The page follows the pointer: 30 pixels to the right and 20 down make the scroll bar values
    // smaller by the same amounts.
    QCOMPARE(f.view.horizontalScrollBar()->value(), h - 30);
    QCOMPARE(f.view.verticalScrollBar()->value(), v - 20);
    send(QEvent::MouseButtonRelease, QPoint(430, 320), Qt::MiddleButton, Qt::NoButton);
    QVERIFY(!f.view.isPanning());
    // The rulers follow: their range starts where the view now begins.
    QVERIFY(near(f.view.ruler()->visibleXStart(), f.view.mapToScene(QPoint(f.view.ruler()->thickness(), 0)).x()));
    // With the drag tool a left drag pans too.
    f.view.setToolCursor(ToolType::Drag);
    // The same three events with the left button, which pans only because of the drag tool set
    // above.
    send(QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, QPoint(390, 300), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(390, 300), Qt::LeftButton, Qt::NoButton);
    // Continues from h - 30: the pointer goes 10 to the left, the value rises by 10, and h - 20
    // remains.
    QCOMPARE(f.view.horizontalScrollBar()->value(), h - 20);
}

// The hand of the draw tool bar, chosen through the tool registry as the tool bar does.
void TestDocView::handToolPans()
{
    ViewFixture f;
    DrawToolInteractive* tools = DrawToolInteractive::instance();
    // The registry needs the current scene to pass the tool on to its view. The function refers to
    // the local fixture, so it must be taken out again before the fixture is gone.
    DrawToolInteractive::setCurrentSceneSource([&] { return f.scene.get(); });
    // Declared after the fixture, so it is destroyed before it. It also runs when a failed check
    // leaves the test early, which code at the end of the function would not.
    struct Restore {
        ~Restore()
        {
            DrawToolInteractive::instance()->setTool(ToolType::Pick);
            DrawToolInteractive::setCurrentSceneSource({});
        }
    } restore;
    // Only the registry is told; the two checks after it show that the choice reaches the view's
    // tool type and cursor.
    tools->setTool(ToolType::Drag);
    QCOMPARE(f.view.toolType(), ToolType::Drag);
    QCOMPARE(f.view.cursor().shape(), Qt::OpenHandCursor);

    QWidget* vp = f.view.viewport();
    const auto send = [&](QEvent::Type type, QPoint pos, Qt::MouseButton b, Qt::MouseButtons bs) {
        QMouseEvent e(type, pos, vp->mapToGlobal(pos), b, bs, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    const QPointF under = f.view.mapToScene(QPoint(400, 300));
    send(QEvent::MouseButtonPress, QPoint(400, 300), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(f.view.cursor().shape(), Qt::ClosedHandCursor);
    send(QEvent::MouseMove, QPoint(415, 310), Qt::NoButton, Qt::LeftButton);
    // The second move goes back past the press point. The result must depend on the whole way from
    // press to release, 30 left and 20 up, and not on a single step.
    send(QEvent::MouseMove, QPoint(370, 280), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, QPoint(370, 280), Qt::LeftButton, Qt::NoButton);
    // The page went with the pointer: the point that was under the press is under the release.
    const QPointF now = f.view.mapToScene(QPoint(370, 280));
    // Half a scene unit is allowed because scrolling goes in whole pixels.
    QVERIFY2(near(now.x(), under.x(), 0.5) && near(now.y(), under.y(), 0.5),
             qPrintable(QString("%1,%2 vs %3,%4").arg(now.x()).arg(now.y()).arg(under.x()).arg(under.y())));
    QCOMPARE(f.view.cursor().shape(), Qt::OpenHandCursor);
    // Finishing a pan does not end the tool; the hand stays chosen for the next drag.
    QCOMPARE(tools->currentType(), ToolType::Drag);

    // A right click hands back to the pick tool.
    send(QEvent::MouseButtonPress, QPoint(370, 280), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, QPoint(370, 280), Qt::RightButton, Qt::NoButton);
    QCOMPARE(tools->currentType(), ToolType::Pick);
    QCOMPARE(f.view.toolType(), ToolType::Pick);
    QCOMPARE(f.view.cursor().shape(), Qt::ArrowCursor);
}

void TestDocView::sceneLength()
{
    DocView view;
    view.resize(800, 600);
    view.setTransform(QTransform::fromScale(4, -4));
    // A length of 3 pixels at 4 pixels per scene unit is 3 / 4 = 0.75.
    QVERIFY(near(view.sceneLength(3), 0.75, 1e-9));
    QCOMPARE(view.sceneLength(0), 0.0);
    // The free function has to agree with the method, so that items using either one get the same
    // size.
    QCOMPARE(view.sceneLength(3), viewSceneLength(&view, 3));
}

// ---- Page ----------------------------------------------------------------------------------------

void TestDocView::pageByMarkType_data()
{
    // The first three columns are input, the others are the expected state of the view. In the
    // rotary rows the two records hold opposite values, so reading the wrong one gives another
    // page and the row fails.
    QTest::addColumn<int>("markType");
    QTest::addColumn<int>("roller"); // nProjectType of the roller record
    QTest::addColumn<int>("clamp"); // nProjectType of the clamp record
    QTest::addColumn<QRectF>("page");
    QTest::addColumn<bool>("marker"); // axis-direction marker shown
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("originMode");

    // The circumference, about 157.08 for a diameter of 50. It replaces the page height when the
    // cylinder lies sideways and the page width when it stands upright; the other extent comes
    // from the parameters.
    const double c = 50 * 3.141592653589793; // the cylinder of leClamp 50
    QTest::newRow("plane") << 0 << 0 << 0 << QRectF(-55, -40, 110, 80) << false << 0 << 0;
    QTest::newRow("batch vision") << 5 << 0 << 0 << QRectF(-55, -40, 110, 80) << false << 0 << 0;
    QTest::newRow("roller sideways") << 1 << 0 << 1 << QRectF(-55, -c / 2, 110, c) << true << 0 << 0;
    QTest::newRow("roller upright") << 1 << 1 << 0 << QRectF(-c / 2, -40, c, 80) << true << 1 << 0;
    QTest::newRow("clamp") << 3 << 1 << 0 << QRectF(-55, -c / 2, 110, c) << true << 0 << 0;
    QTest::newRow("6: the clamp decides") << 6 << 0 << 1 << QRectF(-c / 2, -40, c, 80) << true << 1 << 0;
    // The width is not that of the parameters but the 350 written to workAreaWidth_WhirlHit. The
    // page starts at x = 0 instead of being centred on it, and the origin item changes to mode 1
    // with it.
    QTest::newRow("expansion") << 2 << 0 << 0 << QRectF(0, -40, 350, 80) << true << 1 << 1;
}

void TestDocView::pageByMarkType()
{
    QFETCH(int, markType);
    QFETCH(int, roller);
    QFETCH(int, clamp);
    QFETCH(QRectF, page);
    QFETCH(bool, marker);
    QFETCH(int, orientation);
    QFETCH(int, originMode);

    // A copy is read, changed and written back, so the fields not named here keep their values.
    // Each row writes all three fields, which keeps it independent of the row before.
    ZurParam device = ZurParamMgr::instance()->getZurParam(0);
    device.extMarkerPar.rollerPar.nProjectType = roller;
    device.extMarkerPar.clampPar.nProjectType = clamp;
    device.extMarkerPar.rotMovePar.workAreaWidth_WhirlHit = 350.0f;
    QCOMPARE(ZurParamMgr::instance()->setZurParam(device, 0), SdkError(0));

    ViewFixture f;
    // Moves the origin away first, so the check for (0, 0) below proves that applying the page
    // puts it back.
    f.scene->originItem()->setPos(7, 7, true);
    UiParam p = UiParam::get();
    p.markType = markType;
    p.workAreaWidth = 110;
    p.workAreaHeight = 80;
    p.leClamp = 50;
    f.view.applyWorkArea(p);
    // The circumference goes through a float diameter, so the page is compared with a tolerance.
    // The message prints the page found, as QVERIFY2 alone would only say that they differ.
    QVERIFY2(sameRect(f.view.workArea(), page, 1e-3), qPrintable(QStringLiteral("%1 %2 %3 %4")
                                                                     .arg(f.view.workArea().left())
                                                                     .arg(f.view.workArea().top())
                                                                     .arg(f.view.workArea().width())
                                                                     .arg(f.view.workArea().height())));
    // isVisibleTo() asks for the marker's own state within the view and does not depend on the
    // window being on screen.
    QCOMPARE(f.view.axisDirectionMarker()->isVisibleTo(&f.view), marker);
    if (marker)
        QCOMPARE(f.view.axisDirectionMarker()->orientation(), orientation);
    QCOMPARE(f.scene->originItem()->mode(), originMode);
    QCOMPARE(f.scene->originItem()->pos(), QPointF(0, 0));
    // The page is fitted: its height fills a fifth of the factor's view height.
    QCOMPARE(f.view.zoomFactor(), float(600 / (page.height() * 5)));
}

// A plane-marking page of 120 x 90 applied to the fixture's view; the parameters that made it.
static UiParam planePage(ViewFixture& f)
{
    UiParam p = UiParam::get();
    p.markType = 0;
    p.workAreaWidth = 120;
    p.workAreaHeight = 90;
    f.view.applyWorkArea(p);
    return p;
}

// The same page applied again (the marking panel does it on every language change) leaves the
// view where the user put it; another page is fitted.
void TestDocView::samePageKeepsTheView()
{
    ViewFixture f;
    UiParam p = planePage(f);
    // Zoom and centre are both changed from the fitted state, so a fit done again would show in
    // the matrix or in the centre.
    f.view.setZoom(f.view.zoomFactor() * 2);
    f.view.centerOn(QPointF(40, 30));
    const QTransform t = f.view.transform();
    const QPointF centre = f.view.mapToScene(f.view.viewport()->rect().center());
    f.view.applyWorkArea(p);
    // Compared exactly: the view must not be touched at all, not merely return to nearly the same
    // place.
    QCOMPARE(f.view.transform(), t);
    QCOMPARE(f.view.mapToScene(f.view.viewport()->rect().center()), centre);
    // Any change of the page size brings the fit back: 600 / (200 * 5) = 0.6.
    p.workAreaWidth = p.workAreaHeight = 200;
    f.view.applyWorkArea(p);
    QCOMPARE(f.view.zoomFactor(), float(600 / (200.0 * 5)));
}

void TestDocView::reliefModeChangesNothing()
{
    ViewFixture f;
    UiParam p = planePage(f);
    // An origin away from (0, 0) would be reset by a real page change, so it shows whether one
    // took place.
    f.scene->originItem()->setPos(3, 3, true);
    const QTransform t = f.view.transform();
    // The width is changed as well. If this mode were treated like plane marking, the page would
    // become 300 wide, but it must stay at the 120 x 90 applied before.
    p.markType = 4;
    p.workAreaWidth = 300;
    f.view.applyWorkArea(p);
    QVERIFY(sameRect(f.view.workArea(), QRectF(-60, -45, 120, 90)));
    QCOMPARE(f.view.transform(), t);
    QCOMPARE(f.scene->originItem()->pos(), QPointF(3, 3));
}

void TestDocView::backgroundAndPage()
{
    ViewFixture f;
    const QImage image = grabPlainPage(f);
    // The page runs from -50 to 50 both ways, so x = -70 lies outside it and (10, 10) inside, away
    // from the edges and the axes.
    const QColor outside = image.pixelColor(f.view.mapFromScene(QPointF(-70, 10)));
    const QColor inside = image.pixelColor(f.view.mapFromScene(QPointF(10, 10)));
    QCOMPARE(outside, f.view.backgroundColor());
    // The page colour, drawn over the background.
    const QColor page = f.view.pageColor();
    // The page colour may be translucent, so the expected pixel is the usual blend: with an alpha
    // of 0.5, a page value of 200 over 100 gives 150. Two levels of difference are allowed for
    // rounding.
    const double a = page.alphaF();
    const auto mix = [a](int fg, int bg) { return fg * a + bg * (1 - a); };
    QVERIFY(near(inside.red(), mix(page.red(), outside.red()), 2));
    QVERIFY(near(inside.blue(), mix(page.blue(), outside.blue()), 2));
    QVERIFY(inside != outside);
    // The page border lies on the page's edge.
    const QColor edge = image.pixelColor(f.view.mapFromScene(QPointF(-50, 10)));
    // x = -50 is the left edge of the page; the border there has to differ from the plain page
    // beside it.
    QVERIFY(edge != inside);
}

void TestDocView::areaColorsOfTheUiParameters_data()
{
    QTest::addColumn<int>("workArea");
    QTest::addColumn<int>("freeArea");
    QTest::addColumn<bool>("later"); // chosen while the view is open

    // The settings page writes an opaque alpha byte; a hand-edited file may not.
    QTest::newRow("both chosen") << int(0xFF336699u) << int(0xFFAA5500u) << false;
    QTest::newRow("plain RGB values") << 0x336699 << 0xAA5500 << false;
    // A free area of 0xFFFFFF stands for no choice: the background of the theme is expected there
    // and not white.
    QTest::newRow("work area only") << 0x336699 << 0xFFFFFF << false;
    QTest::newRow("changed while open") << int(0xFF336699u) << int(0xFFAA5500u) << true;
}

void TestDocView::areaColorsOfTheUiParameters()
{
    QFETCH(int, workArea);
    QFETCH(int, freeArea);
    QFETCH(bool, later);
    // The parameters are shared by the whole program, so they are kept here and put back before
    // the first check that could leave the function.
    const UiParam saved = UiParam::get();
    const auto choose = [&] {
        UiParam p = UiParam::get();
        p.workAreaColor = workArea;
        p.freeAreaColor = freeArea;
        UiParam::instance()->set(p);
    };
    // Taken from a short-lived view before any colour is chosen, so it is the background that the
    // view uses without a choice.
    const QColor themeBackground = ViewFixture().view.backgroundColor();
    if (!later)
        choose();
    ViewFixture f;
    if (later) {
        // Storing the colours is followed by the notification, which is how a view that is already
        // open learns of them.
        choose();
        AppContext::instance()->notifyParametersChanged();
    }
    const QImage image = grabPlainPage(f);
    // Put back once the picture is taken and before the comparisons, because a failed QCOMPARE
    // returns at once.
    UiParam::instance()->set(saved);

    const QColor inside = image.pixelColor(f.view.mapFromScene(QPointF(10, 10)));
    const QColor outside = image.pixelColor(f.view.mapFromScene(QPointF(-70, 10)));
    // Both notations give the same opaque colour: 0x336699 and 0xFF336699 end up as 0xFF336699
    // once the alpha byte is forced. Unlike the theme's page colour, a chosen one is not blended
    // with the background.
    QCOMPARE(inside, QColor(QRgb(workArea) | 0xFF000000u));
    QCOMPARE(outside, freeArea == 0xFFFFFF ? themeBackground : QColor(QRgb(freeArea) | 0xFF000000u));
}

void TestDocView::rotateAndSkewHandlesAreDrawn_data()
{
    // Handle ids 8 to 15, one row each, so that a single missing picture is named by its row.
    QTest::addColumn<int>("handle");
    for (int id = 8; id <= 15; ++id)
        QTest::newRow(qPrintable(QString::number(id))) << id;
}

// The rotate and skew handles are pictures of the installed theme: they must show.
void TestDocView::rotateAndSkewHandlesAreDrawn()
{
    QFETCH(int, handle);
    ViewFixture f;
    f.view.setRulerOption(1, false);
    f.scene->setOriginVisible(false);
    auto box = std::make_shared<RectangleEntity>("box");
    box->changeWidth(40);
    box->changeHeight(30);
    f.doc->addShape(ShapeList {box});
    f.doc->selectShape(ShapeList {box});
    // The handles belong to the scene's object for the shape, which is looked up by the entity's
    // address.
    const QSharedPointer<InteractiveObject> object = f.scene->objectOf(box.get());
    QVERIFY(object);
    // Switches the object to its second set of handles; the ids of the table are looked up after
    // this.
    object->setAltHandles(true);
    CollisionItem* item = object->handleItem(handle);
    QVERIFY(item);
    // Worked out while the handle still exists, as the selection is cleared below and the item
    // must not be used after that.
    const QRect area = f.view.mapFromScene(item->graphicsItem()->sceneBoundingRect()).boundingRect();
    QVERIFY(area.width() >= 8 && area.height() >= 8);
    const QImage shown = f.view.grab().toImage();
    // Clearing the selection takes the handle away but leaves the shape, so the second picture is
    // the same scene without handles.
    f.doc->selectShape(ShapeList {});
    QVERIFY(!object->handleItem(handle));
    const QImage bare = f.view.grab().toImage();
    // Counts the pixels within the handle's area that differ between the two pictures. A handle
    // whose picture could not be loaded would exist and have a size but draw next to nothing.
    int drawn = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            drawn += shown.pixel(x, y) != bare.pixel(x, y);
    QVERIFY2(drawn >= 12, qPrintable(QString("%1 pixels drawn").arg(drawn)));
}

// ---- Drops ---------------------------------------------------------------------------------------

void TestDocView::dropsLocalFiles()
{
    ViewFixture f;
    // The view's own part only: the scene's import of the dropped files is tested with the tools.
    QObject::disconnect(&f.view, &DocView::signal_dropFile, f.scene.get(), nullptr);
    QSignalSpy dropped(&f.view, &DocView::signal_dropFile);
    // Starts with another tool than Pick, so the check at the end shows that the drop itself
    // changes the tool.
    f.view.setToolCursor(ToolType::Pencil);
    QMimeData mime;
    // A folder with a space and an extension in capitals: the path has to come out decoded, not in
    // URL form, with its letters unchanged.
    mime.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/tmp/a b/logo.svg")), QUrl::fromLocalFile(QStringLiteral("/tmp/x.PNG"))});
    const QPoint pos(300, 250);
    // Both drag events are made by hand and sent to the viewport, where a scroll area receives
    // them. The entry must be accepted first, since in a real drag Qt delivers no drop otherwise.
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view.viewport(), &drop);
    QCOMPARE(dropped.count(), 1);
    // Absolute paths, the root included, one a line.
    QCOMPARE(dropped.first().at(0).toString(), QStringLiteral("/tmp/a b/logo.svg\n/tmp/x.PNG"));
    // The second argument is the drop place in scene coordinates, converted from the viewport
    // position.
    const PointF2d at = dropped.first().at(1).value<PointF2d>();
    const QPointF expected = f.view.mapToScene(pos);
    QVERIFY(near(at.x(), expected.x()) && near(at.y(), expected.y()));
    QCOMPARE(f.view.toolType(), ToolType::Pick);
}

void TestDocView::dropsText()
{
    ViewFixture f;
    QObject::disconnect(&f.view, &DocView::signal_dropFile, f.scene.get(), nullptr);
    QSignalSpy dropped(&f.view, &DocView::signal_dropFile);
    QMimeData mime;
    // Text without any URL takes the same signal as files and arrives unchanged as the first
    // argument.
    mime.setText(QStringLiteral("some text"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view.viewport(), &drop);
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.first().at(0).toString(), QStringLiteral("some text"));
}

void TestDocView::dragWithoutTextIsRefused()
{
    ViewFixture f;
    QMimeData mime;
    mime.setData(QStringLiteral("application/octet-stream"), QByteArray("\x01\x02"));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Accepted beforehand, so the final check can hold only if the view refuses the event itself;
    // one it merely overlooked would stay accepted.
    enter.setAccepted(true);
    QApplication::sendEvent(f.view.viewport(), &enter);
    QVERIFY(!enter.isAccepted());
}

// ---- Pencil bar, previews, texts -----------------------------------------------------------------

void TestDocView::pencilEditing()
{
    ViewFixture f;
    auto* panel = f.view.findChild<QWidget*>(QStringLiteral("lineToolBar"));
    auto* combo = f.view.findChild<QComboBox*>(QStringLiteral("lineWidthCombo"));
    QVERIFY(panel && combo);
    // isHidden() reports the panel's own state, which does not depend on whether the window is
    // shown.
    QVERIFY(panel->isHidden());
    QCOMPARE(combo->count(), 4);
    QCOMPARE(combo->currentText(), QStringLiteral("2"));
    // Chooses another width, so that the check for "2" below shows that every start of the editing
    // resets it.
    combo->setCurrentIndex(3);
    QSignalSpy editing(&f.view, &DocView::signal_PencilEditing);
    // Scrolls away from the page, so that the fit at the start of the editing can be seen.
    f.view.centerOn(200, 200);

    // The editing is started through the tool registry and not by calling the view, as when the
    // user picks the pencil.
    DrawToolInteractive::instance()->setTool(ToolType::Pencil);
    QCOMPARE(editing.count(), 1);
    QCOMPARE(editing.last().first().toBool(), true);
    QVERIFY(!panel->isHidden());
    QCOMPARE(combo->currentText(), QStringLiteral("2"));
    const QPointF middle = f.view.mapToScene(f.view.viewport()->rect().center());
    QVERIFY(near(middle.x(), 0, 1) && near(middle.y(), 0, 1)); // the page is fitted and centred

    // Ok ends the editing and the pencil tool.
    f.view.findChild<QPushButton*>(QStringLiteral("lineOkButton"))->click();
    QVERIFY(panel->isHidden());
    QCOMPARE(editing.last().first().toBool(), false);
    QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);

    DrawToolInteractive::instance()->setTool(ToolType::Pencil);
    QVERIFY(!panel->isHidden());
    // Choosing another tool ends the editing just as the Ok button does.
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    QVERIFY(panel->isHidden());
}

void TestDocView::removeEditBars()
{
    DocView view;
    view.resize(400, 300);
    view.show();
    view.removeEditBars();
    // The bars must be out of the view's object tree as soon as the call returns; a deferred
    // deletion would still let findChild() find them here.
    QVERIFY(!view.findChild<QWidget*>(QStringLiteral("lineToolBar")));
    QVERIFY(!view.findChild<QComboBox*>(QStringLiteral("lineWidthCombo")));
    QVERIFY(view.findChild<QWidget*>(QStringLiteral("floatToolBar"))->isHidden());
    // Pencil editing does nothing without the bar.
    QSignalSpy editing(&view, &DocView::signal_PencilEditing);
    // Both calls must cope with the missing bar, and they send no signal, so a listener does not
    // take the view to be in editing.
    view.beginPencilEditing();
    view.endPencilEditing();
    QCOMPARE(editing.count(), 0);
}

void TestDocView::rotaryPreviewAndAxisMarker()
{
    // Set in the shared parameters before the fixture is made, because the new preview is expected
    // to start with this diameter.
    UiParam p = UiParam::get();
    p.leClamp = 42.5f;
    UiParam::instance()->set(p);
    ViewFixture f;
    AxisPerview* preview = f.view.rotaryPreview();
    QVERIFY(preview);
    QVERIFY(preview->isHidden());
    QVERIFY(preview->testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(preview->diameter(), 42.5f);
    f.view.setPreviewDiameter(30);
    QCOMPARE(preview->diameter(), 30.0f);
    f.view.resize(900, 700);
    // The preview is centred in the width without the scroll bar, so half the bar is taken off,
    // and it ends 20 pixels above the lower edge. A resize has to place it anew.
    QCOMPARE(preview->pos(), QPoint(900 / 2 - f.view.verticalScrollBar()->width() / 2 - preview->width() / 2,
                                    700 - preview->height() - 20));
    // The scene hands the design's left edge and width to the preview.
    f.doc->addShape(ShapeList {[] {
        // The rectangle is built around (0, 0), so moving it by half its width makes it run from 0
        // to 23.6. The circumference is 30 * 3.1416 = 94.25, and 23.6 / 94.25 * 360 is about 90
        // degrees.
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(23.6); // a quarter of the 94.25 mm circumference
        r->translate(11.8, 0); // from x = 0 on
        return r;
    }()});
    // Filled by the call below: the angle at which the design begins and the angle that it covers.
    int start = 0, span = 0;
    QVERIFY(preview->arcAngles(&start, &span));
    QCOMPARE(start, 90); // x = 0 at 12 o'clock
    QCOMPARE(span, 90);
    f.view.hidePreview(true);
    QVERIFY(preview->isHidden());

    AxisDirection* marker = f.view.axisDirectionMarker();
    f.view.setAxisDirection(0);
    // Orientation 0 is a strip along the top, 40 high and as long as the view is wide; orientation
    // 1 is the same strip down the left side. Both start 20 pixels in from the corner.
    QCOMPARE(marker->geometry(), QRect(20, 20, f.view.width(), 40));
    f.view.setAxisDirection(1);
    QCOMPARE(marker->geometry(), QRect(20, 20, 40, f.view.height()));
    f.view.setAxisDirectionVisible(true);
    QVERIFY(marker->isVisibleTo(&f.view));
}

void TestDocView::retranslatesTexts()
{
    DocView view;
    QCOMPARE(view.findChild<QPushButton*>(QStringLiteral("lineOkButton"))->text(), QStringLiteral("Ok"));
    QCOMPARE(view.findChild<QPushButton*>(QStringLiteral("lineCancelButton"))->text(), QStringLiteral("Cancel"));
    // The label is searched among all labels by its text.
    bool widthLabel = false;
    for (QLabel* l : view.findChildren<QLabel*>())
        widthLabel |= l->text() == QStringLiteral("width:");
    QVERIFY(widthLabel);
    // The list is a copy of the action pointers. The rebuilt menu need not hold the same actions,
    // so the last check asks the menu again instead of reading this list.
    const QList<QAction*> steps = view.zoomLabel()->zoomMenu()->actions();
    QCOMPARE(steps.size(), 17);
    QCOMPARE(steps.first()->text(), QStringLiteral("Fit Size"));
    QCOMPARE(steps.first()->toolTip(), QStringLiteral("Fit Image to Window"));
    QCOMPARE(steps[1]->text(), QStringLiteral("Actual Size(100%)"));
    QCOMPARE(steps.last()->text(), QStringLiteral("1000%"));
    QCOMPARE(steps.last()->toolTip(), QStringLiteral("Scale Image to 1000%"));
    view.retranslate(); // the menu is rebuilt, not extended
    QCOMPARE(view.zoomLabel()->zoomMenu()->actions().size(), 17);
}

// ---- Screenshot ----------------------------------------------------------------------------------

void TestDocView::screenshot()
{
    // The program's own pictures (the shipped data folder is the installed one here).
    QVERIFY(QFile::exists(ostrivane::Theme_ImagePath(QStringLiteral("zoom_in.png"))));
    ViewFixture f;
    f.view.resize(900, 640);
    UiParam p = UiParam::get();
    p.markType = 0;
    p.workAreaWidth = 100;
    p.workAreaHeight = 100;
    f.view.applyWorkArea(p);
    f.view.setRulerOption(0, true);
    f.view.setRulerOption(1, true);
    f.view.setRulerOption(2, true);
    f.view.setFixedGrid(true);
    f.view.setGridSpacing(10);
    f.view.zoomArea();
    f.view.zoomArea();
    f.view.refresh();

    auto blue = std::make_shared<RectangleEntity>("blue");
    blue->changeWidth(30);
    blue->changeHeight(20);
    blue->changeArcRadius({PointF2d(4, 4), PointF2d(4, 4), PointF2d(4, 4), PointF2d(4, 4)});
    blue->translate(-20, 15);
    Variant light;
    // The only shape here with a LightId; the pixel counts at the end expect both a blue and a red
    // on the picture.
    light.set("LightId", 0);
    blue->changeUserData(light);
    auto red = std::make_shared<RectangleEntity>("red");
    red->changeWidth(25);
    red->changeHeight(25);
    // Turned while it is still centred on (0, 0), so it rotates in place. With the translation
    // first, the same call would swing it around the scene's origin.
    red->rotate(20, PointF2d(0, 0));
    red->translate(20, -15);
    auto wave = std::make_shared<PolylineEntity>("wave");
    PathsConcept paths;
    PathConcept<PointF2d> path;
    // 41 points from x = -40 to 40, with y between -47 and -37, so the wave lies clear below the
    // two rectangles and still inside the page.
    for (int i = 0; i <= 40; ++i)
        path.points.push_back(PointF2d(-40 + 2 * i, -42 + 5 * std::sin(i * 0.4)));
    paths.paths.push_back(path);
    wave->changePaths(paths);
    f.doc->addShape(ShapeList {blue, red, wave});
    f.doc->selectShape(ShapeList {blue, red});
    // Checked before use, because the lines below read the box through this pointer.
    QVERIFY(f.scene->selectionBox());
    // The frame spans exactly the two selected shapes, not the unselected wave below them.
    const QRectF frame = f.scene->selectionBox()->rect().normalized();
    // The y axis points up, so bottom() is the smaller y. QRectF takes the smaller value as its
    // top, which is why bottom() is passed in its place; normalized() brings the frame into the
    // same form.
    const Rect2dConcept range = blue->getRange().united(red->getRange());
    const QRectF both(range.left(), range.bottom(), range.width(), range.height());
    QVERIFY2(
        sameRect(frame, both, 1e-2),
        qPrintable(QString("frame %1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
    f.view.ruler()->updateBars(f.view.mapFromScene(QPointF(5, 5)));

    const QImage image = f.view.grab().toImage();
    // The picture is saved and its path printed before the colour checks, so it can be looked at
    // even when one of them fails.
    const QString file = quorix::test::picturePath(QStringLiteral("docview_screenshot.png"));
    QVERIFY(image.save(file));
    qInfo("screenshot: %s", qPrintable(file));
    // Both light colours are on it, and the rulers' marks.
    int reds = 0, blues = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Loose bounds, one channel strong and the other two weak, as smoothed edges blend a
            // line's colour with the page. More than 100 such pixels are needed, so a few stray
            // ones do not count.
            const QColor c = image.pixelColor(x, y);
            reds += c.red() > 200 && c.green() < 90 && c.blue() < 90;
            blues += c.blue() > 200 && c.red() < 90 && c.green() < 90;
        }
    QVERIFY(reds > 100);
    QVERIFY(blues > 100);
    QVERIFY(!f.view.ruler()->horizontalMarks().marks.empty());
}

// The application must exist before any widget is made, so it is created and set up ahead of the
// tests. The exit code is the result of the run.
int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDocView test;
    // Kept in a variable, so that the clean-up below runs after the last test and before the
    // program ends, whether the tests passed or not.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_doc_view.moc"
