// The device parameters in the simulated controller and the red-light and other-settings pages and
// dialogs: the controller copy is written, verified, refused, read back and reset; each dialog
// stores only its page's fields on OK, nothing on Cancel, and says when the controller refused;
// the red-light preview traces the current document; and from the real main window a red-light
// speed typed into its dialog reaches the controller's copy and the aiming light's trace.

#include "AdminLogin.h"
#include "MarkWindowFixture.h"

#include "DeviceSetTestKit.h"
#include "MarkTestFixture.h"

#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "canvas/scene/CurrentDocScene.h"
#include "core/context/MainActionId.h"
#include "core/editions/IOEMObject.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "mark/Executor.h"
#include "mark/Job.h"
#include "mark/MarkControl.h"
#include "panels/device/ConfigOther.h"
#include "panels/device/ConfigOtherDialog.h"
#include "panels/device/ConfigRedLight.h"
#include "panels/device/ConfigRedLightDialog.h"
#include "panels/device/DeviceParamCopy.h"
#include "panels/device/MarkStatusDlg.h"
#include "param/ParamJson.h"
#include "shell/MainWindowKEV.h"
#include "widgets/controls/CAction.h"
#include "widgets/controls/CComboBox.h"
#include "widgets/controls/CNumberDoubleEdit.h"
#include "widgets/controls/CNumberIntEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QScopeGuard>

#include <cmath>

using namespace devicetest;
using namespace marktest;

namespace {

// Debug lines of the parameter copy, while an instance lives.
class LogLines {
public:
    // The capture runs through static members, so only one instance may live at a time: a second
    // one would redirect s_lines and save this class's own handler as the previous one, which
    // would then forward to itself. The list is published before the handler goes in, so the first
    // message handled already has somewhere to go.
    LogLines()
    {
        // Debug output of a category can be disabled by default, so the rule has to be set before
        // the code under test logs, or count() would see nothing.
        QLoggingCategory::setFilterRules(QStringLiteral("quorix.paramcopy.debug=true"));
        s_lines = &m_lines;
        s_previous = qInstallMessageHandler(&LogLines::handle);
    }
    // Runs at the end of the test function, also when a failed check returns early, so a failing
    // test does not leave its handler behind.
    ~LogLines()
    {
        // Empty rules replace the one set by the constructor, which puts the category back to its
        // default.
        QLoggingCategory::setFilterRules(QString());
        // The old handler goes back before the pointer is cleared and before m_lines is destroyed,
        // so no later message can be appended to a dead list.
        qInstallMessageHandler(s_previous);
        s_lines = nullptr;
    }
    // Counts entries equal to the whole text, not lines that merely contain it: a message with
    // anything appended would not be counted.
    int count(const QString& line) const { return m_lines.count(line); }

private:
    // Qt takes a plain function pointer here, hence a static function that finds its list through
    // s_lines.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // The category is compared as well as the type, because debug lines of other categories
        // pass through the same handler.
        if (s_lines && type == QtDebugMsg && qstrcmp(context.category, "quorix.paramcopy") == 0)
            s_lines->append(text);
        // Passing every message on keeps the test framework's own handler working; it is what
        // matches expected warnings and prints the rest.
        if (s_previous)
            s_previous(type, context, text);
    }
    // The captured texts in order of arrival. The instance owns them; s_lines just points here
    // while it lives.
    QStringList m_lines;
    static QStringList* s_lines;
    static QtMessageHandler s_previous;
};
// Null while no capture is running, and handle() tests for that.
QStringList* LogLines::s_lines = nullptr;
QtMessageHandler LogLines::s_previous = nullptr;

// What the controller stores, read through its executor.
QByteArray storedCopy()
{
    // Goes to the executor of the current device, so a test that has set the current device to
    // null must not call this.
    Executor* exec = ZurDevMgr::instance()->getCurrentDev()->getMarkCtrl()->getExecutor();
    uint32_t length = 0;
    // The failure texts are ordinary bytes that no expected copy equals, so a failed read shows up
    // as a readable mismatch in the caller's comparison.
    if (!exec->getParamBlobLength(length))
        return QByteArray("<no length>");
    // The buffer has to have its full size beforehand, since the executor writes straight into it
    // and is told the same length.
    QByteArray blob(int(length), '\0');
    return exec->readParamBlob(blob.data(), length) ? blob : QByteArray("<unreadable>");
}

// Writes through the executor directly, past the size check of writeParamCopy(). That is how a
// test gets a copy of 8097 bytes, or one that is no parameter document, into the controller.
void storeCopy(const QByteArray& blob)
{
    Executor* exec = ZurDevMgr::instance()->getCurrentDev()->getMarkCtrl()->getExecutor();
    // In a helper, QVERIFY records the failure and returns from the helper alone; the calling test
    // carries on and is still reported as failed.
    QVERIFY(exec->writeParamBlob(blob.constData(), uint32_t(blob.size())));
}

// A stored copy of exactly `size` bytes whose document sets set 0's red-light speed: the text is
// padded with a key no table reads and stored uncompressed (level 0), so each padding character
// adds one byte.
QByteArray copyOfSize(int size, float redSpeed)
{
    QJsonObject red;
    // The speeds passed in, such as 1234.5, are exact in binary, so they survive the way through
    // double and JSON text and can be compared for equality after loading.
    red.insert(QStringLiteral("speed"), double(redSpeed));
    QJsonObject doc;
    doc.insert(QStringLiteral("r_Red"), red);
    doc.insert(QStringLiteral("zPad"), QString());
    // Measures the blob with an empty pad, including what qCompress adds around the text. With a
    // bare size of b and a wanted size of 8096, the pad gets 8096 - b characters. The wanted size
    // must not be below b.
    const int bare = qCompress(QJsonDocument(doc).toJson(QJsonDocument::Compact), 0).size();
    // insert() replaces the empty value under the same key, so the document differs from the
    // measured one by the padding characters alone.
    doc.insert(QStringLiteral("zPad"), QString(size - bare, QLatin1Char('x')));
    return qCompress(QJsonDocument(doc).toJson(QJsonDocument::Compact), 0);
}

QString dialogText(const char* context, const char* text)
{
    // Looks the text up under the given context at run time, so an expectation holds with or
    // without a loaded translation. The context must be the one the widget's own text is filed
    // under, here its class name.
    return QCoreApplication::translate(context, text);
}

// One of the two single-page dialogs, by class name (the other-settings dialog for any other name).
std::unique_ptr<QDialog> makeDialog(const QString& className)
{
    if (className == QLatin1String("ConfigRedLightDialog"))
        return std::make_unique<ConfigRedLightDialog>();
    return std::make_unique<ConfigOtherDialog>();
}

// Every field of a laser set but the red-light block.
ZurLaserSet withoutRed(ZurLaserSet set)
{
    // The set was passed by value, so the caller's stays whole. Applied to both sides of a
    // comparison, this makes == ignore the red-light block and still compare the rest.
    set.r_Red = RedLightPar();
    return set;
}

} // namespace

// Each test changes the shared parameter store, device manager or simulator and then checks three
// places: the sets in memory, the copy in the controller and the message boxes shown. The
// simulator is opened once and its counters run on from test to test, so tests compare differences
// against a value taken beforehand. init() restores what a test may have left changed.
class TestDeviceConfig : public QObject, public DialogAnswers, public OnSimulator {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        openSimulator();
        installAnswers();
    }

    // The framework calls this before each test function and again before each data row, so rows
    // do not inherit state from one another.
    void init()
    {
        ZurParamMgr::resetForTests();
        // Some tests set the current device to null and do not restore it themselves; this line
        // does it for whichever test follows.
        ZurDevMgr::instance()->setCurrentDev(dev);
        // Zero for both switches off the injected faults, so a refusal count that was not used up
        // cannot hit the next test's save.
        sim->failParamWrites(0);
        sim->misreportParamLength(0);
        boxes.clear();
        // The handlers capture locals of their test by reference; one kept beyond its test would
        // refer to variables that are gone.
        onDialog = nullptr;
        // An empty handle means no current document. The "home tab" row of previewRefused()
        // depends on this as its starting state.
        CurrentDocScene::instance()->announce(DocSceneHandle());
    }

    void cleanupTestCase()
    {
        // Takes the global hook away before the test object, which holds the recorded boxes and
        // the dialog handler, is destroyed.
        DialogAnswerHook::setForTests(nullptr);
        ZurDevMgr::instance()->setCurrentDev(dev);
    }

    // ---- The copy in the controller --------------------------------------------------------------

    // The controller keeps qCompress(level 5) of the compact document of both sets and the two
    // focal distances.
    void saveStoresTheCompressedDocument()
    {
        // One changed value in set 1 and one in the UI store, so the stored document can match
        // only if it was built from both sources and not from set 0 alone.
        ZurLaserSet set1 = workingSet(1);
        set1.galvoParam.galvoSize = 163.25;
        setWorkingSet(1, set1);
        UiParam::update([](UiParam& ui) { ui.fBestFocalDistance_B = 402.5f; });
        // Has to exist before the save, because it captures nothing logged earlier.
        LogLines log;
        QVERIFY(SaveParamToDevice());
        // One success line also shows that the save was verified on its first try and not
        // repeated.
        QCOMPARE(log.count(QStringLiteral("SaveParamToDevice ok")), 1);

        const UiParam ui = UiParam::get();
        // The expected document is assembled here from the current store with the same writer,
        // leaving just the compression and the transfer to be compared.
        DeviceUiValues focal;
        focal.bfd = ui.fBestFocalDistance;
        focal.bfdB = ui.fBestFocalDistance_B;
        const QByteArray text
            = QJsonDocument(ParamJson::writeDeviceDocument(ZurParamMgr::instance()->getZurParam(0),
                                                           ZurParamMgr::instance()->getZurParam(1), focal))
                  .toJson(QJsonDocument::Compact);
        const QByteArray stored = storedCopy();
        // A byte-for-byte comparison works since QJsonObject writes its keys in sorted order and
        // the same compression level is used on both sides; a different level would give different
        // bytes for the same document.
        QCOMPARE(stored, qCompress(text, 5));
        const QJsonObject doc = QJsonDocument::fromJson(qUncompress(stored)).object();
        // The values are then read out of the stored bytes as well, so the check does not rest on
        // the writer agreeing with itself. The galvo size found here is the one given to set 1
        // above.
        QCOMPARE(doc.value("b_Galvo").toObject().value("galvoSize").toDouble(), 163.25);
        QCOMPARE(doc.value("UI").toObject().value("bfd_b").toDouble(), 402.5);
    }

    void saveFailures_data()
    {
        // The first two columns are the injected faults, the other three what the save must show
        // for them: its result, the writes that reached the simulator (refused ones included) and
        // the error lines logged.
        QTest::addColumn<int>("refusedWrites");
        QTest::addColumn<int>("lengthError");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("writes");
        QTest::addColumn<int>("errorLines");
        // A save makes at most three tries. Refusing three uses them all up: three writes, three
        // error lines, result false.
        QTest::newRow("every write refused") << 3 << 0 << false << 3 << 3;
        // The first try is refused and logged, the second is accepted and verified, so two writes
        // and one error line still end in true.
        QTest::newRow("first write refused") << 1 << 0 << true << 2 << 1;
        // Every write accepted, but the controller never gives the copy back.
        QTest::newRow("wrong stored length") << 0 << 1 << false << 3 << 0;
    }

    void saveFailures()
    {
        QFETCH(int, refusedWrites);
        QFETCH(int, lengthError);
        QFETCH(bool, result);
        QFETCH(int, writes);
        QFETCH(int, errorLines);
        sim->failParamWrites(refusedWrites);
        sim->misreportParamLength(lengthError);
        // The simulator's counter is not reset between rows, hence the difference.
        const int before = sim->paramBlobWrites();
        LogLines log;
        QCOMPARE(SaveParamToDevice(), result);
        QCOMPARE(sim->paramBlobWrites() - before, writes);
        QCOMPARE(log.count(QStringLiteral("SaveParamToDevice error")), errorLines);
        // The success line belongs to a verified save; a write that was accepted but not confirmed
        // must not produce it.
        QCOMPARE(log.count(QStringLiteral("SaveParamToDevice ok")), result ? 1 : 0);
    }

    // A copy the controller could not give back (above 8096 bytes) is not written at all.
    void oversizedCopyIsNotWritten()
    {
        // Puts a known copy in place first, so the check below can tell an untouched copy from one
        // that was cut short or replaced.
        QVERIFY(SaveParamToDevice());
        const QByteArray before = storedCopy();
        const int calls = sim->paramBlobWrites();
        // The expectation has to be registered before the call that logs the warning.
        quorix::test::expectWarning(
            QStringLiteral("SaveParamToDevice: a copy of 8097 bytes could not be read back; not written"));
        QVERIFY(!writeParamCopy(copyOfSize(8097, 1.0f)));
        // An unchanged counter shows that the size is checked before the controller is called, so
        // no write was even attempted.
        QCOMPARE(sim->paramBlobWrites(), calls);
        QCOMPARE(storedCopy(), before);
        // The limit itself is still allowed: 8096 bytes are written, in a single try.
        QVERIFY(writeParamCopy(copyOfSize(8096, 1.0f)));
        QCOMPARE(sim->paramBlobWrites(), calls + 1);
    }

    void readLimit_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("read");
        // The two sizes on either side of the limit, the same limit that writeParamCopy() applies
        // when writing.
        QTest::newRow("8096 bytes") << 8096 << true;
        QTest::newRow("8097 bytes") << 8097 << false;
    }

    void readLimit()
    {
        QFETCH(int, size);
        QFETCH(bool, read);
        const QByteArray blob = copyOfSize(size, 1234.5f);
        // Confirms the padding arithmetic of copyOfSize() first; one byte off would move both rows
        // to the wrong side of the limit.
        QCOMPARE(blob.size(), size);
        // Stored through the executor, since writeParamCopy() would turn the 8097-byte copy away
        // and the read limit would never be reached.
        storeCopy(blob);
        const float before = workingSet(0).r_Red.speed;
        QCOMPARE(LoadParamFromDevice(), read);
        // A refused read has to leave the speed in memory as it was, not merely return false.
        QCOMPARE(workingSet(0).r_Red.speed, read ? 1234.5f : before);
    }

    void unusableCopyChangesNothing_data()
    {
        QTest::addColumn<bool>("corrupt");
        // This copy decompresses and parses without error, but its top level is an array, so it
        // has to be turned down after parsing. The other row already fails at decompression.
        QTest::newRow("JSON array") << false;
        QTest::newRow("corrupt compressed data") << true;
    }

    void unusableCopyChangesNothing()
    {
        QFETCH(bool, corrupt);
        if (corrupt) {
            // A valid copy has to be stored first, so there is something to corrupt.
            QVERIFY(SaveParamToDevice());
            sim->corruptParamBlob();
            // Qt prints this warning itself when decompression fails. Announcing it keeps it out
            // of the log and also requires it: the test fails if the message never comes.
            QTest::ignoreMessage(QtWarningMsg, "qUncompress: Z_DATA_ERROR: Input data is corrupted");
        } else {
            storeCopy(qCompress(QByteArray("[{\"r_Red\":{\"speed\":5}}]"), 5));
        }
        ZurLaserSet set0 = workingSet(0);
        // Changed after the copy was stored, so memory and copy differ. A load that applied even
        // part of the copy would replace 77, for instance with the 5 in the array.
        set0.r_Red.speed = 77.0f;
        setWorkingSet(0, set0);
        // Snapshots by value of all that a load may touch: both sets, the extended parameters and
        // the focal distance.
        const ZurParam param0 = ZurParamMgr::instance()->getZurParam(0);
        const ZurParam param1 = ZurParamMgr::instance()->getZurParam(1);
        const float focal = UiParam::get().fBestFocalDistance;
        QVERIFY(!LoadParamFromDevice());
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).getParam("default") == param0.getParam("default"));
        QVERIFY(ZurParamMgr::instance()->getZurParam(0).extMarkerPar == param0.extMarkerPar);
        QVERIFY(ZurParamMgr::instance()->getZurParam(1).getParam("default") == param1.getParam("default"));
        QCOMPARE(UiParam::get().fBestFocalDistance, focal);
    }

    // A copy read back sets both sets and the focal distances in memory; no parameter file changes.
    void loadAppliesTheCopyInMemory()
    {
        // One value in each set and one in the UI store, so that a load that leaves out any of the
        // three sources is noticed.
        ZurLaserSet set0 = workingSet(0);
        set0.r_Red.offsetX = 3.25;
        setWorkingSet(0, set0);
        ZurLaserSet set1 = workingSet(1);
        set1.galvoParam.offsetY = -7.5;
        setWorkingSet(1, set1);
        UiParam::update([](UiParam& ui) { ui.fBestFocalDistance = 123.0f; });
        QVERIFY(SaveParamToDevice());
        // Taken after the save and before the load, so a difference at the end can come only from
        // the load.
        const QByteArray file0 = quorix::test::readAll(ZurParamMgr::paramFilePath(0));

        // Throws away the values in memory, so what is found after the load must have come from
        // the controller. The focal distance is overwritten for the same reason.
        ZurParamMgr::resetForTests();
        UiParam::update([](UiParam& ui) { ui.fBestFocalDistance = 5.0f; });
        // Makes sure the reset really removed 3.25; otherwise the check after the load would pass
        // without a load.
        QCOMPARE(workingSet(0).r_Red.offsetX, 0.0);
        QVERIFY(LoadParamFromDevice());
        QCOMPARE(workingSet(0).r_Red.offsetX, 3.25);
        QCOMPARE(workingSet(1).galvoParam.offsetY, -7.5);
        QCOMPARE(UiParam::get().fBestFocalDistance, 123.0f);
        QCOMPARE(quorix::test::readAll(ZurParamMgr::paramFilePath(0)), file0);
    }

    void noControllerNoCall()
    {
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        // Counts calls of any kind for the parameter copy, not just writes, so an attempted read
        // would show as well.
        const int calls = sim->paramBlobCalls();
        QVERIFY(!SaveParamToDevice());
        QVERIFY(!LoadParamFromDevice());
        QCOMPARE(sim->paramBlobCalls(), calls);
    }

    // Factory values in both sets, one controller write; the Z axis and the drivers keep theirs.
    void resetPutsFactoryValues()
    {
        ZurParam param0 = ZurParamMgr::instance()->getZurParam(0);
        // A reference into param0: the edits below change param0 itself, and nothing reaches the
        // store until setZurParam().
        ZurLaserSet& set0 = param0.getParam("default");
        // The values set from here on are of two kinds. Some must be replaced by the reset, such
        // as Street 2 becoming 0 or outTime 1 becoming 5000. Others mark fields the reset must
        // leave alone, such as fliterTime 9, delayValue 4 and the ready port's index 7.
        set0.laserPar.Street = 2;
        set0.laserPar.co2Par.powerMap[3] = 55.0f;
        set0.doorGpi = GpiPar();
        set0.doorGpi.fliterTime = 9;
        set0.EndGpo.outTime = 1;
        set0.EndGpo.delayValue = 4;
        set0.laserReadyGpi.index = 7;
        param0.extMarkerPar.rollerPar.fSpeedMotor = 1.0f;
        // The axis assignment is kept while the motor speed next to it returns to 33. In the same
        // way zOrder 2 stays while screwPitch goes from 1 to 210.
        param0.extMarkerPar.rollerPar.axisId = 3;
        param0.extMarkerPar.clampParExt.axset.screwPitch = 1.0f;
        param0.extMarkerPar.clampParExt.axset.zOrder = 2;
        param0.extMarkerPar.axisZParExt.runS = 77.0f;
        ZurParamMgr::instance()->setZurParam(param0, 0);
        ZurLaserSet set1 = workingSet(1);
        set1.laserPar.Street = 4;
        // Set 1 gets its own laser values, because the laser defaults apply to both sets. Its door
        // port 5 has to stay, since port defaults go to set 0 only.
        set1.laserPar.co2Par.daEnable = false;
        set1.doorGpi.index = 5;
        setWorkingSet(1, set1);
        const int writes = sim->paramBlobWrites();

        QVERIFY(ResetDeviceParamDefaults());
        // Both sets travel in one document, so a reset costs a single write when the first try
        // succeeds.
        QCOMPARE(sim->paramBlobWrites() - writes, 1);

        // Kept in a local because s0 and ext below are references into it.
        const ZurParam after0 = ZurParamMgr::instance()->getZurParam(0);
        const ZurLaserSet& s0 = after0.getParam("default");
        const ZurLaserSet s1 = workingSet(1);
        // The laser checks are identical for both sets, so one loop runs them on each.
        for (const ZurLaserSet* s : {&s0, &s1}) {
            QCOMPARE(s->laserPar.Street, 0);
            QVERIFY(s->laserPar.co2Par.daEnable);
            QVERIFY(!s->laserPar.co2Par.pwmEnable);
            QCOMPARE(s->laserPar.co2Par.powerMap[3], 30.0f);
            QCOMPARE(s->laserPar.co2Par.powerMap[10], 97.0f);
            QCOMPARE(s->laserPar.co2Par.daPowerMap[10], 50.0f);
        }
        QCOMPARE(s0.doorGpi.bEnable, true);
        QCOMPARE(s0.doorGpi.index, 0);
        QVERIFY(s0.doorGpi.bLevel);
        // Within one port the index and level are replaced, but the filter time set above is kept:
        // the reset goes field by field and does not assign a whole new port.
        QCOMPARE(s0.doorGpi.fliterTime, 9);
        QCOMPARE(s0.startMarkGpi.index, 1);
        QCOMPARE(s0.EndGpo.outTime, 5000);
        QCOMPARE(s0.EndGpo.delayValue, 4);
        QCOMPARE(s0.ingGpo.index, 3);
        QCOMPARE(s0.laserSourceGpo.outTime, 0);
        QCOMPARE(s0.laserReadyGpi.index, 7); // not in the table
        QCOMPARE(s1.doorGpi.index, 5); // set 1's ports stay
        const ZurExtMarkerParam& ext = after0.extMarkerPar;
        QCOMPARE(ext.rollerPar.fSpeedMotor, 33.0f);
        QCOMPARE(ext.rollerPar.axisId, 3);
        QCOMPARE(ext.clampParExt.axset.screwPitch, 210.0f);
        QCOMPARE(ext.clampParExt.axset.zOrder, 2);
        QCOMPARE(ext.axisZParExt.runS, 77.0f);
        // The controller copy holds the factory values.
        const QJsonObject doc = QJsonDocument::fromJson(qUncompress(storedCopy())).object();
        QCOMPARE(doc.value("b_Laser").toObject().value("Street").toInt(), 0);
    }

    // ---- The red-light page and dialog -------------------------------------------------------------

    // OK stores exactly the typed red-light values into set 0 and the controller, nothing else.
    void redLightDialogStoresOnlyItsBlock()
    {
        ZurParam param0 = ZurParamMgr::instance()->getZurParam(0);
        ZurLaserSet set0 = param0.getParam("default");
        // The page has no field for the focus offset, so this value can be lost only if the dialog
        // builds a fresh block instead of changing the existing one.
        set0.r_Red.focusOffsetX = 1.5;
        set0.MaxS = 4321;
        set0.galvoParam.offsetX = 2.5;
        // A second named set in the same parameter, with its own speed, to show that OK changes
        // the "default" set and not its neighbours.
        ZurLaserSet other = set0;
        other.name = "custom";
        other.r_Red.speed = 11.0f;
        param0.setParam(set0);
        param0.setParam(other);
        ZurParamMgr::instance()->setZurParam(param0, 0);
        const ZurParam param1 = ZurParamMgr::instance()->getZurParam(1);
        const int writes = sim->paramBlobWrites();

        // Called while the dialog is open. The OK button is really clicked here, so the result
        // comes from the button's own handling; the returned 1 says the same.
        onDialog = [](QDialog* d) {
            child<CComboBox>(d, "cmbRedLightType")->setCurrentIndex(1);
            typeInto(child<QLineEdit>(d, "leRedLightSpeed"), QStringLiteral("2500.5"));
            typeInto(child<QLineEdit>(d, "leRoX"), QStringLiteral("-1.25"));
            typeInto(child<QLineEdit>(d, "leRoY"), QStringLiteral("0.5"));
            // A zero scale would collapse the traced outline, and the field raises it to the
            // lowest value of its range. The check below therefore expects 0.0001 and not 0.
            typeInto(child<QLineEdit>(d, "leRsX"), QStringLiteral("0")); // below the range: 0.0001
            typeInto(child<QLineEdit>(d, "leRsY"), QStringLiteral("1.125"));
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
            return 1;
        };
        ConfigRedLightDialog dialog;
        QCOMPARE(dialog.windowTitle(), dialogText("ConfigRedLightDialog", "指示光"));
        QCOMPARE(dialog.exec(), 1);

        const ZurParam after = ZurParamMgr::instance()->getZurParam(0);
        const RedLightPar& red = after.getParam("default").r_Red;
        QCOMPARE(red.outlineType, 1);
        QCOMPARE(red.speed, 2500.5f);
        QCOMPARE(red.offsetX, -1.25);
        QCOMPARE(red.offsetY, 0.5);
        QCOMPARE(red.scaleX, 0.0001);
        QCOMPARE(red.scaleY, 1.125);
        QCOMPARE(red.focusOffsetX, 1.5);
        // With the red-light block blanked on both sides, all the rest of the set, including MaxS
        // 4321 and the galvo offset 2.5, has to be equal.
        QVERIFY(withoutRed(after.getParam("default")) == withoutRed(set0));
        QVERIFY(after.getParam("custom") == other);
        QVERIFY(ZurParamMgr::instance()->getZurParam(1).getParam("default") == param1.getParam("default"));
        // All six changed fields go to the controller in one write, not one write per field.
        QCOMPARE(sim->paramBlobWrites() - writes, 1);
        const QJsonObject stored = QJsonDocument::fromJson(qUncompress(storedCopy())).object();
        QCOMPARE(stored.value("r_Red").toObject().value("speed").toDouble(), 2500.5);
        QVERIFY(boxes.isEmpty());
    }

    // OK without a change still hands the set back and writes the controller copy.
    void redLightDialogUnchangedOk()
    {
        const ZurLaserSet before = workingSet(0);
        const int writes = sim->paramBlobWrites();
        // Nothing is typed; returning 1 accepts the dialog as it stands.
        onDialog = [](QDialog*) { return 1; };
        ConfigRedLightDialog dialog;
        QCOMPARE(dialog.exec(), 1);
        QVERIFY(workingSet(0) == before);
        // The write is not skipped for equal values, so OK can also be used to bring the
        // controller's copy back in line with memory.
        QCOMPARE(sim->paramBlobWrites() - writes, 1);
    }

    // The preview stores the page at once and traces the current document with the aiming light,
    // continuously, until the status window stops it; a Cancel of the host afterwards keeps it.
    void previewTracesTheDocument()
    {
        Canvas canvas;
        canvas.addRect(-10, -5, 20, 10);
        CurrentDocScene::instance()->announce(canvas.scene);
        bool stillRunning = false;
        MarkJob job;
        // Set up before the dialog runs, because the status window opens from within the click on
        // Preview, while the dialog's own handler is still busy.
        OnModal<MarkStatusDlg> status([&](MarkStatusDlg* d) {
            // The job is built and started after the click, so the state has to be awaited before
            // anything is read from the simulator.
            waitFor([&] { return sim->markState() == int(MarkStatePreview); });
            quorix::test::waitPast(100);
            stillRunning = sim->markState() == int(MarkStatePreview);
            // Taken while the trace runs, before Stop, so that the job examined is this one.
            job = sim->lastJob();
            QTest::mouseClick(child<QPushButton>(d, "btn_stop"), Qt::LeftButton);
        });
        onDialog = [](QDialog* d) {
            typeInto(child<QLineEdit>(d, "leRedLightSpeed"), QStringLiteral("400"));
            typeInto(child<QLineEdit>(d, "leRsX"), QStringLiteral("2"));
            QTest::mouseClick(child<QPushButton>(d, "btnRedLightPreView"), Qt::LeftButton);
            // The click on Preview returns once the status window is closed; only then is the
            // settings dialog cancelled.
            return 0; // Cancel afterwards
        };
        ConfigRedLightDialog dialog;
        QCOMPARE(dialog.exec(), 0);
        QVERIFY(status.seen());
        // Stopping takes a moment. Waiting for the ready state also keeps the next test from
        // starting on a busy controller.
        QVERIFY(waitFor([&] { return sim->markState() == int(MarkStateReady); }));
        // Continuous, one part, the whole document (nothing is selected) on the plane.
        QVERIFY(stillRunning);
        QVERIFY(job.redLight);
        QCOMPARE(job.parts, 1);
        QCOMPARE(job.count(JobKind::AxisMove), size_t(0));
        QCOMPARE(job.count(JobKind::LightTrace), size_t(4)); // the bounding rectangle
        QCOMPARE(job.count(JobKind::Mark), size_t(0));
        // Still the typed speed although the dialog ended with Cancel, because Preview had already
        // stored it.
        QCOMPARE(workingSet(0).r_Red.speed, 400.0f);
        QCOMPARE(workingSet(0).r_Red.scaleX, 2.0);
        QVERIFY(boxes.isEmpty());
    }

    // The preview builds its job as the marking panel's, behind the wait box: Cancel there while
    // the job is built starts nothing and opens no status window.
    void previewCancelledInItsWaitBox()
    {
        Canvas canvas;
        canvas.addRect(-10, -5, 20, 10);
        CurrentDocScene::instance()->announce(canvas.scene);
        CancelWhileBuilding cancel;
        // Replaces the usual hook for this test. The wait box is answered by the helper; any other
        // box is recorded, so that the check for an empty list below would show it.
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            if (!cancel.answer(r))
                boxes.append(r);
            return 0;
        });
        // Should the window open against expectation, rejecting it keeps the test from hanging in
        // a modal loop, and seen() reports it.
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });
        // Drops jobs run by earlier tests, so the count at the end concerns this preview alone.
        sim->clearRunJobs();

        // The page is used without its dialog; the preview needs just the page and the announced
        // document.
        ConfigRedLight page;
        QTest::mouseClick(child<QPushButton>(&page, "btnRedLightPreView"), Qt::LeftButton);
        // Gives a job that was started late in spite of the Cancel time to show up before the
        // checks.
        quorix::test::waitPast(50);
        // The temporary hook refers to a local of this function. It is replaced ahead of the first
        // check, because a failing check returns at once and would leave the hook pointing at a
        // dead object.
        installAnswers();

        QVERIFY(cancel.reached());
        QCOMPARE(cancel.boxes(), QStringList {CancelWhileBuilding::expectedBox()});
        QVERIFY(boxes.isEmpty());
        QVERIFY(!status.seen());
        QCOMPARE(sim->runJobs().size(), size_t(0));
        QCOMPARE(sim->markState(), int(MarkStateReady));
    }

    // Without a document (the home tab) or without a controller the device client refuses; its
    // text shows in a Tip box and no status window opens.
    void previewRefused_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<int>("code");
        // Each row lacks exactly one condition, so the error code tells which of the two was
        // missed.
        QTest::newRow("home tab") << false << int(kErrNoDocument);
        QTest::newRow("no controller") << true << int(kErrDeviceNotFound);
    }

    void previewRefused()
    {
        QFETCH(bool, withDocument);
        QFETCH(int, code);
        Canvas canvas;
        canvas.addRect(-10, -5, 20, 10);
        // Without a document nothing is announced, and the empty handle from init() stays current.
        // With one, the controller is removed instead.
        if (withDocument) {
            CurrentDocScene::instance()->announce(canvas.scene);
            ZurDevMgr::instance()->setCurrentDev(nullptr);
        }
        OnModal<MarkStatusDlg> status([](MarkStatusDlg* d) { d->reject(); });
        ConfigRedLight page;
        QTest::mouseClick(child<QPushButton>(&page, "btnRedLightPreView"), Qt::LeftButton);
        QVERIFY(!status.seen());
        // Comparing the whole list requires exactly one box, so a second message for the same
        // refusal would fail as well.
        QCOMPARE(boxTexts(), QStringList {Translate::sdkErrorText(code)});
        QCOMPARE(boxes.first().title, CMessageBox::titleTip());
    }

    // The page's texts, the hidden built-in switch and the scale floor.
    void redLightPageForm()
    {
        ConfigRedLight page;
        auto* style = child<CComboBox>(&page, "cmbRedLightType");
        QCOMPARE(style->count(), 2);
        QCOMPARE(style->itemText(1), dialogText("ConfigRedLight", "Graphic contour line"));
        // The item's value, not just its position, has to be 1, as this is what ends up in
        // outlineType.
        QCOMPARE(style->itemValue(1).toInt(), 1);
        QVERIFY(child<QCheckBox>(&page, "chkLaserContainsRedLight")->isHidden());
        // The hint shows the same lower bound to which a typed 0 is raised in
        // redLightDialogStoresOnlyItsBlock().
        QCOMPARE(child<QLineEdit>(&page, "leRsX")->placeholderText(), QStringLiteral("[0.0001, 100.0000]"));
        ZurLaserSet set;
        set.r_Red.outlineType = 1;
        set.r_Red.speed = 750.0f;
        page.setParam(set, 0);
        QCOMPARE(page.redLightStyle(), 1);
        // The field shows one decimal place even for a whole number.
        QCOMPARE(child<QLineEdit>(&page, "leRedLightSpeed")->text(), QStringLiteral("750.0"));
        // Export carries the whole block, the focus offset it does not show included.
        set.r_Red.focusOffsetY = -2.0;
        page.setParam(set, 0);
        // A fresh target with one foreign value: the export has to replace the red-light block and
        // leave MaxS alone.
        ZurLaserSet target;
        target.MaxS = 77;
        page.exportParam(target);
        QCOMPARE(target.r_Red.focusOffsetY, -2.0);
        QCOMPARE(target.MaxS, 77);
    }

    // ---- The other-settings page and dialog -----------------------------------------------------

    // Reversed speed limits are stored swapped; the counters, beyond what their fields can hold,
    // are shown and kept as they are; the set's other fields and sets stay.
    void otherDialogStoresItsFields()
    {
        ZurParam param0 = ZurParamMgr::instance()->getZurParam(0);
        ZurLaserSet set0 = param0.getParam("default");
        // Both counters lie beyond what their fields accept as input. If the page read them back
        // from the fields on OK, they would come out cut down to the range.
        set0.totalMarkTime = 200000000;
        set0.totalPartCount = 5000000;
        set0.r_Red.speed = 999.0f;
        ZurLaserSet other = set0;
        other.name = "custom";
        param0.setParam(set0);
        param0.setParam(other);
        ZurParamMgr::instance()->setZurParam(param0, 0);
        const ZurParam param1 = ZurParamMgr::instance()->getZurParam(1);
        QString shownTime;
        onDialog = [&](QDialog* d) {
            // Read while the dialog is open, as its fields cannot be looked at in this way once it
            // has closed.
            shownTime = child<QLineEdit>(d, "leTotalMarkTime")->text();
            // Entered the wrong way round: a maximum of 100 and a minimum of 2000. The larger
            // number is stored as MaxS and the smaller as MinS, so the limits in the set are in
            // order.
            typeInto(child<QLineEdit>(d, "galvMaxSpeed"), QStringLiteral("100"));
            typeInto(child<QLineEdit>(d, "galvMinSpeed"), QStringLiteral("2000"));
            typeInto(child<QLineEdit>(d, "leStartMarkDelay"), QStringLiteral("300"));
            typeInto(child<QLineEdit>(d, "leFinishMarkDelay"), QStringLiteral("250"));
            return 1;
        };
        ConfigOtherDialog dialog;
        QCOMPARE(dialog.windowTitle(), dialogText("ConfigOtherDialog", "其他"));
        QCOMPARE(dialog.exec(), 1);
        QCOMPARE(shownTime, QStringLiteral("200000000"));
        const ZurParam after = ZurParamMgr::instance()->getZurParam(0);
        const ZurLaserSet& s = after.getParam("default");
        QCOMPARE(s.MaxS, 2000);
        QCOMPARE(s.MinS, 100);
        QCOMPARE(s.startMarkDelay, 300);
        QCOMPARE(s.endMarkDelay, 250);
        QCOMPARE(s.totalMarkTime, 200000000);
        QCOMPARE(s.totalPartCount, 5000000);
        QCOMPARE(s.r_Red.speed, 999.0f);
        QVERIFY(after.getParam("custom") == other);
        QVERIFY(ZurParamMgr::instance()->getZurParam(1).getParam("default") == param1.getParam("default"));
        QVERIFY(boxes.isEmpty());
    }

    // OK changes only the page's three keys of the UI store (a change made meanwhile elsewhere
    // stays) and switches the controller's red light to the stored flag, which no control shows.
    void otherDialogUiKeysAndRedLight()
    {
        UiParam::update([](UiParam& ui) {
            // The stored flag is on while the light is switched off just below, so the light can
            // only come on through the dialog's OK.
            ui.redSignal_checkbox = true;
            ui.serverUrl = "http://old.example";
            ui.fAdjustHeightModuleValue = 4.5f;
        });
        dev->getMarkCtrl()->setRedLight(false);
        QVERIFY(!sim->redLightOn());
        const std::string file = "/tmp/changed-meanwhile.orzr";
        onDialog = [&](QDialog* d) {
            typeInto(child<QLineEdit>(d, "lineEdit_server"), QStringLiteral("https://platform.example"));
            // Happens after the dialog has loaded its values. If OK wrote back a complete UI
            // record taken at opening, this new entry would vanish.
            UiParam::update([&](UiParam& ui) { ui.historyDocuments.insert(ui.historyDocuments.begin(), file); });
            return 1;
        };
        ConfigOtherDialog dialog;
        QVERIFY(child<QCheckBox>(&dialog, "redSignal_checkbox")->isHidden());
        QCOMPARE(dialog.exec(), 1);
        const UiParam ui = UiParam::get();
        QCOMPARE(ui.serverUrl, std::string("https://platform.example"));
        QVERIFY(ui.redSignal_checkbox);
        QCOMPARE(ui.fAdjustHeightModuleValue, 4.5f); // no height module in this edition
        // front() on an empty vector is undefined, so this check has to come first.
        QVERIFY(!ui.historyDocuments.empty());
        QCOMPARE(ui.historyDocuments.front(), file);
        // The light is switched outside the dialog's call, hence a wait of up to two seconds
        // instead of a direct check.
        QVERIFY(waitFor([&] { return sim->redLightOn(); }, 2000));
    }

    // Editions with the height module show its row, whose button reads the height sensor through
    // the controller. The platform address hides where the edition says.
    void editionRows_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("heightRow");
        QTest::addColumn<bool>("serverRow");
        // The two flags vary separately over the rows, so a page that tied one row's visibility to
        // the other's would fail in at least one of them.
        QTest::newRow("generic") << "QORV" << false << true;
        QTest::newRow("height module") << "WEN" << true << true;
        QTest::newRow("height module, no address") << "RUX" << true << false;
    }

    void editionRows()
    {
        QFETCH(QString, edition);
        QFETCH(bool, heightRow);
        QFETCH(bool, serverRow);
        // Set before the page is created, so that the page is built for this edition.
        CApp::instance()->setOemObject(createOEMObject(edition.toLatin1().constData()));
        // A failed check leaves the function early; the guard puts the edition back in that case
        // too, as it is shared by all tests.
        const auto restore = qScopeGuard([] { CApp::instance()->setOemObject(createOEMObject("QORV")); });
        UiParam::update([](UiParam& ui) { ui.fAdjustHeightModuleValue = 12.5f; });
        ConfigOther page;
        // isVisible() is false for any child of a window that has not been shown, so without this
        // the rows expected to be visible would fail.
        page.show();
        auto* height = child<QLineEdit>(&page, "lineEdit_AdjustHeightModuleValue");
        QCOMPARE(height->isVisible(), heightRow);
        QCOMPARE(child<QWidget>(&page, "pushButton_RefreshAdjustHeightValue")->isVisible(), heightRow);
        QCOMPARE(child<QWidget>(&page, "lineEdit_server")->isVisible(), serverRow);
        QVERIFY(!child<QWidget>(&page, "lineEdit_FocusValue")->isVisible());
        QVERIFY(height->isReadOnly());
        // The value the store should hold at the end: 12.5 unless the sensor part below reads a
        // new one.
        float stored = 12.5f;
        if (heightRow) {
            QCOMPARE(height->text(), QStringLiteral("12.50"));
            // A reply too short for a reading: its code is shown and the value stays.
            auto* button = child<QPushButton>(&page, "pushButton_RefreshAdjustHeightValue");
            sim->setSensorReply(QByteArray::fromHex("0104040000"));
            // Declared right after the reply is replaced, so that a failing check cannot leave the
            // short reply in place for later tests.
            const auto sensorBack = qScopeGuard([this] { sim->setSensorReply(QByteArray()); });
            QTest::mouseClick(button, Qt::LeftButton);
            // The request runs in the background. The button is off for its duration, which blocks
            // a second request and gives the test a sign of when the answer has arrived.
            QVERIFY(!button->isEnabled()); // while the controller is asked
            QVERIFY(waitFor([&] { return button->isEnabled(); }, 5000));
            QCOMPARE(boxTexts(), QStringList {dialogText("ConfigOther", "获取焦距测高数据发生错误，错误码:") + "5"});
            // The failed reading must not disturb the last good value.
            QCOMPARE(height->text(), QStringLiteral("12.50"));
            // The simulated sensor's own reading: 100 mm above the focus axis's position.
            boxes.clear();
            // An empty reply switches the simulator back to computing the reading itself.
            sim->setSensorReply(QByteArray());
            QTest::mouseClick(button, Qt::LeftButton);
            QVERIFY(waitFor([&] { return button->isEnabled(); }, 5000));
            QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('|')));
            // With the focus axis at 2.5, for example, the reading would be 102.5 and the field
            // would show 102.50.
            stored = static_cast<float>(100.0 + sim->zPosition());
            QCOMPARE(height->text(), QString::number(stored, 'f', 2));
        }
        page.saveParam();
        // The page saves what the field shows, and that has two decimals. Rounding moves a value
        // by up to 0.005, so the tolerance lies just above it.
        QVERIFY(std::abs(UiParam::get().fAdjustHeightModuleValue - stored) < 0.006f); // as shown
    }

    // ---- Both single-page dialogs ----------------------------------------------------------------

    void leavingStoresNothing_data()
    {
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QString>("way");
        // Two dialogs times three ways of leaving make six rows.
        for (const char* dialog : {"ConfigRedLightDialog", "ConfigOtherDialog"})
            for (const char* way : {"Cancel", "Escape", "close button"})
                QTest::addRow("%s, %s", dialog, way) << dialog << way;
    }

    void leavingStoresNothing()
    {
        QFETCH(QString, dialogClass);
        QFETCH(QString, way);
        const ZurLaserSet before = workingSet(0);
        const UiParam ui = UiParam::get();
        const int writes = sim->paramBlobWrites();
        onDialog = [way](QDialog* d) {
            // One handler serves both dialogs: findChild() gives null for a field that the open
            // dialog does not have, and that name is skipped. The text 321 is accepted by number
            // fields and by the address field alike.
            for (const char* name : {"leRedLightSpeed", "galvMaxSpeed", "lineEdit_server"})
                if (auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(name)))
                    typeInto(edit, QStringLiteral("321"));
            if (way == QLatin1String("Cancel"))
                QTest::mouseClick(child<QPushButton>(d, "btnCancel"), Qt::LeftButton);
            else if (way == QLatin1String("Escape"))
                QTest::keyClick(d, Qt::Key_Escape);
            else
                d->close();
            return 0;
        };
        const std::unique_ptr<QDialog> dialog = makeDialog(dialogClass);
        // Each way of leaving has to end as a rejection; for the close button this follows from
        // QDialog, which rejects when it is closed.
        QCOMPARE(dialog->exec(), 0);
        QVERIFY(workingSet(0) == before);
        QCOMPARE(UiParam::get().serverUrl, ui.serverUrl);
        // No write at all, since even an unchanged OK would write the copy once.
        QCOMPARE(sim->paramBlobWrites(), writes);
    }

    // A controller that refuses the copy: the dialog stores in memory, warns and still closes.
    void refusedControllerWriteWarns_data()
    {
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("red light") << "ConfigRedLightDialog";
        QTest::newRow("other") << "ConfigOtherDialog";
        // This is not a class name: makeDialog() falls back to the other-settings dialog, and the
        // test body uses the text to take the controller away.
        QTest::newRow("other, no controller") << "no controller";
    }

    void refusedControllerWriteWarns()
    {
        QFETCH(QString, dialogClass);
        if (dialogClass == QLatin1String("no controller"))
            ZurDevMgr::instance()->setCurrentDev(nullptr);
        else
            sim->failParamWrites(3);
        onDialog = [](QDialog* d) {
            for (const char* name : {"leRedLightSpeed", "leStartMarkDelay"})
                if (auto* edit = d->findChild<QLineEdit*>(QString::fromLatin1(name)))
                    typeInto(edit, QStringLiteral("42"));
            return 1;
        };
        const std::unique_ptr<QDialog> dialog = makeDialog(dialogClass);
        // The result is still 1: the values are in memory, and the failed copy is reported without
        // keeping the user in the dialog.
        QCOMPARE(dialog->exec(), 1);
        // One warning for the whole save, not one for each refused try. This check also has to
        // precede the calls of first(), which need a non-empty list.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes.first().text, dialogText("ParaPageDialog", "保存参数到板卡失败"));
        QCOMPARE(boxes.first().title, CMessageBox::titleWarning());
        QCOMPARE(boxes.first().buttons, int(CMessageBox::Ok));
        const ZurLaserSet after = workingSet(0);
        // The red-light dialog has the speed field and the other dialog the start delay, so just
        // one of the two values is 42, depending on the row.
        QVERIFY(after.r_Red.speed == 42.0f || after.startMarkDelay == 42);
    }

    // ---- From the main window -------------------------------------------------------------------

    // The red-light speed typed into the dialog of the main window's command reaches the
    // controller's copy on OK, and Preview (F1) then traces at that speed.
    void typedSpeedReachesTheTrace()
    {
        MainWindow* window = nullptr;
        std::shared_ptr<ZurSimController> opened;
        openWindowOnSimulator(window, opened);
        QVERIFY(kit::loginAdministrator(window));
        // Installed again after the window and the login, so that the boxes and dialogs from here
        // on are answered and recorded by this test.
        installAnswers();
        DocSceneHandle scene;
        DocView* view = nullptr;
        QVERIFY(newDocumentTab(window, scene, view));
        auto rect = std::make_shared<RectangleEntity>("r");
        rect->changeWidth(30);
        rect->changeHeight(20);
        scene->doc()->addShape(ShapeList {rect});
        // Lets whatever the window has queued for the new shape run before the command is
        // triggered.
        QCoreApplication::processEvents();

        QString shownAgain;
        onDialog = [](QDialog* d) {
            // Any dialog but the expected one is cancelled. The speed would then not be stored,
            // and the check of the controller's copy would fail.
            if (!qobject_cast<ConfigRedLightDialog*>(d))
                return 0;
            typeInto(child<QLineEdit>(d, "leRedLightSpeed"), QStringLiteral("1750"));
            QTest::mouseClick(child<QPushButton>(d, "btnOK"), Qt::LeftButton);
            return 1;
        };
        CAction command(window);
        // The action carries the command's id as its value, as a menu entry would, and is
        // connected to the window's slot. That way the test takes the menu's path without
        // searching the menu.
        command.setValue(idOf(MainActionId::DeviceIndicatorLight));
        connect(&command, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
        // Returns after the dialog has closed, so the results can be checked straight away.
        command.trigger();
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('\n')));
        const QJsonObject stored = QJsonDocument::fromJson(qUncompress(storedCopy())).object();
        QCOMPARE(stored.value("r_Red").toObject().value("speed").toDouble(), 1750.0);

        // The dialog shows the stored speed when it opens again.
        onDialog = [&shownAgain](QDialog* d) {
            shownAgain = child<QLineEdit>(d, "leRedLightSpeed")->text();
            return 0;
        };
        command.trigger();
        QCOMPARE(shownAgain, QStringLiteral("1750.0"));

        MarkJob job;
        // Must exist before F1 is pressed, because the key press does not return until the status
        // window is closed.
        OnModal<MarkStatusDlg> status([&](MarkStatusDlg* d) {
            waitFor([&] { return sim->markState() == int(MarkStatePreview); });
            // Copied out before Stop, so that the vectors can be examined after the window has
            // gone.
            job = sim->lastJob();
            QTest::mouseClick(child<QPushButton>(d, "btn_stop"), Qt::LeftButton);
        });
        // The shortcut belongs to the main window, which may have lost activation to the dialogs
        // before.
        window->activateWindow();
        QTest::keyClick(window, Qt::Key_F1);
        QVERIFY(status.seen());
        QVERIFY(waitFor([&] { return sim->markState() == int(MarkStateReady); }));
        QVERIFY(job.redLight);
        int traces = 0;
        for (const JobVector& v : job.vectors) {
            if (v.kind != JobKind::LightTrace)
                continue;
            ++traces;
            const double length = std::hypot(double(v.x1 - v.x0), double(v.y1 - v.y0));
            // Speed is in mm/s and duration in microseconds. The 30 mm side takes 30 / 1750 * 1e6
            // = 17142.9 us and the 20 mm side 11428.6 us; the tolerance of 1 us covers rounding to
            // whole microseconds.
            QVERIFY2(std::abs(double(v.durUs) - length / 1750.0 * 1e6) <= 1.0,
                     qPrintable(QStringLiteral("%1 mm in %2 us").arg(length).arg(v.durUs)));
        }
        // One trace for each side of the rectangle. This also makes sure that the loop above
        // compared something.
        QCOMPARE(traces, 4);
    }

    // Each single-page device dialog of the menu, opened as the menu opens it: a value typed into
    // one of its fields, then Escape on that field, which has the focus, closes it and keeps
    // nothing, in the store, in the controller's copy or on disk. (The simulated laser's page
    // shows no field: there Escape goes to the tab bar that has the focus.)
    void escapeOnAFieldClosesTheDialog_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("field");
        QTest::newRow("area") << int(MainActionId::DeviceArea) << "leGalvano";
        // An empty name means that no field is typed into and the focus is not checked against a
        // name.
        QTest::newRow("laser") << int(MainActionId::DeviceLaser) << "";
        QTest::newRow("port") << int(MainActionId::DevicePort) << "leMarkEndPulseWidth";
        QTest::newRow("indicator light") << int(MainActionId::DeviceIndicatorLight) << "leRedLightSpeed";
        QTest::newRow("other") << int(MainActionId::DeviceOther) << "leStartMarkDelay";
    }

    void escapeOnAFieldClosesTheDialog()
    {
        QFETCH(int, command);
        QFETCH(QString, field);
        MainWindow* window = MainWindow::instance();
        // The window may still be open from the test before. When this test runs alone, or is the
        // first to need it, the window is opened here.
        if (!window->isVisible()) {
            std::shared_ptr<ZurSimController> opened;
            openWindowOnSimulator(window, opened);
        }
        QVERIFY(kit::loginAdministrator(window));
        installAnswers();
        // Brings the parameter file in line with memory first, so that a difference found at the
        // end can only have been caused by the dialog.
        QCOMPARE(ZurParamMgr::instance()->save(0), kErrSuccess);
        const QByteArray onDisk = quorix::test::readBytes(ZurParamMgr::paramFilePath(0));
        const ZurLaserSet before = workingSet(0);
        const int writes = sim->paramBlobWrites();

        bool active = false;
        QString focused;
        bool closedByEscape = false;
        onDialog = [&](QDialog* d) {
            d->activateWindow();
            // Key focus exists only in an active window, and activation takes effect after the
            // call, so it has to be awaited.
            active = QTest::qWaitForWindowActive(d);
            if (!field.isEmpty())
                typeInto(child<QLineEdit>(d, field), QStringLiteral("321"));
            // Escape goes to whichever widget really has the focus, not to the field by name. That
            // is the case a user meets: a field could swallow the key before the dialog sees it.
            QWidget* focus = QApplication::focusWidget();
            focused = focus ? focus->objectName() : QString();
            if (focus)
                QTest::keyClick(focus, Qt::Key_Escape);
            // Has to be read here, before returning: the answer 0 would close the dialog anyway
            // and hide that Escape did nothing.
            closedByEscape = !d->isVisible();
            return 0; // Cancel, should Escape have left it open
        };
        CAction trigger(window);
        trigger.setValue(command);
        connect(&trigger, SIGNAL(triggered(bool)), window, SLOT(slot_othersAct()));
        trigger.trigger();
        // The handler refers to locals of this function, so it is dropped before the first check
        // that could return early.
        onDialog = nullptr;

        QVERIFY(active);
        // Confirms that typing left the focus in the intended field, so that Escape was tried
        // where the row says.
        if (!field.isEmpty())
            QCOMPARE(focused, field);
        QVERIFY2(closedByEscape, qPrintable(QStringLiteral("Escape in %1 left the dialog open").arg(focused)));
        QVERIFY2(boxes.isEmpty(), qPrintable(boxTexts().join('\n')));
        QVERIFY(workingSet(0) == before);
        QCOMPARE(sim->paramBlobWrites(), writes);
        QCOMPARE(quorix::test::readBytes(ZurParamMgr::paramFilePath(0)), onDisk);
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDeviceConfig test;
    // The result is kept, so that the client processes can be shut down after the tests and the
    // exit code still reports failures.
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_device_config.moc"
