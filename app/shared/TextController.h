#pragma once

#include <string>

#include "app/shared/WebViewType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Camera.h"
#include "engine/ui/TextLabel.h"
#include "platform/webview/WebView.h"

// Shows a server HTML text on a text element: stripped into its label, or formatted in the
// app's single web view, laid over the element's rectangle while that is on screen and
// hidden while an overlay, the menu or a tutorial covers it. Can also show a web page.
//
// The web view belongs to the controller that last made it visible or gave it content;
// only that one hides, cleans or destroys it, so an element that scrolls off or closes does
// not blank another element's text.
class TextController : public engine::ComponentOf<TextController> {
public:
    static constexpr const char* CAMERA_TAG = "TransitionCamera";
    static constexpr const char* HOST_NAME = "WebViewHost";
    static constexpr const char* PLACEHOLDER = "HTML_CONTENT";

    bool m_BlockedByMenu = false;
    bool m_CurrentlyBlockedByMenu = false;
    bool m_Showing = false;
    static const std::string m_HTMLTemplate;
    static const std::string m_HTMLAndroidTemplate;
    // The element's labels: with rich text on, m_TextProComponent (taken first); without,
    // m_TextComponent.
    engine::Ref<engine::TextLabel> m_TextComponent;
    engine::Ref<engine::TextLabel> m_TextProComponent;
    WebViewType m_WebViewType = WebViewType::Text;
    bool m_WasVisible = false;
    bool m_Loaded = false;
    bool m_HasItsOwn = false;
    static engine::Ref<platform::WebView> m_UniWebView;
    std::string m_HTMLInput;
    engine::Ref<engine::Camera> m_Camera;
    static engine::Ref<engine::GameObject> m_GameObject;

    void SetText(const std::string& input, bool allowScroll, bool ignoreWebview);
    // http and https only: anything else is refused with a warning.
    void SetWebPage(const std::string& url);

    void OnBlockingOverlay(bool blocked);
    void OnBlockingOverlayMenu(bool blocked);

    // The page the web view gets for an HTML text: the template with the text in place of
    // the placeholder, taken literally.
    static std::string page(const std::string& html);
    bool ownsWebView() const;

protected:
    void start() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void takeComponents();
    platform::WebView& webView(bool verticalScroll);
    void followAndLoad();
    void showAgain();
    bool onScreen() const;
    void own();

    static engine::Ref<TextController> owner_;
    bool usesWebView_ = false;
    std::string url_;
    engine::ListenerId overlayListener_ = 0;
};
