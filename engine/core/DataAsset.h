#pragma once

#include "engine/core/Object.h"

namespace engine {

// A shared object that lives for the run: configuration, event and variable assets.
// Held through std::shared_ptr; scene builders hand the same instance to every user.
class DataAsset : public Object {
public:
    using Object::Object;
};

}  // namespace engine
