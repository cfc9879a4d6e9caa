/*
 * Drives the app's start-up as a chain of routines and connects accounts and social login to the
 * same shared state. An applied language leads from CheckARCompat to Initialize and then
 * InitializeApp, where each routine starts the next and ends. Every handle goes into runRoutines_,
 * so beginRun can stop whichever link is active and drop the AR and network listeners that could
 * revive it. A failed lookup or loading step leaves only a network listener behind, and that
 * listener starts again at Initialize. The account methods pass UserAccounts a bundle of inputs
 * that reads and replaces the same app record and container.
 */
#include "app/state/QuonManager.h"

#include <utility>

#include "app/route/accounts/AbstractUserProvider.h"
#include "app/route/providers/AbstractRouteProvider.h"
#include "app/route/records/AppHolder.h"
#include "app/route/records/OptionalFeature.h"
#include "app/route/records/QuonApp.h"
#include "app/route/records/RouteHolder.h"
#include "app/shared/LoadingManagers.h"
#include "app/route/records/RouteObject.h"
#include "app/route/providers/RouteProviderFactory.h"
#include "app/route/records/User.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/Preferences.h"
#include "networkingcore/DownloadManager.h"
#include "platform/ar/ARFramework.h"
#include "platform/l10n/LanguageSourceComponent.h"
#include "platform/l10n/Localization.h"
#include "platform/social/SocialLogin.h"

// Routines are built before they are awaited: GCC 12 destroys a lambda converted to a
// std::function argument twice when the call sits inside the co_await expression.

namespace ApiManagement {

namespace {

using ARP = AbstractRouteProvider;

void logLine(std::string_view text) { engine::Log::info(std::string(QuonManager::LOG_TAG) + " " + std::string(text)); }
void logFailure(std::string_view text) {
    engine::Log::warning(std::string(QuonManager::LOG_TAG) + " " + std::string(text));
}

// The stored login lives under the login request format itself, unfilled.
std::string storedLoginKey() { return std::string(ARP::API_LOGIN); }

}  // namespace

// Copies only the public fields, and the shared pointers keep pointing at the same records and
// events. Run handles, listener ids and the network wait start empty, because a copied id would
// let the copy's destructor remove a listener that belongs to the original.
QuonManager::QuonManager(const QuonManager& other)
    : ComponentOf(other),
      m_DownloadManager(other.m_DownloadManager),
      app(other.app),
      container(other.container),
      LoadedEvent(other.LoadedEvent),
      LoggedInEvent(other.LoggedInEvent),
      OnPop(other.OnPop),
      OnPopCompleted(other.OnPopCompleted),
      OnPreloadScene(other.OnPreloadScene),
      ProgressFloat(other.ProgressFloat),
      RouteProgressFloat(other.RouteProgressFloat),
      ImagesFloat(other.ImagesFloat),
      data(other.data),
      defaultTranslation(other.defaultTranslation),
      m_Session(other.m_Session) {}

QuonManager::~QuonManager() {
    // The language listener captures a plain this, so it must be gone before the object is. The AR
    // and network listeners hold a Ref and check it first.
    if (languageListener_) platform::Localization::onLanguageApplied().removeListener(languageListener_);
    stopWaitingForARState();
    stopWaitingForNetwork();
}

std::string QuonManager::apiUrl() { return ARP::apiUrl(); }
std::string QuonManager::accessToken() { return ARP::accessToken(); }

// --- enabling and the language notification -----------------------------------------

// The first screen waits for every manager that woke to report that it finished loading.
void QuonManager::awake() { LoadingManagers::add(engine()); }

void QuonManager::onEnable() {
    // Cleared before the restore, so that without a stored login no user from an earlier enable
    // stays in the container.
    if (container) container->u = nullptr;
    m_DownloadManager = getComponent<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager>();
    // The restore runs to its end inside this call, callback included, so the user is in place
    // before the language below starts a run that passes it to the provider.
    attemptRestoreLogin([this](bool) {
        if (container && container->u) engine::Log::info(container->u->email + " logged in.");
    });
    engine().time().targetFrameRate = TARGET_FRAME_RATE;

    // On a later enable the SDK may already be initialized and then only needs activating.
    // Otherwise its callbacks may arrive after this manager is gone, which is why they hold a Ref
    // and test it.
    auto& social = platform::SocialLogin::sdk();
    if (social.isInitialized()) {
        social.activateApp();
    } else {
        engine::Ref<QuonManager> self(this);
        social.init([self] { if (self) self->OnInitComplete(); },
                    [self](bool shown) { if (self) self->OnHideUnity(shown); });
    }

    // The listener has to be in place before the language is set, since the notification for that
    // language is what starts the first run. The id check keeps a second enable from adding a
    // second listener, which would begin every run twice.
    if (!languageListener_) {
        languageListener_ = platform::Localization::onLanguageApplied().addListener([this] { onLanguageApplied(); });
    }
    platform::Localization::setLanguageAndCode(std::string(LANGUAGE_NAME), std::string(LANGUAGE_CODE), true, false);
}

void QuonManager::onDisable() {
    // A disabled manager no longer follows the language; a run under way goes on, as
    // routines do on a disabled component, and the next run still stops it.
    if (languageListener_) platform::Localization::onLanguageApplied().removeListener(languageListener_);
    // Zero stands for no listener: onEnable adds a new one only when it finds zero, and the
    // destructor then has nothing to remove.
    languageListener_ = 0;
}

void QuonManager::onLanguageApplied() {
    engine::Scene* active = engine().scenes().activeScene();
    // In the map scene a language change only raises OnPop and leaves any run under way untouched.
    // Without an active scene the start-up runs as usual.
    if (active && active->name() == MAP_SCENE) {
        if (OnPop) OnPop->Raise();
        return;
    }
    beginRun();
    startRunRoutine(CheckARCompat());
}

// --- runs -------------------------------------------------------------------------------

void QuonManager::beginRun() {
    // Stopping the routines is not enough, because a run can also be parked in a listener with no
    // routine alive. Both waits are dropped too, or an old AR or network event could start a
    // second chain beside the new one.
    auto& scheduler = engine().routines();
    for (const auto& handle : runRoutines_) scheduler.stop(handle);
    runRoutines_.clear();
    stopWaitingForARState();
    stopWaitingForNetwork();
}

void QuonManager::stopWaitingForNetwork() {
    // The id is valid only for the event it was added to, so the removal goes through the
    // remembered event and not the factory's present one. If that event no longer exists, only the
    // fields are reset.
    if (auto event = networkEvent_.lock(); event && networkListener_) event->removeListener(networkListener_);
    networkEvent_.reset();
    networkListener_ = 0;
    waitingForNetwork_ = false;
}

void QuonManager::startRunRoutine(engine::Routine routine) {
    // On an inactive object the routine is dropped without being started, and the chain ends
    // there.
    if (!gameObject()->activeInHierarchy()) return;
    auto& scheduler = engine().routines();
    // Finished links are cleared out here so the list stays short. A routine that starts its
    // successor is still running at this point, so for a moment both handles are listed and
    // beginRun would stop both.
    std::erase_if(runRoutines_, [&](const auto& h) { return !scheduler.isRunning(h); });
    const engine::RoutineHandle handle = startRoutine(std::move(routine));
    // A routine that already finished during its start has nothing left to stop and is not
    // recorded.
    if (handle && scheduler.isRunning(handle)) runRoutines_.push_back(handle);
}

bool QuonManager::startupRunning() const {
    // While waiting for an AR state change no routine is alive, so the listener alone marks the
    // run as active. A wait for the network does not count here; waitingForNetwork reports that.
    if (arStateListener_) return true;
    auto& scheduler = engine().routines();
    for (const auto& handle : runRoutines_) {
        if (scheduler.isRunning(handle)) return true;
    }
    return false;
}

void QuonManager::stopWaitingForARState() {
    if (!arStateListener_) return;
    platform::ARFramework::session().stateChanged().removeListener(arStateListener_);
    arStateListener_ = 0;
}

IRouteProvider* QuonManager::provider() {
    RouteProviderFactory* factory = RouteProviderFactory::Instance.get();
    return factory ? factory->Provider() : nullptr;
}

platform::LanguageSource& QuonManager::languageSource() {
    if (data) {
        if (auto* carrier = data->getComponent<platform::LanguageSourceComponent>()) return carrier->source();
    }
    return ownSource_;
}

// --- the AR compatibility check -------------------------------------------------------------

engine::Routine QuonManager::CheckARCompat() {
    mode = CompatMode::ARFoundation;
    // A stored 1 skips the AR check and selects Vuforia at once; with nothing stored the default 0
    // lets the check go on.
    if (engine::Preferences::of(engine()).getInt(std::string(FORCE_LEGACY_KEY), 0) == 1) {
        mode = CompatMode::Vuforia;
        co_await engine::NextFrame{};
        startRunRoutine(Initialize());
        co_return;
    }
    if (engine().application().isEditor()) {
        co_await engine::NextFrame{};
        mode = CompatMode::ARFoundation;
        startRunRoutine(Initialize());
        co_return;
    }
    auto& ar = platform::ARFramework::session();
    co_await ar.checkAvailability();
    const platform::ARSessionState state = ar.state();
    engine::Log::info("ARSystemState: " + std::string(platform::toString(state)));
    // This depends on the order in which the states are declared: every state after Installing
    // counts as AR being available.
    if (state > platform::ARSessionState::Installing) {
        mode = CompatMode::ARFoundation;
        co_await engine::NextFrame{};
        startRunRoutine(Initialize());
    } else if (state == platform::ARSessionState::NeedsInstall) {
        co_await ar.install();
        // The result of the install is not read here. The whole check runs again and judges the
        // new state.
        startRunRoutine(CheckARCompat());
    } else if (state == platform::ARSessionState::Unsupported) {
        mode = CompatMode::Vuforia;
        co_await engine::NextFrame{};
        startRunRoutine(Initialize());
    } else {
        // The state is not settled yet, so this routine ends and the run lives on in the listener
        // alone. Any earlier listener goes first, so there is never more than one.
        stopWaitingForARState();
        arStateListener_ = ar.stateChanged().addListener(
            [self = engine::Ref<QuonManager>(this)](const platform::ARSessionStateChangedEventArgs& args) {
                if (self) self->StatusChanged(args);
            });
    }
}

void QuonManager::StatusChanged(const platform::ARSessionStateChangedEventArgs&) {
    // Removed before the check restarts, so one state change gives one new check. The check adds a
    // listener again if the state is still unsettled. This continues the same run, hence no
    // beginRun.
    stopWaitingForARState();
    startRunRoutine(CheckARCompat());
}

// --- the app lookup and the start-up steps ---------------------------------------------------

engine::Routine QuonManager::Initialize() {
    if (engine().application().platform() == engine::RuntimePlatform::Android) co_await engine::WaitSeconds{1.0};
    // A route server that cannot be reached makes the factory choose the stored copies;
    // its first probe is waited for, so such a start-up runs offline instead of waiting.
    const engine::WaitUntil serverChecked{[] {
        // Without a factory there is no probe to wait for. The wait ends and the missing provider
        // is reported below.
        RouteProviderFactory* factory = RouteProviderFactory::Instance.get();
        return factory == nullptr || factory->serverChecked();
    }};
    co_await serverChecked;
    std::shared_ptr<AppHolder> received;
    bool ok = false;
    if (IRouteProvider* p = provider()) {
        // The callback writes to locals of this routine, which stay alive while the lookup is
        // awaited. Success without a holder counts as failure, and if the callback is never called
        // ok stays false.
        engine::Routine lookup =
            p->getApp(engine().application().identifier(), [&](bool success, std::shared_ptr<AppHolder> holder) {
                ok = success && holder;
                received = std::move(holder);
            });
        co_await lookup;
    } else {
        logFailure("No route provider to look the app up with");
    }
    if (ok) {
        logLine("App " + std::to_string(received->app.id) + " found");
        startRunRoutine(InitializeApp(std::move(received)));
    } else {
        logFailure("Couldn't get the app; waiting for the network");
        // This run ends here; the network event begins a new one.
        InitializeOnNetwork();
    }
}

engine::Routine QuonManager::InitializeApp(std::shared_ptr<AppHolder> appHolder) {
    bool needsInternet = false;
    // This run's own record: a later run replaces app, never the record this one fills.
    auto run = std::make_shared<QuonApp>(std::move(appHolder->app));
    run->tutorials = std::move(appHolder->tutorials);
    run->optional_features = std::move(appHolder->optional_features);
    run->app_languages = std::move(appHolder->app_languages);
    run->retailers.clear();
    // Set before the loading steps, so whoever reads app during start-up can see a partly filled
    // record. The container receives it only after the last step.
    app = run;

    // Builds the callback for one step, which reports failure by setting the flag all steps share.
    // An abort outweighs success: ok true with aborted true logs "failed (aborted)" and sets
    // needsInternet.
    auto batchOutcome = [&needsInternet](std::string_view step) {
        return [&needsInternet, step](bool ok, bool aborted) {
            if (ok && !aborted) {
                logLine(std::string(step) + " loaded");
            } else {
                logFailure(std::string(step) + " failed" + (aborted ? " (aborted)" : ""));
                needsInternet = true;
            }
        };
    };
    // Each step asks the factory anew, so a change of network mid-way moves to the other provider.
    auto current = [&needsInternet]() -> IRouteProvider* {
        IRouteProvider* p = provider();
        if (!p) {
            logFailure("No route provider");
            needsInternet = true;
        }
        return p;
    };
    // Called after each step so that no later step runs on incomplete data. If the routes fail,
    // for example, the flag is set, the network wait begins and the starting points are never
    // requested.
    auto stopForNetwork = [&]() {
        if (!needsInternet) return false;
        InitializeOnNetwork();
        return true;
    };

    if (IRouteProvider* p = current()) {
        engine::Routine step = p->getAppImages(*run, batchOutcome("App images"), {});
        co_await step;
    }
    if (stopForNetwork()) co_return;
    if (IRouteProvider* p = current()) {
        engine::Routine step = p->getThemesAndTranslations(*run, languageSource(), defaultTranslation,
                                                           batchOutcome("Themes"), container ? container->u.get() : nullptr);
        co_await step;
    }
    if (stopForNetwork()) co_return;
    if (IRouteProvider* p = current()) {
        engine::Routine step = p->getRoutes(*run, batchOutcome("Routes"), container ? container->u.get() : nullptr);
        co_await step;
    }
    if (stopForNetwork()) co_return;
    if (IRouteProvider* p = current()) {
        // For the app with id 8 a failure or abort is logged but the flag stays false, so the POIs
        // are loaded next. For other ids the same result ends the run.
        engine::Routine step = p->getStartingPoints(*run, [&needsInternet, id = run->id](bool ok, bool aborted) {
            if (ok && !aborted) {
                logLine("Starting points loaded");
            } else if (id == APP_WITHOUT_STARTINGPOINTS) {
                logFailure("Starting points failed; this app starts without them");
            } else {
                logFailure("Starting points failed");
                needsInternet = true;
            }
        });
        co_await step;
    }
    if (stopForNetwork()) co_return;
    if (IRouteProvider* p = current()) {
        engine::Routine step = p->getAppPois(*run, [&needsInternet](bool ok) {
            if (ok) {
                logLine("App POIs loaded");
            } else {
                logFailure("App POIs failed");
                needsInternet = true;
            }
        });
        co_await step;
    }
    if (stopForNetwork()) co_return;
    // An app without this feature skips the step, and its retailers remain the empty list set
    // above.
    if (run->HasFeature(OptionalFeature::RETAILERS)) {
        if (IRouteProvider* p = current()) {
            engine::Routine step = p->getRetailers(*run, batchOutcome("Retailers"));
            co_await step;
        }
        if (stopForNetwork()) co_return;
    }
    if (run->HasFeature(OptionalFeature::EVENTS)) {
        if (IRouteProvider* p = current()) {
            engine::Routine step = p->getEvents(*run, batchOutcome("Events"));
            co_await step;
        }
        if (stopForNetwork()) co_return;
    }
    if (IRouteProvider* p = current()) {
        // The callback keeps its own share of the variable. The percentage is passed on unscaled,
        // so 45 becomes 45.0 and not 0.45.
        engine::Routine step = p->getImages(*run, batchOutcome("Images"), [images = ImagesFloat](int percentage) {
            if (images) images->SetValue(static_cast<float>(percentage));
        });
        co_await step;
    }
    if (stopForNetwork()) co_return;

    // The container is filled before the event is raised, so that listeners of LoadedEvent find
    // the new app there.
    if (container) container->fromQuonApp(run);
    logLine("Start-up complete");
    if (LoadedEvent) LoadedEvent->Raise();
}

void QuonManager::InitializeOnNetwork() {
    stopWaitingForNetwork();
    waitingForNetwork_ = true;
    engine::Ref<QuonManager> self(this);
    // A local share keeps the event alive while the listener is added, even if the factory swaps
    // its own. The listener holds it weakly, because an event owning a listener that owns the
    // event would never be freed.
    auto event = RouteProviderFactory::OnNetworkStateChanged;
    networkEvent_ = event;
    networkListener_ = event->addListener([self, weakEvent = std::weak_ptr<engine::Event<>>(event)] {
        // The event is cleared first so that one change starts one run; beginRun then resets the
        // stored id and the waiting flag. The AR check is not repeated, as mode was already
        // chosen.
        if (auto e = weakEvent.lock()) e->removeAllListeners();
        if (!self) return;
        self->beginRun();
        self->startRunRoutine(self->Initialize());
    });
}

void QuonManager::Reinitialize() {
    engine::Scene* active = engine().scenes().activeScene();
    if (!active || active->name() != SPLASH_SCENE) return;
    beginRun();
    startRunRoutine(Initialize());
}

// --- accounts ---------------------------------------------------------------------------------

void QuonManager::raiseLoggedIn(bool value) const {
    if (LoggedInEvent) LoggedInEvent->RaiseWithBoolean(value);
}

void QuonManager::attemptRestoreLogin(std::function<void(bool)> onSuccess) {
    auto& prefs = engine::Preferences::of(engine());
    const std::string stored = prefs.getString(storedLoginKey());
    if (stored.empty()) return;
    auto user = std::make_shared<User>(engine::JsonUtility::FromJson<User>(stored).value_or(User{}));
    // The routes are stored per user id, so the user has to be read first. Routes that cannot be
    // parsed are skipped and the login is still restored.
    const std::string routes = prefs.getString(AbstractUserProvider::storedUserRoutesKey(user->userid));
    if (!routes.empty()) {
        if (auto holder = engine::JsonUtility::FromJson<RouteHolder>(routes)) user->setRoutes(std::move(holder->routes));
    }
    // The container gets the user before the callback and the event, since onEnable's callback
    // looks for the user there.
    if (container) container->setUser(user);
    if (onSuccess) onSuccess(true);
    raiseLoggedIn(true);
}

UserAccounts::Inputs QuonManager::accountInputs() {
    engine::Ref<QuonManager> self(this);
    UserAccounts::Inputs in;
    // Passed as a function so that an account routine gets the record that is current when it
    // asks, even if a new run replaced app in the meantime. The language source and the other
    // fields are fixed at the time of the call.
    in.app = [self]() { return self ? self->app : nullptr; };
    in.languageSource = &languageSource();
    in.defaultTranslation = defaultTranslation;
    in.container = container;
    in.loggedInEvent = LoggedInEvent;
    in.replaceApp = [self](std::shared_ptr<QuonApp> reloaded) {
        if (!self) return;
        // The manager and the container are switched together so both refer to the same record.
        self->app = reloaded;
        if (self->container) self->container->replaceApp(std::move(reloaded));
    };
    in.owner = this;
    return in;
}

engine::Routine QuonManager::attemptLogin(std::string email, std::string password, FailedHandler failedHandler,
                                          LoginHandler successHandler) {
    // The routine goes to the caller and not into runRoutines_, so a new start-up run does not
    // stop a login in progress. The same holds for registration and password reset.
    return UserAccounts::login(accountInputs(), std::move(email), std::move(password), std::move(failedHandler),
                               std::move(successHandler));
}

engine::Routine QuonManager::attemptRegistration(std::string email, std::string password,
                                                 std::string password_confirmation, bool isFacebook,
                                                 FailedHandler failedHandler, RegistrationHandler successHandler) {
    return UserAccounts::registration(accountInputs(), std::move(email), std::move(password),
                                      std::move(password_confirmation), isFacebook, std::move(failedHandler),
                                      std::move(successHandler));
}

engine::Routine QuonManager::attemptPasswordReset(std::string email, LoginHandler handler) {
    return UserAccounts::passwordReset(accountInputs(), std::move(email), std::move(handler));
}

void QuonManager::attemptLogout() {
    engine::Preferences::of(engine()).setString(storedLoginKey(), "");
    if (container) container->setUser(nullptr);
}

void QuonManager::deleteRouteDependencies(RouteObject& r, std::function<void()> onComplete) {
    if (container) r.DeleteKeepingShared(*container->serverApp);
    else r.Delete();
    // Called before this method returns, not in a later frame.
    if (onComplete) onComplete();
}

// --- the social-login SDK ----------------------------------------------------------------------

void QuonManager::OnInitComplete() {
    auto& social = platform::SocialLogin::sdk();
    // The callback carries no result, so success is read from the SDK itself.
    if (social.isInitialized()) {
        social.activateApp();
    } else {
        logFailure("Failed to initialize the social-login SDK");
    }
}

// A scale of 0 halts scaled game time while the game is hidden, and 1 lets it run again.
void QuonManager::OnHideUnity(bool isGameShown) { engine().time().timeScale = isGameShown ? 1.0f : 0.0f; }

}  // namespace ApiManagement
