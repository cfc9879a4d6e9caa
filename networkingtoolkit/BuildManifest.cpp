/*
 * Answers questions about a parsed manifest by package name. The constructor cuts names and
 * records to one length, which lets find() use a single index for both lists; the lookups by name
 * go through find() and turn a miss into a false or empty answer.
 */
#include "networkingtoolkit/BuildManifest.h"

#include <algorithm>
#include <utility>

#include "engine/json/JsonUtility.h"

namespace RerivavOveda::NetworkingToolkit::Classes {

BuildManifest::BuildManifest(engine::PackageBuildManifest stored) : m_Stored(std::move(stored)) {
    // Unpaired names or records are of no use to anyone: drop them once here.
    const std::size_t paired = std::min(m_Stored.m_Keys.size(), m_Stored.m_Values.size());
    // With 5 names and 3 records, paired is 3 and the last two names go.
    m_Stored.m_Keys.resize(paired);
    m_Stored.m_Values.resize(paired);
}

std::optional<BuildManifest> BuildManifest::Parse(std::string_view text) {
    auto stored = engine::JsonUtility::FromJson<engine::PackageBuildManifest>(text);
    if (!stored) return std::nullopt;
    return BuildManifest(std::move(*stored));
}

std::vector<std::string> BuildManifest::GetAllAssetBundles() const { return m_Stored.m_Keys; }

bool BuildManifest::Contains(std::string_view name) const { return find(name) != nullptr; }

engine::Hash128 BuildManifest::GetAssetBundleHash(std::string_view name) const {
    const auto* entry = find(name);
    if (!entry) return {};
    return engine::Hash128::parse(entry->m_Hash).value_or(engine::Hash128());
}

std::vector<std::string> BuildManifest::GetAllDependencies(std::string_view name) const {
    const auto* entry = find(name);
    return entry ? entry->m_Dependencies : std::vector<std::string>();
}

// Linear search in which the first of duplicate names wins. The pointer leads into m_Stored, so it
// must not outlive this manifest.
const engine::PackageBuildManifestEntry* BuildManifest::find(std::string_view name) const {
    for (std::size_t i = 0; i < m_Stored.m_Keys.size(); ++i) {
        if (m_Stored.m_Keys[i] == name) return &m_Stored.m_Values[i];
    }
    return nullptr;
}

}  // namespace RerivavOveda::NetworkingToolkit::Classes
