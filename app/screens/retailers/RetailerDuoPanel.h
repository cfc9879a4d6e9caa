#pragma once

#include <array>
#include <memory>

#include "app/route/records/RetailerHolder.h"
#include "app/shared/GameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"

namespace platform {
struct Location;
}

// One row of the retailers screen: two slots, each a retailer's picture, name, distance in
// whole kilometres and button. The pictures load once the row first comes into view (checked
// every 0.5 s while it is enabled); a disabled row lets go of them at once. A texture the
// detail panel shows as well stays there: the images share it.
class RetailerDuoPanel : public engine::ComponentOf<RetailerDuoPanel> {
public:
    static constexpr const char* CAMERA_TAG = "TransitionCamera";
    static constexpr float CHECK_INTERVAL = 0.5f;
    // The row's parts: a slot each (its picture and button) holding a name and a distance.
    static constexpr std::array<const char*, 2> SLOTS = {"Left", "Right"};
    static constexpr const char* NAME = "Name";
    static constexpr const char* DISTANCE = "Distance";

    // Empty until populated; a retailer stays alive with the app record that holds it.
    std::array<std::shared_ptr<RetailerHolder>, 2> rhs;
    // Set in the scene.
    std::array<engine::Ref<engine::RawImage>, 2> rhImages;
    std::array<engine::Ref<engine::TextLabel>, 2> rhText;
    std::array<engine::Ref<engine::TextLabel>, 2> distText;
    std::array<engine::Ref<engine::Button>, 2> rhButtons;
    std::shared_ptr<Generics::Events::GameEvent> OnRetailerClick;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::RectTransform> rect;

    // Fills slot index (0 or 1); no retailer hides the slot. finalize is not used.
    void populate(int index, std::shared_ptr<RetailerHolder> rh, bool finalize = false);
    // Once a corner of the row is on screen: stops checking and loads the pictures.
    void CheckVisibility();
    // "N km", N the whole kilometres from the current location (2,999 m is "2 km").
    static std::string distanceText(const RetailerHolder& rh, const platform::Location& from);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void showDistances(const platform::Location& from);

    engine::TimerHandle check_{};
    engine::Event<const platform::Location&>* locationUpdates_ = nullptr;
    engine::ListenerId locationListener_ = 0;
};
