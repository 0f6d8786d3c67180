/*
 * Edits the point list of one polyline in place, with index checks instead of errors. Only split
 * resets the current node and the closed flag; the other edits leave both alone, so a caller that
 * inserts or removes points has to adjust currentNode itself.
 */
#include "DS_Polyline.h"

#include <algorithm>
#include <utility>

int DS_Polyline::size() const
{
    return static_cast<int>(path.points.size());
}

QPointF DS_Polyline::pointAt(int i) const
{
    if (i < 0 || i >= size())
        return QPointF();
    const Point2dConcept<double>& p = path.points[static_cast<size_t>(i)];
    return QPointF(p.x(), p.y());
}

void DS_Polyline::setPoint(int i, const QPointF& p)
{
    if (i >= 0 && i < size())
        path.points[static_cast<size_t>(i)] = Point2dConcept<double>(p.x(), p.y());
}

void DS_Polyline::append(const QPointF& p)
{
    path.points.emplace_back(p.x(), p.y());
}

void DS_Polyline::insertPoint(int i, const QPointF& p)
{
    // With -1 allowed, an empty list can take its first point; the last index appends.
    if (i < -1 || i >= size())
        return;
    path.points.insert(path.points.begin() + (i + 1), Point2dConcept<double>(p.x(), p.y()));
}

void DS_Polyline::removePoint(int i)
{
    if (i >= 0 && i < size())
        path.points.erase(path.points.begin() + i);
}

void DS_Polyline::split(int i, DS_Polyline& first, DS_Polyline& second) const
{
    // Copy first: *this may be one of the outputs.
    const PathConcept<Point2dConcept<double>> source = path;
    for (DS_Polyline* out : {&first, &second}) {
        out->currentNode = -1;
        out->closed = false;
        out->path.points.clear();
        out->path.kind = source.kind;
    }
    const int n = static_cast<int>(source.points.size());
    // Both ends are clamped, so an outside index still gives valid ranges. With 5 points, i = 2
    // gives points 0..2 and 2..4; i = -1 leaves the first part empty and i = 5 the second.
    const int firstEnd = std::clamp(i + 1, 0, n);
    const int secondStart = std::clamp(i, 0, n);
    first.path.points.assign(source.points.begin(), source.points.begin() + firstEnd);
    second.path.points.assign(source.points.begin() + secondStart, source.points.end());
}

void DS_Polyline::joinPaths(std::vector<PathConcept<Point2dConcept<double>>>&& paths)
{
    // Points are not merged at the joints: two halves from split keep their shared point twice.
    std::vector<Point2dConcept<double>> joined;
    for (PathConcept<Point2dConcept<double>>& p : paths)
        joined.insert(joined.end(), p.points.begin(), p.points.end());
    path.points = std::move(joined);
}

PathsConcept DS_Polyline::toPaths() const
{
    PathsConcept paths;
    paths.paths.push_back(path);
    return paths;
}

Rect2dConcept DS_Polyline::boundingRect(const Matrix2dConcept<double>& m) const
{
    return path.boundingRectWith(m);
}
