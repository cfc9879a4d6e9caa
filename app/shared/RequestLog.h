#pragma once

#include <string>
#include <string_view>

// Request URLs as they may go to the log: the access token is a secret of the deployment,
// so its value is masked. URLs that carry a password (login, registration) are not logged
// at all.
class RequestLog {
public:
    static constexpr std::string_view MASK = "***";
    // The URL with the value of every "access_token" query parameter replaced by MASK.
    static std::string masked(std::string_view url);
};
