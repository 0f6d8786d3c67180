#pragma once

#include <string>

// One entry of a document's undo or redo list.
struct UndoInfo {
    std::string name; // what the step did ("Move", "Delete", ...)
    int shapeCount = 0; // how many shapes the step touched
};
