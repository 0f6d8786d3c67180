// The multi-point field correction: the four reference figures as marking data, and the dialog on
// real widgets over the simulated controller - the point table and its reset, the marking buttons
// and the marking state, the correction file with its nine-point block and grid entries, the
// questions that guard stored calibration, measured values put in, and the field page opening it.

#include "DeviceSetTestKit.h"
#include "MarkTestFixture.h"
#include "Near.h"

#include "TestRun.h"
#include "core/translations/Translate.h"
#include "executor/CalibFunc.h"
#include "mark/Job.h"
#include "panels/device/CalFigures.h"
#include "panels/device/ConfigField.h"
#include "panels/device/FitCorrection.h"
#include "panels/device/MeasureReceiver.h"
#include "widgets/controls/CNumberIntEdit.h"
#include "widgets/controls/FilePreviewDialog.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <cmath>

using namespace devicetest;
using namespace marktest;

namespace {

// Expected texts are looked up in the dialog's own translation context, so comparisons hold in
// whichever language is loaded. A source string without a translation comes back unchanged, so the
// literal here must match the dialog's source text exactly.
QString text(const char* source)
{
    return QCoreApplication::translate("FitCorrection", source);
}

// The tolerance of 1e-4 is finer than the 0.0005 by which some strokes stop short of a round
// figure. An expected 54.9995 therefore does not pass for 55.
bool near(const MarkPathPoint& p, double x, double y)
{
    return quorix::test::nearXY(p, x, y, 1e-4);
}

// Relies on the layout that figureStrokes() checks: one group per stroke, with a single path in
// it. The reference points into the mark data, so it must not be used after the same object has
// been built again. An index past the end throws, since at() is used.
const MarkPath& stroke(const MarkData& d, int i)
{
    return d.groups.at(size_t(i)).paths.at(0);
}

// A set whose lens A has a 110 mm field, a 100 mm appraisal area, measured nine-point data (its
// first point's Y real value above a quarter of the area) and the correction file `cor`.
ZurLaserSet fieldSet(const QString& cor = QString())
{
    ZurLaserSet set = workingSet(0);
    GalvoParam& g = set.galvoParam;
    g.galvoSize = 110;
    g.workSizeW = g.workSizeH = 100;
    g.szCorFile = cor.toStdString();
    // Starts without grid entries, so a 5 x 5 or larger grid has no rows until it is reset or
    // loaded. Tests that need an entry push their own.
    g.stackDataList.clear();
    for (int i = 0; i < 9; ++i) {
        const float x = float(i % 3 - 1) * 50, y = float(1 - i / 3) * 50;
        // Points run row by row from the top left: i = 0 is (-50, 50) and i = 8 is (50, -50). The
        // real values are 0.25 off in both axes, so the first point reads (-49.75, 49.75) and a
        // cell shows at once whether it holds the ideal or the measured figure.
        g.calPt9.pt[i] = {x, y, x + 0.25f, y - 0.25f};
    }
    set.calMarkSize = 5;
    return set;
}

QTableWidget* table(QWidget* d)
{
    return child<QTableWidget>(d, "tabWCalPoint");
}

// A missing item gives a text of its own, so a failed comparison tells an absent cell from an
// empty one.
QString cell(QWidget* d, int row, int column)
{
    const QTableWidgetItem* item = table(d)->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// click() runs the connected slots before it returns and does nothing on a disabled button.
// Message boxes opened on the way are answered by the installed hook, so the call does not wait
// for a user.
void click(QWidget* parent, const char* name)
{
    child<QPushButton>(parent, name)->click();
}

// The index follows the order of the combo box: 0 is 3x3, 1 is 5x5 and 2 is 9x9. Choosing the
// index that is already current emits no change signal.
void setGrid(QWidget* d, int index)
{
    child<QComboBox>(d, "cmbPointCount")->setCurrentIndex(index);
}

} // namespace

// The test functions share one simulated controller, the list of recorded message boxes and a
// temporary folder, while the dialogs are made anew. init() resets the shared state between tests
// but leaves the folder alone, so tests that write a correction file use a file name of their own.
class TestFitCorrection : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The dialog over `set` of `source`, as the field page makes it.
    std::unique_ptr<FitCorrection> open(const ZurLaserSet& set, int source = 0)
    {
        // The set is handed over before initDialog(). The source picks the light named in the
        // window title: 0 gives 红光 and 1 gives 蓝光. The dialog is not shown, so a test that depends
        // on laid-out sizes has to show it first.
        auto d = std::make_unique<FitCorrection>();
        d->setParam(set, source);
        d->initDialog();
        return d;
    }

    // The job the last click started, once it has ended; false when none was started.
    bool lastJob(MarkJob& job)
    {
        // Waits for the simulator to go idle before the list is read. init() empties that list, so
        // its last entry comes from the running test. The job is copied out and stays valid when
        // the list changes.
        if (!ZurSim::instance()->waitIdle(kWaitMs))
            return false;
        const auto jobs = sim->runJobs();
        if (jobs.empty())
            return false;
        job = jobs.back();
        return true;
    }

    bool nothingMarked()
    {
        MarkJob job;
        return !lastJob(job);
    }

private slots:
    void initTestCase()
    {
        // Has to be set before the first dialog opens its receiver. With port 0 the system picks
        // the number, which a test then asks for with measurePort().
        MeasureReceiver::setPortForTests(0); // a free port: tests run side by side
        QVERIFY(m_dir.isValid());
        openSimulator();
        installAnswers();
    }

    void init()
    {
        ZurParamMgr::resetForTests();
        ZurDevMgr::instance()->setCurrentDev(dev);
        // Idle first, then the list is cleared: a job still running from the previous test could
        // otherwise be counted in this one.
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        sim->clearRunJobs();
        // Some tests install a hook that captures their local variables by reference. Putting the
        // standard answers back here replaces it before a box can call into variables that are
        // gone.
        installAnswers();
        boxes.clear();
        onDialog = nullptr;
    }

    void cleanupTestCase()
    {
        // The tools and hooks are set through static functions rather than on the test object, so
        // they are given back before that object goes away.
        setFieldCorrectionTools(defaultFieldCorrectionTools());
        FilePreviewDialog::setFileNameHookForTests(nullptr);
        DialogAnswerHook::setForTests(nullptr);
    }

    // ---- Figures ---------------------------------------------------------------------------------------

    void figureStrokes_data()
    {
        QTest::addColumn<int>("figure");
        QTest::addColumn<double>("area");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("strokes");
        // The frame counts follow 8 + 2 * (points - 3): 8 strokes for 3 points a side and 12 for
        // 5. Each further point a side adds one line in both directions.
        QTest::newRow("nine-point frame 3 x 3") << 0 << 100.0 << 3 << 8;
        QTest::newRow("nine-point frame 5 x 5") << 0 << 100.0 << 5 << 12;
        // Six strokes come first, then two bars for each grid point: 6 + 2 * 9 = 24, and for 65
        // points a side 6 + 2 * 4225 = 8456.
        QTest::newRow("grid points 3 x 3") << 1 << 100.0 << 3 << 24;
        QTest::newRow("grid points 65 x 65") << 1 << 100.0 << 65 << 8456;
        QTest::newRow("largest square") << 2 << 100.0 << 3 << 4;
        // These three counts equal 4 plus one for each started 10 mm of area: 100 gives 14, 20
        // gives 6, and 21 already gives 7.
        QTest::newRow("test figure A 100") << 3 << 100.0 << 3 << 14;
        QTest::newRow("test figure A 20") << 3 << 20.0 << 3 << 6;
        QTest::newRow("test figure A 21") << 3 << 21.0 << 3 << 7;
        // A figure number outside the known ones returns 0 and still empties the output, which
        // held a stroke before the call.
        QTest::newRow("no such figure") << 4 << 100.0 << 3 << 0;
    }
    void figureStrokes()
    {
        QFETCH(int, figure);
        QFETCH(double, area);
        QFETCH(int, points);
        QFETCH(int, strokes);
        MarkData out;
        addStroke(out, {{1, 1}, {2, 2}}); // replaced, never added to
        // The four parameters are the field size, the appraisal area, the points per side and the
        // marker size, as the geometry tests below show. The returned count has to agree with the
        // groups actually built.
        QCOMPARE(buildCalFigure(CalFigure(figure), {110, area, points, 5}, out), strokes);
        QCOMPARE(int(out.groups.size()), strokes);
        for (const MarkPathGroup& g : out.groups) {
            QCOMPARE(g.paths.size(), size_t(1));
            QCOMPARE(g.flag, uint8_t(0));
            QCOMPARE(g.paths[0].type, uint8_t(MarkPath::Mark));
        }
    }

    void nineRectGeometry()
    {
        MarkData d;
        QCOMPARE(buildCalFigure(CalFigure::NineRect, {110, 100, 3, 5}, d), 8);
        // The first two strokes cross at the centre and span the field, not the appraisal area:
        // half of 110 less 0.0005 is 54.9995.
        QVERIFY(near(stroke(d, 0).points.front(), -54.9995, 0) && near(stroke(d, 0).points.back(), 54.9995, 0));
        QVERIFY(near(stroke(d, 1).points.front(), 0, -54.9995) && near(stroke(d, 1).points.back(), 0, 54.9995));
        // A frame line lies on the edge of the area at 50 and runs half the marker size past the
        // corner: 50 + 5 / 2 = 52.5.
        QVERIFY(near(stroke(d, 2).points.front(), -52.5, 50) && near(stroke(d, 2).points.back(), 52.5, 50));
        QVERIFY(near(stroke(d, 5).points.front(), -50, -52.5) && near(stroke(d, 5).points.back(), -50, 52.5));
        QVERIFY(near(stroke(d, 6).points.front(), 10, -5) && near(stroke(d, 6).points.back(), 10, 12));
        const auto& tri = stroke(d, 7).points;
        QCOMPARE(tri.size(), size_t(4));
        // The triangle is closed by repeating its first point, which is why three corners give
        // four points.
        QVERIFY(near(tri[0], -40, 45) && near(tri[1], -35, 35) && near(tri[2], -45, 35) && near(tri[3], -40, 45));
        // A fine grid shrinks the markers with the step (0.3125 mm).
        QCOMPARE(buildCalFigure(CalFigure::NineRect, {110, 20, 65, 5}, d), 8 + 2 * 62);
        // The two markers stay the last strokes, so the upright one moves from index 6 to 6 + 124
        // = 130. With a step of 20 / 64 = 0.3125 it stands half a step right of the centre and
        // runs from minus a quarter to three quarters of a step, where the wide grid has 10, -5
        // and 12.
        const MarkPath& mark = stroke(d, 6 + 2 * 62);
        QVERIFY(near(mark.points.front(), 0.15625, -0.078125) && near(mark.points.back(), 0.15625, 0.234375));
    }

    void calPointsAndTestShapeGeometry()
    {
        MarkData d;
        // The count is 6 + 2 * 25 = 56, so the bars of the first grid point are strokes 6 and 7
        // and those of the last are 54 and 55.
        QCOMPARE(buildCalFigure(CalFigure::CalPoints, {110, 100, 5, 4}, d), 56);
        QVERIFY(near(stroke(d, 0).points[2], -56, 2) && near(stroke(d, 1).points[2], 56, 2));
        // First grid point top left: the bar across is half as long as the bar upright.
        QVERIFY(near(stroke(d, 6).points.front(), -51, 50) && near(stroke(d, 6).points.back(), -49, 50));
        // With marker size 4 the upright bar reaches 2 mm either way, from 48 to 52, while the bar
        // across reaches 1 mm.
        QVERIFY(near(stroke(d, 7).points.front(), -50, 48) && near(stroke(d, 7).points.back(), -50, 52));
        QVERIFY(near(stroke(d, 55).points.front(), 50, -52));
        QCOMPARE(buildCalFigure(CalFigure::TestShape, {110, 100, 5, 4}, d), 14);
        // The last stroke is the innermost square, 10 mm wide less 0.0005 on each side. Points 0
        // and 2 are opposite corners, so together they fix its size and its centre.
        QVERIFY(near(stroke(d, 13).points[0], -4.9995, -4.9995) && near(stroke(d, 13).points[2], 4.9995, 4.9995));
        QCOMPARE(buildCalFigure(CalFigure::MaxRect, {110, 100, 5, 4}, d), 4);
        // This square follows the appraisal area of 100 and not the field of 110, so its corner
        // lies just inside 50.
        QVERIFY(near(stroke(d, 2).points[1], 49.9995, 49.9995));
    }

    // ---- The table ------------------------------------------------------------------------------------

    void resetShowsTheIdealGrid()
    {
        auto d = open(fieldSet(), 1);
        QCOMPARE(d->windowTitle(), text("九点校正") + text(" - 蓝光"));
        QCOMPARE(table(d.get())->rowCount(), 9); // the stored nine points
        QCOMPARE(cell(d.get(), 0, 3), QStringLiteral("-49.7500"));
        setGrid(d.get(), 1);
        QCOMPARE(table(d.get())->rowCount(), 0); // no 5 x 5 data yet
        click(d.get(), "btnReset");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(table(d.get())->rowCount(), 25);
        QCOMPARE(cell(d.get(), 0, 0), QStringLiteral("1"));
        QVERIFY(!(table(d.get())->item(0, 0)->flags() & Qt::ItemIsEditable));
        QCOMPARE(cell(d.get(), 0, 1) + " " + cell(d.get(), 0, 2), QStringLiteral("-50.0000 50.0000"));
        // Row 6 of a 5 x 5 grid is the second point of the second line. With a step of 100 / 4 =
        // 25 that is -50 + 25 = -25 across and 50 - 25 = 25 up.
        QCOMPARE(cell(d.get(), 6, 1) + " " + cell(d.get(), 6, 2), QStringLiteral("-25.0000 25.0000"));
        // Columns 3 and 4 hold the real values. After a reset they equal the ideal ones, here the
        // bottom right corner.
        QCOMPARE(cell(d.get(), 24, 3) + " " + cell(d.get(), 24, 4), QStringLiteral("50.0000 -50.0000"));
        QCOMPARE(d->pointRows(), 25);
    }

    // The appraisal area must lie in 20 .. field size for every marking action and the reset.
    void appraisalAreaOutOfRange_data()
    {
        QTest::addColumn<int>("area");
        QTest::addColumn<QString>("button");
        QTest::newRow("19, points") << 19 << "btnMarkCalPoint";
        QTest::newRow("111, test figure") << 111 << "btnMarkTestShape";
        QTest::newRow("19, reset") << 19 << "btnReset";
    }
    void appraisalAreaOutOfRange()
    {
        QFETCH(int, area);
        QFETCH(QString, button);
        auto d = open(fieldSet());
        child<CNumberIntEdit>(d.get(), "leCalibSize")->setValue(area);
        click(d.get(), button.toLatin1().constData());
        // The upper limit in the message is the field size of the set, 110 from fieldSet(), not a
        // fixed figure. The same text is expected below and above the range.
        QCOMPARE(boxTexts(),
                 QStringList {text("The appraisal area value is out of range,please enter a value between 20 and ")
                              + "110"});
        QVERIFY(nothingMarked());
        QCOMPARE(table(d.get())->rowCount(), 9);
    }

    // ---- Marking --------------------------------------------------------------------------------------

    void marksTheFigures_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("strokes");
        QTest::addColumn<bool>("traced"); // mode 2
        // The same button draws the frame at 3x3 and the separate points at 5x5, so the expected
        // strokes change from 8 to 6 + 2 * 25 = 56.
        QTest::newRow("nine-point frame") << 0 << "btnMarkCalPoint" << 0 << 8 << true;
        QTest::newRow("5 x 5 points") << 1 << "btnMarkCalPoint" << 0 << 56 << true;
        QTest::newRow("test figure, source 1") << 0 << "btnMarkTestShape" << 1 << 14 << false;
    }
    void marksTheFigures()
    {
        QFETCH(int, grid);
        QFETCH(QString, button);
        QFETCH(int, source);
        QFETCH(int, strokes);
        QFETCH(bool, traced);
        auto d = open(fieldSet(), source);
        setGrid(d.get(), grid);
        click(d.get(), button.toLatin1().constData());
        MarkJob job;
        QVERIFY2(lastJob(job), qPrintable(boxTexts().join('\n')));
        QCOMPARE(job.redLight, traced);
        QCOMPARE(int(job.markPaths().size()), strokes);
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::Mark || v.kind == JobKind::LightTrace)
                QCOMPARE(int(v.source), source);
        if (grid == 1)
            QCOMPARE(table(d.get())->rowCount(), 25); // marking the points resets the grid first
        // The state line follows the run to its end.
        auto* state = child<QLabel>(d.get(), "lblMarkState");
        // The job has already ended on the simulator, but the window may not have processed the
        // last state change yet, so both texts are accepted here. The timed comparison below runs
        // the event loop until the end state arrives.
        QVERIFY(state->text() == FitCorrection::tr("标刻中…") || state->text() == FitCorrection::tr("标刻完成"));
        QTRY_COMPARE_WITH_TIMEOUT(state->text(), FitCorrection::tr("标刻完成"), 30000);
    }

    // With the door open (its input in use) a figure that fires the laser is refused, nothing runs
    // and the window says why; a figure traced with the guide light still runs.
    void marksWithTheDoorOpen_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("traced"); // mode 2
        QTest::newRow("test figure, source 0") << "btnMarkTestShape" << 0 << false;
        QTest::newRow("test figure, source 1") << "btnMarkTestShape" << 1 << false;
        QTest::newRow("nine-point frame, guide light") << "btnMarkCalPoint" << 0 << true;
    }
    void marksWithTheDoorOpen()
    {
        QFETCH(QString, button);
        QFETCH(int, source);
        QFETCH(bool, traced);
        ZurParam set0 = ZurParamMgr::instance()->getZurParam(0);
        set0.getParam("default").doorGpi = {true, 0, true, 0};
        ZurParamMgr::instance()->setZurParam(set0, 0);
        sim->setDoorOpen(true);
        // Closed while its input is still in use, before the next test resets the parameters.
        const auto close = qScopeGuard([this] {
            // A failing QVERIFY returns from the test function, so the guard is what closes the
            // door on such an exit too. The dialog is declared after the guard and is therefore
            // destroyed before the door closes.
            sim->setDoorOpen(false);
            dev->waitCommandsDone(kWaitMs);
        });
        QVERIFY(dev->waitCommandsDone(kWaitMs));
        auto d = open(fieldSet(), source);
        setGrid(d.get(), 0);
        click(d.get(), button.toLatin1().constData());
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        auto* state = child<QLabel>(d.get(), "lblMarkState");
        if (traced) {
            MarkJob job;
            QVERIFY2(lastJob(job), qPrintable(boxTexts().join('\n')));
            QVERIFY(job.redLight);
            // The frame asks whether to start again from 3 x 3; nothing says the door.
            QVERIFY2(!boxTexts().contains(Translate::sdkErrorText(int(kErrDoorOpen))),
                     qPrintable(boxTexts().join('\n')));
        } else {
            // The refusal leaves three traces that must agree: no job on the controller, exactly
            // one box with the door error, and a state line reading failed.
            QVERIFY(sim->runJobs().empty());
            QCOMPARE(boxTexts(), QStringList {Translate::sdkErrorText(int(kErrDoorOpen))});
            QCOMPARE(state->text(), FitCorrection::tr("标刻失败"));
        }
    }

    void pointsNeedNinePointData()
    {
        ZurLaserSet set = fieldSet();
        // A quarter of an area of 200 is 50, which the default height of 40 does not reach. The
        // data of fieldSet() passes the same test, with 49.75 against 100 / 4 = 25.
        set.galvoParam.calPt9 = CalDataPt9(); // 40 mm high: below a quarter of 200
        // The field is enlarged together with the area. With the field of 110, an area of 200
        // would break the 20 .. field size rule and the test would no longer be about the missing
        // nine-point data.
        set.galvoParam.galvoSize = 300;
        set.galvoParam.workSizeW = 200;
        auto d = open(set);
        setGrid(d.get(), 1);
        click(d.get(), "btnMarkCalPoint");
        QCOMPARE(boxTexts(), QStringList {text("Please perform a nine point correction first")});
        QVERIFY(nothingMarked());
    }

    void markingStateLocksTheControls()
    {
        auto d = open(fieldSet());
        QGroupBox* file = child<QGroupBox>(d.get(), "gbxFile");
        // The state change is emitted by hand, so no job has to run and the locked state lasts
        // until the second emit. The checks wait because the dialog may receive the signal through
        // the event loop.
        emit relay->signal_devMarkState(dev->getDevPar(), MarkState(5), MarkState(0), QString());
        QVERIFY(waitFor([&] { return !file->isEnabled(); }));
        QVERIFY(!child<QPushButton>(d.get(), "btnMarkTestShape")->isEnabled());
        QVERIFY(child<QPushButton>(d.get(), "btnStopMark")->isEnabled());
        // Stopping and closing with OK must stay possible during marking, unlike the file group
        // and the marking buttons.
        QVERIFY(child<QPushButton>(d.get(), "btnOK")->isEnabled());
        emit relay->signal_devMarkState(dev->getDevPar(), MarkState(0), MarkState(5), QString());
        QVERIFY(waitFor([&] { return file->isEnabled(); }));
    }

    // The question before a new nine-point calibration: only Yes clears the grids.
    void clearingNeedsYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        // Closing the box without a choice answers 0, which must count as a refusal just like No.
        QTest::newRow("Escape") << 0 << false;
        QTest::newRow("No") << int(CMessageBox::No) << false;
        QTest::newRow("Yes") << int(CMessageBox::Yes) << true;
    }
    void clearingNeedsYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            boxes.append(r);
            return answer;
        });
        ZurLaserSet set = fieldSet();
        // Gives the set a stored 5 x 5 grid of 25 points, so that clearing it can be observed.
        set.galvoParam.stackDataList.push_back(StackData {5, 1, std::vector<CalData>(25)});
        auto d = open(set);
        click(d.get(), "btnMarkCalPoint");
        QCOMPARE(boxTexts(), QStringList {text("Start calibration from 3x3 and clear all existing calibration")});
        QCOMPARE(d->getParam().galvoParam.stackDataList.empty(), cleared);
        // The answer decides both effects together: without Yes the grid entry stays and no job
        // starts, with Yes the entry is gone and the frame is marked.
        QCOMPARE(!nothingMarked(), cleared);
    }

    // ---- The correction file ----------------------------------------------------------------------------

    void savedPointsLoadAgain()
    {
        const QString cor = m_dir.filePath(QStringLiteral("saved.cor"));
        QFile::remove(cor);
        auto d = open(fieldSet(cor));
        // Values go in from row 0 on. The second pair has a first value that is no number, to see
        // what the file makes of it.
        d->putMeasuredValues({{"-50.5", "50.5"}, {"abc", "49.9"}});
        click(d.get(), "btnSaveFile");
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('\n')));
        QVERIFY(QFile::exists(cor));
        // Two 5 x 5 saves leave one 25-point entry.
        setGrid(d.get(), 1);
        click(d.get(), "btnReset");
        for (int i = 0; i < 2; ++i) {
            // The two rounds store 50 and then 51 as the first Y value. The 51 read back further
            // down shows that the second save replaced the entry of the first.
            d->putMeasuredValues({{"-51", QStringLiteral("5%1").arg(i)}});
            click(d.get(), "btnSaveFile");
        }
        QCOMPARE(d->getParam().galvoParam.stackDataList.size(), size_t(1));

        // The second dialog gets a fresh set that shares just the file name. Its own first point
        // would read -49.75, so the -50.5 in the table must have come from the file.
        auto again = open(fieldSet(cor));
        QCOMPARE(cell(again.get(), 0, 3) + " " + cell(again.get(), 0, 4), QStringLiteral("-50.5000 50.5000"));
        QCOMPARE(cell(again.get(), 1, 3), QStringLiteral("0.0000")); // text that is no number reads as 0
        setGrid(again.get(), 1);
        QCOMPARE(table(again.get())->rowCount(), 25);
        QCOMPARE(cell(again.get(), 0, 4), QStringLiteral("51.0000"));
        QCOMPARE(again->getParam().galvoParam.stackDataList.at(0).points.size(), size_t(25));
    }

    void saveNinePointsOverGridsAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("entries");
        QTest::newRow("No") << int(CMessageBox::No) << 1;
        QTest::newRow("Yes") << int(CMessageBox::Yes) << 0;
    }
    void saveNinePointsOverGridsAsks()
    {
        QFETCH(int, answer);
        QFETCH(int, entries);
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            boxes.append(r);
            return answer;
        });
        ZurLaserSet set = fieldSet(m_dir.filePath(QStringLiteral("ask.cor")));
        set.galvoParam.stackDataList.push_back(StackData {5, 1, std::vector<CalData>(25)});
        auto d = open(set);
        d->putMeasuredValues({{"-49", "49"}});
        click(d.get(), "btnSaveFile");
        QCOMPARE(
            boxTexts(),
            QStringList {text("Modifying the 9 point data will cause all original data to become invalid. Continue?")});
        QCOMPARE(int(d->getParam().galvoParam.stackDataList.size()), entries);
        // Refusing keeps the old real value -49.75 along with the grid entry. Accepting stores -49
        // and drops the entry, so nine-point data and grids do not end up mixed.
        QCOMPARE(d->getParam().galvoParam.calPt9.pt[0].xA, entries ? -49.75f : -49.0f);
    }

    void failedSaveStillChangesTheLens()
    {
        // The folders in this path do not exist, so the file cannot be written and the save fails
        // after valid values were entered.
        auto d = open(fieldSet(m_dir.filePath(QStringLiteral("no/such/folder/x.cor"))));
        d->putMeasuredValues({{"-48", "48"}});
        click(d.get(), "btnSaveFile");
        QCOMPARE(boxTexts(), QStringList {text("Failed to save calibration file")});
        QCOMPARE(d->getParam().galvoParam.calPt9.pt[0].xA, -48.0f);
    }

    void emptyTableIsNotSaved()
    {
        const QString cor = m_dir.filePath(QStringLiteral("empty.cor"));
        auto d = open(fieldSet(cor));
        // A 9x9 grid has no stored data here and shows no rows, which makes the save refuse before
        // it creates a file.
        setGrid(d.get(), 2);
        click(d.get(), "btnSaveFile");
        QCOMPARE(boxTexts(), QStringList {text("The Data Is Invalid, Please Check And Correct!")});
        QVERIFY(!QFile::exists(cor));
    }

    void newFileTakesTheName()
    {
        const QString cor = m_dir.filePath(QStringLiteral("new.cor"));
        FilePreviewDialog::FileRequest seen;
        FilePreviewDialog::setFileNameHookForTests([&](const FilePreviewDialog::FileRequest& r) {
            seen = r;
            return cor;
        });
        // The hook refers to local variables of this test. The guard is declared after them, so it
        // removes the hook before they are destroyed.
        const auto restore = qScopeGuard([] { FilePreviewDialog::setFileNameHookForTests(nullptr); });
        auto d = open(fieldSet());
        click(d.get(), "btnNewFile");
        QVERIFY(seen.save);
        QCOMPARE(seen.filter, QStringLiteral("cor File(*.cor)"));
        QCOMPARE(child<QLineEdit>(d.get(), "leFileName")->text(), cor);
        click(d.get(), "btnOK");
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(d->getParam().galvoParam.szCorFile, cor.toStdString());
    }

    // ---- Measured values and the field page --------------------------------------------------------------

    void measuredValuesStopAtTheLastRow()
    {
        auto d = open(fieldSet());
        QVector<QPair<QString, QString>> values;
        for (int i = 0; i < 11; ++i)
            values.append({QString::number(i), QString::number(-i)});
        // Starting at row 1 leaves rows 1 to 8 of the nine, so 8 of the 11 pairs are taken and the
        // rest are dropped without an error.
        QCOMPARE(d->putMeasuredValues(values, 1), 8);
        QCOMPARE(cell(d.get(), 0, 3), QStringLiteral("-49.7500"));
        // Pair i lands in row i + 1, so row 8 holds pair 7 with the Y text -7. The text is shown
        // as it was sent, without the four decimals that stored values get.
        QCOMPARE(cell(d.get(), 1, 3) + " " + cell(d.get(), 8, 4), QStringLiteral("0 -7"));
        double x = 0, y = 0;
        // Reads the ideal point of the row, (50, -50), not the measured pair just put in. A row
        // past the end returns false.
        QVERIFY(d->setValueAt(8, x, y));
        QCOMPARE(x, 50.0);
        QCOMPARE(y, -50.0);
        QVERIFY(!d->setValueAt(9, x, y));
    }

    // A measuring program on this computer sends the nine real points of a 3 x 3 grid: they land in
    // the real-value columns in point order, as sent.
    void measuredValuesOverLoopback()
    {
        auto d = open(fieldSet());
        QCOMPARE(d->gridSize(), 3);
        QVERIFY(d->pointRows() == 9);
        QVERIFY(d->measurePort() != 0);
        // The first line carries the grid size, which matches the 3 checked above. Nine lines of X
        // and Y follow, from -50.5 49.25 for i = 0 to -42.5 41.25 for i = 8.
        QByteArray message("Measure3x3");
        for (int i = 0; i < 9; ++i)
            message += "\n" + QByteArray::number(-50 + i) + ".5 " + QByteArray::number(49 - i) + ".25";
        QTcpSocket client;
        client.connectToHost(QHostAddress::LocalHost, d->measurePort());
        QVERIFY(client.waitForConnected(2000));
        client.write(message);
        client.flush();
        auto* table = child<QTableWidget>(d.get(), "tabWCalPoint");
        // Sender and receiver live in the same thread, so the event loop has to run before the
        // message can be read. The timed comparison does that, and the other cells are checked
        // once the first has changed.
        QTRY_COMPARE_WITH_TIMEOUT(table->item(0, 3)->text(), QStringLiteral("-50.5"), 5000);
        QCOMPARE(table->item(0, 4)->text(), QStringLiteral("49.25"));
        QCOMPARE(table->item(8, 3)->text(), QStringLiteral("-42.5"));
        QCOMPARE(table->item(8, 4)->text(), QStringLiteral("41.25"));
    }

    // The field page's multi-point button opens the dialog; OK hands its set back, Cancel nothing.
    // Each grid size is offered once, and at the dialog's size every column header is read whole.
    void gridListAndHeadersAreWhole()
    {
        auto d = open(fieldSet());
        // Column widths are settled when the dialog is laid out for display, so it has to be on
        // screen before they are measured.
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        auto* grids = child<QComboBox>(d.get(), "cmbPointCount");
        QStringList items;
        for (int i = 0; i < grids->count(); ++i)
            items << grids->itemText(i);
        QCOMPARE(items, QStringList({"3x3", "5x5", "9x9", "17x17", "25x25", "33x33", "65x65"}));

        QHeaderView* header = table(d.get())->horizontalHeader();
        const QFontMetrics metrics(header->font());
        for (int i = 0; i < header->count(); ++i) {
            const QString label = table(d.get())->horizontalHeaderItem(i)->text();
            // A header must have room for its label plus two average characters as a margin. The
            // failure message names the column and its width.
            QVERIFY2(header->sectionSize(i) >= metrics.horizontalAdvance(label) + 2 * metrics.averageCharWidth(),
                     qPrintable(QStringLiteral("%1: %2 px").arg(label).arg(header->sectionSize(i))));
        }
    }

    void fieldPageOpensTheDialog_data()
    {
        QTest::addColumn<int>("press");
        QTest::newRow("OK") << 1;
        QTest::newRow("Cancel") << 0;
    }
    void fieldPageOpensTheDialog()
    {
        QFETCH(int, press);
        setFieldCorrectionTools(defaultFieldCorrectionTools());
        QString title;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            if (r.kind == BoxRequest::Dialog) {
                // The hook stands in for the user while the page runs its dialog. A dialog of
                // another type is answered 0, which rejects it.
                auto* d = qobject_cast<FitCorrection*>(r.box);
                if (!d)
                    return 0;
                title = d->windowTitle();
                // Changes the area from 100 to 80 inside the dialog, so the exported set shows
                // whether the page took the result over.
                child<CNumberIntEdit>(d, "leCalibSize")->setValue(80);
                return press;
            }
            boxes.append(r);
            return int(CMessageBox::No); // not the camera calibration
        });
        ConfigField page;
        page.setParam(fieldSet(), 0);
        click(&page, "btn_MultiPoint");
        QCOMPARE(title, text("九点校正") + text(" - 红光"));
        ZurLaserSet out;
        page.exportParam(out);
        // With OK the page exports the edited 80. With Cancel the 100 it was given must survive,
        // although the dialog's own field had already been changed.
        QCOMPARE(out.galvoParam.workSizeW, press ? 80.0 : 100.0);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    // The test object comes after the application has been set up, since its tests create widgets.
    // The result is kept so that the client processes can be destroyed before the program returns
    // it.
    TestFitCorrection test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_fit_correction.moc"
