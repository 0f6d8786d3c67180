#pragma once

// Reading and writing the type-specific keys of shape records.

#include "param/Geometry.h"
#include "param/ShapeRecords.h"
#include "utils/Json.h"
#include "utils/JsonFields.h"
#include "utils/SdkError.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sdk::detail {

utils::JsonArray pointsToJson(const std::vector<PointF2d>& points);
utils::JsonArray doublesToJson(const std::vector<double>& values);
utils::JsonObject pathToJson(const PathF2d& path);

bool pointsFromJson(const utils::JsonValue& v, std::vector<PointF2d>& out);
bool doublesFromJson(const utils::JsonValue& v, std::vector<double>& out);
bool pathFromJson(const utils::JsonValue& v, PathF2d& out);

// Reads keys of a shape record; a missing key keeps the field, a malformed one makes the whole
// read fail (ok() false). The value rules are those of the field lists: numbers must be finite,
// integers must fit the field.
class ShapeFieldReader {
public:
    explicit ShapeFieldReader(const utils::JsonObject& obj)
        : m_obj(obj)
    {
    }

    bool ok() const { return m_ok; }
    void fail() { m_ok = false; }
    SdkError error() const { return m_ok ? kErrSuccess : kErrIllegalShape; }
    // The value of a key, or null when missing (or after a failure).
    const utils::JsonValue* value(const char* key) const { return m_ok ? m_obj.value(key) : nullptr; }

    // bool, numbers, std::string, points and lists of points or numbers.
    template <class T> void read(const char* key, T& out)
    {
        if (const utils::JsonValue* v = value(key))
            if (readJsonValue(*v, out))
                m_ok = false;
    }

private:
    const utils::JsonObject& m_obj;
    bool m_ok = true;
};

// The keys of a kind are listed once over its data record, as a generic lambda
//     const auto kFields = [](auto& d, auto& v) { v("Width", d.width); ... };
// and that list writes, reads and names them (utils/JsonFields.h gives the value forms).
template <class D, class List> void writeShapeFields(utils::JsonObject& obj, const D& d, List list)
{
    utils::JsonFieldWriter w(obj);
    list(const_cast<D&>(d), w); // the writer only reads
}

// Reads into `d`, the caller's copy; false when a value is malformed.
template <class D, class List> bool readShapeFields(const utils::JsonObject& obj, D& d, List list)
{
    utils::JsonFieldReader r(obj);
    list(d, r);
    return r.ok();
}

template <class D, class List> void shapeFieldKeys(std::vector<std::string>& keys, List list)
{
    utils::JsonFieldKeys names(keys);
    D d {};
    list(d, names);
}

// A fixed list that is written whole and read only at its full length.
struct AllItems {
    template <class T, size_t N> SdkError read(const utils::JsonValue& v, std::array<T, N>& out) const
    {
        if (v.type() != utils::JsonValue::Array || v.toArray().size() != N)
            return kErrTypeMismatch;
        std::vector<T> items;
        if (const SdkError e = utils::readJsonValue(v, items))
            return e;
        std::copy(items.begin(), items.end(), out.begin());
        return kErrSuccess;
    }
    template <class T, size_t N> utils::JsonValue write(const std::array<T, N>& items) const
    {
        utils::JsonArray a;
        for (const T& item : items)
            a.append(toJsonValue(item));
        return utils::JsonValue(std::move(a));
    }
};

} // namespace sdk::detail

// A path field is the object of pathToJson (found by the field lists by the path type).
utils::JsonValue toJsonValue(const PathF2d& path);
SdkError readJsonValue(const utils::JsonValue& v, PathF2d& out);
