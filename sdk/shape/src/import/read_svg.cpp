// SVG reader: paths, the basic shapes, transforms and groups; uses of elements and symbols, style
// sheets, clip paths, markers, text (as outlines), pictures, and the masks of pictures (with the
// clip paths and masks inside them) as the alpha of pictures and of filled shapes' paint. Other
// masks, patterns and references to other files are left out; nothing outside the given data and
// the drawing's folder is read.

#include "import/quick_xml.h"
#include "import/svg_defs.h"
#include "import/svg_handler.h"
#include "import/svg_shapes.h"
#include "import/vector_builder.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

namespace sdk::vecimport {

bool SvgHandler::startElement(Bytes name, AttributeSource& at)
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
    fade(f, own);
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

void SvgHandler::endElement()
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

void SvgHandler::characters(Bytes text)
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

bool SvgHandler::malformed()
{
    m_malformed = true;
    return false;
}

void SvgHandler::endDrawing(const Frame& f)
{
    if (f.clip >= 0)
        m_out->clipElement(m_clips[size_t(f.clip)], f.style.fill || m_inClip);
    const size_t before = m_out->elementCount();
    m_out->endElement();
    // A shape under a mask that is not the picture of its paint (a line, or under a mask
    // without pictures) is drawn whole, and the mask named. A clip's shapes are its outline, on
    // the clip's own scratch drawing: no mask applies to them.
    if (m_out->elementCount() > before && !m_inClip) {
        tellMasks(f.mask);
        tellOpacity(f.faded);
        tellPartStrength(f);
    }
}

void SvgHandler::fade(Frame& f, const SvgOwn& own)
{
    const int index = int(m_stack.size());
    if (own.setsFillOpacity) {
        f.fillFaded = f.style.fillOpacity < 1.0 ? index : -1;
        f.fillTold = false;
    }
    if (own.setsStrokeOpacity) {
        f.strokeFaded = f.style.strokeOpacity < 1.0 ? index : -1;
        f.strokeTold = false;
    }
    if (own.opacity >= 1.0)
        return;
    f.opacity *= own.opacity;
    f.fadedOuter = f.faded;
    f.faded = index;
    f.fadeTold = false;
}

void SvgHandler::tellOpacity(int index)
{
    for (int k = index; k >= 0; k = m_stack[size_t(k)].fadedOuter) {
        Q_ASSERT(k < int(m_stack.size()) && m_stack[size_t(k)].fadedOuter < k);
        if (!m_stack[size_t(k)].fadeTold) {
            m_stack[size_t(k)].fadeTold = true;
            m_out->leaveOut("opacity");
        }
    }
}

void SvgHandler::tellPartStrength(const Frame& f)
{
    const auto tell = [this](int index, bool Frame::*told, const char* kind) {
        if (index >= 0) {
            Q_ASSERT(index < int(m_stack.size()));
            if (m_stack[size_t(index)].*told)
                return;
            m_stack[size_t(index)].*told = true;
        }
        m_out->leaveOut(kind);
    };
    if (f.style.fill && f.style.fillOpacity < 1.0)
        tell(f.fillFaded, &Frame::fillTold, "fill-opacity");
    if (f.style.stroke && f.style.strokeOpacity < 1.0)
        tell(f.strokeFaded, &Frame::strokeTold, "stroke-opacity");
}

bool SvgHandler::root(Bytes name, AttributeSource& at)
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
    fade(f, own);
    m_stack.push_back(f);
    return true;
}

namespace {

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
