#pragma once

#include <cstdint>
#include <functional>

namespace RerivavOveda::NetworkingCore::DownloadManagement::Interfaces {

// Something that can say how many bytes it is going to transfer. The callback is called
// exactly once, on the main thread, possibly before GetBytes returns.
class IProvideBytes {
public:
    using BytesCallback = std::function<void(bool ok, std::int64_t bytes)>;

    virtual ~IProvideBytes() = default;
    virtual void GetBytes(BytesCallback callback) = 0;
};

}  // namespace RerivavOveda::NetworkingCore::DownloadManagement::Interfaces
