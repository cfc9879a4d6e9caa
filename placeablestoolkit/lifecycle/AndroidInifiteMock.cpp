#include "placeablestoolkit/lifecycle/AndroidInifiteMock.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Primitives.h"
#include "engine/ui/MeshRenderer.h"
#include "placeablestoolkit/logging/SessionLogger.h"

namespace RerivavOveda::PlaceablesToolkit {

void AndroidInifiteMock::awake() { m_PlaneMat = engine().application().isEditor() ? m_Debugmat : m_TransMat; }

void AndroidInifiteMock::MockPlaneAt(glm::vec3 position, engine::Scene* scene) {
    if (!instance) {
        SessionLogger::LogInfo(LOGGING_TAG, "mocking infinite plane");
        engine::GameObject* plane = engine::Primitives::create(engine(), engine::PrimitiveType::Quad, nullptr, PLANE_NAME);
        plane->transform().setLocalScale(plane->transform().localScale() * 1000.0f);
        // The quad faces -z; a quarter turn about x lays it flat, facing up.
        plane->transform().setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
        plane->setTag(PLANE_TAG);
        auto* renderer = plane->getComponent<engine::MeshRenderer>();
        if (!renderer) renderer = plane->addComponent<engine::MeshRenderer>();
        renderer->setSharedMaterial(m_PlaneMat);
        // The quad primitive brings its mesh collider; a second one would only double the hits.
        if (!plane->getComponent<engine::MeshCollider>()) plane->addComponent<engine::MeshCollider>();
        if (scene) engine().scenes().moveGameObjectToScene(plane, scene);
        instance = plane;
    }
    instance->transform().setPosition(position);
}

}  // namespace RerivavOveda::PlaceablesToolkit
