#pragma once

#include <string>
#include <vector>

namespace platform {

// The social network's access token for the logged-in user. The user id serves the app
// as a password, so it is never logged.
struct SocialAccessToken {
    std::string userId;
    std::vector<std::string> permissions;
};

}  // namespace platform
