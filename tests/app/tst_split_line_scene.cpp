// The split-line scene of rotary split marking on a real view: lines proposed and read back, added
// by a double click, dragged along the split axis only, removed by a right click, hit within 0.2 mm
// with the first created line winning, the cursors over a line, and a double click on a text that
// also opens the text's editor on the scene's document.
#include "CanvasTestKit.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/TextObject.h"
#include "canvas/scene/CSplitLineScene.h"
#include "canvas/scene/DocView.h"
#include "core/utils/Theme.h"
#include "shell/CApp.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/dialogs/TextSetDialog.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QCursor>
#include <QGraphicsLineItem>
#include <QImage>
#include <QPen>
#include <QPlainTextEdit>
#include <QTest>

#include <vector>

namespace {

// 40 pixels a millimetre: the 0.2 mm hit band is 8 pixels either side of a line.
constexpr double kPixelsPerMm = 40;

// A split-line scene over an empty document in a view of 480 x 480 pixels, centred on the origin,
// with the drawing tools cut off as the dialog does.
struct SplitCanvas : kit::CanvasFixture {
    explicit SplitCanvas(int direction = 0)
        : CanvasFixture(kPixelsPerMm, QSize(480, 480),
                        [](ZurDocPtr doc, DocView* view) { return new CSplitLineScene(doc, view); })
    {
        split()->setToolsEnabled(false);
        split()->setDirection(direction);
    }

    CSplitLineScene* split() const { return static_cast<CSplitLineScene*>(scene.data()); }
    int direction() const { return split()->direction(); }

    // Lines through the points that pixels fall on, in this order.
    std::vector<float> show(const std::vector<QPointF>& points)
    {
        std::vector<float> positions;
        for (const QPointF& p : points)
            positions.push_back(along(at(p)));
        split()->setPositions(positions);
        split()->rebuildLines();
        return positions;
    }
    std::vector<float> positions() { return split()->linePositions(); }
    // The coordinate of the point along the split axis.
    float along(const QPointF& p) const { return static_cast<float>(direction() == 1 ? p.y() : p.x()); }
    // The pixel offset that moves along the split axis.
    QPoint step(int pixels) const { return direction() == 1 ? QPoint(0, pixels) : QPoint(pixels, 0); }

    // As the user does it: the mouse comes over the place first.
    void dragPxFrom(const QPoint& from, const QPoint& to)
    {
        hoverPx(from);
        dragPx(from, to);
    }
    void doubleClick(const QPointF& p)
    {
        hover(p);
        press(p);
        release(p);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        release(p);
    }
    void rightClickPx(const QPoint& pixel)
    {
        hoverPx(pixel);
        sendPx(QEvent::MouseButtonPress, pixel, Qt::RightButton, Qt::RightButton);
        sendPx(QEvent::MouseButtonRelease, pixel, Qt::RightButton, Qt::NoButton);
    }

    // The line items the scene shows, as the view draws them.
    std::vector<const QGraphicsLineItem*> lineItems() const
    {
        std::vector<const QGraphicsLineItem*> out;
        for (const QGraphicsItem* item : scene->items())
            if (const auto* line = qgraphicsitem_cast<const QGraphicsLineItem*>(item))
                out.push_back(line);
        return out;
    }
    QCursor cursor() const { return view.viewport()->cursor(); }
};

// The line runs across the whole scene rectangle of the view, at the position, along the other axis.
bool spansView(const QGraphicsLineItem& item, int direction, float position, QString* why)
{
    const QLineF l = item.line();
    const QRectF r = item.scene()->views().first()->sceneRect();
    const QLineF expected = direction == 0 ? QLineF(position, r.top(), position, r.bottom())
                                           : QLineF(r.left(), position, r.right(), position);
    const bool ok = qFuzzyCompare(l.x1(), expected.x1()) && qFuzzyCompare(l.x2(), expected.x2())
                    && qFuzzyCompare(l.y1(), expected.y1()) && qFuzzyCompare(l.y2(), expected.y2());
    if (!ok)
        *why = QStringLiteral("line (%1,%2)-(%3,%4)").arg(l.x1()).arg(l.y1()).arg(l.x2()).arg(l.y2());
    return ok;
}

bool isThemeCursor(const QCursor& cursor, const QString& file)
{
    const QImage expected(ostrivane::Theme_ImagePath(file));
    if (expected.isNull() || cursor.shape() != Qt::BitmapCursor)
        return false;
    return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32)
               == expected.convertToFormat(QImage::Format_ARGB32)
           && cursor.hotSpot() == QPoint(expected.width() / 2, expected.height() / 2);
}

} // namespace

class TestSplitLineScene : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { DialogAnswerHook::setForTests({}); }

    void proposedLinesSpanTheView_data();
    void proposedLinesSpanTheView();
    void doubleClickAddsLineAtTheClick_data();
    void doubleClickAddsLineAtTheClick();
    void dragMovesAlongTheSplitAxisOnly_data();
    void dragMovesAlongTheSplitAxisOnly();
    void dragOnEmptyCanvasMovesNoLine();
    void hitBandIsTwoTenthsOfAMillimetre_data();
    void hitBandIsTwoTenthsOfAMillimetre();
    void firstCreatedLineWins_data();
    void firstCreatedLineWins();
    void rightClickRemovesTheHoveredLineOnly();
    void cursorOverALine_data();
    void cursorOverALine();
    void otherDirectionsHaveNoLines();
    void rebuildForgetsTheHoveredLine();
    void doubleClickOnTextAddsLineAndEditsTheCopy();
};

void TestSplitLineScene::proposedLinesSpanTheView_data()
{
    QTest::addColumn<int>("direction");
    QTest::newRow("vertical") << 0;
    QTest::newRow("horizontal") << 1;
}

void TestSplitLineScene::proposedLinesSpanTheView()
{
    QFETCH(int, direction);
    SplitCanvas canvas(direction);
    canvas.split()->setPositions({1.5f, -2.25f, 3.f});
    canvas.split()->rebuildLines();
    QCOMPARE(canvas.positions(), (std::vector<float> {1.5f, -2.25f, 3.f}));
    QCOMPARE(canvas.lineItems().size(), size_t(3));
    for (const QGraphicsLineItem* item : canvas.lineItems()) {
        QString why;
        const float p = direction == 0 ? float(item->line().x1()) : float(item->line().y1());
        QVERIFY2(spansView(*item, direction, p, &why), qPrintable(why));
        QCOMPARE(item->pen().color(), QColor(Qt::blue));
        QCOMPARE(item->pen().style(), Qt::DashLine);
        QVERIFY(item->pen().isCosmetic());
    }
    // A new proposal replaces every line, also those placed by hand.
    canvas.doubleClick(QPointF(0.5, 0.5));
    QCOMPARE(canvas.positions().size(), size_t(4));
    canvas.split()->setPositions({2.f});
    canvas.split()->rebuildLines();
    QCOMPARE(canvas.positions(), (std::vector<float> {2.f}));
    QCOMPARE(canvas.lineItems().size(), size_t(1));
}

void TestSplitLineScene::doubleClickAddsLineAtTheClick_data()
{
    proposedLinesSpanTheView_data();
}

void TestSplitLineScene::doubleClickAddsLineAtTheClick()
{
    QFETCH(int, direction);
    SplitCanvas canvas(direction);
    const std::vector<float> shown = canvas.show({QPointF(-3, -3)});
    // Outside any work rectangle: lines go wherever the view reaches.
    canvas.split()->setWorkRect(QRectF(-1, 1, 2, 2));
    const QPointF click(2.3, 1.7);
    canvas.doubleClick(click);

    const float expected = canvas.along(canvas.at(click));
    QCOMPARE(canvas.positions(), (std::vector<float> {shown[0], expected}));
    QCOMPARE(canvas.lineItems().size(), size_t(2));
    for (const QGraphicsLineItem* item : canvas.lineItems()) {
        const float p = direction == 0 ? float(item->line().x1()) : float(item->line().y1());
        if (p == expected) {
            QString why;
            QVERIFY2(spansView(*item, direction, expected, &why), qPrintable(why));
        }
    }
    // The press and release of the double click moved nothing.
    QCOMPARE(canvas.positions()[0], shown[0]);
}

void TestSplitLineScene::dragMovesAlongTheSplitAxisOnly_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QPoint>("grab"); // pixels from the line where the drag starts
    QTest::addColumn<QPoint>("moved"); // pixels the mouse moves
    QTest::newRow("vertical, on the line") << 0 << QPoint(0, 0) << QPoint(60, 45);
    QTest::newRow("vertical, edge of the band, backwards") << 0 << QPoint(6, -100) << QPoint(-90, 30);
    QTest::newRow("vertical, far beyond the band") << 0 << QPoint(-6, 0) << QPoint(170, -120);
    QTest::newRow("horizontal, on the line") << 1 << QPoint(0, 0) << QPoint(45, 60);
    QTest::newRow("horizontal, edge of the band, backwards") << 1 << QPoint(-100, 6) << QPoint(30, -90);
    QTest::newRow("horizontal, far beyond the band") << 1 << QPoint(0, -6) << QPoint(-120, 170);
}

void TestSplitLineScene::dragMovesAlongTheSplitAxisOnly()
{
    QFETCH(int, direction);
    QFETCH(QPoint, grab);
    QFETCH(QPoint, moved);
    SplitCanvas canvas(direction);
    const std::vector<float> before = canvas.show({QPointF(-1, -1), QPointF(2, 2)});
    const QPoint from = canvas.px(QPointF(-1, -1)) + grab;
    canvas.dragPxFrom(from, from + moved);

    // The line moves by the mouse's way along the axis (not onto the cursor); the other stays.
    const QPointF way = canvas.sceneAt(from + moved) - canvas.sceneAt(from);
    const std::vector<float> after = canvas.positions();
    QCOMPARE(after.size(), size_t(2));
    QVERIFY2(qAbs(after[0] - (before[0] + canvas.along(way))) < 1e-4,
             qPrintable(QStringLiteral("%1 -> %2").arg(before[0]).arg(after[0])));
    QCOMPARE(after[1], before[1]);
    for (const QGraphicsLineItem* item : canvas.lineItems()) {
        const float p = direction == 0 ? float(item->line().x1()) : float(item->line().y1());
        QString why;
        QVERIFY2(spansView(*item, direction, p, &why), qPrintable(why));
    }
    // After the release the mouse no longer carries the line.
    canvas.hoverPx(from + moved + canvas.step(40));
    QCOMPARE(canvas.positions(), after);
}

void TestSplitLineScene::dragOnEmptyCanvasMovesNoLine()
{
    SplitCanvas canvas(0);
    const std::vector<float> before = canvas.show({QPointF(-1, 0), QPointF(1, 0)});
    // Started between the lines, the drag crosses one of them.
    canvas.dragPxFrom(canvas.px(QPointF(0, 0)), canvas.px(QPointF(2, 0)));
    QCOMPARE(canvas.positions(), before);
}

void TestSplitLineScene::hitBandIsTwoTenthsOfAMillimetre_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("offset"); // pixels from the line along the axis, 40 a millimetre
    QTest::addColumn<bool>("hit");
    for (int direction : {0, 1}) {
        const char* name = direction == 0 ? "vertical" : "horizontal";
        QTest::addRow("%s, on it", name) << direction << 0 << true;
        QTest::addRow("%s, 0.175 mm before", name) << direction << -7 << true;
        QTest::addRow("%s, 0.175 mm after", name) << direction << 7 << true;
        QTest::addRow("%s, 0.225 mm before", name) << direction << -9 << false;
        QTest::addRow("%s, 0.225 mm after", name) << direction << 9 << false;
        QTest::addRow("%s, 1 mm after", name) << direction << 40 << false;
    }
}

void TestSplitLineScene::hitBandIsTwoTenthsOfAMillimetre()
{
    QFETCH(int, direction);
    QFETCH(int, offset);
    QFETCH(bool, hit);
    SplitCanvas canvas(direction);
    const float line = canvas.show({QPointF(1, 1)})[0];
    const QPoint from = canvas.px(QPointF(1, 1)) + canvas.step(offset);
    // The pixels are exact millimetre fractions at this zoom (y grows upwards, pixels downwards).
    QCOMPARE(qRound(qAbs(canvas.along(canvas.sceneAt(from)) - line) * kPixelsPerMm), qAbs(offset));
    QCOMPARE(canvas.split()->lineAt(canvas.sceneAt(from)) != nullptr, hit);

    canvas.dragPxFrom(from, from + canvas.step(40));
    QCOMPARE(canvas.positions()[0] != line, hit);
}

void TestSplitLineScene::firstCreatedLineWins_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<bool>("leftFirst"); // the line of smaller position made first
    QTest::newRow("vertical, left first") << 0 << true;
    QTest::newRow("vertical, right first") << 0 << false;
    QTest::newRow("horizontal, lower first") << 1 << true;
    QTest::newRow("horizontal, upper first") << 1 << false;
}

void TestSplitLineScene::firstCreatedLineWins()
{
    QFETCH(int, direction);
    QFETCH(bool, leftFirst);
    SplitCanvas canvas(direction);
    // Two lines 0.1 mm apart (4 pixels); the mouse halfway between them is within both bands.
    const QPointF low(0.5, 0.5);
    const QPointF high = low + (direction == 0 ? QPointF(0.1, 0) : QPointF(0, 0.1));
    const std::vector<float> before = leftFirst ? canvas.show({low, high}) : canvas.show({high, low});
    const QPoint between = (canvas.px(low) + canvas.px(high)) / 2;
    canvas.dragPxFrom(between, between + canvas.step(80));

    const std::vector<float> after = canvas.positions();
    QVERIFY(after[0] != before[0]);
    QCOMPARE(after[1], before[1]);
}

void TestSplitLineScene::rightClickRemovesTheHoveredLineOnly()
{
    SplitCanvas canvas(0);
    const std::vector<float> before = canvas.show({QPointF(-2, 0), QPointF(0, 0), QPointF(2, 0)});
    // On empty canvas nothing goes.
    canvas.rightClickPx(canvas.px(QPointF(1, 0)));
    QCOMPARE(canvas.positions(), before);
    QCOMPARE(canvas.lineItems().size(), size_t(3));

    // Within the band of the middle line, away from the point where it was made.
    canvas.rightClickPx(canvas.px(QPointF(0, 2.5)) + QPoint(5, 0));
    QCOMPARE(canvas.positions(), (std::vector<float> {before[0], before[2]}));
    QCOMPARE(canvas.lineItems().size(), size_t(2));
    // The left button still drags what is left, and a second right click removes it.
    canvas.dragPxFrom(canvas.px(QPointF(2, 0)), canvas.px(QPointF(3, 0)));
    QVERIFY(canvas.positions()[1] != before[2]);
    canvas.rightClickPx(canvas.px(QPointF(-2, 0)));
    QCOMPARE(canvas.positions().size(), size_t(1));
}

void TestSplitLineScene::cursorOverALine_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("picture");
    QTest::newRow("vertical lines") << 0 << "cursor_size_4.bmp";
    QTest::newRow("horizontal lines") << 1 << "cursor_size_3.bmp";
}

void TestSplitLineScene::cursorOverALine()
{
    QFETCH(int, direction);
    QFETCH(QString, picture);
    // The picture is ours, with its surroundings see-through.
    const QImage image(ostrivane::Theme_ImagePath(picture));
    QVERIFY(!image.isNull());
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0);

    SplitCanvas canvas(direction);
    canvas.show({QPointF(0, 0)});
    const QPoint on = canvas.px(QPointF(0, 0));
    canvas.hoverPx(on + canvas.step(3));
    QVERIFY(isThemeCursor(canvas.cursor(), picture));
    canvas.hoverPx(on + canvas.step(30));
    QCOMPARE(canvas.cursor().shape(), Qt::ArrowCursor);
    // A drag keeps the cursor while the line follows, also where the mouse outruns the band.
    canvas.hoverPx(on);
    canvas.pressPx(on);
    canvas.moveHeldPx(on + canvas.step(120));
    QVERIFY(isThemeCursor(canvas.cursor(), picture));
    canvas.releasePx(on + canvas.step(120));
}

void TestSplitLineScene::otherDirectionsHaveNoLines()
{
    SplitCanvas canvas(2);
    canvas.split()->setPositions({0.f, 1.f});
    canvas.split()->rebuildLines();
    canvas.doubleClick(QPointF(0.5, 0.5));
    QVERIFY(canvas.positions().empty());
    QVERIFY(canvas.lineItems().empty());
    QVERIFY(canvas.split()->lineAt(QPointF(0, 0)) == nullptr);
    canvas.hover(QPointF(0, 0));
    QCOMPARE(canvas.cursor().shape(), Qt::ArrowCursor);
}

void TestSplitLineScene::rebuildForgetsTheHoveredLine()
{
    // The hovered line is gone with a new proposal: the next press must not reach the deleted item.
    SplitCanvas canvas(0);
    const QPoint on = canvas.px(QPointF(1, 0));
    canvas.show({QPointF(1, 0)});
    canvas.hoverPx(on);
    canvas.show({QPointF(1, 0), QPointF(-1, 0)});
    canvas.sendPx(QEvent::MouseButtonPress, on, Qt::RightButton, Qt::RightButton);
    canvas.sendPx(QEvent::MouseButtonRelease, on, Qt::RightButton, Qt::NoButton);
    QCOMPARE(canvas.positions().size(), size_t(2));

    canvas.hoverPx(on);
    canvas.show({QPointF(1, 0)});
    canvas.pressPx(on);
    canvas.moveHeldPx(on + QPoint(40, 0));
    canvas.releasePx(on + QPoint(40, 0));
    QCOMPARE(canvas.positions(), (std::vector<float> {canvas.along(canvas.sceneAt(on))}));
}

void TestSplitLineScene::doubleClickOnTextAddsLineAndEditsTheCopy()
{
    SplitCanvas canvas(0);
    canvas.scene->addObject(QSharedPointer<TextObject>::create(nullptr), false);
    QCOMPARE(canvas.shapes().size(), size_t(1));
    const QSharedPointer<InteractiveObject> text = canvas.scene->objects().front();
    auto* readable = qobject_cast<ReadableObject*>(text.data());
    QVERIFY(readable);
    const QString content = readable->content();

    int editors = 0;
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        auto* edit = r.box ? r.box->findChild<QPlainTextEdit*>(QStringLiteral("edit_content")) : nullptr;
        if (qobject_cast<TextSetDialog*>(r.box) && edit) {
            ++editors;
            QTest::keyClicks(edit, QStringLiteral("-2"));
        }
        return 1;
    });
    const QPointF click = text->sceneRect().center();
    canvas.doubleClick(click);

    QCOMPARE(editors, 1);
    QCOMPARE(readable->content(), content + QStringLiteral("-2"));
    QCOMPARE(canvas.positions(), (std::vector<float> {canvas.along(canvas.at(click))}));
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestSplitLineScene test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_split_line_scene.moc"
