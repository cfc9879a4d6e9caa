#pragma once

#include <string_view>

// The component types that content packages and the scenes' object templates may name: the
// engine's "BoxCollider" (center, size, isTrigger) and "VideoPlayer" (url, isLooping,
// playOnAwake), and the app's (the scanner project's scene names the marker SDK's
// behaviour, the autofocus and the exit interface).
class ContentComponents {
public:
    static constexpr std::string_view BOX_COLLIDER = "BoxCollider";
    static constexpr std::string_view VIDEO_PLAYER = "VideoPlayer";

    // Registers them with the process-wide component registry; a second call is harmless.
    static void registerAll();
};
