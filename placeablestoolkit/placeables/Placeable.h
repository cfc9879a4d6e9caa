#pragma once

#include <memory>
#include <string>

#include "engine/core/DataAsset.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/media/Texture.h"
#include "engine/packages/ObjectTemplate.h"
#include "engine/ui/Material.h"
#include "placeablestoolkit/lifecycle/ARLifecycleState.h"
#include "placeablestoolkit/placeables/OrientationType.h"
#include "placeablestoolkit/placeables/PlacementStrategy.h"
#include "placeablestoolkit/placeables/SilhouetteType.h"

namespace engine {
class GameObject;
}

namespace RerivavOveda::PlaceablesToolkit {

// One piece of AR content and how it is put into the world. The fields up to
// m_FaceCameraWhenPlaced are authored; m_IsPlaced, m_Instance and OnPlaced are the run
// time's. Shared through std::shared_ptr like every data asset.
class Placeable : public engine::DataAsset {
public:
    Placeable() = default;
    // A fresh copy of the authored fields and the placed state; OnPlaced starts empty, as
    // in a newly loaded asset.
    Placeable(const Placeable& other);
    Placeable& operator=(const Placeable&) = delete;

    bool m_ShowAdvancedSettings = false;
    PlacementStrategy m_PlacementStrategy = PlacementStrategy::TapOnPlane;
    SilhouetteType m_SilhouetteType = SilhouetteType::Prefab;
    std::shared_ptr<engine::ObjectTemplate> m_Prefab;
    std::shared_ptr<engine::ObjectTemplate> m_Silhouette;
    float m_SilhouetteShadeWidth = 0.0f;
    float m_SilhouetteShadeDepth = 0.0f;
    std::shared_ptr<engine::Material> m_SilhouetteMaterial;
    bool m_Anchor = true;
    bool m_ReferenceRuntimeImage = false;
    std::string m_ReferenceImageName;
    std::shared_ptr<const engine::Texture> m_ReferenceImageTexture;
    float m_TargetWidth = 1.0f;
    bool m_UpdatePositionToTarget = false;
    bool m_RespectPoseRotation = false;
    bool m_LockToYAxis = false;
    ARLifecycleState m_LifecycleTrigger = ARLifecycleState::Scanning;
    OrientationType m_OrientationType = OrientationType::Ground;
    float m_PositionX = 0.0f, m_PositionY = 0.0f, m_PositionZ = 0.0f;
    float m_RotationX = 0.0f, m_RotationY = 0.0f, m_RotationZ = 0.0f;
    bool m_ScaleToFrustumWhenPlaced = false;
    float m_MinScale = 0.1f;
    float m_MaxScale = 5.0f;
    bool m_FaceCameraWhenPlaced = false;
    bool m_IsPlaced = false;
    engine::Ref<engine::GameObject> m_Instance;
    engine::Event<> OnPlaced;

    bool IsPlaced() const { return m_IsPlaced; }
    // The placed instance; it may have been destroyed since (then it reads as none).
    engine::GameObject* GetInstance() const { return m_Instance.get(); }
    const std::shared_ptr<engine::ObjectTemplate>& GetSilhouettePrefab() const { return m_Silhouette; }
    // Remembers the instance, marks the placeable placed, then tells OnPlaced.
    void SetPlaced(engine::GameObject* instance);
    // Forgets every run-time listener of OnPlaced and marks it not placed; the instance
    // reference stays.
    void SetNotPlaced();
};

}  // namespace RerivavOveda::PlaceablesToolkit
