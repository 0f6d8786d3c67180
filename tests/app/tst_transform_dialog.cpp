// The transform window on real widgets over a real document: the anchor grid and its table, the
// move, rotate, mirror, size and lean pages through the window's Apply and Apply copy buttons
// (geometry read back from the document, undo steps counted), the pages following the current
// document and its selection, and letting go of a closed document.

#include "CanvasTestKit.h"
#include "Children.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/AnchorWidget.h"
#include "canvas/dialogs/MatrixDialog.h"
#include "canvas/dialogs/MatrixPages.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "widgets/controls/CImageButton.h"
#include "widgets/controls/FormUtils.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>

namespace {

using quorix::test::cornerRect;
using quorix::test::near;
using quorix::test::rangeOf;
using quorix::test::sameRect;

// A vertical line: a box of zero width.
ShapePtr verticalLine(double x, double y, double length)
{
    // Both points share the same x, so the bounding box has a height but no width: verticalLine(5,
    // 0, 10) runs from (5, 0) to (5, 10). The size page test needs this shape because a width of
    // zero cannot be scaled to another width.
    auto l = std::make_shared<PolylineEntity>("l");
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = {PointF2d(x, y), PointF2d(x, y + length)};
    paths.paths.push_back(path);
    l->changePaths(paths);
    return l;
}

// Text for the failure message of QVERIFY2. The y printed is the lower edge of the box, since
// document y points up. The byte array is a temporary that lives until the end of the calling
// expression, which is long enough for the macro to read it.
QByteArray describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8();
}

// One document on its view, with the scene the main window would hand the window.
struct Canvas : kit::DocumentTab {
    // The negative y factor turns the view so that document y grows upwards on the screen. At 4
    // pixels per unit the 400 pixel view spans about 100 document units.
    Canvas()
    {
        view.resize(400, 400);
        view.setTransform(QTransform::fromScale(4, -4));
    }
    // Adds one shape and by default makes it the whole selection. Tests that need an unselected
    // bystander, or that select several shapes together, pass false and call selectOnly
    // themselves.
    ShapePtr add(const ShapePtr& e, bool select = true)
    {
        doc->addShape(ShapeList {e});
        if (select)
            selectOnly({e});
        return e;
    }
    // An empty list is allowed and clears the selection; pagesFollowTheCurrentDocument relies on
    // that.
    void selectOnly(const ShapeList& list) { doc->selectShape(list); }
    int shapeCount() const { return int(doc->getShapeList().size()); }
};

using quorix::test::child;

// Fills a field by object name, whichever kind of spin box it is. Setting the value emits the
// change signal as typing would, so linked fields react. A whole-number field drops the fraction.
// An unknown name gives just a warning here, and the test then fails at a later check.
void setValue(QWidget* parent, const char* name, double value)
{
    if (auto* d = parent->findChild<QDoubleSpinBox*>(QLatin1String(name)))
        d->setValue(value);
    else if (auto* s = parent->findChild<QSpinBox*>(QLatin1String(name)))
        s->setValue(int(value));
    else
        qWarning("no field %s", name);
}

// Counterpart of setValue for reading. An unknown name yields NaN, which equals no expected
// number, so a renamed field makes the comparison in the test fail instead of passing by chance.
double valueOf(QWidget* parent, const char* name)
{
    if (auto* d = parent->findChild<QDoubleSpinBox*>(QLatin1String(name)))
        return d->value();
    if (auto* s = parent->findChild<QSpinBox*>(QLatin1String(name)))
        return s->value();
    qWarning("no field %s", name);
    return NAN;
}

// Clicks the anchor button of the type inside the named anchor grid.
void clickAnchor(QWidget* page, const char* anchorName, AnchorType type)
{
    // A failing QVERIFY in a helper returns from the helper alone. The failure is recorded, but
    // the calling test carries on with the anchor unchanged, so the first message in the log is
    // the one to read.
    auto* anchor = page->findChild<AnchorWidget*>(QLatin1String(anchorName));
    QVERIFY(anchor);
    QAbstractButton* b = anchor->button(type);
    QVERIFY(b);
    b->click();
}

// Sends a real press and release to the middle of the widget, so the widget's own mouse handling
// is what gets tested. The image buttons of the window are operated this way, while ordinary
// buttons use click().
void clickLabel(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

// Each test function, and each row of a data table, gets a window of its own from init(). A test
// builds a Canvas, hands its scene to the window with on_currentDoc_changed, picks a page, fills
// the fields by object name and presses Apply or Apply copy. The result is read from the
// document's shapes and its undo count rather than from the window alone.
class TestTransformDialog : public QObject {
    Q_OBJECT

private:
    // Lives from init() to cleanup(). A Canvas local to a test is destroyed when the test function
    // returns, which is before cleanup() runs, so the window regularly outlives the document it
    // was showing.
    std::unique_ptr<MatrixDialog> dialog;

    // Switches the window to a page through its button. Apply and Apply copy are shared by the
    // pages, so a test calls this before pressing them.
    void showPage(const char* buttonName)
    {
        auto* b = dialog->findChild<CImageButton*>(QLatin1String(buttonName));
        QVERIFY(b);
        clickLabel(b);
    }
    // click() does nothing on a disabled button, so a test may press Apply with nothing selected
    // and then check that the document is unchanged.
    void apply() { dialog->findChild<QPushButton*>(QStringLiteral("btn_apply"))->click(); }
    void applyCopy() { dialog->findChild<QPushButton*>(QStringLiteral("btn_applyToCopy"))->click(); }

private slots:
    void init()
    {
        // Fields, locks, mirror buttons and the shown page all start from their defaults in each
        // row, which is why tests can rely on values such as the 30 degree angle without setting
        // them.
        dialog = std::make_unique<MatrixDialog>();
        dialog->show();
    }
    void cleanup()
    {
        // The test framework calls this after a failed test too. The clipboard is cleared through
        // a static call and belongs to no single scene, so a square copied in one row would
        // otherwise still be there for the next and upset the rows that expect nothing to paste.
        dialog.reset();
        DocScene::clearClipboard();
    }

    // ---- Anchor grid -----------------------------------------------------------------------------

    void anchorTable_data()
    {
        // Anchors are numbered row by row from the top left: 0 to 2 along the top, 3 to 5 in the
        // middle, 6 to 8 along the bottom. The column is the number modulo 3 and the row is the
        // number divided by 3. Anchor 5 is column 2, row 1, which gives x = 14 and y = 21.
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QPointF>("point");
        // The box (10, 20, 4, 2) in document millimetres, y up: its visual top is y = 22.
        QTest::newRow("0 top left") << 0 << QPointF(10, 22);
        QTest::newRow("2 top right") << 2 << QPointF(14, 22);
        QTest::newRow("4 centre") << 4 << QPointF(12, 21);
        QTest::newRow("5 right") << 5 << QPointF(14, 21);
        QTest::newRow("6 bottom left") << 6 << QPointF(10, 20);
        QTest::newRow("7 bottom") << 7 << QPointF(12, 20);
        QTest::newRow("8 bottom right") << 8 << QPointF(14, 20);
    }
    void anchorTable()
    {
        QFETCH(int, anchor);
        QFETCH(QPointF, point);
        // The upper anchors lie at y + height, here 20 + 2 = 22. QRectF's own top() would return
        // 20, because that class takes y as growing downwards; mixing up the two would swap the
        // top and bottom rows.
        QCOMPARE(anchorPointOfRect(QRectF(10, 20, 4, 2), uint8_t(anchor)), point);
        // The button at that place of the grid reports the same type.
        AnchorWidget w;
        QAbstractButton* b = w.button(AnchorType(anchor));
        QVERIFY(b);
        // The spy is attached before the click. In the centre row the button is already checked in
        // a new widget, and the signal is still expected exactly once.
        QSignalSpy spy(&w, &AnchorWidget::signal_anchor_changed);
        b->click();
        QCOMPARE(w.anchor(), AnchorType(anchor));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<AnchorType>(), AnchorType(anchor));
    }

    void anchorButtonsStayOneChecked()
    {
        AnchorWidget w;
        // Collects all the checked buttons rather than asking for the current one. Comparing with
        // a list of one entry therefore proves two things at once: the right button is on and the
        // other eight are off.
        auto checked = [&w] {
            QList<int> on;
            for (int i = 0; i < 9; ++i)
                if (w.button(AnchorType(i))->isChecked())
                    on << i;
            return on;
        };
        QCOMPARE(w.anchor(), kAnchorCenter);
        QCOMPARE(checked(), QList<int> {4});
        QCOMPARE(w.button(kAnchorCenter)->objectName(), QStringLiteral("check_center"));

        // The count runs through the rest of the test: 1 after the click on the centre, 2 after
        // the click on the bottom right, and still 2 after setAnchor, which must not report a
        // change made by code.
        QSignalSpy spy(&w, &AnchorWidget::signal_anchor_changed);
        // A click on the checked button keeps it checked and still reports.
        w.button(kAnchorCenter)->click();
        QCOMPARE(checked(), QList<int> {4});
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).value<AnchorType>(), kAnchorCenter);
        // Another button takes over.
        w.button(kAnchorBottomRight)->click();
        QCOMPARE(checked(), QList<int> {8});
        QCOMPARE(spy.size(), 2);
        // Set by code: silent.
        w.setAnchor(kAnchorTopLeft);
        QCOMPARE(checked(), QList<int> {0});
        QCOMPARE(w.button(kAnchorTopLeft)->objectName(), QStringLiteral("check_topleft"));
        QCOMPARE(spy.size(), 2);
    }

    void anchorDialogHandsBackTheAnchor()
    {
        AnchorDialog d;
        QCOMPARE(d.anchor(), kAnchorCenter);
        d.setAnchor(kAnchorRight);
        QCOMPARE(d.anchor(), kAnchorRight);
        // The click goes to the grid inside the dialog, which shows that anchor() reflects the
        // user's choice and not just the value last passed to setAnchor.
        d.findChild<AnchorWidget*>(QStringLiteral("widget_anchor"))->button(kAnchorBottom)->click();
        QCOMPARE(d.anchor(), kAnchorBottom);
        d.show();
        d.findChild<QPushButton*>(QStringLiteral("btn_ok"))->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // Accepting has hidden the dialog, so it is shown again. The order of the two halves
        // matters: a new QDialog already has the result Rejected, so testing Cancel first would
        // pass even if the button did nothing.
        d.show();
        d.findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    // ---- Following the document ------------------------------------------------------------------

    void emptySelectionDisablesEveryPage()
    {
        // Without a document every page is unusable and Apply does nothing.
        for (MatrixBase* page : dialog->pages())
            QVERIFY(!page->isValid());
        QVERIFY(!dialog->movePage()->isEnabled());

        Canvas c;
        // The shape is in the document but not selected, so the pages have a scene and still
        // nothing to work on. They must be invalid in this state just as they are without a
        // document.
        ShapePtr r = c.add(cornerRect(10, 20, 4, 2), false);
        dialog->on_currentDoc_changed(c.scene);
        for (MatrixBase* page : dialog->pages()) {
            QVERIFY(!page->isValid());
            QVERIFY2(!page->isEnabled(), page->metaObject()->className());
        }
        // The count is taken after the shape was added, so that step is not mistaken for one made
        // by the window. The loop then presses both buttons on each of the five pages.
        const int steps = c.undoSteps();
        for (const char* b : {"btn_move", "btn_rotate", "btn_mirror", "btn_size", "btn_lean"}) {
            showPage(b);
            apply();
            applyCopy();
        }
        QCOMPARE(c.undoSteps(), steps);
        QCOMPARE(c.shapeCount(), 1);
        QVERIFY(sameRect(rangeOf(r), QRectF(10, 20, 4, 2)));

        // Selecting reloads all five pages at once; locked objects do not count.
        c.selectOnly({r});
        for (MatrixBase* page : dialog->pages()) {
            QVERIFY(page->isValid());
            QVERIFY(page->isEnabled());
        }
        // The move fields start in absolute mode with the centre anchor, so they show the middle
        // of the box: 10 + 4 / 2 = 12 and 20 + 2 / 2 = 21.
        QCOMPARE(valueOf(dialog.get(), "spin_move_x"), 12.0);
        QCOMPARE(valueOf(dialog.get(), "spin_move_y"), 21.0);
        QCOMPARE(valueOf(dialog.get(), "spin_size_width"), 4.0);
        // The shape stays selected here and becomes locked. As it is the whole selection, the
        // pages are left with nothing they may change and must switch off without being told of a
        // new document.
        c.scene->lockObjects(c.scene->selectedObjects(true));
        for (MatrixBase* page : dialog->pages())
            QVERIFY(!page->isEnabled());
    }

    void pagesFollowTheCurrentDocument()
    {
        // Boxes of different widths, 10 and 20, let the width field tell which of the two
        // documents the window is showing.
        Canvas a, b;
        ShapePtr ra = a.add(cornerRect(0, 0, 10, 10));
        ShapePtr rb = b.add(cornerRect(100, 0, 20, 6));
        dialog->on_currentDoc_changed(a.scene);
        QCOMPARE(valueOf(dialog.get(), "spin_size_width"), 10.0);
        dialog->on_currentDoc_changed(b.scene);
        QCOMPARE(valueOf(dialog.get(), "spin_size_width"), 20.0);
        QCOMPARE(dialog->sizePage()->scene(), b.scene);
        // The former document's changes reach the pages no more.
        a.selectOnly({});
        // Clearing the selection in the first document would disable the pages if they were still
        // listening to it. They stay enabled because the second document still has its box
        // selected.
        QVERIFY(dialog->sizePage()->isEnabled());
        showPage("btn_move");
        // Absolute mode with the centre anchor: the middle of the second box goes from x = 110 to
        // x = 200. The first box is checked as well, to show that Apply reached the current
        // document alone.
        setValue(dialog.get(), "spin_move_x", 200);
        apply();
        QVERIFY(sameRect(rangeOf(ra), QRectF(0, 0, 10, 10)));
        QVERIFY2(near(rangeOf(rb).center().x(), 200), describe(rangeOf(rb)));
    }

    void closedDocumentIsReleased()
    {
        // A weak pointer watches the scene without keeping it alive, and the shape is held outside
        // the inner block so that its box can still be read once the document is gone.
        QWeakPointer<DocScene> weak;
        ShapePtr r;
        {
            Canvas c;
            weak = c.scene;
            r = c.add(cornerRect(0, 0, 10, 10));
            dialog->on_currentDoc_changed(c.scene);
            QVERIFY(dialog->movePage()->isEnabled());
            // Closing is announced by document id. A foreign id must leave the pages alone; the
            // scene's own uuid must make all of them drop it.
            dialog->on_docClosed(QStringLiteral("another id"));
            QVERIFY(dialog->movePage()->isValid());
            dialog->on_docClosed(QString::fromStdString(c.scene->uuid()));
            for (MatrixBase* page : dialog->pages()) {
                QVERIFY(!page->isValid());
                QVERIFY(!page->isEnabled());
                QVERIFY(page->scene().isNull());
            }
            c.view.setScene(nullptr);
        }
        // Nothing of the window holds the scene any more.
        QVERIFY(weak.isNull());
        // The window has to remain usable without a document: the page still switches and the
        // field still takes a value, but neither button may touch the shape that used to be
        // selected.
        showPage("btn_move");
        setValue(dialog.get(), "spin_move_x", 50);
        apply();
        applyCopy();
        QVERIFY(sameRect(rangeOf(r), QRectF(0, 0, 10, 10)));
    }

    void pageButtonsSwitchPages()
    {
        showPage("btn_size");
        // QCOMPARE needs both sides to have the same type, hence the cast of the concrete page to
        // the base class that currentPage() returns.
        QCOMPARE(dialog->currentPage(), static_cast<MatrixBase*>(dialog->sizePage()));
        // The button of the page shown keeps it shown.
        showPage("btn_size");
        QCOMPARE(dialog->currentPage(), static_cast<MatrixBase*>(dialog->sizePage()));
        // The image buttons also serve as the page indicator, so their values are checked along
        // with the current page: the shown page's button is on and the others, sampled by the move
        // button, are off.
        QVERIFY(dialog->findChild<CImageButton*>(QStringLiteral("btn_size"))->currentValue().toBool());
        QVERIFY(!dialog->findChild<CImageButton*>(QStringLiteral("btn_move"))->currentValue().toBool());
        QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("btn_exit"))->isVisible());
        // Shown without exec, Escape leaves it open.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        // A plain QDialog closes itself on Escape. This window is a tool that stays beside the
        // drawing, so the key must not dismiss it when it was opened with show().
        QVERIFY(dialog->isVisible());
    }

    // ---- Move ------------------------------------------------------------------------------------

    void movePage_data()
    {
        // In absolute mode the entered point is where the anchor should end up. For the bottom
        // right row the anchor starts at (14, 20) and goes to (-1, -1), a shift of (-15, -21), so
        // the box lands at (-5, -1). In relative mode the entered values are the shift itself.
        QTest::addColumn<bool>("relative");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QPointF>("entered");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("absolute top left to origin") << false << 0 << QPointF(0, 0) << QRectF(0, -2, 4, 2);
        QTest::newRow("absolute centre unchanged") << false << 4 << QPointF(12, 21) << QRectF(10, 20, 4, 2);
        QTest::newRow("absolute bottom right") << false << 8 << QPointF(-1, -1) << QRectF(-5, -1, 4, 2);
        QTest::newRow("relative by (5, -3)") << true << 4 << QPointF(5, -3) << QRectF(15, 17, 4, 2);
        QTest::newRow("relative by nothing") << true << 0 << QPointF(0, 0) << QRectF(10, 20, 4, 2);
    }
    void movePage()
    {
        QFETCH(bool, relative);
        QFETCH(int, anchor);
        QFETCH(QPointF, entered);
        QFETCH(QRectF, expected);
        Canvas c;
        ShapePtr r = c.add(cornerRect(10, 20, 4, 2));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_move");
        // The mode is set before the values are entered because switching to relative puts both
        // fields to zero, as checked just below.
        child<QCheckBox>(dialog.get(), "check_move_relative")->setChecked(relative);
        if (relative) {
            QCOMPARE(valueOf(dialog.get(), "spin_move_x"), 0.0);
            QCOMPARE(valueOf(dialog.get(), "spin_move_y"), 0.0);
        }
        // The anchor is chosen before the coordinates are filled in. In absolute mode the fields
        // show the anchor's point, so a click afterwards could replace what was entered.
        clickAnchor(dialog->movePage(), "anchor_move", AnchorType(anchor));
        setValue(dialog.get(), "spin_move_x", entered.x());
        setValue(dialog.get(), "spin_move_y", entered.y());
        const int steps = c.undoSteps();
        apply();
        QVERIFY2(sameRect(rangeOf(r), expected), describe(rangeOf(r)));
        // At most one step, not exactly one: the rows that leave the box in place do not demand
        // that an undo step be recorded.
        QVERIFY(c.undoSteps() <= steps + 1);
        if (!relative) {
            // The fields show the anchor point again, now at the entered place.
            QVERIFY(near(valueOf(dialog.get(), "spin_move_x"), entered.x(), 0.01));
            QVERIFY(near(valueOf(dialog.get(), "spin_move_y"), entered.y(), 0.01));
        } else {
            // Relative values stay, so a second Apply moves again.
            apply();
            // The second move starts from the result of the first. With (5, -3) the box goes from
            // (10, 20) to (15, 17) and then to (20, 14).
            QVERIFY(sameRect(rangeOf(r), expected.translated(entered)));
        }
    }

    // Apply copy puts the copy where Apply would put the selection, as the fields say, and leaves
    // the user's clipboard as it was: empty, or holding what the user copied.
    void moveCopyLandsWhereTheFieldsSay_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QPointF>("entered");
        QTest::addColumn<QRectF>("expected");
        QTest::addColumn<bool>("userCopied");
        QTest::newRow("absolute top left to origin") << false << 0 << QPointF(0, 0) << QRectF(0, -2, 4, 2) << false;
        QTest::newRow("absolute bottom right, clipboard held")
            << false << 8 << QPointF(-1, -1) << QRectF(-5, -1, 4, 2) << true;
        QTest::newRow("relative by (5, -3), clipboard held")
            << true << 4 << QPointF(5, -3) << QRectF(15, 17, 4, 2) << true;
    }
    void moveCopyLandsWhereTheFieldsSay()
    {
        QFETCH(bool, relative);
        QFETCH(int, anchor);
        QFETCH(QPointF, entered);
        QFETCH(QRectF, expected);
        QFETCH(bool, userCopied);
        // The square is added unselected, and copied to the clipboard just in the rows that ask
        // for it. Adding the second box afterwards makes that box the selection the window works
        // on.
        Canvas c;
        // What the user copied before: a 6 x 6 square elsewhere.
        ShapePtr square = c.add(cornerRect(50, 50, 6, 6), false);
        if (userCopied) {
            c.selectOnly({square});
            c.scene->copySelection();
        }
        ShapePtr r = c.add(cornerRect(10, 20, 4, 2));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_move");
        child<QCheckBox>(dialog.get(), "check_move_relative")->setChecked(relative);
        clickAnchor(dialog->movePage(), "anchor_move", AnchorType(anchor));
        setValue(dialog.get(), "spin_move_x", entered.x());
        setValue(dialog.get(), "spin_move_y", entered.y());
        const int steps = c.undoSteps();
        applyCopy();
        // Three shapes: the square, the original box and its copy. Making the copy and moving it
        // must count as a single undo step, so that one undo takes back the whole action.
        QCOMPARE(c.shapeCount(), 3);
        QCOMPARE(c.undoSteps(), steps + 1);
        QVERIFY(sameRect(rangeOf(r), QRectF(10, 20, 4, 2)));
        const ShapeList sel = c.selected();
        QCOMPARE(sel.size(), size_t(1));
        QVERIFY(sel.front() != r && sel.front() != square);
        QVERIFY2(sameRect(rangeOf(sel.front()), expected, 1e-4), describe(rangeOf(sel.front())));
        // The window follows: the copy is now its selection.
        QCOMPARE(dialog->movePage()->selection().size(), size_t(1));
        QCOMPARE(dialog->movePage()->selection().front()->sdk_shape(), sel.front());
        // Apply puts the original just there (the fields entered again: a new selection reloads them).
        c.selectOnly({r});
        setValue(dialog.get(), "spin_move_x", entered.x());
        setValue(dialog.get(), "spin_move_y", entered.y());
        apply();
        QVERIFY2(sameRect(rangeOf(r), expected, 1e-4), describe(rangeOf(r)));
        // The clipboard: a paste gives what the user copied, or nothing.
        QCOMPARE(DocScene::canPaste(), userCopied);
        if (userCopied) {
            // Pasting is the proof that the clipboard kept its content. The pasted shape is 6 wide
            // while the box and its copy are 4 wide, so the width tells them apart; where the
            // paste lands is not part of this test.
            c.scene->paste(nullptr, 1);
            QCOMPARE(c.shapeCount(), 4);
            QVERIFY2(near(rangeOf(c.selected().front()).width(), 6), describe(rangeOf(c.selected().front())));
        }
    }

    // Every copy of Apply copy is a shape of its own, named so (the originals keep their names).
    void copiesHaveNamesOfTheirOwn_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("move") << "btn_move";
        QTest::newRow("rotate") << "btn_rotate";
        QTest::newRow("mirror") << "btn_mirror";
        QTest::newRow("size") << "btn_size";
        QTest::newRow("lean") << "btn_lean";
    }
    void copiesHaveNamesOfTheirOwn()
    {
        QFETCH(QString, page);
        Canvas c;
        // Both shapes are added unselected and then selected together, so one press of Apply copy
        // has to name two copies. One original has a numbered name and the other a free one, to
        // cover both cases.
        ShapePtr a = c.add(cornerRect(0, 0, 20, 10), false);
        ShapePtr b = c.add(cornerRect(30, 0, 10, 10), false);
        a->changeName("Rectangle1");
        b->changeName("my part");
        c.selectOnly({a, b});
        dialog->on_currentDoc_changed(c.scene);
        showPage(page.toLatin1().constData());
        // The page is used with its default values. Even where these leave the geometry as it is,
        // such as mirror factors of 100 percent, a copy must be made for each selected shape.
        applyCopy();
        QCOMPARE(c.shapeCount(), 4);
        QCOMPARE(a->getName(), std::string("Rectangle1"));
        QCOMPARE(b->getName(), std::string("my part"));
        QSet<QString> names;
        for (const ShapePtr& s : c.doc->getShapeList())
            names.insert(QString::fromStdString(s->getName()));
        // A set drops duplicates, so four names for four shapes means that no two are alike,
        // originals included.
        QCOMPARE(names.size(), 4);
        for (const ShapePtr& copy : c.selected()) {
            const QString name = QString::fromStdString(copy->getName());
            // The prefix is 9 letters long, so mid(9) is the number behind it. toInt() gives 0
            // when there are no digits or when other text follows, so "Rectangle" alone fails and
            // "Rectangle2" passes.
            QVERIFY2(name.startsWith(QStringLiteral("Rectangle")) && name.mid(9).toInt() > 0, qPrintable(name));
        }
    }

    // ---- Rotate ----------------------------------------------------------------------------------

    void rotateApplyTurnsToTheAngle()
    {
        Canvas c;
        ShapePtr r = c.add(cornerRect(0, 0, 20, 10));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_rotate");
        // The default values of the page: an angle of 30 degrees about the centre of the box,
        // which for (0, 0, 20, 10) is (10, 5).
        QCOMPARE(valueOf(dialog.get(), "spin_rotate_angle"), 30.0);
        QCOMPARE(valueOf(dialog.get(), "spin_rotate_cx"), 10.0);
        QCOMPARE(valueOf(dialog.get(), "spin_rotate_cy"), 5.0);
        const int steps = c.undoSteps();
        apply();
        QVERIFY2(near(r->getRotatedAngle(), 30), QByteArray::number(r->getRotatedAngle()));
        // The first Apply must record exactly one step. The second one finds the shape already at
        // the angle and its step count is left open, which is why the undo loop below runs back to
        // the saved count instead of undoing a fixed number of times.
        QCOMPARE(c.undoSteps(), steps + 1);
        // For Apply the angle is a target and not an increment: pressing it again leaves the shape
        // at 30 degrees instead of turning it to 60.
        apply();
        QVERIFY2(near(r->getRotatedAngle(), 30), QByteArray::number(r->getRotatedAngle()));
        // The centre stayed where it was.
        QVERIFY(near(rangeOf(r).center().x(), 10) && near(rangeOf(r).center().y(), 5));
        // Undoing the window's steps turns the shape back.
        for (int i = c.undoSteps(); i > steps; --i)
            c.doc->undo();
        QVERIFY(near(r->getRotatedAngle(), 0));
    }

    void rotateAboutAnchor()
    {
        // Relative centre (0, 0) with the bottom left anchor turns about (x, y).
        Canvas c;
        ShapePtr r = c.add(cornerRect(0, 0, 20, 10));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_rotate");
        setValue(dialog.get(), "spin_rotate_angle", 90);
        // In absolute mode the centre fields follow the anchor at once.
        clickAnchor(dialog->rotatePage(), "anchor_rotate", kAnchorBottomLeft);
        QCOMPARE(valueOf(dialog.get(), "spin_rotate_cx"), 0.0);
        QCOMPARE(valueOf(dialog.get(), "spin_rotate_cy"), 0.0);
        clickAnchor(dialog->rotatePage(), "anchor_rotate", kAnchorTopRight);
        QCOMPARE(valueOf(dialog.get(), "spin_rotate_cx"), 20.0);
        QCOMPARE(valueOf(dialog.get(), "spin_rotate_cy"), 10.0);
        // In relative mode the centre fields hold an offset from the anchor, so they drop from the
        // corner's coordinates (20, 10) to zero. The real centre is then anchor plus offset, which
        // rotationCentre() returns.
        child<QCheckBox>(dialog.get(), "check_rotate_relative")->setChecked(true);
        QCOMPARE(valueOf(dialog.get(), "spin_rotate_cx"), 0.0);
        clickAnchor(dialog->rotatePage(), "anchor_rotate", kAnchorBottomLeft);
        QCOMPARE(dialog->rotatePage()->rotationCentre(), QPointF(0, 0));
        // A quarter turn about the origin takes (x, y) to (-y, x). The corner (20, 0) goes to (0,
        // 20) and (0, 10) goes to (-10, 0), so the box becomes 10 wide and 20 high with its left
        // edge at x = -10.
        apply();
        // 90 degrees counter-clockwise about the origin.
        QVERIFY2(sameRect(rangeOf(r), QRectF(-10, 0, 10, 20)), describe(rangeOf(r)));
    }

    void rotateCopyTurnsFurther()
    {
        Canvas c;
        ShapePtr r = c.add(cornerRect(0, 0, 20, 10));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_rotate");
        // Turns the original to 30 degrees first. From an unturned shape, a copy set to 30 and a
        // copy turned by a further 30 would look the same.
        apply();
        QVERIFY(near(r->getRotatedAngle(), 30));
        const QRectF before = rangeOf(r);
        const int steps = c.undoSteps();
        // Unlike Apply, Apply copy adds the angle to the one the shape already has: 30 + 30 = 60.
        // The copy then becomes the selection, so the next press starts from it and reaches 90.
        applyCopy();
        QCOMPARE(c.shapeCount(), 2);
        QVERIFY(near(r->getRotatedAngle(), 30));
        QVERIFY(sameRect(rangeOf(r), before));
        const ShapeList sel = c.selected();
        QCOMPARE(sel.size(), size_t(1));
        QVERIFY(sel.front() != r);
        QVERIFY2(near(sel.front()->getRotatedAngle(), 60), QByteArray::number(sel.front()->getRotatedAngle()));
        QCOMPARE(c.undoSteps(), steps + 1);
        // A second copy copies the copy.
        applyCopy();
        QCOMPARE(c.shapeCount(), 3);
        QVERIFY(near(c.selected().front()->getRotatedAngle(), 90));
    }

    // ---- Mirror ----------------------------------------------------------------------------------

    void mirrorPage_data()
    {
        // The factors are percentages, and a mirror button flips the sign of its axis. The anchor
        // stays fixed: mirrored about the left edge x = 10, the right edge at 14 goes to 6. About
        // the top right (14, 22) the opposite corner (10, 20) goes to (18, 24), so the box starts
        // at (14, 22).
        QTest::addColumn<int>("anchor");
        QTest::addColumn<bool>("hor");
        QTest::addColumn<bool>("ver");
        QTest::addColumn<int>("sx");
        QTest::addColumn<int>("sy");
        QTest::addColumn<QRectF>("expected");
        // The box is (10, 20, 4, 2).
        QTest::newRow("factors 1") << 4 << false << false << 100 << 100 << QRectF(10, 20, 4, 2);
        QTest::newRow("horizontal about centre") << 4 << true << false << 100 << 100 << QRectF(10, 20, 4, 2);
        QTest::newRow("horizontal about left edge") << 3 << true << false << 100 << 100 << QRectF(6, 20, 4, 2);
        QTest::newRow("vertical about bottom") << 7 << false << true << 100 << 100 << QRectF(10, 18, 4, 2);
        QTest::newRow("both about top right") << 2 << true << true << 100 << 100 << QRectF(14, 22, 4, 2);
        QTest::newRow("half about centre") << 4 << false << false << 50 << 50 << QRectF(11, 20.5, 2, 1);
        QTest::newRow("double width about bottom left") << 6 << false << false << 200 << 100 << QRectF(10, 20, 8, 2);
    }
    void mirrorPage()
    {
        QFETCH(int, anchor);
        QFETCH(bool, hor);
        QFETCH(bool, ver);
        QFETCH(int, sx);
        QFETCH(int, sy);
        QFETCH(QRectF, expected);
        Canvas c;
        ShapePtr r = c.add(cornerRect(10, 20, 4, 2));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_mirror");
        // The lock has to be opened for unequal factors. With it closed, entering 100 for the
        // second field would pull the first back from 200 to 100.
        if (sx != sy)
            child<QToolButton>(dialog.get(), "tool_mirror_lock")->setChecked(false);
        setValue(dialog.get(), "spin_mirror_sx", sx);
        setValue(dialog.get(), "spin_mirror_sy", sy);
        QCOMPARE(int(valueOf(dialog.get(), "spin_mirror_sy")), sy);
        if (hor)
            clickLabel(child<CImageButton>(dialog.get(), "btn_mirror_hor"));
        if (ver)
            clickLabel(child<CImageButton>(dialog.get(), "btn_mirror_ver"));
        clickAnchor(dialog->mirrorPage(), "anchor_mirror", AnchorType(anchor));
        const int steps = c.undoSteps();
        apply();
        QVERIFY2(sameRect(rangeOf(r), expected), describe(rangeOf(r)));
        // The row with factors of 100 percent and no mirroring changes nothing and may record no
        // step, so the undo check below applies just when a step was made.
        QVERIFY(c.undoSteps() <= steps + 1);
        // One undo restores the box.
        if (c.undoSteps() == steps + 1) {
            c.doc->undo();
            QVERIFY(sameRect(rangeOf(r), QRectF(10, 20, 4, 2)));
        }
        // The mirror buttons keep their state.
        QCOMPARE(child<CImageButton>(dialog.get(), "btn_mirror_hor")->currentValue().toBool(), hor);
    }

    void mirrorLockLinksTheFields()
    {
        showPage("btn_mirror");
        // The lock is closed in a new window and links the fields in both directions: 50 in the
        // first sets the second, then 70 in the second sets the first.
        setValue(dialog.get(), "spin_mirror_sx", 50);
        QCOMPARE(valueOf(dialog.get(), "spin_mirror_sy"), 50.0);
        setValue(dialog.get(), "spin_mirror_sy", 70);
        QCOMPARE(valueOf(dialog.get(), "spin_mirror_sx"), 70.0);
        // Opening the lock leaves the values as they are. From here on 200 in the first field no
        // longer reaches the second, which keeps its 70.
        child<QToolButton>(dialog.get(), "tool_mirror_lock")->click();
        setValue(dialog.get(), "spin_mirror_sx", 200);
        QCOMPARE(valueOf(dialog.get(), "spin_mirror_sy"), 70.0);
        clickLabel(child<CImageButton>(dialog.get(), "btn_mirror_ver"));
        // The factors combine the percentages with the mirror buttons: 200 percent gives 2.0, and
        // 70 percent with the vertical mirror on gives -0.7.
        const auto f = dialog->mirrorPage()->scaleFactors();
        QCOMPARE(f.first, 2.0f);
        QCOMPARE(f.second, -0.7f);
    }

    void mirrorCopyLeavesTheOriginal()
    {
        Canvas c;
        ShapePtr r = c.add(cornerRect(10, 20, 4, 2));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_mirror");
        clickLabel(child<CImageButton>(dialog.get(), "btn_mirror_hor"));
        // The mirror axis is the left edge at x = 10, so the copy covers 6 to 10 and sits directly
        // beside the original, which covers 10 to 14.
        clickAnchor(dialog->mirrorPage(), "anchor_mirror", kAnchorLeft);
        applyCopy();
        QCOMPARE(c.shapeCount(), 2);
        QVERIFY(sameRect(rangeOf(r), QRectF(10, 20, 4, 2)));
        QCOMPARE(c.selected().size(), size_t(1));
        QVERIFY(sameRect(rangeOf(c.selected().front()), QRectF(6, 20, 4, 2)));
    }

    // ---- Size ------------------------------------------------------------------------------------

    void sizeKeepsProportions()
    {
        Canvas c;
        ShapePtr r = c.add(cornerRect(0, 0, 20, 10));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_size");
        QCOMPARE(valueOf(dialog.get(), "spin_size_width"), 20.0);
        QCOMPARE(valueOf(dialog.get(), "spin_size_height"), 10.0);
        // The lock is closed by default, so the height follows the width in proportion: 10 * 40 /
        // 20 = 20. Apply then scales about the centre (10, 5), which puts the lower left corner at
        // (10 - 20, 5 - 10).
        setValue(dialog.get(), "spin_size_width", 40);
        QCOMPARE(valueOf(dialog.get(), "spin_size_height"), 20.0);
        apply();
        QVERIFY2(sameRect(rangeOf(r), QRectF(-10, -5, 40, 20)), describe(rangeOf(r)));
        // The fields show the new size.
        QCOMPARE(valueOf(dialog.get(), "spin_size_width"), 40.0);
        QCOMPARE(valueOf(dialog.get(), "spin_size_height"), 20.0);
        // Typing a height keeps the present box's proportions.
        setValue(dialog.get(), "spin_size_height", 5);
        // The proportions come from the box after Apply, 40 by 20, so a height of 5 asks for a
        // width of 10.
        QCOMPARE(valueOf(dialog.get(), "spin_size_width"), 10.0);
    }

    void sizePage_data()
    {
        // The anchor names the point that stays put. With the top right corner (20, 10) fixed, a
        // size of 10 by 5 leaves the box starting at (10, 5). Stretching x about the centre
        // spreads the width from -10 to 30 and leaves the height alone.
        QTest::addColumn<int>("anchor");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QRectF>("expected");
        QTest::newRow("bottom left stays") << 6 << 40.0 << 20.0 << QRectF(0, 0, 40, 20);
        QTest::newRow("top right stays") << 2 << 10.0 << 5.0 << QRectF(10, 5, 10, 5);
        QTest::newRow("stretch x only") << 4 << 40.0 << 10.0 << QRectF(-10, 0, 40, 10);
    }
    void sizePage()
    {
        QFETCH(int, anchor);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QRectF, expected);
        Canvas c;
        ShapePtr r = c.add(cornerRect(0, 0, 20, 10));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_size");
        // With the lock closed the last field entered would win. In the row for 40 by 10, entering
        // the height 10 would bring the width back to 20.
        child<QToolButton>(dialog.get(), "tool_size_lock")->setChecked(false);
        clickAnchor(dialog->sizePage(), "anchor_size", AnchorType(anchor));
        setValue(dialog.get(), "spin_size_width", width);
        setValue(dialog.get(), "spin_size_height", height);
        const int steps = c.undoSteps();
        apply();
        QVERIFY2(sameRect(rangeOf(r), expected), describe(rangeOf(r)));
        // Exactly one step can be demanded here because each row really changes the box.
        QCOMPARE(c.undoSteps(), steps + 1);
    }

    void sizeOfZeroWidthKeepsWidthFactor()
    {
        Canvas c;
        ShapePtr l = c.add(verticalLine(5, 0, 10));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_size");
        // The box has a width of 0, but the field shows 0.001. A test for zero width must
        // therefore look at the shape's box and not at this field.
        QCOMPARE(valueOf(dialog.get(), "spin_size_width"), 0.001);
        QCOMPARE(valueOf(dialog.get(), "spin_size_height"), 10.0);
        setValue(dialog.get(), "spin_size_width", 30);
        // Typing a width does not change the height.
        QCOMPARE(valueOf(dialog.get(), "spin_size_height"), 10.0);
        // No factor can turn a width of 0 into 30, so the horizontal factor stays at 1 whatever is
        // entered. The height keeps working: going from 10 to 20 about the centre (5, 5) gives y
        // from -5 to 15.
        QCOMPARE(dialog->sizePage()->scaleFactors().first, 1.0f);
        setValue(dialog.get(), "spin_size_height", 20);
        apply();
        QVERIFY2(sameRect(rangeOf(l), QRectF(5, -5, 0, 20)), describe(rangeOf(l)));
    }

    // ---- Lean ------------------------------------------------------------------------------------

    void leanPage_data()
    {
        // The pivot's height decides which edge moves. At 45 degrees about the bottom, the top
        // edge shifts by 1 * (10 - 0) = 10 and the box reaches x = 30. About the top, the bottom
        // edge shifts by 1 * (0 - 10) = -10 and the box begins at x = -10.
        QTest::addColumn<double>("ax");
        QTest::addColumn<double>("ay");
        QTest::addColumn<int>("anchor");
        QTest::addColumn<QRectF>("expected");
        // The box is (0, 0, 20, 10); X leans move each point by tan(a) * (y - pivot y).
        QTest::newRow("0 and 0") << 0.0 << 0.0 << 4 << QRectF(0, 0, 20, 10);
        QTest::newRow("45 about bottom") << 45.0 << 0.0 << 7 << QRectF(0, 0, 30, 10);
        QTest::newRow("-45 about bottom") << -45.0 << 0.0 << 7 << QRectF(-10, 0, 30, 10);
        QTest::newRow("45 about top") << 45.0 << 0.0 << 1 << QRectF(-10, 0, 30, 10);
    }
    void leanPage()
    {
        QFETCH(double, ax);
        QFETCH(double, ay);
        QFETCH(int, anchor);
        QFETCH(QRectF, expected);
        // Both buttons are tested with the same numbers, each on a new document. The window is
        // shared by the two passes, so the second also shows it taking over a new scene after the
        // first Canvas is gone.
        for (bool copy : {false, true}) {
            Canvas c;
            ShapePtr r = c.add(cornerRect(0, 0, 20, 10));
            dialog->on_currentDoc_changed(c.scene);
            showPage("btn_lean");
            setValue(dialog.get(), "spin_lean_x", ax);
            setValue(dialog.get(), "spin_lean_y", ay);
            clickAnchor(dialog->leanPage(), "anchor_lean", AnchorType(anchor));
            const int steps = c.undoSteps();
            if (copy) {
                applyCopy();
                QCOMPARE(c.shapeCount(), 2);
                QVERIFY(sameRect(rangeOf(r), QRectF(0, 0, 20, 10)));
                // The new shape is found through the selection, which Apply copy moves from the
                // original to the copy.
                const ShapePtr made = c.selected().front();
                QVERIFY(made != r);
                QVERIFY2(sameRect(rangeOf(made), expected), describe(rangeOf(made)));
            } else {
                apply();
                QVERIFY2(sameRect(rangeOf(r), expected), describe(rangeOf(r)));
                QVERIFY(c.undoSteps() <= steps + 1);
                // The angles stay for the next Apply.
                QCOMPARE(valueOf(dialog.get(), "spin_lean_x"), ax);
            }
        }
    }

    void leanWithoutFiniteTangentChangesNothing_data()
    {
        // The tangent has no value at 90 degrees and at each further half turn from there, such as
        // 270 and -270. Computed in doubles it comes out as a huge finite number rather than
        // infinity, so a mere test for infinity would let these angles through and fling the
        // points far away.
        QTest::addColumn<double>("ax");
        QTest::addColumn<double>("ay");
        QTest::newRow("90") << 90.0 << 0.0;
        QTest::newRow("-90") << -90.0 << 0.0;
        QTest::newRow("270") << 270.0 << 0.0;
        QTest::newRow("y -270") << 0.0 << -270.0;
    }
    void leanWithoutFiniteTangentChangesNothing()
    {
        QFETCH(double, ax);
        QFETCH(double, ay);
        Canvas c;
        ShapePtr r = c.add(cornerRect(0, 0, 20, 10));
        dialog->on_currentDoc_changed(c.scene);
        showPage("btn_lean");
        setValue(dialog.get(), "spin_lean_x", ax);
        setValue(dialog.get(), "spin_lean_y", ay);
        // Both buttons are pressed before anything is checked. The shape count shows that no copy
        // was left behind, the step count that no empty undo step was recorded, and the last
        // comparison that the original is still the selection.
        const int steps = c.undoSteps();
        apply();
        applyCopy();
        QVERIFY2(sameRect(rangeOf(r), QRectF(0, 0, 20, 10)), describe(rangeOf(r)));
        QCOMPARE(c.shapeCount(), 1);
        QCOMPARE(c.undoSteps(), steps);
        QCOMPARE(c.selected(), ShapeList {r});
    }
};

int main(int argc, char** argv)
{
    // The application object has to exist before any widget is created, and init() creates the
    // window as soon as the tests run.
    createApplication(argc, argv);
    initApplication();
    TestTransformDialog test;
    // The result is kept in a variable so that the client processes can be shut down after the
    // last test and before main returns it as the exit code.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_transform_dialog.moc"
