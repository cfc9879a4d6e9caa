#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/map/IFilterableSource.h"
#include "app/map/IPinnableToggleTarget.h"
#include "app/route/records/IPinnable.h"
#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Sprite.h"
#include "platform/map/GeoCoordinate.h"
#include "platform/map/ILocationProvider.h"
#include "platform/map/MapView.h"
#include "platform/svg/SvgDocument.h"

namespace engine {
class Camera;
}  // namespace engine


// The map screen's component, on the map object next to its MapView. In global mode it shows
// a marker per starting point, retailer and app POI under globalMarkersParent; in route mode
// a marker per POI of the selected route under routeMarkersParent and the route's line. Every
// marker is kept at its coordinate after each map update, the zoom is fitted so the markers
// are on screen, the route list's filter shows and hides markers, and taps go to the bottom
// panel (global markers) or raise OnPoiToggle with the POI's id (route markers). Cluster
// objects register here to be placed like markers.
//
// Keys never dangle: every pinnable is held with shared ownership of its record, and route
// POI markers hold a copy of their POI, so a rebuild of the route's POI list leaves them be.
class MapController : public engine::ComponentOf<MapController> {
public:
    static constexpr std::string_view TEMPLATE_FILE = "route-empty.svg";
    static constexpr std::string_view TRANSITION_CAMERA_TAG = "TransitionCamera";
    static constexpr float MARKER_SCALE = 10.0f;
    static constexpr float ZOOM_RATE = 2.5f;  // zoom levels per second of the animations
    static constexpr float ZOOM_STEP = 0.5f;

    // Set in the editor.
    std::shared_ptr<QuonContainer> m_QuonContainer;
    engine::Ref<engine::GameObject> m_DefaultMarkerPrefab;
    engine::Ref<engine::LineRenderer> m_LineRenderer;
    engine::Ref<engine::Component> m_FilterController;  // an IFilterableSource
    engine::Ref<engine::GameObject> globalMarkersParent;
    engine::Ref<engine::GameObject> routeMarkersParent;
    std::shared_ptr<Generics::Events::GameEvent> OnProjectToggle;
    std::shared_ptr<Generics::Events::GameEvent> OnPoiToggle;
    std::shared_ptr<Generics::Events::GameEvent> OnMapLoaded;
    engine::Ref<engine::Component> m_BottomPanelController;  // an IPinnableToggleTarget
    std::shared_ptr<engine::Sprite> m_RetailerSprite;
    std::shared_ptr<engine::Sprite> m_AppPoiSprite;

    // Run time.
    platform::ILocationProvider* _locationProvider = nullptr;
    engine::Ref<platform::MapView> m_AbstractMap;
    std::optional<platform::SvgDocument> info;
    std::shared_ptr<engine::Sprite> sprite;
    std::vector<engine::Ref<engine::GameObject>> _spawnedObjects;
    std::vector<engine::Ref<engine::GameObject>> _spawnedRetailerObjects;
    std::vector<engine::Ref<engine::GameObject>> _spawnedRouteObjects;
    std::vector<platform::GeoCoordinate> _locations;
    std::vector<platform::GeoCoordinate> _retailerLocations;
    std::vector<platform::GeoCoordinate> _routelocations;
    std::shared_ptr<RouteObject> selectedRoute;


    void OnGlobalInit();
    void intializeRouteObject(std::shared_ptr<RouteObject> ro);
    void IncreaseZoom();
    void DecreaseZoom();
    void ShowLocation();
    // p must be a component; its object becomes its marker.
    void RegisterPinnable(IPinnable* p);
    void UnRegisterPinnable(const IPinnable* p);
    void OnColorChange(const std::string& color);
    void CollectionChanged(const IFilterableSource::FilterableCollection::Change& e);
    // Places every marker after a map update and redraws the route line.
    void OnUpdate();

    // The marker of a pinnable; none when it has none (or it was destroyed).
    engine::GameObject* markerOf(const IPinnable* p) const;
    std::size_t markerCount() const { return m_PinnableMarkerMaping.size(); }
    // What each live marker stands for, in the order the markers were made.
    std::vector<std::pair<const IPinnable*, engine::GameObject*>> markers() const;
    // Zoom animations and marker fits now running.
    int runningAnimations() const { return runningAnimations_; }

protected:
    void start() override;
    void onDestroy() override;

private:
    struct Entry {
        std::shared_ptr<const IPinnable> pinnable;
        engine::Ref<engine::Component> component;  // set when the pinnable is a component
        engine::Ref<engine::GameObject> marker;
        bool componentBacked = false;
    };
    using Tap = std::function<void()>;

    bool has(const IPinnable* p) const { return index_.count(p) > 0; }
    void add(std::shared_ptr<const IPinnable> p, engine::GameObject* marker, engine::Component* component = nullptr);
    void removeMarker(const engine::GameObject* marker);
    bool alive(const Entry& e) const;
    void place(const Entry& e);
    void placeAll();
    engine::GameObject* spawnGlobalMarker(std::shared_ptr<const IPinnable> p, std::shared_ptr<engine::Sprite> icon,
                                          const std::string& text, Tap tap);
    void finishMarker(engine::GameObject& marker, const std::string& text, Tap tap);
    void toggleOnPanel(std::shared_ptr<const IPinnable> p);
    void fitOrMiddleZoom(const std::vector<engine::GameObject*>& markers, std::size_t count);
    void setMiddleZoom();
    std::vector<engine::GameObject*> activeInHierarchy(const std::vector<engine::Ref<engine::GameObject>>& list) const;
    IFilterableSource* filterSource() const;
    engine::Camera* transitionCamera() const;
    bool fullyVisible(engine::GameObject& marker, engine::Camera& camera) const;
    void onMapInitialised();
    std::string defaultColorHex() const;

    bool stepZoom(bool out);
    engine::Routine zoomTo(float target);
    engine::Routine fitMarkers(std::vector<engine::Ref<engine::GameObject>> markers);
    engine::Routine loadTemplate();

    std::vector<Entry> m_PinnableMarkerMaping;
    std::unordered_map<const IPinnable*, std::size_t> index_;
    engine::ListenerId updatedListener_ = 0;
    bool updateSubscribed_ = false;
    engine::ListenerId initialisedListener_ = 0;
    engine::ListenerId filterListener_ = 0;
    engine::Ref<engine::Component> subscribedFilter_;
    int runningAnimations_ = 0;

    // The starting points the filter's routes show, kept from one filter change to the next
    // (a theme switch sends one change per route that leaves): the container's groups and how
    // many listed routes show each point. Counted afresh when the container, its app, the
    // filter or the markers changed since.
    struct ShownPoints {
        const void* container = nullptr;  // none until counted
        const void* app = nullptr;
        const void* source = nullptr;
        std::uint64_t markers = 0;
        std::size_t items = 0;  // in the list, as the changes told
        QuonContainer::StartingPointIndex groups;
        std::unordered_map<const Startingpoint*, int> listed;
        // The point a listed item shows; none for what is no route or has no point.
        const Startingpoint* pointOf(const IFilterable& item) const;
    };
    // Counts the listed routes' points afresh and shows exactly their markers.
    void showListedStartingPoints(IFilterableSource* source);
    ShownPoints shown_;
    std::uint64_t markerGeneration_ = 0;  // counts changes of the markers
};
