#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/packages/Hash128.h"
#include "engine/packages/PackageBuildManifest.h"

namespace RerivavOveda::NetworkingToolkit::Classes {

// The content-package build manifest of a content build (from the bucket, the persistent
// data folder or the slipstream copy): package names paired with their records, name i
// with record i up to the shorter list's length.
class BuildManifest {
public:
    BuildManifest() = default;
    explicit BuildManifest(engine::PackageBuildManifest stored);

    // Nothing (and a log line) when the text is not a JSON object: a manifest that cannot be
    // read is a failed step, not an empty content build.
    static std::optional<BuildManifest> Parse(std::string_view text);

    std::vector<std::string> GetAllAssetBundles() const;
    bool Contains(std::string_view name) const;
    // The version hash of the name; the "no hash" value when the name is unknown or its
    // hash text is not 32 hex digits (such a package never counts as cached).
    engine::Hash128 GetAssetBundleHash(std::string_view name) const;
    // Every package the name needs, as stored; empty for an unknown name.
    std::vector<std::string> GetAllDependencies(std::string_view name) const;

    const engine::PackageBuildManifest& stored() const { return m_Stored; }

private:
    const engine::PackageBuildManifestEntry* find(std::string_view name) const;

    engine::PackageBuildManifest m_Stored;
};

}  // namespace RerivavOveda::NetworkingToolkit::Classes
