#pragma once

#include "utils/Color.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace utils {

// A raster picture with its resolution. It wraps a QImage in one of three formats, by channel
// count: 1 Grayscale8, 3 RGB888, 4 ARGB32. Copies share the pixels until one is changed.
class Image {
public:
    Image() = default;

    // A w x h picture filled with `fill`; a null image for a size <= 0 or channels not 1, 3 or 4.
    static Image makeImage(int w, int h, Color fill, int channels);
    // Converts to the format of its channel count (alpha kept, grey stays grey), in place when
    // `image` is the only holder of its pixels (moved in). Null for a null image, and when the
    // converted pixels cannot be allocated: Qt then gives a null image rather than throw.
    static Image fromQImage(QImage image, double dpiX = getDefaultDPI(), double dpiY = getDefaultDPI());
    // The channels `image` is held in by fromQImage: 1 when grey by format or, for a palette, when
    // every colour of its table is grey; 4 with alpha; else 3 (0 for a null image).
    static int heldChannels(const QImage& image);
    // The fewest channels a picture a decoder gives in `format` can be held in, known before it is
    // decoded (a palette's colours are not).
    static int leastHeldChannels(QImage::Format format);
    // The next `count` conversions of fromQImage fail as an allocation Qt cannot make does.
    static void failConversionsForTests(int count);
    // 254 dots per inch: ten pixels per millimetre.
    static double getDefaultDPI() { return 254.0; }

    // Decodes PNG, BMP, JPEG, ... from memory. A resolution > 0 is taken as given; otherwise the
    // file's own, else the default. 0 on success, kErrParser (and no change) otherwise.
    int readFromMemory(const void* data, size_t size, double dpiX, double dpiY);
    // Encodes in the format named by the extension (".png", "bmp", ".jpg" ...); empty when the
    // image is null or the format unknown.
    std::vector<uint8_t> writeToMemory(const std::string& ext) const;

    bool isNull() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    int channels() const;
    double dpiX() const { return m_dpiX; }
    double dpiY() const { return m_dpiY; }

    // Smoothly scaled to w x h (both > 0); the resolution is kept.
    void resizeTo(int w, int h);

    const QImage& toQImage() const { return m_image; }

private:
    QImage m_image;
    double m_dpiX = getDefaultDPI();
    double m_dpiY = getDefaultDPI();
};

} // namespace utils
