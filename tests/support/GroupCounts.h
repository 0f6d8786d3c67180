#pragma once

// What the looks and paints of a group cost, counted through the observer GroupObject lets tests
// set: from the counter's making to its end, of one group object (of every group when none is
// named). Only for the tests of the program: it includes the canvas library's headers.

#include "canvas/items/GroupObject.h"

#include <cstddef>
#include <vector>

namespace kit {

class GroupCounts : public GroupObject::Observer {
public:
    explicit GroupCounts(const GroupObject* only = nullptr)
        : m_only(only)
    {
        GroupObject::setObserverForTests(this);
    }
    ~GroupCounts() override { GroupObject::setObserverForTests(nullptr); }
    GroupCounts(const GroupCounts&) = delete;
    GroupCounts& operator=(const GroupCounts&) = delete;

    size_t visits = 0; // members whose pieces were made, by any reader
    size_t members = 0; // members a paint drew as their pieces
    size_t points = 0; // the points of those pieces
    size_t dots = 0; // members a paint drew as their frames
    size_t pictures = 0; // member pictures a paint drew

    void membersMade(const GroupObject& group, size_t count) override
    {
        if (counted(group))
            visits += count;
    }
    void memberDrawn(const GroupObject& group, const std::vector<ObjectPathEntry>& pieces) override
    {
        if (!counted(group))
            return;
        ++members;
        for (const ObjectPathEntry& piece : pieces)
            points += static_cast<size_t>(piece.painterPath.elementCount());
    }
    void dotsDrawn(const GroupObject& group, size_t count) override
    {
        if (counted(group))
            dots += count;
    }
    void pictureDrawn(const GroupObject& group) override
    {
        if (counted(group))
            ++pictures;
    }

private:
    bool counted(const GroupObject& group) const { return !m_only || &group == m_only; }

    const GroupObject* m_only;
};

} // namespace kit
