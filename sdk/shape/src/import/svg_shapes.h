#pragma once

// The geometry of SVG elements: numbers, lengths and transforms as the attributes write them, path
// data and the basic shapes drawn into a builder, and the placement of a view box.

#include "import/quick_xml.h"
#include "import/vector_builder.h"

#include <cstddef>
#include <vector>

namespace sdk::vecimport {

constexpr double kMmPerPx = 25.4 / 96.0;

// The white space of the attribute grammars (ASCII only).
bool isBlank(char c);

// A length with an optional unit, in user units (px); false for a malformed value.
bool parseLength(Bytes text, double& out, double percentBase = 0.0);

// A transform list: [,] name ( numbers ) ..., blanks around each part.
bool parseTransform(Bytes text, Matrix& out);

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

bool readNumbers(Bytes text, std::vector<double>& out);

// One drawing element; false for malformed attributes.
bool readElement(Bytes name, AttributeSource& at, Builder& b, std::vector<double>& numbers);

// Whether the element is a shape that can enclose an area.
bool isArea(Bytes name);

// The placement of a view box of `vb` (x, y, width, height) in a viewport of w x h by a
// preserveAspectRatio value (default "xMidYMid meet").
Matrix viewBoxMatrix(const std::vector<double>& vb, double w, double h, Bytes aspect);

// Elements that refer to elements (a use of a use of ...) stop this deep.
constexpr size_t kMostReferenceDepth = 64;

// Kept elements drawn inside each other (their subtrees through the uses) stop this deep: each
// level is a call, and the import may run on a thread of a small stack.
constexpr int kMostReplayDepth = 1024;

// Decodes one UTF-8 character at p (moving past it); U+FFFD for a bad sequence.
char32_t nextCodePoint(const char*& p, const char* end);

} // namespace sdk::vecimport
