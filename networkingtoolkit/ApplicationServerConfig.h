#pragma once

#include <string>

#include "engine/core/DataAsset.h"

namespace RerivavOveda::NetworkingToolkit::Classes {

// Which app the apps/projects service is asked about; set per app in the scene.
class ApplicationServerConfig : public engine::DataAsset {
public:
    std::string m_ApplicationIdentifier;  // the app's identifier on the service
    int m_ApplicationVersion = 0;         // the app's content version
};

}  // namespace RerivavOveda::NetworkingToolkit::Classes
