/*
 * Builds the root scene: the control object with the app's services, then the popups, the
 * navigation and the menu. Shared variables and events are created once, registered by name and
 * passed on as pointers, so publishers and listeners meet on the same object. The manager's loaded
 * event drives the start: one listener loads the first scene, another shows the menu. Later scene
 * changes arrive as push and pop events and end at the SceneSwitcher.
 */
#include "app/scenes/RootScene.h"

#include <memory>
#include <string>

#include "app/poi/PrintMediaInterface.h"
#include "app/route/accounts/OnlineUserProvider.h"
#include "app/route/accounts/UserProviderFactory.h"
#include "app/route/providers/OfflineRouteProvider.h"
#include "app/route/providers/OnlineRouteProvider.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/scenes/BootScene.h"
#include "app/scenes/LoadingScene.h"
#include "app/scenes/MenuLayer.h"
#include "app/scenes/PopupLayer.h"
#include "app/scenes/SceneRegistry.h"
#include "app/scenes/TransitionLayer.h"
#include "app/screens/navigation/MenuLogic.h"
#include "app/screens/navigation/SceneSwitcher.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonVersionInfo.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "app/shared/FloatVariable.h"
#include "app/shared/GameEvent.h"
#include "app/state/AnalyticsManager.h"
#include "app/state/QuonContainer.h"
#include "app/startup/ApplicationController.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "engine/settings/Settings.h"
#include "networkingcore/AWSIdentity.h"
#include "networkingcore/DownloadManager.h"
#include "platform/l10n/LanguageSourceComponent.h"
#include "utilities/GameEventListener.h"
#include "networkingtoolkit/CachingFacade.h"
#include "networkingtoolkit/NetworkingManager.h"
#include "networkingtoolkit/ProjectApi.h"

namespace {

// Creates an asset and registers it under its name for other scenes and layers to look up. It does
// not search first: a second call with the same name makes a second object, whose listeners would
// miss events raised on the first. Ask for a name once and pass the pointer on.
template <class T>
std::shared_ptr<T> asset(engine::Engine& engine, std::string_view name) {
    auto made = std::make_shared<T>(std::string(name));
    engine.resources().add(std::string(name), made);
    return made;
}

}  // namespace

// The adjacent literals join into one JSON object, so each piece except the last must end with a
// comma and only the last closes the brace. The returned view points at a literal and stays valid
// for the whole run; the user provider and the manager each make their own string from it.
std::string_view RootScene::defaultTranslation() {
    return R"({"error_no_network_connection":"Geen internetverbinding",)"
           R"("no_internet":"Je hebt geen internetverbinding.",)"
           R"("error_download":"Het downloaden is mislukt.",)"
           R"("route_download_no_wifi":"Je bent niet met wifi verbonden. Toch downloaden?",)"
           R"("error_buy_not_logged_in":"Log in om deze route te kopen.",)"
           R"("error_buy_no_internet":"Voor het kopen van een route is internet nodig.",)"
           R"("are_you_sure_you_want_to_delete":"Weet je zeker dat je deze route wilt verwijderen?",)"
           R"("treasure_found":"Schat gevonden!",)"
           R"("hour":"uur",)"
           R"("minutes":"minuten",)"
           R"("poi_not_in_range":"Je bent te ver weg. Loop naar deze plek om de camera te openen.",)"
           R"("stop_treasure_hunt":"Weet je zeker dat je de speurtocht wilt stoppen?",)"
           R"("error_user_not_found":"Er is geen account met dit e-mailadres.",)"
           R"("error_password_not_correct":"Het wachtwoord is onjuist.",)"
           R"("error_false_email":"Vul een geldig e-mailadres in.",)"
           R"("error_false_password":"Vul je wachtwoord in.",)"
           R"("alert_loggin_out":"Weet je zeker dat je wilt uitloggen?",)"
           R"("view_discount":"Bekijk korting",)"
           R"("close_discount":"Sluit korting",)"
           R"("all_retailers":"Alle winkels",)"
           R"("all_routes":"Alle routes",)"
           R"("my_routes":"Mijn routes"})";
}

void RootScene::registerWith(engine::SceneManager& scenes) { scenes.registerBuilder(std::string(NAME), &RootScene::build); }

// Builders are registered before loading because scenes are found by name, both the root here and
// those requested later by push events or the first-scene setting.
engine::Scene* RootScene::load(engine::Engine& engine) {
    SceneRegistry::registerAll(engine.scenes());
    return engine.scenes().loadRoot(std::string(NAME));
}

// The order matters: the container and services come first, then the manager that uses them, and
// last the navigation and menu, which take the manager's events and so need its fields filled.
void RootScene::build(engine::Scene&) {
    engine::Engine& engine = *engine::Engine::current();
    namespace DM = RerivavOveda::NetworkingCore::DownloadManagement;
    using Generics::Events::GameEvent;
    using Generics::Variables::FloatVariable;

    auto container = asset<QuonContainer>(engine, CONTAINER);
    // The channels are scaled from 0..255 to 0..1: 0xE0 is 224, giving about 0.88, 0x54 gives
    // about 0.33 and 0x2E about 0.18.
    container->defaultColor = {0xE0 / 255.0f, 0x54 / 255.0f, 0x2E / 255.0f, 1.0f};  // the app colour, #E0542E

    engine::GameObject* control = engine.createGameObject(std::string(GAME_CONTROL));
    engine::GameObject* languageData = engine.createGameObject(std::string(LANGUAGE_DATA), &control->transform());
    languageData->addComponent<platform::LanguageSourceComponent>();

    auto* downloads = control->addComponent<DM::DownloadManager>();
    // Storage requests are signed only when the deployment names an identity.
    downloads->m_AWSIdentity = RerivavOveda::NetworkingCore::AWSUtilities::AWSIdentity::FromSettings(engine::Settings::shared());
    auto* facade = control->addComponent<RerivavOveda::NetworkingToolkit::Facades::CachingFacade>();
    auto* online = control->addComponent<OnlineRouteProvider>();
    auto* offline = control->addComponent<OfflineRouteProvider>();
    // The casts give both pointers one type, which the braced list needs. Online and offline
    // routes then share one download manager, cache facade and container, so a change in the
    // container is seen by both.
    for (AbstractRouteProvider* provider : {static_cast<AbstractRouteProvider*>(online),
                                            static_cast<AbstractRouteProvider*>(offline)}) {
        provider->m_DownloadManager = downloads;
        provider->m_CachingFacade = facade;
        provider->container = container;
    }
    auto* factory = control->addComponent<RouteProviderFactory>();
    factory->_onlineRouteProvider = online;
    factory->_offlineRouteProvider = offline;

    // The account panel's user provider; its logins raise the manager's LoggedInEvent.
    auto* users = control->addComponent<OnlineUserProvider>();
    users->container = container;
    users->m_LanguageSource = languageData->getComponent<platform::LanguageSourceComponent>();
    users->m_DefaultTranslation = std::string(defaultTranslation());
    // Created here and handed to the manager further down from this field. Calling asset again
    // there would split logins over two events.
    users->LoggedInEvent = asset<GameEvent>(engine, LOGGED_IN_EVENT);
    control->addComponent<UserProviderFactory>()->_onlineUserProvider = users;

    control->addComponent<AnalyticsManager>();

    // With an apps/projects service configured, the app also knows its projects (the
    // print-media scanner opens one), without downloading any at start and without a splash.
    if (!RerivavOveda::NetworkingToolkit::Classes::ProjectApi::ApiBaseUrl().empty()) {
        // Project delivery is given the route providers' facade instead of one of its own. The
        // application controller then takes its configuration from the object returned, so this
        // call has to come first.
        auto* projects = BootScene::addProjectDelivery(*control, *facade);
        auto* application = control->addComponent<RerivavOveda::NetworkingToolkit::Samples::ApplicationController>();
        application->m_NetworkManager = projects;
        application->m_ApplicationConfig = projects->m_ApplicationConfiguration;
        application->m_CacheProjects = false;
    }
    // This variable is separate from the three progress floats given to the manager below; writing
    // to one of those does not move the popup's bar.
    PopupLayer::build(engine, asset<FloatVariable>(engine, DOWNLOAD_PROGRESS));
    auto changeColor = asset<GameEvent>(engine, CHANGE_COLOR_EVENT);
    auto versionInfo = asset<QuonVersionInfo>(engine, VERSION_INFO);
    versionInfo->versionMajor = QUON_VERSION_MAJOR;
    versionInfo->versionMinor = QUON_VERSION_MINOR;
    versionInfo->versionMicro = QUON_VERSION_PATCH;
    versionInfo->buildDateTime = QUON_BUILD_DATE;

    // Last, so the providers and the factory are awake before the manager starts up.
    auto* manager = control->addComponent<ApiManagement::QuonManager>();
    manager->container = container;
    manager->LoadedEvent = asset<GameEvent>(engine, LOADED_EVENT);
    manager->LoggedInEvent = users->LoggedInEvent;
    manager->OnPop = asset<GameEvent>(engine, POP_EVENT);
    manager->OnPopCompleted = asset<GameEvent>(engine, POP_COMPLETED_EVENT);
    manager->OnPreloadScene = asset<GameEvent>(engine, PRELOAD_SCENE_EVENT);
    manager->ProgressFloat = asset<FloatVariable>(engine, PROGRESS);
    manager->RouteProgressFloat = asset<FloatVariable>(engine, ROUTE_PROGRESS);
    manager->ImagesFloat = asset<FloatVariable>(engine, IMAGES_PROGRESS);
    manager->data = languageData;
    manager->defaultTranslation = std::string(defaultTranslation());

    // Receives the manager's own event objects, so what the manager raises reaches the switcher.
    buildNavigation(engine, manager->LoadedEvent, manager->OnPop);
    MenuLogic* menu = MenuLayer::build(engine, container, changeColor);
    // Reaches the canvas as the direct parent of the MenuLogic object. If a level were inserted
    // between them, the loaded event would activate that level and leave the canvas hidden.
    const engine::Ref<engine::GameObject> menuCanvas(&menu->gameObject()->transform().parent()->gameObject());
    // Placed on the control object because the canvas is still inactive when the event comes, and
    // a listener on it could not be relied on to wake it.
    auto* showMenu = control->addComponent<Generics::Events::GameEventListener>();
    showMenu->Event = manager->LoadedEvent;
    showMenu->Response.addPersistentListener([menuCanvas] {
        if (menuCanvas) menuCanvas->setActive(true);
    });
}

// Turns events into calls on the SceneSwitcher. Its listeners all sit on the switcher's own
// object, and a Ref guards each call in case the switcher is gone.
void RootScene::buildNavigation(engine::Engine& engine, std::shared_ptr<Generics::Events::GameEvent> loaded,
                                std::shared_ptr<Generics::Events::GameEvent> pop) {
    using Generics::Events::GameEvent;
    using Generics::Events::GameEventListener;
    SceneSwitcher* switcher = TransitionLayer::build(engine, std::string(LoadingScene::NAME));
    const engine::Ref<SceneSwitcher> bound(switcher);
    engine::GameObject* host = switcher->gameObject();
    // Adds a new listener component per call, so one object can follow many events. It captures
    // locals by reference and may be used only inside this function; the listeners it returns live
    // on with the host.
    auto listen = [&](std::shared_ptr<GameEvent> event) {
        auto* listener = host->addComponent<GameEventListener>();
        listener->Event = std::move(event);
        return listener;
    };
    // One listener serves both forms of the event: a plain raise calls OnPop() and a raise with a
    // flag calls OnPop(unload).
    GameEventListener* popped = listen(pop);
    popped->Response.addPersistentListener([bound] {
        if (bound) bound->OnPop();
    });
    // Screens that leave with a flag (the AR scene's placement) say whether to unload.
    popped->BoolResponse.addPersistentListener([bound](bool unload) {
        if (bound) bound->OnPop(unload);
    });
    // The event's text is the name of the scene to open and is passed to the switcher unchanged.
    listen(asset<GameEvent>(engine, PUSH_EVENT))->StringResponse.addPersistentListener([bound](const std::string& scene) {
        if (bound) bound->OnPush(scene);
    });
    // The scanner content asks to be closed through the toolkit's event.
    {
        using ExitEvent = RerivavOveda::Utilities::SOArchitecture::Events::GameEvent;
        using ExitListener = RerivavOveda::Utilities::SOArchitecture::Events::GameEventListener;
        // The toolkit has its own event and listener types, distinct from the app's, so the listen
        // helper cannot be used here.
        auto* exit = host->addComponent<ExitListener>();
        exit->Event = asset<ExitEvent>(engine, PrintMediaInterface::EXIT_EVENT);
        exit->Response.addPersistentListener([bound] {
            if (bound) bound->OnPop();
        });
    }
    // Either event reports a finished scene in the same way, so the switcher is not told which one
    // was raised. A further scene that announces itself like this only needs its event name added
    // here.
    for (std::string_view ready : {MAP_LOADED_EVENT, AR_SCENE_LOADED_EVENT}) {
        listen(asset<GameEvent>(engine, ready))->Response.addPersistentListener([bound] {
            if (bound) bound->OnSceneLoadedEvent();
        });
    }
    // The app manager's start-up is the manager the first screen waits for.
    listen(std::move(loaded))->Response.addPersistentListener([bound] {
        if (!bound) return;
        // The setting wins when it is present; otherwise FIRST_SCENE is used.
        const std::string first = engine::Settings::shared().getOr(FIRST_SCENE_SETTING, FIRST_SCENE);
        // Checked before loading because the setting may hold a name that was not registered.
        // Returning here skips LoadInitialScene altogether, so the switcher is not asked for a
        // scene that cannot be built.
        if (!bound->engine().scenes().hasBuilder(first)) {
            engine::Log::info("No scene '" + first + "' in this build; the loading screen stays", bound.get());
            return;
        }
        bound->LoadInitialScene(first);
    });
}
