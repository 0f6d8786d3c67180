#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"

#include "mark/Job.h"
#include "mark/MarkRecords.h"
#include "shape/DataSourceResolver.h"
#include "shape/ShapeEntity.h"
#include "sim/SimController.h"
#include "sim/SimHub.h"
#include "sim/VariableData.h"
#include "utils/Cancel.h"
#include "utils/Logger.h"
#include "zurDI/ZurDev.h"
#include "zurDI/ZurDevMgr.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurFindDev.h"
#include "zurDI/ZurMetaTypes.h"
#include "zurDI/ZurMsg.h"
#include "zurDI/ZurParamMgr.h"

#include <cmath>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

using sdk::detail::currentJobContext;
using sdk::detail::RunKind;
using sdk::detail::RunRequest;
using sdk::detail::SimController;
using sdk::detail::SimHub;

namespace {

// Document announcements reach every client synchronously, on the thread that edits.
class DocAnnouncer : public DocEntity::Announcer {
public:
    void docShapeChanged(std::shared_ptr<DocEntity> doc, const ShapeList& shapes) override
    {
        const ZurDocPtr zdoc = std::dynamic_pointer_cast<ZurDoc>(doc);
        SimHub::instance().broadcast([&](ZurMsg& m) { m.docShapeChanged(zdoc, shapes); });
    }
    void docShapesHandedOver(std::shared_ptr<DocEntity> doc, ShapeList&& shapes) override
    {
        // The listeners take the list by value: the last one called gets this one.
        const ZurDocPtr zdoc = std::dynamic_pointer_cast<ZurDoc>(doc);
        SimHub::instance().broadcast([&](ZurMsg& m, bool last) {
            if (last)
                m.docShapeChanged(zdoc, std::move(shapes));
            else
                m.docShapeChanged(zdoc, shapes);
        });
    }
    void selectedShapeChanged(std::shared_ptr<DocEntity> doc) override
    {
        const ZurDocPtr zdoc = std::dynamic_pointer_cast<ZurDoc>(doc);
        SimHub::instance().broadcast([&](ZurMsg& m) { m.selectedShapeChanged(zdoc); });
    }
};

DocAnnouncer& announcer()
{
    static DocAnnouncer* a = new DocAnnouncer(); // installed for the rest of the process
    return *a;
}

// The controller a call addresses: the given device or the current one.
SdkError resolve(const std::shared_ptr<ZurDev>& dev, std::shared_ptr<SimController>& out)
{
    std::shared_ptr<ZurDev> d = dev ? dev : ZurDevMgr::instance()->getCurrentDev();
    if (!d)
        return kErrDeviceNotFound;
    if (!d->isValid() || !d->controller())
        return kErrDeviceInvalid;
    out = d->controller();
    return kErrSuccess;
}

std::shared_ptr<SimController> currentController()
{
    std::shared_ptr<SimController> c;
    resolve(nullptr, c);
    return c;
}

// The context of a job to be run on `c`: a large build that finds no storage left asks the
// controller to let go of the large jobs it keeps only as records of ended runs, and is built in
// their storage (JobContext::releaseRecords).
JobContext makeContext(const ZurMarkCtrlData& ctrl, const std::shared_ptr<SimController>& c)
{
    JobContext ctx = currentJobContext(ctrl);
    // The time of a step to a position or back to zero is worked out from where the axes stand.
    if (c)
        for (int id = 0; id < kExtAxisCount; ++id)
            ctx.axisPositions[static_cast<size_t>(id)] = c->axisPosition(id);
    if (c)
        ctx.releaseRecords = [weak = std::weak_ptr<SimController>(c)] {
            if (const std::shared_ptr<SimController> records = weak.lock())
                records->releaseRecordedJobs();
        };
    return ctx;
}

// The job of a document's shapes for `c`, built on the caller's thread so that the document may
// change as soon as the call returns.
SdkError buildDocJob(const ZurMarkCtrlData& ctrl, const std::shared_ptr<SimController>& c, const ZurDocPtr& doc,
                     MarkJob& job)
{
    if (!doc)
        return kErrNoDocument;
    const ShapeList shapes = doc->getShapeList();
    if (shapes.empty())
        return kErrNoShape;
    return JobBuilder::build(shapes, doc->getZurPenArray(), makeContext(ctrl, c), job);
}

// Material test cells grouped by their power value, in the order the groups first appear.
std::vector<double> powerGroups(const ShapeList& shapes)
{
    std::vector<double> groups;
    for (const ShapePtr& s : shapes) {
        if (!s)
            continue;
        double power = std::nan("");
        double v = 0.0;
        int64_t i = 0;
        if (s->getUserData().get("Power", v) == kErrSuccess)
            power = v;
        else if (s->getUserData().get("Power", i) == kErrSuccess)
            power = static_cast<double>(i);
        const bool known = std::any_of(groups.begin(), groups.end(),
                                       [&](double g) { return (std::isnan(g) && std::isnan(power)) || g == power; });
        if (!known)
            groups.push_back(power);
    }
    return groups;
}

bool inGroup(const ShapePtr& s, double group)
{
    if (!s)
        return false;
    double v = std::nan("");
    int64_t i = 0;
    if (s->getUserData().get("Power", v) != kErrSuccess && s->getUserData().get("Power", i) == kErrSuccess)
        v = static_cast<double>(i);
    return (std::isnan(group) && std::isnan(v)) || v == group;
}

// A figure as paths of the job builder: mark and dot paths by group, moves separately.
SdkError buildFigureJob(const ZurParam& param, int source, const MarkData& figure, const ZurPenParam& pen, MarkJob& job)
{
    JobContext ctx;
    ctx.sources[0] = param.getParam("default");
    ctx.sources[1] = param.getParam("default");
    ctx.ctrl = param.markCtrl;
    job.clear();
    JobBuilder b(ctx, job);
    const bool red = param.markCtrl.mode == 2 || param.markCtrl.redLight;
    job.redLight = red;
    std::vector<MultiPathsConcept> traced;
    bool any = false;
    for (const MarkPathGroup& g : figure.groups) {
        PathsConcept paths;
        for (const MarkPath& p : g.paths) {
            PathConcept<PointF2d> path;
            for (const MarkPathPoint& pt : p.points)
                path.points.emplace_back(pt.x, pt.y);
            if (path.points.empty())
                continue;
            if (p.type == MarkPath::MoveOnly) {
                if (!paths.paths.empty()) {
                    const SdkError e = b.addPaths(paths, pen, 0, source, 0);
                    if (e != kErrSuccess)
                        return e;
                    paths.paths.clear();
                }
                b.addMove(path.points, pen, 0, source, 0);
                any = true;
                continue;
            }
            path.kind = p.type == MarkPath::Dots ? kPathDots : kPathLine;
            paths.paths.push_back(std::move(path));
        }
        if (paths.paths.empty())
            continue;
        any = true;
        if (red) {
            MultiPathsConcept m;
            m.groups.push_back(std::move(paths));
            traced.push_back(std::move(m));
        } else {
            const SdkError e = b.addPaths(paths, pen, 0, source, 0);
            if (e != kErrSuccess)
                return e;
        }
    }
    if (red) {
        std::vector<const MultiPathsConcept*> list;
        for (const MultiPathsConcept& m : traced)
            list.push_back(&m);
        b.addRedLight(list, false);
    }
    if (!any)
        return kErrNoShape;
    const ZurLaserSet& set = ctx.sources[0];
    if (set.endPosMode != 0)
        b.addMove({set.endPos}, pen, 0, source, 0); // the galvo parks afterwards
    job.parts = 1;
    return kErrSuccess;
}

std::mutex s_clientsMutex;

// Asked of every run that fires the laser before its job is built or its build result is read,
// so that one refusal wins on every road: a run (or a move) going on, then the open door, which
// the program is told of. SimController::startRun asks both again as it starts the run, and that
// is the check that holds. Mark asks it of its preview too, as it always has.
SdkError runRefusal(const std::shared_ptr<SimController>& c)
{
    if (c->busy())
        return kErrMarkAgain;
    if (!c->doorBlocksLaser())
        return kErrSuccess;
    c->postDevMsg(static_cast<int32_t>(kErrDoorOpen), "");
    return kErrDoorOpen;
}

// The run of a built document job as doMark starts it: a job run captures the sources its shapes
// use, so that every part marks their values of its turn. The job is shared, not copied.
RunRequest docRun(const ZurMarkCtrlData& ctrl, std::shared_ptr<const MarkJob> job, const ZurDocPtr& doc,
                  const ShapeList& shapes, const ZurPenArray& pens, const JobContext& ctx)
{
    RunRequest r;
    r.kind = job->redLight ? RunKind::Preview : RunKind::Job;
    r.job = std::move(job);
    r.continuous = ctrl.continuous;
    if (r.kind == RunKind::Job)
        r.variable = sdk::detail::RunVariableData::capture(shapes, doc, pens, ctx);
    r.fromDoc = doc != nullptr;
    r.doc = doc;
    r.docChanges = doc ? doc->changeCount() : 0;
    r.builtWith = std::make_shared<const RunRequest::BuiltWith>(RunRequest::BuiltWith {pens, ctx});
    return r;
}

// The same of a job built beforehand: its document as it was when the job's copies were taken.
RunRequest docRun(const PreparedMark& prepared)
{
    RunRequest r = docRun(prepared.ctrl(), prepared.sharedJob(), prepared.doc(), prepared.shapes(), prepared.pens(),
                          prepared.context());
    r.docChanges = prepared.docChanges();
    return r;
}

// The current device's start input then starts the run as doMark would have (safe marking).
void armDocRun(RunRequest run)
{
    if (const std::shared_ptr<SimController> c = currentController())
        c->arm(std::move(run));
}

// The values of a document's sources as they were when read, for copies of its shapes built on
// another thread: they read neither the document nor a source the run steps meanwhile, and mark
// what the document showed.
class SourceValues : public DataSourceResolver {
public:
    SourceValues(const DocEntity& doc, const ShapeList& shapes)
    {
        forEachShape(shapes, [&](const ShapePtr& s) {
            for (const std::string& id : s->getDataSources())
                if (m_values.find(id) == m_values.end())
                    m_values.emplace(id, doc.resolve({id}));
        });
    }
    std::wstring resolve(const std::vector<std::string>& ids) const override
    {
        std::wstring text;
        for (const std::string& id : ids) {
            const auto it = m_values.find(id);
            if (it != m_values.end())
                text += it->second;
        }
        return text;
    }

private:
    std::map<std::string, std::wstring> m_values;
};

} // namespace

PreparedMark::PreparedMark(const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc)
    : m_ctrl(ctrl)
    , m_doc(doc)
    , m_thread(std::this_thread::get_id())
{
    if (!doc)
        return;
    // Copies share the shapes' built paths and pictures (read-only from now on): what the job
    // reads is not made again.
    const ShapeList shapes = doc->getShapeList();
    m_shapes.reserve(shapes.size());
    m_originals.reserve(shapes.size());
    for (const ShapePtr& s : shapes) {
        m_shapes.push_back(s ? s->clone(true) : nullptr);
        m_originals.push_back(s);
    }
    // Copies start without the document to resolve their sources: they resolve them to the
    // values the document resolves them to now.
    m_values = std::make_shared<SourceValues>(*doc, shapes);
    const std::weak_ptr<const DataSourceResolver> values = m_values;
    forEachShape(m_shapes, [&values](const ShapePtr& s) {
        if (auto* reader = dynamic_cast<DataSourceReader*>(s.get()))
            reader->setDataSourceResolver(values);
    });
    m_pens = doc->getZurPenArray();
    m_ctx = makeContext(ctrl, currentController());
    m_docChanges = doc->changeCount();
}

PreparedMark::~PreparedMark()
{
    // Hands what a whole build made back to the document's shapes. Only here, on the thread that
    // edits them: elsewhere, before a build or after one that failed or was cancelled (a shape
    // may have been left half made), the copies are simply let go.
    if (!m_built || m_result != kErrSuccess || std::this_thread::get_id() != m_thread)
        return;
    for (size_t i = 0; i < m_shapes.size() && i < m_originals.size(); ++i) {
        const ShapePtr original = m_originals[i].lock();
        if (original && m_shapes[i])
            original->keepBuiltPaths(*m_shapes[i]);
    }
}

SdkError PreparedMark::build(const std::atomic<bool>* cancel)
{
    if (m_built)
        return m_result;
    if (!m_doc)
        m_result = kErrNoDocument;
    else if (m_shapes.empty())
        m_result = kErrNoShape;
    else
        m_result = JobBuilder::build(m_shapes, m_pens, m_ctx, *m_job, cancel);
    m_built = true;
    return m_result;
}

namespace {

// A material test is a real marking run: neither of the red-light flags that a preview request
// sets may reach it.
ZurMarkCtrlData markingRecord(ZurMarkCtrlData ctrl)
{
    ctrl.flag = false;
    ctrl.redLight = false;
    return ctrl;
}

} // namespace

PreparedMaterialTest::PreparedMaterialTest(const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc)
    : m_copy(markingRecord(ctrl), doc)
{
}

SdkError PreparedMaterialTest::build(const std::atomic<bool>* cancel)
{
    if (m_built)
        return m_result;
    m_built = true;
    if (!m_copy.doc())
        return m_result = kErrNoDocument;
    const ShapeList& shapes = m_copy.shapes();
    const std::vector<double> groups = powerGroups(shapes);
    for (size_t g = 0; g < groups.size(); ++g) {
        const double group = groups[g];
        const utils::ProgressPart part(double(g) / double(groups.size()), double(g + 1) / double(groups.size()));
        ShapeList cells;
        for (const ShapePtr& s : shapes)
            if (inGroup(s, group))
                cells.push_back(s);
        MarkJob job;
        const SdkError e = JobBuilder::build(cells, m_copy.pens(), m_copy.context(), job, cancel);
        if (e == kErrNoShape)
            continue;
        if (e != kErrSuccess) {
            m_jobs.clear();
            return m_result = e;
        }
        m_jobs.push_back(std::move(job));
    }
    return m_result = m_jobs.empty() ? kErrNoShape : kErrSuccess;
}

struct ZurClientProcess::Impl {
    std::shared_ptr<sdk::detail::ClientEntry> entry;
};

ZurClientProcess::ZurClientProcess(ZurMsg* msg)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->entry = SimHub::instance().addClient(msg);
}

ZurClientProcess::~ZurClientProcess()
{
    SimHub::instance().retireClient(m_impl->entry);
}

std::shared_ptr<ZurClientProcess> ZurClientProcess::createClient(ZurMsg* msg, ExtInfo info)
{
    std::lock_guard<std::mutex> lock(s_clientsMutex);
    registerZurMetaTypes();
    if (!DocEntity::announcer())
        DocEntity::setAnnouncer(&announcer());
    if (!info.appName.empty())
        Logger::write(Logger::Info, "Device", "client for %s %s", info.appName.c_str(), info.appVersion.c_str());
    return std::shared_ptr<ZurClientProcess>(new ZurClientProcess(msg));
}

void ZurClientProcess::destroyAll()
{
    std::lock_guard<std::mutex> lock(s_clientsMutex);
    ZurFindDev::instance()->unInit();
    SimHub::instance().shutdown();
    ZurDevMgr::instance()->closeAll();
    if (DocEntity::announcer() == &announcer())
        DocEntity::setAnnouncer(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Runs

SdkError ZurClientProcess::doMark(std::shared_ptr<ZurDev> dev, const ZurMarkCtrlData& ctrl, ZurDocPtr doc)
{
    std::shared_ptr<SimController> c;
    SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    if (!doc)
        return kErrNoDocument;
    if (const SdkError refused = runRefusal(c))
        return refused;
    auto job = std::make_shared<MarkJob>();
    e = buildDocJob(ctrl, c, doc, *job);
    if (e != kErrSuccess)
        return e;
    return c->startRun(
        docRun(ctrl, std::move(job), doc, doc->getShapeList(), doc->getZurPenArray(), currentJobContext(ctrl)));
}

SdkError ZurClientProcess::doMark(std::shared_ptr<ZurDev> dev, PreparedMark& prepared)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    if (const SdkError refused = runRefusal(c))
        return refused;
    if (prepared.result() != kErrSuccess)
        return prepared.result();
    return c->startRun(docRun(prepared));
}

SdkError ZurClientProcess::doSimulateMark(const PreparedMark& prepared, MarkStateData& state)
{
    if (prepared.result() != kErrSuccess)
        return prepared.result();
    state.simTime = prepared.job().totalUs;
    state.vectorCount = prepared.job().steps();
    armDocRun(docRun(prepared));
    return kErrSuccess;
}

SdkError ZurClientProcess::dropArmedJob(std::shared_ptr<ZurDev> dev)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    c->disarm();
    return kErrSuccess;
}

SdkError ZurClientProcess::stopMark(std::shared_ptr<ZurDev> dev)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    return c->stopRun();
}

SdkError ZurClientProcess::pauseMark(std::shared_ptr<ZurDev> dev)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    return e != kErrSuccess ? e : c->pauseRun();
}

SdkError ZurClientProcess::resumeMark(std::shared_ptr<ZurDev> dev)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    return e != kErrSuccess ? e : c->resumeRun();
}

SdkError ZurClientProcess::doSimulateMaterialTestMark(MarkStateData& state, std::shared_ptr<ZurDev>,
                                                      ZurMarkCtrlData& ctrl, ZurDocPtr doc)
{
    PreparedMaterialTest test(ctrl, doc);
    test.build();
    return doSimulateMaterialTestMark(state, test);
}

SdkError ZurClientProcess::doSimulateMaterialTestMark(MarkStateData& state, const PreparedMaterialTest& test)
{
    if (test.result() != kErrSuccess)
        return test.result();
    uint64_t total = 0;
    uint64_t vectors = 0;
    for (const MarkJob& job : test.jobs()) {
        total += job.runUs();
        vectors += job.steps();
    }
    state.simTime = total;
    state.vectorCount = vectors;
    return kErrSuccess;
}

SdkError ZurClientProcess::doMaterialTestMark(std::shared_ptr<ZurDev> dev, ZurMarkCtrlData& ctrl, ZurDocPtr doc)
{
    std::shared_ptr<SimController> c;
    const SdkError found = resolve(dev, c);
    if (found != kErrSuccess)
        return found;
    if (const SdkError refused = runRefusal(c))
        return refused;
    PreparedMaterialTest test(ctrl, doc);
    test.build();
    return doMaterialTestMark(dev, test);
}

SdkError ZurClientProcess::doMaterialTestMark(std::shared_ptr<ZurDev> dev, PreparedMaterialTest& test)
{
    std::shared_ptr<SimController> c;
    const SdkError found = resolve(dev, c);
    if (found != kErrSuccess)
        return found;
    if (const SdkError refused = runRefusal(c))
        return refused;
    if (test.result() != kErrSuccess)
        return test.result();
    for (MarkJob& job : test.takeJobs()) {
        RunRequest r;
        r.job = std::make_shared<const MarkJob>(std::move(job));
        uint64_t id = 0;
        const SdkError started = c->startRun(std::move(r), &id);
        if (started != kErrSuccess)
            return started;
        c->waitRunEnd(id, -1);
        if (c->lastRunStopped())
            return kErrMarkCancelled;
    }
    return kErrSuccess;
}

SdkError ZurClientProcess::doLaserTemp(std::shared_ptr<ZurDev> dev, ZurLaserSet, ZurPenParam)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    return e != kErrSuccess ? e : c->startFocus();
}

SdkError ZurClientProcess::doPathMark(std::shared_ptr<ZurDev> dev, const ZurParam& param, const MarkData& figure)
{
    // Pen 0 names the light source as every pen does: LightId 1 the first source, 0 the second.
    const int source = !param.pens.empty() && param.pens[0].LightId == 0 ? 1 : 0;
    return doCalMark(std::move(dev), source, param, figure);
}

SdkError ZurClientProcess::doCalMark(std::shared_ptr<ZurDev> dev, int lightSource, const ZurParam& param,
                                     const MarkData& figure)
{
    std::shared_ptr<SimController> c;
    const SdkError found = resolve(dev, c);
    if (found != kErrSuccess)
        return found;
    if (param.pens.empty())
        return kErrIllegalParam;
    // A figure traced with the guide light fires nothing (buildFigureJob).
    const bool guideLight = param.markCtrl.mode == 2 || param.markCtrl.redLight;
    if (!guideLight)
        if (const SdkError refused = runRefusal(c))
            return refused;
    auto job = std::make_shared<MarkJob>();
    const SdkError e = buildFigureJob(param, lightSource == 1 ? 1 : 0, figure, param.pens[0], *job);
    if (e != kErrSuccess)
        return e;
    RunRequest r;
    r.job = std::move(job);
    r.kind = RunKind::Figure;
    return c->startRun(std::move(r));
}

SdkError ZurClientProcess::doLaserOn(std::shared_ptr<ZurDev> dev, ZurLaserSet set, ZurPenParam pen, PointF2d point,
                                     unsigned ms, int source)
{
    std::shared_ptr<SimController> c;
    const SdkError found = resolve(dev, c);
    if (found != kErrSuccess)
        return found;
    if (const SdkError refused = runRefusal(c))
        return refused;
    JobContext ctx;
    ctx.sources[0] = set;
    ctx.sources[1] = set;
    auto job = std::make_shared<MarkJob>();
    JobBuilder b(ctx, *job);
    pen.pointTime = static_cast<int32_t>(std::min<uint64_t>(static_cast<uint64_t>(ms) * 1000u, INT32_MAX));
    pen.markCount = 1;
    PathsConcept shot;
    PathConcept<PointF2d> dot;
    dot.kind = kPathDots;
    dot.points.push_back(point);
    shot.paths.push_back(dot);
    // The flag names the source as a pen's LightId does: 1 the first (red) source, 0 the second.
    const SdkError e = b.addPaths(shot, pen, 0, source == 0 ? 1 : 0, 0);
    if (e != kErrSuccess)
        return e;
    RunRequest r;
    r.job = std::move(job);
    r.kind = RunKind::Figure;
    const SdkError started = c->startRun(std::move(r));
    if (started == kErrSuccess)
        c->noteLaserShot(ZurSimLaserShot {set.laserPar.Street, pen, point, ms, source});
    return started;
}

SdkError ZurClientProcess::doMoveAxisPulse(std::shared_ptr<ZurDev> dev, ExtAxisPar axis, int pulses, bool wait)
{
    std::shared_ptr<SimController> c;
    const SdkError found = resolve(dev, c);
    if (found != kErrSuccess)
        return found;
    const int zAxis = ZurParamMgr::instance()->copyZurParam(0).extMarkerPar.axisZParExt.id();
    return c->moveAxis(axis, pulses, wait, zAxis);
}

void ZurClientProcess::setMarkType(int type)
{
    SimHub::instance().setMarkType(type);
}

// ---------------------------------------------------------------------------------------------
// Lamp, states, ports

unsigned ZurClientProcess::ctrlAS(std::shared_ptr<ZurDev> dev, int mode)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    if (mode < 1 || mode > 3)
        return kErrIllegalParam;
    c->setLamp(mode);
    return kErrSuccess;
}

bool ZurClientProcess::isDoorState()
{
    const auto c = currentController();
    return c && c->doorOpen();
}

bool ZurClientProcess::isFlameState()
{
    const auto c = currentController();
    return c && c->flameActive();
}

bool ZurClientProcess::isFcousState()
{
    const auto c = currentController();
    return c && c->focusNeeded();
}

bool ZurClientProcess::isFcousFailState()
{
    const auto c = currentController();
    return !c || !c->focusFailed();
}

SdkError ZurClientProcess::setOutPortBuzzer(std::shared_ptr<ZurDev> dev, int port, bool on)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    if (port < 0)
        return kErrIllegalParam;
    c->setOutput(port, on);
    return kErrSuccess;
}

SdkError ZurClientProcess::setGpoPulse(std::shared_ptr<ZurDev> dev, GpoPar gpo)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    if (gpo.index < 0)
        return kErrIllegalParam;
    c->pulseOutput(gpo.index, gpo.outTime);
    return kErrSuccess;
}

SdkError ZurClientProcess::setGpoState(std::shared_ptr<ZurDev> dev, GpoPar gpo, bool on)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    if (gpo.index < 0)
        return kErrIllegalParam;
    c->setOutput(gpo.index, on);
    return kErrSuccess;
}

SdkError ZurClientProcess::setGpiFilter(std::shared_ptr<ZurDev> dev, int index, int filterTime)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    c->setGpiFilter(index, filterTime);
    return kErrSuccess;
}

int ZurClientProcess::getStopTrigIndex()
{
    const auto c = currentController();
    return c ? c->stopTrigIndex() : -1;
}

SdkError ZurClientProcess::resetCount(std::shared_ptr<ZurDev> dev)
{
    std::shared_ptr<SimController> c;
    const SdkError e = resolve(dev, c);
    if (e != kErrSuccess)
        return e;
    c->resetCount(0);
    return kErrSuccess;
}
