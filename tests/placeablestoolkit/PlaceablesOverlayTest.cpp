/*
 * Runs the testers' overlay, its panels and the automatic test placer against the live AR scene.
 * Placeables handed to the manager turn up in the canvas's list, and the canvas gives each a panel
 * that shows its state and can duplicate or destroy it. The tests start placements as routines,
 * step frames so that these can advance and tap where the strategy waits for it, then compare
 * label texts, list sizes and the count of removal events. The debug preference and the platform
 * decide whether a canvas is visible, so they are set before it is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/packages/ObjectTemplate.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/TextLabel.h"
#include "placeablestoolkit/debugging/PlaceableDebugCanvas.h"
#include "placeablestoolkit/debugging/PlaceableDebugPanel.h"
#include "placeablestoolkit/debugging/PlaceableDebugger.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "tests/placeablestoolkit/GestureFixture.h"
#include "utilities/GameEventListener.h"

using namespace RerivavOveda::PlaceablesToolkit;

namespace {

// The AR scene over a floor with the testers' overlay: the canvas with its visible child, its
// text and the parent of the panels, and an inactive panel template (text on its root, the
// drop-down on a child).
class PlaceablesOverlayTest : public GestureFixture {
protected:
    void SetUp() override {
        start();
        // Lets a test tell a removal through the manager, which raises this event, from an object
        // that goes away without one.
        ar.placeables->OnPlaceableRemoved().addListener([this](const std::shared_ptr<Placeable>&) { ++removed; });
        prefab = engine.createGameObject("Panel template");
        prefab->addComponent<engine::TextLabel>();
        prefab->addComponent<PlaceableDebugPanel>();
        engine.createGameObject("Strategy", &prefab->transform())->addComponent<engine::Dropdown>();
        prefab->setActive(false);
    }

    PlaceableDebugCanvas* canvas(bool enableInEditor = false) {
        auto batch = engine.beginAwakeBatch();  // its fields are set before it wakes
        engine::GameObject* root = engine.createGameObject("Debug canvas");
        // Has to stay the root's first child, since shown() reads child 0. The text and the parent
        // of the panels hang below it, so switching this one object hides both while the canvas
        // component on the root stays active.
        engine::GameObject* overlay = engine.createGameObject("Overlay", &root->transform());
        auto* made = root->addComponent<PlaceableDebugCanvas>();
        made->m_PlaceablesManager = ar.placeables;
        made->m_SessionOrigin = ar.origin->gameObject();
        made->m_LifecycleManager = ar.lifecycle;
        made->m_TextView = overlay->addComponent<engine::TextLabel>();
        made->m_Transform = engine.createGameObject("Panels", &overlay->transform());
        made->m_PanelPrefab = prefab;
        made->m_EnableInEditor = enableInEditor;
        return made;
    }

    static bool shown(PlaceableDebugCanvas* c) { return c->transform().child(0)->gameObject().activeSelf(); }
    // Walks the parent that canvas() handed over, so it finds the copies made from the template
    // and not the template itself, which lies outside it.
    static std::vector<PlaceableDebugPanel*> panels(PlaceableDebugCanvas* c) {
        std::vector<PlaceableDebugPanel*> out;
        for (engine::Transform* t : c->m_Transform->transform().children()) {
            if (auto* panel = t->gameObject().getComponent<PlaceableDebugPanel>()) out.push_back(panel);
        }
        return out;
    }

    // The name ends up in the first line of the panel, and the strategy is what the panel's
    // drop-down starts on, so the expected texts and indexes below depend on both arguments.
    std::shared_ptr<Placeable> placeable(const std::string& name, PlacementStrategy strategy) {
        engine::NodeTemplate root;
        root.name = name;
        auto p = std::make_shared<Placeable>();
        p->m_PlacementStrategy = strategy;
        p->m_OrientationType = OrientationType::Device;
        p->m_Prefab = std::make_shared<engine::ObjectTemplate>(name, root, "code",
                                                               std::weak_ptr<engine::ObjectTemplate::Instances>{});
        return p;
    }

    // The manager runs the routine itself and nobody is called back. Returning from here does not
    // mean placed: a TapOnPlane placeable still waits for its tap.
    void place(const std::shared_ptr<Placeable>& p) { ar.placeables->startRoutine(ar.placeables->InstantiatePlaceable(p, nullptr)); }

    engine::GameObject* prefab = nullptr;
    int removed = 0;
};

TEST_F(PlaceablesOverlayTest, TheOverlayListsEachPlaceableOnceShowsItsStateAndKeepsCountWhileHidden) {
    // Made before the preference is set, so it starts hidden. It is kept to show that a hidden
    // canvas lists and drops placeables just as the visible one does.
    PlaceableDebugCanvas* hidden = canvas();
    EXPECT_FALSE(shown(hidden)) << "neither test mode nor the editor";
    engine::Preferences::of(engine).setInt("APP_DEBUG", 1);
    PlaceableDebugCanvas* overlay = canvas();
    EXPECT_TRUE(shown(overlay));
    auto p = placeable("Crane", PlacementStrategy::TapOnPlane);
    place(p);
    // The same placeable a second time, which must add neither a second entry nor a second panel.
    place(p);
    engine.step();
    for (PlaceableDebugCanvas* c : {hidden, overlay}) {
        ASSERT_EQ(panels(c).size(), 1u);
        EXPECT_EQ(c->m_Placeables.size(), 1u);
        EXPECT_EQ(panels(c)[0]->p, p);
    }
    EXPECT_TRUE(engine::Log::contains("Adding placeable Crane"));
    PlaceableDebugPanel* panel = panels(overlay)[0];
    EXPECT_EQ(panel->m_TextView->gameObject(), panel->gameObject()) << "the copy's own text";
    EXPECT_EQ(panel->m_TextView->text(), "<b>Crane</b>\nPlaced: false\n");
    EXPECT_EQ(overlay->m_TextView->text(),
              "Origin pos: (0.00, 0.00, 0.00)\nLifecycle state: Tracking\nNot tracking reason: None\n");

    // The centre of the screen looks straight down at the floor 1.3 m below the camera, which
    // gives the position (0, -1.3, 0) and the distance 1.3 in the text.
    tap(CENTER);
    engine.step(2);
    EXPECT_EQ(panel->m_TextView->text(),
              "<b>Crane</b>\nPlaced: true\nPos: (0.00, -1.30, 0.00)\nRot: (0.00000, 0.00000, 0.00000, 1.00000)\n"
              "Dist: 1.3\nAnchored: true\nState: Tracking\nStrategy: Plane\nState: Tracking\n");

    // With the preference off again, only the editor platform and the canvas's own switch are left
    // to decide: the default stays hidden, m_EnableInEditor shows.
    engine::Preferences::of(engine).setInt("APP_DEBUG", 0);
    engine.application().setPlatform(engine::RuntimePlatform::Editor);
    EXPECT_FALSE(shown(canvas()));
    EXPECT_TRUE(shown(canvas(true)));

    // The placeable is unplaced and the removal told within the call, while the panels and list
    // entries are looked at only after the next frame.
    panel->OnDestroyPlaceable();
    EXPECT_FALSE(p->IsPlaced());
    EXPECT_EQ(removed, 1);
    engine.step();
    for (PlaceableDebugCanvas* c : {hidden, overlay}) {
        EXPECT_TRUE(panels(c).empty());
        EXPECT_TRUE(c->m_Placeables.empty());
    }
}

TEST_F(PlaceablesOverlayTest, DuplicatingTakesTheDropDownsStrategyAndAGoneInstanceShowsAndDestroysNothing) {
    engine::Preferences::of(engine).setInt("APP_DEBUG", 1);
    PlaceableDebugCanvas* overlay = canvas();
    auto p = placeable("Crane", PlacementStrategy::TapOnPlane);
    place(p);
    engine.step();
    PlaceableDebugPanel* panel = panels(overlay)[0];
    engine::Dropdown* strategies = panel->m_DropDown.get();
    ASSERT_TRUE(strategies);
    ASSERT_EQ(strategies->options().size(), 2u);
    EXPECT_EQ(strategies->options()[0].text, "CenterScreen");
    EXPECT_EQ(strategies->value(), 1) << "its own strategy";

    // Nothing has been tapped yet, so p is not placed and the list must stay at one entry.
    panel->OnDuplicatePlaceable();
    EXPECT_EQ(overlay->m_Placeables.size(), 1u) << "only placed placeables are copied";
    tap(CENTER);
    engine.step();
    ASSERT_TRUE(p->IsPlaced());
    // Index 0 is CenterScreen, while p itself sits at index 1. The copy has to take the choice in
    // the drop-down and not the strategy of its source.
    strategies->choose(0);
    panel->OnDuplicatePlaceable();
    ASSERT_EQ(overlay->m_Placeables.size(), 2u);
    std::shared_ptr<Placeable> copy;
    // The order of the list is not relied on: the copy is whichever entry is not p.
    for (const auto& [listed, made] : overlay->m_Placeables) {
        if (listed != p) copy = listed;
    }
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->m_PlacementStrategy, PlacementStrategy::CenterScreen);
    EXPECT_EQ(copy->m_SilhouetteType, SilhouetteType::Shade);
    // A waiting preview shows that duplicating also started the placement of the copy, and did not
    // just list it.
    EXPECT_EQ(ar.placeables->previewsWaiting(), 1u);

    // Destroys the object without going through the manager, so p still reads placed although its
    // instance is gone. The panel then leaves out the pose lines, and its destroy button finds
    // nothing to remove.
    engine.destroy(p->GetInstance());
    engine.step(2);
    EXPECT_EQ(panel->m_TextView->text(), "<b>Crane</b>\nPlaced: true\n");
    panel->OnDestroyPlaceable();
    EXPECT_EQ(removed, 0);
}

TEST_F(PlaceablesOverlayTest, TheTestPlacerPlacesItsListInOrderOnceAndTakesItAwayQuietly) {
    auto poster = placeable("Poster", PlacementStrategy::ImageTarget);
    // No such image exists in the floor world, so this placement never completes. It stands first
    // in the list to show that it does not hold up the ones behind it.
    poster->m_ReferenceImageName = "never-seen";
    auto relative = placeable("Relative", PlacementStrategy::RelativeTransform);
    relative->m_PositionZ = -1.0f;
    auto tapped = placeable("Tapped", PlacementStrategy::TapOnPlane);
    int placedEvents = 0;
    auto event = std::make_shared<PlaceableDebugger::GameEvent>();
    {
        // The block ends the batch, so the listener has its event before it wakes, and it is awake
        // before the placer is made.
        auto batch = engine.beginAwakeBatch();
        auto* listener = engine.createGameObject("Placed")
                             ->addComponent<RerivavOveda::Utilities::SOArchitecture::Events::GameEventListener>();
        listener->Event = event;
        listener->Response.addPersistentListener([&] { ++placedEvents; });
    }
    auto* placer = engine.createGameObject("Test placer")->addComponent<PlaceableDebugger>();
    // No batch surrounds the placer, so it wakes with these fields still unset. They only have to
    // be filled before the first step, when it starts on its list.
    placer->m_AutoPlace = true;
    placer->m_Placeables = {poster, relative, tapped};
    placer->m_OnModelPlaced = event;
    engine.step();
    EXPECT_TRUE(placer->m_Initialised);
    EXPECT_EQ(placer->m_PlaceablesManager.get(), ar.placeables) << "found by its tag";
    EXPECT_FALSE(relative->IsPlaced()) << "the image target lets it go on a frame later";
    engine.step(3);
    EXPECT_TRUE(relative->IsPlaced());
    // Only Relative has been placed so far: the poster waits for its image and Tapped for the tap
    // that follows.
    EXPECT_EQ(placedEvents, 1);
    tap(CENTER);
    engine.step();
    EXPECT_TRUE(tapped->IsPlaced());
    EXPECT_EQ(placedEvents, 2);

    // Taken while the instance still exists. The reference reads as empty once the object is gone,
    // so it can be checked after the placer has been destroyed.
    engine::Ref<engine::GameObject> instance(relative->GetInstance());
    engine.destroy(placer->gameObject());
    engine.step(2);
    EXPECT_FALSE(instance);
    EXPECT_FALSE(relative->IsPlaced());
    EXPECT_FALSE(tapped->IsPlaced());
    EXPECT_FALSE(poster->IsPlaced());
    EXPECT_EQ(removed, 0) << "no removal is told";
}

}  // namespace
