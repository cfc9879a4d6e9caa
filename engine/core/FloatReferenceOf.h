#pragma once

#include <memory>

namespace engine {

// A float field of a component that is either a constant or read from a variable asset of
// one family (VariableAsset has a float Value).
template <class VariableAsset>
class FloatReferenceOf {
public:
    bool UseConstant = true;
    float ConstantValue = 0.0f;
    std::shared_ptr<VariableAsset> Variable;

    FloatReferenceOf() = default;
    FloatReferenceOf(float value) : ConstantValue(value) {}  // implicit, as a plain float field

    // A variable reference without a variable reads as 0.
    float Value() const { return UseConstant ? ConstantValue : (Variable ? Variable->Value : 0.0f); }

    operator float() const { return Value(); }  // implicit: reads as its value
};

}  // namespace engine
