// The object property panel and its pages on a real document scene: which page the panel shows
// for which selection (and the slide requests it sends), the notices it follows, the handle's
// collapse and drag with the size memory, and the geometry pages' edits as undo steps.
#include "CanvasTestKit.h"
#include "Children.h"
#include "Near.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/CircleObject.h"
#include "canvas/items/PolygonObject.h"
#include "canvas/items/RectObject.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/utils/Theme.h"
#include "panels/properties/CircleWidget.h"
#include "panels/properties/ObjPropertyWidget.h"
#include "panels/properties/PolygonWidget.h"
#include "panels/properties/RectWidget.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CNumberIntEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/SplitWidget.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using quorix::test::near;

// A document tab's scene made current, with a panel that follows it inside a wide parent.
struct Panel : kit::DocumentTab {
    // Destroyed after the destructor body has run, so it takes down only parent; the panel is
    // already gone by then and is not deleted a second time.
    QWidget window;
    QWidget* parent; // a child, as the dock's background is: its frame is its geometry
    ObjPropertyWidget* panel;

    Panel()
    {
        window.resize(1000, 700);
        parent = new QWidget(&window);
        parent->setGeometry(0, 0, 1000, 700);
        panel = new ObjPropertyWidget(parent);
        // Starts flush with the parent's right edge: 700 + 300 = 1000, the parent's width. The
        // handle tests below count on this starting width of 300 and height of 600.
        panel->placeIn(QRect(700, 0, 300, 600), true);
        // The window has to be shown, because isVisible() on a page is true only when every
        // ancestor is visible too.
        window.show();
    }
    ~Panel()
    {
        // Empties the current scene before the panel goes and before the base class drops the
        // document, so the shared CurrentDocScene instance does not carry this fixture's scene
        // into the next test.
        CurrentDocScene::instance()->announce(DocSceneHandle());
        delete panel;
    }

    // Width and height are set before the move, and x and y shift the finished shape. The object
    // is added but not selected; each test does that itself.
    QSharedPointer<InteractiveObject> addRect(double w, double h, double x = 0, double y = 0)
    {
        auto r = std::make_shared<RectangleEntity>("r");
        r->changeWidth(w);
        r->changeHeight(h);
        r->translate(x, y);
        return add(r);
    }
    QSharedPointer<InteractiveObject> addPolyline()
    {
        // An open line of two points serves as the kind of object for which the panel has no page.
        auto p = std::make_shared<PolylineEntity>("p");
        PathsConcept group;
        PathConcept<PointF2d> path;
        path.points = {PointF2d(0, 0), PointF2d(10, 5)};
        group.paths.push_back(path);
        p->changePaths(group);
        return add(p);
    }
    // The ellipse is always 10 by 6 mm, only the angles vary. They are in degrees, and a sweep
    // below what the page allows can be passed on purpose.
    QSharedPointer<InteractiveObject> addArc(double startDeg, double sweepDeg)
    {
        auto e = std::make_shared<EllipseEntity>("e");
        e->changeWidth(10);
        e->changeHeight(6);
        e->changeStartAngle(startDeg);
        e->changeSweepAngle(sweepDeg);
        return add(e);
    }
    // A hexagon exactly `width` mm wide.
    QSharedPointer<InteractiveObject> addPolygon(double width)
    {
        auto e = std::make_shared<PolygonEntity>("g");
        e->changeSideCount(6);
        e->changeCircumCircleRadius(5);
        // The width of a regular polygon grows linearly with its circumscribed radius, so one
        // measurement at radius 5 gives the scale. If w0 were 8, a wanted width of 10 would need
        // radius 5 * 10 / 8 = 6.25.
        const double w0 = e->getRange().width();
        e->changeCircumCircleRadius(float(5 * width / w0));
        return add(e);
    }
    // Separate from the constructor, so that a test can add objects and attach its spy before the
    // panel hears of the scene.
    void makeCurrent() { CurrentDocScene::instance()->announce(scene); }
    QString title() const { return panel->findChild<QLabel*>(QStringLiteral("label_5"))->text(); }
};

using quorix::test::child;

// Types a value into a number field and confirms it with Return, as the user does.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Selecting everything first makes the typed keys replace the old value instead of adding to
    // it.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    // Return makes the line edit emit editingFinished, the signal that several tests emit once
    // more by hand to imitate leaving the field.
    QTest::keyClick(edit, Qt::Key_Return);
}

// Corner radius of the entity in mm.
double cornerMm(const QSharedPointer<InteractiveObject>& o, int i)
{
    // The cast is unchecked, so the object must be a rectangle. The result is the x radius of
    // corner i, with i from 0 to 3.
    auto e = std::static_pointer_cast<RectangleEntity>(o->sdk_shape());
    return e->getArcRadius()[size_t(i)].x();
}

} // namespace

// The class keeps no fields: each slot builds the Panel it needs as a local, and its destructor
// resets the shared current scene. A slot whose name ends in _data supplies the rows for the slot
// of the same name without that ending.
class TestPropertyDock : public QObject {
    Q_OBJECT

private slots:
    // ---- Which page for which selection ---------------------------------------------------------

    void nothingSelectedAsksToHide()
    {
        Panel p;
        p.addRect(20, 10);
        // The spy is attached before the scene is made current, because the announcement itself
        // triggers the one request expected here.
        QSignalSpy visible(p.panel, &ObjPropertyWidget::signal_visible);
        p.makeCurrent();
        QCOMPARE(visible.count(), 1);
        QCOMPARE(visible.last().at(0).toBool(), false);
        QVERIFY(!p.panel->currentPage());
    }

    void oneRectangleShowsItsPage()
    {
        Panel p;
        const auto rect = p.addRect(20, 10);
        p.makeCurrent();
        // Attached after makeCurrent(), so the request to hide caused by the still empty selection
        // is not counted and the selection accounts for exactly one signal.
        QSignalSpy visible(p.panel, &ObjPropertyWidget::signal_visible);
        p.scene->selectObject(rect, true);
        QCOMPARE(visible.count(), 1);
        QCOMPARE(visible.last().at(0).toBool(), true);
        QVERIFY(qobject_cast<RectWidget*>(p.panel->currentPage()));
        QVERIFY(p.panel->currentPage()->isVisible());
        QCOMPARE(p.title(), QCoreApplication::translate("ObjPropertyWidget", "图形属性"));
        // Every refresh that shows a page asks again, even for the same object.
        p.scene->notifyDocChanged();
        QCOMPARE(visible.count(), 2);
        QCOMPARE(visible.last().at(0).toBool(), true);
    }

    void twoObjectsOrAKindWithoutPageAskToHide()
    {
        Panel p;
        const auto a = p.addRect(20, 10);
        const auto b = p.addRect(5, 5, 30, 30);
        const auto line = p.addPolyline();
        p.makeCurrent();
        p.scene->selectObject(a, true);
        // Starts from a shown page, so the empty currentPage() further down proves that the page
        // was taken away and not merely never set.
        QVERIFY(p.panel->currentPage());

        QSignalSpy visible(p.panel, &ObjPropertyWidget::signal_visible);
        p.scene->setSelection(ObjectList {a, b}, true);
        QCOMPARE(visible.count(), 1);
        QCOMPARE(visible.last().at(0).toBool(), false);
        QVERIFY(!p.panel->currentPage());
        // The array button follows the number of selected objects, not the page: it is disabled
        // for two rectangles and enabled again for the single line below, although that has no
        // page either.
        QVERIFY(!child<QPushButton>(p.panel, "btn_array")->isEnabled());

        p.scene->selectObject(line, true);
        QCOMPARE(visible.count(), 2);
        QCOMPARE(visible.last().at(0).toBool(), false);
        QVERIFY(!p.panel->currentPage());
        QVERIFY(child<QPushButton>(p.panel, "btn_array")->isEnabled());
        // The hidden array command never shows.
        QVERIFY(!child<QWidget>(p.panel, "arrayWidget")->isVisible());
    }

    void groupOrLockedObjectAsksToHide()
    {
        Panel p;
        const auto a = p.addRect(20, 10);
        const auto b = p.addRect(5, 5, 30, 30);
        p.makeCurrent();
        p.scene->setSelection(ObjectList {a, b}, true);
        p.scene->groupSelected();
        const ObjectList selected = p.scene->selectedObjects(false);
        // Confirms the premise: after grouping, the selection is one object of a type other than a
        // rectangle. The request to hide therefore comes from the kind of object and not from a
        // count of two.
        QCOMPARE(selected.size(), size_t(1));
        QCOMPARE(selected.front()->type(), int(QGraphicsItem::UserType + 0x16));
        QSignalSpy visible(p.panel, &ObjPropertyWidget::signal_visible);
        // The spy was created after the grouping and has missed its signals, so a fresh notice
        // makes the panel judge the same selection again.
        p.scene->notifyDocChanged();
        QCOMPARE(visible.count(), 1);
        QCOMPARE(visible.last().at(0).toBool(), false);
        QVERIFY(!p.panel->currentPage());

        // A locked object does not count as selected.
        const auto c = p.addRect(4, 4, -30, -30);
        p.scene->selectObject(c, true);
        QVERIFY(p.panel->currentPage());
        c->setLocked(true);
        // Locking is done directly on the object, so the scene's notice is sent by hand to make
        // the panel look at the selection again.
        p.scene->notifyDocChanged();
        QCOMPARE(visible.last().at(0).toBool(), false);
        QVERIFY(!p.panel->currentPage());
    }

    void arrayCommandArraysTheOneShape()
    {
        Panel p;
        const auto rect = p.addRect(4, 4);
        p.makeCurrent();
        p.scene->selectObject(rect, true);
        // Starts as true so that the check below fails if the hook never receives a dialog box.
        bool serialLockShown = true;
        // Must be installed before the command runs, since it answers in place of a user. It turns
        // the array on in the dialog and returns 1, or returns 0 for a request that carries no
        // box.
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            if (!r.box)
                return 0;
            // isVisibleTo() asks whether the check box would show once its dialog is shown, so the
            // answer does not depend on the dialog being on screen.
            serialLockShown = child<QWidget>(r.box, "check_disableSerialModify")->isVisibleTo(r.box);
            child<QGroupBox>(r.box, "group_enable")->setChecked(true);
            return 1;
        });
        // Taken before the command so that an array built from copied shapes would show up as a
        // larger list.
        const size_t before = p.doc->getShapeList().size();
        // Called by slot name because the button sits in a widget that is kept hidden. With the
        // panel in the same thread the call runs to its end before the next line.
        QMetaObject::invokeMethod(p.panel, "on_btn_array_clicked");
        // The hook captures a local variable by reference, so it has to be removed before this
        // slot returns.
        DialogAnswerHook::setForTests(nullptr);
        QVERIFY(!serialLockShown);
        // An inner array: the shape carries it, no copies are added.
        QCOMPARE(p.doc->getShapeList().size(), before);
        QCOMPARE(int(p.doc->getShapeList().front()->getArrayParam().enable), 1);
    }

    void hiddenObjectShowsNoPageAndSendsNothing()
    {
        Panel p;
        const auto rect = p.addRect(20, 10);
        p.makeCurrent();
        p.scene->selectObject(rect, true);
        QVERIFY(p.panel->currentPage());
        // Hides the item without deselecting it. This differs from an empty selection: the page
        // goes away, but no request to hide is sent.
        rect->setVisible(false);
        QSignalSpy visible(p.panel, &ObjPropertyWidget::signal_visible);
        p.scene->notifyDocChanged();
        QCOMPARE(visible.count(), 0);
        QVERIFY(!p.panel->currentPage());
        // pageFor() still hands out the rectangle page when it is not the current one, so its
        // visibility can be checked separately from currentPage().
        QVERIFY(!p.panel->pageFor(RectObject::Type)->isVisible());
    }

    void anotherScenesNoticeIsIgnored()
    {
        Panel p;
        Panel other;
        const auto rect = p.addRect(20, 10);
        p.makeCurrent();
        p.scene->selectObject(rect, true);
        QSignalSpy visible(p.panel, &ObjPropertyWidget::signal_visible);
        // The foreign notice is tried by two routes: as the other scene's own signal, which tests
        // what the panel is connected to, and as a direct call, which tests the comparison of the
        // scene id.
        emit other.scene->signal_doc_changed(QString::fromStdString(other.scene->uuid()));
        p.panel->on_docChanged(QString::fromStdString(other.scene->uuid()));
        QCOMPARE(visible.count(), 0);
        QVERIFY(p.panel->currentPage());
        // A notice of the current scene is not ignored.
        p.panel->on_docChanged(QString::fromStdString(p.scene->uuid()));
        QCOMPARE(visible.count(), 1);
    }

    void noCurrentSceneClearsThePagesSilently()
    {
        Panel p;
        const auto rect = p.addRect(20, 10);
        p.makeCurrent();
        p.scene->selectObject(rect, true);
        QSignalSpy visible(p.panel, &ObjPropertyWidget::signal_visible);
        // An empty handle means that no document is current. Unlike a scene with nothing selected,
        // which sends false, this must send no request at all.
        CurrentDocScene::instance()->announce(DocSceneHandle());
        QCOMPARE(visible.count(), 0);
        QVERIFY(!p.panel->currentPage());
        QVERIFY(!p.panel->currentScene());
        // The cleared page holds no object: an edit reaches no document.
        const int steps = p.undoSteps();
        auto* page = p.panel->pageFor(RectObject::Type);
        typeInto(child<CNumberDoubleEdit>(page, "edit_radius0"), QStringLiteral("40"));
        QCOMPARE(p.undoSteps(), steps);
        // A notice of the scene that is no longer current is not followed.
        p.scene->notifyDocChanged();
        QCOMPARE(visible.count(), 0);
    }

    // ---- Handle: collapse, drag and size memory ------------------------------------------------

    void clickCollapsesAndRestoresAtTheRightEdge()
    {
        Panel p;
        auto* split = child<SplitWidget>(p.panel, "vsplit");
        QVERIFY(!p.panel->isCollapsed());
        QCOMPARE(p.panel->frameGeometry().width(), 300);
        // The click is emitted on the handle directly, without mouse events. The same signal
        // toggles both ways: the first collapses the panel and the second restores the earlier
        // 300.
        emit split->signal_dockclick(0);
        // Down to the handle plus one em, its right edge at the parent's.
        QVERIFY(p.panel->isCollapsed());
        QCOMPARE(p.panel->width(), split->frameGeometry().width() + ostrivane::Style_OneEmSize());
        // QRect::right() is left + width - 1, so a panel touching the edge of the 1000 wide parent
        // reports 999.
        QCOMPARE(p.panel->frameGeometry().right(), p.parent->width() - 1);
        emit split->signal_dockclick(0);
        QVERIFY(!p.panel->isCollapsed());
        QCOMPARE(p.panel->width(), 300);
        QCOMPARE(p.panel->frameGeometry().right(), p.parent->width() - 1);
    }

    void dragResizesDownTo200AndCollapsesBelow_data()
    {
        // The rows sit on both sides of the limits. 200 is still accepted and 199 collapses; 501
        // is more than half of the 1000 wide parent, so the move is ignored and the panel keeps
        // its starting 300.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expected"); // 0: collapsed
        QTest::newRow("wider") << 320 << 320;
        QTest::newRow("200 applies") << 200 << 200;
        QTest::newRow("199 collapses") << 199 << 0;
        QTest::newRow("above half is ignored") << 501 << 300;
    }

    void dragResizesDownTo200AndCollapsesBelow()
    {
        QFETCH(int, width);
        QFETCH(int, expected);
        Panel p;
        auto* split = child<SplitWidget>(p.panel, "vsplit");
        const QPoint start = split->mapToGlobal(split->rect().center());
        // The first argument is the phase of the drag as these tests use it: 1 begins, 2 moves and
        // 0 ends. Positions are in screen coordinates, hence the mapToGlobal() calls.
        emit split->signal_mousemove(1, start);
        // The pointer x whose new left edge gives the width asked for.
        const int left = p.parent->width() - width;
        // Reverses the panel's own sum, in which the pointer lies past the left edge by the
        // button's width and half of the drag strip. For a width of 320 the edge is at 1000 - 320
        // = 680, and x is that plus the offset.
        const int x = left + split->dragRect().width() / 2 + split->buttonRect().width();
        emit split->signal_mousemove(2, p.parent->mapToGlobal(QPoint(x, 10)));
        if (expected == 0) {
            QVERIFY(p.panel->isCollapsed());
            QCOMPARE(p.panel->frameGeometry().right(), p.parent->width() - 1);
        } else {
            QVERIFY(!p.panel->isCollapsed());
            QCOMPARE(p.panel->width(), expected);
            QCOMPARE(p.panel->frameGeometry().right(), p.parent->width() - 1);
        }
    }

    void dragEndStoresTheSizeInUiCache()
    {
        Panel p;
        auto* split = child<SplitWidget>(p.panel, "vsplit");
        // An empty start point is enough, because the new width follows from where the pointer is
        // during the move and not from the distance it has travelled.
        emit split->signal_mousemove(1, QPoint());
        const int x = 1000 - 260 + split->dragRect().width() / 2 + split->buttonRect().width();
        emit split->signal_mousemove(2, p.parent->mapToGlobal(QPoint(x, 10)));
        // Only this end of the drag is expected to write the size. It repeats the last position,
        // so the width stays at 1000 - 740 = 260.
        emit split->signal_mousemove(0, p.parent->mapToGlobal(QPoint(x, 10)));
        QSettings ini(ZurDirMgr::getDataPath().toQString() + QStringLiteral("/uicache.ini"), QSettings::IniFormat);
        // Width and height are stored as one string; the height is the 600 given to placeIn(),
        // which a sideways drag leaves alone.
        QCOMPARE(ini.value(QStringLiteral("ObjPropertyWidget/size")).toString(), QStringLiteral("260,600"));
    }

    // ---- Rectangle page --------------------------------------------------------------------------

    void rectangleUniformCornersAreOneUndoStep()
    {
        Panel p;
        const auto rect = p.addRect(20, 10);
        p.makeCurrent();
        p.scene->selectObject(rect, true);
        auto* page = p.panel->pageFor(RectObject::Type);
        auto* r0 = child<CNumberDoubleEdit>(page, "edit_radius0");
        // With the box checked, corner 0 speaks for all four, which is why the other three fields
        // are locked.
        QVERIFY(child<QCheckBox>(page, "check_applyAll")->isChecked());
        for (const char* name : {"edit_radius1", "edit_radius2", "edit_radius3"})
            QVERIFY(!child<CNumberDoubleEdit>(page, name)->isEnabled());
        // Read after the selection and before the typing, so the difference counts only what the
        // edit adds.
        const int steps = p.undoSteps();
        typeInto(r0, QStringLiteral("30"));
        QCOMPARE(p.undoSteps(), steps + 1);
        // 30 % of half the shorter side (5 mm) on every corner, both axes.
        for (int i = 0; i < 4; ++i)
            QVERIFY2(near(cornerMm(rect, i), 1.5), qPrintable(QString::number(cornerMm(rect, i))));
        // Leaving the field finishes the edit again: no second step.
        r0->clearFocus();
        emit r0->editingFinished();
        QCOMPARE(p.undoSteps(), steps + 1);
        // The page shows what the object now holds.
        QCOMPARE(child<CNumberDoubleEdit>(page, "edit_radius3")->text(), QStringLiteral("30.0"));
        // A single undo must bring all four corners back to 0, which shows that they were written
        // together.
        p.scene->undo();
        for (int i = 0; i < 4; ++i)
            QVERIFY(near(cornerMm(rect, i), 0));
    }

    void rectangleCornersOneByOne()
    {
        Panel p;
        const auto rect = p.addRect(20, 10);
        p.makeCurrent();
        p.scene->selectObject(rect, true);
        auto* page = p.panel->pageFor(RectObject::Type);
        auto* all = child<QCheckBox>(page, "check_applyAll");
        all->setChecked(false);
        QVERIFY(child<CNumberDoubleEdit>(page, "edit_radius2")->isEnabled());
        // The percentages refer to half the shorter side, 5 mm: 10 gives 0.5 mm on corner 0 and 50
        // gives 2.5 mm on corner 2, while corner 1 stays at 0.
        typeInto(child<CNumberDoubleEdit>(page, "edit_radius0"), QStringLiteral("10"));
        typeInto(child<CNumberDoubleEdit>(page, "edit_radius2"), QStringLiteral("50"));
        QVERIFY(near(cornerMm(rect, 0), 0.5));
        QVERIFY(near(cornerMm(rect, 1), 0));
        QVERIFY(near(cornerMm(rect, 2), 2.5));
        // Checking the box again applies nothing until the next edit.
        const int steps = p.undoSteps();
        all->setChecked(true);
        QCOMPARE(p.undoSteps(), steps);
        QVERIFY(near(cornerMm(rect, 2), 2.5));
        // Any edit writes the whole page. With the box checked again, this click on another
        // control carries the 10 % of corner 0 to all corners, so corner 2 drops from 2.5 to 0.5
        // mm.
        child<QCheckBox>(page, "check_clockwise")->click();
        QCOMPARE(p.undoSteps(), steps + 1);
        for (int i = 0; i < 4; ++i)
            QVERIFY(near(cornerMm(rect, i), 0.5));
    }

    void rectangleValueOutOfRangeIsShownClamped()
    {
        Panel p;
        const auto rect = p.addRect(20, 10);
        DS_Rect d = rect.staticCast<RectObject>()->rectParam();
        // The value is set on the object itself, past the limits of the field, to get 120 % into a
        // document. The page then shows 100.0 without having changed the object.
        d.radii[0] = Point2dConcept<double>(120, 120);
        rect.staticCast<RectObject>()->setRectParam(d);
        p.makeCurrent();
        p.scene->selectObject(rect, true);
        auto* page = p.panel->pageFor(RectObject::Type);
        QCOMPARE(child<CNumberDoubleEdit>(page, "edit_radius0")->text(), QStringLiteral("100.0"));
        // The clamped value is what the next apply writes.
        child<QCheckBox>(page, "check_clockwise")->click();
        // Clicking an unrelated control writes every field, so the shown 100 % replaces the 120:
        // 100 % of 5 mm is 5 mm.
        QVERIFY(near(cornerMm(rect, 0), 5));
    }

    void clearedRectanglePageKeepsItsValuesDisabled()
    {
        Panel p;
        const auto rect = p.addRect(20, 10);
        p.makeCurrent();
        p.scene->selectObject(rect, true);
        auto* page = p.panel->pageFor(RectObject::Type);
        typeInto(child<CNumberDoubleEdit>(page, "edit_radius0"), QStringLiteral("25"));
        // An empty selection clears the page of its object; the last value stays readable but can
        // no longer be edited.
        p.scene->setSelection(ObjectList {}, true);
        QCOMPARE(child<CNumberDoubleEdit>(page, "edit_radius0")->text(), QStringLiteral("25.0"));
        QVERIFY(!child<CNumberDoubleEdit>(page, "edit_radius0")->isEnabled());
    }

    // ---- Circle page -----------------------------------------------------------------------------

    void circlePageEditsTheArcAsOneStep()
    {
        Panel p;
        const auto arc = p.addArc(30, 180);
        p.makeCurrent();
        p.scene->selectObject(arc, true);
        auto* page = qobject_cast<CircleWidget*>(p.panel->currentPage());
        QVERIFY(page);
        QCOMPARE(p.title(), QCoreApplication::translate("ObjPropertyWidget", "图形属性"));
        auto* start = child<CNumberDoubleEdit>(page, "edit_startAngle");
        QCOMPARE(start->text(), QStringLiteral("30.00"));
        QCOMPARE(child<CNumberDoubleEdit>(page, "edit_sweepAngle")->text(), QStringLiteral("180.00"));
        const int steps = p.undoSteps();
        typeInto(start, QStringLiteral("45.25"));
        QCOMPARE(p.undoSteps(), steps + 1);
        // The angle has two decimals, as the field does, so nothing is lost to rounding between
        // the typed text and the object.
        QVERIFY2(near(arc.staticCast<CircleObject>()->arcParam().startAngle, 45.25), qPrintable(start->text()));
        // The apply writes all values of the page, so the field that was not touched has to come
        // through unchanged.
        QVERIFY(near(arc.staticCast<CircleObject>()->arcParam().sweepAngle, 180));
        emit start->editingFinished(); // leaving the field: no second step
        QCOMPARE(p.undoSteps(), steps + 1);
        const bool clockwise = arc.staticCast<CircleObject>()->arcParam().clockwise;
        child<QCheckBox>(page, "check_clockwise")->click();
        QCOMPARE(p.undoSteps(), steps + 2);
        QCOMPARE(arc.staticCast<CircleObject>()->arcParam().clockwise, !clockwise);
        // The two undos take back the direction first and then the angle, which returns the start
        // to 30.
        p.scene->undo();
        p.scene->undo();
        QVERIFY(near(arc.staticCast<CircleObject>()->arcParam().startAngle, 30));
    }

    void circleFieldsClampIntoTheirRanges_data()
    {
        // Each row holds the object name of a field, the number given to it and the text it must
        // show: one above the upper limit of 360, one below the lower limit of 0.1, and one that
        // is rounded up instead of cut off.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("start 400") << "edit_startAngle"
                                   << "400"
                                   << "360.00";
        QTest::newRow("sweep 0.05") << "edit_sweepAngle"
                                    << "0.05"
                                    << "0.10";
        QTest::newRow("two decimals") << "edit_startAngle"
                                      << "12.345"
                                      << "12.35";
    }

    void circleFieldsClampIntoTheirRanges()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The page is used alone, without a scene or panel, because the limits belong to the
        // fields as the page sets them up.
        CircleWidget page;
        auto* edit = page.findChild<CNumberDoubleEdit*>(field);
        QVERIFY(edit);
        // The value goes in through setValue() and not by key strokes, so this covers the clamping
        // of values set by code.
        edit->setValue(typed.toDouble());
        QCOMPARE(edit->text(), shown);
    }

    void circleSweepHeldBelowTheRangeIsWrittenClamped()
    {
        Panel p;
        const auto arc = p.addArc(0, 0.05);
        // Confirms that the object really holds 0.05 before the page is involved. The tolerance of
        // 1e-4 is tight enough to tell 0.05 from the 0.1 expected at the end.
        QVERIFY(near(arc.staticCast<CircleObject>()->arcParam().sweepAngle, 0.05, 1e-4));
        p.makeCurrent();
        p.scene->selectObject(arc, true);
        auto* page = p.panel->currentPage();
        QCOMPARE(child<CNumberDoubleEdit>(page, "edit_sweepAngle")->text(), QStringLiteral("0.10"));
        // Showing the object only clamps the display; it takes this edit of another control to
        // write 0.1 into the object.
        child<QCheckBox>(page, "check_clockwise")->click();
        QVERIFY(near(arc.staticCast<CircleObject>()->arcParam().sweepAngle, 0.1, 1e-4));
    }

    void clearedCircleAndPolygonPagesAreDisabled()
    {
        Panel p;
        const auto arc = p.addArc(10, 90);
        const auto poly = p.addPolygon(10);
        p.makeCurrent();
        p.scene->selectObject(arc, true);
        // Selecting the polygon after the arc leaves the circle page without an object. It must be
        // disabled yet keep its last sweep, while the polygon page becomes active.
        p.scene->selectObject(poly, true);
        auto* circlePage = p.panel->pageFor(CircleObject::Type);
        QVERIFY(!child<QWidget>(circlePage, "widget_property")->isEnabled());
        QCOMPARE(child<CNumberDoubleEdit>(circlePage, "edit_sweepAngle")->text(), QStringLiteral("90.00"));
        QVERIFY(child<QWidget>(p.panel->pageFor(PolygonObject::Type), "widget_property")->isEnabled());
        p.scene->setSelection(ObjectList {}, true);
        QVERIFY(!child<QWidget>(p.panel->pageFor(PolygonObject::Type), "widget_property")->isEnabled());
    }

    // ---- Polygon page ----------------------------------------------------------------------------

    void polygonSideCountIsClampedAndOneStep()
    {
        Panel p;
        const auto poly = p.addPolygon(10);
        p.makeCurrent();
        p.scene->selectObject(poly, true);
        auto* page = qobject_cast<PolygonWidget*>(p.panel->currentPage());
        QVERIFY(page);
        // The corner radius and its label are kept off the page, so a user cannot change that
        // value here; the test further down sets it through the object instead.
        QVERIFY(!child<QWidget>(page, "edit_arcRadius")->isVisibleTo(page));
        QVERIFY(!child<QWidget>(page, "label_2")->isVisibleTo(page));
        auto* sides = child<CNumberIntEdit>(page, "edit_sideCount");
        QCOMPARE(sides->text(), QStringLiteral("6"));
        const int steps = p.undoSteps();
        typeInto(sides, QStringLiteral("8"));
        QCOMPARE(p.undoSteps(), steps + 1);
        QCOMPARE(poly.staticCast<PolygonObject>()->polygonParam().sideCount, 8);
        emit sides->editingFinished();
        QCOMPARE(p.undoSteps(), steps + 1);
        // Two sides make no polygon, so 3 is the lower limit. Both the object and the field have
        // to show the corrected value.
        typeInto(sides, QStringLiteral("2"));
        QCOMPARE(poly.staticCast<PolygonObject>()->polygonParam().sideCount, 3);
        QCOMPARE(sides->text(), QStringLiteral("3"));
    }

    void polygonCornerRadiusTooLargeForTheWidthIsReset_data()
    {
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("after");
        // With a polygon 10 mm wide, a radius of 4 is reset to 0 and not reduced to the largest
        // that fits, while 3.9 is kept. The limit for this width therefore lies above 3.9 and at 4
        // at most.
        QTest::newRow("4 of 10 mm") << 4.0 << 0.0;
        QTest::newRow("3.9 of 10 mm") << 3.9 << 3.9;
    }

    void polygonCornerRadiusTooLargeForTheWidthIsReset()
    {
        QFETCH(double, radius);
        QFETCH(double, after);
        Panel p;
        const auto poly = p.addPolygon(10);
        auto object = poly.staticCast<PolygonObject>();
        // Checks the premise of the rows, since the limit depends on the width and addPolygon()
        // reaches 10 mm only by scaling.
        QVERIFY(near(object->sdk_shape()->getRange().width(), 10));
        DS_Polygon d = object->polygonParam();
        d.arcRadius = float(radius);
        object->setPolygonParam(d);
        // The object itself accepts the radius, even the one that is too large. The reset can
        // therefore only come from the later edit on the page.
        QVERIFY(near(object->polygonParam().arcRadius, radius));
        p.makeCurrent();
        p.scene->selectObject(poly, true);
        // Changing the side count makes the page write the polygon, and the stored radius is
        // tested against the width on that occasion.
        typeInto(child<CNumberIntEdit>(p.panel->currentPage(), "edit_sideCount"), QStringLiteral("5"));
        QCOMPARE(object->polygonParam().sideCount, 5);
        QVERIFY2(near(object->polygonParam().arcRadius, after),
                 qPrintable(QString::number(object->polygonParam().arcRadius)));
    }
};

int main(int argc, char** argv)
{
    // The application has to exist before the tests create widgets, which is why this main is
    // written out and sets things up in this order.
    createApplication(argc, argv);
    initApplication();
    TestPropertyDock test;
    // The result is kept so that the client processes can be shut down after the last test and
    // before the program returns its exit code.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_property_dock.moc"
