#include "app/shared/ThingDisabler.h"

#include <random>

#include "app/shared/Thing.h"
#include "engine/core/GameObject.h"

namespace Generics::Sets {

namespace {

std::mt19937& randomEngine() {
    static std::mt19937 engine{std::random_device{}()};
    return engine;
}

void deactivate(Thing* thing) {
    if (thing && thing->gameObject()) thing->gameObject()->setActive(false);
}

}  // namespace

void ThingDisabler::DisableAll() {
    if (!Set) return;
    // Backwards, since each deactivation removes its thing. One object may carry several
    // things (or parent other things), so more than one can leave at a time: the index is
    // pulled back inside the list before each step.
    auto& items = Set->Items;
    for (auto i = static_cast<std::ptrdiff_t>(items.size()) - 1; i >= 0; --i) {
        if (i >= static_cast<std::ptrdiff_t>(items.size())) {
            i = static_cast<std::ptrdiff_t>(items.size());
            continue;
        }
        deactivate(items[static_cast<std::size_t>(i)]);
    }
}

void ThingDisabler::DisableRandom() {
    if (!Set || Set->Items.empty()) return;
    std::uniform_int_distribution<std::size_t> pick(0, Set->Items.size() - 1);
    deactivate(Set->Items[pick(randomEngine())]);
}

}  // namespace Generics::Sets
