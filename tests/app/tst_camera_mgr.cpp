// The camera manager over fake cameras: which camera opens, stills within the time limit (a camera
// that never answers, refuses or went away gives a black still and the reason), the busy guard
// of the waiting loop, exposure where the camera has it and no effect where not, and the
// galvanometer preview light marked on the simulated controller.

#include "DeviceSetTestKit.h"
#include "FakeCamera.h"
#include "MarkTestFixture.h"
#include "platform.h"

#include "TestRun.h"
#include "core/translations/Translate.h"
#include "mark/Job.h"
#include "panels/vision/CameraApi.h"
#include "panels/vision/CameraBackend.h"
#include "panels/vision/CameraMgr.h"
#include "shell/CApp.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QWidget>

#include <link.h>

using namespace cameratest;
using namespace devicetest;
using namespace marktest;

namespace {

// Looks the text up in the manager's own translation context, so an expected message follows
// whatever language is loaded. Where no translation is found, Qt gives back the source text
// itself.
QString cameraText(const char* source)
{
    return QCoreApplication::translate("CameraMgr", source);
}

// True when every pixel is black.
bool allBlack(const QImage& image)
{
    // RGB32 stores each pixel as one 32-bit QRgb, which makes the cast of the scan line below
    // right whatever format the still came in. Only the three colours are tested, so alpha plays
    // no part.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (qRed(line[x]) || qGreen(line[x]) || qBlue(line[x]))
                return false;
    }
    // An image without pixels also ends here and counts as black, which is why the tests compare
    // the size before they ask this.
    return true;
}

// Whether a shared object of that file name is mapped into this process.
bool mapped(const char* fileName)
{
    // dl_iterate_phdr takes a plain C callback, so the lambda can capture nothing and gets the
    // name and the result through this struct. The slash in front makes the whole file name count:
    // "/usr/lib/libx.so" matches "libx.so", while "/usr/lib/mylibx.so" does not.
    struct Search {
        QByteArray name;
        bool found = false;
    } search {QByteArray("/") + fileName};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // Or-ed with the earlier result, so an object visited later cannot undo a match. The 0
            // returned below tells dl_iterate_phdr to go on to the next object.
            s->found = s->found || QByteArray(info->dlpi_name).endsWith(s->name);
            return 0;
        },
        &search);
    return search.found;
}

// Stores the camera choice in parameter set 0 and leaves that set's other values as they are. The
// index is text, so a test can store something that is no number. Call it before startCamera,
// which picks the camera by it.
void setCameraIndex(const std::string& index)
{
    ZurParam set = ZurParamMgr::instance()->getZurParam(0);
    set.cameraIndex = index;
    ZurParamMgr::instance()->setZurParam(set, 0);
}

} // namespace

// All tests share the one camera manager, so a camera started in one test is not stopped by
// init(). Each test therefore installs the fake cameras it needs and sets their switches through
// the handle it gets back, then calls the manager and compares what reached the fake.
class TestCameraMgr : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

    CameraMgr& mgr = CameraMgr::getInstance();

private slots:
    void initTestCase()
    {
        openSimulator();
        installAnswers();
    }

    // Qt Test runs this before each test and again before each data row, so a row starts from
    // default parameters even when the row before it changed the camera index or the lens sizes.
    void init()
    {
        ZurParamMgr::resetForTests();
        // previewLightWithoutDevice takes the current device away; this puts it back for whatever
        // runs next.
        ZurDevMgr::instance()->setCurrentDev(dev);
        boxes.clear();
    }

    void cleanupTestCase()
    {
        mgr.stopCamera();
        DialogAnswerHook::setForTests(nullptr);
    }

    // ---- Opening ----------------------------------------------------------------------------------

    // Qt Multimedia and the libraries it brings come with the camera library, mapped only once a
    // camera is first looked for on a machine that may have one (here the first test to do so).
    void systemCameraLibraryLoadsOnFirstUse()
    {
        // Declared before the override is set, because a failing QVERIFY returns from the function
        // at once and the override would otherwise stay for the later tests.
        const auto restore = qScopeGuard([] { platform::setVideoCaptureSourceForTests(nullptr); });
        platform::setVideoCaptureSourceForTests([] { return false; });
        const std::unique_ptr<CameraBackend> system = makeSystemCameraBackend();
        QVERIFY(system->deviceNames().isEmpty());
        QVERIFY(!system->open(QStringLiteral("/dev/video0"), nullptr));
        // The checks for absence have to come before the first look that is allowed to find a
        // camera: once the libraries are mapped, this process can no longer show the unloaded
        // state.
        QVERIFY(!mapped("libquorix_camera.so"));
        QVERIFY(!mapped("libQt5Multimedia.so.5"));
        platform::setVideoCaptureSourceForTests([] { return true; });
        // The list itself is ignored, since it depends on the hardware; what counts is that asking
        // for it loads the library.
        system->deviceNames(); // whatever this machine has
        QVERIFY(mapped("libquorix_camera.so"));
        QVERIFY(mapped("libQt5Multimedia.so.5"));
        const std::unique_ptr<QWidget> viewfinder(makeCameraViewfinder());
        // Compared by class name, so the test needs no Qt Multimedia header and no link to that
        // library. Linking it would map it at program start and break the checks for absence
        // above.
        QVERIFY(viewfinder->inherits("QCameraViewfinder"));
        QVERIFY(mapped("libquorix_camera.so"));
        QVERIFY(mapped("libQt5Multimedia.so.5"));
        QVERIFY(makeSystemCameraBackend());
    }

    void noCameraStartsButGivesNoStill()
    {
        installFakeCameras({});
        // True here does not mean that a camera runs: with an empty list startCamera still
        // succeeds, and only isStarted() tells the difference.
        QVERIFY(mgr.startCamera(nullptr));
        QVERIFY(!mgr.isStarted());
        QImage out;
        QVERIFY(!mgr.captureSync(out, false));
        QCOMPARE(mgr.getLastError(), cameraText("相机未启动"));
    }

    // The stored index counts in device-name order and is clamped to the list.
    void storedIndexPicksByDeviceName_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("opened");
        // Handed over in reverse name order, so a pick by list position would show: index 0 would
        // open /dev/video4 instead of /dev/video0. Sorted, the valid indexes are 0 and 1, so 5 is
        // clamped to 1 and gives /dev/video4, and -1 is clamped to 0.
        const QStringList two {QStringLiteral("/dev/video4"), QStringLiteral("/dev/video0")};
        QTest::newRow("index 5 of two: the second") << two << "5"
                                                    << "/dev/video4";
        QTest::newRow("index -1: the first") << two << "-1"
                                             << "/dev/video0";
        QTest::newRow("index 0: the first by name") << two << "0"
                                                    << "/dev/video0";
        QTest::newRow("no number: the first") << two << "abc"
                                              << "/dev/video0";
        // Sorted as a, b, c, index 1 is b; in the order given here it would be a.
        const QStringList three {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("index 1 of three") << three << "1"
                                          << "b";
    }
    void storedIndexPicksByDeviceName()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, index);
        QFETCH(QString, opened);
        const auto cams = installFakeCameras(names);
        setCameraIndex(index.toStdString());
        QWidget viewfinder;
        QVERIFY(mgr.startCamera(&viewfinder));
        QCOMPARE(cams->opened, QStringList {opened});
        QCOMPARE(cams->running, opened);
        QVERIFY(cams->viewfinder == &viewfinder);
        // startCamera makes the window it is given modal to its parent window; the test has not
        // set this itself.
        QCOMPARE(viewfinder.windowModality(), Qt::WindowModal);

        // The still is that camera's.
        QImage out;
        QVERIFY2(mgr.captureSync(out, false), qPrintable(mgr.getLastError()));
        // The fake numbers its cameras in the order they were installed, not by name, hence
        // indexOf in the unsorted list. For /dev/video0 that is camera 1, and the second number
        // says that it is its first still.
        QCOMPARE(out, cams->still(int(names.indexOf(opened)), 1));
        QVERIFY(mgr.getLastError().isEmpty());

        // The viewfinder is a local widget, so the camera has to let go of it before this function
        // ends and destroys it.
        mgr.releaseViewfinder();
        QVERIFY(!cams->viewfinder);
        mgr.stopCamera();
        QVERIFY(!mgr.isStarted());
        QVERIFY(cams->running.isEmpty());
    }

    void startingAgainReplacesTheCamera()
    {
        const auto cams = installFakeCameras({QStringLiteral("a"), QStringLiteral("b")});
        setCameraIndex("0");
        QVERIFY(mgr.startCamera(nullptr));
        setCameraIndex("1");
        // No stopCamera in between: a second start is enough to change over to the newly stored
        // index.
        QVERIFY(mgr.startCamera(nullptr));
        QCOMPARE(cams->opened, (QStringList {QStringLiteral("a"), QStringLiteral("b")}));
        QImage out;
        QVERIFY(mgr.captureSync(out, false));
        QCOMPARE(out, cams->still(1, 1));
    }

    // ---- Stills -----------------------------------------------------------------------------------

    // A camera that never answers: false after the time limit (6 s as shipped, a tenth of it here)
    // with a black still of the nominal size, and the next still works again.
    void neverAnsweringCameraTimesOut()
    {
        // The shipped limit is checked on a default-constructed timing, because the wait itself
        // runs with the shorter one set below.
        QCOMPARE(VisionTiming().captureTimeoutMs, 6000);
        const auto cams = installFakeCameras({QStringLiteral("cam")});
        VisionTiming timing = visionTiming();
        timing.captureTimeoutMs = 600;
        setVisionTiming(timing);
        const auto restore = qScopeGuard([] { setVisionTiming(quickVisionTiming()); });
        QVERIFY(mgr.startCamera(nullptr));
        cams->answers = false;
        // Starts small and white, so the size and the colour both prove that the failed call
        // replaced the image.
        QImage out(10, 10, QImage::Format_RGB32);
        out.fill(Qt::white);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!mgr.captureSync(out, false));
        const qint64 waited = clock.elapsed();
        // With the limit of 600 ms, a wait from 550 ms up to just under 3600 ms passes. The lower
        // side allows for a timer that fires slightly early, the upper side for a busy machine.
        QVERIFY2(waited >= timing.captureTimeoutMs - 50 && waited < timing.captureTimeoutMs + 3000,
                 qPrintable(QString::number(waited)));
        QCOMPARE(mgr.getLastError(), cameraText("获取相机图像超时，请重试！"));
        QCOMPARE(out.size(), QSize(3264, 2448));
        QVERIFY(allBlack(out));

        cams->answers = true;
        QVERIFY(mgr.captureSync(out, false));
        // The unanswered request counted as number 1, so the next picture is number 2.
        QCOMPARE(out, cams->still(0, 2));
    }

    // A refused request and a camera that went away fail at once with their reasons.
    void failedStills_data()
    {
        QTest::addColumn<bool>("refuses");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("black");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("stillStarted");
        // A refusal leaves the camera started and shows a box whose text differs from the last
        // error. In the unplugged row there is no box, the caller's image is left alone and the
        // manager no longer counts as started.
        QTest::newRow("refused") << true << cameraText("获取相机图像失败！") << true << cameraText("图片捕获失败")
                                 << true;
        QTest::newRow("unplugged") << false << cameraText("相机未连接，请检查后重试！") << false << QString() << false;
    }
    void failedStills()
    {
        QFETCH(bool, refuses);
        QFETCH(QString, error);
        QFETCH(bool, black);
        QFETCH(QString, box);
        QFETCH(bool, stillStarted);
        const auto cams = installFakeCameras({QStringLiteral("cam")});
        QVERIFY(mgr.startCamera(nullptr));
        cams->refuses = refuses;
        // One column drives both switches, so each row has a single cause of failure: refusing
        // while attached, or detached without refusing.
        cams->available = refuses; // the other row: unplugged
        // A time limit of ten minutes: a failure that waited for it would not come back within
        // the test's own, however busy the machine.
        VisionTiming timing = visionTiming();
        timing.captureTimeoutMs = 600000;
        setVisionTiming(timing);
        const auto restore = qScopeGuard([] { setVisionTiming(quickVisionTiming()); });
        QImage out(10, 10, QImage::Format_RGB32);
        out.fill(Qt::white);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!mgr.captureSync(out, false));
        QVERIFY(clock.elapsed() < timing.captureTimeoutMs); // not after the time limit
        QCOMPARE(mgr.getLastError(), error);
        if (black) {
            QCOMPARE(out.size(), QSize(3264, 2448));
            QVERIFY(allBlack(out));
        } else {
            // Still the 10 by 10 image passed in, so no black still was put in its place.
            QCOMPARE(out.size(), QSize(10, 10));
        }
        QCOMPARE(boxTexts(), box.isEmpty() ? QStringList() : QStringList {box});
        QCOMPARE(mgr.isStarted(), stillStarted);
    }

    // A second still asked for while the first waits is refused; the first one arrives.
    void secondStillWhileWaitingIsRefused()
    {
        const auto cams = installFakeCameras({QStringLiteral("cam")});
        QVERIFY(mgr.startCamera(nullptr));
        cams->answerAfterMs = 200;
        // Begins as true, so the test also fails if the timer below never fires and the nested
        // call is never made.
        bool nestedResult = true;
        QString nestedError;
        // Fires at 50 ms, while the outer captureSync waits for the answer due after 200 ms. That
        // wait lets events through, so the second call really happens inside the first.
        QTimer::singleShot(50, this, [&] {
            QImage nested;
            nestedResult = mgr.captureSync(nested, false);
            nestedError = mgr.getLastError();
        });
        QImage out;
        QVERIFY(mgr.captureSync(out, false));
        QVERIFY(!nestedResult);
        QCOMPARE(nestedError, cameraText("相机正在工作，稍后重试！"));
        QCOMPARE(out, cams->still(0, 1));
        // The nested call was turned down before it reached the camera, so only the outer request
        // was counted.
        QCOMPARE(cams->requests, 1);
        // Not busy any more.
        QVERIFY(mgr.captureSync(out, false));
    }

    void captureWithoutCameraTellsTheUser()
    {
        installFakeCameras({});
        // Here the manager tells the user in a box, with other words than the last error that
        // captureSync leaves when no camera runs.
        QVERIFY(!mgr.capture());
        QCOMPARE(boxTexts(), QStringList {cameraText("摄像头未启动")});
    }

    void seriesOfStills()
    {
        const auto cams = installFakeCameras({QStringLiteral("cam")});
        QVERIFY(mgr.startCamera(nullptr));
        QList<QImage> stills;
        QVERIFY(mgr.captureN(stills, 3, 0));
        QCOMPARE(stills, (QList<QImage> {cams->still(0, 1), cams->still(0, 2), cams->still(0, 3)}));
        cams->refuses = true;
        // The list still holds the three stills of the first series, so finding it empty shows
        // that a failed series clears what the caller passed in.
        QVERIFY(!mgr.captureN(stills, 2, 0));
        QVERIFY(stills.isEmpty());
    }

    void cameraErrorIsShown()
    {
        installFakeCameras({QStringLiteral("cam")});
        QVERIFY(mgr.startCamera(nullptr));
        // The running fake is a child object of the manager, which is how the test gets hold of it
        // to make it fail.
        auto* camera = mgr.findChild<FakeCameraDevice*>();
        QVERIFY(camera);
        const QString text = cameraText("相机错误：") + QStringLiteral("fake camera failure");
        // Has to be registered before the failure happens. Qt Test also fails the test if the
        // warning never comes, so this checks the logging as well as the box.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(text));
        camera->fail();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, text);
    }

    // ---- Exposure ---------------------------------------------------------------------------------

    void exposureAwaitWaitsOnlyWhenSwitching_data()
    {
        QTest::addColumn<bool>("exposure");
        QTest::addColumn<bool>("wasAuto");
        QTest::addColumn<int>("wait");
        QTest::addColumn<bool>("autoAfter");
        // The wait is the number of milliseconds setExposureAwait returns: 0 when nothing has to
        // change, otherwise the shipped pause of 2000. A camera without exposure control also gets
        // the 2000, though its mode still reads as not automatic.
        QTest::newRow("already automatic") << true << true << 0 << true;
        QTest::newRow("manual") << true << false << 2000 << true;
        QTest::newRow("no exposure control") << false << false << 2000 << false;
    }
    void exposureAwaitWaitsOnlyWhenSwitching()
    {
        QFETCH(bool, exposure);
        QFETCH(bool, wasAuto);
        QFETCH(int, wait);
        QFETCH(bool, autoAfter);
        const auto cams = installFakeCameras({QStringLiteral("cam")});
        setVisionTiming(VisionTiming()); // the pause as shipped
        cams->exposure = exposure;
        cams->exposureAuto = wasAuto;
        QVERIFY(mgr.startCamera(nullptr));
        QCOMPARE(mgr.setExposureAwait(1), wait);
        QCOMPARE(mgr.isExposureAutoMode(), autoAfter);
    }

    void manualExposureLevel()
    {
        const auto cams = installFakeCameras({QStringLiteral("cam")});
        cams->exposureAuto = true;
        cams->shutter = 0.01; // the first speed: the switch takes the second
        QVERIFY(mgr.startCamera(nullptr));
        // A level from 0 to 31 becomes a brightness from 0 to 1: 10 is stored as 10 / 31, about
        // 0.32, and reads back as 10. The call also leaves automatic mode and moves the shutter
        // from 0.01 to 0.02.
        mgr.setExposure(10);
        QVERIFY(!mgr.isExposureAutoMode());
        QCOMPARE(cams->shutter, 0.02);
        QCOMPARE(cams->brightness, 10 / 31.0);
        QCOMPARE(mgr.getExposure(), 10);
        mgr.setExposure(31);
        QCOMPARE(mgr.getExposure(), 31);
        QCOMPARE(cams->shutter, 0.01); // the speed always changes
        // A negative level means automatic exposure instead of a brightness.
        mgr.setExposure(-1);
        QVERIFY(mgr.isExposureAutoMode());
        QCOMPARE(cams->manualShutterChanges, 3);
    }

    void exposureWithoutControlHasNoEffect()
    {
        const auto cams = installFakeCameras({QStringLiteral("cam")});
        cams->exposure = false;
        QVERIFY(mgr.startCamera(nullptr));
        // Both setters are called without a result to check, so the proof is in the fake: no
        // shutter change and the brightness still at 0.
        mgr.setExposure(12);
        mgr.setExposureMode(true);
        QCOMPARE(mgr.getExposure(), 0);
        QVERIFY(!mgr.isExposureAutoMode());
        QCOMPARE(cams->manualShutterChanges, 0);
        QCOMPARE(cams->brightness, 0.0);

        mgr.stopCamera();
        // With no camera running the calls have to be harmless too, and the getters fall back to 0
        // and not automatic.
        mgr.setExposure(5);
        QCOMPARE(mgr.getExposure(), 0);
        QVERIFY(!mgr.isExposureAutoMode());
    }

    // ---- Preview light ----------------------------------------------------------------------------

    void previewLightRecord_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("lensB");
        QTest::addColumn<bool>("move");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QPointF>("offset");
        QTest::newRow("on") << true << false << false << 1 << QPointF(0, 0);
        QTest::newRow("on, lens B") << true << true << false << 1 << QPointF(0, 0);
        // Switched off, the light is parked at half the field size of the lens in use, on both
        // axes: 100 / 2 = 50 for lens A and 150 / 2 = 75 for lens B.
        QTest::newRow("off: half of lens A") << false << false << false << 6 << QPointF(50, 50);
        QTest::newRow("off: half of lens B") << false << true << false << 6 << QPointF(75, 75);
        // A given point takes the place of the half field: lens B is chosen here, yet the offset
        // is the point and not 75.
        QTest::newRow("moved to a point") << false << true << true << 6 << QPointF(12.5, -3);
    }
    void previewLightRecord()
    {
        QFETCH(bool, on);
        QFETCH(bool, lensB);
        QFETCH(bool, move);
        QFETCH(int, mode);
        QFETCH(QPointF, offset);
        ZurParam set;
        ZurLaserSet& laser = set.getParam("default");
        laser.galvoParam.galvoSize = 100;
        laser.galvo2Param.galvoSize = 150;
        laser.IsGALVO_B = lensB;
        const QPointF target(12.5, -3);
        MarkData figure;
        // Fills in both the parameter set and the figure. Only the move row passes a target; null
        // means that the on and lens settings decide the position.
        CameraMgr::previewLightMark(on, move ? &target : nullptr, set, figure);
        QCOMPARE(set.markCtrl.mode, 2);
        const ZurLaserSet& out = set.getParam("default");
        QCOMPARE(out.endPosMode, mode);
        QCOMPARE(QPointF(out.endPos.x(), out.endPos.y()), offset);
        // The figure is the same in all rows, a single point at the origin without power. Where
        // the light ends up is carried by the end position in the parameters alone.
        QCOMPARE(figure.groups.size(), size_t(1));
        QCOMPARE(figure.groups[0].paths.size(), size_t(1));
        const MarkPath& path = figure.groups[0].paths[0];
        QCOMPARE(int(path.type), 16);
        QCOMPARE(path.points.size(), size_t(1));
        QCOMPARE(path.points[0].x, 0.0);
        QCOMPARE(path.points[0].y, 0.0);
        QCOMPARE(path.points[0].z, 0);
        QCOMPARE(path.points[0].power, 0);
    }

    // One path mark reaches the controller: traced with the aiming light, marking nothing, the galvo
    // parked where the light mode says (every run starts at the field centre).
    void previewLightOnTheController_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("lensB");
        QTest::addColumn<QPointF>("parked");
        QTest::newRow("on") << 0 << false << QPointF(0, 0);
        // Lens B has a field of 120, so the light parks at 60. Lens A's 200 would give 100, which
        // shows if the wrong lens is read.
        QTest::newRow("off, lens B") << 1 << true << QPointF(60, 60);
        QTest::newRow("moved") << 2 << false << QPointF(30, -20);
    }
    void previewLightOnTheController()
    {
        QFETCH(int, action);
        QFETCH(bool, lensB);
        QFETCH(QPointF, parked);
        editDefaultSet([&](ZurLaserSet& set) {
            set.galvoParam.galvoSize = 200;
            set.galvo2Param.galvoSize = 120;
            set.IsGALVO_B = lensB;
        });
        // Waits before clearing, so a job left over from an earlier row cannot land in the list
        // afterwards and be counted as this one's.
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        sim->clearRunJobs();
        if (action == 2)
            mgr.moveGalvoLightTo(QPointF(30, -20));
        else
            QVERIFY(mgr.switchGalvoLight(action == 0, true));
        // The run starts some time after the call returns. Waiting for idle alone could succeed
        // before it has begun, so a first job is awaited, and then idle, so that the count below
        // is final.
        QVERIFY(waitFor([&] { return !sim->runJobs().empty(); }));
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        const std::vector<MarkJob> jobs = sim->runJobs();
        QCOMPARE(jobs.size(), size_t(1));
        const MarkJob& job = jobs.front();
        QVERIFY(job.redLight);
        QCOMPARE(job.count(JobKind::Mark), size_t(0));
        // A run that stays at the field centre draws no vectors, so an empty list stands for (0,
        // 0); otherwise the end of the last vector is where the galvo stopped.
        const QPointF end = job.vectors.empty() ? QPointF(0, 0) : QPointF(job.vectors.back().x1, job.vectors.back().y1);
        QCOMPARE(end, parked);
        QVERIFY(boxes.isEmpty());
    }

    void previewLightNotApplied()
    {
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        sim->clearRunJobs();
        // With false as the second argument the call still reports success, but no job may reach
        // the controller.
        QVERIFY(mgr.switchGalvoLight(true, false));
        QVERIFY(mgr.switchGalvoLight(false, false));
        // There is no event to wait for when nothing should happen, so a stray job gets 100 ms to
        // show up.
        QTest::qWait(100);
        QVERIFY(sim->runJobs().empty());
    }

    void previewLightWithoutDevice()
    {
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        sim->clearRunJobs();
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        // Without a current device the switch reports failure, while the move below has no result
        // to check and must simply start no run.
        QVERIFY(!mgr.switchGalvoLight(true, true));
        mgr.moveGalvoLightTo(QPointF(1, 1));
        QTest::qWait(100);
        QVERIFY(sim->runJobs().empty());
        // Lit and dark stills need the device.
        installFakeCameras({QStringLiteral("cam")});
        QVERIFY(mgr.startCamera(nullptr));
        QImage lit, dark;
        // The camera itself is running, so the failure and its device error come from the missing
        // controller and not from the camera.
        QVERIFY(!mgr.captureTwo(lit, dark));
        QCOMPARE(mgr.getLastError(), Translate::sdkErrorText(int(kErrDeviceInvalid)));
    }
};

int main(int argc, char** argv)
{
    // The application is set up before the test object, whose construction already fetches the
    // camera manager. The client processes are ended after the last test, and the test result is
    // kept for the exit code.
    createApplication(argc, argv);
    initApplication();
    TestCameraMgr test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_camera_mgr.moc"
