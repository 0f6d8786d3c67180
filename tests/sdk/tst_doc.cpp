// The undoable document: structure, identity through edit/undo/redo, action groups, the
// geometric edits, and the announcements.

#include "Near.h"
#include "Shapes.h"
#include "TestRun.h"
#include "doc/ActionGroupGuard.h"
#include "doc/ColorMgr.h"
#include "doc/DocEntity.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/VirtualEntities.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <QVector>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

using quorix::test::centredRect;
using quorix::test::near;

// Comparing raw pointers checks identity and order, so a copy with equal content does not pass for
// the original. The pointers own nothing and mean something only while the test or the document
// still holds the shapes.
std::vector<const ShapeEntity*> addresses(const ShapeList& list)
{
    std::vector<const ShapeEntity*> out;
    for (const ShapePtr& s : list)
        out.push_back(s.get());
    return out;
}

// Records every announcement: which document, which shapes, in order.
class Recorder : public DocEntity::Announcer {
public:
    // With `selection` set, `shapes` stays empty because that callback carries no list. With it
    // clear, an empty `shapes` stands for a change of structure and a filled one names the shapes
    // whose content or placement changed.
    struct Event {
        bool selection = false;
        const DocEntity* doc = nullptr;
        std::vector<const ShapeEntity*> shapes;
    };

    // The event is stored before the hook runs, so a hook already finds it in `events`. Nothing is
    // locked here, which is why the test with several editing threads installs a counter of its
    // own instead.
    void docShapeChanged(std::shared_ptr<DocEntity> doc, const ShapeList& shapes) override
    {
        events.push_back({false, doc.get(), addresses(shapes)});
        if (onEvent)
            onEvent(doc);
    }
    void selectedShapeChanged(std::shared_ptr<DocEntity> doc) override
    {
        events.push_back({true, doc.get(), {}});
        if (onEvent)
            onEvent(doc);
    }

    std::vector<Event> events;
    // Optional hook that runs inside the announcement, on the thread that made the edit. Left
    // empty it is skipped, and a fresh Recorder starts without one.
    std::function<void(const std::shared_ptr<DocEntity>&)> onEvent;
};

// The expected rectangle is written as left, bottom, width, height: y grows upwards in the
// document, so QRectF's y stands for the bottom edge. The tolerance absorbs the rounding of
// rotations and shears.
bool sameRect(const Rect2dConcept& r, const QRectF& e)
{
    return near(r.left(), e.x(), 1e-9) && near(r.bottom(), e.y(), 1e-9) && near(r.width(), e.width(), 1e-9)
           && near(r.height(), e.height(), 1e-9);
}

// Prints the values in the order in which the expected QRectF is written, so a failure message can
// be read directly against its data row.
QString describe(const Rect2dConcept& r)
{
    return QString("(%1, %2, %3, %4)").arg(r.left()).arg(r.bottom()).arg(r.width()).arg(r.height());
}

} // namespace

// Lets a test data column carry a vector of doubles, as the picture test does for its groups. The
// macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(std::vector<double>)

class TestDoc : public QObject {
    Q_OBJECT

    Recorder m_rec;

private slots:
    // QtTest calls this before each test function and each data row. Assigning a new Recorder
    // drops the events and the hook of the previous run, so counts start from zero.
    void init()
    {
        m_rec = Recorder();
        DocEntity::setAnnouncer(&m_rec);
    }
    // Runs after a failed test as well. The announcer is shared by all documents, so it is
    // detached here rather than left for whatever runs next.
    void cleanup() { DocEntity::setAnnouncer(nullptr); }

    // ---- structure and identity

    void addDeleteUndoRedoKeepObjects()
    {
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0), b = centredRect("b", 20, 0), c = centredRect("c", 40, 0);
        QCOMPARE(doc->addShape({a, b, c}), kErrSuccess);
        QCOMPARE(addresses(doc->getShapeList()), (std::vector<const ShapeEntity*> {a.get(), b.get(), c.get()}));
        QCOMPARE(a->owner(), doc.get());

        QCOMPARE(doc->delShape({b}), kErrSuccess);
        QCOMPARE(addresses(doc->getShapeList()), (std::vector<const ShapeEntity*> {a.get(), c.get()}));
        // Removal clears the owner although the test and the history keep the object alive; the
        // undo below puts the same object back and sets the owner again.
        QCOMPARE(b->owner(), nullptr);

        QCOMPARE(doc->undo(), kErrSuccess);
        QCOMPARE(addresses(doc->getShapeList()), (std::vector<const ShapeEntity*> {a.get(), b.get(), c.get()}));
        QCOMPARE(b->owner(), doc.get());
        QCOMPARE(doc->undo(), kErrSuccess);
        QVERIFY(doc->getShapeList().empty());
        // Replays the insertion and then the removal, so b is missing again. Two steps in one call
        // make one announcement: with the add, the delete and two undos that gives the five events
        // counted below.
        QCOMPARE(doc->redo(2), kErrSuccess);
        QCOMPARE(addresses(doc->getShapeList()), (std::vector<const ShapeEntity*> {a.get(), c.get()}));

        // Each call announced once, a change of structure of this document.
        QCOMPARE(m_rec.events.size(), size_t(5));
        for (const auto& e : m_rec.events) {
            QCOMPARE(e.doc, doc.get());
            QVERIFY(!e.selection);
            QVERIFY(e.shapes.empty());
        }
    }

    // Shapes removed from anywhere come back where they were, whether a few (put in one by one)
    // or many (merged in one pass): the order, each shape's index, and a later removal by index.
    void undoneRemovalsComeBackInPlace_data()
    {
        QTest::addColumn<QVector<int>>("removed");
        QTest::newRow("first") << QVector<int> {0};
        QTest::newRow("middle") << QVector<int> {20};
        QTest::newRow("last") << QVector<int> {39};
        QTest::newRow("neighbours") << QVector<int> {10, 11, 12};
        QTest::newRow("first and last") << QVector<int> {0, 39};
        QVector<int> sixteen, seventeen;
        // Gives the odd indexes 1, 3, up to 31. No two are adjacent, so each returning shape has
        // its own gap to find.
        for (int i = 0; i < 16; ++i)
            sixteen << i * 2 + 1;
        seventeen = sixteen;
        // Index 38 is not next to 31 either, so this row differs from the one before it by a
        // single extra gap.
        seventeen << 38;
        QTest::newRow("sixteen apart") << sixteen;
        QTest::newRow("seventeen apart") << seventeen;
    }
    void undoneRemovalsComeBackInPlace()
    {
        QFETCH(QVector<int>, removed);
        auto doc = std::make_shared<DocEntity>();
        ShapeList shapes;
        for (int i = 0; i < 40; ++i)
            shapes.push_back(centredRect("s" + std::to_string(i), i * 5.0, 0));
        QCOMPARE(doc->addShape(shapes), kErrSuccess);
        ShapeList gone;
        for (int i : removed)
            gone.push_back(shapes[size_t(i)]);
        // The second round removes by the indexes that the first undo rebuilt. An index left wrong
        // by the insertion would show up here even if the order looked right once.
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(doc->delShape(gone), kErrSuccess);
            QCOMPARE(doc->shapeCount(), shapes.size() - gone.size());
            QCOMPARE(doc->undo(), kErrSuccess);
            QCOMPARE(addresses(doc->getShapeList()), addresses(shapes));
            for (size_t i = 0; i < shapes.size(); ++i)
                QCOMPARE(doc->indexOfShape(shapes[i].get()), int64_t(i));
        }
        // Removed again after the undo, by the indexes the insertion left.
        QCOMPARE(doc->delShape(ShapeList {shapes[39], gone.front()}), kErrSuccess);
        QCOMPARE(doc->indexOfShape(shapes[39].get()), int64_t(-1));
        QCOMPARE(doc->indexOfShape(gone.front().get()), int64_t(-1));
        // In the row "last" the first removed shape is shapes[39] itself, so the list above names
        // one shape twice and 39 remain. In the other rows two different shapes go and 38 remain.
        QCOMPARE(doc->shapeCount(), shapes.size() - (gone.front() == shapes[39] ? 1 : 2));
    }

    void addShapeOwnership()
    {
        auto doc = std::make_shared<DocEntity>();
        auto other = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0), x = centredRect("x", 5, 5);
        QCOMPARE(doc->addShape({a}), kErrSuccess);
        // A shape already in this document is refused, and the refusal leaves no step: the history
        // still holds just the first insertion.
        QCOMPARE(doc->addShape({a}), kErrAlreadyExist);
        QCOMPARE(doc->getUndoList().size(), size_t(1));

        // A shape of another document stays there; this one receives a copy.
        QCOMPARE(other->addShape({x}), kErrSuccess);
        QCOMPARE(doc->addShape({x}), kErrSuccess);
        const ShapeList list = doc->getShapeList();
        QCOMPARE(list.size(), size_t(2));
        QVERIFY(list[1].get() != x.get());
        QCOMPARE(list[1]->getName(), std::string("x"));
        // The copy must have an id of its own, since the original lives on in the other document
        // under the old one.
        QVERIFY(list[1]->uuid() != x->uuid());
        QCOMPARE(x->owner(), other.get());
        QCOMPARE(other->getShapeList().size(), size_t(1));
    }

    void editShapeKeepsAddress()
    {
        auto doc = std::make_shared<DocEntity>();
        auto live = centredRect("live", 0, 0, 10, 10);
        doc->addShape({live});
        const std::string id = live->uuid();
        m_rec.events.clear();

        // The clone is made without keeping the id. The uuid checks below therefore show that an
        // edit takes the content from the clone while the live object keeps its address and
        // identity.
        auto clone = std::static_pointer_cast<RectangleEntity>(live->clone(false));
        clone->changeWidth(30);
        QCOMPARE(doc->editShape({live}, clone), kErrSuccess);
        QCOMPARE(doc->getShapeList().front().get(), live.get());
        QCOMPARE(live->getWidth(), 30.0);
        QCOMPARE(live->uuid(), id);
        QCOMPARE(m_rec.events.size(), size_t(1));
        // The announcement names the live shape, not the clone that was passed in, so a receiver
        // can look it up in the document.
        QCOMPARE(m_rec.events[0].shapes, (std::vector<const ShapeEntity*> {live.get()}));

        QCOMPARE(doc->undo(), kErrSuccess);
        QCOMPARE(doc->getShapeList().front().get(), live.get());
        QCOMPARE(live->getWidth(), 10.0);
        QCOMPARE(doc->redo(), kErrSuccess);
        QCOMPARE(doc->getShapeList().front().get(), live.get());
        QCOMPARE(live->getWidth(), 30.0);
        QCOMPARE(live->uuid(), id);
    }

    void editShapeSameObject()
    {
        auto doc = std::make_shared<DocEntity>();
        auto s = centredRect("s", 0, 0);
        // Right after its insertion the in-place edit joins the insert: one undo removes it.
        doc->addShape({s});
        // The object in the document is changed directly, before the document is told. The
        // document has therefore not seen the old width when editShape is called.
        s->changeWidth(44);
        QCOMPARE(doc->editShape({s}, s), kErrSuccess);
        QCOMPARE(doc->getUndoList().size(), size_t(1));
        doc->undo();
        QVERIFY(doc->getShapeList().empty());
        doc->redo();
        QCOMPARE(s->getWidth(), 44.0);

        // Later it is a step of its own, which restores the current content.
        doc->translate({s}, 5, 0);
        s->changeHeight(3);
        QCOMPARE(doc->editShape({s}, s), kErrSuccess);
        // The insertion, the move and this in-place edit. The move in between keeps the edit from
        // joining the insertion as it did above.
        QCOMPARE(doc->getUndoList().size(), size_t(3));
        doc->undo();
        // The height was already 3 when the step was recorded, so undoing it has no older value to
        // bring back. A caller who needs a real undo has to edit a clone, as in the test above.
        QCOMPARE(s->getHeight(), 3.0);
        QCOMPARE(doc->getShapeList().size(), size_t(1));
    }

    void editShapeOtherClassReplaces()
    {
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0), b = centredRect("b", 20, 0), c = centredRect("c", 40, 0);
        doc->addShape({a, b, c});
        m_rec.events.clear();
        auto e = std::make_shared<EllipseEntity>("e");
        QCOMPARE(doc->editShape({b}, e), kErrSuccess);
        QCOMPARE(addresses(doc->getShapeList()), (std::vector<const ShapeEntity*> {a.get(), e.get(), c.get()}));
        QCOMPARE(m_rec.events.size(), size_t(1));
        // A different class cannot be copied into the live rectangle, so the ellipse takes over
        // b's place in the list. That counts as a change of structure and is announced without
        // shapes; undo brings back b's own object.
        QVERIFY(m_rec.events[0].shapes.empty());
        doc->undo();
        QCOMPARE(addresses(doc->getShapeList()), (std::vector<const ShapeEntity*> {a.get(), b.get(), c.get()}));
    }

    void setShapeListOrder()
    {
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0), b = centredRect("b", 20, 0), c = centredRect("c", 40, 0),
             d = centredRect("d", 60, 0);
        doc->addShape({a, b, c, d});
        // Listed shapes first in the given order, the rest after them in their own order.
        QCOMPARE(doc->setShapeList({c, a}), kErrSuccess);
        QCOMPARE(addresses(doc->getShapeList()),
                 (std::vector<const ShapeEntity*> {c.get(), a.get(), b.get(), d.get()}));
        doc->undo();
        QCOMPARE(addresses(doc->getShapeList()),
                 (std::vector<const ShapeEntity*> {a.get(), b.get(), c.get(), d.get()}));
        // The same order is no step.
        QCOMPARE(doc->setShapeList({a, b, c, d}), kErrSuccess);
        // The reorder was undone and the request for the order that already holds added nothing,
        // so the insertion is the one step left.
        QCOMPARE(doc->getUndoList().size(), size_t(1));
    }

    void foreignListsChangeNothing()
    {
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0), stranger = centredRect("s", 9, 9);
        doc->addShape({a});
        m_rec.events.clear();
        // Five kinds of call get a list in which no shape belongs to this document. Each must
        // return kErrNotFound without adding a step, sending an announcement or moving the
        // stranger.
        QCOMPARE(doc->delShape({stranger}), kErrNotFound);
        QCOMPARE(doc->translate({stranger}, 1, 1), kErrNotFound);
        QCOMPARE(doc->editShape({stranger}, centredRect("n", 0, 0)), kErrNotFound);
        QCOMPARE(doc->setShapeList({stranger}), kErrNotFound);
        QCOMPARE(doc->notifyShapeChanged({stranger}), kErrNotFound);
        QCOMPARE(doc->getUndoList().size(), size_t(1));
        QVERIFY(m_rec.events.empty());
        QCOMPARE(stranger->getRange().center(), PointF2d(9, 9));
        // A mixed list acts on its document shapes only.
        QCOMPARE(doc->translate({stranger, a}, 1, 0), kErrSuccess);
        QCOMPARE(a->getRange().center(), PointF2d(1, 0));
        QCOMPARE(stranger->getRange().center(), PointF2d(9, 9));
    }

    // ---- history

    void actionGroupsAreOneStep()
    {
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0);
        doc->addShape({a});
        // From here until the matching finish, edits collect in one open step. getUndoList does
        // not show that step before it is closed, which the size check before finishActionGroup
        // relies on.
        QCOMPARE(doc->startActionGroup(), kErrSuccess);
        doc->translate({a}, 1, 0);
        {
            ActionGroupGuard inner(doc); // nested: still the same step
            doc->translate({a}, 1, 0);
            doc->addShape({centredRect("b", 5, 5)});
        }
        doc->rotate({a}, 90);
        QCOMPARE(doc->getUndoList().size(), size_t(1)); // the group is still open
        QCOMPARE(doc->finishActionGroup(), kErrSuccess);
        QCOMPARE(doc->getUndoList().size(), size_t(2));
        // The count is of different shapes, not of operations: a was moved twice and turned once,
        // b was inserted, which makes 2.
        QCOMPARE(doc->getUndoList().front().shapeCount, 2);

        // One undo takes back both moves, the insertion of b and the rotation, so a is back at (0,
        // 0) and alone.
        doc->undo();
        QCOMPARE(doc->getShapeList().size(), size_t(1));
        QCOMPARE(a->getRange().center(), PointF2d(0, 0));

        // An empty group leaves no step, and an unmatched finish is refused.
        {
            ActionGroupGuard g(*doc);
        }
        QCOMPARE(doc->getUndoList().size(), size_t(1));
        // The group undone above can still be redone. An empty group must not drop the redo list
        // the way a real edit does.
        QCOMPARE(doc->getRedoList().size(), size_t(1));
        QCOMPARE(doc->finishActionGroup(), kErrNotStarted);
    }

    void undoRedoCounts()
    {
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0);
        doc->addShape({a});
        for (int i = 0; i < 4; ++i)
            doc->translate({a}, 1, 0);
        QCOMPARE(doc->getUndoList().size(), size_t(5));
        // The newest step comes first in the list, so front() is the last move and back() would be
        // the insertion.
        QCOMPARE(doc->getUndoList().front().name, std::string("Move"));
        QCOMPARE(doc->undo(3), kErrSuccess);
        // Four moves took a to x = 4 and three of them are undone, which leaves 1. The insertion
        // and one move stay on the undo side.
        QCOMPARE(a->getRange().center(), PointF2d(1, 0));
        QCOMPARE(doc->getUndoList().size(), size_t(2));
        QCOMPARE(doc->getRedoList().size(), size_t(3));
        // More than there are: all of them, result 0.
        QCOMPARE(doc->undo(10), kErrSuccess);
        QVERIFY(doc->getShapeList().empty());
        m_rec.events.clear();
        QCOMPARE(doc->undo(), kErrSuccess);
        QVERIFY(m_rec.events.empty()); // nothing left: nothing changed, nothing announced
        QCOMPARE(doc->redo(100), kErrSuccess);
        QCOMPARE(a->getRange().center(), PointF2d(4, 0));
        // A new edit drops what could be redone.
        doc->undo(2);
        // Undoing two of the four moves leaves a at (2, 0), and this move takes it to (2, 7). The
        // two undone moves no longer fit that state, so they are discarded.
        doc->translate({a}, 0, 7);
        QVERIFY(doc->getRedoList().empty());
        QCOMPARE(a->getRange().center(), PointF2d(2, 7));
    }

    void undoLimit()
    {
        auto doc = std::make_shared<DocEntity>();
        QCOMPARE(doc->undoLimit(), 200);
        auto a = centredRect("a", 0, 0);
        doc->addShape({a});
        // With the insertion this makes 211 steps against a limit of 200, so the eleven oldest
        // fall out of the history while it is being built.
        for (int i = 0; i < 210; ++i)
            doc->translate({a}, 1, 0);
        QCOMPARE(doc->getUndoList().size(), size_t(200));
        doc->undo(1000);
        // The oldest steps (the insertion and ten moves) are gone; the rest came back.
        QCOMPARE(doc->getShapeList().size(), size_t(1));
        // The 210 moves reached x = 210, and the 200 that can still be undone bring it back to 10.
        QCOMPARE(a->getRange().center(), PointF2d(10, 0));
        QCOMPARE(doc->setUndoLimit(3), kErrSuccess);
        // Lowering the limit does not shorten the redo list. The limit takes hold as steps return
        // to the undo side, so redoing all 200 leaves the newest three undoable.
        QCOMPARE(doc->getRedoList().size(), size_t(200));
        doc->redo(1000);
        QCOMPARE(doc->getUndoList().size(), size_t(3));
        QCOMPARE(doc->setUndoLimit(-1), kErrIllegalParam);
    }

    void stepCostFollowsTouchedShapes()
    {
        auto doc = std::make_shared<DocEntity>();
        ShapeList many;
        for (int i = 0; i < 500; ++i)
            many.push_back(centredRect("r", i * 12.0, 0));
        doc->addShape(many);
        doc->translate({many[7]}, 1, 1);
        // A step counts the shapes it touched, not the size of the document: one for this move,
        // 500 for the insertion at the old end of the list.
        QCOMPARE(doc->getUndoList().front().shapeCount, 1);
        QCOMPARE(doc->getUndoList().back().shapeCount, 500);
        // The whole list in its order, and again reversed with one shape named twice.
        doc->translate(many, 1, 0);
        QCOMPARE(doc->getUndoList().front().shapeCount, 500);
        ShapeList twice(many.rbegin(), many.rend());
        // The list now has 501 entries for 500 shapes. The duplicate must not count twice in the
        // step, nor be moved twice.
        twice.push_back(many[3]);
        doc->translate(twice, 1, 0);
        QCOMPARE(doc->getUndoList().front().shapeCount, 500);
        // The order in which shapes are handed to an edit must not leak into the document,
        // although this list was given back to front.
        QCOMPARE(doc->getShapeList(), many);
        const QPointF centre = quorix::test::rangeOf(many[3]).center();
        // Shape 3 starts at x = 36 and takes part in two moves of 1, so it stands at 38. Had the
        // duplicate entry been applied as well, it would be at 39.
        QVERIFY(near(centre.x(), 3 * 12.0 + 2) && near(centre.y(), 0));
    }

    // ---- geometric edits

    void transforms_data()
    {
        QTest::addColumn<int>("op");
        QTest::addColumn<QRectF>("expectA");
        QTest::addColumn<QRectF>("expectB");
        // A: 10 x 10 about (0, 0); B: 20 x 10 about (30, 10). Their range: (-5, -5) to (40, 15),
        // centre (17.5, 5).
        QTest::newRow("translate") << 0 << QRectF(-2, -7, 10, 10) << QRectF(23, 3, 20, 10);
        // The centre of the common range goes to the given point. From (17.5, 5) to (0, 0) both
        // shapes shift by (-17.5, -5), so A's left edge goes from -5 to -22.5 and their distance
        // is kept.
        QTest::newRow("translateTo") << 1 << QRectF(-22.5, -10, 10, 10) << QRectF(2.5, 0, 20, 10);
        QTest::newRow("scale about point") << 2 << QRectF(-10, -15, 20, 30) << QRectF(40, 15, 40, 30);
        // Without a point the scale is about the centre of the common range: A's left edge at -5
        // is 22.5 left of 17.5 and ends up 45 left of it, at -27.5.
        QTest::newRow("scale about range centre") << 3 << QRectF(-27.5, -5, 20, 10) << QRectF(22.5, 5, 40, 10);
        // Positive angles turn counterclockwise, so (x, y) becomes (-y, x). B spans x 20 to 40 and
        // y 5 to 15, and comes out at x -15 to -5 and y 20 to 40 with its width and height
        // exchanged.
        QTest::newRow("rotate about point") << 4 << QRectF(-5, -5, 10, 10) << QRectF(-15, 20, 10, 20);
        QTest::newRow("rotate about range centre") << 5 << QRectF(30, 5, 10, 10) << QRectF(-5, -5, 20, 10);
        // At 45 degrees x grows by y. B's lower edge at y = 5 shifts by 5 and its upper edge at y
        // = 15 by 15, so it spans x 25 to 55 and becomes 30 wide.
        QTest::newRow("shear") << 6 << QRectF(-10, -5, 20, 10) << QRectF(25, 5, 30, 10);
        // Mirrored about x = 17.5, x becomes 35 - x. The shapes are reflected together and change
        // sides; they are not each flipped in place.
        QTest::newRow("horizontal mirror") << 7 << QRectF(30, -5, 10, 10) << QRectF(-5, 5, 20, 10);
        QTest::newRow("vertical mirror") << 8 << QRectF(-5, 5, 10, 10) << QRectF(20, -5, 20, 10);
    }
    void transforms()
    {
        QFETCH(int, op);
        QFETCH(QRectF, expectA);
        QFETCH(QRectF, expectB);
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0, 10, 10), b = centredRect("b", 30, 10, 20, 10);
        doc->addShape({a, b});
        const ShapeList list {a, b};
        m_rec.events.clear();
        // Starts as a failure so that a data row whose number has no case below cannot pass.
        SdkError err = kErrFailed;
        switch (op) {
        case 0:
            err = doc->translate(list, 3, -2);
            break;
        case 1:
            err = doc->translateTo(list, 0, 0);
            break;
        case 2:
            err = doc->scale(list, 2, 3, PointF2d(0, 0));
            break;
        case 3:
            err = doc->scale(list, 2, 1);
            break;
        case 4:
            err = doc->rotate(list, 90, PointF2d(0, 0));
            break;
        case 5:
            err = doc->rotate(list, 180);
            break;
        case 6:
            err = doc->shear(list, 45, 0, PointF2d(0, 0));
            break;
        case 7:
            // The last flag exchanges left and right, and the one before it exchanges top and
            // bottom, as the two mirror rows show. Swapping the flags would still compile.
            err = doc->mirror(list, false, true);
            break;
        case 8:
            err = doc->mirror(list, true, false);
            break;
        }
        QCOMPARE(err, kErrSuccess);
        QVERIFY2(sameRect(a->getRange(), expectA), qPrintable(describe(a->getRange())));
        QVERIFY2(sameRect(b->getRange(), expectB), qPrintable(describe(b->getRange())));
        QCOMPARE(m_rec.events.size(), size_t(1));
        // One call on two shapes makes one announcement that names both, and one step, so the
        // single undo below has to restore both.
        QCOMPARE(m_rec.events[0].shapes, (std::vector<const ShapeEntity*> {a.get(), b.get()}));
        QCOMPARE(doc->getUndoList().size(), size_t(2));
        doc->undo();
        QVERIFY(sameRect(a->getRange(), QRectF(-5, -5, 10, 10)));
        QVERIFY(sameRect(b->getRange(), QRectF(20, 5, 20, 10)));
    }

    void badTransformArguments()
    {
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0);
        doc->addShape({a});
        // The tangent grows without bound near 90 degrees, so steep shears are refused. The limit
        // lies between 89.8, which is accepted at the end of this test, and 89.9.
        QCOMPARE(doc->shear({a}, 89.9, 0, PointF2d()), kErrIllegalParam);
        QCOMPARE(doc->shear({a}, 0, -90, PointF2d()), kErrIllegalParam);
        // A factor of zero would flatten the shape to a line. It is turned down before anything is
        // touched, as is the NaN in the next call.
        QCOMPARE(doc->scale({a}, 0, 1, PointF2d()), kErrIllegalParam);
        QCOMPARE(doc->translate({a}, std::nan(""), 0), kErrIllegalParam);
        QCOMPARE(doc->getUndoList().size(), size_t(1));
        QVERIFY(sameRect(a->getRange(), QRectF(-5, -5, 10, 10)));
        QCOMPARE(doc->shear({a}, 89.8, 0, PointF2d()), kErrSuccess);
    }

    void align_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QPointF>("a");
        QTest::addColumn<QPointF>("b");
        QTest::addColumn<QPointF>("c");
        // Centres of A 10 x 10 at (0, 0), B 20 x 10 at (30, 10), C 6 x 4 at (12, -3); their range
        // is (-5, -5) to (40, 15).
        QTest::newRow("top") << 0 << QPointF(0, 10) << QPointF(30, 10) << QPointF(12, 13);
        QTest::newRow("bottom") << 1 << QPointF(0, 0) << QPointF(30, 0) << QPointF(12, -3);
        // The left edges go to -5, the left of the common range. A centre therefore ends up half a
        // width further right: 5 for B, which is 20 wide, and -2 for C, which is 6 wide.
        QTest::newRow("left") << 2 << QPointF(0, 0) << QPointF(5, 10) << QPointF(-2, -3);
        QTest::newRow("right") << 3 << QPointF(35, 0) << QPointF(30, 10) << QPointF(37, -3);
        QTest::newRow("equal centre y") << 4 << QPointF(0, 5) << QPointF(30, 5) << QPointF(12, 5);
        QTest::newRow("equal centre x") << 5 << QPointF(17.5, 0) << QPointF(17.5, 10) << QPointF(17.5, -3);
        // The gaps between edges are made equal, not the distances between centres. A ends at 5
        // and B begins at 20; C's 6 leave 9, so 4.5 on either side puts C from 9.5 to 15.5, centre
        // 12.5.
        QTest::newRow("horizontal distribution") << 6 << QPointF(0, 0) << QPointF(30, 10) << QPointF(12.5, -3);
        // By height the order is C, A, B, with the outer two fixed. Between C's top at -1 and B's
        // bottom at 5 there are 6 for A's 10, so both gaps become -2: A overlaps its neighbours
        // equally and spans -3 to 7.
        QTest::newRow("vertical distribution") << 7 << QPointF(0, 2) << QPointF(30, 10) << QPointF(12, -3);
        QTest::newRow("centre") << 8 << QPointF(17.5, 5) << QPointF(17.5, 5) << QPointF(17.5, 5);
    }
    void align()
    {
        QFETCH(int, type);
        QFETCH(QPointF, a);
        QFETCH(QPointF, b);
        QFETCH(QPointF, c);
        auto doc = std::make_shared<DocEntity>();
        auto ra = centredRect("a", 0, 0, 10, 10), rb = centredRect("b", 30, 10, 20, 10),
             rc = centredRect("c", 12, -3, 6, 4);
        doc->addShape({ra, rb, rc});
        QCOMPARE(doc->alignShape({ra, rb, rc}, static_cast<ShapeAlignType>(type)), kErrSuccess);
        const QPointF got[3] = {QPointF(ra->getRange().center().x(), ra->getRange().center().y()),
                                QPointF(rb->getRange().center().x(), rb->getRange().center().y()),
                                QPointF(rc->getRange().center().x(), rc->getRange().center().y())};
        QCOMPARE(got[0], a);
        QCOMPARE(got[1], b);
        QCOMPARE(got[2], c);
        doc->undo();
        QCOMPARE(rc->getRange().center(), PointF2d(12, -3));
        // The table uses the types 0 to 8, and 9 has no meaning. An unknown type is refused
        // instead of leaving the shapes as they are and reporting success.
        QCOMPARE(doc->alignShape({ra}, static_cast<ShapeAlignType>(9)), kErrIllegalParam);
    }

    void breakUpGroupsAndPaths()
    {
        auto doc = std::make_shared<DocEntity>();
        auto m1 = centredRect("m1", 0, 0), m2 = centredRect("m2", 20, 0), m3 = centredRect("m3", 40, 0);
        auto group = std::make_shared<GroupEntity>("g");
        group->changeSubShapeList({m1, m2, m3});
        // The shift is kept in the group's own matrix, and the members still report their old
        // places. That lets the test see whether breaking up carries the group's placement over to
        // the pieces.
        group->translate(100, 50);
        auto poly = std::make_shared<PolylineEntity>("p");
        PathsConcept paths;
        for (int i = 0; i < 3; ++i) {
            PathF2d path;
            path.points = {PointF2d(i * 10.0, 0), PointF2d(i * 10.0 + 5, 5)};
            paths.paths.push_back(path);
        }
        poly->changePaths(paths);
        auto first = centredRect("first", -50, 0);
        auto single = std::make_shared<PolylineEntity>("single");
        doc->addShape({first, group, poly, single});
        // Taken before the group is broken up, as the reference for where its pieces must lie
        // together.
        const Rect2dConcept groupRange = group->getRange();

        ShapeList pieces;
        QCOMPARE(doc->breakUpShape({group, poly, single}, pieces, 2), kErrSuccess);
        // With two pieces per source: one member alone, then a group of the rest; one path
        // alone, then the other two together. The single-path polyline stays as it is.
        QCOMPARE(pieces.size(), size_t(4));
        const ShapeList list = doc->getShapeList();
        // The pieces stand where their source stood: first, then m1 and the group of m2 and m3,
        // then the polylines of one and two paths, then the untouched single.
        QCOMPARE(list.size(), size_t(6));
        QCOMPARE(list[0].get(), first.get());
        QCOMPARE(list[1]->getName(), std::string("m1"));
        QCOMPARE(list[2]->type(), kShapeGroup);
        QCOMPARE(list[2]->getSubShapeList().size(), size_t(2));
        QCOMPARE(std::static_pointer_cast<PolylineEntity>(list[3])->getPaths().paths.size(), size_t(1));
        QCOMPARE(std::static_pointer_cast<PolylineEntity>(list[4])->getPaths().paths.size(), size_t(2));
        QCOMPARE(list[5].get(), single.get());
        // The group's matrix went into the released member: it stays where it was seen.
        QCOMPARE(list[1]->getRange().center(), PointF2d(100, 50));
        QVERIFY(sameRect(ShapeList {list[1], list[2]}.getRange(),
                         QRectF(groupRange.left(), groupRange.bottom(), groupRange.width(), groupRange.height())));

        QCOMPARE(doc->getUndoList().size(), size_t(2));
        doc->undo();
        QCOMPARE(addresses(doc->getShapeList()),
                 (std::vector<const ShapeEntity*> {first.get(), group.get(), poly.get(), single.get()}));
        QCOMPARE(group->getSubShapeList().size(), size_t(3));
        // Undo also takes the group's matrix out of the member again. If the shift by (100, 50)
        // stayed in m1, it would be applied twice once the group places it.
        QCOMPARE(m1->getRange().center(), PointF2d(0, 0));

        // Without a limit every member and path is a piece of its own.
        QCOMPARE(doc->breakUpShape({group, poly}, pieces, 0), kErrSuccess);
        QCOMPARE(pieces.size(), size_t(6));
        // Three members and three paths replace their two sources, while first and single remain,
        // which makes eight.
        QCOMPARE(doc->getShapeList().size(), size_t(8));
    }

    // ---- announcements

    void announcementsOnePerCallAfterUnlock()
    {
        auto doc = std::make_shared<DocEntity>();
        auto other = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0), b = centredRect("b", 20, 0);
        doc->addShape({a, b});
        other->addShape({centredRect("o", 0, 0)});
        m_rec.events.clear();

        // The receiver runs with the document unlocked: another thread can use it meanwhile.
        bool otherThreadGotIn = false;
        m_rec.onEvent = [&](const std::shared_ptr<DocEntity>& d) {
            // A second thread is essential: on this thread a recursive lock would let the call
            // through even with the document still locked. The launch policy rules out a deferred
            // call that runs here.
            auto f = std::async(std::launch::async, [d] { return d->getShapeList().size(); });
            otherThreadGotIn = f.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        };
        doc->translate({b}, 1, 1);
        QVERIFY(otherThreadGotIn);
        // The hook refers to a local flag and was meant for a single edit, so it is removed before
        // the edits that are merely counted.
        m_rec.onEvent = nullptr;

        // Opening and closing a group announce nothing themselves, while the edits inside announce
        // as usual. The five events are the move above, the move and the rotation here, the
        // removal in the other document and the notification.
        doc->startActionGroup();
        doc->translate({a}, 1, 1);
        doc->rotate({a, b}, 10);
        doc->finishActionGroup();
        other->delShape(other->getShapeList());
        // An empty list is a valid request and announces a change of structure. It differs from a
        // list of foreign shapes, which is refused with kErrNotFound.
        doc->notifyShapeChanged({});

        QCOMPARE(m_rec.events.size(), size_t(5));
        QCOMPARE(m_rec.events[0].doc, doc.get());
        QCOMPARE(m_rec.events[0].shapes, (std::vector<const ShapeEntity*> {b.get()}));
        QCOMPARE(m_rec.events[1].shapes, (std::vector<const ShapeEntity*> {a.get()}));
        QCOMPARE(m_rec.events[2].shapes, (std::vector<const ShapeEntity*> {a.get(), b.get()}));
        QCOMPARE(m_rec.events[3].doc, other.get());
        QVERIFY(m_rec.events[3].shapes.empty());
        QCOMPARE(m_rec.events[4].doc, doc.get());
        QVERIFY(m_rec.events[4].shapes.empty());
    }

    void historyOfAPlacementAnnouncesItsShapes()
    {
        // Stepping over a move or a turn changes the placement of its shapes alone: it is
        // announced with them, as the edit itself was, and the journal names them; other steps,
        // and several steps at once, announce the structure.
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0), b = centredRect("b", 20, 0), c = centredRect("c", 40, 0);
        doc->addShape({a, b, c});
        const Rect2dConcept aWas = a->getRange();
        doc->translate({a, c}, 1, 1);
        doc->rotate({b}, 10);
        m_rec.events.clear();
        // Remembers the position in the journal before the undo, so changesSince reports what the
        // undo did and not the insertion and edits before it.
        const uint64_t read = doc->changeCount();
        QCOMPARE(doc->undo(), kErrSuccess);
        const DocEntity::Changes changes = doc->changesSince(read);
        // The flag would mean that single shapes cannot be named and a reader has to take
        // everything as changed. For the undone rotation the journal must name b alone.
        QVERIFY(!changes.allShapes);
        QCOMPARE(addresses(changes.shapes), (std::vector<const ShapeEntity*> {b.get()}));
        QCOMPARE(doc->undo(), kErrSuccess);
        QCOMPARE(a->getRange().left(), aWas.left());
        QCOMPARE(doc->redo(), kErrSuccess);
        // After two undos and a redo, the history holds the insertion and the first move, and both
        // go here. Although one of them is a mere move, a call over several steps announces the
        // structure.
        QCOMPARE(doc->undo(2), kErrSuccess);
        QCOMPARE(doc->shapeCount(), size_t(0));

        QCOMPARE(m_rec.events.size(), size_t(4));
        QCOMPARE(m_rec.events[0].shapes, (std::vector<const ShapeEntity*> {b.get()}));
        QCOMPARE(m_rec.events[1].shapes, (std::vector<const ShapeEntity*> {a.get(), c.get()}));
        QCOMPARE(m_rec.events[2].shapes, (std::vector<const ShapeEntity*> {a.get(), c.get()}));
        QVERIFY(m_rec.events[3].shapes.empty());
    }

    void selectedShapesRemovedAnnounceSelection()
    {
        auto doc = std::make_shared<DocEntity>();
        auto a = centredRect("a", 0, 0);
        a->setSelected(true);
        doc->addShape({a});
        QCOMPARE(doc->getSelectedShapes().size(), size_t(1));
        m_rec.events.clear();
        doc->delShape({a});
        // One removal makes two announcements because the shape was selected. The structure comes
        // first, so a receiver of the selection event already finds the shape gone.
        QCOMPARE(m_rec.events.size(), size_t(2));
        QVERIFY(!m_rec.events[0].selection);
        QVERIFY(m_rec.events[1].selection);
        QVERIFY(doc->getSelectedShapes().empty());
    }

    void concurrentCallsStayConsistent()
    {
        auto doc = std::make_shared<DocEntity>();
        // The threads can make up to 1800 steps, far beyond the default limit of 200. If old steps
        // were dropped, undoing everything could not reach the empty document checked below.
        doc->setUndoLimit(100000);
        // Announcements arrive on the editing threads.
        struct Counter : DocEntity::Announcer {
            // Four threads may announce at the same moment, so a plain int could lose counts.
            std::atomic<int> count {0};
            void docShapeChanged(std::shared_ptr<DocEntity>, const ShapeList&) override { ++count; }
            void selectedShapeChanged(std::shared_ptr<DocEntity>) override { ++count; }
        } counter;
        DocEntity::setAnnouncer(&counter);
        // Declared after the counter and so destroyed before it: the announcer is back on the
        // recorder while the counter still exists. As a destructor it also covers the early return
        // of a failed check.
        struct Restore {
            Recorder* rec;
            ~Restore() { DocEntity::setAnnouncer(rec); }
        } restore {&m_rec};
        constexpr int kThreads = 4, kRounds = 150;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([doc, t] {
                for (int i = 0; i < kRounds; ++i) {
                    auto r = centredRect("t" + std::to_string(t), t * 100.0, i);
                    doc->addShape({r});
                    doc->translate({r}, 1, 0);
                    // The guard starts after the insertion and the move, so a round makes at most
                    // three steps: those two and one for the rotation and scaling. It closes at
                    // the end of each pass of the loop.
                    ActionGroupGuard g(doc);
                    doc->rotate({r}, 90);
                    doc->scale({r}, 2, 2);
                }
            });
        }
        for (std::thread& th : threads)
            th.join();
        QCOMPARE(doc->getShapeList().size(), size_t(kThreads * kRounds));
        // A round makes four announcing calls (add, move, rotate, scale) and the guard adds none.
        // With 4 threads and 150 rounds that is 2400, however the threads interleave.
        QCOMPARE(counter.count.load(), 4 * kThreads * kRounds);
        // An action group is the document's: what other threads do while it is open joins it,
        // so there may be fewer steps, but undoing them all and redoing them all is exact.
        QVERIFY(doc->getUndoList().size() <= size_t(3 * kThreads * kRounds));
        const ShapeList all = doc->getShapeList();
        // The rectangles are kept by value because undo and redo change the shapes in place;
        // reading them later would compare the result with itself.
        std::vector<Rect2dConcept> ranges;
        for (const ShapePtr& sh : all)
            ranges.push_back(sh->getRange());
        QCOMPARE(doc->undo(100000), kErrSuccess);
        QVERIFY(doc->getShapeList().empty());
        QCOMPARE(doc->redo(100000), kErrSuccess);
        QCOMPARE(doc->getShapeList(), all);
        for (size_t i = 0; i < all.size(); ++i)
            QVERIFY(sameRect(all[i]->getRange(),
                             QRectF(ranges[i].left(), ranges[i].bottom(), ranges[i].width(), ranges[i].height())));
    }

    // ---- pictures

    void toImageDrawsShapesInPenColours()
    {
        auto doc = std::make_shared<DocEntity>();
        auto red = centredRect("red", 0, 0, 20, 10); // pen 2 is red
        red->changePenNo(2);
        doc->addShape({red});
        SdkError err = kErrFailed;
        const utils::Image img
            = doc->toImage(doc->getShapeList(), 100, 100, Rect2dConcept(), Point2dConcept<int>(5, 5), err);
        QCOMPARE(err, kErrSuccess);
        QCOMPARE(img.width(), 100);
        QCOMPARE(img.height(), 100);
        const QImage q = img.toQImage();
        // 20 x 10 mm fitted into 90 x 90 pixels: 4.5 px/mm, the outline from x 5 to 95 and y 27.5
        // to 72.5; inside and outside stay white.
        auto redAt = [&](int x, int y) {
            // The outline may be blended with the white ground, so pale red counts as well. Green
            // and blue have to be equal and clearly below red, which white and the other hues do
            // not meet.
            const QColor c = q.pixelColor(x, y);
            return c.red() > 200 && c.red() - c.green() > 60 && c.green() == c.blue();
        };
        QVERIFY(redAt(5, 50) || redAt(4, 50));
        QVERIFY(redAt(94, 50) || redAt(95, 50));
        // The top edge falls at 27.5, between two pixel rows, so either row may carry the line.
        // The same goes for the vertical edges at 5 and 95.
        QVERIFY(redAt(50, 27) || redAt(50, 28));
        QCOMPARE(q.pixelColor(50, 50), QColor(Qt::white));
        QCOMPARE(q.pixelColor(50, 10), QColor(Qt::white));
        QCOMPARE(q.pixelColor(2, 2), QColor(Qt::white));

        // Colours come from the document's table.
        doc->getColorMgr().setColor(2, utils::Color::from_rgb(0, 0, 255));
        const QImage blue = doc->toImage({red}, 100, 100, Rect2dConcept(), Point2dConcept<int>(5, 5), err).toQImage();
        // At the same spot red is now the weaker part and blue the strong one. The shape still has
        // pen 2, so the new colour can only come from the table entry.
        QVERIFY(blue.pixelColor(5, 50).red() < 200 && blue.pixelColor(5, 50).blue() > 200);

        // Nothing to draw, or bad sizes: still a picture.
        const utils::Image empty = doc->toImage({}, 40, 30, Rect2dConcept(), Point2dConcept<int>(5, 5), err);
        QCOMPARE(err, kErrSuccess);
        QCOMPARE(empty.width(), 40);
        QCOMPARE(empty.toQImage().pixelColor(20, 15), QColor(Qt::white));
        const utils::Image bad = doc->toImage({red}, 0, -3, Rect2dConcept(), Point2dConcept<int>(5, 5), err);
        QCOMPARE(err, kErrIllegalParam);
        // The error comes with a usable picture that can even be encoded as PNG, so a caller that
        // merely displays the result has no null image to deal with.
        QVERIFY(!bad.isNull());
        QVERIFY(!bad.writeToMemory(".png").empty());
    }

    // A bitmap shows its pixels, as the canvas shows it, not its frame: the black half of a
    // picture whose other half is transparent (shown white, as on the canvas), alone, in a group
    // turned and scaled, and in a group within a group. Before, the picture was its frame alone.
    void toImageDrawsPictures_data()
    {
        QTest::addColumn<std::vector<double>>("groups"); // sx, sy, degrees per group, innermost first
        QTest::newRow("alone") << std::vector<double> {};
        QTest::newRow("group turned and scaled") << std::vector<double> {2, 2, 90};
        // The inner group stretches the picture unevenly and the outer one enlarges and turns it.
        // Applying the two matrices in the wrong order would give a skewed picture and miss the
        // sample points.
        QTest::newRow("group within a group") << std::vector<double> {0.5, 1.5, 0, 3, 3, -30};
    }
    void toImageDrawsPictures()
    {
        QFETCH(std::vector<double>, groups);
        // 40 x 20 pixels at 50.8 dpi: 20 x 10 mm, the left half black, the right half clear.
        QImage pixels(40, 20, QImage::Format_ARGB32);
        // A new QImage has undefined pixels. Clearing it first makes the right half truly
        // transparent, since the loop below writes just the columns 0 to 19.
        pixels.fill(Qt::transparent);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                pixels.setPixel(x, y, qRgba(0, 0, 0, 255));
        auto picture = std::make_shared<ImageEntity>("picture");
        QCOMPARE(picture->changeOriginalImage(utils::Image::fromQImage(pixels, 50.8, 50.8)), kErrSuccess);
        picture->changePenNo(2); // red: a frame would show
        ShapePtr held = picture;
        Matrix2d placed = picture->getMatrix();
        // Takes three numbers per group, from the innermost outwards. Adding to i rather than
        // subtracting from size() keeps the unsigned comparison right for the empty row, where the
        // loop does not run.
        for (size_t i = 0; i + 2 < groups.size(); i += 3) {
            auto group = std::make_shared<GroupEntity>("group");
            QCOMPARE(group->changeSubShapeList(ShapeList {held}), kErrSuccess);
            QCOMPARE(group->scaleEx(groups[i], groups[i + 1], PointF2d(0, 0)), kErrSuccess);
            group->rotate(groups[i + 2], PointF2d(0, 0));
            // The new group's matrix goes on the right: a point passes through the picture's own
            // matrix first and then through the groups from the inside out, as the shapes are
            // nested.
            placed = placed * group->getMatrix();
            held = group;
        }
        auto doc = std::make_shared<DocEntity>();
        SdkError err = kErrFailed;
        // The picture is drawn without being added, so the document's list stays empty. toImage
        // works on the shapes it is handed.
        const QImage q = doc->toImage({held}, 200, 200, Rect2dConcept(), Point2dConcept<int>(5, 5), err).toQImage();
        QCOMPARE(err, kErrSuccess);
        // Where a point of the picture (its local millimetres) lands in the thumbnail.
        const Rect2dConcept r = held->getRange();
        // A border of 5 pixels on each side leaves 190 of 200. The smaller of the two factors lets
        // both directions fit: the picture alone, 20 x 10 mm, gets 9.5 pixels per mm from its
        // width.
        const double scale = std::min(190 / r.width(), 190 / r.height());
        const auto at = [&](double x, double y) {
            const PointF2d p = placed.map(PointF2d(x, y));
            // The direction that does not fill the 190 pixels is centred by half of what is left.
            // Rows of an image count downwards while y grows upwards, so the vertical distance is
            // taken from the top of the range.
            return QPoint(int(5 + (190 - r.width() * scale) / 2 + (p.x() - r.left()) * scale),
                          int(5 + (190 - r.height() * scale) / 2 + (r.top() - p.y()) * scale));
        };
        int black = 0, white = 0, red = 0;
        // Samples at half millimetres give 20 x 10 points, 100 in each half. They stay 0.5 mm away
        // from the outer edge and from the border between black and clear, where smoothing could
        // blur the colours.
        for (double x = -9.5; x <= 9.5; x += 1.0)
            for (double y = -4.5; y <= 4.5; y += 1.0) {
                const QColor c = q.pixelColor(at(x, y));
                const bool want = x < 0;
                black += want && c.value() < 30 ? 1 : 0;
                white += !want && c == QColor(Qt::white) ? 1 : 0;
            }
        // The whole thumbnail is searched, not just the sample points, because a frame drawn in
        // pen colour would run along the edge that the samples avoid.
        for (int y = 0; y < q.height(); ++y)
            for (int x = 0; x < q.width(); ++x) {
                const QColor c = q.pixelColor(x, y);
                red += c.red() > 150 && c.green() < 100 ? 1 : 0;
            }
        QCOMPARE(black, 100);
        QCOMPARE(white, 100);
        QCOMPARE(red, 0);
    }

    // ---- colours

    void colorTable()
    {
        ColorMgr colors;
        QCOMPARE(colors.count(), 64);
        QCOMPARE(ColorMgr::toName(colors.getColor(0)), std::string("#000000"));
        QCOMPARE(ColorMgr::toName(colors.getColor(2)), std::string("#FF0000"));
        QCOMPARE(ColorMgr::toName(colors.getColor(15)), std::string("#7D007D"));
        QCOMPARE(ColorMgr::toName(colors.getColor(31)), std::string("#7D7D7D"));
        colors.setColor(3, utils::Color::from_rgba(1, 2, 3, 4));
        // The alpha value 4 is written first, in front of red, green and blue. Opaque colours are
        // named with six digits, as the entries above show.
        QCOMPARE(ColorMgr::toName(colors.getColor(3)), std::string("#04010203"));
        // Starts as a different colour, so the comparison after fromName shows that the parsed
        // value was really written into c.
        utils::Color c = utils::Color::from_rgb(9, 9, 9);
        QVERIFY(ColorMgr::fromName("#04010203", c));
        QCOMPARE(ColorMgr::toName(c), std::string("#04010203"));
        // Five digits fit neither form of a name, and in the next line G is no hexadecimal digit.
        // Both must be reported as failures instead of yielding some colour.
        QVERIFY(!ColorMgr::fromName("#12345", c));
        QVERIFY(!ColorMgr::fromName("#GG0000", c));
        colors.reset();
        // reset brings back the built-in colour of an entry that was changed above, not black or
        // an empty value.
        QCOMPARE(ColorMgr::toName(colors.getColor(3)), std::string("#00FF00"));
    }
};

QUORIX_TEST_GUILESS_MAIN(TestDoc)
#include "tst_doc.moc"
