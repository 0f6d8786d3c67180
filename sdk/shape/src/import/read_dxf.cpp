// DXF reader (text form): LINE, LWPOLYLINE, POLYLINE, CIRCLE, ARC, ELLIPSE, SPLINE and INSERT of
// blocks, in model space. Drawing units follow $INSUNITS (millimetres when unset).

#include "import/vector_builder.h"
#include "shape/ShapeMgr.h"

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

class Reader {
public:
    Reader(Builder& b, const std::map<std::string, Block>& blocks)
        : m_b(b)
        , m_blocks(blocks)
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

    void bulgeTo(PointF2d a, PointF2d b, double bulge);
    SdkError polyline(const std::vector<PointF2d>& pts, const std::vector<double>& bulges, bool closed);
    SdkError spline(const Record& r);

    Builder& m_b;
    const std::map<std::string, Block>& m_blocks;
    // Entities read, those of every block insertion included: blocks inserting blocks multiply.
    size_t m_read = 0;
};

void Reader::bulgeTo(PointF2d a, PointF2d b, double bulge)
{
    if (std::abs(bulge) < 1e-12 || a == b) {
        m_b.lineTo(b);
        return;
    }
    // The bulge is tan(sweep / 4); positive runs counter-clockwise.
    const double sweep = 4.0 * std::atan(bulge);
    const double chord = pointDistance2d(a, b);
    const double r = chord / (2.0 * std::sin(std::abs(sweep) / 2.0));
    const PointF2d mid = (a + b) * 0.5;
    const double h = r * std::cos(std::abs(sweep) / 2.0); // centre distance from the chord
    PointF2d n((a.y() - b.y()) / chord, (b.x() - a.x()) / chord); // left normal of a->b
    // Counter-clockwise arcs under a half turn have their centre left of the chord.
    const double side = (bulge > 0) == (std::abs(sweep) < kGeomPi) ? 1.0 : -1.0;
    const PointF2d c = mid + n * (h * side);
    const double start = std::atan2(a.y() - c.y(), a.x() - c.x());
    m_b.arc(c, r, r, 0, start, sweep);
    m_b.lineTo(b);
}

SdkError Reader::polyline(const std::vector<PointF2d>& pts, const std::vector<double>& bulges, bool closed)
{
    if (pts.empty())
        return kErrSuccess;
    m_b.moveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        bulgeTo(pts[i - 1], pts[i], bulges[i - 1]);
    if (closed && pts.size() > 1) {
        bulgeTo(pts.back(), pts.front(), bulges.back());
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
                m_b.moveTo(PointF2d(fx[i], fy[i]));
            else
                m_b.lineTo(PointF2d(fx[i], fy[i]));
        }
        if ((flags & 1) && fx.size() > 2)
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
    m_b.moveTo(eval(t0));
    for (size_t i = 1; i <= samples; ++i) {
        const double t
            = i == samples ? t1 - 1e-12 * std::max(1.0, std::abs(t1)) : t0 + (t1 - t0) * double(i) / double(samples);
        m_b.lineTo(eval(std::max(t0, t)));
    }
    if (flags & 1)
        m_b.close();
    return kErrSuccess;
}

SdkError Reader::run(const std::vector<Record>& records, const Matrix& m, int depth, bool prepaid)
{
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        if (!(prepaid && i == 0) && ++m_read > ShapeMgr::kVectorMaxElements)
            return kErrTooMuchItems;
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
        } else if (r.type == "SPLINE") {
            if (paper == 0) {
                const SdkError e = spline(r);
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
            if (!(copies <= double(ShapeMgr::kVectorMaxElements - std::min(m_read, ShapeMgr::kVectorMaxElements))))
                return kErrTooMuchItems;
            m_read += size_t(copies);
            const Matrix place = ocs(r, m, ok);
            m_b.endElement();
            for (int rI = 0; rI < int(rows); ++rI)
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
        }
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
    Reader reader(out, blocks);
    return reader.run(entities, Matrix::fromScale(scale, scale), 0);
}

} // namespace sdk::vecimport
