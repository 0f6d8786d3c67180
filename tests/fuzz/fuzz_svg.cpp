// The SVG reader: any bytes import or are refused, and what they make can be drawn. The quick XML
// reader and Qt's reader make the same of every input.
#include "VectorFuzz.h"
#include "import/vector_builder.h"
#include "shape/Entities.h"

#include <cstdlib>
#include <vector>

namespace {

// The error and every point of the members as made, in order.
std::vector<double> outcome(const uint8_t* data, size_t size, bool quick)
{
    using namespace sdk::vecimport;
    const char* text = reinterpret_cast<const char*>(data);
    Builder builder;
    SdkError err = quick ? readSvg(text, size, builder) : readSvgWithQt(text, size, builder);
    if (builder.failed())
        err = builder.error();
    std::vector<double> out {double(err)};
    if (err != kErrSuccess)
        return out;
    const auto group = builder.toGroup(std::string(), err);
    out.push_back(double(err));
    if (!group)
        return out;
    for (const ShapePtr& member : group->getSubShapeList()) {
        if (const auto* b = dynamic_cast<const BezierEntity*>(member.get())) {
            for (const BezierPath& path : b->getBezierPaths()) {
                out.push_back(path.closed ? -1 : -2);
                for (const BezierSegment& s : path.segments)
                    for (uint64_t i = 0; i <= s.degree; ++i)
                        out.insert(out.end(), {s.pts[i].x(), s.pts[i].y()});
            }
        } else if (const auto* p = dynamic_cast<const PolylineEntity*>(member.get())) {
            out.push_back(p->getClosed() ? -3 : -4);
            for (const auto& path : p->getPaths().paths)
                for (const PointF2d& pt : path.points)
                    out.insert(out.end(), {pt.x(), pt.y()});
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quorix::fuzz::importVector(data, size, "svg");
    // NaN never comes out: a point that is not finite refuses the drawing.
    if (size <= ShapeMgr::kVectorMaxFileBytes && outcome(data, size, true) != outcome(data, size, false))
        std::abort();
    return 0;
}
