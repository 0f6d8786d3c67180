// The laser source settings: the laser page over one light source's set (load and save with their
// clamping and forced values, the values it cannot show, type switching, enable rules, the map
// dialogs and the laser test), the laser source dialog over both sources (OK, Reset, Cancel,
// without a controller), the map dialogs and the laser test dialog against the simulated
// controller.

#include "MarkWindowFixture.h"

#include "DeviceSetTestKit.h"
#include "MarkTestFixture.h"

#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/translations/Translate.h"
#include "panels/device/ConfigLaserControl.h"
#include "panels/device/ConfigLaserControlDialog.h"
#include "panels/device/LaserMapDlg.h"
#include "panels/device/LaserTestDlg.h"
#include "param/ParamJson.h"
#include "widgets/controls/CNumberDoubleEdit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

#include <functional>
#include <map>

using namespace devicetest;
using namespace marktest;

namespace {

// Clicks the named button once the layouts of a panel just made current have settled; check and
// radio boxes on their indicator (a click beside their text does nothing).
void click(QObject* parent, const char* name)
{
    QCoreApplication::processEvents();
    auto* button = child<QAbstractButton>(parent, name);
    const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    const QPoint at = box ? QPoint(qMin(8, button->width() / 2), button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// Shows a page over `set` as source `source`; false when it never showed.
bool showPage(ConfigLaserControl& page, const ZurLaserSet& set, int source = 0)
{
    page.setParam(set, source);
    page.show();
    return QTest::qWaitForWindowExposed(&page);
}

// Loads `set` into a page as source `source`, saves it and gives back what the page exports
// into a copy of `set`.
ZurLaserSet roundTrip(ConfigLaserControl& page, const ZurLaserSet& set, int source = 0)
{
    page.setParam(set, source);
    page.saveParam();
    ZurLaserSet out = set;
    page.exportParam(out);
    return out;
}

// Numeric fields of a set by name, for the load/save table.
const std::map<QString, std::function<double(const ZurLaserSet&)>>& readers()
{
    static const std::map<QString, std::function<double(const ZurLaserSet&)>> r {
        {"co2Par.preionPw", [](const ZurLaserSet& s) { return double(s.laserPar.co2Par.preionPw); }},
        {"co2Par.preionFreq", [](const ZurLaserSet& s) { return double(s.laserPar.co2Par.preionFreq); }},
        {"co2Par.fpsPowerStep", [](const ZurLaserSet& s) { return double(s.laserPar.co2Par.fpsPowerStep); }},
        {"fiberMaxPwm", [](const ZurLaserSet& s) { return double(s.fiberMaxPwm); }},
        {"mopaMinPwm", [](const ZurLaserSet& s) { return double(s.mopaMinPwm); }},
        {"fiberPar.moOnTime", [](const ZurLaserSet& s) { return double(s.laserPar.fiberPar.moOnTime); }},
        {"mopaPar.moOnTime", [](const ZurLaserSet& s) { return double(s.laserPar.mopaPar.moOnTime); }},
    };
    return r;
}

void writeField(ZurLaserSet& s, const QString& field, double v)
{
    if (field == "co2Par.preionPw")
        s.laserPar.co2Par.preionPw = int32_t(v);
    else if (field == "co2Par.preionFreq")
        s.laserPar.co2Par.preionFreq = float(v);
    else if (field == "co2Par.fpsPowerStep")
        s.laserPar.co2Par.fpsPowerStep = float(v);
    else if (field == "fiberMaxPwm")
        s.fiberMaxPwm = float(v);
    else if (field == "mopaMinPwm")
        s.mopaMinPwm = float(v);
    else if (field == "fiberPar.moOnTime")
        s.laserPar.fiberPar.moOnTime = int32_t(v);
    else if (field == "mopaPar.moOnTime")
        s.laserPar.mopaPar.moOnTime = int32_t(v);
    else
        qFatal("unknown field");
}

// The local parameter file of a set: whether it exists and its bytes.
QJsonObject storedDocument(const std::shared_ptr<ZurDev>& dev)
{
    QByteArray blob;
    if (!ZurParamMgr::readDeviceCopy(dev, blob))
        return QJsonObject();
    return QJsonDocument::fromJson(qUncompress(blob)).object();
}

const float kFactoryPwm[kLaserMapPoints] = {0, 15, 20, 30, 40, 50, 60, 70, 80, 90, 97};
const float kFactoryAnalog[kLaserMapPoints] = {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};

bool sameMap(const float* a, const float* b)
{
    return std::equal(a, a + kLaserMapPoints, b);
}

} // namespace

class TestLaserConfig : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QUORIX_SIM_TIME_SCALE"))
            ZurSim::instance()->setTimeScale(0.01);
        openSimulator();
        installAnswers();
    }

    void init()
    {
        ZurParamMgr::resetForTests();
        ZurDevMgr::instance()->setCurrentDev(dev);
        sim->failParamWrites(0);
        boxes.clear();
        onDialog = nullptr;
        QVERIFY(ZurSim::instance()->waitIdle(5000));
    }

    void cleanupTestCase()
    {
        DialogAnswerHook::setForTests(nullptr);
        ZurDevMgr::instance()->setCurrentDev(dev);
    }

    // ---- The page ------------------------------------------------------------------------------

    // A load followed by a save writes back what the controls could show: numbers clamped into
    // their fields (hidden ones too), rounded to the field's decimals, MO times in whole ms.
    void loadThenSaveRewrites_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("saved");
        QTest::newRow("preionisation width 0") << "co2Par.preionPw" << 0.0 << 1.0;
        QTest::newRow("preionisation frequency decimals") << "co2Par.preionFreq" << 12.34567 << double(12.346f);
        QTest::newRow("power step 0") << "co2Par.fpsPowerStep" << 0.0 << 1.0;
        QTest::newRow("fibre max PWM 100") << "fiberMaxPwm" << 100.0 << 200.0;
        QTest::newRow("MOPA min PWM 5") << "mopaMinPwm" << 5.0 << 20.0;
        QTest::newRow("fibre MO 1500 us") << "fiberPar.moOnTime" << 1500.0 << 1000.0;
        QTest::newRow("fibre MO negative") << "fiberPar.moOnTime" << -1500.0 << 0.0;
        QTest::newRow("fibre MO too long") << "fiberPar.moOnTime" << 20000000.0 << 9999000.0;
        QTest::newRow("MOPA MO 2999 us") << "mopaPar.moOnTime" << 2999.0 << 2000.0;
    }
    void loadThenSaveRewrites()
    {
        QFETCH(QString, field);
        QFETCH(double, stored);
        QFETCH(double, saved);
        ZurLaserSet set = workingSet(0);
        writeField(set, field, stored);
        ConfigLaserControl page;
        const ZurLaserSet out = roundTrip(page, set);
        QCOMPARE(readers().at(field)(out), saved);
        if (field == QLatin1String("fiberPar.moOnTime") && stored == 1500.0)
            QCOMPARE(child<QLineEdit>(&page, "leMODelay_Fiber")->text(), QStringLiteral("1"));
    }

    // After any save the values the page forces hold; fields the page does not edit pass through.
    void saveForcesAndPassesThrough()
    {
        ZurLaserSet set = workingSet(0);
        LaserParam& l = set.laserPar;
        l.co2Par.moOnTime = 5;
        l.co2Par.moOffTime = 6;
        l.yagPar.pwmEnable = false;
        l.yagPar.leakType = 1;
        l.yagPar.moOnTime = 3;
        l.yagPar.moOffTime = 4;
        l.yagPar.fpsTime = 77;
        l.uvPar.pwmEnable = false;
        l.uvPar.powerEnable = false;
        l.uvPar.fpsEnable = true;
        l.uvPar.moOnTime = 7;
        l.uvPar.moOffTime = 8;
        l.fiberPar.moOffTime = 9;
        l.checkPar.bEnable = true;
        l.checkPar.pinState[2] = 1;
        l.qcwPar.daDelay = 2.5f;
        set.MaxS = 1234;
        set.r_Red.speed = 55.0f;
        ConfigLaserControl page;
        const ZurLaserSet out = roundTrip(page, set);
        const LaserParam& o = out.laserPar;
        QCOMPARE(o.co2Par.moOnTime, 0);
        QCOMPARE(o.co2Par.moOffTime, 0);
        QVERIFY(o.yagPar.pwmEnable);
        QCOMPARE(o.yagPar.leakType, 0);
        QCOMPARE(o.yagPar.moOnTime, 0);
        QCOMPARE(o.yagPar.moOffTime, 0);
        QVERIFY(o.uvPar.pwmEnable);
        QVERIFY(!o.uvPar.fpsEnable);
        QCOMPARE(o.uvPar.moOnTime, 0);
        QCOMPARE(o.uvPar.moOffTime, 0);
        // Not the page's:
        QCOMPARE(o.yagPar.fpsTime, 77);
        QVERIFY(!o.uvPar.powerEnable);
        QCOMPARE(o.fiberPar.moOffTime, 9);
        QVERIFY(o.checkPar == l.checkPar);
        QVERIFY(o.qcwPar == l.qcwPar);
        QCOMPARE(out.MaxS, 1234);
        QCOMPARE(out.r_Red.speed, 55.0f);
        // exportParam carries the laser part only: the red light of the target stays.
        ZurLaserSet target = workingSet(1);
        target.r_Red.speed = 11.0f;
        page.exportParam(target);
        QCOMPARE(target.r_Red.speed, 11.0f);
        QVERIFY(target.laserPar == o);
    }

    // The controls reach their fields; the feedback boxes say "do not detect", the negation of
    // the stored flag.
    void controlsReachTheirFields()
    {
        ZurLaserSet set = workingSet(0);
        set.laserPar.Street = 1;
        set.yagFeedback = true;
        set.pwe = false;
        set.laserPar.fiberPar.leakType = 0;
        set.laserPar.co2Par.leakType = 0;
        ConfigLaserControl page;
        QVERIFY(showPage(page, set, 0));
        QVERIFY(!child<QCheckBox>(&page, "chkLasmSig_YAG")->isChecked());
        click(&page, "chkLasmSig_YAG");

        click(&page, "radioBtn_Fiber");
        click(&page, "chkLeak_Fiber");
        typeInto(child<QLineEdit>(&page, "leMODelay_Fiber"), QStringLiteral("12"));
        click(&page, "radioBtn_MOPA");
        click(&page, "chkEnasetPulse_MOPA");
        click(&page, "radioBtn_CO2");
        click(&page, "chkLeak_CO2");
        page.saveParam();
        ZurLaserSet out = set;
        page.exportParam(out);
        QCOMPARE(out.laserPar.Street, 0);
        QVERIFY(!out.yagFeedback);
        QCOMPARE(out.laserPar.fiberPar.leakType, 1);
        QCOMPARE(out.laserPar.fiberPar.moOnTime, 12000);
        QCOMPARE(out.laserPar.co2Par.leakType, 1);
        QVERIFY(out.pwe);
    }

    // Values the page cannot show are kept through a load and save (and so through an OK made
    // on another tab), unless the user changes that control.
    void unshowableValuesSurvive_data()
    {
        QTest::addColumn<int>("street");
        QTest::addColumn<int>("fiberType");
        QTest::addColumn<int>("leak");
        QTest::newRow("QCW source") << 6 << 0 << 0;
        QTest::newRow("type 5") << 5 << 0 << 0;
        QTest::newRow("fibre type 12") << 2 << 12 << 0;
        QTest::newRow("fibre type -3") << 2 << -3 << 0;
        QTest::newRow("once leak") << 0 << 0 << 2;
    }
    void unshowableValuesSurvive()
    {
        QFETCH(int, street);
        QFETCH(int, fiberType);
        QFETCH(int, leak);
        ZurLaserSet set = workingSet(0);
        set.laserPar.Street = street;
        set.fiberSourceType = fiberType;
        set.laserPar.co2Par.leakType = leak;
        set.laserPar.fiberPar.leakType = leak;
        set.laserPar.mopaPar.leakType = leak;
        set.laserPar.uvPar.leakType = leak;
        ConfigLaserControl page;
        const ZurLaserSet out = roundTrip(page, set);
        QCOMPARE(out.laserPar.Street, street);
        QCOMPARE(out.fiberSourceType, fiberType);
        QCOMPARE(out.laserPar.co2Par.leakType, leak);
        QCOMPARE(out.laserPar.fiberPar.leakType, leak);
        QCOMPARE(out.laserPar.mopaPar.leakType, leak);
        QCOMPARE(out.laserPar.uvPar.leakType, leak);
        auto* group = child<QRadioButton>(&page, "radioBtn_CO2")->group();
        QVERIFY(group);
        QCOMPARE(group->checkedId(), street <= 4 ? street : -1);
    }

    // Changing the control replaces the value the page could not show.
    void changedControlReplacesUnshowable()
    {
        ZurLaserSet set = workingSet(0);
        set.laserPar.Street = 6;
        set.laserPar.co2Par.leakType = 2;
        set.laserPar.fiberPar.leakType = 2;
        ConfigLaserControl page;
        QVERIFY(showPage(page, set, 0));
        click(&page, "radioBtn_CO2");
        click(&page, "chkLeak_CO2"); // on ...
        click(&page, "chkLeak_CO2"); // ... and off again: the user chose none
        click(&page, "radioBtn_Fiber");
        click(&page, "chkLeak_Fiber");
        click(&page, "radioBtn_UV");
        page.saveParam();
        ZurLaserSet out = set;
        page.exportParam(out);
        QCOMPARE(out.laserPar.Street, 4);
        QCOMPARE(out.laserPar.co2Par.leakType, 0);
        QCOMPARE(out.laserPar.fiberPar.leakType, 1);
    }

    // A type button switches the panel at once; the set's type changes only with a save. The
    // YAG button is hidden, but a YAG set shows the YAG panel.
    void typeSwitching()
    {
        ZurLaserSet set = workingSet(0);
        set.laserPar.Street = 0;
        ConfigLaserControl page;
        QVERIFY(showPage(page, set, 0));
        auto* stack = child<QStackedWidget>(&page, "stackedWidget");
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_CO2"));
        click(&page, "radioBtn_MOPA");
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_MOPA"));
        ZurLaserSet out = set;
        page.exportParam(out);
        QCOMPARE(out.laserPar.Street, 0);
        page.saveParam();
        page.exportParam(out);
        QCOMPARE(out.laserPar.Street, 3);

        QVERIFY(child<QRadioButton>(&page, "radioBtn_YAG")->isHidden());
        set.laserPar.Street = 1;
        page.setParam(set, 0);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_YAG"));
        QVERIFY(child<QRadioButton>(&page, "radioBtn_YAG")->isChecked());
    }

    // The option boxes enable what depends on them, after a load too.
    void enableRules()
    {
        ZurLaserSet set = workingSet(0);
        set.laserPar.Street = 0;
        set.laserPar.co2Par.pwmEnable = true;
        set.laserPar.co2Par.daEnable = true;
        set.laserPar.yagPar.fpsEnable = false;
        ConfigLaserControl page;
        QVERIFY(showPage(page, set, 0));
        auto* pwmMap = child<QPushButton>(&page, "btnPWMPowerMap_CO2");
        auto* analogMap = child<QPushButton>(&page, "btnPowerMap_CO2");
        QVERIFY(pwmMap->isEnabled());
        QVERIFY(analogMap->isEnabled());
        child<QGroupBox>(&page, "gBox_PWM_CO2")->setChecked(false);
        QVERIFY(!pwmMap->isEnabled());
        click(&page, "chkPowerAngLogOut_CO2");
        QVERIFY(!analogMap->isEnabled());
        click(&page, "chkPowerAngLogOut_CO2");
        QVERIFY(analogMap->isEnabled());
        QVERIFY(!child<QLineEdit>(&page, "leFirstPulseKiller_YAG")->isEnabled());

        set.laserPar.co2Par.daEnable = false;
        set.laserPar.yagPar.fpsEnable = true;
        page.setParam(set, 0);
        QVERIFY(!analogMap->isEnabled());
        QVERIFY(child<QLineEdit>(&page, "leFirstPulseKiller_YAG")->isEnabled());
    }

    // A map dialog shows the page's copy; accepted points reach the set at the next save, a
    // cancelled dialog changes nothing.
    void mapEditing_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<bool>("accept");
        QTest::newRow("CO2 PWM, OK") << "radioBtn_CO2"
                                     << "btnPWMPowerMap_CO2"
                                     << "PowerMapDlg" << true;
        QTest::newRow("CO2 analog, Cancel") << "radioBtn_CO2"
                                            << "btnPowerMap_CO2"
                                            << "PowerMapDlg" << false;
        QTest::newRow("fibre, OK") << "radioBtn_Fiber"
                                   << "btnPWMPowerMap_Fiber"
                                   << "PowerMapDlg" << true;
        QTest::newRow("MOPA, OK") << "radioBtn_MOPA"
                                  << "btnPWMPowerMap_MOPA"
                                  << "PowerMapDlg" << true;
        QTest::newRow("MOPA, Cancel") << "radioBtn_MOPA"
                                      << "btnPWMPowerMap_MOPA"
                                      << "PowerMapDlg" << false;
        QTest::newRow("YAG current, OK") << ""
                                         << "btnCurrentMap_YAG"
                                         << "CurrentMapDlg" << true;
    }
    void mapEditing()
    {
        QFETCH(QString, type);
        QFETCH(QString, button);
        QFETCH(QString, dialog);
        QFETCH(bool, accept);
        ZurLaserSet set = workingSet(0);
        set.laserPar.Street = type.isEmpty() ? 1 : 0;
        set.laserPar.co2Par.pwmEnable = true;
        set.laserPar.co2Par.daEnable = true;
        set.laserPar.yagPar.daEnable = true;
        float* maps[] = {set.laserPar.co2Par.powerMap, set.laserPar.co2Par.daPowerMap, set.laserPar.fiberPar.powerMap,
                         set.laserPar.mopaPar.powerMap, set.laserPar.yagPar.daCurrentMap};
        for (float* m : maps)
            for (int i = 0; i < kLaserMapPoints; ++i)
                m[i] = float(i * 9);
        ConfigLaserControl page;
        QVERIFY(showPage(page, set, 0));
        if (!type.isEmpty())
            click(&page, type.toLatin1().constData());

        QString seenClass;
        QString shown;
        onDialog = [&](QDialog* d) {
            seenClass = d->metaObject()->className();
            const QString prefix = dialog == QLatin1String("PowerMapDlg") ? "lePowerMap" : "leCurrentMap";
            shown = d->findChild<QLineEdit*>(prefix + "4")->text();
            typeInto(d->findChild<QLineEdit*>(prefix + "4"), QStringLiteral("44.4444"));
            // Typing cannot go beyond the range (the field refuses the key); text put in otherwise
            // is clamped when read.
            d->findChild<QLineEdit*>(prefix + "10")->setText(QStringLiteral("250"));
            return accept ? 1 : 0;
        };
        click(&page, button.toLatin1().constData());
        QCOMPARE(seenClass, dialog);
        QCOMPARE(shown, QStringLiteral("36.000"));
        page.saveParam();
        ZurLaserSet out = set;
        page.exportParam(out);
        const float* changed = button == QLatin1String("btnPWMPowerMap_CO2")     ? out.laserPar.co2Par.powerMap
                               : button == QLatin1String("btnPowerMap_CO2")      ? out.laserPar.co2Par.daPowerMap
                               : button == QLatin1String("btnPWMPowerMap_Fiber") ? out.laserPar.fiberPar.powerMap
                               : button == QLatin1String("btnPWMPowerMap_MOPA")  ? out.laserPar.mopaPar.powerMap
                                                                                 : out.laserPar.yagPar.daCurrentMap;
        QCOMPARE(changed[4], accept ? 44.444f : 36.0f);
        QCOMPARE(changed[10], accept ? 100.0f : 90.0f);
        QCOMPARE(changed[3], 27.0f);
        // The other maps stay.
        const float* others[]
            = {out.laserPar.co2Par.powerMap, out.laserPar.co2Par.daPowerMap, out.laserPar.fiberPar.powerMap,
               out.laserPar.mopaPar.powerMap, out.laserPar.yagPar.daCurrentMap};
        int unchanged = 0;
        for (const float* m : others)
            unchanged += m[4] == 36.0f;
        QCOMPARE(unchanged, accept ? 4 : 5);
    }

    // The test button saves the page and hands the dialog that set and the page's source.
    void laserTestFromThePage_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("flag");
        QTest::newRow("red source") << 0 << 1;
        QTest::newRow("blue source") << 1 << 0;
    }
    void laserTestFromThePage()
    {
        QFETCH(int, source);
        QFETCH(int, flag);
        ZurLaserSet set = workingSet(source);
        set.laserPar.Street = 0;
        ConfigLaserControl page;
        QVERIFY(showPage(page, set, source));
        click(&page, "radioBtn_MOPA"); // not saved yet: the test button saves it
        const int shots = sim->laserShots();
        bool pulseRowShown = false;
        onDialog = [&](QDialog* d) {
            pulseRowShown = !child<QLineEdit>(d, "lePulseWidth")->isHidden();
            typeInto(child<QLineEdit>(d, "leLaserOnTime"), QStringLiteral("0"));
            click(d, "btnLaserOn");
            return 1;
        };
        click(&page, "btnLaserTest");
        QVERIFY(pulseRowShown);
        QCOMPARE(sim->laserShots(), shots + 1);
        ZurSimLaserShot shot;
        QVERIFY(sim->lastLaserShot(shot));
        QCOMPARE(shot.laserType, 3);
        QCOMPARE(shot.sourceFlag, flag);
        QVERIFY(boxes.isEmpty());
        ZurLaserSet out = set;
        page.exportParam(out);
        QCOMPARE(out.laserPar.Street, 3);
    }

    // ---- The map dialogs -----------------------------------------------------------------------

    void mapDialogShowsAndReturns_data()
    {
        QTest::addColumn<bool>("current");
        QTest::addColumn<float>("given");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<float>("returned");
        for (bool current : {false, true}) {
            const char* kind = current ? "current" : "power";
            QTest::addRow("%s 12.34567", kind) << current << 12.34567f << "12.346" << 12.346f;
            QTest::addRow("%s 150", kind) << current << 150.0f << "100.000" << 100.0f;
            QTest::addRow("%s -5", kind) << current << -5.0f << "0.000" << 0.0f;
            QTest::addRow("%s 97", kind) << current << 97.0f << "97.000" << 97.0f;
        }
    }
    void mapDialogShowsAndReturns()
    {
        QFETCH(bool, current);
        QFETCH(float, given);
        QFETCH(QString, shown);
        QFETCH(float, returned);
        std::unique_ptr<LaserMapDialog> d;
        if (current)
            d = std::make_unique<CurrentMapDlg>();
        else
            d = std::make_unique<PowerMapDlg>();
        const QString prefix = current ? "leCurrentMap" : "lePowerMap";
        float map[kLaserMapPoints] = {0, 15, 30, 45, 60, 75, 80, 85, 90, 95, 97};
        const float before[kLaserMapPoints] = {0, 15, 30, 45, 60, 75, 80, 85, 90, 95, 97};
        map[6] = given;
        d->setMap(map, kLaserMapPoints);
        QCOMPARE(d->findChild<QLineEdit*>(prefix + "6")->text(), shown);
        onDialog = [](QDialog* dialog) {
            click(dialog, "btnOk");
            return 1;
        };
        QCOMPARE(d->exec(), 1);
        float out[kLaserMapPoints] = {};
        d->getMap(out, kLaserMapPoints);
        QCOMPARE(out[6], returned);
        for (int i = 0; i < kLaserMapPoints; ++i)
            if (i != 6)
                QCOMPARE(out[i], before[i]);
        QVERIFY(boxes.isEmpty());
    }

    void mapDialogForms()
    {
        PowerMapDlg power;
        QCOMPARE(power.windowTitle(), QCoreApplication::translate("PowerMapDlg", "功率映射"));
        QCOMPARE(child<QLabel>(&power, "lblPW100")->text(), QStringLiteral("100"));
        QCOMPARE(child<QLabel>(&power, "lblPW")->text(), QCoreApplication::translate("PowerMapDlg", "功率(%)"));
        CurrentMapDlg current;
        QCOMPARE(child<QLabel>(&current, "lbl10")->text(), QStringLiteral("10"));
        QCOMPARE(child<QLineEdit>(&current, "leCurrentMap10")->text(), QStringLiteral("100.000"));
        QCOMPARE(child<QLabel>(&current, "lblA")->text(), QCoreApplication::translate("CurrentMapDlg", "电流(A)"));
    }

    // A table of another length is refused with a warning: the edits keep the dialog's own map
    // and the caller gets nothing.
    void mapDialogWrongCount()
    {
        PowerMapDlg d;
        const float ten[10] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
        d.setMap(ten, 10);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QCoreApplication::translate("LaserMapDialog", "Mapping table data error"));
        QCOMPARE(boxes.first().title, CMessageBox::titleWarning());
        for (int i = 0; i < kLaserMapPoints; ++i)
            QCOMPARE(child<QLineEdit>(&d, qPrintable(QStringLiteral("lePowerMap%1").arg(i)))->text(),
                     QString::number(i * 10) + QStringLiteral(".000"));
        float out[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        d.getMap(out, 10);
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(out[3], 1.0f);
    }

    // The frequency map is a form only: OK does nothing, Cancel closes with 0.
    void freqAnalogMapIsAForm()
    {
        FreqAnalogMapDlg d;
        QVERIFY(child<QLineEdit>(&d, "leFreqMap0")->maximumWidth() <= 80);
        bool stillOpen = false;
        onDialog = [&](QDialog* dialog) {
            click(dialog, "btnOk");
            stillOpen = dialog->isVisible();
            return 0;
        };
        QCOMPARE(d.exec(), 0);
        QVERIFY(stillOpen);
    }

    // ---- The laser test dialog -----------------------------------------------------------------

    void testRowsByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("pulseRow");
        QTest::addColumn<bool>("percent");
        QTest::newRow("CO2") << 0 << false << true;
        QTest::newRow("YAG") << 1 << true << true;
        QTest::newRow("fibre") << 2 << false << true;
        QTest::newRow("MOPA") << 3 << true << true;
        QTest::newRow("UV") << 4 << false << false;
        QTest::newRow("QCW") << 6 << true << true;
    }
    void testRowsByType()
    {
        QFETCH(int, type);
        QFETCH(bool, pulseRow);
        QFETCH(bool, percent);
        LaserTestDlg d;
        ZurLaserSet set;
        set.laserPar.Street = 4; // the rows come back for each new type
        d.setParam(set, 0);
        set.laserPar.Street = type;
        d.setParam(set, 0);
        for (const char* name : {"lblPulseWidth", "lePulseWidth", "lblus"})
            QCOMPARE(!child<QWidget>(&d, name)->isHidden(), pulseRow);
        QCOMPARE(!child<QWidget>(&d, "lblPer")->isHidden(), percent);
        QCOMPARE(child<QLineEdit>(&d, "leFreq")->text(), QStringLiteral("20"));
        QCOMPARE(child<QLineEdit>(&d, "lePower")->text(), QStringLiteral("10"));
        QCOMPARE(child<QLineEdit>(&d, "lePulseWidth")->text(), QStringLiteral("10"));
        QCOMPARE(child<QLineEdit>(&d, "leLaserOnTime")->text(), QStringLiteral("10"));
    }

    // Laser on sends the typed values (clamped) at the field centre, disables the inputs for the
    // on-time and enables them again; Close stops and accepts.
    void laserOnSendsTheShot()
    {
        ZurLaserSet set = workingSet(1);
        set.laserPar.Street = 3;
        LaserTestDlg d;
        d.setParam(set, 1);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        child<QLineEdit>(&d, "leFreq")->setText(QStringLiteral("5000")); // typing refuses the last 0
        typeInto(child<QLineEdit>(&d, "lePower"), QStringLiteral("55"));
        typeInto(child<QLineEdit>(&d, "lePulseWidth"), QStringLiteral("12"));
        typeInto(child<QLineEdit>(&d, "leLaserOnTime"), QStringLiteral("400"));
        const int shots = sim->laserShots();
        click(&d, "btnLaserOn");
        QCOMPARE(sim->laserShots(), shots + 1);
        ZurSimLaserShot shot;
        QVERIFY(sim->lastLaserShot(shot));
        QCOMPARE(shot.pen.laserFreq, 1000.0f);
        QCOMPARE(shot.pen.laserPower, 55);
        QCOMPARE(shot.pen.pulseWidth, 12.0f);
        QCOMPARE(shot.pen.mopaPulse, 12);
        QCOMPARE(shot.ms, 400u);
        QCOMPARE(shot.sourceFlag, 0);
        QCOMPARE(shot.laserType, 3);
        QVERIFY(shot.point == PointF2d(0, 0));
        // The pen's other values are pen 0 of set 0.
        QCOMPARE(shot.pen.runSpeed, ZurParamMgr::instance()->getZurParam(0).pens[0].runSpeed);

        for (const char* name : {"btnLaserOn", "leFreq", "lePower", "lePulseWidth"})
            QVERIFY2(!child<QWidget>(&d, name)->isEnabled(), name);
        QVERIFY(child<QWidget>(&d, "leLaserOnTime")->isEnabled());
        QVERIFY(child<QWidget>(&d, "btnOk")->isEnabled());
        // The state line says the laser is on, then that the shot is over.
        auto* state = child<QLabel>(&d, "lblState");
        QVERIFY(state->isVisible());
        QCOMPARE(state->text(), LaserTestDlg::tr("激光开启中…"));
        // The inputs wait for the shot's whole time: one precise single shot of the time the
        // controller was sent (a coarse timer may end early, while the laser still fires).
        QTimer* shotEnd = nullptr;
        for (QTimer* timer : d.findChildren<QTimer*>())
            if (timer->isActive() && timer->isSingleShot())
                shotEnd = timer;
        QVERIFY(shotEnd);
        QCOMPARE(shotEnd->interval(), int(shot.ms));
        QCOMPARE(shotEnd->timerType(), Qt::PreciseTimer);
        QTRY_VERIFY_WITH_TIMEOUT(child<QWidget>(&d, "btnLaserOn")->isEnabled(), 5000);
        QCOMPARE(state->text(), LaserTestDlg::tr("已出光 %1 ms").arg(400));
        for (const char* name : {"leFreq", "lePower", "lePulseWidth"})
            QVERIFY2(child<QWidget>(&d, name)->isEnabled(), name);
        QVERIFY(boxes.isEmpty());

        click(&d, "btnOk");
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // Without a valid device nothing is sent and the inputs stay enabled.
    void laserOnWithoutDevice()
    {
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        LaserTestDlg d;
        d.setParam(workingSet(0), 0);
        const int shots = sim->laserShots();
        click(&d, "btnLaserOn");
        QCOMPARE(sim->laserShots(), shots);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, Translate::sdkErrorText(int(kErrDeviceInvalid)));
        QVERIFY(child<QWidget>(&d, "btnLaserOn")->isEnabled());
        QVERIFY(child<QWidget>(&d, "leFreq")->isEnabled());
    }

    // With the door open (its input in use) the shot is refused: nothing fires, nothing runs, and
    // the dialog says why, whichever way the door came to be open: its input opening while in use,
    // or the settings changing while the inputs stand (the input put in use as it stands open, its
    // active level turned over, the door moved to an input that stands open).
    void laserOnWithTheDoorOpen_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("input opened") << "input";
        QTest::newRow("input put in use") << "put in use";
        QTest::newRow("active level turned") << "level turned";
        QTest::newRow("door moved") << "moved";
    }
    void laserOnWithTheDoorOpen()
    {
        QFETCH(QString, way);
        ZurParam set0 = ZurParamMgr::instance()->getZurParam(0);
        GpiPar& door = set0.getParam("default").doorGpi;
        door = {way != "put in use", 0, way != "level turned", 0};
        ZurParamMgr::instance()->setZurParam(set0, 0);
        // The inputs go low while the door's settings are still those of the test.
        const auto close = qScopeGuard([this] {
            sim->setInput(0, false);
            sim->setInput(5, false);
            dev->waitCommandsDone(5000);
        });
        if (way == "input") {
            sim->setDoorOpen(true);
        } else {
            sim->setInput(way == "moved" ? 5 : 0, true);
            QVERIFY(dev->waitCommandsDone(5000));
            QVERIFY(!CApp::instance()->client()->isDoorState());
            if (way == "put in use")
                door.bEnable = true;
            else if (way == "level turned")
                door.bLevel = true;
            else
                door.index = 5;
            ZurParamMgr::instance()->setZurParam(set0, 0);
        }
        QVERIFY(dev->waitCommandsDone(5000));
        QVERIFY(CApp::instance()->client()->isDoorState());
        sim->clearRunJobs();
        const int shots = sim->laserShots();
        LaserTestDlg d;
        d.setParam(workingSet(0), 0);
        typeInto(child<QLineEdit>(&d, "leLaserOnTime"), QStringLiteral("0"));
        click(&d, "btnLaserOn");
        QCOMPARE(sim->laserShots(), shots);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, Translate::sdkErrorText(int(kErrDoorOpen)));
        QCOMPARE(child<QLabel>(&d, "lblState")->text(), LaserTestDlg::tr("出光失败"));
        QVERIFY(ZurSim::instance()->waitIdle(5000));
        QVERIFY(sim->runJobs().empty());
        QTRY_VERIFY(child<QWidget>(&d, "btnLaserOn")->isEnabled());
    }

    // A refused shot shows its error; the inputs still come back after the on-time.
    void laserOnRefused()
    {
        LaserTestDlg d;
        d.setParam(workingSet(0), 0);
        typeInto(child<QLineEdit>(&d, "leLaserOnTime"), QStringLiteral("0"));
        const std::shared_ptr<ZurClientProcess> client = CApp::instance()->client();
        // A shot of an hour (well beyond this test at any time scale) keeps the controller busy.
        QCOMPARE(client->doLaserOn(nullptr, ZurLaserSet(), ZurPenParam(), PointF2d(0, 0), 3600000, 1), kErrSuccess);
        const auto stop = qScopeGuard([&] { client->stopMark(nullptr); });
        const int shots = sim->laserShots();
        click(&d, "btnLaserOn");
        QCOMPARE(sim->laserShots(), shots);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, Translate::sdkErrorText(int(kErrMarkAgain)));
        QCOMPARE(child<QLabel>(&d, "lblState")->text(), LaserTestDlg::tr("出光失败"));
        QTRY_VERIFY(child<QWidget>(&d, "btnLaserOn")->isEnabled());
        QCOMPARE(child<QLabel>(&d, "lblState")->text(), LaserTestDlg::tr("出光失败"));
    }

    // ---- The laser source dialog ---------------------------------------------------------------

    // OK stores both sources (also the one not touched), writes the controller once and the
    // parameter files.
    void dialogOkStoresBoth()
    {
        ZurLaserSet set1 = workingSet(1);
        set1.laserPar.co2Par.preionPw = 0; // saved as 1: proof that the untouched tab was stored
        set1.laserPar.Street = 0;
        setWorkingSet(1, set1);
        ZurLaserSet set0 = workingSet(0);
        set0.laserPar.Street = 0;
        set0.MaxS = 4321;
        setWorkingSet(0, set0);
        const int writes = sim->paramBlobWrites();
        onDialog = [](QDialog* d) {
            QWidget* red = child<QWidget>(d, "tab_red");
            click(red, "radioBtn_Fiber");
            typeInto(child<QLineEdit>(red, "leMODelay_Fiber"), QStringLiteral("7"));
            click(d, "btnOK");
            return 1;
        };
        ConfigLaserControlDialog dialog;
        QCOMPARE(dialog.windowTitle(), QCoreApplication::translate("ConfigLaserControlDialog", "激光器"));
        auto* tabs = child<QTabWidget>(&dialog, "tabWidget");
        QCOMPARE(tabs->tabText(0), QCoreApplication::translate("ConfigLaserControlDialog", "红光源"));
        QCOMPARE(tabs->tabText(1), QCoreApplication::translate("ConfigLaserControlDialog", "蓝光源"));
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(boxes.isEmpty());
        QCOMPARE(sim->paramBlobWrites() - writes, 1);
        const ZurLaserSet after0 = workingSet(0);
        QCOMPARE(after0.laserPar.Street, 2);
        QCOMPARE(after0.laserPar.fiberPar.moOnTime, 7000);
        QCOMPARE(after0.MaxS, 4321);
        QCOMPARE(workingSet(1).laserPar.co2Par.preionPw, 1);
        const QJsonObject stored = storedDocument(dev);
        QCOMPARE(stored.value("r_Laser").toObject().value("Street").toInt(), 2);
        QCOMPARE(stored.value("b_Laser").toObject().value("Street").toInt(), 0);
        // The parameter files hold both sources too: the next start reads them.
        ZurParamMgr::resetForTests();
        QCOMPARE(workingSet(0).laserPar.Street, 2);
        QCOMPARE(workingSet(0).laserPar.fiberPar.moOnTime, 7000);
        QCOMPARE(workingSet(0).MaxS, 4321);
        QCOMPARE(workingSet(1).laserPar.co2Par.preionPw, 1);
    }

    // Without a controller: one warning, the dialog closes accepted, the manager and the parameter
    // files hold the edits of both sources.
    void dialogOkWithoutController()
    {
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        onDialog = [](QDialog* d) {
            click(child<QWidget>(d, "tab_red"), "radioBtn_MOPA");
            child<QTabWidget>(d, "tabWidget")->setCurrentIndex(1);
            QWidget* blue = child<QWidget>(d, "tab_blue");
            click(blue, "radioBtn_UV");
            click(blue, "chkLeak_UV");
            return 1;
        };
        const bool blueLeak = workingSet(1).laserPar.uvPar.leakType == 1;
        ConfigLaserControlDialog dialog;
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, QCoreApplication::translate("ConfigLaserControlDialog", "保存参数到板卡失败"));
        QCOMPARE(boxes.first().title, CMessageBox::titleWarning());
        QCOMPARE(boxes.first().buttons, int(CMessageBox::Ok));
        QCOMPARE(workingSet(0).laserPar.Street, 3);
        QCOMPARE(workingSet(1).laserPar.Street, 4);
        QCOMPARE(workingSet(1).laserPar.uvPar.leakType, blueLeak ? 0 : 1);
        // The parameter files are written all the same.
        ZurParamMgr::resetForTests();
        QCOMPARE(workingSet(0).laserPar.Street, 3);
        QCOMPARE(workingSet(1).laserPar.Street, 4);
        QCOMPARE(workingSet(1).laserPar.uvPar.leakType, blueLeak ? 0 : 1);
    }

    // Reset shows the stored sets with the CO2 defaults on both tabs, dropping the edits; OK then
    // stores them, Cancel stores nothing.
    void dialogReset_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("then OK") << true;
        QTest::newRow("then Cancel") << false;
    }
    void dialogReset()
    {
        QFETCH(bool, ok);
        for (int source : {0, 1}) {
            ZurLaserSet set = workingSet(source);
            set.laserPar.Street = 3;
            set.laserPar.co2Par.pwmEnable = true;
            set.laserPar.co2Par.daEnable = false;
            set.laserPar.co2Par.leakType = 1;
            set.laserPar.co2Par.powerMap[5] = 12.0f;
            set.laserPar.mopaPar.moOnTime = 3000 + source * 1000;
            set.laserPar.uvPar.pwmPulseInverse = true;
            setWorkingSet(source, set);
        }
        const ZurLaserSet before0 = workingSet(0);
        const ZurLaserSet before1 = workingSet(1);
        const int writes = sim->paramBlobWrites();
        QStringList shownAfterReset;
        onDialog = [&](QDialog* d) {
            typeInto(child<QLineEdit>(child<QWidget>(d, "tab_red"), "leMODelay_MOPA"), QStringLiteral("9"));
            click(d, "btn_reset");
            for (const char* tab : {"tab_red", "tab_blue"}) {
                QWidget* page = child<QWidget>(d, tab);
                shownAfterReset << QStringLiteral("%1 %2 pwm%3 analog%4 leak%5 mo%6")
                                       .arg(child<QStackedWidget>(page, "stackedWidget")->currentWidget()->objectName())
                                       .arg(child<QRadioButton>(page, "radioBtn_CO2")->isChecked())
                                       .arg(child<QGroupBox>(page, "gBox_PWM_CO2")->isChecked())
                                       .arg(child<QCheckBox>(page, "chkPowerAngLogOut_CO2")->isChecked())
                                       .arg(child<QCheckBox>(page, "chkLeak_CO2")->isChecked())
                                       .arg(child<QLineEdit>(page, "leMODelay_MOPA")->text());
            }
            click(d, ok ? "btnOK" : "btnCancel");
            return ok ? 1 : 0;
        };
        ConfigLaserControlDialog dialog;
        QCOMPARE(dialog.exec(), ok ? 1 : 0);
        QCOMPARE(shownAfterReset, (QStringList {QStringLiteral("page_CO2 1 pwm0 analog1 leak0 mo3"),
                                                QStringLiteral("page_CO2 1 pwm0 analog1 leak0 mo4")}));
        if (!ok) {
            QVERIFY(workingSet(0) == before0);
            QVERIFY(workingSet(1) == before1);
            QCOMPARE(sim->paramBlobWrites(), writes);
            return;
        }
        QCOMPARE(sim->paramBlobWrites() - writes, 1);
        for (int source : {0, 1}) {
            const LaserParam l = workingSet(source).laserPar;
            QCOMPARE(l.Street, 0);
            QVERIFY(!l.co2Par.pwmEnable);
            QVERIFY(l.co2Par.daEnable);
            QCOMPARE(l.co2Par.leakType, 0);
            QVERIFY(sameMap(l.co2Par.powerMap, kFactoryPwm));
            QVERIFY(sameMap(l.co2Par.daPowerMap, kFactoryAnalog));
            QCOMPARE(l.mopaPar.moOnTime, 3000 + source * 1000);
            QVERIFY(l.uvPar.pwmPulseInverse);
        }
    }

    void dialogCancelStoresNothing_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Cancel") << "Cancel";
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("close button") << "close button";
    }
    void dialogCancelStoresNothing()
    {
        QFETCH(QString, way);
        const ZurLaserSet before0 = workingSet(0);
        const ZurLaserSet before1 = workingSet(1);
        const int writes = sim->paramBlobWrites();
        onDialog = [way](QDialog* d) {
            click(child<QWidget>(d, "tab_red"), "radioBtn_UV");
            if (way == QLatin1String("Cancel"))
                click(d, "btnCancel");
            else if (way == QLatin1String("Escape"))
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
            return 0;
        };
        ConfigLaserControlDialog dialog;
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(workingSet(0) == before0);
        QVERIFY(workingSet(1) == before1);
        QCOMPARE(sim->paramBlobWrites(), writes);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestLaserConfig test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_laser_config.moc"
