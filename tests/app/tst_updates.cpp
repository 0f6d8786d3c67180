// Software and firmware versions and updates: the binding of the update-check library (a stand-in
// that records its calls, and the real library), the firmware version rules, the firmware upgrade
// on the simulated controller, the version worker of the device settings, the about box, and an
// upgrade on the running main window, which then closes the normal way.

#include "DeviceRecorder.h"
#include "ExpectMessage.h"
#include "FirmwareFile.h"
#include "LocalHttpPeer.h"
#include "MainWindowTestKit.h"
#include "MarkWindowFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/context/AppShell.h"
#include "core/net/CurlRequests.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "core/users/UserPermission.h"
#include "core/utils/AppPaths.h"
#include "core/utils/IniFiles.h"
#include "mark/MarkControl.h"
#include "panels/api/UpdateBinding.h"
#include "panels/settings/AboutDialog.h"
#include "panels/settings/DeviceSettings.h"
#include "panels/settings/DeviceSettingsWorkThread.h"
#include "panels/settings/FpgaUpgrade.h"
#include "shell/CApp.h"
#include "shell/DocViewDock.h"
#include "shell/MainWindowKEV.h"
#include "utils/SdkError.h"
#include "utils/Version.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurSim.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

using quorix::test::FirmwareFile;

namespace {

// Upper bound in milliseconds for the waits on threads and late events. The polling waits return
// as soon as their condition holds, so the size costs time only when a test fails.
constexpr int kWaitMs = 30000;

// The one place that names the log. initTestCase passes this path to the stub library, init
// removes the file and stubCalls reads it, so the three have to agree on the result.
QString stubLog()
{
    return quorix::test::tempFile(QStringLiteral("update-stub.log"));
}

// Gives one entry per logged library call, in call order. Empty parts are dropped, so the newline
// after the last entry adds nothing. A log that was removed and not written again has to read as
// an empty list, because several tests take that as proof that no call was made.
QStringList stubCalls()
{
    return quorix::test::readText(stubLog()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Reads one value of the updater ini by "section/name": "UpdateVer/LocalVer" is LocalVer under
// [UpdateVer]. The codec has to be set before the first value is read, otherwise Qt 5 would not
// decode the file as UTF-8. A missing key gives an invalid QVariant.
QVariant iniValue(const QString& key)
{
    QSettings ini(ostrivane::Update_IniPath(), QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    return ini.value(key);
}

QString pathIn(const QString& name)
{
    return quorix::test::tempFile(name);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with init and cleanup around
// each test and around each row of a data-driven one. The tests share process-wide state: the
// updater ini, the stub's log and environment variables, the library path, the dialog hooks and
// the current device. What init and cleanup do not reset, a test has to put back itself, mostly
// through a scope guard, since a failed check leaves the function at once.
class TestUpdates : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void withoutTheLibraryNothingIsCalledOrWritten();
    void checkUpdateWritesTheLookKeysAndKeepsTheRest_data();
    void checkUpdateWritesTheLookKeysAndKeepsTheRest();
    void latestVersionFromAWorkerThread();
    void aFullBufferGivesA127CharacterText();
    void aLibraryWithoutTheCheckIsNotCalled();
    void realLibraryReportsOnlyTheIniVersion();

    void firmwareVersionsDiffer_data();
    void firmwareVersionsDiffer();

    void upgradeOnTheSimulator_data();
    void upgradeOnTheSimulator();
    void failedUpgradeShowsBothTexts();

    void versionWorkerFetchesBothVersions();

    void deviceSettingsOfferTheUpdate_data();
    void deviceSettingsOfferTheUpdate();
    void installedVersionChangeIsNoticedOnce();
    void onlineFirmwareOnlyAfterACompleteDownload_data();
    void onlineFirmwareOnlyAfterACompleteDownload();

    void aboutTitle_data();
    void aboutTitle();
    void aboutShowsTheBuildDateAndClosesWithOne();

    // Closes the main window: runs last.
    void upgradeOnTheMainWindowClosesItNormally();

private:
    // The certificate authority file made for this run and handed to the network layer. Empty
    // means that it could not be made, which stops the run in initTestCase.
    QString m_ca;
    // The simulated controller that initTestCase made the current device. Its list of upgrade
    // calls shows what really reached the controller. The last test reloads the simulator and then
    // fetches the controller afresh instead of using this pointer.
    std::shared_ptr<ZurSimController> m_sim;
};

// A check that fails here makes Qt Test skip the test functions, so they may rely on the authority
// file and on an attached controller without testing for them again.
void TestUpdates::initTestCase()
{
    m_ca = quorix::test::makeTestAuthority();
    QVERIFY(!m_ca.isEmpty());
    ostrivane::Net_SetCaFileForTests(m_ca);
    // No firmware list service in these tests but the ones that start their own.
    ostrivane::AppCfg_SetString(QStringLiteral("Update"), QStringLiteral("FirmwareServer"),
                                QStringLiteral("https://127.0.0.1:9"));
    // The stub finds its log through the environment, so the variable has to be set before a test
    // makes the first library call.
    qputenv("QUORIX_UPDATE_STUB_LOG", stubLog().toLocal8Bit());
    m_sim = ZurSim::instance()->controllers().front();
    // From here on getCurrentDev() gives the simulated controller; the upgrade tests use it
    // without a connection step of their own.
    QCOMPARE(ZurDevMgr::instance()->init(m_sim->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
}

// Runs before each data row too, so a row starts without an updater ini, without logged calls and
// with the complete stub library. Tests that need another library path or version set it after
// this.
void TestUpdates::init()
{
    QFile::remove(stubLog());
    QFile::remove(ostrivane::Update_IniPath());
    ostrivane::Update_SetDllPathForTests(QStringLiteral(QUORIX_UPDATE_STUB));
    // The version that tests expect when they set none themselves. Setting it again here also
    // undoes a value such as "FILL" left by the test before.
    qputenv("QUORIX_UPDATE_STUB_VERSION", "1.2.3");
    m_sim->clearUpgradeCalls();
}

// Runs even when a check has ended the test early. The hooks capture local variables of the test
// by reference, so they must be gone before another test opens a dialog.
void TestUpdates::cleanup()
{
    DialogAnswerHook::setForTests(nullptr);
    FilePreviewDialog::setFileNameHookForTests(nullptr);
    // Translated texts, the language code and the language section of the about title depend on
    // this setting, and some data rows change it.
    UserPermission::setCurrentLanguage(QStringLiteral("tr_en"));
}

// ---- The binding --------------------------------------------------------------------------------

void TestUpdates::withoutTheLibraryNothingIsCalledOrWritten()
{
    // The test programs' own folder holds no library, like an installation without it.
    ostrivane::Update_SetDllPathForTests(QString());
    // Checks the premise of the test: a library lying in the program's folder would be found
    // through the empty path, and the results below would then say nothing about a missing one.
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/libDllUpdateCheck.so")));
    QWidget parent;
    QCOMPARE(ostrivane::Update_CheckUpdate(3, &parent, QStringLiteral("en_US")), 0);
    // A marker text shows that the failing call leaves the caller's string alone. This differs
    // from the real library, where a version query without an answer also returns false but
    // empties the string, as realLibraryReportsOnlyTheIniVersion checks.
    QString version = QStringLiteral("untouched");
    QVERIFY(!ostrivane::Update_GetLatestVer(version));
    QCOMPARE(version, QStringLiteral("untouched"));
    QCOMPARE(ostrivane::Update_UpdateToVer(&parent, QStringLiteral("a"), QStringLiteral("b")), 0);
    QVERIFY(!QFile::exists(ostrivane::Update_IniPath()));
}

// Only tr_chs maps to zh_CN. The tr_cht row pins down that the other Chinese setting gets en_US,
// not a Chinese code.
void TestUpdates::checkUpdateWritesTheLookKeysAndKeepsTheRest_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("code");
    QTest::newRow("simplified Chinese") << "tr_chs"
                                        << "zh_CN";
    QTest::newRow("English") << "tr_en"
                             << "en_US";
    QTest::newRow("another Chinese") << "tr_cht"
                                     << "en_US";
}

void TestUpdates::checkUpdateWritesTheLookKeysAndKeepsTheRest()
{
    QFETCH(QString, language);
    QFETCH(QString, code);
    UserPermission::setCurrentLanguage(language);
    QCOMPARE(ostrivane::Update_LanguageCode(), code);
    // The ini starts with a stale Icon, a LocalVer and a foreign section. The check has to replace
    // the first and keep the other two, so a binding that rewrote the whole file would fail below.
    quorix::test::writeStamped(ostrivane::Update_IniPath(),
                               "[UpdateVer]\nLocalVer=2.0.1\nIcon=old.ico\n[Other]\nKeep=yes\n");

    QWidget parent;
    // The library's own result is passed through. A value other than 0 matters here, because 0 is
    // also what callers get when no library could be called.
    QCOMPARE(ostrivane::Update_CheckUpdate(3, &parent, ostrivane::Update_LanguageCode()), 7);
    // The stub logs the parent as a bare hexadecimal address, hence the conversion with base 16.
    // Comparing the whole list also proves that there was exactly one call.
    QCOMPARE(stubCalls(), QStringList {QStringLiteral("VNRCheckUpdate mode=3 parent=%1 lang=%2 thread=gui")
                                           .arg(quintptr(&parent), 0, 16)
                                           .arg(code)});
    QCOMPARE(iniValue("UpdateVer/LocalVer").toString(), QStringLiteral("2.0.1"));
    QCOMPARE(iniValue("Other/Keep").toString(), QStringLiteral("yes"));
    QCOMPARE(iniValue("UpdateVer/Icon").toString(), ostrivane::OEMRes_FilePath(QStringLiteral("app.ico")));
    QVERIFY(iniValue("UpdateVer/StyleSheet").toString().endsWith(QLatin1String("/qss/updater.qss")));
    // The size depends on the machine's settings, so only its being a positive number is checked.
    QVERIFY(iniValue("UpdateVer/FontSize").toInt() > 0);
    QCOMPARE(iniValue("UpdateVer/FontName").toString(),
             ostrivane::UiCache_GetString(QStringLiteral("UI"), QStringLiteral("FontName"), QStringLiteral("Arial")));
    QCOMPARE(ostrivane::Update_LocalVer(), QStringLiteral("2.0.1"));
}

void TestUpdates::latestVersionFromAWorkerThread()
{
    QString version;
    bool result = false;
    // The lambda writes to the two locals from the other thread. They may be read only after
    // wait() has succeeded, which is why its result is checked first.
    std::unique_ptr<QThread> worker(QThread::create([&] { result = ostrivane::Update_GetLatestVer(version); }));
    worker->start();
    QVERIFY(worker->wait(kWaitMs));
    QVERIFY(result);
    QCOMPARE(version, QStringLiteral("1.2.3"));
    // The call arrives on the thread that asked, not moved to the GUI thread, with a cleared
    // buffer of 128 characters.
    QCOMPARE(stubCalls(), QStringList {QStringLiteral("VNRGetLatestVer cap=128 zeroed=1 thread=worker")});
    // Asking for the version writes nothing.
    QVERIFY(!QFile::exists(ostrivane::Update_IniPath()));
}

void TestUpdates::aFullBufferGivesA127CharacterText()
{
    // Makes the stub fill the buffer to its end. Of the 128 characters one is needed for the
    // terminator, so 127 must come back.
    qputenv("QUORIX_UPDATE_STUB_VERSION", "FILL");
    QString version;
    QVERIFY(ostrivane::Update_GetLatestVer(version));
    QCOMPARE(version.size(), 127);
    QVERIFY(version.startsWith(QLatin1String("0123456789")));

    // A long text handed to the library arrives cut to 127 characters and terminated.
    QWidget parent;
    // The same limit in the other direction: 200 characters go in and 127 reach the library. The
    // second text is short and has to arrive whole, which shows that the cut did not spill into
    // it.
    ostrivane::Update_UpdateToVer(&parent, QString(200, QLatin1Char('a')), QStringLiteral("b"));
    const QStringList calls = stubCalls();
    // The version query above is entry 0 of the log, so the update call is entry 1.
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(1), QStringLiteral("VNRUpdateToVer parent=%1 first=%2 second=b thread=gui")
                              .arg(quintptr(&parent), 0, 16)
                              .arg(QString(127, QLatin1Char('a'))));
}

// The partial library can be loaded but lacks the check function. The result is the same 0 as
// without a library, and the ini must not appear either: the look keys may be written only once it
// is known that there is a function to call.
void TestUpdates::aLibraryWithoutTheCheckIsNotCalled()
{
    ostrivane::Update_SetDllPathForTests(QStringLiteral(QUORIX_UPDATE_STUB_PARTIAL));
    QWidget parent;
    QCOMPARE(ostrivane::Update_CheckUpdate(16, &parent, QStringLiteral("en_US")), 0);
    QVERIFY(stubCalls().isEmpty());
    QVERIFY(!QFile::exists(ostrivane::Update_IniPath()));
    // Its other export still answers.
    QString version;
    QVERIFY(ostrivane::Update_GetLatestVer(version));
    QCOMPARE(version, QStringLiteral("1.2.3"));
}

// The library built beside the program: the latest version is what updater.ini says, and the
// user's check only shows a message.
void TestUpdates::realLibraryReportsOnlyTheIniVersion()
{
    ostrivane::Update_SetDllPathForTests(QStringLiteral(QUORIX_UPDATE_PLUGIN));
    QString version = QStringLiteral("x");
    // init has removed the ini, so the library has no version to report: the call returns false
    // and the marker text is emptied.
    QVERIFY(!ostrivane::Update_GetLatestVer(version));
    QCOMPARE(version, QString());

    // With LocalVer alone the library reports that version as the latest, 2.0.1. Latest and
    // installed are then equal, and the check below returns 0 for no update.
    quorix::test::writeStamped(ostrivane::Update_IniPath(), "[UpdateVer]\nLocalVer=2.0.1\n");
    QVERIFY(ostrivane::Update_GetLatestVer(version));
    QCOMPARE(version, QStringLiteral("2.0.1"));
    QWidget parent;
    QCOMPARE(ostrivane::Update_CheckUpdate(3, &parent, QStringLiteral("en_US")), 0);

    quorix::test::writeStamped(ostrivane::Update_IniPath(),
                               "[UpdateVer]\nLocalVer=2.0.1\nLatestVer=2.1.0\nDownloadPage=https://example.org/d\n");
    // LatestVer now takes precedence over LocalVer. As 2.1.0 is above 2.0.1, the checks below
    // return 1.
    QVERIFY(ostrivane::Update_GetLatestVer(version));
    QCOMPARE(version, QStringLiteral("2.1.0"));
    // The silent check shows nothing.
    QCOMPARE(ostrivane::Update_CheckUpdate(3, &parent, QStringLiteral("en_US")), 1);
    // The message box would be a child of the window passed in, so searching that window is enough
    // to show that mode 3 opened none.
    QVERIFY(!parent.findChild<QMessageBox*>());
    // The user's check names the version and the page, and leaves the rest to the user.
    QCOMPARE(ostrivane::Update_CheckUpdate(16, &parent, QStringLiteral("en_US")), 1);
    // The check has already returned while its box is still open, so the box does not block the
    // caller. It is found by its object name and has to be closed here.
    auto* box = parent.findChild<QMessageBox*>(QStringLiteral("updateCheckMessage"));
    QVERIFY(box);
    QVERIFY2(box->text().contains(QLatin1String("2.1.0"))
                 && box->text().contains(QLatin1String("https://example.org/d")),
             qPrintable(box->text()));
    box->close();
    // The look keys were written for it; LocalVer kept.
    QCOMPARE(iniValue("UpdateVer/LocalVer").toString(), QStringLiteral("2.0.1"));
    QVERIFY(iniValue("UpdateVer/FontName").isValid());
}

// ---- Firmware versions ---------------------------------------------------------------------------

void TestUpdates::firmwareVersionsDiffer_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("differs");
    QTest::addColumn<bool>("warned");
    QTest::newRow("fourth part differs") << "1.19.5.4"
                                         << "1.19.5.3" << true << false;
    QTest::newRow("third part differs") << "1.19.6.3"
                                        << "1.19.5.3" << false << false;
    QTest::newRow("equal") << "1.19.5.3"
                           << "1.19.5.3" << false << false;
    QTest::newRow("older fourth part") << "1.19.5.2"
                                       << "1.19.5.3" << true << false;
    QTest::newRow("three parts") << "1.19.5"
                                 << "1.19.5.3" << false << true;
    QTest::newRow("five parts on the device") << "1.19.5.4"
                                              << "1.19.5.3.1" << false << true;
}

void TestUpdates::firmwareVersionsDiffer()
{
    QFETCH(QString, server);
    QFETCH(QString, device);
    QFETCH(bool, differs);
    QFETCH(bool, warned);
    // The expectation has to be registered before the call that logs the warning.
    if (warned)
        quorix::test::expectWarning(QStringLiteral("Invalid version format!"));
    QCOMPARE(fpgaVersionDiffers(server, device), differs);
}

// ---- Upgrade on the simulated controller ------------------------------------------------------

void TestUpdates::upgradeOnTheSimulator_data()
{
    // The result and error columns are 0 for success. Protocols 1 and 258 reach the controller
    // unchanged, while the unknown 3 is replaced by 2. The checksum row expects -1, since that
    // file must be refused before the controller hears of it.
    QTest::addColumn<int>("protocol");
    QTest::addColumn<uint>("crcXor");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("protocolUsed"); // -1: the controller is not asked to upgrade
    QTest::newRow("protocol 1") << 1 << 0u << 0 << 0 << 1;
    QTest::newRow("protocol 258") << 258 << 0u << 0 << 0 << 258;
    QTest::newRow("unknown protocol 3 upgrades with 2") << 3 << 0u << 0 << 0 << 2;
    QTest::newRow("wrong checksum") << 2 << 1u << int(kErrUpdateFPGAFailed) << int(FPGAUpdateCrc) << -1;
}

void TestUpdates::upgradeOnTheSimulator()
{
    QFETCH(int, protocol);
    QFETCH(uint, crcXor);
    QFETCH(int, result);
    QFETCH(int, error);
    QFETCH(int, protocolUsed);
    FirmwareFile file;
    file.protocol = uint16_t(protocol);
    file.crcXor = crcXor;
    // The protocol number doubles as the fourth version part, so the successful rows install
    // different versions, for instance 1.19.5.258. A version left over from the row before would
    // not pass for the new one.
    file.version = {1, 19, 5, uint16_t(protocol)};
    // The name has a space and characters outside ASCII on purpose: the path must reach the
    // controller unchanged, which is compared below.
    const QString path = pathIn(QStringLiteral("固件 %1.brbf").arg(QTest::currentDataTag()));
    QVERIFY(file.write(path));
    BoardInfo before;
    const auto device = ZurDevMgr::instance()->getCurrentDev();
    // Read before the upgrade, so that a refused file can be shown to have left the controller's
    // version as it was.
    device->getMarkCtrl()->getBoardInfo(before);

    FPGAUpdateError e = FPGAUpdateOk;
    QCOMPARE(upgradeFpgaFile(path, device, &e), result);
    QCOMPARE(int(e), error);
    const auto calls = m_sim->upgradeCalls();
    BoardInfo after;
    device->getMarkCtrl()->getBoardInfo(after);
    if (protocolUsed < 0) {
        QVERIFY(calls.empty());
        QCOMPARE(after.fwVersion.toString(), before.fwVersion.toString());
    } else {
        QCOMPARE(calls.size(), size_t(1));
        // Each recorded call is a pair: the protocol used, then the path of the file.
        QCOMPARE(calls.front().first, protocolUsed);
        QCOMPARE(QString::fromStdString(calls.front().second), path);
        QCOMPARE(QString::fromStdString(after.fwVersion.toString()), file.versionText());
    }
}

// A refused file reaches no upgrade and says why, next to the failure itself.
void TestUpdates::failedUpgradeShowsBothTexts()
{
    QStringList seen;
    // The hook answers in place of the user and records kind, title and text of each box. A
    // message is answered with Ok; other kinds, here the wait box, get 0.
    DialogAnswerHook::setForTests([&seen](const BoxRequest& r) {
        seen << QStringLiteral("%1|%2|%3").arg(int(r.kind)).arg(r.title, r.text);
        return r.kind == BoxRequest::Message ? int(CMessageBox::Ok) : 0;
    });
    // Plain text under a firmware extension fails at the file header, before any checksum comes
    // into play.
    const QString notFirmware = pathIn(QStringLiteral("notes.rbf"));
    QVERIFY(quorix::test::writeAll(notFirmware, "just some text, not a firmware file"));
    QWidget parent;
    QVERIFY(!FpgaUpgrade::run(&parent, notFirmware, ZurDevMgr::instance()->getCurrentDev(),
                              QStringLiteral("keep it connected"), QStringLiteral("upgrading")));
    // The expected message has two lines: the general failure first, then the reason found in the
    // file.
    const QString expected = Translate::sdkErrorText(int(kErrUpdateFPGAFailed)) + "\n"
                             + Translate::fpgaUpgradeErrorText(FPGAUpdateBadHeader);
    // Comparing the whole list fixes the order and the number of boxes: the wait box comes first,
    // then a single message.
    QCOMPARE(seen, (QStringList {QStringLiteral("%1|upgrading|keep it connected").arg(int(BoxRequest::Wait)),
                                 QStringLiteral("%1|Tip|%2").arg(int(BoxRequest::Message)).arg(expected)}));
    QVERIFY(m_sim->upgradeCalls().empty());
    // Without a file error there is no reason to add, so the text stays at the one line for the
    // result code.
    QCOMPARE(FpgaUpgrade::failureText(int(kErrBusy), FPGAUpdateOk), Translate::sdkErrorText(int(kErrBusy)));
}

// ---- The version worker of the device settings ------------------------------------------------

void TestUpdates::versionWorkerFetchesBothVersions()
{
    quorix::test::LocalHttpPeer service(true, [](const quorix::test::HttpExchange&) {
        quorix::test::HttpAnswer a;
        a.body = R"({"code":200,"data":[{"version":"X-1.19.5.4","fileUrl":"https://127.0.0.1:1/fw.brbf"}]})";
        return a;
    });
    ostrivane::AppCfg_SetString(QStringLiteral("Update"), QStringLiteral("FirmwareServer"), service.url("/"));
    // Puts the unreachable address back even if a check fails, so that later tests do not ask a
    // server that is already gone.
    const auto restore = qScopeGuard([] {
        ostrivane::AppCfg_SetString(QStringLiteral("Update"), QStringLiteral("FirmwareServer"),
                                    QStringLiteral("https://127.0.0.1:9"));
    });
    qputenv("QUORIX_UPDATE_STUB_VERSION", "2.3.4");
    // Created without a parent and not deleted here, because the thread deletes itself. The
    // QPointer beside it turns null at that moment and so serves as the sign of completion.
    auto* worker = new DeviceSettingsWorkThread;
    QPointer<DeviceSettingsWorkThread> alive(worker);
    QList<int> events;
    QStringList latestSeen;
    // With this object as context the lambda runs in the test's thread even when the signal comes
    // from the worker, so the lists need no lock. The connection has to exist before start(), or
    // an early event could be missed.
    connect(worker, &DeviceSettingsWorkThread::finishEvent, this, [&](int event) {
        events << event;
        latestSeen << DeviceSettingsWorkThread::latestSoftwareVersion();
    });
    worker->start(QThread::InheritPriority);
    QTRY_VERIFY_WITH_TIMEOUT(!alive, kWaitMs); // it deletes itself once done
    // Event 0 reports the software version and event 1 the firmware. The latest version is noted
    // at each event, so the next check proves that it was already in place when event 0 arrived.
    QCOMPARE(events, (QList<int> {0, 1}));
    QCOMPARE(latestSeen.first(), QStringLiteral("2.3.4"));
    QCOMPARE(QString::fromStdString(UiParam::get().fpgaAppVer), QStringLiteral("1.19.5.4"));
    QCOMPARE(stubCalls(), QStringList {QStringLiteral("VNRGetLatestVer cap=128 zeroed=1 thread=worker")});
}

// ---- The versions of the device settings -------------------------------------------------------

void TestUpdates::deviceSettingsOfferTheUpdate_data()
{
    // A null latest version and an empty installed one are special values: the first stands for no
    // library, the second for no recorded version. The numeric row has 2.10.0 installed against
    // 2.9.9; since 10 is above 9 nothing is offered, whereas a comparison as text would have
    // offered it.
    QTest::addColumn<QString>("installed");
    QTest::addColumn<QString>("latest"); // null: no update library
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("button"); // empty: hidden
    QTest::addColumn<bool>("offered");
    const QString update = DeviceSettings::tr("Software updates");
    const QString latest = DeviceSettings::tr("Currently the latest version");
    QTest::newRow("a newer fourth part") << "2.1.0"
                                         << "V2.1.0.3"
                                         << "V2.1.0.3" << update << true;
    QTest::newRow("the same") << "2.1.0.3"
                              << "2.1.0.3"
                              << "2.1.0.3" << latest << false;
    QTest::newRow("parts compare as numbers") << "2.10.0"
                                              << "2.9.9"
                                              << "2.9.9" << latest << false;
    // Before the updater ever ran the program's own version stands for the installed one.
    const QString own = QString::fromStdString(utils::Version::g_sdkBuildVersion.toString());
    QTest::newRow("nothing recorded, a newer one") << ""
                                                   << "99.0"
                                                   << "99.0" << update << true;
    QTest::newRow("nothing recorded, this one") << "" << own << own << latest << false;
    QTest::newRow("no library") << "2.0.0" << QString() << "?.?.?"
                                << "" << false;
}

void TestUpdates::deviceSettingsOfferTheUpdate()
{
    QFETCH(QString, installed);
    QFETCH(QString, latest);
    QFETCH(QString, shown);
    QFETCH(QString, button);
    QFETCH(bool, offered);
    if (!installed.isEmpty())
        quorix::test::writeStamped(ostrivane::Update_IniPath(), "[UpdateVer]\nLocalVer=" + installed.toUtf8() + "\n");
    // The path is one where no library lies. It must not be empty, because an empty path means the
    // program's own folder. Library path and version have to be set before the dialog is built,
    // since the dialog asks for the version by itself.
    if (latest.isNull())
        ostrivane::Update_SetDllPathForTests(pathIn(QStringLiteral("nowhere/DllUpdateCheck")));
    else
        qputenv("QUORIX_UPDATE_STUB_VERSION", latest.toUtf8());

    DeviceSettings dialog;
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("versionCode_lab_3"));
    auto* offer = dialog.findChild<QPushButton*>(QStringLiteral("versionCode_ptn"));
    const QString own = QString::fromStdString(utils::Version::g_sdkBuildVersion.toString());
    QVERIFY(!own.isEmpty());
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("versionCode_lab_2"))->text(),
             installed.isEmpty() ? own : installed);
    // The latest version comes in after construction, so this wait also has to precede the checks
    // of the button. The installed version is there at once and is compared without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(label->text(), shown, kWaitMs);
    // The dialog is not shown here, so isVisible() would be false for each child. isHidden() tells
    // whether the button itself was hidden.
    QCOMPARE(offer->isHidden(), button.isEmpty());
    if (!button.isEmpty()) {
        QCOMPARE(offer->text(), button);
        QCOMPARE(offer->isEnabled(), offered);
    }

    // Only an offered update asks the library, with mode 16, the dialog and the language.
    QFile::remove(stubLog());
    // click() does nothing on a disabled button, so without this line the rows without an offer
    // would pass whatever the handler did. Enabled by force, the handler itself has to decline.
    offer->setEnabled(true);
    offer->click();
    // The cast to QWidget* comes before the cast to a number because the address of a base class
    // part may differ from that of the whole object.
    const QString asked = QStringLiteral("VNRCheckUpdate mode=16 parent=%1 lang=en_US thread=gui")
                              .arg(quintptr(static_cast<QWidget*>(&dialog)), 0, 16);
    QCOMPARE(stubCalls(), offered ? QStringList {asked} : QStringList());
}

void TestUpdates::installedVersionChangeIsNoticedOnce()
{
    quorix::test::writeStamped(ostrivane::Update_IniPath(), "[UpdateVer]\nLocalVer=2.0.0\n");
    qputenv("QUORIX_UPDATE_STUB_VERSION", "2.1.0");
    DeviceSettings dialog;
    auto* installed = dialog.findChild<QLabel*>(QStringLiteral("versionCode_lab_2"));
    auto* offer = dialog.findChild<QPushButton*>(QStringLiteral("versionCode_ptn"));
    // The offer has to be up before the ini is rewritten; only then does the test see the change
    // from an offered update to an installed one.
    QTRY_COMPARE_WITH_TIMEOUT(offer->text(), DeviceSettings::tr("Software updates"), kWaitMs);

    // The outside updater has installed the new version.
    quorix::test::writeStamped(ostrivane::Update_IniPath(), "[UpdateVer]\nLocalVer=2.1.0\n");
    // Nothing in the dialog is touched: it has to notice the rewritten ini by itself, and
    // installed and latest are then both 2.1.0.
    QTRY_COMPARE_WITH_TIMEOUT(installed->text(), QStringLiteral("2.1.0"), kWaitMs);
    QCOMPARE(offer->text(), DeviceSettings::tr("Currently the latest version"));
    QVERIFY(!offer->isEnabled());

    // The watch has stopped: a second change stays unseen past the next tick the watch would have
    // made (every second, a coarse timer: up to 5 % late).
    quorix::test::writeStamped(ostrivane::Update_IniPath(), "[UpdateVer]\nLocalVer=2.2.0\n");
    // One second plus 5 % makes 1050 ms for the latest possible tick; 1100 leaves 50 ms to spare.
    quorix::test::waitPast(1100);
    QCOMPARE(installed->text(), QStringLiteral("2.1.0"));
}

void TestUpdates::onlineFirmwareOnlyAfterACompleteDownload_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("not found") << "/missing" << false;
    QTest::newRow("served") << "/fw.brbf" << true;
}

void TestUpdates::onlineFirmwareOnlyAfterACompleteDownload()
{
    QFETCH(QString, path);
    QFETCH(bool, upgraded);
    FirmwareFile firmware;
    firmware.version = {1, 19, 5, 8};
    // Only /fw.brbf is served, with a valid firmware file as body. The path of the other row,
    // /missing, gets the 404.
    quorix::test::LocalHttpPeer server(true, [&firmware](const quorix::test::HttpExchange& e) {
        quorix::test::HttpAnswer a;
        if (e.path == "/fw.brbf")
            a.body = firmware.bytes();
        else
            a.status = "404 Not Found";
        return a;
    });
    // Sets version and address directly, as if a firmware list had already been read, so the test
    // needs no list service.
    UiParam::update([&](UiParam& p) {
        p.fpgaAppVer = "1.19.5.8";
        p.fpgaAppVerUrl = server.url(path).toStdString();
    });
    QList<int> exits;
    // A successful upgrade ends the program. The replacement only notes the exit code, so the test
    // process goes on, and the guard removes it because it captures a local list.
    AppShell::setExitFunctionForTests([&exits](int code) { exits << code; });
    const auto restore = qScopeGuard([] { AppShell::setExitFunctionForTests(nullptr); });
    QStringList messages;
    DialogAnswerHook::setForTests([&messages](const BoxRequest& r) {
        if (r.kind == BoxRequest::Message)
            messages << r.text;
        return r.kind == BoxRequest::Message ? int(CMessageBox::Ok) : 0;
    });

    if (!upgraded)
        quorix::test::expectCritical(QRegularExpression(QStringLiteral("curl_easy_perform\\(\\) failed: .*404")));
    DeviceSettings dialog;
    // Download and upgrade are over when click() returns, so the counts below are read without
    // waiting. Only the exit comes later, through the event loop.
    dialog.findChild<QPushButton*>(QStringLiteral("fpga_ptn"))->click();
    QCOMPARE(server.received.size(), 1);
    QCOMPARE(m_sim->upgradeCalls().size(), size_t(upgraded ? 1 : 0));
    QCOMPARE(messages.size(), 1); // the download's failure, or the upgrade's success
    if (upgraded) {
        QCOMPARE(messages.first(), FpgaUpgrade::tr("Upgrade successful, please power off and restart"));
        QTRY_COMPARE_WITH_TIMEOUT(exits, QList<int> {0}, kWaitMs);
    } else {
        // Gives a wrongly scheduled exit time to show up; an immediate check would pass too early.
        QTest::qWait(100);
        QVERIFY(exits.isEmpty());
    }
}

// ---- The about box ---------------------------------------------------------------------------

void TestUpdates::aboutTitle_data()
{
    // The title is looked up in the order edition label, common label, AboutLabel of the current
    // language's section, and last a built-in text. An empty Label counts as missing, which is how
    // the third row reaches the language section.
    QTest::addColumn<QByteArray>("edition");
    QTest::addColumn<QByteArray>("common");
    QTest::addColumn<QString>("title");
    QTest::newRow("edition label") << QByteArray("[About]\nLabel=Edition Box\n")
                                   << QByteArray("[About]\nLabel=Common\n[L_tr_en]\nAboutLabel=Lang\n")
                                   << "Edition Box";
    QTest::newRow("common label") << QByteArray() << QByteArray("[About]\nLabel=Common\n[L_tr_en]\nAboutLabel=Lang\n")
                                  << "Common";
    QTest::newRow("language label") << QByteArray("[About]\nLabel=\n")
                                    << QByteArray("[About]\nLabel=\n[L_tr_en]\nAboutLabel=Lang\n") << "Lang";
    QTest::newRow("nothing") << QByteArray() << QByteArray("[UI]\nOther=1\n") << "Morvanta";
}

void TestUpdates::aboutTitle()
{
    QFETCH(QByteArray, edition);
    QFETCH(QByteArray, common);
    QFETCH(QString, title);
    const QString editionIni = ostrivane::Path_OemIni(false);
    const QString commonIni = ostrivane::Path_OemIni(true);
    // The test overwrites the ini files the program itself reads, so their bytes are kept and
    // written back by the guard, which is set up before the first write.
    const QByteArray editionBefore = quorix::test::readBytes(editionIni);
    const QByteArray commonBefore = quorix::test::readBytes(commonIni);
    const auto restore = qScopeGuard([&] {
        quorix::test::writeStamped(editionIni, editionBefore);
        quorix::test::writeStamped(commonIni, commonBefore);
    });
    quorix::test::writeStamped(editionIni, edition);
    quorix::test::writeStamped(commonIni, common);
    AboutDialog dialog;
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_2"))->text(), title);
}

void TestUpdates::aboutShowsTheBuildDateAndClosesWithOne()
{
    AboutDialog dialog;
    dialog.show();
    // The visibility checks below mean something only once the dialog is on screen, since children
    // of an unshown window count as invisible.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const auto* date = dialog.findChild<QLabel*>(QStringLiteral("label_app_bulid"));
    QVERIFY(date->isVisible());
    // The label has single spaces, as in "Jan 5 2024". __DATE__ pads one-digit days with a second
    // space, so it has to be simplified before it fits this pattern or the date format used below.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} \\d{1,2} \\d{4}$")).match(date->text()).hasMatch(),
             qPrintable(date->text()));
    // The library's own build day: a real date, not after this test was built (the two may be
    // compiled on different days, and a compiler cache keeps the day an object was first made).
    const QDate built = QLocale::c().toDate(date->text(), QStringLiteral("MMM d yyyy"));
    QVERIFY2(built.isValid(), qPrintable(date->text()));
    QVERIFY(built <= QLocale::c().toDate(QString::fromLatin1(__DATE__).simplified(), QStringLiteral("MMM d yyyy")));
    // With a controller attached the firmware is known, and still only title and date show.
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("label_fpga_version"))->text().count(QLatin1Char('.')), 3);
    for (const char* hidden : {"label_6", "label_3", "label_app_version", "label_4", "label_fpga_version",
                               "btn_app_update", "btn_fpga_update"})
        QVERIFY2(!dialog.findChild<QWidget*>(QLatin1String(hidden))->isVisible(), hidden);
    dialog.hide();

    QList<int> results;
    for (const bool escape : {false, true}) {
        AboutDialog box;
        // exec() blocks, so the action is queued beforehand and runs inside the dialog's own event
        // loop. The close button must give 1 and Escape 0.
        QTimer::singleShot(0, &box, [&box, escape] {
            if (escape)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                box.findChild<QPushButton*>(QStringLiteral("buttonClose"))->click();
        });
        results << box.exec();
    }
    QCOMPARE(results, (QList<int> {1, 0}));
}

// ---- On the main window ------------------------------------------------------------------------

void TestUpdates::upgradeOnTheMainWindowClosesItNormally()
{
    MainWindow* window = nullptr;
    // The helper hands the window back through the reference. It is checked right after, because
    // everything below dereferences it.
    marktest::openWindowOnSimulator(window, m_sim);
    QVERIFY(window && window->isVisible());
    QList<int> exits;
    AppShell::setExitFunctionForTests([&exits](int code) { exits << code; });
    const auto restore = qScopeGuard([] { AppShell::setExitFunctionForTests(nullptr); });

    // A saved document with an unsaved change.
    DocViewDock* dock = window->docViewDock();
    QVERIFY(dock->openDoc(QString(), true));
    const QString docPath = pathIn(QStringLiteral("kept.orzr"));
    QVERIFY(dock->saveAsPath(dock->currentDoc(), docPath));
    // The edit follows the save, so the file on disk lags behind the document. Its bytes are taken
    // now and must differ at the end, which proves that closing the window saved the change.
    kit::editDocument(dock->currentDoc());
    const QByteArray savedBefore = quorix::test::readBytes(docPath);

    FirmwareFile firmware;
    firmware.version = {1, 19, 6, 1};
    const QString good = pathIn(QStringLiteral("good.brbf"));
    QVERIFY(firmware.write(good));
    // A copy with a spoilt checksum and a version of its own, so that it could not pass for the
    // good file if it were installed after all.
    FirmwareFile wrongCrc = firmware;
    wrongCrc.version = {9, 9, 9, 9};
    wrongCrc.crcXor = 0x80;
    const QString bad = pathIn(QStringLiteral("bad.brbf"));
    QVERIFY(wrongCrc.write(bad));

    // A dialog's firmware button, as the user would press it, once, with one file each time.
    QStringList seen;
    QList<FilePreviewDialog::FileRequest> fileRequests;
    QString nextFile;
    QString dialogName = QStringLiteral("AboutDialog");
    QString buttonName = QStringLiteral("btn_fpga_update");
    // The hook reads dialogName, buttonName and nextFile by reference, so changing these variables
    // is enough to steer the next round. It is entered again while click() runs, for the boxes
    // that the button opens.
    DialogAnswerHook::setForTests([&](const BoxRequest& r) {
        seen << QStringLiteral("%1|%2").arg(int(r.kind)).arg(r.text);
        switch (r.kind) {
        case BoxRequest::Dialog:
            if (r.box->objectName() == dialogName) {
                // Cleared before the click, so a further request for the same dialog does not
                // press the button a second time.
                dialogName.clear();
                r.box->findChild<QPushButton*>(buttonName)->click();
            }
            return 0;
        case BoxRequest::Wait:
            return 0;
        default:
            // The success or failure note, then the quit question and the save prompt: yes.
            return r.buttons & CMessageBox::Yes ? int(CMessageBox::Yes) : int(CMessageBox::Ok);
        }
    });
    FilePreviewDialog::setFileNameHookForTests([&](const FilePreviewDialog::FileRequest& r) {
        fileRequests << r;
        return nextFile;
    });

    // The wrong checksum first: refused before the controller is asked; the window stays.
    nextFile = bad;
    // The about box keeps this button hidden, but click() works on a hidden button as long as it
    // is enabled.
    window->slot_about();
    QCOMPARE(fileRequests.size(), 1);
    QCOMPARE(fileRequests.first().filter, QStringLiteral("FPGA(*.rbf *.brbf)"));
    // Emptied so that the count after the second round covers that round alone.
    fileRequests.clear();
    QVERIFY(m_sim->upgradeCalls().empty());
    QVERIFY2(seen.join(';').contains(Translate::fpgaUpgradeErrorText(FPGAUpdateCrc)), qPrintable(seen.join(';')));
    // Leaves time for a late exit before its absence is checked.
    QTest::qWait(100);
    QVERIFY(exits.isEmpty());
    QVERIFY(window->isVisible());

    // The valid file from the device settings: the wait box while it runs, the note, then the main
    // window's own close.
    seen.clear();
    nextFile = good;
    dialogName = QStringLiteral("DeviceSettings");
    buttonName = QStringLiteral("fpga_ptn_local");
    {
        // The dialog is a stack object with the window as parent. The braces end it before the
        // wait for the exit, so it is gone by the time the window could be destroyed and delete
        // its children.
        DeviceSettings settings(window);
        // The hook answers 0 for a dialog, so Accepted has to come from the dialog itself after
        // the upgrade.
        QCOMPARE(settings.exec(), int(QDialog::Accepted));
    }
    QTRY_COMPARE_WITH_TIMEOUT(exits, QList<int> {0}, kWaitMs);
    QVERIFY(!window->isVisible());
    // One call over both rounds: the file with the wrong checksum did not reach the controller.
    QCOMPARE(m_sim->upgradeCalls().size(), size_t(1));
    QCOMPARE(fileRequests.size(), 1);
    QCOMPARE(fileRequests.first().caption, DeviceSettings::tr("Open File"));
    const int waitAt = seen.indexOf(
        QStringLiteral("%1|%2").arg(int(BoxRequest::Wait)).arg(DeviceSettings::tr("保持设备连接，请勿断电！！！")));
    const int noteAt = seen.indexOf(QStringLiteral("%1|%2")
                                        .arg(int(BoxRequest::Message))
                                        .arg(FpgaUpgrade::tr("Upgrade successful, please power off and restart")));
    // The prompt goes on after the colon with text that is not compared, hence a pattern instead
    // of an exact entry. The bar is escaped because it would otherwise separate alternatives.
    const int saveAt
        = seen.indexOf(QRegularExpression(QStringLiteral("%1\\|%2:.*")
                                              .arg(int(BoxRequest::Message))
                                              .arg(DocViewDock::tr("File has changed, would you like to save file"))));
    // indexOf() gives -1 for a missing entry. As waitAt is at least 0 and the others must be
    // greater, this one condition proves both the presence and the order of the three boxes.
    QVERIFY2(waitAt >= 0 && waitAt < noteAt && noteAt < saveAt, qPrintable(seen.join(';')));
    // The change was saved at the prompt, not lost.
    QVERIFY(quorix::test::readBytes(docPath) != savedBefore);

    // The next start: the controller reports the new firmware.
    QVERIFY(ZurSim::instance()->reloadConfiguration());
    quorix::test::DeviceRecorder recorder;
    const std::shared_ptr<ZurClientProcess> client = ZurClientProcess::createClient(&recorder);
    QVERIFY(client);
    // Fetched again after the reload instead of using m_sim, which belongs to the state before it.
    const auto sim = ZurSim::instance()->controllers().front();
    QCOMPARE(ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
    BoardInfo board;
    QCOMPARE(ZurDevMgr::instance()->getCurrentDev()->getMarkCtrl()->getBoardInfo(board), kErrSuccess);
    QCOMPARE(QString::fromStdString(board.fwVersion.toString()), firmware.versionText());
    // The client was created with a pointer to the local recorder, so it has to be taken down
    // before the recorder goes out of scope.
    ZurClientProcess::destroyAll();
}

// The application object has to exist before the tests build their first widget, so both calls
// come before the test object is run.
int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestUpdates test;
    return quorix::test::exec(&test, argc, argv);
}

#include "tst_updates.moc"
