#pragma once

#include "param/Geometry.h"
#include "shape/ShapeEntity.h"

#include <vector>

// One layer of a 3-D section: closed outlines at a height (millimetres from the surface where
// marking starts, up positive).
struct Section3DLayer {
    double z = 0.0;
    PathsConcept paths;

    bool operator==(const Section3DLayer& o) const { return z == o.z && paths == o.paths; }
    bool operator!=(const Section3DLayer& o) const { return !(*this == o); }
};

// A relief or carving cut into layers (ShapeType 68). The layers are marked in their order, the Z
// axis moved to each layer's height before it. The geometry shown and filled is the current
// layer's.
class Section3DEntity : public RealEntity {
public:
    explicit Section3DEntity(const std::string& name = std::string());
    Section3DEntity(const Section3DEntity& other) = default;
    Section3DEntity& operator=(const Section3DEntity& other)
    {
        assign(other);
        return *this;
    }
    ShapePtr clone(bool keepId) const override;
    bool supportFill() const override { return true; }

    const std::vector<Section3DLayer>& getLayers() const { return m_d.layers; }
    // kErrIllegalParam for a height or a point that is not finite (nothing changes). The current
    // layer is kept within the new list.
    SdkError changeLayers(std::vector<Section3DLayer> layers);
    int layerCount() const { return static_cast<int>(m_d.layers.size()); }

    // The layer shown and filled: 0 .. layerCount() - 1 (kept within the list).
    int getCurrentLayer() const { return m_d.current; }
    void changeCurrentLayer(int index);

protected:
    void copyContent(const ShapeEntity& other) override;
    SdkError buildLocalPath(MultiPathsConcept& out) const override;
    void saveFields(utils::JsonObject& obj) const override;
    SdkError loadFields(const utils::JsonObject& obj) override;
    void collectKeys(std::vector<std::string>& keys) const override;

private:
    struct Data {
        std::vector<Section3DLayer> layers;
        int current = 0;
    } m_d;
};
