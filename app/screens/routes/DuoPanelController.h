#pragma once

#include <array>
#include <map>
#include <memory>

#include "app/shared/GameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/media/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"

class QuonContainer;
class Routepoi;

// One row of the treasure chest: two slots, each a POI of the hunt that shows its inactive
// picture until it is found and then its treasure picture and name. Finds while the row is
// hidden are shown when it is enabled again. In test mode a slot's tap opens the POI's camera.
//
// A POI is held shared with the route that holds it, so a row outliving its route reads no
// freed record.
class DuoPanelController : public engine::ComponentOf<DuoPanelController> {
public:
    static constexpr int SLOTS = 2;
    static constexpr const char* FOUND_TEXT = "Je hebt iets gevonden. Kijk met de camera om je heen om het te zoeken!";
    static constexpr const char* OPEN_CAMERA = "OPEN CAMERA";
    // The slots' objects in the row; each holds the slot's picture, text and button.
    static constexpr std::array<const char*, SLOTS> SLOT_NAMES{"LeftSlot", "RightSlot"};

    std::shared_ptr<QuonContainer> container;
    std::array<std::shared_ptr<Routepoi>, SLOTS> pois;
    std::array<engine::Ref<engine::RawImage>, SLOTS> poiImages;
    std::array<engine::Ref<engine::TextLabel>, SLOTS> poiText;
    std::array<engine::Ref<engine::Button>, SLOTS> poiButtons;
    std::shared_ptr<Generics::Events::GameEvent> OnPush;
    std::shared_ptr<engine::Texture> defaultTex;
    // Finds while the row was hidden: the POI and its slot.
    std::map<const Routepoi*, int> m_LoadOnEnable;

    // Fills slot index (0 left, 1 right) with the POI, or empties it for none. An index
    // outside the row is logged and ignored.
    void populate(int index, std::shared_ptr<Routepoi> poi);

protected:
    // Takes each slot's picture, text and button from its object in the row, so a row made
    // from the template holds its own slots.
    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void OnPoiFound(int index);
    void onSlotTap(int index);
    void showFound(int index, bool keepAsset);

};
