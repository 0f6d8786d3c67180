// Vector drawing import: each format, written here by hand, gives the drawing's true size and
// outline length; malformed and cut-short files are refused and add nothing to a document.

#include "BenchDrawings.h"
#include "CountedHeap.h"
#include "PeakMemory.h"
#include "ProcessorTime.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "import/quick_xml.h"
#include "import/vector_builder.h"

#include "shape/Canvas2d.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(SdkError)

using quorix::test::tempFile;
using quorix::test::writeAll;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kPt = 72.0 / 25.4; // points per millimetre

QByteArray num(double v)
{
    return QByteArray::number(v, 'f', 6);
}

// ---- the drawings, format by format ----

QByteArray svgRect()
{
    return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"50mm\" "
           "viewBox=\"0 0 100 50\"><rect x=\"5\" y=\"5\" width=\"10\" height=\"5\" fill=\"none\" "
           "stroke=\"black\"/></svg>\n";
}

QByteArray svgCircle(double r)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">"
           "<circle cx=\"50\" cy=\"50\" r=\""
           + num(r) + "\"/></svg>";
}

QByteArray dxf(const QByteArray& entities, const QByteArray& blocks = QByteArray())
{
    QByteArray out = "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n";
    if (!blocks.isEmpty())
        out += "0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n";
    out += "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
    return out;
}

QByteArray dxfLine(double x1, double y1, double x2, double y2)
{
    return "0\nLINE\n8\n0\n10\n" + num(x1) + "\n20\n" + num(y1) + "\n11\n" + num(x2) + "\n21\n" + num(y2) + "\n";
}

QByteArray dxfRect()
{
    return dxf(dxfLine(0, 0, 10, 0) + dxfLine(10, 0, 10, 5) + dxfLine(10, 5, 0, 5) + dxfLine(0, 5, 0, 0));
}

QByteArray dxfCircle(double r)
{
    return dxf("0\nCIRCLE\n8\n0\n10\n3.0\n20\n4.0\n40\n" + num(r) + "\n");
}

QByteArray pltRect()
{
    return "IN;SP1;PU0,0;PD400,0,400,200,0,200,0,0;PU;SP0;";
}

QByteArray pltCircle(double r)
{
    return "IN;SP1;PU1000,1000;CI" + num(r * 40) + ";PU;SP0;";
}

QByteArray aiFile(const QByteArray& body)
{
    return "%!PS-Adobe-3.0\n%%Creator: test\n%%BoundingBox: 0 0 200 200\n%%BeginProlog\n/m {moveto} def\n"
           "100 100 m\n%%EndProlog\n%%BeginSetup\n%%EndSetup\n0 G\n"
           + body + "%%PageTrailer\n%%Trailer\n%%EOF\n";
}

QByteArray aiRect()
{
    const QByteArray w = num(10 * kPt), h = num(5 * kPt);
    return aiFile("0 0 m\n" + w + " 0 l\n" + w + " " + h + " l\n0 " + h + " l\ns\n");
}

QByteArray aiCircle(double r)
{
    // Four quarter Beziers, the usual circle of drawing programs.
    const double k = 4.0 / 3.0 * std::tan(kPi / 8.0) * r * kPt, R = r * kPt;
    auto p = [](double x, double y) { return num(x) + " " + num(y) + " "; };
    return aiFile("1 w\n" + p(R, 0) + "m\n" + p(R, k) + p(k, R) + p(0, R) + "c\n" + p(-k, R) + p(-R, k) + p(-R, 0)
                  + "c\n" + p(-R, -k) + p(-k, -R) + p(0, -R) + "c\n" + p(k, -R) + p(R, -k) + p(R, 0) + "c\nS\n");
}

// The opening of an SVG 100 mm square whose user unit is a millimetre.
QByteArray svgSquare100mm()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">";
}

// `element` imported after a 1 x 1 square marking the source origin, in a drawing where a user
// unit is a millimetre: the members when `valid`, else the file must be refused as malformed.
void importBesideMarker(const QByteArray& element, bool valid, ShapeList& members)
{
    const QByteArray svg = svgSquare100mm() + "<path d=\"M0 0 h1 v1 h-1 Z\"/>" + element + "</svg>";
    SdkError err = kErrFailed;
    auto group = ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err);
    if (!valid) {
        QCOMPARE(err, kErrParser);
        QVERIFY(!group);
        return;
    }
    QCOMPARE(err, kErrSuccess);
    QVERIFY(group);
    members = group->getSubShapeList();
}

double outlineLength(const ShapePtr& shape)
{
    return markedLength(ZurDoc::getShapeLogicPath(shape));
}

using quorix::test::cpuMs;

// ---- hostile files: small, or generated a few bytes an element ----

// Blocks inserting blocks: the drawing places MID 1000 x 100 times, MID places LEAF 1000 x 100
// times, 10^10 copies of LEAF's line in some 300 bytes. A line in paper space draws nothing, so
// only the reading itself multiplies.
QByteArray dxfNestedBlocks(bool drawn)
{
    const QByteArray line = drawn ? dxfLine(0, 0, 1, 0) : QByteArray("0\nLINE\n67\n1\n10\n0\n20\n0\n11\n1\n21\n0\n");
    const QByteArray grid = "70\n1000\n71\n100\n44\n1\n45\n1\n";
    return dxf("0\nINSERT\n2\nMID\n" + grid, "0\nBLOCK\n2\nLEAF\n" + line
                                                 + "0\nENDBLK\n0\nBLOCK\n2\nMID\n0\nINSERT\n2\nLEAF\n" + grid
                                                 + "0\nENDBLK\n");
}

// Blocks of nothing inside each other, `levels` deep, each placed 1000 x 100 times: 10^(5 levels)
// copies that draw nothing, in some 300 bytes.
QByteArray dxfNestedEmptyBlocks(int levels)
{
    const QByteArray grid = "70\n1000\n71\n100\n44\n1\n45\n1\n";
    QByteArray blocks = "0\nBLOCK\n2\nB0\n0\nENDBLK\n";
    for (int i = 1; i < levels; ++i)
        blocks += "0\nBLOCK\n2\nB" + QByteArray::number(i) + "\n0\nINSERT\n2\nB" + QByteArray::number(i - 1) + "\n"
                  + grid + "0\nENDBLK\n";
    return dxf("0\nINSERT\n2\nB" + QByteArray::number(levels - 1) + "\n" + grid, blocks);
}

// The block P: a closed polyline of `vertices` corners, a segment a corner.
QByteArray dxfPolylineBlock(int vertices)
{
    QByteArray poly = "0\nLWPOLYLINE\n70\n1\n";
    for (int i = 0; i < vertices; ++i)
        poly += "10\n" + QByteArray::number(i % 2) + "\n20\n" + QByteArray::number(i) + "\n";
    return "0\nBLOCK\n2\nP\n" + poly + "0\nENDBLK\n";
}

// An insertion of block `name` in a grid of `columns` x `rows` copies.
QByteArray dxfInsert(const QByteArray& name, int columns, int rows = 1)
{
    return "0\nINSERT\n2\n" + name + "\n70\n" + QByteArray::number(columns) + "\n71\n" + QByteArray::number(rows)
           + "\n44\n2\n45\n2000\n";
}

// `copies` placements of a closed polyline of `vertices` corners, a segment a corner.
QByteArray dxfPolylineCopies(int vertices, int copies)
{
    return dxf(dxfInsert("P", copies), dxfPolylineBlock(vertices));
}

// How many copies of a closed polyline of 1,000 segments a drawing may cost: each a shape of one
// path of 1,001 points (the start and 1,000 segments), each kept and drawn.
int copiesWithinCost()
{
    const double copyCost = ShapeMgr::kVectorShapeBytes + ShapeMgr::kVectorPathBytes
                            + 1001 * (ShapeMgr::kVectorLinePointBytes + ShapeMgr::kVectorDrawnPointBytes);
    return int(double(ShapeMgr::kVectorMaxCostBytes) / copyCost);
}

// `strokes` pen-down strokes of one segment each, ten bytes a stroke.
QByteArray pltStrokes(int strokes)
{
    return "IN;" + QByteArray("PU0,0PD1,0").repeated(strokes) + "PU;";
}

// A clamped cubic spline through `points` control points zigzagging along x, one unit apart.
QByteArray dxfSpline(int points, const QByteArray& flags = "8", const QByteArray& degree = "3", double spacing = 1.0)
{
    QByteArray s = "0\nSPLINE\n70\n" + flags + "\n71\n" + degree + "\n";
    const int spans = points - 3;
    for (int i = 0; i < points + 4; ++i)
        s += "40\n" + QByteArray::number(std::min(std::max(i - 3, 0), spans)) + "\n";
    for (int i = 0; i < points; ++i)
        s += "10\n" + QByteArray::number(i * spacing, 'g', 17) + "\n20\n" + QByteArray::number(i % 2) + "\n";
    return dxf(s);
}

long peakMemoryMb()
{
    return quorix::test::peakMemoryKiB() / 1024;
}

// The file is refused with `error`, alone and through a document, which keeps its shape and its
// undo list as they were.
// `content` imported, checked to give a group of `members` members; null after a failed check.
std::shared_ptr<GroupEntity> importChecked(const QString& suffix, const QByteArray& content, int members)
{
    SdkError err = kErrFailed;
    auto group = ShapeMgr::importVectorData(content.constData(), size_t(content.size()), suffix.toStdString(), err);
    [&] {
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QCOMPARE(int(group->getSubShapeList().size()), members);
    }();
    return QTest::currentTestFailed() ? nullptr : group;
}

void expectRefused(const QString& suffix, const QByteArray& content, SdkError error)
{
    SdkError err = kErrSuccess;
    auto group = ShapeMgr::importVectorData(content.constData(), size_t(content.size()), suffix.toStdString(), err);
    QVERIFY(!group);
    QCOMPARE(err, error);

    const QString path = tempFile(QStringLiteral("bad.") + suffix);
    writeAll(path, content);
    auto doc = std::make_shared<ZurDoc>();
    doc->addShape({std::make_shared<RectangleEntity>("keep")});
    const int steps = int(doc->getUndoList().size());
    QVERIFY(!doc->createVectorGraph(path.toStdWString().c_str(), ShapePtr(), nullptr, nullptr));
    QCOMPARE(ZurDoc::lastImportError(), error);
    QCOMPARE(doc->getShapeList().size(), size_t(1));
    QCOMPARE(int(doc->getUndoList().size()), steps);
    QFile::remove(path);
}

// Switches LC_NUMERIC to a locale whose decimal mark is a comma (the program sets the user's
// locale, and strtod follows it) and back on destruction. Without one installed, one is compiled
// into a temporary folder when the system can (localedef and its sources).
class CommaLocale {
public:
    CommaLocale()
        : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        static const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8",  "fr_FR.UTF-8", "fr_FR.utf8", "ru_RU.UTF-8",
                                            "it_IT.UTF-8", "es_ES.UTF-8", "nl_NL.UTF-8", "de_DE",      "fr_FR"};
        for (const char* name : names)
            if (use(name))
                return;
        // Compiled once for the whole run.
        static QTemporaryDir dir;
        static const bool made
            = dir.isValid() && QFileInfo::exists(QStringLiteral("/usr/share/i18n/locales/de_DE"))
              && QProcess::execute(QStringLiteral("localedef"),
                                   {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                    QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))})
                     == 0;
        if (!made)
            return;
        qputenv("LOCPATH", QFile::encodeName(dir.path()));
        m_locpath = true;
        use("de_DE.UTF-8");
    }
    ~CommaLocale()
    {
        std::setlocale(LC_NUMERIC, m_saved.c_str());
        if (m_locpath)
            qunsetenv("LOCPATH");
    }
    bool active() const { return m_active; }

private:
    bool use(const char* name)
    {
        if (!std::setlocale(LC_NUMERIC, name))
            return false;
        m_active = std::string(std::localeconv()->decimal_point) == ",";
        if (!m_active)
            std::setlocale(LC_NUMERIC, m_saved.c_str());
        return m_active;
    }

    std::string m_saved;
    bool m_locpath = false;
    bool m_active = false;
};

// ---- the import's result, kept as it stands ----

// Every element kind, command and unit the reader takes, with what it leaves out in between.
QByteArray everyKindSvg()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8in\" height=\"150mm\" viewBox=\"-10 -5 160 120\">\n"
           "<defs><path id=\"p\" d=\"M0 0 L5 5\"/></defs><title>t</title>\n"
           "<g transform=\"matrix(0.9 0.1 -0.1 0.9 3 4) skewX(5)\">\n"
           " <path d=\"M10,10 H40 V30 h-10 v5 L10 30 Z m5 5 l3 0 0 3 z\"/>\n"
           " <path d=\"M0 0 C10 0 10 10 20 10 S30 20 40 20 Q50 30 60 20 T80 20 t10 0 s5 5 10 0 q2 2 4 0\"/>\n"
           " <path d=\"M50 50 A20 10 30 1 0 90 60 a5 5 0 01 10 0 A0 5 0 0 0 110 60 z\"/>\n"
           " <path d=\"M1e1 2E1 l.5.5-.25-1e-1\" transform=\"skewY(-12) rotate(33)\"/>\n"
           "</g>\n"
           "<g transform=\"translate(20) scale(1.5 0.5)\" style=\"stroke:red\">\n"
           " <rect x=\"1cm\" y=\"2mm\" width=\"1in\" height=\"20pt\" rx=\"2pc\"/>\n"
           " <rect x=\"3\" y=\"4\" width=\"10\" height=\"6\" ry=\"1.5\"/>\n"
           " <rect x=\"3\" y=\"4\" width=\"10\" height=\"6\"/>\n"
           " <circle cx=\"30\" cy=\"30\" r=\"7.25\"/>\n"
           " <ellipse cx=\"50\" cy=\"30\" rx=\"9\" ry=\"4\" transform=\"rotate(-20 50 30)\"/>\n"
           " <line x1=\"0\" y1=\"0\" x2=\"12.5\" y2=\"-7\"/>\n"
           " <polyline points=\"0,0 5,1 10,0 15,3\"/>\n"
           " <polygon points=\"20 20 30 20 25 28\"/>\n"
           " <path d=\"M0 0 L1 1\" style=\"display:none\"/>\n"
           " <svg x=\"40\" y=\"10\"><path d=\"M0 0 L4 0 L4 4 Z M1 1 L2 1 L2 2 Z\"/></svg>\n"
           "</g>\n"
           "</svg>\n";
}

// The import's group as a document would save it, without the ids (new ones at every import):
// the group's own record on the first line, then one line per member.
QByteArrayList savedLines(const GroupEntity& group)
{
    const auto withoutIds = [](utils::JsonObject obj) {
        obj.remove("id");
        obj.remove("children");
        return QByteArray::fromStdString(obj.toJson(true));
    };
    utils::JsonObject record;
    group.save(record);
    QByteArrayList lines {withoutIds(record)};
    for (const ShapePtr& member : group.getSubShapeList()) {
        utils::JsonObject child;
        member->save(child);
        lines << withoutIds(child);
    }
    return lines;
}

// ---- the quick XML reader against Qt's ----

using sdk::vecimport::AttributeSource;
using sdk::vecimport::Bytes;
using sdk::vecimport::QuickXml;

// The attributes the recorders ask for.
const char* const kRecordedKeys[] = {"d", "x", "y", "transform", "style", "xml:space", "p:x", "q:y", "xmlns", "id"};

QString recordedValue(const QByteArray& key, const QString& value)
{
    return QStringLiteral(" %1=[%2]").arg(QString::fromLatin1(key), value);
}

// The quick reader's elements, one line each; an element named "stop" stops it.
class QuickRecorder final : public sdk::vecimport::XmlHandler {
public:
    bool startElement(Bytes name, AttributeSource& at) override
    {
        QString line = QStringLiteral("<") + QString::fromLatin1(name.p, int(name.size()));
        for (const char* key : kRecordedKeys) {
            const Bytes v = at.value(key);
            if (!v.empty())
                line += recordedValue(key, QString::fromLatin1(v.p, int(v.size())));
        }
        events << line;
        return !name.is("stop");
    }
    void endElement() override { events << QStringLiteral(">"); }
    QStringList events;
};

// Qt's reader's elements as QuickRecorder writes them, and whether the document was well-formed.
QStringList qtEvents(const QByteArray& data, bool& wellFormed)
{
    QXmlStreamReader xml(data);
    QStringList events;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            QString line = QStringLiteral("<") + xml.name().toString();
            for (const char* key : kRecordedKeys) {
                const QStringRef v = xml.attributes().value(QLatin1String(key));
                if (!v.isEmpty())
                    line += recordedValue(key, v.toString());
            }
            events << line;
        } else if (token == QXmlStreamReader::EndElement) {
            events << QStringLiteral(">");
        }
    }
    wellFormed = !xml.hasError();
    return events;
}

// The drawing an SVG reader made, its error and its members' points in full precision.
QString svgOutcome(const QByteArray& svg, bool quick)
{
    sdk::vecimport::Builder builder;
    SdkError err = quick ? sdk::vecimport::readSvg(svg.constData(), size_t(svg.size()), builder)
                         : sdk::vecimport::readSvgWithQt(svg.constData(), size_t(svg.size()), builder);
    if (builder.failed())
        err = builder.error();
    QString out = QStringLiteral("error %1").arg(int(err));
    if (err != kErrSuccess)
        return out;
    const auto group = builder.toGroup(std::string(), err);
    out += QStringLiteral(", group %1").arg(int(err));
    if (!group)
        return out;
    for (const ShapePtr& member : group->getSubShapeList())
        for (const PathsConcept& paths : ZurDoc::getShapeLogicPath(member).groups)
            for (const auto& path : paths.paths) {
                out += QStringLiteral("\n");
                for (const PointF2d& p : path.points)
                    out += QStringLiteral("%1,%2 ").arg(p.x(), 0, 'g', 17).arg(p.y(), 0, 'g', 17);
            }
    return out;
}

} // namespace

class TestVectorImport : public QObject {
    Q_OBJECT

private slots:
    // A 10 x 5 mm rectangle and a circle of radius 20 mm in every format give that size and
    // outline length within 0.1 %.
    void knownDrawings_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("length");
        const double r = 20.0, c = 2 * kPi * r;
        QTest::newRow("svg rect") << "svg" << svgRect() << 10.0 << 5.0 << 30.0;
        QTest::newRow("svg circle") << "svg" << svgCircle(r) << 2 * r << 2 * r << c;
        QTest::newRow("dxf rect") << "dxf" << dxfRect() << 10.0 << 5.0 << 30.0;
        QTest::newRow("dxf circle") << "dxf" << dxfCircle(r) << 2 * r << 2 * r << c;
        QTest::newRow("plt rect") << "plt" << pltRect() << 10.0 << 5.0 << 30.0;
        QTest::newRow("plt circle") << "plt" << pltCircle(r) << 2 * r << 2 * r << c;
        QTest::newRow("ai rect") << "ai" << aiRect() << 10.0 << 5.0 << 30.0;
        QTest::newRow("ai circle") << "ai" << aiCircle(r) << 2 * r << 2 * r << c;
        // Capital suffixes choose the same importer.
        QTest::newRow("SVG capital suffix") << "SVG" << svgRect() << 10.0 << 5.0 << 30.0;
    }
    void knownDrawings()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, length);
        const QString path = tempFile(QStringLiteral("drawing.") + suffix);
        writeAll(path, content);
        SdkError err = kErrFailed;
        auto group = ShapeMgr::importVectorFile(path.toStdString(), err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QCOMPARE(group->getName(), std::string("drawing"));
        const Rect2dConcept range = group->getRange();
        QVERIFY2(std::abs(range.width() - width) <= width * 1e-3, qPrintable(QString::number(range.width())));
        QVERIFY2(std::abs(range.height() - height) <= height * 1e-3, qPrintable(QString::number(range.height())));
        // Centred on the origin.
        QVERIFY(std::abs(range.center().x()) < 1e-6 && std::abs(range.center().y()) < 1e-6);
        const double got = outlineLength(group);
        QVERIFY2(std::abs(got - length) <= length * 1e-3,
                 qPrintable(QStringLiteral("%1 against %2").arg(got).arg(length)));
    }

    // Transforms, groups, units and the richer entities, each against a size or length worked out
    // by hand.
    void geometry_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("length");
        QTest::addColumn<int>("members");
        const QByteArray svgHead
            = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\">";
        // A group turned a quarter and scaled twice: a 5 x 2.5 path becomes 5 x 10.
        QTest::newRow("svg nested transforms")
            << "svg"
            << svgHead
                   + "<g transform=\"translate(50,50)\"><g transform=\"rotate(90) scale(2)\">"
                     "<path d=\"M0 0 h2.5 v1.25 h-2.5 Z\" transform=\"scale(2)\"/></g></g></svg>"
            << 5.0 << 10.0 << 30.0 << 1;
        // Without a view box one user unit is a CSS pixel: 96 px are 25.4 mm.
        QTest::newRow("svg pixels")
            << "svg"
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><line x1=\"0\" y1=\"0\" x2=\"96\" y2=\"0\"/>"
                          "<line x1=\"0\" y1=\"0\" x2=\"0\" y2=\"48\"/></svg>")
            << 25.4 << 12.7 << 38.1 << 2;
        // Relative commands, an arc (a half circle of radius 5) and the polygon element.
        QTest::newRow("svg arc path") << "svg" << svgHead + "<path d=\"m10 10 a5 5 0 0 1 10 0\"/></svg>" << 10.0 << 5.0
                                      << 5 * kPi << 1;
        QTest::newRow("svg polygon and ellipse")
            << "svg"
            << svgHead + "<polygon points=\"0,0 10,0 10,5\"/><ellipse cx=\"50\" cy=\"50\" rx=\"10\" ry=\"5\"/></svg>"
            << 60.0 << 55.0 << 10 + 5 + std::hypot(10, 5) + 48.44224110 << 2;
        // Definitions and hidden elements are left out.
        QTest::newRow("svg defs left out")
            << "svg"
            << svgHead
                   + "<defs><rect width=\"90\" height=\"90\"/></defs>"
                     "<rect x=\"0\" y=\"0\" width=\"80\" height=\"80\" style=\"display:none\"/>"
                     "<rect x=\"1\" y=\"1\" width=\"10\" height=\"5\"/></svg>"
            << 10.0 << 5.0 << 30.0 << 1;
        // A quarter arc of radius 10 and a semicircle made by a bulge of 1.
        QTest::newRow("dxf arc") << "dxf" << dxf("0\nARC\n10\n0\n20\n0\n40\n10\n50\n0\n51\n90\n") << 10.0 << 10.0
                                 << 5 * kPi << 1;
        QTest::newRow("dxf bulge") << "dxf" << dxf("0\nLWPOLYLINE\n90\n2\n70\n0\n10\n0\n20\n0\n42\n1\n10\n10\n20\n0\n")
                                   << 10.0 << 5.0 << 5 * kPi << 1;
        QTest::newRow("dxf closed polyline")
            << "dxf"
            << dxf("0\nPOLYLINE\n66\n1\n70\n1\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n10\n20\n0\n"
                   "0\nVERTEX\n10\n10\n20\n5\n0\nVERTEX\n10\n0\n20\n5\n0\nSEQEND\n")
            << 10.0 << 5.0 << 30.0 << 1;
        // Full ellipse, semi-axes 10 and 5, major axis along y.
        QTest::newRow("dxf ellipse")
            << "dxf" << dxf("0\nELLIPSE\n10\n0\n20\n0\n11\n0\n21\n10\n40\n0.5\n41\n0\n42\n6.283185307179586\n") << 10.0
            << 20.0 << 48.44224110 << 1;
        // A clamped quadratic spline over (0,0), (5,10), (10,0): a parabola 10 wide, 5 high.
        QTest::newRow("dxf spline")
            << "dxf"
            << dxf("0\nSPLINE\n70\n8\n71\n2\n72\n6\n73\n3\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n"
                   "10\n0\n20\n0\n10\n5\n20\n10\n10\n10\n20\n0\n")
            << 10.0 << 5.0 << 5 * std::sqrt(5.0) + 2.5 * std::asinh(2.0) << 1;
        // A block of a 5 x 2.5 rectangle inserted twice as large and turned a quarter.
        QTest::newRow("dxf insert") << "dxf"
                                    << dxf("0\nINSERT\n2\nBOX\n10\n100\n20\n100\n41\n2\n42\n2\n50\n90\n",
                                           "0\nBLOCK\n2\nBOX\n10\n1\n20\n1\n0\nLWPOLYLINE\n90\n4\n70\n1\n10\n1\n20\n1\n"
                                           "10\n6\n20\n1\n10\n6\n20\n3.5\n"
                                           "10\n1\n20\n3.5\n0\nENDBLK\n")
                                    << 5.0 << 10.0 << 30.0 << 1;
        // Inches.
        QTest::newRow("dxf inches")
            << "dxf"
            << QByteArray("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n1\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n")
                   + dxfLine(0, 0, 1, 0) + "0\nENDSEC\n0\nEOF\n"
            << 25.4 << 0.0 << 25.4 << 1;
        // A unit code beyond the table is no unit: millimetres.
        QTest::newRow("dxf units beyond the table")
            << "dxf"
            << QByteArray("0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4294967297\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n")
                   + dxfLine(0, 0, 1, 0) + "0\nENDSEC\n0\nEOF\n"
            << 1.0 << 0.0 << 1.0 << 1;
        // Survey coordinates, thousands of kilometres from the origin, are no hostile file.
        QTest::newRow("dxf far from the origin")
            << "dxf" << dxf(dxfLine(5e9, 7e9, 5e9 + 10, 7e9 + 5)) << 10.0 << 5.0 << std::hypot(10.0, 5.0) << 1;
        // Relative plotting; two strokes are two members.
        QTest::newRow("plt relative") << "plt"
                                      << QByteArray("IN;PA0,0;PD;PR400,0,0,200,-400,0,0,-200;PU;PA800,0;PD800,200;PU;")
                                      << 20.0 << 5.0 << 35.0 << 2;
        // Curves of the v and y kinds.
        QTest::newRow("ai curve variants")
            << "ai"
            << aiFile("0 0 m\n0 0 " + num(10 * kPt) + " 0 v\n" + num(10 * kPt) + " " + num(5 * kPt) + " "
                      + num(10 * kPt) + " " + num(5 * kPt) + " y\nS\n")
            << 10.0 << 5.0 << 15.0 << 1;
    }
    void geometry()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, length);
        QFETCH(int, members);
        const auto group = importChecked(suffix, content, members);
        if (!group)
            return;
        const Rect2dConcept range = group->getRange();
        QVERIFY2(std::abs(range.width() - width) <= std::max(width, 1.0) * 1e-3,
                 qPrintable(QString::number(range.width())));
        QVERIFY2(std::abs(range.height() - height) <= std::max(height, 1.0) * 1e-3,
                 qPrintable(QString::number(range.height())));
        const double got = outlineLength(group);
        QVERIFY2(std::abs(got - length) <= length * 1e-3,
                 qPrintable(QStringLiteral("%1 against %2").arg(got).arg(length)));
    }

    // A polyline arc of any bulge lies on its true arc, on each road a bulge comes by: LWPOLYLINE,
    // the vertices of an old-style POLYLINE and the polyline boundary of a HATCH. The arcs from
    // (0, 0) to (10, 0), worked out by hand: the bulge b is tan(sweep / 4), positive
    // counter-clockwise, so the arc runs right of the chord (below it for b > 0), its middle at
    // (5, -5 b); its radius is 2.5 (1 + b^2) / |b| and its centre (5, 2.5 (1 - b^2) / b), on
    // the arc's side of the chord past a half turn (|b| > 1). Every flattened point within
    // 0.01 mm of the arc, on its side of the chord; the ends exact; the middle reached.
    void dxfBulgeArcs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<double>("bulge");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("centreY");
        QTest::addColumn<double>("middleY");
        struct Arc {
            const char* name;
            double bulge, radius, centreY, middleY;
        };
        const Arc arcs[] = {
            {"1.01", 1.01, 5.0002475247525, -0.0497524752475, -5.05},
            {"1.5", 1.5, 65.0 / 12.0, -25.0 / 12.0, -7.5},
            {"3", 3.0, 25.0 / 3.0, -20.0 / 3.0, -15.0},
            {"-1.01", -1.01, 5.0002475247525, 0.0497524752475, 5.05},
            {"-1.5", -1.5, 65.0 / 12.0, 25.0 / 12.0, 7.5},
            {"1 (a half turn)", 1.0, 5.0, 0.0, -5.0},
            {"0.5", 0.5, 6.25, 3.75, -2.5},
            {"-0.25", -0.25, 10.625, -9.375, 1.25},
            {"tiny", 1e-6, 2500000.0000025, 2499999.9999975, -5e-6},
            {"huge", 1e4, 25000.00025, -24999.99975, -5e4},
        };
        for (const Arc& a : arcs) {
            const QByteArray b = num(a.bulge);
            const QByteArray lw = "0\nLWPOLYLINE\n90\n2\n70\n0\n10\n0\n20\n0\n42\n" + b + "\n10\n10\n20\n0\n";
            const QByteArray old = "0\nPOLYLINE\n66\n1\n70\n0\n0\nVERTEX\n10\n0\n20\n0\n42\n" + b
                                   + "\n0\nVERTEX\n10\n10\n20\n0\n0\nSEQEND\n";
            // Closed by a straight edge back along the chord.
            const QByteArray hatch
                = "0\nHATCH\n91\n1\n92\n2\n72\n1\n73\n1\n93\n2\n10\n0\n20\n0\n42\n" + b + "\n10\n10\n20\n0\n42\n0\n";
            for (const auto& road :
                 {std::make_pair("LWPOLYLINE", lw), std::make_pair("POLYLINE", old), std::make_pair("HATCH", hatch)})
                QTest::addRow("%s, bulge %s", road.first, a.name)
                    << dxf(road.second) << a.bulge << a.radius << a.centreY << a.middleY;
        }
    }
    void dxfBulgeArcs()
    {
        QFETCH(QByteArray, content);
        QFETCH(double, bulge);
        QFETCH(double, radius);
        QFETCH(double, centreY);
        QFETCH(double, middleY);
        const auto group = importChecked("dxf", content, 1);
        if (!group)
            return;
        std::vector<PathF2d> paths;
        for (const PathsConcept& g : ZurDoc::getShapeLogicPath(group->getSubShapeList().front()).groups)
            if (g.tag == kTagOutline)
                paths.insert(paths.end(), g.paths.begin(), g.paths.end());
        QCOMPARE(paths.size(), size_t(1));
        const std::vector<PointF2d>& points = paths.front().points;
        QVERIFY(points.size() >= 2);
        // The import centres the drawing: the path's start is the source's (0, 0).
        const PointF2d origin = points.front();
        bool end = false;
        double reach = 0; // the farthest from the chord on the arc's side
        for (const PointF2d& at : points) {
            const PointF2d p = at - origin;
            const QString where = QStringLiteral("(%1, %2)").arg(p.x(), 0, 'g', 12).arg(p.y(), 0, 'g', 12);
            end = end || (std::abs(p.x() - 10) < 1e-9 && std::abs(p.y()) < 1e-9);
            const double off = std::hypot(p.x() - 5, p.y() - centreY) - radius;
            QVERIFY2(std::abs(off) <= 0.01, qPrintable(where + QStringLiteral(" is %1 off the arc").arg(off)));
            QVERIFY2(p.y() * bulge <= 1e-9, qPrintable(where + QStringLiteral(" is on the wrong side of the chord")));
            reach = std::max(reach, std::abs(p.y()));
        }
        QVERIFY2(end, "the arc does not end at (10, 0)");
        // The flattened points on the arc's middle within the flattening's own tolerance.
        QVERIFY2(std::abs(reach - std::abs(middleY)) <= 0.01 + Canvas2d::smoothTolerance(),
                 qPrintable(QStringLiteral("reaches %1 from the chord").arg(reach)));
    }

    // Arcs, circles and ellipses lie on their true curves on every road that reads them, at 1, 100
    // and 500 mm, drawn so or scaled so: every flattened point within the finest drawing tolerance
    // (0.005 mm) of the curve worked out by hand, within the arc's sweep and in its order; the
    // ends exact. The curve is c + R(rotation) (a cos t, b sin t) for t from `start` over `sweep`,
    // in the source's millimetres (y down in an SVG) from its origin, which a marker shows: a DXF
    // POINT there, or the top left corner of an SVG square.
    void arcsOnTheirCurve_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("yDown");
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("rotation"); // degrees
        QTest::addColumn<double>("start"); // degrees of the parameter t
        QTest::addColumn<double>("sweep"); // degrees; 360 for a closed curve
        const auto n = [](double v) { return QByteArray::number(v, 'g', 17); };
        const QByteArray point = "0\nPOINT\n8\n0\n10\n0\n20\n0\n";
        const QByteArray svgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1200mm\" height=\"1200mm\" "
                                   "viewBox=\"0 0 1200 1200\"><path d=\"M0 0 h1 v1 h-1 Z\"/>";
        for (const double r : {1.0, 100.0, 500.0}) {
            const QByteArray radius = n(r);
            const QPointF c(600 + r / 10, 600 - r / 7);
            const QByteArray cx = n(c.x()), cy = n(c.y());
            const char* size = r == 1.0 ? "1 mm" : r == 100.0 ? "100 mm" : "500 mm";
            // An ARC runs counter-clockwise from its start angle to its end angle.
            QTest::addRow("DXF ARC, %s", size)
                << "dxf"
                << dxf(point + "0\nARC\n8\n0\n10\n" + cx + "\n20\n" + cy + "\n40\n" + radius + "\n50\n-30\n51\n250\n")
                << false << c << r << r << 0.0 << -30.0 << 280.0;
            QTest::addRow("DXF CIRCLE, %s", size)
                << "dxf" << dxf(point + "0\nCIRCLE\n8\n0\n10\n" + cx + "\n20\n" + cy + "\n40\n" + radius + "\n")
                << false << c << r << r << 0.0 << 0.0 << 360.0;
            // Its major axis along (cos 30, sin 30) degrees, its minor half as long, from the
            // parameter 0.5 to 4 (radians).
            const double turn = 30.0 * kPi / 180.0;
            QTest::addRow("DXF ELLIPSE, %s", size)
                << "dxf"
                << dxf(point + "0\nELLIPSE\n8\n0\n10\n" + cx + "\n20\n" + cy + "\n11\n" + n(r * std::cos(turn))
                       + "\n21\n" + n(r * std::sin(turn)) + "\n40\n0.5\n41\n0.5\n42\n4\n")
                << false << c << r << r / 2 << 30.0 << 0.5 * 180 / kPi << 3.5 * 180 / kPi;
            QTest::addRow("DXF closed ELLIPSE, %s", size)
                << "dxf"
                << dxf(point + "0\nELLIPSE\n8\n0\n10\n" + cx + "\n20\n" + cy + "\n11\n" + n(r * std::cos(turn))
                       + "\n21\n" + n(r * std::sin(turn)) + "\n40\n0.5\n41\n0\n42\n6.283185307179586\n")
                << false << c << r << r / 2 << 30.0 << 0.0 << 360.0;
            // A path's arc, the ellipse turned 20 degrees, from t = 200 to t = 20 degrees the
            // other way round (a half turn: its centre from its ends alone), and the large one
            // from t = 10 degrees to t = 300.
            const double phi = 20.0 * kPi / 180.0;
            const auto on = [&](double degrees) {
                const double t = degrees * kPi / 180.0, x = r * std::cos(t), y = r / 3 * std::sin(t);
                return n(c.x() + x * std::cos(phi) - y * std::sin(phi)) + " "
                       + n(c.y() + x * std::sin(phi) + y * std::cos(phi));
            };
            QTest::addRow("SVG arc, %s", size)
                << "svg"
                << svgOpen + "<path fill=\"none\" stroke=\"black\" d=\"M" + on(200) + " A" + radius + " " + n(r / 3)
                       + " 20 0 0 " + on(20) + "\"/></svg>"
                << true << c << r << r / 3 << 20.0 << 200.0 << -180.0;
            QTest::addRow("SVG large arc, %s", size)
                << "svg"
                << svgOpen + "<path fill=\"none\" stroke=\"black\" d=\"M" + on(10) + " A" + radius + " " + n(r / 3)
                       + " 20 1 1 " + on(300) + "\"/></svg>"
                << true << c << r << r / 3 << 20.0 << 10.0 << 290.0;
            QTest::addRow("SVG circle, %s", size)
                << "svg" << svgOpen + "<circle cx=\"" + cx + "\" cy=\"" + cy + "\" r=\"" + radius + "\"/></svg>" << true
                << c << r << r << 0.0 << 0.0 << 360.0;
            QTest::addRow("SVG ellipse, %s", size)
                << "svg"
                << svgOpen + "<ellipse cx=\"" + cx + "\" cy=\"" + cy + "\" rx=\"" + radius + "\" ry=\"" + n(r / 2)
                       + "\" transform=\"rotate(-40 " + cx + " " + cy + ")\"/></svg>"
                << true << c << r << r / 2 << -40.0 << 0.0 << 360.0;
        }
        // Drawn small and scaled to 500 mm: the scale counts.
        QTest::newRow("DXF CIRCLE in a block inserted 100 times as large")
            << "dxf"
            << dxf(point + "0\nINSERT\n2\nC\n10\n600\n20\n600\n41\n100\n42\n100\n",
                   "0\nBLOCK\n2\nC\n10\n0\n20\n0\n0\nCIRCLE\n8\n0\n10\n0\n20\n0\n40\n5\n0\nENDBLK\n")
            << false << QPointF(600, 600) << 500.0 << 500.0 << 0.0 << 0.0 << 360.0;
        QTest::newRow("SVG circle in a group 100 times as large")
            << "svg" << svgOpen + "<g transform=\"scale(100)\"><circle cx=\"6\" cy=\"6\" r=\"5\"/></g></svg>" << true
            << QPointF(600, 600) << 500.0 << 500.0 << 0.0 << 0.0 << 360.0;
    }
    void arcsOnTheirCurve()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(bool, yDown);
        QFETCH(QPointF, centre);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, rotation);
        QFETCH(double, start);
        QFETCH(double, sweep);
        const auto group = importChecked(suffix, content, 2);
        if (!group)
            return;
        const ShapeList& members = group->getSubShapeList();
        // The source's origin where the import put it.
        const Rect2dConcept marker = members.front()->getRange();
        const PointF2d origin(marker.left(), yDown ? marker.top() : marker.bottom());
        std::vector<PathF2d> paths;
        for (const PathsConcept& g : ZurDoc::getShapeLogicPath(members.back()).groups)
            if (g.tag == kTagOutline)
                paths.insert(paths.end(), g.paths.begin(), g.paths.end());
        QCOMPARE(paths.size(), size_t(1));
        const std::vector<PointF2d>& points = paths.front().points;
        QVERIFY(points.size() >= 8);
        const double cr = std::cos(rotation * kPi / 180), sr = std::sin(rotation * kPi / 180);
        const auto curve = [&](double degrees) {
            const double t = degrees * kPi / 180, x = a * std::cos(t), y = b * std::sin(t);
            return QPointF(centre.x() + x * cr - y * sr, centre.y() + x * sr + y * cr);
        };
        const bool closed = std::abs(sweep) == 360.0;
        double along = 0; // the parameter reached so far, from the start in the sweep's direction
        for (size_t i = 0; i < points.size(); ++i) {
            // Back to the source's frame, and into the ellipse's own.
            const double sx = points[i].x() - origin.x(), sy = (points[i].y() - origin.y()) * (yDown ? -1 : 1);
            const double dx = sx - centre.x(), dy = sy - centre.y();
            const double u = dx * cr + dy * sr, v = -dx * sr + dy * cr;
            // How far off the curve: exact on a circle, to the first order on an ellipse (where
            // the second order is some d^2 / b, far below a nanometre here).
            const double f = (u / a) * (u / a) + (v / b) * (v / b) - 1;
            const double off
                = a == b ? std::abs(std::hypot(u, v) - a) : std::abs(f) / (2 * std::hypot(u / (a * a), v / (b * b)));
            const QString where = QStringLiteral("point %1 of %2 (%3, %4)")
                                      .arg(i)
                                      .arg(points.size())
                                      .arg(sx, 0, 'g', 12)
                                      .arg(sy, 0, 'g', 12);
            QVERIFY2(off <= Canvas2d::kFinestTolerance,
                     qPrintable(where + QStringLiteral(" is %1 mm off the curve").arg(off)));
            // Within the sweep, never going back.
            double t = std::atan2(v / b, u / a) * 180 / kPi - start;
            t = std::fmod(sweep > 0 ? t : -t, 360.0);
            if (t < 0)
                t += 360;
            if (t > 360 - 1e-6)
                t -= 360;
            if (closed && i + 1 == points.size() && t < 1e-6)
                t = 360;
            QVERIFY2(t <= std::abs(sweep) + 1e-6 && t >= along - 1e-6,
                     qPrintable(where + QStringLiteral(" is at %1 degrees of the sweep, after %2").arg(t).arg(along)));
            along = std::max(along, t);
        }
        const auto near = [&](const PointF2d& p, const QPointF& want) {
            const double x = p.x() - origin.x(), y = (p.y() - origin.y()) * (yDown ? -1 : 1);
            return std::abs(x - want.x()) <= 1e-9 * std::max(1.0, a)
                   && std::abs(y - want.y()) <= 1e-9 * std::max(1.0, a);
        };
        QVERIFY2(near(points.front(), curve(start)), "the curve does not start at its start");
        QVERIFY2(near(points.back(), curve(start + sweep)), "the curve does not end at its end");
        QVERIFY2(along >= std::abs(sweep) - 1e-6, qPrintable(QStringLiteral("reaches %1 degrees").arg(along)));
    }

    // Every transform kind, list form and number form: a 10 x 5 rectangle at the origin under the
    // transform lands where worked out by hand. A 1 x 1 square at the origin, untransformed, marks
    // the origin of the source frame (the import centres the whole drawing).
    void svgTransforms_data()
    {
        QTest::addColumn<QByteArray>("transform");
        // The transformed rectangle's box in source units (mm here), y down as the source has it.
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("right");
        QTest::addColumn<double>("bottom");
        const double h = std::sqrt(0.5);
        QTest::newRow("matrix scale and move")
            << QByteArray("matrix(1.3 0 0 1.2 3.9 1.2)") << 3.9 << 1.2 << 16.9 << 7.2;
        QTest::newRow("matrix commas") << QByteArray("matrix(1,0,0,1,5,6)") << 5.0 << 6.0 << 15.0 << 11.0;
        QTest::newRow("matrix quarter turn") << QByteArray("matrix(0 1 -1 0 0 0)") << -5.0 << 0.0 << 0.0 << 10.0;
        QTest::newRow("matrix shear") << QByteArray("matrix(1 0 1 1 0 0)") << 0.0 << 0.0 << 15.0 << 5.0;
        QTest::newRow("translate x only") << QByteArray("translate(5)") << 5.0 << 0.0 << 15.0 << 5.0;
        QTest::newRow("translate x y") << QByteArray("translate(5,-3)") << 5.0 << -3.0 << 15.0 << 2.0;
        QTest::newRow("scale uniform") << QByteArray("scale(2)") << 0.0 << 0.0 << 20.0 << 10.0;
        QTest::newRow("scale mirrored") << QByteArray("scale(2 -1)") << 0.0 << -5.0 << 20.0 << 0.0;
        QTest::newRow("rotate quarter") << QByteArray("rotate(90)") << -5.0 << 0.0 << 0.0 << 10.0;
        QTest::newRow("rotate back quarter") << QByteArray("rotate(-90)") << 0.0 << -10.0 << 5.0 << 0.0;
        QTest::newRow("rotate eighth") << QByteArray("rotate(45)") << -5 * h << 0.0 << 10 * h << 15 * h;
        QTest::newRow("rotate about centre") << QByteArray("rotate(90 10 5)") << 10.0 << -5.0 << 15.0 << 5.0;
        QTest::newRow("rotate about centre commas") << QByteArray("rotate(90,10,5)") << 10.0 << -5.0 << 15.0 << 5.0;
        QTest::newRow("skewX") << QByteArray("skewX(45)") << 0.0 << 0.0 << 15.0 << 5.0;
        QTest::newRow("skewX back") << QByteArray("skewX(-45)") << -5.0 << 0.0 << 10.0 << 5.0;
        QTest::newRow("skewY") << QByteArray("skewY(45)") << 0.0 << 0.0 << 10.0 << 15.0;
        // Listed transforms: the last touches the points first.
        QTest::newRow("list move after scale")
            << QByteArray("translate(10,20) scale(2)") << 10.0 << 20.0 << 30.0 << 30.0;
        QTest::newRow("list scale after move")
            << QByteArray("scale(2) translate(10,20)") << 20.0 << 40.0 << 40.0 << 50.0;
        QTest::newRow("list comma") << QByteArray("translate(10 20),scale(2)") << 10.0 << 20.0 << 30.0 << 30.0;
        QTest::newRow("list comma and blanks")
            << QByteArray(" translate(10 20) ,\n scale(2) ") << 10.0 << 20.0 << 30.0 << 30.0;
        QTest::newRow("list no separator") << QByteArray("translate(10 20)scale(2)") << 10.0 << 20.0 << 30.0 << 30.0;
        QTest::newRow("list blanks inside")
            << QByteArray("translate ( 10 , 20 ) scale ( 2 )") << 10.0 << 20.0 << 30.0 << 30.0;
        QTest::newRow("list three kinds")
            << QByteArray("translate(20 0) rotate(90) matrix(2 0 0 1 0 0)") << 15.0 << 0.0 << 20.0 << 20.0;
        QTest::newRow("list rotate and skew") << QByteArray("rotate(90 0 0) skewX(45)") << -5.0 << 0.0 << 0.0 << 15.0;
        // Number forms.
        QTest::newRow("exponent") << QByteArray("translate(1e1 2E-1)") << 10.0 << 0.2 << 20.0 << 5.2;
        QTest::newRow("exponent with plus") << QByteArray("scale(1e+0 2e0)") << 0.0 << 0.0 << 10.0 << 10.0;
        QTest::newRow("leading point") << QByteArray("translate(.5 .25)") << 0.5 << 0.25 << 10.5 << 5.25;
        QTest::newRow("minus point run") << QByteArray("translate(-.5-.5)") << -0.5 << -0.5 << 9.5 << 4.5;
        QTest::newRow("point run") << QByteArray("matrix(1 0 0 1 .5.5)") << 0.5 << 0.5 << 10.5 << 5.5;
        QTest::newRow("plus sign") << QByteArray("translate(+3,+4)") << 3.0 << 4.0 << 13.0 << 9.0;
        QTest::newRow("small exponent") << QByteArray("scale(1000) scale(1e-3)") << 0.0 << 0.0 << 10.0 << 5.0;
    }
    void svgTransforms()
    {
        QFETCH(QByteArray, transform);
        QFETCH(double, left);
        QFETCH(double, top);
        QFETCH(double, right);
        QFETCH(double, bottom);
        const QByteArray svg = svgSquare100mm() + "<path d=\"M0 0 h1 v1 h-1 Z\"/><path transform=\"" + transform
                               + "\" d=\"M0 0 H10 V5 H0 Z\"/></svg>";
        SdkError err = kErrFailed;
        auto group = ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        const ShapeList members = group->getSubShapeList();
        QCOMPARE(members.size(), size_t(2));
        // The marker's top-left corner is the source origin; the import turns y up.
        const Rect2dConcept marker = members[0]->getRange();
        const Rect2dConcept r = members[1]->getRange();
        const double gotLeft = r.left() - marker.left(), gotRight = r.right() - marker.left();
        const double gotTop = marker.top() - r.top(), gotBottom = marker.top() - r.bottom();
        const QString got = QStringLiteral("%1 %2 %3 %4").arg(gotLeft).arg(gotTop).arg(gotRight).arg(gotBottom);
        QVERIFY2(std::abs(gotLeft - left) < 1e-6 && std::abs(gotTop - top) < 1e-6 && std::abs(gotRight - right) < 1e-6
                     && std::abs(gotBottom - bottom) < 1e-6,
                 qPrintable(got));
    }

    // Lengths in every unit and number form, and malformed ones: a rectangle 5 high of the given
    // width (one user unit is a millimetre here) comes in that wide, is left out when 0 wide, or
    // the file is refused (-1).
    void svgLengths_data()
    {
        QTest::addColumn<QByteArray>("width");
        QTest::addColumn<double>("expected");
        const double mm = 96.0 / 25.4; // user units (CSS pixels) a millimetre
        QTest::newRow("plain") << QByteArray("10") << 10.0;
        QTest::newRow("px") << QByteArray("10px") << 10.0;
        QTest::newRow("blanks around") << QByteArray(" \t10\n ") << 10.0;
        QTest::newRow("blank before unit") << QByteArray("10 mm") << 10 * mm;
        QTest::newRow("mm") << QByteArray("10mm") << 10 * mm;
        QTest::newRow("cm") << QByteArray("1cm") << 10 * mm;
        QTest::newRow("in") << QByteArray("0.5in") << 48.0;
        QTest::newRow("pt") << QByteArray("72pt") << 96.0;
        QTest::newRow("pc") << QByteArray("6pc") << 96.0;
        QTest::newRow("percent of nothing") << QByteArray("50%") << 0.0;
        QTest::newRow("exponent") << QByteArray("1e1") << 10.0;
        QTest::newRow("capital exponent with unit") << QByteArray("1E1mm") << 10 * mm;
        QTest::newRow("exponent plus") << QByteArray("1e+1") << 10.0;
        QTest::newRow("exponent minus") << QByteArray("100e-1") << 10.0;
        QTest::newRow("leading point exponent") << QByteArray(".5e1") << 5.0;
        QTest::newRow("trailing point") << QByteArray("5.") << 5.0;
        QTest::newRow("plus sign") << QByteArray("+5") << 5.0;
        QTest::newRow("long fraction") << QByteArray("2.50000000000000000000001") << 2.5;
        QTest::newRow("underflow is zero") << QByteArray("1e-400") << 0.0;
        QTest::newRow("zero") << QByteArray("0") << 0.0;
        QTest::newRow("negative") << QByteArray("-5") << -1.0;
        QTest::newRow("exponent without digits") << QByteArray("1e") << -1.0;
        QTest::newRow("exponent sign only") << QByteArray("1e+") << -1.0;
        QTest::newRow("overflow") << QByteArray("1e400") << -1.0;
        QTest::newRow("capital unit") << QByteArray("10MM") << -1.0;
        QTest::newRow("unknown unit") << QByteArray("10em") << -1.0;
        QTest::newRow("two points") << QByteArray("1.2.3") << -1.0;
        QTest::newRow("two signs") << QByteArray("--1") << -1.0;
        QTest::newRow("point alone") << QByteArray(".") << -1.0;
        QTest::newRow("hexadecimal") << QByteArray("0x10") << -1.0;
        QTest::newRow("words") << QByteArray("wide") << -1.0;
        QTest::newRow("two numbers") << QByteArray("10 20") << -1.0;
        QTest::newRow("comma decimal") << QByteArray("1,5") << -1.0;
    }
    void svgLengths()
    {
        QFETCH(QByteArray, width);
        QFETCH(double, expected);
        ShapeList members;
        importBesideMarker("<rect x=\"0\" y=\"0\" width=\"" + width + "\" height=\"5\"/>", expected >= 0, members);
        if (expected < 0 || QTest::currentTestFailed())
            return;
        QCOMPARE(members.size(), size_t(expected > 0 ? 2 : 1));
        if (expected > 0) {
            const Rect2dConcept r = members[1]->getRange();
            QVERIFY2(std::abs(r.width() - expected) < 1e-9 * expected, qPrintable(QString::number(r.width(), 'g', 17)));
            QVERIFY2(std::abs(r.height() - 5.0) < 1e-9, qPrintable(QString::number(r.height(), 'g', 17)));
        }
    }

    // Malformed transform lists refuse the file; odd but valid spacing reads as the plain form
    // (a 10 x 5 rectangle moved by (10, 20) and doubled).
    void svgTransformSpelling_data()
    {
        QTest::addColumn<QByteArray>("transform");
        QTest::addColumn<bool>("valid");
        QTest::newRow("tabs and newlines") << QByteArray("\ttranslate(\n10\t20\r)\n\tscale(2)\t") << true;
        QTest::newRow("comma blanks on both sides") << QByteArray("translate(10 , 20) , scale(2 , 2)") << true;
        QTest::newRow("commas only") << QByteArray("translate(10,20),scale(2,2)") << true;
        QTest::newRow("exponents") << QByteArray("translate(1e1,2.0E+1) scale(20e-1)") << true;
        QTest::newRow("signs run together") << QByteArray("translate(+10+20)scale(+2)") << true;
        QTest::newRow("trailing comma") << QByteArray("translate(10 20) scale(2),") << false;
        QTest::newRow("two commas") << QByteArray("translate(10 20),,scale(2)") << false;
        QTest::newRow("comma between numbers twice") << QByteArray("translate(10,,20) scale(2)") << true;
        QTest::newRow("missing paren") << QByteArray("translate(10 20 scale(2)") << false;
        QTest::newRow("unclosed") << QByteArray("translate(10 20") << false;
        QTest::newRow("too many numbers") << QByteArray("translate(10 20 30) scale(2)") << false;
        QTest::newRow("no numbers") << QByteArray("translate() scale(2)") << false;
        QTest::newRow("bad number") << QByteArray("translate(10 2x) scale(2)") << false;
        QTest::newRow("overflowing number") << QByteArray("translate(1e400 20) scale(2)") << false;
        QTest::newRow("capital name") << QByteArray("Translate(10 20) scale(2)") << false;
        QTest::newRow("name without list") << QByteArray("translate scale(2)") << false;
        QTest::newRow("seven matrix numbers") << QByteArray("matrix(2 0 0 2 10 20 0)") << false;
        QTest::newRow("five matrix numbers") << QByteArray("matrix(2 0 0 2 10)") << false;
        QTest::newRow("matrix form") << QByteArray("matrix(2,0,0,2,10,20)") << true;
        // A lone matrix is read on a shorter way: the same as in a list.
        QTest::newRow("matrix, blanks around") << QByteArray(" matrix( 2 0 0 2 10 20 ) ") << true;
        QTest::newRow("matrix, blank before the list") << QByteArray("matrix (2,0,0,2,10,20)") << true;
        QTest::newRow("matrix then another") << QByteArray("matrix(1,0,0,1,10,20) scale(2)") << true;
        QTest::newRow("matrix, a paren more") << QByteArray("matrix(2,0,0,2,10,20))") << false;
    }
    void svgTransformSpelling()
    {
        QFETCH(QByteArray, transform);
        QFETCH(bool, valid);
        ShapeList members;
        importBesideMarker("<path transform=\"" + transform + "\" d=\"M0 0 H10 V5 H0 Z\"/>", valid, members);
        if (!valid || QTest::currentTestFailed())
            return;
        QCOMPARE(members.size(), size_t(2));
        const Rect2dConcept marker = members[0]->getRange();
        const Rect2dConcept r = members[1]->getRange();
        QVERIFY2(std::abs(r.left() - marker.left() - 10) < 1e-9 && std::abs(marker.top() - r.top() - 20) < 1e-9
                     && std::abs(r.width() - 20) < 1e-9 && std::abs(r.height() - 10) < 1e-9,
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(r.left() - marker.left())
                                .arg(marker.top() - r.top())
                                .arg(r.width())
                                .arg(r.height())));
    }

    // A style hides its element with "display: none" in any spacing, as the first declaration or
    // a later one; other styles, and the word elsewhere, do not.
    void svgStyles_data()
    {
        QTest::addColumn<QByteArray>("attributes");
        QTest::addColumn<bool>("hidden");
        QTest::newRow("display none") << QByteArray("style=\"display:none\"") << true;
        QTest::newRow("blanks everywhere") << QByteArray("style=\" display : none \"") << true;
        QTest::newRow("tabs and newlines") << QByteArray("style=\"\tdisplay\n:\tnone\"") << true;
        QTest::newRow("after another") << QByteArray("style=\"fill:red;display:none\"") << true;
        QTest::newRow("after another with blanks") << QByteArray("style=\"fill: red ;  display :none;\"") << true;
        QTest::newRow("before another") << QByteArray("style=\"display:none;fill:red\"") << true;
        QTest::newRow("attribute") << QByteArray("display=\"none\"") << true;
        QTest::newRow("attribute with a style") << QByteArray("display=\"none\" style=\"fill:red\"") << true;
        QTest::newRow("no style") << QByteArray() << false;
        QTest::newRow("empty style") << QByteArray("style=\"\"") << false;
        QTest::newRow("other display") << QByteArray("style=\"display:inline\"") << false;
        QTest::newRow("other property") << QByteArray("style=\"fill:none;stroke:#000;stroke-width:0.1mm\"") << false;
        QTest::newRow("longer name") << QByteArray("style=\"xdisplay:none\"") << false;
        QTest::newRow("capital name") << QByteArray("style=\"DISPLAY:none\"") << false;
        QTest::newRow("no colon") << QByteArray("style=\"display none\"") << false;
        QTest::newRow("value of another") << QByteArray("style=\"fill:display:none\"") << false;
        QTest::newRow("attribute blank") << QByteArray("display=\" none\"") << false;
    }
    void svgStyles()
    {
        QFETCH(QByteArray, attributes);
        QFETCH(bool, hidden);
        ShapeList members;
        importBesideMarker("<g " + attributes + "><rect width=\"10\" height=\"5\"/></g>", true, members);
        QCOMPARE(members.size(), size_t(hidden ? 1 : 2));
    }

    // Point lists of any length: the polygon keeps every point, in place.
    void svgPointLists_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("commas");
        for (int n : {3, 8, 9, 10, 11, 24, 25, 26, 27, 56, 57, 58, 59, 200}) {
            QTest::addRow("%d points", n) << n << false;
            QTest::addRow("%d points with commas", n) << n << true;
        }
    }
    void svgPointLists()
    {
        QFETCH(int, points);
        QFETCH(bool, commas);
        // A zigzag: x runs 0 .. n-1 by 1, y alternates 0 and 7.
        QByteArray list;
        for (int i = 0; i < points; ++i)
            list += QByteArray::number(i) + (commas ? "," : " ") + (i % 2 ? "7" : "0") + " ";
        const QByteArray svg = svgSquare100mm() + "<polygon points=\"" + list + "\"/></svg>";
        SdkError err = kErrFailed;
        auto group = ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QCOMPARE(group->getSubShapeList().size(), size_t(1));
        auto poly = std::dynamic_pointer_cast<PolylineEntity>(group->getSubShapeList().front());
        QVERIFY(poly);
        QVERIFY(poly->getClosed());
        const auto& got = poly->getPaths().paths.front().points;
        QCOMPARE(int(got.size()), points);
        for (int i = 1; i < points; ++i) {
            const PointF2d step = got[size_t(i)] - got[size_t(i - 1)];
            QVERIFY2(std::abs(step.x() - 1.0) < 1e-9 && std::abs(std::abs(step.y()) - 7.0) < 1e-9,
                     qPrintable(QString::number(i)));
        }
        const Rect2dConcept r = group->getRange();
        QVERIFY(std::abs(r.width() - (points - 1)) < 1e-9);
        QVERIFY(std::abs(r.height() - 7.0) < 1e-9);
    }

    // A number in path data reads as the very double strtod gives, short or long: the same as
    // its spelling with an exponent, read in full.
    void svgNumbersExact_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("exponent");
        QTest::newRow("0.1") << QByteArray("0.1") << QByteArray("1e-1");
        QTest::newRow("0.3") << QByteArray("0.3") << QByteArray("3e-1");
        QTest::newRow("0.26458") << QByteArray("0.26458") << QByteArray("26458e-5");
        QTest::newRow("-.7") << QByteArray("-.7") << QByteArray("-7e-1");
        QTest::newRow("+12.") << QByteArray("+12.") << QByteArray("12e0");
        QTest::newRow("-0") << QByteArray("-0") << QByteArray("-0e0");
        QTest::newRow("15 digits") << QByteArray("123456.789012345") << QByteArray("123456789012345e-9");
        QTest::newRow("15 fraction digits") << QByteArray("0.987654321098765") << QByteArray("987654321098765e-15");
        QTest::newRow("leading zeros") << QByteArray("000000000000.003") << QByteArray("3e-3");
        QTest::newRow("16 digits") << QByteArray("1234567890.123457") << QByteArray("1234567890123457e-6");
        QTest::newRow("20 digits") << QByteArray("0.12345678901234567891") << QByteArray("12345678901234567891e-20");
    }
    void svgNumbersExact()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, exponent);
        // In path data, and as lengths with and without a unit.
        const auto points = [](const QByteArray& x) {
            const QByteArray svg = svgSquare100mm() + "<path d=\"M0 0 L" + x + " 1 C" + x + " " + x + " 1 " + x
                                   + " 2 2\"/><line x1=\"" + x + "\" y1=\"1\" x2=\"2\" y2=\"" + x + "mm\"/></svg>";
            SdkError err = kErrFailed;
            auto group = ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err);
            QStringList out;
            const auto add = [&out](PointF2d p) {
                out << QString::number(p.x(), 'g', 17) + QLatin1Char(',') + QString::number(p.y(), 'g', 17);
            };
            for (const ShapePtr& member : group ? group->getSubShapeList() : ShapeList()) {
                if (auto bezier = std::dynamic_pointer_cast<BezierEntity>(member))
                    for (const BezierSegment& seg : bezier->getBezierPaths().front().segments)
                        for (uint64_t i = 0; i <= seg.degree; ++i)
                            add(seg.pts[i]);
                if (auto line = std::dynamic_pointer_cast<PolylineEntity>(member))
                    for (PointF2d p : line->getPaths().paths.front().points)
                        add(p);
            }
            return out;
        };
        const QStringList got = points(plain);
        QCOMPARE(got.size(), 8);
        QCOMPARE(got, points(exponent));
    }

    // Straight-edged elements come in as polylines (closed ones can be filled), curved ones as
    // Beziers.
    void memberKinds()
    {
        const QByteArray svg
            = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\" width=\"10mm\" height=\"10mm\">"
              "<rect width=\"4\" height=\"2\"/><circle cx=\"5\" cy=\"5\" r=\"2\"/></svg>";
        SdkError err = kErrFailed;
        auto group = ShapeMgr::importVectorData(svg.constData(), size_t(svg.size()), "svg", err);
        QVERIFY(group);
        const ShapeList members = group->getSubShapeList();
        QCOMPARE(members.size(), size_t(2));
        auto poly = std::dynamic_pointer_cast<PolylineEntity>(members[0]);
        QVERIFY(poly);
        QVERIFY(poly->getClosed());
        QCOMPARE(poly->getPaths().paths.front().points.size(), size_t(4));
        auto bezier = std::dynamic_pointer_cast<BezierEntity>(members[1]);
        QVERIFY(bezier);
        QVERIFY(bezier->getBezierPaths().front().closed);
    }

    // A DXF's entities that are not drawn are told by their names, with how many; meshes, paper
    // space and entities past the number of kinds told count too. Attribute definitions inside a
    // block are no drawing of its copies.
    void dxfLeftOutTold_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("kinds"); // "kind count"
        const QByteArray line = dxfLine(0, 0, 10, 0);
        QTest::newRow("nothing") << dxf(line) << QStringList {};
        QTest::newRow("dimensions, leaders, traces")
            << dxf(line + "0\nDIMENSION\n10\n0\n20\n0\n0\nLEADER\n0\nDIMENSION\n0\nTRACE\n")
            << QStringList {"DIMENSION 2", "LEADER 1", "TRACE 1"};
        QTest::newRow("attributes of an insert")
            << dxf("0\nINSERT\n2\nB\n66\n1\n10\n0\n20\n0\n0\nATTRIB\n1\nvalue\n0\nATTRIB\n1\nother\n0\nSEQEND\n",
                   "0\nBLOCK\n2\nB\n0\nATTDEF\n2\nTAG\n" + line + "0\nENDBLK\n")
            << QStringList {"ATTRIB 2"};
        QTest::newRow("polyface mesh") << dxf(
            line + "0\nPOLYLINE\n66\n1\n70\n64\n0\nVERTEX\n10\n0\n20\n0\n70\n192\n0\nSEQEND\n")
                                       << QStringList {"POLYLINE mesh 1"};
        QTest::newRow("paper space") << dxf(
            line + "0\nLINE\n67\n1\n10\n0\n20\n0\n11\n1\n21\n0\n0\nCIRCLE\n67\n1\n10\n0\n20\n0\n40\n1\n")
                                     << QStringList {"paper space 2"};
        QByteArray many = line;
        QStringList kinds;
        for (int i = 0; i < 40; ++i)
            many += "0\nKIND" + QByteArray::number(i) + "\n";
        for (int i = 0; i < 32; ++i)
            kinds << QStringLiteral("KIND%1 1").arg(i);
        kinds << QStringLiteral("other 8");
        QTest::newRow("more kinds than are told") << dxf(many) << kinds;
    }
    void dxfLeftOutTold()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, kinds);
        SdkError err = kErrFailed;
        ShapeMgr::LeftOut leftOut {{"stale", 1}};
        const auto group
            = ShapeMgr::importVectorData(content.constData(), size_t(content.size()), "dxf", err, nullptr, &leftOut);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QStringList told;
        for (const auto& kind : leftOut)
            told << QStringLiteral("%1 %2").arg(QString::fromStdString(kind.first)).arg(kind.second);
        QCOMPARE(told, kinds);
    }

    // Bad files: a clear code, no shape.
    void refused_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<SdkError>("error");
        const QByteArray rect = svgRect();
        QTest::newRow("svg cut short") << "svg" << rect.left(rect.size() - 12) << kErrReachEof;
        QTest::newRow("svg bad path data")
            << "svg" << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0 L10 x\"/></svg>")
            << kErrParser;
        QTest::newRow("svg bad transform")
            << "svg"
            << QByteArray(
                   "<svg xmlns=\"http://www.w3.org/2000/svg\"><path transform=\"twist(3)\" d=\"M0 0 L10 0\"/></svg>")
            << kErrParser;
        QTest::newRow("svg not svg") << "svg" << QByteArray("<html><body/></html>") << kErrParser;
        QTest::newRow("svg only unpainted text")
            << "svg" << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><text fill=\"none\">Hi</text></svg>")
            << kErrNoValidShape;
        const QByteArray d = dxfRect();
        QTest::newRow("dxf cut short") << "dxf" << d.left(d.indexOf("ENDSEC\n0\nEOF")) << kErrReachEof;
        QTest::newRow("dxf cut mid pair") << "dxf" << d.left(d.indexOf("\n10\n") + 4) << kErrReachEof;
        QTest::newRow("dxf bad number") << "dxf" << dxf("0\nLINE\n10\n1,5\n20\n0\n11\n3\n21\n0\n") << kErrParser;
        QTest::newRow("dxf bad group code") << "dxf" << QByteArray("X\nSECTION\n0\nEOF\n") << kErrParser;
        QTest::newRow("dxf missing block") << "dxf" << dxf("0\nINSERT\n2\nNOPE\n10\n0\n20\n0\n") << kErrParser;
        QTest::newRow("dxf block inserts itself")
            << "dxf" << dxf("0\nINSERT\n2\nLOOP\n", "0\nBLOCK\n2\nLOOP\n0\nINSERT\n2\nLOOP\n0\nENDBLK\n") << kErrParser;
        QTest::newRow("dxf polyline without end")
            << "dxf" << dxf("0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n0\n20\n0\n") << kErrParser;
        QTest::newRow("dxf binary") << "dxf" << QByteArray("AutoCAD Binary DXF\r\n\x1a\0", 22)
                                    << kErrContentNotSupported;
        QTest::newRow("plt odd coordinates") << "plt" << QByteArray("IN;PD100,100,200;") << kErrParser;
        QTest::newRow("plt cut short") << "plt" << QByteArray("IN;PU0,0;PD400,0,400,2") << kErrReachEof;
        QTest::newRow("plt garbage") << "plt" << QByteArray("IN;\x01\x02\x03;") << kErrParser;
        QTest::newRow("plt nothing drawn") << "plt" << QByteArray("IN;PU100,100;SP0;") << kErrNoValidShape;
        QTest::newRow("ai of the pdf kind")
            << "ai" << QByteArray("%PDF-1.5\n%\xe2\xe3\n1 0 obj\n<<>>\nendobj\n%%EOF\n") << kErrContentNotSupported;
        const QByteArray ai = aiRect();
        QTest::newRow("ai cut short") << "ai" << ai.left(ai.indexOf("%%PageTrailer")) << kErrReachEof;
        QTest::newRow("ai wrong operands") << "ai" << aiFile("0 0 m\n10 l\nS\n") << kErrParser;
        QTest::newRow("ai not postscript") << "ai" << QByteArray("hello") << kErrParser;
        QTest::newRow("empty") << "svg" << QByteArray() << kErrReachEof;
        QTest::newRow("unknown suffix") << "dwg" << dxfRect() << kErrNotSupported;
    }
    void refused()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(SdkError, error);
        expectRefused(suffix, content, error);
    }

    // Files made to pass a bound of the import: each is refused at once with the bound's code,
    // adds nothing, and never takes the memory its content asks for.
    void hostileFiles_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<SdkError>("error");
        const size_t allowedCopies = ShapeMgr::vectorMaxCopies(double(ShapeMgr::kVectorMaxCostBytes));
        const QString copies = QStringLiteral("%1 copies").arg(allowedCopies);
        QTest::newRow("dxf blocks inserting blocks") << "dxf" << dxfNestedBlocks(true) << copies << kErrTooMuchItems;
        QTest::newRow("dxf blocks inserting blocks that draw nothing")
            << "dxf" << dxfNestedBlocks(false) << copies << kErrTooMuchItems;
        QTest::newRow("dxf empty blocks inserting empty blocks")
            << "dxf" << dxfNestedEmptyBlocks(3) << copies << kErrTooMuchItems;
        // One copy more than the drawing may make: refused before any is made.
        QTest::newRow("dxf one insert of a copy too many")
            << "dxf"
            << dxf("0\nINSERT\n2\nB\n70\n" + QByteArray::number(qulonglong(allowedCopies + 1)) + "\n44\n1\n",
                   "0\nBLOCK\n2\nB\n" + dxfLine(0, 0, 1, 0) + "0\nENDBLK\n")
            << copies << kErrTooMuchItems;
        const QString cost = QStringLiteral("%1 MB placed, drawn and saved").arg(ShapeMgr::kVectorMaxCostBytes >> 20);
        // Every stroke a shape of its own, 10 bytes a stroke: no count stops them, their weight does.
        const double stroke = ShapeMgr::kVectorShapeBytes + ShapeMgr::kVectorPathBytes
                              + 2 * (ShapeMgr::kVectorLinePointBytes + ShapeMgr::kVectorDrawnPointBytes);
        QTest::newRow("plt strokes past the cost")
            << "plt" << pltStrokes(int(double(ShapeMgr::kVectorMaxCostBytes) / stroke) + 1) << cost
            << kErrMemoryNotEnough;
        // A few bytes that become gigabytes of shapes, all within the counts above.
        for (const ExpandingDrawing& d : expandingDrawings())
            QTest::newRow(d.name) << d.suffix << d.data << cost << kErrMemoryNotEnough;
        QTest::newRow("dxf segments past the bound")
            << "dxf" << dxfPolylineCopies(1000, int(ShapeMgr::kVectorMaxSegments / 1000) + 1)
            << QStringLiteral("%1 segments").arg(ShapeMgr::kVectorMaxSegments) << kErrTooMuchItems;
        QTest::newRow("svg file past the size bound")
            << "svg" << QByteArray(int(ShapeMgr::kVectorMaxFileBytes) + 1, ' ')
            << QStringLiteral("%1 bytes a file").arg(ShapeMgr::kVectorMaxFileBytes) << kErrIllegalLength;

        const QString coordinates = QStringLiteral("coordinates within %1 mm").arg(ShapeMgr::kVectorMaxCoordinate);
        QTest::newRow("dxf coordinates of 1e308")
            << "dxf" << dxf("0\nLINE\n10\n-1e308\n20\n0\n11\n1e308\n21\n0\n") << coordinates << kErrOutOfRange;
        QTest::newRow("dxf insert scaled past infinity")
            << "dxf"
            << dxf("0\nINSERT\n2\nB\n41\n1e300\n42\n1e300\n",
                   "0\nBLOCK\n2\nB\n" + dxfLine(0, 0, 1e10, 0) + "0\nENDBLK\n")
            << coordinates << kErrOutOfRange;
        QTest::newRow("svg coordinates of 1e308")
            << "svg" << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M-1e308 0 L1e308 0\"/></svg>")
            << coordinates << kErrOutOfRange;
        QTest::newRow("plt coordinates of 1e63")
            << "plt"
            << "IN;PU0,0;PD" + QByteArray(63, '9') + ",0;PU;" << coordinates << kErrOutOfRange;
        QTest::newRow("ai coordinates of 1e308")
            << "ai" << aiFile("-1e308 0 m\n1e308 0 l\nS\n") << coordinates << kErrOutOfRange;
        QTest::newRow("dxf spline of 1e300 extent")
            << "dxf" << dxfSpline(4, "8", "3", 1e300) << coordinates << kErrOutOfRange;

        const QString flags = QStringLiteral("flags of 16 bits");
        QTest::newRow("dxf lwpolyline flags of 1e300")
            << "dxf" << dxf("0\nLWPOLYLINE\n90\n2\n70\n1e300\n10\n0\n20\n0\n10\n10\n20\n0\n") << flags << kErrParser;
        QTest::newRow("dxf polyline flags of 2^32 + 1")
            << "dxf"
            << dxf("0\nPOLYLINE\n66\n1\n70\n4294967297\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n10\n20\n0\n0\nSEQEND\n")
            << flags << kErrParser;
        QTest::newRow("dxf vertex flags of -1e300")
            << "dxf"
            << dxf("0\nPOLYLINE\n66\n1\n70\n0\n0\nVERTEX\n10\n0\n20\n0\n70\n-1e300\n0\nVERTEX\n10\n10\n20\n0\n"
                   "0\nSEQEND\n")
            << flags << kErrParser;
        QTest::newRow("dxf spline flags of 1e300") << "dxf" << dxfSpline(4, "1e300") << flags << kErrParser;
        QTest::newRow("dxf spline degree of 1e300")
            << "dxf" << dxfSpline(4, "8", "1e300") << QStringLiteral("degree 1 to 10") << kErrParser;
    }
    void hostileFiles()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(QString, bound);
        QFETCH(SdkError, error);
        const qint64 started = cpuMs();
        expectRefused(suffix, content, error);
        if (QTest::currentTestFailed())
            return;
        // Processor time, which a loaded machine does not stretch; without the bounds these run for
        // minutes or pass 7 GB.
        QVERIFY2(cpuMs() - started < 20000, qPrintable(bound));
        QVERIFY2(peakMemoryMb() < 1536, qPrintable(QStringLiteral("%1: peak %2 MB").arg(bound).arg(peakMemoryMb())));
        if (error != kErrMemoryNotEnough)
            return;
        // A small file may cost the fixed bound whatever the machine, and is told what it needed.
        ShapeMgr::VectorWeight weight;
        SdkError err = kErrFailed;
        QVERIFY(!ShapeMgr::importVectorData(content.constData(), size_t(content.size()), suffix.toStdString(), err,
                                            nullptr, nullptr, &weight));
        QCOMPARE(err, kErrMemoryNotEnough);
        QCOMPARE(weight.allowedBytes, double(ShapeMgr::kVectorMaxCostBytes));
        QVERIFY2(weight.costBytes > weight.allowedBytes, qPrintable(QString::number(weight.costBytes)));
    }

    // A file may cost the fixed bound; a larger one more, with its size, never less than the
    // fixed bound and never more than its size allows.
    void costBoundFollowsTheFile()
    {
        const size_t fixed = ShapeMgr::kVectorMaxCostBytes, mb = size_t(1) << 20;
        QCOMPARE(ShapeMgr::vectorMaxCostBytes(0), fixed);
        QCOMPARE(ShapeMgr::vectorMaxCostBytes(3 * mb), fixed);
        size_t last = fixed;
        for (size_t size = 4 * mb; size <= ShapeMgr::kVectorMaxFileBytes; size += 4 * mb) {
            const size_t bound = ShapeMgr::vectorMaxCostBytes(size);
            QVERIFY(bound >= last);
            QVERIFY(bound <= size * ShapeMgr::kVectorCostPerFileByte);
            last = bound;
        }
    }

    // One long text is weighed by its glyphs before it is laid out or its glyphs kept: refused
    // within a second and a few tens of megabytes, not after half a gigabyte of outlines (or, for
    // words wrapped in a box, minutes of wrapping).
    void longTextRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        const QByteArray letters(1000000, 'W');
        QTest::newRow("dxf TEXT of a megabyte")
            << "dxf" << dxf("0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n2.5\n1\n" + letters + "\n");
        QByteArray pieces;
        for (int i = 0; i < 4000; ++i)
            pieces += "3\n" + QByteArray("WW ").repeated(83) + "W\n";
        QTest::newRow("dxf MTEXT of a megabyte of words in a box")
            << "dxf" << dxf("0\nMTEXT\n8\n0\n10\n0\n20\n0\n40\n2.5\n41\n100\n" + pieces + "1\nW\n");
        QTest::newRow("svg text of a megabyte")
            << "svg"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200mm\" height=\"200mm\" viewBox=\"0 0 200 200\">"
               "<text x=\"0\" y=\"10\" font-size=\"10\">"
                   + letters + "</text></svg>";
    }
    void longTextRefusedAtOnce()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        const size_t before = heap::live;
        heap::resetPeak();
        const qint64 started = cpuMs();
        SdkError err = kErrFailed;
        auto group = ShapeMgr::importVectorData(content.constData(), size_t(content.size()), suffix.toStdString(), err);
        const qint64 ms = cpuMs() - started;
        const double peakMb = double(heap::peak - before) / (1 << 20);
        QVERIFY(!group);
        QVERIFY2(err == kErrTooMuchItems || err == kErrMemoryNotEnough, qPrintable(QString::number(err, 16)));
        QVERIFY2(peakMb < 100, qPrintable(QStringLiteral("peak %1 MB").arg(peakMb)));
        // ThreadSanitizer runs the reading several times slower: the bound is the plain build's.
#if defined(__SANITIZE_THREAD__)
        const qint64 mostMs = 10 * 2000;
#else
        const qint64 mostMs = 2000;
#endif
        QVERIFY2(ms < mostMs, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    // A text past the cost but within the count of segments is refused for its cost, and the
    // import tells what the whole text needs (its glyphs' points), not what was laid out by then.
    void textRefusedForItsWholeCost()
    {
        const auto text = [](int letters) {
            return dxf("0\nTEXT\n8\n0\n10\n0\n20\n0\n40\n2.5\n1\n" + QByteArray(letters, 'W') + "\n");
        };
        // What a letter weighs, from a short text that imports.
        const QByteArray small = text(1000);
        ShapeMgr::VectorWeight part;
        SdkError err = kErrFailed;
        QVERIFY(
            ShapeMgr::importVectorData(small.constData(), size_t(small.size()), "dxf", err, nullptr, nullptr, &part));
        QCOMPARE(err, kErrSuccess);
        const double letter = (part.costBytes - ShapeMgr::kVectorShapeBytes) / 1000;
        // A text some 12% past the bound: within the count of segments (a point of a stroke
        // weighs 200 bytes, so some 4 million of them), refused for its cost.
        const int letters = int(1.12 * double(ShapeMgr::kVectorMaxCostBytes) / letter);
        const QByteArray content = text(letters);
        ShapeMgr::VectorWeight weight;
        QVERIFY(!ShapeMgr::importVectorData(content.constData(), size_t(content.size()), "dxf", err, nullptr, nullptr,
                                            &weight));
        QCOMPARE(err, kErrMemoryNotEnough);
        QCOMPARE(weight.allowedBytes, double(ShapeMgr::kVectorMaxCostBytes));
        const double whole = double(letters) * letter;
        QVERIFY2(std::abs(weight.costBytes - whole) < 0.01 * whole,
                 qPrintable(QStringLiteral("%1 against %2").arg(weight.costBytes).arg(whole)));
    }

    // Large drawings whose shapes stay within what a drawing may cost are read whole: outlines
    // of a few curves as tracing or freehand drawing makes them, and lines a small file places.
    void largeDrawingsWithinTheCost_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("members");
        QTest::newRow("svg 100,000 outlines of four curves") << "svg" << curvesSvg(100000, 4) << 100000;
        // Weighed at some 1.2 GB (its whole road measured at 1.26 GB at most): a file this large
        // may cost more than a small one.
        QTest::newRow("dxf of 20 MB, lines, polylines with arcs and circles")
            << "dxf" << bigDxf(20 * 1000 * 1000) << 249695;
        QTest::newRow("dxf 200,000 lines")
            << "dxf" << dxfGridOf("0\nLINE\n10\n0\n20\n0\n11\n100\n21\n0\n", 500, 400, 150) << 200000;
        // More entities than any fixed count of them allowed: the weight decides.
        QTest::newRow("dxf of 20 MB, 270,000 lines, arcs, circles and polylines on a 120 mm grid")
            << "dxf" << cadGridDxf(270000, 1.0) << 270000;
    }
    void largeDrawingsWithinTheCost()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(int, members);
        importChecked(suffix, content, members);
    }

    // The copies of block insertions and uses, which the weight cannot see before they are made,
    // are counted from what the drawing may cost: one for each shape it could afford. Copies of
    // nothing up to that count are read, one more is refused before any is made, and the refusal
    // tells the count; a larger file, allowed more, may make more.
    void copiesCountedFromTheAllowance_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("padding"); // megabytes of comment making the file larger
        QTest::addColumn<SdkError>("error");
        const qulonglong allowed = ShapeMgr::vectorMaxCopies(double(ShapeMgr::kVectorMaxCostBytes));
        const QByteArray empty = "0\nBLOCK\n2\nE\n0\nENDBLK\n";
        const auto copies = [](qulonglong n) { return "0\nINSERT\n2\nE\n70\n" + QByteArray::number(n) + "\n44\n1\n"; };
        QTest::newRow("dxf copies of nothing up to the count")
            << "dxf" << dxf(dxfLine(0, 0, 1, 0) + copies(allowed), empty) << 0 << kErrSuccess;
        QTest::newRow("dxf one copy more")
            << "dxf" << dxf(dxfLine(0, 0, 1, 0) + copies(allowed + 1), empty) << 0 << kErrTooMuchItems;
        QTest::newRow("dxf one copy more in a block's copies")
            << "dxf"
            << dxf(dxfLine(0, 0, 1, 0) + "0\nINSERT\n2\nG\n70\n2\n44\n1\n",
                   empty + "0\nBLOCK\n2\nG\n" + copies(allowed / 2) + "0\nENDBLK\n")
            << 0 << kErrTooMuchItems;
        QTest::newRow("dxf of 8 MB, more copies than a small file may make")
            << "dxf" << dxf(dxfLine(0, 0, 1, 0) + copies(allowed + 1), empty) << 8 << kErrSuccess;
        // A group of 1,000 empty groups used until the elements drawn pass the count.
        const int uses = int(allowed / 1000) + 1;
        QByteArray svg = svgSquare100mm() + "<path d=\"M0 0 h1 v1 h-1 Z\"/><defs><g id=\"k\">"
                         + QByteArray("<g/>").repeated(1000) + "</g></defs>";
        for (int i = 0; i < uses; ++i)
            svg += "<use href=\"#k\"/>";
        svg += "</svg>";
        QTest::newRow("svg uses past the count") << "svg" << svg << 0 << kErrTooMuchItems;
    }
    void copiesCountedFromTheAllowance()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        QFETCH(int, padding);
        QFETCH(SdkError, error);
        if (padding > 0) {
            // Comments (group code 999) before the drawing.
            const QByteArray comment = "999\n" + QByteArray(1000, 'c') + "\n";
            content.prepend(comment.repeated(padding * 1000));
        }
        ShapeMgr::VectorWeight weight;
        SdkError err = kErrFailed;
        const auto group = ShapeMgr::importVectorData(content.constData(), size_t(content.size()), suffix.toStdString(),
                                                      err, nullptr, nullptr, &weight);
        QCOMPARE(err, error);
        QCOMPARE(weight.allowedBytes, double(ShapeMgr::vectorMaxCostBytes(size_t(content.size()))));
        if (error == kErrSuccess) {
            QVERIFY(group);
            QCOMPARE(int(group->getSubShapeList().size()), 1);
            QCOMPARE(weight.maxCopies, size_t(0));
            return;
        }
        QVERIFY(!group);
        QCOMPARE(weight.maxCopies, ShapeMgr::vectorMaxCopies(weight.allowedBytes));
    }

    // Copies of a block up to the cost bound read whole, and one copy more is refused before any
    // shape is made (past the segment count, before any copy is made): the importer's own heap
    // stays within a small multiple of the drawing it makes (no copy of every segment in a larger
    // form), and holds no shape of a refused one.
    void dxfCopiesAtTheBound_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<SdkError>("error");
        QTest::addColumn<int>("members");
        const int bound = int(ShapeMgr::kVectorMaxSegments);
        const QByteArray polyline = dxfPolylineBlock(1000);
        const int withinCost = copiesWithinCost();
        QTest::newRow("copies of 1,000 segments up to the cost bound")
            << dxf(dxfInsert("P", withinCost), polyline) << kErrSuccess << withinCost;
        QTest::newRow("one copy more than the cost bound")
            << dxf(dxfInsert("P", withinCost + 1), polyline) << kErrMemoryNotEnough << 0;
        QTest::newRow("5,001 copies of 1,000 segments")
            << dxf(dxfInsert("P", bound / 1000 + 1), polyline) << kErrTooMuchItems << 0;
        QTest::newRow("a grid of 71 x 71 copies") << dxf(dxfInsert("P", 71, 71), polyline) << kErrTooMuchItems << 0;
        QTest::newRow("a line before 5,000 copies")
            << dxf(dxfLine(0, 0, 1, 0) + dxfInsert("P", bound / 1000), polyline) << kErrTooMuchItems << 0;
        const QByteArray grid = "0\nBLOCK\n2\nG\n" + dxfInsert("P", 100) + "0\nENDBLK\n";
        QTest::newRow("copies of a block of 100 copies within the cost bound")
            << dxf(dxfInsert("G", 1, withinCost / 100), polyline + grid) << kErrSuccess << withinCost / 100 * 100;
        QTest::newRow("copies of a block of 100 copies past the cost bound")
            << dxf(dxfInsert("G", 1, withinCost / 100 + 1), polyline + grid) << kErrMemoryNotEnough << 0;
        QTest::newRow("51 copies of a block of 100 copies")
            << dxf(dxfInsert("G", 1, 51), polyline + grid) << kErrTooMuchItems << 0;
    }
    void dxfCopiesAtTheBound()
    {
        QFETCH(QByteArray, content);
        QFETCH(SdkError, error);
        QFETCH(int, members);
        const size_t before = heap::live;
        heap::resetPeak();
        SdkError err = kErrFailed;
        auto group = ShapeMgr::importVectorData(content.constData(), size_t(content.size()), "dxf", err);
        const double peakMb = double(heap::peak - before) / (1 << 20);
        QCOMPARE(err, error);
        if (error != kErrSuccess) {
            QVERIFY(!group);
            // Past a count, the file's own pairs and records: no segment was kept. Past the cost,
            // the segments up to it (17 bytes a point) and no shape.
            const double keptMb = double(copiesWithinCost()) * 1001 * 17 / (1 << 20);
            const double allowedMb = error == kErrMemoryNotEnough ? 1.1 * keptMb + 1 : 1;
            QVERIFY2(peakMb < allowedMb, qPrintable(QStringLiteral("peak %1 MB").arg(peakMb)));
            return;
        }
        QVERIFY(group);
        const ShapeList& shapes = group->getSubShapeList();
        QCOMPARE(int(shapes.size()), members);
        size_t segments = 0;
        for (const ShapePtr& s : shapes) {
            const auto poly = std::dynamic_pointer_cast<PolylineEntity>(s);
            QVERIFY(poly && poly->getClosed());
            for (const PathF2d& p : poly->getPaths().paths)
                segments += p.points.size();
        }
        QCOMPARE(segments, size_t(members) * 1000);
        // The drawing itself holds 16 bytes a point; the segments kept until its shapes are made
        // go as they come, and take no more than that themselves.
        const double drawingMb = double(segments) * sizeof(PointF2d) / (1 << 20);
        QVERIFY2(peakMb < 2 * drawingMb,
                 qPrintable(QStringLiteral("peak %1 MB for a drawing of %2 MB").arg(peakMb).arg(drawingMb)));
        // Drawn, a member holds its outline once more, closing point included, not a copy grown
        // for that point to twice its size.
        const size_t beforeDrawn = heap::live;
        size_t drawnPoints = 0;
        for (const PathsConcept& g : shapes.front()->getLogicPath().groups)
            for (const PathF2d& p : g.paths)
                drawnPoints += p.points.size();
        const size_t drawnBytes = heap::live - beforeDrawn;
        QCOMPARE(drawnPoints, size_t(1001));
        QVERIFY2(double(drawnBytes) < 1.5 * double(drawnPoints * sizeof(PointF2d)),
                 qPrintable(QStringLiteral("%1 bytes for %2 points").arg(drawnBytes).arg(drawnPoints)));
    }

    // A cancelled import stops with the user's code and hands out nothing, whatever the format;
    // the same drawing reads when nobody cancels.
    void cancelled_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("svg") << "svg" << svgRect();
        QTest::newRow("dxf") << "dxf" << dxfRect();
        QTest::newRow("dxf copies of a block") << "dxf" << dxfPolylineCopies(4, 1000);
        QTest::newRow("plt") << "plt" << pltRect();
        QTest::newRow("ai") << "ai" << aiRect();
    }
    void cancelled()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        std::atomic<bool> cancel {false};
        SdkError err = kErrFailed;
        QVERIFY(ShapeMgr::importVectorData(content.constData(), size_t(content.size()), suffix.toStdString(), err,
                                           &cancel));
        QCOMPARE(err, kErrSuccess);
        cancel = true;
        QVERIFY(!ShapeMgr::importVectorData(content.constData(), size_t(content.size()), suffix.toStdString(), err,
                                            &cancel));
        QCOMPARE(err, kErrUserCancel);
    }

    // A spline of 100,000 control points: each sample finds its knot span by halving, so the
    // import takes a moment instead of seconds; the curve runs from the first to the last point.
    void longSpline()
    {
        const int points = 100000;
        const QByteArray content = dxfSpline(points);
        const qint64 started = cpuMs();
        SdkError err = kErrFailed;
        auto group = ShapeMgr::importVectorData(content.constData(), size_t(content.size()), "dxf", err);
        const qint64 ms = cpuMs() - started;
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        QVERIFY2(std::abs(group->getRange().width() - (points - 1)) < 1e-6 * points,
                 qPrintable(QString::number(group->getRange().width())));
        // Some 7 s when every sample walked the knots from the start; a fraction of one now.
        QVERIFY2(ms < 4000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
    }

    // A locale whose decimal mark is a comma changes nothing: every format gives the very numbers
    // of the "C" locale (strtod refused "0.5" there, and took "1,5").
    void commaLocale_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("svg lengths, transform, path")
            << "svg"
            << svgSquare100mm()
                   + "<rect x=\"1.5\" y=\"0.25\" width=\"2.5mm\" height=\"3.75\" transform=\"rotate(12.5) "
                     "scale(1.5)\"/>"
                     "<path d=\"M0.5 0.5 c1.25 0 2.5 1.5 3.5 0.5 l.5-.25z\"/></svg>";
        QTest::newRow("dxf") << "dxf"
                             << dxf(dxfLine(0.5, 0.25, 10.75, 5.5) + "0\nCIRCLE\n8\n0\n10\n3.5\n20\n4.25\n40\n2.5\n");
        QTest::newRow("plt") << "plt" << QByteArray("IN;SP1;PU0.5,0.5;PD400.5,0.5,400.5,200.25;PU;");
        QTest::newRow("ai") << "ai" << aiRect();
        QTest::newRow("comma is no decimal mark") << "dxf" << dxf("0\nLINE\n10\n1,5\n20\n0\n11\n2\n21\n0\n");
    }
    void commaLocale()
    {
        QFETCH(QString, suffix);
        QFETCH(QByteArray, content);
        const auto import = [&](SdkError& err) {
            err = kErrFailed;
            auto g = ShapeMgr::importVectorData(content.constData(), size_t(content.size()), suffix.toStdString(), err);
            std::vector<PointF2d> points;
            if (g)
                for (const PathsConcept& group : g->getLogicPath().groups)
                    for (const PathF2d& p : group.paths)
                        points.insert(points.end(), p.points.begin(), p.points.end());
            return points;
        };
        SdkError plain = kErrSuccess;
        const std::vector<PointF2d> expected = import(plain);
        QVERIFY(plain == kErrSuccess ? !expected.empty() : plain == kErrParser);
        CommaLocale comma;
        if (!comma.active())
            QSKIP("no locale with a decimal comma here, and none could be made");
        QCOMPARE(QByteArray(std::localeconv()->decimal_point), QByteArray(","));
        SdkError err = kErrSuccess;
        const std::vector<PointF2d> got = import(err);
        QCOMPARE(err, plain);
        QCOMPARE(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            QVERIFY2(got[i] == expected[i], qPrintable(QString::number(i)));
    }

    void missingFile()
    {
        SdkError err = kErrSuccess;
        QVERIFY(!ShapeMgr::importVectorFile(tempFile(QStringLiteral("none.svg")).toStdString(), err));
        QCOMPARE(err, kErrFileNotExist);
    }

    // The document call places the group's centre on the point, as one undo step, and refills a
    // given group keeping its name and centre.
    void documentImport()
    {
        const QString path = tempFile(QStringLiteral("rect.dxf"));
        writeAll(path, dxfRect());
        auto doc = std::make_shared<ZurDoc>();
        PointF2d at(30, -20);
        ShapePtr shape = doc->createVectorGraph(path.toStdWString().c_str(), ShapePtr(), nullptr, &at);
        QVERIFY(shape);
        QCOMPARE(doc->getShapeList().size(), size_t(1));
        QCOMPARE(doc->getShapeList().front(), shape);
        const Rect2dConcept r = shape->getRange();
        QVERIFY(std::abs(r.center().x() - 30) < 1e-6 && std::abs(r.center().y() + 20) < 1e-6);
        QCOMPARE(int(doc->getUndoList().size()), 1);
        doc->undo();
        QVERIFY(doc->getShapeList().empty());
        doc->redo();
        QCOMPARE(doc->getShapeList().size(), size_t(1));

        // Refill with a circle: same object, name and centre; new content.
        shape->changeName("logo");
        const QByteArray circle = dxfCircle(20);
        ShapePtr refilled
            = doc->createVectorGraphData(circle.constData(), size_t(circle.size()), "dxf", shape, nullptr, nullptr);
        QCOMPARE(refilled, shape);
        QCOMPARE(doc->getShapeList().size(), size_t(1));
        QCOMPARE(shape->getName(), std::string("logo"));
        const Rect2dConcept r2 = shape->getRange();
        QVERIFY(std::abs(r2.width() - 40) < 0.04);
        QVERIFY(std::abs(r2.center().x() - 30) < 1e-6 && std::abs(r2.center().y() + 20) < 1e-6);
    }

    // Opening a drawing as a document: its shapes, no file path, nothing to undo.
    void importDocFile()
    {
        const QString path = tempFile(QStringLiteral("plot.PLT"));
        writeAll(path, pltRect());
        SdkError err = kErrFailed;
        ZurDocPtr doc = ZurDocMgr::instance()->importDocFile(utils::path(path), err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(doc);
        QCOMPARE(doc->getShapeList().size(), size_t(1));
        QVERIFY(doc->getFilePath().empty());
        QCOMPARE(int(doc->getUndoList().size()), 0);

        writeAll(path, "IN;PD1,2,3;");
        QVERIFY(!ZurDocMgr::instance()->importDocFile(utils::path(path), err));
        QCOMPARE(err, kErrParser);
    }

    // The detached import shares nothing between threads: four at once give the same drawing.
    void parallelImports()
    {
        const QString path = tempFile(QStringLiteral("par.svg"));
        writeAll(path, svgCircle(20));
        std::vector<double> lengths(4, 0.0);
        std::vector<std::thread> threads;
        for (size_t i = 0; i < lengths.size(); ++i)
            threads.emplace_back([&, i] {
                SdkError err = kErrFailed;
                auto g = ShapeMgr::importVectorFile(path.toStdString(), err);
                lengths[i] = g ? outlineLength(g) : -1.0;
            });
        for (std::thread& t : threads)
            t.join();
        for (double l : lengths)
            QVERIFY(std::abs(l - 2 * kPi * 20) < 2 * kPi * 20 * 1e-3);
    }

    // The quick reader takes the plain XML drawing programs write exactly as Qt's reader does (the
    // same elements, the same attribute values), and leaves everything else, and everything Qt's
    // reader refuses, to Qt's reader.
    void quickXml_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("outcome");
        const int finished = QuickXml::Finished, unsure = QuickXml::Unsure, stopped = QuickXml::Stopped;
        QTest::newRow("plain") << QByteArray("<a><b d=\"M0 0\"/>\n<c x='1'>t</c></a>") << finished;
        QTest::newRow("declaration, comments, PIs") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!-- c -->\n<?xml-stylesheet href=\"s\"?>"
            "<a><!-- in --><?p data?></a>\n<!-- after -->\n")
                                                    << finished;
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF<a x=\"1\"/>") << finished;
        QTest::newRow("references") << QByteArray("<a x=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;\">&amp;&#x10FFFD;</a>")
                                    << finished;
        QTest::newRow("line ends and tabs in values")
            << QByteArray("<a d=\"M0\r\n0\tL1\r1\n\n2\" x=\"1&#10;2&#9;3&#13;\"/>") << finished;
        QTest::newRow("white space in tags") << QByteArray("<a \n x = '1'\t></a \r\n>") << finished;
        QTest::newRow("namespaces") << QByteArray("<s:a xmlns:s=\"u\" xmlns:p=\"v\" xmlns=\"w\" p:x=\"1\" x=\"2\" "
                                                  "xml:space=\"preserve\"><s:b/><p:c q:y=\"3\" xmlns:q=\"z\"/></s:a>")
                                    << finished;
        QTest::newRow("a prefix leaves with its element") << QByteArray("<a><b xmlns:p=\"u\"/><p:c/></a>") << unsure;
        QTest::newRow("UTF-8 text, comment and unread value")
            << QByteArray("<a id=\"\xE5\x9B\xBE\"><!-- \xC3\xA9 -->\xF0\x9F\x98\x80</a>") << unsure;
        QTest::newRow("UTF-8 only where not asked for")
            << QByteArray("<a title=\"\xE5\x9B\xBE\"><!-- \xC3\xA9 -->\xF0\x9F\x98\x80 <![CDATA[<x>]]></a>")
            << finished;
        QTest::newRow("the handler stops") << QByteArray("<a><stop x=\"1\"/></a>") << stopped;
        // Not plain: Qt's reader reads these.
        QTest::newRow("document type") << QByteArray("<!DOCTYPE a [<!ENTITY e \"1\">]><a x=\"&e;\"/>") << unsure;
        QTest::newRow("other encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"\xE9\"/>")
                                        << unsure;
        QTest::newRow("non-ASCII name") << QByteArray("<a\xC3\xA9/>") << unsure;
        QTest::newRow("non-ASCII value asked for") << QByteArray("<a x=\"1\xC2\xA0\"/>") << unsure;
        QTest::newRow("non-ASCII reference asked for") << QByteArray("<a x=\"1&#xA0;\"/>") << unsure;
        // Malformed: Qt's reader has the error.
        QTest::newRow("duplicate attribute") << QByteArray("<a x=\"1\" x=\"2\"/>") << unsure;
        QTest::newRow("duplicate through prefixes")
            << QByteArray("<a xmlns:p=\"u\" xmlns:q=\"u\" p:x=\"1\" q:x=\"2\"/>") << unsure;
        QTest::newRow("undeclared prefix") << QByteArray("<a p:x=\"1\"/>") << unsure;
        QTest::newRow("empty prefix declaration") << QByteArray("<a xmlns:p=\"\"/>") << unsure;
        QTest::newRow("attributes not parted") << QByteArray("<a x=\"1\"y=\"2\"/>") << unsure;
        QTest::newRow("< in a value") << QByteArray("<a x=\"1<2\"/>") << unsure;
        QTest::newRow("unknown entity") << QByteArray("<a>&nbsp;</a>") << unsure;
        QTest::newRow("reference to nothing") << QByteArray("<a x=\"&#0;\"/>") << unsure;
        QTest::newRow("reference to a non-character") << QByteArray("<a>&#xFFFE;</a>") << unsure;
        QTest::newRow("control character") << QByteArray("<a>\x01</a>") << unsure;
        QTest::newRow("invalid UTF-8") << QByteArray("<a>\xC3\x28</a>") << unsure;
        QTest::newRow("overlong UTF-8") << QByteArray("<a>\xC0\xAF</a>") << unsure;
        QTest::newRow("encoded surrogate") << QByteArray("<a>\xED\xA0\x80</a>") << unsure;
        QTest::newRow("]]> in text") << QByteArray("<a>]]></a>") << unsure;
        QTest::newRow("-- in a comment") << QByteArray("<a><!-- a -- b --></a>") << unsure;
        QTest::newRow("declaration later") << QByteArray("<a><?xml version=\"1.0\"?></a>") << unsure;
        QTest::newRow("blank before the declaration") << QByteArray(" <?xml version=\"1.0\"?><a/>") << unsure;
        QTest::newRow("version 1.1") << QByteArray("<?xml version=\"1.1\"?><a/>") << unsure;
        QTest::newRow("two roots") << QByteArray("<a/><b/>") << unsure;
        QTest::newRow("text after the root") << QByteArray("<a/>x") << unsure;
        QTest::newRow("tags crossed") << QByteArray("<a><b></a></b>") << unsure;
        QTest::newRow("cut short") << QByteArray("<a><b x=\"1\"/>") << unsure;
        QTest::newRow("cut short in a tag") << QByteArray("<a><b x=\"1") << unsure;
        QTest::newRow("empty") << QByteArray() << unsure;
        QByteArray many = "<a";
        for (int i = 0; i < 300; ++i)
            many += " a" + QByteArray::number(i) + "=\"1\"";
        QTest::newRow("very many attributes") << many + "/>" << unsure;
        QTest::newRow("two colons") << QByteArray("<a:b:c xmlns:a=\"u\"/>") << unsure;
    }
    void quickXml()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, outcome);
        QuickRecorder quick;
        QuickXml reader(xml.constData(), size_t(xml.size()));
        QCOMPARE(int(reader.read(quick)), outcome);
        bool wellFormed = false;
        const QStringList qt = qtEvents(xml, wellFormed);
        if (outcome == QuickXml::Finished) {
            QVERIFY(wellFormed);
            QCOMPARE(quick.events, qt);
        } else if (outcome == QuickXml::Stopped) {
            // What it read before the stop, Qt's reader reads alike.
            QCOMPARE(quick.events, qt.mid(0, quick.events.size()));
        }
    }

    // Elements the builder takes back (dropped, or cut away whole by a clip) leave the drawing as
    // if never given, wherever they end among its blocks of points: the kept ones alone give the
    // very same records.
    void droppedElementsLeaveNoTrace_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<int>("longest"); // segments of an element at most
        QTest::newRow("short elements") << 1u << 40;
        QTest::newRow("elements across blocks") << 2u << 3000;
        QTest::newRow("long elements, other seed") << 3u << 5000;
    }
    void droppedElementsLeaveNoTrace()
    {
        QFETCH(unsigned, seed);
        QFETCH(int, longest);
        using sdk::vecimport::Builder;
        Builder mixed, kept;
        std::mt19937 random(seed);
        // Small steps: curves of a few pieces, a drawing well within the cost bound.
        std::uniform_real_distribution<double> step(-0.5, 0.5);
        PointF2d at(50, 50);
        const auto point = [&] {
            at = PointF2d(std::clamp(at.x() + step(random), 0.0, 100.0), std::clamp(at.y() + step(random), 0.0, 100.0));
            return at;
        };
        for (int element = 0; element < 50; ++element) {
            const bool dropped = random() % 2 == 0;
            const int segments = 1 + int(random() % unsigned(longest));
            std::vector<Builder*> into {&mixed};
            if (!dropped)
                into.push_back(&kept);
            const PointF2d start = point();
            std::vector<std::vector<PointF2d>> pieces;
            for (int k = 0; k < segments; ++k)
                pieces.push_back(k % 3 == 2 ? std::vector<PointF2d> {point(), point(), point()}
                                            : std::vector<PointF2d> {point()});
            for (Builder* b : into) {
                b->moveTo(start);
                for (const auto& piece : pieces)
                    piece.size() == 3 ? b->cubicTo(piece[0], piece[1], piece[2]) : b->lineTo(piece[0]);
                if (element % 5 == 0)
                    b->close();
                if (b == &mixed && dropped)
                    b->dropElement();
                else
                    b->endElement();
            }
        }
        SdkError mixedErr = kErrFailed, keptErr = kErrFailed;
        const std::shared_ptr<GroupEntity> fromMixed = mixed.toGroup("drawing", mixedErr);
        const std::shared_ptr<GroupEntity> fromKept = kept.toGroup("drawing", keptErr);
        QCOMPARE(mixedErr, kErrSuccess);
        QCOMPARE(keptErr, kErrSuccess);
        QVERIFY(fromMixed->getSubShapeList().size() > 10);
        QCOMPARE(savedLines(*fromMixed), savedLines(*fromKept));
    }

    // A drawing imports to the very shapes, numbers and saved records it always gave: the import's
    // memory and speed work must not move a single bit of them.
    void importUnchanged_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("benchmark drawing") << manyPathsSvg(130) << "bench_drawing.txt";
        QTest::newRow("every kind") << everyKindSvg() << "every_kind.txt";
        // The same through Qt's reader, which the quick one leaves a Latin-1 file to.
        QByteArray latin1 = everyKindSvg();
        latin1.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
        QTest::newRow("every kind, Qt's reader") << latin1 << "every_kind.txt";
    }
    void importUnchanged()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, fixture);
        const QString path = tempFile(QStringLiteral("drawing.svg"));
        QVERIFY(writeAll(path, svg));
        SdkError err = kErrFailed;
        const std::shared_ptr<GroupEntity> group = ShapeMgr::importVectorFile(path.toStdString(), err);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(group);
        const QByteArrayList got = savedLines(*group);
        const QByteArrayList want
            = quorix::test::readBytes(quorix::test::sourceFixture(QStringLiteral("vector_import/") + fixture))
                  .split('\n');
        QVERIFY(want.size() > 10);
        for (int i = 0; i < std::min(got.size(), want.size()); ++i)
            QCOMPARE(got.at(i), want.at(i));
        // The fixture ends in a line break.
        QCOMPARE(got.size() + 1, want.size());
        QVERIFY(want.last().isEmpty());
    }

    // Whichever reader takes a file, the import gives the same drawing or the same refusal.
    void svgReadersAgree_data()
    {
        QTest::addColumn<QByteArray>("svg");
        const QByteArray open = svgSquare100mm();
        QTest::newRow("shapes")
            << open
                   + "<g transform=\"translate(5 5)\"><rect x=\"1\" y=\"1\" width=\"4\" height=\"3\" "
                     "rx=\"1\"/><circle cx=\"20\" cy=\"20\" r=\"5\"/></g>"
                     "<polygon points=\"0,0 10,0 5,5\"/><line x1=\"0\" y1=\"0\" x2=\"3\" y2=\"4\"/></svg>";
        QTest::newRow("references and line ends in values")
            << open + "<path d=\"M0&#32;0\r\nL10\t10&#10;h5\" transform=\"\r\n translate(1&#44;2)\r\n\"/></svg>";
        QTest::newRow("hidden and skipped")
            << open
                   + "<path d=\"M0 0 L1 1\" style=\"fill:none; display :none\"/><defs><path d=\"M0 0 L5 5\"/></defs>"
                     "<path d=\"M0 0 L2 3\"/></svg>";
        QTest::newRow("prefixed elements") << QByteArray(
            "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 10 10\"><s:path d=\"M1 1 L4 5\"/>"
            "</s:svg>");
        QTest::newRow("not an svg root") << QByteArray("<html><path d=\"M0 0 L1 1\"/></html>");
        QTest::newRow("bad path data, then cut short") << open + "<path d=\"M0 0 L\"/><path d=\"M0 0 L1 1\"/>";
        QTest::newRow("cut short") << open + "<path d=\"M0 0 L1 1\"/>";
        QTest::newRow("malformed after the drawing") << open + "<path d=\"M0 0 L1 1\"/></svg><x/>";
        QTest::newRow("Latin-1 through Qt's reader") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
                                                            + open + "<title>\xE9</title><path d=\"M0 0 L1 1\"/></svg>";
        // Qt's reader refuses a bad byte anywhere before it gives any element.
        QTest::newRow("a point too far") << open + "<path d=\"M-1e308 0 L1e308 0\"/></svg>";
        QTest::newRow("a point too far, then a bad byte") << open + "<path d=\"M-1e308 0 L1e308 0\"/>\xC3\x28</svg>";
        QTest::newRow("bad path data, then a bad byte") << open + "<path d=\"M0 0 L\"/>\xC3\x28</svg>";
        QTest::newRow("a font name in Chinese, then hidden")
            << open
                   + "<text style=\"font-family:\xE5\xBE\xAE\xE8\xBD\xAF\xE9\x9B\x85\xE9\xBB\x91&#x4E2D;\">x</text>"
                     "<path d=\"M0 0 L1 1\" style=\"font-family:\xC3\xA9\xC2\xA0;display:none\"/>"
                     "<path d=\"M0 0 L2 3\" style=\"\xE5\xBE\xAE;\n display : none\"/><path d=\"M0 0 L4 1\" "
                     "display=\"\xC3\xA9none\" style=\"\xC3\xA9"
                     "display:none\"/></svg>";
        QTest::newRow("no-break space at a transform's end")
            << open + "<path d=\"M0 0 L1 1\" transform=\"scale(2)\xC2\xA0\"/></svg>";
    }
    void svgReadersAgree()
    {
        QFETCH(QByteArray, svg);
        QCOMPARE(svgOutcome(svg, true), svgOutcome(svg, false));
    }

    // A document of one unclosed element, shorter than the four bytes Qt's reader waits for before
    // it reads anything: both readers see the element, which is no drawing, and refuse the file as
    // malformed, as they do "<gg>".
    void svgOneUnclosedElement_data()
    {
        QTest::addColumn<QByteArray>("svg");
        for (const char* doc : {"<z>", "<g>", "<S>", "<a>", "<A>", "<_>", "<x>", "<Q>", "<m>", "<P>", "<k>", "<gg>"})
            QTest::newRow(doc) << QByteArray(doc);
    }
    void svgOneUnclosedElement()
    {
        QFETCH(QByteArray, svg);
        const QString malformed = QStringLiteral("error %1").arg(int(kErrParser));
        QCOMPARE(svgOutcome(svg, true), malformed);
        QCOMPARE(svgOutcome(svg, false), malformed);
    }

    // Words in other scripts where the reader looks only for ASCII words keep the quick reader on.
    void quickXmlTextInStyles()
    {
        struct Styles final : sdk::vecimport::XmlHandler {
            bool startElement(Bytes, AttributeSource& at) override
            {
                const Bytes s = at.text("style");
                seen << QByteArray(s.p, int(s.size()));
                return true;
            }
            void endElement() override { }
            QByteArrayList seen;
        } styles;
        const QByteArray xml = "<a style=\"font-family:\xE5\xBE\xAE&#x4E2D;\r\nx\"/>";
        QuickXml reader(xml.constData(), size_t(xml.size()));
        QCOMPARE(int(reader.read(styles)), int(QuickXml::Finished));
        QCOMPARE(styles.seen, QByteArrayList {"font-family:\xE5\xBE\xAE\x80 x"});
    }

    void fileTypes()
    {
        const std::vector<std::string> types = ZurDocMgr::supportDocFileTypes();
        for (const char* s : {"svg", "dxf", "plt", "ai"}) {
            bool listed = false;
            for (const std::string& t : types)
                listed = listed || t.find(std::string("*.") + s) != std::string::npos;
            QVERIFY2(listed, s);
        }
    }
};

QUORIX_TEST_GUILESS_MAIN(TestVectorImport)
#include "tst_vector_import.moc"
