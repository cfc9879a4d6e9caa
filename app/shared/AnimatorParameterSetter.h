#pragma once

#include <memory>
#include <string>

#include "app/shared/FloatVariable.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Animator.h"

namespace Generics::Variables {

// Drives a float parameter of an animator from a variable asset, every frame.
class AnimatorParameterSetter : public engine::ComponentOf<AnimatorParameterSetter> {
public:
    std::shared_ptr<FloatVariable> Variable;
    engine::Ref<engine::Animator> Animator;
    std::string ParameterName;
    int parameterHash = 0;

    // Recomputes parameterHash from ParameterName; scene builders call it after setting
    // the fields, the way an editor validates them.
    void OnValidate();

protected:
    void awake() override;
    void update() override;
};

}  // namespace Generics::Variables
