/*
 * Keeps a rotated rectangle and the handle points derived from it. Centre, width, height and angle
 * are the source; rebuild() turns them into the points and the outline, so each change of them
 * must end there. Dragging and scaling work the other way first: they measure a new size and
 * centre from the current points, then rebuild.
 */
#include "TransformFrame.h"

#include "PathGeometry.h"

#include <QLineF>
#include <QObject>
#include <QTransform>

#include <cmath>

namespace {

// The anchor of each scale kind: the opposite corner or edge.
int oppositeKind(int scaleKind)
{
    // Kinds run around the frame, so half a turn is four steps: 0 gives 4, 3 gives 7, 6 gives 2.
    return (scaleKind + 4) % 8;
}

// The scale kind a rotate or skew kind acts as; -1 for kinds above 15.
int scaleKindOf(int kind)
{
    // Rotate kinds 8-11 map to corners 0, 2, 4, 6 and skew kinds 12-15 to edges 7, 1, 3, 5,
    // matching the slots rebuild() fills.
    static const int kMap[16] = {0, 1, 2, 3, 4, 5, 6, 7, 0, 2, 4, 6, 7, 1, 3, 5};
    return kind >= 0 && kind < 16 ? kMap[kind] : -1;
}

const char* const kKindNames[8] = {
    QT_TRANSLATE_NOOP("QObject", "LeftTop"),     QT_TRANSLATE_NOOP("QObject", "Top"),
    QT_TRANSLATE_NOOP("QObject", "RightTop"),    QT_TRANSLATE_NOOP("QObject", "Right"),
    QT_TRANSLATE_NOOP("QObject", "RightBottom"), QT_TRANSLATE_NOOP("QObject", "Bottom"),
    QT_TRANSLATE_NOOP("QObject", "LeftBottom"),  QT_TRANSLATE_NOOP("QObject", "Left"),
};

// Keeps the dragged point on the guide line, at least minLength from its start and on the side
// the line points to.
QPointF clampAlongLine(const QLineF& guide, const QPointF& p, float minLength)
{
    const QPointF projected = TransformFrame::projectPointOnLine(guide, p);
    const QPointF v = projected - guide.p1();
    const QPointF dir = guide.p2() - guide.p1();
    // A dot product of zero or less means the point has reached or passed the start of the line;
    // the result is then the point at minLength in the line's direction.
    const double dot = v.x() * dir.x() + v.y() * dir.y();
    if (dot > 0 && QLineF(guide.p1(), projected).length() >= minLength)
        return projected;
    return QLineF::fromPolar(minLength, guide.angle()).translated(guide.p1()).p2();
}

} // namespace

TransformFrame::TransformFrame()
{
    rebuild();
}

TransformFrame::TransformFrame(const QPointF& centre, float width, float height, float angle)
    : m_center(centre)
    , m_width(width)
    , m_height(height)
    , m_angle(angle)
{
    rebuild();
}

void TransformFrame::setRect(const QRectF& rect)
{
    // In place: the outline keeps its storage (every object's frame follows every move).
    m_center = rect.center();
    m_width = static_cast<float>(rect.width());
    m_height = static_cast<float>(rect.height());
    m_angle = 0.0f;
    // rebuild() would leave the old points in place for a negative size, so such a rectangle gets
    // a fresh frame with zero points and an empty outline.
    if (isValid())
        rebuild();
    else
        *this = TransformFrame(m_center, m_width, m_height, 0.0f);
}

QPointF TransformFrame::point(int kind) const
{
    return kind >= 0 && kind < kPointCount ? m_points[kind] : QPointF();
}

QPolygonF TransformFrame::polygon() const
{
    return m_outline;
}

QRectF TransformFrame::boundingRect() const
{
    return m_outline.boundingRect();
}

QPointF TransformFrame::anchorPoint(int kind) const
{
    // The rotate kinds must be caught before the mapping, which would turn them into corners and
    // yield the opposite corner instead of the centre.
    if (kind >= 8 && kind <= 11)
        return m_center;
    const int scaleKind = scaleKindOf(kind);
    return scaleKind < 0 ? QPointF() : m_points[oppositeKind(scaleKind)];
}

QString TransformFrame::kindName(int kind)
{
    if (kind >= 0 && kind < 8)
        return QObject::tr(kKindNames[kind]);
    return QString::number(kind);
}

void TransformFrame::inflate(float m)
{
    // The centre stays, so both sides of an extent move by m: a width of 10 with m = 2 becomes 14.
    m_width += 2.0f * m;
    m_height += 2.0f * m;
    rebuild();
}

QPolygonF TransformFrame::inflatedPolygon(float m) const
{
    TransformFrame copy(*this);
    copy.inflate(m);
    return copy.polygon();
}

QPointF TransformFrame::inflatedPoint(int kind, float m) const
{
    TransformFrame copy(*this);
    copy.inflate(m);
    return copy.point(kind);
}

void TransformFrame::setAngle(float degrees)
{
    m_angle = degrees;
    rebuild();
}

void TransformFrame::rebuild()
{
    if (!isValid())
        return;
    const float hw = m_width * 0.5f;
    const float hh = m_height * 0.5f;
    // The rotation applies first, while the corners still lie around the origin, so the frame
    // turns about its own centre. At 90 degrees a 10 by 4 frame has its corner 0 offset (-5, -2)
    // mapped to (2, -5).
    const QTransform t = QTransform().rotate(m_angle) * QTransform::fromTranslate(m_center.x(), m_center.y());
    m_points[0] = t.map(QPointF(-hw, -hh));
    m_points[2] = t.map(QPointF(hw, -hh));
    m_points[4] = t.map(QPointF(hw, hh));
    m_points[6] = t.map(QPointF(-hw, hh));
    m_points[1] = midPoint(m_points[0], m_points[2]);
    m_points[5] = midPoint(m_points[6], m_points[4]);
    m_points[7] = midPoint(m_points[0], m_points[6]);
    m_points[3] = midPoint(m_points[2], m_points[4]);
    m_points[8] = m_points[0];
    m_points[9] = m_points[2];
    m_points[10] = m_points[4];
    m_points[11] = m_points[6];
    m_points[12] = m_points[7];
    m_points[13] = m_points[1];
    m_points[14] = m_points[3];
    m_points[15] = m_points[5];
    m_outline.clear();
    // The first corner is repeated to close the outline, making five points.
    m_outline << m_points[0] << m_points[2] << m_points[4] << m_points[6] << m_points[0];
}

void TransformFrame::dragHandle(uint16_t kind, QPointF& p, float minLength)
{
    const int k = scaleKindOf(kind);
    if (k < 0) {
        rebuild();
        return;
    }
    const QPointF* pt = m_points;
    const int anchor = oppositeKind(k);
    // The anchor and the handle define the guide, and p is replaced by its clamped place on it
    // before anything is measured.
    p = clampAlongLine(QLineF(pt[anchor], pt[k]), p, minLength);

    // The sides that stay where they are, by kind: the width is measured to the first line, the
    // height to the second (an edge kind leaves the other extent alone).
    struct Sides {
        int w1, w2, h1, h2;
    };
    static const Sides kSides[8] = {
        {2, 4, 4, 6}, // 0
        {-1, -1, 6, 4}, // 1
        {0, 6, 4, 6}, // 2
        {0, 6, -1, -1}, // 3
        {0, 6, 0, 2}, // 4
        {-1, -1, 0, 2}, // 5
        {4, 2, 0, 2}, // 6
        {2, 4, -1, -1}, // 7
    };
    const Sides& s = kSides[k];
    float width = m_width;
    float height = m_height;
    // Sizes are distances from p to the sides that stay. With corner 0 at the origin, a 100 by 50
    // frame whose corner 4 is dragged to (200, 100) gets width 200, height 100 and centre (100,
    // 50).
    if (s.w1 >= 0)
        width = pointLineDistance(QLineF(pt[s.w1], pt[s.w2]), p);
    if (s.h1 >= 0)
        height = pointLineDistance(QLineF(pt[s.h1], pt[s.h2]), p);
    m_center = midPoint(pt[anchor], p);
    m_width = width;
    m_height = height;
    rebuild();
}

void TransformFrame::scaleAbout(const QPointF& fixed, float sx, float sy)
{
    const Matrix2dConcept<double> m = makeScaleMatrix(sx, sy, fixed.x(), fixed.y());
    // The midpoints are mapped as copies and the size is measured between them, so the factors act
    // along the scene axes: a frame turned by 90 degrees and scaled by sx = 2 doubles its height,
    // not its width.
    QPointF edges[4] = {m_points[1], m_points[3], m_points[5], m_points[7]};
    for (QPointF& e : edges)
        mapPointByMatrix(e, m);
    mapPointByMatrix(m_center, m);
    m_width = pointDistance(edges[3], edges[1]); // 7 to 3
    m_height = pointDistance(edges[0], edges[2]); // 1 to 5
    rebuild();
}

QPointF TransformFrame::projectPointOnLine(const QLineF& line, const QPointF& q)
{
    // Turns the line onto the x axis, drops y and turns back. For a line from (0, 0) to (0, 10)
    // and q = (3, 4) the turned point is (4, -3) and the result (0, 4).
    const float toXAxis = static_cast<float>(line.angleTo(QLineF(0.0, 0.0, 1.0, 0.0)));
    QPointF v = QTransform().rotate(-toXAxis).map(q - line.p1());
    v.setY(0.0);
    return QTransform().rotate(toXAxis).map(v) + line.p1();
}

float TransformFrame::pointLineDistance(const QLineF& line, const QPointF& q)
{
    // A line of length 0 has no direction to turn by.
    if (line.length() <= 0.0)
        return pointDistance(line.p1(), q);
    const float toXAxis = static_cast<float>(line.angleTo(QLineF(0.0, 0.0, 1.0, 0.0)));
    const QPointF v = QTransform().rotate(-toXAxis).map(q - line.p1());
    return static_cast<float>(std::abs(v.y()));
}
