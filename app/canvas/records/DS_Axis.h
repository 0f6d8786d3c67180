#pragma once

// The extension-axis step of an axis icon as its property page shows it. The position belongs to
// the page; the canvas reads and writes only the parameters.

#include "param/ShapeRecords.h"

#include <QMetaType>
#include <QPointF>

struct DS_Axis {
    AxisEntityParam param;
    QPointF position;
};

Q_DECLARE_METATYPE(DS_Axis)
