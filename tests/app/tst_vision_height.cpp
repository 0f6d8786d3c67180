// The camera height calibration window driven directly: homing, the heights every 2 mm with
// their Z moves on the simulated controller, the stills of a fake camera, the height captures
// answered as the test scripts them, the retries with their countdown, and the refusals.

#include "FakeCamera.h"
#include "MarkTestFixture.h"
#include "VisionScript.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/translations/Translate.h"
#include "panels/peripherals/AdjustHeightThreadDlg.h"
#include "panels/peripherals/PeripheralTiming.h"
#include "panels/vision/CameraMgr.h"
#include "panels/vision/ConfigHCalibDialog.h"
#include "panels/vision/Vision.h"
#include "panels/vision/VisionTiming.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>

using namespace marktest;

namespace {

constexpr int kZAxis = 2; // as setZAxis sets it: 1000 pulses a turn of 5 mm
constexpr int kStepPulses = 400;
constexpr int kCountdownSeconds = 5;

QString text(const char* source)
{
    return QCoreApplication::translate("ConfigHCalibDialog", source);
}

// How far (pulses) the Z axis moved behind every focus move window that ran, read from the
// controller once it closed: a move the controller refused shows as 0.
class MoveLog : public QObject {
public:
    explicit MoveLog(std::shared_ptr<ZurSimController> sim)
        : m_sim(std::move(sim))
        , m_z(m_sim->axisPosition(kZAxis))
    {
        qApp->installEventFilter(this);
    }
    ~MoveLog() override { qApp->removeEventFilter(this); }
    QList<int> pulses;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && qobject_cast<AdjustHeightThreadDlg*>(watched)) {
            const int z = m_sim->axisPosition(kZAxis);
            pulses << z - m_z;
            m_z = z;
        }
        return false;
    }

private:
    std::shared_ptr<ZurSimController> m_sim;
    int m_z;
};

// The window shown, with its controls.
struct Wizard {
    ConfigHCalibDialog dialog;
    QPushButton* start = nullptr;
    QPushButton* next = nullptr;
    QPushButton* retry = nullptr;
    QCheckBox* autoZero = nullptr;
    QLabel* preview = nullptr;
    QStackedWidget* pages = nullptr;

    Wizard()
    {
        start = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_calib_start"));
        next = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_calib_continue"));
        retry = dialog.findChild<QPushButton*>(QStringLiteral("pushButton_calib_retry"));
        autoZero = dialog.findChild<QCheckBox*>(QStringLiteral("cbAutoToZero"));
        preview = dialog.findChild<QLabel*>(QStringLiteral("labelPreview"));
        pages = dialog.findChild<QStackedWidget*>(QStringLiteral("stackedWidget"));
        dialog.show();
    }
    bool ready()
    {
        return start && next && retry && autoZero && preview && pages && QTest::qWaitForWindowExposed(&dialog);
    }
};

template <typename T> QList<T> repeated(int count, const T& value)
{
    QList<T> list;
    for (int i = 0; i < count; ++i)
        list << value;
    return list;
}

} // namespace

class TestVisionHeight : public QObject, public OnSimulator {
    Q_OBJECT

    visiontest::VisionScript vision;
    std::shared_ptr<cameratest::FakeCameraState> camera;
    QList<BoxRequest> boxes;
    int answer = CMessageBox::Yes; // to the homing question
    std::function<void(const BoxRequest&)> onBox; // runs inside the box's modal loop

    QStringList boxTexts() const
    {
        QStringList texts;
        for (const BoxRequest& r : boxes)
            texts << r.text;
        return texts;
    }
    QList<float> capturedHeights() const
    {
        QList<float> heights;
        for (const QVector<float>& c : vision.heights().captures)
            heights << c.at(0);
        return heights;
    }
    bool boxShown(const QString& wanted) const { return boxTexts().contains(wanted); }
    // The light aimed at (0, 0) gets there `ms` (real time) after the window opens: the lens puts
    // that point 10 mm away from where the galvo rests, and pen 0 jumps that far in `ms`.
    static void slowLightAim(int ms)
    {
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        ZurLaserSet laser = set.getParam("default");
        laser.currentLens().offsetX = 10.0;
        set.setParam(laser);
        const double simSeconds = ms / 1000.0 / ZurSim::instance()->timeScale();
        set.pens[0].jumpSpeed = float(10.0 / simSeconds);
        set.pens[0].jumpMinDelay = set.pens[0].jumpMaxDelay = 0;
        ZurParamMgr::instance()->setZurParam(set, 0);
    }
    static QString countdownText() { return text("%1 秒后将自动重试").arg(5); }

private slots:
    void initTestCase()
    {
        openSimulator();
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            boxes.append(r);
            if (onBox)
                onBox(r);
            if (r.buttons & CMessageBox::Yes)
                return answer;
            return int(CMessageBox::Ok);
        });
    }

    void init()
    {
        // The first test runs before the module is there.
        if (qstrcmp(QTest::currentTestFunction(), "withoutModule") != 0 && !Vision::getInstance()->isLoaded())
            vision.load();
        ZurParamMgr::resetForTests();
        ZurDevMgr::instance()->setCurrentDev(dev);
        camera = cameratest::installFakeCameras({QStringLiteral("cam")});
        camera->exposureAuto = true;
        setZAxis(0.0f, 5.0f);
        PeripheralTiming t = peripheralTiming();
        t.focusSettleMs = 0;
        setPeripheralTiming(t);
        if (vision.scriptHeights)
            vision.scriptHeightCaptures({});
        boxes.clear();
        answer = CMessageBox::Yes;
        onBox = nullptr;
    }

    void cleanup()
    {
        CameraMgr::getInstance().stopCamera();
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    }

    void cleanupTestCase() { DialogAnswerHook::setForTests(nullptr); }

    void withoutModule()
    {
        QVERIFY(!Vision::getInstance()->isLoaded());
        Wizard w;
        QVERIFY(w.ready());
        QTest::mouseClick(w.start, Qt::LeftButton);
        QCOMPARE(boxTexts(), QStringList {QCoreApplication::translate("Vision", "视觉模块未加载")});
        QVERIFY(w.start->isEnabled());
        QCOMPARE(camera->requests, 0);
    }

    // Refused before anything moves: the window stays ready to start.
    void refused_data()
    {
        QTest::addColumn<bool>("device");
        QTest::addColumn<float>("zMax");
        QTest::addColumn<QString>("message");
        QTest::newRow("no device") << false << 5.0f << Translate::sdkErrorText(0x10000020);
        QTest::newRow("range 0") << true << 0.0f << text("请前往[设备信息->Z轴]设置最小和最大坐标。");
        QTest::newRow("range 0.0001") << true << 0.0001f << text("请前往[设备信息->Z轴]设置最小和最大坐标。");
    }
    void refused()
    {
        QFETCH(bool, device);
        QFETCH(float, zMax);
        QFETCH(QString, message);
        setZAxis(0.0f, zMax);
        Wizard w;
        QVERIFY(w.ready());
        MoveLog moves(sim);
        if (!device)
            ZurDevMgr::instance()->setCurrentDev(nullptr);
        QTest::mouseClick(w.start, Qt::LeftButton);
        ZurDevMgr::instance()->setCurrentDev(dev);
        QCOMPARE(boxTexts(), QStringList {message});
        QVERIFY(w.start->isEnabled());
        QCOMPARE(vision.heights().starts, 0);
        QVERIFY(moves.pulses.isEmpty());
    }

    // Manual homing, every height measured at once: the first height waits for Continue, the
    // others follow by themselves, one 2 mm step up each, until the module fits them.
    void everyHeight_data()
    {
        QTest::addColumn<float>("zMax");
        QTest::addColumn<int>("positions");
        QTest::newRow("5 mm") << 5.0f << 3;
        QTest::newRow("4 mm") << 4.0f << 3;
        QTest::newRow("6 mm") << 6.0f << 4;
        QTest::newRow("0.5 mm") << 0.5f << 1;
    }
    void everyHeight()
    {
        QFETCH(float, zMax);
        QFETCH(int, positions);
        setZAxis(0.0f, zMax);
        vision.scriptHeightCaptures(repeated(positions, 1));
        Wizard w;
        QVERIFY(w.ready());
        MoveLog moves(sim);
        const int z0 = sim->axisPosition(kZAxis);

        QTest::mouseClick(w.start, Qt::LeftButton);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, text("请手动回零，回零完毕后，点确认开始校正。"));
        QCOMPARE(boxes[0].title, CMessageBox::titleAsk());
        QCOMPARE(boxes[0].buttons, CMessageBox::Yes | CMessageBox::No);
        QVERIFY(!w.start->isEnabled());
        QCOMPARE(w.pages->currentIndex(), 1);
        QCOMPARE(w.dialog.positions(), positions);
        QVERIFY(waitFor([&] { return w.next->isEnabled(); }));
        QVERIFY(w.retry->isEnabled());
        QCOMPARE(capturedHeights(), QList<float> {0.0f});
        // The still is shown.
        QVERIFY(!w.preview->pixmap(Qt::ReturnByValue).isNull());

        QTest::mouseClick(w.next, Qt::LeftButton);
        QVERIFY(waitFor([&] { return boxShown(text("校正完毕，可以关闭窗口。")); }));
        QList<float> heights;
        for (int i = 0; i < positions; ++i)
            heights << 2.0f * float(i);
        QCOMPARE(capturedHeights(), heights);
        for (const QVector<float>& c : vision.heights().captures)
            QCOMPARE((QVector<float> {c.at(1), c.at(2)}), (QVector<float> {0.0f, 0.0f}));
        QCOMPARE(moves.pulses, repeated(positions - 1, kStepPulses));
        QCOMPARE(sim->axisPosition(kZAxis) - z0, kStepPulses * (positions - 1));
        QCOMPARE(camera->requests, positions);
        QCOMPARE(vision.heights().starts, 1);
        QCOMPARE(vision.heights().continues, 1);
        QCOMPARE(boxes.size(), 2);
        QVERIFY(w.start->isEnabled());
        QVERIFY(!w.next->isEnabled());
        QVERIFY(!w.retry->isEnabled());
        QVERIFY(!focusDialogActive);
    }

    // A Z axis without a pulse count per turn cannot be stepped (the heights captured would not be
    // where they claim): the step says so and moves nothing, and leaves the focus move flag free.
    void stepWithoutPulsesPerTurn()
    {
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.extMarkerPar.axisZParExt.axset.pitchPulse = 0;
        ZurParamMgr::instance()->setZurParam(set, 0);
        vision.scriptHeightCaptures({1, 1, 1});
        Wizard w;
        QVERIFY(w.ready());
        MoveLog moves(sim);
        QTest::mouseClick(w.start, Qt::LeftButton);
        QVERIFY(waitFor([&] { return w.next->isEnabled(); }));
        QTest::mouseClick(w.next, Qt::LeftButton);
        QVERIFY(waitFor([&] {
            return boxShown(QCoreApplication::translate("AxisTurnDialog", "轴的每圈脉冲数必须大于0，未移动。"));
        }));
        QCOMPARE(capturedHeights(), (QList<float> {0.0f}));
        QVERIFY(!boxShown(text("校正完毕，可以关闭窗口。")));
        QVERIFY(moves.pulses.isEmpty());
        QVERIFY(!focusDialogActive);
    }

    // Automatic homing moves down by 120 % of the range before asking, also when Start comes while
    // the light that the window aims as it opens is still on its way (a run of the controller).
    void automaticHoming_data()
    {
        QTest::addColumn<int>("aimingMs");
        QTest::newRow("light aimed at once") << 0;
        QTest::newRow("light still aiming") << 1000;
    }
    void automaticHoming()
    {
        QFETCH(int, aimingMs);
        if (aimingMs > 0)
            slowLightAim(aimingMs);
        vision.scriptHeightCaptures({1});
        Wizard w;
        QVERIFY(w.ready());
        MoveLog moves(sim);
        w.autoZero->setChecked(true);
        if (aimingMs > 0)
            QVERIFY(!ZurSim::instance()->waitIdle(0)); // the light is on its way as Start is clicked
        QTest::mouseClick(w.start, Qt::LeftButton);
        QCOMPARE(moves.pulses, QList<int> {-1200});
        QCOMPARE(boxTexts(), QStringList {text("已经回到零点，点确认开始校正。")});
        QCOMPARE(boxes[0].title, CMessageBox::titleAsk());
        QCOMPARE(boxes[0].buttons, CMessageBox::Yes | CMessageBox::No);
        QVERIFY(!focusDialogActive);
        QVERIFY(waitFor([&] { return w.next->isEnabled(); }));
        QCOMPARE(capturedHeights(), QList<float> {0.0f});
    }

    // Nothing starts; as the window is built, Start stays disabled until it is opened again.
    void notStarted_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::addColumn<float>("zMax");
        QTest::addColumn<QList<int>>("homing");
        QTest::addColumn<int>("questions");
        QTest::newRow("manual, No") << false << 5.0f << QList<int>() << 1;
        QTest::newRow("automatic, No") << true << 5.0f << QList<int> {-1200} << 1;
        // 1000 x 0.0002 x 1.2 / 5 truncates to 0.
        QTest::newRow("homing of 0 pulses") << true << 0.0002f << QList<int>() << 0;
    }
    void notStarted()
    {
        QFETCH(bool, automatic);
        QFETCH(float, zMax);
        QFETCH(QList<int>, homing);
        QFETCH(int, questions);
        setZAxis(0.0f, zMax);
        answer = CMessageBox::No;
        Wizard w;
        QVERIFY(w.ready());
        MoveLog moves(sim);
        w.autoZero->setChecked(automatic);
        QTest::mouseClick(w.start, Qt::LeftButton);
        QCOMPARE(boxes.size(), questions);
        QCOMPARE(moves.pulses, homing);
        QVERIFY(!w.start->isEnabled());
        QVERIFY(!w.next->isEnabled());
        QVERIFY(!w.retry->isEnabled());
        QCOMPARE(vision.heights().starts, 0);
        quorix::test::waitPast(visionTiming().heightSettleMs); // the capture step's pause: no still comes
        QCOMPARE(camera->requests, 0);
        QVERIFY(vision.heights().captures.isEmpty());
    }

    // The first height is taken again only when the user asks.
    void firstHeightFails()
    {
        vision.scriptHeightCaptures({0, 1});
        Wizard w;
        QVERIFY(w.ready());
        QTest::mouseClick(w.start, Qt::LeftButton);
        QVERIFY(waitFor([&] { return boxShown(text("当前位置校正失败，请重试。")); }));
        QVERIFY(w.retry->isEnabled());
        QVERIFY(!w.next->isEnabled());
        QCOMPARE(capturedHeights(), QList<float> {0.0f});
        QTest::mouseClick(w.retry, Qt::LeftButton);
        QVERIFY(!w.retry->isEnabled());
        QVERIFY(waitFor([&] { return w.next->isEnabled(); }));
        QCOMPARE(capturedHeights(), (QList<float> {0.0f, 0.0f}));
        QCOMPARE(boxes.size(), 2);
    }

    // Once the sequence runs a failed height is retried after the countdown, and the sequence goes
    // on when the retry succeeds.
    void retriedAutomatically()
    {
        vision.scriptHeightCaptures({1, 0, 1, 1});
        Wizard w;
        QVERIFY(w.ready());
        MoveLog moves(sim);
        QTest::mouseClick(w.start, Qt::LeftButton);
        QVERIFY(waitFor([&] { return w.next->isEnabled(); }));
        QTest::mouseClick(w.next, Qt::LeftButton);
        QVERIFY(waitFor([&] { return boxShown(text("校正完毕，可以关闭窗口。")); }));
        QCOMPARE(capturedHeights(), (QList<float> {0.0f, 2.0f, 2.0f, 4.0f}));
        QCOMPARE(moves.pulses, (QList<int> {kStepPulses, kStepPulses}));
        QCOMPARE(boxTexts().mid(1), (QStringList {countdownText(), text("校正完毕，可以关闭窗口。")}));
        QCOMPARE(boxes[1].title, CMessageBox::titleTip());
    }

    // At most three automatic retries of a height; the fourth failure shows nothing and waits,
    // Start stays disabled.
    void fourthFailureWaits()
    {
        vision.scriptHeightCaptures({1, 0, 0, 0, 0});
        Wizard w;
        QVERIFY(w.ready());
        QTest::mouseClick(w.start, Qt::LeftButton);
        QVERIFY(waitFor([&] { return w.next->isEnabled(); }));
        QTest::mouseClick(w.next, Qt::LeftButton);
        QVERIFY(waitFor([&] { return capturedHeights().size() == 5 && w.retry->isEnabled(); }));
        // A whole further step, its countdown and its settling: nothing more comes.
        const VisionTiming t = visionTiming();
        quorix::test::waitPast(kCountdownSeconds * t.countdownTickMs + t.heightSettleMs);
        QCOMPARE(capturedHeights(), (QList<float> {0.0f, 2.0f, 2.0f, 2.0f, 2.0f}));
        QCOMPARE(boxTexts().mid(1), QStringList(repeated(3, countdownText())));
        QCOMPARE(w.dialog.position(), 1);
        QVERIFY(w.retry->isEnabled());
        QVERIFY(!w.next->isEnabled());
        QVERIFY(!w.start->isEnabled());
        QCOMPARE(vision.heights().continues, 0);
    }

    // The countdown counts whole seconds (of the test's pace) from 5; its OK button cannot end it
    // early.
    void countdown()
    {
        VisionTiming timing = visionTiming();
        timing.countdownTickMs = 200;
        setVisionTiming(timing);
        setZAxis(0.0f, 2.0f);
        vision.scriptHeightCaptures({1, 0, 1});
        QStringList seen;
        bool okUsable = false;
        qint64 shownMs = 0;
        onBox = [&](const BoxRequest& r) {
            auto* box = qobject_cast<QMessageBox*>(r.box);
            if (!box)
                return;
            QElapsedTimer clock;
            clock.start();
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            ok->click(); // does nothing while counting
            while (box->isVisible() && clock.elapsed() < kWaitMs) {
                if (seen.isEmpty() || seen.last() != box->text())
                    seen << box->text();
                okUsable = okUsable || (ok->isEnabled() && box->text() != text("%1 秒后将自动重试").arg(0));
                QTest::qWait(20);
            }
            shownMs = clock.elapsed();
        };
        Wizard w;
        QVERIFY(w.ready());
        QTest::mouseClick(w.start, Qt::LeftButton);
        QVERIFY(waitFor([&] { return w.next->isEnabled(); }));
        QTest::mouseClick(w.next, Qt::LeftButton);
        QVERIFY(waitFor([&] { return boxShown(text("校正完毕，可以关闭窗口。")); }, 3 * kWaitMs));
        QCOMPARE(seen.first(), countdownText());
        QVERIFY2(seen.contains(text("%1 秒后将自动重试").arg(1)), qPrintable(seen.join('|')));
        for (int i = 1; i < seen.size(); ++i)
            QVERIFY2(seen[i - 1] != seen[i], qPrintable(seen.join('|')));
        QVERIFY(!okUsable);
        QVERIFY2(shownMs >= kCountdownSeconds * timing.countdownTickMs * 9 / 10, qPrintable(QString::number(shownMs)));
        QCOMPARE(capturedHeights(), (QList<float> {0.0f, 2.0f, 2.0f}));
    }

    // A fit the module refuses is reported with its text, not as completed.
    void fitRefused()
    {
        setZAxis(0.0f, 2.0f);
        vision.scriptHeightCaptures({1, 1}, 0);
        Wizard w;
        QVERIFY(w.ready());
        QTest::mouseClick(w.start, Qt::LeftButton);
        QVERIFY(waitFor([&] { return w.next->isEnabled(); }));
        QTest::mouseClick(w.next, Qt::LeftButton);
        QVERIFY(waitFor([&] { return vision.heights().continues == 1; }));
        QVERIFY(waitFor([&] { return w.start->isEnabled(); }));
        QCOMPARE(boxTexts().mid(1), QStringList {QCoreApplication::translate("Vision", "获取高度发生错误！")});
    }

    void continueWithoutDevice()
    {
        vision.scriptHeightCaptures({1, 1, 1});
        Wizard w;
        QVERIFY(w.ready());
        MoveLog moves(sim);
        QTest::mouseClick(w.start, Qt::LeftButton);
        QVERIFY(waitFor([&] { return w.next->isEnabled(); }));
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        QTest::mouseClick(w.next, Qt::LeftButton);
        ZurDevMgr::instance()->setCurrentDev(dev);
        QCOMPARE(boxTexts().mid(1), QStringList {Translate::sdkErrorText(0x10000020)});
        QCOMPARE(w.dialog.position(), 0);
        QVERIFY(w.next->isEnabled());
        QVERIFY(moves.pulses.isEmpty());
        QTest::mouseClick(w.next, Qt::LeftButton);
        QVERIFY(waitFor([&] { return boxShown(text("校正完毕，可以关闭窗口。")); }));
        QCOMPARE(capturedHeights(), (QList<float> {0.0f, 2.0f, 4.0f}));
    }

    // The camera shows in the window from its opening, automatic exposure follows after the camera's
    // start (2 s as shipped), and
    // the viewfinder is released at the close; live pictures show until the first still.
    void cameraAndPreview()
    {
        camera->exposureAuto = false;
        QElapsedTimer clock;
        clock.start();
        auto w = std::make_unique<Wizard>();
        QVERIFY(w->ready());
        QVERIFY(camera->viewfinder && camera->viewfinder->inherits("QCameraViewfinder"));
        QVERIFY(w->dialog.isAncestorOf(camera->viewfinder));
        QCOMPARE(camera->running, QStringLiteral("cam"));
        QCOMPARE(w->pages->currentIndex(), 0);
        QVERIFY(w->start->isEnabled());
        QVERIFY(!w->next->isEnabled());
        QVERIFY(!w->retry->isEnabled());
        QVERIFY(waitFor([&] { return camera->exposureAuto; }));
        QVERIFY2(clock.elapsed() >= visionTiming().cameraStartMs, qPrintable(QString::number(clock.elapsed())));

        QImage live(640, 480, QImage::Format_RGB32);
        live.fill(Qt::darkGreen);
        w->dialog.updateImage(live);
        QCOMPARE(w->preview->pixmap(Qt::ReturnByValue).width(), w->preview->width());
        vision.scriptHeightCaptures({1});
        QTest::mouseClick(w->start, Qt::LeftButton);
        QVERIFY(waitFor([&] { return w->next->isEnabled(); }));
        const qint64 still = w->preview->pixmap(Qt::ReturnByValue).cacheKey();
        w->dialog.updateImage(live);
        QCOMPARE(w->preview->pixmap(Qt::ReturnByValue).cacheKey(), still);

        w.reset();
        QVERIFY(!camera->viewfinder);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestVisionHeight test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_vision_height.moc"
