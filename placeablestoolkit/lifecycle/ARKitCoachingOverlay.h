#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/ar/ARSession.h"

namespace RerivavOveda::PlaceablesToolkit {

enum class CoachingGoal : int { Tracking = 0, HorizontalPlane = 1, VerticalPlane = 2, AnyPlane = 3 };

// The coaching overlay of the other phone platform. This platform has no coaching view: it
// says so when enabled, is never supported and never activates.
class ARKitCoachingOverlay : public engine::ComponentOf<ARKitCoachingOverlay> {
public:
    engine::Ref<platform::ARSession> m_Session;
    CoachingGoal m_Goal = CoachingGoal::Tracking;
    bool m_ActivatesAutomatically = true;

    bool activatesAutomatically() const { return m_ActivatesAutomatically; }
    void setActivatesAutomatically(bool value) { m_ActivatesAutomatically = value; }
    bool supported() const { return false; }
    bool ActivateCoaching(bool animated);

protected:
    void onEnable() override;
};

}  // namespace RerivavOveda::PlaceablesToolkit
