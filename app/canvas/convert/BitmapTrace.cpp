/*
 * Traces black-and-white bitmaps into SVG outlines with potrace, steered by a command-line style
 * argument list even when the caller is ordinary code. Each conversion entry point takes the
 * process-wide lock, builds an argument list and has it parsed into one shared settings object. A
 * loop then reads a bitmap, turns it, traces it and writes the page to memory or to an open file.
 * The settings own the potrace parameters, so they must be released before the lock is dropped.
 * The rotation code is kept apart from them and carries over from one conversion to the next.
 */
#include "BitmapTrace.h"

#include <getopt.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <strings.h>

namespace {

// ---- Backends ------------------------------------------------------------------------------------

struct Backend {
    const char* name;
    const char* ext;
    bool fixed; // fixed page size
    bool pixel; // page dimensions in pixels
    bool multi; // several pages in one output
    bool fileWriter; // has a page writer to files here
    bool memWriter; // has a page writer to memory here
    int grouping; // -1: the settings' grouping
    bool curves; // false switches curve optimisation off
};

// Searched in this order. The writers of the other output kinds belong to potrace's
// command-line program, not to its library: those rows are refused as not available.
const Backend kBackends[] = {
    {"svg", ".svg", false, false, false, true, true, -1, true},
    {"pdf", ".pdf", false, false, true, false, false, -1, true},
    {"pdfpage", ".pdf", true, false, true, false, false, -1, true},
    {"eps", ".eps", false, false, false, false, false, -1, true},
    {"postscript", ".ps", true, false, true, false, false, -1, true},
    {"ps", ".ps", true, false, true, false, false, -1, true},
    {"dxf", ".dxf", false, true, false, false, false, -1, true},
    {"geojson", ".json", false, true, false, false, false, -1, true},
    {"pgm", ".pgm", false, true, true, false, false, -1, true},
    {"gimppath", ".svg", false, true, false, true, false, 0, true},
    {"xfig", ".fig", true, false, false, false, false, -1, false},
};

// Marks a setting nobody gave. It is tested with ==, so a field must hold exactly this constant to
// count as unset, not a value computed from it.
constexpr double kUndefined = 1e30;

// Rebuilt by every option parse.
struct Settings {
    // Points into kBackends and is not owned.
    const Backend* backend = nullptr;
    // Owned here and freed by releaseSettings. The struct has no destructor, so overwriting it
    // while this is set would lose the block.
    potrace_param_t* param = nullptr;
    double width = kUndefined, height = kUndefined;
    double rx = kUndefined, ry = kUndefined, sx = kUndefined, sy = kUndefined;
    double lmar = kUndefined, rmar = kUndefined, tmar = kUndefined, bmar = kUndefined;
    double stretch = 1, angle = 0;
    double paperWidth = 612, paperHeight = 792;
    bool tight = false;
    double unit = 10;
    bool compress = true;
    int psLevel = 2;
    unsigned color = 0x000000, fillColor = 0xffffff;
    double gamma = 2.2;
    bool longCoding = false, opaque = false;
    int grouping = 1, debug = 0;
    double blackLevel = 0.5;
    bool invert = false, progress = false;
    bool hasOutput = false;
    std::string output;
    std::vector<std::string> inputs;
    bool inputListGiven = false;
};

std::mutex g_mutex; // one conversion at a time: the option parser's state is the process's
Settings g_settings;
// The start value lies outside 1 to 3, so turned() hands bitmaps back as they are. A conversion
// without -r uses whatever an earlier one left here.
int g_rotation = -1; // lives for the process; only -r changes it

// Long names, as the command-line program has them; the ones without a letter are refused.
enum {
    // Starts above 255 so that no code can equal an option letter; parseOptions relies on this
    // when it chooses how to print a refused option.
    kOptLeftMargin = 300,
    kOptRightMargin,
    kOptTopMargin,
    kOptBottomMargin,
    kOptFillColor,
    kOptProgress,
    kOptOpaque,
    kOptGroup,
    kOptFlat,
    kOptTight
};
// The second column is 1 when the option takes a value, and the last is the code getopt_long
// returns. The row of nulls ends the table for getopt_long and for longName, so it must stay last.
const struct option kLongOptions[] = {
    {"help", 0, nullptr, 'h'},
    {"version", 0, nullptr, 'v'},
    {"show-defaults", 0, nullptr, 'V'},
    {"license", 0, nullptr, 'l'},
    {"width", 1, nullptr, 'W'},
    {"height", 1, nullptr, 'H'},
    {"rotate", 1, nullptr, 'A'},
    {"margin", 1, nullptr, 'M'},
    {"leftmargin", 1, nullptr, kOptLeftMargin},
    {"rightmargin", 1, nullptr, kOptRightMargin},
    {"topmargin", 1, nullptr, kOptTopMargin},
    {"bottommargin", 1, nullptr, kOptBottomMargin},
    {"resolution", 1, nullptr, 'r'},
    {"scale", 1, nullptr, 'x'},
    {"stretch", 1, nullptr, 'S'},
    {"cleartext", 0, nullptr, 'c'},
    {"level2", 0, nullptr, '2'},
    {"level3", 0, nullptr, '3'},
    {"eps", 0, nullptr, 'e'},
    {"postscript", 0, nullptr, 'p'},
    {"svg", 0, nullptr, 's'},
    {"pgm", 0, nullptr, 'g'},
    {"backend", 1, nullptr, 'b'},
    {"debug", 1, nullptr, 'd'},
    {"color", 1, nullptr, 'C'},
    {"fillcolor", 1, nullptr, kOptFillColor},
    {"turnpolicy", 1, nullptr, 'z'},
    {"gamma", 1, nullptr, 'G'},
    {"longcurve", 0, nullptr, 'n'},
    {"progress", 0, nullptr, kOptProgress},
    {"alphamax", 1, nullptr, 'a'},
    {"opttolerance", 1, nullptr, 'O'},
    {"output", 1, nullptr, 'o'},
    {"blacklevel", 1, nullptr, 'k'},
    {"invert", 0, nullptr, 'i'},
    {"opaque", 0, nullptr, kOptOpaque},
    {"group", 0, nullptr, kOptGroup},
    {"flat", 0, nullptr, kOptFlat},
    {"tight", 0, nullptr, kOptTight},
    {"paper", 1, nullptr, 'P'},
    {"turdsize", 1, nullptr, 't'},
    {"unit", 1, nullptr, 'u'},
    {"quiet", 0, nullptr, 'q'},
    {nullptr, 0, nullptr, 0},
};
// A colon after a letter means it takes a value. A letter listed here but without a case in
// parseOptions, such as -W, is still recognised with its value and then refused as unimplemented;
// a letter not listed comes back as '?'.
const char kShortOptions[] = "hvVlW:H:r:x:S:M:L:R:T:B:A:P:t:u:c23epsgb:d:C:z:G:nqa:O:o:k:i";

// 0 found (selected), 1 unrecognized, 2 ambiguous.
int lookupBackend(const char* name, const Backend** selected)
{
    // Exact names go first because one name can begin another: by prefix alone "pdf" would match
    // both "pdf" and "pdfpage" and be ambiguous. This pass respects case, so "PDF" falls through
    // to the prefix pass and is ambiguous there.
    for (const Backend& b : kBackends)
        if (std::strcmp(b.name, name) == 0) {
            *selected = &b;
            return 0;
        }
    // Any unambiguous beginning is accepted, in either case: "ge" finds geojson, while "g" fits
    // geojson and gimppath and gives 2. An empty name fits every row and is ambiguous too.
    const Backend* match = nullptr;
    int count = 0;
    const size_t n = std::strlen(name);
    for (const Backend& b : kBackends)
        if (strncasecmp(b.name, name, n) == 0) {
            match = &b;
            ++count;
        }
    // `*selected` is written only on success, so a caller's earlier choice survives a failed
    // lookup.
    if (count == 1) {
        *selected = match;
        return 0;
    }
    return count == 0 ? 1 : 2;
}

void listBackends(FILE* out)
{
    int column = std::fprintf(out, "Use one of: ");
    const size_t n = sizeof kBackends / sizeof kBackends[0];
    for (size_t i = 0; i < n; ++i) {
        // `column` counts the characters since the last line break, and the test leaves out the
        // separator that follows the name. With the present table the count is 71 after "pgm, ",
        // so the break comes before "gimppath".
        if (column + int(std::strlen(kBackends[i].name)) > 70) {
            std::fputc('\n', out);
            column = 0;
        }
        column += std::fprintf(out, "%s", kBackends[i].name);
        if (i + 1 < n)
            column += std::fprintf(out, ", ");
    }
    std::fprintf(out, ".\n");
}

const char* longName(int code)
{
    for (const option* o = kLongOptions; o->name; ++o)
        if (o->val == code)
            return o->name;
    return "?";
}

// A whole number text, in the C locale whatever the program's locale is.
bool parseWholeDouble(const char* text, double& value)
{
    // from_chars skips no white space and takes no plus sign, so " 1" and "+1" are refused.
    // Comparing the end pointer refuses trailing text: "1.0x" stops at the x.
    const char* end = text + std::strlen(text);
    const auto res = std::from_chars(text, end, value);
    return res.ec == std::errc() && res.ptr == end;
}

// The leading number of a text, truncated; 0 when it does not start with one.
int parseLeadingInt(const char* text)
{
    // White space and a plus sign are stepped over by hand because from_chars accepts neither. So
    // " +2.9x" gives 2.
    while (*text == ' ' || *text == '\t' || *text == '\n')
        ++text;
    if (*text == '+')
        ++text;
    double v = 0;
    const auto res = std::from_chars(text, text + std::strlen(text), v);
    // NaN has to be caught here: it would pass both range tests below, and converting it to int is
    // undefined.
    if (res.ec != std::errc() || std::isnan(v))
        return 0;
    // The limits are applied before the conversion, which is undefined for a value an int cannot
    // hold: "3e9" becomes INT_MAX.
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

void releaseSettings()
{
    // Clearing the pointer afterwards lets this run both at the end of a conversion and at the
    // start of the next parse without freeing the block twice.
    potrace_param_free(g_settings.param);
    g_settings.param = nullptr;
}

// Fills g_settings from the argument list; 0, or 1 (refused option), 2 (no memory).
int parseOptions(std::vector<std::string>& args, FILE* msg)
{
    // Must come before the reset below, which sets the parameter pointer to null.
    releaseSettings();
    g_settings = Settings();
    // Preselects svg, so the backend is set even when the list has no -b.
    lookupBackend("svg", &g_settings.backend);
    g_settings.param = potrace_param_default();
    if (!g_settings.param) {
        std::fprintf(msg, "QORV: %s\n", std::strerror(errno));
        return 2;
    }
    // The pointers refer to the strings in `args`, which must therefore stay alive and unchanged
    // in number during the parse. getopt_long may reorder the pointers but leaves the strings
    // where they are.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    // Closes the array as main's argv is closed; `argc` does not count this entry.
    argv.push_back(nullptr);
    const int argc = int(args.size());

    optind = 0; // glibc: start again from the first argument, every state reset
    // getopt_long prints its own complaint about an unknown option or a missing value to stderr,
    // whatever `msg` is. When `msg` is stdout, the hint printed under '?' lands in a different
    // stream.
    opterr = 1;
    int c;
    while ((c = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr)) != -1) {
        switch (c) {
        case 'a': {
            double v = 0;
            if (!parseWholeDouble(optarg, v)) {
                std::fprintf(msg, "QORV: invalid alphamax -- %s\n", optarg);
                return 1;
            }
            g_settings.param->alphamax = v;
            break;
        }
        case 'b': {
            const int r = lookupBackend(optarg, &g_settings.backend);
            if (r != 0) {
                std::fprintf(msg, r == 1 ? "QORV: unrecognized backend -- %s\n" : "QORV: ambiguous backend -- %s\n",
                             optarg);
                listBackends(msg);
                return 1;
            }
            break;
        }
        case 'n':
            g_settings.param->opticurve = 0;
            break;
        case 'o':
            g_settings.output = optarg;
            g_settings.hasOutput = true;
            break;
        case 'r':
            // Takes effect at once and outside g_settings, so the new code stays even if a later
            // option is refused. It is a code and not an angle: "-r 90" turns nothing.
            g_rotation = parseLeadingInt(optarg);
            break;
        case '?':
        case ':':
            std::fprintf(msg, "Try --help for more info\n");
            return 1;
        default:
            if (c < 256)
                std::fprintf(msg, "QORV: Unimplemented option -- %c\n", c);
            else
                std::fprintf(msg, "QORV: Unimplemented option -- %s\n", longName(c));
            return 1;
        }
    }
    // getopt_long has moved the arguments that are not options to the end, so the input names
    // start at `optind` even if they were given between options.
    for (int i = optind; i < argc; ++i)
        g_settings.inputs.push_back(argv[size_t(i)]);
    g_settings.inputListGiven
        = !g_settings.inputs.empty() || (optind > 0 && std::strcmp(argv[size_t(optind - 1)], "--") == 0);
    return 0;
}

// ---- Processing ----------------------------------------------------------------------------------

// The bitmap turned by the rotation code (1 a quarter turn clockwise, 2 a half turn, 3 a quarter
// turn counter-clockwise); the same bitmap for any other code, null without memory.
potrace_bitmap_t* turned(potrace_bitmap_t* bm, int code)
{
    // For codes 1 to 3 a successful call frees `bm` and returns a new bitmap, so the caller must
    // go on with the result alone. For other codes the result is `bm` itself.
    if (code < 1 || code > 3)
        return bm;
    const int w = bm->w, h = bm->h;
    // Quarter turns swap width and height; a half turn keeps them.
    potrace_bitmap_t* out = code == 2 ? bitmapNew(w, h) : bitmapNew(h, w);
    if (!out)
        return nullptr;
    for (int y = 0; y < out->h; ++y)
        for (int x = 0; x < out->w; ++x) {
            bool black = false;
            // Each target pixel looks up its source, with row 0 at the bottom. For a 3 x 2 bitmap
            // turned clockwise the target is 2 x 3, and its bottom left pixel (0, 0) comes from
            // (2, 0), the bottom right of the source.
            if (code == 1)
                black = bitmapPixel(bm, w - 1 - y, x);
            else if (code == 2)
                black = bitmapPixel(bm, w - 1 - x, h - 1 - y);
            else
                black = bitmapPixel(bm, y, h - 1 - x);
            bitmapSetPixel(out, x, y, black);
        }
    bitmapFree(bm);
    return out;
}

// With nothing of the page geometry set, the page is the bitmap at one point per pixel.
SvgPage pageFor(int pixelWidth, int pixelHeight)
{
    const Settings& s = g_settings;
    SvgPage page;
    // A side of zero pixels counts as one, so the box is never empty.
    page.boxWidth = pixelWidth > 0 ? pixelWidth : 1;
    // The stretch goes into the box height and into scaleY alike; changing only one would make the
    // outlines and their box disagree.
    page.boxHeight = (pixelHeight > 0 ? pixelHeight : 1) * s.stretch;
    page.scaleX = 1;
    page.scaleY = s.stretch;
    page.left = s.lmar == kUndefined ? 0 : s.lmar;
    page.right = s.rmar == kUndefined ? 0 : s.rmar;
    page.top = s.tmar == kUndefined ? 0 : s.tmar;
    page.bottom = s.bmar == kUndefined ? 0 : s.bmar;
    page.angle = s.angle;
    page.unit = s.unit;
    page.color = s.color;
    // A backend's own value wins when it is not negative: gimppath forces 0, one path element for
    // all outlines, while svg has -1 and takes the settings' value.
    page.grouping = s.backend->grouping >= 0 ? s.backend->grouping : s.grouping;
    return page;
}

// Every bitmap of one input, each written as a page (one for single-page backends). `name` is
// empty in memory; `file` or `mem` receives the pages.
int processInput(ImgMemIn* in, const std::string& name, FILE* msg, FILE* file, ImgMemOut* mem)
{
    const Settings& s = g_settings;
    const char* n = name.c_str();
    // `count` is the number of pages already written. It decides whether running out of bitmaps is
    // an error (no page yet) or the normal end.
    for (int count = 0;; ++count) {
        potrace_bitmap_t* bm = nullptr;
        std::string reason;
        // Cleared so that a non-zero errno after a failed trace or write comes from this round; if
        // it is still zero, the messages fall back to ENOMEM or EIO.
        errno = 0;
        const int r = readBitmapMem(in, s.blackLevel, &bm, &reason);
        switch (r) {
        // Unknown bytes after at least one page give a warning and success, since the pages
        // written stand.
        case kBitmapUnknown:
            if (count > 0) {
                std::fprintf(msg, "QORV: %s: warning: junk at end of file\n", n);
                return kImg2SvgOk;
            }
            std::fprintf(msg, "QORV: %s: file format not recognized\n", n);
            std::fprintf(msg, "Possible input file formats are: pnm (pbm, pgm, ppm), bmp.\n");
            return kImg2SvgFailed;
        case kBitmapNoData:
            if (count > 0)
                return kImg2SvgOk;
            std::fprintf(msg, "QORV: %s: empty file\n", n);
            return kImg2SvgFailed;
        case kBitmapFormatError:
            std::fprintf(msg, "QORV: %s: file format error: %s\n", n, reason.c_str());
            return kImg2SvgFailed;
        case kBitmapNoMemory:
            if (mem)
                std::fprintf(msg, "QORV: %s\n", std::strerror(ENOMEM));
            else
                std::fprintf(msg, "QORV: %s: %s\n", n, std::strerror(ENOMEM));
            return kImg2SvgFailed;
        // Not a failure: the rows that were read are traced and written like a whole bitmap, and
        // the loop ends after that page.
        case kBitmapShort:
            if (mem)
                std::fprintf(msg, "QORV: warning: premature end of file\n");
            else
                std::fprintf(msg, "QORV: warning: %s: premature end of file\n", n);
            break;
        default:
            break;
        }

        // Turning comes before tracing, so the outlines and the page size taken below both belong
        // to the turned bitmap.
        bm = turned(bm, g_rotation);
        if (!bm) {
            std::fprintf(msg, "QORV: %s: %s\n", n, std::strerror(ENOMEM));
            return kImg2SvgFailed;
        }
        // potrace reports failure either with a null state or with a state whose status is not OK,
        // so both are tested.
        potrace_state_t* st = potrace_trace(s.param, bm);
        if (!st || st->status != POTRACE_STATUS_OK) {
            std::fprintf(msg, "QORV: %s: %s\n", n, std::strerror(errno ? errno : ENOMEM));
            potrace_state_free(st);
            bitmapFree(bm);
            return kImg2SvgFailed;
        }
        // The size is copied out because the bitmap is freed before writing; the outlines live in
        // `st` and no longer need the pixels.
        const int w = bm->w, h = bm->h;
        bitmapFree(bm);
        const SvgPage page = pageFor(w, h);
        int written;
        if (mem) {
            std::fprintf(msg, "b->page_mem w:%d h:%d\n", w, h);
            written = writeSvgPageMem(mem, st->plist, page);
        } else {
            written = writeSvgPageFile(file, st->plist, page);
        }
        // The path list belongs to the state, so this has to wait until the page is written.
        potrace_state_free(st);
        if (written == kSvgOutputTooLarge) {
            std::fprintf(msg, "QORV: %s: output too large\n", n);
            return kImg2SvgOutputTooLarge;
        }
        if (written != 0) {
            std::fprintf(msg, "QORV: %s: %s\n", s.output.c_str(), std::strerror(errno ? errno : EIO));
            return kImg2SvgFailed;
        }
        // A single-page backend stops after its first bitmap even if more data follows, and
        // `in->pos` is left where the reader stopped. After a short read there is nothing left to
        // look for.
        if (r == kBitmapShort || !s.backend->multi)
            return kImg2SvgOk;
    }
}

// UTF-8 of a wide (UTF-32) path; code points that are not characters become U+FFFD.
std::string utf8(const wchar_t* text)
{
    std::string out;
    for (; *text; ++text) {
        // The unsigned conversion makes a negative wchar_t a huge value, so the range test below
        // replaces it as well.
        uint32_t c = uint32_t(*text);
        if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            c = 0xfffd;
        // The first byte carries the length mark and the high bits, each following byte six more
        // bits. U+20AC takes the three-byte branch and becomes e2 82 ac.
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// The whole of a file (or of standard input for "-"); false with errno set.
bool readWholeFile(const std::string& path, std::vector<unsigned char>& data)
{
    const bool standardInput = path == "-";
    FILE* f = standardInput ? stdin : std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    unsigned char chunk[65536];
    size_t got;
    bool ok = true;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0) {
        // ImgMemIn holds its size in an int32_t, so larger input is refused before it is appended
        // and the later cast in fileMain cannot overflow.
        if (data.size() + got > size_t(INT32_MAX)) {
            errno = EFBIG;
            ok = false;
            break;
        }
        data.insert(data.end(), chunk, chunk + got);
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
    if (ok && std::ferror(f)) {
        errno = EIO;
        ok = false;
    }
    // Standard input belongs to the process and stays open.
    if (!standardInput)
        std::fclose(f);
    return ok;
}

int fileMain(FILE* msg)
{
    Settings& s = g_settings;
    // This and the other refusals come before the output is opened, because opening with "wb"
    // empties an existing file: a refused call leaves it as it was.
    if (!s.backend->fileWriter) {
        std::fprintf(msg, "QORV: backend not available -- %s\n", s.backend->name);
        return kImg2SvgBadOption;
    }
    if (!s.backend->curves)
        s.param->opticurve = 0;
    if (s.inputs.size() >= 2 && !s.backend->multi) {
        std::fprintf(msg, "QORV: cannot use multiple input files with -o in %s mode\n", s.backend->name);
        return kImg2SvgBadOption;
    }
    if (s.inputs.empty()) {
        std::fprintf(msg, "QORV: cannot use empty list of input files with -o\n");
        return kImg2SvgBadOption;
    }
    // "-" stands for standard output, which is written to but not closed here.
    const bool standardOutput = s.output == "-";
    FILE* out = standardOutput ? stdout : std::fopen(s.output.c_str(), "wb");
    if (!out) {
        std::fprintf(msg, "QORV: %s: %s\n", s.output.c_str(), std::strerror(errno));
        return kImg2SvgFailed;
    }
    int result = kImg2SvgOk;
    // Pages of all inputs go to the same open file in list order, and the first input that fails
    // ends the run.
    for (const std::string& name : s.inputs) {
        std::vector<unsigned char> data;
        if (!readWholeFile(name, data)) {
            std::fprintf(msg, "QORV: %s: %s\n", name.c_str(), std::strerror(errno));
            result = kImg2SvgFailed;
            break;
        }
        // `in` only points at `data`, which lives until the end of this round and so outlasts the
        // call that reads it.
        ImgMemIn in;
        in.data = data.data();
        in.size = int32_t(data.size());
        result = processInput(&in, name, msg, out, nullptr);
        if (result != kImg2SvgOk)
            break;
    }
    // Buffered bytes may fail to reach the disk only at this point, so the result of closing
    // counts. fclose stands before the test of `result` so that the file is closed after a failure
    // too, while the earlier error is kept.
    if (!standardOutput && std::fclose(out) != 0 && result == kImg2SvgOk) {
        std::fprintf(msg, "QORV: %s: %s\n", s.output.c_str(), std::strerror(errno));
        result = kImg2SvgFailed;
    }
    return result;
}

} // namespace

// Gives the full name for an abbreviation, for example "gim" gives "gimppath", with
// lookupBackend's results 0, 1 and 2. A null name means svg. `selected` may be null and is
// untouched on failure. No lock is needed, as only the constant table is read.
int img2svg_find_backend(const char* name, std::string* selected)
{
    const Backend* b = nullptr;
    const int r = lookupBackend(name ? name : "svg", &b);
    if (r == 0 && selected)
        *selected = b->name;
    return r;
}

int img2svg_mem_args(const std::vector<std::string>& options, ImgMemIn* in, ImgMemOut* out)
{
    if (!in || !out)
        return kImg2SvgFailed;
    std::lock_guard<std::mutex> lock(g_mutex);
    FILE* msg = stdout;
    std::fprintf(msg, "img2svg_mem\n");
    int result;
    try {
        // getopt_long takes the first entry for the program's name and skips it, so a placeholder
        // keeps the caller's first option from being lost. The options are copied because the
        // parser needs writable strings.
        std::vector<std::string> args {"dummy"};
        args.insert(args.end(), options.begin(), options.end());
        result = parseOptions(args, msg);
    } catch (const std::bad_alloc&) {
        releaseSettings();
        return kImg2SvgNoMemory;
    }
    if (result == 0) {
        Settings& s = g_settings;
        if (!s.backend) {
            std::fprintf(msg, "QORV: internal error: selected backend not found\n");
            result = kImg2SvgBadOption;
        } else if (!s.backend->memWriter) {
            // Checked apart from fileWriter: gimppath can be written to a file but not to memory.
            std::fprintf(msg, "QORV: backend not available -- %s\n", s.backend->name);
            result = kImg2SvgBadOption;
        } else {
            if (!s.backend->curves)
                s.param->opticurve = 0;
            std::fprintf(msg, "process_mem\n");
            try {
                // Input names and -o in the options are parsed but choose nothing here: the data
                // comes from `in` and the text goes to `out`.
                result = processInput(in, std::string(), msg, nullptr, out);
            } catch (const std::bad_alloc&) {
                result = kImg2SvgNoMemory;
            }
        }
    }
    // Reached after a refused option as well as after a conversion, and still under the lock, so
    // no parameters are left for the next caller.
    releaseSettings();
    std::fprintf(msg, "_mem_main return %d\n", result);
    std::fflush(msg);
    return result;
}

int img2svg_mem(ImgMemIn* in, ImgMemOut* out, const char* backend)
{
    // Passing the name through -b gives it the same abbreviations and refusals as in an option
    // list. A rotation set earlier through img2svg_mem_args applies here too.
    return img2svg_mem_args({"-b", backend ? backend : "svg"}, in, out);
}

int img2svg(const wchar_t* inPath, const wchar_t* outPath, const char* backend)
{
    if (!inPath || !outPath)
        return kImg2SvgBadOption;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Messages go to stderr here, unlike in the memory version, because an output path of "-"
    // sends the SVG text to stdout.
    FILE* msg = stderr;
    int result;
    try {
        // "--" keeps an input named like an option ("-n.bmp") a file name.
        std::vector<std::string> args {"dummy", "-b",        backend ? backend : "svg", "-o", utf8(outPath),
                                       "--",    utf8(inPath)};
        result = parseOptions(args, msg);
        // The file step runs only after a clean parse; otherwise the parser's own code is
        // returned.
        if (result == 0)
            result = fileMain(msg);
    } catch (const std::bad_alloc&) {
        result = kImg2SvgNoMemory;
    }
    // Stands after the try block so that the parameters are freed when memory ran out as well.
    releaseSettings();
    std::fflush(msg);
    return result;
}
