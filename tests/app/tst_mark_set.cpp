// The marking-parameter panel on real widgets, bound to a real document and its scene: the mode
// list by edition and accessories, restoring and storing the mode, the marking values of the
// selection (one object, several, none, locked, pictures, axis modes), edits typed or dragged and
// written back to the shapes as one undo step, materials, the parameter library, the range table
// and the lens keys of the current device.
#include "CanvasTestKit.h"
#include "ExpectMessage.h"
#include "Shapes.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "core/context/AppContext.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"
#include "panels/marking/MarkSet.h"
#include "panels/peripherals/SerialScreen.h"
#include "panels/vision/Vision.h"
#include "panels/vision/VisionProcessingObject.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"
#include "shell/CApp.h"
#include "shell/DocTitle.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "shell/MesObject.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/CNumberIntEdit.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"
#include "zurDI/ZurSim.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include <memory>

namespace {

using quorix::test::centredRect;

// Texts of the message boxes shown, answered at once.
QStringList s_boxes;

// The edition's feature switches, set by each test.
class TestEdition final : public IOEMObject {
public:
    const char* name() const override { return "TEST"; }
    bool adminPassword(QString&) const override { return false; }
    // A key missing from the map comes back as an empty string, not as an invalid variant.
    QVariant value(const QString& key) const override { return features.value(key, QString()); }
    QWidget* createToolbarParts(QWidget*) override { return nullptr; }
    void retranslateToolbarParts() override { }
    // The object deletes itself here, so it has to live on the heap, as the new in edition()
    // provides.
    void release() override { delete this; }

    // setEdition() replaces this map as a whole, so no switch survives from an earlier call.
    QMap<QString, QVariant> features;
};

// The first call creates the edition and hands it to CApp; later calls return the same object and
// change its features in place. CApp::instance() must exist by then, so this can run no earlier
// than createApplication() in main().
TestEdition* edition()
{
    static TestEdition* e = [] {
        auto* made = new TestEdition;
        CApp::instance()->setOemObject(made);
        return made;
    }();
    return e;
}

// The switches are stored as the ints 0 and 1. A panel reads them when it fills its mode list, so
// a test sets them before it builds the panel.
void setEdition(bool roller, bool clamp, bool relief)
{
    edition()->features = {{QStringLiteral("ModeSupportROLLER"), int(roller)},
                           {QStringLiteral("ModeSupportCLAMP"), int(clamp)},
                           {QStringLiteral("ModeSupport3D"), int(relief)}};
}

QString installedDir()
{
    // main() puts this folder into QUORIX_DEFAULT_DATA_DIR before the application is created, and
    // writeOem() writes its oem.ini below it. Both must go through this function, or the program
    // would read another file than the one the tests write.
    return quorix::test::tempRoot() + QStringLiteral("/installed");
}

// The common oem.ini of the installed data folder.
void writeOem(const QString& uiLines)
{
    const QString dir = installedDir() + QStringLiteral("/res/ui/OEM");
    QDir().mkpath(dir);
    QFile f(dir + QStringLiteral("/oem.ini"));
    // A failing QVERIFY in a helper marks the test as failed but returns from the helper alone;
    // the calling test runs on. The same holds for the checks in editSet0(), letModeRestoreFire()
    // and chooseMode().
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[UI]\n" + uiLines.toUtf8() + "\n");
    f.close();
    // The reset comes after close(), when the buffered text has reached the file. Done earlier, a
    // read in between could take up the old or a half-written file.
    ostrivane::Settings_ResetRunCaches();
}

// Tests fill this by position: {true, false, true, false, false} means roller and expansion
// without jaws, vision or Z axis. Reordering the fields would change those tests without a compile
// error.
struct Accessories {
    bool roller = false, clamp = false, expansion = false, vision = false, zAxis = false;
};

// Changes the "default" laser set and the axis records of device parameter set 0 in memory.
template <typename F> void editSet0(F change)
{
    // The change is made on a local record and takes effect through setZurParam() below. Panels
    // that exist already have to be refreshed to show it, as speedRangesFromSet0 does with
    // refreshSpeedRanges().
    ZurParam param = ZurParamMgr::instance()->getZurParam(0);
    change(param, param.getParam("default"));
    QCOMPARE(ZurParamMgr::instance()->setZurParam(param, 0), SdkError(0));
}

void setAccessories(const Accessories& a)
{
    // All five flags are written, so an accessory left at false is taken off again.
    // languageChangeKeepsTheMode removes the jaws with a second call in this way.
    editSet0([&](ZurParam&, ZurLaserSet& set) {
        set.bRoller = a.roller;
        set.bClamp = a.clamp;
        set.bWhirlHit = a.expansion;
        set.bVision = a.vision;
        set.bAxisZ = a.zAxis;
    });
    // The panel that the test builds next loads the vision module, which this program's folder lacks.
    if (a.vision)
        quorix::test::expectCritical(QRegularExpression(QStringLiteral("load library failed:.*")));
}

// Marking values in a shape's user data; kinds 1 and 7 as decimals.
void setValues(const ShapePtr& e, int power, int times, int light, double speed, double frequency, int axis = 20)
{
    // Starting from the shape's present user data leaves keys other than these six as they are.
    // The tests call this before addShape(), so the preparation is not among the undo steps they
    // count.
    Variant data = e->getUserData();
    data.set("Power", power);
    data.set("Times", times);
    data.set("LightId", light);
    data.set("Speed", speed);
    data.set("Frequency", frequency);
    data.set("SpeedPer", axis);
    e->changeUserData(data);
}

int intValue(const ShapePtr& e, const char* key)
{
    // The start value -1 is no marking value used in these tests, so a key that yields nothing
    // shows up as a mismatch instead of passing by chance.
    int v = -1;
    e->getUserData().get(key, v);
    return v;
}

double floatValue(const ShapePtr& e, const char* key)
{
    // Read as a double because fractions matter: oneObjectShowsItsValues expects 1234.7 back
    // unchanged, although the panel shows 1234.
    double v = -1;
    e->getUserData().get(key, v);
    return v;
}

// A document tab with two shortcuts. Selecting goes through the document; locking goes through the
// scene object of the shape, whose pointer is used unchecked, so the shape must be added to the
// document before it is locked.
struct Canvas : kit::DocumentTab {
    void select(const ShapeList& shapes) { doc->selectShape(shapes); }
    void lock(const ShapePtr& e) { object(e)->setLocked(true); }
};

// A panel brings back the stored mode a moment after it was made. Tests let that happen first, so
// that it cannot land on a mode they chose themselves (on a loaded machine it came mid-test); at
// once, not after the program's half second (savedModeIsRestored sees that wait).
void letModeRestoreFire(MarkSet* panel)
{
    // A panel without a timer of this name fails the check, so renaming the timer in the panel is
    // noticed here.
    QVERIFY(quorix::test::fireTimerNow(panel, QStringLiteral("markModeRestoreTimer")));
}

// The panel shown, its stored mode restored unless the test wants to see that happen, optionally
// bound to a canvas.
struct Panel {
    // RestorePending leaves the timer running, for the tests that select or switch modes first and
    // then let the stored mode arrive.
    enum Restore { RestoreFirst, RestorePending };
    std::unique_ptr<MarkSet> w = std::make_unique<MarkSet>();

    explicit Panel(Canvas* canvas = nullptr, Restore restore = RestoreFirst)
    {
        w->resize(320, 1000);
        // The window has to be shown: isVisible() is false for a child of a hidden window, and the
        // row checks of this struct would then fail whatever the panel did.
        w->show();
        if (restore == RestoreFirst)
            letModeRestoreFire(w.get());
        // Binding follows the restore, so by default the stored mode arrives while no document is
        // bound. refillsKeepTheSelection asks for the opposite order with RestorePending.
        if (canvas)
            w->on_currentDoc_changed(canvas->scene);
    }
    // Finds a child at any depth by object name. A missing or differently typed widget ends the
    // whole program with its name in the message, so callers use the result without a null check.
    template <typename T> T* get(const char* name) const
    {
        T* child = w->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no widget %s", name);
        return child;
    }
    QWidget* widget(const char* name) const { return get<QWidget>(name); }
    CNumberIntEdit* edit(const char* name) const { return get<CNumberIntEdit>(name); }
    QSlider* slider(const char* name) const { return get<QSlider>(name); }
    CComboBox* combo(const char* name) const { return get<CComboBox>(name); }
    // Collects the mode numbers in list order, so a comparison with an expected list checks the
    // order of the entries as well as their presence.
    QList<int> modes() const
    {
        QList<int> out;
        CComboBox* c = combo("comboMark");
        for (int i = 0; i < c->count(); ++i)
            out << c->itemValue(i).toInt();
        return out;
    }
    // Chooses a mode as the user does.
    void chooseMode(int mode) const
    {
        // The entry is looked up by its mode number because its position depends on the
        // accessories: in the list {0, 1, 3, 2} mode 2 sits at index 3 and mode 3 at index 2.
        CComboBox* c = combo("comboMark");
        const int index = c->findData(mode);
        QVERIFY(index >= 0);
        c->setCurrentIndex(index);
    }
    // Replaces the whole text of a field by key events and confirms it with Return. Without
    // selectAll() the keys would be added to the text already there. Tests that need the effect of
    // the keystrokes alone, such as passesAreAtLeastOne, send the keys themselves.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // The rows that show the parameters of one object.
    bool rowsVisible() const
    {
        // True when the three widgets are visible together. The negated form therefore says that
        // at least one of them is hidden, not that each one is.
        return widget("labelPower")->isVisible() && widget("labelTimes")->isVisible() && widget("rb_blue")->isVisible();
    }
    bool materialVisible() const { return widget("comboMaterial")->isVisible() && widget("label_2")->isVisible(); }
};

// The main window, its user interface built once for the whole program.
MainWindow* builtMainWindow()
{
    // The first test that asks for the window builds it and fires the pending mode restore; later
    // tests get the same window with the tabs and the mode that earlier ones left. They call
    // refreshMarkModes() and open a document of their own instead of relying on a fresh state.
    static MainWindow* window = [] {
        MainWindow* made = MainWindow::instance();
        made->initUi();
        letModeRestoreFire(made->markSet());
        return made;
    }();
    return window;
}

// Frames the panel sends to the touch screen.
struct ScreenFrames {
    // Guards the list, since the sink may be called from another thread than the one in which the
    // test looks at the frames.
    QMutex mutex;
    QList<QByteArray> frames;
    void add(const QByteArray& f)
    {
        QMutexLocker lock(&mutex);
        frames << f;
    }
    // Compares whole frames, so a frame that merely begins with the wanted bytes does not count.
    bool contains(const QByteArray& f)
    {
        QMutexLocker lock(&mutex);
        return frames.contains(f);
    }
};

} // namespace

// Qt Test runs initTestCase() once, then init() and cleanup() around each test function and each
// row of its data table. Settings, device parameters and the main window are shared by the whole
// process, so init() puts the parts that tests change most back to a known state, and the tests
// prepare the rest themselves.
class TestMarkSet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void modeList_data();
    void modeList();
    void languageChangeKeepsTheMode();
    void modeIsStoredWithADocumentOnly();
    void refillsKeepTheSelection_data();
    void refillsKeepTheSelection();
    void savedModeIsRestored_data();
    void savedModeIsRestored();
    void axisParamOfTheMode();
    void focusDistanceRange_data();
    void focusDistanceRange();

    void oneObjectShowsItsValues();
    void severalOrNoObjects();
    void lockedObjectOnly();
    void lightSourceAndFrequencyRows();
    void pictureRows();
    void axisSpeedInAxisModes();
    void showingASelectionAddsNoUndoStep();
    void theCutSpeedShowsOnTheTab();

    void typedEditsAreOneUndoStepEach();
    void sliderDragIsOneUndoStep();
    void lockedObjectsKeepTheirValues();
    void passesAreAtLeastOne();

    void materialChoice();
    void documentPens();
    void materialEntriesAreDistinct();
    void synchroniseWithTheLibrary();
    void synchroniseRebuildsThePanelWhole();
    void switchingDocuments();
    void homeTabBindsNothing();

    void rangeTable_data();
    void rangeTable();
    void speedRangesFromSet0();

    void selectionGuard();
    void visionModuleMissing();
    void lensKeysOfTheCurrentDevice();
    void panelOfTheMainWindow();
    void modesReachTheMainWindow();

private:
    // Device parameter sets 0 and 1 as they were before the first test. init() writes both back,
    // because editSet0() changes set 0 and the lens keys change both.
    ZurParam m_set0;
    ZurParam m_set1;
};

// The standing answer: every box is recorded and confirmed.
int confirmBoxes(const BoxRequest& r)
{
    // The list grows until cleanup() empties it, so a test can compare it with exactly the boxes
    // it caused.
    s_boxes << r.text;
    return 8;
}

void TestMarkSet::initTestCase()
{
    // A failure in initTestCase() makes Qt Test skip the test functions, which would otherwise use
    // these pointers unchecked.
    QVERIFY(CApp::instance() && CApp::instance()->mesObject());
    // The hook stays for the whole run. modesReachTheMainWindow replaces it for a while and has to
    // put it back, or later boxes would meet the wrong handler.
    DialogAnswerHook::setForTests(&confirmBoxes);
    writeOem(QStringLiteral("3DInToolbar=1"));
    // Both snapshots must be taken before a test edits the sets, or init() would restore changed
    // values.
    m_set0 = ZurParamMgr::instance()->getZurParam(0);
    m_set1 = ZurParamMgr::instance()->getZurParam(1);
    ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("MarkTypeSel"), 0);
}

void TestMarkSet::init()
{
    // The starting point of each test: the edition allows roller, clamp and relief, while
    // 3DInToolbar=1 keeps relief out of the mode list. What else appears there depends on the
    // accessories in the restored set 0.
    setEdition(true, true, true);
    writeOem(QStringLiteral("3DInToolbar=1"));
    // Takes back what editSet0() or a lens key of the previous test left in the two sets.
    ZurParamMgr::instance()->setZurParam(m_set0, 0);
    ZurParamMgr::instance()->setZurParam(m_set1, 1);
    // The mode lives in two places, the UiParam record and the MarkTypeSel entry. Both are reset:
    // a panel stores its mode in MarkTypeSel when it ends, and the next test's panel would
    // otherwise restore that mode.
    UiParam::update([](UiParam& p) { p.markType = 0; });
    ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("MarkTypeSel"), 0);
}

void TestMarkSet::cleanup()
{
    s_boxes.clear();
    // Drops the sink of lensKeysOfTheCurrentDevice, and with it the reference it holds to the
    // collected frames. Running here, it also happens when that test fails half way.
    setScreenFrameSinkForTests(nullptr);
}

// ---- Marking modes -------------------------------------------------------------------------------

void TestMarkSet::modeList_data()
{
    // Four columns for the edition and its oem.ini, four for the fitted accessories, then the
    // expected list. Roller and clamp need both the edition switch and the accessory, expansion
    // and vision the accessory alone, and relief needs the edition switch together with
    // 3DInToolbar=0.
    QTest::addColumn<bool>("editionRoller");
    QTest::addColumn<bool>("editionClamp");
    QTest::addColumn<bool>("edition3D");
    QTest::addColumn<int>("inToolbar");
    QTest::addColumn<bool>("roller");
    QTest::addColumn<bool>("clamp");
    QTest::addColumn<bool>("expansion");
    QTest::addColumn<bool>("vision");
    QTest::addColumn<QList<int>>("modes");

    // Fixes the order of the entries: clamp (3) stands before expansion (2), and batch (5) before
    // relief (4), so the list is not sorted by number.
    QTest::newRow("everything") << true << true << true << 0 << true << true << true << true
                                << QList<int> {0, 1, 3, 2, 5, 4};
    QTest::newRow("nothing") << false << false << false << 1 << false << false << false << false << QList<int> {0};
    QTest::newRow("relief in the tool bar")
        << true << true << true << 1 << true << true << true << true << QList<int> {0, 1, 3, 2, 5};
    // Roller and jaws are fitted but the edition does not allow them, so both modes stay away;
    // relief needs no accessory and appears.
    QTest::newRow("edition without the axes")
        << false << false << true << 0 << true << true << false << false << QList<int> {0, 4};
    // 3DInToolbar=0 does not bring relief by itself: the edition's 3D switch is off here.
    QTest::newRow("edition axes, no accessory")
        << true << true << false << 0 << false << false << false << false << QList<int> {0};
    QTest::newRow("jaws only") << true << true << false << 1 << false << true << false << false << QList<int> {0, 3};
    QTest::newRow("expansion and vision")
        << false << false << false << 1 << false << false << true << true << QList<int> {0, 2, 5};
}

void TestMarkSet::modeList()
{
    QFETCH(bool, editionRoller);
    QFETCH(bool, editionClamp);
    QFETCH(bool, edition3D);
    QFETCH(int, inToolbar);
    QFETCH(bool, roller);
    QFETCH(bool, clamp);
    QFETCH(bool, expansion);
    QFETCH(bool, vision);
    QFETCH(QList<int>, modes);

    setEdition(editionRoller, editionClamp, edition3D);
    writeOem(QStringLiteral("3DInToolbar=%1").arg(inToolbar));
    Accessories a;
    a.roller = roller;
    a.clamp = clamp;
    a.expansion = expansion;
    a.vision = vision;
    setAccessories(a);
    // The panel comes last because it fills its mode list while it is built. Edition, oem.ini and
    // accessories changed afterwards would need a refreshModeList().
    Panel panel;
    // Comes before the loop over the texts, which indexes by the expected list and relies on the
    // panel having the same entries in the same order.
    QCOMPARE(panel.modes(), modes);
    // Each mode's text, through the translator of the panel.
    const QMap<int, const char*> texts {{0, "平面标刻"}, {1, "滚轴标刻"}, {2, "扩幅标刻"},
                                        {3, "夹爪标刻"}, {4, "浮雕标刻"}, {5, "批量标刻"}};
    for (int i = 0; i < modes.size(); ++i)
        QCOMPARE(panel.combo("comboMark")->itemText(i), QCoreApplication::translate("MarkSet", texts[modes[i]]));
}

void TestMarkSet::languageChangeKeepsTheMode()
{
    setAccessories({true, true, true, false, false});
    Canvas canvas;
    Panel panel(&canvas);
    // Clamp is at index 2 of {0, 1, 3, 2}, so neither falling back to the first entry nor keeping
    // the bare number 3 as an index would pass the checks after the refill.
    panel.chooseMode(3);
    QCOMPARE(panel.w->currentMarkMode(), 3);
    AppContext::instance()->notifyLanguageChanged();
    QCOMPARE(panel.w->currentMarkMode(), 3);
    QCOMPARE(panel.modes(), (QList<int> {0, 1, 3, 2}));

    // Jaws taken off: the list no longer offers clamp marking and falls back to plane.
    setAccessories({true, false, true, false, false});
    panel.w->refreshModeList();
    QCOMPARE(panel.modes(), (QList<int> {0, 1, 2}));
    QCOMPARE(panel.w->currentMarkMode(), 0);
    // The fallback also reaches the stored mode, since a document is bound; otherwise the record
    // would still name clamp marking, which the list no longer has.
    QCOMPARE(UiParam::get().markType, 0);
}

void TestMarkSet::modeIsStoredWithADocumentOnly()
{
    setAccessories({true, true, true, false, false});
    {
        // Without a document the combo changes and the axis tools follow, but UiParam keeps the 0
        // that init() wrote.
        Panel panel;
        panel.chooseMode(1);
        QCOMPARE(panel.w->currentMarkMode(), 1);
        QCOMPARE(UiParam::get().markType, 0);
        // The axis tools belong to the axis modes.
        QVERIFY(panel.widget("widget_AxisTurn")->isVisible());
        panel.chooseMode(2);
        QVERIFY(!panel.widget("widget_AxisTurn")->isVisible());
    }
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a});
    Panel panel(&canvas);
    canvas.select({a});
    // Makes sure that there is a selection to lose; otherwise the check for an empty one after the
    // mode change would prove nothing.
    QCOMPARE(canvas.doc->getSelectedShapes().size(), size_t(1));
    panel.chooseMode(1);
    QCOMPARE(UiParam::get().markType, 1);
    // A mode chosen by the user clears the selection. The refills in refillsKeepTheSelection end
    // in the same combo but must leave it alone, so the panel has to tell the two cases apart.
    QVERIFY(canvas.doc->getSelectedShapes().empty());
    QVERIFY(panel.widget("widget_RotatingAxis")->isVisible());
    panel.chooseMode(0);
    QCOMPARE(UiParam::get().markType, 0);
    QVERIFY(!panel.widget("widget_RotatingAxis")->isVisible());
}

void TestMarkSet::refillsKeepTheSelection_data()
{
    // Each row names one way in which the list is refilled; the test maps the word to the call
    // that triggers it.
    QTest::addColumn<QString>("refill");
    QTest::newRow("stored mode back after the start") << QStringLiteral("start");
    QTest::newRow("language change") << QStringLiteral("language");
    QTest::newRow("device settings or a controller linking") << QStringLiteral("device");
}

// The mode list is filled again behind the user's back; what the user selected stays selected, so
// that the next Delete acts on it.
void TestMarkSet::refillsKeepTheSelection()
{
    QFETCH(QString, refill);
    setAccessories({true, true, true, false, false});
    // A stored mode other than plane makes the late restore a real change of mode, the case in
    // which a selection could get lost.
    ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("MarkTypeSel"), 1);
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a, b});
    // The restore stays pending so that the selection exists before the mode arrives, as when a
    // user clicks an object right after the start.
    Panel panel(&canvas, Panel::RestorePending);
    canvas.select({b});
    if (refill == QLatin1String("start"))
        letModeRestoreFire(panel.w.get());
    else if (refill == QLatin1String("language"))
        AppContext::instance()->notifyLanguageChanged();
    else
        panel.w->refreshModeList();
    QCOMPARE(canvas.doc->getSelectedShapes(), ShapeList {b});
    // The document and the scene are asked separately, because removeSelectedObjects() below works
    // on the scene's side of the selection.
    QCOMPARE(canvas.scene->selectedObjects(false).size(), size_t(1));

    canvas.scene->removeSelectedObjects();
    // With b still selected the deletion takes b and leaves a. Had the refill dropped the
    // selection, both shapes would remain.
    QCOMPARE(canvas.doc->getShapeList(), ShapeList {a});
}

void TestMarkSet::savedModeIsRestored_data()
{
    QTest::addColumn<int>("saved");
    QTest::addColumn<bool>("jaws");
    QTest::addColumn<int>("restored");
    QTest::addColumn<bool>("ownPause"); // else the restore's timer fires at once
    QTest::newRow("clamp with jaws") << 3 << true << 3 << true;
    // Clamp is not offered without jaws, so the saved 3 has no entry to return to and plane is
    // shown.
    QTest::newRow("clamp without jaws") << 3 << false << 0 << false;
    // Relief is in the list here, as init() leaves the edition's 3D switch on and the test writes
    // 3DInToolbar=0. A saved 4 is still answered with plane, so a start does not end up in relief.
    QTest::newRow("relief") << 4 << true << 0 << false;
    QTest::newRow("roller") << 1 << true << 1 << false;
}

void TestMarkSet::savedModeIsRestored()
{
    QFETCH(int, saved);
    QFETCH(bool, jaws);
    QFETCH(int, restored);
    QFETCH(bool, ownPause);
    setAccessories({true, jaws, true, false, false});
    writeOem(QStringLiteral("3DInToolbar=0"));
    // Written before the panel is built, which is the last moment that surely precedes its
    // restore.
    ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("MarkTypeSel"), saved);
    {
        Panel panel(nullptr, Panel::RestorePending);
        // Another mode first, so that only the restore can bring the expected one.
        panel.w->selectMarkMode(2);
        QCOMPARE(panel.w->currentMarkMode(), 2);
        // The program's own wait, once.
        const QString restore = QStringLiteral("markModeRestoreTimer");
        // One row waits for the real timer to run out; the others fire it at once, which keeps the
        // run short while the real wait is still covered.
        QVERIFY(ownPause ? quorix::test::waitForTimer(panel.w.get(), restore)
                         : quorix::test::fireTimerNow(panel.w.get(), restore));
        QCOMPARE(panel.w->currentMarkMode(), restored);
        // Sets the mode whose storing is checked after this block, when the panel has been
        // destroyed.
        panel.w->selectMarkMode(1);
    }
    // The panel's end stores the mode it shows.
    QCOMPARE(ostrivane::UiCache_GetInt(QStringLiteral("UI"), QStringLiteral("MarkTypeSel"), -1), 1);
}

void TestMarkSet::axisParamOfTheMode()
{
    setAccessories({true, true, true, false, false});
    // Set here because init() does not reset the diameter, and ahead of the panel because its
    // fields are filled while it is built.
    UiParam::update([](UiParam& p) { p.leClamp = 20; });
    Panel panel;
    QCOMPARE(panel.get<QLineEdit>("lineEdit_Clamp")->text(), QStringLiteral("20"));
    // The circumference of the diameter: 20 × 3.14159 = 62.8318.
    QCOMPARE(panel.get<QLineEdit>("lineEdit_Roller")->text(), QStringLiteral("62.8318"));
    // The outputs start at -1 so that a call that writes nothing can be told from one that returns
    // axis type 0, the roller's.
    int type = -1;
    float diameter = -1;
    panel.w->getAxisParam(type, diameter);
    QCOMPARE(type, -1); // plane: untouched
    panel.w->selectMarkMode(3);
    panel.w->getAxisParam(type, diameter);
    // The axis type is not the mode number: clamp is mode 3 and type 1, roller is mode 1 and type
    // 0.
    QCOMPARE(type, 1);
    QCOMPARE(diameter, 20.0f);
    // Typing a circumference gives the diameter of the clamp and roller axes.
    Panel::type(panel.get<QLineEdit>("lineEdit_Roller"), QStringLiteral("31.42"));
    QCOMPARE(panel.get<QLineEdit>("lineEdit_Clamp")->text(), QStringLiteral("10.00"));
    // The stored diameter agrees with the two decimals shown. 31.42 / π is about 10.0013, which
    // this comparison would not accept as equal to 10.
    QCOMPARE(UiParam::get().leClamp, 10.0f);
    panel.w->selectMarkMode(1);
    panel.w->getAxisParam(type, diameter);
    QCOMPARE(type, 0);
    QCOMPARE(diameter, 10.0f);
    // A diameter below 1 is stored as 1; the field keeps what was typed.
    Panel::type(panel.get<QLineEdit>("lineEdit_Clamp"), QStringLiteral("0.5"));
    QCOMPARE(panel.get<QLineEdit>("lineEdit_Clamp")->text(), QStringLiteral("0.5"));
    // The circumference follows the stored diameter 1, not the typed 0.5: π × 1 gives 3.14, where
    // 0.5 would give 1.57.
    QCOMPARE(panel.get<QLineEdit>("lineEdit_Roller")->text(), QStringLiteral("3.14"));
    QCOMPARE(UiParam::get().leClamp, 1.0f);
}

void TestMarkSet::focusDistanceRange_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("range");
    // The value is "minimum,maximum" and the expected text is the placeholder with two decimals.
    // Blanks around the numbers are accepted; a wrong count of parts, text that is no number, or a
    // minimum above the maximum gives the default range.
    QTest::newRow("edition range") << "-50,80"
                                   << "[-50.00, 80.00]";
    QTest::newRow("spaces") << " -200 , 200 "
                            << "[-200.00, 200.00]";
    QTest::newRow("empty") << ""
                           << "[-300.00, 300.00]";
    QTest::newRow("one number") << "50"
                                << "[-300.00, 300.00]";
    QTest::newRow("no numbers") << "a,b"
                                << "[-300.00, 300.00]";
    // Reversed limits are not swapped. The result looks the same as a swap here, but the test also
    // demands the warning about an unusable range.
    QTest::newRow("reversed") << "300,-300"
                              << "[-300.00, 300.00]";
    QTest::newRow("three parts") << "1,2,3"
                                 << "[-300.00, 300.00]";
}

void TestMarkSet::focusDistanceRange()
{
    QFETCH(QString, value);
    QFETCH(QString, range);
    writeOem(QStringLiteral("3DInToolbar=1\nFocusDistanceRange=\"%1\"").arg(value));
    // Checks that the quoted value comes through the ini reader unchanged, comma and outer blanks
    // included. The rows would otherwise test the reader and not the panel.
    QCOMPARE(ostrivane::OEMCfg_GetString(QStringLiteral("UI"), QStringLiteral("FocusDistanceRange")), value);
    // An unusable range falls back to the default one and says so.
    if (range == QLatin1String("[-300.00, 300.00]"))
        QTest::ignoreMessage(
            QtWarningMsg,
            qPrintable(QStringLiteral("MarkSet: unusable FocusDistanceRange \"%1\" - using -300,300").arg(value)));
    // The range is read while the panel is built, so the expected warning is announced before
    // that. Qt Test also fails the test if an announced message does not come, which makes the
    // warning itself part of the check.
    Panel panel;
    QCOMPARE(panel.get<QLineEdit>("lineEdit_FocusDistance")->placeholderText(), range);
}

// ---- The selection -------------------------------------------------------------------------------

void TestMarkSet::oneObjectShowsItsValues()
{
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    // The fraction in the speed shows that the panel cuts it for display, 1234.7 becoming 1234,
    // without writing the cut number back. Light 0 is the one that checks rb_blue.
    setValues(a, 40, 3, 0, 1234.7, 25);
    canvas.doc->addShape(ShapeList {a});
    Panel panel(&canvas);
    QVERIFY(!panel.rowsVisible());
    canvas.select({a});
    QVERIFY(panel.rowsVisible());
    QVERIFY(panel.materialVisible());
    QCOMPARE(panel.edit("labelPower")->text(), QStringLiteral("40"));
    QCOMPARE(panel.slider("sliderPower")->value(), 40);
    QCOMPARE(panel.edit("labelTimes")->text(), QStringLiteral("3"));
    QVERIFY(panel.get<QRadioButton>("rb_blue")->isChecked());
    QCOMPARE(panel.edit("labelDeep")->text(), QStringLiteral("1234"));
    QCOMPARE(panel.slider("sliderDeep")->value(), 1234);
    // A value shown from a shape carries the "G:" prefix in its tool tip; after typing,
    // typedEditsAreOneUndoStepEach expects the tip without it.
    QCOMPARE(panel.edit("labelDeep")->toolTip(), QStringLiteral("G:1234 mm/s"));
    // Plane marking shows the galvo speed, never the axis speed or the dotting time.
    QVERIFY(panel.widget("horizontalWidget_3")->isVisible());
    QVERIFY(!panel.widget("horizontalWidget_5")->isVisible());
    QVERIFY(!panel.widget("labelDeep3")->isVisible());
    // The field is filled although the shape has light 0, for which lightSourceAndFrequencyRows
    // expects the frequency rows to be hidden.
    QCOMPARE(panel.edit("labelFrequency")->text(), QStringLiteral("25"));
    // Reading the panel changed nothing.
    QCOMPARE(intValue(a, "Power"), 40);
    QCOMPARE(floatValue(a, "Speed"), 1234.7);
}

void TestMarkSet::severalOrNoObjects()
{
    // The Z axis is fitted because its height controls take the place of the rows when nothing is
    // selected; without it there would be nothing to look for.
    setAccessories({false, false, false, false, true});
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4), c = centredRect(20, 0, 4, 4);
    setValues(a, 40, 3, 1, 1000, 30);
    setValues(b, 40, 3, 1, 1000, 30);
    // Differs from a and b in each of the five values, so the pairs {a, b} and {a, c} cover equal
    // and mixed selections.
    setValues(c, 70, 1, 0, 200, 50);
    canvas.doc->addShape(ShapeList {a, b, c});
    Panel panel(&canvas);

    canvas.select({a});
    QVERIFY(panel.rowsVisible());
    QVERIFY(!panel.widget("horizontalLayout_AdjustHeight")->isVisible());
    // Equal values or not: several objects show the material only.
    canvas.select({a, b});
    QVERIFY(!panel.rowsVisible());
    QVERIFY(!panel.widget("horizontalWidget_3")->isVisible());
    QVERIFY(panel.materialVisible());
    canvas.select({a, c});
    QVERIFY(!panel.rowsVisible());
    QVERIFY(panel.materialVisible());
    // None: neither; the Z axis, being fitted, is offered instead.
    canvas.select({});
    QVERIFY(!panel.rowsVisible());
    QVERIFY(!panel.materialVisible());
    QVERIFY(panel.widget("horizontalLayout_AdjustHeight")->isVisible());
    QVERIFY(panel.widget("frame_AdjustHeight")->isVisible());
}

void TestMarkSet::lockedObjectOnly()
{
    setAccessories({false, false, false, false, true});
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a});
    // Locking needs the scene object of the shape, so it comes after addShape().
    canvas.lock(a);
    Panel panel(&canvas);
    canvas.select({a});
    // A selection of nothing but a locked object is treated like an empty one: no rows, no
    // material, and the height controls instead.
    QVERIFY(!panel.rowsVisible());
    QVERIFY(!panel.materialVisible());
    QVERIFY(panel.widget("horizontalLayout_AdjustHeight")->isVisible());
}

void TestMarkSet::lightSourceAndFrequencyRows()
{
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    setValues(a, 40, 3, 1, 1000, 30);
    canvas.doc->addShape(ShapeList {a});
    Panel panel(&canvas);
    canvas.select({a});
    QVERIFY(panel.get<QRadioButton>("rb_Red")->isChecked());
    QVERIFY(panel.widget("horizontalWidget_9")->isVisible());
    QVERIFY(panel.widget("horizontalWidget_10")->isVisible());

    // The spy counts how often the panel reports changed parameters; the expected count rises by
    // one with each click that reaches the shape.
    QSignalSpy updated(panel.w.get(), &MarkSet::signal_updateParam);
    const int steps = canvas.undoSteps();
    // A real mouse click goes through the button's own handling, the way a user's choice reaches
    // the panel, rather than setting the check from code.
    QTest::mouseClick(panel.get<QRadioButton>("rb_blue"), Qt::LeftButton);
    QCOMPARE(intValue(a, "LightId"), 0);
    QCOMPARE(updated.count(), 1);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    QVERIFY(!panel.widget("horizontalWidget_9")->isVisible());
    QVERIFY(!panel.widget("horizontalWidget_10")->isVisible());
    QTest::mouseClick(panel.get<QRadioButton>("rb_Red"), Qt::LeftButton);
    QCOMPARE(intValue(a, "LightId"), 1);
    QCOMPARE(updated.count(), 2);
    QVERIFY(panel.widget("horizontalWidget_9")->isVisible());

    // Without a document a click only moves the check.
    panel.w->on_currentDoc_changed(DocSceneHandle());
    QTest::mouseClick(panel.get<QRadioButton>("rb_blue"), Qt::LeftButton);
    QVERIFY(panel.get<QRadioButton>("rb_blue")->isChecked());
    // The shape still holds red from the last click with a document, so blue in the panel did not
    // reach it.
    QCOMPARE(intValue(a, "LightId"), 1);
    QCOMPARE(updated.count(), 2);
}

void TestMarkSet::pictureRows()
{
    Canvas canvas;
    auto grey = std::make_shared<ImageEntity>("grey");
    auto dots = std::make_shared<ImageEntity>("dots");
    SegmentParam segment = grey->getSegment();
    // The segment method decides which row a picture gets: with 1 the speed row, with 7 the
    // dotting time in labelDeep3 instead. The same local record serves both pictures and is
    // changed in between.
    segment.method = 1;
    grey->changeSegment(segment);
    segment.method = 7;
    dots->changeSegment(segment);
    dots->changeMarkPointTime(350);
    const ShapePtr rect = centredRect(20, 0, 4, 4);
    canvas.doc->addShape(ShapeList {grey, dots, rect});
    // The panel learns of a selection through the scene, so both pictures need a scene object
    // before they can be selected.
    QVERIFY(canvas.scene->objectOf(grey.get()) && canvas.scene->objectOf(dots.get()));
    Panel panel(&canvas);

    canvas.select({grey});
    QVERIFY(panel.widget("horizontalWidget_3")->isVisible());
    QVERIFY(!panel.widget("labelDeep3")->isVisible());

    canvas.select({dots});
    QVERIFY(!panel.widget("horizontalWidget_3")->isVisible());
    QVERIFY(panel.widget("label_12")->isVisible());
    QVERIFY(panel.widget("labelDeep3")->isVisible());
    QCOMPARE(panel.get<QLabel>("label_12")->text(), QCoreApplication::translate("MarkSet_RUX", "打点时间"));
    QCOMPARE(panel.edit("labelDeep3")->text(), QStringLiteral("350"));
    QCOMPARE(panel.edit("labelDeep3")->placeholderText(), QStringLiteral("[1, 10000]"));

    const int steps = canvas.undoSteps();
    Panel::type(panel.edit("labelDeep3"), QStringLiteral("500"));
    QCOMPARE(int(dots->getMarkPointTime()), 500);
    QCOMPARE(canvas.undoSteps(), steps + 1);
    // Undo takes back the typed 500 alone; the 350 set before addShape() is not part of a step.
    canvas.doc->undo(1);
    QCOMPARE(int(dots->getMarkPointTime()), 350);

    // Other objects never show the dotting time.
    canvas.select({rect});
    QVERIFY(!panel.widget("labelDeep3")->isVisible());
    QVERIFY(panel.widget("horizontalWidget_3")->isVisible());
}

void TestMarkSet::axisSpeedInAxisModes()
{
    setEdition(true, true, false);
    setAccessories({true, true, false, false, false});
    // Gives the two sources of the range different numbers: an unfilled shape is limited by the
    // roller axis (120), a filled one by the speeds of the laser set (10 to 4000). Set before the
    // panel is built, which reads the ranges then.
    editSet0([](ZurParam& p, ZurLaserSet& set) {
        p.extMarkerPar.rollerParExt.axset.maxRunS = 120;
        set.MinS = 10;
        set.MaxS = 4000;
    });
    Canvas canvas;
    const ShapePtr plain = centredRect(0, 0, 4, 4), filled = centredRect(10, 0, 4, 4);
    setValues(plain, 40, 1, 1, 1000, 30, 200);
    setValues(filled, 40, 1, 1, 1000, 30, 200);
    FillParam fill = filled->getFillParam();
    // Enabling one fill layer is enough to make the panel treat the shape as filled.
    fill.layers[1].enable = true;
    filled->changeFillParam(fill);
    canvas.doc->addShape(ShapeList {plain, filled});
    Panel panel(&canvas);
    panel.chooseMode(1);

    canvas.select({plain});
    QVERIFY(panel.widget("horizontalWidget_5")->isVisible());
    QVERIFY(!panel.widget("horizontalWidget_3")->isVisible());
    QCOMPARE(panel.slider("sliderDeep2")->maximum(), 120);
    QCOMPARE(panel.edit("labelDeep2")->maxLength(), 3);
    // The stored speed above the axis's maximum is cut, and the cut value is stored.
    QCOMPARE(panel.edit("labelDeep2")->text(), QStringLiteral("120"));
    // 200 is above 120 and becomes 120 in the shape itself, not merely in the field. The same 200
    // in the filled shape lies within 10 to 4000 and is kept.
    QCOMPARE(intValue(plain, "SpeedPer"), 120);

    canvas.select({filled});
    QCOMPARE(panel.slider("sliderDeep2")->minimum(), 10);
    QCOMPARE(panel.slider("sliderDeep2")->maximum(), 4000);
    QCOMPARE(panel.edit("labelDeep2")->maxLength(), 5);
    QCOMPARE(panel.edit("labelDeep2")->text(), QStringLiteral("200"));
    QCOMPARE(intValue(filled, "SpeedPer"), 200);

    // Counted after both selections, so the step compared below belongs to the typed value alone.
    const int steps = canvas.undoSteps();
    Panel::type(panel.edit("labelDeep2"), QStringLiteral("350"));
    QCOMPARE(intValue(filled, "SpeedPer"), 350);
    QCOMPARE(panel.slider("sliderDeep2")->value(), 350);
    QCOMPARE(canvas.undoSteps(), steps + 1);
}

// Selecting a shape whose stored axis speed is above the roller's maximum cuts that speed, but is
// no edit of the user: the undo steps stay as they were, and Undo and Redo reach the move made
// before it, while the shape stays selected.
void TestMarkSet::showingASelectionAddsNoUndoStep()
{
    setEdition(true, true, false);
    setAccessories({true, true, false, false, false});
    editSet0([](ZurParam& p, ZurLaserSet&) { p.extMarkerPar.rollerParExt.axset.maxRunS = 120; });
    Canvas canvas;
    const ShapePtr plain = centredRect(0, 0, 4, 4);
    setValues(plain, 40, 1, 1, 1000, 30, 200);
    canvas.doc->addShape(ShapeList {plain});
    Panel panel(&canvas);
    panel.chooseMode(1);
    // The one user edit whose Undo and Redo are followed below. It comes before the selection, so
    // a cut that pushed a step of its own would lie on top of it.
    QCOMPARE(canvas.doc->translate({plain}, 5, 0), kErrSuccess);
    const int steps = canvas.undoSteps();
    const auto centreX = [&plain] { return plain->getRange().center().x(); };
    QCOMPARE(centreX(), 5.0);

    canvas.select({plain});
    // Lets queued work of the panel run first, so that a step added a moment later would be
    // counted too.
    QCoreApplication::processEvents();
    QCOMPARE(panel.edit("labelDeep2")->text(), QStringLiteral("120"));
    QCOMPARE(intValue(plain, "SpeedPer"), 120);
    QCOMPARE(canvas.undoSteps(), steps);

    canvas.scene->undo();
    QCoreApplication::processEvents();
    QCOMPARE(centreX(), 0.0);
    QCOMPARE(canvas.undoSteps(), steps - 1);
    // The move has to be waiting for Redo. If showing the selection again after the Undo recorded
    // an edit, that new step would displace it.
    QCOMPARE(canvas.doc->getRedoList().size(), size_t(1));
    QVERIFY(plain->isSelected());
    // Undo takes back the move and not the cut: the axis speed stays at 120 instead of returning
    // to 200.
    QCOMPARE(panel.edit("labelDeep2")->text(), QStringLiteral("120"));

    canvas.scene->redo();
    QCoreApplication::processEvents();
    QCOMPARE(centreX(), 5.0);
    QCOMPARE(canvas.undoSteps(), steps);
    QVERIFY(canvas.doc->getRedoList().empty());
    QCOMPARE(panel.edit("labelDeep2")->text(), QStringLiteral("120"));
}

// The cut speed is what the document keeps: its tab shows "*" as soon as the cut is made, so that
// the question on closing it is no surprise; still no undo step.
void TestMarkSet::theCutSpeedShowsOnTheTab()
{
    setEdition(true, true, false);
    setAccessories({true, true, false, false, false});
    editSet0([](ZurParam& p, ZurLaserSet&) { p.extMarkerPar.rollerParExt.axset.maxRunS = 60; });
    const QString path = quorix::test::tempFile(QStringLiteral("fast-axis.orzr"));
    {
        // A document of its own writes the file and is gone before the window opens it. The stored
        // 80 thus comes from disk and the opened document starts without changes; 80 is above the
        // 60 set for the roller, so it will be cut.
        auto saved = std::make_shared<ZurDoc>();
        const ShapePtr plain = centredRect(0, 0, 4, 4);
        setValues(plain, 40, 1, 1, 1000, 30, 80);
        saved->addShape(ShapeList {plain});
        QFile::remove(path);
        QCOMPARE(saved->saveAs(path.toStdWString()), kErrSuccess);
    }
    MainWindow* window = builtMainWindow();
    MarkSet* panel = window->markSet();
    // The window is shared and may have been built under other settings; the refresh makes its
    // mode list follow this test's edition and accessories, so that roller marking can be found.
    panel->refreshMarkModes();
    DocViewDock* dock = window->docViewDock();
    QVERIFY(dock->openDoc(path, false));
    const DocSceneHandle scene = dock->currentDoc();
    QVERIFY(scene && scene->doc() && dock->tabs().last().scene == scene);
    const ZurDocPtr doc = scene->doc();
    const QSharedPointer<DocTitle> title = dock->tabs().last().title;
    auto* combo = panel->findChild<CComboBox*>(QStringLiteral("comboMark"));
    const int roller = combo->findData(1);
    QVERIFY(roller >= 0);
    combo->setCurrentIndex(roller);
    // Loading the file and choosing the mode must not mark the document by themselves, or the "*"
    // seen below would say nothing about the cut.
    QVERIFY(!title->isModified());
    QVERIFY(!doc->isContentChanged());
    const size_t steps = doc->getUndoList().size();

    const ShapePtr shape = doc->getShapeList().front();
    doc->selectShape(ShapeList {shape});
    // The cut and the mark in the tab title may arrive through the event loop, so both are waited
    // for instead of checked at once.
    QTRY_COMPARE(intValue(shape, "SpeedPer"), 60);
    QTRY_VERIFY(title->isModified());
    QVERIFY(doc->isContentChanged());
    QCOMPARE(doc->getUndoList().size(), steps);
    QCOMPARE(doc->getRedoList().size(), size_t(0));
    // The window and its tab live on for later tests, so the selection is taken away again.
    scene->doc()->selectShape(ShapeList());
}

// ---- Edits ---------------------------------------------------------------------------------------

void TestMarkSet::typedEditsAreOneUndoStepEach()
{
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    setValues(a, 40, 3, 1, 1000, 30);
    canvas.doc->addShape(ShapeList {a});
    Panel panel(&canvas);
    canvas.select({a});
    // Raised inside each comparison by ++steps, so every confirmed edit has to add exactly one
    // step to the ones before.
    int steps = canvas.undoSteps();

    Panel::type(panel.edit("labelPower"), QStringLiteral("55"));
    QCOMPARE(intValue(a, "Power"), 55);
    QCOMPARE(panel.slider("sliderPower")->value(), 55);
    QCOMPARE(canvas.undoSteps(), ++steps);

    Panel::type(panel.edit("labelDeep"), QStringLiteral("800"));
    QCOMPARE(floatValue(a, "Speed"), 800.0);
    QCOMPARE(panel.slider("sliderDeep")->value(), 800);
    QCOMPARE(panel.edit("labelDeep")->toolTip(), QStringLiteral("800 mm/s"));
    QCOMPARE(canvas.undoSteps(), ++steps);

    Panel::type(panel.edit("labelFrequency"), QStringLiteral("60"));
    QCOMPARE(floatValue(a, "Frequency"), 60.0);
    QCOMPARE(panel.slider("sliderFrequency")->value(), 60);
    QCOMPARE(canvas.undoSteps(), ++steps);

    // Confirming a value that the shape holds already is no edit.
    Panel::type(panel.edit("labelPower"), QStringLiteral("55"));
    QCOMPARE(canvas.undoSteps(), steps);

    // Undo brings back one edit at a time, and the panel follows.
    canvas.scene->undo();
    QCOMPARE(floatValue(a, "Frequency"), 30.0);
    QCOMPARE(floatValue(a, "Speed"), 800.0);
    QCOMPARE(panel.edit("labelFrequency")->text(), QStringLiteral("30"));
    // Frequency is undone already; these two calls take back speed and then power, the reverse of
    // the typing order.
    canvas.scene->undo();
    canvas.scene->undo();
    QCOMPARE(intValue(a, "Power"), 40);
    QCOMPARE(panel.edit("labelPower")->text(), QStringLiteral("40"));
}

void TestMarkSet::sliderDragIsOneUndoStep()
{
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4);
    setValues(a, 40, 3, 1, 1000, 30);
    setValues(b, 20, 3, 1, 1000, 30);
    canvas.doc->addShape(ShapeList {a, b});
    Panel panel(&canvas);
    canvas.select({a});
    const int steps = canvas.undoSteps();
    QSlider* slider = panel.slider("sliderPower");
    // With the slider held down, the four positions belong to one drag and the release closes it.
    // The shape ends at 75, and a single undo leads back to 40, not to one of the values passed on
    // the way.
    slider->setSliderDown(true);
    for (int v : {45, 52, 61, 75})
        slider->setSliderPosition(v);
    slider->setSliderDown(false);
    QCOMPARE(intValue(a, "Power"), 75);
    QCOMPARE(panel.edit("labelPower")->text(), QStringLiteral("75"));
    QCOMPARE(canvas.undoSteps(), steps + 1);
    canvas.doc->undo(1);
    QCOMPARE(intValue(a, "Power"), 40);

    // A step of the slider without a drag (keyboard, page step) is an edit of its own, for every
    // selected object.
    canvas.select({a, b});
    slider->setValue(66);
    QCOMPARE(intValue(a, "Power"), 66);
    QCOMPARE(intValue(b, "Power"), 66);
    // The count is steps + 1 again, not steps + 2: the undo above had taken the drag away, and one
    // step covers both objects.
    QCOMPARE(canvas.undoSteps(), steps + 1);
    canvas.doc->undo(1);
    QCOMPARE(intValue(a, "Power"), 40);
    QCOMPARE(intValue(b, "Power"), 20);
}

void TestMarkSet::lockedObjectsKeepTheirValues()
{
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4), locked = centredRect(20, 0, 4, 4);
    for (const ShapePtr& e : {a, b, locked})
        setValues(e, 40, 3, 1, 1000, 30);
    canvas.doc->addShape(ShapeList {a, b, locked});
    canvas.lock(locked);
    Panel panel(&canvas);
    canvas.select({a, b, locked});
    // With locked objects in a mixed selection the edit still goes through, for the unlocked ones.
    panel.slider("sliderPower")->setValue(75);
    QCOMPARE(intValue(a, "Power"), 75);
    QCOMPARE(intValue(b, "Power"), 75);
    QCOMPARE(intValue(locked, "Power"), 40);
}

void TestMarkSet::passesAreAtLeastOne()
{
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    setValues(a, 40, 3, 1, 1000, 30);
    canvas.doc->addShape(ShapeList {a});
    Panel panel(&canvas);
    canvas.select({a});
    CNumberIntEdit* times = panel.edit("labelTimes");
    times->setFocus();
    times->selectAll();
    // No Return is sent: the number of passes is stored while it is typed, and a 0 turns into 1 at
    // once in the field and in the shape.
    QTest::keyClicks(times, QStringLiteral("0"));
    QCOMPARE(times->text(), QStringLiteral("1"));
    QCOMPARE(intValue(a, "Times"), 1);
    times->selectAll();
    QTest::keyClicks(times, QStringLiteral("7"));
    QCOMPARE(intValue(a, "Times"), 7);
    QCOMPARE(panel.slider("sliderTimes")->value(), 7);
}

// ---- Materials -----------------------------------------------------------------------------------

void TestMarkSet::materialChoice()
{
    Canvas canvas;
    ZurPenArray pens = canvas.doc->getZurPenArray();
    // Pen fields and shape keys have different names: runSpeed becomes Speed, laserPower Power,
    // markCount Times and laserFreq Frequency. The numbers differ from one another and from those
    // of both shapes, so a mix-up of two fields would show.
    pens[3].runSpeed = 777;
    pens[3].laserPower = 33;
    pens[3].markCount = 4;
    pens[3].LightId = 0;
    pens[3].SpeedPer = 9;
    pens[3].laserFreq = 44;
    canvas.doc->setZurPenArray(pens);
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(10, 0, 4, 4);
    setValues(a, 40, 3, 1, 1000, 30);
    setValues(b, 70, 1, 1, 200, 50);
    canvas.doc->addShape(ShapeList {a, b});
    Panel panel(&canvas);
    canvas.select({a, b});
    QVERIFY(panel.materialVisible());
    const int steps = canvas.undoSteps();

    panel.combo("comboMaterial")->setCurrentIndex(3);
    for (const ShapePtr& e : {a, b}) {
        QCOMPARE(int(e->getPenNo()), 3);
        QCOMPARE(floatValue(e, "Speed"), 777.0);
        QCOMPARE(intValue(e, "Power"), 33);
        QCOMPARE(intValue(e, "Times"), 4);
        QCOMPARE(intValue(e, "LightId"), 0);
        QCOMPARE(intValue(e, "SpeedPer"), 9);
        QCOMPARE(floatValue(e, "Frequency"), 44.0);
    }
    QCOMPARE(canvas.undoSteps(), steps + 1);
    // The chosen pen also becomes the document's default pen.
    QCOMPARE(canvas.doc->getDefaultPenId(), 3);

    // Choosing the current entry again writes the pen's values, which hold already: no edit.
    QVERIFY(QMetaObject::invokeMethod(panel.combo("comboMaterial"), "activated", Q_ARG(int, 3)));
    QCOMPARE(canvas.undoSteps(), steps + 1);

    // One undo step takes back pen and values of both.
    canvas.doc->undo(1);
    QCOMPARE(int(a->getPenNo()), 0);
    QCOMPARE(intValue(a, "Power"), 40);
    QCOMPARE(intValue(b, "Power"), 70);
    QCOMPARE(floatValue(b, "Speed"), 200.0);
}

void TestMarkSet::documentPens()
{
    Canvas canvas;
    // Default pen 2 and shape pen 5 differ on purpose: the combo has to show 5, which proves that
    // binding looks at the selection first.
    canvas.doc->setDefaultPenId(2);
    const ShapePtr a = centredRect(0, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a});
    canvas.doc->setPenId(ShapeList {a}, 5);
    canvas.select({a});
    Panel panel(&canvas);
    // Binding shows the pen of the selection and starts without a selection.
    QCOMPARE(panel.combo("comboMaterial")->currentIndex(), 5);
    QVERIFY(canvas.doc->getSelectedShapes().empty());
    QVERIFY(!panel.rowsVisible());

    // A default pen outside the table is read as pen 0.
    Canvas other;
    other.doc->setDefaultPenId(200);
    panel.w->on_currentDoc_changed(other.scene);
    QCOMPARE(panel.combo("comboMaterial")->currentIndex(), 0);
    // Pen 0 is written back to the document and not merely shown, so the 200 is gone from it.
    QCOMPARE(other.doc->getDefaultPenId(), 0);
}

void TestMarkSet::materialEntriesAreDistinct()
{
    // Pens never named all carry the same name; the list still tells each pen apart.
    // The list is the library's (device parameter set 0).
    editSet0([](ZurParam& p, ZurLaserSet&) {
        // 32 pens: 0 to 15 get names of their own, the rest share "Default", and pen 20 is then
        // renamed. A name that occurs once is shown as it is; a repeated one gets its pen number,
        // as in "Default (16)".
        p.pens.resize(32);
        for (size_t i = 0; i < p.pens.size(); ++i)
            p.pens[i].setName(i < 16 ? "Material " + std::to_string(i) : "Default");
        p.pens[20].setName("Wood");
    });
    Canvas canvas;
    canvas.doc->setZurPenArray(ZurParamMgr::instance()->getZurParam(0).pens);
    Panel panel(&canvas);
    CComboBox* combo = panel.combo("comboMaterial");
    QCOMPARE(combo->count(), 32);
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    // removeDuplicates() returns how many entries it took out, so 0 means that the texts all
    // differ.
    QCOMPARE(texts.removeDuplicates(), 0);
    QCOMPARE(combo->itemText(3), QStringLiteral("Material 3"));
    QCOMPARE(combo->itemText(20), QStringLiteral("Wood"));
    QCOMPARE(combo->itemText(16), QStringLiteral("Default (16)"));
    QCOMPARE(combo->itemText(31), QStringLiteral("Default (31)"));
    // The entry is still the pen of that number.
    combo->setCurrentIndex(17);
    QCOMPARE(canvas.doc->getDefaultPenId(), 17);
}

void TestMarkSet::synchroniseWithTheLibrary()
{
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a});
    Panel panel(&canvas);
    canvas.select({a});
    // A pen other than 0 shows that the synchronisation keeps the chosen entry instead of going
    // back to the first one.
    panel.combo("comboMaterial")->setCurrentIndex(1);
    // The library changes while the panel shows the document's pens.
    editSet0([](ZurParam& p, ZurLaserSet&) {
        p.pens[0].setName("Steel");
        p.pens[1].setName("木材");
        p.pens[1].laserPower = 12;
    });
    QVERIFY(canvas.doc->getZurPenArray() != ZurParamMgr::instance()->getZurParam(0).pens);
    // The library's pens are all unnamed: each entry carries its number.
    QCOMPARE(QString::fromUtf8(m_set0.pens[1].penName), QStringLiteral("Default"));
    QCOMPARE(panel.combo("comboMaterial")->itemText(1), QStringLiteral("Default (1)"));

    // Read after the material was chosen, so it is the value that pen 1 gave before the library
    // changed. The synchronisation replaces the pens but must not write the library's new power
    // into the shape.
    const int power = intValue(a, "Power");
    QTest::mouseClick(panel.get<QPushButton>("restButton"), Qt::LeftButton);
    QCOMPARE(panel.combo("comboMaterial")->itemText(0), QStringLiteral("Steel"));
    QCOMPARE(panel.combo("comboMaterial")->itemText(1), QStringLiteral("木材"));
    QCOMPARE(panel.combo("comboMaterial")->currentIndex(), 1);
    QCOMPARE(panel.combo("comboMaterial")->count(), kPenCount);
    QVERIFY(canvas.doc->getZurPenArray() == ZurParamMgr::instance()->getZurParam(0).pens);
    // The selection stays, its object keeps its values, and the panel shows them whole.
    QCOMPARE(canvas.doc->getSelectedShapes().size(), size_t(1));
    QCOMPARE(intValue(a, "Power"), power);
    QVERIFY(panel.rowsVisible());
    QCOMPARE(panel.edit("labelPower")->text(), QString::number(power));
    // The user is told what happened.
    QCOMPARE(
        s_boxes,
        QStringList {QStringLiteral("Synchronized %1 material parameters from the parameter library.").arg(kPenCount)});
}

// Nothing selected: the rows stay hidden after the synchronisation, the frequency rows of a red
// light pen included; with an object selected they all show, as after a click on it.
void TestMarkSet::synchroniseRebuildsThePanelWhole()
{
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    setValues(a, 40, 3, 1, 1000, 30);
    canvas.doc->addShape(ShapeList {a});
    Panel panel(&canvas);
    // Each library pen gets light 1, the light for which the frequency rows are shown. Taking over
    // such a pen could bring up these rows although nothing is selected.
    editSet0([](ZurParam& p, ZurLaserSet&) {
        for (ZurPenParam& pen : p.pens)
            pen.LightId = 1;
    });
    QWidget* frequency = panel.widget("horizontalWidget_9");
    QVERIFY(!panel.rowsVisible());
    QTest::mouseClick(panel.get<QPushButton>("restButton"), Qt::LeftButton);
    QVERIFY(!panel.rowsVisible());
    QVERIFY(!frequency->isVisible());
    QVERIFY(!panel.widget("horizontalWidget_10")->isVisible());

    canvas.select({a});
    QVERIFY(panel.rowsVisible());
    // The widgets are listed once and both name lists are taken from it, so they have the same
    // order and can be compared directly. The pointers are used after the click, which means the
    // synchronisation must not delete child widgets of the panel.
    const QList<QWidget*> shown = panel.w->findChildren<QWidget*>();
    QStringList before;
    for (QWidget* w : shown)
        if (w->isVisible())
            before << w->objectName();
    QTest::mouseClick(panel.get<QPushButton>("restButton"), Qt::LeftButton);
    QStringList after;
    for (QWidget* w : shown)
        if (w->isVisible())
            after << w->objectName();
    QCOMPARE(after, before);
    QVERIFY(frequency->isVisible());
    // One box for each of the two clicks.
    QCOMPARE(s_boxes.size(), 2);
}

void TestMarkSet::switchingDocuments()
{
    Canvas first, second;
    const ShapePtr a = centredRect(0, 0, 4, 4), b = centredRect(0, 0, 4, 4);
    setValues(a, 40, 3, 1, 1000, 30);
    setValues(b, 60, 3, 1, 1000, 30);
    first.doc->addShape(ShapeList {a});
    second.doc->addShape(ShapeList {b});
    Panel panel(&first);
    panel.w->on_currentDoc_changed(second.scene);
    // The first document's selection no longer reaches the panel.
    first.select({a});
    // Fails if the panel stayed connected to the scene it was bound to before.
    QVERIFY(!panel.rowsVisible());
    second.select({b});
    QVERIFY(panel.rowsVisible());
    QCOMPARE(panel.edit("labelPower")->text(), QStringLiteral("60"));
    panel.slider("sliderPower")->setValue(70);
    QCOMPARE(intValue(b, "Power"), 70);
    QCOMPARE(intValue(a, "Power"), 40);
    // The home tab: edits change the widgets and nothing else.
    panel.w->on_currentDoc_changed(DocSceneHandle());
    panel.slider("sliderPower")->setValue(20);
    QCOMPARE(panel.edit("labelPower")->text(), QStringLiteral("20"));
    QCOMPARE(intValue(b, "Power"), 70);
}

void TestMarkSet::homeTabBindsNothing()
{
    Canvas home;
    // Turns this tab into the home tab, before the panel is bound, since the panel decides at
    // binding whether it follows the tab.
    home.scene->setDocument(0);
    const ShapePtr a = centredRect(0, 0, 4, 4);
    setValues(a, 40, 3, 1, 1000, 30);
    home.doc->addShape(ShapeList {a});
    home.select({a});
    Panel panel(&home);
    // The home tab's selection is left as it is and shows nothing; edits reach no shape.
    QCOMPARE(home.doc->getSelectedShapes().size(), size_t(1));
    home.select({});
    home.select({a});
    QVERIFY(!panel.rowsVisible());
    panel.slider("sliderPower")->setValue(90);
    QCOMPARE(intValue(a, "Power"), 40);
    // The one step is the addShape() above, so the slider left nothing behind.
    QCOMPARE(home.undoSteps(), 1);
}

// ---- Ranges --------------------------------------------------------------------------------------

void TestMarkSet::rangeTable_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("power") << "sliderPower"
                           << "labelPower" << 1 << 100;
    QTest::newRow("speed") << "sliderDeep"
                           << "labelDeep" << 5 << 3000;
    QTest::newRow("axis speed") << "sliderDeep2"
                                << "labelDeep2" << 1 << 150;
    // The dotting time has a field but no slider; the empty name makes the test skip the slider
    // checks for this row.
    QTest::newRow("dotting time") << QString() << "labelDeep3" << 1 << 10000;
    QTest::newRow("frequency") << "sliderFrequency"
                               << "labelFrequency" << 5 << 200;
    QTest::newRow("passes") << "sliderTimes"
                            << "labelTimes" << 1 << 100;
}

void TestMarkSet::rangeTable()
{
    QFETCH(QString, slider);
    QFETCH(QString, edit);
    QFETCH(int, min);
    QFETCH(int, max);
    // The speeds come from the "default" laser set and the axis maximum from the roller record,
    // matching the rows 5 to 3000 and 1 to 150. The other rows do not depend on these numbers.
    editSet0([](ZurParam& p, ZurLaserSet& set) {
        set.MinS = 5;
        set.MaxS = 3000;
        p.extMarkerPar.rollerParExt.axset.maxRunS = 150;
    });
    Panel panel;
    if (!slider.isEmpty()) {
        // toLatin1() yields a temporary whose characters live until the end of the statement, long
        // enough for the lookup by name.
        QCOMPARE(panel.slider(slider.toLatin1())->minimum(), min);
        QCOMPARE(panel.slider(slider.toLatin1())->maximum(), max);
    }
    CNumberIntEdit* e = panel.edit(edit.toLatin1());
    QCOMPARE(e->placeholderText(), QStringLiteral("[%1, %2]").arg(min).arg(max));
    // The flag starts with the opposite of the expected answer before each call, so a setValue()
    // that leaves it alone fails the test.
    bool ok = true;
    e->setValue(max + 1, &ok);
    QVERIFY(!ok);
    ok = true;
    e->setValue(min, &ok);
    QVERIFY(ok);
}

void TestMarkSet::speedRangesFromSet0()
{
    Panel panel;
    // The panel exists already, so this change reaches its sliders through refreshSpeedRanges(). A
    // speed of -1 in the laser set gives the range 1 to 5000, and an axis maximum of 80.9 is cut
    // to 80.
    editSet0([](ZurParam& p, ZurLaserSet& set) {
        set.MinS = -1;
        set.MaxS = -1;
        p.extMarkerPar.rollerParExt.axset.maxRunS = 80.9f;
    });
    panel.w->refreshSpeedRanges();
    QCOMPARE(panel.slider("sliderDeep")->minimum(), 1);
    QCOMPARE(panel.slider("sliderDeep")->maximum(), 5000);
    QCOMPARE(panel.slider("sliderDeep2")->maximum(), 80);
    int min = 0, max = 0;
    // Works without a panel object and reads set 0 at the time of the call. Mode 2 takes its limit
    // from the rotMoveParExt axis, mode 3 from the clamp axis.
    MarkSet::speedRange(2, min, max);
    QCOMPARE(min, 1);
    QCOMPARE(max, int(ZurParamMgr::instance()->getZurParam(0).extMarkerPar.rotMoveParExt.axset.maxRunS));
    editSet0([](ZurParam& p, ZurLaserSet&) { p.extMarkerPar.clampParExt.axset.maxRunS = 0; });
    MarkSet::speedRange(3, min, max);
    QCOMPARE(min, 1);
    // A maximum of 0 is raised to 1, so the range never ends below its minimum of 1.
    QCOMPARE(max, 1);
}

// ---- Guard and keys ------------------------------------------------------------------------------

void TestMarkSet::selectionGuard()
{
    Canvas canvas;
    const ShapePtr a = centredRect(0, 0, 4, 4);
    canvas.doc->addShape(ShapeList {a});
    Panel panel(&canvas);
    QWidget* power = panel.widget("labelPower");
    // The object list holds the update while its mouse button is down; the release with apply
    // shows the rows as the selection asked meanwhile.
    panel.w->selectionUpdateGuard(false, true);
    canvas.select({a});
    QVERIFY(power->isVisible());
    // Hidden by hand, so that it can only become visible again if the guard applies the selection
    // anew.
    power->hide();
    panel.w->selectionUpdateGuard(true, true);
    QVERIFY(power->isVisible());

    // A release without apply re-applies nothing.
    panel.w->selectionUpdateGuard(false, true);
    power->hide();
    panel.w->selectionUpdateGuard(true, false);
    QVERIFY(!power->isVisible());

    // A leave without an enter goes below 0 and re-applies nothing either.
    panel.w->selectionUpdateGuard(true, true);
    QVERIFY(!power->isVisible());
    // The leave above took the count from 0 to -1. The first enter brings it to 0 and the second
    // to 1, so the next leave returns to 0 and applies the selection.
    panel.w->selectionUpdateGuard(false, true);
    panel.w->selectionUpdateGuard(false, true);
    panel.w->selectionUpdateGuard(true, true);
    QVERIFY(power->isVisible());
}

void TestMarkSet::visionModuleMissing()
{
    {
        // Counter-check without vision: building this panel must not raise a box, so the one
        // counted below comes from the accessory.
        Panel panel;
        QVERIFY(s_boxes.isEmpty());
    }
    setAccessories({false, false, false, true, false});
    Panel panel;
    // The box appears while the panel is built, so it is in the list already. The text is the last
    // error of the shared Vision object.
    QCOMPARE(s_boxes.size(), 1);
    QCOMPARE(s_boxes.front(), Vision::getInstance()->getLastError());
    QCOMPARE(s_boxes.front(), QCoreApplication::translate("Vision", "视觉初始化：加载视觉模块失败！"));
}

void TestMarkSet::lensKeysOfTheCurrentDevice()
{
    setAccessories({false, false, false, true, false});
    const auto controllers = ZurSim::instance()->controllers();
    QVERIFY(!controllers.empty());
    const std::shared_ptr<ZurSimController> sim = controllers.front();
    // Makes the simulated controller the current device; the panel obeys the keys of that one and
    // no other.
    QCOMPARE(ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
    // Shared between test and sink, so the frames stay alive as long as the sink may still be
    // called, even after this function has returned.
    auto frames = std::make_shared<ScreenFrames>();
    setScreenFrameSinkForTests([frames](const QByteArray& f) { frames->add(f); });
    Panel panel;
    // Reads both parameter sets afresh on each call, because the lens choice has to reach set 0
    // and set 1 alike.
    const auto lensB = [](int set) { return ZurParamMgr::instance()->getZurParam(set).getParam("default").bUseGalvoB; };
    QVERIFY(!lensB(0) && !lensB(1));

    // A key of another controller changes nothing.
    DevPar stranger = sim->devPar();
    // Differs from the current device in the MAC address alone, so that has to be enough to reject
    // the key.
    stranger.mac = "12-34-56-78-9A-BC";
    emit CApp::instance()->mesObject()->signal_key_changed(stranger, 8, 0);
    QCoreApplication::processEvents();
    QVERIFY(!lensB(0));

    // Goes through the simulated controller, so the key arrives some time later and is waited for.
    // Key 8 chooses lens B and sends frame 21; key 7 below goes back and sends frame 20.
    sim->pressKey(8, 0);
    QTRY_VERIFY_WITH_TIMEOUT(lensB(0), 3000);
    QVERIFY(lensB(1));
    QVERIFY(frames->contains(screenEventFrame(21, 0)));
    QVERIFY(Vision::getInstance()->galvoB());

    // Released keys do nothing.
    emit CApp::instance()->mesObject()->signal_key_changed(sim->devPar(), 7, 1);
    QVERIFY(lensB(0));
    emit CApp::instance()->mesObject()->signal_key_changed(sim->devPar(), 7, 0);
    QVERIFY(!lensB(0) && !lensB(1));
    QVERIFY(frames->contains(screenEventFrame(20, 0)));
    QVERIFY(!Vision::getInstance()->galvoB());
    // Removes the simulated device again, so that later tests do not run with a current device.
    ZurDevMgr::instance()->removeDev(ZurDevMgr::instance()->getCurrentDev());
}

void TestMarkSet::panelOfTheMainWindow()
{
    MainWindow* window = builtMainWindow();
    MarkSet* panel = window->markSet();
    QVERIFY(panel);
    DocViewDock* dock = window->docViewDock();
    QVERIFY(dock->openDoc(QString(), true));
    const DocSceneHandle current = dock->currentDoc();
    QVERIFY(current && current->doc());

    // The panel follows the tab the main window makes current.
    const ShapePtr a = centredRect(0, 0, 4, 4);
    setValues(a, 45, 2, 1, 900, 30);
    current->doc()->addShape(ShapeList {a});
    current->doc()->selectShape(ShapeList {a});
    auto* power = panel->findChild<CNumberIntEdit*>(QStringLiteral("labelPower"));
    // isHidden() looks at the widget's own state, while isVisible() would also require the main
    // window to be on screen, and nothing in this test shows it.
    QVERIFY(!power->isHidden());
    QCOMPARE(power->text(), QStringLiteral("45"));
    panel->findChild<QSlider*>(QStringLiteral("sliderPower"))->setValue(50);
    QCOMPARE(intValue(a, "Power"), 50);

    // The batch-fill switch shows the document area's vision panel.
    panel->findChild<QCheckBox*>(QStringLiteral("checkBox_BatchFill"))->click();
    auto* vision = dock->findChild<VisionProcessingObject*>();
    QVERIFY(vision && !vision->isHidden());
    QVERIFY(vision->isOptionVisible()); // plane marking is not batch marking
    panel->findChild<QCheckBox*>(QStringLiteral("checkBox_BatchFill"))->click();
    QVERIFY(vision->isHidden());
}

// The panel's mode combo reaches two commands of the main window: the relief dialog, and the work
// area taken from the galvo field when a mode is applied to a document.
void TestMarkSet::modesReachTheMainWindow()
{
    setAccessories({true, true, true, false, false});
    writeOem(QStringLiteral("3DInToolbar=0"));
    // Two different field sizes, 150 for lens A and 70 for lens B, show which lens the work area
    // was taken from.
    editSet0([](ZurParam&, ZurLaserSet& set) {
        set.IsGALVO_B = false;
        set.galvoParam.galvoSize = 150.0;
        set.galvo2Param.galvoSize = 70.0;
    });
    MainWindow* window = builtMainWindow();
    MarkSet* panel = window->markSet();
    QVERIFY(window->docViewDock()->openDoc(QString(), true));
    // The shared window has to pick up the changed oem.ini and accessories, or relief (4) would be
    // missing from its list.
    panel->refreshMarkModes();
    auto* combo = panel->findChild<CComboBox*>(QStringLiteral("comboMark"));
    QVERIFY(combo->findData(4) >= 0);

    QStringList seen;
    // Dialogs are noted by class name and answered with 0; message boxes still go to
    // confirmBoxes(). The lambda refers to the local list seen, so it must be replaced before this
    // function ends.
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        if (r.kind != BoxRequest::Dialog)
            return confirmBoxes(r);
        seen << QString::fromLatin1(r.box->metaObject()->className());
        return 0;
    });
    combo->setCurrentIndex(combo->findData(1));
    QCOMPARE(UiParam::get().markType, 1);
    QCOMPARE(UiParam::get().workAreaWidth, 150.0f);
    QCOMPARE(UiParam::get().workAreaHeight, 150.0f);
    QCOMPARE(UiParam::get().fieldWidth, 150.0f);
    QCOMPARE(UiParam::get().fieldHeight, 150.0f);
    // Choosing roller marking opens no dialog, so the entry found later belongs to relief.
    QVERIFY(seen.isEmpty());

    combo->setCurrentIndex(combo->findData(4));
    DialogAnswerHook::setForTests(&confirmBoxes);
    QCOMPARE(seen, QStringList {QStringLiteral("Occ3DDialog")});
    // Relief is a dialog, not a mode the document is marked in.
    QCOMPARE(UiParam::get().markType, 1);

    // Lens B's field once the set selects it.
    editSet0([](ZurParam&, ZurLaserSet& set) { set.IsGALVO_B = true; });
    // The new field is taken over when a mode is applied, so the switch to lens B shows in the
    // work area after this choice and not with the edit of the set.
    combo->setCurrentIndex(combo->findData(0));
    QCOMPARE(UiParam::get().workAreaWidth, 70.0f);
    QCOMPARE(UiParam::get().fieldHeight, 70.0f);
    // Leaves the shared window in plane marking.
    panel->selectMarkMode(0);
}

int main(int argc, char** argv)
{
    // Edition files of the test's own.
    qputenv("QUORIX_DEFAULT_DATA_DIR", installedDir().toLocal8Bit());
    // The environment variable has to be set before this call, so that the application finds the
    // test's data folder from its start.
    createApplication(argc, argv);
    initApplication();
    TestMarkSet test;
    const int result = quorix::test::exec(&test, argc, argv);
    // The client processes are ended after the last test and before main() returns; the result is
    // kept in a variable meanwhile so that it still becomes the exit code.
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_mark_set.moc"
