// The main window's commands on the real window: the enabled state of the edit commands by the
// selection of the current document, the recent-document menu, the language switch rebuilding the
// draw tool bar, the edition's tool switches, the draw tools and the node-edit tool bar, the
// material names of the pens, the view toggles and the settings dialog storing only on OK.
// Dialogs are answered through their test seams. Ends with a picture of the whole window.

#include "CommandName.h"
#include "MainWindowStart.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/MatrixDialog.h"
#include "canvas/dialogs/MatrixPages.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/NodeEditableObject.h"
#include "canvas/picture_editor/Filerobot.h"
#include "canvas/picture_editor/MyQGraphicsView.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "canvas/scene/GeneralAxisRuler.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/PickTool.h"
#include "canvas/tools/ShapeToolSupport.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/ShortKeyMgr.h"
#include "core/settings/UiParam.h"
#include "core/users/UserPermission.h"
#include "core/utils/IniFiles.h"
#include "dataSource/Sources.h"
#include "panels/home/IUiHomePage.h"
#include "panels/mark3d/Occ3DDialog.h"
#include "panels/marking/MarkSet.h"
#include "shape/Canvas2d.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/ImageEntity.h"
#include "shape/TextEntity.h"
#include "shell/CApp.h"
#include "shell/CPenMgrDock.h"
#include "shell/DocViewDock.h"
#include "shell/DrawBarIds.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CImageButton.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/ImageListView.h"
#include "widgets/dialogs/AiDialog.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>

using A = MainActionId;
using Ids = QList<MainActionId>;

namespace {

// An edition whose feature switches the test sets.
class TestEdition final : public IOEMObject {
public:
    explicit TestEdition(QMap<QString, QVariant> features)
        : m_features(std::move(features))
    {
    }
    const char* name() const override { return "TEST"; }
    bool adminPassword(QString&) const override { return false; }
    // A key the test did not pass in yields a QVariant that holds an empty QString, not an invalid
    // QVariant, so callers get a text for any unknown switch.
    QVariant value(const QString& key) const override { return m_features.value(key, QVariant(QString())); }
    QWidget* createToolbarParts(QWidget*) override { return nullptr; }
    void retranslateToolbarParts() override { }
    // The edition ends itself here, so it has to come from new, as useEdition() does. After this
    // call the pointer must not be used again.
    void release() override { delete this; }

private:
    // Private, so that an instance cannot be put on the stack or deleted through a TestEdition
    // pointer from outside; release() is the way out.
    ~TestEdition() = default;
    QMap<QString, QVariant> m_features;
};

// Installs a new edition with the two switches given as 1 or 0. This alone does not change bars
// that already exist: the tests call retranslate() afterwards to have the draw tool bar built
// again, and put the edition back to (false, false) with another retranslate() at their end,
// because cleanup() does neither.
void useEdition(bool pdf, bool ai)
{
    CApp::instance()->setOemObject(new TestEdition(
        {{QStringLiteral("ToolSupportPdf"), pdf ? 1 : 0}, {QStringLiteral("ToolSupportAI"), ai ? 1 : 0}}));
}

// A rectangle of 10 by 10 moved by (cx, cy). Callers place neighbours 20 apart, which leaves a gap
// of 10 between them, so the squares never touch and each can be told apart by its position.
ShapePtr square(const char* name, double cx, double cy = 0)
{
    auto r = std::make_shared<RectangleEntity>(name);
    r->changeWidth(10);
    r->changeHeight(10);
    r->translate(cx, cy);
    return r;
}

// A text in one named font and a fixed size, so that its shape does not depend on the default
// font. The changes are gathered in a local parameter copy and reach the entity together through
// changeTextParam(), so editing the copy alone would have no effect.
std::shared_ptr<TextEntity> text(const char* name, const std::wstring& content)
{
    auto t = std::make_shared<TextEntity>(name, content);
    TextParam param = t->getTextParam();
    param.changeFont(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType));
    param.changeFontSize(5);
    t->changeTextParam(param);
    return t;
}

// Reads what is on disk, as opposed to UiParam::get(), which gives the record in memory; several
// tests compare the two. A file that cannot be opened or parsed gives an empty object, whose
// values convert to 0, false or an empty array.
QJsonObject readUiParamFile()
{
    QFile file(QDir(ZurDirMgr::configPath().toQString()).filePath(QStringLiteral("uiparam.cfg")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// The raw bytes, for tests that must show the file was not rewritten at all. A file that cannot be
// opened gives an empty array, the same as an empty file.
QByteArray uiParamFileBytes()
{
    QFile file(QDir(ZurDirMgr::configPath().toQString()).filePath(QStringLiteral("uiparam.cfg")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Separators are listed as "|", so a comparison with the result checks where they stand as well as
// the texts and their order.
QStringList menuTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts;
}

// Selections the state table is checked on.
enum Selection {
    // Not a selection in a document: the home tab is on top, with a document, a selection and a
    // filled clipboard behind it.
    HomeTab,
    Nothing,
    OnlyLocked,
    OneGroup,
    GroupAndOne,
    OneSquare,
    TwoSquares,
    ThreeSquares,
    OneHidden,
    OneText,
    // One selected square that was moved once, which leaves one step to undo. Undone makes the
    // same move and takes it back, which leaves one step to redo.
    Edited,
    Undone,
    // The clipboard is filled but the selection is cleared again, so that Paste is the one command
    // this row adds to those of Nothing.
    Copied
};

// Every id the state rules manage, in the tool bars and in the menus.
const Ids kToolBarIds = {A::Cut,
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
                         A::RemoveSelection,
                         A::SelectByPen,
                         A::LockSelection,
                         A::UnlockSelection,
                         A::MoveToOrigin,
                         A::HorizontalMirror,
                         A::VerticalMirror,
                         A::AlignLeft,
                         A::AlignRight,
                         A::AlignTop,
                         A::AlignBottom,
                         A::AlignCenter,
                         A::DistributeVertically,
                         A::DistributeHorizontally,
                         A::AlignVerticalCenters,
                         A::AlignHorizontalCenters};
// The first ten ids are in the tool bar list too; each is then checked on two separate actions,
// since the rules for the two places differ. For every id here initTestCase() makes one action and
// stores it in m_menuActions, so a new id needs no further set-up, only its place in the expected
// rows.
const Ids kMenuIds = {A::Cut,
                      A::Copy,
                      A::Paste,
                      A::Redo,
                      A::Undo,
                      A::Combine,
                      A::Split,
                      A::Group,
                      A::UnGroup,
                      A::Fill,
                      A::ConvertToBezier,
                      A::ConvertToDashedLine,
                      A::SplitText,
                      A::Array,
                      A::RemoveIntersections,
                      A::AutoConnect,
                      A::SerialNumberIncrease,
                      A::SerialNumberDecrease,
                      A::SerialNumberReset,
                      A::ChangeText,
                      A::Unnamed113};

// Answers the dialogs a command opens with `dialogs` (none: cancel) and every box with `boxes`
// (by default "No", so that no question stops a test; a box without "No" is confirmed).
void answerDialogs(
    std::function<int(QDialog*)> dialogs, std::function<int(const BoxRequest&)> boxes = [](const BoxRequest& r) {
        // The buttons are a bit mask. A "save changes?" box that offers No gets No, so documents
        // close without being saved; a plain message offers no No and gets Ok.
        return int((r.buttons & CMessageBox::No) ? CMessageBox::No : CMessageBox::Ok);
    })
{
    // The hook stays installed until the next call replaces it. Test lambdas often capture locals
    // by reference, so such a hook must not be asked once its test has returned; cleanup()
    // replaces it before doing anything that could open a box.
    DialogAnswerHook::setForTests([dialogs = std::move(dialogs), boxes = std::move(boxes)](const BoxRequest& r) {
        // The result is used as the dialog's result: 0 is a cancel and 1 an OK. With an empty
        // function every dialog is cancelled.
        if (r.kind == BoxRequest::Dialog)
            return dialogs ? dialogs(r.box) : 0;
        return boxes(r);
    });
}

// The transform window, once one was made.
MatrixDialog* transformDialog()
{
    // The list of top-level widgets includes hidden windows, so a dialog that was only hidden is
    // still found. Null means none has been made yet.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<MatrixDialog*>(w))
            return d;
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and all of them share one main
// window. cleanup() resets the documents, the clipboard, the tool and the dialog hook, but not the
// settings held by UiParam, ZurParamMgr or the edition. A test therefore sets the settings it
// depends on and puts back what could disturb a later one.
class TstMainCommands : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void actionStates_data();
    void actionStates();
    void actionStatesFollowTheDocument();

    void recentFiles();
    void recentClearReachesTheFile();
    void recentEntryOpens();

    void languageRebuildsDrawToolBar();
    void languageKeepsTheView();
    void editionSwitches_data();
    void editionSwitches();
    void pdfToolWaitsForPagedDocument();

    void drawToolChoosesTool();
    void specialDrawEntries();
    void editToolShowsNodeBar();
    void nodeBarMaskAndTransitions();
    void nodeEditOfDrawnCurveUndoes();

    void materialNames_data();
    void materialNames();
    void materialNamesOfParameterSet();

    void sortShowsSortBarAndPaths();
    void viewToggles();
    void canvasMenuSnapGrid();
    void pictureEditingFromTheCanvasMenu();
    void viewMenuMask();
    // Has to stay ahead of the other two transform tests: it requires that no MatrixDialog exists
    // yet, and once one is made it is only hidden, never deleted, by these tests.
    void transformDialogIsOne();
    void transformDialogFollowsDocuments();
    void transformDialogFollowsLanguageAndWindow();
    void autoSaveInterval_data();
    void autoSaveInterval();

    void settingsOkStores();
    void settingsCancelStoresNothing();
    void settingsKeepChangesMadeMeanwhile();
    void settingsApplyGridToOpenViews();
    void cancelledDialogsEmitNothing();
    void penWindowCommand();
    void cutVariableTextKeepsItsSource();
    void groupCopiedIntoAnotherDocument();

    void screenshot();

private:
    // Opens an empty document as a new tab and returns its scene, which is also kept in m_scene
    // until the next call or cleanup().
    DocSceneHandle newDocument();
    void closeDocuments();
    void prepare(Selection selection);
    // Finds a menu by its object name, which stays the same in every language, unlike its title.
    // An unknown name gives null, and the callers use the result without a check.
    QMenu* menu(const char* name) const { return m_window->findChild<QMenu*>(QString::fromLatin1(name)); }
    CAction* mainAction(MainActionId id);
    CAction* othersAction(MainActionId id);

    MainWindow* m_window = nullptr;
    // A strong handle to the document made last. It keeps that scene alive after its tab was
    // closed, so a test that waits for the scene to go must reset this as well as its own handles.
    DocSceneHandle m_scene;
    // The menu actions this test added itself, by id. The main window is their parent and deletes
    // them; the map only points to them.
    std::map<MainActionId, CAction*> m_menuActions;
};

// Starts the one main window and gives its menus an action for each managed id. Order matters
// here: the dialog hook and the edition are in place before the window is made, so that a dialog
// at the start is answered at once and the window begins with neither the PDF nor the AI tool.
void TstMainCommands::initTestCase()
{
    initApplication();
    answerDialogs(nullptr);
    useEdition(false, false);
    m_window = MainWindow::instance();
    QVERIFY(kit::startMainWindow(m_window));

    // Other parts place edit commands in these menus; the enable rules treat whatever is there.
    for (MainActionId id : kMenuIds) {
        auto* action = new CAction(QStringLiteral("menu %1").arg(commandName(id)), m_window);
        action->setValue(idOf(id));
        // The numeric value of the id picks the menu: up to Fill it is the edit menu, above that
        // the modify menu. The state rules look an action up by its id, so the text given above
        // serves only to make it recognisable.
        menu(idOf(id) <= idOf(A::Fill) ? "menu_edit" : "menu_modify")->addAction(action);
        m_menuActions[id] = action;
    }
}

// Qt Test calls this after every test and after every row of a data-driven test, also when the
// test failed, so the next one starts without documents.
void TstMainCommands::cleanup()
{
    // Comes first: closing a changed document asks a question, and the hook left by the test may
    // refer to local variables that no longer exist.
    answerDialogs(nullptr);
    closeDocuments();
    // The clipboard is shared by all documents. The "home tab" row copies a square and the row
    // after it expects Paste to be off, which holds only if the copy is gone by then.
    DocScene::clearClipboard();
    // The draw tool is a single object that outlives the documents, so a tool chosen by one test
    // would otherwise still be active in the next.
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
}

// An empty path asks for a new document. The code relies on the new tab coming to the front, since
// it takes the scene from currentDoc().
DocSceneHandle TstMainCommands::newDocument()
{
    m_window->docViewDock()->openDoc(QString(), false);
    m_scene = m_window->docViewDock()->currentDoc();
    return m_scene;
}

void TstMainCommands::closeDocuments()
{
    // The hook answers No to "save changes?".
    QStringList ids;
    // The ids are collected before anything is closed, because closeDoc() changes the list of tabs
    // that is being walked. Tabs without a scene are skipped, and isDocument() == 1 leaves out the
    // home tab, which must stay open for the whole run.
    for (const DocTab& tab : m_window->docViewDock()->tabs()) {
        if (tab.scene && tab.scene->isDocument() == 1)
            ids << QString::fromStdString(tab.scene->uuid());
    }
    for (const QString& id : ids)
        m_window->docViewDock()->closeDoc(id);
    // Work that the closing left in the event queue runs now, while m_scene still holds its
    // document, and not in the middle of the next test.
    QCoreApplication::processEvents();
    m_scene.reset();
}

// Builds the document for one row of the state table in three stages: shapes and their special
// state, an emptied undo history, then the final selection with the edit the row asks for.
// QCOMPARE returns only from this function when it fails, so the caller has to check for a failed
// test itself.
void TstMainCommands::prepare(Selection selection)
{
    if (selection == HomeTab) {
        // A clipboard and a document with history stay behind the home tab.
        const DocSceneHandle scene = newDocument();
        const ShapePtr a = square("A", 0);
        scene->doc()->addShape(ShapeList {a});
        scene->doc()->selectShape(ShapeList {a});
        scene->copySelection();
        // The first tab is the home tab. The document behind it has a selection, a history and a
        // copy on the clipboard, so edit commands would turn on if the window still looked at it.
        QVERIFY(m_window->docViewDock()->selectDoc(
            QString::fromStdString(m_window->docViewDock()->tabs().first().scene->uuid())));
        return;
    }
    const DocSceneHandle scene = newDocument();
    const ZurDocPtr doc = scene->doc();
    const ShapePtr a = square("A", 0), b = square("B", 20), c = square("C", 40);
    doc->addShape(ShapeList {a, b, c});
    scene->syncFromDoc(ObjectList());

    // The document as the row needs it, then a history that holds only the row's own edits.
    ShapeList selected;
    switch (selection) {
    case HomeTab:
    case Nothing:
        break;
    case OnlyLocked:
        scene->lockObjects(ObjectList {scene->objectOf(a.get()), scene->objectOf(b.get())});
        selected = {a, b};
        break;
    case OneGroup:
    case GroupAndOne: {
        ShapePtr group;
        QCOMPARE(doc->createShapeGroup(ShapeList {a, b}, group), kErrSuccess);
        // Grouping replaces A and B by one shape, so the second case selects two top-level
        // objects, the group and C. That is why its row expects combining and aligning but no
        // splitting.
        selected = selection == OneGroup ? ShapeList {group} : ShapeList {group, c};
        break;
    }
    case OneSquare:
    case Edited:
    case Undone:
        selected = {a};
        break;
    case TwoSquares:
        selected = {a, b};
        break;
    case ThreeSquares:
        selected = {a, b, c};
        break;
    case OneHidden:
        // setSelectedVisible() works on the selection, so B has to be selected before it can be
        // hidden. It is selected once more below for the check itself.
        doc->selectShape(ShapeList {b});
        scene->setSelectedVisible(false);
        selected = {b};
        break;
    case OneText: {
        const auto t = text("T", L"AB");
        doc->addShape(ShapeList {t});
        selected = {t};
        break;
    }
    case Copied:
        doc->selectShape(ShapeList {a});
        scene->copySelection();
        break;
    }
    // A limit of 0 throws away the steps the set-up recorded, such as adding, grouping or hiding.
    // Then the old limit comes back, since otherwise the move below could not be recorded. Without
    // this, Undo would be on in rows that expect it off.
    const int limit = doc->undoLimit();
    doc->setUndoLimit(0);
    doc->setUndoLimit(limit);
    // Announces a change without any shape, so that whoever listens looks at the document again
    // after its history was emptied.
    doc->notifyShapeChanged(ShapeList {});
    // Cleared first so that the next call is a real change of the selection even where the set-up
    // left the same shape selected, as in the row with the hidden B.
    doc->selectShape(ShapeList {});
    doc->selectShape(selected);
    // The edit comes after the history was emptied and is its only step. The move leaves Undo on
    // and Redo off; taking it back turns that round, as the last rows but one expect.
    if (selection == Edited || selection == Undone)
        doc->translate(ShapeList {a}, 1, 0);
    if (selection == Undone)
        scene->undo();
    // Lets queued updates reach the window's actions before the caller reads them.
    QCoreApplication::processEvents();
}

// Makes a new action on every call; the window is its parent and keeps it until the end. The
// command id travels as the action's value. The connection is made by name, so a misspelt signal
// or slot compiles and only prints a warning at run time.
CAction* TstMainCommands::mainAction(MainActionId id)
{
    // An action of the main road, as the menus and tool bars make them.
    auto* action = new CAction(m_window);
    action->setValue(idOf(id));
    connect(action, SIGNAL(triggered(bool)), m_window, SLOT(slot_mainAct()));
    return action;
}

// Differs from mainAction() in the slot alone. The caller triggers the action, and the slot works
// out the command from the action that sent the signal, so the value must be set before
// triggering.
CAction* TstMainCommands::othersAction(MainActionId id)
{
    // Actions of the others road, as the top edit tool bar's menu makes them.
    auto* action = new CAction(m_window);
    action->setValue(idOf(id));
    connect(action, SIGNAL(triggered(bool)), m_window, SLOT(slot_othersAct()));
    return action;
}

// ---- Action states ---------------------------------------------------------------------------------

void TstMainCommands::actionStates_data()
{
    // A row names the ids that must be on. All other ids of kToolBarIds and kMenuIds must be off,
    // so each row describes the state of all the actions, not just of the ones it lists.
    QTest::addColumn<int>("selection");
    QTest::addColumn<Ids>("toolBarOn");
    QTest::addColumn<Ids>("menuOn");

    // What any selection of objects turns on, in the tool bar and in the menu; one object adds
    // Fill to the tool bar, several the combining and the aligning, a group its splitting, a text
    // the text commands.
    const Ids bar = {A::Cut,           A::Copy,         A::RemoveSelection,  A::SelectByPen,
                     A::LockSelection, A::MoveToOrigin, A::HorizontalMirror, A::VerticalMirror};
    // Fill is part of this list, so in the menus it is on for any selection. In the tool bar it is
    // on for a single object only, which is why it stands in `one` and not in `bar`.
    const Ids menu = {A::Cut,
                      A::Copy,
                      A::Fill,
                      A::Array,
                      A::Unnamed113,
                      A::ConvertToBezier,
                      A::ConvertToDashedLine,
                      A::RemoveIntersections,
                      A::AutoConnect};
    // Ten ids: the eight of `bar`, Fill and Hide. With a group selected, Split and UnGroup make it
    // twelve of the 28 tool bar ids.
    const Ids one = bar + Ids {A::Fill, A::Hide};
    const Ids combine = {A::Combine, A::Group};
    const Ids align = {A::AlignLeft,
                       A::AlignRight,
                       A::AlignTop,
                       A::AlignBottom,
                       A::AlignCenter,
                       A::AlignVerticalCenters,
                       A::AlignHorizontalCenters};
    // Eighteen ids: eight of `bar`, two for combining, seven for aligning, and Hide. Three squares
    // add the two distributing commands and make it twenty; with two objects there is no gap to
    // even out.
    const Ids several = bar + combine + align + Ids {A::Hide};
    const Ids split = {A::Split, A::UnGroup};
    const Ids text
        = {A::SplitText, A::SerialNumberIncrease, A::SerialNumberDecrease, A::SerialNumberReset, A::ChangeText};

    QTest::newRow("home tab: nothing, not even paste or select by pen") << int(HomeTab) << Ids {} << Ids {};
    QTest::newRow("nothing selected") << int(Nothing) << Ids {A::SelectByPen} << Ids {};
    // Locked objects count as no selection for all commands but Unlock. Cut, Copy and Hide stay
    // off although two shapes are selected in the document.
    QTest::newRow("only locked objects") << int(OnlyLocked) << Ids {A::SelectByPen, A::UnlockSelection} << Ids {};
    QTest::newRow("one group") << int(OneGroup) << one + split << menu + split;
    QTest::newRow("a group and one more") << int(GroupAndOne) << several << menu + combine;
    QTest::newRow("one square") << int(OneSquare) << one << menu;
    QTest::newRow("two squares: align, no distribution") << int(TwoSquares) << several << menu + combine;
    QTest::newRow("three squares: distribution")
        << int(ThreeSquares) << several + Ids {A::DistributeVertically, A::DistributeHorizontally} << menu + combine;
    // Show takes the place of Hide; otherwise a hidden object allows the same as a visible one,
    // and in the menu there is no difference at all.
    QTest::newRow("one hidden") << int(OneHidden) << bar + Ids {A::Fill, A::Show} << menu;
    QTest::newRow("one text") << int(OneText) << one << menu + text;
    QTest::newRow("after an edit: undo") << int(Edited) << one + Ids {A::Undo} << menu + Ids {A::Undo};
    QTest::newRow("after undo: redo") << int(Undone) << one + Ids {A::Redo} << menu + Ids {A::Redo};
    QTest::newRow("after a copy: paste") << int(Copied) << Ids {A::Paste, A::SelectByPen} << Ids {A::Paste};
}

void TstMainCommands::actionStates()
{
    QFETCH(int, selection);
    QFETCH(Ids, toolBarOn);
    QFETCH(Ids, menuOn);

    // Every action starts enabled, so that a rule that leaves one alone shows.
    for (MainActionId id : kToolBarIds)
        m_window->setActionEnabled(id, true, true);
    // Menu and tool bar actions are separate objects, so both sets are turned on. An action the
    // rules never touch then stays on and fails the rows that expect it off.
    for (auto& [id, action] : m_menuActions)
        action->setEnabled(true);

    prepare(Selection(selection));
    // A failed check inside prepare() leaves only prepare(). Without this test the checks below
    // would go on with a half-built document and report misleading errors.
    if (QTest::currentTestFailed())
        return;
    // The window follows the document on its own (selection announcements, tab switches).
    for (MainActionId id : kToolBarIds) {
        // The second argument chooses the place: true looks in the tool bars, false in the menus.
        CAction* action = m_window->findAction(id, true);
        QVERIFY2(action, qPrintable(QStringLiteral("no tool bar action %1").arg(commandName(id))));
        QVERIFY2(action->isEnabled() == toolBarOn.contains(id),
                 qPrintable(QStringLiteral("tool bar %1 should be %2")
                                .arg(commandName(id), toolBarOn.contains(id) ? "on" : "off")));
    }
    for (MainActionId id : kMenuIds) {
        // Makes sure the window found the very action this test added. If another one with the
        // same id came first, the enabled state checked next would say nothing about the rules.
        QVERIFY2(m_window->findAction(id, false) == m_menuActions[id], commandName(id));
        QVERIFY2(m_menuActions[id]->isEnabled() == menuOn.contains(id),
                 qPrintable(
                     QStringLiteral("menu %1 should be %2").arg(commandName(id), menuOn.contains(id) ? "on" : "off")));
    }
}

void TstMainCommands::actionStatesFollowTheDocument()
{
    // Selecting on the document is all it takes: no explicit update call.
    const DocSceneHandle scene = newDocument();
    const ShapePtr a = square("A", 0), b = square("B", 20);
    scene->doc()->addShape(ShapeList {a, b});
    scene->doc()->selectShape(ShapeList {a});
    QCoreApplication::processEvents();
    QVERIFY(m_window->findAction(A::Cut, true)->isEnabled());
    // One object cannot be aligned. The same action turns on a few lines below when B joins the
    // selection, which shows that the update follows the change and not just the first selection.
    QVERIFY(!m_window->findAction(A::AlignLeft, true)->isEnabled());
    scene->doc()->selectShape(ShapeList {a, b});
    QCoreApplication::processEvents();
    QVERIFY(m_window->findAction(A::AlignLeft, true)->isEnabled());

    // A change of another document is not followed.
    const DocSceneHandle other = newDocument();
    // The new document is empty and on top, so Cut goes off without any selection call. The change
    // made next in the document behind it must not turn it on again.
    QVERIFY(!m_window->findAction(A::Cut, true)->isEnabled());
    scene->doc()->selectShape(ShapeList {a});
    QCoreApplication::processEvents();
    QVERIFY(!m_window->findAction(A::Cut, true)->isEnabled());
    QCOMPARE(m_window->currentDoc(), other);
}

// ---- Recent documents ------------------------------------------------------------------------------

void TstMainCommands::recentFiles()
{
    m_window->updateRecentMenu({}, true);
    QVERIFY2(m_window->recentMenu()->actions().isEmpty(), "an empty list shows neither Clear nor a separator");

    m_window->updateRecentMenu({"/docs/a.orzr", "/docs/b.orzr", "/docs/c.orzr"}, true);
    // An entry that is already in the list moves to the front and the rest keep their order: a, b,
    // c becomes c, a, b. Nothing is added twice.
    m_window->addRecentFile("/docs/c.orzr");
    QCOMPARE(UiParam::get().historyDocuments,
             (std::vector<std::string> {"/docs/c.orzr", "/docs/a.orzr", "/docs/b.orzr"}));
    // With entries present the menu begins with Clear and a separator, so the first document has
    // index 2. The checks that use at(2) and at(3) count on this layout.
    QCOMPARE(menuTexts(m_window->recentMenu()), (QStringList {m_window->tr("Clear"), QStringLiteral("|"),
                                                              "/docs/c.orzr", "/docs/a.orzr", "/docs/b.orzr"}));

    // Already first: nothing moves. A new one goes in front.
    m_window->addRecentFile("/docs/c.orzr");
    QCOMPARE(UiParam::get().historyDocuments.front(), std::string("/docs/c.orzr"));
    QCOMPARE(UiParam::get().historyDocuments.size(), size_t(3));
    // The list holds std::string and the menu holds QString. A path with Chinese characters shows
    // that the UTF-8 bytes come through the conversion unchanged.
    m_window->addRecentFile("/docs/文档.orzr");
    QCOMPARE(UiParam::get().historyDocuments,
             (std::vector<std::string> {"/docs/文档.orzr", "/docs/c.orzr", "/docs/a.orzr", "/docs/b.orzr"}));
    QCOMPARE(m_window->recentMenu()->actions().at(2)->text(), QStringLiteral("/docs/文档.orzr"));

    // The menu hangs on the file menu's "Recently used".
    CAction* recent = commandAction(menu("menu_file")->actions(), idOf(A::RecentlyUsed));
    QVERIFY(recent);
    QCOMPARE(recent->menu(), m_window->recentMenu());
}

// Clearing has to reach three places: the menu, the record in memory and the list on the home
// page. The file is written first with two entries, so that it can be seen to lag behind until the
// next save.
void TstMainCommands::recentClearReachesTheFile()
{
    m_window->updateRecentMenu({"/docs/a.orzr", "/docs/b.orzr"}, true);
    QVERIFY(UiParam::instance()->save() == 0);
    QCOMPARE(readUiParamFile().value(QStringLiteral("historyDocuments")).toArray().size(), 2);

    // Clear is the first item only because the list has entries; an empty list shows no items at
    // all, as the next check relies on.
    m_window->recentMenu()->actions().first()->trigger(); // "Clear"
    QVERIFY(m_window->recentMenu()->actions().isEmpty());
    QVERIFY(UiParam::get().historyDocuments.empty());
    auto* list
        = m_window->docViewDock()->homePage()->widget()->findChild<ImageListView*>(QStringLiteral("lvwRecentFiles"));
    QVERIFY(list);
    QCOMPARE(list->model()->rowCount(), 0);
    // Written by the next save of the UI parameters, not before.
    QCOMPARE(readUiParamFile().value(QStringLiteral("historyDocuments")).toArray().size(), 2);
    QVERIFY(UiParam::instance()->save() == 0);
    QCOMPARE(readUiParamFile().value(QStringLiteral("historyDocuments")).toArray().size(), 0);
}

void TstMainCommands::recentEntryOpens()
{
    m_window->updateRecentMenu({"/nowhere/x.orzr", "/nowhere/y.orzr"}, true);
    QSignalSpy opened(m_window, &MainWindow::signal_docOpen);
    // The file is gone: the document tabs say so (the hook answers) and open nothing.
    const int tabs = m_window->docViewDock()->tabs().size();
    // Index 3 is the second document, y, after Clear, the separator and x. The signal is expected
    // although the file does not exist: the window passes the path on, and the document tabs are
    // the ones to find that it cannot be opened.
    m_window->recentMenu()->actions().at(3)->trigger();
    QCOMPARE(m_window->docViewDock()->tabs().size(), tabs);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(opened.first().first().toString(), QStringLiteral("/nowhere/y.orzr"));
    // The entry stays.
    QCOMPARE(UiParam::get().historyDocuments.size(), size_t(2));
}

// ---- Language and editions ---------------------------------------------------------------------------

void TstMainCommands::languageRebuildsDrawToolBar()
{
    newDocument(); // the draw tool bar is shown for a document tab
    // Kept to compare with the bar after the switch. It must not be used once the deferred deletes
    // below have run, since the old bar is gone then.
    QToolBar* before = m_window->drawToolBar();
    // isVisibleTo() asks whether the bar would show if the main window did, so the answer does not
    // depend on the window being on the screen.
    QVERIFY(before->isVisibleTo(m_window));
    QSignalSpy others(m_window, &MainWindow::signal_othersAct);

    // Chinese goes first so that the change to English afterwards is a real one, whatever language
    // the earlier tests left behind.
    othersAction(A::LanguageChinese)->trigger();
    QCOMPARE(UiParam::get().currentLang, std::string("tr_chs"));
    QCOMPARE(menu("menu_file")->title(), QStringLiteral("文件"));

    othersAction(A::LanguageEnglish)->trigger();
    QCOMPARE(UiParam::get().currentLang, std::string("tr_en"));
    QCOMPARE(UserPermission::currentLanguage(), QStringLiteral("tr_en"));
    // Every window re-translates; the main window's form is one of them.
    QCOMPARE(menu("menu_file")->title(), QStringLiteral("Document"));
    QCOMPARE(others.count(), 2);
    QCOMPARE(MainActionId(others.last().first().toInt()), A::LanguageEnglish);

    QToolBar* after = m_window->drawToolBar();
    // The old bar still exists here, because it is deleted only with the deferred deletes below. A
    // new bar can therefore not have the same address by chance, and different pointers prove that
    // it was built again.
    QVERIFY(after != before);
    QVERIFY(after->isVisibleTo(m_window));
    QVERIFY(after->isEnabled());
    // The old bars go once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // An ordinary processEvents() at this level would not carry out the deferred deletes, hence
    // the explicit call above. Only one child with this name may be left, or a search by name
    // could return the old bar.
    QCOMPARE(m_window->findChildren<QToolBar*>(QStringLiteral("DrawToolBar")).size(), 1);
    // The mirror in "menu_draw" is replaced, not doubled: one item per tool.
    QCOMPARE(commandAction(menu("menu_draw")->actions(), ToolType::Pick) != nullptr, true);
    // Passing each action alone to commandAction() turns the search into a yes or no for that
    // action, so the sum counts duplicates that a search of the whole list would hide.
    int picks = 0;
    for (QAction* a : menu("menu_draw")->actions())
        picks += commandAction({a}, ToolType::Pick) ? 1 : 0;
    QCOMPARE(picks, 1);

    // Hidden stays hidden (the home tab hides the bar).
    QVERIFY(m_window->docViewDock()->selectDoc(
        QString::fromStdString(m_window->docViewDock()->tabs().first().scene->uuid())));
    QVERIFY(!m_window->drawToolBar()->isVisibleTo(m_window));
    // This rebuilds the bar while it is hidden. The new bar must take over the hidden state and
    // not appear over the home tab.
    othersAction(A::LanguageEnglish)->trigger();
    QVERIFY(!m_window->drawToolBar()->isVisibleTo(m_window));
}

// A language switch leaves the canvas where the user put it: the window lays its bars out again,
// and the view keeps the same part of the page in its middle at the same zoom.
void TstMainCommands::languageKeepsTheView()
{
    // The size of a maximised window on a 1280 x 800 screen, where the draw tool bar's Chinese
    // words make it taller.
    const QSize size = m_window->size();
    m_window->resize(1280, 770);
    const DocSceneHandle scene = newDocument();
    DocView* view = scene->docView();
    QVERIFY(view);
    QTRY_VERIFY(view->isVisible());
    // The condition the test is about. With this anchor the view keeps the scene point under the
    // mouse in place when it is resized, so a layout change that resizes the view would by itself
    // shift the middle of the page.
    QTRY_COMPARE(view->resizeAnchor(), QGraphicsView::AnchorUnderMouse);
    // A zoom that differs from the one a new view starts with, so that a reset to the start value
    // would show as a changed transform.
    view->setZoom(view->zoomFactor() * 3);
    // The pointer last moved over the canvas somewhere, then the view was scrolled: the language
    // is chosen from a menu row that lies over the canvas, so the pointer is over the view again
    // without having moved in it.
    const QPoint pointer = view->viewport()->rect().center() + QPoint(150, 120);
    QTest::mouseMove(view->viewport(), pointer);
    view->centerOn(QPointF(30, -20));
    QCoreApplication::processEvents();
    // The viewport's rectangle is read on every call, because the new words may change the view's
    // size. What has to stay is the scene point in the middle, not a fixed pixel.
    const auto centre = [view] { return view->mapToScene(view->viewport()->rect().center()); };
    const QPointF before = centre();
    const QTransform zoom = view->transform();
    for (MainActionId language : {A::LanguageChinese, A::LanguageEnglish}) {
        othersAction(language)->trigger();
        // The layouts the new words ask for are done once the posted events are.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(view->transform(), zoom);
        const QPointF after = centre();
        // One screen pixel in scene units: m11() is the number of pixels per unit, so at 4 pixels
        // per unit the tolerance is 0.25. The view scrolls by whole pixels and cannot come closer
        // than that in every case.
        const double pixel = 1 / view->transform().m11();
        QVERIFY2(std::abs(after.x() - before.x()) <= pixel && std::abs(after.y() - before.y()) <= pixel,
                 qPrintable(QStringLiteral("the view's middle moved from (%1, %2) to (%3, %4)")
                                .arg(before.x())
                                .arg(before.y())
                                .arg(after.x())
                                .arg(after.y())));
    }
    m_window->resize(size);
}

void TstMainCommands::editionSwitches_data()
{
    QTest::addColumn<bool>("pdf");
    QTest::addColumn<bool>("ai");
    QTest::addColumn<int>("entries");
    // Twelve entries without either switch: nine tools, one separator and two pop-up buttons. Each
    // switch adds one tool, so both together give fourteen.
    QTest::newRow("neither") << false << false << 12;
    QTest::newRow("pdf") << true << false << 13;
    QTest::newRow("ai") << false << true << 13;
    QTest::newRow("both") << true << true << 14;
}

void TstMainCommands::editionSwitches()
{
    QFETCH(bool, pdf);
    QFETCH(bool, ai);
    QFETCH(int, entries);
    useEdition(pdf, ai);
    // The edition is read when the bar is built, so the bar has to be built again and its pointer
    // fetched after this call.
    m_window->retranslate();
    QToolBar* bar = m_window->drawToolBar();

    const QList<QAction*> actions = bar->actions();
    QCOMPARE(actions.size(), entries);
    int tools = 0, separators = 0, popups = 0;
    // The order of the tests matters. The tool bar shows plain actions in a QToolButton too, so a
    // tool has to be recognised as CAction first; only what is left over and sits in a QToolButton
    // is a pop-up.
    for (QAction* a : actions) {
        if (a->isSeparator())
            ++separators;
        else if (qobject_cast<CAction*>(a))
            ++tools;
        else if (qobject_cast<QToolButton*>(bar->widgetForAction(a)))
            ++popups;
    }
    QCOMPARE(separators, 1);
    QCOMPARE(popups, 2);
    QCOMPARE(tools, 9 + int(pdf) + int(ai));
    QCOMPARE(commandAction(actions, ToolType::Pdf) != nullptr, pdf);
    QCOMPARE(commandAction(actions, DrawBar::AiPainting) != nullptr, ai);
    QCOMPARE(commandAction(menu("menu_draw")->actions(), ToolType::Pdf) != nullptr, pdf);
    QCOMPARE(commandAction(menu("menu_draw")->actions(), DrawBar::AiPainting) != nullptr, ai);
    // The mirror has one item per tool action of the bar.
    QCOMPARE(menu("menu_draw")->actions().size(), tools);

    // The painting and code pop-ups hold their tools.
    auto* painting = bar->findChild<QToolButton*>(QStringLiteral("btn_drawPainting"));
    auto* code = bar->findChild<QToolButton*>(QStringLiteral("btn_drawCode"));
    QVERIFY(painting && code);
    QList<int> paintingIds, codeIds;
    for (QAction* a : painting->menu()->actions())
        paintingIds << qobject_cast<CAction*>(a)->value().toInt();
    for (QAction* a : code->menu()->actions())
        codeIds << qobject_cast<CAction*>(a)->value().toInt();
    // The lists are compared whole, so the order of the items in the pop-ups is checked along with
    // their ids.
    QCOMPARE(paintingIds, (QList<int> {4, 7, 10, 3, 5, 6, 14, 8}));
    QCOMPARE(codeIds, (QList<int> {12, 13}));

    // Buttons of one width.
    int width = -1;
    // The first visible button sets the width, and each further one must have it as both minimum
    // and maximum, which means a fixed width. Separators and hidden actions are skipped.
    for (QAction* a : actions) {
        if (QWidget* w = bar->widgetForAction(a); w && !a->isSeparator() && a->isVisible()) {
            if (width < 0)
                width = w->minimumWidth();
            QCOMPARE(w->minimumWidth(), width);
            QCOMPARE(w->maximumWidth(), width);
        }
    }
    useEdition(false, false);
    m_window->retranslate();
}

void TstMainCommands::pdfToolWaitsForPagedDocument()
{
    useEdition(true, false);
    m_window->retranslate();
    const DocSceneHandle plain = newDocument();
    // The pointer stays valid for the whole test because nothing rebuilds the bar until the last
    // lines. The edition switch only creates the action; whether it is visible depends on the
    // document on top.
    QAction* pdfTool = m_window->pdfToolAction();
    QVERIFY(pdfTool);
    QVERIFY(!pdfTool->isVisible());

    const DocSceneHandle paged = newDocument();
    QVERIFY(!pdfTool->isVisible());
    paged->setPdfPageCount(0);
    // Going to the other document and back makes the window look at the page count again. The test
    // does not expect a change of the count alone to show the tool.
    QVERIFY(m_window->docViewDock()->selectDoc(QString::fromStdString(plain->uuid())));
    QVERIFY(m_window->docViewDock()->selectDoc(QString::fromStdString(paged->uuid())));
    QVERIFY2(!pdfTool->isVisible(), "a PDF without pages is no reason for the PDF tool");
    // One page is placed with the PDF tool like any other.
    paged->setPdfPageCount(1);
    QVERIFY(m_window->docViewDock()->selectDoc(QString::fromStdString(plain->uuid())));
    // Checked while the plain document is on top: the page of the other document must not make the
    // tool appear here.
    QVERIFY(!pdfTool->isVisible());
    QVERIFY(m_window->docViewDock()->selectDoc(QString::fromStdString(paged->uuid())));
    QVERIFY(pdfTool->isVisible());

    useEdition(false, false);
    m_window->retranslate();
}

// ---- Draw tools and node editing ---------------------------------------------------------------------

void TstMainCommands::drawToolChoosesTool()
{
    newDocument();
    QToolBar* bar = m_window->drawToolBar();
    // The spies are created after newDocument(), so that what opening the tab emits is not
    // counted.
    QSignalSpy material(m_window, &MainWindow::signal_setMaterialDlgVisible);
    QSignalSpy pdfPanel(m_window, &MainWindow::signal_setPdfDlgVisible);
    QSignalSpy seal(m_window, &MainWindow::signal_setSealDlgVisible);

    CAction* text = commandAction(bar->actions(), ToolType::Text);
    CAction* pick = commandAction(bar->actions(), ToolType::Pick);
    QVERIFY(text && pick);
    // A real click on the button's widget, not trigger(), so the way from the mouse to the tool is
    // covered too.
    QTest::mouseClick(bar->widgetForAction(text), Qt::LeftButton);
    QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Text);
    QCOMPARE(material.count(), 1);
    QCOMPARE(material.last().first().toBool(), false);
    QCOMPARE(pdfPanel.last().first().toBool(), false);
    QCOMPARE(seal.last().first().toBool(), false);
    QVERIFY(text->isChecked());
    QVERIFY(!pick->isChecked());
    QVERIFY(commandAction(menu("menu_draw")->actions(), ToolType::Text)->isChecked());
    QVERIFY(!commandAction(menu("menu_draw")->actions(), ToolType::Pick)->isChecked());

    // A second click keeps it ticked.
    QTest::mouseClick(bar->widgetForAction(text), Qt::LeftButton);
    // A checkable action turns itself off when clicked a second time. The window has to put the
    // tick back, since a current tool without a tick would mislead the user.
    QVERIFY(text->isChecked());
    QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Text);

    // A tool of the painting pop-up: only that item is ticked.
    auto* painting = bar->findChild<QToolButton*>(QStringLiteral("btn_drawPainting"));
    CAction* rect = commandAction(painting->menu()->actions(), ToolType::Rect);
    CAction* circle = commandAction(painting->menu()->actions(), ToolType::Circle);
    rect->trigger();
    QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Rect);
    QVERIFY(rect->isChecked());
    // The tick moves across bars: a tool in the pop-up takes it away from the text tool in the
    // main bar, as if they were all in one group.
    QVERIFY(!text->isChecked());
    circle->trigger();
    QVERIFY(circle->isChecked());
    QVERIFY(!rect->isChecked());

    // The seal tool's end hides the seal panel.
    seal.clear();
    DrawToolInteractive::instance()->setTool(ToolType::Seal);
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    QVERIFY(!seal.isEmpty());
    QCOMPARE(seal.last().first().toBool(), false);
}

void TstMainCommands::specialDrawEntries()
{
    useEdition(false, true);
    m_window->retranslate();
    newDocument();
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    QToolBar* bar = m_window->drawToolBar();

    // The 3-D dialogs run modally and leave the current tool and its tick alone.
    QStringList seen;
    bool carvingFlag = false;
    int laserType = -1;
    // Every dialog is cancelled. Its class name is noted, and what is true only while it is open
    // is read at this moment, because it can no longer be seen after the command has returned.
    answerDialogs([&](QDialog* d) {
        seen << d->metaObject()->className();
        if (seen.last() == QLatin1String("DlgInternalCarve"))
            carvingFlag = UiParam::get().internalCarve;
        if (seen.last() == QLatin1String("Occ3DDialog"))
            laserType = qobject_cast<Occ3DDialog*>(d)->laserType();
        return 0;
    });
    // getZurParam() fills a local record here, so the change has to be handed back with
    // setZurParam(). The value 4 is what the 3-D dialog is expected to show as its laser type.
    ZurParam param0 = ZurParamMgr::instance()->getZurParam(0);
    param0.getParam("default").laserPar.Street = 4;
    ZurParamMgr::instance()->setZurParam(param0, 0);

    QTest::mouseClick(bar->widgetForAction(commandAction(bar->actions(), DrawBar::Relief)), Qt::LeftButton);
    QCOMPARE(seen, QStringList {"Occ3DDialog"});
    QCOMPARE(laserType, 4);
    QVERIFY(!commandAction(bar->actions(), DrawBar::Relief)->isChecked());
    QVERIFY(commandAction(bar->actions(), ToolType::Pick)->isChecked());
    QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);

    // The carving dialog re-applies the language, which rebuilds this very bar while its button
    // is still being handled.
    QTest::mouseClick(bar->widgetForAction(commandAction(bar->actions(), DrawBar::InternalCarve)), Qt::LeftButton);
    QCOMPARE(seen, (QStringList {"Occ3DDialog", "DlgInternalCarve"}));
    QVERIFY(carvingFlag);
    // The flag is set only while the carving dialog runs: it was true inside the hook and must be
    // false again even though the dialog was cancelled.
    QVERIFY(!UiParam::get().internalCarve);
    // Deletes the old bar. From here on the earlier pointer is invalid, which is why the next line
    // asks the window for the current one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bar = m_window->drawToolBar();
    QVERIFY(commandAction(bar->actions(), ToolType::Pick)->isChecked());

    // AI painting: its window, the button not ticked.
    CAction* ai = commandAction(bar->actions(), DrawBar::AiPainting);
    QVERIFY(ai);
    ai->trigger();
    QVERIFY(AiDialog::instance()->isVisible());
    QCOMPARE(AiDialog::instance()->parentWidget(), m_window);
    QVERIFY(!ai->isChecked());
    QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Pick);
    // The AI window is a single object that would otherwise stay open through the remaining tests.
    AiDialog::instance()->hide();

    useEdition(false, false);
    m_window->retranslate();
}

void TstMainCommands::editToolShowsNodeBar()
{
    newDocument();
    QToolBar* nodeBar = m_window->nodeToolBar();
    QVERIFY(!nodeBar->isVisibleTo(m_window));
    DrawToolInteractive::instance()->setTool(ToolType::Edit);
    QVERIFY(nodeBar->isVisibleTo(m_window));
    // The state is read right after setTool() without running the event loop, so the animation
    // cannot have ended yet. It widens the bar from 0 to 36 pixels; a test that clicks a button of
    // this bar has to wait until there is something to click.
    auto* slide = nodeBar->findChild<QPropertyAnimation*>();
    QVERIFY(slide);
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    QCOMPARE(slide->endValue().toRect().width(), 36);
    QCOMPARE(slide->startValue().toRect().width(), 0);
    DrawToolInteractive::instance()->setTool(ToolType::Rect);
    QVERIFY(!nodeBar->isVisibleTo(m_window));
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    QVERIFY(!nodeBar->isVisibleTo(m_window));
}

void TstMainCommands::nodeBarMaskAndTransitions()
{
    QToolBar* nodeBar = m_window->nodeToolBar();
    const QList<QAction*> actions = nodeBar->actions();
    // The bar has thirteen actions, and the mask 0x1FFF used below has exactly thirteen bits set,
    // one for each.
    QCOMPARE(actions.size(), 13);

    // The signal is emitted directly, so the bar can be checked for any mask without a curve or a
    // selected node.
    emit DrawToolInteractive::instance()->signal_nodeEditMask_changed(0);
    for (QAction* a : actions)
        QVERIFY(!a->isEnabled());
    emit DrawToolInteractive::instance()->signal_nodeEditMask_changed(0x1FFF);
    for (QAction* a : actions)
        QVERIFY(a->isEnabled());
    emit DrawToolInteractive::instance()->signal_nodeEditMask_changed(NodeEditableObject::OpSharp
                                                                      | NodeEditableObject::OpClosed);
    for (QAction* a : actions) {
        // The value of an action is its own bit in the mask. Only the two whose bits were sent may
        // be on.
        const int bit = qobject_cast<CAction*>(a)->value().toInt();
        QCOMPARE(a->isEnabled(), bit == NodeEditableObject::OpSharp || bit == NodeEditableObject::OpClosed);
    }

    emit DrawToolInteractive::instance()->signal_nodeEditMask_changed(0x1FFF);
    CAction* sharp = commandAction(actions, NodeEditableObject::OpSharp);
    CAction* smooth = commandAction(actions, NodeEditableObject::OpSmooth);
    CAction* symmetry = commandAction(actions, NodeEditableObject::OpSymmetry);
    CAction* add = commandAction(actions, NodeEditableObject::OpAdd);
    QCOMPARE(smooth->toolTip(), QStringLiteral("Smooth transition"));
    // Sharp, smooth and symmetric are modes that exclude each other, so each click has to clear
    // the tick of the one before. Add is a single operation: it cannot be ticked and leaves the
    // current mode as it is.
    sharp->trigger();
    smooth->trigger();
    QVERIFY(smooth->isChecked());
    QVERIFY(!sharp->isChecked());
    QVERIFY(!symmetry->isChecked());
    add->trigger();
    QVERIFY(smooth->isChecked());
    QVERIFY(!add->isCheckable());
    // A second click on the ticked mode keeps it ticked.
    smooth->trigger();
    QVERIFY(smooth->isChecked());
    symmetry->trigger();
    QVERIFY(symmetry->isChecked());
    QVERIFY(!smooth->isChecked());
}

// A curve drawn with the pen tool by mouse, saved; the node tool chosen from the draw tool bar; a
// segment clicked (which offers "Convert to line"), a node dragged, the segment converted from the
// node tool bar; two Undo commands: the saved file is the same, byte for byte.
void TstMainCommands::nodeEditOfDrawnCurveUndoes()
{
    newDocument();
    DocView* view = m_scene->docView();
    QVERIFY(view);
    QWidget* viewport = view->viewport();
    // `button` is the one that caused the event, `buttons` the ones held afterwards. A press names
    // the left button in both, a release only in the first, and a move while dragging only in the
    // second. The tools can tell a drag from a hover only if these are right.
    const auto send = [&](QEvent::Type type, const QPoint& pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, pos, viewport->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
        // The event loop runs between the user's events, as it does in the program.
        QCoreApplication::processEvents();
    };
    const auto hover = [&](const QPoint& p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton); };
    const auto press = [&](const QPoint& p) { send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton); };
    const auto moveHeld = [&](const QPoint& p) { send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton); };
    const auto release = [&](const QPoint& p) { send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton); };
    // Goes through the middle as well as the end, so a tool sees more than one movement with the
    // button held, as with a real drag.
    const auto drag = [&](const QPoint& from, const QPoint& to) {
        hover(from);
        press(from);
        moveHeld((from + to) / 2);
        moveHeld(to);
        release(to);
    };

    // The pen tool from the painting pop-up: a click, then two presses that pull handles, one more
    // click, and "Finished" from the end menu.
    auto* painting = m_window->drawToolBar()->findChild<QToolButton*>(QStringLiteral("btn_drawPainting"));
    commandAction(painting->menu()->actions(), ToolType::Bezier)->trigger();
    QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Bezier);
    // Chooses "Finished" in place of the user. The hook has to be in place before the right click
    // that opens the menu, and is removed straight after it.
    setEndMenuHookForTests([](QMenu& menu) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->data().toInt() == EndFinished)
                return a;
        return nullptr;
    });
    // Viewport pixels, with y growing downwards. The four nodes lie 100 apart on one line through
    // the middle, so only the pulled handles bend the curve.
    const QPoint c = viewport->rect().center();
    const QPoint a = c + QPoint(-150, 0), b = c + QPoint(-50, 0), d = c + QPoint(50, 0), e = c + QPoint(150, 0);
    hover(a);
    press(a);
    release(a);
    drag(b, b + QPoint(20, -40));
    drag(d, d + QPoint(20, 40));
    hover(e);
    press(e);
    release(e);
    send(QEvent::MouseButtonPress, e + QPoint(30, 30), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, e + QPoint(30, 30), Qt::RightButton, Qt::NoButton);
    setEndMenuHookForTests({});
    const ZurDocPtr doc = m_scene->doc();
    QCOMPARE(int(doc->getShapeList().size()), 1);
    const auto curve = std::dynamic_pointer_cast<BezierEntity>(doc->getShapeList().front());
    QVERIFY(curve);
    // Four nodes give three segments; index 1 is the middle one, between the two nodes with
    // handles.
    QCOMPARE(curve->getBezierPaths().front().segments.size(), size_t(3));

    // The folder and the saved curve are removed when this object goes out of scope, so it has to
    // live as long as `path` is used.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("curve.orzr"));
    QVERIFY(m_window->docViewDock()->saveAsPath(m_scene, path));
    const auto bytes = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray saved = bytes();
    QVERIFY(!saved.isEmpty());

    // The node tool from the draw tool bar takes the drawn curve.
    QToolBar* bar = m_window->drawToolBar();
    CAction* nodeTool = commandAction(bar->actions(), ToolType::Edit);
    QVERIFY(nodeTool);
    QCOMPARE(nodeTool->icon().isNull(), false);
    QTest::mouseClick(bar->widgetForAction(nodeTool), Qt::LeftButton);
    QCOMPARE(DrawToolInteractive::instance()->currentType(), ToolType::Edit);
    QVERIFY(m_window->nodeToolBar()->isVisibleTo(m_window));
    CAction* toLine = commandAction(m_window->nodeToolBar()->actions(), NodeEditableObject::OpToLine);
    // Nothing of the curve is picked yet, so there is no segment that could be converted.
    QVERIFY(!toLine->isEnabled());

    // The middle segment clicked: a cubic, so "Convert to line" is offered.
    const BezierSegment middle = curve->getBezierPaths().front().segments[1];
    // The point halfway along the segment's parameter, found from the curve itself. The middle
    // between its end nodes could lie beside the curve, since the handles bend it.
    const PointF2d onMiddle = middle.pointAt(0.5);
    const QPoint m = view->mapFromScene(QPointF(onMiddle.x(), onMiddle.y()));
    hover(m);
    press(m);
    release(m);
    QVERIFY(toLine->isEnabled());

    // The node between the first and the middle segment dragged, then the middle segment made a line.
    const QPoint node = view->mapFromScene(QPointF(middle[0].x(), middle[0].y()));
    drag(node, node + QPoint(-10, 25));
    const BezierSegment dragged = curve->getBezierPaths().front().segments[1];
    QVERIFY(std::abs(dragged[0].x() - middle[0].x()) > 1e-3 || std::abs(dragged[0].y() - middle[0].y()) > 1e-3);
    QWidget* button = m_window->nodeToolBar()->widgetForAction(toLine);
    // The bar slides open first.
    QTRY_VERIFY(button && button->isVisible() && button->width() > 4);
    QTest::mouseClick(button, Qt::LeftButton);
    // Degree 1 is a straight line; before the click the segment was a cubic.
    QCOMPARE(curve->getBezierPaths().front().segments[1].degree, uint64_t(1));

    // Two steps in reverse order: the first takes back the conversion, the second the dragged
    // node. Each action must therefore have made exactly one undo step.
    emit m_window->signal_mainAct(idOf(A::Undo));
    emit m_window->signal_mainAct(idOf(A::Undo));
    QVERIFY(m_window->docViewDock()->saveDocument(m_scene));
    // Comparing the whole file demands that Undo gives back the exact numbers, not just close
    // ones, and that saving the same content twice writes the same bytes.
    QCOMPARE(bytes(), saved);
}

// ---- Material names ---------------------------------------------------------------------------------

void TstMainCommands::materialNames_data()
{
    // The expected rules depend on the index. In the first sixteen pens, "Default" takes the
    // material name of that index and a Chinese material name is translated only at its own index.
    // So "皮草" becomes "Fur" at index 1 but stays at index 2, and "Default" becomes "Opaque
    // Acrylic" at 7 but stays at 16. Names of the user are left alone.
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("defaults, Chinese, English, other")
        << 20 << QStringList {"Default", "皮草",     "皮草",    "Wooden", "my pen", "软木",     "",
                              "Default", "光敏印章", "Peel",    "可乐罐", "石头",   "氧化金属", "陶制品",
                              "漆涂层",  "不锈钢",   "Default", "皮草",   "Stone",  "x"}
        << QStringList {"Eco-Friendly Paper",
                        "Fur",
                        "皮草",
                        "Wooden",
                        "my pen",
                        "软木",
                        "",
                        "Opaque Acrylic",
                        "Photosensitive Seal",
                        "Peel",
                        "Coke Can",
                        "Stone",
                        "Oxidized Metal",
                        "Pottery",
                        "Paint Coating",
                        "Stainless Steel",
                        "Default",
                        "皮草",
                        "Stone",
                        "x"};
    // The third pen shows the name for index 2, "Bamboo". A short array must be handled without
    // reaching for the pens up to sixteen that are not there.
    QTest::newRow("fewer than sixteen pens")
        << 3 << QStringList {"环保纸", "Fur", "Default"} << QStringList {"Eco-Friendly Paper", "Fur", "Bamboo"};
    QTest::newRow("no pens") << 0 << QStringList {} << QStringList {};
    // Only exact matches are replaced: a small letter or a trailing blank makes it the user's own
    // name.
    QTest::newRow("case and padding count")
        << 3 << QStringList {"default", "fur ", "BAMBOO"} << QStringList {"default", "fur ", "BAMBOO"};
}

void TstMainCommands::materialNames()
{
    QFETCH(int, count);
    QFETCH(QStringList, names);
    QFETCH(QStringList, expected);
    // Names are stored as UTF-8 in a fixed buffer. qstrncpy() cuts a text that is too long and
    // always ends it with a zero; a Chinese character takes three bytes, so fewer of them fit.
    ZurPenArray pens(count);
    for (int i = 0; i < count; ++i)
        qstrncpy(pens[size_t(i)].penName, names[i].toUtf8().constData(), kPenNameBytes);
    MainWindow::applyMaterialNames(pens);
    // The number of pens must not change, above all not grow to sixteen for a short list.
    QCOMPARE(int(pens.size()), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(QString::fromUtf8(pens[size_t(i)].penName), expected[i]);
}

// The same rules on the stored parameter set, for both of its lists, `pens` and `defaultPens`. The
// indices are chosen at the edges: 0 and 15 are the first and last that may change, and 20 lies
// beyond them.
void TstMainCommands::materialNamesOfParameterSet()
{
    ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    qstrncpy(param.pens[1].penName, "皮草", kPenNameBytes);
    qstrncpy(param.pens[2].penName, "皮草", kPenNameBytes);
    qstrncpy(param.pens[20].penName, "Default", kPenNameBytes);
    qstrncpy(param.defaultPens[0].penName, "环保纸", kPenNameBytes);
    qstrncpy(param.defaultPens[15].penName, "Default", kPenNameBytes);
    ZurParamMgr::instance()->setZurParam(param, 0);
    // Read after setZurParam() and before the renaming, so that any difference later can only come
    // from initMaterialList(). A file that does not exist reads as empty both times and compares
    // equal.
    const QByteArray fileBefore = [] {
        QFile f(QDir(ZurDirMgr::configPath().toQString()).filePath(QStringLiteral("lcsparam.cfg")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    m_window->initMaterialList();
    const ZurParam& after = ZurParamMgr::instance()->getZurParam(0);
    QCOMPARE(QString::fromUtf8(after.pens[1].penName), QStringLiteral("Fur"));
    QCOMPARE(QString::fromUtf8(after.pens[2].penName), QStringLiteral("皮草"));
    QCOMPARE(QString::fromUtf8(after.pens[20].penName), QStringLiteral("Default"));
    QCOMPARE(QString::fromUtf8(after.defaultPens[0].penName), QStringLiteral("Eco-Friendly Paper"));
    QCOMPARE(QString::fromUtf8(after.defaultPens[15].penName), QStringLiteral("Stainless Steel"));
    // Memory only: the parameter file is the save commands' to write.
    QFile f(QDir(ZurDirMgr::configPath().toQString()).filePath(QStringLiteral("lcsparam.cfg")));
    QCOMPARE(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), fileBefore);
}

// ---- Commands of the main road, view marks ------------------------------------------------------------

void TstMainCommands::sortShowsSortBarAndPaths()
{
    newDocument();
    QSignalSpy main(m_window, &MainWindow::signal_mainAct);
    CAction* sort = m_window->findAction(A::Sort, true);
    CAction* paths = m_window->findAction(A::ShowPaths, true);
    QVERIFY(sort && paths && sort->isCheckable());
    // Turned off by hand, so that the check below can show that sorting turned it on.
    paths->setEnabled(false);

    sort->trigger();
    QVERIFY(sort->isChecked());
    QVERIFY(m_window->sortToolBar()->isVisibleTo(m_window));
    QVERIFY(paths->isEnabled());
    // The arrows are drawn by the canvas from a flag outside the window, so the flag is checked
    // along with the button's state.
    QVERIFY(isShowPathArrows());
    QCOMPARE(main.count(), 1);
    QCOMPARE(MainActionId(main.last().first().toInt()), A::Sort);

    sort->trigger();
    QVERIFY(!m_window->sortToolBar()->isVisibleTo(m_window));
    QVERIFY(!paths->isEnabled());
    QVERIFY(!isShowPathArrows());
    // The command is announced when sorting is turned off as well; a receiver has to look at the
    // state and not take each signal as a start.
    QCOMPARE(main.count(), 2);
}

void TstMainCommands::viewToggles()
{
    QMenu* state = menu("menu_state");
    CAction* grid = commandAction(state->actions(), idOf(A::ShowGrid));
    CAction* ruler = commandAction(state->actions(), idOf(A::ShowRuler));
    CAction* snap = commandAction(state->actions(), idOf(A::GridSnap));
    QVERIFY(grid && ruler && snap);
    QVERIFY(grid->isCheckable() && ruler->isCheckable() && snap->isCheckable());
    QCOMPARE(grid->text(), QStringLiteral("Show grid"));

    // The start value is whatever earlier tests or the settings left. The test compares with it
    // and ends after two clicks where it began.
    const bool gridWas = UiParam::get().showGrid;
    QCOMPARE(grid->isChecked(), gridWas);
    grid->trigger();
    QCOMPARE(UiParam::get().showGrid, !gridWas);
    grid->trigger();
    QCOMPARE(UiParam::get().showGrid, gridWas);

    // setChecked() does not emit triggered(), so this only fixes the starting point without
    // running the command. trigger() then flips the tick to on and runs it.
    snap->setChecked(false);
    snap->trigger(); // on, and remembered
    QVERIFY(UiParam::get().isSnapGrid);
    // The default of -1 would show up if the value had never been stored, which 0 could not tell
    // from "off".
    QCOMPARE(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("SnapGrid"), -1), 1);
    // The remembered value comes back without being stored again.
    ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("SnapGrid"), 0);
    m_window->initSnapGrid();
    QVERIFY(!UiParam::get().isSnapGrid);
    QVERIFY(!snap->isChecked());
    QCOMPARE(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("SnapGrid"), -1), 0);

    // The others road reads the tick of its own sender.
    auto* rulerOff = othersAction(A::ShowRuler);
    rulerOff->setCheckable(true);
    rulerOff->setChecked(true);
    rulerOff->trigger(); // unticks
    QVERIFY(!UiParam::get().showRuler);
    rulerOff->trigger();
    QVERIFY(UiParam::get().showRuler);
}

// The canvas menu's "Snap grid" is the view command's switch: the same tick, and the choice is
// remembered for the next start.
void TstMainCommands::canvasMenuSnapGrid()
{
    CAction* snap = commandAction(menu("menu_state")->actions(), idOf(A::GridSnap));
    QVERIFY(snap);
    // The second argument says whether the choice is stored. Here it is; further down the same
    // call with false changes only the current state, so that initSnapGrid() has something to
    // bring back.
    m_window->setSnapGrid(false, true);
    const DocSceneHandle scene = newDocument();
    DocView* view = scene->docView();
    QVERIFY(view);
    PickTool::setMenuHookForTests([](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions()) {
            if (action->property("type").toInt() == PickTool::SnapGrid)
                return action;
        }
        return nullptr;
    });
    // quit() ends whatever the pick tool was doing, so each call starts from rest. The point lies
    // 30 pixels in from the top right corner, where this empty document has no object, since a
    // click on an object gives a different menu.
    const auto rightClickOnEmptyCanvas = [view] {
        DrawToolInteractive::instance()->tool(ToolType::Pick)->quit();
        QWidget* vp = view->viewport();
        const QPoint pos(vp->width() - 30, 30);
        for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton;
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton;
            QMouseEvent e(type, pos, vp->mapToGlobal(pos), button, held, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        }
    };

    // The menu hook picks the item, so the menu does not wait for the user. The first click turns
    // snapping on, the second one further down turns it off.
    rightClickOnEmptyCanvas();
    QVERIFY(isSnapGridEnabled());
    QVERIFY(snap->isChecked());
    QCOMPARE(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("SnapGrid"), -1), 1);
    // The next start takes it from there.
    m_window->setSnapGrid(false, false);
    m_window->initSnapGrid();
    QVERIFY(isSnapGridEnabled());
    QVERIFY(snap->isChecked());

    rightClickOnEmptyCanvas();
    QVERIFY(!isSnapGridEnabled());
    QVERIFY(!snap->isChecked());
    QCOMPARE(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("SnapGrid"), -1), 0);
    PickTool::setMenuHookForTests({});
}

// A picture on the canvas, "Picture Editing" from the canvas menu, one eraser stroke and Finish:
// exactly the erased pixels change, in one document step that one Undo takes back.
void TstMainCommands::pictureEditingFromTheCanvasMenu()
{
    const DocSceneHandle scene = newDocument();
    DocView* view = scene->docView();
    QVERIFY(view);
    // An opaque gradient in which no two pixels are alike: red is x * 3, at most 237, and green y
    // * 5, at most 245, so neither leaves the range up to 255. Any changed or shifted pixel can be
    // seen in the comparison.
    QImage original(80, 50, QImage::Format_ARGB32);
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            original.setPixel(x, y, qRgba(x * 3, y * 5, 90, 255));
    auto picture = std::make_shared<ImageEntity>("picture");
    QCOMPARE(picture->changeOriginalImage(utils::Image::fromQImage(original, 254, 254)), kErrSuccess);
    picture->changeFilePath("/pictures/p.png");
    QCOMPARE(scene->doc()->addShape(ShapeList {picture}), kErrSuccess);
    scene->selectObject(scene->objectOf(picture.get()), true);
    // The steps that led here, so that the edit can be shown to add exactly one.
    const int steps = int(scene->doc()->getUndoList().size());

    QStringList offered;
    // Notes each text up to the chosen item. If the item is missing, the list covers the whole
    // menu and is printed by the failing check.
    PickTool::setMenuHookForTests([&](QMenu& menu) -> QAction* {
        for (QAction* action : menu.actions()) {
            offered << action->text();
            if (action->property("type").toInt() == PickTool::PictureEditing)
                return action;
        }
        return nullptr;
    });
    QImage edited;
    int editors = 0;
    answerDialogs([&](QDialog* d) {
        auto* editor = qobject_cast<Filerobot*>(d);
        if (!editor)
            return 0;
        ++editors;
        // The eraser from the tool bar, one press and release at picture pixel (40, 25).
        for (QAction* a : editor->toolBar()->actions()) {
            if (qobject_cast<CAction*>(a)->value().toInt() == 1)
                a->trigger();
        }
        MyQGraphicsView* v = editor->view();
        // The middle of pixel (40, 25), not its corner, so that rounding to a viewport pixel does
        // not land on the neighbour.
        const QPoint at = v->mapFromScene(QPointF(40.5, 25.5));
        QTest::mousePress(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(v->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        // Taken while the editor is open, as the picture is to be compared with what the document
        // gets afterwards. Both sides are converted to one format, because images of different
        // formats do not compare equal.
        edited = v->image().convertToFormat(QImage::Format_ARGB32);
        return 1; // Finish
    });
    // The editor prints this line for each run. Announcing it keeps it out of the output, and the
    // test fails if the line does not come.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^_img.format()"));
    DrawToolInteractive::instance()->tool(ToolType::Pick)->quit();
    QWidget* vp = view->viewport();
    const QPoint pos = view->mapFromScene(scene->objectOf(picture.get())->sceneBoundingRect().center());
    for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::RightButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton;
        QMouseEvent e(type, pos, vp->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    }
    // The hooks capture local variables by reference, so they are removed as soon as the click is
    // done.
    PickTool::setMenuHookForTests({});
    answerDialogs(nullptr);
    QVERIFY2(offered.contains(QCoreApplication::translate("PickTool", "Picture Editing")),
             qPrintable(offered.join('|')));
    QCOMPARE(editors, 1);

    // The same entity holds the edited pixels; only the erased ones differ from the original.
    QCOMPARE(scene->doc()->getShapeList().front().get(), static_cast<ShapeEntity*>(picture.get()));
    QCOMPARE(int(scene->doc()->getUndoList().size()), steps + 1);
    const QImage now = picture->getOriginalImage().toQImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(now, edited);
    // At least one pixel must differ, and the one under the press must be fully transparent. That
    // pixels outside the stroke are untouched follows from `now` being equal to the editor's own
    // result.
    int changed = 0;
    for (int y = 0; y < now.height(); ++y)
        for (int x = 0; x < now.width(); ++x)
            changed += now.pixel(x, y) != original.pixel(x, y) ? 1 : 0;
    QVERIFY(changed > 0);
    QCOMPARE(qAlpha(now.pixel(40, 25)), 0);
    // The pixels no longer match the file, so the entity must forget its path. Undo brings back
    // both the pixels and the path.
    QVERIFY(picture->getFilePath().empty());

    // One Undo (command 16) gives the original entity back.
    mainAction(A::Undo)->trigger();
    QCOMPARE(int(scene->doc()->getUndoList().size()), steps);
    QCOMPARE(picture->getOriginalImage().toQImage().convertToFormat(QImage::Format_ARGB32), original);
    QCOMPARE(picture->getFilePath(), std::string("/pictures/p.png"));
}

void TstMainCommands::viewMenuMask()
{
    QMenu* check = menu("menu_check");
    QList<CAction*> actions;
    for (int bit : {1, 2, 4}) {
        auto* a = new CAction(QStringLiteral("view %1").arg(bit), check);
        a->setValue(bit);
        a->setCheckable(true);
        check->addAction(a);
        connect(a, SIGNAL(triggered(bool)), m_window, SLOT(slot_viewChanged()));
        actions << a;
    }
    // The record is copied, changed and set as a whole. The ticks are brought in line afterwards,
    // since each action starts unticked and the mask starts at 0.
    UiParam record = UiParam::get();
    record.mainViewValue = 0;
    UiParam::instance()->set(record);
    m_window->updateViewMenuChecks(0);

    // Each click flips one bit: 0 becomes 2, then 2 + 4 = 6, then 4 when the second action is
    // unticked. The other bits must not be lost on the way.
    actions[1]->trigger();
    QCOMPARE(UiParam::get().mainViewValue, 2);
    actions[2]->trigger();
    QCOMPARE(UiParam::get().mainViewValue, 6);
    actions[1]->trigger();
    QCOMPARE(UiParam::get().mainViewValue, 4);
    QVERIFY(!actions[0]->isChecked() && !actions[1]->isChecked() && actions[2]->isChecked());
    // The other direction: 3 is 1 + 2, so the first two get their ticks and the third loses its
    // own.
    m_window->updateViewMenuChecks(3);
    QVERIFY(actions[0]->isChecked() && actions[1]->isChecked() && !actions[2]->isChecked());
    // The menu belongs to the window and would carry these actions into later tests. Deleting them
    // also takes them out of the menu and drops their connections.
    qDeleteAll(actions);
}

void TstMainCommands::transformDialogIsOne()
{
    auto dialogs = [] {
        QList<MatrixDialog*> found;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<MatrixDialog*>(w))
                found << d;
        return found;
    };
    // Holds only if no earlier test opened the window, since hidden ones are found as well.
    QVERIFY(dialogs().isEmpty());
    emit m_window->signal_mainAct(idOf(A::Transform));
    QCOMPARE(dialogs().size(), 1);
    QVERIFY(dialogs().first()->isVisible());
    dialogs().first()->hide();
    // The keyboard shortcut has its own id and its own signal, but must bring back the hidden
    // window and not make a second one.
    emit ShortKeyMgr::instance()->signal_shortkeyTriggered(idOf(A::KeyTransform));
    QCOMPARE(dialogs().size(), 1);
    QVERIFY(dialogs().first()->isVisible());
    // Other ids show nothing.
    dialogs().first()->hide();
    m_window->slot_signale_mainAct(idOf(A::ArrayOff));
    QVERIFY(!dialogs().first()->isVisible());
}

// The transform window over the real tabs: opened by its shortcut, it rotates the selection of
// the current document, follows the tab switches and lets go of a closed document.
void TstMainCommands::transformDialogFollowsDocuments()
{
    emit ShortKeyMgr::instance()->signal_shortkeyTriggered(idOf(A::KeyTransform));
    MatrixDialog* dialog = transformDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    // Some of these controls are push buttons and others only react to the mouse, so the way to
    // click depends on the type. A missing name fails the test here and returns from the lambda
    // alone.
    auto click = [dialog](const char* name) {
        QWidget* w = dialog->findChild<QWidget*>(QLatin1String(name));
        QVERIFY2(w, name);
        if (auto* b = qobject_cast<QPushButton*>(w))
            b->click();
        else
            QTest::mouseClick(w, Qt::LeftButton);
    };
    auto field = [dialog](const char* name) { return dialog->findChild<QDoubleSpinBox*>(QLatin1String(name)); };

    DocSceneHandle first = newDocument();
    const ShapePtr a = square("A", 0);
    first->doc()->addShape(ShapeList {a});
    first->doc()->selectShape(ShapeList {a});
    QCOMPARE(dialog->rotatePage()->scene(), first);
    QVERIFY(dialog->rotatePage()->isEnabled());
    click("btn_rotate");
    QCOMPARE(field("spin_rotate_angle")->value(), 30.0);
    click("btn_apply");
    QVERIFY(std::abs(a->getRotatedAngle() - 30) < 1e-4);
    // The second Apply must leave the angle at 30. The page sets the angle of the object and does
    // not add to it, so two clicks do not give 60.
    click("btn_apply");
    QVERIFY2(std::abs(a->getRotatedAngle() - 30) < 1e-4, QByteArray::number(a->getRotatedAngle()));

    // A second document with a wider shape: the pages follow the tab on top.
    DocSceneHandle second = newDocument();
    // Chosen to differ from A in every value the pages show: 40 wide instead of 10 and centred on
    // 100 instead of 0. A page that kept the old document could not show these numbers by chance.
    auto b = std::make_shared<RectangleEntity>("B");
    b->changeWidth(40);
    b->changeHeight(4);
    b->translate(100, 0);
    second->doc()->addShape(ShapeList {b});
    second->doc()->selectShape(ShapeList {b});
    QCOMPARE(dialog->sizePage()->scene(), second);
    QCOMPARE(field("spin_size_width")->value(), 40.0);
    QVERIFY(m_window->docViewDock()->selectDoc(QString::fromStdString(first->uuid())));
    QCOMPARE(dialog->sizePage()->scene(), first);
    // Switching tabs starts the pick tool, which leaves nothing selected: the pages show that.
    QCOMPARE(dialog->rotatePage()->isEnabled(), !first->selectedObjects(false).empty());
    first->doc()->selectShape(ShapeList {a});
    QVERIFY(dialog->rotatePage()->isEnabled());
    // Computed from the shape's own bounds, since the rotation above changed them. The field shows
    // rounded numbers, hence the tolerance of 0.01.
    const double centreA = (a->getRange().left() + a->getRange().right()) / 2;
    QVERIFY2(std::abs(field("spin_rotate_cx")->value() - centreA) < 0.01,
             QByteArray::number(field("spin_rotate_cx")->value()) + " vs " + QByteArray::number(centreA));
    QVERIFY(m_window->docViewDock()->selectDoc(QString::fromStdString(second->uuid())));
    second->doc()->selectShape(ShapeList {b});
    QCOMPARE(dialog->rotatePage()->scene(), second);
    QCOMPARE(field("spin_rotate_cx")->value(), 100.0);
    // The home tab leaves the pages on the last document.
    QVERIFY(m_window->docViewDock()->selectDoc(
        QString::fromStdString(m_window->docViewDock()->tabs().first().scene->uuid())));
    QCOMPARE(dialog->sizePage()->scene(), second);
    QVERIFY(dialog->sizePage()->isEnabled());
    QVERIFY(m_window->docViewDock()->selectDoc(QString::fromStdString(second->uuid())));
    // Nothing selected there: every page shows disabled.
    second->doc()->selectShape(ShapeList {});
    for (MatrixBase* page : dialog->pages())
        QVERIFY(!page->isEnabled());

    // Closing the first document while its tab is on top leaves the home tab behind the second:
    // close the second, then the first, so that no document follows.
    QVERIFY(m_window->docViewDock()->closeDoc(QString::fromStdString(second->uuid())));
    QCOMPARE(dialog->rotatePage()->scene(), first);
    first->doc()->selectShape(ShapeList {a});
    QVERIFY(dialog->rotatePage()->isEnabled());
    // A weak pointer does not keep the scene alive; it becomes null when the last strong handle is
    // gone, which is how the end of the test sees a window that still holds one.
    const QWeakPointer<DocScene> weak = first;
    const QRectF before
        = QRectF(a->getRange().left(), a->getRange().bottom(), a->getRange().width(), a->getRange().height());
    QVERIFY(m_window->docViewDock()->closeDoc(QString::fromStdString(first->uuid())));
    for (MatrixBase* page : dialog->pages()) {
        QVERIFY(!page->isEnabled());
        QVERIFY(page->scene().isNull());
    }
    // No document is left, yet the controls are still operated. `a` is kept alive by this test, so
    // a page that still knew it would turn it to 90 or make a copy; angle and bounds must stay as
    // they were.
    field("spin_rotate_angle")->setValue(90);
    click("btn_apply");
    click("btn_applyToCopy");
    QVERIFY(std::abs(a->getRotatedAngle() - 30) < 1e-4);
    QCOMPARE(QRectF(a->getRange().left(), a->getRange().bottom(), a->getRange().width(), a->getRange().height()),
             before);
    dialog->hide();
    // The handles of the test itself have to go before the wait below, m_scene included, or the
    // scene would live on because of them.
    m_scene.reset();
    first.reset();
    second.reset();
    // The window keeps nothing of the closed document.
    QTRY_VERIFY(weak.isNull());
}

// The transform window speaks the language chosen after it was made, stays a window of the main
// window (so the window manager keeps it above it and it ends with it).
void TstMainCommands::transformDialogFollowsLanguageAndWindow()
{
    // Sets the starting language, because the texts of the window are compared and earlier tests
    // may have changed it.
    othersAction(A::LanguageEnglish)->trigger();
    emit m_window->signal_mainAct(idOf(A::Transform));
    MatrixDialog* dialog = transformDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->parentWidget(), static_cast<QWidget*>(m_window));
    QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);

    // Collects the title, a button, a label and a check box, so that each kind of text is covered.
    // Object names are used for the search, as they do not change with the language.
    const auto texts = [dialog] {
        QStringList list {dialog->windowTitle()};
        for (const char* name : {"btn_applyToCopy", "label_9", "check_rotate_relative"}) {
            QWidget* w = dialog->findChild<QWidget*>(QLatin1String(name));
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                list << b->text();
            else if (auto* l = qobject_cast<QLabel*>(w))
                list << l->text();
        }
        return list;
    };
    QCOMPARE(texts(), (QStringList {"Transform", "Apply copy", "Angle", "Relative center"}));
    // The window exists and is open during the switch, so it has to renew its texts itself; it is
    // not made again.
    othersAction(A::LanguageChinese)->trigger();
    QCOMPARE(texts(), (QStringList {"变换", "应用复制", "角度", "相对中心"}));
    othersAction(A::LanguageEnglish)->trigger();
    QCOMPARE(texts(), (QStringList {"Transform", "Apply copy", "Angle", "Relative center"}));
    dialog->hide();
}

void TstMainCommands::autoSaveInterval_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("interval");
    // Minutes become milliseconds: 10 * 60000 = 600000. Anything below one minute counts as one.
    // 40000 minutes would be 2,400,000,000 ms, more than an int holds, so the interval stops at
    // INT_MAX.
    QTest::newRow("10 minutes") << 10 << 600000;
    QTest::newRow("0 minutes saves once a minute") << 0 << 60000;
    QTest::newRow("negative") << -5 << 60000;
    QTest::newRow("beyond an int of ms") << 40000 << INT_MAX;
}

void TstMainCommands::autoSaveInterval()
{
    QFETCH(int, minutes);
    QFETCH(int, interval);
    m_window->setAutoSave(true, &minutes);
    QCOMPARE(m_window->autoSaveTimer()->interval(), interval);
    QVERIFY(m_window->autoSaveTimer()->isActive());
    // Turning it off needs no interval, so null is passed. The timer stops but keeps its last
    // interval, as the check after it shows.
    m_window->setAutoSave(false, nullptr);
    QVERIFY(!m_window->autoSaveTimer()->isActive());
    QCOMPARE(m_window->autoSaveTimer()->interval(), interval);
}

// ---- Settings dialog --------------------------------------------------------------------------------

void TstMainCommands::settingsOkStores()
{
    UiParam record = UiParam::get();
    record.autoSaveEnable = false;
    record.autoSaveInterval = 0; // hand-edited file: the dialog holds it at a minute
    record.pasteOffsetX = 5;
    UiParam::instance()->set(record);
    m_window->setAutoSave(false, nullptr);
    ZurParam param0 = ZurParamMgr::instance()->getZurParam(0);
    param0.sysParam.smoothLevel = 2;
    // Stands for the fields the dialog does not show. It must still be 77 after OK, which fails if
    // the dialog writes back a fresh record.
    param0.sysExtraInt = 77;
    ZurParamMgr::instance()->setZurParam(param0, 0);

    QString shownInterval;
    // Runs while the dialog is open and plays the user: it reads the interval shown, changes some
    // fields and answers OK. Controls are found by object name and used without a check, so a
    // renamed one ends the test run.
    answerDialogs([&](QDialog* d) {
        shownInterval = d->findChild<QLineEdit*>(QStringLiteral("edit_saveInterval"))->text();
        d->findChild<QGroupBox*>(QStringLiteral("group_autoSave"))->setChecked(true);
        d->findChild<QLineEdit*>(QStringLiteral("edit_paste_offsetx"))->setText(QStringLiteral("7.5"));
        d->findChild<QLineEdit*>(QStringLiteral("edit_paste_offsety"))->setText(QStringLiteral("2.25"));
        auto* smooth = d->findChild<QComboBox*>(QStringLiteral("combo_smooth"));
        // The level is looked up by the item's data, so the test does not depend on the order of
        // the entries or their texts.
        smooth->setCurrentIndex(smooth->findData(4));
        return 1;
    });
    m_window->findChild<QAction*>(QStringLiteral("action_systemSetting"))->trigger();

    // The record said 0, but the dialog shows 1, and that is what OK stores and what gives the
    // 60000 ms below.
    QCOMPARE(shownInterval, QStringLiteral("1"));
    const QJsonObject file = readUiParamFile();
    QCOMPARE(file.value(QStringLiteral("autoSaveInterval")).toInt(), 1);
    QCOMPARE(file.value(QStringLiteral("autoSaveEnable")).toBool(), true);
    // 7.5 and 2.25 can be held exactly in a float, so comparing them directly is sound here; a
    // value such as 0.1 would need a tolerance.
    QCOMPARE(file.value(QStringLiteral("pasteOffsetX")).toDouble(), 7.5);
    QCOMPARE(UiParam::get().pasteOffsetY, 2.25f);
    QCOMPARE(DocScene::pasteOffset(), QPointF(7.5, 2.25));
    QVERIFY(m_window->autoSaveTimer()->isActive());
    QCOMPARE(m_window->autoSaveTimer()->interval(), 60000);
    // The new level must arrive in two places: in the stored parameter set and in the drawing code
    // that uses it at once.
    QCOMPARE(int(ZurParamMgr::instance()->getZurParam(0).sysParam.smoothLevel), 4);
    QCOMPARE(ZurParamMgr::instance()->getZurParam(0).sysExtraInt, 77);
    QCOMPARE(Canvas2d::smoothLevel(), 4);

    // The timer and the smoothing level are global and not covered by cleanup().
    m_window->setAutoSave(false, nullptr);
    Canvas2d::setSmoothLevel(2);
}

void TstMainCommands::settingsCancelStoresNothing()
{
    // Saved first, so that the file matches the record. Any difference in its bytes afterwards
    // comes from the dialog.
    UiParam::instance()->save();
    const QByteArray fileBefore = uiParamFileBytes();
    const UiParam before = UiParam::get();
    const QPointF offsetBefore = DocScene::pasteOffset();
    const int smoothBefore = ZurParamMgr::instance()->getZurParam(0).sysParam.smoothLevel;
    m_window->setAutoSave(false, nullptr);

    bool shown = false;
    answerDialogs([&](QDialog* d) {
        shown = true;
        d->findChild<QGroupBox*>(QStringLiteral("group_autoSave"))->setChecked(true);
        d->findChild<QLineEdit*>(QStringLiteral("edit_paste_offsetx"))->setText(QStringLiteral("99"));
        d->findChild<QComboBox*>(QStringLiteral("combo_smooth"))->setCurrentIndex(0);
        return 0;
    });
    m_window->slot_systemSetting();
    // Without this the checks below would also pass if the dialog had never opened.
    QVERIFY(shown);
    QCOMPARE(uiParamFileBytes(), fileBefore);
    QCOMPARE(UiParam::get().pasteOffsetX, before.pasteOffsetX);
    QCOMPARE(UiParam::get().autoSaveEnable, before.autoSaveEnable);
    QCOMPARE(DocScene::pasteOffset(), offsetBefore);
    QVERIFY(!m_window->autoSaveTimer()->isActive());
    QCOMPARE(int(ZurParamMgr::instance()->getZurParam(0).sysParam.smoothLevel), smoothBefore);
}

// OK changes only the pages' fields of the records as they are at that moment: what another window
// stored while the dialog was open stays, in memory and in uiparam.cfg.
void TstMainCommands::settingsKeepChangesMadeMeanwhile()
{
    m_window->setAutoSave(false, nullptr);
    // Known start values for the fields that are changed from both sides, so that a later value
    // can be traced to the dialog or to the change made meanwhile.
    ZurParam param0 = ZurParamMgr::instance()->getZurParam(0);
    param0.sysParam.smoothLevel = 2;
    param0.sysParam.reserved[0] = 0;
    param0.sysExtraInt = 1;
    ZurParamMgr::instance()->setZurParam(param0, 0);

    answerDialogs([&](QDialog* d) {
        // Meanwhile, elsewhere: the recent list, the focal distance, a language and set 0.
        UiParam::update([](UiParam& p) {
            p.historyDocuments = {"/tmp/meanwhile.orzr"};
            p.fBestFocalDistance = 211.5f;
            p.IsTips = 1;
        });
        // Taken fresh and stored back while the dialog is open. If the dialog kept its own copy
        // from the start and wrote that on OK, 9 and 42 would fall back to 0 and 1.
        ZurParam other = ZurParamMgr::instance()->getZurParam(0);
        other.sysParam.reserved[0] = 9;
        other.sysExtraInt = 42;
        ZurParamMgr::instance()->setZurParam(other, 0);

        // The part that belongs to the dialog. After OK both groups of changes must be present:
        // 0.75 and level 3 from here, the rest from above.
        d->findChild<QLineEdit*>(QStringLiteral("edit_move_smallstep"))->setText(QStringLiteral("0.75"));
        auto* smooth = d->findChild<QComboBox*>(QStringLiteral("combo_smooth"));
        smooth->setCurrentIndex(smooth->findData(3));
        return 1;
    });
    m_window->slot_systemSetting();

    const UiParam now = UiParam::get();
    QCOMPARE(now.historyDocuments, std::vector<std::string> {"/tmp/meanwhile.orzr"});
    QCOMPARE(now.fBestFocalDistance, 211.5f);
    QCOMPARE(now.IsTips, 1);
    QCOMPARE(now.keyboardSmallMoveStep, 0.75f);
    const QJsonObject file = readUiParamFile();
    QCOMPARE(file.value(QStringLiteral("historyDocuments")).toArray().size(), 1);
    QCOMPARE(file.value(QStringLiteral("fBestFocalDistance")).toDouble(), 211.5);
    QCOMPARE(file.value(QStringLiteral("keyboardSmallMoveStep")).toDouble(), 0.75);

    const ZurParam after = ZurParamMgr::instance()->getZurParam(0);
    QCOMPARE(int(after.sysParam.smoothLevel), 3);
    QCOMPARE(int(after.sysParam.reserved[0]), 9);
    QCOMPARE(after.sysExtraInt, 42);
    QCOMPARE(Canvas2d::smoothLevel(), 3);

    // Takes out what the meanwhile part put in, so that later tests do not find the made-up recent
    // file.
    UiParam::update([](UiParam& p) {
        p.historyDocuments.clear();
        p.IsTips = 0;
    });
    Canvas2d::setSmoothLevel(2);
}

// The open views take the grid at once; the work area typed on the General page does not become
// the stored field size.
void TstMainCommands::settingsApplyGridToOpenViews()
{
    newDocument();
    // value(0) gives null for an empty list, so a document without a view fails in the next check
    // and does not crash here.
    DocView* view = qobject_cast<DocView*>(m_window->docViewDock()->currentDoc()->views().value(0));
    QVERIFY(view);
    const float storedField = UiParam::get().fieldWidth;

    // Grid and work area are typed in the same run, because the two must behave differently: the
    // grid is stored and shown, the width is not stored as the field size.
    answerDialogs([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("edit_fixGrid"))->setText(QStringLiteral("25"));
        d->findChild<QLineEdit*>(QStringLiteral("edit_workArea_width"))->setText(QStringLiteral("300"));
        return 1;
    });
    m_window->slot_systemSetting();

    QCOMPARE(view->ruler()->gridSpacing(), 25);
    QVERIFY(view->ruler()->fixedGrid());
    QCOMPARE(readUiParamFile().value(QStringLiteral("fixGridInterval")).toInt(), 25);
    QCOMPARE(float(readUiParamFile().value(QStringLiteral("workAreaWidth")).toDouble()), storedField);

    // Runs the dialog once more with the old width and a grid of 10. That checks a second change
    // of an open view and leaves the settings in a plain state for the next tests.
    answerDialogs([&](QDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("edit_fixGrid"))->setText(QStringLiteral("10"));
        d->findChild<QLineEdit*>(QStringLiteral("edit_workArea_width"))->setText(QString::number(double(storedField)));
        return 1;
    });
    m_window->slot_systemSetting();
    QCOMPARE(view->ruler()->gridSpacing(), 10);
}

void TstMainCommands::cancelledDialogsEmitNothing()
{
    newDocument();
    QSignalSpy others(m_window, &MainWindow::signal_othersAct);
    QStringList seen;
    answerDialogs([&](QDialog* d) {
        seen << d->metaObject()->className();
        return 0;
    });
    othersAction(A::MaterialTestArray)->trigger();
    // The command that was cancelled must not be announced. The three commands below are also
    // answered with 0, but they only show something, so their ids go on all the same.
    QCOMPARE(seen, QStringList {"MaterialTestArrayDlg"});
    QCOMPARE(others.count(), 0);

    // The program's small dialogs run and the id goes on to the document tabs.
    for (MainActionId id : {A::ShortcutKeys, A::DeviceInfo, A::About})
        othersAction(id)->trigger();
    QCOMPARE(seen, (QStringList {"MaterialTestArrayDlg", "ShortcutKeysDialog", "DeviceSettings", "AboutDialog"}));
    QCOMPARE(others.count(), 3);

    // A material test with a maximum below its minimum is refused with a message and stays open.
    seen.clear();
    QString message;
    // The dialog is accepted with 500 as minimum and 400 as maximum. The queued call runs only
    // when the event loop does, after the refusal, notes whether the dialog is still open and then
    // closes it, since otherwise the command would never return.
    answerDialogs(
        [&](QDialog* d) {
            d->findChild<QSpinBox*>(QStringLiteral("spinBox_Col_Min"))->setValue(500);
            d->findChild<QSpinBox*>(QStringLiteral("spinBox_Col_Max"))->setValue(400);
            QTimer::singleShot(0, d, [d, &seen] {
                seen << (d->isVisible() ? "still open" : "closed");
                d->reject();
            });
            return 1;
        },
        [&](const BoxRequest& request) {
            message = request.text;
            return int(CMessageBox::Ok);
        });
    othersAction(A::MaterialTestArray)->trigger();
    answerDialogs(nullptr);
    QCOMPARE(message, QStringLiteral("Incorrect data entered"));
    QCOMPARE(seen, QStringList {"still open"});
    // Still three: the refused and then closed material test announced nothing.
    QCOMPARE(others.count(), 3);
}

void TstMainCommands::penWindowCommand()
{
    QSignalSpy others(m_window, &MainWindow::signal_othersAct);
    CPenMgrDock* pens = m_window->penMgrDock();
    QVERIFY(pens && !pens->isVisible());
    othersAction(A::MaterialParameters)->trigger();
    QVERIFY(pens->isVisible());
    QVERIFY(pens->isWindow());
    // The window blocks the others, but the command returns at once, or the checks on the open
    // window could not run from here.
    QCOMPARE(pens->windowModality(), Qt::ApplicationModal);
    QCOMPARE(pens->windowTitle(), QStringLiteral("Material parameter settings"));
    QCOMPARE(others.count(), 1);
    // Escape closes it.
    QTest::keyClick(pens, Qt::Key_Escape);
    QVERIFY(!pens->isVisible());
}

// ---- Picture ----------------------------------------------------------------------------------------

void TstMainCommands::cutVariableTextKeepsItsSource()
{
    // A text whose content comes from a serial number, cut from one document.
    const DocSceneHandle first = newDocument();
    // The text holds only the uuid of its source. The source itself goes into the document with
    // the list passed to editShape(), so both are needed before the text can read it.
    auto source = std::make_shared<SequenceDataEntity>();
    SequenceDataParam param = source->getParam();
    param.startIndex = 41;
    param.currentIndex = 41;
    QCOMPARE(source->changeParam(param), kErrSuccess);
    const auto t = text("T", L"AB");
    t->changeEnableDataSource(true);
    t->changeDataSources({source->uuid()});
    DataSourceEntityList sources;
    sources.append(source->uuid(), source);
    QCOMPARE(first->doc()->addShape(ShapeList {t}), kErrSuccess);
    QCOMPARE(first->doc()->editShape(ShapeList {t}, t, sources), kErrSuccess);
    first->doc()->selectShape(ShapeList {t});
    first->cutSelection();
    QVERIFY(first->doc()->getShapeList().empty());
    // Changes after the cut do not reach what was cut.
    param.currentIndex = 77;
    // Changes the original entity to 77. The clipboard must hold its own copy from the time of the
    // cut, which is why 41 is expected further down.
    source->changeParam(param);

    // Pasted into a second document, the text still reads its source.
    const DocSceneHandle second = newDocument();
    QVERIFY(second->doc() != first->doc());
    second->paste(nullptr, 1);
    const ShapeList pasted = second->doc()->getShapeList();
    QCOMPARE(int(pasted.size()), 1);
    const DataSourceEntityList found = second->doc()->getDsEntityList(pasted.front());
    QCOMPARE(int(found.size()), 1);
    // The pasted source has the same uuid, so that the text still finds it, but is another object,
    // so that the two documents do not change each other's numbers.
    QCOMPARE(found[0].first, source->uuid());
    QVERIFY(found[0].second != source);
    QCOMPARE(found[0].second->getData(), std::wstring(L"41"));

    // The source is saved with the second document.
    const QString path = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("pasted-source.orzr"));
    QCOMPARE(second->doc()->saveAs(path.toStdWString()), kErrSuccess);
    // A document opened straight from the file, without a window, so what it holds can only come
    // from the saved data.
    const auto reopened = std::make_shared<ZurDoc>();
    QCOMPARE(reopened->open(path.toStdWString()), kErrSuccess);
    QCOMPARE(int(reopened->getShapeList().size()), 1);
    const DataSourceEntityList saved = reopened->getDsEntityList(reopened->getShapeList().front());
    QCOMPARE(int(saved.size()), 1);
    QCOMPARE(saved[0].second->getData(), std::wstring(L"41"));

    // A second paste, back into the first document, brings it there as well.
    first->paste(nullptr, 2);
    const ShapeList back = first->doc()->getShapeList();
    QCOMPARE(int(back.size()), 1);
    QCOMPARE(int(first->doc()->getDsEntityList(back.front()).size()), 1);
}

void TstMainCommands::groupCopiedIntoAnotherDocument()
{
    const DocSceneHandle first = newDocument();
    const ShapePtr a = square("A", -20), b = square("B", 0), c = square("C", 20);
    QCOMPARE(first->doc()->addShape(ShapeList {a, b, c}), kErrSuccess);
    first->doc()->selectShape(ShapeList {a, b, c});
    QCOMPARE(int(first->selectedObjects(false).size()), 3);
    // The grouping must add exactly one step, as the single Undo at the end has to take it back
    // completely.
    const int steps = int(first->doc()->getUndoList().size());

    // "Group" (command 19) and "Copy" (13) in the first document, "Paste" (14) in the second.
    mainAction(A::Group)->trigger();
    const ShapeList grouped = first->doc()->getShapeList();
    QCOMPARE(int(grouped.size()), 1);
    QCOMPARE(int(grouped.front()->type()), int(kShapeGroup));
    QCOMPARE(int(grouped.front()->getSubShapeList().size()), 3);
    QCOMPARE(int(first->doc()->getUndoList().size()), steps + 1);
    QCOMPARE(first->objectOf(grouped.front().get())->type(), QGraphicsItem::UserType + 22);
    // The new group is selected explicitly so that Copy takes the group, whatever grouping left
    // selected.
    first->doc()->selectShape(grouped);
    mainAction(A::Copy)->trigger();

    // The new document comes to the front, and the main commands go to the one in front. That is
    // how the same kind of action copies from the first and pastes into the second.
    const DocSceneHandle second = newDocument();
    QVERIFY(second->doc() != first->doc());
    mainAction(A::Paste)->trigger();
    const ShapeList pasted = second->doc()->getShapeList();
    QCOMPARE(int(pasted.size()), 1);
    QCOMPARE(int(pasted.front()->type()), int(kShapeGroup));
    QVERIFY(pasted.front() != grouped.front());

    const QString dir = quorix::test::tempRoot();
    const QString firstPath = QDir(dir).filePath(QStringLiteral("grouped-source.orzr"));
    const QString secondPath = QDir(dir).filePath(QStringLiteral("grouped-paste.orzr"));
    QVERIFY(m_window->docViewDock()->saveAsPath(first, firstPath));
    QVERIFY(m_window->docViewDock()->saveAsPath(second, secondPath));

    // Reopened, the pasted group is its own: a change of it leaves the source file's group alone.
    const auto reopenedFirst = std::make_shared<ZurDoc>();
    const auto reopenedSecond = std::make_shared<ZurDoc>();
    QCOMPARE(reopenedFirst->open(firstPath.toStdWString()), kErrSuccess);
    QCOMPARE(reopenedSecond->open(secondPath.toStdWString()), kErrSuccess);
    QCOMPARE(int(reopenedFirst->getShapeList().size()), 1);
    QCOMPARE(int(reopenedSecond->getShapeList().size()), 1);
    const ShapePtr source = reopenedFirst->getShapeList().front();
    const ShapePtr copy = reopenedSecond->getShapeList().front();
    // The copy needs its own uuids for the group and also for each shape inside it, or the two
    // groups could be taken for one another.
    QVERIFY(source->uuid() != copy->uuid());
    QCOMPARE(int(copy->getSubShapeList().size()), 3);
    for (size_t i = 0; i < 3; ++i)
        QVERIFY(copy->getSubShapeList()[i]->uuid() != source->getSubShapeList()[i]->uuid());
    const Rect2dConcept before = source->getRange();
    // Only the second file is changed and saved. The first is then read again from disk, and its
    // group must still begin at the same left edge.
    QCOMPARE(reopenedSecond->translate(ShapeList {copy}, 100, 0), kErrSuccess);
    QCOMPARE(reopenedSecond->save(), kErrSuccess);
    const auto again = std::make_shared<ZurDoc>();
    QCOMPARE(again->open(firstPath.toStdWString()), kErrSuccess);
    QCOMPARE(again->getShapeList().front()->getRange().left(), before.left());

    // One Undo in the first document gives back the three shapes, ungrouped.
    QVERIFY(m_window->docViewDock()->selectDoc(QString::fromStdString(first->uuid())));
    mainAction(A::Undo)->trigger();
    // The list compares pointers, so Undo has to bring back the same three entities in their old
    // order, not equal copies.
    QCOMPARE(first->doc()->getShapeList(), (ShapeList {a, b, c}));
    QCOMPARE(int(first->objects().size()), 3);
    for (const ShapePtr& s : {a, b, c})
        QVERIFY(first->objectOf(s.get()));
}

void TstMainCommands::screenshot()
{
    const DocSceneHandle scene = newDocument();
    const ZurDocPtr doc = scene->doc();
    const ShapePtr a = square("A", -30, 10), b = square("B", -10, 10), c = square("C", 10, 10);
    auto t = text("T", L"Quorix");
    t->translate(0, -15);
    doc->addShape(ShapeList {a, b, c, t});
    // Two of the four objects are selected, so the picture shows the commands for several objects
    // turned on.
    doc->selectShape(ShapeList {a, b});
    QCoreApplication::processEvents();
    DrawToolInteractive::instance()->setTool(ToolType::Pick);
    quorix::test::waitPast(50);

    QImage picture = m_window->grab().toImage();
    // The painting pop-up, opened, over its button.
    QToolBar* bar = m_window->drawToolBar();
    auto* painting = bar->findChild<QToolButton*>(QStringLiteral("btn_drawPainting"));
    QMenu* popup = painting->menu();
    // The upper right corner of the button in the window's coordinates. It serves twice: turned
    // into a screen position to open the menu, and as the place where its picture is painted.
    const QPoint at = painting->mapTo(m_window, QPoint(painting->width(), 0));
    popup->popup(m_window->mapToGlobal(at));
    quorix::test::waitPast(50);
    {
        QPainter painter(&picture);
        // The menu is a window of its own and is not part of the main window's grab, so it is
        // grabbed separately and painted in. The block around the painter ends it before the image
        // is saved.
        painter.drawImage(at, popup->grab().toImage());
    }
    popup->hide();

    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= 1000);
    QVERIFY(picture.save(quorix::test::picturePath(QStringLiteral("mainwindow_screenshot.png"))));

    // The draw tool bar shows its pictures: every tool button paints more than its background.
    for (QAction* action : bar->actions()) {
        // Separators and pop-up buttons are no CAction and are skipped, as is a hidden tool such
        // as the PDF tool without a paged document.
        if (auto* c = qobject_cast<CAction*>(action); c && c->isVisible())
            QVERIFY2(!c->icon().isNull(), qPrintable(QStringLiteral("no picture for tool %1").arg(c->value().toInt())));
    }
}

// The application object comes first, since the test object and the edition set in initTestCase()
// need CApp::instance(). The test class is defined in this source file, so its moc output has to
// be included at the end for the slots to be found.
int main(int argc, char** argv)
{
    CApp app(argc, argv);
    TstMainCommands test;
    QTEST_SET_MAIN_SOURCE_PATH
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_main_commands.moc"
