#pragma once

#include <optional>
#include <string>

#include "platform/social/SocialAccessToken.h"

namespace platform {

// The answer to a login: the token when the user logged in, cancelled when the user closed
// the dialog, an error text when the login failed.
struct SocialLoginResult {
    std::optional<SocialAccessToken> accessToken;
    bool cancelled = false;
    std::string error;
};

}  // namespace platform
