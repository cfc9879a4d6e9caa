#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/TextLabel.h"
#include "placeablestoolkit/managers/AbstractPlaceablesManager.h"

namespace engine {
class GameObject;
}

namespace RerivavOveda::PlaceablesToolkit {

// One placeable in the testers' overlay: each frame its template, whether it is placed and,
// for a placed one with a gesture listener, where it is, how far from the session origin and
// how it is anchored. Its buttons destroy the instance or place a copy with the strategy the
// drop-down shows (CenterScreen or TapOnPlane). A placed placeable whose instance or
// listener is gone shows "Placed: true" alone and destroys nothing.
class PlaceableDebugPanel : public engine::ComponentOf<PlaceableDebugPanel> {
public:
    engine::Ref<AbstractPlaceablesManager> m_Manager;
    std::shared_ptr<Placeable> p;
    engine::Ref<engine::TextLabel> m_TextView;
    engine::Ref<engine::GameObject> m_SessionOrigin;
    engine::Ref<engine::Dropdown> m_DropDown;
    PlacementStrategy m_DuplicateStrategy = PlacementStrategy::TapOnPlane;
    std::vector<PlacementStrategy> m_IndexedPlacementStrategies{PlacementStrategy::CenterScreen,
                                                                PlacementStrategy::TapOnPlane};

    void OnDestroyPlaceable();
    void OnDuplicatePlaceable();
    // The panel's text as it is now.
    std::string PanelText() const;

protected:
    // A panel is copied from a template: it takes the text and the drop-down of its own tree.
    void awake() override;
    void start() override;
    void update() override;
};

}  // namespace RerivavOveda::PlaceablesToolkit
