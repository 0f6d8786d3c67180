// Vision auto focus: the entry routines with their checks and messages against the simulated
// controller, a fake camera and the vision module, and the Z-move window with its worker.

#include "DeviceSetTestKit.h"
#include "FakeCamera.h"
#include "MarkTestFixture.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "panels/peripherals/PeripheralTiming.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/Vision.h"
#include "panels/vision/VisionFocus.h"
#include "panels/vision/VisionTiming.h"

#include <QElapsedTimer>
#include <QSignalSpy>

using namespace devicetest;
using namespace marktest;

namespace {

constexpr int kZAxis = 2; // as setZAxis sets it
// The exposure pauses of waitsForTheExposure, far enough apart to be told from each other.
constexpr int kCheckPauseMs = 50;
constexpr int kExposureSettleMs = 1000;

// Looks a message up in the translation context "VisionFocus". QCoreApplication::translate hands
// back the source text when no translation is installed, so the argument has to match the source
// string character for character.
QString focusText(const char* source)
{
    return QCoreApplication::translate("VisionFocus", source);
}

// Reads the whole timing set, changes one value and writes it back, so the other peripheral pauses
// keep what they had.
void setSettleMs(int ms)
{
    PeripheralTiming t = peripheralTiming();
    t.focusSettleMs = ms;
    setPeripheralTiming(t);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and this class depends on it:
// withoutModule has to stay ahead of every test that calls loadModule, since nothing here unloads
// the module again. init and cleanup run around each data row as well, so every row starts with an
// empty message list, a running camera and an idle controller.
class TestVisionFocus : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

    std::shared_ptr<cameratest::FakeCameraState> camera;
    VisionFocus* target = nullptr;

    // Runs an entry routine; true once focusingCompleted came from the target.
    bool run(void (*entry)(VisionFocus*), qint64* elapsedMs = nullptr)
    {
        // The spy is connected before the routine starts, so it counts every completion. wait()
        // only returns true for a signal that arrives while it waits, so a routine that completed
        // inside entry() itself would time out here and give false.
        QSignalSpy done(target, &VisionFocus::focusingCompleted);
        QElapsedTimer clock;
        clock.start();
        entry(target);
        if (!done.wait(kWaitMs))
            return false;
        // Taken before the events below are drained, so the time covers the routine alone.
        if (elapsedMs)
            *elapsedMs = clock.elapsed();
        // Delivers what is still queued, so that a second completion would be counted and fail the
        // comparison with 1.
        QCoreApplication::processEvents();
        return done.count() == 1;
    }

    // Loads once per process; later calls find the module loaded and do nothing. A failed QVERIFY
    // marks the test as failed but returns from this helper only, not from the test that called
    // it.
    void loadModule()
    {
        if (!Vision::getInstance()->isLoaded())
            QVERIFY(Vision::getInstance()->initFrom(QString::fromLocal8Bit(qgetenv("QUORIX_BIN_DIR"))
                                                    + QStringLiteral("/VisionModule")));
    }

private slots:
    void initTestCase()
    {
        openSimulator();
        installAnswers();
        target = VisionFocus::instance();
        QVERIFY(target);
        QCOMPARE(VisionFocus::instance(), target);
    }

    void init()
    {
        ZurParamMgr::resetForTests();
        // Set for every test because noDevice takes the current device away.
        ZurDevMgr::instance()->setCurrentDev(dev);
        camera = cameratest::installFakeCameras({QStringLiteral("cam")});
        // Automatic exposure is the starting state, so only the "manual" row of
        // waitsForTheExposure starts from the other mode.
        camera->exposureAuto = true;
        QVERIFY(CameraMgr::getInstance().startCamera(nullptr));
        setZAxis(0.0f, 300.0f);
        // No settling pause by default; the tests that measure it set their own.
        setSettleMs(0);
        boxes.clear();
    }

    // Ends the preview light the routines aim.
    void cleanup()
    {
        CameraMgr::getInstance().stopCamera();
        client->stopMark(nullptr);
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    }

    void cleanupTestCase() { DialogAnswerHook::setForTests(nullptr); }

    // Before the module is loaded: both checks name what is missing, and both complete.
    void withoutModule()
    {
        QVERIFY(!Vision::getInstance()->isLoaded());
        const QString missing = QCoreApplication::translate("Vision", "视觉模块未加载");
        QVERIFY(run(&VisionFocus::startFocus));
        QCOMPARE(boxTexts(), QStringList {missing});
        boxes.clear();
        QVERIFY(run(&VisionFocus::startModuleCheck));
        QCOMPARE(boxTexts(), QStringList {missing});
    }

    void moduleCheckPasses()
    {
        loadModule();
        QVERIFY(run(&VisionFocus::startModuleCheck));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('\n')));
    }

    // Each outcome of the validations, with exactly one message.
    void focusCheck_data()
    {
        QTest::addColumn<float>("zMin");
        QTest::addColumn<float>("zMax");
        QTest::addColumn<bool>("lensB");
        QTest::addColumn<QString>("message");
        const QString notEnabled = QStringLiteral("未开启测高功能");
        const QString minimum = QStringLiteral("请设置Z轴最小坐标，建议以下限位为最小坐标，设置为0");
        const QString maximum = QStringLiteral("请设置Z轴最大坐标");
        const QString range = QStringLiteral("焦距应设置在Z轴范围内");
        // Focal distances: lens A 277 mm, lens B 381 mm.
        QTest::newRow("all valid") << 0.0f << 300.0f << false << notEnabled;
        // Together with the 0.0002 row this brackets the tolerance around 0: 0.00005 still passes
        // as 0, 0.0002 is refused.
        QTest::newRow("minimum 0.00005 counts as 0") << 0.00005f << 300.0f << false << notEnabled;
        QTest::newRow("minimum 0.0002") << 0.0002f << 300.0f << false << minimum;
        QTest::newRow("negative minimum") << -5.0f << 300.0f << false << minimum;
        // The focal distance of 277 also lies above this maximum, yet the message about the
        // maximum is expected: that check has to come before the range check.
        QTest::newRow("maximum 0") << 0.0f << 0.0f << false << maximum;
        QTest::newRow("maximum 0.00005") << 0.0f << 0.00005f << false << maximum;
        QTest::newRow("maximum below minimum") << 0.0f << -10.0f << false << maximum;
        // The upper bound is inclusive: 277 against a maximum of 277 passes, while 276.5 in the
        // next row is refused.
        QTest::newRow("focal equals the maximum") << 0.0f << 277.0f << false << notEnabled;
        QTest::newRow("focal above the maximum") << 0.0f << 276.5f << false << range;
        // Lens A's 277 would fit below 300, so the refusal shows that lens B's 381 was the value
        // compared.
        QTest::newRow("lens B's focal above") << 0.0f << 300.0f << true << range;
        QTest::newRow("lens B's focal equals the maximum") << 0.0f << 381.0f << true << notEnabled;
    }
    void focusCheck()
    {
        QFETCH(float, zMin);
        QFETCH(float, zMax);
        QFETCH(bool, lensB);
        QFETCH(QString, message);
        loadModule();
        // Both distances are set in every row, so the lens flag alone decides which one counts.
        UiParam::instance()->fBestFocalDistance = 277.0f;
        UiParam::instance()->fBestFocalDistance_B = 381.0f;
        setZAxis(zMin, zMax);
        editDefaultSet([&](ZurLaserSet& s) { s.IsGALVO_B = lensB; });
        QVERIFY(run(&VisionFocus::startFocus));
        QCOMPARE(boxTexts(), QStringList {focusText(message.toUtf8().constData())});
    }

    // The focal distance equal to the minimum passes.
    void focalAtTheMinimum()
    {
        loadModule();
        // Put back before the final comparison, because a failing QCOMPARE returns at once and
        // would skip the restore.
        const float saved = UiParam::instance()->fBestFocalDistance;
        UiParam::instance()->fBestFocalDistance = 0.0f;
        QVERIFY(run(&VisionFocus::startFocus));
        UiParam::instance()->fBestFocalDistance = -0.5f;
        QVERIFY(run(&VisionFocus::startFocus));
        UiParam::instance()->fBestFocalDistance = saved;
        // The messages of both runs gather in one list: 0 against the minimum 0 passes the range
        // check, -0.5 does not.
        QCOMPARE(boxTexts(), (QStringList {focusText("未开启测高功能"), focusText("焦距应设置在Z轴范围内")}));
    }

    void noDevice()
    {
        loadModule();
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        // The result is kept rather than checked here, so the device is back before a failure can
        // leave the function.
        const bool done = run(&VisionFocus::startFocus);
        ZurDevMgr::instance()->setCurrentDev(dev);
        QVERIFY(done);
        QCOMPARE(boxTexts(), QStringList {Translate::sdkErrorText(0x10000020)});
    }

    // The check pauses briefly (300 ms as shipped) when the camera already exposed automatically,
    // else for the exposure to settle (2 s); the camera is automatic afterwards.
    void waitsForTheExposure_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<int>("atLeastMs");
        QTest::addColumn<int>("belowMs");
        QTest::newRow("automatic") << true << kCheckPauseMs << kExposureSettleMs;
        QTest::newRow("manual") << false << kExposureSettleMs << kWaitMs;
    }
    void waitsForTheExposure()
    {
        QFETCH(bool, automatic);
        QFETCH(int, atLeastMs);
        QFETCH(int, belowMs);
        VisionTiming timing = visionTiming();
        timing.checkPauseMs = kCheckPauseMs;
        timing.exposureSettleMs = kExposureSettleMs;
        setVisionTiming(timing);
        loadModule();
        CameraMgr::getInstance().setExposureMode(automatic);
        // Makes sure the mode took effect before the time is measured; otherwise the row would
        // time the wrong pause.
        QCOMPARE(CameraMgr::getInstance().isExposureAutoMode(), automatic);
        qint64 elapsed = 0;
        QVERIFY(run(&VisionFocus::startModuleCheck, &elapsed));
        // The automatic row has to take from 50 ms to under 1000 ms, the manual row at least 1000
        // ms, so neither can pass with the other's pause.
        QVERIFY2(elapsed >= atLeastMs && elapsed < belowMs, qPrintable(QString::number(elapsed)));
        QVERIFY(CameraMgr::getInstance().isExposureAutoMode());
    }

    // ---- The Z-move window ----

    void moveOfNothing()
    {
        // An earlier move may already be on record, so the test compares the record before and
        // after instead of expecting none. Without setMovePulses, exec returns 1 and no window
        // appears; a run with a move returns 0.
        ExtAxisPar before;
        int beforePulses = 0;
        const bool moved = sim->lastAxisMove(before, beforePulses);
        OnModal<VisionAdjustHeightThreadDlg> shown([](VisionAdjustHeightThreadDlg*) {});
        VisionAdjustHeightThreadDlg dialog(nullptr);
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(!shown.seen());
        ExtAxisPar after;
        int afterPulses = 0;
        QCOMPARE(sim->lastAxisMove(after, afterPulses), moved);
        QCOMPARE(afterPulses, beforePulses);
    }

    // The move by the pulses, in mode 0; the window closes itself once the axis settled.
    void move_data()
    {
        QTest::addColumn<int>("pulses");
        QTest::newRow("up") << 400;
        QTest::newRow("down") << -250;
    }
    void move()
    {
        QFETCH(int, pulses);
        setSettleMs(200);
        const int start = sim->axisPosition(kZAxis);
        // Stays -1 if the window never hides: the QVERIFY in the handler leaves only the handler,
        // and the check for 160 ms then fails.
        qint64 shownForMs = -1;
        QElapsedTimer clock;
        OnModal<VisionAdjustHeightThreadDlg> shown([&](VisionAdjustHeightThreadDlg* d) {
            clock.start();
            QVERIFY(waitFor([&] { return !d->isVisible(); }));
            shownForMs = clock.elapsed();
        });
        VisionAdjustHeightThreadDlg dialog(nullptr);
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        dialog.setMovePulses(pulses);
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(shown.seen());
        // The clock starts once the handler sees the window, a little after it opened, so 160 ms
        // is accepted for the 200 ms pause.
        QVERIFY2(shownForMs >= 160, qPrintable(QString::number(shownForMs)));
        ExtAxisPar axis;
        int moved = 0;
        QVERIFY(sim->lastAxisMove(axis, moved));
        QCOMPARE(moved, pulses);
        QCOMPARE(axis.mvMode, 0);
        QCOMPARE(axis.id(), kZAxis);
        // The count is signed: 400 ends 400 above the start, -250 ends 250 below it.
        QCOMPARE(sim->axisPosition(kZAxis), start + pulses);
    }

    // Escape or a close request ends the window at once; exec still returns only once the worker
    // has ended its sequence, settling pause included.
    void leftEarly_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("close") << false;
    }
    void leftEarly()
    {
        QFETCH(bool, escape);
        constexpr int kSettleMs = 300;
        setSettleMs(kSettleMs);
        bool hidden = false;
        OnModal<VisionAdjustHeightThreadDlg> shown([&](VisionAdjustHeightThreadDlg* d) {
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
            // Read straight after the key or the close, with no wait between, so the window has to
            // be hidden by the time that call returns.
            hidden = !d->isVisible();
        });
        VisionAdjustHeightThreadDlg dialog(nullptr);
        dialog.setMovePulses(100);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(shown.seen());
        QVERIFY(hidden);
        // Measured from before exec: the window is gone early, but the 300 ms pause still has to
        // pass before exec returns.
        QVERIFY2(clock.elapsed() >= kSettleMs, qPrintable(QString::number(clock.elapsed())));
        // The window runs again, for its own whole move: nothing of the first run ends it.
        setSettleMs(200);
        // The pulses are not set again. The result 0 and the visible window show that the dialog
        // kept its count of 100, since a move of nothing would return 1 unseen.
        qint64 shownForMs = -1;
        OnModal<VisionAdjustHeightThreadDlg> again([&](VisionAdjustHeightThreadDlg* d) {
            clock.start();
            QVERIFY(waitFor([&] { return !d->isVisible(); }));
            shownForMs = clock.elapsed();
        });
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(again.seen());
        QVERIFY2(shownForMs >= 160, qPrintable(QString::number(shownForMs)));
    }
};

// The application has to exist before the test object is built. The result is held back so that
// the client processes are destroyed before main returns it.
int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestVisionFocus test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_vision_focus.moc"
