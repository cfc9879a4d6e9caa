#pragma once

#include <memory>
#include <utility>

#include "app/shared/FloatVariable.h"

namespace Generics::Variables {

// A float field of a component that is either a constant or read from a variable asset.
class FloatReference {
public:
    bool UseConstant = true;
    float ConstantValue = 0.0f;
    std::shared_ptr<FloatVariable> Variable;

    FloatReference() = default;
    FloatReference(float value) : ConstantValue(value) {}  // implicit, as a plain float field

    // A variable reference without a variable reads as 0.
    float Value() const { return UseConstant ? ConstantValue : (Variable ? Variable->Value : 0.0f); }
    // Writes the constant, whichever side is read.
    void Value(float value) { ConstantValue = value; }

    operator float() const { return Value(); }  // implicit: reads as its value
};

}  // namespace Generics::Variables
