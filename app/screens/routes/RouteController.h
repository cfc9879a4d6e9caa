#pragma once

#include <memory>

#include "app/shared/GameEvent.h"
#include "engine/core/Component.h"

// The stop-route button of a running treasure hunt: asks first, then stops the route.
class RouteController : public engine::ComponentOf<RouteController> {
public:
    std::shared_ptr<Generics::Events::GameEvent> onStopRoute;

    void onStopRouteClick();
};
