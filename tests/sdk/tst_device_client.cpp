// The device client against the simulated controller: search, opening, runs with their
// callbacks, stop, pause, inputs, outputs, axes, focus, the parameter copy and detaching.

#include "DeviceRecorder.h"
#include "Estimate.h"
#include "FirmwareFile.h"
#include "JobSteps.h"
#include "SerialSource.h"
#include "TestEnvironment.h"
#include "TestRun.h"
#include "dataSource/DataSourceEntityList.h"
#include "dataSource/Sources.h"
#include "mark/Executor.h"
#include "mark/MarkControl.h"
#include "param/ParamJson.h"
#include "shape/CodeEntities.h"
#include "shape/Entities.h"
#include "shape/ImageEntity.h"
#include "shape/VirtualEntities.h"
#include "utils/Crc.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurFindDev.h"
#include "zurDI/ZurMsg.h"
#include "zurDI/ZurParamMgr.h"
#include "zurDI/ZurSim.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using quorix::test::DeviceEvent;
using quorix::test::DeviceRecorder;
using quorix::test::estimate;
using quorix::test::kDeviceWaitMs;
using quorix::test::sameSteps;

ZurPenArray pensAt(float speed)
{
    ZurPenArray pens;
    for (ZurPenParam& p : pens) {
        p.runSpeed = speed;
        p.openDelay = 0;
        p.shutDelay = 0;
        p.endDelay = 0;
        p.cornerDelay = 0;
    }
    return pens;
}

// A document with one 10 x 10 mm square whose lower-left corner is the field origin, so that the
// run has no jump before it.
ZurDocPtr squareDoc(float speed)
{
    auto doc = std::make_shared<ZurDoc>();
    auto r = std::make_shared<RectangleEntity>();
    r->translate(5, 5);
    doc->addShape(ShapeList {r});
    doc->setZurPenArray(pensAt(speed));
    return doc;
}

// A document of one axis step on axis 1: `distance` mm, relative or to the position, with or
// without a return to zero first.
ZurDocPtr axisStepDoc(float distance, bool relative, bool home, int axisIndex = 1)
{
    auto doc = std::make_shared<ZurDoc>();
    auto step = std::make_shared<AxisEntity>("Axis");
    AxisEntityParam p;
    p.axisIndex = axisIndex;
    p.relative = relative;
    p.returnToZero = home;
    p.unit = 0;
    p.distance = distance;
    step->changeAxisParam(p);
    doc->addShape(ShapeList {step});
    doc->setZurPenArray(pensAt(100.0f));
    return doc;
}

// Axis 1 of the working set: 3200 pulses a turn of 5 mm (640 a mm), 100 mm/s, homing at 50 mm/s.
void setStepAxis(ZurLaserSet& s)
{
    ExtAxisPar& a = s.extAxes.at(1);
    a.axset.axisId = 1;
    a.axset.pitchPulse = 3200;
    a.axset.screwPitch = 5.0f;
    a.axset.lEnable = false;
    a.axset.zEnable = true;
    a.axset.zRunS = 50.0f;
    a.runS = 100.0f;
}

// Changes the working set of parameter set 0 for one test.
class SetGuard {
public:
    explicit SetGuard(const std::function<void(ZurLaserSet&)>& edit)
        : m_saved(ZurParamMgr::instance()->copyZurParam(0))
    {
        ZurParam p = m_saved;
        edit(p.getParam("default"));
        ZurParamMgr::instance()->setZurParam(p, 0);
    }
    ~SetGuard() { ZurParamMgr::instance()->setZurParam(m_saved, 0); }

private:
    ZurParam m_saved;
};

// A figure of one line from (0, 0) to (10, 0).
MarkData tenMillimetreLine()
{
    MarkPath p;
    p.points = {{0, 0, 0, 0}, {10, 0, 0, 0}};
    MarkPathGroup g;
    g.paths.push_back(p);
    MarkData figure;
    figure.groups.push_back(g);
    return figure;
}

// A document with one 2-D code whose stored text is "x"; with a source, the source feeds it.
ZurDocPtr codeDoc(const std::shared_ptr<DataSourceEntity>& source, const std::wstring& text = L"x")
{
    auto doc = std::make_shared<ZurDoc>();
    auto code = std::make_shared<QRcodeEntity>("code", text);
    doc->addShape(ShapeList {code});
    doc->setZurPenArray(pensAt(1000.0f));
    if (source) {
        DataSourceEntityList list;
        list.append(source->uuid(), source);
        const auto copy = std::static_pointer_cast<QRcodeEntity>(code->clone(true));
        copy->changeDataSources(list.getDsIdList());
        copy->changeEnableDataSource(true);
        QTest::qVerify(doc->editShape({code}, copy, list) == kErrSuccess, "editShape", "", __FILE__, __LINE__);
    }
    return doc;
}

// The variable data of a marked part: a serial number ("SN", 5 digits, from 123), the date
// (year, month, day) or a line of a text file.
std::shared_ptr<DataSourceEntity> variableSource(const QString& kind)
{
    if (kind == "serial") {
        return quorix::test::serialNumberSource();
    }
    if (kind == "date") {
        auto s = std::make_shared<DateDataEntity>();
        DateDataParam p = s->getParam();
        p.flags = DateDataParam::LeadingZeros;
        p.elements = {{DateElement::Year}, {DateElement::Month}, {DateElement::Day}};
        QTest::qVerify(s->changeParam(p) == kErrSuccess, "changeParam", "", __FILE__, __LINE__);
        return s;
    }
    const QString path = quorix::test::tempFile("lines.txt");
    quorix::test::writeAll(path, "LOT-A7\nLOT-B8\nLOT-C9\n");
    auto s = std::make_shared<FileDataEntity>();
    FileDataParam p = s->getParam();
    p.filePath = path.toStdString();
    QTest::qVerify(s->changeParam(p) == kErrSuccess, "changeParam", "", __FILE__, __LINE__);
    return s;
}

// The job a document marks with its code showing `text`, built as a run builds it.
MarkJob codeJob(const std::wstring& text, const ZurMarkCtrlData& ctrl = ZurMarkCtrlData())
{
    PreparedMark prepared(ctrl, codeDoc(nullptr, text));
    QTest::qVerify(prepared.build() == kErrSuccess, "build", "", __FILE__, __LINE__);
    return prepared.job();
}

// `count` squares of 4 x 3 mm hatched at 0.1 mm (about 65 vectors each), on a 5 mm grid.
ZurDocPtr hatchedDoc(int count)
{
    FillParam hatch;
    hatch.layers[0].enable = true;
    hatch.layers[0].type = 1;
    hatch.layers[0].setSpace(0.1);
    hatch.outlineEnable = true;
    ShapeList shapes;
    for (int i = 0; i < count; ++i) {
        auto r = std::make_shared<RectangleEntity>();
        r->changeWidth(4);
        r->changeHeight(3);
        r->translate((i % 40) * 5.0 - 100, (i / 40) * 5.0 - 100);
        r->changeFillParam(hatch);
        shapes.push_back(r);
    }
    auto doc = std::make_shared<ZurDoc>();
    doc->addShape(shapes);
    doc->setZurPenArray(pensAt(1000.0f));
    return doc;
}

// The heap in use (live and mapped blocks), in bytes.
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A polyline of `points` points zig-zagging by 0.5 mm: a mark vector each, so that 1,100,000
// points make a job above 32 MiB, whose storage the builder keeps for the next large job.
ZurDocPtr longLineDoc(int points)
{
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points.reserve(size_t(points));
    for (int i = 0; i < points; ++i)
        path.points.emplace_back(i * 0.00008 - 45.0, (i % 2) * 0.5);
    paths.paths.push_back(std::move(path));
    auto line = std::make_shared<PolylineEntity>();
    line->changePaths(paths);
    auto doc = std::make_shared<ZurDoc>();
    doc->addShape(ShapeList {line});
    doc->setZurPenArray(pensAt(1000.0f));
    return doc;
}

// The working parameters of set 0 with the door on `door`.
ZurParam withDoor(const GpiPar& door)
{
    ZurParam p = ZurParamMgr::instance()->copyZurParam(0);
    p.getParam("default").doorGpi = door;
    return p;
}

// A parameter file, as a user loads one: the working parameters of set 0 with the door on `door`.
QString parameterFileWithDoor(const GpiPar& door)
{
    const QString path = quorix::test::tempFile(QStringLiteral("door.cfg"));
    const QByteArray text = QJsonDocument(ParamJson::writeParamFile(withDoor(door))).toJson();
    QTest::qVerify(quorix::test::writeAll(path, text), "writeAll", "", __FILE__, __LINE__);
    return path;
}

// The doors a controller announced after `from` (1 open, 0 closed), oldest first.
std::vector<int> announcedDoors(DeviceRecorder& rec, size_t from, const DevPar& d)
{
    std::vector<int> doors;
    for (const DeviceEvent& e : rec.since(from))
        if (e.kind == DeviceEvent::Door && e.dev.mac == d.mac)
            doors.push_back(e.a);
    return doors;
}

// One change of the door's settings as a walk makes it: `what` 0 puts the door in or out of use, 1
// turns its active level over, 2 moves it to one of the inputs 0 to 2.
void changeDoor(GpiPar& door, unsigned what, std::mt19937& random)
{
    if (what == 0)
        door.bEnable = !door.bEnable;
    else if (what == 1)
        door.bLevel = !door.bLevel;
    else
        door.index = int(random() % 3);
}

bool doorMessageOf(const DeviceEvent& e, const DevPar& d)
{
    return e.kind == DeviceEvent::Msg && uint32_t(e.a) == kErrDoorOpen && e.dev.mac == d.mac;
}

// The job of `doc` built once into memory of its own (a copy), to compare later builds with.
MarkJob freshJob(const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc)
{
    PreparedMark prepared(ctrl, doc);
    QTest::qVerify(prepared.build() == kErrSuccess, "build", "", __FILE__, __LINE__);
    return prepared.job();
}

// Runs with job checks on and no real time taken (their simulated times stay exact) while it lives.
struct QuickCheckedRuns {
    double scale = ZurSim::instance()->timeScale();
    QuickCheckedRuns()
    {
        ZurSim::instance()->setTimeScale(0.0);
        ZurSim::instance()->setJobChecks(true);
    }
    ~QuickCheckedRuns()
    {
        ZurSim::instance()->setJobChecks(false);
        ZurSim::instance()->setTimeScale(scale);
    }
};

// A fixed date for the sources while a test runs.
class FixedClock {
public:
    FixedClock()
    {
        DataSourceEntity::setClock([] { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); });
    }
    ~FixedClock() { DataSourceEntity::setClock(nullptr); }
};

} // namespace

class TestDeviceClient : public QObject {
    Q_OBJECT

    DeviceRecorder rec;
    std::shared_ptr<ZurClientProcess> client;
    std::shared_ptr<ZurSimController> sim;
    std::shared_ptr<ZurDev> dev;

    bool idle() { return ZurSim::instance()->waitIdle(kDeviceWaitMs); }

    // A new client finds the one configured controller and opens it, as the program does at start.
    void openTheController()
    {
        client = ZurClientProcess::createClient(&rec);
        QVERIFY(client);
        const auto controllers = ZurSim::instance()->controllers();
        QCOMPARE(controllers.size(), size_t(1)); // no configuration file: one USB controller
        sim = controllers.front();

        const size_t from = rec.mark();
        QVERIFY(ZurFindDev::instance()->init(CommUsb, true, true));
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Attach; }));
        const DeviceEvent attach = rec.since(from).front();
        QCOMPARE(attach.dev.mac, std::string("5A-51-00-00-00-01"));
        QVERIFY(attach.thread != std::this_thread::get_id());

        const size_t opened = rec.mark();
        QCOMPARE(ZurDevMgr::instance()->init(attach.dev, BOARD_TYPE_1000, nullptr), kErrSuccess);
        dev = ZurDevMgr::instance()->getCurrentDev();
        QVERIFY(dev && dev->isValid());
        QVERIFY(rec.waitFor(opened, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Link && e.a == 1; }));
        QVERIFY(rec.since(opened).front().thread != std::this_thread::get_id());
    }

private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("QUORIX_SIM_TIME_SCALE"))
            ZurSim::instance()->setTimeScale(0.01);
        openTheController();
    }

    void cleanupTestCase()
    {
        ZurClientProcess::destroyAll();
        QVERIFY(!ZurDevMgr::instance()->getCurrentDev());
        QVERIFY(!dev->isValid());
        client.reset();
    }

    void searchFindsTheController()
    {
        std::map<std::string, DevPar> found;
        QCOMPARE(ZurFindDev::instance()->searchCard(CommUsb, found, false, false, false, 0), kErrSuccess);
        QCOMPARE(found.size(), size_t(1));
        const DevPar& d = found.begin()->second;
        QCOMPARE(found.begin()->first, d.mac);
        QVERIFY(d.isAssigned());
        QCOMPARE(d.commType, 1);
        found.clear();
        ZurFindDev::instance()->searchCard(CommNet, found, false, false, false, 0);
        QVERIFY(found.empty());
    }

    void openingRefusals()
    {
        DevPar d = sim->devPar();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(" W \\[Device\\] opening \\S+ as board 2000 failed \\(0x300000\\)$"));
        QCOMPARE(ZurDevMgr::instance()->init(d, BOARD_TYPE_2000, nullptr), kErrInvalidBoard);
        d.mac = "00-11-22-33-44-55";
        QCOMPARE(ZurDevMgr::instance()->init(d, BOARD_TYPE_1000, nullptr), kErrDeviceNotFound);
        QCOMPARE(ZurDevMgr::instance()->getCurrentDev(), dev);
    }

    // A run reports start, progress and end from the controller's thread; the job was captured
    // before doMark returned.
    void squareRun()
    {
        QVERIFY(idle());
        const ZurDocPtr doc = squareDoc(100.0f);
        MarkCountData before;
        QCOMPARE(dev->getMarkCtrl()->getMarkCountData(before), kErrSuccess);
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), doc), kErrSuccess);
        doc->delShape(doc->getShapeList()); // the run keeps what it captured
        QVERIFY(rec.waitState(from, MarkStateReady));

        QCOMPARE(rec.states(from), (std::vector<std::pair<int, int>> {{2, 0}, {5, 2}, {0, 5}}));
        std::vector<DeviceEvent::Kind> kinds;
        for (const DeviceEvent& e : rec.since(from)) {
            if (e.kind != DeviceEvent::State && e.kind != DeviceEvent::Data)
                continue;
            kinds.push_back(e.kind);
            QVERIFY(e.thread != std::this_thread::get_id());
            QCOMPARE(e.dev.mac, sim->devPar().mac);
        }
        QCOMPARE(kinds, (std::vector<DeviceEvent::Kind> {DeviceEvent::State, DeviceEvent::State, DeviceEvent::Data,
                                                         DeviceEvent::State}));

        const MarkJob job = sim->lastJob();
        QCOMPARE(job.count(JobKind::Mark), size_t(4));
        QCOMPARE(job.count(JobKind::Jump), size_t(0));
        QCOMPARE(job.totalUs, uint64_t(400000)); // 40 mm at 100 mm/s, delays set to 0
        QCOMPARE(sim->lastRunSimUs(), job.totalUs);
        MarkCountData after;
        dev->getMarkCtrl()->getMarkCountData(after);
        QCOMPARE(after.markCount, before.markCount + 1);
        QCOMPARE(after.markTimeUs, job.totalUs);
        QCOMPARE(after.markTimeMs, 400u);
    }

    void partsAndPasses()
    {
        QVERIFY(idle());
        const ZurDocPtr doc = squareDoc(100.0f);
        ZurPenArray pens = doc->getZurPenArray();
        pens[0].markCount = 2;
        doc->setZurPenArray(pens);
        ZurMarkCtrlData ctrl;
        ctrl.count = 3;
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ctrl, doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        int parts = 0;
        for (const DeviceEvent& e : rec.since(from))
            parts += e.kind == DeviceEvent::Data ? 1 : 0;
        QCOMPARE(parts, 3);
        QCOMPARE(sim->lastJob().count(JobKind::Mark), size_t(8)); // two passes double the marks
        QCOMPARE(sim->lastRunSimUs(), uint64_t(3 * 800000));
    }

    // A stop ends the run within one vector and reports 1, then 0.
    void stopWithinOneVector()
    {
        QVERIFY(idle());
        const size_t from = rec.mark();
        // 1 mm/s: each side takes 10 s of simulated time.
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(1.0f)), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateMarking));
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(1.0f)), kErrMarkAgain);
        const uint64_t before = sim->executedVectors();
        QCOMPARE(client->stopMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        const uint64_t after = sim->executedVectors();
        QVERIFY(after - before <= 1);
        QVERIFY(after < 4);
        QCOMPARE(rec.states(from), (std::vector<std::pair<int, int>> {{2, 0}, {5, 2}, {1, 5}, {0, 1}}));
        for (const DeviceEvent& e : rec.since(from))
            QVERIFY(e.kind != DeviceEvent::Data); // no part was finished
        QCOMPARE(client->stopMark(nullptr), kErrSuccess); // idle: nothing to stop
    }

    void pauseAndResume()
    {
        QVERIFY(idle());
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(1.0f)), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateMarking));
        QCOMPARE(client->pauseMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStatePause));
        const size_t resumed = rec.mark();
        QCOMPARE(client->resumeMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(resumed, MarkStateMarking));
        client->stopMark(nullptr);
        QVERIFY(rec.waitState(resumed, MarkStateReady));
        QCOMPARE(rec.states(from), (std::vector<std::pair<int, int>> {{2, 0}, {5, 2}, {4, 5}, {5, 4}, {1, 5}, {0, 1}}));
    }

    // Without a device, without a document or with an empty one nothing is marked.
    void refusedRuns()
    {
        QVERIFY(idle());
        const MarkJob lastBefore = sim->lastJob();
        const size_t from = rec.mark();
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(100.0f)), kErrDeviceNotFound);
        QCOMPARE(client->stopMark(nullptr), kErrDeviceNotFound);
        ZurDevMgr::instance()->setCurrentDev(dev);
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), nullptr), kErrNoDocument);
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), std::make_shared<ZurDoc>()), kErrNoShape);
        QCOMPARE(client->doMark(dev, ZurMarkCtrlData(), std::make_shared<ZurDoc>()), kErrNoShape);
        MarkStateData state;
        QCOMPARE(estimate(*client, ZurMarkCtrlData(), std::make_shared<ZurDoc>(), state), kErrNoShape);
        QVERIFY(!sim->isPlugged() || !dev->getMarkCtrl()->stateFlag());
        QCOMPARE(sim->lastJob().vectors.size(), lastBefore.vectors.size());
        QVERIFY(rec.states(from).empty());
    }

    // A prepared job is built on another thread while the document is edited: it is the document
    // as it was when prepared. Its estimate, the job armed for the start input and the run are
    // that one build.
    void preparedJobKeepsTheDocumentAsPrepared()
    {
        QVERIFY(idle());
        const ZurDocPtr doc = squareDoc(100.0f);
        PreparedMark prepared(ZurMarkCtrlData(), doc);
        const ShapePtr square = doc->getShapeList().front();
        std::thread builder([&prepared] { prepared.build(); });
        for (int i = 0; i < 200; ++i) {
            square->translate(0.5, 0.0);
            square->getLogicPath();
        }
        builder.join();
        doc->delShape(doc->getShapeList());
        QCOMPARE(prepared.result(), kErrSuccess);

        MarkStateData state;
        QCOMPARE(client->doSimulateMark(prepared, state), kErrSuccess);
        QCOMPARE(state.simTime, uint64_t(400000));
        const MarkJob armed = sim->lastJob();
        const std::vector<std::vector<PointF2d>> paths = armed.markPaths();
        QCOMPARE(paths.size(), size_t(1));
        QCOMPARE(paths[0][2].x(), 10.0);
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, prepared), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        const MarkJob ran = sim->lastJob();
        QCOMPARE(ran.vectors.size(), armed.vectors.size());
        QVERIFY(std::equal(ran.vectors.begin(), ran.vectors.end(), armed.vectors.begin(),
                           [](const JobVector& a, const JobVector& b) { return !std::memcmp(&a, &b, sizeof a); }));
    }

    // Every job built for a run from a prepared copy marks the values of the document's sources,
    // as the document itself does: the estimate, the job the start input runs, the red-light
    // preview and the run, part by part.
    void preparedJobsMarkTheSourcesValues_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("serial number") << "serial";
        QTest::newRow("date") << "date";
        QTest::newRow("file") << "file";
    }
    void preparedJobsMarkTheSourcesValues()
    {
        QFETCH(QString, kind);
        QVERIFY(idle());
        FixedClock clock;
        SetGuard guard([](ZurLaserSet& s) { s.startMarkGpi = {true, 3, true, 0}; });
        const std::shared_ptr<DataSourceEntity> source = variableSource(kind);
        const ZurDocPtr doc = codeDoc(source);
        const std::wstring value = doc->resolve({source->uuid()});
        QVERIFY(!value.empty() && value != L"x");
        const auto builtOn = [](PreparedMark& prepared) {
            std::thread builder([&prepared] { prepared.build(); });
            builder.join();
            return prepared.result();
        };

        // What the document marks: its code's value, not the stored text.
        MarkStateData state;
        QCOMPARE(estimate(*client, ZurMarkCtrlData(), codeDoc(nullptr, value), state), kErrSuccess);
        const MarkJob expected = sim->lastJob();
        QCOMPARE(estimate(*client, ZurMarkCtrlData(), codeDoc(nullptr), state), kErrSuccess);
        QVERIFY(!sameSteps(sim->lastJob(), expected));
        QCOMPARE(estimate(*client, ZurMarkCtrlData(), doc, state), kErrSuccess);
        QVERIFY(sameSteps(sim->lastJob(), expected));

        // The estimate, and the job it arms for the start input.
        {
            PreparedMark prepared(ZurMarkCtrlData(), doc);
            QCOMPARE(builtOn(prepared), kErrSuccess);
            QCOMPARE(client->doSimulateMark(prepared, state), kErrSuccess);
            QCOMPARE(state.vectorCount, uint64_t(expected.vectors.size()));
            QVERIFY(sameSteps(sim->lastJob(), expected));
            const size_t from = rec.mark();
            sim->setInput(3, true);
            QVERIFY(rec.waitState(from, MarkStateReady));
            sim->setInput(3, false);
            QVERIFY(sameSteps(sim->lastJob(), expected));
        }
        // The start input's part stepped the document's source, as a Mark's part does.
        const std::wstring shown = doc->resolve({source->uuid()});
        if (kind != "date")
            QVERIFY(shown != value);

        // The red-light preview traces the value shown.
        ZurMarkCtrlData red;
        red.redLight = true;
        size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, red, codeDoc(nullptr, shown)), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStatePreview));
        const MarkJob trace = sim->lastJob();
        client->stopMark(nullptr);
        QVERIFY(rec.waitState(from, MarkStateReady));
        {
            PreparedMark prepared(red, doc);
            QCOMPARE(builtOn(prepared), kErrSuccess);
            from = rec.mark();
            QCOMPARE(client->doMark(nullptr, prepared), kErrSuccess);
            QVERIFY(rec.waitState(from, MarkStatePreview));
            QVERIFY(sameSteps(sim->lastJob(), trace));
            client->stopMark(nullptr);
            QVERIFY(rec.waitState(from, MarkStateReady));
        }

        // Two parts from the document, then two from a prepared copy of a twin of it: each part
        // marks its own value, and the sources step alike.
        ZurMarkCtrlData two;
        two.count = 2;
        from = rec.mark();
        QCOMPARE(client->doMark(nullptr, two, doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        const MarkJob lastPart = sim->lastJob();
        const std::wstring next = doc->resolve({source->uuid()});
        const std::shared_ptr<DataSourceEntity> twinSource = variableSource(kind);
        const ZurDocPtr twin = codeDoc(twinSource);
        // The twin first marks the one part the document's start input marked.
        from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), twin), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(QString::fromStdWString(twin->resolve({twinSource->uuid()})), QString::fromStdWString(shown));
        {
            PreparedMark prepared(two, twin);
            QCOMPARE(builtOn(prepared), kErrSuccess);
            from = rec.mark();
            QCOMPARE(client->doMark(nullptr, prepared), kErrSuccess);
            QVERIFY(rec.waitState(from, MarkStateReady));
            QCOMPARE(rec.count(from, DeviceEvent::Data), 2);
        }
        QVERIFY(sameSteps(sim->lastJob(), lastPart));
        QCOMPARE(QString::fromStdWString(twin->resolve({twinSource->uuid()})), QString::fromStdWString(next));
        if (kind != "date")
            QVERIFY(next != value);
    }

    // A failed build is reported by the estimate and, after the device checks, by the run.
    void preparedJobThatFailed_data()
    {
        QTest::addColumn<bool>("withDocument");
        QTest::addColumn<uint>("code");
        QTest::newRow("no shape") << true << uint(kErrNoShape);
        QTest::newRow("no document") << false << uint(kErrNoDocument);
    }
    void preparedJobThatFailed()
    {
        QFETCH(bool, withDocument);
        QFETCH(uint, code);
        QVERIFY(idle());
        PreparedMark prepared(ZurMarkCtrlData(), withDocument ? std::make_shared<ZurDoc>() : nullptr);
        QCOMPARE(uint(prepared.result()), uint(kErrIllegalParam)); // not built yet
        QCOMPARE(uint(prepared.build()), code);
        MarkStateData state;
        QCOMPARE(uint(client->doSimulateMark(prepared, state)), code);
        QCOMPARE(uint(client->doMark(nullptr, prepared)), code);
        ZurDevMgr::instance()->setCurrentDev(nullptr);
        QCOMPARE(uint(client->doMark(nullptr, prepared)), uint(kErrDeviceNotFound));
        ZurDevMgr::instance()->setCurrentDev(dev);
    }

    // A Cancel that comes as a prepared job's build ends, after its last cancellation point,
    // hands no job out: the build reports it, the estimate arms nothing for the start input and
    // the run starts nothing, so nothing is marked.
    void preparedJobCancelledAsItsBuildEnds()
    {
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) { s.startMarkGpi = {true, 3, true, 0}; });
        const auto noHook = qScopeGuard([] { JobBuilder::setBuiltHookForTests(nullptr); });
        client->dropArmedJob();
        const ZurDocPtr doc = squareDoc(100.0f);
        PreparedMark prepared(ZurMarkCtrlData(), doc);
        std::atomic<bool> cancel {false};
        int hooked = 0;
        JobBuilder::setBuiltHookForTests([&] {
            ++hooked;
            cancel = true;
        });
        std::thread builder([&] { prepared.build(&cancel); });
        builder.join();
        JobBuilder::setBuiltHookForTests(nullptr);
        QCOMPARE(hooked, 1);
        QCOMPARE(uint(prepared.result()), uint(kErrMarkCancelled));
        QVERIFY(prepared.job().vectors.empty());

        const MarkJob lastBefore = sim->lastJob();
        sim->clearRunJobs();
        const size_t from = rec.mark();
        MarkStateData state;
        QCOMPARE(uint(client->doSimulateMark(prepared, state)), uint(kErrMarkCancelled));
        QCOMPARE(state.vectorCount, uint64_t(0));
        QVERIFY(sameSteps(sim->lastJob(), lastBefore));
        QCOMPARE(uint(client->doMark(nullptr, prepared)), uint(kErrMarkCancelled));
        // The start input finds no job armed: it only tells the program.
        sim->setInput(3, true);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) {
            return e.kind == DeviceEvent::Msg && e.a == 1 && e.text == "markSigTripOneKey";
        }));
        sim->setInput(3, false);
        QVERIFY(idle());
        QVERIFY(rec.states(from).empty());
        QVERIFY(sim->runJobs().empty());
    }

    // A material test's runs are built once from a copy: one job per power group in the order
    // the groups appear (cells without a power form a group of their own), marking even when the
    // record asks for the red light; the estimate is their time, and the runs are those jobs.
    // A cancelled build keeps no job and runs nothing.
    void preparedMaterialTest()
    {
        QVERIFY(idle());
        const ZurDocPtr doc = squareDoc(100.0f);
        ShapeList cells;
        for (double power : {30.0, 10.0, 30.0}) {
            auto r = std::make_shared<RectangleEntity>();
            r->translate(20.0 + 15.0 * double(cells.size()), 5);
            r->getUserData().set("Power", power);
            cells.push_back(r);
        }
        doc->addShape(cells);
        ZurMarkCtrlData ctrl;
        ctrl.flag = true;
        ctrl.redLight = true;

        std::atomic<bool> cancel {true};
        PreparedMaterialTest cancelled(ctrl, doc);
        QCOMPARE(uint(cancelled.build(&cancel)), uint(kErrMarkCancelled));
        QVERIFY(cancelled.jobs().empty());
        MarkStateData state;
        QCOMPARE(uint(client->doSimulateMaterialTestMark(state, cancelled)), uint(kErrMarkCancelled));
        sim->clearRunJobs();
        QCOMPARE(uint(client->doMaterialTestMark(nullptr, cancelled)), uint(kErrMarkCancelled));
        QVERIFY(sim->runJobs().empty());

        // Each group's job as the document itself gives it: the group's shapes alone, marked.
        std::vector<MarkJob> plain;
        ZurMarkCtrlData marking = ctrl;
        marking.flag = marking.redLight = false;
        for (const std::vector<size_t>& group : {std::vector<size_t> {0}, {1, 3}, {2}}) {
            auto groupDoc = std::make_shared<ZurDoc>();
            ShapeList shapes;
            for (size_t i : group)
                shapes.push_back(doc->getShapeList()[i]->clone(false));
            groupDoc->addShape(shapes);
            groupDoc->setZurPenArray(doc->getZurPenArray());
            QCOMPARE(estimate(*client, marking, groupDoc, state), kErrSuccess);
            plain.push_back(sim->lastJob());
        }
        client->dropArmedJob();

        PreparedMaterialTest test(ctrl, doc);
        std::thread builder([&test] { test.build(); });
        builder.join();
        doc->delShape(doc->getShapeList()); // the runs are the document as it was
        QCOMPARE(uint(test.result()), uint(kErrSuccess));
        QCOMPARE(test.jobs().size(), size_t(3)); // the square (no power), 30, 10
        const std::vector<size_t> marks {4, 8, 4};
        uint64_t total = 0;
        for (size_t i = 0; i < 3; ++i) {
            const MarkJob& job = test.jobs()[i];
            QVERIFY(!job.redLight);
            QCOMPARE(job.count(JobKind::Mark), marks[i]);
            QCOMPARE(job.vectors.size(), plain[i].vectors.size());
            QVERIFY(!std::memcmp(job.vectors.data(), plain[i].vectors.data(), job.vectors.size() * sizeof(JobVector)));
            QCOMPARE(job.totalUs, plain[i].totalUs);
            total += job.runUs();
        }
        QCOMPARE(client->doSimulateMaterialTestMark(state, test), kErrSuccess);
        QCOMPARE(state.simTime, total);
        const std::vector<MarkJob> expected = test.jobs();
        sim->clearRunJobs();
        const size_t from = rec.mark();
        QCOMPARE(client->doMaterialTestMark(nullptr, test), kErrSuccess);
        // The last run's end report may follow the return.
        QVERIFY(rec.waitCount(
            from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::State && e.a == MarkStateReady; }, 3));
        const std::vector<MarkJob> ran = sim->runJobs();
        QCOMPARE(ran.size(), expected.size());
        for (size_t i = 0; i < ran.size(); ++i) {
            QCOMPARE(ran[i].vectors.size(), expected[i].vectors.size());
            QVERIFY(!std::memcmp(ran[i].vectors.data(), expected[i].vectors.data(),
                                 expected[i].vectors.size() * sizeof(JobVector)));
        }
        PreparedMaterialTest none(ctrl, nullptr);
        QCOMPARE(uint(none.build()), uint(kErrNoDocument));
    }

    // The simulated run returns one part's time and arms the job for the start input.
    void simulateAndStartInput()
    {
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) { s.startMarkGpi = {true, 3, true, 0}; });
        MarkStateData state;
        const ZurDocPtr square = squareDoc(100.0f); // an armed run goes with its document
        QCOMPARE(estimate(*client, ZurMarkCtrlData(), square, state), kErrSuccess);
        QCOMPARE(state.simTime, uint64_t(400000));
        QCOMPARE(state.vectorCount, uint64_t(4));
        QVERIFY(rec.states(rec.mark()).empty());

        size_t from = rec.mark();
        sim->setInput(3, true);
        QVERIFY(rec.waitState(from, MarkStateReady));
        for (const DeviceEvent& e : rec.since(from))
            QVERIFY(e.kind != DeviceEvent::Msg); // the input ran the job itself
        QVERIFY(rec.waitFor(
            from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Gpio && e.a == 0 && (e.value & 8); }));

        // Without an armed job the start input only tells the program.
        sim->setInput(3, false);
        from = rec.mark();
        sim->setInput(3, true);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) {
            return e.kind == DeviceEvent::Msg && e.a == 1 && e.text == "markSigTripOneKey";
        }));
        sim->setInput(3, false);
        QVERIFY(rec.states(from).empty());
    }

    // Safe marking on a line: a QR code fed by a serial number ("SN", 5 digits, from 8), three
    // parts a run, armed by the estimate as the panel does and started twice by the start input.
    // Each part marks its own serial, the document steps once per part and shows the next one,
    // and the part counter moves.
    void startInputStepsTheSerialPartByPart()
    {
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) { s.startMarkGpi = {true, 3, true, 0}; });
        const auto serial = std::static_pointer_cast<SequenceDataEntity>(variableSource("serial"));
        SequenceDataParam p = serial->getParam();
        p.startIndex = p.currentIndex = 8;
        QCOMPARE(serial->changeParam(p), kErrSuccess);
        const ZurDocPtr doc = codeDoc(serial);
        QCOMPARE(QString::fromStdWString(doc->resolve({serial->uuid()})), QString("SN00008"));
        ZurMarkCtrlData three;
        three.count = 3;
        MarkCountData before;
        QCOMPARE(dev->getMarkCtrl()->getMarkCountData(before), kErrSuccess);
        sim->clearRunJobs();
        for (int run = 0; run < 2; ++run) {
            PreparedMark prepared(three, doc);
            std::thread builder([&prepared] { prepared.build(); });
            builder.join();
            MarkStateData state;
            QCOMPARE(client->doSimulateMark(prepared, state), kErrSuccess);
            const size_t from = rec.mark();
            sim->setInput(3, true);
            QVERIFY(rec.waitState(from, MarkStateReady));
            sim->setInput(3, false);
            QCOMPARE(rec.count(from, DeviceEvent::Data), 3);
            QCOMPARE(rec.count(from, DeviceEvent::Error), 0);
        }

        const std::vector<ZurSimPart> parts = sim->partJobs();
        QStringList marked;
        for (const ZurSimPart& part : parts)
            marked << (part.values.empty() ? QString("-") : QString::fromStdWString(part.values.front()));
        QCOMPARE(marked, QStringList({"SN00008", "SN00009", "SN00010", "SN00011", "SN00012", "SN00013"}));
        for (int i = 0; i < int(parts.size()); ++i)
            QVERIFY2(sameSteps(*parts[size_t(i)].job, codeJob(marked[i].toStdWString(), three)), qPrintable(marked[i]));
        QCOMPARE(sim->runJobs().size(), size_t(2));
        QCOMPARE(QString::fromStdWString(doc->resolve({serial->uuid()})), QString("SN00014"));
        MarkCountData after;
        QCOMPARE(dev->getMarkCtrl()->getMarkCountData(after), kErrSuccess);
        QCOMPARE(after.markCount, before.markCount + 6);
    }

    // The start input's run marks what Mark's run of a twin document marks, part by part: the
    // same values and the same vectors, and both documents end on the same value.
    void startInputMarksAsMarkDoes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("serial number") << "serial";
        QTest::newRow("date") << "date";
        QTest::newRow("file") << "file";
    }
    void startInputMarksAsMarkDoes()
    {
        QFETCH(QString, kind);
        QVERIFY(idle());
        FixedClock clock;
        SetGuard guard([](ZurLaserSet& s) { s.startMarkGpi = {true, 3, true, 0}; });
        const std::shared_ptr<DataSourceEntity> source = variableSource(kind);
        const ZurDocPtr doc = codeDoc(source);
        const std::shared_ptr<DataSourceEntity> twinSource = variableSource(kind);
        const ZurDocPtr twin = codeDoc(twinSource);
        ZurMarkCtrlData three;
        three.count = 3;

        sim->clearRunJobs();
        size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, three, twin), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        const std::vector<ZurSimPart> marked = sim->partJobs();

        sim->clearRunJobs();
        MarkStateData state;
        QCOMPARE(estimate(*client, three, doc, state), kErrSuccess);
        from = rec.mark();
        sim->setInput(3, true);
        QVERIFY(rec.waitState(from, MarkStateReady));
        sim->setInput(3, false);
        const std::vector<ZurSimPart> started = sim->partJobs();

        QCOMPARE(started.size(), size_t(3));
        QCOMPARE(marked.size(), size_t(3));
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(started[i].values, marked[i].values);
            QVERIFY(sameSteps(*started[i].job, *marked[i].job));
        }
        if (kind != "date")
            QVERIFY(started[0].values != started[1].values && started[1].values != started[2].values);
        QCOMPARE(QString::fromStdWString(doc->resolve({source->uuid()})),
                 QString::fromStdWString(twin->resolve({twinSource->uuid()})));
    }

    // A run's job is shared, never copied: back-to-back Marks (prepared and plain, a start-input
    // run, one stopped at once) mark exactly what a fresh build of the document gives, part by
    // part, and no run sees its job change. A job written while it runs is caught.
    void sharedJobsStayAsBuilt()
    {
        QVERIFY(idle());
        ZurSim::instance()->setJobChecks(true);
        struct ChecksOff {
            ~ChecksOff() { ZurSim::instance()->setJobChecks(false); }
        } checksOff;
        SetGuard guard([](ZurLaserSet& s) { s.startMarkGpi = {true, 3, true, 0}; });
        const int changes = sim->sharedJobChanges();
        const ZurDocPtr doc = hatchedDoc(12);
        ZurMarkCtrlData two;
        two.count = 2;
        PreparedMark fresh(two, doc);
        QCOMPARE(fresh.build(), kErrSuccess);
        const MarkJob expected = fresh.job();
        QVERIFY(expected.vectors.size() > 500);

        sim->clearRunJobs();
        int stopped = 0;
        for (int mark = 0; mark < 8; ++mark) {
            const size_t from = rec.mark();
            std::unique_ptr<PreparedMark> prepared;
            if (mark % 4 != 1) {
                prepared = std::make_unique<PreparedMark>(two, doc);
                std::thread builder([&prepared] { prepared->build(); });
                builder.join();
                MarkStateData state;
                QCOMPARE(client->doSimulateMark(*prepared, state), kErrSuccess);
                QCOMPARE(state.vectorCount, uint64_t(expected.vectors.size()));
            }
            if (mark % 4 == 2) {
                sim->setInput(3, true);
                sim->setInput(3, false);
            } else if (mark % 4 == 1) {
                QCOMPARE(client->doMark(nullptr, two, doc), kErrSuccess);
            } else {
                QCOMPARE(client->doMark(nullptr, *prepared), kErrSuccess);
            }
            if (mark % 4 == 3) {
                QVERIFY(rec.waitState(from, MarkStateMarking));
                QCOMPARE(client->stopMark(nullptr), kErrSuccess);
                ++stopped;
            }
            prepared.reset(); // let go while the run may still go on, as the panel's dialog may end
            QVERIFY(rec.waitState(from, MarkStateReady));
        }
        QCOMPARE(sim->sharedJobChanges(), changes);
        const std::vector<MarkJob> runs = sim->runJobs();
        QCOMPARE(runs.size(), size_t(8));
        for (const MarkJob& run : runs) {
            QVERIFY(sameSteps(run, expected));
            QCOMPARE(run.totalUs, expected.totalUs);
            QCOMPARE(run.parts, 2);
        }
        const std::vector<ZurSimPart> parts = sim->partJobs();
        QVERIFY(int(parts.size()) >= 2 * (8 - stopped));
        for (const ZurSimPart& part : parts)
            QVERIFY(sameSteps(*part.job, expected));

        // A job written while its run goes on (here through a cast, paused so that the write is
        // ordered with the run's reads) is reported at the run's end.
        ZurMarkCtrlData endless;
        endless.continuous = true;
        PreparedMark written(endless, doc);
        QCOMPARE(written.build(), kErrSuccess);
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, written), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateMarking));
        QCOMPARE(client->pauseMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStatePause));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(" E \\[Device\\] the job of run \\d+ changed while it ran$"));
        const_cast<MarkJob&>(*written.sharedJob()).vectors.back().x1 += 1.0f;
        QCOMPARE(client->stopMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(sim->sharedJobChanges(), changes + 1);
    }

    // A picture's run marks its dots as its job holds them: the estimate counts every step, the
    // controller reads each in order (the vectors they stand for, written out) in the job's time,
    // and a picture written while its run goes on is caught as any other job.
    void pictureRunMarksItsDots()
    {
        QVERIFY(idle());
        const QuickCheckedRuns quick;
        const int changes = sim->sharedJobChanges();
        const ZurDocPtr doc = squareDoc(100.0f);
        QImage grey(61, 27, QImage::Format_Grayscale8);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x)
                grey.scanLine(y)[x] = uchar((x + 2 * y) % 9 == 0 ? 255 : (x * 37 + y * 11) % 250);
        auto picture = std::make_shared<ImageEntity>("picture");
        QCOMPARE(picture->changeOriginalImage(utils::Image::fromQImage(grey, 254, 254)), kErrSuccess);
        picture->changeMarkMode(kImageMarkGrey);
        picture->changeFixDPI(false);
        picture->changeDualDirection(true);
        picture->translate(-10, 3);
        doc->addShape(ShapeList {picture, squareDoc(100.0f)->getShapeList().front()->clone(false)});
        const MarkJob held = freshJob(ZurMarkCtrlData(), doc);
        QCOMPARE(held.pictures.size(), size_t(1));
        MarkJob written = held;
        written.expandPictures();
        QVERIFY(written.count(JobKind::Dot) > size_t(61 * 27 / 2));
        QCOMPARE(written.count(JobKind::Mark), size_t(8));

        PreparedMark prepared(ZurMarkCtrlData(), doc);
        QCOMPARE(prepared.build(), kErrSuccess);
        MarkStateData state;
        QCOMPARE(client->doSimulateMark(prepared, state), kErrSuccess);
        QCOMPARE(state.vectorCount, uint64_t(written.vectors.size()));
        QCOMPARE(state.simTime, written.totalUs);
        sim->clearRunJobs();
        size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, prepared), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(sim->executedVectors(), uint64_t(written.vectors.size()));
        QCOMPARE(sim->lastRunSimUs(), written.runUs());
        QVERIFY(sameSteps(sim->lastJob(), written));
        QCOMPARE(sim->sharedJobChanges(), changes);

        ZurMarkCtrlData endless;
        endless.continuous = true;
        PreparedMark running(endless, doc);
        QCOMPARE(running.build(), kErrSuccess);
        from = rec.mark();
        QCOMPARE(client->doMark(nullptr, running), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateMarking));
        QCOMPARE(client->pauseMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStatePause));
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(" E \\[Device\\] the job of run \\d+ changed while it ran$"));
        const_cast<MarkJob&>(*running.sharedJob()).pictures.back().dotUs += 1;
        QCOMPARE(client->stopMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(sim->sharedJobChanges(), changes + 1);
    }

    // Marks of an unchanged document keep no copy of its job: the heap in use after the sixth
    // Mark is that after the second, and the logs keep the latest large job only.
    void marksKeepNoCopies()
    {
        QVERIFY(idle());
        const ZurDocPtr doc = hatchedDoc(2000); // about 130,000 vectors, 4 MiB a job
        // The runs take no real time (their simulated times stay exact).
        struct Scale {
            double saved = ZurSim::instance()->timeScale();
            ~Scale() { ZurSim::instance()->setTimeScale(saved); }
        } scale;
        ZurSim::instance()->setTimeScale(0.0);
        sim->clearRunJobs();
        size_t afterSecond = 0;
        for (int mark = 1; mark <= 6; ++mark) {
            {
                PreparedMark prepared(ZurMarkCtrlData(), doc);
                std::thread builder([&prepared] { prepared.build(); });
                builder.join();
                QVERIFY(prepared.job().vectors.size() > 100000);
                MarkStateData state;
                QCOMPARE(client->doSimulateMark(prepared, state), kErrSuccess);
                const size_t from = rec.mark();
                QCOMPARE(client->doMark(nullptr, prepared), kErrSuccess);
                QVERIFY(rec.waitState(from, MarkStateReady));
            }
            if (mark == 2)
                afterSecond = heapInUse();
        }
        const size_t afterSixth = heapInUse();
        const double grownMiB = (double(afterSixth) - double(afterSecond)) / 1048576.0;
        QVERIFY2(grownMiB < 1.0, qPrintable(QString("the heap grew %1 MiB over four Marks").arg(grownMiB)));
        QCOMPARE(sim->runJobs().size(), size_t(1));
        QCOMPARE(sim->partJobs().size(), size_t(1));
        QVERIFY(sim->lastJob().vectors.size() > 100000);
    }

    // A large job is built in the storage of the last one that ended, also while the controller
    // keeps that one as the record of its last run: the second Mark of a document fills the
    // first one's storage as the third does, rather than fresh memory beside it, marks what a
    // fresh build gives, and leaves the heap as the first Mark left it.
    void secondMarkIsBuiltInTheFirstOnesStorage()
    {
        QVERIFY(idle());
        const QuickCheckedRuns quick;
        const int changes = sim->sharedJobChanges();
        const ZurDocPtr doc = longLineDoc(1100000);
        const MarkJob expected = freshJob(ZurMarkCtrlData(), doc);
        QVERIFY(expected.vectors.leavesStorage());
        sim->clearRunJobs();
        const JobVector* storage = nullptr;
        size_t heapAfterFirst = 0;
        for (int mark = 1; mark <= 3; ++mark) {
            {
                PreparedMark prepared(ZurMarkCtrlData(), doc);
                std::thread builder([&prepared] { prepared.build(); });
                builder.join();
                QVERIFY(sameSteps(prepared.job(), expected));
                if (mark == 1)
                    storage = prepared.job().vectors.data();
                QVERIFY2(prepared.job().vectors.data() == storage, qPrintable(QString("mark %1").arg(mark)));
                MarkStateData state;
                QCOMPARE(client->doSimulateMark(prepared, state), kErrSuccess);
                const size_t from = rec.mark();
                QCOMPARE(client->doMark(nullptr, prepared), kErrSuccess);
                QVERIFY(rec.waitState(from, MarkStateReady));
            }
            if (mark == 1)
                heapAfterFirst = heapInUse();
        }
        const double grownMiB = (double(heapInUse()) - double(heapAfterFirst)) / 1048576.0;
        QVERIFY2(grownMiB < 1.0, qPrintable(QString("the heap grew %1 MiB over two Marks").arg(grownMiB)));
        QCOMPARE(sim->sharedJobChanges(), changes);
        QVERIFY(sameSteps(sim->lastJob(), expected)); // the record of the last run
        QCOMPARE(sim->runJobs().size(), size_t(1));
    }

    // A large build asks only the controller its Mark goes to to let go of the jobs it keeps as
    // records: one prepared while no device is current leaves the controller's record of its last
    // large run and takes fresh memory; one prepared for the controller is built in that storage.
    void aLargeBuildAsksOnlyItsOwnController()
    {
        QVERIFY(idle());
        const QuickCheckedRuns quick;
        const ZurDocPtr doc = longLineDoc(1100000);
        const MarkJob expected = freshJob(ZurMarkCtrlData(), doc);
        sim->clearRunJobs();
        const JobVector* recorded = nullptr;
        {
            PreparedMark prepared(ZurMarkCtrlData(), doc);
            QCOMPARE(prepared.build(), kErrSuccess);
            recorded = prepared.job().vectors.data();
            const size_t from = rec.mark();
            QCOMPARE(client->doMark(nullptr, prepared), kErrSuccess);
            QVERIFY(rec.waitState(from, MarkStateReady));
        }
        // The records are read through the shared parts: a copy of a large job would leave its
        // storage to the next build.
        const auto recordedPart = [this] {
            const std::vector<ZurSimPart> parts = sim->partJobs();
            return parts.empty() ? nullptr : parts.back().job->vectors.data();
        };
        QCOMPARE(recordedPart(), recorded);

        std::unique_ptr<PreparedMark> elsewhere; // prepared for no controller, kept while `here` is built
        {
            ZurDevMgr::instance()->setCurrentDev(nullptr);
            const auto current = qScopeGuard([this] { ZurDevMgr::instance()->setCurrentDev(dev); });
            elsewhere = std::make_unique<PreparedMark>(ZurMarkCtrlData(), doc);
        }
        QCOMPARE(elsewhere->build(), kErrSuccess);
        QVERIFY(elsewhere->job().vectors.data() != recorded);
        QVERIFY(sameSteps(elsewhere->job(), expected));
        QCOMPARE(recordedPart(), recorded);

        PreparedMark here(ZurMarkCtrlData(), doc);
        QCOMPARE(here.build(), kErrSuccess);
        QCOMPARE(here.job().vectors.data(), recorded);
        QVERIFY(sameSteps(here.job(), expected));
        QVERIFY(!recordedPart());
    }

    // A large job the controller still needs is never built into: one armed for the start input
    // or one running keeps its storage while the next job is built beside it, and marks as it was
    // handed over.
    void aJobTheControllerNeedsIsNeverBuiltInto()
    {
        QVERIFY(idle());
        const QuickCheckedRuns quick;
        SetGuard guard([](ZurLaserSet& s) { s.startMarkGpi = {true, 3, true, 0}; });
        const int changes = sim->sharedJobChanges();
        const ZurDocPtr doc = longLineDoc(1100000);
        const MarkJob expected = freshJob(ZurMarkCtrlData(), doc);
        const auto built = [](const ZurMarkCtrlData& ctrl, const ZurDocPtr& d) {
            auto prepared = std::make_unique<PreparedMark>(ctrl, d);
            std::thread builder([&prepared] { prepared->build(); });
            builder.join();
            return prepared;
        };

        // Armed by the estimate, the copy let go: the start input still has the job to run.
        auto armed = built(ZurMarkCtrlData(), doc);
        MarkStateData state;
        QCOMPARE(client->doSimulateMark(*armed, state), kErrSuccess);
        const JobVector* armedStorage = armed->job().vectors.data();
        armed.reset();
        {
            const auto beside = built(ZurMarkCtrlData(), doc);
            QVERIFY(beside->job().vectors.data() != armedStorage);
            QVERIFY(sameSteps(beside->job(), expected));
        }
        QCOMPARE(sim->lastJob().vectors.size(), expected.vectors.size()); // still its record
        size_t from = rec.mark();
        sim->setInput(3, true);
        QVERIFY(rec.waitState(from, MarkStateReady));
        sim->setInput(3, false);
        QCOMPARE(sim->sharedJobChanges(), changes);

        // Running until stopped.
        ZurMarkCtrlData endless;
        endless.continuous = true;
        auto running = built(endless, doc);
        const JobVector* runningStorage = running->job().vectors.data();
        from = rec.mark();
        QCOMPARE(client->doMark(nullptr, *running), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateMarking));
        running.reset();
        {
            const auto beside = built(ZurMarkCtrlData(), doc);
            QVERIFY(beside->job().vectors.data() != runningStorage);
            QVERIFY(sameSteps(beside->job(), expected));
        }
        QCOMPARE(sim->lastJob().vectors.size(), expected.vectors.size());
        QCOMPARE(sim->runJobs().size(), size_t(1)); // the record of the run going on
        QCOMPARE(client->stopMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(sim->sharedJobChanges(), changes);
    }

    // Large jobs of three sizes built one after another around every kind of run (marked to the
    // end, stopped at once, armed and started by the start input, armed and given up, a build
    // cancelled, a build never run, a small job between) are each what a fresh build of their
    // document gives; no build lands in the storage of the armed job, and no run sees its job
    // change.
    void largeJobsInKeptStorageAreTheirFreshBuilds()
    {
        QVERIFY(idle());
        const QuickCheckedRuns quick;
        SetGuard guard([](ZurLaserSet& s) { s.startMarkGpi = {true, 3, true, 0}; });
        const int changes = sim->sharedJobChanges();
        const std::vector<ZurDocPtr> docs {longLineDoc(1060000), longLineDoc(1100000), longLineDoc(1140000),
                                           squareDoc(1000.0f)};
        std::vector<MarkJob> expected;
        for (const ZurDocPtr& doc : docs)
            expected.push_back(freshJob(ZurMarkCtrlData(), doc));
        enum Action { Run, Stop, ArmAndPress, ArmAndDrop, Cancel, BuildOnly };
        const std::vector<std::pair<size_t, Action>> steps {
            {1, Run},         {1, ArmAndPress}, {0, Stop},       {2, Stop}, {2, ArmAndDrop}, {1, BuildOnly}, {3, Run},
            {0, ArmAndPress}, {2, Cancel},      {1, ArmAndDrop}, {0, Stop}, {1, BuildOnly},  {2, Stop},      {0, Run},
        };
        const JobVector* armedStorage = nullptr;
        int step = 0;
        for (const auto& [which, action] : steps) {
            const QString where = QString("step %1").arg(++step);
            PreparedMark prepared(ZurMarkCtrlData(), docs[which]);
            std::atomic<bool> cancel {action == Cancel};
            std::thread builder([&] { prepared.build(&cancel); });
            builder.join();
            if (action == Cancel) {
                QVERIFY2(prepared.result() == kErrMarkCancelled, qPrintable(where));
                continue;
            }
            QVERIFY2(sameSteps(prepared.job(), expected[which]), qPrintable(where));
            QVERIFY2(prepared.job().vectors.data() != armedStorage, qPrintable(where));
            const size_t from = rec.mark();
            MarkStateData state;
            switch (action) {
            case Run:
            case Stop:
                QCOMPARE(client->doMark(nullptr, prepared), kErrSuccess);
                if (action == Stop)
                    QCOMPARE(client->stopMark(nullptr), kErrSuccess);
                QVERIFY2(rec.waitState(from, MarkStateReady), qPrintable(where));
                armedStorage = nullptr; // a run drops the armed job
                break;
            case ArmAndPress:
            case ArmAndDrop:
                QCOMPARE(client->doSimulateMark(prepared, state), kErrSuccess);
                armedStorage = prepared.job().vectors.data();
                break;
            default:
                break;
            }
            if (action == ArmAndDrop) {
                // Given up; the next step builds while the armed job is still kept, then it goes.
                if (step % 2 == 0) {
                    QCOMPARE(client->dropArmedJob(), kErrSuccess);
                    armedStorage = nullptr;
                }
            }
            if (action == ArmAndPress) {
                sim->setInput(3, true);
                QVERIFY2(rec.waitState(from, MarkStateMarking), qPrintable(where));
                QCOMPARE(client->stopMark(nullptr), kErrSuccess); // what it marks is checked at its end
                QVERIFY2(rec.waitState(from, MarkStateReady), qPrintable(where));
                sim->setInput(3, false);
                armedStorage = nullptr;
            }
        }
        QVERIFY(idle());
        QCOMPARE(sim->sharedJobChanges(), changes);
        QVERIFY(sameSteps(sim->lastJob(), expected[0])); // the last run's
        client->dropArmedJob();
    }

    // Past its 256 runs the log drops the oldest, one for one: after 260 runs of small jobs it
    // holds runs 5 to 260 in order, and the part log their parts alike.
    void runLogKeepsTheLatestRuns()
    {
        QVERIFY(idle());
        struct Scale {
            double saved = ZurSim::instance()->timeScale();
            ~Scale() { ZurSim::instance()->setTimeScale(saved); }
        } scale;
        ZurSim::instance()->setTimeScale(0.0);
        sim->clearRunJobs();
        constexpr size_t kKept = 256;
        constexpr size_t kRuns = kKept + 4;
        // Each run is told by its simulated time: the square marked at a speed of its own.
        std::vector<uint64_t> times;
        for (size_t run = 1; run <= kRuns; ++run) {
            const size_t from = rec.mark();
            QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(float(10 * run))), kErrSuccess);
            QVERIFY(rec.waitState(from, MarkStateReady));
            times.push_back(sim->lastJob().totalUs);
            QVERIFY2(run == 1 || times[run - 1] < times[run - 2], "each run's time is its own");
            if (run == kKept) {
                QCOMPARE(sim->runJobs().size(), kKept); // full, nothing dropped yet
                QCOMPARE(sim->runJobs().front().totalUs, times.front());
            }
        }
        const std::vector<uint64_t> latest(times.end() - kKept, times.end());
        std::vector<uint64_t> logged;
        for (const MarkJob& job : sim->runJobs())
            logged.push_back(job.totalUs);
        QCOMPARE(logged, latest);
        logged.clear();
        for (const ZurSimPart& part : sim->partJobs())
            logged.push_back(part.job->totalUs);
        QCOMPARE(logged, latest);
        sim->clearRunJobs();
        QVERIFY(sim->runJobs().empty());
        QVERIFY(sim->partJobs().empty());
    }

    void doorInput()
    {
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) { s.doorGpi = {true, 0, true, 0}; });
        size_t from = rec.mark();
        sim->setDoorOpen(true);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 1; }));
        QVERIFY(client->isDoorState());
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(100.0f)), kErrDoorOpen);
        QVERIFY(rec.waitFor(
            from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Msg && uint32_t(e.a) == kErrDoorOpen; }));
        sim->setDoorOpen(false);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 0; }));

        // Opening the door stops a running job.
        from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(1.0f)), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateMarking));
        sim->setDoorOpen(true);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(rec.states(from).back(), std::make_pair(0, 1));
        sim->setDoorOpen(false);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 0; }));
    }

    // Every call that starts a run, with the door (its input in use) open and closed. A run that
    // fires the laser is refused with the door open whichever call asked for it: the call answers
    // kErrDoorOpen, the program hears why (devMsg 0x10000041), no run starts and no shot is
    // counted. With the door closed each runs. A trace of the guide light, an axis move and the
    // focus search fire nothing and keep their own rules; a preview from doMark is refused as Mark
    // always refused it.
    // The door is read as it stands, whichever way it came to be open or closed: its input moving
    // while in use, the input put in use at the level it stands at, its active level turned over,
    // or the door moved to another input.
    void everyRunWithTheDoorOpen_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("open");
        QTest::addColumn<uint>("result");
        QTest::addColumn<bool>("runs");
        QTest::addColumn<bool>("fires");
        const QStringList laser {"doMark",     "doMark prepared", "doMaterialTestMark", "doMaterialTestMark prepared",
                                 "doLaserOn",  "doPathMark",      "doCalMark source 0", "doCalMark source 1",
                                 "start input"};
        for (const QString& way : {QStringLiteral("input"), QStringLiteral("put in use"),
                                   QStringLiteral("level turned"), QStringLiteral("moved")}) {
            const QString how = way == "input" ? QString() : " (" + way + ")";
            for (const QString& road : laser) {
                const uint refused = road == "start input" ? uint(kErrSuccess) : uint(kErrDoorOpen); // arming answers 0
                QTest::newRow(qPrintable(road + ", door open" + how))
                    << way << road << true << refused << false << false;
                QTest::newRow(qPrintable(road + ", door closed" + how))
                    << way << road << false << uint(kErrSuccess) << true << true;
            }
        }
        const QString way = QStringLiteral("input");
        // The door is said before a job that cannot be built, on every road, as Mark says it.
        for (const QString& road :
             {QStringLiteral("doPathMark of nothing"), QStringLiteral("doMaterialTestMark of nothing")}) {
            QTest::newRow(qPrintable(road + ", door open"))
                << way << road << true << uint(kErrDoorOpen) << false << false;
            QTest::newRow(qPrintable(road + ", door closed"))
                << way << road << false << uint(kErrNoShape) << false << false;
        }
        QTest::newRow("doPathMark guide light, door open")
            << way << QStringLiteral("doPathMark guide light") << true << uint(kErrSuccess) << true << false;
        QTest::newRow("doMark preview, door open")
            << way << QStringLiteral("doMark preview") << true << uint(kErrDoorOpen) << false << false;
        QTest::newRow("doMark preview, door closed")
            << way << QStringLiteral("doMark preview") << false << uint(kErrSuccess) << true << false;
        QTest::newRow("doMoveAxisPulse, door open")
            << way << QStringLiteral("doMoveAxisPulse") << true << uint(kErrSuccess) << false << false;
        QTest::newRow("doLaserTemp, door open")
            << way << QStringLiteral("doLaserTemp") << true << uint(kErrSuccess) << false << false;
    }
    void everyRunWithTheDoorOpen()
    {
        QFETCH(QString, way);
        QFETCH(QString, road);
        QFETCH(bool, open);
        QFETCH(uint, result);
        QFETCH(bool, runs);
        QFETCH(bool, fires);
        QVERIFY(idle());
        // Before the change the door stands the other way (out of use for "put in use").
        const GpiPar door {way != "put in use", 0, way == "level turned" ? !open : true, 0};
        SetGuard guard([&door](ZurLaserSet& s) {
            s.doorGpi = door;
            s.startMarkGpi = {true, 3, true, 0};
        });
        // The inputs go low while the door's input is still in use; the parameters go back after.
        const auto cleanup = qScopeGuard([this] {
            client->dropArmedJob(nullptr);
            sim->setDoorOpen(false);
            sim->setInput(0, false);
            sim->setInput(5, false);
            dev->waitCommandsDone(kDeviceWaitMs);
            ZurSim::instance()->waitIdle(kDeviceWaitMs);
        });
        size_t from = rec.mark();
        if (way == "input") {
            sim->setDoorOpen(open);
        } else {
            // The inputs first, then the door's settings: no input moves once they are in use.
            if (way == "put in use") {
                sim->setInput(0, open);
            } else if (way == "level turned") {
                sim->setInput(0, true);
            } else {
                sim->setInput(0, !open);
                sim->setInput(5, open);
            }
            QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
            ZurParam p = ZurParamMgr::instance()->copyZurParam(0);
            GpiPar& changed = p.getParam("default").doorGpi;
            if (way == "put in use")
                changed.bEnable = true;
            else if (way == "level turned")
                changed.bLevel = !changed.bLevel;
            else
                changed.index = 5;
            QCOMPARE(ZurParamMgr::instance()->setZurParam(p, 0), kErrSuccess);
        }
        // Told as an edge of the door, whichever way it opened.
        if (open)
            QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 1; }));
        QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        QCOMPARE(client->isDoorState(), open);
        sim->clearRunJobs();
        const int shots = sim->laserShots();
        ZurDocPtr armedDoc;
        ZurParam param = ZurParamMgr::instance()->copyZurParam(0);
        param.pens[0].runSpeed = 2000.0f;
        ZurMarkCtrlData ctrl;
        from = rec.mark();

        SdkError answer = kErrFailed;
        if (road == "doMark") {
            answer = client->doMark(nullptr, ctrl, squareDoc(1000.0f));
        } else if (road == "doMark preview") {
            ctrl.redLight = true;
            ctrl.flag = true;
            answer = client->doMark(nullptr, ctrl, squareDoc(1000.0f));
            if (answer == kErrSuccess) {
                QVERIFY(rec.waitState(from, MarkStatePreview));
                client->stopMark(nullptr);
            }
        } else if (road == "doMark prepared") {
            PreparedMark prepared(ctrl, squareDoc(1000.0f));
            QCOMPARE(prepared.build(), kErrSuccess);
            answer = client->doMark(nullptr, prepared);
        } else if (road == "doMaterialTestMark") {
            answer = client->doMaterialTestMark(nullptr, ctrl, squareDoc(1000.0f));
        } else if (road == "doMaterialTestMark prepared") {
            PreparedMaterialTest test(ctrl, squareDoc(1000.0f));
            QCOMPARE(test.build(), kErrSuccess);
            answer = client->doMaterialTestMark(nullptr, test);
        } else if (road == "doLaserOn") {
            answer = client->doLaserOn(nullptr, ZurLaserSet(), ZurPenParam(), PointF2d(0, 0), 5, 1);
        } else if (road == "doPathMark") {
            answer = client->doPathMark(nullptr, param, tenMillimetreLine());
        } else if (road == "doPathMark of nothing") {
            answer = client->doPathMark(nullptr, param, MarkData());
        } else if (road == "doMaterialTestMark of nothing") {
            PreparedMaterialTest test(ctrl, std::make_shared<ZurDoc>());
            test.build();
            answer = client->doMaterialTestMark(nullptr, test);
        } else if (road == "doPathMark guide light") {
            param.markCtrl.mode = 2;
            answer = client->doPathMark(nullptr, param, tenMillimetreLine());
        } else if (road.startsWith("doCalMark")) {
            answer = client->doCalMark(nullptr, road.endsWith('1') ? 1 : 0, param, tenMillimetreLine());
        } else if (road == "start input") {
            MarkStateData state;
            armedDoc = squareDoc(1000.0f); // an armed run goes with its document: kept past the press
            answer = estimate(*client, ctrl, armedDoc, state);
            sim->setInput(3, true);
            sim->setInput(3, false);
            // The controller takes the press on its own thread: wait for the run it starts.
            if (runs)
                QVERIFY(rec.waitState(from, MarkStateReady));
        } else if (road == "doMoveAxisPulse") {
            ExtAxisPar axis = param.extMarkerPar.axisZParExt;
            answer = client->doMoveAxisPulse(nullptr, axis, 10, true);
        } else if (road == "doLaserTemp") {
            answer = client->doLaserTemp(nullptr, param.getParam("default"), param.pens[0]);
            QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Focus && e.a == 0; }));
        } else {
            QFAIL(qPrintable("no such road: " + road));
        }
        QCOMPARE(uint(answer), result);
        const auto doorMessage
            = [](const DeviceEvent& e) { return e.kind == DeviceEvent::Msg && uint32_t(e.a) == kErrDoorOpen; };
        if (open && !runs && (result == uint(kErrDoorOpen) || road == "start input")) {
            // Said, and queued on the controller after anything the call could have started.
            QVERIFY(rec.waitFor(from, doorMessage));
            QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        }
        QVERIFY(idle());
        QCOMPARE(sim->runJobs().empty(), !runs);
        if (!runs)
            QVERIFY(rec.states(from).empty());
        const std::vector<DeviceEvent> events = rec.since(from);
        QCOMPARE(std::any_of(events.begin(), events.end(), doorMessage),
                 open && (result == uint(kErrDoorOpen) || road == "start input"));
        bool lit = false;
        for (const MarkJob& job : sim->runJobs())
            lit = lit || job.count(JobKind::Mark) + job.count(JobKind::Dot) > 0;
        QCOMPARE(lit, fires);
        QCOMPARE(sim->laserShots(), shots + (road == "doLaserOn" && runs ? 1 : 0));
        if (fires)
            QVERIFY(sim->executedVectors() > 0);
    }

    // The start input is refused as Mark is while the door (its input in use) is open: nothing
    // is marked, the program hears why, and the armed run waits for the door to close.
    void startInputWithTheDoorOpen()
    {
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) {
            s.doorGpi = {true, 0, true, 0};
            s.startMarkGpi = {true, 3, true, 0};
        });
        size_t from = rec.mark();
        sim->setDoorOpen(true);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 1; }));
        MarkStateData state;
        const ZurDocPtr square = squareDoc(100.0f); // an armed run goes with its document
        QCOMPARE(estimate(*client, ZurMarkCtrlData(), square, state), kErrSuccess);
        from = rec.mark();
        sim->setInput(3, true);
        sim->setInput(3, false);
        QVERIFY(rec.waitFor(
            from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Msg && uint32_t(e.a) == kErrDoorOpen; }));
        // Twice: a run the input started would be queued behind the first wait.
        QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        QVERIFY(rec.states(from).empty());

        sim->setDoorOpen(false);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 0; }));
        from = rec.mark();
        sim->setInput(3, true);
        QVERIFY(rec.waitState(from, MarkStateReady));
        sim->setInput(3, false);
        QCOMPARE(rec.count(from, DeviceEvent::Data), 1);
    }

    // Any order of settings and inputs: after each change the door the controller reports, the
    // last door edge it announced and the laser shot's answer agree with the door worked out by
    // hand from the inputs and the settings as they stand.
    void doorFollowsAnyOrderOfSettingsAndInputs()
    {
        QVERIFY(idle());
        GpiPar door {false, 0, true, 0};
        SetGuard guard([&door](ZurLaserSet& s) { s.doorGpi = door; });
        bool inputs[3] = {};
        const auto cleanup = qScopeGuard([this] {
            for (int i = 0; i < 3; ++i)
                sim->setInput(i, false);
            dev->waitCommandsDone(kDeviceWaitMs);
        });
        QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        const size_t start = rec.mark();
        std::mt19937 random(20261217);
        for (int step = 0; step < 120; ++step) {
            const unsigned what = random() % 4;
            if (what == 0) {
                const int i = int(random() % 3);
                inputs[i] = !inputs[i];
                sim->setInput(i, inputs[i]);
            } else {
                changeDoor(door, what - 1, random);
                QCOMPARE(ZurParamMgr::instance()->setZurParam(withDoor(door), 0), kErrSuccess);
            }
            QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
            const bool open = door.bEnable && inputs[door.index] == door.bLevel;
            QCOMPARE(client->isDoorState(), open);
            int announced = 0; // closed until an edge says otherwise
            for (const DeviceEvent& e : rec.since(start))
                if (e.kind == DeviceEvent::Door)
                    announced = e.a;
            QCOMPARE(announced, open ? 1 : 0);
            const int shots = sim->laserShots();
            const SdkError shot = client->doLaserOn(nullptr, ZurLaserSet(), ZurPenParam(), PointF2d(0, 0), 1, 1);
            QCOMPARE(uint(shot), uint(open ? kErrDoorOpen : kErrSuccess));
            QVERIFY(idle());
            QCOMPARE(sim->laserShots(), shots + (open ? 0 : 1));
        }
    }

    // The controller itself refuses a run that would fire with the door open, whatever the client
    // asked before: a material test asks once, then starts a run for each power group. The door
    // found open between two of them (its input put in use as it stands at its open level, while
    // the first group's run ends) refuses the next run; the program hears why.
    void doorOpenedAfterTheClientAsked()
    {
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) { s.doorGpi = {false, 0, true, 0}; });
        const auto cleanup = qScopeGuard([this] {
            rec.setHook(nullptr);
            sim->setInput(0, false);
            dev->waitCommandsDone(kDeviceWaitMs);
        });
        sim->setInput(0, true); // the door stands open; its input is not in use yet
        QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        QVERIFY(!client->isDoorState());
        const ZurDocPtr doc = squareDoc(1000.0f);
        auto cell = std::make_shared<RectangleEntity>();
        cell->translate(20, 5);
        cell->getUserData().set("Power", 30.0);
        QCOMPARE(doc->addShape(ShapeList {cell}), kErrSuccess);
        PreparedMaterialTest test(ZurMarkCtrlData(), doc);
        QCOMPARE(test.build(), kErrSuccess);
        QCOMPARE(test.jobs().size(), size_t(2));
        std::atomic<bool> changed {false};
        rec.setHook([&changed](const DeviceEvent& e) {
            // The first group's part is counted: its run is past its marking.
            if (e.kind != DeviceEvent::Data || changed.exchange(true))
                return;
            ZurParam p = ZurParamMgr::instance()->copyZurParam(0);
            p.getParam("default").doorGpi.bEnable = true;
            ZurParamMgr::instance()->setZurParam(p, 0);
        });
        sim->clearRunJobs();
        const size_t from = rec.mark();
        QCOMPARE(uint(client->doMaterialTestMark(nullptr, test)), uint(kErrDoorOpen));
        rec.setHook(nullptr);
        QVERIFY(changed.load());
        QVERIFY(rec.waitFor(
            from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Msg && uint32_t(e.a) == kErrDoorOpen; }));
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 1; }));
        QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        QVERIFY(idle());
        QCOMPARE(sim->runJobs().size(), size_t(1)); // the second group never ran
        QVERIFY(client->isDoorState());
    }

    // The door's settings changed while a run starts: the run reads them with the inputs under
    // the lock that starts it, so it is refused, or it starts and the change stops it; it never
    // goes on on the settings that were. The door's input stands open and a second thread puts it
    // in use at a moment swept across the client's call. With job checks on, the call sums its
    // large job as it starts the run, which gives the change room to land between a reading of
    // the settings and the start.
    void doorSettingsChangedAsARunStarts()
    {
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) { s.doorGpi = {false, 0, true, 0}; });
        ZurSim::instance()->setJobChecks(true);
        const auto cleanup = qScopeGuard([this] {
            ZurSim::instance()->setJobChecks(false);
            client->stopMark(nullptr);
            sim->setInput(0, false);
            dev->waitCommandsDone(kDeviceWaitMs);
        });
        sim->setInput(0, true);
        PreparedMark prepared(ZurMarkCtrlData(), longLineDoc(200000));
        QCOMPARE(prepared.build(), kErrSuccess);
        const auto useDoor = [](bool inUse) {
            return ZurParamMgr::instance()->setZurParam(withDoor({inUse, 0, true, 0}), 0) == kErrSuccess;
        };
        // A thread counts while a call starts the run: the span the change is swept across.
        std::atomic<bool> go {false};
        std::atomic<bool> calling {true};
        uint64_t span = 0;
        std::thread counter([&] {
            while (!go.load())
                std::this_thread::yield();
            uint64_t n = 0;
            while (calling.load(std::memory_order_relaxed))
                ++n;
            span = n;
        });
        go = true;
        const SdkError first = client->doMark(nullptr, prepared);
        calling = false;
        counter.join();
        QCOMPARE(first, kErrSuccess);
        QCOMPARE(client->stopMark(nullptr), kErrSuccess);
        QVERIFY(idle());

        constexpr uint64_t kRounds = 24;
        int started = 0;
        for (uint64_t round = 0; round <= kRounds; ++round) {
            const QString where = QString("round %1 of %2").arg(round).arg(kRounds);
            QVERIFY(useDoor(false));
            QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
            QVERIFY(!client->isDoorState());
            go = false;
            const uint64_t delay = span * round / kRounds;
            bool changed = false;
            std::thread setter([&] {
                while (!go.load())
                    std::this_thread::yield();
                uint64_t n = 0;
                while (n < delay && go.load(std::memory_order_relaxed))
                    ++n;
                changed = useDoor(true);
            });
            const size_t from = rec.mark();
            go = true;
            const SdkError answer = client->doMark(nullptr, prepared);
            setter.join();
            QVERIFY(changed);
            QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
            QVERIFY(client->isDoorState());
            QVERIFY2(sim->markState() == MarkStateReady, qPrintable(where + ": a run goes on with the door open"));
            QVERIFY2(answer == kErrSuccess || answer == kErrDoorOpen, qPrintable(where));
            // Either way the program heard why.
            QVERIFY2(rec.waitFor(from, [this](const DeviceEvent& e) { return doorMessageOf(e, sim->devPar()); }),
                     qPrintable(where));
            started += answer == kErrSuccess ? 1 : 0;
            QVERIFY(idle());
        }
        qInfo("%d of %d runs started and were stopped by the change", started, int(kRounds) + 1);
    }

    // A run reads the door as it stands at every step, whatever happened while its controller was
    // closed. The door stood open (announced) when the controller was closed or unplugged; while
    // it was closed the door closed, its input was taken out of use, or a parameter file moved it
    // to a closed input. Opened again, the controller announces the door as it stands; a Mark
    // starts; the door opening during the run (its input, the door moved to an open input, a
    // parameter file loaded) stops the run at once, with the door message.
    void doorReadAfterReopening_data()
    {
        QTest::addColumn<QString>("closing");
        QTest::addColumn<QString>("whileClosed");
        QTest::addColumn<QString>("midRun");
        for (const char* closing : {"removed", "unplugged"}) {
            for (const char* whileClosed : {"door closes", "input out of use", "parameter file loaded"}) {
                for (const char* midRun : {"input opens", "moved to an open input", "parameter file loaded"}) {
                    if (QByteArray(whileClosed) == "input out of use" && QByteArray(midRun) == "input opens")
                        continue; // an input out of use opens nothing
                    QTest::newRow(qPrintable(QString("%1; %2; %3 mid-run").arg(closing, whileClosed, midRun)))
                        << closing << whileClosed << midRun;
                }
            }
        }
    }
    void doorReadAfterReopening()
    {
        QFETCH(QString, closing);
        QFETCH(QString, whileClosed);
        QFETCH(QString, midRun);
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) { s.doorGpi = {true, 0, true, 0}; });
        const auto cleanup = qScopeGuard([this] {
            sim->plug();
            if (!dev->isValid()) {
                ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr);
                dev = ZurDevMgr::instance()->getCurrentDev();
            }
            client->stopMark(nullptr);
            for (int i = 0; i < 3; ++i)
                sim->setInput(i, false);
            dev->waitCommandsDone(kDeviceWaitMs);
        });
        // Input 2 stands at the open level throughout; it is the door's only once a change says so.
        sim->setInput(2, true);
        const size_t before = rec.mark();
        sim->setInput(0, true);
        QVERIFY(rec.waitFor(before, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 1; }));

        const DevPar d = sim->devPar();
        if (closing == "unplugged")
            sim->unplug();
        ZurDevMgr::instance()->removeDev(dev);
        QVERIFY(!dev->isValid());
        if (whileClosed == "door closes")
            sim->setInput(0, false);
        else if (whileClosed == "input out of use")
            QCOMPARE(ZurParamMgr::instance()->setZurParam(withDoor({false, 0, true, 0}), 0), kErrSuccess);
        else
            QCOMPARE(ZurParamMgr::instance()->load(0, parameterFileWithDoor({true, 1, true, 0})), kErrSuccess);
        if (closing == "unplugged")
            sim->plug();
        const size_t reopened = rec.mark();
        QCOMPARE(ZurDevMgr::instance()->init(d, BOARD_TYPE_1000, nullptr), kErrSuccess);
        dev = ZurDevMgr::instance()->getCurrentDev();
        QVERIFY(dev && dev->isValid());
        QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        QVERIFY(!client->isDoorState());
        const std::vector<int> atOpening = announcedDoors(rec, reopened, d);

        // A Mark starts: the door is closed.
        ZurMarkCtrlData endless;
        endless.continuous = true;
        const size_t run = rec.mark();
        QCOMPARE(client->doMark(nullptr, endless, squareDoc(100.0f)), kErrSuccess);
        QVERIFY(rec.waitState(run, MarkStateMarking));
        const size_t opened = rec.mark();
        if (midRun == "input opens")
            sim->setInput(whileClosed == "door closes" ? 0 : 1, true);
        else if (midRun == "moved to an open input")
            QCOMPARE(ZurParamMgr::instance()->setZurParam(withDoor({true, 2, true, 0}), 0), kErrSuccess);
        else
            QCOMPARE(ZurParamMgr::instance()->load(0, parameterFileWithDoor({true, 2, true, 0})), kErrSuccess);
        QVERIFY2(rec.waitState(opened, MarkStateReady), "the run goes on with the door open");
        QCOMPARE(rec.states(opened).back(), std::make_pair(0, 1)); // stopped
        QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        QVERIFY(client->isDoorState());
        const std::vector<DeviceEvent> events = rec.since(opened);
        QVERIFY(std::any_of(events.begin(), events.end(), [&d](const DeviceEvent& e) { return doorMessageOf(e, d); }));
        QCOMPARE(announcedDoors(rec, opened, d), std::vector<int> {1});
        // Opened again, the controller announced the door as it stood: closed.
        QCOMPARE(atOpening, std::vector<int> {0});
    }

    // A seeded walk through the door's changes among runs, over one and two controllers: the
    // inputs of each controller, the door's settings (set, or loaded from a parameter file), a
    // Mark going on, a run armed for the start input and the input pressed, a stop, a laser shot,
    // a controller closed or unplugged and opened again, and the current device switched. After
    // every step, on each open controller: the door last announced and the door the client reads
    // are the door worked out by hand from its inputs and the settings; a run goes on exactly
    // where one started and the door has not kept the laser off since; a run the door stopped
    // said why; and every laser call answered as the door stood.
    void doorFollowsRunsReopeningsAndDeviceSwitches_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<uint>("seed");
        // Half of these walks, on either count, start a Mark after a reopening and open the door
        // before anything else tells the controller of it: where the door was once lost.
        for (int count : {1, 2})
            for (uint seed : {4u, 5u, 15u, 23u, 26u, 35u})
                QTest::newRow(qPrintable(QString("%1 controller(s), seed %2").arg(count).arg(seed))) << count << seed;
    }
    void doorFollowsRunsReopeningsAndDeviceSwitches()
    {
        QFETCH(int, count);
        QFETCH(uint, seed);
        QVERIFY(idle());
        // What an armed run was built from that the walk can change, as the start input compares it.
        using BuiltFrom = std::tuple<ZurLaserSet, ExtAxisPar, ExtAxisPar, ExtAxisPar>;
        const auto builtFrom = [] {
            const ZurParam p = ZurParamMgr::instance()->copyZurParam(0);
            const ZurExtMarkerParam& axes = p.extMarkerPar;
            return BuiltFrom {p.getParam("default"), axes.axisZParExt, axes.rollerParExt, axes.clampParExt};
        };
        struct Unit {
            std::shared_ptr<ZurSimController> sim;
            std::shared_ptr<ZurDev> dev; // null while closed
            bool plugged = true;
            bool inputs[3] = {};
            bool running = false; // a Mark of the walk goes on
            bool armed = false; // a run armed for the start input
            BuiltFrom armedWith;
        };
        std::vector<Unit> units(static_cast<size_t>(count));
        GpiPar door {false, 0, true, 0};
        SetGuard guard([&door](ZurLaserSet& s) {
            s.doorGpi = door;
            s.startMarkGpi = {true, 3, true, 0};
        });
        const QByteArray savedConfig = qgetenv("QUORIX_SIM_CONFIG");
        // Back to the one controller the other tests use, open and current, its inputs low.
        const auto restore = qScopeGuard([&] {
            for (Unit& u : units) {
                if (!u.sim)
                    continue;
                if (u.dev)
                    ZurDevMgr::instance()->removeDev(u.dev);
                if (!u.plugged)
                    u.sim->plug();
                for (int i = 0; i < 4; ++i)
                    u.sim->setInput(i, false);
            }
            if (count > 1) {
                qputenv("QUORIX_SIM_CONFIG", savedConfig);
                if (savedConfig.isEmpty())
                    qunsetenv("QUORIX_SIM_CONFIG");
                ZurSim::instance()->reloadConfiguration();
                sim = ZurSim::instance()->controllers().front();
            }
            ZurDevMgr::instance()->init(sim->devPar(), BOARD_TYPE_1000, nullptr);
            dev = ZurDevMgr::instance()->getCurrentDev();
        });
        if (count == 1) {
            units[0].sim = sim;
            units[0].dev = dev;
        } else {
            ZurDevMgr::instance()->removeDev(dev);
            const QString path = quorix::test::tempFile(QStringLiteral("two-controllers.json"));
            QVERIFY(quorix::test::writeAll(path, R"({"controllers": [{}, {}]})"));
            qputenv("QUORIX_SIM_CONFIG", path.toLocal8Bit());
            QVERIFY(ZurSim::instance()->reloadConfiguration());
            const auto all = ZurSim::instance()->controllers();
            QCOMPARE(all.size(), size_t(2));
            for (size_t k = 0; k < units.size(); ++k) {
                units[k].sim = all[k];
                QCOMPARE(ZurDevMgr::instance()->init(all[k]->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
                units[k].dev = ZurDevMgr::instance()->getCurrentDev();
            }
        }
        int current = count - 1; // the controller opened last is current; -1: none
        for (Unit& u : units) {
            u.sim->setDoorOpen(false); // the door of no input: closed
            for (int i = 0; i < 4; ++i)
                u.sim->setInput(i, false);
            QVERIFY(u.dev->waitCommandsDone(kDeviceWaitMs));
        }
        const ZurDocPtr square = squareDoc(100.0f); // kept: an armed run goes with its document
        ZurMarkCtrlData endless;
        endless.continuous = true;
        const auto blocks = [&door](const Unit& u) { return door.bEnable && u.inputs[door.index] == door.bLevel; };
        const auto laserAnswer = [&blocks](const Unit& u) {
            return uint(u.running ? kErrMarkAgain : blocks(u) ? kErrDoorOpen : kErrSuccess);
        };

        std::mt19937 random(seed);
        enum Step { Input, Settings, CloseOrOpen, Switch, Mark, ArmOrPress, Stop, Shot };
        // Weighted toward closing, reopening and Marks.
        const std::pair<Step, unsigned> weights[] {{Input, 2}, {Settings, 2},   {CloseOrOpen, 5}, {Switch, 1},
                                                   {Mark, 4},  {ArmOrPress, 1}, {Stop, 1},        {Shot, 1}};
        unsigned total = 0;
        for (const auto& w : weights)
            total += w.second;
        const auto pick = [&] {
            unsigned r = unsigned(random() % total);
            for (const auto& [kind, weight] : weights) {
                if (r < weight)
                    return kind;
                r -= weight;
            }
            return Shot;
        };
        const size_t start = rec.mark();
        for (int step = 1; step <= 150; ++step) {
            const size_t from = rec.mark();
            Unit* cur = current >= 0 ? &units[size_t(current)] : nullptr;
            QString did;
            const Step what = pick();
            if (what == Input) {
                const size_t k = random() % units.size();
                const int i = int(random() % 3);
                units[k].inputs[i] = !units[k].inputs[i];
                units[k].sim->setInput(i, units[k].inputs[i]);
                did = QString("input %1 of controller %2 to %3").arg(i).arg(k).arg(units[k].inputs[i]);
            } else if (what == Settings) {
                changeDoor(door, random() % 3, random);
                if (random() % 2) {
                    QCOMPARE(ZurParamMgr::instance()->load(0, parameterFileWithDoor(door)), kErrSuccess);
                    did = "door settings loaded";
                } else {
                    QCOMPARE(ZurParamMgr::instance()->setZurParam(withDoor(door), 0), kErrSuccess);
                    did = "door settings set";
                }
                did += QString(" (in use %1, input %2, level %3)").arg(door.bEnable).arg(door.index).arg(door.bLevel);
            } else if (what == CloseOrOpen) {
                const size_t k = random() % units.size();
                Unit& u = units[k];
                if (u.dev) {
                    if (random() % 2) {
                        u.sim->unplug();
                        u.plugged = false;
                    }
                    ZurDevMgr::instance()->removeDev(u.dev);
                    u.dev.reset();
                    u.running = false;
                    u.armed = false;
                    if (current == int(k))
                        current = -1;
                    did = QString("controller %1 %2").arg(k).arg(u.plugged ? "closed" : "unplugged");
                } else {
                    if (!u.plugged) {
                        u.sim->plug();
                        u.plugged = true;
                    }
                    QCOMPARE(ZurDevMgr::instance()->init(u.sim->devPar(), BOARD_TYPE_1000, nullptr), kErrSuccess);
                    u.dev = ZurDevMgr::instance()->getCurrentDev();
                    if (cur && cur != &u)
                        cur->armed = false; // the device that was current lets its armed run go
                    current = int(k);
                    did = QString("controller %1 opened").arg(k);
                }
            } else if (what == Switch) {
                const size_t k = random() % units.size();
                if (units[k].dev) {
                    ZurDevMgr::instance()->setCurrentDev(units[k].dev);
                    if (cur && cur != &units[k])
                        cur->armed = false;
                    current = int(k);
                    did = QString("controller %1 made current").arg(k);
                } else {
                    did = QString("nothing (controller %1 is closed)").arg(k);
                }
            } else if (!cur) {
                did = "nothing (no current device)";
            } else if (what == Mark) {
                const uint expected = laserAnswer(*cur);
                QCOMPARE(uint(client->doMark(nullptr, endless, square)), expected);
                if (expected == uint(kErrSuccess)) {
                    cur->running = true;
                    cur->armed = false;
                }
                did = "Mark";
            } else if (what == ArmOrPress) {
                if (random() % 2) {
                    MarkStateData state;
                    QCOMPARE(estimate(*client, endless, square, state), kErrSuccess);
                    cur->armed = true;
                    cur->armedWith = builtFrom();
                    did = "run armed";
                } else {
                    cur->sim->setInput(3, true);
                    cur->sim->setInput(3, false);
                    // Running, the press is ignored; the door refuses the armed run, which stays.
                    if (!cur->running && cur->armed && cur->armedWith != builtFrom()) {
                        cur->armed = false; // let go: not what it was built from
                    } else if (!cur->running && cur->armed && !blocks(*cur)) {
                        cur->running = true;
                        cur->armed = false;
                    }
                    did = "start input pressed";
                }
            } else if (what == Stop) {
                QCOMPARE(client->stopMark(nullptr), kErrSuccess);
                cur->running = false;
                cur->armed = false;
                did = "stop";
            } else {
                const uint expected = laserAnswer(*cur);
                QCOMPARE(uint(client->doLaserOn(nullptr, ZurLaserSet(), ZurPenParam(), PointF2d(0, 0), 1, 1)),
                         expected);
                if (expected == uint(kErrSuccess)) {
                    cur->armed = false;
                    const DevPar d = cur->sim->devPar();
                    QVERIFY(rec.waitFor(from, [&d](const DeviceEvent& e) {
                        return e.kind == DeviceEvent::State && e.a == MarkStateReady && e.dev.mac == d.mac;
                    }));
                }
                did = "laser shot";
            }
            const QString where = QString("step %1 (%2)").arg(step).arg(did);
            // Twice: a run the start input started is queued behind the first wait.
            for (int pass = 0; pass < 2; ++pass)
                for (Unit& u : units)
                    if (u.dev)
                        QVERIFY2(u.dev->waitCommandsDone(kDeviceWaitMs), qPrintable(where));
            for (size_t k = 0; k < units.size(); ++k) {
                Unit& u = units[k];
                if (!u.dev)
                    continue;
                const QString at = QString("%1, controller %2").arg(where).arg(k);
                const DevPar d = u.sim->devPar();
                const bool stoppedByTheDoor = u.running && blocks(u);
                if (stoppedByTheDoor)
                    u.running = false;
                QVERIFY2(u.sim->markState() == (u.running ? MarkStateMarking : MarkStateReady),
                         qPrintable(at + QString(": state %1").arg(u.sim->markState())));
                const std::vector<int> doors = announcedDoors(rec, start, d);
                QVERIFY2((doors.empty() ? 0 : doors.back()) == (blocks(u) ? 1 : 0),
                         qPrintable(at + ": the door announced is not the door as it stands"));
                if (stoppedByTheDoor) {
                    const std::vector<DeviceEvent> events = rec.since(from);
                    QVERIFY2(std::any_of(events.begin(), events.end(),
                                         [&d](const DeviceEvent& e) { return doorMessageOf(e, d); }),
                             qPrintable(at + ": stopped without the door message"));
                }
            }
            QVERIFY2(client->isDoorState() == (current >= 0 && blocks(units[size_t(current)])), qPrintable(where));
        }
    }

    // An armed run is of what it was built from as it was when the job's copies were taken: the
    // document's shapes, its pens, the laser sets and parameters (the Z axis and the split
    // marking's roller and clamp axes among them), on the device that was current.
    // Once any of them changed or the document is gone, or another device became current since,
    // the start input marks nothing and tells the program as with nothing armed, at every press.
    // Unchanged (the same pens written again count as unchanged), it runs once.
    void armedRunGoesWithItsDocument_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("unchanged") << "none";
        QTest::newRow("shape added") << "add";
        QTest::newRow("shape changed") << "change";
        QTest::newRow("edited while built") << "early";
        QTest::newRow("document let go") << "gone";
        QTest::newRow("device changed") << "device";
        QTest::newRow("pen power changed") << "power";
        QTest::newRow("pen speed changed") << "speed";
        QTest::newRow("pens written unchanged") << "same pens";
        QTest::newRow("laser set changed") << "set 0";
        QTest::newRow("second source's set changed") << "set 1";
        QTest::newRow("Z axis changed") << "z axis";
        QTest::newRow("roller axis changed") << "roller axis";
        QTest::newRow("clamp axis changed") << "clamp axis";
    }
    void armedRunGoesWithItsDocument()
    {
        QFETCH(QString, change);
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) { s.startMarkGpi = {true, 3, true, 0}; });
        const ZurParam second = ZurParamMgr::instance()->copyZurParam(1);
        const auto restoreSecond = qScopeGuard([&second] { ZurParamMgr::instance()->setZurParam(second, 1); });
        ZurDocPtr doc = squareDoc(100.0f);
        const auto edit = [&doc, &change] {
            if (change == "add") {
                auto r = std::make_shared<RectangleEntity>();
                r->translate(20, 5);
                QCOMPARE(doc->addShape(ShapeList {r}), kErrSuccess);
            } else {
                const ShapePtr first = doc->getShapeList().front();
                first->translate(1, 0);
                QCOMPARE(doc->notifyShapeChanged(ShapeList {first}), kErrSuccess);
            }
        };
        sim->clearRunJobs();
        {
            PreparedMark prepared(ZurMarkCtrlData(), doc);
            if (change == "early")
                edit();
            std::thread builder([&prepared] { prepared.build(); });
            builder.join();
            MarkStateData state;
            QCOMPARE(client->doSimulateMark(prepared, state), kErrSuccess);
        }
        if (change == "add" || change == "change")
            edit();
        else if (change == "gone")
            doc.reset();
        if (change == "device") {
            ZurDevMgr::instance()->setCurrentDev(nullptr);
            ZurDevMgr::instance()->setCurrentDev(dev);
        }
        if (change == "power" || change == "speed" || change == "same pens") {
            // Through the document's pen setter, as the pen window sets them.
            ZurPenArray pens = doc->getZurPenArray();
            if (change == "power") {
                QCOMPARE(pens[0].laserPower, 60);
                pens[0].laserPower = 100;
            } else if (change == "speed") {
                pens[0].runSpeed = 10.0f;
            }
            QCOMPARE(doc->setZurPenArray(pens), kErrSuccess);
        } else if (change.startsWith("set ") || change.endsWith(" axis")) {
            const int index = change == "set 1" ? 1 : 0;
            ZurParam p = ZurParamMgr::instance()->copyZurParam(index);
            if (change == "z axis")
                p.extMarkerPar.axisZParExt.axset.screwPitch += 1.0f;
            else if (change == "roller axis") // the rotary split marking's two axes
                p.extMarkerPar.rollerParExt.axset.screwPitch += 1.0f;
            else if (change == "clamp axis")
                p.extMarkerPar.clampParExt.runS += 5.0f;
            else
                p.getParam("default").startMarkDelay += 5;
            QCOMPARE(ZurParamMgr::instance()->setZurParam(p, index), kErrSuccess);
        }
        const bool runs = change == "none" || change == "same pens";
        for (int press = 0; press < 2; ++press) {
            const size_t from = rec.mark();
            sim->setInput(3, true);
            if (runs && press == 0)
                QVERIFY(rec.waitState(from, MarkStateReady));
            else
                QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) {
                    return e.kind == DeviceEvent::Msg && e.a == 1 && e.text == "markSigTripOneKey";
                }));
            sim->setInput(3, false);
            QVERIFY(idle());
            QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
            if (!runs || press > 0)
                QVERIFY(rec.states(from).empty());
        }
        QCOMPARE(sim->runJobs().size(), size_t(runs ? 1 : 0));
    }

    void stopInput()
    {
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) { s.stopMarkGpi[2] = {true, 5, true, 0}; });
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(1.0f)), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateMarking));
        sim->setInput(5, true);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) {
            return e.kind == DeviceEvent::Msg && uint32_t(e.a) == kErrStopSignal && e.text == "2";
        }));
        QCOMPARE(client->getStopTrigIndex(), 2);
        sim->setInput(5, false);
    }

    // In mark type 11 the inputs and the door speak to the rotary split marking, with the parameter
    // "MT_AXIS_DIVISION": the start input only tells it (message 11), whatever is armed; pause and
    // stop come as their codes. Back in type 1 the start input is the marking panel's again.
    void divisionMessages()
    {
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) {
            s.startMarkGpi = {true, 3, true, 0};
            s.pauseMarkGpi = {true, 4, true, 0};
            s.stopMarkGpi[1] = {true, 5, true, 0};
            s.doorGpi = {true, 0, true, 0};
        });
        const auto division = [](int32_t id, const char* text) {
            return [id, text](const DeviceEvent& e) {
                return e.kind == DeviceEvent::Msg && e.a == id && e.text == text && e.param == "MT_AXIS_DIVISION";
            };
        };
        client->setMarkType(11);
        QCOMPARE(ZurSim::instance()->markType(), 11);
        MarkStateData state;
        const ZurDocPtr square = squareDoc(100.0f); // an armed run goes with its document
        QCOMPARE(estimate(*client, ZurMarkCtrlData(), square, state), kErrSuccess);
        size_t from = rec.mark();
        sim->setInput(3, true);
        QVERIFY(rec.waitFor(from, division(11, "")));
        sim->setInput(3, false);
        QVERIFY(rec.states(from).empty()); // the armed job did not run

        from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(0.1f)), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateMarking));
        sim->setInput(4, true);
        QVERIFY(rec.waitFor(from, division(int32_t(kErrPauseSignal), "")));
        sim->setInput(4, false);
        sim->setInput(5, true);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QVERIFY(rec.waitFor(from, division(int32_t(kErrStopSignal), "1")));
        QCOMPARE(client->getStopTrigIndex(), 1);
        sim->setInput(5, false);

        from = rec.mark();
        sim->setDoorOpen(true);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 1; }));
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(100.0f)), kErrDoorOpen);
        QVERIFY(rec.waitFor(from, division(int32_t(kErrDoorOpen), "")));
        sim->setDoorOpen(false);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Door && e.a == 0; }));

        client->setMarkType(1);
        from = rec.mark();
        sim->setInput(3, true);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) {
            return e.kind == DeviceEvent::Msg && e.a == 1 && e.text == "markSigTripOneKey" && e.param.empty();
        }));
        sim->setInput(3, false);
    }

    // The red-light preview repeats its outline until it is stopped.
    void redLightPreview()
    {
        QVERIFY(idle());
        ZurMarkCtrlData ctrl;
        ctrl.redLight = true;
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ctrl, squareDoc(100.0f)), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStatePreview));
        const MarkJob job = sim->lastJob();
        QVERIFY(job.redLight);
        QCOMPARE(job.count(JobKind::LightTrace), size_t(4));
        // Wait until the trace has started again from its first step at least twice.
        int wraps = 0;
        uint64_t last = 0;
        QElapsedTimer t;
        t.start();
        while (wraps < 2 && t.elapsed() < kDeviceWaitMs) {
            const uint64_t now = sim->executedVectors();
            if (now < last)
                ++wraps;
            last = now;
            std::this_thread::yield();
        }
        QCOMPARE(wraps, 2);
        QCOMPARE(sim->markState(), int(MarkStatePreview));
        client->stopMark(nullptr);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QVERIFY(sim->lastRunSimUs() >= 2 * job.totalUs);
        for (const DeviceEvent& e : rec.since(from))
            QVERIFY(e.kind != DeviceEvent::Data); // previews count no parts
    }

    void outputsLampAndState()
    {
        QVERIFY(idle());
        const size_t from = rec.mark();
        GpoPar gpo;
        gpo.index = 2;
        QCOMPARE(client->setGpoState(nullptr, gpo, true), kErrSuccess);
        QVERIFY(rec.waitFor(
            from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Gpio && e.a == 1 && e.value == 4; }));
        QCOMPARE(client->ctrlAS(nullptr, 2), 0u);
        QCOMPARE(sim->lamp(), 2);
        dev->getMarkCtrl()->setRedLightAlwaysOn(true);
        QVERIFY(sim->redLightOn());
        gpo.index = -1;
        QCOMPARE(client->setGpoPulse(nullptr, gpo), kErrIllegalParam);

        // Kept under the data folder for the next start.
        const QString stateFile = quorix::test::dataDir() + QStringLiteral("/device/5A-51-00-00-00-01/state.json");
        const QJsonObject state = QJsonDocument::fromJson([&] {
                                      QFile f(stateFile);
                                      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                                  }())
                                      .object();
        QCOMPARE(state.value("outputs").toInt(), 4);
        QCOMPARE(state.value("lamp").toInt(), 2);
        QCOMPARE(state.value("redLight").toBool(), true);
        QVERIFY(state.value("partCount").toInt() >= 4);

        // A pulse switches the output on and off again.
        const size_t pulse = rec.mark();
        gpo.index = 6;
        gpo.outTime = 100;
        QCOMPARE(client->setGpoPulse(nullptr, gpo), kErrSuccess);
        QVERIFY(rec.waitFor(pulse, [](const DeviceEvent& e) {
            return e.kind == DeviceEvent::Gpio && e.a == 1 && e.value == (4 | 64);
        }));
        QVERIFY(rec.waitFor(
            pulse, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Gpio && e.a == 1 && e.value == 4; }));
        client->setGpoState(nullptr, GpoPar {true, 2, false, 0, 0, 0}, false);
        dev->getMarkCtrl()->setRedLightAlwaysOn(false);
    }

    // Outputs are switched on the controller's thread after the call returns; once
    // waitCommandsDone says so, every one of them shows, without polling.
    void waitCommandsDoneCoversQueuedOutputs()
    {
        QVERIFY(idle());
        for (int i = 0; i < 40; ++i) {
            const bool on = i % 2 == 0;
            ZurDevMgr::instance()->setGpoValue(3, on);
            QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
            QCOMPARE(bool(sim->outputs() & (1u << 3)), on);
        }
    }

    // Asked from the controller's own thread (a callback), it cannot wait for itself: it answers at
    // once instead of holding the thread for the whole limit.
    void waitCommandsDoneFromACallbackReturnsAtOnce()
    {
        QVERIFY(idle());
        std::atomic<int> answered {-1};
        std::atomic<qint64> tookMs {-1};
        rec.setHook([&](const DeviceEvent& e) {
            if (e.kind != DeviceEvent::Gpio || answered != -1)
                return;
            QElapsedTimer clock;
            clock.start();
            answered = dev->waitCommandsDone(60000) ? 1 : 0;
            tookMs = clock.elapsed();
        });
        const size_t from = rec.mark();
        ZurDevMgr::instance()->setGpoValue(5, true);
        QVERIFY(rec.waitFor(from, [&](const DeviceEvent&) { return answered != -1; }));
        rec.setHook(nullptr);
        QCOMPARE(answered.load(), 1);
        QVERIFY2(tookMs < 30000, qPrintable(QString::number(tookMs)));
        ZurDevMgr::instance()->setGpoValue(5, false);
        QVERIFY(dev->waitCommandsDone(kDeviceWaitMs));
        QCOMPARE(sim->outputs() & (1u << 5), 0u);
    }

    void axisMoves()
    {
        QVERIFY(idle());
        ExtAxisPar axis;
        axis.axset.axisId = 1;
        axis.axset.pitchPulse = 1000;
        axis.axset.screwPitch = 10.0f;
        axis.runS = 100.0f;
        const int start = sim->axisPosition(1);
        size_t from = rec.mark();
        axis.mvMode = 3;
        QCOMPARE(client->doMoveAxisPulse(nullptr, axis, 500, true), kErrSuccess);
        QCOMPARE(sim->axisPosition(1), start + 500); // returned after the move
        QVERIFY(rec.states(from).empty());
        ExtAxisPar moved;
        int pulses = 0;
        QVERIFY(sim->lastAxisMove(moved, pulses));
        QCOMPARE(pulses, 500);
        QCOMPARE(moved.mvMode, 3);
        QCOMPARE(moved.axset.axisId, 1);
        axis.mvMode = 0;

        from = rec.mark();
        QCOMPARE(client->doMoveAxisPulse(nullptr, axis, -200, false), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(rec.states(from), (std::vector<std::pair<int, int>> {{5, 0}, {0, 5}}));
        QCOMPARE(sim->axisPosition(1), start + 300);

        // Limits: at most 2 mm = 200 pulses from zero.
        axis.axset.lEnable = true;
        axis.axset.lLeftP = -2.0f;
        axis.axset.lRightP = 2.0f;
        QCOMPARE(client->doMoveAxisPulse(nullptr, axis, 10000, true), kErrSuccess);
        QCOMPARE(sim->axisPosition(1), 200);
    }

    // Axis steps through every road that runs a job, from a start that is not zero: a relative
    // step moves by its distance each part, one to a position puts the axis there (and then
    // stays), a return to zero first homes the axis, then moves. The estimate times the first
    // part from where the axis stands.
    void axisStepsPlaceTheAxis_data()
    {
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("home");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("road"); // 0 Mark, 1 a prepared job, 2 the start input
        QTest::addColumn<int>("position"); // after the run, from a start at 7000 pulses
        QTest::addColumn<qulonglong>("firstPartUs");
        const char* roads[] = {"Mark", "prepared", "start input"};
        for (int road = 0; road < 3; ++road) {
            for (int parts : {1, 3}) {
                const QByteArray tail = QByteArray(", ") + QByteArray::number(parts) + " parts, " + roads[road];
                // 6400 pulses at 64000 a second; homing from 7000 at 32000 a second.
                QTest::newRow("relative" + tail)
                    << true << false << parts << road << 7000 + parts * 6400 << qulonglong(100000);
                QTest::newRow("to the position" + tail) << false << false << parts << road << 6400 << qulonglong(9375);
                QTest::newRow("relative after zero" + tail)
                    << true << true << parts << road << 6400 << qulonglong(218750 + 100000);
                QTest::newRow("to the position after zero" + tail)
                    << false << true << parts << road << 6400 << qulonglong(218750 + 100000);
            }
        }
    }
    void axisStepsPlaceTheAxis()
    {
        QFETCH(bool, relative);
        QFETCH(bool, home);
        QFETCH(int, parts);
        QFETCH(int, road);
        QFETCH(int, position);
        QFETCH(qulonglong, firstPartUs);
        QVERIFY(idle());
        SetGuard guard([](ZurLaserSet& s) {
            setStepAxis(s);
            s.startMarkGpi = {true, 3, true, 0};
        });
        const ExtAxisPar axis = ZurParamMgr::instance()->copyZurParam(0).getParam("default").extAxes.at(1);
        QCOMPARE(client->doMoveAxisPulse(nullptr, axis, 7000 - sim->axisPosition(1), true), kErrSuccess);
        QCOMPARE(sim->axisPosition(1), 7000);
        const ZurDocPtr doc = axisStepDoc(10.0f, relative, home);
        ZurMarkCtrlData ctrl;
        ctrl.count = parts;

        MarkStateData state;
        QCOMPARE(estimate(*client, ctrl, doc, state), kErrSuccess);
        QCOMPARE(qulonglong(state.simTime), firstPartUs);
        const size_t from = rec.mark();
        if (road == 0) {
            QCOMPARE(client->doMark(nullptr, ctrl, doc), kErrSuccess);
        } else if (road == 1) {
            PreparedMark prepared(ctrl, doc);
            QCOMPARE(prepared.build(), kErrSuccess);
            QCOMPARE(client->doMark(nullptr, prepared), kErrSuccess);
        } else {
            sim->setInput(3, true);
        }
        QVERIFY(rec.waitState(from, MarkStateReady));
        sim->setInput(3, false);
        QVERIFY(idle());

        QCOMPARE(sim->axisPosition(1), position);
        int partsMarked = 0;
        for (const DeviceEvent& e : rec.since(from))
            partsMarked += e.kind == DeviceEvent::Data ? 1 : 0;
        QCOMPARE(partsMarked, parts);
        // Each part's step took its own travel: only the first one of a step to the position moves.
        const uint64_t laterUs = !home ? (relative ? 100000 : 0) : 200000 + 100000; // homing from 6400
        QCOMPARE(qulonglong(sim->lastRunSimUs()), firstPartUs + qulonglong(parts - 1) * laterUs);
    }

    // A step the controller cannot make as asked is refused before anything moves: an axis without
    // a positive distance or pulse count per turn, a return to zero of an axis without its zero
    // point, a step to a position on an axis whose position the controller does not count.
    void axisStepsThatCannotRunMoveNothing_data()
    {
        QTest::addColumn<int>("pitchPulse");
        QTest::addColumn<float>("pitch");
        QTest::addColumn<bool>("zeroPoint");
        QTest::addColumn<int>("axisId");
        QTest::addColumn<bool>("relative");
        QTest::addColumn<bool>("home");
        QTest::addColumn<int>("result");
        const float nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("no distance per turn") << 3200 << 0.0f << true << 1 << true << false << int(kErrIllegalParam);
        QTest::newRow("negative distance per turn")
            << 3200 << -5.0f << true << 1 << true << false << int(kErrIllegalParam);
        QTest::newRow("distance per turn no number")
            << 3200 << nan << true << 1 << false << false << int(kErrIllegalParam);
        QTest::newRow("no pulses per turn") << 0 << 5.0f << true << 1 << true << false << int(kErrIllegalParam);
        QTest::newRow("negative pulses per turn")
            << -3200 << 5.0f << true << 1 << true << false << int(kErrIllegalParam);
        QTest::newRow("zero without a zero point") << 3200 << 5.0f << false << 1 << true << true << int(kErrNotEnabled);
        QTest::newRow("position not counted") << 3200 << 5.0f << true << 9 << false << false << int(kErrNotSupported);
        QTest::newRow("zero not counted") << 3200 << 5.0f << true << 9 << true << true << int(kErrNotSupported);
    }
    void axisStepsThatCannotRunMoveNothing()
    {
        QFETCH(int, pitchPulse);
        QFETCH(float, pitch);
        QFETCH(bool, zeroPoint);
        QFETCH(int, axisId);
        QFETCH(bool, relative);
        QFETCH(bool, home);
        QFETCH(int, result);
        QVERIFY(idle());
        SetGuard guard([&](ZurLaserSet& s) {
            setStepAxis(s);
            ExtAxisSet& a = s.extAxes.at(1).axset;
            a.pitchPulse = pitchPulse;
            a.screwPitch = pitch;
            a.zEnable = zeroPoint;
            a.axisId = axisId;
        });
        const int start = sim->axisPosition(1);
        const ZurDocPtr doc = axisStepDoc(10.0f, relative, home);
        sim->clearRunJobs();
        const size_t from = rec.mark();
        QCOMPARE(int(client->doMark(nullptr, ZurMarkCtrlData(), doc)), result);
        PreparedMark prepared(ZurMarkCtrlData(), doc);
        // The builder cannot know which axes a controller counts: the controller refuses those.
        QCOMPARE(int(prepared.build()), result == int(kErrNotSupported) ? int(kErrSuccess) : result);
        QCOMPARE(int(client->doMark(nullptr, prepared)), result);
        if (result != int(kErrNotSupported)) {
            // The refused build names the step and why.
            QCOMPARE(prepared.job().shortfalls.size(), size_t(1));
            QCOMPARE(int(prepared.job().shortfalls.front().part), int(JobShortfall::Part::AxisStep));
            QCOMPARE(prepared.job().shortfalls.front().name, std::string("Axis"));
        }
        QVERIFY(idle());
        QCOMPARE(sim->axisPosition(1), start);
        QVERIFY(rec.states(from).empty());
        QVERIFY(sim->runJobs().empty());
    }

    void focusRun_data()
    {
        QTest::addColumn<bool>("fail");
        QTest::newRow("found") << false;
        QTest::newRow("failed") << true;
    }
    void focusRun()
    {
        QFETCH(bool, fail);
        QVERIFY(idle());
        sim->setFocusFail(fail);
        const size_t from = rec.mark();
        QCOMPARE(client->doLaserTemp(nullptr, ZurLaserSet(), ZurPenParam()), kErrSuccess);
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Focus && e.a == 0; }));
        std::vector<std::pair<int, int>> seen;
        for (const DeviceEvent& e : rec.since(from))
            if (e.kind == DeviceEvent::Focus || e.kind == DeviceEvent::FocusFail)
                seen.emplace_back(int(e.kind), e.a);
        QCOMPARE(seen, (std::vector<std::pair<int, int>> {
                           {DeviceEvent::Focus, 1}, {DeviceEvent::FocusFail, fail ? 0 : 1}, {DeviceEvent::Focus, 0}}));
        QCOMPARE(client->isFcousFailState(), !fail);
        QCOMPARE(client->isFcousState(), fail);
        sim->setFocusFail(false);
    }

    void figureRunReportsMarkingAndReady()
    {
        QVERIFY(idle());
        ZurParam param = ZurParamMgr::instance()->copyZurParam(0);
        param.pens[0].runSpeed = 100.0f;
        param.getParam("default").endPosMode = 1;
        param.getParam("default").endPos = PointF2d(0, 0);
        const MarkData figure = tenMillimetreLine();
        const size_t from = rec.mark();
        QCOMPARE(client->doPathMark(nullptr, param, figure), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(rec.states(from), (std::vector<std::pair<int, int>> {{5, 0}, {0, 5}}));
        const MarkJob job = sim->lastJob();
        QCOMPARE(job.count(JobKind::Mark), size_t(1));
        QCOMPARE(int(job.vectors.back().kind), int(JobKind::Jump)); // parked afterwards
        QCOMPARE(client->doPathMark(nullptr, param, MarkData()), kErrNoShape);
    }

    // Pen 0's LightId names the source the figure is marked on, as for every pen.
    void figureRunOnThePensSource_data()
    {
        QTest::addColumn<int>("lightId");
        QTest::addColumn<int>("source");
        QTest::newRow("LightId 1: first source") << 1 << 0;
        QTest::newRow("LightId 0: second source") << 0 << 1;
    }
    void figureRunOnThePensSource()
    {
        QFETCH(int, lightId);
        QFETCH(int, source);
        QVERIFY(idle());
        ZurParam param = ZurParamMgr::instance()->copyZurParam(0);
        param.pens[0].LightId = lightId;
        const MarkData figure = tenMillimetreLine();
        const size_t from = rec.mark();
        QCOMPARE(client->doPathMark(nullptr, param, figure), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        const MarkJob job = sim->lastJob();
        QCOMPARE(job.count(JobKind::Mark), size_t(1));
        for (const JobVector& v : job.vectors)
            if (v.kind == JobKind::Mark)
                QCOMPARE(int(v.source), source);
    }

    void laserOnShot_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("source");
        QTest::newRow("flag 1: first source") << 1 << 0;
        QTest::newRow("flag 0: second source") << 0 << 1;
    }
    void laserOnShot()
    {
        QFETCH(int, flag);
        QFETCH(int, source);
        QVERIFY(idle());
        ZurLaserSet set;
        set.laserPar.Street = 3;
        ZurPenParam pen;
        pen.laserPower = 42;
        pen.laserFreq = 55.0f;
        pen.pulseWidth = 7.0f;
        pen.mopaPulse = 7;
        const int shots = sim->laserShots();
        const size_t from = rec.mark();
        QCOMPARE(client->doLaserOn(nullptr, set, pen, PointF2d(0, 0), 250, flag), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        QCOMPARE(rec.states(from), (std::vector<std::pair<int, int>> {{5, 0}, {0, 5}}));

        const MarkJob job = sim->lastJob();
        QCOMPARE(job.count(JobKind::Dot), size_t(1));
        QCOMPARE(job.count(JobKind::Mark), size_t(0));
        const auto dot = std::find_if(job.vectors.begin(), job.vectors.end(),
                                      [](const JobVector& v) { return v.kind == JobKind::Dot; });
        QCOMPARE(dot->durUs, 250000u);
        QCOMPARE(dot->value, 42);
        QCOMPARE(int(dot->source), source);
        QCOMPARE(dot->x0, 0.0f);
        QCOMPARE(dot->y0, 0.0f);

        ZurSimLaserShot shot;
        QVERIFY(sim->lastLaserShot(shot));
        QCOMPARE(sim->laserShots(), shots + 1);
        QCOMPARE(shot.laserType, 3);
        QCOMPARE(shot.ms, 250u);
        QCOMPARE(shot.sourceFlag, flag);
        QCOMPARE(shot.pen.laserFreq, 55.0f);
    }

    // The shot lasts its on-time in real time, but the call does not wait for it: a shot a
    // thousand times longer is still going when the call has returned, and refuses a second one,
    // which is not kept, until it is stopped.
    void laserOnTakesItsTimeAndReturnsAtOnce()
    {
        QVERIFY(idle());
        const double scale = ZurSim::instance()->timeScale();
        const auto restore = qScopeGuard([scale] { ZurSim::instance()->setTimeScale(scale); });
        ZurSim::instance()->setTimeScale(1.0);
        size_t from = rec.mark();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(client->doLaserOn(nullptr, ZurLaserSet(), ZurPenParam(), PointF2d(0, 0), 1000, 1), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        const qint64 over = clock.elapsed(); // a lower bound: a busy machine only lengthens it
        QVERIFY2(over >= 1000, qPrintable(QString::number(over)));

        ZurSim::instance()->setTimeScale(1000.0); // the shot now lasts 1000 s unless stopped
        from = rec.mark();
        QCOMPARE(client->doLaserOn(nullptr, ZurLaserSet(), ZurPenParam(), PointF2d(0, 0), 1000, 1), kErrSuccess);
        const int shots = sim->laserShots();
        QCOMPARE(client->doLaserOn(nullptr, ZurLaserSet(), ZurPenParam(), PointF2d(0, 0), 1000, 1), kErrMarkAgain);
        QCOMPARE(sim->laserShots(), shots);
        QCOMPARE(client->stopMark(nullptr), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
    }

    // The controller keeps a parameter blob byte for byte; the manager reads the device's set from it.
    void parameterCopyOnTheController()
    {
        Executor* exec = dev->getMarkCtrl()->getExecutor();
        QVERIFY(exec);
        QVERIFY(dynamic_cast<Executor7*>(exec));
        ZurParam p0 = ZurParamMgr::instance()->copyZurParam(0);
        p0.getParam("default").galvoParam.galvoSize = 175.5;
        const QByteArray blob
            = qCompress(QJsonDocument(ParamJson::writeDeviceDocument(p0, ZurParam(), DeviceUiValues()))
                            .toJson(QJsonDocument::Compact),
                        5);
        sim->failParamWrites(1);
        QVERIFY(!exec->writeParamBlob(blob.constData(), uint32_t(blob.size())));
        QVERIFY(exec->writeParamBlob(blob.constData(), uint32_t(blob.size())));
        uint32_t length = 0;
        QVERIFY(exec->getParamBlobLength(length));
        QCOMPARE(length, uint32_t(blob.size()));
        QByteArray back(blob.size(), '\0');
        QVERIFY(exec->readParamBlob(back.data(), length));
        QCOMPARE(back, blob);
        QByteArray tooMuch(blob.size() + 1, '\0');
        QVERIFY(!exec->readParamBlob(tooMuch.data(), length + 1));

        QCOMPARE(ZurParamMgr::instance()->getLaserSet(dev).galvoParam.galvoSize, 175.5);
        sim->corruptParamBlob();
        QTest::ignoreMessage(QtWarningMsg, "qUncompress: Z_DATA_ERROR: Input data is corrupted");
        QCOMPARE(ZurParamMgr::instance()->getLaserSet(dev).galvoParam.galvoSize,
                 ZurParamMgr::instance()->getZurParam(0).getParam("default").galvoParam.galvoSize);

        BoardInfo info;
        QCOMPARE(dev->getMarkCtrl()->getBoardInfo(info), kErrSuccess);
        QCOMPARE(info.boardId, std::string("SIM-0001"));
        QCOMPARE(info.fwVersion.toString(), std::string("1.13.2.0"));
        QCOMPARE(info.devPar.mac, sim->devPar().mac);
    }

    void flashStore()
    {
        auto* exec = dynamic_cast<Executor7*>(dev->getMarkCtrl()->getExecutor());
        QVERIFY(exec);
        uint32_t first = 0, last = 0;
        QVERIFY(exec->getFlashRange(first, last));
        QCOMPARE(first, 0x100000u);
        QCOMPARE(last - first + 1, 4194304u);
        const QByteArray data("flash entry");
        QVERIFY(exec->writeFlash(4096, data.constData(), uint32_t(data.size())));
        QByteArray back(data.size() + 2, '\0');
        QVERIFY(exec->readFlash(4095, back.data(), uint32_t(back.size())));
        QCOMPARE(uchar(back.at(0)), uchar(0xFF)); // erased
        QCOMPARE(back.mid(1, data.size()), data);
        QCOMPARE(uchar(back.at(back.size() - 1)), uchar(0xFF));
        QVERIFY(!exec->readFlash(last - first, back.data(), 2)); // beyond the area
        sim->failFlashIo(true);
        QVERIFY(!exec->readFlash(4096, back.data(), 4));
        QVERIFY(!exec->writeFlash(4096, data.constData(), 4));
        sim->failFlashIo(false);
    }

    // ---- The pass-through to the accessories ----

    Executor7* passThrough() { return dynamic_cast<Executor7*>(dev->getMarkCtrl()->getExecutor()); }

    // One exchange: what came back.
    QByteArray exchange(const QByteArray& tx, uint16_t capacity = 64)
    {
        QByteArray rx(capacity, '\0');
        const int n
            = passThrough()->writeReadBlock(reinterpret_cast<const uint8_t*>(tx.constData()), uint16_t(tx.size()), 0,
                                            reinterpret_cast<uint8_t*>(rx.data()), capacity);
        return n < 0 ? QByteArray("error") : rx.left(n);
    }

    static QByteArray moduleFrame(uint8_t sequence, uint8_t command, const QByteArray& payload)
    {
        QByteArray f = QByteArray::fromHex("FE");
        f.append(char(payload.size())).append(char(sequence)).append(char(command)).append('\0').append(payload);
        f.append(char(utils::crc8(f.constData() + 1, size_t(f.size() - 1))));
        return f;
    }

    static QByteArray sensorReply(uint32_t micrometres)
    {
        QByteArray r = QByteArray::fromHex("010404");
        for (int shift = 24; shift >= 0; shift -= 8)
            r.append(char(micrometres >> shift));
        const uint16_t crc = utils::crc16Modbus(r.constData(), size_t(r.size()));
        return r.append(char(crc >> 8)).append(char(crc & 0xFF));
    }

    void distanceSensorFollowsZ()
    {
        QVERIFY(passThrough());
        const QByteArray request = QByteArray::fromHex("01040000000271CB");
        const double z = sim->zPosition();
        QCOMPARE(exchange(request), sensorReply(uint32_t(std::lround((100.0 + z) * 1000.0))));
        QCOMPARE(exchange(QByteArray()), QByteArray()); // answered in the same exchange, nothing left
        // A request whose CRC is wrong, or for registers the sensor does not have, is not answered.
        QCOMPARE(exchange(QByteArray::fromHex("010400000002CB71")), QByteArray());
        QByteArray other = QByteArray::fromHex("010400000004");
        const uint16_t crc = utils::crc16Modbus(other.constData(), size_t(other.size()));
        other.append(char(crc >> 8)).append(char(crc & 0xFF));
        QCOMPARE(exchange(other), QByteArray());
        // A test may put other bytes into the sensor's mouth.
        sim->setSensorReply(QByteArray::fromHex("0104040000"));
        QCOMPARE(exchange(request), QByteArray::fromHex("0104040000"));
        sim->setSensorReply(QByteArray());
        QCOMPARE(exchange(request), sensorReply(uint32_t(std::lround((100.0 + z) * 1000.0))));
    }

    void heightModuleAnswersOnTheNextExchange()
    {
        // The module answers after the request: the reply is read by the next exchange.
        QCOMPARE(exchange(moduleFrame(7, 20, QByteArray())), QByteArray());
        QCOMPARE(exchange(QByteArray()), moduleFrame(7, 20, QByteArray::fromHex("0000")));
        // A wrong CRC or a frame cut short: no answer at all.
        QByteArray bad = moduleFrame(8, 20, QByteArray());
        bad[bad.size() - 1] = char(bad.at(bad.size() - 1) ^ 0x01);
        exchange(bad);
        QCOMPARE(exchange(QByteArray()), QByteArray());
        exchange(moduleFrame(9, 33, QByteArray(32, '\1')).left(20));
        QCOMPARE(exchange(QByteArray()), QByteArray());
        // Receive space smaller than the reply: the rest waits for the next read.
        exchange(moduleFrame(10, 32, QByteArray()));
        const QByteArray part = exchange(QByteArray(), 10);
        QCOMPARE(part.size(), 10);
        const QByteArray whole = part + exchange(QByteArray());
        QCOMPARE(whole.size(), 6 + 32);
        QCOMPARE(whole.left(5), QByteArray::fromHex("FE200A2000"));
        QCOMPARE(uint8_t(whole.at(37)), utils::crc8(whole.constData() + 1, 36));
    }

    void heightModuleCalibrationAndSteps()
    {
        exchange(moduleFrame(1, 32, QByteArray()));
        const QByteArray reply = exchange(QByteArray());
        QCOMPARE(reply.size(), 6 + 32);
        QByteArray record = reply.mid(5, 32);
        float stepsPerMm = 0;
        memcpy(&stepsPerMm, record.constData() + 20, 4);
        QCOMPARE(stepsPerMm, 100.0f);

        // 200 steps per millimetre from now on; the record survives as written.
        stepsPerMm = 200.0f;
        memcpy(record.data() + 20, &stepsPerMm, 4);
        record[13] = char(0x5A); // a byte the program carries unchanged
        exchange(moduleFrame(2, 33, record));
        QCOMPARE(exchange(QByteArray()), moduleFrame(2, 33, QByteArray::fromHex("0000")));
        exchange(moduleFrame(3, 32, QByteArray()));
        QCOMPARE(exchange(QByteArray()), moduleFrame(3, 32, record));

        // 19 moves down, 18 up: 300 steps at 200 per mm are 1.5 mm.
        const double z = sim->zPosition();
        exchange(moduleFrame(4, 19, QByteArray::fromHex("2C01")));
        QCOMPARE(exchange(QByteArray()), moduleFrame(4, 19, QByteArray::fromHex("0000")));
        QCOMPARE(sim->zPosition(), z - 1.5);
        exchange(moduleFrame(5, 18, QByteArray::fromHex("6400")));
        exchange(QByteArray());
        QVERIFY(std::abs(sim->zPosition() - (z - 1.0)) < 1e-9);
        // The sensor and the module's own reading follow.
        QCOMPARE(exchange(QByteArray::fromHex("01040000000271CB")),
                 sensorReply(uint32_t(std::lround((99.0 + z) * 1000.0))));
        exchange(moduleFrame(6, 17, QByteArray()));
        const QByteArray value = exchange(QByteArray());
        QCOMPARE(value.size(), 6 + 4);
        int32_t micrometres = 0;
        memcpy(&micrometres, value.constData() + 5, 4);
        QCOMPARE(micrometres, int32_t(std::lround((99.0 + z) * 1000.0)));

        stepsPerMm = 100.0f;
        memcpy(record.data() + 20, &stepsPerMm, 4);
        exchange(moduleFrame(7, 33, record));
        exchange(QByteArray());
    }

    void screenWithoutAScreen()
    {
        // The default controller has no screen: frames for it go nowhere.
        sim->clearScreenFrames();
        QCOMPARE(exchange(QByteArray::fromHex("A55A03804F01")), QByteArray());
        QVERIFY(sim->screenFrames().empty());
    }

    void firmwareFiles()
    {
        QVERIFY(idle());
        quorix::test::FirmwareFile firmware;
        quorix::test::FirmwareFile wrongCrc = firmware;
        wrongCrc.crcXor = 1;
        const QString good = quorix::test::tempRoot() + QStringLiteral("/fw.brbf");
        const QString bad = quorix::test::tempRoot() + QStringLiteral("/bad.brbf");
        const QString notOurs = quorix::test::tempRoot() + QStringLiteral("/other.rbf");
        QVERIFY(firmware.write(good));
        QVERIFY(wrongCrc.write(bad));
        QFile other(notOurs);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write(QByteArray("RBF!") + firmware.bytes().mid(4));
        other.close();

        FPGAInfo info;
        FPGABrbfInfo brbf;
        QCOMPARE(int(dev->GetFpgaUpgradeFileInfo(good.toStdString(), info, brbf)), int(FPGAUpdateOk));
        QCOMPARE(info.version.toString(), std::string("1.14.0.3"));
        QCOMPARE(info.protocol, uint16_t(2));
        QCOMPARE(int(dev->GetFpgaUpgradeFileInfo(bad.toStdString(), info, brbf)), int(FPGAUpdateCrc));
        QCOMPARE(int(dev->GetFpgaUpgradeFileInfo(notOurs.toStdString(), info, brbf)), int(FPGAUpdateBadHeader));
        QCOMPARE(int(dev->GetFpgaUpgradeFileInfo("/no/such/file", info, brbf)), int(FPGAUpdateFileMissing));
        // A payload read in several pieces has the CRC of the whole.
        quorix::test::FirmwareFile large;
        large.payload = QByteArray(5 * 512 * 1024 + 7, 'y');
        const QString largePath = quorix::test::tempRoot() + QStringLiteral("/large.brbf");
        QVERIFY(large.write(largePath));
        QCOMPARE(int(dev->GetFpgaUpgradeFileInfo(largePath.toStdString(), info, brbf)), int(FPGAUpdateOk));
        // One past the bound is refused from its header: it is never read (a sparse file, its
        // checksum left wrong, which reading it would have found).
        const QString huge = quorix::test::tempRoot() + QStringLiteral("/huge.brbf");
        {
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            quorix::test::FirmwareFile header;
            header.payload.clear();
            QByteArray head = header.bytes();
            const quint32 size = (quint32(64) << 20) + 1;
            for (int k = 0; k < 4; ++k)
                head[14 + k] = char((size >> (8 * k)) & 0xFF);
            QCOMPARE(f.write(head), qint64(head.size()));
            QVERIFY(f.resize(head.size() + qint64(size)));
        }
        QCOMPARE(int(dev->GetFpgaUpgradeFileInfo(huge.toStdString(), info, brbf)), int(FPGAUpdateBadHeader));
        QFile::remove(huge);
        QFile::remove(largePath);

        sim->clearUpgradeCalls();
        const size_t from = rec.mark();
        FPGAUpdateError error = FPGAUpdateBadHeader;
        QCOMPARE(dev->UpgradeFpga(FPGAProtocol258, good.toStdString(), false, &error), 0);
        QCOMPARE(int(error), int(FPGAUpdateOk));
        // Progress in steps up to 100, from the controller's thread, before the call returns.
        QList<int> percents;
        for (const DeviceEvent& e : rec.since(from))
            if (e.kind == DeviceEvent::Upgrade)
                percents << e.a;
        QCOMPARE(percents, (QList<int> {10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
        BoardInfo board;
        dev->getMarkCtrl()->getBoardInfo(board);
        QCOMPARE(board.fwVersion.toString(), std::string("1.14.0.3"));

        // A refused file: the reason in the out-parameter, the generic failure as the result, and
        // the controller keeps its firmware.
        QCOMPARE(dev->UpgradeFpga(FPGAProtocol2, bad.toStdString(), false, &error), int(kErrUpdateFPGAFailed));
        QCOMPARE(int(error), int(FPGAUpdateCrc));
        dev->getMarkCtrl()->getBoardInfo(board);
        QCOMPARE(board.fwVersion.toString(), std::string("1.14.0.3"));
        const auto calls = sim->upgradeCalls();
        QCOMPARE(calls.size(), size_t(2));
        QCOMPARE(calls[0].first, 258);
        QCOMPARE(calls[0].second, good.toStdString());
        QCOMPARE(calls[1].first, 2);
    }

    // The adopted firmware is what the controller reports after the program starts again.
    void firmwareSurvivesARestart()
    {
        QVERIFY(idle());
        quorix::test::FirmwareFile firmware;
        firmware.version = {1, 20, 7, 9};
        const QString path = quorix::test::tempRoot() + QStringLiteral("/restart.brbf");
        QVERIFY(firmware.write(path));
        FPGAUpdateError error = FPGAUpdateBadHeader;
        QCOMPARE(dev->UpgradeFpga(FPGAProtocol2, path.toStdString(), false, &error), 0);

        ZurClientProcess::destroyAll();
        client.reset();
        QVERIFY(ZurSim::instance()->reloadConfiguration());
        openTheController();
        BoardInfo board;
        QCOMPARE(dev->getMarkCtrl()->getBoardInfo(board), kErrSuccess);
        QCOMPARE(board.fwVersion.toString(), std::string("1.20.7.9"));
    }

    // A callback may call the client again, as the program's relay does: the lamp and the door
    // while the state changes, and a new run once the last one has ended.
    void callbacksMayCallTheClient()
    {
        QVERIFY(idle());
        const ZurDocPtr doc = squareDoc(100.0f);
        // 1: the callback is starting a run, 2: it started, 3: it was refused.
        std::atomic<int> runsStarted {0};
        std::atomic<bool> doorAsked {false};
        rec.setHook([&](const DeviceEvent& e) {
            if (e.kind != DeviceEvent::State)
                return;
            if (e.a == MarkStateMarking && e.b == MarkStatePrepareMark) {
                client->ctrlAS(nullptr, 2);
                doorAsked = !client->isDoorState();
            } else if (e.a == MarkStateReady && runsStarted == 0) {
                runsStarted = 1;
                runsStarted = client->doMark(nullptr, ZurMarkCtrlData(), doc) == kErrSuccess ? 2 : 3;
            }
        });
        const size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), doc), kErrSuccess);
        QVERIFY(rec.waitFor(from, [&](const DeviceEvent&) { return runsStarted != 0; }));
        // The callback's own call may still be under way when its first step is seen.
        QTRY_VERIFY(runsStarted.load() > 1);
        QCOMPARE(runsStarted.load(), 2);
        QVERIFY(rec.waitCount(
            from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::State && e.a == MarkStateReady; }, 2));
        rec.setHook(nullptr);
        QVERIFY(doorAsked.load());
        QCOMPARE(sim->lamp(), 2);
        client->ctrlAS(nullptr, 1);
    }

    // A callback that throws is the program's fault, not the controller's: the run goes on to its
    // end, and the next run is accepted (before, the exception ended the program).
    void aThrowingCallbackEndsNothing()
    {
        QVERIFY(idle());
        const ZurDocPtr doc = squareDoc(100.0f);
        rec.setHook([](const DeviceEvent& e) {
            if (e.kind == DeviceEvent::State && e.a == MarkStateMarking)
                throw std::runtime_error("listener fault");
        });
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(" W \\[Device\\] a device callback failed: listener fault$"));
        size_t from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
        rec.setHook(nullptr);
        QVERIFY(idle());
        from = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), doc), kErrSuccess);
        QVERIFY(rec.waitState(from, MarkStateReady));
    }

    // Document announcements come synchronously on the editing thread.
    void documentAnnouncements()
    {
        const ZurDocPtr doc = std::make_shared<ZurDoc>();
        const size_t from = rec.mark();
        doc->addShape(ShapeList {std::make_shared<RectangleEntity>()});
        const std::vector<DeviceEvent> events = rec.since(from);
        QCOMPARE(events.size(), size_t(1));
        QCOMPARE(int(events[0].kind), int(DeviceEvent::DocChanged));
        QVERIFY(events[0].thread == std::this_thread::get_id());
    }

    // A change naming its shapes reaches every client with the whole list, however many listen
    // (the last one called is handed the document's own list, the others get copies); a change
    // of structure names none.
    void documentAnnouncementsReachEveryClient_data()
    {
        QTest::addColumn<int>("clients"); // besides the test's own
        QTest::addColumn<int>("moved"); // of three shapes; 0: one more added
        QTest::newRow("two clients, three moved") << 1 << 3;
        QTest::newRow("three clients, three moved") << 2 << 3;
        QTest::newRow("three clients, one moved") << 2 << 1;
        QTest::newRow("three clients, one added") << 2 << 0;
    }
    void documentAnnouncementsReachEveryClient()
    {
        QFETCH(int, clients);
        QFETCH(int, moved);
        std::vector<std::unique_ptr<DeviceRecorder>> recorders;
        std::vector<std::shared_ptr<ZurClientProcess>> more;
        for (int i = 0; i < clients; ++i) {
            recorders.push_back(std::make_unique<DeviceRecorder>());
            more.push_back(ZurClientProcess::createClient(recorders.back().get()));
        }
        std::vector<DeviceRecorder*> all {&rec};
        for (const auto& r : recorders)
            all.push_back(r.get());
        const ZurDocPtr doc = std::make_shared<ZurDoc>();
        ShapeList shapes;
        for (int i = 0; i < 3; ++i)
            shapes.push_back(std::make_shared<RectangleEntity>());
        QCOMPARE(doc->addShape(shapes), kErrSuccess);
        std::vector<size_t> from;
        for (DeviceRecorder* r : all)
            from.push_back(r->mark());
        if (moved > 0)
            QCOMPARE(doc->translate(ShapeList(shapes.begin(), shapes.begin() + moved), 1, 2), kErrSuccess);
        else
            QCOMPARE(doc->addShape({std::make_shared<RectangleEntity>()}), kErrSuccess);
        for (size_t i = 0; i < all.size(); ++i) {
            const std::vector<DeviceEvent> events = all[i]->since(from[i]);
            QCOMPARE(events.size(), size_t(1));
            QCOMPARE(int(events[0].kind), int(DeviceEvent::DocChanged));
            QCOMPARE(events[0].a, moved); // the number of shapes named
        }
        more.clear(); // retired before their recorders go
    }

    // Unplugging raises detach; the device becomes unusable; plugging in again is found.
    void detachAndAttachAgain()
    {
        QVERIFY(idle());
        size_t from = rec.mark();
        sim->unplug();
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Detach; }));
        QVERIFY(!dev->isValid());
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(100.0f)), kErrDeviceInvalid);
        std::map<std::string, DevPar> found;
        ZurFindDev::instance()->searchCard(CommUsb, found, false, false, false, 0);
        QVERIFY(found.empty());

        const size_t removed = rec.mark();
        ZurDevMgr::instance()->removeDev(dev);
        QVERIFY(rec.waitFor(removed, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Link && e.a == 0; }));
        QVERIFY(!ZurDevMgr::instance()->getCurrentDev());

        from = rec.mark();
        sim->plug();
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Attach; }));
        ZurFindDev::instance()->searchCard(CommUsb, found, false, false, false, 0);
        QCOMPARE(found.size(), size_t(1));
        QCOMPARE(ZurDevMgr::instance()->init(found.begin()->second, BOARD_TYPE_1000, nullptr), kErrSuccess);
        dev = ZurDevMgr::instance()->getCurrentDev();
        QVERIFY(dev && dev->isValid());
        QVERIFY(rec.waitFor(from, [](const DeviceEvent& e) { return e.kind == DeviceEvent::Link && e.a == 1; }));
        const size_t run = rec.mark();
        QCOMPARE(client->doMark(nullptr, ZurMarkCtrlData(), squareDoc(100.0f)), kErrSuccess);
        QVERIFY(rec.waitState(run, MarkStateReady));
    }

    // The configuration names the controllers: two (one on the network) or none.
    void controllerConfiguration()
    {
        ZurClientProcess::destroyAll();
        QVERIFY(!dev->isValid());
        const QString path = quorix::test::tempRoot() + QStringLiteral("/sim.json");
        const auto configure = [&](const QByteArray& text) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
            f.close();
            qputenv("QUORIX_SIM_CONFIG", path.toLocal8Bit());
            QVERIFY(ZurSim::instance()->reloadConfiguration());
        };
        configure(R"({"controllers": [{}, {"mac": "5A-51-00-00-00-09", "commType": 2, "board": 2000}]})");
        std::map<std::string, DevPar> found;
        ZurFindDev::instance()->searchCard(CommAll, found, false, false, false, 0);
        QCOMPARE(found.size(), size_t(2));
        QCOMPARE(found.at("5A-51-00-00-00-09").index, int16_t(1));
        ZurFindDev::instance()->searchCard(CommUsb, found, false, false, false, 0);
        QCOMPARE(found.size(), size_t(1));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(" W \\[Device\\] opening \\S+ as board 2000 failed \\(0x300000\\)$"));
        QCOMPARE(ZurDevMgr::instance()->init(found.begin()->second, BOARD_TYPE_2000, nullptr), kErrInvalidBoard);

        configure(R"({"controllers": []})");
        ZurFindDev::instance()->searchCard(CommAll, found, false, false, false, 0);
        QVERIFY(found.empty());

        qunsetenv("QUORIX_SIM_CONFIG");
        QVERIFY(ZurSim::instance()->reloadConfiguration());
    }
};

QUORIX_TEST_GUILESS_MAIN(TestDeviceClient)
#include "tst_device_client.moc"
