#pragma once

// The style, layout and path records of texts and of the human-readable text of codes. Values are
// read with get<Member> and written with change<Member>; a change refuses a value out of range
// (non-finite, a size <= 0 ...) with kErrIllegalParam and keeps the old one. Each record reads and
// writes itself as a JSON object keyed by the member names and keeps keys it does not know.

#include "param/Enums.h"
#include "shape/Fonts.h"
#include "utils/Json.h"
#include "utils/SdkError.h"

#include <cstdint>
#include <memory>

// Font and glyph style.
class TextParam {
public:
    // The font; may be null (the default font is used then). Documents store it by name and type.
    const FontPtr& getFont() const { return m_font; }
    void changeFont(FontPtr font) { m_font = std::move(font); }
    // Height of the em square in millimetres.
    float getFontSize() const { return m_fontSize; }
    SdkError changeFontSize(float size);
    double getCharSpace() const { return m_charSpace; }
    SdkError changeCharSpace(double space);
    CharSpaceType getCharSpaceType() const { return m_charSpaceType; }
    SdkError changeCharSpaceType(int type); // 0 automatic, 1 margin, 2 centre distance
    double getCharWidthFactor() const { return m_charWidthFactor; }
    SdkError changeCharWidthFactor(double factor); // > 0
    double getItalicAngle() const { return m_italicAngle; }
    SdkError changeItalicAngle(double degrees); // -80 .. 80
    bool getBold() const { return m_bold; }
    void changeBold(bool on) { m_bold = on; }
    bool getItalic() const { return m_italic; }
    void changeItalic(bool on) { m_italic = on; }
    bool getDotted() const { return m_dotted; }
    void changeDotted(bool on) { m_dotted = on; }
    bool getMonoSpaced() const { return m_monoSpaced; }
    void changeMonoSpaced(bool on) { m_monoSpaced = on; }

    utils::JsonObject extra;

    // "Font" is {"name": ..., "type": ...}; a font that is not installed loads as a substitute
    // that keeps its name (FontMgr::resolveFont). kErrTypeMismatch / kErrOutOfRange for a bad key.
    SdkError load(const utils::JsonObject& obj);
    void save(utils::JsonObject& obj) const;

    bool operator==(const TextParam& o) const;
    bool operator!=(const TextParam& o) const { return !(*this == o); }

private:
    FontPtr m_font;
    float m_fontSize = 5.0f;
    double m_charSpace = 0.0;
    CharSpaceType m_charSpaceType = kCharSpaceAuto;
    double m_charWidthFactor = 1.0;
    double m_italicAngle = 0.0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_dotted = false;
    bool m_monoSpaced = false;
};

// Line layout of a text block. Lines are split at "\n".
class TextContentParam {
public:
    CharAlignType getCharAlignType() const { return m_charAlignType; }
    SdkError changeCharAlignType(int type); // 1 .. 9
    // Extra distance between lines (mm).
    double getLineSpace() const { return m_lineSpace; }
    SdkError changeLineSpace(double space);
    bool getVerticalText() const { return m_verticalText; }
    void changeVerticalText(bool on) { m_verticalText = on; }
    bool getLeftToRight() const { return m_leftToRight; }
    void changeLeftToRight(bool on) { m_leftToRight = on; }
    bool getTopToBottom() const { return m_topToBottom; }
    void changeTopToBottom(bool on) { m_topToBottom = on; }
    bool getFixedSize() const { return m_fixedSize; }
    void changeFixedSize(bool on) { m_fixedSize = on; }

    utils::JsonObject extra;

    SdkError load(const utils::JsonObject& obj);
    void save(utils::JsonObject& obj) const;

    bool operator==(const TextContentParam& o) const;
    bool operator!=(const TextContentParam& o) const { return !(*this == o); }

private:
    CharAlignType m_charAlignType = kCharAlignLeft;
    double m_lineSpace = 0.0;
    bool m_verticalText = false;
    bool m_leftToRight = true;
    bool m_topToBottom = true;
    bool m_fixedSize = false;
};

// Text laid on a circular arc centred on the text's origin: it starts at BaseAngle and runs
// clockwise or counter-clockwise; with EnableFixedAngle it spans FixedAngle degrees, otherwise
// each character takes the angle of its advance. Side 0 puts the characters outside the arc,
// 1 inside; OffsetX/OffsetY move the whole text.
class PathTextParam {
public:
    bool getEnabled() const { return m_enabled; }
    void changeEnabled(bool on) { m_enabled = on; }
    double getRadius() const { return m_radius; }
    SdkError changeRadius(double radius); // > 0
    double getBaseAngle() const { return m_baseAngle; }
    SdkError changeBaseAngle(double degrees);
    double getFixedAngle() const { return m_fixedAngle; }
    SdkError changeFixedAngle(double degrees); // 0 .. 360
    bool getEnableFixedAngle() const { return m_enableFixedAngle; }
    void changeEnableFixedAngle(bool on) { m_enableFixedAngle = on; }
    bool getClockwise() const { return m_clockwise; }
    void changeClockwise(bool on) { m_clockwise = on; }
    uint8_t getSide() const { return m_side; }
    SdkError changeSide(uint8_t side); // 0 outside, 1 inside
    double getOffsetX() const { return m_offsetX; }
    SdkError changeOffsetX(double dx);
    double getOffsetY() const { return m_offsetY; }
    SdkError changeOffsetY(double dy);
    // Sets the arc in one call; a value out of range leaves every member as it was.
    SdkError setCirclePath(double radius, bool clockwise, bool enableFixedAngle, double baseAngle, double fixedAngle);

    utils::JsonObject extra;

    SdkError load(const utils::JsonObject& obj);
    void save(utils::JsonObject& obj) const;

    bool operator==(const PathTextParam& o) const;
    bool operator!=(const PathTextParam& o) const { return !(*this == o); }

private:
    bool m_enabled = false;
    double m_radius = 10.0;
    double m_baseAngle = 90.0;
    double m_fixedAngle = 180.0;
    bool m_enableFixedAngle = false;
    bool m_clockwise = true;
    uint8_t m_side = 0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
};
