#pragma once

#include <string>

namespace RerivavOveda::NetworkingToolkit::JSONObjects {

// The app's current content build in its storage bucket.
struct Content {
    int id = 0;
    int versionnumber = 0;
    std::string folder;  // ends with "/"; the platform folder name follows it directly
    int app_id = 0;
    std::string created_at;
    std::string updated_at;
    std::string changelog;

    template <class V> void Fields(V& v) {
        v("id", id);
        v("versionnumber", versionnumber);
        v("folder", folder);
        v("app_id", app_id);
        v("created_at", created_at);
        v("updated_at", updated_at);
        v("changelog", changelog);
    }
};

}  // namespace RerivavOveda::NetworkingToolkit::JSONObjects
