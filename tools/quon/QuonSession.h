#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Routine.h"

namespace engine {
class Engine;
}
namespace ApiManagement {
class QuonManager;
}
class IRouteProvider;
class QuonContainer;

namespace quoncli {

class PopupPresenter;

// Where a run of the app takes its device and network from: the engine's settings, which
// the command line's flags and --set pairs override.
struct SessionOptions {
    static constexpr std::string_view BUNDLE_SETTING = "app.bundle_id";
    static constexpr std::string_view DEVICE_SETTING = "device.folder";
    static constexpr std::string_view NETWORK_SETTING = "device.network";
    static constexpr std::string_view PLATFORM_SETTING = "device.platform";
    static constexpr std::string_view TIMEOUT_SETTING = "quon.timeout";
    // The program the app's links go to (a browser, a dialler); none by default.
    static constexpr std::string_view URL_OPENER_SETTING = "device.url_opener";
    // "nl-NL", "en-US", "en-GB", "de-DE"; empty: invariant.
    static constexpr std::string_view CULTURE_SETTING = "device.culture";

    std::filesystem::path device;
    std::string bundle;
    engine::NetworkReachability network = engine::NetworkReachability::ViaLocalAreaNetwork;
    engine::RuntimePlatform platform = engine::RuntimePlatform::Android;
    double timeoutSeconds = 120.0;
    std::string urlOpener;

    // The options of the shared settings; nothing, with the reason, for a value that is
    // not one of the known texts.
    static std::optional<SessionOptions> fromSettings(std::string* error);
};

// One run of the app: an engine in real time on the device folder (the build's read-only
// assets installed in it), with the root scene (and so the app manager, whose enabling
// starts the start-up) and the popup presenter.
class QuonSession {
public:
    enum class Startup { Loaded, WaitingForNetwork, TimedOut };

    explicit QuonSession(SessionOptions options);
    ~QuonSession();
    QuonSession(const QuonSession&) = delete;
    QuonSession& operator=(const QuonSession&) = delete;

    // Loads the root scene, which starts the start-up; false when it has no app manager.
    bool load();
    // Loads, then runs until the container is filled, the manager waits for the network, or time is up.
    Startup start();
    // Runs the routine on the manager until it ends; false when time ran out.
    bool run(engine::Routine routine);
    // Runs until the condition holds; false when time ran out.
    bool runUntil(const std::function<bool()>& condition);
    // Sends the start-up's app lookup once more and says what went wrong with it, as the web
    // layer reports it, naming the URL with its token masked; nothing when the server
    // answered it.
    std::optional<std::string> routeServerProblem();

    engine::Engine& engine() { return *engine_; }
    ApiManagement::QuonManager& manager() { return *manager_; }
    QuonContainer& container();
    // The factory's current provider; null when there is none.
    IRouteProvider* provider() const;
    const SessionOptions& options() const { return options_; }
    // Answers the app's popups at the terminal; there from load() on.
    PopupPresenter& presenter() { return *presenter_; }

private:
    SessionOptions options_;
    std::unique_ptr<engine::Engine> engine_;
    ApiManagement::QuonManager* manager_ = nullptr;
    PopupPresenter* presenter_ = nullptr;
    bool loaded_ = false;
};

}  // namespace quoncli
