// Marking requests from the marking panel to the simulated controller: the range check and its
// allowance, the control record sent for each mode, safe marking, refusals that never reach the
// controller, focus outputs, the device parameter dialog and direct marking.

#include "Estimate.h"
#include "MarkTestFixture.h"
#include "SerialSource.h"
#include "core/context/MainActionId.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "dataSource/DataSourceEntityList.h"
#include "dataSource/Sources.h"
#include "mark/MarkControl.h"
#include "panels/device/ConfigParamDlg.h"
#include "panels/device/MarkStatusDlg.h"
#include "panels/marking/FcousStatusDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/marking/MarkRequest.h"
#include "panels/marking/VisionMarkStatusDlg.h"
#include "shape/CodeEntities.h"
#include "shape/ImageEntity.h"
#include "utils/Cancel.h"
#include "widgets/controls/WaitingDialog.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurSim.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

using namespace marktest;

namespace {

using quorix::test::readBytes;

// Looks the text up in the panel's own translation context, so an expected box follows whatever
// language is installed. Qt returns the source text itself when there is no translation for it.
QString panelText(const char* source)
{
    return QCoreApplication::translate("MarkMgrDlgKEV", source);
}

// Builds the string a tip box leaves in boxes.seen: title, a bar, then the text. Tests compare
// whole strings, so a box with the right text under the wrong title fails as well.
QString tip(const QString& text)
{
    return CMessageBox::titleTip() + QLatin1Char('|') + text;
}

// The same form as tip(), with the title of a question box. The refusals table uses both, so it
// also fixes which kind of box each cause brings up.
QString ask(const QString& text)
{
    return CMessageBox::titleAsk() + QLatin1Char('|') + text;
}

const char* const kRangeText = "The Graphic Element Exceeds The Marking Range, Please Check";

// The sizes are compared first because std::equal gets only the start of b and would read past its
// end if b were shorter. The vectors are compared byte by byte, which is stricter than comparing
// values: any padding inside JobVector takes part too.
bool sameVectors(const MarkJob& a, const MarkJob& b)
{
    return a.vectors.size() == b.vectors.size()
           && std::equal(a.vectors.begin(), a.vectors.end(), b.vectors.begin(),
                         [](const JobVector& x, const JobVector& y) { return !std::memcmp(&x, &y, sizeof x); });
}

// Changes the stored marking mode without touching a widget. Tests call it after init() has built
// the panel, so a request must go by the mode stored when its button is pressed.
void setMarkType(int type)
{
    UiParam::update([type](UiParam& p) { p.markType = type; });
}

} // namespace

// Each test presses a button by calling the panel's slot directly and then judges the outcome from
// three independent records: the boxes shown (boxes.seen), the states the controller reported
// (states) and the job the simulator holds (sim->lastJob()). A refusal has to leave the last two
// untouched. init() rebuilds canvas, panel and state log for each test and data row, while the
// device and the box recorder stay across tests.
class TestMarkRequest : public QObject, OnSimulator {
    Q_OBJECT

    std::unique_ptr<Canvas> canvas;
    // Works on the scene owned by canvas, so it is released before canvas wherever both are reset.
    std::unique_ptr<MarkMgrDlgKEV> panel;
    // Collects the state reports made since init() or since the test's last clear(). Its entries
    // are read by position: at(1) is compared as the state reached, at(2) as the one before it.
    std::unique_ptr<StateLog> states;
    // Installed once in initTestCase() and shared by the tests, so init() has to empty its list
    // and drop its hook each time.
    Boxes boxes;

    // Keeps the device that is already open and opens one only when there is none. Some tests
    // remove the current device on purpose; the next init() brings it back through this call, so
    // they need not restore it themselves.
    bool openDevice()
    {
        if (ZurDevMgr::instance()->getCurrentDev())
            return true;
        // Both the result code and the current device are checked, because later code dereferences
        // getCurrentDev() without a check of its own.
        return ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr) == kErrSuccess
               && ZurDevMgr::instance()->getCurrentDev() != nullptr;
    }
    // The part counters: the device's count (the status strip's Parts) and the stored totals.
    struct PartCounters {
        int parts = 0;
        int partTotal = 0;
        int32_t total = 0;
        // Takes a snapshot of the three counters for a comparison before and after a request.
        // There must be a current device: the pointer is used unchecked.
        static PartCounters now()
        {
            PartCounters c;
            MarkCountData data;
            ZurDevMgr::instance()->getCurrentDev()->getMarkCtrl()->getMarkCountData(data);
            c.parts = int(data.markCount);
            const ZurParam set = ZurParamMgr::instance()->getZurParam(0);
            c.partTotal = set.partTotal;
            // The total is read from the laser set named "default" in parameter set 0, while
            // partTotal belongs to parameter set 0 itself.
            c.total = set.getParam("default").totalPartCount;
            return c;
        }
        bool operator==(const PartCounters& o) const
        {
            return parts == o.parts && partTotal == o.partTotal && total == o.total;
        }
    };
    // Runs that reached the controller since init: every run reports its states.
    int reportedStates() const { return states->count(); }
    // Searches the whole log, not just the last entry, so a run that has already ended still
    // counts. A red-light preview counts as well as a real mark. After states->clear() earlier
    // runs are forgotten.
    bool markedAtAll() const
    {
        for (const QList<QVariant>& s : *states)
            if (s.at(1).value<MarkState>() == MarkStateMarking || s.at(1).value<MarkState>() == MarkStatePreview)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        openSimulator();
        // A failed QVERIFY inside openSimulator() only returns from that function, so the failure
        // has to be asked for here before going on.
        if (QTest::currentTestFailed())
            return;
        boxes.install();
    }

    void cleanupTestCase()
    {
        // Resetting an empty pointer does nothing, so this is harmless after cleanup() has already
        // released both.
        panel.reset();
        canvas.reset();
        Boxes::remove();
    }

    // The order matters: first an open and idle device, then the stored settings, then the panel
    // that loads them through loadCtrlData(), and the recorders last. Settings changed after
    // loadCtrlData() are the business of the single test.
    void init()
    {
        QVERIFY(openDevice());
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        // Delivers what is still queued for this thread while no log exists, so late reports of
        // the previous test are not counted as states of this one.
        QCoreApplication::processEvents();
        setMarkType(MarkRequest::MarkTypePlane);
        // Safe marking is a stored option that several tests switch on; it is put back here, not
        // in cleanup().
        ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 0);
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.markCtrl = ZurMarkCtrlData();
        set.markCtrl.count = 2; // the stored repeat count every request takes
        ZurParamMgr::instance()->setZurParam(set, 0);
        // Default values take back the start input, focus input and focus outputs that other tests
        // wire. A start input left over would not fit the tests that expect no switch.
        editDefaultSet([](ZurLaserSet& l) {
            l.startMarkGpi = GpiPar();
            l.fcousGpi = GpiPar();
            l.RGpo = GpoPar();
            l.fcous1Gpo = GpoPar();
        });
        canvas = std::make_unique<Canvas>();
        panel = std::make_unique<MarkMgrDlgKEV>();
        panel->loadCtrlData();
        // Gives the panel its current document. Without this call the panel has none, the state
        // the "home" refusal brings about by passing an empty handle.
        panel->on_currentDoc_changed(canvas->scene);
        // Emptied only now, so a box shown while the panel was being built does not count against
        // the test.
        boxes.seen.clear();
        // A hook left by an earlier test may hold references to that test's local variables, which
        // no longer exist.
        boxes.onBox = nullptr;
        // Created last, so that nothing reported during the set-up is in it and a count of 0
        // really means that the request itself reached no run.
        states = std::make_unique<StateLog>(relay);
    }

    // Takes things down in the reverse order of init(): the log first, then the panel, then the
    // scene it works on. Flame and focus failure are simulator switches that would otherwise stay
    // on for the next test; inputs are not reset here, so a test that raises one lowers it again.
    void cleanup()
    {
        states.reset();
        panel.reset();
        canvas.reset();
        sim->setFlame(false);
        sim->setFocusFail(false);
        // A run still going on would report its states into the next test.
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    }

    // ---- Range ---------------------------------------------------------------------------------

    void rangeTable_data()
    {
        QTest::addColumn<int>("markType");
        QTest::addColumn<QRectF>("page");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("sent");

        // Runs from -55 to 55 in x and from -40 to 40 in y; the rows place their rectangles
        // against these edges. The expansion page below has the same size but starts at x = 0, so
        // its right edge is at 110.
        const QRectF plane(-55, -40, 110, 80);
        const QRectF expansion(0, -40, 110, 80);
        // The allowance 0.0001 widens the whole width, so each side gains half of it.
        QTest::newRow("plane, left within the allowance") << 0 << plane << -55.00004 << -5.0 << 10.0 << 10.0 << true;
        // Only 0.0001 outside the edge at -55, yet past the half allowance of 0.00005. The row
        // above, 0.00004 outside, is still let through.
        QTest::newRow("plane, left beyond the allowance") << 0 << plane << -55.0001 << -5.0 << 10.0 << 10.0 << false;
        QTest::newRow("plane, right on the boundary") << 0 << plane << 45.0 << -5.0 << 10.0 << 10.0 << true;
        // The bottom is at 30 and the height is 10.001, so the top is at 40.001, just over the
        // edge at 40.
        QTest::newRow("plane, top beyond") << 0 << plane << -5.0 << 30.0 << 10.0 << 10.001 << false;
        QTest::newRow("plane, bottom on the boundary") << 0 << plane << -5.0 << -40.0 << 10.0 << 10.0 << true;
        // On the expansion page the left edge forgives far more than half the allowance: 0.1
        // outside is sent, 0.11 is refused. The right edge has no such margin, as the next rows
        // show.
        QTest::newRow("expansion, left at -0.1") << 2 << expansion << -0.1 << -5.0 << 10.0 << 10.0 << true;
        QTest::newRow("expansion, left at -0.11") << 2 << expansion << -0.11 << -5.0 << 10.0 << 10.0 << false;
        // The right side is at 100.00005 + 10 = 110.00005, which is the edge at 110 plus half the
        // allowance. The row below ends at 110.0002 and is refused.
        QTest::newRow("expansion, right at the whole width")
            << 2 << expansion << 100.00005 << -5.0 << 10.0 << 10.0 << true;
        QTest::newRow("expansion, right beyond the whole width")
            << 2 << expansion << 100.0002 << -5.0 << 10.0 << 10.0 << false;
        QTest::newRow("expansion, top beyond") << 2 << expansion << 10.0 << 35.0 << 10.0 << 5.01 << false;
    }

    // Sets the page and mode of the row, marks one rectangle and checks either the full control
    // record and job, or that only the range box appeared. The checks follow the click without a
    // wait, so the slot has to return only after the run was reported.
    void rangeTable()
    {
        QFETCH(int, markType);
        QFETCH(QRectF, page);
        QFETCH(double, left);
        QFETCH(double, bottom);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, sent);

        canvas->view.setWorkArea(page);
        canvas->addRect(left, bottom, width, height);
        setMarkType(markType);
        // The simulator may still hold the job of an earlier test. A refusal is therefore proved
        // by the job staying the same, not by its being empty.
        const MarkJob before = sim->lastJob();

        panel->slot_btnMarkMainclick();

        if (sent) {
            QCOMPARE(boxes.seen, QStringList());
            QVERIFY(markedAtAll());
            const ZurMarkCtrlData& ctrl = panel->ctrlData();
            // Mode type 0 goes out as a plane request; the other type in the table, 2, goes out as
            // an axis request.
            QCOMPARE(ctrl.mode, markType == 0 ? MarkRequest::kModePlane : MarkRequest::kModeAxis);
            QVERIFY(ctrl.flag);
            QCOMPARE(ctrl.count, 2);
            QVERIFY(!ctrl.redLight);
            QVERIFY(!ctrl.continuous);
            // The controller ran the shape's four edges twice (the stored repeat count).
            const MarkJob job = sim->lastJob();
            QCOMPARE(job.parts, 2);
            // The count stays at 4 and does not become 8: the job holds one pass over the
            // rectangle, and the repeat is carried by parts.
            QCOMPARE(job.count(JobKind::Mark), size_t(4));
        } else {
            QCOMPARE(boxes.seen, QStringList {tip(panelText(kRangeText))});
            QCOMPARE(reportedStates(), 0);
            QCOMPARE(sim->lastJob().vectors.size(), before.vectors.size());
            QCOMPARE(sim->lastJob().totalUs, before.totalUs);
        }
    }

    // Hidden objects are left out of the run: the job builder reads their "visible" flag (a shape
    // without one marks). Shown again, an object marks again.
    void hiddenObjectsAreNotMarked()
    {
        const ShapePtr shown = canvas->addRect(-20, -5, 10, 10);
        const ShapePtr hidden = canvas->addRect(10, -5, 10, 10);
        canvas->object(hidden)->setVisible(false);

        panel->slot_btnMarkMainclick();

        // Set to the opposite of what is expected, so a get() that wrote nothing could not pass
        // the check after it.
        bool visible = true;
        QCOMPARE(hidden->getUserData().get("visible", visible), kErrSuccess);
        QVERIFY(!visible);
        visible = true;
        // The result code is left unchecked on purpose: a shape without the flag counts as
        // visible, and the value set just before then stands.
        shown->getUserData().get("visible", visible);
        QVERIFY(visible);
        QCOMPARE(sim->lastJob().count(JobKind::Mark), size_t(4));
        // The shown rectangle covers x from -20 to -10 and the hidden one from 10 to 20, so the
        // sign of x tells whose edges were marked.
        for (const std::vector<PointF2d>& path : sim->lastJob().markPaths())
            for (const PointF2d& p : path)
                QVERIFY(p.x() < 0.0);

        canvas->object(hidden)->setVisible(true);
        // The first run must be over before the second request, or the device would still be busy
        // with it.
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        panel->slot_btnMarkMainclick();
        // Two rectangles of four edges each. The count of 4 before and 8 now shows that only the
        // flag made the difference.
        QCOMPARE(sim->lastJob().count(JobKind::Mark), size_t(8));
        QCOMPARE(hidden->getUserData().get("visible", visible), kErrSuccess);
        QVERIFY(visible);
    }

    // "Select marking" with nothing selected: the range check has nothing to refuse, and the
    // request goes to the device client with the flag set, which finds nothing to mark.
    void selectionOnlyWithNothingSelected()
    {
        canvas->addRect(-80, -5, 10, 10); // out of range, but not selected
        panel->findChild<QCheckBox*>(QStringLiteral("ckB_Select"))->setChecked(true);

        panel->slot_btnMarkMainclick();

        QVERIFY(panel->ctrlData().selectionOnly);
        // The text is the SDK's message for a missing shape, not the range message. That tells the
        // two refusals apart and shows that the request got past the range check.
        QCOMPARE(boxes.seen, QStringList {tip(Translate::sdkErrorText(static_cast<int>(kErrNoShape)))});
        QVERIFY(!markedAtAll());
    }

    // ---- Preview -------------------------------------------------------------------------------

    void axisPreviewChecksNoRange()
    {
        canvas->addRect(-80, -5, 10, 10); // beyond the page
        setMarkType(MarkRequest::MarkTypeRoller);
        // Has to exist before the click: seen() is checked straight after the slot returns, so the
        // preview must be met and stopped while the slot is still running.
        const auto stopper = previewStopper();

        panel->on_btn_RedRight_clicked();

        QVERIFY(stopper->seen());
        QCOMPARE(boxes.seen, QStringList());
        const ZurMarkCtrlData& ctrl = panel->ctrlData();
        QCOMPARE(ctrl.mode, MarkRequest::kModeAxis);
        QVERIFY(ctrl.redLight);
        QVERIFY(!ctrl.continuous);
        // The axis kind is 1 for the roller, the same value axisRunPreparation() expects from the
        // request's preparation step.
        QCOMPARE(ctrl.extParam.axisKind(), 1);
        QVERIFY(ctrl.extParam.get() && ctrl.extParam.get()->extKind() == ExtParam::KindRotMove);
        QVERIFY(sim->lastJob().redLight);
    }

    // The same rectangle that the axis preview above accepts is refused here, so the range check
    // of a preview depends on the mode and not on the preview itself.
    void planePreviewChecksRange()
    {
        canvas->addRect(-80, -5, 10, 10);

        panel->on_btn_RedRight_clicked();

        QCOMPARE(boxes.seen, QStringList {tip(panelText(kRangeText))});
        QCOMPARE(reportedStates(), 0);
    }

    void planePreviewRunsContinuouslyWithTheOutline()
    {
        canvas->addRect(-5, -5, 10, 10);
        auto* outline = panel->findChild<QCheckBox*>(QStringLiteral("ckB_RedLightOutLine"));
        outline->setChecked(true); // stores outline type 1 and saves set 0
        const QByteArray saved = readBytes(ZurParamMgr::paramFilePath(0));
        // With its signals blocked the box changes on screen but the panel's handler does not run.
        // The stored outline type stays 1 while the box shows 0, and only the preview can bring
        // the two together.
        outline->blockSignals(true);
        outline->setChecked(false); // shown only: the preview takes it
        outline->blockSignals(false);
        const auto stopper = previewStopper();

        panel->on_btn_RedRight_clicked();

        QVERIFY(stopper->seen());
        QVERIFY(panel->ctrlData().continuous);
        QVERIFY(panel->ctrlData().redLight);
        QCOMPARE(panel->ctrlData().mode, MarkRequest::kModePlane);
        // The preview wrote the shown option into set 0, in memory only.
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).getParam("default").r_Red.outlineType, 0);
        // The file still has the bytes saved with outline type 1, although set 0 in memory now
        // says 0. A preview that saved the set would change them.
        QCOMPARE(readBytes(ZurParamMgr::paramFilePath(0)), saved);
    }

    // Mode types 4 and 5 are given as numbers. Batch vision appears only as a preview, since its
    // Mark opens a dialog and has a test of its own.
    void modesWithoutRequest_data()
    {
        QTest::addColumn<int>("markType");
        QTest::addColumn<bool>("preview");
        QTest::newRow("relief, mark") << 4 << false;
        QTest::newRow("relief, preview") << 4 << true;
        QTest::newRow("batch vision, preview") << 5 << true;
    }

    void modesWithoutRequest()
    {
        QFETCH(int, markType);
        QFETCH(bool, preview);
        canvas->addRect(-5, -5, 10, 10);
        setMarkType(markType);
        // Catches a dialog of any class and closes it. Without this an unexpected modal dialog
        // would hold the click forever instead of failing the test.
        OnModal<QDialog> anyDialog([](QDialog* d) { d->reject(); });

        if (preview)
            panel->on_btn_RedRight_clicked();
        else
            panel->slot_btnMarkMainclick();
        // Leaves a little time for a dialog, box or state that arrives late; checking at once
        // could miss it.
        quorix::test::waitPast(30);

        QVERIFY(!anyDialog.seen());
        QCOMPARE(boxes.seen, QStringList());
        QCOMPARE(reportedStates(), 0);
    }

    void batchVisionMarkOpensTheVisionDialog()
    {
        canvas->addRect(-5, -5, 10, 10);
        setMarkType(MarkRequest::MarkTypeBatchVision);
        // Both values are copied out while the dialog is open, as the dialog cannot be asked once
        // the slot has returned.
        MarkMgrDlgKEV* givenPanel = nullptr;
        ZurDocPtr givenDoc;
        OnModal<VisionMarkStatusDlg> vision([&](VisionMarkStatusDlg* d) {
            givenPanel = d->panel();
            givenDoc = d->document();
            // Stop ends the loop before its first pass; the window stays until it is closed.
            d->findChild<QPushButton*>(QStringLiteral("btn_Stop"))->click();
            QVERIFY(d->isVisible());
            d->reject();
        });

        panel->slot_btnMarkMainclick();

        QVERIFY(vision.seen());
        QCOMPARE(givenPanel, panel.get());
        QCOMPARE(givenDoc, canvas->doc);
        // The window opened, but no run reached the controller, because Stop came before the
        // loop's first pass.
        QCOMPARE(reportedStates(), 0);
    }

    // ---- Safe marking ----------------------------------------------------------------------------

    void safeMark_data()
    {
        QTest::addColumn<int>("startInput");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("waitsForSwitch");
        // Waiting for the switch needs all three: safe marking on, a start input wired and a real
        // mark. Each of the other rows takes one of the last two away. In safeMark() an index of 3
        // enables the input and -1 leaves it disabled.
        QTest::newRow("start input wired") << 3 << false << true;
        QTest::newRow("no start input") << -1 << false << false;
        QTest::newRow("preview with the start input wired") << 3 << true << false;
    }

    // Follows one request through its status dialog. If it waits, the test proves that nothing
    // runs until input 3 goes high; if not, the run must start by itself, and a preview is stopped
    // from inside the dialog.
    void safeMark()
    {
        QFETCH(int, startInput);
        QFETCH(bool, preview);
        QFETCH(bool, waitsForSwitch);
        ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 1);
        editDefaultSet([startInput](ZurLaserSet& l) {
            l.startMarkGpi.bEnable = startInput >= 0;
            l.startMarkGpi.index = startInput;
            l.startMarkGpi.bLevel = true;
        });
        canvas->addRect(-10, -5, 20, 10);

        QString hint;
        // Starts as true, so the check after the click also fails if the callback never came as
        // far as measuring it.
        bool ranBeforeSwitch = true;
        OnModal<MarkStatusDlg> status([&](MarkStatusDlg* d) {
            hint = d->findChild<QLabel*>(QStringLiteral("label_tip"))->text();
            if (!waitsForSwitch) {
                if (preview) {
                    QVERIFY(waitFor([this] { return sim->markState() == MarkStatePreview; }));
                    // A plane preview runs continuously and would keep the dialog open, so the
                    // test ends it here. A mark ends on its own and needs no help.
                    client->stopMark(nullptr);
                }
                return;
            }
            // Gives a run that wrongly starts without the switch the time to show itself before
            // the state is read.
            quorix::test::waitPast(30);
            ranBeforeSwitch = markedAtAll() || sim->markState() != MarkStateReady;
            // The machine's start switch runs the prepared job; the dialog follows its states.
            sim->setInput(3, true);
        });

        if (preview)
            panel->on_btn_RedRight_clicked();
        else
            panel->slot_btnMarkMainclick();

        QVERIFY(status.seen());
        QVERIFY(markedAtAll());
        if (waitsForSwitch) {
            QCOMPARE(hint, QCoreApplication::translate("MarkStatusDlg", "请按下开关执行打标"));
            QVERIFY(!ranBeforeSwitch);
            QCOMPARE(sim->lastJob().count(JobKind::Mark), size_t(4));
            // Lowered again by hand: cleanup() does not reset inputs, and a high start input would
            // carry over into later tests.
            sim->setInput(3, false);
        } else {
            QVERIFY(hint != QCoreApplication::translate("MarkStatusDlg", "请按下开关执行打标"));
        }
        QCOMPARE(boxes.seen, QStringList());
    }

    // A 2-D code fed by a serial number, marked with safe marking: the run the start switch starts
    // marks the number, as a code holding it marks, not the code's stored text, each of its parts
    // (the stored count, 2) the number of its turn; the document then shows the next number.
    void safeMarkOfASerialNumber()
    {
        // Compares the run with reference jobs. Two plain codes holding SN00123 and SN00124 are
        // estimated first, then the fed code is marked through the switch, and each part has to
        // match its reference vector for vector.
        ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 1);
        editDefaultSet([](ZurLaserSet& l) {
            l.startMarkGpi.bEnable = true;
            l.startMarkGpi.index = 3;
            l.startMarkGpi.bLevel = true;
        });
        const auto addCode = [](const ZurDocPtr& doc, const std::wstring& text) {
            auto code = std::make_shared<QRcodeEntity>("code", text);
            doc->addShape(ShapeList {code});
            return code;
        };
        const auto code = addCode(canvas->doc, L"x");
        const auto serial = quorix::test::serialNumberSource();
        DataSourceEntityList sources;
        sources.append(serial->uuid(), serial);
        // The data source is attached to a copy, and editShape() puts the copy in the place of the
        // shape together with its sources. The change thus goes through the document, which later
        // resolves the number.
        const auto fed = std::static_pointer_cast<QRcodeEntity>(code->clone(true));
        fed->changeDataSources(sources.getDsIdList());
        fed->changeEnableDataSource(true);
        QCOMPARE(canvas->doc->editShape({code}, fed, sources), kErrSuccess);

        // What a code holding each number marks (the simulated run arms it; the Mark arms its own).
        std::vector<MarkJob> numbers;
        MarkStateData state;
        for (const wchar_t* text : {L"SN00123", L"SN00124"}) {
            // A fresh canvas for each number, so the reference job holds one code and nothing
            // else.
            Canvas plain;
            addCode(plain.doc, text);
            QCOMPARE(quorix::test::estimate(*client, ZurMarkCtrlData(), plain.doc, state), kErrSuccess);
            numbers.push_back(sim->lastJob());
        }
        // Makes sure the later comparison means something: if both numbers gave the same vectors,
        // marking the wrong one would go unnoticed.
        QVERIFY(!sameVectors(numbers[0], numbers[1]));
        // Estimating does not use up a number. The run further down still begins with SN00123
        // although the fed code has been estimated here.
        QCOMPARE(quorix::test::estimate(*client, ZurMarkCtrlData(), canvas->doc, state), kErrSuccess);
        QVERIFY(sim->lastJob().vectors.size() == numbers[0].vectors.size());

        sim->clearRunJobs();
        OnModal<MarkStatusDlg> status([&](MarkStatusDlg*) {
            // The switch starts only a job that is already armed, so the input is raised only when
            // the simulator holds vectors.
            QVERIFY(waitFor([this] { return sim->lastJob().vectors.size() != 0; }));
            sim->setInput(3, true);
        });
        panel->slot_btnMarkMainclick();
        QVERIFY(status.seen());
        QVERIFY(markedAtAll());
        sim->setInput(3, false);
        const std::vector<ZurSimPart> parts = sim->partJobs();
        QCOMPARE(parts.size(), size_t(2));
        // The first part has to carry 00123 and the second 00124, both as the recorded value and
        // as the marked shape, so a run that only counted on but marked the old code would fail.
        for (size_t i = 0; i < parts.size(); ++i) {
            QCOMPARE(parts[i].values, std::vector<std::wstring> {i == 0 ? L"SN00123" : L"SN00124"});
            QVERIFY(sameVectors(*parts[i].job, numbers[i]));
        }
        // Two parts have used 00123 and 00124, so the next number to show is 00125.
        QCOMPARE(QString::fromStdWString(canvas->doc->resolve({serial->uuid()})), QStringLiteral("SN00125"));
        QCOMPARE(boxes.seen, QStringList());
    }

    // ---- Refusals --------------------------------------------------------------------------------

    void refusals_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<QString>("box");

        // The expected boxes are built once and shared by the mark and preview rows. Only the home
        // tab differs between the two: a mark there says nothing, which the empty string stands
        // for, while a preview asks for a document.
        const QString invalid = tip(Translate::sdkErrorText(static_cast<int>(kErrDeviceInvalid)));
        const QString flame = tip(panelText("检测到高温或者设备倾斜"));
        const QString noElement = ask(panelText("Please Add At Least One Element"));
        QTest::newRow("no device, mark") << "no device" << false << invalid;
        QTest::newRow("no device, preview") << "no device" << true << invalid;
        QTest::newRow("flame, mark") << "flame" << false << flame;
        QTest::newRow("flame, preview") << "flame" << true << flame;
        QTest::newRow("empty document, mark") << "empty" << false << noElement;
        QTest::newRow("empty document, preview") << "empty" << true << noElement;
        QTest::newRow("home tab, mark") << "home" << false << QString();
        QTest::newRow("home tab, preview") << "home" << true << ask(panelText("Please Add At Least One doc"));
    }

    // Sets up one cause at a time, makes the request and checks that exactly the expected box
    // appears and that neither the state log nor the simulator's job changes.
    void refusals()
    {
        QFETCH(QString, cause);
        QFETCH(bool, preview);
        QFETCH(QString, box);
        // All causes but "empty" get a valid rectangle, so the cause under test is the only thing
        // that can stop the request.
        if (cause != QLatin1String("empty"))
            canvas->addRect(-5, -5, 10, 10);
        if (cause == QLatin1String("no device")) {
            ZurDevMgr::instance()->removeDev(ZurDevMgr::instance()->getCurrentDev());
            QVERIFY(!ZurDevMgr::instance()->getCurrentDev());
        } else if (cause == QLatin1String("flame")) {
            sim->setFlame(true);
            // The flame signal reaches the client some time after the simulator raises it. A click
            // before that would find nothing to refuse.
            QVERIFY(waitFor([this] { return client->isFlameState(); }));
        } else if (cause == QLatin1String("home")) {
            panel->on_currentDoc_changed(DocSceneHandle());
        }
        quorix::test::waitPast(10);
        // Removing the device or raising the flame may itself cause reports. They are given time
        // to arrive and are then dropped, so the count afterwards belongs to the request alone.
        states->clear();
        const MarkJob before = sim->lastJob();

        if (preview)
            panel->on_btn_RedRight_clicked();
        else
            panel->slot_btnMarkMainclick();
        quorix::test::waitPast(10);

        // An empty text in the table means no box at all, not a box without text.
        QCOMPARE(boxes.seen, box.isEmpty() ? QStringList() : QStringList {box});
        QCOMPARE(reportedStates(), 0);
        QCOMPARE(sim->lastJob().vectors.size(), before.vectors.size());
        QCOMPARE(sim->lastJob().totalUs, before.totalUs);
    }

    // Copies placed by vision marking go after every plane Mark, also a refused one; without any
    // the document stays unmodified.
    void visionClonesGoAfterPlaneMark()
    {
        const ShapePtr keep = canvas->addRect(-5, -5, 10, 10);
        const ShapePtr clone = canvas->addRect(10, -5, 10, 10);
        // The flag alone marks a shape as a vision copy; it is otherwise a rectangle like the one
        // that has to stay.
        clone->getUserData().set("Visionclone", true);
        canvas->doc->notifyShapeChanged(ShapeList {clone});
        // The flame makes the mark be refused, which is the harder case: the copies have to go
        // although no run takes place.
        sim->setFlame(true);
        QVERIFY(waitFor([this] { return client->isFlameState(); }));

        panel->slot_btnMarkMainclick();

        const ShapeList left = canvas->doc->getShapeList();
        QCOMPARE(left.size(), size_t(1));
        QCOMPARE(left.front(), keep);
        // The scene is checked beside the document, as a shape removed from the list could still
        // be left on screen.
        QCOMPARE(canvas->scene->objects().size(), size_t(1));
    }

    void planeMarkWithoutClonesLeavesTheDocumentUnmodified()
    {
        canvas->addRect(-5, -5, 10, 10);
        // The first run gives the shapes their "visible" flags; later runs only rewrite them. Each
        // run's end has reached the panel (it puts the pens back then) before the document is
        // looked at: the state log hears of it after the panel.
        const auto ends = [this] {
            int n = 0;
            for (const QList<QVariant>& st : *states)
                n += st.at(1).value<MarkState>() == MarkStateReady && st.at(2).value<MarkState>() != MarkStateReady;
            return n;
        };
        panel->slot_btnMarkMainclick();
        // Runs the event loop while it waits, so the end of the run can be delivered. A plain
        // comparison here could come too early.
        QTRY_COMPARE(ends(), 1);
        const QString file = QDir(quorix::test::tempRoot()).filePath(QStringLiteral("unmodified.orzr"));
        // Saving after the first run clears the mark of change that its new flags may have left.
        // From this clean point the second run must not set it again.
        QCOMPARE(canvas->doc->saveAs(file.toStdWString()), kErrSuccess);
        QVERIFY(!canvas->doc->isContentChanged());

        panel->slot_btnMarkMainclick();
        QTRY_COMPARE(ends(), 2);

        QVERIFY(markedAtAll());
        QVERIFY(!canvas->doc->isContentChanged());
    }

    // ---- The job, built off the GUI thread ----------------------------------------------------------

    // A request builds its job once, and the controller runs the very job that the document gave
    // before the job was built apart: the one the device client builds from the document itself.
    void jobIsBuiltOnceAndRunAsBefore_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::newRow("mark") << false;
        QTest::newRow("red-light preview") << true;
    }
    void jobIsBuiltOnceAndRunAsBefore()
    {
        QFETCH(bool, preview);
        canvas->addRect(-10, -5, 20, 10);
        const ShapePtr filled = canvas->addRect(12, -8, 6, 6);
        FillParam fill = filled->getFillParam();
        fill.layers[0].enable = true;
        fill.layers[0].setSpace(0.5);
        filled->changeFillParam(fill);
        std::atomic<int> builds {0};
        // Wraps the real build only to count it. The counter is atomic because the build runs on
        // another thread than the checks.
        panel->setJobBuildForTests([&builds](PreparedMark& job, const std::atomic<bool>* cancel) {
            ++builds;
            return job.build(cancel);
        });
        sim->clearRunJobs();
        QString estimate;
        // The estimate is read as the window shows: a short Mark may be over, and its window
        // closed, before the window's loop comes round.
        OnModal<MarkStatusDlg> status(
            [&](MarkStatusDlg*) {
                if (preview) {
                    QVERIFY(waitFor([this] { return sim->markState() == MarkStatePreview; }));
                    client->stopMark(nullptr);
                }
            },
            [&estimate](MarkStatusDlg* d) { estimate = d->findChild<QLabel*>(QStringLiteral("label_need"))->text(); });

        if (preview)
            panel->on_btn_RedRight_clicked();
        else
            panel->slot_btnMarkMainclick();

        QVERIFY(status.seen());
        // The estimate below arms a job of its own, so the run has to be over first, and its jobs
        // are copied out before the simulator gets another one.
        QVERIFY(waitFor([this] { return sim->markState() == MarkStateReady; }));
        QCOMPARE(builds.load(), 1);
        const std::vector<MarkJob> ran = sim->runJobs();
        QCOMPARE(ran.size(), size_t(1));
        MarkStateData state;
        // Builds the reference from the same document with the very control record the panel sent,
        // so any difference must come from the way the job was built.
        QCOMPARE(quorix::test::estimate(*client, panel->ctrlData(), canvas->doc, state), kErrSuccess);
        const MarkJob expected = sim->lastJob();
        client->stopMark(nullptr); // drops the job armed for the start input
        QCOMPARE(ran[0].redLight, preview);
        QCOMPARE(ran[0].vectors.size(), expected.vectors.size());
        // Without this an empty run and an empty reference would count as equal.
        QVERIFY(!expected.vectors.empty());
        // Comparing the raw memory is allowed here because the sizes were found equal just above.
        QVERIFY(std::memcmp(ran[0].vectors.data(), expected.vectors.data(), expected.vectors.size() * sizeof(JobVector))
                == 0);
        QCOMPARE(ran[0].totalUs, expected.totalUs);
        QCOMPARE(ran[0].parts, expected.parts);
        QCOMPARE(ran[0].runDelayUs, expected.runDelayUs);
        // The estimate is that job's time, the stored count (2) of it.
        const int seconds = int(double(uint64_t(2) * state.simTime / 1000) / 1000.0 + 0.99);
        QVERIFY2(estimate.endsWith(QStringLiteral(": %1s").arg(std::max(seconds, 1))), qPrintable(estimate));
        QCOMPARE(boxes.seen, QStringList());
    }

    // While a long job builds, the window goes on (its timers fire) and a wait box says what it
    // waits for; the run then starts as after a quick build. The build lasts until the window's
    // timer has fired twenty times under the box: counted turns of its event loop, not a clock.
    void longBuildKeepsTheWindowResponsive()
    {
        canvas->addRect(-10, -5, 20, 10);
        std::atomic<int> builds {0};
        std::atomic<bool> boxShown {false};
        std::atomic<bool> turned {false};
        bool builtAfterTurns = false;
        panel->setJobBuildForTests([&](PreparedMark& job, const std::atomic<bool>* cancel) {
            ++builds;
            // Holds the build until the GUI side has set the flag. It becomes false if the wait
            // ran into its limit, which means the window stood still during the build.
            builtAfterTurns = waitForFlag(turned); // a window that waited without turning: its limit
            return job.build(cancel);
        });
        boxes.onBox = [&boxShown](const BoxRequest& r) {
            if (r.kind == BoxRequest::Wait)
                boxShown = true;
        };
        // The hook refers to boxShown, a local of this test. The guard is declared after it and so
        // removes the hook first, also when a check fails and leaves the test early.
        const auto noBoxHook = qScopeGuard([this] { boxes.onBox = nullptr; });
        int ticks = 0; // under the box
        QTimer ticker;
        ticker.setInterval(10);
        connect(&ticker, &QTimer::timeout, this, [&] {
            // The count goes up only while boxShown is set, because && skips the increment
            // otherwise. Twenty turns of a 10 ms timer keep the build waiting for about 200 ms
            // under the box.
            if (boxShown && ++ticks >= 20)
                turned = true;
        });
        // Stops the timer as soon as the run's dialog opens, so turns made under that dialog are
        // not taken for turns made during the build.
        OnModal<MarkStatusDlg> status([&](MarkStatusDlg*) { ticker.stop(); });
        ticker.start();

        panel->slot_btnMarkMainclick();
        ticker.stop();

        QVERIFY(builtAfterTurns);
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QVERIFY(status.seen());
        QVERIFY(markedAtAll());
        QCOMPARE(builds.load(), 1);
        QCOMPARE(boxes.seen,
                 QStringList {WaitingDialog::trWaiting() + QLatin1Char('|') + panelText("正在生成打标数据，请稍候…")});
    }

    // Cancel in that wait box gives the job up: the builder stops, nothing runs, nothing more is said.
    void cancelledBuildRunsNothing()
    {
        canvas->addRect(-10, -5, 20, 10);
        std::atomic<bool> cancelSeen {false};
        std::atomic<int> result {-1};
        panel->setJobBuildForTests([&](PreparedMark& job, const std::atomic<bool>* cancel) {
            // The real build starts only after the cancel flag is set, so it has to notice a
            // cancellation that is already there and return its own code for it.
            cancelSeen = waitForFlag(*cancel);
            const SdkError e = job.build(cancel);
            result = int(e);
            return e;
        });
        boxes.onBox = [](const BoxRequest& r) {
            if (r.kind == BoxRequest::Wait)
                r.box->findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click();
        };
        // Should not open at all. If it does, it is closed at once so that the test fails on
        // seen() and does not hang.
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });

        panel->slot_btnMarkMainclick();
        quorix::test::waitPast(20);

        QVERIFY(cancelSeen);
        // The builder's own code is checked beside the missing run, so a job that was built in
        // full and then thrown away would not pass.
        QCOMPARE(result.load(), int(kErrMarkCancelled));
        QVERIFY(!status.seen());
        QCOMPARE(reportedStates(), 0);
        QCOMPARE(boxes.seen,
                 QStringList {WaitingDialog::trWaiting() + QLatin1Char('|') + panelText("正在生成打标数据，请稍候…")});
    }

    // The wait box says how far the build has come once the builder tells it: its busy bar
    // until then, then the share done.
    void waitBoxShowsHowFarTheBuildHasCome()
    {
        canvas->addRect(-10, -5, 20, 10);
        std::atomic<bool> told {false};
        std::atomic<bool> cancelSeen {false};
        panel->setJobBuildForTests([&](PreparedMark& job, const std::atomic<bool>* cancel) {
            // The report waits until the hook has read the busy bar; otherwise the bar might
            // already show a share and its first state could not be checked. The build then waits
            // for Cancel, which the hook presses last.
            waitForFlag(told);
            utils::reportProgress(1, 2); // half the build
            cancelSeen = waitForFlag(*cancel);
            return job.build(cancel);
        });
        // Both values start at -1, which the bar is not expected to show, so a hook that never ran
        // cannot look like a result.
        int busyMaximum = -1;
        int shown = -1;
        QString text;
        boxes.onBox = [&](const BoxRequest& r) {
            if (r.kind != BoxRequest::Wait)
                return;
            // Given up in the end, whatever is seen: the build waits for it.
            const auto cancel
                = qScopeGuard([&r] { r.box->findChild<QPushButton*>(QStringLiteral("btn_cancel"))->click(); });
            auto* bar = r.box->findChild<QProgressBar*>(QStringLiteral("progressBar"));
            QVERIFY(bar);
            busyMaximum = bar->maximum();
            told = true;
            // The report comes from the build thread and needs the event loop to reach the bar, so
            // this waits with events running until the bar has left its busy state.
            QTRY_VERIFY(bar->maximum() > 0 && bar->value() > 0);
            shown = bar->value() * 100 / bar->maximum();
            text = bar->text();
        };
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });

        panel->slot_btnMarkMainclick();

        // A maximum of 0, with the minimum also at 0, is how a QProgressBar shows that it is busy
        // without a known end.
        QCOMPARE(busyMaximum, 0); // busy while nothing was told
        QVERIFY(cancelSeen);
        // Half of the build, which is the whole work: the estimate lists no paths.
        QCOMPARE(shown, 50);
        QCOMPARE(text, QStringLiteral("50%"));
        QVERIFY(!status.seen());
        QCOMPARE(reportedStates(), 0);
    }

    // Cancel in the wait box starts nothing, whenever it comes before the box ends: while a large
    // picture is being built, or after the job was built (the box still up). Nothing runs, the
    // start switch finds nothing armed, and the part counters do not move.
    void cancelAtAnyMomentStartsNothing_data()
    {
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("afterTheBuild");
        QTest::addColumn<bool>("safeMark");
        QTest::newRow("mark, inside the picture's build") << false << false << false;
        QTest::newRow("mark, after the build") << false << true << false;
        QTest::newRow("red-light preview, after the build") << true << true << false;
        QTest::newRow("mark with the start switch, after the build") << false << true << true;
    }
    // Presses Cancel at the moment the row asks for and checks every trace a run could leave: the
    // dialog, states, run jobs, boxes and counters. With safe marking it also tries the switch, as
    // a job left armed would show up only then.
    void cancelAtAnyMomentStartsNothing()
    {
        QFETCH(bool, preview);
        QFETCH(bool, afterTheBuild);
        QFETCH(bool, safeMark);
        if (safeMark) {
            ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 1);
            editDefaultSet([](ZurLaserSet& l) { l.startMarkGpi = {true, 3, true, 0}; });
        }
        if (afterTheBuild) {
            canvas->addRect(-10, -5, 20, 10);
        } else {
            // A 2400 x 2400 grey picture, 60 mm wide.
            QImage grey(2400, 2400, QImage::Format_Grayscale8);
            for (int y = 0; y < grey.height(); ++y)
                for (int x = 0; x < grey.width(); ++x)
                    grey.scanLine(y)[x] = uchar((x + y) % 200);
            auto picture = std::make_shared<ImageEntity>("picture");
            QCOMPARE(picture->changeOriginalImage(utils::Image::fromQImage(grey, 1016, 1016)), kErrSuccess);
            picture->changeMarkMode(kImageMarkGrey);
            picture->changeFixDPI(false);
            canvas->doc->addShape({picture});
            canvas->doc->notifyShapeChanged(ShapeList {picture});
        }
        std::atomic<int> built {-1};
        std::atomic<bool> cancelSeenAfterTheBuild {false};
        std::atomic<bool> cancelSeenInside {false};
        panel->setJobBuildForTests([&](PreparedMark& job, const std::atomic<bool>* cancel) {
            if (!afterTheBuild) {
                // Deep in the picture's rows the user presses Cancel (the wait box is up by then).
                utils::setCancellationProbe([cancel, &cancelSeenInside](uint64_t passed) {
                    if (passed != 100)
                        return;
                    cancelSeenInside = waitForFlag(*cancel);
                });
            }
            const SdkError e = job.build(cancel);
            // The probe refers to locals of this call and this test, so it is taken out as soon as
            // the build returns.
            utils::setCancellationProbe(nullptr);
            built = int(e);
            if (afterTheBuild) {
                // The job is done; the user presses Cancel only now.
                cancelSeenAfterTheBuild = waitForFlag(*cancel);
            }
            return e;
        });
        QStringList waitTexts;
        boxes.onBox = [&waitTexts](const BoxRequest& r) {
            if (r.kind != BoxRequest::Wait)
                return;
            auto* cancel = r.box->findChild<QPushButton*>(QStringLiteral("btn_cancel"));
            QTest::mouseClick(cancel, Qt::LeftButton);
            // Read straight after the click, while the build may still be held up: the box has to
            // change its hint at once and not wait for the builder to stop.
            waitTexts << r.box->findChild<QLabel*>(QStringLiteral("label_hint"))->text();
        };
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });
        const PartCounters before = PartCounters::now();
        sim->clearRunJobs();

        if (preview)
            panel->on_btn_RedRight_clicked();
        else
            panel->slot_btnMarkMainclick();
        if (safeMark) {
            // The start switch: with nothing armed the panel says so; an armed job would run at
            // once.
            sim->setInput(3, true);
            // The first box is the wait box and the second the panel's answer to the switch.
            // Waiting for both keeps the input high until the switch has been noticed.
            QVERIFY(waitFor([this] { return boxes.seen.size() == 2; }));
            sim->setInput(3, false);
        }
        quorix::test::waitPast(20);

        // Cancelling inside the build gives the cancelled code, cancelling after it leaves a
        // success. Both rows must lead to the same silence afterwards.
        QCOMPARE(built.load(), int(afterTheBuild ? kErrSuccess : kErrMarkCancelled));
        QVERIFY(afterTheBuild ? cancelSeenAfterTheBuild : cancelSeenInside);
        QVERIFY(!status.seen());
        QCOMPARE(reportedStates(), 0);
        QVERIFY(!markedAtAll());
        QCOMPARE(sim->runJobs().size(), size_t(0));
        QVERIFY(PartCounters::now() == before);
        QStringList said {WaitingDialog::trWaiting() + QLatin1Char('|') + panelText("正在生成打标数据，请稍候…")};
        if (safeMark)
            said << tip(panelText("没有等待开关的标刻：请先点击标刻。"));
        QCOMPARE(boxes.seen, said);
        QCOMPARE(waitTexts, QStringList {QCoreApplication::translate("WaitingDialog", "Cancelling...")});
    }

    // The panel's other runs build their jobs the same way: a material test's runs and a vision
    // part's job. Cancel in the wait box while the job is built starts nothing, says nothing
    // more (a vision part counts as refused), and the part counters do not move.
    void otherRunsCancelInTheirWaitBox_data()
    {
        QTest::addColumn<bool>("materialTest");
        QTest::newRow("material test") << true;
        QTest::newRow("vision part") << false;
    }
    void otherRunsCancelInTheirWaitBox()
    {
        QFETCH(bool, materialTest);
        // Two squares side by side, at x = -20 and x = -5, with powers 20 and 40, so the shapes
        // differ in a parameter as in a material test.
        for (int i = 0; i < 2; ++i)
            canvas->addRect(-20 + 15 * i, -5, 10, 10)->getUserData().set("Power", 20.0 * (i + 1));
        // The flag on the scene is what turns an ordinary Mark into a material test. In the vision
        // row it is off and the job goes through markDirect().
        canvas->scene->setParameterTestArray(materialTest);
        CancelWhileBuilding cancel;
        boxes.onBox = [&cancel](const BoxRequest& r) { cancel.answer(r); };
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });
        const PartCounters before = PartCounters::now();
        sim->clearRunJobs();

        if (materialTest)
            panel->slot_btnMarkMainclick();
        else
            QVERIFY(!panel->markDirect(1, false));
        quorix::test::waitPast(20);

        QVERIFY(cancel.reached());
        QCOMPARE(cancel.boxes(), QStringList {CancelWhileBuilding::expectedBox()});
        QCOMPARE(boxes.seen.size(), 1); // the wait box alone
        QVERIFY(!status.seen());
        QCOMPARE(reportedStates(), 0);
        QCOMPARE(sim->runJobs().size(), size_t(0));
        QVERIFY(PartCounters::now() == before);
    }

    // A job past its bound is refused with the message that names the bound, and nothing reaches
    // the controller, also when safe marking would wait for the start switch.
    void oversizedJobIsRefused_data()
    {
        QTest::addColumn<bool>("safeMark");
        QTest::newRow("mark") << false;
        QTest::newRow("mark waiting for the start switch") << true;
    }
    void oversizedJobIsRefused()
    {
        QFETCH(bool, safeMark);
        if (safeMark) {
            ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("SafeMark"), 1);
            editDefaultSet([](ZurLaserSet& l) { l.startMarkGpi = {true, 3, true, 0}; });
        }
        // 200,000 points marked 200 times: 40 million vectors.
        PathConcept<PointF2d> path;
        // The points form 200 rows of 1000: x goes from -10 to 9.98 and y from -5 to 4.95. The
        // shape is small on the page, so only its number of vectors can be the reason for the
        // refusal.
        for (int i = 0; i < 200000; ++i)
            path.points.emplace_back(-10.0 + (i % 1000) * 0.02, -5.0 + (i / 1000) * 0.05);
        PathsConcept group;
        group.paths.push_back(std::move(path));
        auto line = std::make_shared<PolylineEntity>();
        QCOMPARE(line->changePaths(std::move(group)), kErrSuccess);
        canvas->doc->addShape(ShapeList {line});
        ZurPenArray pens = canvas->doc->getZurPenArray();
        // The repeat is set on the pen and not in the request, so it multiplies the vectors inside
        // one job, while the stored count of 2 only repeats the job.
        pens[0].markCount = 200;
        canvas->doc->setZurPenArray(pens);
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });
        // Kept to show that nothing was armed either. In the safe marking row that is the point: a
        // job waiting for the switch would not yet have reported any state.
        const size_t armedBefore = sim->lastJob().vectors.size();

        panel->slot_btnMarkMainclick();
        quorix::test::waitPast(20);

        const QString text
            = panelText("打标数据太大：一次最多 %1 百万个矢量。请减少标刻次数，或缩小图片、降低其分辨率。")
                  .arg(JobBuilder::kMaxVectors / 1000000)
              + QLatin1Char('\n') + Translate::sdkErrorText(int(kErrTooMuchItems));
        QCOMPARE(boxes.seen, QStringList {tip(text)});
        QVERIFY(!status.seen());
        QCOMPARE(reportedStates(), 0);
        QCOMPARE(sim->lastJob().vectors.size(), armedBefore);
    }

    // ---- Focus -----------------------------------------------------------------------------------

    // Without a focus input the two focus outputs are on for exactly as long as the focusing run's
    // status dialog is open.
    void focusWithoutInputSwitchesTheOutputs()
    {
        canvas->addRect(-5, -5, 10, 10);
        editDefaultSet([](ZurLaserSet& l) {
            // Outputs 3 and 4 are bits 0x08 and 0x10, together the mask 0x18 used in the checks
            // below.
            l.RGpo.index = 3;
            l.fcous1Gpo.index = 4;
        });
        QSignalSpy outputs(relay, &MesObject::signal_gpio_changed);
        uint32_t whileOpen = 0;
        QString text;
        OnModal<MarkStatusDlg> status([&](MarkStatusDlg* d) {
            // The controller switches its outputs on its own thread.
            waitFor([&] { return (sim->outputs() & 0x18u) == 0x18u; }, 2000);
            whileOpen = sim->outputs() & 0x18u;
            text = d->findChild<QLabel*>(QStringLiteral("label_tip"))->text();
            d->findChild<QPushButton*>(QStringLiteral("btn_stop"))->click();
        });

        panel->on_focus_clicked();

        QVERIFY(status.seen());
        QCOMPARE(whileOpen, 0x18u);
        QCOMPARE(text, QCoreApplication::translate("MarkStatusDlg", "In Focus Indication..."));
        QVERIFY(waitFor([&] { return (sim->outputs() & 0x18u) == 0u; }));
        // The outputs can already be off while the signals about them are still on their way, so
        // the signals are waited for separately.
        QVERIFY(waitFor([&] { return outputs.count() >= 4; }));
        QList<int> masks;
        for (const QList<QVariant>& o : outputs)
            if (o.at(1).toInt() == 1)
                masks << int(o.at(2).value<uint64_t>() & 0x18u);
        // Output 3 goes on first, then output 4; then 3 goes off, then 4. The order is checked,
        // not just the end state.
        QCOMPARE(masks, (QList<int> {0x08, 0x18, 0x10, 0x00}));
    }

    // Goes through four answers of the focus button in a fixed order, each relying on the state
    // the one before left: a search still to do, a focus already found, a failed search and no
    // device.
    void focusWithInputWired()
    {
        canvas->addRect(-5, -5, 10, 10);
        editDefaultSet([](ZurLaserSet& l) { l.fcousGpi.index = 2; });
        // A failed search leaves the focus still to be found.
        sim->setFocusFail(true);
        client->doLaserTemp(nullptr, ZurLaserSet(), ZurPenParam());
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        sim->setFocusFail(false);
        quorix::test::waitPast(20);
        boxes.seen.clear();

        // A focus still to be found runs the search behind the focus status dialog.
        QVERIFY(client->isFcousState());
        // The handler does nothing, so the dialog has to close by itself when the search ends.
        OnModal<FcousStatusDlg> focusing([](FcousStatusDlg*) {});
        panel->on_focus_clicked();
        QVERIFY(focusing.seen());
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        QVERIFY(!client->isFcousState());

        boxes.seen.clear();
        panel->on_focus_clicked();
        QCOMPARE(boxes.seen, QStringList {tip(panelText("已经对焦成功"))});

        boxes.seen.clear();
        sim->setFocusFail(true);
        panel->on_focus_clicked();
        QCOMPARE(boxes.seen, QStringList {tip(panelText("对焦失败，请手动对焦"))});

        boxes.seen.clear();
        // Left to the end because the steps above need the device; the next init() opens it again.
        ZurDevMgr::instance()->removeDev(ZurDevMgr::instance()->getCurrentDev());
        panel->on_focus_clicked();
        QCOMPARE(boxes.seen, QStringList {tip(Translate::sdkErrorText(static_cast<int>(kErrDeviceInvalid)))});
    }

    // ---- Device parameters -------------------------------------------------------------------------

    void deviceParameterDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("cancelled") << false;
        QTest::newRow("accepted") << true;
    }

    void deviceParameterDialog()
    {
        QFETCH(bool, accept);
        editDefaultSet([](ZurLaserSet& l) { l.MaxS = 5000; });
        ZurParamMgr::instance()->save(0);
        const QString path = ZurParamMgr::paramFilePath(0);
        const QByteArray before = readBytes(path);
        QVERIFY(!before.isEmpty());
        // The file now holds 5000 and the memory 4321. Because they differ, the file shows whether
        // closing the dialog saved anything.
        editDefaultSet([](ZurLaserSet& l) { l.MaxS = 4321; }); // memory only so far
        // Starts at -1, so that the 0 expected later must have come from the dialog.
        int source = -1;
        OnModal<ConfigParamDlg> dialog([&](ConfigParamDlg* d) {
            source = d->source();
            d->findChild<QPushButton*>(QLatin1String(accept ? "btnOK" : "btnCancel"))->click();
        });

        panel->on_slot_mainAct(idOf(MainActionId::KeyDeviceParameters));

        QVERIFY(dialog.seen());
        QCOMPARE(source, 0);
        if (!accept) {
            QCOMPARE(readBytes(path), before);
            return;
        }
        QVERIFY(readBytes(path) != before);
        // Overwrites the set in memory before loading, so the 4321 found afterwards can only come
        // from the file.
        ZurParamMgr::instance()->setZurParam(ZurParam(), 0);
        QCOMPARE(ZurParamMgr::instance()->load(0), kErrSuccess);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).getParam("default").MaxS, 4321);
    }

    // ---- Direct marking --------------------------------------------------------------------------

    void markDirect()
    {
        canvas->addRect(-5, -5, 10, 10);
        // Nothing is selected, so a direct mark that respected this option would find no shape.
        // The four edges below show that it is set aside for the run.
        panel->findChild<QCheckBox*>(QStringLiteral("ckB_Select"))->setChecked(true);

        QVERIFY(panel->markDirect(1, false));
        // Waits for a reported run and for the ready state together. The ready state alone would
        // also be true before the run has started.
        QVERIFY(waitFor([this] { return markedAtAll() && sim->markState() == MarkStateReady; }));
        // One part, every shape: the selection option is restored afterwards.
        QCOMPARE(sim->lastJob().parts, 1);
        QCOMPARE(sim->lastJob().count(JobKind::Mark), size_t(4));
        QVERIFY(panel->ctrlData().selectionOnly);
        // The run made one part, but the stored count must still be the 2 from init(): the
        // override is not to be left in the settings.
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).markCtrl.count, 2);
        QCOMPARE(boxes.seen, QStringList());
    }

    // Unlike the Mark button in refusals(), direct marking without a device shows no box; the
    // caller gets only the false result.
    void markDirectRefusals_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("no device") << "no device" << QStringList();
        QTest::newRow("flame") << "flame" << QStringList {tip(panelText("检测到高温或者设备倾斜"))};
    }

    void markDirectRefusals()
    {
        QFETCH(QString, cause);
        // This local hides the member of the same name, hence the this-> in the comparison below.
        QFETCH(QStringList, boxes);
        canvas->addRect(-5, -5, 10, 10);
        if (cause == QLatin1String("no device")) {
            ZurDevMgr::instance()->removeDev(ZurDevMgr::instance()->getCurrentDev());
        } else {
            sim->setFlame(true);
            QVERIFY(waitFor([this] { return client->isFlameState(); }));
        }
        quorix::test::waitPast(10);
        states->clear();

        QVERIFY(!panel->markDirect(1, false));
        quorix::test::waitPast(20);

        QCOMPARE(this->boxes.seen, boxes);
        QCOMPARE(reportedStates(), 0);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).markCtrl.count, 2);
    }

    // ---- Axis runs -------------------------------------------------------------------------------

    void axisRunPreparation_data()
    {
        QTest::addColumn<int>("markType");
        QTest::addColumn<int>("axisKind");
        QTest::newRow("roller") << 1 << 1;
        QTest::newRow("expansion") << 2 << 0;
        QTest::newRow("clamp") << 3 << 2;
    }

    // Each kind of axis gets its own id (2, 3, 4) and its own pitch (11, 12, 13), so a value that
    // lands in the wrong place can be traced to the kind it was taken from.
    void axisRunPreparation()
    {
        QFETCH(int, markType);
        QFETCH(int, axisKind);
        ZurParam set;
        ZurExtMarkerParam& ext = set.extMarkerPar;
        ext.rotMovePar.axisId = 2;
        ext.rotMovePar.bExtFlag = true;
        ext.rotMoveParExt.axset.screwPitch = 11.0f;
        ext.rollerPar.axisId = 3;
        ext.rollerParExt.axset.screwPitch = 12.0f;
        ext.clampPar.axisId = 4;
        ext.clampParExt.axset.screwPitch = 13.0f;
        // A diameter of 20 gives about 62.83, far from the three pitches, so the clamp case cannot
        // pass by using the pitch 13 stored for it.
        const float c = MarkRequest::circumference(20.0f);
        QCOMPARE(c, static_cast<float>(20.0 * 3.141592653589793));

        MarkRequest::AxisRun run;
        // Changes the set passed in, copying the pitch into the "default" laser set's axis with
        // the matching id, and fills run with the control record.
        QVERIFY(MarkRequest::prepareAxisRun(set, markType, c, run));

        QCOMPARE(run.axisKind, axisKind);
        const std::vector<ExtAxisPar>& axes = set.getParam("default").extAxes;
        switch (markType) {
        case 1:
            QCOMPARE(axes[3].axset.screwPitch, 12.0f);
            QCOMPARE(run.control, ext.rollerPar);
            break;
        case 2:
            QCOMPARE(axes[2].axset.screwPitch, 11.0f);
            QCOMPARE(run.control.axisId, 2);
            // The flag was set to true above, so the expansion run must have cleared it in its own
            // copy of the record.
            QVERIFY(!run.control.bExtFlag);
            break;
        case 3:
            // The clamp turns the workpiece: one turn moves it by its circumference.
            QCOMPARE(axes[4].axset.screwPitch, c);
            QCOMPARE(run.control.axisId, 4);
            break;
        }
        MarkRequest::AxisRun none;
        // A plane type has no axis run: the call returns false and must leave the set exactly as
        // it was.
        ZurParam untouched = set;
        QVERIFY(!MarkRequest::prepareAxisRun(untouched, 0, c, none));
        QCOMPARE(untouched, set);
    }

    // An axis id outside the laser set's axis list changes no axis.
    void axisRunWithUnknownAxisId()
    {
        ZurParam set;
        set.extMarkerPar.rollerPar.axisId = 99;
        const std::vector<ExtAxisPar> axes = set.getParam("default").extAxes;
        MarkRequest::AxisRun run;
        // The call still succeeds with id 99, so the caller gets no sign of it from the result;
        // the pitch is just not written anywhere.
        QVERIFY(MarkRequest::prepareAxisRun(set, 1, 0.0f, run));
        QCOMPARE(set.getParam("default").extAxes, axes);
    }

    // Runs the preparation through the real button: axis 1 with pitch 7.5 is stored as a roller
    // setting and has to turn up in the laser set's axis list.
    void rollerMarkSendsTheAxisRecord()
    {
        canvas->addRect(-5, -5, 10, 10);
        setMarkType(MarkRequest::MarkTypeRoller);
        ZurParam set = ZurParamMgr::instance()->getZurParam(0);
        set.extMarkerPar.rollerPar.axisId = 1;
        set.extMarkerPar.rollerParExt.axset.screwPitch = 7.5f;
        ZurParamMgr::instance()->setZurParam(set, 0);
        editDefaultSet([](ZurLaserSet& l) {
            l.redLightGpo_a.index = 5;
            l.redLightGpo_b.index = 6;
        });
        // Outputs 5 and 6 are bits 0x20 and 0x40, together 0x60. They are switched on and
        // confirmed first, so that finding them off later proves the run switched them off.
        ZurDevMgr::instance()->setGpoValue(5, true);
        ZurDevMgr::instance()->setGpoValue(6, true);
        QVERIFY(waitFor([this] { return (sim->outputs() & 0x60u) == 0x60u; }));

        panel->slot_btnMarkMainclick();

        QVERIFY(markedAtAll());
        QCOMPARE(panel->ctrlData().mode, MarkRequest::kModeAxis);
        QCOMPARE(panel->ctrlData().extParam.axisKind(), 1);
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).getParam("default").extAxes[1].axset.screwPitch, 7.5f);
        // The red light outputs are off for an axis run.
        QVERIFY(waitFor([this] { return (sim->outputs() & 0x60u) == 0u; }));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestMarkRequest test;
    // The result is kept until the client processes have been shut down, and it becomes the exit
    // code by which a failed test is noticed.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_mark_request.moc"
