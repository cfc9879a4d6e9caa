#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/social/SocialAccessToken.h"
#include "platform/social/SocialGraphResult.h"
#include "platform/social/SocialLoginResult.h"

namespace platform {

enum class SocialHttpMethod { Get, Post, Delete };

// The social-login SDK as the app uses it: initialise it, report the app as activated, log
// in with read permissions and ask for the user's profile. Every callback is called once,
// on the engine's thread, on a later frame; callers whose owner may be gone by then
// capture an engine::Ref rather than a plain pointer.
class ISocialLogin {
public:
    using InitCompleted = std::function<void()>;
    // Called with false when the SDK's own screens cover the app, with true when they are gone.
    using HideApp = std::function<void(bool isAppShown)>;

    virtual ~ISocialLogin() = default;

    virtual bool isInitialized() const = 0;
    // onInitCompleted is called when the SDK has tried; isInitialized() then tells the outcome.
    virtual void init(InitCompleted onInitCompleted, HideApp onHideApp) = 0;
    virtual void activateApp() = 0;

    virtual bool isLoggedIn() const = 0;
    virtual std::optional<SocialAccessToken> currentAccessToken() const = 0;
    virtual void logInWithReadPermissions(std::vector<std::string> permissions,
                                          std::function<void(const SocialLoginResult&)> callback) = 0;
    virtual void logOut() = 0;

    // A graph request such as "/me?fields=name,email".
    virtual void api(std::string query, SocialHttpMethod method,
                     std::function<void(const SocialGraphResult&)> callback) = 0;
};

}  // namespace platform
