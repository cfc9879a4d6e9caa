#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/packages/NodeTemplate.h"

namespace engine {

class PackageArchive;

// manifest.json of a content package: its name, the packages it needs and its assets,
// each an object template (one node tree), a texture (an image entry of the archive) or a
// scene (a list of root node trees). The format is described in docs/ARCHITECTURE.md.
struct PackageManifest {
    static constexpr int kFormat = 1;
    static constexpr const char* kEntryName = "manifest.json";

    enum class Kind { Template, Texture, Scene };
    struct Asset {
        Kind kind = Kind::Template;
        std::string name;
        NodeTemplate root;               // Template
        std::string file;                // Texture: the archive entry
        std::vector<NodeTemplate> roots; // Scene
    };

    std::string name;
    int format = kFormat;
    std::vector<std::string> dependencies;
    std::vector<Asset> assets;

    // Nothing, with the reason in *error, when the text is not a well-formed manifest.
    static std::optional<PackageManifest> parse(std::string_view json, std::string* error = nullptr);
    // One node tree (a template source file); a root without a name gets defaultName.
    static std::optional<NodeTemplate> parseNode(std::string_view json, std::string* error = nullptr,
                                                 const std::string& defaultName = NodeTemplate{}.name);
    // A scene source file: {"roots": [node, ...]}.
    static std::optional<std::vector<NodeTemplate>> parseScene(std::string_view json, std::string* error = nullptr);

    // The manifest of a package archive, checked against its entries (every texture's
    // entry exists).
    static std::optional<PackageManifest> fromArchive(const PackageArchive& archive, std::string* error = nullptr);

    std::string toJson() const;
    const Asset* find(const std::string& assetName) const;
    static const char* kindName(Kind kind);
};

}  // namespace engine
