#pragma once

// Comparisons with a tolerance. Lengths and places are in millimetres; the shared default is a
// thousandth of one, and a test that needs a tighter or looser bound passes its own. And the
// comparison without one: the same double to the bit.

#include <QColor>
#include <QRectF>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quorix::test {

constexpr double kNearMm = 1e-3;

inline bool near(double a, double b, double tolerance = kNearMm)
{
    return std::abs(a - b) <= tolerance;
}

// Both coordinates within the tolerance, for any two point types with x() and y() (QPointF,
// PointF2d).
template <typename P, typename Q>
auto near(const P& a, const Q& b, double tolerance = kNearMm) -> decltype(double(a.x()), double(b.y()), bool())
{
    return near(double(a.x()), double(b.x()), tolerance) && near(double(a.y()), double(b.y()), tolerance);
}

// A point with fields x and y (a marking path's point) at (x, y), each coordinate within the
// tolerance.
template <typename P>
auto nearXY(const P& p, double x, double y, double tolerance = kNearMm) -> decltype(double(p.x), double(p.y), bool())
{
    return near(double(p.x), x, tolerance) && near(double(p.y), y, tolerance);
}

// Left, top, width and height each within the tolerance.
inline bool sameRect(const QRectF& a, const QRectF& b, double tolerance = kNearMm)
{
    return near(a.left(), b.left(), tolerance) && near(a.top(), b.top(), tolerance)
           && near(a.width(), b.width(), tolerance) && near(a.height(), b.height(), tolerance);
}

// Within the tolerance, or within that share of `expected` once it is larger than 1.
inline bool nearScaled(double value, double expected, double tolerance = kNearMm)
{
    return std::abs(value - expected) <= tolerance * std::max(1.0, std::abs(expected));
}

// Within the share `relative` of the larger of the two.
inline bool nearRelative(double a, double b, double relative)
{
    return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b));
}

// Each of red, green and blue within `tolerance` levels.
inline bool nearColor(QRgb a, const QColor& b, int tolerance)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
           && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// The same double, bit for bit: a lost last bit or the sign of a zero shows.
inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameRectBits(const QRectF& a, const QRectF& b)
{
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.width(), b.width())
           && sameBits(a.height(), b.height());
}

} // namespace quorix::test
