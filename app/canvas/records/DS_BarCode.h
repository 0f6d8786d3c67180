#pragma once

// The editable parameters of a one-dimensional bar code as its property page and the bar code
// tool exchange them with the bar code object.

#include "DS_Code.h"
#include "shape/CodeFlags.h"

#include <QMetaType>

#include <array>

struct DS_BarCode : DS_Code {
    DS_BarCode()
        : DS_Code(20 /* Code128 */, 0.3)
    {
    }

    BarCodeFlags flags;
    std::array<double, 4> margin {}; // top, bottom, left, right (mm)

    bool textShown() const { return flags.bit(BarCodeFlag::TextShown); }
    void setTextShown(bool on) { flags.setBit(BarCodeFlag::TextShown, on); }
};

Q_DECLARE_METATYPE(DS_BarCode)
