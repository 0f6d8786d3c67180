/*
 * Keeps a fixed-size table of pen colours, seeded with sixteen swatches and one shared grey for
 * the rest, and converts colours to and from hex text. Both text directions put alpha first and
 * omit it when opaque, so whatever toName writes, fromName can read.
 */
#include "doc/ColorMgr.h"

#include <cstdio>

namespace {

// Pen swatches, as the pen combo boxes of the program show them.
constexpr unsigned kSwatches[16] = {
    0x000000, 0x0000FF, 0xFF0000, 0x00FF00, 0xD0D000, 0xFF8000, 0x00F4F4, 0xFF00FF,
    0x007D7D, 0xCD7D00, 0x007DC3, 0xFF007D, 0xFF7DFF, 0x919100, 0x7D7DFF, 0x7D007D,
};
constexpr unsigned kOtherPens = 0x7D7D7D;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

ColorMgr::ColorMgr()
{
    reset();
}

void ColorMgr::reset()
{
    for (int i = 0; i < kCount; ++i) {
        const unsigned rgb = i < 16 ? kSwatches[i] : kOtherPens;
        m_colors[i] = utils::Color::from_rgb((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    }
}

void ColorMgr::setColor(int index, const utils::Color& color)
{
    // An index outside the table is ignored without any report to the caller.
    if (index >= 0 && index < kCount)
        m_colors[index] = color;
}

utils::Color ColorMgr::getColor(int index) const
{
    if (index >= 0 && index < kCount)
        return m_colors[index];
    // Out-of-range reads give opaque or default black, so callers cannot tell them from a stored
    // black.
    return utils::Color::from_rgb(0, 0, 0);
}

std::string ColorMgr::toName(const utils::Color& c)
{
    // The longest text, nine characters and the terminator, fits with room to spare.
    char buf[16];
    if (c.a() == 255)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r() & 0xFF, c.g() & 0xFF, c.b() & 0xFF);
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", c.a() & 0xFF, c.r() & 0xFF, c.g() & 0xFF, c.b() & 0xFF);
    return buf;
}

bool ColorMgr::fromName(const std::string& name, utils::Color& out)
{
    if ((name.size() != 7 && name.size() != 9) || name[0] != '#')
        return false;
    // Order is alpha, red, green, blue; alpha starts at 255 for names that carry none.
    int v[4] = {255, 0, 0, 0};
    const size_t pairs = (name.size() - 1) / 2;
    for (size_t i = 0; i < pairs; ++i) {
        const int hi = hexDigit(name[1 + 2 * i]), lo = hexDigit(name[2 + 2 * i]);
        if (hi < 0 || lo < 0)
            return false;
        // Pairs fill the array from its end: "#FF8000" has three, so they land in v[1] to v[3] as
        // 255, 128, 0, while "#80FF8000" has four and sets v[0] to 128.
        v[4 - pairs + i] = hi * 16 + lo;
    }
    // Written only after every digit has parsed, so a rejected name leaves the caller's colour
    // untouched.
    out = utils::Color::from_rgba(v[1], v[2], v[3], v[0]);
    return true;
}

bool ColorMgr::operator==(const ColorMgr& other) const
{
    for (int i = 0; i < kCount; ++i) {
        const utils::Color &a = m_colors[i], &b = other.m_colors[i];
        if (a.r() != b.r() || a.g() != b.g() || a.b() != b.b() || a.a() != b.a())
            return false;
    }
    return true;
}
