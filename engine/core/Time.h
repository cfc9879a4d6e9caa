#pragma once

#include <cstdint>

namespace engine {

// Frame time as the system reads it. Written by the run loop at the start of each frame.
struct Time {
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;
    float deltaTime = 0.0f;          // scaled seconds of the last frame
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    std::uint64_t frameCount = 0;    // frames started so far
    int targetFrameRate = 60;
    float maximumDeltaTime = 1.0f / 3.0f;
};

}  // namespace engine
