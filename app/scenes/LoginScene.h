#pragma once

#include <string_view>

namespace engine {
class Engine;
class Scene;
class SceneManager;
}  // namespace engine

// The editor content of the account panel: a canvas with the login form (e-mail,
// password, login and social-login buttons), the registration form (e-mail, password,
// confirmation, register button) and the account view (e-mail text, logout and my-routes
// buttons), wired to a LoginController that reads the root scene's container. The buttons
// call the controller through bound listeners.
class LoginScene {
public:
    static constexpr std::string_view NAME = "Login";
    static constexpr std::string_view BACK_TO_INTERMEDIARY_EVENT = "OnBackToIntermediary";

    static void registerWith(engine::SceneManager& scenes);

private:
    static void build(engine::Scene& scene);
};
