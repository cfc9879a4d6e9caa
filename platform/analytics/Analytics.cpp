#include "platform/analytics/Analytics.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"

namespace platform {

namespace {
IAnalytics* replacement = nullptr;
}

DeviceAnalytics& Analytics::device() {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) {
        static DeviceAnalytics detached;
        return detached;
    }
    if (auto* sdk = engine->findService<DeviceAnalytics>()) return *sdk;
    auto sdk = std::make_shared<DeviceAnalytics>(*engine);
    sdk->configure(engine::Settings::shared());
    return engine->addService(std::move(sdk));
}

IAnalytics& Analytics::sdk() { return replacement ? *replacement : device(); }

void Analytics::setSdk(IAnalytics* sdk) { replacement = sdk; }

}  // namespace platform
