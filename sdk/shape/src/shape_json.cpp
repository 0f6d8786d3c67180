#include "shape_json.h"

#include "param/ShapeRecords.h"

#include <cmath>
#include <limits>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;

namespace sdk::detail {

JsonArray pointsToJson(const std::vector<PointF2d>& points)
{
    JsonArray a;
    a.reserve(points.size());
    for (const PointF2d& p : points)
        a.append(JsonValue(pointToJson(p)));
    return a;
}

JsonArray doublesToJson(const std::vector<double>& values)
{
    JsonArray a;
    a.reserve(values.size());
    for (double d : values)
        a.append(JsonValue(d));
    return a;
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
    if (v.type() != JsonValue::Array)
        return false;
    const JsonArray& a = v.toArray();
    std::vector<PointF2d> pts;
    pts.reserve(a.size());
    for (const JsonValue& e : a.items()) {
        PointF2d p;
        if (pointFromJson(e, p))
            return false;
        pts.push_back(p);
    }
    out = std::move(pts);
    return true;
}

bool doublesFromJson(const JsonValue& v, std::vector<double>& out)
{
    if (v.type() != JsonValue::Array)
        return false;
    std::vector<double> values;
    values.reserve(v.toArray().size());
    for (const JsonValue& e : v.toArray().items()) {
        if ((e.type() != JsonValue::Double && e.type() != JsonValue::Int) || !std::isfinite(e.toDouble()))
            return false;
        values.push_back(e.toDouble());
    }
    out = std::move(values);
    return true;
}

bool pathFromJson(const JsonValue& v, PathF2d& out)
{
    if (v.type() != JsonValue::Object)
        return false;
    const JsonObject& o = v.toObject();
    PathF2d path;
    ShapeFieldReader r(o);
    r.read("kind", path.kind);
    r.read("points", path.points);
    if (!r.ok())
        return false;
    out = std::move(path);
    return true;
}

bool ShapeFieldReader::readInt(const char* key, int64_t lo, int64_t hi, int64_t& out)
{
    const JsonValue* v = value(key);
    if (!v)
        return false;
    if (v->type() != JsonValue::Int || v->toInt() < lo || v->toInt() > hi) {
        m_ok = false;
        return false;
    }
    out = v->toInt();
    return true;
}

void ShapeFieldReader::read(const char* key, bool& out)
{
    const JsonValue* v = value(key);
    if (!v)
        return;
    if (v->type() != JsonValue::Bool)
        m_ok = false;
    else
        out = v->toBool();
}

void ShapeFieldReader::read(const char* key, double& out)
{
    const JsonValue* v = value(key);
    if (!v)
        return;
    if ((v->type() != JsonValue::Double && v->type() != JsonValue::Int) || !std::isfinite(v->toDouble()))
        m_ok = false;
    else
        out = v->toDouble();
}

void ShapeFieldReader::read(const char* key, float& out)
{
    double d = out;
    read(key, d);
    if (m_ok && std::fabs(d) > std::numeric_limits<float>::max())
        m_ok = false;
    if (m_ok)
        out = static_cast<float>(d);
}

void ShapeFieldReader::read(const char* key, uint8_t& out)
{
    int64_t i = 0;
    if (readInt(key, 0, 255, i))
        out = static_cast<uint8_t>(i);
}

void ShapeFieldReader::read(const char* key, uint32_t& out)
{
    int64_t i = 0;
    if (readInt(key, 0, std::numeric_limits<uint32_t>::max(), i))
        out = static_cast<uint32_t>(i);
}

void ShapeFieldReader::read(const char* key, int& out)
{
    int64_t i = 0;
    if (readInt(key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), i))
        out = static_cast<int>(i);
}

void ShapeFieldReader::read(const char* key, size_t& out)
{
    int64_t i = 0;
    if (readInt(key, 0, std::numeric_limits<int64_t>::max(), i))
        out = static_cast<size_t>(i);
}

void ShapeFieldReader::read(const char* key, std::string& out)
{
    const JsonValue* v = value(key);
    if (!v)
        return;
    if (v->type() != JsonValue::String)
        m_ok = false;
    else
        out = v->toString();
}

void ShapeFieldReader::read(const char* key, PointF2d& out)
{
    const JsonValue* v = value(key);
    if (v && pointFromJson(*v, out))
        m_ok = false;
}

void ShapeFieldReader::read(const char* key, std::vector<PointF2d>& out)
{
    const JsonValue* v = value(key);
    if (v && !pointsFromJson(*v, out))
        m_ok = false;
}

void ShapeFieldReader::read(const char* key, std::vector<double>& out)
{
    const JsonValue* v = value(key);
    if (v && !doublesFromJson(*v, out))
        m_ok = false;
}

} // namespace sdk::detail
