#pragma once

#include <string>
#include <string_view>

namespace engine {
class Engine;
}

class SceneSwitcher;

// The editor content of the screen transitions in the root scene: the switcher, its
// transition canvas (a camera, and the overlay as child 0 holding the three pictures), and
// the animator whose "Push" and "Pop" states end with the event that tears the overlay down.
class TransitionLayer {
public:
    static constexpr std::string_view CANVAS = "TransitionCanvas";
    static constexpr std::string_view OVERLAY = "TransitionOverlay";
    static constexpr std::string_view SWITCHER = "SceneSwitcher";
    // How long the push and pop animations play, in seconds.
    static constexpr float ANIMATION_SECONDS = 0.25f;

    // Builds the layer at the root of the scene being built; the switcher shows initialScene
    // first.
    static SceneSwitcher* build(engine::Engine& engine, const std::string& initialScene);
};
