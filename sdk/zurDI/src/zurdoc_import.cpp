// Vector drawings brought into a document. Parsing happens outside the document's lock (it may
// take long, and the canvas reads the document meanwhile); only the addition is an edit.

#include "zurDI/ZurDoc.h"

#include "shape/GroupEntity.h"
#include "shape/ShapeMgr.h"

#include "shape/ImageEntity.h"
#include "zurDI/ZurParamMgr.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>

namespace {

// Kept per thread, so an import on one thread does not overwrite another's result; read it on the
// thread that ran the import.
thread_local SdkError t_lastImportError = kErrSuccess;
// Shared by the documents of the process, and atomic because it may be set while an import reads
// it.
std::atomic<int (*)(void*, int, int)> s_imageTipsCB {nullptr};

// Stores the code and yields the null shape in one step, so a null result from the imports here
// comes with its reason.
ShapePtr failed(SdkError err)
{
    t_lastImportError = err;
    return ShapePtr();
}

} // namespace

SdkError ZurDoc::lastImportError()
{
    return t_lastImportError;
}

ShapePtr ZurDoc::createVectorGraph(const wchar_t* path, ShapePtr target, const wchar_t* second, PointF2d* pos)
{
    Q_UNUSED(second)
    if (!path || !*path)
        return failed(kErrIllegalPath);
    SdkError err = kErrSuccess;
    auto group = ShapeMgr::importVectorFile(QString::fromWCharArray(path).toStdString(), err);
    if (!group)
        return failed(err);
    return addImportedGroup(group, std::move(target), pos);
}

ShapePtr ZurDoc::createVectorGraphData(const char* data, size_t size, const char* suffix, ShapePtr target,
                                       const wchar_t* second, PointF2d* pos)
{
    Q_UNUSED(second)
    SdkError err = kErrSuccess;
    auto group = ShapeMgr::importVectorData(data, size, suffix ? std::string(suffix) : std::string(), err);
    if (!group)
        return failed(err);
    return addImportedGroup(group, std::move(target), pos);
}

// Has two outcomes: the content of a usable target group is replaced and pos is ignored, or the
// group is added as a new shape centred on pos.
ShapePtr ZurDoc::addImportedGroup(const std::shared_ptr<GroupEntity>& group, ShapePtr target, const PointF2d* pos)
{
    if (!group)
        return failed(kErrIllegalParam);
    EditScope scope(*this, "Import");
    auto refill = std::dynamic_pointer_cast<GroupEntity>(target);
    // A target that is no group, has no members or is not in this document fails this test, and
    // the drawing is added as a new shape.
    if (refill && !refill->getSubShapeList().empty() && indexOfShape(refill.get()) >= 0) {
        // The target keeps its name and the centre of its range.
        const PointF2d centre = refill->getRange().center();
        auto content = std::static_pointer_cast<GroupEntity>(group->clone(false));
        const Rect2dConcept r = content->getRange();
        content->translate(centre.x() - r.center().x(), centre.y() - r.center().y());
        content->changeName(refill->getName());
        // The live group takes the new content, so pointers to it stay valid and it is the shape
        // returned.
        const SdkError err = editShape({refill}, content);
        if (err != kErrSuccess)
            return failed(err);
        t_lastImportError = kErrSuccess;
        return refill;
    }
    const PointF2d at = pos ? *pos : PointF2d();
    const Rect2dConcept r = group->getRange();
    // Moves by the difference of the centres: a range centred on (30, 10) placed at (100, 100)
    // shifts by (70, 90).
    group->translate(at.x() - r.center().x(), at.y() - r.center().y());
    const SdkError err = addShape({group});
    if (err != kErrSuccess)
        return failed(err);
    t_lastImportError = kErrSuccess;
    return group;
}

SdkError ZurDoc::adoptImportedGroup(const std::shared_ptr<GroupEntity>& group)
{
    if (!group)
        return kErrIllegalParam;
    {
        // The scope ends with the inner block, so the history is cleared after the edit has
        // closed.
        EditScope scope(*this, "Import");
        const SdkError err = addShape({group});
        if (err != kErrSuccess)
            return err;
    }
    // The drawing is the new document's content, not a step to take back.
    clearHistory();
    markSaved();
    return kErrSuccess;
}

void ZurDoc::setImageTipsCB(int (*cb)(void*, int, int))
{
    s_imageTipsCB = cb;
}

ShapePtr ZurDoc::createImage(const wchar_t* path, ShapePtr parent, PointF2d pos)
{
    Q_UNUSED(parent)
    if (!path || !*path)
        return failed(kErrIllegalPath);
    SdkError err = kErrSuccess;
    const std::shared_ptr<ImageEntity> entity = ShapeMgr::importBitmapFile(
        QFile::encodeName(QString::fromWCharArray(path)).toStdString(), std::string(), nullptr, err);
    if (!entity)
        return failed(err);
    const Rect2dConcept range = entity->getRange();
    const ZurParam param = ZurParamMgr::instance()->copyZurParam(0);
    // Without a parameter set the field is 0, which skips the size check below.
    const double field = param.sets.empty() ? 0.0 : param.sets.front().currentLens().galvoSize;
    if (field > 0 && (range.width() > field || range.height() > field)) {
        int (*cb)(void*, int, int) = s_imageTipsCB;
        // Answer 1 shrinks the picture to the field; other answers, and the 2 used when no
        // callback is set, keep its size.
        const int answer = cb ? cb(this, int(range.width()), int(range.height())) : 2;
        if (answer == 1) {
            // One factor for both axes keeps the proportions: a 250 x 200 picture on a field of
            // 100 gets 0.4 and becomes 100 x 80.
            const double f = field / std::max(range.width(), range.height());
            entity->scaleEx(f, f, range.center());
        }
    }
    const Rect2dConcept placed = entity->getRange();
    entity->translate(pos.x() - placed.center().x(), pos.y() - placed.center().y());
    // Opened after the callback has answered, so the edit does not span the time the callback
    // takes.
    EditScope scope(*this, "Import");
    const SdkError added = addShape({entity});
    if (added != kErrSuccess)
        return failed(added);
    t_lastImportError = kErrSuccess;
    return entity;
}
