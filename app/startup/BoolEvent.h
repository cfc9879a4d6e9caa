/*
 * Names the event type whose listeners receive one bool.
 */
#pragma once

#include "engine/core/Event.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

class BoolEvent : public engine::Event<bool> {};

}  // namespace RerivavOveda::NetworkingToolkit::Samples
