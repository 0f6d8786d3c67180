#pragma once

// What one document may hold, in words: its pictures together (ShapeMgr::documentMaxPictureBytes)
// and its file (DocEntity::kMaxFileBytes). Shown wherever something is refused for them: an
// import, a paste or array of copies that would take the pictures past their allowance, a save
// whose file could not be opened again.

#include "utils/SdkError.h"

#include <QString>

class DocEntity;

namespace documentAllowance {

// Pictures refused because the document's, `held` bytes now, would pass their allowance with them.
QString picturesRefusedText(double heldBytes);
// A drawing refused because its own pictures, `neededBytes` at least, pass that allowance.
QString drawingPicturesRefusedText(double neededBytes);
// Why a save of `doc` failed with `err`, and what to do, when the file would pass what opening
// reads or its pictures what a document holds; empty for any other failure.
QString saveRefusedText(const DocEntity& doc, SdkError err);

} // namespace documentAllowance
