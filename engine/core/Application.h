#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/UrlOpener.h"

namespace engine {

enum class RuntimePlatform { Android, Editor, Other };

enum class NetworkReachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// The device the app believes it runs on. The device is a folder:
//   <device>/files     persistent data (downloaded files mirror their URLs here)
//   <device>/prefs.db  the preference store
//   <device>/cache     the content-package cache
//   <device>/assets    the read-only assets of the build
//   <device>/partial   downloads under way (no URL path can name a file here)
class Application {
public:
    explicit Application(std::filesystem::path deviceFolder);

    const std::filesystem::path& deviceFolder() const { return device_; }
    std::filesystem::path persistentDataPath() const { return device_ / "files"; }
    std::filesystem::path preferencesFile() const { return device_ / "prefs.db"; }
    std::filesystem::path cachePath() const { return device_ / "cache"; }
    std::filesystem::path streamingAssetsPath() const { return device_ / "assets"; }
    std::filesystem::path partialDownloadsPath() const { return device_ / "partial"; }

    RuntimePlatform platform() const { return platform_; }
    void setPlatform(RuntimePlatform platform) { platform_ = platform; }
    bool isEditor() const { return platform_ == RuntimePlatform::Editor; }

    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string bundleId) { identifier_ = std::move(bundleId); }
    const std::string& version() const { return version_; }
    void setVersion(std::string version) { version_ = std::move(version); }

    NetworkReachability internetReachability() const { return reachability_; }
    void setInternetReachability(NetworkReachability reachability) { reachability_ = reachability; }
    // A script of reachability changes at given unscaled times, applied by the run loop.
    void scriptReachability(std::vector<std::pair<double, NetworkReachability>> changes);
    void applyReachabilityScript(double unscaledTime);

    // Opens a URL in the system: an http, https or tel link is recorded, announced and,
    // when an opener program is set (the front end sets the setting device.url_opener),
    // handed to it as its one argument; anything else is logged and refused (false).
    bool openURL(const std::string& url);
    const std::vector<std::string>& openedURLs() const { return opened_; }
    Event<const std::string&> urlOpened;
    UrlOpener& urlOpener() { return opener_; }

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    static std::string platformName(RuntimePlatform platform);
    static std::optional<NetworkReachability> parseReachability(const std::string& text);

private:
    std::filesystem::path device_;
    RuntimePlatform platform_ = RuntimePlatform::Android;
    std::string identifier_ = "com.quon.sample";
    std::string version_ = "1.0.0";
    NetworkReachability reachability_ = NetworkReachability::ViaLocalAreaNetwork;
    std::vector<std::pair<double, NetworkReachability>> script_;
    std::vector<std::string> opened_;
    UrlOpener opener_;
    bool quitRequested_ = false;
};

}  // namespace engine
