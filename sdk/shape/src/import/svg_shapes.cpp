// The geometry of SVG elements (svg_shapes.h).

#include "import/svg_shapes.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace sdk::vecimport {

namespace {

// std::isspace without its call where the locale cannot matter.
bool isSpaceByte(unsigned char c)
{
    // The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
    // return.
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
    // `fraction` indexes this table, so it must stay within 0 to 15; the callers see to it by
    // counting at most kShortDigits digits.
    static const double kTens[]
        = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // "12.50" arrives as mantissa 1250 with fraction 2 and gives 12.5. Fifteen digits stay below
    // 2^53, so the conversion to double loses nothing.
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

    // Commas count as spaces, so "10,20" and "10 20" read alike.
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
    // Gives '\0' at the end, which is neither a command nor the start of a number. It also moves
    // to the character shown, so take() then returns that very one.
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
    // Has no bounds check: call it only after peek() or atEnd() has shown that a character is
    // left.
    char take() { return *m_p++; }

    // Reads the longest number at the cursor and needs no separator after it: "10-20" gives 10 and
    // -20, "1.5.5" gives 1.5 and .5. On failure the cursor has passed only the spaces.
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
        // A lone sign or point is no number.
        if (digits == 0)
            return false;
        bool exponent = false;
        if (s < m_end && (*s == 'e' || *s == 'E')) {
            const char* e = s + 1;
            if (e < m_end && (*e == '+' || *e == '-'))
                ++e;
            // The e belongs to the number only if a digit follows, perhaps after a sign; otherwise
            // it is left for the caller to meet.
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
        // Long numbers and those with an exponent go to the general parser, limited to the
        // characters scanned above.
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

} // namespace

// Unlike Scanner::skipSpace, this takes no comma and never asks the locale.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

namespace {

const char* skipBlanks(const char* p, const char* end)
{
    while (p < end && isBlank(*p))
        ++p;
    return p;
}

// True when [p, end) starts with `word`; moves p past it.
bool takeWord(const char*& p, const char* end, const char* word)
{
    // Works on a copy so that p stays put when the word doesn't match, which lets callers try one
    // word after another. Only the start is compared; what follows the word is the caller's to
    // check.
    const char* q = p;
    for (; *word; ++word, ++q)
        if (q >= end || *q != *word)
            return false;
    p = q;
    return true;
}

} // namespace

// The whole text must be one number with an optional unit, blanks allowed around both. Negative
// values pass, so callers that need a size check the sign. `out` keeps its old value when the text
// is malformed, but is written before the final test for a finite result.
bool parseLength(Bytes text, double& out, double percentBase)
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
        // "5." and ".5" are both numbers; a point with no digit on either side is not.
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
        // In "2em" no digit follows the e, so it stays in the text; no unit matches "em" and the
        // length is refused.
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
    // The index found is cast to the enum above, so both lists must keep the same order. No match
    // leaves Px, right for a bare number; an unknown unit is caught by the check that nothing
    // remains.
    static const char* const units[] = {"px", "mm", "cm", "in", "pt", "pc", "%"};
    for (int u = 0; u < 7; ++u)
        if (takeWord(p, end, units[u])) {
            unit = decltype(unit)(u);
            break;
        }
    if (skipBlanks(p, end) != end)
        return false;
    double v = 0.0;
    // `count` takes in leading zeros and fraction digits, so it bounds both the mantissa and the
    // table index in shortDecimal.
    if (!exponent && count <= kShortDigits)
        v = shortDecimal(mantissa, fractionDigits, minus);
    else if (!readDecimal(number, numberEnd, v))
        return false;
    if (v == 0.0 && nonZero)
        v = 0.0; // too small for a double: plain zero, whatever the sign
    // Everything becomes pixels at 96 to the inch: "12pt" is 12 * 96 / 72 = 16, and "50%" with a
    // base of 200 is 100.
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

// `out` is written only on success. Blank text leaves the starting matrix, so it succeeds without
// moving anything.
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
    // The length test comes first: it keeps memcmp inside the text and makes sure that the closing
    // bracket lies after the opening one.
    if (size_t(end - p) > kMatrixLength && std::memcmp(p, kMatrix, kMatrixLength) == 0 && end[-1] == ')') {
        Scanner sc(Bytes {p + kMatrixLength, end - 1});
        double a[6];
        int n = 0;
        while (n < 6 && sc.number(a[n]))
            ++n;
        // With a second transform in the text, the scanner stops at the first ')' and atEnd() is
        // false, so the list below takes over from the start.
        if (n == 6 && sc.atEnd()) {
            // The product repeats the list's first `step * m`, so both ways do the same
            // arithmetic.
            out = Matrix(a[0], a[1], a[2], a[3], a[4], a[5]) * Matrix();
            return true;
        }
    }
    Matrix m;
    while (p < end) {
        p = skipBlanks(p, end);
        // At most one comma may stand between transforms; a second one isn't a letter, so the name
        // comes out empty and the text is refused.
        if (p < end && *p == ',')
            ++p;
        p = skipBlanks(p, end);
        const char* const name = p;
        // Setting bit 0x20 folds capitals onto small letters, so one range test covers both.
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
        // One slot more than needed: a surplus number shows as n == 7 without writing past the
        // array.
        double a[7];
        size_t n = 0;
        double v;
        while (n < 7 && sc.number(v))
            a[n++] = v;
        if (n == 7 || !sc.atEnd())
            return false; // no kind takes more than six
        const Bytes kind {name, nameEnd};
        Matrix step;
        // The name and the count must fit together. "translate(5)" leaves y at 0, "scale(2)"
        // scales both axes, and "rotate" takes one number or three, never two.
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
            // Turning about a point moves it to the origin, turns, and moves back. For
            // "rotate(90,10,0)" the point (20,0) goes to (10,0), then (0,10), then (10,10).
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
    // For "translate(10,0) scale(2)" the result sends (1,0) to 2 by the scale and then to 12 by
    // the shift.
    out = m;
    return true;
}

namespace {

// The endpoint form of an SVG arc as centre, radii and angles (SVG implementation notes).
void svgArc(Builder& b, PointF2d p0, double rx, double ry, double phiDeg, bool large, bool sweep, PointF2d p1)
{
    // Equal ends leave the ellipse undetermined, so nothing is drawn; a zero radius below makes
    // the arc a straight line.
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
    // Half the chord, turned into the ellipse's own axes; the centre is found there and turned
    // back afterwards.
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    // Above 1, the radii are too small to span the ends, and both grow by the same factor. From
    // (0,0) to (10,0) with radius 2, lambda is 25/4 = 6.25, the factor 2.5 and the radius 5: a
    // half circle centred on (5,0).
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    if (lambda > 1.0) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // Just after the radii have grown, num should be zero but rounding can make it slightly
    // negative; the max keeps that out of the square root.
    double k = den > 0.0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
    // Two ellipses pass through both ends, and the sign of k picks the centre that gives the
    // wanted combination of flags.
    if (large == sweep)
        k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const PointF2d centre(c * cx1 - s * cy1 + (p0.x() + p1.x()) / 2.0, s * cx1 + c * cy1 + (p0.y() + p1.y()) / 2.0);
    // The signed angle from u to v, between -pi and pi, which is why the sweep below may need a
    // full turn added.
    auto angle
        = [](double ux, double uy, double vx, double vy) { return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy); };
    const double theta = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
    double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
    // The sign of delta is the drawing direction, and sweep asks for a positive one. A delta of
    // -90 degrees with sweep set becomes 270: the same end reached the other way round.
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
    // readPathData calls its sink by these names, and PathRecording is passed to it as well, so
    // both must offer the same set.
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

// Turns path text into absolute pieces for the sink. Pieces go out as they are read, so on false
// the sink already holds those before the error, and the caller must deal with them.
template <class Sink> bool readPathData(Bytes d, Sink& b)
{
    Scanner sc(d);
    char cmd = 0;
    PointF2d cur, start, lastCtrl;
    char lastCmd = 0;
    while (!sc.atEnd()) {
        // Without a new letter the last command repeats, so "L 1 1 2 2" is two lines. Close takes
        // no numbers and can't repeat.
        if (std::isalpha(static_cast<unsigned char>(sc.peek())))
            cmd = sc.take();
        else if (cmd == 0 || cmd == 'z' || cmd == 'Z')
            return false; // numbers without a command
        const bool rel = std::islower(static_cast<unsigned char>(cmd));
        const char up = char(std::toupper(static_cast<unsigned char>(cmd)));
        // Relative commands add the current point and absolute ones add zero, so the cases below
        // share one formula.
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
            // `start` is kept for Z, which returns there; a relative command after Z then counts
            // from it.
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
            // The first control point mirrors the previous one about the current point: with cur
            // (10,0) and lastCtrl (8,3) it is (12,-3). After anything but a cubic it is the
            // current point. It must be computed before lastCtrl and cur are overwritten.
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
            // The mirrored point is stored as lastCtrl, so a run of T commands keeps mirroring
            // from one to the next. This needs the old cur, hence the order.
            lastCtrl = (lu == 'Q' || lu == 'T') ? cur * 2.0 - lastCtrl : cur;
            cur = base + PointF2d(v[0], v[1]);
            b.quadTo(lastCtrl, cur);
            break;
        }
        case 'A': {
            bool large = false, sweep = false;
            // The flags are read by flag(), as number() would take "01" for a single number.
            if (!nums(3) || !sc.flag(large) || !sc.flag(sweep) || !sc.number(v[3]) || !sc.number(v[4]))
                return false;
            const PointF2d end = base + PointF2d(v[3], v[4]);
            // `cur` is still the arc's start here, so it may move only after the call.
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
        // After a move this holds the line command set above, so a smooth curve that follows finds
        // no control point to mirror.
        lastCmd = cmd;
    }
    return true;
}

bool readPathData(Bytes d, Builder& b)
{
    BuilderSink sink {b};
    return readPathData(d, sink);
}

} // namespace

// Reads the text once for many replays. On false no pieces remain, so a half-read outline can't be
// replayed.
bool PathRecording::record(Bytes d)
{
    m_ops.clear();
    if (readPathData(d, *this)) {
        // The recording is kept, so spare capacity is given back.
        m_ops.shrink_to_fit();
        return true;
    }
    // Assigning a new vector frees the storage, which clear() would hold on to.
    m_ops = std::vector<Op>();
    return false;
}

// Goes through the same sink as direct reading, so both give the builder the same calls. Arcs are
// stored by their end points and worked out anew in each replay.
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

// Appends to `out` without clearing it. Empty text succeeds and adds nothing, so callers check the
// count; a stray character gives false, with the numbers before it already added.
bool readNumbers(Bytes text, std::vector<double>& out)
{
    Scanner sc(text);
    double v;
    while (sc.number(v))
        out.push_back(v);
    return sc.atEnd();
}

// False means a malformed attribute. True also covers elements that draw nothing, such as a
// rectangle of zero width. `numbers` is working space lent by the caller, and its content is
// overwritten.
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
        // A radius of -1 marks one that isn't given; a negative one in the file is treated the
        // same way.
        if (!len("x", x, 0) || !len("y", y, 0) || !len("width", w, 0) || !len("height", h, 0) || !len("rx", rx, -1)
            || !len("ry", ry, -1) || w < 0 || h < 0)
            return false;
        if (w == 0 || h == 0)
            return true; // not drawn
        // One given radius serves for both, and this must come before the limits: a 100 by 20
        // rectangle with rx="30" gets ry 30, cut to 10, while rx stays 30.
        if (rx < 0)
            rx = ry < 0 ? 0 : ry;
        if (ry < 0)
            ry = rx;
        rx = std::min(rx, w / 2);
        ry = std::min(ry, h / 2);
        const double hp = kGeomPi / 2;
        // Runs along the top edge, then right, bottom and left. The corner arcs start at -90, 0,
        // 90 and 180 degrees and each turns a quarter; without radii the lines meet in the
        // corners.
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
        // Negative radii are refused, while a zero radius is valid and draws nothing.
        if (rx < 0 || ry < 0)
            return false;
        if (rx > 0 && ry > 0) {
            // One full turn, starting at the point furthest along positive x.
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
        // Cleared first because readNumbers appends, and the last element's points may still be
        // here.
        v.clear();
        // An odd count leaves a coordinate without its partner, so the whole element is refused.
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

// Polylines count although they are left open; a line encloses nothing and doesn't.
bool isArea(Bytes name)
{
    return name.is("path") || name.is("rect") || name.is("circle") || name.is("ellipse") || name.is("polygon")
           || name.is("polyline");
}

// Maps the viewBox onto an area of w by h. The caller must pass four numbers with a positive width
// and height, as both are divisors here. Box "0 0 10 20" in 100 by 100 has scales 10 and 5; the
// smaller fits it all, and the spare 50 across is halved into a shift of 25.
Matrix viewBoxMatrix(const std::vector<double>& vb, double w, double h, Bytes aspect)
{
    const double sx = w / vb[2], sy = h / vb[3];
    const char* p = skipBlanks(aspect.p, aspect.e);
    if (takeWord(p, aspect.e, "defer"))
        p = skipBlanks(p, aspect.e);
    // Each axis is stretched on its own and fills the area exactly, so there is no spare room to
    // align.
    if (takeWord(p, aspect.e, "none"))
        return Matrix::fromTranslate(-vb[0], -vb[1]) * Matrix::fromScale(sx, sy);
    int ax = 1, ay = 1; // min, mid, max
    static const char* const places[]
        = {"xMinYMin", "xMidYMin", "xMaxYMin", "xMinYMid", "xMidYMid", "xMaxYMid", "xMinYMax", "xMidYMax", "xMaxYMax"};
    // The names run through x first and then y, which the arithmetic relies on: "xMaxYMid" is
    // entry 5, giving ax 2 and ay 1. If none matches, both stay in the middle.
    for (int i = 0; i < 9; ++i)
        if (takeWord(p, aspect.e, places[i])) {
            ax = i % 3;
            ay = i / 3;
            break;
        }
    p = skipBlanks(p, aspect.e);
    // "slice" takes the larger scale, so the area is covered and the box may stick out; the spare
    // room below is then negative, and the same formula still aligns it.
    const double s = takeWord(p, aspect.e, "slice") ? std::max(sx, sy) : std::min(sx, sy);
    const double ox = (w - vb[2] * s) * ax / 2.0, oy = (h - vb[3] * s) * ay / 2.0;
    return Matrix::fromTranslate(-vb[0], -vb[1]) * Matrix::fromScale(s, s) * Matrix::fromTranslate(ox, oy);
}

// Needs p < end on entry and moves p by at least one byte, so a loop over the text comes to an
// end.
char32_t nextCodePoint(const char*& p, const char* end)
{
    const auto b = static_cast<unsigned char>(*p++);
    if (b < 0x80)
        return b;
    // The lead byte tells how many bytes follow. A stray following byte or a sequence cut off by
    // the end gives U+FFFD and uses up just that one byte.
    const int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
    if (n == 0 || end - p < n)
        return 0xFFFD;
    // The mask drops the length bits: 0x1F, 0x0F or 0x07 for one, two or three bytes to follow.
    // For C3 A9 this leaves 3, and 3 * 64 + 0x29 is 0xE9.
    char32_t c = b & (0x3F >> n);
    for (int i = 0; i < n; ++i)
        c = (c << 6) | (static_cast<unsigned char>(*p++) & 0x3F);
    return c;
}

} // namespace sdk::vecimport
