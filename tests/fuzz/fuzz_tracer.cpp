// The tracer's input: any bytes read as PNM or BMP images one after another, each traced and
// written as SVG into a small buffer, never overrunning it.
#include "canvas/convert/BitmapMemIO.h"

#include <potracelib.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > size_t(INT32_MAX))
        return 0;
    ImgMemIn in;
    in.data = data;
    in.size = int32_t(size);
    std::vector<char> svg(4096);
    // A bitmap larger than this is read but not traced: tracing is the library's, not ours.
    constexpr long kTracedPixels = 256 * 256;
    for (int image = 0; image < 8 && in.pos < in.size; ++image) {
        potrace_bitmap_t* bitmap = nullptr;
        std::string reason;
        const int32_t before = in.pos;
        const int r = readBitmapMem(&in, 0.5, &bitmap, &reason);
        if (r != kBitmapRead && r != kBitmapShort)
            break;
        if (long(bitmap->w) * long(bitmap->h) <= kTracedPixels) {
            potrace_param_t* param = potrace_param_default();
            potrace_state_t* state = param ? potrace_trace(param, bitmap) : nullptr;
            if (state && state->status == POTRACE_STATUS_OK) {
                ImgMemOut out;
                out.buf = svg.data();
                out.len = int32_t(svg.size());
                SvgPage page;
                page.boxWidth = bitmap->w;
                page.boxHeight = bitmap->h;
                writeSvgPageMem(&out, state->plist, page);
            }
            potrace_state_free(state);
            potrace_param_free(param);
        }
        bitmapFree(bitmap);
        if (in.pos <= before)
            break;
    }
    return 0;
}
