#pragma once

#include <string>

namespace testsupport {

// Small uncompressed AVI files for the video player's tests: a grey picture of the given
// size, frames at fps, with the index a real writer puts at the end.
class TestVideo {
public:
    static std::string avi(int width, int height, int frames, int fps);
};

}  // namespace testsupport
