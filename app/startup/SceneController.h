#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

class ApplicationController;

// Loads scenes additively, covering the switch with a frozen picture of the last frame.
class SceneController : public engine::ComponentOf<SceneController> {
public:
    static constexpr const char* LOG_TAG = "[SceneController]";

    engine::Ref<engine::Camera> m_ControlCamera;  // used only while a transition runs
    engine::Ref<engine::GameObject> m_TransitionCanvas;
    engine::Ref<engine::RawImage> m_TransitionImage;
    engine::Ref<ApplicationController> m_ApplicationController;

    // The last scene asked for in the current engine (one app run); empty at start.
    static std::string& m_CurrentScene();

    // With unloadPrevious and a scene shown before: freezes the frame, shows the transition
    // and unloads every scene but this controller's own; then loads newScene and makes it
    // the active scene. A scene that does not load is logged; the transition ends and the
    // active scene stays.
    engine::Routine LoadScene(std::string newScene, bool unloadPrevious);

private:
    void endTransition();
};

}  // namespace RerivavOveda::NetworkingToolkit::Samples
