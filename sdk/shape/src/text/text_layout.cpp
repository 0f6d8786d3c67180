/*
 * Turns a string into outlines, strokes or dots in millimetres, placed relative to the text's
 * origin with y up. The text is split into lines, a face is chosen, and each line's glyphs get pen
 * positions along a straight baseline. One of three branches then maps them to the page: around a
 * circle, in upright columns, or in rows, with the circle taking precedence over columns. Each
 * branch hands a placing function to one shared emitter, which scales, slants, thickens and dots a
 * glyph before appending it.
 */
#include "text_layout.h"

#include "font_face.h"
#include "utils/Cancel.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>

namespace sdk::detail {

namespace {

// Clipper works on integers, so coordinates are scaled up and rounded: 1.23456 mm becomes 12346.
constexpr double kClipperScale = 10000.0; // units per millimetre

// The glyph is borrowed from the face that made it and is not owned here.
struct Placed {
    const Glyph* glyph = nullptr;
    char32_t ch = 0;
    double x = 0.0; // pen position of the glyph on its line (mm)
    double advance = 0.0; // advance cell width (mm)
};

struct Line {
    std::vector<Placed> glyphs;
    double width = 0.0;
};

// Closed outlines of one glyph made bolder by an outward offset (round joins), in mm.
std::vector<std::vector<PointF2d>> embolden(const std::vector<std::vector<PointF2d>>& contours, double delta)
{
    ClipperLib::Paths in;
    for (const auto& c : contours) {
        ClipperLib::Path p;
        p.reserve(c.size());
        for (const PointF2d& q : c)
            p.emplace_back(ClipperLib::cInt(std::llround(q.x() * kClipperScale)),
                           ClipperLib::cInt(std::llround(q.y() * kClipperScale)));
        in.push_back(std::move(p));
    }
    // Normalise orientation first, so holes shrink while outer contours grow.
    ClipperLib::SimplifyPolygons(in, ClipperLib::pftNonZero);
    ClipperLib::ClipperOffset offset;
    // In scaled units too: rounded corners may stray 0.002 mm, or 20 units, from a true arc.
    offset.ArcTolerance = 0.002 * kClipperScale;
    offset.AddPaths(in, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
    ClipperLib::Paths res;
    // Offsetting can merge contours or close small holes, so the result need not match the input
    // one to one.
    offset.Execute(res, delta * kClipperScale);
    std::vector<std::vector<PointF2d>> out;
    for (const auto& p : res) {
        std::vector<PointF2d> c;
        c.reserve(p.size());
        for (const auto& q : p)
            c.emplace_back(double(q.X) / kClipperScale, double(q.Y) / kClipperScale);
        out.push_back(std::move(c));
    }
    return out;
}

// Points every `step` along a polyline (closed adds the closing edge), starting at its first point.
std::vector<PointF2d> resample(const std::vector<PointF2d>& pts, bool closed, double step)
{
    std::vector<PointF2d> out;
    // A step of zero or less would keep the loop below from ending.
    if (pts.empty() || step <= 0.0)
        return out;
    out.push_back(pts.front());
    double carry = 0.0; // distance walked since the last dot
    const size_t n = pts.size();
    const size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) {
        const PointF2d a = pts[i], b = pts[(i + 1) % n];
        const double len = pointDistance2d(a, b);
        // Distance into this edge of its next dot, so spacing runs on across corners. With step 1
        // and edges of 2.5 and 2, dots fall at 1 and 2, 0.5 is carried, and the second edge has
        // dots at 0.5 and 1.5.
        double t = step - carry;
        while (t <= len) {
            const double f = t / len;
            out.emplace_back(a.x() + (b.x() - a.x()) * f, a.y() + (b.y() - a.y()) * f);
            t += step;
        }
        carry = len - (t - step);
    }
    // On a closed outline the last dot can crowd the first. For a perimeter of 10 and step 3 the
    // dots are at 0, 3, 6 and 9; the last is only 1 from the start, under 1.5, and is dropped.
    if (closed && out.size() > 1 && pointDistance2d(out.back(), out.front()) < step * 0.5)
        out.pop_back();
    return out;
}

} // namespace

// The result can be null when there is no default font either, so callers check it.
FontPtr effectiveFont(const TextParam& param)
{
    if (param.getFont())
        return param.getFont();
    return FontMgr::instance()->getDefaultFont();
}

// Results are appended to `out` and `placements`, and `arcSpan` is only ever raised, so the caller
// must set its starting value. Both kErrNotLoaded returns come before the first glyph is emitted
// and leave the outputs untouched.
SdkError layoutText(const std::wstring& text, const TextParam& param, const TextContentParam& content,
                    const PathTextParam& path, std::vector<PathF2d>& out, std::vector<GlyphPlacement>* placements,
                    double* arcSpan)
{
    // Lines, without carriage returns.
    std::vector<std::u32string> lines(1);
    bool anyChar = false;
    for (wchar_t wc : text) {
        const char32_t c = static_cast<char32_t>(wc);
        if (c == U'\r')
            continue;
        if (c == U'\n') {
            lines.emplace_back();
            continue;
        }
        lines.back().push_back(c);
        anyChar = true;
    }
    // Text made only of line breaks succeeds with no output, even if no font could be loaded.
    if (!anyChar)
        return kErrSuccess;

    FontPtr font = effectiveFont(param);
    if (!font || !font->face() || !font->face()->valid())
        return kErrNotLoaded;
    FontFace* face = font->face().get();
    const bool stroke = face->isStroke();
    bool emboldenGlyphs = false;
    if (param.getBold() && !stroke) {
        // A real bold face is preferred, and its advances, kerning and ascent are then used
        // throughout. Only without one are the regular outlines thickened. Stroke fonts ignore
        // bold, having no area to grow.
        FontPtr bold = FontMgr::instance()->boldVariant(*font);
        if (bold && bold->face() && bold->face()->valid())
            face = bold->face().get();
        else
            emboldenGlyphs = true;
    }

    const double size = param.getFontSize();
    const double wf = param.getCharWidthFactor();
    // The width factor stretches x only; heights use the plain size.
    const double sx = size * wf;
    const double space = param.getCharSpace();
    const int spaceType = param.getCharSpaceType();
    const double ascent = face->ascent() * size;
    const double lineHeight = (face->ascent() + face->descent()) * size;
    const bool vertical = content.getVerticalText() && !path.getEnabled();

    // Monospaced texts use the widest advance of the text.
    double monoCell = 0.0;
    if (param.getMonoSpaced())
        for (const auto& l : lines)
            for (char32_t c : l)
                if (const Glyph* g = face->glyph(c))
                    monoCell = std::max(monoCell, g->advance);

    // Horizontal placement of each line's glyphs.
    std::vector<Line> laid(lines.size());
    for (size_t li = 0; li < lines.size(); ++li) {
        std::u32string chars = lines[li];
        // Right-to-left text is reversed once, so the placement below can still run from left to
        // right. Columns keep their character order and use the flag to choose the side new
        // columns go to.
        if (!content.getLeftToRight() && !vertical)
            std::reverse(chars.begin(), chars.end());
        Line& line = laid[li];
        line.glyphs.reserve(chars.size());
        double pen = 0.0, prevRight = 0.0, prevCentre = 0.0;
        char32_t prev = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            const Glyph* g = face->glyph(chars[i]);
            if (!g)
                return kErrNotLoaded;
            Placed p;
            p.glyph = g;
            p.ch = chars[i];
            p.advance = (param.getMonoSpaced() ? monoCell : g->advance) * sx;
            // A glyph without ink, such as a space, counts as inked over its whole advance, so
            // margin spacing still leaves room for it.
            const double inkL = (g->hasInk ? g->inkLeft : 0.0) * sx;
            const double inkR = (g->hasInk ? g->inkRight : g->advance) * sx;
            // Here the spacing is the gap between ink edges. If the last ink ended at 5, with
            // spacing 1 and ink starting 0.5 into the glyph, x is 5.5 and the ink begins at 6.
            if (spaceType == kCharSpaceMargin) {
                p.x = i == 0 ? 0.0 : prevRight + space - inkL;
                prevRight = p.x + inkR;
            } else if (spaceType == kCharSpaceCenter) {
                // Here the spacing is the distance between cell centres, whatever the widths.
                // Advances of 4 and 6 with spacing 10 put the centres at 2 and 12, so the second
                // glyph starts at 9.
                const double centre = i == 0 ? p.advance / 2.0 : prevCentre + space;
                p.x = centre - p.advance / 2.0;
                prevCentre = centre;
            } else {
                // `prev` is the neighbour to the left even in reversed text, as kerning() expects.
                // Monospaced text skips it, since it would make the cells uneven.
                if (i > 0 && !param.getMonoSpaced() && !stroke)
                    pen += face->kerning(prev, chars[i]) * sx;
                p.x = pen;
                pen += p.advance + space;
            }
            prev = chars[i];
            line.glyphs.push_back(p);
        }
        if (!line.glyphs.empty()) {
            const Placed& last = line.glyphs.back();
            // The spacing after the last glyph is left out, so it does not shift centred or
            // right-aligned lines.
            line.width = spaceType == kCharSpaceMargin ? prevRight : last.x + last.advance;
        }
    }

    const int align = content.getCharAlignType();
    // The codes name a side, a centre or a corner. Rows use only the horizontal part, and anything
    // in neither group is left-aligned; columns read the same codes as top and bottom.
    const bool alignRight = align == kCharAlignRight || align == kCharAlignTopRight || align == kCharAlignBottomRight;
    const bool alignCentre = align == kCharAlignCenter || align == kCharAlignTop || align == kCharAlignBottom;
    // The slant moves a point sideways by its height times this value: at 20 degrees, a point 10
    // mm up moves about 3.64 mm, while the baseline stays put.
    const double italicTan = param.getItalic() ? std::tan(param.getItalicAngle() * kGeomPi / 180.0) : 0.0;
    const double linePitch = lineHeight + content.getLineSpace();

    // Emits one glyph: em-space contours -> glyph-local mm (origin at the pen position on the
    // baseline) -> the document through `place`.
    auto emitGlyph = [&](const Placed& p, auto&& place) UTILS_MAY_CANCEL {
        utils::cancellationPoint(); // a long text is given up between its glyphs
        const Glyph* g = p.glyph;
        // Glyphs without contours leave here and record no placement, so `placements` can be
        // shorter than the text.
        if (g->contours.empty())
            return;
        std::vector<std::vector<PointF2d>> local;
        local.reserve(g->contours.size());
        // Monospaced glyphs are centred in the common cell: a glyph 4 mm wide in a 6 mm cell moves
        // 1 mm to the right.
        const double shiftX = param.getMonoSpaced() ? (p.advance - g->advance * sx) / 2.0 : 0.0;
        if (placements) {
            // Every placement is affine: three points give it.
            const PointF2d o = place(PointF2d(shiftX, 0.0));
            // The images of the unit steps minus that of the origin are the matrix columns. Size
            // and slant are not part of the matrix.
            const PointF2d ex = place(PointF2d(shiftX + 1.0, 0.0)) - o;
            const PointF2d ey = place(PointF2d(shiftX, 1.0)) - o;
            placements->push_back({p.ch, Matrix2dConcept<double>(ex.x(), ex.y(), ey.x(), ey.y(), o.x(), o.y())});
        }
        for (const auto& c : g->contours) {
            std::vector<PointF2d> pts;
            pts.reserve(c.size() + 1);
            for (const PointF2d& q : c) {
                const double y = q.y() * size;
                pts.emplace_back(q.x() * sx + shiftX + y * italicTan, y);
            }
            local.push_back(std::move(pts));
        }
        // Done on local outlines before placing. The outline grows by 3% of the size on each side,
        // so a stem in 10 mm text gets 0.6 mm thicker, but advances do not change.
        if (emboldenGlyphs)
            local = embolden(local, 0.03 * size);
        for (auto& pts : local) {
            for (PointF2d& q : pts)
                q = place(q);
            PathF2d out1;
            if (param.getDotted()) {
                out1.kind = kPathDots;
                // Dots are a tenth of the font size apart. Strokes are sampled as open lines, and
                // a stroke of two equal points gives one dot.
                out1.points = resample(pts, !stroke, 0.1 * size);
            } else {
                // Outlines arrive without their closing point, so it is added here; strokes stay
                // open.
                if (!stroke && pts.size() > 1 && pts.front() != pts.back())
                    pts.push_back(pts.front());
                out1.points = std::move(pts);
            }
            if (!out1.points.empty())
                out.push_back(std::move(out1));
        }
    };

    if (path.getEnabled()) {
        const double r0 = path.getRadius();
        const bool cw = path.getClockwise();
        const double base = path.getBaseAngle() * kGeomPi / 180.0;
        const PointF2d offset(path.getOffsetX(), path.getOffsetY());
        for (size_t li = 0; li < laid.size(); ++li) {
            const Line& line = laid[li];
            // Further lines move inward by one pitch. With radius 20 and pitch 6 the radii are 20,
            // 14, 8 and 2, after which the floor keeps the divisions below finite.
            const double radius = std::max(0.001, r0 - double(li) * linePitch);
            const double total = line.width;
            // The largest sweep of all lines, in degrees: 10 mm on a radius of 20 is 0.5 rad, or
            // about 28.6.
            if (arcSpan) {
                const double span
                    = path.getEnableFixedAngle() ? path.getFixedAngle() : total / radius * 180.0 / kGeomPi;
                *arcSpan = std::max(*arcSpan, span);
            }
            for (const Placed& p : line.glyphs) {
                const double centreAlong = p.x + p.advance / 2.0;
                double swept = centreAlong / radius;
                // A fixed angle spreads the centres over that angle in proportion: one a quarter
                // of the way along sweeps 45 of 180 degrees. The glyphs themselves are not
                // stretched.
                if (path.getEnableFixedAngle())
                    swept = total > 0.0 ? centreAlong / total * path.getFixedAngle() * kGeomPi / 180.0 : 0.0;
                const double theta = cw ? base - swept : base + swept;
                const double c = std::cos(theta), s = std::sin(theta);
                const PointF2d onCircle(radius * c, radius * s);
                // Clockwise text has its heads pointing outward and stands upright at the top of
                // the circle; counter-clockwise text has them inward and stands upright at the
                // bottom. Neither case mirrors the glyph.
                const PointF2d tangent = cw ? PointF2d(s, -c) : PointF2d(-s, c);
                const PointF2d up = cw ? PointF2d(c, s) : PointF2d(-c, -s);
                // Lowering the baseline by the ascent puts the glyph tops at the circle instead of
                // their feet. In both directions, side 0 then lies outside the circle and side 1
                // inside.
                const bool dropBaseline = (cw && path.getSide() == 1) || (!cw && path.getSide() == 0);
                const PointF2d baseline = dropBaseline ? onCircle - up * ascent : onCircle;
                const double centreLocal = p.advance / 2.0;
                emitGlyph(p, [&](const PointF2d& q) {
                    return baseline + tangent * (q.x() - centreLocal) + up * q.y() + offset;
                });
            }
        }
        return kErrSuccess;
    }

    if (vertical) {
        // Each line is a column; characters stand upright, one em (plus the spacing) apart.
        const double cell = size + space;
        const double columnPitch = size * std::max(1.0, wf) + content.getLineSpace();
        const bool top = align == kCharAlignLeft || align == kCharAlignTop || align == kCharAlignTopLeft
                         || align == kCharAlignTopRight;
        const bool bottom = align == kCharAlignBottom || align == kCharAlignBottomLeft || align == kCharAlignBottomRight
                            || align == kCharAlignRight;
        for (size_t li = 0; li < laid.size(); ++li) {
            const Line& line = laid[li];
            // Columns are centred on x, the first at 0, with later ones to the right or, for
            // right-to-left text, to the left.
            const double columnX = (content.getLeftToRight() ? 1.0 : -1.0) * double(li) * columnPitch;
            const size_t n = line.glyphs.size();
            // The last character has no spacing after it: three at size 10 with spacing 2 take 34
            // mm.
            const double height = n == 0 ? 0.0 : double(n) * cell - space;
            const double shift = top ? 0.0 : bottom ? height : height / 2.0;
            for (size_t i = 0; i < n; ++i) {
                const Placed& p = line.glyphs[i];
                const size_t slot = content.getTopToBottom() ? i : n - 1 - i;
                // A baseline lies one ascent below the top of its slot. With cell 12, ascent 8 and
                // top alignment the baselines are at -8, -20 and -32.
                const double baselineY = -double(slot) * cell - ascent + shift;
                const double x0 = columnX - p.advance / 2.0;
                emitGlyph(p, [&](const PointF2d& q) { return PointF2d(x0 + q.x(), baselineY + q.y()); });
            }
        }
        return kErrSuccess;
    }

    for (size_t li = 0; li < laid.size(); ++li) {
        const Line& line = laid[li];
        const double lineX = alignRight ? -line.width : alignCentre ? -line.width / 2.0 : 0.0;
        // The first baseline is at y = 0 in either direction; later lines go down, or up when the
        // order is bottom to top.
        const double baselineY = (content.getTopToBottom() ? -1.0 : 1.0) * double(li) * linePitch;
        for (const Placed& p : line.glyphs) {
            const double x0 = lineX + p.x;
            emitGlyph(p, [&](const PointF2d& q) { return PointF2d(x0 + q.x(), baselineY + q.y()); });
        }
    }
    return kErrSuccess;
}

} // namespace sdk::detail
