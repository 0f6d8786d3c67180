#pragma once

#include "utils/Color.h"

#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace utils {

// A raster picture with its resolution. It wraps a QImage in one of three formats, by channel
// count: 1 Grayscale8, 3 RGB888, 4 ARGB32. Copies share the pixels until one is changed.
//
// A picture decoded from a PNG file may keep that file's bytes (fromDecodedPng): writePng then
// gives them back as they are, with no encoding. Invariant: kept bytes, decoded as the picture
// readers decode them, give exactly these pixels; whatever changes the pixels drops them.
class Image {
public:
    Image() = default;

    // A w x h picture filled with `fill`; a null image for a size <= 0 or channels not 1, 3 or 4.
    static Image makeImage(int w, int h, Color fill, int channels);
    // Converts to the format of its channel count (alpha kept, grey stays grey), in place when
    // `image` is the only holder of its pixels (moved in). Null for a null image, and when the
    // converted pixels cannot be allocated: Qt then gives a null image rather than throw.
    static Image fromQImage(QImage image, double dpiX = getDefaultDPI(), double dpiY = getDefaultDPI());
    // fromQImage, keeping `png`, the whole PNG file `decoded` was read from (the caller vouches for
    // it), to be written again as it is. Bytes more than the pixels held are not kept: such a file
    // is written anew, so that what is kept never costs more than the pixels.
    static Image fromDecodedPng(QImage decoded, const QByteArray& png, double dpiX, double dpiY);
    // `png`, a whole PNG file, decoded row by row straight into the format fromQImage holds it in,
    // for the kind Qt's reader gives in a wider one: 8-bit RGB without transparency (32 bits a
    // pixel read, 24 held), so that the wider picture is never held beside the held one. The
    // pixels and the dots per metre are those of Qt's reader, converted; its colour space and texts,
    // which nothing here reads, are not set. Null for any other kind and for a file libpng does not
    // read whole: Qt's reader reads those as before, and says what is wrong with them.
    static QImage readPngInHeldFormat(const QByteArray& png);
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
    // The picture as a PNG file handed to `sink` in pieces: the kept bytes as they are (see
    // keepsEncodedPng), or else encoded here in one pass (8-bit grey, RGB or RGBA as held; each
    // row less the row above, zlib's quickest level: on photos about the size of Qt's encoding at
    // zlib's default level, in a fraction of its time). False for a null image or when the sink
    // refuses a piece.
    using ByteSink = std::function<bool(const char* data, size_t size)>;
    bool writePng(const ByteSink& sink) const;
    // The PNG file the pixels were decoded from, kept (see fromDecodedPng); empty if none.
    const QByteArray& encodedPng() const { return m_png; }
    // Whether writePng gives the kept file: kept, and the pixels still those it was decoded to
    // (a sum of them checked, so that pixels written in place through a view of their bits are
    // encoded anew, never written as the stale file).
    bool keepsEncodedPng() const;
    // The same pixels (and kept bytes) at another resolution.
    Image withResolution(double dpiX, double dpiY) const;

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
    QByteArray m_png; // see fromDecodedPng
    uint32_t m_pngSum = 0; // the pixels' sum when m_png was kept
    double m_dpiX = getDefaultDPI();
    double m_dpiY = getDefaultDPI();
};

} // namespace utils
