// The device parameter copy read from a controller: any bytes (a compressed JSON document, or
// anything else the controller hands back) are applied to both parameter sets or refused.
#include "FuzzSupport.h"
#include "JsonKeys.h"

#include "param/ParamJson.h"
#include "utils/Uncompress.h"
#include "zurDI/DeviceCopy.h"
#include "zurDI/ZurParamMgr.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The copy is read only up to this length.
    if (size > ZurParamMgr::kDeviceCopyMaxBytes)
        return 0;
    const QByteArray blob(reinterpret_cast<const char*>(data), int(size));
    // The copy unpacked is a JSON text for Qt's reader, which would leak (JsonKeys.h).
    if (quorix::fuzz::repeatsAKey(utils::uncompressClaimed(blob)))
        return -1;
    ZurParam source0;
    ZurParam source1;
    DeviceUiValues ui;
    applyDeviceCopy(blob, source0, source1, ui);
    return 0;
}
