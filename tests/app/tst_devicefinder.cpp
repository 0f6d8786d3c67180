// The device finder against the simulated controller: the order in which board types are tried,
// the board remembered in uiparam.cfg, the retry after a fresh search, the failure message,
// attach and detach reports (also one that arrives while an opening runs) and the search result.

#include "DeviceRecorder.h"
#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "shell/CApp.h"
#include "shell/MesObject.h"
#include "shell/SingleDeviceFinderManage.h"
#include "utils/SdkError.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "widgets/controls/WaitingDialog.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurFindDev.h"
#include "zurDI/ZurSim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

constexpr int kWaitMs = 20000; // generous: only a failing test waits this long

// The board types the finder tried, from its own log lines.
QMutex s_logMutex;
QStringList s_attempts;
int s_openings = 0;
QtMessageHandler s_previousHandler = nullptr;

void recordFinderLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && qstrcmp(context.category, "quorix.finder") == 0) {
        QMutexLocker lock(&s_logMutex);
        if (message.startsWith(QLatin1String("openDevice: board ")))
            s_attempts << message.mid(18, 4);
        else if (message.startsWith(QLatin1String(">> openDevices")))
            ++s_openings;
    }
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

QStringList takeAttempts()
{
    QMutexLocker lock(&s_logMutex);
    QStringList out;
    out.swap(s_attempts);
    return out;
}

int attemptCount()
{
    QMutexLocker lock(&s_logMutex);
    return s_attempts.size();
}

int openings()
{
    QMutexLocker lock(&s_logMutex);
    return s_openings;
}

QString uiParamFile()
{
    return quorix::test::configDir() + QStringLiteral("/uiparam.cfg");
}

int storedBoard()
{
    QFile f(uiParamFile());
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return QJsonDocument::fromJson(f.readAll()).object().value("lastConnectedBoard").toInt();
}

std::shared_ptr<ZurDev> current()
{
    return ZurDevMgr::instance()->getCurrentDev();
}

} // namespace

class TestDeviceFinder : public QObject {
    Q_OBJECT

    SingleDeviceFinderManage* finder = nullptr;
    QStringList messages; // boxes shown, answered with OK

    // Closes every controller and makes the simulation one controller of `board` (or none).
    bool simulate(int board)
    {
        if (const auto dev = current())
            ZurDevMgr::instance()->removeDev(dev);
        const QString path = quorix::test::tempRoot() + QStringLiteral("/sim-%1.json").arg(board);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        f.write(board ? QStringLiteral("{\"controllers\": [{\"board\": %1}]}").arg(board).toUtf8()
                      : QByteArray("{\"controllers\": []}"));
        f.close();
        qputenv("QUORIX_SIM_CONFIG", QFile::encodeName(path));
        return ZurSim::instance()->reloadConfiguration()
               && ZurSim::instance()->controllers().size() == (board ? 1u : 0u);
    }

    DevPar simDevice() { return ZurSim::instance()->controllers().front()->devPar(); }

    void setLastBoard(int board)
    {
        UiParam::update([board](UiParam& p) { p.lastConnectedBoard = board; });
        QCOMPARE(UiParam::instance()->save(), kErrSuccess);
        QVERIFY(QFile::remove(uiParamFile())); // so that a save shows
    }

    // The simulated controller refuses to open as a board type it is not; the device manager logs
    // each refused attempt (on the thread that opens).
    void expectRefusedBoards(const QStringList& attempts, int simBoard)
    {
        for (const QString& board : attempts) {
            if (board.toInt() != simBoard)
                quorix::test::expectWarning(QStringLiteral("opening %1 as board %2 failed (0x300000)")
                                                .arg(QString::fromStdString(simDevice().mac), board));
        }
    }

    // What the device status panel would see: the finder is back to "no device".
    void detachAll()
    {
        if (SingleDeviceFinderManage::devicePresent())
            finder->on_attachDetach(DevPar(), false);
    }

    // Message boxes are noted and confirmed; the wait boxes run to their end.
    void answerWithOk()
    {
        DialogAnswerHook::setForTests([this](const BoxRequest& r) {
            if (r.kind == BoxRequest::Message)
                messages << r.text;
            return r.kind == BoxRequest::Message ? int(CMessageBox::Ok) : 1;
        });
    }

    // Records what the start-up shows of the finder: "link" when a link report reaches a window,
    // "message" for a message box, each with " over the wait box" while one is shown; and counts
    // the wait boxes.
    QMetaObject::Connection startupLink;
    int waitBoxes = 0;
    static QString overWaitBox()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<WaitingDialog*>(w) && w->isVisible())
                return QStringLiteral(" over the wait box");
        return QString();
    }
    [[nodiscard]] auto watchStartup(QStringList& seen)
    {
        // As at a program start: nothing known yet, so the controller present is reported.
        ZurFindDev::instance()->unInit();
        waitBoxes = 0;
        DialogAnswerHook::setForTests([this, &seen](const BoxRequest& r) {
            if (r.kind == BoxRequest::Wait)
                ++waitBoxes;
            if (r.kind != BoxRequest::Message)
                return 1;
            messages << r.text;
            seen << QStringLiteral("message") + overWaitBox();
            return int(CMessageBox::Ok);
        });
        startupLink = connect(CApp::instance()->mesObject(), &MesObject::signal_devLink, this,
                              [&seen](DevPar, bool ok) { seen << (ok ? "link" : "unlink") + overWaitBox(); });
        return qScopeGuard([this] {
            finder->releaseStartup();
            disconnect(startupLink);
            ZurFindDev::instance()->unInit();
            answerWithOk();
        });
    }

    // Waits as a GUI thread busy building a window does: no event is delivered meanwhile.
    template <typename F> static bool waitWithoutEvents(F done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < kWaitMs)
            QThread::msleep(5);
        return done();
    }

private slots:
    void initTestCase()
    {
        s_previousHandler = qInstallMessageHandler(recordFinderLog);
        finder = SingleDeviceFinderManage::instance();
        QVERIFY(finder);
        answerWithOk();
    }

    void cleanupTestCase()
    {
        DialogAnswerHook::setForTests(nullptr);
        ZurFindDev::instance()->unInit();
        qInstallMessageHandler(s_previousHandler);
    }

    void init()
    {
        detachAll();
        takeAttempts();
        messages.clear();
    }

    // The board type that opened last is tried first; a failed type is tried once more after a
    // fresh search before the other one; the one that worked is remembered, and saved only when
    // it changed.
    void boardOrder_data()
    {
        QTest::addColumn<int>("simBoard");
        QTest::addColumn<int>("lastBoard");
        QTest::addColumn<QStringList>("attempts");
        QTest::addColumn<bool>("saved");

        QTest::newRow("2000, first start") << 2000 << 1000 << QStringList {"1000", "1000", "2000"} << true;
        QTest::newRow("2000, next start") << 2000 << 2000 << QStringList {"2000"} << false;
        QTest::newRow("2000 after a failure") << 2000 << -1 << QStringList {"2000"} << true;
        QTest::newRow("1000 as last time") << 1000 << 1000 << QStringList {"1000"} << false;
        QTest::newRow("1000 after 2000") << 1000 << 2000 << QStringList {"2000", "2000", "1000"} << true;
        QTest::newRow("1000 after a failure") << 1000 << -1 << QStringList {"2000", "2000", "1000"} << true;
    }

    void boardOrder()
    {
        QFETCH(int, simBoard);
        QFETCH(int, lastBoard);
        QFETCH(QStringList, attempts);
        QFETCH(bool, saved);
        QVERIFY(simulate(simBoard));
        setLastBoard(lastBoard);
        expectRefusedBoards(attempts, simBoard);

        finder->on_attachDetach(simDevice(), true);

        QCOMPARE(takeAttempts(), attempts);
        QVERIFY(current() && current()->isValid());
        QCOMPARE(current()->getDevPar().mac, simDevice().mac);
        QVERIFY(SingleDeviceFinderManage::devicePresent());
        QCOMPARE(UiParam::get().lastConnectedBoard, simBoard);
        QCOMPARE(QFile::exists(uiParamFile()), saved);
        if (saved)
            QCOMPARE(storedBoard(), simBoard);
        QVERIFY(messages.isEmpty());
    }

    // Both types fail: the library's text with its code, and -1 so that 2000 goes first next time.
    void bothBoardsFail()
    {
        QVERIFY(simulate(0));
        setLastBoard(1000);
        DevPar gone;
        gone.mac = "5A-51-00-00-00-01";
        gone.cardNo = 1;
        gone.index = 0;
        finder->on_attachDetach(gone, true);

        QCOMPARE(takeAttempts(), (QStringList {"1000", "2000"})); // nothing found again: no retry
        QVERIFY(!current());
        QCOMPARE(messages, QStringList {Translate::sdkErrorText(int(kErrDeviceNotFound))});
        QVERIFY(messages.first().endsWith(QLatin1String("[Error 0x10000020]")));
        QCOMPARE(UiParam::get().lastConnectedBoard, -1);
        QCOMPARE(storedBoard(), -1);
    }

    // A stale descriptor fails; the fresh search offers the controller that is really there.
    void retryTakesTheControllerFound()
    {
        QVERIFY(simulate(1000));
        setLastBoard(1000);
        DevPar stale = simDevice();
        stale.mac = "00-00-00-00-00-77";
        finder->on_attachDetach(stale, true);
        QCOMPARE(takeAttempts(), (QStringList {"1000", "1000"}));
        QVERIFY(current() && current()->isValid());
        QCOMPARE(current()->getDevPar().mac, simDevice().mac);
        QVERIFY(messages.isEmpty());
    }

    void attachAndDetachReports()
    {
        QVERIFY(simulate(1000));
        setLastBoard(1000);

        // A detach without a present device changes nothing, not even a device opened elsewhere.
        QCOMPARE(ZurDevMgr::instance()->init(simDevice(), BOARD_TYPE_1000, nullptr), kErrSuccess);
        finder->on_attachDetach(simDevice(), false);
        QVERIFY(current());
        ZurDevMgr::instance()->removeDev(current());

        const int before = openings();
        finder->on_attachDetach(simDevice(), true);
        finder->on_attachDetach(simDevice(), true); // one controller at a time
        QCOMPARE(openings(), before + 1);
        QVERIFY(current());

        finder->on_attachDetach(simDevice(), false);
        QVERIFY(!current());
        QVERIFY(!SingleDeviceFinderManage::devicePresent());

        finder->on_attachDetach(simDevice(), true); // back again
        QCOMPARE(openings(), before + 2);
        QVERIFY(current() && current()->isValid());
    }

    // A detach delivered by the wait box's loop waits until the worker is done with the device.
    void detachWhileOpening()
    {
        QVERIFY(simulate(1000));
        setLastBoard(2000); // the 2000 attempts fail first: the opening takes a while
        std::shared_ptr<ZurDev> duringOpening;
        bool detachDelivered = false;
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            if (r.kind == BoxRequest::Wait && !detachDelivered) {
                detachDelivered = true;
                finder->on_attachDetach(simDevice(), false);
                duringOpening = current();
            }
            return 1;
        });
        expectRefusedBoards({"2000", "2000"}, 1000);
        finder->on_attachDetach(simDevice(), true);
        answerWithOk();

        QVERIFY(detachDelivered);
        QVERIFY(!duringOpening); // nothing was removed under the worker (it was not open yet)
        QCOMPARE(takeAttempts(), (QStringList {"2000", "2000", "1000"})); // the opening ran to its end
        QVERIFY(!current()); // and then the detach took effect
        QVERIFY(!SingleDeviceFinderManage::devicePresent());
        QCOMPARE(UiParam::get().lastConnectedBoard, 1000);
    }

    // The worker refuses a second opening while one runs.
    void secondOpeningTimesOut()
    {
        QVERIFY(simulate(1000));
        setLastBoard(2000);
        std::atomic<unsigned> first {1};
        std::atomic<bool> done {false};
        const int before = openings();
        expectRefusedBoards({"2000", "2000"}, 1000);
        std::thread worker([&] {
            first = SingleDeviceFinderManage::openDevices(nullptr, simDevice());
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(openings() > before, kWaitMs); // inside, before a 500 ms pause
        QCOMPARE(SingleDeviceFinderManage::openDevices(nullptr, simDevice()), unsigned(kErrTimeout));
        QTRY_VERIFY_WITH_TIMEOUT(done, kWaitMs);
        worker.join();
        QCOMPARE(first.load(), unsigned(kErrSuccess));
        takeAttempts();
        ZurDevMgr::instance()->removeDev(current());
    }

    // Start-up: the search starts before the window is built and the controller it reports opens
    // at once, without the GUI thread (busy building the window). Nothing of it shows until the
    // start-up releases the reports: then the wait box, which takes that opening's result (no
    // second opening), and after it the link report.
    void openingAheadOfTheWaitBox_data()
    {
        QTest::addColumn<int>("simBoard");
        QTest::addColumn<int>("lastBoard");
        QTest::addColumn<QStringList>("attempts");

        QTest::newRow("board as last time") << 1000 << 1000 << QStringList {"1000"};
        QTest::newRow("the other board") << 2000 << 1000 << QStringList {"1000", "1000", "2000"};
    }

    void openingAheadOfTheWaitBox()
    {
        QFETCH(int, simBoard);
        QFETCH(int, lastBoard);
        QFETCH(QStringList, attempts);
        QVERIFY(simulate(simBoard));
        setLastBoard(lastBoard);
        expectRefusedBoards(attempts, simBoard);
        QStringList seen;
        const auto watching = watchStartup(seen);
        const int before = openings();
        // A client of the controller's after the program's: once it has the link report, the
        // program holds it too. The controller reports the link after the opening returned.
        quorix::test::DeviceRecorder reports;
        const std::shared_ptr<ZurClientProcess> client = ZurClientProcess::createClient(&reports);
        const size_t mark = reports.mark();

        QVERIFY(finder->startBeforeWindow(CommUsb));
        QVERIFY(
            waitWithoutEvents([&] { return current() && current()->isValid() && attemptCount() == attempts.size(); }));
        QVERIFY(reports.waitFor(mark, [](const quorix::test::DeviceEvent& e) {
            return e.kind == quorix::test::DeviceEvent::Link && e.a == 1;
        }));
        QCOMPARE(takeAttempts(), attempts);
        QCOMPARE(openings(), before);
        QCoreApplication::processEvents(); // the attach report reaches the finder and waits
        QVERIFY(seen.isEmpty());
        QCOMPARE(waitBoxes, 0);
        QVERIFY(!SingleDeviceFinderManage::devicePresent());

        finder->releaseStartup();
        QTRY_COMPARE_WITH_TIMEOUT(seen, QStringList {"link over the wait box"}, kWaitMs);
        QCOMPARE(waitBoxes, 1);
        QVERIFY(SingleDeviceFinderManage::devicePresent());
        QCOMPARE(openings(), before + 1);
        QVERIFY(takeAttempts().isEmpty());
        QCOMPARE(current()->getDevPar().mac, simDevice().mac);
        QCOMPARE(UiParam::get().lastConnectedBoard, simBoard);
    }

    // An opening ahead of the window that fails is told by the wait box's worker after the
    // window is shown, over the wait box, not while the window is built.
    void failedOpeningAheadIsToldAfterTheWindow()
    {
        QVERIFY(simulate(0));
        setLastBoard(1000);
        QStringList seen;
        const auto watching = watchStartup(seen);
        QVERIFY(finder->startBeforeWindow(CommUsb));
        DevPar gone;
        gone.mac = "5A-51-00-00-00-02";
        gone.cardNo = 1;
        gone.index = 0;
        MesObject* relay = CApp::instance()->mesObject();
        std::thread([relay, gone] { relay->devAttach(gone); }).join();
        QVERIFY(waitWithoutEvents([] { return attemptCount() == 2; }));
        QCOMPARE(takeAttempts(), (QStringList {"1000", "2000"}));
        QCoreApplication::processEvents();
        QVERIFY(seen.isEmpty());
        QCOMPARE(waitBoxes, 0);

        finder->releaseStartup();
        QTRY_COMPARE_WITH_TIMEOUT(seen, QStringList {"message over the wait box"}, kWaitMs);
        QCOMPARE(waitBoxes, 1);
        QCOMPARE(messages, QStringList {Translate::sdkErrorText(int(kErrDeviceNotFound))});
        QVERIFY(takeAttempts().isEmpty());
        QCOMPARE(UiParam::get().lastConnectedBoard, -1);
    }

    // Every controller found is reported, also those not identified yet.
    void searchEndReportsEverything()
    {
        QSignalSpy spy(finder, &SingleDeviceFinderManage::signal_SearchEnd);
        std::map<std::string, DevPar> found;
        DevPar unassigned;
        unassigned.mac = "AA";
        DevPar assigned;
        assigned.mac = "BB";
        assigned.cardNo = 3;
        assigned.index = 0;
        found["AA"] = unassigned;
        found["BB"] = assigned;
        SingleDeviceFinderManage::searchEndCallback(nullptr, found);
        QCOMPARE(spy.size(), 0); // no context, no report
        SingleDeviceFinderManage::searchEndCallback(finder, found);
        QCOMPARE(spy.size(), 1);
        const auto reported = qvariant_cast<DevParMap>(spy.first().at(0));
        QCOMPARE(reported.size(), size_t(2));
        QCOMPARE(reported.at("AA").cardNo, DevPar::kUnassignedCard);
    }

    // The whole way: the search finds the simulated controller, the finder opens it; unplugged it
    // is closed, plugged in again it is opened again. The search result reaches the GUI thread.
    void searchOpensThePluggedController()
    {
        QVERIFY(simulate(1000));
        setLastBoard(1000);
        QList<size_t> results;
        QList<QThread*> threads;
        connect(finder, &SingleDeviceFinderManage::signal_SearchEnd, this, [&](std::map<std::string, DevPar> m) {
            results.append(m.size());
            threads.append(QThread::currentThread());
        });
        const int before = openings();
        QVERIFY(finder->start(CommUsb));
        QTRY_VERIFY_WITH_TIMEOUT(current() && current()->isValid(), kWaitMs);
        QCOMPARE(openings(), before + 1);
        QVERIFY(!results.isEmpty());
        QCOMPARE(results.first(), size_t(1));
        QCOMPARE(threads.first(), QThread::currentThread());

        const auto sim = ZurSim::instance()->controllers().front();
        sim->unplug();
        // Once linked the search rests; the loss of the open controller comes as a detach report
        // from the client's thread (the simulation does not raise it by itself).
        MesObject* relay = CApp::instance()->mesObject();
        std::thread([relay, d = sim->devPar()] { relay->devDetach(d); }).join();
        QTRY_VERIFY_WITH_TIMEOUT(!SingleDeviceFinderManage::devicePresent(), kWaitMs);
        QVERIFY(!current());

        sim->plug();
        QTRY_VERIFY_WITH_TIMEOUT(current() && current()->isValid(), kWaitMs);
        QCOMPARE(openings(), before + 2);
        disconnect(finder, &SingleDeviceFinderManage::signal_SearchEnd, this, nullptr);
        ZurFindDev::instance()->unInit();
    }
};

int main(int argc, char** argv)
{
    createApplication(argc, argv);
    initApplication();
    TestDeviceFinder test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_devicefinder.moc"
