#pragma once

#include <map>
#include <string>

namespace platform {

// The answer to a graph request: the fields of the reply by name, or an error text.
struct SocialGraphResult {
    std::map<std::string, std::string> resultDictionary;
    std::string error;
};

}  // namespace platform
