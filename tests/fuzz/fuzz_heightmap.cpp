// The height-map slicer: any grey picture (opaque or with transparency) and any layer settings are
// sliced or refused, and every outline made is finite. Bytes 0-1 give the picture's width and
// height (1..64), byte 2 the layer count, byte 3 the picture kind and the slicing order, byte 4 the
// pixel size; the rest are the pixels.
#include "FuzzSupport.h"

#include "mark3d/Slicers.h"

#include <QImage>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 5)
        return 0;
    const int w = data[0] % 64 + 1;
    const int h = data[1] % 64 + 1;
    mark3d::SliceParam param;
    // A few counts beyond the bounds too, which must be refused.
    param.layerCount = data[2] < 250 ? data[2] % 40 : (data[2] == 250 ? mark3d::kMaxLayers + 1 : -1);
    param.bottomUp = (data[3] & 1) != 0;
    param.layerDepth = 0.05 * (data[3] >> 4);
    const bool alpha = (data[3] & 2) != 0;
    const double pixelSize = data[4] ? 0.01 * data[4] : -1.0;
    data += 5;
    size -= 5;

    QImage image(w, h, alpha ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    image.fill(alpha ? 0 : 255);
    size_t at = 0;
    for (int y = 0; y < h && at < size; ++y) {
        for (int x = 0; x < w && at < size; ++x) {
            if (alpha) {
                const uint8_t v = data[at++];
                const uint8_t a = at < size ? data[at++] : 255;
                image.setPixel(x, y, qRgba(v, v, v, a));
            } else {
                image.scanLine(y)[x] = data[at++];
            }
        }
    }
    std::vector<Section3DLayer> layers;
    if (mark3d::sliceHeightMap(image, pixelSize, param, layers) != kErrSuccess)
        return 0;
    for (const Section3DLayer& layer : layers)
        if (!std::isfinite(mark3d::layerArea(layer)))
            std::abort();
    return 0;
}
