#pragma once

#include "app/shared/FloatVariable.h"
#include "engine/core/FloatReferenceOf.h"

namespace Generics::Variables {

// A float field of a component that is either a constant or read from a variable asset.
class FloatReference : public engine::FloatReferenceOf<FloatVariable> {
public:
    using engine::FloatReferenceOf<FloatVariable>::FloatReferenceOf;
    using engine::FloatReferenceOf<FloatVariable>::Value;

    // Writes the constant, whichever side is read.
    void Value(float value) { ConstantValue = value; }
};

}  // namespace Generics::Variables
