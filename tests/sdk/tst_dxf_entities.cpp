// The DXF entities beyond lines and curves (hatches, points, solids, faces, texts), read from files
// that ezdxf writes, an independent writer, and compared with what ezdxf itself measures of them.

#include "TestEnvironment.h"
#include "TestRun.h"

#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"
#include "zurDI/ZurDoc.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// The shapes a case drew: every member but the two corner markers every drawing starts with.
ShapeList caseShapes(const std::shared_ptr<GroupEntity>& group)
{
    ShapeList members = group->getSubShapeList();
    if (members.size() < 2)
        return {};
    return ShapeList(members.begin() + 2, members.end());
}

Rect2dConcept rangeOf(const ShapeList& shapes)
{
    Rect2dConcept all;
    bool first = true;
    for (const ShapePtr& s : shapes) {
        const Rect2dConcept r = s->getRange();
        all = first ? r : all.united(r);
        first = false;
    }
    return all;
}

std::vector<PathF2d> outlinePaths(const ShapePtr& shape)
{
    std::vector<PathF2d> out;
    for (const PathsConcept& g : ZurDoc::getShapeLogicPath(shape).groups)
        if (g.tag == kTagOutline)
            out.insert(out.end(), g.paths.begin(), g.paths.end());
    return out;
}

// Paths of a shape and how many of them are closed.
std::pair<size_t, size_t> pathCounts(const ShapePtr& shape)
{
    if (const auto poly = std::dynamic_pointer_cast<PolylineEntity>(shape)) {
        const size_t n = poly->getPaths().paths.size();
        return {n, poly->getClosed() ? n : 0};
    }
    if (const auto bezier = std::dynamic_pointer_cast<BezierEntity>(shape)) {
        const BezierPaths& paths = bezier->getBezierPaths();
        return {paths.size(),
                size_t(std::count_if(paths.begin(), paths.end(), [](const BezierPath& p) { return p.closed; }))};
    }
    return {0, 0};
}

double shoelace(const std::vector<PointF2d>& pts)
{
    double a = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const PointF2d& p = pts[i];
        const PointF2d& q = pts[(i + 1) % pts.size()];
        a += p.x() * q.y() - q.x() * p.y();
    }
    return std::abs(a) / 2.0;
}

QString boxText(double x0, double y0, double x1, double y1)
{
    return QStringLiteral("(%1, %2) - (%3, %4)").arg(x0).arg(y0).arg(x1).arg(y1);
}

} // namespace

class TestDxfEntities : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QJsonObject m_cases;

    std::shared_ptr<GroupEntity> importCase(const QString& name)
    {
        SdkError err = kErrFailed;
        auto group = ShapeMgr::importVectorFile(m_dir.filePath(name + QStringLiteral(".dxf")).toStdString(), err);
        if (err != kErrSuccess)
            qWarning("%s: import failed with 0x%x", qPrintable(name), unsigned(err));
        return group;
    }

    // What ezdxf wrote down of the case, and the shapes it drew here (none when it failed).
    ShapeList readCase(const QString& name, QJsonObject& c)
    {
        c = m_cases.value(name).toObject();
        const auto group = c.isEmpty() ? nullptr : importCase(name);
        return group ? caseShapes(group) : ShapeList();
    }

    static void addRows(std::initializer_list<const char*> names)
    {
        QTest::addColumn<QString>("name");
        for (const char* name : names)
            QTest::newRow(name) << QString::fromLatin1(name);
    }

private slots:
    void initTestCase()
    {
        // Debian's ezdxf is a module of the system's Python, which a python3 earlier on PATH may lack.
        QString python;
        for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
            QProcess probe;
            probe.start(candidate, {QStringLiteral("-c"), QStringLiteral("import ezdxf")});
            if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0) {
                python = candidate;
                break;
            }
        }
        if (python.isEmpty())
            QSKIP("python3-ezdxf is not installed (scripts/packages.txt lists it): the drawings of this test are "
                  "written by ezdxf");
        QVERIFY(m_dir.isValid());
        const QString script = quorix::test::sourceFixture(QStringLiteral("vector_import/ezdxf_cases.py"));
        QProcess writer;
        writer.start(python, {script, m_dir.path()});
        QVERIFY(writer.waitForFinished(120000));
        QVERIFY2(writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0,
                 writer.readAllStandardError().constData());
        QFile json(m_dir.filePath(QStringLiteral("cases.json")));
        QVERIFY(json.open(QIODevice::ReadOnly));
        m_cases = QJsonDocument::fromJson(json.readAll()).object();
        QVERIFY(!m_cases.isEmpty());
    }

    // Drawings of one entity kind each: the extents ezdxf gives within 0.5 % of the drawing's size,
    // hatch boundaries as closed paths (holes kept), solids and faces as closed outlines of ezdxf's
    // area (a solid's corners taken in the file's order make a bow tie of no area).
    void shapes_data()
    {
        addRows({"hatch_hole", "hatch_edges", "hatch_spline", "hatch_bulge", "points", "solid", "solid_triangle",
                 "3dface"});
    }
    void shapes()
    {
        QFETCH(QString, name);
        QJsonObject c;
        const ShapeList shapes = readCase(name, c);
        QVERIFY(!shapes.empty());
        const QJsonArray b = c.value(QStringLiteral("bbox")).toArray();
        const double x0 = b[0].toDouble(), y0 = b[1].toDouble(), x1 = b[2].toDouble(), y1 = b[3].toDouble();
        const double tolerance = 0.005 * std::max(x1 - x0, y1 - y0);
        const Rect2dConcept r = rangeOf(shapes);
        const double rx0 = r.left(), ry0 = r.bottom(), rx1 = r.right(), ry1 = r.top();
        QVERIFY2(
            std::abs(rx0 - x0) <= tolerance && std::abs(ry0 - y0) <= tolerance && std::abs(rx1 - x1) <= tolerance
                && std::abs(ry1 - y1) <= tolerance,
            qPrintable(QStringLiteral("read %1, ezdxf %2").arg(boxText(rx0, ry0, rx1, ry1), boxText(x0, y0, x1, y1))));
        if (c.contains(QStringLiteral("paths"))) {
            QCOMPARE(shapes.size(), size_t(1)); // one hatch, one shape
            const auto counts = pathCounts(shapes.front());
            QCOMPARE(counts.first, size_t(c.value(QStringLiteral("paths")).toInt()));
            QCOMPARE(counts.second, counts.first);
        }
        if (c.contains(QStringLiteral("area"))) {
            QCOMPARE(shapes.size(), size_t(1));
            const auto counts = pathCounts(shapes.front());
            QCOMPARE(counts.first, size_t(1));
            QCOMPARE(counts.second, size_t(1));
            const std::vector<PathF2d> paths = outlinePaths(shapes.front());
            QCOMPARE(paths.size(), size_t(1));
            const double area = c.value(QStringLiteral("area")).toDouble();
            QVERIFY2(std::abs(shoelace(paths.front().points) - area) <= 0.005 * area,
                     qPrintable(QStringLiteral("area %1, ezdxf %2").arg(shoelace(paths.front().points)).arg(area)));
        }
        if (name == QLatin1String("points")) {
            QCOMPARE(shapes.size(), size_t(2));
            for (const ShapePtr& s : shapes)
                QVERIFY(std::dynamic_pointer_cast<PointEntity>(s));
        }
    }

    // Texts drawn in a font of their own can only match ezdxf's guess of a monospaced font where a
    // font does not matter: the edge or centre the alignment pins, the capital height and the
    // baseline. In the text's frame (the x axis along the baseline):
    // - the pinned edge (left, right) or the centre within 0.15 of the height: glyphs stand a
    //   little inside their advance cells; a fitted text between its two points, filling at
    //   least 90 % of the distance;
    // - the top of the capitals and the bottom within 0.1 of the height of ezdxf's: ezdxf puts the
    //   descenders a third of the capital height down, our single-line font some 0.28, and a
    //   middle or bottom alignment counts from there; "Quorix 123" reaches from the capital height
    //   down to the baseline or, for the tail of the Q, a little below;
    // - a single-line text's width within 0.55 to 1.15 of ezdxf's (a character a capital height
    //   wide there, a proportional font here); an MTEXT's box is as wide as its frame, so not there.
    // A wrong height, width factor, alignment, rotation or line count is off by far more.
    void texts_data()
    {
        addRows({"text_left", "text_centre_turned", "text_right_top_narrow", "text_middle", "text_fit", "mtext_lines",
                 "mtext_centre", "mtext_bottom_right_turned"});
    }
    void texts()
    {
        QFETCH(QString, name);
        QJsonObject c;
        const ShapeList shapes = readCase(name, c);
        QCOMPARE(shapes.size(), size_t(1));
        const QJsonArray frame = c.value(QStringLiteral("frame")).toArray();
        const double ox = frame[0].toDouble(), oy = frame[1].toDouble(), a = frame[2].toDouble() * M_PI / 180.0;
        const double h = c.value(QStringLiteral("height")).toDouble();
        double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
        for (const PathF2d& p : outlinePaths(shapes.front()))
            for (const PointF2d& q : p.points) {
                const double dx = q.x() - ox, dy = q.y() - oy;
                const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
                u0 = std::min(u0, u);
                u1 = std::max(u1, u);
                v0 = std::min(v0, v);
                v1 = std::max(v1, v);
            }
        const QJsonArray e = c.value(QStringLiteral("box")).toArray();
        const double eu0 = e[0].toDouble(), ev0 = e[1].toDouble(), eu1 = e[2].toDouble(), ev1 = e[3].toDouble();
        const QString seen = QStringLiteral("read %1, ezdxf %2 (text frame, height %3)")
                                 .arg(boxText(u0, v0, u1, v1), boxText(eu0, ev0, eu1, ev1))
                                 .arg(h);
        const QString anchor = c.value(QStringLiteral("anchor")).toString();
        const double side = 0.15 * h;
        if (anchor == QLatin1String("left"))
            QVERIFY2(std::abs(u0 - eu0) <= side, qPrintable(QStringLiteral("left edge: ") + seen));
        if (anchor == QLatin1String("right"))
            QVERIFY2(std::abs(u1 - eu1) <= side, qPrintable(QStringLiteral("right edge: ") + seen));
        if (anchor == QLatin1String("both")) {
            // Fitted between two points, the cells' stretched side bearings are all that is left free.
            QVERIFY2(u0 >= eu0 - side && u1 <= eu1 + side && u1 - u0 >= 0.9 * (eu1 - eu0),
                     qPrintable(QStringLiteral("fitted: ") + seen));
        }
        if (anchor == QLatin1String("centre"))
            QVERIFY2(std::abs((u0 + u1) / 2 - (eu0 + eu1) / 2) <= side, qPrintable(QStringLiteral("centre: ") + seen));
        QVERIFY2(std::abs(v1 - ev1) <= 0.1 * h, qPrintable(QStringLiteral("capital top: ") + seen));
        // The lowest ink lies between ezdxf's descender line and the baseline above it.
        const double descender = h / 3.0;
        QVERIFY2(v0 >= ev0 - 0.1 * h && v0 <= ev0 + descender + 0.1 * h, qPrintable(QStringLiteral("bottom: ") + seen));
        if (name.startsWith(QLatin1String("text_"))) {
            const double ratio = (u1 - u0) / (eu1 - eu0);
            QVERIFY2(ratio >= 0.55 && ratio <= 1.15, qPrintable(QStringLiteral("width: ") + seen));
        }
    }

    // An aligned text spans its two points (60 apart) and keeps its proportions: its height
    // follows the stretch, its width factor stays. Its ink is the same text written left-aligned,
    // scaled alike in both directions and narrowed by the width factor only.
    void alignedText()
    {
        QJsonObject c, l;
        const ShapeList aligned = readCase(QStringLiteral("text_aligned"), c);
        const ShapeList left = readCase(QStringLiteral("text_left"), l);
        QCOMPARE(aligned.size(), size_t(1));
        QCOMPARE(left.size(), size_t(1));
        const Rect2dConcept a = aligned.front()->getRange(), r = left.front()->getRange();
        const double wf = c.value(QStringLiteral("width")).toDouble();
        const QString seen = QStringLiteral("aligned %1, left %2")
                                 .arg(boxText(a.left(), a.bottom(), a.right(), a.top()),
                                      boxText(r.left(), r.bottom(), r.right(), r.top()));
        // Within the points, up to the side bearings of the first and last glyph.
        const double bearing = 0.05 * 60;
        QVERIFY2(a.left() >= -bearing && a.left() <= bearing && a.right() >= 60 - bearing && a.right() <= 60 + bearing,
                 qPrintable(QStringLiteral("span: ") + seen));
        const double scale = a.height() / r.height();
        QVERIFY2(std::abs(a.width() / (r.width() * scale * wf) - 1.0) <= 0.01,
                 qPrintable(QStringLiteral("proportions: ") + seen));
        QVERIFY2(std::abs(a.top() / (r.top() - 20.0) / scale - 1.0) <= 0.01, // the left text stands at y = 20
                 qPrintable(QStringLiteral("baseline: ") + seen));
    }
};

QUORIX_TEST_MAIN(TestDxfEntities)
#include "tst_dxf_entities.moc"
