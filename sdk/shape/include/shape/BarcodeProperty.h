#pragma once

// The bar code types the shape library can draw and the options each type offers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A bar code symbology: 1 to 145 are zint's BARCODE_* numbers; 150 Code 128 set A, 151 Code 128
// set C, 152 to 154 GS1-128 in set A, B or C come from our own fixed-set Code 128 encoder.
using barcodeType = int32_t;

// One choice of a code option: the value stored in the shape and its UTF-8 name.
struct CapabilityItem {
    int value;
    const char* name;
};

using CapabilityList = std::shared_ptr<const std::vector<const CapabilityItem*>>;

struct BarcodeProperty {
    int type = 0;
    std::string name; // the library's own name of the type
    bool is2D = false;

    // The choices of a type for the error-correction level, the matrix size (version, layers,
    // columns), the number of rows and the data mask; null when the type has no such option. Each
    // list starts with the value 0, "Auto" (the encoder chooses).
    static CapabilityList supportedECCOptions(int type);
    static CapabilityList supportedSizeOptions(int type);
    static CapabilityList supportedRowsOptions(int type);
    static CapabilityList supportedMaskOptions(int type);

    // Every type of the table with its name; is2D for the matrix and stacked two-dimensional codes.
    static const std::vector<BarcodeProperty>& allTypes();
    // The entry of a type, or null for a type outside the table.
    static const BarcodeProperty* find(int type);
};
