// Spirals laid into a rectangular outline.

#include "shape/Entities.h"

#include "geom/curves.h"
#include "shape/Canvas2d.h"
#include "shape_json.h"
#include "shape_private.h"

#include <algorithm>
#include <cmath>

using utils::JsonObject;
using utils::JsonValue;
using namespace sdk::detail;

namespace {

// Upper limit on the worst-case turn count that buildLocalPath accepts. It estimates turns as
// (outer - inner) / minDistance and refuses larger ratios with kErrOutOfRange before any turn is
// generated.
constexpr double kMaxTurns = 100000.0;

// Gives the spiral a 10 by 10 rectangle, so m_outline points at a rectangle from construction on.
// The constructor and changeOutlineShape(null) both rely on it, and the rest of the class
// dereferences m_outline without a null check.
std::shared_ptr<RectangleEntity> defaultOutline()
{
    auto r = std::make_shared<RectangleEntity>();
    r->changeWidth(10.0);
    r->changeHeight(10.0);
    return r;
}

// Zero passes here, because a radius or increment of 0 is meaningful. The two distances divide or
// bound the pitch, so their setters test for strictly positive values instead.
bool validLength(double v)
{
    return std::isfinite(v) && v >= 0.0;
}

// Appends the turn from radius r0 to r1 over `sweep` radians starting at angle a0 (outward: the
// angle grows), flattened to `tol`; the start point is assumed present.
void appendTurn(std::vector<PointF2d>& out, const PointF2d& c, double a0, double r0, double r1, double sweep,
                double tol)
{
    // Written as a negated comparison so that a NaN sweep also returns without adding points.
    if (!(sweep > 0.0))
        return;
    // The second term caps a chord at pi/8 radians, so a full turn has at least 16 chords even
    // when the tolerance would allow fewer on a small radius. The larger of the two radii drives
    // the tolerance-based count.
    const int n = std::max(arcSegmentCount(std::max(r0, r1), sweep, tol), int(std::ceil(sweep / (kGeomPi / 8.0))));
    // Starts at k = 1 because the start point is already in the list; starting at 0 would
    // duplicate the joint between consecutive turns. At k = n the fraction is exactly 1, so the
    // turn ends at r1.
    for (int k = 1; k <= n; ++k) {
        const double f = double(k) / n;
        const double a = a0 + sweep * f;
        const double r = r0 + (r1 - r0) * f;
        out.emplace_back(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
    }
}

} // namespace

SpiralEntity::SpiralEntity(const std::string& name)
    : RealEntity(kShapeSpiral, name)
    , m_outline(defaultOutline())
{
}

// The outline is held by shared_ptr, so a memberwise copy would leave two spirals sharing one
// rectangle. Cloning it gives the copy its own.
SpiralEntity::SpiralEntity(const SpiralEntity& other)
    : RealEntity(other)
    , m_d(other.m_d)
    , m_outline(std::static_pointer_cast<RectangleEntity>(other.m_outline->clone(true)))
{
}

ShapePtr SpiralEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<SpiralEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// The setters follow one pattern: reject a bad value without touching state, then call
// geometryChanged only if the stored value really differs. Setting the current value again
// therefore succeeds and signals nothing.
SdkError SpiralEntity::changeDistType(SpiralDistType type)
{
    if (type != kSpiralDistConstant && type != kSpiralDistGrowing && type != kSpiralDistShrinking)
        return kErrIllegalParam;
    if (type != m_d.distType) {
        m_d.distType = type;
        geometryChanged();
    }
    return kErrSuccess;
}

SdkError SpiralEntity::changeDirType(SpiralDirType type)
{
    if (type != kSpiralInward && type != kSpiralOutward)
        return kErrIllegalParam;
    if (type != m_d.dirType) {
        m_d.dirType = type;
        geometryChanged();
    }
    return kErrSuccess;
}

SdkError SpiralEntity::changeMinRadius(double radius)
{
    if (!validLength(radius))
        return kErrIllegalParam;
    if (radius != m_d.minRadius) {
        m_d.minRadius = radius;
        geometryChanged();
    }
    return kErrSuccess;
}

SdkError SpiralEntity::changeMinDistance(double distance)
{
    // Zero is refused because buildLocalPath divides by this value and advances the radius by it;
    // a zero pitch would never reach the outer radius.
    if (!std::isfinite(distance) || distance <= 0.0)
        return kErrIllegalParam;
    if (distance != m_d.minDistance) {
        m_d.minDistance = distance;
        geometryChanged();
    }
    return kErrSuccess;
}

// May be set below minDistance without an error. buildLocalPath raises it to minDistance when it
// computes maxPitch, so the two setters can be called in either order.
SdkError SpiralEntity::changeMaxDistance(double distance)
{
    if (!std::isfinite(distance) || distance <= 0.0)
        return kErrIllegalParam;
    if (distance != m_d.maxDistance) {
        m_d.maxDistance = distance;
        geometryChanged();
    }
    return kErrSuccess;
}

SdkError SpiralEntity::changeDistIncreasement(double increment)
{
    if (!validLength(increment))
        return kErrIllegalParam;
    if (increment != m_d.distIncreasement) {
        m_d.distIncreasement = increment;
        geometryChanged();
    }
    return kErrSuccess;
}

void SpiralEntity::changeOuterRingCount(uint8_t count)
{
    if (count != m_d.outerRingCount) {
        m_d.outerRingCount = count;
        geometryChanged();
    }
}

void SpiralEntity::changeInnerRingCount(uint8_t count)
{
    if (count != m_d.innerRingCount) {
        m_d.innerRingCount = count;
        geometryChanged();
    }
}

// Stores a clone, so later edits to the caller's rectangle do not reach the spiral. Null restores
// the default outline. There is no equality test, so geometryChanged runs on every call.
void SpiralEntity::changeOutlineShape(const std::shared_ptr<RectangleEntity>& outline)
{
    m_outline = outline ? std::static_pointer_cast<RectangleEntity>(outline->clone(true)) : defaultOutline();
    geometryChanged();
}

// Returns a detached clone. Changing it has no effect on the spiral until it is passed back
// through changeOutlineShape, which is where geometryChanged is raised.
std::shared_ptr<RectangleEntity> SpiralEntity::getOutlineShape() const
{
    return std::static_pointer_cast<RectangleEntity>(m_outline->clone(true));
}

void SpiralEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    // The cast is unchecked, so the caller must pass another SpiralEntity.
    const auto& o = static_cast<const SpiralEntity&>(other);
    m_d = o.m_d;
    m_outline = std::static_pointer_cast<RectangleEntity>(o.m_outline->clone(true));
}

// Adds one group to out, holding the rings parallel to the outline and a single polyline for the
// inner circles plus the spiral. The geometry is first built from the centre outwards, then
// ordered for the chosen direction. An outline without valid bounds yields an empty group and
// success; too many turns return an error with out untouched.
SdkError SpiralEntity::buildLocalPath(MultiPathsConcept& out) const
{
    const double tol = Canvas2d::smoothTolerance();
    const MultiPathsConcept& outlinePath = m_outline->getLogicPath();
    const Rect2dConcept box = outlinePath.bounds();
    PathsConcept g;
    if (!box.isValid()) {
        out.groups.push_back(std::move(g));
        return kErrSuccess;
    }
    const PointF2d c = box.center();
    const double pitch0 = m_d.minDistance;

    // Rings parallel to the outline, outermost first.
    std::vector<std::vector<PointF2d>> rings;
    if (!outlinePath.groups.empty() && !outlinePath.groups.front().paths.empty()) {
        const std::vector<PointF2d>& outline = outlinePath.groups.front().paths.front().points;
        for (int k = 0; k < m_d.outerRingCount; ++k) {
            // The outermost ring is the outline itself, copied point for point rather than passed
            // through the offset routine.
            if (k == 0) {
                rings.push_back(outline);
                continue;
            }
            std::vector<std::vector<PointF2d>> inset = offsetClosedPolygon(outline, -pitch0 * k);
            // Once an inset has shrunk to nothing, deeper ones are not tried, so fewer rings than
            // outerRingCount may result.
            if (inset.empty())
                break;
            for (auto& r : inset)
                rings.push_back(std::move(r));
        }
    }

    // The spiral, built from the inside out: turn k (k = 0 innermost) has pitch p_k.
    const double outer = std::min(box.width(), box.height()) / 2.0 - pitch0 * m_d.outerRingCount;
    const double inner = m_d.minRadius;
    std::vector<PointF2d> spiral;
    // The small tolerance lets the circles through when the inner radius equals the outer one
    // apart from rounding. In that case the circles are drawn but the block below adds no turns.
    if (inner > 0.0 && m_d.innerRingCount > 0 && inner <= std::max(outer, 0.0) + 1e-12) {
        spiral.emplace_back(c.x() + inner, c.y());
        appendTurn(spiral, c, 0.0, inner, inner, 2.0 * kGeomPi * m_d.innerRingCount, tol);
    }
    if (outer > inner) {
        // Keeps maxPitch at or above pitch0. Every pitch chosen in the loop is then at least
        // pitch0, which makes the ratio tested next an upper bound on the number of turns.
        const double maxPitch = std::max(m_d.maxDistance, pitch0);
        if ((outer - inner) / pitch0 > kMaxTurns)
            return kErrOutOfRange;
        if (spiral.empty())
            spiral.emplace_back(c.x() + inner, c.y());
        double r = inner;
        // Continues from the angle where the inner circles ended, so the polyline carries on
        // without a jump. With a zero minimum radius no circles were drawn and the angle starts at
        // 0.
        double angle = 2.0 * kGeomPi * (m_d.minRadius > 0.0 ? m_d.innerRingCount : 0);
        int turn = 0;
        while (r < outer) {
            // With pitch0 1, increment 0.5 and maxPitch 2, growing gives 1, 1.5, 2, 2 and
            // shrinking gives 2, 1.5, 1, 1, counted from the centre. The constant type keeps
            // pitch0.
            double pitch = pitch0;
            if (m_d.distType == kSpiralDistGrowing)
                pitch = std::min(maxPitch, pitch0 + m_d.distIncreasement * turn);
            else if (m_d.distType == kSpiralDistShrinking)
                pitch = std::max(pitch0, maxPitch - m_d.distIncreasement * turn);
            const double next = std::min(outer, r + pitch);
            // The last turn is cut short in proportion to the radius left, so the slope stays that
            // of its pitch. From 0 to 5 with pitch 2 the radii are 2, 4, 5, and the final sweep is
            // half a turn.
            const double sweep = 2.0 * kGeomPi * (next - r) / pitch;
            appendTurn(spiral, c, angle, r, next, sweep, tol);
            angle += sweep;
            r = next;
            ++turn;
        }
    }

    // Built inside-out; the inward direction runs rings first, then the spiral to its centre.
    if (m_d.dirType == kSpiralInward) {
        std::reverse(spiral.begin(), spiral.end());
        for (auto& ring : rings) {
            PathF2d p;
            p.points = std::move(ring);
            g.paths.push_back(std::move(p));
        }
        if (!spiral.empty()) {
            PathF2d p;
            p.points = std::move(spiral);
            g.paths.push_back(std::move(p));
        }
    } else {
        if (!spiral.empty()) {
            PathF2d p;
            p.points = std::move(spiral);
            g.paths.push_back(std::move(p));
        }
        // Both the ring order and the points inside a ring are reversed, so the outward path is
        // the inward one travelled backwards.
        for (auto it = rings.rbegin(); it != rings.rend(); ++it) {
            PathF2d p;
            p.points.assign(it->rbegin(), it->rend());
            g.paths.push_back(std::move(p));
        }
    }
    out.groups.push_back(std::move(g));
    return kErrSuccess;
}

void SpiralEntity::saveFields(JsonObject& obj) const
{
    obj.set("DistType", static_cast<int>(m_d.distType));
    obj.set("DirType", static_cast<int>(m_d.dirType));
    obj.set("MinRadius", m_d.minRadius);
    obj.set("MinDistance", m_d.minDistance);
    obj.set("MaxDistance", m_d.maxDistance);
    obj.set("DistIncreasement", m_d.distIncreasement);
    obj.set("OuterRingCount", static_cast<int>(m_d.outerRingCount));
    obj.set("InnerRingCount", static_cast<int>(m_d.innerRingCount));
    JsonObject outline;
    m_outline->save(outline);
    obj.set("OutlineShape", outline);
}

SdkError SpiralEntity::loadFields(const JsonObject& obj)
{
    // Values are read into copies of the current state and stored only after the checks pass, so a
    // rejected record leaves the spiral as it was.
    Data d = m_d;
    ShapeFieldReader r(obj);
    uint8_t distType = d.distType, dirType = d.dirType;
    r.read("DistType", distType);
    r.read("DirType", dirType);
    r.read("MinRadius", d.minRadius);
    r.read("MinDistance", d.minDistance);
    r.read("MaxDistance", d.maxDistance);
    r.read("DistIncreasement", d.distIncreasement);
    r.read("OuterRingCount", d.outerRingCount);
    r.read("InnerRingCount", d.innerRingCount);
    // The two types are checked as plain integers, before the casts below turn them into enum
    // values.
    if (!r.ok() || distType > kSpiralDistShrinking || dirType > 1 || !validLength(d.minRadius) || d.minDistance <= 0.0
        || d.maxDistance <= 0.0 || !validLength(d.distIncreasement))
        return kErrIllegalShape;
    d.distType = SpiralDistType(distType);
    d.dirType = SpiralDirType(dirType);
    // Without an OutlineShape key the current outline stays. A given one is loaded into a fresh
    // rectangle, so a failure halfway cannot damage the one in use.
    std::shared_ptr<RectangleEntity> outline = m_outline;
    if (const JsonValue* v = r.value("OutlineShape")) {
        if (v->type() != JsonValue::Object)
            return kErrIllegalShape;
        outline = std::make_shared<RectangleEntity>();
        if (outline->load(v->toObject()))
            return kErrIllegalShape;
    }
    m_d = d;
    m_outline = outline;
    return kErrSuccess;
}

// The names here must match those in saveFields and loadFields; a new field has to be added in all
// three places.
void SpiralEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    keys.insert(keys.end(), {"DistType", "DirType", "MinRadius", "MinDistance", "MaxDistance", "DistIncreasement",
                             "OuterRingCount", "InnerRingCount", "OutlineShape"});
}
