#pragma once

// The copy of the device parameters kept in a controller (compressed JSON, read whole by
// ZurParamMgr::readDeviceCopy).

class QByteArray;
struct ZurParam;
struct DeviceUiValues;

// Applies a copy to the two sets and the UI values; false, with nothing changed, when it is not a
// compressed JSON object.
bool applyDeviceCopy(const QByteArray& blob, ZurParam& source0, ZurParam& source1, DeviceUiValues& ui);
