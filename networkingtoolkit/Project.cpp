/*
 * Turns a project's scene name and expansion files into the list of cacheables that caching checks
 * and downloads work from. Packages are looked up in the build manifest and addressed below the
 * content root, while loose files are addressed below the bucket root. The list stays empty until
 * SetDependencies has run, so it has to run before GetCacheables is of use.
 */
#include "networkingtoolkit/Project.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/culture/DateTimeText.h"
#include "networkingtoolkit/AssetBundleWrapper.h"
#include "networkingtoolkit/BuildManifest.h"
#include "networkingtoolkit/FileWrapper.h"

namespace RerivavOveda::NetworkingToolkit::JSONObjects {

using Classes::AssetBundleLoadType;
using Classes::AssetBundleWrapper;
using Classes::FileWrapper;

void Project::SetDependencies(const Classes::BuildManifest& manifest, const engine::Uri& baseUri,
                              const engine::Uri& contentUri) {
    // Emptied first, so that a second call with a newer manifest replaces the entries instead of
    // doubling them.
    m_Cacheables.clear();
    auto addPackage = [&](const std::string& name) {
        // The name is appended to the root as plain text, so contentUri has to end in "/".
        m_Cacheables.push_back(std::make_shared<AssetBundleWrapper>(
            name, manifest.GetAssetBundleHash(name), engine::Uri(contentUri.toString() + name),
            AssetBundleLoadType::UnityCache));
    };
    if (!scene_name.empty() && !manifest.Contains(scene_name)) {
        engine::Log::error(fmt::format("[Project] Scene {} of project {} is not in the build manifest; its packages "
                                       "are left out",
                                       scene_name, id));
    } else {
        // A scene "hall" that needs "walls" and "props" yields three package wrappers, with "hall"
        // last.
        for (const std::string& dependency : manifest.GetAllDependencies(scene_name)) addPackage(dependency);
        if (!scene_name.empty()) addPackage(scene_name);
    }
    for (const ExpansionFile& file : expansionfiles) {
        // A date that does not read leaves it unknown: the file then counts as current once stored.
        const auto updated = engine::DateTimeText::parse(file.updated_at).value_or(FileWrapper::DateTime());
        m_Cacheables.push_back(std::make_shared<FileWrapper>(updated, engine::Uri(baseUri.toString() + file.url)));
    }
}

}  // namespace RerivavOveda::NetworkingToolkit::JSONObjects
