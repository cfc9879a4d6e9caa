#pragma once

#include <string>

#include "engine/core/Event.h"

namespace Generics::Events {

// An inspector-bindable event carrying one text.
class StringResponseEvent : public engine::Event<const std::string&> {};

}  // namespace Generics::Events
