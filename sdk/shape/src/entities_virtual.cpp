// Process steps: axis moves, timers, inputs, outputs.

#include "shape/VirtualEntities.h"

#include "shape_json.h"

using utils::JsonObject;
using utils::JsonValue;
using namespace sdk::detail;

namespace {

// Reads a record-valued key of a shape record; a malformed record makes the shape malformed.
template <class R> SdkError readRecord(const JsonObject& obj, const char* key, R& out)
{
    const JsonValue* v = obj.value(key);
    // An absent key is not an error: out keeps its current value, so a shape record may leave the
    // parameter out.
    if (!v)
        return kErrSuccess;
    if (v->type() != JsonValue::Object)
        return kErrIllegalShape;
    // Loading into a copy keeps out unchanged if the record turns out to be malformed halfway
    // through.
    R tmp = out;
    // Whatever error the record reports is replaced by kErrIllegalShape, so callers see one code
    // for a malformed shape.
    if (tmp.load(v->toObject()))
        return kErrIllegalShape;
    out = std::move(tmp);
    return kErrSuccess;
}

// Counterpart of readRecord: the record saves itself into a nested object, which is stored under
// the key. Axis, input and output steps use the pair with the same key on both sides.
template <class R> void writeRecord(JsonObject& obj, const char* key, const R& record)
{
    JsonObject o;
    record.save(o);
    obj.set(key, o);
}

} // namespace

// ---------------------------------------------------------------- AxisEntity

AxisEntity::AxisEntity(const std::string& name)
    : VirtualEntity(kShapeAxis, name)
{
}

// The copy constructor duplicates the parameters, then finishClone completes the copy and is told
// whether to keep the id. The other steps in this group clone the same way.
ShapePtr AxisEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<AxisEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// The early return depends on the record's operator==. A field that this comparison ignored could
// not be changed on its own, because the new record would count as equal and be dropped.
void AxisEntity::changeAxisParam(const AxisEntityParam& param)
{
    if (param == m_param)
        return;
    m_param = param;
    geometryChanged();
}

void AxisEntity::copyContent(const ShapeEntity& other)
{
    VirtualEntity::copyContent(other);
    // The unchecked cast requires other to be an AxisEntity; the base part is copied first.
    m_param = static_cast<const AxisEntity&>(other).m_param;
}

void AxisEntity::saveFields(JsonObject& obj) const
{
    writeRecord(obj, "AxisParam", m_param);
}

// Passes the member directly, which is fine because readRecord assigns it only after a complete
// load.
SdkError AxisEntity::loadFields(const JsonObject& obj)
{
    return readRecord(obj, "AxisParam", m_param);
}

void AxisEntity::collectKeys(std::vector<std::string>& keys) const
{
    VirtualEntity::collectKeys(keys);
    // Must stay the same key as in saveFields and loadFields.
    keys.emplace_back("AxisParam");
}

// ---------------------------------------------------------------- TimerEntity

TimerEntity::TimerEntity(const std::string& name)
    : VirtualEntity(kShapeTimer, name)
{
}

ShapePtr TimerEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<TimerEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// Takes milliseconds and accepts the whole uint32_t range, zero included, so there is no error to
// return.
void TimerEntity::changeTime(uint32_t ms)
{
    if (ms == m_timeMs)
        return;
    m_timeMs = ms;
    geometryChanged();
}

void TimerEntity::copyContent(const ShapeEntity& other)
{
    VirtualEntity::copyContent(other);
    m_timeMs = static_cast<const TimerEntity&>(other).m_timeMs;
}

namespace {

// The timer's single list of fields, shared by saving, loading and key collection, so a key cannot
// differ between them. The generic parameters let the same lambda bind to a const value when
// saving and to a writable one when loading.
const auto kTimerFields = [](auto& ms, auto& v) { v("Time", ms); };

} // namespace

void TimerEntity::saveFields(JsonObject& obj) const
{
    writeShapeFields(obj, m_timeMs, kTimerFields);
}

SdkError TimerEntity::loadFields(const JsonObject& obj)
{
    // Reads into a local that starts from the current time; the member is replaced only if reading
    // succeeds.
    uint32_t t = m_timeMs;
    if (!readShapeFields(obj, t, kTimerFields))
        return kErrIllegalShape;
    m_timeMs = t;
    return kErrSuccess;
}

void TimerEntity::collectKeys(std::vector<std::string>& keys) const
{
    VirtualEntity::collectKeys(keys);
    // Only key names are needed here, so the value type is given as a template argument instead of
    // passing a timer value.
    shapeFieldKeys<uint32_t>(keys, kTimerFields);
}

// ---------------------------------------------------------------- InputEntity

InputEntity::InputEntity(const std::string& name)
    : VirtualEntity(kShapeInput, name)
{
}

ShapePtr InputEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<InputEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// An equal parameter record is ignored, so geometryChanged signals real changes only.
void InputEntity::changeInputParam(const InputParam& param)
{
    if (param == m_param)
        return;
    m_param = param;
    geometryChanged();
}

void InputEntity::copyContent(const ShapeEntity& other)
{
    VirtualEntity::copyContent(other);
    m_param = static_cast<const InputEntity&>(other).m_param;
}

void InputEntity::saveFields(JsonObject& obj) const
{
    writeRecord(obj, "InputParam", m_param);
}

// A record without InputParam loads successfully and keeps the present parameters; a value that is
// not an object gives kErrIllegalShape.
SdkError InputEntity::loadFields(const JsonObject& obj)
{
    return readRecord(obj, "InputParam", m_param);
}

void InputEntity::collectKeys(std::vector<std::string>& keys) const
{
    VirtualEntity::collectKeys(keys);
    keys.emplace_back("InputParam");
}

// ---------------------------------------------------------------- OutputEntity

OutputEntity::OutputEntity(const std::string& name)
    : VirtualEntity(kShapeOutput, name)
{
}

ShapePtr OutputEntity::clone(bool keepId) const
{
    auto copy = std::make_shared<OutputEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

// Replaces the whole record at once. To alter one field, a caller passes a full record with the
// other fields filled in.
void OutputEntity::changeOutputParam(const OutputParam& param)
{
    if (param == m_param)
        return;
    m_param = param;
    geometryChanged();
}

// Copies the parameters without calling geometryChanged itself, unlike changeOutputParam.
void OutputEntity::copyContent(const ShapeEntity& other)
{
    VirtualEntity::copyContent(other);
    m_param = static_cast<const OutputEntity&>(other).m_param;
}

void OutputEntity::saveFields(JsonObject& obj) const
{
    writeRecord(obj, "OutputParam", m_param);
}

SdkError OutputEntity::loadFields(const JsonObject& obj)
{
    return readRecord(obj, "OutputParam", m_param);
}

// The base class adds its keys first, then this step's own key follows.
void OutputEntity::collectKeys(std::vector<std::string>& keys) const
{
    VirtualEntity::collectKeys(keys);
    keys.emplace_back("OutputParam");
}
