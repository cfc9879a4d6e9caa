#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Animator.h"
#include "platform/ar/ARPlaneManager.h"

// The AR hint that asks the user to move the device.
class UIManager : public engine::ComponentOf<UIManager> {
public:
    static constexpr const char* k_FadeOnAnim = "FadeOn";
    static constexpr const char* k_FadeOffAnim = "FadeOff";

    engine::Ref<platform::ARPlaneManager> m_PlaneManager;
    engine::Ref<engine::Animator> m_MoveDeviceAnimation;
    engine::Ref<engine::Animator> m_TapToPlaceAnimation;  // not driven here

    platform::ARPlaneManager* planeManager() const { return m_PlaneManager.get(); }
    engine::Animator* moveDeviceAnimation() const { return m_MoveDeviceAnimation.get(); }

    void ToggleAnimation(bool on);
};
