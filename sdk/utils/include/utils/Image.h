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
    // Converts to the format of its channel count (alpha kept, grey stays grey).
    static Image fromQImage(const QImage& image, double dpiX = getDefaultDPI(), double dpiY = getDefaultDPI());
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
