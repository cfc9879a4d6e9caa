/*
 * Keeps one device session system per engine as a service of that engine. A process-wide pointer
 * can stand in for it, but only session() looks at that pointer; device() and deviceOf() still
 * return the device's own.
 */
#include "platform/ar/ARFramework.h"

#include "engine/core/DeviceServices.h"
#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"

namespace platform {

namespace {
IARSessionSystem* replacement = nullptr;
}

DeviceARSessionSystem& ARFramework::device() {
    if (engine::Engine* engine = engine::Engine::current()) return deviceOf(*engine);
    return engine::DeviceServices::of<DeviceARSessionSystem>([](DeviceARSessionSystem&) {});
}

DeviceARSessionSystem& ARFramework::deviceOf(engine::Engine& engine) {
    if (auto* system = engine.findService<DeviceARSessionSystem>()) return *system;
    auto system = std::make_shared<DeviceARSessionSystem>(engine);
    // Settings are read only when the system is created; later calls return the stored service as
    // it is.
    system->configure(engine::Settings::shared());
    return engine.addService(std::move(system));
}

IARSessionSystem& ARFramework::session() { return replacement ? *replacement : device(); }

void ARFramework::setSession(IARSessionSystem* system) { replacement = system; }

}  // namespace platform
