#pragma once

// Every page of a PDF (or another document kind MuPDF reads) written as an SVG file of its own.

// The most disk the page files of one document may take: a small PDF of many heavy pages would
// otherwise fill the disk. Each file counts at least one disk block (4 KiB).
constexpr long long kPdfPagesMaxBytes = 512LL * 1024 * 1024;

// `input` and `output` are UTF-8 paths. Pages are named from `output` by MuPDF's rule: the page
// number replaces a "%d" (a width between "%" and "d" zero-fills it), else it goes before the
// last "." ("pdf.svg" gives pdf1.svg, pdf2.svg, ...). Returns the page count once every page is
// written; 0 when the document cannot be read, needs a password, has no pages, a page cannot be
// written or the pages would take more than `maxBytes` (then `*tooLarge` is set). On failure the
// page files written are removed again. Safe to call from any thread: each call has its own MuPDF
// context, and calls are serialised.
int convertPdfToSvg(const char* input, const char* output, long long maxBytes = kPdfPagesMaxBytes,
                    bool* tooLarge = nullptr);
