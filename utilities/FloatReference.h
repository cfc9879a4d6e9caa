#pragma once

#include "engine/core/FloatReferenceOf.h"
#include "utilities/FloatVariable.h"

namespace RerivavOveda::Utilities::SOArchitecture::Variables {

// A float field that is either a constant or read from a variable asset; read-only here.
class FloatReference : public engine::FloatReferenceOf<FloatVariable> {
public:
    using engine::FloatReferenceOf<FloatVariable>::FloatReferenceOf;
};

}  // namespace RerivavOveda::Utilities::SOArchitecture::Variables
