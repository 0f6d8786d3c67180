#pragma once

// The private state of a document and its history records.

#include "doc/ColorMgr.h"
#include "doc/DocEntity.h"
#include "shape/ShapeEntity.h"
#include "utils/Json.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sdk::detail {

// Shapes at positions of the shape list, ascending.
using PlacedShapes = std::vector<std::pair<size_t, ShapePtr>>;

// One primitive change. Undo applies a step's records backwards, redo forwards; each record
// holds only the shapes it touched, so a step costs what it changed, not the document's size.
struct DocRecord {
    enum Kind : uint8_t { Content, Insert, Remove, Order };

    Kind kind = Content;
    // Content: the live entity and copies of its content before and after (clone(true): same
    // uuid, cached geometry and bitmap pixels shared).
    ShapePtr entity;
    ShapePtr before;
    ShapePtr after;
    // Insert and Remove: the entities with their positions in the list that holds them.
    PlacedShapes placed;
    // Order: the whole list before and after (only a reorder needs it).
    std::vector<ShapePtr> orderBefore;
    std::vector<ShapePtr> orderAfter;
};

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
    std::unordered_set<const ShapeEntity*> named;

    bool any() const { return structure || selection || !shapes.empty(); }
};

} // namespace sdk::detail

struct DocEntity::Impl {
    mutable std::recursive_mutex mutex;
    int callDepth = 0;
    const char* callName = nullptr;

    // The shape list and, per entity, its position and the revision the document last saw (a
    // different revision means the shape was changed outside the history).
    std::vector<ShapePtr> shapes;
    struct Slot {
        size_t index = 0;
        uint64_t revision = 0;
    };
    std::unordered_map<const ShapeEntity*, Slot> entries;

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
    bool modified = false; // a change outside the history since the last open or save

    sdk::detail::PendingNotice pending;

    utils::path filePath;
    std::string title;
    ColorMgr colors;
    // Kept as read and written back: the variable-data pool and unknown top-level keys.
    utils::JsonArray dataSources;
    utils::JsonObject extra;

    uint64_t position() const { return undo.empty() ? basePos : undo.back().id; }
};
