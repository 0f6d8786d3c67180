// The serial screen's frame parser: any bytes, whole or in pieces, are parsed, never overrun.
#include "FuzzSupport.h"

#include "panels/peripherals/SerialScreen.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ParseDataPacket(data, int(size));
    screenClearReceiveBuffer();
    // Delivered in pieces whose sizes the input's first byte chooses.
    const size_t piece = size ? size_t(data[0] % 17) + 1 : 1;
    for (size_t at = 0; at < size; at += piece)
        screenFeedReceivedData(reinterpret_cast<const char*>(data + at), int(std::min(piece, size - at)));
    screenClearReceiveBuffer();
    return 0;
}
