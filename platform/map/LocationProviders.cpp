#include "platform/map/LocationProviders.h"

#include <memory>

#include "engine/core/Engine.h"

namespace platform {

namespace {
ILocationProvider* replacement = nullptr;
}

DeviceLocationProvider& LocationProviders::device() {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) {
        static DeviceLocationProvider detached;
        return detached;
    }
    if (auto* provider = engine->findService<DeviceLocationProvider>()) return *provider;
    return engine->addService(std::make_shared<DeviceLocationProvider>(*engine));
}

ILocationProvider& LocationProviders::defaultProvider() { return replacement ? *replacement : device(); }

void LocationProviders::setDefaultProvider(ILocationProvider* provider) { replacement = provider; }

}  // namespace platform
