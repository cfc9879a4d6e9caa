/*
 * Names the event type whose listeners receive one int.
 */
#pragma once

#include "engine/core/Event.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

class IntEvent : public engine::Event<int> {};

}  // namespace RerivavOveda::NetworkingToolkit::Samples
