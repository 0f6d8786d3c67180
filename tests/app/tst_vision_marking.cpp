// Vision marking against the recording vision module, a fake camera and the simulated controller:
// one pass (copies placed on the scripted matches, only they marked, then gone), the continuous
// loop of passes and axis moves with the ways it ends, and the batch fill panel.
#include "ExpectMessage.h"
#include "MarkTestFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "VisionScript.h"
#include "canvas/scene/CurrentDocScene.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "mark/Job.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/VisionMarkStatusDlg.h"
#include "panels/vision/DialogTemplateMarkingWindow.h"
#include "panels/vision/VisionClone.h"
#include "panels/vision/VisionProcessingObject.h"

#include <QLabel>
#include <QLineF>
#include <QPushButton>
#include <QRectF>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace marktest;
using visiontest::match;

namespace {

// The context must be the one the marking code translates under. QCoreApplication::translate gives
// back the source text when no translation is found, so the expected text follows whatever
// language is installed.
QString cloneText(const char* source)
{
    return QCoreApplication::translate("VisionClone", source);
}

QString fillText(const char* source)
{
    return QCoreApplication::translate("VisionProcessingObject", source);
}

QString loopText(const char* source)
{
    return QCoreApplication::translate("VisionMarkStatusDlg", source);
}

// "title|text" of a Qt box of the vision code.
QString cloneBox(const char* text)
{
    return cloneText("提示") + QLatin1Char('|') + cloneText(text);
}

QString fillBox(const char* text)
{
    return fillText("提示") + QLatin1Char('|') + fillText(text);
}

// Takes text that is already translated, unlike cloneBox and fillBox, which look their literal up
// themselves. The title comes from CMessageBox, not from a vision context.
QString tipBox(const QString& text)
{
    return CMessageBox::titleTip() + QLatin1Char('|') + text;
}

// QRectF calls the smaller y its top, so with y pointing up top() is the lower edge here. The
// design covers x 2 to 8 and y 1 to 5, with its centre at (5, 3); the expected ranges further down
// are worked out from these numbers.
const QRectF kDesign(2, 1, 6, 4); // the design's range: left, bottom, width, height

// The marked vectors of a job, as their two ends.
std::vector<QLineF> markedVectors(const MarkJob& job)
{
    std::vector<QLineF> out;
    // Only vectors that leave a mark count. A jump between two copies would otherwise stretch the
    // range over empty ground and lie outside every copy.
    for (const JobVector& v : job.vectors)
        if (v.kind == JobKind::Mark || v.kind == JobKind::Dot)
            out.emplace_back(v.x0, v.y0, v.x1, v.y1);
    return out;
}

// The smallest rectangle around all marked vectors of a job; a null rectangle if the job marks
// nothing.
QRectF markedRange(const MarkJob& job)
{
    QRectF range;
    for (const QLineF& l : markedVectors(job)) {
        // A vector may run leftwards or downwards, which gives a negative width or height;
        // normalized() swaps the edges so that united() gets a proper rectangle. A level or
        // upright side has one extent of 0: empty for QRectF but not null, so it still counts.
        const QRectF r = QRectF(l.p1(), l.p2()).normalized();
        range = range.isNull() ? r : range.united(r);
    }
    return range;
}

// Compares the four edges with an absolute tolerance of 0.001. The ranges have been through float
// angles and rotations, so exact equality would be too strict, and a relative comparison is of
// little use for edges near 0.
bool near(const QRectF& a, const QRectF& b)
{
    constexpr double e = 1e-3;
    return std::abs(a.left() - b.left()) < e && std::abs(a.right() - b.right()) < e && std::abs(a.top() - b.top()) < e
           && std::abs(a.bottom() - b.bottom()) < e;
}

// Uses the same convention as kDesign, with the bottom in the place of QRectF's top, so that the
// result can be handed to near() with rectangles written that way.
QRectF shapeRange(const ShapePtr& shape)
{
    const Rect2dConcept r = shape->getRange();
    return QRectF(r.left(), r.bottom(), r.width(), r.height());
}

// The log lines of passes that found nothing: `failed` failed locates, `empty` empty ones.
void expectMisses(int failed, int empty)
{
    // One expectation is registered per line, so the number of misses is checked as well as their
    // text. Call this before the pass or the dialog that logs them. The pattern leaves the source
    // line open, so edits to the marking code don't break it.
    for (int i = 0; i < failed; ++i)
        quorix::test::expectCritical(QRegularExpression(QStringLiteral("VisionMark2, line:\\d+ MatchTarget error\\.")));
    for (int i = 0; i < empty; ++i)
        quorix::test::expectCritical(
            QRegularExpression(QStringLiteral("VisionMark2, line:\\d+ markItems is empty\\.")));
}

// A shape without a "Visible" entry counts as visible, which is why the value starts as true.
// Where the entry itself matters, designVisibleAfterThePass reads it directly.
bool readsVisible(const ShapePtr& shape)
{
    bool visible = true;
    shape->getUserData().get("Visible", visible);
    return visible;
}

} // namespace

// Drives the marking code from outside and judges it by what reaches the simulator, the document
// and the recorded boxes. The simulator, the vision script and the box recorder live for the whole
// run, while canvas and panel are new for each test; init() therefore has to reset whatever a test
// may have changed in the shared ones. Most tests script the passes first, then start a pass or a
// dialog, wait for its end and count jobs, locates and axis pulses.
class TestVisionMarking : public QObject, OnSimulator {
    Q_OBJECT

    std::unique_ptr<Canvas> canvas;
    std::unique_ptr<MarkMgrDlgKEV> panel;
    visiontest::VisionScript vision;
    Boxes boxes;
    // Position of the axis when the test began. The simulated axis keeps its position from test to
    // test, so only the difference to this value says what a test moved.
    int axisStart = 0;
    static constexpr int kAxis = 2;

    // Axis moves since init, in pulses.
    int axisMoved() const { return sim->axisPosition(kAxis) - axisStart; }
    // The axis of the loop: 1000 pulses per 4 mm; runSpeed mm/s.
    static void setAxis(float runSpeed)
    {
        // Reads the whole set, changes the axis part and writes it back, so the other parameters
        // stay. With these values 75 mm are 75 / 4 = 18.75 turns, or 18750 pulses, the step
        // counted by the loop tests. The speed sets only how long a move lasts: a slow one leaves
        // time to interrupt it.
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        ExtAxisPar& axis = set.extMarkerPar.rotMoveParExt;
        axis.axset.axisId = kAxis;
        axis.axset.pitchPulse = 1000;
        axis.axset.screwPitch = 4.0f;
        axis.axset.lEnable = false;
        axis.runS = runSpeed;
        ZurParamMgr::instance()->setZurParam(set, 0);
    }

private slots:
    void initTestCase()
    {
        openSimulator();
        // A failed QVERIFY in a called function returns from that function only. Without this
        // check the setup would go on with no simulator behind it.
        if (QTest::currentTestFailed())
            return;
        vision.load();
        boxes.install();
    }

    void cleanupTestCase()
    {
        panel.reset();
        canvas.reset();
        Boxes::remove();
    }

    void init()
    {
        // Also repairs what missingDeviceEndsTheLoop leaves behind, since that test removes the
        // current device.
        QVERIFY(reopenDevice());
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        // Delivers events still queued from the last test and the reopening while there is no
        // panel or canvas to react to them.
        QCoreApplication::processEvents();
        editDefaultSet([](ZurLaserSet& l) {
            l.IsGALVO_B = false;
            // A field of 100 and the diameters of 20 set below are the numbers of the first row of
            // moveDistance_data, 75 mm. Changing either one changes the 18750 pulses that the loop
            // tests expect.
            l.galvoParam.workSizeW = 100.0;
            l.startMarkGpi = GpiPar();
        });
        setAxis(2000.0f);
        vision.setDiameters(20, 20);
        // passWithoutMark makes the camera refuse; without this line the tests after it would get
        // no still.
        vision.camera->refuses = false;
        canvas = std::make_unique<Canvas>();
        panel = std::make_unique<MarkMgrDlgKEV>();
        panel->loadCtrlData();
        // The panel is given the scene directly, while code without such an argument, like the
        // batch fill panel, depends on the announced current scene. Both have to name the same
        // canvas.
        panel->on_currentDoc_changed(canvas->scene);
        CurrentDocScene::instance()->announce(canvas->scene);
        // The counters are cleared last, after the device is idle and the panel is set up, so that
        // a test sees only its own jobs, pulses and boxes.
        sim->clearRunJobs();
        axisStart = sim->axisPosition(kAxis);
        boxes.seen.clear();
        boxes.onBox = nullptr;
    }

    void cleanup()
    {
        // The empty handle goes out before the canvas is destroyed, so that the current scene no
        // longer refers to it. The panel was given the same scene and therefore goes before the
        // canvas too.
        CurrentDocScene::instance()->announce(DocSceneHandle());
        panel.reset();
        canvas.reset();
        // The flame state belongs to the shared simulator and would have the markings of later
        // tests refused. Waiting for idle keeps a job or move that still runs out of the next
        // test.
        sim->setFlame(false);
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    }

    // ---- One pass ------------------------------------------------------------------------------

    // Three matches: the job holds the three copies and none of the design; afterwards the
    // document holds the design alone, visible.
    void threeMatchesMarkOnlyTheCopies()
    {
        const ShapePtr design = canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        // The scripted angle equals the reference angle of 15, so the copies are shifted but not
        // turned, and each one has to lie in the design's rectangle moved by one of these points.
        const QList<QPointF> at {{30, 0}, {-30, 0}, {0, 30}};
        vision.script({{match(30, 0, 15), match(-30, 0, 15), match(0, 30, 15)}}, 15);

        // The pass may return before the simulator has finished, so the job is read only once the
        // device is idle.
        QVERIFY(VisionMark2(canvas->doc, panel.get()));
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));

        const std::vector<MarkJob> jobs = sim->runJobs();
        QCOMPARE(jobs.size(), size_t(1));
        QList<int> perCopy {0, 0, 0};
        for (const QLineF& l : markedVectors(jobs.front())) {
            int copy = -1;
            for (int i = 0; i < at.size(); ++i) {
                // The rectangle is grown by the rounding tolerance because the vectors run exactly
                // along its edges. The three boxes don't overlap, so a vector fits at most one of
                // them.
                const QRectF box = kDesign.translated(at[i]).adjusted(-1e-3, -1e-3, 1e-3, 1e-3);
                if (box.contains(l.p1()) && box.contains(l.p2()))
                    copy = i;
            }
            // This also proves that the design was not marked: its own place, x 2 to 8 and y 1 to
            // 5, lies in none of the three boxes.
            QVERIFY2(copy >= 0, "a marked vector outside every copy");
            ++perCopy[copy];
        }
        // Without this check three counts of 0 would pass the comparison below, which only asks
        // that every copy has as many vectors as the first.
        QVERIFY(perCopy[0] > 0);
        QCOMPARE(perCopy, (QList<int> {perCopy[0], perCopy[0], perCopy[0]}));

        QCOMPARE(canvas->doc->getShapeList(), ShapeList {design});
        QVERIFY(design->getUserData().isNull("Visionclone"));
        QVERIFY(readsVisible(design));
        QCOMPARE(canvas->scene->objects().size(), size_t(1));
        QCOMPARE(boxes.seen, QStringList());
    }

    // The copy of the design on one match, read from the marked job.
    void placement_data()
    {
        // In every row the design is turned about the origin by reference less angle,
        // counter-clockwise if positive, and then shifted by the match position. A quarter turn
        // swaps the width of 6 and the height of 4.
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<float>("angle");
        QTest::addColumn<float>("reference");
        QTest::addColumn<QRectF>("marked");
        QTest::newRow("shifted 10 mm in x") << QPointF(10, 0) << 30.0f << 30.0f << kDesign.translated(10, 0);
        // The turn is 30 - (-60) = 90 degrees, which takes (x, y) to (-y, x): x 2 to 8 and y 1 to
        // 5 become x -5 to -1 and y 2 to 8.
        QTest::newRow("turned 90 degrees about the origin") << QPointF(0, 0) << -60.0f << 30.0f << QRectF(-5, 2, 4, 6);
        // Again 90 degrees, so the range of the row above is moved by (10, -20): left -5 + 10 = 5,
        // bottom 2 - 20 = -18. Shifting before turning would give another place.
        QTest::newRow("turned and shifted") << QPointF(10, -20) << 0.0f << 90.0f << QRectF(5, -18, 4, 6);
        // The turn is 0 - 90 = -90 degrees, which takes (x, y) to (y, -x): x 1 to 5 and y -8 to
        // -2. Together with the row above the origin shift it pins the sign of the turn.
        QTest::newRow("turned back") << QPointF(0, 0) << 90.0f << 0.0f << QRectF(1, -8, 4, 6);
    }

    void placement()
    {
        QFETCH(QPointF, at);
        QFETCH(float, angle);
        QFETCH(float, reference);
        QFETCH(QRectF, marked);
        canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        vision.script({{match(float(at.x()), float(at.y()), angle)}}, reference);

        QVERIFY(VisionMark2(canvas->doc, panel.get()));
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));

        QCOMPARE(sim->runJobs().size(), size_t(1));
        const QRectF range = markedRange(sim->runJobs().front());
        QVERIFY2(near(range, marked), qPrintable(QStringLiteral("marked %1,%2 %3x%4")
                                                     .arg(range.left())
                                                     .arg(range.top())
                                                     .arg(range.width())
                                                     .arg(range.height())));
    }

    // A design shape hidden before the pass is visible after it; one that never said is left so.
    void designVisibleAfterThePass()
    {
        const ShapePtr hidden = canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        const ShapePtr plain = canvas->addRect(-8, -8, 2, 2);
        hidden->getUserData().set("Visible", false);
        vision.script({{match(30, 0, 0)}});

        QVERIFY(VisionMark2(canvas->doc, panel.get()));

        // Starts as the opposite of what is expected, so that a read which delivers no value can't
        // pass.
        bool visible = false;
        QCOMPARE(hidden->getUserData().get("Visible", visible), kErrSuccess);
        QVERIFY(visible);
        // The pass must not add an entry to a shape that had none. Both spellings are checked
        // because a write under the lower-case key would go unnoticed by a look at the other.
        QVERIFY(!plain->getUserData().contains("Visible"));
        QVERIFY(!plain->getUserData().contains("visible"));
        QCOMPARE(canvas->doc->getShapeList(), (ShapeList {hidden, plain}));
    }

    void passWithoutMark_data()
    {
        // An empty list in "shown" means that no box at all may appear; a failed or empty locate
        // is only logged.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("shapesLeft");
        QTest::newRow("camera refuses the still") << "still" << QStringList {cloneBox("获取相机图像失败")} << 1;
        QTest::newRow("locate fails") << "locate" << QStringList() << 1;
        QTest::newRow("nothing found") << "empty" << QStringList() << 1;
        // The only shape carries the copy tag, so the pass removes it as an old copy and no design
        // is left: 0 shapes. The blank at the end of the text is part of the translation key and
        // has to stay.
        QTest::newRow("only copies in the document")
            << "copies" << QStringList {cloneBox("克隆本体不存在或者没有数据 ")} << 0;
        QTest::newRow("marking refused") << "flame"
                                         << QStringList {tipBox(
                                                QCoreApplication::translate("MarkMgrDlgKEV", "检测到高温或者设备倾斜"))}
                                         << 1;
    }

    // Nothing is marked and no copy stays; the refusal is told apart from a miss.
    void passWithoutMark()
    {
        QFETCH(QString, cause);
        QFETCH(QStringList, shown);
        QFETCH(int, shapesLeft);
        const ShapePtr design = canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        if (cause == QLatin1String("copies"))
            design->getUserData().set("Visionclone", "true");
        if (cause == QLatin1String("still"))
            vision.camera->refuses = true;
        if (cause == QLatin1String("flame")) {
            sim->setFlame(true);
            // The state has to reach the client before the pass starts, since the simulator's flag
            // alone doesn't yet make the panel refuse.
            QVERIFY(waitFor([this] { return client->isFlameState(); }));
        }
        if (cause == QLatin1String("locate")) {
            // A script with no passes makes the locate itself fail, while one pass with no
            // matches, as in the next branch, is a locate that succeeds and finds nothing. The two
            // are logged differently.
            vision.script({});
            expectMisses(1, 0);
        } else if (cause == QLatin1String("empty")) {
            vision.script({{}});
            // The remaining causes get good matches, so that only the cause under test can keep
            // the pass from marking.
            expectMisses(0, 1);
        } else
            vision.script({{match(30, 0, 0), match(-30, 0, 0)}});

        // Calls the pass with the marking step as a function in order to see its result. The loop
        // needs the difference: a miss lets it go on to the next move, a refusal ends it.
        const visionclone::PassResult result
            = visionclone::markPass(canvas->doc, [this] { return panel->markDirect(1, false); });

        QCOMPARE(result,
                 cause == QLatin1String("flame") ? visionclone::PassResult::Refused : visionclone::PassResult::Missed);
        // Leaves time for a job started late to show up before the check that there is none.
        quorix::test::waitPast(20);
        QVERIFY(sim->runJobs().empty());
        for (const QString& box : shown)
            QVERIFY2(boxes.seen.contains(box), qPrintable(boxes.seen.join(QLatin1Char('\n'))));
        if (shown.isEmpty())
            QCOMPARE(boxes.seen, QStringList());
        QCOMPARE(int(canvas->doc->getShapeList().size()), shapesLeft);
        QVERIFY(visionclone::collectClones(canvas->doc).empty());
    }

    // ---- The continuous loop -------------------------------------------------------------------

    void moveDistance_data()
    {
        // The rows fit the larger of field - length - 5 and field / 4. 100 - 20 - 5 gives 75; 100
        // - 80 - 5 gives 15, so the quarter of 25 is taken; with 70 both give 25.
        QTest::addColumn<float>("workSize");
        QTest::addColumn<float>("length");
        QTest::addColumn<float>("distance");
        QTest::newRow("field less the part") << 100.0f << 20.0f << 75.0f;
        QTest::newRow("a quarter at least") << 100.0f << 80.0f << 25.0f;
        QTest::newRow("both the same") << 100.0f << 70.0f << 25.0f;
    }

    void moveDistance()
    {
        QFETCH(float, workSize);
        QFETCH(float, length);
        QFETCH(float, distance);
        QCOMPARE(VisionMarkStatusDlg::moveDistance(workSize, length), distance);
    }

    void movePulses_data()
    {
        // Pulses are distance / pitch * pulses per turn, cut to a whole number: 3 / 4 * 3 = 2.25
        // gives 2. A pitch or pulse count that is not above 0, a NaN and a result too large for an
        // int are refused.
        QTest::addColumn<int>("pitchPulse");
        QTest::addColumn<float>("pitch");
        QTest::addColumn<float>("distance");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("pulses");
        QTest::newRow("75 mm") << 1000 << 4.0f << 75.0f << true << 18750;
        QTest::newRow("truncated") << 3 << 4.0f << 3.0f << true << 2;
        QTest::newRow("no pitch, refused") << 1000 << 0.0f << 75.0f << false << 0;
        QTest::newRow("negative pitch") << 1000 << -4.0f << 75.0f << false << 0;
        QTest::newRow("pitch no number") << 1000 << std::numeric_limits<float>::quiet_NaN() << 75.0f << false << 0;
        QTest::newRow("no pulses per turn") << 0 << 4.0f << 75.0f << false << 0;
        QTest::newRow("negative pulses per turn") << -1000 << 4.0f << 75.0f << false << 0;
        // The largest float below 16384 is 16384 - 1/1024. Times 65536 / 0.5 = 131072 that is 2^31
        // - 128, which still fits an int; the next float, in the row below, gives 2^31 and does
        // not.
        QTest::newRow("2^31 - 128") << 65536 << 0.5f << 16383.999f << true << 2147483520;
        QTest::newRow("2^31") << 65536 << 0.5f << 16384.0f << false << 0;
        QTest::newRow("no number") << 1000 << 4.0f << std::numeric_limits<float>::quiet_NaN() << false << 0;
    }
    void movePulses()
    {
        QFETCH(int, pitchPulse);
        QFETCH(float, pitch);
        QFETCH(float, distance);
        QFETCH(bool, sent);
        QFETCH(int, pulses);
        // A value that no row expects, to show that a refused call leaves the output as it was.
        int out = 12345;
        QCOMPARE(VisionMarkStatusDlg::movePulses(pitchPulse, pitch, distance, out), sent);
        QCOMPARE(out, sent ? pulses : 12345);
    }

    // Five passes that find nothing: four moves of 18750 pulses, then the loop stops by itself.
    void fiveMissesEndTheLoop()
    {
        canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        // The sixth pass would find a match. A loop that failed to stop after five misses would
        // mark it, and the checks on locates and jobs would show that.
        vision.script({{}, {}, {}, {}, {}, {match(0, 0, 0)}});
        expectMisses(0, 5);
        // The loop runs without show() or exec(); the event loop inside waitFor is enough to drive
        // it.
        VisionMarkStatusDlg dialog(nullptr, panel.get(), canvas->doc);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lb_status"));

        QVERIFY(waitFor([&] { return dialog.isLoopEnded(); }));
        // The loop already reports its end; the extra wait gives a stray pass or move the chance
        // to show in the counts below.
        quorix::test::waitPast(100);

        QCOMPARE(label->text(), loopText("连续5次未找到数据自动停止打标"));
        QCOMPARE(vision.locates(), 5);
        // Moves lie between passes, so the fifth miss ends the loop without another one: 75000
        // pulses in all.
        QCOMPARE(axisMoved(), 4 * 18750);
        ExtAxisPar axis;
        int pulses = 0;
        QVERIFY(sim->lastAxisMove(axis, pulses));
        QCOMPARE(pulses, 18750);
        QCOMPARE(axis.id(), kAxis);
        QVERIFY(sim->runJobs().empty());
        QCOMPARE(boxes.seen, QStringList());
    }

    // A pass that marks resets the count of misses; the move after it waits for the end of the
    // marking, and a new still goes to the module first.
    void markingPassResetsTheMisses()
    {
        canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        // One miss, one marking, then five misses. If the marking didn't reset the count, the loop
        // would end at the sixth pass with its fifth miss; seven locates prove that it starts
        // again from 0.
        vision.script({{}, {match(30, 0, 0)}, {}, {}, {}, {}, {}});
        expectMisses(0, 6);
        VisionMarkStatusDlg dialog(nullptr, panel.get(), canvas->doc);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lb_status"));
        // While the marking runs no move has started since the one before it.
        int movedWhileMarking = -1;
        QObject::connect(relay, &MesObject::signal_devMarkState, &dialog, [&](DevPar, MarkState s, MarkState, QString) {
            // Takes the axis position at the first marking report that comes with a job. -1 means
            // not yet taken, and later reports don't overwrite it.
            if (s == MarkStateMarking && movedWhileMarking < 0 && !sim->runJobs().empty())
                movedWhileMarking = axisMoved();
        });

        QVERIFY(waitFor([&] { return dialog.isLoopEnded(); }));
        quorix::test::waitPast(100);

        QCOMPARE(sim->runJobs().size(), size_t(1));
        // Just the move after the first miss. A larger number would mean that the axis was already
        // moving on while the part was being marked.
        QCOMPARE(movedWhileMarking, 18750);
        QCOMPARE(vision.locates(), 7);
        QCOMPARE(vision.updates(), 1);
        // Seven passes have six moves between them, the one after the marking included.
        QCOMPARE(axisMoved(), 6 * 18750);
        QCOMPARE(label->text(), loopText("连续5次未找到数据自动停止打标"));
        QVERIFY(visionclone::collectClones(canvas->doc).empty());
    }

    // Stop while the axis moves: the loop ends at the device's ready state, with no further pass.
    void stopDuringAMove()
    {
        setAxis(20.0f); // 75 mm take about 4 s
        canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        vision.script({{}, {}, {}});
        expectMisses(0, 1);
        VisionMarkStatusDlg dialog(nullptr, panel.get(), canvas->doc);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lb_status"));
        QVERIFY(waitFor([&] { return label->text() == loopText("轴移动中"); }));

        dialog.findChild<QPushButton*>(QStringLiteral("btn_Stop"))->click();

        QVERIFY(waitFor([&] { return dialog.isLoopEnded(); }));
        quorix::test::waitPast(100);
        QCOMPARE(label->text(), loopText("停止"));
        // The end of the interrupted move must not be taken for an arrival, which would start the
        // second scripted pass.
        QCOMPARE(vision.locates(), 1);
        QCOMPARE(boxes.seen, QStringList());
    }

    // Stop, the window's close button and Escape end the loop alike, whenever they come: in the
    // pause after a marking no move starts (the window gone or not), and a move going on stops.
    void closingEndsTheLoop_data()
    {
        QTest::addColumn<bool>("inThePause"); // else while the axis moves
        QTest::addColumn<int>("how"); // 0 Stop, 1 the close button, 2 Escape
        QTest::newRow("pause, Stop") << true << 0;
        QTest::newRow("pause, close button") << true << 1;
        QTest::newRow("pause, Escape") << true << 2;
        QTest::newRow("move, Stop") << false << 0;
        QTest::newRow("move, close button") << false << 1;
        QTest::newRow("move, Escape") << false << 2;
    }
    void closingEndsTheLoop()
    {
        QFETCH(bool, inThePause);
        QFETCH(int, how);
        setAxis(20.0f); // 75 mm take about 4 s
        canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        if (inThePause) {
            // The pause comes only after a marking, so the first pass finds a match here; the
            // other branch needs a miss, after which the axis moves. The passes behind the first
            // are there to be caught if the loop goes on.
            vision.script({{match(30, 0, 0)}, {}, {}});
        } else {
            vision.script({{}, {}, {}});
            expectMisses(0, 1);
        }
        VisionMarkStatusDlg dialog(nullptr, panel.get(), canvas->doc);
        dialog.setEscapeEnabled(true); // as under exec()
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lb_status"));
        // Used from the timer in one case and directly in the other, so that all three ways of
        // ending run through the same checks.
        const auto end = [&] {
            if (how == 0)
                dialog.findChild<QPushButton*>(QStringLiteral("btn_Stop"))->click();
            else if (how == 1)
                dialog.close();
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        };
        bool ended = false;
        QTimer watch; // runs in whatever event loop the dialog is in
        const QString ready = Translate::markStateText(MarkStateReady);
        if (inThePause) {
            // Once the marking's end shows: the pause has begun.
            QObject::connect(&watch, &QTimer::timeout, &dialog, [&] {
                // The ready text alone could also be there before the marking; a recorded job
                // shows that it is the state after it.
                if (!ended && !sim->runJobs().empty() && label->text() == ready) {
                    // Set before end() is called, because ending may run events, and another tick
                    // of the timer would then end the loop a second time.
                    ended = true;
                    end();
                }
            });
            watch.start(5);
        } else {
            QVERIFY(waitFor([&] { return label->text() == loopText("轴移动中"); }));
            end();
            ended = true;
        }

        QVERIFY(waitFor([&] { return dialog.isLoopEnded(); }));
        // Tells an end brought about by the test from a loop that stopped by itself before the
        // timer found the pause.
        QVERIFY(ended);
        // The loop may report its end while the axis is still coming to rest; the position is read
        // only after that.
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        quorix::test::waitPast(100);
        QCOMPARE(label->text(), loopText("停止"));
        QCOMPARE(vision.locates(), 1);
        QCOMPARE(sim->runJobs().size(), size_t(inThePause ? 1 : 0));
        if (inThePause)
            QCOMPARE(axisMoved(), 0);
        else
            QVERIFY2(axisMoved() > 0 && axisMoved() < 18750, qPrintable(QString::number(axisMoved())));
        // Stop leaves the window open with its last status, while the close button and Escape also
        // take it away.
        QCOMPARE(dialog.isVisible(), how == 0);
        QCOMPARE(boxes.seen, QStringList());
    }

    // An axis that cannot move by a length (no distance per turn): the loop ends before a second
    // marking, with why; the axis stays where it is.
    void axisWithoutPitchEndsTheLoop()
    {
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        // Set after init() has given the axis its usual pitch; the next init() restores it. It is
        // the refused row "no pitch" of movePulses_data, met here by the running loop.
        set.extMarkerPar.rotMoveParExt.axset.screwPitch = 0.0f;
        ZurParamMgr::instance()->setZurParam(set, 0);
        canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        // Further matches are scripted so that a loop which ignored the refused move would mark
        // the same part again and give a second job.
        vision.script({{match(30, 0, 0)}, {match(30, 0, 0)}, {match(30, 0, 0)}});
        VisionMarkStatusDlg dialog(nullptr, panel.get(), canvas->doc);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lb_status"));

        QVERIFY(waitFor([&] { return dialog.isLoopEnded(); }));
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        quorix::test::waitPast(100);

        QCOMPARE(label->text(), loopText("停止"));
        QCOMPARE(boxes.seen, QStringList {tipBox(
                                 QCoreApplication::translate("AxisTurnDialog", "轴的每圈距离必须大于0，未移动。"))});
        QCOMPARE(sim->runJobs().size(), size_t(1));
        QCOMPARE(vision.locates(), 1);
        QCOMPARE(axisMoved(), 0);
    }

    // A refused marking ends the loop with the panel's message: nothing would end it otherwise.
    void refusalEndsTheLoop()
    {
        canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        sim->setFlame(true);
        QVERIFY(waitFor([this] { return client->isFlameState(); }));
        vision.script({{match(30, 0, 0)}, {}, {}});
        VisionMarkStatusDlg dialog(nullptr, panel.get(), canvas->doc);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lb_status"));

        QVERIFY(waitFor([&] { return dialog.isLoopEnded(); }));
        quorix::test::waitPast(100);

        QCOMPARE(label->text(), loopText("停止"));
        QCOMPARE(boxes.seen,
                 QStringList {tipBox(QCoreApplication::translate("MarkMgrDlgKEV", "检测到高温或者设备倾斜"))});
        QCOMPARE(vision.locates(), 1);
        QCOMPARE(axisMoved(), 0);
        QVERIFY(sim->runJobs().empty());
        QCOMPARE(canvas->doc->getShapeList().size(), size_t(1));
    }

    // Without a device the first move cannot start: the loop ends with the device message.
    void missingDeviceEndsTheLoop()
    {
        canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        vision.script({{}, {}, {}});
        expectMisses(0, 1);
        // Removed before the dialog starts. The pass itself still runs, as locating needs no
        // marking device, so the missing device is first noticed when the miss asks for a move.
        ZurDevMgr::instance()->removeDev(ZurDevMgr::instance()->getCurrentDev());
        VisionMarkStatusDlg dialog(nullptr, panel.get(), canvas->doc);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lb_status"));

        QVERIFY(waitFor([&] { return dialog.isLoopEnded(); }));
        quorix::test::waitPast(100);

        QCOMPARE(label->text(), loopText("停止"));
        QCOMPARE(boxes.seen, QStringList {tipBox(Translate::sdkErrorText(static_cast<int>(kErrDeviceNotFound)))});
        QCOMPARE(vision.locates(), 1);
        QCOMPARE(axisMoved(), 0);
    }

    // A state report with a message shows the message and moves the loop no further.
    void messageOnlyChangesTheLabel()
    {
        setAxis(200.0f); // the first move lasts until Stop
        vision.script({});
        // An empty script makes the locate fail rather than find nothing, so this also shows that
        // a failed locate counts as a miss and leads to a move.
        expectMisses(1, 0);
        VisionMarkStatusDlg dialog(nullptr, panel.get(), canvas->doc);
        auto* label = dialog.findChild<QLabel*>(QStringLiteral("lb_status"));
        // The document is empty: the first pass misses and starts a move.
        QVERIFY(waitFor([&] { return vision.locates() == 1; }));
        dialog.on_btn_Stop_clicked();
        QVERIFY(waitFor([&] { return dialog.isLoopEnded(); }));
        // Taken after the end of the loop as the base for the comparison: a state report with a
        // message must not lead to another locate.
        const int locates = vision.locates();

        dialog.slot_signal_devMarkState(DevPar(), MarkStateReady, MarkStateMarking, QStringLiteral("door open"));

        QCOMPARE(label->text(), QStringLiteral("door open"));
        QCOMPARE(vision.locates(), locates);
    }

    // ---- Batch fill ----------------------------------------------------------------------------

    // Each copy sits on its match as the design sits on the nearest one; a second fill replaces
    // the copies of the first.
    void fillPlacesAndReplacesCopies()
    {
        const ShapePtr design = canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        // The design's centre is (5, 3); the nearest match lies 1, 2 from it.
        const QList<VisionMatch> plate {match(40, 0, 10), match(6, 5, 10), match(0, 40, 100)};
        // The script holds the plate twice because each click locates once.
        vision.script({plate, plate});
        VisionProcessingObject fill;
        fill.setOptionVisible(true);
        auto* button = fill.findChild<QPushButton*>(QStringLiteral("btn_AutoFull"));

        button->click();

        ShapeList copies = visionclone::collectClones(canvas->doc);
        // Three matches give two copies: the one at (6, 5), nearest to the design, stands for the
        // design itself. The copies come in the order of the remaining matches.
        QCOMPARE(copies.size(), size_t(2));
        // t = 0: the match less (1, 2); t = -90: the match less (1, 2) turned by -90, (2, -1).
        QVERIFY(near(shapeRange(copies[0]), QRectF(39 - 3, -2 - 2, 6, 4)));
        // The turn is 10 - 100 = -90 degrees, so the centre lies at (0, 40) - (2, -1) = (-2, 41),
        // and width and height are swapped. Taking off half of 4 and of 6 gives the corner (-4,
        // 38).
        QVERIFY(near(shapeRange(copies[1]), QRectF(-2 - 2, 41 - 3, 4, 6)));
        for (const ShapePtr& copy : copies) {
            std::string tag;
            QCOMPARE(copy->getUserData().get("Visionclone", tag), kErrSuccess);
            QCOMPARE(tag, std::string("true"));
        }
        QCOMPARE(collectDesignShapes(canvas->doc), ShapeList {design});
        QVERIFY(near(shapeRange(design), kDesign));
        QCOMPARE(boxes.seen, QStringList {fillBox("填充完成")});

        button->click();

        const ShapeList second = visionclone::collectClones(canvas->doc);
        QCOMPARE(second.size(), size_t(2));
        // Both fills place their copies at the same spots, so only the identity of the shapes
        // tells whether the first ones were replaced or kept.
        for (const ShapePtr& copy : second)
            QVERIFY(std::find(copies.begin(), copies.end(), copy) == copies.end());
        // The design and two copies; had the old copies stayed, there would be five shapes.
        QCOMPARE(canvas->doc->getShapeList().size(), size_t(3));
    }

    void fillEdgeCases_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("designLeft");
        QTest::addColumn<int>("copiesLeft");
        // The single match is the design's own, so no new copy is made, but the old one is still
        // removed and the fill reports completion.
        QTest::newRow("one match: old copies go") << "one" << fillBox("填充完成") << 1 << 0;
        QTest::newRow("only old copies") << "copies" << fillBox("填充完成") << 0 << 0;
        // Old copies are given up only after a locate that worked; on a failure the document stays
        // as it was. The blank at the end of the text belongs to the translation key.
        QTest::newRow("locate fails") << "fail" << fillBox("识别失败 ") << 1 << 1;
        // With no current scene the panel asks for an element and leaves the canvas alone,
        // although that still holds a design and an old copy.
        QTest::newRow("home tab") << "home" << fillBox("请至少添加一个图元") << 1 << 1;
    }

    void fillEdgeCases()
    {
        QFETCH(QString, setup);
        QFETCH(QString, shown);
        QFETCH(int, designLeft);
        QFETCH(int, copiesLeft);
        const ShapePtr design = canvas->addRect(kDesign.left(), kDesign.top(), kDesign.width(), kDesign.height());
        const ShapePtr old = canvas->addRect(30, 30, 2, 2);
        // The tag alone makes this plain rectangle an old copy; its place and size play no part.
        old->getUserData().set("Visionclone", "true");
        if (setup == QLatin1String("copies"))
            canvas->doc->delShape(ShapeList {design});
        // The handle is emptied before the fill panel is created and clicked, so the panel finds
        // no scene to work on.
        if (setup == QLatin1String("home"))
            CurrentDocScene::instance()->announce(DocSceneHandle());
        if (setup == QLatin1String("fail"))
            vision.script({});
        else
            vision.script({{match(6, 5, 0)}});
        VisionProcessingObject fill;
        fill.setOptionVisible(true);

        fill.findChild<QPushButton*>(QStringLiteral("btn_AutoFull"))->click();

        QCOMPARE(boxes.seen, QStringList {shown});
        QCOMPARE(int(collectDesignShapes(canvas->doc).size()), designLeft);
        QCOMPARE(int(visionclone::collectClones(canvas->doc).size()), copiesLeft);
    }

    // "框选样本" opens the template training; the fill button follows the option.
    void panelButtons()
    {
        VisionProcessingObject fill;
        // isVisible() is false for a child of a hidden window, so without show() the second check
        // would fail and the first would prove nothing.
        fill.show();
        fill.setOptionVisible(false);
        QVERIFY(!fill.findChild<QPushButton*>(QStringLiteral("btn_AutoFull"))->isVisible());
        fill.setOptionVisible(true);
        QVERIFY(fill.findChild<QPushButton*>(QStringLiteral("btn_AutoFull"))->isVisible());
        // Has to be in place before the click: the training window is modal, and the click doesn't
        // return until something closes it.
        OnModal<DialogTemplateMarkingWindow> training([](DialogTemplateMarkingWindow* d) { d->reject(); });

        fill.findChild<QPushButton*>(QStringLiteral("btn_SelectMarkItem"))->click();

        QVERIFY(training.seen());
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestVisionMarking test;
    // The result is kept so that the client processes are shut down after failed tests as well,
    // and the exit code still tells of the failure.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_vision_marking.moc"
