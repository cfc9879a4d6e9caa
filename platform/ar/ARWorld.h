#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/ar/ARWorldScript.h"

namespace platform {

// The scripted world while a session plays it: what the camera sees now. Managers compare
// the revisions with the ones they reported last, so each change is reported once, in the
// first frame a manager looks after it.
class ARWorld {
public:
    template <class T>
    struct Seen {
        T value;
        std::uint64_t revision = 0;
    };

    explicit ARWorld(ARWorldScript script = ARWorldScript::defaultWorld()) : script_(std::move(script)) {}

    const ARWorldScript& script() const { return script_; }
    // Back to the start of the timeline with nothing seen.
    void reset();
    // Applies the entries due `elapsed` seconds after the session started; true when any was.
    bool advance(double elapsed);

    bool tracking() const { return tracking_; }
    NotTrackingReason notTrackingReason() const { return tracking_ ? NotTrackingReason::None : reason_; }
    const Pose& camera() const { return camera_; }
    const std::map<TrackableId, Seen<ARScriptPlane>>& planes() const { return planes_; }
    const std::map<TrackableId, Seen<ARScriptPointCloud>>& pointClouds() const { return pointClouds_; }
    const std::map<std::string, Seen<ARScriptImage>>& images() const { return images_; }
    TrackingState anchorTracking() const { return anchorTracking_; }
    bool anchorCreationFails() const { return anchorCreationFails_; }
    bool imageAddsFail() const { return imageAddsFail_; }
    const std::shared_ptr<const engine::Texture>& picture() const { return picture_; }
    bool pictureConversionFails() const { return pictureConversionFails_; }

private:
    void apply(const ARScriptEntry& entry);

    ARWorldScript script_;
    std::size_t next_ = 0;
    std::uint64_t revision_ = 0;
    bool tracking_ = false;
    NotTrackingReason reason_ = NotTrackingReason::Initializing;
    Pose camera_;
    std::map<TrackableId, Seen<ARScriptPlane>> planes_;
    std::map<TrackableId, Seen<ARScriptPointCloud>> pointClouds_;
    std::map<std::string, Seen<ARScriptImage>> images_;
    TrackingState anchorTracking_ = TrackingState::Tracking;
    bool anchorCreationFails_ = false;
    bool imageAddsFail_ = false;
    std::shared_ptr<const engine::Texture> picture_;
    bool pictureConversionFails_ = false;
};

}  // namespace platform
