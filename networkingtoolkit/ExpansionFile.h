#pragma once

#include <string>

namespace RerivavOveda::NetworkingToolkit::JSONObjects {

// A loose file a project needs next to its packages.
struct ExpansionFile {
    std::string name;
    std::string extension;
    std::string url;  // relative to the bucket root, appended to it as it stands
    std::string filetype;
    std::string updated_at;  // read in the current culture

    template <class V> void Fields(V& v) {
        v("name", name);
        v("extension", extension);
        v("url", url);
        v("filetype", filetype);
        v("updated_at", updated_at);
    }
};

}  // namespace RerivavOveda::NetworkingToolkit::JSONObjects
