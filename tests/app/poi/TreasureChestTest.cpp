/*
 * Checks the treasure chest panel against a route made up in the test. Initialize turns the
 * route's POIs into rows of two, Clear removes them, and a separate check, run when the screen
 * becomes active, shows the finished panel once every POI is found. The route must be selected
 * with hunt before chest builds the panel, and both sides share the same POI objects, so marking
 * one as found in the test is seen by the panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/poi/TreasureChestController.h"
#include "app/scenes/TreasureChestPanel.h"
#include "app/screens/routes/DuoPanelController.h"
#include "engine/core/Log.h"
#include "engine/ui/Animator.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

// A treasure hunt's chest on the selected route, built as its screen's builder makes it.
class TreasureChestTest : public ScreenFixture {
protected:
    // Ids count up from 3011, so hunt(5) gives 3011 to 3015. The last POI is the final treasure
    // and carries the text and image for the finished panel; its image is registered as
    // downloaded, 6 wide, which the test later reads back. With 0 POIs that part is skipped, as
    // back() on an empty vector is undefined.
    void hunt(int pois) {
        route = std::make_shared<RouteObject>();
        route->id = 1002;
        for (int i = 0; i < pois; ++i) {
            Routepoi poi;
            poi.id = 3011 + i;
            poi.name = "POI " + std::to_string(i + 1);
            route->routepois.push_back(poi);
        }
        if (pois > 0) {
            Routepoi& last = route->routepois.back();
            last.is_treasure_final = true;
            last.info_text = "<p>Je hebt de <b>schat</b> gevonden!</p>";
            last.image.url = "https://media.example.org/media/images/selfie.png";
            downloaded(last.image.url, 6, 3);
        }
        container->SetSelectedRoute(route);
    }
    // With active false the panel is built under a switched-off holder, so a test can choose the
    // moment the screen becomes active.
    TreasureChestController* chest(bool active = true) {
        engine::GameObject* holder = running->createGameObject("Screen");
        holder->setActive(active);
        TreasureChestController* made = TreasureChestPanel::build(*running, &holder->transform());
        running->step();
        return made;
    }
    std::vector<DuoPanelController*> rows(TreasureChestController* c) const {
        std::vector<DuoPanelController*> found;
        for (engine::Transform* child : c->navPanelParent->transform().children()) {
            // Destroyed rows stay among the children until the engine removes them, so they are
            // left out of the count.
            if (child->gameObject().isPendingDestroy()) continue;
            found.push_back(child->gameObject().getComponent<DuoPanelController>());
        }
        return found;
    }
    void findAll() {
        for (Routepoi& poi : route->routepois) poi.SetFound(true);
    }

    std::shared_ptr<RouteObject> route;
};

TEST_F(TreasureChestTest, RowsHoldTwoPoisEachAndTheLastRowsRightSideStaysEmpty) {
    hunt(5);
    TreasureChestController* c = chest();
    c->Initialize();
    auto made = rows(c);
    ASSERT_EQ(made.size(), 3u) << "ceiling(5 / 2)";
    EXPECT_EQ(made[0]->pois[0]->id, 3011);
    EXPECT_EQ(made[0]->pois[1]->id, 3012);
    EXPECT_EQ(made[2]->pois[0]->id, 3015);
    EXPECT_FALSE(made[2]->pois[1]);
    EXPECT_FALSE(made[2]->poiText[1]->enabled()) << "the empty side shows nothing";
    EXPECT_TRUE(c->poiQueue.empty());
    EXPECT_EQ(made[0]->pois[0].get(), &route->routepois[0]) << "the rows hold the route's own POIs";

    // Initialize adds rows without clearing the old ones: 3 + 3 = 6. A caller that wants a fresh
    // set has to call Clear first.
    c->Initialize();
    EXPECT_EQ(rows(c).size(), 6u) << "a second Initialize adds a second set";
    c->Clear();
    running->step();
    EXPECT_TRUE(rows(c).empty());

    c->ToggleChest();
    EXPECT_TRUE(c->animator->getBool(TreasureChestController::OPEN));
    c->ToggleChest();
    EXPECT_FALSE(c->animator->getBool(TreasureChestController::OPEN));
}

TEST_F(TreasureChestTest, TheFinishedPanelShowsOnceEveryPoiIncludingTheLastIsFound) {
    hunt(3);
    route->routepois[0].SetFound(true);
    route->routepois[1].SetFound(true);
    TreasureChestController* c = chest(false);
    c->gameObject()->transform().parent()->gameObject().setActive(true);
    running->step(3);
    EXPECT_FALSE(c->TreasureHuntFinished->activeSelf()) << "the last (selfie) POI is still missing";

    c->Initialize();
    findAll();
    engine::GameObject& screen = c->gameObject()->transform().parent()->gameObject();
    // Switching the screen off and on starts the finished check again, now with all POIs found.
    // The result comes only after a step, so the panel is still hidden right after activation.
    screen.setActive(false);
    screen.setActive(true);
    EXPECT_FALSE(c->TreasureHuntFinished->activeSelf()) << "one frame later";
    running->step(3);
    EXPECT_TRUE(c->TreasureHuntFinished->activeSelf());
    // The route's text holds p and b tags; the label must show it without them.
    EXPECT_EQ(c->TreasureHuntFinishedText->text(), "Je hebt de schat gevonden!");
    ASSERT_TRUE(c->TreasureHuntFinishedImage->texture());
    EXPECT_EQ(c->TreasureHuntFinishedImage->texture()->width(), 6);

    c->Initialize();
    EXPECT_FALSE(c->TreasureHuntFinished->activeSelf()) << "Initialize hides it";
}

TEST_F(TreasureChestTest, WithoutPoisOrWithoutARouteThereAreNoRowsAndNoFinishedPanel) {
    for (bool withRoute : {true, false}) {
        SCOPED_TRACE(withRoute ? "no POIs" : "no route");
        // Each pass gets a fresh fixture. The pairs still balance, because the framework calls
        // SetUp before the body and TearDown after it.
        TearDown();
        SetUp();
        if (withRoute) {
            hunt(0);
        } else {
            container->SetSelectedRoute(nullptr);
        }
        TreasureChestController* c = chest();
        // Steps run both before and after Initialize, so neither activation nor Initialize may
        // bring up the panel. No POIs must not count as all POIs found.
        running->step(3);
        c->Initialize();
        running->step(3);
        EXPECT_TRUE(rows(c).empty());
        EXPECT_FALSE(c->TreasureHuntFinished->activeSelf());
    }
    EXPECT_TRUE(engine::Log::contains("No route is selected; the chest stays empty", engine::LogLevel::Warning));
}

}  // namespace
