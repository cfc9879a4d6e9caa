/*
 * Handles when a renderer shares a material and when it owns a private copy, with ownsMaterial_
 * recording which.
 */
#include "engine/ui/Renderer.h"

namespace engine {

// An owned material is cloned, since two owners of one object would change each other's look.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      material_(other.ownsMaterial_ && other.material_ ? std::make_shared<Material>(*other.material_) : other.material_),
      ownsMaterial_(other.ownsMaterial_),
      sortingLayerName_(other.sortingLayerName_),
      sortingOrder_(other.sortingOrder_) {}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    // Makes the next material() call copy again instead of editing the newly assigned shared
    // object.
    ownsMaterial_ = false;
}

Material& Renderer::material() {
    if (!ownsMaterial_) {
        material_ = material_ ? std::make_shared<Material>(*material_) : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return *material_;
}

}  // namespace engine
