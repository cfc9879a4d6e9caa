#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Color.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace platform {

// The in-app web view, headless: a native view that would draw above all app UI inside the
// frame of a followed UI rectangle. Nothing is rendered; the view records what it was told
// (settings, the HTML or URL loaded, its frame in screen pixels, whether it shows, cache
// cleans) and plays a script of page events, as the page would send them. Navigation
// follows http and https links only: a page's link to a file (or any other scheme) is
// refused and reported as a page error.
class WebView : public engine::ComponentOf<WebView> {
public:
    // What a loaded page does, frames after the load that matches it.
    struct PageEvent {
        enum class Kind { Started, Finished, Error, Link };
        Kind kind = Kind::Finished;
        std::string urlPrefix;  // matches loads whose URL (empty for HTML) starts with it
        int afterFrames = 1;
        int statusCode = 200;   // Finished; Error: the error code
        std::string text;       // Error: message; Link: the URL the page navigates to
    };
    struct Load {
        std::string html;  // empty for a URL load
        std::string baseUrl;
        std::string url;   // empty for an HTML load
    };

    engine::Event<const std::string&> onPageStarted;
    engine::Event<int, const std::string&> onPageFinished;
    engine::Event<int, const std::string&> onPageErrorReceived;

    // Settings.
    const engine::Color& backgroundColor() const { return background_; }
    void setBackgroundColor(const engine::Color& c) { background_ = c; }
    bool zoomEnabled() const { return zoom_; }
    void setZoomEnabled(bool on) { zoom_ = on; }
    bool backButtonEnabled() const { return backButton_; }
    void setBackButtonEnabled(bool on) { backButton_ = on; }
    bool horizontalScrollBarEnabled() const { return horizontalBar_; }
    void setHorizontalScrollBarEnabled(bool on) { horizontalBar_ = on; }
    bool verticalScrollBarEnabled() const { return verticalBar_; }
    void setVerticalScrollBarEnabled(bool on) { verticalBar_ = on; }

    // The rectangle the view's frame follows; updateFrame measures it now (screen pixels,
    // origin bottom left, seen by its canvas's camera).
    engine::RectTransform* referenceRectTransform() const { return reference_.get(); }
    void setReferenceRectTransform(engine::RectTransform* rect) { reference_ = rect; }
    void updateFrame();
    const engine::Rect& frame() const { return frame_; }

    void loadHTMLString(const std::string& html, const std::string& baseUrl);
    void load(const std::string& url);
    // The current page: the last load.
    const std::string& html() const { return current_.html; }
    const std::string& url() const { return current_.url; }
    const std::vector<Load>& loads() const { return loads_; }

    // Without animation here; true when the view shows afterwards / hides afterwards.
    bool show();
    bool hide();
    bool isShowing() const { return showing_; }

    void cleanCache() { ++cacheCleans_; }
    int cacheCleans() const { return cacheCleans_; }

    void scriptPageEvents(std::vector<PageEvent> events) { script_ = std::move(events); }
    static bool isWebUrl(const std::string& url);

protected:
    void update() override;

private:
    struct Pending {
        PageEvent event;
        int framesLeft;
        std::string url;
    };
    void started(const Load& load);

    engine::Color background_;
    bool zoom_ = true;
    bool backButton_ = true;
    bool horizontalBar_ = true;
    bool verticalBar_ = true;
    engine::Ref<engine::RectTransform> reference_;
    engine::Rect frame_;
    Load current_;
    std::vector<Load> loads_;
    bool showing_ = false;
    int cacheCleans_ = 0;
    std::vector<PageEvent> script_;
    std::vector<Pending> pending_;
};

}  // namespace platform
