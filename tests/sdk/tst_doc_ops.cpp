// The document operations on outlines: fill, contour, boolean styling, arrays, Bézier conversion,
// dashes, cuts at crossings, joined ends and sorting. Each is one undo step that undoes to the
// very file saved before it; the geometry is checked against positions, lengths and areas worked
// out by hand.

#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "doc/ActionGroupGuard.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/GroupEntity.h"
#include "shape/PathOps.h"
#include "shape/TextEntity.h"
#include "zurDI/ZurDoc.h"

#include <QDir>
#include <QFile>
#include <QPointF>
#include <QTest>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <vector>

using quorix::test::readAll;
using quorix::test::tempFile;

namespace {

using quorix::test::centredRect;
using quorix::test::near;

// Each inner point list becomes one path of a single PathsConcept, so several lists give one shape
// with several paths. The closed flag is set once for the whole entity, not per path.
std::shared_ptr<PolylineEntity> polyline(const std::string& name, const std::vector<std::vector<PointF2d>>& paths,
                                         bool closed = false)
{
    auto p = std::make_shared<PolylineEntity>(name);
    PathsConcept all;
    for (const auto& pts : paths) {
        PathF2d path;
        path.points = pts;
        all.paths.push_back(path);
    }
    p->changePaths(all);
    p->changeClosed(closed);
    return p;
}

// The first corner is repeated as the fifth point, so the ring is closed by its own points. Both
// boxes of "Framed" run in the same direction; the inner one counts as a hole because it is
// nested, which gives 100 - 16 = 84 as the filled area the styling chain expects.
std::vector<PointF2d> box(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Switches on the first layer alone and keeps the outline. Tests compare a shape's parameters with
// a fresh hatch() of the same spacing, so equal arguments must give equal values. The hatch length
// to expect is the area divided by the spacing: 175 at 0.5 gives 350 mm.
FillParam hatch(double space)
{
    FillParam f;
    f.layers[0].enable = true;
    f.layers[0].type = 2;
    f.layers[0].setSpace(space);
    f.outlineEnable = true;
    return f;
}

// Searches the top level of the drawing in order and returns the first match, so copies that share
// a name resolve to the one that comes first. Members of groups are not looked at. An unknown name
// gives a null pointer, which the styling chain uses to check that operands are gone.
ShapePtr byName(const ZurDocPtr& doc, const std::string& name)
{
    for (const ShapePtr& s : doc->getShapeList())
        if (s->getName() == name)
            return s;
    return ShapePtr();
}

// Adds up the line paths of the groups that carry the tag; paths of another kind in such a group
// do not count. The default tag measures the outline, kTagFill1 the hatch of the first layer.
double markedLengthOf(const ShapeEntity& s, int tag = kTagOutline)
{
    double sum = 0.0;
    for (const PathsConcept& g : s.getLogicPath().groups)
        if (g.tag == tag)
            for (const PathF2d& p : g.paths)
                if (p.kind == kPathLine)
                    sum += polylineLength(p.points);
    return sum;
}

// The drawing the operations work on: closed and open outlines, a hole, a group, a filled and a
// scaled shape, a picture-less icon.
ZurDocPtr makeDoc()
{
    auto doc = std::make_shared<ZurDoc>();
    auto a = centredRect("A", 0, 0);
    // The pen number and user data let contourOfSquare() and bezierEquivalents() check that
    // marking values pass from a source to the shape made from it.
    a->changePenNo(3);
    a->getUserData().set("Power", 55);
    a->getUserData().set("Speed", 1000.0);
    // Both squares are 10 x 10, so A (-5 to 5) and B (0 to 10) share a 5 x 5 corner. The styling
    // and combined fill tests build on that: 25 in common, 175 united.
    auto b = centredRect("B", 5, 5);
    // The 4 works as a radius here: contourPairsWithSources() shrinks this circle by 1 and expects
    // an area of 9 pi. Centred at x = 30 it reaches from 26 to 34, clear of A, so intersecting the
    // two leaves nothing.
    auto round = std::make_shared<EllipseEntity>("Circle");
    round->changeWidth(4);
    round->changeHeight(4);
    round->translate(30, 0);
    auto framed = polyline("Framed", {box(40, -5, 50, 5), box(43, -2, 47, 2)}, true);
    // The paths end and start about 0.54 mm apart (0.5 across, 0.2 up), within the 1 mm that
    // autoConnect bridges in the edits below. The second path also cuts A's left side, at about
    // (-5, 3.7).
    auto open = polyline("Open", {{{-20, 0}, {-10, 0}}, {{-9.5, 0.2}, {-2, 6}}});
    auto cross = polyline("Cross", {{{0, -20}, {0, 20}}});
    auto group = std::make_shared<GroupEntity>("Group");
    group->changeSubShapeList({centredRect("m1", 60, 0, 4, 4), centredRect("m2", 70, 0, 4, 4)});
    // Scaling by 2 about (65, 0) moves the members from 60 and 70 to 55 and 75 and makes them 8 x
    // 8 in the document, while they were built as 4 x 4. Operations on the group must therefore
    // measure distances in document units, not in those of the members.
    group->scaleEx(2.0, 2.0, PointF2d(65, 0));
    auto filled = centredRect("Filled", 0, 40, 8, 6);
    filled->changeFillParam(hatch(0.5));
    auto poly = std::make_shared<PolygonEntity>("Hexagon");
    poly->translate(-30, 30);
    // A goes in first, and tests rely on it: a result that takes A's place is looked for at index
    // 0. The whole call counts as one undo step, so a fresh drawing already has a step that tests
    // must leave alone.
    doc->addShape({a, b, round, framed, open, cross, group, filled, poly});
    return doc;
}

// Counts announcements.
class Recorder : public DocEntity::Announcer {
public:
    // Keeps the list of every announcement, so tests can check both how many there were and which
    // shapes they named. An empty list stands for a change of the drawing's structure.
    void docShapeChanged(std::shared_ptr<DocEntity>, const ShapeList& shapes) override { changes.push_back(shapes); }
    void selectedShapeChanged(std::shared_ptr<DocEntity>) override { }
    std::vector<ShapeList> changes;
};

// Registers the announcer for the length of a scope. The registration is static, shared by all
// documents, and Qt's check macros return early on failure, so the destructor is what keeps a
// dangling pointer from staying behind. Declare the Recorder before this object so that it
// outlives it. The destructor sets null rather than an earlier announcer, so two of these must not
// be nested.
class Listening {
public:
    explicit Listening(DocEntity::Announcer* a) { DocEntity::setAnnouncer(a); }
    ~Listening() { DocEntity::setAnnouncer(nullptr); }
};

using Edit = std::function<SdkError(const ZurDocPtr&)>;

// Searches the members depth first, through groups within groups. The shape's own name is not
// compared, so a group is found by what it contains and not by what it is called.
bool holds(const ShapePtr& shape, const std::string& name)
{
    for (const ShapePtr& m : shape->getSubShapeList())
        if (m->getName() == name || holds(m, name))
            return true;
    return false;
}

// The top-level group that holds a member of that name.
ShapePtr groupHolding(const ZurDocPtr& doc, const std::string& name)
{
    // Finding the group through a member works again after each edit, since nothing is kept
    // between steps. It relies on replaced members keeping their names: "Cross" must still be
    // called that once it has been cut, dashed or converted.
    for (const ShapePtr& s : doc->getShapeList())
        if (s->type() == kShapeGroup && holds(s, name))
            return s;
    return ShapePtr();
}

// Single edits that each work on a fresh makeDoc() drawing. Every entry runs as a row of
// undoRestoresFile(), so a new one must succeed, change the saved file, and make exactly one undo
// step and one announcement. Shapes are looked up when the edit runs, which lets edits follow one
// another although earlier ones replace shapes.
const std::map<QString, Edit>& edits()
{
    static const std::map<QString, Edit> table = {
        {"fill",
         [](const ZurDocPtr& d) {
             // "Open" cannot be filled, yet the call must succeed: among closed shapes it is
             // passed over. Alone it is refused, as refusals_data() checks.
             return d->fillShape({byName(d, "A"), byName(d, "Open"), byName(d, "Circle")}, hatch(1), false);
         }},
        {"fillCombined",
         [](const ZurDocPtr& d) {
             // "Filled" already has a hatch of its own, so undo must bring back that former fill
             // and not merely an empty one.
             return d->fillShape({byName(d, "A"), byName(d, "Filled"), byName(d, "B")}, hatch(1), true);
         }},
        {"contourOut",
         [](const ZurDocPtr& d) {
             ShapeList out;
             return d->contourShape({byName(d, "A"), byName(d, "Framed"), byName(d, "Open")}, 1.0f, true, kJointRound,
                                    out);
         }},
        {"contourIn",
         [](const ZurDocPtr& d) {
             ShapeList out;
             return d->contourShape({byName(d, "Group"), byName(d, "Circle")}, -0.5f, true, kJointStraight, out);
         }},
        {"styling",
         [](const ZurDocPtr& d) {
             ShapeList out;
             return d->styling(byName(d, "A"), byName(d, "B"), kClipExcludeIntersection, false, false, out);
         }},
        {"stylingKeep",
         [](const ZurDocPtr& d) {
             ShapeList out;
             // B ends at x = 10 and "Framed" starts at x = 40, so this union consists of separate
             // areas, one of them with a hole.
             return d->styling(byName(d, "B"), byName(d, "Framed"), kClipUnion, true, false, out);
         }},
        {"arrayInner",
         [](const ZurDocPtr& d) {
             // The list has to be a named variable because arrayShape writes to it: without the
             // inner flag it comes back with the originals and their copies, as rectangularArray()
             // checks.
             ShapeList l {byName(d, "A"), byName(d, "Group")};
             ArrayParam p;
             p.enable = 1;
             p.horCount = 3;
             return d->arrayShape(l, p, true);
         }},
        {"arrayCopies",
         [](const ZurDocPtr& d) {
             ShapeList l {byName(d, "Circle"), byName(d, "Filled")};
             ArrayParam p;
             p.enable = 1;
             p.horCount = 2;
             p.verCount = 3;
             return d->arrayShape(l, p, false);
         }},
        {"arrayCircle",
         [](const ZurDocPtr& d) {
             ShapeList l {byName(d, "Hexagon")};
             ArrayParam p;
             p.enable = 1;
             p.type = 1;
             p.circleCount = 5;
             return d->arrayShape(l, p, false);
         }},
        {"toBezier", [](const ZurDocPtr& d) { return d->toBezier(d->getShapeList()); }},
        {"toDotted", [](const ZurDocPtr& d) { return d->toDotted(d->getShapeList(), 1.0f, 0.5f); }},
        {"removeCross", [](const ZurDocPtr& d) { return d->removeCross(d->getShapeList(), 0.5f); }},
        {"autoConnect", [](const ZurDocPtr& d) { return d->autoConnect(d->getShapeList(), 1.0f); }},
        {"sort", [](const ZurDocPtr& d) { return d->sortShape(d->getShapeList(), 1.0f, 0.4f); }},
        // A group of mixed kinds whose members cross: "Cross" runs over A and "Open" (the edits of
        // groupEdits() work on it).
        {"groupCrossing",
         [](const ZurDocPtr& d) {
             // The handle to the new group is dropped here; later edits find the group again
             // through groupHolding().
             ShapePtr g;
             return d->createShapeGroup({byName(d, "A"), byName(d, "Cross"), byName(d, "Open"), byName(d, "Circle")},
                                        g);
         }},
        {"breakUpGroup",
         [](const ZurDocPtr& d) {
             ShapeList pieces;
             return d->breakUpShape({byName(d, "Group"), byName(d, "Framed")}, pieces, 200);
         }},
    };
    return table;
}

// Edits of the group "groupCrossing" makes.
const std::map<QString, Edit>& groupEdits()
{
    // These need "groupCrossing" earlier in the sequence, since without it groupHolding() finds no
    // group with "Cross" and yields null. They are kept out of edits() because every entry there
    // is also run alone.
    static const std::map<QString, Edit> table = {
        {"removeCrossInGroup", [](const ZurDocPtr& d) { return d->removeCross({groupHolding(d, "Cross")}, 0.5f); }},
        {"toDottedInGroup", [](const ZurDocPtr& d) { return d->toDotted({groupHolding(d, "Cross")}, 1.0f, 0.5f); }},
        {"toBezierInGroup", [](const ZurDocPtr& d) { return d->toBezier({groupHolding(d, "Cross")}); }},
        {"moveGroup", [](const ZurDocPtr& d) { return d->translate({groupHolding(d, "Cross")}, 3.0, -2.0); }},
        {"ungroupCrossing",
         [](const ZurDocPtr& d) {
             ShapeList pieces;
             return d->breakUpShape({groupHolding(d, "Cross")}, pieces, 0);
         }},
    };
    return table;
}

// Looks in the group edits first, so a name present in both tables would mean the group edit. A
// misspelt name makes at() throw instead of being skipped silently. The reference stays valid
// because both tables are static.
const Edit& edit(const QString& name)
{
    const auto it = groupEdits().find(name);
    return it != groupEdits().end() ? it->second : edits().at(name);
}

// Centres of the shapes' ranges.
std::vector<PointF2d> centres(const ShapeList& list)
{
    // Keeps the order of the list, so a caller can compare positions index by index and check the
    // order of copies along with their places.
    std::vector<PointF2d> out;
    for (const ShapePtr& s : list)
        out.push_back(s->getRange().center());
    return out;
}

} // namespace

// Lets an Edit be stored in a test data column and fetched again. The macro specialises a Qt
// template and therefore has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Edit)

class TestDocOps : public QObject {
    Q_OBJECT

private slots:
    // ---- one undo step each, undone to the same file

    void undoRestoresFile_data()
    {
        QTest::addColumn<QStringList>("sequence");
        // The table's key serves as both row name and edit name, so one failing edit can be run by
        // itself. The map is ordered, so rows come alphabetically and not as written above.
        for (const auto& kv : edits())
            QTest::newRow(qPrintable(kv.first)) << QStringList {kv.first};
        // After arrayCopies and toBezier the drawing holds copies and replaced shapes, and "fill"
        // still asks for A, "Open" and "Circle" by name. The chain thus also depends on names
        // surviving a conversion.
        QTest::newRow("chain") << QStringList {"arrayCopies", "toBezier", "fill", "toDotted", "sort"};
        QTest::newRow("shapes made by shapes") << QStringList {"contourOut", "styling", "removeCross", "autoConnect"};
        // Members a later step replaces must come back as themselves, with their content.
        QTest::newRow("group, crossings, dashes")
            << QStringList {"groupCrossing", "removeCrossInGroup", "toDottedInGroup"};
        QTest::newRow("group, crossings, Bezier")
            << QStringList {"groupCrossing", "removeCrossInGroup", "toBezierInGroup"};
        QTest::newRow("group, crossings, move, dashes")
            << QStringList {"groupCrossing", "removeCrossInGroup", "moveGroup", "toDottedInGroup"};
        QTest::newRow("group, crossings, Bezier, ungroup")
            << QStringList {"groupCrossing", "removeCrossInGroup", "toBezierInGroup", "ungroupCrossing"};
    }
    // Saves the drawing before the edits, after them, after undoing and after redoing, then
    // compares the files byte for byte. Anything the file stores, from order to user data, has to
    // come back, not just the geometry.
    void undoRestoresFile()
    {
        QFETCH(QStringList, sequence);
        const QString saved = tempFile("ops_saved.orzr"), edited = tempFile("ops_edited.orzr"),
                      undone = tempFile("ops_undone.orzr"), redone = tempFile("ops_redone.orzr");
        ZurDocPtr doc = makeDoc();
        QCOMPARE(doc->saveAs(saved.toStdWString()), kErrSuccess);
        // Building the drawing left a step of its own, so the edits are counted as a difference.
        // Undoing the total instead would also remove the drawing.
        const size_t stepsBefore = doc->getUndoList().size();
        {
            // One announcement per operation.
            Recorder rec;
            // Covers the edits alone: the scope ends before undo and redo, whose announcements are
            // not part of the count.
            Listening on(&rec);
            for (const QString& name : sequence) {
                // Counting around each edit separately catches one that announces twice next to
                // one that stays silent, which a total at the end would let pass.
                const size_t heard = rec.changes.size();
                QCOMPARE(edit(name)(doc), kErrSuccess);
                QCOMPARE(rec.changes.size(), heard + 1);
            }
        }
        const int steps = int(doc->getUndoList().size() - stepsBefore);
        // Without this check an edit that left two steps would go unnoticed, because undoing both
        // still restores the file.
        QCOMPARE(steps, sequence.size());
        QCOMPARE(doc->saveAs(edited.toStdWString()), kErrSuccess);
        // An edit that did nothing would pass the undo comparison trivially, so the edited file
        // has to differ first.
        QVERIFY(readAll(edited) != readAll(saved));

        QCOMPARE(doc->undo(steps), kErrSuccess);
        QCOMPARE(doc->saveAs(undone.toStdWString()), kErrSuccess);
        QCOMPARE(readAll(undone), readAll(saved));
        QCOMPARE(doc->redo(steps), kErrSuccess);
        QCOMPARE(doc->saveAs(redone.toStdWString()), kErrSuccess);
        QCOMPARE(readAll(redone), readAll(edited));
    }

    // Seeded random sequences of edits over the small drawing, undos and redos among them: undoing
    // all of them gives the very file saved before, redoing them the file saved after.
    void randomSequencesUndoToFile_data()
    {
        QTest::addColumn<quint32>("seed");
        // One row per seed, so a failure names the seed and that row can be run alone.
        for (quint32 seed = 1; seed <= 300; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    // Results of the random edits are logged but not checked, since many combinations are rightly
    // refused, such as ungrouping a plain shape. What must hold is the round trip: whatever the
    // edits did, undoing down to the starting drawing and redoing gives the same two files.
    void randomSequencesUndoToFile()
    {
        QFETCH(quint32, seed);
        using Op = std::function<SdkError(const ZurDocPtr&, const ShapeList&)>;
        // The undo entry below captures this by reference and reads it when it runs, so the value
        // assigned after makeDoc() is the one it sees.
        size_t base = 0; // the steps that built the drawing
        // Entries are picked by index from the random numbers. Adding, removing or reordering one
        // changes what every seed does, so a seed noted from an earlier failure no longer replays
        // the same edits.
        const std::vector<std::pair<QString, Op>> ops = {
            {"group",
             [](const ZurDocPtr& d, const ShapeList& l) {
                 ShapePtr g;
                 return d->createShapeGroup(l, g);
             }},
            {"ungroup",
             [](const ZurDocPtr& d, const ShapeList& l) {
                 ShapeList p;
                 return d->breakUpShape(l, p, 0);
             }},
            {"removeCross", [](const ZurDocPtr& d, const ShapeList& l) { return d->removeCross(l, 0.5f); }},
            {"dotted", [](const ZurDocPtr& d, const ShapeList& l) { return d->toDotted(l, 2.0f, 1.0f); }},
            {"bezier", [](const ZurDocPtr& d, const ShapeList& l) { return d->toBezier(l); }},
            {"move", [](const ZurDocPtr& d, const ShapeList& l) { return d->translate(l, 4.0, -3.0); }},
            {"rotate", [](const ZurDocPtr& d, const ShapeList& l) { return d->rotate(l, 30.0); }},
            {"scale", [](const ZurDocPtr& d, const ShapeList& l) { return d->scale(l, 1.5, 0.5); }},
            {"mirror", [](const ZurDocPtr& d, const ShapeList& l) { return d->mirror(l, false, true); }},
            {"delete", [](const ZurDocPtr& d, const ShapeList& l) { return d->delShape(l); }},
            {"copy", [](const ZurDocPtr& d,
                        const ShapeList& l) { return d->copyShape(l, d, 0).empty() ? kErrFailed : kErrSuccess; }},
            {"pen", [](const ZurDocPtr& d, const ShapeList& l) { return d->setPenId(l, 5); }},
            {"fill", [](const ZurDocPtr& d, const ShapeList& l) { return d->fillShape(l, hatch(1), l.size() > 1); }},
            {"contour",
             [](const ZurDocPtr& d, const ShapeList& l) {
                 ShapeList out;
                 return d->contourShape(l, 1.0f, true, kJointRound, out);
             }},
            {"connect", [](const ZurDocPtr& d, const ShapeList& l) { return d->autoConnect(l, 1.0f); }},
            {"sort", [](const ZurDocPtr& d, const ShapeList& l) { return d->sortShape(l, 1.0f, 0.4f); }},
            {"order",
             [](const ZurDocPtr& d, const ShapeList& l) { return d->setShapeList(ShapeList(l.rbegin(), l.rend())); }},
            // Never back beyond the drawing itself.
            {"undo", [&base](const ZurDocPtr& d,
                             const ShapeList&) { return d->getUndoList().size() > base ? d->undo(1) : kErrSuccess; }},
            {"redo", [](const ZurDocPtr& d, const ShapeList&) { return d->redo(1); }},
        };

        const QString saved = tempFile("random_saved.orzr"), edited = tempFile("random_edited.orzr"),
                      undone = tempFile("random_undone.orzr"), redone = tempFile("random_redone.orzr");
        ZurDocPtr doc = makeDoc();
        QCOMPARE(doc->saveAs(saved.toStdWString()), kErrSuccess);
        base = doc->getUndoList().size();
        // The standard fixes the numbers this engine gives for a seed, and they are used directly
        // with a remainder. Library distributions may differ between implementations and would
        // make a seed mean different edits there.
        std::mt19937 rng(seed);
        QStringList done; // what to replay when a seed fails
        for (int i = 0; i < 16; ++i) {
            const auto& op = ops[rng() % ops.size()];
            // Read afresh in each round, because the edit before may have replaced, removed or
            // added shapes, and older handles may no longer be in the drawing.
            const ShapeList all = doc->getShapeList();
            ShapeList groups;
            for (const ShapePtr& s : all)
                if (s->type() == kShapeGroup)
                    groups.push_back(s);
            ShapeList some;
            // Every other edit goes to one group, where members are replaced and restored.
            if (!groups.empty() && rng() % 2 == 0)
                some.push_back(groups[rng() % groups.size()]);
            // With a group picked the target equals what is there already, so nothing is added. An
            // empty drawing gives 0, which also avoids a remainder by zero. Otherwise it is 1 to 3
            // shapes but no more than exist: with two shapes, 1 + rng() % 2 gives 1 or 2.
            const size_t want
                = !some.empty() || all.empty() ? some.size() : 1 + rng() % std::min<size_t>(3, all.size());
            // Draws again until enough different shapes are found. This ends because the target is
            // never above the number of shapes in the drawing.
            while (some.size() < want) {
                const ShapePtr s = all[rng() % all.size()];
                if (std::find(some.begin(), some.end(), s) == some.end())
                    some.push_back(s);
            }
            // Names are noted before the edit, so the log tells what it was given and not what it
            // left behind.
            QStringList names;
            for (const ShapePtr& s : some)
                names << QString::fromStdString(s->getName());
            const SdkError err = op.second(doc, some);
            // Gives entries such as "move(A+Open)=0", with the error code in hexadecimal, so a
            // failing seed shows the whole sequence.
            done << QStringLiteral("%1(%2)=%3").arg(op.first, names.join('+')).arg(err, 0, 16);
        }
        // The bytes are held in a variable because the checks below take a plain pointer into
        // them.
        const QByteArray why = done.join(", ").toUtf8();
        QCOMPARE(doc->saveAs(edited.toStdWString()), kErrSuccess);
        // Undos among the edits may have left steps that can still be redone. If ten steps were
        // made and two undone, this counts eight; undoing and redoing eight returns to the state
        // saved as edited, not to the later one. The count can also be 0, and then both calls must
        // still succeed.
        const int steps = int(doc->getUndoList().size() - base);
        QCOMPARE(doc->undo(steps), kErrSuccess);
        // Shows that undo stopped exactly at the finished drawing and did not touch the step that
        // built it.
        QCOMPARE(doc->getUndoList().size(), base);
        QCOMPARE(doc->saveAs(undone.toStdWString()), kErrSuccess);
        QVERIFY2(readAll(undone) == readAll(saved), why.constData());
        QCOMPARE(doc->redo(steps), kErrSuccess);
        QCOMPARE(doc->saveAs(redone.toStdWString()), kErrSuccess);
        QVERIFY2(readAll(redone) == readAll(edited), why.constData());
    }

    // Refused arguments change nothing and leave no step.
    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<SdkError>("error");
        // Every row pairs an edit with the exact error it must return; refusals() then checks that
        // the document is untouched.
        auto add = [](const char* name, Edit e, SdkError err) { QTest::newRow(name) << QString(name) << e << err; };
        add(
            "fill of open shapes only",
            [](const ZurDocPtr& d) { return d->fillShape({byName(d, "Open")}, hatch(1), false); },
            kErrIllegalShapeType);
        // This rectangle is created on the spot and never added, so the document has to notice
        // that the shape is not its own.
        add(
            "fill of foreign shapes",
            [](const ZurDocPtr& d) { return d->fillShape({centredRect("x", 0, 0)}, hatch(1), false); }, kErrNotFound);
        add(
            "styling with an open shape",
            [](const ZurDocPtr& d) {
                ShapeList out;
                return d->styling(byName(d, "A"), byName(d, "Open"), kClipUnion, false, false, out);
            },
            kErrIllegalShape);
        // A ends at x = 5 and the circle begins at x = 26, so both operands are valid and it is
        // the result that is empty. That case has its own error, apart from those for bad
        // arguments.
        add(
            "styling to nothing",
            [](const ZurDocPtr& d) {
                ShapeList out;
                return d->styling(byName(d, "A"), byName(d, "Circle"), kClipIntersect, false, false, out);
            },
            kErrNoValidShape);
        add(
            "styling of a shape with itself",
            [](const ZurDocPtr& d) {
                ShapeList out;
                return d->styling(byName(d, "A"), byName(d, "A"), kClipUnion, false, false, out);
            },
            kErrIllegalParam);
        add(
            "styling of an unknown type",
            [](const ZurDocPtr& d) {
                ShapeList out;
                return d->styling(byName(d, "A"), byName(d, "B"), ClipType(9), false, false, out);
            },
            kErrIllegalParam);
        // The distance is NaN, for which every ordered comparison is false. A check that merely
        // tests for values too small or too large would let it through.
        add(
            "contour at no distance",
            [](const ZurDocPtr& d) {
                ShapeList out;
                return d->contourShape({byName(d, "A")}, std::nanf(""), true, kJointRound, out);
            },
            kErrIllegalParam);
        // 2000 x 2000 asks for four million copies, which must be refused before any are made.
        add(
            "array beyond a million copies",
            [](const ZurDocPtr& d) {
                ShapeList l {byName(d, "A")};
                ArrayParam p;
                p.enable = 1;
                p.horCount = 2000;
                p.verCount = 2000;
                return d->arrayShape(l, p, false);
            },
            kErrOutOfRange);
        // 65535 x 65535 is 4,294,836,225, more than a signed 32-bit integer holds. The product has
        // to be worked out in a wider type, or it could wrap to a number that looks acceptable.
        add(
            "inner array beyond a million copies",
            [](const ZurDocPtr& d) {
                ShapeList l {byName(d, "A")};
                ArrayParam p;
                p.enable = 1;
                p.horCount = p.verCount = 65535;
                return d->arrayShape(l, p, true);
            },
            kErrOutOfRange);
        add(
            "dashes of no length", [](const ZurDocPtr& d) { return d->toDotted(d->getShapeList(), 0.0f, 1.0f); },
            kErrIllegalParam);
        // A dash of 1 with a gap of -1 makes a period of 0, so stepping from dash to dash would
        // not move along the path.
        add(
            "dashes with a negative gap",
            [](const ZurDocPtr& d) { return d->toDotted(d->getShapeList(), 1.0f, -1.0f); }, kErrIllegalParam);
        add(
            "crossings without a gap", [](const ZurDocPtr& d) { return d->removeCross(d->getShapeList(), 0.0f); },
            kErrIllegalParam);
        add(
            "connect with a negative gap", [](const ZurDocPtr& d) { return d->autoConnect(d->getShapeList(), -1.0f); },
            kErrIllegalParam);
        // An infinite weight times a centre at x = 0, such as A's, is NaN. Keys like that have no
        // consistent order, so the sort must be refused before it compares anything.
        add(
            "sort by infinity",
            [](const ZurDocPtr& d) {
                return d->sortShape(d->getShapeList(), std::numeric_limits<float>::infinity(), 0);
            },
            kErrIllegalParam);
    }
    void refusals()
    {
        QFETCH(Edit, edit);
        QFETCH(SdkError, error);
        const QString saved = tempFile("refused_saved.orzr"), after = tempFile("refused_after.orzr");
        ZurDocPtr doc = makeDoc();
        QCOMPARE(doc->saveAs(saved.toStdWString()), kErrSuccess);
        // Counted after the first save. That save also clears the changed mark, so the later
        // isContentChanged() check speaks for the refused edit alone.
        const size_t steps = doc->getUndoList().size();
        QCOMPARE(edit(doc), error);
        QCOMPARE(doc->getUndoList().size(), steps);
        QVERIFY(!doc->isContentChanged());
        QCOMPARE(doc->saveAs(after.toStdWString()), kErrSuccess);
        QCOMPARE(readAll(after), readAll(saved));
    }

    // ---- fill

    void fillEachOrCombined()
    {
        ZurDocPtr doc = makeDoc();
        Recorder rec;
        Listening on(&rec);
        const ShapePtr a = byName(doc, "A"), b = byName(doc, "B"), open = byName(doc, "Open");
        // Given between two closed shapes, "Open" keeps its empty fill and is missing from the
        // announcement, which names just the shapes that did change.
        QCOMPARE(doc->fillShape({a, open, b}, hatch(1), false), kErrSuccess);
        QCOMPARE(a->getFillParam(), hatch(1));
        QCOMPARE(b->getFillParam(), hatch(1));
        QVERIFY(!open->getFillParam().isFillEnabled());
        QCOMPARE(rec.changes.size(), size_t(1));
        QCOMPARE(rec.changes[0], (ShapeList {a, b}));

        // Combined: A and B (overlapping by a quarter) are grouped and hatched as their union;
        // their own layers are switched off so nothing is marked twice.
        const size_t count = doc->getShapeList().size();
        QCOMPARE(doc->fillShape({a, b}, hatch(0.5), true), kErrSuccess);
        // Two shapes leave the top level and one group takes A's place at index 0. The group holds
        // the very same objects, not copies, so the handles a and b stay usable.
        QCOMPARE(doc->getShapeList().size(), count - 1);
        const ShapePtr group = doc->getShapeList()[0];
        QCOMPARE(group->type(), kShapeGroup);
        QCOMPARE(group->getFillParam(), hatch(0.5));
        QCOMPARE(group->getSubShapeList(), (ShapeList {a, b}));
        QVERIFY(!a->getFillParam().isFillEnabled() && !b->getFillParam().isFillEnabled());
        // The union is 100 + 100 - 25 = 175, which at a spacing of 0.5 makes 350 mm of hatch.
        // Hatching the squares one by one would give 400 mm, with the shared corner marked twice.
        QVERIFY(near(markedLengthOf(*group, kTagFill1), 175.0 / 0.5, 1e-6));
        QVERIFY(rec.changes.back().empty()); // a change of structure
    }

    // ---- contour

    void contourOfSquare_data()
    {
        QTest::addColumn<float>("distance");
        QTest::addColumn<int>("joint");
        QTest::addColumn<double>("side");
        QTest::addColumn<double>("area");
        // Growing a 10 x 10 square by 1 adds four 10 x 1 strips (40) and, with round joints, four
        // quarter circles that make one circle of radius 1: 143.14 in all. Straight joints fill
        // the corners to a full 12 x 12.
        QTest::newRow("round outside") << 1.0f << int(kJointRound) << 12.0 << 100.0 + 40.0 + kGeomPi;
        QTest::newRow("straight outside") << 1.0f << int(kJointStraight) << 12.0 << 144.0;
        QTest::newRow("unknown joint is straight") << 1.0f << 7 << 12.0 << 144.0;
        QTest::newRow("inside") << -1.0f << int(kJointRound) << 8.0 << 64.0;
    }
    void contourOfSquare()
    {
        QFETCH(float, distance);
        QFETCH(int, joint);
        QFETCH(double, side);
        QFETCH(double, area);
        ZurDocPtr doc = makeDoc();
        const ShapePtr a = byName(doc, "A");
        const size_t count = doc->getShapeList().size();
        ShapeList out;
        QCOMPARE(doc->contourShape({a}, distance, true, OffsetJointType(joint), out), kErrSuccess);
        QCOMPARE(out.size(), size_t(1));
        QCOMPARE(doc->getShapeList().size(), count + 1);
        // The contour goes to the end of the drawing and its source stays, hence one shape more
        // than before.
        QCOMPARE(doc->getShapeList().back(), out[0]);
        const auto poly = std::dynamic_pointer_cast<PolylineEntity>(out[0]);
        QVERIFY(poly && poly->getClosed());
        const Rect2dConcept r = poly->getRange();
        QVERIFY(near(r.width(), side, 1e-3) && near(r.height(), side, 1e-3));
        QVERIFY(near(r.center().x(), 0.0, 1e-3) && near(r.center().y(), 0.0, 1e-3));
        // The tolerance of 0.1 allows for arcs drawn as short lines but still tells the joints
        // apart: round and straight corners differ by 4 - pi, about 0.86.
        QVERIFY(near(PathOps::area(poly->getFillRegion()), area, 0.1)); // arcs within the smoothing tolerance
        // The marking values go with the contour.
        QCOMPARE(poly->getPenNo(), uint8_t(3));
        int power = 0;
        QCOMPARE(poly->getUserData().get("Power", power), kErrSuccess);
        QCOMPARE(power, 55);
    }

    // Results come in the order of the sources, and a source that yields nothing leaves no
    // placeholder. Position alone therefore does not match a result to its source; the names do,
    // and they are what is checked.
    void contourPairsWithSources()
    {
        ZurDocPtr doc = makeDoc();
        // The path crosses itself at (5, 5) and forms two triangles of 25 each. They run in
        // opposite directions, so a signed area would cancel to 0. Shrunk by 1 they keep about 6.7
        // each, well within the bounds checked below.
        auto bowTie = polyline("BowTie", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}}}, true);
        auto tiny = centredRect("Tiny", 80, 80, 1, 1);
        doc->addShape({bowTie, tiny});
        const ShapeList sources {byName(doc, "Framed"), byName(doc, "Open"), byName(doc, "Circle"), tiny, bowTie,
                                 byName(doc, "Group")};
        ShapeList out;
        const size_t count = doc->getShapeList().size();
        const size_t steps = doc->getUndoList().size();
        QCOMPARE(doc->contourShape(sources, -1.0f, false, kJointStraight, out), kErrSuccess);
        QCOMPARE(doc->getShapeList().size(), count); // not added, no step
        QCOMPARE(doc->getUndoList().size(), steps);
        // The open shape has no inside and the 1 mm square vanishes: both give nothing.
        QCOMPARE(out.size(), size_t(4));
        // Results that were not added belong to no document, and the list holds them.
        for (const ShapePtr& s : out)
            QVERIFY(!s->owner());
        // The frame: 8 x 8 outside less the hole grown to 6 x 6.
        QCOMPARE(out[0]->getName(), std::string("Framed"));
        // Going inside moves the outer edge in from 10 to 8 and the hole's edge out from 4 to 6,
        // so the frame gets thinner on both sides: 64 - 36 = 28.
        QVERIFY(near(PathOps::area(out[0]->getFillRegion()), 64.0 - 36.0, 1e-6));
        QCOMPARE(out[1]->getName(), std::string("Circle"));
        QVERIFY(near(PathOps::area(out[1]->getFillRegion()), 9.0 * kGeomPi, 0.3)); // radius 4 less 1, as a polygon
        // The bow tie is read as its two triangles, each shrunk.
        QCOMPARE(out[2]->getName(), std::string("BowTie"));
        const double tie = PathOps::area(out[2]->getFillRegion());
        QVERIFY(tie > 5.0 && tie < 50.0);
        // Each member of the scaled group (8 x 8 in the document) shrinks to 6 x 6.
        QCOMPARE(out[3]->getName(), std::string("Group"));
        // The distance counts in document units: 8 - 2 = 6 per side, 72 for both. Applied to the
        // unscaled 4 x 4 members it would leave 2 x 2, drawn as 4 x 4, and just 32.
        QVERIFY(near(PathOps::area(out[3]->getFillRegion()), 2 * 36.0, 1e-6));

        // Outside, the open shape becomes a band round its paths.
        QCOMPARE(doc->contourShape({byName(doc, "Open")}, 0.5f, false, kJointRound, out), kErrSuccess);
        QCOMPARE(out.size(), size_t(1));
        // "Open" spans x from -20 to -2, which is 18 mm. The band must be wider than that, though
        // not by the full 0.5 at both ends.
        QVERIFY(out[0]->getRange().width() > 18.0 && out[0]->getRange().width() < 19.0);
    }

    // Islands are grown one by one and then united, shrunk one by one and kept apart: the region
    // must be the one a single offset of the whole region gives.
    void contourOfManyIslands_data()
    {
        QTest::addColumn<double>("delta");
        // A value of -1 skips the ring check. It is used where grown squares just touch, at a
        // width of 3 and a pitch of 3, since the number of rings then depends on how shared edges
        // are joined, while the area does not.
        QTest::addColumn<int>("rings");
        QTest::addColumn<double>("area");
        // Ten 2 x 2 squares 1 mm apart, then a 6 x 6 frame (4 x 4 hole) with a 1 x 1 square in the hole.
        // +1: the row becomes one 31 x 4 band; the grown square fills the shrunk hole: 8 x 8.
        QTest::newRow("grown row merges, hole filled") << 1.0 << 2 << 31.0 * 4 + 64.0;
        // +0.5: squares touch as one 30 x 3 band; the frame 7 x 7 less a 3 x 3 hole holding a 2 x 2.
        QTest::newRow("grown island in the hole") << 0.5 << -1 << 30.0 * 3 + (49.0 - 9.0 + 4.0);
        // -0.25: ten 1.5 x 1.5 squares, the frame 5.5 x 5.5 less 4.5 x 4.5, the 0.5 x 0.5 square.
        QTest::newRow("shrunk apart") << -0.25 << 10 + 2 + 1 << 10 * 2.25 + (30.25 - 20.25) + 0.25;
    }
    void contourOfManyIslands()
    {
        QFETCH(double, delta);
        QFETCH(int, rings);
        QFETCH(double, area);
        // All squares run in the same direction, including the one that serves as a hole. The
        // offset must tell hole from island by nesting, as with the boxes of "Framed".
        auto square = [](double x, double y, double w) {
            return PathOps::Ring {{x, y}, {x + w, y}, {x + w, y + w}, {x, y + w}, {x, y}};
        };
        PathOps::Rings region;
        for (int i = 0; i < 10; ++i)
            region.push_back(square(3.0 * i, 0, 2));
        // The frame covers 40 to 46, its hole 41 to 45 and the island 42.5 to 43.5. The walls are
        // 1 wide and the space between island and frame 1.5, and these decide which parts merge or
        // separate in the rows above.
        region.push_back(square(40, 0, 6));
        region.push_back(square(41, 1, 4));
        region.push_back(square(42.5, 2.5, 1));
        PathOps::Rings out;
        QCOMPARE(PathOps::offset(region, delta, kJointStraight, 0.01, out), kErrSuccess);
        if (rings >= 0)
            QCOMPARE(int(out.size()), rings);
        QVERIFY2(near(PathOps::area(out), area, 1e-6), qPrintable(QString::number(PathOps::area(out))));
    }

    // A text's contour is one shape for the whole text: outside, the ink grown by the distance on
    // every side; inside, thinner strokes within the text's range. Each is one undo step.
    void contourOfText()
    {
        // The text's shape depends on an installed font, so its absence stops the test here with a
        // clear message instead of failing later on a measurement.
        const FontPtr font = FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType);
        QVERIFY2(font, "DejaVu Sans is installed by the package list");
        auto text = std::make_shared<TextEntity>("Text", L"Oi");
        // The parameters are a copy: the font and size take effect once they are handed back
        // through changeTextParam().
        TextParam p = text->getTextParam();
        p.changeFont(font);
        p.changeFontSize(10.0f);
        text->changeTextParam(p);
        ZurDocPtr doc = std::make_shared<ZurDoc>();
        doc->addShape({text});
        // Range and ink are measured before the contours are made and serve as the reference for
        // both directions.
        const Rect2dConcept range = text->getRange();
        const double ink = PathOps::area(text->getFillRegion());
        const size_t steps = doc->getUndoList().size();
        ShapeList out;
        QCOMPARE(doc->contourShape({text}, 0.5f, true, kJointRound, out), kErrSuccess);
        QCOMPARE(out.size(), size_t(1));
        QCOMPARE(doc->getUndoList().size(), steps + 1);
        // 0.5 on both sides adds 1.0 to the width and to the height.
        const Rect2dConcept grown = out[0]->getRange();
        QVERIFY2(near(grown.width(), range.width() + 1.0, 0.05) && near(grown.height(), range.height() + 1.0, 0.05),
                 qPrintable(QString("%1 x %2").arg(grown.width()).arg(grown.height())));
        const double area = PathOps::area(out[0]->getFillRegion());
        QVERIFY(area > ink);
        // Inside by as much: thinner strokes, still inside the text's range.
        QCOMPARE(doc->contourShape({text}, -0.2f, true, kJointRound, out), kErrSuccess);
        // One shape again, although the list still held the outer contour: the call replaces the
        // contents of the list and does not append to them.
        QCOMPARE(out.size(), size_t(1));
        QVERIFY(PathOps::area(out[0]->getFillRegion()) < ink);
        QVERIFY(out[0]->getRange().width() < range.width());
    }

    // ---- boolean styling

    void stylingAreas_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("area");
        // A and B hold 100 each and share 25. So 25 is common, 100 + 100 - 25 = 175 is united, A
        // without B is 75, and everything but the shared corner is 150.
        QTest::newRow("intersect") << int(kClipIntersect) << 25.0;
        QTest::newRow("union") << int(kClipUnion) << 175.0;
        QTest::newRow("exclude top") << int(kClipExcludeTop) << 75.0;
        QTest::newRow("exclude intersection") << int(kClipExcludeIntersection) << 150.0;
    }
    void stylingAreas()
    {
        QFETCH(int, type);
        QFETCH(double, area);
        ZurDocPtr doc = makeDoc();
        const ShapePtr a = byName(doc, "A"), b = byName(doc, "B");
        a->changeFillParam(hatch(0.25));
        const size_t count = doc->getShapeList().size();
        ShapeList out;
        QCOMPARE(doc->styling(a, b, ClipType(type), false, false, out), kErrSuccess);
        QCOMPARE(out.size(), size_t(1));
        // Both operands are consumed and one result is added, so the drawing has one shape less.
        QCOMPARE(doc->getShapeList().size(), count - 1);
        QCOMPARE(doc->getShapeList()[0], out[0]); // A's place
        QVERIFY(near(PathOps::area(out[0]->getFillRegion()), area, 1e-6));
        QCOMPARE(out[0]->getName(), std::string("A"));
        QCOMPARE(out[0]->getFillParam(), hatch(0.25)); // A's fill hatches the result
        // The hatch is made from the result's area and not taken over from A: at a spacing of 0.25
        // the row for "union" expects 700 mm, the one for "intersect" 100 mm.
        QVERIFY(near(markedLengthOf(*out[0], kTagFill1), area / 0.25, 1e-6));
    }

    void stylingChainIsOneStep()
    {
        ZurDocPtr doc = makeDoc();
        const QString saved = tempFile("chain_saved.orzr"), undone = tempFile("chain_undone.orzr");
        QCOMPARE(doc->saveAs(saved.toStdWString()), kErrSuccess);
        const size_t steps = doc->getUndoList().size();
        ShapePtr operand = byName(doc, "A");
        {
            // Gathers the two stylings into one undo step. The group ends with this scope, so the
            // steps must not be counted before the brace closes.
            ActionGroupGuard g(doc);
            for (const char* name : {"B", "Framed"}) {
                ShapeList out;
                QCOMPARE(doc->styling(operand, byName(doc, name), kClipUnion, false, false, out), kErrSuccess);
                // Styling consumed the previous operand, so the next round has to go on with the
                // result.
                operand = out[0];
            }
        }
        QCOMPARE(doc->getUndoList().size(), steps + 1);
        // A and B united give 175, and the frame, which lies clear of them, adds its 84.
        QVERIFY(near(PathOps::area(operand->getFillRegion()), 175.0 + 84.0, 1e-6));
        QVERIFY(!byName(doc, "B") && !byName(doc, "Framed"));
        doc->undo();
        QCOMPARE(doc->saveAs(undone.toStdWString()), kErrSuccess);
        QCOMPARE(readAll(undone), readAll(saved));
    }

    // ---- arrays

    void rectangularArray_data()
    {
        // The rows show how the flags combine. 0x01 runs the columns to the left, 0x02 the rows
        // upwards, 0x04 goes column by column, 0x08 turns back at the end of each line, and 0x10
        // measures the spacing between centres. So 0x13 goes left and up, and in 0x18 the second
        // row comes back from 11 to 1.
        QTest::addColumn<int>("flags");
        QTest::addColumn<QVector<QPointF>>("expected"); // centres of the original and the copies, in order
        // A 2 x 2 square at (1, 1); 3 columns and 2 rows, 5 mm between centres.
        QTest::newRow("left top, rows") << 0x10
                                        << QVector<QPointF> {{1, 1}, {6, 1}, {11, 1}, {1, -4}, {6, -4}, {11, -4}};
        QTest::newRow("right top") << 0x11 << QVector<QPointF> {{1, 1}, {-4, 1}, {-9, 1}, {1, -4}, {-4, -4}, {-9, -4}};
        QTest::newRow("left bottom") << 0x12 << QVector<QPointF> {{1, 1}, {6, 1}, {11, 1}, {1, 6}, {6, 6}, {11, 6}};
        QTest::newRow("right bottom") << 0x13 << QVector<QPointF> {{1, 1}, {-4, 1}, {-9, 1}, {1, 6}, {-4, 6}, {-9, 6}};
        QTest::newRow("columns") << 0x14 << QVector<QPointF> {{1, 1}, {1, -4}, {6, 1}, {6, -4}, {11, 1}, {11, -4}};
        QTest::newRow("columns right") << 0x15
                                       << QVector<QPointF> {{1, 1}, {1, -4}, {-4, 1}, {-4, -4}, {-9, 1}, {-9, -4}};
        QTest::newRow("columns bottom") << 0x16 << QVector<QPointF> {{1, 1}, {1, 6}, {6, 1}, {6, 6}, {11, 1}, {11, 6}};
        QTest::newRow("columns right bottom")
            << 0x17 << QVector<QPointF> {{1, 1}, {1, 6}, {-4, 1}, {-4, 6}, {-9, 1}, {-9, 6}};
        QTest::newRow("dual") << 0x18 << QVector<QPointF> {{1, 1}, {6, 1}, {11, 1}, {11, -4}, {6, -4}, {1, -4}};
        QTest::newRow("dual columns") << 0x1C << QVector<QPointF> {{1, 1}, {1, -4}, {6, -4}, {6, 1}, {11, 1}, {11, -4}};
        // Gaps between ranges: 5 mm between the squares' edges, a pitch of 7.
        QTest::newRow("gaps") << 0x00 << QVector<QPointF> {{1, 1}, {8, 1}, {15, 1}, {1, -6}, {8, -6}, {15, -6}};
    }
    void rectangularArray()
    {
        QFETCH(int, flags);
        QFETCH(QVector<QPointF>, expected);
        ZurDocPtr doc = std::make_shared<ZurDoc>();
        auto sq = centredRect("S", 1, 1, 2, 2);
        doc->addShape({sq});
        ArrayParam p;
        p.enable = 1;
        p.horCount = 3;
        p.verCount = 2;
        p.horSpace = p.verSpace = 5.0;
        p.flags = uint8_t(flags);
        ShapeList list {sq};
        QCOMPARE(doc->arrayShape(list, p, false), kErrSuccess);
        // The list grows from the original to all six shapes, the original first, and the drawing
        // has them in the same order. The expected centres can therefore be compared by index.
        QCOMPARE(list.size(), size_t(6));
        QCOMPARE(list[0], ShapePtr(sq));
        QCOMPARE(doc->getShapeList(), list);
        const std::vector<PointF2d> c = centres(list);
        for (int i = 0; i < expected.size(); ++i)
            QVERIFY2(near(c[size_t(i)].x(), expected[i].x(), 1e-6) && near(c[size_t(i)].y(), expected[i].y(), 1e-6),
                     qPrintable(QString("%1: (%2, %3)").arg(i).arg(c[size_t(i)].x()).arg(c[size_t(i)].y())));
    }

    void circularArray_data()
    {
        QTest::addColumn<bool>("clockwise");
        QTest::addColumn<double>("start");
        QTest::addColumn<QVector<double>>("angles"); // of the copies' centres about the circle's centre
        QTest::newRow("clockwise from 0") << true << 0.0 << QVector<double> {0, -90, -180, -270};
        QTest::newRow("counter-clockwise from 0") << false << 0.0 << QVector<double> {0, 90, 180, 270};
        QTest::newRow("counter-clockwise from 30") << false << 30.0 << QVector<double> {30, 120, 210, 300};
    }
    void circularArray()
    {
        QFETCH(bool, clockwise);
        QFETCH(double, start);
        QFETCH(QVector<double>, angles);
        ZurDocPtr doc = std::make_shared<ZurDoc>();
        auto sq = centredRect("S", 0, 0, 2, 1);
        doc->addShape({sq});
        ArrayParam p;
        p.enable = 1;
        p.type = 1;
        p.circleCount = 4;
        p.radius = 10.0;
        p.startAngle = start;
        p.angleSpace = 90.0;
        p.clockwise = clockwise;
        ShapeList list {sq};
        QCOMPARE(doc->arrayShape(list, p, false), kErrSuccess);
        QCOMPARE(list.size(), size_t(4));
        // The shape sits at the start angle on the circle; its centre follows from that.
        const double s = start * kGeomPi / 180.0;
        // The shape stays at the origin, so the circle's centre lies 10 mm from it, opposite the
        // start angle. From 30 degrees it is at about (-8.66, -5), and the copy at 120 degrees
        // then lands at about (-13.66, 3.66).
        const PointF2d centre(-10.0 * std::cos(s), -10.0 * std::sin(s));
        // A copy turns by its angle less the start angle, so the original stays unturned. The
        // difference is folded into -180 to 180 before it is compared, which makes -270 and 90 the
        // same turn.
        for (int i = 0; i < 4; ++i) {
            const PointF2d c = list[size_t(i)]->getAnchorPoint();
            const double a = angles[i] * kGeomPi / 180.0;
            QVERIFY2(near(c.x(), centre.x() + 10 * std::cos(a), 1e-9)
                         && near(c.y(), centre.y() + 10 * std::sin(a), 1e-9),
                     qPrintable(QString("%1: (%2, %3)").arg(i).arg(c.x()).arg(c.y())));
            // Turned along the circle.
            QVERIFY(near(std::remainder(list[size_t(i)]->getRotatedAngle() - (angles[i] - start), 360.0), 0.0, 1e-9));
        }
    }

    void innerArrayOnAndOff()
    {
        ZurDocPtr doc = makeDoc();
        const ShapePtr a = byName(doc, "A");
        ArrayParam p;
        p.enable = 1;
        p.horCount = 4;
        ShapeList list {a};
        QCOMPARE(doc->arrayShape(list, p, true), kErrSuccess);
        // An inner array is a property of the shape: no copies appear in the list, and the shape's
        // own range widens to four squares and three default gaps of 10, 70 mm in all.
        QCOMPARE(list, ShapeList {a});
        QCOMPARE(a->getArrayParam(), p);
        QVERIFY(near(a->getRange().width(), 4 * 10 + 3 * 10.0, 1e-6));
        // The counts stay in the parameters; clearing enable alone must bring the range back to a
        // single square.
        p.enable = 0;
        QCOMPARE(doc->arrayShape(list, p, true), kErrSuccess);
        QVERIFY(near(a->getRange().width(), 10.0, 1e-6));
        QCOMPARE(doc->getUndoList().size(), size_t(3)); // the addition and the two arrays
    }

    // ---- path conversions

    void bezierEquivalents()
    {
        ZurDocPtr doc = makeDoc();
        // Four different corners, one of them sharp with radius 0, and the clockwise direction
        // take the conversion through the cases a plain rectangle does not have.
        auto rounded = centredRect("Rounded", -40, -40, 20, 10);
        rounded->changeArcRadius({PointF2d(2, 2), PointF2d(3, 1), PointF2d(0, 0), PointF2d(4, 4)});
        rounded->changeClockwise(true);
        doc->addShape({rounded});
        const ShapeList before = doc->getShapeList();
        // Measured before converting, because the group is kept as the same object and its members
        // are swapped. Measuring it through "before" afterwards would compare the new members with
        // themselves.
        std::vector<double> lengths;
        std::vector<Rect2dConcept> ranges;
        for (const ShapePtr& s : before) {
            lengths.push_back(markedLengthOf(*s));
            ranges.push_back(s->getRange());
        }
        const ShapeList groupMembers = byName(doc, "Group")->getSubShapeList();
        QCOMPARE(doc->toBezier(before), kErrSuccess);
        const ShapeList after = doc->getShapeList();
        QCOMPARE(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            const ShapePtr& s = after[i];
            QCOMPARE(s->getName(), before[i]->getName());
            if (s->type() == kShapeGroup) {
                QCOMPARE(s, before[i]); // the group stays, its members change kind
                for (const ShapePtr& m : s->getSubShapeList())
                    QCOMPARE(m->type(), kShapeBezier);
            } else {
                QCOMPARE(s->type(), kShapeBezier);
            }
            // Curves may differ slightly from the original outline, so the length may be off by 2
            // percent. The small constant keeps the tolerance above zero for a shape without any
            // outline length.
            QVERIFY2(near(markedLengthOf(*s), lengths[i], 0.02 * lengths[i] + 1e-9), s->getName().c_str());
            QVERIFY(near(s->getRange().width(), ranges[i].width(), 0.02)
                    && near(s->getRange().height(), ranges[i].height(), 0.02));
            QVERIFY(near(s->getRange().center().x(), ranges[i].center().x(), 0.02));
        }
        QCOMPARE(byName(doc, "A")->getPenNo(), uint8_t(3));
        QCOMPARE(byName(doc, "Filled")->getFillParam(), hatch(0.5));
        // The converted outline must still count as closed, or the fill it took over could not be
        // applied.
        QVERIFY(byName(doc, "Filled")->supportFill());
    }

    void dashedOutlines()
    {
        ZurDocPtr doc = std::make_shared<ZurDoc>();
        auto line = polyline("Line", {{{0, 0}, {10, 0}}});
        auto sq = centredRect("Square", 20, 0);
        sq->changeFillParam(hatch(1));
        auto group = std::make_shared<GroupEntity>("Group");
        group->changeSubShapeList({polyline("Inner", {{{0, 10}, {5, 10}}})});
        group->scaleEx(2.0, 2.0, PointF2d(0, 10)); // 10 mm long in the document
        doc->addShape({line, sq, group});
        QCOMPARE(doc->toDotted(doc->getShapeList(), 1.0f, 0.5f), kErrSuccess);

        const auto dashedLine = std::dynamic_pointer_cast<PolylineEntity>(doc->getShapeList()[0]);
        QVERIFY(dashedLine);
        const PathsConcept& d = dashedLine->getPaths();
        // A dash of 1 and a gap of 0.5 repeat every 1.5 mm, so dashes start at 0, 1.5, 3 and so on
        // up to 9. That makes seven, and the last one ends exactly at the line's end, 10.
        QCOMPARE(d.paths.size(), size_t(7));
        QVERIFY(near(d.paths[1].points.front().x(), 1.5, 1e-6) && near(d.paths[1].points.back().x(), 2.5, 1e-6));
        QVERIFY(near(d.paths.back().points.back().x(), 10.0, 1e-6));
        QVERIFY(!dashedLine->getClosed());

        // The square's 40 mm outline keeps two thirds inked; an open result has no fill.
        const ShapePtr dashedSquare = doc->getShapeList()[1];
        // The tolerance is one dash. A single run round the 40 mm outline gives 27 dashes, 27 mm
        // against the 26.67 expected. Starting afresh on every side would give seven per side, 28
        // mm, and fail.
        QVERIFY(near(markedLengthOf(*dashedSquare), 40.0 * 2.0 / 3.0, 1.0));
        QVERIFY(!dashedSquare->supportFill());

        // Inside the scaled group the dashes are 1 mm in the document too.
        const ShapePtr g = doc->getShapeList()[2];
        QCOMPARE(g->type(), kShapeGroup);
        // The inner line is 5 mm long in the group and 10 mm in the document. Seven dashes of 1 mm
        // show that the lengths were converted for the scale; dashes measured inside the group
        // would come out at 2 mm.
        size_t dashes = 0;
        for (const PathsConcept& grp : g->getLogicPath().groups)
            for (const PathF2d& p : grp.paths) {
                ++dashes;
                QVERIFY(near(polylineLength(p.points), 1.0, 1e-9));
            }
        QCOMPARE(dashes, size_t(7));
    }

    void crossingsRemoved()
    {
        ZurDocPtr doc = std::make_shared<ZurDoc>();
        auto h = polyline("H", {{{-5, 0}, {5, 0}}});
        auto v = polyline("V", {{{0, -5}, {0, 5}}});
        auto far = polyline("Far", {{{20, 0}, {30, 0}}});
        doc->addShape({h, v, far});
        QCOMPARE(doc->removeCross(doc->getShapeList(), 1.0f), kErrSuccess);
        const ShapeList l = doc->getShapeList();
        QCOMPARE(l[0], ShapePtr(h)); // lower in the drawing: untouched
        QCOMPARE(l[2], ShapePtr(far));
        const auto cut = std::dynamic_pointer_cast<PolylineEntity>(l[1]);
        // The cut shape is a new object under the old name, so handles to the former one no longer
        // point into the drawing.
        QVERIFY(cut && cut != v);
        QCOMPARE(cut->getName(), std::string("V"));
        QCOMPARE(cut->getPaths().paths.size(), size_t(2));
        // Two pieces with 8 of the 10 mm left: a gap of 1 takes 2 mm out of the line at the
        // crossing.
        QVERIFY(near(markedLengthOf(*cut), 8.0, 1e-6));
        // Nothing crosses any more: a second pass changes nothing and leaves no step.
        const size_t steps = doc->getUndoList().size();
        QCOMPARE(doc->removeCross(doc->getShapeList(), 1.0f), kErrSuccess);
        QCOMPARE(doc->getUndoList().size(), steps);
    }

    void endsConnected()
    {
        ZurDocPtr doc = std::make_shared<ZurDoc>();
        auto first = polyline("First", {{{0, 0}, {10, 0}}});
        // This line starts 0.4 mm from the end of "First", within the gap of 0.5. The joined path
        // includes the bridge between them: 10 + 0.4 + 10 = 20.4.
        auto second = polyline("Second", {{{10.4, 0}, {10.4, 10}}});
        // Its two ends are about 0.36 mm apart (0.2 across, 0.3 up), so the shape is closed on
        // itself instead of being joined to another.
        auto u = polyline("U", {{{30, 0.3}, {30, 10}, {40, 10}, {40, 0}, {30.2, 0}}});
        doc->addShape({first, second, u});
        QCOMPARE(doc->autoConnect(doc->getShapeList(), 0.5f), kErrSuccess);
        const ShapeList l = doc->getShapeList();
        QCOMPARE(l.size(), size_t(2)); // "Second" went into "First"
        QCOMPARE(l[0]->getName(), std::string("First"));
        QVERIFY(near(markedLengthOf(*l[0]), 20.4, 1e-6));
        const auto closed = std::dynamic_pointer_cast<PolylineEntity>(l[1]);
        QVERIFY(closed && closed->getClosed());
        QVERIFY(closed->supportFill());
    }

    // Texts break up into their letters' outlines (a letter keeps its counter), and their
    // contours and Bézier copies follow the glyphs.
    void textOutlines()
    {
        const FontPtr font = FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType);
        QVERIFY2(font, "DejaVu Sans is installed by the package list");
        auto makeText = [&]() {
            auto t = std::make_shared<TextEntity>("Text", L"Oi");
            TextParam p = t->getTextParam();
            p.changeFont(font);
            p.changeFontSize(10.0f);
            t->changeTextParam(p);
            t->changeFillParam(hatch(0.2));
            // The text is turned, so the pieces, contours and curves must carry the shape's
            // transform as well as the glyph outlines.
            t->rotate(30.0, PointF2d(0, 0));
            return t;
        };
        ZurDocPtr doc = std::make_shared<ZurDoc>();
        auto text = makeText();
        doc->addShape({text});
        const double ink = PathOps::area(text->getFillRegion());
        const Rect2dConcept range = text->getRange();

        ShapeList pieces;
        QCOMPARE(doc->breakUpShape({text}, pieces, 200), kErrSuccess);
        // "O" with its counter, the stem of "i" and its dot.
        QCOMPARE(pieces.size(), size_t(3));
        QCOMPARE(doc->getShapeList(), pieces);
        // The first piece is "O" with two paths, the outer edge and the counter. Broken into
        // separate pieces, the counter would be filled and the ink total below would be too large.
        QCOMPARE(std::static_pointer_cast<BezierEntity>(pieces[0])->getBezierPaths().size(), size_t(2));
        double pieceInk = 0.0;
        Rect2dConcept united;
        for (const ShapePtr& piece : pieces) {
            QCOMPARE(piece->type(), kShapeBezier);
            QCOMPARE(piece->getFillParam(), hatch(0.2));
            pieceInk += PathOps::area(piece->getFillRegion());
            united = united.united(piece->getRange());
        }
        // The letters do not overlap, so the areas of the pieces add up to the ink of the whole
        // text.
        QVERIFY(near(pieceInk, ink, 1e-6));
        QVERIFY(near(united.width(), range.width(), 1e-6) && near(united.height(), range.height(), 1e-6));
        // At most two pieces: the rest stays in the last.
        QCOMPARE(doc->undo(), kErrSuccess);
        // The same handle works again because undo put back the original text object and not a new
        // one.
        QCOMPARE(doc->breakUpShape({text}, pieces, 2), kErrSuccess);
        QCOMPARE(pieces.size(), size_t(2));
        QCOMPARE(doc->undo(), kErrSuccess);

        // A contour outside the letters holds more area than the ink, inside less.
        ShapeList out;
        // Not added to the drawing, so the text is still its one shape when it is converted below.
        QCOMPARE(doc->contourShape({text}, 0.2f, false, kJointRound, out), kErrSuccess);
        QCOMPARE(out.size(), size_t(1));
        QVERIFY(PathOps::area(out[0]->getFillRegion()) > ink);
        QCOMPARE(doc->contourShape({text}, -0.2f, false, kJointRound, out), kErrSuccess);
        QVERIFY(PathOps::area(out[0]->getFillRegion()) < ink);

        QCOMPARE(doc->toBezier({text}), kErrSuccess);
        const ShapePtr bezier = doc->getShapeList()[0];
        QCOMPARE(bezier->type(), kShapeBezier);
        // The tolerance is far tighter than for the drawn shapes in bezierEquivalents(): the glyph
        // outlines have to carry over as they are, not be fitted anew.
        QVERIFY(near(PathOps::area(bezier->getFillRegion()), ink, 1e-6));
        QCOMPARE(bezier->getFillParam(), hatch(0.2));
    }

    void sorted()
    {
        ZurDocPtr doc = std::make_shared<ZurDoc>();
        auto a = centredRect("a", 10, 0, 1, 1), b = centredRect("b", 0, 0, 1, 1), c = centredRect("c", 0, 10, 1, 1),
             d = centredRect("d", 5, 5, 1, 1);
        auto icon = centredRect("fixed", 100, 100, 1, 1);
        // The listed shapes occupy places 0, 2, 3 and 4. Sorting hands out just those places
        // again, which is why the shape at index 1 does not move.
        doc->addShape({a, icon, b, c, d});
        // x + 0.4 y: b 0, c 4, d 7, a 10; the shape left out keeps its place.
        QCOMPARE(doc->sortShape({a, b, c, d}, 1.0f, 0.4f), kErrSuccess);
        QCOMPARE(doc->getShapeList(), (ShapeList {b, icon, c, d, a}));
        // -0.4 x - y: c -10, d -7, a -4, b 0.
        QCOMPARE(doc->sortShape(doc->getShapeList(), -0.4f, -1.0f), kErrSuccess);
        // "fixed" takes part this time, and its key of -0.4 x 100 - 100 = -140 puts it first.
        QCOMPARE(doc->getShapeList(), (ShapeList {icon, c, d, a, b}));
        // Sorted already: no step.
        const size_t steps = doc->getUndoList().size();
        QCOMPARE(doc->sortShape(doc->getShapeList(), -0.4f, -1.0f), kErrSuccess);
        QCOMPARE(doc->getUndoList().size(), steps);
    }
};

// The test class with its Q_OBJECT lives in this source file, so the output of moc has to be
// included here, after the class is complete.
QUORIX_TEST_MAIN(TestDocOps)
#include "tst_doc_ops.moc"
