#include "ScenePaintGrid.h"

#include "canvas/items/InteractiveObject.h"

#include <algorithm>

namespace {

// Past this many objects changed since the build, the next query builds the grid again.
constexpr size_t kTouchedBeforeRebuild = 2048;

// Edges included, and a line (no width or no height) meets what it crosses.
bool meets(const QRectF& a, const QRectF& b)
{
    const QRectF p = a.normalized(), q = b.normalized();
    return p.left() <= q.right() && q.left() <= p.right() && p.top() <= q.bottom() && q.top() <= p.bottom();
}

} // namespace

void ScenePaintGrid::invalidate()
{
    m_built = false;
    m_base.clear();
    m_baseObjects.clear();
    m_touched.clear();
    m_left.clear();
}

void ScenePaintGrid::touch(InteractiveObject* object)
{
    if (!m_built || !object)
        return;
    if (m_touched.size() + m_left.size() >= kTouchedBeforeRebuild) {
        invalidate();
        return;
    }
    m_touched.emplace(object, QPointer<InteractiveObject>(object));
}

void ScenePaintGrid::remove(const InteractiveObject* object)
{
    if (!m_built || !object)
        return;
    if (m_touched.size() + m_left.size() >= kTouchedBeforeRebuild) {
        invalidate();
        return;
    }
    m_touched.erase(object);
    m_left.insert(object);
}

void ScenePaintGrid::build(const ObjectList& list)
{
    invalidate();
    std::vector<QRectF> rects;
    rects.reserve(list.size());
    m_baseObjects.reserve(list.size());
    for (const QSharedPointer<InteractiveObject>& object : list) {
        if (!object)
            continue;
        m_baseObjects.push_back(object.data());
        rects.push_back(object->sceneBoundingRect());
    }
    m_base.build(rects);
    m_built = true;
}

void ScenePaintGrid::candidates(const ObjectList& list, const QRectF& r, std::vector<InteractiveObject*>* out)
{
    if (!m_built)
        build(list);
    const size_t first = out->size();
    for (const int i : m_base.candidatesIn(r)) {
        InteractiveObject* object = m_baseObjects[static_cast<size_t>(i)];
        // A touched object is looked at below, by its bounds now; one that left may be gone.
        if (m_touched.count(object) == 0 && m_left.count(object) == 0)
            out->push_back(object);
    }
    for (const auto& entry : m_touched) {
        InteractiveObject* object = entry.second.data();
        if (object && meets(object->sceneBoundingRect(), r))
            out->push_back(object);
    }
    std::sort(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
    out->erase(std::unique(out->begin() + static_cast<std::ptrdiff_t>(first), out->end()), out->end());
}
