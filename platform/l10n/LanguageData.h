#pragma once

#include <string>

namespace platform {

// A language of a language source: its name as the translations know it ("Nederlands"),
// its code ("nl") and whether it is offered.
struct LanguageData {
    std::string name;
    std::string code;
    bool enabled = true;
};

}  // namespace platform
