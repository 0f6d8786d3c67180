#pragma once

// Geometric value types shared by the shape, document and marking libraries and the program.
// Lengths are millimetres, angles degrees, the y axis points up.

#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

constexpr double kGeomPi = 3.14159265358979323846;

template <typename T> class Point2dConcept {
public:
    constexpr Point2dConcept() = default;
    constexpr Point2dConcept(T x, T y)
        : m_x(x)
        , m_y(y)
    {
    }
    template <typename U>
    constexpr explicit Point2dConcept(const Point2dConcept<U>& other)
        : m_x(static_cast<T>(other.x()))
        , m_y(static_cast<T>(other.y()))
    {
    }

    constexpr T x() const { return m_x; }
    constexpr T y() const { return m_y; }
    void setX(T x) { m_x = x; }
    void setY(T y) { m_y = y; }
    T& rx() { return m_x; }
    T& ry() { return m_y; }

    Point2dConcept& operator+=(const Point2dConcept& o)
    {
        m_x += o.m_x;
        m_y += o.m_y;
        return *this;
    }
    Point2dConcept& operator-=(const Point2dConcept& o)
    {
        m_x -= o.m_x;
        m_y -= o.m_y;
        return *this;
    }
    Point2dConcept& operator*=(T f)
    {
        m_x *= f;
        m_y *= f;
        return *this;
    }

    friend constexpr Point2dConcept operator+(const Point2dConcept& a, const Point2dConcept& b)
    {
        return {a.m_x + b.m_x, a.m_y + b.m_y};
    }
    friend constexpr Point2dConcept operator-(const Point2dConcept& a, const Point2dConcept& b)
    {
        return {a.m_x - b.m_x, a.m_y - b.m_y};
    }
    friend constexpr Point2dConcept operator-(const Point2dConcept& a) { return {-a.m_x, -a.m_y}; }
    friend constexpr Point2dConcept operator*(const Point2dConcept& a, T f) { return {a.m_x * f, a.m_y * f}; }
    friend constexpr Point2dConcept operator*(T f, const Point2dConcept& a) { return {a.m_x * f, a.m_y * f}; }
    friend constexpr bool operator==(const Point2dConcept& a, const Point2dConcept& b)
    {
        return a.m_x == b.m_x && a.m_y == b.m_y;
    }
    friend constexpr bool operator!=(const Point2dConcept& a, const Point2dConcept& b) { return !(a == b); }

private:
    T m_x {};
    T m_y {};
};

using PointF2d = Point2dConcept<double>;

// Euclidean distance of two points.
inline double pointDistance2d(const PointF2d& a, const PointF2d& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// An axis-parallel rectangle. The origin is the lower-left corner (y up); the default value, size
// (-1, -1), means "no rectangle".
struct Rect2dConcept {
    PointF2d origin {0.0, 0.0};
    PointF2d size {-1.0, -1.0};

    constexpr Rect2dConcept() = default;
    constexpr Rect2dConcept(const PointF2d& o, const PointF2d& s)
        : origin(o)
        , size(s)
    {
    }
    constexpr Rect2dConcept(double x, double y, double w, double h)
        : origin(x, y)
        , size(w, h)
    {
    }

    double left() const { return origin.x(); }
    double bottom() const { return origin.y(); }
    double right() const { return origin.x() + size.x(); }
    double top() const { return origin.y() + size.y(); }
    double width() const { return size.x(); }
    double height() const { return size.y(); }
    PointF2d center() const { return {origin.x() + size.x() / 2.0, origin.y() + size.y() / 2.0}; }
    bool isValid() const { return size.x() >= 0.0 && size.y() >= 0.0; }

    // The smallest rectangle holding both; an invalid operand is ignored.
    Rect2dConcept united(const Rect2dConcept& other) const;
    // True when p lies inside or on the border of a valid rectangle.
    bool contains(const PointF2d& p) const;
    // The rectangle spanned by two opposite corners given in any order.
    static Rect2dConcept fromCorners(const PointF2d& a, const PointF2d& b);

    friend bool operator==(const Rect2dConcept& a, const Rect2dConcept& b)
    {
        return a.origin == b.origin && a.size == b.size;
    }
    friend bool operator!=(const Rect2dConcept& a, const Rect2dConcept& b) { return !(a == b); }
};

// A 2-D affine matrix of six numbers: x' = m0*x + m2*y + m4, y' = m1*x + m3*y + m5 (the layout of
// QTransform with m0 = m11, m1 = m12, m2 = m21, m3 = m22, m4 = dx, m5 = dy).
template <typename T = double> struct Matrix2dConcept {
    T m[6] = {1, 0, 0, 1, 0, 0};

    constexpr Matrix2dConcept() = default;
    constexpr Matrix2dConcept(T m0, T m1, T m2, T m3, T m4, T m5)
        : m {m0, m1, m2, m3, m4, m5}
    {
    }

    T& operator[](size_t i) { return m[i]; }
    const T& operator[](size_t i) const { return m[i]; }

    Point2dConcept<T> map(const Point2dConcept<T>& p) const
    {
        return {m[0] * p.x() + m[2] * p.y() + m[4], m[1] * p.x() + m[3] * p.y() + m[5]};
    }
    // Maps a direction (no translation).
    Point2dConcept<T> mapVector(const Point2dConcept<T>& v) const
    {
        return {m[0] * v.x() + m[2] * v.y(), m[1] * v.x() + m[3] * v.y()};
    }

    T determinant() const { return m[0] * m[3] - m[1] * m[2]; }
    bool isInvertible() const { return determinant() != T(0); }
    bool isIdentity() const
    {
        return m[0] == T(1) && m[1] == T(0) && m[2] == T(0) && m[3] == T(1) && m[4] == T(0) && m[5] == T(0);
    }

    // The inverse; the identity (and *invertible false) for a singular matrix.
    Matrix2dConcept inverted(bool* invertible = nullptr) const
    {
        const T det = determinant();
        if (invertible)
            *invertible = det != T(0);
        if (det == T(0))
            return Matrix2dConcept();
        const T a = m[3] / det, b = -m[1] / det, c = -m[2] / det, d = m[0] / det;
        return Matrix2dConcept(a, b, c, d, -(a * m[4] + c * m[5]), -(b * m[4] + d * m[5]));
    }

    // This matrix followed by `o`: (a * b).map(p) == b.map(a.map(p)).
    Matrix2dConcept operator*(const Matrix2dConcept& o) const
    {
        return Matrix2dConcept(o.m[0] * m[0] + o.m[2] * m[1], o.m[1] * m[0] + o.m[3] * m[1],
                               o.m[0] * m[2] + o.m[2] * m[3], o.m[1] * m[2] + o.m[3] * m[3],
                               o.m[0] * m[4] + o.m[2] * m[5] + o.m[4], o.m[1] * m[4] + o.m[3] * m[5] + o.m[5]);
    }
    Matrix2dConcept& operator*=(const Matrix2dConcept& o) { return *this = *this * o; }

    bool operator==(const Matrix2dConcept& o) const
    {
        for (int i = 0; i < 6; ++i)
            if (m[i] != o.m[i])
                return false;
        return true;
    }
    bool operator!=(const Matrix2dConcept& o) const { return !(*this == o); }

    static Matrix2dConcept fromTranslate(T dx, T dy) { return Matrix2dConcept(1, 0, 0, 1, dx, dy); }
    static Matrix2dConcept fromScale(T sx, T sy) { return Matrix2dConcept(sx, 0, 0, sy, 0, 0); }
    // Counter-clockwise rotation by `degrees` about the origin.
    static Matrix2dConcept fromRotate(double degrees)
    {
        const double r = degrees * kGeomPi / 180.0;
        const T c = static_cast<T>(std::cos(r)), s = static_cast<T>(std::sin(r));
        return Matrix2dConcept(c, s, -s, c, 0, 0);
    }
    // x' = x + tanX * y, y' = y + tanY * x.
    static Matrix2dConcept fromShear(T tanX, T tanY) { return Matrix2dConcept(1, tanY, tanX, 1, 0, 0); }
};

using Matrix2d = Matrix2dConcept<double>;

// Path kinds (the byte of a path).
enum PathKind : uint8_t {
    kPathLine = 1, // marked polyline
    kPathDots = 2, // single points (dots)
    kPathFrame = 3, // drawn and counted in bounds, never marked (bitmaps, icon entities)
    kPathMove = 16, // positioning move: not drawn, not marked, not in bounds
    kPathConstruction = 17, // construction geometry: never output
};

// Group tags (the byte of a group of paths).
enum PathGroupTag : uint8_t {
    kTagOutline = 0,
    kTagFill1 = 1,
    kTagFill2 = 2,
    kTagFill3 = 3,
    kTagCodeText = 8, // human-readable text of a code
};

template <typename P> struct PathConcept {
    std::vector<P> points;
    uint8_t kind = kPathLine;

    // Bounds of the points mapped through `matrix`; kinds 16 and 17 and empty paths give the
    // default rectangle.
    Rect2dConcept boundingRectWith(const Matrix2dConcept<double>& matrix) const
    {
        if (kind == kPathMove || kind == kPathConstruction || points.empty())
            return Rect2dConcept();
        double minX = std::numeric_limits<double>::max(), minY = minX;
        double maxX = -std::numeric_limits<double>::max(), maxY = maxX;
        for (const P& p : points) {
            const PointF2d q = matrix.map(PointF2d(static_cast<double>(p.x()), static_cast<double>(p.y())));
            minX = std::min(minX, q.x());
            minY = std::min(minY, q.y());
            maxX = std::max(maxX, q.x());
            maxY = std::max(maxY, q.y());
        }
        return Rect2dConcept(minX, minY, maxX - minX, maxY - minY);
    }

    bool operator==(const PathConcept& o) const { return kind == o.kind && points == o.points; }
    bool operator!=(const PathConcept& o) const { return !(*this == o); }
};

using PathF2d = PathConcept<PointF2d>;

// One group of paths: the outline, one fill layer or the text of a code.
struct PathsConcept {
    std::vector<PathConcept<PointF2d>> paths;
    uint8_t tag = kTagOutline;

    bool operator==(const PathsConcept& o) const { return tag == o.tag && paths == o.paths; }
    bool operator!=(const PathsConcept& o) const { return !(*this == o); }
};

// The marking geometry of a shape in document millimetres.
struct MultiPathsConcept {
    std::vector<PathsConcept> groups;

    // Union of the bounds of every path, kinds 16 and 17 left out; the default rectangle when empty.
    Rect2dConcept bounds() const;
    // Bounds of the paths mapped through `matrix`.
    Rect2dConcept boundsWith(const Matrix2dConcept<double>& matrix) const;
    bool empty() const;
    // Maps every point in place.
    void transform(const Matrix2dConcept<double>& matrix);

    bool operator==(const MultiPathsConcept& o) const { return groups == o.groups; }
    bool operator!=(const MultiPathsConcept& o) const { return !(*this == o); }
};

// One segment of a Bezier path: degree 1 line, 2 quadratic, 3 cubic; points 0 .. degree in use,
// point 0 the start and point `degree` the end.
struct BezierSegment {
    uint64_t degree = 1;
    PointF2d pts[4];

    PointF2d& operator[](size_t i) { return pts[i]; }
    const PointF2d& operator[](size_t i) const { return pts[i]; }

    const PointF2d& startPoint() const { return pts[0]; }
    // The end point (point `degree`; point 3 for a degree out of range).
    const PointF2d& endPoint() const { return pts[degree >= 1 && degree <= 3 ? degree : 3]; }

    // The straight line from a to b as a cubic with its controls at one and two thirds.
    static BezierSegment fromLine(const PointF2d& a, const PointF2d& b);

    // The point at parameter t in [0, 1].
    PointF2d pointAt(double t) const;

    // Appends the curve as a polyline whose distance from the curve stays within `tolerance`
    // (mm). The start point is appended only when `out` is empty or ends elsewhere; the end point
    // is always appended.
    void flatten(double tolerance, std::vector<PointF2d>& out) const;

    bool operator==(const BezierSegment& o) const;
    bool operator!=(const BezierSegment& o) const { return !(*this == o); }
};

struct BezierPath {
    std::vector<BezierSegment> segments;
    int currentIndex = -1; // the segment of the current node in node editing, -1 for none
    bool closed = false;

    bool operator==(const BezierPath& o) const
    {
        return segments == o.segments && currentIndex == o.currentIndex && closed == o.closed;
    }
    bool operator!=(const BezierPath& o) const { return !(*this == o); }
};

using BezierPaths = std::vector<BezierPath>;

// Length of a polyline; `closed` adds the closing edge.
double polylineLength(const std::vector<PointF2d>& points, bool closed = false);
// Signed area of a closed polygon (positive when counter-clockwise, y up).
double polygonSignedArea(const std::vector<PointF2d>& points);
// Total length of the paths of kind 1 (marked lines).
double markedLength(const MultiPathsConcept& paths);

Q_DECLARE_METATYPE(PointF2d)
Q_DECLARE_METATYPE(Rect2dConcept)
Q_DECLARE_METATYPE(Matrix2d)
