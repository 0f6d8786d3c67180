// Groups of shapes.

#include "shape/GroupEntity.h"

#include "shape/Canvas2d.h"

#include "shape/ShapeMgr.h"
#include "shape/ShapeReading.h"
#include "shape_private.h"
#include "utils/JsonStream.h"

#include <algorithm>
#include <functional>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;
using namespace sdk::detail;

namespace {

// Keeps a list of shapes as one shape: the group owns its members through shared pointers, joins
// their outlines into its own and saves them as nested records. Copying a group copies its members
// too, down through nested groups, and finishClone() then renews their ids if asked. Edits to a
// member need not be reported to the group, because localStamp() mixes in the members' stamps,
// which membersStamp() caches under m_stampLock. The member list must hold no null pointers and no
// path back to the group itself, since the other methods dereference members and recurse through
// them without checking.
ShapeList deepCopy(const ShapeList& members, bool keepId)
{
    ShapeList copies;
    copies.reserve(members.size());
    for (const ShapePtr& m : members)
        copies.push_back(m->clone(keepId));
    return copies;
}

// A group among members: its kind first, which every member but a group fails at once (a failing
// cast compares the type names of every class on its way, some held by other libraries).
bool isGroup(const ShapePtr& m)
{
    return m->type() == kShapeGroup && dynamic_cast<const GroupEntity*>(m.get());
}

} // namespace

GroupEntity::GroupEntity(const std::string& name)
    : RealEntity(kShapeGroup, name)
{
}

// Written out because the mutex cannot be copied and because copying the pointers would leave two
// groups sharing members. The stamp cache is not taken over; the copy works out its own.
GroupEntity::GroupEntity(const GroupEntity& other)
    : RealEntity(other)
    , m_members(deepCopy(other.m_members, true))
{
}

ShapePtr GroupEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<GroupEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// Has to run after the copy constructor, which keeps the members' ids. With keepId true nothing
// more is needed for them.
void GroupEntity::finishClone(bool keepId)
{
    RealEntity::finishClone(keepId);
    if (keepId)
        return;
    // The members were copied with their ids; a copy with new ids renews them all the way down.
    std::function<void(const ShapeList&)> renew = [&](const ShapeList& list) {
        for (const ShapePtr& m : list) {
            m->regenerateUuid();
            renew(m->getSubShapeList());
        }
    };
    renew(m_members);
}

// Compares addresses, not ids, and searches nested groups depth first. The group itself is not
// tested, which is why changeSubShapeList compares with this separately.
bool GroupEntity::containsGroup(const ShapeEntity* group) const
{
    for (const ShapePtr& m : m_members) {
        if (m.get() == group)
            return true;
        if (isGroup(m))
            if (static_cast<const GroupEntity&>(*m).containsGroup(group))
                return true;
    }
    return false;
}

SdkError GroupEntity::changeSubShapeList(const ShapeList& members)
{
    return changeSubShapeList(ShapeList(members));
}

// Refuses a list that would make the group its own descendant, since stamps, outlines and saving
// would then recurse without end. If A holds B, giving B the list {A} fails. The check precedes
// any change, so a refusal leaves both lists as they were; null entries are dropped afterwards.
SdkError GroupEntity::changeSubShapeList(ShapeList&& members)
{
    for (const ShapePtr& m : members)
        if (m && (m.get() == this || (isGroup(m) && static_cast<const GroupEntity&>(*m).containsGroup(this))))
            return kErrIllegalParam;
    members.erase(std::remove(members.begin(), members.end(), nullptr), members.end());
    m_members = std::move(members);
    geometryChanged();
    return kErrSuccess;
}

void GroupEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    const ShapeList& theirs = static_cast<const GroupEntity&>(other).m_members;
    bool sameLayout = theirs.size() == m_members.size();
    // A member shared by both lists breaks the match, so that it is cloned instead of being
    // assigned to itself.
    for (size_t i = 0; sameLayout && i < theirs.size(); ++i)
        sameLayout = m_members[i]->isSameClass(*theirs[i]) && m_members[i] != theirs[i];
    if (sameLayout) {
        // Members keep their addresses; only their content changes.
        for (size_t i = 0; i < theirs.size(); ++i)
            m_members[i]->assign(*theirs[i]);
    } else {
        // The clones are complete before the old list is replaced, so this also works when both
        // lists are the same one.
        m_members = deepCopy(theirs, true);
    }
    geometryChanged();
}

GroupEntity::MemberStamp GroupEntity::membersStamp() const
{
    // Read before the walk: if an edit comes in while members are being read, the result carries
    // the older stamp and the next call works it out again.
    const uint64_t at = lastStamp(), generation = Canvas2d::smoothGeneration();
    {
        // The lock covers the cache alone and is released before the walk, so it is not held while
        // members and nested groups work out their stamps.
        const std::lock_guard<std::mutex> lock(m_stampLock);
        if (m_stamp.valid && m_stamp.at == at && m_stamp.generation == generation)
            return m_stamp;
    }
    MemberStamp fresh;
    fresh.at = at;
    fresh.generation = generation;
    fresh.kept = true;
    constexpr size_t kAhead = 8; // members are scattered: their records are asked for ahead
    for (size_t i = 0; i < m_members.size(); ++i) {
        if (i + kAhead < m_members.size())
            m_members[i + kAhead]->prefetch(2);
        const ShapeEntity& m = *m_members[i];
        fresh.value = mixStamp(fresh.value, m.geometryStamp());
        fresh.kept = fresh.kept && m.stampsFollowEdits();
    }
    fresh.valid = true;
    // One member whose stamps do not follow edits makes the cached value unreliable, so the result
    // is returned but not kept, and the next call walks the members again.
    if (fresh.kept) {
        const std::lock_guard<std::mutex> lock(m_stampLock);
        m_stamp = fresh;
    }
    return fresh;
}

// Call after a move of the group, with the lastStamp() value read just before it. If the cache was
// taken at 40 and the move brought lastStamp() to 41, the cache is marked 41 and the next
// membersStamp() need not walk the members.
void GroupEntity::placedOnly(uint64_t before)
{
    // Read just before the move and nothing changed since but the move: still the members'.
    const std::lock_guard<std::mutex> lock(m_stampLock);
    if (m_stamp.valid && m_stamp.at == before)
        m_stamp.at = lastStamp();
}

uint64_t GroupEntity::localStamp() const
{
    return mixStamp(RealEntity::localStamp(), membersStamp().value);
}

bool GroupEntity::stampsFollowEdits() const
{
    return membersStamp().kept;
}

// Uses the members' getLogicPath() and not their local paths. The groups are appended side by
// side, so a nested group's outlines end up in one flat list.
SdkError GroupEntity::buildLocalPath(MultiPathsConcept& out) const
{
    for (const ShapePtr& m : m_members) {
        const MultiPathsConcept& p = m->getLogicPath();
        out.groups.insert(out.groups.end(), p.groups.begin(), p.groups.end());
    }
    return kErrSuccess;
}

void GroupEntity::saveFields(JsonObject& obj) const
{
    JsonArray children;
    children.reserve(m_members.size());
    for (const ShapePtr& m : m_members) {
        JsonObject child;
        m->save(child);
        children.append(JsonValue(std::move(child)));
    }
    // Moved in, not copied: the members' records are the most of a large drawing's save.
    obj.setValue("children", JsonValue(std::move(children)));
}

// The record is first made with an empty "children" array, which marks where the members go; they
// are then written one by one, without building the whole tree in memory.
bool GroupEntity::saveStreamed(utils::JsonRecordWriter& out) const
{
    JsonObject record;
    saveRecord(record, [](JsonObject& o) { o.setValue("children", JsonValue(JsonArray())); });
    return out.record(record, "children", m_members.size(),
                      [this](size_t i, utils::JsonRecordWriter& member) { return m_members[i]->saveStreamed(member); });
}

SdkError GroupEntity::loadFields(const JsonObject& obj)
{
    return readFields(obj, ShapeReading());
}

// A record without "children" leaves the present members alone. Otherwise one bad entry refuses
// the whole list, and m_members is replaced after the last entry has been read.
SdkError GroupEntity::readFields(const JsonObject& obj, const ShapeReading& reading)
{
    const JsonValue* v = obj.value("children");
    if (!v)
        return kErrSuccess;
    if (v->type() != JsonValue::Array)
        return kErrIllegalShape;
    ShapeList members;
    for (const JsonValue& e : v->toArray().items()) {
        if (e.type() != JsonValue::Object)
            return kErrIllegalShape;
        SdkError err = kErrSuccess;
        // Its pictures are weighed with the reading's; the record's own picture text is not theirs.
        ShapePtr m = ShapeMgr::createFromJson(e.toObject(), err, true, reading.member());
        if (!m)
            return kErrIllegalShape;
        members.push_back(std::move(m));
    }
    m_members = std::move(members);
    return kErrSuccess;
}

void GroupEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    keys.emplace_back("children");
}
