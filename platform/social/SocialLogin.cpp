/*
 * Chooses which social-login SDK callers get: the replacement if one is set, otherwise the
 * device's own, whose script is filled from the shared settings when it is set up.
 */
#include "platform/social/SocialLogin.h"

#include "engine/core/DeviceServices.h"
#include "engine/settings/Settings.h"

namespace platform {

namespace {
ISocialLogin* replacement = nullptr;
}

DeviceSocialLogin& SocialLogin::device() {
    return engine::DeviceServices::of<DeviceSocialLogin>(
        [](DeviceSocialLogin& sdk) { sdk.setScript(SocialLoginScript::fromSettings(engine::Settings::shared())); });
}

ISocialLogin& SocialLogin::sdk() { return replacement ? *replacement : device(); }

void SocialLogin::setSdk(ISocialLogin* sdk) { replacement = sdk; }

}  // namespace platform
