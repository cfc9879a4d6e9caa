/*
 * Searches the project list from front to back and hands out pointers into the vector itself, not
 * copies. They dangle once projects grows, shrinks or is replaced, so look them up again
 * afterwards.
 */
#include "networkingtoolkit/App.h"

namespace RerivavOveda::NetworkingToolkit::JSONObjects {

Project* App::GetProjectWithScene(std::string_view scene) {
    for (Project& project : projects) {
        if (project.scene_name == scene) return &project;
    }
    return nullptr;
}

std::vector<Project*> App::GetProjectsForTheme(std::string_view themeName) {
    std::vector<Project*> found;
    for (Project& project : projects) {
        if (project.template_name == themeName) found.push_back(&project);
    }
    return found;
}

}  // namespace RerivavOveda::NetworkingToolkit::JSONObjects
