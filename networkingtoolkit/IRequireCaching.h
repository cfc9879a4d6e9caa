#pragma once

#include <memory>
#include <vector>

#include "networkingtoolkit/ICacheable.h"

namespace RerivavOveda::NetworkingToolkit::Interfaces {

// Something that needs cacheables on the device before it can be used. Wrappers are shared
// objects: two entries are the same key only when they are the same object.
class IRequireCaching {
public:
    virtual ~IRequireCaching() = default;
    virtual std::vector<std::shared_ptr<ICacheable>> GetCacheables() = 0;
};

}  // namespace RerivavOveda::NetworkingToolkit::Interfaces
