/*
 * Sizes and places the pages of a horizontal scroll view and keeps its position on a whole page.
 * updateLayout, drag and the page-turning calls all end in goToScreen, which clamps the page,
 * moves the view, updates the pagination and raises the event. lateUpdate compares page count and
 * width with those last laid out and repeats the layout when either differs.
 */
#include "engine/ui/HorizontalScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/PaginationManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

std::vector<RectTransform*> pagesOf(RectTransform* content) {
    std::vector<RectTransform*> out;
    if (!content) return out;
    for (Transform* child : content->transform().children()) {
        GameObject& go = child->gameObject();
        // Skipped objects take no page slot, so the indices of later pages move down.
        if (go.isPendingDestroy() || !go.activeSelf()) continue;
        if (auto* rect = go.getComponent<RectTransform>()) out.push_back(rect);
    }
    return out;
}

}  // namespace

ScrollRect* HorizontalScrollSnap::view() const { return scrollRect ? scrollRect.get() : getComponent<ScrollRect>(); }

RectTransform* HorizontalScrollSnap::content() const {
    ScrollRect* scroll = view();
    return scroll ? scroll->content() : nullptr;
}

float HorizontalScrollSnap::pageWidth() const {
    ScrollRect* scroll = view();
    RectTransform* viewport = scroll ? scroll->viewport() : nullptr;
    return viewport ? viewport->size().x : 0.0f;
}

int HorizontalScrollSnap::pageCount() const { return static_cast<int>(pagesOf(content()).size()); }

void HorizontalScrollSnap::updateLayout() {
    RectTransform* pagesParent = content();
    if (!pagesParent) return;
    const auto pages = pagesOf(pagesParent);
    const float width = pageWidth();
    // The content spans the pages from the viewport's left edge; each page fills one width.
    pagesParent->setAnchorMin({0.0f, 0.0f});
    pagesParent->setAnchorMax({0.0f, 1.0f});
    pagesParent->setPivot({0.0f, 0.5f});
    pagesParent->setSizeDelta({width * static_cast<float>(pages.size()), 0.0f});
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i]->setAnchorMin({0.0f, 0.0f});
        pages[i]->setAnchorMax({0.0f, 1.0f});
        pages[i]->setPivot({0.5f, 0.5f});
        pages[i]->setSizeDelta({width, 0.0f});
        // The pivot is the page's middle, hence the half: at width 800, page 1 sits at 1200 and
        // covers 800 to 1600.
        pages[i]->setAnchoredPosition({width * (static_cast<float>(i) + 0.5f), 0.0f});
    }
    laidOutPages_ = static_cast<int>(pages.size());
    laidOutWidth_ = width;
    // The content's size has changed, so the same page needs a new normalized position; a page
    // past the end is clamped to the last.
    goToScreen(currentPage_);
}

void HorizontalScrollSnap::goToScreen(int page) {
    const int count = pageCount();
    const int target = count == 0 ? 0 : std::clamp(page, 0, count - 1);
    // A single page would divide by zero below. With four pages, page 2 sits at 2 / 3.
    if (ScrollRect* scroll = view(); scroll && count > 1) {
        scroll->setHorizontalNormalizedPosition(static_cast<float>(target) / static_cast<float>(count - 1));
    }
    // Done even when the page stays the same, so that a toggle the user has just switched off is
    // lit again.
    if (pagination) pagination->setCurrentPage(target);
    if (target != currentPage_) {
        // Stored before the event, so a listener that calls back in sees the new page.
        currentPage_ = target;
        onPageChanged.invoke(target);
    }
}

void HorizontalScrollSnap::drag(float delta) {
    ScrollRect* scroll = view();
    const int count = pageCount();
    if (!scroll || count < 2 || std::isnan(delta)) return;
    scroll->scroll({delta, 0.0f});
    // Undoes the division in goToScreen: with four pages, 0.6 * 3 = 1.8 rests on page 2.
    const float at = scroll->horizontalNormalizedPosition() * static_cast<float>(count - 1);
    goToScreen(static_cast<int>(std::lround(at)));
}

void HorizontalScrollSnap::onEnable() {
    // Not clamped here; goToScreen does that at the end of updateLayout.
    if (restartOnEnable) currentPage_ = startingScreen;
    updateLayout();
}

void HorizontalScrollSnap::lateUpdate() {
    if (pageCount() != laidOutPages_ || pageWidth() != laidOutWidth_) updateLayout();
}

}  // namespace engine
