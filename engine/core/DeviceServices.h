#pragma once

#include <memory>

#include "engine/core/Engine.h"

namespace engine {

// The device objects of the platform SDKs (location, AR, social login, analytics): one per
// engine, created on first use from that engine and set up once; without a current engine
// there is one detached object per type for the process.
class DeviceServices {
public:
    template <class T, class Setup>
    static T& of(Setup setup) {
        Engine* engine = Engine::current();
        if (!engine) {
            static T detached;
            return detached;
        }
        if (T* service = engine->findService<T>()) return *service;
        auto service = std::make_shared<T>(*engine);
        setup(*service);
        return engine->addService(std::move(service));
    }
};

}  // namespace engine
