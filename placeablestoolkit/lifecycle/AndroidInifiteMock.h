#pragma once

#include <memory>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Material.h"

namespace engine {
class Scene;
}

namespace RerivavOveda::PlaceablesToolkit {

// Keeps the infinite mock plane: a 1000 m square, flat and facing up, tagged "DebugPlane"
// with a mesh collider, so that taps and downward rays that miss every detected plane still
// hit something. It is made on first use and afterwards only moved.
class AndroidInifiteMock : public engine::ComponentOf<AndroidInifiteMock> {
public:
    static constexpr std::string_view LOGGING_TAG = "InfiniteMock";
    static constexpr const char* PLANE_NAME = "AndroidMockPlane";
    static constexpr const char* PLANE_TAG = "DebugPlane";

    std::shared_ptr<engine::Material> m_TransMat;
    std::shared_ptr<engine::Material> m_Debugmat;
    std::shared_ptr<engine::Material> m_PlaneMat;
    engine::Ref<engine::GameObject> instance;

    void MockPlaneAt(glm::vec3 position, engine::Scene* scene);

protected:
    void awake() override;
};

}  // namespace RerivavOveda::PlaceablesToolkit
