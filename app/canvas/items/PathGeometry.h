#pragma once

// Conversions between the shape library's geometry and Qt's, used by every canvas object and
// several tools: points and matrices, Bezier segment lists with access by point role, the painted
// pieces of a shape's logic path, and small plane geometry on QPointF and QLineF. No state.

#include "param/Geometry.h"
#include "shape/ShapeEntity.h"

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

#include <vector>

// One painted piece of a canvas object's outline.
struct ObjectPathEntry {
    PathConcept<Point2dConcept<double>> logicPath; // empty as built by buildObjectPaths
    QPainterPath painterPath;
    int lightId = 0;
    int pathKind = 0; // the kind of the path that opened the entry
};

// ---- Points and matrices -----------------------------------------------------------------------

Point2dConcept<double> toPoint2d(const QPointF& p);
QPointF fromPoint2d(const Point2dConcept<double>& p);
void setPoint2d(Point2dConcept<double>& p, double x, double y);
void transformPoint2d(Point2dConcept<double>& p, const Matrix2dConcept<double>& m);
void mapPointByMatrix(QPointF& p, const Matrix2dConcept<double>& m);

Matrix2dConcept<double> makeAffineMatrix(double m0, double m1, double m2, double m3, double m4, double m5);
// The identity followed by a scaling by (sx, sy) that keeps (x, y) fixed.
Matrix2dConcept<double> makeScaleMatrix(float sx, float sy, double x, double y);
// `m` followed by a scaling by (sx, sy) that keeps (cx, cy) fixed.
Matrix2dConcept<double> scaleMatrixAbout(const Matrix2dConcept<double>& m, double cx, double cy, float sx, float sy);

// ---- Bezier segments -----------------------------------------------------------------------------
// Point roles: 0 start, 1 first control point (degree >= 2), 2 second control point (degree >= 3),
// 3 end (degrees 1 to 3, at index `degree`).

enum BezierPointRole { kBezierStart = 0, kBezierControl1 = 1, kBezierControl2 = 2, kBezierEnd = 3 };

bool getBezierPoint(const BezierSegment& seg, int role, Point2dConcept<double>& out);
void setBezierPoint(BezierSegment& seg, int role, const Point2dConcept<double>& p);
// Start and end swap; a cubic also swaps its control points.
void reverseBezierSegment(BezierSegment& seg);

// Segment lists. An index outside the list reads a default segment (or (0, 0)) and changes nothing.
BezierSegment bezierSegmentAt(const std::vector<BezierSegment>& list, int index);
int bezierSegmentCount(const std::vector<BezierSegment>& list);
void bezierStartPoint(const std::vector<BezierSegment>& list, Point2dConcept<double>& out, int index);
void bezierEndPoint(const std::vector<BezierSegment>& list, Point2dConcept<double>& out, int index);
bool bezierControlPoint1(const std::vector<BezierSegment>& list, int index, Point2dConcept<double>& out);
bool bezierControlPoint2(const std::vector<BezierSegment>& list, int index, Point2dConcept<double>& out);
void setBezierStartPoint(std::vector<BezierSegment>& list, int index, const Point2dConcept<double>& p);
void setBezierEndPoint(std::vector<BezierSegment>& list, int index, const Point2dConcept<double>& p);
void setBezierControlPoint1(std::vector<BezierSegment>& list, int index, const Point2dConcept<double>& p);
void setBezierControlPoint2(std::vector<BezierSegment>& list, int index, const Point2dConcept<double>& p);
void appendBezierSegment(std::vector<BezierSegment>& list, BezierSegment&& seg);
void removeBezierSegment(std::vector<BezierSegment>& list, int index);
void setBezierSegment(std::vector<BezierSegment>& list, int index, BezierSegment&& seg);
// Maps the points 0 .. degree of every segment.
void transformBezierPath(std::vector<BezierSegment>& list, const Matrix2dConcept<double>& m);

// The segments before `index` go to `first`, those from `index` on to `second` (both open, with no
// current segment); the node between them ends the first and starts the second.
void splitBezierPath(const BezierPath& path, int index, BezierPath& first, BezierPath& second);
// The path's segments become those of every path of the list in order; index and closed flag stay.
void joinBezierPaths(BezierPath& path, BezierPaths&& paths);
BezierPaths makeBezierPaths(const BezierPath& path);

// ---- Logic paths to painter paths ----------------------------------------------------------------

QPolygonF toPolygon(const PathConcept<Point2dConcept<double>>& path);
QPainterPath logicPathToPainterPath(const MultiPathsConcept& logic);
// The painted pieces of a logic path, every entry carrying `lightId`: one entry per path kind of
// each group, in order of first appearance; empty paths are left out.
void buildObjectPaths(std::vector<ObjectPathEntry>& out, const MultiPathsConcept& logic, int lightId);
// The same for a logic path read through a shape's view: the pieces of the whole path, to the bit.
void buildObjectPaths(std::vector<ObjectPathEntry>& out, const ShapeEntity::LogicView& logic, int lightId);

// What a canvas object keeps of its painted pieces besides the pieces: read on every repaint and
// move, so that an object drawn as a dot needs no painter path at all.
struct ObjectPathsMeasure {
    QRectF bounds; // of the union of the pieces, as their painter paths give it
    int elements = 0; // painter path elements of all pieces
    bool anyPath = false; // a piece is not empty
    bool anyDrawn = false; // a piece that is neither a move nor construction geometry is not empty
    int firstDrawnLight = 0; // the light of the first such piece
};
// The measure of built pieces.
ObjectPathsMeasure measureObjectPaths(const std::vector<ObjectPathEntry>& entries);
// The measure of what buildObjectPaths(logic, lightId) makes, to the bit, without making it; false
// (nothing measured) for a logic path whose pieces can only be measured built: one with a
// coordinate that is not finite, or dots (drawn as discs, whose bounds come from curves).
bool measureObjectPaths(const MultiPathsConcept& logic, int lightId, ObjectPathsMeasure& out);
bool measureObjectPaths(const ShapeEntity::LogicView& logic, int lightId, ObjectPathsMeasure& out);
// The same measure of a logic path given in parts, in its order (a group's members): the pieces
// are made within a group of the path, so those of the parts are the whole's.
class ObjectPathsMeasurer {
public:
    explicit ObjectPathsMeasurer(int lightId)
        : m_lightId(lightId)
    {
    }
    // The rectangle of one part's pieces (the union of those not empty), whether it has any, and
    // the extremes of their points as they are (the rectangle's right is its left plus its width).
    struct PartBounds {
        QRectF rect;
        bool any = false;
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    // False, once and for all, where measureObjectPaths would be false. `bounds` (when given) is
    // told the part's own rectangle.
    bool add(const ShapeEntity::LogicView& part, PartBounds* bounds = nullptr);
    ObjectPathsMeasure measure() const;

private:
    int m_lightId;
    bool m_failed = false;
    ObjectPathsMeasure m_measure;
    bool m_anyBounds = false;
    double m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
};

// ---- Plane geometry ------------------------------------------------------------------------------

float pointDistance(const QPointF& a, const QPointF& b);
QPointF midPoint(const QPointF& a, const QPointF& b);
// The point at distance d from p in the direction of `line`.
QPointF pointAlongLine(const QLineF& line, const QPointF& p, float d);
// The segment of length d along `line`'s direction that ends at p.
QLineF segmentEndingAt(const QLineF& line, const QPointF& p, float d);
// p itself when the path contains it, else the nearest vertex of the path's fill polygon.
QPointF nearestPointOnPath(const QPainterPath& path, const QPointF& p);
bool fuzzyZero(double value, double tolerance);
bool pointsEqual(const QPointF& a, const QPointF& b); // within 1e-6 on each axis, inclusive
QPointF reflectPoint(const QPointF& centre, const QPointF& p);
QRectF pointsBoundingRect(const QPointF* points, int count);
// The rectangle translated by -c and scaled by (sx, sy); c defaults to the rectangle's centre.
// The result stays relative to c.
QRectF scaledRect(const QRectF& rect, float sx, float sy, const QPointF* centre = nullptr);
