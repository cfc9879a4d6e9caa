#pragma once

#include <memory>
#include <string>

#include "platform/ar/AddReferenceImageJob.h"
#include "platform/ar/ReferenceImageLibrary.h"

namespace platform {

class DeviceARSessionSystem;

// A library that grows at run time. An addition is a job on the device: it ends
// ADD_JOB_FRAMES frames later, failing for a missing or empty picture, a width not above 0,
// or when the world says additions fail; the image is in the library once it succeeded.
class MutableRuntimeReferenceImageLibrary : public ReferenceImageLibrary,
                                            public std::enable_shared_from_this<MutableRuntimeReferenceImageLibrary> {
public:
    static constexpr int ADD_JOB_FRAMES = 3;

    explicit MutableRuntimeReferenceImageLibrary(DeviceARSessionSystem& device) : device_(&device) {}

    bool isMutable() const override { return true; }
    std::shared_ptr<AddReferenceImageJob> scheduleAddImageJob(std::shared_ptr<const engine::Texture> texture,
                                                              std::string name, float width);

private:
    DeviceARSessionSystem* device_;
};

}  // namespace platform
