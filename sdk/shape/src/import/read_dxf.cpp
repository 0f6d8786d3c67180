// DXF reader (text form): LINE, LWPOLYLINE, POLYLINE, CIRCLE, ARC, ELLIPSE, SPLINE, POINT, SOLID,
// 3DFACE, TEXT, MTEXT, the boundary paths of HATCH and INSERT of blocks, in model space. Drawing
// units follow $INSUNITS (millimetres when unset).

#include "import/vector_builder.h"
#include "shape/ShapeMgr.h"
#include "text/font_face.h"
#include "text/text_layout.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace sdk::vecimport {
namespace {

struct Pair {
    int code;
    const char* begin;
    const char* end;
};

struct Record {
    std::string type;
    std::vector<Pair> pairs;
};

struct Block {
    PointF2d base;
    std::vector<Record> records;
};

// What counting one copy of a block gave, by block: its segments, or why there is no count.
using CopySegments = std::map<const Block*, std::pair<SdkError, size_t>>;

class Reader {
public:
    Reader(Builder& b, const std::map<std::string, Block>& blocks, CopySegments& copySegments)
        : m_b(b)
        , m_blocks(blocks)
        , m_copySegments(copySegments)
    {
    }

    // `prepaid`: the records are a block's copy, counted already as one element, which its first
    // record draws.
    SdkError run(const std::vector<Record>& records, const Matrix& m, int depth, bool prepaid = false);

private:
    bool num(const Pair& p, double& v) const { return parseNumber(p.begin, p.end, v); }
    // The first value of `code` in the record; `v` keeps its default when absent.
    bool get(const Record& r, int code, double& v) const
    {
        for (const Pair& p : r.pairs)
            if (p.code == code)
                return num(p, v);
        return true;
    }
    // A 16-bit integer field (flags and the like), truncated as the writers do; false when it is
    // no number of that range.
    bool getInt16(const Record& r, int code, int& v) const
    {
        double d = v;
        if (!get(r, code, d) || !(d > -32769.0 && d < 65536.0))
            return false;
        v = int(d);
        return true;
    }
    std::string text(const Record& r, int code) const
    {
        for (const Pair& p : r.pairs)
            if (p.code == code) {
                const char* e = p.end;
                while (e > p.begin && (e[-1] == ' ' || e[-1] == '\r'))
                    --e;
                return std::string(p.begin, e);
            }
        return std::string();
    }
    // Entities drawn in their own plane (OCS) are mirrored in x when that plane faces down.
    Matrix ocs(const Record& r, const Matrix& m, bool& ok) const
    {
        double z = 1.0;
        ok = get(r, 230, z);
        return z < 0 ? Matrix::fromScale(-1, 1) * m : m;
    }

    SdkError polyline(const std::vector<PointF2d>& pts, const std::vector<double>& bulges, bool closed);
    SdkError spline(const Record& r);
    // The B-spline of control points (xs, ys) or, without them, the polyline through the fit
    // points; `join` carries on the current path instead of starting one.
    SdkError splineCurve(double degree, const std::vector<double>& knots, const std::vector<double>& weights,
                         const std::vector<double>& xs, const std::vector<double>& ys, const std::vector<double>& fx,
                         const std::vector<double>& fy, bool closed, bool join);
    // Corners as one closed outline, repeated corners dropped.
    void outline(std::vector<PointF2d> corners);
    SdkError hatch(const Record& r);
    SdkError singleLineText(const Record& r);
    SdkError multiLineText(const Record& r);
    // Lines of text in the text frame, a capital height of 1 and the first baseline on y = 0,
    // mapped by `place` into the drawing; `align` 0 left, 1 centre, 2 right of x = 0.
    SdkError drawText(const std::wstring& text, const FontPtr& font, int align, double pitch, const Matrix& place);
    // False (the builder failed) when the outlines of `text` would pass a bound of the drawing.
    bool weighText(const std::wstring& text, const FontPtr& font);
    // The segments one copy of `block` (inserted at `depth`) draws, its own insertions included,
    // counted once without keeping any: kErrSuccess, kErrTooMuchItems when one copy alone passes
    // the bound, kErrUserCancel, or another code when the block cannot be read (its first copy
    // then says why).
    SdkError segmentsOfCopy(const Block& block, int depth, size_t& segments);

    Builder& m_b;
    const std::map<std::string, Block>& m_blocks;
    CopySegments& m_copySegments; // segmentsOfCopy's answers so far
    // Copies made by block insertions: each an insertion places, and each entity of a copy
    // after its first (blocks inserting blocks multiply). The entities the file writes out are
    // left to the weight.
    size_t m_read = 0;
    // Refuses the drawing for its copies (Builder::maxCopies).
    SdkError tooManyCopies()
    {
        m_b.refuseCopies();
        return kErrTooMuchItems;
    }
};

SdkError Reader::segmentsOfCopy(const Block& block, int depth, size_t& segments)
{
    const auto known = m_copySegments.find(&block);
    if (known != m_copySegments.end()) {
        segments = known->second.second;
        return known->second.first;
    }
    // A block met again while it is counted inserts itself: no count, its copies stop at the
    // depth bound. Every block is counted once, whatever the outcome.
    auto& answer = m_copySegments[&block];
    answer = {kErrParser, 0};
    Builder counter;
    counter.countOnly = true;
    counter.cancel = m_b.cancel;
    counter.maxCostBytes = m_b.maxCostBytes; // the same copies allowed

    Reader reader(counter, m_blocks, m_copySegments);
    reader.m_read = m_read;
    SdkError err = reader.run(block.records, Matrix(), depth + 1, true);
    if (counter.failed())
        err = counter.error();
    if (counter.refusedForCopies())
        m_b.refuseCopies();
    segments = err == kErrSuccess ? counter.segmentCount() : 0;
    answer = {err, segments};
    return err;
}

SdkError Reader::polyline(const std::vector<PointF2d>& pts, const std::vector<double>& bulges, bool closed)
{
    if (pts.empty())
        return kErrSuccess;
    m_b.moveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        m_b.bulgeTo(pts[i], bulges[i - 1]);
    if (closed && pts.size() > 1) {
        m_b.bulgeTo(pts.front(), bulges.back());
        m_b.close();
    }
    return kErrSuccess;
}

SdkError Reader::spline(const Record& r)
{
    double degree = 3;
    int flags = 0;
    if (!get(r, 71, degree) || !getInt16(r, 70, flags))
        return kErrParser;
    std::vector<double> knots, weights, xs, ys, fx, fy;
    for (const Pair& p : r.pairs) {
        double v;
        std::vector<double>* list = p.code == 40   ? &knots
                                    : p.code == 41 ? &weights
                                    : p.code == 10 ? &xs
                                    : p.code == 20 ? &ys
                                    : p.code == 11 ? &fx
                                    : p.code == 21 ? &fy
                                                   : nullptr;
        if (!list)
            continue;
        if (!num(p, v))
            return kErrParser;
        list->push_back(v);
    }
    return splineCurve(degree, knots, weights, xs, ys, fx, fy, flags & 1, false);
}

SdkError Reader::splineCurve(double degree, const std::vector<double>& knots, const std::vector<double>& weights,
                             const std::vector<double>& xs, const std::vector<double>& ys,
                             const std::vector<double>& fx, const std::vector<double>& fy, bool closed, bool join)
{
    auto start = [&](PointF2d p) {
        if (join && m_b.hasCurrent())
            m_b.lineTo(p);
        else
            m_b.moveTo(p);
    };
    if (xs.size() != ys.size() || fx.size() != fy.size())
        return kErrParser;
    if (!(degree >= 1 && degree < 11))
        return kErrParser;
    const int p = int(degree);
    const size_t n = xs.size();
    if (n == 0) {
        // Fit points only: the curve through them, drawn as a polyline.
        for (size_t i = 0; i < fx.size(); ++i) {
            if (i == 0)
                start(PointF2d(fx[i], fy[i]));
            else
                m_b.lineTo(PointF2d(fx[i], fy[i]));
        }
        if (closed && !join && fx.size() > 2)
            m_b.close();
        return kErrSuccess;
    }
    if (n < size_t(p) + 1 || knots.size() != n + size_t(p) + 1)
        return kErrParser;
    if (!weights.empty() && weights.size() != n)
        return kErrParser;
    for (size_t i = 1; i < knots.size(); ++i)
        if (knots[i] < knots[i - 1])
            return kErrParser;
    auto eval = [&](double t) {
        // de Boor on homogeneous points, in the last span [knots[k], knots[k + 1]) from p to n - 1
        // that starts at or before t.
        const auto span = std::upper_bound(knots.begin() + p + 1, knots.begin() + std::ptrdiff_t(n), t);
        const size_t k = size_t(span - knots.begin()) - 1;
        std::vector<double> dx(size_t(p) + 1), dy(size_t(p) + 1), dw(size_t(p) + 1);
        for (int j = 0; j <= p; ++j) {
            const size_t i = k - size_t(p) + size_t(j);
            const double w = weights.empty() ? 1.0 : weights[i];
            dx[size_t(j)] = xs[i] * w;
            dy[size_t(j)] = ys[i] * w;
            dw[size_t(j)] = w;
        }
        for (int rr = 1; rr <= p; ++rr)
            for (int j = p; j >= rr; --j) {
                const size_t i = k - size_t(p) + size_t(j);
                const double den = knots[i + size_t(p) + 1 - size_t(rr)] - knots[i];
                const double a = den == 0 ? 0.0 : (t - knots[i]) / den;
                dx[size_t(j)] = (1 - a) * dx[size_t(j) - 1] + a * dx[size_t(j)];
                dy[size_t(j)] = (1 - a) * dy[size_t(j) - 1] + a * dy[size_t(j)];
                dw[size_t(j)] = (1 - a) * dw[size_t(j) - 1] + a * dw[size_t(j)];
            }
        const double w = dw[size_t(p)] == 0 ? 1.0 : dw[size_t(p)];
        return PointF2d(dx[size_t(p)] / w, dy[size_t(p)] / w);
    };
    const double t0 = knots[size_t(p)], t1 = knots[n];
    // Samples per knot span grow with the control polygon's size so long curves stay smooth.
    double polygon = 0;
    for (size_t i = 1; i < n; ++i)
        polygon += std::hypot(xs[i] - xs[i - 1], ys[i] - ys[i - 1]);
    constexpr size_t kMostSamples = 200000;
    const double fine = polygon / 0.05; // a huge polygon is out of the cast's range
    const size_t samples
        = std::min(kMostSamples, std::max(n * 16, fine < double(kMostSamples) ? size_t(fine) : kMostSamples));
    start(eval(t0));
    for (size_t i = 1; i <= samples; ++i) {
        const double t
            = i == samples ? t1 - 1e-12 * std::max(1.0, std::abs(t1)) : t0 + (t1 - t0) * double(i) / double(samples);
        m_b.lineTo(eval(std::max(t0, t)));
    }
    if (closed && !join)
        m_b.close();
    return kErrSuccess;
}

void Reader::outline(std::vector<PointF2d> corners)
{
    corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
    while (corners.size() > 1 && corners.back() == corners.front())
        corners.pop_back();
    if (corners.size() < 2)
        return;
    m_b.moveTo(corners[0]);
    for (size_t i = 1; i < corners.size(); ++i)
        m_b.lineTo(corners[i]);
    m_b.close();
}

SdkError Reader::hatch(const Record& r)
{
    // The boundary data is a fixed sequence led by the path count (code 91); the same codes come
    // again in the pattern and seed data after it, so it is read in order.
    const std::vector<Pair>& ps = r.pairs;
    size_t at = 0;
    while (at < ps.size() && ps[at].code != 91)
        ++at;
    if (at == ps.size())
        return kErrSuccess; // no boundary: nothing drawn
    auto take = [&](int code, double& v) {
        if (at >= ps.size() || ps[at].code != code || !num(ps[at], v))
            return false;
        ++at;
        return true;
    };
    auto takeOptional
        = [&](int code, double& v) { return at < ps.size() && ps[at].code == code ? take(code, v) : true; };
    // A count of items of at least `each` pairs, so no count past the record's pairs.
    auto count = [&](int code, size_t each, size_t& n) {
        double v = 0;
        if (!take(code, v) || !(v >= 0) || v * double(each) > double(ps.size() - at))
            return false;
        n = size_t(v);
        return true;
    };
    size_t paths = 0;
    if (!count(91, 1, paths))
        return kErrParser;
    for (size_t pi = 0; pi < paths; ++pi) {
        double type = 0;
        if (!take(92, type) || !(type >= 0 && type < 65536.0))
            return kErrParser;
        if (int(type) & 2) {
            double hasBulge = 0, closed = 1;
            size_t n = 0;
            if (!take(72, hasBulge) || !takeOptional(73, closed) || !count(93, 2, n))
                return kErrParser;
            std::vector<PointF2d> pts;
            std::vector<double> bulges;
            for (size_t i = 0; i < n; ++i) {
                double x = 0, y = 0, b = 0;
                if (!take(10, x) || !take(20, y) || (hasBulge != 0 && !takeOptional(42, b)))
                    return kErrParser;
                pts.emplace_back(x, y);
                bulges.push_back(b);
            }
            polyline(pts, bulges, true); // a boundary is closed whatever its flag says
        } else {
            size_t edges = 0;
            if (!count(93, 1, edges))
                return kErrParser;
            // Each edge carries on from where the last one ended; a gap is bridged straight.
            bool started = false;
            auto reach = [&](PointF2d p) {
                if (!started)
                    m_b.moveTo(p);
                else if (pointDistance2d(m_b.current(), p) > 1e-9)
                    m_b.lineTo(p);
                started = true;
            };
            for (size_t e = 0; e < edges; ++e) {
                double kind = 0;
                if (!take(72, kind))
                    return kErrParser;
                if (kind == 1) {
                    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                    if (!take(10, x1) || !take(20, y1) || !take(11, x2) || !take(21, y2))
                        return kErrParser;
                    reach(PointF2d(x1, y1));
                    m_b.lineTo(PointF2d(x2, y2));
                } else if (kind == 2 || kind == 3) {
                    double cx = 0, cy = 0, mx = 0, my = 0, rad = 0, a0 = 0, a1 = 360, ccw = 1;
                    if (!take(10, cx) || !take(20, cy) || (kind == 3 && (!take(11, mx) || !take(21, my)))
                        || !take(40, rad) || !take(50, a0) || !take(51, a1) || !takeOptional(73, ccw) || rad < 0)
                        return kErrParser;
                    // Clockwise edges are stored as the angles of the mirrored arc.
                    double start = ccw != 0 ? a0 : -a0, sweep = ccw != 0 ? a1 - a0 : a0 - a1;
                    if (std::abs(sweep) >= 360.0 - 1e-9)
                        sweep = sweep > 0 ? 360.0 : -360.0;
                    else
                        sweep = ccw != 0 ? (sweep < 0 ? sweep + 360.0 : sweep) : (sweep > 0 ? sweep - 360.0 : sweep);
                    double rx = rad, ry = rad, rot = 0, t0 = start * kGeomPi / 180.0, sw = sweep * kGeomPi / 180.0;
                    if (kind == 3) {
                        // An ellipse's angles are true angles; the arc runs on its parameter.
                        rx = std::hypot(mx, my);
                        ry = rx * rad;
                        rot = std::atan2(my, mx);
                        const double t1 = t0 + sw;
                        auto param = [&](double a) {
                            const double p = std::atan2(std::sin(a) / (rad == 0 ? 1.0 : rad), std::cos(a));
                            return a + std::remainder(p - a, 2 * kGeomPi);
                        };
                        t0 = param(t0);
                        sw = std::abs(sw) >= 2 * kGeomPi - 1e-12 ? sw : param(t1) - t0;
                    }
                    if (rx == 0)
                        continue;
                    const PointF2d c(cx, cy);
                    const double cr = std::cos(rot), sr = std::sin(rot);
                    const PointF2d first(cx + rx * std::cos(t0) * cr - ry * std::sin(t0) * sr,
                                         cy + rx * std::cos(t0) * sr + ry * std::sin(t0) * cr);
                    reach(first);
                    m_b.arc(c, rx, ry, rot, t0, sw);
                } else if (kind == 4) {
                    double degree = 3, rational = 0, periodic = 0;
                    size_t nk = 0, nc = 0;
                    if (!take(94, degree) || !take(73, rational) || !take(74, periodic) || !count(95, 1, nk)
                        || !count(96, 2, nc))
                        return kErrParser;
                    std::vector<double> knots(nk), weights, xs, ys, fx, fy;
                    for (double& k : knots)
                        if (!take(40, k))
                            return kErrParser;
                    for (size_t i = 0; i < nc; ++i) {
                        double x = 0, y = 0, w = 1;
                        if (!take(10, x) || !take(20, y) || !takeOptional(42, w))
                            return kErrParser;
                        xs.push_back(x);
                        ys.push_back(y);
                        weights.push_back(w);
                    }
                    if (at < ps.size() && ps[at].code == 97) {
                        size_t nf = 0;
                        if (!count(97, 2, nf))
                            return kErrParser;
                        for (size_t i = 0; i < nf; ++i) {
                            double x = 0, y = 0;
                            if (!take(11, x) || !take(21, y))
                                return kErrParser;
                            fx.push_back(x);
                            fy.push_back(y);
                        }
                        double t = 0;
                        if (!takeOptional(12, t) || !takeOptional(22, t) || !takeOptional(13, t)
                            || !takeOptional(23, t))
                            return kErrParser;
                    }
                    if (rational == 0)
                        weights.clear();
                    const SdkError err = splineCurve(degree, knots, weights, xs, ys, fx, fy, false, started);
                    if (err != kErrSuccess)
                        return err;
                    started = true;
                } else {
                    return kErrParser;
                }
            }
            m_b.close();
        }
        // The objects the boundary came from.
        size_t sources = 0;
        if (at < ps.size() && ps[at].code == 97) {
            if (!count(97, 1, sources))
                return kErrParser;
            for (size_t i = 0; i < sources && at < ps.size() && ps[at].code == 330; ++i)
                ++at;
        }
    }
    return kErrSuccess;
}

namespace {

std::wstring fromDxfText(const std::string& raw)
{
    // Text is UTF-8 since the 2007 format; older files in Latin code pages read as Latin-1.
    const QByteArray bytes = QByteArray::fromStdString(raw);
    QString s = QString::fromUtf8(bytes);
    if (s.toUtf8() != bytes)
        s = QString::fromLatin1(bytes);
    QString out;
    for (int i = 0; i < s.size(); ++i) {
        // "\U+00B0": a character by its code.
        if (s[i] == QLatin1Char('\\') && i + 6 < s.size()
            && s.midRef(i + 1, 2).compare(QLatin1String("U+"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const uint code = s.mid(i + 3, 4).toUInt(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        // "%%d" degree, "%%p" plus-minus, "%%c" diameter, "%%nnn" a character code; "%%u"
        // and "%%o" switch under- and overlining, which draw no outline here.
        if (s[i] == QLatin1Char('%') && i + 2 < s.size() && s[i + 1] == QLatin1Char('%')) {
            const QChar c = s[i + 2].toLower();
            if (c == QLatin1Char('d') || c == QLatin1Char('p') || c == QLatin1Char('c')) {
                out += c == QLatin1Char('d') ? QChar(0x00B0) : c == QLatin1Char('p') ? QChar(0x00B1) : QChar(0x2300);
                i += 2;
                continue;
            }
            if (c == QLatin1Char('u') || c == QLatin1Char('o') || c == QLatin1Char('k')) {
                i += 2;
                continue;
            }
            if (c == QLatin1Char('%')) {
                out += QLatin1Char('%');
                i += 2;
                continue;
            }
            int j = i + 2;
            uint code = 0;
            while (j < s.size() && j < i + 5 && s[j].isDigit())
                code = code * 10 + uint(s[j++].digitValue());
            if (j > i + 2) {
                out += QChar(code);
                i = j - 1;
                continue;
            }
        }
        out += s[i];
    }
    return out.toStdWString();
}

// The text of an MTEXT without its formatting codes: "\P" (and "\N", "^J") end a line, "\S"
// stacks become "a/b", braces and codes of fonts, colours, heights and the like go.
std::wstring plainMText(const std::wstring& in)
{
    std::wstring out;
    for (size_t i = 0; i < in.size(); ++i) {
        const wchar_t c = in[i];
        if (c == L'{' || c == L'}')
            continue;
        if (c == L'^' && i + 1 < in.size()) {
            const wchar_t n = in[++i];
            out += n == L'J' ? L'\n' : n == L'I' ? L' ' : n == L' ' ? L'^' : L' ';
            continue;
        }
        if (c != L'\\' || i + 1 >= in.size()) {
            out += c;
            continue;
        }
        const wchar_t code = in[++i];
        switch (code) {
        case L'P':
        case L'N':
        case L'X':
            out += L'\n';
            break;
        case L'~':
            out += L' ';
            break;
        case L'\\':
        case L'{':
        case L'}':
            out += code;
            break;
        case L'L':
        case L'l':
        case L'O':
        case L'o':
        case L'K':
        case L'k':
            break;
        case L'S': {
            // "\Sa^b;", "\Sa/b;" or "\Sa#b;" up to the ";".
            const size_t end = in.find(L';', i + 1);
            const std::wstring stack = in.substr(i + 1, end == std::wstring::npos ? std::wstring::npos : end - i - 1);
            for (wchar_t s : stack)
                out += s == L'^' || s == L'#' ? L'/' : s;
            i = end == std::wstring::npos ? in.size() : end;
            break;
        }
        default: {
            // Codes with a value ended by ";" (\A \C \c \f \F \H \Q \T \W \p ...).
            const size_t end = in.find(L';', i + 1);
            i = end == std::wstring::npos ? in.size() : end;
            break;
        }
        }
    }
    return out;
}

// The font of imported texts: the single-line font of the program (one stroke a line, as marking
// wants it) when it has every character, else the default outline font.
FontPtr textFont(const std::wstring& text)
{
    auto mgr = FontMgr::instance();
    FontPtr font = mgr->findFont("futural[Regular]", kFontSingleLine);
    if (!font) {
        const auto stroke = mgr->installedFontList(kFontSingleLine);
        if (!stroke.empty())
            font = stroke.front();
    }
    if (font && font->face() && font->face()->valid()) {
        bool all = true;
        for (wchar_t c : text)
            if (c != L'\n' && c != L' ' && !font->face()->hasGlyph(char32_t(c)))
                all = false;
        if (all)
            return font;
    }
    return mgr->getDefaultFont();
}

// The height of a capital in em units: the top of "H".
double capitalHeight(sdk::detail::FontFace& face)
{
    double top = 0;
    if (const sdk::detail::Glyph* g = face.glyph(U'H'))
        for (const auto& c : g->contours)
            for (const PointF2d& p : c)
                top = std::max(top, p.y());
    return top > 0.05 ? top : 0.7;
}

} // namespace

bool Reader::weighText(const std::wstring& text, const FontPtr& font)
{
    if (!font || !font->face() || !font->face()->valid())
        return true; // drawn by nothing
    // The points the text is laid out in are its glyphs' outline points (an outline closed by its
    // first point again), counted before any outline is made: a megabyte of one letter would
    // otherwise take half a gigabyte and many seconds before its cost refused it.
    sdk::detail::FontFace& face = *font->face();
    const double closing = face.isStroke() ? 0.0 : 1.0;
    double paths = 0, points = 0;
    for (wchar_t c : text) {
        if (c == L'\n' || c == L'\r')
            continue;
        if (const sdk::detail::Glyph* g = face.glyph(char32_t(c))) {
            paths += double(g->contours.size());
            for (const std::vector<PointF2d>& contour : g->contours)
                points += double(contour.size()) + closing;
        }
    }
    return m_b.weighAhead(paths, points);
}

SdkError Reader::drawText(const std::wstring& text, const FontPtr& font, int align, double pitch, const Matrix& place)
{
    if (!font || !font->face() || !font->face()->valid())
        return kErrNotLoaded;
    sdk::detail::FontFace& face = *font->face();
    const double size = 1.0 / capitalHeight(face);
    TextParam param;
    param.changeFont(font);
    param.changeFontSize(float(size));
    TextContentParam content;
    content.changeCharAlignType(align == 1 ? kCharAlignCenter : align == 2 ? kCharAlignRight : kCharAlignLeft);
    if (pitch > 0)
        content.changeLineSpace(pitch - (face.ascent() + face.descent()) * double(param.getFontSize()));
    if (!weighText(text, font))
        return kErrSuccess; // the builder's error says why
    std::vector<PathF2d> paths;
    const SdkError err = sdk::detail::layoutText(text, param, content, PathTextParam(), paths);
    if (err != kErrSuccess)
        return err;
    m_b.matrix = place;
    for (const PathF2d& p : paths) {
        if (p.points.empty())
            continue;
        m_b.moveTo(p.points.front());
        for (size_t i = 1; i < p.points.size(); ++i)
            m_b.lineTo(p.points[i]);
        if (!face.isStroke())
            m_b.close();
    }
    return kErrSuccess;
}

namespace {

// The advance width of one line at a capital height of 1.
double lineWidth(const std::wstring& line, const FontPtr& font)
{
    if (!font || !font->face())
        return 0;
    sdk::detail::FontFace& face = *font->face();
    const double size = 1.0 / capitalHeight(face);
    double w = 0;
    for (wchar_t c : line)
        if (const sdk::detail::Glyph* g = face.glyph(char32_t(c)))
            w += g->advance * size;
    return w;
}

double fontDescent(const FontPtr& font)
{
    if (!font || !font->face())
        return 0.3;
    return font->face()->descent() / capitalHeight(*font->face());
}

} // namespace

SdkError Reader::singleLineText(const Record& r)
{
    double x = 0, y = 0, x2 = 0, y2 = 0, h = 2.5, wf = 1, rot = 0, oblique = 0;
    int gen = 0, ha = 0, va = 0;
    if (!get(r, 10, x) || !get(r, 20, y) || !get(r, 11, x2) || !get(r, 21, y2) || !get(r, 40, h) || !get(r, 41, wf)
        || !get(r, 50, rot) || !get(r, 51, oblique) || !getInt16(r, 71, gen) || !getInt16(r, 72, ha)
        || !getInt16(r, 73, va))
        return kErrParser;
    if (!(h > 0) || !(wf > 0) || ha < 0 || ha > 5 || va < 0 || va > 3 || std::abs(oblique) >= 85)
        return kErrParser;
    bool has2 = false;
    for (const Pair& p : r.pairs)
        has2 = has2 || p.code == 11;
    std::wstring line = fromDxfText(text(r, 1));
    line.erase(std::remove(line.begin(), line.end(), L'\n'), line.end());
    if (line.empty())
        return kErrSuccess;
    const FontPtr font = textFont(line);
    const double natural = lineWidth(line, font);
    PointF2d anchor(x, y);
    int align = 0;
    double shiftY = 0;
    if (ha == 3 || ha == 5) {
        // Aligned and fit: the baseline runs from the first point to the second; aligned keeps
        // the proportions (the height takes the stretch), fit keeps the height (the width factor
        // takes it).
        if (has2 && PointF2d(x2, y2) != anchor && natural > 0) {
            const double length = pointDistance2d(anchor, PointF2d(x2, y2));
            rot = std::atan2(y2 - y, x2 - x) * 180.0 / kGeomPi;
            const double stretch = length / (natural * h * wf);
            (ha == 3 ? h : wf) *= stretch;
        }
    } else if (ha != 0 || va != 0) {
        if (has2)
            anchor = PointF2d(x2, y2);
        align = ha == 4 ? 1 : ha;
        // "Middle" centres the text with its descenders, "middle" of the vertical alignment
        // centres the capitals.
        if (ha == 4)
            shiftY = -(1.0 - fontDescent(font)) / 2.0;
        else
            shiftY = va == 1 ? fontDescent(font) : va == 2 ? -0.5 : va == 3 ? -1.0 : 0.0;
    }
    Matrix local = Matrix::fromTranslate(0, shiftY) * Matrix::fromShear(std::tan(oblique * kGeomPi / 180.0), 0)
                   * Matrix::fromScale(wf * h * ((gen & 2) ? -1 : 1), h * ((gen & 4) ? -1 : 1))
                   * Matrix::fromRotate(rot) * Matrix::fromTranslate(anchor.x(), anchor.y());
    bool ok = true;
    const Matrix place = local * ocs(r, m_b.matrix, ok);
    if (!ok)
        return kErrParser;
    return drawText(line, font, align, 0, place);
}

SdkError Reader::multiLineText(const Record& r)
{
    double x = 0, y = 0, h = 2.5, width = 0, rot = 0, dx = 0, dy = 0, spacing = 1;
    int attach = 1;
    if (!get(r, 10, x) || !get(r, 20, y) || !get(r, 40, h) || !get(r, 41, width) || !get(r, 50, rot) || !get(r, 11, dx)
        || !get(r, 21, dy) || !get(r, 44, spacing) || !getInt16(r, 71, attach))
        return kErrParser;
    if (!(h > 0) || attach < 1 || attach > 9 || !(spacing > 0) || width < 0)
        return kErrParser;
    // The text comes in pieces of 250 characters (code 3) and ends with code 1.
    std::string raw;
    for (const Pair& p : r.pairs)
        if (p.code == 3 || p.code == 1)
            raw.append(p.begin, p.end);
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == ' '))
        raw.pop_back();
    const std::wstring plain = plainMText(fromDxfText(raw));
    const FontPtr font = textFont(plain);
    // Wrapping only turns blanks into line ends: the glyphs are weighed before it.
    if (!weighText(plain, font))
        return kErrSuccess;
    // Lines longer than the box wrap at blanks.
    std::vector<std::wstring> lines(1);
    for (wchar_t c : plain) {
        if (c == L'\n')
            lines.emplace_back();
        else
            lines.back() += c;
    }
    std::wstring wrapped;
    const double boxWidth = width / h;
    const double spaceWidth = lineWidth(L" ", font);
    for (size_t li = 0; li < lines.size(); ++li) {
        // The widths as the words come (a line's width is the sum of its characters'), so that
        // a long line wraps in one pass.
        std::wstring line, word;
        double lineW = 0, wordW = 0;
        auto flush = [&](bool last) {
            const double tryW = line.empty() ? wordW : lineW + spaceWidth + wordW;
            if (boxWidth > 0 && !line.empty() && tryW > boxWidth) {
                wrapped += line;
                wrapped += L'\n';
                line.swap(word);
                lineW = wordW;
            } else {
                if (!line.empty())
                    line += L' ';
                line += word;
                lineW = tryW;
            }
            word.clear();
            wordW = 0;
            if (last)
                wrapped += line;
        };
        for (wchar_t c : lines[li]) {
            if (c == L' ') {
                flush(false);
            } else {
                word += c;
                wordW += lineWidth(std::wstring(1, c), font);
            }
        }
        flush(true);
        if (li + 1 < lines.size())
            wrapped += L'\n';
    }
    if (std::all_of(wrapped.begin(), wrapped.end(), [](wchar_t c) { return c == L' ' || c == L'\n'; }))
        return kErrSuccess;
    const size_t count = size_t(std::count(wrapped.begin(), wrapped.end(), L'\n')) + 1;
    // Baselines five thirds of a capital apart; the block runs from the first line's capitals
    // down to the last line's descenders.
    const double pitch = 5.0 / 3.0 * spacing;
    const double bottom = -double(count - 1) * pitch - fontDescent(font);
    const int row = (attach - 1) / 3, column = (attach - 1) % 3;
    const double shiftY = row == 0 ? -1.0 : row == 1 ? -(1.0 + bottom) / 2.0 : -bottom;
    bool hasDirection = false;
    for (const Pair& p : r.pairs)
        hasDirection = hasDirection || p.code == 11;
    const double angle = hasDirection && (dx != 0 || dy != 0) ? std::atan2(dy, dx) * 180.0 / kGeomPi : rot;
    const Matrix local = Matrix::fromTranslate(0, shiftY) * Matrix::fromScale(h, h) * Matrix::fromRotate(angle)
                         * Matrix::fromTranslate(x, y);
    bool ok = true;
    const Matrix place = local * ocs(r, m_b.matrix, ok);
    if (!ok)
        return kErrParser;
    return drawText(wrapped, font, column, pitch, place);
}

SdkError Reader::run(const std::vector<Record>& records, const Matrix& m, int depth, bool prepaid)
{
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (depth > 0 && !(prepaid && i == 0) && ++m_read > m_b.maxCopies())
            return tooManyCopies();
        if (m_b.cancelled())
            return kErrUserCancel;
        double paper = 0;
        if (!get(r, 67, paper))
            return kErrParser;
        bool ok = true;
        m_b.matrix = m;
        if (r.type == "LINE") {
            double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            if (!get(r, 10, x1) || !get(r, 20, y1) || !get(r, 11, x2) || !get(r, 21, y2))
                return kErrParser;
            if (paper == 0) {
                m_b.moveTo(PointF2d(x1, y1));
                m_b.lineTo(PointF2d(x2, y2));
            }
        } else if (r.type == "CIRCLE" || r.type == "ARC") {
            double cx = 0, cy = 0, rad = 0, a0 = 0, a1 = 360;
            if (!get(r, 10, cx) || !get(r, 20, cy) || !get(r, 40, rad) || !get(r, 50, a0) || !get(r, 51, a1) || rad < 0)
                return kErrParser;
            m_b.matrix = ocs(r, m, ok);
            if (paper == 0 && rad > 0) {
                if (r.type == "CIRCLE") {
                    m_b.arc(PointF2d(cx, cy), rad, rad, 0, 0, 2 * kGeomPi);
                    m_b.close();
                } else {
                    double sweep = std::fmod(a1 - a0, 360.0);
                    if (sweep <= 0)
                        sweep += 360.0;
                    m_b.arc(PointF2d(cx, cy), rad, rad, 0, a0 * kGeomPi / 180.0, sweep * kGeomPi / 180.0);
                }
            }
        } else if (r.type == "ELLIPSE") {
            double cx = 0, cy = 0, mx = 1, my = 0, ratio = 1, p0 = 0, p1 = 2 * kGeomPi;
            if (!get(r, 10, cx) || !get(r, 20, cy) || !get(r, 11, mx) || !get(r, 21, my) || !get(r, 40, ratio)
                || !get(r, 41, p0) || !get(r, 42, p1) || ratio <= 0)
                return kErrParser;
            m_b.matrix = ocs(r, m, ok);
            const double major = std::hypot(mx, my);
            if (paper == 0 && major > 0) {
                double sweep = std::fmod(p1 - p0, 2 * kGeomPi);
                if (sweep <= 1e-12)
                    sweep += 2 * kGeomPi;
                m_b.arc(PointF2d(cx, cy), major, major * ratio, std::atan2(my, mx), p0, sweep);
                if (std::abs(sweep - 2 * kGeomPi) < 1e-9)
                    m_b.close();
            }
        } else if (r.type == "LWPOLYLINE") {
            int flags = 0;
            if (!getInt16(r, 70, flags))
                return kErrParser;
            std::vector<PointF2d> pts;
            std::vector<double> bulges;
            double x = 0;
            bool haveX = false;
            for (const Pair& p : r.pairs) {
                double v;
                if (p.code == 10 || p.code == 20 || p.code == 42) {
                    if (!num(p, v))
                        return kErrParser;
                } else {
                    continue;
                }
                if (p.code == 10) {
                    if (haveX)
                        return kErrParser;
                    x = v;
                    haveX = true;
                } else if (p.code == 20) {
                    if (!haveX)
                        return kErrParser;
                    pts.emplace_back(x, v);
                    bulges.push_back(0);
                    haveX = false;
                } else if (!bulges.empty()) {
                    bulges.back() = v;
                }
            }
            if (haveX)
                return kErrParser;
            m_b.matrix = ocs(r, m, ok);
            if (paper == 0)
                polyline(pts, bulges, flags & 1);
        } else if (r.type == "POLYLINE") {
            int flags = 0;
            if (!getInt16(r, 70, flags))
                return kErrParser;
            std::vector<PointF2d> pts;
            std::vector<double> bulges;
            size_t j = i + 1;
            for (; j < records.size() && records[j].type == "VERTEX"; ++j) {
                double x = 0, y = 0, b = 0;
                int vf = 0;
                if (!get(records[j], 10, x) || !get(records[j], 20, y) || !get(records[j], 42, b)
                    || !getInt16(records[j], 70, vf))
                    return kErrParser;
                // Spline frame points and mesh faces are no vertices of the drawn line.
                if (vf & (16 | 128))
                    continue;
                pts.emplace_back(x, y);
                bulges.push_back(b);
            }
            if (j >= records.size() || records[j].type != "SEQEND")
                return kErrParser;
            i = j;
            m_b.matrix = (flags & 8) ? m : ocs(r, m, ok);
            // Meshes (16, 64) are surfaces, not lines.
            if (paper == 0 && !(flags & (16 | 64)))
                polyline(pts, bulges, flags & 1);
            else if (paper == 0)
                m_b.leaveOut("POLYLINE mesh");
        } else if (r.type == "SPLINE") {
            if (paper == 0) {
                const SdkError e = spline(r);
                if (e != kErrSuccess)
                    return e;
            }
        } else if (r.type == "POINT") {
            double x = 0, y = 0;
            if (!get(r, 10, x) || !get(r, 20, y))
                return kErrParser;
            if (paper == 0)
                m_b.point(PointF2d(x, y)); // in world coordinates, whatever its plane
        } else if (r.type == "SOLID" || r.type == "3DFACE") {
            double c[8] = {0, 0, 0, 0, 0, 0, 0, 0};
            bool fourth = false;
            for (int k = 0; k < 4; ++k)
                if (!get(r, 10 + k, c[2 * k]) || !get(r, 20 + k, c[2 * k + 1]))
                    return kErrParser;
            for (const Pair& p : r.pairs)
                fourth = fourth || p.code == 13;
            if (!fourth) {
                c[6] = c[4]; // three corners: the last one repeated
                c[7] = c[5];
            }
            const PointF2d p1(c[0], c[1]), p2(c[2], c[3]), p3(c[4], c[5]), p4(c[6], c[7]);
            if (r.type == "SOLID") {
                m_b.matrix = ocs(r, m, ok);
                // A solid's corners run 1-2-4-3 round its outline.
                if (paper == 0)
                    outline({p1, p2, p4, p3});
            } else if (paper == 0) {
                outline({p1, p2, p3, p4});
            }
        } else if (r.type == "HATCH") {
            m_b.matrix = ocs(r, m, ok);
            if (paper == 0 && ok) {
                const SdkError e = hatch(r);
                if (e != kErrSuccess)
                    return e;
            }
        } else if (r.type == "TEXT" || r.type == "MTEXT") {
            if (paper == 0) {
                const SdkError e = r.type == "TEXT" ? singleLineText(r) : multiLineText(r);
                if (e != kErrSuccess)
                    return e;
            }
        } else if (r.type == "INSERT") {
            const std::string name = text(r, 2);
            double x = 0, y = 0, sx = 1, sy = 1, rot = 0, cols = 1, rows = 1, dc = 0, dr = 0;
            if (!get(r, 10, x) || !get(r, 20, y) || !get(r, 41, sx) || !get(r, 42, sy) || !get(r, 50, rot)
                || !get(r, 70, cols) || !get(r, 71, rows) || !get(r, 44, dc) || !get(r, 45, dr))
                return kErrParser;
            auto it = m_blocks.find(name);
            if (it == m_blocks.end())
                return kErrParser; // a reference to a block the file lacks
            if (depth >= 32)
                return kErrParser; // blocks inserting themselves
            if (cols < 1 || rows < 1)
                return kErrParser;
            // Every copy counts against the bound, whether its block draws anything or not, and
            // before any is made: grids of empty blocks inside each other would otherwise run on
            // for weeks without ever passing it.
            const double copies = std::floor(cols) * std::floor(rows);
            const size_t allowed = m_b.maxCopies();
            if (!(copies <= double(allowed - std::min(m_read, allowed))))
                return tooManyCopies();
            m_read += size_t(copies);
            // So do their segments: a grid whose copies would pass the bound together is refused
            // before the first is made, not after millions of segments.
            size_t each = 0;
            const SdkError counted = segmentsOfCopy(it->second, depth, each);
            if (counted == kErrTooMuchItems || counted == kErrUserCancel)
                return counted;
            if (counted == kErrSuccess
                && !(copies * double(each) <= double(ShapeMgr::kVectorMaxSegments
                                                     - std::min(m_b.segmentCount(), ShapeMgr::kVectorMaxSegments))))
                return kErrTooMuchItems;
            // Counting a block that inserts this one, the copies' segments are known already.
            const bool known = counted == kErrSuccess && m_b.countOnly;
            if (known)
                m_b.countSegments(copies * double(each));
            const Matrix place = ocs(r, m, ok);
            m_b.endElement();
            for (int rI = 0; !known && rI < int(rows); ++rI)
                for (int cI = 0; cI < int(cols); ++cI) {
                    const Matrix local = Matrix::fromTranslate(-it->second.base.x(), -it->second.base.y())
                                         * Matrix::fromScale(sx, sy) * Matrix::fromTranslate(cI * dc, rI * dr)
                                         * Matrix::fromRotate(rot) * Matrix::fromTranslate(x, y);
                    const SdkError e = run(it->second.records, local * place, depth + 1, true);
                    if (e != kErrSuccess)
                        return e;
                    if (m_b.failed())
                        return m_b.error();
                }
        } else if (paper == 0 && r.type != "SEQEND" && r.type != "VERTEX" && !(r.type == "ATTDEF" && depth > 0)) {
            // An entity not read is told by its name (a block's attribute definitions are not
            // drawn where it is inserted).
            m_b.leaveOut(r.type.c_str());
        }
        if (paper != 0 && r.type != "SEQEND" && r.type != "VERTEX" && r.type != "INSERT")
            m_b.leaveOut("paper space");
        if (!ok)
            return kErrParser;
        m_b.endElement();
        if (m_b.failed())
            return m_b.error();
    }
    return kErrSuccess;
}

} // namespace

SdkError readDxf(const char* data, size_t size, Builder& out)
{
    static const char kBinary[] = "AutoCAD Binary DXF";
    if (size >= sizeof(kBinary) - 1 && std::memcmp(data, kBinary, sizeof(kBinary) - 1) == 0)
        return kErrContentNotSupported;
    // Group code and value lines, in pairs.
    std::vector<Pair> pairs;
    // One pair every two lines: reserved at once rather than grown through copies.
    size_t lines = 0;
    for (const char* q = data;
         q && q < data + size && (q = static_cast<const char*>(std::memchr(q, '\n', size_t(data + size - q)))); ++q)
        ++lines;
    pairs.reserve(lines / 2 + 1);
    const char* p = data;
    const char* end = data + size;
    auto line = [&](const char*& b, const char*& e) {
        if (p >= end)
            return false;
        b = p;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        e = nl ? nl : end;
        p = nl ? nl + 1 : end;
        if (e > b && e[-1] == '\r')
            --e;
        return true;
    };
    const char *cb, *ce;
    while (line(cb, ce)) {
        double code;
        if (!parseNumber(cb, ce, code) || code != std::floor(code) || code < 0 || code > 1071) {
            // Blank lines at the very end are harmless.
            bool blank = true;
            for (const char* q = cb; q < end; ++q)
                if (!std::isspace(static_cast<unsigned char>(*q)))
                    blank = false;
            if (blank)
                break;
            return kErrParser;
        }
        const char *vb, *ve;
        if (!line(vb, ve))
            return kErrReachEof;
        while (vb < ve && *vb == ' ')
            ++vb;
        pairs.push_back({int(code), vb, ve});
    }
    auto is = [](const Pair& pr, const char* s) {
        const char* e = pr.end;
        while (e > pr.begin && e[-1] == ' ')
            --e;
        return size_t(e - pr.begin) == std::strlen(s) && std::memcmp(pr.begin, s, size_t(e - pr.begin)) == 0;
    };
    if (pairs.empty() || !(pairs.back().code == 0 && is(pairs.back(), "EOF")))
        return kErrReachEof;

    std::map<std::string, Block> blocks;
    std::vector<Record> entities;
    double scale = 1.0; // drawing unit in mm
    enum { None, Header, Blocks, Entities, Other } section = None;
    Block* block = nullptr;
    std::string blockName;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Pair& pr = pairs[i];
        if (pr.code != 0)
            continue;
        if (is(pr, "SECTION")) {
            if (i + 1 >= pairs.size() || pairs[i + 1].code != 2)
                return kErrParser;
            const Pair& nm = pairs[i + 1];
            section = is(nm, "HEADER") ? Header : is(nm, "BLOCKS") ? Blocks : is(nm, "ENTITIES") ? Entities : Other;
            if (section == Header) {
                for (size_t j = i + 2; j + 1 < pairs.size() && !(pairs[j].code == 0); ++j)
                    if (pairs[j].code == 9 && is(pairs[j], "$INSUNITS") && pairs[j + 1].code == 70) {
                        double u = 0;
                        if (!parseNumber(pairs[j + 1].begin, pairs[j + 1].end, u))
                            return kErrParser;
                        // Codes beyond the table's are unknown units: millimetres, as unset.
                        switch (u >= 0 && u < 100 ? int(u) : 0) {
                        case 1:
                            scale = 25.4;
                            break; // inches
                        case 2:
                            scale = 304.8;
                            break; // feet
                        case 5:
                            scale = 10.0;
                            break; // centimetres
                        case 6:
                            scale = 1000.0;
                            break; // metres
                        case 8:
                            scale = 0.0000254;
                            break; // microinches
                        case 9:
                            scale = 0.0254;
                            break; // mils
                        case 13:
                            scale = 0.001;
                            break; // microns
                        default:
                            scale = 1.0;
                            break;
                        }
                    }
            }
            continue;
        }
        if (is(pr, "ENDSEC")) {
            section = None;
            block = nullptr;
            continue;
        }
        if (is(pr, "EOF"))
            break;
        // One record: this type and its pairs up to the next code 0.
        Record rec;
        const char* e = pr.end;
        while (e > pr.begin && e[-1] == ' ')
            --e;
        rec.type.assign(pr.begin, e);
        size_t j = i + 1;
        for (; j < pairs.size() && pairs[j].code != 0; ++j)
            rec.pairs.push_back(pairs[j]);
        i = j - 1;
        if (section == Blocks) {
            if (rec.type == "BLOCK") {
                std::string name;
                double bx = 0, by = 0;
                for (const Pair& q : rec.pairs) {
                    if (q.code == 2)
                        name.assign(q.begin, q.end);
                    else if ((q.code == 10 && !parseNumber(q.begin, q.end, bx))
                             || (q.code == 20 && !parseNumber(q.begin, q.end, by)))
                        return kErrParser;
                }
                while (!name.empty() && name.back() == ' ')
                    name.pop_back();
                block = &blocks[name];
                block->base = PointF2d(bx, by);
                block->records.clear();
            } else if (rec.type == "ENDBLK") {
                block = nullptr;
            } else if (block) {
                block->records.push_back(std::move(rec));
            }
        } else if (section == Entities) {
            entities.push_back(std::move(rec));
        }
    }
    CopySegments copySegments;
    Reader reader(out, blocks, copySegments);
    return reader.run(entities, Matrix::fromScale(scale, scale), 0);
}

} // namespace sdk::vecimport
