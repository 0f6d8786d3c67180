/*
 * Computes each calibration figure as a series of strokes from the field size, area, grid count
 * and mark size. buildCalFigure picks one builder, which appends its strokes through addStroke to
 * a fresh record.
 */
#include "CalFigures.h"

#include <algorithm>
#include <cmath>

void addStroke(MarkData& figure, std::initializer_list<std::pair<double, double>> points)
{
    MarkPath p;
    p.type = MarkPath::Mark;
    p.points.reserve(points.size());
    for (const auto& xy : points)
        p.points.push_back(MarkPathPoint {xy.first, xy.second, 0, 0});
    // Each stroke gets a group of its own, which is why buildCalFigure can return the number of
    // groups as the number of strokes.
    MarkPathGroup g;
    g.paths.push_back(std::move(p));
    figure.groups.push_back(std::move(g));
}

namespace {

// Sizes and marker offsets in single precision, as the grid lines are laid out.
void nineRect(const CalFigureSizes& z, MarkData& out)
{
    // At least two points, so that the division by n - 1 holds.
    const int n = std::max(z.points, 2);
    const float G = float(z.galvoSize);
    const float A = float(z.area);
    const float f = A / float(n - 1);
    const float s = float(z.markSize);
    const double a = A / 2.0f;
    const double g = (G - 0.001f) / 2.0f;
    const double e = s / 2.0f;
    const int m = n / 2;
    addStroke(out, {{-g, 0}, {g, 0}});
    addStroke(out, {{0, -g}, {0, g}});
    // Each side runs past the corners by half the mark size, so the corners become crosses: area
    // 100 and mark size 10 give a top edge from -55 to 55 at y = 50.
    addStroke(out, {{-a - e, a}, {a + e, a}});
    addStroke(out, {{a, a + e}, {a, -a - e}});
    addStroke(out, {{a + e, -a}, {-a - e, -a}});
    addStroke(out, {{-a, -a - e}, {-a, a + e}});
    // The outer lines are the square's sides, and for odd n line m is the axis already drawn. With
    // n = 5 and area 100, i = 1 and 3 give x = -25 and 25.
    for (int i = 1; i <= n - 2; ++i) {
        if (i == m)
            continue;
        const double x = -a + double(float(i) * f);
        addStroke(out, {{x, -a}, {x, a}});
    }
    for (int j = 1; j <= n - 2; ++j) {
        if (j == m)
            continue;
        const double y = -a + double(float(j) * f);
        addStroke(out, {{-a, y}, {a, y}});
    }
    // The markers shrink with a narrow grid and stop growing at the caps. A spacing of 25 gives
    // half 10, quarter 5 and threeQ 15, so for a = 50 the triangle's corners are (-40, 45), (-35,
    // 35) and (-45, 35).
    const double half = std::min(f / 2, 10.0f);
    const double quarter = std::min(f / 4, 5.0f);
    addStroke(out, {{half, -quarter}, {half, std::min(3 * f / 4, 12.0f)}});
    const double threeQ = std::min(3 * f / 4, 15.0f);
    addStroke(
        out,
        {{-a + half, a - quarter}, {-a + threeQ, a - threeQ}, {-a + quarter, a - threeQ}, {-a + half, a - quarter}});
}

void calPoints(const CalFigureSizes& z, MarkData& out)
{
    const int n = std::max(z.points, 2);
    const double a = z.area / 2;
    const double d = z.area / (n - 1);
    const double s = z.markSize;
    // Six fixed strokes and two per grid point: 24 for n = 3.
    out.groups.reserve(6 + size_t(2 * n * n));
    addStroke(out, {{-a - 8, 0}, {-a - 4, 0}, {-a - 6, 2}});
    addStroke(out, {{a + 4, 0}, {a + 8, 0}, {a + 6, 2}});
    addStroke(out, {{-s / 2, 0}, {s / 2, 0}});
    addStroke(out, {{0, -s / 2}, {0, s / 2}});
    addStroke(out, {{-s / 2, -s / 2}, {s / 2, s / 2}});
    addStroke(out, {{-s / 2, s / 2}, {s / 2, -s / 2}});
    for (int i = 0; i < n; ++i) {
        const double y = a - i * d;
        for (int j = 0; j < n; ++j) {
            const double x = -a + j * d;
            addStroke(out, {{x - s / 4, y}, {x + s / 4, y}});
            addStroke(out, {{x, y - s / 2}, {x, y + s / 2}});
        }
    }
}

void maxRect(const CalFigureSizes& z, MarkData& out)
{
    const double h = (z.area - 0.001) / 2;
    addStroke(out, {{-h, 0}, {h, 0}});
    addStroke(out, {{0, -h}, {0, h}});
    addStroke(out, {{-h, h}, {h, h}, {h, -h}, {-h, -h}, {-h, h}});
    // Reaches 8 below the X axis and 16 above it, right of the centre, so a turned or mirrored
    // marking can be told apart.
    addStroke(out, {{8, -8}, {8, 16}});
}

void testShape(const CalFigureSizes& z, MarkData& out)
{
    const double h = (z.area - 0.001) / 2;
    addStroke(out, {{-h, 0}, {h, 0}});
    addStroke(out, {{0, h}, {0, -h}});
    addStroke(out, {{-h, h}, {h, -h}});
    addStroke(out, {{-h, -h}, {h, h}});
    // Area 100 gives ceil(9.9999) = 10 squares, with half sides from 49.9995 down to 4.9995;
    // rounding up this way keeps the last one above zero.
    const int rings = int(std::ceil((z.area - 0.001) / 10));
    for (int i = 0; i < rings; ++i) {
        const double c = h - 5.0 * i;
        addStroke(out, {{-c, -c}, {-c, c}, {c, c}, {c, -c}, {-c, -c}});
    }
}

} // namespace

int buildCalFigure(CalFigure figure, const CalFigureSizes& sizes, MarkData& out)
{
    MarkData built;
    switch (figure) {
    case CalFigure::NineRect:
        nineRect(sizes, built);
        break;
    case CalFigure::CalPoints:
        calPoints(sizes, built);
        break;
    case CalFigure::MaxRect:
        maxRect(sizes, built);
        break;
    case CalFigure::TestShape:
        testShape(sizes, built);
        break;
    }
    out = std::move(built);
    return int(out.groups.size());
}
