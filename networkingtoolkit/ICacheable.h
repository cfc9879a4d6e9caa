#pragma once

#include "engine/core/Uri.h"

namespace RerivavOveda::NetworkingToolkit::Interfaces {

// Something that can be cached on the device: a content package or a plain file.
class ICacheable {
public:
    virtual ~ICacheable() = default;
    virtual engine::Uri GetRemoteUri() const = 0;
};

}  // namespace RerivavOveda::NetworkingToolkit::Interfaces
