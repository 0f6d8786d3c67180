/*
 * Turns a list of points into a smooth polyline. The point overload flattens its input to x, y
 * pairs and hands them on; the pair version pads the ends, samples each segment and joins the
 * samples.
 */
#include "SmoothPath.h"

#include <QVector>

#include <cmath>

QPainterPath smoothPath(const QList<QPointF>& points, bool closed, double tension, int samples)
{
    QList<double> coords;
    coords.reserve(points.size() * 2);
    for (const QPointF& p : points)
        coords << p.x() << p.y();
    return smoothPathFromCoords(coords, closed, tension, samples);
}

QPainterPath smoothPathFromCoords(const QList<double>& coords, bool closed, double tension, int samples)
{
    // An odd trailing value is dropped by the integer division.
    const int pointCount = coords.size() / 2;
    // A one-point stroke exists between a press and the first move; it draws nothing.
    if (pointCount < 2 || samples <= 0)
        return QPainterPath();

    // End extension: an open stroke repeats its ends, a closed one wraps around.
    QVector<double> pts;
    // Six spare values cover the closed case: two extra points in front and one behind. An open
    // stroke adds one at each end.
    pts.reserve(pointCount * 2 + 6);
    const double x0 = coords[0], y0 = coords[1];
    const double xn = coords[pointCount * 2 - 2], yn = coords[pointCount * 2 - 1];
    if (closed)
        pts << xn << yn << xn << yn;
    else
        pts << x0 << y0;
    for (int i = 0; i < pointCount * 2; ++i)
        pts << coords[i];
    if (closed)
        pts << x0 << y0;
    else
        pts << xn << yn;

    QVector<double> out;
    const int n = pts.size();
    if (n - 4 > 2) {
        out.reserve((n / 2) * (samples + 1) * 2);
        // Each step takes four neighbouring points and draws from q1 to q2. N points give N - 1
        // segments when open and N when closed, where the first runs from the last point to the
        // first.
        for (int i = 6; i < n; i += 2) {
            const double q0x = pts[i - 6], q0y = pts[i - 5];
            const double q1x = pts[i - 4], q1y = pts[i - 3];
            const double q2x = pts[i - 2], q2y = pts[i - 1];
            const double q3x = pts[i], q3y = pts[i + 1];
            const double m1x = tension * (q2x - q0x), m1y = tension * (q2y - q0y);
            const double m2x = tension * (q3x - q1x), m2y = tension * (q3y - q1y);
            // Both ends are sampled, so a joint between segments appears twice in the output. At u
            // = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125.
            for (int j = 0; j <= samples; ++j) {
                const double u = static_cast<double>(j) / samples;
                const double u2 = std::pow(u, 2);
                const double u3 = std::pow(u, 3);
                const double h00 = 2 * u3 - 3 * u2 + 1;
                const double h01 = 3 * u2 - 2 * u3;
                const double h10 = u3 - 2 * u2 + u;
                const double h11 = u3 - u2;
                out << h00 * q1x + h01 * q2x + h10 * m1x + h11 * m2x << h00 * q1y + h01 * q2y + h10 * m1y + h11 * m2y;
            }
        }
    }

    QPainterPath path;
    if (out.size() < 2)
        return path;
    path.moveTo(out[0], out[1]);
    // The last sample is never joined.
    for (int i = 2; i < out.size() - 2; i += 2)
        path.lineTo(out[i], out[i + 1]);
    if (closed)
        path.closeSubpath();
    return path;
}
