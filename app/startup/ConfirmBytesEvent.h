#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Event.h"

namespace RerivavOveda::NetworkingToolkit::Samples {

// Raised with a download's byte count and the answer to give; the listener must answer.
class ConfirmBytesEvent : public engine::Event<std::int64_t, std::function<void(bool)>> {};

}  // namespace RerivavOveda::NetworkingToolkit::Samples
