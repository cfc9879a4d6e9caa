#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/packages/Hash128.h"
#include "engine/packages/PackageArchive.h"
#include "engine/packages/PackageBuildManifest.h"

namespace engine {

// Builds content packages from a source folder and the build manifest of a set of them;
// the logic of quon-pack. Source layout (see docs/ARCHITECTURE.md):
//   package.json        {"name": "...", "dependencies": ["..."]} (name defaults to the folder's)
//   templates/<n>.json  one node tree per file, the template named n
//   scenes/<n>.json     {"roots": [node, ...]}, the scene named n
//   textures/<n>.png|.jpg|.jpeg   the texture named n
// Everything is checked as the engine will read it, so a package that packs also loads.
class PackageWriter {
public:
    struct Built {
        std::string name;
        Hash128 hash;
        std::size_t assetCount = 0;
    };

    static std::optional<PackageArchive> fromSource(const std::filesystem::path& sourceFolder, std::string* error = nullptr);
    // Writes the package file; nothing, with the reason in *error, on failure.
    static std::optional<Built> pack(const std::filesystem::path& sourceFolder, const std::filesystem::path& packageFile,
                                     std::string* error = nullptr);
    // Entries in the given order; dependencies are closed over the given packages (their
    // needs first), names not among them are kept as listed.
    static std::optional<PackageBuildManifest> buildManifest(const std::vector<std::filesystem::path>& packageFiles,
                                                             std::string* error = nullptr);
};

}  // namespace engine
