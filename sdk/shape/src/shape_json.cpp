/*
 * Converts paths, point lists and number lists to and from JSON. The global toJsonValue and
 * readJsonValue wrap the path helpers, turning their bool result into an SdkError.
 */
#include "shape_json.h"

#include "param/ShapeRecords.h"
#include "utils/JsonFields.h"

#include <vector>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;

namespace sdk::detail {

JsonArray pointsToJson(const std::vector<PointF2d>& points)
{
    return utils::toJsonValue(points).toArray();
}

JsonArray doublesToJson(const std::vector<double>& values)
{
    return utils::toJsonValue(values).toArray();
}

JsonObject pathToJson(const PathF2d& path)
{
    JsonObject o;
    o.set("kind", static_cast<int>(path.kind));
    o.set("points", pointsToJson(path.points));
    return o;
}

bool pointsFromJson(const JsonValue& v, std::vector<PointF2d>& out)
{
    return readJsonValue(v, out) == kErrSuccess;
}

bool doublesFromJson(const JsonValue& v, std::vector<double>& out)
{
    return readJsonValue(v, out) == kErrSuccess;
}

bool pathFromJson(const JsonValue& v, PathF2d& out)
{
    if (v.type() != JsonValue::Object)
        return false;
    const JsonObject& o = v.toObject();
    // Reading into a fresh path leaves out untouched on failure. It also means missing keys take
    // PathF2d's defaults, not the caller's old values: an empty object succeeds and resets out.
    PathF2d path;
    ShapeFieldReader r(o);
    r.read("kind", path.kind);
    r.read("points", path.points);
    // One check is enough, because after a failed read the reader skips the remaining keys.
    if (!r.ok())
        return false;
    out = std::move(path);
    return true;
}

} // namespace sdk::detail

JsonValue toJsonValue(const PathF2d& path)
{
    return JsonValue(sdk::detail::pathToJson(path));
}

SdkError readJsonValue(const JsonValue& v, PathF2d& out)
{
    return sdk::detail::pathFromJson(v, out) ? kErrSuccess : kErrTypeMismatch;
}
