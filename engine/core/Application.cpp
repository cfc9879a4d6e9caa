/*
 * Sets up the device's folders, replays scripted network changes, screens links before they are
 * opened, and turns platform and reachability values to and from text. A script is sorted when it
 * is set and then used up from the front as time passes. A link is checked first, and only an
 * accepted one is recorded, handed to the opener and announced.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

Application::Application(std::filesystem::path deviceFolder) : device_(std::move(deviceFolder)) {
    std::error_code ec;
    for (const auto& dir : {persistentDataPath(), cachePath(), streamingAssetsPath()}) {
        // The error code form does not throw: a folder that fails is logged and construction goes
        // on.
        std::filesystem::create_directories(dir, ec);
        if (ec) Log::error("Cannot create device folder " + dir.string() + ": " + ec.message());
    }
}

void Application::scriptReachability(std::vector<std::pair<double, NetworkReachability>> changes) {
    // Replay looks only at the front entry, so the order by time is essential. Entries with equal
    // times may end up in either order.
    std::sort(changes.begin(), changes.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    script_ = std::move(changes);
}

void Application::applyReachabilityScript(double unscaledTime) {
    // Catches up after a long frame: with changes at 1 s and 3 s, a call at 5 s applies both and
    // the later one stands. Each is removed once applied, so a value set by hand afterwards holds
    // until the next change.
    while (!script_.empty() && script_.front().first <= unscaledTime) {
        reachability_ = script_.front().second;
        script_.erase(script_.begin());
    }
}

bool Application::openURL(const std::string& url) {
    if (const std::string why = UrlOpener::refusal(url); !why.empty()) {
        std::string shown = url;  // no control character reaches the log as such
        // The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be
        // negative and be replaced too.
        std::replace_if(shown.begin(), shown.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }, '?');
        Log::warning("Not opening the URL, " + why + ": " + shown);
        return false;
    }
    opened_.push_back(url);
    Log::info("Open URL: " + url);
    opener_.start(url);
    urlOpened.invoke(url);
    return true;
}

std::string Application::platformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Android: return "android";
        case RuntimePlatform::Editor: return "editor";
        case RuntimePlatform::Other: return "other";
    }
    return "other";
}

std::optional<NetworkReachability> Application::parseReachability(const std::string& text) {
    if (text == "none" || text == "offline") return NetworkReachability::NotReachable;
    if (text == "mobile" || text == "carrier") return NetworkReachability::ViaCarrierDataNetwork;
    if (text == "wifi" || text == "lan" || text == "local") return NetworkReachability::ViaLocalAreaNetwork;
    return std::nullopt;
}

}  // namespace engine
