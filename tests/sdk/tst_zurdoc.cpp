// The marking document and its file: undo restores the file byte for byte, save and open give
// an equal document, and every kind of bad file is refused without changing anything.

#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "doc/ActionGroupGuard.h"
#include "doc/ColorMgr.h"
#include "mark/Job.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeMgr.h"
#include "shape/TextEntity.h"
#include "shape/VirtualEntities.h"
#include "utils/Json.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <malloc.h>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

using quorix::test::readAll;
using quorix::test::tempFile;
using quorix::test::writeAll;

namespace {

std::wstring w(const QString& s)
{
    return s.toStdWString();
}

std::shared_ptr<RectangleEntity> rect(const std::string& name, double cx, double cy, double w = 10.0, double h = 10.0)
{
    auto r = std::make_shared<RectangleEntity>(name);
    r->changeWidth(w);
    r->changeHeight(h);
    r->translate(cx, cy);
    return r;
}

// A document with one shape of most kinds, user data of every JSON type, changed pens and axis.
ZurDocPtr makeRichDoc()
{
    auto doc = std::make_shared<ZurDoc>();
    doc->setTitle("样例 sample");

    auto r = rect("Rectangle1", 0, 0, 20, 10);
    r->changeArcRadius({PointF2d(2.5, 2.5), PointF2d(2.5, 2.5), PointF2d(1, 2), PointF2d(0, 0)});
    r->changePenNo(3);
    r->getUserData().set("Power", 55);
    r->getUserData().set("Speed", 1000.0);
    r->getUserData().set("Note", std::string("备注"));
    r->getUserData().set("Visible", true);

    auto e = std::make_shared<EllipseEntity>("Ellipse1");
    e->changeWidth(20);
    e->changeHeight(10);
    e->changeSweepAngle(270);

    auto poly = std::make_shared<PolygonEntity>("Polygon1");
    poly->changeSideCount(7);
    poly->rotate(15, PointF2d(3, 4));

    auto line = std::make_shared<PolylineEntity>("Polyline1");
    PathsConcept paths;
    for (int i = 0; i < 2; ++i) {
        PathF2d p;
        p.points = {PointF2d(i, 0), PointF2d(i + 10.25, 3), PointF2d(i + 1.0 / 3.0, 7)};
        paths.paths.push_back(p);
    }
    line->changePaths(paths);

    auto bez = std::make_shared<BezierEntity>("Bezier1");
    BezierPaths bps(2);
    bps[0].segments.push_back(BezierSegment::fromLine(PointF2d(0, 0), PointF2d(10, 10)));
    bps[1].segments.push_back(BezierSegment::fromLine(PointF2d(20, 0), PointF2d(30, -5)));
    bps[1].closed = true;
    bez->changeBezierPaths(bps);

    auto group = std::make_shared<GroupEntity>("Group1");
    group->changeSubShapeList({rect("m1", 0, 0), rect("m2", 30, 0, 4, 4)});
    group->translate(-40, 20);

    auto timer = std::make_shared<TimerEntity>("Timer1");
    timer->changeTime(250);
    timer->translate(60, 60);

    doc->addShape({r, e, poly, line, bez, group, timer});
    doc->translate({timer}, 1, 1); // the newest step is no insertion

    ZurPenArray pens = doc->getZurPenArray();
    pens[5].setName("钢 steel");
    pens[5].laserPower = 77;
    pens[5].runSpeed = 1234.5f;
    doc->setZurPenArray(pens);
    doc->setDefaultPenId(2);
    doc->setAxisType(1, 157.5f);
    doc->getColorMgr().setColor(4, utils::Color::from_rgb(1, 2, 3));
    return doc;
}

// A change made to a document before it is saved.
using Change = std::function<void(ZurDoc&)>;

// A document whose writer skips the reader's checks: it makes the files of other writers that
// the reader must refuse.
class UncheckedDoc : public ZurDoc {
protected:
    SdkError checkReadShapes(const std::vector<ShapePtr>&) const override { return kErrSuccess; }
    SdkError checkProperties(const utils::JsonObject&) const override { return kErrSuccess; }
};

// A picture of a few pixels with its grey power map.
std::shared_ptr<ImageEntity> picture(const std::string& name, const PointPowerMap& map)
{
    auto img = std::make_shared<ImageEntity>(name);
    QImage q(4, 3, QImage::Format_RGB32);
    q.fill(Qt::gray);
    img->changeOriginalImage(utils::Image::fromQImage(q, 100.0, 100.0));
    img->changeMarkMode(kImageMarkGrey);
    img->changeEnablePowerMap(true);
    img->changePowerMap(map);
    return img;
}

// Every record of the document's shapes, to compare two documents by.
std::vector<std::string> shapeRecords(const ZurDocPtr& doc)
{
    std::vector<std::string> out;
    for (const ShapePtr& s : doc->getShapeList()) {
        utils::JsonObject o;
        s->save(o);
        out.push_back(o.toJson(true));
    }
    return out;
}

ShapePtr byName(const ZurDocPtr& doc, const std::string& name)
{
    for (const ShapePtr& s : doc->getShapeList())
        if (s->getName() == name)
            return s;
    return ShapePtr();
}

// Counts announcements per document.
class Recorder : public DocEntity::Announcer {
public:
    void docShapeChanged(std::shared_ptr<DocEntity> doc, const ShapeList& shapes) override
    {
        changes.push_back({doc.get(), shapes});
    }
    void selectedShapeChanged(std::shared_ptr<DocEntity> doc) override { selections.push_back(doc.get()); }

    std::vector<std::pair<const DocEntity*, ShapeList>> changes;
    std::vector<const DocEntity*> selections;
};

// Installs an announcer for a scope, so that a failing check cannot leave a dangling one behind.
class Listening {
public:
    explicit Listening(DocEntity::Announcer* a) { DocEntity::setAnnouncer(a); }
    ~Listening() { DocEntity::setAnnouncer(nullptr); }
};

// The edits of the undo table; each is one undo step. (An in-place change handed to editShape as
// both old and new cannot be undone to what it was before: the document never saw that state.)
using Edit = std::function<void(const ZurDocPtr&)>;

const std::map<QString, Edit>& edits()
{
    static const std::map<QString, Edit> table = {
        {"move", [](const ZurDocPtr& d) { d->translate({byName(d, "Rectangle1")}, 1.1, -2.2); }},
        {"moveTo", [](const ZurDocPtr& d) { d->translateTo(d->getShapeList(), 3.3, 4.4); }},
        {"scale",
         [](const ZurDocPtr& d) {
             d->scale({byName(d, "Ellipse1"), byName(d, "Bezier1")}, 1.7, 0.3);
         }},
        {"rotate", [](const ZurDocPtr& d) { d->rotate(d->getShapeList(), 33.3); }},
        {"shear", [](const ZurDocPtr& d) { d->shear({byName(d, "Polygon1")}, 20, 10, PointF2d(1, 1)); }},
        {"mirror", [](const ZurDocPtr& d) { d->mirror(d->getShapeList(), false, true); }},
        {"align", [](const ZurDocPtr& d) { d->alignShape(d->getShapeList(), kDistributeVertical); }},
        {"add", [](const ZurDocPtr& d) { d->addShape({rect("Added", 7, 7)}); }},
        {"delete",
         [](const ZurDocPtr& d) {
             d->delShape({byName(d, "Ellipse1"), byName(d, "Timer1")});
         }},
        {"deleteByName", [](const ZurDocPtr& d) { d->delShape(std::string("Polyline1")); }},
        {"edit",
         [](const ZurDocPtr& d) {
             const ShapePtr live = byName(d, "Rectangle1");
             auto c = std::static_pointer_cast<RectangleEntity>(live->clone(false));
             c->changeWidth(99);
             c->getUserData().set("Power", 12);
             d->editShape({live}, c);
         }},
        {"editClass",
         [](const ZurDocPtr& d) { d->editShape({byName(d, "Polygon1")}, std::make_shared<EllipseEntity>("E2")); }},
        {"order",
         [](const ZurDocPtr& d) {
             ShapeList l = d->getShapeList();
             std::reverse(l.begin(), l.end());
             d->setShapeList(l);
         }},
        {"group",
         [](const ZurDocPtr& d) {
             ShapePtr g;
             d->createShapeGroup({byName(d, "Ellipse1"), byName(d, "Rectangle1")}, g);
         }},
        {"breakUp",
         [](const ZurDocPtr& d) {
             ShapeList pieces;
             d->breakUpShape({byName(d, "Group1"), byName(d, "Polyline1"), byName(d, "Bezier1")}, pieces, 200);
         }},
        {"pen", [](const ZurDocPtr& d) { d->setPenId(d->getShapeList(), 9); }},
        {"copy",
         [](const ZurDocPtr& d) {
             d->copyShape({byName(d, "Bezier1"), byName(d, "Group1")}, nullptr, PointF2d(-7, 8), 1);
         }},
        {"copyInPlace", [](const ZurDocPtr& d) { d->copyShape({byName(d, "Timer1")}, nullptr, 1); }},
        {"groupOfThree",
         [](const ZurDocPtr& d) {
             ActionGroupGuard g(d);
             d->translate({byName(d, "Timer1")}, 5, 5);
             d->addShape({rect("InGroup", 1, 1)});
             d->delShape({byName(d, "Bezier1")});
         }},
    };
    return table;
}

// A PNG of w x h pixels of one colour.
QByteArray pngOf(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An SVG drawing of `uses` pictures, each holding `png` itself.
QByteArray svgOfPictures(const QByteArray& png, int uses)
{
    QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100mm\" height=\"100mm\" "
                     "viewBox=\"0 0 100 100\">";
    for (int i = 0; i < uses; ++i)
        svg += "<image x=\"" + QByteArray::number(i % 100) + "\" y=\"" + QByteArray::number(i / 100)
               + "\" width=\"1\" height=\"1\" href=\"data:image/png;base64," + png.toBase64() + "\"/>";
    return svg + "</svg>";
}

// How many pictures a document holds, group members too.
int pictureCount(const ShapeList& shapes)
{
    int n = 0;
    for (const ShapePtr& s : shapes)
        n += (std::dynamic_pointer_cast<ImageEntity>(s) ? 1 : 0) + pictureCount(s->getSubShapeList());
    return n;
}

// A way pictures come into a document: kErrSuccess when `picture` (or one like it) came in, else
// why not where the road tells it (kErrFailed where it does not).
using PictureRoad = std::function<SdkError(const ZurDocPtr& doc, const std::shared_ptr<ImageEntity>& picture)>;

// The lowered bounds of what a document may hold go back with the test that set them.
struct DocumentBoundsForTest {
    ~DocumentBoundsForTest()
    {
        DocEntity::setMaxFileBytesForTests(0);
        ShapeMgr::setDocumentMaxPictureBytesForTests(0);
    }
};

} // namespace

Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(PictureRoad)

class TestZurDoc : public QObject {
    Q_OBJECT

private slots:
    void newDocument()
    {
        auto doc = std::make_shared<ZurDoc>();
        const ZurPenArray pens = doc->getZurPenArray();
        QCOMPARE(pens.size(), size_t(32));
        for (size_t i = 0; i < pens.size(); ++i)
            QCOMPARE(pens[i].penId, int32_t(i));
        QCOMPARE(doc->getDefaultPenId(), 0);
        QVERIFY(!doc->isContentChanged());
        QVERIFY(doc->getFilePath().empty());
        QCOMPARE(doc->save(), kErrIllegalPath);

        // The file holds the 32 default pens.
        const QString path = tempFile("new.orzr");
        QCOMPARE(doc->saveAs(w(path)), kErrSuccess);
        utils::JsonObject top;
        QCOMPARE(utils::JsonObject::fromJson(readAll(path).toStdString(), top), kErrSuccess);
        utils::JsonArray filePens;
        QCOMPARE(top.get("pens", filePens), kErrSuccess);
        QCOMPARE(filePens.size(), size_t(32));
        for (size_t i = 0; i < filePens.size(); ++i) {
            int id = -1, power = 0;
            double speed = 0;
            std::string name;
            QCOMPARE(filePens.at(i).toObject().get("penId", id), kErrSuccess);
            QCOMPARE(id, int(i));
            QCOMPARE(filePens.at(i).toObject().get("laserPower", power), kErrSuccess);
            QCOMPARE(power, 60);
            QCOMPARE(filePens.at(i).toObject().get("runSpeed", speed), kErrSuccess);
            QCOMPARE(speed, 2000.0);
            QCOMPARE(filePens.at(i).toObject().get("penName", name), kErrSuccess);
            QCOMPARE(name, std::string("Default"));
            QCOMPARE(filePens.at(i).toObject().size(), size_t(29));
        }
    }

    // ---- undo restores the file byte for byte

    void undoRestoresFile_data()
    {
        QTest::addColumn<QStringList>("sequence");
        for (const auto& kv : edits())
            QTest::newRow(qPrintable(kv.first)) << QStringList {kv.first};
        QTest::newRow("move twice") << QStringList {"move", "move"};
        QTest::newRow("edit then undoable class change") << QStringList {"edit", "editClass", "order"};
        QTest::newRow("structure mix") << QStringList {"add", "group", "breakUp", "delete", "copy"};
        QTest::newRow("geometry mix") << QStringList {"rotate", "scale", "shear", "mirror", "align", "moveTo"};
        QTest::newRow("everything") << QStringList {"pen",     "copyInPlace", "groupOfThree", "order", "edit",
                                                    "breakUp", "group",       "deleteByName", "rotate"};
    }
    void undoRestoresFile()
    {
        QFETCH(QStringList, sequence);
        const QString saved = tempFile("undo_saved.orzr"), edited = tempFile("undo_edited.orzr"),
                      undone = tempFile("undo_undone.orzr"), redone = tempFile("undo_redone.orzr");
        ZurDocPtr doc = makeRichDoc();
        QCOMPARE(doc->saveAs(w(saved)), kErrSuccess);
        const size_t stepsBefore = doc->getUndoList().size();

        for (const QString& name : sequence)
            edits().at(name)(doc);
        const int steps = static_cast<int>(doc->getUndoList().size() - stepsBefore);
        QCOMPARE(steps, sequence.size());
        QVERIFY(doc->isContentChanged());
        QCOMPARE(doc->saveAs(w(edited)), kErrSuccess);
        QVERIFY(readAll(edited) != readAll(saved));

        for (int i = 0; i < steps; ++i)
            QCOMPARE(doc->undo(), kErrSuccess);
        QCOMPARE(doc->saveAs(w(undone)), kErrSuccess);
        QCOMPARE(readAll(undone), readAll(saved));

        QCOMPARE(doc->redo(steps), kErrSuccess);
        QCOMPARE(doc->saveAs(w(redone)), kErrSuccess);
        QCOMPARE(readAll(redone), readAll(edited));
    }

    void identityThroughUndo()
    {
        ZurDocPtr doc = makeRichDoc();
        const ShapeList before = doc->getShapeList();
        const ShapePtr live = byName(doc, "Rectangle1");
        edits().at("edit")(doc);
        edits().at("delete")(doc);
        edits().at("order")(doc);
        doc->undo(3);
        QCOMPARE(doc->getShapeList(), before); // the same objects, in the same order
        doc->redo(3);
        doc->undo(3);
        QCOMPARE(doc->getShapeList(), before);
        QCOMPARE(byName(doc, "Rectangle1").get(), live.get());
    }

    // ---- modified flag

    void modifiedFlag()
    {
        const QString path = tempFile("modified.orzr");
        ZurDocPtr doc = makeRichDoc();
        QVERIFY(doc->isContentChanged());
        QCOMPARE(doc->saveAs(w(path)), kErrSuccess);
        QVERIFY(!doc->isContentChanged());

        edits().at("move")(doc);
        QVERIFY(doc->isContentChanged());
        doc->undo();
        QVERIFY(!doc->isContentChanged()); // back where it was saved
        doc->redo();
        QCOMPARE(doc->save(), kErrSuccess);
        QVERIFY(!doc->isContentChanged());
        doc->undo();
        QVERIFY(doc->isContentChanged());
        doc->redo();
        QVERIFY(!doc->isContentChanged());

        // Selection is no change; user data written in place, pens and the default pen are.
        doc->selectShape(doc->getShapeList());
        QVERIFY(!doc->isContentChanged());
        byName(doc, "Timer1")->getUserData().set("LightId", 1);
        QVERIFY(doc->isContentChanged());
        QCOMPARE(doc->save(), kErrSuccess);
        doc->setDefaultPenId(7);
        QVERIFY(doc->isContentChanged());
        QCOMPARE(doc->save(), kErrSuccess);
        doc->setAxisType(0, 10.0f);
        QVERIFY(doc->isContentChanged());

        // A failed write keeps the flag and the file.
        const QByteArray onDisk = readAll(path);
        QCOMPARE(doc->saveAs(w(tempFile("no/such/folder/x.orzr"))), kErrWrite);
        QVERIFY(doc->isContentChanged());
        QCOMPARE(doc->getFilePath().toQString(), path);
        QCOMPARE(readAll(path), onDisk);
    }

    // A placement edit and its undo leave a write made in place before them unsaved; without the
    // write, undoing the edit is back where the document was saved.
    void inPlaceWriteStaysUnsavedThroughPlacements_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<bool>("written");
        QTest::addColumn<bool>("changed");
        for (const char* edit : {"move", "rotate", "scale"}) {
            const QString e = QString::fromLatin1(edit);
            QTest::addRow("%s, written", edit) << QStringList {e} << true << true;
            QTest::addRow("%s undone, written", edit) << QStringList {e, "undo"} << true << true;
            QTest::addRow("%s undone and redone, written", edit) << QStringList {e, "undo", "redo"} << true << true;
            QTest::addRow("%s undone, nothing written", edit) << QStringList {e, "undo"} << false << false;
        }
    }
    void inPlaceWriteStaysUnsavedThroughPlacements()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, written);
        QFETCH(bool, changed);
        ZurDocPtr doc = makeRichDoc();
        QCOMPARE(doc->saveAs(w(tempFile("in_place.orzr"))), kErrSuccess);
        QVERIFY(!doc->isContentChanged());
        if (written)
            for (const char* name : {"Rectangle1", "Ellipse1"})
                byName(doc, name)->getUserData().set("Power", 42.5);
        for (const QString& step : steps) {
            if (step == "undo")
                QCOMPARE(doc->undo(), kErrSuccess);
            else if (step == "redo")
                QCOMPARE(doc->redo(), kErrSuccess);
            else
                edits().at(step)(doc);
        }
        QCOMPARE(doc->isContentChanged(), changed);
    }

    // ---- save and open

    void saveOpenRoundTrip()
    {
        const QString first = tempFile("round_1.orzr"), second = tempFile("round_2.orzr");
        ZurDocPtr doc = makeRichDoc();
        QCOMPARE(doc->saveAs(w(first)), kErrSuccess);
        QCOMPARE(doc->getFilePath().toQString(), first);

        SdkError err = kErrFailed;
        Recorder rec;
        Listening listening(&rec);
        ZurDocPtr back = ZurDocMgr::instance()->openDoc(w(first), err);
        DocEntity::setAnnouncer(nullptr);
        QCOMPARE(err, kErrSuccess);
        QVERIFY(rec.changes.empty()); // nobody could have seen the new document change
        QVERIFY(back);
        QVERIFY(!back->isContentChanged());
        QVERIFY(back->getUndoList().empty());
        QCOMPARE(back->getTitle(), doc->getTitle());
        QCOMPARE(back->getDefaultPenId(), 2);
        int axis = 0;
        float circumference = 0;
        back->getAxisType(axis, circumference);
        QCOMPARE(axis, 1);
        QCOMPARE(circumference, 157.5f);
        QCOMPARE(back->getZurPenArray()[5].name(), std::string("钢 steel"));
        QCOMPARE(back->getZurPenArray()[5].runSpeed, 1234.5f);
        QVERIFY(back->getColorMgr() == doc->getColorMgr());

        const ShapeList a = doc->getShapeList(), b = back->getShapeList();
        QCOMPARE(b.size(), a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            QCOMPARE(b[i]->type(), a[i]->type());
            QCOMPARE(b[i]->getName(), a[i]->getName());
            QCOMPARE(b[i]->uuid(), a[i]->uuid());
            QVERIFY(b[i]->getUserData() == a[i]->getUserData());
            QVERIFY(ZurDoc::getShapeLogicPath(b[i]) == ZurDoc::getShapeLogicPath(a[i]));
        }
        int64_t power = 0;
        QCOMPARE(byName(back, "Rectangle1")->getUserData().get("Power", power), kErrSuccess);
        double speed = 0;
        QCOMPARE(byName(back, "Rectangle1")->getUserData().get("Speed", speed), kErrSuccess);
        QCOMPARE(byName(back, "Rectangle1")->getUserData().get("Power", speed), kErrTypeMismatch);

        QCOMPARE(back->saveAs(w(second)), kErrSuccess);
        QCOMPARE(readAll(second), readAll(first));
    }

    void chinesePathAndCompactText()
    {
        QDir(quorix::test::tempRoot()).mkpath("文档");
        const QString path = tempFile("文档/图形.orzr");
        ZurDocPtr doc = makeRichDoc();
        SeriOption compact;
        compact.compact = true;
        QCOMPARE(doc->saveAs(w(path), compact), kErrSuccess);
        QVERIFY(!readAll(path).trimmed().contains('\n'));
        auto back = std::make_shared<ZurDoc>();
        QCOMPARE(back->open(w(path)), kErrSuccess);
        QCOMPARE(back->getFilePath().toQString(), path);
        QCOMPARE(back->getShapeList().size(), doc->getShapeList().size());
    }

    void unknownKeysKept()
    {
        const QString path = tempFile("unknown.orzr"), again = tempFile("unknown_again.orzr");
        ZurDocPtr doc = makeRichDoc();
        QCOMPARE(doc->saveAs(w(path)), kErrSuccess);

        // Add keys a later program might write: at the top, in a shape, in a pen.
        utils::JsonObject top;
        QCOMPARE(utils::JsonObject::fromJson(readAll(path).toStdString(), top), kErrSuccess);
        top.set("futureTop", std::string("kept"));
        utils::JsonArray shapes;
        top.get("shapes", shapes);
        shapes.at(0).objectPtr()->set("futureShapeKey", 42);
        top.set("shapes", shapes);
        utils::JsonArray pens;
        top.get("pens", pens);
        pens.at(1).objectPtr()->set("futurePenKey", 1.5);
        top.set("pens", pens);
        writeAll(path, QByteArray::fromStdString(top.toJson()));

        auto back = std::make_shared<ZurDoc>();
        QCOMPARE(back->open(w(path)), kErrSuccess);
        QCOMPARE(back->saveAs(w(again)), kErrSuccess);
        utils::JsonObject written;
        QCOMPARE(utils::JsonObject::fromJson(readAll(again).toStdString(), written), kErrSuccess);
        std::string text;
        QCOMPARE(written.get("futureTop", text), kErrSuccess);
        QCOMPARE(text, std::string("kept"));
        written.get("shapes", shapes);
        int64_t v = 0;
        QCOMPARE(shapes.at(0).toObject().get("futureShapeKey", v), kErrSuccess);
        QCOMPARE(v, int64_t(42));
        written.get("pens", pens);
        double d = 0;
        QCOMPARE(pens.at(1).toObject().get("futurePenKey", d), kErrSuccess);
        QCOMPARE(d, 1.5);
    }

    // ---- bad files

    void truncatedFile_data()
    {
        QTest::addColumn<bool>("whole");
        QTest::addColumn<int>("stride");
        // Every byte of a small file (no pens or colours: they take their defaults), and a
        // complete file cut at every 97th byte.
        QTest::newRow("small file, every byte") << false << 1;
        QTest::newRow("whole file, every 97th byte") << true << 97;
    }
    void truncatedFile()
    {
        QFETCH(bool, whole);
        QFETCH(int, stride);
        const QString good = tempFile("cut_good.orzr"), own = tempFile("cut_own.orzr");
        auto source = std::make_shared<ZurDoc>();
        auto r = rect("R", 1, 2);
        r->getUserData().set("Speed", 100.0);
        source->addShape({r});
        SeriOption compact;
        compact.compact = true;
        QCOMPARE(source->saveAs(w(good), compact), kErrSuccess);
        if (!whole) {
            utils::JsonObject top;
            QCOMPARE(utils::JsonObject::fromJson(readAll(good).toStdString(), top), kErrSuccess);
            top.remove("pens");
            top.remove("colors");
            writeAll(good, QByteArray::fromStdString(top.toJson(true)));
        }
        const QByteArray bytes = readAll(good).trimmed();

        // The document that tries to open the cut files, with content and a file of its own.
        ZurDocPtr doc = makeRichDoc();
        QCOMPARE(doc->saveAs(w(own)), kErrSuccess);
        const QByteArray ownBytes = readAll(own);
        const ShapeList shapes = doc->getShapeList();

        for (int n = 0; n < bytes.size(); n += stride) {
            // A new file each time: rewriting one file makes the file system flush it on close.
            const QString cut = tempFile(QString("cut_%1.orzr").arg(n));
            const QByteArray prefix = bytes.left(n);
            writeAll(cut, prefix);
            const SdkError err = doc->open(w(cut));
            if (err != kErrParser)
                QFAIL(qPrintable(QString("cut at %1 gave 0x%2").arg(n).arg(err, 0, 16)));
            if (doc->getShapeList() != shapes || doc->isContentChanged() || doc->getFilePath().toQString() != own)
                QFAIL(qPrintable(QString("cut at %1 changed the document").arg(n)));
            if (readAll(cut) != prefix)
                QFAIL(qPrintable(QString("cut at %1 changed the file").arg(n)));
            QFile::remove(cut);
        }
        QCOMPARE(doc->save(), kErrSuccess);
        QCOMPARE(readAll(own), ownBytes);
        // The whole file opens, announced as a change of structure.
        Recorder rec;
        Listening listening(&rec);
        QCOMPARE(doc->open(w(good)), kErrSuccess);
        DocEntity::setAnnouncer(nullptr);
        QCOMPARE(rec.changes.size(), size_t(1));
        QCOMPARE(rec.changes[0].first, static_cast<const DocEntity*>(doc.get()));
        QVERIFY(rec.changes[0].second.empty());
        QCOMPARE(doc->getShapeList().size(), size_t(1));
        QCOMPARE(doc->getShapeList().front()->uuid(), r->uuid());
        QCOMPARE(doc->getZurPenArray().size(), size_t(32));
    }

    void refusedFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<uint>("code");
        QTest::newRow("empty") << QByteArray() << uint(kErrParser);
        QTest::newRow("not json") << QByteArray("hello") << uint(kErrParser);
        QTest::newRow("trailing garbage")
            << QByteArray(R"({"format":"quorix-document","version":1} x)") << uint(kErrParser);
        QTest::newRow("array of another program") << QByteArray("[1,2,3]") << uint(kErrTypeMismatch);
        QTest::newRow("object of another program")
            << QByteArray(R"({"name":"drawing","items":[{"kind":"line"}]})") << uint(kErrTypeMismatch);
        QTest::newRow("other format") << QByteArray(R"({"format":"other-document","version":1})")
                                      << uint(kErrTypeMismatch);
        QTest::newRow("newer version") << QByteArray(R"({"format":"quorix-document","version":2,"shapes":[]})")
                                       << uint(kErrIllegalVersion);
        QTest::newRow("version as text") << QByteArray(R"({"format":"quorix-document","version":"1"})")
                                         << uint(kErrIllegalVersion);
        QTest::newRow("shape without type")
            << QByteArray(R"({"format":"quorix-document","version":1,"shapes":[{"name":"x"}]})")
            << uint(kErrIllegalShape);
        QTest::newRow("shape not an object")
            << QByteArray(R"({"format":"quorix-document","version":1,"shapes":[5]})") << uint(kErrIllegalShape);
        QTest::newRow("malformed matrix")
            << QByteArray(R"({"format":"quorix-document","version":1,"shapes":[{"type":5,"matrix":"none"}]})")
            << uint(kErrIllegalShape);
        QTest::newRow("shapes not a list")
            << QByteArray(R"({"format":"quorix-document","version":1,"shapes":{}})") << uint(kErrParser);
        QTest::newRow("pens not a list") << QByteArray(R"({"format":"quorix-document","version":1,"pens":7})")
                                         << uint(kErrParser);
        QTest::newRow("pen not an object")
            << QByteArray(R"({"format":"quorix-document","version":1,"pens":[7]})") << uint(kErrParser);
        QTest::newRow("pen of the wrong type")
            << QByteArray(R"({"format":"quorix-document","version":1,"pens":[{"laserPower":"high"}]})")
            << uint(kErrParser);
        // A float cannot hold these: they would open as infinity and vanish at the next save.
        QTest::newRow("pen speed beyond a float")
            << QByteArray(R"({"format":"quorix-document","version":1,"pens":[{"runSpeed":1e39}]})")
            << uint(kErrOutOfRange);
        QTest::newRow("pen frequency below a float")
            << QByteArray(R"({"format":"quorix-document","version":1,"pens":[{},{"laserFreq":-3.5e38}]})")
            << uint(kErrOutOfRange);
        QTest::newRow("pen count beyond an int")
            << QByteArray(R"({"format":"quorix-document","version":1,"pens":[{"markCount":4294967296}]})")
            << uint(kErrOutOfRange);
        QTest::newRow("axis circumference beyond a float")
            << QByteArray(R"({"format":"quorix-document","version":1,"axisCircumference":1e300})")
            << uint(kErrOutOfRange);
        QTest::newRow("bad colour") << QByteArray(R"({"format":"quorix-document","version":1,"colors":["red"]})")
                                    << uint(kErrParser);
    }
    void refusedFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(uint, code);
        const QString bad = tempFile("bad.orzr"), own = tempFile("bad_own.orzr");
        writeAll(bad, content);
        ZurDocPtr doc = makeRichDoc();
        QCOMPARE(doc->saveAs(w(own)), kErrSuccess);
        const QByteArray ownBytes = readAll(own);
        const ShapeList shapes = doc->getShapeList();
        const ZurPenArray pens = doc->getZurPenArray();

        // A shape record the reader cannot make a shape of is named in the log, at each open.
        const auto expectShapeRefused = [&] {
            if (code == kErrIllegalShape)
                quorix::test::expectWarning(bad + QStringLiteral(": shape record 0 is malformed (0x210006)"));
            // A pen value refused for its range is named in the log.
            if (code == kErrOutOfRange && QByteArray(QTest::currentDataTag()).startsWith("pen "))
                quorix::test::expectWarning(QRegularExpression(QStringLiteral("pen \\d+: \"\\w+\" is out of range")));
        };
        Recorder rec;
        Listening listening(&rec);
        expectShapeRefused();
        QCOMPARE(uint(doc->open(w(bad))), code);
        DocEntity::setAnnouncer(nullptr);
        QVERIFY(rec.changes.empty() && rec.selections.empty());
        QCOMPARE(doc->getShapeList(), shapes);
        QVERIFY(static_cast<const std::vector<ZurPenParam>&>(doc->getZurPenArray()) == pens);
        QVERIFY(!doc->isContentChanged());
        QCOMPARE(doc->getFilePath().toQString(), own);
        QCOMPARE(readAll(bad), content);
        QCOMPARE(doc->save(), kErrSuccess);
        QCOMPARE(readAll(own), ownBytes);

        SdkError err = kErrSuccess;
        expectShapeRefused();
        QVERIFY(!ZurDocMgr::instance()->openDoc(w(bad), err));
        QCOMPARE(uint(err), code);
    }

    // Marking values outside the pen ranges (those of the pen exchange file) refuse the document,
    // whether a pen or a shape's own value holds them: the document stays as it was and no marking
    // job gets such a value. Values at the edges open.
    void markingValuesOutOfRange_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("logged"); // empty: the file opens
        const auto pen = [](int index, std::function<void(ZurPenParam&)> set) {
            return Change([index, set](ZurDoc& d) {
                ZurPenArray pens = d.getZurPenArray();
                set(pens[size_t(index)]);
                d.setZurPenArray(pens);
            });
        };
        const auto own = [](const char* shape, const char* key, double value) {
            return Change([shape, key, value](ZurDoc& d) {
                for (const ShapePtr& s : d.getShapeList()) {
                    const ShapeList members = s->getSubShapeList();
                    for (const ShapePtr& m : members.empty() ? ShapeList {s} : members)
                        if (m->getName() == shape)
                            m->getUserData().set(key, value);
                }
            });
        };
        QTest::newRow("pen power 1000") << pen(3, [](ZurPenParam& p) { p.laserPower = 1000; })
                                        << R"(pen 3: "laserPower" is out of range)";
        QTest::newRow("pen power -1") << pen(0, [](ZurPenParam& p) { p.laserPower = -1; })
                                      << R"(pen 0: "laserPower" is out of range)";
        QTest::newRow("pen marked 0 times")
            << pen(0, [](ZurPenParam& p) { p.markCount = 0; }) << R"(pen 0: "markCount" is out of range)";
        QTest::newRow("pen speed 100000")
            << pen(1, [](ZurPenParam& p) { p.runSpeed = 100000.0f; }) << R"(pen 1: "runSpeed" is out of range)";
        QTest::newRow("pen light source 2")
            << pen(0, [](ZurPenParam& p) { p.LightId = 2; }) << R"(pen 0: "LightId" is out of range)";
        QTest::newRow("shape power -50") << own("A", "Power", -50)
                                         << R"(shape "A": "Power" is -50, outside the range 0 to 100)";
        QTest::newRow("shape power 1000")
            << own("B", "Power", 1000) << R"(shape "B": "Power" is 1000, outside the range 0 to 100)";
        QTest::newRow("group member power 1000")
            << own("m", "Power", 1000) << R"(shape "m": "Power" is 1000, outside the range 0 to 100)";
        QTest::newRow("shape frequency 2000.5")
            << own("A", "Frequency", 2000.5) << R"(shape "A": "Frequency" is 2000.5, outside the range 0 to 2000)";
        const auto grey = [](int level, float power) {
            return Change([level, power](ZurDoc& d) {
                PointPowerMap map;
                map[level] = power;
                d.addShape({picture("P", map)});
            });
        };
        QTest::newRow("grey power 150") << grey(160, 150.0f)
                                        << R"(shape "P": the power of grey 160 is 150, outside the range 0 to 100)";
        QTest::newRow("grey power -1") << grey(0, -1.0f)
                                       << R"(shape "P": the power of grey 0 is -1, outside the range 0 to 100)";
        const Change edges[] = {pen(3, [](ZurPenParam& p) { p.laserPower = 100; }),
                                pen(0, [](ZurPenParam& p) { p.laserPower = 0; }), own("B", "Power", 100)};
        QTest::newRow("values at the edges") << Change([edges](ZurDoc& d) {
            for (const Change& c : edges)
                c(d);
        }) << QString();
    }
    void markingValuesOutOfRange()
    {
        QFETCH(Change, change);
        QFETCH(QString, logged);
        const auto drawing = [](std::shared_ptr<ZurDoc> doc) {
            auto a = rect("A", 0, 0);
            a->changePenNo(3);
            auto group = std::make_shared<GroupEntity>("G");
            group->changeSubShapeList({rect("m", 40, 0)});
            doc->addShape({a, rect("B", 20, 0), group});
            return doc;
        };
        const QString file = tempFile("marking_values.orzr"), own = tempFile("marking_values_own.orzr");
        QFile::remove(file);
        ZurDocPtr refused = drawing(std::make_shared<ZurDoc>());
        change(*refused);
        if (!logged.isEmpty()) {
            // The writer refuses what the reader would refuse: no file is made.
            quorix::test::expectWarning(logged);
            QCOMPARE(refused->saveAs(w(file)), kErrOutOfRange);
            QVERIFY(!QFileInfo::exists(file));
        }
        // Such files come from elsewhere; a writer without the checks makes one here.
        ZurDocPtr written = drawing(std::make_shared<UncheckedDoc>());
        change(*written);
        QCOMPARE(written->saveAs(w(file)), kErrSuccess);

        ZurDocPtr doc = drawing(std::make_shared<ZurDoc>());
        QCOMPARE(doc->saveAs(w(own)), kErrSuccess);
        const QByteArray ownBytes = readAll(own);
        if (!logged.isEmpty())
            quorix::test::expectWarning(logged);
        QCOMPARE(doc->open(w(file)), logged.isEmpty() ? kErrSuccess : kErrOutOfRange);
        if (!logged.isEmpty()) {
            QCOMPARE(doc->save(), kErrSuccess);
            QCOMPARE(readAll(own), ownBytes);
            SdkError err = kErrSuccess;
            quorix::test::expectWarning(logged);
            QVERIFY(!ZurDocMgr::instance()->openDoc(w(file), err));
            QCOMPARE(err, kErrOutOfRange);
        }

        // What the marking job gets from the document it holds.
        MarkJob job;
        QCOMPARE(JobBuilder::build(doc->getShapeList(), doc->getZurPenArray(), JobContext(), job), kErrSuccess);
        std::set<int32_t> powers;
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::Mark)
                powers.insert(v.value);
        QVERIFY(!powers.empty());
        QVERIFY2(*powers.begin() >= 0 && *powers.rbegin() <= 100, qPrintable(QString::number(*powers.rbegin())));
        if (logged.isEmpty())
            QCOMPARE(powers, (std::set<int32_t> {0, 100}));
    }

    // A save writes only what opens again: a value the reader would refuse fails the save, by
    // Save and by Save As, and the file on the disk stays as it was. Values at the edge of what
    // is stored, and every character of a text, come back as they were.
    void saveWritesOnlyWhatOpens_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<uint>("code"); // of the save
        QTest::addColumn<QString>("logged");
        const auto grey = [](float value) {
            return Change([value](ZurDoc& d) {
                PointPowerMap map;
                map[7] = value;
                map[200] = -value;
                d.addShape({picture("P", map)});
            });
        };
        const float inf = std::numeric_limits<float>::infinity();
        QTest::newRow("grey power infinite") << grey(inf) << uint(kErrOutOfRange)
                                             << R"(shape "P": the power of grey 7 is inf, outside the range 0 to 100)";
        QTest::newRow("grey power NaN") << grey(std::nanf("")) << uint(kErrOutOfRange)
                                        << R"(shape "P": the power of grey 7 is nan, outside the range 0 to 100)";
        QTest::newRow("user data infinite") << Change([](ZurDoc& d) {
            d.getShapeList().front()->getUserData().setValue("Depth", utils::JsonValue(HUGE_VAL));
        }) << uint(kErrWrite) << QString();
        QTest::newRow("pen speed 100000") << Change([](ZurDoc& d) {
            ZurPenArray pens = d.getZurPenArray();
            pens[1].runSpeed = 100000.0f;
            d.setZurPenArray(pens);
        }) << uint(kErrOutOfRange) << R"(pen 1: "runSpeed" is out of range)";
        QTest::newRow("shape power 1000")
            << Change([](ZurDoc& d) { d.getShapeList().front()->getUserData().set("Power", 1000); })
            << uint(kErrOutOfRange) << R"(shape "Rectangle1": "Power" is 1000, outside the range 0 to 100)";
        QTest::newRow("grey power at the float limits")
            << grey(std::numeric_limits<float>::max()) << uint(kErrOutOfRange)
            << R"(shape "P": the power of grey 7 is 3.40282e+38, outside the range 0 to 100)";
        QTest::newRow("grey powers at the edges") << Change([](ZurDoc& d) {
            PointPowerMap map;
            map[7] = 100.0f;
            map[200] = 0.0f;
            d.addShape({picture("P", map)});
        }) << uint(kErrSuccess) << QString();
        QTest::newRow("text led by U+FEFF") << Change([](ZurDoc& d) {
            d.addShape({std::make_shared<TextEntity>("T", std::wstring(L"\uFEFF标记 mark"))});
        }) << uint(kErrSuccess) << QString();
    }
    void saveWritesOnlyWhatOpens()
    {
        QFETCH(Change, change);
        QFETCH(uint, code);
        QFETCH(QString, logged);
        const QString file = tempFile("only_what_opens.orzr"), other = tempFile("only_what_opens_other.orzr");
        QFile::remove(other);
        ZurDocPtr doc = makeRichDoc();
        QCOMPARE(doc->saveAs(w(file)), kErrSuccess);
        const QByteArray before = readAll(file);
        change(*doc);
        if (code != kErrSuccess) {
            for (int i = 0; i < 2 && !logged.isEmpty(); ++i)
                quorix::test::expectWarning(logged);
            QCOMPARE(uint(doc->save()), code);
            QCOMPARE(readAll(file), before);
            QVERIFY(doc->isContentChanged()); // still unsaved
            QCOMPARE(uint(doc->saveAs(w(other))), code);
            QVERIFY(!QFileInfo::exists(other));
            QCOMPARE(doc->getFilePath().toQString(), file);
            return;
        }
        QCOMPARE(doc->save(), kErrSuccess);
        auto back = std::make_shared<ZurDoc>();
        QCOMPARE(back->open(w(file)), kErrSuccess);
        QCOMPARE(shapeRecords(back), shapeRecords(doc));
        if (auto text = std::dynamic_pointer_cast<TextEntity>(byName(back, "T")))
            QVERIFY(text->getContent() == L"\uFEFF标记 mark");
        if (auto img = std::dynamic_pointer_cast<ImageEntity>(byName(back, "P")))
            QCOMPARE(img->getPowerMap()[7], 100.0f);
    }

    // A grey power no float holds is refused on open: it would read as infinity and the next save
    // could not keep it.
    void greyPowerBeyondAFloatRefused()
    {
        const QString file = tempFile("grey_beyond.orzr");
        PointPowerMap map;
        map[9] = 1e38f;
        auto doc = std::make_shared<UncheckedDoc>(); // the program's own save refuses such a power
        doc->addShape({picture("P", map)});
        QCOMPARE(doc->saveAs(w(file)), kErrSuccess);
        char written[32];
        const auto end = std::to_chars(written, written + sizeof written, double(map[9])).ptr;
        const QByteArray value(written, int(end - written));
        QByteArray text = readAll(file);
        QCOMPARE(text.count(value), 1);
        writeAll(file, text.replace(value, "1e+39"));
        auto back = std::make_shared<ZurDoc>();
        quorix::test::expectWarning(file + QStringLiteral(": shape record 0 is malformed (0x210006)"));
        QCOMPARE(back->open(w(file)), kErrIllegalShape);
        QVERIFY(back->getShapeList().empty());
    }

    void refusedLargeAndMissingFiles()
    {
        const QString big = tempFile("big.orzr");
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize((qint64(1) << 30) + 1)); // sparse: no disk space taken
        }
        auto doc = std::make_shared<ZurDoc>();
        QCOMPARE(doc->open(w(big)), kErrOutOfRange);
        QFile::remove(big);
        QCOMPARE(doc->open(w(tempFile("missing.orzr"))), kErrFileNotExist);
        QVERIFY(doc->getFilePath().empty());
    }

    // What a save writes, opening reads: the writer stops where the reader would refuse the file
    // for its size, keeping the old file byte for byte and the document unsaved; a document of
    // just that size saves and opens again. The drawing is the kind that found it, many uses of
    // a small picture, each a record of its own (the bound lowered to what it saves to).
    void saveAndOpenMeetAtTheFileBound_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::newRow("indented") << false;
        QTest::newRow("compact") << true;
    }
    void saveAndOpenMeetAtTheFileBound()
    {
        QFETCH(bool, compact);
        const DocumentBoundsForTest bounds;
        SeriOption option;
        option.compact = compact;
        const QByteArray svg = svgOfPictures(pngOf(4, 4, qRgb(200, 30, 30)), 200);
        auto doc = std::make_shared<ZurDoc>();
        QVERIFY(doc->createVectorGraphData(svg.constData(), size_t(svg.size()), "svg", nullptr, nullptr, nullptr));
        const QString file = tempFile("file_bound.orzr"), other = tempFile("file_bound_other.orzr");
        QFile::remove(other);
        QCOMPARE(doc->saveAs(w(file), option), kErrSuccess);
        const QByteArray saved = readAll(file);
        DocEntity::setMaxFileBytesForTests(saved.size());

        // One shape more and the text passes the bound.
        doc->addShape({rect("more", 1, 1)});
        QCOMPARE(doc->save(option), kErrIllegalLength);
        QCOMPARE(readAll(file), saved);
        QVERIFY(doc->isContentChanged());
        QCOMPARE(doc->saveAs(w(other), option), kErrIllegalLength);
        QVERIFY(!QFileInfo::exists(other));
        QCOMPARE(doc->getFilePath().toQString(), file);
        // The reader refuses the same: the saved text and one byte more.
        QVERIFY(writeAll(other, saved + "\n"));
        auto back = std::make_shared<ZurDoc>();
        QCOMPARE(back->open(w(other)), kErrOutOfRange);

        // Up to the bound both go: the document as saved is written again, the same bytes, and
        // opens with every picture.
        doc->undo();
        QCOMPARE(doc->saveAs(w(other), option), kErrSuccess);
        QCOMPARE(readAll(other), saved);
        QCOMPARE(back->open(w(file)), kErrSuccess);
        QCOMPARE(pictureCount(back->getShapeList()), 200);
        QCOMPARE(shapeRecords(back), shapeRecords(doc));

        // A byte less: neither.
        DocEntity::setMaxFileBytesForTests(saved.size() - 1);
        QCOMPARE(doc->save(option), kErrIllegalLength);
        QCOMPARE(readAll(file), saved);
        auto again = std::make_shared<ZurDoc>();
        QCOMPARE(again->open(w(file)), kErrOutOfRange);
    }

    // One allowance for what a document may hold: every road by which a picture comes in refuses
    // one that would take the document's pictures past it, changing nothing, and up to it the
    // document saves and opens again. The allowance is lowered to two small pictures here.
    void picturesWithinWhatADocumentHolds_data()
    {
        QTest::addColumn<PictureRoad>("road");
        using Picture = std::shared_ptr<ImageEntity>;
        const auto copied = [](const ShapeList& copies) { return copies.empty() ? kErrFailed : kErrSuccess; };
        QTest::newRow("add") << PictureRoad([](const ZurDocPtr& d, const Picture& p) { return d->addShape({p}); });
        QTest::newRow("copy and paste") << PictureRoad([copied](const ZurDocPtr& d, const Picture&) {
            return copied(d->copyShape({byName(d, "P")}, nullptr, PointF2d(5, 5), 1));
        });
        QTest::newRow("copy from another document") << PictureRoad([copied](const ZurDocPtr& d, const Picture& p) {
            auto other = std::make_shared<ZurDoc>();
            other->addShape({p});
            return copied(other->copyShape({p}, d, 1));
        });
        QTest::newRow("array of copies") << PictureRoad([](const ZurDocPtr& d, const Picture&) {
            ShapeList list {byName(d, "P")};
            ArrayParam param;
            param.enable = 1;
            param.horCount = 2;
            return d->arrayShape(list, param, false);
        });
        QTest::newRow("in a rectangle's place")
            << PictureRoad([](const ZurDocPtr& d, const Picture& p) { return d->editShape({byName(d, "R")}, p); });
        QTest::newRow("a drawing imported") << PictureRoad([](const ZurDocPtr& d, const Picture&) {
            const QByteArray svg = svgOfPictures(pngOf(4, 3, qRgb(200, 30, 30)), 1);
            return d->createVectorGraphData(svg.constData(), size_t(svg.size()), "svg", nullptr, nullptr, nullptr)
                       ? kErrSuccess
                       : ZurDoc::lastImportError();
        });
        QTest::newRow("a picture file imported") << PictureRoad([](const ZurDocPtr& d, const Picture&) {
            const QString path = tempFile("road.png");
            if (!writeAll(path, pngOf(4, 3, qRgb(200, 30, 30))))
                return kErrWrite;
            return d->createImage(w(path).c_str(), nullptr, PointF2d()) ? kErrSuccess : ZurDoc::lastImportError();
        });
    }
    void picturesWithinWhatADocumentHolds()
    {
        QFETCH(PictureRoad, road);
        const DocumentBoundsForTest bounds;
        const QByteArray png = pngOf(4, 3, qRgb(200, 30, 30));
        const auto pictureNamed = [&png](const std::string& name) {
            auto p = std::make_shared<ImageEntity>(name);
            utils::Image pixels;
            if (pixels.readFromMemory(png.constData(), size_t(png.size()), 254, 254) == kErrSuccess)
                p->changeOriginalImage(pixels);
            return p;
        };
        const auto makeDoc = [&] {
            auto doc = std::make_shared<ZurDoc>();
            doc->addShape({pictureNamed("P"), rect("R", 20, 0)});
            return doc;
        };
        const double one = ShapeMgr::picturesCostBytes({pictureNamed("P")});
        QVERIFY(one > 0);

        // Past the allowance: nothing comes in, nothing changes.
        ShapeMgr::setDocumentMaxPictureBytesForTests(size_t(2 * one) - 1);
        ZurDocPtr doc = makeDoc();
        const std::vector<std::string> before = shapeRecords(doc);
        const size_t steps = doc->getUndoList().size();
        const SdkError refused = road(doc, pictureNamed("Q"));
        QVERIFY(refused != kErrSuccess);
        if (refused != kErrFailed)
            QCOMPARE(refused, kErrMemoryNotEnough);
        QCOMPARE(shapeRecords(doc), before);
        QCOMPARE(doc->getUndoList().size(), steps);
        QCOMPARE(doc->picturesFit({pictureNamed("Q")}), kErrMemoryNotEnough);

        // Within it: the picture comes in, and the document saves and opens again.
        ShapeMgr::setDocumentMaxPictureBytesForTests(size_t(2 * one));
        doc = makeDoc();
        QCOMPARE(road(doc, pictureNamed("Q")), kErrSuccess);
        QCOMPARE(pictureCount(doc->getShapeList()), 2);
        QCOMPARE(doc->picturesCostBytes(), 2 * one);
        const QString file = tempFile("pictures_within.orzr");
        QCOMPARE(doc->saveAs(w(file)), kErrSuccess);
        auto back = std::make_shared<ZurDoc>();
        QCOMPARE(back->open(w(file)), kErrSuccess);
        QCOMPARE(pictureCount(back->getShapeList()), 2);
        // The one allowance at save and open too: a byte less and neither.
        const QByteArray saved = readAll(file);
        ShapeMgr::setDocumentMaxPictureBytesForTests(size_t(2 * one) - 1);
        doc->addShape({rect("R2", 40, 0)});
        QCOMPARE(doc->save(), kErrMemoryNotEnough);
        QCOMPARE(readAll(file), saved);
        quorix::test::expectWarning(QRegularExpression(
            QRegularExpression::escape(file)
            + QStringLiteral(": shape record \\d holds a picture that does not fit in memory \\(0x220001\\)")));
        QCOMPARE(back->open(w(file)), kErrMemoryNotEnough);
    }

    // ---- selection, groups, copies, pens

    void selection()
    {
        ZurDocPtr doc = makeRichDoc();
        const ShapeList all = doc->getShapeList();
        const size_t steps = doc->getUndoList().size();
        Recorder rec;
        Listening listening(&rec);
        QCOMPARE(doc->selectShape({all[1], all[3]}), kErrSuccess);
        QCOMPARE(doc->getSelectedShapes(), (ShapeList {all[1], all[3]}));
        QCOMPARE(doc->setShapeSelected({all[0]}, true), kErrSuccess);
        QCOMPARE(doc->setShapeSelected({all[3]}, false), kErrSuccess);
        QCOMPARE(doc->getSelectedShapes(), (ShapeList {all[0], all[1]}));
        QCOMPARE(doc->setShapeSelected({all[3]}, false), kErrSuccess); // no change: no notice
        QCOMPARE(doc->selectShape({}), kErrSuccess);
        QVERIFY(doc->getSelectedShapes().empty());
        QCOMPARE(doc->selectShape({rect("stranger", 0, 0)}), kErrNotFound);
        DocEntity::setAnnouncer(nullptr);

        QCOMPARE(rec.selections, (std::vector<const DocEntity*>(4, doc.get())));
        QVERIFY(rec.changes.empty());
        QCOMPARE(doc->getUndoList().size(), steps);
    }

    void groupTakesTopmostPlace()
    {
        auto doc = std::make_shared<ZurDoc>();
        auto a = rect("a", 0, 0), b = rect("b", 20, 0), c = rect("c", 40, 0), d = rect("d", 60, 0);
        doc->addShape({a, b, c, d});
        ShapePtr group;
        QCOMPARE(doc->createShapeGroup({c, a}, group), kErrSuccess);
        QVERIFY(group);
        QCOMPARE(doc->getShapeList(), (ShapeList {b, group, d}));
        QCOMPARE(group->getSubShapeList(), (ShapeList {a, c})); // the very objects, in document order
        QCOMPARE(doc->getUndoList().size(), size_t(2));
        doc->undo();
        QCOMPARE(doc->getShapeList(), (ShapeList {a, b, c, d}));
        QCOMPARE(a->owner(), static_cast<DocEntity*>(doc.get()));
        QCOMPARE(doc->createShapeGroup({a}, group), kErrTooLessItems);
    }

    void copyBetweenDocuments()
    {
        auto source = std::make_shared<ZurDoc>();
        auto target = std::make_shared<ZurDoc>();
        auto a = rect("a", 0, 0), b = rect("b", 20, 10);
        source->addShape({a, b});
        Recorder rec;
        Listening listening(&rec);
        const ShapeList copies = source->copyShape({a, b}, target, PointF2d(100, 100), 3);
        DocEntity::setAnnouncer(nullptr);
        QCOMPARE(rec.changes.size(), size_t(1)); // the target's structure changed, nothing else
        QCOMPARE(rec.changes[0].first, static_cast<const DocEntity*>(target.get()));
        QVERIFY(rec.changes[0].second.empty());
        QCOMPARE(copies.size(), size_t(2));
        QCOMPARE(source->getShapeList().size(), size_t(2));
        QCOMPARE(source->getUndoList().size(), size_t(1));
        QCOMPARE(target->getShapeList(), copies);
        QCOMPARE(copies[0]->getName(), std::string("a"));
        QVERIFY(copies[0]->uuid() != a->uuid());
        const PointF2d centre = copies.getRange().center();
        QCOMPARE(centre, PointF2d(100, 100));
        QCOMPARE(a->getRange().center(), PointF2d(0, 0));
        target->undo();
        QVERIFY(target->getShapeList().empty());

        const ShapeList inPlace = source->copyShape({b}, nullptr, 1);
        QCOMPARE(inPlace.size(), size_t(1));
        QCOMPARE(source->getShapeList().size(), size_t(3));
        QCOMPARE(inPlace[0]->getRange(), b->getRange());
    }

    void pens()
    {
        auto doc = std::make_shared<ZurDoc>();
        auto a = rect("a", 0, 0), b = rect("b", 20, 0);
        doc->addShape({a, b});
        QCOMPARE(doc->setPenId({a, b}, 4), kErrSuccess);
        QCOMPARE(int(a->getPenNo()), 4);
        QCOMPARE(doc->setPenId({a}, 256), kErrIllegalParam);
        doc->undo();
        QCOMPARE(int(b->getPenNo()), 0);
        QCOMPARE(doc->setDefaultPenId(-1), kErrIllegalParam);
        QCOMPARE(doc->setDefaultPenId(31), kErrSuccess);
        QCOMPARE(doc->getDefaultPenId(), 31);
        QCOMPARE(doc->getUndoList().size(), size_t(1)); // pens are not steps
    }

    // ---- the document manager

    void managerHoldsWeakReferences()
    {
        ZurDocMgr* mgr = ZurDocMgr::instance();
        const size_t before = mgr->docs().size();
        ZurDocPtr doc = mgr->createDoc(L"标题");
        QCOMPARE(doc->getTitle(), std::string("标题"));
        QCOMPARE(mgr->docs().size(), before + 1);
        std::weak_ptr<ZurDoc> weak = doc;
        doc.reset();
        QVERIFY(weak.expired()); // the manager did not keep it alive
        QCOMPARE(mgr->docs().size(), before);

        ZurDocPtr kept = mgr->createDoc();
        QCOMPARE(mgr->closeDoc(kept), kErrSuccess);
        QCOMPARE(mgr->docs().size(), before);
        QCOMPARE(mgr->closeDoc(kept), kErrNotFound);
        QVERIFY(kept->getShapeList().empty()); // the holder's document lives on
    }

    // ---- large documents

    // A move of many shapes is undone to the very bytes saved before it and redone to those
    // saved after it, and its step keeps the old placements, not copies of the shapes.
    void largeMoveUndoAndHistory()
    {
        ZurDocPtr doc = makeRichDoc();
        ShapeList many;
        for (int i = 0; i < 10000; ++i) {
            auto r = rect("r" + std::to_string(i), (i % 100) * 1.1, (i / 100) * 1.3, 1.0 + i % 3, 0.7);
            if (i % 7 == 0)
                r->rotate(i % 90, PointF2d(1.0 / 3.0, 0.1));
            many.push_back(r);
        }
        QCOMPARE(doc->addShape(many), kErrSuccess);
        const QString saved = tempFile("move_saved.orzr"), moved = tempFile("move_moved.orzr"),
                      undone = tempFile("move_undone.orzr"), redone = tempFile("move_redone.orzr");
        QCOMPARE(doc->saveAs(w(saved)), kErrSuccess);

        const ShapeList all = doc->getShapeList();
        const size_t heapBefore = mallinfo2().uordblks;
        QCOMPARE(doc->translate(all, 0.1, 1.0 / 3.0), kErrSuccess);
        const size_t grown = mallinfo2().uordblks - std::min(heapBefore, size_t(mallinfo2().uordblks));
        // The old matrices (48 bytes) and a reference to each shape; a copy of a rectangle alone
        // takes several hundred bytes.
        QVERIFY2(grown < all.size() * 160, qPrintable(QString::number(grown)));
        QCOMPARE(doc->translateTo(all, -7.7, 3.3), kErrSuccess);
        QCOMPARE(doc->saveAs(w(moved)), kErrSuccess);
        QVERIFY(readAll(moved) != readAll(saved));

        QCOMPARE(doc->undo(2), kErrSuccess);
        QCOMPARE(doc->getShapeList(), all);
        QCOMPARE(doc->saveAs(w(undone)), kErrSuccess);
        QCOMPARE(readAll(undone), readAll(saved));
        QCOMPARE(doc->redo(2), kErrSuccess);
        QCOMPARE(doc->saveAs(w(redone)), kErrSuccess);
        QCOMPARE(readAll(redone), readAll(moved));
        QVERIFY(!doc->isContentChanged());
    }

    // Rotations, scales, shears, mirrors and alignments of many shapes, too, are undone to the very
    // bytes saved before them and redone to those saved after them, and their steps keep the old
    // placements, not copies of the shapes.
    void largeTransformUndoAndHistory_data()
    {
        QTest::addColumn<QString>("what");
        for (const char* what : {"rotate", "scale", "shear", "mirror", "align"})
            QTest::newRow(what) << QString(what);
    }
    void largeTransformUndoAndHistory()
    {
        QFETCH(QString, what);
        ZurDocPtr doc = makeRichDoc();
        ShapeList many;
        for (int i = 0; i < 10000; ++i) {
            auto r = rect("r" + std::to_string(i), (i % 100) * 1.1, (i / 100) * 1.3, 1.0 + i % 3, 0.7);
            if (i % 7 == 0)
                r->rotate(i % 90, PointF2d(1.0 / 3.0, 0.1));
            many.push_back(r);
        }
        QCOMPARE(doc->addShape(many), kErrSuccess);
        const QString saved = tempFile("transform_saved.orzr"), changed = tempFile("transform_changed.orzr"),
                      undone = tempFile("transform_undone.orzr"), redone = tempFile("transform_redone.orzr");
        QCOMPARE(doc->saveAs(w(saved)), kErrSuccess);

        const ShapeList all = doc->getShapeList();
        const PointF2d centre(1.0 / 3.0, -0.7);
        const std::map<QString, std::function<SdkError()>> transforms = {
            {"rotate", [&] { return doc->rotate(all, 33.3, centre); }},
            {"scale", [&] { return doc->scale(all, 1.7, 0.3, centre); }},
            {"shear", [&] { return doc->shear(all, 20.0, 10.0, centre); }},
            {"mirror", [&] { return doc->mirror(all, true, true); }},
            {"align", [&] { return doc->alignShape(all, kAlignVertical); }},
        };
        const size_t steps = doc->getUndoList().size();
        all.getRange(); // the geometry the mirror and the alignment measure is made before, not counted
        const size_t heapBefore = mallinfo2().uordblks;
        QCOMPARE(transforms.at(what)(), kErrSuccess);
        const size_t grown = mallinfo2().uordblks - std::min(heapBefore, size_t(mallinfo2().uordblks));
        // The old matrices (48 bytes), a reference to each shape and, for the alignment, the move
        // of each; a copy of a rectangle alone takes several hundred bytes.
        QVERIFY2(grown < all.size() * 160, qPrintable(QString::number(grown)));
        QCOMPARE(doc->getUndoList().size(), steps + 1);
        QCOMPARE(doc->saveAs(w(changed)), kErrSuccess);
        QVERIFY(readAll(changed) != readAll(saved));

        QCOMPARE(doc->undo(), kErrSuccess);
        QCOMPARE(doc->getShapeList(), all);
        QCOMPARE(doc->saveAs(w(undone)), kErrSuccess);
        QCOMPARE(readAll(undone), readAll(saved));
        QCOMPARE(doc->redo(), kErrSuccess);
        QCOMPARE(doc->saveAs(w(redone)), kErrSuccess);
        QCOMPARE(readAll(redone), readAll(changed));
        QVERIFY(!doc->isContentChanged());
    }

    // A transform one shape cannot take changes none: the shapes before it keep their matrices
    // and no step is recorded.
    void refusedTransformChangesNothing()
    {
        auto doc = std::make_shared<ZurDoc>();
        auto a = rect("a", 0, 0), b = rect("b", 20, 0), c = rect("c", 40, 0);
        doc->addShape({a, b, c});
        // A placement near the largest number: scaling it by 10 overflows.
        QCOMPARE(b->changeMatrix(Matrix2d(1e308, 0, 0, 1e-300, 0, 0)), kErrSuccess);
        const Matrix2d ma = a->getMatrix(), mb = b->getMatrix(), mc = c->getMatrix();
        const size_t steps = doc->getUndoList().size();
        QCOMPARE(doc->scale({a, b, c}, 10.0, 1.0, PointF2d(0, 0)), kErrIllegalParam);
        QVERIFY(a->getMatrix() == ma && b->getMatrix() == mb && c->getMatrix() == mc);
        QCOMPARE(doc->getUndoList().size(), steps);
    }

    // Single removals in any order keep the order, the undo and the redo right.
    void singleRemovalsKeepOrderAndUndo()
    {
        auto doc = std::make_shared<ZurDoc>();
        doc->setUndoLimit(1000);
        ShapeList shapes;
        for (int i = 0; i < 1200; ++i)
            shapes.push_back(rect("r" + std::to_string(i), i, 0));
        doc->addShape(shapes);
        const ShapeList all = doc->getShapeList();
        // Scattered positions, front and back, more than the lazily kept index tolerates at once.
        ShapeList removed, expected = all;
        for (int k = 0; k < 700; ++k) {
            const size_t at = (static_cast<size_t>(k) * 7919) % expected.size();
            removed.push_back(expected[at]);
            expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(at));
            QCOMPARE(doc->delShape({removed.back()}), kErrSuccess);
            if (k % 97 == 0)
                QCOMPARE(doc->getShapeList(), expected);
        }
        QCOMPARE(doc->getShapeList(), expected);
        // A removed shape is no longer the document's; a present one is found where it stands.
        QCOMPARE(doc->delShape({removed.front()}), kErrNotFound);
        // A shape added on top and then removed again leaves the rest where it was.
        QCOMPARE(doc->addShape({rect("top", 0, 0)}), kErrSuccess);
        QCOMPARE(doc->delShape({expected[3]}), kErrSuccess);
        QCOMPARE(doc->getShapeList().size(), expected.size());
        QCOMPARE(doc->undo(2), kErrSuccess);
        QCOMPARE(doc->getShapeList(), expected);

        QCOMPARE(doc->undo(700), kErrSuccess);
        QCOMPARE(doc->getShapeList(), all);
        QCOMPARE(doc->redo(350), kErrSuccess);
        QCOMPARE(doc->undo(350), kErrSuccess);
        QCOMPARE(doc->getShapeList(), all);
        QCOMPARE(doc->redo(700), kErrSuccess);
        QCOMPARE(doc->getShapeList(), expected);
    }

    // One removal costs far less than a pass over the document, whichever shape it takes: it does
    // not look up or renumber every later shape. Counted in the positions it visits, which no
    // load of the machine changes; the times themselves are bench_doc's.
    void singleRemovalCostsLessThanAPass()
    {
        const int count = 16000, removals = 2000;
        auto doc = std::make_shared<ZurDoc>();
        doc->setUndoLimit(1);
        ShapeList shapes;
        for (int i = 0; i < count; ++i)
            shapes.push_back(rect("r", i, 0));
        doc->addShape(shapes);
        QCOMPARE(doc->getShapeList(), shapes);
        const uint64_t before = doc->positionVisitsForTests();
        for (int i = 0; i < removals; ++i) // from the front half, where most shapes follow
            QCOMPARE(doc->delShape({shapes[static_cast<size_t>(2 * i)]}), kErrSuccess);
        const uint64_t total = doc->positionVisitsForTests() - before;
        qInfo("%d removals visited %llu positions", removals, static_cast<unsigned long long>(total));
        // Renumbering every later shape would visit some count * 3 / 4 positions a removal.
        QVERIFY2(total * 16 < uint64_t(removals) * uint64_t(count),
                 qPrintable(QStringLiteral("%1 visits for %2 removals").arg(total).arg(removals)));
        // Every position stays right: each shape left is found where it stands.
        ShapeList left;
        for (int i = 0; i < count; ++i)
            if (i >= 2 * removals || i % 2 == 1)
                left.push_back(shapes[static_cast<size_t>(i)]);
        QCOMPARE(doc->getShapeList(), left);
        for (size_t i = 0; i < left.size(); i += 97)
            QCOMPARE(doc->delShape({left[i]}), kErrSuccess);
        QCOMPARE(doc->delShape({shapes[0]}), kErrNotFound);
    }
    // A bitmap from a picture: its size from the picture's resolution, centred on the point, one
    // undo step; a null picture adds nothing.
    void shapeFromImage()
    {
        auto doc = std::make_shared<ZurDoc>();
        QVERIFY(!doc->createShapeFromImage(utils::Image(), PointF2d(0, 0)));
        QVERIFY(doc->getShapeList().empty());
        QVERIFY(doc->getUndoList().empty());
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::white);
        const ShapePtr shape
            = doc->createShapeFromImage(utils::Image::fromQImage(picture, 254, 254), PointF2d(30, -12));
        auto bitmap = std::dynamic_pointer_cast<ImageEntity>(shape);
        QVERIFY(bitmap);
        QCOMPARE(doc->getShapeList().size(), size_t(1));
        QCOMPARE(doc->getShapeList().front(), shape);
        QCOMPARE(doc->getUndoList().size(), size_t(1));
        const Rect2dConcept r = shape->getRange();
        QVERIFY(std::abs(r.left() - 20) < 1e-9 && std::abs(r.right() - 40) < 1e-9);
        QVERIFY(std::abs(r.bottom() + 17) < 1e-9 && std::abs(r.top() + 7) < 1e-9);
        doc->undo();
        QVERIFY(doc->getShapeList().empty());
    }
};

QUORIX_TEST_GUILESS_MAIN(TestZurDoc)
#include "tst_zurdoc.moc"
