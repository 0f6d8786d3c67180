// The pencil tool on a document view, driven by the mouse: strokes drawn, dropped when they are a
// click, undone and redone stroke by stroke instead of document steps, and baked into one bitmap
// shape over the strokes when the tool changes or OK is pressed; Cancel and a closed document
// throw them away. The bitmap itself: its size, the stroke widths and its picture parameters.
#include "CanvasTestKit.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/PictureObject.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PencilTool.h"
#include "canvas/tools/ShapeToolSupport.h"
#include "shape/ImageEntity.h"
#include "shell/CApp.h"
#include "zurDI/ZurClientProcess.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

using quorix::test::rangeOf;

DrawToolInteractive* tools()
{
    return DrawToolInteractive::instance();
}

// A stroke through the points, pressed at the first and released at the last.
void stroke(kit::CanvasFixture& canvas, const std::vector<QPointF>& points)
{
    canvas.press(points.front());
    for (size_t i = 1; i < points.size(); ++i)
        canvas.moveHeld(points[i]);
    canvas.release(points.back());
}

// Black pixels in a column of the picture.
int darkRun(const QImage& img, int column)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        n += qGray(img.pixel(column, y)) < 128;
    return n;
}

} // namespace

class TestPencilTool : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void clickLeavesNoStroke();
    void rightClickLeavesNoStroke();
    void undoRedoActOnStrokes();
    void widthFromTheBar();
    void switchingToolsBakes();
    void okBakesCancelDiscards();
    void bitmapSize_data();
    void bitmapSize();
    void strokeWidthInTheBitmap();
    void closedDocumentThenCancel();
};

void TestPencilTool::init()
{
    setSnapGridEnabled(false);
    tools()->setTool(ToolType::Pick);
}

void TestPencilTool::cleanup()
{
    if (PencilTool* pencil = pencilTool())
        pencil->reset();
    tools()->setTool(ToolType::Pick);
}

void TestPencilTool::clickLeavesNoStroke()
{
    kit::CanvasFixture canvas;
    tools()->setTool(ToolType::Pencil);
    PencilTool* pencil = pencilTool();
    QVERIFY(pencil);
    canvas.click(QPointF(5, 5));
    QVERIFY(pencil->strokes().empty());
    QVERIFY(!pencil->canUndo());
    stroke(canvas, {QPointF(0, 0), QPointF(4, 4)});
    QCOMPARE(pencil->strokes().size(), size_t(1));
    QCOMPARE(pencil->strokes()[0].points.points.size(), size_t(2));
    QCOMPARE(pencil->strokes()[0].points.points[1].x(), canvas.at(QPointF(4, 4)).x());
}

void TestPencilTool::rightClickLeavesNoStroke()
{
    kit::CanvasFixture canvas;
    tools()->setTool(ToolType::Pencil);
    stroke(canvas, {QPointF(0, 0), QPointF(4, 4)});
    // A right press reaches the tool as a release and a left press: a one-point stroke, which the
    // right release takes away again.
    canvas.send(QEvent::MouseButtonPress, QPointF(8, 8), Qt::RightButton, Qt::RightButton);
    QCOMPARE(pencilTool()->strokes().size(), size_t(2));
    canvas.send(QEvent::MouseButtonRelease, QPointF(8, 8), Qt::RightButton, Qt::NoButton);
    QCOMPARE(pencilTool()->strokes().size(), size_t(1));
}

void TestPencilTool::undoRedoActOnStrokes()
{
    kit::CanvasFixture canvas;
    canvas.doc->addShape(ShapeList {std::make_shared<ImageEntity>("other")});
    const int steps = canvas.undoSteps();
    tools()->setTool(ToolType::Pencil);
    PencilTool* pencil = pencilTool();
    stroke(canvas, {QPointF(0, 0), QPointF(4, 4)});
    stroke(canvas, {QPointF(10, 0), QPointF(14, 4), QPointF(18, 0)});
    canvas.scene->undo();
    QCOMPARE(pencil->strokes().size(), size_t(1));
    QVERIFY(pencil->canRedo());
    QCOMPARE(canvas.undoSteps(), steps); // the document is untouched
    QCOMPARE(canvas.shapes().size(), size_t(1));
    canvas.scene->redo();
    QCOMPARE(pencil->strokes().size(), size_t(2));
    QCOMPARE(pencil->strokes()[1].points.points.size(), size_t(3));
    QVERIFY(!pencil->canRedo());
    canvas.scene->undo();
    canvas.scene->undo();
    QVERIFY(!pencil->canUndo());
    canvas.scene->undo(); // nothing left: still nothing happens to the document
    QCOMPARE(canvas.shapes().size(), size_t(1));
    // A new stroke clears what could be redone.
    stroke(canvas, {QPointF(0, 0), QPointF(-4, 4)});
    QVERIFY(!pencil->canRedo());
    QCOMPARE(pencil->strokes().size(), size_t(1));
}

void TestPencilTool::widthFromTheBar()
{
    kit::CanvasFixture canvas;
    tools()->setTool(ToolType::Pencil);
    canvas.view.on_tool_changed(ToolType::Pencil);
    auto* combo = canvas.view.findChild<QComboBox*>(QStringLiteral("lineWidthCombo"));
    QVERIFY(combo);
    QCOMPARE(combo->currentIndex(), 1);
    stroke(canvas, {QPointF(0, 0), QPointF(4, 4)});
    QCOMPARE(pencilTool()->strokes().back().width, 2);
    combo->setCurrentIndex(3);
    stroke(canvas, {QPointF(0, 0), QPointF(4, 0)});
    QCOMPARE(pencilTool()->strokes().back().width, 4);
    // Another tool's box changes do not reach the pencil.
    tools()->setTool(ToolType::Pick);
    combo->setCurrentIndex(0);
    QCOMPARE(pencilTool()->widthIndex(), 3);
}

void TestPencilTool::switchingToolsBakes()
{
    kit::CanvasFixture canvas;
    DS_Image last;
    last.brightness = 12;
    last.segment.method = 7;
    last.filePath = "old.png";
    PictureObject::lastImageParams() = last;
    const int steps = canvas.undoSteps();
    tools()->setTool(ToolType::Pencil);
    stroke(canvas, {QPointF(0, 0), QPointF(10, 5), QPointF(20, 10)});
    stroke(canvas, {QPointF(20, 0), QPointF(0, 10)});
    QVERIFY(canvas.shapes().empty());
    tools()->setTool(ToolType::Pick);

    QCOMPARE(canvas.shapes().size(), size_t(1));
    QCOMPARE(canvas.undoSteps(), steps + 1);
    auto picture = std::dynamic_pointer_cast<ImageEntity>(canvas.shapes().front());
    QVERIFY(picture);
    QVERIFY(picture->isSelected());
    QVERIFY(pencilTool()->strokes().empty());
    // The strokes' extent plus 5 mm on each side at 10 pixels per millimetre.
    const QPointF lo = canvas.at(QPointF(0, 0)), hi = canvas.at(QPointF(20, 10));
    const QSize expected(int(std::abs(hi.x() - lo.x() + 10) * 10), int(std::abs(hi.y() - lo.y() + 10) * 10));
    QCOMPARE(QSize(picture->getOriginalImage().width(), picture->getOriginalImage().height()), expected);
    // Over the strokes, one pixel a tenth of a millimetre.
    const QRectF range = rangeOf(picture);
    QVERIFY(std::abs(range.left() - (lo.x() - 5)) < 1e-6);
    QVERIFY(std::abs(range.top() - (lo.y() - 5)) < 1e-6);
    QVERIFY(std::abs(range.width() - expected.width() / 10.0) < 1e-6);
    // Parameters: the last applied ones at 400 dpi, original method, no file, map on.
    QCOMPARE(int(picture->getBrightness()), 12);
    QCOMPARE(int(picture->getSegment().method), 0);
    QCOMPARE(picture->getDPIX(), 400.0);
    QCOMPARE(picture->getDPIY(), 400.0);
    QVERIFY(picture->getFilePath().empty());
    QVERIFY(picture->getEnablePowerMap());
    // The canvas shows it as a picture.
    QVERIFY(canvas.scene->objectOf(picture.get()).dynamicCast<PictureObject>());
    // One undo takes the whole drawing away; a second switch bakes nothing more.
    tools()->setTool(ToolType::Pencil);
    tools()->setTool(ToolType::Pick);
    QCOMPARE(canvas.shapes().size(), size_t(1));
    canvas.doc->undo();
    QVERIFY(canvas.shapes().empty());
    PictureObject::lastImageParams() = DS_Image();
}

void TestPencilTool::okBakesCancelDiscards()
{
    kit::CanvasFixture canvas;
    tools()->setTool(ToolType::Pencil);
    canvas.view.on_tool_changed(ToolType::Pencil);
    stroke(canvas, {QPointF(0, 0), QPointF(4, 4)});
    auto* cancel = canvas.view.findChild<QPushButton*>(QStringLiteral("lineCancelButton"));
    auto* ok = canvas.view.findChild<QPushButton*>(QStringLiteral("lineOkButton"));
    QVERIFY(cancel && ok);
    cancel->click();
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    QVERIFY(canvas.shapes().empty());
    QVERIFY(pencilTool()->strokes().empty());

    tools()->setTool(ToolType::Pencil);
    canvas.view.on_tool_changed(ToolType::Pencil);
    stroke(canvas, {QPointF(0, 0), QPointF(4, 4)});
    ok->click();
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    QCOMPARE(canvas.shapes().size(), size_t(1));
}

void TestPencilTool::bitmapSize_data()
{
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::newRow("20 x 10") << 20.0 << 10.0;
    QTest::newRow("flat") << 30.0 << 0.0;
    QTest::newRow("tiny") << 0.5 << 0.25;
}

void TestPencilTool::bitmapSize()
{
    QFETCH(double, dx);
    QFETCH(double, dy);
    PencilStroke s;
    s.width = 1;
    s.points.points = {PointF2d(3, 4), PointF2d(3 + dx, 4 + dy)};
    QPointF origin;
    const QImage img = PencilTool::renderStrokes({s}, &origin);
    QCOMPARE(img.size(), QSize(int((dx + 10) * 10), int((dy + 10) * 10)));
    QCOMPARE(origin, QPointF(-2, -1));
    QVERIFY(PencilTool::renderStrokes({}).isNull());
}

void TestPencilTool::strokeWidthInTheBitmap()
{
    // A horizontal stroke: width step 2 is 6 pixels in the bitmap, step 1 three.
    for (int width : {1, 2}) {
        PencilStroke s;
        s.width = width;
        s.points.points = {PointF2d(0, 0), PointF2d(10, 0)};
        const QImage img = PencilTool::renderStrokes({s});
        QCOMPARE(img.size(), QSize(200, 100));
        QVERIFY2(std::abs(darkRun(img, 100) - 3 * width) <= 1, qPrintable(QString::number(darkRun(img, 100))));
        // Black on white, with white round the stroke.
        QCOMPARE(qGray(img.pixel(100, 10)), 255);
        QCOMPARE(qGray(img.pixel(100, 50)), 0);
    }
}

void TestPencilTool::closedDocumentThenCancel()
{
    {
        kit::CanvasFixture canvas;
        tools()->setTool(ToolType::Pencil);
        stroke(canvas, {QPointF(0, 0), QPointF(4, 4)});
        pencilTool()->reset();
    } // the document that took the last press is gone
    kit::CanvasFixture other;
    tools()->setTool(ToolType::Pencil);
    other.view.on_tool_changed(ToolType::Pencil);
    auto* cancel = other.view.findChild<QPushButton*>(QStringLiteral("lineCancelButton"));
    QVERIFY(cancel);
    cancel->click();
    QCOMPARE(tools()->currentType(), ToolType::Pick);
    QVERIFY(other.shapes().empty());
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestPencilTool test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_pencil_tool.moc"
