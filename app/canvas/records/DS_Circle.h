#pragma once

// The arc of an ellipse as the circle property page shows it.

#include <QMetaType>

struct DS_Circle {
    float startAngle = 0.0f; // degrees
    float sweepAngle = 360.0f; // degrees
    bool clockwise = true;
};

Q_DECLARE_METATYPE(DS_Circle)
