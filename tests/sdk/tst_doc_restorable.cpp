// Which shapes the document's history can bring back (DocEntity::keepRestorable), against the plain
// path: undoing every step and redoing them all, noting each shape the list holds on the way. And
// the count of released steps: a shape leaves the history's reach only when it moves.

#include "Shapes.h"
#include "TestRun.h"
#include "doc/DocEntity.h"
#include "shape/Entities.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

using Addresses = std::set<const ShapeEntity*>;

Addresses listed(const DocEntity& doc)
{
    Addresses out;
    for (const ShapePtr& s : doc.getShapeList())
        out.insert(s.get());
    return out;
}

// The shapes the list holds at any position of the history, found by walking it; the document is
// left where it was.
Addresses walked(DocEntity& doc)
{
    const int undos = int(doc.getUndoList().size()), redos = int(doc.getRedoList().size());
    Addresses seen = listed(doc);
    for (int i = 0; i < undos; ++i) {
        doc.undo();
        const Addresses now = listed(doc);
        seen.insert(now.begin(), now.end());
    }
    for (int i = 0; i < undos + redos; ++i) {
        doc.redo();
        const Addresses now = listed(doc);
        seen.insert(now.begin(), now.end());
    }
    for (int i = 0; i < redos; ++i)
        doc.undo();
    return seen;
}

Addresses answered(const DocEntity& doc, const ShapeList& all)
{
    std::vector<const ShapeEntity*> shapes;
    for (const ShapePtr& s : all)
        shapes.push_back(s.get());
    doc.keepRestorable(shapes);
    return Addresses(shapes.begin(), shapes.end());
}

} // namespace

class TestDocRestorable : public QObject {
    Q_OBJECT

private slots:
    void emptyHistory()
    {
        DocEntity doc;
        QVERIFY(doc.historyEmpty());
        const auto a = quorix::test::centredRect(0, 0, 4, 4);
        doc.addShape(ShapeList {a});
        QVERIFY(!doc.historyEmpty());
        QCOMPARE(answered(doc, {a}), Addresses {a.get()});
        const uint64_t released = doc.historyReleases();
        doc.setUndoLimit(0);
        QVERIFY(doc.historyEmpty());
        QVERIFY(doc.historyReleases() > released);
        QCOMPARE(answered(doc, {a}), Addresses {a.get()}); // still in the list
        doc.delShape(ShapeList {a});
        QVERIFY(doc.historyEmpty());
        QVERIFY(answered(doc, {a}).empty());
    }

    void randomHistories_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("limit");
        for (quint32 seed : {1u, 2u, 3u, 17u})
            QTest::newRow(qPrintable(QStringLiteral("seed %1, limit 6").arg(seed))) << seed << 6;
        QTest::newRow("seed 5, default limit") << 5u << DocEntity::kDefaultUndoLimit;
    }

    // Adds, deletions, moves, undo, redo, an action group and a lower limit in random order: the
    // answer equals the walk's after every step, and a shape leaves it only when the count of
    // released steps moves.
    void randomHistories()
    {
        QFETCH(quint32, seed);
        QFETCH(int, limit);
        QRandomGenerator random(seed);
        DocEntity doc;
        doc.setUndoLimit(limit);
        ShapeList made;
        Addresses before;
        uint64_t releasedBefore = doc.historyReleases();
        QStringList done;
        for (int step = 0; step < 120; ++step) {
            const ShapeList list = doc.getShapeList();
            const auto some = [&] {
                ShapeList picked;
                for (const ShapePtr& s : list)
                    if (random.bounded(3) == 0)
                        picked.push_back(s);
                return picked;
            };
            switch (random.bounded(7)) {
            case 0:
            case 1: {
                const auto s = quorix::test::centredRect(random.bounded(50.0), 0, 2, 2);
                made.push_back(s);
                doc.addShape(ShapeList {s});
                done << QStringLiteral("add");
                break;
            }
            case 2:
                doc.delShape(some());
                done << QStringLiteral("delete");
                break;
            case 3:
                doc.undo(1 + random.bounded(2));
                done << QStringLiteral("undo");
                break;
            case 4:
                doc.redo();
                done << QStringLiteral("redo");
                break;
            case 5:
                doc.translate(some(), 1, 0);
                done << QStringLiteral("move");
                break;
            default: {
                // One step: a deletion and an add.
                doc.startActionGroup();
                doc.delShape(some());
                const auto s = quorix::test::centredRect(random.bounded(50.0), 5, 2, 2);
                made.push_back(s);
                doc.addShape(ShapeList {s});
                doc.finishActionGroup();
                done << QStringLiteral("group");
                break;
            }
            }
            const Addresses now = answered(doc, made);
            const Addresses plain = walked(doc);
            QVERIFY2(now == plain, qPrintable(done.join(QLatin1Char(' '))));
            const uint64_t released = doc.historyReleases();
            if (released == releasedBefore)
                QVERIFY2(std::includes(now.begin(), now.end(), before.begin(), before.end()),
                         qPrintable(done.join(QLatin1Char(' '))));
            before = now;
            releasedBefore = released;
        }
    }
};

QUORIX_TEST_GUILESS_MAIN(TestDocRestorable)
#include "tst_doc_restorable.moc"
