#pragma once

// The private state of a document and its history records.

#include "dataSource/DataSourceEntity.h"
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
    enum Kind : uint8_t { Content, Insert, Remove, Order, DataSource };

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
    sdk::detail::DataSourcePool pool;
    // Unknown top-level keys of the file, written back as read.
    utils::JsonObject extra;

    uint64_t position() const { return undo.empty() ? basePos : undo.back().id; }
};
