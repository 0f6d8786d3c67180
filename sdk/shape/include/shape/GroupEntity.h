#pragma once

#include "shape/ShapeEntity.h"

#include <mutex>
#include <string>
#include <vector>

// A group of shapes. Members stay in their own coordinates (each with its own matrix); the group's
// matrix applies to all of them. The members are the very objects given to changeSubShapeList
// (their addresses stay); copying a group copies its members deeply, and assigning a group whose
// members match in number and class copies into the existing member objects.
class GroupEntity : public RealEntity {
public:
    explicit GroupEntity(const std::string& name = std::string());
    GroupEntity(const GroupEntity& other);
    GroupEntity& operator=(const GroupEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;
    bool supportFill() const override { return true; }

    ShapeList getSubShapeList() const override { return m_members; }
    // The members without a copy of the list.
    const ShapeList& members() const { return m_members; }
    // Null entries are dropped; kErrIllegalParam when the list holds this group itself or a
    // group that contains it (a cycle).
    SdkError changeSubShapeList(const ShapeList& members);
    SdkError changeSubShapeList(ShapeList&& members); // the same, taking the list over

    // The members written one at a time: a large drawing's group is never held as one tree.
    bool saveStreamed(utils::JsonRecordWriter& out) const override;
    bool stampsFollowEdits() const override;

protected:
    void copyContent(const ShapeEntity& other) override;
    void finishClone(bool keepId) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    uint64_t localStamp() const override;
    void placedOnly(uint64_t before) override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    SdkError readFields(const utils::JsonObject& obj, const ShapeReading& reading) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    bool containsGroup(const ShapeEntity* group) const;

    ShapeList m_members;
    // The stamp of the members, read once while no shape changes (every change takes a new
    // stamp, lastStamp()) but the group's own placement, and the smoothing stays: a large
    // drawing's every look, and each of its moves, would otherwise read all its members. Not
    // kept where a member's stamp follows outside values. Locked: a job's thread reads stamps too.
    struct MemberStamp {
        uint64_t at = 0, generation = 0, value = 0;
        bool kept = false; // every member's stamps follow edits alone
        bool valid = false;
    };
    MemberStamp membersStamp() const;
    mutable std::mutex m_stampLock;
    mutable MemberStamp m_stamp;
};
