// SVG as drawing programs write it: uses of elements and symbols, style sheets, clip paths,
// markers and text. Each file is written here by hand; what the import gives is compared with
// the drawing's known construction (for text, with Qt's own layout of the same font).

#include "TestRun.h"

#include "Bounded.h"

#include "TestEnvironment.h"
#include "shape/Fonts.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "shape/TextEntity.h"
#include "zurDI/ZurDoc.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>
#include <limits>

Q_DECLARE_METATYPE(SdkError)

namespace {

// The opening of a drawing 100 mm square whose user unit is a millimetre, and two 1 mm squares at
// its corners that fix where the imported group lies.
QByteArray framed(const QByteArray& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">"
           "<path d=\"M0 0h1v1h-1z\"/><path d=\"M99 99h1v1h-1z\"/>"
           + body + "</svg>";
}

struct Imported {
    SdkError err = kErrFailed;
    QList<QRectF> members; // in the drawing's coordinates (y down), the frame left out
    double length = 0; // the outline length of those members
    QList<bool> pictures; // which members are pictures
    ShapeMgr::LeftOut leftOut; // what the import told it left out
};

// The members' ink, from the paths that are marked, in the source's coordinates (y down) less
// `origin`.
QRectF inkOf(const ShapePtr& shape, QPointF origin, double* length = nullptr)
{
    const MultiPathsConcept paths = ZurDoc::getShapeLogicPath(shape);
    if (length)
        *length += markedLength(paths);
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const PathsConcept& group : paths.groups)
        for (const auto& path : group.paths)
            for (const PointF2d& p : path.points) {
                const double x = p.x() - origin.x(), y = -p.y() - origin.y();
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    return x0 <= x1 ? QRectF(QPointF(x0, y0), QPointF(x1, y1)) : QRectF();
}

// `body` framed and imported, from data or from a file in `folder`.
Imported importFramed(const QByteArray& body, const QString& folder = QString())
{
    const QByteArray svg = framed(body);
    Imported out;
    std::shared_ptr<GroupEntity> group;
    if (folder.isEmpty()) {
        group = ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", out.err, nullptr, &out.leftOut);
    } else {
        const QString path = QDir(folder).filePath(QStringLiteral("drawing.svg"));
        quorix::test::writeAll(path, svg);
        group = ShapeMgr::importVectorFile(path.toStdString(), out.err, nullptr, &out.leftOut);
    }
    if (!group)
        return out;
    const ShapeList& members = group->getSubShapeList();
    // The first corner square lies at the drawing's origin.
    const QPointF origin = inkOf(members.front(), QPointF()).topLeft();
    for (size_t i = 2; i < members.size(); ++i) {
        out.members << inkOf(members[i], origin, &out.length);
        out.pictures << (std::dynamic_pointer_cast<ImageEntity>(members[i]) != nullptr);
    }
    return out;
}

// A picture of w x h pixels as PNG bytes.
QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A picture as a data URI of PNG bytes.
QByteArray dataUri(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64();
}

// A grey picture of w x h pixels, row by row.
QImage greys(int w, int h, const QVector<int>& values)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.scanLine(y)[x] = uchar(values[y * w + x]);
    return image;
}

QRectF unite(const QList<QRectF>& rects)
{
    QRectF all;
    for (const QRectF& r : rects)
        all = all.isNull() ? r : all.united(r);
    return all;
}

QString describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2) - (%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom());
}

bool near(const QRectF& a, const QRectF& b, double tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
           && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// The rows of a table: the body, what it must give (members and their united ink, or a refusal).
void addColumns()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<SdkError>("error");
    QTest::addColumn<int>("members");
    QTest::addColumn<QRectF>("ink");
    QTest::addColumn<double>("length"); // 0: not compared
    QTest::addColumn<QString>("warning"); // expected once, empty for none
}

void checkRow()
{
    QFETCH(QByteArray, body);
    QFETCH(SdkError, error);
    QFETCH(int, members);
    QFETCH(QRectF, ink);
    QFETCH(double, length);
    QFETCH(QString, warning);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    const Imported got = importFramed(body);
    QCOMPARE(got.err, error);
    if (error != kErrSuccess)
        return;
    QCOMPARE(got.members.size(), members);
    if (members == 0)
        return;
    const QRectF all = unite(got.members);
    QVERIFY2(near(all, ink, 1e-3), qPrintable(describe(all) + QStringLiteral(" against ") + describe(ink)));
    if (length > 0)
        QVERIFY2(std::abs(got.length - length) <= 1e-3 * length,
                 qPrintable(QStringLiteral("length %1 against %2").arg(got.length).arg(length)));
}

const QByteArray kBox = "<path id=\"p\" d=\"M0 0h10v5h-10z\"/>"; // 10 x 5 at the origin

// Text in a font at a size, as Qt lays it out: the independent measure of the import's outlines.
QRectF qtText(const QString& family, double size, const QString& text, QPointF pen, int anchor = 0)
{
    QFont font(family);
    font.setPixelSize(1000);
    font.setKerning(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const double s = size / 1000.0;
    QRectF r = path.boundingRect();
    r = QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s);
    double advance = 0;
    if (anchor != 0) {
        QFontMetricsF m(font);
        advance = m.horizontalAdvance(text) * s;
    }
    return r.translated(pen.x() - (anchor == 1 ? advance / 2 : anchor == 2 ? advance : 0), pen.y());
}

// `body`, imported before a square, draws `lines` of `family` at size 10 as Qt lays each out: the
// lines' anchors at origin.x, the first baseline at origin.y or, `fromTop`, in the first line
// box below it, line-height times the size apart; `leftOut` the one kind told.
void checkLines(const QByteArray& body, const QStringList& lines, QPointF origin, bool fromTop, int anchor,
                double lineHeight, const QString& leftOut, const QString& family = QStringLiteral("DejaVu Sans"),
                double tolerance = 0.05)
{
    const Imported got = importFramed(body + "<rect x=\"90\" y=\"90\" width=\"5\" height=\"5\"/>");
    QCOMPARE(got.err, kErrSuccess);
    QCOMPARE(got.members.size(), 2); // the text, the square after it
    QVERIFY(near(got.members.back(), QRectF(90, 90, 5, 5), 1e-3));
    QFont font(family);
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    const double size = 10, box = lineHeight * size;
    const double ascent = metrics.ascent() / 1000 * size, descent = metrics.descent() / 1000 * size;
    const double first = fromTop ? origin.y() + (box - ascent - descent) / 2 + ascent : origin.y();
    QRectF want;
    for (int i = 0; i < lines.size(); ++i) {
        const QRectF line = qtText(family, size, lines[i], QPointF(origin.x(), first + i * box), anchor);
        want = want.isNull() ? line : want.united(line);
    }
    QVERIFY2(near(got.members.front(), want, tolerance),
             qPrintable(describe(got.members.front()) + QStringLiteral(" against ") + describe(want)));
    const ShapeMgr::LeftOut told
        = leftOut.isEmpty() ? ShapeMgr::LeftOut() : ShapeMgr::LeftOut {{leftOut.toStdString(), 1}};
    QCOMPARE(got.leftOut, told);
}

// The lines Qt's own layout breaks `text` of `family` at size 10 into, in lines `width` wide,
// without the spaces that end them.
QStringList qtLines(const QString& family, const QString& text, double width)
{
    QFont font(family);
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width * 100);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The advance of `text` in DejaVu Sans at size 10, as Qt lays it out.
double advance(const QString& text)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(1000);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font).horizontalAdvance(text) / 100.0;
}

} // namespace

class TestSvgArtwork : public QObject {
    Q_OBJECT

private slots:
    // Elements used by reference land where the use puts them; a missing one is left out with a
    // note, elements that use each other refuse the file, and copies of copies meet the bound.
    void uses_data()
    {
        addColumns();
        const SdkError ok = kErrSuccess;
        const QString none;
        QTest::newRow("xlink:href with x and y")
            << "<defs>" + kBox + "</defs><use xlink:href=\"#p\" x=\"20\" y=\"30\"/>" << ok << 1 << QRectF(20, 30, 10, 5)
            << 30.0 << none;
        QTest::newRow("href") << "<defs>" + kBox + "</defs><use href=\"#p\" x=\"20\" y=\"30\"/>" << ok << 1
                              << QRectF(20, 30, 10, 5) << 0.0 << none;
        // x and y come after the use's own transform: (0..10 + 10) * 2 + 5.
        QTest::newRow("transform and x")
            << "<defs>" + kBox + "</defs><use href=\"#p\" x=\"10\" transform=\"translate(5 0) scale(2)\"/>" << ok << 1
            << QRectF(25, 0, 20, 10) << 60.0 << none;
        QTest::newRow("uses of uses")
            << "<defs>" + kBox
                   + "<g id=\"g\"><use href=\"#p\" x=\"1\"/><use href=\"#p\" x=\"40\"/></g></defs>"
                     "<use href=\"#g\" y=\"50\"/>"
            << ok << 2 << QRectF(1, 50, 49, 5) << 60.0 << none;
        QTest::newRow("used before it is defined") << "<use href=\"#p\" x=\"20\" y=\"30\"/><defs>" + kBox + "</defs>"
                                                   << ok << 1 << QRectF(20, 30, 10, 5) << 0.0 << none;
        // The elements used are gathered before the drawing, a reading that stops once it has
        // them all: each kept with what it holds, none missed, the first of an id the one used.
        QTest::newRow("used elements inside one used")
            << QByteArray("<defs><g id=\"g\"><path id=\"q\" d=\"M0 0h10v5h-10z\"/><use href=\"#q\" x=\"40\"/></g>"
                          "</defs><use href=\"#g\" y=\"50\"/>")
            << ok << 2 << QRectF(0, 50, 50, 5) << 60.0 << none;
        QTest::newRow("one defined first, one last")
            << "<defs>" + kBox
                   + "</defs><use href=\"#p\" x=\"20\" y=\"30\"/><use href=\"#q\" x=\"60\" y=\"30\"/>"
                     "<defs><path id=\"q\" d=\"M0 0h5v5h-5z\"/></defs>"
            << ok << 2 << QRectF(20, 30, 45, 5) << 50.0 << none;
        QTest::newRow("an id given twice, the first used")
            << "<defs>" + kBox + "</defs><use href=\"#p\" x=\"20\" y=\"30\"/><path id=\"p\" d=\"M60 60h5v5h-5z\"/>"
            << ok << 2 << QRectF(20, 30, 45, 35) << 50.0 << none;
        QTest::newRow("a drawn element used again")
            << QByteArray("<rect id=\"r\" x=\"0\" y=\"60\" width=\"5\" height=\"5\"/><use href=\"#r\" x=\"10\"/>") << ok
            << 2 << QRectF(0, 60, 15, 5) << 40.0 << none;
        // A symbol's view box fills the use's size: 10 x 10 into 20 x 20.
        QTest::newRow("symbol with a view box")
            << QByteArray("<symbol id=\"s\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"5\"/></symbol>"
                          "<use href=\"#s\" x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>")
            << ok << 1 << QRectF(10, 10, 20, 10) << 60.0 << none;
        // Meet in 40 x 20: scale 2, centred along x.
        QTest::newRow("symbol, default aspect")
            << QByteArray("<symbol id=\"s\" viewBox=\"0 0 10 10\"><rect width=\"10\" height=\"5\"/></symbol>"
                          "<use href=\"#s\" x=\"10\" y=\"10\" width=\"40\" height=\"20\"/>")
            << ok << 1 << QRectF(20, 10, 20, 10) << 0.0 << none;
        QTest::newRow("symbol, aspect none")
            << QByteArray("<symbol id=\"s\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"none\"><rect width=\"10\" "
                          "height=\"5\"/></symbol><use href=\"#s\" x=\"10\" y=\"10\" width=\"40\" height=\"20\"/>")
            << ok << 1 << QRectF(10, 10, 40, 10) << 0.0 << none;
        QTest::newRow("symbol, xMaxYMax slice")
            << QByteArray("<symbol id=\"s\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"xMaxYMax slice\"><rect "
                          "width=\"10\" height=\"10\"/></symbol><use href=\"#s\" x=\"10\" y=\"30\" width=\"40\" "
                          "height=\"20\"/>")
            << ok << 1 << QRectF(10, 10, 40, 40) << 0.0 << none;
        QTest::newRow("missing element") << "<use href=\"#nothing\"/><defs>" + kBox
                                                + "</defs><use href=\"#p\" x=\"20\" y=\"30\"/>"
                                         << ok << 1 << QRectF(20, 30, 10, 5) << 0.0
                                         << QStringLiteral(
                                                "SVG import: the element used \"#nothing\" does not exist; left out");
        QTest::newRow("an element using itself")
            << QByteArray("<g id=\"a\"><use href=\"#a\"/></g>") << kErrParser << 0 << QRectF() << 0.0
            << QStringLiteral("SVG import: the element used \"#a\" refers to itself (or nests too deep); the file is "
                              "refused");
        QTest::newRow("elements using each other")
            << QByteArray("<defs><g id=\"a\"><use href=\"#b\"/></g><g id=\"b\"><use href=\"#a\"/></g></defs>"
                          "<use href=\"#a\"/>")
            << kErrParser << 0 << QRectF() << 0.0
            << QStringLiteral("SVG import: the element used \"#a\" refers to itself (or nests too deep); the file is "
                              "refused");
        // Ten levels of ten uses each: 10^10 copies of one path in a few hundred bytes, refused at
        // once as their count passes its bound (a copy of a box costs little enough that the
        // count comes first).
        QByteArray levels = "<defs>" + kBox;
        for (int level = 1; level <= 10; ++level) {
            levels += "<g id=\"l" + QByteArray::number(level) + "\">";
            for (int i = 0; i < 10; ++i)
                levels
                    += "<use href=\"#" + (level == 1 ? QByteArray("p") : "l" + QByteArray::number(level - 1)) + "\"/>";
            levels += "</g>";
        }
        levels += "</defs><use href=\"#l10\"/>";
        QTest::newRow("copies of copies") << levels << kErrTooMuchItems << 0 << QRectF() << 0.0 << none;
        // Twenty uses down, each through a hundred groups: deeper than drawing goes.
        QByteArray deep = "<defs>" + kBox;
        for (int k = 1; k <= 20; ++k)
            deep += "<g id=\"n" + QByteArray::number(k) + "\">" + QByteArray("<g>").repeated(99) + "<use href=\"#"
                    + (k == 20 ? QByteArray("p") : "n" + QByteArray::number(k + 1)) + "\"/>"
                    + QByteArray("</g>").repeated(100);
        deep += "</defs><use href=\"#n1\"/>";
        QTest::newRow("uses nested too deep")
            << deep << kErrParser << 0 << QRectF() << 0.0
            << QStringLiteral("SVG import: the elements used nest too deep; the file is refused");
    }
    void uses()
    {
        QElapsedTimer clock;
        clock.start();
        checkRow();
        QVERIFY2(clock.elapsed() < 20000, "the import must not run on and on");
    }

    // A kept path is read once and drawn from that at each use (a converted PDF page uses each
    // glyph's outline for every letter): every use must draw what the same path written out in
    // place draws, point for point, and malformed data must fail the same way.
    void usedPathsDrawAsWritten_data()
    {
        QTest::addColumn<QByteArray>("d");
        QTest::newRow("absolute lines and curves") << QByteArray("M1 2L5 2H8V6C8 8 6 9 4 9S1 7 1 5Q1 3 2 2.5T4 2Z");
        QTest::newRow("relative, implicit lines, two paths")
            << QByteArray("m1 1 4 0 0 3-4 0zm6 0c1-1 2 1 3 0s1 2 0 3q-1 1-2 0t-1-1z");
        QTest::newRow("glyph as MuPDF writes it")
            << QByteArray("M.35398866 .6469879H.59298709V.72898867H.020996094V.6469879H.26098634V0H.35398866V.6469879Z"
                          "M.1289978 .3019867C.13598633 .39898683 .19499207 .46199037 .2789917 .46199037 .3639984 "
                          ".46199037 .4229889 .3959961 .4229889 .3019867H.1289978Z");
        QTest::newRow("arcs, one starting after a close")
            << QByteArray("M2 2a3 2 30 1 0 4 4A1 1 0 0 1 9 9zA2 2 0 0 0 1 8z");
        QTest::newRow("exponents and long numbers") << QByteArray("M1e1 2.5E-1l3.14159265358979323 1e0l-2 -.5e1z");
        QTest::newRow("malformed after a good start") << QByteArray("M1 1L5 5L7");
        QTest::newRow("numbers without a command") << QByteArray("1 2 3");
        QTest::newRow("empty") << QByteArray("");
        QByteArray longPath = "M0 0";
        for (int i = 1; longPath.size() < 70 * 1024; ++i)
            longPath += " L" + QByteArray::number(i % 97 * 0.37) + " " + QByteArray::number(i % 89 * 0.29);
        QTest::newRow("long, past what is kept") << longPath;
    }
    void usedPathsDrawAsWritten()
    {
        QFETCH(QByteArray, d);
        const QByteArray transforms[] = {"matrix(6,0,0,-6,17.002,10)", "translate(3.3 4.4) rotate(17)",
                                         "matrix(6,0,0,-6,20.338002,10)", "scale(0.5 2)"};
        QByteArray used = "<defs><path id=\"g\" d=\"" + d + "\"/></defs>", written;
        for (int round = 0; round < 2; ++round)
            for (const QByteArray& t : transforms) {
                used += "<use xlink:href=\"#g\" transform=\"" + t + "\"/>";
                written += "<g transform=\"" + t + "\"><path d=\"" + d + "\"/></g>";
            }
        const auto import = [](const QByteArray& body, SdkError& err) {
            const QByteArray svg = framed(body);
            return ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err);
        };
        SdkError usedErr = kErrFailed, writtenErr = kErrFailed;
        const std::shared_ptr<GroupEntity> fromUses = import(used, usedErr);
        const std::shared_ptr<GroupEntity> fromPaths = import(written, writtenErr);
        QCOMPARE(usedErr, writtenErr);
        QCOMPARE(bool(fromUses), bool(fromPaths));
        if (!fromUses)
            return;
        const ShapeList a = fromUses->getSubShapeList(), b = fromPaths->getSubShapeList();
        QCOMPARE(a.size(), b.size());
        QVERIFY(fromUses->getMatrix() == fromPaths->getMatrix());
        for (size_t i = 0; i < a.size(); ++i) {
            QCOMPARE(a[i]->type(), b[i]->type());
            QVERIFY(a[i]->getMatrix() == b[i]->getMatrix());
            QVERIFY2(a[i]->getLogicPath() == b[i]->getLogicPath(), qPrintable(QStringLiteral("member %1").arg(i)));
        }
    }

    // Style sheets decide what is drawn: type, class, id and grouped selectors, the cascade of
    // presentation attribute, sheet and style attribute, and inheritance. An element painted with
    // neither fill nor stroke is no shape; rules the reader does not know are passed over.
    void styleSheets_data()
    {
        addColumns();
        const SdkError ok = kErrSuccess;
        const QString none;
        const QByteArray a = "<rect class=\"c\" id=\"i\" x=\"10\" y=\"10\" width=\"10\" height=\"10\"/>";
        const QByteArray b = "<rect x=\"50\" y=\"50\" width=\"20\" height=\"10\"/>";
        const QRectF inkA(10, 10, 10, 10), inkB(50, 50, 20, 10), both(10, 10, 60, 50);
        const auto sheet = [](const QByteArray& css) { return "<style>" + css + "</style>"; };
        QTest::newRow("no sheet") << a + b << ok << 2 << both << 0.0 << none;
        QTest::newRow("class, fill none") << sheet(".c{fill:none}") + a + b << ok << 1 << inkB << 0.0 << none;
        QTest::newRow("class, fill none, stroked")
            << sheet(".c{fill:none;stroke:#000}") + a + b << ok << 2 << both << 0.0 << none;
        QTest::newRow("id, hidden") << sheet("#i { visibility : hidden }") + a + b << ok << 1 << inkB << 0.0 << none;
        QTest::newRow("type, display none")
            << sheet("rect{display:none}") + a + "<path d=\"M50 50h20v10h-20z\"/>" << ok << 1 << inkB << 0.0 << none;
        QTest::newRow("type and class") << sheet("path.c{display:none}") + a + b << ok << 2 << both << 0.0 << none;
        QTest::newRow("grouped") << sheet(".x, .c {fill:none}") + a + b << ok << 1 << inkB << 0.0 << none;
        QTest::newRow("two classes") << sheet(".c.d{fill:none}") + a + b << ok << 2 << both << 0.0 << none;
        QTest::newRow("sheet over attribute")
            << sheet(".c{fill:none}") + QByteArray(a).replace("<rect", "<rect fill=\"red\"") + b << ok << 1 << inkB
            << 0.0 << none;
        QTest::newRow("style attribute over sheet")
            << sheet(".c{fill:none}")
                   + "<rect class=\"c\" style=\"fill:red\" x=\"10\" y=\"10\" width=\"10\" "
                     "height=\"10\"/>"
                   + b
            << ok << 2 << both << 0.0 << none;
        QTest::newRow("id over a later class")
            << sheet("#i{fill:red} .c{fill:none}") + a + b << ok << 2 << both << 0.0 << none;
        QTest::newRow("later of equal weight")
            << sheet(".c{fill:none} .c{fill:red}") + a + b << ok << 2 << both << 0.0 << none;
        QTest::newRow("in CDATA, after the shapes")
            << a + b + "<style type=\"text/css\"><![CDATA[ .c { display: none } ]]></style>" << ok << 1 << inkB << 0.0
            << none;
        QTest::newRow("another sheet language")
            << "<style type=\"text/xsl\">.c{display:none}</style>" + a + b << ok << 2 << both << 0.0 << none;
        QTest::newRow("unknown rules passed over")
            << sheet("/* c */ @import url(x.css); @media print { .c {fill:none} } g > .c {fill:none} "
                     ".c:hover{fill:none} [id] {fill:none} @font-face { font-family: x } .c { fill: none !important }")
                   + a + b
            << ok << 1 << inkB << 0.0 << none;
        QTest::newRow("inherited from a group")
            << "<g fill=\"none\">" + a + "</g>" + b << ok << 1 << inkB << 0.0 << none;
        QTest::newRow("inherited, stroke set")
            << "<g style=\"fill:none;stroke:black\">" + a + "</g>" + b << ok << 2 << both << 0.0 << none;
        QTest::newRow("hidden group, visible child")
            << "<g visibility=\"hidden\"><rect visibility=\"visible\" x=\"10\" y=\"10\" width=\"10\" height=\"10\"/>"
                   + a + "</g>" + b
            << ok << 2 << both << 0.0 << none;
        QTest::newRow("display none by class on a group")
            << sheet(".gone{display:none}") + "<g class=\"gone\">" + a + "</g>" + b << ok << 1 << inkB << 0.0 << none;
    }
    void styleSheets() { checkRow(); }

    // Clip paths cut what they clip: filled shapes as areas, stroked ones as lines; a clip on a
    // group cuts its members, nested clips cut each other, and a missing clip cuts nothing.
    void clipPaths_data()
    {
        addColumns();
        const SdkError ok = kErrSuccess;
        const QString none;
        const QByteArray clip = "<clipPath id=\"c\"><rect x=\"10\" y=\"10\" width=\"20\" height=\"20\"/></clipPath>";
        QTest::newRow("filled rectangle")
            << clip + "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" clip-path=\"url(#c)\"/>" << ok << 1
            << QRectF(10, 10, 10, 10) << 40.0 << none;
        QTest::newRow("stroked line")
            << clip + "<path d=\"M0 15 H100\" fill=\"none\" stroke=\"black\" clip-path=\"url(#c)\"/>" << ok << 1
            << QRectF(10, 15, 20, 0) << 20.0 << none;
        // Only the outline's parts inside: two sides of 10 cut from a 20 x 20 outline.
        QTest::newRow("stroked outline")
            << clip
                   + "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" fill=\"none\" stroke=\"black\" "
                     "style=\"clip-path:url(#c)\"/>"
            << ok << 1 << QRectF(10, 10, 10, 10) << 20.0 << none;
        QTest::newRow("clip on a group")
            << clip
                   + "<g clip-path=\"url(#c)\"><rect x=\"0\" y=\"0\" width=\"20\" height=\"20\"/><rect x=\"25\" "
                     "y=\"25\" width=\"20\" height=\"20\"/></g>"
            << ok << 2 << QRectF(10, 10, 20, 20) << 60.0 << none;
        QTest::newRow("clip in the clipped element's coordinates")
            << clip
                   + "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" clip-path=\"url(#c)\" transform=\"translate(40 "
                     "40)\"/>"
            << ok << 1 << QRectF(50, 50, 10, 10) << 40.0 << none;
        QTest::newRow("clip path with its own transform") << QByteArray(
            "<clipPath id=\"c\" transform=\"translate(5 5)\"><rect x=\"10\" y=\"10\" width=\"20\" "
            "height=\"20\"/></clipPath><rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" clip-path=\"url(#c)\"/>")
                                                          << ok << 1 << QRectF(15, 15, 5, 5) << 20.0 << none;
        QTest::newRow("nested clips")
            << clip
                   + "<clipPath id=\"d\"><rect x=\"15\" y=\"0\" width=\"100\" height=\"100\"/></clipPath><g "
                     "clip-path=\"url(#c)\"><rect x=\"0\" y=\"0\" width=\"50\" "
                     "height=\"50\" clip-path=\"url(#d)\"/></g>"
            << ok << 1 << QRectF(15, 10, 15, 20) << 70.0 << none;
        QTest::newRow("clip of a use")
            << "<defs>" + kBox
                   + "</defs><clipPath id=\"c\"><use href=\"#p\" x=\"5\"/></clipPath>"
                     "<rect x=\"0\" y=\"0\" width=\"100\" height=\"100\" clip-path=\"url(#c)\"/>"
            << ok << 1 << QRectF(5, 0, 10, 5) << 30.0 << none;
        QTest::newRow("wholly outside")
            << clip
                   + "<rect x=\"50\" y=\"50\" width=\"20\" height=\"20\" clip-path=\"url(#c)\"/>"
                     "<rect x=\"2\" y=\"2\" width=\"1\" height=\"1\"/>"
            << ok << 1 << QRectF(2, 2, 1, 1) << 4.0 << none;
        QTest::newRow("missing clip") << QByteArray(
            "<rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" clip-path=\"url(#c)\"/>")
                                      << ok << 1 << QRectF(0, 0, 20, 20) << 80.0
                                      << QStringLiteral("SVG import: the clip path \"#c\" does not exist; left out");
    }
    void clipPaths() { checkRow(); }

    // Markers become shapes at the path's ends and corners, turned with the path and sized by the
    // stroke width; a marker referred to through a sheet works the same.
    void markers_data()
    {
        addColumns();
        const SdkError ok = kErrSuccess;
        const QString none;
        // An arrow head 10 x 10 in its view box, 4 x 4 stroke widths, its tip at the reference point.
        const QByteArray arrow
            = "<marker id=\"m\" viewBox=\"0 0 10 10\" refX=\"10\" refY=\"5\" markerWidth=\"4\" markerHeight=\"4\" "
              "orient=\"auto\"><path d=\"M0 0 L10 5 L0 10 z\"/></marker>";
        const QByteArray line = " fill=\"none\" stroke=\"black\"";
        QTest::newRow("end, along x") << arrow + "<path d=\"M10 50 H60\" marker-end=\"url(#m)\"" + line + "/>" << ok
                                      << 2 << QRectF(10, 48, 50, 4) << 50 + 4 + 2 * std::hypot(4.0, 2.0) << none;
        QTest::newRow("end, along y") << arrow + "<line x1=\"50\" y1=\"10\" x2=\"50\" y2=\"60\" marker-end=\"url(#m)\""
                                             + line + "/>"
                                      << ok << 2 << QRectF(48, 10, 4, 50) << 0.0 << none;
        QTest::newRow("stroke width") << arrow + "<path d=\"M10 50 H60\" stroke-width=\"2\" marker-end=\"url(#m)\""
                                             + line + "/>"
                                      << ok << 2 << QRectF(10, 46, 50, 8) << 0.0 << none;
        QTest::newRow("user space units")
            << QByteArray(arrow).replace("orient", "markerUnits=\"userSpaceOnUse\" orient")
                   + "<path d=\"M10 50 H60\" stroke-width=\"2\" marker-end=\"url(#m)\"" + line + "/>"
            << ok << 2 << QRectF(10, 48, 50, 4) << 0.0 << none;
        QTest::newRow("start, reversed") << QByteArray(arrow).replace("\"auto\"", "\"auto-start-reverse\"")
                                                + "<path d=\"M10 50 H60\" marker-start=\"url(#m)\"" + line + "/>"
                                         << ok << 2 << QRectF(10, 48, 50, 4) << 0.0 << none;
        QTest::newRow("every corner") << arrow + "<polyline points=\"10,10 50,10 50,50\" style=\"marker:url(#m)\""
                                             + line + "/>"
                                      << ok << 4 << QRectF(QPointF(6, 10 - 3 * std::sqrt(2.0)), QPointF(52, 50)) << 0.0
                                      << none;
        QTest::newRow("through a sheet")
            << arrow + "<style>.arrow{marker-end:url(#m)}</style><path class=\"arrow\" d=\"M10 50 H60\"" + line + "/>"
            << ok << 2 << QRectF(10, 48, 50, 4) << 0.0 << none;
    }
    void markers() { checkRow(); }

    // Text becomes the outlines of its font at its size and place, the chunks aligned by their
    // anchors; a family not installed takes the one fontconfig puts in its place. Qt's layout of
    // the same font is the measure, within 0.5 % of the drawing.
    void text_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("family"); // that Qt lays out
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("pen");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("anchor");
        QTest::newRow("plain") << QByteArray("<text x=\"10\" y=\"50\" font-family=\"DejaVu Sans\" font-size=\"12\">"
                                             "Hello</text>")
                               << "DejaVu Sans"
                               << "Hello" << QPointF(10, 50) << 12.0 << 0;
        QTest::newRow("style and white space")
            << QByteArray("<text x=\"5\" y=\"30\" style=\"font-family:'DejaVu Serif';font-size:10px\">\n   Laser   "
                          "marks\n  </text>")
            << "DejaVu Serif"
            << "Laser marks" << QPointF(5, 30) << 10.0 << 0;
        QTest::newRow("tspan") << QByteArray("<text font-family=\"DejaVu Sans\" font-size=\"10\"><tspan x=\"20\" "
                                             "y=\"40\">Quorix</tspan></text>")
                               << "DejaVu Sans"
                               << "Quorix" << QPointF(20, 40) << 10.0 << 0;
        QTest::newRow("middle") << QByteArray("<text x=\"50\" y=\"50\" text-anchor=\"middle\" font-family=\"DejaVu "
                                              "Sans\" font-size=\"10\">Centre</text>")
                                << "DejaVu Sans"
                                << "Centre" << QPointF(50, 50) << 10.0 << 1;
        QTest::newRow("end") << QByteArray("<text x=\"90\" y=\"50\" font-family=\"DejaVu Sans\" font-size=\"10\" "
                                           "style=\"text-anchor:end\">Right</text>")
                             << "DejaVu Sans"
                             << "Right" << QPointF(90, 50) << 10.0 << 2;
        QTest::newRow("family not installed")
            << QByteArray("<text x=\"10\" y=\"50\" font-family=\"Arial, sans-serif\" font-size=\"12\">Sample</text>")
            << "Liberation Sans"
            << "Sample" << QPointF(10, 50) << 12.0 << 0;
        // A family of another system with Chinese letters: a face that has them draws them.
        QTest::newRow("Chinese, family not installed")
            << QByteArray("<text x=\"10\" y=\"50\" font-family=\"\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91\" "
                          "font-size=\"12\">\xE6\xBF\x80\xE5\x85\x89</text>")
            << "Noto Sans CJK SC" << QString::fromUtf8("\xE6\xBF\x80\xE5\x85\x89") << QPointF(10, 50) << 12.0 << 0;
        QTest::newRow("in a sheet") << QByteArray("<style>.t{font:12px serif;font-family:'DejaVu Sans Mono';font-size:"
                                                  "8px}</style><text class=\"t\" x=\"10\" y=\"20\">Mono 42</text>")
                                    << "DejaVu Sans Mono"
                                    << "Mono 42" << QPointF(10, 20) << 8.0 << 0;
    }
    void text()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, family);
        QFETCH(QString, text);
        QFETCH(QPointF, pen);
        QFETCH(double, size);
        QFETCH(int, anchor);
        QCOMPARE(QFontInfo(QFont(family)).family(), family); // the font is installed
        const Imported got = importFramed(body);
        QCOMPARE(got.err, kErrSuccess);
        QCOMPARE(got.members.size(), 1); // one shape a text
        const QRectF want = qtText(family, size, text, pen, anchor);
        QVERIFY2(near(got.members.front(), want, 0.5),
                 qPrintable(describe(got.members.front()) + QStringLiteral(" against ") + describe(want)));
    }

    // An SVG text and a text object of the same family draw with the same font: the one lookup
    // gives both the same file, and their outlines (size 10, "Marking 42") agree in size and
    // length. Families not installed take the same stand-in (Times New Roman a serif font, as
    // fontconfig has it), and so do weights.
    void sameFontAsTextObjects_data()
    {
        QTest::addColumn<QString>("family"); // of the SVG text
        QTest::addColumn<int>("weight");
        QTest::addColumn<QString>("font"); // the text object's font name
        QTest::newRow("installed") << "DejaVu Sans" << 400 << "DejaVu Sans[Book]";
        QTest::newRow("installed, bold") << "DejaVu Sans" << 700 << "DejaVu Sans[Bold]";
        QTest::newRow("serif, not installed") << "Times New Roman" << 400 << "Times New Roman[Regular]";
        QTest::newRow("sans, not installed") << "Arial" << 400 << "Arial[Regular]";
        QTest::newRow("bold, not installed") << "Arial" << 700 << "Arial[Bold]";
    }
    void sameFontAsTextObjects()
    {
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(QString, font);
        const QString content = QStringLiteral("Marking 42");
        const Imported svg
            = importFramed("<text x=\"10\" y=\"50\" font-size=\"10\" font-family=\"" + family.toUtf8()
                           + "\" font-weight=\"" + QByteArray::number(weight) + "\">" + content.toUtf8() + "</text>");
        QCOMPARE(svg.err, kErrSuccess);
        QCOMPARE(svg.members.size(), 1);

        // A text object that names the font, as a document read from elsewhere does.
        const FontPtr named = FontMgr::instance()->resolveFont(font.toStdString(), kFontTrueType);
        QVERIFY(named);
        const FontPtr matched = FontMgr::instance()->matchFont(family.toStdString(), weight, false);
        QVERIFY(matched);
        QCOMPARE(QString::fromStdString(named->filePath()), QString::fromStdString(matched->filePath()));
        auto text = std::make_shared<TextEntity>("t", content.toStdWString());
        TextParam param;
        param.changeFont(named);
        param.changeFontSize(10.0f);
        text->changeTextParam(param);
        double length = 0;
        const QRectF object = inkOf(text, QPointF(), &length);
        const QRectF imported = svg.members.front();
        const QString seen = QStringLiteral("SVG %1 x %2, length %3; text object %4 x %5, length %6")
                                 .arg(imported.width())
                                 .arg(imported.height())
                                 .arg(svg.length)
                                 .arg(object.width())
                                 .arg(object.height())
                                 .arg(length);
        QVERIFY2(std::abs(imported.width() - object.width()) < 0.01
                     && std::abs(imported.height() - object.height()) < 0.01
                     && std::abs(svg.length - length) < 0.002 * length,
                 qPrintable(seen));
    }

    // Per-character places (x, y, dx, dy lists, a character taking the values of the innermost
    // element that has one for it; an absolute place starts a chunk of its own, anchored on its
    // own) and spaces kept where xml:space or white-space keeps them. The text is laid out as the
    // pieces it falls into, each at its pen; the pens come from Qt's advances of DejaVu Sans
    // (a = "H", i = "I", s = " " at size 10).
    void textPositions_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<QPolygonF>("pens");
        QTest::addColumn<int>("anchor");
        const auto text = [](const QByteArray& attributes, const QByteArray& content) {
            return "<text font-family=\"DejaVu Sans\" font-size=\"10\" " + attributes + ">" + content + "</text>";
        };
        const double a = advance("H"), s = advance(" ");
        QTest::newRow("x for each glyph")
            << text("x=\"10 20 30 40\" y=\"50\"", "ABCD") << QStringList {"A", "B", "C", "D"}
            << QPolygonF(QVector<QPointF> {{10, 50}, {20, 50}, {30, 50}, {40, 50}}) << 0;
        QTest::newRow("x list shorter than the text")
            << text("x=\"10 30\" y=\"50\"", "ABCD") << QStringList {"A", "BCD"}
            << QPolygonF(QVector<QPointF> {{10, 50}, {30, 50}}) << 0;
        QTest::newRow("x list with commas") << text("x=\"10,20, 30\" y=\"50\"", "ABC") << QStringList {"A", "B", "C"}
                                            << QPolygonF(QVector<QPointF> {{10, 50}, {20, 50}, {30, 50}}) << 0;
        QTest::newRow("y for each glyph")
            << text("x=\"10\" y=\"50 60 70\"", "HHH") << QStringList {"H", "H", "H"}
            << QPolygonF(QVector<QPointF> {{10, 50}, {10 + a, 60}, {10 + 2 * a, 70}}) << 0;
        QTest::newRow("dx for each glyph")
            << text("x=\"10\" y=\"50\" dx=\"0 5 5\"", "HHH") << QStringList {"H", "H", "H"}
            << QPolygonF(QVector<QPointF> {{10, 50}, {15 + a, 50}, {20 + 2 * a, 50}}) << 0;
        QTest::newRow("dy for each glyph")
            << text("x=\"10\" y=\"50\" dy=\"2 -5 -5\"", "HHH") << QStringList {"H", "H", "H"}
            << QPolygonF(QVector<QPointF> {{10, 52}, {10 + a, 47}, {10 + 2 * a, 42}}) << 0;
        QTest::newRow("a tspan takes its text's places")
            << text("x=\"10 20 30\" y=\"50\"", "A<tspan>BC</tspan>") << QStringList {"A", "B", "C"}
            << QPolygonF(QVector<QPointF> {{10, 50}, {20, 50}, {30, 50}}) << 0;
        QTest::newRow("a tspan's own place wins")
            << text("x=\"10 20 30\" y=\"50\"", "A<tspan x=\"50\">B</tspan>C") << QStringList {"A", "B", "C"}
            << QPolygonF(QVector<QPointF> {{10, 50}, {50, 50}, {30, 50}}) << 0;
        QTest::newRow("a space before a placed tspan")
            << text("x=\"10\" y=\"50\"", "H <tspan x=\"50\">I</tspan>") << QStringList {"H", "I"}
            << QPolygonF(QVector<QPointF> {{10, 50}, {50, 50}}) << 0;
        QTest::newRow("each placed glyph anchored")
            << text("x=\"20 40\" y=\"50\" text-anchor=\"middle\"", "HI") << QStringList {"H", "I"}
            << QPolygonF(QVector<QPointF> {{20, 50}, {40, 50}}) << 1;
        QTest::newRow("spaces collapse by default") << text("x=\"10\" y=\"50\"", "H   I") << QStringList {"H", "I"}
                                                    << QPolygonF(QVector<QPointF> {{10, 50}, {10 + a + s, 50}}) << 0;
        QTest::newRow("xml:space preserve")
            << text("xml:space=\"preserve\" x=\"10\" y=\"50\"", "  H   I") << QStringList {"H", "I"}
            << QPolygonF(QVector<QPointF> {{10 + 2 * s, 50}, {10 + a + 5 * s, 50}}) << 0;
        QTest::newRow("white-space pre") << text("style=\"white-space:pre\" x=\"10\" y=\"50\"", "H   I")
                                         << QStringList {"H", "I"}
                                         << QPolygonF(QVector<QPointF> {{10, 50}, {10 + a + 3 * s, 50}}) << 0;
        QTest::newRow("kept line breaks and tabs are spaces")
            << text("xml:space=\"preserve\" x=\"10\" y=\"50\"", "H\n\tI") << QStringList {"H", "I"}
            << QPolygonF(QVector<QPointF> {{10, 50}, {10 + a + 2 * s, 50}}) << 0;
        QTest::newRow("xml:space of a group")
            << "<g xml:space=\"preserve\">" + text("x=\"10\" y=\"50\"", "H   I") + "</g>" << QStringList {"H", "I"}
            << QPolygonF(QVector<QPointF> {{10, 50}, {10 + a + 3 * s, 50}}) << 0;
        QTest::newRow("a used text keeps its spaces")
            << "<defs>" + text("id=\"t\" xml:space=\"preserve\" x=\"10\" y=\"50\"", "H   I")
                   + "</defs><use href=\"#t\"/>"
            << QStringList {"H", "I"} << QPolygonF(QVector<QPointF> {{10, 50}, {10 + a + 3 * s, 50}}) << 0;
        QTest::newRow("white-space normal over xml:space")
            << text("xml:space=\"preserve\" style=\"white-space:normal\" x=\"10\" y=\"50\"", "H   I")
            << QStringList {"H", "I"} << QPolygonF(QVector<QPointF> {{10, 50}, {10 + a + s, 50}}) << 0;
    }
    void textPositions()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, pieces);
        QFETCH(QPolygonF, pens);
        QFETCH(int, anchor);
        const Imported got = importFramed(body);
        QCOMPARE(got.err, kErrSuccess);
        QCOMPARE(got.members.size(), 1);
        QRectF want;
        for (int i = 0; i < pieces.size(); ++i) {
            const QRectF piece = qtText(QStringLiteral("DejaVu Sans"), 10, pieces[i], pens[i], anchor);
            want = want.isNull() ? piece : want.united(piece);
        }
        QVERIFY2(near(got.members.front(), want, 0.05),
                 qPrintable(describe(got.members.front()) + QStringLiteral(" against ") + describe(want)));
    }

    // Pictures join the drawing's group at their place and size: from data URIs and from files in
    // the drawing's folder; a file elsewhere is left out with a note, and a picture past the
    // picture import's bounds refuses the drawing as that import refuses it.
    void pictures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<SdkError>("error");
        QTest::addColumn<QRectF>("picture"); // null: none
        QTest::addColumn<QString>("warning");
        const QByteArray data = "data:image/png;base64," + png(4, 2).toBase64();
        const QByteArray line = "<path d=\"M5 5 H95\" fill=\"none\" stroke=\"black\"/>";
        QTest::newRow("data URI") << "<image x=\"10\" y=\"20\" width=\"40\" height=\"20\" xlink:href=\"" + data + "\"/>"
                                         + line
                                  << false << kErrSuccess << QRectF(10, 20, 40, 20) << QString();
        QTest::newRow("placed in its box") << "<g transform=\"translate(10 0)\"><image y=\"20\" width=\"40\" "
                                              "height=\"40\" href=\""
                                                  + data + "\"/></g>" + line
                                           << false << kErrSuccess << QRectF(10, 30, 40, 20) << QString();
        QTest::newRow("file beside the drawing")
            << "<image x=\"50\" y=\"50\" width=\"8\" height=\"4\" href=\"pictures/red%20one.png\"/>" + line << true
            << kErrSuccess << QRectF(50, 50, 8, 4) << QString();
        QTest::newRow("file outside the drawing's folder")
            << "<image x=\"50\" y=\"50\" width=\"8\" height=\"4\" href=\"../red.png\"/>" + line << true << kErrSuccess
            << QRectF() << "SVG import: the picture \"../red.png\" is not beside the drawing; left out";
        // A link beside the drawing to a picture elsewhere is no picture beside it.
        QTest::newRow("link beside the drawing to a file elsewhere")
            << "<image x=\"50\" y=\"50\" width=\"8\" height=\"4\" href=\"linked.png\"/>" + line << true << kErrSuccess
            << QRectF() << "SVG import: the picture \"linked.png\" is not beside the drawing; left out";
        QTest::newRow("linked folder beside the drawing")
            << "<image x=\"50\" y=\"50\" width=\"8\" height=\"4\" href=\"elsewhere/red.png\"/>" + line << true
            << kErrSuccess << QRectF()
            << "SVG import: the picture \"elsewhere/red.png\" is not beside the drawing; left out";
        QTest::newRow("link within the drawing's folder")
            << "<image x=\"50\" y=\"50\" width=\"8\" height=\"4\" href=\"inside.png\"/>" + line << true << kErrSuccess
            << QRectF(50, 50, 8, 4) << QString();
        QTest::newRow("past the picture bounds") << "<image width=\"8\" height=\"4\" href=\"data:image/png;base64,"
                                                        + png(30001, 1).toBase64() + "\"/>" + line
                                                 << false << kErrOutOfRange << QRectF() << QString();
    }
    void pictures()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, fromFile);
        QFETCH(SdkError, error);
        QFETCH(QRectF, picture);
        QFETCH(QString, warning);
        QString folder;
        if (fromFile) {
            folder = quorix::test::tempFile(QStringLiteral("drawing folder"));
            QVERIFY(quorix::test::writeAll(folder + QStringLiteral("/pictures/red one.png"), png(4, 2)));
            const QString outside = quorix::test::tempFile(QStringLiteral("red.png"));
            QVERIFY(quorix::test::writeAll(outside, png(4, 2)));
            // Links beside the drawing: to a file elsewhere, to a folder elsewhere, to a picture of the folder.
            const auto link = [&](const QString& target, const QString& name) {
                const QString at = QDir(folder).filePath(name);
                return QFileInfo(at).isSymLink() || QFile::link(target, at);
            };
            QVERIFY(link(outside, QStringLiteral("linked.png")));
            QVERIFY(link(QFileInfo(outside).absolutePath(), QStringLiteral("elsewhere")));
            QVERIFY(link(folder + QStringLiteral("/pictures/red one.png"), QStringLiteral("inside.png")));
        }
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        const Imported got = importFramed(body, folder);
        QCOMPARE(got.err, error);
        if (error != kErrSuccess)
            return;
        // The line, and the picture before it.
        QCOMPARE(got.members.size(), picture.isNull() ? 1 : 2);
        QVERIFY(!got.pictures.back());
        if (picture.isNull())
            return;
        QVERIFY(got.pictures.front());
        QVERIFY2(near(got.members.front(), picture, 1e-6),
                 qPrintable(describe(got.members.front()) + QStringLiteral(" against ") + describe(picture)));
    }

    // Flowed text is laid out in the first rectangle of its region: white space collapsed, lines
    // broken at the last space before a word that would pass the right edge, each paragraph on
    // lines of its own, each line box line-height times the font size high (1.25 when not set)
    // with the baseline half the room left over below the box's top plus the font's ascent.
    // Lines below the rectangle are left out and told. Qt lays out each line the same font at its
    // baseline: the measure of the outlines (DejaVu Sans 10, "Laser marks" 61.4 wide, "marks
    // metal" 62.9).
    void flowedText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QPointF>("corner"); // of the region, where the first line box starts
        QTest::addColumn<double>("lineHeight"); // times the font size
        QTest::addColumn<QString>("leftOut"); // the kind told, empty for none
        const auto flow = [](const QByteArray& region, const QByteArray& paras, const QByteArray& style = {},
                             const QByteArray& attributes = {}) {
            return "<flowRoot " + attributes + " style=\"font-family:'DejaVu Sans';font-size:10px" + style
                   + "\"><flowRegion><rect " + region + "/></flowRegion>" + paras + "</flowRoot>";
        };
        const QByteArray wide = "x=\"10\" y=\"10\" width=\"70\" height=\"50\"";
        QTest::newRow("wrapped at the edge")
            << flow(wide, "<flowPara>Laser marks metal</flowPara>") << QStringList {"Laser marks", "metal"}
            << QPointF(10, 10) << 1.25 << QString();
        QTest::newRow("narrower: a word a line")
            << flow("x=\"10\" y=\"10\" width=\"50\" height=\"50\"", "<flowPara>Laser marks metal</flowPara>")
            << QStringList {"Laser", "marks", "metal"} << QPointF(10, 10) << 1.25 << QString();
        QTest::newRow("paragraphs and spans")
            << flow(wide, "<flowPara>Laser\n   <flowSpan>marks</flowSpan></flowPara><flowPara>metal</flowPara>")
            << QStringList {"Laser marks", "metal"} << QPointF(10, 10) << 1.25 << QString();
        QTest::newRow("line height") << flow(wide, "<flowPara>Laser marks metal</flowPara>", ";line-height:2")
                                     << QStringList {"Laser marks", "metal"} << QPointF(10, 10) << 2.0 << QString();
        QTest::newRow("line height in percent")
            << flow(wide, "<flowPara>Laser marks metal</flowPara>", ";line-height:150%")
            << QStringList {"Laser marks", "metal"} << QPointF(10, 10) << 1.5 << QString();
        QTest::newRow("placed by its transform")
            << flow(wide, "<flowPara>Laser marks metal</flowPara>", QByteArray(), "transform=\"translate(5 20)\"")
            << QStringList {"Laser marks", "metal"} << QPointF(15, 30) << 1.25 << QString();
        QTest::newRow("lines below the region")
            << flow("x=\"10\" y=\"10\" width=\"70\" height=\"15\"", "<flowPara>Laser marks metal</flowPara>")
            << QStringList {"Laser marks"} << QPointF(10, 10) << 1.25 << "flowRoot text past its region";
    }
    void flowedText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, lines);
        QFETCH(QPointF, corner);
        QFETCH(double, lineHeight);
        QFETCH(QString, leftOut);
        checkLines(body, lines, corner, true, 0, lineHeight, leftOut);
    }

    // A text in a box of its own, as SVG 2 drawing programs write a text box: in a rectangle
    // (shape-inside, less its shape-padding) its lines break and stand as a flowed text's do; with
    // an inline-size its lines are that wide from its x, the first baseline at its y, each line
    // placed by its text-anchor. The places its spans give (the lines a program laid out for
    // readers without boxes) do not count. A shape that is not a rectangle is named and the
    // text laid out on one line.
    void boxedText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QPointF>("origin"); // x of the lines' anchor; y the box's top, or the first baseline
        QTest::addColumn<bool>("fromTop"); // y is the top of the box's first line
        QTest::addColumn<int>("anchor");
        QTest::addColumn<double>("lineHeight"); // times the font size
        QTest::addColumn<QString>("leftOut"); // the kind told, empty for none
        const QByteArray font = "font-family:'DejaVu Sans';font-size:10px;white-space:pre;";
        const auto boxed = [&](const QByteArray& rect, const QByteArray& style, const QByteArray& content) {
            return "<defs><rect id=\"box\" " + rect + "/></defs><text xml:space=\"preserve\" style=\"" + font
                   + "shape-inside:url(#box);" + style + "\">" + content + "</text>";
        };
        const QByteArray wide = "x=\"10\" y=\"10\" width=\"70\" height=\"50\"";
        const QStringList two {"Laser marks", "metal"};
        QTest::newRow("in a rectangle") << boxed(wide, {}, "Laser marks metal") << two << QPointF(10, 10) << true << 0
                                        << 1.25 << QString();
        QTest::newRow("spans placed for other readers")
            << boxed(wide, {}, "<tspan x=\"10\" y=\"20\">Laser marks </tspan><tspan x=\"10\" y=\"33\">metal</tspan>")
            << two << QPointF(10, 10) << true << 0 << 1.25 << QString();
        QTest::newRow("less its padding")
            << boxed("x=\"5\" y=\"5\" width=\"80\" height=\"60\"", "shape-padding:5", "Laser marks metal") << two
            << QPointF(10, 10) << true << 0 << 1.25 << QString();
        // The padding is room on both sides: "Laser marks it" (71.3 wide) fits the rectangle less
        // one padding (75) but not less both (70), and a third line of 12.5 fits below one (40)
        // but not below both (35).
        QTest::newRow("padding on both sides of the lines")
            << boxed("x=\"5\" y=\"5\" width=\"80\" height=\"60\"", "shape-padding:5", "Laser marks it")
            << QStringList {"Laser marks", "it"} << QPointF(10, 10) << true << 0 << 1.25 << QString();
        QTest::newRow("padding above and below the lines")
            << boxed("x=\"5\" y=\"5\" width=\"80\" height=\"45\"", "shape-padding:5", "Laser marks metal marks metal")
            << QStringList {"Laser marks", "metal marks"} << QPointF(10, 10) << true << 0 << 1.25
            << "shape-inside text past its shape";
        QTest::newRow("rectangle moved by its transform")
            << boxed(wide + " transform=\"translate(5 20)\"", {}, "Laser marks metal") << two << QPointF(15, 30) << true
            << 0 << 1.25 << QString();
        QTest::newRow("kept line breaks")
            << boxed(wide, {}, "Laser\nmarks metal") << QStringList {"Laser", "marks metal"} << QPointF(10, 10) << true
            << 0 << 1.25 << QString();
        QTest::newRow("centred in the rectangle") << boxed(wide, "text-anchor:middle", "Laser marks metal") << two
                                                  << QPointF(45, 10) << true << 1 << 1.25 << QString();
        QTest::newRow("lines below the rectangle")
            << boxed("x=\"10\" y=\"10\" width=\"70\" height=\"15\"", {}, "Laser marks metal")
            << QStringList {"Laser marks"} << QPointF(10, 10) << true << 0 << 1.25
            << "shape-inside text past its shape";
        const auto inline_ = [&](const QByteArray& attributes, const QByteArray& style) {
            return "<text " + attributes + " style=\"" + font + style + "\">Laser marks metal</text>";
        };
        QTest::newRow("inline size") << inline_("x=\"10\" y=\"20\"", "inline-size:70") << two << QPointF(10, 20)
                                     << false << 0 << 1.25 << QString();
        QTest::newRow("inline size, line height") << inline_("x=\"10\" y=\"20\"", "inline-size:70;line-height:2") << two
                                                  << QPointF(10, 20) << false << 0 << 2.0 << QString();
        QTest::newRow("inline size, centred") << inline_("x=\"50\" y=\"20\"", "inline-size:70;text-anchor:middle")
                                              << two << QPointF(50, 20) << false << 1 << 1.25 << QString();
        QTest::newRow("inline size, at the end") << inline_("x=\"90\" y=\"20\"", "inline-size:70;text-anchor:end")
                                                 << two << QPointF(90, 20) << false << 2 << 1.25 << QString();
        QTest::newRow("shape not a rectangle")
            << "<defs><path id=\"box\" d=\"M10 10h70v50h-70z\"/></defs><text x=\"10\" y=\"20\" style=\"" + font
                   + "shape-inside:url(#box)\">Laser marks metal</text>"
            << QStringList {"Laser marks metal"} << QPointF(10, 20) << false << 0 << 1.25 << "shape-inside";
        QTest::newRow("shape of another form")
            << "<text x=\"10\" y=\"20\" style=\"" + font + "shape-inside:circle(30px)\">Laser marks metal</text>"
            << QStringList {"Laser marks metal"} << QPointF(10, 20) << false << 0 << 1.25 << "shape-inside";
    }
    void boxedText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, lines);
        QFETCH(QPointF, origin);
        QFETCH(bool, fromTop);
        QFETCH(int, anchor);
        QFETCH(double, lineHeight);
        QFETCH(QString, leftOut);
        checkLines(body, lines, origin, fromTop, anchor, lineHeight, leftOut);
    }

    // Lines break where Unicode line breaking allows, as Qt's own layout breaks them and drawing
    // programs do: Chinese and Japanese between their characters (never before a closing mark
    // or a small kana), Korean between its syllables, in each kind of box. The measure is Qt's
    // layout of the same text of Noto Sans CJK in the same width, within 0.1 (a line broken
    // elsewhere moves an edge by a character, 10); each row wraps into several lines, where
    // breaking only at spaces runs a paragraph past its box, and breaking anywhere splits words.
    void linesBreakAsUnicodeAllows_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width"); // of the lines
        QTest::addColumn<QPointF>("origin"); // x of the lines; y the box's top, or the first baseline
        QTest::addColumn<bool>("fromTop"); // y is the top of the box's first line
        QTest::addColumn<int>("lines"); // as Qt's layout breaks the text
        const QByteArray font = "font-family:'Noto Sans CJK SC';font-size:10px;";
        const QString chinese = QString::fromUtf8("激光打标机能在金属的表面，刻出清晰的文字和图案。");
        QTest::newRow("Chinese, flowed") << "<flowRoot style=\"" + font
                                                + "\"><flowRegion><rect x=\"10\" y=\"10\" width=\"65\" "
                                                  "height=\"80\"/></flowRegion><flowPara>"
                                                + chinese.toUtf8() + "</flowPara></flowRoot>"
                                         << chinese << 65.0 << QPointF(10, 10) << true << 5;
        const QString japanese = QString::fromUtf8("レーザーで金属の表面に、文字をきれいに刻みます。");
        QTest::newRow("Japanese, in a rectangle")
            << "<defs><rect id=\"box\" x=\"10\" y=\"10\" width=\"55\" height=\"80\"/></defs><text style=\"" + font
                   + "shape-inside:url(#box)\">" + japanese.toUtf8() + "</text>"
            << japanese << 55.0 << QPointF(10, 10) << true << 5;
        const QString korean = QString::fromUtf8("레이저로 금속 표면에 글자를 새깁니다");
        QTest::newRow("Korean, inline size")
            << "<text x=\"10\" y=\"20\" style=\"" + font + "inline-size:45\">" + korean.toUtf8() + "</text>" << korean
            << 45.0 << QPointF(10, 20) << false << 5;
    }
    void linesBreakAsUnicodeAllows()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QPointF, origin);
        QFETCH(bool, fromTop);
        QFETCH(int, lines);
        const QString family = QStringLiteral("Noto Sans CJK SC");
        QCOMPARE(QFontInfo(QFont(family)).family(), family); // the font is installed
        const QStringList want = qtLines(family, text, width);
        QCOMPARE(want.size(), lines);
        checkLines(body, want, origin, fromTop, 0, 1.25, QString(), family, 0.1);
    }

    // A flowed text without a rectangle to flow into is left out, and told; one of white space
    // only is nothing.
    void flowedTextWithoutRegion()
    {
        const Imported none = importFramed("<flowRoot><flowRegion><path d=\"M0 0h50v50z\"/></flowRegion>"
                                           "<flowPara>words</flowPara></flowRoot><rect x=\"70\" y=\"70\" "
                                           "width=\"5\" height=\"5\"/>");
        QCOMPARE(none.err, kErrSuccess);
        QCOMPARE(none.members.size(), 1);
        QCOMPARE(none.leftOut, (ShapeMgr::LeftOut {{"flowRoot", 1}}));
        const Imported blank = importFramed("<flowRoot><flowRegion><rect width=\"50\" height=\"50\"/></flowRegion>"
                                            "<flowPara> </flowPara></flowRoot><rect x=\"70\" y=\"70\" width=\"5\" "
                                            "height=\"5\"/>");
        QCOMPARE(blank.members.size(), 1);
        QVERIFY(blank.leftOut.empty());
    }

    // A file that holds only what is left out draws nothing, and says what it held.
    void nothingDrawnTellsWhatWasLeftOut()
    {
        const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" "
                               "viewBox=\"0 0 100 100\"><flowRoot><flowRegion><path d=\"M0 0h50v50z\"/>"
                               "</flowRegion><flowPara>words</flowPara></flowRoot></svg>";
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut leftOut;
        const auto group
            = ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err, nullptr, &leftOut);
        QVERIFY(!group);
        QCOMPARE(err, kErrNoValidShape);
        QCOMPARE(leftOut, (ShapeMgr::LeftOut {{"flowRoot", 1}}));
    }

    // What the import does not draw as the file draws it is told by kind, with how many; a
    // drawing it reads whole tells nothing.
    void leftOutTold_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("kinds"); // "kind count"
        const QByteArray square = "<rect x=\"70\" y=\"70\" width=\"5\" height=\"5\"";
        QTest::newRow("nothing") << "<g>" + square + "/></g>" << QStringList {};
        QTest::newRow("masks and filters")
            << "<defs><mask id=\"m\"/><filter id=\"f\"/></defs>" + square + " mask=\"url(#m)\"/>" + square
                   + " style=\"filter:url(#f)\"/>" + square + " mask=\"url(#m)\" filter=\"url(#f)\"/>"
            << QStringList {"mask 2", "filter 2"};
        QTest::newRow("pattern paint, not gradient")
            << "<defs><pattern id=\"p\" width=\"2\" height=\"2\"><rect width=\"1\" height=\"1\"/></pattern>"
               "<linearGradient id=\"g\"/></defs>"
                   + square + " fill=\"url(#p)\"/>" + square + " fill=\"url(#g)\"/>"
            << QStringList {"pattern 1"};
        QTest::newRow("text on a path") << QByteArray(
            "<defs><path id=\"c\" d=\"M0 50h90\"/></defs><text font-size=\"5\">"
            "<textPath href=\"#c\">along</textPath></text>")
                                        << QStringList {"textPath 1"};
        QTest::newRow("foreign object") << "<foreignObject width=\"10\" height=\"10\"><p>html</p></foreignObject>"
                                               + square + "/>"
                                        << QStringList {"foreignObject 1"};
        QTest::newRow("missing use") << "<use href=\"#gone\"/>" + square + "/>" << QStringList {"use 1"};
        QTest::newRow("clip path in bounding-box units")
            << "<clipPath id=\"b\" clipPathUnits=\"objectBoundingBox\"><rect width=\".5\" height=\".5\"/>"
               "</clipPath>"
                   + square + " clip-path=\"url(#b)\"/>"
            << QStringList {"clipPath 1"};
        QTest::newRow("clipped picture")
            << "<clipPath id=\"c\"><rect width=\"20\" height=\"20\"/></clipPath><image clip-path=\"url(#c)\" "
               "width=\"40\" height=\"20\" href=\"data:image/png;base64,"
                   + png(4, 2).toBase64() + "\"/>" + square + "/>"
            << QStringList {"clip-path on image 1"};
        QTest::newRow("picture that cannot be read")
            << "<image width=\"40\" height=\"20\" href=\"data:image/png;base64,AAAA\"/>" + square + "/>"
            << QStringList {"image 1"};
        // A shape cannot carry an opacity: each element whose opacity falls on shapes is named
        // once (a picture carries it; an opacity of 1 is none).
        QTest::newRow("opacity on shapes")
            << "<g opacity=\".5\">" + square + "/>" + square + " opacity=\"1\"/></g>" + square
                   + " style=\"opacity:0.25\"/><image opacity=\".5\" width=\"40\" height=\"20\" "
                     "href=\"data:image/png;base64,"
                   + png(4, 2).toBase64() + "\"/>" + square + " opacity=\"1\"/>"
            << QStringList {"opacity 2"};
        // Nor a fill or a stroke at part strength: each element that gives a painted fill or
        // stroke part strength is named once, as for opacity (1 is full strength, past 1 is
        // clamped to it, not a number is ignored, below 0 is clamped to nothing).
        QTest::newRow("fill-opacity and stroke-opacity on shapes")
            << "<g fill-opacity=\".5\">" + square + "/>" + square + "/>" + square + " fill-opacity=\"1\"/></g>" + square
                   + " style=\"fill-opacity:25%\"/>" + square
                   + " fill=\"none\" stroke=\"black\" stroke-opacity=\".5\"/>" + square
                   + " fill=\"none\" fill-opacity=\".5\"/>" + square + " stroke-opacity=\".5\"/>" + square
                   + " fill-opacity=\"2\" stroke=\"black\" stroke-opacity=\"x\"/>"
            << QStringList {"fill-opacity 2", "stroke-opacity 1"};
        QTest::newRow("fill-opacity below 0") << square + " fill-opacity=\"-0.5\"/>" << QStringList {"fill-opacity 1"};
        QTest::newRow("fill-opacity on a text and its span") << QByteArray(
            "<text font-size=\"5\" x=\"10\" y=\"50\" fill-opacity=\".5\">A<tspan fill-opacity=\".5\">B</tspan>C</text>")
                                                             << QStringList {"fill-opacity 2"};
        QTest::newRow("opacity on a text and its span") << QByteArray(
            "<text font-size=\"5\" x=\"10\" y=\"50\" opacity=\".5\">A<tspan opacity=\".5\">B</tspan></text>")
                                                        << QStringList {"opacity 2"};
    }
    void leftOutTold()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, kinds);
        if (body.contains("#gone"))
            QTest::ignoreMessage(QtWarningMsg, "SVG import: the element used \"#gone\" does not exist; left out");
        if (body.contains("objectBoundingBox"))
            QTest::ignoreMessage(QtWarningMsg, "SVG import: the clip path \"#b\" in bounding-box units is left out");
        if (body.contains("base64,AAAA\""))
            QTest::ignoreMessage(QtWarningMsg, "SVG import: a picture cannot be decoded; left out");
        const Imported got = importFramed(body);
        QCOMPARE(got.err, kErrSuccess);
        QStringList told;
        for (const auto& kind : got.leftOut)
            told << QStringLiteral("%1 %2").arg(QString::fromStdString(kind.first)).arg(kind.second);
        QCOMPARE(told, kinds);
    }

    // A mask's pictures are the alpha of the pictures under it (the luminance of what they paint,
    // times its alpha, or under mask-type alpha only their alpha), and so is the opacity in force
    // on them: a red picture of 4 x 2 pixels at 10 mm a pixel,
    // masked as converted PDF pages and drawing programs write it, comes in with that alpha in each pixel, and what the
    // mask hides is blank in its marking raster. A mask that draws other than pictures, is
    // missing, cannot be read or is of a mask-type not read is named, and the picture comes in
    // opaque; a filled shape under a mask of pictures is the picture the mask makes of its paint,
    // a line is drawn whole and the mask named. Masks in force while a mask is read, and every
    // chain of masks, end: each import is bounded.
    void maskedPictures_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVector<int>>("alpha"); // of the picture's pixels, row by row; -1 any
        QTest::addColumn<QStringList>("leftOut"); // "kind count"
        QImage redImage(4, 2, QImage::Format_RGB32);
        redImage.fill(qRgb(204, 25, 25));
        const QByteArray picture = dataUri(redImage);
        const QByteArray image = "<image width=\"4\" height=\"2\" href=\"" + picture + "\"/>";
        const QByteArray placed = "<g transform=\"matrix(10,0,0,10,20,30)\">" + image + "</g>";
        const auto mask = [](const QByteArray& attributes, const QByteArray& content) {
            return "<defs><mask id=\"m\" " + attributes + ">" + content + "</mask></defs>";
        };
        const auto maskPicture = [](int w, int h, const QVector<int>& values, const QByteArray& attributes = {}) {
            return "<image " + attributes + " width=\"" + QByteArray::number(w) + "\" height=\"" + QByteArray::number(h)
                   + "\" xlink:href=\"" + dataUri(greys(w, h, values)) + "\"/>";
        };
        const QVector<int> leftHalf {255, 255, 0, 0, 255, 255, 0, 0};
        const QByteArray leftMask = "<g transform=\"matrix(10,0,0,10,20,30)\">" + maskPicture(4, 2, leftHalf) + "</g>";
        QTest::newRow("as a converted PDF page writes a soft mask")
            << mask({}, leftMask) + "<g mask=\"url(#m)\">" + placed + "</g>" << leftHalf << QStringList();
        // The luminance of coloured paint, by the weights of the linear RGB of the masking rules
        // (0.2125 red, 0.7154 green, 0.0721 blue): red, green, blue, white; black, yellow, cyan,
        // magenta.
        QImage colours(4, 2, QImage::Format_RGB32);
        const QRgb paints[] = {qRgb(255, 0, 0), qRgb(0, 255, 0),   qRgb(0, 0, 255),   qRgb(255, 255, 255),
                               qRgb(0, 0, 0),   qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255)};
        QVector<int> luminance;
        for (int i = 0; i < 8; ++i) {
            colours.setPixel(i % 4, i / 4, paints[i]);
            luminance << int(
                std::lround(0.2125 * qRed(paints[i]) + 0.7154 * qGreen(paints[i]) + 0.0721 * qBlue(paints[i])));
        }
        QTest::newRow("coloured mask") << mask({}, "<g transform=\"matrix(10,0,0,10,20,30)\"><image width=\"4\" "
                                                   "height=\"2\" href=\""
                                                       + dataUri(colours) + "\"/></g>")
                                              + "<g mask=\"url(#m)\">" + placed + "</g>"
                                       << luminance << QStringList();
        // A converted PDF page's luminosity mask is weighed as the PDF weighs colour: 0.30 red,
        // 0.59 green, 0.11 blue.
        QVector<int> pdfLuminance;
        for (const QRgb paint : paints)
            pdfLuminance << int(std::lround(0.30 * qRed(paint) + 0.59 * qGreen(paint) + 0.11 * qBlue(paint)));
        QTest::newRow("coloured mask of a PDF page")
            << mask("mask-type=\"luminance\" data-luminance=\"pdf\"",
                    "<g transform=\"matrix(10,0,0,10,20,30)\"><image width=\"4\" height=\"2\" href=\""
                        + dataUri(colours) + "\"/></g>")
                   + "<g mask=\"url(#m)\">" + placed + "</g>"
            << pdfLuminance << QStringList();
        QTest::newRow("grey levels") << mask({}, "<g transform=\"matrix(10,0,0,10,20,30)\">"
                                                     + maskPicture(4, 2, {0, 64, 128, 255, 255, 128, 64, 0}) + "</g>")
                                            + "<g mask=\"url(#m)\">" + placed + "</g>"
                                     << QVector<int> {0, 64, 128, 255, 255, 128, 64, 0} << QStringList();
        // The mask in the coordinates of the element it is on: the picture's own.
        QTest::newRow("on the picture itself")
            << mask({}, maskPicture(4, 2, leftHalf)) + "<g transform=\"matrix(10,0,0,10,20,30)\">"
                   + "<image mask=\"url(#m)\" width=\"4\" height=\"2\" href=\"" + picture + "\"/></g>"
            << leftHalf << QStringList();
        // A mask of another resolution is painted on the picture's pixels.
        QTest::newRow("mask of fewer pixels")
            << mask({}, "<g transform=\"matrix(20,0,0,20,20,30)\">" + maskPicture(2, 1, {255, 0}) + "</g>")
                   + "<g mask=\"url(#m)\">" + placed + "</g>"
            << QVector<int> {255, -1, -1, 0, 255, -1, -1, 0} << QStringList();
        QTest::newRow("picture used in the mask")
            << "<defs><image id=\"i\" width=\"4\" height=\"2\" href=\"" + dataUri(greys(4, 2, leftHalf)) + "\"/></defs>"
                   + mask({}, "<use href=\"#i\" transform=\"matrix(10,0,0,10,20,30)\"/>") + "<g mask=\"url(#m)\">"
                   + placed + "</g>"
            << leftHalf << QStringList();
        QTest::newRow("region in user space")
            << mask("maskUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"100\" "
                    "height=\"40\"",
                    "<g transform=\"matrix(10,0,0,10,20,30)\">" + maskPicture(4, 2, QVector<int>(8, 255)) + "</g>")
                   + "<g mask=\"url(#m)\">" + placed + "</g>"
            << QVector<int> {255, 255, 255, 255, 0, 0, 0, 0} << QStringList();
        QTest::newRow("masks inside masks")
            << "<defs><mask id=\"top\"><g transform=\"matrix(10,0,0,10,20,30)\">"
                   + maskPicture(4, 2, {255, 255, 255, 255, 0, 0, 0, 0}) + "</g></mask></defs>" + mask({}, leftMask)
                   + "<g mask=\"url(#m)\"><g mask=\"url(#top)\">" + placed + "</g></g>"
            << QVector<int> {255, 255, 0, 0, 0, 0, 0, 0} << QStringList();
        // A PDF soft mask's group as the conversion writes it: its clip paths and its own soft
        // mask inside it, and a stray end of a tag as text.
        QTest::newRow("clip path and mask inside the mask")
            << mask({}, "<g><clipPath id=\"left\"><rect x=\"20\" y=\"30\" width=\"20\" height=\"20\"/></clipPath>"
                        "<g clip-path=\"url(#left)\"><mask id=\"top\"><g transform=\"matrix(10,0,0,10,20,30)\">"
                            + maskPicture(4, 2, {255, 255, 255, 255, 0, 0, 0, 0})
                            + "</g></mask><g mask=\"url(#top)\"><g transform=\"matrix(10,0,0,10,20,30)\">"
                            + maskPicture(4, 2, QVector<int>(8, 255)) + "</g></g></g></g>\"/>")
                   + "<g mask=\"url(#m)\">" + placed + "</g>"
            << QVector<int> {255, 255, 0, 0, 0, 0, 0, 0} << QStringList();
        // The mask's type: alpha reads only the alpha of its paint (black here, whose luminance
        // is nothing), as a converted page writes a PDF's Alpha soft mask; luminance is the
        // default; a type not read is named and the mask left out.
        const auto paintWithAlpha = [](QRgb colour, const QVector<int>& alphas) {
            QImage p(4, 2, QImage::Format_ARGB32);
            for (int i = 0; i < 8; ++i)
                p.setPixel(i % 4, i / 4, qRgba(qRed(colour), qGreen(colour), qBlue(colour), alphas[i]));
            return "<g transform=\"matrix(10,0,0,10,20,30)\"><image width=\"4\" height=\"2\" href=\"" + dataUri(p)
                   + "\"/></g>";
        };
        const QVector<int> levels {0, 64, 128, 255, 255, 128, 64, 0};
        QTest::newRow("alpha mask of black paint")
            << mask("mask-type=\"alpha\"", paintWithAlpha(qRgb(0, 0, 0), leftHalf)) + "<g mask=\"url(#m)\">" + placed
                   + "</g>"
            << leftHalf << QStringList();
        QTest::newRow("alpha mask in the style attribute")
            << mask("style=\"mask-type: alpha\"", paintWithAlpha(qRgb(128, 128, 128), levels)) + "<g mask=\"url(#m)\">"
                   + placed + "</g>"
            << levels << QStringList();
        QVector<int> halfLevels;
        for (int a : levels)
            halfLevels << (a * 128 + 127) / 255;
        QTest::newRow("luminance mask of grey paint")
            << mask("mask-type=\"luminance\"", paintWithAlpha(qRgb(128, 128, 128), levels)) + "<g mask=\"url(#m)\">"
                   + placed + "</g>"
            << halfLevels << QStringList();
        QTest::newRow("alpha mask inside a luminance mask")
            << mask({}, "<g><clipPath id=\"all\"><rect x=\"0\" y=\"0\" width=\"100\" height=\"100\"/></clipPath>"
                        "<g clip-path=\"url(#all)\"><mask id=\"top\" mask-type=\"alpha\">"
                            + paintWithAlpha(qRgb(0, 0, 0), {255, 255, 255, 255, 0, 0, 0, 0})
                            + "</mask><g mask=\"url(#top)\">" + paintWithAlpha(qRgb(255, 255, 255), leftHalf)
                            + "</g></g></g>")
                   + "<g mask=\"url(#m)\">" + placed + "</g>"
            << QVector<int> {255, 255, 0, 0, 0, 0, 0, 0} << QStringList();
        const QVector<int> opaque(8, 255);
        QTest::newRow("mask of a type not read")
            << mask("mask-type=\"opacity\"", paintWithAlpha(qRgb(0, 0, 0), leftHalf)) + "<g mask=\"url(#m)\">" + placed
                   + "</g>"
            << opaque << QStringList {"mask (type not read) 1"};
        // A mask read while another is in force, its content cut by a clip path (as a converted
        // page writes a soft mask in a group under a soft mask): the clip's shapes keep the
        // masks in force, and the picture goes through both.
        QTest::newRow("mask with a clip path read under a mask")
            << "<defs><mask id=\"top\"><g><clipPath id=\"all\"><rect x=\"0\" y=\"0\" width=\"100\" "
               "height=\"100\"/></clipPath>"
               "<g clip-path=\"url(#all)\"><g transform=\"matrix(10,0,0,10,20,30)\">"
                   + maskPicture(4, 2, {255, 255, 255, 255, 0, 0, 0, 0}) + "</g></g></g></mask></defs>"
                   + mask({}, leftMask) + "<g mask=\"url(#m)\"><g mask=\"url(#top)\">" + placed + "</g></g>"
            << QVector<int> {255, 255, 0, 0, 0, 0, 0, 0} << QStringList();
        // A clip path under a mask: its outline is no shape drawn under the mask, and the line
        // drawn whole under it names the mask.
        QTest::newRow("line cut by a clip path under a mask")
            << mask({}, leftMask)
                   + "<clipPath id=\"c\"><rect x=\"60\" y=\"60\" width=\"20\" height=\"20\"/></clipPath>"
                     "<g mask=\"url(#m)\">"
                   + placed
                   + "<g clip-path=\"url(#c)\"><rect x=\"70\" y=\"70\" width=\"5\" height=\"5\" fill=\"none\" "
                     "stroke=\"black\"/></g></g>"
            << leftHalf << QStringList {"mask 1"};
        QTest::newRow("mask that draws a shape")
            << mask({}, "<rect x=\"20\" y=\"30\" width=\"20\" height=\"20\" fill=\"white\"/>") + "<g mask=\"url(#m)\">"
                   + placed + "</g>"
            << opaque << QStringList {"mask 1"};
        QTest::newRow("missing mask") << "<g mask=\"url(#gone)\">" + placed + "</g>" << opaque
                                      << QStringList {"mask 1"};
        QTest::newRow("mask in bounding-box units")
            << mask("maskContentUnits=\"objectBoundingBox\"", maskPicture(1, 1, {0})) + "<g mask=\"url(#m)\">" + placed
                   + "</g>"
            << opaque << QStringList {"mask 1"};
        QTest::newRow("mask picture that cannot be read")
            << mask({}, "<image width=\"4\" height=\"2\" href=\"data:image/png;base64,AAAA\"/>")
                   + "<g mask=\"url(#m)\">" + placed + "</g>"
            << opaque << QStringList {"mask 1"};
        // Bounds: a picture goes through 8 masks or mask pictures at most, and a mask is read
        // from 4,096 of its elements at most; past them the masks are named, the picture opaque.
        QByteArray nine = placed;
        for (int i = 0; i < 9; ++i)
            nine = "<g mask=\"url(#m)\">" + nine + "</g>";
        QTest::newRow("nine masks in force") << mask({}, leftMask) + nine << opaque << QStringList {"mask 9"};
        QByteArray ninePictures;
        for (int i = 0; i < 9; ++i)
            ninePictures += leftMask;
        // Masks inside masks nine deep (each mask's picture through the mask below it): past
        // the bound the outermost is named, and the picture comes in opaque.
        QByteArray deep = "<defs><mask id=\"d0\">" + leftMask + "</mask>";
        for (int i = 1; i < 9; ++i)
            deep += "<mask id=\"d" + QByteArray::number(i) + "\"><g mask=\"url(#d" + QByteArray::number(i - 1) + ")\">"
                    + leftMask + "</g></mask>";
        QTest::newRow("masks inside masks nine deep")
            << deep + "</defs><g mask=\"url(#d8)\">" + placed + "</g>" << opaque << QStringList {"mask 1"};
        QTest::newRow("mask of nine pictures")
            << mask({}, ninePictures) + "<g mask=\"url(#m)\">" + placed + "</g>" << opaque << QStringList {"mask 1"};
        // 20 uses of 20 uses of 20 empty groups: 8,000 elements to read.
        QByteArray fan = "<defs><g id=\"a0\"/>";
        for (int level = 1; level <= 3; ++level) {
            fan += "<g id=\"a" + QByteArray::number(level) + "\">";
            for (int i = 0; i < 20; ++i)
                fan += "<use href=\"#a" + QByteArray::number(level - 1) + "\"/>";
            fan += "</g>";
        }
        fan += "</defs>";
        QTest::newRow("mask of too many elements")
            << fan + mask({}, leftMask + "<use href=\"#a3\"/>") + "<g mask=\"url(#m)\">" + placed + "</g>" << opaque
            << QStringList {"mask 1"};
        // A filled rectangle through its own mask of pictures, as a converted page writes a stencil
        // picture: the picture of its paint (black, as shapes are), on the mask's grid.
        QTest::newRow("rectangle through its mask") << mask({}, maskPicture(4, 2, leftHalf))
                                                           + "<rect width=\"4\" height=\"2\" mask=\"url(#m)\" "
                                                             "transform=\"matrix(10,0,0,10,20,30)\"/>"
                                                    << leftHalf << QStringList();
        // The opacity in force on a picture is in its alpha: its own and its groups', multiplied
        // down, as an attribute or in the style, a number or a percentage (clamped to 0 to 1);
        // through its masks too, on a filled shape under a mask, and on a mask's own pictures.
        const QByteArray atHalf = "<g transform=\"matrix(10,0,0,10,20,30)\"><image opacity=\"0.5\" width=\"4\" "
                                  "height=\"2\" href=\""
                                  + picture + "\"/></g>";
        QTest::newRow("picture at opacity 0.5") << atHalf << QVector<int>(8, 128) << QStringList();
        QTest::newRow("picture in groups at 0.5 and 50 %")
            << "<g opacity=\".5\"><g style=\"opacity: 50%\">" + placed + "</g></g>" << QVector<int>(8, 64)
            << QStringList();
        QTest::newRow("picture at opacity 0.25 in its style")
            << "<g transform=\"matrix(10,0,0,10,20,30)\"><image style=\"opacity:0.25\" width=\"4\" height=\"2\" "
               "href=\""
                   + picture + "\"/></g>"
            << QVector<int>(8, 64) << QStringList();
        QTest::newRow("opacity past 1, and not a number")
            << "<g opacity=\"2\"><g opacity=\"half\">" + placed + "</g></g>" << opaque << QStringList();
        QTest::newRow("masked picture in a group at 0.5")
            << mask({}, leftMask) + "<g opacity=\"0.5\"><g mask=\"url(#m)\">" + placed + "</g></g>"
            << QVector<int> {128, 128, 0, 0, 128, 128, 0, 0} << QStringList();
        QTest::newRow("rectangle through its mask at 0.5")
            << mask({}, maskPicture(4, 2, leftHalf))
                   + "<rect width=\"4\" height=\"2\" mask=\"url(#m)\" opacity=\"0.5\" "
                     "transform=\"matrix(10,0,0,10,20,30)\"/>"
            << QVector<int> {128, 128, 0, 0, 128, 128, 0, 0} << QStringList();
        // The strength its fill is painted at is in the alpha too (fill-opacity, inherited, read
        // as opacity is: a number or a percentage, clamped to 0 to 1, anything else ignored).
        const auto rectangle = [&](const QByteArray& attributes) {
            return mask({}, maskPicture(4, 2, leftHalf)) + "<rect width=\"4\" height=\"2\" mask=\"url(#m)\" "
                   + attributes + " transform=\"matrix(10,0,0,10,20,30)\"/>";
        };
        const QVector<int> half {128, 128, 0, 0, 128, 128, 0, 0}, quarter {64, 64, 0, 0, 64, 64, 0, 0};
        QTest::newRow("rectangle through its mask, its fill at 0.5")
            << rectangle("fill-opacity=\"0.5\"") << half << QStringList();
        QTest::newRow("rectangle through its mask, its fill at 50 % in its style, at opacity 0.5")
            << rectangle("style=\"fill-opacity: 50%\" opacity=\"0.5\"") << quarter << QStringList();
        QTest::newRow("rectangle through its mask in a group whose fill is at 0.25")
            << "<g fill-opacity=\".25\">" + rectangle({}) + "</g>" << quarter << QStringList();
        QTest::newRow("rectangle through its mask, its fill past 1")
            << rectangle("fill-opacity=\"2\"") << leftHalf << QStringList();
        QTest::newRow("rectangle through its mask, its fill not a number, in a group at 0.5")
            << "<g fill-opacity=\"0.5\">" + rectangle("fill-opacity=\"half\"") + "</g>" << half << QStringList();
        QTest::newRow("rectangle through its mask, its fill below 0")
            << rectangle("fill-opacity=\"-1\"") << QVector<int>(8, 0) << QStringList();
        QTest::newRow("rectangle through its mask, its stroke's strength not its fill's")
            << rectangle("stroke-opacity=\"0.5\"") << leftHalf << QStringList();
        QTest::newRow("mask's picture at 0.5")
            << mask({}, "<g opacity=\"0.5\">" + leftMask + "</g>") + "<g mask=\"url(#m)\">" + placed + "</g>"
            << QVector<int> {128, 128, 0, 0, 128, 128, 0, 0} << QStringList();
        QTest::newRow("line and picture under a mask")
            << mask({}, leftMask) + "<g mask=\"url(#m)\">" + placed
                   + "<rect x=\"70\" y=\"70\" width=\"5\" height=\"5\" fill=\"none\" stroke=\"black\"/></g>"
            << leftHalf << QStringList {"mask 1"};
        // A filled shape under a mask on a group (as the conversion writes a soft mask of a
        // group): the picture of its paint, cut to its outline and its clip.
        QTest::newRow("filled shape under a mask")
            << mask({}, leftMask)
                   + "<clipPath id=\"c\"><rect x=\"20\" y=\"30\" width=\"40\" height=\"10\"/></clipPath>"
                     "<g mask=\"url(#m)\"><g clip-path=\"url(#c)\"><path d=\"M20 30H60V50H20Z\"/></g></g>"
            << QVector<int> {255, 255, 0, 0, 0, 0, 0, 0} << QStringList();
    }
    void maskedPictures()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVector<int>, alpha);
        QFETCH(QStringList, leftOut);
        if (body.contains("base64,AAAA"))
            QTest::ignoreMessage(QtWarningMsg, "SVG import: a mask's picture cannot be decoded; the mask is left out");
        if (body.contains("id=\"d8\""))
            QTest::ignoreMessage(QtWarningMsg,
                                 "SVG import: masks inside masks more than 8 deep; the outer masks are left out");
        else if (body.count("mask=") > 8)
            QTest::ignoreMessage(
                QtWarningMsg, "SVG import: a picture under more than 8 masks or mask pictures; the masks are left out");
        if (body.contains("mask-type=\"opacity\""))
            QTest::ignoreMessage(QtWarningMsg, "SVG import: the mask \"#m\" is of a mask-type not read; left out");
        const QByteArray svg = framed(body);
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut told;
        const auto group = quorix::test::endsWithinBound("the import", [&] {
            return ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err, nullptr, &told);
        });
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QStringList kinds;
        for (const auto& kind : told)
            kinds << QStringLiteral("%1 %2").arg(QString::fromStdString(kind.first)).arg(kind.second);
        QCOMPARE(kinds, leftOut);
        std::shared_ptr<ImageEntity> picture;
        for (const ShapePtr& m : group->getSubShapeList())
            if (auto image = std::dynamic_pointer_cast<ImageEntity>(m)) {
                QVERIFY(!picture); // exactly one
                picture = image;
            }
        QVERIFY(picture);
        // In its place: 40 x 20 mm at (20, 30) of the drawing (the first corner square at its origin).
        const Rect2dConcept r = picture->getRange();
        const Rect2dConcept corner = group->getSubShapeList().front()->getRange();
        QVERIFY2(std::abs(r.left() - corner.left() - 20) < 1e-6 && std::abs(r.width() - 40) < 1e-6
                     && std::abs(r.height() - 20) < 1e-6,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(r.left() - corner.left()).arg(r.width()).arg(r.height())));
        const QImage original = picture->getOriginalImage().toQImage().convertToFormat(QImage::Format_ARGB32);
        const QImage marked = picture->getImage().toQImage();
        QCOMPARE(original.size(), QSize(4, 2));
        bool monotone = true; // across each row where the mask's pixels are fewer
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) {
                const QRgb pixel = original.pixel(x, y);
                const int want = alpha[y * 4 + x];
                const QString at = QStringLiteral("pixel (%1, %2): %3").arg(x).arg(y).arg(pixel, 8, 16);
                monotone = monotone && (x == 0 || qAlpha(pixel) <= qAlpha(original.pixel(x - 1, y)));
                if (want < 0)
                    continue;
                QVERIFY2(std::abs(qAlpha(pixel) - want) <= 1, qPrintable(at));
                const QRgb paint
                    = body.contains("<rect width") || body.contains("<path") ? qRgb(0, 0, 0) : qRgb(204, 25, 25);
                QVERIFY2(want == 0 || (pixel & 0xFFFFFF) == (paint & 0xFFFFFF), qPrintable(at));
                // The marking raster (at its resolution, the middle of the pixel): the red over
                // blank material as far as it shows, within a little of its smooth scaling.
                const int grey
                    = qGray(marked.pixel(int((x + 0.5) * marked.width() / 4), int((y + 0.5) * marked.height() / 2)));
                const int shown = 255 - (255 - qGray(paint)) * want / 255;
                QVERIFY2(std::abs(grey - shown) <= 8, qPrintable(at + QStringLiteral(" marked %1").arg(grey)));
            }
        QVERIFY(!alpha.contains(-1) || monotone);
    }

    // Many masked pictures in one drawing (the masks read once, in force only inside what they
    // are on) each come in as the same picture imported alone: two masks, one inside the other,
    // shapes under them, 300 pictures in all.
    void manyMaskedPicturesAsEachAlone()
    {
        QImage redImage(4, 2, QImage::Format_RGB32);
        redImage.fill(qRgb(204, 25, 25));
        const QByteArray defs = "<defs><mask id=\"left\">"
                                "<image width=\"4\" height=\"2\" href=\""
                                + dataUri(greys(4, 2, {255, 255, 0, 0, 255, 255, 0, 0}))
                                + "\"/></mask><mask id=\"top\"><image width=\"4\" height=\"2\" href=\""
                                + dataUri(greys(4, 2, {255, 200, 100, 255, 0, 0, 0, 0})) + "\"/></mask></defs>";
        const QByteArray image = "<image width=\"4\" height=\"2\" href=\"" + dataUri(redImage) + "\"/>";
        // Lines: a filled shape under a mask would be a picture of its own.
        const QByteArray shape = "<rect width=\"1\" height=\"1\" fill=\"none\" stroke=\"black\"/>";
        const QByteArray kinds[] = {
            "<g mask=\"url(#left)\">" + image + "</g>",
            "<g mask=\"url(#top)\">" + shape + image + "</g>",
            "<g mask=\"url(#left)\">" + shape + "<g mask=\"url(#top)\">" + image + shape + "</g>" + shape + "</g>",
            image,
        };
        // The alpha of each kind's picture imported alone.
        const auto picturesOf = [](const QByteArray& body) {
            const QByteArray svg = framed(body);
            SdkError err = kErrFailed;
            const auto group = ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err);
            QList<QImage> pictures;
            if (group)
                for (const ShapePtr& m : group->getSubShapeList())
                    if (auto image = std::dynamic_pointer_cast<ImageEntity>(m))
                        pictures << image->getOriginalImage().toQImage().convertToFormat(QImage::Format_ARGB32);
            return pictures;
        };
        QList<QImage> alone;
        for (const QByteArray& kind : kinds) {
            const QList<QImage> one = picturesOf(defs + "<g transform=\"scale(10)\">" + kind + "</g>");
            QCOMPARE(one.size(), 1);
            alone << one.front();
        }
        QVERIFY(alone[0] != alone[1] && alone[1] != alone[2] && alone[0] != alone[2] && alone[2] != alone[3]);
        QByteArray body = defs;
        const int count = 300;
        for (int i = 0; i < count; ++i)
            body += "<g transform=\"translate(" + QByteArray::number(i % 20 * 4) + " " + QByteArray::number(i / 20 * 5)
                    + ") scale(10)\">" + kinds[i % 4] + "</g>";
        const QList<QImage> all = picturesOf(body);
        QCOMPARE(all.size(), count);
        for (int i = 0; i < count; ++i)
            QVERIFY2(all[i] == alone[i % 4], qPrintable(QStringLiteral("picture %1").arg(i)));
    }
};

QUORIX_TEST_MAIN(TestSvgArtwork)
#include "tst_svg_artwork.moc"
