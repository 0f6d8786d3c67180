// The accessory tile and the device settings dialog on real widgets, with the main window over the
// simulated controller: the board information, the tiles an edition offers, the switches with what
// they change (parameter sets, outputs, the marking panel's modes), the settings presses behind the
// administrator gate, the display settings in uicache.ini, and the disclaimer button.
#include "AdminLogin.h"
#include "Children.h"
#include "DeviceSetTestKit.h"
#include "ExpectMessage.h"
#include "MainWindowStart.h"
#include "MarkTestFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/dialogs/DisclaimerDialog.h"
#include "core/context/MainActionId.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"
#include "core/utils/Theme.h"
#include "panels/marking/MarkSet.h"
#include "panels/settings/AxisShowWidget.h"
#include "panels/settings/DeviceSettings.h"
#include "panels/settings/RotaryModeDialog.h"
#include "panels/vision/DialogVisionParam.h"
#include "panels/vision/Vision.h"
#include "shell/CApp.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/dialogs/LoginNewDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFontComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>

using namespace marktest;

namespace {

// An edition with the features named, all others off.
class FeatureEdition final : public IOEMObject {
public:
    explicit FeatureEdition(QStringList on)
        : m_on(std::move(on))
    {
    }
    const char* name() const override { return "TEST"; }
    bool adminPassword(QString&) const override { return false; }
    QVariant value(const QString& key) const override { return m_on.contains(key) ? 1 : 0; }
    QWidget* createToolbarParts(QWidget*) override { return nullptr; }
    void retranslateToolbarParts() override { }
    void release() override { delete this; }

private:
    QStringList m_on;
};

const QStringList kEveryAccessory {QStringLiteral("ModeSupportROLLER"), QStringLiteral("ModeSupportAxisZ"),
                                   QStringLiteral("ModeSupportCLAMP"), QStringLiteral("AxisShowWidget_img")};

// The board the simulated controller reports.
const QString kBoardId = QStringLiteral("QX-BOARD-0417");
const QString kFirmware = QStringLiteral("2.5.14.3");

using quorix::test::child;

QString captionOf(const QWidget* tile)
{
    return child<QLabel>(tile, "label")->text();
}

// The dialog's tile with that caption (DeviceSettings context), or null.
AxisShowWidget* tileOf(const DeviceSettings& dialog, const char* caption)
{
    for (AxisShowWidget* tile : dialog.findChildren<AxisShowWidget*>())
        if (captionOf(tile) == DeviceSettings::tr(caption))
            return tile;
    return nullptr;
}

// The caption of the tile at a place of the tile grid; "-" for an empty place.
QString captionAt(const DeviceSettings& dialog, int row, int column)
{
    QLayoutItem* item = child<QWidget>(&dialog, "widget_4")
                            ->findChild<QGridLayout*>(QStringLiteral("gridLayout_7"))
                            ->itemAtPosition(row, column);
    return item && item->widget() ? captionOf(item->widget()) : QStringLiteral("-");
}

// The accessory flags by kind (DeviceSettings::AccessoryKind).
bool flagOf(const ZurLaserSet& set, int kind)
{
    static const bool ZurLaserSet::*const flags[] = {nullptr,
                                                     &ZurLaserSet::bWhirlHit,
                                                     &ZurLaserSet::bRoller,
                                                     &ZurLaserSet::bClamp,
                                                     &ZurLaserSet::bSafetyDoor,
                                                     &ZurLaserSet::bAxisZ,
                                                     &ZurLaserSet::bVision,
                                                     &ZurLaserSet::bUseGalvoB};
    return set.*flags[kind];
}

using devicetest::workingSet;

void changeWorkingSet(int source, const std::function<void(ZurLaserSet&)>& change)
{
    ZurLaserSet set = workingSet(source);
    change(set);
    devicetest::setWorkingSet(source, set);
}

QStringList markModes()
{
    QStringList texts;
    const auto* combo = child<QComboBox>(MarkSet::instance(), "comboMark");
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

QString uiCache(const char* key)
{
    return ostrivane::UiCache_GetString(QStringLiteral("UI"), QString::fromLatin1(key), QStringLiteral("<none>"));
}

} // namespace

class TestDeviceSettings : public QObject, OnSimulator {
    Q_OBJECT

    MainWindow* m_window = nullptr;
    ZurParam m_set0, m_set1;
    QStringList m_seen; // class names of the dialogs and texts of the boxes shown
    std::function<int(const BoxRequest&)> m_onBox;
    QString m_password = kit::adminPassword(); // typed into the administrator login

    bool output(int port) const { return (sim->outputs() >> port) & 1u; }

    // Answers the login with m_password; a refused login is then cancelled.
    void installAnswers()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) -> int {
            m_seen << (r.kind == BoxRequest::Dialog ? QString::fromLatin1(r.box->metaObject()->className()) : r.text);
            if (kit::answerAdminLogin(r.box, m_password))
                return 0;
            if (m_onBox)
                return m_onBox(r);
            return r.kind == BoxRequest::Dialog ? 0 : int(CMessageBox::Ok);
        });
    }

    // The edition's themes: ThemeNum entries as given.
    static void setThemes(const QStringList& entries)
    {
        ostrivane::OEMCfg_SetInt(QStringLiteral("UI"), QStringLiteral("ThemeNum"), entries.size());
        for (int i = 0; i < entries.size(); ++i)
            ostrivane::OEMCfg_SetString(QStringLiteral("Theme"), QStringLiteral("Theme%1").arg(i), entries.at(i));
    }

private slots:
    void initTestCase()
    {
        CApp::instance()->setOemObject(new FeatureEdition(kEveryAccessory));
        openSimulator();
        m_window = MainWindow::instance();
        QVERIFY(kit::startMainWindow(m_window));
        m_set0 = ZurParamMgr::instance()->getZurParam(0);
        m_set1 = ZurParamMgr::instance()->getZurParam(1);
        // A preview picture for a second theme, beside the shipped one.
        QImage preview(64, 40, QImage::Format_RGB32);
        preview.fill(Qt::darkBlue);
        QVERIFY(preview.save(ostrivane::Path_UiResDir() + QStringLiteral("/theme/dark.png")));
    }

    void init()
    {
        CApp::instance()->setOemObject(new FeatureEdition(kEveryAccessory));
        QVERIFY(reopenDevice());
        ZurParamMgr::instance()->setZurParam(m_set0, 0);
        ZurParamMgr::instance()->setZurParam(m_set1, 1);
        MarkSet::instance()->updateMarkModes();
        setThemes({QStringLiteral("default|Default"), QStringLiteral("dark|Dark")});
        m_seen.clear();
        m_onBox = nullptr;
        m_password = kit::adminPassword();
        installAnswers();
    }

    void cleanup() { DialogAnswerHook::setForTests(nullptr); }

    // ---- The tile -------------------------------------------------------------------------------

    void tileSignalsOnlyOnClicks()
    {
        AxisShowWidget tile;
        tile.setup(QString(), QStringLiteral("Roller"), false, true);
        tile.show();
        QSignalSpy changed(&tile, &AxisShowWidget::signal_CheckedChange);
        QSignalSpy setting(&tile, &AxisShowWidget::signal_setting_clicked);
        auto* check = child<QRadioButton>(&tile, "isChecked");
        tile.setChecked(true);
        QVERIFY(check->isChecked());
        QCOMPARE(changed.count(), 0);
        check->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false);
        check->click();
        QCOMPARE(changed.at(1).at(0).toBool(), true);
        QCOMPARE(captionOf(&tile), QStringLiteral("Roller"));
        QTest::mouseClick(child<QPushButton>(&tile, "setting"), Qt::LeftButton);
        QCOMPARE(setting.count(), 1);
    }

    void tileWithoutSettingsButton()
    {
        AxisShowWidget tile;
        tile.setup(QString(), QStringLiteral("Door"), true, false);
        tile.show();
        auto* button = child<QPushButton>(&tile, "setting");
        QVERIFY(!button->isVisible());
        QVERIFY(!button->isVisibleTo(&tile));
        QVERIFY(child<QRadioButton>(&tile, "isChecked")->isChecked());
    }

    void tilePictureFollowsTheEdition_data()
    {
        QTest::addColumn<bool>("wanted");
        QTest::newRow("edition with pictures") << true;
        QTest::newRow("edition without") << false;
    }
    void tilePictureFollowsTheEdition()
    {
        QFETCH(bool, wanted);
        CApp::instance()->setOemObject(
            new FeatureEdition(wanted ? QStringList {QStringLiteral("AxisShowWidget_img")} : QStringList()));
        AxisShowWidget tile;
        tile.setup(QString(), QStringLiteral("Clamp"), false, true);
        QCOMPARE(!child<QLabel>(&tile, "img")->pixmap(Qt::ReturnByValue).isNull(), wanted);
    }

    // ---- Opening ---------------------------------------------------------------------------------

    // The main window's device information command (the main menu's entry, as its tests show)
    // opens the dialog on the accessories page.
    void commandOpensOnTheAccessories()
    {
        int page = -1;
        QString title;
        m_onBox = [&](const BoxRequest& r) {
            if (auto* dialog = qobject_cast<DeviceSettings*>(r.box)) {
                page = child<QStackedWidget>(dialog, "stackedWidget")->currentIndex();
                title = dialog->windowTitle();
            }
            return 0;
        };
        CAction command(m_window);
        command.setValue(idOf(MainActionId::DeviceInfo));
        connect(&command, SIGNAL(triggered(bool)), m_window, SLOT(slot_othersAct()));
        command.trigger();
        QCOMPARE(m_seen, QStringList {"DeviceSettings"});
        QCOMPARE(page, 1);
        QCOMPARE(title, DeviceSettings::tr("设备信息"));
    }

    // The board information comes from the controller.
    void boardInformation()
    {
        DeviceSettings dialog(m_window);
        QCOMPARE(child<QLabel>(&dialog, "DeviceName_lab")->text(), kBoardId);
        QCOMPARE(child<QLabel>(&dialog, "versionCode_lab")->text(), kFirmware);
        for (const char* hidden : {"label_5", "LaserType_lab", "fpga_widget", "label_14", "versionCode_lab_3",
                                   "label_VerUrl", "widget_3", "labelWarnRestartApp"})
            QVERIFY2(child<QWidget>(&dialog, hidden)->isHidden(), hidden);
        QVERIFY(!child<QWidget>(&dialog, "FreeMode_rtn")->isHidden());
    }

    // Each page button shows its page and is the one highlighted.
    void pageButtons()
    {
        DeviceSettings dialog(m_window);
        auto* pages = child<QStackedWidget>(&dialog, "stackedWidget");
        const char* buttons[] = {"BasicInformation_ptn", "ModeSettings_ptn", "btnDisplaySet"};
        const char* names[] = {"BasicInformation_page", "ModeSettings_page", "DisplaySet_page"};
        for (int page : {0, 2, 1}) {
            child<QPushButton>(&dialog, buttons[page])->click();
            QCOMPARE(pages->currentWidget()->objectName(), QString::fromLatin1(names[page]));
            for (int i = 0; i < 3; ++i)
                QCOMPARE(child<QPushButton>(&dialog, buttons[i])->property("class").toString(),
                         QString::fromLatin1(i == page ? "groupitembuttoncheck" : "groupitembutton"));
        }
    }

    // A language change gives the form its texts in the new language.
    void languageChangeRetranslates()
    {
        DeviceSettings dialog(m_window);
        auto* basic = child<QPushButton>(&dialog, "BasicInformation_ptn");
        const QString opened = QString::fromStdString(UiParam::get().currentLang);
        const QString before = basic->text();
        QCOMPARE(before, DeviceSettings::tr("基础信息"));
        const QString other = opened == QLatin1String("tr_chs") ? QStringLiteral("tr_en") : QStringLiteral("tr_chs");
        m_window->setLanguage(other);
        const auto back = qScopeGuard([&] { m_window->setLanguage(opened); });
        QTRY_VERIFY_WITH_TIMEOUT(basic->text() != before, 30000);
        QCOMPARE(basic->text(), DeviceSettings::tr("基础信息"));
        QCOMPARE(child<QLabel>(&dialog, "labelWarnRestartApp")->text(),
                 DeviceSettings::tr("You need to restart the program for modifications."));
    }

    // ---- Tiles -----------------------------------------------------------------------------------

    void tileGridFollowsTheEdition_data()
    {
        QTest::addColumn<QStringList>("features");
        QTest::addColumn<QStringList>("rows"); // "left|right" per row
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("every accessory") << kEveryAccessory
                                         << QStringList {"小车扩幅|滚轴", "夹爪|Z轴", "安全门|视觉配件", "使用B场镜|-"}
                                         << QStringList {"使用B场镜"};
        QTest::newRow("no roller, no Z axis") << QStringList {QStringLiteral("ModeSupportCLAMP")}
                                              << QStringList {"小车扩幅|夹爪", "安全门|视觉配件", "使用B场镜|-"}
                                              << QStringList {"滚轴", "Z轴", "使用B场镜"};
    }
    void tileGridFollowsTheEdition()
    {
        QFETCH(QStringList, features);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, hidden);
        CApp::instance()->setOemObject(new FeatureEdition(features));
        DeviceSettings dialog(m_window);
        QCOMPARE(dialog.findChildren<AxisShowWidget*>().size(), 7);
        for (int row = 0; row < rows.size(); ++row)
            for (int column = 0; column < 2; ++column) {
                const QString expected = rows.at(row).split(QLatin1Char('|')).at(column);
                QCOMPARE(captionAt(dialog, row, column),
                         expected == QLatin1String("-") ? expected : DeviceSettings::tr(expected.toUtf8().constData()));
            }
        QCOMPARE(captionAt(dialog, rows.size(), 0), QStringLiteral("-"));
        for (AxisShowWidget* tile : dialog.findChildren<AxisShowWidget*>()) {
            bool wantHidden = false;
            for (const QString& caption : hidden)
                wantHidden |= captionOf(tile) == DeviceSettings::tr(caption.toUtf8().constData());
            QVERIFY2(tile->isHidden() == wantHidden, qPrintable(captionOf(tile)));
        }
    }

    // Each tile shows its flag of the working set, and only the door and B-lens tiles lack a
    // settings button.
    void tilesShowTheFlags()
    {
        changeWorkingSet(0, [](ZurLaserSet& s) {
            s.bWhirlHit = true;
            s.bRoller = false;
            s.bClamp = true;
            s.bSafetyDoor = true;
            s.bAxisZ = false;
            s.bVision = true;
            s.bUseGalvoB = false;
        });
        DeviceSettings dialog(m_window);
        const std::pair<const char*, int> tiles[]
            = {{"小车扩幅", DeviceSettings::KindWhirlHit}, {"滚轴", DeviceSettings::KindRoller},
               {"夹爪", DeviceSettings::KindClamp},        {"安全门", DeviceSettings::KindSafetyDoor},
               {"Z轴", DeviceSettings::KindAxisZ},         {"视觉配件", DeviceSettings::KindVision},
               {"使用B场镜", DeviceSettings::KindGalvoB}};
        for (const auto& [caption, kind] : tiles) {
            AxisShowWidget* tile = tileOf(dialog, caption);
            QVERIFY2(tile, caption);
            QCOMPARE(child<QRadioButton>(tile, "isChecked")->isChecked(), flagOf(workingSet(0), kind));
            const bool settings = kind != DeviceSettings::KindSafetyDoor && kind != DeviceSettings::KindGalvoB;
            QCOMPARE(child<QPushButton>(tile, "setting")->isHidden(), !settings);
        }
    }

    // ---- Switches --------------------------------------------------------------------------------

    // Switched on, the vision accessory loads its module at once rather than at the next start:
    // beside this test program there is none, and the box says why it did not load. The module
    // of the later tests is then loaded from its own place.
    void visionSwitchLoadsTheModule()
    {
        QVERIFY(!Vision::getInstance()->isLoaded());
        changeWorkingSet(0, [](ZurLaserSet& s) { s.bVision = false; });
        {
            DeviceSettings dialog(m_window);
            quorix::test::expectCritical(QRegularExpression(QStringLiteral("load library failed:.*")));
            child<QRadioButton>(tileOf(dialog, "视觉配件"), "isChecked")->click();
            QVERIFY(workingSet(0).bVision);
            QCOMPARE(m_seen, QStringList {Vision::tr("视觉初始化：加载视觉模块失败！")});
        }
        QVERIFY2(Vision::getInstance()->initFrom(QStringLiteral(QUORIX_VISION_RECORDER)),
                 qPrintable(Vision::getInstance()->getLastError()));
    }

    // Every switch is in the parameter file at once: the next start reads it back.
    void switchIsKeptForTheNextStart_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("kind");
        QTest::newRow("carriage expansion") << "小车扩幅" << int(DeviceSettings::KindWhirlHit);
        QTest::newRow("roller") << "滚轴" << int(DeviceSettings::KindRoller);
        QTest::newRow("clamp") << "夹爪" << int(DeviceSettings::KindClamp);
        QTest::newRow("Z axis") << "Z轴" << int(DeviceSettings::KindAxisZ);
        QTest::newRow("vision") << "视觉配件" << int(DeviceSettings::KindVision);
        QTest::newRow("B lens") << "使用B场镜" << int(DeviceSettings::KindGalvoB);
        QTest::newRow("safety door") << "安全门" << int(DeviceSettings::KindSafetyDoor);
    }
    void switchIsKeptForTheNextStart()
    {
        QFETCH(QString, caption);
        QFETCH(int, kind);
        const bool was = flagOf(workingSet(0), kind);
        m_onBox = [](const BoxRequest&) { return int(CMessageBox::Yes); }; // the door may be shielded
        DeviceSettings dialog(m_window);
        child<QRadioButton>(tileOf(dialog, caption.toUtf8().constData()), "isChecked")->click();
        QCOMPARE(flagOf(workingSet(0), kind), !was);
        ZurParamMgr::resetForTests();
        QCOMPARE(flagOf(workingSet(0), kind), !was);
        if (kind == DeviceSettings::KindGalvoB)
            QCOMPARE(workingSet(1).bUseGalvoB, !was);
    }

    void switchSetsTheFlagAndTheModes_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("mode"); // the marking mode the switch adds, empty for none
        QTest::addColumn<QString>("panelSection"); // the marking panel section it shows, empty for none
        QTest::newRow("carriage expansion") << "小车扩幅" << int(DeviceSettings::KindWhirlHit) << "扩幅标刻"
                                            << "";
        QTest::newRow("roller") << "滚轴" << int(DeviceSettings::KindRoller) << "滚轴标刻"
                                << "";
        QTest::newRow("clamp") << "夹爪" << int(DeviceSettings::KindClamp) << "夹爪标刻"
                               << "";
        QTest::newRow("Z axis") << "Z轴" << int(DeviceSettings::KindAxisZ) << ""
                                << "frame_AdjustHeight";
        QTest::newRow("vision") << "视觉配件" << int(DeviceSettings::KindVision) << "批量标刻"
                                << "frame_2";
    }
    void switchSetsTheFlagAndTheModes()
    {
        QFETCH(QString, caption);
        QFETCH(int, kind);
        QFETCH(QString, mode);
        QFETCH(QString, panelSection);
        changeWorkingSet(0, [](ZurLaserSet& s) { s.bWhirlHit = s.bRoller = s.bClamp = s.bAxisZ = s.bVision = false; });
        MarkSet::instance()->updateMarkModes();
        MarkSet::instance()->setAxisZEnabled(false);
        MarkSet::instance()->setVisionEnabled(false);
        const ZurParam before1 = ZurParamMgr::instance()->getZurParam(1);
        const QString modeText = mode.isEmpty() ? QString() : MarkSet::tr(mode.toUtf8().constData());
        QVERIFY(!markModes().contains(modeText) || mode.isEmpty());

        DeviceSettings dialog(m_window);
        auto* check = child<QRadioButton>(tileOf(dialog, caption.toUtf8().constData()), "isChecked");
        for (const bool on : {true, false}) {
            check->click();
            QCOMPARE(check->isChecked(), on);
            QCOMPARE(flagOf(workingSet(0), kind), on);
            if (!mode.isEmpty())
                QCOMPARE(markModes().contains(modeText), on);
            if (!panelSection.isEmpty())
                QCOMPARE(child<QWidget>(MarkSet::instance(), panelSection.toLatin1().constData())->isHidden(), !on);
        }
        QVERIFY(ZurParamMgr::instance()->getZurParam(1) == before1);
        QCOMPARE(markModes().first(), MarkSet::tr("平面标刻"));
    }

    // The door switch: off asks, Yes shields the door (output 4 on), anything else keeps it
    // monitored with its tile checked again; on monitors it again. No administrator is asked.
    void safetyDoorAsksBeforeShielding_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("monitored");
        QTest::newRow("Yes") << int(CMessageBox::Yes) << false;
        QTest::newRow("No") << int(CMessageBox::No) << true;
        QTest::newRow("Escape") << 0 << true;
    }
    void safetyDoorAsksBeforeShielding()
    {
        QFETCH(int, answer);
        QFETCH(bool, monitored);
        changeWorkingSet(0, [](ZurLaserSet& s) { s.bSafetyDoor = true; });
        ZurDevMgr::instance()->setGpoValue(DeviceSettings::kDoorShieldOutput, !monitored);
        DeviceSettings dialog(m_window);
        AxisShowWidget* tile = tileOf(dialog, "安全门");
        QSignalSpy changed(tile, &AxisShowWidget::signal_CheckedChange);
        auto* check = child<QRadioButton>(tile, "isChecked");
        m_onBox = [answer](const BoxRequest&) { return answer; };

        check->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(m_seen, QStringList {DeviceSettings::tr("屏蔽安全门会有安全风险")});
        QCOMPARE(workingSet(0).bSafetyDoor, monitored);
        QCOMPARE(check->isChecked(), monitored);
        QCOMPARE(changed.count(), 1); // checking it again emits nothing
        QTRY_COMPARE_WITH_TIMEOUT(output(DeviceSettings::kDoorShieldOutput), !monitored, 30000);

        if (!monitored) {
            m_seen.clear();
            check->click();
            QVERIFY(m_seen.isEmpty());
            QVERIFY(workingSet(0).bSafetyDoor);
            QTRY_COMPARE_WITH_TIMEOUT(output(DeviceSettings::kDoorShieldOutput), false, 30000);
        }
    }

    // The form's old door switch sets the flag alone: no question, no output.
    void oldDoorSwitchSetsTheFlagOnly()
    {
        changeWorkingSet(0, [](ZurLaserSet& s) { s.bSafetyDoor = true; });
        const uint32_t outputs = sim->outputs();
        DeviceSettings dialog(m_window);
        dialog.on_radioDoor_clicked(false);
        QVERIFY(!workingSet(0).bSafetyDoor);
        dialog.on_radioDoor_clicked(true);
        QVERIFY(workingSet(0).bSafetyDoor);
        QVERIFY(m_seen.isEmpty());
        QCOMPARE(sim->outputs(), outputs);
    }

    // The B-lens switch: both sets' flag, the indicator outputs (an unassigned lens-B output
    // lights lens A's), and the vision module's lens.
    void galvoBSwitch_data()
    {
        QTest::addColumn<int>("indexB"); // redLightGpo_b
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("lightB"); // output 5 afterwards, when it is lens B's
        QTest::addColumn<bool>("lightA"); // output 6, lens A's
        QTest::newRow("on") << 5 << true << true << false;
        QTest::newRow("off") << 5 << false << false << true;
        QTest::newRow("on, lens B output unassigned") << -1 << true << false << true;
    }
    void galvoBSwitch()
    {
        QFETCH(int, indexB);
        QFETCH(bool, on);
        QFETCH(bool, lightB);
        QFETCH(bool, lightA);
        changeWorkingSet(0, [&](ZurLaserSet& s) {
            s.redLightGpo_b.index = indexB;
            s.redLightGpo_a.index = 6;
            s.bUseGalvoB = !on;
        });
        changeWorkingSet(1, [&](ZurLaserSet& s) { s.bUseGalvoB = !on; });
        // Output 5 starts opposite to what lens B's output must show; unassigned, it must stay.
        ZurDevMgr::instance()->setGpoValue(5, indexB >= 0 ? !lightB : lightB);
        ZurDevMgr::instance()->setGpoValue(6, !lightA);
        Vision::getInstance()->switchGalvoB(!on);
        const uint32_t others = sim->outputs() & ~((1u << 5) | (1u << 6));

        DeviceSettings dialog(m_window);
        AxisShowWidget* tile = tileOf(dialog, "使用B场镜");
        QVERIFY(tile->isHidden());
        child<QRadioButton>(tile, "isChecked")->click();
        QCOMPARE(workingSet(0).bUseGalvoB, on);
        QCOMPARE(workingSet(1).bUseGalvoB, on);
        QCOMPARE(Vision::getInstance()->galvoB(), on);
        QTRY_COMPARE_WITH_TIMEOUT(output(6), lightA, 30000);
        QCOMPARE(output(5), lightB);
        QCOMPARE(sim->outputs() & ~((1u << 5) | (1u << 6)), others); // no other output moved
    }

    // Switching the vision accessory on tells the module the lens of the working set.
    void visionOnSelectsTheLens()
    {
        changeWorkingSet(0, [](ZurLaserSet& s) {
            s.bVision = false;
            s.bUseGalvoB = true;
        });
        Vision::getInstance()->switchGalvoB(false);
        DeviceSettings dialog(m_window);
        child<QRadioButton>(tileOf(dialog, "视觉配件"), "isChecked")->click();
        QVERIFY(workingSet(0).bVision);
        QVERIFY(Vision::getInstance()->galvoB());
        QVERIFY(m_seen.isEmpty());
    }

    // ---- Settings buttons ------------------------------------------------------------------------

    // A settings press asks for the administrator; refused, nothing opens; once logged in,
    // presses open their dialogs without asking again.
    void settingsPressesPassTheGate()
    {
        // Runs before any test logs the administrator in (the login holds for the whole run).
        DeviceSettings dialog(m_window);
        m_password = QStringLiteral("vrelka");
        child<QPushButton>(tileOf(dialog, "滚轴"), "setting")->click();
        QCOMPARE(m_seen, (QStringList {"LoginNewDialog", LoginNewDialog::tr("Password error")}));
        QVERIFY(dialog.findChildren<RollerDialog*>().isEmpty());

        m_seen.clear();
        m_password = kit::adminPassword();
        child<QPushButton>(tileOf(dialog, "滚轴"), "setting")->click();
        QCOMPARE(m_seen, (QStringList {"LoginNewDialog", "RollerDialog"}));
        m_seen.clear();
        child<QPushButton>(tileOf(dialog, "夹爪"), "setting")->click();
        QCOMPARE(m_seen, QStringList {"ClampDialog"});
    }

    void settingsPressOpensItsDialog_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("dialog");
        QTest::newRow("carriage expansion") << "小车扩幅"
                                            << "WhirlHitDialog";
        QTest::newRow("roller") << "滚轴"
                                << "RollerDialog";
        QTest::newRow("clamp") << "夹爪"
                               << "ClampDialog";
        QTest::newRow("Z axis") << "Z轴"
                                << "AxisZDialog";
        QTest::newRow("vision") << "视觉配件"
                                << "DialogVisionParam";
    }
    void settingsPressOpensItsDialog()
    {
        QFETCH(QString, caption);
        QFETCH(QString, dialog);
        QVERIFY(kit::loginAdministrator(m_window));
        installAnswers();
        QStringList parents;
        const auto parentOf = [](const QWidget* w) {
            return w->parent() ? QString::fromLatin1(w->parent()->metaObject()->className()) : QStringLiteral("none");
        };
        m_onBox = [&](const BoxRequest& r) {
            if (r.kind == BoxRequest::Dialog)
                parents << parentOf(r.box);
            return 0;
        };
        DeviceSettings settings(m_window);
        auto* button = child<QPushButton>(tileOf(settings, caption.toUtf8().constData()), "setting");
        for (int press = 0; press < 2; ++press) {
            // The vision dialog is answered by hand, as its own tests do.
            const OnModal<DialogVisionParam> vision([&](DialogVisionParam* d) {
                m_seen << QString::fromLatin1(d->metaObject()->className());
                parents << parentOf(d);
                child<QPushButton>(d, "btn_no")->click();
            });
            button->click();
        }
        QCOMPARE(m_seen, (QStringList {dialog, dialog}));
        // The parameter dialogs stay children of the device settings, one per press; the vision
        // dialog runs without parent and is gone.
        const bool modeDialog = dialog != QLatin1String("DialogVisionParam");
        const QString parent = modeDialog ? QStringLiteral("DeviceSettings") : QStringLiteral("none");
        QCOMPARE(parents, (QStringList {parent, parent}));
        QCOMPARE(settings.findChildren<RotaryModeDialog*>().size(), modeDialog ? 2 : 0);
    }

    // ---- Display settings ------------------------------------------------------------------------

    // The stored values are shown and not written back while the dialog is built; a value out
    // of range shows the normal size.
    void displayShowsTheStoredValues_data()
    {
        QTest::addColumn<int>("storedSize");
        QTest::addColumn<int>("shownSize");
        QTest::addColumn<QString>("storedTheme");
        QTest::addColumn<QString>("shownTheme");
        QTest::newRow("big, dark") << 3 << 3 << "dark"
                                   << "Dark";
        QTest::newRow("size 7, unknown theme") << 7 << 2 << "violet"
                                               << "Default";
        QTest::newRow("size -1") << -1 << 2 << "default"
                                 << "Default";
    }
    void displayShowsTheStoredValues()
    {
        QFETCH(int, storedSize);
        QFETCH(int, shownSize);
        QFETCH(QString, storedTheme);
        QFETCH(QString, shownTheme);
        setThemes({QStringLiteral("default|Default"), QStringLiteral("broken"), QStringLiteral("dark|Dark")});
        ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("FontSize"), storedSize);
        ostrivane::UiCache_SetString(QStringLiteral("UI"), QStringLiteral("CurrentTheme"), storedTheme);
        ostrivane::UiCache_SetString(QStringLiteral("UI"), QStringLiteral("FontName"), QStringLiteral("Monospace"));
        DeviceSettings dialog(m_window);
        auto* size = child<QComboBox>(&dialog, "cbbFontSize");
        auto* theme = child<QComboBox>(&dialog, "cbbTheme");
        QCOMPARE(size->count(), 5);
        QCOMPARE(size->itemText(2), DeviceSettings::tr("正常"));
        QCOMPARE(size->currentIndex(), shownSize);
        QCOMPARE(theme->count(), 2); // the entry without "|" is not offered
        QCOMPARE(theme->currentText(), shownTheme);
        QCOMPARE(child<QFontComboBox>(&dialog, "cbbFontName")->currentFont().family(),
                 QFontInfo(QFont(QStringLiteral("Monospace"))).family());
        QCOMPARE(uiCache("FontSize"), QString::number(storedSize));
        QCOMPARE(uiCache("CurrentTheme"), storedTheme);
        QCOMPARE(uiCache("FontName"), QStringLiteral("Monospace"));
        QVERIFY(child<QWidget>(&dialog, "labelWarnRestartApp")->isHidden());
    }

    // Each change goes to uicache.ini at once and shows the restart note; the theme shows its
    // preview. Reset gives back the normal size, the first theme and the default family.
    void displayChangesAndReset()
    {
        ostrivane::UiCache_SetInt(QStringLiteral("UI"), QStringLiteral("FontSize"), 2);
        ostrivane::UiCache_SetString(QStringLiteral("UI"), QStringLiteral("CurrentTheme"), QStringLiteral("default"));
        ostrivane::UiCache_SetString(QStringLiteral("UI"), QStringLiteral("FontName"), QStringLiteral("Monospace"));
        const QString resetFamily = QFontInfo(QFont(QStringLiteral("Arial"))).family();
        DeviceSettings dialog(m_window);
        child<QPushButton>(&dialog, "btnDisplaySet")->click();
        auto* note = child<QLabel>(&dialog, "labelWarnRestartApp");
        auto* preview = child<QLabel>(&dialog, "label_ThemeDemoImage");
        auto* fonts = child<QFontComboBox>(&dialog, "cbbFontName");

        child<QComboBox>(&dialog, "cbbFontSize")->setCurrentIndex(4);
        QCOMPARE(uiCache("FontSize"), QStringLiteral("4"));
        QVERIFY(!note->isHidden());
        QCOMPARE(note->text(), DeviceSettings::tr("You need to restart the program for modifications."));

        // A family neither shown now nor the one Reset gives, so that both changes write.
        int other = 0;
        while (other < fonts->count() && (other == fonts->currentIndex() || fonts->itemText(other) == resetFamily))
            ++other;
        QVERIFY(other < fonts->count());
        const QString otherFamily = fonts->itemText(other);
        fonts->setCurrentIndex(other);
        QCOMPARE(uiCache("FontName"), otherFamily);

        child<QComboBox>(&dialog, "cbbTheme")->setCurrentIndex(1);
        QCOMPARE(uiCache("CurrentTheme"), QStringLiteral("dark"));
        QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(64, 40));

        child<QPushButton>(&dialog, "pushButton")->click();
        QCOMPARE(uiCache("FontSize"), QStringLiteral("2"));
        QCOMPARE(uiCache("CurrentTheme"), QStringLiteral("default"));
        QCOMPARE(uiCache("FontName"), resetFamily);
        // The shipped theme's own preview.
        QCOMPARE(preview->pixmap(Qt::ReturnByValue).size(), QSize(320, 200));
    }

    // Reset without themes writes no theme, and still shows the note.
    void resetWithoutThemes()
    {
        setThemes({});
        ostrivane::UiCache_SetString(QStringLiteral("UI"), QStringLiteral("CurrentTheme"), QStringLiteral("kept"));
        DeviceSettings dialog(m_window);
        QCOMPARE(child<QComboBox>(&dialog, "cbbTheme")->count(), 0);
        child<QPushButton>(&dialog, "pushButton")->click();
        QCOMPARE(uiCache("CurrentTheme"), QStringLiteral("kept"));
        QVERIFY(!child<QWidget>(&dialog, "labelWarnRestartApp")->isHidden());
    }

    // ---- Disclaimer ------------------------------------------------------------------------------

    // The first press shows the disclaimer, accepted here; the second shows nothing. The accepted
    // status is cleared in memory by both and not set back.
    void disclaimerButton()
    {
        UiParam::update([](UiParam& p) { p.IsDisclaimerStatus = true; });
        int shown = 0;
        m_onBox = [&](const BoxRequest& r) {
            if (r.box == DisclaimerDialog::instance()) {
                ++shown;
                child<QCheckBox>(r.box, "checkBox")->setChecked(true);
                return int(CMessageBox::Ok);
            }
            return 0;
        };
        DeviceSettings dialog(m_window);
        auto* button = child<QPushButton>(&dialog, "FreeMode_rtn");
        button->click();
        QCOMPARE(shown, 1);
        QVERIFY(!UiParam::get().IsDisclaimerStatus);
        button->click();
        QCOMPARE(shown, 1);
        QVERIFY(!UiParam::get().IsDisclaimerStatus);
        // Refused this time: shown again, still cleared.
        m_onBox = [&](const BoxRequest& r) {
            shown += r.box == DisclaimerDialog::instance();
            return int(CMessageBox::Cancel);
        };
        button->click();
        QCOMPARE(shown, 2);
        QVERIFY(!UiParam::get().IsDisclaimerStatus);
    }

    // The dialog shown in the default theme with every accessory: six tiles visible in three rows.
    // With QUORIX_DEVICE_SETTINGS_SHOT set, its picture is saved there.
    void everyAccessoryShown()
    {
        qApp->setStyleSheet(ostrivane::Style_LoadQss(ostrivane::Theme_QssPath(QStringLiteral("main.qss"))));
        const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
        changeWorkingSet(0, [](ZurLaserSet& s) {
            s.bWhirlHit = s.bRoller = s.bSafetyDoor = s.bVision = true;
            s.bClamp = s.bAxisZ = false;
        });
        DeviceSettings dialog(m_window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int visible = 0;
        for (AxisShowWidget* tile : dialog.findChildren<AxisShowWidget*>())
            visible += tile->isVisible();
        QCOMPARE(visible, 6);
        QVERIFY(!tileOf(dialog, "使用B场镜")->isVisible());
        QVERIFY(child<QWidget>(&dialog, "ModeSettings_page")->isVisible());
        // Both tile columns fit: the English captions are wider than the form's first width.
        QVERIFY(!child<QScrollArea>(&dialog, "scrollArea")->horizontalScrollBar()->isVisible());
        const QString shot = qEnvironmentVariable("QUORIX_DEVICE_SETTINGS_SHOT");
        if (!shot.isEmpty())
            QVERIFY(dialog.grab().save(shot));
    }

    // Without a device the board id and the firmware stay empty. Last, so that what the window
    // shows about the lost device reaches no other test.
    void boardInformationWithoutDevice()
    {
        ZurDevMgr::instance()->closeAll();
        DeviceSettings dialog(m_window);
        QCOMPARE(child<QLabel>(&dialog, "DeviceName_lab")->text(), QString());
        QCOMPARE(child<QLabel>(&dialog, "versionCode_lab")->text(), QString());
    }
};

int main(int argc, char** argv)
{
    // One simulated controller that tells its own board id and firmware.
    const QString config = quorix::test::tempFile(QStringLiteral("sim-board.json"));
    quorix::test::writeAll(config, QStringLiteral("{\"controllers\": [{\"boardId\": \"%1\", \"firmware\": \"%2\"}]}")
                                       .arg(kBoardId, kFirmware)
                                       .toUtf8());
    qputenv("QUORIX_SIM_CONFIG", QFile::encodeName(config));
    createApplication(argc, argv);
    initApplication();
    TestDeviceSettings test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_device_settings.moc"
