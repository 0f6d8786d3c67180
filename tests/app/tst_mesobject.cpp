// The device message relay against the simulated controller: the marking-state table (lamp,
// touch screen, red light) driven from device threads, signals reaching the GUI thread with their
// arguments copied, the screen records and their parser, and the keyboard prompt.

#include "MarkTestFixture.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "core/settings/UiParam.h"
#include "dataSource/SourceParams.h"
#include "mark/MarkControl.h"
#include "panels/peripherals/SerialScreen.h"
#include "shape/Entities.h"
#include "shell/CApp.h"
#include "shell/MesObject.h"
#include "widgets/controls/BoxRequest.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurSim.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <thread>

namespace {

constexpr int kWaitMs = 20000; // generous: only a failing test waits this long

// One received signal_devMarkState, together with the thread its slot ran on. The states are kept
// as int so that they compare directly with the int columns of the test table.
struct StateReport {
    QThread* thread = nullptr;
    std::string mac;
    int cur = 0;
    int pre = 0;
    QString msg;
};

// Runs `f` on a thread of its own, as the device client does.
void onDeviceThread(const std::function<void()>& f)
{
    std::thread t(f);
    // Joining here lets `f` capture the caller's locals by reference. It also means that whatever
    // the relay does within the call is finished on return, while a signal queued to the GUI
    // thread is still waiting for the event loop.
    t.join();
}

// A document with one rectangle, moved by 5,5, that marks quickly: no pen has a delay. Building it
// already announces shape changes through the relay, which a test spying on those signals has to
// discard first.
ZurDocPtr squareDoc()
{
    auto doc = std::make_shared<ZurDoc>();
    auto r = std::make_shared<RectangleEntity>();
    r->translate(5, 5);
    doc->addShape(ShapeList {r});
    ZurPenArray pens;
    // Taken by reference so that the values land in the array itself. All pens get the same ones,
    // so it does not matter which pen the rectangle uses.
    for (ZurPenParam& p : pens) {
        p.runSpeed = 1000.0f;
        p.openDelay = p.shutDelay = p.endDelay = p.cornerDelay = 0;
    }
    doc->setZurPenArray(pens);
    return doc;
}

// Frames are compared as upper-case hex text. This is the frame of event type 1, which the relay
// sends when marking starts; the next one accompanies the other states in the table.
const QByteArray kScreenEvent1 = "A55A03804F01";
const QByteArray kScreenEvent2 = "A55A03804F02";

} // namespace

// Calls the relay's callbacks as the device client would, usually from a thread of their own, and
// checks two kinds of result. Lamp, screen frames and red light are switched inside the call and
// are checked at once; signals to GUI-thread objects are queued and need the event loop to turn,
// hence the QTRY macros. The tests share one simulator, one relay, `screen` and `states`, so
// init() empties what the previous test left, and tests that change the door or the red light
// setting put them back.
class TestMesObject : public QObject, marktest::OnSimulator {
    Q_OBJECT

    marktest::ScreenRecorder screen;
    // Filled by the connection made in initTestCase(). Its receiver lives on the GUI thread, so
    // the slot runs there and the list needs no lock, even though the reports start on other
    // threads.
    QList<StateReport> states;

    void setRedAlwaysOn(bool on)
    {
        UiParam::update([on](UiParam& p) { p.redSignal_checkbox = on; });
    }
    // Opens or closes the simulated door and waits until the client has noticed, because the
    // client learns of it asynchronously. Returns false if that takes longer than kWaitMs.
    bool setDoor(bool open)
    {
        sim->setDoorOpen(open);
        QElapsedTimer t;
        t.start();
        // qWait keeps the event loop running between polls, so queued work is not held up by the
        // waiting.
        while (client->isDoorState() != open && t.elapsed() < kWaitMs)
            QTest::qWait(5);
        // The state is read once more instead of looking at the timer, so a change seen just as
        // the time runs out still counts.
        return client->isDoorState() == open;
    }

private slots:
    void initTestCase()
    {
        openSimulator();
        // A failed check inside openSimulator() only returns from that function. Without this test
        // the code below would go on to connect to a relay that may not be there.
        if (QTest::currentTestFailed())
            return;
        // From here on outgoing screen frames end up in `screen`, where take() returns those
        // collected so far and empties the list.
        setScreenFrameSinkForTests([this](const QByteArray& f) { screen.add(f); });

        // What a window does: an automatic connection to an object of the GUI thread.
        connect(relay, &MesObject::signal_devMarkState, this,
                [this](DevPar d, MarkState cur, MarkState pre, QString msg) {
                    states.append({QThread::currentThread(), d.mac, int(cur), int(pre), msg});
                });
    }

    void cleanupTestCase()
    {
        // The sink captures `this`, so it has to go before the test object does. The dialog hook
        // is cleared here too, since a keyboard test that stops at a failed check never reaches
        // its own reset.
        setScreenFrameSinkForTests(nullptr);
        DialogAnswerHook::setForTests(nullptr);
    }

    // Runs before each test function and each data row. The order matters: first the simulator
    // comes to rest, then its queued signals are delivered, and only then are the collections
    // emptied. Emptying them earlier would let a late report of the previous test count in the
    // next one.
    void init()
    {
        QVERIFY(ZurSim::instance()->waitIdle(kWaitMs));
        QCoreApplication::processEvents();
        states.clear();
        screen.take();
        // A parser row may end with an incomplete frame, for example the eight bytes that wait for
        // a ninth. Left in the buffer, they would join the next test's bytes.
        screenClearReceiveBuffer();
    }

    // ---- Marking state: lamp, screen and red light ----

    void markStateTable_data()
    {
        QTest::addColumn<bool>("doorOpen");
        QTest::addColumn<bool>("redAlwaysOn");
        QTest::addColumn<int>("cur");
        QTest::addColumn<int>("pre");
        QTest::addColumn<int>("lamp"); // 3: left as it was
        // An empty value means that no frame may be sent at all.
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("redLight");

        // The states are the numbers of MarkState: 0 is ready, 2 preparing, 5 marking. Marking
        // sets lamp 2 and sends event 1 even with the door open. The other states set lamp 1 and
        // send event 2, but only while the door is closed.
        QTest::newRow("run starts") << false << false << 5 << 2 << 2 << kScreenEvent1 << false;
        QTest::newRow("run starts, door open") << true << false << 5 << 2 << 2 << kScreenEvent1 << false;
        QTest::newRow("preparing") << false << false << 2 << 0 << 1 << kScreenEvent2 << false;
        QTest::newRow("preparing, door open") << true << false << 2 << 0 << 3 << QByteArray() << false;
        QTest::newRow("paused") << false << true << 4 << 5 << 1 << kScreenEvent2 << false;
        QTest::newRow("run ends") << false << false << 0 << 5 << 1 << kScreenEvent2 << false;
        // With the setting on, the red light comes back when state 0 follows 5, 6 or 1. It stays
        // off after 4 or 2, and in a pause (4 after 5). The door has no say in it: the next row
        // expects the light although lamp and screen are left alone.
        QTest::newRow("run ends, red always on") << false << true << 0 << 5 << 1 << kScreenEvent2 << true;
        QTest::newRow("run ends, red always on, door open") << true << true << 0 << 5 << 3 << QByteArray() << true;
        QTest::newRow("preview ends, red always on") << false << true << 0 << 6 << 1 << kScreenEvent2 << true;
        QTest::newRow("stopped, red always on") << false << true << 0 << 1 << 1 << kScreenEvent2 << true;
        QTest::newRow("pause cancelled, red always on") << false << true << 0 << 4 << 1 << kScreenEvent2 << false;
        QTest::newRow("not from a run, red always on") << false << true << 0 << 2 << 1 << kScreenEvent2 << false;
    }

    void markStateTable()
    {
        QFETCH(bool, doorOpen);
        QFETCH(bool, redAlwaysOn);
        QFETCH(int, cur);
        QFETCH(int, pre);
        QFETCH(int, lamp);
        QFETCH(QByteArray, frame);
        QFETCH(bool, redLight);

        // Door and setting are both set explicitly for each row, so no row depends on what the one
        // before it left behind.
        QVERIFY(setDoor(doorOpen));
        setRedAlwaysOn(redAlwaysOn);
        // No row expects the relay to command lamp 3; it uses 1 or 2. Reading 3 afterwards
        // therefore proves that the lamp was not touched. In the same way the red light starts
        // off, so finding it on must be the report's doing.
        client->ctrlAS(dev, 3);
        dev->getMarkCtrl()->setRedLight(false);
        // Discards frames that the preparation above may have caused, so that only those of the
        // report are compared.
        screen.take();

        const DevPar d = sim->devPar();
        onDeviceThread([&] { relay->devMarkState(d, cur, pre, "状态 ok"); });

        // Checked before the event loop has turned: lamp, screen and red light must be switched by
        // the call itself and not by a slot of the queued signal.
        QCOMPARE(sim->lamp(), lamp);
        QCOMPARE(screen.take(), frame.isEmpty() ? QByteArrayList() : QByteArrayList {frame});
        QCOMPARE(sim->redLightOn(), redLight);

        // Runs the event loop until the queued signal arrives. The text passed as a plain char
        // pointer must by then have become a QString of its own, with the non-ASCII characters
        // intact.
        QTRY_COMPARE(states.size(), 1);
        QCOMPARE(states[0].thread, QThread::currentThread());
        QCOMPARE(states[0].mac, d.mac);
        QCOMPARE(states[0].cur, cur);
        QCOMPARE(states[0].pre, pre);
        QCOMPARE(states[0].msg, QString("状态 ok"));

        QVERIFY(setDoor(false));
        setRedAlwaysOn(false);
    }

    // The lamp, screen and red light are the current device's: another controller's report
    // (one being closed, say) is relayed but does not switch them.
    void otherDeviceDoesNotDriveTheLamp()
    {
        // With the setting on, the second report below (0 after 5) would switch on the red light
        // if it came from the current device. That makes the final check on the light meaningful.
        setRedAlwaysOn(true);
        client->ctrlAS(dev, 3);
        dev->getMarkCtrl()->setRedLight(false);
        DevPar other = sim->devPar();
        // Only the mac differs from the current device, so it alone must be enough to tell the two
        // apart.
        other.mac = "00-11-22-33-44-55";
        onDeviceThread([&] {
            // From the current device this pair would set lamp 2 and then 1 and send two frames.
            // Here the lamp must still read 3 and no frame may appear, yet both reports must reach
            // `states`.
            relay->devMarkState(other, 5, 2, nullptr);
            relay->devMarkState(other, 0, 5, nullptr);
        });
        QCOMPARE(sim->lamp(), 3);
        QVERIFY(screen.take().isEmpty());
        QVERIFY(!sim->redLightOn());
        QTRY_COMPARE(states.size(), 2);
        QCOMPARE(states[1].mac, other.mac);
        QCOMPARE(states[1].msg, QString()); // a null text is an empty one
        setRedAlwaysOn(false);
    }

    // A real run reports from the controller's thread; each report reaches the GUI thread in order
    // and drives lamp and screen on the way.
    void runOnTheControllerThread()
    {
        setRedAlwaysOn(true);
        dev->getMarkCtrl()->setRedLight(false);
        QList<QThread*> emitters;
        QMutex emittersMutex;
        // A direct connection runs its slot on the emitting thread, which is how the test learns
        // where a report came from. The automatic connection from initTestCase() receives the same
        // reports on the GUI thread. The mutex is needed because the controller's thread appends
        // while this one later reads.
        const QMetaObject::Connection direct = connect(
            relay, &MesObject::signal_devMarkState, this,
            [&](DevPar, MarkState, MarkState, QString) {
                QMutexLocker lock(&emittersMutex);
                emitters.append(QThread::currentThread());
            },
            Qt::DirectConnection);

        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc()), kErrSuccess);
        // The empty check has to come first, since last() must not be called on an empty list. The
        // run counts as over when the newest report is the ready state.
        QTRY_VERIFY_WITH_TIMEOUT(!states.isEmpty() && states.last().cur == MarkStateReady, kWaitMs);
        // The slot refers to local variables, so it is disconnected before they go out of scope.
        disconnect(direct);

        QList<QPair<int, int>> seen;
        for (const StateReport& r : states) {
            seen.append({r.cur, r.pre});
            QCOMPARE(r.thread, QThread::currentThread());
        }
        // One run gives exactly three reports: preparing after ready, marking after preparing,
        // ready after marking. Each `pre` is the `cur` of the report before it.
        QCOMPARE(seen, (QList<QPair<int, int>> {{2, 0}, {5, 2}, {0, 5}}));
        {
            QMutexLocker lock(&emittersMutex);
            QCOMPARE(emitters.size(), 3);
            for (QThread* t : emitters)
                QVERIFY(t != QThread::currentThread());
        }
        // One frame per report, following the table above: event 2 for preparing, event 1 for
        // marking, event 2 for the end. The last report leaves lamp 1 and, with the setting on,
        // the red light.
        QCOMPARE(screen.take(), (QByteArrayList {kScreenEvent2, kScreenEvent1, kScreenEvent2}));
        QCOMPARE(sim->lamp(), 1);
        QVERIFY(sim->redLightOn());
        setRedAlwaysOn(false);
    }

    // ---- Plain relays: what each callback becomes ----

    void relayedSignals_data()
    {
        // The column holds only an index into relayRows(), so the rows with their callables need
        // not be a type that QVariant knows.
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(relayRows().size()); ++i)
            QTest::newRow(relayRows()[size_t(i)].name) << i;
    }

    void relayedSignals()
    {
        QFETCH(int, row);
        const RelayRow& r = relayRows()[size_t(row)];
        QSignalSpy spy(relay, r.signal);
        // The signal is named by a string that is matched at run time. A signature that does not
        // exist compiles, and is noticed only here.
        QVERIFY(spy.isValid());
        DevPar d = sim->devPar();
        // A changed ip shows that the signal carries the DevPar handed to the callback and not one
        // the relay looked up itself.
        d.ip = "192.168.0.9";
        onDeviceThread([&] { r.call(*relay, d); });
        QTRY_COMPARE(spy.size(), 1);
        const QList<QVariant> args = spy.takeFirst();
        QCOMPARE(qvariant_cast<DevPar>(args.at(0)).ip, d.ip);
        // Argument 0 is the device, checked above. The rest must match the row in number, order
        // and value.
        QCOMPARE(args.mid(1), r.expected);
    }

    // Link reports held while start-up builds the window reach a window's slot once released, in
    // their order and queued like any other; one arriving after the release follows them, and a
    // relay that holds nothing passes them on at once.
    void heldLinkReports_data()
    {
        QTest::addColumn<bool>("hold");
        QTest::newRow("held until released") << true;
        QTest::newRow("not held") << false;
    }

    void heldLinkReports()
    {
        QFETCH(bool, hold);
        QList<QPair<std::string, bool>> heard;
        QList<QThread*> threads;
        // Declared after the two lists its slot fills, so it is destroyed, and thereby
        // disconnected, before they are.
        QObject window; // the connection ends with the test
        connect(relay, &MesObject::signal_devLink, &window, [&](DevPar d, bool ok) {
            heard.append({d.mac, ok});
            threads.append(QThread::currentThread());
        });
        // Releases on every way out, so a failed check cannot leave the relay holding reports for
        // later tests. It also runs after the regular release and in the row that holds nothing,
        // so releasing with nothing held must be harmless.
        const auto release = qScopeGuard([this] { relay->releaseLinkReports(); });
        DevPar a = sim->devPar();
        a.mac = "AA";
        DevPar b = a;
        b.mac = "BB";
        if (hold)
            relay->holdLinkReports();
        // Differing macs and link values make the order visible: AA up, BB down and, after the
        // release, AA down.
        onDeviceThread([&] {
            relay->devLink(a, true);
            relay->devLink(b, false);
        });
        if (hold) {
            QCoreApplication::processEvents(); // a report passed on would be queued by now
            QVERIFY(heard.isEmpty());
            relay->releaseLinkReports();
            // Released from the GUI thread, still delivered through the event queue.
            QVERIFY(heard.isEmpty());
        }
        // In the held row the two released reports are still in the event queue at this point. The
        // new one has to line up behind them and must not overtake.
        onDeviceThread([&] { relay->devLink(a, false); });
        QTRY_COMPARE_WITH_TIMEOUT(heard.size(), 3, kWaitMs);
        const QList<QPair<std::string, bool>> expected {{"AA", true}, {"BB", false}, {"AA", false}};
        QCOMPARE(heard, expected);
        for (QThread* t : threads)
            QCOMPARE(t, QThread::currentThread());
    }

    // A signal emitted on the receiver's own thread is delivered directly. The spies can therefore
    // be read straight after each call, without running the event loop.
    void documentAnnouncementsAreDirectOnTheEditingThread()
    {
        QSignalSpy changed(relay, &MesObject::signal_docShapeChanged);
        QSignalSpy selected(relay, &MesObject::signal_selectedShapeChanged);
        const ZurDocPtr doc = squareDoc();
        // squareDoc() has already added a shape and announced it; only the addShape below is to be
        // counted.
        changed.clear();
        doc->addShape(ShapeList {std::make_shared<RectangleEntity>()});
        // Delivered before addShape returned: a change of structure (an empty list) of this document.
        QVERIFY(!changed.isEmpty());
        // The number of announcements is left open, but each one must name this document.
        for (const QList<QVariant>& args : changed)
            QCOMPARE(qvariant_cast<ZurDocPtr>(args.at(0)), doc);
        QVERIFY(qvariant_cast<ShapeList>(changed.last().at(1)).empty());
        relay->selectedShapeChanged(doc);
        QCOMPARE(selected.size(), 1);
    }

    // ---- Screen records ----

    // The device says how long its record is; nothing past the 256 bytes is ever read.
    void screenRecordLengths()
    {
        // The record holds a complete, valid frame throughout, and only its stated length changes.
        // Bytes taken in spite of a length of 0, -4 or 100000 would therefore show up as a key or
        // as pending bytes.
        QSignalSpy keys(relay, &MesObject::signal_Com_Key);
        fpga_comm_temp record;
        const QByteArray frame = QByteArray::fromHex("A55A068300E0010001");
        memcpy(record.data, frame.constData(), size_t(frame.size()));

        record.length = 0;
        relay->fpgaComm(sim->devPar(), record);
        record.length = -4;
        // Has to be registered before the call. It also acts as a check, because Qt Test fails the
        // function if the message never comes.
        QTest::ignoreMessage(QtWarningMsg, "screen record with an impossible length -4 dropped");
        relay->fpgaComm(sim->devPar(), record);
        record.length = 100000;
        relay->fpgaComm(sim->devPar(), record);
        QCOMPARE(screenPendingBytes(), 0);
        QCOMPARE(keys.size(), 0);

        // With the true length of nine bytes the same record gives key 10 with event 1 and leaves
        // nothing in the buffer.
        record.length = frame.size();
        relay->fpgaComm(sim->devPar(), record);
        QCOMPARE(screenPendingBytes(), 0);
        QCOMPARE(keys.size(), 1);
        QCOMPARE(keys[0].at(1).toInt(), 10);
        QCOMPARE(keys[0].at(2).toInt(), 1);
    }

    // Bytes the screen sends through the controller arrive on its thread and come out as keys.
    void screenBytesFromTheController()
    {
        QList<QPair<int, int>> keys;
        QList<QThread*> threads;
        connect(relay, &MesObject::signal_Com_Key, this, [&](DevPar, int key, int event) {
            keys.append({key, event});
            threads.append(QThread::currentThread());
        });
        // One nine-byte frame cut after its sixth byte. Neither part is a frame by itself, so the
        // key appears only if the parser keeps the first part until the second arrives.
        sim->pushScreenBytes(QByteArray::fromHex("A55A068300A0"));
        sim->pushScreenBytes(QByteArray::fromHex("010001"));
        QTRY_COMPARE(keys.size(), 1);
        QCOMPARE(keys[0], qMakePair(4, 1));
        QCOMPARE(threads[0], QThread::currentThread());
        // Removes only this test's connection to signal_Com_Key, whose slot refers to the local
        // lists. The connection for mark states to the same receiver stays.
        disconnect(relay, &MesObject::signal_Com_Key, this, nullptr);
    }

    void screenParser_data()
    {
        // Each entry is one delivery, fed separately, so a row can split a frame between two
        // entries or put two frames into one. `pending` is the number of bytes still waiting after
        // the last one.
        QTest::addColumn<QByteArrayList>("deliveries"); // hex
        QTest::addColumn<QStringList>("keys"); // "key:event" in order
        QTest::addColumn<int>("pending");

        QTest::newRow("variable reply E0") << QByteArrayList {"A55A068300E0010001"} << QStringList {"10:1"} << 0;
        QTest::newRow("variable reply A0") << QByteArrayList {"A55A068300A0010001"} << QStringList {"4:1"} << 0;
        QTest::newRow("variable reply C0, 0") << QByteArrayList {"A55A068300C0010000"} << QStringList {"12:0"} << 0;
        // A complete frame is taken out of the buffer even when it raises no key. The same holds
        // for the unknown address in the next row.
        QTest::newRow("value 2 raises nothing") << QByteArrayList {"A55A068300E0010002"} << QStringList() << 0;
        QTest::newRow("unknown address") << QByteArrayList {"A55A06830011010001"} << QStringList() << 0;
        QTest::newRow("eight bytes wait for the ninth") << QByteArrayList {"A55A068300E00100"} << QStringList() << 8;
        QTest::newRow("the ninth completes it")
            << QByteArrayList {"A55A068300E00100", "01"} << QStringList {"10:1"} << 0;
        // The third byte announces 0x41, that is 65, further bytes. Such a frame is not waited
        // for: everything received so far is thrown away.
        QTest::newRow("too long empties the buffer")
            << QByteArrayList {"A55A41830102030405060708"} << QStringList() << 0;
        QTest::newRow("two frames at once")
            << QByteArrayList {"A55A068300E0010001A55A068300A0010000"} << QStringList {"10:1", "4:0"} << 0;
        QTest::newRow("junk before a frame")
            << QByteArrayList {"FFFE00A55A068300E0010001"} << QStringList {"10:1"} << 0;
        QTest::newRow("axis echo waits") << QByteArrayList {"F00F03AA"} << QStringList() << 4;
        QTest::newRow("axis echo taken") << QByteArrayList {"F00F03AA", "02BBCC"} << QStringList() << 0;
        // The value is read as a big-endian number: 0x2A gives 42 for key 11, and in the next row
        // 0x00000102 gives 258 for key 0. The third byte is the number of data bytes, and two more
        // bytes follow the data, so the seven bytes of the last row still wait for theirs.
        QTest::newRow("modbus one byte") << QByteArrayList {"0104012A0000"} << QStringList {"11:42"} << 0;
        QTest::newRow("modbus four bytes") << QByteArrayList {"01040400000102FFFF"} << QStringList {"0:258"} << 0;
        QTest::newRow("modbus incomplete") << QByteArrayList {"01040400000102"} << QStringList() << 7;
    }

    void screenParser()
    {
        QFETCH(QByteArrayList, deliveries);
        QFETCH(QStringList, keys);
        QFETCH(int, pending);
        QSignalSpy spy(relay, &MesObject::signal_Com_Key);
        // What one delivery leaves unfinished stays in the buffer for the next, so the order of
        // the entries matters.
        for (const QByteArray& hex : deliveries) {
            const QByteArray bytes = QByteArray::fromHex(hex);
            screenFeedReceivedData(bytes.constData(), bytes.size());
        }
        QStringList seen;
        for (const QList<QVariant>& args : spy) {
            // The bytes are fed without naming a device; the key must still carry the current one.
            QCOMPARE(qvariant_cast<DevPar>(args.at(0)).mac, sim->devPar().mac);
            seen << QStringLiteral("%1:%2").arg(args.at(1).toInt()).arg(args.at(2).toInt());
        }
        QCOMPARE(seen, keys);
        QCOMPARE(screenPendingBytes(), pending);
    }

    void screenOverflowStartsAgain()
    {
        // 200 bytes and then 100 make 300, more than the 256 the buffer takes. At most 100 pending
        // bytes afterwards shows that the first 200 were dropped. A single delivery of 1000 must
        // respect the limit as well. Bounds are checked, not exact counts, so the parser is free
        // to discard junk sooner.
        const QByteArray junk(200, char(0x55));
        screenFeedReceivedData(junk.constData(), junk.size());
        QVERIFY(screenPendingBytes() > 0);
        const QByteArray more(100, char(0x66));
        screenFeedReceivedData(more.constData(), more.size()); // would not fit: the buffer starts again
        QVERIFY(screenPendingBytes() <= 100);
        const QByteArray huge(1000, char(0x77));
        screenFeedReceivedData(huge.constData(), huge.size());
        QVERIFY(screenPendingBytes() <= 256);
    }

    void screenEventFrames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<float>("value");
        QTest::addColumn<QByteArray>("hex");
        QTest::newRow("1") << 1 << 0.0f << QByteArray("A55A03804F01");
        // The value 7 does not appear in the frame: this type ignores it.
        QTest::newRow("5") << 5 << 7.0f << QByteArray("A55A03804F05");
        // Fractions are cut off, not rounded: 300.9 becomes 300, which is 0x012C. The next row
        // keeps only the low 16 bits, so 65537 is sent as 0x0001.
        QTest::newRow("6") << 6 << 300.9f << QByteArray("A55A05820200012C");
        QTest::newRow("7") << 7 << 65537.0f << QByteArray("A55A058202100001");
        // Two 16-bit words: the value, 254 as 0x00FE, and then 100 as 0x0064. For a negative value
        // both are negative in two's complement, 0xFF02 for -254 and 0xFF9C for -100.
        QTest::newRow("8") << 8 << 254.0f << QByteArray("A55A0782022000FE0064");
        QTest::newRow("8 negative") << 8 << -254.0f << QByteArray("A55A07820220FF02FF9C");
        QTest::newRow("10") << 10 << 0.0f << QByteArray("A55A058205A80001");
        QTest::newRow("16") << 16 << 9.0f << QByteArray("A55A058202C10000");
        QTest::newRow("20") << 20 << 0.0f << QByteArray("A55A03804F07");
        QTest::newRow("21") << 21 << 0.0f << QByteArray("A55A03804F06");
        QTest::newRow("22") << 22 << 0.0f << QByteArray("A55A0380020A");
        // Only the low byte of 0x1234 is sent, as 0x0034.
        QTest::newRow("23") << 23 << float(0x1234) << QByteArray("A55A058205C20034");
        // Milliseconds split into hours, minutes and seconds: 3723000 ms are 3723 s, or 1 h 2 min
        // 3 s, sent as the words 1, 2 and 3. The next row is 25 h, which wraps to 1 h 0 min 0 s.
        QTest::newRow("24") << 24 << 3723000.0f << QByteArray("A55A098208EE000100020003");
        QTest::newRow("24 wraps the day") << 24 << 90000000.0f << QByteArray("A55A098208EE000100000000");
        QTest::newRow("13 has no frame") << 13 << 0.0f << QByteArray();
        QTest::newRow("0 has no frame") << 0 << 0.0f << QByteArray();
        QTest::newRow("25 has no frame") << 25 << 0.0f << QByteArray();
        // Infinity cannot be converted to an integer in a defined way, so it is sent as 0.
        QTest::newRow("not finite") << 6 << std::numeric_limits<float>::infinity() << QByteArray("A55A058202000000");
    }

    void screenEventFrames()
    {
        QFETCH(int, type);
        QFETCH(float, value);
        QFETCH(QByteArray, hex);
        // The frame is checked twice: as built, and as it reaches the sink through fpga_comm_set.
        // A type without a frame must send nothing, not an empty frame.
        QCOMPARE(screenEventFrame(type, value).toHex().toUpper(), hex);
        fpga_comm_set(type, value);
        QCOMPARE(screen.take(), hex.isEmpty() ? QByteArrayList() : QByteArrayList {hex});
    }

    void noScreenInsideADevelopmentEnvironment()
    {
        qputenv("DevEnvDir", "C:/tools");
        fpga_comm_set(1, 0.0f);
        // Unset before the check, so a failure cannot leave the variable in place for later tests.
        // The second send must go through, which shows that the variable is read on each call and
        // not remembered.
        qunsetenv("DevEnvDir");
        QVERIFY(screen.take().isEmpty());
        fpga_comm_set(1, 0.0f);
        QCOMPARE(screen.take(), QByteArrayList {kScreenEvent1});
    }

    // ---- Keyboard prompt ----

    void keyboardRefusal_data()
    {
        QTest::addColumn<bool>("fixedLength");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("minimum"); // -1: none
        QTest::addColumn<int>("maximum"); // -1: none
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        // The limit follows the sentence without a space, and the expected texts have to match
        // that exactly. An empty refusal means that the text is accepted.
        QTest::newRow("above the maximum") << false << 0 << -1 << 50 << "70"
                                           << "Integer must be less than or equal to50";
        QTest::newRow("at the maximum") << false << 0 << -1 << 50 << "50"
                                        << "";
        QTest::newRow("not a number") << false << 0 << -1 << 50 << "abc"
                                      << "The input character must be an integer";
        // Empty text is refused once there is a limit, as it is no number. Without limits, as in
        // the last rows, anything goes, including empty text.
        QTest::newRow("empty with a limit") << false << 0 << -1 << 50 << ""
                                            << "The input character must be an integer";
        // The data source takes digits only; the prompt does not accept what the run would refuse.
        QTest::newRow("a sign") << false << 0 << -1 << 50 << "-5"
                                << "The input character must be an integer";
        QTest::newRow("a blank") << false << 0 << -1 << 50 << " 5"
                                 << "The input character must be an integer";
        QTest::newRow("below the minimum") << false << 0 << 10 << -1 << "9"
                                           << "Integer must be greater than or equal to10";
        // A minimum of 0 is a real limit and differs from having none, which is why -1 stands for
        // none in these columns.
        QTest::newRow("minimum 0") << false << 0 << 0 << -1 << "0"
                                   << "";
        QTest::newRow("in range") << false << 0 << 10 << 20 << "15"
                                  << "";
        // The number is above the minimum but does not fit 64 bits, so it is refused as not being
        // an integer.
        QTest::newRow("too large for any number") << false << 0 << 10 << -1 << "99999999999999999999999"
                                                  << "The input character must be an integer";
        QTest::newRow("fixed length") << true << 4 << -1 << -1 << "123"
                                      << "The length of the input character must be equal to=4";
        QTest::newRow("fixed length met") << true << 4 << -1 << -1 << "abcd"
                                          << "";
        // The length counts characters, not bytes: these two take six bytes in UTF-8.
        QTest::newRow("fixed length, wide characters") << true << 2 << -1 << -1 << "汉字"
                                                       << "";
        // The text breaks both rules, with four characters instead of three and 7000 above 50.
        // Only the length is reported, so it is checked first.
        QTest::newRow("length first") << true << 3 << -1 << 50 << "7000"
                                      << "The length of the input character must be equal to=3";
        QTest::newRow("no limits, empty") << false << 0 << -1 << -1 << ""
                                          << "";
        QTest::newRow("no limits, any text") << false << 0 << -1 << -1 << "x y"
                                             << "";
    }

    void keyboardRefusal()
    {
        QFETCH(bool, fixedLength);
        QFETCH(int, length);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        MesObject::KeyboardRequest request;
        request.fixedLength = fixedLength;
        request.length = length;
        // The -1 of the table becomes a cleared flag. max() turns it into 0 before the cast, as -1
        // would otherwise wrap to the largest unsigned value.
        request.hasMinimum = minimum >= 0;
        request.minimum = qulonglong(std::max(minimum, 0));
        request.hasMaximum = maximum >= 0;
        request.maximum = qulonglong(std::max(maximum, 0));
        QCOMPARE(MesObject::keyboardRefusal(request, text), refusal);
    }

    // Asked from a device thread: refusals are shown and the box asked again until a value fits;
    // cancelling leaves the value alone.
    void keyboardPromptFromADeviceThread()
    {
        // Answers for three rounds against a maximum of 50: 70 is too large, abc is no number, 40
        // fits. The list is then empty, which makes the hook cancel the second prompt.
        QStringList typed {"70", "abc", "40"};
        QStringList shown;
        QStringList prompts;
        // Stands in for the user. Message boxes are noted and confirmed; for the input box it
        // types the next text and returns 2 to accept, or returns 1 to cancel when none is left.
        DialogAnswerHook::setForTests([&](const BoxRequest& r) {
            if (r.kind == BoxRequest::Message) {
                shown << r.text;
                return int(CMessageBox::Ok);
            }
            // Noted before anything is typed, so it shows the line as the box was opened.
            prompts << r.title + QLatin1Char('|') + r.text + QLatin1Char('|') + r.input;
            if (typed.isEmpty())
                return 1; // cancel
            r.box->findChild<QLineEdit*>()->setText(typed.takeFirst());
            return 2;
        });

        KeyboardDataParam request;
        request.prompt = "批号";
        request.maxEnabled = true;
        request.maxValue = 50;
        std::wstring value = L"unchanged";
        std::atomic<bool> accepted {false};
        std::atomic<bool> done {false};
        // onDeviceThread() will not do here: it would block the GUI thread in join() while the
        // prompt still needs its event loop. The thread is joined only after the wait below has
        // kept that loop running.
        std::thread device([&] {
            accepted = relay->keyboardInput(request, value);
            // `accepted` is stored before `done`, so whoever sees `done` set also sees the answer.
            // `value` is a plain string and is read only after the join.
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, kWaitMs);
        device.join();
        QVERIFY(accepted);
        QVERIFY(value == L"40");
        QCOMPARE(shown,
                 (QStringList {"Integer must be less than or equal to50", "The input character must be an integer"}));
        QCOMPARE(prompts.size(), 3);
        for (const QString& p : prompts)
            QCOMPARE(p, QString("Keyboard input|批号|")); // asked again with an empty line

        // Reset before the second thread starts; otherwise the wait below would be satisfied by
        // the first prompt.
        done = false;
        std::thread cancelled([&] {
            accepted = relay->keyboardInput(request, value);
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, kWaitMs);
        cancelled.join();
        QVERIFY(!accepted);
        // Still the 40 of the first prompt: cancelling returns false and does not write to the
        // value.
        QVERIFY(value == L"40");
        // The hook refers to local variables of this function and must not outlive them.
        DialogAnswerHook::setForTests(nullptr);
    }

private:
    // One callback and the signal it must become. `expected` leaves out the leading DevPar, which
    // relayedSignals() checks by itself. `name` and `signal` point to string literals, so keeping
    // the bare pointers is enough.
    struct RelayRow {
        const char* name;
        std::function<void(MesObject&, const DevPar&)> call;
        const char* signal;
        QList<QVariant> expected;
    };

    static const std::vector<RelayRow>& relayRows()
    {
        // Built once, on first use. The inputs cover the conversions: any non-zero status, 2 and
        // -1 included, becomes true, a null text becomes an empty QString, and plain state numbers
        // become MarkState values. The 64-bit inputs have bits set above the lower 32, so a
        // narrowing on the way would change them.
        static const std::vector<RelayRow> rows = {
            {"door open",
             [](MesObject& m, const DevPar& d) { m.devDoorStatus(d, 2); },
             SIGNAL(signal_devDoorStatus(DevPar, bool)),
             {true}},
            {"door closed",
             [](MesObject& m, const DevPar& d) { m.devDoorStatus(d, 0); },
             SIGNAL(signal_devDoorStatus(DevPar, bool)),
             {false}},
            {"focus",
             [](MesObject& m, const DevPar& d) { m.devFocusStatus(d, -1); },
             SIGNAL(signal_devFocusStatus(DevPar, bool)),
             {true}},
            {"flame",
             [](MesObject& m, const DevPar& d) { m.devFlameStatus(d, 1); },
             SIGNAL(signal_devFlameStatus(DevPar, bool)),
             {true}},
            {"focus failure",
             [](MesObject& m, const DevPar& d) { m.devFcousFailStatus(d, 0); },
             SIGNAL(signal_devFcousFailStatus(DevPar, bool)),
             {false}},
            {"message without texts",
             [](MesObject& m, const DevPar& d) { m.devMsg(d, 7, nullptr, nullptr); },
             SIGNAL(signal_devMsg(DevPar, int32_t, QString, QString)),
             {7, QString(), QString()}},
            {"message",
             [](MesObject& m, const DevPar& d) { m.devMsg(d, 0x10000041, "门已打开", "p=1"); },
             SIGNAL(signal_devMsg(DevPar, int32_t, QString, QString)),
             {0x10000041, QString("门已打开"), QString("p=1")}},
            {"attach",
             [](MesObject& m, const DevPar& d) { m.devAttach(d); },
             SIGNAL(signal_devAttachDetach(DevPar, bool)),
             {true}},
            {"detach",
             [](MesObject& m, const DevPar& d) { m.devDetach(d); },
             SIGNAL(signal_devAttachDetach(DevPar, bool)),
             {false}},
            {"link down",
             [](MesObject& m, const DevPar& d) { m.devLink(d, false); },
             SIGNAL(signal_devLink(DevPar, bool)),
             {false}},
            {"key",
             [](MesObject& m, const DevPar& d) { m.comKey(d, 3, 1); },
             SIGNAL(signal_Com_Key(DevPar, int, int)),
             {3, 1}},
            {"inputs",
             [](MesObject& m, const DevPar& d) { m.gpioChanged(d, 0, 0x8000000000000001ULL); },
             SIGNAL(signal_gpio_changed(DevPar, int, uint64_t)),
             {0, QVariant::fromValue<uint64_t>(0x8000000000000001ULL)}},
            {"key level",
             [](MesObject& m, const DevPar& d) { m.keyChanged(d, 2, -1); },
             SIGNAL(signal_key_changed(DevPar, int, int)),
             {2, -1}},
            {"laser io",
             [](MesObject& m, const DevPar& d) { m.laserIoChanged(d, 0xFFFFFFFFFFULL); },
             SIGNAL(signal_laserio_changed(DevPar, uint64_t)),
             {QVariant::fromValue<uint64_t>(0xFFFFFFFFFFULL)}},
            {"mark error",
             [](MesObject& m, const DevPar& d) { m.devMarkError(d, -3, nullptr); },
             SIGNAL(signal_devMarkError(DevPar, int32_t, QString)),
             {-3, QString()}},
            {"mark data",
             [](MesObject& m, const DevPar& d) { m.devMarkDataChanged(d, MarkDataCountTime); },
             SIGNAL(signal_devMarkDataChanged(DevPar, MarkDataType)),
             {QVariant::fromValue(MarkDataCountTime)}},
            {"state of several",
             [](MesObject& m, const DevPar& d) { m.devMarkStateMulti(d, 5, 2, "x"); },
             SIGNAL(signal_devMarkstateMulit(DevPar, MarkState, MarkState, QString)),
             {QVariant::fromValue(MarkStateMarking), QVariant::fromValue(MarkStatePrepareMark), QString("x")}},
            {"pen switch",
             [](MesObject& m, const DevPar& d) { m.penSwitchEvent(d, 31); },
             SIGNAL(signal_PenSwitchEvent(DevPar, int)),
             {31}},
        };
        return rows;
    }
};

// The application object must exist before anything that uses events or widgets, and the relay
// before initTestCase() connects to it. The result is kept in a variable so that the device client
// can be taken down after the tests and before the exit code is returned.
int main(int argc, char** argv)
{
    // The relay and the device client as start-up makes them.
    createApplication(argc, argv);
    initApplication();
    TestMesObject test;
    const int result = quorix::test::exec(&test, argc, argv);
    ZurClientProcess::destroyAll();
    return result;
}

#include "tst_mesobject.moc"
