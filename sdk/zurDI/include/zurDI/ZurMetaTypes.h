#pragma once

// Qt meta types of the device client's records, so that they travel through queued signals.

#include "mark/DevPar.h"
#include "mark/MarkState.h"
#include "param/Geometry.h"
#include "shape/ShapeList.h"
#include "zurDI/DevPar.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurMsg.h"

#include <QMetaType>

// Registers "DevPar", "MarkState", "int32_t", "uint32_t", "MarkDataType", "CommType",
// "KeyboardDataParam", "DatabaseCBDataParam", "ZurDocPtr", "ShapeList", "uint64_t", "fpga_comm_temp", "PointF2d"
// (idempotent; createClient calls it).
void registerZurMetaTypes();
