/*
 * Keeps the map's markers and the route line in step with the app's data, in an overview mode and
 * a route mode. Once the map is initialised the overview markers are made; entering a route hides
 * their parent and adds markers for the route's POIs, and going back destroys those again. Both
 * modes share one list of entries, indexed by pinnable address, and map updates place the entries
 * anew. Filter changes switch markers on and off, using a count of listed routes per starting
 * point. Zoom animations and the template download run as routines across frames.
 */
#include "app/map/MapController.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/map/MarkerCollisionResponder.h"
#include "app/route/records/RouteObject.h"
#include "app/shared/LineColorSetter.h"
#include "app/shared/RawImageExtensions.h"
#include "app/shared/RendererExtensions.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineWaits.h"
#include "engine/core/Uri.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/web/FileDownloadHandler.h"
#include "engine/web/WebRequest.h"
#include "networkingcore/Extensions.h"
#include "platform/map/LocationProviders.h"
#include "platform/svg/SvgRasterizer.h"

namespace {

// One scalar fills all three axes, so markers keep their proportions; place() uses it when a
// marker hangs under its home parent.
const glm::vec3 kMarkerScale(MapController::MARKER_SCALE);

}  // namespace

// Start ---------------------------------------------------------------------------------

void MapController::start() {
    // A new generation makes the cached filter state stale, so the next filter change counts the
    // starting points afresh instead of adjusting old numbers.
    ++markerGeneration_;
    m_PinnableMarkerMaping.clear();
    index_.clear();
    _spawnedObjects.clear();
    _spawnedRetailerObjects.clear();
    _spawnedRouteObjects.clear();
    _locations.clear();
    _retailerLocations.clear();
    _routelocations.clear();

    if (m_LineRenderer) {
        if (auto* setter = m_LineRenderer->gameObject()->getComponentInChildren<LineColorSetter>(true)) {
            setter->OnColorChange(defaultColorHex());
        }
    }

    m_AbstractMap = getComponent<platform::MapView>();
    if (m_AbstractMap) {
        const std::string style = m_QuonContainer ? m_QuonContainer->m_StyleUrl : std::string();
        // An empty style URL, or no container at all, falls back to the streets style.
        m_AbstractMap->setImageryStyleId(style.empty() ? std::string(platform::MapView::STREETS_STYLE) : style);
        initialisedListener_ = m_AbstractMap->onInitialized.addListener([this] { onMapInitialised(); });
    } else {
        engine::Log::error("The map controller has no map on its object", this);
    }

    if (IFilterableSource* source = filterSource()) {
        // The controller subscribed to is remembered separately, so that onDestroy() removes the
        // listener from that same object even if m_FilterController has been assigned anew by
        // then.
        subscribedFilter_ = m_FilterController;
        filterListener_ = source->GetFilterables().CollectionChanged.addListener(
            [this](const IFilterableSource::FilterableCollection::Change& e) { CollectionChanged(e); });
    }
}

// Undoes the subscriptions of start() and OnGlobalInit(). The listeners capture this, so one left
// behind could be called on a destroyed controller.
void MapController::onDestroy() {
    if (subscribedFilter_) {
        if (auto* source = dynamic_cast<IFilterableSource*>(subscribedFilter_.get())) {
            source->GetFilterables().CollectionChanged.removeListener(filterListener_);
        }
    }
    if (m_AbstractMap) {
        m_AbstractMap->onInitialized.removeListener(initialisedListener_);
        // OnGlobalInit() may have returned early and never subscribed; the flag tells whether
        // updatedListener_ holds a real listener.
        if (updateSubscribed_) m_AbstractMap->onUpdated.removeListener(updatedListener_);
    }
}

// OnGlobalInit() comes first because it sets the centre and zoom from the container, and the tile
// extent below is computed from those two values.
void MapController::onMapInitialised() {
    OnGlobalInit();
    startRoutine(loadTemplate());
    if (m_AbstractMap) {
        m_AbstractMap->tileProvider().handleExtentChange();
        m_AbstractMap->tileProvider().updateTileExtent(m_AbstractMap->centerLatitudeLongitude(), m_AbstractMap->zoom());
    }
}

// Global mode ---------------------------------------------------------------------------

void MapController::OnGlobalInit() {
    // Enters the overview, both at start-up and on the way back from a route. It can be called
    // repeatedly: the has() checks below keep a pinnable that is already mapped from getting a
    // second marker.
    if (!m_AbstractMap || !m_QuonContainer) {
        engine::Log::error("The map controller has no map or container", this);
        return;
    }
    QuonContainer& c = *m_QuonContainer;
    // Centre and zoom are set before the two cases part, so a return from a route also starts from
    // the container's overview position.
    m_AbstractMap->setCenterLatitudeLongitude(c.getCenterPoint());
    m_AbstractMap->setZoom(static_cast<float>(c.getZoomLevel()));
    m_AbstractMap->updateMap();
    engine::Log::info("Firing global init", this);

    // Back from a route: the route's markers go, the global ones come back as they were.
    if (globalMarkersParent && globalMarkersParent->transform().childCount() > 0 && !globalMarkersParent->activeSelf()) {
        for (const auto& object : std::vector<engine::Ref<engine::GameObject>>(_spawnedRouteObjects)) {
            engine::Log::info("Destroying route objects", this);
            // The entry leaves the list before the object is destroyed, so no later placing or
            // lookup meets a marker that is on its way out.
            removeMarker(object.get());
            if (object) engine().destroy(object.get());
        }
        _spawnedRouteObjects.clear();
        _routelocations.clear();
        globalMarkersParent->setActive(true);
        if (routeMarkersParent) routeMarkersParent->setActive(false);
        // Must precede OnUpdate(), which would otherwise go on setting the line's points from the
        // route just left.
        selectedRoute.reset();
        OnUpdate();
        return;
    }

    // ShowLocation() does nothing until this is set, so the user's position can be shown only
    // after the overview has been entered once.
    _locationProvider = &platform::LocationProviders::defaultProvider();

    for (RetailerHolder& retailer : c.getRetailers()) {
        // The aliasing constructor points the key at the retailer but shares ownership of
        // serverApp, so the app data stays alive as long as an entry or a tap handler holds the
        // key. App POIs are keyed the same way.
        std::shared_ptr<const IPinnable> key(c.serverApp, &retailer);
        if (has(key.get())) continue;
        engine::GameObject* marker = spawnGlobalMarker(key, m_RetailerSprite, "", [this, key] {
            engine::Log::info("calling onclick", this);
            toggleOnPanel(key);
        });
        _spawnedRetailerObjects.emplace_back(marker);
        _retailerLocations.push_back(key->GetLatitudeLongitude());
    }
    for (AppPoi& poi : c.getAppPois()) {
        std::shared_ptr<const IPinnable> key(c.serverApp, &poi);
        if (has(key.get())) continue;
        engine::GameObject* marker = spawnGlobalMarker(key, m_AppPoiSprite, "", [this, key] { toggleOnPanel(key); });
        _spawnedRetailerObjects.emplace_back(marker);
        _retailerLocations.push_back(key->GetLatitudeLongitude());
    }
    for (const auto& sp : c.getAllStartingPoints()) {
        if (has(sp.get())) continue;
        std::shared_ptr<const IPinnable> key = sp;
        // The label shows how many routes begin at this point, for example "3" when three routes
        // share it. It is worked out once, when the marker is made.
        const std::string count = std::to_string(c.routesWithStartingpoint(*sp).size());
        engine::GameObject* marker = spawnGlobalMarker(key, nullptr, count, [this, key] { toggleOnPanel(key); });
        // The responders that handle marker collisions are told which pinnable they stand for;
        // inactive children are included.
        for (auto* r : marker->getComponentsInChildren<MarkerCollisionResponder>(true)) r->SetPinnable(key);
        _spawnedObjects.emplace_back(marker);
        _locations.push_back(sp->GetLatitudeLongitude());
        const std::string& custom = c.getPoiMarker();
        // With a custom marker image the first child gives way to the second, which is where the
        // raw image is expected. A marker with fewer than two children keeps its usual look.
        if (!custom.empty() && marker->transform().childCount() >= 2) {
            marker->transform().child(0)->gameObject().setActive(false);
            marker->transform().child(1)->gameObject().setActive(true);
            auto* raw = marker->getComponentInChildren<engine::RawImage>(true);
            const auto uri = engine::Uri::parse(custom);
            if (raw && uri) {
                const std::string file = RerivavOveda::NetworkingCore::Misc::Extensions::ToLocalFile(*uri).string();
                RawImageExtensions::LoadImage(raw, file, false, this);
            }
        }
    }

    // Only starting points count for the fit; retailers and app POIs do not. The list holds the
    // markers now on show, while the count takes in all starting point markers, hidden ones too.
    fitOrMiddleZoom(activeInHierarchy(_spawnedObjects), _spawnedObjects.size());

    // One subscription for the map's run, however often the overview is entered.
    if (!updateSubscribed_) {
        updatedListener_ = m_AbstractMap->onUpdated.addListener([this] { OnUpdate(); });
        updateSubscribed_ = true;
    }
}

// Makes a marker under the global parent, enters it in the list, places it and wires its taps.
// Without a prefab it is a bare object, and the steps that look for an overlay, label or button
// find nothing and are skipped.
engine::GameObject* MapController::spawnGlobalMarker(std::shared_ptr<const IPinnable> p,
                                                     std::shared_ptr<engine::Sprite> icon, const std::string& text,
                                                     Tap tap) {
    engine::GameObject* marker = nullptr;
    if (m_DefaultMarkerPrefab) {
        engine::Transform* parent = globalMarkersParent ? &globalMarkersParent->transform() : nullptr;
        marker = engine().instantiate(*m_DefaultMarkerPrefab, parent, false);
    } else {
        marker = engine().createGameObject("Marker", globalMarkersParent ? &globalMarkersParent->transform() : nullptr);
    }
    add(p, marker);
    // add() has just appended the entry, so back() is this marker; nothing may be added between
    // the two calls.
    place(m_PinnableMarkerMaping.back());
    if (engine::GameObject* sprites = marker->findDescendant("SpriteOverlay")) {
        // No icon means the sprite overlay is hidden. Starting points pass none, as they show
        // their route count instead.
        if (!icon) {
            sprites->setActive(false);
        } else if (auto* image = sprites->getComponent<engine::Image>()) {
            image->setSprite(std::move(icon));
        }
    }
    finishMarker(*marker, text, std::move(tap));
    return marker;
}

// The steps every marker shares: the app colour, the text, the camera and the taps.
void MapController::finishMarker(engine::GameObject& marker, const std::string& text, Tap tap) {
    if (engine::GameObject* overlay = marker.findDescendant("ColorOverlay")) {
        if (auto* image = overlay->getComponent<engine::Image>(); image && m_QuonContainer) {
            image->setColor(m_QuonContainer->defaultColor);
        }
    }
    if (auto* label = marker.getComponentInChildren<engine::TextLabel>(true)) label->setText(text);
    if (auto* canvas = marker.getComponentInChildren<engine::Canvas>(true)) canvas->setWorldCamera(transitionCamera());
    // Each button gets its own copy of the tap. Inactive ones are included because OnGlobalInit()
    // may afterwards switch on a child that is still hidden here.
    for (auto* button : marker.getComponentsInChildren<engine::Button>(true)) button->onClick.addListener(tap);
}

// The panel is reached through its interface alone; if the assigned component is missing or does
// not implement it, the tap has no effect.
void MapController::toggleOnPanel(std::shared_ptr<const IPinnable> p) {
    if (auto* panel = dynamic_cast<IPinnableToggleTarget*>(m_BottomPanelController.get())) {
        panel->OnPinnableToggle(std::move(p));
    }
}

// Route mode ----------------------------------------------------------------------------

void MapController::intializeRouteObject(std::shared_ptr<RouteObject> ro) {
    // Enters route mode: swaps the marker parents, adds the missing POI markers, sizes the line,
    // then centres and zooms. Without a route, map or container nothing changes.
    if (!ro || !m_AbstractMap || !m_QuonContainer) return;
    if (globalMarkersParent) globalMarkersParent->setActive(false);
    if (routeMarkersParent) routeMarkersParent->setActive(true);

    for (const Routepoi& poi : ro->routepois) {
        // The marker keeps its own copy: the route's POI list may be rebuilt meanwhile.
        auto copy = std::make_shared<const Routepoi>(poi);
        // POIs are compared by id, not by address as has() does, because each entry holds a fresh
        // copy whose address never matches the route's own object. An entry whose marker is gone
        // does not count, so that POI gets a new one.
        const bool known = std::any_of(m_PinnableMarkerMaping.begin(), m_PinnableMarkerMaping.end(), [&](const Entry& e) {
            const auto* other = dynamic_cast<const Routepoi*>(e.pinnable.get());
            return other && other->id == poi.id && alive(e);
        });
        if (known) continue;
        engine::Transform* parent = routeMarkersParent ? &routeMarkersParent->transform() : nullptr;
        engine::GameObject* marker = m_DefaultMarkerPrefab ? engine().instantiate(*m_DefaultMarkerPrefab, parent, false)
                                                           : engine().createGameObject("Marker", parent);
        if (engine::GameObject* sprites = marker->findDescendant("SpriteOverlay")) sprites->setActive(false);
        add(copy, marker);
        place(m_PinnableMarkerMaping.back());
        _spawnedRouteObjects.emplace_back(marker);
        _routelocations.push_back(copy->GetLatitudeLongitude());
        const std::string id = std::to_string(copy->id);
        // The handler captures the id as text rather than the POI, since the event carries a
        // string.
        finishMarker(*marker, std::to_string(copy->number), [this, id] {
            if (OnPoiToggle) OnPoiToggle->RaiseWithString(id);
        });
    }

    // OnUpdate() writes one position per route coordinate, from index 0 to size - 1, so the line
    // must have exactly that many.
    if (m_LineRenderer) m_LineRenderer->setPositionCount(static_cast<int>(ro->route.routeCoordinates.size()));
    m_AbstractMap->setCenterLatitudeLongitude(ro->getCenterPointFromPois());
    m_AbstractMap->updateMap();

    // This size includes the hidden overview entries, so it is only a first sieve. With 5 overview
    // markers under a hidden parent and 2 POIs, 7 entries pass, but 2 are visible and
    // fitOrMiddleZoom() then picks the middle zoom.
    if (m_PinnableMarkerMaping.size() >= 3) {
        engine::Log::info("Lerping zoom", this);
        std::vector<engine::GameObject*> visible;
        for (const Entry& e : m_PinnableMarkerMaping) {
            if (alive(e) && e.marker->activeInHierarchy()) visible.push_back(e.marker.get());
        }
        fitOrMiddleZoom(visible, visible.size());
    } else {
        setMiddleZoom();
    }
    // Set before the last map update, because OnUpdate() draws the line from selectedRoute.
    selectedRoute = std::move(ro);
    m_AbstractMap->updateMap();
}

// Placing -------------------------------------------------------------------------------

void MapController::OnUpdate() {
    if (!m_AbstractMap) return;
    placeAll();
    if (selectedRoute && m_LineRenderer) {
        const auto& coords = selectedRoute->route.routeCoordinates;
        for (std::size_t i = 0; i < coords.size(); ++i) {
            // The extra 1 on the y axis lifts the line one unit above the map position.
            m_LineRenderer->setPosition(static_cast<int>(i),
                                        m_AbstractMap->geoToWorldPosition(coords[i], true) + glm::vec3(0, 1, 0));
        }
    }
}

// Cluster objects first: their members' poses are set relative to them.
void MapController::placeAll() {
    // Works on a copy, so the loops stay valid even if the list changes while markers are being
    // moved; place() tests each entry's liveness itself.
    const std::vector<Entry> entries(m_PinnableMarkerMaping);
    for (const Entry& e : entries) {
        if (e.componentBacked) place(e);
    }
    for (const Entry& e : entries) {
        if (!e.componentBacked) place(e);
    }
}

bool MapController::alive(const Entry& e) const {
    // A component pinnable (a cluster object) is read through its liveness.
    return e.marker && (!e.componentBacked || e.component);
}

// A marker stands at its coordinate in the space of its home parent: the marker parent it
// was made under. A clustered marker, which hangs under its cluster object meanwhile, is put
// where it would stand there, so the cluster's members keep their true distances (and their
// contacts) while the map pans, and leave the cluster at the right place.
void MapController::place(const Entry& e) {
    if (!m_AbstractMap || !alive(e)) return;
    engine::GameObject& go = *e.marker;
    // Looks at the marker's own switch, not its parents'. Overview markers hidden only through
    // their parent in route mode therefore keep following the map.
    if (!go.activeSelf()) return;
    // A component is cast from its live reference on each call; the plain pointer in the entry
    // does not own it and could outlast it.
    const IPinnable* p = e.component ? dynamic_cast<const IPinnable*>(e.component.get()) : e.pinnable.get();
    if (!p) return;
    const glm::vec3 local = m_AbstractMap->geoToWorldPosition(p->GetLatitudeLongitude(), true);
    engine::Transform& t = go.transform();
    engine::Transform* home = t.parent();
    // The home parent is normally the current one. A direct child with a clustered responder shows
    // that the marker hangs under a cluster object, and the responder knows the parent it came
    // from.
    for (engine::Transform* child : t.children()) {
        auto* r = child->gameObject().getComponent<MarkerCollisionResponder>();
        if (r && r->GetClustered()) {
            home = r->GetOriginParent();
            break;
        }
    }
    if (home == t.parent()) {
        t.setLocalPosition(local);
        t.setLocalScale(kMarkerScale);
        return;
    }
    // The local position is turned into a world position through the home parent; without one it
    // already is a world position.
    t.setPosition(home ? home->transformPoint(local) : local);
    const glm::vec3 wanted = (home ? home->lossyScale() : glm::vec3(1.0f)) * MARKER_SCALE;
    const glm::vec3 parentScale = t.parent() ? t.parent()->lossyScale() : glm::vec3(1.0f);
    // Divides out the current parent's scale so the marker looks as large as it would at home.
    // With home scale 1 and cluster scale 2, the local scale is MARKER_SCALE / 2, which gives
    // MARKER_SCALE in the world. A zero parent scale is not divided by.
    auto ratio = [](float w, float s) { return s == 0.0f ? w : w / s; };
    t.setLocalScale({ratio(wanted.x, parentScale.x), ratio(wanted.y, parentScale.y), ratio(wanted.z, parentScale.z)});
}

void MapController::add(std::shared_ptr<const IPinnable> p, engine::GameObject* marker, engine::Component* component) {
    ++markerGeneration_;
    // The index must be taken before push_back, when size() is still the new entry's position, and
    // before p is moved from.
    index_[p.get()] = m_PinnableMarkerMaping.size();
    // componentBacked is stored apart from the reference: once the component is destroyed the
    // reference reads as empty, and only the flag still tells such an entry from one that never
    // had a component.
    m_PinnableMarkerMaping.push_back(Entry{std::move(p), engine::Ref<engine::Component>(component), marker, component != nullptr});
}

void MapController::removeMarker(const engine::GameObject* marker) {
    ++markerGeneration_;
    std::erase_if(m_PinnableMarkerMaping, [marker](const Entry& e) { return e.marker.get() == marker; });
    // Erasing shifts the later entries down, so their stored positions are wrong and the whole
    // index is rebuilt. Removing entry 1 of 4, for instance, moves entries 2 and 3 to 1 and 2.
    index_.clear();
    for (std::size_t i = 0; i < m_PinnableMarkerMaping.size(); ++i) index_[m_PinnableMarkerMaping[i].pinnable.get()] = i;
}

// Called for pinnables that are scene components, such as cluster objects. A null pointer fails
// the cast and is logged like any other non-component; a second registration is ignored.
void MapController::RegisterPinnable(IPinnable* p) {
    auto* component = dynamic_cast<engine::Component*>(p);
    if (!component) {
        engine::Log::error("Only a component can register as a pinnable", this);
        return;
    }
    if (has(p)) return;
    // The engine owns the component; its liveness is read through the reference.
    add(std::shared_ptr<const IPinnable>(std::shared_ptr<const IPinnable>(), p), component->gameObject(), component);
    // Everything is placed again, not just the newcomer, as markers hanging under it get their
    // poses relative to it.
    if (m_AbstractMap) placeAll();
}

void MapController::UnRegisterPinnable(const IPinnable* p) {
    auto it = index_.find(p);
    if (it == index_.end()) return;
    // The reference is copied out because removeMarker() erases the entry it comes from.
    // Unregistering also destroys the pinnable's game object.
    engine::Ref<engine::GameObject> marker = m_PinnableMarkerMaping[it->second].marker;
    removeMarker(marker.get());
    if (marker) engine().destroy(marker.get());
}

// Finds by address, so an equal copy of a pinnable is not found. A marker that is gone gives null,
// just as an unknown pinnable does.
engine::GameObject* MapController::markerOf(const IPinnable* p) const {
    auto it = index_.find(p);
    if (it == index_.end()) return nullptr;
    const Entry& e = m_PinnableMarkerMaping[it->second];
    return alive(e) ? e.marker.get() : nullptr;
}

std::vector<std::pair<const IPinnable*, engine::GameObject*>> MapController::markers() const {
    std::vector<std::pair<const IPinnable*, engine::GameObject*>> out;
    for (const Entry& e : m_PinnableMarkerMaping) {
        if (!alive(e)) continue;
        const IPinnable* p = e.component ? dynamic_cast<const IPinnable*>(e.component.get()) : e.pinnable.get();
        out.emplace_back(p, e.marker.get());
    }
    return out;
}

// Zoom ----------------------------------------------------------------------------------

void MapController::IncreaseZoom() {
    // The map is checked here because zoomTo() reads its zoom before the first check of its own.
    // The target counts from the zoom at the moment of the call.
    if (m_AbstractMap) startRoutine(zoomTo(m_AbstractMap->zoom() + ZOOM_STEP));
}

void MapController::DecreaseZoom() {
    if (m_AbstractMap) startRoutine(zoomTo(m_AbstractMap->zoom() - ZOOM_STEP));
}

void MapController::setMiddleZoom() {
    if (!m_AbstractMap || !m_QuonContainer) return;
    const int max = m_QuonContainer->max_zoom, min = m_QuonContainer->min_zoom;
    // Integer division rounds half the span down, so an odd span lands on the side of the maximum:
    // max 16 and min 11 give 16 - 5 / 2 = 14.
    m_AbstractMap->setZoom(static_cast<float>(max - (max - min) / 2));
    m_AbstractMap->updateMap();
}

void MapController::fitOrMiddleZoom(const std::vector<engine::GameObject*>& markers, std::size_t count) {
    if (count >= 3) {
        std::vector<engine::Ref<engine::GameObject>> list(markers.begin(), markers.end());
        startRoutine(fitMarkers(std::move(list)));
    } else {
        setMiddleZoom();
    }
}

// One frame of a zoom animation; false once the zoom stopped moving at the map's limits,
// which ends the animation.
bool MapController::stepZoom(bool out) {
    // Scaling by deltaTime makes the speed independent of the frame rate. Comparing the zoom
    // before and after shows whether the map accepted the step.
    const float before = m_AbstractMap->zoom();
    m_AbstractMap->setZoom(before + (out ? -ZOOM_RATE : ZOOM_RATE) * engine().time().deltaTime);
    m_AbstractMap->updateMap();
    return m_AbstractMap->zoom() != before;
}

engine::Routine MapController::zoomTo(float target) {
    ++runningAnimations_;
    // The direction is fixed once, so passing the target ends the loop rather than turning it
    // round. The last step is not cut to fit, and the zoom may end slightly beyond the target.
    const bool out = target < m_AbstractMap->zoom();
    while (m_AbstractMap && (out ? m_AbstractMap->zoom() > target : m_AbstractMap->zoom() < target)) {
        if (!stepZoom(out)) break;
        co_await engine::NextFrame{};
    }
    --runningAnimations_;
}

// Takes the list by value, since the routine lives across frames and the caller's vector is gone
// by then.
engine::Routine MapController::fitMarkers(std::vector<engine::Ref<engine::GameObject>> markers) {
    engine::Camera* camera = transitionCamera();
    auto current = [&markers] {
        // Markers destroyed or switched off meanwhile leave the fit.
        std::erase_if(markers, [](const auto& m) { return !m || !m->activeInHierarchy(); });
        return markers.size();
    };
    auto visibleCount = [&] {
        // Dereferences every marker, so current() has to prune the list first; both the check
        // below and the loop condition see to that.
        std::size_t n = 0;
        for (const auto& m : markers) n += fullyVisible(*m, *camera) ? 1 : 0;
        return n;
    };
    if (!camera || current() == 0) co_return;
    ++runningAnimations_;
    // If a marker is out of view the map zooms out until all are visible; otherwise it zooms in
    // until one is not. With 3 of 5 visible it goes out to 5 of 5; starting at 5 of 5 it goes in
    // until at most 4 are left.
    const bool zoomOut = visibleCount() < markers.size();
    while (m_AbstractMap && current() > 0) {
        const std::size_t visible = visibleCount();
        if (zoomOut ? visible == markers.size() : visible != markers.size()) break;
        if (!stepZoom(zoomOut)) break;
        co_await engine::NextFrame{};
    }
    --runningAnimations_;
}

bool MapController::fullyVisible(engine::GameObject& marker, engine::Camera& camera) const {
    auto* rect = marker.getComponentInChildren<engine::RectTransform>(true);
    // A marker without a RectTransform counts as not visible.
    return rect && RendererExtensions::IsFullyVisibleFrom(*rect, camera);
}

engine::Camera* MapController::transitionCamera() const {
    engine::GameObject* go = engine().findWithTag(std::string(TRANSITION_CAMERA_TAG));
    return go ? go->getComponent<engine::Camera>() : nullptr;
}

void MapController::ShowLocation() {
    // Nothing to show before the overview took its location source, or before a first fix.
    if (!m_AbstractMap || !_locationProvider) return;
    const platform::Location& at = _locationProvider->currentLocation();
    // A location with no timestamp and the default coordinate is one never filled in. Both are
    // tested, so a real fix at that coordinate is still shown.
    if (at.timestamp == 0.0 && at.latitudeLongitude == platform::GeoCoordinate{}) return;
    m_AbstractMap->setCenterLatitudeLongitude(at.latitudeLongitude);
    m_AbstractMap->updateMap();
}

// Filter --------------------------------------------------------------------------------

IFilterableSource* MapController::filterSource() const { return dynamic_cast<IFilterableSource*>(m_FilterController.get()); }

std::vector<engine::GameObject*> MapController::activeInHierarchy(
    const std::vector<engine::Ref<engine::GameObject>>& list) const {
    std::vector<engine::GameObject*> out;
    for (const auto& m : list) {
        if (m && m->activeInHierarchy()) out.push_back(m.get());
    }
    return out;
}

void MapController::CollectionChanged(const IFilterableSource::FilterableCollection::Change& e) {
    auto setActive = [this](const std::shared_ptr<IFilterable>& item, bool on) {
        const auto* p = dynamic_cast<const IPinnable*>(item.get());
        if (engine::GameObject* marker = p ? markerOf(p) : nullptr) marker->setActive(on);
    };
    // Covers items that have a marker themselves, such as retailers and app POIs. Items that are
    // not pinnable or have no marker pass through untouched.
    for (const auto& item : e.oldItems) setActive(item, false);
    for (const auto& item : e.newItems) setActive(item, true);
    if (!m_QuonContainer) return;

    IFilterableSource* source = filterSource();
    // The counts hold only for the container, app, source and set of markers they were made from.
    // If one of these differs, adjusting is pointless and everything is counted again.
    if (shown_.container != m_QuonContainer.get() || shown_.app != m_QuonContainer->serverApp.get() ||
        shown_.source != source || shown_.markers != markerGeneration_) {
        showListedStartingPoints(source);
        return;
    }
    // Only the points of the routes that left or came can change; removals first, as a
    // Replace may list the same item in both.
    auto show = [this](const Startingpoint* sp, bool on) {
        if (engine::GameObject* marker = markerOf(sp)) marker->setActive(on);
    };
    for (const auto& item : e.oldItems) {
        const Startingpoint* sp = item ? shown_.pointOf(*item) : nullptr;
        if (!sp) continue;
        const auto listed = shown_.listed.find(sp);
        if (listed == shown_.listed.end()) {
            // Out of step with the list: count afresh.
            showListedStartingPoints(source);
            return;
        }
        // A starting point stays visible while a listed route uses it. With two routes on one
        // point, removing the first takes the count from 2 to 1 and the marker stays; removing the
        // second reaches 0 and hides it.
        if (--listed->second == 0) {
            shown_.listed.erase(listed);
            show(sp, false);
        }
    }
    for (const auto& item : e.newItems) {
        const Startingpoint* sp = item ? shown_.pointOf(*item) : nullptr;
        // Only the step from 0 to 1 switches the marker on; further routes at the same point just
        // raise the count.
        if (sp && ++shown_.listed[sp] == 1) show(sp, true);
    }
    // A listener that changes the list while it is being told delivers the changes out of
    // order; the count tells, and the points are counted afresh from the list as it is.
    shown_.items = shown_.items + e.newItems.size() - std::min(shown_.items, e.oldItems.size());
    // With 10 items, 2 added and 3 removed, the expected count is 9. The subtraction is capped at
    // what is there, as the unsigned number would otherwise wrap around.
    if (shown_.items != (source ? source->GetFilterables().Count() : 0)) showListedStartingPoints(source);
}

// Only routes lead to a starting point; retailers and app POIs give null and leave the counts
// alone.
const Startingpoint* MapController::ShownPoints::pointOf(const IFilterable& item) const {
    const auto* route = dynamic_cast<const RouteObject*>(&item);
    return route ? groups.of(*route) : nullptr;
}

// Rebuilds the cached state from the list as it stands and sets every starting point marker to
// match. The caller must have checked the container. Without a source nothing is listed, so all of
// these markers are hidden.
void MapController::showListedStartingPoints(IFilterableSource* source) {
    shown_ = ShownPoints{};
    shown_.container = m_QuonContainer.get();
    shown_.app = m_QuonContainer->serverApp.get();
    shown_.source = source;
    shown_.markers = markerGeneration_;
    shown_.groups = m_QuonContainer->startingPointIndex();
    if (source) {
        for (const auto& item : source->GetFilterables()) {
            if (const Startingpoint* sp = item ? shown_.pointOf(*item) : nullptr) ++shown_.listed[sp];
        }
        shown_.items = source->GetFilterables().Count();
    }
    for (const Startingpoint* sp : shown_.groups.points) {
        // Starting points without a marker (before the overview, after a refill) are skipped.
        engine::GameObject* marker = markerOf(sp);
        if (!marker) continue;
        marker->setActive(shown_.listed.count(sp) != 0);
    }
}

// Template ------------------------------------------------------------------------------

std::string MapController::defaultColorHex() const {
    // Without a container a default-constructed colour stands in.
    return "#" + engine::ColorUtility::toHtmlStringRGB(m_QuonContainer ? m_QuonContainer->defaultColor : engine::Color{});
}

engine::Routine MapController::loadTemplate() {
    const engine::Application& app = engine().application();
    std::string source;
    // On Android the bundled assets sit inside the APK, so they are addressed with a jar URL;
    // elsewhere they are plain files. The slash is passed to the escaping so that the path keeps
    // its separators.
    if (app.platform() == engine::RuntimePlatform::Android) {
        source = "jar:file://" + engine::Uri::escapeDataString(app.deviceFolder().string(), "/") + "/base.apk!/assets/" +
                 std::string(TEMPLATE_FILE);
    } else {
        source = "file://" + engine::Uri::escapeDataString(app.streamingAssetsPath().string(), "/") + "/" +
                 std::string(TEMPLATE_FILE);
    }
    const std::filesystem::path copy = app.persistentDataPath() / std::string(TEMPLATE_FILE);
    // The template is downloaded to a file in the persistent data folder and read back from there
    // once the request has succeeded.
    auto request = engine::WebRequest::get(source);
    request->setDownloadHandler(std::make_unique<engine::FileDownloadHandler>(copy));
    co_await request->send();
    if (request->result() != engine::WebRequestResult::Success) {
        engine::Log::error(request->error() + source, this);
    } else {
        std::ifstream in(copy, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        info = platform::SvgDocument::parse(text.str(), &error);
        if (!info) {
            engine::Log::error("The marker template " + copy.string() + " is no SVG drawing: " + error, this);
        } else {
            OnColorChange(defaultColorHex());
        }
    }
    request->dispose();
    // Raised after a failed download or parse too, so whoever waits for the map is not held up by
    // a missing template.
    if (OnMapLoaded) OnMapLoaded->Raise();
}

void MapController::OnColorChange(const std::string& color) {
    const auto parsed = engine::ColorUtility::parseHtmlString(color);
    if (!parsed) return;
    if (!info) {
        engine::Log::warning("No marker template to colour yet", this);
        return;
    }
    // Both fills change on a copy, so a template without them stays as it was.
    platform::SvgDocument edited = *info;
    // Both names must be found, or the edited copy is dropped. The shadow is always black at 14
    // percent opacity; only the outline takes the app colour.
    if (!edited.setSolidFill("shadow", {0.0f, 0.0f, 0.0f, 0.14f}) || !edited.setSolidFill("outline", *parsed)) {
        engine::Log::warning("The marker template has no solid fills named shadow and outline", this);
        return;
    }
    info = std::move(edited);
    std::string error;
    auto made = platform::SvgRasterizer::toSprite(*info, 100.0f, &error);
    if (!made) {
        engine::Log::warning("The marker template could not be drawn: " + error, this);
        return;
    }
    // Replaced only after a successful drawing, so a failure leaves the previous sprite in use.
    sprite = std::move(made);
}
