#pragma once

#include <string_view>

namespace RerivavOveda::PlaceablesToolkit {

// Whether a callback is dropped after its first call or stays registered.
enum class SubscriptionType : int { OneShot = 0, Persistent = 1 };

constexpr std::string_view toString(SubscriptionType type) {
    return type == SubscriptionType::OneShot ? "OneShot" : "Persistent";
}

}  // namespace RerivavOveda::PlaceablesToolkit
