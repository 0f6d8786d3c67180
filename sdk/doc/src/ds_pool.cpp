// The document's pool of variable-data sources: how sources enter it with edits and copies, how
// undo restores them, how readable shapes resolve their keys against it, and its part of the file.

#include "doc_impl.h"

#include "dataSource/Sources.h"
#include "shape/DataSourceResolver.h"
#include "shape/Entities.h"
#include "shape/ShapeEntity.h"
#include "utils/Logger.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

using sdk::detail::DocRecord;

namespace {

// A copy of a source's state under its own key (clone() gives a new one).
std::shared_ptr<DataSourceEntity> stateOf(const DataSourceEntity& source)
{
    std::shared_ptr<DataSourceEntity> copy = source.clone();
    copy->setUuid(source.uuid());
    return copy;
}

// Equality means an equal saved form: whatever save() does not write does not count as a
// difference. mergeDataSources uses this to drop records that would change nothing.
bool sameState(const DataSourceEntity& a, const DataSourceEntity& b)
{
    utils::JsonObject x, y;
    a.save(x);
    b.save(y);
    return x == y;
}

bool usesAnyKey(const ShapePtr& shape, const std::unordered_set<std::string>& keys)
{
    // The callback cannot stop the walk, so `found` stays true once set and the short circuit
    // skips the remaining lookups.
    bool found = false;
    forEachShape({shape}, [&](const ShapePtr& s) {
        for (const std::string& k : s->getDataSources())
            found = found || keys.count(k) > 0;
    });
    return found;
}

} // namespace

namespace sdk::detail {

// Gives each key once, in the order of first use: shapes naming [a, b] and [b, c] give a, b, c.
// This order becomes the record order in the file and the stepping order of the sequences.
std::vector<std::string> dataSourceKeys(const std::vector<ShapePtr>& shapes)
{
    std::vector<std::string> keys;
    std::unordered_set<std::string> seen;
    forEachShape(ShapeList(shapes.begin(), shapes.end()), [&](const ShapePtr& s) {
        for (const std::string& k : s->getDataSources())
            if (seen.insert(k).second)
                keys.push_back(k);
    });
    return keys;
}

utils::JsonArray writeDataSourcePool(const std::vector<ShapePtr>& shapes, const DataSourcePool& pool)
{
    // The sources the shapes use, in shape order. A shape of a kind this build does not know may
    // hold keys where it cannot see them: then every source is kept.
    bool keepAll = false;
    forEachShape(ShapeList(shapes.begin(), shapes.end()), [&](const ShapePtr& s) {
        keepAll = keepAll || dynamic_cast<const UnknownEntity*>(s.get()) != nullptr;
    });
    std::vector<std::string> keys = dataSourceKeys(shapes);
    if (keepAll) {
        std::unordered_set<std::string> listed(keys.begin(), keys.end());
        std::vector<std::string> rest;
        for (const auto& kv : pool.sources)
            if (!listed.count(kv.first))
                rest.push_back(kv.first);
        // A key held in both maps was already taken from `sources` above; adding it again would
        // write two records under one id.
        for (const auto& kv : pool.foreign)
            if (!listed.count(kv.first) && !pool.sources.count(kv.first))
                rest.push_back(kv.first);
        std::sort(rest.begin(), rest.end()); // a stable file for an unordered pool
        keys.insert(keys.end(), rest.begin(), rest.end());
    }

    utils::JsonArray out;
    for (const std::string& key : keys) {
        // A live source wins over a kept foreign record of the same key. A key found in neither
        // map writes nothing, so shapes may name sources that the pool does not hold.
        auto it = pool.sources.find(key);
        if (it != pool.sources.end() && it->second) {
            utils::JsonObject record;
            it->second->save(record);
            record.set("id", key); // the pool's key is the one the shapes name
            out.append(std::move(record));
            continue;
        }
        auto kept = pool.foreign.find(key);
        if (kept != pool.foreign.end())
            out.append(kept->second);
    }
    return out;
}

SdkError readDataSourcePool(const utils::JsonArray& records, DataSourcePool& pool)
{
    // Everything is read into a local pool that replaces the caller's at the very end, so a
    // malformed record leaves the caller's pool as it was.
    DataSourcePool read;
    for (size_t i = 0; i < records.size(); ++i) {
        const utils::JsonValue& v = records.at(i);
        std::string key;
        if (v.type() != utils::JsonValue::Object || v.toObject().get("id", key) != kErrSuccess || key.empty()) {
            Logger::write(Logger::Warning, "doc", "data source record %zu is malformed", i);
            return kErrParser;
        }
        // The first record of a key wins, whichever map it went to. The test comes before the
        // record is parsed, so a repeat is skipped even if the rest of it could not be read.
        if (read.sources.count(key) || read.foreign.count(key)) {
            Logger::write(Logger::Warning, "doc", "data source record %zu repeats the key %s; ignored", i, key.c_str());
            continue;
        }
        SdkError err = kErrSuccess;
        std::shared_ptr<DataSourceEntity> source = DataSourceEntity::createFromJson(v.toObject(), err);
        if (source) {
            read.sources.emplace(key, std::move(source));
        } else if (err == kErrNotSupported) {
            read.foreign.emplace(key, v.toObject()); // a kind of a later version: kept as it is
        } else {
            Logger::write(Logger::Warning, "doc", "data source record %zu is malformed (0x%x)", i,
                          static_cast<unsigned>(err));
            return kErrParser;
        }
    }
    pool = std::move(read);
    return kErrSuccess;
}

} // namespace sdk::detail

// ---------------------------------------------------------------------------------------------
// Queries and resolution

DataSourceEntityList DocEntity::getDsEntityList(const ShapePtr& shape) const
{
    DataSourceEntityList list;
    if (!shape)
        return list;
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    // Asks the given shape alone, without the forEachShape walk that sourcesUsedBy makes. Keys
    // without an entry in the pool are left out.
    for (const std::string& key : shape->getDataSources()) {
        auto it = d->pool.sources.find(key);
        if (it != d->pool.sources.end())
            list.append(key, it->second);
    }
    return list;
}

// Hands out the pool's own object, not a copy: a change made through it shows in the next resolve.
// Null for a key that is absent or held only as a foreign record.
std::shared_ptr<DataSourceEntity> DocEntity::getDataSource(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    auto it = d->pool.sources.find(key);
    return it == d->pool.sources.end() ? nullptr : it->second;
}

std::wstring DocEntity::resolve(const std::vector<std::string>& ids) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    std::wstring text;
    // Texts are joined in the order of `ids`, and a repeated key adds its text again. With A
    // giving "LOT-" and B giving "07", the ids A, B give "LOT-07"; an unknown key adds nothing.
    for (const std::string& key : ids) {
        auto it = d->pool.sources.find(key);
        if (it != d->pool.sources.end() && it->second)
            text += it->second->getData();
    }
    return text;
}

DataSourceEntityList DocEntity::sourcesUsedBy(const ShapeList& shapes) const
{
    std::lock_guard<std::recursive_mutex> lock(d->mutex);
    DataSourceEntityList list;
    for (const std::string& key : sdk::detail::dataSourceKeys(std::vector<ShapePtr>(shapes.begin(), shapes.end()))) {
        auto it = d->pool.sources.find(key);
        if (it != d->pool.sources.end() && it->second)
            list.append(key, it->second);
    }
    return list;
}

DataSourceEntityList DocEntity::sourcesOfForeignShapes(const ShapeList& shapes) const
{
    DataSourceEntityList list;
    std::unordered_set<std::string> seen;
    for (const ShapePtr& s : shapes) {
        // Shapes without an owner, or owned by this document, add nothing.
        DocEntity* owner = s ? s->owner() : nullptr;
        if (!owner || owner == this)
            continue;
        // The owner looks the keys up in its own pool under its own lock. If two documents use the
        // same key, the source met first is taken.
        for (const auto& item : owner->sourcesUsedBy({s}))
            if (seen.insert(item.first).second)
                list.append(item.first, item.second);
    }
    return list;
}

// ---------------------------------------------------------------------------------------------
// Changes of the pool

std::vector<DocRecord> DocEntity::mergeDataSources(const DataSourceEntityList& sources)
{
    // The pool is changed at once, but the records go back to the caller instead of being added
    // here, unlike in importDataSources.
    std::vector<DocRecord> records;
    for (const auto& item : sources) {
        const std::shared_ptr<DataSourceEntity>& source = item.second;
        if (!source)
            continue;
        const std::string key = item.first.empty() ? source->uuid() : item.first;
        DocRecord r;
        r.kind = DocRecord::DataSource;
        r.dsKey = key;
        auto it = d->pool.sources.find(key);
        if (it == d->pool.sources.end()) {
            // A new source: the pool takes the caller's object, which the program may keep
            // showing (the element list shares it).
            r.dsAfter = source;
            // The pool's object can change after this edit, so the record keeps a separate copy of
            // the state for redo to restore.
            r.dsAfterState = stateOf(*source);
            d->pool.sources.emplace(key, source);
        } else if (it->second == source) {
            continue; // the pool's own source
        } else {
            const std::shared_ptr<DataSourceEntity> live = it->second;
            r.dsBefore = live;
            // Must be taken before the assignment below, which overwrites the live object and with
            // it the values undo needs.
            r.dsBeforeState = stateOf(*live);
            if (live->getDataSourceType() == source->getDataSourceType()) {
                *live = *source; // the pool's object stays, with the new name and parameters
                r.dsAfter = live;
            } else {
                // A source of another type cannot take over the old object's state, so the entry
                // itself is exchanged. The old object lives on in dsBefore for undo to put back.
                it->second = source;
                r.dsAfter = source;
            }
            r.dsAfterState = stateOf(*r.dsAfter);
            // Leaves out an in-place update that changed nothing. An exchanged object is recorded
            // even if both states match.
            if (r.dsBefore == r.dsAfter && sameState(*r.dsBeforeState, *r.dsAfterState))
                continue;
        }
        records.push_back(std::move(r));
    }
    return records;
}

void DocEntity::importDataSources(const DataSourceEntityList& sources)
{
    for (const auto& item : sources) {
        // A key already in the pool keeps its present source: an import never overwrites.
        if (!item.second || item.first.empty() || d->pool.sources.count(item.first))
            continue;
        // A copy, so that the two documents do not share one object and a change in one does not
        // show in the other.
        const std::shared_ptr<DataSourceEntity> copy = stateOf(*item.second);
        copy->setUuid(item.first);
        d->pool.sources.emplace(item.first, copy);
        DocRecord r;
        r.kind = DocRecord::DataSource;
        r.dsKey = item.first;
        // dsBefore stays null, which tells applyDataSource to erase the entry on undo.
        r.dsAfter = copy;
        r.dsAfterState = stateOf(*copy);
        addRecord(std::move(r));
    }
}

void DocEntity::applyDataSource(const DocRecord& r, bool forward)
{
    const std::shared_ptr<DataSourceEntity>& target = forward ? r.dsAfter : r.dsBefore;
    const std::shared_ptr<DataSourceEntity>& state = forward ? r.dsAfterState : r.dsBeforeState;
    // No object on this side of the change means that the key was not in the pool then.
    if (!target) {
        d->pool.sources.erase(r.dsKey);
    } else {
        // The same object returns to the pool and the state is written into it, so whoever still
        // holds a pointer to it sees the restored values too.
        d->pool.sources[r.dsKey] = target;
        if (state)
            *target = *state;
    }
    // Comes after the pool is set, because the shapes rebuild their text from it.
    touchSourceUsers({r.dsKey});
}

void DocEntity::touchSourceUsers(const std::vector<std::string>& keys)
{
    if (keys.empty())
        return;
    const std::unordered_set<std::string> wanted(keys.begin(), keys.end());
    ShapeList users;
    // Works on top-level shapes: if one member of a group uses a key, the whole group is marked
    // and the group is what gets announced.
    for (const ShapePtr& top : d->shapes) {
        if (!usesAnyKey(top, wanted))
            continue;
        // Their text comes from the sources: every level rebuilds its path.
        forEachShape({top}, [](const ShapePtr& s) { s->setLogicPathDirty(); });
        users.push_back(top);
    }
    announceShapes(users);
}

void DocEntity::attachReaders(const ShapePtr& shape, bool attach)
{
    // A weak reference, so a shape does not keep its document alive. It stays empty when
    // detaching, which clears the reader's resolver, and also when no shared_ptr holds the
    // document.
    std::weak_ptr<const DataSourceResolver> self;
    if (attach) {
        if (const std::shared_ptr<DocEntity> me = weak_from_this().lock())
            self = std::shared_ptr<const DataSourceResolver>(me);
    }
    forEachShape({shape}, [&](const ShapePtr& s) {
        if (auto* reader = dynamic_cast<DataSourceReader*>(s.get()))
            reader->setDataSourceResolver(self);
    });
}

// ---------------------------------------------------------------------------------------------
// Serial numbers

template <typename Step> SdkError DocEntity::stepSequences(const ShapeList& shapes, const Step& step)
{
    EditScope scope(*this);
    // An empty list means the whole document, while a list in which no shape belongs to the
    // document is an error.
    const ShapeList targets = shapes.empty() ? ShapeList(d->shapes.begin(), d->shapes.end()) : documentShapes(shapes);
    if (!shapes.empty() && targets.empty())
        return kErrNotFound;
    std::vector<std::string> stepped;
    // Keys come without repeats, so a sequence shared by three texts moves on once, not three
    // times.
    for (const std::string& key : sdk::detail::dataSourceKeys(std::vector<ShapePtr>(targets.begin(), targets.end()))) {
        auto it = d->pool.sources.find(key);
        if (it == d->pool.sources.end())
            continue;
        // Sources of other kinds are passed over.
        if (auto* sequence = dynamic_cast<SequenceDataEntity*>(it->second.get())) {
            step(*sequence);
            stepped.push_back(key);
        }
    }
    // Without a sequence among the sources the call succeeds and the document is not marked
    // modified.
    if (stepped.empty())
        return kErrSuccess;
    markModified();
    touchSourceUsers(stepped);
    return kErrSuccess;
}

SdkError DocEntity::sequenceStepNext(const ShapeList& shapes, int n)
{
    // Zero is accepted and goes through the same path, so the document still counts as modified if
    // a sequence is found.
    if (n < 0)
        return kErrIllegalParam;
    return stepSequences(shapes, [n](SequenceDataEntity& s) { s.stepNext(n); });
}

SdkError DocEntity::sequenceStepPrevious(const ShapeList& shapes, int n)
{
    if (n < 0)
        return kErrIllegalParam;
    return stepSequences(shapes, [n](SequenceDataEntity& s) { s.stepPrevious(n); });
}

SdkError DocEntity::sequenceReset(const ShapeList& shapes)
{
    return stepSequences(shapes, [](SequenceDataEntity& s) { s.reset(); });
}
