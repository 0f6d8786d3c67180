#pragma once

#include "utils/Color.h"

#include <array>
#include <string>

// The drawing colour of each pen of a document (64 entries; the program uses the first 32).
class ColorMgr {
public:
    static constexpr int kCount = 64;

    ColorMgr();

    // The swatch colours: pens 0-15 each their own colour, every other pen grey.
    void reset();
    // Out-of-range indexes are ignored by setColor and give black from getColor.
    void setColor(int index, const utils::Color& color);
    utils::Color getColor(int index) const;
    int count() const { return kCount; }

    // "#RRGGBB", or "#AARRGGBB" when not opaque; fromName is false for any other text.
    static std::string toName(const utils::Color& color);
    static bool fromName(const std::string& name, utils::Color& out);

    bool operator==(const ColorMgr& other) const;
    bool operator!=(const ColorMgr& other) const { return !(*this == other); }

private:
    std::array<utils::Color, kCount> m_colors;
};
