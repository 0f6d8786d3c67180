/*
 * Converts between Color and int components or QColor, clamping ints to 0..255, since a bare cast
 * would wrap 300 to 44.
 */
#include "utils/Color.h"

#include <QColor>

#include <algorithm>

namespace utils {

namespace {
uint8_t clamp8(int v)
{
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}
} // namespace

Color Color::from_rgb(int r, int g, int b)
{
    return Color(clamp8(r), clamp8(g), clamp8(b));
}

Color Color::from_rgba(int r, int g, int b, int a)
{
    return Color(clamp8(r), clamp8(g), clamp8(b), clamp8(a));
}

Color Color::fromQColor(const QColor& c)
{
    // rgba() gives 8-bit RGB with alpha even when the QColor holds another model, such as HSV.
    const QRgb rgb = c.rgba();
    return Color(static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)), static_cast<uint8_t>(qBlue(rgb)),
                 static_cast<uint8_t>(qAlpha(rgb)));
}

QColor Color::toQColor() const
{
    return QColor(m_r, m_g, m_b, m_a);
}

} // namespace utils
