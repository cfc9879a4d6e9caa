#pragma once

#include "engine/core/Component.h"

// A back button: its click raises the app's "OnPop" event from the built-in resources.
class PopButton : public engine::ComponentOf<PopButton> {
protected:
    void start() override;
};
