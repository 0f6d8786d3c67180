#pragma once

// Encoding of bar codes into module geometry (private to the shape library).

#include "param/Geometry.h"
#include "utils/SdkError.h"

#include <string>
#include <vector>

namespace sdk::detail {

// What to encode and how; option fields as zint names them (0 = the encoder's default).
struct CodeRequest {
    int type = 20;
    std::string data; // UTF-8
    std::string primary; // linear part of composite codes
    int option1 = 0;
    int option2 = 0;
    int option3 = 0;
    int inputMode = 1; // UNICODE_MODE
    int eci = 0;
    int outputOptions = 0;
    double heightModules = 50.0; // bar height in modules for linear codes
    bool wantGrid = false; // fill `grid` for module-by-module drawing
};

struct CodeRect {
    double x, y, w, h; // modules, y up, origin at the symbol's lower-left corner
};

struct CodeHexagon {
    double x, y, diameter; // centre, across the corners
    int rotation;
};

struct CodeCircle {
    double x, y, diameter, ringWidth; // ringWidth 0: a disc
};

// The encoded symbol in module units (y up, lower-left corner at (0, 0)).
struct CodeSymbol {
    double width = 0.0;
    double height = 0.0;
    std::vector<CodeRect> rects;
    std::vector<CodeHexagon> hexagons;
    std::vector<CodeCircle> circles;
    // Module grid of matrix and stacked codes, top row first, with each row's height in modules.
    std::vector<std::vector<bool>> grid;
    std::vector<double> rowHeights;
    bool dotModules = false; // modules are dots (DotCode)
    std::string text; // the symbol's human-readable text (UTF-8), check digits included
};

// zint for types 1 to 145; 150 to 154 by the fixed-set Code 128 encoder.
SdkError encodeSymbol(const CodeRequest& request, CodeSymbol& out);

// Code 128 in one code set: 150 set A, 151 set C, 152/153/154 GS1-128 (FNC1 first) in set A/B/C.
// GS1 data may give application identifiers in brackets, "[01]123...": the brackets are dropped
// and an FNC1 separates a variable-length field from the next.
SdkError encodeCode128Fixed(int type, const std::string& data, double heightModules, CodeSymbol& out);

// Maps a zint result code to ours.
SdkError mapZintError(int zintError);

} // namespace sdk::detail
