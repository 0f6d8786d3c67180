// The SVG drawing's styles and its references to elements: uses, symbols, clip paths, markers.

#include "import/svg_handler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sdk::vecimport {

// Resolves what an SVG element points to and draws the stored nodes again in the referring
// element's place. A reference is looked up by referred(), which tells a missing target from a
// cycle; the target then goes on m_using while its content is replayed under a frame pushed on
// m_stack. Uses and markers draw into m_out, while clip paths gather their shapes in a temporary
// builder and become an index into m_clips. Each push must be matched by its pop, since nested
// references read both stacks. Copies are counted against the drawing's limit, and passing it
// refuses the import.
bool SvgHandler::countCopy()
{
    if (++m_expanded <= m_drawing->maxCopies())
        return true;
    m_drawing->refuseCopies();
    m_out->refuse(kErrTooMuchItems);
    return false;
}

// Only reports: a fill or stroke that is switched on and names a known pattern is noted as left
// out. Url 0 means no reference, so it is tested before the string lookup.
void SvgHandler::notePatterns(const SvgStyle& s)
{
    const auto pattern
        = [&](bool on, uint32_t url) { return on && url != 0 && m_defs.patterns.count(m_strings.at(url)) > 0; };
    if (pattern(s.fill, s.fillUrl) || pattern(s.stroke, s.strokeUrl))
        m_out->leaveOut("pattern");
}

// Sources are applied from weakest to strongest, each overwriting the one before: xml:space,
// presentation attributes, style sheet, then the inline style. With fill="red" and
// style="fill:blue" the result is blue. Changing the order changes which one wins.
void SvgHandler::computeStyle(Bytes name, AttributeSource& at, const SvgStyle& parent, SvgStyle& style, SvgOwn& own)
{
    const auto apply
        = [&](Bytes property, Bytes value) { applyProperty(property, value, parent, style, own, m_strings); };
    // Only what the element has is looked up: an element has one or two attributes, mostly
    // none of these.
    static constexpr const char* kOthers[] = {"xml:space", "style"};
    static const NameSet presentationNames(kPresentationAttributes), otherNames(kOthers);
    // Bit i of the mask stands for entry i of the name list: in `others`, 1 is xml:space and 2 is
    // style. The lists must keep their order and fit in 32 bits.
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
        m_defs.sheet.apply(
            name, at.utf8("id"), at.utf8("class"),
            [&](const std::string& property, const std::string& value) { apply(bytesOf(property), bytesOf(value)); });
    const Bytes inline_ = others & 2 ? at.utf8("style") : Bytes();
    if (!inline_.empty())
        forEachDeclaration(inline_, apply);
}

// Feeds a stored node through the same startElement, characters and endElement calls as a parsed
// one. False means the import is refused and must be passed up.
bool SvgHandler::replay(const Node& n)
{
    // A node without a name holds character data, which matters only while text is being gathered.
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
    // Set just around startElement and cleared before the children, whose own replay sets it to
    // themselves.
    m_replayed = &n;
    const bool ok = startElement(bytesOf(n.name), const_cast<Node&>(n));
    m_replayed = nullptr;
    if (!ok) {
        --m_replaying;
        return false;
    }
    // No endElement call follows for a skipped element, so the skip depth has to be taken back
    // here.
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

// Cached by node address, so nodes must stay where they are while m_recordings is in use. The
// recording stays owned by the map. Null means there is none and is cached too, so a path that is
// too long or unreadable isn't tried again.
const PathRecording* SvgHandler::recording(const Node& path)
{
    const auto known = m_recordings.find(&path);
    if (known != m_recordings.end())
        return known->second.get();
    const Bytes d = const_cast<Node&>(path).value("d");
    // Outlines used many times are small; a long path used once is read as it stands.
    constexpr size_t kLongestRecorded = 64 * 1024, kMostRecordedBytes = 16 * 1024 * 1024;
    std::unique_ptr<PathRecording> made;
    // The total is tested before recording, so the last path accepted may carry it somewhat past
    // the limit.
    if (d.size() <= kLongestRecorded && m_recordedBytes < kMostRecordedBytes) {
        made = std::make_unique<PathRecording>();
        if (made->record(d))
            m_recordedBytes += made->bytes();
        else
            made.reset();
    }
    return m_recordings.emplace(&path, std::move(made)).first->second.get();
}

bool SvgHandler::replayChildren(const Node& n)
{
    for (const auto& child : n.children)
        if (!replay(*child))
            return false;
    return true;
}

// Null has two meanings: with `cycle` false the target is missing and the caller carries on
// without it; with `cycle` true the file must be refused.
const Node* SvgHandler::referred(const std::string& id, const char* what, const char* kind, bool& cycle)
{
    cycle = false;
    const Node* node = m_defs.find(id);
    if (!node) {
        qWarning("SVG import: the %s \"#%s\" does not exist; left out", what, id.c_str());
        m_out->leaveOut(kind);
        return nullptr;
    }
    // m_using holds the targets being drawn right now. If a uses b and b uses a, the list is {a,
    // b} when a comes up again, and it is found. Using one target twice in a row is no cycle, as
    // it is popped in between.
    if (std::find(m_using.begin(), m_using.end(), node) != m_using.end() || m_using.size() >= kMostReferenceDepth) {
        qWarning("SVG import: the %s \"#%s\" refers to itself (or nests too deep); the file is refused", what,
                 id.c_str());
        cycle = true;
        return nullptr;
    }
    return node;
}

bool SvgHandler::use(AttributeSource& at)
{
    Bytes href = at.utf8("href");
    // The plain href wins; the older xlink:href is read only where it is empty.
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
    // The left factor touches points first, so x and y count in the element's own units: x="10"
    // under a scale of 2 moves the content by 20.
    f.m = Matrix::fromTranslate(x, y) * f.m;
    m_using.push_back(target);
    bool ok;
    // These two have a viewport and need the width and height of the referring element, which
    // replay() couldn't give them.
    if (target->name == "symbol" || target->name == "svg")
        ok = instance(*target, at);
    else
        ok = replay(*target);
    m_using.pop_back();
    return ok;
}

// Does by hand what startElement would do for a node: counts the copy, computes the style and
// fades the frame, then replays only the children.
bool SvgHandler::instance(const Node& symbol, AttributeSource& at)
{
    ++m_replaying;
    if (!countCopy())
        return false;
    const Frame& parent = m_stack.back();
    Frame f = parent;
    SvgOwn own;
    computeStyle(bytesOf(symbol.name), const_cast<Node&>(symbol), parent.style, f.style, own);
    fade(f, own);
    bool ok = true;
    if (!own.displayNone) {
        // The size defaults to the whole view and percentages refer to it: width="50%" in a view
        // 200 wide gives 100.
        double w = m_viewWidth, h = m_viewHeight;
        const Bytes ws = at.value("width"), hs = at.value("height");
        if ((!ws.empty() && !parseLength(ws, w, m_viewWidth)) || (!hs.empty() && !parseLength(hs, h, m_viewHeight)))
            return malformed();
        std::vector<double> vb;
        const Bytes viewBox = const_cast<Node&>(symbol).value("viewBox");
        if (!viewBox.empty() && readNumbers(viewBox, vb) && vb.size() == 4 && vb[2] > 0 && vb[3] > 0 && w > 0 && h > 0)
            f.m = viewBoxMatrix(vb, w, h, const_cast<Node&>(symbol).value("preserveAspectRatio")) * f.m;
        m_stack.push_back(f);
        ok = replayChildren(symbol);
        m_stack.pop_back();
    }
    --m_replaying;
    return ok;
}

// Gives the index of the clip in force inside the element. A missing or unsupported clip path
// returns f.clip, so the outer clip still holds; kClipRefused means the import has failed.
int SvgHandler::clipRegion(uint32_t id, const Frame& f)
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
    // The finished region depends on the clip path, the outer clip it is cut with and the matrix,
    // so all three form the key.
    ClipKey key {id, f.clip, {}};
    std::copy(f.m.m, f.m.m + 6, key.m);
    const auto known = m_clipIndex.find(key);
    if (known != m_clipIndex.end())
        return known->second;
    Matrix local;
    const Bytes t = const_cast<Node*>(node)->transform();
    if (!t.empty() && !parseTransform(t, local))
        return malformed(), kClipRefused;
    // The clip's shapes are drawn by the usual handlers, but into this builder. m_out must point
    // back to the real one before the error below is passed on.
    Builder scratch;
    Builder* const saved = m_out;
    const bool savedInClip = m_inClip;
    m_out = &scratch;
    m_inClip = true;
    // A fresh frame rather than a copy of f, so the clipped element's style doesn't reach the
    // clip's shapes.
    Frame cf;
    cf.m = local * f.m;
    // The masks in force stay so while the clip's shapes are read, also where the clip is read
    // inside a mask's content: its elements' ends keep the masks their frame holds.
    cf.mask = int(m_masks.size()) - 1;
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
    // Cutting with the outer clip here lets a frame carry one index for all its nested clips.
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

// The frame is taken by value, so pushing onto m_stack below can't disturb it, even if the caller
// passes that stack's top.
bool SvgHandler::markers(const Frame f)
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
        // Inner corners use the bisector of unit vectors, so segment length doesn't tilt it: in
        // (3,0) and out (0,5) give (1,1), 45 degrees. Opposite directions cancel to zero and fall
        // back to one of them.
        PointF2d dir = first ? v.out : last ? v.in : unit(v.in) + unit(v.out);
        if (dir == PointF2d())
            dir = v.in != PointF2d() ? v.in : v.out;
        double angle = 0;
        const Bytes orient = mk.value("orient");
        if (orient.is("auto") || orient.is("auto-start-reverse"))
            angle = angleOf(dir) + (first && orient.is("auto-start-reverse") ? 180.0 : 0.0);
        else if (!orient.empty() && !parseNumber(orient.p, orient.e, angle))
            angle = 0;
        // Sizes default to 3 and the reference point to 0. An unreadable length becomes 0, which
        // for a size also turns off the viewBox fit below.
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
        // refX and refY are in viewBox units, so they go through the box first. With viewBox "0 0
        // 10 10", size 3 and reference (10,5), the point to pin is (3,1.5).
        const PointF2d ref = box.map(PointF2d(refX, refY));
        const double r = angle * kGeomPi / 180.0;
        const Matrix rotate(std::cos(r), std::sin(r), -std::sin(r), std::cos(r), 0, 0);
        Frame mf;
        // The marker's content takes its properties from where the marker stands, not the path.
        mf.style = m_stack.front().style;
        SvgOwn own;
        computeStyle(bytesOf(mk.name), mk, mf.style, mf.style, own);
        // Read left to right: fit the box, bring the reference point to the origin, scale, turn,
        // move to the corner, then apply the path's matrix. Scaling and turning must come while
        // the reference point is at the origin, or it would leave the corner.
        mf.m = box * Matrix::fromTranslate(-ref.x(), -ref.y()) * Matrix::fromScale(scale, scale) * rotate
               * Matrix::fromTranslate(v.p.x(), v.p.y()) * f.m;
        // Clip, mask and opacity do come from the path, unlike the style.
        mf.clip = f.clip;
        mf.mask = f.mask;
        mf.opacity = f.opacity;
        mf.faded = f.faded;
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

} // namespace sdk::vecimport
