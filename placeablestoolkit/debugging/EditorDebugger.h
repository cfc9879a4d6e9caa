#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/ui/Material.h"

namespace RerivavOveda::PlaceablesToolkit {

// Lets the AR scene run on a development host: in the editor, when it starts, it lays a
// 1000 m floor quad ("EditorMockPlane", tagged "DebugPlane", with a mesh collider) 1.8 m
// below where it stands, for taps and downward rays to hit, and tilts its own object 15
// degrees down about x.
class EditorDebugger : public engine::ComponentOf<EditorDebugger> {
public:
    static constexpr const char* PLANE_NAME = "EditorMockPlane";
    static constexpr const char* PLANE_TAG = "DebugPlane";
    static constexpr float PLANE_DEPTH = 1.8f;
    static constexpr float TILT_DEGREES = 15.0f;

    std::shared_ptr<engine::Material> m_TransMat;

protected:
    void start() override;
};

}  // namespace RerivavOveda::PlaceablesToolkit
