/*
 * Builds the start-up scene in code: one object carries downloading, caching and project delivery,
 * the other the controllers with their hidden interface. Loading registers the builder under the
 * scene's name first and then asks the scene manager for that name. The builder creates the
 * networking side before the controllers, because the application controller is given its manager
 * and configuration. Values that differ per app are read from the shared settings during the
 * build.
 */
#include "app/scenes/BootScene.h"

#include <memory>

#include "app/startup/ApplicationController.h"
#include "app/startup/PopupController.h"
#include "app/startup/SceneController.h"
#include "app/startup/SplashController.h"
#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "networkingcore/DownloadManager.h"
#include "networkingtoolkit/CachingFacade.h"
#include "networkingtoolkit/NetworkingManager.h"
#include "networkingtoolkit/ProjectFacade.h"

namespace {

namespace NT = RerivavOveda::NetworkingToolkit;

// Returns the object and not a component, so that callers can chain addComponent; panels that
// start hidden pass false.
engine::GameObject* child(engine::Engine& engine, engine::GameObject* parent, std::string name, bool active = true) {
    engine::GameObject* made = engine.createGameObject(std::move(name), &parent->transform());
    made->setActive(active);
    return made;
}

engine::Button* button(engine::Engine& engine, engine::GameObject* parent, std::string name) {
    return child(engine, parent, std::move(name))->addComponent<engine::Button>();
}

}  // namespace

// build is private, so code outside the class gets at it through this registration.
void BootScene::registerWith(engine::SceneManager& scenes) { scenes.registerBuilder(std::string(NAME), &BootScene::build); }

engine::Scene* BootScene::load(engine::Engine& engine) {
    registerWith(engine.scenes());
    return engine.scenes().loadRoot(std::string(NAME));
}

// The steps follow the dependencies: both providers share the one caching facade, the project
// facade needs both providers, and the manager is returned with its configuration already set.
// Nothing checks for components that are already there, so call it once per host.
NT::Managers::NetworkingManager* BootScene::addProjectDelivery(engine::GameObject& host, NT::Facades::CachingFacade& caching) {
    const engine::Settings& settings = engine::Settings::shared();
    auto* online = host.addComponent<NT::Providers::OnlineProjectProvider>();
    auto* offline = host.addComponent<NT::Providers::OfflineProjectProvider>();
    online->m_CachingFacade = &caching;
    offline->m_CachingFacade = &caching;
    auto* facade = host.addComponent<NT::Providers::ProjectFacade>();
    facade->m_OnlineProvider = online;
    facade->m_OfflineProvider = offline;
    auto* manager = host.addComponent<NT::Managers::NetworkingManager>();
    auto config = std::make_shared<NT::Classes::ApplicationServerConfig>();
    config->m_ApplicationIdentifier = settings.getOr(APP_SETTING, "havenstad-citywalks");
    config->m_ApplicationVersion = settings.getInt(VERSION_SETTING, 3);
    manager->m_ApplicationConfiguration = config;
    return manager;
}

void BootScene::build(engine::Scene&) {
    // The builder is handed a scene but no engine, so it has to run while an engine is current;
    // the pointer is dereferenced at once.
    engine::Engine& engine = *engine::Engine::current();
    const engine::Settings& settings = engine::Settings::shared();

    engine::GameObject* networking = engine.createGameObject(std::string(NETWORKING));
    networking->addComponent<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager>();
    auto* caching = networking->addComponent<NT::Facades::CachingFacade>();
    auto* manager = addProjectDelivery(*networking, *caching);
    // This is the same configuration object the manager holds, not a copy, so the application
    // controller and the manager see each other's changes to it.
    auto config = manager->m_ApplicationConfiguration;

    engine::GameObject* startUp = engine.createGameObject(std::string(START_UP));

    // The start-up popup: a question panel and a progress panel, both hidden.
    auto* popup = startUp->addComponent<NT::Samples::PopupController>();
    // Only the panel itself is inactive. Its text and buttons keep their own active flag, so
    // switching the panel on is enough to show them.
    engine::GameObject* question = child(engine, startUp, "ConfirmCancel", false);
    popup->m_ConfirmCancelBackground = question;
    popup->m_ConfirmCancelText = child(engine, question, "Text")->addComponent<engine::TextLabel>();
    popup->m_ConfirmButton = button(engine, question, "Confirm");
    popup->m_CancelButton = button(engine, question, "Cancel");
    engine::GameObject* progress = child(engine, startUp, "Progress", false);
    popup->m_ProgressBackground = progress;
    popup->m_ProgressImage = child(engine, progress, "Fill")->addComponent<engine::Image>();
    popup->m_ProgressText = child(engine, progress, "Text")->addComponent<engine::TextLabel>();
    popup->m_CancelProgressButton = button(engine, progress, "CancelProgress");

    // The transition: an overlay canvas with the frozen frame, and the camera it needs.
    auto* scenes = startUp->addComponent<NT::Samples::SceneController>();
    engine::GameObject* canvas = child(engine, startUp, "TransitionCanvas", false);
    canvas->addComponent<engine::Canvas>();
    scenes->m_TransitionCanvas = canvas;
    scenes->m_TransitionImage = child(engine, canvas, "TransitionImage")->addComponent<engine::RawImage>();
    scenes->m_ControlCamera = child(engine, startUp, "ControlCamera", false)->addComponent<engine::Camera>();

    auto* application = startUp->addComponent<NT::Samples::ApplicationController>();
    application->m_NetworkManager = manager;
    application->m_ApplicationConfig = config;
    application->m_SceneController = scenes;
    application->m_CacheProjects = settings.getBool(CACHE_SETTING, true);
    application->m_UserVerifiesDownloadSize = settings.getBool(CONFIRM_SETTING, true);
    application->m_CacheThemeDelimiter = settings.getOr(THEME_SETTING, "");
    // Closes the circle between the two controllers; it has to wait until here because the scene
    // controller was created first.
    scenes->m_ApplicationController = application;

    // Comes last because it refers to the popup, application and scene controllers made above.
    auto* splash = startUp->addComponent<NT::Samples::SplashController>();
    splash->m_PopupController = popup;
    splash->m_ApplicationController = application;
    splash->m_SceneController = scenes;
    // The {0} marks the place of the number: with 12 the text reads "Download grootte: 12 MB".
    splash->m_DownloadSizeTemplate = "Download grootte: {0} MB";
    splash->m_DownloadProgressTemplate = "Downloaden... {0}%";
    splash->m_DownloadErrorTemplate = "Het downloaden is mislukt.";
    splash->m_IntialProjectScene = settings.getOr(SCENE_SETTING, "CityWalkHome");
    splash->m_SplashScene = settings.getOr(SPLASH_SETTING, "");
}
