// The transform frame: handle points and anchors, inflating, scaling, and the handle drag that
// keeps the anchor fixed, the proportions on a corner and a minimum size.
#include "Near.h"
#include "TestRun.h"
#include "canvas/items/TransformFrame.h"

#include <QLineF>
#include <QTest>
#include <QTransform>

#include <cmath>

namespace {

using quorix::test::near;

// Nine significant digits are enough to tell any two floats apart, so a failure message still
// shows a miss that six digits would round away.
QString text(const QPointF& p)
{
    return QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 9).arg(p.y(), 0, 'g', 9);
}

} // namespace

// Qt Test calls the private slots in the order of their declaration and runs a slot once for each
// row laid down by the slot of the same name with _data added. Renaming only one of such a pair
// leaves QFETCH without its data. The class is declared in a source file, not a header, so the moc
// include at the end is needed for it to link.
class TestTransformFrame : public QObject {
    Q_OBJECT

private slots:
    void defaultFrameIsInvalid();
    void pointsOfAFrame_data();
    void pointsOfAFrame();
    void zeroWidthFrameIsValid();
    void inflateRotatedFrame();
    void dragHandle_data();
    void dragHandle();
    void dragKindAboveFifteenOnlyRebuilds();
    void scaleAbout();
    void kindNames();
    void lineHelpers_data();
    void lineHelpers();
};

void TestTransformFrame::defaultFrameIsInvalid()
{
    TransformFrame f;
    QVERIFY(!f.isValid());
    // Without a size the frame reports a zero point for each kind, while its outline stays empty
    // instead of collapsing to five equal points.
    for (int k = 0; k < TransformFrame::kPointCount; ++k)
        QCOMPARE(f.point(k), QPointF(0, 0));
    QVERIFY(f.polygon().isEmpty());
    QCOMPARE(f.boundingRect(), QRectF());

    // A margin counts on both sides, so ending at 1 x 1 after a margin of 1 fits a start at -1 x
    // -1 rather than at zero. The frame comes to lie about the origin.
    f.inflate(1);
    QVERIFY(f.isValid());
    QCOMPARE(f.width(), 1.0f);
    QCOMPARE(f.height(), 1.0f);
    QCOMPARE(f.point(0), QPointF(-0.5, -0.5));
    QCOMPARE(f.point(4), QPointF(0.5, 0.5));
    QCOMPARE(f.boundingRect(), QRectF(-0.5, -0.5, 1, 1));
}

void TestTransformFrame::pointsOfAFrame_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("anchor");

    // Frame centre (1, 2), 10 x 20, angle 0: corners from (-4, -8) to (6, 12).
    QTest::newRow("0 LeftTop") << 0 << QPointF(-4, -8) << QPointF(6, 12);
    QTest::newRow("1 Top") << 1 << QPointF(1, -8) << QPointF(1, 12);
    QTest::newRow("2 RightTop") << 2 << QPointF(6, -8) << QPointF(-4, 12);
    QTest::newRow("3 Right") << 3 << QPointF(6, 2) << QPointF(-4, 2);
    QTest::newRow("4 RightBottom") << 4 << QPointF(6, 12) << QPointF(-4, -8);
    QTest::newRow("5 Bottom") << 5 << QPointF(1, 12) << QPointF(1, -8);
    QTest::newRow("6 LeftBottom") << 6 << QPointF(-4, 12) << QPointF(6, -8);
    QTest::newRow("7 Left") << 7 << QPointF(-4, 2) << QPointF(6, 2);
    // Kinds 8 to 11 sit on the corners 0, 2, 4 and 6, but their anchor is the frame's centre, not
    // the opposite corner.
    QTest::newRow("8 rotate at 0") << 8 << QPointF(-4, -8) << QPointF(1, 2);
    QTest::newRow("11 rotate at 6") << 11 << QPointF(-4, 12) << QPointF(1, 2);
    // Kinds 12 to 15 sit on the edge middles in the order 7, 1, 3, 5 and keep the opposite edge
    // middle as anchor.
    QTest::newRow("12 skew at 7") << 12 << QPointF(-4, 2) << QPointF(6, 2);
    QTest::newRow("13 skew at 1") << 13 << QPointF(1, -8) << QPointF(1, 12);
    QTest::newRow("14 skew at 3") << 14 << QPointF(6, 2) << QPointF(-4, 2);
    QTest::newRow("15 skew at 5") << 15 << QPointF(1, 12) << QPointF(1, -8);
    // From 16 on both the point and the anchor are zero points, even though this frame is not at
    // the origin.
    QTest::newRow("16 never computed") << 16 << QPointF(0, 0) << QPointF(0, 0);
    QTest::newRow("99 outside") << 99 << QPointF(0, 0) << QPointF(0, 0);
}

void TestTransformFrame::pointsOfAFrame()
{
    QFETCH(int, kind);
    QFETCH(QPointF, point);
    QFETCH(QPointF, anchor);

    const TransformFrame f(QPointF(1, 2), 10, 20, 0);
    QCOMPARE(f.point(kind), point);
    QCOMPARE(f.anchorPoint(kind), anchor);
    // The outline is closed: four corners and the first one again. It holds corners only, so index
    // 1 of the outline is kind 2 of the frame.
    const QPolygonF outline = f.polygon();
    QCOMPARE(outline.size(), 5);
    QCOMPARE(outline.first(), outline.last());
    QCOMPARE(outline[1], f.point(2));
    QCOMPARE(f.boundingRect(), QRectF(-4, -8, 10, 20));
}

void TestTransformFrame::zeroWidthFrameIsValid()
{
    TransformFrame f;
    // A width of zero is a real size: the left and right corners coincide at x = 3, yet the frame
    // counts as valid.
    f.setRect(QRectF(3, 0, 0, 8));
    QVERIFY(f.isValid());
    QCOMPARE(f.point(0), f.point(2));
    QCOMPARE(f.point(0), QPointF(3, 0));
    QCOMPARE(f.angle(), 0.0f);
}

void TestTransformFrame::inflateRotatedFrame()
{
    TransformFrame f(QPointF(5, -3), 8, 4, 30);
    // inflate() changes the frame in place, so the corners to measure from need a copy taken now.
    const TransformFrame before = f;
    // Both helpers are asked before the frame is inflated, and their answers must match what
    // inflate() produces further down.
    const QPolygonF inflatedOutline = f.inflatedPolygon(1.5f);
    const QPointF inflatedCorner = f.inflatedPoint(2, 1.5f);
    QCOMPARE(f.width(), before.width()); // the helpers leave the frame alone
    f.inflate(1.5f);
    QCOMPARE(f.center(), before.center());
    QCOMPARE(f.angle(), 30.0f);
    // The margin is added on both sides: 8 + 2 * 1.5 = 11 and 4 + 2 * 1.5 = 7.
    QCOMPARE(f.width(), 11.0f);
    QCOMPARE(f.height(), 7.0f);
    // Each corner moves outward by the margin along both frame axes.
    const QTransform r = QTransform().rotate(30);
    // The offsets are in the frame's own axes, in the corner order 0, 2, 4, 6, hence the 2 * c
    // below. Mapping turns them into outer coordinates: (-1.5, -1.5) becomes about (-0.549,
    // -2.049) at 30 degrees.
    const QPointF outward[4] = {{-1.5, -1.5}, {1.5, -1.5}, {1.5, 1.5}, {-1.5, 1.5}};
    for (int c = 0; c < 4; ++c) {
        const QPointF expected = before.point(2 * c) + r.map(outward[c]);
        QVERIFY2(near(f.point(2 * c), expected, 1e-5), qPrintable(text(f.point(2 * c)) + " " + text(expected)));
    }
    QCOMPARE(inflatedOutline, f.polygon());
    QCOMPARE(inflatedCorner, f.point(2));
}

void TestTransformFrame::dragHandle_data()
{
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<float>("width");
    QTest::addColumn<float>("height");
    QTest::addColumn<float>("angle");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPointF>("dragTo");
    QTest::addColumn<QPointF>("clamped");
    QTest::addColumn<float>("newWidth");
    QTest::addColumn<float>("newHeight");
    QTest::addColumn<QPointF>("newCentre");

    const QPointF o(0, 0);
    // Frame 10 x 20 about the origin: 0 (-5, -10), 2 (5, -10), 4 (5, 10), 6 (-5, 10).
    const double s5 = std::sqrt(5.0);
    // The anchor is (5, 10) and the diagonal of a 10 x 20 frame runs along (1, 2) / sqrt(5).
    // Stepping back 0.01 along it gives this point, so the minimum holds for the length of the
    // diagonal and leaves a width of only about 0.0045.
    const QPointF stop(5 - 0.01 / s5, 10 - 0.02 / s5);
    QTest::newRow("corner 0 through its anchor stops 0.01 before it")
        << o << 10.f << 20.f << 0.f << 0 << QPointF(10, 20) << stop << float(0.01 / s5) << float(0.02 / s5)
        << (QPointF(5, 10) + stop) / 2;
    // Measured from the anchor (-5, -10) the pointer is at (20, 35). Its projection on the
    // direction (1, 2) is 90 / 5 = 18 times that vector, so the size becomes 18 x 36 and the
    // corner lands on (-5 + 18, -10 + 36) = (13, 26).
    QTest::newRow("corner 4 off the diagonal keeps the ratio")
        << o << 10.f << 20.f << 0.f << 4 << QPointF(15, 25) << QPointF(13, 26) << 18.f << 36.f << QPointF(4, 8);
    QTest::newRow("edge 1 parallel to its edge changes nothing")
        << o << 10.f << 20.f << 0.f << 1 << QPointF(3, -10) << QPointF(0, -10) << 10.f << 20.f << o;
    // An edge handle follows the line through its anchor, here x = 0, so the 2 across is dropped.
    // The height runs from -14 to the fixed edge at 10, which is 24.
    QTest::newRow("edge 1 along its guide changes the height only")
        << o << 10.f << 20.f << 0.f << 1 << QPointF(2, -14) << QPointF(0, -14) << 10.f << 24.f << QPointF(0, -2);
    // The handle may not cross to the other side of its anchor (0, 10); it stops 0.01 short of it
    // on the side it came from.
    QTest::newRow("edge 1 past its anchor stops at the minimum")
        << o << 10.f << 20.f << 0.f << 1 << QPointF(0, 30) << QPointF(0, 9.99) << 10.f << 0.01f << QPointF(0, 9.995);
    // From the anchor (-5, 10) the pointer is at (13, -26), which already has the ratio 1 to 2, so
    // nothing is clamped.
    QTest::newRow("corner 2") << o << 10.f << 20.f << 0.f << 2 << QPointF(8, -16) << QPointF(8, -16) << 13.f << 26.f
                              << QPointF(1.5, -3);
    QTest::newRow("rotate kind 9 acts as corner 2")
        << o << 10.f << 20.f << 0.f << 9 << QPointF(8, -16) << QPointF(8, -16) << 13.f << 26.f << QPointF(1.5, -3);
    QTest::newRow("skew kind 12 acts as edge 7")
        << o << 10.f << 20.f << 0.f << 12 << QPointF(-8, 3) << QPointF(-8, 0) << 13.f << 20.f << QPointF(-1.5, 0);
    QTest::newRow("corner 6") << o << 10.f << 20.f << 0.f << 6 << QPointF(-7, 14) << QPointF(-7, 14) << 12.f << 24.f
                              << QPointF(-1, 2);
    // Rotated by 90 degrees: 0 (10, -5), 2 (10, 5), 4 (-10, 5), 6 (-10, -5), 3 (0, 5), 7 (0, -5).
    QTest::newRow("edge 3 of a rotated frame")
        << o << 10.f << 20.f << 90.f << 3 << QPointF(4, 8) << QPointF(0, 8) << 13.f << 20.f << QPointF(0, 1.5);
}

void TestTransformFrame::dragHandle()
{
    QFETCH(QPointF, centre);
    QFETCH(float, width);
    QFETCH(float, height);
    QFETCH(float, angle);
    QFETCH(int, kind);
    QFETCH(QPointF, dragTo);
    QFETCH(QPointF, clamped);
    QFETCH(float, newWidth);
    QFETCH(float, newHeight);
    QFETCH(QPointF, newCentre);

    TransformFrame f(centre, width, height, angle);
    // The point that stays: the opposite of the scale handle at the dragged handle's place.
    static const int kScaleKind[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 4, 6, 7, 1, 3, 5};
    // The table first turns rotate and skew kinds into the scale handle at the same place: kind 9
    // becomes 2, whose opposite is 6. Adding 4 to 9 directly would give 5, an edge. anchorPoint()
    // would not do either, as it gives the centre for rotate kinds.
    const int fixedKind = (kScaleKind[kind] + 4) % 8;
    const QPointF fixedBefore = f.point(fixedKind);
    // dragHandle() writes the clamped position back into its argument, so it gets a copy of the
    // row's value.
    QPointF p = dragTo;
    f.dragHandle(static_cast<uint16_t>(kind), p, 0.01f);
    // The tolerance is well below the smallest size expected in the rows, about 0.0045, so a frame
    // collapsed to zero would still fail.
    QVERIFY2(near(p, clamped, 1e-4), qPrintable(text(p)));
    QVERIFY2(std::abs(f.width() - newWidth) < 1e-4, qPrintable(QString::number(f.width(), 'g', 9)));
    QVERIFY2(std::abs(f.height() - newHeight) < 1e-4, qPrintable(QString::number(f.height(), 'g', 9)));
    QVERIFY2(near(f.center(), newCentre, 1e-4), qPrintable(text(f.center())));
    QCOMPARE(f.angle(), angle);
    // The anchor did not move, and the dragged handle sits on the clamped point.
    QVERIFY2(near(f.point(fixedKind), fixedBefore, 1e-4), qPrintable(text(f.point(fixedKind))));
    QVERIFY2(near(f.point(kind), clamped, 1e-4), qPrintable(text(f.point(kind))));
}

void TestTransformFrame::dragKindAboveFifteenOnlyRebuilds()
{
    TransformFrame f(QPointF(2, 2), 4, 6, 15);
    const QPolygonF before = f.polygon();
    QPointF p(50, 50);
    // Kind 16 is the first that drags nothing: the pointer comes back unclamped, and the outline
    // built again from the unchanged size and angle equals the old one exactly.
    f.dragHandle(16, p, 0.01f);
    QCOMPARE(p, QPointF(50, 50));
    QCOMPARE(f.polygon(), before);
    QCOMPARE(f.width(), 4.0f);
}

void TestTransformFrame::scaleAbout()
{
    TransformFrame f(QPointF(0, 0), 10, 20, 0);
    // The centre moves away from the fixed point by each factor: x is -5 + 5 * 2 = 5 and y is -10
    // + 10 * 3 = 20.
    f.scaleAbout(QPointF(-5, -10), 2, 3);
    QCOMPARE(f.width(), 20.0f);
    QCOMPARE(f.height(), 60.0f);
    QCOMPARE(f.center(), QPointF(5, 20));
    QCOMPARE(f.point(0), QPointF(-5, -10)); // the fixed corner stays
    QCOMPARE(f.angle(), 0.0f);
}

void TestTransformFrame::kindNames()
{
    QCOMPARE(TransformFrame::kindName(0), QStringLiteral("LeftTop"));
    QCOMPARE(TransformFrame::kindName(4), QStringLiteral("RightBottom"));
    QCOMPARE(TransformFrame::kindName(7), QStringLiteral("Left"));
    // From 8 on, and below zero, the name is just the number.
    QCOMPARE(TransformFrame::kindName(8), QStringLiteral("8"));
    QCOMPARE(TransformFrame::kindName(-2), QStringLiteral("-2"));
}

void TestTransformFrame::lineHelpers_data()
{
    QTest::addColumn<QLineF>("line");
    QTest::addColumn<QPointF>("q");
    QTest::addColumn<QPointF>("projection");
    QTest::addColumn<float>("distance");

    QTest::newRow("horizontal") << QLineF(0, 1, 4, 1) << QPointF(2, 5) << QPointF(2, 1) << 4.f;
    QTest::newRow("diagonal") << QLineF(0, 0, 1, 1) << QPointF(2, 0) << QPointF(1, 1) << float(std::sqrt(2.0));
    // The line has no ends for the helpers: the foot of q lies at y = -4, before the start, and
    // the distance is taken to that foot, not to the start point.
    QTest::newRow("behind the start") << QLineF(0, 0, 0, 3) << QPointF(1, -4) << QPointF(0, -4) << 1.f;
    // With no direction to follow, the projection acts as if the line were horizontal and gives
    // (4, 1), while the distance is the length of (3, 4), which is 5 and not the 4 down to that
    // projection.
    QTest::newRow("zero length: distance to the start") << QLineF(1, 1, 1, 1) << QPointF(4, 5) << QPointF(4, 1) << 5.f;
}

void TestTransformFrame::lineHelpers()
{
    QFETCH(QLineF, line);
    QFETCH(QPointF, q);
    QFETCH(QPointF, projection);
    QFETCH(float, distance);
    QVERIFY2(near(TransformFrame::projectPointOnLine(line, q), projection, 1e-5),
             qPrintable(text(TransformFrame::projectPointOnLine(line, q))));
    QVERIFY(std::abs(TransformFrame::pointLineDistance(line, q) - distance) < 1e-5);
}

QUORIX_TEST_MAIN(TestTransformFrame)
#include "tst_transform_frame.moc"
