// Canvas adornments and the object-list row on real widgets: the axis direction marker's
// painting.

#include "TestEnvironment.h"

#include "customUi/AxisDirection.h"
#include "Utils/ostrivaneapi.h"

#include <QApplication>
#include <QImage>
#include <QTest>

namespace {

bool isAxisBlue(QRgb c)
{
    return qAlpha(c) > 60 && qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c);
}

} // namespace

class TestAdornments : public QObject {
    Q_OBJECT
private slots:
    void axisDirection_data();
    void axisDirection();
};

void TestAdornments::axisDirection_data()
{
    QTest::addColumn<int>("orientation");
    QTest::newRow("horizontal") << 0;
    QTest::newRow("vertical") << 1;
    QTest::newRow("any other value is vertical") << 7;
}

void TestAdornments::axisDirection()
{
    QFETCH(int, orientation);
    AxisDirection marker;
    QCOMPARE(marker.objectName(), QStringLiteral("AxisDirection"));
    QCOMPARE(marker.orientation(), 0);
    marker.setOrientation(orientation);
    QCOMPARE(marker.orientation(), orientation);
    const bool horizontal = orientation == 0;
    marker.resize(horizontal ? QSize(300, 40) : QSize(40, 300));

    const QImage shot = marker.grab().toImage();
    const QPixmap arrow(ostrivane::Theme_ImagePath(horizontal ? QStringLiteral("axis_h.png") : QStringLiteral("axis_v.png")));
    QVERIFY2(!arrow.isNull(), "the theme has the axis picture");
    // The line runs along row (column) 20 over the whole length, also beyond the picture.
    for (int along : {0, 2, 150, 298}) {
        const QPoint onLine = horizontal ? QPoint(along, 20) : QPoint(20, along);
        const QPoint beside = horizontal ? QPoint(along, 30) : QPoint(30, along);
        if (!(horizontal ? QRect(25, 4, arrow.width(), arrow.height()) : QRect(5, 35, arrow.width(), arrow.height()))
                 .contains(beside))
            QVERIFY2(!isAxisBlue(shot.pixel(beside)), qPrintable(QStringLiteral("%1").arg(along)));
        QVERIFY2(isAxisBlue(shot.pixel(onLine)) || isAxisBlue(shot.pixel(onLine - (horizontal ? QPoint(0, 1) : QPoint(1, 0)))),
                 qPrintable(QStringLiteral("%1").arg(along)));
    }
    // The picture sits unscaled at (25, 4) or (5, 35).
    const QRect place = horizontal ? QRect(QPoint(25, 4), arrow.size()) : QRect(QPoint(5, 35), arrow.size());
    const QImage expected = arrow.toImage().convertToFormat(QImage::Format_ARGB32);
    int matching = 0, opaque = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (qAlpha(expected.pixel(x, y)) < 250)
                continue;
            ++opaque;
            if (isAxisBlue(shot.pixel(place.topLeft() + QPoint(x, y))))
                ++matching;
        }
    }
    QVERIFY(opaque > 10);
    QCOMPARE(matching, opaque);
}

QTEST_MAIN(TestAdornments)
#include "tst_adornments.moc"
