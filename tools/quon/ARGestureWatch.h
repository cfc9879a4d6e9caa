#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/FramePump.h"

namespace engine {
class Engine;
}

namespace RerivavOveda::PlaceablesToolkit {
struct ARSceneSetup;
}

namespace quoncli {

// A test object for the touches of a world script: a 0.3 m cube standing at a world point,
// to be dragged ("draggable") or turned ("rotatable").
struct ARSampleObject {
    std::string kind;
    glm::vec3 position{0.0f};
};

// The gestures of an AR world script on the terminal: the AR scene's gesture manager on the AR
// controller, the sample objects with AR gesture listeners that anchor them as placed
// objects (locked by a short tap, unlocked by a long press), and the wall clock moving with
// the frames so that the touches' durations hold. It tells, through `tell(kind, value,
// position, rotation)`: taps with their pose and trackable, drags and turns starting and
// ending, lock changes, and the objects' anchoring and the anchors' tracking states.
class ARGestureWatch {
public:
    using Tell = std::function<void(std::string kind, std::string value, std::vector<double> position,
                                    std::vector<double> rotation)>;

    // The engine runs on a fixed clock of frameSeconds.
    ARGestureWatch(engine::Engine& engine, double frameSeconds, const RerivavOveda::PlaceablesToolkit::ARSceneSetup& ar,
                   const std::vector<ARSampleObject>& objects, Tell tell);
    ARGestureWatch(const ARGestureWatch&) = delete;
    ARGestureWatch& operator=(const ARGestureWatch&) = delete;
    ~ARGestureWatch();

    // "draggable@X,Y,Z" or "rotatable@X,Y,Z"; nothing when it is neither.
    static std::optional<ARSampleObject> parseObject(const std::string& text);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace quoncli
