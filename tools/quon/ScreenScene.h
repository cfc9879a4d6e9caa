#pragma once

#include <string_view>

namespace engine {
class SceneManager;
}

namespace quoncli {

class QuonSession;

// Opens a screen's scene in a session, next to the root scene, the way the app switches
// to it: through the scene's builder, then runs until it has started.
class ScreenScene {
public:
    using Registration = void (*)(engine::SceneManager&);
    // False (and a reason on standard error) when it did not load in time.
    static bool open(QuonSession& session, Registration registerWith, std::string_view name);
};

}  // namespace quoncli
