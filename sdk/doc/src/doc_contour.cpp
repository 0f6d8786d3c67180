// Contours: closed outlines at a distance from the shapes.

#include "doc_impl.h"

#include "shape/Canvas2d.h"
#include "shape/Entities.h"
#include "shape/PathOps.h"
#include "shape/ShapeConvert.h"

#include <cmath>
#include <unordered_set>

// Builds at most one polyline per distinct shape from its offset fill region, and hands back the
// new shapes whether or not they also join the document. On an error the result list is empty.
SdkError DocEntity::contourShape(const ShapeList& shapes, float distance, bool addToDoc, OffsetJointType joint,
                                 ShapeList& out)
{
    EditScope scope(*this, "Contour");
    out.clear();
    if (!std::isfinite(distance))
        return kErrIllegalParam;
    // Any unknown joint value falls back to straight corners instead of failing.
    if (joint != kJointRound && joint != kJointOblique)
        joint = kJointStraight;
    const double dist = distance;
    const double tol = Canvas2d::smoothTolerance();

    // Every contour is made before anything is added, so a failure changes nothing.
    ShapeList made;
    std::unordered_set<const ShapeEntity*> seen;
    for (const ShapePtr& s : shapes) {
        // Null entries and repeats are skipped, so a shape listed twice gets one contour.
        if (!s || !seen.insert(s.get()).second)
            continue;
        PathOps::Rings contour;
        if (const SdkError e = PathOps::offset(s->getFillRegion(), dist, joint, tol, contour))
            return e;
        // Open paths take part only at a positive distance: each is offset to a band, and the
        // bands are united with the region's contour so that overlaps merge into one outline.
        if (dist > 0.0) {
            std::vector<PathOps::Polyline> open;
            for (const PathF2d& p : s->getOutlinePaths())
                if (!PathOps::isClosed(p.points))
                    open.push_back(p.points);
            if (!open.empty()) {
                PathOps::Rings bands, both;
                if (const SdkError e = PathOps::offsetOpen(open, dist, joint, tol, bands))
                    return e;
                if (const SdkError e = PathOps::unite({contour, bands}, both))
                    return e;
                contour = std::move(both);
            }
        }
        // A shape whose offset leaves nothing adds no entry, so the result can be shorter than the
        // input and still succeed.
        if (contour.empty())
            continue;
        auto poly = ShapeConvert::polylineFromPaths(contour, Matrix2d(), *s);
        poly->setSelected(false);
        made.push_back(poly);
    }
    if (addToDoc && !made.empty()) {
        // Positions continue from the current end: with five shapes and two contours they are 5
        // and 6, which applyInsert handles as a plain append.
        Placed at;
        const size_t n = d->shapes.size();
        for (size_t i = 0; i < made.size(); ++i)
            at.emplace_back(n + i, made[i]);
        insertShapesAt(at);
        announceStructure();
    }
    out = std::move(made);
    return kErrSuccess;
}
