#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace engine {

class PaginationManager;
class RectTransform;
class ScrollRect;

// Pages side by side in a horizontal scroll view, one viewport wide each, that always come
// to rest on a whole page. The pages are the active children of the scroll view's content;
// the layout follows when their number changes (or on updateLayout()). An optional
// pagination shows the current page and turns pages when its toggles are tapped.
class HorizontalScrollSnap : public ComponentOf<HorizontalScrollSnap> {
public:
    // Raised with the new page whenever the current page changes.
    Event<int> onPageChanged;

    // Set in the scene: the scroll view (on this object when not set) and the pagination.
    Ref<ScrollRect> scrollRect;
    Ref<PaginationManager> pagination;
    // When enabled again, go back to startingScreen.
    bool restartOnEnable = false;
    int startingScreen = 0;

    int currentPage() const { return currentPage_; }
    int pageCount() const;
    // Moves to page n (kept within the pages) at once.
    void goToScreen(int page);
    void nextScreen() { goToScreen(currentPage_ + 1); }
    void previousScreen() { goToScreen(currentPage_ - 1); }
    // Lays the pages out again and stays on the current page (the last one when pages went).
    void updateLayout();
    // A user's swipe by delta viewport units, then the release: it rests on the nearest page.
    void drag(float delta);

protected:
    void onEnable() override;
    void lateUpdate() override;

private:
    ScrollRect* view() const;
    RectTransform* content() const;
    float pageWidth() const;

    int currentPage_ = 0;
    int laidOutPages_ = -1;
    float laidOutWidth_ = -1.0f;
};

}  // namespace engine
