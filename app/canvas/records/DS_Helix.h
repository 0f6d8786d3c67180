#pragma once

// The editable parameters of a spiral as the helix property page shows them.

#include "param/Enums.h"

#include <QMetaType>

#include <cstdint>

struct DS_Helix {
    SpiralDistType distType = kSpiralDistConstant;
    SpiralDirType dirType = kSpiralInward;
    double minRadius = 1.0;
    double minDistance = 1.0;
    double maxDistance = 3.0;
    double distIncreasement = 1.0;
    uint8_t outerRingCount = 1;
    uint8_t innerRingCount = 1;
};

Q_DECLARE_METATYPE(DS_Helix)
