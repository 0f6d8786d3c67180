#pragma once

#include <QImage>

namespace utils {

// The picture smoothly scaled to w x h (both > 0). Shrinking a grey picture averages the source
// pixels under each target pixel in one pass (Qt's smooth scaling goes through 32-bit colour and
// is many times slower on large pictures); everything else is Qt's smooth scaling.
QImage scaledSmooth(const QImage& image, int w, int h);

} // namespace utils
