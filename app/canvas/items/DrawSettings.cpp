/*
 * Keeps display switches and per-type object counters in variables shared by the whole program,
 * and names shapes with a prefix plus a number. A namer gathers the numbers a prefix already has
 * in the document once, then advances the type's counter until it meets a free one. Pasted shapes
 * go through the same path only when their name is empty or taken. There is no locking, so calls
 * belong on one thread.
 */
#include "DrawSettings.h"

#include "core/translations/Translate.h"
#include "doc/DocEntity.h"
#include "shape/GroupEntity.h"
#include "shape/ShapeEntity.h"

#include <algorithm>
#include <map>

namespace {
bool g_showPathArrows = false;
bool g_antialiasOff = false;
bool g_dragPreview = true;

std::map<int, int>& objectNumbers()
{
    static std::map<int, int> numbers;
    return numbers;
}
} // namespace

void setShowPathArrows(bool show)
{
    g_showPathArrows = show;
}

bool isShowPathArrows()
{
    return g_showPathArrows;
}

void setAntialiasOff(bool off)
{
    g_antialiasOff = off;
}

bool isAntialiasOff()
{
    return g_antialiasOff;
}

void setDragPreviewEnabled(bool enabled)
{
    g_dragPreview = enabled;
}

bool isDragPreviewEnabled()
{
    return g_dragPreview;
}

int nextObjectNumber(int type)
{
    // operator[] starts a new type at 0, so the first call gives 1.
    return ++objectNumbers()[type];
}

namespace {

// Adds to `numbers` the number each name under `shapes` (group members too) ends `prefix` with:
// digits alone after it, written as a number is (no leading zero).
void collectNumbers(const ShapeList& shapes, const std::string& prefix, std::unordered_set<long long>& numbers)
{
    for (const ShapePtr& shape : shapes) {
        if (!shape)
            continue;
        const std::string& name = shape->getName();
        // The min keeps the unsigned subtraction from wrapping: a name shorter than the prefix
        // gives 0 digits and is skipped.
        const size_t digits = name.size() - std::min(name.size(), prefix.size());
        // Testing digits first makes the index at the prefix's end valid, and at most 15 digits
        // always fit stoll, which would throw on overflow.
        if (digits > 0 && digits < 16 && name.compare(0, prefix.size(), prefix) == 0 && name[prefix.size()] != '0'
            && std::all_of(name.begin() + long(prefix.size()), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            numbers.insert(std::stoll(name.substr(prefix.size())));
        if (const auto* group = dynamic_cast<const GroupEntity*>(shape.get()))
            collectNumbers(group->members(), prefix, numbers);
    }
}

// Every name under `shapes` (group members too) but those of the `left` shapes themselves.
void collectNames(const ShapeList& shapes, const std::unordered_set<const ShapeEntity*>& left,
                  std::unordered_set<std::string>& names)
{
    for (const ShapePtr& shape : shapes) {
        // Skipping a left shape here also skips its group members, since the descent comes after.
        if (!shape || left.count(shape.get()) != 0)
            continue;
        names.insert(shape->getName());
        if (const auto* group = dynamic_cast<const GroupEntity*>(shape.get()))
            collectNames(group->members(), left, names);
    }
}

} // namespace

ObjectNamer::ObjectNamer(const DocEntity* doc)
    : m_doc(doc)
{
}

std::unordered_set<long long>& ObjectNamer::held(const std::string& prefix)
{
    const auto found = m_held.find(prefix);
    if (found != m_held.end())
        return found->second;
    std::unordered_set<long long>& numbers = m_held[prefix];
    // Only the first request for a prefix walks the document; names changed there later are not
    // noticed.
    if (m_doc)
        collectNumbers(m_doc->getShapeList(), prefix, numbers);
    return numbers;
}

QString ObjectNamer::next(const QString& prefix, int type)
{
    std::unordered_set<long long>& numbers = held(prefix.toStdString());
    int n = nextObjectNumber(type);
    // With 1 and 2 held and the counter at 0, this passes both and settles on 3.
    while (numbers.count(n) != 0)
        n = nextObjectNumber(type);
    // Counters go by type but this set by prefix, so recording the number keeps two types with one
    // prefix apart.
    numbers.insert(n);
    return prefix + QString::number(n);
}

void ObjectNamer::nameCopy(ShapeEntity& copy)
{
    copy.changeName(next(Translate::shapeTypeName(static_cast<quint8>(copy.type())), copy.type()).toStdString());
}

void ObjectNamer::namePasted(const std::vector<std::shared_ptr<ShapeEntity>>& copies)
{
    std::unordered_set<const ShapeEntity*> pasted;
    for (const ShapePtr& copy : copies)
        pasted.insert(copy.get());
    std::unordered_set<std::string> others;
    if (m_doc)
        collectNames(m_doc->getShapeList(), pasted, others);
    for (const ShapePtr& copy : copies) {
        if (!copy)
            continue;
        // The insert both tests and records the name, so of two copies named alike the first can
        // keep it and the second is renumbered.
        if (copy->getName().empty() || !others.insert(copy->getName()).second)
            nameCopy(*copy);
    }
}

float degToRad(float degrees)
{
    return degrees * 0.017453292f;
}
