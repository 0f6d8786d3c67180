// The vision accessory settings and the camera and galvanometer calibration wizard, on fake
// cameras, the vision module answering from a script and the simulated controller; last, the
// field page of the device parameters on the main window running the wizard to its end.

#include "AdminLogin.h"
#include "DeviceSetTestKit.h"
#include "FakeCamera.h"
#include "MarkTestFixture.h"
#include "MarkWindowFixture.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/MainActionId.h"
#include "core/translations/Translate.h"
#include "mark/Job.h"
#include "panels/device/ConfigField.h"
#include "panels/device/ConfigParamDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/vision/DialogVisionParam.h"
#include "panels/vision/GalvanometerCalibrateDlg.h"
#include "panels/vision/SelectionWidget.h"
#include "panels/vision/Vision.h"
#include "shell/FieldTools.h"
#include "shell/MainWindowKEV.h"
#include "zurDI/ZurDirMgr.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>

using namespace devicetest;
using namespace marktest;
using cameratest::installFakeCameras;

namespace {

QString text(const char* context, const char* source)
{
    return QCoreApplication::translate(context, source);
}

// Makes the vision module answer from `entries`.
void script(const QJsonObject& entries)
{
    QJsonObject s = entries;
    s.insert(QStringLiteral("format"), QStringLiteral("quorix-vision-script"));
    s.insert(QStringLiteral("version"), 1);
    const QString path = quorix::test::tempFile(QStringLiteral("vision-dialogs-script.json"));
    QVERIFY(quorix::test::writeAll(path, QJsonDocument(s).toJson()));
    qputenv("QUORIX_VISION_SCRIPT", QFile::encodeName(path));
}

QJsonObject result(bool value)
{
    return QJsonObject {{QStringLiteral("result"), value}};
}

// A count x count grid of measured points, each 0.1 mm off its target.
QJsonObject points(int count)
{
    QJsonArray list;
    for (int i = 0; i < count * count; ++i) {
        const double x = (i % count) * 10.0 - 40, y = 40 - (i / count) * 10.0;
        list.append(QJsonArray {x, y, x + 0.1, y - 0.1});
    }
    return QJsonObject {{QStringLiteral("points"), list}};
}

// The module's answers of a calibration that succeeds.
QJsonObject successScript()
{
    return QJsonObject {{QStringLiteral("CameraCorrection"), result(true)},
                        {QStringLiteral("hasCalibrationBoard"), result(false)},
                        {QStringLiteral("MarkCorrection3X3"), points(3)},
                        {QStringLiteral("MarkCorrection9X9"), points(9)},
                        {QStringLiteral("RangeRatio"), result(true)}};
}

// The correction file of lens A of the first (set 0) or second light source.
std::string correctionFile(int set)
{
    return ZurDirMgr::getDataPath().getPathA() + (set == 0 ? "/lcsparam.cor" : "/lcsparam_red.cor");
}

// Output switches reach the controller on its own thread, in order: this one arriving means the
// earlier ones did.
void flushOutputs(const std::shared_ptr<ZurSimController>& sim)
{
    constexpr int kMarker = 7;
    for (bool on : {true, false}) {
        ZurDevMgr::instance()->setGpoValue(kMarker, on);
        QVERIFY(waitFor([&] { return bool((sim->outputs() >> kMarker) & 1u) == on; }));
    }
}

bool outputOn(const std::shared_ptr<ZurSimController>& sim, int port)
{
    flushOutputs(sim);
    return (sim->outputs() >> port) & 1u;
}

QPushButton* nextButton(QWidget* wizard)
{
    return child<QPushButton>(wizard, "pushButton_Next");
}

} // namespace

class TestVisionDialogs : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

    std::shared_ptr<cameratest::FakeCameraState> cameras;

    ZurParam firstSet() const { return ZurParamMgr::instance()->getZurParam(0); }

    void storeAccessories(const std::function<void(ZurParam&)>& edit)
    {
        ZurParam set = firstSet();
        edit(set);
        ZurParamMgr::instance()->setZurParam(set, 0);
    }

    // Ends whatever the controller runs (the preview light a closed wizard switches on).
    void settle()
    {
        client->stopMark(nullptr);
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        QCoreApplication::processEvents();
        sim->clearRunJobs();
    }

    // Next pressed; true once the wizard reached `step` (or, for a step that stays, once Next is
    // usable again).
    bool next(GalvanometerCalibrateDlg& wizard, int step)
    {
        QTest::mouseClick(nextButton(&wizard), Qt::LeftButton);
        return waitFor([&] { return wizard.step() == step && (step == 6 || nextButton(&wizard)->isEnabled()); });
    }

private slots:
    void initTestCase()
    {
        openSimulator();
        installAnswers();
        script(QJsonObject());
        QVERIFY(Vision::getInstance()->initFrom(QStringLiteral(QUORIX_VISION_SCRIPTED)));
    }

    void init()
    {
        ZurParamMgr::resetForTests();
        ZurDevMgr::instance()->setCurrentDev(dev);
        cameras = installFakeCameras({QStringLiteral("cam-b"), QStringLiteral("cam-c"), QStringLiteral("cam-a")});
        script(successScript());
        settle();
        boxes.clear();
        onDialog = nullptr;
    }

    // A closed wizard switches the preview light on: a short run of its own, which the next test's
    // window would find still going on a loaded machine.
    void cleanup()
    {
        CameraMgr::getInstance().stopCamera();
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
    }

    void cleanupTestCase()
    {
        qunsetenv("QUORIX_VISION_SCRIPT");
        DialogAnswerHook::setForTests(nullptr);
    }

    // ---- Vision accessories ------------------------------------------------------------------------

    // Every level goes to the device at once: light on, level stored, executor value by the formula.
    void lightLevel_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<float>("value");
        QTest::newRow("0") << 0 << 1.0f;
        QTest::newRow("37") << 37 << 250.75f;
        QTest::newRow("100") << 100 << 676.0f;
    }
    void lightLevel()
    {
        QFETCH(int, level);
        QFETCH(float, value);
        storeAccessories([](ZurParam& s) { s.cameraLightLevel = 50; });
        ZurDevMgr::instance()->setGpoValue(DialogVisionParam::kLightOutput, false);
        DialogVisionParam dialog;
        // Opening switches the light on with the stored level.
        QVERIFY(outputOn(sim, 3));
        QCOMPARE(sim->lightLevel(), DialogVisionParam::lightValue(50));
        QCOMPARE(child<QSlider>(&dialog, "lighting_slider")->value(), 50);

        ZurDevMgr::instance()->setGpoValue(DialogVisionParam::kLightOutput, false);
        QVERIFY(!outputOn(sim, 3));
        child<QSlider>(&dialog, "lighting_slider")->setValue(level);
        QCOMPARE(sim->lightLevel(), value);
        QCOMPARE(firstSet().cameraLightLevel, level);
        QVERIFY(outputOn(sim, 3));
        QCOMPARE(child<QLineEdit>(&dialog, "lighting_edit")->text(), QString::number(level));
    }

    // A typed level moves the slider and is applied; the edit keeps to 0..100.
    void typedLevel()
    {
        DialogVisionParam dialog;
        dialog.show();
        auto* edit = child<QLineEdit>(&dialog, "lighting_edit");
        typeInto(edit, QStringLiteral("80"));
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(child<QSlider>(&dialog, "lighting_slider")->value(), 80);
        QCOMPARE(sim->lightLevel(), DialogVisionParam::lightValue(80));
        QCOMPARE(firstSet().cameraLightLevel, 80);
        typeInto(edit, QStringLiteral("999"));
        QTest::keyClick(edit, Qt::Key_Return);
        QVERIFY(child<QSlider>(&dialog, "lighting_slider")->value() <= 100);
    }

    // OK stores the fan switch; only "off" is sent to the device.
    void fan_data()
    {
        QTest::addColumn<bool>("fan");
        QTest::addColumn<bool>("outputBefore");
        QTest::addColumn<bool>("outputAfter");
        QTest::newRow("off") << false << true << false;
        QTest::newRow("on, output left off") << true << false << false;
        QTest::newRow("on, output left on") << true << true << true;
    }
    void fan()
    {
        QFETCH(bool, fan);
        QFETCH(bool, outputBefore);
        QFETCH(bool, outputAfter);
        storeAccessories([&](ZurParam& s) { s.fanOn = !fan; });
        ZurDevMgr::instance()->setGpoValue(DialogVisionParam::kFanOutput, outputBefore);
        QCOMPARE(outputOn(sim, 11), outputBefore);
        DialogVisionParam dialog;
        QCOMPARE(child<QRadioButton>(&dialog, "fan_Rbt")->isChecked(), !fan);
        const OnModal<DialogVisionParam> press([&](DialogVisionParam* d) {
            child<QRadioButton>(d, "fan_Rbt")->click();
            QTest::mouseClick(child<QPushButton>(d, "btn_yes"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(firstSet().fanOn, fan);
        QCOMPARE(outputOn(sim, 11), outputAfter);
    }

    // Cancel keeps the level moved to, on the device and in the set.
    void cancelKeepsTheLight()
    {
        storeAccessories([](ZurParam& s) { s.cameraLightLevel = 20; });
        DialogVisionParam dialog;
        const OnModal<DialogVisionParam> press([](DialogVisionParam* d) {
            child<QSlider>(d, "lighting_slider")->setValue(90);
            QTest::mouseClick(child<QPushButton>(d, "btn_no"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), 0);
        QCOMPARE(firstSet().cameraLightLevel, 90);
        QCOMPARE(sim->lightLevel(), DialogVisionParam::lightValue(90));
    }

    // The cameras sorted by device name; the stored index clamped into the list; OK stores the
    // picked one and restarts the camera only when it changed.
    void camera_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("picked");
        QTest::addColumn<bool>("restart");
        QTest::newRow("1, kept") << "1" << 1 << 1 << false;
        QTest::newRow("beyond the list") << "7" << 2 << 0 << true;
        QTest::newRow("negative") << "-2" << 0 << 0 << true;
        QTest::newRow("no number") << "" << 0 << 2 << true;
    }
    void camera()
    {
        QFETCH(QString, stored);
        QFETCH(int, shown);
        QFETCH(int, picked);
        QFETCH(bool, restart);
        storeAccessories([&](ZurParam& s) { s.cameraIndex = stored.toStdString(); });
        DialogVisionParam dialog;
        auto* list = child<QComboBox>(&dialog, "le_camera");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->itemText(0), QStringLiteral("0 - cam-a"));
        QCOMPARE(list->itemText(2), QStringLiteral("2 - cam-c"));
        QCOMPARE(list->currentIndex(), shown);
        const int opened = cameras->opened.size();
        const OnModal<DialogVisionParam> press([&](DialogVisionParam* d) {
            child<QComboBox>(d, "le_camera")->setCurrentIndex(picked);
            QTest::mouseClick(child<QPushButton>(d, "btn_yes"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(firstSet().cameraIndex, QString::number(picked).toStdString());
        if (!restart) {
            QCOMPARE(cameras->opened.size(), opened);
            return;
        }
        QCOMPARE(cameras->opened.size(), opened + 1);
        QCOMPARE(cameras->opened.last(), list->itemText(picked).mid(4));
        QCOMPARE(cameras->running, cameras->opened.last());
    }

    void noCamera()
    {
        cameras = installFakeCameras({});
        DialogVisionParam dialog;
        // The list says so rather than staying empty, and offers nothing to choose.
        auto* list = child<QComboBox>(&dialog, "le_camera");
        QCOMPARE(list->count(), 1);
        QCOMPARE(list->currentText(), DialogVisionParam::tr("未找到相机"));
        QVERIFY(!list->isEnabled());
        const int opened = cameras->opened.size();
        const OnModal<DialogVisionParam> press(
            [](DialogVisionParam* d) { QTest::mouseClick(child<QPushButton>(d, "btn_yes"), Qt::LeftButton); });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(firstSet().cameraIndex, std::string("-1"));
        QCOMPARE(cameras->opened.size(), opened);
    }

    // The hidden rotation and resolution: known values come back as they were, unknown ones do not.
    void rotationAndResolution_data()
    {
        QTest::addColumn<QString>("rotation");
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("rotationAfter");
        QTest::addColumn<QString>("resolutionAfter");
        QTest::newRow("known") << "180"
                               << "3264*2448"
                               << "180"
                               << "3264*2448";
        QTest::newRow("unknown") << "45"
                                 << "640*480"
                                 << ""
                                 << "1920*1080";
    }
    void rotationAndResolution()
    {
        QFETCH(QString, rotation);
        QFETCH(QString, resolution);
        QFETCH(QString, rotationAfter);
        QFETCH(QString, resolutionAfter);
        storeAccessories([&](ZurParam& s) {
            s.visionRotate = rotation.toStdString();
            s.cameraResolution = resolution.toStdString();
        });
        DialogVisionParam dialog;
        QVERIFY(!child<QComboBox>(&dialog, "cb_resolution")->isVisibleTo(&dialog));
        const OnModal<DialogVisionParam> press(
            [](DialogVisionParam* d) { QTest::mouseClick(child<QPushButton>(d, "btn_yes"), Qt::LeftButton); });
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(QString::fromStdString(firstSet().visionRotate), rotationAfter);
        QCOMPARE(QString::fromStdString(firstSet().cameraResolution), resolutionAfter);
    }

    // ---- The calibration wizard ---------------------------------------------------------------------

    // 0 -> 1 -> 2 -> 5 -> 6: the traced 3 x 3, the marked 9 x 9 and the marked 3 x 3; at the end
    // the blue source's lens is the red one's with its own correction file, switched on.
    void wizardRunsToTheEnd()
    {
        ZurLaserSet blue = workingSet(1);
        blue.galvoParam.galvoSize = 123;
        setWorkingSet(1, blue);
        GalvanometerCalibrateDlg wizard;
        wizard.show();
        QCOMPARE(cameras->viewfinder, wizard.overlay()->parentWidget());
        QVERIFY(!cameras->running.isEmpty());
        settle();
        QCOMPARE(nextButton(&wizard)->text(), text("GalvanometerCalibrateDlg", "下一步"));

        QVERIFY(next(wizard, 1));
        QCOMPARE(nextButton(&wizard)->text(), QStringLiteral("3x3"));
        QVERIFY(!workingSet(0).galvoParam.bUseCorFile); // reset before the patterns
        QVERIFY(next(wizard, 2));
        QVERIFY(workingSet(0).galvoParam.bUseCorFile);
        QVERIFY(next(wizard, 5));
        QCOMPARE(nextButton(&wizard)->text(), text("GalvanometerCalibrateDlg", "最后一步"));
        QVERIFY(child<QWidget>(&wizard, "widget_3X3_9X9")->isHidden());
        QVERIFY(child<QPushButton>(&wizard, "pushButton_FormatCal")->isEnabled());
        QVERIFY(next(wizard, 6));
        QCOMPARE(wizard.result(), int(QDialog::Accepted));
        QCOMPARE(boxTexts(), QStringList {text("GalvanometerCalibrateDlg", "校正完成！")});

        const std::vector<MarkJob> jobs = sim->runJobs();
        QCOMPARE(int(jobs.size()), 3);
        QVERIFY(jobs[0].redLight);
        QVERIFY(!jobs[1].redLight);
        QCOMPARE(int(jobs[1].markPaths().size()), 567);
        QVERIFY(!jobs[2].redLight);
        QCOMPARE(int(jobs[2].markPaths().size()), 66);

        const GalvoParam red = workingSet(0).galvoParam;
        GalvoParam copied = workingSet(1).galvoParam;
        QCOMPARE(copied.szCorFile, correctionFile(1));
        QVERIFY(copied.bUseCorFile);
        QCOMPARE(copied.galvoSize, red.galvoSize);
        QVERIFY(QFile::exists(QString::fromStdString(copied.szCorFile)));
        copied.szCorFile = red.szCorFile;
        QVERIFY(copied == red);
    }

    // Failures keep the step and leave Next usable; the next press marks the same pattern again.
    void wizardFailures_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("board in view") << "board";
        QTest::newRow("3 x 3 analysis") << "analysis";
        QTest::newRow("no device") << "device";
        QTest::newRow("range ratio") << "range";
    }
    void wizardFailures()
    {
        QFETCH(QString, failure);
        GalvanometerCalibrateDlg wizard;
        wizard.show();
        settle();
        QVERIFY(next(wizard, 1));
        if (failure == QLatin1String("range")) {
            QVERIFY(next(wizard, 2));
            QVERIFY(next(wizard, 5));
        }
        const int stepBefore = wizard.step();
        const size_t runsBefore = sim->runJobs().size();
        QJsonObject s = successScript();
        QString expected;
        size_t runs = 1;
        if (failure == QLatin1String("board")) {
            s.insert(QStringLiteral("hasCalibrationBoard"), result(true));
            expected = text("GalvanometerCalibrateDlg", "存在标定板！ ");
            runs = 0;
        } else if (failure == QLatin1String("analysis")) {
            s.insert(QStringLiteral("MarkCorrection3X3"), QJsonObject {{QStringLiteral("result"), false}});
            s.insert(QStringLiteral("lastErrorCode"), 0x2005);
            script(s);
            expected = Vision::getInstance()->lastErrorText();
        } else if (failure == QLatin1String("device")) {
            ZurDevMgr::instance()->setCurrentDev(nullptr);
            expected = Translate::sdkErrorText(int(kErrDeviceNotFound));
            runs = 0;
        } else {
            s.insert(QStringLiteral("RangeRatio"), result(false));
            expected = text("GalvanometerCalibrateDlg", "区间比例失败请重试");
        }
        script(s);
        boxes.clear();
        QVERIFY(next(wizard, stepBefore));
        QVERIFY(waitFor([&] { return !boxes.isEmpty(); }));
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        QCOMPARE(boxTexts(), QStringList {expected});
        QVERIFY(!expected.isEmpty());
        QCOMPARE(wizard.step(), stepBefore);
        QVERIFY(nextButton(&wizard)->isEnabled());
        QCOMPARE(sim->runJobs().size(), runsBefore + runs);
        QVERIFY(wizard.result() != int(QDialog::Accepted));

        // The same pattern is marked again and the wizard goes on.
        ZurDevMgr::instance()->setCurrentDev(dev);
        script(successScript());
        boxes.clear();
        QVERIFY(next(wizard, stepBefore == 1 ? 2 : 6));
        QCOMPARE(sim->runJobs().size(), runsBefore + runs + 1);
        QCOMPARE(sim->runJobs().back().redLight, stepBefore == 1);
    }

    // Only the end of a marking that Next started counts.
    void strayMarkStates_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("previous");
        QTest::newRow("5 -> 0, nothing pending") << int(MarkStateReady) << int(MarkStateMarking);
        QTest::newRow("2 -> 0") << int(MarkStateReady) << 2;
        QTest::newRow("0 -> 5") << int(MarkStateMarking) << int(MarkStateReady);
    }
    void strayMarkStates()
    {
        QFETCH(int, current);
        QFETCH(int, previous);
        GalvanometerCalibrateDlg wizard;
        wizard.show();
        settle();
        QVERIFY(next(wizard, 1));
        const int stills = cameras->requests;
        emit relay->signal_devMarkState(sim->devPar(), MarkState(current), MarkState(previous), QString());
        QCoreApplication::processEvents();
        QCOMPARE(cameras->requests, stills);
        QCOMPARE(wizard.step(), 1);
        QVERIFY(boxes.isEmpty());
    }

    // Closing the wizard early: the camera stops, and the field page puts its set back.
    void fieldPageRestoresOnClose()
    {
        setFieldCorrectionTools(programFieldCorrectionTools());
        ZurLaserSet stored = workingSet(0);
        stored.galvoParam.galvoSize = 150;
        setWorkingSet(0, stored);
        const ZurParam backup = firstSet();
        ConfigField page;
        page.setParam(stored, 0);
        child<QLineEdit>(&page, "leGalvano")->setText(QStringLiteral("175"));
        double seen = 0;
        const OnModal<GalvanometerCalibrateDlg> closing([&](GalvanometerCalibrateDlg* w) {
            seen = workingSet(0).galvoParam.galvoSize;
            QVERIFY(!cameras->running.isEmpty());
            // Closed once the light it aimed as it opened is at rest, as by a person: a close
            // within milliseconds found that run still going and its own refused.
            settle();
            w->close();
        });
        QTest::mouseClick(child<QPushButton>(&page, "btn_MultiPoint"), Qt::LeftButton);
        QVERIFY(closing.seen());
        QCOMPARE(seen, 175.0);
        QVERIFY(cameras->running.isEmpty());
        QVERIFY(firstSet().getParam("default") == backup.getParam("default"));
    }

    // ---- The crop frame -------------------------------------------------------------------------------

    // A frame dragged on a 400 x 400 overlay over an 800 x 600 picture (shown at half size, 50
    // pixels below the top): small frames give the whole picture; a frame reaching into the margin
    // is clamped to the picture's top.
    void cropToSelection_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("kept"); // empty: the whole picture
        QTest::newRow("no frame") << QPoint() << QPoint() << QRect();
        QTest::newRow("79 wide") << QPoint(10, 60) << QPoint(88, 259) << QRect();
        QTest::newRow("80 x 80, backwards") << QPoint(189, 179) << QPoint(110, 100) << QRect(220, 100, 160, 160);
        QTest::newRow("into the margin") << QPoint(10, 20) << QPoint(209, 219) << QRect(20, 0, 400, 400);
    }
    void cropToSelection()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, kept);
        QWidget view;
        view.resize(400, 400);
        SelectionWidget overlay(&view);
        view.show();
        QCOMPARE(overlay.size(), QSize(400, 400));
        overlay.setSelectable(true);
        if (!from.isNull()) {
            QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, from);
            QTest::mouseMove(&overlay, (from + to) / 2);
            QTest::mouseRelease(&overlay, Qt::LeftButton, Qt::NoModifier, to);
        }
        QImage capture(800, 600, QImage::Format_RGB32);
        capture.fill(Qt::white);
        const QImage out = ::cropToSelection(&overlay, capture);
        QCOMPARE(out.size(), capture.size());
        if (kept.isNull()) {
            QCOMPARE(out, capture);
            return;
        }
        const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
        QCOMPARE(out.pixel(kept.topLeft()), white);
        QCOMPARE(out.pixel(kept.bottomRight()), white);
        QCOMPARE(out.pixel(kept.right() + 1, kept.top()), black);
        QCOMPARE(out.pixel(kept.left(), kept.bottom() + 1), black);
        if (kept.left() > 0)
            QCOMPARE(out.pixel(kept.left() - 1, kept.top()), black);
    }

    // ---- On the main window ------------------------------------------------------------------------

    // The field page's camera calibration, registered by the main window, runs to its end; OK
    // stores the lens with its correction file switched on.
    void mainWindowFieldPageCalibration()
    {
        setFieldCorrectionTools(FieldCorrectionTools());
        MainWindow* window = nullptr;
        std::shared_ptr<ZurSimController> opened;
        openWindowOnSimulator(window, opened);
        // F9 asks for the administrator once a run; the login answers through its own hook.
        QVERIFY(kit::loginAdministrator(window));
        installAnswers();
        cameras = installFakeCameras({QStringLiteral("cam-a")});
        boxes.clear();
        int finalStep = -1;
        const OnModal<GalvanometerCalibrateDlg> wizard([&](GalvanometerCalibrateDlg* w) {
            settle();
            for (int step : {1, 2, 5, 6})
                if (!next(*w, step))
                    break;
            finalStep = w->step();
        });
        const OnModal<ConfigParamDlg> dialog([](ConfigParamDlg* d) {
            auto* tab = d->findChild<QTabWidget*>();
            tab->tabBar()->setCurrentIndex(tab->indexOf(child<QWidget>(d, "tab_Field")));
            QTest::mouseClick(child<QPushButton>(child<QWidget>(d, "tab_Field"), "btn_MultiPoint"), Qt::LeftButton);
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        window->getMarkMgrDlgKEV()->on_slot_mainAct(idOf(MainActionId::KeyDeviceParameters));
        QVERIFY(dialog.seen());
        QVERIFY(wizard.seen());
        QCOMPARE(finalStep, 6);
        QVERIFY2(boxTexts().contains(text("GalvanometerCalibrateDlg", "校正完成！")),
                 qPrintable(boxTexts().join('\n')));

        // The file holds the calibrated lens.
        ZurParamMgr::instance()->setZurParam(ZurParam(), 0);
        QCOMPARE(ZurParamMgr::instance()->load(0), kErrSuccess);
        const GalvoParam lens = workingSet(0).galvoParam;
        QCOMPARE(lens.szCorFile, correctionFile(0));
        QVERIFY(lens.bUseCorFile);
        QVERIFY(workingSet(1).galvoParam.bUseCorFile);
        QCOMPARE(workingSet(1).galvoParam.szCorFile, correctionFile(1));
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestVisionDialogs test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_vision_dialogs.moc"
