#pragma once

// What the records of bar codes and 2-D codes share: the symbology, size and inversion, the content
// with its variable data, and the human-readable text.

#include "dataSource/DataSourceEntityList.h"
#include "param/Geometry.h"
#include "param/ShapeRecords.h"
#include "shape/BarcodeProperty.h"
#include "shape/TextRecords.h"

#include <cstdint>
#include <string>

struct DS_Code {
    barcodeType codeType;
    double height = 10.0; // mm
    double moduleWidth; // mm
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

protected:
    DS_Code(barcodeType type, double width)
        : codeType(type)
        , moduleWidth(width)
    {
    }
};
