#pragma once

// The editable parameters of a one-dimensional bar code as its property page and the bar code
// tool exchange them with the bar code object.

#include "param/Geometry.h"
#include "param/ShapeRecords.h"
#include "shape/CodeEntities.h"
#include "shape/TextRecords.h"

#include <QMetaType>
#include <QStringList>

#include <array>
#include <cstdint>
#include <string>

struct DS_BarCode {
    barcodeType codeType = 20; // Code128
    BarCodeFlags flags;
    double height = 10.0;      // mm
    double moduleWidth = 0.3;  // mm
    std::array<double, 4> margin{}; // top, bottom, left, right (mm)
    bool reverse = false;
    std::wstring content;
    QStringList strings; // the property page's own list; the object neither reads nor writes it
    DataRecordParam dataRecord;
    bool enableDataSource = false;
    // The human-readable text.
    TextParam textParam;
    PathTextParam pathTextParam;
    FillParam textFill;
    uint8_t textPenNo = 0;
    Point2dConcept<double> textOffset;
    std::wstring textMask;
};

Q_DECLARE_METATYPE(DS_BarCode)
