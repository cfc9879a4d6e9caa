#pragma once

#include "engine/core/Component.h"

// An object shown only in test mode.
class TestOnly : public engine::ComponentOf<TestOnly> {
protected:
    void onEnable() override;
};
