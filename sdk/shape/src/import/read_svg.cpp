// SVG reader: paths, the basic shapes, transforms and groups; uses of elements and symbols, style
// sheets, clip paths, markers, text (as outlines), pictures, and the masks of pictures (with the
// clip paths and masks inside them) as the alpha of pictures and of filled shapes' paint. Other
// masks, patterns and references to other files are left out; nothing outside the given data and
// the drawing's folder is read.

#include "import/quick_xml.h"
#include "import/svg_defs.h"
#include "import/svg_style.h"
#include "import/svg_text.h"
#include "import/vector_builder.h"

#include "image/image_proc.h"
#include "shape/ImageEntity.h"
#include "utils/Image.h"
#include "utils/SafeFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTransform>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sdk::vecimport {
namespace {

constexpr double kMmPerPx = 25.4 / 96.0;

// std::isspace without its call where the locale cannot matter.
bool isSpaceByte(unsigned char c)
{
    return c < 0x80 ? c == ' ' || (c >= '\t' && c <= '\r') : std::isspace(c) != 0;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A decimal of at most this many digits and no exponent is read by shortDecimal.
constexpr int kShortDigits = 15;

// The number of `mantissa`'s digits with the last `fraction` of them after the point: both operands
// exact and one rounding, the very double strtod gives.
double shortDecimal(uint64_t mantissa, int fraction, bool minus)
{
    static const double kTens[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = double(mantissa) / kTens[fraction];
    return minus ? -value : value;
}

// A cursor over path data or a number list.
class Scanner {
public:
    explicit Scanner(Bytes text)
        : m_p(text.p)
        , m_end(text.e)
    {
    }

    void skipSpace()
    {
        while (m_p < m_end && (isSpaceByte(static_cast<unsigned char>(*m_p)) || *m_p == ','))
            ++m_p;
    }
    bool atEnd()
    {
        skipSpace();
        return m_p >= m_end;
    }
    char peek()
    {
        skipSpace();
        return m_p < m_end ? *m_p : '\0';
    }
    bool nextIsNumber()
    {
        const char c = peek();
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }
    char take() { return *m_p++; }

    bool number(double& v)
    {
        skipSpace();
        const char* s = m_p;
        const bool minus = s < m_end && *s == '-';
        if (s < m_end && (*s == '+' || *s == '-'))
            ++s;
        // The digits as one integer too, for the common short number.
        uint64_t mantissa = 0;
        int digits = 0, fraction = 0;
        for (; s < m_end && isDigit(*s); ++s, ++digits)
            mantissa = mantissa * 10 + uint64_t(*s - '0');
        if (s < m_end && *s == '.') {
            ++s;
            for (; s < m_end && isDigit(*s); ++s, ++digits, ++fraction)
                mantissa = mantissa * 10 + uint64_t(*s - '0');
        }
        if (digits == 0)
            return false;
        bool exponent = false;
        if (s < m_end && (*s == 'e' || *s == 'E')) {
            const char* e = s + 1;
            if (e < m_end && (*e == '+' || *e == '-'))
                ++e;
            if (e < m_end && isDigit(*e)) {
                while (e < m_end && isDigit(*e))
                    ++e;
                s = e;
                exponent = true;
            }
        }
        if (!exponent && digits <= kShortDigits) {
            v = shortDecimal(mantissa, fraction, minus);
            m_p = s;
            return true;
        }
        if (!parseNumber(m_p, s, v))
            return false;
        m_p = s;
        return true;
    }
    // Arc flags may be written without separators ("a1 1 0 01 5 5").
    bool flag(bool& f)
    {
        skipSpace();
        if (m_p < m_end && (*m_p == '0' || *m_p == '1')) {
            f = *m_p++ == '1';
            return true;
        }
        return false;
    }

private:
    const char* m_p;
    const char* m_end;
};

// The white space of the attribute grammars (ASCII only).
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && isBlank(*p))
        ++p;
    return p;
}

// True when [p, end) starts with `word`; moves p past it.
bool takeWord(const char*& p, const char* end, const char* word)
{
    const char* q = p;
    for (; *word; ++word, ++q)
        if (q >= end || *q != *word)
            return false;
    p = q;
    return true;
}

// A length with an optional unit, in user units (px); false for a malformed value.
bool parseLength(Bytes text, double& out, double percentBase = 0.0)
{
    const char* const end = text.e;
    const char* p = skipBlanks(text.p, end);
    // [-+]? (digits [. digits] | . digits) ([eE] [-+]? digits)?
    const char* const number = p;
    const bool minus = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-'))
        ++p;
    bool digits = false, nonZero = false;
    // The digits as one integer too, for the common short number.
    uint64_t mantissa = 0;
    int count = 0, fractionDigits = 0;
    for (; p < end && isDigit(*p); ++p, ++count) {
        digits = true, nonZero = nonZero || *p != '0';
        mantissa = mantissa * 10 + uint64_t(*p - '0');
    }
    if (p < end && *p == '.') {
        const char* q = p + 1;
        bool fraction = false;
        for (; q < end && isDigit(*q); ++q, ++count, ++fractionDigits) {
            fraction = true, nonZero = nonZero || *q != '0';
            mantissa = mantissa * 10 + uint64_t(*q - '0');
        }
        if (!digits && !fraction)
            return false;
        digits = true;
        p = q;
    }
    if (!digits)
        return false;
    bool exponent = false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q))
                ++q;
            p = q;
            exponent = true;
        }
    }
    const char* const numberEnd = p;
    p = skipBlanks(p, end);
    enum { Px, Mm, Cm, In, Pt, Pc, Percent } unit = Px;
    static const char* const units[] = {"px", "mm", "cm", "in", "pt", "pc", "%"};
    for (int u = 0; u < 7; ++u)
        if (takeWord(p, end, units[u])) {
            unit = decltype(unit)(u);
            break;
        }
    if (skipBlanks(p, end) != end)
        return false;
    double v = 0.0;
    if (!exponent && count <= kShortDigits)
        v = shortDecimal(mantissa, fractionDigits, minus);
    else if (!readDecimal(number, numberEnd, v))
        return false;
    if (v == 0.0 && nonZero)
        v = 0.0; // too small for a double: plain zero, whatever the sign
    switch (unit) {
    case Mm:
        v /= kMmPerPx;
        break;
    case Cm:
        v = v * 10.0 / kMmPerPx;
        break;
    case In:
        v *= 96.0;
        break;
    case Pt:
        v *= 96.0 / 72.0;
        break;
    case Pc:
        v *= 16.0;
        break;
    case Percent:
        v = v / 100.0 * percentBase;
        break;
    case Px:
        break;
    }
    out = v;
    return std::isfinite(v);
}

// A transform list: [,] name ( numbers ) ..., blanks around each part.
bool parseTransform(Bytes text, Matrix& out)
{
    const char* p = text.p;
    const char* end = text.e;
    while (p < end && isBlank(*p))
        ++p;
    while (end > p && isBlank(end[-1]))
        --end;
    // A lone "matrix(a,b,c,d,e,f)", as a converted PDF page writes one for every glyph: the same
    // numbers and the same matrix as the list below gives, without its steps. Anything else
    // (more numbers, another transform after it) is read by the list.
    static const char kMatrix[] = "matrix(";
    constexpr size_t kMatrixLength = sizeof kMatrix - 1;
    if (size_t(end - p) > kMatrixLength && std::memcmp(p, kMatrix, kMatrixLength) == 0 && end[-1] == ')') {
        Scanner sc(Bytes {p + kMatrixLength, end - 1});
        double a[6];
        int n = 0;
        while (n < 6 && sc.number(a[n]))
            ++n;
        if (n == 6 && sc.atEnd()) {
            out = Matrix(a[0], a[1], a[2], a[3], a[4], a[5]) * Matrix();
            return true;
        }
    }
    Matrix m;
    while (p < end) {
        p = skipBlanks(p, end);
        if (p < end && *p == ',')
            ++p;
        p = skipBlanks(p, end);
        const char* const name = p;
        while (p < end && ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z'))
            ++p;
        if (p == name)
            return false;
        const char* const nameEnd = p;
        p = skipBlanks(p, end);
        if (p == end || *p != '(')
            return false;
        const char* const args = ++p;
        while (p < end && *p != ')')
            ++p;
        if (p == end)
            return false;
        Scanner sc(Bytes {args, p});
        ++p;
        double a[7];
        size_t n = 0;
        double v;
        while (n < 7 && sc.number(v))
            a[n++] = v;
        if (n == 7 || !sc.atEnd())
            return false; // no kind takes more than six
        const Bytes kind {name, nameEnd};
        Matrix step;
        if (kind.is("matrix") && n == 6)
            step = Matrix(a[0], a[1], a[2], a[3], a[4], a[5]);
        else if (kind.is("translate") && (n == 1 || n == 2))
            step = Matrix::fromTranslate(a[0], n == 2 ? a[1] : 0.0);
        else if (kind.is("scale") && (n == 1 || n == 2))
            step = Matrix::fromScale(a[0], n == 2 ? a[1] : a[0]);
        else if (kind.is("rotate") && (n == 1 || n == 3)) {
            // The source's y runs down, so its clockwise-looking positive angle is the usual
            // counter-clockwise rotation of x towards y.
            const double r = a[0] * kGeomPi / 180.0;
            const Matrix rot(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
            if (n == 3)
                step = Matrix::fromTranslate(-a[1], -a[2]) * rot * Matrix::fromTranslate(a[1], a[2]);
            else
                step = rot;
        } else if (kind.is("skewX") && n == 1)
            step = Matrix(1, 0, std::tan(a[0] * kGeomPi / 180.0), 1, 0, 0);
        else if (kind.is("skewY") && n == 1)
            step = Matrix(1, std::tan(a[0] * kGeomPi / 180.0), 0, 1, 0, 0);
        else
            return false;
        // Listed transforms apply right to left: the last one touches the points first.
        m = step * m;
    }
    out = m;
    return true;
}

// The endpoint form of an SVG arc as centre, radii and angles (SVG implementation notes).
void svgArc(Builder& b, PointF2d p0, double rx, double ry, double phiDeg, bool large, bool sweep, PointF2d p1)
{
    if (p0 == p1)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0.0 || ry == 0.0) {
        b.lineTo(p1);
        return;
    }
    const double phi = phiDeg * kGeomPi / 180.0;
    const double c = std::cos(phi), s = std::sin(phi);
    const double dx = (p0.x() - p1.x()) / 2.0, dy = (p0.y() - p1.y()) / 2.0;
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    double k = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const PointF2d centre(c * cx1 - s * cy1 + (p0.x() + p1.x()) / 2.0, s * cx1 + c * cy1 + (p0.y() + p1.y()) / 2.0);
    auto angle
        = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    const double theta = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    if (!sweep && delta > 0)
        delta -= 2 * kGeomPi;
    else if (sweep && delta < 0)
        delta += 2 * kGeomPi;
    b.arc(centre, rx, ry, phi, theta, delta);
    b.lineTo(p1); // lands exactly on the given end point
}

// Takes a path's pieces straight into the drawing.
struct BuilderSink {
    Builder& b;
    void moveTo(PointF2d p) { b.moveTo(p); }
    void lineTo(PointF2d p) { b.lineTo(p); }
    void quadTo(PointF2d c, PointF2d p) { b.quadTo(c, p); }
    void cubicTo(PointF2d c1, PointF2d c2, PointF2d p) { b.cubicTo(c1, c2, p); }
    void close() { b.close(); }
    // An arc from `from`, which starts a path where none is under way.
    void arc(PointF2d from, double rx, double ry, double phi, bool large, bool sweep, PointF2d to)
    {
        if (!b.hasCurrent())
            b.moveTo(from);
        svgArc(b, from, rx, ry, phi, large, sweep, to);
    }
};

// A path's data read once, as the very calls readPathData makes: a path used many times (a glyph
// of a converted PDF page, used for every letter it draws) is drawn from this without reading its
// text again.
class PathRecording {
public:
    // Records the data's calls; false (nothing kept) for malformed data.
    bool record(Bytes d);
    void replay(Builder& b) const;
    size_t bytes() const { return m_ops.capacity() * sizeof(Op); }

    // As a sink of readPathData.
    void moveTo(PointF2d p) { m_ops.push_back(Op {Move, false, false, {p}, 0, 0, 0}); }
    void lineTo(PointF2d p) { m_ops.push_back(Op {Line, false, false, {p}, 0, 0, 0}); }
    void quadTo(PointF2d c, PointF2d p) { m_ops.push_back(Op {Quad, false, false, {c, p}, 0, 0, 0}); }
    void cubicTo(PointF2d c1, PointF2d c2, PointF2d p)
    {
        m_ops.push_back(Op {Cubic, false, false, {c1, c2, p}, 0, 0, 0});
    }
    void close() { m_ops.push_back(Op {Close, false, false, {}, 0, 0, 0}); }
    void arc(PointF2d from, double rx, double ry, double phi, bool large, bool sweep, PointF2d to)
    {
        m_ops.push_back(Op {Arc, large, sweep, {from, to}, rx, ry, phi});
    }

private:
    enum Kind : uint8_t { Move, Line, Quad, Cubic, Close, Arc };
    struct Op {
        Kind kind;
        bool large, sweep;
        PointF2d p[3];
        double rx, ry, phi;
    };
    std::vector<Op> m_ops;
};

template <class Sink> bool readPathData(Bytes d, Sink& b)
{
    Scanner sc(d);
    char cmd = 0;
    PointF2d cur, start, lastCtrl;
    char lastCmd = 0;
    while (!sc.atEnd()) {
        if (std::isalpha(static_cast<unsigned char>(sc.peek())))
            cmd = sc.take();
        else if (cmd == 0 || cmd == 'z' || cmd == 'Z')
            return false; // numbers without a command
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        const char up = char(std::toupper(static_cast<unsigned char>(cmd)));
        const PointF2d base = rel ? cur : PointF2d();
        double v[7];
        auto nums = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (!sc.number(v[i]))
                    return false;
            return true;
        };
        switch (up) {
        case 'M':
            if (!nums(2))
                return false;
            cur = start = base + PointF2d(v[0], v[1]);
            b.moveTo(cur);
            cmd = rel ? 'l' : 'L'; // further pairs are lines
            break;
        case 'L':
            if (!nums(2))
                return false;
            cur = base + PointF2d(v[0], v[1]);
            b.lineTo(cur);
            break;
        case 'H':
            if (!nums(1))
                return false;
            cur = PointF2d(rel ? cur.x() + v[0] : v[0], cur.y());
            b.lineTo(cur);
            break;
        case 'V':
            if (!nums(1))
                return false;
            cur = PointF2d(cur.x(), rel ? cur.y() + v[0] : v[0]);
            b.lineTo(cur);
            break;
        case 'C':
            if (!nums(6))
                return false;
            lastCtrl = base + PointF2d(v[2], v[3]);
            cur = base + PointF2d(v[4], v[5]);
            b.cubicTo(base + PointF2d(v[0], v[1]), lastCtrl, cur);
            break;
        case 'S': {
            if (!nums(4))
                return false;
            const char lu = char(std::toupper(static_cast<unsigned char>(lastCmd)));
            const PointF2d c1 = (lu == 'C' || lu == 'S') ? cur * 2.0 - lastCtrl : cur;
            lastCtrl = base + PointF2d(v[0], v[1]);
            cur = base + PointF2d(v[2], v[3]);
            b.cubicTo(c1, lastCtrl, cur);
            break;
        }
        case 'Q':
            if (!nums(4))
                return false;
            lastCtrl = base + PointF2d(v[0], v[1]);
            cur = base + PointF2d(v[2], v[3]);
            b.quadTo(lastCtrl, cur);
            break;
        case 'T': {
            if (!nums(2))
                return false;
            const char lu = char(std::toupper(static_cast<unsigned char>(lastCmd)));
            lastCtrl = (lu == 'Q' || lu == 'T') ? cur * 2.0 - lastCtrl : cur;
            cur = base + PointF2d(v[0], v[1]);
            b.quadTo(lastCtrl, cur);
            break;
        }
        case 'A': {
            bool large = false, sweep = false;
            if (!nums(3) || !sc.flag(large) || !sc.flag(sweep) || !sc.number(v[3]) || !sc.number(v[4]))
                return false;
            const PointF2d end = base + PointF2d(v[3], v[4]);
            b.arc(cur, v[0], v[1], v[2], large, sweep, end);
            cur = end;
            break;
        }
        case 'Z':
            b.close();
            cur = start;
            break;
        default:
            return false;
        }
        lastCmd = cmd;
    }
    return true;
}

bool readPathData(Bytes d, Builder& b)
{
    BuilderSink sink {b};
    return readPathData(d, sink);
}

bool PathRecording::record(Bytes d)
{
    m_ops.clear();
    if (readPathData(d, *this)) {
        m_ops.shrink_to_fit();
        return true;
    }
    m_ops = std::vector<Op>();
    return false;
}

void PathRecording::replay(Builder& b) const
{
    BuilderSink sink {b};
    for (const Op& op : m_ops)
        switch (op.kind) {
        case Move:
            sink.moveTo(op.p[0]);
            break;
        case Line:
            sink.lineTo(op.p[0]);
            break;
        case Quad:
            sink.quadTo(op.p[0], op.p[1]);
            break;
        case Cubic:
            sink.cubicTo(op.p[0], op.p[1], op.p[2]);
            break;
        case Close:
            sink.close();
            break;
        case Arc:
            sink.arc(op.p[0], op.rx, op.ry, op.phi, op.large, op.sweep, op.p[1]);
            break;
        }
}

bool readNumbers(Bytes text, std::vector<double>& out)
{
    Scanner sc(text);
    double v;
    while (sc.number(v))
        out.push_back(v);
    return sc.atEnd();
}

// One drawing element; false for malformed attributes.
bool readElement(Bytes name, AttributeSource& at, Builder& b, std::vector<double>& numbers)
{
    auto len = [&](const char* key, double& v, double dflt) {
        const Bytes s = at.value(key);
        if (s.empty()) {
            v = dflt;
            return true;
        }
        return parseLength(s, v);
    };
    if (name.is("path"))
        return readPathData(at.value("d"), b);
    if (name.is("rect")) {
        double x, y, w, h, rx, ry;
        if (!len("x", x, 0) || !len("y", y, 0) || !len("width", w, 0) || !len("height", h, 0) || !len("rx", rx, -1)
            || !len("ry", ry, -1) || w < 0 || h < 0)
            return false;
        if (w == 0 || h == 0)
            return true; // not drawn
        if (rx < 0)
            rx = ry < 0 ? 0 : ry;
        if (ry < 0)
            ry = rx;
        rx = std::min(rx, w / 2);
        ry = std::min(ry, h / 2);
        const double hp = kGeomPi / 2;
        b.moveTo(PointF2d(x + rx, y));
        b.lineTo(PointF2d(x + w - rx, y));
        if (rx > 0 && ry > 0)
            b.arc(PointF2d(x + w - rx, y + ry), rx, ry, 0, -hp, hp);
        b.lineTo(PointF2d(x + w, y + h - ry));
        if (rx > 0 && ry > 0)
            b.arc(PointF2d(x + w - rx, y + h - ry), rx, ry, 0, 0, hp);
        b.lineTo(PointF2d(x + rx, y + h));
        if (rx > 0 && ry > 0)
            b.arc(PointF2d(x + rx, y + h - ry), rx, ry, 0, hp, hp);
        b.lineTo(PointF2d(x, y + ry));
        if (rx > 0 && ry > 0)
            b.arc(PointF2d(x + rx, y + ry), rx, ry, 0, kGeomPi, hp);
        b.close();
        return true;
    }
    if (name.is("circle") || name.is("ellipse")) {
        double cx, cy, rx, ry;
        if (!len("cx", cx, 0) || !len("cy", cy, 0))
            return false;
        if (name.is("circle")) {
            if (!len("r", rx, 0))
                return false;
            ry = rx;
        } else if (!len("rx", rx, 0) || !len("ry", ry, 0)) {
            return false;
        }
        if (rx < 0 || ry < 0)
            return false;
        if (rx > 0 && ry > 0) {
            b.arc(PointF2d(cx, cy), rx, ry, 0, 0, 2 * kGeomPi);
            b.close();
        }
        return true;
    }
    if (name.is("line")) {
        double x1, y1, x2, y2;
        if (!len("x1", x1, 0) || !len("y1", y1, 0) || !len("x2", x2, 0) || !len("y2", y2, 0))
            return false;
        b.moveTo(PointF2d(x1, y1));
        b.lineTo(PointF2d(x2, y2));
        return true;
    }
    if (name.is("polyline") || name.is("polygon")) {
        std::vector<double>& v = numbers;
        v.clear();
        if (!readNumbers(at.value("points"), v) || v.size() % 2 != 0)
            return false;
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            if (i == 0)
                b.moveTo(PointF2d(v[0], v[1]));
            else
                b.lineTo(PointF2d(v[i], v[i + 1]));
        }
        if (name.is("polygon"))
            b.close();
        return true;
    }
    return true; // other elements draw nothing we take
}

// Whether the element is a shape that can enclose an area.
bool isArea(Bytes name)
{
    return name.is("path") || name.is("rect") || name.is("circle") || name.is("ellipse") || name.is("polygon")
           || name.is("polyline");
}

// The placement of a view box of `vb` (x, y, width, height) in a viewport of w x h by a
// preserveAspectRatio value (default "xMidYMid meet").
Matrix viewBoxMatrix(const std::vector<double>& vb, double w, double h, Bytes aspect)
{
    const double sx = w / vb[2], sy = h / vb[3];
    const char* p = skipBlanks(aspect.p, aspect.e);
    if (takeWord(p, aspect.e, "defer"))
        p = skipBlanks(p, aspect.e);
    if (takeWord(p, aspect.e, "none"))
        return Matrix::fromTranslate(-vb[0], -vb[1]) * Matrix::fromScale(sx, sy);
    int ax = 1, ay = 1; // min, mid, max
    static const char* const places[]
        = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    for (int i = 0; i < 9; ++i)
        if (takeWord(p, aspect.e, places[i])) {
            ax = i % 3;
            ay = i / 3;
            break;
        }
    p = skipBlanks(p, aspect.e);
    const double s = takeWord(p, aspect.e, "slice") ? std::max(sx, sy) : std::min(sx, sy);
    const double ox = (w - vb[2] * s) * ax / 2.0, oy = (h - vb[3] * s) * ay / 2.0;
    return Matrix::fromTranslate(-vb[0], -vb[1]) * Matrix::fromScale(s, s) * Matrix::fromTranslate(ox, oy);
}

// Elements that refer to elements (a use of a use of ...) stop this deep.
constexpr size_t kMostReferenceDepth = 64;
// Kept elements drawn inside each other (their subtrees through the uses) stop this deep: each
// level is a call, and the import may run on a thread of a small stack.
constexpr int kMostReplayDepth = 1024;

// Decodes one UTF-8 character at p (moving past it); U+FFFD for a bad sequence.
char32_t nextCodePoint(const char*& p, const char* end)
{
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80)
        return b;
    const int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (n == 0 || end - p < n)
        return 0xFFFD;
    char32_t c = b & (0x3F >> n);
    for (int i = 0; i < n; ++i)
        c = (c << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    return c;
}

// The drawing of an SVG document, element by element, whichever reader finds the elements.
class SvgHandler final : public XmlHandler {
public:
    SvgHandler(Builder& out, const SvgDefs& defs)
        : m_out(&out)
        , m_drawing(&out)
        , m_defs(defs)
    {
    }

    bool startElement(Bytes name, AttributeSource& at) override
    {
        if (!m_sawRoot)
            return root(name, at);
        if (m_skipDepth > 0) {
            ++m_skipDepth;
            return true;
        }
        if (m_replaying > 0 && !countCopy()) {
            // Copies of copies: the elements drawn count against the drawing's bound.
            return false;
        }
        static const char* const skipped[]
            = {"defs",   "symbol",        "clipPath", "mask", "pattern",        "marker",         "metadata", "style",
               "script", "foreignObject", "title",    "desc", "linearGradient", "radialGradient", "filter"};
        // The common elements first: a drawing of many paths asks one question per path (and a
        // converted PDF page one per letter, each a use).
        static const char* const taken[]
            = {"path", "use", "g", "rect", "circle", "ellipse", "line", "polyline", "polygon", "svg"};
        bool common = false;
        for (const char* s : taken)
            if (name.is(s)) {
                common = true;
                break;
            }
        for (size_t i = 0; !common && i < sizeof skipped / sizeof *skipped; ++i)
            if (name.is(skipped[i])) {
                if (name.is("foreignObject"))
                    m_out->leaveOut("foreignObject"); // the others draw only where used
                m_skipDepth = 1;
                return true;
            }
        const Frame& parent = m_stack.back();
        Frame f = parent;
        f.kind = Other;
        SvgOwn own;
        computeStyle(name, at, parent.style, f.style, own);
        if (own.displayNone) {
            m_skipDepth = 1;
            return true;
        }
        if (own.filter)
            m_out->leaveOut("filter");
        Matrix local;
        const Bytes t = at.transform();
        if (!t.empty() && !parseTransform(t, local))
            return malformed();
        f.m = local * parent.m;
        if (name.is("svg")) {
            double x = 0, y = 0;
            const Bytes xs = at.value("x"), ys = at.value("y");
            if ((!xs.empty() && !parseLength(xs, x)) || (!ys.empty() && !parseLength(ys, y)))
                return malformed();
            f.m = Matrix::fromTranslate(x, y) * f.m;
        }
        if (own.mask && !useMask(own.maskId, f))
            return false;
        if (own.clip != 0) {
            const int clip = clipRegion(own.clip, f);
            if (clip == kClipRefused)
                return false;
            f.clip = clip;
        }
        m_stack.push_back(f);
        if (f.inBox) {
            // A text laid out in its box: its spans give characters (their own places do not
            // count there), nothing else draws.
            if (name.is("textPath"))
                m_out->leaveOut("textPath");
            if (name.is("tspan") || name.is("textPath") || name.is("a"))
                return true;
            m_stack.pop_back();
            m_skipDepth = 1;
            return true;
        }
        if (name.is("use"))
            return use(at);
        if (name.is("text"))
            return startText(at, own);
        if (name.is("image"))
            return image(at);
        if (name.is("flowRoot") && !f.inFlow)
            return startFlow();
        if (f.inFlow)
            return flowElement(name, at);
        if (f.inText) {
            if (name.is("textPath"))
                m_out->leaveOut("textPath"); // its text is laid out straight
            if (name.is("tspan") || name.is("textPath") || name.is("a"))
                return textPosition(at);
            m_stack.pop_back();
            m_skipDepth = 1; // nothing else draws inside a text
            return true;
        }
        const Frame& top = m_stack.back();
        if (!top.style.visible || (!m_inClip && !top.style.fill && !top.style.stroke))
            return true; // nothing of it shows
        if (top.mask >= 0 && top.style.fill && !top.style.stroke && !m_inClip && isArea(name)) {
            bool drawn = false;
            const bool ok = maskedShape(name, at, top, drawn);
            if (drawn)
                return ok && !m_out->failed();
        }
        const bool path = name.is("path") || name.is("line") || name.is("polyline") || name.is("polygon");
        const bool marked = path && !m_inClip && (top.style.markerStart || top.style.markerMid || top.style.markerEnd);
        notePatterns(top.style);
        m_vertices.clear();
        m_out->vertices = marked ? &m_vertices : nullptr;
        m_out->matrix = top.m;
        const PathRecording* recorded = m_replayed == &at && name.is("path") ? recording(*m_replayed) : nullptr;
        const bool ok = recorded ? (recorded->replay(*m_out), true) : readElement(name, at, *m_out, m_numbers);
        m_out->vertices = nullptr;
        if (!ok)
            return malformed();
        endDrawing(top);
        if (marked && !m_vertices.empty() && !markers(top))
            return false;
        // Past a bound the builder takes nothing more, and that bound is the answer.
        return !m_out->failed();
    }

    void endElement() override
    {
        if (m_skipDepth > 0) {
            --m_skipDepth;
            return;
        }
        if (m_stack.empty())
            return;
        if (m_stack.back().kind == Text) {
            if (m_stack.back().inBox)
                endFlow(m_stack.back());
            else
                endText(m_stack.back());
        }
        if (m_stack.back().kind == FlowRegion)
            m_flow.inRegion = false;
        if (m_stack.back().kind == Flow)
            endFlow(m_stack.back());
        if (!m_text.places.empty() && m_text.places.back().depth == m_stack.size())
            m_text.places.pop_back();
        m_stack.pop_back();
        // An element's mask is in force only inside it (masks are in force in the open elements
        // in the order they were met, the innermost last).
        const int inForce = m_stack.empty() ? -1 : m_stack.back().mask;
        while (int(m_masks.size()) - 1 > inForce)
            m_masks.pop_back();
    }

    void characters(Bytes text) override
    {
        const Frame& f = m_stack.back();
        if (f.inFlow) {
            if (f.inPara && !m_flow.paras.empty())
                m_flow.paras.back().push_back(FlowRun {f.style, f.m, std::string(text.p, text.e)});
            return;
        }
        if (f.inBox) {
            // Kept white space keeps its line breaks: each starts a paragraph.
            for (const char* p = text.p; p <= text.e;) {
                const char* end = f.style.preserveSpace ? std::find(p, text.e, '\n') : text.e;
                m_flow.paras.back().push_back(FlowRun {f.style, f.m, std::string(p, end)});
                if (end < text.e)
                    m_flow.paras.emplace_back();
                p = end + 1;
            }
            return;
        }
        const std::shared_ptr<TextFont> font = fontOf(f.style);
        if (!font) {
            if (!m_noFontNoted)
                qWarning("SVG import: no font can draw the text; it is left out");
            m_noFontNoted = true;
            if (!m_text.unfonted)
                m_out->leaveOut("text");
            m_text.unfonted = true;
            return;
        }
        for (const char* p = text.p; p < text.e;) {
            char32_t c = nextCodePoint(p, text.e);
            const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
            if (blank && !f.style.preserveSpace) {
                // White space as browsers lay it out: runs are one space, none at the text's start.
                m_text.space = m_text.started;
                continue;
            }
            flushSpace(f);
            // Kept white space: every blank is a space of its own.
            if (blank)
                c = ' ';
            addCharacter(*(blank ? font.get() : faceFor(font, f.style, c)), c, f);
        }
    }
    bool wantsText() const override
    {
        return m_skipDepth == 0 && !m_stack.empty() && (m_stack.back().inText || m_stack.back().inPara);
    }

    bool sawRoot() const { return m_sawRoot; }
    bool malformedSeen() const { return m_malformed; }

private:
    // Counts one element a use or a symbol draws from kept ones; false, the drawing refused, past
    // the copies it may make (those of a clip path's shapes too).
    bool countCopy()
    {
        if (++m_expanded <= m_drawing->maxCopies())
            return true;
        m_drawing->refuseCopies();
        m_out->refuse(kErrTooMuchItems);
        return false;
    }

    enum Kind : uint8_t { Other, Text, Flow, FlowRegion };
    struct Frame {
        Matrix m; // the placement of the element's own coordinates
        SvgStyle style;
        int clip = -1; // the region in force (m_clips), -1 for none
        Kind kind = Other;
        bool inText = false;
        bool inFlow = false; // in a flowed text
        bool inPara = false; // in one of its paragraphs
        bool inBox = false; // in a text laid out in a box of its own (SVG 2)
        int mask = -1; // the innermost mask in force (m_masks), -1 for none
    };
    // A flowed text: the rectangle its words flow into (in the flowRoot's coordinates) and its
    // paragraphs, each the runs of characters as they came with their style.
    struct FlowRun {
        SvgStyle style;
        Matrix m;
        std::string text; // UTF-8
    };
    struct FlowState {
        Matrix rootM;
        bool inRegion = false;
        bool hasRegion = false;
        double x = 0, y = 0, w = 0, h = 0;
        // A text of one line width (inline-size): y is the first baseline and no bottom holds.
        bool firstBaseline = false;
        uint8_t anchor = 0; // where each line stands in the width: start, middle, end
        const char* pastKind = "flowRoot text past its region"; // told for lines below the region
        std::vector<std::vector<FlowRun>> paras;
    };
    static constexpr int kClipRefused = -2;

    struct MaskContent;
    // A mask inside a mask's content, with the coordinates of the element it is on (in the
    // coordinates of the mask holding it).
    struct InnerMask {
        const MaskContent* content;
        Matrix m;
    };
    // A picture a mask draws: its element, placed in the mask's coordinates, cut to the clip in
    // force on it there (m_clips, in the mask's coordinates; -1 for none), and through the masks
    // in force on it there, the outermost first (as a PDF soft mask's group holds its own).
    struct MaskPicture {
        const Node* image;
        Matrix m;
        int clip;
        std::vector<InnerMask> masks;
    };
    // What a mask draws: pictures only, or it is not usable.
    struct MaskContent {
        bool usable = false;
        std::vector<MaskPicture> pictures;
        size_t painted = 0; // the pictures painted for it, those of the masks inside it too
        bool region = false; // in user units, cut to x, y, w, h
        double x = 0, y = 0, w = 0, h = 0;
    };
    // A mask in force: what it draws, the coordinates of the element it is on, the mask in
    // force around that element, and whether a shape under it was told.
    struct MaskUse {
        const MaskContent* content;
        Matrix m;
        int outer;
        bool told;
    };
    // Each mask in force on a picture, and each picture of those masks, is painted over the
    // picture's pixels: a picture goes through at most this many masks and as many of their
    // pictures (at the bound of a picture's pixels, some 16 passes over them), and a mask is read
    // from at most kMostMaskElements of its elements and theirs.
    static constexpr size_t kMostMaskLayers = 8;
    static constexpr size_t kMostMaskElements = 4096;

    // A glyph placed: its outline at the pen, in its text's coordinates.
    struct PlacedGlyph {
        const GlyphOutline* outline;
        PointF2d pen;
        double size;
        Matrix m;
        bool shown;
    };
    struct TextState {
        PointF2d pen;
        std::vector<PlacedGlyph> glyphs;
        size_t chunk = 0; // the first glyph of the chunk being laid out
        double chunkX = 0.0;
        uint8_t anchor = 0;
        bool started = false; // a character was placed
        bool space = false; // a space is due before the next character
        const TextFont* font = nullptr; // of the previous character, for kerning
        char32_t previous = 0;
        // The x, y, dx and dy lists of the open elements of the text that have any, innermost last.
        struct Places {
            size_t depth = 0; // of the element's frame
            size_t first = 0; // the count at its first character
            std::vector<double> list[4];
        };
        std::vector<Places> places;
        size_t count = 0; // characters placed
        // The outlines and the points (straight and of curves) of the shown glyphs kept: weighed
        // as they come, before the text is given to the drawing.
        double paths = 0;
        double linePoints = 0;
        double curvePoints = 0;
        bool unfonted = false; // characters without a font were left out
    };

    bool malformed()
    {
        m_malformed = true;
        return false;
    }

    // A paint of a pattern is drawn as a plain fill or line: its tiles are left out.
    void notePatterns(const SvgStyle& s)
    {
        const auto pattern
            = [&](bool on, uint32_t url) { return on && url != 0 && m_defs.patterns.count(m_strings.at(url)) > 0; };
        if (pattern(s.fill, s.fillUrl) || pattern(s.stroke, s.strokeUrl))
            m_out->leaveOut("pattern");
    }

    // The cascade: presentation attributes, then the sheets' rules, then the style attribute.
    void computeStyle(Bytes name, AttributeSource& at, const SvgStyle& parent, SvgStyle& style, SvgOwn& own)
    {
        const auto apply
            = [&](Bytes property, Bytes value) { applyProperty(property, value, parent, style, own, m_strings); };
        // Only what the element has is looked up: an element has one or two attributes, mostly
        // none of these.
        static constexpr const char* kOthers[] = {"xml:space", "style"};
        static const NameSet presentationNames(kPresentationAttributes), otherNames(kOthers);
        const uint32_t others = otherNames.present(at);
        const uint32_t presentation = presentationNames.present(at);
        // The XML way of keeping spaces, which the white-space property overrides.
        const Bytes space = others & 1 ? at.utf8("xml:space") : Bytes();
        if (space.is("preserve") || space.is("default"))
            style.preserveSpace = space.is("preserve");
        for (size_t i = 0; i < kPresentationAttributeCount; ++i) {
            if (!(presentation >> i & 1))
                continue;
            const Bytes v = at.utf8(kPresentationAttributes[i]);
            // As written: a presentation attribute is one value, no declaration to trim.
            if (!v.empty())
                apply(Bytes {kPresentationAttributes[i],
                             kPresentationAttributes[i] + std::strlen(kPresentationAttributes[i])},
                      v);
        }
        if (!m_defs.sheet.empty())
            m_defs.sheet.apply(name, at.utf8("id"), at.utf8("class"),
                               [&](const std::string& property, const std::string& value) {
                                   apply(bytesOf(property), bytesOf(value));
                               });
        const Bytes inline_ = others & 2 ? at.utf8("style") : Bytes();
        if (!inline_.empty())
            forEachDeclaration(inline_, apply);
    }

    // The element built is done: cut to the clip in force, then ended.
    void endDrawing(const Frame& f)
    {
        if (f.clip >= 0)
            m_out->clipElement(m_clips[size_t(f.clip)], f.style.fill || m_inClip);
        const size_t before = m_out->elementCount();
        m_out->endElement();
        // A shape under a mask that is not the picture of its paint (a line, or under a mask
        // without pictures) is drawn whole, and the mask named.
        if (m_out->elementCount() > before)
            tellMasks(f.mask);
    }

    // The masks in force from `index` outwards were not applied: each is named once.
    void tellMasks(int index)
    {
        for (int k = index; k >= 0; k = m_masks[size_t(k)].outer)
            if (!m_masks[size_t(k)].told) {
                m_masks[size_t(k)].told = true;
                m_out->leaveOut("mask");
            }
    }

    // Draws a kept element and its subtree as if it stood here.
    bool replay(const Node& n)
    {
        if (n.name.empty()) {
            if (wantsText())
                characters(bytesOf(n.characters));
            return true;
        }
        if (m_replaying >= kMostReplayDepth) {
            qWarning("SVG import: the elements used nest too deep; the file is refused");
            return malformed();
        }
        ++m_replaying;
        m_replayed = &n;
        const bool ok = startElement(bytesOf(n.name), const_cast<Node&>(n));
        m_replayed = nullptr;
        if (!ok) {
            --m_replaying;
            return false;
        }
        if (m_skipDepth > 0) {
            // Skipped whole: its subtree need not be walked.
            --m_skipDepth;
            --m_replaying;
            return true;
        }
        for (const auto& child : n.children)
            if (!replay(*child)) {
                --m_replaying;
                return false;
            }
        endElement();
        --m_replaying;
        return true;
    }

    // The recording of a kept path's data, made at its first use; null where the data is
    // malformed (read again, so that it fails as it does when read) or past what is kept.
    const PathRecording* recording(const Node& path)
    {
        const auto known = m_recordings.find(&path);
        if (known != m_recordings.end())
            return known->second.get();
        const Bytes d = const_cast<Node&>(path).value("d");
        // Outlines used many times are small; a long path used once is read as it stands.
        constexpr size_t kLongestRecorded = 64 * 1024, kMostRecordedBytes = 16 * 1024 * 1024;
        std::unique_ptr<PathRecording> made;
        if (d.size() <= kLongestRecorded && m_recordedBytes < kMostRecordedBytes) {
            made = std::make_unique<PathRecording>();
            if (made->record(d))
                m_recordedBytes += made->bytes();
            else
                made.reset();
        }
        return m_recordings.emplace(&path, std::move(made)).first->second.get();
    }

    bool replayChildren(const Node& n)
    {
        for (const auto& child : n.children)
            if (!replay(*child))
                return false;
        return true;
    }

    // The kept element of an id, or null (and a note) when there is none or it is in use above.
    // `kind` names what refers to it among what was left out.
    const Node* referred(const std::string& id, const char* what, const char* kind, bool& cycle)
    {
        cycle = false;
        const Node* node = m_defs.find(id);
        if (!node) {
            qWarning("SVG import: the %s \"#%s\" does not exist; left out", what, id.c_str());
            m_out->leaveOut(kind);
            return nullptr;
        }
        if (std::find(m_using.begin(), m_using.end(), node) != m_using.end() || m_using.size() >= kMostReferenceDepth) {
            qWarning("SVG import: the %s \"#%s\" refers to itself (or nests too deep); the file is refused", what,
                     id.c_str());
            cycle = true;
            return nullptr;
        }
        return node;
    }

    bool use(AttributeSource& at)
    {
        Bytes href = at.utf8("href");
        if (href.empty())
            href = at.utf8("xlink:href");
        if (href.size() < 2 || *href.p != '#')
            return true; // another file's elements are not read
        bool cycle = false;
        const Node* target = referred(std::string(href.p + 1, href.e), "element used", "use", cycle);
        if (cycle)
            return malformed();
        if (!target)
            return true;
        double x = 0, y = 0;
        const Bytes xs = at.value("x"), ys = at.value("y");
        if ((!xs.empty() && !parseLength(xs, x)) || (!ys.empty() && !parseLength(ys, y)))
            return malformed();
        Frame& f = m_stack.back();
        f.m = Matrix::fromTranslate(x, y) * f.m;
        m_using.push_back(target);
        bool ok;
        if (target->name == "symbol" || target->name == "svg")
            ok = instance(*target, at);
        else
            ok = replay(*target);
        m_using.pop_back();
        return ok;
    }

    // A symbol (or an svg) used: its view box fills the use's width and height.
    bool instance(const Node& symbol, AttributeSource& at)
    {
        ++m_replaying;
        if (!countCopy())
            return false;
        const Frame& parent = m_stack.back();
        Frame f = parent;
        SvgOwn own;
        computeStyle(bytesOf(symbol.name), const_cast<Node&>(symbol), parent.style, f.style, own);
        bool ok = true;
        if (!own.displayNone) {
            double w = m_viewWidth, h = m_viewHeight;
            const Bytes ws = at.value("width"), hs = at.value("height");
            if ((!ws.empty() && !parseLength(ws, w, m_viewWidth)) || (!hs.empty() && !parseLength(hs, h, m_viewHeight)))
                return malformed();
            std::vector<double> vb;
            const Bytes viewBox = const_cast<Node&>(symbol).value("viewBox");
            if (!viewBox.empty() && readNumbers(viewBox, vb) && vb.size() == 4 && vb[2] > 0 && vb[3] > 0 && w > 0
                && h > 0)
                f.m = viewBoxMatrix(vb, w, h, const_cast<Node&>(symbol).value("preserveAspectRatio")) * f.m;
            m_stack.push_back(f);
            ok = replayChildren(symbol);
            m_stack.pop_back();
        }
        --m_replaying;
        return ok;
    }

    // The region of a clipPath for an element placed by f, cut by the clip in force around it:
    // its index in m_clips, the clip in force when the clipPath is missing, kClipRefused when the
    // file is refused.
    int clipRegion(uint32_t id, const Frame& f)
    {
        const std::string& name = m_strings.at(id);
        bool cycle = false;
        const Node* node = referred(name, "clip path", "clip-path", cycle);
        if (cycle)
            return malformed(), kClipRefused;
        if (!node || node->name != "clipPath")
            return f.clip;
        if (const_cast<Node*>(node)->value("clipPathUnits").is("objectBoundingBox")) {
            qWarning("SVG import: the clip path \"#%s\" in bounding-box units is left out", name.c_str());
            m_out->leaveOut("clipPath");
            return f.clip;
        }
        ClipKey key {id, f.clip, {}};
        std::copy(f.m.m, f.m.m + 6, key.m);
        const auto known = m_clipIndex.find(key);
        if (known != m_clipIndex.end())
            return known->second;
        Matrix local;
        const Bytes t = const_cast<Node*>(node)->transform();
        if (!t.empty() && !parseTransform(t, local))
            return malformed(), kClipRefused;
        Builder scratch;
        Builder* const saved = m_out;
        const bool savedInClip = m_inClip;
        m_out = &scratch;
        m_inClip = true;
        Frame cf;
        cf.m = local * f.m;
        cf.mask = f.mask;
        m_stack.push_back(cf);
        m_using.push_back(node);
        const bool ok = replayChildren(*node);
        m_using.pop_back();
        m_stack.pop_back();
        m_out = saved;
        m_inClip = savedInClip;
        if (scratch.failed()) {
            m_out->refuse(scratch.error());
            return kClipRefused;
        }
        if (!ok)
            return kClipRefused;
        scratch.endElement();
        ClipperLib::Paths region;
        scratch.region(region);
        if (f.clip >= 0) {
            ClipperLib::Clipper c;
            c.AddPaths(region, ClipperLib::ptSubject, true);
            c.AddPaths(m_clips[size_t(f.clip)], ClipperLib::ptClip, true);
            ClipperLib::Paths both;
            c.Execute(ClipperLib::ctIntersection, both, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
            region.swap(both);
        }
        m_clips.push_back(std::move(region));
        const int index = int(m_clips.size() - 1);
        m_clipIndex.emplace(key, index);
        return index;
    }

    // The markers of the path just drawn, at its corners.
    bool markers(const Frame f) // a copy: the stack grows below
    {
        const std::vector<Builder::Vertex> corners = m_vertices; // markers' own paths log nothing
        const auto angleOf = [](PointF2d v) { return std::atan2(v.y(), v.x()) * 180.0 / kGeomPi; };
        const auto unit = [](PointF2d v) {
            const double n = std::hypot(v.x(), v.y());
            return n > 0 ? v * (1.0 / n) : v;
        };
        for (size_t i = 0; i < corners.size(); ++i) {
            const bool first = i == 0, last = i + 1 == corners.size();
            const uint32_t id = first ? f.style.markerStart : last ? f.style.markerEnd : f.style.markerMid;
            if (id == 0)
                continue;
            bool cycle = false;
            const Node* marker = referred(m_strings.at(id), "marker", "marker", cycle);
            if (cycle)
                return malformed();
            if (!marker || marker->name != "marker")
                continue;
            Node& mk = const_cast<Node&>(*marker);
            const Builder::Vertex& v = corners[i];
            PointF2d dir = first ? v.out : last ? v.in : unit(v.in) + unit(v.out);
            if (dir == PointF2d())
                dir = v.in != PointF2d() ? v.in : v.out;
            double angle = 0;
            const Bytes orient = mk.value("orient");
            if (orient.is("auto") || orient.is("auto-start-reverse"))
                angle = angleOf(dir) + (first && orient.is("auto-start-reverse") ? 180.0 : 0.0);
            else if (!orient.empty() && !parseNumber(orient.p, orient.e, angle))
                angle = 0;
            double mw = 3, mh = 3, refX = 0, refY = 0;
            const auto length = [&](const char* key, double& out) {
                const Bytes s = mk.value(key);
                if (!s.empty() && !parseLength(s, out))
                    out = 0;
            };
            length("markerWidth", mw);
            length("markerHeight", mh);
            length("refX", refX);
            length("refY", refY);
            Matrix box;
            std::vector<double> vb;
            if (readNumbers(mk.value("viewBox"), vb) && vb.size() == 4 && vb[2] > 0 && vb[3] > 0 && mw > 0 && mh > 0)
                box = viewBoxMatrix(vb, mw, mh, mk.value("preserveAspectRatio"));
            const double scale = mk.value("markerUnits").is("userSpaceOnUse") ? 1.0 : f.style.strokeWidth;
            const PointF2d ref = box.map(PointF2d(refX, refY));
            const double r = angle * kGeomPi / 180.0;
            const Matrix rotate(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
            Frame mf;
            // The marker's content takes its properties from where the marker stands, not the path.
            mf.style = m_stack.front().style;
            SvgOwn own;
            computeStyle(bytesOf(mk.name), mk, mf.style, mf.style, own);
            mf.m = box * Matrix::fromTranslate(-ref.x(), -ref.y()) * Matrix::fromScale(scale, scale) * rotate
                   * Matrix::fromTranslate(v.p.x(), v.p.y()) * f.m;
            mf.clip = f.clip;
            mf.mask = f.mask;
            m_stack.push_back(mf);
            m_using.push_back(marker);
            const bool ok = replayChildren(*marker);
            m_using.pop_back();
            m_stack.pop_back();
            if (!ok)
                return false;
        }
        return !m_out->failed();
    }

    // The font of the style, or the nearest one that has the character.
    TextFont* faceFor(const std::shared_ptr<TextFont>& font, const SvgStyle& s, char32_t c)
    {
        if (font->hasGlyph(c))
            return font.get();
        const auto key = std::make_pair(FontKey {s.family, s.weight, s.italic}, c);
        auto it = m_covering.find(key);
        if (it == m_covering.end())
            it = m_covering.emplace(key, TextFont::find(m_strings.at(s.family), s.weight, s.italic, c)).first;
        return it->second ? it->second.get() : font.get();
    }

    std::shared_ptr<TextFont> fontOf(const SvgStyle& s)
    {
        const FontKey key {s.family, s.weight, s.italic};
        const auto it = m_fonts.find(key);
        if (it != m_fonts.end())
            return it->second;
        auto font = TextFont::find(m_strings.at(s.family), s.weight, s.italic);
        m_fonts.emplace(key, font);
        return font;
    }

    // Where the picture `ref` is: its key among the pictures read (the data URI itself, or the
    // file's canonical path) and, for a file, that path; false, with a note, where nothing may be
    // read (a file outside the drawing's folder, a data URI without data).
    bool pictureSource(const QByteArray& ref, QByteArray& key, QString& file)
    {
        if (ref.startsWith("data:")) {
            key = ref;
            return ref.indexOf(',') >= 0;
        }
        const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(ref));
        // A link beside the drawing may lead anywhere: what it names must lie in the folder too.
        const QString folder
            = m_out->folder.empty() ? QString() : QFileInfo(QString::fromStdString(m_out->folder)).canonicalFilePath();
        const bool named = !folder.isEmpty() && !path.isEmpty() && !path.contains(QLatin1Char(':'))
                           && !QDir::isAbsolutePath(path) && !QDir::cleanPath(path).startsWith(QLatin1String(".."));
        file = named ? QFileInfo(QDir(folder).filePath(QDir::cleanPath(path))).canonicalFilePath() : QString();
        if (!named
            || (!file.isEmpty()
                && !file.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')))) {
            qWarning("SVG import: the picture \"%s\" is not beside the drawing; left out", ref.constData());
            return false;
        }
        if (file.isEmpty()) {
            qWarning("SVG import: the picture \"%s\" cannot be read; left out", ref.constData());
            return false;
        }
        key = file.toUtf8();
        return true;
    }

    // The bytes of a picture source: a data URI's data, or the file's when it is a regular file
    // (a FIFO or a device beside the drawing is never waited on). Empty, with a note, when there
    // is none.
    static QByteArray pictureBytes(const QByteArray& ref, const QString& file)
    {
        if (file.isEmpty()) {
            const int comma = ref.indexOf(',');
            const QByteArray header = ref.mid(5, comma - 5);
            const QByteArray body = ref.mid(comma + 1);
            return header.endsWith(";base64") ? QByteArray::fromBase64(body) : QByteArray::fromPercentEncoding(body);
        }
        QFile in(file);
        if (!utils::openRegularFile(in) || in.size() > qint64(ShapeMgr::kVectorMaxFileBytes)) {
            qWarning("SVG import: the picture \"%s\" is not a file that can be read; left out", ref.constData());
            return QByteArray();
        }
        return in.readAll();
    }

    // A picture read, or why it is not.
    struct Picture {
        SdkError read = kErrRead; // kErrRead: no bytes (told already)
        utils::Image pixels;
    };

    // The picture `ref` names, decoded once however often it is used (its uses share the pixels),
    // each use weighed before its pixels are decoded. Null when the drawing was refused.
    const Picture* picture(const QByteArray& ref)
    {
        QByteArray key;
        QString file;
        if (!pictureSource(ref, key, file)) {
            static const Picture none;
            return &none;
        }
        const auto known = m_pictures.find(key);
        if (known != m_pictures.end()) {
            const utils::Image& p = known->second.pixels;
            if (known->second.read == kErrSuccess
                && !m_out->pictureFits(ImageEntity::pictureCostBytes(p.width(), p.height(), p.channels())))
                return nullptr;
            return &known->second;
        }
        Picture read;
        const QByteArray bytes = pictureBytes(ref, file);
        if (!bytes.isEmpty())
            read.read = sdk::detail::readHeldPicture(
                bytes, [this](double cost) { return m_out->pictureFits(cost); }, utils::Image::getDefaultDPI(),
                utils::Image::getDefaultDPI(), read.pixels);
        if (m_out->failed())
            return nullptr;
        return &m_pictures.emplace(key, std::move(read)).first->second;
    }

    // A picture, placed and sized as the element says, joins the drawing.
    bool image(AttributeSource& at)
    {
        const Frame& f = m_stack.back();
        if (m_inClip || !f.style.visible)
            return true;
        Bytes href = at.utf8("href");
        if (href.empty())
            href = at.utf8("xlink:href");
        if (href.empty())
            return true;
        const QByteArray ref = QByteArray(href.p, int(href.size())).trimmed();
        const Picture* read = picture(ref);
        if (!read)
            return false; // past what the drawing may cost
        if (read->read == kErrOutOfRange) {
            // Past the bounds of a picture: refused as the picture import refuses it.
            m_out->refuse(kErrOutOfRange);
            return false;
        }
        if (read->read == kErrMemoryNotEnough) {
            qWarning("SVG import: the picture \"%.200s\" does not fit in memory; left out", ref.constData());
            m_out->leaveOut("image (out of memory)");
            return true;
        }
        if (read->read == kErrContentNotSupported) {
            // Only raster pictures are read: a drawing's reader would open the names inside it.
            qWarning("SVG import: the picture \"%.200s\" is an SVG drawing, not read as a picture; left out",
                     ref.constData());
            m_out->leaveOut("image (SVG drawing)");
            return true;
        }
        if (read->read != kErrSuccess) {
            if (read->read != kErrRead)
                qWarning("SVG import: a picture cannot be decoded; left out");
            m_out->leaveOut("image");
            return true;
        }
        const utils::Image& image = read->pixels;
        double x = 0, y = 0, w = image.width(), h = image.height();
        const Bytes xs = at.value("x"), ys = at.value("y"), ws = at.value("width"), hs = at.value("height");
        if ((!xs.empty() && !parseLength(xs, x)) || (!ys.empty() && !parseLength(ys, y))
            || (!ws.empty() && !ws.is("auto") && !parseLength(ws, w))
            || (!hs.empty() && !hs.is("auto") && !parseLength(hs, h)))
            return malformed();
        if (!(w > 0 && h > 0))
            return true; // not drawn
        // Pixels to the drawing: the picture's box in the element's box, then the element's place.
        const std::vector<double> box {0.0, 0.0, double(image.width()), double(image.height())};
        const Matrix pixels
            = viewBoxMatrix(box, w, h, at.value("preserveAspectRatio")) * Matrix::fromTranslate(x, y) * f.m;
        return placePicture(image, pixels, f);
    }

    // A picture whose pixels `pixels` places on the drawing joins it, through the masks in force.
    bool placePicture(const utils::Image& image, const Matrix& pixels, const Frame& f)
    {
        utils::Image shown = image;
        if (f.mask >= 0 && !maskPicture(f.mask, pixels, shown))
            return !m_out->failed();
        auto entity = std::make_shared<ImageEntity>();
        if (entity->changeOriginalImage(shown) != kErrSuccess)
            return true;
        // The entity's own rectangle (millimetres, centred, y up) to pixels.
        const double sx = image.dpiX() / 25.4, sy = image.dpiY() / 25.4;
        const Matrix local
            = Matrix::fromScale(sx, -sy) * Matrix::fromTranslate(image.width() / 2.0, image.height() / 2.0);
        if (entity->changeMatrix(local * pixels) != kErrSuccess)
            return true;
        if (f.clip >= 0)
            m_out->leaveOut("clip-path on image"); // the picture comes in whole
        m_out->addPicture(std::move(entity));
        return !m_out->failed();
    }

    // A filled shape under a mask of pictures, as a converted PDF page writes a stencil picture (an
    // image mask) or a soft mask's group in its colour: the picture the masks make of its paint,
    // on the grid of the first picture of the mask in force, cut to the clip in force. False, with
    // nothing done, where that picture cannot be read or gives no grid, or the shape has no area:
    // the shape is then drawn as a shape.
    bool maskedShape(Bytes name, AttributeSource& at, const Frame& f, bool& drawn)
    {
        drawn = false;
        const MaskUse& use = m_masks[size_t(f.mask)];
        if (use.content->pictures.empty())
            return false;
        // The shape's area in its own coordinates.
        Builder shape;
        if (!readElement(name, at, shape, m_numbers) || shape.failed())
            return false;
        shape.endElement();
        ClipperLib::Paths area;
        shape.region(area);
        const QPainterPath areaPath = clipPath(area);
        const QRectF bounds = areaPath.boundingRect();
        const double x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
        if (!(w > 0 && h > 0))
            return false;
        const MaskPicture& first = use.content->pictures.front();
        Node& node = const_cast<Node&>(*first.image);
        Bytes href = node.utf8("href");
        if (href.empty())
            href = node.utf8("xlink:href");
        const Picture* read = picture(QByteArray(href.p, int(href.size())).trimmed());
        if (!read) {
            drawn = true; // refused
            return true;
        }
        double mw = 0, mh = 0;
        const Bytes ws = node.value("width"), hs = node.value("height");
        bool invertible = false;
        const Matrix fromDrawing = f.m.inverted(&invertible);
        if (read->read != kErrSuccess || !parseLength(ws, mw) || !parseLength(hs, mh) || !(mw > 0 && mh > 0)
            || !invertible)
            return false;
        // The size of the mask's pixels in the shape's coordinates.
        const Matrix toShape = first.m * use.m * fromDrawing;
        const double pw = std::hypot(toShape.m[0], toShape.m[1]) * mw / read->pixels.width();
        const double ph = std::hypot(toShape.m[2], toShape.m[3]) * mh / read->pixels.height();
        const double columns = std::max(1.0, std::round(w / pw)), rows = std::max(1.0, std::round(h / ph));
        if (!(pw > 0 && ph > 0) || !(columns < 1e9 && rows < 1e9)
            || !ImageEntity::fitsPictureBounds(int64_t(columns), int64_t(rows)))
            return false;
        if (!m_out->pictureFits(ImageEntity::pictureCostBytes(int64_t(columns), int64_t(rows), 4))) {
            drawn = true;
            return true;
        }
        QImage paint(int(columns), int(rows), QImage::Format_ARGB32_Premultiplied);
        if (paint.isNull())
            return false;
        paint.fill(Qt::transparent);
        const Matrix pixels = Matrix::fromScale(w / columns, h / rows) * Matrix::fromTranslate(x, y) * f.m;
        const QTransform toPaint = QTransform::fromTranslate(-x, -y) * QTransform::fromScale(columns / w, rows / h);
        {
            QPainter painter(&paint);
            painter.setRenderHint(QPainter::Antialiasing);
            if (f.clip >= 0) {
                painter.setTransform(qtTransform(fromDrawing) * toPaint);
                painter.setClipPath(clipPath(m_clips[size_t(f.clip)]));
            }
            painter.setTransform(toPaint);
            painter.fillPath(areaPath, Qt::black);
        }
        utils::Image held = utils::Image::fromQImage(paint.convertToFormat(QImage::Format_ARGB32));
        if (held.isNull())
            return false;
        drawn = true;
        Frame cut = f;
        cut.clip = -1; // the clip is in the paint
        return placePicture(held, pixels, cut);
    }

    // A mask on an element: the pictures it draws become the alpha of the pictures drawn under it.
    // A mask that draws anything else (or is missing, or is measured by a bounding box) is named
    // as left out, and what it is on comes in unmasked. False when the file is refused.
    bool useMask(uint32_t id, Frame& f)
    {
        const Node* node = id != 0 ? m_defs.find(m_strings.at(id)) : nullptr;
        const MaskContent* content = node && node->name == "mask" ? maskContent(*node) : nullptr;
        if (m_malformed || m_out->failed())
            return false;
        if (!content) {
            m_out->leaveOut("mask");
            return true;
        }
        m_masks.push_back(MaskUse {content, f.m, f.mask, false});
        f.mask = int(m_masks.size() - 1);
        return true;
    }

    // What a mask draws, read once; null when it draws other than pictures.
    const MaskContent* maskContent(const Node& mask)
    {
        const auto known = m_maskContents.find(&mask);
        if (known != m_maskContents.end())
            return known->second.usable ? &known->second : nullptr;
        // Masks inside masks are read inside each other: as deep as their pictures may be painted.
        if (m_maskNesting >= kMostMaskLayers)
            return nullptr;
        MaskContent& content = m_maskContents[&mask];
        Node& node = const_cast<Node&>(mask);
        if (node.value("maskContentUnits").is("objectBoundingBox"))
            return nullptr;
        const Bytes xs = node.value("x"), ys = node.value("y"), ws = node.value("width"), hs = node.value("height");
        if (node.value("maskUnits").is("userSpaceOnUse")) {
            // Where not given, the region is the viewport and a tenth of it around.
            content.region = true;
            content.x = -0.1 * m_viewWidth;
            content.y = -0.1 * m_viewHeight;
            content.w = 1.2 * m_viewWidth;
            content.h = 1.2 * m_viewHeight;
            if ((!xs.empty() && !parseLength(xs, content.x, m_viewWidth))
                || (!ys.empty() && !parseLength(ys, content.y, m_viewHeight))
                || (!ws.empty() && !parseLength(ws, content.w, m_viewWidth))
                || (!hs.empty() && !parseLength(hs, content.h, m_viewHeight)))
                return nullptr;
        } else if (!xs.empty() || !ys.empty() || !ws.empty() || !hs.empty()) {
            return nullptr; // a region around the bounding box of what the mask is on, not known here
        }
        size_t budget = kMostMaskElements;
        std::vector<InnerMask> masks;
        ++m_maskNesting;
        bool ok = true;
        for (size_t i = 0; ok && i < mask.children.size(); ++i)
            ok = gatherMask(*mask.children[i], Matrix(), -1, masks, content, 0, budget);
        --m_maskNesting;
        if (!ok)
            return nullptr;
        content.usable = true;
        return &content;
    }

    // The pictures of a mask's element into out, in the mask's coordinates, with the clip (-1 for
    // none) and the masks in force on the element there; false for anything else drawn, and past
    // the bounds (`budget` the elements that may still be read).
    bool gatherMask(const Node& n, const Matrix& m, int clip, std::vector<InnerMask>& masks, MaskContent& out,
                    size_t depth, size_t& budget)
    {
        if (n.name.empty())
            return true; // character data
        if (budget == 0)
            return false;
        --budget;
        // Clip paths and masks are drawn only where they are referred to.
        static const char* const silent[]
            = {"title", "desc", "metadata", "defs", "style", "script", "clipPath", "mask"};
        for (const char* name : silent)
            if (n.name == name)
                return true;
        Node& node = const_cast<Node&>(n);
        SvgStyle style;
        SvgOwn own;
        computeStyle(bytesOf(n.name), node, SvgStyle(), style, own);
        if (own.displayNone)
            return true;
        Matrix local;
        const Bytes t = node.transform();
        if (depth >= kMostReferenceDepth || (!t.empty() && !parseTransform(t, local)))
            return false;
        const Matrix placed = local * m;
        if (own.clip != 0) {
            Frame cf;
            cf.m = placed;
            cf.clip = clip;
            clip = clipRegion(own.clip, cf);
            if (clip == kClipRefused)
                return false;
        }
        if (own.mask) {
            const Node* inner = own.maskId != 0 ? m_defs.find(m_strings.at(own.maskId)) : nullptr;
            const MaskContent* content = inner && inner->name == "mask" ? maskContent(*inner) : nullptr;
            if (!content)
                return false;
            masks.push_back(InnerMask {content, placed});
        }
        const bool ok = gatherDrawn(n, placed, clip, masks, out, depth, budget);
        if (own.mask)
            masks.pop_back();
        return ok;
    }

    // gatherMask of an element drawn in the mask, placed by `placed`.
    bool gatherDrawn(const Node& n, const Matrix& placed, int clip, std::vector<InnerMask>& masks, MaskContent& out,
                     size_t depth, size_t& budget)
    {
        if (n.name == "image") {
            size_t painted = 1;
            for (const InnerMask& inner : masks)
                painted += inner.content->painted;
            out.painted += painted;
            if (out.painted > kMostMaskLayers)
                return false;
            out.pictures.push_back(MaskPicture {&n, placed, clip, masks});
            return true;
        }
        if (n.name == "g") {
            for (const auto& child : n.children)
                if (!gatherMask(*child, placed, clip, masks, out, depth + 1, budget))
                    return false;
            return true;
        }
        if (n.name == "use") {
            Node& node = const_cast<Node&>(n);
            Bytes href = node.utf8("href");
            if (href.empty())
                href = node.utf8("xlink:href");
            const Node* target
                = href.size() > 1 && *href.p == '#' ? m_defs.find(std::string(href.p + 1, href.e)) : nullptr;
            double x = 0, y = 0;
            const Bytes xs = node.value("x"), ys = node.value("y");
            if (!target || (!xs.empty() && !parseLength(xs, x)) || (!ys.empty() && !parseLength(ys, y)))
                return false;
            return gatherMask(*target, Matrix::fromTranslate(x, y) * placed, clip, masks, out, depth + 1, budget);
        }
        return false;
    }

    // A mask's pictures read and placed on a masked picture's pixels: each with its clip (in the
    // mask's coordinates) and the masks inside the mask in force on it.
    struct PaintedMask {
        const MaskContent* content = nullptr;
        QTransform toPicture; // the mask's coordinates to the masked picture's pixels
        struct Item {
            const utils::Image* image;
            QTransform toPicture; // its pixels to the masked picture's
            int clip;
            std::vector<PaintedMask> masks;
        };
        std::vector<Item> items;
    };

    static QTransform qtTransform(const Matrix& a)
    {
        return QTransform(a.m[0], a.m[1], a.m[2], a.m[3], a.m[4], a.m[5]);
    }

    // A region of m_clips as a path in the coordinates it was read in.
    static QPainterPath clipPath(const ClipperLib::Paths& region)
    {
        QPainterPath path;
        path.setFillRule(Qt::WindingFill);
        const double unit = 1.0 / Builder::kClipUnitsPerMm;
        for (const ClipperLib::Path& polygon : region) {
            if (polygon.empty())
                continue;
            path.moveTo(double(polygon[0].X) * unit, double(polygon[0].Y) * unit);
            for (size_t i = 1; i < polygon.size(); ++i)
                path.lineTo(double(polygon[i].X) * unit, double(polygon[i].Y) * unit);
            path.closeSubpath();
        }
        return path;
    }

    // The pictures of `content` read and placed, the mask's coordinates going to the masked
    // picture's pixels by `toPicture`: 1 when ready, 0 when a picture cannot be read or placed
    // (told; the masks are then named), -1 when the drawing is refused.
    int paintedMask(const MaskContent& content, const QTransform& toPicture, PaintedMask& out)
    {
        out.content = &content;
        out.toPicture = toPicture;
        for (const MaskPicture& mp : content.pictures) {
            Node& node = const_cast<Node&>(*mp.image);
            Bytes href = node.utf8("href");
            if (href.empty())
                href = node.utf8("xlink:href");
            const Picture* read = picture(QByteArray(href.p, int(href.size())).trimmed());
            if (!read)
                return -1;
            if (read->read != kErrSuccess) {
                if (read->read != kErrRead)
                    qWarning("SVG import: a mask's picture cannot be decoded; the mask is left out");
                return 0;
            }
            const utils::Image& image = read->pixels;
            double x = 0, y = 0, w = image.width(), h = image.height();
            const Bytes xs = node.value("x"), ys = node.value("y"), ws = node.value("width"), hs = node.value("height");
            if ((!xs.empty() && !parseLength(xs, x)) || (!ys.empty() && !parseLength(ys, y))
                || (!ws.empty() && !ws.is("auto") && !parseLength(ws, w))
                || (!hs.empty() && !hs.is("auto") && !parseLength(hs, h)))
                return 0;
            if (!(w > 0 && h > 0))
                continue; // paints nothing
            const std::vector<double> box {0.0, 0.0, double(image.width()), double(image.height())};
            const Matrix placed
                = viewBoxMatrix(box, w, h, node.value("preserveAspectRatio")) * Matrix::fromTranslate(x, y) * mp.m;
            PaintedMask::Item item {&image, qtTransform(placed) * toPicture, mp.clip, {}};
            for (const InnerMask& inner : mp.masks) {
                item.masks.emplace_back();
                const int ready = paintedMask(*inner.content, qtTransform(inner.m) * toPicture, item.masks.back());
                if (ready <= 0)
                    return ready;
            }
            out.items.push_back(std::move(item));
        }
        return 1;
    }

    // The share of each pixel of `band` that shows through `mask` (painted alike): the luminance
    // of the mask's paint times its alpha. `band` premultiplied, or (`alphaOnly`) only its alpha.
    static void applyLuminance(const QImage& mask, QImage& band, int rows, bool alphaOnly)
    {
        const int w = band.width();
        for (int y = 0; y < rows; ++y) {
            const auto* in = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(band.scanLine(y));
            for (int x = 0; x < w; ++x) {
                // Premultiplied: the luminance already carries the alpha.
                const QRgb m = in[x];
                const int share = (54 * qRed(m) + 183 * qGreen(m) + 19 * qBlue(m)) >> 8;
                const auto times = [share](int c) { return (c * share + 127) / 255; };
                const int alpha = times(qAlpha(out[x]));
                out[x] = alphaOnly ? (out[x] & 0x00FFFFFFu) | (QRgb(alpha) << 24)
                                   : qRgba(times(qRed(out[x])), times(qGreen(out[x])), times(qBlue(out[x])), alpha);
            }
        }
    }

    // Paints a mask's pictures on `band` (the masked picture's rows from `top`, cleared by the
    // caller), each through its clip and the masks inside the mask on it. False when a band for
    // those does not fit in memory.
    bool paintMask(const PaintedMask& mask, QImage& band, int top)
    {
        const QTransform toBand = mask.toPicture * QTransform::fromTranslate(0, -top);
        const MaskContent& c = *mask.content;
        for (const PaintedMask::Item& item : mask.items) {
            // A picture under masks of its own is painted alone first, then joins the band.
            QImage alone;
            if (!item.masks.empty()) {
                alone = QImage(band.size(), QImage::Format_ARGB32_Premultiplied);
                if (alone.isNull())
                    return false;
                alone.fill(Qt::transparent);
            }
            {
                QPainter painter(item.masks.empty() ? &band : &alone);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.setTransform(toBand);
                if (c.region)
                    painter.setClipRect(QRectF(c.x, c.y, c.w, c.h));
                if (item.clip >= 0)
                    painter.setClipPath(clipPath(m_clips[size_t(item.clip)]),
                                        c.region ? Qt::IntersectClip : Qt::ReplaceClip);
                painter.setTransform(item.toPicture * QTransform::fromTranslate(0, -top));
                painter.drawImage(QPointF(0, 0), item.image->toQImage());
            }
            if (item.masks.empty())
                continue;
            QImage shares(band.size(), QImage::Format_ARGB32_Premultiplied);
            if (shares.isNull())
                return false;
            for (const PaintedMask& inner : item.masks) {
                shares.fill(Qt::transparent);
                if (!paintMask(inner, shares, top))
                    return false;
                applyLuminance(shares, alone, alone.height(), false);
            }
            QPainter painter(&band);
            painter.drawImage(QPointF(0, 0), alone);
        }
        return true;
    }

    // The picture (w x h pixels, placed on the drawing by `pixels`) as the masks in force from
    // `index` outwards show it: each mask's pictures painted on its pixels, the luminance of what
    // they paint (times its alpha) the share of each pixel that shows. The picture is kept as it
    // is, the mask named, where a mask's picture cannot be read or the masks pass their bound.
    // False when the drawing is refused, or the masked copy does not fit in memory (the picture
    // is then left out, told).
    bool maskPicture(int index, const Matrix& pixels, utils::Image& masked)
    {
        bool invertible = false;
        const Matrix toPicture = pixels.inverted(&invertible);
        if (!invertible)
            return true;
        // Each mask's pictures and where they land on the picture's pixels.
        std::vector<PaintedMask> layers;
        size_t painted = 0;
        for (int k = index; k >= 0; k = m_masks[size_t(k)].outer) {
            const MaskUse& use = m_masks[size_t(k)];
            painted += use.content->painted;
            if (layers.size() >= kMostMaskLayers || painted > kMostMaskLayers) {
                qWarning("SVG import: a picture under more than %zu masks or mask pictures; the masks are left out",
                         kMostMaskLayers);
                tellMasks(index);
                return true;
            }
            layers.emplace_back();
            const int ready = paintedMask(*use.content, qtTransform(use.m * toPicture), layers.back());
            if (ready < 0)
                return false;
            if (ready == 0) {
                tellMasks(index);
                return true;
            }
        }
        const int w = masked.width(), h = masked.height();
        // The masked copy is weighed as a picture of its own before it is made.
        if (!m_out->pictureFits(ImageEntity::pictureCostBytes(w, h, 4)))
            return false;
        QImage shown = masked.toQImage().convertToFormat(QImage::Format_ARGB32);
        // The masks are painted a band of rows at a time: a large picture needs no second
        // picture's worth of memory.
        constexpr int kBandRows = 64;
        QImage band(w, std::min(h, kBandRows), QImage::Format_ARGB32_Premultiplied);
        const auto outOfMemory = [this] {
            qWarning("SVG import: a masked picture does not fit in memory; left out");
            m_out->leaveOut("image (out of memory)");
            return false;
        };
        if (shown.isNull() || band.isNull())
            return outOfMemory();
        for (int top = 0; top < h; top += kBandRows) {
            if (m_out->cancelled())
                return false;
            const int rows = std::min(kBandRows, h - top);
            for (const PaintedMask& layer : layers) {
                band.fill(Qt::transparent);
                if (!paintMask(layer, band, top))
                    return outOfMemory();
                QImage rowsShown(shown.scanLine(top), w, rows, shown.bytesPerLine(), QImage::Format_ARGB32);
                applyLuminance(band, rowsShown, rows, true);
            }
        }
        utils::Image held = utils::Image::fromQImage(std::move(shown), masked.dpiX(), masked.dpiY());
        if (held.isNull())
            return outOfMemory();
        masked = std::move(held);
        return true;
    }

    // The lengths of a list attribute ("x", "dx" ...) into out, up to the first that is none
    // (at most as many as a drawing's segments: no text holds more characters).
    static void lengthList(AttributeSource& at, const char* key, std::vector<double>& out)
    {
        const Bytes v = at.value(key);
        const char* p = v.p;
        while (out.size() < ShapeMgr::kVectorMaxSegments) {
            while (p < v.e && (isBlank(*p) || *p == ','))
                ++p;
            const char* q = p;
            while (q < v.e && !isBlank(*q) && *q != ',')
                ++q;
            double length = 0;
            if (q == p || !parseLength(Bytes {p, q}, length))
                return;
            out.push_back(length);
            p = q;
        }
    }

    bool startText(AttributeSource& at, const SvgOwn& own)
    {
        Frame& f = m_stack.back();
        notePatterns(f.style);
        f.kind = Text;
        f.inText = true;
        m_text = TextState();
        m_text.anchor = f.style.anchor;
        if ((own.shapeInside != 0 || own.shapeInsideUnread || own.inlineSize > 0) && startBox(at, own))
            return true;
        return textPosition(at);
    }

    // A text that wraps in a box of its own, as SVG 2 writes it: in a rectangle (shape-inside,
    // less its padding) or in lines of a width from its x and y (inline-size). Its lines break as
    // a flowed text's do, placed by its text-anchor. False, with the form named among what was
    // left out, for a shape other than a rectangle: the text is then laid out on one line.
    bool startBox(AttributeSource& at, const SvgOwn& own)
    {
        Frame& f = m_stack.back();
        FlowState box;
        box.rootM = f.m;
        box.anchor = f.style.anchor;
        if (own.shapeInside != 0 || own.shapeInsideUnread) {
            // Read only: a kept element answers through the reader's (non-const) interface.
            Node* shape
                = own.shapeInside != 0 ? const_cast<Node*>(m_defs.find(m_strings.at(own.shapeInside))) : nullptr;
            double x = 0, y = 0, w = 0, h = 0;
            Matrix local;
            const Bytes t = shape ? shape->value("transform") : Bytes();
            const bool rect = shape && shape->name == "rect" && (t.empty() || parseTransform(t, local))
                              && (shape->value("x").empty() || parseLength(shape->value("x"), x))
                              && (shape->value("y").empty() || parseLength(shape->value("y"), y))
                              && parseLength(shape->value("width"), w) && parseLength(shape->value("height"), h)
                              && w > 0 && h > 0;
            if (!rect) {
                m_out->leaveOut("shape-inside");
                return false;
            }
            const PointF2d corners[] = {local.map(PointF2d(x, y)), local.map(PointF2d(x + w, y)),
                                        local.map(PointF2d(x, y + h)), local.map(PointF2d(x + w, y + h))};
            double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
            for (const PointF2d& c : corners) {
                left = std::min(left, c.x());
                right = std::max(right, c.x());
                top = std::min(top, c.y());
                bottom = std::max(bottom, c.y());
            }
            const double pad = std::min(own.shapePadding, std::min(right - left, bottom - top) / 2);
            box.x = left + pad;
            box.y = top + pad;
            box.w = right - left - 2 * pad;
            box.h = bottom - top - 2 * pad;
            box.pastKind = "shape-inside text past its shape";
        } else {
            std::vector<double> xs, ys;
            lengthList(at, "x", xs);
            lengthList(at, "y", ys);
            const double x = xs.empty() ? 0.0 : xs.front();
            box.w = own.inlineSize;
            box.x = x - (box.anchor == 1 ? box.w / 2 : box.anchor == 2 ? box.w : 0.0);
            box.y = ys.empty() ? 0.0 : ys.front();
            box.h = std::numeric_limits<double>::infinity();
            box.firstBaseline = true;
        }
        box.hasRegion = true;
        box.paras.emplace_back();
        m_flow = std::move(box);
        f.inBox = true;
        return true;
    }

    // The places a text or tspan gives its characters, one value a character in each list: the
    // first character of the element takes the first values, the next the next ones. A
    // character takes the values of the innermost element that has one for it.
    bool textPosition(AttributeSource& at)
    {
        Frame& f = m_stack.back();
        f.inText = true;
        if (m_stack.size() >= 2 && m_stack[m_stack.size() - 2].inText)
            flushSpace(m_stack[m_stack.size() - 2]); // a space before a tspan is its parent's
        TextState::Places places;
        places.depth = m_stack.size();
        places.first = m_text.count;
        lengthList(at, "x", places.list[0]);
        lengthList(at, "y", places.list[1]);
        lengthList(at, "dx", places.list[2]);
        lengthList(at, "dy", places.list[3]);
        if (!places.list[0].empty() || !places.list[1].empty() || !places.list[2].empty() || !places.list[3].empty())
            m_text.places.push_back(std::move(places));
        return true;
    }

    // The value for the next character of list k (x, y, dx, dy), if an element gives one.
    bool placeValue(int k, double& out) const
    {
        for (auto it = m_text.places.rbegin(); it != m_text.places.rend(); ++it) {
            const std::vector<double>& list = it->list[k];
            const size_t i = m_text.count - it->first;
            if (i < list.size()) {
                out = list[i];
                return true;
            }
        }
        return false;
    }

    // The space due before the next character, placed now.
    void flushSpace(const Frame& f)
    {
        if (!m_text.space)
            return;
        m_text.space = false;
        if (const std::shared_ptr<TextFont> font = fontOf(f.style))
            addCharacter(*font, ' ', f);
    }

    // The next character of the text at its place: an absolute x or y starts a new chunk
    // (aligned on its own).
    void addCharacter(TextFont& font, char32_t c, const Frame& f)
    {
        double x = 0, y = 0, dx = 0, dy = 0;
        const bool hasX = placeValue(0, x), hasY = placeValue(1, y);
        if (hasX || hasY) {
            endChunk();
            m_text.pen = PointF2d(hasX ? x : m_text.pen.x(), hasY ? y : m_text.pen.y());
            m_text.chunkX = m_text.pen.x();
            m_text.anchor = f.style.anchor;
        }
        const bool hasDx = placeValue(2, dx), hasDy = placeValue(3, dy);
        if (hasDx || hasDy)
            m_text.pen = m_text.pen + PointF2d(dx, dy);
        ++m_text.count;
        const bool shown = f.style.visible && (m_inClip || f.style.fill || f.style.stroke);
        place(font, c, f.style.fontSize, f.m, shown);
        m_text.started = true;
    }

    void place(TextFont& font, char32_t c, double size, const Matrix& m, bool shown)
    {
        if (m_text.font == &font && m_text.previous)
            m_text.pen = m_text.pen + PointF2d(font.kerning(m_text.previous, c) * size, 0);
        const GlyphOutline& g = font.glyph(c);
        // A glyph that draws nothing (a space, a hidden one) only moves the pen. A drawn one is
        // weighed with the text's others before it is kept: a long text is refused at its bound,
        // not after all its glyphs were placed.
        if (shown && !g.ops.empty() && !m_out->failed()) {
            for (const GlyphOutline::Op op : g.ops) {
                m_text.paths += op == GlyphOutline::Move ? 1 : 0;
                if (op == GlyphOutline::Move || op == GlyphOutline::Line)
                    m_text.linePoints += 1;
                else if (op != GlyphOutline::Close)
                    m_text.curvePoints += op == GlyphOutline::Quad ? 2 : 3;
            }
            if (m_out->weighAhead(m_text.paths, m_text.linePoints, m_text.curvePoints))
                m_text.glyphs.push_back(PlacedGlyph {&g, m_text.pen, size, m, shown});
        }
        m_text.pen = m_text.pen + PointF2d(g.advance * size, 0);
        m_text.font = &font;
        m_text.previous = c;
    }

    // The chunk laid out is moved to its anchor.
    void endChunk()
    {
        const double width = m_text.pen.x() - m_text.chunkX;
        const double shift = m_text.anchor == 1 ? -width / 2 : m_text.anchor == 2 ? -width : 0.0;
        for (size_t i = m_text.chunk; i < m_text.glyphs.size(); ++i)
            m_text.glyphs[i].pen = m_text.glyphs[i].pen + PointF2d(shift, 0);
        m_text.chunk = m_text.glyphs.size();
        m_text.font = nullptr;
        m_text.previous = 0;
    }

    bool startFlow()
    {
        Frame& f = m_stack.back();
        f.kind = Flow;
        f.inFlow = true;
        m_flow = FlowState();
        m_flow.rootM = f.m;
        return true;
    }

    // An element inside a flowed text: its region (the first rectangle of flowRegion), its
    // paragraphs and spans. Anything else there draws nothing.
    bool flowElement(Bytes name, AttributeSource& at)
    {
        Frame& f = m_stack.back();
        if (m_flow.inRegion) {
            if (name.is("rect") && !m_flow.hasRegion) {
                double x = 0, y = 0, w = 0, h = 0;
                const Bytes xs = at.value("x"), ys = at.value("y");
                if ((!xs.empty() && !parseLength(xs, x)) || (!ys.empty() && !parseLength(ys, y))
                    || !parseLength(at.value("width"), w) || !parseLength(at.value("height"), h))
                    return malformed();
                bool invertible = false;
                const Matrix toRoot = f.m * m_flow.rootM.inverted(&invertible);
                if (invertible && w > 0 && h > 0) {
                    const PointF2d a = toRoot.map(PointF2d(x, y)), b = toRoot.map(PointF2d(x + w, y + h));
                    m_flow.x = std::min(a.x(), b.x());
                    m_flow.y = std::min(a.y(), b.y());
                    m_flow.w = std::abs(b.x() - a.x());
                    m_flow.h = std::abs(b.y() - a.y());
                    m_flow.hasRegion = true;
                }
            }
        } else if (name.is("flowRegion")) {
            f.kind = FlowRegion;
            m_flow.inRegion = true;
            return true;
        } else if (name.is("flowPara") || name.is("flowDiv")) {
            f.inPara = true;
            m_flow.paras.emplace_back();
            return true;
        } else if (name.is("flowSpan") && f.inPara) {
            return true;
        }
        m_stack.pop_back();
        m_skipDepth = 1;
        return true;
    }

    // Hangul syllables and jamo.
    static bool isHangul(char32_t c)
    {
        return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)
               || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
    }

    // Where a line may break before each character of `chars` (and after the last), by Unicode
    // line breaking as Qt's own layout breaks text: after spaces, between Chinese or Japanese
    // characters but not before a closing mark. Korean, which separates its words by spaces,
    // breaks between words as Qt's layout tailors it: its letters count as letters of a word.
    template <class Character> static std::vector<bool> lineBreaks(const std::vector<Character>& chars)
    {
        QString text;
        text.reserve(int(chars.size()));
        std::vector<int> at; // each character's place in the text
        at.reserve(chars.size() + 1);
        for (const Character& ch : chars) {
            at.push_back(text.size());
            const char32_t c = ch.c > 0x10FFFF ? 0xFFFD : isHangul(ch.c) ? U'A' : ch.c;
            if (QChar::requiresSurrogates(c)) {
                text += QChar(QChar::highSurrogate(c));
                text += QChar(QChar::lowSurrogate(c));
            } else {
                text += QChar(char16_t(c));
            }
        }
        at.push_back(text.size());
        std::vector<bool> out(chars.size() + 1, false);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
        size_t k = 0;
        for (int p = finder.toNextBoundary(); p >= 0; p = finder.toNextBoundary()) {
            while (k < at.size() && at[k] < p)
                ++k;
            if (k < at.size() && at[k] == p)
                out[k] = true;
        }
        return out;
    }

    // The paragraphs of a flowed text laid out in its rectangle: white space collapsed, lines
    // broken where Unicode line breaking allows before what would pass the right edge (spaces
    // ending a line take no room), each line as high as
    // line-height times the font size (1.25 when normal) with the baseline where CSS puts it
    // (half the room left over above the font's ascent); lines below the rectangle are left out.
    void endFlow(const Frame& root)
    {
        bool any = false;
        for (const auto& para : m_flow.paras)
            for (const FlowRun& run : para)
                any = any || run.text.find_first_not_of(" \t\r\n") != std::string::npos;
        if (!any)
            return;
        if (!m_flow.hasRegion) {
            m_out->leaveOut("flowRoot");
            return;
        }
        // Where each line's anchor stands.
        const double anchorX = m_flow.x + (m_flow.anchor == 1 ? m_flow.w / 2 : m_flow.anchor == 2 ? m_flow.w : 0.0);
        struct Character {
            char32_t c;
            const FlowRun* run;
        };
        m_text = TextState();
        double top = m_flow.y;
        const double bottom = m_flow.y + m_flow.h;
        bool past = false;
        std::vector<Character> line;
        for (size_t pi = 0; pi < m_flow.paras.size() && !past; ++pi) {
            const std::vector<FlowRun>& para = m_flow.paras[pi];
            std::vector<Character> chars;
            bool space = false;
            for (const FlowRun& run : para)
                for (const char *p = run.text.data(), *e = p + run.text.size(); p < e;) {
                    const char32_t c = nextCodePoint(p, e);
                    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                        space = !chars.empty();
                        continue;
                    }
                    if (space)
                        chars.push_back(Character {' ', &run});
                    space = false;
                    chars.push_back(Character {c, &run});
                }
            const SvgStyle& style = para.empty() ? root.style : para.front().style;
            const std::shared_ptr<TextFont> font = fontOf(style);
            if (!font) {
                m_out->leaveOut("text");
                continue;
            }
            const double size = style.fontSize;
            const double lineBox = (style.lineHeight > 0 ? style.lineHeight : 1.25) * size;
            const double ascent = font->ascent() * size, descent = font->descent() * size;
            const auto advance = [&](const Character& ch) {
                const std::shared_ptr<TextFont> own = fontOf(ch.run->style);
                return own ? faceFor(own, ch.run->style, ch.c)->glyph(ch.c).advance * ch.run->style.fontSize : 0.0;
            };
            const std::vector<bool> breakable = lineBreaks(chars);
            size_t i = 0;
            do {
                // The line: up to the last place a line may break before the character that
                // passes the edge (a word wider than the line stays whole).
                size_t j = i, lastBreak = i;
                double width = 0;
                for (; j < chars.size(); ++j) {
                    if (j > i && breakable[j])
                        lastBreak = j;
                    const double a = advance(chars[j]);
                    if (chars[j].c != ' ' && width + a > m_flow.w && lastBreak > i) {
                        j = lastBreak;
                        break;
                    }
                    width += a;
                }
                // Spaces that end a line take no room in it.
                size_t end = j;
                while (end > i && chars[end - 1].c == ' ')
                    --end;
                if (top + lineBox > bottom + 1e-9) {
                    past = true;
                    break;
                }
                const double baseline = m_flow.firstBaseline ? top : top + (lineBox - (ascent + descent)) / 2 + ascent;
                endChunk();
                m_text.pen = PointF2d(anchorX, baseline);
                m_text.chunkX = anchorX;
                m_text.anchor = m_flow.anchor;
                for (size_t k = i; k < end; ++k) {
                    const FlowRun& run = *chars[k].run;
                    const std::shared_ptr<TextFont> own = fontOf(run.style);
                    if (!own)
                        continue;
                    const bool shown = run.style.visible && (run.style.fill || run.style.stroke);
                    place(*faceFor(own, run.style, chars[k].c), chars[k].c, run.style.fontSize, run.m, shown);
                }
                top += lineBox;
                i = j;
                while (i < chars.size() && chars[i].c == ' ')
                    ++i;
            } while (i < chars.size());
        }
        if (past)
            m_out->leaveOut(m_flow.pastKind);
        endText(root);
    }

    // The glyphs of the text become one element.
    void endText(const Frame& f)
    {
        endChunk();
        for (const PlacedGlyph& g : m_text.glyphs) {
            if (!g.shown)
                continue;
            m_out->matrix = Matrix(g.size, 0, 0, -g.size, g.pen.x(), g.pen.y()) * g.m;
            const GlyphOutline& o = *g.outline;
            size_t k = 0;
            for (const GlyphOutline::Op op : o.ops) {
                switch (op) {
                case GlyphOutline::Move:
                    m_out->moveTo(o.points[k++]);
                    break;
                case GlyphOutline::Line:
                    m_out->lineTo(o.points[k++]);
                    break;
                case GlyphOutline::Quad:
                    m_out->quadTo(o.points[k], o.points[k + 1]);
                    k += 2;
                    break;
                case GlyphOutline::Cubic:
                    m_out->cubicTo(o.points[k], o.points[k + 1], o.points[k + 2]);
                    k += 3;
                    break;
                case GlyphOutline::Close:
                    m_out->close();
                    break;
                }
            }
        }
        m_text = TextState();
        endDrawing(f);
    }

    // The root's viewBox and size give millimetres; y is turned up.
    bool root(Bytes name, AttributeSource& at)
    {
        if (!name.is("svg"))
            return malformed();
        m_sawRoot = true;
        std::vector<double>& vb = m_numbers;
        vb.clear();
        const Bytes viewBox = at.value("viewBox");
        if (!viewBox.empty() && (!readNumbers(viewBox, vb) || vb.size() != 4 || vb[2] <= 0 || vb[3] <= 0))
            return malformed();
        double w = -1, h = -1;
        const Bytes ws = at.value("width");
        const Bytes hs = at.value("height");
        if (!ws.empty() && !ws.endsWith('%') && !parseLength(ws, w))
            return malformed();
        if (!hs.empty() && !hs.endsWith('%') && !parseLength(hs, h))
            return malformed();
        Frame f;
        if (vb.size() == 4) {
            if (w <= 0 && h <= 0) {
                w = vb[2];
                h = vb[3];
            } else if (w <= 0) {
                w = h * vb[2] / vb[3];
            } else if (h <= 0) {
                h = w * vb[3] / vb[2];
            }
            f.m = viewBoxMatrix(vb, w, h, at.value("preserveAspectRatio"));
            m_viewWidth = vb[2];
            m_viewHeight = vb[3];
        } else {
            m_viewWidth = w > 0 ? w : 100;
            m_viewHeight = h > 0 ? h : 100;
        }
        f.m = f.m * Matrix::fromScale(kMmPerPx, -kMmPerPx);
        SvgOwn own;
        computeStyle(name, at, SvgStyle(), f.style, own);
        m_stack.push_back(f);
        return true;
    }

    struct ClipKey {
        uint32_t id;
        int parent;
        double m[6];
        bool operator<(const ClipKey& o) const
        {
            if (id != o.id)
                return id < o.id;
            if (parent != o.parent)
                return parent < o.parent;
            return std::lexicographical_compare(m, m + 6, o.m, o.m + 6);
        }
    };
    struct FontKey {
        uint32_t family;
        int weight;
        bool italic;
        bool operator<(const FontKey& o) const
        {
            return std::tie(family, weight, italic) < std::tie(o.family, o.weight, o.italic);
        }
    };

    Builder* m_out; // the drawing, or the scratch of a clip path being read
    Builder* const m_drawing; // the drawing
    const SvgDefs& m_defs;
    StringPool m_strings;
    std::vector<Frame> m_stack; // the open elements
    std::vector<double> m_numbers; // scratch for number lists
    std::vector<Builder::Vertex> m_vertices; // the corners of the path being drawn
    std::vector<const Node*> m_using; // the kept elements being drawn, outermost first
    const Node* m_replayed = nullptr; // the kept element whose start is being drawn
    std::unordered_map<const Node*, std::unique_ptr<PathRecording>> m_recordings; // kept paths' data
    size_t m_recordedBytes = 0;
    std::vector<ClipperLib::Paths> m_clips;
    std::map<ClipKey, int> m_clipIndex;
    std::map<FontKey, std::shared_ptr<TextFont>> m_fonts;
    std::map<QByteArray, Picture> m_pictures; // by their keys (pictureSource)
    std::vector<MaskUse> m_masks; // in force in the open elements, the innermost last
    std::unordered_map<const Node*, MaskContent> m_maskContents; // the masks read
    size_t m_maskNesting = 0; // masks being read inside each other
    std::map<std::pair<FontKey, char32_t>, std::shared_ptr<TextFont>> m_covering; // fonts for characters
    TextState m_text;
    size_t m_expanded = 0; // elements drawn from kept ones
    int m_replaying = 0;
    double m_viewWidth = 100, m_viewHeight = 100; // the root's user units
    int m_skipDepth = 0; // inside definitions, hidden elements and the like
    bool m_inClip = false; // reading a clip path's shapes
    bool m_noFontNoted = false;
    FlowState m_flow; // the flowed text being read
    bool m_sawRoot = false;
    bool m_malformed = false;
};

// Qt's reader's attributes as bytes: Latin-1, other characters as '?' (as QString::toLatin1 gives
// them).
class QtAttributes final : public AttributeSource {
public:
    void reset(const QXmlStreamAttributes& at)
    {
        m_at = &at;
        m_used = 0;
    }
    Bytes value(const char* qualifiedName) override { return bytes(m_at->value(QLatin1String(qualifiedName))); }
    Bytes text(const char* qualifiedName) override { return value(qualifiedName); }
    Bytes utf8(const char* qualifiedName) override { return store(m_at->value(QLatin1String(qualifiedName)).toUtf8()); }
    size_t count() override { return size_t(m_at->size()); }
    // Latin-1 as value() compares it (a name with other characters matches no name asked for).
    Bytes nameAt(size_t i) override { return bytes(m_at->at(int(i)).qualifiedName()); }
    // Unicode white space at the ends too.
    Bytes transform() override
    {
        const QStringRef t = m_at->value(QLatin1String("transform"));
        const QChar* p = t.constData();
        const QChar* end = p + t.size();
        while (p < end && p->isSpace())
            ++p;
        while (end > p && end[-1].isSpace())
            --end;
        return bytes(p, end);
    }

    Bytes bytes(const QChar* p, const QChar* end)
    {
        std::string& buf = next();
        buf.resize(size_t(end - p));
        for (char& c : buf) {
            const ushort u = (p++)->unicode();
            c = u < 0x100 ? char(u) : '?';
        }
        return Bytes {buf.data(), buf.data() + buf.size()};
    }
    Bytes bytes(const QStringRef& text) { return bytes(text.constData(), text.constData() + text.size()); }
    Bytes store(const QByteArray& utf8)
    {
        std::string& buf = next();
        buf.assign(utf8.constData(), size_t(utf8.size()));
        return Bytes {buf.data(), buf.data() + buf.size()};
    }

private:
    std::string& next()
    {
        if (m_used == m_buffers.size())
            m_buffers.emplace_back();
        return m_buffers[m_used++];
    }

    const QXmlStreamAttributes* m_at = nullptr;
    std::deque<std::string> m_buffers; // one a value looked up, kept for reuse
    size_t m_used = 0;
};

// One reading of the document with Qt's reader: encodings, document types and the like.
// kErrSuccess, kErrParser, kErrReachEof, or kErrUserCancel when the handler stopped.
SdkError qtPass(const char* data, size_t size, XmlHandler& handler)
{
    // Qt's reader waits for four bytes to tell the encoding and reads nothing of a shorter
    // document, so "<g>" would look cut short where the quick reader sees an element. A space
    // after it (white space may follow the root) lets Qt's reader see what is there.
    const QByteArray shortPadded = size > 0 && size < 4 ? QByteArray(data, int(size)) + ' ' : QByteArray();
    QXmlStreamReader xml(shortPadded.isEmpty() ? QByteArray::fromRawData(data, int(size)) : shortPadded);
    QtAttributes attributes;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QXmlStreamAttributes at = xml.attributes();
            attributes.reset(at);
            if (!handler.startElement(attributes.bytes(xml.name()), attributes))
                return kErrUserCancel;
        } else if (token == QXmlStreamReader::EndElement) {
            handler.endElement();
        } else if (token == QXmlStreamReader::Characters && handler.wantsText()) {
            const QByteArray text = xml.text().toUtf8();
            handler.characters(Bytes {text.constData(), text.constData() + text.size()});
        }
    }
    if (xml.hasError()) {
        // Well-formed up to the end of the data but not closed: the file was cut short.
        return xml.error() == QXmlStreamReader::PrematureEndOfDocumentError ? kErrReachEof : kErrParser;
    }
    return kErrSuccess;
}

// Whether the document may hold style sheets or refer to elements: only then are the passes
// before the drawing worth their time.
bool mayReferOrStyle(const char* data, size_t size)
{
    const auto has = [&](const char* word) {
        const size_t n = std::strlen(word);
        for (const char* p = data; size >= n && p <= data + size - n;) {
            const void* hit = std::memchr(p, word[0], size_t(data + size - n - p) + 1);
            if (!hit)
                return false;
            p = static_cast<const char*>(hit);
            if (std::memcmp(p, word, n) == 0)
                return true;
            ++p;
        }
        return false;
    };
    return has("href") || has("url(") || has("<style") || has(":style");
}

// The passes before the drawing with one reader: the sheets and the elements referred to.
// False when the reader did not finish the document (then the drawing pass gives the verdict).
template <class Pass> bool collectDefs(const char* data, size_t size, SvgDefs& defs, Pass pass)
{
    if (!mayReferOrStyle(data, size))
        return true;
    Prescan prescan;
    if (!pass(prescan))
        return false;
    defs.sheet.parse(prescan.css);
    defs.patterns = std::move(prescan.patterns);
    for (const std::string& id : defs.sheet.references())
        prescan.ids.insert(id);
    if (prescan.ids.empty())
        return true;
    // The recorder stops the reading once it has every element referred to (the first pass
    // read the document to its end).
    Recorder recorder(prescan.ids, defs);
    return pass(recorder) || recorder.complete();
}

// The document read with Qt's reader alone.
SdkError readWithQt(const char* data, size_t size, Builder& out)
{
    SvgDefs defs;
    SdkError read = kErrSuccess;
    // A document the reader cannot read to its end is refused for that, as the drawing pass would
    // refuse it; what it refers to is not looked for.
    if (!collectDefs(data, size, defs, [&](XmlHandler& h) { return (read = qtPass(data, size, h)) == kErrSuccess; }))
        return read;
    SvgHandler handler(out, defs);
    const SdkError err = qtPass(data, size, handler);
    if (err == kErrUserCancel)
        return out.failed() ? out.error() : kErrParser;
    if (err != kErrSuccess)
        return err;
    return handler.sawRoot() ? kErrSuccess : kErrParser;
}

} // namespace

bool parseSvgLength(Bytes text, double& out, double percentBase)
{
    return parseLength(text, out, percentBase);
}

SdkError readSvg(const char* data, size_t size, Builder& out)
{
    {
        SvgDefs defs;
        const bool plain = collectDefs(data, size, defs, [&](XmlHandler& h) {
            QuickXml xml(data, size);
            return xml.read(h) == QuickXml::Finished;
        });
        if (plain) {
            SvgHandler handler(out, defs);
            QuickXml xml(data, size);
            const QuickXml::Outcome outcome = xml.read(handler);
            if (out.failed()) {
                // A bound passed is the answer, once Qt's reader would have come this far.
                if (xml.restIsUtf8())
                    return out.error();
            } else if (outcome == QuickXml::Finished) {
                return kErrSuccess;
            } else if (outcome == QuickXml::Stopped) {
                return kErrParser;
            }
        }
    }
    // Not the plain form: what the quick pass built goes, and Qt's reader has the last word.
    out = Builder();
    return readWithQt(data, size, out);
}

SdkError readSvgWithQt(const char* data, size_t size, Builder& out)
{
    return readWithQt(data, size, out);
}

} // namespace sdk::vecimport
