/*
 * Brings up one of two AR back ends for the scene and publishes the placeables manager that goes
 * with it. start() picks the branch from QuonManager::mode; the marker branch may have to wait for
 * the camera permission, so update() polls until it is granted, while the plane branch runs
 * straight through. Both branches set the static instance before raising m_SceneLoadedEvent, so a
 * listener to that event can already read it.
 */
#include "app/poi/AREnabler.h"

#include "app/shared/GameEvent.h"
#include "app/state/QuonManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "placeablestoolkit/debugging/PlaceableDebugCanvas.h"
#include "placeablestoolkit/lifecycle/ARKitCoachingOverlay.h"
#include "placeablestoolkit/managers/AbstractPlaceablesManager.h"
#include "platform/ar/ARFramework.h"
#include "platform/ar/ARSession.h"
#include "platform/marker/MarkerBehaviour.h"
#include "platform/marker/MarkerRuntime.h"
#include "platform/permission/Permission.h"

using ApiManagement::CompatMode;
using ApiManagement::QuonManager;

void AREnabler::start() {
    // The mode is static, so in the editor this overwrites it for the whole app and not just for
    // this scene.
    if (engine().application().isEditor()) QuonManager::mode = m_DebugMode;
    if (QuonManager::mode == CompatMode::Vuforia) {
        setInstance(m_VuforiaManager.get());
        auto& permission = platform::Permission::of(engine());
        if (permission.HasUserAuthorizedPermission(CAMERA_PERMISSION)) {
            StartVuforia();
        } else {
            permission.RequestUserPermission(CAMERA_PERMISSION);
        }
        return;
    }
    StartFoundation();
}

void AREnabler::update() {
    if (QuonManager::mode != CompatMode::Vuforia || mVuforiaInitialized) return;
    if (platform::Permission::of(engine()).HasUserAuthorizedPermission(CAMERA_PERMISSION)) StartVuforia();
}

void AREnabler::setInstance(RerivavOveda::PlaceablesToolkit::AbstractPlaceablesManager* manager) {
    // A scene without the mode's manager places nothing; the POI experiences say so too.
    if (!manager) engine::Log::warning("The AR scene has no placeables manager for this mode", this);
    instance = manager;
    if (m_Canvas) m_Canvas->m_PlaceablesManager = manager;
}

void AREnabler::StartVuforia() {
    // Set first, so update() stops polling and the steps below run once for this component.
    mVuforiaInitialized = true;
    if (m_Vuforia) m_Vuforia->setActive(true);
    auto& runtime = platform::MarkerRuntime::of(engine());
    const std::shared_ptr<Generics::Events::GameEvent> trigger = m_VuforiaTrigger;
    if (runtime.isInitialized()) {
        // The runtime lives for the app's run and says it is initialised only once: a scene
        // opened again hears it at once.
        if (trigger) trigger->Raise();
    } else {
        // The listener holds the event itself and not this component, so it still works when the
        // scene closes before the runtime reports in.
        runtime.onInitialized.addListener([trigger] {
            if (trigger) trigger->Raise();
        });
        runtime.initialize();
    }
    // Enabled once the runtime is initialised, so the behaviour starts the SDK.
    if (m_VuforiaBehaviour) {
        m_VuforiaBehaviour->setEnabled(false);
        m_VuforiaBehaviour->setEnabled(true);
    }
    if (m_SceneLoadedEvent) m_SceneLoadedEvent->Raise();
}

void AREnabler::StartFoundation() {
    platform::ARFramework::deviceOf(engine()).initializeLoader();
    setInstance(m_ARManager.get());
    // The session wired in the scene wins, then one found by type, and failing both one is added
    // to this object.
    platform::ARSession* session = m_Session.get();
    if (!session) session = engine().findObjectOfType<platform::ARSession>(true);
    if (!session) session = gameObject()->addComponent<platform::ARSession>();
    m_Session = session;
    usedSession_ = true;
    if (m_Overlay) m_Overlay->m_Session = session;
    session->setEnabled(true);
    if (m_Foundation) m_Foundation->setActive(true);
    if (m_SceneLoadedEvent) m_SceneLoadedEvent->Raise();
}

void AREnabler::onDestroy() {
    // usedSession_ is set in StartFoundation() alone, so the marker mode returns here and the
    // loader is released just where it was initialised.
    if (!usedSession_) return;
    if (m_Session) m_Session->setEnabled(false);
    platform::ARFramework::deviceOf(engine()).deinitializeLoader();
}
