/*
 * Maps shape types to canvas object classes and builds Bezier entities from other geometry.
 * Creation by type goes through a table of function pointers; creation by entity first tries the
 * three classes that can be constructed on their entity and falls back to the table for the rest.
 * Both conversions walk neighbouring point pairs, turn each pair into a segment with chordSegment,
 * and collect the segments into paths, leaving out paths without a segment.
 */
#include "ObjectFactory.h"

#include "AxisObject.h"
#include "BarCodeObject.h"
#include "BezierObject.h"
#include "CircleObject.h"
#include "DelayObject.h"
#include "GroupObject.h"
#include "HelixObject.h"
#include "InportObject.h"
#include "NurbsObject.h"
#include "OutportObject.h"
#include "PathGeometry.h"
#include "PictureObject.h"
#include "PointObject.h"
#include "PolygonObject.h"
#include "PolylineObject.h"
#include "QrCodeObject.h"
#include "RectObject.h"
#include "Section3DObject.h"
#include "TextObject.h"
#include "shape/Entities.h"

#include <map>
#include <numeric>

namespace {

using Creator = QSharedPointer<InteractiveObject> (*)();

template <typename T> QSharedPointer<InteractiveObject> make()
{
    // The QObject-aware creation path, so that the pointer also tracks the object as a QObject.
    return QSharedPointer<InteractiveObject>(new T(nullptr));
}

// An object made on the entity itself, for the kinds that can take it at once.
template <typename T, typename E> QSharedPointer<InteractiveObject> makeOn(const std::shared_ptr<ShapeEntity>& shape)
{
    // If the entity is not of class E despite its type, the cast gives null and the object is made
    // without it.
    auto entity = std::dynamic_pointer_cast<E>(shape);
    return QSharedPointer<InteractiveObject>(entity ? new T(std::move(entity), nullptr) : new T(nullptr));
}

// Shape type -> object class. Bitmaps are always shown as picture objects (the pencil's own object
// never comes from a document). Circles (1) and lemniscates (10) have no object.
const std::map<int, Creator>& factoryTable()
{
    static const std::map<int, Creator> table = {
        {kShapeBezier, &make<BezierObject>},     {kShapeEllipse, &make<CircleObject>},
        {kShapePolyline, &make<PolylineObject>}, {kShapeRectangle, &make<RectObject>},
        {kShapePolygon, &make<PolygonObject>},   {kShapeText, &make<TextObject>},
        {kShapeBarcode, &make<BarCodeObject>},   {kShapeQRcode, &make<QrCodeObject>},
        {kShapeImage, &make<PictureObject>},     {kShapeInput, &make<InportObject>},
        {kShapeOutput, &make<OutportObject>},    {kShapeTimer, &make<DelayObject>},
        {kShapeAxis, &make<AxisObject>},         {kShapeSpiral, &make<HelixObject>},
        {kShapeNurbs, &make<NurbsObject>},       {kShapePoint, &make<PointObject>},
        {kShapeGroup, &make<GroupObject>},       {kShapeSection3D, &make<Section3DObject>},
    };
    return table;
}

// Takes both end points first and the control points last. All four are written whatever the
// degree, so a caller making a line passes the end points again as controls.
BezierSegment chordSegment(const PointF2d& a, const PointF2d& b, int degree, const PointF2d& c1, const PointF2d& c2)
{
    BezierSegment seg;
    seg.degree = static_cast<uint64_t>(degree);
    setBezierPoint(seg, kBezierStart, a);
    setBezierPoint(seg, kBezierControl1, c1);
    setBezierPoint(seg, kBezierControl2, c2);
    setBezierPoint(seg, kBezierEnd, b);
    return seg;
}

} // namespace

QSharedPointer<InteractiveObject> createObjectForShapeType(uint8_t shapeType)
{
    const auto& table = factoryTable();
    const auto it = table.find(shapeType);
    // A type missing from the table gives null, so callers must check the result.
    return it == table.end() ? nullptr : it->second();
}

QSharedPointer<InteractiveObject> createObjectForShape(const std::shared_ptr<ShapeEntity>& shape)
{
    if (!shape)
        return nullptr;
    switch (shape->type()) {
    case kShapeRectangle:
        return makeOn<RectObject, RectangleEntity>(shape);
    case kShapeEllipse:
        return makeOn<CircleObject, EllipseEntity>(shape);
    case kShapePolygon:
        return makeOn<PolygonObject, PolygonEntity>(shape);
    default:
        return createObjectForShapeType(shape->type());
    }
}

std::shared_ptr<BezierEntity> convertEntityToBezier(const std::shared_ptr<ShapeEntity>& shape)
{
    if (!shape)
        return nullptr;
    // The path has to be generated before it is read in the next step.
    shape->generateLogicPath();
    const MultiPathsConcept& logic = shape->getLogicPath();
    BezierPaths paths;
    for (const PathsConcept& group : logic.groups) {
        for (const PathConcept<PointF2d>& path : group.paths) {
            BezierPath bezier;
            // Starting at 1 makes an empty or single-point path yield no segment; otherwise n
            // points give n - 1 segments.
            for (size_t i = 1; i < path.points.size(); ++i) {
                const PointF2d& a = path.points[i - 1];
                const PointF2d& b = path.points[i];
                // The controls lie at one third and two thirds of the chord, which keeps the cubic
                // straight: from (0,0) to (3,0) they are (1,0) and (2,0).
                bezier.segments.push_back(chordSegment(a, b, 3, (2.0 * a + b) * (1.0 / 3), (a + 2.0 * b) * (1.0 / 3)));
            }
            if (!bezier.segments.empty())
                paths.push_back(std::move(bezier));
        }
    }
    // A shape without usable paths still gives an entity, with an empty path list; null is
    // returned only for a null shape.
    auto result = std::make_shared<BezierEntity>(shape->getName());
    result->changeBezierPaths(paths);
    return result;
}

std::shared_ptr<BezierEntity> polylineToBezier(const std::vector<PointF2d>& points, bool closed,
                                               const std::string& name, int n, std::optional<int> segment,
                                               const std::vector<int>& partSizes)
{
    if (points.empty())
        return nullptr;
    std::vector<int> sizes = partSizes;
    // Sizes {3, 2} are kept for 5 points, but for 6 points they are replaced by {6}. An empty list
    // adds up to 0 and so also becomes one path over all points.
    if (std::accumulate(sizes.begin(), sizes.end(), size_t(0)) != points.size())
        sizes = {static_cast<int>(points.size())};
    // The guard avoids a division by zero. For n = 2 the factor is 0.5, which puts both controls
    // on the middle of the chord: between 0 and 4 they are both 2.
    const double f = n != 0 ? 1.0 / n : 0.0;
    BezierPaths paths;
    size_t first = 0;
    for (const int size : sizes) {
        BezierPath path;
        // With sizes {3, 2} the pairs are 0-1 and 1-2, then 3-4; the pair 2-3 is never joined. The
        // sum on the left side avoids an unsigned underflow for a size of 0.
        for (size_t j = first; j + 1 < first + size_t(size); ++j) {
            const PointF2d& a = points[j];
            const PointF2d& b = points[j + 1];
            // The segment number is the index of its first point in the whole list, not within its
            // part. With sizes {3, 2}, segment 3 is the only one of the second path, and 2 matches
            // none, so all segments stay lines.
            if (segment && *segment != static_cast<int>(j))
                path.segments.push_back(chordSegment(a, b, 1, a, b));
            else
                path.segments.push_back(chordSegment(a, b, n, a * f + b * (1 - f), a * (1 - f) + b * f));
        }
        if (!path.segments.empty())
            paths.push_back(std::move(path));
        // Advances also past a part that gave no path, such as a single point, so that later parts
        // keep their indices.
        first += size_t(size);
    }
    auto result = std::make_shared<BezierEntity>(name);
    result->changeBezierPaths(paths);
    // Only the flag is passed on; the loop above adds no segment from the last point back to the
    // first.
    result->changeClosed(closed);
    return result;
}
