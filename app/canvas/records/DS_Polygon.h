#pragma once

// The editable parameters of a regular polygon as its property page shows them.

#include <QMetaType>

struct DS_Polygon {
    int sideCount = 6;
    float arcRadius = 0.0f; // corner radius in mm
};

Q_DECLARE_METATYPE(DS_Polygon)
