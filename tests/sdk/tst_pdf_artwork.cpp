// PDF pages with text, written at test time by cairo (an independent PDF writer): the page comes
// in whole, its letters as outlines where cairo's own geometry puts their ink, whatever the
// characters (markup characters, quotes, control characters).

#include "BenchDrawings.h"
#include "Bounded.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "canvas/scene/PdfToSvg.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "zurDI/ZurDoc.h"

#include <mupdf/fitz.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr double kPageWidth = 200, kPageHeight = 100; // points
constexpr double kMmPerPt = 25.4 / 72.0;

// The SHA-256 of the shapes the text page of textPageShapesUnchanged imports as (dumpShape).
constexpr char kTextPageDigest[] = "aa86b3b6cb17f2db779b0a679a18902746960d2d810c64bcbb7056ee3383c680";

// Writes a page of kPageWidth x kPageHeight points with a 1 pt square in two opposite corners
// (they fix where the imported page lies) and the text in DejaVu Sans; prints the ink of the
// text's outlines as cairo makes them, in points from the top left.
const char kWriter[] = R"(
import cairo, json, sys
out, text, x, y, size = sys.argv[1], json.loads(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
surface = cairo.PDFSurface(out, %1, %2)
c = cairo.Context(surface)
c.rectangle(0, 0, 1, 1)
c.rectangle(%1 - 1, %2 - 1, 1, 1)
c.fill()
c.select_font_face("DejaVu Sans")
c.set_font_size(size)
c.move_to(x, y)
c.text_path(text)
ink = c.fill_extents()
c.new_path()
c.move_to(x, y)
c.show_text(text)
surface.finish()
print(json.dumps(ink))
)";

// A page as above with a picture of 4 x 2 pixels drawn `scale` times as large at (x, y), before a
// line of text.
const char kPictureWriter[] = R"(
import cairo, sys
out, x, y, scale = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), float(sys.argv[4])
picture = cairo.ImageSurface(cairo.FORMAT_RGB24, 4, 2)
p = cairo.Context(picture)
p.set_source_rgb(0.8, 0.1, 0.1)
p.paint()
surface = cairo.PDFSurface(out, %1, %2)
c = cairo.Context(surface)
c.rectangle(0, 0, 1, 1)
c.rectangle(%1 - 1, %2 - 1, 1, 1)
c.fill()
c.save()
c.translate(x, y)
c.scale(scale, scale)
c.set_source_surface(picture, 0, 0)
c.paint()
c.restore()
c.select_font_face("DejaVu Sans")
c.set_font_size(12)
c.move_to(10, 90)
c.show_text("text")
surface.finish()
)";

// A page as above with a picture of 4 x 2 pixels drawn ten times as large at (50, 20): its left
// half opaque red, its right half blue of alpha `alpha` (a picture with an alpha channel, which
// cairo writes with a soft mask); with "mask", an opaque red picture shown through a mask surface
// of its left half only; with "stencil", black painted through a one-bit mask of its left half
// (a stencil picture, which cairo writes as an image mask).
const char kTransparentWriter[] = R"(
import cairo, sys
out, kind, alpha = sys.argv[1], sys.argv[2], float(sys.argv[3])
surface = cairo.PDFSurface(out, %1, %2)
c = cairo.Context(surface)
c.rectangle(0, 0, 1, 1)
c.rectangle(%1 - 1, %2 - 1, 1, 1)
c.fill()
c.translate(50, 20)
c.scale(10, 10)
if kind == "stencil":
    mask = cairo.ImageSurface(cairo.FORMAT_A1, 4, 2)
    m = cairo.Context(mask)
    m.rectangle(0, 0, 2, 2)
    m.fill()
    c.set_source_rgb(0, 0, 0)
    c.mask_surface(mask, 0, 0)
elif kind == "mask":
    picture = cairo.ImageSurface(cairo.FORMAT_RGB24, 4, 2)
    p = cairo.Context(picture)
    p.set_source_rgb(0.8, 0.1, 0.1)
    p.paint()
    mask = cairo.ImageSurface(cairo.FORMAT_A8, 4, 2)
    m = cairo.Context(mask)
    m.rectangle(0, 0, 2, 2)
    m.fill()
    c.set_source_surface(picture, 0, 0)
    c.mask_surface(mask, 0, 0)
else:
    picture = cairo.ImageSurface(cairo.FORMAT_ARGB32, 4, 2)
    p = cairo.Context(picture)
    p.set_source_rgb(0.8, 0.1, 0.1)
    p.rectangle(0, 0, 2, 2)
    p.fill()
    p.set_source_rgba(0.1, 0.1, 0.8, alpha)
    p.rectangle(2, 0, 2, 2)
    p.fill()
    c.set_source_surface(picture, 0, 0)
    c.paint()
surface.finish()
)";

// A page as above with black painted through a soft mask whose group cairo writes with clip
// paths and a soft mask of its own: a disc of 16 x 16 pixels whose alpha falls from the middle to
// nothing at its rim, drawn five times as large at (50, 10), white (its luminance its alpha);
// with "nested", the disc itself through the soft mask of a group of a picture whose left half
// is opaque and its right half half transparent. Prints the alpha of the pictures' pixels as the
// file holds them, row by row: {"disc": [...], "halves": [...]} (all 255 without "nested").
const char kSoftMaskWriter[] = R"(
import cairo, json, sys
out, kind = sys.argv[1], sys.argv[2]
surface = cairo.PDFSurface(out, %1, %2)
c = cairo.Context(surface)
c.rectangle(0, 0, 1, 1)
c.rectangle(%1 - 1, %2 - 1, 1, 1)
c.fill()
n = 16
alphas = {"disc": [255] * n * n, "halves": [255] * n * n}
def picture(paint):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, n, n)
    paint(cairo.Context(s))
    s.flush()
    data = s.get_data()
    alphas[paint.__name__] = [data[y * s.get_stride() + 4 * x + 3] for y in range(n) for x in range(n)]
    p = cairo.SurfacePattern(s)
    p.set_filter(cairo.FILTER_NEAREST)
    return p
def disc(d):
    g = cairo.RadialGradient(n / 2, n / 2, 0, n / 2, n / 2, n / 2)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    d.set_source(g)
    d.paint()
def halves(d):
    d.set_source_rgba(1, 1, 1, 1)
    d.rectangle(0, 0, n / 2, n)
    d.fill()
    d.set_source_rgba(1, 1, 1, 0.5)
    d.rectangle(n / 2, 0, n / 2, n)
    d.fill()
c.translate(50, 10)
c.scale(5, 5)
c.push_group_with_content(cairo.CONTENT_ALPHA)
if kind == "nested":
    c.push_group_with_content(cairo.CONTENT_ALPHA)
    c.set_source(picture(halves))
    c.paint()
    inner = c.pop_group()
    c.set_source(picture(disc))
    c.mask(inner)
else:
    c.set_source(picture(disc))
    c.paint()
group = c.pop_group()
c.set_source_rgb(0, 0, 0)
c.mask(group)
surface.finish()
print(json.dumps(alphas))
)";

// A page of `count` black squares of 4 x 4 points, each through a soft mask of a picture with
// an alpha channel of its own (a soft mask whose group draws a picture with a mask of its own).
const char kManyMasksWriter[] = R"(
import cairo, sys
out, count = sys.argv[1], int(sys.argv[2])
surface = cairo.PDFSurface(out, %1, %2)
c = cairo.Context(surface)
for i in range(count):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, 4, 4)
    p = cairo.Context(s)
    p.set_source_rgba(0, 0, 0, (i % 7 + 1) / 8)
    p.paint()
    c.save()
    c.translate(i % 50 * 4, i // 50 % 25 * 4)
    c.set_source_rgb(0, 0, 0)
    c.mask_surface(s, 0, 0)
    c.restore()
surface.finish()
)";

// Debian's interpreter, which has the cairo binding of the system's packages.
QString python()
{
    const QString system = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : system;
}

// The page written to `pdf`; the ink cairo reports, or a null rectangle on failure.
QRectF writePage(const QString& pdf, const QString& text, double x, double y, double size)
{
    QProcess p;
    const QString script = QString::fromLatin1(kWriter).arg(kPageWidth).arg(kPageHeight);
    const QByteArray quoted = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    p.start(python(), {QStringLiteral("-c"), script, pdf, QString::fromUtf8(quoted), QString::number(x),
                       QString::number(y), QString::number(size)});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning("the PDF writer failed: %s", p.readAllStandardError().constData());
        return QRectF();
    }
    const QJsonArray ink = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    if (ink.size() != 4)
        return QRectF();
    return QRectF(QPointF(ink[0].toDouble(), ink[1].toDouble()), QPointF(ink[2].toDouble(), ink[3].toDouble()));
}

// The page converted and imported.
std::shared_ptr<GroupEntity> importPage(const QTemporaryDir& dir, const QString& pdf, SdkError& err)
{
    const QByteArray output = QFile::encodeName(dir.filePath(QStringLiteral("page.svg")));
    if (convertPdfToSvg(QFile::encodeName(pdf).constData(), output.constData()) != 1)
        return nullptr;
    return ShapeMgr::importVectorFile(dir.filePath(QStringLiteral("page1.svg")).toStdString(), err);
}

// The ink of the members after the corner squares (one path), in points from the page's top left.
QRectF importedInk(const GroupEntity& group, int& members)
{
    const ShapeList& shapes = group.getSubShapeList();
    members = int(shapes.size());
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    // The corner squares' top left is the page's.
    double left = x0, top = -x0;
    for (size_t i = 0; i < shapes.size(); ++i)
        for (const PathsConcept& paths : ZurDoc::getShapeLogicPath(shapes[i]).groups)
            for (const auto& path : paths.paths)
                for (const PointF2d& p : path.points) {
                    if (i == 0) {
                        left = std::min(left, p.x());
                        top = std::max(top, p.y());
                        continue;
                    }
                    const double x = p.x() / kMmPerPt, y = -p.y() / kMmPerPt;
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                    y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
    if (x0 > x1)
        return QRectF();
    return QRectF(QPointF(x0, y0), QPointF(x1, y1)).translated(-left / kMmPerPt, top / kMmPerPt);
}

// The page as MuPDF renders it, `scale` pixels a point, transparent where nothing is painted; a
// null picture when it cannot.
QImage renderPage(const QString& pdf, float scale)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx)
        return QImage();
    QImage page;
    fz_document* doc = nullptr;
    fz_pixmap* pixels = nullptr;
    fz_var(doc);
    fz_var(pixels);
    fz_try(ctx)
    {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, QFile::encodeName(pdf).constData());
        pixels = fz_new_pixmap_from_page_number(ctx, doc, 0, fz_scale(scale, scale), fz_device_rgb(ctx), 1);
        const QImage shown(fz_pixmap_samples(ctx, pixels), fz_pixmap_width(ctx, pixels), fz_pixmap_height(ctx, pixels),
                           int(fz_pixmap_stride(ctx, pixels)), QImage::Format_RGBA8888_Premultiplied);
        page = shown.copy();
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixels);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        qWarning("MuPDF cannot render the page: %s", fz_caught_message(ctx));
        page = QImage();
    }
    fz_drop_context(ctx);
    return page;
}

// A picture member's place on the page, in points from the page's top left (`corner` the first
// corner square's range).
QRectF onPage(const ShapeEntity& member, const Rect2dConcept& corner)
{
    const Rect2dConcept r = member.getRange();
    return QRectF((r.left() - corner.left()) / kMmPerPt, (corner.top() - r.top()) / kMmPerPt, r.width() / kMmPerPt,
                  r.height() / kMmPerPt);
}

// The page as MuPDF's SVG device writes it alone, as the conversion's own functions would not
// stand in front of it; empty when it cannot.
QByteArray plainSvgPage(const QString& pdf)
{
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx)
        return QByteArray();
    QByteArray svg;
    fz_document* doc = nullptr;
    fz_page* page = nullptr;
    fz_buffer* buffer = nullptr;
    fz_output* out = nullptr;
    fz_device* dev = nullptr;
    fz_var(doc);
    fz_var(page);
    fz_var(buffer);
    fz_var(out);
    fz_var(dev);
    fz_try(ctx)
    {
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, QFile::encodeName(pdf).constData());
        page = fz_load_page(ctx, doc, 0);
        const fz_rect bounds = fz_bound_page(ctx, page);
        buffer = fz_new_buffer(ctx, 1 << 20);
        out = fz_new_output_with_buffer(ctx, buffer);
        dev = fz_new_svg_device(ctx, out, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0, FZ_SVG_TEXT_AS_PATH, 1);
        fz_run_page(ctx, page, dev, fz_identity, nullptr);
        fz_close_device(ctx, dev);
        fz_close_output(ctx, out);
        unsigned char* data = nullptr;
        const size_t size = fz_buffer_storage(ctx, buffer, &data);
        svg = QByteArray(reinterpret_cast<const char*>(data), int(size));
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_output(ctx, out);
        fz_drop_buffer(ctx, buffer);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        qWarning("MuPDF cannot write the page: %s", fz_caught_message(ctx));
        svg.clear();
    }
    fz_drop_context(ctx);
    return svg;
}

QString describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2) - (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

// Every edge within 0.5 % of the page's width.
bool nearOnPage(const QRectF& got, const QRectF& want)
{
    const double tolerance = 0.005 * kPageWidth;
    return std::abs(got.left() - want.left()) <= tolerance && std::abs(got.right() - want.right()) <= tolerance
           && std::abs(got.top() - want.top()) <= tolerance && std::abs(got.bottom() - want.bottom()) <= tolerance;
}

// Every number of a shape's record (its id left out, which is drawn at random, and a group's
// members, each dumped on its own), its marking geometry and its range, bit for bit: two imports
// that made the same shapes write the same text.
QByteArray dumpShape(const ShapeEntity& shape)
{
    utils::JsonObject record;
    shape.save(record);
    record.remove("id");
    record.remove("children");
    QByteArray out = QByteArray::fromStdString(record.toJson(true));
    char number[64];
    const auto put = [&](double v) {
        std::snprintf(number, sizeof number, " %a", v);
        out += number;
    };
    for (const PathsConcept& paths : shape.getLogicPath().groups) {
        out += "\ngroup " + QByteArray::number(paths.tag);
        for (const auto& path : paths.paths) {
            out += "\npath " + QByteArray::number(path.kind);
            for (const PointF2d& p : path.points) {
                put(p.x());
                put(p.y());
            }
        }
    }
    const Rect2dConcept r = shape.getRange();
    out += "\nrange";
    for (double v : {r.left(), r.top(), r.width(), r.height()})
        put(v);
    return out + "\n";
}

} // namespace

class TestPdfArtwork : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(!python().isEmpty(), "python3 with its cairo binding (python3-cairo)"); }

    // The letters of a page come in as their outlines at their place and size, within 0.5 % of
    // the page; the page imports whole whatever characters its text holds.
    void pageText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("size");
        QTest::newRow("letters") << QStringLiteral("PDF1") << 10.0 << 50.0 << 20.0;
        QTest::newRow("small, low on the page") << QStringLiteral("quorix") << 120.0 << 90.0 << 9.0;
        QTest::newRow("less-than sign") << QStringLiteral("a<b") << 30.0 << 60.0 << 24.0;
        QTest::newRow("markup and quotes") << QStringLiteral("<&>\"'") << 20.0 << 40.0 << 16.0;
        QTest::newRow("control characters") << QStringLiteral("A\x01"
                                                              "B\x1f"
                                                              "C")
                                            << 10.0 << 70.0 << 18.0;
        QTest::newRow("accented") << QStringLiteral("\u00e9t\u00e9") << 60.0 << 30.0 << 14.0;
    }
    void pageText()
    {
        QFETCH(QString, text);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, size);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
        const QRectF want = writePage(pdf, text, x, y, size);
        QVERIFY(!want.isNull());
        SdkError err = kErrFailed;
        const auto group = importPage(dir, pdf, err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        int members = 0;
        const QRectF got = importedInk(*group, members);
        QVERIFY2(members > 1, "the letters are missing");
        QVERIFY2(nearOnPage(got, want), qPrintable(describe(got) + QStringLiteral(" against ") + describe(want)));
    }

    // A page holding a picture comes in whole: the picture as a picture of the page's group, at
    // the place and size the writer gave it, beside the page's vectors.
    void pagePicture_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("scale");
        QTest::newRow("enlarged") << 50.0 << 20.0 << 10.0;
        QTest::newRow("small, at the right") << 150.0 << 60.0 << 2.5;
    }
    void pagePicture()
    {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(double, scale);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("picture.pdf"));
        QProcess writer;
        writer.start(python(),
                     {QStringLiteral("-c"), QString::fromLatin1(kPictureWriter).arg(kPageWidth).arg(kPageHeight), pdf,
                      QString::number(x), QString::number(y), QString::number(scale)});
        QVERIFY(writer.waitForFinished(60000) && writer.exitCode() == 0);
        SdkError err = kErrFailed;
        const auto group = importPage(dir, pdf, err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        const ShapeList& members = group->getSubShapeList();
        std::shared_ptr<ImageEntity> picture;
        int vectors = 0;
        for (const ShapePtr& m : members) {
            if (auto image = std::dynamic_pointer_cast<ImageEntity>(m))
                picture = picture ? nullptr : image; // exactly one
            else
                ++vectors;
        }
        QVERIFY(picture);
        QVERIFY(vectors > 2); // the corners and the letters
        const Rect2dConcept corner = members.front()->getRange();
        const Rect2dConcept r = picture->getRange();
        const double left = (r.left() - corner.left()) / kMmPerPt, top = (corner.top() - r.top()) / kMmPerPt;
        const QRectF got(left, top, r.width() / kMmPerPt, r.height() / kMmPerPt);
        const QRectF want(x, y, 4 * scale, 2 * scale);
        QVERIFY2(nearOnPage(got, want), qPrintable(describe(got) + QStringLiteral(" against ") + describe(want)));
    }

    // A picture's transparency comes in with it: the soft mask or mask the page gives it is its
    // alpha, as an SVG's picture with an alpha channel keeps it, and nothing the page does not
    // show is marked (its marking raster is blank there). A stencil picture is the picture of its
    // paint, not a rectangle. Nothing is named as left out.
    void pictureTransparency_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<double>("alpha"); // of the right half
        QTest::newRow("soft mask, right half transparent") << "alpha" << 0.0;
        QTest::newRow("soft mask, right half half transparent") << "alpha" << 0.5;
        QTest::newRow("soft mask, opaque") << "alpha" << 1.0;
        QTest::newRow("mask surface of the left half") << "mask" << 0.0;
        QTest::newRow("stencil of the left half") << "stencil" << 0.0;
    }
    void pictureTransparency()
    {
        QFETCH(QString, kind);
        QFETCH(double, alpha);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("transparent.pdf"));
        QProcess writer;
        writer.start(python(),
                     {QStringLiteral("-c"), QString::fromLatin1(kTransparentWriter).arg(kPageWidth).arg(kPageHeight),
                      pdf, kind, QString::number(alpha)});
        QVERIFY(writer.waitForFinished(60000) && writer.exitCode() == 0);
        const QByteArray output = QFile::encodeName(dir.filePath(QStringLiteral("page.svg")));
        QCOMPARE(convertPdfToSvg(QFile::encodeName(pdf).constData(), output.constData()), 1);
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut leftOut;
        const auto group = ShapeMgr::importVectorFile(dir.filePath(QStringLiteral("page1.svg")).toStdString(), err,
                                                      nullptr, &leftOut);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QCOMPARE(leftOut, ShapeMgr::LeftOut());
        // The corners (one path) and the picture: nothing else.
        const ShapeList& members = group->getSubShapeList();
        QCOMPARE(members.size(), size_t(2));
        const auto picture = std::dynamic_pointer_cast<ImageEntity>(members.back());
        QVERIFY(picture);
        const QImage original = picture->getOriginalImage().toQImage().convertToFormat(QImage::Format_ARGB32);
        const QImage marked = picture->getImage().toQImage();
        QCOMPARE(original.size(), QSize(4, 2));
        QCOMPARE(marked.format(), QImage::Format_Grayscale8);
        const int right = int(std::lround(alpha * 255));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const QRgb pixel = original.pixel(x, y);
                const int want = x < 2 ? 255 : right;
                const QString at = QStringLiteral("pixel (%1, %2): %3").arg(x).arg(y).arg(pixel, 8, 16);
                QVERIFY2(std::abs(qAlpha(pixel) - want) <= 2, qPrintable(at));
                if (want > 0 && kind == "stencil")
                    QVERIFY2(qGray(pixel) == 0, qPrintable(at));
                else if (want > 0)
                    QVERIFY2(x < 2 ? qRed(pixel) > 150 && qBlue(pixel) < 80 : qBlue(pixel) > 150, qPrintable(at));
                // What is marked (at the marking resolution, the middle of the pixel, within a
                // little of its smooth scaling): material only where the page shows the picture.
                const int grey
                    = qGray(marked.pixel(int((x + 0.5) * marked.width() / 4), int((y + 0.5) * marked.height() / 2)));
                QVERIFY2(want == 0 ? grey >= 250 : grey < 240, qPrintable(at + QStringLiteral(" marked %1").arg(grey)));
            }
    }

    // A soft mask whose group holds clip paths and soft masks of its own (as cairo writes a mask
    // of a picture with transparency) comes in as the picture of the paint: its alpha in each
    // pixel within one level of the alpha the file holds (cairo's pictures' alpha, times each
    // other), within two of MuPDF's own rendering of the page (which, at any resolution, lands
    // two levels below the file's alpha under about a half), and nothing the page shows as
    // transparent is marked. Nothing is named as left out.
    void softMaskGroups_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("soft mask group of a picture") << "single";
        QTest::newRow("soft mask group inside a soft mask group") << "nested";
    }
    void softMaskGroups()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("soft mask.pdf"));
        QProcess writer;
        writer.start(python(), {QStringLiteral("-c"),
                                QString::fromLatin1(kSoftMaskWriter).arg(kPageWidth).arg(kPageHeight), pdf, kind});
        QVERIFY(writer.waitForFinished(60000) && writer.exitCode() == 0);
        const QJsonObject alphas = QJsonDocument::fromJson(writer.readAllStandardOutput()).object();
        const QJsonArray disc = alphas.value(QStringLiteral("disc")).toArray(),
                         halves = alphas.value(QStringLiteral("halves")).toArray();
        QCOMPARE(disc.size(), 256);
        QCOMPARE(halves.size(), 256);
        const QByteArray output = QFile::encodeName(dir.filePath(QStringLiteral("page.svg")));
        QCOMPARE(convertPdfToSvg(QFile::encodeName(pdf).constData(), output.constData()), 1);
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut leftOut;
        const auto group = ShapeMgr::importVectorFile(dir.filePath(QStringLiteral("page1.svg")).toStdString(), err,
                                                      nullptr, &leftOut);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QCOMPARE(leftOut, ShapeMgr::LeftOut());
        // The corners (one path) and the picture of the paint: nothing else.
        const ShapeList& members = group->getSubShapeList();
        QCOMPARE(members.size(), size_t(2));
        const auto picture = std::dynamic_pointer_cast<ImageEntity>(members.back());
        QVERIFY(picture);
        // On the disc's pixels, at their place.
        const Rect2dConcept corner = members.front()->getRange();
        const Rect2dConcept r = picture->getRange();
        const QRectF got((r.left() - corner.left()) / kMmPerPt, (corner.top() - r.top()) / kMmPerPt,
                         r.width() / kMmPerPt, r.height() / kMmPerPt);
        QVERIFY2(nearOnPage(got, QRectF(50, 10, 80, 80)), qPrintable(describe(got)));
        const QImage original = picture->getOriginalImage().toQImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(original.size(), QSize(16, 16));
        // MuPDF's page at 4 pixels a point: each of the disc's pixels is 20 x 20 of its pixels.
        constexpr int kScale = 4;
        const QImage page = renderPage(pdf, kScale).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(page.size(), QSize(int(kPageWidth) * kScale, int(kPageHeight) * kScale));
        const QImage marked = picture->getImage().toQImage();
        int transparent = 0, shown = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int want = qAlpha(page.pixel((50 + 5 * x) * kScale + 10, (10 + 5 * y) * kScale + 10));
                const int held = (disc[y * 16 + x].toInt() * halves[y * 16 + x].toInt() + 127) / 255;
                const QRgb pixel = original.pixel(x, y);
                const QString at = QStringLiteral("pixel (%1, %2): %3 against %4 (MuPDF), %5 (the file)")
                                       .arg(x)
                                       .arg(y)
                                       .arg(pixel, 8, 16)
                                       .arg(want)
                                       .arg(held);
                QVERIFY2(std::abs(qAlpha(pixel) - held) <= 1, qPrintable(at));
                QVERIFY2(std::abs(qAlpha(pixel) - want) <= 2, qPrintable(at));
                QVERIFY2(want == 0 || qGray(pixel) == 0, qPrintable(at));
                const int grey
                    = qGray(marked.pixel(int((x + 0.5) * marked.width() / 16), int((y + 0.5) * marked.height() / 16)));
                if (want == 0)
                    QVERIFY2(grey >= 250, qPrintable(at + QStringLiteral(" marked %1").arg(grey)));
                transparent += want == 0;
                shown += want > 128;
            }
        // The page shows both: the disc, and the transparent corners around it.
        QVERIFY(transparent > 0 && shown > 0);
    }

    // Pages painted through PDF soft masks (written by cairo, some rewritten by Ghostscript) come
    // in as MuPDF renders them, each mask by its own kind: an Alpha mask by the alpha of its
    // group, a Luminosity mask by its luminance, colour weighed as the PDF weighs it (marked so on
    // the converted page's mask, which stays well-formed); what the page paints at part of its
    // alpha comes in so, a fill at part strength too. Every import ends (bounded), nested masks too.
    // Each picture's pixel has MuPDF's alpha at its middle within a few levels, MuPDF paints
    // nothing outside the pictures, and what the page shows as transparent is not marked. A
    // Luminosity mask over a backdrop, which the SVG page cannot hold, is named and not applied. (A
    // picture's clip, here the group's bounds that cairo writes around it, is named too: the
    // picture comes in whole.)
    void softMaskPages_data()
    {
        QTest::addColumn<QString>("page"); // a kind of soft_mask_pages.py, or a fixture
        QTest::addColumn<QStringList>("leftOut");
        QTest::addColumn<bool>("asRendered"); // the masks applied, against MuPDF's pixels
        const QStringList none, clipped {"clip-path on image 1"};
        QTest::newRow("alpha mask of black paint") << "alpha-black" << none << true;
        QTest::newRow("alpha mask of grey paint") << "alpha-grey" << none << true;
        QTest::newRow("luminosity mask of grey paint") << "luminosity-grey" << none << true;
        QTest::newRow("luminosity mask of colour paint") << "luminosity-colour" << none << true;
        QTest::newRow("picture painted at half") << "picture-at-half" << none << true;
        QTest::newRow("masked fill in a group painted at half") << "group-at-half" << none << true;
        QTest::newRow("black through an 8-bit mask") << "alpha-disc" << none << true;
        QTest::newRow("fill through a mask in a masked group") << "nested" << none << true;
        QTest::newRow("masked picture in a masked group") << "masked-picture" << clipped << true;
        QTest::newRow("fill at half its alpha through a mask") << "fill-at-half" << none << true;
        QTest::newRow("Ghostscript: alpha mask of black paint") << "gs_alpha-black.pdf" << none << true;
        QTest::newRow("Ghostscript: fill through a mask in a masked group") << "gs_nested.pdf" << none << true;
        QTest::newRow("Ghostscript: masked picture in a masked group") << "gs_masked-picture.pdf" << clipped << true;
        QTest::newRow("Ghostscript: fill at half its alpha through a mask") << "gs_fill-at-half.pdf" << none << true;
        QTest::newRow("luminosity mask over a white backdrop")
            << "luminosity-backdrop" << QStringList {"mask (type not read) 1"} << false;
    }
    void softMaskPages()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, leftOut);
        QFETCH(bool, asRendered);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QString pdf = quorix::test::sourceFixture(QStringLiteral("soft_masks/") + page);
        if (!page.endsWith(QLatin1String(".pdf"))) {
            pdf = dir.filePath(QStringLiteral("soft mask.pdf"));
            QProcess writer;
            writer.start(python(),
                         {quorix::test::sourceFixture(QStringLiteral("soft_masks/soft_mask_pages.py")), pdf, page});
            QVERIFY2(writer.waitForFinished(60000) && writer.exitCode() == 0,
                     writer.readAllStandardError().constData());
        }
        const QByteArray output = QFile::encodeName(dir.filePath(QStringLiteral("page.svg")));
        QCOMPARE(convertPdfToSvg(QFile::encodeName(pdf).constData(), output.constData()), 1);
        const QByteArray converted = quorix::test::readBytes(dir.filePath(QStringLiteral("page1.svg")));
        QCOMPARE(converted.contains(" data-luminance=\"pdf\""), page.startsWith(QLatin1String("luminosity")));
        QXmlStreamReader xml(converted);
        while (!xml.atEnd())
            xml.readNext();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        if (!asRendered)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("mask-type not read")));
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut told;
        const std::string svg = dir.filePath(QStringLiteral("page1.svg")).toStdString();
        const auto group = quorix::test::endsWithinBound(
            "the page's import", [&] { return ShapeMgr::importVectorFile(svg, err, nullptr, &told); });
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QStringList kinds;
        for (const auto& kind : told)
            kinds << QStringLiteral("%1 %2").arg(QString::fromStdString(kind.first)).arg(kind.second);
        QCOMPARE(kinds.join(QStringLiteral(", ")), leftOut.join(QStringLiteral(", ")));
        if (!asRendered)
            return; // the page comes in as it is without the mask, and says so
        // The corner squares (one path) and the pictures: no shape drawn whole under a mask.
        const ShapeList& members = group->getSubShapeList();
        QVERIFY(members.size() >= 2);
        const Rect2dConcept corner = members.front()->getRange();
        constexpr int kScale = 4;
        const QImage rendered = renderPage(pdf, kScale).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(rendered.size(), QSize(int(kPageWidth) * kScale, int(kPageHeight) * kScale));
        // What MuPDF paints (the corners' pixels aside) lies on the pictures.
        QImage covered(rendered.size(), QImage::Format_Grayscale8);
        covered.fill(0);
        QPainter cover(&covered);
        cover.fillRect(QRectF(0, 0, 1 * kScale + 1, 1 * kScale + 1), Qt::white);
        cover.fillRect(QRectF((kPageWidth - 1) * kScale - 1, (kPageHeight - 1) * kScale - 1, kScale + 1, kScale + 1),
                       Qt::white);
        int shown = 0, hidden = 0;
        for (size_t i = 1; i < members.size(); ++i) {
            const auto picture = std::dynamic_pointer_cast<ImageEntity>(members[i]);
            QVERIFY2(picture, qPrintable(QStringLiteral("member %1 is no picture").arg(i)));
            const QRectF at = onPage(*picture, corner);
            cover.fillRect(QRectF(at.topLeft() * kScale, at.size() * kScale).adjusted(-1, -1, 1, 1), Qt::white);
            const QImage original = picture->getOriginalImage().toQImage().convertToFormat(QImage::Format_ARGB32);
            const QImage marked = picture->getImage().toQImage();
            for (int y = 0; y < original.height(); ++y)
                for (int x = 0; x < original.width(); ++x) {
                    const QPointF middle(at.left() + (x + 0.5) * at.width() / original.width(),
                                         at.top() + (y + 0.5) * at.height() / original.height());
                    const int want = qAlpha(rendered.pixel(int(middle.x() * kScale), int(middle.y() * kScale)));
                    const QRgb pixel = original.pixel(x, y);
                    const QString where = QStringLiteral("picture %1, pixel (%2, %3): %4 against %5 (MuPDF)")
                                              .arg(i)
                                              .arg(x)
                                              .arg(y)
                                              .arg(pixel, 8, 16)
                                              .arg(want);
                    QVERIFY2(std::abs(qAlpha(pixel) - want) <= 3, qPrintable(where));
                    const int grey = qGray(marked.pixel(int((x + 0.5) * marked.width() / original.width()),
                                                        int((y + 0.5) * marked.height() / original.height())));
                    if (want == 0)
                        QVERIFY2(grey >= 250, qPrintable(where + QStringLiteral(" marked %1").arg(grey)));
                    hidden += want == 0;
                    shown += want > 32;
                }
        }
        cover.end();
        for (int y = 0; y < rendered.height(); ++y)
            for (int x = 0; x < rendered.width(); ++x)
                QVERIFY2(qAlpha(rendered.pixel(x, y)) <= 2 || qGray(covered.pixel(x, y)) > 0,
                         qPrintable(QStringLiteral("MuPDF paints (%1, %2) beside the pictures").arg(x).arg(y)));
        // The page shows both: paint through the masks, and the transparent around it.
        QVERIFY(hidden > 0 && shown > 0);
    }

    // The conversion notes each soft mask's kind on its tag and changes nothing else: a page of
    // many soft masks (its bytes passing the conversion in many pieces, masks of pictures among
    // them) is MuPDF's own page, byte for byte, but for the kinds on the soft masks' tags.
    void softMaskKindsOnly()
    {
        constexpr int kMasks = 600;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("masks.pdf"));
        QProcess writer;
        writer.start(python(),
                     {QStringLiteral("-c"), QString::fromLatin1(kManyMasksWriter).arg(kPageWidth).arg(kPageHeight), pdf,
                      QString::number(kMasks)});
        QVERIFY(writer.waitForFinished(60000) && writer.exitCode() == 0);
        const QByteArray output = QFile::encodeName(dir.filePath(QStringLiteral("page.svg")));
        QCOMPARE(convertPdfToSvg(QFile::encodeName(pdf).constData(), output.constData()), 1);
        QByteArray converted = quorix::test::readBytes(dir.filePath(QStringLiteral("page1.svg")));
        const QByteArray plain = plainSvgPage(pdf);
        QVERIFY(plain.size() > 256 * 1024); // many pieces of the device's output
        QCOMPARE(converted.count(" mask-type=\"alpha\""), kMasks);
        QCOMPARE(converted.count("<mask "), 2 * kMasks); // the pictures' own masks beside them
        QCOMPARE(plain.count("<mask "), 2 * kMasks);
        converted.replace(" mask-type=\"alpha\"", "");
        int same = 0;
        while (same < std::min(converted.size(), plain.size()) && converted[same] == plain[same])
            ++same;
        QVERIFY2(converted == plain, qPrintable(QStringLiteral("from byte %1: \"%2\" against MuPDF's \"%3\"")
                                                    .arg(same)
                                                    .arg(QString::fromLatin1(converted.mid(same, 80)))
                                                    .arg(QString::fromLatin1(plain.mid(same, 80)))));
    }

    // A dense page of text (the SVG import benchmark's) imports as it always has, every number of
    // every shape bit for bit: what the conversion writes and how the import reads it back may be
    // made cheaper, never different. On a mismatch the dump is written beside the tests' pictures,
    // to compare with one made by the commit before.
    void textPageShapesUnchanged()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString pdf = dir.filePath(QStringLiteral("text page.pdf"));
        QVERIFY(quorix::test::writeAll(pdf, textPagePdf(6000)));
        SdkError err = kErrFailed;
        const auto group = importPage(dir, pdf, err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        const ShapeList& members = group->getSubShapeList();
        QCOMPARE(members.size(), size_t(4814));
        QByteArray dump = dumpShape(*group);
        for (const ShapePtr& m : members)
            dump += dumpShape(*m);
        const QByteArray digest = QCryptographicHash::hash(dump, QCryptographicHash::Sha256).toHex();
        if (digest != kTextPageDigest) {
            const QString path = quorix::test::picturePath(QStringLiteral("text_page_shapes.txt"));
            quorix::test::writeAll(path, dump);
            QFAIL(qPrintable(
                QStringLiteral("the page's shapes differ (digest %1): %2").arg(QString::fromLatin1(digest), path)));
        }
    }
};

QUORIX_TEST_GUILESS_MAIN(TestPdfArtwork)
#include "tst_pdf_artwork.moc"
