#include "platform/ar/ARFramework.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"

namespace platform {

namespace {
IARSessionSystem* replacement = nullptr;
}

DeviceARSessionSystem& ARFramework::device() {
    engine::Engine* engine = engine::Engine::current();
    if (!engine) {
        static DeviceARSessionSystem detached;
        return detached;
    }
    if (auto* system = engine->findService<DeviceARSessionSystem>()) return *system;
    auto system = std::make_shared<DeviceARSessionSystem>(*engine);
    system->configure(engine::Settings::shared());
    return engine->addService(std::move(system));
}

IARSessionSystem& ARFramework::session() { return replacement ? *replacement : device(); }

void ARFramework::setSession(IARSessionSystem* system) { replacement = system; }

}  // namespace platform
