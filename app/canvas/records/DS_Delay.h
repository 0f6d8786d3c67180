#pragma once

// The wait of a delay icon as its property page shows it. The position belongs to the page; the
// canvas reads and writes only the time.

#include <QMetaType>
#include <QPointF>

#include <cstdint>

struct DS_Delay {
    uint32_t time = 10; // milliseconds
    QPointF position;
};

Q_DECLARE_METATYPE(DS_Delay)
