#pragma once

#include <memory>

#include "app/state/CompatMode.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Generics::Events {
class GameEvent;
}
namespace platform {
class ARSession;
class MarkerBehaviour;
}  // namespace platform
namespace RerivavOveda::PlaceablesToolkit {
class ARKitCoachingOverlay;
class AbstractPlaceablesManager;
class ARPlaceablesManager;
class PlaceableDebugCanvas;
}  // namespace RerivavOveda::PlaceablesToolkit

class PoiPlacement;

// Starts the AR technology the app runs on when an AR scene opens: the plane-detecting
// session (loader, session, coaching overlay, the set-up object) or the marker-based SDK
// (after the camera permission), and names the placeables manager of that technology as
// `instance` for the POI experiences. In the editor the mode is m_DebugMode. Leaving the
// scene stops the session it used and releases the framework's loader.
class AREnabler : public engine::ComponentOf<AREnabler> {
public:
    static constexpr const char* CAMERA_PERMISSION = "android.permission.CAMERA";

    engine::Ref<engine::GameObject> m_Vuforia;
    engine::Ref<engine::GameObject> m_Foundation;
    engine::Ref<RerivavOveda::PlaceablesToolkit::ARKitCoachingOverlay> m_Overlay;
    std::shared_ptr<Generics::Events::GameEvent> m_VuforiaTrigger;
    engine::Ref<platform::MarkerBehaviour> m_VuforiaBehaviour;
    engine::Ref<RerivavOveda::PlaceablesToolkit::AbstractPlaceablesManager> m_VuforiaManager;
    engine::Ref<RerivavOveda::PlaceablesToolkit::AbstractPlaceablesManager> m_ARManager;
    // The testers' overlay, when the scene has one: it shows the manager in use.
    engine::Ref<RerivavOveda::PlaceablesToolkit::PlaceableDebugCanvas> m_Canvas;
    // The placeables manager in use; reads absent once that manager is gone.
    static inline engine::Ref<RerivavOveda::PlaceablesToolkit::AbstractPlaceablesManager> instance;
    engine::Ref<PoiPlacement> m_Placement;
    ApiManagement::CompatMode m_DebugMode = ApiManagement::CompatMode::ARFoundation;
    std::shared_ptr<Generics::Events::GameEvent> m_SceneLoadedEvent;
    engine::Ref<platform::ARSession> m_Session;
    bool mVuforiaInitialized = false;

protected:
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void StartVuforia();
    void StartFoundation();
    void setInstance(RerivavOveda::PlaceablesToolkit::AbstractPlaceablesManager* manager);

    bool usedSession_ = false;
};
