/*
 * Fixes the generic set to Thing, which needs only a forward declaration because the set holds
 * pointers.
 */
#pragma once

#include "app/shared/RuntimeSet.h"

namespace Generics::Sets {

class Thing;

class ThingRuntimeSet : public RuntimeSet<Thing> {
public:
    using RuntimeSet<Thing>::RuntimeSet;
};

}  // namespace Generics::Sets
