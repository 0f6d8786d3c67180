/*
 * Sorts rectangles into a uniform grid, so that a query reads a few cells instead of the whole
 * list. The build sizes the cells from the finite rectangles' common bounds, then packs each
 * cell's positions into one flat array; oversized or non-finite rectangles go to a list that every
 * finite query returns in full. Rectangles and queries pass through the same clamped cell mapping,
 * which keeps order, so two that touch share at least one cell. Queries write scratch marks
 * although they are const, so two must not run at once on one index.
 */
#include "SceneObjectIndex.h"

#include <algorithm>
#include <cmath>

namespace {

// Objects spanning more cells than this are kept in a list of their own.
constexpr long kMaxCellsPerObject = 64;

bool finiteRect(const QRectF& r)
{
    return std::isfinite(r.left()) && std::isfinite(r.top()) && std::isfinite(r.right()) && std::isfinite(r.bottom());
}

} // namespace

void SceneObjectIndex::clear()
{
    m_built = false;
    m_count = 0;
    m_nx = m_ny = 0;
    m_cellStart.clear();
    m_cellItems.clear();
    m_always.clear();
    m_seen.clear();
}

// The marks and their stamp are left out: they change with each query but never alter an answer.
bool SceneObjectIndex::sameAs(const SceneObjectIndex& other) const
{
    return m_built == other.m_built && m_count == other.m_count && m_x0 == other.m_x0 && m_y0 == other.m_y0
           && m_cell == other.m_cell && m_nx == other.m_nx && m_ny == other.m_ny && m_cellStart == other.m_cellStart
           && m_cellItems == other.m_cellItems && m_always == other.m_always;
}

// Needs m_nx of at least 1, which a build ensures. Clamping comes before the cast, so a far
// coordinate cannot overflow the int, and whatever lies outside falls into a border cell: with
// m_x0 0, m_cell 10 and m_nx 5, x = -3 gives 0 and x = 57 gives 4.
int SceneObjectIndex::cellX(double x) const
{
    const double c = std::floor((x - m_x0) / m_cell);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(m_nx - 1)));
}

int SceneObjectIndex::cellY(double y) const
{
    const double c = std::floor((y - m_y0) / m_cell);
    return static_cast<int>(std::clamp(c, 0.0, static_cast<double>(m_ny - 1)));
}

void SceneObjectIndex::build(const std::vector<QRectF>& rects)
{
    clear();
    m_count = static_cast<int>(rects.size());
    m_seen.assign(rects.size(), 0);
    m_stamp = 0;
    m_built = true;

    QRectF bounds;
    bool any = false;
    for (const QRectF& r : rects) {
        if (!finiteRect(r))
            continue;
        const QRectF n = r.normalized();
        if (!any) {
            bounds = n;
            any = true;
        } else {
            // Joined by hand because QRectF::united ignores a rectangle with neither width nor
            // height, and an object that is a single point must still widen the bounds.
            bounds.setLeft(std::min(bounds.left(), n.left()));
            bounds.setTop(std::min(bounds.top(), n.top()));
            bounds.setRight(std::max(bounds.right(), n.right()));
            bounds.setBottom(std::max(bounds.bottom(), n.bottom()));
        }
    }
    // With nothing finite, or no rectangles, a single empty cell keeps the query loops valid, and
    // the answer comes from m_always.
    if (!any) {
        for (int i = 0; i < m_count; ++i)
            m_always.push_back(i);
        m_nx = m_ny = 1;
        m_cellStart.assign(2, 0);
        return;
    }

    // About one object per cell over the occupied area.
    const double w = std::max(bounds.width(), 1e-9);
    const double h = std::max(bounds.height(), 1e-9);
    const double n = std::max(1, m_count);
    // For 100 objects over 1000 by 400 the cell is sqrt(400000 / 100), about 63.2, giving 17
    // columns and 8 rows. The second term limits the columns of a long thin scene, and the last
    // keeps the divisor above zero when all objects share one point.
    m_cell = std::max({std::sqrt(w * h / n), std::max(w, h) / 4096.0, 1e-6});
    m_x0 = bounds.left();
    m_y0 = bounds.top();
    m_nx = std::clamp(static_cast<int>(std::ceil(w / m_cell)) + 1, 1, 4096);
    m_ny = std::clamp(static_cast<int>(std::ceil(h / m_cell)) + 1, 1, 4096);

    // Two passes: count per cell, then fill a flat array.
    const size_t cells = static_cast<size_t>(m_nx) * static_cast<size_t>(m_ny);
    std::vector<int> counts(cells + 1, 0);
    std::vector<char> large(rects.size(), 0);
    for (int i = 0; i < m_count; ++i) {
        const QRectF& raw = rects[static_cast<size_t>(i)];
        if (!finiteRect(raw)) {
            large[static_cast<size_t>(i)] = 1;
            continue;
        }
        const QRectF r = raw.normalized();
        const int x0 = cellX(r.left()), x1 = cellX(r.right());
        const int y0 = cellY(r.top()), y1 = cellY(r.bottom());
        // A span of 8 by 8 cells still goes into the grid; 9 by 8, being 72, does not.
        if (static_cast<long>(x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerObject) {
            large[static_cast<size_t>(i)] = 1;
            continue;
        }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ++counts[static_cast<size_t>(y) * m_nx + x];
    }
    m_cellStart.assign(cells + 1, 0);
    // Running sums: counts 2, 0, 3 give starts 0, 2, 2, 5, so the third cell owns entries 2 to 4
    // and the empty one owns none.
    for (size_t c = 0; c < cells; ++c)
        m_cellStart[c + 1] = m_cellStart[c] + counts[c];
    m_cellItems.assign(static_cast<size_t>(m_cellStart[cells]), 0);
    // Write cursors, one per cell. The second pass must skip the same objects and compute the same
    // cells as the first, or a cursor would run into the next cell's entries.
    std::vector<int> fill(m_cellStart.begin(), m_cellStart.end() - 1);
    for (int i = 0; i < m_count; ++i) {
        if (large[static_cast<size_t>(i)]) {
            m_always.push_back(i);
            continue;
        }
        const QRectF r = rects[static_cast<size_t>(i)].normalized();
        const int x0 = cellX(r.left()), x1 = cellX(r.right());
        const int y0 = cellY(r.top()), y1 = cellY(r.bottom());
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                m_cellItems[static_cast<size_t>(fill[static_cast<size_t>(y) * m_nx + x]++)] = i;
    }
}

std::vector<int> SceneObjectIndex::candidatesAt(const QPointF& p, double margin) const
{
    return candidatesIn(QRectF(p.x() - margin, p.y() - margin, 2 * margin, 2 * margin));
}

std::vector<int> SceneObjectIndex::candidatesIn(const QRectF& query) const
{
    if (!m_built)
        return {};
    if (!finiteRect(query)) {
        std::vector<int> all(static_cast<size_t>(m_count));
        for (int i = 0; i < m_count; ++i)
            all[static_cast<size_t>(i)] = i;
        return all;
    }
    std::vector<int> out(m_always);
    const QRectF r = query.normalized();
    const int x0 = cellX(r.left()), x1 = cellX(r.right());
    const int y0 = cellY(r.top()), y1 = cellY(r.bottom());
    if (++m_stamp == 0) { // wrapped: forget every mark
        std::fill(m_seen.begin(), m_seen.end(), 0u);
        m_stamp = 1;
    }
    for (int i : m_always)
        m_seen[static_cast<size_t>(i)] = m_stamp;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const size_t c = static_cast<size_t>(y) * m_nx + x;
            for (int k = m_cellStart[c]; k < m_cellStart[c + 1]; ++k) {
                const int i = m_cellItems[static_cast<size_t>(k)];
                // An object is entered in every cell it covers; the stamp lets it through once per
                // query without clearing m_seen each time.
                if (m_seen[static_cast<size_t>(i)] != m_stamp) {
                    m_seen[static_cast<size_t>(i)] = m_stamp;
                    out.push_back(i);
                }
            }
        }
    }
    // Cells are read row by row after m_always, so positions come out mixed; ScenePaintGrid::check
    // runs a binary search on the result.
    std::sort(out.begin(), out.end());
    return out;
}
