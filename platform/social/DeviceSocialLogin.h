#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/FramePump.h"
#include "platform/social/ISocialLogin.h"
#include "platform/social/SocialLoginScript.h"

namespace engine {
class Engine;
}

namespace platform {

// The device's social-login SDK, headless: its answers come from a SocialLoginScript.
// Attached to an engine it is one of the run loop's pumps, so every answer arrives at the
// start of a later frame: init and profile requests on the next one; a login covers the
// app on the next frame (hide callback with false) and answers on the frame after that
// (hide callback with true, then the result). Without an engine, collect() drives it.
//
// Only "/me" is answered, with the requested fields among id, name and email; any other
// request, a request without a login, and anything before init report an error.
class DeviceSocialLogin : public ISocialLogin, public engine::FramePump {
public:
    DeviceSocialLogin() = default;
    explicit DeviceSocialLogin(engine::Engine& engine);
    DeviceSocialLogin(const DeviceSocialLogin&) = delete;
    DeviceSocialLogin& operator=(const DeviceSocialLogin&) = delete;
    ~DeviceSocialLogin() override;

    const SocialLoginScript& script() const { return script_; }
    // Takes effect for the answers still to come; the attempt counters start again.
    void setScript(SocialLoginScript script);

    // What the app did, for whoever checks it.
    int activationCount() const { return activations_; }
    const std::vector<std::string>& lastPermissions() const { return lastPermissions_; }
    const std::vector<std::string>& requests() const { return requests_; }

    bool isInitialized() const override { return initialized_; }
    void init(InitCompleted onInitCompleted, HideApp onHideApp) override;
    void activateApp() override;

    bool isLoggedIn() const override { return token_.has_value(); }
    std::optional<SocialAccessToken> currentAccessToken() const override { return token_; }
    void logInWithReadPermissions(std::vector<std::string> permissions,
                                  std::function<void(const SocialLoginResult&)> callback) override;
    void logOut() override { token_.reset(); }

    void api(std::string query, SocialHttpMethod method,
             std::function<void(const SocialGraphResult&)> callback) override;

    void collect() override;
    void wait(std::chrono::nanoseconds maxWait) override;

private:
    void finishLogin(const std::vector<std::string>& permissions,
                     const std::function<void(const SocialLoginResult&)>& callback);
    SocialGraphResult answer(const std::string& query, SocialHttpMethod method);
    void later(std::function<void()> step);

    engine::Engine* engine_ = nullptr;
    SocialLoginScript script_;
    bool initialized_ = false;
    HideApp onHideApp_;
    std::optional<SocialAccessToken> token_;
    std::size_t loginAttempts_ = 0;
    std::size_t profileRequests_ = 0;
    int activations_ = 0;
    std::vector<std::string> lastPermissions_;
    std::vector<std::string> requests_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace platform
