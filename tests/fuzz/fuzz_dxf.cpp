// The DXF reader: any bytes import or are refused, and what they make can be drawn.
#include "VectorFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return quorix::fuzz::importVector(data, size, "dxf");
}
