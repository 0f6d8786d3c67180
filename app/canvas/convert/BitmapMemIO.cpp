/*
 * Reads PBM, PGM, PPM and BMP pictures from memory into one-bit potrace bitmaps, and writes traced
 * path trees as an SVG page. For reading, the two mark bytes choose the format's function, and a
 * Reader moves the caller's position through the data while pixels are compared with the black
 * level. Data that ends early still gives a bitmap with the rows reached, reported as short. For
 * writing, one SvgWriter sends its text to a file, a fixed buffer or a growing string, and
 * remembers failures until the page is finished.
 */
#include "BitmapMemIO.h"

#include "shape/ImageEntity.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int kWordBits = int(sizeof(potrace_word) * 8);
constexpr int kEof = -1;

// ---- Bitmaps ---------------------------------------------------------------------------------------

potrace_word* wordAt(const potrace_bitmap_t* bm, int x, int y)
{
    // Does no range check, so callers must pass a pixel inside the bitmap. The row is widened
    // first so that row times words per row cannot overflow an int.
    return bm->map + static_cast<std::ptrdiff_t>(y) * bm->dy + x / kWordBits;
}

potrace_word bitOf(int x)
{
    // The leftmost pixel is the highest bit of its word: with 64-bit words x = 0 is bit 63 and x =
    // 65 is bit 62 of the second word.
    return potrace_word(1) << (kWordBits - 1 - x % kWordBits);
}

// Only the rows read: `rows` of them, taken from the bottom (rows stored bottom first) or from
// the top of the full-height bitmap.
potrace_bitmap_t* keepRows(potrace_bitmap_t* bm, int rows, bool fromTop)
{
    // Takes over the bitmap passed in: the caller goes on with the returned pointer, which may be
    // the same one.
    if (rows >= bm->h)
        return bm;
    potrace_bitmap_t* cut = bitmapNew(bm->w, rows);
    if (!cut)
        return bm; // keeps the full height: the unread rows are white anyway
    // With height 10 and 3 rows wanted from the top, rows 7 to 9 are copied, because row 0 is the
    // bottom.
    const int first = fromTop ? bm->h - rows : 0;
    // Rows lie one after another without gaps, so one copy moves them together.
    if (rows > 0 && bm->dy > 0)
        std::memcpy(cut->map, wordAt(bm, 0, first), sizeof(potrace_word) * size_t(bm->dy) * size_t(rows));
    bitmapFree(bm);
    return cut;
}

// ---- Reading -----------------------------------------------------------------------------------------

// A picture past the bounds of a bitmap shape is refused before anything is allocated for it.
bool tooLarge(long long w, long long h)
{
    // The product is formed only once both sides are within bounds.
    return w > ImageEntity::kMaxPictureSide || h > ImageEntity::kMaxPictureSide
           || w * h > ImageEntity::kMaxPicturePixels;
}

// The rows to allocate for `h` rows of at least `rowBytes` bytes each when only `left` bytes are
// there: the whole rows present and the one the data ends in (a header cannot make us allocate
// what the file does not hold; a cut picture keeps the rows read, as it always did).
int rowsPresent(long long h, long long rowBytes, long long left)
{
    // No row size is known for a picture of width 0 or for run-length data, so the stated height
    // is used. Callers have already passed it through tooLarge, so it fits an int.
    if (rowBytes <= 0)
        return int(h);
    // With 100 rows of 10 bytes stated and 35 bytes left, this gives 3 whole rows and the cut one,
    // 4. With 4 rows stated and 40 bytes left, the minimum keeps it at 4.
    return int(std::min(h, std::max(0LL, left) / rowBytes + 1));
}

// A cursor over the caller's memory block. It moves the block's own position, so the caller sees
// how far reading came. The two counters are advanced by readLe and forwardTo, not by the plain
// byte reads of the PNM formats.
struct Reader {
    ImgMemIn* in;
    // BMP: bytes since the start of the file and since the start of the current row.
    long count = 0;
    // Has to be set to 0 at the start of each row, because pad derives the fill bytes from it.
    long lineCount = 0;

    int get()
    {
        // At the end the position stays put, so further calls return kEof again.
        if (in->pos < 0 || in->pos >= in->size)
            return kEof;
        return in->data[in->pos++];
    }
    // Valid only after get has delivered a byte. After kEof it would step back over a byte already
    // used.
    void unget() { --in->pos; }

    // The next byte that is not white space or part of a "#" comment.
    int getSkippingSpace()
    {
        for (;;) {
            int c = get();
            if (c == '#') {
                do
                    c = get();
                while (c != '\n' && c != kEof);
            }
            // The line feed that ends a comment counts as white space here and keeps the loop
            // going, while kEof is returned.
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f')
                return c;
        }
    }

    // A decimal number after anything that is not a digit; -1 at the end of the data or above
    // 2^31 - 1. The byte after the number is left unread.
    long long readNumber()
    {
        int c;
        do {
            // Comments are skipped only in front of the number. Once digits have begun, plain get
            // is used and a "#" ends the number.
            c = getSkippingSpace();
            if (c == kEof)
                return -1;
        } while (c < '0' || c > '9');
        long long acc = c - '0';
        for (;;) {
            c = get();
            if (c == kEof)
                break;
            if (c < '0' || c > '9') {
                // Binary formats count on this: exactly one separator byte follows the last header
                // number, and their callers read it themselves.
                unget();
                break;
            }
            acc = acc * 10 + (c - '0');
            // Tested after every digit, so the accumulator stays far below the range of long long.
            if (acc > 0x7fffffff)
                return -1;
        }
        return acc;
    }

    // P1: the next "0" or "1".
    int readBit()
    {
        int c;
        do {
            // One digit is taken per call, so "1011" without spaces gives four pixels.
            c = getSkippingSpace();
            if (c == kEof)
                return -1;
        } while (c < '0' || c > '1');
        return c - '0';
    }

    // Little-endian BMP numbers; false at the end of the data.
    bool readLe(int bytes, uint32_t& value)
    {
        // The first byte is the lowest: 0x34, 0x12 read as two bytes give 0x1234. After a failure
        // the value holds just the bytes that were there.
        value = 0;
        for (int i = 0; i < bytes; ++i) {
            const int c = get();
            if (c == kEof)
                return false;
            value |= uint32_t(c) << (8 * i);
            ++count;
            ++lineCount;
        }
        return true;
    }
    // Skips to the file position; a position already passed is left alone.
    bool forwardTo(long position)
    {
        // Positions are counted from the picture's mark, not from the start of the memory block.
        while (count < position) {
            if (get() == kEof)
                return false;
            ++count;
            ++lineCount;
        }
        return true;
    }
    // The fill bytes of a row, to a multiple of 4 counted from the row's first byte.
    bool pad()
    {
        // After 5 bytes this gives 3 fill bytes, after 8 none.
        const long n = (-lineCount) & 3;
        uint32_t b;
        for (long i = 0; i < n; ++i)
            if (!readLe(1, b))
                return false;
        lineCount = 0;
        return true;
    }
};

// Reads the header after the mark, allocates the rows the data can hold and fills them from the
// top. The bitmap is handed over through out when the result is kBitmapRead or kBitmapShort; on an
// error out is not written.
int readPnm(Reader& r, int kind, double blackLevel, potrace_bitmap_t** out, std::string* reason)
{
    const char* invalid = (kind == '1' || kind == '4')   ? "invalid pbm file"
                          : (kind == '2' || kind == '5') ? "invalid pgm file"
                                                         : "invalid ppm file";
    // Takes the bitmap as an argument since it is also used before one exists. Freeing null does
    // nothing.
    auto formatError = [&](potrace_bitmap_t* bm) {
        bitmapFree(bm);
        if (reason)
            *reason = invalid;
        return int(kBitmapFormatError);
    };
    const long long w = r.readNumber();
    if (w < 0)
        return formatError(nullptr);
    const long long h = r.readNumber();
    if (h < 0)
        return formatError(nullptr);
    if (tooLarge(w, h)) {
        if (reason)
            *reason = "image too large";
        return kBitmapFormatError;
    }
    // The least bytes a row takes: one a pixel or sample in text, packed bits in P4.
    const long long rowBytes = kind == '4' ? (w + 7) / 8 : (kind == '3' || kind == '6') ? 3 * w : w;
    // The bytes left still include the maximum value and separators, so the estimate can be too
    // high but does not drop rows that are present. For P4 with width 10, a row takes 2 bytes, and
    // 7 bytes left give 4 rows.
    const int rows = rowsPresent(h, rowBytes, r.in->size - r.in->pos);
    potrace_bitmap_t* bm = bitmapNew(int(w), rows);
    if (!bm)
        return kBitmapNoMemory;
    // Rows come top first; row 0 of the bitmap is the bottom one.
    int y = 0;
    // Captures y by reference, which is why y is declared outside the loops. The first row read
    // goes to the highest row of the allocated bitmap, also when that has fewer rows than stated.
    auto put = [&](int x, bool black) { bitmapSetPixel(bm, x, rows - 1 - y, black); };
    bool cut = false;
    switch (kind) {
    case '1':
        for (y = 0; y < rows && !cut; ++y)
            for (int x = 0; x < w; ++x) {
                const int b = r.readBit();
                if (b < 0) {
                    cut = true;
                    break;
                }
                put(x, b == 1);
            }
        break;
    case '2':
    case '3': {
        const long long max = r.readNumber();
        // A maximum of zero would leave no scale to compare the samples with.
        if (max <= 0)
            return formatError(bm);
        const int samples = kind == '2' ? 1 : 3;
        for (y = 0; y < rows && !cut; ++y)
            for (int x = 0; x < w; ++x) {
                long long sum = 0;
                for (int i = 0; i < samples && !cut; ++i) {
                    const long long v = r.readNumber();
                    if (v < 0)
                        cut = true;
                    sum += v;
                }
                if (cut)
                    break;
                // Compares the sum of the samples with the scaled level, avoiding a division. For
                // three samples, a maximum of 255 and a level of 0.5, the limit is 382.5: a sum of
                // 382 is black and 383 white.
                put(x, double(sum) <= samples * blackLevel * double(max));
            }
        break;
    }
    case '4': {
        if (r.get() == kEof) // the one white-space byte after the height
            return formatError(bm);
        for (y = 0; y < rows && !cut; ++y)
            for (int i = 0; 8LL * i < w; ++i) {
                const int b = r.get();
                if (b == kEof) {
                    cut = true;
                    break;
                }
                // Bit 7 is the leftmost pixel and a set bit is black. With width 10 the second
                // byte supplies two pixels and its other six bits are ignored.
                for (int bit = 0; bit < 8 && 8 * i + bit < w; ++bit)
                    put(8 * i + bit, (b >> (7 - bit)) & 1);
            }
        break;
    }
    case '5':
    case '6': {
        const long long max = r.readNumber();
        if (max <= 0)
            return formatError(bm);
        // Takes exactly one separator byte. Skipping more would swallow pixels whose values look
        // like white space.
        if (r.get() == kEof)
            return formatError(bm);
        const int samples = kind == '5' ? 1 : 3;
        for (y = 0; y < rows && !cut; ++y)
            for (int x = 0; x < w; ++x) {
                long long sum = 0;
                for (int i = 0; i < samples && !cut; ++i) {
                    int v = r.get();
                    if (v == kEof) {
                        cut = true;
                        break;
                    }
                    // Larger maxima use two bytes a sample, high byte first: 0x01, 0x02 is 258.
                    // The row estimate assumed one byte, so such a picture may get rows that the
                    // data does not reach; they are cut off below.
                    if (max >= 256) {
                        const int low = r.get();
                        if (low == kEof) {
                            cut = true;
                            break;
                        }
                        v = (v << 8) | low;
                    }
                    sum += v;
                }
                if (cut)
                    break;
                put(x, double(sum) <= samples * blackLevel * double(max));
            }
        break;
    }
    default:
        return formatError(bm);
    }
    // Filling went from the top of the bitmap downwards, so the rows worth keeping are the top
    // ones.
    if (cut) {
        // y was advanced past the row that was cut by the loop's increment.
        *out = keepRows(bm, std::min(y, rows), true);
        return kBitmapShort;
    }
    *out = bm;
    return rows < h ? kBitmapShort : kBitmapRead;
}

int lowestBit(uint32_t mask)
{
    int i = 0;
    // Gives the shift that brings a masked channel down to bit 0: 16 for 0x00ff0000. An empty mask
    // gives 32, which must not be used as a shift of a 32-bit value; the caller refuses empty
    // masks first.
    while (i < 32 && !(mask & (uint32_t(1) << i)))
        ++i;
    return i;
}

// Works in file order: headers, palette, pixels, then the rest up to the stated size. Each step
// relies on the counter left by the one before. As in readPnm, out is written only for a whole or
// short picture.
int readBmp(Reader& r, double blackLevel, potrace_bitmap_t** out, std::string* reason)
{
    std::string why;
    potrace_bitmap_t* bm = nullptr;
    // Frees the bitmap if it exists by now and reports the specific reason when one was set.
    auto formatError = [&]() {
        bitmapFree(bm);
        if (reason)
            *reason = why.empty() ? std::string("invalid bmp file") : why;
        return int(kBitmapFormatError);
    };
    // readBitmapMem has already taken the two mark bytes without counting them. Starting at 2
    // makes the counter agree with the offsets stored in the file.
    r.count = 2; // the mark
    r.lineCount = 0;
    uint32_t fileSize, reserved, dataOffset, infoSize;
    if (!r.readLe(4, fileSize) || !r.readLe(4, reserved) || !r.readLe(4, dataOffset) || !r.readLe(4, infoSize))
        return formatError();

    uint32_t w = 0, h = 0, planes = 0, bits = 0, comp = 0, ncolors = 0, unused;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    bool topDown = false;
    int paletteBytes = 4;
    // The size of the info header selects its layout. The 12-byte one has 16-bit sides and 3-byte
    // palette entries; the others have 32-bit sides and 4-byte entries.
    if (infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124) {
        if (!r.readLe(4, w))
            return formatError();
        if (w > 0x7fffffff)
            return formatError();
        if (!r.readLe(4, h))
            return formatError();
        // A height above the signed range is a negative number and means that rows are stored top
        // first: 0xfffffffe is -2, so the height becomes 2.
        if (h > 0x7fffffff) {
            h = uint32_t(-int64_t(int32_t(h)));
            topDown = true;
        }
        // Catches 0x80000000, whose negation is the same bit pattern and still has no signed
        // value.
        if (h > 0x7fffffff)
            return formatError();
        // The fields are read in the order they are stored, so the unused ones have to be read as
        // well to reach the colour count.
        if (!r.readLe(2, planes) || !r.readLe(2, bits) || !r.readLe(4, comp) || !r.readLe(4, unused)
            || !r.readLe(4, unused) || !r.readLe(4, unused) || !r.readLe(4, ncolors) || !r.readLe(4, unused))
            return formatError();
        if (infoSize >= 108
            && (!r.readLe(4, redMask) || !r.readLe(4, greenMask) || !r.readLe(4, blueMask) || !r.readLe(4, unused)))
            return formatError();
    } else if (infoSize == 12) {
        paletteBytes = 3;
        if (!r.readLe(2, w) || !r.readLe(2, h) || !r.readLe(2, planes) || !r.readLe(2, bits))
            return formatError();
    } else {
        return formatError();
    }
    // Coding 3 needs the channel masks, and these were read only from headers of at least 108
    // bytes.
    if (comp == 3 && infoSize < 108)
        return formatError();
    // With at most 32 bits, the depth and the coding times 0x100 cannot overlap in the switch
    // value below.
    if (comp > 3 || bits > 32)
        return formatError();
    // Skips header fields not read above. The 14 bytes before the info header are the mark and
    // three 4-byte fields.
    if (!r.forwardTo(14 + long(infoSize)))
        return formatError();
    if (planes != 1) {
        why = "cannot handle bmp planes";
        return formatError();
    }
    // A count of zero stands for the full palette: 16 colours at 4 bits.
    if (ncolors == 0 && bits <= 8)
        ncolors = uint32_t(1) << bits;

    // The palette turned into black and white at once; the brightness of its first two colours
    // decides which of them 1-bit pictures take as black.
    std::vector<unsigned char> palette;
    long first[2] = {0, 0};
    if (bits <= 8) {
        // A palette longer than the data left is cut short: the same error as reading it.
        if (ncolors > uint32_t(r.in->size - r.in->pos) / uint32_t(paletteBytes) + 1) {
            // Leaves the input used up, as the failing read would have done.
            r.in->pos = r.in->size;
            return formatError();
        }
        try {
            palette.assign(ncolors, 0);
        } catch (const std::bad_alloc&) {
            return kBitmapNoMemory;
        }
        for (uint32_t i = 0; i < ncolors; ++i) {
            uint32_t c;
            if (!r.readLe(paletteBytes, c))
                return formatError();
            const long brightness = long((c >> 16) & 0xff) + long((c >> 8) & 0xff) + long(c & 0xff);
            // Brightness runs from 0 to 765. At a level of 0.5 the limit is 382.5, and an entry of
            // 1 means black.
            palette[i] = brightness > 3 * blackLevel * 255 ? 0 : 1;
            if (i < 2)
                first[i] = brightness;
        }
    }
    // An index beyond the palette counts as white.
    auto colour = [&](uint32_t index) { return index < palette.size() && palette[index] != 0; };

    // With the 12-byte header the stored offset is ignored and pixels are taken to follow the
    // palette directly.
    if (infoSize != 12 && !r.forwardTo(long(dataOffset)))
        return formatError();

    if (tooLarge(w, h)) {
        why = "bmp image too large";
        return formatError();
    }
    // Run-length data may leave rows out: only plain rows tell how many the data holds.
    const long long rowBytes = comp == 0 || comp == 3 ? (static_cast<long long>(w) * bits + 31) / 32 * 4 : 0;
    // Plain rows are rounded up to whole 4-byte units: 10 pixels of 24 bits are 240 bits, stored
    // in 32 bytes. Only the rows that the data can reach are allocated.
    const int width = int(w), height = rowsPresent(h, rowBytes, r.in->size - r.in->pos);
    bm = bitmapNew(width, height);
    if (!bm)
        return kBitmapNoMemory;
    // File row 0 is the bottom row, like row 0 of the bitmap, unless the picture is stored top
    // first. The range check matters for run-length data, whose position can leave the picture.
    auto put = [&](long x, long y, bool black) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            bitmapSetPixel(bm, int(x), topDown ? height - 1 - int(y) : int(y), black);
    };

    long y = 0;
    bool cut = false;
    uint32_t b, c;
    // Depth in the low byte, coding above it: 0x108 is 8 bits with coding 1, and 0x018 is plain 24
    // bits.
    switch (bits + 0x100 * comp) {
    case 0x001: {
        // Only the order of the two colours counts here, not the black level. With black first and
        // white second the bits are inverted, so index 0 becomes a set, black pixel.
        const uint32_t mask = first[0] < first[1] ? 0xff : 0;
        for (y = 0; y < height && !cut; ++y) {
            r.lineCount = 0;
            for (long i = 0; 8 * i < width; ++i) {
                if (!r.readLe(1, b)) {
                    cut = true;
                    break;
                }
                b ^= mask;
                for (int bit = 0; bit < 8 && 8 * i + bit < width; ++bit)
                    put(8 * i + bit, y, (b >> (7 - bit)) & 1);
            }
            // A row whose pixels are complete but whose fill bytes are missing is a format error,
            // not a short picture. This holds for the last row as well.
            if (!cut && !r.pad())
                return formatError();
        }
        break;
    }
    case 0x002:
    case 0x003:
    case 0x004:
    case 0x005:
    case 0x006:
    case 0x007:
    case 0x008:
        for (y = 0; y < height && !cut; ++y) {
            r.lineCount = 0;
            uint32_t bitbuf = 0; // high-aligned
            uint32_t n = 0;
            for (long x = 0; x < width; ++x) {
                // Indices may straddle bytes. At 3 bits, two pixels leave 2 bits in the buffer,
                // and the next byte is placed right below them.
                if (n < bits) {
                    if (!r.readLe(1, b)) {
                        cut = true;
                        break;
                    }
                    bitbuf |= b << (32 - 8 - n);
                    n += 8;
                }
                // The next index sits in the topmost bits: at 4 bits the byte 0xab gives index 10,
                // then 11.
                const uint32_t index = bitbuf >> (32 - bits);
                bitbuf <<= bits;
                n -= bits;
                put(x, y, colour(index));
            }
            if (!cut && !r.pad())
                return formatError();
        }
        break;
    case 0x010:
        why = "cannot handle bmp 16-bit coding";
        return formatError();
    case 0x018:
    case 0x020:
        for (y = 0; y < height && !cut; ++y) {
            r.lineCount = 0;
            for (long x = 0; x < width; ++x) {
                // Takes 3 or 4 bytes a pixel. The fourth is read to keep in step but does not
                // enter the sum.
                if (!r.readLe(int(bits / 8), c)) {
                    cut = true;
                    break;
                }
                const long sum = long((c >> 16) & 0xff) + long((c >> 8) & 0xff) + long(c & 0xff);
                put(x, y, !(sum > 3 * blackLevel * 255));
            }
            if (!cut && !r.pad())
                return formatError();
        }
        break;
    case 0x320: {
        // Ensures that lowestBit finds a bit in each mask, so the shifts below stay under 32.
        if (redMask == 0 || greenMask == 0 || blueMask == 0)
            return formatError();
        const int rs = lowestBit(redMask), gs = lowestBit(greenMask), bs = lowestBit(blueMask);
        for (y = 0; y < height && !cut; ++y) {
            r.lineCount = 0;
            for (long x = 0; x < width; ++x) {
                if (!r.readLe(4, c)) {
                    cut = true;
                    break;
                }
                const double sum
                    = double((c & redMask) >> rs) + double((c & greenMask) >> gs) + double((c & blueMask) >> bs);
                put(x, y, !(sum > 3 * blackLevel * 255));
            }
            if (!cut && !r.pad())
                return formatError();
        }
        break;
    }
    case 0x204:
    case 0x108: {
        const bool four = bits == 4;
        long x = 0;
        y = 0;
        for (;;) {
            // Data comes in byte pairs. A first byte above 0 is a run length; after a 0 the second
            // byte is an end of row (0), an end of picture (1), a move (2) or a count of literal
            // indices.
            if (!r.readLe(1, b) || !r.readLe(1, c)) {
                cut = true;
                break;
            }
            if (b > 0) {
                // A run of one index (RLE8) or of two alternating ones (RLE4); an RLE4 run ends
                // with its row, an RLE8 run goes on in the next.
                const bool pair[2] = {colour(four ? (c >> 4) & 0xf : c), colour(four ? c & 0xf : c)};
                // The alternation follows the position in the run: in RLE4 the byte 0x5a draws
                // indices 5, 10, 5 and so on.
                for (uint32_t i = 0; i < b && (!four || x < width); ++i) {
                    if (x >= width) {
                        x = 0;
                        ++y;
                    }
                    // True for a picture of width 0, where wrapping does not help, and for rows
                    // past the height. The rest of the run is then dropped.
                    if (x >= width || y >= height)
                        break;
                    put(x, y, pair[i & 1]);
                    ++x;
                }
            } else if (c == 0) {
                ++y;
                x = 0;
            } else if (c == 1) {
                // A proper end, so the picture is not marked as cut. Pixels not drawn until here
                // stay white.
                break;
            } else if (c == 2) {
                uint32_t dx, dy;
                if (!r.readLe(1, dx) || !r.readLe(1, dy)) {
                    cut = true;
                    break;
                }
                // Moves on without drawing; the pixels passed over keep the white of a new bitmap.
                x += dx;
                y += dy;
            } else {
                // c literal indices, padded to an even number of bytes.
                for (uint32_t i = 0; i < c; ++i) {
                    // In RLE4 one byte holds two indices, so a new byte is read only for even
                    // positions.
                    if (!four || (i & 1) == 0) {
                        if (!r.readLe(1, b)) {
                            cut = true;
                            break;
                        }
                    }
                    if (x >= width) {
                        x = 0;
                        ++y;
                    }
                    if (x >= width || y >= height)
                        break;
                    // The high half comes first: the shift is 4 for even positions and 0 for odd
                    // ones.
                    put(x, y, colour(four ? (b >> (4 - 4 * (i & 1))) & 0xf : b));
                    ++x;
                }
                if (cut)
                    break;
                // Tells whether the number of bytes was odd. In RLE4, 5 or 6 indices take 3 bytes
                // and need a fill byte, while 7 or 8 take 4 and need none.
                const bool odd = four ? ((c + 1) & 2) != 0 : (c & 1) != 0;
                if (odd && !r.readLe(1, b)) {
                    cut = true;
                    break;
                }
            }
        }
        if (cut)
            ++y; // the current row counts as read
        break;
    }
    default:
        return formatError();
    }

    // Whatever follows the pixels up to the stated file size belongs to this picture.
    r.forwardTo(long(fileSize));
    // Rows are kept from the side where filling began, the top for top-first pictures and
    // otherwise the bottom. The minimum is needed because run-length data can carry y past the
    // height.
    if (cut) {
        *out = keepRows(bm, int(std::min<long>(y, height)), topDown);
        return kBitmapShort;
    }
    *out = bm;
    // Run-length pictures are allocated at their stated height, so one that ends early by its end
    // mark still counts as read in full.
    return height < long(h) ? kBitmapShort : kBitmapRead;
}

// ---- Writing -------------------------------------------------------------------------------------------

// Doubles as "%f" and "%.2f" would give them in the C locale: the program's locale may use a comma.
std::string fixed(double v, int decimals)
{
    // Large enough for the longest double: 309 digits before the point, a sign, the point and the
    // 6 decimals used here.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, res.ptr);
}

// Writes one page to a single target: the file when there is one, otherwise the memory output. It
// keeps a reference to the page settings, which must outlive it. Coordinates are written as whole
// units, mostly relative to the previous point, to keep the text short.
class SvgWriter {
public:
    SvgWriter(FILE* file, ImgMemOut* mem, const SvgPage& page)
        : m_file(file)
        , m_mem(mem)
        , m_page(page)
    {
    }

    // Returns 0 on success, kSvgOutputTooLarge when the memory output could not hold the text, and
    // -1 when writing to the file failed.
    int page(const potrace_path_t* paths)
    {
        const SvgPage& p = m_page;
        const double w = p.boxWidth + p.left + p.right;
        const double h = p.boxHeight + p.top + p.bottom;
        const double ox = p.originX + p.left;
        // SVG measures y downwards from the top, whereas the origin is given from the bottom: with
        // height 100, origin 10 and margin 5, the translation is 85.
        const double oy = h - p.originY - p.bottom;
        put("<?xml version=\"1.0\" standalone=\"no\"?>\n");
        put("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n");
        put(" \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n");
        put("<svg version=\"1.0\" xmlns=\"http://www.w3.org/2000/svg\"\n");
        put(" width=\"" + fixed(w, 6) + "pt\" height=\"" + fixed(h, 6) + "pt\" viewBox=\"0 0 " + fixed(w, 6) + " "
            + fixed(h, 6) + "\"\n");
        put(" preserveAspectRatio=\"xMidYMid meet\">\n");
        std::string g = "<g transform=\"";
        if (ox != 0 || oy != 0)
            g += "translate(" + fixed(ox, 6) + "," + fixed(oy, 6) + ") ";
        // Positive SVG angles turn clockwise on the screen, hence the changed sign.
        if (p.angle != 0)
            g += "rotate(" + fixed(-p.angle, 2) + ") ";
        // Undoes the unit factor applied to the coordinates, and the negative y scale turns the
        // upward axis of the paths into SVG's downward one.
        g += "scale(" + fixed(p.scaleX / p.unit, 6) + "," + fixed(-p.scaleY / p.unit, 6) + ")\"\n";
        put(g);
        char fill[64];
        // Masked to 24 bits, so the colour has exactly six digits.
        std::snprintf(fill, sizeof fill, "fill=\"#%06x\" stroke=\"none\">\n", p.color & 0xffffffu);
        put(fill);

        // Grouping 0 collects the whole tree in one path element. Otherwise writeTree opens an
        // element for each outer outline and its holes.
        if (p.grouping == 0)
            beginPathElement();
        writeTree(paths);
        if (p.grouping == 0)
            put("\"/>\n");

        put("</g>\n");
        put("</svg>\n");
        // Write errors may surface only when the stream's buffer is emptied, so the result is
        // decided after the flush.
        if (m_file && std::fflush(m_file) != 0)
            m_failed = true;
        if (m_overflow)
            return kSvgOutputTooLarge;
        return m_failed ? -1 : 0;
    }

private:
    struct Point {
        long x, y;
    };

    void put(const char* text, size_t n)
    {
        if (m_file) {
            // A failure is remembered and later pieces are still tried; page reports it at the
            // end.
            if (std::fwrite(text, 1, n, m_file) != n)
                m_failed = true;
            return;
        }
        // After one piece did not fit nothing more is added, so a shorter later piece cannot leave
        // a gap in the text.
        if (m_overflow)
            return;
        if (m_mem->grow) {
            std::string& grown = *m_mem->grow;
            // The position is a 32-bit number, so the string may not grow past its range even when
            // the caller allows more.
            const size_t limit = std::min<size_t>(m_mem->limit, size_t(std::numeric_limits<int32_t>::max()));
            // Checking n first keeps limit - n from wrapping below zero.
            if (n > limit || grown.size() > limit - n) {
                m_overflow = true;
                return;
            }
            grown.append(text, n);
            m_mem->pos = int32_t(grown.size());
            return;
        }
        // Written as a subtraction for the same reason. No terminating zero is added to the
        // buffer.
        if (n > size_t(m_mem->len) || size_t(m_mem->pos) > size_t(m_mem->len) - n) {
            m_overflow = true;
            return;
        }
        std::memcpy(m_mem->buf + m_mem->pos, text, n);
        m_mem->pos += int32_t(n);
    }
    void put(const char* text) { put(text, std::strlen(text)); }
    void put(const std::string& text) { put(text.data(), text.size()); }

    Point unit(const potrace_dpoint_t& p) const
    {
        // Rounds to the nearest whole unit, halves upwards: with a unit of 10, 1.25 becomes 13.
        return {long(std::floor(p.x * m_page.unit + 0.5)), long(std::floor(p.y * m_page.unit + 0.5))};
    }

    // Tokens after one space, or on a new line once the line would pass column 75.
    void token(const std::string& t)
    {
        const int n = int(t.size());
        // At column 70 a token of 4 characters ends at 75 and stays on the line, while one of 5
        // starts a new line.
        if (!m_newline && m_column + n + 1 > 75) {
            put("\n");
            m_column = 0;
            m_newline = true;
        } else if (!m_newline) {
            put(" ");
            ++m_column;
        }
        put(t);
        m_column += n;
        m_newline = false;
    }
    // An operator's text, cut at its spaces into tokens.
    void ship(const std::string& text)
    {
        size_t start = 0;
        for (;;) {
            // Cutting here allows a line break between any two numbers of an operator.
            const size_t space = text.find(' ', start);
            if (space == std::string::npos) {
                token(text.substr(start));
                return;
            }
            token(text.substr(start, space - start));
            start = space + 1;
        }
    }
    static std::string numbers(std::initializer_list<long> values)
    {
        std::string s;
        for (long v : values) {
            if (!s.empty())
                s += ' ';
            s += std::to_string(v);
        }
        return s;
    }

    void moveTo(const potrace_dpoint_t& p)
    {
        m_cur = unit(p);
        ship("M" + numbers({m_cur.x, m_cur.y}));
        m_lastOp = 'M';
    }
    void relativeMoveTo(const potrace_dpoint_t& p)
    {
        const Point q = unit(p);
        // Differences are taken between rounded points, so rounding errors do not add up along the
        // outline.
        ship("m" + numbers({q.x - m_cur.x, q.y - m_cur.y}));
        m_cur = q;
        m_lastOp = 'm';
    }
    void lineTo(const potrace_dpoint_t& p)
    {
        const Point q = unit(p);
        // A repeated operator letter may be left out in SVG paths: two lines in a row can read
        // "l10 0 0 10".
        ship((m_lastOp != 'l' ? "l" : "") + numbers({q.x - m_cur.x, q.y - m_cur.y}));
        m_cur = q;
        m_lastOp = 'l';
    }
    void curveTo(const potrace_dpoint_t& p1, const potrace_dpoint_t& p2, const potrace_dpoint_t& p3)
    {
        const Point a = unit(p1), b = unit(p2), c = unit(p3);
        // The three points are each relative to the start of the curve, not to one another.
        ship((m_lastOp != 'c' ? "c" : "")
             + numbers({a.x - m_cur.x, a.y - m_cur.y, b.x - m_cur.x, b.y - m_cur.y, c.x - m_cur.x, c.y - m_cur.y}));
        m_cur = c;
        m_lastOp = 'c';
    }

    void outline(const potrace_curve_t& curve, bool absolute)
    {
        const int n = curve.n;
        if (n <= 0)
            return;
        // The outline is closed, so the end of its last segment is also its start. After "z" SVG
        // returns to that start, which is where m_cur stands too, so the next outline can begin
        // with a relative move.
        if (absolute)
            moveTo(curve.c[n - 1][2]);
        else
            relativeMoveTo(curve.c[n - 1][2]);
        for (int i = 0; i < n; ++i) {
            const potrace_dpoint_t* c = curve.c[i];
            // A corner is two straight lines, through its vertex c[1] to its end c[2]; c[0] is not
            // used for it.
            if (curve.tag[i] == POTRACE_CORNER) {
                lineTo(c[1]);
                lineTo(c[2]);
            } else {
                curveTo(c[0], c[1], c[2]);
            }
        }
        // "z" sticks to the last number, also past column 75.
        m_newline = true;
        token("z");
    }

    void beginPathElement()
    {
        static const char open[] = "<path d=\"";
        put(open);
        // sizeof counts the terminating zero, so the column starts at 9, the length of the opening
        // text.
        m_column = int(sizeof open) - 1;
        // Makes the first token follow the quote without a space.
        m_newline = true;
        m_lastOp = 0;
    }

    void writeTree(const potrace_path_t* tree)
    {
        for (const potrace_path_t* p = tree; p; p = p->sibling) {
            if (m_page.grouping != 0)
                beginPathElement();
            // Each outer outline starts at an absolute position, and its holes then move relative
            // to the outline before them.
            outline(p->curve, true);
            for (const potrace_path_t* q = p->childlist; q; q = q->sibling)
                outline(q->curve, false);
            if (m_page.grouping != 0)
                put("\"/>\n");
            // Outlines inside a hole are outer ones again. They are written after the element has
            // been closed, so with grouping they get elements of their own.
            for (const potrace_path_t* q = p->childlist; q; q = q->sibling)
                writeTree(q->childlist);
        }
    }

    FILE* m_file;
    ImgMemOut* m_mem;
    const SvgPage& m_page;
    Point m_cur {0, 0};
    char m_lastOp = 0;
    int m_column = 0;
    // True when the next token needs no separator in front of it.
    bool m_newline = true;
    bool m_overflow = false;
    bool m_failed = false;
};

} // namespace

// Returns a white bitmap that the caller frees with bitmapFree, or null for a negative side or
// when memory runs out.
potrace_bitmap_t* bitmapNew(int w, int h)
{
    if (w < 0 || h < 0)
        return nullptr;
    const int dy = w == 0 ? 0 : (w - 1) / kWordBits + 1;
    // Divides instead of multiplying, so a size beyond size_t is found before the product is
    // formed.
    if (dy > 0 && size_t(h) > std::numeric_limits<size_t>::max() / sizeof(potrace_word) / size_t(dy))
        return nullptr;
    const size_t words = size_t(dy) * size_t(h);
    auto* bm = static_cast<potrace_bitmap_t*>(std::malloc(sizeof(potrace_bitmap_t)));
    if (!bm)
        return nullptr;
    bm->w = w;
    bm->h = h;
    bm->dy = dy;
    // Zeroed words are white pixels. At least one word is requested, so a null map means failure
    // and not an empty bitmap.
    bm->map = static_cast<potrace_word*>(std::calloc(words > 0 ? words : 1, sizeof(potrace_word)));
    if (!bm->map) {
        std::free(bm);
        return nullptr;
    }
    return bm;
}

void bitmapFree(potrace_bitmap_t* bitmap)
{
    // Error paths that run before the allocation rely on null being accepted.
    if (!bitmap)
        return;
    std::free(bitmap->map);
    std::free(bitmap);
}

bool bitmapPixel(const potrace_bitmap_t* bm, int x, int y)
{
    // Outside the bitmap, or without one, pixels read as white.
    if (!bm || x < 0 || y < 0 || x >= bm->w || y >= bm->h)
        return false;
    return (*wordAt(bm, x, y) & bitOf(x)) != 0;
}

void bitmapSetPixel(potrace_bitmap_t* bm, int x, int y, bool black)
{
    // Writes outside the bitmap are ignored.
    if (!bm || x < 0 || y < 0 || x >= bm->w || y >= bm->h)
        return;
    if (black)
        *wordAt(bm, x, y) |= bitOf(x);
    else
        *wordAt(bm, x, y) &= ~bitOf(x);
}

int readBitmapMem(ImgMemIn* in, double blackLevel, potrace_bitmap_t** bitmap, std::string* reason)
{
    *bitmap = nullptr;
    // An empty block may come without a data pointer; the first read then finds the end.
    if (!in || (!in->data && in->size > 0))
        return kBitmapNoData;
    Reader r {in};
    // White space and "#" lines in front of the mark are skipped. The position in the caller's
    // block moves along, so a further call continues where this picture ended.
    const int m0 = r.getSkippingSpace();
    if (m0 == kEof)
        return kBitmapNoData;
    const int m1 = r.get();
    if (m0 == 'P' && m1 >= '1' && m1 <= '6')
        return readPnm(r, m1, blackLevel, bitmap, reason);
    if (m0 == 'B' && m1 == 'M')
        return readBmp(r, blackLevel, bitmap, reason);
    return kBitmapUnknown;
}

int writeSvgPageMem(ImgMemOut* out, const potrace_path_t* paths, const SvgPage& page)
{
    // Unusable targets are reported like a full one. A fixed buffer also needs a valid position,
    // since writing begins there.
    if (!out || (!out->grow && ((!out->buf && out->len > 0) || out->pos < 0)))
        return kSvgOutputTooLarge;
    if (out->grow) {
        if (out->grow->size() > size_t(std::numeric_limits<int32_t>::max()))
            return kSvgOutputTooLarge;
        // Text already in the string is kept, and the page is appended after it.
        out->pos = int32_t(out->grow->size());
    }
    return SvgWriter(nullptr, out, page).page(paths);
}

int writeSvgPageFile(FILE* file, const potrace_path_t* paths, const SvgPage& page)
{
    if (!file)
        return -1;
    // The stream is flushed at the end but stays open; closing it is left to the caller.
    return SvgWriter(file, nullptr, page).page(paths);
}
