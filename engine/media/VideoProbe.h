#pragma once

#include <optional>
#include <string>

namespace engine {

// What a video file's container says of it, read by libavformat without decoding.
struct VideoProbe {
    double length = 0.0;  // seconds
    int width = 0;        // as the container says; 0 when it does not
    int height = 0;

    // The file's first video stream; nothing (with the reason in *error) when the file is
    // missing, is not a container libavformat knows, or holds no video stream. Only the
    // local file protocol is allowed, so a crafted file cannot make it open anything else.
    static std::optional<VideoProbe> read(const std::string& path, std::string* error);
};

}  // namespace engine
