#pragma once

// The editable parameters of a two-dimensional code as its property page, its dialog and the 2-D
// code tool exchange them with the 2-D code object.

#include "DS_Code.h"
#include "shape/CodeFlags.h"

#include <QMetaType>

#include <cstdint>

struct DS_QrCode : DS_Code {
    DS_QrCode()
        : DS_Code(58 /* QR */, 0.33)
    {
    }

    int mode = 8; // QRcodeMode
    uint8_t ratio = 100;
    uint8_t deleteInnerBlock = 0;
    double accelerateDistance = 0.0;
    bool moduleFixDirection = true;
    bool dualDirection = true;
    uint8_t multiplierX = 1;
    uint8_t multiplierY = 1;
    QRcodeFlags flags;
    bool gs1 = false;
    bool gsSeparator = false;
    bool gsBrackets = false;
    uint16_t codePage = 0;
    int16_t matrixSize = 0;
    int8_t eccLevel = 0;
    uint8_t rows = 3;
    uint16_t dataMask = 0;

    bool textShown() const { return flags.bit(QRcodeFlag::TextShown); }
    void setTextShown(bool on) { flags.setBit(QRcodeFlag::TextShown, on); }

    bool isDataMatrix() const { return codeType == 71; }
    // GS1 data and its separator exist for Data Matrix only: for any other type both are cleared
    // (square brackets stay). True for Data Matrix.
    bool normalizeGs1()
    {
        if (isDataMatrix())
            return true;
        gs1 = false;
        gsSeparator = false;
        return false;
    }
};

Q_DECLARE_METATYPE(DS_QrCode)
