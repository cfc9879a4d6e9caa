/*
 * Builds one row per item of the filter's set, and keeps rows shown, hidden and ordered as the set
 * and the device's position change. start makes the first rows and registers the listeners; later
 * filter changes switch a row on or off, or make a missing one. m_ListItems and keys_ run in
 * parallel and entryIndex_ maps a key to its position in both, so code that adds or moves entries
 * must change all three together. Sorting is requested by events and done in lateUpdate, so
 * several requests in one frame cost one sort.
 */
#include "app/screens/list/RouteListController.h"

#include <algorithm>

#include "app/route/records/AppPoi.h"
#include "app/route/records/RetailerHolder.h"
#include "app/route/records/RouteObject.h"
#include "app/screens/list/PoiListItem.h"
#include "app/screens/list/RetailerListItem.h"
#include "app/screens/list/RouteListItem.h"
#include "app/screens/list/SearchText.h"
#include "app/screens/routes/BottomPanelController.h"
#include "app/screens/routes/RouteDetailPanelController.h"
#include "app/screens/routes/RouteDownloadController.h"
#include "app/shared/ImageColorSetter.h"
#include "app/shared/ScreenColors.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorUtility.h"
#include "engine/ui/Image.h"
#include "platform/map/LocationProviders.h"

namespace {

platform::Location locationAt(double latitude, double longitude) {
    platform::Location location;
    location.latitudeLongitude = {latitude, longitude};
    return location;
}

}  // namespace

void RouteListController::start() {
    started_ = true;
    m_ListItems.clear();
    keys_.clear();
    entryIndex_.clear();
    if (m_FilterController) {
        // Holds the set itself, so that onDestroy removes the listener from the same object even
        // if the filter has since made a fresh one.
        followed_ = m_FilterController->m_Filterables;
        // Items already in the set will raise no further notification, so their rows are made
        // directly.
        for (const Item& item : followed_->Items()) makeEntry(item);
        filterListener_ = followed_->CollectionChanged.addListener(
            [this](const FilterController::Collection::Change& change) { onFilterChanged(change); });
    } else {
        engine::Log::error("The route list has no filter", this);
    }
    provider_ = &platform::LocationProviders::defaultProvider();
    locationListener_ = provider_->onLocationUpdated().addListener([this](const platform::Location&) { requestReorder(); });
    // The device may know where it is already: the first frame shows the list in order.
    requestReorder();
}

void RouteListController::onEnable() {
    // Before start has run there are no rows to order, and start makes its own request.
    if (started_) requestReorder();
}

void RouteListController::lateUpdate() {
    if (reorderPending_) ReorderListItems();
}

void RouteListController::onDestroy() {
    // Both listeners capture this controller, so they must not stay behind on a set or provider
    // that outlives it.
    if (followed_) followed_->CollectionChanged.removeListener(filterListener_);
    followed_.reset();
    if (provider_) provider_->onLocationUpdated().removeListener(locationListener_);
    provider_ = nullptr;
}

// Entries ---------------------------------------------------------------------------------

const Startingpoint* RouteListController::startingPointOf(const RouteObject& route) {
    // Without the container there is no shared index, so only the route's own point counts.
    if (!container) return route.route.hasStartingpoint ? &route.route.startingpoint : nullptr;
    // Routes that share a starting point id share the point of the first of them that has
    // one (the server gives it to the first only).
    if (groupPointsOf_ != container->serverApp) {
        // Rebuilt only when the container holds another app record, compared by pointer, and not
        // for each route.
        groupPoints_ = container->startingPointIndex();
        groupPointsOf_ = container->serverApp;
    }
    if (const Startingpoint* point = groupPoints_.of(route)) return point;
    // A route of another filling, or an id that matches none: its own point, if any.
    return route.route.hasStartingpoint ? &route.route.startingpoint : nullptr;
}

ListItem* RouteListController::makeEntry(const Item& item) {
    const auto key = FilterableKey::of(*item);
    // Returning here records nothing, so an item without a key or a list without a parent leaves
    // the three lookups unchanged.
    if (!key || !buttonParent) return nullptr;
    engine::GameObject* prefab = nullptr;
    std::shared_ptr<engine::Sprite> sprite;
    std::string name;
    switch (key->kind) {
        case FilterableKey::Kind::Retailer:
            prefab = retailerButtonPrefab.get();
            sprite = m_RetailerSprite;
            // The static casts in this method rely on the key: its kind came from a successful
            // dynamic_cast to the same type.
            name = static_cast<const RetailerHolder&>(*item).retailer.name;
            break;
        case FilterableKey::Kind::Route:
            prefab = buttonPrefab.get();
            sprite = m_RouteSprite;
            name = static_cast<const RouteObject&>(*item).name;
            break;
        case FilterableKey::Kind::AppPoi:
            prefab = highlistButtonPrefab.get();
            sprite = m_AppPoiSprite;
            name = static_cast<const AppPoi&>(*item).name;
            break;
    }
    if (!prefab) {
        engine::Log::warning("The route list has no entry template for " + name, this);
        return nullptr;
    }
    engine::GameObject* made = engine().instantiate(*prefab, &buttonParent->transform());
    if (auto* setter = made->getComponentInChildren<ImageColorSetter>(true)) {
        setter->OnChangeColor(ScreenColors::colorText(container ? container->defaultColor : engine::Color{}));
    }
    if (auto* text = made->getComponentInChildren<engine::TextLabel>(true)) text->setText(name);
    if (engine::GameObject* category = made->findDescendant("CategorySprite")) {
        if (auto* image = category->getComponent<engine::Image>()) image->setSprite(sprite);
    }
    if (auto* button = made->getComponentInChildren<engine::Button>(true)) {
        // Captures the key and not the item, so a later tap reaches the record stored last under
        // it, not the one the row was made from.
        button->onClick.addListener([this, k = *key] { OnEntryClicked(k); });
    }

    ListItem* entry = nullptr;
    switch (key->kind) {
        case FilterableKey::Kind::Retailer:
            if (auto* retailer = made->getComponentInChildren<RetailerListItem>(true)) {
                retailer->SetRetailerObject(static_cast<const RetailerHolder&>(*item));
                entry = retailer;
            }
            break;
        case FilterableKey::Kind::Route:
            if (auto* route = made->getComponentInChildren<RouteListItem>(true)) {
                const auto& r = static_cast<const RouteObject&>(*item);
                // The pointer may lead into the route or into the shared index, which can be
                // rebuilt, so the coordinates are copied at once and the pointer is not kept.
                const Startingpoint* sp = startingPointOf(r);
                route->m_HasLocation = sp != nullptr;
                route->m_InternalLocation = sp ? locationAt(sp->latitude, sp->longitude) : platform::Location{};
                route->m_SearchTerm = r.name;
                entry = route;
            }
            break;
        case FilterableKey::Kind::AppPoi:
            if (auto* poi = made->getComponentInChildren<PoiListItem>(true)) {
                const auto& p = static_cast<const AppPoi&>(*item);
                poi->m_InternalLocation = locationAt(p.latitude, p.longitude);
                poi->m_SearchTerm = p.name;
                entry = poi;
            }
            break;
    }
    if (!entry) {
        engine::Log::warning("The entry template for " + name + " has no entry component", this);
        // Nothing has been recorded yet, so destroying the copy leaves the list, the keys and the
        // index as they were.
        engine().destroy(made);
        return nullptr;
    }
    // Taken before the append, the size is the position the entry is about to get: with three
    // entries, the new one is at 3.
    entryIndex_[*key] = m_ListItems.size();
    keys_.push_back(*key);
    m_ListItems.emplace_back(item, entry);
    return entry;
}

ListItem* RouteListController::EntryOf(const FilterableKey& key) const {
    auto at = entryIndex_.find(key);
    return at == entryIndex_.end() ? nullptr : m_ListItems[at->second].second.get();
}

engine::GameObject* RouteListController::EntryObject(const ListItem& entry) const {
    // The entry component may sit deeper in its template. The climb ends at the object directly
    // under buttonParent, which is the whole row to hide, colour or order; without a buttonParent
    // it stays at the entry's own object.
    engine::Transform* t = &entry.transform();
    while (t->parent() && buttonParent && t->parent() != &buttonParent->transform()) t = t->parent();
    return &t->gameObject();
}

// Filter and search -----------------------------------------------------------------------

void RouteListController::setEntryActive(const Item& item, bool on) {
    const auto key = FilterableKey::of(*item);
    if (!key) return;
    auto at = entryIndex_.find(*key);
    ListItem* entry = at == entryIndex_.end() ? nullptr : m_ListItems[at->second].second.get();
    if (!entry) {
        // An item that was out when the list started (a toggle off by default) gets its
        // entry now.
        if (!on || !(entry = makeEntry(item))) return;
    } else if (on) {
        // The iterator still holds here, because makeEntry, which changes the index, runs only in
        // the other branch.
        m_ListItems[at->second].first = item;  // the latest record of that kind and id
    }
    EntryObject(*entry)->setActive(on);
}

void RouteListController::onFilterChanged(const FilterController::Collection::Change& change) {
    for (const Item& item : change.newItems) setEntryActive(item, true);
    for (const Item& item : change.oldItems) {
        // A replacement may list an item on both sides; it stays in.
        if (std::find(change.newItems.begin(), change.newItems.end(), item) == change.newItems.end()) setEntryActive(item, false);
    }
    // A row made just now sits at the end of the list until the sort gives it its place.
    requestReorder();
}

void RouteListController::OnInputChanged(const std::string& newInput) {
    lastKnownInput = newInput;
    const SearchText search(newInput);
    for (const auto& [item, entry] : m_ListItems) {
        // Tests the name that makeEntry stored as the search term, and switches the whole row, not
        // just the entry component.
        if (entry) EntryObject(*entry)->setActive(search.isIn(entry->m_SearchTerm));
    }
}

void RouteListController::OnColorChanged(const std::string& color) {
    engine::Color parsed;
    // A text that is no colour leaves the rows as they are.
    if (!engine::ColorUtility::tryParseHtmlString(color, parsed)) return;
    for (const auto& [item, entry] : m_ListItems) {
        if (!entry) continue;
        if (auto* image = EntryObject(*entry)->getComponentInChildren<engine::Image>(true)) image->setColor(parsed);
    }
}

// Order -----------------------------------------------------------------------------------

void RouteListController::ReorderListItems() {
    // Cleared first, so a request raised while rows are being moved stays pending for the next
    // lateUpdate.
    reorderPending_ = false;
    const platform::Location& current = platform::LocationProviders::defaultProvider().currentLocation();
    // Each entry's distance once, then the order: nearest first, entries without a place
    // last.
    std::vector<std::pair<float, std::size_t>> order;
    order.reserve(m_ListItems.size());
    for (std::size_t i = 0; i < m_ListItems.size(); ++i) {
        const ListItem* entry = m_ListItems[i].second.get();
        // An entry whose object is gone sorts last but keeps its position in the list, so the
        // indexes still match keys_.
        order.emplace_back(entry ? entry->MetersFrom(current) : ListItem::NO_DISTANCE, i);
    }
    // Stable, so rows at equal distance keep their present order and do not trade places from one
    // update to the next. Distances of 300, infinity, 120 and infinity give the old positions 2,
    // 0, 1, 3.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::pair<Item, engine::Ref<ListItem>>> sorted;
    std::vector<FilterableKey> sortedKeys;
    sorted.reserve(m_ListItems.size());
    sortedKeys.reserve(m_ListItems.size());
    for (const auto& [distance, i] : order) {
        // order holds each old position exactly once, so no entry is moved from twice.
        sorted.push_back(std::move(m_ListItems[i]));
        sortedKeys.push_back(keys_[i]);
    }
    m_ListItems = std::move(sorted);
    keys_ = std::move(sortedKeys);
    for (std::size_t i = 0; i < m_ListItems.size(); ++i) {
        // The keys stay the same and only their positions change. Going upwards, each row is
        // placed behind those already settled.
        entryIndex_[keys_[i]] = i;
        if (ListItem* entry = m_ListItems[i].second.get()) EntryObject(*entry)->transform().setSiblingIndex(static_cast<int>(i));
    }
}

// Taps ------------------------------------------------------------------------------------

void RouteListController::OnEntryClicked(const FilterableKey& key) {
    auto at = entryIndex_.find(key);
    if (at == entryIndex_.end()) return;
    // The latest record of that kind and id, shared so the panel may keep it.
    auto presentable = std::dynamic_pointer_cast<IPresentable>(m_ListItems[at->second].first);
    // The cast gives null for an item that cannot be presented, and the panel is then left as it
    // was.
    if (controller && presentable) controller->populatePresentableDetails(presentable, true);
    // Comes after the panel has received the item. A route goes through the download controller's
    // cache check, other kinds go straight to the detail controller; for a route without a
    // download controller, the detail controller is not used instead.
    if (key.kind == FilterableKey::Kind::Route) {
        if (m_DownloadController) m_DownloadController->CheckRouteCachedState();
    } else if (m_DetailController) {
        m_DetailController->OnShowRoute();
    }
}
