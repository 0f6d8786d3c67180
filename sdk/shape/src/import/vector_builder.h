#pragma once

// The drawing the vector readers produce: elements (one per source object: an SVG shape, a DXF
// entity, a plotter stroke) of Bezier paths in millimetres, y up. Each reader fills a builder; the
// builder becomes the group of polylines and Beziers that the import hands out.
//
// The builder holds every import to the bounds of ShapeMgr: a file that would pass one is refused
// whole, long before it could take the memory, whatever the format.

#include "param/Geometry.h"
#include "shape/ShapeList.h"
#include "shape/ShapeMgr.h"
#include "utils/SdkError.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class GroupEntity;
class ImageEntity;

namespace sdk::vecimport {

using Matrix = Matrix2dConcept<double>;

class Builder {
public:
    // Every point given below passes through this matrix first.
    Matrix matrix;

    void moveTo(PointF2d p);
    void lineTo(PointF2d p);
    void quadTo(PointF2d c, PointF2d p);
    void cubicTo(PointF2d c1, PointF2d c2, PointF2d p);
    // Elliptic arc about `centre` with radii rx, ry, the ellipse turned by `rotation` (radians);
    // from angle `start` over `sweep` (radians, positive counter-clockwise in the source frame).
    // Starts a new path at the arc's start unless the current point is already there. Drawn in
    // cubic pieces as bulgeTo draws a circle's, on the circle the ellipse is an image of.
    void arc(PointF2d centre, double rx, double ry, double rotation, double start, double sweep);
    // The circular arc from the current point to `to` of `bulge`, tan(sweep / 4), positive
    // counter-clockwise (a straight segment for a bulge of nothing). Its ends are exact, and its
    // cubic pieces lie within Canvas2d::kFinestTolerance of the arc once mapped by the matrix.
    void bulgeTo(PointF2d to, double bulge);
    // Closes the current path (a straight closing edge when its ends differ).
    void close();
    // A point of its own (a path of one place, drawn as a point shape); its element holds nothing else.
    void point(PointF2d p);
    // The current point in source coordinates (before the matrix).
    PointF2d current() const { return m_current; }
    bool hasCurrent() const { return m_hasCurrent; }
    // Ends the element being built; empty paths are dropped.
    void endElement();
    // Forgets the element being built.
    void dropElement();

    size_t elementCount() const { return m_elements; }
    // Segments taken so far, those of the element being built included.
    size_t segmentCount() const { return m_segments; }

    // Set on a builder of its own, it only counts the segments given it (within the bound, the
    // coordinates unchecked, nothing kept): what one copy of something would add, found before
    // any copy is made.
    bool countOnly = false;
    // Counts `n` segments made elsewhere (copies known to add that many) as a counting builder.
    void countSegments(double n);

    // A corner of the element being built, in source coordinates, with the directions in which
    // its segments arrive and leave (zero where there is none): where markers go.
    struct Vertex {
        PointF2d p;
        PointF2d in;
        PointF2d out;
    };
    // When set, the corners of what is built are appended here.
    std::vector<Vertex>* vertices = nullptr;

    // Cuts the element being built to `clip` (a region in Clipper units of kClipUnitsPerMm, read
    // non-zero): as an area when `area` (what its paths enclose), else as lines along its paths.
    // Curves become straight pieces first.
    void clipElement(const ClipperLib::Paths& clip, bool area);
    // The area all the elements enclose (each path closed, read non-zero), in Clipper units.
    void region(ClipperLib::Paths& out) const;
    static constexpr double kClipUnitsPerMm = 10000.0;

    // Refuses the drawing with `err` from now on (a bound the reader keeps).
    void refuse(SdkError err) { fail(err); }
    // The copies a block insertion or a use may make in all (ShapeMgr::vectorMaxCopies of what
    // the drawing may cost), and the refusal, with kErrTooMuchItems, of a drawing that would make
    // more; a reader counts them before it makes any.
    size_t maxCopies() const { return ShapeMgr::vectorMaxCopies(maxCostBytes); }
    void refuseCopies()
    {
        if (!failed())
            m_copiesRefused = true;
        fail(kErrTooMuchItems);
    }
    bool refusedForCopies() const { return m_copiesRefused; }

    // Notes one thing of the file of `kind` that is not drawn as the file draws it (the element
    // or entity name as the file writes it); the import tells the user.
    void leaveOut(const char* kind);
    // What was noted, by kind in the order first noted.
    const std::vector<std::pair<std::string, size_t>>& leftOut() const { return m_leftOut; }

    // A picture placed in the drawing after the elements so far; it costs a shape and its pixels
    // at ImageEntity::pictureCostBytes (each picture, however many share its pixels).
    void addPicture(std::shared_ptr<ImageEntity> picture);
    // False, and the builder failed with kErrMemoryNotEnough, when a picture costing `bytes` more
    // would pass maxCostBytes, or the drawing's pictures what a document's may cost
    // (ShapeMgr::documentMaxPictureBytes, so that what comes in can be saved): asked before its
    // pixels are decoded.
    bool pictureFits(double bytes);
    // Refused because its pictures would pass what a document's may cost.
    bool refusedForPictures() const { return m_picturesRefused; }
    // The folder of the file being read, where pictures beside it are looked for; empty for data
    // that comes from no file.
    std::string folder;
    // Set from another thread to stop the import: the builder then fails with kErrUserCancel at
    // the next segment or element, and a reader may ask through cancelled() between its own steps.
    const std::atomic<bool>* cancel = nullptr;
    // True (and the builder failed) once the import was cancelled. Asked at every segment.
    bool cancelled()
    {
        if (cancel && cancel->load(std::memory_order_relaxed))
            fail(kErrUserCancel);
        return m_error == kErrUserCancel;
    }

    // What the drawing would cost once it is shapes, drawn and saved (the rates of ShapeMgr beside
    // vectorMaxCostBytes); without `drawn`, leaving out the pieces its curves are drawn in.
    double costBytes(bool drawn = true) const
    {
        const Cost& c = m_cost;
        const double shapes = double(m_elements + m_pictures.size());
        const double points = c.linePoints + (drawn ? c.curvePieces : 0.0);
        return shapes * ShapeMgr::kVectorShapeBytes + c.paths * ShapeMgr::kVectorPathBytes
               + c.linePoints * ShapeMgr::kVectorLinePointBytes + c.curvePoints * ShapeMgr::kVectorCurvePointBytes
               + points * ShapeMgr::kVectorDrawnPointBytes + m_pictureBytes;
    }
    // What the drawing may cost (ShapeMgr::vectorMaxCostBytes of the file's size).
    double maxCostBytes = double(ShapeMgr::kVectorMaxCostBytes);
    // Once refused for its cost: what the drawing was found to need by then (at least this much).
    double neededBytes() const { return m_needed; }

    // Weighs what is about to be given before it is made: `paths` paths of `linePoints` points
    // of straight segments (their starts too) and `curvePoints` points of curves (control points
    // too), the pieces the curves are drawn in left out. Fails as the segments would once given
    // (kErrTooMuchItems past the count of segments, kErrMemoryNotEnough past the cost) and
    // returns false then: a long text is refused by its glyphs' points before it is laid out or
    // its glyphs kept.
    bool weighAhead(double paths, double linePoints, double curvePoints = 0);

    // kErrTooMuchItems once the drawing passed ShapeMgr::kVectorMaxSegments or maxCopies(),
    // kErrOutOfRange once a point (after the matrix) was not finite or beyond kVectorMaxCoordinate,
    // kErrMemoryNotEnough once it would cost more than maxCostBytes;
    // from then on the builder takes nothing more,
    // and a reader may stop early on seeing it.
    SdkError error() const { return m_error; }
    bool failed() const { return m_error != kErrSuccess; }

    // The group of the elements, centred on (0, 0) and named `name`; null and error() when a
    // bound was passed, null and kErrNoValidShape when nothing drawable was read.
    std::shared_ptr<GroupEntity> toGroup(const std::string& name, SdkError& err);

private:
    // A list in blocks: growing never moves the items (a drawing may hold millions of segments),
    // and toGroup lets each block go once its shapes are made.
    template <class T> class BlockList {
    public:
        size_t size() const { return m_size; }
        void push(const T& s)
        {
            if (m_next == m_end)
                nextBlock();
            *m_next++ = s;
            ++m_size;
        }
        const T& operator[](size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
        T& operator[](size_t i) { return m_blocks[i / kBlock][i % kBlock]; }
        T& back() { return (*this)[m_size - 1]; }
        // Keeps the first n items.
        void truncate(size_t n)
        {
            if (n >= m_size)
                return;
            m_size = n;
            m_next = m_end = nullptr; // found again at the next push
        }
        // Frees the blocks wholly before item n (they are read no more).
        void releaseBefore(size_t n)
        {
            for (; m_released < n / kBlock && m_released < m_blocks.size(); ++m_released)
                m_blocks[m_released].reset();
        }
        void clear()
        {
            m_blocks.clear();
            m_size = m_released = 0;
            m_next = m_end = nullptr;
        }

    private:
        // Points the place of the next item at item m_size, making its block where there is none.
        void nextBlock()
        {
            const size_t block = m_size / kBlock;
            if (block == m_blocks.size())
                m_blocks.emplace_back(new T[kBlock]);
            m_next = m_blocks[block].get() + m_size % kBlock;
            m_end = m_blocks[block].get() + kBlock;
        }

        // Blocks of some 32 KiB: small enough to come from the heap, whose freed blocks the
        // shapes then reuse, and to leave little unfreed behind the last shape made.
        static constexpr size_t blockItems()
        {
            size_t n = 1;
            while (n * 2 * sizeof(T) <= 32768)
                n *= 2;
            return n;
        }
        static constexpr size_t kBlock = blockItems();
        std::vector<std::unique_ptr<T[]>> m_blocks;
        size_t m_size = 0;
        size_t m_released = 0; // blocks freed so far, from the first
        // Where item m_size goes, and the end of its block (both null when not known: found at
        // the next push).
        T* m_next = nullptr;
        T* m_end = nullptr;
    };
    // A run of segments. Its points are a run of m_points: the start, then for each segment its
    // degree's points (control points, then the end); a point of its own is one segment of degree
    // 0 and its one point.
    struct Path {
        size_t firstPoint;
        size_t firstSeg;
        uint32_t count; // at most ShapeMgr::kVectorMaxSegments
        bool closed;
        bool endsElement; // the last path of its element
    };
    // Reads the segments of a path in order: at(k) is point k of the current segment (0 its
    // start), degree() its degree.
    class SegReader {
    public:
        SegReader(const Builder& b, const Path& p)
            : m_b(b)
            , m_seg(p.firstSeg)
            , m_point(p.firstPoint)
        {
        }
        int degree() const { return m_b.m_degrees[m_seg]; }
        PointF2d at(int k) const { return m_b.m_points[m_point + size_t(k)]; }
        void next()
        {
            m_point += size_t(degree());
            ++m_seg;
        }

    private:
        const Builder& m_b;
        size_t m_seg;
        size_t m_point; // the current segment's start
    };

    // Appends a segment from the current point (mapped) to the given source points; the last one
    // becomes the current point.
    void addSegment(int degree, const PointF2d* points);
    // The circular arc of `bulge` from a (the current point once mapped by `frame`) to b, both in
    // `frame`'s coordinates, which `frame` maps into the source's: cubic pieces of at most a
    // quarter turn, halved until each lies within the finest drawing tolerance of the arc after
    // `frame` and the matrix (at most 2^12 pieces).
    void arcInFrame(PointF2d a, PointF2d b, double bulge, const Matrix& frame);
    // That arc in 2^depth cubic pieces of equal sweep.
    void arcPieces(PointF2d a, PointF2d b, double bulge, int depth, const Matrix& frame);
    void fail(SdkError err);
    // Forgets the paths of the element being built.
    void truncateElement();
    // Path i as points (final coordinates), curves in straight pieces.
    void flatten(size_t path, std::vector<PointF2d>& out) const;
    // Appends a path of straight segments in final coordinates to the element being built.
    void addFinalPolyline(const std::vector<PointF2d>& points, bool closed);
    // The element of paths [first, last) as a polyline (straight segments only, all paths closed
    // or all open) or a Bezier shape; an element the entity refuses is left out.
    void addMember(size_t first, size_t last, ShapeList& members) const;

    // What the kept segments cost: the points kept, and for the curves the pieces they will be
    // drawn in (halving a curve until it is within the finest smoothing). Taken back with the
    // element being built when it is dropped.
    struct Cost {
        double paths = 0;
        double linePoints = 0; // points of straight segments and of points of their own
        double curvePoints = 0; // points of curves, control points included
        double curvePieces = 0;
    };
    void countCost(int degree, const PointF2d* p);
    // Fails with kErrMemoryNotEnough when a picture costing `bytes` more would take the drawing's
    // pictures past what a document's may cost.
    bool picturesPastDocument(double bytes);
    // Fails with kErrMemoryNotEnough once what is kept costs too much. Asked at every segment.
    bool keptCostTooHigh()
    {
        if (failed())
            return true;
        const double cost = costBytes();
        if (cost <= maxCostBytes)
            return false;
        m_needed = cost;
        fail(kErrMemoryNotEnough);
        return true;
    }
    Cost m_cost;
    Cost m_elementCost; // at the start of the element being built

    // Kept as segments until toGroup (a refused drawing never pays for its shapes), all in one
    // list: an element is a run of paths, a path a run of segments. A segment takes a byte and
    // the points it adds (16 bytes a straight one): five million of them some 85 MB.
    BlockList<PointF2d> m_points;
    BlockList<uint8_t> m_degrees;
    BlockList<Path> m_paths;
    // Each picture with the number of elements before it.
    std::vector<std::pair<size_t, std::shared_ptr<ImageEntity>>> m_pictures;
    double m_pictureBytes = 0; // what they cost
    bool m_picturesRefused = false; // past what a document's pictures may cost
    bool m_copiesRefused = false; // past maxCopies()
    size_t m_elements = 0; // finished
    size_t m_elementPaths = 0; // where the element being built starts in m_paths
    size_t m_elementSegs = 0; // ... in m_degrees
    size_t m_elementPoints = 0; // ... and in m_points
    size_t m_segments = 0;
    double m_needed = 0; // bytes, once refused for the cost
    SdkError m_error = kErrSuccess;
    std::vector<std::pair<std::string, size_t>> m_leftOut;
    PointF2d m_current;
    PointF2d m_start;
    bool m_hasCurrent = false;
    bool m_open = false; // a path is being extended
};

// The readers. Each leaves nothing in the builder that matters on failure (the caller drops it).
// kErrParser for malformed content, kErrReachEof for a file cut short, kErrContentNotSupported for
// a kind of file the reader cannot read.
SdkError readSvg(const char* data, size_t size, Builder& out);
// The SVG reader with Qt's XML reader alone, which readSvg falls back on for what is not plain
// UTF-8 XML; the two give the same for any file.
SdkError readSvgWithQt(const char* data, size_t size, Builder& out);
SdkError readDxf(const char* data, size_t size, Builder& out);
SdkError readHpgl(const char* data, size_t size, Builder& out);
SdkError readAi(const char* data, size_t size, Builder& out);

// Number parsing shared by the readers, the same under any C locale: the whole text must be a
// finite number (in the form strtod reads in the "C" locale). parseNumber also allows blanks at
// either end and takes at most 64 characters; readDecimal allows white space before the number
// and takes any length.
bool parseNumber(const char* begin, const char* end, double& value);
bool readDecimal(const char* begin, const char* end, double& value);

} // namespace sdk::vecimport
