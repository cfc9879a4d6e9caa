/*
 * Builds the dial panel, the turn-your-phone panel and a separate object that carries the
 * CompassArrow, then hands the arrow references to all the pieces it drives. The looks are
 * one-colour textures and the sound is computed sample by sample. Two listeners on the arrow's
 * object pass the route start and stop events to it, so control enters through those events once
 * the build is done. Both panels are switched off at the end, when the arrow's fields are filled.
 */
#include "app/scenes/CompassPanel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/map/CompassArrow.h"
#include "app/scenes/RootScene.h"
#include "app/scenes/SceneAssets.h"
#include "app/shared/GameEvent.h"
#include "app/shared/GameEventListener.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"

namespace {

using Generics::Events::GameEvent;

// The built-in look of a dial layer: one colour.
std::shared_ptr<engine::Texture> plain(engine::Texture::Color32 colour) { return SceneAssets::solid(32, colour); }

// The built-in "found" sound: a short rising chime.
std::shared_ptr<engine::AudioClip> chime() {
    // Half a second of mono sound: 22050 / 2 gives 11025 samples.
    constexpr int rate = 22050;
    std::vector<float> samples(rate / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The phase is (660 + 440t)·t, so the pitch heard is its derivative, 660 + 880t: 660 Hz at
        // the start and about 1100 Hz at t = 0.5. The factor 1 - 2t lowers the peak from 0.4
        // through 0.2 at t = 0.25 to almost zero at the last sample, so the sound ends without a
        // click. A longer buffer would need another factor, as this one turns negative after 0.5
        // s.
        samples[i] = static_cast<float>(0.4 * std::sin(2.0 * 3.14159265358979 * (660.0 + 440.0 * t) * t) * (1.0 - 2.0 * t));
    }
    return std::make_shared<engine::AudioClip>(1, rate, std::move(samples));
}

engine::RawImage* layer(engine::Engine& engine, engine::Transform* parent, const char* name) {
    return engine.createGameObject(name, parent)->addComponent<engine::RawImage>();
}

engine::TextLabel* readout(engine::Engine& engine, engine::Transform* parent, const char* name) {
    return engine.createGameObject(name, parent)->addComponent<engine::TextLabel>();
}

// Adds a new listener component on each call, so one object can answer several events; the compass
// object gets two.
void listen(engine::GameObject* go, std::shared_ptr<Generics::Events::GameEvent> event, std::function<void()> response) {
    auto* listener = go->addComponent<Generics::Events::GameEventListener>();
    listener->Event = std::move(event);
    listener->Response.addPersistentListener(std::move(response));
}

}  // namespace

CompassArrow* CompassPanel::build(engine::Engine& engine, engine::Transform* parent) {
    // The batch lives until the function returns, so its scope covers each component added and
    // each field set below.
    auto batch = engine.beginAwakeBatch();
    engine::GameObject* panel = engine.createGameObject(std::string(TREASURE_HUNT_PANEL), parent);
    engine::Transform* dial = &panel->transform();
    engine::GameObject* turn = engine.createGameObject(std::string(DEVICE_ORIENTATION_PANEL), parent);
    readout(engine, &turn->transform(), "TurnHint")->setText("Draai je telefoon");

    // The arrow stays awake while the panel is hidden, so it hears the route start.
    engine::GameObject* compassObject = engine.createGameObject(std::string(COMPASS), parent);
    auto* arrow = compassObject->addComponent<CompassArrow>();
    auto* sound = compassObject->addComponent<engine::AudioSource>();
    // The sound must wait for the arrow to play it instead of starting with the screen.
    sound->playOnAwake = false;
    sound->clip = chime();

    arrow->TreasureHuntPanel = panel;
    arrow->DeviceOrientationPanel = turn;
    arrow->container = SceneAssets::shared<QuonContainer>(engine, RootScene::CONTAINER);
    arrow->OnPush = SceneAssets::shared<GameEvent>(engine, PUSH_EVENT);
    arrow->defaultBackgroundTexture = plain({16, 42, 67, 255});
    arrow->defaultCompassBackground = plain({240, 236, 224, 255});
    arrow->defaultCompassArrow = plain({200, 40, 40, 255});
    arrow->defaultCompassOverlay = plain({255, 255, 255, 96});
    arrow->Background = layer(engine, dial, "Background");
    arrow->CompassBackground = layer(engine, dial, "CompassBackground");
    // The arrow image hangs under the needle object, so turning the needle turns the image with
    // it, while the two backgrounds and the overlay, children of the dial, stay still.
    engine::GameObject* needle = engine.createGameObject("Needle", dial);
    arrow->needle = needle;
    arrow->Arrow = layer(engine, &needle->transform(), "Arrow");
    arrow->CompassOverlay = layer(engine, dial, "CompassOverlay");
    arrow->debugNeedle = engine.createGameObject("DebugNeedle", dial);
    arrow->statusText = readout(engine, dial, "StatusText");
    arrow->distanceText = readout(engine, dial, "DistanceText");
    arrow->headingText = readout(engine, dial, "HeadingText");
    arrow->magnitudeText = readout(engine, dial, "MagnitudeText");
    arrow->mapboxHeading = readout(engine, dial, "MapboxHeading");
    arrow->sampleRate = 10;
    arrow->magnitudeSampleRate = 5;
    arrow->headingUpdateRate = 4;
    arrow->sampleCount = 10;
    arrow->magnitudeSampleCount = 10;

    // The callbacks test this reference before each call, so an event raised after the arrow is
    // gone does nothing.
    engine::Ref<CompassArrow> target(arrow);
    listen(compassObject, SceneAssets::shared<GameEvent>(engine, ROUTE_START_EVENT), [target] {
        if (target) target->OnRouteStart();
    });
    listen(compassObject, SceneAssets::shared<GameEvent>(engine, ROUTE_STOP_EVENT), [target] {
        if (target) target->OnRouteStop();
    });

    panel->setActive(false);
    turn->setActive(false);
    return arrow;
}
