#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/route/accounts/UserAccounts.h"
#include "app/shared/FloatVariable.h"
#include "app/shared/GameEvent.h"
#include "app/state/CompatMode.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "platform/ar/ARSessionState.h"
#include "platform/l10n/LanguageSource.h"

class IRouteProvider;
class QuonApp;
class QuonContainer;
class RouteObject;
struct AppHolder;
struct User;

namespace RerivavOveda::NetworkingCore::DownloadManagement {
class DownloadManager;
}

namespace ApiManagement {

// The route app's manager, on the "GameControl" object of the root scene. Enabling it
// restores a stored login, starts the social-login SDK and applies Dutch; every applied
// language (outside the map) then runs the start-up: the AR check, the app lookup by
// bundle identifier and the ordered loading steps, each through the provider the factory
// offers at that moment. A completed run fills the container and raises LoadedEvent; a run
// that lacks the network waits for it to return and starts over.
//
// One run at a time: a run that begins while another is under way (a language applied
// during start-up) stops the earlier run's routines first, so an older run can never fill
// the container after a newer one.
class QuonManager : public engine::ComponentOf<QuonManager> {
public:
    static constexpr std::string_view LOG_TAG = "[QuonManager]";
    static constexpr std::string_view FORCE_LEGACY_KEY = "force_legacy";
    static constexpr std::string_view SPLASH_SCENE = "SplashScene";
    static constexpr std::string_view MAP_SCENE = "ZoomableMap";
    static constexpr std::string_view LANGUAGE_NAME = "Nederlands";
    static constexpr std::string_view LANGUAGE_CODE = "nl";
    static constexpr int TARGET_FRAME_RATE = 60;
    // The one client app that starts without its starting points.
    static constexpr int APP_WITHOUT_STARTINGPOINTS = 8;

    using FailedHandler = std::function<void(const std::string& message)>;
    using LoginHandler = std::function<void(bool success)>;
    using RegistrationHandler = std::function<void(const User& user)>;

    // The AR technology chosen by the last compatibility check.
    static inline CompatMode mode = CompatMode::ARFoundation;

    // The route server's settings, shared with the route providers.
    static std::string apiUrl();
    static std::string accessToken();

    engine::Ref<RerivavOveda::NetworkingCore::DownloadManagement::DownloadManager> m_DownloadManager;
    // The app record of the current start-up; a new record per run.
    std::shared_ptr<QuonApp> app;
    std::shared_ptr<QuonContainer> container;
    std::shared_ptr<Generics::Events::GameEvent> LoadedEvent;
    std::shared_ptr<Generics::Events::GameEvent> LoggedInEvent;
    std::shared_ptr<Generics::Events::GameEvent> OnPop;
    std::shared_ptr<Generics::Events::GameEvent> OnPopCompleted;
    std::shared_ptr<Generics::Events::GameEvent> OnPreloadScene;
    std::shared_ptr<Generics::Variables::FloatVariable> ProgressFloat;
    std::shared_ptr<Generics::Variables::FloatVariable> RouteProgressFloat;
    std::shared_ptr<Generics::Variables::FloatVariable> ImagesFloat;
    // Carries the language source (a platform::LanguageSourceComponent) translations go to.
    engine::Ref<engine::GameObject> data;
    // The built-in translation: a flat JSON object of term -> Dutch text.
    std::string defaultTranslation;
    // Set in the scene; the AR scenes use it.
    engine::Ref<engine::Component> m_Session;

    QuonManager() = default;
    QuonManager(const QuonManager& other);
    ~QuonManager() override;

    void attemptRestoreLogin(std::function<void(bool)> onSuccess);
    engine::Routine CheckARCompat();
    void StatusChanged(const platform::ARSessionStateChangedEventArgs& args);
    engine::Routine Initialize();
    engine::Routine InitializeApp(std::shared_ptr<AppHolder> appHolder);
    void InitializeOnNetwork();
    // Bound in the scene: starts the app lookup again, in the splash scene only.
    void Reinitialize();

    engine::Routine attemptLogin(std::string email, std::string password, FailedHandler failedHandler,
                                 LoginHandler successHandler);
    engine::Routine attemptRegistration(std::string email, std::string password, std::string password_confirmation,
                                        bool isFacebook, FailedHandler failedHandler,
                                        RegistrationHandler successHandler);
    engine::Routine attemptPasswordReset(std::string email, LoginHandler handler);
    void attemptLogout();
    // Deletes the route's files but those the container's app still needs, then calls onComplete.
    void deleteRouteDependencies(RouteObject& r, std::function<void()> onComplete);

    // The social-login SDK's callbacks.
    void OnInitComplete();
    void OnHideUnity(bool isGameShown);

    // The language source translations are loaded into: the one on data, else our own.
    platform::LanguageSource& languageSource();
    // True while a start-up run has routines running or is waiting for the AR framework.
    bool startupRunning() const;
    // True once a run has ended waiting for the network to return, until the next run begins.
    bool waitingForNetwork() const { return waitingForNetwork_; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void onLanguageApplied();
    // Ends the routines of the run under way; the next routine started is the new run's.
    void beginRun();
    void startRunRoutine(engine::Routine routine);
    void stopWaitingForARState();
    // Takes the network listener of an earlier run off the factory's event.
    void stopWaitingForNetwork();
    static IRouteProvider* provider();
    // The account routines' inputs: this manager's app record, language source, default
    // translation, container and event; a login's reload becomes app and the container's
    // record (replaceApp).
    UserAccounts::Inputs accountInputs();
    void raiseLoggedIn(bool value) const;

    std::vector<engine::RoutineHandle> runRoutines_;
    engine::ListenerId languageListener_ = 0;
    engine::ListenerId arStateListener_ = 0;
    platform::LanguageSource ownSource_;
    bool waitingForNetwork_ = false;
    // The event the network listener was added to (the factory may replace it) and its id.
    std::weak_ptr<engine::Event<>> networkEvent_;
    engine::ListenerId networkListener_ = 0;
};

}  // namespace ApiManagement
