// The picture editor's view and tools on real widgets: history, checkerboard, zoom, wheel and
// Ctrl-drag panning, tool switches, crop and flip, eraser, magic wand, filter list, annotate tools,
// and tool switches or closes while a tool lets events run.
#include "TestRun.h"
#include "canvas/picture_editor/AdjustTool.h"
#include "canvas/picture_editor/AnnotateTool.h"
#include "canvas/picture_editor/FiltersTool.h"
#include "canvas/picture_editor/FinetuneTool.h"
#include "canvas/picture_editor/MyQGraphicsView.h"
#include "canvas/picture_editor/WatermarkTool.h"

#include <QApplication>
#include <QComboBox>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// The colour is a full QRgb, so alpha is part of it: qRgb() gives an opaque picture, while
// qRgba(90, 60, 30, 128) gives a half transparent one. ARGB32 stores that value in each pixel as
// it is.
QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Distinct pixels, so that a crop or flip shows where each pixel went.
QImage gradient(int w, int h)
{
    // Red holds x and green holds y, both modulo 256, so pixels are unique only up to 256 x 256.
    // The tests that compare pixels stay far below that; the larger gradients serve only to keep a
    // tool busy for long enough. Example: pixel (60, 0) is red 60, green 0, blue 420 % 256 = 164.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        // An ARGB32 pixel is exactly one QRgb, which is what makes this cast valid. Another format
        // for the image would need another way of writing the row.
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            row[x] = qRgba(x % 256, y % 256, (x * 7 + y * 3) % 256, 255);
    }
    return image;
}

// The sizes are compared first, then both pictures are brought to ARGB32, so that a tool handing
// back another pixel format does not fail a test by that alone. Alpha counts as much as colour.
bool samePixels(const QImage& a, const QImage& b)
{
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32) == b.convertToFormat(QImage::Format_ARGB32);
}

// Delivers a mouse event straight to the widget and returns once it has been handled, so a test
// can check the result on its next line. As in Qt itself, `button` is the one that caused the
// event and `buttons` the state after it: a drag move passes NoButton with LeftButton held, a
// release passes LeftButton with nothing held.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(target, &event);
}

// Turns the wheel over the middle of the widget. Only the vertical angle delta is set and the
// pixel delta stays null, as with an ordinary mouse, where one notch is 120.
void sendWheel(QWidget* target, int delta)
{
    const QPoint pos(target->width() / 2, target->height() / 2);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// A shown view at scale 1, so that viewport points and picture pixels are easy to relate.
struct Editor {
    // The window owns the view: adding it to the layout makes it a child, so it is deleted with
    // the window when the Editor goes out of scope. `view` is therefore a plain pointer that must
    // not be deleted by a test or used after the Editor.
    QWidget window;
    MyQGraphicsView* view;
    explicit Editor(const QImage& picture)
    {
        auto* layout = new QVBoxLayout(&window);
        view = new MyQGraphicsView;
        layout->addWidget(view);
        window.resize(400, 300);
        view->loadImage(picture);
        window.show();
        // Mapping between picture and viewport depends on the size the layout gives the view, so
        // the tests may only start sending events once the window is really up.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Mouse and wheel events have to go to the viewport, not to the view: a scroll area receives
    // them through that child widget, and mapFromScene() gives its coordinates.
    QWidget* viewport() const { return view->viewport(); }
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table of rows for
// the slot of the same name. Every test builds its own view, so none depends on the order or
// outcome of another. Some go through real events on a shown window; the others call the tool's
// mouse methods directly, with positions in picture pixels and the previous position as second
// argument.
class TestPictureEditor : public QObject {
    Q_OBJECT
private slots:
    void history();
    void checkerboard_data();
    void checkerboard();
    void nullPictureReportsZeroSize();
    void zoomLimits();
    void wheelSteps_data();
    void wheelSteps();
    void ctrlDragPansUnseenByTheTool();
    void mouseReachesTheToolInPicturePixels();
    void toolSwitches();
    void cropUntouchedBox();
    void cropEdgeKeepsLastColumn();
    void cropLeftEdgePastRight();
    void cropBoxMoveStopsAtBorder();
    void cropEdgeKeepsAPixel_data();
    void cropEdgeKeepsAPixel();
    void cropEllipse();
    void cropMask();
    void flips();
    void eraserLowersAlpha();
    void eraserStampSpacing_data();
    void eraserStampSpacing();
    void eraserClickThatChangesNothing();
    void wand_data();
    void wand();
    void wandClickThatChangesNothing_data();
    void wandClickThatChangesNothing();
    void filterList();
    void penAndRectangle();
    void switchDuringMaskRebuild();
    void newerMaskRebuildStopsOlder();
    void switchDuringFilterPreviews();
    void closeDuringFilterPreviews();
    void listGoesDuringFilterPreviews();
    void closeDuringMaskRebuildAfterRelease();
};

// Follows the two sides of the history through loads, commits, undo and redo. Undo and redo with
// nothing to take must leave the picture alone, and a load is not itself a step that can be
// undone.
void TestPictureEditor::history()
{
    MyQGraphicsView view;
    const QImage loaded = filled(8, 6, qRgb(1, 2, 3));
    view.loadImage(loaded);
    view.undo();
    view.redo();
    QVERIFY(samePixels(view.image(), loaded));
    QCOMPARE(view.undoCount(), 0);

    const QImage first = filled(8, 6, qRgb(4, 5, 6));
    const QImage second = filled(5, 4, qRgb(7, 8, 9));
    // Each setImage() adds one undo step, so the states are now loaded, first, second, and two
    // undos lead back to the loaded picture.
    view.setImage(first, false);
    view.setImage(second, false);
    view.undo();
    view.undo();
    QVERIFY(samePixels(view.image(), loaded));
    view.undo(); // nothing left
    QVERIFY(samePixels(view.image(), loaded));
    view.redo();
    view.redo();
    QVERIFY(samePixels(view.image(), second));
    // The item on the scene must follow the history as well as image() does; the 5 x 4 size tells
    // the second picture from the 8 x 6 ones.
    QCOMPARE(view.imageItem()->pixmap().size(), QSize(5, 4));

    // A commit after an undo drops the redo side.
    view.undo();
    // The undo went from second back to first, which leaves one step on each side. The commit
    // below then makes it two undo steps and no redo step, so the redo() after it finds nothing
    // and the 2 x 2 picture stays.
    QCOMPARE(view.redoCount(), 1);
    view.setImage(filled(2, 2, qRgb(0, 0, 0)), false);
    QCOMPARE(view.redoCount(), 0);
    view.redo();
    QCOMPARE(view.image().size(), QSize(2, 2));

    // A later load keeps the history and empties the redo side.
    view.undo();
    QCOMPARE(view.redoCount(), 1);
    // One undo step is left here, the one that leads from first to the loaded picture. Comparing
    // with the stored count checks that the load neither adds a step nor clears the old ones.
    const int undoBefore = view.undoCount();
    view.loadImage(loaded);
    QCOMPARE(view.undoCount(), undoBefore);
    QCOMPARE(view.redoCount(), 0);
}

// The board is twice as wide and high as the picture and starts half a picture up and left of it.
// The halves are whole numbers, rounded down: for 101 x 51 the position is (-50, -25), not (-50.5,
// -25.5), which is why an odd size has its own row.
void TestPictureEditor::checkerboard_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("board");
    QTest::addColumn<QPointF>("pos");
    QTest::newRow("100 x 50") << QSize(100, 50) << QSize(200, 100) << QPointF(-50, -25);
    QTest::newRow("101 x 51") << QSize(101, 51) << QSize(202, 102) << QPointF(-50, -25);
}

void TestPictureEditor::checkerboard()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, board);
    QFETCH(QPointF, pos);
    MyQGraphicsView view;
    QSize reported;
    // The callback is set before the load, because the load is what reports the size.
    view.onImageSizeChanged = [&](int w, int h) { reported = QSize(w, h); };
    view.loadImage(filled(picture.width(), picture.height(), qRgb(9, 9, 9)));
    QCOMPARE(reported, picture);
    const QImage b = view.backgroundItem()->pixmap().toImage();
    QCOMPARE(b.size(), board);
    QCOMPARE(view.backgroundItem()->pos(), pos);
    // The samples pin down square cells of 30 pixels. (29, 29) is the last pixel of the white
    // first cell, (30, 0) and (0, 30) lie in its grey neighbours, and (45, 45) is in the diagonal
    // cell, white again.
    QCOMPARE(QColor(b.pixel(0, 0)), QColor(Qt::white));
    QCOMPARE(QColor(b.pixel(29, 29)), QColor(Qt::white));
    QCOMPARE(QColor(b.pixel(30, 0)), QColor(238, 238, 238));
    QCOMPARE(QColor(b.pixel(0, 30)), QColor(238, 238, 238));
    QCOMPARE(QColor(b.pixel(45, 45)), QColor(Qt::white));
    QCOMPARE(view.imageItem()->pos(), QPointF(0, 0));
    // Items bottom to top: checkerboard, picture.
    QVERIFY(view.backgroundItem()->zValue() <= view.imageItem()->zValue());
    // Items with equal z values are stacked in the order they were added, so the z comparison
    // above is not enough; the ascending item list shows which one really lies at the bottom.
    QCOMPARE(view.scene()->items(Qt::AscendingOrder).first(), view.backgroundItem());
    // A commit of the same size keeps the board; another size gets its own.
    const qint64 boardKey = view.backgroundItem()->pixmap().cacheKey();
    view.setImage(filled(picture.width(), picture.height(), qRgb(1, 1, 1)), false);
    QCOMPARE(view.backgroundItem()->pixmap().cacheKey(), boardKey);
    view.setImage(filled(31, 61, qRgb(1, 1, 1)), false);
    QCOMPARE(view.backgroundItem()->pixmap().size(), QSize(62, 122));
    // 31 / 2 and 61 / 2 are again rounded down, to 15 and 30, while the board doubles to 62 x 122.
    QCOMPARE(view.backgroundItem()->pos(), QPointF(-15, -30));
    QCOMPARE(reported, QSize(31, 61));
    // Undo can change the picture's size too, so it must bring the matching board back just as a
    // commit does.
    view.undo();
    QCOMPARE(view.backgroundItem()->pixmap().size(), board);
}

void TestPictureEditor::nullPictureReportsZeroSize()
{
    MyQGraphicsView view;
    // Starts at a size that no picture has, so that a callback that did not come cannot be
    // mistaken for a report of 0 x 0.
    QSize reported(-1, -1);
    view.onImageSizeChanged = [&](int w, int h) { reported = QSize(w, h); };
    view.loadImage(QImage());
    QCOMPARE(reported, QSize(0, 0));
    QVERIFY(view.backgroundItem()->pixmap().isNull());
}

// Zooms far beyond both limits and checks that steps are refused as late as possible: the scale
// stays within 0.07 to 100, yet one more step would leave that range. A refused step changes
// nothing and does not call back.
void TestPictureEditor::zoomLimits()
{
    MyQGraphicsView view;
    view.resize(300, 200);
    view.loadImage(filled(100, 100, qRgb(1, 1, 1)));
    QList<float> reported;
    view.onZoomChanged = [&](float z) { reported << z; };
    // The scale of the view's transform and the reported zoom value are two numbers: the first
    // starts from whatever the view has now, the second from 0.6. Each accepted step multiplies
    // both by the same factor.
    const qreal startScale = view.transform().m11();
    int accepted = 0;
    for (int i = 0; i < 200; ++i) {
        const int before = reported.size();
        view.zoom(1.1f);
        // An accepted step adds one report and a refused one adds none, so the growth of the list
        // counts the accepted steps. From a scale of 1, for example, 48 steps of 1.1 give about
        // 97, and the 49th would give about 107 and be refused.
        accepted += reported.size() - before;
    }
    QVERIFY(accepted > 0 && accepted < 200);
    QVERIFY(view.transform().m11() <= 100);
    QVERIFY(view.transform().m11() * 1.1 > 100);
    // The tolerances are relative to the value, since rounding builds up over many
    // multiplications. The reported value is a float and is given more room than the transform.
    QVERIFY(qAbs(view.transform().m11() - startScale * std::pow(1.1, accepted)) < 1e-3 * view.transform().m11());
    QVERIFY(qAbs(reported.last() - 0.6 * std::pow(1.1, accepted)) < 1e-2 * reported.last());

    reported.clear();
    // 400 steps are far more than needed: from about 97 it takes roughly 68 steps of 0.9 to come
    // down to the lower limit, and the rest are refused.
    for (int i = 0; i < 400; ++i)
        view.zoom(0.9f);
    QVERIFY(view.transform().m11() >= 0.07);
    QVERIFY(view.transform().m11() * 0.9 < 0.07);
    // A refused step reports nothing.
    const int count = reported.size();
    view.zoom(0.9f);
    QCOMPARE(reported.size(), count);
}

// A wheel event makes at most one step, whatever its size, and needs a full notch of 120 for it.
// From 0.6 a step in gives 0.6 * 1.1 = 0.66 and a step out 0.6 * 0.9 = 0.54. The rows 60 and -119
// lie below a notch on either side.
void TestPictureEditor::wheelSteps_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<float>("zoom");
    QTest::newRow("240: one step in") << 240 << 0.66f;
    QTest::newRow("120: one step in") << 120 << 0.66f;
    QTest::newRow("60: nothing") << 60 << 0.6f;
    QTest::newRow("-119: nothing") << -119 << 0.6f;
    QTest::newRow("-480: one step out") << -480 << 0.54f;
}

void TestPictureEditor::wheelSteps()
{
    QFETCH(int, delta);
    QFETCH(float, zoom);
    Editor editor(filled(100, 80, qRgb(3, 3, 3)));
    const qreal scaleBefore = editor.view->transform().m11();
    const int h = editor.view->horizontalScrollBar()->value();
    const int v = editor.view->verticalScrollBar()->value();
    // The message has to be announced before the event is sent. Qt Test also fails a test whose
    // announced message does not arrive, so this checks that a step was logged; the rows without a
    // step announce nothing.
    if (delta >= 120)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Scrolled Up"));
    else if (delta <= -120)
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^Scrolled Down"));
    sendWheel(editor.viewport(), delta);
    QVERIFY(qAbs(editor.view->zoomValue() - zoom) < 1e-5);
    const qreal factor = delta >= 120 ? 1.1 : delta <= -120 ? 0.9 : 1.0;
    QVERIFY(qAbs(editor.view->transform().m11() - scaleBefore * factor) < 1e-6);
    // Less than a notch must not zoom, and must not fall through to the scroll bars either.
    if (factor == 1.0) {
        QCOMPARE(editor.view->horizontalScrollBar()->value(), h);
        QCOMPARE(editor.view->verticalScrollBar()->value(), v);
    }
}

// With Ctrl held a drag moves the view and is kept from the current tool. The eraser is a good
// witness, since it would show a press as paint and a move as a shifted cursor.
void TestPictureEditor::ctrlDragPansUnseenByTheTool()
{
    Editor editor(filled(400, 300, qRgba(10, 10, 10, 200)));
    MyQGraphicsView* view = editor.view;
    // The transform is reset first so that the scale is exactly 4: the 400 x 300 picture then
    // takes 1600 x 1200 viewport pixels in a window of 400 x 300.
    view->resetTransform();
    view->scale(4, 4); // larger than the viewport, so that it can pan
    view->centerOn(200, 150);
    view->useFinetuneTool();
    auto* eraser = dynamic_cast<FinetuneTool*>(view->currentTool());
    QVERIFY(eraser);
    // The eraser's cursor: the 10 x 10 brush.
    QGraphicsItem* cursor = nullptr;
    // The cursor item is recognised by its pixmap size. The picture (400 x 300) and the
    // checkerboard (800 x 600) are pixmap items too, but cannot be taken for a 10 x 10 brush.
    for (QGraphicsItem* item : view->scene()->items())
        if (auto* pixmap = dynamic_cast<QGraphicsPixmapItem*>(item); pixmap && pixmap->pixmap().size() == QSize(10, 10))
            cursor = item;
    QVERIFY(cursor);
    const QPointF cursorBefore = cursor->pos();
    const int h = view->horizontalScrollBar()->value();
    const int v = view->verticalScrollBar()->value();

    QWidget* vp = editor.viewport();
    sendMouse(vp, QEvent::MouseButtonPress, QPoint(200, 150), Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    // The drag goes from (200, 150) by way of (180, 140) to (150, 120). The picture follows the
    // pointer 50 pixels left and 30 up, so the scroll bars grow by 20 + 30 = 50 and 10 + 20 = 30.
    sendMouse(vp, QEvent::MouseMove, QPoint(180, 140), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    sendMouse(vp, QEvent::MouseMove, QPoint(150, 120), Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    QCOMPARE(view->horizontalScrollBar()->value(), h + 50);
    QCOMPARE(view->verticalScrollBar()->value(), v + 30);
    // The tool saw neither the press (no paint) nor the moves (its cursor stayed).
    QCOMPARE(cursor->pos(), cursorBefore);
    // Any pixel with alpha above zero in the stroke layer would mean that the eraser had stamped
    // its brush; the scan stops at the first one.
    bool painted = false;
    const QImage layer = eraser->strokeLayer();
    for (int y = 0; y < layer.height() && !painted; ++y)
        for (int x = 0; x < layer.width() && !painted; ++x)
            painted = qAlpha(layer.pixel(x, y)) != 0;
    QVERIFY(!painted);
    // This message comes from the eraser's release handling, so the line also checks that the
    // release, unlike the press and the moves, is passed on to the tool.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^_img.format()"));
    sendMouse(vp, QEvent::MouseButtonRelease, QPoint(150, 120), Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    // The release reached the eraser, which had nothing to erase: no step.
    QCOMPARE(view->undoCount(), 0);
    QVERIFY(samePixels(view->image(), filled(400, 300, qRgba(10, 10, 10, 200))));
}

// Sends a real click to the viewport, so that the conversion to picture pixels is tested along
// with the tool itself.
void TestPictureEditor::mouseReachesTheToolInPicturePixels()
{
    // Three colours; a click on the red area through the viewport erases it.
    QImage picture = filled(60, 40, qRgb(255, 0, 0));
    // The right half turns blue, 255 away from red in two channels and so well outside the wand's
    // tolerance; it must survive the click.
    for (int y = 0; y < 40; ++y)
        for (int x = 30; x < 60; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    Editor editor(picture);
    editor.view->useWatermarkTool();
    // Aims at the middle of pixel (10, 20). Viewport positions are whole numbers, and a target on
    // the pixel's corner could be rounded into its neighbour.
    const QPoint vp = editor.view->mapFromScene(QPointF(10.5, 20.5));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Qt::MouseButton::LeftButton:"));
    QTest::mouseClick(editor.viewport(), Qt::LeftButton, Qt::NoModifier, vp);
    QCOMPARE(editor.view->undoCount(), 1);
    QCOMPARE(qAlpha(editor.view->image().pixel(10, 20)), 0);
    QCOMPARE(editor.view->image().pixel(40, 20), qRgb(0, 0, 255));
}

// Checks what each tool takes from the form and what it writes there when it is chosen. The form's
// widgets are found by object name, so the names set here are part of what the tools rely on.
void TestPictureEditor::toolSwitches()
{
    QWidget form;
    auto* combo = new QComboBox(&form);
    combo->setObjectName("Adjust_comboBox");
    combo->addItems({"rect", "ellipse"});
    // The crop tool reads its shape from this box when it is chosen: index 1 here is what ratio()
    // returns below.
    combo->setCurrentIndex(1);
    auto* size = new QSpinBox(&form);
    size->setObjectName("widget_Finetune_1");
    size->setRange(0, 200);
    // In contrast to the combo box, this value is not read but overwritten: choosing the eraser
    // sets both itself and the spin box to 10, so the 77 must be gone.
    size->setValue(77);
    auto* tolerance = new QSpinBox(&form);
    tolerance->setObjectName("widget_Watermark");
    tolerance->setRange(0, 200);

    MyQGraphicsView view;
    view.setForm(&form);
    view.loadImage(filled(20, 10, qRgb(1, 1, 1)));
    QVERIFY(!view.currentTool());

    view.useAdjustTool();
    auto* adjust = dynamic_cast<AdjustTool*>(view.currentTool());
    QVERIFY(adjust);
    QCOMPARE(adjust->ratio(), 1);

    view.useFinetuneTool();
    auto* eraser = dynamic_cast<FinetuneTool*>(view.currentTool());
    QVERIFY(eraser);
    QCOMPARE(eraser->size(), 10.f);
    QCOMPARE(size->value(), 10);
    // Tool and spin box are set separately, as nothing in this test connects them. Both must be
    // back at 10 once the eraser is chosen again.
    eraser->setSize(55);
    size->setValue(55);
    view.useFinetuneTool(); // afresh
    // The pointer has to be fetched again, because choosing a tool replaces the old object, even
    // when it is the same kind of tool.
    eraser = dynamic_cast<FinetuneTool*>(view.currentTool());
    QCOMPARE(eraser->size(), 10.f);
    QCOMPARE(size->value(), 10);

    view.useWatermarkTool();
    auto* wand = dynamic_cast<WatermarkTool*>(view.currentTool());
    QVERIFY(wand);
    QCOMPARE(wand->tolerance(), 30.f);
    QCOMPARE(tolerance->value(), 30);

    // The tool's items leave the scene with it.
    const int itemsWithWand = view.scene()->items().size();
    view.useAdjustTool();
    QVERIFY(view.scene()->items().size() > itemsWithWand);
    view.clearTool();
    QVERIFY(!view.currentTool());
    QCOMPARE(view.scene()->items().size(), 2);
    // Flips and apply without a tool, or with another tool, do nothing.
    view.flipX();
    view.applyTool();
    view.usePenTool();
    view.flipY();
    QCOMPARE(view.undoCount(), 0);
}

// A fresh crop box covers the whole picture. Its end is exclusive, one past the last pixel: (30,
// 20) for a picture of 30 x 20. Applying it unchanged still records a step, although no pixel
// differs.
void TestPictureEditor::cropUntouchedBox()
{
    MyQGraphicsView view;
    const QImage picture = gradient(30, 20);
    view.loadImage(picture);
    view.useAdjustTool();
    auto* adjust = static_cast<AdjustTool*>(view.currentTool());
    QCOMPARE(adjust->boxStart(), QPoint(0, 0));
    QCOMPARE(adjust->boxEnd(), QPoint(30, 20));
    view.applyTool();
    QCOMPARE(view.undoCount(), 1);
    QVERIFY(samePixels(view.image(), picture));
}

// An edge dragged out of the picture stops at the border, and the last column and row stay inside
// the box. With an end one too small, the crop at the end would lose them and no longer equal the
// picture.
void TestPictureEditor::cropEdgeKeepsLastColumn()
{
    MyQGraphicsView view;
    const QImage picture = gradient(100, 60);
    view.loadImage(picture);
    view.useAdjustTool();
    auto* adjust = static_cast<AdjustTool*>(view.currentTool());
    // Grab the right edge, move it in by 20 and back out past the picture.
    adjust->mouseMove(QPoint(100, 30), QPoint(100, 30), Qt::NoButton);
    // Moving without a button only shows what a press would take here: the right edge gives the
    // horizontal sizing cursor, the bottom edge further down the vertical one.
    QCOMPARE(view.viewport()->cursor().shape(), Qt::SizeHorCursor);
    adjust->mousePress(QPoint(100, 30), QPoint(100, 30), Qt::LeftButton);
    // The first short move after the press takes hold of the edge and already moves it; the later
    // ones carry it on. The end goes 100, 95, 80, and for the pointer at 130 it stops at 100.
    adjust->mouseMove(QPoint(95, 30), QPoint(100, 30), Qt::LeftButton);
    QCOMPARE(adjust->boxEnd(), QPoint(95, 60));
    adjust->mouseMove(QPoint(80, 30), QPoint(95, 30), Qt::LeftButton);
    QCOMPARE(adjust->boxEnd(), QPoint(80, 60));
    adjust->mouseMove(QPoint(130, 30), QPoint(80, 30), Qt::LeftButton);
    QCOMPARE(adjust->boxEnd(), QPoint(100, 60));
    adjust->mouseRelease(QPoint(130, 30), QPoint(130, 30), Qt::NoButton);
    // The bottom edge likewise keeps the last row.
    adjust->mouseMove(QPoint(50, 60), QPoint(50, 60), Qt::NoButton);
    QCOMPARE(view.viewport()->cursor().shape(), Qt::SizeVerCursor);
    adjust->mousePress(QPoint(50, 60), QPoint(50, 60), Qt::LeftButton);
    adjust->mouseMove(QPoint(50, 62), QPoint(50, 60), Qt::LeftButton);
    adjust->mouseMove(QPoint(50, 90), QPoint(50, 62), Qt::LeftButton);
    adjust->mouseRelease(QPoint(50, 90), QPoint(50, 90), Qt::NoButton);
    QCOMPARE(adjust->boxEnd(), QPoint(100, 60));
    view.applyTool();
    QVERIFY(samePixels(view.image(), picture));
}

// An edge cannot be pushed through the opposite one. It stops 10 pixels short, so the box keeps a
// width that can be cropped.
void TestPictureEditor::cropLeftEdgePastRight()
{
    MyQGraphicsView view;
    view.loadImage(gradient(100, 60));
    view.useAdjustTool();
    auto* adjust = static_cast<AdjustTool*>(view.currentTool());
    // First narrow the box from the right to 70, then drag the left edge far past it.
    adjust->mousePress(QPoint(100, 30), QPoint(100, 30), Qt::LeftButton);
    adjust->mouseMove(QPoint(97, 30), QPoint(100, 30), Qt::LeftButton);
    adjust->mouseMove(QPoint(70, 30), QPoint(97, 30), Qt::LeftButton);
    adjust->mouseRelease(QPoint(70, 30), QPoint(70, 30), Qt::NoButton);
    adjust->mousePress(QPoint(0, 30), QPoint(0, 30), Qt::LeftButton);
    // The left edge is first taken by a move of 2 pixels, then sent to 90, beyond the right edge
    // at 70. It stops at 70 - 10 = 60.
    adjust->mouseMove(QPoint(2, 30), QPoint(0, 30), Qt::LeftButton);
    adjust->mouseMove(QPoint(90, 30), QPoint(2, 30), Qt::LeftButton);
    QCOMPARE(adjust->boxStart().x(), adjust->boxEnd().x() - 10);
    QCOMPARE(adjust->boxEnd().x(), 70);
    adjust->mouseRelease(QPoint(90, 30), QPoint(90, 30), Qt::NoButton);
    view.applyTool();
    QCOMPARE(view.image().size(), QSize(10, 60));
    // Column 60 of the original must be the first column of the result, which shows that the crop
    // starts at the box and not merely that its size is right.
    QCOMPARE(view.image().pixel(0, 0), gradient(100, 60).pixel(60, 0));
}

// Moving the whole box treats the two axes separately, so a box held at one border can still slide
// along it. The size of 50 x 50 must stay the same throughout.
void TestPictureEditor::cropBoxMoveStopsAtBorder()
{
    MyQGraphicsView view;
    view.loadImage(gradient(100, 100));
    view.useAdjustTool();
    auto* adjust = static_cast<AdjustTool*>(view.currentTool());
    // Shrink to (0, 0)-(50, 50) with the right and bottom edges.
    adjust->mousePress(QPoint(100, 40), QPoint(100, 40), Qt::LeftButton);
    adjust->mouseMove(QPoint(97, 40), QPoint(100, 40), Qt::LeftButton);
    adjust->mouseMove(QPoint(50, 40), QPoint(97, 40), Qt::LeftButton);
    adjust->mouseRelease(QPoint(50, 40), QPoint(50, 40), Qt::NoButton);
    adjust->mousePress(QPoint(20, 100), QPoint(20, 100), Qt::LeftButton);
    adjust->mouseMove(QPoint(20, 97), QPoint(20, 100), Qt::LeftButton);
    adjust->mouseMove(QPoint(20, 50), QPoint(20, 97), Qt::LeftButton);
    adjust->mouseRelease(QPoint(20, 50), QPoint(20, 50), Qt::NoButton);
    QCOMPARE(adjust->boxEnd(), QPoint(50, 50));
    // Drag the box from inside: left and down. Left is blocked at the border, down follows.
    adjust->mouseMove(QPoint(30, 30), QPoint(30, 30), Qt::NoButton);
    QCOMPARE(view.viewport()->cursor().shape(), Qt::SizeAllCursor);
    adjust->mousePress(QPoint(30, 30), QPoint(30, 30), Qt::LeftButton);
    // The first move only begins the drag and leaves the box where it is. That is why the next
    // one, 10 left and 10 down, ends with the top at 10 and not at 11.
    adjust->mouseMove(QPoint(31, 31), QPoint(30, 30), Qt::LeftButton);
    adjust->mouseMove(QPoint(21, 41), QPoint(31, 31), Qt::LeftButton);
    QCOMPARE(adjust->boxStart(), QPoint(0, 10));
    QCOMPARE(adjust->boxEnd(), QPoint(50, 60));
    adjust->mouseMove(QPoint(71, 41), QPoint(21, 41), Qt::LeftButton);
    QCOMPARE(adjust->boxStart(), QPoint(50, 10));
    // The box would have to go 20 right and 100 down. A step across the border is refused for that
    // axis as a whole, not shortened: the bottom stays at 60 although there is room down to 100.
    // This differs from dragging an edge, which stops at the border itself.
    adjust->mouseMove(QPoint(91, 141), QPoint(71, 41), Qt::LeftButton); // both blocked
    QCOMPARE(adjust->boxStart(), QPoint(50, 10));
    QCOMPARE(adjust->boxEnd(), QPoint(100, 60));
    adjust->mouseRelease(QPoint(91, 141), QPoint(91, 141), Qt::NoButton);
    // Away from the box the cursor is unset.
    adjust->mouseMove(QPoint(10, 90), QPoint(10, 90), Qt::NoButton);
    QCOMPARE(view.viewport()->cursor().shape(), Qt::ArrowCursor);
}

// Each row gives the picture size, the pixel where the edge is grabbed, the one where it is
// dropped, and the box expected afterwards. The first four send an edge exactly onto its opposite,
// where the box would have no pixels left.
void TestPictureEditor::cropEdgeKeepsAPixel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("grab");
    QTest::addColumn<QPoint>("drop");
    QTest::addColumn<QRect>("box");
    // The right edge is at 100, so the left one stops at 100 - 10 = 90 and leaves a box 10 wide
    // over the full height.
    QTest::newRow("left edge onto the right")
        << QSize(100, 60) << QPoint(0, 30) << QPoint(100, 30) << QRect(QPoint(90, 0), QSize(10, 60));
    QTest::newRow("right edge onto the left")
        << QSize(100, 60) << QPoint(100, 30) << QPoint(0, 30) << QRect(QPoint(0, 0), QSize(10, 60));
    QTest::newRow("top edge onto the bottom")
        << QSize(100, 60) << QPoint(50, 0) << QPoint(50, 60) << QRect(QPoint(0, 50), QSize(100, 10));
    QTest::newRow("bottom edge onto the top")
        << QSize(100, 60) << QPoint(50, 60) << QPoint(50, 0) << QRect(QPoint(0, 0), QSize(100, 10));
    // A picture 6 pixels wide has no room for the distance of 10, so the edge stays at 0 and the
    // box keeps the full width instead of reaching outside the picture.
    QTest::newRow("narrower than the step")
        << QSize(6, 60) << QPoint(0, 30) << QPoint(6, 30) << QRect(QPoint(0, 0), QSize(6, 60));
}

// An edge dragged through the viewport exactly onto the opposite edge stops short of it: the box
// keeps pixels, and Apply crops to them.
void TestPictureEditor::cropEdgeKeepsAPixel()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, grab);
    QFETCH(QPoint, drop);
    QFETCH(QRect, box);
    const QImage picture = gradient(size.width(), size.height());
    Editor editor(picture);
    editor.view->useAdjustTool();
    auto* adjust = static_cast<AdjustTool*>(editor.view->currentTool());
    // Aims at the middle of a picture pixel, so that rounding to whole viewport pixels cannot pick
    // the pixel next to it.
    const auto at = [&](QPoint pixel) { return editor.view->mapFromScene(QPointF(pixel) + QPointF(0.5, 0.5)); };
    // Two pixels towards the drop take the edge; the next move carries it to the drop.
    const auto towards = [](int from, int to) { return from < to ? 2 : from > to ? -2 : 0; };
    // For a grab at (0, 30) and a drop at (100, 30) the nudge is (2, 30): two pixels along the way
    // in x, none in y, where both are equal.
    const QPoint nudge = grab + QPoint(towards(grab.x(), drop.x()), towards(grab.y(), drop.y()));
    sendMouse(editor.viewport(), QEvent::MouseMove, at(grab), Qt::NoButton, Qt::NoButton);
    sendMouse(editor.viewport(), QEvent::MouseButtonPress, at(grab), Qt::LeftButton, Qt::LeftButton);
    sendMouse(editor.viewport(), QEvent::MouseMove, at(nudge), Qt::NoButton, Qt::LeftButton);
    sendMouse(editor.viewport(), QEvent::MouseMove, at(drop), Qt::NoButton, Qt::LeftButton);
    sendMouse(editor.viewport(), QEvent::MouseButtonRelease, at(drop), Qt::LeftButton, Qt::NoButton);
    // The box's end is exclusive, while QRect built from two points includes the second one, hence
    // the subtraction. A box from (90, 0) to (100, 60) becomes the rectangle with the corner (99,
    // 59), which is 10 x 60.
    QCOMPARE(QRect(adjust->boxStart(), adjust->boxEnd() - QPoint(1, 1)), box);

    editor.view->applyTool();
    QCOMPARE(editor.view->undoCount(), 1);
    QCOMPARE(editor.view->image().size(), box.size());
    QVERIFY(samePixels(editor.view->image(), picture.copy(box)));
}

// With the ellipse chosen in the form, Apply keeps the size of the box and makes what lies outside
// the ellipse transparent. The four corners are certain to be outside it and the centre inside, so
// the test does not depend on how the rim is drawn.
void TestPictureEditor::cropEllipse()
{
    QWidget form;
    auto* combo = new QComboBox(&form);
    combo->setObjectName("Adjust_comboBox");
    combo->addItems({"rect", "ellipse"});
    combo->setCurrentIndex(1);
    MyQGraphicsView view;
    view.setForm(&form);
    view.loadImage(filled(100, 50, qRgb(200, 10, 10)));
    view.useAdjustTool();
    view.applyTool();
    const QImage out = view.image();
    QCOMPARE(out.size(), QSize(100, 50));
    QCOMPARE(qAlpha(out.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(out.pixel(99, 0)), 0);
    QCOMPARE(qAlpha(out.pixel(0, 49)), 0);
    QCOMPARE(qAlpha(out.pixel(99, 49)), 0);
    QCOMPARE(out.pixel(50, 25), qRgb(200, 10, 10));
    QCOMPARE(view.undoCount(), 1);
}

// The mask shades the part that a crop would drop and is clear over the part it keeps. It is
// rebuilt on release and on a change of shape, not on every move.
void TestPictureEditor::cropMask()
{
    MyQGraphicsView view;
    view.loadImage(filled(100, 60, qRgb(1, 1, 1)));
    view.useAdjustTool();
    auto* adjust = static_cast<AdjustTool*>(view.currentTool());
    adjust->mousePress(QPoint(100, 30), QPoint(100, 30), Qt::LeftButton);
    adjust->mouseMove(QPoint(95, 30), QPoint(100, 30), Qt::LeftButton);
    adjust->mouseMove(QPoint(70, 30), QPoint(95, 30), Qt::LeftButton);
    // Not rebuilt during the drag.
    QCOMPARE(adjust->maskImage().pixel(80, 30), 0u);
    adjust->mouseRelease(QPoint(70, 30), QPoint(70, 30), Qt::NoButton);
    const QImage mask = adjust->maskImage();
    // Column 69 is the last one in the box and column 70 the first outside, the same exclusive end
    // as in boxEnd().
    QCOMPARE(mask.pixel(69, 30), qRgba(0, 0, 0, 0));
    QCOMPARE(mask.pixel(70, 30), qRgba(200, 200, 200, 125));
    // Changing the shape rebuilds the mask at once, without a release. The ellipse fills the box
    // of 70 x 60, so its centre is (35, 30); (69, 0) is inside the box but outside the ellipse and
    // must be shaded.
    adjust->setRatio(1);
    const QImage ellipse = adjust->maskImage();
    QCOMPARE(ellipse.pixel(35, 30), qRgba(0, 0, 0, 0));
    QCOMPARE(ellipse.pixel(0, 0), qRgba(200, 200, 200, 125));
    QCOMPARE(ellipse.pixel(69, 0), qRgba(200, 200, 200, 125));
    QCOMPARE(ellipse.pixel(80, 30), qRgba(200, 200, 200, 125));
}

// Flips need the crop tool to be the current one. Each is a step of its own, and the second works
// on the result of the first: after both, pixel (0, 0) holds what was at (29, 19) in the picture
// of 30 x 20.
void TestPictureEditor::flips()
{
    MyQGraphicsView view;
    const QImage picture = gradient(30, 20);
    view.loadImage(picture);
    view.useAdjustTool();
    view.flipX();
    QCOMPARE(view.image().pixel(0, 3), picture.pixel(29, 3));
    view.flipY();
    QCOMPARE(view.image().pixel(0, 0), picture.pixel(29, 19));
    QCOMPARE(view.undoCount(), 2);
    view.undo();
    view.undo();
    QVERIFY(samePixels(view.image(), picture));
}

// A press stamps the brush into a separate stroke layer, and only the release takes that layer's
// alpha off the picture and records one step. The picture starts half transparent so that the
// subtraction has to stop at zero.
void TestPictureEditor::eraserLowersAlpha()
{
    MyQGraphicsView view;
    view.loadImage(filled(40, 40, qRgba(90, 60, 30, 128)));
    view.useFinetuneTool();
    auto* eraser = static_cast<FinetuneTool*>(view.currentTool());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^_img.format()"));
    eraser->mousePress(QPoint(20, 20), QPoint(20, 20), Qt::LeftButton);
    eraser->mouseRelease(QPoint(20, 20), QPoint(20, 20), Qt::NoButton);
    QCOMPARE(view.undoCount(), 1);
    const QImage out = view.image();
    // The brush centre is fully painted: alpha 128 - 255 stops at 0; colours stay.
    QCOMPARE(out.pixel(20, 20), qRgba(90, 60, 30, 0));
    QCOMPARE(out.pixel(2, 2), qRgba(90, 60, 30, 128));
    // The antialiased rim lowers alpha only partly.
    bool partly = false;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            const int a = qAlpha(out.pixel(x, y));
            // Erasing may only lower alpha, so no pixel may end above the 128 it started with.
            QVERIFY(a <= 128);
            partly = partly || (a > 0 && a < 128);
        }
    }
    QVERIFY(partly);
    // The stroke layer is empty again for the next stroke.
    QCOMPARE(qAlpha(eraser->strokeLayer().pixel(20, 20)), 0);
}

// The distance between stamps is a tenth of the brush diameter: 1 unit for a brush of 10 and 10
// units for one of 100.
void TestPictureEditor::eraserStampSpacing_data()
{
    QTest::addColumn<int>("diameter");
    QTest::addColumn<int>("travel"); // Manhattan units between two stamps
    QTest::newRow("10") << 10 << 1;
    QTest::newRow("100") << 100 << 10;
}

// Finds the stamps by looking at single columns of the stroke layer along the line y = 50. The
// stroke is released only at the end, because a release empties the layer.
void TestPictureEditor::eraserStampSpacing()
{
    QFETCH(int, diameter);
    QFETCH(int, travel);
    MyQGraphicsView view;
    view.loadImage(filled(600, 100, qRgb(1, 1, 1)));
    view.useFinetuneTool();
    auto* eraser = static_cast<FinetuneTool*>(view.currentTool());
    eraser->setSize(diameter);
    const int y = 50;
    eraser->mousePress(QPoint(100, y), QPoint(100, y), Qt::LeftButton);
    // A stamp at x covers the columns x - d/2 ... x + d/2 - 1. Before the travel is complete no
    // further stamp is made: the column just right of the first stamp stays clear.
    const int firstRight = 100 + diameter / 2 - 1;
    QVERIFY(qAlpha(eraser->strokeLayer().pixel(firstRight, y)) > 0);
    if (travel > 1) {
        // With a brush of 100 this goes 9 units, one too few, and column 150 stays clear. The next
        // move adds 1, which shows that the distance is summed over moves: the stamp at 110
        // reaches column 159. With a travel of 1 there is no shorter move to try.
        eraser->mouseMove(QPoint(100 + travel - 1, y), QPoint(100, y), Qt::LeftButton);
        QCOMPARE(qAlpha(eraser->strokeLayer().pixel(firstRight + 1, y)), 0);
        eraser->mouseMove(QPoint(100 + travel, y), QPoint(100 + travel - 1, y), Qt::LeftButton);
    } else {
        eraser->mouseMove(QPoint(100 + travel, y), QPoint(100, y), Qt::LeftButton);
    }
    QVERIFY(qAlpha(eraser->strokeLayer().pixel(firstRight + travel, y)) > 0);
    // One move of many units makes one stamp only, at its end.
    eraser->mouseMove(QPoint(400, y), QPoint(100 + travel, y), Qt::LeftButton);
    QVERIFY(qAlpha(eraser->strokeLayer().pixel(400, y)) > 0);
    QCOMPARE(qAlpha(eraser->strokeLayer().pixel(250, y)), 0);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^_img.format()"));
    eraser->mouseRelease(QPoint(400, y), QPoint(400, y), Qt::NoButton);
    QCOMPARE(view.undoCount(), 1);
}

void TestPictureEditor::eraserClickThatChangesNothing()
{
    MyQGraphicsView view;
    QImage picture = filled(40, 40, qRgba(0, 0, 0, 0));
    // One opaque pixel keeps the picture from being entirely transparent. It lies far outside the
    // brush, which covers only about 5 to 14 around (10, 10).
    picture.setPixel(39, 39, qRgb(5, 5, 5));
    view.loadImage(picture);
    view.useFinetuneTool();
    auto* eraser = static_cast<FinetuneTool*>(view.currentTool());
    // A right click paints nothing; a left click on transparent pixels lowers nothing.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^_img.format()"));
    // The release logs its message whether or not anything was painted, so it is announced once
    // for each of the two clicks.
    eraser->mousePress(QPoint(10, 10), QPoint(10, 10), Qt::RightButton);
    eraser->mouseRelease(QPoint(10, 10), QPoint(10, 10), Qt::NoButton);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^_img.format()"));
    eraser->mousePress(QPoint(10, 10), QPoint(10, 10), Qt::LeftButton);
    eraser->mouseRelease(QPoint(10, 10), QPoint(10, 10), Qt::NoButton);
    QCOMPARE(view.undoCount(), 0);
    QVERIFY(samePixels(view.image(), picture));
}

// Tolerance 0 takes only the seed's exact colour, while 30 also takes colour B, which differs from
// the seed by up to exactly 30, so the limit itself still counts as near.
void TestPictureEditor::wand_data()
{
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<bool>("nearErased"); // colour B and what only B connects
    QTest::newRow("0") << 0 << false;
    QTest::newRow("30") << 30 << true;
}

void TestPictureEditor::wand()
{
    QFETCH(int, tolerance);
    QFETCH(bool, nearErased);
    // Columns 0-9 seed colour A (half transparent), 10-19 colour B within 30 of A per channel,
    // 20-29 far colour C, 30-39 A again (reached only through C). At the top, (9, 0) is C and
    // (10, 0) A: it touches the seed area only diagonally.
    const QRgb a = qRgba(100, 100, 100, 90);
    // B differs from A by 30, 30 and 10 in red, green and blue, but by 165 in alpha. It is still
    // taken at tolerance 30, so alpha plays no part in the comparison. C is 100, 80 and 80 away
    // and out of reach in both rows.
    const QRgb b = qRgba(130, 70, 110, 255);
    const QRgb c = qRgba(200, 20, 20, 255);
    QImage picture(40, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, x < 10 ? a : x < 20 ? b : x < 30 ? c : a);
    picture.setPixel(9, 0, c);
    picture.setPixel(10, 0, a);
    MyQGraphicsView view;
    view.loadImage(picture);
    view.useWatermarkTool();
    auto* wand = static_cast<WatermarkTool*>(view.currentTool());
    wand->setTolerance(tolerance);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Qt::MouseButton::LeftButton:"));
    // The wand works on the press; no release is needed for the step.
    wand->mousePress(QPoint(3, 5), QPoint(3, 5), Qt::LeftButton);
    QCOMPARE(view.undoCount(), 1);
    const QImage out = view.image();
    // Taken pixels become zero in all four channels, unlike the eraser, which lowers alpha and
    // keeps the colours.
    QCOMPARE(out.pixel(0, 0), qRgba(0, 0, 0, 0));
    QCOMPARE(out.pixel(8, 0), qRgba(0, 0, 0, 0));
    QCOMPARE(out.pixel(9, 9), qRgba(0, 0, 0, 0));
    QCOMPARE(out.pixel(15, 5), nearErased ? qRgba(0, 0, 0, 0) : b);
    // At tolerance 0 the neighbours of (10, 0) are C and B, both refused, and the diagonal contact
    // does not count, so it stays. At 30 it is reached through the B pixels beside and below it.
    QCOMPARE(out.pixel(10, 0), nearErased ? qRgba(0, 0, 0, 0) : a);
    QCOMPARE(out.pixel(9, 0), c);
    QCOMPARE(out.pixel(25, 5), c);
    // This pixel has the seed's own colour but lies behind the C columns. It stays in both rows,
    // since the wand spreads from the click and does not replace a colour everywhere.
    QCOMPARE(out.pixel(35, 5), a);
}

// Positions 20 and 10 are the first ones past a picture of 20 x 10. The button is stored as an int
// in the table and turned back into Qt::MouseButtons for the call.
void TestPictureEditor::wandClickThatChangesNothing_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("button");
    QTest::newRow("left of the picture") << QPoint(-1, 5) << int(Qt::LeftButton);
    QTest::newRow("right of the picture") << QPoint(20, 5) << int(Qt::LeftButton);
    QTest::newRow("below the picture") << QPoint(5, 10) << int(Qt::LeftButton);
    QTest::newRow("transparent pixel") << QPoint(2, 2) << int(Qt::LeftButton);
    QTest::newRow("right button") << QPoint(15, 5) << int(Qt::RightButton);
}

void TestPictureEditor::wandClickThatChangesNothing()
{
    QFETCH(QPoint, pos);
    QFETCH(int, button);
    QImage picture = filled(20, 10, qRgb(50, 50, 50));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            picture.setPixel(x, y, qRgba(50, 50, 50, 0));
    MyQGraphicsView view;
    view.loadImage(picture);
    view.useWatermarkTool();
    // The left press logs its message before it is known whether anything can be taken, so the
    // clicks outside the picture and on a transparent pixel announce it too. The right button
    // announces none.
    if (button == Qt::LeftButton)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Qt::MouseButton::LeftButton:"));
    view.currentTool()->mousePress(pos, pos, Qt::MouseButtons(button));
    QCOMPARE(view.undoCount(), 0);
    QVERIFY(samePixels(view.image(), picture));
}

// Choosing the filter tool fills the list with one row per filter, and selecting a row then
// commits that filter's result. The commits come through the list's selection, so the test only
// has to change the current row.
void TestPictureEditor::filterList()
{
    MyQGraphicsView view;
    QListWidget list;
    QImage picture = gradient(40, 30);
    // A fully transparent pixel that still carries a colour: going back to row 0 at the end must
    // restore it exactly, which a picture rebuilt from a blended copy might not.
    picture.setPixel(0, 0, qRgba(1, 2, 3, 0));
    view.loadImage(picture);
    view.useFiltersTool(&list);
    QCOMPARE(list.count(), 8);
    QCOMPARE(view.undoCount(), 0); // filling records nothing
    const QStringList expected = {"原图", "灰度图", "素描1", "素描2", "漫画", "黑白", "雕刻", "浮雕"};
    for (int i = 0; i < 8; ++i) {
        // The row carries its filter index as user data. Its widget holds two labels, the preview
        // picture first and the caption second, and the test relies on that order.
        QCOMPARE(list.item(i)->data(Qt::UserRole).toInt(), i);
        QCOMPARE(list.item(i)->sizeHint(), QSize(80, 100));
        const QList<QLabel*> labels = list.itemWidget(list.item(i))->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels[1]->text(), expected[i]);
        QCOMPARE(labels[0]->size(), QSize(80, 60));
        QVERIFY(!labels[0]->pixmap(Qt::ReturnByValue).isNull());
    }
    auto* filters = static_cast<FiltersTool*>(view.currentTool());
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Clicked item:"));
    list.setCurrentRow(5);
    QCOMPARE(view.undoCount(), 1);
    // samePixels() also compares sizes, so the preview kept by the tool is the result at full
    // size, not the small picture shown in the list.
    QVERIFY(samePixels(view.image(), filters->previews()[5]));
    // The next pick works on the picture the page was opened with, not on the last result.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Clicked item:"));
    list.setCurrentRow(1);
    QVERIFY(samePixels(view.image(), filters->previews()[1]));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Clicked item:"));
    list.setCurrentRow(0);
    // Every pick is one step, including the return to the unfiltered picture in row 0: three
    // picks, three steps.
    QCOMPARE(view.undoCount(), 3);
    QVERIFY(samePixels(view.image(), picture));
    // Once the tool has gone, the list no longer edits the picture.
    view.useFinetuneTool();
    // The list outlives the tool, so its selection can still change; the count must stay at 3.
    list.setCurrentRow(4);
    QCOMPARE(view.undoCount(), 3);
}

void TestPictureEditor::penAndRectangle()
{
    MyQGraphicsView view;
    const QImage picture = filled(100, 60, qRgb(255, 255, 255));
    view.loadImage(picture);
    view.useRectTool();
    auto* rect = static_cast<AnnotateTool_Rect*>(view.currentTool());
    rect->mousePress(QPoint(10, 10), QPoint(10, 10), Qt::LeftButton);
    rect->mouseMove(QPoint(50, 40), QPoint(10, 10), Qt::LeftButton);
    // The rectangle spans from the press to the current position: (10, 10) to (50, 40) is 40 wide
    // and 30 high. The handles stay hidden until the release.
    QCOMPARE(rect->rectItem()->rect(), QRectF(10, 10, 40, 30));
    QVERIFY(!rect->handle(0)->isVisible());
    rect->mouseRelease(QPoint(50, 40), QPoint(50, 40), Qt::NoButton);
    QVERIFY(rect->handle(1)->isVisible());
    // The handles sit 10 pixels outside the middle of an edge. The right edge is at 50 and its
    // middle at 25, which gives (60, 25); the bottom edge is at 40 and its middle at 30, which
    // gives (30, 50).
    QCOMPARE(rect->handle(1)->pos(), QPointF(60, 25));
    QCOMPARE(rect->handle(3)->pos(), QPointF(30, 50));
    view.applyTool();
    QVERIFY(!rect->rectItem());
    QCOMPARE(view.undoCount(), 0);
    QVERIFY(samePixels(view.image(), picture));

    view.usePenTool();
    IDrawTool* pen = view.currentTool();
    // A click without a move draws nothing.
    pen->mousePress(QPoint(5, 5), QPoint(5, 5), Qt::LeftButton);
    pen->mouseRelease(QPoint(5, 5), QPoint(5, 5), Qt::NoButton);
    QCOMPARE(view.undoCount(), 0);
    // A stroke along y = 30 in two moves. The release draws it into the picture as one step, so
    // (50, 30) turns black while (50, 10), well away from the line, stays white.
    pen->mousePress(QPoint(10, 30), QPoint(10, 30), Qt::LeftButton);
    pen->mouseMove(QPoint(50, 30), QPoint(10, 30), Qt::LeftButton);
    pen->mouseMove(QPoint(90, 30), QPoint(50, 30), Qt::LeftButton);
    pen->mouseRelease(QPoint(90, 30), QPoint(90, 30), Qt::NoButton);
    QCOMPARE(view.undoCount(), 1);
    QCOMPARE(view.image().pixel(50, 30), qRgb(0, 0, 0));
    QCOMPARE(view.image().pixel(50, 10), qRgb(255, 255, 255));
    // Drawing the stroke must hand back the same pixel format, since the tools go on working with
    // the picture afterwards.
    QCOMPARE(view.image().format(), QImage::Format_ARGB32);
    // The stroke item has gone from the scene.
    QCOMPARE(view.scene()->items().size(), 2);
}

// The crop tool lets events run while it builds its mask, so another tool can be chosen before
// useAdjustTool() has returned. The later choice must win, and the interrupted one must neither
// become current nor leave items behind.
void TestPictureEditor::switchDuringMaskRebuild()
{
    MyQGraphicsView view;
    view.loadImage(gradient(200, 300));
    // The eraser is chosen while the crop tool builds its first mask.
    QTimer::singleShot(0, &view, [&view] { view.useFinetuneTool(); });
    view.useAdjustTool();
    QVERIFY(dynamic_cast<FinetuneTool*>(view.currentTool()));
    // Only the eraser's items besides the picture and the checkerboard remain.
    QCOMPARE(view.scene()->items().size(), 4);

    // A release rebuilds the mask; a switch during it leaves one current tool as well.
    view.useAdjustTool();
    auto* adjust = static_cast<AdjustTool*>(view.currentTool());
    QTimer::singleShot(0, &view, [&view] { view.useWatermarkTool(); });
    // The wand replaces the crop tool while this very call is running, so `adjust` must not be
    // used after it. The scene is down to checkerboard and picture, since the wand adds no items.
    adjust->mouseRelease(QPoint(5, 5), QPoint(5, 5), Qt::NoButton);
    QVERIFY(dynamic_cast<WatermarkTool*>(view.currentTool()));
    QCOMPARE(view.scene()->items().size(), 2);
}

// Two rebuilds of the same tool can be nested: the outer one is still at work when the inner one
// starts and finishes. On its return the outer one must give up and not put its older rectangle
// mask over the ellipse.
void TestPictureEditor::newerMaskRebuildStopsOlder()
{
    MyQGraphicsView view;
    view.loadImage(filled(60, 400, qRgb(1, 1, 1)));
    view.useAdjustTool();
    auto* adjust = static_cast<AdjustTool*>(view.currentTool());
    // Counts the timer's run, so that a rebuild that handled no events fails here with a clear
    // reason and not only through the wrong shape below.
    int rebuildsStarted = 0;
    // While the rectangle mask is built, the ellipse is chosen: its mask is the one shown.
    QTimer::singleShot(0, &view, [&] {
        ++rebuildsStarted;
        adjust->setRatio(1);
    });
    adjust->setRatio(0);
    QCOMPARE(rebuildsStarted, 1);
    QCOMPARE(adjust->ratio(), 1);
    const QImage mask = adjust->maskImage();
    QCOMPARE(mask.pixel(0, 0), qRgba(200, 200, 200, 125)); // outside the ellipse
    // (30, 200) is the centre of the 60 x 400 picture, clear in both shapes; it is the shaded
    // corner above that tells the ellipse from the rectangle.
    QCOMPARE(mask.pixel(30, 200), qRgba(0, 0, 0, 0));
}

// Computing the previews also lets events run. A switch in the middle must end the work, so the
// list keeps fewer than its eight rows.
void TestPictureEditor::switchDuringFilterPreviews()
{
    MyQGraphicsView view;
    QListWidget list;
    view.loadImage(gradient(300, 200));
    QTimer::singleShot(0, &view, [&view] { view.useAdjustTool(); });
    view.useFiltersTool(&list);
    QVERIFY(dynamic_cast<AdjustTool*>(view.currentTool()));
    QVERIFY(list.count() < 8);
    // Picking a row the stopped work left behind changes nothing.
    list.setCurrentRow(0);
    QCOMPARE(view.undoCount(), 0);
}

// The view is deleted while its own useFiltersTool() is still running, so that call must not touch
// the view or the tool once events have run. The view is on the heap for this, and the QPointer
// turns null when it goes.
void TestPictureEditor::closeDuringFilterPreviews()
{
    QPointer<MyQGraphicsView> view = new MyQGraphicsView;
    QListWidget list;
    view->loadImage(gradient(300, 200));
    // The timer belongs to the list, which lives on, and not to the view that it deletes.
    QTimer::singleShot(0, &list, [&view] { delete view.data(); });
    view->useFiltersTool(&list);
    QVERIFY(view.isNull());
    QVERIFY(list.count() < 8);
}

// The reverse case: the list goes while it is being filled, and the view stays. The tool remains
// current, but must stop adding rows to a list that no longer exists, so it holds fewer than eight
// previews.
void TestPictureEditor::listGoesDuringFilterPreviews()
{
    MyQGraphicsView view;
    QPointer<QListWidget> list = new QListWidget;
    view.loadImage(gradient(300, 200));
    QTimer::singleShot(0, &view, [&list] { delete list.data(); });
    view.useFiltersTool(list);
    QVERIFY(list.isNull());
    QVERIFY(dynamic_cast<FiltersTool*>(view.currentTool()));
    QVERIFY(static_cast<FiltersTool*>(view.currentTool())->previews().size() < 8);
}

void TestPictureEditor::closeDuringMaskRebuildAfterRelease()
{
    QPointer<MyQGraphicsView> view = new MyQGraphicsView;
    view->loadImage(gradient(100, 400));
    // This first choice runs before the timer exists, so its own mask is built undisturbed. The
    // view can go only during the second choice below, when one crop tool replaces another.
    view->useAdjustTool();
    // Gives the timer an owner other than the view it deletes.
    QObject guard;
    QTimer::singleShot(0, &guard, [&view] { delete view.data(); });
    view->useAdjustTool(); // rebuilds the mask of a fresh tool while the view goes
    QVERIFY(view.isNull());
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the generated moc
// code has to be included after it, as the last line does.
QUORIX_TEST_MAIN(TestPictureEditor)
#include "tst_picture_editor.moc"
