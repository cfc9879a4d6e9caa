#include "platform/ar/ARFramework.h"

#include "engine/core/DeviceServices.h"
#include "engine/settings/Settings.h"

namespace platform {

namespace {
IARSessionSystem* replacement = nullptr;
}

DeviceARSessionSystem& ARFramework::device() {
    return engine::DeviceServices::of<DeviceARSessionSystem>(
        [](DeviceARSessionSystem& system) { system.configure(engine::Settings::shared()); });
}

IARSessionSystem& ARFramework::session() { return replacement ? *replacement : device(); }

void ARFramework::setSession(IARSessionSystem* system) { replacement = system; }

}  // namespace platform
