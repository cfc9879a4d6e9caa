#pragma once

namespace RerivavOveda::NetworkingToolkit::Classes {

// Where a content package is kept once downloaded.
enum class AssetBundleLoadType {
    UnityCache = 0,  // the engine's content-package cache
    Disk = 1,        // a local file that mirrors the package's URL
};

}  // namespace RerivavOveda::NetworkingToolkit::Classes
