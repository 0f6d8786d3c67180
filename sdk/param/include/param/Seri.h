#pragma once

#include "utils/Json.h"
#include "utils/Path.h"
#include "utils/SdkError.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Text layout of a written document.
struct SeriOption {
    bool compact = false; // one line
    int indent = 2; // spaces per level otherwise
};

class SeriArray;

// A JSON object handed to a record's reader (load mode) or writer (save mode). The mode only
// tells the record which way it is used; every get and set works in both.
class SeriObject : public utils::JsonObject {
public:
    explicit SeriObject(utils::JsonMode mode = utils::JsonLoad)
        : m_mode(mode)
    {
    }

    utils::JsonMode mode() const { return m_mode; }

    // Getters: kErrNotFound for a missing key, kErrTypeMismatch for another JSON type; `out`
    // keeps its mode and is untouched on failure.
    SdkError getSeriObject(const char* key, SeriObject& out) const;
    SdkError setSeriObject(const char* key, SeriObject&& value);
    SdkError getSeriArray(const char* key, SeriArray& out) const;
    SdkError setSeriArray(const char* key, SeriArray&& value);

private:
    utils::JsonMode m_mode;
};

// A JSON array in load or save mode. Element getters give kErrOutOfRange for an index past the
// end (or a number that does not fit the target) and kErrTypeMismatch for another JSON type;
// the target is untouched on failure. As for objects, an integer is not read as a floating
// number nor the reverse.
class SeriArray {
public:
    explicit SeriArray(utils::JsonMode mode = utils::JsonLoad)
        : m_mode(mode)
    {
    }

    utils::JsonMode mode() const { return m_mode; }

    size_t size() const { return m_array.size(); }
    bool empty() const { return m_array.empty(); }
    void reserve(size_t n) { m_array.reserve(n); }
    void clear() { m_array.clear(); }

    void add(int value);
    void add(int64_t value);
    SdkError add(double value); // kErrIllegalParam (nothing added) for NaN or infinity
    void add(bool value);
    void add(const char* value); // without it a text literal would pick add(bool)
    void add(std::string value);
    void addSeriObject(SeriObject&& value);
    void addSeriArray(SeriArray&& value);

    SdkError get(size_t index, int& out) const;
    SdkError get(size_t index, int64_t& out) const;
    SdkError get(size_t index, double& out) const;
    SdkError get(size_t index, bool& out) const;
    SdkError get(size_t index, std::string& out) const;
    SdkError getSeriObject(size_t index, SeriObject& out) const;
    SdkError getSeriArray(size_t index, SeriArray& out) const;

    // The elements as plain JSON, for code that works on utils::JsonArray.
    const utils::JsonArray& array() const { return m_array; }
    void setArray(utils::JsonArray array) { m_array = std::move(array); }

private:
    friend class SeriObject; // moves the elements in and out without a copy
    SdkError element(size_t index, utils::JsonValue::Type type, const utils::JsonValue*& found) const;

    utils::JsonMode m_mode;
    utils::JsonArray m_array;
};

// A JSON file whose top level is an object: the document is that object, so records read and
// write their keys on it directly.
class SeriDocument : public SeriObject {
public:
    // `ext` names the kind of file the document is meant for (".json", ".cfg"); paths are used
    // exactly as given.
    explicit SeriDocument(utils::JsonMode mode, const char* ext = ".json");

    const std::string& extension() const { return m_ext; }

    // Replaces the document's keys with the file's. kErrFileNotExist when there is no such file,
    // kErrRead when it cannot be read, kErrParser for text that is not complete JSON,
    // kErrTypeMismatch when the top level is not an object; on failure nothing changes.
    SdkError readFromFile(const utils::path& path, void* reserved = nullptr);

    // Writes the whole file or nothing (the old file stays as it was): kErrWrite on failure.
    SdkError writeToFile(const utils::path& path, SeriOption option = {}) const;

private:
    std::string m_ext;
};
