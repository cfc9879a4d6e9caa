#pragma once

#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "placeablestoolkit/managers/AbstractPlaceablesManager.h"

namespace engine {
class GameObject;
}

namespace RerivavOveda::PlaceablesToolkit {

class AbstractGestureListener;

// One slider for the scale of whichever placed object is unlocked for editing. It follows
// the placeables of the "ARController" object's manager: unlocking one binds the slider to
// its bounds and scale variable (locking the one bound before), locking it hides the
// slider. Without a manager there it stays inert after a warning.
class ScaleSliderController : public engine::ComponentOf<ScaleSliderController> {
public:
    static constexpr std::string_view LOGGING_TAG = "ScaleSliderController";
    static constexpr const char* CONTROLLER_NAME = "ARController";

    // The listener of the object being scaled; a destroyed one reads as none.
    engine::Ref<AbstractGestureListener> m_CurrentListener;
    engine::Ref<engine::Slider> m_Slider;
    engine::Ref<AbstractPlaceablesManager> m_Manager;

    // Binds the slider to the instance's scale: range [min, max], the current value, and
    // every change written into the scale variable. Another object being scaled is locked
    // first.
    void SetScalingInstance(engine::GameObject* instance, float min, float max);

protected:
    void awake() override;

private:
    void OnPlaceableAdded(const std::shared_ptr<Placeable>& p);
    void OnPlaced(const std::shared_ptr<Placeable>& p);
    void Unbind();
};

}  // namespace RerivavOveda::PlaceablesToolkit
