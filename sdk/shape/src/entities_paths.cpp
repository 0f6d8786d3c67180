// Polylines, Bezier curves, points, NURBS curves and shapes of unknown kind.

#include "shape/Entities.h"

#include "geom/curves.h"
#include "shape/Canvas2d.h"
#include "shape_json.h"
#include "shape_private.h"
#include "utils/JsonStream.h"

#include <algorithm>
#include <cmath>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;
using namespace sdk::detail;

namespace {

// Holds shapes given by explicit points or curves and turns them into point paths: polylines copy
// their points, while Bezier and NURBS curves are flattened to the canvas tolerance. Setters and
// loaders check values before storing them in m_d, and setters then call geometryChanged().
// Polylines and Bezier curves can also be saved as a stream, which has to give the same keys as
// saveFields. Closing a path adds a point to the built outline and leaves the stored data as it
// is. A shape of unknown kind builds no outline but still reports success.
bool finitePoints(const std::vector<PointF2d>& pts)
{
    return std::all_of(pts.begin(), pts.end(), [](const PointF2d& p) { return isFinite(p); });
}

// A segment of degree n uses n + 1 points, so a cubic has four checked and a straight one two.
// Slots past the degree are not looked at. Degrees outside 1 to 3 are refused before the loop,
// which would otherwise read beyond the points.
bool validBezierPaths(const BezierPaths& paths)
{
    for (const BezierPath& path : paths)
        for (const BezierSegment& s : path.segments) {
            if (s.degree < 1 || s.degree > 3)
                return false;
            for (size_t i = 0; i <= s.degree; ++i)
                if (!isFinite(s.pts[i]))
                    return false;
        }
    return true;
}

bool validPaths(const PathsConcept& paths)
{
    return std::all_of(paths.paths.begin(), paths.paths.end(), [](const PathF2d& p) { return finitePoints(p.points); });
}

// Keeps `given` (copied, or moved when it is a temporary) in `kept`; true when that changed
// anything.
template <typename Given, typename Kept> bool keepPaths(Given&& given, Kept& kept)
{
    // The comparison has to come before the forward, which may empty the source. When both are
    // equal, a temporary is left untouched and the caller has no change to report.
    if (given == kept)
        return false;
    kept = std::forward<Given>(given);
    return true;
}

} // namespace

// ---------------------------------------------------------------- PolylineEntity

PolylineEntity::PolylineEntity(const std::string& name)
    : RealEntity(kShapePolyline, name)
{
}

ShapePtr PolylineEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<PolylineEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// One non-finite coordinate refuses the whole set and keeps the old one. Equal paths succeed
// without geometryChanged(), so setting the same data again does not report an edit.
SdkError PolylineEntity::changePaths(const PathsConcept& paths)
{
    if (!validPaths(paths))
        return kErrIllegalParam;
    if (keepPaths(paths, m_d.paths))
        geometryChanged();
    return kErrSuccess;
}

// Takes over the caller's storage, which saves a copy of long polylines. A refused set is not
// moved from, so the caller still has it.
SdkError PolylineEntity::changePaths(PathsConcept&& paths)
{
    if (!validPaths(paths))
        return kErrIllegalParam;
    if (keepPaths(std::move(paths), m_d.paths))
        geometryChanged();
    return kErrSuccess;
}

// Sets a flag for the whole shape; the stored points stay open, and buildLocalPath adds the
// closing one.
void PolylineEntity::changeClosed(bool closed)
{
    if (closed != m_d.closed) {
        m_d.closed = closed;
        geometryChanged();
    }
}

void PolylineEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    m_d = static_cast<const PolylineEntity&>(other).m_d;
}

SdkError PolylineEntity::buildLocalPath(MultiPathsConcept& out) const
{
    PathsConcept g;
    g.tag = kTagOutline;
    g.paths.reserve(m_d.paths.paths.size());
    for (const PathF2d& p : m_d.paths.paths) {
        // Two points are left open, since closing them would just retrace the line, and paths of
        // another kind, such as dots, have no ends to join. A triangle of 3 points becomes 4,
        // unless its last point already repeats the first.
        const bool shut
            = m_d.closed && p.kind == kPathLine && p.points.size() > 2 && p.points.back() != p.points.front();
        // Sized for the closing point at once: a copy grown by it would take twice the points.
        PathF2d q;
        // The kind is carried over by hand because the path is built field by field and not copied
        // whole.
        q.kind = p.kind;
        q.points.reserve(p.points.size() + (shut ? 1 : 0));
        q.points.assign(p.points.begin(), p.points.end());
        if (shut)
            q.points.push_back(p.points.front());
        g.paths.push_back(std::move(q));
    }
    out.groups.push_back(std::move(g));
    return kErrSuccess;
}

// Reads the stored points directly, which saves building the outline just to find its bounds.
bool PolylineEntity::foldLocalRange(RangeFold& fold) const
{
    // The closing point repeats the first: the bounds are those of the points as they stand.
    for (const PathF2d& p : m_d.paths.paths)
        fold.add(p.points, p.kind);
    return true;
}

namespace {

// Lists the inner vector of paths, not the whole PathsConcept, so the other members of that
// structure are not stored. saveStreamed relies on the "Paths" key used here.
const auto kPolylineFields = [](auto& d, auto& v) {
    v("Paths", d.paths.paths);
    v("Closed", d.closed);
};

} // namespace

void PolylineEntity::saveFields(JsonObject& obj) const
{
    writeShapeFields(obj, m_d, kPolylineFields);
}

// The copy takes the new values and is moved into m_d once the reading has succeeded, so a failed
// load changes nothing.
SdkError PolylineEntity::loadFields(const JsonObject& obj)
{
    Data d = m_d;
    if (!readShapeFields(obj, d, kPolylineFields))
        return kErrIllegalShape;
    m_d = std::move(d);
    return kErrSuccess;
}

bool PolylineEntity::saveStreamed(utils::JsonRecordWriter& out) const
{
    // The record with its paths empty gives every other member in its place; the paths, and each
    // path's points, follow one at a time.
    Data shell;
    // The shell has to carry every field but the paths. A field added to kPolylineFields must be
    // copied here too, or streaming would write its default value.
    shell.closed = m_d.closed;
    JsonObject record;
    saveRecord(record, [&shell](JsonObject& o) { writeShapeFields(o, shell, kPolylineFields); });
    const std::vector<PathF2d>& paths = m_d.paths.paths;
    return out.record(record, "Paths", paths.size(), [&paths](size_t i, utils::JsonRecordWriter& path) {
        const PathF2d& p = paths[i];
        // An empty path with the right kind gives the path's record without its points, which are
        // then written in place of the "points" array.
        PathF2d kind;
        kind.kind = p.kind;
        return path.record(pathToJson(kind), "points", p.points.size(), [&p](size_t k, utils::JsonRecordWriter& point) {
            return point.value(toJsonValue(p.points[k]));
        });
    });
}

void PolylineEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    shapeFieldKeys<Data>(keys, kPolylineFields);
}

// ---------------------------------------------------------------- BezierEntity

BezierEntity::BezierEntity(const std::string& name)
    : RealEntity(kShapeBezier, name)
{
}

ShapePtr BezierEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<BezierEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// With the shape's own flag set, one path is enough, even if that path is marked open. Otherwise
// at least one path must be closed itself.
bool BezierEntity::supportFill() const
{
    if (m_d.closed)
        return !m_d.paths.empty();
    return std::any_of(m_d.paths.begin(), m_d.paths.end(), [](const BezierPath& p) { return p.closed; });
}

// Checks degrees and points before comparing, so a refused set leaves the present paths alone, and
// an equal one does not report a change.
SdkError BezierEntity::changeBezierPaths(const BezierPaths& paths)
{
    if (!validBezierPaths(paths))
        return kErrIllegalParam;
    if (keepPaths(paths, m_d.paths))
        geometryChanged();
    return kErrSuccess;
}

SdkError BezierEntity::changeBezierPaths(BezierPaths&& paths)
{
    if (!validBezierPaths(paths))
        return kErrIllegalParam;
    if (keepPaths(std::move(paths), m_d.paths))
        geometryChanged();
    return kErrSuccess;
}

// Wraps the path in a list of one to use the same check as the setters. The path is appended even
// if an equal one exists, so a successful call changes the geometry each time.
SdkError BezierEntity::addBezierPath(const BezierPath& path)
{
    if (!validBezierPaths(BezierPaths {path}))
        return kErrIllegalParam;
    m_d.paths.push_back(path);
    geometryChanged();
    return kErrSuccess;
}

void BezierEntity::changeClosed(bool closed)
{
    if (closed != m_d.closed) {
        m_d.closed = closed;
        geometryChanged();
    }
}

void BezierEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    m_d = static_cast<const BezierEntity&>(other).m_d;
}

// Clears out first, so a vector can be used again for the next path. The segments are flattened
// into it in order; the closing point follows if there are more than two points and the ends
// differ, so a single straight line is not doubled back.
void BezierEntity::flattenPath(const BezierPath& path, bool closed, double tolerance, std::vector<PointF2d>& out)
{
    out.clear();
    for (const BezierSegment& s : path.segments)
        s.flatten(tolerance, out);
    if (closed && out.size() > 2 && out.back() != out.front())
        out.push_back(out.front());
}

SdkError BezierEntity::buildLocalPath(MultiPathsConcept& out) const
{
    return buildLocalPathAt(out, Canvas2d::smoothTolerance());
}

SdkError BezierEntity::buildLocalPathAt(MultiPathsConcept& out, double tolerance) const
{
    const double tol = tolerance;
    PathsConcept g;
    for (const BezierPath& path : m_d.paths) {
        PathF2d p;
        // The shape's flag closes all its paths; without it, each path goes by its own.
        flattenPath(path, path.closed || m_d.closed, tol, p.points);
        // A path without points is dropped, but the group is still appended, so a shape with no
        // paths yields one empty group.
        if (p.points.empty())
            continue;
        g.paths.push_back(std::move(p));
    }
    out.groups.push_back(std::move(g));
    return kErrSuccess;
}

// Folds the curves themselves, with the same tolerance that buildLocalPath uses, and does not
// build the outline first.
bool BezierEntity::foldLocalRange(RangeFold& fold) const
{
    const double tol = Canvas2d::smoothTolerance();
    for (const BezierPath& path : m_d.paths)
        fold.addBezier(path, tol);
    return true;
}

// Written by hand and not through a field list, because segments are nested in paths. The keys
// here must match those in loadFields, saveStreamed and collectKeys; a change to one needs the
// other three.
void BezierEntity::saveFields(JsonObject& obj) const
{
    JsonArray paths;
    for (const BezierPath& path : m_d.paths) {
        JsonObject po;
        JsonArray segments;
        for (const BezierSegment& s : path.segments) {
            JsonObject so;
            so.set("degree", static_cast<int>(s.degree));
            // Just the points the degree uses are written, so a quadratic stores 3. loadFields
            // insists on that same count.
            std::vector<PointF2d> pts(s.pts, s.pts + s.degree + 1);
            so.set("points", pointsToJson(pts));
            segments.append(JsonValue(std::move(so)));
        }
        po.set("segments", segments);
        po.set("currentIndex", path.currentIndex);
        po.set("closed", path.closed);
        paths.append(JsonValue(std::move(po)));
    }
    obj.set("BezierPaths", paths);
    obj.set("Closed", m_d.closed);
}

// Reads into a copy, and a wrong type or count at any depth refuses the whole record before m_d is
// touched.
SdkError BezierEntity::loadFields(const JsonObject& obj)
{
    Data d = m_d;
    ShapeFieldReader r(obj);
    r.read("Closed", d.closed);
    if (const JsonValue* v = r.value("BezierPaths")) {
        if (v->type() != JsonValue::Array)
            return kErrIllegalShape;
        // Cleared only when the key is present: a record without "BezierPaths" keeps the paths the
        // shape had, while an empty array removes them.
        d.paths.clear();
        for (const JsonValue& pv : v->toArray().items()) {
            if (pv.type() != JsonValue::Object)
                return kErrIllegalShape;
            BezierPath path;
            ShapeFieldReader pr(pv.toObject());
            pr.read("currentIndex", path.currentIndex);
            pr.read("closed", path.closed);
            const JsonValue* sv = pr.value("segments");
            if (!pr.ok() || (sv && sv->type() != JsonValue::Array))
                return kErrIllegalShape;
            // A path without "segments" is accepted and stays empty; buildLocalPathAt later skips
            // it.
            if (sv)
                for (const JsonValue& e : sv->toArray().items()) {
                    if (e.type() != JsonValue::Object)
                        return kErrIllegalShape;
                    ShapeFieldReader er(e.toObject());
                    // Starting from 0 means that a segment whose degree was not read fails the
                    // range test below.
                    int degree = 0;
                    std::vector<PointF2d> pts;
                    er.read("degree", degree);
                    er.read("points", pts);
                    // The exact count matters because the points are copied into the segment's
                    // array without another check: degree 3 with 5 points would write past what
                    // the segment uses. Testing the degree as a signed number also stops negative
                    // values before the unsigned conversion.
                    if (!er.ok() || degree < 1 || degree > 3 || pts.size() != size_t(degree) + 1)
                        return kErrIllegalShape;
                    BezierSegment s;
                    s.degree = uint64_t(degree);
                    std::copy(pts.begin(), pts.end(), s.pts);
                    path.segments.push_back(s);
                }
            d.paths.push_back(std::move(path));
        }
    }
    if (!r.ok())
        return kErrIllegalShape;
    m_d = std::move(d);
    return kErrSuccess;
}

bool BezierEntity::saveStreamed(utils::JsonRecordWriter& out) const
{
    // As saveFields writes them, the segments of each path one at a time.
    JsonObject record;
    saveRecord(record, [this](JsonObject& o) {
        o.set("BezierPaths", JsonArray());
        o.set("Closed", m_d.closed);
    });
    const BezierPaths& paths = m_d.paths;
    // Both levels work alike: the record goes out with an empty array under the named key, and the
    // callback supplies the entries by index. The callbacks refer to m_d, so the paths must not
    // change while the record is being written.
    return out.record(record, "BezierPaths", paths.size(), [&paths](size_t i, utils::JsonRecordWriter& pathOut) {
        const BezierPath& path = paths[i];
        JsonObject po;
        po.set("segments", JsonArray());
        po.set("currentIndex", path.currentIndex);
        po.set("closed", path.closed);
        return pathOut.record(po, "segments", path.segments.size(), [&path](size_t k, utils::JsonRecordWriter& segOut) {
            const BezierSegment& s = path.segments[k];
            JsonObject so;
            so.set("degree", static_cast<int>(s.degree));
            so.set("points", pointsToJson(std::vector<PointF2d>(s.pts, s.pts + s.degree + 1)));
            return segOut.record(so);
        });
    });
}

void BezierEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    keys.insert(keys.end(), {"BezierPaths", "Closed"});
}

// ---------------------------------------------------------------- PointEntity

PointEntity::PointEntity(const std::string& name)
    : RealEntity(kShapePoint, name)
{
}

ShapePtr PointEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<PointEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// Takes the first point of the path and ignores the rest as well as its kind. An empty path is
// refused, since there would be no point to store.
SdkError PointEntity::changePath(const PathConcept<PointF2d>& path)
{
    if (path.points.empty() || !isFinite(path.points.front()))
        return kErrIllegalParam;
    if (path.points.front() != m_d.point) {
        m_d.point = path.points.front();
        geometryChanged();
    }
    return kErrSuccess;
}

// Gives the point in local coordinates, before the shape's matrix. The dots kind keeps a path of
// one point from being taken for a line.
PathConcept<PointF2d> PointEntity::getPath() const
{
    PathF2d p;
    p.kind = kPathDots;
    p.points.push_back(m_d.point);
    return p;
}

// Unlike getPath(), this maps the point through the shape's matrix, so it moves with the shape.
PointF2d PointEntity::getAnchorPoint() const
{
    return getMatrix().map(m_d.point);
}

void PointEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    m_d = static_cast<const PointEntity&>(other).m_d;
}

// Uses getPath(), so the built outline and the path given to callers agree in point and kind.
SdkError PointEntity::buildLocalPath(MultiPathsConcept& out) const
{
    PathsConcept g;
    g.paths.push_back(getPath());
    out.groups.push_back(std::move(g));
    return kErrSuccess;
}

namespace {

const auto kPointFields = [](auto& d, auto& v) { v("Point", d.point); };

} // namespace

void PointEntity::saveFields(JsonObject& obj) const
{
    writeShapeFields(obj, m_d, kPointFields);
}

SdkError PointEntity::loadFields(const JsonObject& obj)
{
    Data d = m_d;
    if (!readShapeFields(obj, d, kPointFields))
        return kErrIllegalShape;
    m_d = d;
    return kErrSuccess;
}

void PointEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    shapeFieldKeys<Data>(keys, kPointFields);
}

// ---------------------------------------------------------------- NurbsEntity

NurbsEntity::NurbsEntity(const std::string& name)
    : RealEntity(kShapeNurbs, name)
{
}

ShapePtr NurbsEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<NurbsEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// Looks at the degree alone and does not compare it with the points or knots held, so the setters
// can be called in any order. loadFields repeats the range of 1 to 10.
SdkError NurbsEntity::changeDegree(int degree)
{
    if (degree < 1 || degree > 10)
        return kErrIllegalParam;
    if (degree != m_d.degree) {
        m_d.degree = degree;
        geometryChanged();
    }
    return kErrSuccess;
}

// Does not compare with the old points, so setting equal ones still reports a geometry change;
// changeWeights and changeKnots do the same.
SdkError NurbsEntity::changeControlPoints(const std::vector<PointF2d>& points)
{
    if (!finitePoints(points))
        return kErrIllegalParam;
    m_d.controlPoints = points;
    geometryChanged();
    return kErrSuccess;
}

// Weights must be above zero, which keeps a weighted sum of them from cancelling out. An empty
// list passes and clears the weights.
SdkError NurbsEntity::changeWeights(const std::vector<double>& weights)
{
    for (double w : weights)
        if (!std::isfinite(w) || w <= 0.0)
            return kErrIllegalParam;
    m_d.weights = weights;
    geometryChanged();
    return kErrSuccess;
}

// Knots may repeat but not fall: 0, 0, 0, 1, 1, 1 passes and 0, 2, 1 does not. The test for finite
// values comes first, because NaN has no order and would make the sorted test meaningless.
SdkError NurbsEntity::changeKnots(const std::vector<double>& knots)
{
    for (double k : knots)
        if (!std::isfinite(k))
            return kErrIllegalParam;
    if (!std::is_sorted(knots.begin(), knots.end()))
        return kErrIllegalParam;
    m_d.knots = knots;
    geometryChanged();
    return kErrSuccess;
}

void NurbsEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    m_d = static_cast<const NurbsEntity&>(other).m_d;
}

SdkError NurbsEntity::buildLocalPath(MultiPathsConcept& out) const
{
    PathsConcept g;
    PathF2d p;
    p.points = flattenNurbs(m_d.degree, m_d.controlPoints, m_d.weights, m_d.knots, Canvas2d::smoothTolerance());
    // If flattening gives no points, the group is still appended but holds no path.
    if (!p.points.empty())
        g.paths.push_back(std::move(p));
    out.groups.push_back(std::move(g));
    return kErrSuccess;
}

namespace {

const auto kNurbsFields = [](auto& d, auto& v) {
    v("Degree", d.degree);
    v("ControlPoints", d.controlPoints);
    v("Weights", d.weights);
    v("Knots", d.knots);
};

} // namespace

void NurbsEntity::saveFields(JsonObject& obj) const
{
    writeShapeFields(obj, m_d, kNurbsFields);
}

// Applies the setters' degree range, knot order and positive weights to the copy, so m_d keeps its
// old curve if one of them fails.
SdkError NurbsEntity::loadFields(const JsonObject& obj)
{
    Data d = m_d;
    if (!readShapeFields(obj, d, kNurbsFields) || d.degree < 1 || d.degree > 10
        || !std::is_sorted(d.knots.begin(), d.knots.end()))
        return kErrIllegalShape;
    for (double w : d.weights)
        if (w <= 0.0)
            return kErrIllegalShape;
    m_d = std::move(d);
    return kErrSuccess;
}

// The base keys come first and the curve's own are added after them, taken from the same list that
// saves and loads.
void NurbsEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    shapeFieldKeys<Data>(keys, kNurbsFields);
}

// ---------------------------------------------------------------- UnknownEntity

UnknownEntity::UnknownEntity(ShapeType type, const std::string& name)
    : RealEntity(type, name)
{
}

// The type given at construction is copied along with the rest, so the clone reports the same kind
// as its source.
ShapePtr UnknownEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<UnknownEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// Adds nothing and succeeds, so a drawing with a kind that cannot be built is not refused for it;
// the shape just has no outline.
SdkError UnknownEntity::buildLocalPath(MultiPathsConcept&) const
{
    return kErrSuccess;
}
