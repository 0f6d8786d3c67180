/*
 * Turns the parameter records of shapes (fill, array, segmentation, data recording, axis, input
 * and output, dynamic loading, power map) into JSON and back, and decides when two records are
 * equal. Except for PointPowerMap, which is a bare array of 256 numbers, a record is described by
 * a `fields` list pairing JSON keys with members. load and save pass the record to the generic
 * reader and writer, which walk that list, while `extra` carries the keys the list does not name.
 * Equality mostly compares the JSON two records write; fill layers compare their numbers directly,
 * and FillParam builds on that.
 */
#include "param/ShapeRecords.h"

#include "utils/JsonFields.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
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

// Accepts exactly two numbers, integer or floating point, so [1, 2.5] passes while [1] and [1,
// "2"] are type mismatches. `out` is assigned only after both coordinates prove finite, so a
// failed read leaves the caller's point as it was.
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

// A point field is its [x, y] array.
JsonValue toJsonValue(const PointF2d& p)
{
    return JsonValue(sdk::detail::pointToJson(p));
}

SdkError readJsonValue(const JsonValue& v, PointF2d& out)
{
    return sdk::detail::pointFromJson(v, out);
}

namespace {

// A time of day as "HH:MM:SS".
struct ClockText {
    SdkError read(const JsonValue& v, utils::TimeDate& out) const
    {
        if (v.type() != JsonValue::String)
            return kErrTypeMismatch;
        int h = 0, m = 0, s = 0;
        char tail = 0;
        // The trailing %c detects leftover text: "08:30:00" converts three items and passes,
        // "08:30:00x" converts four and "08:30" only two, so both are refused. Two digits are a
        // maximum, not a demand, so "8:5:0" is read as well.
        if (std::sscanf(v.toString().c_str(), "%2d:%2d:%2d%c", &h, &m, &s, &tail) != 3)
            return kErrTypeMismatch;
        utils::TimeDate t;
        // sscanf checks only the form; whether the numbers make a valid time is left to setTime,
        // whose error is passed on. `out` is still untouched at this point.
        if (const SdkError e = t.setTime(h, m, s))
            return e;
        out = t;
        return kErrSuccess;
    }
    JsonValue write(const utils::TimeDate& v) const
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", int(v.hour()), int(v.minute()), int(v.second()));
        return JsonValue(text);
    }
};

// The hatch layers: up to three objects, each read over the layer it replaces. Trailing layers
// that are the default (switched off, nothing set) are left out, which more than halves the
// record of a typical hatch; a shorter list reads the layers it leaves out as that default.
struct FillLayers {
    SdkError read(const JsonValue& v, FillLayerParam (&layers)[3]) const
    {
        if (v.type() != JsonValue::Array)
            return kErrTypeMismatch;
        const JsonArray& a = v.toArray();
        if (a.size() > 3)
            return kErrOutOfRange;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a.at(i).type() != JsonValue::Object)
                return kErrTypeMismatch;
            if (const SdkError e = layers[i].load(a.at(i).toObject()))
                return e;
        }
        // Without this reset, loading a one-layer list into a record that already had three layers
        // would keep the old second and third. It is the counterpart of write, which drops
        // trailing default layers.
        for (size_t i = a.size(); i < 3; ++i)
            layers[i] = FillLayerParam();
        return kErrSuccess;
    }
    JsonValue write(const FillLayerParam (&layers)[3]) const
    {
        // Built once, on first use, by saving a default-constructed layer, so it follows the field
        // list and the member defaults without a second table to maintain.
        static const JsonObject kDefault = [] {
            JsonObject o;
            FillLayerParam().save(o);
            return o;
        }();
        JsonObject records[3];
        size_t count = 0;
        for (size_t i = 0; i < 3; ++i) {
            layers[i].save(records[i]);
            // `count` ends one past the last layer that differs from the default. If only the
            // middle layer is set it becomes 2, and the default first layer is still written,
            // because a layer is identified by its position in the array.
            if (!(records[i] == kDefault))
                count = i + 1;
        }
        JsonArray a;
        a.reserve(count);
        for (size_t i = 0; i < count; ++i)
            a.append(JsonValue(std::move(records[i])));
        return JsonValue(std::move(a));
    }
};

// Two records are equal when they write the same JSON (every field and the unknown keys).
template <class R> bool sameRecord(const R& a, const R& b)
{
    JsonObject x, y;
    a.save(x);
    b.save(y);
    return x == y;
}

} // namespace

// ---- The field lists, in the records' (global) namespace where the generic reader and writer
// look for them; static keeps them to this file.

template <class V> static void fields(FillLayerParam& r, V& v)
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

// One list serves reading, writing and, through sameRecord, comparison. A member added to the
// record but not listed here would be neither loaded nor saved, and a difference in it would go
// unnoticed by operator==.
template <class V> static void fields(ArrayParam& r, V& v)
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

template <class V> static void fields(SegmentParam& r, V& v)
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

template <class V> static void fields(DataRecordParam& r, V& v)
{
    v("enable", r.enable);
    v("checkRepeat", r.checkRepeat);
    v("outputTime", r.outputTime);
    v("outputText", r.outputText);
    v("overwrite", r.overwrite);
    v("timerClear", r.timerClear);
    // The third argument supplies the read and write for this member, here as clock text, in place
    // of the generic conversion.
    v("clearTime", r.clearTime, ClockText());
    v("filePath", r.filePath);
}

template <class V> static void fields(AxisEntityParam& r, V& v)
{
    v("axisIndex", r.axisIndex);
    v("relative", r.relative);
    v("returnToZero", r.returnToZero);
    v("unit", r.unit);
    v("distance", r.distance);
}

template <class V> static void fields(OutputParam& r, V& v)
{
    v("outputIndex", r.outputIndex);
    v("edge", r.edge);
    v("pulse", r.pulse);
    v("timeMs", r.timeMs);
}

template <class V> static void fields(DyLoad& r, V& v)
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

template <class V> static void fields(FillParam& r, V& v)
{
    // FillLayers handles the three layers as a unit, since the length of the stored array carries
    // meaning of its own.
    v("layers", r.layers, FillLayers());
    v("outlineEnable", r.outlineEnable);
    v("outlineFirst", r.outlineFirst);
}

template <class V> static void fields(GpiPar& r, V& v)
{
    v("bEnable", r.bEnable);
    v("index", r.index);
    v("bLevel", r.bLevel);
    v("fliterTime", r.fliterTime);
}

template <class V> static void fields(InputParam& r, V& v)
{
    v("conditions", r.conditions); // objects with the keys of GpiPar
    v("msgEnable", r.msgEnable);
    v("message", r.message);
}

// ---- FillLayerParam

void FillLayerParam::setSpace(double value)
{
    if (!std::isfinite(value))
        return;
    space = std::min(kMaxSpace, std::max(kMinSpace, value));
}

SdkError FillLayerParam::load(const JsonObject& obj)
{
    // Reading goes into a copy, so an error part-way leaves this layer unchanged.
    FillLayerParam tmp = *this;
    if (const SdkError e = utils::readJsonFields(tmp, obj, &tmp.extra))
        return e;
    // The field list writes `space` directly, bypassing the setter, so the limits are applied here
    // before the copy is taken over.
    tmp.setSpace(tmp.space);
    *this = std::move(tmp);
    return kErrSuccess;
}

// Returns kErrSuccess in every case, so FillLayers::write can drop the result.
SdkError FillLayerParam::save(JsonObject& obj) const
{
    utils::writeJsonFields(*this, obj, extra);
    return kErrSuccess;
}

namespace {

// The numbers of a record whose fields are all numbers and flags, in their list order (no
// allocation: the question is asked often).
struct FieldValues {
    double values[32];
    size_t count = 0;

    // Call this only when `count` fits the buffer; beyond that std::equal would read past
    // `values`. sameNumbers checks it first.
    bool operator==(const FieldValues& o) const
    {
        return count == o.count && std::equal(values, values + count, o.values);
    }
};

template <class R> FieldValues fieldValues(const R& r)
{
    FieldValues out;
    auto take = [&out](const char*, const auto& member) {
        static_assert(std::is_arithmetic<std::decay_t<decltype(member)>>::value, "a number or a flag");
        if (out.count < std::size(out.values))
            out.values[out.count] = static_cast<double>(member);
        // Counts members even when the buffer is full, so a list of more than 32 shows up as a
        // count above the buffer size instead of being cut short silently.
        ++out.count;
    };
    // The cast is needed because the lists take a non-const record for the reader's sake; `take`
    // sees each member as const, so nothing is modified.
    fields(const_cast<R&>(r), take);
    return out;
}

// The same test as sameRecord for such a record, without writing either out: the fill cache of
// every shape asks it whenever the shape's geometry is placed again.
template <class R> bool sameNumbers(const R& a, const R& b)
{
    const FieldValues x = fieldValues(a), y = fieldValues(b);
    // Checking one side is enough, as both counts come from the same list.
    if (x.count > std::size(x.values))
        return sameRecord(a, b); // a record longer than the buffer
    return x == y && a.extra == b.extra;
}

} // namespace

bool FillLayerParam::operator==(const FillLayerParam& o) const
{
    return sameNumbers(*this, o);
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
    return utils::readJsonFields(*this, obj, &extra);
}

SdkError FillParam::save(JsonObject& obj) const
{
    utils::writeJsonFields(*this, obj, extra);
    return kErrSuccess;
}

// Compares member by member instead of through the field list, so a member added to FillParam must
// be added here too. The layers go through the allocation-free number comparison.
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
    return utils::readJsonFields(*this, obj, &extra);
}

SdkError ArrayParam::save(JsonObject& obj) const
{
    utils::writeJsonFields(*this, obj, extra);
    return kErrSuccess;
}

bool ArrayParam::operator==(const ArrayParam& o) const
{
    return sameRecord(*this, o);
}

// ---- SegmentParam

SdkError SegmentParam::load(const JsonObject& obj)
{
    return utils::readJsonFields(*this, obj, &extra);
}

SdkError SegmentParam::save(JsonObject& obj) const
{
    utils::writeJsonFields(*this, obj, extra);
    return kErrSuccess;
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
    // The entries collect in a temporary, so one unreadable value leaves the whole current map in
    // place.
    float tmp[256];
    for (size_t i = 0; i < 256; ++i) {
        if (const SdkError err = utils::readJsonValue(arr.at(i), tmp[i]))
            return err;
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

// Exact comparison without a tolerance: the smallest change in one entry makes the maps differ.
bool PointPowerMap::operator==(const PointPowerMap& o) const
{
    return std::equal(v, v + 256, o.v);
}

// ---- DataRecordParam

SdkError DataRecordParam::load(const JsonObject& obj)
{
    return utils::readJsonFields(*this, obj, &extra);
}

SdkError DataRecordParam::save(JsonObject& obj) const
{
    utils::writeJsonFields(*this, obj, extra);
    return kErrSuccess;
}

// clearTime takes part as its "HH:MM:SS" text, so two records differ in it only by hour, minute or
// second.
bool DataRecordParam::operator==(const DataRecordParam& o) const
{
    return sameRecord(*this, o);
}

// ---- AxisEntityParam, OutputParam, DyLoad

SdkError AxisEntityParam::load(const JsonObject& obj)
{
    return utils::readJsonFields(*this, obj, &extra);
}

SdkError AxisEntityParam::save(JsonObject& obj) const
{
    utils::writeJsonFields(*this, obj, extra);
    return kErrSuccess;
}

bool AxisEntityParam::operator==(const AxisEntityParam& o) const
{
    return sameRecord(*this, o);
}

SdkError InputParam::load(const JsonObject& obj)
{
    return utils::readJsonFields(*this, obj, &extra);
}

SdkError InputParam::save(JsonObject& obj) const
{
    utils::writeJsonFields(*this, obj, extra);
    return kErrSuccess;
}

// The conditions are compared as a JSON array, so the same conditions in another order make a
// different record.
bool InputParam::operator==(const InputParam& o) const
{
    return sameRecord(*this, o);
}

SdkError OutputParam::load(const JsonObject& obj)
{
    return utils::readJsonFields(*this, obj, &extra);
}

SdkError OutputParam::save(JsonObject& obj) const
{
    utils::writeJsonFields(*this, obj, extra);
    return kErrSuccess;
}

bool OutputParam::operator==(const OutputParam& o) const
{
    return sameRecord(*this, o);
}

SdkError DyLoad::load(const JsonObject& obj)
{
    DyLoad tmp = *this;
    SdkError e = utils::readJsonFields(tmp, obj, &tmp.extra);
    // Anchors up to 9 are accepted and 10 is refused. The check runs on the copy, so a refused
    // record changes nothing in this one, not even the fields that were read correctly.
    if (!e && tmp.anchor > 9)
        e = kErrOutOfRange;
    if (!e)
        *this = std::move(tmp);
    return e;
}

SdkError DyLoad::save(JsonObject& obj) const
{
    utils::writeJsonFields(*this, obj, extra);
    return kErrSuccess;
}

bool DyLoad::operator==(const DyLoad& o) const
{
    return sameRecord(*this, o);
}
