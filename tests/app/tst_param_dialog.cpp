// The tabbed device parameter dialog: its tabs and title per light source, the order in which it
// reads its pages back, the red-light style it hands back, pages the user has no right to, and,
// on the real main window, the marking panel's parameter button and the device parameter and IO
// port commands down to the parameter file, the controller copy and the aiming light's trace.

#include "AdminLogin.h"
#include "MarkWindowFixture.h"

#include "DeviceSetTestKit.h"
#include "MarkTestFixture.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/MainActionId.h"
#include "core/users/UserPermission.h"
#include "mark/Executor.h"
#include "mark/Job.h"
#include "mark/MarkControl.h"
#include "panels/device/ConfigField.h"
#include "panels/device/ConfigParamDlg.h"
#include "panels/device/ConfigPortDialog.h"
#include "panels/device/ParaBase.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "shape/Entities.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CComboBox.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

using namespace devicetest;
using namespace marktest;

namespace {

// A page that only notes when it is read back.
class SpyPage : public ParaBase {
public:
    SpyPage(int tab, QStringList* log)
        : m_tab(tab)
        , m_log(log)
    {
    }
    void exportParam(ZurLaserSet& target) override { target.MaxS = 100 + m_tab; }
    void loadParam() override { }
    void saveParam() override { m_log->append(QString::number(m_tab)); }

private:
    int m_tab;
    QStringList* m_log;
};

QTabWidget* tabs(QWidget* dialog)
{
    return child<QTabWidget>(dialog, "tabWParCfg");
}

QStringList tabTexts(QWidget* dialog)
{
    QStringList texts;
    for (int i = 0; i < tabs(dialog)->count(); ++i)
        texts << tabs(dialog)->tabText(i);
    return texts;
}

// Clicks the dialog's button of that name.
std::function<void(ConfigParamDlg*)> press(const char* button)
{
    return [button](ConfigParamDlg* d) { QTest::mouseClick(child<QPushButton>(d, button), Qt::LeftButton); };
}

QString text(const char* source)
{
    return QCoreApplication::translate("ConfigParamDlg", source);
}

// Replaces every page of the dialog by a spy, without a tab change.
void spyOnPages(QWidget* dialog, QStringList* log)
{
    QTabWidget* tab = tabs(dialog);
    const QSignalBlocker block(tab);
    for (int i = 0; i < tab->count(); ++i) {
        const QString title = tab->tabText(i);
        tab->removeTab(i);
        tab->insertTab(i, new SpyPage(i, log), title);
    }
    tab->setCurrentIndex(0);
}

// The permission key `key` taken from (or given back to) the current user.
void setRight(int key, bool granted)
{
    UserPermission::PermissionList list;
    QCOMPARE(UserPermission::permissions(UserPermission::currentUser(), list), 0);
    for (PermissionItem& item : list)
        if (item.type == key)
            item.hasPermision = granted;
    QCOMPARE(UserPermission::setPermissions(UserPermission::currentUser(), list), 0);
}

} // namespace

class TestParamDialog : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

    MainWindow* m_window = nullptr;
    std::shared_ptr<ZurSimController> m_opened;

    // The main window on the first simulated controller, started once.
    void openWindow(MainWindow*& window, std::shared_ptr<ZurSimController>& opened)
    {
        if (!m_window) {
            openWindowOnSimulator(m_window, m_opened);
            // The device parameter commands are the administrator's.
            QVERIFY(kit::loginAdministrator(m_window));
            installAnswers();
        } else {
            // The window's device panel takes up the controller again (reading its parameter copy
            // into both sets): let that happen before the test looks at the sets.
            QSignalSpy linked(CApp::instance()->mesObject(), &MesObject::signal_devLink);
            QCOMPARE(ZurDevMgr::instance()->init(m_opened->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
            QTRY_VERIFY(!linked.isEmpty());
            QCoreApplication::processEvents();
        }
        window = m_window;
        opened = m_opened;
    }

private slots:
    void initTestCase()
    {
        openSimulator();
        installAnswers();
    }

    void init()
    {
        ZurParamMgr::resetForTests();
        ZurDevMgr::instance()->setCurrentDev(dev);
        boxes.clear();
        onDialog = nullptr;
    }

    void cleanupTestCase() { DialogAnswerHook::setForTests(nullptr); }

    // ---- Tabs and title --------------------------------------------------------------------------

    void tabsBySource_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QStringList>("tabs");
        QTest::addColumn<QString>("sourceName");
        QTest::newRow("red light source")
            << 0 << QStringList {"区域", "激光器", "端口", "指示光", "其他"} << "red light source";
        QTest::newRow("blue light source") << 1 << QStringList {"区域", "激光器"} << "blue light source";
    }

    void tabsBySource()
    {
        QFETCH(int, source);
        QFETCH(QStringList, tabs);
        QFETCH(QString, sourceName);
        ZurLaserSet set = workingSet(source);
        set.MaxS = 4000;
        ConfigParamDlg dialog;
        dialog.setParam(set, source);
        QStringList expected;
        for (const QString& t : tabs)
            expected << text(t.toUtf8().constData());
        QCOMPARE(tabTexts(&dialog), expected);
        QCOMPARE(dialog.windowTitle(),
                 text("Config Param") + QLatin1Char('[') + text(sourceName.toLatin1().constData()) + QLatin1Char(']'));
        QCOMPARE(dialog.source(), source);
        // Taking the tabs away read nothing back.
        QVERIFY(dialog.getParam() == set);
    }

    // ---- Reading the pages back --------------------------------------------------------------------

    // The user moves from tab `from` to tab `to` (no move when equal), then presses OK: each step
    // reads every page back, the last tab first, and the page the user was on once more.
    void applyOrder_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("onMove");
        QTest::addColumn<QStringList>("onOk");
        QTest::newRow("OK on tab 3") << 0 << 3 << QStringList {"4", "3", "2", "1", "0"}
                                     << QStringList {"4", "3", "2", "1", "0", "3"};
        QTest::newRow("OK on tab 0") << 0 << 0 << QStringList() << QStringList {"4", "3", "2", "1", "0"};
        QTest::newRow("tab 2 to tab 4") << 2 << 4 << QStringList {"4", "3", "2", "1", "0", "2"}
                                        << QStringList {"4", "3", "2", "1", "0", "4"};
    }

    void applyOrder()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, onMove);
        QFETCH(QStringList, onOk);
        ConfigParamDlg dialog;
        dialog.setParam(workingSet(0), 0);
        QStringList log;
        spyOnPages(&dialog, &log);
        QTabBar* bar = tabs(&dialog)->tabBar();
        if (from != 0) {
            bar->setCurrentIndex(from);
            log.clear();
        }
        if (to != from)
            bar->setCurrentIndex(to);
        QCOMPARE(log, onMove);
        log.clear();
        const OnModal<ConfigParamDlg> ok(press("btnOK"));
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(log, onOk);
        QCOMPARE(dialog.getParam().MaxS, 100 + to); // the page applied last wins
    }

    // Cancel reads nothing back.
    void cancelReadsNothing()
    {
        ConfigParamDlg dialog;
        dialog.setParam(workingSet(0), 0);
        QStringList log;
        spyOnPages(&dialog, &log);
        const OnModal<ConfigParamDlg> cancel(press("btnCancel"));
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(log.isEmpty());
    }

    // ---- The red-light style handed back -----------------------------------------------------------

    void outlineType_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("picked"); // the style picked on the red-light page; -1 none
        QTest::addColumn<int>("expected");
        QTest::newRow("blue source keeps contour") << 1 << 1 << -1 << 1;
        QTest::newRow("blue source keeps rectangle") << 1 << 0 << -1 << 0;
        QTest::newRow("red source shows the stored contour") << 0 << 1 << -1 << 1;
        QTest::newRow("red source, contour picked") << 0 << 0 << 1 << 1;
        QTest::newRow("red source, rectangle picked") << 0 << 1 << 0 << 0;
    }

    void outlineType()
    {
        QFETCH(int, source);
        QFETCH(int, stored);
        QFETCH(int, picked);
        QFETCH(int, expected);
        ZurLaserSet set = workingSet(source);
        set.r_Red.outlineType = stored;
        ConfigParamDlg dialog;
        dialog.setParam(set, source);
        if (picked >= 0)
            child<CComboBox>(&dialog, "cmbRedLightType")->setCurrentIndex(picked);
        QCOMPARE(dialog.getParam().r_Red.outlineType, expected);
    }

    // ---- Rights ----------------------------------------------------------------------------------

    // A page the user has no right to is disabled and never read back: the values it would
    // normalise or clamp stay as handed in; with the right they are normalised.
    void pagesWithoutRight_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<bool>("granted");
        QTest::newRow("field page, no right") << 7 << "tab_Field" << false;
        QTest::newRow("field page, right") << 7 << "tab_Field" << true;
        QTest::newRow("port page, no right") << 8 << "tab_Port" << false;
        QTest::newRow("port page, right") << 8 << "tab_Port" << true;
        QTest::newRow("red-light page, no right") << 10 << "tab_RedLight" << false;
        QTest::newRow("red-light page, right") << 10 << "tab_RedLight" << true;
    }

    void pagesWithoutRight()
    {
        QFETCH(int, key);
        QFETCH(QString, tab);
        QFETCH(bool, granted);
        setRight(key, granted);
        const auto restore = qScopeGuard([key] { setRight(key, true); });
        ZurLaserSet set = workingSet(0);
        set.buzzerGpo = GpoPar(); // the port page puts the buzzer on index 3
        set.r_Red.scaleX = 500.0; // the red-light page clamps it to 100
        set.galvoParam.galvoSize = 600; // the field page clamps it to 500
        ConfigParamDlg dialog;
        dialog.setParam(set, 0);
        QCOMPARE(child<QWidget>(&dialog, tab.toLatin1().constData())->isEnabled(), granted);
        const OnModal<ConfigParamDlg> ok(press("btnOK"));
        QCOMPARE(dialog.exec(), 1);
        const ZurLaserSet back = dialog.getParam();
        if (key == 7)
            QCOMPARE(back.galvoParam.galvoSize, granted ? 500.0 : 600.0);
        else if (key == 8)
            QCOMPARE(back.buzzerGpo.index, granted ? 3 : -1);
        else
            QCOMPARE(back.r_Red.scaleX, granted ? 100.0 : 500.0);
    }

    // ---- A calibration inside the dialog -----------------------------------------------------------

    // The camera calibration stores the calibrated set itself; OK afterwards must hand that lens
    // back, not the values the field page showed before it.
    void calibratedLensSurvivesOk()
    {
        FieldCorrectionTools tools;
        tools.cameraCalibration = [](bool) {
            ZurLaserSet calibrated = workingSet(0);
            calibrated.galvoParam.galvoSize = 222;
            calibrated.galvoParam.offsetX = 3.5;
            setWorkingSet(0, calibrated);
            return 1;
        };
        setFieldCorrectionTools(tools);
        const auto restore = qScopeGuard([] { setFieldCorrectionTools(FieldCorrectionTools()); });
        ZurLaserSet set = workingSet(0);
        set.galvoParam.galvoSize = 110;
        ConfigParamDlg dialog;
        dialog.setParam(set, 0);
        auto* field = child<QWidget>(&dialog, "tab_Field");
        QTest::mouseClick(child<QPushButton>(field, "btn_MultiPoint"), Qt::LeftButton); // answered Yes
        tabs(&dialog)->setCurrentIndex(2); // a tab change reads every page back
        const OnModal<ConfigParamDlg> ok(press("btnOK"));
        QCOMPARE(dialog.exec(), 1);
        const ZurLaserSet back = dialog.getParam();
        QCOMPARE(back.galvoParam.galvoSize, 222.0);
        QCOMPARE(back.galvoParam.offsetX, 3.5);
    }

    // ---- On the main window ----------------------------------------------------------------------

    // The marking panel's parameter button: the red-light style switched to outline reaches the
    // parameter file, and Preview (F1) then traces the ellipse's outline instead of its box.
    void panelButtonOutlineReachesThePreview()
    {
        MainWindow* window = nullptr;
        std::shared_ptr<ZurSimController> opened;
        openWindow(window, opened);
        ZurLaserSet set = workingSet(0);
        set.r_Red.outlineType = 0;
        setWorkingSet(0, set);
        window->getMarkMgrDlgKEV()->setRedLightOutline(0);
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        auto ellipse = std::make_shared<EllipseEntity>("e");
        ellipse->changeWidth(10);
        ellipse->changeHeight(10);
        scene->doc()->addShape(ShapeList {ellipse});
        QCoreApplication::processEvents();

        const OnModal<ConfigParamDlg> dialog([](ConfigParamDlg* d) {
            QTabWidget* tab = tabs(d);
            tab->tabBar()->setCurrentIndex(tab->indexOf(child<QWidget>(d, "tab_RedLight")));
            child<CComboBox>(d, "cmbRedLightType")->setCurrentIndex(1);
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
        });
        window->getMarkMgrDlgKEV()->on_slot_mainAct(idOf(MainActionId::KeyDeviceParameters));
        QVERIFY(dialog.seen());
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('\n')));

        // The file holds the style.
        ZurParamMgr::instance()->setZurParam(ZurParam(), 0);
        QCOMPARE(ZurParamMgr::instance()->load(0), kErrSuccess);
        QCOMPARE(workingSet(0).r_Red.outlineType, 1);
        QVERIFY(ZurParamMgr::paramFilePath(0).endsWith(QLatin1String("config/lcsparam.cfg")));

        MarkJob job;
        OnModal<MarkStatusDlg> status([&](MarkStatusDlg* d) {
            waitFor([&] { return opened->markState() == int(MarkStatePreview); });
            job = opened->lastJob();
            QTest::mouseClick(child<QPushButton>(d, "btn_stop"), Qt::LeftButton);
        });
        window->activateWindow();
        QTest::keyClick(window, Qt::Key_F1);
        QVERIFY(status.seen());
        QVERIFY(waitFor([&] { return opened->markState() == int(MarkStateReady); }));
        QVERIFY(job.redLight);
        // The outline: many short vectors, every end as far from their centre as any other.
        std::vector<std::pair<double, double>> ends;
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::LightTrace) {
                ends.emplace_back(v.x0, v.y0);
                ends.emplace_back(v.x1, v.y1);
            }
        QVERIFY2(ends.size() > 16, qPrintable(QString::number(ends.size())));
        double cx = 0, cy = 0;
        for (const auto& e : ends) {
            cx += e.first;
            cy += e.second;
        }
        cx /= double(ends.size());
        cy /= double(ends.size());
        double nearest = 1e9, farthest = 0;
        for (const auto& e : ends) {
            const double r = std::hypot(e.first - cx, e.second - cy);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
        QVERIFY2(farthest - nearest < 0.05 * farthest,
                 qPrintable(QStringLiteral("%1 .. %2").arg(nearest).arg(farthest)));
    }

    // The device parameter commands: 93 the blue source, 94 the red one; OK stores the set and
    // writes the controller copy; Cancel stores nothing.
    void deviceParameterCommands_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("accept");
        QTest::newRow("94, OK") << idOf(MainActionId::DeviceParametersSet0) << 0 << true;
        QTest::newRow("93, OK") << idOf(MainActionId::DeviceParametersSet1) << 1 << true;
        QTest::newRow("94, Cancel") << idOf(MainActionId::DeviceParametersSet0) << 0 << false;
    }

    void deviceParameterCommands()
    {
        QFETCH(int, command);
        QFETCH(int, source);
        QFETCH(bool, accept);
        MainWindow* window = nullptr;
        std::shared_ptr<ZurSimController> opened;
        openWindow(window, opened);
        const ZurParam other = ZurParamMgr::instance()->getZurParam(1 - source);
        const ZurLaserSet before = workingSet(source);
        const int writes = opened->paramBlobWrites();
        QString title;
        const OnModal<ConfigParamDlg> dialog([&title, accept](ConfigParamDlg* d) {
            title = d->windowTitle();
            child<QAbstractButton>(d, "radioBtn_Fiber")->click();
            press(accept ? "btnOK" : "btnCancel")(d);
        });
        CAction action(window);
        action.setValue(command);
        connect(&action, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
        action.trigger();
        QVERIFY(title.endsWith(QLatin1Char('[') + text(source ? "blue light source" : "red light source")
                               + QLatin1Char(']')));
        QVERIFY(ZurParamMgr::instance()->getZurParam(1 - source) == other);
        if (!accept) {
            QVERIFY(workingSet(source) == before);
            QCOMPARE(opened->paramBlobWrites(), writes);
            return;
        }
        QCOMPARE(workingSet(source).laserPar.Street, 2);
        QCOMPARE(opened->paramBlobWrites() - writes, 1);
        const QJsonObject laser = storedParamDocument(ZurDevMgr::instance()->getCurrentDev())
                                      .value(source ? "b_Laser" : "r_Laser")
                                      .toObject();
        QCOMPARE(laser.value("Street").toInt(), 2);
    }

    // The IO port command opens the IO port dialog.
    void portCommandOpensTheDialog()
    {
        MainWindow* window = nullptr;
        std::shared_ptr<ZurSimController> opened;
        openWindow(window, opened);
        bool seen = false;
        onDialog = [&seen](QDialog* d) {
            seen = seen || qobject_cast<ConfigPortDialog*>(d) != nullptr;
            return 0;
        };
        CAction action(window);
        action.setValue(idOf(MainActionId::DevicePort));
        connect(&action, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
        action.trigger();
        QVERIFY(seen);
        QVERIFY(boxes.isEmpty());
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestParamDialog test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_param_dialog.moc"
