/*
 * Checks, stores, loads and saves three settings records for text: font and spacing, alignment and
 * direction, and a circular path. The setters refuse a bad value with kErrIllegalParam and leave
 * the field as it was. Each load fills a copy of the record and moves it over *this only after the
 * last check, so a failed load changes nothing. Keys that a load does not know go to extra, which
 * save writes back and operator== compares. A new field therefore has to be added to load, its
 * list of known keys, save and operator== together.
 */
#include "shape/TextRecords.h"

#include "record_reader.h"

#include <cmath>

using sdk::detail::RecordReader;
using utils::JsonObject;
using utils::JsonValue;

namespace {

bool isFiniteValue(double v)
{
    return std::isfinite(v);
}

bool sameFont(const FontPtr& a, const FontPtr& b)
{
    // Pointer equality also settles the case of two null fonts as equal. Past it, a single null
    // gives false, and a->sameFont runs only when both pointers are set.
    if (a == b)
        return true;
    return a && b && a->sameFont(*b);
}

} // namespace

// ---------------------------------------------------------------- TextParam

SdkError TextParam::changeFontSize(float size)
{
    // The isfinite test is needed besides the range: NaN <= 0 and NaN > 100000 are both false, so
    // the comparisons alone would let NaN through.
    if (!std::isfinite(size) || size <= 0.0f || size > 100000.0f)
        return kErrIllegalParam;
    m_fontSize = size;
    return kErrSuccess;
}

SdkError TextParam::changeCharSpace(double space)
{
    // The limit is on the magnitude, so negative spacing is accepted: -0.5 is stored, -100001 is
    // refused.
    if (!isFiniteValue(space) || std::fabs(space) > 100000.0)
        return kErrIllegalParam;
    m_charSpace = space;
    return kErrSuccess;
}

SdkError TextParam::changeCharSpaceType(int type)
{
    // Tested as an int, before the cast, so that no value outside the enum is stored. This relies
    // on kCharSpaceAuto being the lowest enumerator and kCharSpaceCenter the highest.
    if (type < kCharSpaceAuto || type > kCharSpaceCenter)
        return kErrIllegalParam;
    m_charSpaceType = CharSpaceType(type);
    return kErrSuccess;
}

SdkError TextParam::changeCharWidthFactor(double factor)
{
    if (!isFiniteValue(factor) || factor <= 0.0 || factor > 10000.0)
        return kErrIllegalParam;
    m_charWidthFactor = factor;
    return kErrSuccess;
}

SdkError TextParam::changeItalicAngle(double degrees)
{
    if (!isFiniteValue(degrees) || std::fabs(degrees) > 80.0)
        return kErrIllegalParam;
    m_italicAngle = degrees;
    return kErrSuccess;
}

SdkError TextParam::load(const JsonObject& obj)
{
    // Starting from the current values rather than defaults means that a field no key changes
    // keeps its present setting.
    TextParam t = *this;
    RecordReader r(obj);
    if (const JsonValue* v = r.value("Font")) {
        // An explicit null clears the font, which is what save writes for a record without one.
        if (v->isNull()) {
            t.m_font.reset();
        } else {
            if (v->type() != JsonValue::Object)
                return kErrTypeMismatch;
            std::string name;
            int type = 0;
            // The nested font object has a reader of its own, so its error has to be checked here;
            // r.error() further down speaks for the outer object.
            RecordReader fr(v->toObject());
            fr.read("name", name);
            fr.readInt("type", type, 0, 255);
            if (fr.error())
                return fr.error();
            t.m_font = FontMgr::instance()->resolveFont(name, type);
        }
    }
    r.read("FontSize", t.m_fontSize);
    r.read("CharSpace", t.m_charSpace);
    // Read through an int seeded with the current type, and cast back only once r.error() is
    // clear. The bounds are the same as in changeCharSpaceType.
    int spaceType = t.m_charSpaceType;
    r.readInt("CharSpaceType", spaceType, kCharSpaceAuto, kCharSpaceCenter);
    r.read("CharWidthFactor", t.m_charWidthFactor);
    r.read("ItalicAngle", t.m_italicAngle);
    r.read("Bold", t.m_bold);
    r.read("Italic", t.m_italic);
    r.read("Dotted", t.m_dotted);
    r.read("MonoSpaced", t.m_monoSpaced);
    if (r.error())
        return r.error();
    t.m_charSpaceType = CharSpaceType(spaceType);
    // Values of the right type can still be out of range: a FontSize of 0 ends here with
    // kErrOutOfRange. Writing !(x > 0) instead of x <= 0 also rejects NaN.
    if (!(t.m_fontSize > 0.0f) || !(t.m_charWidthFactor > 0.0) || std::fabs(t.m_italicAngle) > 80.0)
        return kErrOutOfRange;
    // This replaces the old extra instead of merging into it. The list has to name every key read
    // above, or a known key would be treated as unknown too.
    t.extra = r.unknown({"Font", "FontSize", "CharSpace", "CharSpaceType", "CharWidthFactor", "ItalicAngle", "Bold",
                         "Italic", "Dotted", "MonoSpaced"});
    *this = std::move(t);
    return kErrSuccess;
}

void TextParam::save(JsonObject& obj) const
{
    if (m_font) {
        JsonObject font;
        font.set("name", m_font->name());
        font.set("type", static_cast<int>(m_font->type()));
        obj.set("Font", font);
    } else {
        // Written as a null value instead of being left out, because load resets the font only
        // when it meets a null.
        obj.setValue("Font", JsonValue());
    }
    obj.set("FontSize", static_cast<double>(m_fontSize));
    obj.set("CharSpace", m_charSpace);
    obj.set("CharSpaceType", static_cast<int>(m_charSpaceType));
    obj.set("CharWidthFactor", m_charWidthFactor);
    obj.set("ItalicAngle", m_italicAngle);
    obj.set("Bold", m_bold);
    obj.set("Italic", m_italic);
    obj.set("Dotted", m_dotted);
    obj.set("MonoSpaced", m_monoSpaced);
    // The extras come last and skip names already in obj, so a stale extra can't overwrite a field
    // written above.
    for (const auto& item : extra.items())
        if (!obj.contains(item.first.c_str()))
            obj.setValue(item.first.c_str(), item.second);
}

bool TextParam::operator==(const TextParam& o) const
{
    // Numbers are compared exactly, without tolerance, and records that differ only in their extra
    // keys are unequal.
    return sameFont(m_font, o.m_font) && m_fontSize == o.m_fontSize && m_charSpace == o.m_charSpace
           && m_charSpaceType == o.m_charSpaceType && m_charWidthFactor == o.m_charWidthFactor
           && m_italicAngle == o.m_italicAngle && m_bold == o.m_bold && m_italic == o.m_italic && m_dotted == o.m_dotted
           && m_monoSpaced == o.m_monoSpaced && extra == o.extra;
}

// ---------------------------------------------------------------- TextContentParam

SdkError TextContentParam::changeCharAlignType(int type)
{
    if (type < kCharAlignLeft || type > kCharAlignBottomRight)
        return kErrIllegalParam;
    m_charAlignType = CharAlignType(type);
    return kErrSuccess;
}

SdkError TextContentParam::changeLineSpace(double space)
{
    if (!isFiniteValue(space) || std::fabs(space) > 100000.0)
        return kErrIllegalParam;
    m_lineSpace = space;
    return kErrSuccess;
}

SdkError TextContentParam::load(const JsonObject& obj)
{
    TextContentParam t = *this;
    RecordReader r(obj);
    int align = t.m_charAlignType;
    r.readInt("CharAlignType", align, kCharAlignLeft, kCharAlignBottomRight);
    r.read("LineSpace", t.m_lineSpace);
    r.read("VerticalText", t.m_verticalText);
    r.read("LeftToRight", t.m_leftToRight);
    r.read("TopToBottom", t.m_topToBottom);
    r.read("FixedSize", t.m_fixedSize);
    if (r.error())
        return r.error();
    t.m_charAlignType = CharAlignType(align);
    t.extra = r.unknown({"CharAlignType", "LineSpace", "VerticalText", "LeftToRight", "TopToBottom", "FixedSize"});
    *this = std::move(t);
    return kErrSuccess;
}

void TextContentParam::save(JsonObject& obj) const
{
    obj.set("CharAlignType", static_cast<int>(m_charAlignType));
    obj.set("LineSpace", m_lineSpace);
    obj.set("VerticalText", m_verticalText);
    obj.set("LeftToRight", m_leftToRight);
    obj.set("TopToBottom", m_topToBottom);
    obj.set("FixedSize", m_fixedSize);
    for (const auto& item : extra.items())
        if (!obj.contains(item.first.c_str()))
            obj.setValue(item.first.c_str(), item.second);
}

bool TextContentParam::operator==(const TextContentParam& o) const
{
    return m_charAlignType == o.m_charAlignType && m_lineSpace == o.m_lineSpace && m_verticalText == o.m_verticalText
           && m_leftToRight == o.m_leftToRight && m_topToBottom == o.m_topToBottom && m_fixedSize == o.m_fixedSize
           && extra == o.extra;
}

// ---------------------------------------------------------------- PathTextParam

SdkError PathTextParam::changeRadius(double radius)
{
    if (!isFiniteValue(radius) || radius <= 0.0 || radius > 100000.0)
        return kErrIllegalParam;
    m_radius = radius;
    return kErrSuccess;
}

SdkError PathTextParam::changeBaseAngle(double degrees)
{
    // The angle is stored as given and not reduced to one turn: 450 stays 450.
    if (!isFiniteValue(degrees) || std::fabs(degrees) > 100000.0)
        return kErrIllegalParam;
    m_baseAngle = degrees;
    return kErrSuccess;
}

SdkError PathTextParam::changeFixedAngle(double degrees)
{
    // Both ends are allowed, so 0 and 360 are each accepted and stay distinct values.
    if (!isFiniteValue(degrees) || degrees < 0.0 || degrees > 360.0)
        return kErrIllegalParam;
    m_fixedAngle = degrees;
    return kErrSuccess;
}

SdkError PathTextParam::changeSide(uint8_t side)
{
    // The parameter is unsigned, so a caller's -1 arrives as 255 and is refused here.
    if (side > 1)
        return kErrIllegalParam;
    m_side = side;
    return kErrSuccess;
}

SdkError PathTextParam::changeOffsetX(double dx)
{
    if (!isFiniteValue(dx))
        return kErrIllegalParam;
    m_offsetX = dx;
    return kErrSuccess;
}

SdkError PathTextParam::changeOffsetY(double dy)
{
    if (!isFiniteValue(dy))
        return kErrIllegalParam;
    m_offsetY = dy;
    return kErrSuccess;
}

SdkError PathTextParam::setCirclePath(double radius, bool clockwise, bool enableFixedAngle, double baseAngle,
                                      double fixedAngle)
{
    // The setters work on a copy so that the call takes effect whole or not at all. With radius 10
    // and fixedAngle 400, the copy takes the radius, changeFixedAngle refuses, and *this keeps its
    // old radius. Side, offsets and the enabled flag are left alone.
    PathTextParam t = *this;
    if (t.changeRadius(radius) || t.changeBaseAngle(baseAngle) || t.changeFixedAngle(fixedAngle))
        return kErrIllegalParam;
    t.m_clockwise = clockwise;
    t.m_enableFixedAngle = enableFixedAngle;
    *this = std::move(t);
    return kErrSuccess;
}

SdkError PathTextParam::load(const JsonObject& obj)
{
    PathTextParam t = *this;
    RecordReader r(obj);
    r.read("Enabled", t.m_enabled);
    r.read("Radius", t.m_radius);
    r.read("BaseAngle", t.m_baseAngle);
    r.read("FixedAngle", t.m_fixedAngle);
    r.read("EnableFixedAngle", t.m_enableFixedAngle);
    r.read("Clockwise", t.m_clockwise);
    int side = t.m_side;
    r.readInt("Side", side, 0, 1);
    r.read("OffsetX", t.m_offsetX);
    r.read("OffsetY", t.m_offsetY);
    if (r.error())
        return r.error();
    // The narrowing loses nothing, as readInt was given the bounds 0 and 1 and its errors have
    // returned already.
    t.m_side = uint8_t(side);
    if (!(t.m_radius > 0.0) || t.m_fixedAngle < 0.0 || t.m_fixedAngle > 360.0)
        return kErrOutOfRange;
    t.extra = r.unknown({"Enabled", "Radius", "BaseAngle", "FixedAngle", "EnableFixedAngle", "Clockwise", "Side",
                         "OffsetX", "OffsetY"});
    *this = std::move(t);
    return kErrSuccess;
}

void PathTextParam::save(JsonObject& obj) const
{
    obj.set("Enabled", m_enabled);
    obj.set("Radius", m_radius);
    obj.set("BaseAngle", m_baseAngle);
    obj.set("FixedAngle", m_fixedAngle);
    obj.set("EnableFixedAngle", m_enableFixedAngle);
    obj.set("Clockwise", m_clockwise);
    obj.set("Side", static_cast<int>(m_side));
    obj.set("OffsetX", m_offsetX);
    obj.set("OffsetY", m_offsetY);
    for (const auto& item : extra.items())
        if (!obj.contains(item.first.c_str()))
            obj.setValue(item.first.c_str(), item.second);
}

bool PathTextParam::operator==(const PathTextParam& o) const
{
    return m_enabled == o.m_enabled && m_radius == o.m_radius && m_baseAngle == o.m_baseAngle
           && m_fixedAngle == o.m_fixedAngle && m_enableFixedAngle == o.m_enableFixedAngle
           && m_clockwise == o.m_clockwise && m_side == o.m_side && m_offsetX == o.m_offsetX && m_offsetY == o.m_offsetY
           && extra == o.extra;
}
