/*
 * Runs a document through MuPDF's SVG writer page by page, under a lock and with a context made
 * for the call. A setup step that fails drops the context and returns 0 at once; from the page
 * loop on, errors are gathered in a flag so that the writer is still dropped before its context.
 */
#include "draw/doc/PdfToSvg.h"

#include <mupdf/fitz.h>

#include <cstdio>
#include <mutex>

int convertPdfToSvg(const char* input, const char* output)
{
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
    fz_try(ctx)
        fz_register_document_handlers(ctx);
    fz_catch(ctx)
    {
        std::fprintf(stderr, "cannot register document handlers: %s\n", fz_caught_message(ctx));
        fz_drop_context(ctx);
        return 0;
    }
    fz_set_aa_level(ctx, 8);
    fz_set_user_css(ctx, nullptr);
    fz_set_use_document_css(ctx, 1);

    // Volatile keeps values assigned inside fz_try readable after an error, because MuPDF builds
    // its try and catch on setjmp and longjmp.
    fz_document_writer* volatile writer = nullptr;
    fz_try(ctx)
        writer = fz_new_document_writer(ctx, output, "svg", "");
    fz_catch(ctx)
    {
        std::fprintf(stderr, "cannot create document: %s\n", fz_caught_message(ctx));
        fz_drop_context(ctx);
        return 0;
    }

    fz_document* volatile doc = nullptr;
    fz_page* volatile page = nullptr;
    volatile int count = 0;
    volatile bool failed = false;
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, input);
        if (fz_needs_password(ctx, doc) && !fz_authenticate_password(ctx, doc, ""))
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot authenticate password: %s", input);
        // Matters for reflowable documents only: page width and height, then the em size, in
        // points. PDF pages keep their own size.
        fz_layout_document(ctx, doc, 420, 595, 11);
        count = fz_count_pages(ctx, doc);
        for (int n = 0; n < count; ++n) {
            page = fz_load_page(ctx, doc, n);
            const fz_rect bounds = fz_bound_page(ctx, page);
            fz_device* dev = fz_begin_page(ctx, writer, bounds);
            fz_run_page(ctx, page, dev, fz_identity, nullptr);
            fz_end_page(ctx, writer);
            fz_drop_page(ctx, page);
            // Cleared so that fz_always does not drop the same page twice when a later step
            // throws.
            page = nullptr;
        }
    }
    fz_always(ctx)
    {
        // The drop calls accept null, so this serves a failed open as well as a page left half
        // run.
        fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx)
        failed = true;

    // Closing can throw too, and then the result is 0 even though every page ran.
    fz_try(ctx)
        fz_close_document_writer(ctx, writer);
    fz_catch(ctx)
        failed = true;
    fz_drop_document_writer(ctx, writer);
    fz_drop_context(ctx);
    return failed ? 0 : count;
}
