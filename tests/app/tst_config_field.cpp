// The galvanometer field: the field page over the lens in use (clamping, the correction file, the
// scale calculator, the calibration tools), the field dialog of both light sources (what OK stores
// where, the refused OK, the controller warning, the screen's focal key) and the two test figures
// marked on the simulated controller; from the real main window a field size typed into the dialog
// reaches the manager, the controller's copy and the next maximum-area figure.

#include "AdminLogin.h"
#include "MarkWindowFixture.h"

#include "DeviceSetTestKit.h"
#include "MarkTestFixture.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/MainActionId.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "executor/CalibFunc.h"
#include "mark/Executor.h"
#include "mark/Job.h"
#include "mark/MarkControl.h"
#include "mark/MarkRecords.h"
#include "panels/device/CalSpectDlg.h"
#include "panels/device/ConfigField.h"
#include "panels/device/ConfigFieldDialog.h"
#include "panels/peripherals/AxisSettingBlock.h"
#include "panels/peripherals/SerialScreen.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurSim.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>

using namespace devicetest;
using namespace marktest;

namespace {

// Expected texts go through the same translation lookup as the user interface, so the comparisons
// hold in whatever language is loaded. A source string without a translation comes back unchanged.
QString text(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

// A lens whose correction data differ from the defaults in every value the file carries.
GalvoParam calibratedLens()
{
    GalvoParam lens;
    lens.galvoSize = 321.0;
    lens.nResolution = 4321;
    lens.nMdR = 3;
    lens.fRR = 0.25;
    lens.rotateCenterX = 1.5;
    lens.rotateCenterY = -2.5;
    // Each point gets four values derived from its index, so a point read back into the wrong slot
    // shows up. Point 4, which correctionFile() compares, becomes {4, -4, 4.5, 3.5}.
    for (int i = 0; i < 9; ++i)
        lens.calPt9.pt[i] = {float(i), float(-i), float(i) + 0.5f, float(i) - 0.5f};
    // The grid is 2 by 2, so n = 2 goes with four points. correctionFile() counts one such grid
    // after a successful load and none after a refused one.
    StackData grid;
    grid.n = 2;
    grid.flag = 1;
    grid.points = {{0, 0, 0.1f, 0}, {1, 0, 1, 0.1f}, {0, 1, 0, 1}, {1, 1, 1, 1}};
    lens.stackDataList.push_back(grid);
    return lens;
}

// A file that cannot be opened gives an empty array, the same result as an empty file.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The helper returns void because QVERIFY leaves the function with a plain return. A failure marks
// the test as failed but by default ends just this helper, so the caller carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString uiParamFile()
{
    return QDir(quorix::test::configDir()).filePath(QStringLiteral("uiparam.cfg"));
}

// The tab index is the source number: tab 0 edits set 0 and tab 1 edits set 1. The cast gives null
// if the tab holds another kind of widget.
ConfigField* fieldPage(QDialog* dialog, int source)
{
    return qobject_cast<ConfigField*>(child<QTabWidget>(dialog, "tabWidget")->widget(source));
}

CNumberDoubleEdit* edit(QWidget* parent, const char* name)
{
    return child<CNumberDoubleEdit>(parent, name);
}

// Clicks the button (also on a tab that is not shown).
void click(QWidget* parent, const char* name)
{
    // click() on the button object needs no visible widget, which is what makes hidden tabs
    // reachable, but it does nothing on a disabled button.
    child<QPushButton>(parent, name)->click();
}

// What the run started after the controller's run list was cleared drew (marked or traced), in
// field millimetres, once it has ended; empty when no run came.
std::vector<std::vector<PointF2d>> drawnPaths(const std::shared_ptr<ZurSimController>& sim, MarkJob* job = nullptr)
{
    // Waits in two steps: first for a job to appear, then for the simulator to go idle. Waiting
    // for idle alone could succeed before the run has started. The run list must be cleared before
    // the click that starts the run, otherwise an older job satisfies the first wait at once.
    if (!waitFor([&] { return !sim->runJobs().empty(); }) || !ZurSim::instance()->waitIdle(kWaitMs))
        return {};
    const MarkJob last = sim->runJobs().back();
    // The caller's job is written on success only. After a timeout it keeps its previous contents
    // and the returned list is empty.
    if (job)
        *job = last;
    return last.markPaths();
}

// The tolerance of 0.0001 mm is finer than the 0.0005 mm inset of the maximum-area figure, so
// 49.9995 and 50 count as different positions.
bool near(const PointF2d& p, double x, double y)
{
    return std::abs(p.x() - x) < 1e-4 && std::abs(p.y() - y) < 1e-4;
}

// Builds the failure message for the figure tests: points as (x,y) pairs, paths separated by bars,
// so that a wrong figure can be read from the log.
QString describe(const std::vector<std::vector<PointF2d>>& paths)
{
    QStringList out;
    for (const auto& path : paths) {
        QStringList pts;
        for (const PointF2d& p : path)
            pts << QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y());
        out << pts.join(QLatin1Char(' '));
    }
    return out.join(QStringLiteral(" | "));
}

} // namespace

// QObject has to be the first base class for moc. The slots share the simulated controller, the
// parameter manager, the interface settings and the installed hooks, so init() puts all of these
// back before each test and no test may rely on what an earlier one left. As the class is declared
// in a .cpp file, its moc output is included at the end of that file.
class TestConfigField : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of a good correction file written once from calibratedLens(). Tests that need a damaged
    // file write their own copy under another name, because later tests still load this one.
    QString m_validCor;
    QByteArray m_paramFiles[2]; // as the run began: an OK writes the files, each test starts anew

private slots:
    void initTestCase()
    {
        // The directory is checked first because the correction file and the deliberately bad ones
        // are all created below it.
        QVERIFY(m_dir.isValid());
        openSimulator();
        installAnswers();
        m_validCor = m_dir.filePath(QStringLiteral("lens.cor"));
        QVERIFY(CalibFunc::saveUcf(m_validCor.toUtf8().constData(), calibratedLens()));
        for (int source = 0; source < 2; ++source) {
            // A file that does not exist leaves its entry null. init() takes null to mean that the
            // file has to be removed again, not written back empty.
            QFile f(ZurParamMgr::paramFilePath(source));
            if (f.open(QIODevice::ReadOnly))
                m_paramFiles[source] = f.readAll();
        }
    }

    void init()
    {
        // The files are put back before the manager is reset below, so that whatever it reads from
        // disk afterwards is the state at the start of the run and not the result of the previous
        // test's OK.
        for (int source = 0; source < 2; ++source) {
            const QString path = ZurParamMgr::paramFilePath(source);
            if (m_paramFiles[source].isNull())
                QFile::remove(path);
            else
                QVERIFY(quorix::test::writeAll(path, m_paramFiles[source]));
        }
        ZurParamMgr::resetForTests();
        // A test may leave another controller current, as the main window test does when it opens
        // its own, so the shared one is selected again.
        ZurDevMgr::instance()->setCurrentDev(dev);
        // Takes back the write failures that controllerRefusalWarnsAndCloses() sets up.
        sim->failParamWrites(0);
        // The two focal lengths differ so that a test can tell from the displayed number which
        // lens's key was used: 277 for lens A and 381 for lens B.
        UiParam::update([](UiParam& ui) {
            ui.fBestFocalDistance = 277.0f;
            ui.fBestFocalDistance_B = 381.0f;
        });
        // Tests install tools whose lambdas capture their own local variables by reference.
        // Leaving them installed would let a later click call into a finished test. The empty set
        // is also the starting state missingToolsSaySo() depends on.
        setFieldCorrectionTools(FieldCorrectionTools());
        boxes.clear();
        // The handler may hold references to locals of the previous test, so it must not outlive
        // it.
        onDialog = nullptr;
    }

    void cleanupTestCase()
    {
        // The tools, the answer hook and the frame sink are global, so they are taken out before
        // the test object they may refer to is destroyed.
        setFieldCorrectionTools(FieldCorrectionTools());
        DialogAnswerHook::setForTests(nullptr);
        setScreenFrameSinkForTests(nullptr);
    }

    // ---- The page ----------------------------------------------------------------------------------

    // The page shows and saves the lens in use only; loading clamps and saving writes back.
    void pageEditsTheLensInUse_data()
    {
        QTest::addColumn<bool>("lensB");
        QTest::newRow("lens A") << false;
        QTest::newRow("lens B") << true;
    }
    void pageEditsTheLensInUse()
    {
        QFETCH(bool, lensB);
        ZurLaserSet set;
        // "used" is a reference into the set, so the edits below change what the page is given.
        // "other" is a copy and stays as the yardstick for the lens the page must leave alone.
        set.IsGALVO_B = lensB;
        GalvoParam& used = lensB ? set.galvo2Param : set.galvoParam;
        const GalvoParam other = lensB ? set.galvoParam : set.galvo2Param;
        // 600 lies above the upper limit of 500, so both the field and the saved record must come
        // out as 500.
        used.galvoSize = 600;
        // Width and height differ on purpose. The page has a single size field, filled from the
        // width, and saving writes that value to both, so the height turns from 90 into 150.
        used.workSizeW = 150;
        used.workSizeH = 90;
        used.offsetX = 4.5;
        // 9 matches none of the end position choices. The page falls back to "no move" and saves
        // it as 0.
        set.endPosMode = 9;
        // This value is not checked in a field but in the exported set, where it has to arrive
        // unchanged.
        set.maxLineLength = 7.5f;

        ConfigField page;
        page.setParam(set, 0);
        // Comparing the text and not the number also pins the decimals: two for sizes, three for
        // offsets.
        QCOMPARE(edit(&page, "leGalvano")->text(), QStringLiteral("500.00"));
        QCOMPARE(edit(&page, "leFiledAreSize")->text(), QStringLiteral("150.00"));
        QCOMPARE(edit(&page, "leOffsetX")->text(), QStringLiteral("4.500"));
        QVERIFY(child<QRadioButton>(&page, "rbNoMove")->isChecked());
        QCOMPARE(edit(&page, "leGalvano")->toolTip(), text("ConfigField", "scope") + QStringLiteral(":40 - 500"));

        page.saveParam();
        ZurLaserSet out;
        // The target starts with the opposite lens flag. An export that copied the whole set would
        // overwrite it, so the check below proves that the flag is left to the caller.
        out.IsGALVO_B = !lensB; // not the page's to change
        page.exportParam(out);
        QCOMPARE(out.IsGALVO_B, !lensB);
        const GalvoParam& saved = lensB ? out.galvo2Param : out.galvoParam;
        QCOMPARE(saved.galvoSize, 500.0);
        QCOMPARE(saved.workSizeW, 150.0);
        QCOMPARE(saved.workSizeH, 150.0);
        QCOMPARE(saved.offsetX, 4.5);
        QVERIFY((lensB ? out.galvoParam : out.galvo2Param) == other);
        QCOMPARE(out.endPosMode, 0);
        QCOMPARE(out.maxLineLength, 7.5f);
    }

    void correctionFile_data()
    {
        // "usable" says whether the file should load. Every unusable row must end the same way:
        // marked as invalid, switched off in the result, and with no value taken over from the
        // file.
        QTest::addColumn<QString>("file"); // "" none; "valid"; otherwise the file's text
        QTest::addColumn<bool>("usable");
        QTest::newRow("empty path") << QString() << false;
        QTest::newRow("missing file") << QStringLiteral("<missing>") << false;
        QTest::newRow("foreign file") << QStringLiteral("{\"format\":\"other\",\"version\":96}") << false;
        QTest::newRow("wrong version") << QStringLiteral("<version 95>") << false;
        QTest::newRow("malformed") << QStringLiteral("{\"format\":\"quorix-cor\",") << false;
        QTest::newRow("valid") << QStringLiteral("valid") << true;
    }
    void correctionFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, usable);
        QString path;
        if (file == QLatin1String("valid")) {
            path = m_validCor;
        } else if (file == QLatin1String("<missing>")) {
            // Nothing in this class creates missing.cor, so the path is well formed but leads
            // nowhere.
            path = m_dir.filePath(QStringLiteral("missing.cor"));
        } else if (file == QLatin1String("<version 95>")) {
            path = m_dir.filePath(QStringLiteral("v95.cor"));
            QByteArray bytes = readFile(m_validCor);
            // The replacement relies on the exact spelling with one space after the colon, as
            // saveUcf writes it. If that layout changes, nothing is replaced, the file stays valid
            // and this row fails.
            bytes.replace("\"version\": 96", "\"version\": 95");
            writeFile(path, bytes);
        } else if (!file.isEmpty()) {
            path = m_dir.filePath(QStringLiteral("bad.cor"));
            writeFile(path, file.toUtf8());
        }
        // The switch is on in every row, including the one with the empty path, so an empty path
        // counts as an invalid correction and not as "no correction wanted".
        ZurLaserSet set;
        set.galvoParam.bUseCorFile = true;
        set.galvoParam.szCorFile = path.toStdString();
        ConfigField page;
        page.setParam(set, 0);
        // The edits are made after setParam() and before saveParam(), which is when the file is
        // read. This order puts the page's values in competition with those in the file, for
        // example 175 against the file's 321 for the field size.
        edit(&page, "leGalvano")->setValue(175);
        edit(&page, "leFiledAreSize")->setValue(160);
        edit(&page, "leAngle")->setValue(12.5);
        edit(&page, "leScale1")->setValue(101);
        edit(&page, "leTrapeDistor2")->setValue(0.95);
        child<QCheckBox>(&page, "chkXYFlip")->setChecked(true);
        page.saveParam();
        ZurLaserSet out;
        page.exportParam(out);
        const GalvoParam& lens = out.galvoParam;
        QCOMPARE(page.invalidCorrection(), !usable);
        // An unusable file turns the switch off in the exported lens, but the path is kept, so the
        // user's entry is not lost.
        QCOMPARE(lens.bUseCorFile, usable);
        QCOMPARE(lens.szCorFile, path.toStdString());
        // The page's fields win over the file.
        QCOMPARE(lens.galvoSize, 175.0);
        QCOMPARE(lens.workSizeH, 160.0);
        QCOMPARE(lens.rotateAngle, 12.5f);
        QCOMPARE(lens.boxCorPar.scaleX, 101.0);
        QCOMPARE(lens.boxCorPar.trapeY, 0.95);
        QVERIFY(lens.bXYFlip);
        // The flip is held twice, as a flag and as a number, and saving has to keep the two in
        // step.
        QCOMPARE(lens.nXYFlip, 1);
        const GalvoParam fixture = calibratedLens();
        // These values have no field set in this test, so they show whether the file was read:
        // 4321 for the resolution with the valid file, the default otherwise. The same goes for
        // the nine points and the grids below.
        QCOMPARE(lens.nResolution, usable ? fixture.nResolution : GalvoParam().nResolution);
        QCOMPARE(lens.calPt9.pt[4].xA, usable ? fixture.calPt9.pt[4].xA : GalvoParam().calPt9.pt[4].xA);
        QCOMPARE(lens.stackDataList.size(), usable ? size_t(1) : size_t(0));
    }

    // The correction file switch enables the file or the manual factors; only "specified
    // location" enables the end position fields.
    void controlsFollowTheirSwitches()
    {
        // The page is used without setParam(), so the switches alone decide what is enabled here.
        ConfigField page;
        auto* useFile = child<QCheckBox>(&page, "chkCorfile");
        useFile->setChecked(true);
        QVERIFY(!child<QWidget>(&page, "gbox_ManualCal")->isEnabled());
        QVERIFY(child<QWidget>(&page, "leCorFile")->isEnabled());
        useFile->setChecked(false);
        QVERIFY(child<QWidget>(&page, "gbox_ManualCal")->isEnabled());
        QVERIFY(!child<QWidget>(&page, "btnCorFile")->isEnabled());
        // Real mouse clicks follow, in place of the setChecked() calls above, so the page is shown
        // first.
        page.show();
        QTest::mouseClick(child<QRadioButton>(&page, "rbMoveSep"), Qt::LeftButton);
        QVERIFY(edit(&page, "lePosX")->isEnabled());
        QTest::mouseClick(child<QRadioButton>(&page, "rbMoveToCenter"), Qt::LeftButton);
        QVERIFY(!edit(&page, "lePosY")->isEnabled());
        // The clear button brings back the neutral factors, which are 100 for a scale and 1 for a
        // distortion.
        click(&page, "pushButton_clear");
        QCOMPARE(edit(&page, "leScale2")->text(), QStringLiteral("100.000"));
        QCOMPARE(edit(&page, "leHorver1")->text(), QStringLiteral("1.000"));
    }

    void scaleCalculator_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("scale");
        // With 100 in the field, the new scale is 100 x target / actual: 100 x 100 / 98 = 102.041.
        QTest::newRow("98 of 100") << "100"
                                   << "98"
                                   << "102.041";
        // 100 x 10 / 1000 would be 1, below the lower limit of the scale field, so 10 is expected.
        QTest::newRow("clamped to 10") << "10"
                                       << "1000"
                                       << "10.000";
        // An actual size of 0 would divide by zero. It is taken as 1, which gives 100 x 2 / 1 =
        // 200.
        QTest::newRow("actual 0 counts as 1") << "2"
                                              << "0"
                                              << "200.000";
    }
    void scaleCalculator()
    {
        QFETCH(QString, target);
        QFETCH(QString, actual);
        QFETCH(QString, scale);
        ConfigField page;
        page.show();
        edit(&page, "leScale2")->setValue(100);
        // The handler has to be in place before the click, because the click runs the calculator
        // to its end before it returns. Returning 1 accepts the dialog and 0 cancels it.
        onDialog = [&](QDialog* d) {
            typeInto(child<QLineEdit>(d, "leWantSize"), target);
            typeInto(child<QLineEdit>(d, "leRealSize"), actual);
            return 1;
        };
        click(&page, "btnScale2");
        QCOMPARE(edit(&page, "leScale2")->text(), scale);
        // The button for the second axis must leave the first axis's scale alone.
        QCOMPARE(edit(&page, "leScale1")->text(), QStringLiteral("100.000"));
        // The next calculator opens with the sizes last entered; Cancel changes nothing.
        QString shown;
        onDialog = [&](QDialog* d) {
            shown = child<QLineEdit>(d, "leWantSize")->text();
            return 0;
        };
        // Opening the other axis's calculator shows that the remembered sizes belong to both
        // buttons and not to one of them.
        click(&page, "btnScale1");
        QCOMPARE(shown, QString::number(target.toDouble(), 'f', 2));
        QCOMPARE(edit(&page, "leScale1")->text(), QStringLiteral("100.000"));
    }

    // A target of 0 is raised to 1 when the dialog is built, in the field as well as in what
    // getSizes() returns. The actual size of 50 passes through unchanged.
    void calculatorClampsTarget()
    {
        CalSpectDlg dialog(0.0f, 50.0f);
        QCOMPARE(child<QLineEdit>(&dialog, "leWantSize")->text(), QStringLiteral("1.00"));
        float target = 0, actual = 0;
        dialog.getSizes(target, actual);
        QCOMPARE(target, 1.0f);
        QCOMPARE(actual, 50.0f);
    }

    // Without the camera wizard, the multi-point correction or the recommended values, their
    // buttons say so and change nothing.
    void missingToolsSaySo_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer"); // to the camera question; 0 none asked
        QTest::newRow("recommended values") << "btnRecommDan" << 0;
        QTest::newRow("camera calibration") << "btn_MultiPoint" << int(CMessageBox::Yes);
        QTest::newRow("multi-point correction") << "btn_MultiPoint" << int(CMessageBox::No);
    }
    void missingToolsSaySo()
    {
        QFETCH(QString, button);
        QFETCH(int, answer);
        // Boxes are told apart by their buttons: one that offers Yes is the camera question and
        // gets the row's answer, any other is confirmed with Ok. All are recorded in order, so the
        // last must be the "not available" message.
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            boxes.append(r);
            return r.buttons & CMessageBox::Yes ? answer : int(CMessageBox::Ok);
        });
        // A guard is used because a failed comparison returns early, and the temporary hook refers
        // to this function's locals.
        const auto restore = qScopeGuard([this] { installAnswers(); });
        const ZurParam before = ZurParamMgr::instance()->getZurParam(0);
        ConfigField page;
        page.setParam(workingSet(0), 0);
        click(&page, button.toLatin1().constData());
        QCOMPARE(boxes.last().text, text("ConfigField", "该功能暂不可用。"));
        // Two boxes are expected when the camera question comes first, one when the button reports
        // straight away.
        QCOMPARE(boxes.size(), answer ? 2 : 1);
        if (answer)
            QCOMPARE(boxes.first().text, text("ConfigField", "是否使用视觉进行九点校正?"));
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).getParam("default") == before.getParam("default"));
    }

    void recommendedValuesFillTheFactors()
    {
        float seenWidth = 0;
        double seenSize = 0;
        FieldCorrectionTools tools;
        // The tool gets nine values: the eight correction factors and, in the last place, the
        // field size. It changes them in place and returns true to have them accepted.
        tools.recommendedValues = [&](QWidget*, double(&v)[9], float w, float) {
            seenWidth = w;
            seenSize = v[8];
            // Some proposals are out of range on purpose, to show that the fields clamp them: 2000
            // becomes 1000, 1.5 becomes 1.2 and 0.5 becomes 0.8.
            const double proposed[8] = {105, 2000, 1.1, 1.5, 0.9, 1.05, 0.5, 1.0};
            std::copy(proposed, proposed + 8, v);
            // The ninth value is for information. The page must ignore the change, so the field
            // size still reads 200 at the end.
            v[8] = 999;
            return true;
        };
        setFieldCorrectionTools(tools);
        ZurLaserSet set;
        set.galvoParam.galvoSize = 200;
        set.galvoParam.workSizeW = 180;
        ConfigField page;
        page.setParam(set, 0);
        click(&page, "btnRecommDan");
        QCOMPARE(seenWidth, 180.0f);
        QCOMPARE(seenSize, 200.0);
        QCOMPARE(edit(&page, "leScale1")->text(), QStringLiteral("105.000"));
        QCOMPARE(edit(&page, "leScale2")->text(), QStringLiteral("1000.000"));
        QCOMPARE(edit(&page, "leDistor2")->text(), QStringLiteral("1.200"));
        QCOMPARE(edit(&page, "leTrapeDistor1")->text(), QStringLiteral("0.800"));
        QCOMPARE(edit(&page, "leGalvano")->text(), QStringLiteral("200.00"));
    }

    void cameraCalibration_data()
    {
        QTest::addColumn<int>("result");
        QTest::newRow("cancelled") << 0;
        QTest::newRow("completed") << 1;
    }
    void cameraCalibration()
    {
        QFETCH(int, result);
        // Source 1 on lens B is the combination furthest from the defaults, so a page that looked
        // at set 0 or at lens A would be noticed.
        ZurLaserSet stored = workingSet(1);
        stored.IsGALVO_B = true;
        stored.galvo2Param.galvoSize = 150;
        setWorkingSet(1, stored);
        // Taken after the set with 150 is stored and before the click. A cancelled wizard must
        // bring the manager back to exactly this state, although the page's 175 was put there in
        // between.
        const ZurParam backup = ZurParamMgr::instance()->getZurParam(1);

        bool seenLensB = false;
        double seenSize = 0;
        FieldCorrectionTools tools;
        tools.cameraCalibration = [&](bool lensB) {
            seenLensB = lensB;
            seenSize = workingSet(1).galvo2Param.galvoSize;
            if (result == 1) {
                ZurLaserSet calibrated = workingSet(1);
                calibrated.galvo2Param.galvoSize = 222;
                calibrated.galvo2Param.bUseCorFile = true;
                calibrated.galvo2Param.szCorFile = m_validCor.toStdString();
                setWorkingSet(1, calibrated);
            }
            return result;
        };
        setFieldCorrectionTools(tools);
        ConfigField page;
        page.setParam(stored, 1);
        edit(&page, "leGalvano")->setValue(175);
        // The signal tells others that the sets have changed. It is expected once after a
        // completed calibration and not at all after a cancelled one.
        QSignalSpy present(&page, &ConfigField::sigPresent);
        click(&page, "btn_MultiPoint"); // the question is answered Yes
        QVERIFY(seenLensB);
        QCOMPARE(seenSize, 175.0); // the wizard works with the page's values
        if (result != 1) {
            QVERIFY(ZurParamMgr::instance()->getZurParam(1).getParam("default") == backup.getParam("default"));
            QCOMPARE(present.count(), 0);
            return;
        }
        QCOMPARE(present.count(), 1);
        // The page shows 222 from the manager, so its own 175 has been replaced by the calibration
        // result.
        QCOMPARE(edit(&page, "leGalvano")->text(), QStringLiteral("222.00"));
        QVERIFY(child<QCheckBox>(&page, "chkCorfile")->isChecked());
        // Saving reads the new correction file, which is how the resolution of calibratedLens()
        // gets into the exported lens.
        page.saveParam();
        ZurLaserSet out;
        page.exportParam(out);
        QVERIFY(out.galvo2Param.bUseCorFile);
        QCOMPARE(out.galvo2Param.szCorFile, m_validCor.toStdString());
        QCOMPARE(out.galvo2Param.nResolution, calibratedLens().nResolution);
    }

    // ---- The dialog ----------------------------------------------------------------------------------

    void titleNamesTheLensOfTheRedSource_data()
    {
        QTest::addColumn<bool>("lensB0");
        QTest::addColumn<bool>("lensB1");
        QTest::addColumn<QString>("note");
        // With set 0 on lens B the title names the large field lens. In the second row set 1 is on
        // lens B, yet the title names the small one, so set 0 alone decides.
        QTest::newRow("set 0 on lens B") << true << false << "(当前为大场镜)";
        QTest::newRow("only set 1 on lens B") << false << true << "(当前为小场镜)";
    }
    void titleNamesTheLensOfTheRedSource()
    {
        QFETCH(bool, lensB0);
        QFETCH(bool, lensB1);
        QFETCH(QString, note);
        for (int s = 0; s < 2; ++s) {
            ZurLaserSet set = workingSet(s);
            set.IsGALVO_B = s == 0 ? lensB0 : lensB1;
            setWorkingSet(s, set);
        }
        ConfigFieldDialog dialog;
        // The note is held as source text in the data row and translated here, like the title
        // itself, and checked as the ending because the title starts with its own word.
        QVERIFY(dialog.windowTitle().endsWith(text("ConfigFieldDialog", note.toUtf8().constData())));
        QVERIFY(dialog.windowTitle().startsWith(text("ConfigFieldDialog", "区域")));
    }

    // Set 0 on lens A, set 1 on lens B: the field shows lens B's focal length, and OK stores it
    // under that key only, both sets in the manager and one controller write.
    void okStoresBothSetsAndTheShownFocalKey()
    {
        ZurLaserSet set1 = workingSet(1);
        set1.IsGALVO_B = true;
        setWorkingSet(1, set1);
        // The counter keeps running across tests, so the check at the end uses the difference from
        // this value.
        const int writes = sim->paramBlobWrites();
        onDialog = [](QDialog* d) {
            auto* focus = edit(d, "lineEdit_FocusValue");
            // The handler returns an int, so the Qt check macros cannot be used in it. A wrong
            // focal length cancels the dialog, and the comparison of the exec() result then fails.
            if (focus->text() != QLatin1String("381.00"))
                return 0;
            typeInto(focus, QStringLiteral("390.5"));
            // One edit on each tab, so that a dialog storing just the visible tab would be caught.
            edit(fieldPage(d, 0), "leGalvano")->setValue(140);
            edit(fieldPage(d, 1), "leOffsetY")->setValue(-3);
            click(d, "btnOK");
            return 1;
        };
        ConfigFieldDialog dialog;
        QCOMPARE(dialog.exec(), 1);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('\n')));
        QCOMPARE(workingSet(0).galvoParam.galvoSize, 140.0);
        QCOMPARE(workingSet(1).galvo2Param.offsetY, -3.0);
        QCOMPARE(UiParam::get().fBestFocalDistance, 277.0f);
        QCOMPARE(UiParam::get().fBestFocalDistance_B, 390.5f);
        // The focal lengths are checked in the file too, not just in memory, because OK has to
        // save them.
        const QJsonObject saved = QJsonDocument::fromJson(readFile(uiParamFile())).object();
        QCOMPARE(saved.value("fBestFocalDistance").toDouble(), 277.0);
        QCOMPARE(saved.value("fBestFocalDistance_B").toDouble(), 390.5);
        // Both sets go to the controller together, so two changed tabs still make a single write.
        QCOMPARE(sim->paramBlobWrites() - writes, 1);
    }

    // An unusable correction file on the blue tab refuses OK with nothing stored anywhere; once
    // the path is fixed OK stores and writes the controller once.
    void invalidCorrectionStoresNothing()
    {
        ZurLaserSet set1 = workingSet(1);
        set1.galvoParam.bUseCorFile = true;
        set1.galvoParam.szCorFile = m_dir.filePath(QStringLiteral("missing.cor")).toStdString();
        setWorkingSet(1, set1);
        // Saving first makes sure the file exists with the present values, so the byte comparison
        // after the refused OK has something definite to compare with.
        UiParam::instance()->save();
        const QByteArray file = readFile(uiParamFile());
        const ZurParam before0 = ZurParamMgr::instance()->getZurParam(0);
        const ZurParam before1 = ZurParamMgr::instance()->getZurParam(1);
        const int writes = sim->paramBlobWrites();
        bool stayedOpen = false;
        bool unchanged = false;
        onDialog = [&](QDialog* d) {
            // The edits on the red tab and in the focal field are valid. If the dialog stored one
            // part before checking the next, they would appear in the manager or in the file.
            edit(fieldPage(d, 0), "leGalvano")->setValue(140);
            edit(d, "lineEdit_FocusValue")->setValue(300);
            click(d, "btnOK");
            // Both results are gathered in locals and checked after exec(), since the check macros
            // do not fit in this handler.
            stayedOpen = d->isVisible();
            unchanged = ZurParamMgr::instance()->getZurParam(0).getParam("default") == before0.getParam("default")
                        && ZurParamMgr::instance()->getZurParam(1).getParam("default") == before1.getParam("default")
                        && readFile(uiParamFile()) == file && sim->paramBlobWrites() == writes;
            fieldPage(d, 1)->findChild<QLineEdit*>(QStringLiteral("leCorFile"))->setText(m_validCor);
            // The second OK works on the same open dialog. The 140 typed before the refusal must
            // still be there and be stored now.
            click(d, "btnOK");
            return 1;
        };
        ConfigFieldDialog dialog;
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(stayedOpen);
        QVERIFY(unchanged);
        // The comparison with a one-element list also proves that the second OK raised no further
        // box.
        QCOMPARE(boxTexts(), QStringList {text("ConfigFieldDialog", "校正文件无效!")});
        QCOMPARE(boxes.first().title, CMessageBox::titleWarning());
        QCOMPARE(workingSet(0).galvoParam.galvoSize, 140.0);
        QVERIFY(workingSet(1).galvoParam.bUseCorFile);
        QCOMPARE(workingSet(1).galvoParam.szCorFile, m_validCor.toStdString());
        QCOMPARE(sim->paramBlobWrites() - writes, 1);
    }

    void controllerRefusalWarnsAndCloses()
    {
        // The controller refuses the writes while everything on the computer works. The dialog
        // must warn, still close with 1 and keep 140 in the manager, so the settings survive
        // without the controller.
        sim->failParamWrites(3);
        // No button is clicked here: answering 1 is enough to accept the dialog and have it store.
        onDialog = [](QDialog* d) {
            edit(fieldPage(d, 0), "leGalvano")->setValue(140);
            return 1;
        };
        ConfigFieldDialog dialog;
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(boxTexts(), QStringList {text("ConfigFieldDialog", "保存参数到板卡失败")});
        QCOMPARE(boxes.first().buttons, int(CMessageBox::Ok));
        QCOMPARE(workingSet(0).galvoParam.galvoSize, 140.0);
    }

    void cancelStoresNothing()
    {
        const ZurParam before0 = ZurParamMgr::instance()->getZurParam(0);
        const int writes = sim->paramBlobWrites();
        // Both kinds of input are changed, a page field and the focal length, so that Cancel is
        // tested for the manager, the interface settings and the controller.
        onDialog = [](QDialog* d) {
            edit(fieldPage(d, 0), "leGalvano")->setValue(140);
            edit(d, "lineEdit_FocusValue")->setValue(12);
            return 0;
        };
        ConfigFieldDialog dialog;
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).getParam("default") == before0.getParam("default"));
        QCOMPARE(UiParam::get().fBestFocalDistance, 277.0f);
        QCOMPARE(sim->paramBlobWrites(), writes);
    }

    void focalKeyFromTheCurrentController_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        // The key's value arrives in thousandths: 12345 is 12.345 and shows as 12.35 with two
        // decimals.
        QTest::newRow("12345") << true << 0 << 12345 << "12.35";
        // 600000 stands for 600, which the field limits to 500.
        QTest::newRow("clamped") << true << 0 << 600000 << "500.00";
        // Key 0 carries the focal length. For any other key, or from another controller, the field
        // keeps the 277 set in init().
        QTest::newRow("another key") << true << 1 << 12345 << "277.00";
        QTest::newRow("another controller") << false << 0 << 12345 << "277.00";
    }
    void focalKeyFromTheCurrentController()
    {
        QFETCH(bool, current);
        QFETCH(int, key);
        QFETCH(int, value);
        QFETCH(QString, shown);
        ConfigFieldDialog dialog;
        dialog.show();
        // A copy of the current controller's data with a different MAC address plays the foreign
        // sender, so the address alone makes the difference.
        DevPar sender = dev->getDevPar();
        if (!current)
            sender.mac = "0a-0b-0c-0d-0e-0f";
        emit relay->signal_Com_Key(sender, key, value);
        // Lets the key arrive even if the signal is delivered through the event queue.
        QCoreApplication::processEvents();
        QCOMPARE(edit(&dialog, "lineEdit_FocusValue")->text(), shown);
    }

    // A multi-point correction accepted on one tab stays on that tab (the other keeps its edits)
    // and OK stores its file name.
    void multiPointResultIsKept()
    {
        FieldCorrectionTools tools;
        // The tool changes the record it is handed and returns true to have it kept. It refuses
        // any source but 1, so a call from the wrong tab changes nothing and the checks below
        // fail.
        tools.multiPointCorrection = [this](QWidget*, ZurLaserSet& record, int source) {
            if (source != 1)
                return false;
            record.galvoParam.bUseCorFile = true;
            record.galvoParam.szCorFile = m_validCor.toStdString();
            record.calMarkSize = 4;
            return true;
        };
        setFieldCorrectionTools(tools);
        // The usual answers say Yes to the camera question, which would lead to the wizard. This
        // hook drives the dialog itself and answers No to questions, which leads to the
        // multi-point correction.
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            if (r.kind == BoxRequest::Dialog) {
                auto* d = qobject_cast<QDialog*>(r.box);
                // The edit on the red tab comes before the correction on the blue one, so it would
                // be lost if accepting the result reloaded both tabs.
                edit(fieldPage(d, 0), "leOffsetX")->setValue(6);
                click(fieldPage(d, 1), "btn_MultiPoint");
                click(d, "btnOK");
                return 1;
            }
            boxes.append(r);
            return int(r.buttons & CMessageBox::No ? CMessageBox::No : CMessageBox::Ok);
        });
        const auto restore = qScopeGuard([this] { installAnswers(); });
        ConfigFieldDialog dialog;
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(workingSet(0).galvoParam.offsetX, 6.0);
        QVERIFY(workingSet(1).galvoParam.bUseCorFile);
        QCOMPARE(workingSet(1).galvoParam.szCorFile, m_validCor.toStdString());
        // The tool sets just the path and the switch. The resolution shows that OK read the file
        // as well.
        QCOMPARE(workingSet(1).galvoParam.nResolution, calibratedLens().nResolution);
    }

    // A finished camera calibration shows the manager's sets on both tabs.
    void cameraCalibrationReloadsBothTabs()
    {
        FieldCorrectionTools tools;
        tools.cameraCalibration = [](bool) {
            ZurLaserSet calibrated = workingSet(0);
            calibrated.galvoParam.galvoSize = 222;
            setWorkingSet(0, calibrated);
            return 1;
        };
        setFieldCorrectionTools(tools);
        ConfigFieldDialog dialog;
        // This edit is expected to disappear. In contrast to a multi-point result, a camera
        // calibration reloads both tabs from the manager, where the offset of set 1 is still 0.
        edit(fieldPage(&dialog, 1), "leOffsetX")->setValue(6);
        click(fieldPage(&dialog, 0), "btn_MultiPoint");
        QCOMPARE(edit(fieldPage(&dialog, 0), "leGalvano")->text(), QStringLiteral("222.00"));
        QCOMPARE(edit(fieldPage(&dialog, 1), "leOffsetX")->text(), QStringLiteral("0.000"));
    }

    // ---- The test figures -------------------------------------------------------------------------------

    void maxAreaFigure()
    {
        ZurLaserSet set = workingSet(0);
        // The manager holds 120 while the page is set to 100 below, so the figure shows which of
        // the two was marked.
        set.galvoParam.galvoSize = 120;
        setWorkingSet(0, set);
        ConfigField page;
        page.setParam(set, 0);
        edit(&page, "leGalvano")->setValue(100);
        // Must come before the click, because drawnPaths() takes the last job in the list as the
        // result.
        sim->clearRunJobs();
        click(&page, "btnMarkMaxRect");
        MarkJob job;
        const auto paths = drawnPaths(sim, &job);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('\n')));
        QVERIFY(job.redLight); // mode 2: traced with the aiming light
        QVERIFY2(paths.size() == 4, qPrintable(describe(paths)));
        // The third path is the closed outline: four corners and a fifth point back at the start.
        // Each side lies 0.0005 mm inside the field, so a field of 100 gives 50 - 0.0005 =
        // 49.9995.
        QCOMPARE(paths[2].size(), size_t(5));
        QVERIFY2(near(paths[2][0], -49.9995, 49.9995) && near(paths[2][2], 49.9995, -49.9995),
                 qPrintable(describe(paths)));
        // The fourth path is a vertical line at x = 8 from -8 to 16.
        QVERIFY(near(paths[3].front(), 8, -8) && near(paths[3].back(), 8, 16));
        // The page's record and set 0 in the manager hold the size marked with.
        ZurLaserSet out;
        page.exportParam(out);
        QCOMPARE(out.galvoParam.galvoSize, 100.0);
        QCOMPARE(workingSet(0).galvoParam.galvoSize, 100.0);
        // The run leaves mode 2 in the stored marking settings of set 0.
        QCOMPARE(ZurParamMgr::instance()->getZurParam(0).markCtrl.mode, 2);
    }

    void correctionFigure()
    {
        ZurLaserSet set = workingSet(0);
        // With a mark size of 2 the lines reach 1 mm past the edge of the work area. At a size of
        // 100 the edge is at 50, so the line along y = 50 runs from -51 to 51.
        set.calMarkSize = 2;
        set.galvoParam.galvoSize = 120;
        setWorkingSet(0, set);
        ConfigField page;
        page.setParam(set, 0);
        edit(&page, "leFiledAreSize")->setValue(100);
        // The paths checked below are the nominal ones and show no trace of the 104. Whether the
        // factor was used is seen from the stored set.
        edit(&page, "leScale1")->setValue(104);
        sim->clearRunJobs();
        click(&page, "btnMarkCalPoint");
        const auto paths = drawnPaths(sim);
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('\n')));
        QVERIFY2(paths.size() == 8, qPrintable(describe(paths)));
        QVERIFY(near(paths[2].front(), -51, 50) && near(paths[2].back(), 51, 50));
        QVERIFY(near(paths[3].front(), 50, 51) && near(paths[3].back(), 50, -51));
        QVERIFY(near(paths[6].front(), 10, -5) && near(paths[6].back(), 10, 12));
        // The last path is a closed triangle, three corners and the first one again, with its tip
        // at (-40, 45).
        QCOMPARE(paths[7].size(), size_t(4));
        QVERIFY2(near(paths[7][0], -40, 45) && near(paths[7][1], -35, 35) && near(paths[7][2], -45, 35),
                 qPrintable(describe(paths)));
        // The set marked with is stored; the page's own record is not changed.
        QCOMPARE(workingSet(0).galvoParam.boxCorPar.scaleX, 104.0);
        ZurLaserSet out;
        page.exportParam(out);
        QCOMPARE(out.galvoParam.boxCorPar.scaleX, 100.0);
    }

    // The figure is built by a direct call, without page or controller. With a work area of 24 the
    // half size is 12, too small for the fixed places used at 100, where the line stands at x = 10
    // from -5 to 12. Here it stands at x = 6 and runs from -3 to 9.
    void smallWorkAreaMarks()
    {
        const MarkData figure = ConfigField::correctionFigure(24.0f, 0.0);
        const MarkPath& line = figure.groups[6].paths[0];
        QCOMPARE(line.points[0].x, 6.0);
        QCOMPARE(line.points[0].y, -3.0);
        QCOMPARE(line.points[1].y, 9.0);
        QCOMPARE(figure.groups[7].paths[0].points[1].x, 9.0 - 12.0);
    }

    // The blue source's pattern is marked with set 1 and stored as set 1, its pens its own.
    void blueSourcePatternKeepsItsSet()
    {
        ZurParam param1 = ZurParamMgr::instance()->getZurParam(1);
        // The changed pens and the extra set named "custom" would be lost if marking replaced the
        // whole parameter record of source 1 and not just its default set.
        param1.pens[0].laserPower = 33;
        param1.pens[5].runSpeed = 1234.0f;
        ZurLaserSet custom = param1.getParam("default");
        custom.name = "custom";
        param1.setParam(custom);
        ZurParamMgr::instance()->setZurParam(param1, 1);
        const ZurParam param0 = ZurParamMgr::instance()->getZurParam(0);

        ConfigField page;
        page.setParam(workingSet(1), 1);
        sim->clearRunJobs();
        click(&page, "btnMarkCalPoint");
        MarkJob job;
        QVERIFY(!drawnPaths(sim, &job).empty());
        const ZurParam after1 = ZurParamMgr::instance()->getZurParam(1);
        // The first pen keeps light number 0 in the stored record, although the job itself is
        // marked with source 1.
        QCOMPARE(after1.pens[0].LightId, 0);
        QCOMPARE(after1.pens[0].laserPower, 33);
        QCOMPARE(after1.pens[5].runSpeed, 1234.0f);
        QVERIFY(after1.hasParam("custom"));
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).pens == param0.pens);
        // Only marking vectors are checked for their source, other kinds in the job are skipped.
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::Mark)
                QCOMPARE(int(v.source), 1);
        // Without this check the loop above would also pass on a job that has no marking vectors
        // at all.
        QVERIFY(job.count(JobKind::Mark) > 0);
    }

    void markErrorIsShown()
    {
        // With no current controller the run cannot start, and the page must show the error text
        // for a missing device in a single box.
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        const auto restore = qScopeGuard([this] { ZurDevMgr::instance()->setCurrentDev(dev); });
        ConfigField page;
        page.setParam(workingSet(0), 0);
        click(&page, "btnMarkCalPoint");
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().title, CMessageBox::titleTip());
        QCOMPARE(boxes.first().text, Translate::sdkErrorText(int(kErrDeviceNotFound)));
    }

    // ---- The axis settings block -------------------------------------------------------------------------

    void axisSettingBlock_data()
    {
        QTest::addColumn<float>("acc");
        QTest::addColumn<float>("run");
        QTest::addColumn<int>("ramp");
        QTest::newRow("ramp") << 100.0f << 20.0f << 100; // (4000 - 2000) x 1000 / 20000
        // Without an acceleration the ramp formula would divide by zero, so 0 is expected.
        QTest::newRow("no acceleration") << 0.0f << 20.0f << 0;
        // (20000 - 2000) x 1000 / 20 is 900000, far more than the single byte can hold, so the
        // ramp stops at 255.
        QTest::newRow("capped") << 0.1f << 100.0f << 255;
        // The run speed is 1000 pulses against 2000 at the start. The negative difference must
        // give 0 and not wrap round to a large byte.
        QTest::newRow("run below start") << 10.0f << 5.0f << 0;
    }
    void axisSettingBlock()
    {
        QFETCH(float, acc);
        QFETCH(float, run);
        QFETCH(int, ramp);
        ExtAxisPar axis;
        axis.axset.pitchPulse = 3200;
        axis.axset.screwPitch = 16.0f; // k = 200
        axis.startS = 10.0f;
        axis.runS = run;
        axis.accS = acc;
        // The leading :: is needed because this test slot has the same name as the function under
        // test and would hide it.
        const QByteArray block = ::axisSettingBlock(277.0f, 381.5f, axis, 1, false);
        QCOMPARE(block.size(), 20);
        // After a zero byte come the two focal lengths in thousandths, four bytes each with the
        // highest first: 0x00043a08 is 277000 and 0x0005d23c is 381500.
        QCOMPARE(block.mid(0, 9).toHex(), QByteArray("00"
                                                     "00043a08"
                                                     "0005d23c"));
        // 0x0c80 is the 3200 pulses, and 0x003e80 is 16000, the screw pitch of 16 in thousandths.
        QCOMPARE(block.mid(9, 5).toHex(), QByteArray("0c80"
                                                     "003e80"));
        // 0x07d0 is 2000, the start speed of 10 times the 200 pulses per millimetre.
        QCOMPARE(block.mid(14, 2).toHex(), QByteArray("07d0"));
        QCOMPARE(int(uint8_t(block.at(18))), ramp);
        QCOMPARE(int(block.at(19)), 1);
        // With the same arguments and the last flag set, the final byte becomes 2 where it was 1.
        QCOMPARE(int(::axisSettingBlock(0, 0, axis, 1, true).at(19)), 2);
        // A pitch of 0 leaves no pulses per millimetre to compute with. The function answers with
        // an empty block, not with one holding meaningless speeds.
        axis.axset.screwPitch = 0;
        QVERIFY(::axisSettingBlock(0, 0, axis, 0, false).isEmpty());
    }

    // ---- From the main window ---------------------------------------------------------------------------

    // Field 150 on lens A, OK: the manager and the controller's copy hold 150, the screen gets the
    // settings block, and the maximum-area figure marked next has its corners at ±74.9995.
    void fieldSizeFromTheMainWindow()
    {
        MainWindow* window = nullptr;
        std::shared_ptr<ZurSimController> opened;
        openWindowOnSimulator(window, opened);
        QVERIFY(kit::loginAdministrator(window));
        // Installed again after the window has been opened and the administrator logged in, so
        // that the dialogs from here on reach onDialog.
        installAnswers();
        QList<QByteArray> frames;
        setScreenFrameSinkForTests([&frames](const QByteArray& f) { frames << f; });
        // Declared after the list, so it is destroyed first: the sink is gone before the list it
        // refers to.
        const auto noSink = qScopeGuard([] { setScreenFrameSinkForTests(nullptr); });

        onDialog = [](QDialog* d) {
            // Anything other than the field dialog is cancelled, so a wrong command leaves the
            // stored size unchanged and the test fails.
            if (!qobject_cast<ConfigFieldDialog*>(d))
                return 0;
            typeInto(fieldPage(d, 0)->findChild<QLineEdit*>(QStringLiteral("leGalvano")), QStringLiteral("150"));
            click(d, "btnOK");
            return 1;
        };
        // A separate action carrying the command's number is connected to the window's slot, so
        // the test takes the window's own dispatch and does not build the dialog itself. The slot
        // is looked up by name at run time, and a misspelt name gives a warning, not a compile
        // error.
        CAction command(window);
        command.setValue(idOf(MainActionId::DeviceArea));
        connect(&command, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
        // The dialog has been opened, answered and closed by the time this returns, so the checks
        // can follow directly.
        command.trigger();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('\n')));
        QCOMPARE(workingSet(0).galvoParam.galvoSize, 150.0);
        Executor* exec = ZurDevMgr::instance()->getCurrentDev()->getMarkCtrl()->getExecutor();
        // The controller's copy is read in two steps, since the buffer has to be created with the
        // length the controller reports.
        uint32_t length = 0;
        QVERIFY(exec->getParamBlobLength(length));
        QByteArray blob(int(length), '\0');
        QVERIFY(exec->readParamBlob(blob.data(), length));
        // The copy is compressed JSON in the format of qCompress. A damaged copy would give an
        // empty object, and the size would then read 0.
        const QJsonObject stored = QJsonDocument::fromJson(qUncompress(blob)).object();
        QCOMPARE(stored.value("r_Galvo").toObject().value("galvoSize").toDouble(), 150.0);
        QCOMPARE(frames.size(), 1);
        // The settings block is the last 20 bytes of the frame. Its bytes 1 to 4 hold the focal
        // length of lens A, 277000 thousandths.
        QCOMPARE(frames.first().right(20).mid(1, 4).toHex(), QByteArray("00043a08"));

        opened->clearRunJobs();
        onDialog = [](QDialog* d) {
            // The dialog is opened again and cancelled after marking. The size is not typed a
            // second time, so the figure depends on the 150 stored by the first OK.
            click(fieldPage(d, 0), "btnMarkMaxRect");
            return 0;
        };
        command.trigger();
        const auto paths = drawnPaths(opened);
        QVERIFY2(paths.size() == 4 && paths[2].size() == 5, qPrintable(describe(paths)));
        // Half of 150 less the inset of 0.0005 gives 74.9995, and the four corners are checked in
        // the order in which they are drawn.
        QVERIFY2(near(paths[2][0], -74.9995, 74.9995) && near(paths[2][1], 74.9995, 74.9995)
                     && near(paths[2][2], 74.9995, -74.9995) && near(paths[2][3], -74.9995, -74.9995),
                 qPrintable(describe(paths)));
    }
};

int main(int argc, char** argv)
{
    // The application object has to exist before the test class is created and before any widget
    // is built.
    createApplication(argc, argv);
    initApplication();
    TestConfigField test;
    // The result is kept so that the client processes can be shut down before the program returns
    // it.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_config_field.moc"
