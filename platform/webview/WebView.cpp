/*
 * Stands in for a web page view by replaying scripted page events. Each load is recorded and
 * passed to started(), which queues the script entries whose prefix matches its address. update(),
 * called once per frame, counts them down and raises the page callbacks. A scripted link may
 * itself start a new load, which replaces the queue.
 */
#include "platform/webview/WebView.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Uri.h"
#include "engine/ui/Canvas.h"

namespace platform {

bool WebView::isWebUrl(const std::string& url) {
    const auto uri = engine::Uri::parse(url);
    return uri && (uri->scheme() == "http" || uri->scheme() == "https") && !uri->host().empty();
}

void WebView::updateFrame() {
    if (!reference_) return;
    auto* canvas = reference_->getComponentInParent<engine::Canvas>(true);
    const engine::Camera* camera = canvas ? canvas->eventCamera() : nullptr;
    // Starting from the opposite extremes lets the first corner set both bounds. lowest() is
    // needed because min() is the smallest positive float. A rotated rectangle ends up with its
    // upright bounding box.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : reference_->worldCorners()) {
        const glm::vec2 p = engine::Canvas::worldToScreenPoint(camera, corner);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    frame_ = engine::Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
    // The address stays empty here, so only script entries with an empty prefix match this page.
    current_ = Load{html, baseUrl, {}};
    loads_.push_back(current_);
    started(current_);
}

void WebView::load(const std::string& url) {
    current_ = Load{{}, {}, url};
    loads_.push_back(current_);
    started(current_);
}

void WebView::started(const Load& load) {
    // A new page ends what the old one still had to say.
    pending_.clear();
    for (const PageEvent& e : script_) {
        if (load.url.starts_with(e.urlPrefix)) pending_.push_back(Pending{e, std::max(e.afterFrames, 0), load.url});
    }
}

bool WebView::show() {
    showing_ = true;
    return true;
}

bool WebView::hide() {
    showing_ = false;
    return true;
}

void WebView::update() {
    if (pending_.empty()) return;
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The count is tested before it drops: 0 fires on the first update() and 2 on the third.
        if (it->framesLeft-- <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // Events are raised after the loop above, because a link's load() clears and refills pending_,
    // which would invalidate its iterator.
    for (const Pending& p : due) {
        switch (p.event.kind) {
            case PageEvent::Kind::Started:
                onPageStarted.invoke(p.url);
                break;
            case PageEvent::Kind::Finished:
                onPageFinished.invoke(p.event.statusCode, p.url);
                break;
            case PageEvent::Kind::Error:
                onPageErrorReceived.invoke(p.event.statusCode, p.event.text);
                break;
            case PageEvent::Kind::Link:
                if (isWebUrl(p.event.text)) {
                    // The new page's events start counting down at the next update().
                    load(p.event.text);
                } else {
                    engine::Log::warning("[WebView] Not following " + p.event.text + ": only http and https links open");
                    onPageErrorReceived.invoke(-1, "Blocked link " + p.event.text);
                }
                break;
        }
    }
}

}  // namespace platform
