#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "networkingtoolkit/Content.h"
#include "networkingtoolkit/Project.h"

namespace RerivavOveda::NetworkingToolkit::JSONObjects {

// The client app as the apps/projects service describes it. The projects reply is merged
// into it afterwards (JsonUtility::FromJsonOverwrite: only the keys it holds). A reply that
// is no JSON object reads as nothing, which callers report as a failed step; "{}" (what an
// HTTP 400 stores) is an empty app.
struct App {
    int id = 0;
    std::string name;
    std::string bucketname;
    std::string infotext;
    Content content;
    std::vector<Project> projects;

    // The first project whose scene_name is exactly scene, or null.
    Project* GetProjectWithScene(std::string_view scene);
    // The projects whose template_name is exactly themeName (case counts), in list order.
    std::vector<Project*> GetProjectsForTheme(std::string_view themeName);

    template <class V> void Fields(V& v) {
        v("id", id);
        v("name", name);
        v("bucketname", bucketname);
        v("infotext", infotext);
        v("content", content);
        v("projects", projects);
    }
};

}  // namespace RerivavOveda::NetworkingToolkit::JSONObjects
