#include "platform/social/SocialLogin.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"

namespace platform {

namespace {
ISocialLogin* replacement = nullptr;
}

DeviceSocialLogin& SocialLogin::device() {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) {
        static DeviceSocialLogin detached;
        return detached;
    }
    if (auto* sdk = engine->findService<DeviceSocialLogin>()) return *sdk;
    auto sdk = std::make_shared<DeviceSocialLogin>(*engine);
    sdk->setScript(SocialLoginScript::fromSettings(engine::Settings::shared()));
    return engine->addService(std::move(sdk));
}

ISocialLogin& SocialLogin::sdk() { return replacement ? *replacement : device(); }

void SocialLogin::setSdk(ISocialLogin* sdk) { replacement = sdk; }

}  // namespace platform
