#pragma once

// Every page of a PDF (or another document kind MuPDF reads) written as an SVG file of its own.

// `input` and `output` are UTF-8 paths. Pages are named from `output` by MuPDF's rule: the page
// number replaces a "%d" (a width between "%" and "d" zero-fills it), else it goes before the
// last "." ("pdf.svg" gives pdf1.svg, pdf2.svg, ...). Returns the page count once every page is
// written; 0 when the document cannot be read, needs a password, has no pages or a page cannot
// be written (pages written before the failure stay). Safe to call from any thread: each call has
// its own MuPDF context, and calls are serialised.
int convertPdfToSvg(const char* input, const char* output);
