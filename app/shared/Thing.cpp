#include "app/shared/Thing.h"

namespace Generics::Sets {

void Thing::onEnable() {
    if (RuntimeSet) RuntimeSet->Add(this);
}

void Thing::onDisable() {
    if (RuntimeSet) RuntimeSet->Remove(this);
}

// The set outlives scenes; a thing must never stay behind as a dangling member.
void Thing::onDestroy() {
    if (RuntimeSet) RuntimeSet->Remove(this);
}

}  // namespace Generics::Sets
