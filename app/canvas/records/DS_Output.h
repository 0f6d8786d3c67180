#pragma once

// The output-port setting of an output icon as its property page shows it. The position belongs
// to the page; the canvas reads and writes only the parameters.

#include "param/ShapeRecords.h"

#include <QMetaType>
#include <QPointF>

struct DS_Output {
    OutputParam param;
    QPointF position;
};

Q_DECLARE_METATYPE(DS_Output)
