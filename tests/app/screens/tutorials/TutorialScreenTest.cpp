// The app's and a route's tutorial pages in their scene, stepped frame by frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/TutorialScene.h"
#include "app/screens/tutorials/TutorialController.h"
#include "app/screens/tutorials/TutorialDisabler.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/HorizontalScrollSnap.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

// Leaving out the second argument gives an empty image, which is the case of a page without a
// picture.
Tutorial page(std::string text, std::string image = {}) {
    Tutorial t;
    t.text = std::move(text);
    t.image = std::move(image);
    return t;
}

// Finds the pages, dots and buttons by walking the scene's object tree, so the tests judge what
// was really built under a holder. A test fills container, opens the scene and steps it; showing
// records notifications only from the call to listen() on.
class TutorialScreenTest : public ScreenFixture {
protected:
    // The notification is made anew when a controller wakes, so listen after the scene is built.
    void listen() {
        TutorialController::m_OnShowingTutorial.addListener([this](bool on) { showing.push_back(on); });
    }
    // The default of -1 keeps a preference that was never written apart from a stored 0 or 1.
    int showTutorial() { return engine::Preferences::current().getInt("show_tutorial", -1); }
    engine::GameObject* holder(std::string_view name) { return object(std::string(name)); }
    std::vector<engine::GameObject*> pages(std::string_view name) {
        std::vector<engine::GameObject*> out;
        // Pages are the direct children of Content, in the order of the tutorials. An empty result
        // means that Content has no children; the path to it must exist.
        for (engine::Transform* child : holder(name)->transform().find("ScrollView")->find("Content")->children()) {
            out.push_back(&child->gameObject());
        }
        return out;
    }
    std::size_t toggles(std::string_view name) { return holder(name)->transform().find("Pagination")->childCount(); }
    // The true argument includes inactive objects. It is needed because pages before the last one
    // do have a close button, but it is switched off.
    static engine::Button* closeButton(engine::GameObject* page) { return page->getComponentInChildren<engine::Button>(true); }
    TutorialController* app() { return holder(TutorialScene::APP_HOLDER)->getComponent<TutorialController>(); }

    std::vector<bool> showing;
};

TEST_F(TutorialScreenTest, FirstLaunchShowsEveryPageOnceAndTheLastPageCloses) {
    const std::string bucket = "https://bucket.example/media/";
    downloaded(bucket + "tutorial%201.png", 8, 4);  // the file's name keeps the escape
    // The three pages cover a picture that was downloaded, no picture at all, and an address with
    // no downloaded file behind it. The first text also carries markup, which the label must drop
    // to read "Kies een route".
    container->serverApp->tutorials = {page("<p>Kies een <b>route</b></p>", bucket + "tutorial%201.png"),
                                       page("Zonder plaatje"), page("Kapot", bucket + "missing.png")};
    open<TutorialScene>();
    listen();
    running->step(3);
    // This test never sets the preference itself, so the 1 comes from showing the tutorial; the
    // next test starts from that value.
    EXPECT_EQ(showTutorial(), 1);

    auto shown = pages(TutorialScene::APP_HOLDER);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(toggles(TutorialScene::APP_HOLDER), 3u);
    EXPECT_EQ(shown[0]->getComponentInChildren<engine::TextLabel>(true)->text(), "Kies een route");
    auto* first = shown[0]->getComponentInChildren<engine::RawImage>(true);
    ASSERT_TRUE(first->texture());
    // 8 is the width passed to downloaded() above, so the texture came from the file with the
    // escaped name.
    EXPECT_EQ(first->texture()->width(), 8);
    // With no address the picture component is switched off. The page with the missing file is
    // checked for having no texture, and its failure is logged as an error.
    EXPECT_FALSE(shown[1]->getComponentInChildren<engine::RawImage>(true)->enabled());
    EXPECT_FALSE(shown[2]->getComponentInChildren<engine::RawImage>(true)->texture());
    EXPECT_TRUE(engine::Log::contains("missing.png produced ", engine::LogLevel::Error));
    // Nothing logged may show a local file address, and that includes the error about missing.png.
    EXPECT_FALSE(engine::Log::contains("file://"));
    EXPECT_FALSE(closeButton(shown[0])->gameObject()->activeSelf());
    EXPECT_FALSE(closeButton(shown[1])->gameObject()->activeSelf());
    EXPECT_TRUE(closeButton(shown[2])->gameObject()->activeSelf());

    // The dots turn the pages and follow them.
    auto* snap = holder(TutorialScene::APP_HOLDER)->getComponentInChildren<engine::HorizontalScrollSnap>();
    auto dots = holder(TutorialScene::APP_HOLDER)->getComponentsInChildren<engine::Toggle>();
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_TRUE(dots[0]->isOn());
    EXPECT_TRUE(dots[2]->click());
    EXPECT_EQ(snap->currentPage(), 2);
    EXPECT_FALSE(dots[0]->isOn());
    snap->drag(100000.0f);  // a long swipe back (content to the right) rests on the first page
    EXPECT_EQ(snap->currentPage(), 0);
    EXPECT_TRUE(dots[0]->isOn());

    // Held weakly because a shared pointer would itself keep the texture alive, and because first
    // goes away with its page on the click below.
    std::weak_ptr<engine::Texture> picture = first->texture();
    EXPECT_TRUE(closeButton(shown[2])->click());
    EXPECT_FALSE(holder(TutorialScene::APP_HOLDER)->activeSelf());
    EXPECT_TRUE(pages(TutorialScene::APP_HOLDER).empty());
    EXPECT_TRUE(picture.expired()) << "a page's texture goes with its page";
    EXPECT_EQ(toggles(TutorialScene::APP_HOLDER), 3u) << "the dots stay until the next build";
    // Listening began after the scene was opened, so the record holds the close and nothing from
    // the first showing.
    EXPECT_EQ(showing, (std::vector<bool>{false}));

    // The menu's entry shows it again, afresh.
    app()->ShowTutorial();
    running->step();
    EXPECT_TRUE(engine::Log::contains("Showing tutorial"));
    EXPECT_EQ(pages(TutorialScene::APP_HOLDER).size(), 3u);
    // Three and not six: the dots left over from the first showing were replaced, not added to.
    EXPECT_EQ(toggles(TutorialScene::APP_HOLDER), 3u);
    EXPECT_EQ(showing, (std::vector<bool>{false, true}));
    EXPECT_EQ(showTutorial(), 1);
}

TEST_F(TutorialScreenTest, SecondLaunchAndAnAppWithoutTutorialsShowNothing) {
    container->serverApp->tutorials = {page("Een")};
    // Set before the scene opens, because the choice to show is already made by the time open
    // returns; no step follows before the checks.
    engine::Preferences::current().setInt("show_tutorial", 1);
    open<TutorialScene>();
    EXPECT_FALSE(holder(TutorialScene::APP_HOLDER)->activeSelf());
    EXPECT_TRUE(pages(TutorialScene::APP_HOLDER).empty());

    listen();
    container->serverApp->tutorials.clear();
    app()->ShowTutorial();
    running->step();
    EXPECT_FALSE(holder(TutorialScene::APP_HOLDER)->activeSelf());
    EXPECT_TRUE(showing.empty()) << "a tutorial that never showed raises nothing";
    // The request took the preference from 1 to 0, and with no pages it stays there. A showing
    // that has pages ends at 1, as in the first launch test.
    EXPECT_EQ(showTutorial(), 0);

    // The menu's entry hides itself for such an app.
    engine::GameObject* entry = running->createGameObject("TutorialEntry");
    // Inactive while the container is set, so the disabler has it when it wakes. It then hides its
    // object during activation, without needing a step.
    entry->setActive(false);
    entry->addComponent<TutorialDisabler>()->container = container;
    entry->setActive(true);
    EXPECT_FALSE(entry->activeSelf());
}

TEST_F(TutorialScreenTest, ARoutePageCarriesTheCloseButtonAndGoesWhenClosed) {
    const std::string image = "https://bucket.example/media/route-tutorial.png";
    downloaded(image);
    auto route = std::make_shared<RouteObject>();
    route->tutorials = {page("Loop langs de kade", image)};
    container->selectedRoute = route;
    // Starts at 1 so that the check further down would notice if the route's tutorial wrote to the
    // app's preference.
    engine::Preferences::current().setInt("show_tutorial", 1);
    open<TutorialScene>();
    engine::GameObject* routeHolder = holder(TutorialScene::ROUTE_HOLDER);
    // Activating the holder is what starts the route's tutorial, both here and when it is shown
    // again at the end.
    routeHolder->setActive(true);
    running->step(3);
    auto shown = pages(TutorialScene::ROUTE_HOLDER);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(toggles(TutorialScene::ROUTE_HOLDER), 1u);
    // With a single page the first is also the last, so it carries the close button.
    EXPECT_TRUE(closeButton(shown[0])->gameObject()->activeSelf());
    EXPECT_TRUE(shown[0]->getComponentInChildren<engine::RawImage>(true)->texture());
    EXPECT_EQ(engine::Preferences::current().getInt("show_tutorial", -1), 1) << "a route's tutorial leaves the preference";

    EXPECT_TRUE(closeButton(shown[0])->click());
    EXPECT_TRUE(pages(TutorialScene::ROUTE_HOLDER).empty());
    // Unlike the app's holder, where the dots stay after a close, the route's dots go together
    // with the pages.
    EXPECT_EQ(toggles(TutorialScene::ROUTE_HOLDER), 0u);
    // It shows again at the next start of the route.
    routeHolder->setActive(true);
    running->step();
    EXPECT_EQ(pages(TutorialScene::ROUTE_HOLDER).size(), 1u);
}

}  // namespace
