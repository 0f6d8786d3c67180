/*
 * Carries a colour as four bytes, set at construction or by assigning a whole Color, as there are
 * no setters; the default is opaque black.
 */
#pragma once

#include <cstdint>

// A declaration is enough for the signatures below and keeps Qt's headers out of this one.
class QColor;

namespace utils {

// An 8-bit RGBA colour value.
class Color {
public:
    constexpr Color() = default;
    constexpr Color(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
        : m_r(r)
        , m_g(g)
        , m_b(b)
        , m_a(a)
    {
    }

    // Components outside 0..255 are clamped.
    static Color from_rgb(int r, int g, int b);
    static Color from_rgba(int r, int g, int b, int a);
    static Color fromQColor(const QColor& c);

    int r() const { return m_r; }
    int g() const { return m_g; }
    int b() const { return m_b; }
    int a() const { return m_a; }
    QColor toQColor() const;

    // Alpha counts: equal r, g, b with alpha 255 and 0 compare unequal.
    bool operator==(const Color& o) const { return m_r == o.m_r && m_g == o.m_g && m_b == o.m_b && m_a == o.m_a; }
    bool operator!=(const Color& o) const { return !(*this == o); }

private:
    uint8_t m_r = 0;
    uint8_t m_g = 0;
    uint8_t m_b = 0;
    uint8_t m_a = 255;
};

} // namespace utils
