// Offsets of regions and bands around open paths.

#include "geom/clipper_util.h"

#include <algorithm>
#include <exception>

using namespace sdk::detail;

namespace {

constexpr double kMiterLimit = 2.0;

ClipperLib::JoinType joinOf(OffsetJointType joint)
{
    switch (joint) {
    case kJointRound:
        return ClipperLib::jtRound;
    case kJointOblique:
        return ClipperLib::jtSquare;
    default:
        return ClipperLib::jtMiter;
    }
}

// Clipper's arc tolerance is in integer units; a tolerance too fine would make huge rings.
double arcTolerance(double toleranceMm)
{
    return std::max(0.001, std::isfinite(toleranceMm) ? toleranceMm : 0.01) * kClipScale;
}

bool finiteDelta(double delta)
{
    return std::isfinite(delta) && std::fabs(delta) <= PathOps::kMaxCoordinate;
}

} // namespace

namespace PathOps {

SdkError offset(const Rings& region, double delta, OffsetJointType joint, double tolerance, Rings& out)
{
    out.clear();
    if (!finiteDelta(delta))
        return kErrIllegalParam;
    std::vector<ClipperLib::Paths> islands;
    if (!regionIslands(region, islands))
        return kErrOutOfRange;
    if (islands.empty())
        return kErrSuccess;
    // Each island is offset on its own: one offset of a whole text makes every glyph's rings cross
    // every neighbour's, and that single union costs seconds. Shrunk islands stay apart; grown ones
    // are united afterwards, which gives the same region, as growing distributes over a union.
    ClipperLib::Paths result;
    try {
        ClipperLib::Paths grown;
        for (const ClipperLib::Paths& island : islands) {
            ClipperLib::ClipperOffset co(kMiterLimit, arcTolerance(tolerance));
            co.AddPaths(island, joinOf(joint), ClipperLib::etClosedPolygon);
            ClipperLib::Paths part;
            co.Execute(part, delta * kClipScale);
            for (ClipperLib::Path& p : part)
                (delta > 0.0 && islands.size() > 1 ? grown : result).push_back(std::move(p));
        }
        if (!grown.empty()) {
            ClipperLib::Clipper c;
            c.AddPaths(grown, ClipperLib::ptSubject, true);
            c.Execute(ClipperLib::ctUnion, result, ClipperLib::pftPositive, ClipperLib::pftPositive);
        }
    } catch (const std::exception&) {
        return kErrFailed;
    }
    fromClipPaths(result, out);
    return kErrSuccess;
}

SdkError offsetOpen(const std::vector<Polyline>& paths, double delta, OffsetJointType joint, double tolerance,
                    Rings& out)
{
    out.clear();
    if (!finiteDelta(delta) || delta <= 0.0)
        return kErrIllegalParam;
    ClipperLib::Paths open;
    for (const Polyline& p : paths) {
        ClipperLib::Path cp;
        if (!toClipPath(p, false, cp))
            return kErrOutOfRange;
        if (cp.size() >= 2)
            open.push_back(std::move(cp));
    }
    if (open.empty())
        return kErrSuccess;
    ClipperLib::Paths result;
    try {
        ClipperLib::ClipperOffset co(kMiterLimit, arcTolerance(tolerance));
        co.AddPaths(open, joinOf(joint), ClipperLib::etOpenButt);
        co.Execute(result, delta * kClipScale);
    } catch (const std::exception&) {
        return kErrFailed;
    }
    fromClipPaths(result, out);
    return kErrSuccess;
}

} // namespace PathOps
