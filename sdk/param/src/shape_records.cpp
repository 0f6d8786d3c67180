#include "param/ShapeRecords.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

using utils::JsonArray;
using utils::JsonObject;
using utils::JsonValue;

namespace sdk::detail {

JsonArray pointToJson(const PointF2d& p)
{
    JsonArray a;
    a.append(JsonValue(p.x()));
    a.append(JsonValue(p.y()));
    return a;
}

SdkError pointFromJson(const JsonValue& v, PointF2d& out)
{
    if (v.type() != JsonValue::Array)
        return kErrTypeMismatch;
    const JsonArray& a = v.toArray();
    if (a.size() != 2)
        return kErrTypeMismatch;
    for (size_t i = 0; i < 2; ++i)
        if (a.at(i).type() != JsonValue::Int && a.at(i).type() != JsonValue::Double)
            return kErrTypeMismatch;
    const double x = a.at(0).toDouble(), y = a.at(1).toDouble();
    if (!std::isfinite(x) || !std::isfinite(y))
        return kErrOutOfRange;
    out = PointF2d(x, y);
    return kErrSuccess;
}

} // namespace sdk::detail

namespace {

// Reads fields by key into a record; the first failure sticks, later reads are skipped.
class FieldReader {
public:
    explicit FieldReader(const JsonObject& obj) : m_obj(obj) {}

    SdkError error() const { return m_err; }
    const std::vector<std::string>& keys() const { return m_keys; }

    template <class T>
    void operator()(const char* key, T& field)
    {
        m_keys.emplace_back(key);
        if (m_err)
            return;
        const JsonValue* v = m_obj.value(key);
        if (!v)
            return; // missing: keep the current value
        m_err = read(*v, field);
    }

private:
    static SdkError readInteger(const JsonValue& v, int64_t lo, int64_t hi, int64_t& out)
    {
        if (v.type() != JsonValue::Int)
            return kErrTypeMismatch;
        if (v.toInt() < lo || v.toInt() > hi)
            return kErrOutOfRange;
        out = v.toInt();
        return kErrSuccess;
    }

    static SdkError read(const JsonValue& v, bool& out)
    {
        if (v.type() != JsonValue::Bool)
            return kErrTypeMismatch;
        out = v.toBool();
        return kErrSuccess;
    }

    template <class T>
    static std::enable_if_t<std::is_integral<T>::value, SdkError> read(const JsonValue& v, T& out)
    {
        int64_t i = 0;
        const SdkError e = readInteger(v, int64_t(std::numeric_limits<T>::min()), int64_t(std::numeric_limits<T>::max()), i);
        if (!e)
            out = static_cast<T>(i);
        return e;
    }

    template <class T>
    static std::enable_if_t<std::is_floating_point<T>::value, SdkError> read(const JsonValue& v, T& out)
    {
        // Integers are accepted for floating fields (hand-written files); the reverse is refused.
        if (v.type() != JsonValue::Double && v.type() != JsonValue::Int)
            return kErrTypeMismatch;
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return kErrOutOfRange;
        out = static_cast<T>(d);
        return kErrSuccess;
    }

    static SdkError read(const JsonValue& v, PointF2d& out) { return sdk::detail::pointFromJson(v, out); }

    static SdkError read(const JsonValue& v, utils::TimeDate& out)
    {
        if (v.type() != JsonValue::String)
            return kErrTypeMismatch;
        int h = 0, m = 0, s = 0;
        char tail = 0;
        if (std::sscanf(v.toString().c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3)
            return kErrTypeMismatch;
        utils::TimeDate t;
        if (const SdkError e = t.setTime(h, m, s))
            return e;
        out = t;
        return kErrSuccess;
    }

    static SdkError read(const JsonValue& v, std::string& out)
    {
        if (v.type() != JsonValue::String)
            return kErrTypeMismatch;
        out = v.toString();
        return kErrSuccess;
    }

    template <size_t N>
    static SdkError read(const JsonValue& v, uint8_t (&out)[N])
    {
        if (v.type() != JsonValue::Array)
            return kErrTypeMismatch;
        const JsonArray& a = v.toArray();
        if (a.size() != N)
            return kErrOutOfRange;
        uint8_t tmp[N];
        for (size_t i = 0; i < N; ++i)
            if (const SdkError e = read(a.at(i), tmp[i]))
                return e;
        std::copy(tmp, tmp + N, out);
        return kErrSuccess;
    }

    const JsonObject& m_obj;
    std::vector<std::string> m_keys;
    SdkError m_err = kErrSuccess;
};

// Writes fields by key.
class FieldWriter {
public:
    explicit FieldWriter(JsonObject& obj) : m_obj(obj) {}

    void operator()(const char* key, const bool& v) { m_obj.set(key, v); }
    void operator()(const char* key, const uint8_t& v) { m_obj.set(key, static_cast<unsigned char>(v)); }
    void operator()(const char* key, const int8_t& v) { m_obj.set(key, static_cast<int>(v)); }
    void operator()(const char* key, const uint16_t& v) { m_obj.set(key, static_cast<int>(v)); }
    void operator()(const char* key, const int32_t& v) { m_obj.set(key, static_cast<int>(v)); }
    void operator()(const char* key, const uint32_t& v) { m_obj.set(key, v); }
    void operator()(const char* key, const float& v) { m_obj.set(key, v); }
    void operator()(const char* key, const double& v) { m_obj.set(key, v); }
    void operator()(const char* key, const std::string& v) { m_obj.set(key, v); }
    void operator()(const char* key, const PointF2d& v) { m_obj.set(key, sdk::detail::pointToJson(v)); }
    void operator()(const char* key, const utils::TimeDate& v)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(v.hour()), int(v.minute()), int(v.second()));
        m_obj.set(key, text);
    }
    template <size_t N>
    void operator()(const char* key, const uint8_t (&v)[N])
    {
        JsonArray a;
        for (size_t i = 0; i < N; ++i)
            a.append(JsonValue(int(v[i])));
        m_obj.set(key, a);
    }

private:
    JsonObject& m_obj;
};

// The keys of `obj` that are not in `known`, in their order.
JsonObject unknownKeys(const JsonObject& obj, const std::vector<std::string>& known)
{
    JsonObject extra;
    for (const auto& item : obj.items()) {
        bool isKnown = false;
        for (const std::string& k : known)
            if (k == item.first) {
                isKnown = true;
                break;
            }
        if (!isKnown)
            extra.setValue(item.first.c_str(), item.second);
    }
    return extra;
}

void appendExtra(JsonObject& obj, const JsonObject& extra)
{
    for (const auto& item : extra.items())
        if (!obj.contains(item.first.c_str()))
            obj.setValue(item.first.c_str(), item.second);
}

// Generic load of a record whose fields are listed by `fields(record, visitor)`: all or nothing.
template <class R, class Fields>
SdkError loadRecord(R& record, const JsonObject& obj, Fields fields)
{
    R tmp = record;
    FieldReader reader(obj);
    fields(tmp, reader);
    if (reader.error())
        return reader.error();
    tmp.extra = unknownKeys(obj, reader.keys());
    record = std::move(tmp);
    return kErrSuccess;
}

template <class R, class Fields>
SdkError saveRecord(const R& record, JsonObject& obj, Fields fields)
{
    FieldWriter writer(obj);
    fields(record, writer);
    appendExtra(obj, record.extra);
    return kErrSuccess;
}

template <class R, class V>
void fillLayerFields(R& r, V& v)
{
    v("enable", r.enable);
    v("type", r.type);
    v("penId", r.penId);
    v("edge", r.edge);
    v("calculate", r.calculate);
    v("average", r.average);
    v("crossFill", r.crossFill);
    v("angle", r.angle);
    v("space", r.space);
    v("startOffset", r.startOffset);
    v("endOffset", r.endOffset);
    v("margin", r.margin);
    v("count", r.count);
    v("ringCount", r.ringCount);
    v("indent", r.indent);
    v("ringSpace", r.ringSpace);
    v("autoRotate", r.autoRotate);
    v("rotateAngle", r.rotateAngle);
}

template <class R, class V>
void arrayFields(R& r, V& v)
{
    v("enable", r.enable);
    v("type", r.type);
    v("disableSerialModify", r.disableSerialModify);
    v("flags", r.flags);
    v("horCount", r.horCount);
    v("verCount", r.verCount);
    v("horSpace", r.horSpace);
    v("verSpace", r.verSpace);
    v("circleCount", r.circleCount);
    v("radius", r.radius);
    v("clockwise", r.clockwise);
    v("startAngle", r.startAngle);
    v("angleSpace", r.angleSpace);
}

template <class R, class V>
void segmentFields(R& r, V& v)
{
    v("method", r.method);
    v("simpleThreshold", r.simpleThreshold);
    v("localBlockSize", r.localBlockSize);
    v("localC", r.localC);
    v("orderedDitherType", r.orderedDitherType);
    v("orderedDitherThreshold", r.orderedDitherThreshold);
    v("reserved", r.reserved);
    v("errorDiffusionType", r.errorDiffusionType);
    v("errorDiffusionThreshold", r.errorDiffusionThreshold);
}

template <class R, class V>
void dataRecordFields(R& r, V& v)
{
    v("enable", r.enable);
    v("checkRepeat", r.checkRepeat);
    v("outputTime", r.outputTime);
    v("outputText", r.outputText);
    v("overwrite", r.overwrite);
    v("timerClear", r.timerClear);
    v("clearTime", r.clearTime);
    v("filePath", r.filePath);
}

template <class R, class V>
void axisFields(R& r, V& v)
{
    v("axisIndex", r.axisIndex);
    v("relative", r.relative);
    v("returnToZero", r.returnToZero);
    v("unit", r.unit);
    v("distance", r.distance);
}

template <class R, class V>
void outputFields(R& r, V& v)
{
    v("outputIndex", r.outputIndex);
    v("edge", r.edge);
    v("pulse", r.pulse);
    v("timeMs", r.timeMs);
}

template <class R, class V>
void dyLoadFields(R& r, V& v)
{
    v("autoFit", r.autoFit);
    v("dynamicLoad", r.dynamicLoad);
    v("keepRatio", r.keepRatio);
    v("fixWidth", r.fixWidth);
    v("fixHeight", r.fixHeight);
    v("size", r.size);
    v("anchor", r.anchor);
    v("center", r.center);
}

// Two records are equal when they write the same JSON (every field and the unknown keys).
template <class R>
bool sameRecord(const R& a, const R& b)
{
    JsonObject x, y;
    a.save(x);
    b.save(y);
    return x == y;
}

} // namespace

// ---- FillLayerParam

void FillLayerParam::setSpace(double value)
{
    if (!std::isfinite(value))
        return;
    space = std::min(kMaxSpace, std::max(kMinSpace, value));
}

SdkError FillLayerParam::load(const JsonObject& obj)
{
    FillLayerParam tmp = *this;
    const SdkError e = loadRecord(tmp, obj, [](auto& r, auto& v) { fillLayerFields(r, v); });
    if (e)
        return e;
    tmp.setSpace(tmp.space);
    *this = std::move(tmp);
    return kErrSuccess;
}

SdkError FillLayerParam::save(JsonObject& obj) const
{
    return saveRecord(*this, obj, [](auto& r, auto& v) { fillLayerFields(r, v); });
}

bool FillLayerParam::operator==(const FillLayerParam& o) const
{
    return sameRecord(*this, o);
}

// ---- FillParam

bool FillParam::isFillEnabled() const
{
    for (const FillLayerParam& l : layers)
        if (l.enable)
            return true;
    return false;
}

SdkError FillParam::load(const JsonObject& obj)
{
    FillParam tmp = *this;
    std::vector<std::string> known{"layers", "outlineEnable", "outlineFirst"};
    if (const JsonValue* v = obj.value("layers")) {
        if (v->type() != JsonValue::Array)
            return kErrTypeMismatch;
        const JsonArray& a = v->toArray();
        if (a.size() > 3)
            return kErrOutOfRange;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a.at(i).type() != JsonValue::Object)
                return kErrTypeMismatch;
            if (const SdkError e = tmp.layers[i].load(a.at(i).toObject()))
                return e;
        }
    }
    FieldReader reader(obj);
    reader("outlineEnable", tmp.outlineEnable);
    reader("outlineFirst", tmp.outlineFirst);
    if (reader.error())
        return reader.error();
    tmp.extra = unknownKeys(obj, known);
    *this = std::move(tmp);
    return kErrSuccess;
}

SdkError FillParam::save(JsonObject& obj) const
{
    JsonArray a;
    for (const FillLayerParam& l : layers) {
        JsonObject o;
        l.save(o);
        a.append(JsonValue(std::move(o)));
    }
    obj.set("layers", a);
    obj.set("outlineEnable", outlineEnable);
    obj.set("outlineFirst", outlineFirst);
    appendExtra(obj, extra);
    return kErrSuccess;
}

bool FillParam::operator==(const FillParam& o) const
{
    for (int i = 0; i < 3; ++i)
        if (layers[i] != o.layers[i])
            return false;
    return outlineEnable == o.outlineEnable && outlineFirst == o.outlineFirst && extra == o.extra;
}

// ---- ArrayParam

SdkError ArrayParam::load(const JsonObject& obj)
{
    return loadRecord(*this, obj, [](auto& r, auto& v) { arrayFields(r, v); });
}

SdkError ArrayParam::save(JsonObject& obj) const
{
    return saveRecord(*this, obj, [](auto& r, auto& v) { arrayFields(r, v); });
}

bool ArrayParam::operator==(const ArrayParam& o) const
{
    return sameRecord(*this, o);
}

// ---- SegmentParam

SdkError SegmentParam::load(const JsonObject& obj)
{
    return loadRecord(*this, obj, [](auto& r, auto& v) { segmentFields(r, v); });
}

SdkError SegmentParam::save(JsonObject& obj) const
{
    return saveRecord(*this, obj, [](auto& r, auto& v) { segmentFields(r, v); });
}

bool SegmentParam::operator==(const SegmentParam& o) const
{
    return sameRecord(*this, o);
}

// ---- PointPowerMap

PointPowerMap::PointPowerMap()
{
    for (int i = 0; i < 256; ++i)
        v[i] = 1.0f + 99.0f * float(i) / 255.0f;
}

SdkError PointPowerMap::load(const JsonArray& arr)
{
    if (arr.size() != 256)
        return kErrOutOfRange;
    float tmp[256];
    for (size_t i = 0; i < 256; ++i) {
        const JsonValue& e = arr.at(i);
        if (e.type() != JsonValue::Double && e.type() != JsonValue::Int)
            return kErrTypeMismatch;
        if (!std::isfinite(e.toDouble()))
            return kErrOutOfRange;
        tmp[i] = static_cast<float>(e.toDouble());
    }
    std::copy(tmp, tmp + 256, v);
    return kErrSuccess;
}

SdkError PointPowerMap::save(JsonArray& arr) const
{
    arr.clear();
    arr.reserve(256);
    for (float f : v)
        arr.append(JsonValue(double(f)));
    return kErrSuccess;
}

bool PointPowerMap::operator==(const PointPowerMap& o) const
{
    return std::equal(v, v + 256, o.v);
}

// ---- DataRecordParam

SdkError DataRecordParam::load(const JsonObject& obj)
{
    return loadRecord(*this, obj, [](auto& r, auto& v) { dataRecordFields(r, v); });
}

SdkError DataRecordParam::save(JsonObject& obj) const
{
    return saveRecord(*this, obj, [](auto& r, auto& v) { dataRecordFields(r, v); });
}

bool DataRecordParam::operator==(const DataRecordParam& o) const
{
    return sameRecord(*this, o);
}

// ---- AxisEntityParam, OutputParam, DyLoad

SdkError AxisEntityParam::load(const JsonObject& obj)
{
    return loadRecord(*this, obj, [](auto& r, auto& v) { axisFields(r, v); });
}

SdkError AxisEntityParam::save(JsonObject& obj) const
{
    return saveRecord(*this, obj, [](auto& r, auto& v) { axisFields(r, v); });
}

bool AxisEntityParam::operator==(const AxisEntityParam& o) const
{
    return sameRecord(*this, o);
}

template <class R, class V>
void gpiFields(R& r, V& v)
{
    v("bEnable", r.bEnable);
    v("index", r.index);
    v("bLevel", r.bLevel);
    v("fliterTime", r.fliterTime);
}

SdkError InputParam::load(const JsonObject& obj)
{
    InputParam tmp = *this;
    if (const JsonValue* v = obj.value("conditions")) {
        if (v->type() != JsonValue::Array)
            return kErrTypeMismatch;
        tmp.conditions.clear();
        for (const JsonValue& e : v->toArray().items()) {
            if (e.type() != JsonValue::Object)
                return kErrTypeMismatch;
            GpiPar gpi;
            FieldReader reader(e.toObject());
            gpiFields(gpi, reader);
            if (reader.error())
                return reader.error();
            tmp.conditions.push_back(gpi);
        }
    }
    FieldReader reader(obj);
    reader("msgEnable", tmp.msgEnable);
    reader("message", tmp.message);
    if (reader.error())
        return reader.error();
    tmp.extra = unknownKeys(obj, {"conditions", "msgEnable", "message"});
    *this = std::move(tmp);
    return kErrSuccess;
}

SdkError InputParam::save(JsonObject& obj) const
{
    JsonArray conds;
    for (const GpiPar& gpi : conditions) {
        JsonObject o;
        FieldWriter writer(o);
        gpiFields(gpi, writer);
        conds.append(JsonValue(std::move(o)));
    }
    obj.set("conditions", conds);
    obj.set("msgEnable", msgEnable);
    obj.set("message", message);
    appendExtra(obj, extra);
    return kErrSuccess;
}

bool InputParam::operator==(const InputParam& o) const
{
    return sameRecord(*this, o);
}

SdkError OutputParam::load(const JsonObject& obj)
{
    return loadRecord(*this, obj, [](auto& r, auto& v) { outputFields(r, v); });
}

SdkError OutputParam::save(JsonObject& obj) const
{
    return saveRecord(*this, obj, [](auto& r, auto& v) { outputFields(r, v); });
}

bool OutputParam::operator==(const OutputParam& o) const
{
    return sameRecord(*this, o);
}

SdkError DyLoad::load(const JsonObject& obj)
{
    DyLoad tmp = *this;
    SdkError e = loadRecord(tmp, obj, [](auto& r, auto& v) { dyLoadFields(r, v); });
    if (!e && tmp.anchor > 9)
        e = kErrOutOfRange;
    if (!e)
        *this = std::move(tmp);
    return e;
}

SdkError DyLoad::save(JsonObject& obj) const
{
    return saveRecord(*this, obj, [](auto& r, auto& v) { dyLoadFields(r, v); });
}

bool DyLoad::operator==(const DyLoad& o) const
{
    return sameRecord(*this, o);
}
