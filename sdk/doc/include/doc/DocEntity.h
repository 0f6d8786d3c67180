#pragma once

#include "dataSource/DataSourceEntityList.h"
#include "doc/UndoInfo.h"
#include "param/Enums.h"
#include "param/Geometry.h"
#include "shape/DataSourceResolver.h"
#include "shape/ShapeList.h"
#include "utils/Image.h"
#include "utils/Path.h"
#include "utils/SdkError.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ColorMgr;
struct SeriOption;
namespace sdk::detail {
struct DocRecord;
struct DocStep;
} // namespace sdk::detail
namespace utils {
class JsonObject;
}

// The undoable document: the ordered shape list (first = bottom), the selection, the history
// of edits with action groups, and the announcements of every change.
//
// Identity: an entity keeps its address for as long as it is in the document. editShape copies
// the new content into the existing object, and undo and redo restore content into the same
// objects and re-insert removed objects themselves, so whoever binds to entities by address
// (the canvas) stays bound through any sequence of edits, undos and redos.
//
// Threads: every call locks the document's recursive mutex; announcements are delivered after
// it is released, on the calling thread, once per public call.
//
// Variable data: the document keeps a pool of data sources under their keys (uuids). Shapes
// name the sources of their content by key; the document resolves them for the readable shapes
// it holds, and saves the sources its shapes use with the file.
class DocEntity : public std::enable_shared_from_this<DocEntity>, public DataSourceResolver {
public:
    // Receives the document's announcements; the device interface installs one for the
    // program. An empty list announces a change of structure (shapes added, removed, reordered,
    // undo, redo); a non-empty list names shapes whose content changed.
    class Announcer {
    public:
        virtual ~Announcer() = default;
        virtual void docShapeChanged(std::shared_ptr<DocEntity> doc, const ShapeList& shapes) = 0;
        virtual void selectedShapeChanged(std::shared_ptr<DocEntity> doc) = 0;
        // The same announcement of named shapes with the list handed over, so that a receiver
        // that keeps or passes it on needs no copy (a move of everything names every shape). By
        // default, docShapeChanged.
        virtual void docShapesHandedOver(std::shared_ptr<DocEntity> doc, ShapeList&& shapes)
        {
            docShapeChanged(std::move(doc), shapes);
        }
    };
    // Process-wide; null switches announcements off. The announcer must outlive its installation.
    static void setAnnouncer(Announcer* announcer);
    static Announcer* announcer();

    static constexpr int kDefaultUndoLimit = 200;

    // The content of a shape at one moment, for the history: a copy of it, and the live objects
    // that were its group members then (all the way down). Undo and redo put those very objects
    // back, each with its content of that moment, so a member keeps its identity through edits
    // that replaced it (a replaced member that comes back as a copy would leave the original,
    // which earlier steps restore, out of the document).
    struct Snapshot {
        struct Member {
            ShapePtr live;
            std::vector<Member> members;
        };
        ShapePtr content;
        std::vector<Member> members;
    };

    DocEntity();
    virtual ~DocEntity();
    DocEntity(const DocEntity&) = delete;
    DocEntity& operator=(const DocEntity&) = delete;

    // Queries, in document order.
    ShapeList getShapeList() const;
    ShapeList getSelectedShapes() const;
    // The first of getSelectedShapes() without making the list; null when none is selected.
    ShapePtr firstSelectedShape() const;
    // The number of shapes, the shape at a position (null outside the list) and the position of
    // a shape (-1 when it is not in the document), without a copy of the list.
    size_t shapeCount() const;
    ShapePtr shapeAt(size_t index) const;
    int64_t indexOfShape(const ShapeEntity* shape) const;

    // Structure. Every call below is one undo step (or part of the open action group); shapes of
    // the list that are not in the document are ignored, and a list without any document shape
    // gives kErrNotFound and changes nothing.
    SdkError setShapeList(const ShapeList& order);
    // kErrMemoryNotEnough, adding nothing, when the document's pictures would pass what a
    // document may hold (see picturesFit); so does editShape with a new shape in another's place.
    SdkError addShape(const ShapeList& shapes);
    SdkError delShape(const ShapeList& shapes);
    // `oldShape` holds the one entity to change; `newShape` is a changed clone of it (or the
    // entity itself, when the caller changed it in place). The shape's data-source keys come from
    // `newShape`; every source of `sources` enters the pool under its key, a key already there
    // taking the new name and parameters, in the same undo step.
    SdkError editShape(const ShapeList& oldShape, ShapePtr newShape,
                       const DataSourceEntityList& sources = DataSourceEntityList());

    // What one document may hold: its pictures together ShapeMgr::documentMaxPictureBytes, its
    // file kMaxFileBytes (a larger file is refused when read, and never written). Pictures are
    // weighed wherever they come in; kErrMemoryNotEnough when the document's pictures, those of
    // `leaving` taken out and those of `adding` put in, would pass the allowance (a change that
    // adds no picture cost is never refused); the document is walked only for a change that does.
    static constexpr int64_t kMaxFileBytes = int64_t(1) << 30;
    static int64_t maxFileBytes(); // kMaxFileBytes unless a test set another
    static void setMaxFileBytesForTests(int64_t bytes); // 0 for kMaxFileBytes
    SdkError picturesFit(const ShapeList& adding, const ShapeList& leaving = ShapeList()) const;
    // What the document's pictures cost (ShapeMgr::picturesCostBytes).
    double picturesCostBytes() const;

    // Geometry, about the given centre or the centre of the list's range.
    SdkError translate(const ShapeList& shapes, double dx, double dy);
    SdkError translateTo(const ShapeList& shapes, double x, double y);
    SdkError scale(const ShapeList& shapes, double sx, double sy, const PointF2d& centre);
    SdkError scale(const ShapeList& shapes, double sx, double sy);
    SdkError rotate(const ShapeList& shapes, double degrees, const PointF2d& centre);
    SdkError rotate(const ShapeList& shapes, double degrees);
    SdkError shear(const ShapeList& shapes, double angleX, double angleY, const PointF2d& centre);
    // (false, true) mirrors left to right ("Horizontal mirror"); (true, false) top to bottom.
    SdkError mirror(const ShapeList& shapes, bool flipY, bool flipX);
    // The reference is the list's range; distributions leave equal gaps between neighbours and
    // keep the outer two shapes where they are.
    SdkError alignShape(const ShapeList& shapes, ShapeAlignType alignType);
    // Groups release their members (the group's matrix baked in); polylines and Béziers of several
    // paths split into one shape per path; at most `count` pieces per source (count <= 0: no
    // limit), the rest staying together in the last piece. Pieces take their source's place.
    SdkError breakUpShape(const ShapeList& shapes, ShapeList& pieces, int count);
    // The contour of each shape at `distance` mm (outside when positive, inside when negative):
    // one closed polyline per shape whose contour does not vanish, in the order of the list,
    // carrying the shape's name, pen and marking values. Open paths get a band of that half-width
    // (outside only). With `addToDoc` the contours are added on top, one undo step; otherwise they
    // belong to no document. Joints other than the three known ones are straight.
    SdkError contourShape(const ShapeList& shapes, float distance, bool addToDoc, OffsetJointType joint,
                          ShapeList& out);

    // History. Undo or redo at most n steps; with none left nothing changes and the result is 0.
    SdkError undo(int n = 1);
    SdkError redo(int n = 1);
    // Nestable: everything between the outermost pair is one step; an empty group leaves none.
    SdkError startActionGroup();
    SdkError finishActionGroup();
    std::vector<UndoInfo> getUndoList() const; // newest first
    std::vector<UndoInfo> getRedoList() const; // next redo first
    SdkError setUndoLimit(int steps); // the oldest steps beyond the limit are dropped
    int undoLimit() const;
    // Keeps those of the shapes that are in the list, or that an undo or a redo can put back into
    // it (a removal the history can undo, or an insertion it can redo, names them). The order is
    // lost.
    void keepRestorable(std::vector<const ShapeEntity*>& shapes) const;
    // Counts the times the history let go of steps (past the limit, undone steps after a new
    // edit, the history cleared): a shape it could put back can leave its reach only when this
    // changes.
    uint64_t historyReleases() const;
    // Counts the turns of this document's shapes' fills on or off in place (see
    // ShapeTurns::fills): a canvas that counted its shapes' fills reads them again only when this
    // changes, whatever another document's shapes do.
    uint64_t fillTurns() const;
    // Counts the shapes whose stored positions were looked at or renumbered to find a shape's
    // position, so that a test tells a removal's work from a pass over the list by count.
    uint64_t positionVisitsForTests() const;
    // No step to undo, redo or finish: nothing can come back.
    bool historyEmpty() const;

    // Announces shapes the caller changed directly (empty list: the structure) and marks the
    // document modified.
    SdkError notifyShapeChanged(const ShapeList& shapes);

    // The change journal. Every public call that changes the shape list, a shape's content or the
    // selection counts one change and notes the shapes it touched, so that a reader keeping the
    // count it has read up to re-reads those shapes only, whatever the size of the document.
    uint64_t changeCount() const;
    // What the changes after a count touched. A shape may be listed more than once; shapes that
    // have left the document are listed as long as someone still holds them (the journal keeps
    // nothing alive).
    struct Changes {
        // Shapes added, removed or changed in content. With allShapes they cannot all be named (a
        // new order, a whole new content, a change announced without its shapes, or changes older
        // than the journal keeps): every shape counts as changed.
        ShapeList shapes;
        bool allShapes = false;
        // Shapes whose selection flag the document's selection calls turned; with allSelection
        // (many turned at once, or allShapes) any shape's flag may have turned.
        ShapeList selection;
        bool allSelection = false;
    };
    Changes changesSince(uint64_t count) const;
    // True while every shape stays selected since a call selected them all, as far as can be told
    // at no cost: any later change of the document or turn of any shape's flag says false.
    bool isEverySelected() const;

    // Variable data. The pool sources of the shape's keys, in its order (unknown keys skipped).
    DataSourceEntityList getDsEntityList(const ShapePtr& shape) const;
    // The pool source of a key, or null.
    std::shared_ptr<DataSourceEntity> getDataSource(const std::string& key) const;
    // The pool sources used by the shapes and their members, each once, in shape order (what a
    // marking run steps).
    DataSourceEntityList sourcesUsedBy(const ShapeList& shapes) const;
    // The serial numbers used by the listed shapes (groups included; empty list: all shapes) move n
    // values forward or back, or back to their start. Not undo steps; the document counts as
    // modified and announces the shapes that use them. kErrIllegalParam for n < 0, kErrNotFound
    // for a list without document shapes.
    SdkError sequenceStepNext(const ShapeList& shapes, int n = 1);
    SdkError sequenceStepPrevious(const ShapeList& shapes, int n = 1);
    SdkError sequenceReset(const ShapeList& shapes);
    // DataSourceResolver: the joined current values of the pool sources with these keys.
    std::wstring resolve(const std::vector<std::string>& ids) const override;

    utils::path getFilePath() const;
    // True when the history stands elsewhere than at the last open or save, or when something
    // outside the history (pens, default pen, direct changes) was changed since.
    bool isContentChanged() const;
    void setTitle(const std::string& utf8Title);
    std::string getTitle() const;

    ColorMgr& getColorMgr();
    const ColorMgr& getColorMgr() const;

    // A picture of the shapes (any shapes, in a document or not) on white: each drawn in the
    // colour of its pen, bitmaps (in groups too) as the canvas shows them (their processed
    // pixels over their place, turned with it), the region (invalid: the shapes' range) fitted
    // with its aspect inside the margin. Always returns a picture of at least 1 x 1 pixels; `err` says whether the
    // arguments were usable.
    utils::Image toImage(const ShapeList& shapes, int width, int height, Rect2dConcept region,
                         Point2dConcept<int> margin, SdkError& err) const;

protected:
    // Holds the document for one public call: locks the mutex, collects the records of the call
    // into one undo step (unless an action group is open) and, when the outermost call ends,
    // commits that step, releases the mutex and delivers the announcements. Derived documents
    // open one in each of their operations so that the calls they make are one step too.
    class EditScope {
    public:
        explicit EditScope(const DocEntity& doc, const char* stepName = nullptr);
        ~EditScope();
        EditScope(const EditScope&) = delete;
        EditScope& operator=(const EditScope&) = delete;

    private:
        DocEntity& m_doc;
    };

    // For derived documents, inside an EditScope.
    // The document entities of `shapes` in list order, without repeats and null entries.
    ShapeList documentShapes(const ShapeList& shapes) const;
    // Inserts at final positions (ascending), recording one step record.
    void insertShapesAt(const std::vector<std::pair<size_t, ShapePtr>>& placed);
    // Removes document shapes, recording one step record.
    void removeDocumentShapes(const ShapeList& shapes);
    // Copies of a shape's content for a content record: take `before` with snapshotOf, change the
    // shape in place, then recordContentChange.
    static Snapshot snapshotOf(const ShapeEntity& shape);
    void recordContentChange(const ShapePtr& shape, Snapshot before);
    // The sources of shapes held by other documents, which copies of them entering this one
    // need: call before opening an EditScope (it locks those documents, never this one).
    DataSourceEntityList sourcesOfForeignShapes(const ShapeList& shapes) const;
    // Copies of the sources whose keys the pool lacks join it (same keys), one undo record each.
    void importDataSources(const DataSourceEntityList& sources);
    // Announcements of the current call; the announced shapes enter the change journal. A
    // structure or selection announced while the call noted no shape counts as a change of
    // every shape (or every selection flag).
    void announceShapes(const ShapeList& shapes);
    void announceStructure();
    void announceSelection();
    // For the selection calls of derived documents, inside an EditScope: the document shapes of
    // `shapes` take `selected`, and with `exclusive` every other shape is deselected; the shapes
    // whose flag turned are noted in the change journal and the selection is announced when any
    // did. Returns how many document shapes `shapes` holds; when it holds shapes but none of the
    // document, nothing changes.
    size_t turnSelection(const ShapeList& shapes, bool selected, bool exclusive);
    // The same for every document shape (select-all, deselect-all) without a list of them.
    size_t turnEverySelection(bool selected);
    // A change outside the history that the next save must see.
    void markModified();
    void setFilePath(const utils::path& path);
    // Forgets every step (after the content was replaced).
    void clearHistory();

    // The document file. readFromFile fills a fresh document that nobody sees yet (it announces
    // nothing) and leaves it as it was on failure; adoptContentFrom moves another document's
    // content into this one, clears the history, counts as just opened and announces it.
    SdkError readFromFile(const utils::path& path);
    SdkError writeToFile(const utils::path& path, const SeriOption& option) const;
    void adoptContentFrom(DocEntity& other);
    // The saved state is the current one.
    void markSaved();

    // Keys of the document file that a derived document reads and writes itself, between the
    // title and the colours.
    virtual void writeProperties(utils::JsonObject& file) const;
    virtual SdkError readProperties(const utils::JsonObject& file);
    virtual bool isPropertyKey(const std::string& key) const;
    // Checks the shapes of a file being read before anything changes; an error refuses the file.
    // Writing checks the document's shapes the same way and writes no file they would refuse.
    virtual SdkError checkReadShapes(const std::vector<ShapePtr>& shapes) const;
    // Checks the keys writeProperties wrote as readProperties would read them, changing nothing;
    // an error refuses the save.
    virtual SdkError checkProperties(const utils::JsonObject& file) const;

private:
    using Placed = std::vector<std::pair<size_t, ShapePtr>>;
    void reindexFrom(size_t first);
    void applyInsert(const Placed& placed);
    void applyRemove(const Placed& placed);
    void applyOrder(const std::vector<ShapePtr>& order);
    void applyContent(const ShapePtr& entity, const Snapshot& snapshot);
    void applyDataSource(const sdk::detail::DocRecord& record, bool forward);
    // Puts the sources into the pool (see editShape) and gives the undo records of the changes.
    std::vector<sdk::detail::DocRecord> mergeDataSources(const DataSourceEntityList& sources);
    // Rebuilds and announces the document shapes whose content comes from these keys.
    void touchSourceUsers(const std::vector<std::string>& keys);
    // Installs this document as the resolver of the readable shapes in `shape` (or removes it).
    void attachReaders(const ShapePtr& shape, bool attach);
    template <typename Step> SdkError stepSequences(const ShapeList& shapes, const Step& step);
    // With `placed`, the shapes whose placement changed are put there instead of being noted.
    void applyStep(const sdk::detail::DocStep& step, bool forward, ShapeList* placed = nullptr);
    void addRecord(sdk::detail::DocRecord&& record);
    // The change journal (see changesSince): a shape the current call touched, or all of them.
    void noteShape(const ShapePtr& shape, bool selectionOnly);
    void noteAllShapes();
    // announceShapes for document shapes named once each (documentShapes gave them); the list
    // itself becomes the notice.
    void announceDocumentShapes(ShapeList&& shapes);
    // At the end of the outermost call: counts its change, if it made one.
    void closeJournalEntry();
    void commitOpenStep();
    void trimHistory();
    template <typename Change> SdkError changeEach(const ShapeList& shapes, const Change& change);
    // documentShapes without the copy of a list that is the whole document in its order (an
    // edit of everything): that list itself, or `store` filled by documentShapes.
    const ShapeList& documentShapes(const ShapeList& shapes, ShapeList& store) const;

    struct Impl;
    std::unique_ptr<Impl> d;
};

using DocEntityPtr = std::shared_ptr<DocEntity>;
