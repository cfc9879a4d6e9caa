#pragma once

#include <memory>
#include <string>

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/ui/Material.h"

namespace engine {

// What draws an object: its material, its place in the draw order (sorting layer, then
// order within the layer) and its world bounds. Shown while enabled on an active object.
class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    // The material as assigned, possibly shared with other renderers.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void setSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: the first call copies the shared one (or makes a
    // default one), so changing it leaves the other renderers alone.
    Material& material();

    const std::string& sortingLayerName() const { return sortingLayerName_; }
    void setSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }

    virtual Bounds bounds() const = 0;
    bool isVisible() const { return isActiveAndEnabled(); }

private:
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    std::string sortingLayerName_ = "Default";
    int sortingOrder_ = 0;
};

}  // namespace engine
