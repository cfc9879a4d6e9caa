#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "tools/quon/ARPlacementWatch.h"

namespace engine {
class Engine;
}

namespace quoncli {

// The AR world seen from above, drawn with cairo: x to the right, z (forward at the start)
// upwards, one metre grid. It shows the planes' polygons with their heights, the mock
// plane's height, the camera's track (recorded before rendering each frame) with its last
// heading, and the placed objects with a line to their anchors.
class ARTopDownPicture {
public:
    static constexpr int SIZE = 640;  // pixels, square

    ARTopDownPicture(engine::Engine& engine, const RerivavOveda::PlaceablesToolkit::ARSceneSetup& ar);
    ARTopDownPicture(const ARTopDownPicture&) = delete;
    ARTopDownPicture& operator=(const ARTopDownPicture&) = delete;
    ~ARTopDownPicture();

    // False, with the reason, when the file cannot be written.
    bool write(const std::vector<ARPlacedObject>& objects, const std::filesystem::path& file, std::string* error) const;

private:
    engine::Engine& engine_;
    const RerivavOveda::PlaceablesToolkit::ARSceneSetup& ar_;
    std::vector<glm::vec3> track_;
    glm::vec3 heading_{0.0f, 0.0f, 1.0f};
    engine::ListenerId recorder_ = 0;
};

}  // namespace quoncli
