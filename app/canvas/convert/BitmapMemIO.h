#pragma once

// The tracer's input and output in memory: a PNM (P1-P6) or BMP image read from a block of bytes
// into a black-and-white bitmap, and the traced outlines written as SVG text into a caller's
// buffer or into a file (the same bytes either way).

#include <potracelib.h>

#include <cstdint>
#include <cstdio>
#include <string>

// Bytes to read: `pos` starts at 0 and is left after the last byte consumed.
struct ImgMemIn {
    const unsigned char* data = nullptr;
    int32_t size = 0;
    int32_t pos = 0;
};

// A caller's buffer of `len` bytes: the writer appends at `pos` and never writes at or past
// `len`; no terminating zero is written. With `grow` set the text is appended to that string
// instead (`buf` and `len` are not used), up to `limit` bytes of it in all (at most 2^31 - 1), and
// `pos` follows its length: the caller need not guess the size of the text.
struct ImgMemOut {
    char* buf = nullptr;
    int32_t len = 0;
    int32_t pos = 0;
    std::string* grow = nullptr;
    size_t limit = 0;
};

// Reader results.
enum BitmapReadResult : int {
    kBitmapRead = 0, // a whole bitmap
    kBitmapShort = 1, // the data ended inside the pixels: the rows read so far
    kBitmapNoMemory = -1,
    kBitmapFormatError = -2, // the reason in `reason`
    kBitmapNoData = -3, // nothing but white space and comments left
    kBitmapUnknown = -4, // neither a PNM nor a BMP mark
};

// One bitmap from `in` at its read position: a pixel is black when its brightness is at most
// `blackLevel` (0 to 1) of white; 1-bit BMPs take the darker of their first two palette colours
// as black. On 0 and 1 `*bitmap` is a new bitmap (row 0 at the bottom) for bitmapFree. A size past
// the bounds of a bitmap shape (ImageEntity::fitsPictureBounds) is a format error, and no more rows
// are allocated than the data can hold.
int readBitmapMem(ImgMemIn* in, double blackLevel, potrace_bitmap_t** bitmap, std::string* reason);

// w x h white pixels; null when it cannot be allocated (or w, h are negative).
potrace_bitmap_t* bitmapNew(int w, int h);
void bitmapFree(potrace_bitmap_t* bitmap);
bool bitmapPixel(const potrace_bitmap_t* bitmap, int x, int y);
void bitmapSetPixel(potrace_bitmap_t* bitmap, int x, int y, bool black);

// Where and how large the traced drawing stands on the page, in points.
struct SvgPage {
    double boxWidth = 0, boxHeight = 0; // the drawing's bounding box
    double originX = 0, originY = 0;
    double scaleX = 1, scaleY = 1;
    double left = 0, right = 0, top = 0, bottom = 0; // margins
    double angle = 0; // degrees
    double unit = 10; // coordinates are written in 1/unit
    unsigned color = 0x000000;
    // 1: one path element per outline with its holes; 0: one path element for all outlines.
    int grouping = 1;
};

// Result of the memory writer when the text does not fit: what fitted stays, nothing beyond `len`
// (or `limit`).
constexpr int kSvgOutputTooLarge = 3;

// The SVG document of one page; 0, or kSvgOutputTooLarge.
int writeSvgPageMem(ImgMemOut* out, const potrace_path_t* paths, const SvgPage& page);
// The same text into an open file, flushed; 0, or -1 when the file reports a write error.
int writeSvgPageFile(FILE* file, const potrace_path_t* paths, const SvgPage& page);
