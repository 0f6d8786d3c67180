#include "mark/Job.h"

#include "mark/Section3DMarkCreatorMgr.h"
#include "param/AxisPulses.h"
#include "shape/GroupEntity.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeEntity.h"
#include "shape/ShapeList.h"
#include "shape/VirtualEntities.h"
#include "utils/Cancel.h"
#include "utils/Prefetch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

namespace {

constexpr double kMicro = 1e6;
constexpr int32_t kAxisMarkMode = 16; // the control record's mode of roller, clamp and expansion runs
constexpr int32_t kDivisionMarkMode = 11; // the control record's mode of rotary split runs
// A turn sharper than this between two marked segments waits the pen's corner delay.
const double kCornerCos = std::cos(30.0 * kGeomPi / 180.0);

Matrix2d lensMatrix(const GalvoParam& g)
{
    const double cx = g.rotateCenterX, cy = g.rotateCenterY;
    Matrix2d m
        = Matrix2d::fromTranslate(-cx, -cy) * Matrix2d::fromRotate(g.rotateAngle) * Matrix2d::fromTranslate(cx, cy);
    if (g.bXYFlip)
        m = m * Matrix2d(0, 1, 1, 0, 0, 0);
    if (g.bXInvert)
        m = m * Matrix2d::fromScale(-1, 1);
    if (g.bYInvert)
        m = m * Matrix2d::fromScale(1, -1);
    return m * Matrix2d::fromTranslate(g.offsetX, g.offsetY);
}

uint32_t toUs(double us)
{
    if (!(us > 0.0))
        return 0;
    if (us >= static_cast<double>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(us + 0.5);
}

inline double length(const PointF2d& v)
{
    return std::sqrt(v.x() * v.x() + v.y() * v.y());
}

// True when the turn between segment directions `a` (of length `lenA`) and `b` is sharper than
// kCornerCos: the cosine (a . b) / (lenA * lenB) below it. A hatch's zig-zag turns at every
// segment, and the division waits long: it is made only when the product, compared with a margin
// far above its rounding, leaves the answer open (always the division's answer).
inline bool sharpTurn(const PointF2d& a, double lenA, const PointF2d& b, double lenB)
{
    const double dot = a.x() * b.x() + a.y() * b.y();
    const double lens = lenA * lenB; // above 0: both segments are longer than 1e-12
    if (std::isfinite(lens)) {
        const double bound = kCornerCos * lens;
        if (dot < bound * (1.0 - 1e-9))
            return true;
        if (dot > bound * (1.0 + 1e-9))
            return false;
    }
    return dot / lens < kCornerCos;
}

// A step's time: what a vector holds at most (the same as toUs() of it, without the conversions).
inline uint32_t clampUs(uint64_t us)
{
    return us < std::numeric_limits<uint32_t>::max() ? static_cast<uint32_t>(us) : std::numeric_limits<uint32_t>::max();
}

// Appends a step from `a` to `b` (field millimetres) that lasts `us`; returns the time it holds.
// Written field by field where it lies in the list: a step put together aside and copied in is
// read back whole right after its fields were stored one by one, which stalls the processor.
inline uint32_t appendStep(std::vector<JobVector>& list, JobKind kind, const PointF2d& a, const PointF2d& b,
                           uint64_t us, uint8_t flags, int32_t value, uint8_t pen, uint8_t source, uint32_t shape)
{
    const uint32_t durUs = clampUs(us);
    JobVector& v = list.emplace_back();
    v.kind = kind;
    v.pen = pen;
    v.source = source;
    v.flags = flags;
    v.x0 = static_cast<float>(a.x());
    v.y0 = static_cast<float>(a.y());
    v.x1 = static_cast<float>(b.x());
    v.y1 = static_cast<float>(b.y());
    v.durUs = durUs;
    v.value = value;
    v.shape = shape;
    return durUs;
}

// Time of a jump of `d` mm with the pen's jump speed and distance-dependent delay (of a pen or its
// PenSteps).
template <typename Pen> double jumpUs(const Pen& pen, double d)
{
    double delay = 0.0;
    if (d > 1e-9) {
        const double maxDist = pen.jumpMaxDist;
        const double t = maxDist > 0.0 ? std::min(d / maxDist, 1.0) : 1.0;
        delay = pen.jumpMinDelay + (pen.jumpMaxDelay - pen.jumpMinDelay) * t;
    }
    return d / pen.jumpSpeed * kMicro + std::max(delay, 0.0);
}

// Pulses per second of an axis at `mmPerSecond` (its run speed: at least 1e-6 mm/s).
double axisPulsesPerSecond(const ExtAxisPar& axis, double mmPerSecond)
{
    const double pitch = axis.axset.screwPitch > 0.0f ? axis.axset.screwPitch : 1.0;
    return mmPerSecond * axis.axset.pitchPulse / pitch;
}

// Time of `pulses` at `pulsesPerSecond` (none without a speed).
double pulsesUs(int64_t pulses, double pulsesPerSecond)
{
    return pulsesPerSecond > 0.0 ? std::abs(static_cast<double>(pulses)) / pulsesPerSecond * kMicro : 0.0;
}

// Time of an axis move: pulses / (run speed in pulses per second).
double axisMoveUs(const ExtAxisPar& axis, int pulses)
{
    return pulsesUs(pulses, axisPulsesPerSecond(axis, std::max(static_cast<double>(axis.runS), 1e-6)));
}

// Where a 32-bit position counter stops: at its ends rather than wrapping.
int64_t axisCounter(int64_t position)
{
    constexpr int64_t kEnd = std::numeric_limits<int32_t>::max();
    return std::clamp(position, -kEnd, kEnd);
}

bool validPen(const ZurPenParam& pen)
{
    return std::isfinite(pen.runSpeed) && pen.runSpeed > 0.0f && std::isfinite(pen.jumpSpeed) && pen.jumpSpeed > 0.0f;
}

// The storage of the last large job that ended, for the next build to fill.
struct Spare {
    std::mutex mutex;
    std::vector<JobVector> vectors;
};

Spare& spare()
{
    static Spare* s = new Spare(); // outlives every job, static ones included
    return *s;
}

// The tests' look at a build that has made its job (setBuiltHookForTests).
std::atomic<bool> g_builtHooked {false};
std::function<void()> g_builtHook;

// The allocator maps blocks of 32 MiB and more afresh every time and unmaps them when freed; it
// reuses smaller ones itself.
constexpr size_t kSpareMinVectors = (size_t(32) << 20) / sizeof(JobVector);

// Moves `list` into the spare storage when that holds `need` vectors; false when it does not.
bool takeSpare(std::vector<JobVector>& list, size_t need)
{
    std::vector<JobVector> old; // given back after the lock
    Spare& s = spare();
    const std::lock_guard<std::mutex> lock(s.mutex);
    if (s.vectors.capacity() < need)
        return false;
    s.vectors.assign(list.begin(), list.end()); // within its capacity
    old.swap(list);
    list.swap(s.vectors);
    return true;
}

// Gives `list` room for `need` vectors, in the spare storage when that is large enough. Without
// it, the jobs that ended but are kept as records are let go first (JobContext::releaseRecords):
// the last large one is most often the one a Mark before this one ran, and its storage then
// becomes the spare.
void reserveVectors(std::vector<JobVector>& list, size_t need, const JobContext& ctx)
{
    if (list.capacity() >= need)
        return;
    if (need >= kSpareMinVectors) {
        if (takeSpare(list, need))
            return;
        if (ctx.releaseRecords) {
            ctx.releaseRecords();
            if (takeSpare(list, need))
                return;
        }
    }
    list.reserve(need);
}

} // namespace

JobVectorList& JobVectorList::operator=(JobVectorList&& other) noexcept
{
    if (this != &other) {
        const JobVectorList ended(std::move(*this));
        std::vector<JobVector>::operator=(std::move(other));
    }
    return *this;
}

JobVectorList::~JobVectorList()
{
    if (!leavesStorage())
        return;
    std::vector<JobVector> old; // the spare it replaces, given back after the lock
    Spare& s = spare();
    const std::lock_guard<std::mutex> lock(s.mutex);
    old.swap(s.vectors);
    s.vectors.swap(*this);
}

bool JobVectorList::leavesStorage() const
{
    return capacity() >= kSpareMinVectors;
}

JobPictureReader::JobPictureReader(const JobPicture& picture)
    : m_pic(picture)
    , m_img(picture.raster.toQImage())
    , m_w(m_img.width())
    , m_h(m_img.height())
    , m_pos(picture.start)
    , m_pending(picture.pendingUs)
    , m_penChanged(picture.penChanged)
{
    if (m_h > 0 && m_pic.passes > 0)
        beginRow();
    else
        m_pass = std::max(m_pic.passes, 0);
}

void JobPictureReader::beginRow()
{
    m_line = m_img.constScanLine(m_row);
    m_back = m_pic.dual && (m_row % 2 == 1);
    m_rowStart = m_pic.origin + m_pic.down * static_cast<double>(m_row);
    m_i = 0;
    m_prev = -2;
}

void JobPictureReader::give(JobVector& v, JobKind kind, const PointF2d& a, const PointF2d& b, uint64_t us,
                            int32_t value)
{
    v.kind = kind;
    v.pen = m_pic.pen;
    v.source = m_pic.source;
    v.flags = m_penChanged ? JobVector::kFlagPenChange : 0;
    v.x0 = static_cast<float>(a.x());
    v.y0 = static_cast<float>(a.y());
    v.x1 = static_cast<float>(b.x());
    v.y1 = static_cast<float>(b.y());
    v.durUs = clampUs(us + m_pending);
    v.value = value;
    v.shape = m_pic.shape;
    m_penChanged = false;
    m_pending = 0;
    m_pos = b;
}

bool JobPictureReader::next(JobVector& v)
{
    if (m_dotDue) {
        m_dotDue = false;
        give(v, JobKind::Dot, m_due, m_due, m_dueUs, m_dueValue);
        return true;
    }
    while (m_pass < m_pic.passes) {
        while (m_i < m_w) {
            const int c = m_back ? m_w - 1 - m_i : m_i;
            ++m_i;
            const int32_t power = m_pic.powerOf[m_line[c]];
            if (power <= 0)
                continue;
            const PointF2d p = m_rowStart + m_pic.along * static_cast<double>(c);
            uint64_t us = m_pic.dotUs;
            const int32_t value = m_pic.grey ? power : 0;
            const bool neighbour = std::abs(c - m_prev) == 1 && m_pending == 0;
            m_prev = c;
            if (neighbour) {
                us += m_pic.stepUs;
            } else {
                const double d = pointDistance2d(m_pos, p);
                if (!(d <= 1e-9 && m_pending == 0)) {
                    give(v, JobKind::Jump, m_pos, p, toUs(jumpUs(m_pic, d)), 0);
                    m_dotDue = true;
                    m_due = p;
                    m_dueUs = us;
                    m_dueValue = value;
                    return true;
                }
            }
            give(v, JobKind::Dot, p, p, us, value);
            return true;
        }
        if (++m_row == m_h) {
            m_row = 0;
            if (++m_pass == m_pic.passes)
                break;
        }
        beginRow();
    }
    return false;
}

JobStepReader::JobStepReader(const MarkJob& job)
    : m_job(job)
{
}

bool JobStepReader::next(JobVector& v)
{
    for (;;) {
        if (m_dots) {
            if (m_dots->next(v))
                return true;
            m_dots.reset();
        }
        const size_t held = m_job.vectors.size();
        if (m_picture < m_job.pictures.size() && (m_job.pictures[m_picture].at <= m_vector || m_vector == held)) {
            m_dots.emplace(m_job.pictures[m_picture++]);
            continue;
        }
        if (m_vector == held)
            return false;
        v = m_job.vectors[m_vector++];
        return true;
    }
}

void MarkJob::clear()
{
    vectors.clear();
    pictures.clear();
    totalUs = 0;
    parts = 1;
    runDelayUs = 0;
    redLight = false;
    zAxisId = -1;
    zMmPerPulse = 0.0;
    axes.clear();
    shortfalls.clear();
}

JobAxisTravel MarkJob::axisTravel(const JobVector& step, int64_t from) const
{
    JobAxisTravel t;
    const bool to = (step.flags & JobVector::kFlagAxisTo) != 0;
    const bool home = (step.flags & JobVector::kFlagAxisHome) != 0;
    if (!to && !home) {
        t.to = axisCounter(from + step.value);
        t.us = step.durUs;
        return t;
    }
    const auto axis = std::find_if(axes.begin(), axes.end(),
                                   [&step](const JobAxis& a) { return static_cast<uint8_t>(a.id) == step.pen; });
    const JobAxis speeds = axis != axes.end() ? *axis : JobAxis();
    double us = 0.0;
    int64_t at = from;
    if (home) {
        us += pulsesUs(at, speeds.homePulsesPerSecond);
        at = 0;
    }
    t.to = to ? static_cast<int64_t>(step.value) : axisCounter(at + step.value);
    us += pulsesUs(t.to - at, speeds.pulsesPerSecond);
    t.us = toUs(us);
    return t;
}

size_t MarkJob::steps() const
{
    size_t n = vectors.size();
    for (const JobPicture& p : pictures)
        n += p.steps;
    return n;
}

size_t MarkJob::count(JobKind kind) const
{
    size_t n = static_cast<size_t>(
        std::count_if(vectors.begin(), vectors.end(), [kind](const JobVector& v) { return v.kind == kind; }));
    for (const JobPicture& p : pictures)
        n += kind == JobKind::Dot ? p.dots : kind == JobKind::Jump ? p.steps - p.dots : 0;
    return n;
}

void MarkJob::expandPictures()
{
    if (pictures.empty())
        return;
    JobVectorList all;
    all.reserve(steps());
    JobStepReader reader(*this);
    for (JobVector v; reader.next(v);) {
        if ((all.size() & 65535) == 65535)
            utils::cancellationPoint();
        all.push_back(v);
    }
    vectors = std::move(all);
    pictures.clear();
}

std::vector<std::vector<PointF2d>> MarkJob::markPaths() const
{
    std::vector<std::vector<PointF2d>> paths;
    bool open = false;
    size_t seen = 0;
    JobStepReader reader(*this);
    for (JobVector v; reader.next(v);) {
        if ((++seen & 65535) == 0)
            utils::cancellationPoint();
        if (v.kind == JobKind::Mark || v.kind == JobKind::LightTrace) {
            if (!open || (v.flags & JobVector::kFlagPathStart)) {
                paths.emplace_back();
                paths.back().emplace_back(v.x0, v.y0);
                open = true;
            }
            paths.back().emplace_back(v.x1, v.y1);
            if (v.flags & JobVector::kFlagPathEnd)
                open = false;
        } else if (v.kind == JobKind::Dot) {
            paths.push_back({PointF2d(v.x0, v.y0)});
            open = false;
        } else {
            open = false;
        }
    }
    return paths;
}

JobBuilder::JobBuilder(const JobContext& ctx, MarkJob& out)
    : m_ctx(ctx)
    , m_job(out)
{
    for (int s = 0; s < 2; ++s)
        m_lens[s] = lensMatrix(ctx.sources[static_cast<size_t>(s)].currentLens());
}

PointF2d JobBuilder::toField(const PointF2d& p, int source) const
{
    return m_lens[source == 1 ? 1 : 0].map(p);
}

void JobBuilder::pushStep(JobKind kind, const PointF2d& a, const PointF2d& b, uint64_t durUs, uint8_t flags,
                          int32_t value, uint8_t pen, uint8_t source, uint32_t shape)
{
    const uint8_t penChange = m_penChanged ? JobVector::kFlagPenChange : 0;
    m_job.totalUs
        += appendStep(m_job.vectors, kind, a, b, durUs + m_pendingUs, flags | penChange, value, pen, source, shape);
    m_penChanged = false;
    m_pendingUs = 0;
    m_pos = b;
}

void JobBuilder::penSelect(int32_t effectWaitTime, int penNo, int source)
{
    if (penNo == m_penNo && source == m_penSource)
        return;
    // The first pen is ready when the run starts; later changes wait for the laser to settle.
    if (m_penNo >= 0) {
        m_pendingUs += static_cast<uint64_t>(std::max(effectWaitTime, 0)) * 1000u;
        m_penChanged = true;
    }
    m_penNo = penNo;
    m_penSource = source;
}

void JobBuilder::jumpTo(const PointF2d& target, const ZurPenParam& pen, int penNo, int source, uint32_t shape)
{
    const double d = pointDistance2d(m_pos, target);
    if (d <= 1e-9 && m_pendingUs == 0)
        return;
    pushStep(JobKind::Jump, m_pos, target, toUs(jumpUs(pen, d)), 0, 0, static_cast<uint8_t>(penNo),
             static_cast<uint8_t>(source), shape);
}

JobBuilder::PenSteps::PenSteps(const ZurPenParam& pen)
    : valid(validPen(pen))
    , passes(std::max(pen.markCount, 1))
    , power(pen.laserPower)
    , effectWaitTime(pen.effectWaitTime)
    , perMm(kMicro / pen.runSpeed)
    , dotUs(static_cast<uint64_t>(std::max(pen.pointTime, 0)))
    , open(toUs(std::max(pen.openDelay, 0)))
    , close(toUs(std::max(pen.shutDelay, 0)) + toUs(std::max(pen.endDelay, 0)))
    , corner(toUs(std::max(pen.cornerDelay, 0)))
    , corners(pen.bChangeCornerDelay)
    , jumpSpeed(pen.jumpSpeed)
    , jumpMaxDist(pen.jumpMaxDist)
    , jumpMinDelay(pen.jumpMinDelay)
    , jumpMaxDelay(pen.jumpMaxDelay)
{
}

SdkError JobBuilder::addPaths(const PathsConcept& group, const ZurPenParam& pen, int penNo, int source, uint32_t shape)
{
    return addPaths(group, PenSteps(pen), penNo, source, shape);
}

SdkError JobBuilder::addPaths(const PathsConcept& group, const PenSteps& pen, int penNo, int source, uint32_t shape)
{
    return addGroup<false>(group, Matrix2d(), pen, penNo, source, shape);
}

SdkError JobBuilder::addPaths(const PathsConcept& group, const Matrix2d& shift, const PenSteps& pen, int penNo,
                              int source, uint32_t shape)
{
    return shift.isIdentity() ? addGroup<false>(group, shift, pen, penNo, source, shape)
                              : addGroup<true>(group, shift, pen, penNo, source, shape);
}

template <bool Shifted>
SdkError JobBuilder::addGroup(const PathsConcept& group, const Matrix2d& shift, const PenSteps& pen, int penNo,
                              int source, uint32_t shape)
{
    if (!pen.valid)
        return kErrIllegalParam;
    const uint8_t penByte = static_cast<uint8_t>(penNo);
    const uint8_t src = static_cast<uint8_t>(source == 1 ? 1 : 0);
    const int passes = pen.passes;

    // One vector per segment and a jump per path: reserve once for the whole group.
    size_t estimate = 0;
    bool marks = false;
    for (const PathConcept<PointF2d>& path : group.paths) {
        estimate += path.points.size() + 1;
        marks = marks || (!path.points.empty() && (path.kind == kPathLine || path.kind == kPathDots));
    }
    if (!marks)
        return kErrSuccess;
    const size_t need = m_job.vectors.size() + estimate * static_cast<size_t>(passes);
    if (need > kMaxVectors)
        return kErrTooMuchItems;
    if (need > m_job.vectors.capacity()) // growth kept geometric, within the bound
        reserveVectors(m_job.vectors, std::min(std::max(need, m_job.vectors.capacity() * 2), kMaxVectors), m_ctx);
    penSelect(pen.effectWaitTime, penNo, src);

    // The steps are written with the builder's state and the pen's values held in locals (and the
    // state stored back at the end): a hatch makes millions of them, and the compiler cannot keep
    // what lies in memory in registers across the stores into the list.
    std::vector<JobVector>& list = m_job.vectors;
    const Matrix2d lens = m_lens[src];
    const double perMm = pen.perMm;
    const int32_t power = pen.power;
    const uint64_t dotUs = pen.dotUs;
    const uint32_t open = pen.open;
    const uint32_t close = pen.close;
    const uint32_t corner = pen.corner;
    const bool corners = pen.corners;
    const PenSteps jumps = pen; // for the jumps: a copy the stores cannot touch
    uint64_t total = m_job.totalUs;
    uint64_t pending = m_pendingUs;
    bool penChanged = m_penChanged;
    PointF2d pos = m_pos;
    // A point of the group where the document has it: placed by the shift first, as the shape's
    // logic path would hold it.
    const Matrix2d place = shift;
    const auto toField = [&](const PointF2d& p) {
        if constexpr (Shifted)
            return lens.map(place.map(p));
        else
            return lens.map(p);
    };
    const auto push = [&](JobKind kind, const PointF2d& a, const PointF2d& b, uint64_t durUs, int32_t value) {
        const uint8_t flags = penChanged ? JobVector::kFlagPenChange : 0;
        total += appendStep(list, kind, a, b, durUs + pending, flags, value, penByte, src, shape);
        penChanged = false;
        pending = 0;
        pos = b;
    };
    const auto jump = [&](const PointF2d& target) {
        const double d = pointDistance2d(pos, target);
        if (!(d <= 1e-9 && pending == 0))
            push(JobKind::Jump, pos, target, toUs(jumpUs(jumps, d)), 0);
    };

    const size_t count = group.paths.size();
    for (int pass = 0; pass < passes; ++pass) {
        for (size_t k = 0; k < count; ++k) {
            if ((k & 4095) == 0) {
                utils::cancellationPoint();
                utils::reportProgress(static_cast<uint64_t>(pass) * count + k, static_cast<uint64_t>(count) * passes);
            }
            // A hatch is many short paths, each with its points in a block of their own.
            if (k + 4 < count)
                utils::prefetch(group.paths[k + 4].points.data());
            const PathConcept<PointF2d>& path = group.paths[k];
            // Its points in locals: the list's own pointers, stored at every step, might be theirs.
            const PointF2d* const points = path.points.data();
            const size_t n = path.points.size();
            if (n == 0 || (path.kind != kPathLine && path.kind != kPathDots))
                continue;

            if (path.kind == kPathDots || n == 1) {
                for (size_t i = 0; i < n; ++i) {
                    const PointF2d p = toField(points[i]);
                    jump(p);
                    push(JobKind::Dot, p, p, dotUs, power);
                }
                continue;
            }

            // The marked segments of the path, zero-length ones dropped.
            PointF2d prev = toField(points[0]);
            jump(prev);
            const size_t first = list.size();
            PointF2d prevDir;
            double prevLen = 0.0;
            bool haveDir = false;
            for (size_t i = 1; i < n; ++i) {
                const PointF2d p = toField(points[i]);
                const PointF2d dir = p - prev;
                const double len = length(dir);
                if (len <= 1e-12)
                    continue;
                if (haveDir && corners && sharpTurn(dir, len, prevDir, prevLen)) {
                    // The corner is waited at the end of the segment that reaches it.
                    list.back().durUs += corner;
                    total += corner;
                }
                push(JobKind::Mark, prev, p, toUs(len * perMm), power);
                prev = p;
                prevDir = dir;
                prevLen = len;
                haveDir = true;
            }
            if (list.size() == first) {
                // Every segment had zero length: the path is one point.
                push(JobKind::Dot, prev, prev, dotUs, power);
                continue;
            }
            JobVector& head = list[first];
            head.flags |= JobVector::kFlagPathStart;
            head.durUs += open;
            JobVector& tail = list.back();
            tail.flags |= JobVector::kFlagPathEnd;
            tail.durUs += close;
            total += open + close;
        }
    }
    m_job.totalUs = total;
    m_pendingUs = pending;
    m_penChanged = penChanged;
    m_pos = pos;
    return kErrSuccess;
}

SdkError JobBuilder::addPaths(const MultiPathsConcept& paths, const ZurPenParam& pen, int penNo, int source,
                              uint32_t shape)
{
    // Passes repeat the shape as a whole, not each group.
    ZurPenParam once = pen;
    const int passes = std::max(pen.markCount, 1);
    once.markCount = 1;
    for (int pass = 0; pass < passes; ++pass) {
        for (const PathsConcept& g : paths.groups) {
            const SdkError e = addPaths(g, once, penNo, source, shape);
            if (e != kErrSuccess)
                return e;
        }
    }
    return kErrSuccess;
}

SdkError JobBuilder::addBitmap(const ImageEntity& bitmap, const Matrix2d& placement, const ZurPenParam& pen, int penNo,
                               int source, uint32_t shape, int64_t& dots)
{
    dots = 0;
    if (!validPen(pen))
        return kErrIllegalParam;
    // Resampled over the size the groups holding it place it at: its dots keep its resolution.
    if (!bitmap.rasterFitsBounds(placement))
        return bitmap.getOriginalImage().isNull() ? kErrSuccess : kErrTooMuchItems;
    const utils::Image processed = bitmap.getImage(placement);
    if (processed.isNull())
        return kErrSuccess;
    utils::reportProgress(1, 2); // the picture processed: about half its work
    const QImage& img = processed.toQImage(); // Grayscale8
    const int pw = img.width(), ph = img.height();
    const uint8_t penByte = static_cast<uint8_t>(penNo);
    const uint8_t src = static_cast<uint8_t>(source == 1 ? 1 : 0);
    const bool grey = bitmap.getMarkMode() == kImageMarkGrey;
    const bool dual = bitmap.getDualDirection();
    const uint64_t dotUs = bitmap.getMarkPointTime();
    const PointPowerMap& map = bitmap.getPowerMap();
    int32_t powerOf[256];
    for (int g = 0; g < 256; ++g) {
        if (grey)
            powerOf[g]
                = g == 255 ? 0 : static_cast<int32_t>(std::lround(std::clamp(static_cast<double>(map[g]), 0.0, 100.0)));
        else
            powerOf[g] = g < 128 ? 1 : 0; // 1: marked at the pen's power (value 0)
    }
    // Pixel centres in the bitmap's local millimetres, rows from the top.
    const double w = bitmap.widthMM(), h = bitmap.heightMM();
    const double stepX = w / pw, stepY = h / ph;
    const Matrix2d place = placement * m_lens[src];
    const PointF2d origin = place.map(PointF2d(-w / 2 + stepX / 2, h / 2 - stepY / 2));
    const PointF2d along = place.mapVector(PointF2d(stepX, 0));
    const PointF2d down = place.mapVector(PointF2d(0, -stepY));
    const double stepUs = length(along) / pen.jumpSpeed * kMicro;
    const int passes = std::max(pen.markCount, 1);
    // What the dots need, counted before any is added: a dot each and a jump at most per run.
    uint64_t perPass = 0;
    for (int r = 0; r < ph; ++r) {
        utils::cancellationPoint();
        const uchar* row = img.constScanLine(r);
        bool inRun = false;
        for (int c = 0; c < pw; ++c) {
            const bool dot = powerOf[row[c]] > 0;
            perPass += dot ? (inRun ? 1 : 2) : 0;
            inRun = dot;
        }
    }
    const uint64_t need = perPass * static_cast<uint64_t>(passes);
    if (need > kMaxVectors - std::min<uint64_t>(m_job.steps(), kMaxVectors))
        return kErrTooMuchItems;
    if (perPass == 0)
        return kErrSuccess;
    // The pen is chosen before the first dot: a change waits on it.
    penSelect(pen.effectWaitTime, penNo, src);

    // The job holds the picture, not its dots: they are read out of it when they are marked.
    JobPicture picture;
    picture.at = m_job.vectors.size();
    picture.raster = processed;
    std::copy(std::begin(powerOf), std::end(powerOf), picture.powerOf.begin());
    picture.grey = grey;
    picture.dual = dual;
    picture.passes = passes;
    picture.origin = origin;
    picture.along = along;
    picture.down = down;
    picture.dotUs = dotUs;
    picture.stepUs = static_cast<uint64_t>(stepUs + 0.5);
    picture.jumpSpeed = pen.jumpSpeed;
    picture.jumpMaxDist = pen.jumpMaxDist;
    picture.jumpMinDelay = pen.jumpMinDelay;
    picture.jumpMaxDelay = pen.jumpMaxDelay;
    picture.pen = penByte;
    picture.source = src;
    picture.shape = shape;
    picture.start = m_pos;
    picture.pendingUs = m_pendingUs;
    picture.penChanged = m_penChanged;
    // Read once: what it holds, its time, where it leaves the galvo; a cancellation point and the
    // progress at every row, as its dots are counted.
    const utils::ProgressPart marking(0.5, 1.0);
    const uint64_t rows = static_cast<uint64_t>(ph) * static_cast<uint64_t>(passes);
    uint64_t totalUs = 0;
    size_t steps = 0;
    size_t marked = 0;
    uint64_t rowsPassed = 0;
    const auto passRowsTo = [&rowsPassed, rows](uint64_t row) UTILS_MAY_CANCEL {
        for (; rowsPassed < std::min(row + 1, rows); ++rowsPassed) {
            utils::cancellationPoint();
            utils::reportProgress(rowsPassed, rows);
        }
    };
    JobPictureReader reader(picture);
    for (JobVector v; reader.next(v);) {
        passRowsTo(reader.rowsRead());
        totalUs += v.durUs;
        ++steps;
        marked += v.kind == JobKind::Dot ? 1 : 0;
    }
    passRowsTo(rows);
    picture.end = reader.position();
    picture.steps = steps;
    picture.dots = marked;
    picture.totalUs = totalUs;
    m_job.totalUs += totalUs;
    m_pendingUs = 0;
    m_penChanged = false;
    m_pos = picture.end;
    dots = static_cast<int64_t>(marked);
    m_job.pictures.push_back(std::move(picture));
    return kErrSuccess;
}

void JobBuilder::addMove(const std::vector<PointF2d>& points, const ZurPenParam& pen, int penNo, int source,
                         uint32_t shape)
{
    if (!validPen(pen))
        return;
    const int src = source == 1 ? 1 : 0;
    for (const PointF2d& p : points)
        jumpTo(m_lens[src].map(p), pen, penNo, src, shape);
}

void JobBuilder::addDwell(uint32_t ms, uint32_t shape)
{
    pushStep(JobKind::Dwell, m_pos, m_pos, static_cast<uint64_t>(ms) * 1000u, 0, static_cast<int32_t>(ms), 0, 0, shape);
}

void JobBuilder::addOutput(int port, uint32_t ms, uint32_t shape)
{
    pushStep(JobKind::Output, m_pos, m_pos, static_cast<uint64_t>(ms) * 1000u, 0, port, 0, 0, shape);
}

void JobBuilder::addAxisMove(const ExtAxisPar& axis, int pulses, uint32_t shape)
{
    // The step names its axis in the pen byte.
    pushStep(JobKind::AxisMove, m_pos, m_pos, toUs(axisMoveUs(axis, pulses)), 0, pulses,
             static_cast<uint8_t>(axis.id()), 0, shape);
    int64_t& at = axisAt(axis.id());
    at = axisCounter(at + pulses);
}

void JobBuilder::addAxisStep(const ExtAxisPar& axis, int32_t value, bool absolute, bool home, uint32_t shape)
{
    if (!absolute && !home) {
        addAxisMove(axis, value, shape);
        return;
    }
    const int32_t id = axis.id();
    if (std::none_of(m_job.axes.begin(), m_job.axes.end(), [id](const JobAxis& a) { return a.id == id; })) {
        JobAxis a;
        a.id = id;
        a.pulsesPerSecond = axisPulsesPerSecond(axis, std::max(static_cast<double>(axis.runS), 1e-6));
        a.homePulsesPerSecond = axis.axset.zEnable && axis.axset.zRunS > 0.0f
                                    ? axisPulsesPerSecond(axis, static_cast<double>(axis.axset.zRunS))
                                    : 0.0;
        m_job.axes.push_back(a);
    }
    JobVector step;
    step.kind = JobKind::AxisMove;
    step.pen = static_cast<uint8_t>(id);
    step.flags = static_cast<uint8_t>((absolute ? JobVector::kFlagAxisTo : 0) | (home ? JobVector::kFlagAxisHome : 0));
    step.value = value;
    int64_t& at = axisAt(id);
    const JobAxisTravel travel = m_job.axisTravel(step, at);
    at = travel.to;
    // The step holds its travel alone (the controller times it again from where the axis stands):
    // a pen change's wait stays for the marking after it.
    const uint64_t pending = std::exchange(m_pendingUs, 0);
    const bool penChanged = std::exchange(m_penChanged, false);
    pushStep(JobKind::AxisMove, m_pos, m_pos, travel.us, step.flags, value, step.pen, 0, shape);
    m_pendingUs = pending;
    m_penChanged = penChanged;
}

int64_t& JobBuilder::axisAt(int32_t id)
{
    for (auto& [axis, at] : m_axisAt)
        if (axis == id)
            return at;
    const int64_t start = id >= 0 && id < kExtAxisCount ? m_ctx.axisPositions[static_cast<size_t>(id)] : 0;
    return m_axisAt.emplace_back(id, start).second;
}

void JobBuilder::addRedLight(const std::vector<const MultiPathsConcept*>& paths, bool boundingBox)
{
    const RedLightPar& red = m_ctx.sources[0].r_Red;
    const double speed = red.speed > 0.0f ? red.speed : RedLightPar().speed;
    Rect2dConcept box;
    for (const MultiPathsConcept* p : paths)
        if (p)
            box = box.united(p->bounds());
    if (!box.isValid())
        return;
    const PointF2d c = box.center();
    const Matrix2d place = Matrix2d::fromTranslate(-c.x(), -c.y()) * Matrix2d::fromScale(red.scaleX, red.scaleY)
                           * Matrix2d::fromTranslate(c.x() + red.offsetX, c.y() + red.offsetY) * m_lens[0];

    const auto trace = [&](const std::vector<PointF2d>& pts, uint32_t shape) {
        if (pts.size() < 2)
            return;
        const PointF2d start = place.map(pts.front());
        const double jd = pointDistance2d(m_pos, start);
        if (jd > 1e-9)
            pushStep(JobKind::Jump, m_pos, start, toUs(jd / speed * kMicro), 0, 0, 0, 0, shape);
        const size_t first = m_job.vectors.size();
        PointF2d prev = start;
        for (size_t i = 1; i < pts.size(); ++i) {
            const PointF2d p = place.map(pts[i]);
            const double len = pointDistance2d(prev, p);
            if (len <= 1e-12)
                continue;
            pushStep(JobKind::LightTrace, prev, p, toUs(len / speed * kMicro), 0, 0, 0, 0, shape);
            prev = p;
        }
        if (m_job.vectors.size() > first) {
            m_job.vectors[first].flags |= JobVector::kFlagPathStart;
            m_job.vectors.back().flags |= JobVector::kFlagPathEnd;
        }
    };

    if (boundingBox) {
        trace({PointF2d(box.left(), box.bottom()), PointF2d(box.right(), box.bottom()),
               PointF2d(box.right(), box.top()), PointF2d(box.left(), box.top()), PointF2d(box.left(), box.bottom())},
              0);
        return;
    }
    for (size_t i = 0; i < paths.size(); ++i) {
        if (!paths[i])
            continue;
        for (const PathsConcept& g : paths[i]->groups)
            for (const PathConcept<PointF2d>& path : g.paths)
                if (path.kind == kPathLine || path.kind == kPathDots)
                    trace(path.points, static_cast<uint32_t>(i));
    }
}

namespace {

// The marking values of a shape's user data, read in one pass over it: "visible" (a boolean) and
// the numbers (integer or floating) that override its pens. The first entry of a name counts.
struct MarkValues {
    enum Key { Power, Speed, Frequency, Times, SpeedPer, LightId, kNumbers, Visible = kNumbers, kNone };
    bool hidden = false;
    uint8_t given = 0; // a bit per number the user data gives
    double number[kNumbers] = {}; // 0 where none is given

    MarkValues() = default;
    explicit MarkValues(const utils::JsonObject& user)
    {
        bool seen[kNumbers + 1] = {};
        for (const auto& [name, value] : user.items()) {
            const Key k = keyOf(name);
            if (k == kNone || seen[k])
                continue;
            seen[k] = true;
            if (k == Visible) {
                hidden = value.type() == utils::JsonValue::Bool && !value.toBool();
            } else if (value.type() == utils::JsonValue::Int || value.type() == utils::JsonValue::Double) {
                given |= static_cast<uint8_t>(1u << k);
                number[k] = value.toDouble();
            }
        }
    }

    bool has(Key k) const { return given & (1u << k); }

    // True when both give every pen the same values. Compared bit for bit (neighbouring shapes
    // mostly carry the very same): numbers equal otherwise (0 and -0) only cost a new look-up.
    bool samePens(const MarkValues& o) const
    {
        return given == o.given && std::memcmp(number, o.number, sizeof number) == 0;
    }

    // By length first: most user data holds none of these names.
    static Key keyOf(std::string_view n)
    {
        switch (n.size()) {
        case 5:
            return n == "Power" ? Power : n == "Speed" ? Speed : n == "Times" ? Times : kNone;
        case 7:
            return n == "LightId" ? LightId : n == "visible" ? Visible : kNone;
        case 8:
            return n == "SpeedPer" ? SpeedPer : kNone;
        case 9:
            return n == "Frequency" ? Frequency : kNone;
        default:
            return kNone;
        }
    }
};

// A shape of the job with its marking values.
struct MarkedShape {
    const ShapeEntity* shape;
    const MultiPathsConcept* plain; // the logic path of one addPlain marks, else null
    uint32_t index;
    uint8_t penNo; // the shape's: marking its logic path need not look at the shape again
    bool keptHatch; // `plain` holds all but a hatch kept apart: addPlain reads the shape's view
    MarkValues values;
};

// The shapes of a job: the list of the thread's last job, emptied, so that a large document's list
// is not fresh memory on every build (a nested build, should there be one, makes its own).
struct MarkedShapes {
    std::vector<MarkedShape> list;
    MarkedShapes() { list.swap(spare()); }
    ~MarkedShapes()
    {
        list.clear();
        list.swap(spare());
    }
    MarkedShapes(const MarkedShapes&) = delete;
    MarkedShapes& operator=(const MarkedShapes&) = delete;

private:
    static std::vector<MarkedShape>& spare()
    {
        static thread_local std::vector<MarkedShape> kept;
        return kept;
    }
};

// A job of a large document waits on memory more than it computes, each shape's paths being a
// chain of separate blocks: while one shape is marked, the blocks of those a few places ahead are
// asked for, a level of the chain at a time (each level read where the one before has arrived).
// (Inline, for the hints to stay: see utils::prefetch.)
Q_ALWAYS_INLINE void prefetchAhead(const std::vector<MarkedShape>& list, size_t i)
{
    const auto plainAt = [&](size_t ahead) { return i + ahead < list.size() ? list[i + ahead].plain : nullptr; };
    constexpr size_t kGroups = 4; // the first groups only: an array's copies come one after another
    if (i + 12 < list.size())
        utils::prefetch(list[i + 12].plain); // (the shape itself is read again only for a hatch)
    if (i + 8 < list.size() && list[i + 8].keptHatch)
        list[i + 8].shape->prefetch(0);
    if (const MultiPathsConcept* p = plainAt(8))
        utils::prefetch(p->groups.data());
    if (const MultiPathsConcept* p = plainAt(4)) {
        bool filled = false;
        for (size_t g = 0; g < p->groups.size() && g < kGroups; ++g) {
            utils::prefetch(p->groups[g].paths.data());
            filled = filled || (p->groups[g].tag >= kTagFill1 && p->groups[g].tag <= kTagFill3);
        }
        if (list[i + 4].keptHatch)
            list[i + 4].shape->prefetch(1); // its view is asked for (its cache), its fill read
        else if (filled)
            utils::prefetch(list[i + 4].shape); // its fill names the hatch's pens
    }
    if (const MultiPathsConcept* p = plainAt(2))
        for (size_t g = 0; g < p->groups.size() && g < kGroups; ++g)
            if (!p->groups[g].paths.empty()) {
                // The first two lines of points: a rectangle's five.
                const std::vector<PointF2d>& points = p->groups[g].paths.front().points;
                utils::prefetch(points.data());
                if (points.size() > 4)
                    utils::prefetch(points.data() + 4);
            }
}

// The pen of a pen number with the shape's marking values applied.
bool effectivePen(const ZurPenArray& pens, int penNo, const MarkValues& user, ZurPenParam& pen, int& source)
{
    if (pens.empty())
        return false;
    if (penNo < 0 || static_cast<size_t>(penNo) >= pens.size())
        penNo = 0;
    pen = pens[static_cast<size_t>(penNo)];
    if (!pen.bEnable)
        return false;
    const auto has = [&](MarkValues::Key k) { return user.has(k); };
    const auto v = [&](MarkValues::Key k) { return user.number[k]; };
    if (has(MarkValues::Power))
        pen.laserPower = static_cast<int32_t>(std::lround(v(MarkValues::Power)));
    if (has(MarkValues::Speed) && v(MarkValues::Speed) > 0.0)
        pen.runSpeed = static_cast<float>(v(MarkValues::Speed));
    if (has(MarkValues::Frequency))
        pen.laserFreq = static_cast<float>(v(MarkValues::Frequency));
    if (has(MarkValues::Times) && v(MarkValues::Times) >= 1.0)
        pen.markCount = static_cast<int32_t>(std::lround(v(MarkValues::Times)));
    if (has(MarkValues::SpeedPer))
        pen.SpeedPer = static_cast<int32_t>(std::lround(v(MarkValues::SpeedPer)));
    int lightId = pen.LightId;
    if (has(MarkValues::LightId))
        lightId = static_cast<int>(std::lround(v(MarkValues::LightId)));
    source = lightId == 0 ? 1 : 0;
    return true;
}

// The pens of a job with a shape's marking values applied, kept for the values last asked for:
// neighbouring shapes mostly carry the same ones, and a pen is a large record to adjust.
class PenTable {
public:
    struct Pen {
        JobBuilder::PenSteps once; // the pen with its passes set to one
        int passes = 1;
        int penNo = 0; // an unknown pen number is pen 0
        int source = 0;
    };

    explicit PenTable(const ZurPenArray& pens)
        : m_pens(pens)
        , m_entries(pens.size())
    {
    }

    // Null for a disabled pen (or an empty table).
    const Pen* get(int penNo, const MarkValues& user)
    {
        if (m_pens.empty())
            return nullptr;
        if (penNo < 0 || static_cast<size_t>(penNo) >= m_pens.size())
            penNo = 0;
        if (!m_haveValues || !m_values.samePens(user)) {
            m_values = user;
            m_haveValues = true;
            ++m_generation;
        }
        Entry& e = m_entries[static_cast<size_t>(penNo)];
        if (e.generation != m_generation) {
            e.generation = m_generation;
            ZurPenParam pen;
            e.ok = effectivePen(m_pens, penNo, user, pen, e.pen.source);
            e.pen.passes = std::max(pen.markCount, 1);
            pen.markCount = 1;
            e.pen.once = JobBuilder::PenSteps(pen);
            e.pen.penNo = penNo;
        }
        return e.ok ? &e.pen : nullptr;
    }

private:
    struct Entry {
        uint64_t generation = 0;
        bool ok = false;
        Pen pen;
    };
    const ZurPenArray& m_pens;
    std::vector<Entry> m_entries;
    MarkValues m_values;
    bool m_haveValues = false;
    uint64_t m_generation = 0;
};

struct BuildState {
    const ZurPenArray& pens;
    PenTable penTable;
    const JobContext& ctx;
    JobBuilder& builder;
    MarkJob& job;
    std::vector<const MultiPathsConcept*> redPaths; // red light: geometry to trace
    std::deque<MultiPathsConcept> placedRed; // ... the placed copies of group members among it
    bool redLight = false;
    bool anything = false;
    std::optional<JobShortfall> refusedStep; // the axis step that refused the job
};

// The process steps (timer, output, axis; none of them a real shape): one vector each, none in a
// red-light job.
bool isStep(const ShapeEntity& shape)
{
    return dynamic_cast<const TimerEntity*>(&shape) || dynamic_cast<const OutputEntity*>(&shape)
           || dynamic_cast<const AxisEntity*>(&shape);
}

// Vectors the shape adds at most, for sizing the list once; `plain` is given the logic path of a
// shape that addPlain marks. Bitmaps and plug-in sections are not counted (the list grows for
// them).
size_t countVectors(BuildState& st, const ShapeEntity& shape, const MarkValues& user,
                    const MultiPathsConcept** plain = nullptr, bool* keptHatch = nullptr)
{
    if (!shape.isRealShape())
        return !st.redLight && isStep(shape) ? 1 : 0;
    if (shape.type() == kShapeGroup && !shape.getFillParam().isFillEnabled()) {
        size_t n = 0;
        for (const ShapePtr& member : shape.getSubShapeList())
            if (member)
                n += countVectors(st, *member, MarkValues(member->getUserData()));
        return n;
    }
    if (shape.type() == kShapeSection3D && Section3DMarkCreatorMgr::hasHandler() && !st.redLight)
        return 0;
    if (!st.redLight && shape.type() == kShapeImage && dynamic_cast<const ImageEntity*>(&shape))
        return 0;
    const PenTable::Pen* pen = st.redLight ? nullptr : st.penTable.get(shape.getPenNo(), user);
    if (!st.redLight && !pen)
        return 0;
    // At most a jump and a step per point of a line path, a jump and a dot per dot.
    ShapeEntity::MarkedSize size;
    const ShapeEntity::LogicView logic = shape.logicView(&size);
    if (plain) {
        // addPlain's (unchanged while the job is built); a shape that keeps its hatch apart is
        // asked for its view again then (a view is too large to keep for every shape), its
        // placed groups looked ahead at as any other's.
        *plain = &logic.placedPath();
        *keptHatch = !logic.wholePath();
    }
    const size_t n = size.linePoints + size.lines + 2 * size.dots;
    return pen ? n * static_cast<size_t>(pen->passes) : n;
}

// Notes `shape` (or, for a group marked member by member, its members) when its marking geometry
// could not be made whole, so that the job never leaves part of it out without a word. Asked once
// the logic paths are built (countVectors builds them).
void noteShortfalls(const ShapeEntity& shape, uint32_t index, std::vector<JobShortfall>& out)
{
    if (!shape.isRealShape() || shape.type() == kShapeImage || shape.type() == kShapeSection3D)
        return;
    if (shape.type() == kShapeGroup && !shape.getFillParam().isFillEnabled()) {
        for (const ShapePtr& member : shape.getSubShapeList())
            if (member)
                noteShortfalls(*member, index, out);
        return;
    }
    const SdkError error = shape.logicPathError();
    if (error == kErrSuccess)
        return;
    JobShortfall note;
    note.shape = index;
    note.name = shape.getName();
    note.kind = shape.type();
    note.error = error;
    if (shape.supportFill() && shape.getFillParam().isFillEnabled()) {
        const ShapeEntity::LogicView logic = shape.logicView();
        bool hatched = false;
        for (size_t g = 0; g < logic.size() && !hatched; ++g)
            hatched = logic.group(g).tag >= kTagFill1 && logic.group(g).tag <= kTagFill3;
        if (!hatched)
            note.part = JobShortfall::Part::Fill;
    }
    if (note.part == JobShortfall::Part::Outline && shape.getArrayParam().enable)
        note.part = JobShortfall::Part::Array;
    out.push_back(std::move(note));
}

// Marks paths of a shape (document millimetres): the outline with the shape's pen, fill groups with
// their layer pens, each pen's passes over all of them.
UTILS_MAY_CANCEL SdkError markGroups(BuildState& st, const ShapeEntity& shape, int penNo, const MarkValues& user,
                                     const ShapeEntity::LogicView& paths, uint32_t index)
{
    const PenTable::Pen* pen = st.penTable.get(penNo, user);
    if (!pen)
        return kErrSuccess; // a disabled pen leaves the shape out

    const FillParam* fill = nullptr; // looked up for a hatch only
    for (int pass = 0; pass < pen->passes; ++pass) {
        for (size_t gi = 0; gi < paths.size(); ++gi) {
            const PathsConcept& g = paths.group(gi);
            const PenTable::Pen* groupPen = pen;
            if (g.tag >= kTagFill1 && g.tag <= kTagFill3) {
                if (!fill)
                    fill = &shape.getFillParam();
                groupPen = st.penTable.get(fill->layers[g.tag - kTagFill1].penId, user);
                if (!groupPen)
                    continue;
            }
            const SdkError e
                = paths.shifted(gi)
                      ? st.builder.addPaths(g, paths.shift(), groupPen->once, groupPen->penNo, groupPen->source, index)
                      : st.builder.addPaths(g, groupPen->once, groupPen->penNo, groupPen->source, index);
            if (e != kErrSuccess)
                return e;
            st.anything = true;
        }
    }
    return kErrSuccess;
}

// A 3-D section through the layer handler: its layers marked like logic paths (placed by the
// group it sits in), with Z moves of the parameter set's Z axis between them.
SdkError addSection3D(BuildState& st, const ShapeEntity& shape, const MarkValues& user, const Matrix2d* placement,
                      uint32_t index)
{
    const ExtAxisPar& z = st.ctx.zAxis;
    int64_t zPulses = 0; // where the shape has moved the axis so far
    Section3DMarkStep step;
    step.markPaths = [&](const MultiPathsConcept& paths) UTILS_MAY_CANCEL {
        utils::cancellationPoint(); // a relief is given up between its layers
        if (!placement)
            return markGroups(st, shape, shape.getPenNo(), user, ShapeEntity::LogicView(paths), index);
        MultiPathsConcept placed = paths;
        placed.transform(*placement);
        return markGroups(st, shape, shape.getPenNo(), user, ShapeEntity::LogicView(placed), index);
    };
    step.moveZTo = [&](double mm) {
        if (mm == 0.0 && zPulses == 0)
            return kErrSuccess; // nothing to move: an axis without a ratio is not needed
        if (z.axset.pitchPulse <= 0 || !(z.axset.screwPitch > 0.0f) || !std::isfinite(mm))
            return kErrIllegalParam;
        const double target = mm / z.axset.screwPitch * z.axset.pitchPulse;
        if (std::abs(target) > std::numeric_limits<int32_t>::max() / 2)
            return kErrOutOfRange;
        const int64_t to = std::llround(target);
        if (to != zPulses) {
            st.builder.addAxisMove(z, static_cast<int>(to - zPulses), index);
            zPulses = to;
            st.anything = true;
        }
        return kErrSuccess;
    };
    return Section3DMarkCreatorMgr::create(shape, step);
}

// An axis step as its record asks: by its distance, or to it from the axis's zero, after a return
// to zero when asked. A step whose pulses cannot be worked out (its axis has no positive pulse
// count or distance per turn, the count is past the range) or that asks a return to zero of an
// axis without its zero point enabled and a zero speed refuses the job: nothing of it would move
// the axis as asked.
SdkError addAxisEntity(BuildState& st, const AxisEntity& step, uint32_t index)
{
    const AxisEntityParam& p = step.getAxisParam();
    const std::vector<ExtAxisPar>& axes = st.ctx.sources[0].extAxes;
    if (p.axisIndex < 0 || static_cast<size_t>(p.axisIndex) >= axes.size())
        return kErrSuccess;
    const ExtAxisPar& a = axes[static_cast<size_t>(p.axisIndex)];
    JobShortfall refusal;
    refusal.shape = index;
    refusal.name = step.getName();
    refusal.kind = step.type();
    refusal.part = JobShortfall::Part::AxisStep;
    int32_t pulses = 0;
    refusal.axisFault = toAxisPulses(a.axset.pitchPulse, a.axset.screwPitch, p.distance, p.unit, pulses, true);
    if (refusal.axisFault != AxisPulseFault::None)
        refusal.error = refusal.axisFault == AxisPulseFault::Range ? kErrOutOfRange : kErrIllegalParam;
    else if (p.returnToZero && !(a.axset.zEnable && a.axset.zRunS > 0.0f))
        refusal.error = kErrNotEnabled;
    if (refusal.error != kErrSuccess) {
        st.refusedStep = refusal;
        return refusal.error;
    }
    st.builder.addAxisStep(a, pulses, !p.relative, p.returnToZero, index);
    st.anything = true;
    return kErrSuccess;
}

// A shape with geometry of its own (a kind addShape does not mark otherwise): its logic path,
// placed by the groups it sits in, marked or traced.
UTILS_MAY_CANCEL SdkError addPlain(BuildState& st, const ShapeEntity& shape, int penNo, const MarkValues& user,
                                   const ShapeEntity::LogicView& logic, const Matrix2d* placement, uint32_t index);

UTILS_MAY_CANCEL SdkError addShape(BuildState& st, const ShapeEntity& shape, const MarkValues& user,
                                   const Matrix2d* placement, uint32_t index)
{
    if (!shape.isRealShape()) {
        // The kind is looked up only here: a cast costs as much as marking a rectangle.
        if (st.redLight)
            return kErrSuccess;
        if (const auto* timer = dynamic_cast<const TimerEntity*>(&shape)) {
            st.builder.addDwell(timer->getTime(), index);
            st.anything = true;
        } else if (const auto* output = dynamic_cast<const OutputEntity*>(&shape)) {
            const OutputParam& p = output->getOutputParam();
            st.builder.addOutput(p.outputIndex, p.pulse ? p.timeMs : 0, index);
            st.anything = true;
        } else if (const auto* axis = dynamic_cast<const AxisEntity*>(&shape)) {
            return addAxisEntity(st, *axis, index);
        }
        return kErrSuccess;
    }

    // A group without a fill of its own marks its members with their own pens.
    if (shape.type() == kShapeGroup && !shape.getFillParam().isFillEnabled()) {
        Matrix2d m = shape.getMatrix();
        if (placement)
            m = m * *placement;
        for (const ShapePtr& member : shape.getSubShapeList()) {
            if (!member)
                continue;
            const SdkError e = addShape(st, *member, MarkValues(member->getUserData()), &m, index);
            if (e != kErrSuccess)
                return e;
        }
        return kErrSuccess;
    }

    if (shape.type() == kShapeSection3D && Section3DMarkCreatorMgr::hasHandler() && !st.redLight)
        return addSection3D(st, shape, user, placement, index);

    // Bitmaps mark the dots of their picture; their outline is only the red light's.
    const auto* bitmap = shape.type() == kShapeImage ? dynamic_cast<const ImageEntity*>(&shape) : nullptr;
    if (bitmap && !st.redLight) {
        ZurPenParam pen;
        int source = 0;
        if (!effectivePen(st.pens, shape.getPenNo(), user, pen, source))
            return kErrSuccess;
        const int penNo = shape.getPenNo() < st.pens.size() ? shape.getPenNo() : 0;
        Matrix2d m = shape.getMatrix();
        if (placement)
            m = m * *placement;
        int64_t dots = 0;
        if (const SdkError e = st.builder.addBitmap(*bitmap, m, pen, penNo, source, index, dots))
            return e;
        if (dots > 0)
            st.anything = true;
        return kErrSuccess;
    }

    return addPlain(st, shape, shape.getPenNo(), user, shape.logicView(), placement, index);
}

SdkError addPlain(BuildState& st, const ShapeEntity& shape, int penNo, const MarkValues& user,
                  const ShapeEntity::LogicView& logic, const Matrix2d* placement, uint32_t index)
{
    if (!placement && !st.redLight) {
        // Marked as the shape keeps it: a hatch kept apart is placed as it is read.
        bool empty = true;
        for (size_t g = 0; g < logic.size() && empty; ++g)
            for (const PathF2d& p : logic.group(g).paths)
                if (!p.points.empty()) {
                    empty = false;
                    break;
                }
        return empty ? kErrSuccess : markGroups(st, shape, penNo, user, logic, index);
    }
    // Placed again or traced: the whole path.
    MultiPathsConcept placed;
    const MultiPathsConcept* paths = &shape.getLogicPath();
    if (placement) {
        placed = *paths;
        placed.transform(*placement);
        paths = &placed;
    }
    if (paths->empty())
        return kErrSuccess;

    if (st.redLight) {
        // A shape's own logic path stays as it is while the job is built: it is traced in place.
        if (placement) {
            st.placedRed.push_back(std::move(placed));
            paths = &st.placedRed.back();
        }
        st.redPaths.push_back(paths);
        st.anything = true;
        return kErrSuccess;
    }

    return markGroups(st, shape, penNo, user, ShapeEntity::LogicView(*paths), index);
}

// ---- Axis modes ------------------------------------------------------------------------------
//
// The work turns (roller, clamp) or the carriage moves (expansion) under the galvo: the job is cut
// into strips across the direction the surface travels, every strip is marked in the same window
// about the field centre, and after each strip an AxisMove turns the work on by the strip's width.
// The first strip's leading edge comes to lie under the window's leading edge, so the design begins
// where the work stands. With "return to zero" a last move turns it back. Axis runs (mode 16) cut
// strips of even width, each followed by a turn, along y for the upright-less projection 0 and
// along x otherwise; rotary split runs (mode 11) cut at the strip widths of their division record,
// along x from the left edge (direction 0) or along y from the upper edge (direction 1), and turn
// only between strips.

inline bool isGeometric(JobKind k)
{
    return k == JobKind::Jump || k == JobKind::Mark || k == JobKind::Dot || k == JobKind::LightTrace;
}

inline float along(const JobVector& v, bool alongX, bool end)
{
    return alongX ? (end ? v.x1 : v.x0) : (end ? v.y1 : v.y0);
}

// A vector's piece from fraction t0 to t1 of its length, its time shared out by length.
JobVector piece(const JobVector& v, double t0, double t1)
{
    JobVector p = v;
    p.x0 = static_cast<float>(v.x0 + (v.x1 - v.x0) * t0);
    p.y0 = static_cast<float>(v.y0 + (v.y1 - v.y0) * t0);
    p.x1 = static_cast<float>(v.x0 + (v.x1 - v.x0) * t1);
    p.y1 = static_cast<float>(v.y0 + (v.y1 - v.y0) * t1);
    p.durUs = toUs(static_cast<double>(v.durUs) * (t1 - t0));
    if (t0 > 0.0)
        p.flags &= static_cast<uint8_t>(~(JobVector::kFlagPathStart | JobVector::kFlagPenChange));
    if (t1 < 1.0)
        p.flags &= static_cast<uint8_t>(~JobVector::kFlagPathEnd);
    return p;
}

// Where the job marks along the travel; false when it marks nothing.
bool travelExtent(const MarkJob& job, bool alongX, double& lo, double& hi)
{
    lo = std::numeric_limits<double>::max();
    hi = std::numeric_limits<double>::lowest();
    for (const JobVector& v : job.vectors) {
        if (v.kind != JobKind::Mark && v.kind != JobKind::Dot && v.kind != JobKind::LightTrace)
            continue;
        for (const bool end : {false, true}) {
            lo = std::min(lo, static_cast<double>(along(v, alongX, end)));
            hi = std::max(hi, static_cast<double>(along(v, alongX, end)));
        }
    }
    return lo <= hi;
}

// How a job is cut and turned.
struct StripPlan {
    bool alongX = false;
    std::vector<double> borders; // ascending, from the job's lower extent to its upper one
    bool descending = false; // the strips are marked from the upper border down
    bool turnAfterLast = true; // the last strip is followed by a turn as well
    bool returnToZero = false;
    ExtAxisPar axis;
    double pulsesPerMm = 0.0;
};

UTILS_MAY_CANCEL void cutIntoStrips(const StripPlan& plan, const ZurPenArray& pens, MarkJob& job)
{
    const std::vector<double>& b = plan.borders;
    const bool alongX = plan.alongX;
    const int strips = static_cast<int>(b.size()) - 1;
    const double lo = b.front();
    const double hi = b.back();
    const auto stripOf
        = [&](double u) { return static_cast<int>(std::upper_bound(b.begin() + 1, b.end() - 1, u) - (b.begin() + 1)); };

    // Every geometric vector split at the strip borders; the others stay with the strip the galvo is in.
    std::vector<std::vector<JobVector>> byStrip(static_cast<size_t>(strips));
    int current = 0;
    size_t seen = 0;
    for (const JobVector& v : job.vectors) {
        if ((++seen & 65535) == 0)
            utils::cancellationPoint();
        if (!isGeometric(v.kind)) {
            byStrip[static_cast<size_t>(current)].push_back(v);
            continue;
        }
        const double u0 = along(v, alongX, false);
        const double u1 = along(v, alongX, true);
        const int s0 = stripOf(u0);
        const int s1 = stripOf(u1);
        if (s0 == s1 || v.kind == JobKind::Dot) {
            byStrip[static_cast<size_t>(s0)].push_back(v);
            current = s0;
            continue;
        }
        const int step = s1 > s0 ? 1 : -1;
        double t = 0.0;
        for (int s = s0; s != s1; s += step) {
            const double border = b[static_cast<size_t>(step > 0 ? s + 1 : s)];
            const double next = std::clamp((border - u0) / (u1 - u0), t, 1.0);
            byStrip[static_cast<size_t>(s)].push_back(piece(v, t, next));
            t = next;
        }
        byStrip[static_cast<size_t>(s1)].push_back(piece(v, t, 1.0));
        current = s1;
    }

    JobVectorList out;
    out.reserve(job.vectors.size() + static_cast<size_t>(strips) * 3 + 1);
    uint64_t total = 0;
    const auto push = [&](const JobVector& v) {
        out.push_back(v);
        total += v.durUs;
    };
    PointF2d pos(0.0, 0.0);
    const ExtAxisPar& axis = plan.axis;
    const auto moveAxis = [&](int pulses) {
        if (pulses == 0)
            return;
        JobVector m;
        m.kind = JobKind::AxisMove;
        m.pen = static_cast<uint8_t>(axis.id());
        m.x0 = m.x1 = static_cast<float>(pos.x());
        m.y0 = m.y1 = static_cast<float>(pos.y());
        m.value = pulses;
        m.durUs = toUs(axisMoveUs(axis, pulses));
        push(m);
    };
    // Travel from the first strip's leading edge, and the pulses that turn the work by it.
    const auto travel = [&](double u) { return plan.descending ? hi - u : u - lo; };
    const auto pulsesAt = [&](double mm) { return static_cast<int>(std::llround(mm * plan.pulsesPerMm)); };
    const int sign = plan.descending ? -1 : 1;
    const auto lead = [&](int s) { return b[static_cast<size_t>(plan.descending ? s + 1 : s)]; };
    const auto trail = [&](int s) { return b[static_cast<size_t>(plan.descending ? s : s + 1)]; };
    const int first = plan.descending ? strips - 1 : 0;
    // Signed along the travel (negative from the upper border down): the window is centred either way.
    const double firstWidth = trail(first) - lead(first);
    const double windowLead = -firstWidth / 2.0;
    double turned = 0.0;
    for (int k = 0; k < strips; ++k) {
        const int s = plan.descending ? strips - 1 - k : k;
        // Strip s is marked where the first one lies once the work has turned on by the strips before.
        const double shift = windowLead - lead(s);
        bool drawing = false; // the previous vector is a mark or trace that this one may continue
        for (JobVector v : byStrip[static_cast<size_t>(s)]) {
            if (isGeometric(v.kind)) {
                if (alongX) {
                    v.x0 = static_cast<float>(v.x0 + shift);
                    v.x1 = static_cast<float>(v.x1 + shift);
                } else {
                    v.y0 = static_cast<float>(v.y0 + shift);
                    v.y1 = static_cast<float>(v.y1 + shift);
                }
                if (v.kind == JobKind::Jump) {
                    // A jump leaves from wherever the galvo is now.
                    v.x0 = static_cast<float>(pos.x());
                    v.y0 = static_cast<float>(pos.y());
                }
                const PointF2d from(v.x0, v.y0);
                const double gap = pointDistance2d(pos, from);
                if (gap > 1e-6) {
                    // Pieces of one path meet again only within their strip: the galvo jumps between them.
                    if (drawing)
                        out.back().flags |= JobVector::kFlagPathEnd;
                    JobVector jump;
                    jump.kind = JobKind::Jump;
                    jump.pen = v.pen;
                    jump.source = v.source;
                    jump.x0 = static_cast<float>(pos.x());
                    jump.y0 = static_cast<float>(pos.y());
                    jump.x1 = v.x0;
                    jump.y1 = v.y0;
                    jump.shape = v.shape;
                    const ZurPenParam pen = static_cast<size_t>(v.pen) < pens.size() ? pens[v.pen] : ZurPenParam();
                    jump.durUs = toUs(validPen(pen) ? jumpUs(pen, gap) : 0.0);
                    push(jump);
                    drawing = false;
                }
                const bool draws = v.kind == JobKind::Mark || v.kind == JobKind::LightTrace;
                if (draws && !drawing)
                    v.flags |= JobVector::kFlagPathStart;
                drawing = draws && !(v.flags & JobVector::kFlagPathEnd);
                pos = PointF2d(v.x1, v.y1);
            } else {
                drawing = false;
            }
            push(v);
        }
        if (drawing)
            out.back().flags |= JobVector::kFlagPathEnd;
        if (k + 1 < strips || plan.turnAfterLast) {
            moveAxis(sign * (pulsesAt(travel(trail(s))) - pulsesAt(travel(lead(s)))));
            turned = travel(trail(s));
        }
    }
    if (plan.returnToZero)
        moveAxis(-sign * pulsesAt(turned));
    job.vectors = std::move(out);
    job.totalUs = total;
}

// Axis runs: strips of a tenth of a turn's travel less a margin (10 degrees) on a turning work, of
// the field's width on the expansion carriage.
SdkError axisRunPlan(const JobContext& ctx, const MarkJob& job, StripPlan& plan, bool& anything)
{
    const auto* control = dynamic_cast<const ZurRotMoveCtrlData*>(ctx.ctrl.extParam.get());
    const ZurLaserSet& set = ctx.sources[0];
    if (!control || control->axisId < 0 || control->axisId >= static_cast<int>(set.extAxes.size()))
        return kErrIllegalParam;
    plan.axis = set.extAxes[static_cast<size_t>(control->axisId)];
    const double pitch = plan.axis.axset.screwPitch;
    plan.pulsesPerMm = pitch > 0.0 ? plan.axis.axset.pitchPulse / pitch : 0.0;
    if (!(plan.pulsesPerMm > 0.0) || !std::isfinite(plan.pulsesPerMm))
        return kErrIllegalParam;
    plan.alongX = control->nProjectType != 0;
    plan.returnToZero = control->bToZero;
    double lo = 0.0, hi = 0.0;
    anything = travelExtent(job, plan.alongX, lo, hi);
    if (!anything)
        return kErrSuccess;
    const double extent = hi - lo;
    // Never more than 10000 strips.
    double width = ctx.ctrl.extParam.axisKind() == 0 ? set.currentLens().workSizeW : pitch / 36.0;
    width = std::max(width, extent / 10000.0);
    if (!(width > 0.0))
        width = std::max(extent, 1.0);
    const int strips = std::max(1, static_cast<int>(std::ceil(extent / width - 1e-9)));
    plan.borders.push_back(lo);
    for (int s = 1; s < strips; ++s)
        plan.borders.push_back(lo + s * width);
    plan.borders.push_back(hi);
    return kErrSuccess;
}

// Rotary split runs: the roller's screw moves the surface by its pitch per turn, the clamp turns
// the work itself, by its circumference. Widths that end outside the job's extent cut nothing.
SdkError divisionRunPlan(const JobContext& ctx, const MarkJob& job, StripPlan& plan, bool& anything)
{
    const auto* record = dynamic_cast<const ZurRotDivCtrlData*>(ctx.ctrl.extParam.get());
    if (!record || record->axisIndex < 0 || record->axisIndex >= static_cast<int>(ctx.divisionAxes.size()))
        return kErrIllegalParam;
    plan.axis = ctx.divisionAxes[static_cast<size_t>(record->axisIndex)];
    const double perTurn
        = record->axisIndex == 0 ? plan.axis.axset.screwPitch : kGeomPi * static_cast<double>(record->workDiameter);
    plan.pulsesPerMm = perTurn > 0.0 ? plan.axis.axset.pitchPulse / perTurn : 0.0;
    if (!(plan.pulsesPerMm > 0.0) || !std::isfinite(plan.pulsesPerMm))
        return kErrIllegalParam;
    plan.alongX = record->splitDirection != 1;
    plan.descending = record->splitDirection == 1;
    plan.turnAfterLast = false;
    plan.returnToZero = ctx.ctrl.redLight ? record->returnAfterRedLight : record->returnAfterMark;
    double lo = 0.0, hi = 0.0;
    anything = travelExtent(job, plan.alongX, lo, hi);
    if (!anything)
        return kErrSuccess;
    plan.borders = {lo, hi};
    if (record->splitDirection == 0 || record->splitDirection == 1) {
        constexpr double kMinStrip = 1e-6;
        double cut = plan.descending ? hi : lo;
        // The last width runs to the far edge: only the ones before it cut.
        for (size_t i = 0; i + 1 < record->segmentWidths.size(); ++i) {
            const double w = record->segmentWidths[i];
            if (!(w > 0.0) || !std::isfinite(w))
                continue;
            cut += plan.descending ? -w : w;
            if (cut > lo + kMinStrip && cut < hi - kMinStrip)
                plan.borders.push_back(cut);
        }
        std::sort(plan.borders.begin(), plan.borders.end());
    }
    return kErrSuccess;
}

} // namespace

void JobBuilder::setBuiltHookForTests(std::function<void()> hook)
{
    g_builtHooked.store(false, std::memory_order_release);
    g_builtHook = std::move(hook);
    if (g_builtHook)
        g_builtHooked.store(true, std::memory_order_release);
}

SdkError JobBuilder::build(const ShapeList& shapes, const ZurPenArray& pens, const JobContext& ctx, MarkJob& out,
                           const std::atomic<bool>* cancel)
{
    // The bounds refuse what is too large before it is allocated; memory may still run out on a
    // machine that has little, and that fails the job, not the program.
    // The long steps inside a shape (a picture's rows, a hatch's lines, a job's paths) stop at
    // their next cancellation point: what they leave half made is dropped with the job.
    const utils::CancelScope scope(cancel);
    try {
        return buildJob(shapes, pens, ctx, out, cancel);
    } catch (const utils::Cancelled&) {
        out.clear();
        return kErrMarkCancelled;
    } catch (const std::bad_alloc&) {
        out.clear();
        out.vectors.shrink_to_fit();
        return kErrMemoryNotEnough;
    }
}

SdkError JobBuilder::buildJob(const ShapeList& shapes, const ZurPenArray& pens, const JobContext& ctx, MarkJob& out,
                              const std::atomic<bool>* cancel)
{
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    out.clear();
    out.parts = std::max(ctx.ctrl.count, 1);
    out.redLight = ctx.ctrl.redLight || ctx.ctrl.mode == 2;
    const ZurLaserSet& set = ctx.sources[0];
    out.runDelayUs = (static_cast<uint64_t>(std::max(set.startMarkDelay, 0))
                      + static_cast<uint64_t>(std::max(set.endMarkDelay, 0)))
                     * 1000u;

    if (ctx.zAxis.axset.pitchPulse > 0 && ctx.zAxis.axset.screwPitch > 0.0f) {
        out.zAxisId = ctx.zAxis.id();
        out.zMmPerPulse = static_cast<double>(ctx.zAxis.axset.screwPitch) / ctx.zAxis.axset.pitchPulse;
    }
    JobBuilder builder(ctx, out);
    BuildState st {pens, PenTable(pens), ctx, builder, out, {}, {}, out.redLight, false, {}};
    // The shapes marked, each with its marking values, found by the walk that sizes the list.
    MarkedShapes marked;
    std::vector<JobShortfall> shortfalls;
    size_t vectors = 0;
    // How far the build has come: the walk that sizes the list makes the shapes' paths (a
    // hatch's lines), then each shape is marked in its share of the rest.
    constexpr double kWalkShare = 0.3;
    {
        const utils::ProgressPart walk(0.0, kWalkShare);
        for (size_t i = 0; i < shapes.size(); ++i) {
            // The shapes ahead are asked for (see prefetchAhead): their records, then what they point to.
            if (i + 16 < shapes.size() && shapes[i + 16])
                shapes[i + 16]->prefetch(0);
            if (i + 8 < shapes.size() && shapes[i + 8])
                shapes[i + 8]->prefetch(1);
            utils::cancellationPoint();
            const ShapePtr& shape = shapes[i];
            if (!shape)
                continue;
            const MarkValues values(shape->getUserData());
            if (values.hidden || (ctx.ctrl.selectionOnly && !shape->isSelected()))
                continue;
            const MultiPathsConcept* plain = nullptr;
            bool keptHatch = false;
            vectors += countVectors(st, *shape, values, &plain, &keptHatch);
            noteShortfalls(*shape, static_cast<uint32_t>(i), shortfalls);
            marked.list.push_back({shape.get(), plain, static_cast<uint32_t>(i), shape->getPenNo(), keptHatch, values});
            utils::reportProgress(i + 1, shapes.size());
        }
    }
    // The list is sized once for the whole job.
    if (vectors > kMaxVectors) {
        out.clear();
        return kErrTooMuchItems;
    }
    reserveVectors(out.vectors, out.redLight && set.r_Red.outlineType == 0 ? 5 : vectors, ctx);

    SdkError error = kErrSuccess;
    const utils::ProgressPart marking(kWalkShare, 1.0);
    const size_t count = marked.list.size();
    for (size_t i = 0; i < count; ++i) {
        utils::cancellationPoint();
        prefetchAhead(marked.list, i);
        const MarkedShape& m = marked.list[i];
        {
            const utils::ProgressPart part(static_cast<double>(i) / count, static_cast<double>(i + 1) / count);
            error = m.keptHatch ? addPlain(st, *m.shape, m.penNo, m.values, m.shape->logicView(), nullptr, m.index)
                    : m.plain
                        ? addPlain(st, *m.shape, m.penNo, m.values, ShapeEntity::LogicView(*m.plain), nullptr, m.index)
                        : addShape(st, *m.shape, m.values, nullptr, m.index);
        }
        if (error != kErrSuccess)
            break;
        utils::reportProgress(i + 1, count);
    }
    if (error != kErrSuccess) {
        out.clear();
        if (st.refusedStep)
            out.shortfalls.push_back(*st.refusedStep);
        return error;
    }
    if (out.redLight)
        builder.addRedLight(st.redPaths, set.r_Red.outlineType == 0);
    if (!st.anything || out.empty()) {
        out.clear();
        out.shortfalls = std::move(shortfalls);
        return kErrNoShape;
    }
    out.shortfalls = std::move(shortfalls);
    if (ctx.ctrl.mode == kAxisMarkMode || ctx.ctrl.mode == kDivisionMarkMode) {
        // The strips cut the pictures' dots as any other steps.
        out.expandPictures();
        StripPlan plan;
        bool anything = false;
        error = ctx.ctrl.mode == kAxisMarkMode ? axisRunPlan(ctx, out, plan, anything)
                                               : divisionRunPlan(ctx, out, plan, anything);
        // Every turn is a part of the travel over the whole extent: when that fits the controller,
        // each turn does.
        int32_t whole = 0;
        if (error == kErrSuccess && anything
            && !toAxisPulses(std::round((plan.borders.back() - plan.borders.front()) * plan.pulsesPerMm), whole))
            error = kErrOutOfRange;
        if (error != kErrSuccess)
            out.clear();
        else if (anything)
            cutIntoStrips(plan, pens, out);
    }
    if (error == kErrSuccess && g_builtHooked.load(std::memory_order_acquire))
        g_builtHook();
    // A cancel that came while the last shape was built gives the job up as well: no job leaves
    // the builder once it was asked to stop.
    if (error == kErrSuccess && cancelled()) {
        out.clear();
        return kErrMarkCancelled;
    }
    return error;
}
