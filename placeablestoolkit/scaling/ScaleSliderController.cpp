/*
 * Connects one slider to whichever placed object is being edited, through a chain of events. The
 * manager announces a placeable, its OnPlaced event gives access to the instance, and the
 * instance's gesture listener then reports each change of its drag lock. Unlocking leads to
 * SetScalingInstance and locking to Unbind. The slider writes only the scale variable; ScaleAdjust
 * applies it to the object in its next update.
 */
#include "placeablestoolkit/scaling/ScaleSliderController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "placeablestoolkit/listeners/AbstractGestureListener.h"
#include "placeablestoolkit/logging/SessionLogger.h"
#include "placeablestoolkit/managers/ARPlaceablesManager.h"
#include "placeablestoolkit/scaling/ScaleAdjust.h"

namespace RerivavOveda::PlaceablesToolkit {

void ScaleSliderController::awake() {
    engine::GameObject* controller = engine().find(CONTROLLER_NAME);
    m_Manager = controller ? controller->getComponent<AbstractPlaceablesManager>() : nullptr;
    if (!m_Manager) {
        engine::Log::warning("Couldn't find object with tag PlaceablesManager", this);
        return;
    }
    // Only the AR manager is followed for added placeables. With another kind of manager nothing
    // is subscribed, and the slider is bound only by direct calls to SetScalingInstance.
    if (auto* manager = dynamic_cast<ARPlaceablesManager*>(m_Manager.get())) {
        engine::Ref<ScaleSliderController> self(this);
        manager->OnPlaceableAdded().addListener([self](const std::shared_ptr<Placeable>& p) {
            if (self) self->OnPlaceableAdded(p);
        });
    }
}

void ScaleSliderController::OnPlaceableAdded(const std::shared_ptr<Placeable>& p) {
    if (!p) return;
    engine::Ref<ScaleSliderController> self(this);
    // The callback is stored in the placeable's own event, so a shared pointer here would make the
    // placeable keep itself alive.
    std::weak_ptr<Placeable> placeable = p;
    p->OnPlaced.addListener([self, placeable] {
        if (auto p = placeable.lock(); p && self) self->OnPlaced(p);
    });
}

void ScaleSliderController::OnPlaced(const std::shared_ptr<Placeable>& p) {
    engine::GameObject* instance = p->GetInstance();
    if (!instance) return;
    SessionLogger::LogInfo(LOGGING_TAG, instance->name() + " registered for scaling");
    auto* listener = instance->getComponentInChildren<AbstractGestureListener>(true);
    if (!listener) return;
    engine::Ref<ScaleSliderController> self(this);
    engine::Ref<engine::GameObject> placed(instance);
    std::weak_ptr<Placeable> placeable = p;
    // Bounds are read from the placeable at each unlock, not at placement, so later changes to
    // them count the next time the object is unlocked.
    listener->OnDragLockChanged.addListener([self, placed, placeable](bool editable) {
        if (!self) return;
        if (!editable) {
            self->Unbind();
            return;
        }
        if (auto p = placeable.lock(); p && placed) self->SetScalingInstance(placed.get(), p->m_MinScale, p->m_MaxScale);
    });
}

void ScaleSliderController::Unbind() {
    m_CurrentListener = nullptr;
    if (engine::Slider* slider = m_Slider.get()) {
        slider->onValueChanged.removeAllListeners();
        slider->gameObject()->setActive(false);
    }
}

void ScaleSliderController::SetScalingInstance(engine::GameObject* instance, float min, float max) {
    if (!instance) return;
    AbstractGestureListener* next = instance->getComponentInChildren<AbstractGestureListener>(true);
    if (AbstractGestureListener* current = m_CurrentListener.get(); current && current != next) {
        // Locking another object tells its lock events, which unbind the slider.
        if (!current->IsRotateLocked()) current->SetRotateLocked(true);
        // This has to happen before the new binding below: the lock event runs Unbind, which
        // clears the current listener and hides the slider, and would undo a binding already made.
        if (!current->IsDragLocked()) current->SetDragLocked(true);
    }
    engine::Slider* slider = m_Slider.get();
    if (!slider) return;
    // The old listener goes before range and value change, so that moving the slider to fit the
    // new object cannot write into the previous object's variable.
    slider->onValueChanged.removeAllListeners();
    m_CurrentListener = next;
    engine::Ref<ScaleAdjust> adjust(instance->getComponentInChildren<ScaleAdjust>(true));
    slider->setRange(min, max);
    // Set while no listener is attached, so showing the current value does not write it back. With
    // a range of 0.5 to 2 and a variable at 1.5, the slider opens at 1.5 and the object keeps its
    // size.
    if (adjust && adjust->m_Variable) slider->setValue(adjust->m_Variable->Value);
    // The reference is checked on each change because the object may be destroyed while the slider
    // is still bound to it.
    slider->onValueChanged.addListener([adjust](float value) {
        if (adjust && adjust->m_Variable) adjust->m_Variable->SetValue(value);
    });
    slider->gameObject()->setActive(true);
}

}  // namespace RerivavOveda::PlaceablesToolkit
