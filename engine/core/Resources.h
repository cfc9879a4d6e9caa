/*
 * Keeps shared data assets in a map by name; adding under a name already taken replaces the
 * earlier asset.
 */
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/DataAsset.h"

namespace engine {

// The few data assets that code loads by name.
class Resources {
public:
    void add(const std::string& name, std::shared_ptr<DataAsset> asset) { assets_[name] = std::move(asset); }
    template <class T> std::shared_ptr<T> load(const std::string& name) const {
        // Null means an unknown name or an asset that is not a T, so contains() can be true where
        // this finds nothing.
        auto it = assets_.find(name);
        return it == assets_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
    bool contains(const std::string& name) const { return assets_.count(name) > 0; }

private:
    std::map<std::string, std::shared_ptr<DataAsset>> assets_;
};

}  // namespace engine
