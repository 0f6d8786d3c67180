#include "PdfToSvg.h"

#include <mupdf/fitz.h>

#include <algorithm>
#include <cstdio>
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
};

// The SVG device notes each glyph's character in this attribute, and writes "<" and control
// characters there as they are: the page would not be XML. The import has no use for it.
constexpr char kDropped[] = " data-text=\"";
constexpr size_t kDroppedLength = sizeof kDropped - 1;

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

// The page's bytes without the glyphs' character attributes. The device writes a quote of the
// text as "&quot;", so a value ends at the next quote.
void filterBytes(fz_context* ctx, PageFiles* page, const char* data, size_t n)
{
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
    writeBytes(ctx, page, out.data(), out.size());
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
    if (page->matched > 0 && !page->over && page->file) {
        writeBytes(ctx, page, kDropped, page->matched);
        page->matched = 0;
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
            sink->matched = 0;
            sink->dropping = false;
            out = fz_new_output(ctx, 8192, sink, pageWrite, pageClose, pageDrop);
            dev = fz_new_svg_device(ctx, out, bounds.x1 - bounds.x0, bounds.y1 - bounds.y0, FZ_SVG_TEXT_AS_PATH, 1);
            fz_run_page(ctx, page, dev, fz_identity, &sink->cookie);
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
    if (failed || sink->over) {
        for (const std::string& name : sink->written)
            std::remove(name.c_str());
        if (tooLarge)
            *tooLarge = sink->over;
        return 0;
    }
    return count;
}
