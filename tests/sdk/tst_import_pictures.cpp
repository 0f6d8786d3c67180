// Pictures in vector imports and documents: each use of a picture is weighed at its pixels before
// they are decoded, so a few bytes naming a large picture many times are refused at once within
// a fraction of the bound; a picture that cannot be allocated is said so, never taken for an
// empty one; and only regular files are read as pictures.

#include "BenchMemory.h"
#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "utils/Image.h"
#include "utils/Json.h"
#include "zurDI/ZurDoc.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>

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
};

QUORIX_TEST_MAIN(TestImportPictures)
#include "tst_import_pictures.moc"
