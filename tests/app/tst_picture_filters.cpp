// The picture editor's filter versions, the effects Relief and Sculpture, keepTransparent and the
// editor's forms of the image and matrix conversions.
#include "TestRun.h"
#include "core/utils/ImageConvert.h"
#include "core/utils/PictureEffects.h"
#include "core/utils/PictureFilters.h"

#include <QImage>
#include <QTest>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

using namespace PictureFilters;

namespace {

// The fill writes the raw ARGB value, alpha included, so a half-transparent colour is stored
// exactly as given. Colours built with qRgb have alpha 255.
QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A coloured disc on a fully transparent background.
QImage discOnTransparent()
{
    QImage image(40, 30, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int dx = x - 20, dy = y - 15;
            // The transparent pixels carry the colour 12, 34, 56 rather than zero, so a test can
            // tell a kept pixel from one that was cleared. The disc has radius 10 around (20, 15),
            // which keeps red within 80 to 160 and green within 125 to 185.
            row[x] = dx * dx + dy * dy <= 100 ? qRgba(40 + x * 4, 200 - y * 3, 90, 255) : qRgba(12, 34, 56, 0);
        }
    }
    return image;
}

// Leaves out the one-pixel border, which the neighbour-based effects do not compute. With fewer
// than three rows or columns there is no inner pixel and the answer is true, so callers need a
// picture of at least 3 by 3.
bool innerEquals(const QImage& image, QRgb expected)
{
    for (int y = 1; y + 1 < image.height(); ++y)
        for (int x = 1; x + 1 < image.width(); ++x)
            if (image.pixel(x, y) != expected)
                return false;
    return true;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data only fills the table
// for the slot of the same name, which then runs once per row.
class TestPictureFilters : public QObject {
    Q_OBJECT
private slots:
    void versionNames();
    void everyVersionHasThePictureSizeAndFormat();
    void originalIsThePictureItself();
    void transparentBackgroundStays();
    void effectsOnUniformPicture_data();
    void effectsOnUniformPicture();
    void effectsDifferenceAndClamp();
    void effectsLeaveNarrowPicturesUnchanged_data();
    void effectsLeaveNarrowPicturesUnchanged();
    void effectsRefuseOtherChannelCounts();
    void sketchesOfBlackAreBlack_data();
    void sketchesOfBlackAreBlack();
    void blackAndWhiteThreshold();
    void greyAndComic();
    void keepTransparentTakesAllFourBytes();
    void editorConversions();
    void matToArgbImageByType_data();
    void matToArgbImageByType();
    void sameAsThroughTheCodecs_data();
    void sameAsThroughTheCodecs();
};

void TestPictureFilters::versionNames()
{
    QCOMPARE(PictureFilters::versionNames(),
             QStringList({"原图", "灰度图", "素描1", "素描2", "漫画", "黑白", "雕刻", "浮雕"}));
}

void TestPictureFilters::everyVersionHasThePictureSizeAndFormat()
{
    const QImage picture = discOnTransparent();
    for (int which = 0; which < VersionCount; ++which) {
        const QImage v = version(picture, which);
        QCOMPARE(v.size(), picture.size());
        QCOMPARE(v.format(), QImage::Format_ARGB32);
    }
    // The count itself is the first index past the end and has to give a null picture.
    QVERIFY(version(picture, VersionCount).isNull());
}

void TestPictureFilters::originalIsThePictureItself()
{
    const QImage picture = discOnTransparent();
    // Equal cache keys mean that both objects share the same pixel data. A deep copy with
    // identical pixels would get a new key and fail here.
    QCOMPARE(version(picture, Original).cacheKey(), picture.cacheKey());
}

void TestPictureFilters::transparentBackgroundStays()
{
    const QImage picture = discOnTransparent();
    for (int which = 0; which < VersionCount; ++which) {
        const QImage v = version(picture, which);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb src = picture.pixel(x, y);
                const QRgb out = v.pixel(x, y);
                if (qAlpha(src) == 0) {
                    // Compares all four bytes, so a pixel that stays transparent but loses its
                    // hidden colour fails as well.
                    if (out != src)
                        QFAIL(qPrintable(
                            QString("version %1: transparent pixel (%2, %3) changed").arg(which).arg(x).arg(y)));
                } else if (qAlpha(out) != 255) {
                    QFAIL(qPrintable(QString("version %1: pixel (%2, %3) not opaque").arg(which).arg(x).arg(y)));
                }
            }
        }
    }
}

void TestPictureFilters::effectsOnUniformPicture_data()
{
    QTest::addColumn<int>("which");
    // The value streamed into a row must have exactly the column's type, so the enum value is cast
    // to int.
    QTest::newRow("engraving") << int(Engraving);
    QTest::newRow("embossment") << int(Embossment);
}

void TestPictureFilters::effectsOnUniformPicture()
{
    QFETCH(int, which);
    const QRgb colour = qRgb(30, 150, 220);
    // In a uniform picture the two neighbours cancel out in each channel and only the offset 128
    // remains, whatever the colour. A 7 by 5 picture has 5 by 3 such inner pixels.
    const QImage v = version(filled(7, 5, colour), which);
    QVERIFY(innerEquals(v, qRgb(128, 128, 128)));
    // The outer rows and columns keep the picture.
    for (int x = 0; x < 7; ++x) {
        QCOMPARE(v.pixel(x, 0), colour);
        QCOMPARE(v.pixel(x, 4), colour);
    }
    for (int y = 0; y < 5; ++y) {
        QCOMPARE(v.pixel(0, y), colour);
        QCOMPARE(v.pixel(6, y), colour);
    }
}

void TestPictureFilters::effectsDifferenceAndClamp()
{
    // One channel: the upper-left neighbour of (1, 1) is 50, the lower-right 20; of (2, 1) 250 and 0.
    cv::Mat src(3, 4, CV_8UC3, cv::Scalar(0, 0, 0));
    // Matrix access takes the row first: the pixel called (2, 1) above is at(1, 2), with its
    // neighbours at(0, 1) and at(2, 3).
    src.at<cv::Vec3b>(0, 0) = cv::Vec3b(50, 0, 250);
    src.at<cv::Vec3b>(2, 2) = cv::Vec3b(20, 0, 0);
    src.at<cv::Vec3b>(0, 1) = cv::Vec3b(250, 10, 0);
    src.at<cv::Vec3b>(2, 3) = cv::Vec3b(0, 0, 0);
    const cv::Mat relief = Relief(src);
    const cv::Mat sculpture = Sculpture(src);
    // Relief takes upper-left minus lower-right and Sculpture the reverse, each plus 128: 158 and
    // 98 here. Swapping the two effects would fail on this pair.
    QCOMPARE(int(relief.at<cv::Vec3b>(1, 1)[0]), 50 - 20 + 128);
    QCOMPARE(int(sculpture.at<cv::Vec3b>(1, 1)[0]), 20 - 50 + 128);
    QCOMPARE(int(relief.at<cv::Vec3b>(1, 1)[2]), 255); // 250 + 128 clamped
    QCOMPARE(int(sculpture.at<cv::Vec3b>(1, 1)[2]), 0); // -250 + 128 clamped
    QCOMPARE(int(relief.at<cv::Vec3b>(1, 2)[0]), 255);
    QCOMPARE(int(relief.at<cv::Vec3b>(1, 2)[1]), 10 + 128);
    // Computed from the source only, and the source is left as it was.
    QCOMPARE(int(src.at<cv::Vec3b>(1, 1)[0]), 0);
    // A corner has no diagonal neighbour on one side, so it keeps the source pixel.
    QCOMPARE(relief.at<cv::Vec3b>(0, 0), src.at<cv::Vec3b>(0, 0));
}

void TestPictureFilters::effectsLeaveNarrowPicturesUnchanged_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cols");
    // Each effect needs a neighbour on both sides of a pixel, so with one or two rows or columns
    // there is nothing to compute and the whole picture counts as border.
    QTest::newRow("one row") << 1 << 6;
    QTest::newRow("two rows") << 2 << 6;
    QTest::newRow("one column") << 6 << 1;
    QTest::newRow("two columns") << 6 << 2;
}

void TestPictureFilters::effectsLeaveNarrowPicturesUnchanged()
{
    QFETCH(int, rows);
    QFETCH(int, cols);
    cv::Mat src(rows, cols, CV_8UC3);
    cv::randu(src, cv::Scalar::all(0), cv::Scalar::all(255));
    // This norm is the largest absolute difference over all channels, so zero means that every
    // byte is equal.
    QCOMPARE(cv::norm(Relief(src), src, cv::NORM_INF), 0.0);
    QCOMPARE(cv::norm(Sculpture(src), src, cv::NORM_INF), 0.0);
}

void TestPictureFilters::effectsRefuseOtherChannelCounts()
{
    const cv::Mat four(4, 4, CV_8UC4, cv::Scalar::all(9));
    try {
        Relief(four);
        QFAIL("no error");
    } catch (const cv::Exception& e) {
        // The text of the failed condition and the function name are both pinned. Rewording the
        // check in Relief, or moving it into a helper, changes what the exception reports and
        // breaks this test.
        QVERIFY(QString::fromStdString(e.what()).contains("src.channels() == 3"));
        QVERIFY(QString::fromStdString(e.func).contains("Relief"));
    }
    QVERIFY_EXCEPTION_THROWN(Sculpture(cv::Mat(4, 4, CV_8UC1)), cv::Exception);
}

void TestPictureFilters::sketchesOfBlackAreBlack_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("sketch 1") << int(Sketch1);
    QTest::newRow("sketch 2") << int(Sketch2);
}

void TestPictureFilters::sketchesOfBlackAreBlack()
{
    QFETCH(int, which);
    const QImage v = version(filled(90, 80, qRgb(0, 0, 0)), which);
    for (int y = 0; y < v.height(); ++y)
        for (int x = 0; x < v.width(); ++x)
            QCOMPARE(v.pixel(x, y), qRgb(0, 0, 0));
    // White stays white: 255 divided by (255 - blur(0)) scaled.
    const QImage white = version(filled(90, 80, qRgb(255, 255, 255)), which);
    // White comes out differently in the two sketches: the first keeps 255, the second ends at
    // 250.
    const int expected = which == Sketch1 ? 255 : 250;
    QCOMPARE(white.pixel(45, 40), qRgb(expected, expected, expected));
}

void TestPictureFilters::blackAndWhiteThreshold()
{
    // Equal channels give the same grey level under weights that sum to 1, so the limit is met
    // exactly: 127 turns black and 128 turns white.
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(127, 127, 127));
    picture.setPixel(1, 0, qRgb(128, 128, 128));
    const QImage v = version(picture, BlackWhite);
    QCOMPARE(v.pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(v.pixel(1, 0), qRgb(255, 255, 255));
}

void TestPictureFilters::greyAndComic()
{
    // Grey weights red 0.299, green 0.587, blue 0.114.
    QCOMPARE(version(filled(3, 3, qRgb(255, 0, 0)), Grey).pixel(1, 1), qRgb(76, 76, 76));
    // Red gives 0.299 * 255 = 76.2 and blue 0.114 * 255 = 29.1. With red and blue in the wrong
    // order the two results would change places.
    QCOMPARE(version(filled(3, 3, qRgb(0, 0, 255)), Grey).pixel(1, 1), qRgb(29, 29, 29));
    // A uniform picture has no edges: the comic drawing is white; a hard edge gives a dark line.
    QVERIFY(innerEquals(version(filled(20, 20, qRgb(90, 120, 30)), Comic), qRgb(255, 255, 255)));
    // The only edge lies between columns 19 and 20. Columns 5 and 35 are far from it and must both
    // be white, even though one is in the black half: the drawing shows edges, not brightness.
    QImage halves = filled(40, 20, qRgb(255, 255, 255));
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x)
            halves.setPixel(x, y, qRgb(0, 0, 0));
    const QImage comic = version(halves, Comic);
    QCOMPARE(comic.pixel(5, 10), qRgb(255, 255, 255));
    QCOMPARE(comic.pixel(35, 10), qRgb(255, 255, 255));
    // Either column beside the edge may carry the line.
    QVERIFY(comic.pixel(19, 10) == qRgb(0, 0, 0) || comic.pixel(20, 10) == qRgb(0, 0, 0));
}

void TestPictureFilters::keepTransparentTakesAllFourBytes()
{
    QImage source = filled(3, 1, qRgba(1, 2, 3, 255));
    source.setPixel(1, 0, qRgba(10, 20, 30, 0));
    // Alpha 1 is the smallest value that does not count as transparent. Such a pixel takes the
    // filtered colour with its full opacity; the source's alpha is not carried over.
    source.setPixel(2, 0, qRgba(10, 20, 30, 1));
    const QImage out = keepTransparent(filled(3, 1, qRgb(200, 200, 200)), source);
    QCOMPARE(out.pixel(0, 0), qRgb(200, 200, 200));
    QCOMPARE(out.pixel(1, 0), qRgba(10, 20, 30, 0));
    QCOMPARE(out.pixel(2, 0), qRgb(200, 200, 200));
}

void TestPictureFilters::editorConversions()
{
    QImage picture = filled(2, 2, qRgba(10, 20, 30, 40));
    cv::Mat bgra = imageToBgraMat(picture);
    QCOMPARE(bgra.type(), CV_8UC4);
    // The matrix order is blue, green, red, alpha, so red 10 and blue 30 change places while alpha
    // 40 stays last.
    QCOMPARE(bgra.at<cv::Vec4b>(1, 1), cv::Vec4b(30, 20, 10, 40));
    bgra.at<cv::Vec4b>(0, 0) = cv::Vec4b(0, 0, 0, 0);
    QCOMPARE(picture.pixel(0, 0), qRgba(10, 20, 30, 40)); // an own copy

    const cv::Mat bgr = imageToBgrMat(picture);
    QCOMPARE(bgr.type(), CV_8UC3);
    // Alpha is dropped without being blended in: at alpha 40 the colours are still 30, 20, 10.
    QCOMPARE(bgr.at<cv::Vec3b>(0, 1), cv::Vec3b(30, 20, 10));

    QImage grey(3, 2, QImage::Format_Grayscale8);
    grey.fill(77);
    const cv::Mat greyMat = imageToBgraMat(grey);
    // A greyscale picture stays at one channel, in spite of the function's name.
    QCOMPARE(greyMat.type(), CV_8UC1);
    QVERIFY(greyMat.data != grey.constBits());

    // Through PNG: alpha survives.
    const QImage viaPng = matToImageViaPng(imageToBgraMat(picture));
    QVERIFY(viaPng.hasAlphaChannel());
    // The colours must not pass through a premultiplied format: at alpha 40, red 10 would be
    // stored as 2 and come back as about 13.
    QCOMPARE(viaPng.pixel(1, 0), qRgba(10, 20, 30, 40));
    QVERIFY(matToImageViaPng(cv::Mat()).isNull());
}

void TestPictureFilters::matToArgbImageByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QRgb>("expected");
    QTest::addColumn<bool>("isNull");
    // The matrix is filled with 60, 61, 62, 63 by channel. Channel 0 is blue, so the expected red
    // is 62 and blue 60; grey uses the first value only.
    QTest::newRow("grey") << CV_8UC1 << qRgb(60, 60, 60) << false;
    QTest::newRow("bgr") << CV_8UC3 << qRgb(62, 61, 60) << false;
    QTest::newRow("bgra") << CV_8UC4 << qRgba(62, 61, 60, 63) << false;
    QTest::newRow("float") << CV_32FC1 << QRgb(0) << true;
}

void TestPictureFilters::matToArgbImageByType()
{
    QFETCH(int, type);
    QFETCH(QRgb, expected);
    QFETCH(bool, isNull);
    cv::Mat m(2, 3, type, cv::Scalar(60, 61, 62, 63));
    // An expected message has to be announced before the call, and the test fails if it never
    // comes. The exact log texts are therefore part of what is tested.
    if (type == CV_8UC4)
        QTest::ignoreMessage(QtDebugMsg, "CV_8UC4");
    if (isNull)
        QTest::ignoreMessage(QtDebugMsg, "ERROR: Mat could not be converted to QImage.");
    QImage image = matToArgbImage(m);
    QCOMPARE(image.isNull(), isNull);
    if (isNull)
        return;
    QCOMPARE(image.format(), QImage::Format_ARGB32);
    QCOMPARE(image.pixel(2, 1), expected);
    // The picture owns its pixels: the matrix may go.
    QVERIFY(image.constBits() != m.data);
    // This matrix is the sole owner of its buffer, so the release frees it and the pixel read
    // afterwards must come from the picture's own memory.
    m.release();
    QCOMPARE(image.pixel(0, 0), expected);
}

void TestPictureFilters::sameAsThroughTheCodecs_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("format");
    for (const char* format : {"png", "bmp"}) {
        const auto row = [format](const char* name, int type) {
            QTest::addRow("%s %s", format, name) << type << QString::fromLatin1(format);
        };
        row("grey", CV_8UC1);
        row("bgr", CV_8UC3);
        row("bgra", CV_8UC4);
        row("16-bit grey", CV_16UC1);
        row("16-bit bgr", CV_16UC3);
        row("16-bit bgra", CV_16UC4);
        row("float grey", CV_32FC1);
        row("signed bgr", CV_8SC3);
    }
}

// The direct conversion gives what encoding the matrix to an in-memory file and decoding it gave:
// the same format, colour table and pixels.
void TestPictureFilters::sameAsThroughTheCodecs()
{
    QFETCH(int, type);
    QFETCH(QString, format);
    cv::Mat m(5, 7, type);
    // The fixed seed makes the random content the same in every run. Both format names have three
    // letters, so PNG and BMP get the same matrix for a type.
    cv::RNG rng(type * 31 + format.size());
    // The float range of -40 to 300 passes both ends of a byte and includes fractions, so rounding
    // and clamping are compared too. For signed bytes, values above 127 saturate to 127.
    const double high = CV_MAT_DEPTH(type) == CV_16U ? 65535 : CV_MAT_DEPTH(type) == CV_32F ? 300 : 255;
    rng.fill(m, cv::RNG::UNIFORM, CV_MAT_DEPTH(type) == CV_32F ? -40 : 0, high);
    std::vector<uchar> bytes;
    QVERIFY(cv::imencode("." + format.toStdString(), m, bytes));
    // The temporary byte array with the format name lives until the end of the full expression,
    // which covers the call.
    const QImage viaFile = QImage::fromData(bytes.data(), int(bytes.size()), format.toLatin1().constData());
    QVERIFY(!viaFile.isNull());
    const QImage direct = decodedLikeFile(m, format == QLatin1String("png"));
    QCOMPARE(direct.format(), viaFile.format());
    QCOMPARE(direct.colorTable(), viaFile.colorTable());
    // A mismatch ends the test here, so the loop below can index both pictures by one size.
    QCOMPARE(direct.size(), viaFile.size());
    // The comparison uses 16 bits per channel; plain pixel() would cut 16-bit pictures to 8 bits
    // and hide differences in the low byte.
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x)
            QCOMPARE(direct.pixelColor(x, y).rgba64(), viaFile.pixelColor(x, y).rgba64());
}

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included at
// the end, after the class is known.
QUORIX_TEST_MAIN(TestPictureFilters)
#include "tst_picture_filters.moc"
