#pragma once

// The estimate of a document's run as the program makes it: the job prepared from copies of the
// document and built, then simulated, which arms it for the start input of the current device.

#include "mark/MarkRecords.h"
#include "param/DeviceRecords.h"
#include "utils/SdkError.h"
#include "zurDI/PreparedMark.h"
#include "zurDI/ZurClientProcess.h"

namespace quorix::test {

// The simulation's result (the build's when it failed); `state` holds one part's time and the
// job's vectors.
inline SdkError estimate(ZurClientProcess& client, const ZurMarkCtrlData& ctrl, const ZurDocPtr& doc,
                         MarkStateData& state)
{
    PreparedMark prepared(ctrl, doc);
    prepared.build();
    return client.doSimulateMark(prepared, state);
}

} // namespace quorix::test
