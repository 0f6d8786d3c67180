#include "ScenePaintGrid.h"

#include "canvas/items/InteractiveObject.h"

#include <algorithm>
#include <unordered_map>

namespace {

// Past this many objects changed since the build, or an eighth of those it holds, the next query
// builds the grid again: each query looks at every changed one by its bounds now.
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
    // A kept object is out of the list, and no query may find it.
    if (!m_built || !object || object->isKeptHidden())
        return;
    if (m_touched.size() + m_left.size() >= rebuildAfter()) {
        invalidate();
        return;
    }
    m_touched.emplace(object, QPointer<InteractiveObject>(object));
}

void ScenePaintGrid::remove(const InteractiveObject* object)
{
    if (!m_built || !object)
        return;
    if (m_touched.size() + m_left.size() >= rebuildAfter()) {
        invalidate();
        return;
    }
    m_touched.erase(object);
    m_left.insert(object);
}

size_t ScenePaintGrid::rebuildAfter() const
{
    return std::min(kTouchedBeforeRebuild, m_baseObjects.size() / 8 + 64);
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

QString ScenePaintGrid::check(const ObjectList& list) const
{
    if (!m_built)
        return QString(); // built from the list when first asked
    std::unordered_map<const InteractiveObject*, int> base;
    for (size_t i = 0; i < m_baseObjects.size(); ++i)
        base.emplace(m_baseObjects[i], static_cast<int>(i));
    std::unordered_set<const InteractiveObject*> listed;
    for (const QSharedPointer<InteractiveObject>& object : list) {
        if (!object)
            continue;
        listed.insert(object.data());
        const auto touched = m_touched.find(object.data());
        if (touched != m_touched.end()) {
            if (!touched->second)
                return QStringLiteral("a listed object is touched in the paint grid after it was deleted");
            continue; // looked at by its bounds now
        }
        const auto at = base.find(object.data());
        if (at == base.end() || m_left.count(object.data()) != 0)
            return QStringLiteral("a listed object is not in the paint grid");
        const std::vector<int> near = m_base.candidatesIn(object->sceneBoundingRect());
        if (!std::binary_search(near.begin(), near.end(), at->second))
            return QStringLiteral("the paint grid holds a listed object away from its rectangle");
    }
    for (const auto& entry : base)
        if (listed.count(entry.first) == 0 && m_left.count(entry.first) == 0)
            return QStringLiteral("the paint grid finds an object that is not listed");
    // Others touched (a tool's preview object) are answers the caller filters; kept ones are not.
    for (const auto& entry : m_touched)
        if (listed.count(entry.first) == 0 && entry.second && entry.second->isKeptHidden())
            return QStringLiteral("the paint grid looks at a kept object");
    return QString();
}
