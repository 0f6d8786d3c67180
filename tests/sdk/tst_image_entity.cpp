// Bitmaps: size from pixels and resolution, the processing for marking, parameters and records.

#include "TestRun.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "shape/ShapeReading.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <QRandomGenerator>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

utils::Image filled(int w, int h, QColor c, QImage::Format format = QImage::Format_RGB888, double dpi = 254.0)
{
    QImage img(w, h, format);
    img.fill(c);
    return utils::Image::fromQImage(img, dpi, dpi);
}

// A horizontal ramp of grey levels from `lo` to `hi`.
utils::Image ramp(int w, int h, int lo, int hi)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar(lo + (hi - lo) * x / std::max(1, w - 1));
    return utils::Image::fromQImage(img);
}

struct Stats {
    int min = 255, max = 0;
    double mean = 0.0;
    bool binary = true;
};

Stats stats(const utils::Image& image)
{
    Stats s;
    const QImage& q = image.toQImage();
    double sum = 0.0;
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x) {
            const int v = q.constScanLine(y)[x];
            s.min = std::min(s.min, v);
            s.max = std::max(s.max, v);
            s.binary = s.binary && (v == 0 || v == 255);
            sum += v;
        }
    s.mean = sum / (double(q.width()) * q.height());
    return s;
}

// A 1-bit picture of w x h as a file of that format.
QByteArray monoFile(int w, int h, const char* format, int dotsPerMeter = 0)
{
    QImage img(w, h, QImage::Format_Mono);
    img.fill(0);
    if (dotsPerMeter > 0) {
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, format);
    return bytes;
}

int pixel(const utils::Image& image, int x, int y)
{
    return image.toQImage().constScanLine(y)[x];
}

// A small colour picture's PNG: noise, so that a changed byte of its text changes the pixels or
// fails the file's checks.
QByteArray noisePng(QRandomGenerator& random, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < img.bytesPerLine(); ++x)
            img.scanLine(y)[x] = uchar(random.bounded(256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "PNG");
    return bytes;
}

// What a picture record with "Image" `text` reads to: the code, the pixels and the kept file.
struct ReadPicture {
    SdkError err = kErrFailed;
    QImage pixels;
    QByteArray kept;
    bool operator==(const ReadPicture& o) const { return err == o.err && pixels == o.pixels && kept == o.kept; }
};

ReadPicture readRecord(utils::JsonObject record, const ShapeReading& reading = ShapeReading())
{
    ReadPicture out;
    const ShapePtr read = ShapeMgr::createFromJson(record, out.err, true, reading);
    if (const auto* image = dynamic_cast<const ImageEntity*>(read.get())) {
        out.pixels = image->getOriginalImage().toQImage();
        out.kept = image->getOriginalImage().encodedPng();
    }
    return out;
}

// The record of a picture holding `text`, read from the text where it stands (the plain path) or
// from `cuts`: the text handed in pieces ending there, decoded as a document reader reads it.
ReadPicture readPictureText(const std::string& text, const std::vector<size_t>* cuts)
{
    utils::JsonObject record;
    ImageEntity small("small");
    if (small.changeOriginalImage(filled(4, 4, Qt::blue)) != kErrSuccess)
        return ReadPicture();
    small.save(record);
    if (!cuts) {
        record.set("Image", text);
        return readRecord(record);
    }
    ImageEntity::PictureText pieces;
    size_t at = 0;
    bool taking = true;
    for (size_t cut : *cuts) {
        if (taking && cut > at)
            taking = pieces.piece(text.data() + at, cut - at);
        at = std::max(at, cut);
    }
    if (taking && at < text.size())
        pieces.piece(text.data() + at, text.size() - at);
    record.set("Image", std::string());
    ReadPicture out = readRecord(record, ShapeReading(nullptr, &pieces));
    if (!pieces.taken())
        out.err = kErrFailed; // a record that did not take its text
    return out;
}

// Where `text` is cut into pieces: at random, one character at a time or nowhere.
std::vector<size_t> randomCuts(QRandomGenerator& random, size_t size)
{
    std::vector<size_t> cuts;
    switch (random.bounded(3)) {
    case 0:
        for (size_t at = 1; at < size; ++at)
            cuts.push_back(at);
        break;
    case 1:
        for (size_t at = 0; at < size; at += 1 + random.bounded(9))
            cuts.push_back(at);
        break;
    default:
        break;
    }
    return cuts;
}

} // namespace

class TstImageEntity : public QObject {
    Q_OBJECT

private slots:
    void sizeAndFrame();
    void processing_data();
    void processing();
    void ditherKeepsTheGreyLevel_data();
    void ditherKeepsTheGreyLevel();
    void resamplingToTheMarkingResolution();
    void parametersRefuseBadValues();
    void recordsRoundTrip();
    void copiesShareNothingChangeable();
    void bitmapFileImport_data();
    void bitmapFileImport();
    void bitmapFileImportIntoTarget();
    void picturesPastTheBounds_data();
    void picturesPastTheBounds();
    void pictureTextReadInPieces_data();
    void pictureTextReadInPieces();
    void pictureTextInPiecesMatchesTheWholeText();
    void readingsKeepTheirOwnPictures_data();
    void readingsKeepTheirOwnPictures();
};

void TstImageEntity::sizeAndFrame()
{
    ImageEntity img("pic");
    QVERIFY(img.getLogicPath().empty()); // no picture yet
    QVERIFY(img.getImage().isNull());
    QCOMPARE(img.changeOriginalImage(utils::Image()), kErrIllegalParam);

    // 254 dots per inch = 10 pixels per millimetre.
    QCOMPARE(img.changeOriginalImage(filled(100, 50, Qt::white)), kErrSuccess);
    Rect2dConcept r = img.getRange();
    QVERIFY(std::fabs(r.width() - 10.0) < 1e-9 && std::fabs(r.height() - 5.0) < 1e-9);
    QVERIFY(std::fabs(r.center().x()) < 1e-9 && std::fabs(r.center().y()) < 1e-9);
    const MultiPathsConcept& paths = img.getLogicPath();
    QCOMPARE(paths.groups.size(), size_t(1));
    QCOMPARE(paths.groups.front().paths.size(), size_t(1));
    QCOMPARE(int(paths.groups.front().paths.front().kind), int(kPathFrame)); // never marked as a vector
    QCOMPARE(markedLength(paths), 0.0);

    // Another resolution, another size; the matrix scales.
    QCOMPARE(img.changeOriginalImage(filled(100, 50, Qt::white, QImage::Format_RGB888, 127.0)), kErrSuccess);
    QVERIFY(std::fabs(img.getRange().width() - 20.0) < 1e-9);
    img.scaleEx(0.5, 2.0, PointF2d(0, 0));
    QVERIFY(std::fabs(img.getRange().width() - 10.0) < 1e-9);
    QVERIFY(std::fabs(img.getRange().height() - 20.0) < 1e-9);
}

void TstImageEntity::processing_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("contrast");
    QTest::addColumn<int>("gamma");
    QTest::addColumn<bool>("adaptive");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<int>("inLo");
    QTest::addColumn<int>("inHi");
    QTest::addColumn<int>("outLo");
    QTest::addColumn<int>("outHi");

    QTest::newRow("unchanged") << 0 << 0 << 0 << false << false << 40 << 200 << 40 << 200;
    QTest::newRow("reverse") << 0 << 0 << 0 << false << true << 40 << 200 << 55 << 215;
    QTest::newRow("brighter") << 50 << 0 << 0 << false << false << 40 << 100 << 168 << 228;
    QTest::newRow("darker, clamped") << -100 << 0 << 0 << false << false << 40 << 200 << 0 << 0;
    QTest::newRow("no contrast") << 0 << -100 << 0 << false << false << 0 << 255 << 128 << 128;
    QTest::newRow("double contrast") << 0 << 100 << 0 << false << false << 100 << 155 << 72 << 182;
    QTest::newRow("gamma keeps the ends") << 0 << 0 << 100 << false << false << 0 << 255 << 0 << 255;
    QTest::newRow("adaptive stretch") << 0 << 0 << 0 << true << false << 100 << 150 << 0 << 255;
}

void TstImageEntity::processing()
{
    QFETCH(int, brightness);
    QFETCH(int, contrast);
    QFETCH(int, gamma);
    QFETCH(bool, adaptive);
    QFETCH(bool, reverse);
    QFETCH(int, inLo);
    QFETCH(int, inHi);
    QFETCH(int, outLo);
    QFETCH(int, outHi);

    ImageEntity img("pic");
    img.changeFixDPI(false); // keep the pixels 1:1
    QCOMPARE(img.changeOriginalImage(ramp(256, 4, inLo, inHi)), kErrSuccess);
    QCOMPARE(img.changeBrightness(int8_t(brightness)), kErrSuccess);
    QCOMPARE(img.changeContrast(int8_t(contrast)), kErrSuccess);
    QCOMPARE(img.changeGamma(int8_t(gamma)), kErrSuccess);
    img.changeAdaptiveAdjust(adaptive);
    img.changeReverse(reverse);
    const utils::Image out = img.getImage();
    QCOMPARE(out.channels(), 1);
    QCOMPARE(out.width(), 256);
    QVERIFY2(std::abs(pixel(out, 0, 0) - (reverse ? outHi : outLo)) <= 1,
             qPrintable(QString::number(pixel(out, 0, 0))));
    QVERIFY2(std::abs(pixel(out, 255, 0) - (reverse ? outLo : outHi)) <= 1,
             qPrintable(QString::number(pixel(out, 255, 0))));
    if (gamma > 0) // positive gamma brightens the middle
        QVERIFY(pixel(out, 128, 0) > 128 + 20);
}

void TstImageEntity::ditherKeepsTheGreyLevel_data()
{
    QTest::addColumn<int>("kernel");
    QTest::addColumn<int>("grey");
    for (int k : {0, 1, 2})
        for (int g : {64, 128, 200}) {
            const QByteArray name = "kernel " + QByteArray::number(k) + ", grey " + QByteArray::number(g);
            QTest::newRow(name.constData()) << k << g;
        }
}

void TstImageEntity::ditherKeepsTheGreyLevel()
{
    QFETCH(int, kernel);
    QFETCH(int, grey);
    ImageEntity img("pic");
    img.changeFixDPI(false);
    QCOMPARE(img.changeOriginalImage(filled(120, 120, QColor(grey, grey, grey))), kErrSuccess);
    SegmentParam seg;
    seg.method = 7;
    seg.errorDiffusionType = uint8_t(kernel);
    seg.errorDiffusionThreshold = 128;
    img.changeSegment(seg);
    const Stats s = stats(img.getImage());
    QVERIFY(s.binary);
    QVERIFY2(std::fabs(s.mean - grey) < 6.0, qPrintable(QString::number(s.mean)));

    // Grey method: no dots, the levels stay.
    seg.method = 1;
    img.changeSegment(seg);
    const Stats g = stats(img.getImage());
    QCOMPARE(g.min, grey);
    QCOMPARE(g.max, grey);
}

void TstImageEntity::resamplingToTheMarkingResolution()
{
    ImageEntity img("pic");
    // Transparent pixels are blank material: white.
    QCOMPARE(img.changeOriginalImage(filled(100, 100, QColor(0, 0, 0, 0), QImage::Format_ARGB32)), kErrSuccess);
    QCOMPARE(img.getOriginalImage().channels(), 4);
    QVERIFY(img.getFixDPI());
    QCOMPARE(img.changeFixedDPIX(200), kErrSuccess);
    QCOMPARE(img.changeFixedDPIY(100), kErrSuccess);
    // 10 x 10 mm at 200 x 100 dpi: 79 x 39 dots.
    utils::Image out = img.getImage();
    QCOMPARE(out.width(), 79);
    QCOMPARE(out.height(), 39);
    QCOMPARE(out.dpiX(), 200.0);
    QCOMPARE(stats(out).min, 255);
    QCOMPARE(img.getDPIX(), 200.0);

    // The placed size counts: twice as wide, twice the dots.
    img.scaleEx(2.0, 1.0, PointF2d(0, 0));
    QCOMPARE(img.getImage().width(), 157);
    // Without a fixed resolution the original's pixels and resolution are used.
    img.changeFixDPI(false);
    QCOMPARE(img.getImage().width(), 100);
    QCOMPARE(img.getDPIX(), 254.0);

    // A marking raster past the picture bounds is never made (it was cut to 30,000 a side, gigabytes):
    // 2.54 m wide at 200 dpi is 20,000 dots, and 20,000 x 20,000 is past the bound of pixels.
    QCOMPARE(img.changeOriginalImage(filled(100, 100, Qt::black, QImage::Format_RGB32, 1.0)), kErrSuccess);
    img.changeFixDPI(true);
    QCOMPARE(img.changeFixedDPIY(200), kErrSuccess);
    img.scaleEx(0.5, 1.0, PointF2d(0, 0)); // back to square
    int w = 0, h = 0;
    QVERIFY(!img.rasterSize(w, h));
    QVERIFY(img.getImage().isNull());
    // Smaller in the drawing, the same picture is marked.
    img.scaleEx(0.25, 0.25, PointF2d(0, 0));
    QVERIFY(img.rasterSize(w, h));
    QCOMPARE(w, 5000);
    QCOMPARE(img.getImage().width(), 5000);
    QCOMPARE(img.getImage().height(), 5000);
}

void TstImageEntity::parametersRefuseBadValues()
{
    ImageEntity img("pic");
    QCOMPARE(img.changeBrightness(101), kErrIllegalParam);
    QCOMPARE(img.changeContrast(-101), kErrIllegalParam);
    QCOMPARE(img.changeMarkMode(2), kErrIllegalParam);
    QCOMPARE(img.changeFixedDPIX(0), kErrIllegalParam);
    QCOMPARE(img.getBrightness(), int8_t(0));
    QCOMPARE(img.getFixedDPIX(), uint16_t(200));
    QCOMPARE(img.changeMarkMode(kImageMarkGrey), kErrSuccess);
    QCOMPARE(img.getMarkMode(), kImageMarkGrey);
    PointPowerMap map;
    map[0] = 5.0f;
    map[255] = 95.0f;
    img.changePowerMap(map);
    QCOMPARE(img.getPowerMap()[255], 95.0f);
    img.changeEnablePowerMap(true);
    img.changeMarkPointTime(250);
    img.changeFilePath("/pictures/logo.png");
    QVERIFY(img.getEnablePowerMap());
    QCOMPARE(img.getMarkPointTime(), uint16_t(250));
    QCOMPARE(img.getFilePath(), std::string("/pictures/logo.png"));
    // A picture made in memory does not get past the bounds either; at them it does.
    QCOMPARE(img.changeOriginalImage(filled(ImageEntity::kMaxPictureSide + 1, 1, Qt::black)), kErrOutOfRange);
    QVERIFY(img.getOriginalImage().isNull());
    QCOMPARE(img.changeOriginalImage(filled(ImageEntity::kMaxPictureSide, 1, Qt::black)), kErrSuccess);
}

void TstImageEntity::recordsRoundTrip()
{
    ImageEntity img("pic");
    QImage q(37, 21, QImage::Format_ARGB32);
    for (int y = 0; y < q.height(); ++y)
        for (int x = 0; x < q.width(); ++x)
            q.setPixel(x, y, qRgba(x * 7, y * 12, (x * y) % 256, (x + y) * 6));
    QCOMPARE(img.changeOriginalImage(utils::Image::fromQImage(q, 300.0, 150.0)), kErrSuccess);
    SegmentParam seg;
    seg.method = 7;
    seg.errorDiffusionType = 2;
    seg.errorDiffusionThreshold = 90;
    img.changeSegment(seg);
    img.changeMarkMode(kImageMarkGrey);
    img.changeBrightness(-12);
    img.changeContrast(33);
    img.changeGamma(7);
    img.changeAdaptiveAdjust(true);
    img.changeReverse(true);
    img.changeDualDirection(true);
    img.changeFixedDPIX(600);
    img.changeFixedDPIY(400);
    img.changeMarkPointTime(55);
    PointPowerMap map;
    map[10] = 42.5f;
    img.changePowerMap(map);
    img.changeFilePath("/a/b.png");
    img.translate(3.0, 4.0);

    utils::JsonObject rec;
    img.save(rec);
    SdkError err = kErrFailed;
    auto back = std::dynamic_pointer_cast<ImageEntity>(ShapeMgr::createFromJson(rec, err));
    QCOMPARE(err, kErrSuccess);
    QVERIFY(back);
    QCOMPARE(back->getOriginalImage().toQImage(), img.getOriginalImage().toQImage()); // pixel-exact
    QCOMPARE(back->getOriginalImage().dpiX(), 300.0);
    QCOMPARE(back->getOriginalImage().dpiY(), 150.0);
    QVERIFY(back->getSegment() == seg);
    QCOMPARE(back->getPowerMap()[10], 42.5f);
    QCOMPARE(back->getRange(), img.getRange());
    QCOMPARE(back->getImage().toQImage(), img.getImage().toQImage());
    utils::JsonObject again;
    back->save(again);
    QCOMPARE(QString::fromStdString(again.toJson()), QString::fromStdString(rec.toJson()));

    // Damaged pixels or values are refused and change nothing.
    utils::JsonObject bad = rec;
    bad.set("Image", std::string("not base64 ###"));
    QCOMPARE(back->load(bad), kErrIllegalShape);
    bad = rec;
    bad.set("Brightness", 120);
    QCOMPARE(back->load(bad), kErrIllegalShape);
    bad = rec;
    bad.set("ImageDPIX", 0.0);
    QCOMPARE(back->load(bad), kErrIllegalShape);
    QCOMPARE(back->getBrightness(), int8_t(-12));
    QCOMPARE(back->getOriginalImage().width(), 37);
}

void TstImageEntity::copiesShareNothingChangeable()
{
    ImageEntity a("a");
    a.changeOriginalImage(filled(10, 10, Qt::black));
    auto b = std::static_pointer_cast<ImageEntity>(a.clone(false));
    b->changeReverse(true);
    b->changeOriginalImage(filled(20, 10, Qt::white));
    QVERIFY(!a.getReverse());
    QCOMPARE(a.getOriginalImage().width(), 10);
    QCOMPARE(pixel(a.getImage(), 0, 0), 0);
    const std::string id = a.uuid();
    a = *b;
    QCOMPARE(a.uuid(), id);
    QCOMPARE(a.getOriginalImage().width(), 20);
    QVERIFY(a.getReverse());
}

void TstImageEntity::bitmapFileImport_data()
{
    QTest::addColumn<QString>("file"); // in a fresh folder; "" for an empty path
    QTest::addColumn<int>("dotsPerMeter"); // 0: no picture written
    QTest::addColumn<QString>("name");
    QTest::addColumn<uint>("error");
    QTest::addColumn<QSizeF>("sizeMm");
    QTest::addColumn<QString>("entityName");
    QTest::newRow("stated resolution") << "a.png" << 1000 << "" << uint(kErrSuccess) << QSizeF(400, 200) << "a";
    // Qt's 96 dpi means "none stated": the default 254 dpi (10 pixels a millimetre).
    QTest::newRow("no resolution") << "b.png" << 3780 << "" << uint(kErrSuccess) << QSizeF(40, 20) << "b";
    QTest::newRow("named, non-ASCII path")
        << "bild \u00e4\u6587.png" << 1000 << "given" << uint(kErrSuccess) << QSizeF(400, 200) << "given";
    QTest::newRow("missing") << "missing.png" << 0 << "" << uint(kErrFileNotExist) << QSizeF() << "";
    QTest::newRow("empty path") << "" << 0 << "" << uint(kErrIllegalPath) << QSizeF() << "";
    QTest::newRow("not a picture") << "text.png" << -1 << "" << uint(kErrParser) << QSizeF() << "";
}

void TstImageEntity::bitmapFileImport()
{
    QFETCH(QString, file);
    QFETCH(int, dotsPerMeter);
    QFETCH(QString, name);
    QFETCH(uint, error);
    QFETCH(QSizeF, sizeMm);
    QFETCH(QString, entityName);
    QTemporaryDir dir;
    const QString path = file.isEmpty() ? QString() : dir.filePath(file);
    if (dotsPerMeter > 0) {
        QImage img(400, 200, QImage::Format_ARGB32);
        img.fill(Qt::green);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        QVERIFY(img.save(path));
    } else if (dotsPerMeter < 0) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("plain text, no picture");
    }
    SdkError err = 12345;
    const std::shared_ptr<ImageEntity> image
        = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), name.toStdString(), nullptr, err);
    QCOMPARE(uint(err), error);
    QCOMPARE(bool(image), error == kErrSuccess);
    if (!image)
        return;
    const Rect2dConcept r = image->getRange();
    QVERIFY2(std::abs(r.width() - sizeMm.width()) < 1e-6 && std::abs(r.height() - sizeMm.height()) < 1e-6,
             qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
    QVERIFY(std::abs(r.center().x()) < 1e-9 && std::abs(r.center().y()) < 1e-9);
    QCOMPARE(QString::fromStdString(image->getName()), entityName);
    QCOMPARE(image->getOriginalImage().toQImage().pixelColor(5, 5), QColor(Qt::green));
    QVERIFY(!image->owner());
}

void TstImageEntity::bitmapFileImportIntoTarget()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.png"));
    QImage img(10, 30, QImage::Format_ARGB32);
    img.fill(Qt::blue);
    QVERIFY(img.save(path));
    auto target = std::make_shared<ImageEntity>("kept");
    QCOMPARE(target->changeOriginalImage(filled(20, 20, Qt::red)), kErrSuccess);
    target->translate(5, 7);
    SdkError err = 0;
    const auto result = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), std::string(), target, err);
    QCOMPARE(err, kErrSuccess);
    QCOMPARE(result, target);
    QCOMPARE(QString::fromStdString(target->getName()), QStringLiteral("kept"));
    QCOMPARE(target->getOriginalImage().width(), 10);
    QCOMPARE(target->getRange().center().x(), 5.0);
    // A target that is no bitmap gets a new one instead.
    const ShapePtr rect = ShapeMgr::create(kShapeRectangle);
    const auto fresh = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), std::string(), rect, err);
    QVERIFY(fresh);
    QVERIFY(fresh.get() != static_cast<ShapeEntity*>(rect.get()));
    QCOMPARE(QString::fromStdString(fresh->getName()), QStringLiteral("t"));
}

// Pictures past the bounds (30000 pixels a side, 2^27 in all) are refused from their header, on
// import and in a document record: a side over 1,000,000 once gave a record without its pixels that
// made the whole document unreadable, and 20,000 x 20,000 took gigabytes.
void TstImageEntity::picturesPastTheBounds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<uint>("code"); // of a refused import
    QTest::newRow("8 x 1,000,001 BMP (4 MB)") << monoFile(8, 1000001, "BMP") << false << uint(kErrOutOfRange);
    QTest::newRow("its 62-byte header") << monoFile(8, 1000001, "BMP").left(62) << false << uint(kErrOutOfRange);
    QTest::newRow("30,001 x 1 PNG") << monoFile(30001, 1, "PNG") << false << uint(kErrOutOfRange);
    QTest::newRow("1 x 30,001 BMP") << monoFile(1, 30001, "BMP") << false << uint(kErrOutOfRange);
    QTest::newRow("12,000 x 12,000 PNG (144 Mpx, 20 KB)")
        << monoFile(12000, 12000, "PNG") << false << uint(kErrOutOfRange);
    QTest::newRow("30,000 x 2 PNG, at the bound") << monoFile(30000, 2, "PNG") << true << uint(kErrSuccess);
    // The picture keeps to the bounds, its marking raster at the fixed 200 dpi would not: 19.2 m
    // wide at 40 pixels a metre (it was made as 30,000 x 30,000, 3.6 GB).
    QTest::newRow("768 x 24,578 BMP at 40 px/m, raster past the bounds")
        << monoFile(768, 24578, "BMP", 40) << true << uint(kErrTooMuchItems);
}

void TstImageEntity::picturesPastTheBounds()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, fits);
    QFETCH(uint, code);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.img"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(file), qint64(file.size()));
    }
    auto target = std::make_shared<ImageEntity>("kept");
    QCOMPARE(target->changeOriginalImage(filled(20, 10, Qt::red)), kErrSuccess);
    SdkError err = kErrFailed;
    const auto imported = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), std::string(), target, err);
    QCOMPARE(uint(err), code);
    QCOMPARE(bool(imported), code == kErrSuccess);
    if (code != kErrSuccess)
        QCOMPARE(target->getOriginalImage().width(), 20);

    // The same picture in a document record.
    utils::JsonObject rec;
    ImageEntity small("small");
    QCOMPARE(small.changeOriginalImage(filled(4, 4, Qt::blue)), kErrSuccess);
    small.save(rec);
    rec.set("Image", file.toBase64().toStdString());
    err = kErrFailed;
    const ShapePtr read = ShapeMgr::createFromJson(rec, err);
    QCOMPARE(uint(err), uint(fits ? kErrSuccess : kErrIllegalShape));
    QCOMPARE(bool(read), fits);
}

// A picture's text decoded as the parser hands it, in pieces cut anywhere, reads to the very
// picture, code and kept file that decoding the whole text gives; a text not taken is a fault.
void TstImageEntity::pictureTextReadInPieces_data()
{
    QTest::addColumn<QByteArray>("edit"); // how the picture's base64 text is changed
    QTest::addColumn<int>("cutEvery"); // a piece of this many characters (0: one piece)
    QTest::addColumn<bool>("reads");
    QTest::newRow("as written, one piece") << QByteArray() << 0 << true;
    QTest::newRow("as written, a character a piece") << QByteArray() << 1 << true;
    QTest::newRow("as written, pieces across groups") << QByteArray() << 7 << true;
    QTest::newRow("without its padding") << QByteArray("unpad") << 3 << true;
    QTest::newRow("'=' inside") << QByteArray("pad inside") << 5 << false;
    QTest::newRow("a character not base64") << QByteArray("junk") << 2 << false;
    QTest::newRow("padding past the end") << QByteArray("pad after") << 1 << false;
    QTest::newRow("a group more after the padding") << QByteArray("group after") << 6 << false;
    QTest::newRow("empty") << QByteArray("empty") << 0 << false;
}

void TstImageEntity::pictureTextReadInPieces()
{
    QFETCH(QByteArray, edit);
    QFETCH(int, cutEvery);
    QFETCH(bool, reads);
    QRandomGenerator random(5);
    // 2 pixels of noise: a PNG whose length leaves padding in its base64 text.
    QByteArray png = noisePng(random, 7, 5);
    while (png.size() % 3 == 0)
        png = noisePng(random, 7, 5);
    std::string text = png.toBase64().toStdString();
    QVERIFY(text.back() == '=');
    if (edit == "unpad")
        text.erase(text.find('='));
    else if (edit == "pad inside")
        text.insert(text.size() / 2 / 4 * 4 + 2, "==");
    else if (edit == "junk")
        text[text.size() / 3] = '*';
    else if (edit == "pad after")
        text += "=";
    else if (edit == "group after")
        text += "QUJD";
    else if (edit == "empty")
        text.clear();
    std::vector<size_t> cuts;
    for (size_t at = size_t(cutEvery); cutEvery > 0 && at < text.size(); at += size_t(cutEvery))
        cuts.push_back(at);

    const ReadPicture whole = readPictureText(text, nullptr);
    const ReadPicture pieces = readPictureText(text, &cuts);
    QCOMPARE(whole.err == kErrSuccess, reads);
    QCOMPARE(uint(pieces.err), uint(whole.err));
    QVERIFY(pieces == whole);
    QCOMPARE(!pieces.pixels.isNull(), reads);

    // Taken once: a second record lent the same text is refused, not given the picture again.
    utils::JsonObject record;
    ImageEntity small("small");
    QCOMPARE(small.changeOriginalImage(filled(4, 4, Qt::blue)), kErrSuccess);
    small.save(record);
    record.set("Image", std::string());
    ImageEntity::PictureText once;
    QVERIFY(once.piece(png.toBase64().constData(), size_t(png.toBase64().size())));
    const ShapeReading lent(nullptr, &once);
    QCOMPARE(readRecord(record, lent).err, kErrSuccess);
    QVERIFY(once.taken());
    QCOMPARE(readRecord(record, lent).err, kErrIllegalShape);
    // Nor does a record whose place was not left empty take it.
    ImageEntity::PictureText other;
    record.set("Image", png.toBase64().toStdString());
    QCOMPARE(readRecord(record, ShapeReading(nullptr, &other)).err, kErrIllegalShape);
    QVERIFY(!other.taken());
}

// Stress against the plain path: texts of real pictures changed at random (a character that is
// not base64, an '=' anywhere, padding added or taken off), handed in random pieces on four
// threads at once, read as the whole text reads. (A changed base64 character would only test the
// PNG reader, which says so on every thread.)
void TstImageEntity::pictureTextInPiecesMatchesTheWholeText()
{
    const char* const alphabet = "*-_ .\n=";
    std::atomic<int> mismatches {0}, readBoth {0}, refusedBoth {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, alphabet, &mismatches, &readBoth, &refusedBoth] {
            QRandomGenerator random(quint32(40 + t));
            for (int round = 0; round < 150; ++round) {
                const QByteArray png = noisePng(random, 1 + random.bounded(9), 1 + random.bounded(6));
                std::string text
                    = png.toBase64(random.bounded(2) ? QByteArray::Base64Encoding : QByteArray::OmitTrailingEquals)
                          .toStdString();
                for (int change = 0, changes = random.bounded(3); change < changes && !text.empty(); ++change) {
                    const size_t at = random.bounded(quint32(text.size()));
                    switch (random.bounded(4)) {
                    case 0:
                        text[at] = alphabet[random.bounded(int(std::strlen(alphabet)))];
                        break;
                    case 1:
                        text.insert(at, 1, alphabet[random.bounded(int(std::strlen(alphabet)))]);
                        break;
                    case 2:
                        while (!text.empty() && text.back() == '=')
                            text.pop_back();
                        break;
                    default:
                        text.append(size_t(1 + random.bounded(3)), '=');
                        break;
                    }
                }
                const std::vector<size_t> cuts = randomCuts(random, text.size());
                const ReadPicture whole = readPictureText(text, nullptr);
                const ReadPicture pieces = readPictureText(text, &cuts);
                if (!(whole == pieces))
                    ++mismatches;
                else if (whole.err == kErrSuccess)
                    ++readBoth;
                else
                    ++refusedBoth;
            }
        });
    }
    for (std::thread& th : threads)
        th.join();
    QCOMPARE(mismatches.load(), 0);
    // Both kinds of outcome were met.
    QVERIFY2(readBoth > 100 && refusedBoth > 100,
             qPrintable(QStringLiteral("%1 read, %2 refused").arg(readBoth.load()).arg(refusedBoth.load())));
}

void TstImageEntity::readingsKeepTheirOwnPictures_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a record read apart, on the thread of a reading") << "apart";
    QTest::newRow("a record read apart, a reading's picture text at hand") << "apart, text";
    QTest::newRow("a record of a reading, read on another thread") << "other thread";
    QTest::newRow("a group's members, read with the group") << "members";
}

// A reading's pictures are weighed together, and its records take the picture text it decoded;
// a record read apart from it is neither weighed with them nor given that text, whatever thread
// either runs on.
void TstImageEntity::readingsKeepTheirOwnPictures()
{
    QFETCH(QString, how);
    ImageEntity picture("picture");
    QCOMPARE(picture.changeOriginalImage(filled(40, 30, Qt::red)), kErrSuccess);
    utils::JsonObject record;
    picture.save(record);
    const double cost = ImageEntity::pictureCostBytes(40, 30, picture.getOriginalImage().channels());
    // A reading that has room for less than one picture, and one with room for two.
    ImageEntity::PictureBudget spent(cost / 2), roomy(2 * cost);
    SdkError err = kErrFailed;
    if (how == "apart") {
        QVERIFY(ShapeMgr::createFromJson(record, err));
        QCOMPARE(uint(err), uint(kErrSuccess));
        QVERIFY(!ShapeMgr::createFromJson(record, err, true, ShapeReading(&spent)));
        QCOMPARE(uint(err), uint(kErrMemoryNotEnough));
    } else if (how == "apart, text") {
        ImageEntity::PictureText text;
        const QByteArray other = record.value("Image")->toString().c_str();
        QVERIFY(text.piece(other.constData(), size_t(other.size())));
        QVERIFY(ShapeMgr::createFromJson(record, err));
        QCOMPARE(uint(err), uint(kErrSuccess));
        QVERIFY(!text.taken());
    } else if (how == "other thread") {
        SdkError roomyErr = kErrFailed;
        std::thread worker([&] {
            ShapeMgr::createFromJson(record, err, true, ShapeReading(&spent));
            ShapeMgr::createFromJson(record, roomyErr, true, ShapeReading(&roomy));
        });
        worker.join();
        QCOMPARE(uint(err), uint(kErrMemoryNotEnough));
        QCOMPARE(uint(roomyErr), uint(kErrSuccess));
        QCOMPARE(roomy.spent(), cost);
    } else {
        GroupEntity group("group");
        QCOMPARE(group.changeSubShapeList(ShapeList {picture.clone(false), picture.clone(false)}), kErrSuccess);
        utils::JsonObject groupRecord;
        group.save(groupRecord);
        QVERIFY(ShapeMgr::createFromJson(groupRecord, err, true, ShapeReading(&roomy)));
        QCOMPARE(roomy.spent(), 2 * cost);
        ImageEntity::PictureBudget forOne(1.5 * cost);
        QVERIFY(!ShapeMgr::createFromJson(groupRecord, err, true, ShapeReading(&forOne)));
    }
    QCOMPARE(spent.spent(), 0.0);
}

QUORIX_TEST_MAIN(TstImageEntity)
#include "tst_image_entity.moc"
