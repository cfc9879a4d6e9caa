#pragma once

#include "engine/core/Event.h"

namespace Generics::Events {

// An inspector-bindable event carrying one flag.
class BoolResponseEvent : public engine::Event<bool> {};

}  // namespace Generics::Events
