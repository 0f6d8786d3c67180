#pragma once

// The editable parameters of a text as the text property page, the font box and the text tool
// exchange them with the text object.

#include "dataSource/DataSourceEntityList.h"
#include "param/ShapeRecords.h"
#include "shape/TextRecords.h"

#include <QMetaType>

#include <string>

struct DS_Text {
    TextParam textParam;
    TextContentParam textContentParam;
    PathTextParam pathTextParam;
    std::wstring content;
    // The variable-data elements of the content; what the document keeps for the text.
    DataSourceEntityList dataSourceList;
    DataRecordParam dataRecordParam;
    bool enableDataSource = false;
};

Q_DECLARE_METATYPE(DS_Text)
