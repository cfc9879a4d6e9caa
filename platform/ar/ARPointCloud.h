#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "platform/ar/TrackableId.h"

namespace platform {

// The feature points the session has found, in session space.
class ARPointCloud : public engine::ComponentOf<ARPointCloud> {
public:
    TrackableId trackableId() const { return id_; }
    const std::vector<glm::vec3>& positions() const { return positions_; }
    void setData(TrackableId id, std::vector<glm::vec3> positions) {
        id_ = id;
        positions_ = std::move(positions);
    }

private:
    TrackableId id_;
    std::vector<glm::vec3> positions_;
};

}  // namespace platform
