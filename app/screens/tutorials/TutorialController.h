#pragma once

#include <string_view>

#include "app/screens/tutorials/TutorialPages.h"
#include "app/shared/BoolResponseEvent.h"

// The app's tutorial: shown once after installation when its object is enabled, again on
// request from the menu. The preference "show_tutorial" is 1 once it has been shown.
class TutorialController : public engine::ComponentOf<TutorialController, TutorialPages> {
public:
    static constexpr std::string_view SHOW_TUTORIAL_KEY = "show_tutorial";

    // True when the tutorial is built, false when its object is disabled; made anew when
    // a tutorial controller wakes.
    static inline Generics::Events::BoolResponseEvent m_OnShowingTutorial;

    // The menu's tutorial entry: shows the tutorial again.
    void ShowTutorial();
    void ShowTuturial();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    bool shown_ = false;
};
