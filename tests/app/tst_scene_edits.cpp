// The edits of the selection on a document scene bound to a real document: arrays and their
// question, booleans, combine and group, contours, the scene clipboard within and between
// documents, the lock, visibility and size-lock flags, and the group object's member properties.
#include "CanvasTestKit.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/GroupObject.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawTool.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "core/utils/IniFiles.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/TextEntity.h"
#include "shell/CApp.h"
#include "shell/ObjListDock.h"
#include "utils/Image.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDoc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using quorix::test::tempFile;

namespace {

using quorix::test::centredRect;
using quorix::test::near;
using quorix::test::readBytes;

// Gives the centre of the box around all the shapes, not the mean of their centres: ranges of 0 to
// 2 and 4 to 10 give 5. The start values are inside out, so the first shape replaces all four. For
// an empty list they cancel out and the result is (0, 0), which a check against the origin cannot
// tell from a real centre.
QPointF centreOf(const ShapeList& shapes)
{
    double l = 1e300, b = 1e300, r = -1e300, t = -1e300;
    for (const ShapePtr& s : shapes) {
        const Rect2dConcept g = s->getRange();
        l = std::min(l, g.left());
        b = std::min(b, g.bottom());
        r = std::max(r, g.left() + g.width());
        // The upper edge is bottom plus height, since y grows upwards here and bottom is the
        // smaller value.
        t = std::max(t, g.bottom() + g.height());
    }
    return QPointF((l + r) / 2, (b + t) / 2);
}

// The result can be null where the font is not installed, so the tests that need real outlines
// check it first and stop with a message.
FontPtr outlineFont()
{
    return FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType);
}

// A null font leaves the entity with the font it was constructed with. The size is set in both
// cases, and the text rows of the group tests count on its 5 as the value before a write.
std::shared_ptr<TextEntity> textEntity(const std::string& name, const std::wstring& content, FontPtr font)
{
    auto t = std::make_shared<TextEntity>(name, content);
    if (font)
        t->changeFont(font, 0);
    t->changeFontSize(5, 0);
    return t;
}

std::shared_ptr<ImageEntity> pictureEntity()
{
    auto image = std::make_shared<ImageEntity>("picture");
    image->changeOriginalImage(utils::Image::makeImage(40, 20, utils::Color(0, 0, 0), 3));
    return image;
}

template <typename T> bool userDataIs(const ShapePtr& e, const char* key, T expected)
{
    T value {};
    return e->getUserData().get(key, value) == 0 && value == expected;
}

// The object list as the scene reports to it; records whether the busy cursor was up.
class RecordingDock : public ObjListDock {
public:
    // The reason is part of the logged text, so a test can tell the sync after an array or a
    // contour, sync0, from the one after a paste, sync1.
    void syncItems(int reason) override { calls << QStringLiteral("sync%1").arg(reason); }
    void refresh() override { calls << QStringLiteral("refresh"); }
    void removeDeletedItems() override { calls << QStringLiteral("removeDeleted"); }
    void followChanges(const Changes& changes) override
    {
        // A whole change is logged with the same word as refresh(), so tests accept either route
        // to a full rebuild. Otherwise just the number of objects that left is kept: a cut of one
        // shape gives follow1.
        calls << (changes.whole ? QStringLiteral("refresh") : QStringLiteral("follow%1").arg(changes.left.size()));
    }
    // Selection changes are kept out of the log, because some tests compare the whole log or
    // expect it to be empty after they have selected shapes.
    void syncSelection() override { }
    void updateItems(int what, int flag) override
    {
        calls << QStringLiteral("update%1,%2").arg(what).arg(flag);
        // The cursor is sampled inside the call, as it is gone again once the scene's command has
        // returned. A later update overwrites the value, so it speaks for the last one.
        busyDuringUpdate = QApplication::overrideCursor() != nullptr;
    }
    QStringList calls;
    bool busyDuringUpdate = false;
};

struct DocCanvas : kit::CanvasFixture {
    DocCanvas()
        : CanvasFixture(4, QSize(400, 400))
    {
    }
    // Adds the entity to the document and returns it.
    template <typename E> std::shared_ptr<E> add(std::shared_ptr<E> e)
    {
        // The caller gets back the very pointer that went into the document, so tests can compare
        // list entries with it by identity and read the entity after an edit.
        doc->addShape(ShapeList {e});
        return e;
    }
};

// Answers message boxes with `answer` and counts the questions.
struct BoxAnswers {
    int asked = 0;
    QString lastTitle;
    explicit BoxAnswers(int answer)
    {
        // The hook captures this object by address, so it must stay in place while installed; the
        // destructor takes the hook out before the counter goes away. Every kind of request gets
        // the same answer, but just the message boxes are counted, so another dialog does not
        // disturb the number of questions.
        DialogAnswerHook::setForTests([this, answer](const BoxRequest& r) {
            if (r.kind == BoxRequest::Message) {
                ++asked;
                lastTitle = r.title;
            }
            return answer;
        });
    }
    ~BoxAnswers() { DialogAnswerHook::setForTests(nullptr); }
};

} // namespace

class TestSceneEdits : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void arrayAsksAboveTheLimit_data();
    void arrayAsksAboveTheLimit();
    void declinedArrayLeavesTheFileAlone();
    void stylingChainsAndUndoesAsOne();
    void oneSelectedDoesNothing();
    void groupThenUngroupGivesTheMembersBack();
    void ungroupReleasesEveryMember_data();
    void ungroupReleasesEveryMember();
    void groupLeavesPicturesOut();
    void breakUpGivesTheFirstMarkValues();
    void contourBothSides();
    void alignMirrorAndStepMoves();
    void polylineFromPoints();

    void pastesStepByTheOffset();
    void pasteAtTargetGoesTwentyUp();
    void pasteIntoAnotherDocument();
    void cutThenPaste();
    void emptyClipboard();

    void lockBusyCursor_data();
    void lockBusyCursor();
    void flagsSurviveSaveAndMarkModified();
    void sizeLockAndUnlockAll();

    void groupObjectIsShown();
    void groupReadsFirstAndWritesAll();
    void groupRectangleKeys();
    void groupTextFlags_data();
    void groupTextFlags();
    void groupSubGroupAnswersAfterItsMembers();
    void groupStyling();
    void groupVectorSettings();

    // Stays the last slot: Qt Test runs the slots in the order of their declaration, and this one
    // releases the drawing tools that the application shares between scenes.
    void quitReleasesClipboardAndTools();

private:
    RecordingDock* m_dock = nullptr;
};

// Qt Test calls this before each test and each data row, so every log starts empty. The offset is
// set to 5 by 5 here because the paste tests compute their expected centres from it.
void TestSceneEdits::init()
{
    m_dock = new RecordingDock;
    DocScene::setPasteOffset(5, 5);
}

// Runs after a failed check too, which leaves the test function early. The clipboard, the dialog
// hook and the array limit belong to the whole process, so without the reset one test would hand
// its state to the next.
void TestSceneEdits::cleanup()
{
    delete m_dock;
    m_dock = nullptr;
    DocScene::clearClipboard();
    DialogAnswerHook::setForTests(nullptr);
    ostrivane::AppCfg_SetInt(QStringLiteral("UI"), QStringLiteral("WarnArrayShapeNum"), 2000);
}

// ---- Arrays --------------------------------------------------------------------------------------

void TestSceneEdits::arrayAsksAboveTheLimit_data()
{
    // The first number in a row's name is the three selected shapes times rows times columns: 3 x
    // 30 x 30 = 2700 and 3 x 20 x 30 = 1800.
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<bool>("asks");
    // Three selected shapes.
    QTest::newRow("2700 above 2000") << 2000 << 30 << 30 << true;
    QTest::newRow("1800 below 2000") << 2000 << 20 << 30 << false;
    // A limit of 0 does not switch the question off. One row and one column over three shapes make
    // 3, which is above 0, so the scene asks.
    QTest::newRow("limit 0, one copy") << 0 << 1 << 1 << true;
    QTest::newRow("at the limit") << 2700 << 30 << 30 << false;
}

void TestSceneEdits::arrayAsksAboveTheLimit()
{
    QFETCH(int, limit);
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(bool, asks);
    // The limit goes into the settings before the command runs, and cleanup() puts 2000 back for
    // the tests that follow.
    ostrivane::AppCfg_SetInt(QStringLiteral("UI"), QStringLiteral("WarnArrayShapeNum"), limit);
    DocCanvas c;
    ShapeList shapes;
    for (int i = 0; i < 3; ++i)
        shapes.push_back(c.add(centredRect("r", i * 3, 0, 1, 1)));
    c.doc->selectShape(shapes);
    // Declined: only the question is observed.
    BoxAnswers answers(CMessageBox::Cancel);
    ArrayParam param;
    param.enable = true;
    param.type = 0;
    param.horCount = static_cast<uint16_t>(columns);
    param.verCount = static_cast<uint16_t>(rows);
    param.horSpace = 0.5;
    param.verSpace = 0.5;
    // Counted after the shapes were added and selected, so the difference further down belongs to
    // the array command alone.
    const int steps = c.undoSteps();
    if (asks) {
        c.scene->arraySelected(param, false);
        QCOMPARE(answers.asked, 1);
        // Cancel has to leave neither a step on the undo stack nor a copy in the document, so both
        // are checked beside the number of questions.
        QCOMPARE(c.undoSteps(), steps);
        QCOMPARE(c.doc->getShapeList().size(), size_t(3));
    } else {
        // Small enough to run: one undo step, new names, the array selected.
        if (rows * columns > 4) {
            // Larger rows are cut down to two columns and one row before the command runs, which
            // keeps the number of created shapes small.
            param.horCount = 2;
            param.verCount = 1;
        }
        c.scene->arraySelected(param, false);
        QCOMPARE(answers.asked, 0);
        QCOMPARE(c.undoSteps(), steps + 1);
        QVERIFY(c.doc->getShapeList().size() > 3);
        // Equal sizes mean that the originals are selected together with their copies, not the
        // copies alone.
        QCOMPARE(c.doc->getSelectedShapes().size(), c.doc->getShapeList().size());
        QVERIFY(m_dock->calls.contains(QStringLiteral("sync0")));
    }
}

// Compares the file's bytes before and after a declined circular array. A limit of 0 makes even a
// single selected shape raise the question, so the refusal is reached without a large array.
void TestSceneEdits::declinedArrayLeavesTheFileAlone()
{
    DocCanvas c;
    const auto a = c.add(centredRect("a", 0, 0, 2, 2));
    c.doc->selectShape(ShapeList {a});
    const QString path = tempFile(QStringLiteral("declined.orzr"));
    QCOMPARE(c.doc->saveAs(path.toStdWString()), kErrSuccess);
    const QByteArray before = readBytes(path);
    ostrivane::AppCfg_SetInt(QStringLiteral("UI"), QStringLiteral("WarnArrayShapeNum"), 0);
    BoxAnswers answers(CMessageBox::Cancel);
    ArrayParam param;
    param.enable = true;
    param.type = 1;
    param.circleCount = 4;
    param.radius = 10;
    c.scene->arraySelected(param, false);
    QCOMPARE(answers.asked, 1);
    // The flag is checked before the save, which would reset it. Writing the file again and
    // comparing its bytes then catches a change that did not set the flag.
    QVERIFY(!c.doc->isContentChanged());
    QCOMPARE(c.doc->save(), kErrSuccess);
    QCOMPARE(readBytes(path), before);
}

// ---- Booleans, combine, group, break up ---------------------------------------------------------

void TestSceneEdits::stylingChainsAndUndoesAsOne()
{
    // The three squares cover x from -5 to 5, 0 to 10 and 5 to 15. A and C merely share the line x
    // = 5, so B in the middle is what joins them, and a union of all three is 20 wide. Stopping
    // after the first pair would leave a width of 15.
    DocCanvas c;
    const auto a = c.add(centredRect("A", 0, 0, 10, 10));
    const auto b = c.add(centredRect("B", 5, 0, 10, 10));
    const auto cc = c.add(centredRect("C", 10, 0, 10, 10));
    c.doc->selectShape(ShapeList {a, b, cc});
    const int steps = c.undoSteps();
    c.scene->stylingSelected(2);
    QCOMPARE(c.undoSteps(), steps + 1);
    const ShapeList after = c.doc->getShapeList();
    QCOMPARE(after.size(), size_t(1));
    // The union of all three reaches from A's left side to C's right side.
    QVERIFY(std::abs(after.front()->getRange().width() - 20.0) < 1e-3);
    QVERIFY(c.scene->objectOf(after.front().get()));
    c.scene->undo();
    // The lists compare shared pointers, so undo has to bring back the same three entities in
    // their old order, not equal copies of them.
    QCOMPARE(c.doc->getShapeList(), (ShapeList {a, b, cc}));
    QCOMPARE(c.scene->objects().size(), size_t(3));
}

// The second rectangle stays unselected on purpose: a command that counted the document's shapes
// instead of the selection would find two and go ahead. All three commands need at least two
// selected shapes and otherwise add no undo step.
void TestSceneEdits::oneSelectedDoesNothing()
{
    DocCanvas c;
    const auto a = c.add(centredRect("A", 0, 0, 10, 10));
    c.add(centredRect("B", 5, 0, 10, 10));
    c.doc->selectShape(ShapeList {a});
    const int steps = c.undoSteps();
    c.scene->stylingSelected(2);
    c.scene->combineSelected();
    c.scene->groupSelected();
    QCOMPARE(c.undoSteps(), steps);
    QCOMPARE(c.doc->getShapeList().size(), size_t(2));
}

// The Group command and UnGroup: the members come back as they went in, a rectangle a closed
// rectangle with its corner radii and its fill, each an undo step.
void TestSceneEdits::groupThenUngroupGivesTheMembersBack()
{
    DocCanvas c;
    const auto rounded = c.add(centredRect("R", 0, 0, 20, 10));
    RectangleEntity::ArcRadii radii;
    // One radius for all the corners, small enough for the 20 by 10 rectangle. The same array is
    // compared after the ungrouping.
    radii.fill(PointF2d(2, 2));
    QCOMPARE(rounded->changeArcRadius(radii), kErrSuccess);
    FillParam fill;
    fill.layers[0].enable = true;
    rounded->changeFillParam(fill);
    const auto plain = c.add(centredRect("P", 30, 0, 10, 10));
    c.doc->selectShape(ShapeList {rounded, plain});
    const int steps = c.undoSteps();

    c.scene->combineSelected();
    QCOMPARE(c.undoSteps(), steps + 1);
    const ShapeList grouped = c.doc->getShapeList();
    QCOMPARE(grouped.size(), size_t(1));
    QCOMPARE(int(grouped.front()->type()), int(kShapeGroup));
    // The group holds the very entities that were selected, in the order of the selection, and
    // they no longer stand in the document's own list.
    QCOMPARE(grouped.front()->getSubShapeList(), (ShapeList {rounded, plain}));
    QCOMPARE(c.scene->objectOf(grouped.front().get())->type(), GroupObject::Type);

    // The new group is selected explicitly, so the ungrouping below does not depend on what the
    // grouping left selected.
    c.doc->selectShape(grouped);
    c.scene->breakUpShapes();
    const ShapeList pieces = c.doc->getShapeList();
    QCOMPARE(pieces.size(), size_t(2));
    // The pieces are checked by type and values rather than by pointer, so the release may hand
    // back other objects than the ones that went in. The cast gives null if a rectangle came back
    // as some other kind of shape.
    const auto back = std::dynamic_pointer_cast<RectangleEntity>(pieces.front());
    QVERIFY(back);
    QCOMPARE(back->getArcRadius(), radii);
    QVERIFY(back->getFillParam().isFillEnabled());
    QCOMPARE(back->getRange().width(), 20.0);
    QVERIFY(std::dynamic_pointer_cast<RectangleEntity>(pieces.back()));
    QCOMPARE(int(pieces.back()->getRange().center().x()), 30);
}

// UnGroup releases every member of each selected group in one step, however large the group:
// the members stand where their group stood, between its neighbours, and one Undo brings the
// groups back.
void TestSceneEdits::ungroupReleasesEveryMember_data()
{
    QTest::addColumn<QList<int>>("sizes"); // members of each selected group
    // The sizes 199, 200 and 201 lie on both sides of one count, so a release that works in
    // portions would show a lost or doubled member there. The last row puts two groups of
    // different size into one command.
    QTest::newRow("two") << QList<int> {2};
    QTest::newRow("199") << QList<int> {199};
    QTest::newRow("200") << QList<int> {200};
    QTest::newRow("201") << QList<int> {201};
    QTest::newRow("1500") << QList<int> {1500};
    QTest::newRow("two large groups") << QList<int> {450, 320};
}

void TestSceneEdits::ungroupReleasesEveryMember()
{
    QFETCH(QList<int>, sizes);
    DocCanvas c;
    // This shape and its counterpart added after the groups frame them in the list, so members
    // released at the end or the start of the document would come out in the wrong order.
    const auto before = c.add(centredRect("before", -50, 0, 2, 2));
    std::vector<ShapeList> memberLists;
    ShapeList groups;
    // Each group is a grid of 40 columns with a pitch of 1.5, and the groups lie 100 apart in y.
    // Member 41 of group 1 is named m1_41 and stands at (1.5, 101.5). Even 1500 members need just
    // 38 rows, up to 55.5, so no two groups overlap and the unit squares never touch.
    for (int g = 0; g < sizes.size(); ++g) {
        ShapeList members;
        for (int i = 0; i < sizes[g]; ++i)
            members.push_back(centredRect("m" + std::to_string(g) + "_" + std::to_string(i), (i % 40) * 1.5,
                                          (i / 40) * 1.5 + g * 100.0, 1, 1));
        c.doc->addShape(members);
        ShapePtr group;
        QCOMPARE(c.doc->createShapeGroup(members, group), kErrSuccess);
        QVERIFY(group);
        memberLists.push_back(members);
        groups.push_back(group);
    }
    const auto after = c.add(centredRect("after", 50, 0, 2, 2));
    const ShapeList grouped = c.doc->getShapeList();
    c.doc->selectShape(groups);
    const int steps = c.undoSteps();

    c.scene->breakUpShapes();
    // The expected order is the first neighbour, the members group by group, then the second
    // neighbour. For the groups of 450 and 320 that makes 1 + 770 + 1 = 772 shapes.
    ShapeList want {before};
    for (const ShapeList& members : memberLists)
        want.insert(want.end(), members.begin(), members.end());
    want.push_back(after);
    const ShapeList released = c.doc->getShapeList();
    QCOMPARE(released.size(), want.size());
    // One step for the whole command, whatever the number of groups and members; otherwise the
    // single undo at the end could not restore the list.
    QCOMPARE(c.undoSteps(), steps + 1);
    for (size_t i = 0; i < released.size(); ++i) {
        QVERIFY2(released[i]->type() != kShapeGroup, qPrintable(QString::number(i)));
        // Names identify the members here, as each is unique by group and index. They are turned
        // into QString so that a failed comparison prints both.
        QCOMPARE(QString::fromStdString(released[i]->getName()), QString::fromStdString(want[i]->getName()));
        QVERIFY2(c.scene->objectOf(released[i].get()), qPrintable(QString::number(i)));
    }
    // The members kept their places on the page.
    for (size_t i = 0; i < released.size(); ++i)
        QVERIFY(near(centreOf({released[i]}), centreOf({want[i]})));

    c.scene->undo();
    // Undo must bring back the same group objects between the same neighbours, as the list holds
    // pointers.
    QCOMPARE(c.doc->getShapeList(), grouped);
}

void TestSceneEdits::groupLeavesPicturesOut()
{
    DocCanvas c;
    const auto picture = c.add(pictureEntity());
    const auto r1 = c.add(centredRect("r1", 0, 0, 2, 2));
    const auto r2 = c.add(centredRect("r2", 5, 0, 2, 2));
    c.doc->selectShape(ShapeList {picture, r1, r2});
    c.scene->groupSelected();
    const ShapeList after = c.doc->getShapeList();
    // Two rectangles became one group and the picture stayed, which makes two. The picture keeps
    // its place at the front and the group stands behind it.
    QCOMPARE(after.size(), size_t(2));
    QCOMPARE(after.front(), ShapePtr(picture));
    QCOMPARE(after.back()->getSubShapeList(), (ShapeList {r1, r2}));
    // The group marks with the document's defaults.
    QVERIFY(userDataIs(after.back(), "Times", 1));
    QVERIFY(m_dock->calls.contains(QStringLiteral("refresh")));

    // A picture and one rectangle leave too little to group.
    DocCanvas d;
    const auto p2 = d.add(pictureEntity());
    const auto r3 = d.add(centredRect("r3", 0, 0, 2, 2));
    d.doc->selectShape(ShapeList {p2, r3});
    const int steps = d.undoSteps();
    d.scene->groupSelected();
    QCOMPARE(d.undoSteps(), steps);
    QCOMPARE(d.doc->getShapeList().size(), size_t(2));
}

void TestSceneEdits::breakUpGivesTheFirstMarkValues()
{
    DocCanvas c;
    const auto r1 = c.add(centredRect("r1", 0, 0, 2, 2));
    const auto r2 = c.add(centredRect("r2", 5, 0, 2, 2));
    // The members get 11 and 22 and the group gets 77 later, three different values, so the number
    // found on a piece tells where it came from.
    for (const auto& [e, power] : {std::pair {r1, 11}, std::pair {r2, 22}}) {
        Variant data = e->getUserData();
        // User data is read as a value, changed and written back; setting a key on the local
        // variant alone would not reach the entity.
        data.set("Power", power);
        e->changeUserData(data);
    }
    c.doc->selectShape(ShapeList {r1, r2});
    c.scene->groupSelected();
    const ShapePtr group = c.doc->getShapeList().front();
    QCOMPARE(int(group->type()), int(kShapeGroup));
    Variant data = group->getUserData();
    data.set("Power", 77);
    group->changeUserData(data);
    c.doc->selectShape(ShapeList {group});
    // Grouping can log a refresh as well, so the log is emptied first and the entry found below
    // can come from the break-up alone.
    m_dock->calls.clear();
    c.scene->breakUpSelected();
    const ShapeList after = c.doc->getShapeList();
    QCOMPARE(after.size(), size_t(2));
    // Every piece marks like the first selected shape, the group.
    for (const ShapePtr& piece : after) {
        QVERIFY(c.scene->objectOf(piece.get()));
        // The pieces carry 77 and not their own former 11 and 22. The values are read from the
        // selected group, so what the members held before is replaced.
        QVERIFY(userDataIs(piece, "Power", 77));
    }
    QVERIFY(m_dock->calls.contains(QStringLiteral("refresh")));
}

void TestSceneEdits::contourBothSides()
{
    QVERIFY2(outlineFont(), "DejaVu Sans is installed by the package list");
    DocCanvas c;
    const auto a = c.add(centredRect("a", 0, 0, 10, 10));
    const auto b = c.add(centredRect("b", 30, 0, 10, 10));
    // A text in a stroke font is left out without a word.
    auto stroke = textEntity("s", L"X", nullptr);
    // Any single-line font will do, so the first one installed is taken. Without one the text
    // could not play its part as the shape that gets no contour.
    const std::vector<FontPtr> singles = FontMgr::instance()->installedFontList(kFontSingleLine);
    QVERIFY2(!singles.empty(), "the program's data folder ships stroke fonts");
    stroke->changeFont(singles.front(), 0);
    // The text goes in third, so the sources take the places 0 to 2 of the list and the contours
    // start at 3.
    c.add(stroke);
    for (const auto& [e, power] : {std::pair {ShapePtr(a), 11}, std::pair {ShapePtr(b), 22}}) {
        Variant data = e->getUserData();
        data.set("Power", power);
        // The speed is derived from the power, 1100 for a and 2200 for b, so each source has its
        // own pair of values. It is set as a double and must be read as one.
        data.set("Speed", 100.0 * power);
        e->changeUserData(data);
    }
    // The stroke text is selected too, so it is the contour command and not the selection that
    // leaves it out.
    c.doc->selectShape(c.doc->getShapeList());
    const int steps = c.undoSteps();
    c.scene->contourSelected(1.0f, false, 0, 1, 3);
    QCOMPARE(c.undoSteps(), steps + 1);
    const ShapeList after = c.doc->getShapeList();
    // Three sources plus an outer and an inner contour for each of the two squares. A contour of
    // the text would make the count larger and shift the places read below.
    QCOMPARE(after.size(), size_t(3 + 4));
    // Outside contours first, paired with their sources; the inner ones follow.
    const ShapePtr outA = after[3], outB = after[4], inA = after[5], inB = after[6];
    // With a distance of 1 on each side the 10 wide square gives 10 + 2 = 12 outside and 10 - 2 =
    // 8 inside. The tolerance is wider than elsewhere, since a contour is a computed outline.
    QVERIFY(std::abs(outA->getRange().width() - 12.0) < 1e-2);
    QVERIFY(std::abs(inA->getRange().width() - 8.0) < 1e-2);
    QVERIFY(userDataIs(outA, "Power", 11));
    QVERIFY(userDataIs(outB, "Power", 22));
    QVERIFY(userDataIs(outB, "Speed", 2200.0));
    // Both sides take their sources' values, a frequency the source lacks defaulted alike.
    QVERIFY(userDataIs(inA, "Power", 11));
    QVERIFY(userDataIs(inB, "Speed", 2200.0));
    for (const ShapePtr& contour : {outA, outB, inA, inB})
        QVERIFY(userDataIs(contour, "Frequency", 30.0));
    QVERIFY(m_dock->calls.contains(QStringLiteral("sync0")));
}

void TestSceneEdits::alignMirrorAndStepMoves()
{
    DocCanvas c;
    const auto a = c.add(centredRect("a", 0, 0, 2, 2));
    const auto b = c.add(centredRect("b", 10, 5, 2, 2));
    const auto locked = c.add(centredRect("l", 20, 0, 2, 2));
    // Locked before the selection is made. The shape is still handed to the document's selection
    // with the others, so each edit below has to leave it out by itself.
    c.scene->lockObjects(ObjectList {c.scene->objectOf(locked.get())});
    c.doc->selectShape(ShapeList {a, b, locked});

    int steps = c.undoSteps();
    c.scene->moveSelectedBy(1.5f, -2.0f);
    QCOMPARE(c.undoSteps(), steps + 1);
    // The move adds to each centre: (0, 0) goes to (1.5, -2) and (10, 5) to (11.5, 3), while the
    // locked shape stays at (20, 0).
    QVERIFY(near(QPointF(a->getRange().center().x(), a->getRange().center().y()), QPointF(1.5, -2)));
    QVERIFY(near(QPointF(b->getRange().center().x(), b->getRange().center().y()), QPointF(11.5, 3)));
    QVERIFY(near(QPointF(locked->getRange().center().x(), locked->getRange().center().y()), QPointF(20, 0)));

    steps = c.undoSteps();
    c.scene->alignSelected(0); // top
    QCOMPARE(c.undoSteps(), steps + 1);
    // Before the alignment the tops are at -1 and 4. Just their equality is checked, not which
    // shape the other one followed.
    QVERIFY(std::abs(a->getRange().top() - b->getRange().top()) < 1e-6);
    QVERIFY(std::abs(locked->getRange().center().y()) < 1e-6);

    const double leftBefore = a->getRange().left();
    steps = c.undoSteps();
    c.scene->mirrorSelected(false, true); // left to right over the two unlocked shapes
    QCOMPARE(c.undoSteps(), steps + 1);
    // The pair spans x from 0.5 to 12.5, so a mirror about its middle at 6.5 takes the left edge
    // of a from 0.5 to 10.5. The bound of 1 is far below that and merely rules out a mirror of
    // each shape in place, which would leave the edge where it was.
    QVERIFY(std::abs(a->getRange().left() - leftBefore) > 1.0);
    QVERIFY(near(QPointF(locked->getRange().center().x(), locked->getRange().center().y()), QPointF(20, 0)));
}

void TestSceneEdits::polylineFromPoints()
{
    DocCanvas c;
    const int steps = c.undoSteps();
    // The last argument ends up as LightId in the user data of the new shape, and the shape is
    // left selected. The three points are taken as given: the line is not closed back to its
    // start.
    c.scene->addPolylineFromPoints({PointF2d(0, 0), PointF2d(10, 0), PointF2d(10, 5)}, 2);
    QCOMPARE(c.undoSteps(), steps + 1);
    const ShapeList shapes = c.doc->getShapeList();
    QCOMPARE(shapes.size(), size_t(1));
    const auto polyline = std::dynamic_pointer_cast<PolylineEntity>(shapes.front());
    QVERIFY(polyline);
    QVERIFY(!polyline->getClosed());
    QCOMPARE(polyline->getPaths().paths.front().points.size(), size_t(3));
    QVERIFY(userDataIs(shapes.front(), "LightId", 2));
    QCOMPARE(c.doc->getSelectedShapes(), shapes);
}

// ---- Clipboard ---------------------------------------------------------------------------------

void TestSceneEdits::pastesStepByTheOffset()
{
    DocCanvas c;
    const auto a = c.add(centredRect("a", 10, 20, 4, 2));
    c.doc->selectShape(ShapeList {a});
    c.scene->copySelection();
    QVERIFY(DocScene::canPaste());
    for (int i = 1; i <= 3; ++i) {
        // Each paste without a target goes one offset further than the one before: from (10, 20)
        // the copies land on (15, 25), (20, 30) and (25, 35). The steps build up between the calls
        // although the clipboard is not filled again.
        c.scene->paste(nullptr, i);
        const ShapeList copies = c.doc->getSelectedShapes();
        QCOMPARE(copies.size(), size_t(1));
        // The centre alone would also fit an original that was moved, so the pointer is checked as
        // well.
        QVERIFY(copies.front() != ShapePtr(a));
        QVERIFY(near(centreOf(copies), QPointF(10 + 5 * i, 20 + 5 * i)));
    }
    QCOMPARE(c.doc->getShapeList().size(), size_t(4));
    QVERIFY(m_dock->calls.contains(QStringLiteral("sync1")));
}

void TestSceneEdits::pasteAtTargetGoesTwentyUp()
{
    DocCanvas c;
    const auto a = c.add(centredRect("a", 0, 0, 4, 2));
    c.doc->selectShape(ShapeList {a});
    c.scene->copySelection();
    const QPointF target(10, 10);
    c.scene->paste(&target, 1);
    // The target gives the x directly, while the centre lands 20 above it in y: (10, 10) gives
    // (10, 30).
    QVERIFY(near(centreOf(c.doc->getSelectedShapes()), QPointF(10, 30)));
    // A paste without target steps on from the copy's centre, not from the target.
    c.scene->paste(nullptr, 2);
    // One offset from the copied centre (0, 0) gives (5, 5), although this call passes 2. The
    // number is thus no factor for the offset, and the paste at the target did not use up a step.
    QVERIFY(near(centreOf(c.doc->getSelectedShapes()), QPointF(5, 5)));
}

void TestSceneEdits::pasteIntoAnotherDocument()
{
    DocCanvas first;
    const auto a = first.add(centredRect("a", 0, 0, 4, 2));
    first.doc->selectShape(ShapeList {a});
    const QString path = tempFile(QStringLiteral("source.orzr"));
    // Saving first gives a clean state, so any mark that copying or pasting leaves on the source
    // document shows up in the checks below.
    QCOMPARE(first.doc->saveAs(path.toStdWString()), kErrSuccess);
    const QByteArray before = readBytes(path);
    const int steps = first.undoSteps();
    first.scene->copySelection();

    // Both documents are open at once and share the clipboard, which belongs to the scene class
    // and not to one scene.
    DocCanvas second;
    second.scene->paste(nullptr, 1);
    const ShapeList pasted = second.doc->getShapeList();
    QCOMPARE(pasted.size(), size_t(1));
    QCOMPARE(second.doc->getSelectedShapes(), pasted);
    QVERIFY(second.scene->objectOf(pasted.front().get()));
    // The source document is untouched: same shapes, no step, nothing to save.
    QCOMPARE(first.doc->getShapeList(), ShapeList {a});
    QCOMPARE(first.undoSteps(), steps);
    QVERIFY(!first.doc->isContentChanged());
    QCOMPARE(first.doc->save(), kErrSuccess);
    QCOMPARE(readBytes(path), before);
    // The copy is its own: moving it leaves the source where it is.
    second.doc->translate(pasted, 50, 0);
    // If the pasted shape shared its geometry with the source, this centre would have moved to x =
    // 50.
    QVERIFY(near(QPointF(a->getRange().center().x(), a->getRange().center().y()), QPointF(0, 0)));
}

void TestSceneEdits::cutThenPaste()
{
    DocCanvas c;
    const auto a = c.add(centredRect("a", 0, 0, 4, 2));
    c.doc->selectShape(ShapeList {a});
    c.scene->cutSelection();
    // The shape has left the document before the paste, so the clipboard has to hold content that
    // does not depend on it being there.
    QVERIFY(c.doc->getShapeList().empty());
    // The list is told the one object that left.
    QVERIFY(m_dock->calls.contains(QStringLiteral("follow1")));
    QVERIFY(!m_dock->calls.contains(QStringLiteral("removeDeleted")));
    c.scene->paste(nullptr, 1);
    const ShapeList pasted = c.doc->getShapeList();
    QCOMPARE(pasted.size(), size_t(1));
    QCOMPARE(pasted.front()->getName(), std::string("a"));
    QVERIFY(std::abs(pasted.front()->getRange().width() - 4.0) < 1e-6);
}

void TestSceneEdits::emptyClipboard()
{
    DocCanvas c;
    // Holds whatever test ran before, because cleanup() empties the shared clipboard after each
    // one.
    QVERIFY(!DocScene::canPaste());
    const int steps = c.undoSteps();
    c.scene->paste(nullptr, 1);
    QCOMPARE(c.undoSteps(), steps);
    // A copy of nothing empties the clipboard and keeps the old centre.
    const auto a = c.add(centredRect("a", 0, 0, 4, 2));
    c.doc->selectShape(ShapeList {a});
    c.scene->copySelection();
    QVERIFY(DocScene::canPaste());
    c.doc->selectShape(ShapeList());
    c.scene->copySelection();
    QVERIFY(!DocScene::canPaste());
}

// ---- Flags ---------------------------------------------------------------------------------------

void TestSceneEdits::lockBusyCursor_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("busy");
    // The busy cursor depends on the number of objects: 150 raise it and exactly 100 do not.
    QTest::newRow("150") << 150 << true;
    QTest::newRow("100") << 100 << false;
}

void TestSceneEdits::lockBusyCursor()
{
    QFETCH(int, count);
    QFETCH(bool, busy);
    DocCanvas c;
    ShapeList shapes;
    for (int i = 0; i < count; ++i)
        shapes.push_back(centredRect("r", i, 0, 0.5, 0.5));
    // Added as one list, so at most one undo step for the locking has to be told apart later, and
    // no object-list call is logged before it.
    c.doc->addShape(shapes);
    const int steps = c.undoSteps();
    c.scene->lockObjects(c.scene->objects());
    // The whole log is compared, so the list gets a single update for all the objects and not one
    // for each.
    QCOMPARE(m_dock->calls, QStringList {QStringLiteral("update4,1")});
    QCOMPARE(m_dock->busyDuringUpdate, busy);
    // The cursor must be taken down again before the command returns, or the application would
    // keep showing it.
    QVERIFY(!QApplication::overrideCursor());
    // One step for the whole list.
    QVERIFY(c.undoSteps() <= steps + 1);
    for (const auto& object : c.scene->objects())
        QVERIFY(object->isLocked());
    // Locked objects leave the selection edits.
    c.doc->selectShape(shapes);
    // The document still has all of them selected. The filter sits in the scene, whose list for
    // edits drops the locked objects when called with false.
    QVERIFY(c.scene->selectedObjects(false).empty());
}

void TestSceneEdits::flagsSurviveSaveAndMarkModified()
{
    DocCanvas c;
    const auto a = c.add(centredRect("a", 0, 0, 2, 2));
    const auto b = c.add(centredRect("b", 5, 0, 2, 2));
    const QString path = tempFile(QStringLiteral("flags.orzr"));
    QCOMPARE(c.doc->saveAs(path.toStdWString()), kErrSuccess);
    QVERIFY(!c.doc->isContentChanged());
    c.scene->lockObjects(ObjectList {c.scene->objectOf(a.get())});
    QVERIFY(c.doc->isContentChanged());
    // Saving between the two edits clears the modified mark, so the check after hiding b proves
    // that the visibility flag sets it too, not just the lock.
    QCOMPARE(c.doc->save(), kErrSuccess);
    c.doc->selectShape(ShapeList {b});
    c.scene->setSelectedVisible(false);
    QVERIFY(c.doc->isContentChanged());
    // Locking reports 4 as the kind of update, hiding reports 2, so the list can tell which flag
    // to redraw.
    QVERIFY(m_dock->calls.contains(QStringLiteral("update2,1")));
    QCOMPARE(c.doc->save(), kErrSuccess);

    DocCanvas reopened;
    QCOMPARE(reopened.doc->open(path.toStdWString()), kErrSuccess);
    const ShapeList shapes = reopened.doc->getShapeList();
    QCOMPARE(shapes.size(), size_t(2));
    // The shapes come back in the order they were saved, a first. Each one got a different flag,
    // so a flag stored on the wrong shape or spread to both would be noticed.
    const auto oa = reopened.scene->objectOf(shapes[0].get());
    const auto ob = reopened.scene->objectOf(shapes[1].get());
    QVERIFY(oa && ob);
    QVERIFY(oa->isLocked());
    QVERIFY(!ob->isLocked());
    QVERIFY(!ob->isVisibleFlag());
    QVERIFY(oa->isVisibleFlag());
}

void TestSceneEdits::sizeLockAndUnlockAll()
{
    DocCanvas c;
    const auto a = c.add(centredRect("a", 0, 0, 2, 2));
    const auto b = c.add(centredRect("b", 5, 0, 2, 2));
    c.doc->selectShape(ShapeList {a, b});
    c.scene->setSelectedSizeLocked(true);
    // The size lock is kept as a bool in the entity's user data under this key, and unlocking
    // writes false instead of removing it.
    QVERIFY(userDataIs(a, "WHLock", true));
    QVERIFY(userDataIs(b, "WHLock", true));
    // No object-list update for the size lock.
    QVERIFY(m_dock->calls.isEmpty());
    c.scene->setSelectedSizeLocked(false);
    QVERIFY(userDataIs(a, "WHLock", false));

    c.scene->lockObjects(c.scene->objects());
    QVERIFY(c.scene->objectOf(a.get())->isLocked());
    // Works without a selection argument and reaches the locked objects, which the edits of the
    // selection skip.
    c.scene->unlockAll();
    QVERIFY(!c.scene->objectOf(a.get())->isLocked());
    QVERIFY(!c.scene->objectOf(b.get())->isLocked());
}

// ---- Group object --------------------------------------------------------------------------------

namespace {

// A group in a document: [rect "R" 20 x 10 radius 2.5, text "T", sub-group "S" [rect "R" 6 x 4,
// rect "Q"], ellipse "E"].
struct GroupFixture {
    // Declared first, so it exists before the entities are added to it and is destroyed after the
    // pointers below are released.
    DocCanvas canvas;
    std::shared_ptr<RectangleEntity> r1, r2, q;
    std::shared_ptr<TextEntity> t;
    std::shared_ptr<EllipseEntity> e;
    ShapePtr sub, group;

    GroupFixture()
    {
        // Two rectangles bear the name R, this one directly in the group and a smaller one in the
        // sub-group. That lets the tests tell a read, which takes the first match, from a write,
        // which reaches both.
        r1 = centredRect("R", 0, 0, 20, 10);
        RectangleEntity::ArcRadii radii;
        radii.fill(PointF2d(2.5, 2.5));
        r1->changeArcRadius(radii);
        t = textEntity("T", L"Hi", outlineFont());
        r2 = centredRect("R", 40, 0, 6, 4);
        q = centredRect("Q", 50, 0, 2, 2);
        e = std::make_shared<EllipseEntity>("E");
        e->changeWidth(3);
        e->changeHeight(2);
        canvas.doc->addShape(ShapeList {r1, t, r2, q, e});
        // The inner group is made first, because it has to exist before it can be a member of the
        // outer one. Afterwards the document's own list holds just the outer group.
        canvas.doc->createShapeGroup(ShapeList {r2, q}, sub);
        sub->changeName("S");
        canvas.doc->createShapeGroup(ShapeList {r1, t, sub, e}, group);
    }
    // Looks the object up anew on each call, and the cast gives null if the scene made some other
    // kind of object for the group.
    QSharedPointer<GroupObject> object() const { return canvas.scene->objectOf(group.get()).objectCast<GroupObject>(); }
};

} // namespace

void TestSceneEdits::groupObjectIsShown()
{
    GroupFixture f;
    const QSharedPointer<GroupObject> object = f.object();
    QVERIFY(object);
    QCOMPARE(object->type(), QGraphicsItem::UserType + 22);
    QCOMPARE(object->sdk_shape(), f.group);
    // A group object outside any document answers an empty string and writes nothing.
    GroupObject loose;
    // The answer is a variant holding an empty string, not an invalid variant; the same goes for
    // unknown names and keys in a group that is shown.
    QCOMPARE(loose.qmlProperty(QStringLiteral("R"), QStringLiteral("posX")), QVariant(QString()));
    loose.setQmlProperty(QStringLiteral("R"), QStringLiteral("posX"), QStringLiteral("5"));
    // Another kind of entity is not taken.
    object->sdk_setShape(centredRect("x", 0, 0, 1, 1));
    QCOMPARE(object->sdk_shape(), f.group);
}

void TestSceneEdits::groupReadsFirstAndWritesAll()
{
    GroupFixture f;
    const auto object = f.object();
    // The 20 wide rectangle answers and not the 6 wide one of the same name in the sub-group.
    // Numbers are read as text with two decimals.
    QCOMPARE(object->qmlProperty(QStringLiteral("R"), QStringLiteral("width")).toString(), QStringLiteral("20.00"));
    QCOMPARE(object->qmlProperty(QStringLiteral("nobody"), QStringLiteral("width")), QVariant(QString()));
    QCOMPARE(object->qmlProperty(QStringLiteral("R"), QStringLiteral("nokey")), QVariant(QString()));

    const int steps = f.canvas.undoSteps();
    // The value is an absolute centre, not a distance, and it is passed as text. It goes to every
    // member of that name, at any depth of this group, in one undo step.
    object->setQmlProperty(QStringLiteral("R"), QStringLiteral("posY"), QStringLiteral("7"));
    QCOMPARE(f.canvas.undoSteps(), steps + 1);
    // The document's group was edited in place: both members named R moved, Q stayed.
    QVERIFY(std::abs(f.r1->getRange().center().y() - 7) < 1e-6);
    QVERIFY(std::abs(f.r2->getRange().center().y() - 7) < 1e-6);
    QVERIFY(std::abs(f.q->getRange().center().y()) < 1e-6);
    QCOMPARE(object->qmlProperty(QStringLiteral("R"), QStringLiteral("posY")).toString(), QStringLiteral("7.00"));
    // A write that matches nothing is still one step.
    object->setQmlProperty(QStringLiteral("nobody"), QStringLiteral("posX"), QStringLiteral("1"));
    QCOMPARE(f.canvas.undoSteps(), steps + 2);
    // Two undos are needed: the first takes back the write that matched nothing, the second the
    // move.
    f.canvas.scene->undo();
    f.canvas.scene->undo();
    QVERIFY(std::abs(f.r2->getRange().center().y()) < 1e-6);
}

void TestSceneEdits::groupRectangleKeys()
{
    GroupFixture f;
    const auto object = f.object();
    // The radius is read as a percentage of half the shorter side: 2.5 of 10 / 2 = 5 gives 50.
    QCOMPARE(object->qmlProperty(QStringLiteral("R"), QStringLiteral("rectArcRadius")).toString(),
             QStringLiteral("50.00"));
    object->setQmlProperty(QStringLiteral("Q"), QStringLiteral("rectArcRadius"), QStringLiteral("100"));
    // For the 2 by 2 square 100 percent is half the side, 1. The write puts the length into x and
    // sets y to 0 at each corner.
    for (const PointF2d& radius : f.q->getArcRadius())
        QVERIFY(std::abs(radius.x() - 1.0) < 1e-9 && radius.y() == 0);

    // A 20-wide member written 40 wide doubles about its centre and keeps its height.
    const PointF2d centre = f.r1->getRange().center();
    object->setQmlProperty(QStringLiteral("R"), QStringLiteral("rectWidth"), QStringLiteral("40"));
    QVERIFY(std::abs(f.r1->getRange().width() - 40) < 1e-6);
    // Just the width was written, so the height of 10 must not follow it; the corner opposite to
    // the growth moves as well, which keeps the centre in place.
    QVERIFY(std::abs(f.r1->getRange().height() - 10) < 1e-6);
    QVERIFY(std::abs(f.r1->getRange().center().x() - centre.x()) < 1e-6);
    QCOMPARE(object->qmlProperty(QStringLiteral("E"), QStringLiteral("height")).toString(), QStringLiteral("2.00"));
    object->setQmlProperty(QStringLiteral("E"), QStringLiteral("width"), QStringLiteral("4.5"));
    QCOMPARE(f.e->getWidth(), 4.5);
}

void TestSceneEdits::groupTextFlags_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariant>("expected");
    // The two flags read their text differently. Bold wants a number, so 1 sets it and the word
    // true counts as 0; the clockwise flag wants the word true, so 1 clears it.
    QTest::newRow("bold 1 sets") << "fontBold"
                                 << "1" << QVariant(1);
    QTest::newRow("bold true clears") << "fontBold"
                                      << "true" << QVariant(0);
    QTest::newRow("clockwise 1 clears") << "fontClockWise"
                                        << "1" << QVariant(false);
    QTest::newRow("clockwise true sets") << "fontClockWise"
                                         << "true" << QVariant(true);
    QTest::newRow("font size") << "fontSize"
                               << "7.25" << QVariant(QStringLiteral("7.25"));
    // Text that is no number leaves the size of 5 that textEntity() set, instead of making it 0.
    QTest::newRow("size not a number") << "fontSize"
                                       << "abc" << QVariant(QStringLiteral("5.00"));
    QTest::newRow("text") << "text"
                          << "Hello" << QVariant(QStringLiteral("Hello"));
    QTest::newRow("arc radius") << "fontArcRadius"
                                << "12" << QVariant(QStringLiteral("12.00"));
    QTest::newRow("margin is y") << "fontMarginSpace"
                                 << "3" << QVariant(QStringLiteral("3.00"));
}

void TestSceneEdits::groupTextFlags()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QVariant, expected);
    QVERIFY2(outlineFont(), "DejaVu Sans is installed by the package list");
    GroupFixture f;
    const auto object = f.object();
    // Start from the opposite flags.
    object->setQmlProperty(QStringLiteral("T"), QStringLiteral("fontBold"), QStringLiteral("1"));
    // Bold starts on and clockwise starts off, so a row that writes true has to change the flag in
    // both cases.
    object->setQmlProperty(QStringLiteral("T"), QStringLiteral("fontClockWise"), QStringLiteral("false"));
    object->setQmlProperty(QStringLiteral("T"), key, value);
    const QVariant read = object->qmlProperty(QStringLiteral("T"), key);
    QCOMPARE(read, expected);
    // The margin and the y position are two keys for one value, so the number written under the
    // first is read back under the second.
    if (key == QLatin1String("fontMarginSpace"))
        QCOMPARE(object->qmlProperty(QStringLiteral("T"), QStringLiteral("fontYPos")), expected);
}

void TestSceneEdits::groupSubGroupAnswersAfterItsMembers()
{
    GroupFixture f;
    const auto object = f.object();
    // A member inside the sub-group named like the sub-group answers first.
    f.q->changeName("S");
    // The answer is the x of Q at 50, found among the sub-group's members before the sub-group
    // itself is considered.
    QCOMPARE(object->qmlProperty(QStringLiteral("S"), QStringLiteral("posX")).toString(), QStringLiteral("50.00"));
    f.q->changeName("Q");
    // Otherwise the sub-group itself answers its place.
    const PointF2d c = f.sub->getRange().center();
    // The sub-group reaches from x = 37, the left of its 6 wide R, to 51, the right of Q, so its
    // centre reads 44.00.
    QCOMPARE(object->qmlProperty(QStringLiteral("S"), QStringLiteral("posX")).toString(),
             QString::number(c.x(), 'f', 2));
    // A sub-group answers for its place but has no width of its own to read, so the key gives the
    // empty string.
    QCOMPARE(object->qmlProperty(QStringLiteral("S"), QStringLiteral("width")), QVariant(QString()));
    QCOMPARE(object->qmlProperty(QStringLiteral("T"), QStringLiteral("fontName")).toString(),
             QStringLiteral("DejaVu Sans"));
}

void TestSceneEdits::groupStyling()
{
    GroupFixture f;
    const auto object = f.object();
    const auto x = f.canvas.add(centredRect("X", 80, 0, 2, 2));
    const auto y = f.canvas.add(centredRect("Y", 90, 0, 2, 2));
    int steps = f.canvas.undoSteps();
    // Operation 6 needs both names. With one of them missing it stops before it opens an undo
    // step.
    object->qmlStyling(QStringLiteral("X"), QStringLiteral("missing"), 6);
    QCOMPARE(f.canvas.undoSteps(), steps);
    // Operation 5 renames the shape with the first name to the second. It takes no undo step, so
    // an undo would not bring the old name back.
    object->qmlStyling(QStringLiteral("X"), QStringLiteral("Z"), 5);
    QCOMPARE(x->getName(), std::string("Z"));
    QCOMPARE(f.canvas.undoSteps(), steps);
    object->qmlStyling(QStringLiteral("Z"), QStringLiteral("Y"), 6);
    QCOMPARE(f.canvas.undoSteps(), steps + 1);
    // The two named shapes became one although they do not touch, and together with the shown
    // group that makes two.
    QCOMPARE(f.canvas.doc->getShapeList().size(), size_t(2));
    // Operation 7 needs no names and takes the shown group apart by one level: four members, the
    // sub-group still whole among them, plus the joined shape make five.
    object->qmlStyling(QString(), QString(), 7);
    // The shown group gave up its four members.
    QCOMPARE(f.canvas.doc->getShapeList().size(), size_t(5));
    object->qmlStyling(QString(), QString(), 99);
    QCOMPARE(f.canvas.doc->getShapeList().size(), size_t(5));
}

void TestSceneEdits::groupVectorSettings()
{
    GroupFixture f;
    const auto object = f.object();
    // A group that never loaded a vector file answers with an empty name and default settings.
    DS_Vector param = object->vectorFileParam();
    QVERIFY(param.fileName.empty());
    QCOMPARE(param.dyload, DyLoad());
    param.fileName = L"/data/logo.svg";
    param.dyload.keepRatio = true;
    param.dyload.anchor = 4;
    const int steps = f.canvas.undoSteps();
    // Stores the settings without reading the file, so the path does not have to exist here. The
    // write is one undo step.
    object->setVectorFileParam(param);
    QCOMPARE(f.canvas.undoSteps(), steps + 1);
    const DS_Vector read = object->vectorFileParam();
    QVERIFY(read.fileName == param.fileName);
    QCOMPARE(read.dyload, param.dyload);
    // A file that cannot be read changes nothing.
    QVERIFY(object->loadVectorFile(param) != kErrSuccess);
    // The failed load must not leave an empty step behind, so the count stays where the write of
    // the settings put it.
    QCOMPARE(f.canvas.undoSteps(), steps + 1);
    QVERIFY(object->vectorFileParam().fileName == param.fileName);
}

// ---- Quit ----------------------------------------------------------------------------------------

void TestSceneEdits::quitReleasesClipboardAndTools()
{
    DocCanvas c;
    const auto a = c.add(centredRect("a", 0, 0, 4, 2));
    c.doc->selectShape(ShapeList {a});
    c.scene->copySelection();
    QVERIFY(DocScene::canPaste());
    // Asked for before the quit signal, so the null found afterwards means the tool was released
    // and not that it was never made.
    QVERIFY(DrawToolInteractive::instance()->tool(ToolType::Pick));
    // What the event loop's end emits, while the application object still exists.
    QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
    QVERIFY(!DocScene::canPaste());
    // Both the tool itself and the pointer to the current one have to be cleared, or the latter
    // would point to a tool that is gone.
    QVERIFY(!DrawToolInteractive::instance()->tool(ToolType::Pick));
    QVERIFY(!DrawToolInteractive::instance()->currentTool());
}

int main(int argc, char** argv)
{
    // The application object has to exist before the scenes, fonts and widgets that the tests
    // create, so both calls come before the test object.
    createApplication(argc, argv);
    initApplication();
    TestSceneEdits test;
    const int result = quorix::test::exec(&test, argc, argv);
    // The result is held back so that the client processes are destroyed before main returns,
    // whether or not a test failed.
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_scene_edits.moc"
