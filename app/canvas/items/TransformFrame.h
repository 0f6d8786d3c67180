#pragma once

// The selection frame of a canvas object: a possibly rotated rectangle (centre, width, height,
// angle) with its sixteen handle points and closed outline. Handle kinds: 0-7 scale (corners 0, 2,
// 4, 6 and edge midpoints 1, 3, 5, 7), 8-11 rotate (at the corners), 12-15 skew (at the edges).
// "Top" is the side of smaller y in the frame's own coordinates, as in QRectF. A frame with a
// negative width or height is invalid and keeps its points as they were.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <cstdint>

class QLineF;

class TransformFrame {
public:
    static constexpr int kPointCount = 17;

    TransformFrame();
    TransformFrame(const QPointF& centre, float width, float height, float angle);

    // A frame of the rectangle, angle 0.
    void setRect(const QRectF& rect);

    // Slot 0-16 (16 is never computed); (0, 0) for any other kind.
    QPointF point(int kind) const;
    QPolygonF polygon() const;
    QRectF boundingRect() const;
    QPointF center() const { return m_center; }
    float width() const { return m_width; }
    float height() const { return m_height; }
    float angle() const { return m_angle; }
    bool isValid() const { return m_width >= 0 && m_height >= 0; }
    // The fixed point of a drag of that kind: the opposite corner or edge, the centre for the
    // rotate kinds; (0, 0) for any other kind.
    QPointF anchorPoint(int kind) const;
    // The translated name of scale kinds 0-7, the number for any other kind.
    static QString kindName(int kind);

    // Grows the frame by m on every side.
    void inflate(float m);
    QPolygonF inflatedPolygon(float m) const;
    QPointF inflatedPoint(int kind, float m) const;
    void setAngle(float degrees);

    // Moves handle `kind` towards p, keeping its anchor fixed: p is clamped onto the guide line
    // from the anchor through the handle (so a corner keeps the proportions and the frame never
    // folds over its anchor nor gets shorter than minLength), then the size and centre follow.
    // The clamped point is handed back in p. Kinds 8-15 act as the scale kind at their place;
    // kinds above 15 only rebuild.
    void dragHandle(uint16_t kind, QPointF& p, float minLength);
    // Scales the centre and the edge midpoints about the fixed point; the angle stays.
    void scaleAbout(const QPointF& fixed, float sx, float sy);

    // Recomputes the points and the outline of a valid frame.
    void rebuild();

    // The orthogonal projection of q onto the infinite line.
    static QPointF projectPointOnLine(const QLineF& line, const QPointF& q);
    // The distance of q to the infinite line (to its start for a line of length 0).
    static float pointLineDistance(const QLineF& line, const QPointF& q);

private:
    QPointF m_points[kPointCount];
    QPolygonF m_outline;
    QPointF m_center;
    float m_width = -1.0f;
    float m_height = -1.0f;
    float m_angle = 0.0f;
};
