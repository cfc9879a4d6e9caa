#pragma once

#include <map>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/TextLabel.h"
#include "placeablestoolkit/lifecycle/ARLifecycleManager.h"
#include "placeablestoolkit/managers/AbstractPlaceablesManager.h"

namespace engine {
class GameObject;
}

namespace RerivavOveda::PlaceablesToolkit {

// The testers' overlay: every frame the session origin's position, the lifecycle state and
// the not-tracking reason, and a panel per placeable the manager has started to place, gone
// again when its instance is destroyed. Its first child (what is seen) shows in test mode
// (the integer preference "APP_DEBUG" is 1) or in the editor when m_EnableInEditor; the
// bookkeeping runs either way. A manager set after creation (the AR start picks the one of
// its mode) is followed from the next frame on.
class PlaceableDebugCanvas : public engine::ComponentOf<PlaceableDebugCanvas> {
public:
    static constexpr std::string_view debugTag = "APP_DEBUG";

    engine::Ref<AbstractPlaceablesManager> m_PlaceablesManager;
    engine::Ref<engine::GameObject> m_SessionOrigin;
    engine::Ref<ARLifecycleManager> m_LifecycleManager;
    engine::Ref<engine::TextLabel> m_TextView;
    engine::Ref<engine::GameObject> m_Transform;
    engine::Ref<engine::GameObject> m_PanelPrefab;
    bool m_EnableInEditor = false;
    std::map<std::shared_ptr<Placeable>, engine::Ref<engine::GameObject>> m_Placeables;

    // The overlay's text as it is now.
    std::string StatusText() const;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void Subscribe();
    void Unsubscribe();
    void OnPlaceableAdded(const std::shared_ptr<Placeable>& p);
    void OnPlaceableRemoved(const std::shared_ptr<Placeable>& p);

    engine::Ref<AbstractPlaceablesManager> subscribed_;
    engine::ListenerId addedListener_ = 0;
    engine::ListenerId removedListener_ = 0;
};

}  // namespace RerivavOveda::PlaceablesToolkit
