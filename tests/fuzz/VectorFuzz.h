#pragma once

// The vector loaders share one harness body: the input read as a file of the given kind, and
// what it makes (or nothing) turned into paths as the canvas would draw it.

#include "FuzzSupport.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"

#include <cstddef>
#include <cstdint>

namespace quorix::fuzz {

inline int importVector(const uint8_t* data, size_t size, const char* suffix)
{
    SdkError err = kErrSuccess;
    const auto group = ShapeMgr::importVectorData(reinterpret_cast<const char*>(data), size, suffix, err);
    // The paths in place, not the copy ZurDoc::getShapeLogicPath hands out: at the import's bounds
    // that copy alone is some 60 MB more per input for the memory limit, and runs no other code.
    if (group)
        group->getLogicPath();
    return 0;
}

} // namespace quorix::fuzz
