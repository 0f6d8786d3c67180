// The command dispatch of the document tabs: the table itself (every command and shortcut id on
// its roads), each command's effect on a real document with a prepared selection (once), the home
// tab, the paste counter, the stored fill default, the remembered gaps, "Change text" as one undo
// step, and the keyboard moves, turns and scaling. Dialogs are answered through their test seams.
#include "CanvasTestKit.h"
#include "Children.h"
#include "CommandName.h"
#include "Near.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/settings/UiParam.h"
#include "core/utils/IniFiles.h"
#include "dataSource/Sources.h"
#include "panels/home/IUiHomePage.h"
#include "param/DefaultParamMgr.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/GroupEntity.h"
#include "shape/TextEntity.h"
#include "shell/CApp.h"
#include "shell/DocCommandTable.h"
#include "shell/DocViewDock.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDoc.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <functional>
#include <memory>
#include <set>

namespace {

using quorix::test::centredRect;
using quorix::test::near;
using quorix::test::rangeOf;

// The two roads under short names for the tables below. A row's road field is masked with these
// values bit by bit, so one table row can serve both roads.
constexpr CommandRoad M = CommandRoad::Main;
constexpr CommandRoad O = CommandRoad::Others;
using A = MainActionId;

// Builds an open two-point polyline. The crossing, auto-connect and "nothing to fill" tests use it
// where a closed square would not do.
ShapePtr line(const char* name, PointF2d a, PointF2d b)
{
    auto p = std::make_shared<PolylineEntity>(name);
    PathsConcept paths;
    PathF2d path;
    path.points = {a, b};
    paths.paths.push_back(path);
    p->changePaths(paths);
    // The path has to stay open: auto connect joins free ends, and the fill test counts on an
    // outline that encloses nothing.
    p->changeClosed(false);
    return p;
}

// Builds a text of size 5 in the font whose presence initTestCase() checks, then shifts it by cx.
// The result of findFont goes straight into the parameter record, so a missing font would first
// show up here without that earlier check.
std::shared_ptr<TextEntity> text(const char* name, const std::wstring& content, double cx = 0)
{
    auto t = std::make_shared<TextEntity>(name, content);
    // The record is edited as a local value; the text takes on font and size when changeTextParam
    // hands it back.
    TextParam param = t->getTextParam();
    param.changeFont(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType));
    param.changeFontSize(5);
    t->changeTextParam(param);
    t->translate(cx, 0);
    return t;
}

QPointF centreOf(const ShapePtr& e)
{
    return rangeOf(e).center();
}

// Gives an empty string for a shape that holds no content of this kind, so an empty result can
// mean either "not a text" or "an empty text".
std::wstring contentOf(const ShapePtr& e)
{
    const auto v = std::dynamic_pointer_cast<VeriableEntity>(e);
    return v ? v->getContent() : std::wstring();
}

// One open document: its view and the scene bound to it.
struct Tab : kit::DocumentTab {
    // The scale before the command under test, written by prepare() as its last act. The zoom
    // cases compare against it with a 5 percent margin.
    double startZoom = 1;

    // A null document makes the home tab: it still gets a view and a scene but nothing to
    // synchronise. The view has a fixed size and is shown, because the fit cases work out the
    // visible scene area from its viewport.
    explicit Tab(ZurDocPtr d)
        : DocumentTab(false, std::move(d))
    {
        view.resize(400, 400);
        view.show();
        if (doc)
            scene->syncFromDoc(ObjectList());
    }

    // The magnitude of the horizontal scale. Taking the absolute value keeps comparisons right if
    // the view's x axis is mirrored.
    double zoom() const { return std::abs(view.transform().m11()); }
    int redoSteps() const { return static_cast<int>(doc->getRedoList().size()); }
};

// The document tabs as the commands see them: a home tab and documents, one of them on top.
class Host : public DocCommandHost {
public:
    // The home tab is kept apart from the documents, so an index into tabs is always a document
    // and -1 is free to stand for the home tab.
    Host()
        : home(new Tab(nullptr))
    {
    }

    // An empty handle is how the host says that the home tab is on top; dispatch has to cope with
    // it for every row of the table.
    DocSceneHandle currentDoc() const override { return current < 0 ? DocSceneHandle() : tabs[size_t(current)]->scene; }
    // The home scene comes first and is included on purpose: a command that refreshes every tab
    // must reach it too.
    std::vector<DocSceneHandle> docList() const override
    {
        std::vector<DocSceneHandle> list {home->scene};
        for (const auto& t : tabs)
            list.push_back(t->scene);
        return list;
    }
    // The file functions do no work. They append a line to calls and report success, so a test can
    // compare exactly what was asked for: a new file gives "open::1", an empty path between the
    // colons and 1 for addToRecent.
    bool openDoc(const QString& path, bool addToRecent) override
    {
        calls << QStringLiteral("open:%1:%2").arg(path).arg(addToRecent);
        return true;
    }
    bool save() override
    {
        calls << QStringLiteral("save");
        return true;
    }
    bool saveAs() override
    {
        calls << QStringLiteral("saveAs");
        return true;
    }
    bool closeDoc(const QString& uuid) override
    {
        calls << QStringLiteral("close:") + uuid;
        return true;
    }
    void open3DDialog(const QString& file) override { calls << QStringLiteral("3d:") + file; }
    // Handed out by reference, so a command changes the host's own counter. Tests preset it to a
    // value such as 3 or 7 to see whether a command really resets it.
    int& pasteCount() override { return paste; }
    QWidget* dialogParent() override { return nullptr; }

    // Adds a document and puts it on top. The returned reference stays valid when more tabs
    // follow, because the vector holds pointers and only those move when it grows.
    Tab& add(ZurDocPtr doc = std::make_shared<ZurDoc>())
    {
        tabs.push_back(std::make_unique<Tab>(std::move(doc)));
        current = int(tabs.size()) - 1;
        return *tabs.back();
    }
    // With the home tab on top this falls back to the first document, so that a test can still
    // look at it. At least one document must have been added.
    Tab& tab() { return *tabs[size_t(current < 0 ? 0 : current)]; }
    // Sends the command through the table as the program would. The result is false if the id has
    // no row on that road or if what the row needs, such as a document or a selection, is not
    // there.
    bool run(MainActionId act, CommandRoad road) { return DocCommandTable::dispatch(*this, idOf(act), road); }

    std::unique_ptr<Tab> home;
    std::vector<std::unique_ptr<Tab>> tabs;
    // Index of the tab on top; -1 is the home tab.
    int current = -1;
    // Which paste since the last cut or copy comes next. It starts at 1, so the first copy lands
    // one offset away from its original.
    int paste = 1;
    QStringList calls;
};

// Three squares A, B, C in a row, A and B selected.
struct Squares {
    // The squares are 10 mm wide and stand 20 mm apart, and many expected numbers follow from
    // that. A and B together reach from -5 to 25, so their common centre is (10, 0): moved to the
    // origin, A ends at x = -10 and B at 10, and a left-right mirror puts A at 20.
    ShapePtr a = centredRect("A", 0, 0), b = centredRect("B", 20, 0), c = centredRect("C", 40, 0);
    // C stays unselected as the witness that a command leaves other shapes alone. Tests that need
    // a selection of their own pass false.
    void addTo(Tab& t, bool selectAB = true)
    {
        t.doc->addShape(ShapeList {a, b, c});
        if (selectAB)
            t.doc->selectShape(ShapeList {a, b});
    }
};

// The page of one hatch layer of the fill dialog (the pages share their controls' names).
QWidget* layer(QDialog* fillDialog, int index)
{
    // Callers search from this page and not from the dialog, since a search over the whole dialog
    // could return the control of another layer.
    return fillDialog->findChild<QStackedWidget*>(QStringLiteral("stackedWidget"))->widget(index);
}

using quorix::test::child;

} // namespace

// Drives the command table with a fresh Host for every test function and data row. Qt Test calls
// initTestCase once, then init and cleanup around each row, and feeds a slot from the slot of the
// same name ending in _data. The first tests check the table itself, the middle ones run commands
// through Host, and the dock tests at the end send the same ids through a real DocViewDock.
// Dialogs and boxes are answered by one hook that reads this object's members, so a test must set
// its answer before it runs the command.
class TestCommandDispatch : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableNamesEveryCommandOnItsRoads_data();
    void tableNamesEveryCommandOnItsRoads();
    void tableHasNoDoubleRows();
    void absentIdsDoNothing_data();
    void absentIdsDoNothing();

    void eachCommandActsOnce_data();
    void eachCommandActsOnce();
    void homeTabLeavesDocumentsAlone();

    void cutOrCopyThenPastesCount();
    void pasteIntoAnotherDocument();
    void fillDefaults();
    void fillOnOthersRoadWithoutFill();
    void gapInput_data();
    void gapInput();
    void dashedLineRemembersItsLengths();
    void arrayRemembersItsRecord();
    void contourCommand_data();
    void contourCommand();
    void quickArrayCommands_data();
    void quickArrayCommands();
    void selectByPenCommand();
    void changeText();
    void changeTextWithEmptyReplacement();
    void keyboardRotateSetsTheAngle();
    void keyboardMoves_data();
    void keyboardMoves();
    void keyboardScale();
    void moveToOrigin_data();
    void moveToOrigin();
    void openOnOthersRoadSendsModelsTo3D();
    void splitTextKeepsEveryCharacterInPlace();
    void lockAndUnlock();
    void serialNumbers();
    void dockSlotsGoThroughTheTable();
    void dockHomeTab();
    void dockPasteCounter();
    void dockSendsModelsTo3D();

private:
    // Answers the editing dialogs with `answer` (null: accept unchanged) and records their classes.
    void answerDialogs(std::function<int(QDialog*)> answer = nullptr);
    // Answers message and input boxes: input boxes get `typed` confirmed, message boxes their
    // first button among OK, Yes.
    void answerBoxes(const QString& typed = QString());
    // Both setters above call this. The hook reads the members at the moment a dialog opens, so
    // setting one answer leaves the other in force.
    void installAnswers();

    // Rebuilt by init() and dropped by cleanup(), so documents, the call list and the paste
    // counter do not carry over into the next row.
    std::unique_ptr<Host> m_host;
    std::function<int(QDialog*)> m_dialogAnswer;
    // Class names of the opened dialogs in order. Tests clear the list before a step that must
    // open none and then expect it to be empty.
    QStringList m_dialogs;
    // Requests of message and input boxes, in order. After the command has returned, the tests
    // read the kind, title, text, input and button values of an entry, not its box pointer, which
    // belongs to a box that has already been answered.
    QList<BoxRequest> m_boxes;
    QString m_typed;
};

// Stops at once with a plain reason if the font is missing. Otherwise the text tests would fail
// one by one with widths and contents that say nothing about the cause.
void TestCommandDispatch::initTestCase()
{
    QVERIFY2(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType),
             "DejaVu Sans is installed by the package list");
}

// Puts back everything that lives outside the Host: the values the commands remember, the
// clipboard, the paste offset, the user interface settings and the stored defaults. A new Host
// alone would leave all of these as the previous row made them.
void TestCommandDispatch::init()
{
    m_host = std::make_unique<Host>();
    m_dialogs.clear();
    m_boxes.clear();
    // The gap and dash tests expect the initial values in the first dialog. Without the reset, the
    // 0.5 typed in the table run would still be there for the gap test.
    DocCommandTable::resetMemory();
    DocScene::clearClipboard();
    // The clipboard tests compute positions from this offset: the first three pastes land 5, 10
    // and 15 mm away in both directions.
    DocScene::setPasteOffset(5, 5);
    // Replaces the whole record with a default one. Several cases rest on these defaults: a small
    // move of 0.5 mm, a turn of 30 degrees, and a keyboard scale that makes 11.5 mm out of 10.
    UiParam::update([](UiParam& p) { p = UiParam(); });
    // Removes the stored fill default, which fillDefaults() needs to be absent. If there is no
    // such file the call just returns false, which is of no interest here.
    QFile::remove(DefaultParamMgr::instance()->storePath().toQString());
    // From here on every dialog is accepted unchanged and every input box is confirmed with an
    // empty text, until the test sets its own answers.
    answerDialogs();
    answerBoxes();
}

void TestCommandDispatch::cleanup()
{
    // The hook holds a pointer to this object and reads its members, so it is taken out before the
    // host is torn down.
    DialogAnswerHook::setForTests(nullptr);
    m_host.reset();
}

// One hook answers both: dialogs by the test's dialog answer, boxes by confirming (typing the
// test's text into input boxes).
void TestCommandDispatch::installAnswers()
{
    // Called in place of showing a dialog or box; its return value becomes the user's answer.
    // Everything the test wants entered has to be set on the widgets before it returns.
    DialogAnswerHook::setForTests([this](const BoxRequest& r) {
        if (r.kind == BoxRequest::Dialog) {
            m_dialogs << QString::fromLatin1(r.box->metaObject()->className());
            // 1 accepts the dialog and 0 cancels it, as in QDialog. Without an answer function the
            // dialog is accepted just as it opened.
            return m_dialogAnswer ? m_dialogAnswer(r.box) : 1;
        }
        m_boxes << r;
        if (r.kind == BoxRequest::Input) {
            // The text goes into the field before the box is confirmed, so the command reads it as
            // if typed. A box without such a field is confirmed with what it already holds.
            if (QLineEdit* edit = r.box->findChild<QLineEdit*>(QStringLiteral("edit_text")))
                edit->setText(m_typed);
            return 2;
        }
        // The buttons are a bit mask. OK wins if it is offered; every other message box is
        // answered with Yes.
        return (r.buttons & CMessageBox::Ok) ? int(CMessageBox::Ok) : int(CMessageBox::Yes);
    });
}

void TestCommandDispatch::answerDialogs(std::function<int(QDialog*)> answer)
{
    m_dialogAnswer = std::move(answer);
    installAnswers();
}

void TestCommandDispatch::answerBoxes(const QString& typed)
{
    m_typed = typed;
    installAnswers();
}

// ---- The table -------------------------------------------------------------------------------------

void TestCommandDispatch::tableNamesEveryCommandOnItsRoads_data()
{
    QTest::addColumn<MainActionId>("act");
    QTest::addColumn<bool>("main");
    QTest::addColumn<bool>("others");
    // Ids that must be found on both roads. Shortcut ids are listed on their own, because a lookup
    // takes either kind of id and a shortcut could be lost while its command stays.
    const MainActionId both[] = {A::NewFile,
                                 A::OpenFile,
                                 A::SaveFile,
                                 A::SaveFileAs,
                                 A::CloseFile,
                                 A::Cut,
                                 A::Copy,
                                 A::Paste,
                                 A::Redo,
                                 A::Undo,
                                 A::Combine,
                                 A::Split,
                                 A::Group,
                                 A::UnGroup,
                                 A::Fill,
                                 A::Show,
                                 A::Hide,
                                 A::ConvertToBezier,
                                 A::ConvertToDashedLine,
                                 A::SplitText,
                                 A::Array,
                                 A::ArrayOff,
                                 A::RemoveIntersections,
                                 A::AutoConnect,
                                 A::SerialNumberIncrease,
                                 A::SerialNumberDecrease,
                                 A::SerialNumberReset,
                                 A::ChangeText,
                                 A::SelectAll,
                                 A::ReverseSelection,
                                 A::RemoveSelection,
                                 A::SelectByPen,
                                 A::LockSelection,
                                 A::UnlockSelection,
                                 A::UnlockAll,
                                 A::MoveToOrigin,
                                 A::HorizontalMirror,
                                 A::VerticalMirror,
                                 A::ShowPaths,
                                 A::ZoomIn,
                                 A::ZoomOut,
                                 A::ViewWorkspace,
                                 A::ViewSelection,
                                 A::ViewAll,
                                 A::AlignLeft,
                                 A::AlignRight,
                                 A::AlignTop,
                                 A::AlignBottom,
                                 A::AlignCenter,
                                 A::DistributeVertically,
                                 A::DistributeHorizontally,
                                 A::AlignVerticalCenters,
                                 A::AlignHorizontalCenters,
                                 A::ArrangeBottomLeftUpwards,
                                 A::ArrangeTopRightDownwards,
                                 A::ArrangeTopRightLeftwards,
                                 A::ArrangeBottomLeftRightwards,
                                 A::LockSize,
                                 A::UnlockSize,
                                 A::KeyNewFile,
                                 A::KeyOpenFile,
                                 A::KeySaveFile,
                                 A::KeySaveFileAs,
                                 A::KeyRemoveSelection,
                                 A::KeyMoveUp,
                                 A::KeyMoveDown,
                                 A::KeyMoveLeft,
                                 A::KeyMoveRight,
                                 A::KeyMoveUpCoarsely,
                                 A::KeyMoveDownCoarsely,
                                 A::KeyMoveLeftCoarsely,
                                 A::KeyMoveRightCoarsely,
                                 A::KeyMoveToOrigin,
                                 A::KeyRotateClockwise,
                                 A::KeyRotateAnticlockwise,
                                 A::KeyGroup,
                                 A::KeyUnGroup,
                                 A::KeyCombine,
                                 A::KeySplit,
                                 A::KeyFill,
                                 A::KeyConvertToBezier,
                                 A::KeySelectAll,
                                 A::KeyReverseSelection,
                                 A::KeyCopy,
                                 A::KeyCut,
                                 A::KeyPaste,
                                 A::KeyUndo,
                                 A::KeyRedo};
    // The row name is built from the command's own name, so a failure names the command without
    // anyone having to count rows.
    for (MainActionId id : both)
        QTest::addRow("%s", commandName(id)) << id << true << true;
    // Scaling of the selection belongs to the main road. The same ids on the others road must find
    // nothing, which the keyboard and dock tests check again by effect.
    for (MainActionId id : {A::EnlargeSelection, A::ShrinkSelection, A::KeyScaleUp, A::KeyScaleDown})
        QTest::addRow("%s main only", commandName(id)) << id << true << false;
    // The contour, Boolean and real-copy array commands sit on the others road and must be absent
    // from the main one.
    for (MainActionId id : {A::Offset, A::ContourOfTexts, A::Intersect, A::Union, A::ExcludeTop, A::ExcludeIntersection,
                            A::RectangularArray, A::CircularArray})
        QTest::addRow("%s others only", commandName(id)) << id << false << true;
}

void TestCommandDispatch::tableNamesEveryCommandOnItsRoads()
{
    QFETCH(MainActionId, act);
    QFETCH(bool, main);
    QFETCH(bool, others);
    // Compares presence with the expected flag and not merely for success, so an id that turns up
    // on a road it does not belong to fails just like one that is missing.
    QCOMPARE(DocCommandTable::find(idOf(act), M) != nullptr, main);
    QCOMPARE(DocCommandTable::find(idOf(act), O) != nullptr, others);
}

void TestCommandDispatch::tableHasNoDoubleRows()
{
    // One row per id and road, so a lookup can never depend on the order of the rows.
    std::set<std::pair<MainActionId, int>> seen;
    // Collects the commands that need no document, to be compared as a whole set below. A new row
    // of that kind, or one that loses its need by mistake, breaks the comparison.
    std::set<MainActionId> actOnHome;
    for (const DocCommand& row : DocCommandTable::rows()) {
        QVERIFY(row.action);
        // A row may lack either its command id or its shortcut id, but with neither it could not
        // be reached.
        QVERIFY(row.id != A::None || row.shortcutId != A::None);
        // Both ids go into the same set of keys, because a lookup may match either. A shortcut
        // that repeats another row's command id is therefore a duplicate as well.
        for (MainActionId key : {row.id, row.shortcutId}) {
            if (key == A::None)
                continue;
            for (CommandRoad road : {M, O}) {
                // A row for both roads passes twice and enters two keys, one for each road. Two
                // rows may share an id as long as their roads do not overlap.
                if (!(uint8_t(row.road) & uint8_t(road)))
                    continue;
                QVERIFY2(seen.insert({key, int(road)}).second, row.name);
            }
        }
        // Only the command id is collected, so the expected set names SaveFile but not
        // KeySaveFile, which shares its row.
        if (row.needs == CommandNeeds::Nothing)
            actOnHome.insert(row.id);
    }
    // Only files, the clipboard's counter and the path display work without a document.
    QCOMPARE(actOnHome, (std::set<MainActionId> {A::NewFile, A::OpenFile, A::SaveFile, A::SaveFileAs, A::Cut, A::Copy,
                                                 A::ShowPaths}));
}

void TestCommandDispatch::absentIdsDoNothing_data()
{
    // The column is a plain int and not the enumeration, since two of the rows use numbers that
    // name no command.
    QTest::addColumn<int>("act");
    // Ids that exist in the enumeration but have no row in this table on either road. Dispatch
    // must turn them down instead of guessing.
    for (MainActionId id : {A::None,
                            A::FileManage,
                            A::RecentlyUsed,
                            A::Print,
                            A::DataSource,
                            A::SystemReboot,
                            A::PowerOff,
                            A::Sort,
                            A::Transform,
                            A::Model,
                            A::Trim,
                            A::SqlDataReset,
                            A::RotationMotionTest,
                            A::ShowGrid,
                            A::IoState,
                            A::LanguageChinese,
                            A::MaterialParameters,
                            A::Unnamed113,
                            A::MaterialTestArray,
                            A::KeyTransform,
                            A::KeyDeviceParameters})
        QTest::addRow("%s", commandName(id)) << idOf(id);
    // Numbers that name no command.
    for (int id : {74, -1})
        QTest::addRow("%d", id) << id;
}

void TestCommandDispatch::absentIdsDoNothing()
{
    QFETCH(int, act);
    // A document with a selection is open, so a refusal cannot come from a missing document or an
    // empty selection.
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    const int steps = t.undoSteps();
    // Each road is tried, and afterwards nothing may have happened: no undo step, no call to the
    // host and no dialog.
    QVERIFY(!DocCommandTable::dispatch(*m_host, act, M));
    QVERIFY(!DocCommandTable::dispatch(*m_host, act, O));
    QCOMPARE(t.undoSteps(), steps);
    QVERIFY(m_host->calls.isEmpty());
    QVERIFY(m_dialogs.isEmpty());
}

// ---- Every command once -------------------------------------------------------------------------------

namespace {

// Starting states that prepare() builds for the table of cases. In Squares2, Moved, Undone and
// Copied the squares A and B are selected; FilledSel, InnerArray and Locked select A alone; the
// others select the group, the text or the two lines made for them.
enum Setup { Squares2, GroupSel, TextSel, Crossing, OpenEnds, FilledSel, Moved, Undone, Copied, InnerArray, Locked };

// One command to run once: where it starts, which road it takes, how many undo steps it must add
// and what the document looks like afterwards.
struct Case {
    const char* name;
    MainActionId act;
    CommandRoad road;
    Setup setup;
    // Undo steps the command adds (-1: it takes one back, 0: none).
    int steps;
    // Runs after the step count has been compared. QVERIFY and QCOMPARE in here leave just this
    // function; Qt Test still records the failure for the row.
    std::function<void(Host&, Squares&)> check;
};

// The list is built once and shared by the data slot and the test slot, so the index stored in a
// data row points to the same case in both.
const std::vector<Case>& cases()
{
    static const std::vector<Case> list = {
        {"new", A::NewFile, M, Squares2, 0, [](Host& h, Squares&) { QCOMPARE(h.calls, QStringList {"open::1"}); }},
        {"new key", A::KeyNewFile, O, Squares2, 0,
         [](Host& h, Squares&) { QCOMPARE(h.calls, QStringList {"open::1"}); }},
        {"save", A::SaveFile, M, Squares2, 0, [](Host& h, Squares&) { QCOMPARE(h.calls, QStringList {"save"}); }},
        {"save key", A::KeySaveFile, M, Squares2, 0,
         [](Host& h, Squares&) { QCOMPARE(h.calls, QStringList {"save"}); }},
        {"save as", A::SaveFileAs, O, Squares2, 0,
         [](Host& h, Squares&) { QCOMPARE(h.calls, QStringList {"saveAs"}); }},
        {"save as key", A::KeySaveFileAs, M, Squares2, 0,
         [](Host& h, Squares&) { QCOMPARE(h.calls, QStringList {"saveAs"}); }},
        {"close", A::CloseFile, M, Squares2, 0,
         [](Host& h, Squares&) {
             // The command closes the tab on top and identifies it by its scene's uuid.
             QCOMPARE(h.calls, QStringList {"close:" + QString::fromStdString(h.tab().scene->uuid())});
         }},
        {"cut", A::Cut, M, Squares2, 1,
         [](Host& h, Squares& s) {
             // A and B are gone in one undo step and can be pasted again, and the next paste
             // counts as the first.
             QCOMPARE(h.tab().shapes(), ShapeList {s.c});
             QVERIFY(DocScene::canPaste());
             QCOMPARE(h.paste, 1);
         }},
        {"cut key", A::KeyCut, O, Squares2, 1,
         [](Host& h, Squares& s) { QCOMPARE(h.tab().shapes(), ShapeList {s.c}); }},
        {"copy", A::Copy, M, Squares2, 0,
         [](Host& h, Squares&) {
             QVERIFY(DocScene::canPaste());
             QCOMPARE(h.tab().shapes().size(), size_t(3));
         }},
        {"paste", A::Paste, M, Copied, 1,
         [](Host& h, Squares&) {
             // Three squares and two copies. The selection moves on to the copies, and the counter
             // is ready for the next paste.
             QCOMPARE(h.tab().shapes().size(), size_t(5));
             QCOMPARE(h.tab().selected().size(), size_t(2));
             QCOMPARE(h.paste, 2);
         }},
        {"paste key", A::KeyPaste, O, Copied, 1,
         [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(5)); }},
        {"redo", A::Redo, M, Undone, 1,
         [](Host& h, Squares& s) {
             // The setup moved A by 1 mm and took that back, so redo brings A to x = 1 and empties
             // the redo list.
             QCOMPARE(centreOf(s.a), QPointF(1, 0));
             QCOMPARE(h.tab().redoSteps(), 0);
         }},
        {"redo key", A::KeyRedo, O, Undone, 1, [](Host&, Squares& s) { QCOMPARE(centreOf(s.a), QPointF(1, 0)); }},
        {"undo", A::Undo, M, Moved, -1,
         [](Host& h, Squares& s) {
             // The setup moved A to x = 1. Undo returns it to 0, which is the one step fewer that
             // the -1 stands for, and leaves that step to be redone.
             QCOMPARE(centreOf(s.a), QPointF(0, 0));
             QCOMPARE(h.tab().redoSteps(), 1);
         }},
        {"undo key", A::KeyUndo, O, Moved, -1, [](Host&, Squares& s) { QCOMPARE(centreOf(s.a), QPointF(0, 0)); }},
        {"combine groups", A::Combine, M, Squares2, 1,
         [](Host& h, Squares& s) {
             // A and B become one group and C stays, which makes two shapes. The members are
             // compared as pointers: the group must hold the very same squares and not copies.
             const ShapeList all = h.tab().shapes();
             QCOMPARE(all.size(), size_t(2));
             const auto group = std::dynamic_pointer_cast<GroupEntity>(all.front());
             QVERIFY(group);
             QCOMPARE(group->getSubShapeList(), (ShapeList {s.a, s.b}));
             double power = 0;
             // What counts here is that a Speed value can be read from the group at all; the
             // number itself is not compared.
             QCOMPARE(group->getUserData().get("Speed", power), kErrSuccess); // the default marking values
         }},
        {"combine key", A::KeyCombine, O, Squares2, 1,
         [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(2)); }},
        {"split", A::Split, M, GroupSel, 1, [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(3)); }},
        {"split key", A::KeySplit, O, GroupSel, 1,
         [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(3)); }},
        {"group keeps its members as they are", A::Group, M, Squares2, 1,
         [](Host& h, Squares& s) {
             // The group must take the place of its members in the order of shapes. If it were
             // appended at the end, C would come first.
             const ShapeList all = h.tab().shapes();
             QCOMPARE(all.size(), size_t(2));
             // The group stands where its members stood, below C.
             QCOMPARE(all.back(), s.c);
             const auto group = std::dynamic_pointer_cast<GroupEntity>(all.front());
             QVERIFY(group);
             QCOMPARE(group->getSubShapeList(), (ShapeList {s.a, s.b}));
             // A and B reach from -5 to 25, so the group must be 30 mm wide; grouping may not
             // scale or move its members.
             QVERIFY(std::abs(rangeOf(group).width() - (rangeOf(s.a).united(rangeOf(s.b)).width())) < 0.01);
         }},
        {"group key", A::KeyGroup, O, Squares2, 1,
         [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(2)); }},
        {"ungroup", A::UnGroup, M, GroupSel, 1,
         [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(3)); }},
        {"ungroup key", A::KeyUnGroup, O, GroupSel, 1,
         [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(3)); }},
        {"fill", A::Fill, M, Squares2, 1,
         [](Host&, Squares& s) {
             // Each selected square is filled, and C, which is not selected, is not.
             QVERIFY(s.a->getFillParam().isFillEnabled());
             QVERIFY(s.b->getFillParam().isFillEnabled());
             QVERIFY(!s.c->getFillParam().isFillEnabled());
         }},
        {"fill key", A::KeyFill, M, Squares2, 1,
         [](Host&, Squares& s) { QVERIFY(s.a->getFillParam().isFillEnabled()); }},
        {"fill off", A::Fill, O, FilledSel, 1,
         [](Host&, Squares& s) { QVERIFY(!s.a->getFillParam().isFillEnabled()); }},
        {"show", A::Show, M, Squares2, 0, [](Host& h, Squares& s) { QVERIFY(h.tab().object(s.a)->isVisibleFlag()); }},
        {"hide", A::Hide, O, Squares2, 0,
         [](Host& h, Squares& s) {
             // Visibility is a flag of the canvas object. Changing it adds no undo step, yet the
             // document must count as changed.
             QVERIFY(!h.tab().object(s.a)->isVisibleFlag());
             QVERIFY(!h.tab().object(s.b)->isVisibleFlag());
             QVERIFY(h.tab().object(s.c)->isVisibleFlag());
             QVERIFY(h.tab().doc->isContentChanged());
         }},
        {"to Bezier", A::ConvertToBezier, M, Squares2, 1,
         [](Host& h, Squares&) {
             // The selected squares change their type in place, so the first two entries are
             // curves and the unselected third is still a rectangle.
             const ShapeList all = h.tab().shapes();
             QCOMPARE(int(all[0]->type()), int(kShapeBezier));
             QCOMPARE(int(all[1]->type()), int(kShapeBezier));
             QCOMPARE(int(all[2]->type()), int(kShapeRectangle));
         }},
        {"to Bezier key", A::KeyConvertToBezier, O, Squares2, 1,
         [](Host& h, Squares&) { QCOMPARE(int(h.tab().shapes()[0]->type()), int(kShapeBezier)); }},
        {"dashed", A::ConvertToDashedLine, M, Squares2, 1,
         [](Host& h, Squares&) { QCOMPARE(int(h.tab().shapes()[0]->type()), int(kShapePolyline)); }},
        {"split text", A::SplitText, O, TextSel, 1,
         [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(2)); }},
        {"offset", A::Offset, O, Squares2, 1,
         [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(3 + 4)); }},
        {"text contour", A::ContourOfTexts, O, Squares2, 1,
         [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(3 + 4)); }},
        {"array", A::Array, M, Squares2, 1,
         [](Host&, Squares& s) {
             // The array is a setting of the shape itself, in contrast to the array commands on
             // the others road, which add real shapes to the document.
             QCOMPARE(int(s.a->getArrayParam().enable), 1);
             QCOMPARE(int(s.c->getArrayParam().enable), 0);
         }},
        {"array off", A::ArrayOff, O, InnerArray, 1,
         [](Host&, Squares& s) { QCOMPARE(int(s.a->getArrayParam().enable), 0); }},
        {"remove crossings", A::RemoveIntersections, M, Crossing, 1,
         [](Host& h, Squares&) {
             // The 0.5 comes from the input box that the test answers. How many pieces the
             // crossing lines leave is left open; there must be at least two.
             QCOMPARE(DocCommandTable::memory().crossGap, 0.5f);
             QVERIFY(h.tab().shapes().size() >= 2);
         }},
        {"auto connect", A::AutoConnect, O, OpenEnds, 1,
         [](Host& h, Squares&) {
             // The two line ends lie 0.3 mm apart, from x = 10 to 10.3. With a gap of 0.5 typed
             // into the box they are close enough, and the two lines become one shape.
             QCOMPARE(DocCommandTable::memory().autoConnectGap, 0.5f);
             QCOMPARE(h.tab().shapes().size(), size_t(1));
         }},
        {"select all", A::SelectAll, M, Squares2, 0,
         [](Host& h, Squares&) { QCOMPARE(h.tab().selected().size(), size_t(3)); }},
        {"select all key", A::KeySelectAll, O, Squares2, 0,
         [](Host& h, Squares&) { QCOMPARE(h.tab().selected().size(), size_t(3)); }},
        {"reverse", A::ReverseSelection, M, Squares2, 0,
         [](Host& h, Squares& s) { QCOMPARE(h.tab().selected(), ShapeList {s.c}); }},
        {"reverse key", A::KeyReverseSelection, O, Squares2, 0,
         [](Host& h, Squares& s) { QCOMPARE(h.tab().selected(), ShapeList {s.c}); }},
        {"remove", A::RemoveSelection, M, Squares2, 1,
         [](Host& h, Squares& s) { QCOMPARE(h.tab().shapes(), ShapeList {s.c}); }},
        {"remove key", A::KeyRemoveSelection, O, Squares2, 1,
         [](Host& h, Squares& s) { QCOMPARE(h.tab().shapes(), ShapeList {s.c}); }},
        {"select by pen", A::SelectByPen, M, Squares2, 0,
         [](Host& h, Squares& s) { QCOMPARE(h.tab().selected(), ShapeList {s.c}); }},
        {"lock", A::LockSelection, M, Squares2, 0,
         [](Host& h, Squares& s) {
             // The lock reaches the selected squares and not C.
             QVERIFY(h.tab().object(s.a)->isLocked());
             QVERIFY(!h.tab().object(s.c)->isLocked());
         }},
        {"unlock", A::UnlockSelection, O, Locked, 0,
         [](Host& h, Squares& s) { QVERIFY(!h.tab().object(s.a)->isLocked()); }},
        {"unlock all", A::UnlockAll, M, Locked, 0,
         [](Host& h, Squares& s) {
             // A and C are locked but only A is selected. That both come free shows that this
             // command ignores the selection.
             QVERIFY(!h.tab().object(s.a)->isLocked());
             QVERIFY(!h.tab().object(s.c)->isLocked());
         }},
        {"to origin", A::MoveToOrigin, M, Squares2, 1,
         [](Host&, Squares& s) { QCOMPARE(centreOf(s.a), QPointF(-10, 0)); }},
        {"to origin key", A::KeyMoveToOrigin, O, Squares2, 1,
         [](Host&, Squares& s) { QCOMPARE(centreOf(s.b), QPointF(10, 0)); }},
        {"mirror left-right", A::HorizontalMirror, M, Squares2, 1,
         [](Host&, Squares& s) { QCOMPARE(centreOf(s.a), QPointF(20, 0)); }},
        {"mirror top-bottom", A::VerticalMirror, O, Squares2, 1,
         [](Host&, Squares& s) { QCOMPARE(centreOf(s.a), QPointF(0, 0)); }},
        {"zoom in", A::ZoomIn, M, Squares2, 0,
         [](Host& h, Squares&) { QVERIFY(h.tab().zoom() > h.tab().startZoom * 1.05); }},
        {"zoom out", A::ZoomOut, O, Squares2, 0,
         [](Host& h, Squares&) { QVERIFY(h.tab().zoom() < h.tab().startZoom * 0.95); }},
        {"fit selection", A::ViewSelection, M, Squares2, 0,
         [](Host& h, Squares& s) {
             // The visible part of the scene has to hold the whole selection without being much
             // larger: A and B together are 30 mm wide, so less than 45 mm may be in view.
             const QRectF shown = h.tab().view.mapToScene(h.tab().view.viewport()->rect()).boundingRect();
             const QRectF sel = rangeOf(s.a).united(rangeOf(s.b));
             QVERIFY(shown.contains(sel));
             QVERIFY(shown.width() < sel.width() * 1.5);
         }},
        {"fit all", A::ViewAll, O, Squares2, 0,
         [](Host& h, Squares& s) {
             // The same check over all three squares: they span 50 mm, from -5 to 45, so the view
             // must show them within less than 75 mm.
             const QRectF shown = h.tab().view.mapToScene(h.tab().view.viewport()->rect()).boundingRect();
             const QRectF all = rangeOf(s.a).united(rangeOf(s.c));
             QVERIFY(shown.contains(all));
             QVERIFY(shown.width() < all.width() * 1.5);
         }},
        {"align left", A::AlignLeft, M, Squares2, 1, [](Host&, Squares& s) { QCOMPARE(centreOf(s.b), QPointF(0, 0)); }},
        {"align right", A::AlignRight, O, Squares2, 1,
         [](Host&, Squares& s) { QCOMPARE(centreOf(s.a), QPointF(20, 0)); }},
        {"align centre", A::AlignCenter, M, Squares2, 1,
         [](Host&, Squares& s) { QCOMPARE(centreOf(s.a), centreOf(s.b)); }},
        {"sort right to left", A::ArrangeTopRightDownwards, M, Squares2, 1,
         [](Host& h, Squares& s) {
             // The order runs through the whole document. C is not selected and still moves to the
             // front, because it stands furthest to the right; sorting the selection alone would
             // have given B, A, C.
             QCOMPARE(h.tab().shapes(), (ShapeList {s.c, s.b, s.a}));
         }},
        {"lock size", A::LockSize, M, Squares2, 0,
         [](Host& h, Squares& s) { QVERIFY(h.tab().object(s.a)->isSizeLocked()); }},
        {"union", A::Union, O, Squares2, 1, [](Host& h, Squares&) { QCOMPARE(h.tab().shapes().size(), size_t(2)); }},
        {"enlarge", A::EnlargeSelection, M, Squares2, 1,
         [](Host&, Squares& s) { QVERIFY(rangeOf(s.a).width() > 10.5); }},
        {"shrink", A::ShrinkSelection, M, Squares2, 1, [](Host&, Squares& s) { QVERIFY(rangeOf(s.a).width() < 9.5); }},
        {"rectangular array", A::RectangularArray, O, Squares2, 1,
         [](Host& h, Squares&) { QVERIFY(h.tab().shapes().size() > 3); }},
        {"circular array", A::CircularArray, O, Squares2, 1,
         [](Host& h, Squares&) { QVERIFY(h.tab().shapes().size() > 3); }},
        {"up", A::KeyMoveUp, M, Squares2, 1, [](Host&, Squares& s) { QCOMPARE(centreOf(s.a), QPointF(0, 0.5)); }},
        {"rotate", A::KeyRotateClockwise, O, Squares2, 1,
         [](Host&, Squares& s) { QVERIFY(near(s.a->getRotatedAngle(), -30)); }},
        {"scale up", A::KeyScaleUp, M, Squares2, 1,
         [](Host&, Squares& s) { QVERIFY(near(rangeOf(s.a).width(), 11.5)); }},
    };
    return list;
}

// Builds the starting state in a new document that becomes the tab on top. The undo steps it
// produces do no harm, as the caller reads the step count after this returns.
void prepare(Setup setup, Host& host, Squares& s)
{
    Tab& t = host.add();
    switch (setup) {
    case Squares2:
    case Moved:
    case Undone:
    case Copied:
    case Locked:
        s.addTo(t);
        // Gives the undo case a step of its own to take back: A goes from x = 0 to x = 1.
        if (setup == Moved || setup == Undone)
            t.doc->translate(ShapeList {s.a}, 1, 0);
        // Leaves exactly the move of A waiting to be redone.
        if (setup == Undone)
            t.doc->undo();
        // Fills the clipboard through the scene and not through the command, so the paste cases do
        // not depend on the copy command working.
        if (setup == Copied)
            t.scene->copySelection();
        if (setup == Locked) {
            // C is locked too but left out of the selection below. Only so can "unlock" and
            // "unlock all" be told apart.
            t.scene->lockObjects(ObjectList {t.object(s.a), t.object(s.c)});
            t.doc->selectShape(ShapeList {s.a});
        }
        break;
    case GroupSel: {
        s.addTo(t);
        ShapePtr group;
        // The new group comes back through the second argument and is then selected explicitly,
        // since ungroup and split act on the selection.
        t.doc->createShapeGroup(ShapeList {s.a, s.b}, group);
        t.doc->selectShape(ShapeList {group});
        break;
    }
    case TextSel: {
        const auto tx = text("T", L"AB");
        t.doc->addShape(ShapeList {tx});
        t.doc->selectShape(ShapeList {tx});
        break;
    }
    case Crossing: {
        // A horizontal and a vertical line that cross at the origin, each reaching 10 mm to both
        // sides.
        const ShapePtr p = line("p", {-10, 0}, {10, 0}), q = line("q", {0, -10}, {0, 10});
        t.doc->addShape(ShapeList {p, q});
        t.doc->selectShape(ShapeList {p, q});
        break;
    }
    case OpenEnds: {
        // The facing ends are 0.3 mm apart, less than the 0.5 mm that the table run types as the
        // gap.
        const ShapePtr p = line("p", {0, 0}, {10, 0}), q = line("q", {10.3, 0}, {20, 0});
        t.doc->addShape(ShapeList {p, q});
        t.doc->selectShape(ShapeList {p, q});
        break;
    }
    case FilledSel: {
        s.addTo(t);
        FillParam fill;
        // One enabled layer is enough for the shape to count as filled, and that is what makes the
        // others road take the fill off instead of opening the dialog.
        fill.layers[0].enable = true;
        t.doc->fillShape(ShapeList {s.a}, fill, false);
        t.doc->selectShape(ShapeList {s.a});
        break;
    }
    case InnerArray: {
        s.addTo(t);
        // An array of two columns kept in the shape itself, as the state that ArrayOff has to end.
        ArrayParam on;
        on.enable = 1;
        on.horCount = 2;
        ShapeList list {s.a};
        t.doc->arrayShape(list, on, true);
        t.doc->selectShape(ShapeList {s.a});
        break;
    }
    }
    // The scene is brought in line with the document once all shapes are there, and the scale is
    // read after that, so the zoom cases measure the command alone.
    t.scene->syncFromDoc(ObjectList());
    t.startZoom = t.zoom();
}

// The dialogs as a user fills them for the table: the array on, a pen chosen, a few copies.
int fillForTable(QDialog* d)
{
    // Dialogs are told apart by their class name, so their headers are not needed here. A class
    // that is not listed is accepted as it opens, for example the contour dialog.
    const QString cls = QString::fromLatin1(d->metaObject()->className());
    if (cls == QLatin1String("FillDialog")) {
        layer(d, 0)->findChild<QGroupBox*>(QStringLiteral("group_fillEnable"))->setChecked(true);
    } else if (cls == QLatin1String("ArrayDialog")) {
        child<QCheckBox>(d, "check_InnerArray")->setChecked(true);
    } else if (cls == QLatin1String("ArrayRectangleDialog")) {
        // Two columns and two rows give every selected square further copies, so the document ends
        // up with more than the three shapes it had.
        child<QSpinBox>(d, "edit_rect_horCount")->setValue(2);
        child<QSpinBox>(d, "edit_rect_verCount")->setValue(2);
    } else if (cls == QLatin1String("ArrayCircularDialog")) {
        child<QSpinBox>(d, "edit_circle_count")->setValue(3);
    } else if (cls == QLatin1String("PenSelectDialog")) {
        // The pen's row is searched by the number shown in the first column, as the table's order
        // is not known here. Pen 7 was given to C just before the command ran.
        auto* table = child<QTableWidget>(d, "tableWidget");
        for (int row = 0; row < table->rowCount(); ++row)
            if (table->item(row, 0)->text() == QLatin1String("7"))
                table->setCurrentCell(row, 0);
    }
    return 1;
}

} // namespace

void TestCommandDispatch::eachCommandActsOnce_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < cases().size(); ++i)
        QTest::newRow(cases()[i].name) << int(i);
}

void TestCommandDispatch::eachCommandActsOnce()
{
    // Runs one case: answers first, then the starting state, then the command, and last the
    // comparison of undo steps, dialogs and document.
    QFETCH(int, index);
    const Case& c = cases()[size_t(index)];
    answerDialogs(&fillForTable);
    // The text for the commands that ask for a gap: "remove crossings" and "auto connect" both
    // expect to have remembered 0.5.
    answerBoxes(QStringLiteral("0.5"));
    Squares s;
    prepare(c.setup, *m_host, s);
    Tab& t = m_host->tab();
    // The pen is set before the steps are counted, so a step it might add is not blamed on the
    // command.
    if (c.act == A::SelectByPen)
        t.doc->setPenId(ShapeList {s.c}, 7);
    // Read as late as possible, so that the difference below belongs to the command and not to the
    // preparation.
    const int steps = t.undoSteps();

    QVERIFY(m_host->run(c.act, c.road));

    // Guards against a command that edits twice as well as one that makes no undo step for a
    // change; for undo itself the expected number is one less.
    QCOMPARE(t.undoSteps(), steps + c.steps);
    // At most one dialog, and only the one of the command.
    QVERIFY2(m_dialogs.size() <= 1, qPrintable(m_dialogs.join(',')));
    if (c.check)
        c.check(*m_host, s);
}

// Runs every row on each of its roads with both of its ids while the home tab is on top, and
// compares the document behind it with its state from before after each single command.
void TestCommandDispatch::homeTabLeavesDocumentsAlone()
{
    // A document is open behind the home tab.
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    // Fills the clipboard beforehand, so that a paste acting by mistake would have something to
    // insert and would be noticed.
    t.scene->copySelection();
    // Brings the home tab to the top; the document stays open in the list.
    m_host->current = -1;
    // Dialogs are cancelled, so opening a file gets as far as its dialog and no further.
    answerDialogs([](QDialog*) { return 0; });
    setShowPathArrows(true);
    const int steps = t.undoSteps();
    const ShapeList shapes = t.shapes();
    const ShapeList selected = t.selected();
    const QTransform zoom = t.view.transform();

    for (const DocCommand& row : DocCommandTable::rows()) {
        for (CommandRoad road : {M, O}) {
            if (!(uint8_t(row.road) & uint8_t(road)))
                continue;
            for (MainActionId act : {row.id, row.shortcutId}) {
                if (act == A::None)
                    continue;
                m_host->calls.clear();
                m_dialogs.clear();
                // Any value but 1 would do: cut and copy must bring it back to 1, and all the
                // others must leave it at 3.
                m_host->paste = 3;
                const bool ran = m_host->run(act, road);
                // Dispatch must refuse exactly the rows that need a document or more, so a row
                // with a wrong need fails here even if its action does nothing.
                QCOMPARE(ran, row.needs == CommandNeeds::Nothing);
                QCOMPARE(t.undoSteps(), steps);
                QCOMPARE(t.shapes(), shapes);
                QCOMPARE(t.selected(), selected);
                QCOMPARE(t.view.transform(), zoom);
                // The commands that act on the home tab do their own part only.
                switch (row.id) {
                // The cases go by the row's command id even when the shortcut was sent, so a
                // shortcut is held to the same outcome as its command.
                case A::NewFile:
                    QCOMPARE(m_host->calls, QStringList {"open::1"});
                    break;
                case A::OpenFile:
                    QCOMPARE(m_dialogs, QStringList {"DocPreviewDialog"});
                    break;
                case A::SaveFile:
                    QCOMPARE(m_host->calls, QStringList {"save"});
                    break;
                case A::SaveFileAs:
                    QCOMPARE(m_host->calls, QStringList {"saveAs"});
                    break;
                case A::Cut:
                case A::Copy:
                    QCOMPARE(m_host->paste, 1);
                    break;
                default:
                    // Everything else must stay silent: no call to the host, no dialog and an
                    // untouched paste counter. ShowPaths runs as well but ends up here too, since
                    // none of its effect passes through the host's records.
                    QVERIFY2(m_host->calls.isEmpty() && m_dialogs.isEmpty(), row.name);
                    QCOMPARE(m_host->paste, 3);
                }
            }
        }
    }
    setShowPathArrows(false);

    // ShowPaths refreshes every tab's scene, the home tab's too: with the path display on, the background
    // document shows the links between its shapes afterwards.
    setShowPathArrows(true);
    // The arrows are removed first, so the items counted next are without links and an increase
    // can only come from the refresh.
    t.scene->clearOrderArrows();
    const int itemsBefore = t.scene->items().size();
    QVERIFY(m_host->run(A::ShowPaths, M));
    QVERIFY(t.scene->items().size() > itemsBefore);
    setShowPathArrows(false);
}

// ---- Clipboard ----------------------------------------------------------------------------------

void TestCommandDispatch::cutOrCopyThenPastesCount()
{
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    const QPointF centre = rangeOf(s.a).united(rangeOf(s.b)).center();
    // A value that a reset must visibly change; with 1 the next comparison would hold even if
    // copying did not touch the counter.
    m_host->paste = 7;
    QVERIFY(m_host->run(A::Copy, M));
    QCOMPARE(m_host->paste, 1);

    std::vector<QPointF> centres;
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(m_host->paste, i); // the count the paste passes on
        QVERIFY(m_host->run(A::Paste, M));
        // A paste selects what it inserted, which is how the copies are found here. They must be
        // new objects and not the originals.
        const ShapeList copies = t.selected();
        QCOMPARE(copies.size(), size_t(2));
        QVERIFY(copies[0] != s.a && copies[1] != s.b);
        centres.push_back(rangeOf(copies[0]).united(rangeOf(copies[1])).center());
    }
    QCOMPARE(m_host->paste, 4);
    // Each paste lands one paste offset further on.
    for (int i = 0; i < 3; ++i) {
        // The centre of A and B is (10, 0), so the three pastes have to lie at (15, 5), (20, 10)
        // and (25, 15). The place follows from the counter, not from the previous copy.
        QVERIFY(near(centres[size_t(i)].x(), centre.x() + 5 * (i + 1)));
        QVERIFY(near(centres[size_t(i)].y(), centre.y() + 5 * (i + 1)));
    }
    // Three squares and three pastes of two shapes each.
    QCOMPARE(t.shapes().size(), size_t(9));

    // A cut starts the count again.
    QVERIFY(m_host->run(A::KeyCut, O));
    QCOMPARE(m_host->paste, 1);
    // The last pasted pair is still selected, so this is what the cut takes away: nine shapes
    // become seven.
    QCOMPARE(t.shapes().size(), size_t(7));
}

void TestCommandDispatch::pasteIntoAnotherDocument()
{
    Tab& first = m_host->add();
    Squares s;
    s.addTo(first);
    // A serial number text joins the copy: its source must travel with it.
    const auto serialText = text("n", L"");
    first.doc->addShape(ShapeList {serialText});
    // The source is attached by way of an edit: a clone of the text gets the source's id, and
    // editShape brings both the clone's state and the source itself into the document. The id
    // alone would refer to a source that the document does not hold.
    auto seq = std::make_shared<SequenceDataEntity>();
    DataSourceEntityList sources;
    sources.append(seq->uuid(), seq);
    ShapePtr edited = serialText->clone(true);
    edited->changeDataSources(sources.getDsIdList());
    QCOMPARE(first.doc->editShape({serialText}, edited, sources), kErrSuccess);
    first.doc->selectShape(ShapeList {s.a, s.b, serialText});
    QVERIFY(m_host->run(A::Copy, M));
    // Read after copying, so that the comparison below shows that pasting into the second document
    // leaves the first one's history alone.
    const int firstSteps = first.undoSteps();

    // Adding the document puts it on top, so the paste goes there. The copied shapes come from a
    // clipboard that is shared by all scenes.
    Tab& second = m_host->add();
    QVERIFY(m_host->run(A::Paste, M));
    QCOMPARE(second.shapes().size(), size_t(3));
    QCOMPARE(first.shapes().size(), size_t(4));
    QCOMPARE(first.undoSteps(), firstSteps);
    for (const ShapePtr& copy : second.shapes())
        QCOMPARE(copy->owner(), static_cast<DocEntity*>(second.doc.get()));
    // The text was copied last and so is the last shape here. Its source must be found in the
    // second document under the same uuid.
    QCOMPARE(second.doc->getDsEntityList(second.shapes().back()).size(), size_t(1));
    QVERIFY(second.doc->getDataSource(seq->uuid()));
}

// ---- Fill -------------------------------------------------------------------------------------------

void TestCommandDispatch::fillDefaults()
{
    // Follows the stored default through its life: absent at first, written by the accepted
    // dialog, used for the next unfilled shape, and untouched by removing a fill or by cancelling.
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t, false);
    t.doc->selectShape(ShapeList {s.a});
    QVERIFY(!QFile::exists(DefaultParamMgr::instance()->storePath().toQString()));

    // No stored default: the dialog opens with the built-in fill; the user turns it to 45 degrees.
    answerDialogs([](QDialog* d) {
        QWidget* page = layer(d, 0);
        // QVERIFY and QCOMPARE contain a plain return, which does not fit a function that returns
        // int. The inner function takes the checks, and the outer one can still return the
        // dialog's answer.
        [&] {
            QVERIFY(page->findChild<QGroupBox*>(QStringLiteral("group_fillEnable"))->isChecked());
            QCOMPARE(page->findChild<QComboBox*>(QStringLiteral("tool_type"))->currentData().toInt(), 1);
            QVERIFY(page->findChild<QCheckBox*>(QStringLiteral("check_calculate"))->isChecked());
            QCOMPARE(page->findChild<CNumberDoubleEdit*>(QStringLiteral("edit_angle"))->value(), 0.0);
            QCOMPARE(page->findChild<CNumberDoubleEdit*>(QStringLiteral("edit_space"))->value(), 0.03);
            QVERIFY(!d->findChild<QCheckBox*>(QStringLiteral("check_outlineEnable"))->isChecked());
            QVERIFY(!d->findChild<QCheckBox*>(QStringLiteral("check_outlineFirst"))->isChecked());
        }();
        // A value that differs from the built-in 0 degrees marks this record as the user's, so
        // that it can be recognised in the shape, in the store and in the next dialog.
        page->findChild<CNumberDoubleEdit*>(QStringLiteral("edit_angle"))->setValue(45);
        return 1;
    });
    QVERIFY(m_host->run(A::Fill, M));
    QCOMPARE(m_dialogs, QStringList {"FillDialog"});
    QVERIFY(s.a->getFillParam().isFillEnabled());
    QCOMPARE(s.a->getFillParam().layers[0].angle, 45.0);

    // The default is stored under the fixed key.
    SeriObject stored(utils::JsonLoad);
    // Reads the store directly by its key, not through the command, so a change of the key that
    // would orphan defaults already saved is noticed.
    QCOMPARE(DefaultParamMgr::instance()->getDefaultValue("struct FillParam", stored), kErrSuccess);
    FillParam back;
    QCOMPARE(back.load(stored), kErrSuccess);
    QCOMPARE(back.layers[0].angle, 45.0);
    QVERIFY(back.layers[0].enable);

    // The next unfilled selection starts from the stored default.
    t.doc->selectShape(ShapeList {s.b});
    // Stays at -1 if the dialog does not open, so the comparison below fails in that case too.
    double shownAngle = -1;
    answerDialogs([&](QDialog* d) {
        shownAngle = layer(d, 0)->findChild<CNumberDoubleEdit*>(QStringLiteral("edit_angle"))->value();
        return 1;
    });
    // The shortcut must use the same stored default as the command did.
    QVERIFY(m_host->run(A::KeyFill, M));
    QCOMPARE(shownAngle, 45.0);
    QCOMPARE(s.b->getFillParam().layers[0].angle, 45.0);

    // The others road takes the fill off a filled shape without a dialog, and stores nothing.
    const QByteArray file = [&] {
        QFile f(DefaultParamMgr::instance()->storePath().toQString());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    m_dialogs.clear();
    t.doc->selectShape(ShapeList {s.a});
    const int steps = t.undoSteps();
    QVERIFY(m_host->run(A::Fill, O));
    QVERIFY(m_dialogs.isEmpty());
    QVERIFY(!s.a->getFillParam().isFillEnabled());
    QCOMPARE(t.undoSteps(), steps + 1);
    QFile f(DefaultParamMgr::instance()->storePath().toQString());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), file);

    // A cancelled dialog changes nothing.
    t.doc->selectShape(ShapeList {s.c});
    answerDialogs([](QDialog*) { return 0; });
    QVERIFY(m_host->run(A::Fill, M));
    QVERIFY(!s.c->getFillParam().isFillEnabled());
    // Still the one step from removing A's fill; the cancelled dialog added none.
    QCOMPARE(t.undoSteps(), steps + 1);
}

void TestCommandDispatch::fillOnOthersRoadWithoutFill()
{
    // An unfilled shape on the others road: its own record, no stored default, nothing stored.
    FillParam stored;
    DocCommandTable::applyBuiltInFill(stored);
    // Three angles tell the records apart: 30 is the stored default, 10 is what the user enters
    // below, and the shape starts with its own unfilled record.
    stored.layers[0].angle = 30;
    QCOMPARE(DefaultParamMgr::setDefault(stored), kErrSuccess);
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t, false);
    t.doc->selectShape(ShapeList {s.c});
    // Starts as true so that the check below fails if the dialog does not open at all.
    bool enabledShown = true;
    answerDialogs([&](QDialog* d) {
        enabledShown = layer(d, 0)->findChild<QGroupBox*>(QStringLiteral("group_fillEnable"))->isChecked();
        layer(d, 0)->findChild<QGroupBox*>(QStringLiteral("group_fillEnable"))->setChecked(true);
        layer(d, 0)->findChild<CNumberDoubleEdit*>(QStringLiteral("edit_angle"))->setValue(10);
        return 1;
    });
    QVERIFY(m_host->run(A::Fill, O));
    // The stored default is switched on, so an unchecked box proves that the dialog was filled
    // from the shape's own record.
    QVERIFY(!enabledShown);
    QCOMPARE(s.c->getFillParam().layers[0].angle, 10.0);
    FillParam after;
    QCOMPARE(DefaultParamMgr::getDefault(after), kErrSuccess);
    // What was entered on the others road goes to the shape and must not replace the default.
    QCOMPARE(after.layers[0].angle, 30.0);

    // A selection of nothing that can be filled opens no dialog.
    m_dialogs.clear();
    // A bare line encloses no area. The command still counts as run, but it must not bother the
    // user with a dialog.
    const ShapePtr l = line("l", {0, 0}, {1, 1});
    t.doc->addShape(ShapeList {l});
    t.doc->selectShape(ShapeList {l});
    QVERIFY(m_host->run(A::Fill, M));
    QVERIFY(m_dialogs.isEmpty());
}

// ---- Remembered values ---------------------------------------------------------------------------------

void TestCommandDispatch::gapInput_data()
{
    // "used" means that the value is applied and remembered, "invalidShown" that a message
    // follows. Text that is no number, and an empty field, end the command silently, while 0 and
    // negative numbers are answered with "Invalid".
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("used");
    QTest::addColumn<bool>("invalidShown");
    QTest::newRow("abc") << "abc" << false << false;
    QTest::newRow("empty") << "" << false << false;
    QTest::newRow("zero") << "0" << false << true;
    QTest::newRow("negative") << "-1" << false << true;
    QTest::newRow("quarter") << "0.25" << true << false;
}

void TestCommandDispatch::gapInput()
{
    QFETCH(QString, typed);
    QFETCH(bool, used);
    QFETCH(bool, invalidShown);
    Tab& t = m_host->add();
    // The ends are 0.2 mm apart, so the typed 0.25 is enough to join them. The default of 1 would
    // be enough too, which is why the rejected inputs must leave two separate shapes.
    const ShapePtr p = line("p", {0, 0}, {10, 0}), q = line("q", {10.2, 0}, {20, 0});
    t.doc->addShape(ShapeList {p, q});
    t.doc->selectShape(ShapeList {p, q});
    const int steps = t.undoSteps();
    answerBoxes(typed);

    QVERIFY(m_host->run(A::AutoConnect, M));
    QVERIFY(!m_boxes.isEmpty());
    // Kept as a copy, because the list is cleared further down.
    const BoxRequest input = m_boxes.first();
    QCOMPARE(input.kind, BoxRequest::Input);
    QCOMPARE(input.title, QStringLiteral("Auto connect"));
    QCOMPARE(input.text, QStringLiteral("Please input space"));
    // The field opens with the remembered gap in three decimals.
    QCOMPARE(input.input, QStringLiteral("1.000"));
    // A message counts only as the second and last box, with exactly this text and title; any
    // further box makes the comparison fail.
    const bool messaged = m_boxes.size() == 2 && m_boxes[1].kind == BoxRequest::Message
                          && m_boxes[1].text == QStringLiteral("Invalid") && m_boxes[1].title == QStringLiteral("Tip");
    QCOMPARE(messaged, invalidShown);
    QCOMPARE(t.undoSteps(), steps + (used ? 1 : 0));
    QCOMPARE(t.shapes().size(), size_t(used ? 1 : 2));
    // A rejected input must leave the remembered gap at its initial value and not merely skip the
    // joining.
    QCOMPARE(DocCommandTable::memory().autoConnectGap, used ? 0.25f : 1.0f);
    QCOMPARE(DocCommandTable::memory().crossGap, 1.0f); // the other command keeps its own

    // The next box shows what is remembered.
    m_boxes.clear();
    // An input that is no number, so this second run shows the remembered value without changing
    // it.
    answerBoxes(QStringLiteral("abc"));
    QVERIFY(m_host->run(A::AutoConnect, O));
    QCOMPARE(m_boxes.first().input, used ? QStringLiteral("0.250") : QStringLiteral("1.000"));
}

void TestCommandDispatch::dashedLineRemembersItsLengths()
{
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    // Filled by the dialog answer with what the fields show on opening. The name hides the helper
    // line() inside this test.
    float line = 0, space = 0;
    answerDialogs([&](QDialog* d) {
        line = float(child<CNumberDoubleEdit>(d, "edit_line")->value());
        space = float(child<CNumberDoubleEdit>(d, "edit_space")->value());
        child<CNumberDoubleEdit>(d, "edit_line")->setValue(2.5);
        child<CNumberDoubleEdit>(d, "edit_space")->setValue(0.75);
        return 1;
    });
    QVERIFY(m_host->run(A::ConvertToDashedLine, M));
    // The lengths of the first use after resetMemory(): dashes of 1 with spaces of 0.5.
    QCOMPARE(line, 1.0f);
    QCOMPARE(space, 0.5f);
    QCOMPARE(DocCommandTable::memory().dashLength, 2.5f);
    QCOMPARE(DocCommandTable::memory().dashSpace, 0.75f);

    // Cancelled: nothing changes, nothing is remembered.
    t.doc->selectShape(ShapeList {s.c});
    const int steps = t.undoSteps();
    answerDialogs([&](QDialog* d) {
        line = float(child<CNumberDoubleEdit>(d, "edit_line")->value());
        // Changed and then cancelled: the 9 must reach neither the shape nor the remembered
        // length.
        child<CNumberDoubleEdit>(d, "edit_line")->setValue(9);
        return 0;
    });
    QVERIFY(m_host->run(A::ConvertToDashedLine, O));
    QCOMPARE(line, 2.5f);
    QCOMPARE(t.undoSteps(), steps);
    QCOMPARE(DocCommandTable::memory().dashLength, 2.5f);
}

void TestCommandDispatch::arrayRemembersItsRecord()
{
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    // Starts with the opposite of what is expected, so the check means something only if the
    // dialog has really set it.
    bool lockShown = true;
    QString columnsShown;
    answerDialogs([&](QDialog* d) {
        // isHidden() asks for the widget's own hidden flag, which holds even while the dialog
        // itself is not on screen.
        lockShown = !child<QCheckBox>(d, "check_disableSerialModify")->isHidden();
        auto* columns = child<CNumberDoubleEdit>(d, "edit_rect_horCount");
        columnsShown = columns->text();
        columns->setText(QStringLiteral("3"));
        child<QCheckBox>(d, "check_InnerArray")->setChecked(true);
        return 1;
    });
    QVERIFY(m_host->run(A::Array, M));
    QVERIFY(!lockShown);
    QCOMPARE(columnsShown, QStringLiteral("1"));
    QCOMPARE(int(DocCommandTable::memory().lastArray.enable), 1);
    QCOMPARE(int(DocCommandTable::memory().lastArray.horCount), 3);
    QCOMPARE(int(s.a->getArrayParam().enable), 1);
    QCOMPARE(int(s.a->getArrayParam().horCount), 3);

    // ArrayOff takes the array off with the remembered record, which keeps its enable flag.
    QVERIFY(m_host->run(A::ArrayOff, O));
    // The shape's array is off while the remembered record is still on. If the command wrote its
    // switched-off record back, the next array dialog would open disabled.
    QCOMPARE(int(s.a->getArrayParam().enable), 0);
    QCOMPARE(int(DocCommandTable::memory().lastArray.enable), 1);

    // The dialog shows the remembered record next time.
    QVERIFY(m_host->run(A::Array, O));
    // The same answer function runs again and records the field before it changes it, so the 3 is
    // what the dialog opened with.
    QCOMPARE(columnsShown, QStringLiteral("3"));
}

// Offset and the contour menu's item (ContourOfTexts) alike: OK as the dialog opens makes 1 mm contours;
// the side boxes are stored only when a contour is asked for with a distance above 0.
void TestCommandDispatch::contourCommand_data()
{
    QTest::addColumn<MainActionId>("act");
    QTest::addColumn<bool>("outside");
    QTest::addColumn<bool>("inside");
    QTest::addColumn<bool>("sliderToZero");
    QTest::addColumn<int>("answer");
    // The number of new contours: two selected squares times the sides asked for, so 4, 2 or 0.
    QTest::addColumn<int>("made");
    QTest::addColumn<int>("storedOutside"); // -1: not written
    QTest::newRow("OK at once") << A::Offset << true << true << false << 1 << 4 << 1;
    QTest::newRow("contour menu, outside") << A::ContourOfTexts << true << false << false << 1 << 2 << 1;
    // With both sides cleared nothing is drawn, but the choice is still stored as 0.
    QTest::newRow("both cleared") << A::Offset << false << false << false << 1 << 0 << 0;
    // A distance of 0 also draws nothing, and here the boxes are not stored either.
    QTest::newRow("distance 0") << A::Offset << false << true << true << 1 << 0 << -1;
    QTest::newRow("cancelled") << A::ContourOfTexts << false << true << false << 0 << 0 << -1;
}

void TestCommandDispatch::contourCommand()
{
    QFETCH(MainActionId, act);
    QFETCH(bool, outside);
    QFETCH(bool, inside);
    QFETCH(bool, sliderToZero);
    QFETCH(int, answer);
    QFETCH(int, made);
    QFETCH(int, storedOutside);
    const QString group = QStringLiteral("OutlineDialog");
    // init() does not reset this cache, so the row sets every value that the dialog could find
    // there from an earlier one.
    ostrivane::UiCache_SetInt(group, QStringLiteral("CornerType"), 0);
    // A 7 is neither checked nor unchecked, so a value that was not written can be told from one
    // that was stored as 0 or 1.
    ostrivane::UiCache_SetInt(group, QStringLiteral("Outside"), 7);
    ostrivane::UiCache_SetInt(group, QStringLiteral("Inside"), 7);
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    const int steps = t.undoSteps();
    double shown = -1;
    answerDialogs([&](QDialog* d) {
        shown = child<QDoubleSpinBox>(d, "offsetDistance")->value();
        // Both boxes are set explicitly, whatever the cached 7 makes of them on opening.
        child<QCheckBox>(d, "checkBox_Outside")->setChecked(outside);
        child<QCheckBox>(d, "checkBox_Inside")->setChecked(inside);
        if (sliderToZero)
            child<QSlider>(d, "slider")->setValue(0);
        return answer;
    });
    QVERIFY(m_host->run(act, O));
    QCOMPARE(m_dialogs, QStringList {QStringLiteral("OutlineDialog")});
    QCOMPARE(shown, 1.0);
    QCOMPARE(int(t.shapes().size()), 3 + made);
    // All contours of one command make a single undo step; without contours there must not be an
    // empty one.
    QCOMPARE(t.undoSteps(), steps + (made ? 1 : 0));
    // If nothing was to be stored, the marker must still be there; otherwise the box's state is
    // expected as 0 or 1.
    QCOMPARE(ostrivane::UiCache_GetInt(group, QStringLiteral("Outside"), -1), storedOutside < 0 ? 7 : storedOutside);
    QCOMPARE(ostrivane::UiCache_GetInt(group, QStringLiteral("Inside"), -1), storedOutside < 0 ? 7 : int(inside));
    if (made && outside) {
        // The first result is A's outside contour: 1 mm all round the 10 mm square.
        const QRectF r = rangeOf(t.shapes()[3]);
        // The 10 mm square grows by 1 mm on either side, which gives 12 by 12, and its centre must
        // stay on A's.
        QVERIFY2(std::abs(r.width() - 12.0) < 1e-3 && std::abs(r.height() - 12.0) < 1e-3,
                 qPrintable(QStringLiteral("%1 x %2").arg(r.width()).arg(r.height())));
        QCOMPARE(rangeOf(t.shapes()[3]).center(), centreOf(s.a));
    }
}

// The toolbar's rectangular and circular arrays make real copies of the selection from
// a fresh record each time; a count of 0 switches the array off and copies nothing.
void TestCommandDispatch::quickArrayCommands_data()
{
    QTest::addColumn<MainActionId>("act");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("shapes");
    // Two columns and three rows make six places. One is the original, so each of the two selected
    // squares gains five copies: 3 + 2 * 5 = 13 shapes.
    QTest::newRow("rectangular 2 x 3") << A::RectangularArray << 3 << 3 + 2 * 5;
    QTest::newRow("rectangular 0 rows") << A::RectangularArray << 0 << 3;
    // A count of 4 includes the original, so three copies come from each square: 3 + 2 * 3 = 9.
    QTest::newRow("circular 4") << A::CircularArray << 4 << 3 + 2 * 3;
    QTest::newRow("circular 0") << A::CircularArray << 0 << 3;
}

void TestCommandDispatch::quickArrayCommands()
{
    QFETCH(MainActionId, act);
    QFETCH(int, count);
    QFETCH(int, shapes);
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    answerDialogs([&](QDialog* d) {
        // The two dialogs have differently named fields, so the answer sets those that belong to
        // the command of this row.
        if (act == A::RectangularArray) {
            child<QSpinBox>(d, "edit_rect_horCount")->setValue(2);
            child<QSpinBox>(d, "edit_rect_verCount")->setValue(count);
            child<QDoubleSpinBox>(d, "edit_rect_horSpace")->setValue(50);
        } else {
            child<QSpinBox>(d, "edit_circle_count")->setValue(count);
        }
        return 1;
    });
    // The second round starts from the same document. It would differ if the command remembered
    // its last record instead of starting from a fresh one.
    for (int run = 0; run < 2; ++run) {
        const int steps = t.undoSteps();
        QVERIFY(m_host->run(act, O));
        QCOMPARE(int(t.shapes().size()), shapes);
        // Real copies: no shape carries an array of its own.
        for (const ShapePtr& shape : t.shapes())
            QCOMPARE(int(shape->getArrayParam().enable), 0);
        // Nothing was added, so there is no step to take back; an undo here would remove the
        // squares themselves or another step of the setup.
        if (count == 0) {
            QCOMPARE(t.undoSteps(), steps);
            continue;
        }
        QCOMPARE(t.undoSteps(), steps + 1);
        // Takes back the copies and selects A and B again, so the next round has the same starting
        // point whatever the undo did to the selection.
        t.doc->undo();
        t.doc->selectShape(ShapeList {s.a, s.b});
        QCOMPARE(t.shapes().size(), size_t(3));
    }
}

void TestCommandDispatch::selectByPenCommand()
{
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    // A keeps its pen 0, while B and C share pen 4, of which only B is selected beforehand.
    t.doc->setPenId(ShapeList {s.b, s.c}, 4);
    QList<int> listed;
    answerDialogs([&](QDialog* d) {
        auto* table = child<QTableWidget>(d, "tableWidget");
        for (int row = 0; row < table->rowCount(); ++row)
            listed << table->item(row, 0)->text().toInt();
        // The numbers were collected row by row, so the position of 4 in the list is also its row
        // in the table.
        table->setCurrentCell(listed.indexOf(4), 0);
        return 1;
    });
    QVERIFY(m_host->run(A::SelectByPen, M));
    // The dialog offers the pens in use and lists each once, although two squares have pen 4.
    QCOMPARE(listed, (QList<int> {0, 4}));
    QCOMPARE(t.selected(), (ShapeList {s.b, s.c}));
}

// ---- Change text ------------------------------------------------------------------------------------

void TestCommandDispatch::changeText()
{
    Tab& t = m_host->add();
    // Chosen to separate an exact match from near ones: a and c are equal, b differs in letter
    // case, and d merely begins with the same letters. The square r is there because a mixed
    // selection must work as well.
    const auto a = text("a", L"abc", 0), b = text("b", L"ABC", 20), c = text("c", L"abc", 40),
               d = text("d", L"abcd", 60);
    const ShapePtr r = centredRect("r", 80, 0);
    t.doc->addShape(ShapeList {a, b, c, d, r});
    t.doc->selectShape(ShapeList {a, b, c, d, r});
    t.scene->syncFromDoc(ObjectList());
    const int steps = t.undoSteps();
    QString shownSource;
    answerDialogs([&](QDialog* dialog) {
        shownSource = child<QLineEdit>(dialog, "edit_source")->text();
        child<QLineEdit>(dialog, "edit_des")->setText(QStringLiteral("xyz"));
        return 1;
    });
    QVERIFY(m_host->run(A::ChangeText, M));
    QCOMPARE(m_dialogs, QStringList {"TextModifyDialog"});
    // The field for the text to look for opens with the first selected text's content.
    QCOMPARE(shownSource, QStringLiteral("abc"));
    // Only exact matches: another letter case or a longer text stays.
    QVERIFY(contentOf(a) == L"xyz");
    QVERIFY(contentOf(b) == L"ABC");
    QVERIFY(contentOf(c) == L"xyz");
    QVERIFY(contentOf(d) == L"abcd");
    // Two texts changed, but it is one action for the user, so it must be one step.
    QCOMPARE(t.undoSteps(), steps + 1);

    // One undo restores every change.
    t.scene->undo();
    // Checked on the same objects as before, so undo must restore the content in place.
    QVERIFY(contentOf(a) == L"abc");
    QVERIFY(contentOf(c) == L"abc");

    // Without a text among the selection there is no dialog.
    m_dialogs.clear();
    t.doc->selectShape(ShapeList {r});
    QVERIFY(m_host->run(A::ChangeText, O));
    QVERIFY(m_dialogs.isEmpty());
}

void TestCommandDispatch::changeTextWithEmptyReplacement()
{
    Tab& t = m_host->add();
    const auto a = text("a", L"abc");
    t.doc->addShape(ShapeList {a});
    t.doc->selectShape(ShapeList {a});
    const int steps = t.undoSteps();
    // Accepted with the replacement field still empty, which the command must refuse with a
    // message instead of emptying the text.
    answerDialogs([](QDialog*) { return 1; });
    QVERIFY(m_host->run(A::ChangeText, O));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QStringLiteral("Invalid"));
    QCOMPARE(m_boxes.first().title, QStringLiteral("Tip"));
    QCOMPARE(m_boxes.first().buttons, int(CMessageBox::Ok));
    QVERIFY(contentOf(a) == L"abc");
    QCOMPARE(t.undoSteps(), steps);
}

// ---- Keyboard ---------------------------------------------------------------------------------------

void TestCommandDispatch::keyboardRotateSetsTheAngle()
{
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    UiParam::update([](UiParam& p) { p.keyboardRotate = 30; });
    QVERIFY(m_host->run(A::KeyRotateClockwise, M));
    // Clockwise turns are negative angles here, as y points up.
    QVERIFY(near(s.a->getRotatedAngle(), -30));
    // The same angle again, not twice the turn; the other shape turned with it.
    QVERIFY(m_host->run(A::KeyRotateClockwise, M));
    QVERIFY(near(s.a->getRotatedAngle(), -30));
    QVERIFY(near(s.b->getRotatedAngle(), -30));
    QVERIFY(m_host->run(A::KeyRotateAnticlockwise, O));
    // From -30 straight to 30: the key sets an absolute angle. A relative turn would have ended at
    // 0.
    QVERIFY(near(s.a->getRotatedAngle(), 30));
}

void TestCommandDispatch::keyboardMoves_data()
{
    QTest::addColumn<MainActionId>("act");
    QTest::addColumn<QPointF>("moved");
    // Steps 2 and 7 mm; y points up.
    QTest::newRow("up") << A::KeyMoveUp << QPointF(0, 2);
    QTest::newRow("down") << A::KeyMoveDown << QPointF(0, -2);
    QTest::newRow("left") << A::KeyMoveLeft << QPointF(-2, 0);
    QTest::newRow("right") << A::KeyMoveRight << QPointF(2, 0);
    QTest::newRow("up coarsely") << A::KeyMoveUpCoarsely << QPointF(0, 7);
    QTest::newRow("down coarsely") << A::KeyMoveDownCoarsely << QPointF(0, -7);
    QTest::newRow("left coarsely") << A::KeyMoveLeftCoarsely << QPointF(-7, 0);
    QTest::newRow("right coarsely") << A::KeyMoveRightCoarsely << QPointF(7, 0);
}

void TestCommandDispatch::keyboardMoves()
{
    QFETCH(MainActionId, act);
    QFETCH(QPointF, moved);
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    // B is selected but locked. It must stay where it is without holding up A.
    t.scene->lockObjects(ObjectList {t.object(s.b)});
    UiParam::update([](UiParam& p) {
        p.keyboardSmallMoveStep = 2;
        p.keyboardLargeMoveStep = 7;
    });
    const int steps = t.undoSteps();
    QVERIFY(m_host->run(act, M));
    // A starts at the origin, so its new centre is the distance moved.
    QCOMPARE(centreOf(s.a), moved);
    QCOMPARE(centreOf(s.b), QPointF(20, 0)); // locked
    QCOMPARE(centreOf(s.c), QPointF(40, 0)); // not selected
    // One key press is one step, even with a locked shape in the selection.
    QCOMPARE(t.undoSteps(), steps + 1);
}

void TestCommandDispatch::keyboardScale()
{
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t, false);
    t.doc->selectShape(ShapeList {s.a});
    UiParam::update([](UiParam& p) { p.keyboardScale = 20; });
    QVERIFY(m_host->run(A::KeyScaleUp, M));
    // 20 percent up makes 12 out of 10 mm, about the square's own centre.
    QVERIFY(near(rangeOf(s.a).width(), 12));
    QCOMPARE(centreOf(s.a), QPointF(0, 0));
    QVERIFY(m_host->run(A::KeyScaleDown, M));
    // 20 percent down from 12 gives 9.6 and not the original 10: each key works on the present
    // size, and the two are not inverses of each other.
    QVERIFY(near(rangeOf(s.a).width(), 9.6));
    // Only the main road scales; without a selection nothing happens.
    QVERIFY(!m_host->run(A::KeyScaleUp, O));
    t.doc->selectShape(ShapeList());
    // With nothing selected the need of the row is not met, so dispatch itself reports false.
    QVERIFY(!m_host->run(A::KeyScaleUp, M));
    QVERIFY(near(rangeOf(s.a).width(), 9.6));
}

void TestCommandDispatch::moveToOrigin_data()
{
    QTest::addColumn<int>("markType");
    QTest::addColumn<QPointF>("target");
    QTest::newRow("plane") << 0 << QPointF(0, 0);
    // With a field width of 120 the target lies at x = 60, half the width, and y stays 0.
    QTest::newRow("mark type 2: half the field") << 2 << QPointF(60, 0);
}

void TestCommandDispatch::moveToOrigin()
{
    QFETCH(int, markType);
    QFETCH(QPointF, target);
    UiParam::update([markType](UiParam& p) {
        p.markType = markType;
        p.fieldWidth = 120;
    });
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    QVERIFY(m_host->run(A::MoveToOrigin, M));
    // The selection moves as a whole: the common centre of A and B reaches the target, not the
    // centre of each square.
    QCOMPARE(rangeOf(s.a).united(rangeOf(s.b)).center(), target);
}

// ---- Files ------------------------------------------------------------------------------------------

void TestCommandDispatch::openOnOthersRoadSendsModelsTo3D()
{
    const QString folder = quorix::test::tempRoot();
    // The files must exist for the file dialog to be able to select them; what is in them does not
    // matter, as the host opens nothing.
    for (const char* name : {"part.STL", "part.obj", "doc.orzr"}) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // Captured by reference, so each step below picks another file with the same answer function.
    QString chosen;
    QStringList filters;
    answerDialogs([&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        filters = files->nameFilters();
        files->setDirectory(folder);
        files->selectFile(folder + QLatin1Char('/') + chosen);
        return 1;
    });

    // An STL in capitals through the others road goes to the 3-D dialog, not to the tabs.
    chosen = QStringLiteral("part.STL");
    QVERIFY(m_host->run(A::OpenFile, O));
    // The suffix is compared without regard to case, and the path is passed on with its capitals
    // unchanged.
    QCOMPARE(m_host->calls, QStringList {"3d:" + folder + "/part.STL"});
    QCOMPARE(filters.size(), 2);
    QVERIFY(filters.last().contains(QStringLiteral("*.stl")));

    // Other files open as documents, also through the others road.
    m_host->calls.clear();
    chosen = QStringLiteral("part.obj");
    QVERIFY(m_host->run(A::KeyOpenFile, O));
    // An .obj file is no case for the 3-D dialog; it goes to the tabs and, by the trailing 1, into
    // the list of recent files.
    QCOMPARE(m_host->calls, QStringList {"open:" + folder + "/part.obj:1"});

    // The main road offers every importable type as well.
    m_host->calls.clear();
    chosen = QStringLiteral("doc.orzr");
    QVERIFY(m_host->run(A::OpenFile, M));
    QCOMPARE(m_host->calls, QStringList {"open:" + folder + "/doc.orzr:1"});
    QVERIFY(filters.first().contains(QStringLiteral("*.orzr")));
    // Both spellings are listed, since a file dialog's patterns may be matched with regard to
    // case.
    QVERIFY(filters.first().contains(QStringLiteral("*.ORZR")));
    QVERIFY(filters.size() > 3);
    QVERIFY(filters.join(' ').contains(QStringLiteral("*.svg")));

    // Cancelled: nothing.
    m_host->calls.clear();
    answerDialogs([](QDialog*) { return 0; });
    QVERIFY(m_host->run(A::OpenFile, M));
    QVERIFY(m_host->calls.isEmpty());
}

// ---- Text splitting and flags -------------------------------------------------------------------------

void TestCommandDispatch::splitTextKeepsEveryCharacterInPlace()
{
    Tab& t = m_host->add();
    const auto tx = text("t", L"Ab c", 3);
    // The text is moved and turned before splitting, so letters that were laid out anew without
    // the original's position and angle would miss the outline below.
    tx->rotate(30, PointF2d(0, 0));
    // A shape in front of the text in the order, to show that the letters take the text's place.
    const ShapePtr r = centredRect("r", 50, 0);
    t.doc->addShape(ShapeList {r, tx});
    t.doc->selectShape(ShapeList {tx});
    const QRectF before = rangeOf(tx);
    QVERIFY(m_host->run(A::SplitText, M));
    const ShapeList all = t.shapes();
    // "A", "b" and "c"; the space has no outline. They take the text's place in the order.
    QCOMPARE(all.size(), size_t(4));
    QCOMPARE(all.front(), r);
    // Collects the outline of all letters. The first one starts it, because joining with a null
    // rectangle is avoided.
    QRectF united;
    std::wstring letters;
    for (size_t i = 1; i < all.size(); ++i) {
        QCOMPARE(int(all[i]->type()), int(kShapeText));
        letters += contentOf(all[i]);
        united = united.isNull() ? rangeOf(all[i]) : united.united(rangeOf(all[i]));
    }
    QVERIFY(letters == L"Abc");
    // All four edges are compared with 0.01 mm tolerance, since each letter's outline is computed
    // on its own. On failure both rectangles are printed.
    QVERIFY2(near(united.left(), before.left(), 1e-2) && near(united.right(), before.right(), 1e-2)
                 && near(united.top(), before.top(), 1e-2) && near(united.bottom(), before.bottom(), 1e-2),
             qPrintable(QStringLiteral("%1,%2 %3x%4 vs %5,%6 %7x%8")
                            .arg(united.x())
                            .arg(united.y())
                            .arg(united.width())
                            .arg(united.height())
                            .arg(before.x())
                            .arg(before.y())
                            .arg(before.width())
                            .arg(before.height())));
    t.scene->undo();
    // One undo brings back the original text object, in its old place behind r.
    QCOMPARE(t.shapes(), (ShapeList {r, tx}));
}

void TestCommandDispatch::lockAndUnlock()
{
    Tab& t = m_host->add();
    Squares s;
    s.addTo(t);
    QVERIFY(m_host->run(A::LockSelection, M));
    QVERIFY(t.object(s.a)->isLocked() && t.object(s.b)->isLocked());
    // Locked objects are out of every edit of the selection ...
    QVERIFY(m_host->run(A::KeyMoveUp, M));
    QCOMPARE(centreOf(s.a), QPointF(0, 0));
    // ... but "Unlock selection" reaches them.
    QVERIFY(m_host->run(A::UnlockSelection, O));
    QVERIFY(!t.object(s.a)->isLocked() && !t.object(s.b)->isLocked());
    QVERIFY(m_host->run(A::KeyMoveUp, M));
    // The same key moves A by the default step of 0.5 mm once it is unlocked.
    QCOMPARE(centreOf(s.a), QPointF(0, 0.5));
}

void TestCommandDispatch::serialNumbers()
{
    Tab& t = m_host->add();
    const auto tx = text("t", L"");
    t.doc->addShape(ShapeList {tx});
    auto seq = std::make_shared<SequenceDataEntity>();
    SequenceDataParam p = seq->getParam();
    // Starts and stands at 5, so a reset can be checked against the start value, with room up to
    // 100 before the end matters.
    p.startIndex = 5;
    p.currentIndex = 5;
    p.endIndex = 100;
    seq->changeParam(p);
    DataSourceEntityList list;
    list.append(seq->uuid(), seq);
    ShapePtr copy = tx->clone(true);
    copy->changeDataSources(list.getDsIdList());
    QCOMPARE(t.doc->editShape({tx}, copy, list), kErrSuccess);
    // Looks the source up in the document by its uuid on each call instead of trusting the local
    // pointer; -1 would mean that it is not there.
    const auto current = [&] {
        const auto s = std::dynamic_pointer_cast<SequenceDataEntity>(t.doc->getDataSource(seq->uuid()));
        return s ? s->getParam().currentIndex : -1;
    };
    // The serial numbers of the whole document, selected or not.
    t.doc->selectShape(ShapeList());
    QVERIFY(m_host->run(A::SerialNumberIncrease, M));
    QVERIFY(m_host->run(A::SerialNumberIncrease, O));
    // Two increases, one by each road: 5 becomes 7. One decrease then gives 6, and the reset
    // returns to the start value 5.
    QCOMPARE(current(), int64_t(7));
    QVERIFY(m_host->run(A::SerialNumberDecrease, M));
    QCOMPARE(current(), int64_t(6));
    QVERIFY(m_host->run(A::SerialNumberReset, O));
    QCOMPARE(current(), int64_t(5));
}

// ---- The document tabs' two slots --------------------------------------------------------------------

void TestCommandDispatch::dockSlotsGoThroughTheTable()
{
    // From here on a real dock takes the place of Host, so tabs are really opened and closed. An
    // empty path to openDoc makes a new document.
    DocViewDock dock;
    dock.createHomeTab();
    QVERIFY(dock.openDoc(QString(), false));
    const DocSceneHandle scene = dock.currentDoc();
    QVERIFY(scene);
    Squares s;
    scene->doc()->addShape(ShapeList {s.a, s.b, s.c});
    scene->doc()->selectShape(ShapeList {s.a});

    // All three squares become selected, which is why the reversal by the other slot then leaves
    // none.
    dock.on_slot_mainAct(idOf(A::SelectAll));
    QCOMPARE(scene->doc()->getSelectedShapes().size(), size_t(3));
    dock.on_slot_othersAct(idOf(A::KeyReverseSelection)); // reverse: nothing left
    QVERIFY(scene->doc()->getSelectedShapes().empty());
    scene->doc()->selectShape(ShapeList {s.a});
    const int steps = int(scene->doc()->getUndoList().size());
    // A main-road-only id on the others road and the reverse do nothing.
    dock.on_slot_othersAct(idOf(A::EnlargeSelection));
    dock.on_slot_mainAct(idOf(A::Intersect));
    QCOMPARE(int(scene->doc()->getUndoList().size()), steps);
    dock.on_slot_mainAct(idOf(A::EnlargeSelection));
    // Enlarging adds 10 percent, from 10 to 11 mm. That the width is exactly this also shows that
    // the refused call on the others road had no effect.
    QVERIFY(near(rangeOf(s.a).width(), 11));
    dock.on_slot_mainAct(idOf(A::KeyMoveUp));
    QCOMPARE(centreOf(s.a), QPointF(0, 0.5));
    // One step for the enlargement and one for the move; the two refused commands are not among
    // them.
    QCOMPARE(int(scene->doc()->getUndoList().size()), steps + 2);

    // New file through both roads adds a tab each.
    const int tabs = dock.tabs().size();
    dock.on_slot_mainAct(idOf(A::NewFile));
    dock.on_slot_othersAct(idOf(A::KeyNewFile));
    QCOMPARE(dock.tabs().size(), tabs + 2);
    QVERIFY(dock.currentDoc() != scene);
    // Closing through the command closes the current (untouched, so unasked) tab.
    const QString closing = QString::fromStdString(dock.currentDoc()->uuid());
    dock.on_slot_mainAct(idOf(A::CloseFile));
    // Two tabs were added and one was closed, and the loop makes sure that it was the one on top.
    QCOMPARE(dock.tabs().size(), tabs + 1);
    for (const DocTab& tab : dock.tabs())
        QVERIFY(QString::fromStdString(tab.scene->uuid()) != closing);
}

void TestCommandDispatch::dockHomeTab()
{
    DocViewDock dock;
    dock.createHomeTab();
    QVERIFY(dock.openDoc(QString(), false));
    const DocSceneHandle scene = dock.currentDoc();
    Squares s;
    scene->doc()->addShape(ShapeList {s.a, s.b, s.c});
    scene->doc()->selectShape(ShapeList {s.a});
    // Goes to the home tab by its name. The document stays open and keeps its selection, which is
    // what the commands below must not touch.
    QVERIFY(dock.selectDoc(dock.homePage()->name()));
    QVERIFY(!dock.currentDoc());
    const int steps = int(scene->doc()->getUndoList().size());
    // A sample of commands that need a document, each sent through the slot of its road. The
    // complete table is checked with Host in homeTabLeavesDocumentsAlone().
    for (MainActionId act :
         {A::SelectAll, A::RemoveSelection, A::MoveToOrigin, A::KeyMoveUp, A::KeyRotateClockwise, A::Paste, A::Combine,
          A::ConvertToBezier, A::AlignLeft, A::ArrangeBottomLeftUpwards, A::EnlargeSelection})
        dock.on_slot_mainAct(idOf(act));
    for (MainActionId act : {A::Offset, A::Intersect, A::RectangularArray, A::Fill, A::ChangeText, A::UnlockAll})
        dock.on_slot_othersAct(idOf(act));
    QVERIFY(m_dialogs.isEmpty());
    QCOMPARE(int(scene->doc()->getUndoList().size()), steps);
    QCOMPARE(scene->doc()->getSelectedShapes(), ShapeList {s.a});
    // New file still acts.
    const int tabs = dock.tabs().size();
    dock.on_slot_mainAct(idOf(A::KeyNewFile));
    QCOMPARE(dock.tabs().size(), tabs + 1);
}

void TestCommandDispatch::dockPasteCounter()
{
    DocViewDock dock;
    dock.createHomeTab();
    QVERIFY(dock.openDoc(QString(), false));
    const DocSceneHandle scene = dock.currentDoc();
    Squares s;
    scene->doc()->addShape(ShapeList {s.a});
    scene->doc()->selectShape(ShapeList {s.a});
    dock.on_slot_mainAct(idOf(A::Copy));
    std::vector<QPointF> centres;
    for (int i = 0; i < 3; ++i) {
        // The middle paste goes through the shortcut, so the row of positions holds only if both
        // ids share one counter.
        dock.on_slot_mainAct(idOf(i == 1 ? A::KeyPaste : A::Paste));
        centres.push_back(centreOf(scene->doc()->getSelectedShapes().front()));
    }
    // Each copy lies one more offset of 5 mm from the original at the origin.
    QCOMPARE(centres, (std::vector<QPointF> {QPointF(5, 5), QPointF(10, 10), QPointF(15, 15)}));
    QCOMPARE(scene->doc()->getShapeList().size(), size_t(4));
}

void TestCommandDispatch::dockSendsModelsTo3D()
{
    // The suffix has mixed case, to show that the dock too recognises a model whatever its
    // spelling.
    const QString file = quorix::test::tempRoot() + QStringLiteral("/model.Stl");
    {
        // The inner block closes the file, so that its contents are on disk before the dialog
        // selects it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("solid x");
    }
    answerDialogs([&](QDialog* d) {
        qobject_cast<QFileDialog*>(d)->selectFile(file);
        return 1;
    });
    DocViewDock dock;
    dock.createHomeTab();
    // The dock does not open the 3-D dialog itself but emits this signal with the path. The spy
    // must be connected before the command runs.
    QSignalSpy models(&dock, &DocViewDock::signal_open3DDialog);
    const int tabs = dock.tabs().size();
    dock.on_slot_othersAct(idOf(A::OpenFile));
    QCOMPARE(models.count(), 1);
    QCOMPARE(models.first().first().toString(), file);
    // A model must not open a document tab in addition to the signal.
    QCOMPARE(dock.tabs().size(), tabs);
}

// The application object has to exist before any widget or setting is used, so both set-up calls
// precede the test object. The client processes are shut down after the last test, and the test
// result is kept across that as the exit code.
int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestCommandDispatch test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_command_dispatch.moc"
