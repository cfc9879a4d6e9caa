/*
 * Checks a picture at the call that asks to add it, but stores it and reports the outcome, even a
 * rejection, only when the device runs the scheduled job.
 */
#include "platform/ar/MutableRuntimeReferenceImageLibrary.h"

#include <cmath>

#include "engine/media/Texture.h"
#include "platform/ar/DeviceARSessionSystem.h"

namespace platform {

std::shared_ptr<AddReferenceImageJob> MutableRuntimeReferenceImageLibrary::scheduleAddImageJob(
    std::shared_ptr<const engine::Texture> texture, std::string name, float width) {
    auto job = std::make_shared<AddReferenceImageJob>();
    const bool valid = texture && !texture->empty() && std::isfinite(width) && width > 0.0f;
    // A weak reference lets the library go away while the job is pending; the job then ends with
    // ErrorUnknown, unless the picture was invalid anyway.
    std::weak_ptr<MutableRuntimeReferenceImageLibrary> library = weak_from_this();
    DeviceARSessionSystem* device = device_;
    device_->schedule(ADD_JOB_FRAMES, [job, library, device, valid, texture = std::move(texture),
                                       name = std::move(name), width]() mutable {
        auto self = library.lock();
        if (!valid) {
            job->finish(AddReferenceImageJob::Status::ErrorInvalidImage);
        } else if (!self || device->world().imageAddsFail()) {
            job->finish(AddReferenceImageJob::Status::ErrorUnknown);
        } else {
            // Growing the vector can move its elements, so a pointer obtained from find() must not
            // be kept across an addition.
            self->images_.push_back(ReferenceImage{std::move(name), width, std::move(texture)});
            job->finish(AddReferenceImageJob::Status::Success);
        }
    });
    return job;
}

}  // namespace platform
