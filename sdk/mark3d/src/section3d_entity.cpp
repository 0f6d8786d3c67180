/*
 * Keeps a section's layers with the index of the current one, offers that layer as the shape's
 * geometry, and stores both as JSON. Saving, loading and key collection run over the same field
 * list, so a field added there reaches all three. Changes made by the setters or by loading are
 * checked or clamped first and then announced through geometryChanged(). Building the path relies
 * on this, as it indexes the list without a check of its own.
 */
#include "mark3d/Section3DEntity.h"

#include "utils/JsonFields.h"

#include <algorithm>
#include <cmath>

using utils::JsonObject;

namespace {

// The stored form of a layer: its height and its outlines as point lists.
struct LayerRecord {
    double z = 0.0;
    std::vector<std::vector<PointF2d>> paths;
};

template <class V> void fields(LayerRecord& r, V& v)
{
    v("Z", r.z);
    v("Paths", r.paths);
}

struct Fields {
    std::vector<LayerRecord> layers;
    int current = 0;
};

const auto kSectionFields = [](auto& d, auto& v) {
    v("Layers", d.layers);
    v("CurrentLayer", d.current);
};

bool finiteLayer(const Section3DLayer& layer)
{
    if (!std::isfinite(layer.z))
        return false;
    for (const PathF2d& p : layer.paths.paths)
        for (const PointF2d& pt : p.points)
            if (!std::isfinite(pt.x()) || !std::isfinite(pt.y()))
                return false;
    return true;
}

// With 3 layers, index 7 becomes 2 and -1 becomes 0. An empty list gives 0 by itself, because
// std::clamp must not get an upper bound (-1) below the lower one.
int clampLayer(int index, size_t count)
{
    return count == 0 ? 0 : std::clamp(index, 0, static_cast<int>(count) - 1);
}

} // namespace

Section3DEntity::Section3DEntity(const std::string& name)
    : RealEntity(kShapeSection3D, name)
{
}

ShapePtr Section3DEntity::clone(bool keepId) const
{
    // The copy has its own layers and index, so markLayers can step a clone through the layers
    // while the original keeps its current one.
    auto copy = std::make_shared<Section3DEntity>(*this);
    copy->finishClone(keepId);
    return copy;
}

SdkError Section3DEntity::changeLayers(std::vector<Section3DLayer> layers)
{
    if (!std::all_of(layers.begin(), layers.end(), finiteLayer))
        return kErrIllegalParam;
    // An equal list does not trigger geometryChanged(). The finite check comes first, so no NaN,
    // which never equals itself, can upset the comparison.
    if (layers == m_d.layers)
        return kErrSuccess;
    m_d.layers = std::move(layers);
    // A shorter list may leave the old index past its end: current 5 with 3 new layers becomes 2.
    // This must happen before geometryChanged().
    m_d.current = clampLayer(m_d.current, m_d.layers.size());
    geometryChanged();
    return kErrSuccess;
}

void Section3DEntity::changeCurrentLayer(int index)
{
    index = clampLayer(index, m_d.layers.size());
    if (index != m_d.current) {
        m_d.current = index;
        geometryChanged();
    }
}

void Section3DEntity::copyContent(const ShapeEntity& other)
{
    RealEntity::copyContent(other);
    // The cast is unchecked: `other` must be a Section3DEntity.
    m_d = static_cast<const Section3DEntity&>(other).m_d;
}

SdkError Section3DEntity::buildLocalPath(MultiPathsConcept& out) const
{
    if (m_d.layers.empty())
        return kErrSuccess;
    // Works on a copy, so the closing points added below do not get into the stored layer.
    PathsConcept g = m_d.layers[static_cast<size_t>(m_d.current)].paths;
    g.tag = kTagOutline;
    // The outlines are rings: closed here, so that a fill sees their regions.
    for (PathF2d& p : g.paths)
        if (p.kind == kPathLine && p.points.size() > 2 && p.points.back() != p.points.front())
            p.points.push_back(p.points.front());
    out.groups.push_back(std::move(g));
    return kErrSuccess;
}

void Section3DEntity::saveFields(JsonObject& obj) const
{
    Fields f;
    f.current = m_d.current;
    for (const Section3DLayer& layer : m_d.layers) {
        LayerRecord r;
        r.z = layer.z;
        for (const PathF2d& p : layer.paths.paths)
            r.paths.push_back(p.points);
        f.layers.push_back(std::move(r));
    }
    utils::JsonFieldWriter w(obj);
    kSectionFields(f, w);
}

SdkError Section3DEntity::loadFields(const JsonObject& obj)
{
    Fields f;
    utils::JsonFieldReader r(obj);
    kSectionFields(f, r);
    if (!r.ok())
        return kErrIllegalShape;
    // Built apart from m_d, so a layer with a non-finite number fails the load with the present
    // layers intact.
    Data d;
    for (LayerRecord& rec : f.layers) {
        Section3DLayer layer;
        layer.z = rec.z;
        for (std::vector<PointF2d>& pts : rec.paths) {
            PathF2d p;
            p.points = std::move(pts);
            layer.paths.paths.push_back(std::move(p));
        }
        if (!finiteLayer(layer))
            return kErrIllegalShape;
        d.layers.push_back(std::move(layer));
    }
    // A stored index outside the list is pulled into it instead of failing the load.
    d.current = clampLayer(f.current, d.layers.size());
    m_d = std::move(d);
    geometryChanged();
    return kErrSuccess;
}

void Section3DEntity::collectKeys(std::vector<std::string>& keys) const
{
    RealEntity::collectKeys(keys);
    utils::JsonFieldKeys names(keys);
    Fields f;
    kSectionFields(f, names);
}
