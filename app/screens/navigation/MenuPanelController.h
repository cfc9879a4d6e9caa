#pragma once

#include "app/shared/BoolResponseEvent.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/ui/Animator.h"

// The side menu: opens and closes it and its two levels of sub-panels through the animator's
// flags, and says while it covers the screen.
class MenuPanelController : public engine::ComponentOf<MenuPanelController> {
public:
    static constexpr const char* FORCE_LEGACY_KEY = "force_legacy";

    // True while the menu covers the screen; made anew when a menu wakes.
    static Generics::Events::BoolResponseEvent m_OnMenuBlocking;

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> intermediaryTransform;
    engine::Ref<engine::GameObject> detailTransform;

    void OnToggleMenu(bool state);
    void OpenIntermediary(engine::GameObject* go);
    void CloseIntermediary();
    void OnIntermediaryClosed();
    void OpenDetail(engine::GameObject* go);
    void OnDetailClosed();
    void OnToggleRegistrationPanel(bool state);
    void OnToggleForceLegacy();

protected:
    void awake() override;
    void start() override;

private:
    void setFlag(const char* name, bool value);
};
