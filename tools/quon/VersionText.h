#pragma once

#include <string>

namespace quoncli {

// What quon --version prints: the project's version, the engine's, and the versions of the
// libraries it runs on (as loaded, where the library can tell; else as built against).
class VersionText {
public:
    static std::string text();
};

}  // namespace quoncli
