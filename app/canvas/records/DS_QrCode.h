#pragma once

// The editable parameters of a two-dimensional code as its property page, its dialog and the 2-D
// code tool exchange them with the 2-D code object.

#include "dataSource/DataSourceEntityList.h"
#include "param/Geometry.h"
#include "param/ShapeRecords.h"
#include "shape/BarcodeProperty.h"
#include "shape/CodeFlags.h"
#include "shape/TextRecords.h"

#include <QMetaType>

#include <cstdint>
#include <string>

struct DS_QrCode {
    barcodeType codeType = 58; // QR
    int mode = 8; // QRcodeMode
    double height = 10.0; // mm
    double moduleWidth = 0.33; // mm
    uint8_t ratio = 100;
    uint8_t deleteInnerBlock = 0;
    double accelerateDistance = 0.0;
    bool reverse = false;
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
    std::wstring content;
    // The element list as the page held it when it wrote the record; the object keeps its own.
    DataSourceEntityList dataSourceList;
    DataRecordParam dataRecordParam;
    bool enableDataSource = false;
    // The human-readable text.
    TextParam textParam;
    PathTextParam pathTextParam;
    FillParam textFillParam;
    uint8_t textPenNo = 0;
    Point2dConcept<double> textOffset;
    std::wstring textMask;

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
