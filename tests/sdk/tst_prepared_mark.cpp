// A document's job prepared from copies of its shapes (PreparedMark): the copies share what the
// shapes had built, read-only, while the interface thread goes on editing and drawing the shapes;
// the job is the one the document itself gives; what the build made is kept by the shapes still as
// copied, so that the next job builds nothing again.

#include "SerialSource.h"
#include "TestEnvironment.h"
#include "dataSource/DataSourceEntityList.h"
#include "dataSource/Sources.h"
#include "mark/Job.h"
#include "shape/CodeEntities.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/PathOps.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurDoc.h"

#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

FillParam hatchAt(double space, double angle)
{
    FillParam fill;
    fill.layers[0].enable = true;
    fill.layers[0].type = 1;
    fill.layers[0].angle = angle;
    fill.layers[0].setSpace(space);
    fill.outlineEnable = true;
    return fill;
}

ShapePtr rectangle(double x, double y, bool hatched)
{
    auto r = std::make_shared<RectangleEntity>("r");
    r->changeWidth(4);
    r->changeHeight(3);
    if (x != 0.0 || y != 0.0)
        r->translate(x, y);
    if (hatched)
        r->changeFillParam(hatchAt(0.2, 30.0));
    return r;
}

ZurPenArray fastPens()
{
    ZurPenArray pens;
    for (ZurPenParam& p : pens)
        p.runSpeed = 1000.0f;
    return pens;
}

// A document of every kind of cache: hatched rectangles away from the origin and at it, plain
// ones, a hatched ellipse, a group of hatched members, and a 2-D code fed by a serial number.
ZurDocPtr mixedDoc(int rectangles)
{
    auto doc = std::make_shared<ZurDoc>();
    ShapeList shapes;
    for (int i = 0; i < rectangles; ++i)
        shapes.push_back(rectangle((i % 10) * 5.0, (i / 10) * 5.0, i % 3 != 2));
    shapes.push_back(rectangle(0, 0, true));
    auto ellipse = std::make_shared<EllipseEntity>("e");
    ellipse->translate(-20, 7);
    ellipse->changeFillParam(hatchAt(0.3, 0.0));
    shapes.push_back(ellipse);
    auto group = std::make_shared<GroupEntity>("g");
    group->changeSubShapeList(ShapeList {rectangle(-30, -30, true), rectangle(-24, -30, true)});
    group->changeFillParam(hatchAt(0.5, 90.0));
    shapes.push_back(group);
    auto code = std::make_shared<QRcodeEntity>("code", L"x");
    code->translate(40, -10);
    shapes.push_back(code);
    doc->addShape(shapes);
    doc->setZurPenArray(fastPens());

    const auto serial = quorix::test::serialNumberSource();
    DataSourceEntityList list;
    list.append(serial->uuid(), serial);
    const auto copy = std::static_pointer_cast<QRcodeEntity>(code->clone(true));
    copy->changeDataSources(list.getDsIdList());
    copy->changeEnableDataSource(true);
    QTest::qVerify(doc->editShape({code}, copy, list) == kErrSuccess, "editShape", "", __FILE__, __LINE__);
    return doc;
}

// The job of the document's shapes built on this thread, as a run without copies builds it.
MarkJob plainJob(const ZurDocPtr& doc, const JobContext& ctx)
{
    MarkJob job;
    JobBuilder::build(doc->getShapeList(), doc->getZurPenArray(), ctx, job);
    return job;
}

bool sameJob(const MarkJob& a, const MarkJob& b)
{
    return a.totalUs == b.totalUs && a.vectors.size() == b.vectors.size()
           && std::equal(a.vectors.begin(), a.vectors.end(), b.vectors.begin(),
                         [](const JobVector& x, const JobVector& y) { return !std::memcmp(&x, &y, sizeof x); });
}

// The invariant of kept paths: every shape's logic path (members' too) is what a build of its
// own would make now.
bool pathsAsBuiltAfresh(const ZurDocPtr& doc, const ShapeList& shapes, QString& failed)
{
    for (const ShapePtr& s : shapes) {
        if (!pathsAsBuiltAfresh(doc, s->getSubShapeList(), failed))
            return false;
        const ShapePtr fresh = s->clone(true);
        if (auto* reader = dynamic_cast<DataSourceReader*>(fresh.get()))
            reader->setDataSourceResolver(std::static_pointer_cast<const DataSourceResolver>(doc));
        fresh->setLogicPathDirty();
        if (!(fresh->getLogicPath() == s->getLogicPath()) || !(fresh->getRange() == s->getRange())) {
            failed = QString::fromStdString(s->getName());
            return false;
        }
    }
    return true;
}

void buildOnAWorker(PreparedMark& prepared)
{
    std::thread worker([&prepared] { prepared.build(); });
    worker.join();
}

JobContext contextOf(const ZurMarkCtrlData& ctrl)
{
    PreparedMark empty(ctrl, std::make_shared<ZurDoc>());
    return empty.context();
}

} // namespace

class TestPreparedMark : public QObject {
    Q_OBJECT

private slots:
    // A copy shares the built paths read-only: a move of either leaves the other's points as
    // they were, and each then holds what a build of its own gives.
    void copiesShareReadOnlyPaths_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<bool>("hatched");
        QTest::newRow("hatched, away from the origin") << 12.0 << true;
        QTest::newRow("hatched, at the origin") << 0.0 << true;
        QTest::newRow("plain") << 12.0 << false;
    }
    void copiesShareReadOnlyPaths()
    {
        QFETCH(double, x);
        QFETCH(bool, hatched);
        const ShapePtr shape = rectangle(x, 3, hatched);
        const MultiPathsConcept before = shape->getLogicPath();
        QVERIFY(!shape->logicPathShared());
        const ShapePtr copy = shape->clone(true);
        QVERIFY(shape->logicPathShared());
        QVERIFY(copy->logicPathShared());
        QVERIFY(!copy->isLogicPathDirty()); // built once, for both

        shape->translate(1.5, -2);
        QVERIFY(!(shape->getLogicPath() == before));
        QCOMPARE(copy->getLogicPath(), before);
        QVERIFY(!shape->logicPathShared()); // moved into a cache of its own
        copy->translate(1.5, -2);
        QCOMPARE(copy->getLogicPath(), shape->getLogicPath());
        const ShapePtr fresh = copy->clone(false);
        fresh->setLogicPathDirty();
        QCOMPARE(fresh->getLogicPath(), shape->getLogicPath());
        // A cache of its own is moved in place again, and stays its own.
        shape->translate(1, 1);
        QVERIFY(!shape->logicPathShared());
        QVERIFY(!(shape->getLogicPath() == copy->getLogicPath()));
    }

    // What the job's build made is kept by the document's shapes: a second job of the unchanged
    // document hatches nothing and is the same job; the shapes hold what a build of their own gives.
    void secondJobBuildsNothingAgain()
    {
        const ZurDocPtr doc = mixedDoc(30);
        const ZurMarkCtrlData ctrl;
        const MarkJob expected = plainJob(mixedDoc(30), contextOf(ctrl));
        for (const ShapePtr& s : doc->getShapeList())
            QVERIFY(s->isLogicPathDirty()); // never drawn
        const size_t hatches = PathOps::hatchCount();
        {
            PreparedMark prepared(ctrl, doc);
            buildOnAWorker(prepared);
            QCOMPARE(prepared.result(), kErrSuccess);
            QVERIFY(sameJob(prepared.job(), expected));
        }
        const size_t made = PathOps::hatchCount() - hatches;
        QVERIFY(made > 0);
        for (const ShapePtr& s : doc->getShapeList())
            QVERIFY2(!s->isLogicPathDirty(), s->getName().c_str());
        QString failed;
        QVERIFY2(pathsAsBuiltAfresh(doc, doc->getShapeList(), failed), qPrintable(failed));

        const size_t again = PathOps::hatchCount();
        {
            PreparedMark prepared(ctrl, doc);
            buildOnAWorker(prepared);
            QVERIFY(sameJob(prepared.job(), expected));
        }
        QCOMPARE(PathOps::hatchCount(), again);
    }

    // A shape changed after it was copied keeps nothing of the copy's build: it builds its own,
    // for what it is now. So does every shape when the copies end on another thread.
    void changedShapesKeepNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("moved") << "move";
        QTest::newRow("fill changed") << "fill";
        QTest::newRow("serial number stepped") << "step";
        QTest::newRow("let go on another thread") << "thread";
    }
    void changedShapesKeepNothing()
    {
        QFETCH(QString, change);
        const ZurDocPtr doc = mixedDoc(6);
        const ShapeList shapes = doc->getShapeList();
        auto prepared = std::make_unique<PreparedMark>(ZurMarkCtrlData(), doc);
        buildOnAWorker(*prepared);
        if (change == "move")
            QCOMPARE(doc->translate(shapes, 2.5, 1), kErrSuccess);
        else if (change == "fill")
            for (const ShapePtr& s : shapes)
                s->changeFillParam(hatchAt(0.25, 45.0));
        else if (change == "step")
            QCOMPARE(doc->sequenceStepNext(ShapeList()), kErrSuccess);
        if (change == "thread") {
            std::thread([&prepared] { prepared.reset(); }).join();
        } else {
            prepared.reset();
        }
        if (change != "step") {
            for (const ShapePtr& s : shapes)
                QVERIFY2(s->isLogicPathDirty(), s->getName().c_str());
        } else {
            QVERIFY(shapes.back()->isLogicPathDirty()); // the code reads another number
            QVERIFY(!shapes.front()->isLogicPathDirty());
        }
        QString failed;
        QVERIFY2(pathsAsBuiltAfresh(doc, shapes, failed), qPrintable(failed));
    }

    // Jobs built on a worker while the interface thread edits (moves, deletes, undoes, changes a
    // fill) and draws the document: each is the job the document gave when it was copied, and
    // the shapes then hold what a build of their own gives. Run under ThreadSanitizer too.
    void editsAndRepaintsDuringBuilds()
    {
        const ZurDocPtr doc = mixedDoc(40);
        const ZurMarkCtrlData ctrl;
        const JobContext ctx = contextOf(ctrl);
        std::mt19937 random(115);
        int undoable = 0; // edits of this test the document can undo
        for (int round = 0; round < 40; ++round) {
            // The job of the document as copied: built here from its shapes while the worker
            // builds (both build what they share), or from copies of them after the worker
            // (the shapes then keep what the worker built).
            const bool alongside = round % 2 == 0;
            // Shapes moved since drawn: the worker and this thread then both move their points.
            if (round % 4 < 2) {
                QCOMPARE(doc->translate(doc->getShapeList(), 0.5, -0.25), kErrSuccess);
                ++undoable;
            }
            auto prepared = std::make_unique<PreparedMark>(ctrl, doc);
            ShapeList asCopied;
            for (const ShapePtr& s : alongside ? ShapeList() : doc->getShapeList()) {
                asCopied.push_back(s->clone(true));
                if (auto* reader = dynamic_cast<DataSourceReader*>(asCopied.back().get()))
                    reader->setDataSourceResolver(std::static_pointer_cast<const DataSourceResolver>(doc));
            }
            std::thread worker([&prepared] { prepared->build(); });
            MarkJob expected;
            if (alongside)
                expected = plainJob(doc, ctx);
            for (int edit = 0; edit < 12; ++edit) {
                const ShapeList shapes = doc->getShapeList();
                const ShapePtr s = shapes[random() % shapes.size()];
                switch (random() % 6) {
                case 0:
                    QCOMPARE(doc->translate({s}, 0.5 * int(random() % 5) - 1, 0.25), kErrSuccess);
                    ++undoable;
                    break;
                case 1:
                    if (shapes.size() > 1) {
                        QCOMPARE(doc->delShape({s}), kErrSuccess);
                        ++undoable;
                    }
                    break;
                case 2:
                    if (undoable > 0) {
                        QCOMPARE(doc->undo(), kErrSuccess);
                        --undoable;
                    }
                    break;
                case 3:
                    s->changeFillParam(hatchAt(0.2 + 0.1 * (random() % 3), 15.0 * (random() % 4)));
                    break;
                default:
                    // A repaint: every shape's path, range and view.
                    for (const ShapePtr& d : shapes) {
                        d->getRange();
                        d->logicView();
                        d->getLogicPath();
                    }
                }
            }
            worker.join();
            if (!alongside)
                JobBuilder::build(asCopied, doc->getZurPenArray(), ctx, expected);
            QCOMPARE(prepared->result(), kErrSuccess);
            QVERIFY2(sameJob(prepared->job(), expected), qPrintable(QString("round %1").arg(round)));
            prepared.reset();
            QString failed;
            QVERIFY2(pathsAsBuiltAfresh(doc, doc->getShapeList(), failed),
                     qPrintable(QString("round %1: %2").arg(round).arg(failed)));
        }
    }
};

QTEST_GUILESS_MAIN(TestPreparedMark)
#include "tst_prepared_mark.moc"
