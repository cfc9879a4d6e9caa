/*
 * Holds the switches and events that placeables code shares, as one data asset with a fixed name.
 * Load finds the asset by that name, and Raise fires one of its events if it is set.
 */
#pragma once

#include <memory>
#include <string_view>

#include "engine/core/DataAsset.h"
#include "utilities/GameEvent.h"

namespace engine {
// A forward declaration is enough, as Load only takes a reference here.
class Engine;
}

namespace RerivavOveda::PlaceablesToolkit {

using RerivavOveda::Utilities::SOArchitecture::Events::GameEvent;

// The app's one placeables configuration, found by its fixed object name.
class PlaceablesGlobalConfig : public engine::DataAsset {
public:
    static constexpr std::string_view k_ConfigObjectName = "com.rerivavoveda.kestovaplaceablestoolkit";

    // Names the object with the constant Load searches for, so the two cannot drift apart.
    PlaceablesGlobalConfig() : engine::DataAsset(std::string(k_ConfigObjectName)) {}

    bool m_UseARKitCoachingOverlay = false;
    bool m_UseOcclusion = false;
    bool m_DestroyPointCloudWhenTracking = false;
    bool m_DestroyPointCloudWhenPlanesFound = true;
    bool m_AndroidMockInfinite = true;
    // The events start out null and may stay so; raise them through Raise, which skips a null one.
    std::shared_ptr<GameEvent> m_OnTrackingFoundEvent;
    std::shared_ptr<GameEvent> m_OnTrackingLostEvent;
    std::shared_ptr<GameEvent> m_OnPlanesFoundEvent;
    std::shared_ptr<GameEvent> m_OnPlanesLostEvent;
    std::shared_ptr<GameEvent> m_CoachingFailed;

    // The configuration registered under k_ConfigObjectName with the engine's resources.
    static std::shared_ptr<PlaceablesGlobalConfig> Load(engine::Engine& engine);
    static void Raise(const std::shared_ptr<GameEvent>& event) {
        if (event) event->Raise();
    }
};

}  // namespace RerivavOveda::PlaceablesToolkit
