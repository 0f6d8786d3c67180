// The rotary motion pages, the extension-axis page and dialog, and the roller, clamp, expansion and
// Z-axis dialogs on real widgets against the simulated controller: conversions and clamps of the
// pages, test runs and calibration of the axis page, what OK, Cancel and Reset store in the
// parameter manager, the parameter file and the controller, the messages of a failed store, and a
// roller run marked through the real main window.
#include "Children.h"
#include "MainWindowStart.h"
#include "MarkWindowFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "panels/device/DeviceParamCopy.h"
#include "panels/marking/AxisTurnDialog.h"
#include "panels/marking/MarkRequest.h"
#include "panels/marking/MarkSet.h"
#include "panels/settings/AxisSettingDialog.h"
#include "panels/settings/AxisSettingWidget.h"
#include "panels/settings/RotaryModeDialog.h"
#include "panels/settings/RotaryMotionPage.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CLineEdit.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CNumberIntEdit.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace marktest;

namespace {

// An edition that offers roller marking.
class RollerEdition final : public IOEMObject {
public:
    // The edition reports a fixed name, refuses each admin password and offers no toolbar parts,
    // so the tests run with nothing but the roller switch turned on.
    const char* name() const override { return "TEST"; }
    bool adminPassword(QString&) const override { return false; }
    // One key answers 1 and every other key answers 0, so a feature that is looked up here under
    // another name reads as off. A test that needs a further feature has to add its key here.
    QVariant value(const QString& key) const override { return key == QLatin1String("ModeSupportROLLER") ? 1 : 0; }
    QWidget* createToolbarParts(QWidget*) override { return nullptr; }
    void retranslateToolbarParts() override { }
    // The object is created with new in initTestCase and no code in this file deletes it, so
    // release has to do that itself. It must therefore not be created on the stack.
    void release() override { delete this; }
};

using quorix::test::child;

// Selecting everything first makes the typed keys replace the old value instead of being added to
// it. Real key events are used because they pass through the editor's validator and emit
// textEdited, which setText does not do. The edit has to be enabled, since a disabled widget takes
// no keys.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// A file that cannot be opened gives an empty array, the same result as an empty file. Comparisons
// of before and after therefore only say something when the file existed at the start, which init
// ensures by saving it.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The set comes back by value. Tests change their copy and have to hand it back with setZurParam
// before a dialog can see the change.
ZurParam set0()
{
    return ZurParamMgr::instance()->getZurParam(0);
}

// The kind numbers are shared by the helpers and data tables here: 0 roller, 1 clamp, 2 expansion.
// The page has no parent, so the caller owns it and has to delete it.
RotaryMotionPage* makePage(int kind)
{
    if (kind == 0)
        return new RollerWidget();
    if (kind == 1)
        return new ClampWidget();
    return new WhirlHitWidget();
}

// Uses the same numbers as makePage, with 3 added for the Z axis, which has a dialog but no motion
// page. Without a parent the caller owns the dialog.
RotaryModeDialog* makeDialog(int kind, QWidget* parent = nullptr)
{
    switch (kind) {
    case 0:
        return new RollerDialog(parent);
    case 1:
        return new ClampDialog(parent);
    case 2:
        return new WhirlHitDialog(parent);
    default:
        return new AxisZDialog(parent);
    }
}

// There is no motion data for the Z axis: kind 3 would fall through to the expansion's data.
// Callers that also run with kind 3 have to leave it out or loop over 0 to 2 only.
ZurRotMoveCtrlData motionOf(const ZurParam& p, int kind)
{
    return kind == 0 ? p.extMarkerPar.rollerPar : kind == 1 ? p.extMarkerPar.clampPar : p.extMarkerPar.rotMovePar;
}

// Unlike the motion data, the axis settings exist for all four kinds, so kind 3 has its own member
// here.
ExtAxisPar axisOf(const ZurParam& p, int kind)
{
    switch (kind) {
    case 0:
        return p.extMarkerPar.rollerParExt;
    case 1:
        return p.extMarkerPar.clampParExt;
    case 2:
        return p.extMarkerPar.rotMoveParExt;
    default:
        return p.extMarkerPar.axisZParExt;
    }
}

// Driver timing is kept apart from the axis settings, one block for each kind, and is looked up by
// the same numbers.
ExtAxisDriverPar driverOf(const ZurParam& p, int kind)
{
    switch (kind) {
    case 0:
        return p.extMarkerPar.rollerDriverPar;
    case 1:
        return p.extMarkerPar.clampDriverPar;
    case 2:
        return p.extMarkerPar.rotMoveDriverPar;
    default:
        return p.extMarkerPar.axisZDriverPar;
    }
}

} // namespace

// All tests share one simulator, one parameter manager and one parameter file. What a test changes
// there stays until init puts it back, so a test may rely on the starting state but must not rely
// on what an earlier one left.
class TestRotaryAxes : public QObject, OnSimulator {
    Q_OBJECT

    ZurParam m_set0;
    // Collects the texts of the boxes that opened during the current test, in order, without the
    // dialog started by runDialog. An empty list therefore proves that no message came up.
    QStringList m_boxes;
    // A test may set this to answer boxes itself. While it is empty, the standard answers in init
    // apply.
    std::function<int(const BoxRequest&)> m_onBox;
    // The hook compares each box with this pointer to tell the dialog under test from the messages
    // it raises.
    QDialog* m_running = nullptr;
    int m_answer = 0;

    // Runs the dialog and answers it: 1 presses OK, 0 Cancel.
    int runDialog(QDialog* dialog, int answer)
    {
        // Both members have to be set before exec, because the hook is asked for the answer while
        // exec runs. The pointer is cleared afterwards so that a later box which happens to get
        // the same address is not mistaken for this dialog.
        m_running = dialog;
        m_answer = answer;
        const int result = dialog->exec();
        m_running = nullptr;
        return result;
    }

private slots:
    void initTestCase()
    {
        // The edition is installed before anything else is opened, so that whatever asks for its
        // features later gets this one's answers.
        CApp::instance()->setOemObject(new RollerEdition);
        openSimulator();
        // This copy is the baseline for the whole run: init writes it back before each test, and
        // several tests compare against it to show what did not change.
        m_set0 = set0();
    }

    // Qt Test calls this before every test function and every data row. It restores the
    // parameters, the clock and the box answers, so that one row cannot affect the next.
    void init()
    {
        ZurParamMgr::instance()->setZurParam(m_set0, 0);
        // Restoring memory alone would not be enough: several tests compare the bytes of the
        // parameter file or load it again, so the file has to hold the baseline too.
        QCOMPARE(ZurParamMgr::instance()->save(0, static_cast<const wchar_t*>(nullptr)), kErrSuccess);
        ZurSim::instance()->setTimeScale(1.0);
        m_boxes.clear();
        m_onBox = nullptr;
        DialogAnswerHook::setForTests([this](const BoxRequest& r) -> int {
            // The dialog under test gets the answer chosen in runDialog and is not recorded.
            // Without this branch its own text would land in m_boxes, and the checks for an empty
            // list would fail.
            if (r.box == m_running)
                return m_answer;
            // Recording comes before the test's own handler, so a text is kept even when the
            // handler answers the box.
            m_boxes << r.text;
            if (m_onBox)
                return m_onBox(r);
            // Unexpected boxes are answered too, or a test would hang in a modal loop: 0 cancels a
            // dialog, Ok closes a message box.
            return r.kind == BoxRequest::Dialog ? 0 : int(CMessageBox::Ok);
        });
    }

    // ---- Motion pages ---------------------------------------------------------------------------

    void freshPageReadsDefaults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("roller") << 0;
        QTest::newRow("clamp") << 1;
        QTest::newRow("expansion") << 2;
    }
    // setParam only stores the values and updateUI is left out on purpose, so the controls are
    // still empty when updateParam reads them. The odd 7 and 99 show which fields are really read
    // from a control and which keep what was stored.
    void freshPageReadsDefaults()
    {
        QFETCH(int, kind);
        std::unique_ptr<RotaryMotionPage> page(makePage(kind));
        ZurRotMoveCtrlData odd;
        odd.fAccSpeed = odd.fSpeedMotor = odd.fAccSpeedMotor = odd.fSpeedScan = 7.0f;
        odd.fAccSpeedScan = odd.fSamePosFilter = odd.fSharpArcFilter = 7.0f;
        odd.workAreaWidth_WhirlHit = 99.0f;
        page->setParam(odd); // not shown: the empty controls are what is read
        page->updateParam();
        const ZurRotMoveCtrlData r = page->getParam();
        for (float v : {r.fAccSpeed, r.fSpeedMotor, r.fAccSpeedMotor, r.fSpeedScan, r.fAccSpeedScan, r.fSamePosFilter,
                        r.fSharpArcFilter})
            QCOMPARE(v, 0.0f);
        // An empty step field gives 1 and not 0, because its range starts at 1; numberEditsClamp
        // tests that limit.
        QCOMPARE(r.fSpeedStep, 1.0f);
        QCOMPARE(r.nProjectType, 0);
        // Only the expansion page has a field for this width, and its empty field reads as the
        // lower limit 1. The roller and clamp pages leave the stored 99 untouched.
        QCOMPARE(r.workAreaWidth_WhirlHit, kind == 2 ? 1.0f : 99.0f);
        QVERIFY(r.bMarkToZero && r.bRedMarkToZero);
    }

    void numberEditsClamp_data()
    {
        QTest::addColumn<float>("step");
        QTest::addColumn<QString>("stepShown");
        QTest::addColumn<float>("width");
        QTest::addColumn<QString>("widthShown");
        // The two editors turn fractions into whole numbers differently: the step drops them, 3.7
        // to 3, while the width rounds, 12.6 to 13. The other rows give the ranges, 1 to 10 for
        // the step and 1 to 2000 for the width.
        QTest::newRow("fractions") << 3.7f << "3" << 12.6f << "13";
        QTest::newRow("below") << 0.0f << "1" << 0.0f << "1";
        QTest::newRow("above") << 25.0f << "10" << 5000.0f << "2000";
    }
    void numberEditsClamp()
    {
        QFETCH(float, step);
        QFETCH(QString, stepShown);
        QFETCH(float, width);
        QFETCH(QString, widthShown);
        WhirlHitWidget page;
        ZurRotMoveCtrlData r;
        r.fSpeedStep = step;
        r.workAreaWidth_WhirlHit = width;
        page.setParam(r);
        page.updateUI();
        QCOMPARE(child<QLineEdit>(&page, "SpeedInterpolationThreshold")->text(), stepShown);
        QCOMPARE(child<QLineEdit>(&page, "leFiledAreSize_factor")->text(), widthShown);
        page.updateParam();
        // What comes back is the number shown, not the one stored: a step of 3.7 returns as 3. A
        // value outside the range is thus changed by showing and reading it, even without an edit.
        QCOMPARE(page.getParam().fSpeedStep, stepShown.toFloat());
        QCOMPARE(page.getParam().workAreaWidth_WhirlHit, widthShown.toFloat());
    }

    // Fixed notation without exponent, six digits in general notation; a value the display rounds
    // survives when nobody edits it; edited text that is no number is 0 (kept as specified).
    void plainFieldNotation()
    {
        RollerWidget page;
        ZurRotMoveCtrlData r;
        r.fAccSpeed = 900000.0f;
        r.fSpeedMotor = 62.8f;
        // This value needs more than six digits, so the display loses some of them. Reading it
        // back from the text would give 1234570; the later check for 1234567.5 shows that an
        // unedited field returns the stored value.
        r.fSpeedScan = 1234567.5f;
        r.fSamePosFilter = 0.01f;
        // Both flags start as false so that the true found at the end can only come from
        // updateParam, which sets them whatever was stored.
        r.bMarkToZero = r.bRedMarkToZero = false;
        page.setParam(r);
        page.updateUI();
        QCOMPARE(child<QLineEdit>(&page, "JointAcceleration")->text(), QStringLiteral("900000"));
        QCOMPARE(child<QLineEdit>(&page, "RollerMaxSpeed")->text(), QStringLiteral("62.8"));
        QCOMPARE(child<QLineEdit>(&page, "GalvanometerMaxSpeed")->text(), QStringLiteral("1.23457e+06"));
        // The field held 0.01 before. Its result of 0 shows that unreadable text neither keeps the
        // old value nor blocks the reading of the other fields.
        typeInto(child<QLineEdit>(&page, "DeduplicationThreshold"), QStringLiteral("abc"));
        typeInto(child<QLineEdit>(&page, "SharpArcThreshold"), QStringLiteral("0.25"));
        page.updateParam();
        const ZurRotMoveCtrlData back = page.getParam();
        QCOMPARE(back.fAccSpeed, 900000.0f);
        QCOMPARE(back.fSpeedMotor, 62.8f);
        QCOMPARE(back.fSpeedScan, 1234567.5f);
        QCOMPARE(back.fSamePosFilter, 0.0f);
        QCOMPARE(back.fSharpArcFilter, 0.25f);
        QVERIFY(back.bMarkToZero && back.bRedMarkToZero);
    }

    void placementMode_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shownIndex");
        QTest::addColumn<int>("readBack");
        // The value 5 has no entry in the list, and the pages differ in how they take it: the
        // clamp page shows no selection and reads back -1, while the expansion page falls back to
        // entry 1.
        QTest::newRow("roller upright") << 0 << 1 << 1 << 1;
        QTest::newRow("clamp unknown") << 1 << 5 << -1 << -1;
        QTest::newRow("expansion unknown") << 2 << 5 << 1 << 1;
        QTest::newRow("expansion sideways") << 2 << 0 << 0 << 0;
    }
    void placementMode()
    {
        QFETCH(int, kind);
        QFETCH(int, stored);
        QFETCH(int, shownIndex);
        QFETCH(int, readBack);
        std::unique_ptr<RotaryMotionPage> page(makePage(kind));
        ZurRotMoveCtrlData r;
        r.nProjectType = stored;
        page->setParam(r);
        page->updateUI();
        QCOMPARE(child<QComboBox>(page.get(), "PlacementMode")->currentIndex(), shownIndex);
        page->updateParam();
        QCOMPARE(page->getParam().nProjectType, readBack);
    }

    // ---- Axis page ------------------------------------------------------------------------------

    void axisNumbers_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("axisId");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("readBack");
        // With no axes, or with an axis number past the end of the list, the box has no current
        // entry and its index is -1. Reading the page then has to give axis 0, so that no negative
        // number gets into the parameters.
        QTest::newRow("none") << 0 << 1 << -1 << 0;
        QTest::newRow("outside") << 3 << 5 << -1 << 0;
        QTest::newRow("second") << 3 << 1 << 1 << 1;
    }
    void axisNumbers()
    {
        QFETCH(int, count);
        QFETCH(int, axisId);
        QFETCH(int, current);
        QFETCH(int, readBack);
        AxisSettingWidget page;
        ExtAxisPar axis;
        axis.axset.axisId = axisId;
        page.setParam(axis, count);
        auto* ids = child<QComboBox>(&page, "AxisID");
        QCOMPARE(ids->count(), count);
        QCOMPARE(ids->currentIndex(), current);
        page.readUi();
        QCOMPARE(page.getParam().axset.axisId, readBack);
        QVERIFY(page.getParam().axset.axisEnable);
        QCOMPARE(page.getParam().axset.maxRunS, 320.0f);
    }

    void testPulses_data()
    {
        QTest::addColumn<int>("pitchPulse");
        QTest::addColumn<float>("pitch");
        QTest::addColumn<double>("distance");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("pulses");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        // Millimetres are divided by the pitch and multiplied by the pulses per pitch: 5 / 10 *
        // 12800 = 6400. Angles are taken as part of 360 degrees: 90 / 360 * 3200 = 800. Pulses are
        // used directly with the fraction dropped, so 7.9 gives 7.
        QTest::newRow("mm") << 12800 << 10.0f << 5.0 << 0 << false << true << 6400;
        QTest::newRow("mm reverse") << 12800 << 10.0f << 5.0 << 0 << true << true << -6400;
        QTest::newRow("angle") << 3200 << 10.0f << 90.0 << 2 << false << true << 800;
        QTest::newRow("pulse") << 3200 << 10.0f << 7.9 << 1 << false << true << 7;
        // 10.7374182355 / 0.5 * 100000000 is just above 2147483647, and the fraction is dropped
        // before the sign is applied. This is the largest count that is accepted in either
        // direction.
        QTest::newRow("mm, 2^31 - 1, reverse")
            << 100000000 << 0.5f << 10.7374182355 << 0 << true << true << -2147483647;
        // 81920 / 5 * 131072 is 16384 * 131072, exactly 2^31 and one more than an int holds. The
        // reversed count would fit into an int but is refused as well, so the limit is the same
        // both ways.
        QTest::newRow("mm, 2^31") << 131072 << 5.0f << 81920.0 << 0 << false << false << 0;
        QTest::newRow("mm, 2^31, reverse") << 131072 << 5.0f << 81920.0 << 0 << true << false << 0;
        // A pitch of 0 would mean a division by zero, and a distance that is not a number passes
        // through every calculation. Both have to be caught before the result is turned into an
        // int, because that conversion is undefined for such values.
        QTest::newRow("no pitch") << 3200 << 0.0f << 5.0 << 0 << false << false << 0;
        QTest::newRow("no number") << 3200 << 10.0f << nan << 2 << false << false << 0;
    }
    void testPulses()
    {
        QFETCH(int, pitchPulse);
        QFETCH(float, pitch);
        QFETCH(double, distance);
        QFETCH(int, unit);
        QFETCH(bool, reverse);
        QFETCH(bool, sent);
        QFETCH(int, pulses);
        ExtAxisPar axis;
        axis.axset.pitchPulse = pitchPulse;
        axis.axset.screwPitch = pitch;
        // The start value is one that no row expects. If it is still there after a refusal, the
        // function has left the output alone, and callers must not use it in that case.
        int out = 12345;
        QCOMPARE(AxisSettingWidget::testPulses(axis, distance, unit, reverse, out), sent);
        QCOMPARE(out, sent ? pulses : 12345);
    }

    // A test distance or angle whose pulses are past what the controller takes is refused with the
    // axis dialog's message and sends nothing; one within is sent exactly, the way asked. Typed on
    // the page, each within its editor's range.
    void testRunAtTheRangeOfAPulseCount_data()
    {
        QTest::addColumn<int>("pitchPulse");
        QTest::addColumn<QString>("pitch");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("pulses"); // 0: refused
        QTest::newRow("mm, 99,999 mm") << 131072 << "5" << 0 << "99999" << false << 0;
        QTest::newRow("mm, 99,999 mm, reverse") << 131072 << "5" << 0 << "99999" << true << 0;
        QTest::newRow("mm, 2^31") << 131072 << "5" << 0 << "81920" << false << 0;
        // One hundredth of a millimetre below the limit is worth 0.01 / 5 * 131072 = 262.144
        // pulses. That leaves 2147483385.856, which is cut to 2147483385; rounding would give one
        // pulse more.
        QTest::newRow("mm, last within") << 131072 << "5" << 0 << "81919.99" << false << 2147483385;
        QTest::newRow("mm, last within, reverse") << 131072 << "5" << 0 << "81919.99" << true << -2147483385;
        QTest::newRow("degree, 99,999") << 100000000 << "5" << 2 << "99999" << false << 0;
        QTest::newRow("degree, 99,999, reverse") << 100000000 << "5" << 2 << "99999" << true << 0;
        // At 90000000 pulses a turn, one degree is 250000 pulses. So 8589.94 degrees make
        // 2147485000, past the limit, while 8589.93 make 2147482500 and still fit.
        QTest::newRow("degree, past") << 90000000 << "5" << 2 << "8589.94" << false << 0;
        QTest::newRow("degree, last within") << 90000000 << "5" << 2 << "8589.93" << false << 2147482500;
        QTest::newRow("degree, last within, reverse") << 90000000 << "5" << 2 << "8589.93" << true << -2147482500;
        QTest::newRow("pulse, the editor's most, reverse") << 3200 << "5" << 1 << "99999" << true << -99999;
    }
    void testRunAtTheRangeOfAPulseCount()
    {
        QFETCH(int, pitchPulse);
        QFETCH(QString, pitch);
        QFETCH(int, unit);
        QFETCH(QString, distance);
        QFETCH(bool, reverse);
        QFETCH(int, pulses);
        ZurSim::instance()->setTimeScale(1e-9); // a turn of two billion pulses is over at once
        ExtAxisPar sentinel;
        sentinel.axset.axisId = -7;
        // A move with the impossible axis number -7 is sent first, so the simulator's last move is
        // a known one. If it is still the last move after the click, the page sent nothing.
        QCOMPARE(client->doMoveAxisPulse(dev, sentinel, 0, true), kErrSuccess);

        AxisSettingWidget page;
        ExtAxisPar axis;
        axis.axset.axisId = 1;
        page.setParam(axis, 4);
        // The group box is checkable, and Qt disables the children of an unchecked one. Without
        // this line the typed keys and the click on the run button would have no effect.
        child<QGroupBox>(&page, "gbox_test")->setChecked(true);
        typeInto(child<QLineEdit>(&page, "edit_pulse"), QString::number(pitchPulse));
        typeInto(child<QLineEdit>(&page, "edit_distance"), pitch);
        auto* units = child<QComboBox>(&page, "cmb_dis_unit");
        // The unit is found by its data value and not by its position, so the test does not depend
        // on the order of the entries.
        units->setCurrentIndex(units->findData(unit));
        typeInto(child<QLineEdit>(&page, "edit_test_distance"), distance);
        child<QCheckBox>(&page, "check_test_reverse")->setChecked(reverse);
        page.readUi();
        // Confirms that the editors took the numbers as typed. Had one of them clamped its value,
        // the row would go on to test a different pulse count without anyone noticing.
        QCOMPARE(page.getParam().axset.pitchPulse, pitchPulse); // each within its editor's range
        QCOMPARE(page.getTestPar().distance, distance.toDouble());
        child<QPushButton>(&page, "btn_test_run")->click();
        auto* state = child<QLabel>(&page, "label_test_state");
        // A refused run never starts, so there is no end to wait for. An accepted one first leaves
        // the label empty, then shows the running text, and is over only when a third text
        // appears.
        if (pulses != 0)
            QVERIFY(waitFor(
                [state] { return !state->text().isEmpty() && state->text() != AxisSettingWidget::tr("运行中…"); }));
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));

        ExtAxisPar sent;
        int sentPulses = 0;
        QVERIFY(sim->lastAxisMove(sent, sentPulses));
        if (pulses == 0) {
            // Exactly one message is expected; a second one would make the lists differ.
            QCOMPARE(m_boxes, QStringList {AxisTurnDialog::pulseCountRefusal()});
            QCOMPARE(sent.id(), -7); // nothing reached the controller
            QVERIFY(state->text().isEmpty());
        } else {
            QCOMPARE(m_boxes, QStringList());
            QCOMPARE(sent.id(), 1);
            QCOMPARE(sentPulses, pulses);
            QCOMPARE(state->text(), AxisSettingWidget::tr("运行完成"));
        }
    }

    // Run on the page: the controller moves the axis by the test distance (move mode 0), the
    // page is busy meanwhile and usable again afterwards.
    void testRunMovesTheAxis()
    {
        AxisSettingWidget page;
        ExtAxisPar axis;
        axis.axset.axisId = 2;
        axis.axset.pitchPulse = 12800;
        axis.axset.screwPitch = 10.0f;
        // The stored move mode is deliberately not 0, so that the 0 seen by the controller at the
        // end proves that the page sets the mode for a test run itself.
        axis.mvMode = 3;
        page.setParam(axis, 4);
        child<QGroupBox>(&page, "gbox_test")->setChecked(true);
        typeInto(child<QLineEdit>(&page, "edit_test_distance"), QStringLiteral("5"));
        child<QCheckBox>(&page, "check_test_reverse")->setChecked(true);
        child<QPushButton>(&page, "btn_test_run")->click();
        auto* state = child<QLabel>(&page, "label_test_state");
        // The click returns before the page shows any state; the busy state arrives later through
        // the event loop. That is why the next step waits for the run button to be disabled
        // instead of checking it at once.
        QVERIFY(state->text().isEmpty());
        QVERIFY(waitFor([&page] { return !child<QPushButton>(&page, "btn_test_run")->isEnabled(); }));
        // While the axis moves, its settings are locked and only the stop button can be used, so
        // the values in the controls cannot change during the run.
        QVERIFY(!child<QGroupBox>(&page, "gbox_axis")->isEnabled());
        QVERIFY(child<QPushButton>(&page, "btn_test_stop")->isEnabled());
        QCOMPARE(state->text(), AxisSettingWidget::tr("运行中…"));
        QVERIFY(waitFor([&page] { return child<QPushButton>(&page, "btn_test_run")->isEnabled(); }));
        QVERIFY(child<QGroupBox>(&page, "gbox_axis")->isEnabled());
        // What the move came to stays shown.
        QCOMPARE(state->text(), AxisSettingWidget::tr("运行完成"));
        ExtAxisPar sent;
        int pulses = 0;
        QVERIFY(sim->lastAxisMove(sent, pulses));
        // 5 mm at a pitch of 10 mm and 12800 pulses make 6400, negative because the reverse box is
        // ticked.
        QCOMPARE(pulses, -6400);
        QCOMPARE(sent.id(), 2);
        QCOMPARE(sent.mvMode, 0);
        QVERIFY(sim->redLightOn());
        QVERIFY(m_boxes.isEmpty());
    }

    // A page destroyed while its test move runs waits for it: no crash, no late report.
    void closingDuringATestRun()
    {
        ZurSim::instance()->setTimeScale(1.0);
        auto* page = new AxisSettingWidget();
        ExtAxisPar axis;
        axis.axset.pitchPulse = 3200;
        axis.axset.screwPitch = 1.0f;
        axis.runS = 100.0f;
        page->setParam(axis, 2);
        child<QGroupBox>(page, "gbox_test")->setChecked(true);
        typeInto(child<QLineEdit>(page, "edit_test_distance"), QStringLiteral("20")); // 0.2 s
        child<QPushButton>(page, "btn_test_run")->click();
        // waitIdle with no waiting time returns false while the controller is busy. The page must
        // not be deleted before that point, or the test would pass without a move being under way.
        QVERIFY(waitFor([this] { return !ZurSim::instance()->waitIdle(0); }, 2000));
        delete page;
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        // Events still queued are delivered now that the page is gone, so a report addressed to it
        // would show up here and not in a later test.
        QCoreApplication::processEvents();
    }

    void calibration()
    {
        AxisSettingWidget page;
        ExtAxisPar axis;
        axis.axset.screwPitch = 10.0f;
        page.setParam(axis, 2);
        child<QGroupBox>(&page, "gbox_test")->setChecked(true);
        QString prompt;
        // The handler plays the user: it notes the prompt, types the measured distance and returns
        // 2, the answer with which this input box accepts the text. Capturing the local prompt by
        // reference works because the box only opens while click is running.
        m_onBox = [&prompt](const BoxRequest& r) {
            prompt = r.text;
            auto* edit = r.box->findChild<CLineEdit*>(QStringLiteral("edit_text"));
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("9.8"));
            return 2;
        };
        child<QPushButton>(&page, "btn_test_cal")->click();
        QCOMPARE(prompt, AxisSettingWidget::tr("Please input the actual distance of movement") + "("
                             + AxisSettingWidget::tr("mm") + ")");
        // The pitch goes from 10 to 9.8 and is shown with three decimals. The control is checked
        // first and the parameters after readUi, since the calibration shows its result in the
        // field and readUi takes it from there.
        QCOMPARE(child<QLineEdit>(&page, "edit_distance")->text(), QStringLiteral("9.800"));
        page.readUi();
        QCOMPARE(page.getParam().axset.screwPitch, 9.8f);
    }

    // With a commanded distance of 0 there is nothing to relate a measured distance to. The page
    // has to say so instead of asking for the measurement, which is why exactly one message is
    // expected and the pitch stays at 10.
    void calibrationWithoutADistanceIsRefused()
    {
        AxisSettingWidget page;
        ExtAxisPar axis;
        axis.axset.screwPitch = 10.0f;
        page.setParam(axis, 2);
        child<QGroupBox>(&page, "gbox_test")->setChecked(true);
        typeInto(child<QLineEdit>(&page, "edit_test_distance"), QStringLiteral("0"));
        child<QPushButton>(&page, "btn_test_cal")->click();
        QCOMPARE(m_boxes, QStringList {AxisSettingWidget::tr("The commanded distance must be greater than 0")});
        page.readUi();
        QCOMPARE(page.getParam().axset.screwPitch, 10.0f);
    }

    // The driver timing reaches the controller only after the user changed one of its fields.
    void driverTimingOnlyWhenEdited()
    {
        AxisSettingWidget page;
        ExtAxisPar axis;
        axis.axset.axisId = 3;
        page.setParam(axis, 4);
        ExtAxisDriverPar driver;
        driver.fVoltateCycle = 500.0f;
        page.setDriverPar(driver);
        // The count is taken after setDriverPar, so only writes caused by readUi are measured.
        // Filling the fields from the program must not count as an edit by the user.
        const int before = sim->axisDriverWrites();
        page.readUi();
        QCOMPARE(sim->axisDriverWrites(), before);
        // Typing real keys matters here: it is the user's edit that makes the next readUi write
        // the timing.
        typeInto(child<QLineEdit>(&page, "edit_driverCycle"), QStringLiteral("640"));
        page.readUi();
        // One write for the whole block, addressed to axis 3, the one selected on the page. The
        // first of the four values is the cycle.
        QCOMPARE(sim->axisDriverWrites(), before + 1);
        float values[4] = {};
        QVERIFY(sim->axisDriver(3, values));
        QCOMPARE(values[0], 640.0f);
        QCOMPARE(page.getDriverPar().fVoltateCycle, 640.0f);
    }

    // ---- Extension-axis dialog --------------------------------------------------------------------

    void axisDialogTabsFollowTheSet_data()
    {
        QTest::addColumn<int>("axes");
        QTest::newRow("two") << 2;
        QTest::newRow("five") << 5;
    }
    void axisDialogTabsFollowTheSet()
    {
        QFETCH(int, axes);
        ZurParam param = set0();
        ZurLaserSet laser = param.getParam("default");
        laser.extAxes.resize(size_t(axes));
        // Only the last axis gets the unusual value, so tabs filled in the wrong order or from the
        // wrong axis would be noticed.
        laser.extAxes.back().axset.pitchPulse = 4321;
        param.setParam(laser);
        param.extMarkerPar.rotMovePar.workAreaWidth_WhirlHit = 420.0f;
        AxisSettingDialog dialog;
        dialog.setParam(param);
        auto* tabs = child<QTabWidget>(&dialog, "tabWidget");
        // There is one tab for each axis, followed by a single page for marking while rotating.
        // The last axis is therefore at axes - 1 and the motion page at axes.
        QCOMPARE(tabs->count(), axes + 1);
        QCOMPARE(tabs->tabText(axes - 1), AxisSettingDialog::tr("Axis") + QString::number(axes));
        QCOMPARE(tabs->tabText(axes), AxisSettingDialog::tr("Marking Parameter Settings While Rotating"));
        QCOMPARE(child<QLineEdit>(tabs->widget(axes - 1), "edit_pulse")->text(), QStringLiteral("4321"));

        const int writes = sim->axisDriverWrites();
        QCOMPARE(runDialog(&dialog, 1), 1);
        QCOMPARE(sim->axisDriverWrites(), writes); // OK without edits keeps the controller's timing
        const ZurLaserSet back = dialog.getParam().getParam("default");
        QCOMPARE(int(back.extAxes.size()), axes);
        QCOMPARE(back.extAxes.back().axset.pitchPulse, 4321);
        // An axis is numbered by its place in the set, counted from 0: the fifth axis comes back
        // with number 4, although its tab is labelled 5.
        QCOMPARE(back.extAxes.back().axset.axisId, axes - 1);
        QCOMPARE(dialog.getParam().extMarkerPar.rotMovePar.workAreaWidth_WhirlHit, 420.0f);
    }

    // ---- Rotary mode and Z-axis dialogs ---------------------------------------------------------

    void okStoresEverywhere_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("roller") << 0;
        QTest::newRow("clamp") << 1;
        QTest::newRow("expansion") << 2;
        QTest::newRow("Z axis") << 3;
    }
    void okStoresEverywhere()
    {
        QFETCH(int, kind);
        const QString file = ZurParamMgr::paramFilePath(0);
        // The file and the count of controller writes are noted before the dialog opens, so that
        // any difference later comes from pressing OK.
        const QByteArray fileBefore = fileBytes(file);
        const int blobWrites = sim->paramBlobWrites();
        std::unique_ptr<RotaryModeDialog> dialog(makeDialog(kind));
        auto* tabs = child<QTabWidget>(dialog.get(), "tabWidget");
        QCOMPARE(tabs->count(), kind == 3 ? 1 : 2);
        // isHidden is asked instead of isVisible, because the dialog has not been shown yet and
        // isVisible would be false for every button.
        QCOMPARE(child<QPushButton>(dialog.get(), "btn_reset")->isHidden(), kind == 3);
        typeInto(child<QLineEdit>(tabs->widget(0), "edit_pulse"), QStringLiteral("6400"));
        if (kind != 3)
            typeInto(child<QLineEdit>(tabs->widget(1), "RollerMaxSpeed"), QStringLiteral("41.5"));
        QCOMPARE(runDialog(dialog.get(), 1), 1);
        QVERIFY(m_boxes.isEmpty());

        const ZurParam stored = set0();
        QCOMPARE(axisOf(stored, kind).axset.pitchPulse, 6400);
        // Saving one mode must leave the motor speed of the others as it was. For the Z axis no
        // index matches, so all three have to be unchanged.
        for (int other = 0; other < 3; ++other)
            QCOMPARE(motionOf(stored, other).fSpeedMotor, other == kind ? 41.5f : motionOf(m_set0, other).fSpeedMotor);
        if (kind != 3) {
            QVERIFY(motionOf(stored, kind).bMarkToZero && motionOf(stored, kind).bRedMarkToZero);
            // The axis number is kept twice, in the motion data and in the axis settings. It is
            // chosen on the axis page, and OK has to copy it over so that both name the same axis.
            QCOMPARE(motionOf(stored, kind).axisId, axisOf(stored, kind).axset.axisId);
        }
        // The file holds it ...
        QVERIFY(fileBytes(file) != fileBefore);
        // Memory is set back to the baseline first. Otherwise a load that did nothing would still
        // find the 6400 left by the dialog.
        ZurParamMgr::instance()->setZurParam(m_set0, 0);
        QCOMPARE(ZurParamMgr::instance()->load(0, static_cast<const wchar_t*>(nullptr)), kErrSuccess);
        QCOMPARE(axisOf(set0(), kind).axset.pitchPulse, 6400);
        // ... and so does the controller's copy.
        QVERIFY(sim->paramBlobWrites() > blobWrites);
        // The same step again for the controller: the baseline goes back into memory, so the 6400
        // can only come from the copy read out of the device.
        ZurParamMgr::instance()->setZurParam(m_set0, 0);
        QVERIFY(LoadParamFromDevice());
        QCOMPARE(axisOf(set0(), kind).axset.pitchPulse, 6400);
    }

    // At the size the dialog opens with, every field of its axis page shows its whole value.
    void axisFieldsShowTheirValues_data() { okStoresEverywhere_data(); }
    void axisFieldsShowTheirValues()
    {
        QFETCH(int, kind);
        std::unique_ptr<RotaryModeDialog> dialog(makeDialog(kind));
        dialog->show();
        // The layout only has its final widths once the window is on screen; measuring earlier
        // would give sizes that no user sees.
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* page = child<QTabWidget>(dialog.get(), "tabWidget")->widget(0);
        int checked = 0;
        for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
            // Asks whether the field would be visible if the page were, so fields hidden on
            // purpose are skipped and the result does not depend on the state of the windows
            // around it.
            if (!edit->isVisibleTo(page))
                continue;
            // A value of a few digits with its decimals, or the one it holds when longer.
            const QFontMetrics metrics = edit->fontMetrics();
            const int needed = std::max(metrics.horizontalAdvance(edit->text()),
                                        metrics.horizontalAdvance(QStringLiteral("1000.000")));
            QVERIFY2(edit->contentsRect().width() >= needed, qPrintable(QStringLiteral("%1: %2 of %3 px")
                                                                            .arg(edit->objectName())
                                                                            .arg(edit->contentsRect().width())
                                                                            .arg(needed)));
            ++checked;
        }
        // Guards against a search that finds few or no fields, with which the loop would pass
        // without having checked anything.
        QVERIFY(checked >= 15);
    }

    void resetThenCancelChangesNothing_data()
    {
        okStoresEverywhere_data();
        QTest::newRow("Z axis, Escape") << 3;
    }
    void resetThenCancelChangesNothing()
    {
        QFETCH(int, kind);
        const QByteArray fileBefore = fileBytes(ZurParamMgr::paramFilePath(0));
        const int blobWrites = sim->paramBlobWrites();
        std::unique_ptr<RotaryModeDialog> dialog(makeDialog(kind));
        QPushButton* reset = child<QPushButton>(dialog.get(), "btn_reset");
        // The Z-axis dialog hides its reset button, so for that kind only the cancelling is
        // tested.
        if (kind != 3)
            reset->click();
        QCOMPARE(runDialog(dialog.get(), 0), 0);
        // Reset changes the controls alone until OK is pressed. After Cancel neither memory, nor
        // the file, nor the controller may show a trace of it, hence the three comparisons.
        QVERIFY(set0().extMarkerPar == m_set0.extMarkerPar);
        QCOMPARE(fileBytes(ZurParamMgr::paramFilePath(0)), fileBefore);
        QCOMPARE(sim->paramBlobWrites(), blobWrites);
    }

    // The columns hold only the values in which the modes differ; those common to all three are
    // checked as constants in the test itself.
    void resetThenOkStoresTheTable_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("projection");
        QTest::addColumn<float>("speedMotor");
        QTest::addColumn<float>("accSpeedMotor");
        QTest::addColumn<bool>("toZero");
        QTest::addColumn<bool>("revRot");
        QTest::addColumn<int>("pitchPulse");
        QTest::addColumn<float>("screwPitch");
        QTest::addColumn<float>("startS");
        QTest::addColumn<float>("runS");
        QTest::newRow("roller") << 0 << 0 << 33.0f << 100.0f << true << false << 3200 << 62.8f << 10.0f << 20.0f;
        QTest::newRow("clamp") << 1 << 0 << 60.0f << 50.0f << true << false << 12800 << 210.0f << 1.0f << 10.0f;
        QTest::newRow("expansion") << 2 << 1 << 100.0f << 100.0f << false << true << 3200 << 16.0f << 10.0f << 10.0f;
    }
    void resetThenOkStoresTheTable()
    {
        QFETCH(int, kind);
        QFETCH(int, projection);
        QFETCH(float, speedMotor);
        QFETCH(float, accSpeedMotor);
        QFETCH(bool, toZero);
        QFETCH(bool, revRot);
        QFETCH(int, pitchPulse);
        QFETCH(float, screwPitch);
        QFETCH(float, startS);
        QFETCH(float, runS);
        // Start from values the table does not hold.
        ZurParam odd = m_set0;
        // All three modes get values that Reset has to replace, such as a step of 3 instead of 10.
        // Changing all of them also allows the check at the end that only the mode of the open
        // dialog was reset.
        for (ZurRotMoveCtrlData* m :
             {&odd.extMarkerPar.rollerPar, &odd.extMarkerPar.clampPar, &odd.extMarkerPar.rotMovePar}) {
            m->fSpeedStep = 3.0f;
            m->fSharpArcFilter = 2.0f;
            m->workAreaWidth_WhirlHit = 77.0f;
        }
        odd.extMarkerPar.rollerDriverPar.fVoltateCycle = odd.extMarkerPar.clampDriverPar.fVoltateCycle
            = odd.extMarkerPar.rotMoveDriverPar.fVoltateCycle = 999.0f;
        // The dialog is given no parameters and takes them from the manager, so the odd values
        // have to be in place before it is created.
        ZurParamMgr::instance()->setZurParam(odd, 0);

        std::unique_ptr<RotaryModeDialog> dialog(makeDialog(kind));
        child<QPushButton>(dialog.get(), "btn_reset")->click();
        auto* tabs = child<QTabWidget>(dialog.get(), "tabWidget");
        // The axis is picked after the reset, in the order a user would do it. The choice has to
        // survive OK and appear in both the motion data and the axis settings.
        child<QComboBox>(tabs->widget(0), "AxisID")->setCurrentIndex(2);
        QCOMPARE(runDialog(dialog.get(), 1), 1);

        const ZurParam p = set0();
        const ZurRotMoveCtrlData m = motionOf(p, kind);
        QCOMPARE(m.nProjectType, projection);
        QCOMPARE(m.fAccSpeed, 900000.0f);
        QCOMPARE(m.fSpeedMotor, speedMotor);
        QCOMPARE(m.fAccSpeedMotor, accSpeedMotor);
        QCOMPARE(m.fSpeedScan, 5000.0f);
        QCOMPARE(m.fAccSpeedScan, 900000.0f);
        QCOMPARE(m.fSamePosFilter, 0.01f);
        QCOMPARE(m.fSharpArcFilter, 0.0f);
        QCOMPARE(m.fSpeedStep, 10.0f);
        QCOMPARE(m.bChangePower, false);
        QCOMPARE(m.bToZero, toZero);
        // The width belongs to the expansion mode, where Reset sets it to 350. The other two modes
        // do not touch it and keep the 77 from above.
        QCOMPARE(m.workAreaWidth_WhirlHit, kind == 2 ? 350.0f : 77.0f);
        QCOMPARE(m.axisId, 2);
        const ExtAxisPar a = axisOf(p, kind);
        QCOMPARE(a.axset.axisId, 2);
        QCOMPARE(a.axset.bRevRot, revRot);
        QCOMPARE(a.axset.pitchPulse, pitchPulse);
        QCOMPARE(a.axset.screwPitch, screwPitch);
        QCOMPARE(a.axset.zStartS, 2.0f);
        QCOMPARE(a.axset.zTimeout, 10);
        QCOMPARE(a.axset.lRightP, 1000.0f);
        QCOMPARE(a.startS, startS);
        QCOMPARE(a.runS, runS);
        QCOMPARE(a.accS, 10.0f);
        QCOMPARE(a.bPreciseZ, true);
        const ExtAxisDriverPar d = driverOf(p, kind);
        QCOMPARE(d.fVoltateCycle, 500.0f);
        QCOMPARE(d.fValtateStartPulse, 300.0f);
        QCOMPARE(d.fValtateRunPulse, 300.0f);
        QCOMPARE(d.fValtateStandbyPulse, 300.0f);
        // The other modes stay as they were.
        for (int other = 0; other < 3; ++other)
            if (other != kind)
                QCOMPARE(motionOf(p, other).fSpeedStep, 3.0f);
    }

    // A store that fails is named; the dialog still closes as accepted.
    void failedStoresAreNamed_data()
    {
        QTest::addColumn<bool>("fileFails");
        QTest::addColumn<bool>("controllerFails");
        QTest::newRow("file") << true << false;
        QTest::newRow("controller") << false << true;
        QTest::newRow("both") << true << true;
    }
    void failedStoresAreNamed()
    {
        QFETCH(bool, fileFails);
        QFETCH(bool, controllerFails);
        const QString file = ZurParamMgr::paramFilePath(0);
        // The bytes are read before the file is removed, since the guard below needs them to put
        // it back.
        const QByteArray saved = fileBytes(file);
        // A folder in the file's place cannot be replaced by the new file.
        const auto restore = qScopeGuard([&] {
            // The guard also runs when a failed check leaves the function early. Without it the
            // folder would stay in the file's place, and saving in init would fail for every test
            // that follows.
            QDir(file).removeRecursively();
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.write(saved);
        });
        if (fileFails) {
            // The message has to be announced before it is logged. Qt Test also reports a failure
            // if it never appears, so this line checks that the failed write is logged.
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("could not write")));
            QVERIFY(QFile::remove(file));
            // The subfolder keeps the folder from being empty, as an empty one might simply be
            // removed or replaced when the new file is put in place.
            QVERIFY(QDir().mkpath(file + QStringLiteral("/keep")));
        }
        // The failure is switched on before the dialog runs, because the store happens when OK is
        // pressed, and is switched off right after it so that later tests can write again.
        if (controllerFails)
            sim->failParamWrites(3);
        RollerDialog dialog;
        QCOMPARE(runDialog(&dialog, 1), 1);
        sim->failParamWrites(0);
        // Two failed stores still give a single message that names both. Each part must appear
        // exactly when its own store failed, so a needless mention is an error too.
        QCOMPARE(m_boxes.size(), 1);
        const QString text = m_boxes.front();
        QCOMPARE(text.contains(QDir::toNativeSeparators(file)), fileFails);
        QCOMPARE(text.contains(RotaryModeDialog::tr("保存参数到板卡失败")), controllerFails);
    }

    // ---- Through the main window ------------------------------------------------------------------

    // A 50 mm roller (157.08 mm a turn) set in the roller dialog, roller mode chosen on the marking
    // panel, a 100 mm line along the circumference marked: the controller turns the axis by
    // 100 / 157.08 of a turn, and the parameter file holds the roller's travel per turn.
    void rollerRunThroughTheMainWindow()
    {
        MainWindow* window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(window));
        ZurParam p = set0();
        ZurLaserSet laser = p.getParam("default");
        // The document's laser set is switched to roller use directly in the manager, as the
        // roller dialog opened further down does not offer this setting here.
        laser.bRoller = true;
        laser.doorGpi.bEnable = false;
        p.setParam(laser);
        p.markCtrl = ZurMarkCtrlData();
        ZurParamMgr::instance()->setZurParam(p, 0);
        // Every run's status window closes by itself.
        m_onBox = [](const BoxRequest& r) {
            // The status window must not be answered at once, as that would end it during the run.
            // The handler waits until the window has gone by itself and only then returns.
            if (r.kind == BoxRequest::Dialog && qobject_cast<MarkStatusDlg*>(r.box)) {
                waitFor([r] { return !r.box->isVisible(); });
                return 0;
            }
            return r.kind == BoxRequest::Dialog ? 0 : int(CMessageBox::Ok);
        };

        // The work area follows the lens on OK.
        const float field = 160.0f;
        // The set is read again from the manager, so the field size is added to what was stored
        // just above instead of replacing it.
        ZurParam q = set0();
        ZurLaserSet l = q.getParam("default");
        l.galvoParam.galvoSize = l.galvoParam.workSizeW = l.galvoParam.workSizeH = field;
        q.setParam(l);
        ZurParamMgr::instance()->setZurParam(q, 0);
        {
            RollerDialog dialog(window);
            auto* tabs = child<QTabWidget>(&dialog, "tabWidget");
            typeInto(child<QLineEdit>(tabs->widget(0), "edit_pulse"), QStringLiteral("3200"));
            // The distance per turn is the circumference, 50 * pi = 157.0796, typed with three
            // decimals as 157.080. This is why the stored pitch is compared with 157.08 and not
            // with the exact product.
            typeInto(child<QLineEdit>(tabs->widget(0), "edit_distance"), QString::number(50 * M_PI, 'f', 3));
            child<QComboBox>(tabs->widget(0), "AxisID")->setCurrentIndex(1);
            // This box asks for the return to the zero point, which the last check of the test
            // looks for in the job.
            child<QCheckBox>(tabs->widget(1), "chk_Return")->setChecked(true);
            QCOMPARE(runDialog(&dialog, 1), 1);
        }
        QCOMPARE(UiParam::get().fieldWidth, field);
        // The whole set is kept for comparison before memory goes back to the baseline. Loading
        // the file then has to restore all of it, not only the roller's fields.
        const ZurParam edited = set0();
        ZurParamMgr::instance()->setZurParam(m_set0, 0);
        QCOMPARE(ZurParamMgr::instance()->load(0, static_cast<const wchar_t*>(nullptr)), kErrSuccess);
        QVERIFY(set0() == edited);
        QCOMPARE(set0().extMarkerPar.rollerParExt.axset.screwPitch, 157.08f);
        QCOMPARE(set0().extMarkerPar.rollerPar.axisId, 1);

        MarkSet* panel = window->markSet();
        QVERIFY(panel);
        // The parameters were changed in the manager, past the panel, so its list of modes has to
        // be built again before the roller is looked up.
        panel->refreshMarkModes();
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        auto* modes = child<CComboBox>(panel, "comboMark");
        const int roller = modes->findData(int(MarkRequest::MarkTypeRoller));
        // findData gives -1 when the entry is missing, which is what happens if the roller mode is
        // not offered.
        QVERIFY(roller > 0);
        modes->setCurrentIndex(roller);
        QCOMPARE(UiParam::get().markType, int(MarkRequest::MarkTypeRoller));
        typeInto(child<QLineEdit>(panel, "lineEdit_Clamp"), QStringLiteral("50"));

        auto line = std::make_shared<PolylineEntity>();
        PathsConcept paths;
        PathConcept<PointF2d> path;
        // The line runs along Y from -50 to 50. That is the direction around the roller, so its
        // 100 mm have to be reached by turning the axis.
        path.points = {PointF2d(0, -50), PointF2d(0, 50)};
        paths.paths.push_back(path);
        line->changePaths(paths);
        scene->doc()->addShape(ShapeList {line});

        // Jobs from before are dropped, so that any job found after the key press belongs to this
        // run.
        sim->clearRunJobs();
        // The roller's turns there and back take ten seconds in real time; the test reads what the
        // controller was sent, not how long it took.
        ZurSim::instance()->setTimeScale(0.01);
        QTest::keyClick(window, Qt::Key_F2);
        // Both conditions are needed: the controller is also ready before the run starts, so the
        // state alone would end the wait too early, and a job alone would not mean that the run is
        // over.
        QVERIFY(waitFor([this] { return !sim->runJobs().empty() && sim->markState() == int(MarkStateReady); }));
        QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
        const MarkJob job = sim->runJobs().back();
        // The way round may be split into several moves, so the positive ones are added up. For an
        // axis move, pen carries the axis number, which has to be the 1 chosen in the dialog.
        int forward = 0;
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::AxisMove && v.value > 0) {
                QCOMPARE(int(v.pen), 1);
                forward += v.value;
            }
        // 100 / 157.08 * 3200 is 2037.18, so the forward moves have to add up to 2037 pulses.
        QCOMPARE(forward, int(std::lround(100.0 / 157.08 * 3200)));
        // The roller returns to its zero point after marking.
        QCOMPARE(job.vectors.back().value, -forward);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestRotaryAxes test;
    // The result is kept in a variable so that the client processes can be ended after the last
    // test and before main returns with the exit code.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_rotary_axes.moc"
