#pragma once

#include "engine/core/DataAsset.h"

namespace RerivavOveda::Utilities::SOArchitecture::Variables {

// The toolkit's float asset; writers set it, readers poll it each frame.
class FloatVariable : public engine::DataAsset {
public:
    using engine::DataAsset::DataAsset;

    float Value = 0.0f;

    void SetValue(float value) { Value = value; }
    void SetValue(const FloatVariable& value) { Value = value.Value; }
    void ApplyChange(float amount) { Value += amount; }
    void ApplyChange(const FloatVariable& amount) { Value += amount.Value; }
};

}  // namespace RerivavOveda::Utilities::SOArchitecture::Variables
