/*
 * Treats the active child toggles as page indicators, the n-th toggle standing for page n.
 * bindNewToggles attaches one listener to each toggle it has not met, and a tap goes to the scroll
 * snap, or straight to setCurrentPage when there is none. The snap calls setCurrentPage in turn,
 * which sets toggles without notifying, so the two do not loop.
 */
#include "engine/ui/PaginationManager.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/Toggle.h"

namespace engine {

std::vector<Toggle*> PaginationManager::toggles() const {
    std::vector<Toggle*> out;
    for (Transform* child : transform().children()) {
        GameObject& go = child->gameObject();
        if (go.isPendingDestroy() || !go.activeSelf()) continue;
        if (Toggle* toggle = go.getComponent<Toggle>()) out.push_back(toggle);
    }
    return out;
}

void PaginationManager::setCurrentPage(int page) {
    bindNewToggles();
    const auto all = toggles();
    // A page without a toggle turns them all off.
    for (std::size_t i = 0; i < all.size(); ++i) all[i]->setIsOnWithoutNotify(static_cast<int>(i) == page);
}

void PaginationManager::clear() {
    // Collected first because destroying a child changes the list being walked.
    std::vector<GameObject*> children;
    for (Transform* child : transform().children()) children.push_back(&child->gameObject());
    for (GameObject* child : children) engine().destroyImmediate(child);
    bound_.clear();
}

void PaginationManager::lateUpdate() { bindNewToggles(); }

void PaginationManager::bindNewToggles() {
    // Drops entries whose toggle is gone; the rest stay, so no toggle gets a second listener.
    std::erase_if(bound_, [](const Ref<Toggle>& t) { return !t; });
    for (Toggle* toggle : toggles()) {
        const bool known = std::any_of(bound_.begin(), bound_.end(), [toggle](const Ref<Toggle>& t) { return t.get() == toggle; });
        if (known) continue;
        bound_.emplace_back(toggle);
        Ref<Toggle> self(toggle);
        Ref<PaginationManager> manager(this);
        toggle->onValueChanged.addListener([self, manager](bool on) {
            // The listener can outlive the manager, so it holds references and checks them.
            if (!manager || !self) return;
            const auto all = manager->toggles();
            // The page is looked up at tap time, so it stays right after toggles are added,
            // removed or reordered.
            const auto at = std::find(all.begin(), all.end(), self.get());
            if (at == all.end()) return;
            const int page = static_cast<int>(at - all.begin());
            if (manager->scrollSnap) {
                // A tap on the current page's toggle turns it off; the page stays, so does its dot.
                if (!on && manager->scrollSnap->currentPage() != page) return;
                // For the current page this changes no page but relights its toggle through
                // setCurrentPage.
                manager->scrollSnap->goToScreen(page);
            } else if (on) {
                manager->setCurrentPage(page);
            }
        });
    }
}

}  // namespace engine
