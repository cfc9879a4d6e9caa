/*
 * Fetches the shared configuration from the engine's resources by the same name its constructor
 * gives it.
 */
#include "placeablestoolkit/config/PlaceablesGlobalConfig.h"

#include <string>

#include "engine/core/Engine.h"

namespace RerivavOveda::PlaceablesToolkit {

std::shared_ptr<PlaceablesGlobalConfig> PlaceablesGlobalConfig::Load(engine::Engine& engine) {
    return engine.resources().load<PlaceablesGlobalConfig>(std::string(k_ConfigObjectName));
}

}  // namespace RerivavOveda::PlaceablesToolkit
