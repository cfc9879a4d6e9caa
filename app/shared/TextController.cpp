/*
 * Shows HTML either stripped in a label or in one web view that all controllers share through
 * static members. SetText and SetWebPage give the view content and claim it through owner_. From
 * then on update() compares the element's visibility with m_WasVisible and shows, moves or hides
 * the view accordingly. Overlay and menu events hide the view and bring it back through
 * showAgain(). Since another controller may claim the view at any time, the code that hides or
 * destroys it checks ownership first.
 */
#include "app/shared/TextController.h"

#include "app/shared/BlockingOverlayController.h"
#include "app/shared/RendererExtensions.h"
#include "app/shared/StringExtensions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

const std::string TextController::m_HTMLTemplate =
    "<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">"
    "<style>body{ font-size: 11pt; font-family: Helvetica, sans-serif; }</style></head><body>HTML_CONTENT</body></html>";
// Copied from m_HTMLTemplate during initialization, which follows the order of definition within a
// file, so this line has to stay below that one.
const std::string TextController::m_HTMLAndroidTemplate = TextController::m_HTMLTemplate;
engine::Ref<platform::WebView> TextController::m_UniWebView;
engine::Ref<engine::GameObject> TextController::m_GameObject;
engine::Ref<TextController> TextController::owner_;

std::string TextController::page(const std::string& html) {
    // Plain text replacement: server text may hold "$" and backslashes.
    const std::string& wrapper = m_HTMLAndroidTemplate;
    // Relies on the template containing the placeholder: the position is used unchecked. Only this
    // first occurrence is replaced, so the same word inside the server text stays.
    const std::size_t at = wrapper.find(PLACEHOLDER);
    return wrapper.substr(0, at) + html + wrapper.substr(at + std::string_view(PLACEHOLDER).size());
}

bool TextController::ownsWebView() const { return owner_.get() == this; }

void TextController::own() { owner_ = this; }

void TextController::start() {
    if (!m_GameObject) m_GameObject = engine().createGameObject(HOST_NAME);
    // The listener holds a Ref and tests it, so an overlay event does nothing once this controller
    // is gone.
    engine::Ref<TextController> self(this);
    overlayListener_ = BlockingOverlayController::m_OnShowOverlay.addListener([self](bool blocked) {
        if (self) self->OnBlockingOverlay(blocked);
    });
}

// Runs again with each new text or page, so a changed camera or label is picked up. The first
// label of each kind wins: of rich, plain, rich, the third is ignored.
void TextController::takeComponents() {
    engine::GameObject* tagged = engine().findWithTag(CAMERA_TAG);
    m_Camera = tagged ? tagged->getComponent<engine::Camera>() : nullptr;
    m_TextComponent = nullptr;
    m_TextProComponent = nullptr;
    for (engine::TextLabel* label : gameObject()->getComponents<engine::TextLabel>()) {
        engine::Ref<engine::TextLabel>& slot = label->richText() ? m_TextProComponent : m_TextComponent;
        if (!slot) slot = label;
    }
}

// Creates the shared view on first need, so verticalScroll counts only for the call that creates
// it; later calls get the view as it is. The host object is made here too if needed, as a text may
// be set before start() has run.
platform::WebView& TextController::webView(bool verticalScroll) {
    if (!m_UniWebView) {
        if (!m_GameObject) m_GameObject = engine().createGameObject(HOST_NAME);
        auto* view = m_GameObject->addComponent<platform::WebView>();
        view->setBackgroundColor({1.0f, 1.0f, 1.0f, 0.0f});
        view->setZoomEnabled(false);
        view->setBackButtonEnabled(false);
        view->setHorizontalScrollBarEnabled(false);
        view->setVerticalScrollBarEnabled(verticalScroll);
        m_UniWebView = view;
    }
    return *m_UniWebView;
}

void TextController::SetText(const std::string& input, bool allowScroll, bool ignoreWebview) {
    takeComponents();
    m_HTMLInput = input;
    if (ignoreWebview) {
        // Makes update() skip this controller until a text or page goes to the web view again.
        usesWebView_ = false;
        engine::TextLabel* label = m_TextProComponent ? m_TextProComponent.get() : m_TextComponent.get();
        if (!label) {
            engine::Log::warning("No component to set text to.");
            return;
        }
        label->setText(StringExtensions::StripHtml(input));
        return;
    }
    platform::WebView& view = webView(allowScroll);
    usesWebView_ = true;
    // Nothing here calls show(): that is left to update(), when the element comes onto the screen.
    m_Showing = true;
    own();
    view.setReferenceRectTransform(getComponent<engine::RectTransform>());
    view.updateFrame();
    if (m_WebViewType == WebViewType::Text) view.loadHTMLString(page(input), "");
    // An element with no label of its own has nothing to switch off.
    if (engine::TextLabel* label = m_TextProComponent ? m_TextProComponent.get() : m_TextComponent.get()) {
        label->setEnabled(false);
    }
}

void TextController::SetWebPage(const std::string& url) {
    // Tested before any state changes, so a refused address leaves the present content and owner
    // as they were.
    if (!platform::WebView::isWebUrl(url)) {
        engine::Log::warning("[TextController] Not opening " + url + ": only http and https pages are shown");
        return;
    }
    takeComponents();
    platform::WebView& view = webView(true);
    usesWebView_ = true;
    url_ = url;
    m_Showing = true;
    own();
    view.setReferenceRectTransform(getComponent<engine::RectTransform>());
    view.updateFrame();
    view.load(url);
    if (engine::TextLabel* label = m_TextProComponent ? m_TextProComponent.get() : m_TextComponent.get()) {
        label->setEnabled(false);
    }
}

bool TextController::onScreen() const {
    auto* rect = getComponent<engine::RectTransform>();
    // The camera is required here because IsVisibleFrom would take the world corners as screen
    // points if it were given null.
    return rect && m_Camera && RendererExtensions::IsVisibleFrom(*rect, m_Camera.get());
}

// Callers must have checked m_UniWebView. A text is loaded again each time because another
// controller may have put its own into the shared view meanwhile.
void TextController::followAndLoad() {
    platform::WebView& view = *m_UniWebView;
    view.setReferenceRectTransform(getComponent<engine::RectTransform>());
    view.updateFrame();
    if (m_WebViewType == WebViewType::Text) view.loadHTMLString(page(m_HTMLInput), "");
}

void TextController::update() {
    if (!m_Camera || !m_UniWebView || !usesWebView_) return;
    const bool visible = onScreen();
    // Acts on the change, not on every visible frame: coming onto the screen takes the view over
    // from whichever controller had it.
    if (visible && !m_WasVisible) {
        m_WasVisible = true;
        own();
        followAndLoad();
        m_UniWebView->show();
        m_Showing = true;
    } else if (!visible && m_WasVisible) {
        m_Showing = false;
        m_WasVisible = false;
        // If element B came on screen before A left it, B owns the view by now: A resets its own
        // flags and B's text stays up.
        if (ownsWebView()) {
            m_UniWebView->updateFrame();
            m_UniWebView->hide();
        }
    } else if (visible && ownsWebView()) {
        m_UniWebView->updateFrame();
    }
}

void TextController::showAgain() {
    m_UniWebView->show();
    followAndLoad();
    m_UniWebView->updateFrame();
}

void TextController::OnBlockingOverlay(bool blocked) {
    if (!m_UniWebView || !m_WasVisible || !ownsWebView()) return;
    if (blocked) {
        // m_WasVisible stays true while the view is hidden here, so update() sees no change and
        // does not show it over the overlay.
        m_UniWebView->hide();
    } else if (!m_CurrentlyBlockedByMenu) {
        showAgain();
    }
}

void TextController::OnBlockingOverlayMenu(bool blocked) {
    if (!m_BlockedByMenu || !m_UniWebView || !m_WasVisible) return;
    // Recorded before the ownership test, so that the end of an overlay does not bring the view
    // back under an open menu, even if this controller claims the view later.
    m_CurrentlyBlockedByMenu = blocked;
    if (!ownsWebView()) return;
    if (blocked) {
        m_UniWebView->hide();
    } else {
        showAgain();
    }
}

void TextController::onDisable() {
    if (!m_WasVisible) return;
    m_Showing = false;
    // With this cleared, the next update() that finds the element on screen claims, loads and
    // shows the view again.
    m_WasVisible = false;
    if (m_UniWebView && ownsWebView()) {
        m_UniWebView->cleanCache();
        m_UniWebView->hide();
    }
}

void TextController::onDestroy() {
    BlockingOverlayController::m_OnShowOverlay.removeListener(overlayListener_);
    if (ownsWebView() && m_UniWebView) {
        engine().destroy(m_UniWebView.get());
        // The next call of webView() then builds a new view.
        m_UniWebView = nullptr;
    }
}
