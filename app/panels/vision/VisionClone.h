#pragma once

// Copies of the design on located workpieces. A copy carries the user-data key "Visionclone" with
// the string "true"; a design shape has no such key. One vision marking pass places a copy on every
// workpiece the module finds, marks the copies with the design hidden and takes them out again;
// the batch fill places lasting copies.

#include "shape/ShapeList.h"

#include <QMessageBox>
#include <QPointF>

#include <functional>
#include <memory>

class QWidget;
class ZurDoc;

namespace visionclone {

// The outcome of one pass: why it marked nothing tells a miss from a refusal.
enum class PassResult {
    Marked, // copies placed and the marking started
    Missed, // no still, no match or no design: nothing placed
    Refused, // copies placed but the marking panel refused to mark (they are gone again)
};

// The copies, in document order.
ShapeList collectClones(const std::shared_ptr<ZurDoc>& doc);

// (x, y) turned by `degrees` about the origin, in single precision.
QPointF turned(float degrees, float x, float y);
// Adds a tagged copy of `source` whose range centre lies at `centre`, turned by `degrees` about
// it. Returns the copies.
ShapeList addTaggedCopies(const std::shared_ptr<ZurDoc>& doc, const ShapeList& source, const QPointF& centre,
                          float degrees);

// A Qt message box with one OK button, answered by the tests' hook like the program's own boxes.
void showBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text);

// One pass of vision marking: places the copies and calls `markCopies` (the marking panel's
// marking, which reads the document as it stands) with the design hidden; false from it, or no
// function, is a refusal.
PassResult markPass(const std::shared_ptr<ZurDoc>& doc, const std::function<bool()>& markCopies);

} // namespace visionclone

// The design: every shape without the key, in document order.
ShapeList collectDesignShapes(const std::shared_ptr<ZurDoc>& doc);
// Deletes every copy, announces the change and refreshes the object list.
void removeVisionClones(const std::shared_ptr<ZurDoc>& doc);
