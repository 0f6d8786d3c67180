#pragma once

// The stored flags and drawing modes of codes, apart from the code entities so that records and
// pages holding them need not see the entity classes.

#include <cstdint>

// The stored flag bits of a bar code, by bit position.
enum class BarCodeFlag : int {
    TextShown = 1, // human-readable text shown
    TextMask = 2, // custom text (mask) used
    TextStandaloneFill = 3, // text filled on its own
    CheckDigit = 4, // check digit added
};

struct BarCodeFlags {
    uint8_t bits = uint8_t(1u << int(BarCodeFlag::TextShown));
    bool bit(BarCodeFlag f) const { return (bits >> int(f)) & 1; }
    void setBit(BarCodeFlag f, bool on)
    {
        bits = on ? uint8_t(bits | (1u << int(f))) : uint8_t(bits & ~(1u << int(f)));
    }
};

// The stored flag bits of a 2-D code, by bit position.
enum class QRcodeFlag : int {
    TextShown = 7, // human-readable text shown
    TextMask = 8, // custom text used
    TextStandaloneFill = 9, // text filled on its own
};

struct QRcodeFlags {
    uint16_t bits = 0;
    bool bit(QRcodeFlag f) const { return (bits >> int(f)) & 1; }
    void setBit(QRcodeFlag f, bool on)
    {
        bits = on ? uint16_t(bits | (1u << int(f))) : uint16_t(bits & ~(1u << int(f)));
    }
};

// How the modules of a 2-D code are drawn.
enum QRcodeMode : uint8_t {
    kQrModeRectangle = 0, // a closed square per module (Ratio % of the module)
    kQrModeDot = 1, // dots: MultiplierX x MultiplierY per module
    kQrModeCircle = 2, // a circle per module, diameter Ratio % of the module
    kQrModeLine = 3, // one line per row through the dark runs (MultiplierY lines per row)
    kQrModeBitmap = 4, // one dot per module
    kQrModeArcuate = 5, // squares with rounded corners
    kQrModeRetrogression = 6, // a square spiral inside each module
    kQrModeDashLine = 7, // row lines broken at every module boundary
    kQrModeFill = 8, // merged module regions as closed outlines (hatched by the fill)
};
