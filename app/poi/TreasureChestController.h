#pragma once

#include <deque>
#include <memory>

#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"

// The treasure chest of a treasure-hunt route: the route's POIs two to a row (the rows show
// which are found), the chest opened and closed, and once every POI is found the finished
// panel with the last POI's picture and text.
class TreasureChestController : public engine::ComponentOf<TreasureChestController> {
public:
    static constexpr const char* OPEN = "Open";

    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::GameObject> navPanelParent;
    // One row holding two POI panels (DuoPanelController).
    engine::Ref<engine::GameObject> navDuoPanelPrefab;
    engine::Ref<engine::Animator> animator;
    std::shared_ptr<Generics::Events::GameEvent> OnStopRoute;
    engine::Ref<engine::GameObject> TreasureHuntFinished;
    engine::Ref<engine::RawImage> TreasureHuntFinishedImage;
    engine::Ref<engine::TextLabel> TreasureHuntFinishedText;
    // POIs still to be put into rows; shared with the route that holds them.
    std::deque<std::shared_ptr<Routepoi>> poiQueue;

    void Initialize();
    void Clear();
    void ToggleChest();

protected:
    void onEnable() override;

private:
    engine::Routine showFinished();
    std::shared_ptr<Routepoi> next();
};
