// The SVG drawing's text: its characters placed as outlines, on a line or flowed in a box.

#include "import/svg_handler.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sdk::vecimport {

// Only a font lacking the character costs a search, and its outcome is cached per style and
// character, a failed search included, so it isn't repeated. When nothing covers the character,
// the style's own font is returned after all, so the result is non-null for a non-null `font`. The
// pointer isn't owned: m_fonts or m_covering keeps the font alive.
TextFont* SvgHandler::faceFor(const std::shared_ptr<TextFont>& font, const SvgStyle& s, char32_t c)
{
    if (font->hasGlyph(c))
        return font.get();
    const auto key = std::make_pair(FontKey {s.family, s.weight, s.italic}, c);
    auto it = m_covering.find(key);
    if (it == m_covering.end())
        it = m_covering.emplace(key, TextFont::find(m_strings.at(s.family), s.weight, s.italic, c)).first;
    return it->second ? it->second.get() : font.get();
}

// A search that finds no font is cached too, as a null pointer, so callers must test the result
// before using it.
std::shared_ptr<TextFont> SvgHandler::fontOf(const SvgStyle& s)
{
    const FontKey key {s.family, s.weight, s.italic};
    const auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    auto font = TextFont::find(m_strings.at(s.family), s.weight, s.italic);
    m_fonts.emplace(key, font);
    return font;
}

// Values are parted by blanks, commas or any run of them. "10, 20 abc 30" gives 10 and 20: reading
// stops at abc, and what came before it is kept.
void SvgHandler::lengthList(AttributeSource& at, const char* key, std::vector<double>& out)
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

bool SvgHandler::startText(AttributeSource& at, const SvgOwn& own)
{
    Frame& f = m_stack.back();
    notePatterns(f.style);
    f.kind = Text;
    f.inText = true;
    // Starts from a clean state, so no pen, chunk, pending space or x/y lists carry over from an
    // earlier text.
    m_text = TextState();
    m_text.anchor = f.style.anchor;
    // startBox returns false only before it has touched m_flow or the frame, so falling through to
    // textPosition lays the text out as if no box had been asked for. When it succeeds, the
    // per-character lists are never read.
    if ((own.shapeInside != 0 || own.shapeInsideUnread || own.inlineSize > 0) && startBox(at, own))
        return true;
    return textPosition(at);
}

bool SvgHandler::startBox(AttributeSource& at, const SvgOwn& own)
{
    Frame& f = m_stack.back();
    // Built aside and moved into m_flow only once the box is known to be usable.
    FlowState box;
    box.rootM = f.m;
    box.anchor = f.style.anchor;
    if (own.shapeInside != 0 || own.shapeInsideUnread) {
        // Read only: a kept element answers through the reader's (non-const) interface.
        Node* shape = own.shapeInside != 0 ? const_cast<Node*>(m_defs.find(m_strings.at(own.shapeInside))) : nullptr;
        double x = 0, y = 0, w = 0, h = 0;
        Matrix local;
        const Bytes t = shape ? shape->value("transform") : Bytes();
        const bool rect = shape && shape->name == "rect" && (t.empty() || parseTransform(t, local))
                          && (shape->value("x").empty() || parseLength(shape->value("x"), x))
                          && (shape->value("y").empty() || parseLength(shape->value("y"), y))
                          && parseLength(shape->value("width"), w) && parseLength(shape->value("height"), h) && w > 0
                          && h > 0;
        if (!rect) {
            m_out->leaveOut("shape-inside");
            return false;
        }
        // The shape's transform may turn or skew the rectangle, so all four corners are mapped and
        // the upright box around them is used.
        const PointF2d corners[] = {local.map(PointF2d(x, y)), local.map(PointF2d(x + w, y)),
                                    local.map(PointF2d(x, y + h)), local.map(PointF2d(x + w, y + h))};
        double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
        for (const PointF2d& c : corners) {
            left = std::min(left, c.x());
            right = std::max(right, c.x());
            top = std::min(top, c.y());
            bottom = std::max(bottom, c.y());
        }
        // Held to half the shorter side so that the width and height can't go below zero: a 100 x
        // 40 rectangle with a padding of 30 gets 20, leaving 60 x 0.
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
        // The x given is where the anchor stands, not the left edge. With x 50, a width of 200 and
        // a middle anchor the box starts at -50, and endFlow, adding half the width back, centres
        // each line on 50.
        box.x = x - (box.anchor == 1 ? box.w / 2 : box.anchor == 2 ? box.w : 0.0);
        box.y = ys.empty() ? 0.0 : ys.front();
        // An endless height means endFlow's test for lines past the bottom never holds.
        box.h = std::numeric_limits<double>::infinity();
        box.firstBaseline = true;
    }
    box.hasRegion = true;
    // A box has no paragraph elements of its own, so the single paragraph its characters go into
    // is opened here.
    box.paras.emplace_back();
    m_flow = std::move(box);
    f.inBox = true;
    return true;
}

bool SvgHandler::textPosition(AttributeSource& at)
{
    Frame& f = m_stack.back();
    f.inText = true;
    // This must come before `places.first` is taken. In "ab" and a space followed by a tspan, the
    // space becomes character 2 and the tspan's lists begin at character 3; placed later, the
    // space would use up the tspan's first x.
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

// Searches from the innermost element outwards, each list indexed by the characters placed since
// its element began. If a text gives x "1 2 3 4" and a tspan starting at character 1 gives "9",
// character 1 gets 9, while character 2, past the tspan's list, falls back to the text's 3.
bool SvgHandler::placeValue(int k, double& out) const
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

void SvgHandler::flushSpace(const Frame& f)
{
    if (!m_text.space)
        return;
    // Cleared even when there is no font, in which case the space is dropped rather than left due.
    m_text.space = false;
    if (const std::shared_ptr<TextFont> font = fontOf(f.style))
        addCharacter(*font, ' ', f);
}

void SvgHandler::addCharacter(TextFont& font, char32_t c, const Frame& f)
{
    double x = 0, y = 0, dx = 0, dy = 0;
    const bool hasX = placeValue(0, x), hasY = placeValue(1, y);
    if (hasX || hasY) {
        // The old chunk must be closed first: its width is measured up to the pen and aligned by
        // its own anchor, both of which are replaced just below.
        endChunk();
        m_text.pen = PointF2d(hasX ? x : m_text.pen.x(), hasY ? y : m_text.pen.y());
        m_text.chunkX = m_text.pen.x();
        m_text.anchor = f.style.anchor;
    }
    // dx and dy move the pen within the chunk without starting a new one, so the shift counts in
    // the width that endChunk aligns.
    const bool hasDx = placeValue(2, dx), hasDy = placeValue(3, dy);
    if (hasDx || hasDy)
        m_text.pen = m_text.pen + PointF2d(dx, dy);
    // Counted only after all four lists were asked, since placeValue finds this character's values
    // by the count before it.
    ++m_text.count;
    // In a clip path only the outline matters, so a glyph without fill or stroke still counts
    // there; a hidden one does not.
    const bool shown = f.style.visible && (m_inClip || f.style.fill || f.style.stroke);
    if (shown && !m_inClip) {
        // A span's own too: the glyphs are shapes.
        tellOpacity(f.faded);
        tellPartStrength(f);
    }
    place(font, c, f.style.fontSize, f.m, shown);
    m_text.started = true;
}

// Kerns against the previous character, keeps the outline if it draws, then advances the pen. The
// kept glyph points at an outline obtained from the font, so the font has to outlive m_text.
void SvgHandler::place(TextFont& font, char32_t c, double size, const Matrix& m, bool shown)
{
    // Kerning pairs hold within a single font only; after a change of font or a new chunk there is
    // no pair to look up.
    if (m_text.font == &font && m_text.previous)
        m_text.pen = m_text.pen + PointF2d(font.kerning(m_text.previous, c) * size, 0);
    const GlyphOutline& g = font.glyph(c);
    // A glyph that draws nothing (a space, a hidden one) only moves the pen. A drawn one is
    // weighed with the text's others before it is kept: a long text is refused at its bound,
    // not after all its glyphs were placed.
    if (shown && !g.ops.empty() && !m_out->failed()) {
        // Tallies what the outline will cost: a move, a line, a quad and a close add one path, two
        // line points and two curve points. The totals run over the whole text, so many small
        // glyphs reach the bound just as one large one does.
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

// Shifts the glyphs kept since the last chunk by half the chunk's width (middle) or all of it
// (end): from 100 to 160 that is -30 or -60. Spaces and hidden glyphs count in the width, as they
// moved the pen. Calling it again at once shifts nothing, for no glyph is left in the new chunk.
void SvgHandler::endChunk()
{
    const double width = m_text.pen.x() - m_text.chunkX;
    const double shift = m_text.anchor == 1 ? -width / 2 : m_text.anchor == 2 ? -width : 0.0;
    for (size_t i = m_text.chunk; i < m_text.glyphs.size(); ++i)
        m_text.glyphs[i].pen = m_text.glyphs[i].pen + PointF2d(shift, 0);
    m_text.chunk = m_text.glyphs.size();
    // Forgetting the last character keeps the next chunk's first glyph from being kerned against
    // this one's last.
    m_text.font = nullptr;
    m_text.previous = 0;
}

bool SvgHandler::startFlow()
{
    Frame& f = m_stack.back();
    f.kind = Flow;
    f.inFlow = true;
    m_flow = FlowState();
    m_flow.rootM = f.m;
    return true;
}

bool SvgHandler::flowElement(Bytes name, AttributeSource& at)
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
            // Takes the rectangle out of its own coordinates into the drawing's and from there
            // into the flowRoot's, where the lines are laid out. If the root's matrix can't be
            // inverted, no region is set.
            const Matrix toRoot = f.m * m_flow.rootM.inverted(&invertible);
            if (invertible && w > 0 && h > 0) {
                const PointF2d a = toRoot.map(PointF2d(x, y)), b = toRoot.map(PointF2d(x + w, y + h));
                // Minimum and absolute difference keep the region upright with a positive size
                // even when the mapping mirrors it.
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
    // The region's rectangle ends up here as well: its geometry has been copied, so its frame is
    // dropped and whatever it contains is skipped. `f` refers to the popped frame and must not be
    // used after this.
    m_stack.pop_back();
    m_skipDepth = 1;
    return true;
}

bool SvgHandler::isHangul(char32_t c)
{
    return (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)
           || (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

template <class Character> std::vector<bool> SvgHandler::lineBreaks(const std::vector<Character>& chars)
{
    QString text;
    text.reserve(int(chars.size()));
    // Qt reports boundaries in UTF-16 units, and a character beyond U+FFFF takes two of them, so
    // positions in the text and indices in `chars` can differ.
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
    // Boundaries and positions both rise, so one pass of `k` pairs them. For "ab cd" the finder
    // stops at 3 and 5, marking a break before c and one at the end.
    for (int p = finder.toNextBoundary(); p >= 0; p = finder.toNextBoundary()) {
        while (k < at.size() && at[k] < p)
            ++k;
        if (k < at.size() && at[k] == p)
            out[k] = true;
    }
    return out;
}

void SvgHandler::endFlow(const Frame& root)
{
    bool any = false;
    for (const auto& para : m_flow.paras)
        for (const FlowRun& run : para)
            any = any || run.text.find_first_not_of(" \t\r\n") != std::string::npos;
    // A flowed text of white space alone draws nothing, so it isn't named as left out even when it
    // has no region.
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
        // Declared outside the loop over runs, so white space split between two spans still
        // collapses into one space. A space is added only when a character follows it, which drops
        // those at the paragraph's ends and gives the rest the style of the following run.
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
        // The first run sets the line height and baseline for the whole paragraph, whatever sizes
        // its later runs have. An empty paragraph falls back on the root's style.
        const SvgStyle& style = para.empty() ? root.style : para.front().style;
        const std::shared_ptr<TextFont> font = fontOf(style);
        if (!font) {
            m_out->leaveOut("text");
            continue;
        }
        const double size = style.fontSize;
        const double lineBox = (style.lineHeight > 0 ? style.lineHeight : 1.25) * size;
        const double ascent = font->ascent() * size, descent = font->descent() * size;
        // Yields 0 for a run without a font, in step with the placing loop below, which skips such
        // characters.
        const auto advance = [&](const Character& ch) {
            const std::shared_ptr<TextFont> own = fontOf(ch.run->style);
            return own ? faceFor(own, ch.run->style, ch.c)->glyph(ch.c).advance * ch.run->style.fontSize : 0.0;
        };
        const std::vector<bool> breakable = lineBreaks(chars);
        size_t i = 0;
        // The body runs once even without characters, so an empty paragraph still takes up the
        // height of a line.
        do {
            // The line: up to the last place a line may break before the character that
            // passes the edge (a word wider than the line stays whole).
            size_t j = i, lastBreak = i;
            double width = 0;
            for (; j < chars.size(); ++j) {
                if (j > i && breakable[j])
                    lastBreak = j;
                const double a = advance(chars[j]);
                // With a width of 50 and 10 for every character, "abc def" reaches 50 at d and
                // would pass it at e, so the line goes back to the break before d. Requiring
                // lastBreak > i means each line takes at least one character, without which the
                // loop would not end.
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
            // The small tolerance keeps rounding from rejecting the last line of a box that is
            // exactly a whole number of lines high.
            if (top + lineBox > bottom + 1e-9) {
                past = true;
                break;
            }
            // For a size of 10, a normal line height, an ascent of 8 and a descent of 2, the line
            // is 12.5 high and its baseline lies 1.25 + 8 = 9.25 below the top.
            const double baseline = m_flow.firstBaseline ? top : top + (lineBox - (ascent + descent)) / 2 + ascent;
            // Aligns the line before this one, so it must run before the pen, chunk start and
            // anchor are set anew. The last line is aligned by endText.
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
                // Goes straight to place, not addCharacter: the pen was set for the line, and
                // lists of x, y, dx and dy play no part in a flowed text.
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

void SvgHandler::endText(const Frame& f)
{
    endChunk();
    for (const PlacedGlyph& g : m_text.glyphs) {
        if (!g.shown)
            continue;
        // Outlines are in units of the font size with y upwards, hence the negative scale. At size
        // 10 with the pen at (100, 50), the point (0.5, 0.7) lands on (105, 43) in the text's
        // coordinates, which the glyph's own matrix then takes to the drawing.
        m_out->matrix = Matrix(g.size, 0, 0, -g.size, g.pen.x(), g.pen.y()) * g.m;
        const GlyphOutline& o = *g.outline;
        // Operations and points are separate lists; `k` has to advance by exactly the points each
        // operation uses (1, 1, 2, 3 and 0), or every later point of the glyph would be misread.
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

} // namespace sdk::vecimport
