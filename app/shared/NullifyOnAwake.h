#pragma once

#include "engine/core/Component.h"

// Empties the fills of the progress images below it when created, so no bar shows a stale
// value before its variable is first read.
class NullifyOnAwake : public engine::ComponentOf<NullifyOnAwake> {
protected:
    void awake() override;
};
