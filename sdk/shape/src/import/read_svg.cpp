// SVG reader: paths, the basic shapes, transforms and groups. Text, pictures, references to other
// files and everything inside definitions are left out; nothing outside the given data is read.

#include "import/vector_builder.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

#include <cctype>
#include <cmath>
#include <string>
#include <vector>

namespace sdk::vecimport {
namespace {

constexpr double kMmPerPx = 25.4 / 96.0;

// A cursor over path data or a number list.
class Scanner {
public:
    // Points into `text`, which must outlive the scanner (a temporary may not be given).
    explicit Scanner(const std::string& text)
        : m_p(text.data())
        , m_end(text.data() + text.size())
    {
    }
    explicit Scanner(std::string&&) = delete;

    void skipSpace()
    {
        while (m_p < m_end && (std::isspace(static_cast<unsigned char>(*m_p)) || *m_p == ','))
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
        if (s < m_end && (*s == '+' || *s == '-'))
            ++s;
        bool digits = false;
        while (s < m_end && std::isdigit(static_cast<unsigned char>(*s))) {
            ++s;
            digits = true;
        }
        if (s < m_end && *s == '.') {
            ++s;
            while (s < m_end && std::isdigit(static_cast<unsigned char>(*s))) {
                ++s;
                digits = true;
            }
        }
        if (!digits)
            return false;
        if (s < m_end && (*s == 'e' || *s == 'E')) {
            const char* e = s + 1;
            if (e < m_end && (*e == '+' || *e == '-'))
                ++e;
            if (e < m_end && std::isdigit(static_cast<unsigned char>(*e))) {
                while (e < m_end && std::isdigit(static_cast<unsigned char>(*e)))
                    ++e;
                s = e;
            }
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

// Attribute text as bytes for the scanner, in a buffer used again for every attribute: Latin-1,
// other characters as '?' (as QString::toLatin1 gives them).
const std::string& latin1(const QChar* p, const QChar* end, std::string& buf)
{
    buf.resize(size_t(end - p));
    for (char& c : buf) {
        const ushort u = (p++)->unicode();
        c = u < 0x100 ? char(u) : '?';
    }
    return buf;
}

const std::string& latin1(const QStringRef& text, std::string& buf)
{
    return latin1(text.constData(), text.constData() + text.size(), buf);
}

// The white space of the attribute grammars (ASCII only).
bool isBlank(QChar c)
{
    const ushort u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\v' || u == '\f' || u == '\r';
}

bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

const QChar* skipBlanks(const QChar* p, const QChar* end)
{
    while (p < end && isBlank(*p))
        ++p;
    return p;
}

// True when [p, end) starts with the ASCII text `word`; moves p past it.
bool takeWord(const QChar*& p, const QChar* end, const char* word)
{
    const QChar* q = p;
    for (; *word; ++word, ++q)
        if (q >= end || q->unicode() != ushort(*word))
            return false;
    p = q;
    return true;
}

// A length with an optional unit, in user units (px); false for a malformed value.
bool parseLength(const QStringRef& text, double& out, double percentBase = 0.0)
{
    const QChar* p = skipBlanks(text.constData(), text.constData() + text.size());
    const QChar* const end = text.constData() + text.size();
    // [-+]? (digits [. digits] | . digits) ([eE] [-+]? digits)?
    const QChar* const number = p;
    if (p < end && (*p == QLatin1Char('+') || *p == QLatin1Char('-')))
        ++p;
    bool digits = false, nonZero = false;
    for (; p < end && isDigit(*p); ++p)
        digits = true, nonZero = nonZero || *p != QLatin1Char('0');
    if (p < end && *p == QLatin1Char('.')) {
        const QChar* q = p + 1;
        bool fraction = false;
        for (; q < end && isDigit(*q); ++q)
            fraction = true, nonZero = nonZero || *q != QLatin1Char('0');
        if (!digits && !fraction)
            return false;
        digits = true;
        p = q;
    }
    if (!digits)
        return false;
    if (p < end && (*p == QLatin1Char('e') || *p == QLatin1Char('E'))) {
        const QChar* q = p + 1;
        if (q < end && (*q == QLatin1Char('+') || *q == QLatin1Char('-')))
            ++q;
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q))
                ++q;
            p = q;
        }
    }
    const QChar* const numberEnd = p;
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
    std::string bytes;
    latin1(number, numberEnd, bytes);
    double v = 0.0;
    if (!readDecimal(bytes.data(), bytes.data() + bytes.size(), v))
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

// A transform list: [,] name ( numbers ) ..., blanks around each part. `buf` is scratch space.
bool parseTransform(const QStringRef& text, Matrix& out, std::string& buf)
{
    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    while (p < end && p->isSpace())
        ++p;
    while (end > p && end[-1].isSpace())
        --end;
    Matrix m;
    while (p < end) {
        p = skipBlanks(p, end);
        if (p < end && *p == QLatin1Char(','))
            ++p;
        p = skipBlanks(p, end);
        const QChar* const name = p;
        while (p < end && ((p->unicode() | 0x20) >= 'a' && (p->unicode() | 0x20) <= 'z'))
            ++p;
        if (p == name)
            return false;
        const QChar* const nameEnd = p;
        p = skipBlanks(p, end);
        if (p == end || *p != QLatin1Char('('))
            return false;
        const QChar* const args = ++p;
        while (p < end && *p != QLatin1Char(')'))
            ++p;
        if (p == end)
            return false;
        Scanner sc(latin1(args, p, buf));
        ++p;
        double a[7];
        size_t n = 0;
        double v;
        while (n < 7 && sc.number(v))
            a[n++] = v;
        if (n == 7 || !sc.atEnd())
            return false; // no kind takes more than six
        const auto is = [&](const char* kind) {
            const QChar* q = name;
            return takeWord(q, nameEnd, kind) && q == nameEnd;
        };
        Matrix step;
        if (is("matrix") && n == 6)
            step = Matrix(a[0], a[1], a[2], a[3], a[4], a[5]);
        else if (is("translate") && (n == 1 || n == 2))
            step = Matrix::fromTranslate(a[0], n == 2 ? a[1] : 0.0);
        else if (is("scale") && (n == 1 || n == 2))
            step = Matrix::fromScale(a[0], n == 2 ? a[1] : a[0]);
        else if (is("rotate") && (n == 1 || n == 3)) {
            // The source's y runs down, so its clockwise-looking positive angle is the usual
            // counter-clockwise rotation of x towards y.
            const double r = a[0] * kGeomPi / 180.0;
            const Matrix rot(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
            if (n == 3)
                step = Matrix::fromTranslate(-a[1], -a[2]) * rot * Matrix::fromTranslate(a[1], a[2]);
            else
                step = rot;
        } else if (is("skewX") && n == 1)
            step = Matrix(1, 0, std::tan(a[0] * kGeomPi / 180.0), 1, 0, 0);
        else if (is("skewY") && n == 1)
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

bool readPathData(const std::string& d, Builder& b)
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
            if (!b.hasCurrent())
                b.moveTo(cur);
            svgArc(b, cur, v[0], v[1], v[2], large, sweep, end);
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

bool readNumbers(const QStringRef& text, std::vector<double>& out, std::string& buf)
{
    Scanner sc(latin1(text, buf));
    double v;
    while (sc.number(v))
        out.push_back(v);
    return sc.atEnd();
}

// One drawing element; false for malformed attributes.
bool readElement(const QStringRef& name, const QXmlStreamAttributes& at, Builder& b, std::string& buf)
{
    auto len = [&](const char* key, double& v, double dflt) {
        const QStringRef s = at.value(QLatin1String(key));
        if (s.isEmpty()) {
            v = dflt;
            return true;
        }
        return parseLength(s, v);
    };
    if (name == QLatin1String("path"))
        return readPathData(latin1(at.value(QLatin1String("d")), buf), b);
    if (name == QLatin1String("rect")) {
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
    if (name == QLatin1String("circle") || name == QLatin1String("ellipse")) {
        double cx, cy, rx, ry;
        if (!len("cx", cx, 0) || !len("cy", cy, 0))
            return false;
        if (name == QLatin1String("circle")) {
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
    if (name == QLatin1String("line")) {
        double x1, y1, x2, y2;
        if (!len("x1", x1, 0) || !len("y1", y1, 0) || !len("x2", x2, 0) || !len("y2", y2, 0))
            return false;
        b.moveTo(PointF2d(x1, y1));
        b.lineTo(PointF2d(x2, y2));
        return true;
    }
    if (name == QLatin1String("polyline") || name == QLatin1String("polygon")) {
        std::vector<double> v;
        if (!readNumbers(at.value(QLatin1String("points")), v, buf) || v.size() % 2 != 0)
            return false;
        for (size_t i = 0; i + 1 < v.size(); i += 2) {
            if (i == 0)
                b.moveTo(PointF2d(v[0], v[1]));
            else
                b.lineTo(PointF2d(v[i], v[i + 1]));
        }
        if (name == QLatin1String("polygon"))
            b.close();
        return true;
    }
    return true; // other elements draw nothing we take
}

bool isHidden(const QXmlStreamAttributes& at)
{
    if (at.value(QLatin1String("display")) == QLatin1String("none"))
        return true;
    // "display: none" at the start of the style or after any ';'.
    const QStringRef style = at.value(QLatin1String("style"));
    const QChar* const end = style.constData() + style.size();
    for (const QChar* p = style.constData(); p < end; ++p) {
        if (p != style.constData() && p[-1] != QLatin1Char(';'))
            continue;
        const QChar* q = skipBlanks(p, end);
        if (!takeWord(q, end, "display"))
            continue;
        q = skipBlanks(q, end);
        if (!takeWord(q, end, ":"))
            continue;
        q = skipBlanks(q, end);
        if (takeWord(q, end, "none"))
            return true;
    }
    return false;
}

} // namespace

SdkError readSvg(const char* data, size_t size, Builder& out)
{
    QXmlStreamReader xml(QByteArray::fromRawData(data, int(size)));
    std::string buf; // attribute bytes for the scanner, reused
    std::vector<Matrix> stack; // the placement of each open element
    int skipDepth = 0; // inside definitions, text and the like
    bool sawRoot = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringRef name = xml.name();
            const QXmlStreamAttributes at = xml.attributes();
            if (!sawRoot) {
                if (name != QLatin1String("svg"))
                    return kErrParser;
                sawRoot = true;
                // The root's viewBox and size give millimetres; y is turned up.
                std::vector<double> vb;
                const QStringRef viewBox = at.value(QLatin1String("viewBox"));
                if (!viewBox.isEmpty()
                    && (!readNumbers(viewBox, vb, buf) || vb.size() != 4 || vb[2] <= 0 || vb[3] <= 0))
                    return kErrParser;
                double w = -1, h = -1;
                const QStringRef ws = at.value(QLatin1String("width"));
                const QStringRef hs = at.value(QLatin1String("height"));
                if (!ws.isEmpty() && !ws.endsWith(QLatin1Char('%')) && !parseLength(ws, w))
                    return kErrParser;
                if (!hs.isEmpty() && !hs.endsWith(QLatin1Char('%')) && !parseLength(hs, h))
                    return kErrParser;
                Matrix root;
                if (vb.size() == 4) {
                    if (w <= 0 && h <= 0) {
                        w = vb[2];
                        h = vb[3];
                    } else if (w <= 0) {
                        w = h * vb[2] / vb[3];
                    } else if (h <= 0) {
                        h = w * vb[3] / vb[2];
                    }
                    // "xMidYMid meet", the default placement of the view box.
                    const double s = std::min(w / vb[2], h / vb[3]);
                    const double ox = (w - vb[2] * s) / 2.0, oy = (h - vb[3] * s) / 2.0;
                    root = Matrix::fromTranslate(-vb[0], -vb[1]) * Matrix::fromScale(s, s)
                           * Matrix::fromTranslate(ox, oy);
                }
                root = root * Matrix::fromScale(kMmPerPx, -kMmPerPx);
                stack.push_back(root);
                continue;
            }
            if (skipDepth > 0) {
                ++skipDepth;
                continue;
            }
            static const char* const skipped[]
                = {"defs", "symbol",   "clipPath", "mask",           "pattern",        "marker",
                   "text", "metadata", "style",    "script",         "foreignObject",  "image",
                   "use",  "title",    "desc",     "linearGradient", "radialGradient", "filter"};
            // The common elements first: a drawing of many paths asks one question per path.
            static const char* const taken[]
                = {"path", "g", "rect", "circle", "ellipse", "line", "polyline", "polygon", "svg"};
            bool common = false;
            for (const char* s : taken)
                if (name == QLatin1String(s)) {
                    common = true;
                    break;
                }
            bool skip = isHidden(at);
            for (size_t i = 0; !common && !skip && i < sizeof skipped / sizeof *skipped; ++i)
                skip = name == QLatin1String(skipped[i]);
            if (skip) {
                skipDepth = 1;
                continue;
            }
            Matrix local;
            const QStringRef t = at.value(QLatin1String("transform"));
            if (!t.isEmpty() && !parseTransform(t, local, buf))
                return kErrParser;
            Matrix m = local * stack.back();
            if (name == QLatin1String("svg")) {
                double x = 0, y = 0;
                const QStringRef xs = at.value(QLatin1String("x")), ys = at.value(QLatin1String("y"));
                if ((!xs.isEmpty() && !parseLength(xs, x)) || (!ys.isEmpty() && !parseLength(ys, y)))
                    return kErrParser;
                m = Matrix::fromTranslate(x, y) * m;
            }
            stack.push_back(m);
            out.matrix = m;
            if (!readElement(name, at, out, buf))
                return kErrParser;
            out.endElement();
        } else if (token == QXmlStreamReader::EndElement) {
            if (skipDepth > 0)
                --skipDepth;
            else if (!stack.empty())
                stack.pop_back();
        }
    }
    if (xml.hasError()) {
        // Well-formed up to the end of the data but not closed: the file was cut short.
        return xml.error() == QXmlStreamReader::PrematureEndOfDocumentError ? kErrReachEof : kErrParser;
    }
    if (!sawRoot)
        return kErrParser;
    return kErrSuccess;
}

} // namespace sdk::vecimport
