#pragma once

#include "core/settings/UiParam.h"
#include "param/DeviceRecords.h"

#include <cstdint>

// The settings working copy: the whole UI parameter record and the system part of device
// parameter set 0 (its canvas smoothing level is edited; the integer that follows it in the set
// only travels along).
struct SettingParam {
    UiParam uiParam;
    ZurSysParam sysParam;
    int32_t sysExtraInt = 0;
};
