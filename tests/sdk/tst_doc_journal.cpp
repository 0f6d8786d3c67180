// The change journal of a document: how each kind of change is counted and named, when the changes
// cannot be named, that the journal keeps no shape alive, and the selection flags the selection
// calls turn.

#include "TestRun.h"
#include "doc/DocEntity.h"
#include "shape/Entities.h"
#include "zurDI/ZurDoc.h"

#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace {

// Builds a free-standing rectangle of width 4 and height 3, moved by (cx, cy). It belongs to no
// document until a test adds it, so a fresh one also serves as a shape the document does not know.
ShapePtr rect(double cx, double cy)
{
    auto r = std::make_shared<RectangleEntity>("r");
    r->changeWidth(4);
    r->changeHeight(3);
    r->translate(cx, cy);
    return r;
}

// The shapes stand 5 apart along x, so rects(3) gives offsets 0, 5 and 10. The caller keeps owning
// the list, and the tests compare the document's answers with the addresses in it.
ShapeList rects(int count)
{
    ShapeList list;
    for (int i = 0; i < count; ++i)
        list.push_back(rect(i * 5.0, 0));
    return list;
}

// The shapes of a list, each once, as a set of addresses.
std::set<const ShapeEntity*> named(const ShapeList& list)
{
    // A set makes comparisons independent of the order in which the journal lists shapes. The
    // addresses are only compared, never followed, so the list they came from may be gone by then.
    std::set<const ShapeEntity*> out;
    for (const ShapePtr& s : list)
        out.insert(s.get());
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot with a _data partner once per row of that
// table. Nearly all of them take changeCount() first, make a call, then ask changesSince() for
// what happened after that count. Every test builds its own document, so counts do not carry over.
// As Q_OBJECT stands in a .cpp, the moc output has to be included below the class.
class TestDocJournal : public QObject {
    Q_OBJECT

private slots:
    void namesWhatEachCallTouched_data();
    void namesWhatEachCallTouched();
    void unnamedChangesCountAsAll_data();
    void unnamedChangesCountAsAll();
    void readersAtEveryCount();
    void callsWithoutChangeCountNothing();
    void keepsNoShapeAlive();
    void forgetsTheOldestPastItsSize();
    void selectionCallsNameTheFlagsTheyTurn();
    void manyTurnsCountAsAllFlags();
    void wholeListTurnsCountEachFlag_data();
    void wholeListTurnsCountEachFlag();
    void everySelectedHoldsUntilAnythingChanges_data();
    void everySelectedHoldsUntilAnythingChanges();
};

void TestDocJournal::namesWhatEachCallTouched_data()
{
    // A document of a, b, c (index 0, 1, 2); the edit, then the shapes it names (by index, 3: the
    // shape the edit brought).
    QTest::addColumn<int>("edit");
    // Indices stand in for shapes because the table is built before the shapes of a row exist; the
    // test turns them into addresses after the edit.
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("add") << 0 << QList<int> {3};
    QTest::newRow("delete") << 1 << QList<int> {1};
    QTest::newRow("move") << 2 << QList<int> {0, 2};
    QTest::newRow("undo a delete") << 3 << QList<int> {1};
    QTest::newRow("redo a move") << 4 << QList<int> {0};
    QTest::newRow("edit a copy in") << 5 << QList<int> {2};
    QTest::newRow("announced in place") << 6 << QList<int> {0};
    QTest::newRow("group") << 7 << QList<int> {0, 1, 3};
}

void TestDocJournal::namesWhatEachCallTouched()
{
    QFETCH(int, edit);
    QFETCH(QList<int>, expected);
    auto doc = std::make_shared<ZurDoc>();
    ShapeList shapes = rects(3);
    QCOMPARE(doc->addShape(shapes), kErrSuccess);
    // The delete to be undone and the move to be redone are prepared before the count is read, so
    // they stay outside the window that is checked. Read earlier, the count would rise by more
    // than one.
    if (edit == 3)
        doc->delShape({shapes[1]});
    if (edit == 4) {
        doc->translate({shapes[0]}, 1, 0);
        doc->undo();
    }
    const uint64_t before = doc->changeCount();
    switch (edit) {
    case 0:
        // Appending the new shape gives it index 3, the index the expected list uses for a shape
        // the edit brought.
        shapes.push_back(rect(50, 0));
        doc->addShape({shapes.back()});
        break;
    case 1:
        doc->delShape({shapes[1]});
        break;
    case 2:
        doc->translate({shapes[0], shapes[2]}, 1, 1);
        break;
    case 3:
        doc->undo();
        break;
    case 4:
        doc->redo();
        break;
    // The copy is a different object, yet the change is expected under the address of shapes[2],
    // the shape in the document, and not under that of the copy.
    case 5: {
        ShapePtr copy = shapes[2]->clone(true);
        copy->translate(3, 0);
        doc->editShape({shapes[2]}, copy);
        break;
    }
    // The rename is made on the shape itself and then announced. Both together must raise the
    // count by exactly one.
    case 6:
        shapes[0]->changeName("renamed");
        doc->notifyShapeChanged({shapes[0]});
        break;
    case 7: {
        // The group comes back through the second argument and becomes index 3. Its two members
        // are named along with it, hence {0, 1, 3}.
        ShapePtr group;
        QCOMPARE(doc->createShapeGroup({shapes[0], shapes[1]}, group), kErrSuccess);
        shapes.push_back(group);
        break;
    }
    }
    // A call counts once however many shapes it touches: the move of shapes 0 and 2 raises the
    // count by 1, not 2.
    QCOMPARE(doc->changeCount(), before + 1);
    const DocEntity::Changes changes = doc->changesSince(before);
    QVERIFY(!changes.allShapes);
    std::set<const ShapeEntity*> wanted;
    for (int i : expected)
        wanted.insert(shapes[size_t(i)].get());
    QCOMPARE(named(changes.shapes), wanted);
    // None of these edits turns a selection flag, so the selection half of the answer stays empty.
    QVERIFY(changes.selection.empty());
    QVERIFY(!changes.allSelection);
}

void TestDocJournal::unnamedChangesCountAsAll_data()
{
    QTest::addColumn<int>("edit");
    QTest::newRow("new order") << 0;
    QTest::newRow("structure announced without shapes") << 1;
    QTest::newRow("more shapes than a call names") << 2;
}

void TestDocJournal::unnamedChangesCountAsAll()
{
    QFETCH(int, edit);
    auto doc = std::make_shared<ZurDoc>();
    const ShapeList shapes = rects(3);
    doc->addShape(shapes);
    const uint64_t before = doc->changeCount();
    // The same three shapes in another order: none is added, removed or altered, so there is no
    // shape to name and the change counts as all. QCOMPARE expands to a single statement, which is
    // why these branches work without braces.
    if (edit == 0)
        QCOMPARE(doc->setShapeList({shapes[2], shapes[0], shapes[1]}), kErrSuccess);
    else if (edit == 1)
        QCOMPARE(doc->notifyShapeChanged(ShapeList()), kErrSuccess);
    else
        QCOMPARE(doc->addShape(rects(1500)), kErrSuccess); // past the 1,024 a call names
    // Even 1,500 added shapes are one step of the count; only the names are given up, not the
    // counting.
    QCOMPARE(doc->changeCount(), before + 1);
    const DocEntity::Changes changes = doc->changesSince(before);
    // A change of shapes without names also puts every selection flag in doubt, so a reader has to
    // reread both halves.
    QVERIFY(changes.allShapes);
    QVERIFY(changes.allSelection);
    // Changes after it are named again.
    const uint64_t after = doc->changeCount();
    // One unnamed change does not spoil the journal: a reader whose count was taken after it gets
    // exact names, here shape 1 alone.
    doc->delShape({shapes[1]});
    const DocEntity::Changes later = doc->changesSince(after);
    QVERIFY(!later.allShapes);
    QCOMPARE(named(later.shapes), named({shapes[1]}));
}

void TestDocJournal::readersAtEveryCount()
{
    auto doc = std::make_shared<ZurDoc>();
    const ShapeList shapes = rects(4);
    doc->addShape(shapes);
    const uint64_t start = doc->changeCount();
    doc->delShape({shapes[0]});
    const uint64_t middle = doc->changeCount();
    doc->translate({shapes[3]}, 2, 0);
    doc->translate({shapes[3]}, 2, 0);
    // Reading takes nothing out of the journal, so readers with different counts can ask in turn.
    // From start the window holds the delete and both moves, giving shapes 0 and 3; from middle it
    // holds the moves only, giving shape 3.
    QCOMPARE(named(doc->changesSince(start).shapes), named({shapes[0], shapes[3]}));
    QCOMPARE(named(doc->changesSince(middle).shapes), named({shapes[3]}));
    // A reader who is up to date gets an empty answer.
    QVERIFY(doc->changesSince(doc->changeCount()).shapes.empty());
}

void TestDocJournal::callsWithoutChangeCountNothing()
{
    auto doc = std::make_shared<ZurDoc>();
    const ShapeList shapes = rects(2);
    doc->addShape(shapes);
    const uint64_t count = doc->changeCount();
    // This rectangle has the same size and place as shapes[0] but is another object, so the
    // document does not find it. A call that fails this way must leave the count alone.
    QCOMPARE(doc->delShape({rect(0, 0)}), kErrNotFound);
    QCOMPARE(doc->translate({rect(0, 0)}, 1, 1), kErrNotFound);
    doc->getShapeList();
    doc->undo(0);
    doc->selectShape(ShapeList()); // nothing was selected
    QCOMPARE(doc->changeCount(), count);
}

void TestDocJournal::keepsNoShapeAlive()
{
    auto doc = std::make_shared<ZurDoc>();
    ShapeList shapes = rects(2);
    doc->addShape(shapes);
    const uint64_t before = doc->changeCount();
    // The weak pointer watches the shape without owning it, so it can tell when the last owner has
    // let go.
    std::weak_ptr<ShapeEntity> gone = shapes[1];
    doc->delShape({shapes[1]});
    QCOMPARE(named(doc->changesSince(before).shapes), named({shapes[1]}));
    // Once the history lets it go, nothing holds it: the journal does not list it any more.
    shapes.pop_back();
    // The order matters: the test's own reference was dropped just above, leaving the undo history
    // as the last owner. With a limit of 0 the history gives up the deleted shape and it dies.
    doc->setUndoLimit(0);
    QVERIFY(gone.expired());
    // A dead shape is simply left out of the names; it does not make the journal fall back to all
    // shapes.
    QVERIFY(doc->changesSince(before).shapes.empty());
    QVERIFY(!doc->changesSince(before).allShapes);
}

void TestDocJournal::forgetsTheOldestPastItsSize()
{
    // 70 moves of 1,000 shapes: 70,000 entries, past the 65,536 the journal keeps. A reader from
    // before the first reads everything; one from before the last still gets names.
    auto doc = std::make_shared<ZurDoc>();
    // 1,000 shapes stay below the 1,024 names of one call, so each move is journalled by name.
    // With more, allShapes would come from the limit per call and say nothing about the size of
    // the journal.
    const ShapeList shapes = rects(1000);
    doc->addShape(shapes);
    doc->setUndoLimit(1);
    const uint64_t first = doc->changeCount();
    uint64_t last = first;
    for (int i = 0; i < 70; ++i) {
        // Read before each move, so after the loop it is the count just before the 70th move. That
        // window needs only the newest 1,000 entries, while the one from first needs all 70,000.
        last = doc->changeCount();
        doc->translate(shapes, 0.5, 0);
    }
    QVERIFY(doc->changesSince(first).allShapes);
    const DocEntity::Changes recent = doc->changesSince(last);
    QVERIFY(!recent.allShapes);
    QCOMPARE(named(recent.shapes), named(shapes));
}

void TestDocJournal::selectionCallsNameTheFlagsTheyTurn()
{
    auto doc = std::make_shared<ZurDoc>();
    const ShapeList shapes = rects(4);
    doc->addShape(shapes);
    // The counter is static and shared by all shapes, so only its growth from here on means
    // anything.
    const uint64_t turns = ShapeEntity::selectionTurns();

    uint64_t before = doc->changeCount();
    QCOMPARE(doc->selectShape({shapes[0], shapes[1]}), kErrSuccess);
    DocEntity::Changes changes = doc->changesSince(before);
    QCOMPARE(named(changes.selection), named({shapes[0], shapes[1]}));
    QVERIFY(changes.shapes.empty() && !changes.allSelection && !changes.allShapes);

    // Exactly these: 0 stays, 1 goes, 2 comes.
    before = doc->changeCount();
    QCOMPARE(doc->selectShape({shapes[0], shapes[2]}), kErrSuccess);
    QCOMPARE(named(doc->changesSince(before).selection), named({shapes[1], shapes[2]}));
    QCOMPARE(named(doc->getSelectedShapes()), named({shapes[0], shapes[2]}));

    before = doc->changeCount();
    // Shape 3 was not selected, so naming it turns nothing; only the flag of shape 0 goes.
    QCOMPARE(doc->setShapeSelected({shapes[0], shapes[3]}, false), kErrSuccess);
    QCOMPARE(named(doc->changesSince(before).selection), named({shapes[0]}));
    // Two flags came on in the first call, one went and one came in the second, and one went in
    // the third: 2 + 2 + 1 = 5.
    QCOMPARE(ShapeEntity::selectionTurns(), turns + 5);

    // Nothing of the document: an error, and nothing turns.
    before = doc->changeCount();
    // The failed call also leaves the earlier selection in place: shape 2 is still selected.
    QCOMPARE(doc->selectShape({rect(0, 0)}), kErrNotFound);
    QCOMPARE(named(doc->getSelectedShapes()), named({shapes[2]}));
    QCOMPARE(doc->changeCount(), before);
}

void TestDocJournal::manyTurnsCountAsAllFlags()
{
    auto doc = std::make_shared<ZurDoc>();
    const ShapeList shapes = rects(3000);
    doc->addShape(shapes);
    const uint64_t turns = ShapeEntity::selectionTurns();
    uint64_t before = doc->changeCount();
    QCOMPARE(doc->selectShape(doc->getShapeList()), kErrSuccess);
    DocEntity::Changes changes = doc->changesSince(before);
    // Too many turned flags give up the names of the selection half only. The shapes half stays
    // exact, unlike an unnamed change of shapes, which sets both.
    QVERIFY(changes.allSelection);
    QVERIFY(!changes.allShapes);
    QCOMPARE(ShapeEntity::selectionTurns(), turns + 3000);
    QCOMPARE(doc->getSelectedShapes().size(), size_t(3000));
    // Deselecting all but one by naming it (another order of the list than the document's).
    before = doc->changeCount();
    // 2,999 flags go off and that of shape 7 stays on, again more than one call names.
    QCOMPARE(doc->selectShape({shapes[7]}), kErrSuccess);
    QVERIFY(doc->changesSince(before).allSelection);
    QCOMPARE(named(doc->getSelectedShapes()), named({shapes[7]}));
}

// Calls over the whole list in its order (a select-all, a deselection of all) turn the flags in
// one walk: each flag that turned counts as setSelected counts it, nothing else does, and the
// changes name the flags that turned (or say all of them, past the names of one call).
void TestDocJournal::wholeListTurnsCountEachFlag_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("everyNth"); // every nth shape selected before (0: none)
    QTest::addColumn<int>("call"); // 0 select-all, 1 the list selected, 2 the list deselected
    QTest::addColumn<bool>("selected");
    QTest::newRow("select-all, none selected") << 10 << 0 << 0 << true;
    // With every 3rd of 10 selected, shapes 0, 3, 6 and 9 are on already, so select-all turns 6
    // flags. In the next row all are on and nothing turns.
    QTest::newRow("select-all, some selected") << 10 << 3 << 0 << true;
    QTest::newRow("select-all, all selected") << 10 << 1 << 0 << true;
    QTest::newRow("select-all, many") << 3000 << 3 << 0 << true;
    QTest::newRow("the list selected, many") << 3000 << 2 << 1 << true;
    QTest::newRow("the list deselected") << 10 << 3 << 2 << false;
    QTest::newRow("the list deselected, many") << 3000 << 2 << 2 << false;
}

void TestDocJournal::wholeListTurnsCountEachFlag()
{
    QFETCH(int, count);
    QFETCH(int, everyNth);
    QFETCH(int, call);
    QFETCH(bool, selected);
    auto doc = std::make_shared<ZurDoc>();
    const ShapeList shapes = rects(count);
    doc->addShape(shapes);
    ShapeList before;
    // The test for everyNth > 0 comes first because a step of 0 would never end the loop.
    for (int k = 0; everyNth > 0 && k < count; k += everyNth)
        before.push_back(shapes[size_t(k)]);
    // With no shapes to preselect the list is empty, and setShapeSelected answers an empty list
    // with kErrNotFound.
    QCOMPARE(doc->setShapeSelected(before, true), before.empty() ? kErrNotFound : kErrSuccess);
    // The expected turns are worked out from the flags as they stand before the call; afterwards
    // every flag has the same value and the difference is lost.
    ShapeList turning;
    for (const ShapePtr& s : shapes)
        if (s->isSelected() != selected)
            turning.push_back(s);

    const uint64_t turns = ShapeEntity::selectionTurns();
    const uint64_t count0 = doc->changeCount();
    const SdkError result = call == 0   ? doc->selectAllShapes()
                            : call == 1 ? doc->selectShape(doc->getShapeList())
                                        : doc->setShapeSelected(doc->getShapeList(), false);
    QCOMPARE(result, kErrSuccess);
    // The counter grows by the flags that really turned, not by the length of the list: for 3,000
    // shapes with every 3rd selected, by 2,000.
    QCOMPARE(ShapeEntity::selectionTurns(), turns + turning.size());
    for (const ShapePtr& s : shapes)
        QCOMPARE(s->isSelected(), selected);
    QCOMPARE(doc->isEverySelected(), selected);
    const DocEntity::Changes changes = doc->changesSince(count0);
    QVERIFY(!changes.allShapes);
    // When no flag turns, the call succeeds but the count does not move.
    QCOMPARE(doc->changeCount(), count0 + (turning.empty() ? 0 : 1));
    // Either answer is accepted, but giving up the names is allowed only for large turns. A row
    // with 10 shapes that came back as all flags would fail here.
    if (!changes.allSelection)
        QCOMPARE(named(changes.selection), named(turning));
    else
        QVERIFY(turning.size() > 1000);
}

// Whether every shape is still selected after a select-all, told without looking at the shapes:
// anything that may have made an exception since says no.
void TestDocJournal::everySelectedHoldsUntilAnythingChanges_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("every");
    QTest::newRow("nothing") << 0 << true;
    QTest::newRow("select all again, nothing turns") << 1 << true;
    QTest::newRow("one flag turned on its shape") << 2 << false;
    QTest::newRow("one flag turned and back") << 3 << false;
    QTest::newRow("a shape added") << 4 << false;
    QTest::newRow("a selected shape added") << 5 << false;
    QTest::newRow("a shape removed") << 6 << false;
    QTest::newRow("one deselected by the document") << 7 << false;
    QTest::newRow("a move of one shape") << 8 << false;
    QTest::newRow("a flag of a shape of another document") << 9 << false;
    QTest::newRow("the whole list named in its order") << 10 << true;
}

void TestDocJournal::everySelectedHoldsUntilAnythingChanges()
{
    QFETCH(int, change);
    QFETCH(bool, every);
    auto doc = std::make_shared<ZurDoc>();
    const ShapeList shapes = rects(5);
    doc->addShape(shapes);
    QVERIFY(!doc->isEverySelected());
    QCOMPARE(doc->selectAllShapes(), kErrSuccess);
    QVERIFY(doc->isEverySelected());
    QCOMPARE(doc->getSelectedShapes().size(), size_t(5));
    // The second document is filled after the select-all and in every row. The row without a
    // change still expects yes, so adding an unselected shape elsewhere must not disturb the
    // answer.
    auto other = std::make_shared<ZurDoc>();
    const ShapePtr foreign = rect(0, 0);
    other->addShape({foreign});
    const ShapePtr extra = rect(50, 0);
    switch (change) {
    case 1:
        QCOMPARE(doc->selectAllShapes(), kErrSuccess);
        break;
    case 2:
        shapes[2]->setSelected(false);
        break;
    // The flags end as they began, with all five selected, and the answer is still no: it reports
    // that something turned, not how things stand now.
    case 3:
        shapes[2]->setSelected(false);
        shapes[2]->setSelected(true);
        break;
    case 4:
        doc->addShape({extra});
        break;
    // The added shape is selected too, so every shape of the document is, but an addition alone is
    // enough for a no.
    case 5:
        extra->setSelected(true);
        doc->addShape({extra});
        break;
    case 6:
        doc->delShape({shapes[1]});
        break;
    case 7:
        doc->setShapeSelected({shapes[4]}, false);
        break;
    case 8:
        doc->translate({shapes[0]}, 1, 0);
        break;
    // No flag of this document turns. The answer drops to no all the same, since a turn on any
    // shape may cost it.
    case 9:
        other->selectShape({foreign});
        break;
    // The empty list clears the selection first, so the next call has five flags to turn. Naming
    // the whole list in the document's order then earns the same yes as selectAllShapes.
    case 10:
        doc->selectShape({});
        QCOMPARE(doc->selectShape(doc->getShapeList()), kErrSuccess);
        break;
    default:
        break;
    }
    // A no may be overcautious, which only costs the caller a look at the shapes; a yes has to be
    // right, so it is checked against the real selection below.
    QCOMPARE(doc->isEverySelected(), every);
    // When it says so, it is so.
    if (doc->isEverySelected())
        QCOMPARE(doc->getSelectedShapes().size(), doc->shapeCount());
}

QUORIX_TEST_GUILESS_MAIN(TestDocJournal)
#include "tst_doc_journal.moc"
