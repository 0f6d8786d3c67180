#pragma once

// The editable form of a group that shows a vector file, as the vector page shows it: the file
// and how a newly loaded drawing is fitted into the group's place.

#include "param/ShapeRecords.h"

#include <QMetaType>

#include <string>

struct DS_Vector {
    std::wstring fileName;
    DyLoad dyload;
};

Q_DECLARE_METATYPE(DS_Vector)
