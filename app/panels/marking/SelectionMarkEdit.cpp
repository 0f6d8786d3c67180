/*
 * Compares the requested values with what each selected object already holds and prepares edited
 * clones only for objects that differ. Nothing in the document is touched while the clones and the
 * list of pen changes are collected, so a call with nothing to change returns before any action
 * group opens. Only then are the clones swapped in and the pen set, both inside one group.
 */
#include "SelectionMarkEdit.h"

#include "canvas/scene/DocScene.h"
#include "shape/ImageEntity.h"
#include "shape/ShapeEntity.h"
#include "zurDI/ZurDoc.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

// The entity with the values applied, or null when they all hold already.
ShapePtr changedCopy(const ShapePtr& entity, const std::vector<MarkValue>& values)
{
    Variant data = entity->getUserData();
    bool changed = false;
    // Stays -1 unless a picture needs a new time, because 0 is a valid time.
    int pointTime = -1;
    for (const MarkValue& v : values) {
        if (v.kind == 6) {
            // Only pictures mark dot by dot.
            if (const auto image = std::dynamic_pointer_cast<ImageEntity>(entity)) {
                // The fraction is dropped first, then the range is applied: 12.9 gives 12, -3
                // gives 0 and 70000 gives 65535, so the later cast to uint16_t cannot wrap.
                const int us = std::clamp(static_cast<int>(v.value), 0, int(UINT16_MAX));
                if (image->getMarkPointTime() != us) {
                    pointTime = us;
                    changed = true;
                }
            }
            continue;
        }
        const char* key = DocScene::markValueKey(v.kind);
        if (!key)
            continue;
        if (v.kind == 1 || v.kind == 7) {
            const float value = static_cast<float>(v.value);
            float old = 0;
            // A nonzero result from get counts as not stored, so a requested 0 is still written
            // instead of matching the initial value of old.
            if (data.get(key, old) != 0 || old != value) {
                data.set(key, value);
                changed = true;
            }
        } else {
            // Compared after truncation: 2.9 on a stored 2 changes nothing.
            const int value = static_cast<int>(v.value);
            int old = 0;
            if (data.get(key, old) != 0 || old != value) {
                data.set(key, value);
                changed = true;
            }
        }
    }
    if (!changed)
        return nullptr;
    ShapePtr copy = entity->clone(true);
    copy->changeUserData(data);
    if (pointTime >= 0)
        if (const auto image = std::dynamic_pointer_cast<ImageEntity>(copy))
            image->changeMarkPointTime(static_cast<uint16_t>(pointTime));
    return copy;
}

} // namespace

int writeSelectedMarkValues(DocScene& scene, const std::vector<MarkValue>& values, int pen)
{
    const ZurDocPtr doc = scene.doc();
    if (!doc)
        return 0;
    const ObjectList objects = scene.selectedObjects(false);
    if (objects.empty())
        return 0;

    // The pen goes to every selected shape, as the pen of a selection always does.
    ShapeList penShapes;
    if (pen >= 0)
        for (const ShapePtr& shape : doc->getSelectedShapes())
            if (shape && shape->getPenNo() != pen)
                penShapes.push_back(shape);

    // Each pair keeps the original beside its clone, since both the edit and the final count look
    // it up.
    std::vector<std::pair<ShapePtr, ShapePtr>> edits;
    for (const QSharedPointer<InteractiveObject>& object : objects) {
        const ShapePtr entity = object ? object->sdk_shape() : nullptr;
        if (!entity)
            continue;
        if (ShapePtr copy = changedCopy(entity, values))
            edits.emplace_back(entity, std::move(copy));
    }
    if (edits.empty() && penShapes.empty())
        return 0;

    {
        DocSceneActionGroup group(&scene, objects);
        // The copies hold the pen from before, so the pen follows them.
        for (const auto& [entity, copy] : edits)
            doc->editShape(ShapeList {entity}, copy);
        if (!penShapes.empty())
            scene.setSelectedPen(pen);
    }
    // A shape counts once, whether its pen, its values or both changed.
    int count = static_cast<int>(edits.size());
    // With three edits and two pen shapes, one of them also edited, the result is 3 + 1 = 4.
    for (const ShapePtr& shape : penShapes)
        if (std::none_of(edits.begin(), edits.end(), [&](const auto& e) { return e.first == shape; }))
            ++count;
    return count;
}
