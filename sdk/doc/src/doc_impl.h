#pragma once

// The private state of a document and its history records.

#include "dataSource/DataSourceEntity.h"
#include "doc/ColorMgr.h"
#include "doc/DocEntity.h"
#include "shape/ShapeEntity.h"
#include "utils/Json.h"
#include "utils/Prefetch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sdk::detail {

// Walks over many shapes wait on memory for each in turn: they ask for what they read of the shape
// this many places ahead meanwhile.
constexpr size_t kPrefetchAhead = 8;
// A shape's record and its matrix, for a placement change.
inline void prefetchPlacement(const ShapeEntity& shape)
{
    shape.prefetch(0);
    utils::prefetch(&shape.getMatrix());
}

// Shapes at positions of the shape list, ascending.
using PlacedShapes = std::vector<std::pair<size_t, ShapePtr>>;

// One primitive change. Undo applies a step's records backwards, redo forwards; each record
// holds only the shapes it touched, so a step costs what it changed, not the document's size.
struct DocRecord {
    enum Kind : uint8_t { Content, Insert, Remove, Order, DataSource, Matrix };

    Kind kind = Content;
    // Content: the live entity and its content before and after (copies by clone(true): same
    // uuid, cached geometry and bitmap pixels shared; with the live member objects of groups).
    ShapePtr entity;
    DocEntity::Snapshot before;
    DocEntity::Snapshot after;
    // Matrix: a pure placement change (move, rotation, scale, shear, mirror, alignment): the
    // shapes, each one's matrix before (matrixBefore), and the matrix applied to them (`applied`
    // for all, or one each in `appliedEach`). Undo puts the old matrices back; redo applies the
    // same matrix to them again, which gives the very same numbers. The old matrices are kept
    // whole in `matrices`; or, while they all share one linear part bit for bit (shapes never
    // turned or scaled apart, the usual move), that part once in `linear` and each one's
    // translation in `offsets`: 32 bytes a shape in all instead of 64, the same bits back.
    std::vector<ShapePtr> shapes;
    std::vector<Matrix2dConcept<double>> matrices;
    Matrix2dConcept<double> linear;
    std::vector<std::array<double, 2>> offsets;
    Matrix2dConcept<double> applied;
    std::vector<Matrix2dConcept<double>> appliedEach;
    const Matrix2dConcept<double>& appliedTo(size_t i) const { return appliedEach.empty() ? applied : appliedEach[i]; }
    // Keeps the matrix before of the next shape (in the order of `shapes`).
    void keepMatrix(const Matrix2dConcept<double>& before)
    {
        if (matrices.empty()) {
            if (offsets.empty())
                linear = before;
            if (std::memcmp(linear.m, before.m, 4 * sizeof(double)) == 0) {
                offsets.push_back({before.m[4], before.m[5]});
                return;
            }
            // Another linear part: every matrix is kept whole from here on.
            matrices.reserve(offsets.capacity());
            for (const auto& o : offsets)
                matrices.emplace_back(linear.m[0], linear.m[1], linear.m[2], linear.m[3], o[0], o[1]);
            offsets = {};
        }
        matrices.push_back(before);
    }
    Matrix2dConcept<double> matrixBefore(size_t i) const
    {
        if (!matrices.empty())
            return matrices[i];
        return {linear.m[0], linear.m[1], linear.m[2], linear.m[3], offsets[i][0], offsets[i][1]};
    }
    // Insert and Remove: the entities with their positions in the list that holds them.
    PlacedShapes placed;
    // Order: the whole list before and after (only a reorder needs it).
    std::vector<ShapePtr> orderBefore;
    std::vector<ShapePtr> orderAfter;
    // DataSource: the pool entry of a key before and after: the entity that stood there (null:
    // none) and a copy of its state then.
    std::string dsKey;
    std::shared_ptr<DataSourceEntity> dsBefore;
    std::shared_ptr<DataSourceEntity> dsBeforeState;
    std::shared_ptr<DataSourceEntity> dsAfter;
    std::shared_ptr<DataSourceEntity> dsAfterState;
};

// The document's variable-data sources by key, and the records of sources of kinds this build
// cannot make (kept as read and written back).
struct DataSourcePool {
    std::unordered_map<std::string, std::shared_ptr<DataSourceEntity>> sources;
    std::unordered_map<std::string, utils::JsonObject> foreign;
};

// The keys used by the shapes and their members, each once, in shape order.
std::vector<std::string> dataSourceKeys(const std::vector<ShapePtr>& shapes);
// The "dataSources" array of the file: the sources the shapes use.
utils::JsonArray writeDataSourcePool(const std::vector<ShapePtr>& shapes, const DataSourcePool& pool);
// Reads the array; kErrParser (logged with the index) for a malformed record.
SdkError readDataSourcePool(const utils::JsonArray& records, DataSourcePool& pool);

struct DocStep {
    uint64_t id = 0;
    std::string name;
    std::vector<DocRecord> records;
    int shapeCount = 0;
};

// What the current public call will announce when it ends.
struct PendingNotice {
    bool structure = false;
    bool selection = false;
    ShapeList shapes;
    // The addresses of shapes[0, namedUpTo): filled only when a second list joins the first.
    std::unordered_set<const ShapeEntity*> named;
    size_t namedUpTo = 0;

    bool any() const { return structure || selection || !shapes.empty(); }
};

} // namespace sdk::detail

struct DocEntity::Impl {
    mutable std::recursive_mutex mutex;
    // What the shapes count of their own changes in place (each shape holds it while it is ours).
    ShapeTurns turns;
    int callDepth = 0;
    const char* callName = nullptr;

    // The shape list, the revision the document last saw of each (a different revision means the
    // shape was changed outside the history) at the same positions, so that an edit walking the
    // list finds them without a look-up per shape, and per entity its position.
    std::vector<ShapePtr> shapes;
    std::vector<uint64_t> kept;
    struct Slot {
        size_t index = 0;
        uint64_t seen = 0; // the pass of documentShapes that last took the shape
    };
    std::unordered_map<const ShapeEntity*, Slot> entries;
    uint64_t seenPass = 0;

    // Positions are brought up to date lazily, so that removing or inserting one shape does not
    // rewrite the index of every later shape. A stored index below `staleFrom` is exact; one at
    // or above it is at most `drift` places from the shape's position (every shift since the last
    // full pass adds its size to `drift`).
    size_t staleFrom = SIZE_MAX;
    size_t drift = 0;
    static constexpr size_t kMaxDrift = 256;
    uint64_t positionVisits = 0; // stored positions looked at or renumbered (positionVisitsForTests)

    // Records that the shapes from `first` on moved by `count` places.
    void shifted(size_t first, size_t count)
    {
        staleFrom = std::min(staleFrom, first);
        drift += count;
    }
    // Makes every stored index exact.
    void reindexAll()
    {
        if (staleFrom == SIZE_MAX)
            return;
        for (size_t i = staleFrom; i < shapes.size(); ++i)
            entries[shapes[i].get()].index = i;
        positionVisits += shapes.size() - std::min(staleFrom, shapes.size());
        staleFrom = SIZE_MAX;
        drift = 0;
    }
    // The position of the shape of `slot`: its stored index, checked and, when stale, found in the
    // few places around it (or, past kMaxDrift shifts, by one full pass).
    size_t positionOf(const ShapeEntity* shape, Slot& slot)
    {
        const size_t i = slot.index;
        if (i < staleFrom)
            return i;
        const size_t n = shapes.size();
        if (i < n && shapes[i].get() == shape)
            return i;
        if (drift <= kMaxDrift) {
            for (size_t k = 1; k <= drift; ++k) {
                ++positionVisits;
                if (i >= k && i - k < n && shapes[i - k].get() == shape)
                    return slot.index = i - k;
                if (i + k < n && shapes[i + k].get() == shape)
                    return slot.index = i + k;
            }
        }
        reindexAll();
        return slot.index;
    }
    // The kept revision of a document shape, or null for a shape not in the document. A walk
    // along a list in the document's order passes `next` from call to call: each shape is then
    // found right after the one before, without a look-up.
    uint64_t* keptOf(const ShapeEntity* shape, size_t& next)
    {
        size_t i = next;
        if (i >= shapes.size() || shapes[i].get() != shape) {
            auto it = entries.find(shape);
            if (it == entries.end())
                return nullptr;
            i = positionOf(shape, it->second);
        }
        next = i + 1;
        return &kept[i];
    }
    uint64_t* keptOf(const ShapeEntity* shape)
    {
        size_t next = SIZE_MAX;
        return keptOf(shape, next);
    }
    void clearEntries()
    {
        entries.clear();
        staleFrom = SIZE_MAX;
        drift = 0;
    }

    // History. Positions are step ids: the current position is the id of the newest undo step,
    // or basePos when there is none; the saved position is compared with it.
    std::deque<sdk::detail::DocStep> undo;
    std::deque<sdk::detail::DocStep> redo;
    sdk::detail::DocStep open; // the step the current call (or the open action group) builds
    int groupDepth = 0;
    int undoLimit = DocEntity::kDefaultUndoLimit;
    uint64_t nextStepId = 1;
    uint64_t basePos = 0;
    uint64_t savedPos = 0;
    uint64_t releases = 0; // steps let go of (see DocEntity::historyReleases)
    bool modified = false; // a change outside the history since the last open or save

    sdk::detail::PendingNotice pending;

    // The change journal: the shapes each change touched, under the count the change has once
    // its call ends (a running call's notes carry `changes + 1`). Held weakly: the journal keeps
    // nothing alive. A reader of a count below `unnamedFrom` re-reads every shape, one below
    // `unnamedSelectionFrom` every selection flag.
    struct JournalEntry {
        uint64_t change = 0;
        bool selectionOnly = false;
        std::weak_ptr<ShapeEntity> shape;
    };
    std::vector<JournalEntry> journal;
    uint64_t changes = 0;
    // The latest changes that could not be named (0: none); entries up to them serve nobody.
    uint64_t unnamedUpTo = 0;
    uint64_t unnamedSelectionUpTo = 0;
    // Every shape was selected at this selection turn count and change (see isEverySelected).
    uint64_t everySelectedTurns = ~uint64_t(0);
    uint64_t everySelectedChange = ~uint64_t(0);
    size_t everySelectedCount = 0;
    bool everySelectedPending = false; // set by the running call
    // What the running call noted (shapes, selection turns).
    size_t callShapeNotes = 0;
    size_t callSelectionNotes = 0;
    bool callNoted = false;
    // A call touching more shapes than this, and more than an eighth of the document, is noted
    // as touching all: a reader compares everything then anyway.
    static constexpr size_t kNamedPerCall = 1024;
    // Past this many entries the older half is forgotten.
    static constexpr size_t kJournalLimit = size_t(1) << 16;
    size_t namedPerCall() const { return std::max(kNamedPerCall, shapes.size() / 8); }
    uint64_t runningChange() const { return changes + 1; }

    utils::path filePath;
    std::string title;
    ColorMgr colors;
    sdk::detail::DataSourcePool pool;
    // Unknown top-level keys of the file, written back as read.
    utils::JsonObject extra;

    uint64_t position() const { return undo.empty() ? basePos : undo.back().id; }
};
