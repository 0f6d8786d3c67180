// The windows that follow a run of the laser, against the simulated controller: the marking status
// dialog (state line, estimate and clock, Stop, the material-test worker, the touch screen) and
// the focus status dialog (focus output, completion notice, failure with the buzzer).

#include "Estimate.h"
#include "ExpectMessage.h"
#include "MarkTestFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/translations/Translate.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "mark/MarkControl.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/marking/FcousStatusDlg.h"
#include "panels/peripherals/SerialScreen.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/MesObject.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurParamMgr.h"
#include "zurDI/ZurSim.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QMovie>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

namespace {

constexpr int kWaitMs = 20000; // generous: only a failing test waits this long
constexpr int kFocusPort = 5;
constexpr int kBuzzerPort = 6;

// Frames of the touch screen: event 22 and the time frame of event 24 ("hh mm ss" of a time in ms).
const QByteArray kScreenClose = "A55A0380020A";
QByteArray screenTime(int hours, int minutes, int seconds)
{
    return QByteArray("A55A098208EE")
           + QString::asprintf("00%02X00%02X00%02X", unsigned(hours), unsigned(minutes), unsigned(seconds)).toLatin1();
}

// A status window whose times are read from the test's clock, so that they are read at known
// moments.
class ClockedStatusDlg : public MarkStatusDlg {
public:
    explicit ClockedStatusDlg(const qint64& clock)
        : m_clock(clock)
    {
    }

protected:
    qint64 now() const override { return m_clock; }

private:
    const qint64& m_clock;
};

QString dlgTr(const char* text)
{
    return QCoreApplication::translate("MarkStatusDlg", text);
}

QString focusTr(const char* text)
{
    return QCoreApplication::translate("FcousStatusDlg", text);
}

// Runs `f` on a thread of its own, as the device client does.
void onDeviceThread(const std::function<void()>& f)
{
    std::thread t(f);
    t.join();
}

// `count` squares of side `side` mm in a row, marked at `speed` mm/s; with `powers` each square is
// its own material-test cell group (power 10, 20, 30 ...).
ZurDocPtr squaresDoc(int count, double side, float speed, bool powers)
{
    auto doc = std::make_shared<ZurDoc>();
    ShapeList shapes;
    for (int i = 0; i < count; ++i) {
        auto r = std::make_shared<RectangleEntity>();
        r->changeWidth(side);
        r->changeHeight(side);
        r->translate(-40.0 + i * (side + 5.0), -10.0);
        if (powers)
            r->getUserData().set("Power", 10.0 * (i + 1));
        shapes.push_back(r);
    }
    doc->addShape(shapes);
    ZurPenArray pens;
    for (ZurPenParam& p : pens) {
        p.runSpeed = speed;
        p.openDelay = p.shutDelay = p.endDelay = p.cornerDelay = 0;
    }
    doc->setZurPenArray(pens);
    return doc;
}

// The runs of a material test of `doc`, built as the marking panel builds them.
std::shared_ptr<PreparedMaterialTest> builtTest(const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc)
{
    auto test = std::make_shared<PreparedMaterialTest>(ctrl, doc);
    test->build();
    return test;
}

QList<QMessageBox*> visibleNotices()
{
    QList<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            boxes.append(box);
    }
    return boxes;
}

} // namespace

class TestMarkStatus : public QObject, marktest::OnSimulator {
    Q_OBJECT

    // The screen frames of this window (events 22 and 24); the relay's own frames are left out.
    marktest::ScreenRecorder screen {
        [](const QByteArray& hex) { return hex == kScreenClose || hex.startsWith("A55A098208EE"); }};
    QList<int> reportedStates; // every state the relay delivered on the GUI thread
    QList<BoxRequest> boxes; // every box the answer hook answered

    static DevPar otherDevice()
    {
        DevPar d;
        d.mac = "00-11-22-33-44-55"; // not the current device: the relay leaves lamp and screen alone
        return d;
    }

    void report(int cur, const char* msg = nullptr)
    {
        const DevPar d = otherDevice();
        onDeviceThread([&] { relay->devMarkState(d, cur, 0, msg); });
    }

    // Waits until the relay has delivered `n` reports of `state`, and then the same reports to the
    // windows, whose connections were made after the test's own.
    bool waitForState(int state, int n = 1)
    {
        QElapsedTimer t;
        t.start();
        while (reportedStates.count(state) < n && t.elapsed() < kWaitMs)
            QTest::qWait(2);
        QCoreApplication::processEvents();
        return reportedStates.count(state) >= n;
    }

    static void setOem(const char* key, int value) { ostrivane::OEMCfg_SetInt("UI", key, value); }

    static QLabel* label(QWidget* w, const char* name) { return w->findChild<QLabel*>(name); }

    bool outputOn(int port) const { return (sim->outputs() >> port) & 1u; }
    bool waitOutput(int port, bool on) const
    {
        QElapsedTimer t;
        t.start();
        while (outputOn(port) != on && t.elapsed() < kWaitMs)
            QThread::msleep(2); // the controller thread applies outputs; no event loop needed
        return outputOn(port) == on;
    }

    void answerBoxes(int code, std::function<void(const BoxRequest&)> inspect = nullptr)
    {
        DialogAnswerHook::setForTests([this, code, inspect](const BoxRequest& r) {
            boxes.append(r);
            if (inspect)
                inspect(r);
            return code;
        });
    }

private slots:
    void initTestCase()
    {
        openSimulator();
        if (QTest::currentTestFailed())
            return;
        setScreenFrameSinkForTests([this](const QByteArray& f) { screen.add(f); });
        connect(relay, &MesObject::signal_devMarkState, this,
                [this](DevPar, MarkState cur, MarkState, QString) { reportedStates.append(int(cur)); });

        // The focus and buzzer outputs of the working laser set.
        ZurParam param = ZurParamMgr::instance()->getZurParam(0);
        param.getParam("default").fcous1Gpo.index = kFocusPort;
        param.getParam("default").buzzerGpo.index = kBuzzerPort;
        QCOMPARE(ZurParamMgr::instance()->setZurParam(param, 0), kErrSuccess);
    }

    void cleanupTestCase()
    {
        setScreenFrameSinkForTests(nullptr);
        DialogAnswerHook::setForTests(nullptr);
    }

    void init()
    {
        ZurDevMgr::instance()->setCurrentDev(dev);
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        QCoreApplication::processEvents();
        setOem("SafeMark", 0);
        setOem("FocusingCompletedCloseDelayed", 0);
        DialogAnswerHook::setForTests(nullptr);
        client->setOutPortBuzzer(dev, kBuzzerPort, false);
        ZurDevMgr::instance()->setGpoValue(kFocusPort, false);
        QVERIFY(waitOutput(kBuzzerPort, false) && waitOutput(kFocusPort, false));
        reportedStates.clear();
        boxes.clear();
        screen.take();
    }

    void cleanup()
    {
        ZurDevMgr::instance()->setCurrentDev(dev);
        client->stopMark(dev);
        sim->setFocusFail(false);
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        quorix::test::waitPast(1);
        for (QMessageBox* box : visibleNotices())
            box->close();
        DialogAnswerHook::setForTests(nullptr);
        QVERIFY(!MarkStatusDlg::s_isOpen);
    }

    // ---- Time texts -----------------------------------------------------------------------------

    void displaySeconds_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("0") << qint64(0) << qint64(0);
        QTest::newRow("1") << qint64(1) << qint64(0);
        QTest::newRow("999") << qint64(999) << qint64(1);
        QTest::newRow("1000") << qint64(1000) << qint64(1);
        QTest::newRow("1010") << qint64(1010) << qint64(2);
        QTest::newRow("1500") << qint64(1500) << qint64(2);
        QTest::newRow("60000") << qint64(60000) << qint64(60);
    }
    void displaySeconds()
    {
        QFETCH(qint64, ms);
        QFETCH(qint64, seconds);
        QCOMPARE(MarkStatusDlg::displaySeconds(ms), seconds);
        QCOMPARE(MarkStatusDlg::timeText("T", ms), QString("T: %1s").arg(seconds));
    }

    void stopErrorText_data()
    {
        QTest::addColumn<uint>("result");
        QTest::addColumn<QString>("hex");
        QTest::newRow("42") << 42u << "0000002a";
        QTest::newRow("device not found") << uint(kErrDeviceNotFound) << "10000020";
    }
    void stopErrorText()
    {
        QFETCH(uint, result);
        QFETCH(QString, hex);
        QCOMPARE(MarkStatusDlg::stopErrorText(result), dlgTr("Stop mark error:") + ",res=0x" + hex);
    }

    // ---- Estimate -----------------------------------------------------------------------------

    void estimate_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qulonglong>("simUs");
        QTest::addColumn<int>("totalSeconds"); // -1: no time lines
        QTest::addColumn<QByteArrayList>("frames");
        QTest::addColumn<bool>("ticking");

        QTest::newRow("400 ms shows one second") << 1 << 400000ull << 1 << QByteArrayList {screenTime(0, 0, 1)} << true;
        QTest::newRow("3 x 2.5 s") << 3 << 2500000ull << 8 << QByteArrayList {screenTime(0, 0, 7)} << true;
        QTest::newRow("an hour and a bit")
            << 2 << 1830500000ull << 3661 << QByteArrayList {screenTime(1, 1, 1)} << true;
        QTest::newRow("below a millisecond: shown, not ticking")
            << 1 << 500ull << 1 << QByteArrayList {screenTime(0, 0, 1)} << false;
        QTest::newRow("no simulated time") << 1 << 0ull << -1 << QByteArrayList() << false;
        QTest::newRow("count 0") << 0 << 400000ull << 1 << QByteArrayList {screenTime(0, 0, 1)} << false;
    }
    void estimate()
    {
        QFETCH(int, count);
        QFETCH(qulonglong, simUs);
        QFETCH(int, totalSeconds);
        QFETCH(QByteArrayList, frames);
        QFETCH(bool, ticking);

        MarkStatusDlg dlg;
        dlg.show();
        MarkStateData state;
        state.simTime = simUs;
        dlg.setEstimate(state, count);

        QLabel* need = label(&dlg, "label_need");
        QLabel* elapsed = label(&dlg, "label_elapsed");
        QLabel* remaining = label(&dlg, "label_remaining");
        if (totalSeconds < 0) {
            for (QLabel* l : {need, elapsed, remaining}) {
                QVERIFY(l->text().isEmpty());
                QVERIFY(l->isHidden());
            }
        } else {
            QCOMPARE(need->text(), QString("%1: %2s").arg(dlgTr("加工总时间")).arg(totalSeconds));
            QCOMPARE(elapsed->text(), QString("%1: 0s").arg(dlgTr("当前加工时间")));
            QCOMPARE(remaining->text(), QString("%1: %2s").arg(dlgTr("剩余加工时间")).arg(totalSeconds));
            for (QLabel* l : {need, elapsed, remaining})
                QVERIFY(l->isVisible());
        }
        QCOMPARE(screen.take(), frames);
        auto* tick = dlg.findChild<QTimer*>("tickTimer");
        QCOMPARE(tick != nullptr && tick->isActive(), ticking);
        if (ticking)
            QCOMPARE(tick->interval(), 1000);
    }

    // The clock counts the elapsed time and never shows less than one second remaining.
    void clock_data()
    {
        QTest::addColumn<qulonglong>("simUs");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("estimate passed") << 400000ull << 450;
        QTest::newRow("counting down") << 7500000ull << 1100;
    }
    void clock()
    {
        QFETCH(qulonglong, simUs);
        QFETCH(int, waitMs);
        MarkStatusDlg dlg;
        MarkStateData state;
        state.simTime = simUs;
        const qint64 estimate = qint64(simUs / 1000);

        QElapsedTimer outer; // started before the dialog's own start: an upper bound of its elapsed time
        outer.start();
        dlg.setEstimate(state, 1);
        QElapsedTimer inner; // started after it: a lower bound
        inner.start();
        QTest::qWait(waitMs);
        const qint64 lo = inner.elapsed();
        dlg.onTimeout();
        const qint64 hi = outer.elapsed();

        const qint64 shownElapsed = label(&dlg, "label_elapsed")->text().section(": ", 1).chopped(1).toLongLong();
        QVERIFY2(shownElapsed >= MarkStatusDlg::displaySeconds(lo) && shownElapsed <= MarkStatusDlg::displaySeconds(hi),
                 qPrintable(label(&dlg, "label_elapsed")->text()));
        const qint64 shownRemaining = label(&dlg, "label_remaining")->text().section(": ", 1).chopped(1).toLongLong();
        const qint64 remainingLo = std::max<qint64>(1000, estimate - std::min(estimate, hi));
        const qint64 remainingHi = std::max<qint64>(1000, estimate - std::min(estimate, lo));
        QVERIFY(shownRemaining >= MarkStatusDlg::displaySeconds(remainingLo));
        QVERIFY(shownRemaining <= MarkStatusDlg::displaySeconds(remainingHi));
        QVERIFY(shownRemaining >= 1);
        QCOMPARE(label(&dlg, "label_need")->text(),
                 MarkStatusDlg::timeText(dlgTr("加工总时间"), std::max<qint64>(1000, estimate)));
    }

    // ---- States -------------------------------------------------------------------------------

    void stateLine_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QByteArray>("msg");
        QTest::addColumn<bool>("focus");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("animates");

        const auto text = [](int s) { return Translate::markStateText(s); };
        QTest::newRow("ready closes") << 0 << QByteArray() << false << text(0) << true << false;
        QTest::newRow("prepare to exit closes") << 1 << QByteArray() << false << text(1) << true << false;
        QTest::newRow("ready with a text closes")
            << 0 << QByteArray("门已打开") << false << "门已打开" << true << false;
        QTest::newRow("exit with a text closes")
            << 1 << QByteArray("stopped by input 3") << false << "stopped by input 3" << true << false;
        QTest::newRow("invalid") << -1 << QByteArray() << false << text(-1) << false << false;
        QTest::newRow("preparing") << 2 << QByteArray() << false << text(2) << false << false;
        QTest::newRow("waiting") << 3 << QByteArray() << false << text(3) << false << false;
        QTest::newRow("paused") << 4 << QByteArray() << false << text(4) << false << false;
        QTest::newRow("marking") << 5 << QByteArray() << false << text(5) << false << true;
        QTest::newRow("marking with a text") << 5 << QByteArray("part 3") << false << "part 3" << false << true;
        QTest::newRow("preview") << 6 << QByteArray() << false << text(6) << false << false;
        QTest::newRow("preview in focus mode")
            << 6 << QByteArray() << true << dlgTr("In Focus Indication...") << false << false;
        QTest::newRow("unknown state empties the line") << 7 << QByteArray() << false << QString() << false << false;
        QTest::newRow("preparing with a text") << 2 << QByteArray("x") << false << "x" << false << false;
    }
    void stateLine()
    {
        QFETCH(int, state);
        QFETCH(QByteArray, msg);
        QFETCH(bool, focus);
        QFETCH(QString, line);
        QFETCH(bool, closes);
        QFETCH(bool, animates);

        MarkStatusDlg dlg;
        QCOMPARE(label(&dlg, "label_tip")->text(), Translate::markStateText(0));
        if (focus)
            dlg.showFocusIndication(1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));

        report(state, msg.isNull() ? nullptr : msg.constData());
        QVERIFY(waitForState(state));
        QCOMPARE(label(&dlg, "label_tip")->text(), line);
        QCOMPARE(dlg.isVisible(), !closes);
        if (closes)
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QLabel* anim = label(&dlg, "label");
        QCOMPARE(anim->isVisibleTo(&dlg), animates);
        QCOMPARE(anim->movie() != nullptr, animates);
        if (animates)
            QCOMPARE(anim->movie()->state(), QMovie::Running);
        QCOMPARE(dlg.windowTitle(), state == 6 && msg.isEmpty() ? dlgTr("预览窗口") : dlgTr("加工窗口"));
    }

    // Each state 5 starts a new animation and frees the one before.
    void loadingAnimationRestarts()
    {
        MarkStatusDlg dlg;
        dlg.show();
        report(5);
        QVERIFY(waitForState(5));
        QLabel* anim = label(&dlg, "label");
        QPointer<QMovie> first = anim->movie();
        QVERIFY(first);
        QVERIFY(first->isValid());
        QVERIFY(first->frameCount() > 1); // an animation
        QCOMPARE(first->fileName(), ostrivane::Theme_ImagePath("markLoading.gif"));
        report(5, "again");
        QVERIFY(waitForState(5, 2));
        QVERIFY(!first);
        QVERIFY(anim->movie());
        QCOMPARE(anim->movie()->state(), QMovie::Running);
        QVERIFY(anim->hasScaledContents());
        QCOMPARE(anim->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    }

    // State 6 switches to the preview wording and keeps it for the clock.
    void previewWording_data()
    {
        QTest::addColumn<qulonglong>("simUs");
        QTest::addColumn<int>("total");
        QTest::newRow("with an estimate") << 7500000ull << 8;
        QTest::newRow("without an estimate") << 0ull << 0;
    }
    void previewWording()
    {
        QFETCH(qulonglong, simUs);
        QFETCH(int, total);
        MarkStatusDlg dlg;
        if (simUs) {
            MarkStateData state;
            state.simTime = simUs;
            dlg.setEstimate(state, 1);
        }
        dlg.show();
        report(6);
        QVERIFY(waitForState(6));
        QCOMPARE(dlg.windowTitle(), dlgTr("预览窗口"));
        QCOMPARE(label(&dlg, "label_need")->text(), QString("%1: %2s").arg(dlgTr("预览总时间")).arg(total));
        QCOMPARE(label(&dlg, "label_elapsed")->text(), QString("%1: 0s").arg(dlgTr("当前预览计时")));
        QCOMPARE(label(&dlg, "label_remaining")->text(), QString("%1: %2s").arg(dlgTr("剩余预览计时")).arg(total));
        QCOMPARE(label(&dlg, "label_need")->isVisible(), true);
        if (simUs) {
            dlg.onTimeout();
            QVERIFY(label(&dlg, "label_elapsed")->text().startsWith(dlgTr("当前预览计时") + ": "));
            QVERIFY(label(&dlg, "label_remaining")->text().startsWith(dlgTr("剩余预览计时") + ": "));
        }
    }

    void pressSwitchHint()
    {
        MarkStatusDlg dlg;
        dlg.showPressSwitchHint();
        QCOMPARE(label(&dlg, "label_tip")->text(), dlgTr("请按下开关执行打标"));
        dlg.showFocusIndication(0);
        QCOMPARE(label(&dlg, "label_tip")->text(), dlgTr("In Focus Indication..."));
    }

    // ---- Window -------------------------------------------------------------------------------

    void windowOnceShown()
    {
        MarkStatusDlg dlg;
        QVERIFY(MarkStatusDlg::s_isOpen);
        QCOMPARE(dlg.windowTitle(), dlgTr("加工窗口"));
        QVERIFY(!(dlg.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(dlg.findChild<QPushButton*>("btn_stop")->text(), dlgTr("停止"));
        dlg.show();
        QTRY_COMPARE(dlg.minimumSize(), dlg.size());
        QCOMPARE(dlg.maximumSize(), dlg.size());
    }

    // Going, the window resets the screen: event 22, then the time 0.
    void destructionResetsTheScreen()
    {
        {
            MarkStatusDlg dlg;
            MarkStateData state;
            state.simTime = 2500000;
            dlg.setEstimate(state, 1);
            QCOMPARE(screen.take(), QByteArrayList {screenTime(0, 0, 2)});
        }
        QVERIFY(!MarkStatusDlg::s_isOpen);
        QCOMPARE(screen.take(), (QByteArrayList {kScreenClose, screenTime(0, 0, 0)}));
    }

    // ---- Runs of the simulated controller --------------------------------------------------------

    void markingRunFromTheSimulator()
    {
        MarkStatusDlg dlg;
        const ZurDocPtr doc = squaresDoc(1, 20.0, 40.0f, false); // 2 s simulated
        MarkStateData sim;
        ZurMarkCtrlData ctrl;
        QCOMPARE(quorix::test::estimate(*client, ctrl, doc, sim), kErrSuccess);
        dlg.setEstimate(sim, ctrl.count);
        QCOMPARE(label(&dlg, "label_need")->text(),
                 MarkStatusDlg::timeText(dlgTr("加工总时间"), qint64(sim.simTime / 1000)));
        QCOMPARE(client->doMark(nullptr, ctrl, doc), kErrSuccess);
        dlg.open();
        QVERIFY(waitForState(5));
        QCOMPARE(label(&dlg, "label")->movie()->state(), QMovie::Running);
        QVERIFY(waitForState(0));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void previewRunFromTheSimulator()
    {
        MarkStatusDlg dlg;
        ZurMarkCtrlData ctrl;
        ctrl.redLight = true;
        QCOMPARE(client->doMark(nullptr, ctrl, squaresDoc(1, 20.0, 1000.0f, false)), kErrSuccess);
        dlg.open();
        QVERIFY(waitForState(6));
        QCOMPARE(dlg.windowTitle(), dlgTr("预览窗口"));
        QCOMPARE(label(&dlg, "label_tip")->text(), Translate::markStateText(6));
        // The preview runs until stopped; the device's end report closes the window.
        QTest::mouseClick(dlg.findChild<QPushButton*>("btn_stop"), Qt::LeftButton);
        QVERIFY(waitForState(0));
        QVERIFY(!dlg.isVisible());
    }

    // A preview repeats one part until it is stopped: from the device's preview report on, the total
    // is one part, whatever the repeat count, and the clock counts on from the preview's start, past
    // the part, while the remaining time rests at its one-second floor; a part under a second does
    // not hold the clock at 0 s. The controller runs at a hundredth of real time, so that it goes
    // round its part between the ticks, each read at a known moment of the dialog's clock, the
    // test's.
    void previewTimesFollowThePart_data()
    {
        QTest::addColumn<float>("redSpeed"); // mm/s
        QTest::addColumn<qint64>("shortest"); // the part's simulated time, ms
        QTest::addColumn<qint64>("longest");
        QTest::newRow("part of some seconds") << 40.0f << qint64(2001) << qint64(5999);
        QTest::newRow("part under a second") << 2000.0f << qint64(1) << qint64(999);
    }
    void previewTimesFollowThePart()
    {
        QFETCH(float, redSpeed);
        QFETCH(qint64, shortest);
        QFETCH(qint64, longest);
        qint64 clock = 100000;
        const ZurParam before = ZurParamMgr::instance()->getZurParam(0);
        ZurParam traced = before;
        traced.getParam("default").r_Red.speed = redSpeed;
        QCOMPARE(ZurParamMgr::instance()->setZurParam(traced, 0), kErrSuccess);
        const auto restoreSpeed = qScopeGuard([before] { ZurParamMgr::instance()->setZurParam(before, 0); });
        const double scale = ZurSim::instance()->timeScale();
        ZurSim::instance()->setTimeScale(0.01);
        const auto restoreScale = qScopeGuard([scale] { ZurSim::instance()->setTimeScale(scale); });
        {
            ClockedStatusDlg dlg(clock);
            ZurMarkCtrlData ctrl;
            ctrl.redLight = true;
            ctrl.count = 3;
            const ZurDocPtr doc = squaresDoc(1, 20.0, 40.0f, false);
            MarkStateData simulated;
            QCOMPARE(quorix::test::estimate(*client, ctrl, doc, simulated), kErrSuccess);
            const qint64 part = qint64(simulated.simTime / 1000);
            QVERIFY2(part >= shortest && part <= longest, qPrintable(QString::number(part)));
            dlg.setEstimate(simulated, ctrl.count);
            QCOMPARE(label(&dlg, "label_need")->text(),
                     MarkStatusDlg::timeText(dlgTr("加工总时间"), std::max<qint64>(1000, 3 * part)));

            clock += 700; // the device starts the preview a moment later
            QCOMPARE(client->doMark(nullptr, ctrl, doc), kErrSuccess);
            dlg.open();
            QVERIFY(waitForState(6));
            const qint64 started = clock;
            const qint64 total = MarkStatusDlg::displaySeconds(std::max<qint64>(1000, part));
            const QString totalText = MarkStatusDlg::timeText(dlgTr("预览总时间"), total * 1000);
            QCOMPARE(label(&dlg, "label_need")->text(), totalText);
            QCOMPARE(label(&dlg, "label_elapsed")->text(), MarkStatusDlg::timeText(dlgTr("当前预览计时"), 0));

            // Ten seconds and three rounds at least, tick by tick; between two ticks the controller
            // goes round its part and anything it reports reaches the window.
            const qint64 seconds = std::max<qint64>(10, 3 * total + 2);
            for (qint64 tick = 1; tick <= seconds; ++tick) {
                sim->clearRunJobs();
                QTRY_VERIFY_WITH_TIMEOUT(sim->partJobs().size() >= 2, kWaitMs);
                clock = started + tick * 1000 + (tick % 2 ? 40 : -40);
                dlg.onTimeout();
                const qint64 elapsed = clock - started;
                const QString at = QStringLiteral("tick %1").arg(tick);
                QCOMPARE(label(&dlg, "label_need")->text(), totalText);
                QVERIFY2(label(&dlg, "label_elapsed")->text()
                             == MarkStatusDlg::timeText(dlgTr("当前预览计时"), elapsed),
                         qPrintable(at + ": " + label(&dlg, "label_elapsed")->text()));
                QVERIFY2(label(&dlg, "label_remaining")->text()
                             == MarkStatusDlg::timeText(dlgTr("剩余预览计时"), std::max<qint64>(1000, part - elapsed)),
                         qPrintable(at + ": " + label(&dlg, "label_remaining")->text()));
            }
            QVERIFY(MarkStatusDlg::displaySeconds(clock - started) >= 10);

            QTest::mouseClick(dlg.findChild<QPushButton*>("btn_stop"), Qt::LeftButton);
            QVERIFY(waitForState(0));
        }
    }

    // Stop stops the device's run; with "SafeMark" 0 the window waits for the device's end report,
    // otherwise it closes at once.
    void stopReachesTheSimulator_data()
    {
        QTest::addColumn<int>("safeMark");
        QTest::addColumn<bool>("escape");
        QTest::newRow("SafeMark 0") << 0 << false;
        QTest::newRow("SafeMark 0, Escape") << 0 << true;
        QTest::newRow("SafeMark 1") << 1 << false;
    }
    void stopReachesTheSimulator()
    {
        QFETCH(int, safeMark);
        QFETCH(bool, escape);
        setOem("SafeMark", safeMark);

        MarkStatusDlg dlg;
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squaresDoc(1, 50.0, 2.0f, false)), kErrSuccess);
        dlg.open();
        QVERIFY(waitForState(5));
        screen.take();
        if (escape)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            QTest::mouseClick(dlg.findChild<QPushButton*>("btn_stop"), Qt::LeftButton);

        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        QVERIFY(sim->lastRunSimUs() < sim->lastJob().runUs()); // the run was cut short
        if (safeMark == 0) {
            QCOMPARE(screen.take(), QByteArrayList {screenTime(0, 0, 0)});
            QVERIFY(waitForState(0));
        } else {
            QVERIFY(screen.take().isEmpty());
        }
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(boxes.isEmpty());
    }

    // An idle device has nothing to stop: Stop closes the window.
    void stopOnAnIdleDeviceCloses()
    {
        MarkStatusDlg dlg;
        dlg.show();
        QCOMPARE(dev->getMarkCtrl()->getCtrlState(), 1);
        QTest::mouseClick(dlg.findChild<QPushButton*>("btn_stop"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // A stop the device client refuses is reported, and the window stays with its Stop, also
    // where "SafeMark" would close it.
    void refusedStopKeepsTheWindow_data()
    {
        QTest::addColumn<int>("safeMark");
        QTest::newRow("SafeMark 0") << 0;
        QTest::newRow("SafeMark 1") << 1;
    }
    void refusedStopKeepsTheWindow()
    {
        QFETCH(int, safeMark);
        setOem("SafeMark", safeMark);
        answerBoxes(CMessageBox::Ok);

        MarkStatusDlg dlg;
        dlg.show();
        ZurDevMgr::instance()->setCurrentDev(nullptr); // the client then refuses every stop
        const QString refused
            = QStringLiteral("stop request refused: 0x%1").arg(uint(kErrDeviceNotFound), 8, 16, QLatin1Char('0'));
        quorix::test::expectWarning(refused);
        QTest::mouseClick(dlg.findChild<QPushButton*>("btn_stop"), Qt::LeftButton);
        quorix::test::expectWarning(refused);
        QTest::keyClick(&dlg, Qt::Key_Escape);

        QCOMPARE(boxes.size(), 2);
        for (const BoxRequest& box : boxes) {
            QCOMPARE(box.text, MarkStatusDlg::stopErrorText(kErrDeviceNotFound));
            QCOMPARE(box.title, CMessageBox::titleTip());
            QCOMPARE(box.buttons, int(CMessageBox::Ok));
        }
        QVERIFY(dlg.isVisible());
        QVERIFY(MarkStatusDlg::s_isOpen);
        QVERIFY(screen.take().isEmpty());
    }

    // In focus mode Stop and Escape only close the window: the run goes on.
    void focusModeStopSendsNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Stop") << false;
        QTest::newRow("Escape") << true;
    }
    void focusModeStopSendsNothing()
    {
        QFETCH(bool, escape);
        MarkStatusDlg dlg;
        dlg.showFocusIndication(1);
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squaresDoc(1, 50.0, 2.0f, false)), kErrSuccess);
        dlg.open();
        QVERIFY(waitForState(5));
        if (escape)
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            QTest::mouseClick(dlg.findChild<QPushButton*>("btn_stop"), Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!ZurSim::instance()->waitIdle(50));
        QCOMPARE(sim->markState(), 5);
    }

    // ---- Material test --------------------------------------------------------------------------

    // Several runs, one per cell group: their end reports do not close the window, the worker's
    // return does.
    void materialTestEndsWithItsWorker()
    {
        const ZurDocPtr doc = squaresDoc(3, 10.0, 40.0f, true); // 1 s simulated per group
        MarkStatusDlg dlg;
        QList<bool> openAtEnds; // was the window still open when a run reported its end?
        // Counted from this test's first run on: the end of the previous test's run may still be on
        // its way (reports arrive in order).
        bool started = false;
        connect(relay, &MesObject::signal_devMarkState, &dlg, [&](DevPar, MarkState cur, MarkState, QString) {
            started = started || cur == MarkStateMarking;
            if (started && cur == MarkStateReady)
                openAtEnds.append(dlg.isVisible());
        });
        ZurMarkCtrlData ctrl;
        ctrl.flag = true;
        ctrl.redLight = true; // a preview flag left over: the test marks all the same
        dlg.startMaterialTestMark(dev, builtTest(ctrl, doc));
        QVERIFY(!label(&dlg, "label_need")->isHidden());
        dlg.open();

        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), kWaitMs);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QTRY_COMPARE(reportedStates.count(MarkStateMarking), 3);
        QCOMPARE(reportedStates.count(MarkStatePreview), 0);
        // The ends of the first two runs left the window open (the last one may arrive after the
        // worker's return has closed it).
        QVERIFY(waitForState(MarkStateReady, 3));
        QTRY_COMPARE(openAtEnds.size(), 3);
        QCOMPARE(openAtEnds.mid(0, 2), (QList<bool> {true, true}));
        QVERIFY(ZurSim::instance()->waitIdle(0));
    }

    // Stop during a test stops it for good: no further cell group is marked, and the window waits
    // for the worker even where "SafeMark" would close it at once.
    void stopDuringAMaterialTest()
    {
        setOem("SafeMark", 1);
        const ZurDocPtr doc = squaresDoc(3, 20.0, 2.0f, true); // 40 s simulated per group
        MarkStatusDlg dlg;
        ZurMarkCtrlData ctrl;
        dlg.startMaterialTestMark(dev, builtTest(ctrl, doc));
        dlg.open();
        QVERIFY(waitForState(5));
        QTest::mouseClick(dlg.findChild<QPushButton*>("btn_stop"), Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QVERIFY(MarkStatusDlg::s_isOpen);

        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), kWaitMs);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        quorix::test::waitPast(100);
        QCOMPARE(reportedStates.count(MarkStatePrepareMark), 1);
        QCOMPARE(reportedStates.count(MarkStateMarking), 1);
        QVERIFY(boxes.isEmpty());
    }

    // A window that goes while its test runs stops the test; the worker's return then reaches
    // nothing (run under AddressSanitizer).
    void windowGoesDuringAMaterialTest()
    {
        const ZurDocPtr doc = squaresDoc(3, 20.0, 2.0f, true);
        {
            MarkStatusDlg dlg;
            ZurMarkCtrlData ctrl;
            dlg.startMaterialTestMark(dev, builtTest(ctrl, doc));
            dlg.show();
            QVERIFY(waitForState(5));
        }
        QVERIFY(!MarkStatusDlg::s_isOpen);
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        quorix::test::waitPast(100); // the worker's completion is delivered, to no window
        QCOMPARE(reportedStates.count(MarkStateMarking), 1);
    }

    // ---- Focus status dialog ------------------------------------------------------------------

    void focusOutputFollowsTheWindow()
    {
        {
            FcousStatusDlg dlg;
            QCOMPARE(dlg.windowTitle(), focusTr("提示"));
            QCOMPARE(dlg.findChild<QLabel*>("label")->text(), focusTr("正在对焦中"));
            QVERIFY(waitOutput(kFocusPort, true));
        }
        QVERIFY(waitOutput(kFocusPort, false));
    }

    // The end of a focus run closes the window (accepted) and shows the shared tip.
    void focusEndShowsTheTip()
    {
        answerBoxes(CMessageBox::Ok);
        FcousStatusDlg dlg;
        QVERIFY(waitOutput(kFocusPort, true));
        QCOMPARE(client->doLaserTemp(dev, ZurLaserSet(), ZurPenParam()), kErrSuccess);
        dlg.open();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), kWaitMs);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, focusTr("对焦完成，可以开始标刻"));
        QCOMPARE(boxes[0].title, CMessageBox::titleTip());
        QVERIFY(waitOutput(kFocusPort, false));
        QVERIFY(!outputOn(kBuzzerPort));
    }

    // With a delay the completion notice is a box of its own that goes by itself.
    void focusEndNoticeClosesItself()
    {
        setOem("FocusingCompletedCloseDelayed", 3);
        FcousStatusDlg dlg;
        dlg.open();
        onDeviceThread([&] { relay->devFocusStatus(otherDevice(), 0); });
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), kWaitMs);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(boxes.isEmpty());

        const QList<QMessageBox*> notices = visibleNotices();
        QCOMPARE(notices.size(), 1);
        QPointer<QMessageBox> notice = notices.first();
        QCOMPARE(notice->windowTitle(), QString("提示"));
        QCOMPARE(notice->text(), QString("对焦完成，可以开始标刻"));
        QCOMPARE(notice->icon(), QMessageBox::Information);
        QVERIFY(notice->isModal());
        auto* timer = notice->findChild<QTimer*>("closeTimer");
        QVERIFY(timer && timer->isActive() && timer->isSingleShot());
        QCOMPARE(timer->interval(), 3000);
        QVERIFY(waitOutput(kFocusPort, false));

        timer->start(0); // the three seconds have passed
        QTRY_VERIFY(!notice); // closed and freed
    }

    // A failed focus sounds the buzzer while the failure message shows; reading it silences it.
    void focusFailureSoundsTheBuzzerUntilRead()
    {
        bool buzzerWhileShown = false;
        bool focusWhileShown = true;
        QString textWhenRead;
        answerBoxes(CMessageBox::Ok, [&](const BoxRequest& r) {
            buzzerWhileShown = waitOutput(kBuzzerPort, true);
            focusWhileShown = outputOn(kFocusPort);
            // The run's last report (focus ended) arrives while the message shows.
            ZurSim::instance()->waitIdle(kWaitMs);
            quorix::test::waitPast(50);
            textWhenRead = qobject_cast<CMessageBox*>(r.box)->content();
        });
        sim->setFocusFail(true);
        FcousStatusDlg dlg;
        QCOMPARE(client->doLaserTemp(dev, ZurLaserSet(), ZurPenParam()), kErrSuccess);
        dlg.open();
        QTRY_VERIFY_WITH_TIMEOUT(!dlg.isVisible(), kWaitMs);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));

        QCOMPARE(boxes.size(), 1); // the end report that follows the failure shows nothing
        QCOMPARE(boxes[0].text, focusTr("对焦失败，请手动对焦"));
        QCOMPARE(textWhenRead, focusTr("对焦失败，请手动对焦"));
        QVERIFY(buzzerWhileShown);
        QVERIFY(!focusWhileShown);
        QVERIFY(waitOutput(kBuzzerPort, false));
        QVERIFY(visibleNotices().isEmpty());
    }

    // A failed focus while the shared box already shows another message: the failure takes the
    // box, and the buzzer sounds until that box is read, not only for the moment it was asked:
    // however it closes, and whatever text the box shows by then.
    void focusFailureUnderASharedBoxSoundsUntilRead_data()
    {
        QTest::addColumn<int>("closing"); // 0 its button, 1 Escape, 2 its close button
        QTest::addColumn<QString>("later"); // a message the box takes after the failure
        QTest::newRow("read") << 0 << QString();
        QTest::newRow("Escape") << 1 << QString();
        QTest::newRow("close button") << 2 << QString();
        QTest::newRow("text changed, read") << 0 << QStringLiteral("温度过高");
        QTest::newRow("text changed, close button") << 2 << QStringLiteral("温度过高");
    }
    void focusFailureUnderASharedBoxSoundsUntilRead()
    {
        QFETCH(int, closing);
        QFETCH(QString, later);
        int dialogResult = -1;
        bool soundingAfterTheDialog = false;
        bool soundingAfterTheText = false;
        QString textWhenRead;
        answerBoxes(closing == 1 ? 0 : CMessageBox::Ok, [&](const BoxRequest& r) {
            if (boxes.size() != 1)
                return;
            sim->setFocusFail(true);
            FcousStatusDlg dlg;
            if (client->doLaserTemp(dev, ZurLaserSet(), ZurPenParam()) != kErrSuccess)
                return;
            dlg.open();
            if (!QTest::qWaitFor([&dlg] { return !dlg.isVisible(); }, kWaitMs))
                return;
            dialogResult = dlg.result();
            // Every output the failure asked for has reached the controller.
            dev->waitCommandsDone(kWaitMs);
            ZurSim::instance()->waitIdle(kWaitMs);
            soundingAfterTheDialog = outputOn(kBuzzerPort);
            textWhenRead = qobject_cast<CMessageBox*>(r.box)->content();
            if (!later.isEmpty()) {
                CMessageBox::showShared(later);
                dev->waitCommandsDone(kWaitMs);
                ZurSim::instance()->waitIdle(kWaitMs);
                soundingAfterTheText = outputOn(kBuzzerPort) && qobject_cast<CMessageBox*>(r.box)->content() == later;
            }
            if (closing == 2)
                r.box->close();
        });
        CMessageBox::showShared(QStringLiteral("温度过高"));

        QCOMPARE(boxes.size(), 1); // the failure went into the box already showing
        QCOMPARE(dialogResult, int(QDialog::Rejected));
        QCOMPARE(textWhenRead, focusTr("对焦失败，请手动对焦"));
        QVERIFY(soundingAfterTheDialog);
        QCOMPARE(soundingAfterTheText, !later.isEmpty());
        QVERIFY(waitOutput(kBuzzerPort, false));
    }

    // Reports that do not end the run leave the window open; an all-clear silences the buzzer.
    void focusReportsThatKeepTheWindow()
    {
        FcousStatusDlg dlg;
        dlg.open();
        client->setOutPortBuzzer(dev, kBuzzerPort, true);
        QVERIFY(waitOutput(kBuzzerPort, true));
        QSignalSpy focus(relay, &MesObject::signal_devFocusStatus);
        QSignalSpy fail(relay, &MesObject::signal_devFcousFailStatus);
        onDeviceThread([&] {
            relay->devFocusStatus(otherDevice(), 1);
            relay->devFcousFailStatus(otherDevice(), 1);
        });
        QTRY_COMPARE(focus.size() + fail.size(), 2);
        QCoreApplication::processEvents();
        QVERIFY(waitOutput(kBuzzerPort, false));
        QVERIFY(dlg.isVisible());
        QVERIFY(outputOn(kFocusPort));
        QVERIFY(boxes.isEmpty());
    }

    // Stop, Escape and the close button end the window without touching the focus run.
    void focusStopOnlyCloses_data()
    {
        QTest::addColumn<int>("how"); // 0 Stop, 1 Escape, 2 close
        QTest::newRow("Stop") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close button") << 2;
    }
    void focusStopOnlyCloses()
    {
        QFETCH(int, how);
        answerBoxes(CMessageBox::Ok);
        ZurSim::instance()->setTimeScale(0.2); // a focus search of 400 ms
        std::unique_ptr<FcousStatusDlg> dlg(new FcousStatusDlg);
        QCOMPARE(client->doLaserTemp(dev, ZurLaserSet(), ZurPenParam()), kErrSuccess);
        QTimer::singleShot(0, dlg.get(), [&] {
            if (how == 0)
                QTest::mouseClick(dlg->findChild<QPushButton*>("btn_stop"), Qt::LeftButton);
            else if (how == 1)
                QTest::keyClick(dlg.get(), Qt::Key_Escape);
            else
                dlg->close();
        });
        QCOMPARE(dlg->exec(), int(QDialog::Rejected));
        QVERIFY(!ZurSim::instance()->waitIdle(0)); // the search goes on
        dlg.reset();
        QVERIFY(waitOutput(kFocusPort, false));
        ZurSim::instance()->setTimeScale(0.01);
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        quorix::test::waitPast(20);
        QVERIFY(boxes.isEmpty()); // its reports reach no window
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestMarkStatus test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_mark_status.moc"
