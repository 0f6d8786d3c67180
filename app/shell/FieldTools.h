#pragma once

#include "panels/device/ConfigField.h"

// The field page's calibration tools of the program: those of the device pages and the camera
// calibration wizard of the vision part. The main window registers them when it is constructed.
FieldCorrectionTools programFieldCorrectionTools();
