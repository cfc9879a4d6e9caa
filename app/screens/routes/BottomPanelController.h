#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/map/IPinnableToggleTarget.h"
#include "app/route/records/IPinnable.h"
#include "app/route/records/IPresentable.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/TextLabel.h"

class QuonContainer;
class RetailerHolder;
class RouteDetailPanelController;
class RouteDownloadController;
class RouteObject;
class Startingpoint;

// The map screen's bottom panel: slides up with what the user tapped on the map (the routes
// of a starting point, one at a time, a retailer, an app POI) or in the route list, and fills
// the detail view behind it. For a route the detail button asks the download side whether the
// route is on the device; for a retailer the panel offers call, website and directions.
//
// Records are held shared: routes and starting points keep the app record they live in alive,
// so a panel that outlives a reload of the app never reads a freed record.
class BottomPanelController : public engine::ComponentOf<BottomPanelController>, public IPinnableToggleTarget {
public:
    static constexpr const char* SHOW = "Show";
    static constexpr const char* HIDE = "Hide";

    engine::Ref<engine::Animator> _animator;
    std::shared_ptr<const Startingpoint> sp;
    bool initial = true;
    // Overview widgets: objects whose first text shows the value.
    engine::Ref<engine::GameObject> _distanceWidget;
    engine::Ref<engine::GameObject> _timeWidget;
    engine::Ref<engine::GameObject> _selectionButons;
    engine::Ref<engine::GameObject> _detailTimeWidget;
    engine::Ref<engine::GameObject> _detailDistanceWidget;
    engine::Ref<engine::GameObject> m_startPanel;
    engine::Ref<engine::GameObject> m_RetailerInteractivePanel;
    engine::Ref<engine::TextLabel> _detailTimeUnitText;
    engine::Ref<engine::TextLabel> _timeUnitText;
    engine::Ref<engine::RawImage> routeRawImage;
    std::shared_ptr<QuonContainer> container;
    std::vector<std::shared_ptr<RouteObject>> selectedRoutes;
    engine::Ref<RouteDownloadController> routeDownloadController;
    engine::Ref<RouteDetailPanelController> m_RouteDetailPanelController;
    engine::Ref<engine::Button> m_DetailButton;
    engine::Ref<engine::Button> m_downloadButton;
    engine::Ref<engine::Button> m_claimButton;
    engine::Ref<engine::Button> m_CallButton;
    engine::Ref<engine::Button> m_RouteButton;
    engine::Ref<engine::Button> m_WebsiteButton;
    // Directions to {0} latitude, {1} longitude.
    std::string m_MapsTemplate;
    engine::Ref<engine::TextLabel> _title;
    engine::Ref<engine::TextLabel> _body;
    engine::Ref<engine::TextLabel> _detailTitleText;
    engine::Ref<engine::TextLabel> _detailBodyText;  // carries a TextController
    int selectedIndex = 0;
    std::shared_ptr<const IPinnable> m_CurrentPinnable;

    // A map marker's tap: the same marker again hides the panel, another one fills it.
    void OnPinnableToggle(std::shared_ptr<const IPinnable> pinnedItem) override;
    // Fills the panel for a route, a retailer or an app POI of the container. omitWidgets
    // leaves the overview's distance and time widgets as they are (the route list's call).
    void populatePresentableDetails(std::shared_ptr<IPresentable> presentable, bool omitWidgets);
    // The routes of the tapped starting point, wrapping around; nothing without routes.
    void selectNext();
    void selectPrevious();
    // Bound to the route start event.
    void OnStartRoute();
    void CloseIfOpen();

    // The phone link of a retailer: digits and "+" as they are, everything else
    // percent-encoded, so "#" or "?" cannot change what the link does.
    static std::string phoneLink(const std::string& phone);
    // The website as the panel opens it: "http://" put in front when it names no "http".
    static std::string websiteOf(const std::string& website);

private:
    bool shown() const;
    void hide(bool clearStartingpoint);
    void select(int step);
    void showRoute(const std::shared_ptr<RouteObject>& route, bool omitWidgets);
    void showPlace(const std::shared_ptr<IPresentable>& presentable);
    void showHeaderImage(const IPresentable& presentable);
    // The container's own record for a retailer or app POI the map handed over.
    std::shared_ptr<IPresentable> presentableOf(const IPinnable* pinnable) const;
    void openWebsite(const std::shared_ptr<RetailerHolder>& retailer);
};
