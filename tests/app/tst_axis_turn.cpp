// The axis-move dialog and the marking panel's axis and focus tools on real widgets, against the
// simulated controller: pulses of linear, rotary and focus moves and the moves refused before they
// reach a motor; a move the controller ends against one the user closes (the stop command and the
// stopped motion); the focus reports; a dialog whose move outlives its window; the workpiece
// diameter editors, the jog, Z, relief and height-row moves of the panel, the device's lens and
// focus keys, auto focus and the camera-locate button.
#include "FakeCamera.h"
#include "MarkTestFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/IniFiles.h"
#include "mark/MarkControl.h"
#include "panels/marking/AxisTurnDialog.h"
#include "panels/marking/MarkSet.h"
#include "panels/peripherals/SerialScreen.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/Vision.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "shell/MesObject.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>

using namespace marktest;

namespace {

// Sets how many seconds after a finished focusing the notice box closes itself. The value is
// stored as text, so a test can also set an empty string, which the focus tests expect to behave
// like "0": the window then stays open.
void setCloseDelay(const QString& seconds)
{
    ostrivane::OEMCfg_SetString(QStringLiteral("UI"), QStringLiteral("FocusingCompletedCloseDelayed"), seconds);
}

// An edition that offers roller and clamp marking.
class TestEdition final : public IOEMObject {
public:
    const char* name() const override { return "TEST"; }
    bool adminPassword(QString&) const override { return false; }
    // The conditional binds weaker than the two comparisons, so either key yields 1 and any other
    // key yields 0. The roller and clamp modes that the panel tests select depend on these two
    // answers.
    QVariant value(const QString& key) const override
    {
        return key == QLatin1String("ModeSupportROLLER") || key == QLatin1String("ModeSupportCLAMP") ? 1 : 0;
    }
    QWidget* createToolbarParts(QWidget*) override { return nullptr; }
    void retranslateToolbarParts() override { }
    // The object deletes itself on release, so it has to come from new, as it does in
    // initTestCase, and must not be touched afterwards.
    void release() override { delete this; }
};

// Looks the text up in the dialog's own translation context, so expected titles and refusals
// follow whatever language is active instead of being fixed to the source text.
QString turnText(const char* text)
{
    return QCoreApplication::translate("AxisTurnDialog", text);
}

// Builds an axis whose linear travel is distance / screwPitch * pitchPulse: with 3200 pulses and a
// pitch of 16, 5 mm gives 1000 pulses. The default runS makes a move end almost at once; tests
// that need to catch an axis in motion pass 10, which is 10 mm/s.
ExtAxisPar axisRecord(int id, int pitchPulse, float screwPitch, float runS = 100000.0f)
{
    ExtAxisPar a;
    a.axset.axisId = id;
    a.axset.pitchPulse = pitchPulse;
    a.axset.screwPitch = screwPitch;
    a.runS = runS;
    a.mvMode = 5; // every move is sent with mode 0
    return a;
}

// Each record gets an id of its own, so the id in the last move tells which record the panel
// picked. Keep them distinct from each other, from the sentinel's -7 and from 0, which the
// plane-mode row expects for the default record.
constexpr int kRollerId = 1, kClampId = 2, kZId = 3;
const ExtAxisPar kSentinel = axisRecord(-7, 1, 1.0f);

// The command bytes of the axis-setting frames sent to the screen (and the height module).
QList<int> axisCommands(const QByteArrayList& hexFrames)
{
    // Collects the commands in the order they were sent and skips frames of other kinds, so
    // callers can compare the whole list: an empty list means no axis command went out at all.
    QList<int> out;
    for (const QByteArray& hex : hexFrames) {
        const QByteArray f = QByteArray::fromHex(hex);
        // Both the prefix and the exact length have to match before the last byte is read; the
        // length check is what keeps index 24 within the frame. The cast to uint8_t keeps a byte
        // above 0x7F from turning negative.
        if (f.startsWith(QByteArray::fromHex("F00F03AA19")) && f.size() == 25)
            out << int(uint8_t(f.at(24)));
    }
    return out;
}

// What each axis-move dialog was given when it showed. A quick move may end its window before the
// answer hook gets to it; the window has shown all the same.
class TurnWatch : public QObject {
public:
    // A copy of the dialog's state at show time. Values are taken, not a pointer, because the
    // dialog may be gone by the time a test compares them.
    struct Shown {
        int axisId = -1;
        bool rotary = false;
        bool focusMode = false;
        float distance = 0.0f;
        QString title;
    };
    // Installed on the application object, the filter sees the events of every widget in the GUI
    // thread, so dialogs that the panel creates internally are caught without access to them.
    TurnWatch() { qApp->installEventFilter(this); }
    ~TurnWatch() override { qApp->removeEventFilter(this); }
    QList<Shown> shown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event type is tested first because this runs for each event of the application; the
        // cast is then made for show events only. A window shown twice is listed twice.
        if (event->type() == QEvent::Show)
            if (auto* d = qobject_cast<AxisTurnDialog*>(watched))
                shown << Shown {d->axisPar.id(), d->rotary, d->focusMode, d->distance, d->windowTitle()};
        // The base class returns false, so the event goes on to its receiver; the watch only
        // observes.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The main window and its panel are built once in initTestCase and shared by all tests, while init
// renews the parameters, the answer hook, the recorder and the sentinel before each one. A test
// that changes something init does not restore, such as the fitted Z axis or the window's
// visibility, has to put it back itself.
class TestAxisTurn : public QObject, public OnSimulator {
    Q_OBJECT

private slots:
    void accessoriesFitTheWindow();
    void axisButtonsShowPictures();
    void initTestCase();
    void init();
    void cleanup();

    void pulseTable_data();
    void pulseTable();
    void focusMovePulsesTheFocusOutput();
    void endedByTheDeviceOrClosed_data();
    void endedByTheDeviceOrClosed();
    void escapeDoesNothing();
    void focusReports_data();
    void focusReports();
    void focusReportPassesAClosedWindow();
    void focusFailure();
    void moveOutlivesItsWindow();

    void diameterEditors_data();
    void diameterEditors();
    void movesNeedADevice();
    void panelMoves_data();
    void panelMoves();
    void fieldLensKeys_data();
    void fieldLensKeys();
    void deviceFocusKey();
    void autoFocusButton();
    void cameraLocate();

private:
    // The last axis move the controller accepted (the sentinel when none since arm()).
    void armSentinel();
    bool lastMove(ExtAxisPar& axis, int& pulses) const { return sim->lastAxisMove(axis, pulses); }
    // True while no other axis move has reached the controller since armSentinel. The test goes by
    // the id and not by the pulses, because a real move of 0 pulses is legal and must still count
    // as a move.
    bool sentinelStands() const
    {
        ExtAxisPar axis;
        int pulses = 0;
        return lastMove(axis, pulses) && axis.id() == kSentinel.id();
    }
    // Clicks through QAbstractButton::click, which does nothing on a disabled button. If the click
    // opens a modal axis dialog, the call returns only after that dialog has ended, so its results
    // can be checked right after.
    void clickPanel(const char* name) const;
    // Finds a widget by object name and type. A missing one aborts the whole run, so callers use
    // the result without a null check; renaming a widget in the panel shows up here at run time,
    // not when compiling.
    template <typename T> T* panelChild(const char* name) const
    {
        T* child = panel->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no widget %s", name);
        return child;
    }
    // Types with key events instead of calling setText. QLineEdit emits textEdited only for user
    // input, so handlers that listen to edits would not run on setText.
    void typeInto(const char* name, const QString& text) const;

    // Belongs to the main window; the tests only borrow it.
    MarkSet* panel = nullptr;
    // The parameter sets as they were at start-up. init works on copies of them, so the changes of
    // one test do not pile up in the next.
    ZurParam m_set0, m_set1;
    QStringList m_boxes; // texts of the message boxes, answered OK
    std::unique_ptr<TurnWatch> m_turns; // axis-move dialogs shown
    // Runs inside each axis-move dialog's modal loop; by default waits until it has closed itself.
    std::function<void(AxisTurnDialog*)> m_onTurn;
    // Shared with the sink installed in init, which holds its own reference; the frames are read
    // with take().
    std::shared_ptr<ScreenRecorder> m_screen;
};

void TestAxisTurn::initTestCase()
{
    // The edition has to be in place before the main window is built, since it decides whether the
    // roller and clamp modes are offered.
    CApp::instance()->setOemObject(new TestEdition);
    m_set0 = ZurParamMgr::instance()->getZurParam(0);
    m_set1 = ZurParamMgr::instance()->getZurParam(1);
    // The main window is the program's shell: the axis settings go out through it.
    MainWindow* window = MainWindow::instance();
    window->initUi();
    panel = window->markSet();
    QVERIFY(panel);
    // Runs the panel's mode-restore timer now, so it cannot go off in the middle of a test and
    // change the mode that the test has selected.
    QVERIFY(quorix::test::fireTimerNow(panel, QStringLiteral("markModeRestoreTimer")));
    // The panel takes input while a document is current.
    QVERIFY(window->docViewDock()->openDoc(QString(), true));
    // Checked here because clicks on a disabled panel would do nothing, and the later tests would
    // then fail far from the cause.
    QVERIFY(panel->isEnabled());
    openSimulator();
}

void TestAxisTurn::init()
{
    // With delay 0 a finished focus report does not close the window by itself. The tests that
    // need the closing notice set their own delay afterwards.
    setCloseDelay(QStringLiteral("0"));
    // Roller, clamp and Z records of their own; quick unless a test slows them.
    ZurParam set0 = m_set0;
    ZurLaserSet laser = set0.getParam("default");
    laser.bRoller = laser.bClamp = laser.bAxisZ = true;
    laser.bVision = false;
    // Output 6 is the one that focusMovePulsesTheFocusOutput watches as bit 1 << 6; change both
    // together.
    laser.fcous1Gpo.index = 6;
    set0.setParam(laser);
    // The roller's pitch of 10 differs from the 16 of the other two, so a move computed with the
    // wrong record gives a wrong pulse count as well as a wrong id: 10 mm is 3200 pulses here but
    // 2000 with a pitch of 16.
    set0.extMarkerPar.rollerParExt = axisRecord(kRollerId, 3200, 10.0f);
    set0.extMarkerPar.clampParExt = axisRecord(kClampId, 3200, 16.0f);
    set0.extMarkerPar.axisZParExt = axisRecord(kZId, 3200, 16.0f);
    ZurParamMgr::instance()->setZurParam(set0, 0);
    ZurParamMgr::instance()->setZurParam(m_set1, 1);
    UiParam::update([](UiParam& p) { p.markType = 0; });
    // Done after the new set is stored, so that the list of modes is rebuilt with the roller and
    // clamp just switched on; only then is a mode selected.
    panel->refreshMarkModes();
    panel->selectMarkMode(0);
    // Undoes the 0.005 that endedByTheDeviceOrClosed may have left, which would end the slow moves
    // of other tests before they could be interrupted.
    ZurSim::instance()->setTimeScale(1.0);
    // A test that removed the device and failed before opening it again leaves none; without this
    // the sentinel below could not be sent.
    if (!ZurDevMgr::instance()->getCurrentDev())
        openSimulator();

    m_boxes.clear();
    m_turns = std::make_unique<TurnWatch>();
    m_onTurn = nullptr;
    // The hook stands in for the user in modal windows. An axis dialog is handed to m_onTurn, or
    // waited for until it closes itself; any other box has its text recorded and gets an answer,
    // so no test blocks on a window nobody clicks.
    DialogAnswerHook::setForTests([this](const BoxRequest& r) -> int {
        if (auto* turn = qobject_cast<AxisTurnDialog*>(r.box)) {
            if (m_onTurn)
                m_onTurn(turn);
            else
                [turn] {
                    // QVERIFY2 leaves its function with a plain return, which does not compile in
                    // a lambda returning int. The inner lambda returns void and takes that return.
                    QVERIFY2(waitFor([turn] { return !turn->isVisible(); }), "the move never ended its window");
                }();
            return 0;
        }
        m_boxes << r.text;
        return r.kind == BoxRequest::Dialog ? 0 : int(CMessageBox::Ok);
    });
    m_screen = std::make_shared<ScreenRecorder>();
    // The recorder is captured by value as a shared pointer, so frames arriving late still have a
    // live object to go to, even when m_screen has been replaced.
    setScreenFrameSinkForTests([screen = m_screen](const QByteArray& f) { screen->add(f); });
    // Comes last, because it needs an open device and has to be the newest move the controller
    // knows when the test begins.
    armSentinel();
}

void TestAxisTurn::cleanup()
{
    // A failed test leaves no window that would take the input of the next ones.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<QMessageBox*>(w) || qobject_cast<AxisTurnDialog*>(w)))
            w->close();
    // Waits for the motion to end before the hook and the sink are taken away, so a move still
    // running from this test does not reach into the next.
    QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    DialogAnswerHook::setForTests(nullptr);
    m_turns.reset();
    setScreenFrameSinkForTests(nullptr);
    // Dialogs and boxes released with deleteLater are deleted here and now. Ordinary event
    // processing may hold such deletions back until control returns to an outer event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAxisTurn::armSentinel()
{
    // A move of 0 pulses turns nothing but replaces the controller's record of the last move. The
    // real moves carry other ids, so the first of them makes sentinelStands false.
    QCOMPARE(client->doMoveAxisPulse(dev, kSentinel, 0, true), kErrSuccess);
    QVERIFY(sentinelStands());
}

void TestAxisTurn::clickPanel(const char* name) const
{
    panelChild<QPushButton>(name)->click();
}

void TestAxisTurn::typeInto(const char* name, const QString& text) const
{
    auto* edit = panelChild<QLineEdit>(name);
    // Selecting everything first makes the typed text replace the old value instead of being
    // inserted into it.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// ---- The dialog ----------------------------------------------------------------------------------

void TestAxisTurn::pulseTable_data()
{
    QTest::addColumn<int>("pitchPulse");
    QTest::addColumn<float>("screwPitch");
    QTest::addColumn<bool>("rotary");
    QTest::addColumn<int>("mode"); // the panel's marking mode, which gives the diameter
    QTest::addColumn<QString>("diameter");
    QTest::addColumn<float>("distance");
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<int>("pulses");
    QTest::addColumn<QString>("refusal"); // empty: the move is made

    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 5 / 16 * 3200 = 1000 pulses; the next row shows that reverse changes only the sign.
    QTest::newRow("linear forward") << 3200 << 16.0f << false << 0 << "" << 5.0f << false << false << 1000 << "";
    QTest::newRow("linear reverse") << 3200 << 16.0f << false << 0 << "" << 5.0f << true << false << -1000 << "";
    // A rotary move goes by the circumference instead of the screw pitch: 10 / (pi * 50) * 3200 =
    // 203.7, and the fraction is dropped.
    QTest::newRow("rotary, diameter 50") << 3200 << 16.0f << true << 3 << "50" << 10.0f << false << false << 203 << "";
    QTest::newRow("rotary reverse truncated")
        << 3200 << 16.0f << true << 3 << "50" << 10.0f << true << false << -203 << "";
    // 1.0185 / 16 * 3200 = 203.7, reversed to -203.7. The expected -203 shows the cut goes toward
    // zero; rounding down or to nearest would both give -204.
    QTest::newRow("-203.7 truncated") << 3200 << 16.0f << false << 0 << "" << 1.0185f << true << false << -203 << "";
    QTest::newRow("roller mode diameter") << 3200 << 16.0f << true << 1 << "50" << 10.0f << false << false << 203 << "";
    // A focus move counts 10 pulses per mm whatever the axis record says: 2.55 gives 25.5, cut to
    // 25. The linear formula would give 510.
    QTest::newRow("focus 2.55") << 3200 << 16.0f << false << 0 << "" << 2.55f << false << true << 25 << "";
    QTest::newRow("focus ignores reverse") << 3200 << 16.0f << false << 0 << "" << 2.55f << true << true << 25 << "";
    // A distance of 0 is not refused: the move goes out with 0 pulses, and it is its id that tells
    // it from the sentinel.
    QTest::newRow("distance 0") << 3200 << 16.0f << false << 0 << "" << 0.0f << true << false << 0 << "";
    // Refused: nothing reaches the controller.
    const QString noPulses = turnText("轴的每圈脉冲数必须大于0，未移动。");
    const QString noPitch = turnText("轴的每圈距离必须大于0，未移动。");
    const QString noDiameter = turnText("工件直径必须大于0，未移动。");
    const QString outOfRange = turnText("移动距离换算出的脉冲数超出范围，未移动。");
    QTest::newRow("screw pitch 0") << 3200 << 0.0f << false << 0 << "" << 5.0f << false << false << 0 << noPitch;
    QTest::newRow("screw pitch negative")
        << 3200 << -16.0f << false << 0 << "" << 5.0f << false << false << 0 << noPitch;
    QTest::newRow("pulses per turn 0") << 0 << 16.0f << false << 0 << "" << 5.0f << false << false << 0 << noPulses;
    QTest::newRow("rotary, pulses per turn negative")
        << -3200 << 16.0f << true << 3 << "50" << 10.0f << false << false << 0 << noPulses;
    QTest::newRow("diameter 0") << 3200 << 16.0f << true << 3 << "0" << 10.0f << false << false << 0 << noDiameter;
    // The diameter field does hold 50 here. The refusal shows that the mode decides whether there
    // is a diameter, not the text in the field.
    QTest::newRow("plane mode has no diameter")
        << 3200 << 16.0f << true << 0 << "50" << 10.0f << false << false << 0 << noDiameter;
    QTest::newRow("beyond int") << 3200 << 0.0001f << false << 0 << "" << 1.0e6f << false << false << 0 << outOfRange;
    // 16384 / 0.5 * 65536 is exactly 2^31, one more than an int holds. The reversed value, -2^31,
    // would fit, yet the row expects a refusal: the limit is the same in both directions.
    QTest::newRow("2^31") << 65536 << 0.5f << false << 0 << "" << 16384.0f << true << false << 0 << outOfRange;
    // The nearest float below 16384 is 16384 - 1/1024, and 131072 pulses per mm turn that step
    // into 128 pulses: 2147483648 - 128 = 2147483520. It is the largest distance of this axis that
    // still passes.
    QTest::newRow("2^31 - 128, reverse") << 65536 << 0.5f << false << 0 << "" << 16383.999f << true << false
                                         << -2147483520 << "";
    QTest::newRow("infinite distance") << 3200 << 16.0f << false << 0 << "" << inf << false << false << 0 << outOfRange;
    // NaN compares false with every bound, so a check that only asks whether a value is too large
    // or too small would let it through. These two rows expect it refused for rotary and focus
    // moves alike.
    QTest::newRow("no number") << 3200 << 16.0f << true << 3 << "50" << nan << false << false << 0 << outOfRange;
    QTest::newRow("focus, no number") << 3200 << 16.0f << false << 0 << "" << nan << false << true << 0 << outOfRange;
}

void TestAxisTurn::pulseTable()
{
    QFETCH(int, pitchPulse);
    QFETCH(float, screwPitch);
    QFETCH(bool, rotary);
    QFETCH(int, mode);
    QFETCH(QString, diameter);
    QFETCH(float, distance);
    QFETCH(bool, reverse);
    QFETCH(bool, focus);
    QFETCH(int, pulses);
    QFETCH(QString, refusal);

    // The mode is chosen before the diameter is written, so that a change of mode cannot overwrite
    // the field the row has just filled.
    panel->selectMarkMode(mode);
    QCOMPARE(panel->currentMarkMode(), mode);
    if (!diameter.isEmpty())
        panelChild<QLineEdit>("lineEdit_Clamp")->setText(diameter);

    const std::shared_ptr<AxisTurnDialog> dialog = AxisTurnDialog::create();
    dialog->setAxisPar(axisRecord(kClampId, pitchPulse, screwPitch));
    dialog->rotary = rotary;
    dialog->setFocusMode(focus);
    const bool started = reverse ? dialog->moveAxisReverse(distance) : dialog->moveAxisForward(distance);
    QCOMPARE(started, refusal.isEmpty());
    if (!started) {
        QCOMPARE(m_boxes, QStringList {refusal});
        // The refusal is only proven once the controller is idle: a move wrongly handed to the
        // worker would otherwise arrive after the check.
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        QVERIFY(sentinelStands());
        QCOMPARE(dialog->distance, 1.0f); // as it was
        return;
    }
    QVERIFY(m_boxes.isEmpty());
    // The move is sent by a worker after moveAxis has returned, so the test first waits for the
    // sentinel to be replaced, then for the motion to end, and only then reads the move.
    QVERIFY(waitFor([this] { return !sentinelStands(); }));
    QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    ExtAxisPar sent;
    int sentPulses = 0;
    QVERIFY(lastMove(sent, sentPulses));
    QCOMPARE(sentPulses, pulses);
    QCOMPARE(sent.id(), kClampId);
    // The record was built with mvMode 5, so a 0 here shows the dialog sets the mode itself and
    // does not pass the record's on.
    QCOMPARE(sent.mvMode, 0);
    QCOMPARE(dialog->distance, distance);
    QCOMPARE(dialog->reverse, reverse);
}

void TestAxisTurn::focusMovePulsesTheFocusOutput()
{
    const uint32_t bit = 1u << 6;
    QVERIFY(!(sim->outputs() & bit));
    const std::shared_ptr<AxisTurnDialog> dialog = AxisTurnDialog::create();
    dialog->setAxisPar(axisRecord(kZId, 3200, 16.0f));
    dialog->setFocusMode(true);
    QVERIFY(dialog->moveAxisReverse(2.55f));
    // The output goes on, then off about 50 ms later, before the move.
    QElapsedTimer clock;
    clock.start();
    qint64 on = -1, off = -1;
    // Polls every 0.2 ms, far finer than the pulse of about 50 ms, so neither edge is missed. The
    // loop ends at the falling edge or after kWaitMs.
    while (clock.elapsed() < kWaitMs && off < 0) {
        const bool level = sim->outputs() & bit;
        if (level && on < 0)
            on = clock.elapsed();
        // The low level counts as "off" only after a high one was seen; otherwise the idle level
        // before the pulse would end the loop at once.
        if (!level && on >= 0)
            off = clock.elapsed();
        QThread::usleep(200);
    }
    QVERIFY(on >= 0 && off >= 0);
    // The lower bound leaves 10 ms of tolerance for a late first sample; the upper one is wide, so
    // a loaded machine does not fail the test.
    QVERIFY2(off - on >= 40 && off - on < 1000, qPrintable(QString::number(off - on)));
    QVERIFY(waitFor([this] { return !sentinelStands(); }));
    ExtAxisPar sent;
    int pulses = 0;
    QVERIFY(lastMove(sent, pulses));
    QCOMPARE(pulses, 25);
    QCOMPARE(sent.id(), kZId);
    QCOMPARE(sent.mvMode, 0);
}

void TestAxisTurn::endedByTheDeviceOrClosed_data()
{
    QTest::addColumn<bool>("userCloses");
    QTest::addColumn<bool>("endedByDevice");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("commands"); // axis-setting commands sent

    QTest::newRow("the controller ends the move") << false << false << 1 << QList<int> {};
    QTest::newRow("the user closes") << true << false << 0 << QList<int> {2};
    QTest::newRow("closed after the device ended") << true << true << 0 << QList<int> {};
}

void TestAxisTurn::endedByTheDeviceOrClosed()
{
    QFETCH(bool, userCloses);
    QFETCH(bool, endedByDevice);
    QFETCH(int, result);
    QFETCH(QList<int>, commands);

    // The light is switched off beforehand, so finding it on at the end can only come from the
    // worker.
    dev->getMarkCtrl()->setRedLightAlwaysOn(false);
    const int start = sim->axisPosition(kClampId);
    // 50 mm at 10 mm/s: 5 s unless stopped; the controller's own end comes at once.
    const ExtAxisPar axis = axisRecord(kClampId, 3200, 16.0f, 10.0f);
    // Shrinks the 5 s of motion to about 25 ms. The row where the user closes keeps real time, as
    // the axis has to be still moving when the button is clicked.
    if (!userCloses)
        ZurSim::instance()->setTimeScale(0.005);
    const std::shared_ptr<AxisTurnDialog> dialog = AxisTurnDialog::create();
    dialog->setAxisPar(axis);
    // With the flag set, closing the window sends no stop command to the height module, but the
    // motion itself must still be stopped; the third row checks both.
    dialog->endedByDevice = endedByDevice;
    QVERIFY(dialog->moveAxisForward(50.0f));
    if (userCloses)
        m_onTurn = [this](AxisTurnDialog* d) {
            // waitIdle(0) reports at once whether the controller is idle. Waiting for it to be
            // busy makes sure the close meets an axis in motion and not a move that has yet to
            // start.
            QVERIFY(waitFor([this] { return !ZurSim::instance()->waitIdle(0); }));
            d->findChild<QPushButton*>(QStringLiteral("btn_test_close"))->click();
        };
    QCOMPARE(dialog->exec(), result);
    QCOMPARE(m_turns->shown.size(), 1);
    QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    // The position is in pulses: the full 50 mm are 50 / 16 * 3200 = 10000. It is measured from
    // the start because the simulator keeps its position from test to test.
    const int moved = sim->axisPosition(kClampId) - start;
    if (userCloses)
        QVERIFY2(moved < 10000, qPrintable(QString::number(moved))); // the motion stopped on the way
    else
        QCOMPARE(moved, 10000);
    // The worker switches the red light on once the move has returned.
    QVERIFY(waitFor([this] { return sim->redLightOn(); }));
    QCOMPARE(axisCommands(m_screen->take()), commands);
    QVERIFY(m_boxes.isEmpty());
}

void TestAxisTurn::escapeDoesNothing()
{
    const std::shared_ptr<AxisTurnDialog> dialog = AxisTurnDialog::create();
    dialog->setAxisPar(axisRecord(kClampId, 3200, 16.0f, 10.0f));
    QVERIFY(dialog->moveAxisForward(50.0f));
    bool openAfterEscape = false;
    m_onTurn = [&](AxisTurnDialog* d) {
        // The window is tried only while the axis moves, so it cannot have closed because the move
        // ended. The move takes 5 s, well beyond the 50 ms waited after the key.
        QVERIFY(waitFor([] { return !ZurSim::instance()->waitIdle(0); }));
        QTest::keyClick(d, Qt::Key_Escape);
        QTest::qWait(50);
        openAfterEscape = d->isVisible();
        d->findChild<QPushButton*>(QStringLiteral("btn_test_close"))->click();
    };
    // The result 0 and the single stop command come from the close button; the Escape key before
    // it must have added neither.
    QCOMPARE(dialog->exec(), 0);
    QVERIFY(openAfterEscape);
    QCOMPARE(axisCommands(m_screen->take()), QList<int> {2});
}

void TestAxisTurn::focusReports_data()
{
    QTest::addColumn<QString>("delay");
    QTest::addColumn<bool>("status");
    QTest::addColumn<bool>("closes");

    // A report that focusing has ended closes the window only with a positive delay; the same
    // delay also sets how long the notice stays.
    QTest::newRow("delay 3") << "3" << false << true;
    QTest::newRow("empty delay") << "" << false << false;
    QTest::newRow("delay 0") << "0" << false << false;
    QTest::newRow("still focusing") << "3" << true << false;
}

void TestAxisTurn::focusReports()
{
    QFETCH(QString, delay);
    QFETCH(bool, status);
    QFETCH(bool, closes);
    setCloseDelay(delay);

    // The dialog can live on the stack here because no move is started. A dialog that moves an
    // axis comes from create(), since the worker shares its ownership.
    AxisTurnDialog dialog;
    dialog.setAutoFocusTitle();
    QCOMPARE(dialog.windowTitle(), turnText("自动对焦"));
    bool open = false;
    m_onTurn = [&](AxisTurnDialog* d) {
        emit relay->signal_devFocusStatus(sim->devPar(), status);
        QCoreApplication::processEvents();
        open = d->isVisible();
        // Where the report did not close the window, the test does, or exec below would never
        // return.
        if (open)
            d->findChild<QPushButton*>(QStringLiteral("btn_test_close"))->click();
    };
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(open, !closes);
    // Both ways out are closes: the stop command goes to the height module.
    QCOMPARE(axisCommands(m_screen->take()), QList<int> {2});

    // The notice is looked for among the top-level windows because it outlives the dialog: exec
    // has returned and the box is still open.
    QMessageBox* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            notice = box;
    QCOMPARE(notice != nullptr, closes);
    if (!notice)
        return;
    QCOMPARE(notice->text(), QStringLiteral("对焦完成，可以开始标刻"));
    // It closes itself after the delay's 3 s, which the test does not sit through.
    auto* closeTimer = notice->findChild<QTimer*>(QStringLiteral("closeTimer"));
    QVERIFY(closeTimer && closeTimer->isActive() && closeTimer->isSingleShot());
    QCOMPARE(closeTimer->interval(), 3000);
    // The guarded pointer turns null when the box is deleted, so the wait below sees the deletion
    // without touching freed memory.
    const QPointer<QMessageBox> guard(notice);
    closeTimer->start(0); // the box, the timer's owner, is deleted when it closes
    QTRY_VERIFY(!guard);
}

// A window closed while its move goes on (its worker holds it) does nothing on the device's report:
// no second stop, no second notice beside the shown window's.
void TestAxisTurn::focusReportPassesAClosedWindow()
{
    setCloseDelay(QStringLiteral("3"));
    AxisTurnDialog closed;
    closed.show();
    closed.close();
    // Closing the window sent a stop command of its own. Taking the frames here discards it, so
    // anything found afterwards comes from the report.
    m_screen->take();
    emit relay->signal_devFocusStatus(sim->devPar(), false);
    QCoreApplication::processEvents();
    QCOMPARE(axisCommands(m_screen->take()), QList<int>());
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY(!(qobject_cast<QMessageBox*>(w) && w->isVisible()));
}

void TestAxisTurn::focusFailure()
{
    AxisTurnDialog dialog;
    QString before, afterTrue, afterFalse;
    m_onTurn = [&](AxisTurnDialog* d) {
        auto* label = d->findChild<QLabel*>(QStringLiteral("label"));
        before = label->text();
        // The label is read directly after the emit, without processing events, so this relies on
        // the slot being run within the emit. The value true leaves the text alone; false means
        // failure, and the window stays open.
        emit relay->signal_devFcousFailStatus(sim->devPar(), true);
        afterTrue = label->text();
        emit relay->signal_devFcousFailStatus(sim->devPar(), false);
        afterFalse = label->text();
        QVERIFY(d->isVisible());
        d->findChild<QPushButton*>(QStringLiteral("btn_test_close"))->click();
    };
    dialog.exec();
    QCOMPARE(before, turnText("正在调整中..."));
    QCOMPARE(afterTrue, before);
    QCOMPARE(afterFalse, turnText("对焦失败"));
}

// The worker keeps its dialog alive while the axis moves; its last release deletes the dialog on
// the GUI thread.
void TestAxisTurn::moveOutlivesItsWindow()
{
    QPointer<AxisTurnDialog> watch;
    QThread* deletedOn = nullptr;
    {
        const std::shared_ptr<AxisTurnDialog> dialog = AxisTurnDialog::create();
        watch = dialog.get();
        // The direct connection runs the lambda in the thread that deletes the dialog, so
        // currentThread names that thread. With an automatic connection a deletion in the worker
        // would be queued to this object's thread and the check would prove nothing.
        connect(
            dialog.get(), &QObject::destroyed, this, [&deletedOn] { deletedOn = QThread::currentThread(); },
            Qt::DirectConnection);
        // 0.4 s of motion.
        dialog->setAxisPar(axisRecord(kClampId, 3200, 16.0f, 10.0f));
        QVERIFY(dialog->moveAxisForward(4.0f));
        dialog->show();
        QVERIFY(waitFor([] { return !ZurSim::instance()->waitIdle(0); }));
    } // the panel lets go while the axis moves
    // The local shared pointer is gone, so a pointer that is still valid shows the worker has a
    // share of its own; the next line makes sure the move is indeed still running.
    QVERIFY(watch); // the worker holds it
    QVERIFY(!ZurSim::instance()->waitIdle(0));
    watch->close(); // and the user closes the window
    QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    // The last release happens in the worker while the deletion belongs to the GUI thread, so the
    // event loop has to run for it; a blocking wait would never see it.
    QTRY_VERIFY_WITH_TIMEOUT(!watch, 5000);
    QCOMPARE(deletedOn, QThread::currentThread());
    QCOMPARE(axisCommands(m_screen->take()), QList<int> {2});
}

// ---- The panel -----------------------------------------------------------------------------------

void TestAxisTurn::diameterEditors_data()
{
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("clamp");
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("roller");
    QTest::addColumn<float>("stored");

    // The two visible fields mirror each other: 20 * pi = 62.83. The field being typed into keeps
    // the user's text, while the others are written with two decimals.
    QTest::newRow("diameter 20") << "lineEdit_Clamp"
                                 << "20"
                                 << "20"
                                 << "20.00"
                                 << "62.83" << 20.0f;
    // 31.42 / pi = 10.0013, shown as 10.00. The stored value is expected to be 10 as well, so it
    // follows the rounded figure and not the raw quotient.
    QTest::newRow("circumference 31.42") << "lineEdit_Roller"
                                         << "31.42"
                                         << "10.00"
                                         << "10.00"
                                         << "31.42" << 10.0f;
    // The stored diameter is held at 1 or more, and the circumference follows the held value,
    // 3.14. The typed 0.5 stays as it is, so the user is not interrupted while still typing.
    QTest::newRow("diameter below 1") << "lineEdit_Clamp"
                                      << "0.5"
                                      << "0.5"
                                      << "1.00"
                                      << "3.14" << 1.0f;
    // 2 / pi = 0.64 is raised to 1.00 in the diameter fields, but the circumference under the
    // cursor keeps its 2.
    QTest::newRow("circumference below pi") << "lineEdit_Roller"
                                            << "2"
                                            << "1.00"
                                            << "1.00"
                                            << "2" << 1.0f;
}

void TestAxisTurn::diameterEditors()
{
    QFETCH(QString, editor);
    QFETCH(QString, typed);
    QFETCH(QString, clamp);
    QFETCH(QString, hidden);
    QFETCH(QString, roller);
    QFETCH(float, stored);

    // A value that no row expects, so a test cannot pass on a diameter stored earlier.
    UiParam::update([](UiParam& p) { p.leClamp = 77; });
    typeInto(qPrintable(editor), typed);
    QCOMPARE(panelChild<QLineEdit>("lineEdit_Clamp")->text(), clamp);
    QCOMPARE(panelChild<QLineEdit>("leClamp")->text(), hidden);
    QCOMPARE(panelChild<QLineEdit>("lineEdit_Roller")->text(), roller);
    QCOMPARE(UiParam::get().leClamp, stored);
}

void TestAxisTurn::movesNeedADevice()
{
    ZurDevMgr::instance()->removeDev(ZurDevMgr::instance()->getCurrentDev());
    UiParam::update([](UiParam& p) { p.markType = 3; });
    // Six buttons and the Z request below make the seven refusals counted afterwards. Each must
    // end in the same error text, without a dialog and without a move.
    for (const char* button :
         {"btn_test_zheng", "btn_test_fan", "btn_test_zheng_2", "btn_test_fan_2", "pbTurn", "borderWidth_ptn"})
        clickPanel(button);
    panel->slotMoveZAxis(3.0f);
    const QString notFound = Translate::sdkErrorText(int(kErrDeviceNotFound));
    QCOMPARE(m_boxes.size(), 7);
    QCOMPARE(m_boxes.count(notFound), 7);
    QVERIFY(m_turns->shown.isEmpty());
    QVERIFY(sentinelStands());
    // Brings the device back for the following tests; init does the same if a check above ends
    // this test early.
    openSimulator();
}

void TestAxisTurn::panelMoves_data()
{
    QTest::addColumn<int>("markType");
    QTest::addColumn<QString>("action"); // a button, or "z:<height>" for the relief's Z request
    QTest::addColumn<QString>("edit"); // an edit typed into first, "name=text"
    QTest::addColumn<int>("axisId");
    QTest::addColumn<int>("pulses");
    QTest::addColumn<bool>("rotary");

    // 10 mm at the roller's pitch of 10 is one full turn, 3200 pulses. The roller runs as a linear
    // axis here, so the diameter plays no part; half the distance in reverse gives -1600.
    QTest::newRow("roller forward") << 1 << "btn_test_zheng"
                                    << "edit_test_distance=10" << kRollerId << 3200 << false;
    QTest::newRow("roller reverse") << 1 << "btn_test_fan"
                                    << "edit_test_distance=5" << kRollerId << -1600 << false;
    // The clamp turns a workpiece of the panel's diameter (50 mm): 10 mm of its surface.
    QTest::newRow("clamp forward") << 3 << "btn_test_zheng"
                                   << "edit_test_distance=10" << kClampId << 203 << true;
    // Plane mode uses neither the roller's nor the clamp's record: the move carries id 0, and 1 mm
    // is expected to give 320 pulses.
    QTest::newRow("plane: default record") << 0 << "btn_test_zheng"
                                           << "edit_test_distance=1" << 0 << 320 << false;
    QTest::newRow("Z up") << 0 << "btn_test_zheng_2"
                          << "lineEdit_FocusDistance=2" << kZId << 400 << false;
    QTest::newRow("Z down") << 0 << "btn_test_fan_2"
                            << "lineEdit_FocusDistance=2" << kZId << -400 << false;
    // The sign of the height gives the direction: 2.5 / 16 * 3200 = 500 up, and -2.5 gives -500. A
    // height of 0 still opens the window and sends a move of 0 pulses.
    QTest::newRow("relief Z up") << 0 << "z:2.5"
                                 << "" << kZId << 500 << false;
    QTest::newRow("relief Z down") << 0 << "z:-2.5"
                                   << "" << kZId << -500 << false;
    QTest::newRow("relief Z 0") << 0 << "z:0"
                                << "" << kZId << 0 << false;
    // The hidden height row: a focus move, 10 pulses per mm, at least 0.1 mm.
    QTest::newRow("height row") << 0 << "borderWidth_ptn"
                                << "borderWidth=2.5" << kZId << 25 << false;
    // The typed 0 is raised to 0.1 mm, which makes 0.1 * 10 = 1 pulse, so this row never sends an
    // empty focus move.
    QTest::newRow("height row minimum") << 0 << "borderWidth_ptn"
                                        << "borderWidth=0" << kZId << 1 << false;
}

void TestAxisTurn::panelMoves()
{
    QFETCH(int, markType);
    QFETCH(QString, action);
    QFETCH(QString, edit);
    QFETCH(int, axisId);
    QFETCH(int, pulses);
    QFETCH(bool, rotary);

    panel->selectMarkMode(markType);
    // The mode is set in the stored settings as well as on the panel, so both agree whichever of
    // them a move reads.
    UiParam::update([markType](UiParam& p) { p.markType = markType; });
    panelChild<QLineEdit>("lineEdit_Clamp")->setText(QStringLiteral("50"));
    // The edit is split at "=" into the widget's name and its text; rows whose distance is part of
    // the action leave it empty.
    if (!edit.isEmpty())
        panelChild<QLineEdit>(qPrintable(edit.section(QLatin1Char('='), 0, 0)))
            ->setText(edit.section(QLatin1Char('='), 1));
    const bool focus = action == QLatin1String("borderWidth_ptn");
    // A focus move leaves its window open: closed once the controller has the move.
    if (focus)
        m_onTurn = [this](AxisTurnDialog* d) {
            QVERIFY(waitFor([this] { return !sentinelStands(); }));
            d->findChild<QPushButton*>(QStringLiteral("btn_test_close"))->click();
        };
    if (action.startsWith(QLatin1String("z:")))
        panel->slotMoveZAxis(action.mid(2).toFloat());
    else
        clickPanel(qPrintable(action));
    QCOMPARE(m_turns->shown.size(), 1);
    QCOMPARE(m_turns->shown.front().axisId, axisId);
    QCOMPARE(m_turns->shown.front().rotary, rotary);
    QCOMPARE(m_turns->shown.front().focusMode, focus);
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    ExtAxisPar sent;
    int sentPulses = 0;
    QVERIFY(lastMove(sent, sentPulses));
    QCOMPARE(sent.id(), axisId);
    QCOMPARE(sentPulses, pulses);
    // Only the focus window is closed by hand, and that close sends the stop command 2. The other
    // windows end with their move and send nothing.
    QCOMPARE(axisCommands(m_screen->take()), focus ? QList<int> {2} : QList<int> {});
}

void TestAxisTurn::fieldLensKeys_data()
{
    QTest::addColumn<bool>("vision");
    QTest::newRow("with the vision accessory") << true;
    QTest::newRow("without") << false;
}

void TestAxisTurn::fieldLensKeys()
{
    QFETCH(bool, vision);
    editDefaultSet([vision](ZurLaserSet& s) {
        s.bVision = vision;
        s.bUseGalvoB = false;
    });
    // The vision object is a singleton and keeps its lens from row to row, so it is put back
    // before the keys are tried.
    Vision::getInstance()->switchGalvoB(false);
    QFile file(ZurParamMgr::paramFilePath(0));
    const QByteArray stored = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    const auto lensB = [](int set) { return ZurParamMgr::instance()->getZurParam(set).getParam("default").bUseGalvoB; };

    // Key 8 selects the second lens and key 7 the first. Both parameter sets follow, the screen is
    // told with its event frame, and the vision module changes over only if the accessory is
    // fitted.
    sim->pressKey(8, 0);
    QVERIFY(waitFor([&] { return lensB(0); }));
    // Checked without waiting, so set 1 must already be changed by the time set 0 shows the new
    // lens.
    QVERIFY(lensB(1));
    QVERIFY(m_screen->take().contains(screenEventFrame(21, 0).toHex().toUpper()));
    QCOMPARE(Vision::getInstance()->galvoB(), vision);
    QByteArray after;
    if (file.open(QIODevice::ReadOnly))
        after = file.readAll();
    QCOMPARE(after, stored); // memory only

    sim->pressKey(7, 0);
    QVERIFY(waitFor([&] { return !lensB(0); }));
    QVERIFY(!lensB(1));
    QVERIFY(m_screen->take().contains(screenEventFrame(20, 0).toHex().toUpper()));
    QVERIFY(!Vision::getInstance()->galvoB());
}

void TestAxisTurn::deviceFocusKey()
{
    // The device focuses by itself: one window while it does, whatever it repeats; its end closes the
    // window without the stop command to the height module, but stops the motion.
    m_onTurn = [&](AxisTurnDialog* d) {
        // The same key event that opened the window, repeated while it is open. It must neither
        // close it nor open a second one; the count after the loop shows that.
        emit relay->signal_key_changed(sim->devPar(), 11, 2);
        QCoreApplication::processEvents();
        QVERIFY(d->isVisible());
        emit relay->signal_key_changed(sim->devPar(), 11, 1);
        QVERIFY(waitFor([d] { return !d->isVisible(); }));
    };
    // The emit returns only when the dialog it opens has ended, so the hook above plays the
    // device's further events from within the modal loop.
    emit relay->signal_key_changed(sim->devPar(), 11, 2);
    QCOMPARE(m_turns->shown.size(), 1);
    QCOMPARE(m_turns->shown.front().title, turnText("自动对焦"));
    QCOMPARE(m_turns->shown.front().axisId, kZId);
    QCOMPARE(axisCommands(m_screen->take()), QList<int> {});

    // Event 0 ends it as well, and then the stop command goes out.
    m_onTurn = [&](AxisTurnDialog* d) {
        emit relay->signal_key_changed(sim->devPar(), 11, 0);
        QVERIFY(waitFor([d] { return !d->isVisible(); }));
    };
    emit relay->signal_key_changed(sim->devPar(), 11, 2);
    QCOMPARE(m_turns->shown.size(), 2);
    QCOMPARE(axisCommands(m_screen->take()), QList<int> {2});

    // Closed by the user, the next focusing opens a window again.
    m_onTurn = [](AxisTurnDialog* d) { d->findChild<QPushButton*>(QStringLiteral("btn_test_close"))->click(); };
    // Each of the two events opens a window that the hook closes at once: two windows from before
    // and two from here make 4.
    emit relay->signal_key_changed(sim->devPar(), 11, 2);
    emit relay->signal_key_changed(sim->devPar(), 11, 2);
    QCOMPARE(m_turns->shown.size(), 4);
    QVERIFY(m_boxes.isEmpty());
}

void TestAxisTurn::autoFocusButton()
{
    // The button only sends the focus command 1 to the screen. The window belongs to the device's
    // own key event, so none appears here.
    clickPanel("pushButton_AutoFocus");
    QCOMPARE(axisCommands(m_screen->take()), QList<int> {1});
    QVERIFY(m_turns->shown.isEmpty());
}

// A still from the camera reaches the vision module; the diameter fields show the match on that
// still (the module answers 20 before it and 30 after), the buttons come back; a refused still
// shows the camera's error and leaves the fields.
void TestAxisTurn::cameraLocate()
{
    QVERIFY2(Vision::getInstance()->initFrom(QStringLiteral(QUORIX_VISION_RECORDER)),
             qPrintable(Vision::getInstance()->getLastError()));
    // Loading the library again by the same path yields the copy the vision module already uses,
    // so the diameters set here are the ones it will answer with.
    QLibrary recorder(QStringLiteral(QUORIX_VISION_RECORDER));
    const auto setDiameters = reinterpret_cast<int (*)(float, float)>(recorder.resolve("VisionRecorderSetDiameters"));
    QVERIFY(setDiameters);
    const auto cams = cameratest::installFakeCameras({QStringLiteral("cam")});
    QVERIFY(CameraMgr::getInstance().startCamera(nullptr));
    setDiameters(20, 30);
    auto* refresh = panelChild<QPushButton>("pushButton_CameraLocate_Refresh");
    auto* autoFocus = panelChild<QPushButton>("pushButton_AutoFocus");
    // Both buttons are locked while a still is being located, so both being enabled again marks
    // the end of the request, whether it succeeded or failed.
    const auto settled = [&] { return refresh->isEnabled() && autoFocus->isEnabled(); };

    clickPanel("pushButton_CameraLocate_Refresh");
    QVERIFY(!refresh->isEnabled() && !autoFocus->isEnabled());
    QVERIFY(waitFor(settled));
    QCOMPARE(cams->requests, 1);
    // The call returns 1 after the one located still and 0 after the refused one further down,
    // which shows whether a still got as far as the module. It also sets the diameters anew.
    QCOMPARE(setDiameters(20, 30), 1);
    QCOMPARE(panelChild<QLineEdit>("lineEdit_Clamp")->text(), QStringLiteral("30.00"));
    // The circumference belonging to the match: 30 * pi = 94.25. The 20 given before the still
    // would have shown 62.83.
    QCOMPARE(panelChild<QLineEdit>("lineEdit_Roller")->text(), QStringLiteral("94.25"));
    QVERIFY(m_boxes.isEmpty());

    // The exposure is automatic by now: the still waits the camera's check pause alone, here
    // longer than the shipped 300 ms.
    QVERIFY(CameraMgr::getInstance().isExposureAutoMode());
    VisionTiming timing = visionTiming();
    timing.checkPauseMs = 700;
    setVisionTiming(timing);
    // Restores the quick timing on every way out, including the early return of a failed check, so
    // later tests do not run with the long pause.
    const auto restore = qScopeGuard([] { setVisionTiming(cameratest::quickVisionTiming()); });
    cams->refuses = true;
    // Diameters that must not show up: the fields are expected to keep the 30.00 of the first
    // still, since the refused one never reaches the module.
    setDiameters(40, 50);
    QElapsedTimer clock;
    clock.start();
    clickPanel("pushButton_CameraLocate_Refresh");
    QVERIFY(waitFor(settled));
    QVERIFY2(clock.elapsed() >= timing.checkPauseMs, qPrintable(QString::number(clock.elapsed())));
    // The camera's own notice of the refused request, then the panel's.
    QCOMPARE(m_boxes, (QStringList {QCoreApplication::translate("CameraMgr", "图片捕获失败"),
                                    CameraMgr::getInstance().getLastError()}));
    // The comparison above takes its expected text from the same getLastError, so an empty message
    // would match too; this check rules that out.
    QVERIFY(!m_boxes.back().isEmpty());
    QCOMPARE(setDiameters(0, 0), 0);
    QCOMPARE(panelChild<QLineEdit>("lineEdit_Clamp")->text(), QStringLiteral("30.00"));
}

// With the roller and the Z axis fitted, the right-hand panel of a 1280 x 800 window in roller mode
// shows all of itself without a scroll bar, and whole values in its edits.
void TestAxisTurn::accessoriesFitTheWindow()
{
    MainWindow* window = MainWindow::instance();
    panel->setAxisZEnabled(true);
    panel->selectMarkMode(1);
    window->resize(1280, 800);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("rightPanelScroll"));
    QVERIFY(scroll);
    // The layout settles over several events after the resize, so the check is repeated while
    // events run. Comparing the needed width with the viewport also gives the two numbers for the
    // failure text.
    QTRY_VERIFY2(scroll->widget()->minimumSizeHint().width() <= scroll->viewport()->width(),
                 qPrintable(QStringLiteral("panel needs %1 px of %2")
                                .arg(scroll->widget()->minimumSizeHint().width())
                                .arg(scroll->viewport()->width())));
    QTRY_VERIFY(!scroll->horizontalScrollBar()->isVisible());

    for (const char* name : {"labelPower", "labelFrequency"}) {
        auto* edit = panelChild<QLineEdit>(name);
        edit->setText(QStringLiteral("100"));
        // An edit that is hidden in this mode passes; a visible one must hold the three digits of
        // "100" in its own font without cutting them.
        QVERIFY2(!edit->isVisible()
                     || edit->contentsRect().width() >= edit->fontMetrics().horizontalAdvance(edit->text()),
                 name);
    }
    // The panel is shared, so the Z axis is taken off and the window hidden again for the tests
    // that follow.
    panel->setAxisZEnabled(false);
    window->hide();
}

// In roller mode with the Z axis fitted, the axis buttons that carry no text show their pictures.
void TestAxisTurn::axisButtonsShowPictures()
{
    panel->setAxisZEnabled(true);
    panel->selectMarkMode(1);
    MainWindow* window = MainWindow::instance();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    for (const char* name :
         {"btn_test_zheng", "btn_test_fan", "pushButton_AutoFocus", "btn_test_zheng_2", "btn_test_fan_2"}) {
        auto* button = panelChild<QPushButton>(name);
        QVERIFY2(button->isVisible(), name);
        QVERIFY2(button->text().isEmpty() && !button->icon().isNull(), name);
        // An icon can exist and still have nothing to draw, for instance when its picture file
        // cannot be loaded, so the pixmap is rendered at the button's own icon size.
        QVERIFY2(!button->icon().pixmap(button->iconSize()).isNull(), name);
        QVERIFY2(button->width() >= button->iconSize().width(), name);
    }
    panel->setAxisZEnabled(false);
    window->hide();
}

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestAxisTurn test;
    // The result is kept so that the client processes can be ended after the tests and before the
    // program returns it as its exit code.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_axis_turn.moc"
