// The serial screen's frame parser and its receive buffer: any bytes, whole or in pieces, are
// parsed and never overrun.
#include "FuzzSupport.h"

#include "panels/peripherals/ScreenProtocol.h"

#include <algorithm>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<ScreenPacket> packets;
    parseScreenFrames(data, int(size), packets);
    // Delivered in pieces whose sizes the input's first byte chooses.
    ScreenChannel channel;
    const size_t piece = size ? size_t(data[0] % 17) + 1 : 1;
    for (size_t at = 0; at < size; at += piece)
        channel.feed(data + at, int(std::min(piece, size - at)));
    return 0;
}
