#pragma once

#include <string_view>

namespace engine {
class SceneManager;
class Scene;
}  // namespace engine

// The editor content of the tutorials: a canvas with the app's tutorial ("TutorialHolder",
// active, so it shows at the scene's start unless it was shown before) and a route's
// tutorial ("RouteTutorialHolder", inactive until a route with tutorials starts), each a
// scroll-snap view over a "Content" parent with a "Pagination" row below, and the page and
// page-dot templates (inactive, under "Templates"): a page has a "Text", an "Image" and a
// "CloseButton" that starts inactive.
class TutorialScene {
public:
    static constexpr std::string_view NAME = "Tutorial";
    static constexpr std::string_view APP_HOLDER = "TutorialHolder";
    static constexpr std::string_view ROUTE_HOLDER = "RouteTutorialHolder";

    static void registerWith(engine::SceneManager& scenes);

private:
    static void build(engine::Scene& scene);
};
