// Regions in Clipper's integer geometry: cleaning, area and booleans.

#include "geom/clipper_util.h"

#include <exception>

namespace sdk::detail {

bool toClipPath(const PathOps::Polyline& in, bool closed, ClipperLib::Path& out)
{
    out.clear();
    out.reserve(in.size());
    for (const PointF2d& p : in) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || std::fabs(p.x()) > PathOps::kMaxCoordinate
            || std::fabs(p.y()) > PathOps::kMaxCoordinate)
            return false;
        const ClipperLib::IntPoint ip(toClipUnit(p.x()), toClipUnit(p.y()));
        if (out.empty() || !(out.back() == ip))
            out.push_back(ip);
    }
    if (closed && out.size() > 1 && out.front() == out.back())
        out.pop_back();
    return true;
}

bool toClipPaths(const PathOps::Rings& in, ClipperLib::Paths& out)
{
    out.clear();
    out.reserve(in.size());
    for (const PathOps::Ring& r : in) {
        ClipperLib::Path p;
        if (!toClipPath(r, true, p))
            return false;
        if (p.size() >= 3)
            out.push_back(std::move(p));
    }
    return true;
}

PathOps::Ring fromClipRing(const ClipperLib::Path& in)
{
    PathOps::Ring ring;
    ring.reserve(in.size() + 1);
    for (const ClipperLib::IntPoint& ip : in)
        ring.emplace_back(double(ip.X) / kClipScale, double(ip.Y) / kClipScale);
    if (!ring.empty())
        ring.push_back(ring.front());
    return ring;
}

void fromClipPaths(const ClipperLib::Paths& in, PathOps::Rings& out)
{
    out.clear();
    out.reserve(in.size());
    for (const ClipperLib::Path& p : in)
        if (p.size() >= 3)
            out.push_back(fromClipRing(p));
}

bool cleanRegion(const PathOps::Rings& region, ClipperLib::Paths& out)
{
    out.clear();
    ClipperLib::Paths subject;
    if (!toClipPaths(region, subject))
        return false;
    if (subject.empty())
        return true;
    try {
        ClipperLib::Clipper c;
        c.AddPaths(subject, ClipperLib::ptSubject, true);
        c.Execute(ClipperLib::ctUnion, out, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    } catch (const std::exception&) {
        out.clear();
        return false;
    }
    return true;
}

} // namespace sdk::detail

using namespace sdk::detail;

namespace PathOps {

bool isClosed(const Polyline& path)
{
    return path.size() >= 3 && pointDistance2d(path.front(), path.back()) <= 1e-9;
}

SdkError normalize(const Rings& region, Rings& out)
{
    out.clear();
    ClipperLib::Paths clean;
    if (!cleanRegion(region, clean))
        return kErrOutOfRange;
    fromClipPaths(clean, out);
    return kErrSuccess;
}

SdkError unite(const std::vector<Rings>& regions, Rings& out)
{
    out.clear();
    ClipperLib::Paths all;
    for (const Rings& r : regions) {
        // Each part cleaned on its own gives outer rings counter-clockwise and holes clockwise, so
        // the non-zero rule unites the parts and keeps their holes.
        ClipperLib::Paths clean;
        if (!cleanRegion(r, clean))
            return kErrOutOfRange;
        all.insert(all.end(), clean.begin(), clean.end());
    }
    if (all.empty())
        return kErrSuccess;
    ClipperLib::Paths result;
    try {
        ClipperLib::Clipper c;
        c.AddPaths(all, ClipperLib::ptSubject, true);
        c.Execute(ClipperLib::ctUnion, result, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    } catch (const std::exception&) {
        return kErrFailed;
    }
    fromClipPaths(result, out);
    return kErrSuccess;
}

double area(const Rings& region)
{
    ClipperLib::Paths clean;
    if (!cleanRegion(region, clean))
        return 0.0;
    double a = 0.0;
    for (const ClipperLib::Path& p : clean)
        a += ClipperLib::Area(p);
    return a / (kClipScale * kClipScale);
}

SdkError clip(const Rings& a, const Rings& b, ClipType type, Rings& out)
{
    out.clear();
    ClipperLib::ClipType op;
    switch (type) {
    case kClipIntersect: op = ClipperLib::ctIntersection; break;
    case kClipUnion: op = ClipperLib::ctUnion; break;
    case kClipExcludeTop: op = ClipperLib::ctDifference; break;
    case kClipExcludeIntersection: op = ClipperLib::ctXor; break;
    default: return kErrIllegalParam;
    }
    ClipperLib::Paths pa, pb, result;
    if (!toClipPaths(a, pa) || !toClipPaths(b, pb))
        return kErrOutOfRange;
    try {
        ClipperLib::Clipper c;
        c.AddPaths(pa, ClipperLib::ptSubject, true);
        c.AddPaths(pb, ClipperLib::ptClip, true);
        c.Execute(op, result, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
    } catch (const std::exception&) {
        return kErrFailed;
    }
    fromClipPaths(result, out);
    return kErrSuccess;
}

} // namespace PathOps
