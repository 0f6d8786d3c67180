// Marking runs with variable data on the simulated controller: the sources of the job's shapes
// step part by part, every part is built from the values of its own turn, a failing source ends
// the run through the error callback, a stop reaches the sources, and keyboard sources ask the
// client.

#include "DeviceRecorder.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "dataSource/DataSourceEntityList.h"
#include "dataSource/Sources.h"
#include "mark/MarkControl.h"
#include "shape/DataSourceResolver.h"
#include "shape/ShapeEntity.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurFindDev.h"
#include "zurDI/ZurMsg.h"
#include "zurDI/ZurParamMgr.h"
#include "zurDI/ZurSim.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using quorix::test::DeviceEvent;
using quorix::test::DeviceRecorder;
using quorix::test::kDeviceWaitMs;

// What the run's copies of a shape saw when their geometry was built.
struct SeenLog {
    std::mutex mutex;
    std::vector<std::wstring> values;

    std::vector<std::wstring> take()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::move(values);
    }
};

// A readable shape as texts and codes are: its geometry follows its resolved content. It marks a
// horizontal line as long (mm) as the content's number, and logs the content whenever a copy
// outside the document builds its path (the copies the controller marks).
class ValueLine : public RealEntity, public DataSourceReader {
public:
    explicit ValueLine(std::shared_ptr<SeenLog> log)
        : RealEntity(ShapeType(201), "value")
        , m_log(std::move(log))
    {
    }
    ValueLine(const ValueLine&) = default;
    ShapePtr clone(bool keepId) const override
    {
        auto copy = std::make_shared<ValueLine>(*this);
        copy->finishClone(keepId);
        return copy;
    }

protected:
    SdkError buildLocalPath(MultiPathsConcept& out) const override
    {
        std::wstring text = L"0";
        resolveDataSources(getDataSources(), text);
        if (!owner()) {
            std::lock_guard<std::mutex> lock(m_log->mutex);
            m_log->values.push_back(text);
        }
        const double length = std::max(1.0, std::stod(text.empty() ? L"0" : text));
        PathF2d line;
        line.points = {PointF2d(0, 0), PointF2d(length, 0)};
        PathsConcept group;
        group.paths.push_back(line);
        out.groups.push_back(group);
        return kErrSuccess;
    }

private:
    std::shared_ptr<SeenLog> m_log;
};

// Notes that a stop reached the source.
class WatchedSequence : public SequenceDataEntity {
public:
    void emergencyStop() override
    {
        stops.fetch_add(1);
        SequenceDataEntity::emergencyStop();
    }
    std::atomic<int> stops {0};
};

std::shared_ptr<WatchedSequence> sequence(int64_t start, int64_t end, int64_t step, bool loop)
{
    auto s = std::make_shared<WatchedSequence>();
    SequenceDataParam p = s->getParam();
    p.startIndex = start;
    p.currentIndex = start;
    p.endIndex = end;
    p.increment = step;
    p.loop = loop;
    p.leadZero = false;
    QTest::qVerify(s->changeParam(p) == kErrSuccess, "changeParam", "", __FILE__, __LINE__);
    return s;
}

ZurPenArray fastPens()
{
    ZurPenArray pens;
    for (ZurPenParam& p : pens) {
        p.runSpeed = 1000.0f;
        p.openDelay = 0;
        p.shutDelay = 0;
        p.endDelay = 0;
        p.cornerDelay = 0;
    }
    return pens;
}

// A document with one value line fed by `source`.
ZurDocPtr docWith(const std::shared_ptr<DataSourceEntity>& source, const std::shared_ptr<SeenLog>& log)
{
    auto doc = std::make_shared<ZurDoc>();
    auto line = std::make_shared<ValueLine>(log);
    doc->addShape(ShapeList {line});
    doc->setZurPenArray(fastPens());
    DataSourceEntityList list;
    list.append(source->uuid(), source);
    ShapePtr copy = line->clone(true);
    copy->changeDataSources(list.getDsIdList());
    QTest::qVerify(doc->editShape({line}, copy, list) == kErrSuccess, "editShape", "", __FILE__, __LINE__);
    return doc;
}

ZurMarkCtrlData parts(int n)
{
    ZurMarkCtrlData ctrl;
    ctrl.count = n;
    return ctrl;
}

int64_t current(const std::shared_ptr<WatchedSequence>& s)
{
    return s->getParam().currentIndex;
}

// Input 3 starts marking (active high) while a test runs.
class StartInput {
public:
    StartInput()
        : m_saved(ZurParamMgr::instance()->copyZurParam(0))
    {
        ZurParam p = m_saved;
        p.getParam("default").startMarkGpi = {true, 3, true, 0};
        ZurParamMgr::instance()->setZurParam(p, 0);
    }
    ~StartInput() { ZurParamMgr::instance()->setZurParam(m_saved, 0); }

private:
    ZurParam m_saved;
};

int32_t partsCounted()
{
    MarkCountData data;
    const std::shared_ptr<ZurDev> dev = ZurDevMgr::instance()->getCurrentDev();
    if (!dev || dev->getMarkCtrl()->getMarkCountData(data) != kErrSuccess)
        return -1;
    return data.markCount;
}

} // namespace

class TestDeviceDataSource : public QObject {
    Q_OBJECT

    DeviceRecorder rec;
    std::shared_ptr<ZurClientProcess> client;
    std::shared_ptr<ZurSimController> sim;

    bool idle() { return ZurSim::instance()->waitIdle(kDeviceWaitMs); }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QUORIX_SIM_TIME_SCALE"))
            ZurSim::instance()->setTimeScale(0.01);
        client = ZurClientProcess::createClient(&rec);
        QVERIFY(client);
        sim = ZurSim::instance()->controllers().front();
        const size_t from = rec.mark();
        QVERIFY(ZurFindDev::instance()->init(CommUsb, true, true));
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Attach; }));
        const DevPar found = rec.since(from).front().dev;
        const size_t opened = rec.mark();
        QCOMPARE(ZurDevMgr::instance()->init(found, BOARD_TYPE_1000, nullptr), kErrSuccess);
        QVERIFY(rec.waitFor(opened, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Link && e.a == 1; }));
    }

    void cleanupTestCase()
    {
        ZurClientProcess::destroyAll();
        client.reset();
    }

    void cleanup()
    {
        rec.setKeyboard(nullptr);
        rec.setHook(nullptr);
        QVERIFY(idle());
    }

    // Three parts mark 1, 3 and 5, each built from its own value, and the document's source is
    // left at the next value.
    void partsMarkTheirOwnValues()
    {
        auto seq = sequence(1, 100, 2, false);
        auto log = std::make_shared<SeenLog>();
        const ZurDocPtr doc = docWith(seq, log);
        log->take();
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, parts(3), doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));

        QCOMPARE(log->take(), (std::vector<std::wstring> {L"1", L"3", L"5"}));
        QCOMPARE(current(seq), int64_t(7));
        QCOMPARE(QString::fromStdWString(doc->resolve({seq->uuid()})), QString("7"));
        QCOMPARE(rec.count(from, DeviceEvent::Data), 3);
        QCOMPARE(rec.count(from, DeviceEvent::Error), 0);
        QCOMPARE(rec.states(from), (std::vector<std::pair<int, int>> {{2, 0}, {5, 2}, {0, 5}}));
        // The last part's job is the 5 mm line.
        const MarkJob job = sim->lastJob();
        QCOMPARE(job.count(JobKind::Mark), size_t(1));
        const JobVector& mark = *std::find_if(job.vectors.begin(), job.vectors.end(),
                                              [](const JobVector& v) { return v.kind == JobKind::Mark; });
        QCOMPARE(double(mark.x1 - mark.x0), 5.0);
    }

    // Safe marking: the estimate arms the run and the start input starts it. Its parts mark as
    // Mark's do, each its own value, the document's source steps once per part and the counters
    // move; the next armed run goes on from there.
    void startInputMarksEveryPartsOwnValue()
    {
        StartInput input;
        auto seq = sequence(1, 100, 2, false);
        auto log = std::make_shared<SeenLog>();
        const ZurDocPtr doc = docWith(seq, log);
        const auto armAndPress = [&] {
            // A prepared copy, as the panel arms it.
            MarkStateData state;
            PreparedMark job(parts(3), doc);
            std::thread builder([&job] { job.build(); });
            builder.join();
            QCOMPARE(client->doSimulateMark(job, state), kErrSuccess);
            log->take(); // what the estimate built
            const size_t from = rec.mark();
            sim->setInput(3, true);
            QVERIFY(rec.waitState(from, MarkStateReady));
            sim->setInput(3, false);
            QCOMPARE(rec.count(from, DeviceEvent::Data), 3);
            QCOMPARE(rec.count(from, DeviceEvent::Error), 0);
        };
        const int32_t counted = partsCounted();

        armAndPress();
        QCOMPARE(log->take(), (std::vector<std::wstring> {L"1", L"3", L"5"}));
        QCOMPARE(current(seq), int64_t(7));
        QCOMPARE(QString::fromStdWString(doc->resolve({seq->uuid()})), QString("7"));
        armAndPress();
        QCOMPARE(log->take(), (std::vector<std::wstring> {L"7", L"9", L"11"}));
        QCOMPARE(current(seq), int64_t(13));
        QCOMPARE(partsCounted(), counted + 6);

        // Mark goes on from there.
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, parts(1), doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(log->take(), (std::vector<std::wstring> {L"13"}));
    }

    // The program hears of a part after the source advanced, so it shows the next value.
    void programSeesTheNextValueAfterEachPart()
    {
        auto seq = sequence(10, 100, 1, false);
        auto log = std::make_shared<SeenLog>();
        const ZurDocPtr doc = docWith(seq, log);
        std::mutex m;
        std::vector<int64_t> shown;
        rec.setHook([&](const DeviceEvent& e) {
            if (e.kind != DeviceEvent::Data)
                return;
            std::lock_guard<std::mutex> lock(m);
            shown.push_back(current(seq));
        });
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, parts(2), doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        std::lock_guard<std::mutex> lock(m);
        QCOMPARE(shown, (std::vector<int64_t> {11, 12}));
    }

    // A sequence past its end without loop fails the third part: the run ends after two parts
    // with the error callback, and the source keeps its place.
    void sourceErrorStopsTheRun()
    {
        auto seq = sequence(1, 3, 2, false);
        auto log = std::make_shared<SeenLog>();
        const ZurDocPtr doc = docWith(seq, log);
        log->take();
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, parts(3), doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));

        QCOMPARE(log->take(), (std::vector<std::wstring> {L"1", L"3"}));
        QCOMPARE(rec.count(from, DeviceEvent::Data), 2);
        QCOMPARE(rec.count(from, DeviceEvent::Error), 1);
        const std::vector<DeviceEvent> events = rec.since(from);
        const auto error = std::find_if(events.begin(), events.end(),
                                        [](const DeviceEvent& e) { return e.kind == DeviceEvent::Error; });
        QCOMPARE(uint32_t(error->a), uint32_t(kErrAllMarked));
        QCOMPARE(error->dev.mac, sim->devPar().mac);
        QVERIFY(error->thread != std::this_thread::get_id());
        // Error, then the end of the run.
        QCOMPARE(events.back().kind, DeviceEvent::State);
        QVERIFY(std::distance(events.begin(), error) < static_cast<long>(events.size()) - 1);
        QCOMPARE(events.back().a, int(MarkStateReady));
        QCOMPARE(seq->stops.load(), 0);

        // A failing source before the first part: nothing is marked.
        const size_t again = rec.mark();
        QCOMPARE(client->doMark(nullptr, parts(1), doc), kErrSuccess);
        QVERIFY(rec.waitState(again, MarkStateReady));
        QCOMPARE(rec.count(again, DeviceEvent::Data), 0);
        QCOMPARE(rec.count(again, DeviceEvent::Error), 1);
        QVERIFY(log->take().empty());
    }

    // A stop during a continuous run reaches the sources and ends the run in the stopped state.
    void stopCallsEmergencyStop()
    {
        auto seq = sequence(1, 1000000, 1, true);
        auto log = std::make_shared<SeenLog>();
        const ZurDocPtr doc = docWith(seq, log);
        ZurMarkCtrlData ctrl = parts(1);
        ctrl.continuous = true;
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ctrl, doc), kErrSuccess);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Data; }));
        QCOMPARE(client->stopMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QVERIFY(seq->stops.load() >= 1);
        QCOMPARE(rec.count(from, DeviceEvent::Error), 0);
        const auto states = rec.states(from);
        QCOMPARE(states[states.size() - 2].first, int(MarkStatePrepareExit));
    }

    // A keyboard source asks the client on the controller's thread and marks the answer; a
    // cancel ends the run with kErrUserCancel.
    void keyboardAsksTheClient_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("answered") << true;
        QTest::newRow("cancelled") << false;
    }
    void keyboardAsksTheClient()
    {
        QFETCH(bool, answer);
        auto key = std::make_shared<KeyboardDataEntity>();
        KeyboardDataParam p = key->getParam();
        p.prompt = "Batch";
        QCOMPARE(key->changeParam(p), kErrSuccess);
        auto log = std::make_shared<SeenLog>();
        const ZurDocPtr doc = docWith(key, log);
        log->take();
        const std::thread::id self = std::this_thread::get_id();
        std::atomic<int> asked {0};
        std::atomic<bool> onCallerThread {false};
        rec.setKeyboard([&](const KeyboardDataParam& request, std::wstring& value) {
            onCallerThread = std::this_thread::get_id() == self;
            const int n = ++asked;
            if (!answer || request.prompt != "Batch")
                return false;
            value = std::to_wstring(40 + n);
            return true;
        });
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, parts(2), doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QVERIFY(!onCallerThread);
        if (answer) {
            QCOMPARE(asked.load(), 2);
            QCOMPARE(log->take(), (std::vector<std::wstring> {L"41", L"42"}));
            QCOMPARE(rec.count(from, DeviceEvent::Error), 0);
            QCOMPARE(rec.count(from, DeviceEvent::Data), 2);
        } else {
            QCOMPARE(asked.load(), 1);
            QVERIFY(log->take().empty());
            QCOMPARE(rec.count(from, DeviceEvent::Data), 0);
            const std::vector<DeviceEvent> events = rec.since(from);
            const auto error = std::find_if(events.begin(), events.end(),
                                            [](const DeviceEvent& e) { return e.kind == DeviceEvent::Error; });
            QVERIFY(error != events.end());
            QCOMPARE(uint32_t(error->a), uint32_t(kErrUserCancel));
        }
    }

    // A preview traces the shapes as they stand and never steps their sources.
    void previewLeavesSourcesAlone()
    {
        auto seq = sequence(1, 100, 1, false);
        auto log = std::make_shared<SeenLog>();
        const ZurDocPtr doc = docWith(seq, log);
        ZurMarkCtrlData ctrl = parts(1);
        ctrl.redLight = true;
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ctrl, doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStatePreview));
        QCOMPARE(client->stopMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(current(seq), int64_t(1));
        QCOMPARE(seq->stops.load(), 0);
    }
};

QUORIX_TEST_GUILESS_MAIN(TestDeviceDataSource)
#include "tst_device_datasource.moc"
