#pragma once

// Bitmap tracing: a black-and-white reading of a PNM or BMP image traced into outlines (potrace)
// and written as an SVG document, in memory or from file to file.
//
// Both entry points work like a small command-line program run inside the process: they build an
// argument list, parse it afresh (every call starts from the same defaults) and convert. Calls
// are serialised; they may come from any thread. Messages go to standard output (in memory) or
// the error stream (files); callers judge a conversion by its result.

#include "BitmapMemIO.h"

#include <string>
#include <vector>

enum Img2SvgResult : int {
    kImg2SvgOk = 0,
    // An option or backend name was refused, the backend has no writer here, or the input list
    // cannot be used.
    kImg2SvgBadOption = 1,
    // The input could not be read or traced, or the output could not be opened or written.
    kImg2SvgFailed = 2,
    // The SVG text did not fit the caller's buffer (nothing was written past its capacity).
    kImg2SvgOutputTooLarge = kSvgOutputTooLarge,
    kImg2SvgNoMemory = -1,
};

// Traces the one image of `in` into SVG text appended to `out` (`pos` is then its length).
// A null backend means "svg"; only "svg" writes to memory.
int img2svg_mem(ImgMemIn* in, ImgMemOut* out, const char* backend);

// Traces the image file `inPath` into the SVG file `outPath` (paths of any length; "-" stands
// for standard input or output). A null backend means "svg"; "svg" and "gimppath" are written.
int img2svg(const wchar_t* inPath, const wchar_t* outPath, const char* backend);

// The in-memory conversion with the given options after the program name (as the entry point
// passes "-b", backend), for callers that need other options (-a, -n, -r).
int img2svg_mem_args(const std::vector<std::string>& options, ImgMemIn* in, ImgMemOut* out);

// Looks a backend name up as the option parser does: 0 and the row's name in `*selected`, 1
// unrecognized, 2 ambiguous.
int img2svg_find_backend(const char* name, std::string* selected);
