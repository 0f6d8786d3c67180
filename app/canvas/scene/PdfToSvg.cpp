#include "PdfToSvg.h"

#include <mupdf/fitz.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What a small file takes on disk at least: a PDF of many empty pages costs that much per page.
constexpr long long kDiskBlock = 4096;

// The conversion's files. It lives outside the fz_try below and is reached only through the
// pointer MuPDF holds, so nothing of it is lost to the jump of a MuPDF error.
struct PageFiles {
    // The page file being written and its bytes so far.
    std::FILE* file = nullptr;
    long long bytes = 0;
    // All page files so far, counting whole disk blocks, against the limit.
    long long used = 0;
    long long limit = 0;
    bool over = false;
    // Stops the page being run.
    fz_cookie cookie = {};
    // Removed again when the conversion fails.
    std::vector<std::string> written;
    // How far the bytes written match kDropped (held back until the match fails), and whether the
    // value of one is being skipped.
    size_t matched = 0;
    bool dropping = false;
    std::string filtered; // scratch
    // The SVG device holds a page in memory until the page ends: what the page will write is
    // counted from what the device is given, at most what it writes for that, and the page is
    // stopped once that passes the limit.
    long long estimate = 0;
    // The device's own functions, called after counting.
    fz_device counted = {};
    // A mask's opening tag and what follows it, held until it shows whether the mask's kind was
    // noted there (scanMasks), and how far the bytes after it match the start of such a tag.
    std::string held;
    size_t maskMatched = 0;
    std::string tagged, marked; // scratch
};

// What the SVG device writes at most: an element's tag, transform and style; a move or line and
// a curve of a path, each number as "%g" (13 characters at most); a glyph's use of its outline
// (the outline written once, with the first); an image's tag and header.
constexpr long long kElementBytes = 400;
constexpr long long kLineBytes = 34;
constexpr long long kCurveBytes = 100;
constexpr long long kGlyphBytes = 200;

// The conversion under way (one at a time: convertPdfToSvg holds its lock).
PageFiles* g_counting = nullptr;

// The SVG device notes each glyph's character in this attribute, and writes "<" and control
// characters there as they are: the page would not be XML. The import has no use for it.
constexpr char kDropped[] = " data-text=\"";
constexpr size_t kDroppedLength = sizeof kDropped - 1;

// The SVG device writes every soft mask alike (read by luminance), though a PDF's soft mask is
// either the alpha or the luminosity of its group. Each mask it begins gets an empty layer of
// this name and its kind right after its opening tag; the page's bytes then carry the kind onto
// the tag as its mask-type (a luminosity mask's with its weighing, data-luminance="pdf"), and the
// layer goes.
constexpr char kMaskStart[] = "<mask id=\"mask_";
constexpr size_t kMaskStartLength = sizeof kMaskStart - 1;
constexpr char kKindLayer[] = "quorix-mask-type:";
// The kinds of a luminosity mask begin so.
constexpr char kLuminance[] = "luminance";
// What is held after a mask's opening tag at most: the tag and the kind's layer take some 100
// bytes, so a mask of a picture (a long tag of its picture next) goes on after 256.
constexpr size_t kMostHeld = 256;

void writeBytes(fz_context* ctx, PageFiles* page, const char* data, size_t n)
{
    if (n == 0)
        return;
    if (n > size_t(page->limit - page->used)) {
        // The cookie stops the interpreter even where it swallows errors of single operators.
        page->over = true;
        page->cookie.abort = 1;
        fz_throw(ctx, FZ_ERROR_ABORT, "the page files pass the size limit");
    }
    page->used += (long long)n;
    page->bytes += (long long)n;
    if (std::fwrite(data, 1, n, page->file) != n)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot write a page file");
}

// Counts what the device will write for `bytes` more; stops the page once the page files would
// pass the limit.
void charge(fz_context* ctx, PageFiles* page, long long bytes)
{
    if (!page->over) {
        page->estimate += bytes;
        if (page->estimate <= page->limit - page->used)
            return;
    }
    page->over = true;
    page->cookie.abort = 1;
    fz_throw(ctx, FZ_ERROR_ABORT, "the page files pass the size limit");
}

void countMove(fz_context*, void* arg, float, float)
{
    *static_cast<long long*>(arg) += kLineBytes;
}

void countCurve(fz_context*, void* arg, float, float, float, float, float, float)
{
    *static_cast<long long*>(arg) += kCurveBytes;
}

void countClose(fz_context*, void* arg)
{
    *static_cast<long long*>(arg) += 2;
}

void countQuad(fz_context*, void* arg, float, float, float, float)
{
    *static_cast<long long*>(arg) += kCurveBytes;
}

void countRect(fz_context*, void* arg, float, float, float, float)
{
    *static_cast<long long*>(arg) += 4 * kLineBytes;
}

void chargePath(fz_context* ctx, const fz_path* path)
{
    static const fz_path_walker walker
        = {countMove, countMove, countCurve, countClose, countQuad, countQuad, countQuad, countRect};
    long long bytes = kElementBytes;
    if (!g_counting->over)
        fz_walk_path(ctx, path, &walker, &bytes);
    charge(ctx, g_counting, bytes);
}

void chargeText(fz_context* ctx, const fz_text* text)
{
    long long bytes = kElementBytes;
    for (const fz_text_span* span = text ? text->head : nullptr; span; span = span->next)
        bytes += (long long)std::max(0, span->len) * kGlyphBytes;
    charge(ctx, g_counting, bytes);
}

// Written base64, 4 bytes for 3, unpacked at most.
void chargeImage(fz_context* ctx, const fz_image* image)
{
    const long long raw = image ? (long long)image->w * image->h * std::max<int>(1, image->n) : 0;
    charge(ctx, g_counting, kElementBytes + raw / 3 * 4 + 4);
}

void countedFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                     fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    chargePath(ctx, path);
    g_counting->counted.fill_path(ctx, dev, path, evenOdd, ctm, cs, color, alpha, cp);
}

void countedStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    chargePath(ctx, path);
    g_counting->counted.stroke_path(ctx, dev, path, stroke, ctm, cs, color, alpha, cp);
}

void countedClipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm, fz_rect scissor)
{
    chargePath(ctx, path);
    g_counting->counted.clip_path(ctx, dev, path, evenOdd, ctm, scissor);
}

void countedClipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                           fz_matrix ctm, fz_rect scissor)
{
    chargePath(ctx, path);
    g_counting->counted.clip_stroke_path(ctx, dev, path, stroke, ctm, scissor);
}

void countedFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp)
{
    chargeText(ctx, text);
    g_counting->counted.fill_text(ctx, dev, text, ctm, cs, color, alpha, cp);
}

void countedStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    chargeText(ctx, text);
    g_counting->counted.stroke_text(ctx, dev, text, stroke, ctm, cs, color, alpha, cp);
}

void countedClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor)
{
    chargeText(ctx, text);
    g_counting->counted.clip_text(ctx, dev, text, ctm, scissor);
}

void countedClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                           fz_matrix ctm, fz_rect scissor)
{
    chargeText(ctx, text);
    g_counting->counted.clip_stroke_text(ctx, dev, text, stroke, ctm, scissor);
}

void countedFillImage(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, float alpha, fz_color_params cp)
{
    chargeImage(ctx, image);
    g_counting->counted.fill_image(ctx, dev, image, ctm, alpha, cp);
}

void countedFillImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_colorspace* cs,
                          const float* color, float alpha, fz_color_params cp)
{
    chargeImage(ctx, image);
    g_counting->counted.fill_image_mask(ctx, dev, image, ctm, cs, color, alpha, cp);
}

void countedClipImageMask(fz_context* ctx, fz_device* dev, fz_image* image, fz_matrix ctm, fz_rect scissor)
{
    chargeImage(ctx, image);
    g_counting->counted.clip_image_mask(ctx, dev, image, ctm, scissor);
}

// A shading is written as a picture of its area at the page's resolution at most.
void countedFillShade(fz_context* ctx, fz_device* dev, fz_shade* shade, fz_matrix ctm, float alpha, fz_color_params cp)
{
    const fz_rect area = fz_bound_shade(ctx, shade, ctm);
    const double pixels = fz_is_infinite_rect(area) || fz_is_empty_rect(area)
                              ? 0.0
                              : std::min(1e12, double(area.x1 - area.x0) * double(area.y1 - area.y0));
    charge(ctx, g_counting, kElementBytes + (long long)(pixels * 4 / 3 * 4));
    g_counting->counted.fill_shade(ctx, dev, shade, ctm, alpha, cp);
}

// Each soft mask's kind, noted inside the mask as the device begins it: the alpha of its group,
// or the luminosity of its group over its backdrop. The renderer starts a luminosity mask from
// the backdrop's luminance, which the SVG cannot hold: such a mask is noted as a kind of its own,
// which the import names as not read.
void notedBeginMask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs, const float* bc,
                    fz_color_params cp)
{
    charge(ctx, g_counting, kElementBytes);
    g_counting->counted.begin_mask(ctx, dev, area, luminosity, cs, bc, cp);
    float backdrop = 0;
    volatile bool black = true;
    if (luminosity && cs && bc) {
        // A backdrop whose luminance cannot be told is as good as one that is not black.
        fz_try(ctx) fz_convert_color(ctx, cs, bc, fz_device_gray(ctx), &backdrop, nullptr, cp);
        fz_catch(ctx) black = false;
        black = black && backdrop * 255 < 0.5f;
    }
    const char* kind = !luminosity ? "alpha" : black ? kLuminance : "luminance-on-backdrop";
    char name[64];
    std::snprintf(name, sizeof name, "%s%s", kKindLayer, kind);
    g_counting->counted.begin_layer(ctx, dev, name);
    g_counting->counted.end_layer(ctx, dev);
}

// Only the conversion notes a mask's kind: a layer of the page named alike is renamed.
void renamedBeginLayer(fz_context* ctx, fz_device* dev, const char* name)
{
    if (name && std::strncmp(name, kKindLayer, sizeof kKindLayer - 1) == 0)
        name = "layer";
    g_counting->counted.begin_layer(ctx, dev, name);
}

// Puts the counting functions in front of the device's own, those it has.
void countThrough(fz_device* dev, PageFiles* page)
{
    page->counted = *dev;
#define QUORIX_COUNT(field, fn)                                                                                        \
    if (dev->field)                                                                                                    \
        dev->field = fn;
    QUORIX_COUNT(fill_path, countedFillPath)
    QUORIX_COUNT(stroke_path, countedStrokePath)
    QUORIX_COUNT(clip_path, countedClipPath)
    QUORIX_COUNT(clip_stroke_path, countedClipStrokePath)
    QUORIX_COUNT(fill_text, countedFillText)
    QUORIX_COUNT(stroke_text, countedStrokeText)
    QUORIX_COUNT(clip_text, countedClipText)
    QUORIX_COUNT(clip_stroke_text, countedClipStrokeText)
    QUORIX_COUNT(fill_image, countedFillImage)
    QUORIX_COUNT(fill_image_mask, countedFillImageMask)
    QUORIX_COUNT(clip_image_mask, countedClipImageMask)
    QUORIX_COUNT(fill_shade, countedFillShade)
#undef QUORIX_COUNT
    if (dev->begin_mask && dev->begin_layer && dev->end_layer) {
        dev->begin_mask = notedBeginMask;
        dev->begin_layer = renamedBeginLayer;
    }
}

// The mask's opening tag with its kind as mask-type, where `held` is the tag followed by the
// empty layer that notes the kind (notedBeginMask); false where it is not.
bool kindOnTag(const std::string& held, std::string& out)
{
    size_t p = kMaskStartLength;
    const auto digits = [&] {
        const size_t first = p;
        while (p < held.size() && held[p] >= '0' && held[p] <= '9')
            ++p;
        return p > first;
    };
    const auto literal = [&](const char* text) {
        const size_t n = std::strlen(text);
        if (held.compare(p, n, text) != 0)
            return false;
        p += n;
        return true;
    };
    if (!digits())
        return false;
    const size_t idEnd = p;
    if (!literal("\">\n<g id=\"layer_") || !digits() || !literal("\" data-name=\"") || !literal(kKindLayer))
        return false;
    const size_t kind = p;
    while (p < held.size() && held[p] != '"')
        ++p;
    const size_t kindEnd = p;
    if (!literal("\">\n</g>") || p != held.size())
        return false;
    out.assign(held, 0, idEnd);
    out.append("\" mask-type=\"");
    out.append(held, kind, kindEnd - kind);
    // A luminosity mask turns its group's colour to grey as the PDF does, not by SVG's weights:
    // said in a data attribute, which keeps the page a valid SVG file.
    if (held.compare(kind, std::strlen(kLuminance), kLuminance) == 0)
        out.append("\" data-luminance=\"pdf");
    out.append("\">");
    return true;
}

// The page's bytes with each soft mask's kind on its tag. A mask's opening tag is held with what
// follows it up to the end of the third tag: the mask's, the kind's layer and its end. Where those
// are not the layer of a kind (a mask of a picture), the bytes go on as they are, those after the
// mask's tag read again.
void scanMasks(PageFiles* page, const char* data, size_t n, std::string& out)
{
    for (size_t i = 0; i < n; ++i) {
        const char c = data[i];
        std::string& held = page->held;
        if (!held.empty()) {
            held += c;
            if (c == '>' && std::count(held.begin(), held.end(), '>') == 3) {
                std::string& tagged = page->tagged;
                if (kindOnTag(held, tagged)) {
                    out += tagged;
                    held.clear();
                    continue;
                }
            } else if (held.size() <= kMostHeld) {
                continue;
            }
            const size_t tagEnd = std::min(held.find('>'), held.size() - 1) + 1;
            const std::string rest = held.substr(tagEnd);
            out.append(held, 0, tagEnd);
            held.clear();
            scanMasks(page, rest.data(), rest.size(), out);
            continue;
        }
        if (c == kMaskStart[page->maskMatched]) {
            if (++page->maskMatched == kMaskStartLength) {
                held.assign(kMaskStart, kMaskStartLength);
                page->maskMatched = 0;
            }
            continue;
        }
        // Only "<" starts the tag: the bytes held back were no match.
        out.append(kMaskStart, page->maskMatched);
        page->maskMatched = c == kMaskStart[0] ? 1 : 0;
        if (page->maskMatched == 0)
            out += c;
    }
}

// The page's bytes without the glyphs' character attributes. The device writes a quote of the
// text as "&quot;", so a value ends at the next quote. The device hands a page over whole when
// it ends: it goes on in pieces, never copied whole.
void filterBytes(fz_context* ctx, PageFiles* page, const char* data, size_t n)
{
    constexpr size_t kPiece = 64 * 1024;
    while (n > kPiece) {
        filterBytes(ctx, page, data, kPiece);
        data += kPiece;
        n -= kPiece;
    }
    std::string& out = page->filtered;
    out.clear();
    for (const char* p = data; p < data + n; ++p) {
        const char c = *p;
        if (page->dropping) {
            page->dropping = c != '"';
            continue;
        }
        if (c == kDropped[page->matched]) {
            // Held back until the match fails or is whole.
            if (++page->matched == kDroppedLength) {
                page->matched = 0;
                page->dropping = true;
            }
            continue;
        }
        // The held bytes were no match after all. The attribute name has no blank but its first
        // byte, so only a blank can start the next match.
        out.append(kDropped, page->matched);
        page->matched = 0;
        if (c == kDropped[0])
            page->matched = 1;
        else
            out += c;
    }
    std::string& marked = page->marked;
    marked.clear();
    scanMasks(page, out.data(), out.size(), marked);
    writeBytes(ctx, page, marked.data(), marked.size());
}

void pageWrite(fz_context* ctx, void* state, const void* data, size_t n)
{
    auto* page = static_cast<PageFiles*>(state);
    if (page->over)
        return;
    filterBytes(ctx, page, static_cast<const char*>(data), n);
}

void pageClose(fz_context* ctx, void* state)
{
    auto* page = static_cast<PageFiles*>(state);
    if (!page->over && page->file) {
        std::string& marked = page->marked;
        marked.clear();
        scanMasks(page, kDropped, page->matched, marked);
        page->matched = 0;
        // What is held at the end is no kind's layer.
        marked.append(kMaskStart, page->maskMatched);
        marked += page->held;
        page->maskMatched = 0;
        page->held.clear();
        writeBytes(ctx, page, marked.data(), marked.size());
    }
    std::FILE* file = page->file;
    page->file = nullptr;
    if (file && std::fclose(file) != 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot write a page file");
}

void pageDrop(fz_context*, void* state)
{
    auto* page = static_cast<PageFiles*>(state);
    if (page->file)
        std::fclose(page->file);
    page->file = nullptr;
}

} // namespace

int convertPdfToSvg(const char* input, const char* output, long long maxBytes, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    if (!input || !output)
        return 0;
    // One conversion at a time keeps MuPDF's warning and error callbacks from interleaving.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);

    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx) {
        std::fprintf(stderr, "cannot create mupdf context\n");
        return 0;
    }
    fz_try(ctx) fz_register_document_handlers(ctx);
    fz_catch(ctx)
    {
        std::fprintf(stderr, "cannot register document handlers: %s\n", fz_caught_message(ctx));
        fz_drop_context(ctx);
        return 0;
    }
    fz_set_aa_level(ctx, 8);
    fz_set_user_css(ctx, nullptr);
    fz_set_use_document_css(ctx, 1);

    PageFiles files;
    PageFiles* const sink = &files;
    sink->limit = std::max(0LL, maxBytes);
    g_counting = sink;

    fz_document* volatile doc = nullptr;
    fz_page* volatile page = nullptr;
    fz_output* volatile out = nullptr;
    fz_device* volatile dev = nullptr;
    volatile int count = 0;
    volatile bool failed = false;
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, input);
        if (fz_needs_password(ctx, doc) && !fz_authenticate_password(ctx, doc, ""))
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot authenticate password: %s", input);
        fz_layout_document(ctx, doc, 420, 595, 11);
        count = fz_count_pages(ctx, doc);
        for (int n = 0; n < count; ++n) {
            char name[4096];
            fz_format_output_path(ctx, name, sizeof name, output, n + 1);
            page = fz_load_page(ctx, doc, n);
            const fz_rect bounds = fz_bound_page(ctx, page);
            sink->file = std::fopen(name, "wb");
            if (!sink->file)
                fz_throw(ctx, FZ_ERROR_GENERIC, "cannot create %s", name);
            sink->written.emplace_back(name);
            sink->bytes = 0;
            sink->estimate = 0;
            sink->matched = 0;
            sink->dropping = false;
            sink->maskMatched = 0;
            sink->held.clear();
            out = fz_new_output(ctx, 8192, sink, pageWrite, pageClose, pageDrop);
            dev = fz_new_svg_device(ctx, out, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0, FZ_SVG_TEXT_AS_PATH, 1);
            countThrough(dev, sink);
            fz_run_page(ctx, page, dev, fz_identity, &sink->cookie);
            if (sink->over)
                fz_throw(ctx, FZ_ERROR_ABORT, "the page files pass the size limit");
            fz_close_device(ctx, dev);
            fz_drop_device(ctx, dev);
            dev = nullptr;
            fz_close_output(ctx, out);
            fz_drop_output(ctx, out);
            out = nullptr;
            if (sink->over)
                fz_throw(ctx, FZ_ERROR_ABORT, "the page files pass the size limit");
            // A file takes a whole disk block however small it is.
            sink->used += std::max(0LL, kDiskBlock - sink->bytes);
            if (sink->used > sink->limit) {
                sink->over = true;
                fz_throw(ctx, FZ_ERROR_ABORT, "the page files pass the size limit");
            }
            fz_drop_page(ctx, page);
            page = nullptr;
        }
    }
    fz_always(ctx)
    {
        fz_drop_device(ctx, dev);
        fz_drop_output(ctx, out);
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        std::fprintf(stderr, "cannot convert %s: %s\n", input, fz_caught_message(ctx));
        failed = true;
    }
    fz_drop_context(ctx);
    g_counting = nullptr;
    if (failed || sink->over) {
        for (const std::string& name : sink->written)
            std::remove(name.c_str());
        if (tooLarge)
            *tooLarge = sink->over;
        return 0;
    }
    return count;
}
