#pragma once

// The editable parameters of a one-dimensional bar code as its property page and the bar code
// tool exchange them with the bar code object.

#include "dataSource/DataSourceEntityList.h"
#include "param/Geometry.h"
#include "param/ShapeRecords.h"
#include "shape/BarcodeProperty.h"
#include "shape/CodeFlags.h"
#include "shape/TextRecords.h"

#include <QMetaType>

#include <array>
#include <cstdint>
#include <string>

struct DS_BarCode {
    barcodeType codeType = 20; // Code128
    BarCodeFlags flags;
    double height = 10.0; // mm
    double moduleWidth = 0.3; // mm
    std::array<double, 4> margin {}; // top, bottom, left, right (mm)
    bool reverse = false;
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
};

Q_DECLARE_METATYPE(DS_BarCode)
