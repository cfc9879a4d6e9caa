/*
 * Builds an engine for one device folder, loads the app's root scene in it and runs it until
 * something has happened or the time is up. Settings become options, the options set up the
 * engine, and loading finds the manager whose container and routines the other calls use. Starting
 * adds a listener for the app's loaded event and waits for it or for a missing network. All
 * waiting goes through one method, which applies the session's timeout to each wait anew.
 */
#include "tools/quon/QuonSession.h"

#include <utility>

#include <fmt/format.h>

#include "app/map/MapController.h"
#include "app/route/providers/AbstractRouteProvider.h"
#include "app/shared/RequestLog.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/scenes/RootScene.h"
#include "tools/quon/PopupPresenter.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonContainer.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "engine/culture/Culture.h"
#include "engine/settings/Settings.h"
#include "engine/web/WebRequest.h"
#include "platform/l10n/Localization.h"

namespace quoncli {

// Unset settings take the defaults given here. A value outside the allowed ones gives nothing,
// with the reason if error is not null; the checks stop at the first bad one.
std::optional<SessionOptions> SessionOptions::fromSettings(std::string* error) {
    auto& settings = engine::Settings::shared();
    SessionOptions options;
    options.device = settings.getOr(DEVICE_SETTING, "quon-device");
    options.bundle = settings.getOr(BUNDLE_SETTING, "com.havenstad.citywalks");
    const std::string network = settings.getOr(NETWORK_SETTING, "wifi");
    if (auto reachability = engine::Application::parseReachability(network)) {
        options.network = *reachability;
    } else {
        if (error) *error = "device.network must be wifi, mobile or none";
        return std::nullopt;
    }
    const std::string platform = settings.getOr(PLATFORM_SETTING, "android");
    // The words are compared exactly, so "Android" with a capital is refused.
    if (platform == "android") {
        options.platform = engine::RuntimePlatform::Android;
    } else if (platform == "editor") {
        options.platform = engine::RuntimePlatform::Editor;
    } else if (platform == "other") {
        options.platform = engine::RuntimePlatform::Other;
    } else {
        if (error) *error = "device.platform must be android, editor or other";
        return std::nullopt;
    }
    options.urlOpener = settings.getOr(URL_OPENER_SETTING, "");
    options.timeoutSeconds = settings.getInt(TIMEOUT_SETTING, 120);
    // This bounds every wait of the session, so zero or less would leave no time for any.
    if (options.timeoutSeconds <= 0) {
        if (error) *error = "quon.timeout must be a positive number of seconds";
        return std::nullopt;
    }
    return options;
}

namespace {

// The build's read-only assets the app's screens read (the map's marker template) go on the
// device as installing the app would put them there.
void installReadOnlyAssets(engine::Engine& engine) {
    const std::filesystem::path assets = engine.application().streamingAssetsPath();
    const std::filesystem::path source = std::filesystem::path(QUON_READONLY_ASSETS_DIR) / std::string(MapController::TEMPLATE_FILE);
    std::error_code ec;
    std::filesystem::create_directories(assets, ec);
    // Copies only when the source is newer than the device's file; an up-to-date file is no error.
    // The call sets ec anew, so the note below speaks of the copy alone, and a folder that could
    // not be made shows up here as a failed copy.
    std::filesystem::copy_file(source, assets / source.filename(), std::filesystem::copy_options::update_existing, ec);
    if (ec) fmt::print(stderr, "quon: note: the marker template {} is not on the device: {}\n", source.string(), ec.message());
}

}  // namespace

QuonSession::QuonSession(SessionOptions options) : options_(std::move(options)) {
    // The localisation service is the process's; each run starts it afresh.
    platform::Localization::reset();
    std::error_code ignored;  // a folder that cannot be made shows up as failed requests and stores
    std::filesystem::create_directories(options_.device, ignored);
    // Made after the folder it works in, and given its identity, platform and network below before
    // any scene is loaded.
    engine_ = std::make_unique<engine::Engine>(options_.device);
    engine_->useRealClock(true);
    auto& application = engine_->application();
    application.setIdentifier(options_.bundle);
    application.setPlatform(options_.platform);
    application.setInternetReachability(options_.network);
    application.urlOpener().setProgram(options_.urlOpener);
    installReadOnlyAssets(*engine_);
    // Dates and numbers on the screens follow the device's culture (invariant by default).
    engine::Culture::setCurrent(engine::Settings::shared().getOr(SessionOptions::CULTURE_SETTING, ""));
}

QuonSession::~QuonSession() {
    // The engine goes first, so that objects torn down with it still have this run's localisation.
    engine_.reset();
    platform::Localization::reset();
}

// Needs a load() that returned true; manager_ is not checked here.
QuonContainer& QuonSession::container() { return *manager_->container; }

// Null while no factory instance exists, so callers have to check.
IRouteProvider* QuonSession::provider() const {
    RouteProviderFactory* factory = RouteProviderFactory::Instance.get();
    return factory ? factory->Provider() : nullptr;
}

// Loads the scene, adds the popup presenter and looks up the manager. False means that the game
// control object or its manager is not there.
bool QuonSession::load() {
    RootScene::load(*engine_);
    presenter_ = engine_->createGameObject("PopupPresenter")->addComponent<PopupPresenter>();
    engine::GameObject* control = engine_->find(std::string(RootScene::GAME_CONTROL));
    manager_ = control ? control->getComponent<ApiManagement::QuonManager>() : nullptr;
    return manager_ != nullptr;
}

QuonSession::Startup QuonSession::start() {
    if (!load()) return Startup::TimedOut;
    // The front end hears LoadedEvent as a screen would.
    engine::GameObject* frontEnd = engine_->createGameObject("FrontEnd");
    // Inactive until Event is set, so the listener does not become active without one.
    frontEnd->setActive(false);
    auto* listener = frontEnd->addComponent<Generics::Events::GameEventListener>();
    listener->Event = manager_->LoadedEvent;
    listener->Response.addListener([this] { loaded_ = true; });
    frontEnd->setActive(true);
    // Ends on the loaded event, on the manager waiting for a network, or on the timeout. Loaded is
    // tested first below, so it wins if both hold.
    runUntil([this] { return loaded_ || manager_->waitingForNetwork(); });
    if (loaded_) return Startup::Loaded;
    return manager_->waitingForNetwork() ? Startup::WaitingForNetwork : Startup::TimedOut;
}

bool QuonSession::run(engine::Routine routine) {
    // Shared because the routine may still be running after a timeout, when this call's locals are
    // gone.
    auto done = std::make_shared<bool>(false);
    // The lambda captures nothing on purpose: a coroutine keeps its parameters in its own frame,
    // but captures would belong to the lambda object, which ends with this call.
    auto wrapper = [](engine::Routine inner, std::shared_ptr<bool> flag) -> engine::Routine {
        co_await std::move(inner);
        *flag = true;
    };
    manager_->startRoutine(wrapper(std::move(routine), done));
    // False means that the time ran out; the routine is not stopped by that.
    return runUntil([done] { return *done; });
}

bool QuonSession::runUntil(const std::function<bool()>& condition) {
    return engine_->runUntil(condition, options_.timeoutSeconds);
}

// Asks the server for the app's data once and turns the outcome into a sentence; nothing means
// that it answered with success.
std::optional<std::string> QuonSession::routeServerProblem() {
    const std::string url = AbstractRouteProvider::requestUrl(
        AbstractRouteProvider::API_GET_APP, AbstractRouteProvider::accessToken(), options_.bundle,
        platform::Localization::currentLanguageCode());
    auto request = engine::WebRequest::get(url);
    request->send();
    const bool answered = runUntil([&] { return request->result() != engine::WebRequestResult::InProgress; });
    // The URL carries the access token, so the messages use only its masked form.
    const std::string shown = RequestLog::masked(url);
    if (!answered) {
        // The request is still in progress here, so it is given up before returning.
        request->dispose();
        return fmt::format("the route server did not answer {} in time", shown);
    }
    switch (request->result()) {
        case engine::WebRequestResult::Success: return std::nullopt;
        // Here a server did answer, but with an error status; the default case covers the other
        // failures, such as no connection.
        case engine::WebRequestResult::ProtocolError:
            return fmt::format("the route server refused {}: {}", shown, request->error());
        default: return fmt::format("the route server cannot be reached at {}: {}", shown, request->error());
    }
}

}  // namespace quoncli
