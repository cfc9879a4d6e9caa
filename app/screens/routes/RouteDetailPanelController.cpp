/*
 * Turns panel events into boolean flags on one animator, all written through setFlag, which does
 * nothing without an animator. Each flag is set on its own, so showing one panel does not clear
 * another's flag.
 */
#include "app/screens/routes/RouteDetailPanelController.h"

void RouteDetailPanelController::OnShowRoute() {
    if (m_BackToOverview) m_BackToOverview->setActive(true);
    setFlag(SHOW_ROUTE_DETAILS, true);
}

void RouteDetailPanelController::OnHideRoute() { setFlag(SHOW_ROUTE_DETAILS, false); }

void RouteDetailPanelController::OnShowRouteMap() { setFlag(SHOW_ROUTE_MAP, true); }

void RouteDetailPanelController::OnHideRouteMap() { setFlag(SHOW_ROUTE_MAP, false); }

void RouteDetailPanelController::OnShowPoiDetails() { setFlag(SHOW_POI_DETAILS, true); }

void RouteDetailPanelController::OnHidePoiDetails() { setFlag(SHOW_POI_DETAILS, false); }

void RouteDetailPanelController::OnTogglePoiDetails() {
    // The animator holds the current state, so the toggle also follows changes made by the show
    // and hide methods.
    setFlag(SHOW_POI_DETAILS, !(_animator && _animator->getBool(SHOW_POI_DETAILS)));
}

void RouteDetailPanelController::setFlag(const char* name, bool value) {
    if (_animator) _animator->setBool(name, value);
}
