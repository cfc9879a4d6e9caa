#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Animator.h"

// The stack of the map screen's detail panels: the route's details, the route on the map and
// a POI's details, each one flag of the panel's animator.
class RouteDetailPanelController : public engine::ComponentOf<RouteDetailPanelController> {
public:
    static constexpr const char* SHOW_ROUTE_DETAILS = "ShowRouteDetails";
    static constexpr const char* SHOW_ROUTE_MAP = "ShowRouteMap";
    static constexpr const char* SHOW_POI_DETAILS = "ShowPoiDetails";

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> m_BackToOverview;

    void OnShowRoute();
    void OnHideRoute();
    void OnShowRouteMap();
    void OnHideRouteMap();
    void OnShowPoiDetails();
    void OnHidePoiDetails();
    void OnTogglePoiDetails();
    // The animation's events at the end of closing; nothing is left to do then.
    void OnIntermediaryClosed() {}
    void OnDetailClosed() {}

private:
    void setFlag(const char* name, bool value);
};
