// The vision module built beside the program, on drawn pictures: a trained template found again
// where and how it was turned, the camera scale from a chessboard, the corrections from the
// cross patterns handed to the program's callbacks, and the failures' error codes.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "VisionApi.h"

#include <opencv2/imgproc.hpp>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibrary>
#include <QPainter>
#include <QTest>

#include <cmath>
#include <random>

namespace {

constexpr double kDefaultMmPerPx = 0.05;

QString binDir()
{
    return QString::fromLocal8Bit(qgetenv("QUORIX_BIN_DIR"));
}

// The program's side: the work size and the corrections it received.
struct Callbacks : IVisionMark {
    float workSize = 100;
    bool accept = true;
    std::vector<CalData> points;
    int calls9 = 0;
    int calls81 = 0;

    void Reserved() override { }
    float GetWorkerSize() override { return workSize; }
    void ResetCorrection() override { }
    bool SetCorrection9(const std::vector<CalData>* p) override
    {
        ++calls9;
        points = *p;
        return accept;
    }
    bool SetCorrection81(const std::vector<CalData>* p) override
    {
        ++calls81;
        points = *p;
        return accept;
    }
};

// A grey, grainy ground as a camera sees a plate.
QImage ground(int w, int h, unsigned seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> grain(170, 230);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const int v = grain(random);
            line[x] = qRgb(v, v, v);
        }
    }
    return image;
}

// A workpiece of no symmetry, about 160 x 120 pixels, centred on (x, y) and turned by `angle`
// degrees counter-clockwise as seen.
void drawPiece(QImage& image, double x, double y, double angle)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(x, y);
    p.rotate(-angle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(-80, -60, 40, 120));
    p.drawRect(QRectF(-40, -60, 100, 30));
    p.drawRect(QRectF(-40, -10, 60, 25));
    p.drawEllipse(QPointF(50, 40), 18, 18);
}

// Field millimetres of a point of the picture (continuous coordinates): its centre is the
// field's, y up.
QPointF field(const QImage& image, double x, double y, double mmPerPx)
{
    return QPointF((x - image.width() / 2.0) * mmPerPx, (image.height() / 2.0 - y) * mmPerPx);
}

QImage chessboard(int square)
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    image.fill(QColor(210, 210, 210));
    QPainter p(&image);
    const int cols = std::min(9, 1400 / square), rows = std::min(7, 1000 / square);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if ((r + c) % 2 == 0)
                p.fillRect(100 + c * square, 100 + r * square, square, square, Qt::black);
    return image;
}

// The marked calibration pattern as photographed: count x count crosses in rings over a work
// area of `work` mm, at `mmPerPx`, the centre of the picture on the field's; `shift` moves the
// mark of row `row`, column `col` (in mm); `skip` leaves that mark out.
QImage crossPattern(int count, double work, double mmPerPx, QPointF shift = {}, int row = -1, int col = -1,
                    bool skip = false)
{
    const int side = int(std::ceil((work + 12) / mmPerPx));
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double d = work / (count - 1);
    const double f = count >= 9 ? (work < 60 ? d - 3 : 4) : 4;
    const double r = count >= 9 && work < 60 ? f / 2 + 0.5 : f;
    const auto px = [&](double x) { return side / 2.0 + x / mmPerPx; };
    const auto py = [&](double y) { return side / 2.0 - y / mmPerPx; };
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const bool moved = i == row && j == col;
            if (moved && skip)
                continue;
            const double xc = j * d - work / 2 + (moved ? shift.x() : 0);
            const double yc = work / 2 - i * d + (moved ? shift.y() : 0);
            p.setPen(QPen(Qt::black, 0.3 / mmPerPx));
            p.drawLine(QPointF(px(xc - f / 2), py(yc)), QPointF(px(xc + f / 2), py(yc)));
            p.drawLine(QPointF(px(xc), py(yc - f / 2)), QPointF(px(xc), py(yc + f / 2)));
            p.drawEllipse(QPointF(px(xc - 0.1), py(yc)), (r + 0.1) / mmPerPx, (r + 0.1) / mmPerPx);
        }
    }
    return image;
}

// The preview light's spot as a camera moving with the Z axis sees it `heightMm` above the lowest
// position, drawn by OpenCV on a grainy ground: 100 mm away at the lowest position, its diameter
// shrinks as 1 / distance from 40 px, and a camera at a slant (`slant` > 0) sees it slide toward
// the picture's centre at the same rate.
struct SpotCamera {
    double slant = 1.0;
    cv::Point2d centre {800, 600};

    cv::Point2d spotAt(double heightMm) const
    {
        const double k = 100.0 / (100.0 + heightMm);
        return centre + cv::Point2d(300, -150) * (slant * k);
    }
    static double diameterAt(double heightMm) { return 4000.0 / (100.0 + heightMm); }

    static QImage picture(const cv::Point2d& at, double diameter, unsigned seed)
    {
        cv::Mat image(1200, 1600, CV_8UC3);
        cv::RNG random(seed);
        random.fill(image, cv::RNG::UNIFORM, 60, 100);
        // Sub-pixel place and size: coordinates in 1/16 px.
        constexpr int kShift = 4;
        const auto fixed = [](double v) { return int(std::lround(v * (1 << kShift))); };
        cv::circle(image, cv::Point(fixed(at.x), fixed(at.y)), fixed(diameter / 2), cv::Scalar(40, 40, 255), cv::FILLED,
                   cv::LINE_AA, kShift);
        return QImage(image.data, image.cols, image.rows, int(image.step), QImage::Format_BGR888).copy();
    }
    QImage at(double heightMm, unsigned seed = 1) const
    {
        return picture(spotAt(heightMm), diameterAt(heightMm), seed);
    }
};

} // namespace

class TestVisionModule : public QObject {
    Q_OBJECT

    IVisionModule* m = nullptr;
    Callbacks callbacks;

    // The pixel size the module uses now, read through the trained template's width.
    double pixelSize()
    {
        m->setImage(ground(400, 300, 9));
        if (!m->learnTemplate(QRect(0, 0, 200, 100), QRect()))
            return 0;
        float a = 0, b = 0, c = 0, d = 0;
        m->getMatchOffset(&a, &b, &c, &d);
        return d / 200.0;
    }

private slots:
    void initTestCase()
    {
        qunsetenv("QUORIX_VISION_SCRIPT");
        QLibrary library(binDir() + QStringLiteral("/VisionModule"));
        QVERIFY2(library.load(), qPrintable(library.errorString()));
        const auto get = reinterpret_cast<GetVisionModuleFn>(library.resolve(VISION_GET_MODULE_SYMBOL));
        QVERIFY(get);
        m = get();
        QVERIFY(m);
        QVERIFY(m->init(&callbacks));
    }

    // Trained on one picture, found on another: moved, turned, beside a second copy.
    void templateFoundWhereItLies_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("angle");
        QTest::newRow("moved only") << 1100.0 << 700.0 << 0.0;
        QTest::newRow("turned 30") << 960.0 << 660.0 << 30.0;
        QTest::newRow("turned -47 off the step") << 1210.5 << 420.25 << -47.0;
        QTest::newRow("turned 91") << 1000.0 << 800.0 << 91.0;
        QTest::newRow("upside down") << 700.0 << 900.0 << 179.0;
    }
    void templateFoundWhereItLies()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, angle);
        QImage trained = ground(1600, 1200, 1);
        drawPiece(trained, 400, 300, 0);
        m->setImage(trained);
        // Drawn from the bottom right to the top left: the module takes the box all the same.
        QVERIFY(m->learnTemplate(QRect(500, 380, -200, -160), QRect()));

        QImage scene = ground(1600, 1200, 2);
        drawPiece(scene, x, y, angle);
        drawPiece(scene, 300, 950, -120);
        m->setImage(scene);
        QList<VisionMatch> found;
        QVERIFY(m->locate(found, true));
        QCOMPARE(m->lastErrorCode(), VisionError::None);
        QCOMPARE(found.size(), 2);

        const QPointF expected = field(scene, x, y, kDefaultMmPerPx);
        const auto at = std::find_if(found.begin(), found.end(), [&](const VisionMatch& v) {
            return std::hypot(v.x - expected.x(), v.y - expected.y()) < 1.0;
        });
        QVERIFY(at != found.end());
        QVERIFY2(std::hypot(at->x - expected.x(), at->y - expected.y()) <= 0.1,
                 qPrintable(QStringLiteral("(%1, %2)").arg(at->x).arg(at->y)));
        const double turn = std::remainder(at->angle - angle, 360.0);
        QVERIFY2(std::abs(turn) <= 2.0, qPrintable(QString::number(at->angle)));
        QVERIFY(at->score >= 0.8f);

        const QPointF other = field(scene, 300, 950, kDefaultMmPerPx);
        const VisionMatch& second = found[at == found.begin() ? 1 : 0];
        QVERIFY(std::hypot(second.x - other.x(), second.y - other.y()) <= 0.1);
        QVERIFY(std::abs(std::remainder(second.angle + 120, 360.0)) <= 2.0);
        // The work picture shows what was found.
        QVERIFY(m->workPixmap() && m->workPixmap()->size() == scene.size());
    }

    void noWorkpieceNoMatch()
    {
        QImage trained = ground(800, 600, 1);
        drawPiece(trained, 400, 300, 0);
        m->setImage(trained);
        QVERIFY(m->learnTemplate(QRect(300, 220, 200, 160), QRect()));
        m->setImage(ground(800, 600, 3));
        QList<VisionMatch> found;
        found.append(VisionMatch());
        QVERIFY(!m->locate(found, true));
        QVERIFY(found.isEmpty());
        QCOMPARE(m->lastErrorCode(), VisionError::NoResult);

        // A box of no size trains nothing.
        QVERIFY(!m->learnTemplate(QRect(10, 10, 0, 40), QRect()));
        QCOMPARE(m->lastErrorCode(), VisionError::NoResult);
    }

    // The reference angle points from the outline's centre to the direction mark.
    void directionGivesTheReferenceAngle()
    {
        m->setImage(ground(800, 600, 4));
        QVERIFY(m->learnTemplate(QRect(100, 100, 200, 200), QRect(290, 90, 20, 20)));
        float a = 0, b = 0, c = 0, d = 0;
        m->getMatchOffset(&a, &b, &c, &d);
        QVERIFY2(std::abs(a - 45.0f) < 0.5f, qPrintable(QString::number(a)));
    }

    void chessboardGivesThePixelSize_data()
    {
        QTest::addColumn<int>("square");
        QTest::newRow("100 px squares") << 100;
        QTest::newRow("80 px squares") << 80;
        QTest::newRow("125 px squares") << 125;
    }
    void chessboardGivesThePixelSize()
    {
        QFETCH(int, square);
        const QImage board = chessboard(square);
        QVERIFY(m->hasCalibrationBoard(board));
        QVERIFY(m->CameraCorrection(board));
        QCOMPARE(m->lastErrorCode(), VisionError::None);
        const double expected = 5.0 / square;
        QVERIFY2(std::abs(pixelSize() / expected - 1) < 0.005, qPrintable(QString::number(pixelSize())));
        QVERIFY(m->RangeRatio(board, true));
    }

    void noChessboard()
    {
        QVERIFY(m->CameraCorrection(chessboard(80)));
        QVERIFY(!m->CameraCorrection(ground(800, 600, 5)));
        QCOMPARE(m->lastErrorCode(), VisionError::CalibNoPattern);
        QVERIFY(!m->hasCalibrationBoard(ground(800, 600, 5)));
        QVERIFY(!m->CameraCorrection(QImage()));
        QCOMPARE(m->lastErrorCode(), VisionError::CalibNoImageSize);
        // The scale measured before stays.
        QVERIFY(std::abs(pixelSize() / 0.0625 - 1) < 0.005);
        // A board at another scale: the camera moved since its correction.
        QVERIFY(!m->RangeRatio(chessboard(100), true));
        QCOMPARE(m->lastErrorCode(), VisionError::CorrectionFailed);
    }

    // The shipped module works on the pictures whatever a script would say: canned results
    // (lens corrections among them) are for the tests' own build of the module alone.
    void shippedModuleTakesNoScript()
    {
        QJsonObject entry {{QStringLiteral("result"), true}};
        const QJsonObject script {{QStringLiteral("format"), QStringLiteral("quorix-vision-script")},
                                  {QStringLiteral("version"), 1},
                                  {QStringLiteral("lastErrorCode"), 4242},
                                  {QStringLiteral("hasCalibrationBoard"), entry},
                                  {QStringLiteral("CameraCorrection"), entry}};
        const QString path = quorix::test::tempFile(QStringLiteral("vision-script.json"));
        QVERIFY(quorix::test::writeAll(path, QJsonDocument(script).toJson()));
        qputenv("QUORIX_VISION_SCRIPT", QFile::encodeName(path));
        const bool board = m->hasCalibrationBoard(ground(800, 600, 5));
        const bool corrected = m->CameraCorrection(ground(800, 600, 5));
        const uint32_t error = m->lastErrorCode();
        qunsetenv("QUORIX_VISION_SCRIPT");
        QVERIFY(!board);
        QVERIFY(!corrected);
        QCOMPARE(error, VisionError::CalibNoPattern);
    }

    // The marks found, in millimetres, beside the ideal grid, in rows from the top.
    void crossMarksGiveTheCorrection_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("work");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::newRow("3 x 3 of 100 mm") << 3 << 100.0 << 0 << 2;
        QTest::newRow("9 x 9 of 50 mm") << 9 << 50.0 << 4 << 7;
        QTest::newRow("9 x 9 of 120 mm") << 9 << 120.0 << 8 << 0;
    }
    void crossMarksGiveTheCorrection()
    {
        QFETCH(int, count);
        QFETCH(double, work);
        QFETCH(int, row);
        QFETCH(int, col);
        QVERIFY(m->CameraCorrection(chessboard(80))); // 0.0625 mm a pixel
        callbacks = Callbacks();
        callbacks.workSize = float(work);
        const QPointF shift(0.3, -0.2);
        const QImage picture = crossPattern(count, work, 0.0625, shift, row, col);
        const bool done
            = count == 3 ? m->MarkCorrection3X3(picture, false, false) : m->MarkCorrection9X9(picture, false, false);
        QVERIFY(done);
        QCOMPARE(m->lastErrorCode(), VisionError::None);
        QCOMPARE(callbacks.calls9, count == 3 ? 1 : 0);
        QCOMPARE(callbacks.calls81, count == 9 ? 1 : 0);
        QCOMPARE(int(callbacks.points.size()), count * count);
        const double d = work / (count - 1);
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < count; ++j) {
                const CalData& p = callbacks.points[size_t(i * count + j)];
                QCOMPARE(p.xT, float(j * d - work / 2));
                QCOMPARE(p.yT, float(work / 2 - i * d));
                const QPointF off = i == row && j == col ? shift : QPointF();
                QVERIFY2(std::abs(p.xA - p.xT - off.x()) < 0.02 && std::abs(p.yA - p.yT - off.y()) < 0.02,
                         qPrintable(QStringLiteral("%1,%2: (%3, %4)").arg(i).arg(j).arg(p.xA).arg(p.yA)));
            }
        }
    }

    void crossMarkFailures()
    {
        QVERIFY(m->CameraCorrection(chessboard(80)));
        callbacks = Callbacks();
        // A missing mark.
        QVERIFY(!m->MarkCorrection3X3(crossPattern(3, 100, 0.0625, {}, 1, 1, true), false, false));
        QCOMPARE(m->lastErrorCode(), VisionError::CrossNotFound);
        // A 3 x 3 pattern is no 9 x 9 one.
        QVERIFY(!m->MarkCorrection9X9(crossPattern(3, 100, 0.0625), false, false));
        QCOMPARE(m->lastErrorCode(), VisionError::CrossNotFound);
        QCOMPARE(callbacks.calls9 + callbacks.calls81, 0);
        // The program could not store the correction.
        callbacks.accept = false;
        QVERIFY(!m->MarkCorrection3X3(crossPattern(3, 100, 0.0625), false, false));
        QCOMPARE(m->lastErrorCode(), VisionError::CorrectionFailed);
        QCOMPARE(callbacks.calls9, 1);
    }

    // ---- Height calibration ----

    void noHeightCalibrationYet()
    {
        m->setImage(SpotCamera().at(3));
        QCOMPARE(m->heightMeasure(0, 0), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::NoCalibrationData);
        QCOMPARE(m->heightCalibCapture(0, 0, 0), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::CalibNotInitialised);
    }

    // Heights every 2 mm fitted; pictures at other heights measure within the tolerance, by the
    // spot's place where it slides, by its size where the camera looks straight down.
    void heightFromTheSpot_data()
    {
        QTest::addColumn<double>("slant");
        QTest::addColumn<double>("toleranceMm");
        QTest::newRow("camera at a slant") << 1.0 << 0.05;
        QTest::newRow("camera straight above") << 0.0 << 0.2;
    }
    void heightFromTheSpot()
    {
        QFETCH(double, slant);
        QFETCH(double, toleranceMm);
        SpotCamera camera;
        camera.slant = slant;
        QCOMPARE(m->heightCalibStart(), 1);
        for (int i = 0; i <= 5; ++i) {
            m->setImage(camera.at(2.0 * i, unsigned(10 + i)));
            QCOMPARE(m->heightCalibCapture(float(2.0 * i), 0, 0), 1);
            QCOMPARE(m->lastErrorCode(), VisionError::None);
        }
        QCOMPARE(m->heightCalibContinue(), 6);
        QCOMPARE(m->lastErrorCode(), VisionError::None);
        for (const double z : {0.0, 3.3, 5.0, 7.75, 10.0, 12.0}) {
            m->setImage(camera.at(z, 99));
            const int um = m->heightMeasure(0, 0);
            QCOMPARE(m->lastErrorCode(), VisionError::None);
            QVERIFY2(std::abs(um / 1000.0 - z) <= toleranceMm, qPrintable(QStringLiteral("%1: %2 um").arg(z).arg(um)));
        }
        // Another aim of the light is not what was calibrated.
        QCOMPARE(m->heightMeasure(5, 0), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::HeightFailed);
    }

    // A height taken again replaces its first picture.
    void heightTakenAgain()
    {
        const SpotCamera camera;
        QCOMPARE(m->heightCalibStart(), 1);
        m->setImage(SpotCamera::picture(camera.spotAt(0) + cv::Point2d(40, 0), 30, 3)); // a stray picture
        QCOMPARE(m->heightCalibCapture(0, 0, 0), 1);
        for (int i = 0; i <= 2; ++i) {
            m->setImage(camera.at(2.0 * i));
            QCOMPARE(m->heightCalibCapture(float(2.0 * i), 0, 0), 1);
        }
        QCOMPARE(m->heightCalibContinue(), 3);
        m->setImage(camera.at(1.0));
        QVERIFY(std::abs(m->heightMeasure(0, 0) - 1000) <= 50);
    }

    // What cannot be measured or fitted fails with its code; the calibration completed before
    // stays in use.
    void heightFailures()
    {
        const SpotCamera camera;
        QCOMPARE(m->heightCalibStart(), 1);
        for (int i = 0; i <= 2; ++i) {
            m->setImage(camera.at(2.0 * i));
            QCOMPARE(m->heightCalibCapture(float(2.0 * i), 0, 0), 1);
        }
        QVERIFY(m->heightCalibContinue() > 0);

        QCOMPARE(m->heightCalibStart(), 1);
        // No spot; a spot cut by the picture's edge; no picture.
        m->setImage(ground(1600, 1200, 7));
        QCOMPARE(m->heightCalibCapture(0, 0, 0), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::HeightFailed);
        m->setImage(SpotCamera::picture(cv::Point2d(5, 600), 40, 4));
        QCOMPARE(m->heightCalibCapture(0, 0, 0), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::HeightFailed);
        m->setImage(QImage());
        QCOMPARE(m->heightCalibCapture(0, 0, 0), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::CalibNoImageSize);
        // One height is no relation.
        m->setImage(camera.at(0));
        QCOMPARE(m->heightCalibCapture(0, 0, 0), 1);
        QCOMPARE(m->heightCalibContinue(), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::HeightFailed);
        // Light aimed elsewhere within one calibration.
        m->setImage(camera.at(2));
        QCOMPARE(m->heightCalibCapture(2, 10, 0), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::HeightFailed);
        // A spot that does not change with the height.
        for (int i = 1; i <= 3; ++i) {
            m->setImage(camera.at(0));
            QCOMPARE(m->heightCalibCapture(float(2 * i), 0, 0), 1);
        }
        QCOMPARE(m->heightCalibContinue(), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::HeightFailed);
        // Sizes and places that follow no height.
        QCOMPARE(m->heightCalibStart(), 1);
        const double wrong[] = {0, 6, 2, 4};
        for (int i = 0; i < 4; ++i) {
            m->setImage(camera.at(wrong[i]));
            QCOMPARE(m->heightCalibCapture(float(2 * i), 0, 0), 1);
        }
        QCOMPARE(m->heightCalibContinue(), 0);
        QCOMPARE(m->lastErrorCode(), VisionError::HeightFailed);

        // The first calibration measures still.
        m->setImage(camera.at(3));
        QVERIFY(std::abs(m->heightMeasure(0, 0) - 3000) <= 50);
        QCOMPARE(m->lastErrorCode(), VisionError::None);
    }
};

QUORIX_TEST_MAIN(TestVisionModule)
#include "tst_vision_module.moc"
