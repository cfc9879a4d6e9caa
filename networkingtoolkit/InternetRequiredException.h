#pragma once

#include <exception>

namespace RerivavOveda::NetworkingToolkit::Providers {

// Thrown by the offline provider when asked to download: callers check the provider kind
// first. Thrown inside a routine it ends that routine only (the engine logs it).
class InternetRequiredException : public std::exception {
public:
    const char* what() const noexcept override { return "Internet connection required"; }
};

}  // namespace RerivavOveda::NetworkingToolkit::Providers
