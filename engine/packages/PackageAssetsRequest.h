#pragma once

#include <memory>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Object.h"

namespace engine {

// Loading every asset of a package: done on a later frame with the templates
// (ObjectTemplate) and textures (Texture) in manifest order. Assets that fail to load
// (an undecodable image) are left out and logged.
class PackageAssetsRequest : public AsyncOperation {
public:
    const std::vector<std::shared_ptr<Object>>& allAssets() const { return assets_; }

private:
    friend class ContentPackage;
    void complete(std::vector<std::shared_ptr<Object>> assets) {
        assets_ = std::move(assets);
        markDone();
    }

    std::vector<std::shared_ptr<Object>> assets_;
};

}  // namespace engine
