#pragma once

#include "engine/core/DataAsset.h"

namespace engine {

// A float shared through an asset; writers set it, readers poll it each frame. Derived is
// the family's variable type, so that one family's variable is never read as another's.
template <class Derived>
class FloatVariableOf : public DataAsset {
public:
    using DataAsset::DataAsset;

    float Value = 0.0f;

    void SetValue(float value) { Value = value; }
    void SetValue(const Derived& value) { Value = value.Value; }
    void ApplyChange(float amount) { Value += amount; }
    void ApplyChange(const Derived& amount) { Value += amount.Value; }
};

}  // namespace engine
