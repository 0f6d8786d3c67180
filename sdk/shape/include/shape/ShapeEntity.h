#pragma once

#include "param/Geometry.h"
#include "param/ShapeRecords.h"
#include "shape/ShapeList.h"
#include "utils/Json.h"
#include "utils/Prefetch.h"
#include "utils/SdkError.h"
#include "utils/Uuid.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DocEntity;
class ShapeMgr;
class ShapeReading;
namespace utils {
class JsonRecordWriter;
}

namespace sdk::detail {

// A value shared between shapes and their copies and never changed in place (a change makes a new
// one): one pointer where a shared_ptr takes two, in each of an imported drawing's many thousand
// shapes.
template <class T> class SharedConst {
public:
    explicit SharedConst(const T& value)
        : m_node(new Node {value, {1}})
    {
    }
    SharedConst(const SharedConst& other) noexcept
        : m_node(other.m_node)
    {
        m_node->refs.fetch_add(1, std::memory_order_relaxed);
    }
    SharedConst& operator=(const SharedConst& other) noexcept
    {
        SharedConst copy(other);
        std::swap(m_node, copy.m_node);
        return *this;
    }
    ~SharedConst()
    {
        if (m_node->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_node;
    }
    const T& operator*() const { return m_node->value; }
    const T* operator->() const { return &m_node->value; }

private:
    struct Node {
        T value;
        std::atomic<long> refs;
    };
    Node* m_node; // never null
};

} // namespace sdk::detail

// The user data of a shape: a typed JSON object saved with the document.
using Variant = utils::JsonObject;

// The kind of a shape, stored in documents. Kinds without a class (1, 10, 17, 18, 21, 23 and any
// unknown number) load as UnknownEntity.
enum ShapeType : uint8_t {
    kShapeCircle = 1,
    kShapeBezier = 2,
    kShapeEllipse = 3,
    kShapePolyline = 4,
    kShapeRectangle = 5,
    kShapePolygon = 6,
    kShapeText = 7,
    kShapeBarcode = 8,
    kShapeQRcode = 9,
    kShapeLemniscate = 10,
    kShapeImage = 11,
    kShapeInput = 12,
    kShapeOutput = 13,
    kShapeTimer = 14,
    kShapeAxis = 15,
    kShapeSpiral = 16,
    kShapeNurbs = 19,
    kShapePoint = 20,
    kShapeGroup = 22,
    kShapeSection3D = 68,
};

// What a document counts of changes made to its shapes in place, for the canvases that show it:
// each document has its own, so an edit in one document moves no other document's counts.
class ShapeTurns {
public:
    // The turns of an owned shape's fill on or off in place (a new fill, or a copy of another
    // shape's content over it): unchanged, no such fill of the document's shapes was turned on or
    // off since it was read. A fill's pens or lines changed alone (the marking panel gives every
    // fill its shape's pen back after a run) turn nothing, nor do shapes of no document (a copy
    // made for an undo record, a clipboard's), which no canvas shows.
    uint64_t fills() const { return m_fills.load(std::memory_order_relaxed); }

private:
    friend class ShapeEntity;
    std::atomic<uint64_t> m_fills {0};
};

// The base of every shape. A shape holds its local geometry (in its own coordinates) and a matrix
// that places it; its logic path is the local geometry mapped by the matrix, in document
// millimetres, cached and rebuilt when the content, the matrix or the global smoothing changed.
//
// Identity: a shape is bound to the program's objects by address. Copy assignment between two
// shapes of one class copies the content and keeps the target's address, uuid, owner and selection
// flag, so a document can apply an edited clone to the live object and undo into it.
//
// Shapes are not thread-safe: one thread uses a shape at a time.
class ShapeEntity : public utils::Uuid {
public:
    virtual ~ShapeEntity();

    ShapeType type() const { return m_type; }

    // The document that holds this shape (set and cleared by the document library), or null,
    // and that document's counts of changes to its shapes.
    DocEntity* owner() const { return m_owner; }
    void setOwner(DocEntity* doc, ShapeTurns* turns)
    {
        m_owner = doc;
        m_ownerTurns = doc ? turns : nullptr;
    }

    const std::string& getName() const { return m_name; }
    void changeName(const std::string& name);

    // Selection is view state: not saved, not copied by assignment, not counted in revision().
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // Counts the turns of every shape's selection flag in the process: whoever keeps the count
    // knows whether any flag has turned since (a selection kept aside is still the selection).
    static uint64_t selectionTurns();
    // Turns the selection flags of many shapes (a select-all of a large document), each turn
    // counted in selectionTurns as setSelected counts it, but all of them at once when the batch
    // ends: a change of the shared count per shape costs more than the flag itself and keeps the
    // walk from asking for the shapes ahead. Nobody may read the count while the batch runs (a
    // document turns its flags under its lock, and announces them after).
    class SelectionBatch {
    public:
        SelectionBatch() = default;
        SelectionBatch(const SelectionBatch&) = delete;
        SelectionBatch& operator=(const SelectionBatch&) = delete;
        ~SelectionBatch() { finish(); }
        // Whether the shape's flag turned.
        bool turn(ShapeEntity& shape, bool selected)
        {
            if (shape.m_selected == selected)
                return false;
            shape.m_selected = selected;
            ++m_turned;
            return true;
        }
        // Asks the processor for the flag of a shape the walk comes to soon.
        static void ahead(const ShapeEntity& shape) { utils::prefetch(&shape.m_selected); }
        // Counts the turns so far (before anyone hears of them).
        void finish();

    private:
        uint64_t m_turned = 0;
    };
    // The last revision stamp handed to any shape in the process: unchanged, no shape's content,
    // geometry or placement changed since it was read.
    static uint64_t lastStamp();
    // Builds ahead the marking geometry of a long list of shapes: the hatched rectangles, ellipses
    // and polygons that share nothing with another shape on several threads (the rest are left to
    // build when asked). Each then holds what its own getLogicPath() would have made.
    static void prepareLogicPaths(const ShapeList& shapes);

    // Pens 0-31; higher numbers are kept (and marked with pen 0).
    uint8_t getPenNo() const { return m_penNo; }
    void changePenNo(uint8_t pen);

    // User data, writable in place; in-place changes show in revision(). Handed out writable, it
    // takes a new user-data stamp (a write may follow).
    Variant& getUserData();
    const Variant& getUserData() const { return m_userData; }
    void changeUserData(const Variant& data);
    // Differs between any two moments between which the user data may have changed (set, read
    // from a record, handed out writable); copies of the same data may share it. While it stays,
    // a reader knows the data is as it read it, without reading the data again.
    uint64_t userDataStamp() const { return m_userDataStamp; }

    const Matrix2dConcept<double>& getMatrix() const { return m_matrix; }
    // kErrIllegalParam for a matrix with a non-finite number, no inverse or an overflowing
    // determinant (the shape stays as it was): a collapsed placement would lose the geometry.
    SdkError changeMatrix(const Matrix2dConcept<double>& matrix);

    const FillParam& getFillParam() const { return *m_fill; }
    void changeFillParam(const FillParam& fill);
    virtual ArrayParam getArrayParam() const { return *m_array; }
    virtual void changeArrayParam(const ArrayParam& array);

    // Ids of the data sources the shape's content comes from (kept by every kind, used by the
    // readable ones).
    const std::vector<std::string>& getDataSources() const;
    void changeDataSources(const std::vector<std::string>& ids);

    // False for the icon kinds (axis, timer, input, output).
    virtual bool isRealShape() const { return true; }
    // True for kinds with a closed outline that a hatch can fill.
    virtual bool supportFill() const { return false; }
    // Marks the fill hatch for recomputation (the logic path is rebuilt on next use).
    void setFillPathDirty(bool dirty = true);

    // Content of readable kinds; others return an empty text and kErrIllegalShapeType.
    virtual std::wstring getContent(int index = 0) const;
    virtual SdkError changeContent(const std::wstring& content, int index = 0);

    // Members of a group; empty for other kinds.
    virtual ShapeList getSubShapeList() const;

    // Rebuilds the logic path now: 0, or the generation error with the cache left empty.
    SdkError generateLogicPath();
    // The logic path in document millimetres, rebuilt first when it is stale. The reference stays
    // valid until the shape (or the smoothing) changes; keep a copy to hold it longer.
    const MultiPathsConcept& getLogicPath() const;
    void fetchLogicPath(MultiPathsConcept& out) const;
    // The size of the logic path's marked geometry: its line paths (kind 1) that hold points, their
    // points, and the points of its dot paths (kind 2). Kept with the path, so a job can size its
    // list without walking every shape's paths first.
    struct MarkedSize {
        size_t lines = 0;
        size_t linePoints = 0;
        size_t dots = 0;
    };
    // The logic path and its marked size, in one look at the cache.
    const MultiPathsConcept& getLogicPath(MarkedSize& size) const;
    // The logic path as the shape keeps it, group by group. A hatched shape away from the origin
    // keeps its hatch once, without the translation (a move only re-places the outline), and its
    // placed points are made as they are read: place() gives the very numbers getLogicPath()
    // holds. Readers of every shape (a job, the canvas) read this; getLogicPath() makes the whole
    // path once for a reader that wants it in one piece. Valid as long as getLogicPath()'s
    // reference would be.
    class LogicView {
    public:
        // A whole path, its points placed.
        explicit LogicView(const MultiPathsConcept& whole)
            : m_whole(&whole)
            , m_placedPath(&whole)
            , m_placed(&whole.groups)
        {
        }
        // The placed groups of a path whose hatch groups (from `hatchAt` on) are kept apart.
        LogicView(const MultiPathsConcept& placed, const std::vector<PathsConcept>* hatch, size_t hatchAt,
                  double shiftX, double shiftY)
            : m_placedPath(&placed)
            , m_placed(&placed.groups)
            , m_hatch(hatch && !hatch->empty() ? hatch : nullptr)
            , m_hatchAt(hatchAt)
            , m_shiftX(shiftX)
            , m_shiftY(shiftY)
            , m_shifted(m_hatch && !Matrix2d::fromTranslate(shiftX, shiftY).isIdentity())
        {
        }
        // The path itself, for a view of a whole path (null for one of a hatch kept apart).
        const MultiPathsConcept* wholePath() const { return m_whole; }
        // The groups kept placed: the whole path, or all of it but a hatch kept apart.
        const MultiPathsConcept& placedPath() const { return *m_placedPath; }
        size_t size() const { return m_placed->size() + (m_hatch ? m_hatch->size() : 0); }
        // Group `i` of the logic path; its points want place() when shifted(i).
        const PathsConcept& group(size_t i) const
        {
            if (!m_hatch || i < m_hatchAt)
                return (*m_placed)[i];
            if (i < m_hatchAt + m_hatch->size())
                return (*m_hatch)[i - m_hatchAt];
            return (*m_placed)[i - m_hatch->size()];
        }
        bool shifted(size_t i) const { return m_shifted && isHatch(i); }
        // Whether group `i` is one of a hatch kept apart.
        bool isHatch(size_t i) const { return m_hatch && i >= m_hatchAt && i < m_hatchAt + m_hatch->size(); }
        // A point of a shifted group where the logic path holds it.
        PointF2d place(const PointF2d& p) const { return shift().map(p); }
        // The translation that places the hatch groups (that of the shape's matrix).
        Matrix2d shift() const { return Matrix2d::fromTranslate(m_shiftX, m_shiftY); }
        PointF2d point(size_t i, const PointF2d& p) const { return shifted(i) ? place(p) : p; }
        // True when every group's points are read as they are (no group is shifted).
        bool isWhole() const { return !m_shifted; }
        // Calls f(group, shifted) for every group in order.
        template <class F> void forEachGroup(F&& f) const
        {
            for (size_t i = 0; i < size(); ++i)
                f(group(i), shifted(i));
        }

    private:
        const MultiPathsConcept* m_whole = nullptr;
        const MultiPathsConcept* m_placedPath = nullptr;
        const std::vector<PathsConcept>* m_placed = nullptr;
        const std::vector<PathsConcept>* m_hatch = nullptr;
        size_t m_hatchAt = 0;
        double m_shiftX = 0.0, m_shiftY = 0.0;
        bool m_shifted = false;
    };
    // The view of the logic path (rebuilt first when stale), and its marked size when asked.
    LogicView logicView(MarkedSize* size = nullptr) const;
    // The logic path of a group without a fill or an array of its own, a member at a time: f is
    // called for each member in order with a view of that member's groups of the group's logic path
    // (the very numbers getLogicPath() holds), valid during the call; f returns false to stop. The
    // group's path is not made, nor kept is the path of a member not built yet (made for the call
    // alone): a drawing of many members is drawn and picked without holding its geometry. False
    // (f never called) for any other shape.
    bool forEachMemberPath(const std::function<bool(const LogicView&)>& f) const;
    // The same for the members at the ascending positions `which` alone (positions beyond the
    // members are left out): a look at a few members of a large drawing visits only those.
    bool forEachMemberPath(const std::vector<uint32_t>& which, const std::function<bool(const LogicView&)>& f) const;
    // The same (all members when `which` is null) as a view shows them: the curves of members
    // made from their own few numbers flattened to `tolerance` (where the group's path lies, the
    // member's matrix and the group's counted) where that is coarser than the smoothing tolerance
    // of the member's own path, made for the call alone. What is marked never reads these.
    bool forEachShownMemberPath(const std::vector<uint32_t>* which, double tolerance,
                                const std::function<bool(const LogicView&)>& f) const;
    // The points the shape keeps for its logic path: those of its placed groups and of a hatch
    // it keeps apart (counted once, shared or not), without the whole path getLogicPath() makes.
    size_t keptLogicPoints() const;
    // Hints for a walk over many shapes (a job's), which would otherwise wait on memory for each
    // in turn: stage 0 asks the processor for the shape's own record; stage 1, once that has come,
    // for what getUserData() and getLogicPath() read first; stage 2 for the whole record, its
    // matrix and stamps (what a move reads and writes).
    void prefetch(int stage) const;
    // Takes what a copy of this shape (clone()) built since it was made, when this shape is
    // still as the copy was and has not built it itself, so that it is not built twice: a job
    // built from copies on another thread hands back its paths and hatches. Members of a group
    // take their copies'. The copy's cache is then shared, and never written again by either.
    // Call it on this shape's thread once nothing builds the copy any more. Counts the shapes
    // (members included) that took a cache.
    size_t keepBuiltPaths(const ShapeEntity& copy);
    // Whether another shape (a copy) may share the cached paths: they are then read-only, and a
    // change of this shape builds or moves into a cache of its own.
    bool logicPathShared() const;
    // True when the next getLogicPath() rebuilds.
    bool isLogicPathDirty() const;
    // Forces a rebuild on next use (after a change the shape cannot see, e.g. a font file).
    void setLogicPathDirty();
    // The error of the last build (0 when it succeeded).
    SdkError logicPathError() const { return m_lastError; }
    // The local geometry before the matrix (no fill, no array copies).
    MultiPathsConcept getLocalPath() const;
    // The outline in document millimetres: the marked paths (kind 1) of the shape's own geometry,
    // for a group those of every member; no hatch, no array copies. Its closed paths are the
    // region a fill hatches.
    std::vector<PathF2d> getOutlinePaths() const;
    // That region as rings in document millimetres: the closed outline paths read even-odd, for a
    // group the union of its members' regions.
    std::vector<std::vector<PointF2d>> getFillRegion() const;

    // Bounds of the logic path without kinds 16 and 17; the default rectangle when empty.
    Rect2dConcept getRange() const;
    // The extremes of a range made of one path, before the translation. While formStamp() stays,
    // getRange() at a translation of which neither part is zero is rangeAt(span, tx, ty), the
    // very numbers: a moved view of the shape keeps its range without reading the shape again.
    // False when the range is not one path's, or not known so.
    struct RangeSpan {
        double minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    bool rangeSpan(RangeSpan& out) const;
    static Rect2dConcept rangeAt(const RangeSpan& span, double tx, double ty);
    // The point that placing moves: the centre of the range.
    virtual PointF2d getAnchorPoint() const;
    // atan2(m1, m0) of the matrix in degrees.
    double getRotatedAngle() const;

    // Transforms applied to the matrix (after it), in place. A non-finite argument, a zero scale
    // factor or a shear tangent beyond 1e6 gives kErrIllegalParam and changes nothing.
    SdkError translate(double dx, double dy);
    SdkError scaleEx(double sx, double sy, PointF2d base); // negative factors mirror
    SdkError rotateEx(double sinA, double cosA, PointF2d centre); // the angle given by its sine and cosine
    SdkError rotate(double degrees, PointF2d centre); // counter-clockwise
    SdkError shearEx(double tanX, double tanY, PointF2d centre); // x += tanX * y, y += tanY * x
    // flipY negates y (vertical mirror), flipX negates x (horizontal mirror), about the point.
    SdkError mirror(bool flipY, bool flipX, PointF2d centre);
    // Any affine transform applied after the matrix.
    SdkError transform(const Matrix2dConcept<double>& t);
    // Whether transform() takes the matrix at all (finite, not flat): a caller applying one to
    // many shapes checks it once.
    static bool acceptsTransform(const Matrix2dConcept<double>& t);

    // A deep copy of the same class: content, selection flag and caches (shared, and read-only
    // from then on for both: the copy may go to another thread); no owner. keepId false gives the
    // copy (and the members of a group) new uuids.
    virtual ShapePtr clone(bool keepId) const = 0;

    // Copies the content of a shape of the same class (see the class comment); a shape of another
    // class is ignored. assign() says which happened: 0 or kErrTypeMismatch.
    ShapeEntity& operator=(const ShapeEntity& other);
    SdkError assign(const ShapeEntity& other);
    bool isSameClass(const ShapeEntity& other) const;

    // Changes with every change of content, matrix, user data or (for groups) members; equal
    // values mean equal states since the last look. Compare for (in)equality only.
    uint64_t revision() const;
    // The part of revision() the shape's own fields make, without its user data and members: an
    // edit that changes neither (a new matrix) changes revision() by as much as it changes this.
    uint64_t ownRevision() const { return m_revision; }
    // Changes whenever the logic path may change (content, matrix, fill, array, smoothing);
    // cheaper than revision() (user data is not looked at).
    uint64_t geometryStamp() const;
    // Changes whenever the logic path may change otherwise than by a move: content, the linear
    // part of the matrix, fill, array (with an array any move counts), smoothing. With equal
    // stamps, matrices that differ by their translation alone place the same path moved by it.
    uint64_t formStamp() const;
    // Changes whenever the path before the shape's own placement may change (content, smoothing);
    // never with the matrix alone: a scaled or turned shape places the same points otherwise.
    uint64_t localGeometryStamp() const;
    // Both stamps at once, for the cost of one.
    struct Stamps {
        uint64_t geometry = 0, form = 0;
    };
    Stamps stamps() const;

    // The document record of the shape: "type", "id", "name", "pen", "matrix", "user", then
    // "fill", "array", "dataSources" when they differ from the defaults, the keys of the kind,
    // "children" for groups, then every key the reader did not know.
    void save(utils::JsonObject& obj) const;
    // The record of save() written through `out` (a document's save): the same text, with a
    // group's members written one at a time rather than held as one tree. False once the writing
    // stopped.
    virtual bool saveStreamed(utils::JsonRecordWriter& out) const;
    // Reads a record written by save(): kErrIllegalShapeType when "type" is not this shape's,
    // kErrIllegalShape for a malformed record; on failure the shape is unchanged. With `reading`,
    // as one record of it (its pictures weighed with the reading's).
    SdkError load(const utils::JsonObject& obj);
    SdkError load(const utils::JsonObject& obj, const ShapeReading& reading);

protected:
    explicit ShapeEntity(ShapeType type, const std::string& name = std::string());
    // Copies everything but the owner (the uuid too: clone(false) renews it).
    ShapeEntity(const ShapeEntity& other);

    // Copies this class's content from `other` (same class); overrides call their base first.
    virtual void copyContent(const ShapeEntity& other);
    // After a copy construction: renews uuids when !keepId (groups pass it on to members).
    virtual void finishClone(bool keepId);

    // The local geometry of the kind, before the matrix.
    virtual SdkError buildLocalPath(MultiPathsConcept& out) const = 0;
    // The same with curves flattened to `tolerance` (kinds without curves ignore it).
    virtual SdkError buildLocalPathAt(MultiPathsConcept& out, double tolerance) const;
    // Bounds of points placed as a group's geometry holds them (by the shape's matrix, then the
    // group's), united path by path: the very numbers the group's built geometry would give.
    struct RangeFold {
        Matrix2dConcept<double> shape, group;
        Rect2dConcept range;
        std::vector<PointF2d> scratch; // for kinds that make their points on the way
        std::vector<RangeSpan>* spans = nullptr; // when set, each path's extremes in turn
        void add(const std::vector<PointF2d>& points, uint8_t kind);
        // Adds the Bezier path as its points flattened by `tolerance` would (closing it adds no
        // point outside): the very same bounds, flattening only the curves whose control points
        // reach outside the box of the path's end points.
        void addBezier(const BezierPath& path, double tolerance);

    private:
        void unite(double minX, double minY, double maxX, double maxY);
    };
    // Adds to `fold` the paths buildLocalPath would give, in its order, without building them;
    // false (nothing added) for kinds that cannot.
    virtual bool foldLocalRange(RangeFold& fold) const;

public:
    // The range a group under `groupMatrix` gets from getRange() (without an array or a fill of
    // its own), its members added one by one in their order: the very same number, each member
    // read while it is at hand (an import places the group it makes by its range, and reads each
    // member just made rather than all of them again afterwards).
    class MemberRange {
    public:
        explicit MemberRange(const Matrix2dConcept<double>& groupMatrix) { m_fold.group = groupMatrix; }
        void add(const ShapeEntity& member) { foldMember(member, m_fold); }
        Rect2dConcept range() const { return m_fold.range; }

    private:
        RangeFold m_fold;
    };

    // Whether the stamps change only with an edit of a shape (each edit takes a new stamp, so
    // lastStamp() unchanged means they are): false for a shape whose geometry follows values
    // from outside (a text of data sources).
    virtual bool stampsFollowEdits() const { return true; }

protected:
    // A stamp of everything the local geometry depends on; the cache is rebuilt when it changes.
    virtual uint64_t localStamp() const { return m_geomRevision; }
    // Marks the local geometry as changed (setters of the kinds call it).
    void geometryChanged();
    // Told after a change of the matrix alone, which took the stamps after `before` (what
    // lastStamp() was): nothing but the placement changed since.
    virtual void placedOnly(uint64_t /*before*/) { }

    // Writes the keys of the kind (after the common keys).
    virtual void saveFields(utils::JsonObject& obj) const;
    // save() with the keys of the kind written by `fields` in place of saveFields.
    void saveRecord(utils::JsonObject& obj, const std::function<void(utils::JsonObject&)>& fields) const;
    // Reads the kind's keys into this (fresh) shape; a malformed value gives kErrIllegalShape.
    virtual SdkError loadFields(const utils::JsonObject& obj);
    // loadFields as one record of `reading`: kinds that read pictures or records of their own
    // take it; the others read their keys alone.
    virtual SdkError readFields(const utils::JsonObject& obj, const ShapeReading& reading);
    // Appends the keys this kind reads (the rest go to the unknown keys kept for writing back).
    virtual void collectKeys(std::vector<std::string>& keys) const;

    ShapeType m_type;

private:
    // Adds a group's member to the group's range fold, as getRange() does for each.
    static void foldMember(const ShapeEntity& m, RangeFold& fold);
    // forEachMemberPath over every member (which null) or those at `which`.
    bool forMemberPaths(const std::vector<uint32_t>* which, const std::function<bool(const LogicView&)>& f,
                        double shownTolerance = 0.0) const;
    void ensureLogicPath() const;
    // The range after a change of the translation alone, from the kept geometry without placing
    // it; false when the cache cannot tell it exactly.
    bool movedRange(Rect2dConcept& out) const;
    // The cache with its paths' unplaced extremes made, when they tell the range at any
    // translation; else null.
    struct Cache;
    const Cache* spannedCache() const;
    // The hatch of the fill joined to the placed geometry (cached apart from the placement, so a
    // move does not hatch again).
    void applyFill(MultiPathsConcept& logic, const Cache* old, Cache& fresh) const;
    void appendOutline(const MultiPathsConcept& local, const Matrix2dConcept<double>& placement,
                       std::vector<PathF2d>& out) const;
    // The region a fill hatches: the closed outline paths read even-odd; a group unites those of
    // its members.
    std::vector<std::vector<PointF2d>> fillRegion(const MultiPathsConcept& local,
                                                  const Matrix2dConcept<double>& placement) const;
    void touch();
    void placementChanged();
    SdkError readCommon(const utils::JsonObject& obj);
    // load(); `fresh`, for a shape nobody sees yet and that is dropped on failure, reads in place
    // rather than into a copy first (a large document's open would otherwise copy every shape
    // once more).
    friend class ShapeMgr;
    SdkError loadRecord(const utils::JsonObject& obj, const ShapeReading& reading, bool fresh);

    // The small members next to m_type: an imported drawing holds many thousand shapes.
    bool m_selected = false;
    uint8_t m_penNo = 0;
    mutable SdkError m_lastError = 0;
    DocEntity* m_owner = nullptr;
    ShapeTurns* m_ownerTurns = nullptr;
    std::string m_name;
    Variant m_userData;
    Matrix2dConcept<double> m_matrix;
    // Shared between copies and with the default (most shapes never change them): an imported
    // drawing of many thousand shapes would otherwise hold as many copies of the default.
    sdk::detail::SharedConst<FillParam> m_fill;
    sdk::detail::SharedConst<ArrayParam> m_array;
    // What few shapes have, kept apart (null while both are empty).
    struct Rare {
        std::vector<std::string> dataSources;
        utils::JsonObject extra; // unknown keys of the record
    };
    std::unique_ptr<Rare> m_rare;
    Rare& rare();
    void dropRareIfEmpty();

    uint64_t m_revision = 0;
    uint64_t m_geomRevision = 0;
    uint64_t m_placementRevision = 0;
    uint64_t m_formRevision = 0;
    uint64_t m_userDataStamp = 0;

    // Caches, shared between copies until one of them changes (frozen once shared).
    mutable std::shared_ptr<const Cache> m_cache;
    // Freezes the cache (before it is shared) and gives it back.
    static const std::shared_ptr<const Cache>& frozenCache(const std::shared_ptr<const Cache>& cache);
};

// Shapes with real geometry.
class RealEntity : public ShapeEntity {
protected:
    using ShapeEntity::ShapeEntity;
};

// Process steps placed in the shape list (input, output, timer, axis): an icon of 5 mm, drawn as
// a frame (kind 3), never marked.
class VirtualEntity : public ShapeEntity {
public:
    bool isRealShape() const override { return false; }

    static constexpr double kIconSize = 5.0;

protected:
    using ShapeEntity::ShapeEntity;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
};

Q_DECLARE_METATYPE(ShapePtr)
