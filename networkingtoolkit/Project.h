#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Uri.h"
#include "networkingtoolkit/ExpansionFile.h"
#include "networkingtoolkit/IRequireCaching.h"

namespace RerivavOveda::NetworkingToolkit::Classes {
class BuildManifest;
}

namespace RerivavOveda::NetworkingToolkit::JSONObjects {

// One project of the app: the content package holding its scene (named like the scene),
// the packages that scene needs, and loose files.
class Project : public Interfaces::IRequireCaching {
public:
    int id = 0;
    std::string name;
    std::string template_name;  // the theme the project belongs to
    std::string scene_name;     // the scene, and the package that holds it
    std::vector<ExpansionFile> expansionfiles;

    // What the project needs on the device, filled by SetDependencies; not read or written.
    std::vector<std::shared_ptr<Interfaces::ICacheable>> m_Cacheables;

    // Rebuilds m_Cacheables: a package wrapper per dependency of the scene (in the
    // manifest's order), then the scene's own package, then a file wrapper per expansion
    // file. A scene the manifest does not know gets no package wrappers at all (a line in
    // the log says so), since its dependencies cannot be known; its files are still listed.
    void SetDependencies(const Classes::BuildManifest& manifest, const engine::Uri& baseUri,
                         const engine::Uri& contentUri);

    std::vector<std::shared_ptr<Interfaces::ICacheable>> GetCacheables() override { return m_Cacheables; }

    template <class V> void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("template_name", template_name);
        v("scene_name", scene_name);
        v("expansionfiles", expansionfiles);
    }
};

}  // namespace RerivavOveda::NetworkingToolkit::JSONObjects
