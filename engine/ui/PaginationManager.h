#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class HorizontalScrollSnap;
class Toggle;

// The page dots of a scroll-snap view: the toggles among this object's direct children,
// one per page in order. The current page's toggle is on, the others off; tapping a toggle
// turns to its page.
class PaginationManager : public ComponentOf<PaginationManager> {
public:
    // Set in the scene.
    Ref<HorizontalScrollSnap> scrollSnap;

    // The page toggles, in child order (inactive ones left out).
    std::vector<Toggle*> toggles() const;
    // Shows page as the current one (without raising the toggles' events).
    void setCurrentPage(int page);
    // Removes every toggle at once, for a new set of pages.
    void clear();

protected:
    void lateUpdate() override;

private:
    void bindNewToggles();

    std::vector<Ref<Toggle>> bound_;
};

}  // namespace engine
