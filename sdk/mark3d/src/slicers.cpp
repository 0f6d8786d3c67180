#include "mark3d/Slicers.h"

#include "utils/SafeFile.h"

#include <QFile>
#include <QFileInfo>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <unordered_map>

namespace mark3d {

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;

// Model sections: Clipper units a millimetre (0.01 µm).
constexpr double kModelScale = 1e5;

bool validParam(const SliceParam& p)
{
    return p.layerCount >= 1 && p.layerCount <= kMaxLayers && std::isfinite(p.layerDepth) && p.layerDepth > 0.0;
}

// United, cleaned rings as a layer's outlines.
PathsConcept toPaths(Paths rings, const std::function<PointF2d(const IntPoint&)>& map)
{
    ClipperLib::CleanPolygons(rings);
    PathsConcept out;
    for (const Path& ring : rings) {
        if (ring.size() < 3)
            continue;
        PathF2d p;
        p.points.reserve(ring.size());
        for (const IntPoint& pt : ring)
            p.points.push_back(map(pt));
        out.paths.push_back(std::move(p));
    }
    return out;
}

Paths unite(const Paths& rings, ClipperLib::PolyFillType rule)
{
    ClipperLib::Clipper c;
    c.AddPaths(rings, ClipperLib::ptSubject, true);
    Paths out;
    c.Execute(ClipperLib::ctUnion, out, rule, rule);
    return out;
}

// The borders of a pixel mask, traced along the pixel edges: each ring is a closed loop of edges
// between a pixel inside and one outside, with the corners only, so areas are exact pixel counts.
// Walking a ring, the inside lies to the right on the picture (rows down), that is to the left
// once y points up: each walked ring is kept reversed, so that outer borders come out
// counter-clockwise (positive area, y up) and holes clockwise, as a union and the hatch and offset
// code take them. At a corner
// where two inside pixels meet only diagonally the walk turns to the inside, so they stay apart.
// Each edge is walked once and a turn is a table look-up: the time is linear in the pixels and
// the edges. Corners and pixels share one index: corner (x, y) has the index of the padded mask's
// byte of pixel (x - 1, y - 1), so the four pixels around it are at c, c + 1, c + s and c + s + 1.
class MaskTracer {
public:
    // Points come out as ((x - w / 2) · size, (h / 2 - y) · size) for the corner (x, y).
    MaskTracer(int w, int h, double pixelSize)
        : m_w(w)
        , m_h(h)
        , m_stride(w + 2)
        , m_size(pixelSize)
        , m_mask(size_t(w + 2) * size_t(h + 2), 0)
    {
        // The way on from a corner, by the pixels around it and the way in: toward the inside
        // first, then straight on, then away. Bit 0 is the pixel up left, 1 up right, 2 down left,
        // 3 down right.
        for (int q = 0; q < 16; ++q)
            for (int d = 0; d < 4; ++d) {
                const auto edge = [q](int e) {
                    const bool nw = q & 1, ne = q & 2, sw = q & 4, se = q & 8;
                    switch (e) {
                    case 0:
                        return se && !ne;
                    case 1:
                        return sw && !se;
                    case 2:
                        return nw && !sw;
                    default:
                        return ne && !nw;
                    }
                };
                const int right = (d + 1) & 3, left = (d + 3) & 3;
                m_next[q][d] = uchar(edge(right) ? right : edge(d) ? d : left);
            }
    }

    // Row y of the mask (0 .. h - 1) to fill: w bytes, 1 inside, 0 outside. A border of outside
    // pixels lies around it.
    uchar* row(int y) { return m_mask.data() + size_t(y + 1) * size_t(m_stride) + 1; }

    // The rings of the mask as it is, appended to `out`. `goOn` is asked every so many rows (not
    // before the first: the caller has just asked); false stops the tracing and gives false.
    bool trace(std::vector<PathF2d>& out, const std::function<bool()>& goOn)
    {
        constexpr int kRowsBetweenAsks = 64;
        const size_t s = size_t(m_stride);
        for (int y = 0; y < m_h; ++y) {
            if (y > 0 && y % kRowsBetweenAsks == 0 && goOn && !goOn())
                return false;
            // Every ring has an edge walked to the right (+x): the top of an inside pixel below an
            // outside one. Each such edge not yet walked starts a ring; bit 1 of the pixel below
            // marks the edge walked.
            const uchar* above = m_mask.data() + size_t(y) * s + 1;
            const uchar* below = above + s;
            for (int x = 0; x < m_w; ++x)
                if (below[x] == 1 && !(above[x] & 1))
                    out.push_back(walk(x, y));
        }
        return true;
    }

private:
    PathF2d walk(int x0, int y0)
    {
        const ptrdiff_t s = m_stride;
        const ptrdiff_t step[4] = {1, s, -1, -s};
        static const int dx[4] = {1, 0, -1, 0};
        static const int dy[4] = {0, 1, 0, -1};
        uchar* m = m_mask.data();
        m_ring.clear();
        const ptrdiff_t c0 = ptrdiff_t(y0) * s + x0;
        ptrdiff_t c = c0;
        int x = x0, y = y0, d = 0;
        do {
            if (d == 0)
                m[c + s + 1] |= 2;
            c += step[d];
            x += dx[d];
            y += dy[d];
            const int q = (m[c] & 1) | (m[c + 1] & 1) << 1 | (m[c + s] & 1) << 2 | (m[c + s + 1] & 1) << 3;
            const int next = m_next[q][d];
            if (next != d)
                m_ring.emplace_back((x - m_w / 2.0) * m_size, (m_h / 2.0 - y) * m_size);
            d = next;
        } while (c != c0 || d != 0);
        PathF2d ring;
        ring.points.assign(m_ring.rbegin(), m_ring.rend());
        return ring;
    }

    int m_w, m_h, m_stride;
    double m_size;
    std::vector<uchar> m_mask;
    uchar m_next[16][4];
    std::vector<PointF2d> m_ring; // the ring being walked, kept for its room
};

// The layer order asked for: from the surface down, or the reverse.
void order(std::vector<Section3DLayer>& layers, const SliceParam& p)
{
    if (p.bottomUp)
        std::reverse(layers.begin(), layers.end());
}

} // namespace

SdkError sliceHeightMap(const QImage& image, double pixelSize, const SliceParam& param,
                        std::vector<Section3DLayer>& out, const SliceProgress& progress)
{
    if (image.isNull() || !validParam(param) || !std::isfinite(pixelSize) || pixelSize <= 0.0)
        return kErrIllegalParam;
    QImage grey = image;
    if (std::max(grey.width(), grey.height()) > kMaxHeightMapSide) {
        const double f = double(kMaxHeightMapSide) / std::max(grey.width(), grey.height());
        pixelSize /= f;
        grey = grey.scaled(kMaxHeightMapSide, kMaxHeightMapSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // Transparent pixels are the surface: the picture is laid on white first.
    if (grey.hasAlphaChannel()) {
        QImage flat(grey.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        for (int y = 0; y < grey.height(); ++y)
            for (int x = 0; x < grey.width(); ++x) {
                const QRgb c = grey.pixel(x, y);
                const int a = qAlpha(c);
                const auto mix = [a](int v) { return (v * a + 255 * (255 - a)) / 255; };
                flat.setPixel(x, y, qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c))));
            }
        grey = flat;
    }
    grey = grey.convertToFormat(QImage::Format_Grayscale8);
    const int w = grey.width(), h = grey.height();
    const int n = param.layerCount;
    std::vector<Section3DLayer> layers;
    layers.reserve(size_t(n));
    MaskTracer tracer(w, h, pixelSize);
    std::vector<PathF2d> traced;
    for (int i = 0; i < n; ++i) {
        if (progress && !progress(i, n))
            return kErrUserCancel;
        // A pixel is cut in layer i when darker than 255 (n - i) / n, compared in integers: a
        // truncated threshold left out the pixels on it.
        uchar cut[256];
        for (int g = 0; g < 256; ++g)
            cut[g] = g * n < 255 * (n - i) ? 1 : 0;
        for (int y = 0; y < h; ++y) {
            const uchar* src = grey.constScanLine(y);
            uchar* dst = tracer.row(y);
            for (int x = 0; x < w; ++x)
                dst[x] = cut[src[x]];
        }
        // The traced borders are the layer's outlines as they are: disjoint rings, holes reversed,
        // corners only. They go into a list kept from layer to layer, then move out at their count.
        // A large map is asked about cancelling within the layer too.
        traced.clear();
        if (!tracer.trace(traced, [&] { return !progress || progress(i, n); }))
            return kErrUserCancel;
        Section3DLayer layer;
        layer.z = -i * param.layerDepth;
        layer.paths.paths.assign(std::make_move_iterator(traced.begin()), std::make_move_iterator(traced.end()));
        layers.push_back(std::move(layer));
    }
    if (progress && !progress(n, n))
        return kErrUserCancel;
    order(layers, param);
    out = std::move(layers);
    return kErrSuccess;
}

// ---------------------------------------------------------------- STL

namespace {

bool finiteTriangle(const Triangle& t)
{
    for (const auto& v : t.v)
        for (float c : v)
            if (!std::isfinite(c) || std::abs(c) > 1e6f)
                return false;
    return true;
}

SdkError readBinary(const QByteArray& data, std::vector<Triangle>& out)
{
    uint32_t count = 0;
    std::memcpy(&count, data.constData() + 80, 4);
    if (count > kMaxStlTriangles)
        return kErrOutOfRange;
    std::vector<Triangle> tris(count);
    const char* p = data.constData() + 84;
    for (uint32_t i = 0; i < count; ++i, p += 50) {
        std::memcpy(tris[i].v, p + 12, 36); // after the normal
        if (!finiteTriangle(tris[i]))
            return kErrOutOfRange;
    }
    out = std::move(tris);
    return kErrSuccess;
}

SdkError readText(const QByteArray& data, std::vector<Triangle>& out)
{
    const QList<QByteArray> words = data.simplified().split(' ');
    std::vector<Triangle> tris;
    Triangle t {};
    int corners = 0;
    bool inFacet = false;
    for (int i = 0; i < words.size(); ++i) {
        const QByteArray& w = words[i];
        if (w == "facet") {
            if (inFacet)
                return kErrParser;
            inFacet = true;
            corners = 0;
        } else if (w == "vertex") {
            if (!inFacet || corners >= 3 || i + 3 >= words.size())
                return kErrParser;
            for (int k = 0; k < 3; ++k) {
                bool ok = false;
                t.v[corners][k] = words[i + 1 + k].toFloat(&ok);
                if (!ok)
                    return kErrParser;
            }
            i += 3;
            ++corners;
        } else if (w == "endfacet") {
            if (!inFacet || corners != 3)
                return kErrParser;
            if (!finiteTriangle(t))
                return kErrOutOfRange;
            if (tris.size() >= kMaxStlTriangles)
                return kErrOutOfRange;
            tris.push_back(t);
            inFacet = false;
        }
    }
    if (inFacet)
        return kErrParser; // cut short
    out = std::move(tris);
    return kErrSuccess;
}

} // namespace

SdkError readStl(const QByteArray& data, std::vector<Triangle>& out)
{
    if (size_t(data.size()) > kMaxStlBytes)
        return kErrOutOfRange;
    std::vector<Triangle> tris;
    SdkError e = kErrSuccess;
    uint32_t count = 0;
    if (data.size() >= 84)
        std::memcpy(&count, data.constData() + 80, 4);
    const bool binarySize = data.size() >= 84 && uint64_t(data.size()) == 84 + 50 * uint64_t(count);
    if (binarySize)
        e = readBinary(data, tris);
    else if (data.trimmed().startsWith("solid") && data.contains("facet"))
        e = readText(data, tris);
    else if (data.size() >= 84)
        e = kErrIllegalLength;
    else
        e = kErrParser;
    if (e != kErrSuccess)
        return e;
    if (tris.empty())
        return kErrNoValidShape;
    out = std::move(tris);
    return kErrSuccess;
}

SdkError readStlFile(const std::string& path, std::vector<Triangle>& out)
{
    QFile file(QString::fromStdString(path));
    if (!file.exists())
        return kErrFileNotExist;
    // A FIFO or a device named .stl would wait for a writer or read without end.
    if (!utils::openRegularFile(file))
        return kErrRead;
    if (file.size() > qint64(kMaxStlBytes))
        return kErrOutOfRange;
    const QByteArray data = file.readAll();
    if (data.size() != file.size())
        return kErrRead;
    return readStl(data, out);
}

namespace {

struct PointKey {
    cInt x, y;
    bool operator==(const PointKey& o) const { return x == o.x && y == o.y; }
};
struct PointKeyHash {
    size_t operator()(const PointKey& k) const { return std::hash<cInt>()(k.x * 1000003 ^ k.y); }
};

// The point where the plane z = h crosses the edge a-b (one end at or above, one below), in
// Clipper units. The ends are taken in a fixed order, so the two triangles of an edge agree.
IntPoint cross(const float* a, const float* b, double h)
{
    if (std::lexicographical_compare(b, b + 3, a, a + 3))
        std::swap(a, b);
    const double t = (h - a[2]) / (double(b[2]) - a[2]);
    const double x = a[0] + t * (double(b[0]) - a[0]);
    const double y = a[1] + t * (double(b[1]) - a[1]);
    return IntPoint(cInt(std::llround(x * kModelScale)), cInt(std::llround(y * kModelScale)));
}

// The section of the model by the plane z = h as rings (segments joined end to end).
Paths section(const std::vector<Triangle>& model, double h)
{
    std::vector<std::pair<IntPoint, IntPoint>> segs;
    for (const Triangle& t : model) {
        IntPoint pts[2];
        int n = 0;
        for (int e = 0; e < 3 && n < 2; ++e) {
            const float* a = t.v[e];
            const float* b = t.v[(e + 1) % 3];
            if ((a[2] >= h) != (b[2] >= h))
                pts[n++] = cross(a, b, h);
        }
        if (n == 2 && !(pts[0] == pts[1]))
            segs.emplace_back(pts[0], pts[1]);
    }
    std::unordered_multimap<PointKey, size_t, PointKeyHash> ends;
    for (size_t i = 0; i < segs.size(); ++i) {
        ends.emplace(PointKey {segs[i].first.X, segs[i].first.Y}, i);
        ends.emplace(PointKey {segs[i].second.X, segs[i].second.Y}, i);
    }
    std::vector<bool> used(segs.size(), false);
    Paths rings;
    for (size_t s = 0; s < segs.size(); ++s) {
        if (used[s])
            continue;
        used[s] = true;
        Path ring {segs[s].first, segs[s].second};
        for (;;) {
            const IntPoint tail = ring.back();
            const auto range = ends.equal_range(PointKey {tail.X, tail.Y});
            size_t next = segs.size();
            for (auto it = range.first; it != range.second; ++it)
                if (!used[it->second]) {
                    next = it->second;
                    break;
                }
            if (next == segs.size())
                break;
            used[next] = true;
            const auto& seg = segs[next];
            const IntPoint other = seg.first == tail ? seg.second : seg.first;
            if (other == ring.front())
                break; // closed
            ring.push_back(other);
        }
        if (ring.size() >= 3)
            rings.push_back(std::move(ring));
    }
    return rings;
}

} // namespace

SdkError sliceModel(const std::vector<Triangle>& model, const SliceParam& param, std::vector<Section3DLayer>& out,
                    const SliceProgress& progress)
{
    if (!std::isfinite(param.layerDepth) || param.layerDepth <= 0.0 || param.layerCount < 0
        || param.layerCount > kMaxLayers)
        return kErrIllegalParam;
    if (model.empty())
        return kErrNoValidShape;
    float lo[3], hi[3];
    for (int k = 0; k < 3; ++k) {
        lo[k] = hi[k] = model.front().v[0][k];
        for (const Triangle& t : model)
            for (const auto& v : t.v) {
                lo[k] = std::min(lo[k], v[k]);
                hi[k] = std::max(hi[k], v[k]);
            }
    }
    int n = param.layerCount;
    if (n == 0) {
        const double fit = std::floor((double(hi[2]) - lo[2]) / param.layerDepth + 1e-9);
        if (fit > kMaxLayers)
            return kErrIllegalParam;
        n = std::max(1, int(fit));
    }
    const double cx = (double(lo[0]) + hi[0]) / 2.0, cy = (double(lo[1]) + hi[1]) / 2.0;
    const auto toMm = [&](const IntPoint& pt) {
        return PointF2d(double(pt.X) / kModelScale - cx, double(pt.Y) / kModelScale - cy);
    };
    std::vector<Section3DLayer> layers;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (progress && !progress(i, n))
            return kErrUserCancel;
        const double h = hi[2] - (i + 0.5) * param.layerDepth;
        Section3DLayer layer;
        layer.z = -i * param.layerDepth;
        layer.paths = toPaths(unite(section(model, h), ClipperLib::pftEvenOdd), toMm);
        any = any || !layer.paths.paths.empty();
        layers.push_back(std::move(layer));
    }
    if (progress && !progress(n, n))
        return kErrUserCancel;
    if (!any)
        return kErrNoValidShape;
    order(layers, param);
    out = std::move(layers);
    return kErrSuccess;
}

double layerArea(const Section3DLayer& layer)
{
    // Signed ring areas summed after a non-zero union: holes subtract.
    Paths rings;
    constexpr double s = 1e4;
    for (const PathF2d& p : layer.paths.paths) {
        Path r;
        for (const PointF2d& pt : p.points)
            r.emplace_back(cInt(std::llround(pt.x() * s)), cInt(std::llround(pt.y() * s)));
        rings.push_back(std::move(r));
    }
    double area = 0.0;
    for (const Path& r : unite(rings, ClipperLib::pftNonZero))
        area += ClipperLib::Area(r);
    return area / (s * s);
}

} // namespace mark3d
