#pragma once

#include "app/screens/tutorials/TutorialPages.h"

// A route's tutorial, shown every time a route with tutorials starts (its object is then
// enabled); no preference is read or written.
class RouteTutorialController : public engine::ComponentOf<RouteTutorialController, TutorialPages> {
protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
};
