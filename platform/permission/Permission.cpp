/*
 * Answers permission queries from a stored answer, which the first call of of reads from the
 * settings. Only the camera is governed by it; other permissions count as granted.
 */
#include "platform/permission/Permission.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace platform {

Permission& Permission::of(engine::Engine& engine) {
    if (auto* existing = engine.findService<Permission>()) return *existing;
    const std::string setting = engine::Settings::shared().getOr(CAMERA_SETTING, "granted");
    Answer answer = Answer::Granted;
    if (setting == "denied") {
        answer = Answer::Denied;
    } else if (setting == "ask") {
        answer = Answer::GrantedWhenAsked;
    } else if (setting != "granted") {
        // An unknown value only warns, and the answer stays Granted.
        engine::Log::warning(std::string(CAMERA_SETTING) + " is granted, denied or ask, not " + setting);
    }
    // The constructor is private, so make_shared could not reach it.
    return engine.addService(std::shared_ptr<Permission>(new Permission(engine, answer)));
}

bool Permission::HasUserAuthorizedPermission(std::string_view permission) const {
    if (permission != CAMERA) return true;
    switch (answer_) {
        case Answer::Granted: return true;
        case Answer::Denied: return false;
        case Answer::GrantedWhenAsked:
            // Requested in frame 10, the permission holds from frame 11 on.
            return requestedFrame_ >= 0 && static_cast<long long>(engine_.time().frameCount) > requestedFrame_;
    }
    return false;
}

void Permission::RequestUserPermission(std::string_view permission) {
    if (permission != CAMERA) return;
    ++requests_;
    // Only the first request counts, whatever the answer was then; repeating it does not postpone
    // the grant.
    if (requestedFrame_ < 0) requestedFrame_ = static_cast<long long>(engine_.time().frameCount);
}

}  // namespace platform
