#pragma once

// The input-port wait of an input icon as its property page shows it. The position belongs to the
// page; the canvas reads and writes only the parameters.

#include "param/ShapeRecords.h"

#include <QMetaType>
#include <QPointF>

struct DS_Input {
    InputParam param;
    QPointF position;
};

Q_DECLARE_METATYPE(DS_Input)
