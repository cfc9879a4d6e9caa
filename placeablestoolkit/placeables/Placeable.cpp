/*
 * Copies a placeable and tracks whether its content stands in the world. A placement ends in
 * SetPlaced, which records the instance and fires the event; SetNotPlaced clears the flag and the
 * listeners, so whoever wants to hear of a later placement must subscribe again.
 */
#include "placeablestoolkit/placeables/Placeable.h"

#include "engine/core/GameObject.h"

namespace RerivavOveda::PlaceablesToolkit {

// The list is written by hand because OnPlaced has to be left out: a copy must not call the
// original's listeners. A field added to the class must be added here too, or copies silently get
// its default.
Placeable::Placeable(const Placeable& other)
    : engine::DataAsset(other),
      m_ShowAdvancedSettings(other.m_ShowAdvancedSettings),
      m_PlacementStrategy(other.m_PlacementStrategy),
      m_SilhouetteType(other.m_SilhouetteType),
      m_Prefab(other.m_Prefab),
      m_Silhouette(other.m_Silhouette),
      m_SilhouetteShadeWidth(other.m_SilhouetteShadeWidth),
      m_SilhouetteShadeDepth(other.m_SilhouetteShadeDepth),
      m_SilhouetteMaterial(other.m_SilhouetteMaterial),
      m_Anchor(other.m_Anchor),
      m_ReferenceRuntimeImage(other.m_ReferenceRuntimeImage),
      m_ReferenceImageName(other.m_ReferenceImageName),
      m_ReferenceImageTexture(other.m_ReferenceImageTexture),
      m_TargetWidth(other.m_TargetWidth),
      m_UpdatePositionToTarget(other.m_UpdatePositionToTarget),
      m_RespectPoseRotation(other.m_RespectPoseRotation),
      m_LockToYAxis(other.m_LockToYAxis),
      m_LifecycleTrigger(other.m_LifecycleTrigger),
      m_OrientationType(other.m_OrientationType),
      m_PositionX(other.m_PositionX), m_PositionY(other.m_PositionY), m_PositionZ(other.m_PositionZ),
      m_RotationX(other.m_RotationX), m_RotationY(other.m_RotationY), m_RotationZ(other.m_RotationZ),
      m_ScaleToFrustumWhenPlaced(other.m_ScaleToFrustumWhenPlaced),
      m_MinScale(other.m_MinScale),
      m_MaxScale(other.m_MaxScale),
      m_FaceCameraWhenPlaced(other.m_FaceCameraWhenPlaced),
      m_IsPlaced(other.m_IsPlaced),
      m_Instance(other.m_Instance) {}

// Both fields are set before the event fires, since listeners such as
// ScaleSliderController::OnPlaced read GetInstance() while they are being called.
void Placeable::SetPlaced(engine::GameObject* instance) {
    m_Instance = instance;
    m_IsPlaced = true;
    OnPlaced.invoke();
}

void Placeable::SetNotPlaced() {
    OnPlaced.removeAllListeners();
    m_IsPlaced = false;
}

}  // namespace RerivavOveda::PlaceablesToolkit
