#pragma once

#include <string>

namespace utils {

// Base of every object that needs a stable identity (shapes, data sources). The id is a braced
// UUID text made at construction. A copy constructed from another object is the same object
// (same id); assigning content from another object keeps the target's own id.
class Uuid {
public:
    Uuid();
    Uuid(const Uuid& other);
    Uuid& operator=(const Uuid& other);
    virtual ~Uuid() = default;

    const std::string& uuid() const { return m_uuid; }
    // A new id, for clones that must stay apart from their original.
    void regenerateUuid();
    // Restores a stored id (documents keep the ids that link texts to their data sources).
    void setUuid(const std::string& uuid) { m_uuid = uuid; }

private:
    std::string m_uuid;
};

} // namespace utils
