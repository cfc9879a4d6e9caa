#include "platform/marker/MarkerBehaviour.h"

#include "platform/marker/MarkerRuntime.h"

namespace platform {

void MarkerBehaviour::onEnable() { MarkerRuntime::of(engine()).behaviourEnabled(); }

}  // namespace platform
