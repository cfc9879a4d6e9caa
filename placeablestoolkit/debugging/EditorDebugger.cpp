#include "placeablestoolkit/debugging/EditorDebugger.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Primitives.h"
#include "engine/ui/MeshRenderer.h"

namespace RerivavOveda::PlaceablesToolkit {

void EditorDebugger::start() {
    if (!engine().application().isEditor()) return;
    engine::GameObject* plane = engine::Primitives::create(engine(), engine::PrimitiveType::Quad, nullptr, PLANE_NAME);
    // Started at a height of 1.5, the object gets its floor at 1.5 - 1.8 = -0.3. The position is
    // read once, so the floor does not follow later moves.
    plane->transform().setPosition(transform().position() - glm::vec3(0.0f, PLANE_DEPTH, 0.0f));
    plane->transform().setLocalScale(plane->transform().localScale() * 1000.0f);
    // The quad faces -z; a quarter turn about x lays it flat, facing up.
    plane->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
    plane->setTag(PLANE_TAG);
    // The material is shared rather than copied, so changes to it show on every object using it.
    if (auto* renderer = plane->getComponent<engine::MeshRenderer>()) renderer->setSharedMaterial(m_TransMat);
    // The quad primitive brings its mesh collider already.
    if (!plane->getComponent<engine::MeshCollider>()) plane->addComponent<engine::MeshCollider>();
    // Multiplying on the right turns the object about its own x axis, on top of the rotation it
    // already has.
    transform().setLocalRotation(transform().localRotation() *
                                 glm::angleAxis(glm::radians(TILT_DEGREES), glm::vec3(1, 0, 0)));
}

}  // namespace RerivavOveda::PlaceablesToolkit
