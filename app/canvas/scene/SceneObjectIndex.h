#pragma once

// A uniform grid over the rectangles of a scene's objects, so that a click or a rubber band looks
// at the objects near it instead of all of them. It answers with candidates, a superset of the
// objects whose rectangle touches the query (edges included); the caller applies its exact test.

#include <QPointF>
#include <QRectF>

#include <vector>

class SceneObjectIndex {
public:
    // Indexes rects[i] under position i; a rectangle with a non-finite number is always a
    // candidate.
    void build(const std::vector<QRectF>& rects);
    void clear();
    bool isBuilt() const { return m_built; }
    int size() const { return m_count; }
    // Built alike: every query gets the same answer from both (for the canvas's consistency check).
    bool sameAs(const SceneObjectIndex& other) const;

    // Positions, ascending, whose rectangle may lie within `margin` of p.
    std::vector<int> candidatesAt(const QPointF& p, double margin = 0.0) const;
    // Positions, ascending, whose rectangle may touch r (normalised first).
    std::vector<int> candidatesIn(const QRectF& r) const;

private:
    int cellX(double x) const;
    int cellY(double y) const;

    bool m_built = false;
    int m_count = 0;
    double m_x0 = 0, m_y0 = 0, m_cell = 1;
    int m_nx = 0, m_ny = 0;
    std::vector<int> m_cellStart; // m_nx * m_ny + 1 offsets into m_cellItems
    std::vector<int> m_cellItems;
    std::vector<int> m_always; // too large for the grid, or not finite
    mutable std::vector<unsigned> m_seen;
    mutable unsigned m_stamp = 0;
};
