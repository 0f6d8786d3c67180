// Rotary split marking on real widgets against the simulated controller: the proposal of split
// lines and the strip widths, jogs of the roller and the clamp, marking in mode 11 cut into strips,
// the controller's division messages, the mark type while the dialog is open, and the dialog
// opened from the main menu of the real main window on a saved document.
#include "DeviceSetTestKit.h"
#include "MainWindowStart.h"
#include "MarkWindowFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/scene/CSplitLineScene.h"
#include "canvas/scene/CurrentDocScene.h"
#include "canvas/scene/DocView.h"
#include "core/translations/Translate.h"
#include "panels/editstrip/TopEditTool.h"
#include "panels/settings/CDlgAxisSplitMark.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CPopupMenuUx.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>

using namespace marktest;
using devicetest::child;
using devicetest::typeInto;
using A = MainActionId;

namespace {

void click(QWidget* dialog, const char* button)
{
    QTest::mouseClick(child<QPushButton>(dialog, button), Qt::LeftButton);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Parameter set 0 for split runs: the door input off, the roller and the clamp on axis 2 with
// `pulses` pulses per turn over `pitch` mm, split lines vertical.
void useAxes(int pulses, float pitch)
{
    ZurParam p = ZurParamMgr::instance()->getZurParam(0);
    ZurLaserSet laser = p.getParam("default");
    laser.doorGpi.bEnable = false;
    p.setParam(laser);
    for (ExtAxisPar* axis : {&p.extMarkerPar.rollerParExt, &p.extMarkerPar.clampParExt}) {
        axis->axset.axisId = 2;
        axis->axset.pitchPulse = pulses;
        axis->axset.screwPitch = pitch;
        axis->axset.lEnable = false;
    }
    p.extMarkerPar.rollerPar.nProjectType = 0;
    p.extMarkerPar.clampPar.nProjectType = 0;
    ZurParamMgr::instance()->setZurParam(p, 0);
}

// The marks of a split job by strip: a new strip begins after each axis turn.
std::vector<std::vector<const JobVector*>> stripsOf(const MarkJob& job, std::vector<int>& turns)
{
    std::vector<std::vector<const JobVector*>> strips(1);
    for (const JobVector& v : job.vectors) {
        if (v.kind == JobKind::AxisMove) {
            turns.push_back(v.value);
            strips.emplace_back();
        } else if (v.kind == JobKind::Mark) {
            strips.back().push_back(&v);
        }
    }
    return strips;
}

// A job of three non-empty strips with a turn of 10 mm (1600 pulses) between each two.
void checkThreeStrips(const MarkJob& job)
{
    std::vector<int> turns;
    const auto strips = stripsOf(job, turns);
    QCOMPARE(turns, (std::vector<int> {1600, 1600}));
    QCOMPARE(strips.size(), size_t(3));
    for (const auto& strip : strips)
        QVERIFY(!strip.empty());
}

} // namespace

Q_DECLARE_METATYPE(std::vector<float>)

class TestSplitMark : public QObject, OnSimulator {
    Q_OBJECT

    ZurParam m_set0;
    Boxes m_boxes;

    // A dialog over a document holding a 30 x 10 mm rectangle from the origin, the document current.
    struct Opened {
        Canvas canvas;
        std::unique_ptr<CDlgAxisSplitMark> dialog;

        Opened()
        {
            canvas.addRect(0, 0, 30, 10);
            CurrentDocScene::instance()->announce(canvas.scene);
            dialog = std::make_unique<CDlgAxisSplitMark>();
            dialog->initParam();
            dialog->setDocument(canvas.scene.data());
            dialog->show();
        }
        // Pens slow enough that a run lasts while a test acts on it.
        void slowPens()
        {
            ZurPenArray pens = canvas.doc->getZurPenArray();
            for (ZurPenParam& p : pens)
                p.runSpeed = 0.1f;
            canvas.doc->setZurPenArray(pens);
        }
        ~Opened()
        {
            dialog.reset();
            CurrentDocScene::instance()->announce(DocSceneHandle());
        }
    };

private slots:
    void initTestCase()
    {
        openSimulator();
        m_set0 = ZurParamMgr::instance()->getZurParam(0);
    }

    void init()
    {
        ZurParamMgr::instance()->setZurParam(m_set0, 0);
        useAxes(3200, 20.0f);
        ZurSim::instance()->setTimeScale(0.01);
        m_boxes.seen.clear();
        m_boxes.onBox = nullptr;
        m_boxes.install();
        QVERIFY(reopenDevice());
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    }

    void cleanup() { Boxes::remove(); }

    // ---- Proposal and strip widths ------------------------------------------------------------------

    void proposal_data()
    {
        QTest::addColumn<QRectF>("rect"); // y is the upper edge
        QTest::addColumn<int>("direction");
        QTest::addColumn<float>("step");
        QTest::addColumn<std::vector<float>>("positions");
        QTest::addColumn<std::vector<float>>("widths");
        const QRectF ten(0, 4, 10, 4);
        QTest::newRow("step 3") << ten << 0 << 3.0f << std::vector<float> {3, 6, 9} << std::vector<float> {3, 3, 3, 1};
        QTest::newRow("step 5: 10 is not inside")
            << ten << 0 << 5.0f << std::vector<float> {5} << std::vector<float> {5, 5};
        QTest::newRow("direction 1 from the upper edge down")
            << QRectF(0, 10, 4, 10) << 1 << 4.0f << std::vector<float> {6, 2} << std::vector<float> {4, 4, 2};
        QTest::newRow("other directions: none") << ten << 2 << 3.0f << std::vector<float> {} << std::vector<float> {};
        QTest::newRow("step 0: none") << ten << 0 << 0.0f << std::vector<float> {} << std::vector<float> {};
        QTest::newRow("negative step: none") << ten << 0 << -1.0f << std::vector<float> {} << std::vector<float> {};
        QTest::newRow("below 0.01 mm: none") << ten << 0 << 0.009f << std::vector<float> {} << std::vector<float> {};
    }
    void proposal()
    {
        QFETCH(QRectF, rect);
        QFETCH(int, direction);
        QFETCH(float, step);
        QFETCH(std::vector<float>, positions);
        QFETCH(std::vector<float>, widths);
        QCOMPARE(CDlgAxisSplitMark::proposePositions(rect, direction, step), positions);
        QCOMPARE(CDlgAxisSplitMark::stripWidths(rect, direction, positions), widths);
    }

    // Far from the origin a step of 0.01 mm no longer moves the float running value: the proposal
    // still ends, and never proposes more than its limit.
    void proposalAlwaysEnds()
    {
        const auto far = CDlgAxisSplitMark::proposePositions(QRectF(1e6, 0, 10, 1), 0, 0.01f);
        QVERIFY(far.size() <= 1);
        const auto many = CDlgAxisSplitMark::proposePositions(QRectF(0, 0, 1000, 1), 0, 0.01f);
        QCOMPARE(int(many.size()), CDlgAxisSplitMark::kMaxProposedLines);
    }

    void stripWidthsOfHandPlacedLines_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<std::vector<float>>("positions");
        QTest::addColumn<std::vector<float>>("widths");
        QTest::newRow("equal lines count once, edges and outside ignored")
            << 0 << std::vector<float> {7, 3, 3, 0, 10, 12, -1} << std::vector<float> {3, 4, 3};
        QTest::newRow("none inside: no widths") << 0 << std::vector<float> {0, 10, 11} << std::vector<float> {};
        QTest::newRow("direction 1: the first width from the upper edge")
            << 1 << std::vector<float> {1, 3} << std::vector<float> {1, 2, 1};
    }
    void stripWidthsOfHandPlacedLines()
    {
        QFETCH(int, direction);
        QFETCH(std::vector<float>, positions);
        QFETCH(std::vector<float>, widths);
        QCOMPARE(CDlgAxisSplitMark::stripWidths(QRectF(0, 4, 10, 4), direction, positions), widths);
    }

    // The preview proposes lines from the typed step over the document's range; a step of 0 is
    // refused with a message and leaves the lines as they were.
    void previewButton()
    {
        Opened o;
        CDlgAxisSplitMark* d = o.dialog.get();
        QCOMPARE(d->workRect(), QRectF(0, 10, 30, 10));
        typeInto(child<CNumberDoubleEdit>(d, "edit_Step"), QStringLiteral("7"));
        click(d, "btn_Preview");
        QCOMPARE(d->previewScene()->linePositions(), (std::vector<float> {7, 14, 21, 28}));
        QVERIFY(m_boxes.seen.isEmpty());

        typeInto(child<CNumberDoubleEdit>(d, "edit_Step"), QStringLiteral("0"));
        click(d, "btn_Preview");
        QCOMPARE(m_boxes.seen.size(), 1);
        QVERIFY2(m_boxes.seen.front().contains(QStringLiteral("0.01")), qPrintable(m_boxes.seen.front()));
        QCOMPARE(d->previewScene()->linePositions(), (std::vector<float> {7, 14, 21, 28}));
        // Each change of a control is in the parameter manager at once, never in the file.
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).extMarkerPar.rotDivPar.splitStep, 0.0f);
    }

    // The preview shows the whole job the right way up once the dialog is laid out (a fit asked
    // for before the layout turned the picture over).
    void previewShowsTheJobUpright()
    {
        Opened o;
        QVERIFY(QTest::qWaitForWindowExposed(o.dialog.get()));
        auto* view = o.dialog->findChild<DocView*>(QStringLiteral("view"));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->transform().m11() > 0, 30000);
        QVERIFY(view->transform().m22() < 0);
        const QRect job = view->mapFromScene(QRectF(0, 0, 30, 10)).boundingRect();
        QVERIFY2(
            view->viewport()->rect().contains(job),
            qPrintable(QStringLiteral("%1 %2 %3 %4").arg(job.x()).arg(job.y()).arg(job.width()).arg(job.height())));
        // The job fills the view along one side: not the few millimetres around the origin.
        QVERIFY(job.width() > view->viewport()->width() / 2);
        // Left in the scene is left on the screen, up is up.
        QVERIFY(view->mapFromScene(QPointF(30, 0)).x() > view->mapFromScene(QPointF(0, 0)).x());
        QVERIFY(view->mapFromScene(QPointF(0, 10)).y() < view->mapFromScene(QPointF(0, 0)).y());
    }

    void previewFitsTheDialog_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("smallest") << QSize(1, 1);
        QTest::newRow("1280x800") << QSize(1280, 760);
    }

    // At its smallest allowed size and on a 1280 x 800 screen the dialog shows every control whole,
    // and the preview shows the whole job, refitted to the room it has.
    void previewFitsTheDialog()
    {
        QFETCH(QSize, size);
        Opened o;
        QVERIFY(QTest::qWaitForWindowExposed(o.dialog.get()));
        auto* view = o.dialog->findChild<DocView*>(QStringLiteral("view"));
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->transform().m11() > 0, 30000);
        o.dialog->resize(size);
        QTRY_VERIFY(o.dialog->size() != QSize(813, 654));
        QVERIFY(o.dialog->width() <= 1280 && o.dialog->height() <= 760);
        QVERIFY(view->width() >= 200);
        for (QWidget* w : o.dialog->findChild<QWidget*>(QStringLiteral("rightWidget"))->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(o.dialog.get()) || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w)))
                continue;
            QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(QStringLiteral("%1 is %2 wide of %3")
                                                                                .arg(w->objectName())
                                                                                .arg(w->width())
                                                                                .arg(w->minimumSizeHint().width())));
        }
        const auto jobShown = [view] {
            return view->viewport()->rect().contains(view->mapFromScene(QRectF(0, 0, 30, 10)).boundingRect());
        };
        QTRY_VERIFY(jobShown());
        const QRect job = view->mapFromScene(QRectF(0, 0, 30, 10)).boundingRect();
        QVERIFY2(job.width() > view->viewport()->width() / 2,
                 qPrintable(QStringLiteral("the job is %1 px of %2").arg(job.width()).arg(view->viewport()->width())));
        // Zoomed by the user, the preview keeps the zoom through a resize.
        view->zoomIn();
        const QTransform zoomed = view->transform();
        o.dialog->resize(o.dialog->size() + QSize(40, 0));
        QTRY_VERIFY(view->width() > 200);
        QCoreApplication::processEvents();
        QCOMPARE(view->transform(), zoomed);
    }

    // ---- Mark type and marking ------------------------------------------------------------------------

    // Mark type 11 while the dialog exists, 1 after.
    void markTypeWhileOpen()
    {
        client->setMarkType(1);
        {
            Opened o;
            QCOMPARE(ZurSim::instance()->markType(), 11);
        }
        QCOMPARE(ZurSim::instance()->markType(), 1);
    }

    // Mark: the controller runs the current document in mode 11 with the record's count, cut at the
    // split lines into three strips with two turns of 10 mm (1600 pulses) between them; a press
    // while it marks stops it.
    void markCutsIntoStrips()
    {
        ZurParam p = ZurParamMgr::instance()->getZurParam(0);
        p.extMarkerPar.rotDivPar.markCount = 2;
        ZurParamMgr::instance()->setZurParam(p, 0);
        Opened o;
        CDlgAxisSplitMark* d = o.dialog.get();
        typeInto(child<CNumberDoubleEdit>(d, "edit_Step"), QStringLiteral("10"));
        click(d, "btn_Preview");
        sim->clearRunJobs();
        click(d, "btn_Mark");
        QVERIFY(waitFor([this] { return !sim->runJobs().empty() && sim->markState() == int(MarkStateReady); }));
        QCOMPARE(d->record().segmentWidths, (std::vector<float> {10, 10, 10}));
        const MarkJob job = sim->runJobs().back();
        QCOMPARE(job.parts, 2);
        QVERIFY(!job.redLight);
        checkThreeStrips(job);
        if (QTest::currentTestFailed())
            return;
        // The dialog hears of the end queued, after the controller.
        QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(d, "lab_MarkState")->text(), Translate::markStateText(MarkStateReady),
                                  kWaitMs);
        QCOMPARE(child<QPushButton>(d, "btn_Mark")->text(), QStringLiteral("Marking(F2)"));

        // A slow run stopped by a second press.
        o.slowPens();
        ZurSim::instance()->setTimeScale(1.0);
        click(d, "btn_Mark");
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>(d, "btn_Mark")->text(), QStringLiteral("Stop"), kWaitMs);
        QVERIFY(!child<QPushButton>(d, "btn_RedLight")->isEnabled());
        QVERIFY(!child<QWidget>(d, "gbox_markpara")->isEnabled());
        click(d, "btn_Mark");
        QVERIFY(waitFor([this] { return sim->markState() == int(MarkStateReady); }, kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(d, "btn_RedLight")->isEnabled(), kWaitMs);
    }

    // Both runs build their job as every run does, behind the wait box: Cancel there while the job
    // is built starts nothing, and the buttons stay as they were.
    void runsCancelInTheirWaitBox_data()
    {
        QTest::addColumn<bool>("redLight");
        QTest::newRow("mark") << false;
        QTest::newRow("red light") << true;
    }
    void runsCancelInTheirWaitBox()
    {
        QFETCH(bool, redLight);
        Opened o;
        CDlgAxisSplitMark* d = o.dialog.get();
        typeInto(child<CNumberDoubleEdit>(d, "edit_Step"), QStringLiteral("10"));
        click(d, "btn_Preview");
        CancelWhileBuilding cancel;
        m_boxes.onBox = [&cancel](const BoxRequest& r) { cancel.answer(r); };
        sim->clearRunJobs();

        click(d, redLight ? "btn_RedLight" : "btn_Mark");
        quorix::test::waitPast(50);

        QVERIFY(cancel.reached());
        QCOMPARE(cancel.boxes(), QStringList {CancelWhileBuilding::expectedBox()});
        QCOMPARE(m_boxes.seen.size(), 1); // the wait box alone: nothing else is said
        QCOMPARE(sim->runJobs().size(), size_t(0));
        QCOMPARE(sim->markState(), int(MarkStateReady));
        QCOMPARE(child<QPushButton>(d, "btn_Mark")->text(), QStringLiteral("Marking(F2)"));
        QCOMPARE(child<QPushButton>(d, "btn_RedLight")->text(), QStringLiteral("RedLight(F1)"));
        QVERIFY(child<QPushButton>(d, "btn_Mark")->isEnabled());
        QVERIFY(child<QPushButton>(d, "btn_RedLight")->isEnabled());
    }

    // Red light: the preview's copy traced in strips until a second press stops it; with "return
    // after the red light" the axis turns back at the end of each trace.
    void redLightInStrips()
    {
        Opened o;
        CDlgAxisSplitMark* d = o.dialog.get();
        typeInto(child<CNumberDoubleEdit>(d, "edit_Step"), QStringLiteral("10"));
        child<QCheckBox>(d, "chk_RedLightToZero")->setChecked(true);
        click(d, "btn_Preview");
        sim->clearRunJobs();
        click(d, "btn_RedLight");
        QTRY_COMPARE_WITH_TIMEOUT(child<QPushButton>(d, "btn_RedLight")->text(), QStringLiteral("Stop"), kWaitMs);
        QVERIFY(!child<QPushButton>(d, "btn_Mark")->isEnabled());
        QCOMPARE(sim->markState(), int(MarkStatePreview));
        click(d, "btn_RedLight");
        QVERIFY(waitFor([this] { return sim->markState() == int(MarkStateReady); }, kWaitMs));
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(d, "btn_Mark")->isEnabled(), kWaitMs);
        QCOMPARE(child<QPushButton>(d, "btn_RedLight")->text(), QStringLiteral("RedLight(F1)"));

        QCOMPARE(sim->runJobs().size(), size_t(1));
        const MarkJob job = sim->runJobs().back();
        QVERIFY(job.redLight);
        QVERIFY(job.count(JobKind::LightTrace) > 0);
        std::vector<int> turns;
        stripsOf(job, turns);
        QCOMPARE(turns, (std::vector<int> {1600, 1600, -3200}));
    }

    // "Select processing": the work rectangle is the range of the shapes selected when the dialog
    // opened, and only they stay selected in the copy; off again, the whole document.
    void selectionOnly()
    {
        Canvas canvas;
        canvas.addRect(0, 0, 30, 10);
        const ShapePtr small = canvas.addRect(40, 0, 5, 5);
        canvas.doc->selectShape(ShapeList {small});
        CDlgAxisSplitMark d;
        d.initParam();
        d.setDocument(canvas.scene.data());
        QCOMPARE(d.workRect(), QRectF(0, 10, 45, 10));
        auto* box = child<QCheckBox>(&d, "chk_SelectMark");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QVERIFY(box->isChecked());
        QCOMPARE(d.workRect(), QRectF(40, 5, 5, 5));
        QVERIFY(d.record().selectionOnly);
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).extMarkerPar.rotDivPar.selectionOnly);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        QCOMPARE(d.workRect(), QRectF(0, 10, 45, 10));
        // The document itself keeps its selection.
        QCOMPARE(canvas.doc->getSelectedShapes().size(), size_t(1));
    }

    // ---- Jogs ------------------------------------------------------------------------------------------------

    void jog_data()
    {
        QTest::addColumn<int>("axis");
        QTest::addColumn<int>("pulsesPerTurn");
        QTest::addColumn<float>("pitch");
        QTest::addColumn<QString>("diameter");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("pulses");
        QTest::newRow("roller right") << 0 << 12800 << 10.0f << "50"
                                      << "5"
                                      << "btn_right" << 6400;
        QTest::newRow("roller left") << 0 << 12800 << 10.0f << "50"
                                     << "5"
                                     << "btn_left" << -6400;
        QTest::newRow("clamp right") << 1 << 3200 << 10.0f << "50"
                                     << "10"
                                     << "btn_right" << 203;
    }
    void jog()
    {
        QFETCH(int, axis);
        QFETCH(int, pulsesPerTurn);
        QFETCH(float, pitch);
        QFETCH(QString, diameter);
        QFETCH(QString, step);
        QFETCH(QString, button);
        QFETCH(int, pulses);
        useAxes(pulsesPerTurn, pitch);
        Opened o;
        CDlgAxisSplitMark* d = o.dialog.get();
        child<CComboBox>(d, "comb_AxisID")->setCurrentIndex(axis);
        typeInto(child<CNumberDoubleEdit>(d, "edit_Diameter"), diameter);
        typeInto(child<CNumberDoubleEdit>(d, "edit_MoveStep"), step);
        ExtAxisPar before;
        int previous = 0;
        const bool hadMove = sim->lastAxisMove(before, previous);
        click(d, button.toLatin1().constData());
        QVERIFY(waitFor([&] {
            ExtAxisPar moved;
            int n = 0;
            return sim->lastAxisMove(moved, n) && (!hadMove || n != previous || moved != before) && n == pulses;
        }));
        QTRY_VERIFY_WITH_TIMEOUT(child<QPushButton>(d, "btn_Mark")->isEnabled(), kWaitMs);
        QVERIFY(m_boxes.seen.isEmpty());
    }

    // A clamp jog with diameter 0 (or a roller without screw pitch) is refused with a message and
    // nothing reaches the controller.
    void jogWithoutDivisorIsRefused_data()
    {
        QTest::addColumn<int>("axis");
        QTest::addColumn<float>("pitch");
        QTest::newRow("clamp, diameter 0") << 1 << 10.0f;
        QTest::newRow("roller, screw pitch 0") << 0 << 0.0f;
    }
    void jogWithoutDivisorIsRefused()
    {
        QFETCH(int, axis);
        QFETCH(float, pitch);
        useAxes(3200, pitch);
        Opened o;
        CDlgAxisSplitMark* d = o.dialog.get();
        child<CComboBox>(d, "comb_AxisID")->setCurrentIndex(axis);
        typeInto(child<CNumberDoubleEdit>(d, "edit_Diameter"), QStringLiteral("0"));
        typeInto(child<CNumberDoubleEdit>(d, "edit_MoveStep"), QStringLiteral("5"));
        ExtAxisPar before;
        int previous = 0;
        const bool hadMove = sim->lastAxisMove(before, previous);
        click(d, "btn_right");
        QCOMPARE(m_boxes.seen.size(), 1);
        QTest::qWait(50);
        ExtAxisPar after;
        int now = 0;
        QCOMPARE(sim->lastAxisMove(after, now), hadMove);
        QCOMPARE(now, previous);
        QVERIFY(child<QPushButton>(d, "btn_Mark")->isEnabled());
    }

    // Closing the dialog while a long jog runs stops the move and waits for it: no crash, no
    // report reaching a dialog that is gone.
    void closeDuringJog()
    {
        useAxes(3200, 10.0f);
        ZurSim::instance()->setTimeScale(1.0);
        auto o = std::make_unique<Opened>();
        CDlgAxisSplitMark* d = o->dialog.get();
        typeInto(child<CNumberDoubleEdit>(d, "edit_MoveStep"), QStringLiteral("100000"));
        click(d, "btn_right");
        QTRY_VERIFY_WITH_TIMEOUT(!child<QPushButton>(d, "btn_Mark")->isEnabled(), kWaitMs);
        d->close();
        QElapsedTimer t;
        t.start();
        o.reset();
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QTest::qWait(50); // a queued report would land here
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    }

    // ---- Division messages ---------------------------------------------------------------------------------

    // Pause: the run pauses and the question comes; Yes resumes, No resumes and stops. Only
    // messages with the division parameter are handled, and a second pause while asking is ignored.
    void pauseMessage_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(CMessageBox::Yes);
        QTest::newRow("no") << int(CMessageBox::No);
    }
    void pauseMessage()
    {
        QFETCH(int, answer);
        Opened o;
        o.slowPens();
        ZurSim::instance()->setTimeScale(1.0);
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), o.canvas.doc), kErrSuccess);
        QVERIFY(waitFor([this] { return sim->markState() == int(MarkStateMarking); }));
        emit relay->signal_devMsg(DevPar(), int32_t(kErrPauseSignal), QString(), QStringLiteral("OTHER"));
        QVERIFY(m_boxes.seen.isEmpty());

        int pausedWhileAsking = -1;
        int asked = 0;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            ++asked;
            waitFor([this] { return sim->markState() == int(MarkStatePause); });
            pausedWhileAsking = sim->markState();
            // A second pause message while the question shows is ignored.
            emit relay->signal_devMsg(DevPar(), int32_t(kErrPauseSignal), QString(),
                                      QStringLiteral("MT_AXIS_DIVISION"));
            Q_UNUSED(r)
            return answer;
        });
        emit relay->signal_devMsg(DevPar(), int32_t(kErrPauseSignal), QString(), QStringLiteral("MT_AXIS_DIVISION"));
        QCOMPARE(asked, 1);
        QCOMPARE(pausedWhileAsking, int(MarkStatePause));
        if (answer == CMessageBox::Yes) {
            QVERIFY(waitFor([this] { return sim->markState() == int(MarkStateMarking); }));
            client->stopMark(nullptr);
        }
        QVERIFY(waitFor([this] { return sim->markState() == int(MarkStateReady); }, kWaitMs));
    }

    // A stop message names the stop input of its index; an index outside the name list names none.
    void stopMessage_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("named") << "2"
                               << "Guard";
        QTest::newRow("outside the list") << "99"
                                          << "";
    }
    void stopMessage()
    {
        QFETCH(QString, index);
        QFETCH(QString, name);
        editDefaultSet([](ZurLaserSet& s) { s.stopMarkNames[2] = "Guard"; });
        Opened o;
        emit relay->signal_devMsg(DevPar(), int32_t(kErrStopSignal), index, QStringLiteral("MT_AXIS_DIVISION_X"));
        const QString text = Translate::sdkErrorText(int(kErrStopSignal));
        QCOMPARE(m_boxes.seen, QStringList {CMessageBox::titleTip() + QLatin1Char('|') + text + name});
    }

    // A laser alarm switches the alarm output on and says so; messages of other dialogs do nothing.
    void laserAlarmMessage()
    {
        editDefaultSet([](ZurLaserSet& s) { s.laserAlarmGpo.index = 11; });
        Opened o;
        emit relay->signal_devMsg(DevPar(), int32_t(kErrLaserAlarm), QString(), QString());
        QVERIFY(m_boxes.seen.isEmpty());
        QVERIFY(!(sim->outputs() & 2048u));
        emit relay->signal_devMsg(DevPar(), int32_t(kErrLaserAlarm), QString(), QStringLiteral("MT_AXIS_DIVISION"));
        QCOMPARE(m_boxes.seen, QStringList {CMessageBox::titleTip() + QLatin1Char('|')
                                            + Translate::sdkErrorText(int(kErrLaserAlarm))});
        QVERIFY(waitFor([this] { return (sim->outputs() & 2048u) != 0; }));
    }

    // The start input (message 11) marks like the button.
    void startInputMarks()
    {
        Opened o;
        sim->clearRunJobs();
        emit relay->signal_devMsg(DevPar(), 11, QString(), QStringLiteral("MT_AXIS_DIVISION"));
        QVERIFY(waitFor([this] { return !sim->runJobs().empty() && sim->markState() == int(MarkStateReady); }));
        QVERIFY(m_boxes.seen.isEmpty());
    }

    // ---- Through the main window ----------------------------------------------------------------------

    // A saved document with a text 30 mm wide; the main menu opens the dialog; step 10 and Mark:
    // the controller runs three strips with two axis turns between them, and the file on disk is
    // the same afterwards.
    void markFromTheMainMenu()
    {
        MainWindow* window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(window));
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        auto text = std::make_shared<TextEntity>("T", L"QUORIX");
        TextParam param = text->getTextParam();
        param.changeFont(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType));
        param.changeFontSize(5);
        text->changeTextParam(param);
        scene->doc()->addShape(ShapeList {text});
        const Rect2dConcept before = text->getRange();
        QVERIFY(before.width() > 0);
        const double factor = 30.0 / before.width();
        QCOMPARE(text->scaleEx(factor, factor, PointF2d(before.left(), before.bottom())), kErrSuccess);
        QCOMPARE(text->translate(-before.left(), 0), kErrSuccess);
        QVERIFY(std::abs(text->getRange().width() - 30.0) < 1e-3);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("strips.orzr"));
        QCOMPARE(scene->doc()->saveAs(path.toStdWString()), kErrSuccess);
        const QByteArray saved = fileBytes(path);
        QVERIFY(!saved.isEmpty());

        MarkJob job;
        QString stateShown;
        QStringList dialogs;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) -> int {
            auto* d = qobject_cast<CDlgAxisSplitMark*>(r.box);
            if (!d) {
                dialogs << r.text;
                return r.kind == BoxRequest::Dialog ? 0 : int(CMessageBox::Ok);
            }
            dialogs << QStringLiteral("split");
            if (ZurSim::instance()->markType() != 11)
                return 0;
            typeInto(child<CNumberDoubleEdit>(d, "edit_Step"), QStringLiteral("10"));
            click(d, "btn_Preview");
            sim->clearRunJobs();
            click(d, "btn_Mark");
            if (!waitFor([this] { return !sim->runJobs().empty() && sim->markState() == int(MarkStateReady); }))
                return 0;
            job = sim->runJobs().back();
            // The states reach the dialog queued, after the controller has moved on.
            waitFor(
                [d] { return child<QLabel>(d, "lab_MarkState")->text() == Translate::markStateText(MarkStateReady); });
            stateShown = child<QLabel>(d, "lab_MarkState")->text();
            return 0;
        });
        // The row of the main menu's parameter submenu (a window of its own), clicked.
        auto* top = window->findChild<TopEditTool*>();
        QVERIFY(top && top->mainMenu());
        top->mainMenu()->ensureContent(); // its rows are made when first needed
        QWidget* row = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QStringLiteral("menu_%1").arg(idOf(A::RotationDivideMark))
                && qobject_cast<CPopupMenuUx*>(w->parentWidget()))
                row = w;
        QVERIFY(row);
        top->slot_signalItemClick(uint32_t(idOf(A::RotationDivideMark)), 0);
        QCOMPARE(dialogs, QStringList {QStringLiteral("split")});
        QCOMPARE(ZurSim::instance()->markType(), 1);

        checkThreeStrips(job);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(stateShown, Translate::markStateText(MarkStateReady));
        QCOMPARE(fileBytes(path), saved);
        QCOMPARE(scene->doc()->getShapeList().size(), size_t(1));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestSplitMark test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_split_mark.moc"
