// Pictures in vector imports and documents: each use of a picture is weighed at its pixels before
// they are decoded, so a few bytes naming a large picture many times are refused at once within
// a fraction of the bound; a picture that cannot be allocated is said so, never taken for an
// empty one; only regular files are read as pictures, only by readers whose header states the
// size they decode (an SVG drawing used as a picture is left out, nothing it names opened); and a
// picture is written to its document as it was read while nobody changed it.

#include "BenchMemory.h"
#include "ExpectMessage.h"
#include "PictureFixtures.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "utils/Image.h"
#include "utils/Json.h"
#include "utils/JsonStream.h"
#include "zurDI/ZurDoc.h"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>
#include <QtEndian>

#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(SdkError)

namespace {

using quorix::test::pngChunk;
using quorix::test::randomPng;
using quorix::test::redGif;

constexpr QRgb kRed = 0xffc81e1e;
constexpr QRgb kGrey = 0xff808080;

// A PNG of w x h pixels all of the one colour of its palette: a few kilobytes however large.
QByteArray palettePng(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorTable(QVector<QRgb> {colour});
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray svgOf(const QByteArray& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"100mm\" "
           "height=\"100mm\" viewBox=\"0 0 100 100\">"
           + body + "</svg>";
}

QByteArray imageElement(const QByteArray& href, int i, const QByteArray& id = QByteArray())
{
    return "<image" + (id.isEmpty() ? QByteArray() : " id=\"" + id + "\"") + " xlink:href=\"" + href + "\" x=\""
           + QByteArray::number(i) + "\" y=\"0\" width=\"5\" height=\"5\"/>";
}

// `n` uses of the picture `href`: as images of their own, or one image kept and used.
QByteArray usesOf(const QByteArray& href, int n, bool throughUse)
{
    QByteArray body;
    if (throughUse) {
        body = "<defs>" + imageElement(href, 0, "p") + "</defs>";
        for (int i = 0; i < n; ++i)
            body += "<use xlink:href=\"#p\" x=\"" + QByteArray::number(i) + "\"/>";
    } else {
        for (int i = 0; i < n; ++i)
            body += imageElement(href, i);
    }
    return svgOf(body);
}

QByteArray dataUri(const QByteArray& png)
{
    return "data:image/png;base64," + png.toBase64();
}

// What a picture of w x h held in `channels` costs, in MB.
double costMb(int w, int h, int channels)
{
    return ImageEntity::pictureCostBytes(w, h, channels) / (1 << 20);
}

// How many uses of such a picture pass the bound.
int usesPastTheBound(int w, int h, int channels)
{
    return int(std::floor(double(ShapeMgr::kVectorMaxCostBytes) / ImageEntity::pictureCostBytes(w, h, channels))) + 1;
}

// The rise of the resident set's peak over what was resident when `measure` was made.
struct PeakRise {
    long start = statusKb("VmRSS:");
    bool reset = resetPeakMemory();
    double mb() const { return double(statusKb("VmHWM:") - start) / 1024.0; }
};

// The pictures of a group, in order.
std::vector<std::shared_ptr<ImageEntity>> picturesOf(const ShapeList& shapes)
{
    std::vector<std::shared_ptr<ImageEntity>> out;
    for (const ShapePtr& s : shapes) {
        if (auto image = std::dynamic_pointer_cast<ImageEntity>(s))
            out.push_back(image);
        for (auto& inner : picturesOf(s->getSubShapeList()))
            out.push_back(inner);
    }
    return out;
}

// A PNG of w x h pixels in two colours, one bit a pixel: a few kilobytes however large, and a
// sixteenth of a byte a pixel decoded.
QByteArray twoColourPng(int w, int h)
{
    QImage image(w, h, QImage::Format_Mono);
    image.setColorTable(QVector<QRgb> {kRed, qRgb(255, 255, 255)});
    image.fill(0);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An SVG drawing of 10 x 10 holding `body` (pictures a drawing's reader decodes whole to tell
// that size).
QByteArray svgPicture(const QByteArray& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"10\" "
           "height=\"10\">"
           + body + "</svg>";
}

QByteArray svgDataUri(const QByteArray& svg)
{
    return "data:image/svg+xml;base64," + svg.toBase64();
}

// An icon whose one entry says it is side x side, around `png`.
QByteArray iconAround(const QByteArray& png, int side)
{
    uchar entry[16] = {uchar(side), uchar(side), 0, 0, 1, 0, 32, 0};
    qToLittleEndian<quint32>(quint32(png.size()), entry + 8);
    qToLittleEndian<quint32>(6 + 16, entry + 12);
    return QByteArray("\0\0\1\0\1\0", 6) + QByteArray(reinterpret_cast<const char*>(entry), 16) + png;
}

// `image` as PNG bytes written by Qt at the given quality (-1 its default).
QByteArray qtPng(const QImage& image, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(quality);
    return writer.write(image) ? bytes : QByteArray();
}

// Pixels of a picture `w` x `h` in the QImage format `format`, from `random`: noise, or runs of one
// colour (what a drawing holds), with some alpha where the format has it.
QImage randomPicture(QRandomGenerator& random, int w, int h, QImage::Format format)
{
    QImage image(w, h, format);
    const bool runs = random.bounded(2) == 0;
    if (format == QImage::Format_Indexed8) {
        QVector<QRgb> table;
        const bool grey = random.bounded(2) == 0;
        for (int i = 0, n = 1 + random.bounded(200); i < n; ++i) {
            const int g = random.bounded(256);
            table.push_back(grey ? qRgb(g, g, g) : QRgb(random.generate() | 0xff000000u));
        }
        image.setColorTable(table);
    }
    quint32 value = random.generate();
    for (int y = 0; y < h; ++y) {
        uchar* row = image.scanLine(y);
        const int bytes = image.bytesPerLine();
        for (int x = 0; x < bytes; ++x) {
            if (!runs || random.bounded(8) == 0)
                value = random.generate();
            row[x] = uchar(value);
        }
    }
    if (format == QImage::Format_Indexed8)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.scanLine(y)[x] = uchar(image.scanLine(y)[x] % image.colorCount());
    return image;
}

// A colour picture of noise, six bits a channel: its PNG is some three quarters of its pixels.
QImage sixBitNoise(QRandomGenerator& random, int side)
{
    QImage noise(side, side, QImage::Format_RGB888);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.bytesPerLine(); x += 4)
            qToLittleEndian<quint32>(random.generate() & 0x3f3f3f3fu,
                                     noise.scanLine(y) + std::min(x, noise.bytesPerLine() - 4));
    return noise;
}

// A PNG's chunk holding `data` compressed with zlib, after `prefix` (iCCP's name and method).
QByteArray zlibChunk(const char* type, const QByteArray& prefix, const QByteArray& data)
{
    return pngChunk(type, prefix + qCompress(data).mid(4)); // qCompress puts the size before the stream
}

// `bytes` with a big-endian 32-bit value for each of `values`.
QByteArray bigEndian(std::initializer_list<quint32> values)
{
    QByteArray out;
    for (const quint32 v : values) {
        char b[4];
        qToBigEndian(v, b);
        out.append(b, 4);
    }
    return out;
}

// The picture a record's "Image" text holds, decoded as the document reader decodes it.
QImage recordPicture(const utils::JsonObject& record)
{
    const utils::JsonValue* text = record.value("Image");
    if (!text)
        return QImage();
    const QByteArray png = QByteArray::fromBase64(QByteArray::fromStdString(text->toString()));
    return utils::Image::fromQImage(QImage::fromData(png, "png")).toQImage();
}

// The record of `shape` as a document writes it (streamed), and as the shape's own save makes it:
// the same text both ways, or empty.
QByteArray streamedRecord(const ShapeEntity& shape)
{
    std::string text;
    utils::JsonObject top;
    top.setValue("shapes", utils::JsonArray());
    const bool written = utils::writeJsonStreaming(
        top, true, 0, "shapes", 1, [&shape](size_t, utils::JsonRecordWriter& out) { return shape.saveStreamed(out); },
        [&text](const char* data, size_t size) {
            text.append(data, size);
            return true;
        },
        1000); // small pieces: the picture's text crosses many
    utils::JsonObject record;
    shape.save(record);
    utils::JsonObject whole;
    utils::JsonArray shapes;
    shapes.append(record);
    whole.setValue("shapes", shapes);
    return written && text == utils::writeJson(whole, true, 0) ? QByteArray::fromStdString(text) : QByteArray();
}

// A document of `count` picture records, each holding `png`, written at `path`: made of small
// pictures by the program, then their records' pictures swapped for `png` (the program itself
// would not save pictures past the bound).
bool writePictureDocument(const QString& path, const QByteArray& png, int count)
{
    const QByteArray small = palettePng(3, 2, 0xff123456);
    auto doc = std::make_shared<ZurDoc>();
    ShapeList shapes;
    for (int i = 0; i < count; ++i) {
        auto image = std::make_shared<ImageEntity>();
        utils::Image pixels;
        if (pixels.readFromMemory(small.constData(), size_t(small.size()), 254, 254) != kErrSuccess
            || image->changeOriginalImage(pixels) != kErrSuccess)
            return false;
        shapes.push_back(image);
    }
    doc->addShape(shapes);
    if (doc->saveAs(path.toStdWString()) != kErrSuccess)
        return false;
    QByteArray text = quorix::test::readAll(path);
    // Written as held: the small picture's own encoding, the same in every record.
    utils::JsonObject record;
    shapes.front()->save(record);
    const QByteArray written = record.value("Image")->toString().c_str();
    if (text.count(written) != count)
        return false;
    text.replace(written, png.toBase64());
    return quorix::test::writeAll(path, text);
}

} // namespace

class TestImportPictures : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Some 64 million pixels of one colour, and of one grey that is not a grey ramp's.
    const int m_side = 8000;
    QByteArray m_red;
    QByteArray m_grey;

    QString writeBeside(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        return quorix::test::writeAll(path, bytes) ? path : QString();
    }

    std::shared_ptr<GroupEntity> importFile(const QString& path, SdkError& err, ShapeMgr::LeftOut* leftOut = nullptr)
    {
        return ShapeMgr::importVectorFile(QFile::encodeName(path).toStdString(), err, nullptr, leftOut);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_red = palettePng(m_side, m_side, kRed);
        m_grey = palettePng(m_side, m_side, kGrey);
        QVERIFY(m_red.size() < 200000);
        QVERIFY(writeBeside(QStringLiteral("red.png"), m_red).size() > 0);
        QVERIFY(resetPeakMemory());
    }

    void cleanup()
    {
        utils::Image::failConversionsForTests(0);
        ShapeMgr::setDocumentMaxPictureBytesForTests(0);
    }

    // A picture of one palette colour is held as the colour it shows, one of greys as grey: the
    // smallest form that marks and shows the same.
    void picturesHeldInTheirSmallestForm_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("format"); // a QImage::Format
        QTest::newRow("a palette of one colour") << kRed << 3 << int(QImage::Format_Indexed8);
        QTest::newRow("a palette of one grey") << kGrey << 1 << int(QImage::Format_Indexed8);
        QTest::newRow("a palette of black and white") << qRgb(0, 0, 0) << 1 << int(QImage::Format_Indexed8);
        // A byte holds eight pixels of a row: the look-up reads no further than the row's bytes
        // (a wide last row shows a read past them under the address sanitizer).
        QTest::newRow("one bit, colour") << kRed << 3 << int(QImage::Format_Mono);
        QTest::newRow("one bit, least significant first") << kGrey << 1 << int(QImage::Format_MonoLSB);
    }
    void picturesHeldInTheirSmallestForm()
    {
        QFETCH(QRgb, colour);
        QFETCH(int, channels);
        QFETCH(int, format);
        QImage image(format == QImage::Format_Indexed8 ? 9 : 301, 7, QImage::Format(format));
        image.setColorTable({colour, qRgb(255, 255, 255)});
        image.fill(0);
        image.setPixel(4, 3, 1);
        const utils::Image held = utils::Image::fromQImage(image);
        QCOMPARE(held.channels(), channels);
        QCOMPARE(utils::Image::heldChannels(image), channels);
        QCOMPARE(held.toQImage().pixel(0, 0), colour);
        QCOMPARE(held.toQImage().pixel(4, 3), qRgb(255, 255, 255));
        QCOMPARE(held.toQImage().pixel(image.width() - 1, image.height() - 1), colour);
    }

    // A drawing of a few hundred bytes naming one large picture many times is refused at once:
    // every use counts at the picture's pixels, and the picture is decoded once.
    void usesOfALargePicturePastTheBound_data()
    {
        QTest::addColumn<QByteArray>("svg");
        const int n = usesPastTheBound(m_side, m_side, 3);
        QTest::newRow("a file beside the drawing") << usesOf("red.png", n, false);
        QTest::newRow("a data URI") << usesOf(dataUri(m_red), n, false);
        QTest::newRow("an image kept and used") << usesOf("red.png", n, true);
    }
    void usesOfALargePicturePastTheBound()
    {
        QFETCH(QByteArray, svg);
        const QString path = writeBeside(QStringLiteral("uses.svg"), svg);
        const PeakRise peak;
        SdkError err = kErrSuccess;
        const auto group = importFile(path, err);
        QVERIFY(!group);
        QCOMPARE(err, kErrMemoryNotEnough);
        // One picture decoded at most, far from what the uses would take.
        const double oneMb = costMb(m_side, m_side, 3);
        QVERIFY2(peak.mb() < 1.5 * oneMb,
                 qPrintable(QStringLiteral("peak %1 MB, a picture %2 MB").arg(peak.mb()).arg(oneMb)));
    }

    // Up to the bound the uses come in, sharing the one decoded picture.
    void usesOfALargePictureWithinTheBound()
    {
        const int n = usesPastTheBound(m_side, m_side, 3) - 1;
        QVERIFY(n >= 1);
        const QString path = writeBeside(QStringLiteral("within.svg"), usesOf("red.png", n, false));
        const PeakRise peak;
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut leftOut;
        const auto group = importFile(path, err, &leftOut);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QVERIFY(leftOut.empty());
        const auto pictures = picturesOf(group->getSubShapeList());
        QCOMPARE(int(pictures.size()), n);
        for (const auto& p : pictures) {
            const QImage& pixels = p->getOriginalImage().toQImage();
            QCOMPARE(pixels.size(), QSize(m_side, m_side));
            QCOMPARE(p->getOriginalImage().channels(), 3);
            QCOMPARE(pixels.pixel(m_side - 1, m_side - 1), kRed);
            QCOMPARE(pixels.constBits(), pictures.front()->getOriginalImage().toQImage().constBits());
        }
        const double oneMb = costMb(m_side, m_side, 3);
        QVERIFY2(peak.mb() < 1.5 * oneMb,
                 qPrintable(QStringLiteral("peak %1 MB, a picture %2 MB").arg(peak.mb()).arg(oneMb)));
    }

    // A lawful grey picture comes in as grey, within what it was weighed at: no 32-bit copy on
    // the way.
    void greyPictureWithinItsCost()
    {
        writeBeside(QStringLiteral("grey.png"), m_grey);
        const QString path = writeBeside(QStringLiteral("grey.svg"), usesOf("grey.png", 1, false));
        const PeakRise peak;
        SdkError err = kErrFailed;
        const auto group = importFile(path, err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        const auto pictures = picturesOf(group->getSubShapeList());
        QCOMPARE(int(pictures.size()), 1);
        QCOMPARE(pictures.front()->getOriginalImage().channels(), 1);
        QCOMPARE(pictures.front()->getOriginalImage().toQImage().pixel(10, 10), kGrey);
        const double costs = costMb(m_side, m_side, 1);
        QVERIFY2(peak.mb() < 1.2 * costs,
                 qPrintable(QStringLiteral("peak %1 MB, cost %2 MB").arg(peak.mb()).arg(costs)));
    }

    // A document of a few hundred kilobytes holding a large picture in many records is refused
    // when opened, before the record past the bound is decoded; the open document stays.
    void documentOfLargePictures_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<SdkError>("error");
        const int n = usesPastTheBound(m_side, m_side, 3);
        QTest::newRow("past the bound") << n << kErrMemoryNotEnough;
        QTest::newRow("within the bound") << n - 1 << kErrSuccess;
    }
    void documentOfLargePictures()
    {
        QFETCH(int, records);
        QFETCH(SdkError, error);
        const QString path = m_dir.filePath(QStringLiteral("pictures.orzr"));
        QVERIFY(writePictureDocument(path, m_red, records));
        QVERIFY(QFileInfo(path).size() < 2000000);
        auto doc = std::make_shared<ZurDoc>();
        doc->addShape({std::make_shared<ImageEntity>()});
        if (error != kErrSuccess)
            quorix::test::expectWarning(
                path
                + QStringLiteral(": shape record %1 holds a picture that does not fit in memory (0x220001)")
                      .arg(records - 1));
        const PeakRise peak;
        QCOMPARE(doc->open(path.toStdWString()), error);
        const double oneMb = costMb(m_side, m_side, 3);
        QVERIFY2(peak.mb() < 1.5 * oneMb,
                 qPrintable(QStringLiteral("peak %1 MB, a picture %2 MB").arg(peak.mb()).arg(oneMb)));
        const auto pictures = picturesOf(doc->getShapeList());
        if (error != kErrSuccess) {
            QCOMPARE(int(pictures.size()), 1); // the document as it was
            return;
        }
        QCOMPARE(int(pictures.size()), records);
        for (const auto& p : pictures) {
            QCOMPARE(p->getOriginalImage().toQImage().size(), QSize(m_side, m_side));
            QCOMPARE(p->getOriginalImage().toQImage().pixel(1, 1), kRed);
        }
    }

    // Records of the same picture share its pixels once read, as decoding each alone gives them,
    // each with its own resolution; a change to one leaves the others.
    void sharedRecordsMatchTheirOwnDecoding()
    {
        const QByteArray png = palettePng(40, 30, kRed);
        const QString path = m_dir.filePath(QStringLiteral("shared.orzr"));
        QVERIFY(writePictureDocument(path, png, 3));
        QByteArray text = quorix::test::readAll(path);
        // The second record at a resolution of its own.
        const int second = text.indexOf("\"ImageDPIX\"", text.indexOf("\"ImageDPIX\"") + 1);
        QVERIFY(second > 0);
        const int value = text.indexOf(':', second) + 1;
        text.replace(value, text.indexOf(',', value) - value, " 100");
        QVERIFY(quorix::test::writeAll(path, text));
        auto doc = std::make_shared<ZurDoc>();
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        const auto pictures = picturesOf(doc->getShapeList());
        QCOMPARE(int(pictures.size()), 3);
        utils::Image alone;
        QCOMPARE(alone.readFromMemory(png.constData(), size_t(png.size()), 254, 254), kErrSuccess);
        for (const auto& p : pictures)
            QCOMPARE(p->getOriginalImage().toQImage(), alone.toQImage());
        QCOMPARE(pictures[1]->getOriginalImage().dpiX(), 100.0);
        QCOMPARE(pictures[0]->getOriginalImage().dpiX(), 254.0);
        QCOMPARE(pictures[2]->getOriginalImage().dpiX(), 254.0);
        QImage changed = pictures[0]->getOriginalImage().toQImage();
        changed.setPixel(0, 0, qRgb(1, 2, 3));
        QCOMPARE(pictures[0]->changeOriginalImage(utils::Image::fromQImage(changed)), kErrSuccess);
        QCOMPARE(pictures[1]->getOriginalImage().toQImage().pixel(0, 0), kRed);
        QCOMPARE(pictures[0]->getOriginalImage().toQImage().pixel(0, 0), qRgb(1, 2, 3));
    }

    // The uses of pictures shared in one import give what importing each use alone gives: its
    // pixels, and its place.
    void sharedUsesMatchTheirOwnImport()
    {
        const QByteArray pngs[] = {palettePng(40, 30, kRed), palettePng(25, 50, kGrey), palettePng(7, 9, 0xff1e1ec8)};
        const QByteArray hrefs[] = {"a.png", dataUri(pngs[1]), "c.png"};
        writeBeside(QStringLiteral("a.png"), pngs[0]);
        writeBeside(QStringLiteral("c.png"), pngs[2]);
        QByteArray body = "<defs>" + imageElement(hrefs[2], 0, "kept") + "</defs>";
        std::vector<QByteArray> uses;
        for (int i = 0; i < 30; ++i) {
            const QByteArray use = i % 4 == 3
                                       ? "<use xlink:href=\"#kept\" x=\"" + QByteArray::number(i) + "\" y=\"7\"/>"
                                       : imageElement(hrefs[(i * 7) % 3], i);
            uses.push_back(use);
            body += use;
        }
        SdkError err = kErrFailed;
        const auto all = importFile(writeBeside(QStringLiteral("shared.svg"), svgOf(body)), err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(all);
        const auto pictures = picturesOf(all->getSubShapeList());
        QCOMPARE(pictures.size(), uses.size());
        // The group is centred on its own range: places compare against the first use's.
        const auto placeOf = [](const ImageEntity& p, const ImageEntity& first) {
            const Rect2dConcept a = p.getRange(), b = first.getRange();
            return QRectF(a.left() - b.left(), a.bottom() - b.bottom(), a.width(), a.height());
        };
        for (size_t i = 0; i < uses.size(); ++i) {
            const QByteArray alone = "<defs>" + imageElement(hrefs[2], 0, "kept") + "</defs>" + uses[0] + uses[i];
            const auto one = importFile(writeBeside(QStringLiteral("alone.svg"), svgOf(alone)), err);
            QCOMPARE(err, kErrSuccess);
            const auto own = picturesOf(one->getSubShapeList());
            QCOMPARE(own.size(), size_t(2));
            QCOMPARE(pictures[i]->getOriginalImage().toQImage(), own[1]->getOriginalImage().toQImage());
            QCOMPARE(pictures[i]->getOriginalImage().channels(), own[1]->getOriginalImage().channels());
            const QRectF shared = placeOf(*pictures[i], *pictures[0]), single = placeOf(*own[1], *own[0]);
            QVERIFY2(std::abs(shared.x() - single.x()) < 1e-6 && std::abs(shared.y() - single.y()) < 1e-6
                         && std::abs(shared.width() - single.width()) < 1e-6,
                     qPrintable(QStringLiteral("use %1").arg(i)));
        }
    }

    // A picture past the bound does not come into a document, and a document whose pictures
    // together pass it all the same (a picture changed in place, here the bound lowered) is not
    // saved (it could not be opened again): the old file stays.
    void documentPastTheBoundNotSaved()
    {
        const QString path = m_dir.filePath(QStringLiteral("kept.orzr"));
        auto doc = std::make_shared<ZurDoc>();
        utils::Image pixels;
        QCOMPARE(pixels.readFromMemory(m_red.constData(), size_t(m_red.size()), 254, 254), kErrSuccess);
        const auto add = [&] {
            auto image = std::make_shared<ImageEntity>();
            image->changeOriginalImage(pixels); // the same pixels, shared
            return doc->addShape({image});
        };
        const int n = usesPastTheBound(m_side, m_side, 3);
        for (int i = 0; i < n - 1; ++i)
            QCOMPARE(add(), kErrSuccess);
        QCOMPARE(doc->saveAs(path.toStdWString()), kErrSuccess);
        const QByteArray saved = quorix::test::readAll(path);
        QCOMPARE(add(), kErrMemoryNotEnough);
        QCOMPARE(int(picturesOf(doc->getShapeList()).size()), n - 1);
        ShapeMgr::setDocumentMaxPictureBytesForTests(size_t(ShapeMgr::picturesCostBytes(doc->getShapeList())) - 1);
        QCOMPARE(doc->save(), kErrMemoryNotEnough);
        ShapeMgr::setDocumentMaxPictureBytesForTests(0);
        QCOMPARE(quorix::test::readAll(path), saved);
        auto opened = std::make_shared<ZurDoc>();
        QCOMPARE(opened->open(path.toStdWString()), kErrSuccess);
        QCOMPARE(int(picturesOf(opened->getShapeList()).size()), n - 1);
    }

    // What an import lets in can be saved: a drawing's pictures are weighed against what a
    // document's may cost, not only against the drawing's own allowance, which a larger file
    // raises (a drawing of 5 MB may cost 1.28 GB). A grey picture and one with transparency that
    // pass it together are refused before the second is decoded, the refusal telling what they
    // need and what a document allows; through a document, nothing is added.
    void drawingPicturesPastWhatADocumentHolds()
    {
        QImage greyImage(9000, 9000, QImage::Format_Indexed8), clearImage(11585, 11585, QImage::Format_Indexed8);
        greyImage.setColorTable({kGrey});
        clearImage.setColorTable({qRgba(200, 30, 30, 128)});
        const auto pngOf = [](QImage& image) {
            image.fill(0);
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            return bytes;
        };
        const QByteArray grey = pngOf(greyImage), clear = pngOf(clearImage);
        const double greyCost = ImageEntity::pictureCostBytes(9000, 9000, utils::Image::heldChannels(greyImage));
        const double needed
            = greyCost + ImageEntity::pictureCostBytes(11585, 11585, utils::Image::heldChannels(clearImage));
        greyImage = clearImage = QImage();
        QVERIFY(greyCost < double(ShapeMgr::documentMaxPictureBytes()));
        QVERIFY(needed > double(ShapeMgr::documentMaxPictureBytes()));
        // Some 5 MB of comment after the pictures.
        const QByteArray svg = svgOf(imageElement(dataUri(grey), 0) + imageElement(dataUri(clear), 10) + "<!--"
                                     + QByteArray(5 << 20, ' ') + "-->");
        QVERIFY(ShapeMgr::vectorMaxCostBytes(size_t(svg.size())) >= ShapeMgr::documentMaxPictureBytes());

        const PeakRise peak;
        ShapeMgr::VectorWeight weight;
        SdkError err = kErrFailed;
        QVERIFY(
            !ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err, nullptr, nullptr, &weight));
        QCOMPARE(err, kErrMemoryNotEnough);
        QVERIFY(weight.pictures);
        QCOMPARE(weight.costBytes, needed);
        QCOMPARE(weight.allowedBytes, double(ShapeMgr::documentMaxPictureBytes()));
        QVERIFY2(
            peak.mb() < 1.5 * greyCost / (1 << 20),
            qPrintable(QStringLiteral("peak %1 MB, the grey picture %2 MB").arg(peak.mb()).arg(greyCost / (1 << 20))));

        auto doc = std::make_shared<ZurDoc>();
        doc->addShape({std::make_shared<ImageEntity>("kept")});
        QVERIFY(!doc->createVectorGraphData(svg.constData(), size_t(svg.size()), "svg", nullptr, nullptr, nullptr));
        QCOMPARE(ZurDoc::lastImportError(), kErrMemoryNotEnough);
        QCOMPARE(int(doc->getShapeList().size()), 1);
    }

    // A picture whose pixels cannot be allocated is never taken for an empty one: the document
    // is not opened (and the open one stays), the import leaves it out and says so.
    void pictureThatCannotBeAllocated()
    {
        const QByteArray one = palettePng(50, 40, kRed), two = palettePng(60, 30, 0xff1e1ec8);
        const QString path = m_dir.filePath(QStringLiteral("alloc.orzr"));
        QVERIFY(writePictureDocument(path, one, 2));
        auto doc = std::make_shared<ZurDoc>();
        doc->addShape({std::make_shared<ImageEntity>()});
        utils::Image::failConversionsForTests(1);
        quorix::test::expectWarning(
            path + QStringLiteral(": shape record 0 holds a picture that does not fit in memory (0x220001)"));
        QCOMPARE(doc->open(path.toStdWString()), kErrMemoryNotEnough);
        QCOMPARE(int(doc->getShapeList().size()), 1);
        utils::Image::failConversionsForTests(0);
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        for (const auto& p : picturesOf(doc->getShapeList()))
            QVERIFY(!p->getOriginalImage().isNull());

        writeBeside(QStringLiteral("one.png"), one);
        writeBeside(QStringLiteral("two.png"), two);
        const QString svg
            = writeBeside(QStringLiteral("alloc.svg"), svgOf(imageElement("one.png", 0) + imageElement("two.png", 10)));
        utils::Image::failConversionsForTests(1);
        QTest::ignoreMessage(QtWarningMsg, "SVG import: the picture \"one.png\" does not fit in memory; left out");
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut leftOut;
        const auto group = importFile(svg, err, &leftOut);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        const auto pictures = picturesOf(group->getSubShapeList());
        QCOMPARE(int(pictures.size()), 1);
        QCOMPARE(pictures.front()->getOriginalImage().width(), 60);
        QCOMPARE(leftOut, (ShapeMgr::LeftOut {{"image (out of memory)", 1}}));
    }

    // A FIFO named as a drawing's picture is left out and named, never waited on. The import
    // runs on a thread; should it wait all the same, the FIFO's other end is opened after a
    // deadline so that the test fails rather than hangs.
    void pictureThatIsAFifo()
    {
        const QString fifo = m_dir.filePath(QStringLiteral("pipe.png"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString svg = writeBeside(QStringLiteral("fifo.svg"),
                                        svgOf(imageElement("pipe.png", 0) + "<rect width=\"10\" height=\"10\"/>"));
        std::atomic<bool> done {false};
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut leftOut;
        std::shared_ptr<GroupEntity> group;
        QTest::ignoreMessage(QtWarningMsg,
                             "SVG import: the picture \"pipe.png\" is not a file that can be read; left out");
        std::thread import([&] {
            group = importFile(svg, err, &leftOut);
            done = true;
        });
        const bool finished = QTest::qWaitFor([&done] { return done.load(); }, 10000);
        if (!finished) {
            // Its reader is waiting in open(): a writer that comes and goes lets it read nothing.
            const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        import.join();
        QVERIFY2(finished, "the import waited on the FIFO");
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QCOMPARE(int(group->getSubShapeList().size()), 1);
        QCOMPARE(leftOut, (ShapeMgr::LeftOut {{"image", 1}}));
    }

    // A picture whose reader decodes it before it can tell its size (an SVG drawing renders every
    // picture inside it, whatever size it states for itself) is left out and named, nothing of
    // it decoded.
    void drawingUsedAsAPicture_data()
    {
        QTest::addColumn<QByteArray>("href");
        // Four pictures of m_side pixels inside a drawing that says it is 10 x 10.
        QByteArray inner;
        for (int i = 0; i < 4; ++i)
            inner += "<image xlink:href=\"" + dataUri(m_red) + "\" width=\"10\" height=\"10\"/>";
        writeBeside(QStringLiteral("inner.svg"), svgPicture(inner));
        QTest::newRow("beside the drawing") << QByteArray("inner.svg");
        QTest::newRow("a data URI") << svgDataUri(svgPicture(inner));
    }
    void drawingUsedAsAPicture()
    {
        QFETCH(QByteArray, href);
        const QString path = writeBeside(QStringLiteral("drawing.svg"),
                                         svgOf(imageElement(href, 0) + "<rect width=\"3\" height=\"3\"/>"));
        quorix::test::expectWarning(
            QRegularExpression(QStringLiteral("SVG import: the picture \"%1.*\" is an SVG drawing, not read as a "
                                              "picture; left out")
                                   .arg(QRegularExpression::escape(QString::fromLatin1(href.left(20))))));
        const PeakRise peak;
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut leftOut;
        const auto group = importFile(path, err, &leftOut);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QVERIFY(picturesOf(group->getSubShapeList()).empty());
        QCOMPARE(int(group->getSubShapeList().size()), 1);
        QCOMPARE(leftOut, (ShapeMgr::LeftOut {{"image (SVG drawing)", 1}}));
        // One of the pictures inside, decoded, would take a quarter of a gigabyte.
        QVERIFY2(peak.mb() < 0.1 * costMb(m_side, m_side, 3), qPrintable(QStringLiteral("peak %1 MB").arg(peak.mb())));
    }

    // An icon is weighed by the image its entry really holds, not by the size its directory
    // states; a lawful icon comes in at its entry's own size.
    void iconWeighedByItsEntry_data()
    {
        QTest::addColumn<QByteArray>("icon");
        QTest::addColumn<SdkError>("error");
        QTest::addColumn<QSize>("size");
        // 144 million pixels: past the bounds, a few kilobytes, 18 MB decoded.
        QTest::newRow("16 x 16 around a PNG past the bounds")
            << iconAround(twoColourPng(12000, 12000), 16) << kErrOutOfRange << QSize();
        QTest::newRow("16 x 16 around a PNG of 40 x 30")
            << iconAround(palettePng(40, 30, kRed), 16) << kErrSuccess << QSize(40, 30);
        // A directory stating its entry 4 GB long: the entry is what the file holds.
        QByteArray long4Gb = iconAround(palettePng(40, 30, kRed), 16);
        qToLittleEndian<quint32>(0xfffffff0u, long4Gb.data() + 6 + 8);
        QTest::newRow("an entry stating 4 GB") << long4Gb << kErrSuccess << QSize(40, 30);
        QImage small(16, 16, QImage::Format_ARGB32);
        small.fill(kRed);
        QByteArray bitmapIcon;
        QBuffer buffer(&bitmapIcon);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(small.save(&buffer, "ICO"));
        QTest::newRow("a bitmap entry") << bitmapIcon << kErrSuccess << QSize(16, 16);
        // The entry's size unstated (0), its bitmap header saying 100,000 a side.
        QByteArray huge = bitmapIcon;
        huge[6] = huge[7] = 0;
        qToLittleEndian<quint32>(100000, huge.data() + 22 + 4);
        qToLittleEndian<quint32>(200000, huge.data() + 22 + 8);
        QTest::newRow("a bitmap entry of 100,000 a side") << huge << kErrOutOfRange << QSize();
    }
    void iconWeighedByItsEntry()
    {
        QFETCH(QByteArray, icon);
        QFETCH(SdkError, error);
        QFETCH(QSize, size);
        const QString path = writeBeside(QStringLiteral("picture.ico"), icon);
        const PeakRise peak;
        SdkError err = kErrFailed;
        const auto image = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), "", nullptr, err);
        QCOMPARE(err, error);
        QCOMPARE(bool(image), error == kErrSuccess);
        QVERIFY2(peak.mb() < 6, qPrintable(QStringLiteral("peak %1 MB").arg(peak.mb())));
        if (image) {
            QCOMPARE(image->getOriginalImage().toQImage().size(), size);
            QCOMPARE(image->getOriginalImage().toQImage().pixel(size.width() - 1, size.height() - 1), kRed);
        }
    }

    // A GIF is weighed by the larger of its logical screen and its frames before anything is
    // decoded, on every way in (a picture file, a drawing's picture, a document's record): its
    // reader states its first frame's size, but its decoder fills the whole screen in 32-bit
    // colour. A screen past the bounds, or one whose decoding costs more than a document's
    // pictures may, around a frame of one pixel, is refused with the memory untaken; a lawful
    // GIF comes in at its screen's size, within what it was weighed at.
    void gifWeighedByItsScreen_data()
    {
        QTest::addColumn<QByteArray>("gif");
        QTest::addColumn<SdkError>("error"); // of the picture file
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("measured"); // the peak is held to the weight, not to 50 MB
        QTest::newRow("a screen of 65535 x 4096 around one pixel")
            << redGif(65535, 4096, 0, 0, 1, 1) << kErrOutOfRange << QSize() << false;
        // Within the bounds by its pixels: 537 MB in 32-bit colour beside the picture made of it.
        QTest::newRow("a screen of 11585 x 11585 around one pixel")
            << redGif(11585, 11585, 0, 0, 1, 1) << kErrMemoryNotEnough << QSize() << false;
        QTest::newRow("a frame placed past the bounds on a screen of one pixel")
            << redGif(1, 1, 65000, 4000, 1, 1) << kErrOutOfRange << QSize() << false;
        QTest::newRow("a lawful GIF") << redGif(300, 200, 0, 0, 300, 200) << kErrSuccess << QSize(300, 200) << false;
        QTest::newRow("a lawful GIF, transparent")
            << redGif(300, 200, 0, 0, 300, 200, true) << kErrSuccess << QSize(300, 200) << false;
        QTest::newRow("a lawful GIF whose frame is smaller than its screen")
            << redGif(400, 300, 10, 20, 30, 40) << kErrSuccess << QSize(400, 300) << false;
        // 24 MB in 32-bit colour and 18 MB held: weighed at 48 MB, measured within it.
        QTest::newRow("a lawful GIF of 3000 x 2000")
            << redGif(3000, 2000, 0, 0, 3000, 2000) << kErrSuccess << QSize(3000, 2000) << true;
    }
    void gifWeighedByItsScreen()
    {
        QFETCH(QByteArray, gif);
        QFETCH(SdkError, error);
        QFETCH(QSize, size);
        QFETCH(bool, measured);
        const QString path = writeBeside(QStringLiteral("picture.gif"), gif);
        double weighed = 0;
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QImageReader reader(&file, "gif");
            const QSize stated = ImageEntity::statedPictureSize(reader, weighed);
            QCOMPARE(stated.isValid(), true);
            QCOMPARE(file.pos(), qint64(0));
        }
        const double megabytes = measured ? weighed / (1 << 20) : 50;
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer pads every block and keeps freed ones aside: a lawful picture's peak says
        // nothing of its weight there. A refusal before decoding still holds well under 50 MB.
        const bool weighable = !measured;
#else
        const bool weighable = true;
#endif
        const auto checkPixels = [&](const utils::Image& picture) {
            QCOMPARE(picture.toQImage().size(), size);
            const QImage pixels = picture.toQImage();
            // The frame's first pixel is red, wherever the frame lies.
            const QByteArray head = gif.mid(6 + 7 + 6 + (gif.at(6 + 7 + 6) == '!' ? 8 : 0) + 1, 4);
            const int left = uchar(head[0]) | uchar(head[1]) << 8, top = uchar(head[2]) | uchar(head[3]) << 8;
            QCOMPARE(pixels.pixel(left, top), 0xffc81e1eu);
        };
        {
            const PeakRise peak;
            SdkError err = kErrFailed;
            const auto image = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), "", nullptr, err);
            QCOMPARE(err, error);
            QCOMPARE(bool(image), error == kErrSuccess);
            QVERIFY2(!weighable || peak.mb() < megabytes,
                     qPrintable(QStringLiteral("picture file: peak %1 MB").arg(peak.mb())));
            if (image)
                checkPixels(image->getOriginalImage());
        }
        {
            const QString svg = writeBeside(QStringLiteral("gif.svg"), usesOf("picture.gif", 1, false));
            const PeakRise peak;
            SdkError err = kErrFailed;
            const auto group = importFile(svg, err);
            QVERIFY2(!weighable || peak.mb() < megabytes,
                     qPrintable(QStringLiteral("drawing: peak %1 MB").arg(peak.mb())));
            // Refused as the picture file is.
            QCOMPARE(err, error);
            const auto pictures
                = group ? picturesOf(group->getSubShapeList()) : std::vector<std::shared_ptr<ImageEntity>>();
            QCOMPARE(pictures.size(), size_t(error == kErrSuccess ? 1 : 0));
            if (!pictures.empty())
                checkPixels(pictures.front()->getOriginalImage());
        }
        {
            const QString document = m_dir.filePath(QStringLiteral("gif.orzr"));
            QVERIFY(writePictureDocument(document, gif, 1));
            auto doc = std::make_shared<ZurDoc>();
            // Past the bounds the record is malformed; past the memory it is said so.
            if (error == kErrMemoryNotEnough)
                quorix::test::expectWarning(
                    document
                    + QStringLiteral(": shape record 0 holds a picture that does not fit in memory (0x220001)"));
            else if (error != kErrSuccess)
                quorix::test::expectWarning(document + QStringLiteral(": shape record 0 is malformed (0x210006)"));
            const PeakRise peak;
            const SdkError opened = doc->open(document.toStdWString());
            QVERIFY2(!weighable || peak.mb() < megabytes,
                     qPrintable(QStringLiteral("document: peak %1 MB").arg(peak.mb())));
            QCOMPARE(opened == kErrSuccess, error == kErrSuccess);
            if (opened == kErrSuccess) {
                const auto pictures = picturesOf(doc->getShapeList());
                QCOMPARE(pictures.size(), size_t(1));
                checkPixels(pictures.front()->getOriginalImage());
            }
        }
    }

    // No name inside a picture is opened: an SVG drawing used as a picture would have its own
    // reader open what it names, past the folder rule and the regular-file check. A picture
    // outside the drawing's folder never comes in; a FIFO is never waited on (should the import
    // wait all the same, the FIFO's other end is opened after a deadline so that the test fails
    // rather than hangs).
    void namesInsideAPictureNotOpened_data()
    {
        QTest::addColumn<QString>("drawing");
        QTest::addColumn<QByteArray>("href");
        static QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString outside = elsewhere.filePath(QStringLiteral("outside.png"));
        QVERIFY(quorix::test::writeAll(outside, palettePng(10, 10, kRed)));
        const QString fifo = elsewhere.filePath(QStringLiteral("pipe.png"));
        if (!QFileInfo::exists(fifo))
            QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const auto naming = [](const QString& file) {
            return svgPicture("<image xlink:href=\"" + file.toUtf8() + "\" width=\"10\" height=\"10\"/>");
        };
        writeBeside(QStringLiteral("names-outside.svg"), naming(outside));
        QTest::newRow("outside the folder, named by a picture beside the drawing")
            << QStringLiteral("drawing-outside.svg") << QByteArray("names-outside.svg");
        QTest::newRow("outside the folder, named by a data URI")
            << QStringLiteral("drawing-outside-uri.svg") << svgDataUri(naming(outside));
        writeBeside(QStringLiteral("names-fifo.svg"), naming(fifo));
        QTest::newRow("a FIFO named by a picture beside the drawing")
            << QStringLiteral("drawing-fifo.svg") << QByteArray("names-fifo.svg");
        QTest::newRow("a FIFO named by a data URI")
            << QStringLiteral("drawing-fifo-uri.svg") << svgDataUri(naming(fifo));
        m_fifo = fifo;
    }
    void namesInsideAPictureNotOpened()
    {
        QFETCH(QString, drawing);
        QFETCH(QByteArray, href);
        const QString svg = writeBeside(drawing, svgOf(imageElement(href, 0) + "<rect width=\"10\" height=\"10\"/>"));
        quorix::test::expectWarning(
            QRegularExpression(QStringLiteral(".* is an SVG drawing, not read as a picture; left out")));
        std::atomic<bool> done {false};
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut leftOut;
        std::shared_ptr<GroupEntity> group;
        std::thread import([&] {
            group = importFile(svg, err, &leftOut);
            done = true;
        });
        const bool finished = QTest::qWaitFor([&done] { return done.load(); }, 10000);
        if (!finished) {
            const int writer = ::open(QFile::encodeName(m_fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        import.join();
        QVERIFY2(finished, "the import waited on the FIFO");
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QVERIFY(picturesOf(group->getSubShapeList()).empty());
        QCOMPARE(leftOut, (ShapeMgr::LeftOut {{"image (SVG drawing)", 1}}));
    }

    // A document whose picture record holds an SVG drawing naming a file outside its folder is
    // refused and says why; the file is not read, the open document stays.
    void documentWithADrawingAsItsPicture()
    {
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(QStringLiteral("outside.png"));
        QVERIFY(quorix::test::writeAll(outside, palettePng(10, 10, kRed)));
        const QByteArray drawing
            = svgPicture("<image xlink:href=\"" + outside.toUtf8() + "\" width=\"10\" height=\"10\"/>");
        const QString path = m_dir.filePath(QStringLiteral("drawing-picture.orzr"));
        QVERIFY(writePictureDocument(path, drawing, 1));
        auto doc = std::make_shared<ZurDoc>();
        doc->addShape({std::make_shared<ImageEntity>()});
        quorix::test::expectWarning(
            path + QStringLiteral(": shape record 0 holds an SVG drawing as its picture, not read (0x210002)"));
        QCOMPARE(doc->open(path.toStdWString()), kErrIllegalShape);
        const auto kept = picturesOf(doc->getShapeList());
        QCOMPARE(int(kept.size()), 1);
        QVERIFY(kept.front()->getOriginalImage().isNull()); // the document as it was
    }

    // A picture nobody changed is written as the bytes it was read from: a document opened and
    // saved holds its pictures' text as it was.
    void unchangedPictureSavedAsRead_data()
    {
        QTest::addColumn<QByteArray>("png");
        QImage gradient(300, 200, QImage::Format_RGB32);
        for (int y = 0; y < gradient.height(); ++y)
            for (int x = 0; x < gradient.width(); ++x)
                gradient.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        // Written by another program's choices (the strongest compression): never what encoding
        // the pixels anew here gives.
        QTest::newRow("colour") << qtPng(gradient, 0);
        QTest::newRow("grey") << qtPng(gradient.convertToFormat(QImage::Format_Grayscale8), 0);
        QTest::newRow("palette") << qtPng(gradient.convertToFormat(QImage::Format_Indexed8), 0);
    }
    void unchangedPictureSavedAsRead()
    {
        QFETCH(QByteArray, png);
        const QString path = m_dir.filePath(QStringLiteral("as-read.orzr"));
        QVERIFY(writePictureDocument(path, png, 2));
        auto doc = std::make_shared<ZurDoc>();
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        const QString again = m_dir.filePath(QStringLiteral("as-read-again.orzr"));
        QCOMPARE(doc->saveAs(again.toStdWString()), kErrSuccess);
        QCOMPARE(quorix::test::readAll(again).count(png.toBase64()), 2);
        // Imported from a PNG file, the same.
        const QString file = writeBeside(QStringLiteral("as-read.png"), png);
        SdkError err = kErrFailed;
        const auto imported = ShapeMgr::importBitmapFile(QFile::encodeName(file).toStdString(), "", nullptr, err);
        QCOMPARE(err, kErrSuccess);
        utils::JsonObject record;
        imported->save(record);
        QCOMPARE(QByteArray::fromStdString(record.value("Image")->toString()), png.toBase64());
    }

    // A picture changed after it was read is never written as the stale bytes: replaced by an
    // edited copy, resized, or written in place through a view of its bits (as an editor
    // working on the shared pixels would).
    void changedPictureNotWrittenStale_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("an edited copy") << 0;
        QTest::newRow("resized") << 1;
        QTest::newRow("written in place") << 2;
        QTest::newRow("another resolution only") << 3;
    }
    void changedPictureNotWrittenStale()
    {
        QFETCH(int, change);
        const QByteArray png = qtPng(QImage::fromData(palettePng(60, 40, kRed)), 0);
        const QString path = m_dir.filePath(QStringLiteral("stale.orzr"));
        QVERIFY(writePictureDocument(path, png, 1));
        auto doc = std::make_shared<ZurDoc>();
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        auto picture = picturesOf(doc->getShapeList()).front();
        QVERIFY(picture->getOriginalImage().keepsEncodedPng());
        utils::Image changed = picture->getOriginalImage();
        switch (change) {
        case 0: {
            QImage edited = changed.toQImage();
            edited.setPixel(5, 5, qRgb(1, 2, 3));
            changed = utils::Image::fromQImage(edited, changed.dpiX(), changed.dpiY());
            break;
        }
        case 1:
            changed.resizeTo(30, 20);
            break;
        case 2:
            const_cast<uchar*>(changed.toQImage().constBits())[0] ^= 0xff;
            break;
        case 3:
            changed = changed.withResolution(100, 100);
            break;
        }
        QCOMPARE(picture->changeOriginalImage(changed), kErrSuccess);
        QCOMPARE(picture->getOriginalImage().keepsEncodedPng(), change == 3);
        const QByteArray text = streamedRecord(*picture);
        QVERIFY(!text.isEmpty());
        QCOMPARE(text.contains(png.toBase64()), change == 3);
        utils::JsonObject record;
        picture->save(record);
        QCOMPARE(recordPicture(record), picture->getOriginalImage().toQImage());
        QCOMPARE(recordPicture(record).pixel(0, 0) == kRed, change != 2);
    }

    // Stress against the plain path: pictures of every held form, read from PNG files (kept) or
    // made here (encoded anew), copied, re-resolved, edited and resized in random turns; each
    // record, streamed or made whole (the same text), decodes to exactly the pixels held, as Qt's
    // own encoding of them does.
    void writtenPicturesMatchThePlainPath()
    {
        QRandomGenerator random(130);
        const QImage::Format formats[] = {QImage::Format_Grayscale8, QImage::Format_RGB888, QImage::Format_RGB32,
                                          QImage::Format_ARGB32, QImage::Format_Indexed8};
        for (int round = 0; round < 300; ++round) {
            const QImage::Format format = formats[random.bounded(5)];
            const QImage source = randomPicture(random, 1 + random.bounded(70), 1 + random.bounded(50), format);
            auto entity = std::make_shared<ImageEntity>();
            if (random.bounded(2) == 0) {
                // As a document reads it: the PNG kept.
                utils::JsonObject record;
                entity->save(record);
                record.set("Image", qtPng(source, random.bounded(2) ? -1 : 0).toBase64().toStdString());
                record.set("ImageDPIX", 254.0);
                record.set("ImageDPIY", 254.0);
                SdkError err = kErrFailed;
                const ShapePtr read = ShapeMgr::createFromJson(record, err, true);
                QCOMPARE(err, kErrSuccess);
                entity = std::dynamic_pointer_cast<ImageEntity>(read);
                QVERIFY(entity);
            } else {
                QCOMPARE(entity->changeOriginalImage(utils::Image::fromQImage(source)), kErrSuccess);
            }
            for (int turn = 0, turns = random.bounded(4); turn < turns; ++turn) {
                utils::Image p = entity->getOriginalImage();
                switch (random.bounded(4)) {
                case 0:
                    entity = std::dynamic_pointer_cast<ImageEntity>(entity->clone(false));
                    continue;
                case 1:
                    p = p.withResolution(100 + random.bounded(300), 100 + random.bounded(300));
                    break;
                case 2: {
                    QImage edited = p.toQImage();
                    edited.setPixel(random.bounded(edited.width()), random.bounded(edited.height()),
                                    edited.format() == QImage::Format_Grayscale8 ? 7u : 0x80102030u);
                    p = utils::Image::fromQImage(edited, p.dpiX(), p.dpiY());
                    break;
                }
                case 3:
                    p.resizeTo(1 + random.bounded(40), 1 + random.bounded(40));
                    break;
                }
                QCOMPARE(entity->changeOriginalImage(p), kErrSuccess);
            }
            const QByteArray text = streamedRecord(*entity);
            QVERIFY2(!text.isEmpty(), qPrintable(QStringLiteral("round %1").arg(round)));
            utils::JsonObject record;
            entity->save(record);
            const utils::Image& held = entity->getOriginalImage();
            const QImage written = recordPicture(record);
            QVERIFY2(written == held.toQImage(), qPrintable(QStringLiteral("round %1").arg(round)));
            const std::vector<uint8_t> plain = held.writeToMemory(".png");
            QCOMPARE(utils::Image::fromQImage(QImage::fromData(plain.data(), int(plain.size()), "png")).toQImage(),
                     written);
        }
    }

    // Saving a document of a large picture takes no more than a fraction of its encoded bytes
    // beyond what is held: the picture's text is written in pieces, from the bytes read or from
    // one encoding as it goes.
    void savingAPictureTakesLittleMemory_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("as read") << false;
        QTest::newRow("edited, encoded anew") << true;
    }
    void savingAPictureTakesLittleMemory()
    {
        QFETCH(bool, edited);
        QRandomGenerator random(8);
        QImage noise = sixBitNoise(random, 2500);
        const QByteArray png = qtPng(noise);
        const double encodedMb = png.size() / double(1 << 20);
        const QString path = m_dir.filePath(QStringLiteral("noise.orzr"));
        QVERIFY(writePictureDocument(path, png, 1));
        auto doc = std::make_shared<ZurDoc>();
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        noise = QImage();
        QVERIFY(picturesOf(doc->getShapeList()).front()->getOriginalImage().keepsEncodedPng());
        if (edited) {
            auto picture = picturesOf(doc->getShapeList()).front();
            QImage changed = picture->getOriginalImage().toQImage();
            changed.setPixel(0, 0, qRgb(1, 2, 3));
            QCOMPARE(picture->changeOriginalImage(utils::Image::fromQImage(changed)), kErrSuccess);
        }
        const PeakRise peak;
        QCOMPARE(doc->saveAs(m_dir.filePath(QStringLiteral("noise-again.orzr")).toStdWString()), kErrSuccess);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer keeps freed blocks aside and pads every block: the heap's rise says nothing
        // there.
        QSKIP("memory is measured in the plain build");
#endif
        QVERIFY2(peak.mb() < 0.4 * encodedMb,
                 qPrintable(QStringLiteral("peak %1 MB, encoded %2 MB").arg(peak.mb()).arg(encodedMb)));
    }

    // Opening a document of a large picture holds its text once: the file as read, the picture's
    // text decoded from it straight into the bytes the picture keeps, never again as a string or a
    // copy of one (each some four thirds of the PNG), and given back before the pixels are
    // decoded.
    void openingAPictureTakesLittleMemory()
    {
        QRandomGenerator random(9);
        QImage noise = sixBitNoise(random, 2500);
        const QByteArray png = qtPng(noise);
        const QString path = m_dir.filePath(QStringLiteral("noise-open.orzr"));
        QVERIFY(writePictureDocument(path, png, 1));
        const double fileMb = QFileInfo(path).size() / double(1 << 20);
        const double keptMb = (png.size() + 2500.0 * 2500.0 * 3.0) / double(1 << 20);
        auto doc = std::make_shared<ZurDoc>();
        const PeakRise peak;
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        const double peakMb = peak.mb();
        const auto pictures = picturesOf(doc->getShapeList());
        QCOMPARE(int(pictures.size()), 1);
        QCOMPARE(pictures.front()->getOriginalImage().encodedPng(), png);
        QCOMPARE(pictures.front()->getOriginalImage().toQImage(), utils::Image::fromQImage(noise).toQImage());
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("memory is measured in the plain build");
#endif
        // What is kept, and the PNG reader's own buffers (measured: 0.3 of the file's text; the
        // text itself held with the pixels would be 1 more, each copy of it 1 more again).
        QVERIFY2(peakMb < keptMb + 0.75 * fileMb,
                 qPrintable(QStringLiteral("peak %1 MB, kept %2 MB, file %3 MB").arg(peakMb).arg(keptMb).arg(fileMb)));
    }

    // Every kind of PNG reads as Qt's reader reads it, in the form the picture is held in: the
    // colour kind Qt reads in a wider form is decoded straight into the held one, every other kind
    // (and a file only Qt's reader reads whole) by Qt as before. Not a pixel differs, nor the
    // resolution.
    void pngKindsReadAsQtReadsThem_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<bool>("straight"); // decoded straight into the held form
        QTest::addColumn<double>("dpi");
        QRandomGenerator random(31);
        const auto png = [&random](int type, int depth, bool interlaced = false, const QByteArray& chunks = {}) {
            return randomPng(random, 61, 47, type, depth, interlaced, chunks);
        };
        // A palette of `n` colours (greys when `grey`).
        const auto palette = [&random](int n, bool grey) {
            QByteArray table;
            for (int i = 0; i < n; ++i) {
                const char g = char(random.bounded(256));
                table.append(grey ? QByteArray(3, g)
                                  : QByteArray(1, char(random.bounded(256))) + char(random.bounded(256))
                                        + char(random.bounded(256)));
            }
            return pngChunk("PLTE", table);
        };
        const auto alphas = [&random](int n, bool opaque) {
            QByteArray a;
            for (int i = 0; i < n; ++i)
                a.append(opaque ? char(255) : char(random.bounded(256)));
            return pngChunk("tRNS", a);
        };
        const double screen = utils::Image::getDefaultDPI();
        const QByteArray chromaticities
            = pngChunk("cHRM", bigEndian({31270, 32900, 64000, 33000, 30000, 60000, 15000, 6000}));
        const QByteArray gamma = pngChunk("gAMA", bigEndian({45455}));
        const QByteArray icc
            = zlibChunk("iCCP", QByteArray("sRGB\0\0", 6), QColorSpace(QColorSpace::SRgb).iccProfile());
        const QByteArray at300 = pngChunk("pHYs", bigEndian({11811, 11811}) + '\1');
        const QByteArray rgb = png(2, 8);

        QTest::newRow("RGB") << rgb << true << screen;
        QTest::newRow("RGB, interlaced") << png(2, 8, true) << true << screen;
        QTest::newRow("RGB, gamma and chromaticities") << png(2, 8, false, gamma + chromaticities) << true << screen;
        QTest::newRow("RGB, sRGB") << png(2, 8, false, pngChunk("sRGB", QByteArray(1, '\0'))) << true << screen;
        QTest::newRow("RGB, ICC profile") << png(2, 8, false, icc) << true << screen;
        QTest::newRow("RGB, 300 dpi") << png(2, 8, false, at300) << true << 11811 * 0.0254;
        QTest::newRow("RGB, 2:1 pixels of no unit")
            << png(2, 8, false, pngChunk("pHYs", bigEndian({2, 1}) + '\0')) << true << screen;
        QTest::newRow("RGB, transparent colour")
            << png(2, 8, false, pngChunk("tRNS", QByteArray(6, '\0'))) << false << screen;
        QTest::newRow("RGB, 16 bits") << png(2, 16) << false << screen;
        // Not 16-bit RGB with a transparent colour: Qt 5.15's reader gives some pixels an alpha
        // from whatever memory held (seen past three quarters of the first row), another picture
        // each time; read by Qt as before.
        // Qt's reader makes up the last CRC of a file that lacks it; libpng refuses such a file.
        QTest::newRow("RGB, end without its CRC") << rgb.left(rgb.size() - 4) << false << screen;
        QTest::newRow("RGBA") << png(6, 8) << false << screen;
        QTest::newRow("RGBA, 16 bits, interlaced") << png(6, 16, true) << false << screen;
        QTest::newRow("grey") << png(0, 8) << false << screen;
        QTest::newRow("grey, 1 bit") << png(0, 1) << false << screen;
        QTest::newRow("grey, 2 bits, interlaced") << png(0, 2, true) << false << screen;
        QTest::newRow("grey, 4 bits, transparent grey")
            << png(0, 4, false, pngChunk("tRNS", QByteArray("\0\5", 2))) << false << screen;
        QTest::newRow("grey, transparent grey")
            << png(0, 8, false, pngChunk("tRNS", QByteArray("\0\x80", 2))) << false << screen;
        QTest::newRow("grey, 16 bits") << png(0, 16) << false << screen;
        QTest::newRow("grey, 16 bits, transparent grey")
            << png(0, 16, false, pngChunk("tRNS", QByteArray("\x12\x34", 2))) << false << screen;
        QTest::newRow("grey and alpha") << png(4, 8) << false << screen;
        QTest::newRow("grey and alpha, 16 bits") << png(4, 16, false, at300) << false << 11811 * 0.0254;
        QTest::newRow("palette") << png(3, 8, false, palette(256, false)) << false << screen;
        QTest::newRow("palette of greys") << png(3, 8, false, palette(256, true)) << false << screen;
        QTest::newRow("palette, transparent entries")
            << png(3, 8, false, palette(256, false) + alphas(100, false)) << false << screen;
        QTest::newRow("palette, opaque tRNS")
            << png(3, 8, false, palette(256, false) + alphas(256, true)) << false << screen;
        QTest::newRow("palette, 4 bits, interlaced") << png(3, 4, true, palette(16, false)) << false << screen;
        QTest::newRow("palette, 1 bit") << png(3, 1, false, palette(2, false)) << false << screen;
    }
    void pngKindsReadAsQtReadsThem()
    {
        QFETCH(QByteArray, png);
        QFETCH(bool, straight);
        QFETCH(double, dpi);
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        const QImage qt = reader.read();
        QVERIFY2(!qt.isNull(), qPrintable(reader.errorString()));
        // Converted as the reading converts it: in place, the reader's picture its only holder.
        const QImage held = utils::Image::fromQImage(qt.copy()).toQImage();
        const QImage decoded = utils::Image::readPngInHeldFormat(png);
        QCOMPARE(!decoded.isNull(), straight);
        if (straight) {
            QCOMPARE(decoded.format(), held.format());
            QCOMPARE(decoded, held);
            QCOMPARE(decoded.dotsPerMeterX(), qt.dotsPerMeterX());
            QCOMPARE(decoded.dotsPerMeterY(), qt.dotsPerMeterY());
        }
        // The file imported, read whole (as a document's picture is): Qt's pixels held, whichever
        // way they were decoded.
        QVERIFY(png.size() <= 61 * 47 * 4 || !straight);
        SdkError err = kErrSuccess;
        const QString path = writeBeside(QStringLiteral("kind.png"), png);
        const auto picture = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), "", nullptr, err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(picture);
        const utils::Image& read = picture->getOriginalImage();
        QCOMPARE(read.toQImage().format(), held.format());
        QCOMPARE(read.toQImage(), held);
        QCOMPARE(read.dpiX(), dpi);
        QCOMPARE(read.dpiY(), dpi);
    }

    // A PNG cut short, damaged, or stating more pixels than a picture may have is refused with the
    // error it had before, its pixels never taken.
    void damagedPngsRefused_data()
    {
        QTest::addColumn<QByteArray>("png");
        QTest::addColumn<SdkError>("expected");
        QRandomGenerator random(32);
        const QByteArray rgb = randomPng(random, 61, 47, 2, 8, false);
        const int pixels = rgb.indexOf("IDAT") + 4;
        QByteArray damaged = rgb;
        damaged[pixels + 100] = char(damaged[pixels + 100] ^ 1);
        QByteArray wrongCrc = rgb;
        const int crc = pixels + qFromBigEndian<quint32>(rgb.constData() + pixels - 8);
        wrongCrc[crc] = char(wrongCrc[crc] ^ 1);
        QTest::newRow("cut short in its pixels") << rgb.left(pixels + 2000) << kErrParser;
        QTest::newRow("interlaced, cut short")
            << randomPng(random, 61, 47, 2, 8, true).left(pixels + 2000) << kErrParser;
        QTest::newRow("a wrong CRC on its pixels") << wrongCrc << kErrParser;
        QTest::newRow("damaged pixels") << damaged << kErrParser;
        const auto stated = [](quint32 side) {
            QByteArray header = bigEndian({side, side});
            header.append("\x08\x02\0\0\0", 5);
            return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header)
                   + pngChunk("IDAT", qCompress(QByteArray(100, '\0')).mid(4)) + pngChunk("IEND", QByteArray());
        };
        QTest::newRow("60000 x 60000 stated, a tiny body") << stated(60000) << kErrOutOfRange;
        // Within the bounds: the decoders take the pixels' memory, and give it back untouched.
        QTest::newRow("11000 x 11000 stated, a tiny body") << stated(11000) << kErrParser;
    }
    void damagedPngsRefused()
    {
        QFETCH(QByteArray, png);
        QFETCH(SdkError, expected);
        const QString path = writeBeside(QStringLiteral("damaged.png"), png);
        SdkError err = kErrSuccess;
        const PeakRise peak;
        const auto picture = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), "", nullptr, err);
        QCOMPARE(err, expected);
        QVERIFY(!picture);
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer writes the shadow of every block it hands out, an eighth of the block:
        // pixels taken and given back untouched show there (43 MB for the 11000 x 11000 row).
        if (QByteArray(QTest::currentDataTag()).contains("stated, a tiny body") && expected != kErrOutOfRange)
            QSKIP("memory of pixels taken is measured in the plain build");
#endif
        QVERIFY2(peak.mb() < 8, qPrintable(QStringLiteral("peak %1 MB").arg(peak.mb())));
    }

    // Reading a large colour PNG holds the file's bytes (kept to be written again) and the picture
    // held, never the 32-bit picture Qt's reader gives beside them (a third more than held).
    void readingAColourPngHoldsItOnce()
    {
        QRandomGenerator random(33);
        const int side = 4000;
        QImage noise = sixBitNoise(random, side);
        const QString path = writeBeside(QStringLiteral("noise-4000.png"), qtPng(noise));
        QVERIFY(!path.isEmpty());
        const double fileMb = QFileInfo(path).size() / double(1 << 20);
        const double heldMb = 3.0 * side * side / double(1 << 20);
        SdkError err = kErrSuccess;
        const PeakRise peak;
        const auto picture = ShapeMgr::importBitmapFile(QFile::encodeName(path).toStdString(), "", nullptr, err);
        const double peakMb = peak.mb();
        QCOMPARE(err, kErrSuccess);
        QVERIFY(picture);
        QCOMPARE(picture->getOriginalImage().toQImage(), noise);
        QVERIFY(picture->getOriginalImage().keepsEncodedPng());
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("memory is measured in the plain build");
#endif
        // The file and the pixels held, and an eighth of those for the decoder's rows and window
        // (measured: under a megabyte); the 32-bit picture beside them would be a third more.
        QVERIFY2(peakMb < fileMb + heldMb * 9 / 8,
                 qPrintable(QStringLiteral("peak %1 MB, file %2 MB, held %3 MB").arg(peakMb).arg(fileMb).arg(heldMb)));
    }

    // A picture's text reads the same however the parser hands it over: escaped characters cut it
    // into pieces, and a picture in a group is read aside as one at the top.
    void pictureTextEscapedOrInAGroup_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("as written") << "plain";
        QTest::newRow("every '/' escaped") << "slashes";
        QTest::newRow("letters as \\u escapes") << "letters";
        QTest::newRow("in a group") << "group";
    }
    void pictureTextEscapedOrInAGroup()
    {
        QFETCH(QString, form);
        QRandomGenerator random(21);
        const QImage source = randomPicture(random, 61, 47, QImage::Format_RGB888);
        const QByteArray png = qtPng(source);
        const QByteArray b64 = png.toBase64();
        QVERIFY(b64.contains('/') && b64.contains('A'));
        const QString path = m_dir.filePath(QStringLiteral("escaped.orzr"));
        if (form == "group") {
            auto image = std::make_shared<ImageEntity>();
            QCOMPARE(image->changeOriginalImage(utils::Image::fromQImage(source)), kErrSuccess);
            auto group = std::make_shared<GroupEntity>();
            QCOMPARE(group->changeSubShapeList({image, image->clone(false)}), kErrSuccess);
            auto made = std::make_shared<ZurDoc>();
            made->addShape({group});
            QCOMPARE(made->saveAs(path.toStdWString()), kErrSuccess);
            QByteArray text = quorix::test::readAll(path);
            utils::JsonObject record;
            image->save(record);
            const QByteArray written = record.value("Image")->toString().c_str();
            QCOMPARE(text.count(written), 2);
            QVERIFY(quorix::test::writeAll(path, text.replace(written, b64)));
        } else {
            QVERIFY(writePictureDocument(path, png, 1));
            QByteArray escaped = b64;
            if (form == "slashes")
                escaped.replace("/", "\\/");
            else if (form == "letters")
                escaped.replace("A", "\\u0041");
            QByteArray text = quorix::test::readAll(path);
            QCOMPARE(text.count(b64), 1);
            QVERIFY(quorix::test::writeAll(path, text.replace(b64, escaped)));
        }
        auto doc = std::make_shared<ZurDoc>();
        QCOMPARE(doc->open(path.toStdWString()), kErrSuccess);
        const auto pictures = picturesOf(doc->getShapeList());
        QCOMPARE(int(pictures.size()), form == "group" ? 2 : 1);
        const QImage expected = utils::Image::fromQImage(QImage::fromData(png, "png")).toQImage();
        QVERIFY(!expected.isNull());
        for (const auto& p : pictures)
            QCOMPARE(p->getOriginalImage().toQImage(), expected);
    }

private:
    QString m_fifo;
};

QUORIX_TEST_MAIN(TestImportPictures)
#include "tst_import_pictures.moc"
