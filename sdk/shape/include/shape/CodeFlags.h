#pragma once

// The stored flags and drawing modes of codes, apart from the code entities so that records and
// pages holding them need not see the entity classes.

#include <cstdint>

// Stored flag bits of a bar code: bit 1 human-readable text shown, bit 2 custom text (mask) used,
// bit 3 text filled on its own, bit 4 check digit added.
struct BarCodeFlags {
    uint8_t bits = 0x02;
    bool bit(int n) const { return (bits >> n) & 1; }
    void setBit(int n, bool on) { bits = on ? uint8_t(bits | (1u << n)) : uint8_t(bits & ~(1u << n)); }
};

// Stored flag bits of a 2-D code: bit 7 human-readable text shown, bit 8 custom text used, bit 9
// text filled on its own.
struct QRcodeFlags {
    uint16_t bits = 0;
    bool bit(int n) const { return (bits >> n) & 1; }
    void setBit(int n, bool on) { bits = on ? uint16_t(bits | (1u << n)) : uint16_t(bits & ~(1u << n)); }
};

// How the modules of a 2-D code are drawn.
enum QRcodeMode : uint8_t {
    kQrModeRectangle = 0,     // a closed square per module (Ratio % of the module)
    kQrModeDot = 1,           // dots: MultiplierX x MultiplierY per module
    kQrModeCircle = 2,        // a circle per module, diameter Ratio % of the module
    kQrModeLine = 3,          // one line per row through the dark runs (MultiplierY lines per row)
    kQrModeBitmap = 4,        // one dot per module
    kQrModeArcuate = 5,       // squares with rounded corners
    kQrModeRetrogression = 6, // a square spiral inside each module
    kQrModeDashLine = 7,      // row lines broken at every module boundary
    kQrModeFill = 8,          // merged module regions as closed outlines (hatched by the fill)
};
