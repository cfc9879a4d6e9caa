#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace RerivavOveda::PlaceablesToolkit {

class ARLifecycleManager;

// Tells scene elements, once each, that tracking has started and that planes were found.
class LifecycleUIResponder : public engine::ComponentOf<LifecycleUIResponder> {
public:
    engine::Ref<ARLifecycleManager> m_Manager;
    engine::Event<> OnPlanesFound;
    engine::Event<> OnTrackingFound;

protected:
    void start() override;
};

}  // namespace RerivavOveda::PlaceablesToolkit
