#pragma once

#include "engine/core/FloatVariableOf.h"

namespace RerivavOveda::Utilities::SOArchitecture::Variables {

// The toolkit's float asset; writers set it, readers poll it each frame.
class FloatVariable : public engine::FloatVariableOf<FloatVariable> {
public:
    using engine::FloatVariableOf<FloatVariable>::FloatVariableOf;
};

}  // namespace RerivavOveda::Utilities::SOArchitecture::Variables
