// Symbols from zint: the vector output gives bars, hexagons and rings in module units; the
// encoded module matrix gives the grid of matrix and stacked codes.

#include "code_engine.h"

#include <zint.h>

#include <cstring>
#include <memory>

namespace sdk::detail {

namespace {

// zint's vector output has two units per module at scale 1.
constexpr double kUnitsPerModule = 2.0;

// Lets unique_ptr free the symbol on each early return of encodeSymbol().
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

bool moduleSet(const zint_symbol* s, int row, int col)
{
    // Eight modules are packed per byte, lowest bit first: column 10 is bit 2 of byte 1.
    return (s->encoded_data[row][col >> 3] >> (col & 7)) & 1;
}

} // namespace

SdkError mapZintError(int zintError)
{
    switch (zintError) {
    case ZINT_ERROR_TOO_LONG:
        return kErrIllegalLength;
    case ZINT_ERROR_INVALID_DATA:
    case ZINT_ERROR_USES_ECI:
    case ZINT_ERROR_NONCOMPLIANT:
        return kErrContentNotSupported;
    case ZINT_ERROR_INVALID_CHECK:
        return kErrIllegalChecksum;
    case ZINT_ERROR_INVALID_OPTION:
        return kErrIllegalParam;
    default:
        // Codes below ZINT_ERROR are warnings, and the symbol is still usable; an error without
        // its own case becomes kErrGenerate.
        return zintError < ZINT_ERROR ? kErrSuccess : kErrGenerate;
    }
}

// Encodes with zint and converts the result to module units with y up. The result is gathered in a
// local symbol, so out is untouched on failure.
SdkError encodeSymbol(const CodeRequest& request, CodeSymbol& out)
{
    // These numbers are not zint symbologies and must leave before the range check below.
    if (request.type >= 150 && request.type <= 154)
        return encodeCode128Fixed(request.type, request.data, request.heightModules, out);
    // Ultracode is a colour symbology: one laser colour cannot carry it.
    if (request.type < 1 || request.type > 145 || !ZBarcode_ValidID(request.type) || request.type == BARCODE_ULTRA)
        return kErrNotSupported;
    if (request.data.empty())
        return kErrIllegalLength;

    std::unique_ptr<zint_symbol, SymbolDeleter> sym(ZBarcode_Create());
    if (!sym)
        return kErrGenerate;
    zint_symbol* s = sym.get();
    s->symbology = request.type;
    // The readable text is not wanted as drawing, since the entities lay it out with their own
    // font; it is taken from s->text further down.
    s->show_hrt = 0;
    s->output_options = request.outputOptions | BARCODE_NO_QUIET_ZONES;
    // Zero keeps the value that ZBarcode_Create() has set.
    s->option_1 = request.option1 == 0 ? s->option_1 : request.option1;
    s->option_2 = request.option2;
    s->option_3 = request.option3;
    s->input_mode = request.inputMode;
    s->eci = request.eci;
    s->scale = 1.0f;
    if (request.heightModules > 0.0)
        s->height = float(request.heightModules);
    if (!request.primary.empty()) {
        // A text as long as the buffer would leave no room for the terminating zero copied below.
        if (request.primary.size() >= sizeof(s->primary))
            return kErrIllegalLength;
        std::memcpy(s->primary, request.primary.c_str(), request.primary.size() + 1);
    }
    // Tested before the size is narrowed to int for the call.
    if (request.data.size() > ZINT_MAX_DATA_LEN)
        return kErrIllegalLength;

    int rc = ZBarcode_Encode(s, reinterpret_cast<const unsigned char*>(request.data.data()), int(request.data.size()));
    // A warning passes this test and encoding goes on.
    if (rc >= ZINT_ERROR)
        return mapZintError(rc);

    CodeSymbol sy;
    sy.text = reinterpret_cast<const char*>(s->text);
    sy.dotModules = request.type == BARCODE_DOTCODE;

    // MaxiCode is made of hexagons and rings; its empty grid tells QRcodeEntity to draw those
    // instead.
    if (request.wantGrid && request.type != BARCODE_MAXICODE && s->rows > 0 && s->width > 0) {
        double fixed = 0.0;
        int shared = 0;
        for (int r = 0; r < s->rows; ++r) {
            if (s->row_height[r] > 0.0f)
                fixed += s->row_height[r];
            else
                ++shared;
        }
        // Rows with height 0 share what the fixed rows leave, at least one module each: a symbol
        // 50 high with one row of 10 and two open rows gives each of them 20.
        const double rest = shared > 0 ? std::max(1.0, (double(s->height) - fixed) / shared) : 0.0;
        sy.grid.assign(size_t(s->rows), std::vector<bool>(size_t(s->width), false));
        sy.rowHeights.resize(size_t(s->rows));
        for (int r = 0; r < s->rows; ++r) {
            sy.rowHeights[size_t(r)] = s->row_height[r] > 0.0f ? double(s->row_height[r]) : rest;
            for (int c = 0; c < s->width; ++c)
                sy.grid[size_t(r)][size_t(c)] = moduleSet(s, r, c);
        }
    }

    rc = ZBarcode_Buffer_Vector(s, 0);
    if (rc >= ZINT_ERROR || !s->vector)
        return rc >= ZINT_ERROR ? mapZintError(rc) : kErrGenerate;
    const double vh = s->vector->height;
    sy.width = s->vector->width / kUnitsPerModule;
    sy.height = vh / kUnitsPerModule;
    for (const zint_vector_rect* r = s->vector->rectangles; r; r = r->next) {
        if (r->colour > 0) // a coloured or white module (colour symbologies are refused above)
            continue;
        // zint measures y down from the top, so the lower edge is the total height less y and the
        // rectangle's height: 40 - 10 - 6 = 24 units, or 12 modules.
        sy.rects.push_back({r->x / kUnitsPerModule, (vh - r->y - r->height) / kUnitsPerModule,
                            r->width / kUnitsPerModule, r->height / kUnitsPerModule});
    }
    // Hexagons and circles are given by their centre, so flipping y needs no height correction.
    for (const zint_vector_hexagon* h = s->vector->hexagons; h; h = h->next)
        sy.hexagons.push_back(
            {h->x / kUnitsPerModule, (vh - h->y) / kUnitsPerModule, h->diameter / kUnitsPerModule, h->rotation});
    for (const zint_vector_circle* c = s->vector->circles; c; c = c->next) {
        if (c->colour != 0)
            continue; // background circles only re-open what a foreground shape covered
        sy.circles.push_back({c->x / kUnitsPerModule, (vh - c->y) / kUnitsPerModule, c->diameter / kUnitsPerModule,
                              c->width / kUnitsPerModule});
    }
    if (sy.rects.empty() && sy.hexagons.empty() && sy.circles.empty())
        return kErrGenerate; // never hand out an empty symbol as a success
    out = std::move(sy);
    return kErrSuccess;
}

} // namespace sdk::detail
