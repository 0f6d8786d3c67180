// The device status panel, the IO state window and the device search dialog against the simulated
// controller: what a USB link sets on the controller (ports, lamp, red light, screen, camera and its
// light level, safety-door output, Z driver) and reads back from it, the debug flag, the field step,
// a link report without a device, the door, the unlinked state and the icon animation; the IO
// window's table and lamps from the controller's port words; the search dialog's rows and the
// finder it hands back.

#include "FakeCamera.h"
#include "MarkTestFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/AppContext.h"
#include "core/context/DeviceSearch.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/ImageCache.h"
#include "core/utils/Theme.h"
#include "mark/BoardInfo.h"
#include "mark/MarkControl.h"
#include "panels/device/DeviceParamCopy.h"
#include "panels/marking/DeviceStatus.h"
#include "panels/marking/FindDevice.h"
#include "panels/marking/IOStateDlg.h"
#include "panels/marking/MarkMgrDlgKEV.h"
#include "panels/peripherals/ScreenProtocol.h"
#include "panels/peripherals/SerialScreen.h"
#include "widgets/controls/CImageButton.h"
#include "zurDI/ZurFindDev.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>

#include <atomic>

using namespace marktest;

namespace {

QByteArray eventHex(int type)
{
    return screenEventFrame(type, 0).toHex().toUpper();
}

// A search that only records what it was asked; the test raises its end itself.
class RecordingSearch : public DeviceSearch {
public:
    QList<int> calls;
    bool startSearch(int commType) override
    {
        calls << commType;
        return true;
    }
};

DevPar devParWithMac(const char* mac, int commType = 1)
{
    DevPar d;
    d.commType = commType;
    d.mac = mac;
    d.ip = "192.168.1.20";
    return d;
}

} // namespace

class TestDeviceStatus : public QObject, OnSimulator {
    Q_OBJECT

    std::unique_ptr<DeviceStatus> status;
    std::unique_ptr<MarkMgrDlgKEV> panel;
    std::shared_ptr<cameratest::FakeCameraState> camera;
    Boxes boxes;
    ScreenRecorder screen;

    QLabel* label(const char* name) const { return status->findChild<QLabel*>(QLatin1String(name)); }
    bool linked() const { return status->linkType() != -1; }

    // Closes the controller (when open) and opens it again; the panel's link sequence has run
    // once the panel shows the link (it runs as one queued call).
    bool relink()
    {
        unlink();
        if (ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr) != kErrSuccess)
            return false;
        if (!waitFor([this] { return linked(); }))
            return false;
        dev = ZurDevMgr::instance()->getCurrentDev();
        return dev && dev->isValid();
    }
    bool unlink()
    {
        if (const auto cur = ZurDevMgr::instance()->getCurrentDev())
            ZurDevMgr::instance()->removeDev(cur);
        return waitFor([this] { return !linked(); });
    }
    void editSet(int index, const std::function<void(ZurParam&, ZurLaserSet&)>& edit)
    {
        ZurParam set = ZurParamMgr::instance()->getZurParam(index);
        ZurLaserSet laser = set.getParam("default");
        edit(set, laser);
        set.setParam(laser);
        ZurParamMgr::instance()->setZurParam(set, index);
    }
    const ZurLaserSet& defaultSet(int index) const
    {
        return ZurParamMgr::instance()->getZurParam(index).getParam("default");
    }
    // Whether the state icon shows this theme picture.
    bool iconShows(const char* file) const
    {
        const QPixmap p = label("labelDeviceStateIcon")->pixmap(Qt::ReturnByValue);
        if (p.isNull())
            return false;
        const QPixmap& expected
            = ostrivane::Pixmap_Cached(ostrivane::Theme_ImagePath(QLatin1String(file)), p.width(), p.height());
        return !expected.isNull() && p.cacheKey() == expected.cacheKey();
    }
    // Runs the field steps of earlier links now, so that none runs inside a later check.
    bool flushFieldSteps()
    {
        const QList<QTimer*> timers = status->findChildren<QTimer*>(QStringLiteral("fieldStepTimer"));
        for (QTimer* t : timers)
            if (t->isActive())
                t->start(0);
        return QTest::qWaitFor([this] {
            for (QTimer* t : status->findChildren<QTimer*>(QStringLiteral("fieldStepTimer")))
                if (t->isActive())
                    return false;
            return true;
        });
    }
    bool boxSeen(const QString& text) const
    {
        for (const QString& s : boxes.seen)
            if (s.endsWith(QLatin1Char('|') + text))
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        boxes.install();
        setScreenFrameSinkForTests([this](const QByteArray& f) { screen.add(f); });
        camera = cameratest::installFakeCameras({QStringLiteral("cam")});
        panel = std::make_unique<MarkMgrDlgKEV>();
        status = std::make_unique<DeviceStatus>();
        status->setMarkPanel(panel.get());
        status->resize(353, 80);
        status->show();
        openSimulator();
        QVERIFY(waitFor([this] { return linked(); }));
    }

    void cleanupTestCase()
    {
        unlink();
        status.reset();
        panel.reset();
        Boxes::remove();
        setScreenFrameSinkForTests(nullptr);
        CameraMgr::getInstance().stopCamera();
    }

    void init()
    {
        QVERIFY(flushFieldSteps());
        ZurParamMgr::resetForTests();
        boxes.seen.clear();
    }

    // ---- Link -------------------------------------------------------------------------------------

    // A USB link: current device, ports, lamp idle, red light held, screen events 2 then 16, camera
    // started with the light level of the stored value, safety-door output 4 on exactly when the door
    // is not monitored, the Z driver of set 0. No controller copy yet: the read fails and says so.
    void usbLinkTakesUpTheController_data()
    {
        QTest::addColumn<int>("light");
        QTest::addColumn<float>("level");
        QTest::addColumn<bool>("safetyDoor");
        QTest::newRow("light 0, door monitored") << 0 << 1.0f << true;
        QTest::newRow("light 100, no door") << 100 << 676.0f << false;
    }
    void usbLinkTakesUpTheController()
    {
        QFETCH(int, light);
        QFETCH(float, level);
        QFETCH(bool, safetyDoor);
        QVERIFY(unlink());
        QCOMPARE(camera->running, QString());
        editSet(0, [&](ZurParam& set, ZurLaserSet& laser) {
            set.cameraLightLevel = light;
            laser.bSafetyDoor = safetyDoor;
            set.extMarkerPar.axisZDriverPar = ExtAxisDriverPar {111.0f, 222.0f, 333.0f, 444.0f};
        });
        client->ctrlAS(nullptr, 3);
        screen.take();

        QVERIFY(relink());
        QCOMPARE(ZurDevMgr::instance()->getCurrentDev(), dev);
        QCOMPARE(status->linkType(), 1);
        QCOMPARE(sim->portInMask(), 0x3FFFu);
        QCOMPARE(sim->portOutMask(), 0xFFFu);
        QCOMPARE(sim->lamp(), 1);
        QVERIFY(sim->redLightOn());
        const QByteArrayList frames = screen.take();
        QVERIFY(frames.size() >= 2);
        QCOMPARE(frames.mid(0, 2), (QByteArrayList {eventHex(2), eventHex(16)}));
        QCOMPARE(camera->running, QStringLiteral("cam"));
        QCOMPARE(sim->lightLevel(), level);
        QCOMPARE(bool(sim->outputs() & (1u << 4)), !safetyDoor);
        const int zAxis = ZurParamMgr::instance()->getZurParam(0).extMarkerPar.axisZParExt.id();
        float driver[4] = {};
        QVERIFY(sim->axisDriver(zAxis, driver));
        QCOMPARE((std::vector<float>(driver, driver + 4)), (std::vector<float> {111.0f, 222.0f, 333.0f, 444.0f}));
        // The controller holds no parameter copy yet: nothing to read, nothing to report.
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.join(QLatin1Char(';'))));
        QCOMPARE(defaultSet(0).bSafetyDoor, safetyDoor);

        QCOMPARE(label("lblText")->text(), DeviceStatus::tr("设备已连接"));
        QCOMPARE(status->findChild<QPushButton*>(QStringLiteral("btnConnect"))->text(), DeviceStatus::tr("断开设备"));
        QVERIFY(!status->property("class").toString().contains(QLatin1String("disconnect")));
        QVERIFY(label("labelDeviceStateIcon")->isVisible());
        QVERIFY(!label("label_led")->isVisible());
    }

    // Every link reads the controller's copy into the local sets, without a question.
    void linkReadsTheControllersParameters()
    {
        editSet(0, [](ZurParam&, ZurLaserSet& laser) { laser.MaxS = 4321; });
        QVERIFY(SaveParamToDevice());
        editSet(0, [](ZurParam&, ZurLaserSet& laser) { laser.MaxS = 1234; });
        const int calls = sim->paramBlobCalls();
        QVERIFY(relink());
        QVERIFY(sim->paramBlobCalls() > calls);
        QCOMPARE(defaultSet(0).MaxS, 4321);
        QVERIFY2(boxes.seen.isEmpty(), qPrintable(boxes.seen.join(QLatin1Char(';'))));
    }

    // A copy that cannot be read: the user is told, the link stays and the local sets stay.
    void unreadableCopyIsReported()
    {
        QVERIFY(relink());
        QVERIFY(SaveParamToDevice());
        sim->corruptParamBlob();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^qUncompress: ")));
        editSet(0, [](ZurParam&, ZurLaserSet& laser) { laser.MaxS = 1234; });
        boxes.seen.clear();
        QVERIFY(relink());
        QVERIFY2(boxSeen(DeviceStatus::tr("读取参数失败")), qPrintable(boxes.seen.join(QLatin1Char(';'))));
        QCOMPARE(defaultSet(0).MaxS, 1234);
        QCOMPARE(sim->lamp(), 1);
        QVERIFY(SaveParamToDevice());
    }

    // The debug flag: "调试模式" instead of the read.
    void debugFlagSkipsTheRead()
    {
        UiParam::update([](UiParam& p) { p.debugStatus = true; });
        const auto restore = qScopeGuard([] { UiParam::update([](UiParam& p) { p.debugStatus = false; }); });
        const int calls = sim->paramBlobCalls();
        QVERIFY(relink());
        QCOMPARE(sim->paramBlobCalls(), calls);
        QCOMPARE(boxes.seen, QStringList {CMessageBox::titleWarning() + QStringLiteral("|调试模式")});
    }

    // Three seconds after the link the marking panel's field goes into both sets and to the screen.
    void fieldStepCarriesTheFieldChoice_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<bool>("fieldB");
        QTest::newRow("field B") << "IsFiledB" << true;
        QTest::newRow("field A") << "IsFiledA" << false;
    }
    void fieldStepCarriesTheFieldChoice()
    {
        QFETCH(QString, report);
        QFETCH(bool, fieldB);
        QVERIFY(relink());
        panel->slot_devMsg(sim->devPar(), 0, report, QString());
        QCOMPARE(panel->getIsFiledA(), !fieldB);
        for (int index : {0, 1})
            editSet(index, [&](ZurParam&, ZurLaserSet& laser) { laser.bUseGalvoB = !fieldB; });
        screen.take();
        QVERIFY(status->findChild<QTimer*>(QStringLiteral("fieldStepTimer")));
        QVERIFY(flushFieldSteps());
        QCOMPARE(defaultSet(0).bUseGalvoB, fieldB);
        QCOMPARE(defaultSet(1).bUseGalvoB, fieldB);
        QCOMPARE(screen.take(), QByteArrayList {eventHex(fieldB ? 21 : 20)});
    }

    // A link report while no device is current shows the unlinked panel, stops the camera and sends
    // nothing to the controller or the screen.
    void linkWithoutDeviceShowsUnlinked()
    {
        QVERIFY(relink());
        QVERIFY(flushFieldSteps());
        QCOMPARE(camera->running, QStringLiteral("cam"));
        client->ctrlAS(nullptr, 2);
        screen.take();
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        onDeviceThread([this] { relay->devLink(sim->devPar(), true); });
        QVERIFY(waitFor([this] { return !linked(); }));
        ZurDevMgr::instance()->setCurrentDev(dev);
        QCOMPARE(label("lblText")->text(), DeviceStatus::tr("未连接设备"));
        QCOMPARE(camera->running, QString());
        QCOMPARE(sim->lamp(), 2);
        QVERIFY(screen.take().isEmpty());
        QTRY_VERIFY(!status->findChild<QTimer*>(QStringLiteral("fieldStepTimer")));
    }

    // Door open: lamp 3 and screen event 3; closed: lamp 1 and event 2; closed again: nothing.
    void doorDrivesLampAndScreen()
    {
        QVERIFY(relink());
        QVERIFY(flushFieldSteps());
        screen.take();
        sim->setDoorOpen(true);
        QVERIFY(waitFor([this] { return status->doorOpen(); }));
        QCOMPARE(sim->lamp(), 3);
        QCOMPARE(screen.take(), QByteArrayList {eventHex(3)});
        sim->setDoorOpen(false);
        QVERIFY(waitFor([this] { return !status->doorOpen(); }));
        QCOMPARE(sim->lamp(), 1);
        QCOMPARE(screen.take(), QByteArrayList {eventHex(2)});

        client->ctrlAS(nullptr, 2);
        onDeviceThread([this] { relay->devDoorStatus(sim->devPar(), 0); });
        QTest::qWait(50);
        QCOMPARE(sim->lamp(), 2);
        QVERIFY(screen.take().isEmpty());
        client->ctrlAS(nullptr, 1);
    }

    // Unlinked: the text, the hidden icon, the "disconnect" class, the camera stopped, no animation.
    void unlinkShowsTheUnlinkedPanel()
    {
        QVERIFY(relink());
        QVERIFY(status->findChild<QTimer*>(QStringLiteral("flashTimer")));
        QVERIFY(unlink());
        QCOMPARE(label("lblText")->text(), DeviceStatus::tr("未连接设备"));
        QCOMPARE(status->findChild<QPushButton*>(QStringLiteral("btnConnect"))->text(), DeviceStatus::tr("连接设备"));
        // The edition keeps the icon with its static "off" picture, or hides it while unlinked.
        const bool iconKept = AppContext::edition()->value(QStringLiteral("HideDeviceConnectButton")).toBool();
        QCOMPARE(label("labelDeviceStateIcon")->isVisible(), iconKept);
        if (iconKept)
            QVERIFY(iconShows("usb_off.png"));
        QVERIFY(status->property("class").toString().contains(QLatin1String("disconnect")));
        QCOMPARE(camera->running, QString());
        QTRY_VERIFY(!status->findChild<QTimer*>(QStringLiteral("flashTimer")));
    }

    // Linked by USB the icon runs usb_on1, usb_on2 ... one picture a second.
    void iconAnimatesWhileLinked()
    {
        QVERIFY(relink());
        // A frame a second; the test has them follow each other ten times as fast.
        QTimer* flash = status->findChild<QTimer*>(QStringLiteral("flashTimer"));
        QVERIFY(flash && flash->isActive());
        QCOMPARE(flash->interval(), 1000);
        flash->start(100);
        QTRY_VERIFY_WITH_TIMEOUT(iconShows("usb_on1.png"), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(iconShows("usb_on2.png"), 3000);
    }

    // ---- IO state window ---------------------------------------------------------------------------

    // The controller's row, the monitor switch while the window exists, and the lamps before any
    // report: inputs and laser ports high, outputs low.
    void ioWindowListsTheController()
    {
        QVERIFY(relink());
        BoardInfo info;
        QCOMPARE(dev->getMarkCtrl()->getBoardInfo(info), kErrSuccess);
        {
            IOStateDlg dlg;
            QVERIFY(defaultSet(0).ioMonitor);
            auto* table = dlg.findChild<QTableWidget*>(QStringLiteral("tabWgt_devList"));
            QCOMPARE(table->rowCount(), 1);
            QCOMPARE(table->item(0, 0)->text(), QStringLiteral("1"));
            QCOMPARE(table->item(0, 1)->text(), QStringLiteral("SIM-0001"));
            QCOMPARE(table->item(0, 2)->text(), QString::fromStdString(info.fwVersion.toString()));
            QCOMPARE(table->item(0, 3)->text(), IOStateDlg::boardModelName(info.boardType));
            QVERIFY(!table->item(0, 3)->text().isEmpty());
            QCOMPARE(dlg.findChild<QLineEdit*>(QStringLiteral("edit_curDev"))->text(), QStringLiteral("SIM-0001"));
            for (const char* name : {"label_Input0", "label_Input4", "label_Laser16", "label_Laser12"})
                QCOMPARE(dlg.findChild<CImageButton*>(QLatin1String(name))->currentValue().toInt(), 1);
            for (const char* name : {"label_Output0", "label_Output2"})
                QCOMPARE(dlg.findChild<CImageButton*>(QLatin1String(name))->currentValue().toInt(), 0);
        }
        QVERIFY(!defaultSet(0).ioMonitor);
    }

    // Port words of the selected controller light its lamps; another controller's change nothing.
    void ioWindowFollowsTheSelectedController()
    {
        QVERIFY(relink());
        IOStateDlg dlg;
        const auto lamp
            = [&dlg](const QString& name) { return dlg.findChild<CImageButton*>(name)->currentValue().toInt(); };
        const auto lamps = [&](const QString& prefix, int n) {
            QString bits;
            for (int i = 0; i < n; ++i)
                bits += QString::number(lamp(prefix + QString::number(i)));
            return bits;
        };
        const DevPar own = sim->devPar();
        onDeviceThread([&] { relay->gpioChanged(own, 0, 0b10101); });
        QTRY_COMPARE(lamps(QStringLiteral("label_Input"), 5), QStringLiteral("10101"));
        onDeviceThread([&] { relay->gpioChanged(devParWithMac("5A-51-00-00-00-99"), 0, 0b01010); });
        onDeviceThread([&] { relay->gpioChanged(own, 1, 0b101); });
        QTRY_COMPARE(lamps(QStringLiteral("label_Output"), 3), QStringLiteral("101"));
        QCOMPARE(lamps(QStringLiteral("label_Input"), 5), QStringLiteral("10101"));
        onDeviceThread([&] { relay->laserIoChanged(own, 0b0110); });
        QTRY_COMPARE(lamp(QStringLiteral("label_Laser16")), 0);
        QCOMPARE(lamp(QStringLiteral("label_Laser21")), 1);
        QCOMPARE(lamp(QStringLiteral("label_Laser11")), 1);
        QCOMPARE(lamp(QStringLiteral("label_Laser12")), 0);

        // The controller's own input report: the whole input word.
        const uint32_t word = sim->inputs() ^ (1u << 3);
        sim->setInput(3, (word >> 3) & 1u);
        QString want;
        for (int i = 0; i < 5; ++i)
            want += QString::number((word >> i) & 1u);
        QTRY_COMPARE(lamps(QStringLiteral("label_Input"), 5), want);
    }

    // Without a controller: an empty table and field, and port words are ignored.
    void ioWindowWithoutController()
    {
        QVERIFY(unlink());
        IOStateDlg dlg;
        QCOMPARE(dlg.findChild<QTableWidget*>(QStringLiteral("tabWgt_devList"))->rowCount(), 0);
        QCOMPARE(dlg.findChild<QLineEdit*>(QStringLiteral("edit_curDev"))->text(), QString());
        onDeviceThread([this] { relay->gpioChanged(sim->devPar(), 0, 0); });
        QTest::qWait(50);
        QCOMPARE(dlg.findChild<CImageButton*>(QStringLiteral("label_Input0"))->currentValue().toInt(), 1);
    }

    void boardModelNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("not identified") << -1 << IOStateDlg::tr("未识别");
        QTest::newRow("first") << 0 << "QMC-A10";
        QTest::newRow("last") << 14 << "QMC-G10";
        QTest::newRow("past the list") << 15 << "";
        QTest::newRow("below -1") << -2 << "";
    }
    void boardModelNames()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QCOMPARE(IOStateDlg::boardModelName(type), name);
    }

    // ---- Device search dialog ------------------------------------------------------------------------

    // Opening searches at once (a single search, type 0) and the animation runs; Search searches
    // again. Each search end lists the controllers in key order and returns the finder to its USB
    // background search.
    void searchDialogListsWhatWasFound()
    {
        RecordingSearch search;
        FindDevice dlg;
        QCOMPARE(search.calls, QList<int> {CommNone});
        QCOMPARE(dlg.movie()->state(), QMovie::Running);
        QVERIFY(dlg.movie()->isValid());
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("pbSearch")), Qt::LeftButton);
        QCOMPARE(search.calls, (QList<int> {CommNone, CommNone}));

        ZurFindDev::instance()->setFindType(CommNone);
        auto* list = dlg.findChild<QListWidget*>(QStringLiteral("listDev"));
        DevParMap two;
        two["B"] = devParWithMac("BB-00", 2);
        two["A"] = devParWithMac("AA-00", 1);
        onDeviceThread([&] { emit search.signal_SearchEnd(two); });
        QTRY_COMPARE(list->count(), 2);
        const auto rowText
            = [list](int row) { return static_cast<DevItemWidget*>(list->itemWidget(list->item(row)))->text(); };
        QVERIFY2(rowText(0).contains(QLatin1String("AA-00")), qPrintable(rowText(0)));
        QVERIFY2(rowText(1).contains(QLatin1String("BB-00")) && rowText(1).contains(QLatin1String("192.168.1.20")),
                 qPrintable(rowText(1)));
        QCOMPARE(ZurFindDev::instance()->getFindType(), CommUsb);

        DevParMap one;
        one["C"] = devParWithMac("CC-00");
        emit search.signal_SearchEnd(one);
        QTRY_COMPARE(list->count(), 1);
        QVERIFY(rowText(0).contains(QLatin1String("CC-00")));
    }

    // Closing while a search runs, by the title bar or by Escape, still hands the finder back.
    void closingHandsTheFinderBack_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close") << false;
        QTest::newRow("escape") << true;
    }
    void closingHandsTheFinderBack()
    {
        QFETCH(bool, escape);
        RecordingSearch search;
        FindDevice dlg;
        dlg.show();
        ZurFindDev::instance()->setFindType(CommNone);
        if (escape)
            dlg.reject();
        else
            dlg.close();
        QCOMPARE(ZurFindDev::instance()->getFindType(), CommUsb);
    }

    // The finder's type-0 search: one search of every link, reported once, and no background
    // search after it.
    void typeZeroSearchRunsOnce()
    {
        static std::atomic<int> ends {0};
        static std::atomic<size_t> found {0};
        ends = 0;
        ZurFindDev* finder = ZurFindDev::instance();
        finder->setSearchEndCB(
            [](void*, std::map<std::string, DevPar>& m) {
                found = m.size();
                ++ends;
            },
            nullptr);
        QVERIFY(finder->init(CommNone, true, false));
        QTRY_COMPARE(ends.load(), 1);
        QCOMPARE(found.load(), size_t(1));
        // A background search would come each 10 ms at the tests' time scale: twenty of them.
        QCOMPARE(ZurSim::instance()->timeScale(), 0.01);
        QTest::qWait(200);
        QCOMPARE(ends.load(), 1);
        finder->unInit();
        finder->setSearchEndCB(nullptr, nullptr);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDeviceStatus test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_device_status.moc"
