/*
 * Files segment indices under the square cells the segments pass through, so that a query reads
 * just the cells it covers. The constructor sizes the grid from the segments' bounding box, then
 * walks them twice, first to count the entries of each cell and then to place them in one flat
 * array. Queries find their cells in the same way and use a stamp per segment to report it once,
 * however many cells it shares. What they report are candidates by cell, so the caller makes the
 * exact test, using the indices of the list it passed in.
 */
#pragma once

// A uniform grid over line segments, for "which segments lie near this one" queries whose cost
// follows the segments met, not all of them (private geometry engine).

#include "param/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace sdk::detail {

struct GridSegment {
    PointF2d a, b;
};

class SegmentGrid {
public:
    // About one segment per cell, at most 4 million cells, never finer than `minCell`.
    SegmentGrid(const std::vector<GridSegment>& segs, double minCell)
        : m_seen(segs.size(), 0)
    {
        double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
        for (const GridSegment& s : segs)
            for (const PointF2d& p : {s.a, s.b}) {
                x0 = std::min(x0, p.x());
                y0 = std::min(y0, p.y());
                x1 = std::max(x1, p.x());
                y1 = std::max(y1, p.y());
            }
        // Without this the inverted starting bounds would survive and give a meaningless size.
        if (segs.empty()) {
            x0 = y0 = 0.0;
            x1 = y1 = 1.0;
        }
        // Keeps the area above zero when all points lie on one horizontal or vertical line, or
        // coincide.
        const double w = std::max(x1 - x0, 1e-6), h = std::max(y1 - y0, 1e-6);
        // The side of a square holding one segment's share of the area: 200 segments in a 100 by
        // 50 box give sqrt(25) = 5.
        double cell = std::sqrt(w * h / double(std::max<size_t>(segs.size(), 1)));
        cell = std::max({cell, minCell, std::sqrt(w * h / 4.0e6), 1e-6});
        m_cell = cell;
        // Half a cell of border keeps the outermost points off the grid's edge. In the example of
        // 100 by 50 with cell 5 this makes 22 columns and 12 rows.
        m_x0 = x0 - cell * 0.5;
        m_y0 = y0 - cell * 0.5;
        m_nx = int(std::ceil((w + cell) / cell)) + 1;
        m_ny = int(std::ceil((h + cell) / cell)) + 1;

        // Counts go one slot up so that the running sum turns them into start positions: cells
        // with 2, 0 and 3 entries give 0, 2, 0, 3 and then 0, 2, 2, 5.
        std::vector<uint32_t> count(size_t(m_nx) * size_t(m_ny) + 1, 0);
        for (const GridSegment& s : segs)
            visitCells(s.a, s.b, [&](size_t c) { ++count[c + 1]; });
        for (size_t c = 1; c < count.size(); ++c)
            count[c] += count[c - 1];
        // Copied before the filling loop, which moves each count[c] on as its write position. Both
        // walks must visit the same cells, or entries would run into the next cell's range.
        m_start = count;
        m_items.resize(count.back());
        for (size_t i = 0; i < segs.size(); ++i)
            visitCells(segs[i].a, segs[i].b, [&](size_t c) { m_items[count[c]++] = uint32_t(i); });
    }

    // Calls f(index) once for every segment sharing a cell with a-b; f returns false to stop.
    // Not reentrant (one query at a time).
    template <typename F> void forEachNear(const PointF2d& a, const PointF2d& b, F&& f) const
    {
        // A new stamp makes all earlier marks stale without clearing them. When the counter wraps
        // to 0 the marks are wiped, since old ones could match again.
        if (++m_stamp == 0) {
            std::fill(m_seen.begin(), m_seen.end(), 0);
            m_stamp = 1;
        }
        // visitCells cannot be stopped midway; once f returns false the remaining cells are passed
        // over without calls.
        bool go = true;
        visitCells(a, b, [&](size_t c) {
            for (uint32_t k = m_start[c]; go && k < m_start[c + 1]; ++k) {
                const uint32_t i = m_items[k];
                if (m_seen[i] == m_stamp)
                    continue;
                m_seen[i] = m_stamp;
                go = f(size_t(i));
            }
        });
    }

    // The same for every segment sharing a cell with the rectangle spanned by a and b.
    template <typename F> void forEachInBox(const PointF2d& a, const PointF2d& b, F&& f) const
    {
        if (++m_stamp == 0) {
            std::fill(m_seen.begin(), m_seen.end(), 0);
            m_stamp = 1;
        }
        // The corners may come in any order, and a box outside the grid falls on its border cells.
        const int r0 = clampRow(int(std::floor((std::min(a.y(), b.y()) - kSlack - m_y0) / m_cell)));
        const int r1 = clampRow(int(std::floor((std::max(a.y(), b.y()) + kSlack - m_y0) / m_cell)));
        const int c0 = clampCol(int(std::floor((std::min(a.x(), b.x()) - kSlack - m_x0) / m_cell)));
        const int c1 = clampCol(int(std::floor((std::max(a.x(), b.x()) + kSlack - m_x0) / m_cell)));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const size_t cell = size_t(r) * size_t(m_nx) + size_t(c);
                for (uint32_t k = m_start[cell]; k < m_start[cell + 1]; ++k) {
                    const uint32_t i = m_items[k];
                    if (m_seen[i] == m_stamp)
                        continue;
                    m_seen[i] = m_stamp;
                    if (!f(size_t(i)))
                        return;
                }
            }
    }

private:
    static constexpr double kSlack = 1e-9;

    // Every cell the segment passes through, slab by slab in y, with a small margin.
    template <typename F> void visitCells(const PointF2d& a, const PointF2d& b, F&& f) const
    {
        const double ylo = std::min(a.y(), b.y()) - kSlack, yhi = std::max(a.y(), b.y()) + kSlack;
        const int r0 = clampRow(int(std::floor((ylo - m_y0) / m_cell)));
        const int r1 = clampRow(int(std::floor((yhi - m_y0) / m_cell)));
        const double dy = b.y() - a.y();
        for (int r = r0; r <= r1; ++r) {
            const double sy0 = std::max(ylo, m_y0 + r * m_cell), sy1 = std::min(yhi, m_y0 + (r + 1) * m_cell);
            double xa = a.x(), xb = b.x();
            // A nearly level segment keeps its full x range, which avoids dividing by a tiny dy.
            if (std::fabs(dy) >= 1e-12) {
                // The slack can reach past the segment's ends, hence the clamp. For (0,0) to
                // (10,10), a row spanning y 5 to 10 gives t 0.5 to 1 and so x 5 to 10.
                const double t0 = std::clamp((sy0 - a.y()) / dy, 0.0, 1.0),
                             t1 = std::clamp((sy1 - a.y()) / dy, 0.0, 1.0);
                xa = a.x() + (b.x() - a.x()) * t0;
                xb = a.x() + (b.x() - a.x()) * t1;
            }
            const int c0 = clampCol(int(std::floor((std::min(xa, xb) - kSlack - m_x0) / m_cell)));
            const int c1 = clampCol(int(std::floor((std::max(xa, xb) + kSlack - m_x0) / m_cell)));
            for (int c = c0; c <= c1; ++c)
                f(size_t(r) * size_t(m_nx) + size_t(c));
        }
    }
    int clampRow(int r) const { return std::clamp(r, 0, m_ny - 1); }
    int clampCol(int c) const { return std::clamp(c, 0, m_nx - 1); }

    double m_cell = 1.0, m_x0 = 0.0, m_y0 = 0.0;
    int m_nx = 1, m_ny = 1;
    // The entries of cell c are m_items[m_start[c]] up to, but not including, m_items[m_start[c +
    // 1]].
    std::vector<uint32_t> m_start;
    std::vector<uint32_t> m_items;
    // The stamp of the last query that met each segment. Queries write here although they are
    // const, so threads must not query one grid at the same time.
    mutable std::vector<uint32_t> m_seen;
    mutable uint32_t m_stamp = 0;
};

} // namespace sdk::detail
