#pragma once

#include <memory>

#include "utilities/FloatVariable.h"

namespace RerivavOveda::Utilities::SOArchitecture::Variables {

// A float field that is either a constant or read from a variable asset; read-only here.
class FloatReference {
public:
    bool UseConstant = true;
    float ConstantValue = 0.0f;
    std::shared_ptr<FloatVariable> Variable;

    FloatReference() = default;
    FloatReference(float value) : ConstantValue(value) {}  // implicit, as a plain float field

    // A variable reference without a variable reads as 0.
    float Value() const { return UseConstant ? ConstantValue : (Variable ? Variable->Value : 0.0f); }

    operator float() const { return Value(); }  // implicit: reads as its value
};

}  // namespace RerivavOveda::Utilities::SOArchitecture::Variables
