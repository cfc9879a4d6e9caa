#pragma once

#include "engine/core/FloatVariableOf.h"

namespace Generics::Variables {

// A float shared through an asset; writers set it, readers poll it each frame.
class FloatVariable : public engine::FloatVariableOf<FloatVariable> {
public:
    using engine::FloatVariableOf<FloatVariable>::FloatVariableOf;
};

}  // namespace Generics::Variables
