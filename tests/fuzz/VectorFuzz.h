#pragma once

// The vector loaders share one harness body: the input read as a file of the given kind, and
// what it makes (or nothing) turned into paths as the canvas would draw it.

#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"
#include "zurDI/ZurDoc.h"

#include <cstddef>
#include <cstdint>

namespace quorix::fuzz {

inline int importVector(const uint8_t* data, size_t size, const char* suffix)
{
    SdkError err = kErrSuccess;
    const auto group = ShapeMgr::importVectorData(reinterpret_cast<const char*>(data), size, suffix, err);
    if (group)
        ZurDoc::getShapeLogicPath(group);
    return 0;
}

} // namespace quorix::fuzz
