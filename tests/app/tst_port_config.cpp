// The IO port page and dialog on two simulated controllers (the second offers only two inputs and
// two outputs): port lists from the device's masks and their numbering, the conflict check within
// each group, the live input states on the combos, what saving normalises, stored ports the list
// cannot offer, and the dialog's Reset, OK and Cancel against the parameter manager and the
// controller copy.

#include "MarkTestFixture.h"

#include "DeviceSetTestKit.h"

#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/MesSignals.h"
#include "core/translations/Translate.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "panels/device/ConfigPort.h"
#include "panels/device/ConfigPortDialog.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CImageButton.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>

using namespace devicetest;
using namespace marktest;

namespace {

// Object names of the input combos, which child<CComboBox>() uses to find them on the page, so a
// widget renamed there must be renamed here. kOutputs does the same for the outputs.
const char* const kInputs[]
    = {"cmbDoorInput", "cmbSuspendInput", "cmbRDYInput",  "cmbRedLightInput", "cmbStartMarkInput",
       "cbbFocus2",    "cmbFlameInput",   "cmbFailInput", "cmbautoFocusInput"};
const char* const kOutputs[]
    = {"cmbStopMarkOutput", "cmbRDYOutput",   "cmbLaserPort",         "cmbRedLightOutput", "cmbMarkingOutput",
       "cmbMarkEndOutput",  "cmbLaserOutput", "cmbLaserSourceOutput", "cbbFocus1"};
// The members of the input conflict group (the auto-focus input is in neither group).
const char* const kInputGroup[] = {"cmbDoorInput",      "cmbSuspendInput", "cmbRDYInput",   "cmbRedLightInput",
                                   "cmbStartMarkInput", "cbbFocus2",       "cmbFlameInput", "cmbFailInput"};

QStringList itemTexts(const CComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The port index behind each item, in list order. It is compared apart from the text because the
// two disagree for the first inputs: IN1 holds 1, IN2 holds 0, and Close holds -1.
QList<int> itemValues(const CComboBox* box)
{
    QList<int> values;
    for (int i = 0; i < box->count(); ++i)
        values << box->itemValue(i).toInt();
    return values;
}

// Every port of the set assigned to an index that no other function uses.
ZurLaserSet assigned()
{
    ZurLaserSet set;
    set.startMarkGpi.index = 1;
    set.doorGpi.index = 0;
    // The pause input needs its enable flag set here: with the flag off the page loads it as Close
    // and index 2 would be lost, as pauseOffClosesItsInput() shows.
    set.pauseMarkGpi.bEnable = true;
    set.pauseMarkGpi.index = 2;
    set.laserReadyGpi.index = 3;
    set.startRedlightGpi.index = 4;
    set.fcousGpi.index = 5;
    set.flameGpi.index = 6;
    set.fcousFailGpi.index = 7;
    set.autoFocusGpi.index = 8;
    set.stopMarkGpo.index = 0;
    set.laserReadyGpo.index = 1;
    set.laserPowerGpo.index = 2;
    // Output index 3 is left out on purpose of this list. Input 3 is taken by laserReadyGpi, so
    // picking 3 for an output proves that inputs and outputs are checked apart.
    set.RGpo.index = 4;
    set.ingGpo.index = 5;
    set.EndGpo.index = 6;
    set.laserAlarmGpo.index = 7;
    set.laserSourceGpo.index = 8;
    set.fcous1Gpo.index = 9;
    return set;
}

// The page marks a combo through its dynamic "class" property, so the test reads that text rather
// than a colour.
bool warned(QWidget* box)
{
    return box->property("class").toString().contains(QLatin1String("warning danger"));
}

} // namespace

// Every slot works on the same process-wide state: the parameter manager, the current controller,
// the simulator and the recorded message boxes. Tests change it freely and init() puts it back, so
// a test may rely on nothing an earlier one left. QObject stays the first base because moc
// requires it.
class TestPortConfig : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

    std::shared_ptr<ZurSimController> twoPorts; // the second controller: inputs and outputs 0x3
    // Identifies the second controller, both to make it current and to send reports that a page on
    // the first one must ignore.
    DevPar twoPortsPar;

private slots:
    void initTestCase()
    {
        openSimulator();
        installAnswers();
        // The simulator has to be open before its controllers are listed, and at(1) exists only
        // because main() writes a configuration with two entries.
        twoPorts = ZurSim::instance()->controllers().at(1);
        twoPortsPar = twoPorts->devPar();
        // Initialising a controller also makes it the current one, which the "masks 0x3" rows
        // depend on. Here that is undone by init(), which selects dev again before the first test.
        QCOMPARE(ZurDevMgr::instance()->init(twoPortsPar, BOARD_TYPE_1000, nullptr), kErrSuccess);
    }

    // Qt Test calls this before each test function and again before each data row, so a row that
    // selects no controller does not affect the next.
    void init()
    {
        ZurParamMgr::resetForTests();
        ZurDevMgr::instance()->setCurrentDev(dev);
        sim->failParamWrites(0);
        // Tests compare the whole list of boxes, for example against exactly one warning, so a
        // leftover entry would fail them.
        boxes.clear();
        // Some handlers capture locals of their test by reference, such as the map in
        // resetThenOk(). Those are gone once the test returns, so the handler must not survive
        // into the next one.
        onDialog = nullptr;
    }

    // The test object lives on the stack of main(), so the answer hook is removed while the object
    // still exists.
    void cleanupTestCase()
    {
        DialogAnswerHook::setForTests(nullptr);
        ZurDevMgr::instance()->setCurrentDev(dev);
    }

    // ---- Port lists ------------------------------------------------------------------------------

    // Without a controller all 14 ports; with masks 0x3 only the first two, IN1 carrying index 1.
    void portLists_data()
    {
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<QStringList>("inputTexts");
        QTest::addColumn<QList<int>>("inputValues");
        QTest::addColumn<QStringList>("outputTexts");
        QTest::addColumn<QList<int>>("outputValues");
        QStringList inTexts {QStringLiteral("Close")};
        QStringList outTexts {QStringLiteral("Close")};
        // The first inputs are written out because of their swapped order. The loop adds input
        // values only from IN3 on, where the index is the number less one: IN3 gives 2, IN14 gives
        // 13. Outputs follow that rule from OUT1.
        QList<int> inValues {-1, 1, 0};
        QList<int> outValues {-1};
        for (int n = 1; n <= 14; ++n) {
            inTexts << QStringLiteral("IN%1").arg(n);
            outTexts << QStringLiteral("OUT%1").arg(n);
            outValues << n - 1;
            if (n >= 3)
                inValues << n - 1;
        }
        QTest::newRow("no controller") << false << inTexts << inValues << outTexts << outValues;
        // mid(0, 3) keeps Close and two ports. The explicit QStringList and QList types make the
        // row's data match the column types, which Qt Test checks when a value is streamed in.
        QTest::newRow("masks 0x3") << true << QStringList(inTexts.mid(0, 3)) << QList<int> {-1, 1, 0}
                                   << QStringList(outTexts.mid(0, 3)) << QList<int> {-1, 0, 1};
    }

    void portLists()
    {
        QFETCH(bool, withDevice);
        QFETCH(QStringList, inputTexts);
        QFETCH(QList<int>, inputValues);
        QFETCH(QStringList, outputTexts);
        QFETCH(QList<int>, outputValues);
        if (withDevice)
            QCOMPARE(ZurDevMgr::instance()->init(twoPortsPar, BOARD_TYPE_1000, nullptr), kErrSuccess);
        else
            ZurDevMgr::instance()->setCurrentDev(nullptr);
        // The page is built after the controller is chosen and is given no record, so the lists
        // must be complete from construction alone.
        ConfigPort page;
        // Taking the first text from the page makes the test independent of the language. It
        // therefore checks that all combos agree on that text, not what it says.
        inputTexts[0] = child<CComboBox>(&page, "cmbDoorInput")->itemText(0); // "Close", translated
        outputTexts[0] = inputTexts[0];
        for (const char* name : kInputs) {
            const auto* box = child<CComboBox>(&page, name);
            QCOMPARE(itemTexts(box), inputTexts);
            QCOMPARE(itemValues(box), inputValues);
        }
        for (const char* name : kOutputs) {
            const auto* box = child<CComboBox>(&page, name);
            QCOMPARE(itemTexts(box), outputTexts);
            QCOMPARE(itemValues(box), outputValues);
        }
    }

    // The hardware index each input number stands for: IN1 and IN2 are swapped.
    void portNumbering_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        QTest::newRow("index 0") << 0 << "IN2";
        QTest::newRow("index 1") << 1 << "IN1";
        QTest::newRow("index 2") << 2 << "IN3";
        QTest::newRow("index 13") << 13 << "IN14";
    }

    void portNumbering()
    {
        QFETCH(int, index);
        QFETCH(QString, shown);
        ZurLaserSet set;
        set.doorGpi.index = index;
        ConfigPort page;
        page.setParam(set, 0);
        QCOMPARE(child<CComboBox>(&page, "cmbDoorInput")->currentText(), shown);
        // The sequence used throughout: setParam() loads a record into the widgets, saveParam()
        // gathers the widgets into the page's own record, and exportParam() copies that record's
        // IO part out. Without saveParam() the export would not carry what the widgets show.
        page.saveParam();
        ZurLaserSet saved;
        page.exportParam(saved);
        QCOMPARE(saved.doorGpi.index, index);
        QVERIFY(saved.doorGpi.bEnable);
    }

    // ---- Conflicts -------------------------------------------------------------------------------

    // The user picks `port` in `box` while the record holds it on `holder`.
    void conflicts_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("message"); // empty: none, the pick stays
        // The rows that expect a message pick a port which assigned() gives to another function of
        // the same group: input 3 is laserReadyGpi, input 0 doorGpi, output 8 laserSourceGpo and
        // output 0 stopMarkGpo. The message names that holder.
        QTest::newRow("door on the hidden laser-ready input")
            << "cmbDoorInput" << 3 << "Conflict with laser ready input port";
        // The message column holds translation source texts, some Chinese and some English. They
        // are lookup keys, so they must match the page's source strings exactly.
        QTest::newRow("start on the door input") << "cmbStartMarkInput" << 0 << "与安全门输入端口冲突";
        QTest::newRow("marking on the light source output")
            << "cmbMarkingOutput" << 8 << "Conflict with laser source output port";
        QTest::newRow("focus output on the hidden stop output") << "cbbFocus1" << 0 << "与停止标记输出端口冲突";
        QTest::newRow("Close beside another Close") << "cmbFlameInput" << -1 << "";
        QTest::newRow("auto focus on the door input") << "cmbautoFocusInput" << 0 << "";
        QTest::newRow("output on an input's number") << "cmbMarkEndOutput" << 3 << "";
        QTest::newRow("a free input") << "cmbDoorInput" << 12 << "";
    }

    void conflicts()
    {
        QFETCH(QString, box);
        QFETCH(int, port);
        QFETCH(QString, message);
        ZurLaserSet set = assigned();
        // The fail input starts on Close so that the row picking Close for the flame input really
        // meets a second -1 in its group, which must not count as a shared port.
        set.fcousFailGpi.index = -1;
        set.EndGpo.index = -1;
        ConfigPort page;
        page.setParam(set, 0);
        auto* combo = child<CComboBox>(&page, box.toLatin1().constData());
        // findData() turns the port into a row of the list, which is not the same number: input 3
        // sits in row 4, after Close, IN1, IN2 and IN3, while input 0 sits in row 2 because of the
        // swap.
        combo->setCurrentIndex(combo->findData(port)); // as the user's pick
        if (message.isEmpty()) {
            QVERIFY(boxes.isEmpty());
            QCOMPARE(combo->currentValue().toInt(), port);
            return;
        }
        // A refused pick falls to Close and not back to the former port: the door input had index
        // 0 before it asked for 3, and ends on -1.
        QCOMPARE(combo->currentValue().toInt(), -1);
        QCOMPARE(boxTexts(), QStringList {QCoreApplication::translate("ConfigPort", message.toUtf8().constData())});
        QCOMPARE(boxes.first().title, CMessageBox::titleWarning());
        QCOMPARE(boxes.first().buttons, int(CMessageBox::Yes));
        // The holder keeps its port, and the record changes only on saving.
        page.saveParam();
        // The export target starts as a copy of the loaded record, so the checks below see a
        // difference only where the page saved something else.
        ZurLaserSet saved = set;
        page.exportParam(saved);
        QCOMPARE(saved.laserReadyGpi.index, 3);
        // In the door row the door combo itself was refused and saves Close. In the other refused
        // rows it is untouched and keeps index 0.
        QCOMPARE(saved.doorGpi.index, box == QLatin1String("cmbDoorInput") ? -1 : 0);
    }

    // ---- Input states ----------------------------------------------------------------------------

    void inputStates()
    {
        ZurLaserSet set = assigned();
        // With no port behind it, this combo has no level to show and must stay unmarked whatever
        // is reported, even when every input is low.
        set.flameGpi.index = -1; // on Close
        ConfigPort page;
        page.setParam(set, 0);
        QWidget* flame = child<QWidget>(&page, "cmbFlameInput");
        QWidget* autoFocus = child<QWidget>(&page, "cmbautoFocusInput");

        // Another controller's report changes nothing.
        emit relay->signal_gpio_changed(twoPortsPar, 0, 0);
        for (const char* name : kInputGroup)
            QVERIFY2(!warned(child<QWidget>(&page, name)), name);
        // Neither does a report of the outputs.
        emit relay->signal_gpio_changed(dev->getDevPar(), 1, 0);
        QVERIFY(!warned(child<QWidget>(&page, "cmbDoorInput")));

        // The last argument carries one bit for each hardware index, and 0 means every input is
        // low, so each combo of the group with a port is marked. The checks follow without
        // waiting, so the page has to react within the signal call itself.
        emit relay->signal_gpio_changed(dev->getDevPar(), 0, 0);
        for (const char* name : kInputGroup)
            if (qstrcmp(name, "cmbFlameInput") != 0)
                QVERIFY2(warned(child<QWidget>(&page, name)), name);
        QVERIFY(!warned(flame));
        QVERIFY(!warned(autoFocus));

        // Only door (index 0) high.
        emit relay->signal_gpio_changed(dev->getDevPar(), 0, 0x1);
        QVERIFY(!warned(child<QWidget>(&page, "cmbDoorInput")));
        // The start input sits on index 1, and 0x1 sets only bit 0, so it remains marked while the
        // door input is cleared.
        QVERIFY(warned(child<QWidget>(&page, "cmbStartMarkInput")));

        // With all bits set every assigned input reads high, whichever index it uses, and the
        // marks must disappear again.
        emit relay->signal_gpio_changed(dev->getDevPar(), 0, ~uint64_t(0));
        for (const char* name : kInputGroup)
            QVERIFY2(!warned(child<QWidget>(&page, name)), name);
        QVERIFY(!warned(flame));
    }

    // A level change on the simulated controller reaches the page through the device client.
    void inputStatesFromTheController()
    {
        ZurLaserSet set;
        set.doorGpi.index = 0;
        set.startMarkGpi.index = 1;
        ConfigPort page;
        page.setParam(set, 0);
        auto* door = child<QWidget>(&page, "cmbDoorInput");
        auto* start = child<QWidget>(&page, "cmbStartMarkInput");
        sim->setInput(0, true);
        sim->setInput(1, true);
        // The level travels through the device client and arrives later, so each step waits for
        // the mark instead of checking it at once.
        QVERIFY(waitFor([&] { return !warned(door) && !warned(start); }));
        sim->setInput(1, false);
        QVERIFY(waitFor([&] { return warned(start); }));
        // Lowering input 1 must not touch the door combo on input 0, which is still high.
        QVERIFY(!warned(door));
        sim->setInput(0, false);
        QVERIFY(waitFor([&] { return warned(door); }));
    }

    // ---- Loading and saving ----------------------------------------------------------------------

    void saveNormalises()
    {
        ZurLaserSet set = assigned();
        // The stop inputs get values that saving must override: enabled, on a port and with the
        // level off. The filter time of 9 is the exception and must come through unchanged.
        for (GpiPar& stop : set.stopMarkGpi) {
            stop.bEnable = true;
            stop.index = 4;
            stop.bLevel = false;
            stop.fliterTime = 9;
        }
        set.RGpo.bLevel = false;
        set.startRedlightGpi.bLevel = true;
        set.fcousGpi.bLevel = false;
        set.laserSourceGpo.bLevel = false;
        set.buzzerGpo = GpoPar();
        set.doorGpi.bLevel = false;
        // The flag is set in the record because no user action can set it, and the start input
        // below is saved differently with it on.
        set.hardwareTrigger = true; // hidden box, reachable only through the record
        set.startMarkGpi.fliterTime = 77;
        set.EndGpo.outTime = 250;
        set.laserSourceGpo.delayValue = 40;
        ConfigPort page;
        page.setParam(set, 0);
        page.saveParam();
        ZurLaserSet saved;
        page.exportParam(saved);

        for (const GpiPar& stop : saved.stopMarkGpi) {
            QVERIFY(!stop.bEnable);
            QCOMPARE(stop.index, -1);
            QVERIFY(stop.bLevel);
            QCOMPARE(stop.fliterTime, 9);
        }
        QVERIFY(saved.RGpo.bLevel);
        QVERIFY(!saved.startRedlightGpi.bLevel);
        QVERIFY(saved.fcousGpi.bLevel);
        QVERIFY(saved.laserSourceGpo.bLevel);
        // The door level is the counterpart to the fixed levels above: it was loaded as false and
        // saving must not force it to true.
        QVERIFY(!saved.doorGpi.bLevel); // from its level button
        QVERIFY(saved.buzzerGpo.bEnable);
        QCOMPARE(saved.buzzerGpo.index, 3);
        // With hardwareTrigger set, the start port goes into Gpi, enabled, with index 1 and the
        // filter time 77 that were loaded through startMarkGpi. startMarkGpi keeps the index but
        // is switched off. In resetThenOk(), which does not set the flag, startMarkGpi is stored
        // enabled.
        QVERIFY(saved.Gpi.bEnable);
        QCOMPARE(saved.Gpi.index, 1);
        QVERIFY(!saved.startMarkGpi.bEnable);
        QCOMPARE(saved.startMarkGpi.index, 1);
        QCOMPARE(saved.Gpi.fliterTime, 77);
        // Times and delays are carried through from the loaded record.
        QCOMPARE(saved.EndGpo.outTime, 250);
        QCOMPARE(saved.laserSourceGpo.delayValue, 40);
        QVERIFY(saved.hardwareTrigger);
        QVERIFY(saved.pauseMarkGpi.bEnable);
        QCOMPARE(saved.pauseMarkGpi.index, 2);
        QCOMPARE(saved.autoFocusGpi.index, 8);
        QVERIFY(saved.ingGpo.bEnable);
        QCOMPARE(saved.ingGpo.index, 5);
    }

    // A port the list cannot offer is shown as such and kept; the next record replaces it.
    void unavailablePortKept_data()
    {
        QTest::addColumn<bool>("withDevice");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("inputNumber");
        QTest::newRow("no controller, index 20") << false << 20 << 21;
        // Index 14 is the first one past the 14 ports offered without a controller, which run from
        // 0 to 13. The swap affects only indexes 0 and 1, so the number shown here is the index
        // plus one.
        QTest::newRow("no controller, index 14") << false << 14 << 15;
        QTest::newRow("masks 0x3, index 2") << true << 2 << 3;
    }

    void unavailablePortKept()
    {
        QFETCH(bool, withDevice);
        QFETCH(int, index);
        QFETCH(int, inputNumber);
        if (withDevice)
            QCOMPARE(ZurDevMgr::instance()->init(twoPortsPar, BOARD_TYPE_1000, nullptr), kErrSuccess);
        else
            ZurDevMgr::instance()->setCurrentDev(nullptr);
        ZurLaserSet set;
        set.doorGpi.index = index;
        // The same index on an input and an output is no conflict, so one record can test both
        // texts.
        set.ingGpo.index = index;
        ConfigPort page;
        page.setParam(set, 0);
        auto* door = child<CComboBox>(&page, "cmbDoorInput");
        QCOMPARE(door->currentText(),
                 QCoreApplication::translate("ConfigPort", "IN%1 (not available)").arg(inputNumber));
        QCOMPARE(child<CComboBox>(&page, "cmbMarkingOutput")->currentText(),
                 QCoreApplication::translate("ConfigPort", "OUT%1 (not available)").arg(index + 1));
        page.saveParam();
        ZurLaserSet saved;
        page.exportParam(saved);
        QCOMPARE(saved.doorGpi.index, index);
        QVERIFY(saved.doorGpi.bEnable);
        QCOMPARE(saved.ingGpo.index, index);

        // Reloading another record drops the extra item and shows that record's port.
        ZurLaserSet other;
        // The second record uses Close, so the combo can only show the right row if the extra item
        // is no longer selected.
        other.doorGpi.index = -1;
        page.setParam(other, 0);
        QCOMPARE(door->currentValue().toInt(), -1);
        // findData() returns -1 when no item holds the value, so this checks that the added item
        // has left the list. It is unrelated to the -1 that stands for Close.
        QCOMPARE(door->findData(index), -1);
        page.saveParam();
        // The target still holds the unavailable index from the first export, so reading -1
        // afterwards proves that exporting overwrites it.
        page.exportParam(saved);
        QCOMPARE(saved.doorGpi.index, -1);
    }

    // The laser-alarm pins: -1 is an unticked box with its level high.
    void alarmPins()
    {
        ZurLaserSet set;
        set.laserPar.checkPar.bEnable = true;
        // The pins are unsigned bytes, so -1 is stored as 255. The widget checks below tie entry 0
        // to pin 16, entry 1 to pin 21 and entry 2 to pin 11. Entries 4 and 5 hold 7 and 9 to show
        // that they pass through unchanged.
        const uint8_t pins[6] = {uint8_t(-1), 0, 1, uint8_t(-1), 7, 9};
        std::copy(pins, pins + 6, set.laserPar.checkPar.pinState);
        ConfigPort page;
        page.setParam(set, 0);
        auto* pin16 = child<QGroupBox>(&page, "gb_Laser16InPut");
        QVERIFY(!pin16->isChecked());
        QCOMPARE(child<CImageButton>(&page, "btnLaser16putLevel")->currentValue().toInt(), 1);
        QVERIFY(child<QGroupBox>(&page, "gb_Laser21InPut")->isChecked());
        QCOMPARE(child<CImageButton>(&page, "btnLaser21putLevel")->currentValue().toInt(), 0);
        // Ticking the box alone makes entry 0 save as 1, because its level button already stood at
        // 1 while the box was unticked.
        pin16->setChecked(true);
        child<QGroupBox>(&page, "gb_Laser11InPut")->setChecked(false);
        page.saveParam();
        ZurLaserSet saved;
        page.exportParam(saved);
        const LaserCheckPar& check = saved.laserPar.checkPar;
        QVERIFY(check.bEnable);
        // The cast to int8_t turns a stored 255 back into -1. Without it the comparisons with -1
        // below would fail.
        QCOMPARE(int(int8_t(check.pinState[0])), 1);
        QCOMPARE(int(int8_t(check.pinState[1])), 0);
        QCOMPARE(int(int8_t(check.pinState[2])), -1);
        QCOMPARE(int(int8_t(check.pinState[3])), -1);
        QCOMPARE(int(check.pinState[4]), 7);
        QCOMPARE(int(check.pinState[5]), 9);
    }

    // Mark pause off: the pause input falls to Close and is disabled, so it saves none.
    void pauseOffClosesItsInput()
    {
        ZurLaserSet set;
        set.pauseMarkGpi.bEnable = false;
        set.pauseMarkGpi.index = 2;
        ConfigPort page;
        page.setParam(set, 0);
        auto* pause = child<CComboBox>(&page, "cmbSuspendInput");
        // Index 2 is a port the list offers, so Close here comes from the disabled flag and not
        // from a missing port.
        QCOMPARE(pause->currentValue().toInt(), -1);
        QVERIFY(!pause->isEnabled());
        page.saveParam();
        ZurLaserSet saved;
        page.exportParam(saved);
        QCOMPARE(saved.pauseMarkGpi.index, -1);
        QVERIFY(!saved.pauseMarkGpi.bEnable);
    }

    // Export copies the IO blocks and the alarm check only.
    void exportTouchesOnlyTheIo()
    {
        ZurLaserSet set = assigned();
        // The names and the two ports set here belong to no combo in kInputs or kOutputs, yet they
        // are part of the IO block and must travel with it.
        set.stopMarkNames[2] = "lid";
        set.zUpGpi.index = 5;
        set.redLightGpo_b.index = 6;
        ConfigPort page;
        page.setParam(set, 0);
        page.saveParam();
        ZurLaserSet target;
        // These fields lie outside the IO block and differ from the page's record, so an export
        // that copied the whole set would overwrite them.
        target.laserPar.Street = 3;
        target.r_Red.speed = 77.0f;
        target.MaxS = 1234;
        // The snapshot is taken before the export. The IO fields are then copied into it from the
        // result, so the final comparison fails if anything else in the set changed. An IO field
        // newly added to the export must be added to the lists below as well.
        ZurLaserSet expected = target;
        page.exportParam(target);
        QCOMPARE(target.stopMarkNames[2], std::string("lid"));
        QCOMPARE(target.zUpGpi.index, 5);
        QCOMPARE(target.redLightGpo_b.index, 6);
        QCOMPARE(target.doorGpi.index, 0);
        QCOMPARE(target.laserPar.Street, 3);
        // Everything outside the IO blocks stays.
        expected.laserPar.checkPar = target.laserPar.checkPar;
        for (auto gpi : {&ZurLaserSet::Gpi, &ZurLaserSet::doorGpi, &ZurLaserSet::pauseMarkGpi,
                         &ZurLaserSet::startMarkGpi, &ZurLaserSet::startRedlightGpi, &ZurLaserSet::laserReadyGpi,
                         &ZurLaserSet::fcousGpi, &ZurLaserSet::flameGpi, &ZurLaserSet::fcousFailGpi,
                         &ZurLaserSet::autoFocusGpi, &ZurLaserSet::zUpGpi, &ZurLaserSet::zDownGpi})
            expected.*gpi = target.*gpi;
        for (auto gpo : {&ZurLaserSet::EndGpo, &ZurLaserSet::ingGpo, &ZurLaserSet::LightGpo, &ZurLaserSet::RGpo,
                         &ZurLaserSet::stopMarkGpo, &ZurLaserSet::laserPowerGpo, &ZurLaserSet::laserReadyGpo,
                         &ZurLaserSet::laserAlarmGpo, &ZurLaserSet::fcous1Gpo, &ZurLaserSet::buzzerGpo,
                         &ZurLaserSet::laserSourceGpo, &ZurLaserSet::redLightGpo_a, &ZurLaserSet::redLightGpo_b})
            expected.*gpo = target.*gpo;
        std::copy(std::begin(target.stopMarkGpi), std::end(target.stopMarkGpi), std::begin(expected.stopMarkGpi));
        std::copy(std::begin(target.stopMarkNames), std::end(target.stopMarkNames), std::begin(expected.stopMarkNames));
        expected.oneKeyOperation = target.oneKeyOperation;
        expected.startPulseMode = target.startPulseMode;
        expected.hardwareTrigger = target.hardwareTrigger;
        QVERIFY(target == expected);
    }

    // ---- The dialog ------------------------------------------------------------------------------

    // Reset shows the standard assignment; OK stores it and writes the controller once.
    void resetThenOk()
    {
        ZurLaserSet set = assigned();
        // The delay and the one-key flag are not part of the standard assignment. They are set to
        // recognisable values to show that Reset leaves them alone.
        set.laserSourceGpo.delayValue = 33;
        set.oneKeyOperation = true;
        setWorkingSet(0, set);
        // A copy of the next parameter entry, compared at the end to show that OK changes only
        // entry 0.
        const ZurParam blue = ZurParamMgr::instance()->getZurParam(1);
        // The write counter runs on across tests, so only the difference from this starting value
        // is meaningful.
        const int writes = sim->paramBlobWrites();
        QMap<QString, QString> shown;
        // The handler runs in place of the user while exec() is active. The combos are read here
        // because they are to show the new ports before OK stores them, and its return value
        // becomes the result of exec(): 1 accepts, 0 rejects.
        onDialog = [&shown](QDialog* d) {
            QTest::mouseClick(child<QPushButton>(d, "btn_reset"), Qt::LeftButton);
            for (const char* name :
                 {"cmbStartMarkInput", "cmbDoorInput", "cmbMarkingOutput", "cmbLaserSourceOutput", "cmbRedLightOutput",
                  "cbbFocus1", "cmbMarkEndOutput", "cmbRedLightInput", "cbbFocus2", "cmbFlameInput", "cmbFailInput"})
                shown.insert(QString::fromLatin1(name), child<CComboBox>(d, name)->currentText());
            return 1;
        };
        ConfigPortDialog dialog;
        QCOMPARE(dialog.exec(), 1);
        // The text for Close depends on the language, so it is taken from the translation helper.
        const QString close = Translate::inputPortName(-1);
        const QMap<QString, QString> expected {
            {"cmbStartMarkInput", "IN1"},     {"cmbDoorInput", "IN2"},       {"cmbMarkingOutput", "OUT4"},
            {"cmbLaserSourceOutput", "OUT3"}, {"cmbRedLightOutput", "OUT1"}, {"cbbFocus1", "OUT2"},
            {"cmbMarkEndOutput", close},      {"cmbRedLightInput", close},   {"cbbFocus2", close},
            {"cmbFlameInput", close},         {"cmbFailInput", close}};
        QCOMPARE(shown, expected);

        // The stored values are the shown numbers turned back into indexes: IN1 is 1 and IN2 is 0
        // through the swap, while OUT4 is 3, OUT3 is 2, OUT1 is 0 and OUT2 is 1.
        const ZurLaserSet stored = workingSet(0);
        QCOMPARE(stored.startMarkGpi.index, 1);
        QVERIFY(stored.startMarkGpi.bEnable);
        QCOMPARE(stored.doorGpi.index, 0);
        QCOMPARE(stored.ingGpo.index, 3);
        QCOMPARE(stored.laserSourceGpo.index, 2);
        QCOMPARE(stored.RGpo.index, 0);
        QCOMPARE(stored.fcous1Gpo.index, 1);
        QCOMPARE(stored.EndGpo.index, -1);
        QCOMPARE(stored.EndGpo.outTime, 5000);
        QCOMPARE(stored.flameGpi.index, -1);
        // What Reset does not name keeps the stored value.
        QCOMPARE(stored.laserSourceGpo.delayValue, 33);
        QVERIFY(stored.oneKeyOperation);
        QCOMPARE(stored.laserReadyGpi.index, 3);
        // The buzzer and the marking output both on index 3, as the machine expects.
        QCOMPARE(stored.buzzerGpo.index, 3);
        QVERIFY(stored.buzzerGpo.bEnable);
        QCOMPARE(sim->paramBlobWrites() - writes, 1);
        // Read back from the controller's own copy, so a value that reached only the parameter
        // manager would be noticed.
        const QJsonObject exIo = storedParamDocument(dev).value("ExIo").toObject();
        QCOMPARE(exIo.value("doorGpi").toObject().value("index").toInt(), 0);
        QCOMPARE(exIo.value("laserSourceGpo").toObject().value("index").toInt(), 2);
        QVERIFY(ZurParamMgr::instance()->getZurParam(1) == blue);
        // Reset moves several ports at once and the buzzer shares index 3 with the marking output,
        // yet neither may raise a conflict message.
        QVERIFY(boxes.isEmpty());
    }

    // Reset then Cancel (or Escape) stores nothing.
    void resetThenCancel_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape") << true;
    }

    void resetThenCancel()
    {
        QFETCH(bool, escape);
        setWorkingSet(0, assigned());
        const ZurParam before = ZurParamMgr::instance()->getZurParam(0);
        const int writes = sim->paramBlobWrites();
        onDialog = [escape](QDialog* d) {
            QTest::mouseClick(child<QPushButton>(d, "btn_reset"), Qt::LeftButton);
            // Escape takes the dialog's key handling and Cancel its button. Both must discard the
            // assignment that Reset has already put on the page.
            if (escape)
                QTest::keyClick(d, Qt::Key_Escape);
            else
                QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
            return 0;
        };
        ConfigPortDialog dialog;
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(ZurParamMgr::instance()->getZurParam(0) == before);
        // The counter must not move at all, since even writing back the old values would be a
        // write.
        QCOMPARE(sim->paramBlobWrites(), writes);
    }

    // OK without a change still stores the page's fixed values.
    void unchangedOkNormalises()
    {
        ZurLaserSet set = assigned();
        set.buzzerGpo = GpoPar();
        // A stop input left enabled on a port has no combo in these tests' lists, so only saving
        // the page can clear it.
        set.stopMarkGpi[5].bEnable = true;
        set.stopMarkGpi[5].index = 4;
        set.RGpo.bLevel = false;
        setWorkingSet(0, set);
        onDialog = [](QDialog*) { return 1; };
        ConfigPortDialog dialog;
        QCOMPARE(dialog.exec(), 1);
        const ZurLaserSet stored = workingSet(0);
        QVERIFY(stored.buzzerGpo.bEnable);
        QCOMPARE(stored.buzzerGpo.index, 3);
        QVERIFY(!stored.stopMarkGpi[5].bEnable);
        QCOMPARE(stored.stopMarkGpi[5].index, -1);
        QVERIFY(stored.RGpo.bLevel);
        const QJsonObject exIo = storedParamDocument(dev).value("ExIo").toObject();
        QCOMPARE(exIo.value("buzzerGpo").toObject().value("index").toInt(), 3);
        // The controller's copy stores each stop input under its own numbered key, here number 5,
        // and must show the cleared port too.
        QCOMPARE(exIo.value("stopMarkGpi_5").toObject().value("index").toInt(), -1);
    }

    // No controller: one warning, the dialog closes, and the manager holds what was shown.
    void noControllerWarnsOnce()
    {
        // Without a current controller the write on OK cannot succeed, which is what triggers the
        // warning.
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        onDialog = [](QDialog* d) {
            QTest::mouseClick(child<QPushButton>(d, "btn_reset"), Qt::LeftButton);
            return 1;
        };
        {
            // The inner scope destroys the first dialog before the second is built, so the second
            // one can only show what the manager holds.
            ConfigPortDialog dialog;
            QCOMPARE(dialog.exec(), 1);
        }
        QCOMPARE(boxTexts(), QStringList {QCoreApplication::translate("ParaPageDialog", "保存参数到板卡失败")});
        QCOMPARE(boxes.first().title, CMessageBox::titleWarning());
        QCOMPARE(boxes.first().buttons, int(CMessageBox::Ok));
        QString door;
        onDialog = [&door](QDialog* d) {
            door = child<CComboBox>(d, "cmbDoorInput")->currentText();
            return 0;
        };
        ConfigPortDialog again;
        QCOMPARE(again.exec(), 0);
        // IN2 is index 0, the door port that Reset assigned in the first dialog. Seeing it again
        // shows that the failed write did not roll the manager back.
        QCOMPARE(door, QStringLiteral("IN2"));
    }
};

int main(int argc, char** argv)
{
    // Two simulated controllers; the second has two inputs and two outputs.
    const QString config = quorix::test::tempFile(QStringLiteral("sim-ports.json"));
    // The empty entry leaves the first controller at the simulator's defaults. The 3 in the second
    // is a bit mask, binary 11, which offers indexes 0 and 1.
    quorix::test::writeAll(config, "{\"controllers\": [{}, {\"portIn\": 3, \"portOut\": 3}]}");
    // The variable has to be set before the application starts and the tests open the simulator,
    // because initTestCase() already expects the second controller.
    qputenv("QUORIX_SIM_CONFIG", QFile::encodeName(config));
    createApplication(argc, argv);
    initApplication();
    TestPortConfig test;
    const int result = quorix::test::exec(&test, argc, argv);
    // The result is kept first, so the client processes are ended after a failed run as well as
    // after a passed one.
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_port_config.moc"
