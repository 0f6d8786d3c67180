#include "shape/ShapeEntity.h"

#include "param/ExtremeCandidates.h"
#include "shape/ArrayLayout.h"
#include "shape/Canvas2d.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "shape/PathOps.h"
#include "shape/ShapeReading.h"
#include "shape_json.h"
#include "shape_private.h"
#include "utils/JsonFields.h"
#include "utils/JsonFingerprint.h"
#include "utils/JsonStream.h"
#include "utils/Prefetch.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <limits>
#include <system_error>
#include <thread>
#include <typeinfo>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;

namespace {

// What a group's range folded at one placement leaves for a fold at another linear part: each
// member path's extremes as that fold placed them (by `matrix`), grouped by member. While the
// members stay, a member's box (its paths' extremes united, each side reached by a point) bounds
// where any placement puts its points, so a scaled or turned group folds again only the members
// that can change its range (rangeThroughReference).
struct RangeReference {
    Matrix2d matrix;
    std::shared_ptr<const std::vector<ShapeEntity::RangeSpan>> spans;
    std::vector<uint32_t> first; // member i's paths are spans[first[i]] up to spans[first[i + 1]]
    double extent = 0.0; // the greatest magnitude of a coordinate in spans
};

// Members folded exactly with the group's matrix for the fold `group` (the linear part for a
// fold whose translation is added after): their positions ascending, each one's path extremes.
struct FoldedMembers {
    Matrix2d group;
    std::vector<uint32_t> members;
    std::vector<uint32_t> first {0};
    std::vector<ShapeEntity::RangeSpan> spans;
};

} // namespace

// Threads: a cache that two shapes hold is frozen first (on the thread that owns the one shape
// holding it until then) and is never written again: a copy handed to another thread (a job's
// worker) shares it with the shape the interface thread edits and draws, and neither may change
// what the other reads. Only a cache one shape holds, never frozen, is written in place (moved
// points, ranges made on first need); a change of a frozen one makes a new cache.
struct ShapeEntity::Cache {
    // Set once, before the second holder gets it; a copy of the cache starts unfrozen.
    struct Freeze {
        mutable std::atomic<bool> on {false};
        Freeze() = default;
        Freeze(const Freeze&) { }
        Freeze& operator=(const Freeze&) = delete;
    } freeze;
    bool frozen() const { return freeze.on.load(std::memory_order_relaxed); }
    // Called with the cache held by one shape, on its thread (or frozen already: nothing is written).
    void makeFrozen() const
    {
        if (!frozen())
            freeze.on.store(true, std::memory_order_relaxed);
    }
    // Whether the shape holding the cache may write it: only it holds the cache, and only this
    // cache holds the logic path (a logic path that is the local one is shared by design).
    bool writable(const std::shared_ptr<const Cache>& held) const
    {
        return !frozen() && held.use_count() == 1 && logic && logic != local && logic.use_count() == 1;
    }
    std::shared_ptr<const MultiPathsConcept> local;
    SdkError localError = kErrSuccess;
    // The hatch is kept apart from the logic path (see `hatch`): next to what every reader reads
    // first, as a job reads it for every shape.
    bool hatchApart = false;
    uint64_t localStamp = 0;
    uint64_t generation = 0;
    std::shared_ptr<const MultiPathsConcept> logic;
    uint64_t placementStamp = 0;
    // The fill hatch and where its groups go (see below): in the first two lines of the cache with
    // the rest a job reads of every shape.
    std::shared_ptr<const std::vector<PathsConcept>> hatch;
    size_t hatchAt = 0;
    MarkedSize marked; // of the logic path; a move keeps it
    Rect2dConcept range;
    // The extremes of each path the range counts, in its order, before the translation: with
    // rounding monotonic, a path's extremes at any other translation are these plus it, so a
    // moved shape gives its range without its points placed (movedRange). Made on first need;
    // they hold while the local geometry, the linear part, the fill and the layout do. Kept
    // next to the stamps: a moved selection reads every shape's.
    using Span = ShapeEntity::RangeSpan;
    mutable std::vector<Span> spans;
    mutable bool spansMade = false;
    // The one span of a shape of one path (most are) is kept here, not in `spans`: a moved
    // selection then reads no memory of its own per shape.
    mutable bool oneSpan = false;
    mutable Span single {};
    // Only the range is known (of a group, from its members): nothing else is built yet.
    bool rangeOnly = false;
    // With rangeOnly: the extremes of each member path the range counts, in its order, placed by
    // the group's linear part without its translation (`linear`), as `spans` are for a shape's
    // own paths: a group moved by its translation alone gives its range from these, without its
    // members read again. Null when the range was folded at a translation with a zero part.
    std::shared_ptr<const std::vector<Span>> memberSpans;
    // With rangeOnly: the members' extremes at the last full fold, and the members folded since
    // at the current linear part (see RangeReference); null when that fold could not keep them.
    std::shared_ptr<const RangeReference> reference;
    std::shared_ptr<const FoldedMembers> folded;
    // What the logic path was placed with: the matrix without its translation, whether the fill
    // and the array took part. A change of the translation alone moves the points (placeLogic).
    Matrix2d linear;
    bool filled = false;
    bool arrayed = false;
    // The fill hatch without the translation of the matrix, and what it was made from. Without a
    // translation (and without an array) the placed hatch is the hatch itself: the logic path
    // alone keeps it (`hatchInLogic`, its `hatchGroups` groups from `hatchAt` on), not a copy here.
    // With a translation (and without an array) the logic path holds the placed outline alone
    // (`hatchApart`): the hatch is placed as it is read (LogicView), and `whole`, the logic path
    // with the hatch placed in it, is made only for a reader that asks for it.
    bool hatchInLogic = false;
    // Set once, atomically: shapes that share the cache may ask on two threads. A copy of the
    // cache (made to move it) starts without one, and reads nothing of it.
    struct Whole {
        mutable std::shared_ptr<const MultiPathsConcept> path;
        Whole() = default;
        Whole(const Whole&) { }
        Whole& operator=(const Whole&) = delete;
    } whole;
    size_t hatchGroups = 0;
    SdkError hatchError = kErrSuccess;
    uint64_t hatchStamp = 0;
    uint64_t hatchGeneration = 0;
    Matrix2d hatchLinear;
    FillParam hatchFill;

    bool hasHatch() const { return hatch || hatchInLogic; }
    ShapeEntity::LogicView view(const Matrix2d& matrix) const
    {
        if (!hatchApart)
            return ShapeEntity::LogicView(*logic);
        return ShapeEntity::LogicView(*logic, hatch.get(), hatchAt, matrix.m[4], matrix.m[5]);
    }
    // A copy of the hatch groups of the logic path.
    std::vector<PathsConcept> hatchOfLogic() const
    {
        const auto first = logic->groups.begin() + static_cast<std::ptrdiff_t>(hatchAt);
        return std::vector<PathsConcept>(first, first + static_cast<std::ptrdiff_t>(hatchGroups));
    }
};

namespace sdk::detail {

namespace {
std::atomic<uint64_t> s_stampCounter {0};
}

uint64_t nextStamp()
{
    return ++s_stampCounter;
}

uint64_t nextStamps(unsigned n)
{
    return s_stampCounter.fetch_add(n) + 1;
}

uint64_t lastStamp()
{
    return s_stampCounter.load(std::memory_order_relaxed);
}

uint64_t mixStamp(uint64_t h, uint64_t v)
{
    // splitmix64 finaliser over the running value: order-sensitive, collisions negligible.
    uint64_t z = h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

bool isFinite(const Matrix2dConcept<double>& m)
{
    for (double v : m.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

void cosSinDeg(double degrees, double& c, double& s)
{
    // Multiples of 90 degrees give exact values, so axis-aligned results stay exact.
    const double q = degrees / 90.0;
    if (std::isfinite(q) && q == std::floor(q)) {
        static const double cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        const int k = int(std::fmod(std::fmod(q, 4.0) + 4.0, 4.0));
        c = cs[k][0];
        s = cs[k][1];
        return;
    }
    const double r = degrees * kGeomPi / 180.0;
    c = std::cos(r);
    s = std::sin(r);
}

} // namespace sdk::detail

using namespace sdk::detail;

namespace {

const SharedConst<FillParam>& defaultFill()
{
    static const SharedConst<FillParam> fill {FillParam()};
    return fill;
}

const SharedConst<ArrayParam>& defaultArray()
{
    static const SharedConst<ArrayParam> array {ArrayParam()};
    return array;
}

// Apart from the revision stamps: a writable look at the user data changes no revision.
std::atomic<uint64_t> s_userDataStamps {0};

uint64_t nextUserDataStamp()
{
    return ++s_userDataStamps;
}

} // namespace

ShapeEntity::ShapeEntity(ShapeType type, const std::string& name)
    : m_type(type)
    , m_name(name)
    , m_fill(defaultFill())
    , m_array(defaultArray())
    // Four fresh stamps in one step: a drawing may make a quarter of a million shapes.
    , m_revision(nextStamps(4))
    , m_geomRevision(m_revision + 1)
    , m_placementRevision(m_revision + 2)
    , m_formRevision(m_revision + 3)
    , m_userDataStamp(nextUserDataStamp())
{
}

ShapeEntity::ShapeEntity(const ShapeEntity& other)
    : utils::Uuid(other)
    , m_type(other.m_type)
    , m_selected(other.m_selected)
    , m_penNo(other.m_penNo)
    , m_lastError(other.m_lastError)
    , m_owner(nullptr)
    , m_ownerTurns(nullptr)
    , m_name(other.m_name)
    , m_userData(other.m_userData)
    , m_matrix(other.m_matrix)
    , m_fill(other.m_fill)
    , m_array(other.m_array)
    , m_rare(other.m_rare ? std::make_unique<Rare>(*other.m_rare) : nullptr)
    , m_revision(other.m_revision)
    , m_geomRevision(other.m_geomRevision)
    , m_placementRevision(other.m_placementRevision)
    , m_formRevision(other.m_formRevision)
    , m_userDataStamp(other.m_userDataStamp)
    , m_cache(frozenCache(other.m_cache))
{
}

const std::shared_ptr<const ShapeEntity::Cache>& ShapeEntity::frozenCache(const std::shared_ptr<const Cache>& cache)
{
    if (cache)
        cache->makeFrozen();
    return cache;
}

ShapeEntity::Rare& ShapeEntity::rare()
{
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return *m_rare;
}

void ShapeEntity::dropRareIfEmpty()
{
    if (m_rare && m_rare->dataSources.empty() && m_rare->extra.empty())
        m_rare.reset();
}

const std::vector<std::string>& ShapeEntity::getDataSources() const
{
    static const std::vector<std::string> none;
    return m_rare ? m_rare->dataSources : none;
}

ShapeEntity::~ShapeEntity() = default;

void ShapeEntity::touch()
{
    m_revision = nextStamp();
}

void ShapeEntity::geometryChanged()
{
    m_geomRevision = nextStamp();
    touch();
}

void ShapeEntity::placementChanged()
{
    m_placementRevision = nextStamp();
    m_formRevision = nextStamp();
    touch();
}

namespace {

std::atomic<uint64_t> s_selectionTurns {0};

} // namespace

void ShapeEntity::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    s_selectionTurns.fetch_add(1, std::memory_order_relaxed);
}

void ShapeEntity::SelectionBatch::finish()
{
    if (m_turned == 0)
        return;
    s_selectionTurns.fetch_add(m_turned, std::memory_order_relaxed);
    m_turned = 0;
}

uint64_t ShapeEntity::selectionTurns()
{
    return s_selectionTurns.load(std::memory_order_relaxed);
}

uint64_t ShapeEntity::lastStamp()
{
    return sdk::detail::lastStamp();
}

void ShapeEntity::changeName(const std::string& name)
{
    if (name == m_name)
        return;
    m_name = name;
    touch();
}

void ShapeEntity::changePenNo(uint8_t pen)
{
    if (pen == m_penNo)
        return;
    m_penNo = pen;
    touch();
}

Variant& ShapeEntity::getUserData()
{
    m_userDataStamp = nextUserDataStamp();
    return m_userData;
}

void ShapeEntity::changeUserData(const Variant& data)
{
    m_userData = data; // counted by revision() through its content
    m_userDataStamp = nextUserDataStamp();
}

SdkError ShapeEntity::changeMatrix(const Matrix2dConcept<double>& matrix)
{
    const double det = matrix.determinant();
    if (!isFinite(matrix) || det == 0.0 || !std::isfinite(det))
        return kErrIllegalParam;
    if (matrix != m_matrix) {
        const bool moved = matrix.m[0] == m_matrix.m[0] && matrix.m[1] == m_matrix.m[1] && matrix.m[2] == m_matrix.m[2]
                           && matrix.m[3] == m_matrix.m[3];
        const uint64_t before = lastStamp();
        m_matrix = matrix;
        if (moved) {
            // The same form in another place (formStamp stays). One fresh stamp serves both: a
            // move of many shapes takes one from the shared counter per shape, not two.
            m_placementRevision = m_revision = nextStamp();
        } else {
            placementChanged();
        }
        placedOnly(before);
    }
    return kErrSuccess;
}

void ShapeEntity::changeFillParam(const FillParam& fill)
{
    if (fill == *m_fill)
        return;
    if (m_ownerTurns && fill.isFillEnabled() != m_fill->isFillEnabled())
        m_ownerTurns->m_fills.fetch_add(1, std::memory_order_relaxed);
    m_fill = fill == *defaultFill() ? defaultFill() : SharedConst<FillParam>(fill);
    placementChanged();
}

void ShapeEntity::changeArrayParam(const ArrayParam& array)
{
    if (array == *m_array)
        return;
    m_array = array == *defaultArray() ? defaultArray() : SharedConst<ArrayParam>(array);
    placementChanged();
}

void ShapeEntity::changeDataSources(const std::vector<std::string>& ids)
{
    if (ids == getDataSources())
        return;
    rare().dataSources = ids;
    dropRareIfEmpty();
    touch();
}

void ShapeEntity::setFillPathDirty(bool dirty)
{
    if (dirty)
        m_geomRevision = nextStamp(); // the hatch is made again with the geometry
}

std::wstring ShapeEntity::getContent(int) const
{
    return std::wstring();
}

SdkError ShapeEntity::changeContent(const std::wstring&, int)
{
    return kErrIllegalShapeType;
}

ShapeList ShapeEntity::getSubShapeList() const
{
    return ShapeList();
}

// ---- logic path

namespace {

Matrix2d linearPart(const Matrix2d& m)
{
    return Matrix2d(m.m[0], m.m[1], m.m[2], m.m[3], 0.0, 0.0);
}

// The translation of a matrix as a matrix of its own: what places the hatch.
Matrix2d shiftPart(const Matrix2d& m)
{
    return Matrix2d::fromTranslate(m.m[4], m.m[5]);
}

// A point placed by a matrix; an identity keeps it as it is.
inline PointF2d placed(const PointF2d& p, const Matrix2d& m, bool identity)
{
    return identity ? p : m.map(p);
}

// Writes the placed points into `logic`, laid out as the build left it: the local groups mapped
// by the matrix and the `hatchGroups` hatch groups (after the local ones with `hatchLast`, else
// before them) moved by the matrix's translation from `hatch`, or left as they are without it.
// Every point is computed from its source, so moving a placed path gives the very numbers of a
// fresh build.
void placeLogic(MultiPathsConcept& logic, const MultiPathsConcept& local, const std::vector<PathsConcept>* hatch,
                size_t hatchGroups, bool hatchLast, const Matrix2d& matrix)
{
    size_t at = 0;
    const auto placeGroups = [&](const std::vector<PathsConcept>& from, const Matrix2d& m) {
        const bool identity = m.isIdentity();
        for (const PathsConcept& g : from) {
            PathsConcept& to = logic.groups[at++];
            for (size_t i = 0; i < g.paths.size(); ++i) {
                const std::vector<PointF2d>& src = g.paths[i].points;
                std::vector<PointF2d>& dst = to.paths[i].points;
                for (size_t k = 0; k < src.size(); ++k)
                    dst[k] = placed(src[k], m, identity);
            }
        }
    };
    const auto placeHatch = [&] {
        if (hatch)
            placeGroups(*hatch, shiftPart(matrix));
        else
            at += hatchGroups;
    };
    if (!hatchLast)
        placeHatch();
    placeGroups(local.groups, matrix);
    if (hatchLast)
        placeHatch();
}

// Writes into `to` the group `from` with every point placed by `at` (the paths' kinds and the
// group's tag kept), reusing what `to` holds.
template <class At> void placeGroupInto(const PathsConcept& from, PathsConcept& to, const At& at)
{
    to.tag = from.tag;
    to.paths.resize(from.paths.size());
    for (size_t k = 0; k < from.paths.size(); ++k) {
        const PathF2d& src = from.paths[k];
        PathF2d& dst = to.paths[k];
        dst.kind = src.kind;
        dst.points.resize(src.points.size());
        for (size_t j = 0; j < src.points.size(); ++j)
            dst.points[j] = at(src.points[j]);
    }
}

// A hatch group placed by the translation `shift`, written once.
PathsConcept placedGroup(const PathsConcept& g, const Matrix2d& shift)
{
    const bool identity = shift.isIdentity();
    PathsConcept out;
    placeGroupInto(g, out, [&](const PointF2d& p) { return placed(p, shift, identity); });
    return out;
}

ShapeEntity::MarkedSize markedSizeOf(const ShapeEntity::LogicView& view)
{
    ShapeEntity::MarkedSize size;
    view.forEachGroup([&size](const PathsConcept& g, bool) {
        for (const PathF2d& p : g.paths) {
            if (p.kind == kPathLine && !p.points.empty()) {
                ++size.lines;
                size.linePoints += p.points.size();
            } else if (p.kind == kPathDots) {
                size.dots += p.points.size();
            }
        }
    });
    return size;
}

// The extremes of each path of a hatch, before the translation: those of the placed points follow
// from them (see boundsOf). Equal shapes of a load share their hatch, so the last hatch's are kept
// (per thread) for the next shape.
struct HatchSpans {
    struct Span {
        double minX, minY, maxX, maxY;
        bool counted; // bounds() counts the path (not a move, construction or empty)
    };
    std::weak_ptr<const std::vector<PathsConcept>> of;
    std::vector<Span> spans; // path by path, group by group
    bool finite = true; // every point finite
};

const HatchSpans& hatchSpans(const std::shared_ptr<const std::vector<PathsConcept>>& hatch)
{
    thread_local HatchSpans last;
    if (last.of.lock() == hatch)
        return last;
    last.of = hatch;
    last.spans.clear();
    last.finite = true;
    for (const PathsConcept& g : *hatch)
        for (const PathF2d& p : g.paths) {
            HatchSpans::Span span {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                                   !(p.kind == kPathMove || p.kind == kPathConstruction || p.points.empty())};
            for (const PointF2d& q : p.points) {
                span.minX = std::min(span.minX, q.x());
                span.minY = std::min(span.minY, q.y());
                span.maxX = std::max(span.maxX, q.x());
                span.maxY = std::max(span.maxY, q.y());
                last.finite = last.finite && std::isfinite(q.x()) && std::isfinite(q.y());
            }
            last.spans.push_back(span);
        }
    return last;
}

// MultiPathsConcept::bounds() of the whole logic path, its points placed as they are read. For a
// hatch kept apart, each path's bounds come from its extremes: a placed coordinate is a rounded
// sum whose value depends on the unplaced one's value alone (0 * y adds a zero; bounds() maps by
// an identity last, which turns -0 into +0), and rounding keeps the order, so the extreme of the
// placed points is the placed extreme.
Rect2dConcept boundsOf(const ShapeEntity::LogicView& view,
                       const std::shared_ptr<const std::vector<PathsConcept>>& hatch)
{
    const Matrix2d none; // bounds() maps by it too
    const HatchSpans* spans = nullptr;
    size_t at = 0;
    Rect2dConcept r;
    for (size_t i = 0; i < view.size(); ++i) {
        const PathsConcept& g = view.group(i);
        if (!view.shifted(i)) {
            for (const PathF2d& p : g.paths)
                r = r.united(p.boundingRectWith(none));
            continue;
        }
        if (!spans && hatch && view.isHatch(i))
            spans = &hatchSpans(hatch);
        if (spans && spans->finite) {
            const Matrix2d shift = view.shift();
            for (size_t k = 0; k < g.paths.size(); ++k, ++at) {
                const HatchSpans::Span& span = spans->spans[at];
                if (!span.counted)
                    continue;
                const PointF2d lo = none.map(shift.map(PointF2d(span.minX, span.minY)));
                const PointF2d hi = none.map(shift.map(PointF2d(span.maxX, span.maxY)));
                r = r.united(Rect2dConcept(lo.x(), lo.y(), hi.x() - lo.x(), hi.y() - lo.y()));
            }
            continue;
        }
        for (const PathF2d& p : g.paths) {
            if (p.kind == kPathMove || p.kind == kPathConstruction || p.points.empty())
                continue;
            double minX = std::numeric_limits<double>::max(), minY = minX;
            double maxX = -std::numeric_limits<double>::max(), maxY = maxX;
            for (const PointF2d& point : p.points) {
                const PointF2d q = none.map(view.place(point));
                minX = std::min(minX, q.x());
                minY = std::min(minY, q.y());
                maxX = std::max(maxX, q.x());
                maxY = std::max(maxY, q.y());
            }
            r = r.united(Rect2dConcept(minX, minY, maxX - minX, maxY - minY));
        }
    }
    return r;
}

// The whole logic path of a cache that keeps its hatch apart.
std::shared_ptr<const MultiPathsConcept> wholeOf(const ShapeEntity::LogicView& view)
{
    auto whole = std::make_shared<MultiPathsConcept>();
    whole->groups.reserve(view.size());
    for (size_t i = 0; i < view.size(); ++i) {
        const PathsConcept& g = view.group(i);
        whole->groups.push_back(view.shifted(i) ? placedGroup(g, view.shift()) : g);
    }
    return whole;
}

} // namespace

void ShapeEntity::ensureLogicPath() const
{
    const uint64_t generation = Canvas2d::smoothGeneration();
    const uint64_t stamp = localStamp();
    const Cache* c = m_cache.get();
    const bool localOk = c && c->local && c->localStamp == stamp && c->generation == generation;
    if (localOk && c->logic && c->placementStamp == m_placementRevision)
        return;

    const Matrix2d linear = linearPart(m_matrix);
    const bool fillWanted = supportFill() && m_fill->isFillEnabled();
    if (localOk && c->logic && c->linear == linear && !c->arrayed && !m_array->enable
        && (c->filled ? c->hasHatch() && c->hatchFill == *m_fill : !fillWanted)) {
        // Only the translation changed: the outline and the hatch keep their shape, the points
        // move. A cache only this shape holds is moved in place, without building anything.
        std::shared_ptr<Cache> copy;
        Cache* target = const_cast<Cache*>(c);
        if (!c->writable(m_cache)) {
            copy = std::make_shared<Cache>(*c);
            copy->logic = std::make_shared<MultiPathsConcept>(*c->logic);
            target = copy.get();
        }
        auto& logic = const_cast<MultiPathsConcept&>(*target->logic);
        if (target->hatchInLogic && !shiftPart(m_matrix).isIdentity()) {
            // Leaving the origin: the placed hatch is no longer the hatch, which is kept apart now
            // (moved out of the logic path, so it stays one copy).
            const auto first = logic.groups.begin() + static_cast<std::ptrdiff_t>(target->hatchAt);
            const auto last = first + static_cast<std::ptrdiff_t>(target->hatchGroups);
            target->hatch = std::make_shared<const std::vector<PathsConcept>>(std::make_move_iterator(first),
                                                                              std::make_move_iterator(last));
            logic.groups.erase(first, last);
            target->hatchInLogic = false;
            target->hatchApart = true;
        }
        target->whole.path.reset();
        const bool placesHatch = target->filled && !target->hatchApart;
        placeLogic(logic, *target->local, placesHatch ? target->hatch.get() : nullptr,
                   target->hatchApart ? 0 : target->hatchGroups, m_fill->outlineFirst, m_matrix);
        target->range = boundsOf(target->view(m_matrix), target->hatch);
        target->placementStamp = m_placementRevision;
        if (copy)
            m_cache = std::move(copy);
        return;
    }

    auto fresh = std::make_shared<Cache>();
    if (localOk) {
        fresh->local = c->local;
        fresh->localError = c->localError;
    } else {
        auto local = std::make_shared<MultiPathsConcept>();
        fresh->localError = buildLocalPath(*local);
        if (fresh->localError)
            local->groups.clear();
        fresh->local = std::move(local);
    }
    fresh->localStamp = stamp;
    fresh->generation = generation;
    fresh->linear = linear;

    // Nothing to place, hatch or repeat: the logic path is the local one, shared rather than
    // copied (a drawing of 100,000 members would otherwise hold every point twice).
    const bool fills = supportFill() && m_fill->isFillEnabled() && !fresh->local->empty();
    if (m_matrix.isIdentity() && !fills && !m_array->enable) {
        fresh->range = fresh->local->bounds();
        fresh->marked = markedSizeOf(LogicView(*fresh->local));
        fresh->logic = fresh->local;
        fresh->placementStamp = m_placementRevision;
        m_lastError = fresh->localError;
        m_cache = std::move(fresh);
        return;
    }
    auto logic = std::make_shared<MultiPathsConcept>(*fresh->local);
    applyFill(*logic, c, *fresh); // the hatch groups come placed, or are kept apart
    placeLogic(*logic, *fresh->local, nullptr, fresh->hatchApart ? 0 : fresh->hatchGroups, m_fill->outlineFirst,
               m_matrix);
    // Without "outline" the border of a fill is kept as a frame: drawn and in the range, never
    // marked.
    if (fresh->filled && !m_fill->outlineEnable)
        for (PathsConcept& g : logic->groups)
            if (g.tag == kTagOutline)
                for (PathF2d& p : g.paths)
                    if (p.kind == kPathLine && PathOps::isClosed(p.points))
                        p.kind = kPathFrame;
    SdkError arrayError = kErrSuccess;
    size_t points = 0;
    if (m_array->enable)
        for (const PathsConcept& g : logic->groups)
            for (const PathF2d& p : g.paths)
                points += p.points.size();
    // An array beyond memory (a record of 65535 x 65535 copies) is left out, not attempted.
    constexpr double kMaxArrayPoints = 32.0e6;
    if (m_array->enable && arrayPlacementCount(*m_array) * double(points) > kMaxArrayPoints)
        arrayError = kErrOutOfRange;
    else if (m_array->enable && !logic->empty()) {
        const std::vector<Matrix2d> placements = arrayTransforms(*m_array, logic->bounds());
        if (placements.size() > 1) {
            fresh->arrayed = true;
            MultiPathsConcept all;
            all.groups.reserve(placements.size() * logic->groups.size());
            for (const Matrix2d& t : placements)
                for (const PathsConcept& g : logic->groups) {
                    all.groups.push_back(g);
                    for (PathF2d& p : all.groups.back().paths)
                        for (PointF2d& pt : p.points)
                            pt = t.map(pt);
                }
            *logic = std::move(all);
        }
    }
    fresh->logic = std::move(logic);
    const LogicView view = fresh->view(m_matrix);
    fresh->range = boundsOf(view, fresh->hatch);
    fresh->marked = markedSizeOf(view);
    fresh->placementStamp = m_placementRevision;
    m_lastError = fresh->localError ? fresh->localError : fresh->hatchError ? fresh->hatchError : arrayError;
    m_cache = std::move(fresh);
}

void ShapeEntity::appendOutline(const MultiPathsConcept& local, const Matrix2d& placement,
                                std::vector<PathF2d>& out) const
{
    if (m_type == kShapeGroup) {
        for (const ShapePtr& m : getSubShapeList()) {
            if (!m)
                continue;
            m->ensureLogicPath();
            m->appendOutline(*m->m_cache->local, m->m_matrix * placement, out);
        }
        return;
    }
    for (const PathsConcept& g : local.groups) {
        if (g.tag != kTagOutline)
            continue;
        for (const PathF2d& p : g.paths) {
            if (p.kind != kPathLine || p.points.size() < 2)
                continue;
            PathF2d mapped;
            mapped.points.reserve(p.points.size());
            for (const PointF2d& pt : p.points)
                mapped.points.push_back(placement.map(pt));
            out.push_back(std::move(mapped));
        }
    }
}

std::vector<std::vector<PointF2d>> ShapeEntity::fillRegion(const MultiPathsConcept& local,
                                                           const Matrix2d& placement) const
{
    PathOps::Rings region;
    if (m_type == kShapeGroup) {
        std::vector<PathOps::Rings> parts;
        for (const ShapePtr& m : getSubShapeList()) {
            if (!m)
                continue;
            m->ensureLogicPath();
            parts.push_back(m->fillRegion(*m->m_cache->local, m->m_matrix * placement));
        }
        PathOps::unite(parts, region);
        return region;
    }
    std::vector<PathF2d> outline;
    appendOutline(local, placement, outline);
    for (PathF2d& p : outline)
        if (PathOps::isClosed(p.points))
            region.push_back(std::move(p.points));
    return region;
}

std::vector<std::vector<PointF2d>> ShapeEntity::getFillRegion() const
{
    ensureLogicPath();
    return fillRegion(*m_cache->local, m_matrix);
}

std::vector<PathF2d> ShapeEntity::getOutlinePaths() const
{
    ensureLogicPath();
    std::vector<PathF2d> out;
    appendOutline(*m_cache->local, m_matrix, out);
    return out;
}

void ShapeEntity::applyFill(MultiPathsConcept& logic, const Cache* old, Cache& fresh) const
{
    if (!supportFill() || !m_fill->isFillEnabled() || logic.empty())
        return;
    // The hatch is made without the translation, so that moving the shape only moves it. Its
    // lines keep their angle and spacing on the page, so any other change of the matrix makes it
    // again.
    const Matrix2d& linear = fresh.linear;
    std::shared_ptr<const std::vector<PathsConcept>> hatch; // one kept apart, shared
    std::vector<PathsConcept> made; // one of this build's own: its groups can move into the logic path
    if (old && old->hasHatch() && old->hatchStamp == fresh.localStamp && old->hatchGeneration == fresh.generation
        && old->hatchLinear == linear && old->hatchFill == *m_fill) {
        if (old->hatchInLogic)
            made = old->hatchOfLogic();
        else
            hatch = old->hatch;
        fresh.hatchError = old->hatchError;
    } else {
        const PathOps::Rings region = fillRegion(*fresh.local, linear);
        // During a load equal shapes (moved copies of one) share one hatch.
        hatch = PathOps::sharedHatch(region, *m_fill, Canvas2d::smoothTolerance(), fresh.hatchError);
        if (!hatch)
            fresh.hatchError = PathOps::hatch(region, *m_fill, Canvas2d::smoothTolerance(), made);
    }
    fresh.hatchStamp = fresh.localStamp;
    fresh.hatchGeneration = fresh.generation;
    fresh.hatchLinear = linear;
    fresh.hatchFill = *m_fill;
    fresh.filled = true;

    // The hatch takes its place in the order, placed by the translation.
    const auto at
        = logic.groups.begin() + (m_fill->outlineFirst ? static_cast<std::ptrdiff_t>(logic.groups.size()) : 0);
    fresh.hatchAt = static_cast<size_t>(at - logic.groups.begin());
    fresh.hatchGroups = hatch ? hatch->size() : made.size();
    const Matrix2d shift = shiftPart(m_matrix);
    if (shift.isIdentity() && !m_array->enable) {
        fresh.hatchInLogic = true;
        if (hatch)
            logic.groups.insert(at, hatch->begin(), hatch->end());
        else
            logic.groups.insert(at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
        return;
    }
    if (!hatch)
        hatch = std::make_shared<const std::vector<PathsConcept>>(std::move(made));
    fresh.hatch = hatch;
    if (!m_array->enable) {
        // Placed as it is read: a moved shape keeps its hatch once.
        fresh.hatchApart = true;
        return;
    }
    std::vector<PathsConcept> placedHatch;
    placedHatch.reserve(hatch->size());
    for (const PathsConcept& g : *hatch)
        placedHatch.push_back(placedGroup(g, shift));
    logic.groups.insert(at, std::make_move_iterator(placedHatch.begin()), std::make_move_iterator(placedHatch.end()));
}

void ShapeEntity::prepareLogicPaths(const ShapeList& shapes)
{
    // Only kinds whose outline is made from their own numbers alone, and only shapes whose cached
    // geometry no copy shares: a thread then writes nothing another one reads.
    std::vector<const ShapeEntity*> work;
    for (const ShapePtr& s : shapes) {
        if (!s || !(s->m_type == kShapeRectangle || s->m_type == kShapeEllipse || s->m_type == kShapePolygon)
            || !s->supportFill() || !s->m_fill->isFillEnabled())
            continue;
        // A frozen cache is only read; one that is not is held by this shape alone.
        const Cache* c = s->m_cache.get();
        if (c && !c->frozen() && (s->m_cache.use_count() != 1 || (c->logic && c->logic.use_count() != 1)))
            continue;
        work.push_back(s.get());
    }
    // A shape listed twice is built once: two threads must never build the same one.
    std::sort(work.begin(), work.end());
    work.erase(std::unique(work.begin(), work.end()), work.end());
    // Below some thousands of shapes the threads cost more than they save.
    constexpr size_t kChunk = 256;
    const size_t threads
        = std::min<size_t>({4, std::max(1u, std::thread::hardware_concurrency()), work.size() / (4 * kChunk)});
    if (threads < 2)
        return;
    std::atomic<size_t> next {0};
    const auto run = [&work, &next] {
        try {
            for (size_t at; (at = next.fetch_add(kChunk)) < work.size();)
                for (size_t i = at; i < std::min(at + kChunk, work.size()); ++i)
                    work[i]->ensureLogicPath();
        } catch (const std::exception&) {
            // Out of memory: the shapes left build when asked.
        }
    };
    std::vector<std::thread> helpers;
    helpers.reserve(threads - 1);
    try {
        for (size_t t = 1; t < threads; ++t)
            helpers.emplace_back(run);
    } catch (const std::system_error&) {
        // No more threads to be had: those started and this one share the work.
    }
    run();
    for (std::thread& t : helpers)
        t.join();
}

SdkError ShapeEntity::generateLogicPath()
{
    m_geomRevision = nextStamp(); // forces the rebuild without counting as a content change
    ensureLogicPath();
    return m_lastError;
}

namespace {

// The whole logic path of a cache, made on first need. Copies of a shape share the cache (and may
// be read on two threads): the first path stored is the one every reader gets.
const MultiPathsConcept& wholeLogic(const std::shared_ptr<const MultiPathsConcept>& logic, bool hatchApart,
                                    std::shared_ptr<const MultiPathsConcept>& whole, const ShapeEntity::LogicView& view)
{
    if (!hatchApart)
        return *logic;
    std::shared_ptr<const MultiPathsConcept> kept = std::atomic_load(&whole);
    if (!kept) {
        std::shared_ptr<const MultiPathsConcept> made = wholeOf(view);
        if (std::atomic_compare_exchange_strong(&whole, &kept, made))
            kept = std::move(made);
    }
    return *kept;
}

} // namespace

const MultiPathsConcept& ShapeEntity::getLogicPath() const
{
    ensureLogicPath();
    const Cache& c = *m_cache;
    return wholeLogic(c.logic, c.hatchApart, c.whole.path, c.view(m_matrix));
}

ShapeEntity::LogicView ShapeEntity::logicView(MarkedSize* size) const
{
    ensureLogicPath();
    if (size)
        *size = m_cache->marked;
    return m_cache->view(m_matrix);
}

namespace {

// Kinds whose geometry is made from their own few numbers alone, at little cost.
bool madeFromOwnNumbers(ShapeType type)
{
    return type == kShapePolyline || type == kShapeBezier || type == kShapeEllipse || type == kShapeRectangle
           || type == kShapePolygon;
}

// The most a matrix lengthens a line (its largest singular value); 1 where that is no finite
// number above zero, so that a tolerance divided by it stays as it was.
double largestStretch(const Matrix2d& m)
{
    const double sum = m[0] * m[0] + m[1] * m[1] + m[2] * m[2] + m[3] * m[3];
    const double det = m.determinant();
    const double stretch = std::sqrt((sum + std::sqrt(std::max(0.0, sum * sum - 4 * det * det))) / 2);
    return std::isfinite(stretch) && stretch > 0 ? stretch : 1.0;
}

} // namespace

bool ShapeEntity::forEachMemberPath(const std::function<bool(const LogicView&)>& f) const
{
    return forMemberPaths(nullptr, f);
}

bool ShapeEntity::forEachMemberPath(const std::vector<uint32_t>& which,
                                    const std::function<bool(const LogicView&)>& f) const
{
    return forMemberPaths(&which, f);
}

bool ShapeEntity::forEachShownMemberPath(const std::vector<uint32_t>* which, double tolerance,
                                         const std::function<bool(const LogicView&)>& f) const
{
    return forMemberPaths(which, f, tolerance);
}

bool ShapeEntity::forMemberPaths(const std::vector<uint32_t>* which, const std::function<bool(const LogicView&)>& f,
                                 double shownTolerance) const
{
    // The group's logic path is its local one (the members' logic paths in order) placed by its
    // matrix, point by point: without a fill or an array nothing else joins it.
    if (m_type != kShapeGroup || m_array->enable || (supportFill() && m_fill->isFillEnabled()))
        return false;
    const Matrix2d& group = m_matrix;
    const bool groupIdentity = group.isIdentity();
    const double groupStretch = shownTolerance > 0 ? largestStretch(group) : 1.0;
    MultiPathsConcept scratch;
    const ShapeList& members = static_cast<const GroupEntity&>(*this).members();
    const size_t count = which ? which->size() : members.size();
    for (size_t n = 0; n < count; ++n) {
        const size_t at = which ? (*which)[n] : n;
        if (at >= members.size())
            break; // ascending: none after it is a member either
        const ShapeEntity& m = *members[at];
        // The tolerance is asked where the group's path lies; a member's own path is made before
        // its matrix and the group's place it, which may shrink it many times (an import fitted
        // to the work area): its curves are flattened to the tolerance over that shrinking.
        const double local
            = shownTolerance > 0
                  ? shownTolerance / (m.m_matrix.isIdentity() ? groupStretch : largestStretch(m.m_matrix * group))
                  : 0.0;
        const bool coarser = local > Canvas2d::smoothTolerance();
        if (madeFromOwnNumbers(m.m_type) && (coarser || m.isLogicPathDirty()) && !m.m_array->enable
            && !(m.supportFill() && m.m_fill->isFillEnabled())) {
            // A plain member not built yet: its logic path is its local one placed by its matrix,
            // made here as ensureLogicPath would make it and dropped after the call (a kind that
            // costs more to make, a text or a code, is built and kept as the group's build would).
            // Shown coarser than it is marked, it is made so, built or not.
            scratch.groups.clear();
            if ((coarser ? m.buildLocalPathAt(scratch, local) : m.buildLocalPath(scratch)) != kErrSuccess)
                scratch.groups.clear();
            const Matrix2d& own = m.m_matrix;
            const bool ownIdentity = own.isIdentity();
            if (!ownIdentity || !groupIdentity)
                for (PathsConcept& g : scratch.groups)
                    for (PathF2d& p : g.paths)
                        for (PointF2d& q : p.points)
                            q = placed(placed(q, own, ownIdentity), group, groupIdentity);
            if (!f(LogicView(scratch)))
                return true;
            continue;
        }
        // Built (or a kind built only whole): read as the group's build reads it, the whole path
        // of the member, placed by the group's matrix.
        const LogicView view = m.logicView();
        if (groupIdentity) {
            if (!f(view))
                return true;
            continue;
        }
        scratch.groups.resize(view.size());
        for (size_t i = 0; i < view.size(); ++i)
            placeGroupInto(view.group(i), scratch.groups[i],
                           [&](const PointF2d& p) { return placed(view.point(i, p), group, false); });
        if (!f(LogicView(scratch)))
            return true;
    }
    return true;
}

size_t ShapeEntity::keptLogicPoints() const
{
    ensureLogicPath();
    const Cache& c = *m_cache;
    size_t n = 0;
    const auto count = [&n](const std::vector<PathsConcept>& groups) {
        for (const PathsConcept& g : groups)
            for (const PathF2d& p : g.paths)
                n += p.points.size();
    };
    count(c.logic->groups);
    if (c.hatch)
        count(*c.hatch);
    if (const std::shared_ptr<const MultiPathsConcept> whole = std::atomic_load(&c.whole.path))
        count(whole->groups);
    return n;
}

void ShapeEntity::fetchLogicPath(MultiPathsConcept& out) const
{
    out = getLogicPath();
}

const MultiPathsConcept& ShapeEntity::getLogicPath(MarkedSize& size) const
{
    const MultiPathsConcept& logic = getLogicPath();
    size = m_cache->marked;
    return logic;
}

void ShapeEntity::prefetch(int stage) const
{
    if (stage == 2) {
        utils::prefetchRange(this, sizeof(ShapeEntity));
        return;
    }
    if (stage == 0) {
        utils::prefetch(this);
        utils::prefetch(&m_userData);
        utils::prefetch(&m_cache); // with the revisions next to it
        return;
    }
    // The first entries of the user data (a name and a value each), and the cache's stamps.
    const auto& items = m_userData.items();
    const char* entries = reinterpret_cast<const char*>(items.data());
    constexpr size_t kLine = 64;
    const size_t bytes = std::min<size_t>(items.size() * sizeof(items.front()), 8 * kLine);
    for (size_t at = 0; at < bytes; at += kLine)
        utils::prefetch(entries + at);
    if (const Cache* c = m_cache.get()) {
        utils::prefetch(c);
        utils::prefetch(reinterpret_cast<const char*>(c) + kLine);
    }
}

bool ShapeEntity::isLogicPathDirty() const
{
    const Cache* c = m_cache.get();
    return !c || !c->logic || c->localStamp != localStamp() || c->generation != Canvas2d::smoothGeneration()
           || c->placementStamp != m_placementRevision;
}

size_t ShapeEntity::keepBuiltPaths(const ShapeEntity& copy)
{
    if (&copy == this || !isSameClass(copy))
        return 0;
    size_t kept = 0;
    const ShapeList mine = getSubShapeList();
    const ShapeList theirs = copy.getSubShapeList();
    if (mine.size() == theirs.size())
        for (size_t i = 0; i < mine.size(); ++i)
            if (mine[i] && theirs[i])
                kept += mine[i]->keepBuiltPaths(*theirs[i]);
    // Only a cache the copy made for what this shape still is (the same stamps), where this
    // shape's own is stale.
    const Cache* c = copy.m_cache.get();
    if (!c || c == m_cache.get() || c->rangeOnly || copy.isLogicPathDirty() || !isLogicPathDirty()
        || m_placementRevision != copy.m_placementRevision || !(m_matrix == copy.m_matrix)
        || localStamp() != copy.localStamp())
        return kept;
    m_cache = frozenCache(copy.m_cache);
    m_lastError = copy.m_lastError;
    return kept + 1;
}

bool ShapeEntity::logicPathShared() const
{
    return m_cache && m_cache->frozen();
}

void ShapeEntity::setLogicPathDirty()
{
    m_geomRevision = nextStamp();
}

MultiPathsConcept ShapeEntity::getLocalPath() const
{
    ensureLogicPath();
    return *m_cache->local;
}

namespace {

// A point mapped by the linear part of a matrix: map() without the translation, in its order of
// operations (so that adding the translation gives map()'s very number).
inline PointF2d linearMapped(const PointF2d& p, const Matrix2d& m)
{
    return PointF2d(m.m[0] * p.x() + m.m[2] * p.y(), m.m[1] * p.x() + m.m[3] * p.y());
}

} // namespace

const ShapeEntity::Cache* ShapeEntity::spannedCache() const
{
    const Cache* c = m_cache.get();
    if (!c || !c->logic || !c->local || c->rangeOnly)
        return nullptr;
    // The conditions of ensureLogicPath's move of the points: the cache holds for any translation.
    if (c->localStamp != localStamp() || c->generation != Canvas2d::smoothGeneration()
        || !(c->linear == linearPart(m_matrix)) || c->arrayed || m_array->enable)
        return nullptr;
    const bool fillWanted = supportFill() && m_fill->isFillEnabled();
    if (c->filled ? !(c->hasHatch() && c->hatchFill == *m_fill) : fillWanted)
        return nullptr;
    if (!c->spansMade) {
        // A frozen cache is not written: the range comes from the placed points instead.
        if (c->frozen())
            return nullptr;
        // The logic path's layout (placeLogic's): the hatch groups before or after the local
        // ones; kinds as the logic path has them (a kept border is a frame there).
        const LogicView logic = c->view(m_matrix);
        const std::vector<PathsConcept>& local = c->local->groups;
        const size_t hatchGroups = c->filled ? c->hatchGroups : 0;
        if (logic.size() != local.size() + hatchGroups)
            return nullptr;
        const bool hatchLast = m_fill->outlineFirst;
        const size_t hatchFirst = hatchLast ? local.size() : 0;
        const Matrix2d unmoved; // the hatch is placed by the translation alone
        std::vector<Cache::Span> spans;
        for (size_t gi = 0; gi < logic.size(); ++gi) {
            const bool inHatch = gi >= hatchFirst && gi < hatchFirst + hatchGroups;
            const PathsConcept* source = nullptr;
            if (!inHatch)
                source = &local[gi < hatchFirst ? gi : gi - hatchGroups];
            else if (c->hatchInLogic)
                source = &logic.group(gi);
            else if (c->hatch && gi - hatchFirst < c->hatch->size())
                source = &(*c->hatch)[gi - hatchFirst];
            const PathsConcept& placed = logic.group(gi);
            if (!source || source->paths.size() != placed.paths.size())
                return nullptr;
            const Matrix2d& m = inHatch ? unmoved : c->linear;
            for (size_t pi = 0; pi < placed.paths.size(); ++pi) {
                const PathF2d& path = placed.paths[pi];
                const std::vector<PointF2d>& points = source->paths[pi].points;
                if (points.size() != path.points.size())
                    return nullptr;
                if (path.kind == kPathMove || path.kind == kPathConstruction || points.empty())
                    continue;
                Cache::Span span {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
                for (const PointF2d& p : points) {
                    const PointF2d q = linearMapped(p, m);
                    span.minX = std::min(span.minX, q.x());
                    span.minY = std::min(span.minY, q.y());
                    span.maxX = std::max(span.maxX, q.x());
                    span.maxY = std::max(span.maxY, q.y());
                }
                spans.push_back(span);
            }
        }
        c->oneSpan = spans.size() == 1;
        if (c->oneSpan)
            c->single = spans.front();
        else
            c->spans = std::move(spans);
        c->spansMade = true;
    }
    return c;
}

namespace {

// One path's extremes placed by the translation (a sum of zero is +0 either way, with a
// translation that is not zero).
Rect2dConcept spanRect(const ShapeEntity::RangeSpan& span, double tx, double ty)
{
    const double minX = span.minX + tx, minY = span.minY + ty;
    return Rect2dConcept(minX, minY, (span.maxX + tx) - minX, (span.maxY + ty) - minY);
}

// The sum of the magnitudes of a matrix's linear part: no coordinate it maps grows by more.
double linearNorm(const Matrix2d& m)
{
    return std::abs(m.m[0]) + std::abs(m.m[1]) + std::abs(m.m[2]) + std::abs(m.m[3]);
}

// A path's rectangle as a group's range fold unites it: placed, or at a translation added after.
Rect2dConcept foldedRect(const ShapeEntity::RangeSpan& s, bool byAddition, double tx, double ty)
{
    if (byAddition)
        return spanRect(s, tx, ty);
    return Rect2dConcept(s.minX, s.minY, s.maxX - s.minX, s.maxY - s.minY);
}

// One axis of a range united path by path as Rect2dConcept::united does (the last bits of its
// width depend on the order of the unions): known to the bit, or, after a member that was not
// folded may have moved an end, that end only between bounds until a folded path settles it.
struct FoldAxis {
    bool lowExact = true, highExact = true;
    double low = 0.0, width = 0.0; // both ends exact: left() and the width
    double lowMin = 0.0, lowMax = 0.0; // left() between these (both it when lowExact)
    double highMin = 0.0, highMax = 0.0; // the greater end before the width is rounded, likewise
    // From this member on the axis is kept exact: a member not folded that may move an end is
    // folded (see rangeThroughReference).
    uint32_t strictFrom = std::numeric_limits<uint32_t>::max();
    // The member that last made it unsure.
    uint32_t brokenBy = std::numeric_limits<uint32_t>::max();

    bool exact() const { return lowExact && highExact; }
    void start(double lo, double w)
    {
        lowExact = highExact = true;
        low = lowMin = lowMax = lo;
        width = w;
    }
    void startUnsure(double lo, double hi)
    {
        lowExact = highExact = false;
        lowMin = highMin = lo;
        lowMax = highMax = hi;
    }
    // right(), low + width rounded: exact, or between lo and hi (it lies near the greater end).
    void right(double& lo, double& hi) const
    {
        if (exact()) {
            lo = hi = low + width;
            return;
        }
        const double d
            = 1e-15 * (std::max(std::abs(lowMin), std::abs(lowMax)) + std::max(std::abs(highMin), std::abs(highMax)))
              + 1e-300;
        lo = highMin - d;
        hi = highMax + d;
    }
    // The new ends: exact ones as united takes them (std::min and std::max in its order).
    void set(bool lExact, double lMin, double lMax, bool hExact, double hMin, double hMax)
    {
        if (lExact && hExact) {
            low = lowMin = lowMax = lMin;
            width = hMin - lMin;
            lowExact = highExact = true;
            return;
        }
        lowExact = lExact;
        lowMin = lMin;
        lowMax = lMax;
        highExact = hExact;
        highMin = hMin;
        highMax = hMax;
    }
    // A folded path from lo, of width w.
    void take(double lo, double w)
    {
        const double hi = lo + w;
        double cMin, cMax;
        right(cMin, cMax);
        const bool cExact = exact();
        // An end strictly beyond every value the other may have is this path's (a tie would
        // keep the other's sign of zero).
        const bool lExact = lowExact || lo < lowMin, hExact = cExact || hi > cMax;
        const double l = lowExact ? std::min(lowMin, lo) : lo < lowMin ? lo : std::min(lowMin, lo);
        const double h = cExact ? std::max(cMin, hi) : hi > cMax ? hi : std::max(cMin, hi);
        set(lExact, l, lExact ? l : std::min(lowMax, lo), hExact, h, hExact ? h : std::max(cMax, hi));
    }
    // Whether a path between lo and hi cannot move either end of an exact axis.
    bool holds(double lo, double hi) const { return exact() && lo >= low && hi <= low + width; }
    // A path not folded, between lo and hi.
    void bound(double lo, double hi)
    {
        double cMin, cMax;
        right(cMin, cMax);
        // An end stays exact where the path cannot pass it.
        const bool lExact = lowExact && lo >= lowMin, hExact = exact() && hi <= cMin;
        set(lExact, lExact ? lowMin : std::min(lowMin, lo), lExact ? lowMin : std::min(lowMax, hi), hExact,
            hExact ? cMin : std::max(cMin, lo), hExact ? cMin : std::max(cMax, hi));
    }
};

// The range of a group folded at `group` (its translation then added to each path, byAddition),
// from the members' extremes at the reference's placement: only the members that can hold an
// extreme, or change the union on the way (the order of the unions sets the last bits), are
// folded by `fold(i, spans)`, exactly as a full fold folds them; `folded` keeps them for the next
// fold at the same `group`. False when the reference cannot tell (a matrix near flat or not
// finite, most members candidates): the caller folds every member.
template <class Fold>
bool rangeThroughReference(const RangeReference& ref, size_t count, const Matrix2d& group, bool byAddition, double tx,
                           double ty, std::shared_ptr<const FoldedMembers>& folded, const Fold& fold,
                           Rect2dConcept& out)
{
    using Span = ShapeEntity::RangeSpan;
    if (ref.first.size() != count + 1)
        return false;
    const auto unite = [&](size_t from, size_t to, Rect2dConcept& range) {
        for (size_t k = from; k < to; ++k)
            range = range.united(foldedRect((*ref.spans)[k], byAddition, tx, ty));
    };
    if (group == ref.matrix) {
        // At the reference's own placement every path's extremes are known.
        Rect2dConcept range;
        unite(0, ref.spans->size(), range);
        out = range;
        return true;
    }
    bool invertible = false;
    const Matrix2d back = ref.matrix.inverted(&invertible);
    // A placement near flat loses the points' digits: what it kept cannot bound them.
    if (!invertible || !(linearNorm(ref.matrix) * linearNorm(back) <= 1e4))
        return false;
    const Matrix2d t = back * group;
    // Rounding of the reference's points, their way back and forth, of the fold's own points:
    // each some ulps of the greatest magnitude met, far within this.
    const double shift = std::abs(ref.matrix.m[4]) + std::abs(ref.matrix.m[5]);
    const double slack = 1e-9
                             * ((linearNorm(t) + linearNorm(back) * linearNorm(group)) * (ref.extent + shift)
                                + std::abs(t.m[4]) + std::abs(t.m[5]) + std::abs(group.m[4]) + std::abs(group.m[5])
                                + (byAddition ? std::abs(tx) + std::abs(ty) : 0.0))
                         + 1e-300;
    if (!std::isfinite(slack)
        || !std::all_of(std::begin(t.m), std::end(t.m), [](double v) { return std::isfinite(v); }))
        return false;
    const auto box = [&](size_t i, param::ExtentBox& b) {
        const uint32_t from = ref.first[i], to = ref.first[i + 1];
        if (from == to)
            return false;
        const Span& s = (*ref.spans)[from];
        b = param::ExtentBox {s.minX, s.minY, s.maxX, s.maxY};
        for (uint32_t k = from + 1; k < to; ++k) {
            const Span& o = (*ref.spans)[k];
            b.minX = std::min(b.minX, o.minX);
            b.minY = std::min(b.minY, o.minY);
            b.maxX = std::max(b.maxX, o.maxX);
            b.maxY = std::max(b.maxY, o.maxY);
        }
        return true;
    };
    // At the same `group` as the last fold (a move after a scale or a turn) the candidates are
    // those folded then.
    const bool again = folded && folded->group == group;
    std::vector<uint32_t> candidates;
    if (!again)
        param::extremeCandidates(count, box, linearPart(t), slack, candidates);
    if (candidates.size() * 2 > count)
        return false;

    std::shared_ptr<const FoldedMembers> known = folded;
    if (!again) {
        auto none = std::make_shared<FoldedMembers>();
        none->group = group;
        known = std::move(none);
    }
    bool sound = true;
    const auto finite = [](const Span& s) {
        return std::isfinite(s.minX) && std::isfinite(s.minY) && std::isfinite(s.maxX) && std::isfinite(s.maxY);
    };
    // Folds member i into `into` (after every member before it): false unless it gives the
    // reference's paths, each finite (else the fold of every member decides).
    std::vector<Span> spans;
    const auto foldOne = [&](uint32_t i, FoldedMembers& into) {
        spans.clear();
        fold(i, spans);
        into.members.push_back(i);
        into.spans.insert(into.spans.end(), spans.begin(), spans.end());
        into.first.push_back(static_cast<uint32_t>(into.spans.size()));
        sound = sound && spans.size() == ref.first[i + 1] - ref.first[i]
                && std::all_of(spans.begin(), spans.end(), finite);
        return sound;
    };
    // Adds the members of `extra` (ascending, none known yet) to `known`.
    const auto merge = [&](const FoldedMembers& extra) {
        if (extra.members.empty())
            return;
        auto merged = std::make_shared<FoldedMembers>();
        merged->group = group;
        const auto keep = [&](const FoldedMembers& from, size_t at) {
            merged->members.push_back(from.members[at]);
            merged->spans.insert(merged->spans.end(), from.spans.begin() + from.first[at],
                                 from.spans.begin() + from.first[at + 1]);
            merged->first.push_back(static_cast<uint32_t>(merged->spans.size()));
        };
        size_t j = 0, k = 0;
        while (j < known->members.size() || k < extra.members.size()) {
            if (k == extra.members.size() || (j < known->members.size() && known->members[j] < extra.members[k]))
                keep(*known, j++);
            else
                keep(extra, k++);
        }
        known = std::move(merged);
    };
    // Folds the members at `which` (ascending) not folded yet.
    const auto foldAll = [&](const std::vector<uint32_t>& which) {
        FoldedMembers extra;
        size_t k = 0;
        for (uint32_t i : which) {
            while (k < known->members.size() && known->members[k] < i)
                ++k;
            if ((k == known->members.size() || known->members[k] != i) && !foldOne(i, extra))
                return false;
        }
        merge(extra);
        return true;
    };
    if (!foldAll(candidates))
        return false;

    // Unites the paths in their order: folded ones as they are, the others by their bounds
    // (an axis past its strictFrom folds those that may move an end). False when a fold cannot
    // be told so.
    bool any = false;
    const auto pass = [&](FoldAxis& x, FoldAxis& y) {
        any = false;
        size_t k = 0;
        FoldedMembers late;
        const auto takeKnown = [&](const Span* s, size_t n) {
            for (size_t p = 0; p < n; ++p) {
                const Rect2dConcept r = foldedRect(s[p], byAddition, tx, ty);
                if (!any) {
                    x.start(r.origin.x(), r.size.x());
                    y.start(r.origin.y(), r.size.y());
                    any = true;
                    continue;
                }
                x.take(r.origin.x(), r.size.x());
                y.take(r.origin.y(), r.size.y());
            }
        };
        for (uint32_t i = 0; i < count; ++i) {
            const bool wasX = x.exact(), wasY = y.exact();
            const uint32_t paths = ref.first[i + 1] - ref.first[i];
            param::ExtentBox b;
            if (k < known->members.size() && known->members[k] == i) {
                takeKnown(known->spans.data() + known->first[k], known->first[k + 1] - known->first[k]);
                ++k;
            } else if (box(i, b)) {
                // Where the member's points go: the corners of its box carried over, and the slack.
                const auto bounds = [&](double a, double c, double shiftBy, double& lo, double& hi) {
                    const double x0 = a * b.minX, x1 = a * b.maxX, y0 = c * b.minY, y1 = c * b.maxY;
                    lo = std::min(x0, x1) + std::min(y0, y1) + shiftBy - slack;
                    hi = std::max(x0, x1) + std::max(y0, y1) + shiftBy + slack;
                };
                double loX, hiX, loY, hiY;
                bounds(t.m[0], t.m[2], t.m[4] + (byAddition ? tx : 0.0), loX, hiX);
                bounds(t.m[1], t.m[3], t.m[5] + (byAddition ? ty : 0.0), loY, hiY);
                if (!std::isfinite(loX) || !std::isfinite(hiX) || !std::isfinite(loY) || !std::isfinite(hiY))
                    return false;
                const bool strictX = i >= x.strictFrom, strictY = i >= y.strictFrom;
                for (uint32_t p = 0; p < paths; ++p) {
                    if ((strictX || strictY)
                        && (!any || (strictX && !x.holds(loX, hiX)) || (strictY && !y.holds(loY, hiY)))) {
                        if (!foldOne(i, late))
                            return false;
                        takeKnown(late.spans.data() + late.first[late.members.size() - 1] + p, paths - p);
                        break;
                    }
                    if (!any) {
                        x.startUnsure(loX, hiX);
                        y.startUnsure(loY, hiY);
                        any = true;
                        continue;
                    }
                    x.bound(loX, hiX);
                    y.bound(loY, hiY);
                }
            }
            if (wasX && !x.exact())
                x.brokenBy = i;
            if (wasY && !y.exact())
                y.brokenBy = i;
        }
        merge(late);
        return true;
    };
    // Lazily first: a member that may have moved an end matters only if no folded path settles
    // that end after it. An axis left unsure is united again, exact from the member that last
    // made it unsure on: till there the same steps settle it again, from there what may move an
    // end is folded.
    FoldAxis x, y;
    for (int round = 0; round < 2; ++round) {
        if (!pass(x, y))
            return false;
        if (x.exact() && y.exact()) {
            out = any ? Rect2dConcept(x.low, y.low, x.width, y.width) : Rect2dConcept();
            folded = known;
            return true;
        }
        const uint32_t strictX = x.exact() ? x.strictFrom : x.brokenBy, strictY = y.exact() ? y.strictFrom : y.brokenBy;
        x = FoldAxis();
        y = FoldAxis();
        x.strictFrom = strictX;
        y.strictFrom = strictY;
    }
    return false;
}

} // namespace

bool ShapeEntity::movedRange(Rect2dConcept& out) const
{
    // A translation that places every point by an addition: a zero one leaves points as they are
    // (no rounding, signed zeros).
    const double tx = m_matrix.m[4], ty = m_matrix.m[5];
    if (tx == 0.0 || ty == 0.0)
        return false;
    const Cache* c = m_cache.get();
    if (!c || c->placementStamp == m_placementRevision || !(c = spannedCache()))
        return false;
    // The range as bounds() unites the placed paths: each path's extremes are its unplaced ones
    // plus the translation.
    Rect2dConcept range;
    if (c->oneSpan)
        range = rangeAt(c->single, tx, ty);
    for (const Cache::Span& span : c->spans)
        range = range.united(spanRect(span, tx, ty));
    out = range;
    return true;
}

bool ShapeEntity::rangeSpan(RangeSpan& out) const
{
    const Cache* c = spannedCache();
    if (!c || !c->oneSpan)
        return false;
    out = c->single;
    return true;
}

Rect2dConcept ShapeEntity::rangeAt(const RangeSpan& span, double tx, double ty)
{
    return Rect2dConcept().united(spanRect(span, tx, ty));
}

Rect2dConcept ShapeEntity::getRange() const
{
    if (m_type == kShapeGroup && !m_array->enable && !(supportFill() && m_fill->isFillEnabled())) {
        const uint64_t generation = Canvas2d::smoothGeneration();
        const uint64_t stamp = localStamp();
        const Cache* c = m_cache.get();
        const bool localOk = c && c->local && c->localStamp == stamp && c->generation == generation;
        if (!localOk) {
            if (c && c->rangeOnly && c->localStamp == stamp && c->generation == generation
                && c->placementStamp == m_placementRevision)
                return c->range;
            const double tx = m_matrix.m[4], ty = m_matrix.m[5];
            const Matrix2d linear = linearPart(m_matrix);
            // A cache of the range alone, for the members and placement as they are.
            const auto rangeCache = [&] {
                auto made = std::make_shared<Cache>();
                made->rangeOnly = true;
                made->localStamp = stamp;
                made->generation = generation;
                made->placementStamp = m_placementRevision;
                made->linear = linear;
                return made;
            };
            // A translation that places every point by an addition (neither part zero: see
            // movedRange): each member path's extremes are its unmoved ones plus it.
            const bool byAddition = tx != 0.0 && ty != 0.0;
            if (byAddition && c && c->rangeOnly && c->memberSpans && c->localStamp == stamp
                && c->generation == generation && c->linear == linear) {
                auto moved = rangeCache();
                moved->memberSpans = c->memberSpans;
                moved->reference = c->reference;
                moved->folded = c->folded;
                for (const RangeSpan& span : *moved->memberSpans)
                    moved->range = moved->range.united(spanRect(span, tx, ty));
                const Rect2dConcept range = moved->range;
                m_cache = std::move(moved);
                return range;
            }
            const ShapeList& members = static_cast<const GroupEntity&>(*this).members();
            // Members unchanged under a new linear part (a scale, a turn; an undo of one): the
            // range from the few members that can change it.
            if (c && c->rangeOnly && c->reference && c->localStamp == stamp && c->generation == generation) {
                const Matrix2d group = byAddition ? linear : m_matrix;
                std::shared_ptr<const FoldedMembers> folded = c->folded;
                Rect2dConcept range;
                const auto fold = [&](uint32_t i, std::vector<RangeSpan>& spans) {
                    RangeFold one;
                    one.group = group;
                    one.spans = &spans;
                    foldMember(*members[i], one);
                };
                if (rangeThroughReference(*c->reference, members.size(), group, byAddition, tx, ty, folded, fold,
                                          range)) {
                    auto fresh = rangeCache();
                    fresh->reference = c->reference;
                    fresh->folded = std::move(folded);
                    fresh->range = range;
                    m_cache = std::move(fresh);
                    return range;
                }
            }
            // A group without its own geometry yet: the range from its members' paths, placed as
            // the group's geometry would hold them and united path by path in the same order (so
            // the very same number), without the group's copy of every point (it waits until the
            // group's geometry is used; an imported drawing is placed by its range first).
            auto fresh = rangeCache();
            RangeFold fold;
            fold.group = byAddition ? linear : m_matrix;
            auto spans = std::make_shared<std::vector<RangeSpan>>();
            fold.spans = spans.get();
            auto reference = std::make_shared<RangeReference>();
            reference->matrix = fold.group;
            reference->first.reserve(members.size() + 1);
            reference->first.push_back(0);
            for (const ShapePtr& m : members) {
                foldMember(*m, fold);
                reference->first.push_back(static_cast<uint32_t>(spans->size()));
            }
            if (byAddition) {
                // The same unions of the same numbers as a fold at the translation.
                for (const RangeSpan& span : *spans)
                    fresh->range = fresh->range.united(spanRect(span, tx, ty));
                fresh->memberSpans = spans;
            } else {
                fresh->range = fold.range;
            }
            // Kept for a later scale or turn unless a number is not finite.
            double extent = 0.0;
            bool finite = spans->size() < std::numeric_limits<uint32_t>::max();
            for (const RangeSpan& span : *spans)
                for (double v : {span.minX, span.minY, span.maxX, span.maxY}) {
                    finite = finite && std::isfinite(v);
                    extent = std::max(extent, std::abs(v));
                }
            if (finite) {
                reference->spans = std::move(spans);
                reference->extent = extent;
                fresh->reference = std::move(reference);
            }
            const Rect2dConcept range = fresh->range;
            m_cache = std::move(fresh);
            return range;
        }
    }
    // A shape moved since its points were placed: its range without placing them (a moved
    // selection's extent reads every shape's).
    Rect2dConcept moved;
    if (movedRange(moved))
        return moved;
    ensureLogicPath();
    return m_cache->range;
}

void ShapeEntity::foldMember(const ShapeEntity& m, RangeFold& fold)
{
    // A plain member not built yet gives its paths without being built.
    if (m.isLogicPathDirty() && !m.m_array->enable && !(m.supportFill() && m.m_fill->isFillEnabled())) {
        fold.shape = m.m_matrix;
        if (m.foldLocalRange(fold))
            return;
    }
    fold.shape = Matrix2d();
    // Read through the view: a member's hatch kept apart is placed here, not copied.
    const LogicView view = m.logicView();
    for (size_t g = 0; g < view.size(); ++g)
        for (const PathF2d& p : view.group(g).paths) {
            if (!view.shifted(g)) {
                fold.add(p.points, p.kind);
                continue;
            }
            std::vector<PointF2d> placedPoints;
            placedPoints.reserve(p.points.size());
            for (const PointF2d& q : p.points)
                placedPoints.push_back(view.place(q));
            fold.add(placedPoints, p.kind);
        }
}

void ShapeEntity::RangeFold::add(const std::vector<PointF2d>& points, uint8_t kind)
{
    if (kind == kPathMove || kind == kPathConstruction || points.empty())
        return;
    const bool shapeIdentity = shape.isIdentity(), groupIdentity = group.isIdentity();
    const Matrix2d none; // bounds() maps by it too
    const auto at
        = [&](const PointF2d& p) { return none.map(placed(placed(p, shape, shapeIdentity), group, groupIdentity)); };
    PointF2d q = at(points.front());
    double minX = q.x(), minY = q.y(), maxX = minX, maxY = minY;
    for (size_t k = 1; k < points.size(); ++k) {
        q = at(points[k]);
        minX = std::min(minX, q.x());
        minY = std::min(minY, q.y());
        maxX = std::max(maxX, q.x());
        maxY = std::max(maxY, q.y());
    }
    unite(minX, minY, maxX, maxY);
}

void ShapeEntity::RangeFold::unite(double minX, double minY, double maxX, double maxY)
{
    if (spans)
        spans->push_back(RangeSpan {minX, minY, maxX, maxY});
    range = range.united(Rect2dConcept(minX, minY, maxX - minX, maxY - minY));
}

namespace {

// The extremes of a path of lines and cubics (one segment at least) with its points placed by
// `at`: those of the segments' end points, and of the points of each cubic flattened by
// `tolerance` whose control points reach outside their box. False when they are not all finite.
template <class At>
bool curveExtremes(const BezierPath& path, double tolerance, std::vector<PointF2d>& scratch, const At& at, double& minX,
                   double& minY, double& maxX, double& maxY)
{
    PointF2d q = at(path.segments.front().pts[0]);
    minX = q.x(), minY = q.y(), maxX = minX, maxY = minY;
    const auto take = [&](const PointF2d& p) {
        minX = std::min(minX, p.x());
        minY = std::min(minY, p.y());
        maxX = std::max(maxX, p.x());
        maxY = std::max(maxY, p.y());
    };
    for (const BezierSegment& s : path.segments) {
        take(at(s.pts[0]));
        take(at(s.endPoint()));
    }
    const auto inside
        = [&](const PointF2d& p) { return p.x() >= minX && p.x() <= maxX && p.y() >= minY && p.y() <= maxY; };
    for (const BezierSegment& s : path.segments) {
        if (s.degree != 3)
            continue;
        double lowX = s.pts[0].x(), lowY = s.pts[0].y(), highX = lowX, highY = lowY;
        for (int i = 1; i < 4; ++i) {
            lowX = std::min(lowX, s.pts[i].x());
            lowY = std::min(lowY, s.pts[i].y());
            highX = std::max(highX, s.pts[i].x());
            highY = std::max(highY, s.pts[i].y());
        }
        if (inside(at(PointF2d(lowX, lowY))) && inside(at(PointF2d(highX, highY))))
            continue;
        scratch.clear();
        s.flatten(tolerance, scratch);
        for (const PointF2d& p : scratch)
            take(at(p));
    }
    return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY);
}

} // namespace

void ShapeEntity::RangeFold::addBezier(const BezierPath& path, double tolerance)
{
    // A flattened cubic is its end points and points made by halving between points that are
    // control points or made so: a rounded half of two numbers never leaves the span between them,
    // so every point lies in the box of the controls. A matrix that maps x and y each on its own
    // keeps that order, point for point; a turned one may not, and quadratics are raised to cubics
    // by rounded thirds: those are flattened as before.
    const bool axisAligned = shape.m[1] == 0.0 && shape.m[2] == 0.0 && group.m[1] == 0.0 && group.m[2] == 0.0;
    if (!axisAligned || std::any_of(path.segments.begin(), path.segments.end(), [](const BezierSegment& s) {
            return s.degree != 1 && s.degree != 3;
        })) {
        BezierEntity::flattenPath(path, false, tolerance, scratch);
        add(scratch, kPathLine);
        return;
    }
    if (path.segments.empty())
        return;
    const bool shapeIdentity = shape.isIdentity(), groupIdentity = group.isIdentity();
    const Matrix2d none; // as add() maps
    double minX, minY, maxX, maxY;
    // Placed by two identities (an imported drawing's members in their new group), the points
    // are mapped by `none` alone: the same numbers, without the calls.
    const bool finite
        = shapeIdentity && groupIdentity
              ? curveExtremes(
                  path, tolerance, scratch, [&](const PointF2d& p) { return none.map(p); }, minX, minY, maxX, maxY)
              : curveExtremes(
                  path, tolerance, scratch,
                  [&](const PointF2d& p) {
                      return none.map(placed(placed(p, shape, shapeIdentity), group, groupIdentity));
                  },
                  minX, minY, maxX, maxY);
    if (!finite) {
        // Past the range of numbers the order above does not hold: as before.
        BezierEntity::flattenPath(path, false, tolerance, scratch);
        add(scratch, kPathLine);
        return;
    }
    unite(minX, minY, maxX, maxY);
}

SdkError ShapeEntity::buildLocalPathAt(MultiPathsConcept& out, double) const
{
    return buildLocalPath(out);
}

bool ShapeEntity::foldLocalRange(RangeFold&) const
{
    return false;
}

PointF2d ShapeEntity::getAnchorPoint() const
{
    const Rect2dConcept r = getRange();
    return r.isValid() ? r.center() : m_matrix.map(PointF2d(0.0, 0.0));
}

double ShapeEntity::getRotatedAngle() const
{
    return std::atan2(m_matrix.m[1], m_matrix.m[0]) * 180.0 / kGeomPi;
}

uint64_t ShapeEntity::geometryStamp() const
{
    return stamps().geometry;
}

uint64_t ShapeEntity::formStamp() const
{
    return stamps().form;
}

uint64_t ShapeEntity::localGeometryStamp() const
{
    return mixStamp(localStamp(), Canvas2d::smoothGeneration());
}

ShapeEntity::Stamps ShapeEntity::stamps() const
{
    // One look at the local geometry for both: a group's walks every member.
    const uint64_t local = localStamp(), generation = Canvas2d::smoothGeneration();
    Stamps out;
    out.geometry = mixStamp(mixStamp(local, m_placementRevision), generation);
    uint64_t h = mixStamp(local, m_formRevision);
    // Copies of an array are laid out from the placement: every move counts.
    if (m_array->enable)
        h = mixStamp(h, m_placementRevision);
    out.form = mixStamp(h, generation);
    return out;
}

uint64_t ShapeEntity::revision() const
{
    uint64_t r = m_revision + (m_userData.empty() ? 0 : utils::jsonFingerprint(m_userData));
    for (const ShapePtr& member : getSubShapeList())
        if (member)
            r += member->revision();
    return r;
}

// ---- transforms

bool ShapeEntity::acceptsTransform(const Matrix2dConcept<double>& t)
{
    return isFinite(t) && t.determinant() != 0.0;
}

SdkError ShapeEntity::transform(const Matrix2dConcept<double>& t)
{
    if (!acceptsTransform(t))
        return kErrIllegalParam;
    return changeMatrix(m_matrix * t);
}

SdkError ShapeEntity::translate(double dx, double dy)
{
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return kErrIllegalParam;
    return transform(Matrix2d::fromTranslate(dx, dy));
}

SdkError ShapeEntity::scaleEx(double sx, double sy, PointF2d base)
{
    if (!std::isfinite(sx) || !std::isfinite(sy) || sx == 0.0 || sy == 0.0 || !std::isfinite(base.x())
        || !std::isfinite(base.y()))
        return kErrIllegalParam;
    return transform(Matrix2d::fromTranslate(-base.x(), -base.y()) * Matrix2d::fromScale(sx, sy)
                     * Matrix2d::fromTranslate(base.x(), base.y()));
}

SdkError ShapeEntity::rotateEx(double sinA, double cosA, PointF2d centre)
{
    const double h = std::hypot(sinA, cosA);
    if (!std::isfinite(h) || h == 0.0 || !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return kErrIllegalParam;
    const double s = sinA / h, c = cosA / h;
    return transform(Matrix2d::fromTranslate(-centre.x(), -centre.y()) * Matrix2d(c, s, -s, c, 0.0, 0.0)
                     * Matrix2d::fromTranslate(centre.x(), centre.y()));
}

SdkError ShapeEntity::rotate(double degrees, PointF2d centre)
{
    if (!std::isfinite(degrees))
        return kErrIllegalParam;
    double c = 1.0, s = 0.0;
    cosSinDeg(degrees, c, s);
    return rotateEx(s, c, centre);
}

SdkError ShapeEntity::shearEx(double tanX, double tanY, PointF2d centre)
{
    constexpr double kMaxTan = 1e6;
    if (!std::isfinite(tanX) || !std::isfinite(tanY) || std::fabs(tanX) > kMaxTan || std::fabs(tanY) > kMaxTan
        || !std::isfinite(centre.x()) || !std::isfinite(centre.y()))
        return kErrIllegalParam;
    return transform(Matrix2d::fromTranslate(-centre.x(), -centre.y()) * Matrix2d::fromShear(tanX, tanY)
                     * Matrix2d::fromTranslate(centre.x(), centre.y()));
}

SdkError ShapeEntity::mirror(bool flipY, bool flipX, PointF2d centre)
{
    if (!flipY && !flipX)
        return kErrSuccess;
    return scaleEx(flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0, centre);
}

// ---- copies

bool ShapeEntity::isSameClass(const ShapeEntity& other) const
{
    return typeid(*this) == typeid(other);
}

ShapeEntity& ShapeEntity::operator=(const ShapeEntity& other)
{
    assign(other);
    return *this;
}

SdkError ShapeEntity::assign(const ShapeEntity& other)
{
    if (&other == this)
        return kErrSuccess;
    if (!isSameClass(other))
        return kErrTypeMismatch;
    copyContent(other);
    return kErrSuccess;
}

void ShapeEntity::copyContent(const ShapeEntity& other)
{
    m_type = other.m_type;
    m_name = other.m_name;
    m_penNo = other.m_penNo;
    m_userData = other.m_userData;
    m_userDataStamp = other.m_userDataStamp;
    m_matrix = other.m_matrix;
    if (m_ownerTurns && &*m_fill != &*other.m_fill && m_fill->isFillEnabled() != other.m_fill->isFillEnabled())
        m_ownerTurns->m_fills.fetch_add(1, std::memory_order_relaxed);
    m_fill = other.m_fill;
    m_array = other.m_array;
    m_rare = other.m_rare ? std::make_unique<Rare>(*other.m_rare) : nullptr;
    m_geomRevision = other.m_geomRevision;
    m_placementRevision = other.m_placementRevision;
    m_formRevision = other.m_formRevision;
    m_cache = frozenCache(other.m_cache);
    m_lastError = other.m_lastError;
    touch();
}

void ShapeEntity::finishClone(bool keepId)
{
    if (!keepId)
        regenerateUuid();
}

// ---- document record

void ShapeEntity::collectKeys(std::vector<std::string>& keys) const
{
    for (const char* k : {"type", "id", "name", "pen", "matrix", "user", "fill", "array", "dataSources"})
        keys.emplace_back(k);
}

void ShapeEntity::saveFields(JsonObject&) const
{
}

SdkError ShapeEntity::loadFields(const JsonObject&)
{
    return kErrSuccess;
}

namespace {

// The records of a default hatch and array, which a shape leaves out of its own record.
const JsonObject& defaultRecord(const FillParam&)
{
    static const JsonObject record = [] {
        JsonObject o;
        FillParam().save(o);
        return o;
    }();
    return record;
}

const JsonObject& defaultRecord(const ArrayParam&)
{
    static const JsonObject record = [] {
        JsonObject o;
        ArrayParam().save(o);
        return o;
    }();
    return record;
}

// Writes `param` under `key` unless it is the default (two records are equal when they write
// the same JSON); written once and moved in, as a document's save does this for every shape.
template <class P> void saveUnlessDefault(JsonObject& obj, const char* key, const P& param)
{
    JsonObject record;
    param.save(record);
    if (!(record == defaultRecord(param)))
        obj.setValue(key, JsonValue(std::move(record)));
}

// Reads settings a shape may share into a copy of its own; false for a malformed record.
template <class P> bool loadShared(const JsonValue& v, SharedConst<P>& param)
{
    if (v.type() != JsonValue::Object)
        return false;
    P loaded = *param;
    const bool bad = loaded.load(v.toObject());
    param = SharedConst<P>(loaded);
    return !bad;
}

} // namespace

void ShapeEntity::save(JsonObject& obj) const
{
    saveRecord(obj, [this](JsonObject& o) { saveFields(o); });
}

bool ShapeEntity::saveStreamed(utils::JsonRecordWriter& out) const
{
    JsonObject record;
    save(record);
    return out.record(record);
}

void ShapeEntity::saveRecord(JsonObject& obj, const std::function<void(JsonObject&)>& fields) const
{
    obj.set("type", static_cast<int>(m_type));
    obj.set("id", uuid());
    obj.set("name", m_name);
    obj.set("pen", static_cast<int>(m_penNo));
    JsonArray matrix;
    matrix.reserve(6);
    for (double v : m_matrix.m)
        matrix.append(JsonValue(v));
    obj.setValue("matrix", JsonValue(std::move(matrix)));
    obj.set("user", m_userData);
    saveUnlessDefault(obj, "fill", *m_fill);
    saveUnlessDefault(obj, "array", *m_array);
    if (!getDataSources().empty()) {
        JsonArray ids;
        for (const std::string& id : getDataSources())
            ids.append(JsonValue(id));
        obj.setValue("dataSources", JsonValue(std::move(ids)));
    }
    fields(obj);
    if (m_rare)
        for (const auto& item : m_rare->extra.items())
            if (!obj.contains(item.first.c_str()))
                obj.setValue(item.first.c_str(), item.second);
}

SdkError ShapeEntity::readCommon(const JsonObject& obj)
{
    ShapeFieldReader r(obj);
    r.read("name", m_name);
    r.read("pen", m_penNo);
    if (const JsonValue* v = r.value("matrix")) {
        std::vector<double> m;
        if (!doublesFromJson(*v, m) || m.size() != 6)
            return kErrIllegalShape;
        const Matrix2d matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
        if (matrix.determinant() == 0.0 || !std::isfinite(matrix.determinant()))
            return kErrIllegalShape;
        m_matrix = matrix;
    }
    if (const JsonValue* v = r.value("user")) {
        if (v->type() != JsonValue::Object)
            return kErrIllegalShape;
        m_userData = v->toObject();
        m_userDataStamp = nextUserDataStamp();
    }
    if (const JsonValue* v = r.value("fill"))
        if (!loadShared(*v, m_fill))
            return kErrIllegalShape;
    if (const JsonValue* v = r.value("array"))
        if (!loadShared(*v, m_array))
            return kErrIllegalShape;
    if (const JsonValue* v = r.value("dataSources")) {
        if (v->type() != JsonValue::Array)
            return kErrIllegalShape;
        std::vector<std::string> ids;
        for (const JsonValue& e : v->toArray().items()) {
            if (e.type() != JsonValue::String)
                return kErrIllegalShape;
            ids.push_back(e.toString());
        }
        rare().dataSources = std::move(ids);
        dropRareIfEmpty();
    }
    if (const JsonValue* v = r.value("id")) {
        if (v->type() != JsonValue::String)
            return kErrIllegalShape;
    }
    return r.error();
}

SdkError ShapeEntity::readFields(const JsonObject& obj, const ShapeReading&)
{
    return loadFields(obj);
}

SdkError ShapeEntity::load(const JsonObject& obj)
{
    return loadRecord(obj, ShapeReading(), false);
}

SdkError ShapeEntity::load(const JsonObject& obj, const ShapeReading& reading)
{
    return loadRecord(obj, reading, false);
}

SdkError ShapeEntity::loadRecord(const JsonObject& obj, const ShapeReading& reading, bool fresh)
{
    const JsonValue* type = obj.value("type");
    if (!type || type->type() != JsonValue::Int)
        return kErrIllegalShape;
    if (type->toInt() != static_cast<int64_t>(m_type))
        return kErrIllegalShapeType;

    // Read into a copy first so a malformed record leaves this shape as it was.
    ShapePtr copy;
    ShapeEntity* target = this;
    if (!fresh) {
        copy = clone(true);
        target = copy.get();
    }
    if (const SdkError e = target->readCommon(obj))
        return e;
    if (const SdkError e = target->readFields(obj, reading))
        return e;
    std::vector<std::string> known;
    target->collectKeys(known);
    utils::JsonObject extra = utils::unknownKeys(obj, known);
    if (!extra.empty() || target->m_rare) {
        target->rare().extra = std::move(extra);
        target->dropRareIfEmpty();
    }
    target->geometryChanged();
    target->placementChanged();
    if (copy)
        copyContent(*copy);
    if (const JsonValue* id = obj.value("id"))
        if (!id->toString().empty())
            setShapeUuid(*this, id->toString());
    return kErrSuccess;
}

// ---- icon shapes

SdkError VirtualEntity::buildLocalPath(MultiPathsConcept& out) const
{
    const double h = kIconSize / 2.0;
    PathF2d frame;
    frame.kind = kPathFrame;
    frame.points = {{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
    PathsConcept g;
    g.paths.push_back(std::move(frame));
    out.groups.push_back(std::move(g));
    return kErrSuccess;
}

void sdk::detail::setShapeUuid(utils::Uuid& shape, const std::string& id)
{
    shape.setUuid(id);
}
