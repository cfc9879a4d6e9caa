/*
 * Checks how text elements share a single web view, kept in a static member of the text
 * controller: who owns it, when it shows and who may hide, clean or destroy it. The fixture builds
 * the popup layer and a canvas with its own camera, and elements are moved on and off the screen
 * by their rectangles. Visibility is mostly settled on a frame, so the tests step the engine after
 * a new text, a move or a popup before they look. Text that is stripped for a label needs no view
 * at all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scenes/PopupLayer.h"
#include "app/shared/PopupController.h"
#include "app/shared/TextController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "tests/support/TempDir.h"

namespace {

struct TextFixture : ::testing::Test {
    testsupport::TempDir dir{"quon-text"};
    engine::Engine engine{dir.path()};
    PopupController* popups = nullptr;
    engine::Canvas* canvas = nullptr;

    void SetUp() override {
        engine.useFixedClock();
        engine::Screen::of(engine).setResolution(1080, 1920);
        popups = PopupLayer::build(engine, std::make_shared<Generics::Variables::FloatVariable>("DownloadProgress"));
        auto* eye = engine.createGameObject("Camera");
        // Uses the controller's own constant, so the tag here cannot drift away from the one it
        // declares.
        eye->setTag(TextController::CAMERA_TAG);
        auto* camera = eye->addComponent<engine::Camera>();
        canvas = engine.createGameObject("Canvas")->addComponent<engine::Canvas>();
        canvas->setRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
        canvas->setWorldCamera(camera);
        canvas->setPlaneDistance(10.0f);
        // Comes after the mode, camera and distance are set, so the canvas is up to date before
        // elements are placed on it.
        canvas->forceUpdate();
    }
    // The rectangle and the label are added before the controller, so both are present from the
    // moment it exists.
    TextController* element(const char* name, glm::vec2 at, bool richLabel = true) {
        auto* go = engine.createGameObject(name, &canvas->transform());
        auto* rect = go->addComponent<engine::RectTransform>();
        rect->setSizeDelta({800, 400});
        rect->setAnchoredPosition(at);
        go->addComponent<engine::TextLabel>()->setRichText(richLabel);
        return go->addComponent<TextController>();
    }
    static void moveTo(TextController* c, glm::vec2 at) { c->getComponent<engine::RectTransform>()->setAnchoredPosition(at); }
    // Null until a text needs the view, and null again once the owner has been destroyed, so tests
    // check it before use.
    platform::WebView* view() { return TextController::m_UniWebView.get(); }
};

constexpr glm::vec2 kOnScreen{0, 0};
// The screen is 1920 high and positions count from its centre, so an element 400 high is wholly
// outside at 5000.
constexpr glm::vec2 kOffScreen{0, 5000};

TEST_F(TextFixture, ScrolledOffHidesAndBackShowsTheSameText) {
    auto* text = element("Info", kOnScreen);
    // The $1 and \0 look like group references in a regular expression's replacement text. They
    // must reach the page unchanged, as part of an ordinary price.
    text->SetText("<p>Prijs: $1 of \\0 per persoon</p>", true, false);
    ASSERT_TRUE(view());
    EXPECT_FALSE(view()->isShowing()) << "shown by the next frame's check";
    EXPECT_FALSE(text->getComponent<engine::TextLabel>()->enabled()) << "the label makes way for the view";
    EXPECT_EQ(view()->backgroundColor(), (engine::Color{1, 1, 1, 0}));
    EXPECT_FALSE(view()->zoomEnabled());
    EXPECT_TRUE(view()->verticalScrollBarEnabled());
    EXPECT_FALSE(view()->horizontalScrollBarEnabled());
    engine.step();
    ASSERT_TRUE(view()->isShowing());
    const std::string page = view()->html();
    EXPECT_NE(page.find("<body><p>Prijs: $1 of \\0 per persoon</p></body>"), std::string::npos) << page;
    // Searching backwards from position 0 can match only at the very start, so this tests how the
    // page begins.
    EXPECT_EQ(page.rfind("<html><head><meta charset=\"utf-8\">", 0), 0u);
    EXPECT_NEAR(view()->frame().width, 800.0f, 0.5f);
    // The element is centred: (1080 - 800) / 2 = 140.
    EXPECT_NEAR(view()->frame().x, 140.0f, 0.5f) << "the rectangle's pixels";

    moveTo(text, kOffScreen);
    engine.step();
    EXPECT_FALSE(view()->isShowing());
    moveTo(text, kOnScreen);
    engine.step();
    EXPECT_TRUE(view()->isShowing());
    // Hiding must not lose or rebuild the content differently, so the whole page is compared with
    // the earlier copy.
    EXPECT_EQ(view()->html(), page);
}

TEST_F(TextFixture, PopupHidesTheViewAndTheMenuKeepsItHidden) {
    auto* text = element("Info", kOnScreen);
    text->m_BlockedByMenu = true;
    text->SetText("<p>Welkom</p>", false, false);
    engine.step(2);
    ASSERT_TRUE(view()->isShowing());

    PopupController::populateDismiss(PopupType::MessageDismissable, "Geen internetverbinding", "OK", nullptr);
    engine.step();
    EXPECT_FALSE(view()->isShowing()) << "hidden under the popup";
    popups->DismissableDialog->getComponentInChildren<engine::Button>()->click();
    engine.step();
    EXPECT_TRUE(view()->isShowing()) << "back once the popup closed";

    // The menu is a second reason to hide, separate from the popup. The view may return only when
    // neither holds, so closing the popup is not enough here.
    text->OnBlockingOverlayMenu(true);
    PopupController::populateDismiss(PopupType::MessageDismissable, "x", "OK", nullptr);
    engine.step();
    popups->DismissableDialog->getComponentInChildren<engine::Button>()->click();
    engine.step();
    EXPECT_FALSE(view()->isShowing()) << "the menu still covers it";
    // Takes effect at once: the check below comes without a step, unlike the ones after a popup
    // closes.
    text->OnBlockingOverlayMenu(false);
    EXPECT_TRUE(view()->isShowing());
}

TEST_F(TextFixture, OnlyTheOwnerHidesCleansOrDestroysTheSharedView) {
    auto* older = element("Route", {0, -600});
    auto* newer = element("Poi", {0, 600});
    older->SetText("<p>Route</p>", true, false);
    engine.step();
    // Setting a text takes over the view, even while the earlier element is still on screen.
    newer->SetText("<p>Poi</p>", true, false);
    engine.step();
    ASSERT_TRUE(view()->isShowing());
    EXPECT_NE(view()->html().find("Poi"), std::string::npos);
    EXPECT_TRUE(newer->ownsWebView());

    moveTo(older, kOffScreen);  // the other element scrolls away
    engine.step();
    EXPECT_TRUE(view()->isShowing()) << "the owner's text stays up";
    // Deactivating and destroying are the two moments at which an owner cleans and destroys the
    // view. This element no longer owns it, so neither may touch it.
    older->gameObject()->setActive(false);
    engine.destroy(older->gameObject());  // and its screen closes
    engine.step();
    ASSERT_TRUE(view());
    EXPECT_EQ(view()->cacheCleans(), 0);
    EXPECT_TRUE(view()->isShowing());

    // For the owner, deactivating cleans the cache and hides the view without waiting for a frame.
    // The view itself goes only when the owner is destroyed.
    newer->gameObject()->setActive(false);
    EXPECT_EQ(view()->cacheCleans(), 1);
    EXPECT_FALSE(view()->isShowing());
    engine.destroy(newer->gameObject());
    engine.step();
    EXPECT_FALSE(view()) << "destroyed by its owner; the next text makes a new one";
}

TEST_F(TextFixture, PlainTextPathsAndWebPages) {
    engine::Log::clearCaptured();
    auto* rich = element("Rich", kOnScreen, true);
    // With the last argument true the text is stripped and put into the label. The entity &amp;
    // stays encoded, as in the stripper's own tests.
    rich->SetText("Fish&nbsp;&amp;<br><b>chips</b>", false, true);
    EXPECT_EQ(rich->getComponent<engine::TextLabel>()->text(), "Fish &amp;\nchips");
    EXPECT_FALSE(view()) << "no web view for stripped text";

    // Has a rectangle but no label, so the plain text path finds nothing to write to and can only
    // warn.
    auto* bare = engine.createGameObject("Bare", &canvas->transform());
    bare->addComponent<engine::RectTransform>()->setAnchoredPosition(kOffScreen);
    auto* none = bare->addComponent<TextController>();
    none->SetText("<p>x</p>", false, true);
    EXPECT_TRUE(engine::Log::contains("No component to set text to.", engine::LogLevel::Warning));
    none->SetText("<p>x</p>", false, false);  // no label to switch off: nothing to do for it
    ASSERT_TRUE(view());

    auto* page = element("Arrangementen", kOnScreen);
    page->m_WebViewType = WebViewType::WebPage;
    // Refused for its file address, while the https address that follows is loaded.
    page->SetWebPage("file:///etc/passwd");
    EXPECT_TRUE(engine::Log::contains("Not opening file:///etc/passwd", engine::LogLevel::Warning));
    page->SetWebPage("https://client.example/arrangementen");
    EXPECT_EQ(view()->url(), "https://client.example/arrangementen");

    // Set before the load, so that the page has a link event to play: an attempt to leave for a
    // file address. The two frames after the load give it time to arrive.
    view()->scriptPageEvents({{platform::WebView::PageEvent::Kind::Link, "https://client.example", 1, 0, "file:///sdcard/x"}});
    std::string error;
    view()->onPageErrorReceived.addListener([&](int, const std::string& m) { error = m; });
    view()->load("https://client.example/arrangementen/1");
    engine.step(2);
    EXPECT_EQ(error, "Blocked link file:///sdcard/x");
    EXPECT_EQ(view()->url(), "https://client.example/arrangementen/1") << "the link was not followed";
}

}  // namespace
