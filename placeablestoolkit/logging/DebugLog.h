#pragma once

#include <string>
#include <vector>

#include "engine/core/DataAsset.h"

namespace RerivavOveda::PlaceablesToolkit {

// The in-memory log of an AR session, which the on-screen log viewer shows.
class DebugLog : public engine::DataAsset {
public:
    std::vector<std::string> m_LogItems;
};

}  // namespace RerivavOveda::PlaceablesToolkit
