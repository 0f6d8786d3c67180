#pragma once

// The drawing of an SVG document, element by element, whichever reader finds the elements. Its
// parts: the elements (read_svg.cpp), styles and references to elements (svg_references.cpp),
// pictures and masks (svg_pictures.cpp), text and its layout (svg_layout.cpp).

#include "import/quick_xml.h"
#include "import/svg_defs.h"
#include "import/svg_shapes.h"
#include "import/svg_style.h"
#include "import/svg_text.h"
#include "import/vector_builder.h"

#include "utils/Image.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sdk::vecimport {

// The drawing of an SVG document, element by element, whichever reader finds the elements.
class SvgHandler final : public XmlHandler {
public:
    SvgHandler(Builder& out, const SvgDefs& defs)
        : m_out(&out)
        , m_drawing(&out)
        , m_defs(defs)
    {
    }

    bool startElement(Bytes name, AttributeSource& at) override;
    void endElement() override;
    void characters(Bytes text) override;
    bool wantsText() const override
    {
        return m_skipDepth == 0 && !m_stack.empty() && (m_stack.back().inText || m_stack.back().inPara);
    }

    bool sawRoot() const { return m_sawRoot; }
    bool malformedSeen() const { return m_malformed; }

private:
    // Counts one element a use or a symbol draws from kept ones; false, the drawing refused, past
    // the copies it may make (those of a clip path's shapes too).
    bool countCopy();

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
        // The opacity in force: the element's own times its ancestors'. Pictures carry it in
        // their alpha; a shape cannot, and the elements whose opacity falls on one are named.
        double opacity = 1.0;
        int faded = -1; // the innermost open element of an opacity of its own (in m_stack), -1 for none
        int fadedOuter = -1; // for such an element: the next one outwards
        bool fadeTold = false; // for such an element: its opacity was named
        // The open element (in m_stack) whose fill-opacity or stroke-opacity of its own is in
        // force at part strength, -1 for none (or one not known); for such an element, whether
        // that part strength was named on a shape.
        int fillFaded = -1, strokeFaded = -1;
        bool fillTold = false, strokeTold = false;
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
        double opacity; // in force on it in the mask
    };
    // What a mask draws: pictures only, or it is not usable. What of their paint shows is the
    // mask's type: their luminance (times their alpha), or their alpha.
    struct MaskContent {
        bool usable = false;
        SvgOwn::MaskType type = SvgOwn::Luminance;
        // The luminance's weights of red, green and blue in 256ths: SVG's (0.2125, 0.7154,
        // 0.0721), or a PDF's (0.30, 0.59, 0.11) where a converted page marks the mask as a PDF's
        // soft mask (data-luminance="pdf").
        int weights[3] = {54, 183, 19};
        bool unreadType = false; // not usable for a mask-type not read, its own or an inner mask's
        std::vector<MaskPicture> pictures;
        size_t painted = 0; // the pictures painted for it, those of the masks inside it too
        bool region = false; // in user units, cut to x, y, w, h
        double x = 0, y = 0, w = 0, h = 0;
    };
    // A mask in force: what it draws, the coordinates of the element it is on, the mask in
    // force around that element, and whether a shape under it was told. The mask around was in
    // force before it, so its index is lower (every frame holds a mask still in m_masks, which
    // keeps the masks of the open elements): a chain of outer masks only goes down, and ends.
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

    bool malformed();

    // A paint of a pattern is drawn as a plain fill or line: its tiles are left out.
    void notePatterns(const SvgStyle& s);

    // The cascade: presentation attributes, then the sheets' rules, then the style attribute.
    void computeStyle(Bytes name, AttributeSource& at, const SvgStyle& parent, SvgStyle& style, SvgOwn& own);

    // The element built is done: cut to the clip in force, then ended.
    void endDrawing(const Frame& f);

    // The masks in force from `index` outwards were not applied: each is named once.
    void tellMasks(int index);

    // Frame f (a copy of its parent's, pushed on m_stack next) of an element of the opacity,
    // fill-opacity and stroke-opacity given by `own` and f's style.
    void fade(Frame& f, const SvgOwn& own);

    // The opacities of the open elements from m_stack[index] outwards (Frame::faded) were not
    // applied: each element's is named once.
    void tellOpacity(int index);

    // A shape of frame f was drawn: a fill or a stroke it paints at part strength, which a shape
    // cannot carry, is named once for the element that gave it (each time where none is known).
    void tellPartStrength(const Frame& f);

    // Draws a kept element and its subtree as if it stood here.
    bool replay(const Node& n);

    // The recording of a kept path's data, made at its first use; null where the data is
    // malformed (read again, so that it fails as it does when read) or past what is kept.
    const PathRecording* recording(const Node& path);

    bool replayChildren(const Node& n);

    // The kept element of an id, or null (and a note) when there is none or it is in use above.
    // `kind` names what refers to it among what was left out.
    const Node* referred(const std::string& id, const char* what, const char* kind, bool& cycle);

    bool use(AttributeSource& at);

    // A symbol (or an svg) used: its view box fills the use's width and height.
    bool instance(const Node& symbol, AttributeSource& at);

    // The region of a clipPath for an element placed by f, cut by the clip in force around it:
    // its index in m_clips, the clip in force when the clipPath is missing, kClipRefused when the
    // file is refused.
    int clipRegion(uint32_t id, const Frame& f);

    // The markers of the path just drawn, at its corners.
    bool markers(const Frame f); // a copy: the stack grows below

    // The font of the style, or the nearest one that has the character.
    TextFont* faceFor(const std::shared_ptr<TextFont>& font, const SvgStyle& s, char32_t c);

    std::shared_ptr<TextFont> fontOf(const SvgStyle& s);

    // Where the picture `ref` is: its key among the pictures read (the data URI itself, or the
    // file's canonical path) and, for a file, that path; false, with a note, where nothing may be
    // read (a file outside the drawing's folder, a data URI without data).
    bool pictureSource(const QByteArray& ref, QByteArray& key, QString& file);

    // The bytes of a picture source: a data URI's data, or the file's when it is a regular file
    // (a FIFO or a device beside the drawing is never waited on). Empty, with a note, when there
    // is none.
    static QByteArray pictureBytes(const QByteArray& ref, const QString& file);

    // A picture read, or why it is not.
    struct Picture {
        SdkError read = kErrRead; // kErrRead: no bytes (told already)
        utils::Image pixels;
    };

    // The picture `ref` names, decoded once however often it is used (its uses share the pixels),
    // each use weighed before its pixels are decoded. Null when the drawing was refused.
    const Picture* picture(const QByteArray& ref);

    // A picture, placed and sized as the element says, joins the drawing.
    bool image(AttributeSource& at);

    // A picture whose pixels `pixels` places on the drawing joins it, through the masks in force.
    bool placePicture(const utils::Image& image, const Matrix& pixels, const Frame& f);

    // A filled shape under a mask of pictures, as a converted PDF page writes a stencil picture (an
    // image mask) or a soft mask's group in its colour: the picture the masks make of its paint
    // (at the fill's strength and the opacity in force), on the grid of the first picture of the
    // mask in force, cut to the clip in force. False, with nothing done, where that picture cannot
    // be read or gives no grid, or the shape has no area: the shape is then drawn as a shape.
    bool maskedShape(Bytes name, AttributeSource& at, const Frame& f, bool& drawn);

    // A mask on an element: the pictures it draws become the alpha of the pictures drawn under it.
    // A mask that draws anything else (or is missing, or is measured by a bounding box) is named
    // as left out, and what it is on comes in unmasked. False when the file is refused.
    bool useMask(uint32_t id, Frame& f);

    // What a mask draws, read once; null when it draws other than pictures or its mask-type is
    // not read.
    const MaskContent* maskContent(const Node& mask);

    // Whether the mask was not read for a mask-type not read, its own or an inner mask's.
    bool unreadType(const Node* mask) const;

    // The pictures of a mask's element into out, in the mask's coordinates, with the clip (-1 for
    // none), the opacity and the masks in force on the element there; false for anything else drawn, and past
    // the bounds (`budget` the elements that may still be read).
    bool gatherMask(const Node& n, const Matrix& m, int clip, double opacity, std::vector<InnerMask>& masks,
                    MaskContent& out, size_t depth, size_t& budget);

    // gatherMask of an element drawn in the mask, placed by `placed`, under `opacity` (its own too).
    bool gatherDrawn(const Node& n, const Matrix& placed, int clip, double opacity, std::vector<InnerMask>& masks,
                     MaskContent& out, size_t depth, size_t& budget);

    // A mask's pictures read and placed on a masked picture's pixels: each with its clip (in the
    // mask's coordinates) and the masks inside the mask in force on it.
    struct PaintedMask {
        const MaskContent* content = nullptr;
        QTransform toPicture; // the mask's coordinates to the masked picture's pixels
        struct Item {
            const utils::Image* image;
            QTransform toPicture; // its pixels to the masked picture's
            int clip;
            double opacity;
            std::vector<PaintedMask> masks;
        };
        std::vector<Item> items;
    };

    static QTransform qtTransform(const Matrix& a);

    // A region of m_clips as a path in the coordinates it was read in.
    static QPainterPath clipPath(const ClipperLib::Paths& region);

    // The pictures of `content` read and placed, the mask's coordinates going to the masked
    // picture's pixels by `toPicture`: 1 when ready, 0 when a picture cannot be read or placed
    // (told; the masks are then named), -1 when the drawing is refused.
    int paintedMask(const MaskContent& content, const QTransform& toPicture, PaintedMask& out);

    // The share of each pixel of `band` that shows through `mask` (painted alike): by the mask's
    // type, the luminance of its paint (by its weights) times its alpha, or its alpha. `band`
    // premultiplied, or (`alphaOnly`) only its alpha.
    static void applyMask(const QImage& mask, const MaskContent& content, QImage& band, int rows, bool alphaOnly);

    // Paints a mask's pictures on `band` (the masked picture's rows from `top`, cleared by the
    // caller), each through its clip and the masks inside the mask on it. False when a band for
    // those does not fit in memory.
    bool paintMask(const PaintedMask& mask, QImage& band, int top);

    // The picture (w x h pixels, placed on the drawing by `pixels`) as the masks in force from
    // `index` outwards show it: each mask's pictures painted on its pixels, the luminance of what
    // they paint (times its alpha) or its alpha, by the mask's type, the share of each pixel that
    // shows. The picture is kept as it is, the mask named, where a mask's picture cannot be read
    // or the masks pass their bound. False when the drawing is refused, or the masked copy does
    // not fit in memory (the picture is then left out, told).
    bool maskPicture(int index, const Matrix& pixels, utils::Image& masked);

    // The picture's alpha times `opacity`. False when the drawing is refused, or the faded copy
    // does not fit in memory (the picture is then left out, told).
    bool fadePicture(double opacity, utils::Image& picture);

    // A picture's copy that does not fit in memory: the picture is left out, and told.
    bool pictureOutOfMemory();

    // The lengths of a list attribute ("x", "dx" ...) into out, up to the first that is none
    // (at most as many as a drawing's segments: no text holds more characters).
    static void lengthList(AttributeSource& at, const char* key, std::vector<double>& out);

    bool startText(AttributeSource& at, const SvgOwn& own);

    // A text that wraps in a box of its own, as SVG 2 writes it: in a rectangle (shape-inside,
    // less its padding) or in lines of a width from its x and y (inline-size). Its lines break as
    // a flowed text's do, placed by its text-anchor. False, with the form named among what was
    // left out, for a shape other than a rectangle: the text is then laid out on one line.
    bool startBox(AttributeSource& at, const SvgOwn& own);

    // The places a text or tspan gives its characters, one value a character in each list: the
    // first character of the element takes the first values, the next the next ones. A
    // character takes the values of the innermost element that has one for it.
    bool textPosition(AttributeSource& at);

    // The value for the next character of list k (x, y, dx, dy), if an element gives one.
    bool placeValue(int k, double& out) const;

    // The space due before the next character, placed now.
    void flushSpace(const Frame& f);

    // The next character of the text at its place: an absolute x or y starts a new chunk
    // (aligned on its own).
    void addCharacter(TextFont& font, char32_t c, const Frame& f);

    void place(TextFont& font, char32_t c, double size, const Matrix& m, bool shown);

    // The chunk laid out is moved to its anchor.
    void endChunk();

    bool startFlow();

    // An element inside a flowed text: its region (the first rectangle of flowRegion), its
    // paragraphs and spans. Anything else there draws nothing.
    bool flowElement(Bytes name, AttributeSource& at);

    // Hangul syllables and jamo.
    static bool isHangul(char32_t c);

    // Where a line may break before each character of `chars` (and after the last), by Unicode
    // line breaking as Qt's own layout breaks text: after spaces, between Chinese or Japanese
    // characters but not before a closing mark. Korean, which separates its words by spaces,
    // breaks between words as Qt's layout tailors it: its letters count as letters of a word.
    template <class Character> static std::vector<bool> lineBreaks(const std::vector<Character>& chars);

    // The paragraphs of a flowed text laid out in its rectangle: white space collapsed, lines
    // broken where Unicode line breaking allows before what would pass the right edge (spaces
    // ending a line take no room), each line as high as
    // line-height times the font size (1.25 when normal) with the baseline where CSS puts it
    // (half the room left over above the font's ascent); lines below the rectangle are left out.
    void endFlow(const Frame& root);

    // The glyphs of the text become one element.
    void endText(const Frame& f);

    // The root's viewBox and size give millimetres; y is turned up.
    bool root(Bytes name, AttributeSource& at);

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

} // namespace sdk::vecimport
