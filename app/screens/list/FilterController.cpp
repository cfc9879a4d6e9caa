/*
 * Keeps one observable set of routes, retailers and app POIs, and moves items in and out of it as
 * toggles or the container's selected routes change. Additions go through include, which skips
 * keys already held; removals first look up the held object by key. The set then notifies
 * onSetChanged, which updates the index held_ that the next include or exclude reads. That
 * listener must therefore be registered in awake before the set is filled, or the index would miss
 * the first items. Each update checks for a replaced selection and rewrites the count label.
 */
#include "app/screens/list/FilterController.h"

#include <algorithm>
#include <unordered_set>

#include "app/shared/ImageColorSetter.h"
#include "app/shared/ScreenColors.h"
#include "app/shared/TextCase.h"
#include "app/shared/TextColorSetter.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Strings.h"
#include "engine/ui/TextLabel.h"
#include "platform/l10n/Localization.h"

namespace {

// The trimmed parts of a subtype, empty ones left out.
std::vector<std::string> partsOf(const std::string& subtype) {
    std::vector<std::string> parts;
    // Cuts at each comma until none is found; substr with npos then takes the whole remainder, so
    // the last part needs no case of its own. "Food, ,Bar" gives "Food" and "Bar".
    std::string_view rest = subtype;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view part = engine::Strings::trim(rest.substr(0, comma));
        if (!part.empty()) parts.emplace_back(part);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return parts;
}

// These share one signature so that toggleRoutes and routesWhere can take them as plain function
// pointers; isAny lets the toggle for all routes use the same path.
bool isWalking(const RouteObject& r) { return r.route.GetRouteType() == RouteType::Walking; }
bool isBike(const RouteObject& r) { return r.route.GetRouteType() == RouteType::Bicycle; }
bool isCar(const RouteObject& r) { return r.route.GetRouteType() == RouteType::Car; }
bool isAny(const RouteObject&) { return true; }

}  // namespace

// Set-up ----------------------------------------------------------------------------------

void FilterController::awake() {
    m_Toggles.clear();
    m_Filterables = std::make_shared<Collection>();
    m_ActiveRetailerFilters.clear();
    held_.clear();
    // Remembers the very set the listener is put on: m_Filterables is a public field, and
    // onDestroy has to remove the listener from the same object.
    indexed_ = m_Filterables;
    indexListener_ = m_Filterables->CollectionChanged.addListener([this](const Collection::Change& c) { onSetChanged(c); });
    if (!m_Container) {
        engine::Log::error("The filter has no container", this);
        return;
    }
    include(routesWhere(isAny));
    include(retailers());
    include(appPois());
    categories_ = CategoriesOf(m_Container->getRetailers());
    makeCategoryToggles();
    follow(m_Container->selectedRoutes);
}

std::vector<std::string> FilterController::CategoriesOf(const std::vector<RetailerHolder>& retailers) {
    // Whole subtypes are made distinct first, so each text is split only once, and the parts are
    // then made distinct in turn. The subtypes "Food,Bar", "Bar" and "Food,Bar" give "Food" and
    // "Bar".
    std::vector<std::string> subtypes;
    for (const RetailerHolder& r : retailers) {
        if (std::find(subtypes.begin(), subtypes.end(), r.retailer.subtype) == subtypes.end()) subtypes.push_back(r.retailer.subtype);
    }
    std::vector<std::string> categories;
    for (const std::string& subtype : subtypes) {
        for (std::string& part : partsOf(subtype)) {
            if (std::find(categories.begin(), categories.end(), part) == categories.end()) categories.push_back(std::move(part));
        }
    }
    return categories;
}

void FilterController::makeCategoryToggles() {
    if (categories_.empty()) return;
    if (!togglePrefab || !m_RetailerCategoryTransform) {
        engine::Log::warning("The filter has no category toggle template or parent", this);
        return;
    }
    const std::string color = ScreenColors::colorText(container ? container->defaultColor : engine::Color{});
    for (const std::string& category : categories_) {
        engine::GameObject* made = engine().instantiate(*togglePrefab, &m_RetailerCategoryTransform->transform());
        for (ImageColorSetter* setter : made->getComponentsInChildren<ImageColorSetter>(true)) setter->OnChangeColor(color);
        if (auto* text = made->getComponentInChildren<engine::TextLabel>(true)) text->setText(TextCase::ToUpper(category));
        if (auto* setter = made->getComponentInChildren<TextColorSetter>(true)) setter->OnChangeColor(color);
        auto* toggle = made->getComponentInChildren<engine::Toggle>(true);
        if (!toggle) continue;
        m_Toggles.emplace_back(toggle);
        // The listener owns a copy of the category, so it does not depend on the loop variable or
        // on categories_ staying as it is.
        toggle->onValueChanged.addListener([this, category](bool on) { OnCategoryToggled(category, on); });
    }
}

void FilterController::onDestroy() {
    // Both listeners capture this controller, while the collections are shared and may outlive it,
    // so they have to be removed here.
    unfollow();
    if (indexed_) indexed_->CollectionChanged.removeListener(indexListener_);
}

// The set ---------------------------------------------------------------------------------

void FilterController::onSetChanged(const Collection::Change& change) {
    // Old items go first, so a replacement with the same key on both sides ends with the new item
    // in the index.
    for (const Item& item : change.oldItems) {
        if (auto key = FilterableKey::of(*item)) {
            auto at = held_.find(*key);
            // Erases only when the index still points to this very object; if another object has
            // taken the key since, its entry must stay.
            if (at != held_.end() && at->second == item) held_.erase(at);
        }
    }
    for (const Item& item : change.newItems) {
        if (auto key = FilterableKey::of(*item)) held_[*key] = item;
    }
}

FilterController::Item FilterController::Held(const FilterableKey& key) const {
    auto at = held_.find(key);
    return at == held_.end() ? nullptr : at->second;
}

void FilterController::include(const std::vector<Item>& items) {
    // held_ covers what is in the set already, and adding covers repeats within this batch, which
    // held_ cannot know before AddRange notifies. With 5 held, a batch of 5, 7 and 7 of one kind
    // adds a single 7. Items without a key are dropped.
    std::vector<Item> added;
    std::unordered_set<FilterableKey, FilterableKey::Hash> adding;
    for (const Item& item : items) {
        auto key = FilterableKey::of(*item);
        if (!key || held_.contains(*key) || !adding.insert(*key).second) continue;
        added.push_back(item);
    }
    m_Filterables->AddRange(added);
}

void FilterController::exclude(const std::vector<Item>& items) {
    // Collects the objects held under the given keys, because the items passed in may be newer
    // records of the same things. The removal can then compare by pointer in one pass.
    std::unordered_set<const IFilterable*> leaving;
    for (const Item& item : items) {
        if (auto key = FilterableKey::of(*item)) {
            if (Item held = Held(*key)) leaving.insert(held.get());
        }
    }
    if (leaving.empty()) return;
    m_Filterables->RemoveAll([&leaving](const Item& item) { return leaving.contains(item.get()); });
}

std::vector<FilterController::Item> FilterController::routesWhere(bool (*kind)(const RouteObject&)) const {
    std::vector<Item> items;
    if (!m_Container) return items;
    for (auto& route : m_Container->getAllRoutes()) {
        if (kind(*route)) items.push_back(std::move(route));
    }
    return items;
}

std::vector<FilterController::Item> FilterController::retailers() const {
    std::vector<Item> items;
    if (!m_Container) return items;
    // The item points to one retailer but shares ownership of the app record, so a held item keeps
    // that record alive even after the container has moved on to another.
    for (RetailerHolder& r : m_Container->getRetailers()) items.emplace_back(m_Container->serverApp, &r);
    return items;
}

std::vector<FilterController::Item> FilterController::appPois() const {
    std::vector<Item> items;
    if (!m_Container) return items;
    for (AppPoi& poi : m_Container->getAppPois()) items.emplace_back(m_Container->serverApp, &poi);
    return items;
}

// The selected routes ---------------------------------------------------------------------

void FilterController::follow(const std::shared_ptr<QuonContainer::RouteCollection>& routes) {
    // Leaves the previous collection first, so at most one is listened to at a time; a null
    // argument just ends the following.
    unfollow();
    followed_ = routes;
    if (!followed_) return;
    routesListener_ = followed_->CollectionChanged.addListener(
        [this](const QuonContainer::RouteCollection::Change& change) { onSelectedRoutesChanged(change); });
}

void FilterController::unfollow() {
    if (followed_) followed_->CollectionChanged.removeListener(routesListener_);
    followed_.reset();
}

void FilterController::update() {
    // A refill of the container hands out a new collection of selected routes.
    if (m_Container && m_Container->selectedRoutes != followed_) follow(m_Container->selectedRoutes);
    if (!m_CloseFiltersButton) return;
    // The text is rebuilt on each update, so changes of the set need not notify the label.
    if (auto* label = m_CloseFiltersButton->gameObject()->getComponentInChildren<engine::TextLabel>(true)) {
        label->setText(CountText());
    }
}

void FilterController::onSelectedRoutesChanged(const QuonContainer::RouteCollection::Change& change) {
    // One removal per route that left, as the route's kind and id.
    for (const auto& route : change.oldItems) {
        // The route that left may be another object than the one held, hence the lookup by key.
        // This shared pointer also keeps the held object alive while the removal compares against
        // it.
        Item held = Held({FilterableKey::Kind::Route, route->id});
        if (!held) continue;
        m_Filterables->RemoveAll([&held](const Item& item) { return item == held; });
    }
    // Must come after the removals: for a route listed on both sides, include would otherwise find
    // its key still held and skip the new record.
    include(std::vector<Item>(change.newItems.begin(), change.newItems.end()));
}

// Toggles ---------------------------------------------------------------------------------

void FilterController::toggleRoutes(bool in, bool (*kind)(const RouteObject&), const char* which) {
    // The caller's word brings its own trailing space: "walking " logs "Including walking routes",
    // and an empty one logs "Including routes".
    engine::Log::info(std::string(in ? "Including " : "Removing ") + which + "routes", this);
    in ? include(routesWhere(kind)) : exclude(routesWhere(kind));
}

void FilterController::OnToggleRoutes(bool include_) { toggleRoutes(include_, isAny, ""); }
void FilterController::OnToggleWalkingRoutes(bool include_) { toggleRoutes(include_, isWalking, "walking "); }
void FilterController::OnToggleBikeRoutes(bool include_) { toggleRoutes(include_, isBike, "bike "); }
void FilterController::OnToggleCarRoutes(bool include_) { toggleRoutes(include_, isCar, "car "); }

void FilterController::OnToggleRetailers(bool include_) {
    engine::Log::info(include_ ? "Including retailers" : "Removing retailers", this);
    if (include_) {
        include(retailers());
        return;
    }
    // A category toggle that goes off reports to OnCategoryToggled, which puts every retailer back
    // once no category is left. Resetting before the removal leaves the last word to exclude.
    ResetToggles();
    exclude(retailers());
}

void FilterController::OnToggleAppPois(bool include_) {
    engine::Log::info(include_ ? "Including app pois" : "Removing app pois", this);
    include_ ? include(appPois()) : exclude(appPois());
}

void FilterController::ResetToggles() {
    for (const auto& toggle : m_Toggles) {
        if (toggle) toggle->setIsOn(false);
    }
}

// Categories ------------------------------------------------------------------------------

bool FilterController::matchesActiveCategory(const RetailerHolder& retailer) const {
    // Splits with the same helper that made the category names, so an exact comparison is enough.
    // A subtype "Food, Bar" matches the active category "Bar", but not "bar".
    for (const std::string& part : partsOf(retailer.retailer.subtype)) {
        if (std::find(m_ActiveRetailerFilters.begin(), m_ActiveRetailerFilters.end(), part) != m_ActiveRetailerFilters.end()) {
            return true;
        }
    }
    return false;
}

void FilterController::OnCategoryToggled(const std::string& category, bool on) {
    if (on) {
        m_ActiveRetailerFilters.push_back(category);
    } else {
        auto at = std::find(m_ActiveRetailerFilters.begin(), m_ActiveRetailerFilters.end(), category);
        if (at != m_ActiveRetailerFilters.end()) m_ActiveRetailerFilters.erase(at);
    }
    // On: only matching retailers stay. Off: with categories left, the same; with none
    // left, every retailer is in. Categories therefore combine with OR.
    const bool anyActive = !m_ActiveRetailerFilters.empty();
    // Both lists are decided against the set as it stands and applied after the loop, so listeners
    // hear batches instead of one change per retailer.
    std::vector<Item> leaving;
    std::vector<Item> coming;
    if (!m_Container) return;
    const std::vector<RetailerHolder>& all = m_Container->getRetailers();
    // retailers() makes one item per entry of getRetailers() in the same order, so all[i] and
    // items[i] are the same retailer. Filtering or sorting there would break this pairing.
    const std::vector<Item> items = retailers();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const RetailerHolder& retailer = all[i];
        const Item& item = items[i];
        const bool match = matchesActiveCategory(retailer);
        const bool held = Held({FilterableKey::Kind::Retailer, retailer.id}) != nullptr;
        // With "Food" active, a held retailer of subtype "Bar" leaves and an absent one of subtype
        // "Food,Bar" comes in. Once "Food" goes off and nothing else is active, none leaves and
        // the absent ones all come in.
        if (held && !match && anyActive) leaving.push_back(item);
        if (!held && (match || !anyActive)) coming.push_back(item);
    }
    exclude(leaving);
    include(coming);
}

// Count label -----------------------------------------------------------------------------

std::string FilterController::CountText() const {
    // With 12 items in, a translation "{0} places" becomes "12 places".
    return engine::Strings::replaceAll(platform::Localization::translate("filter_location_count"), "{0}",
                                       std::to_string(m_Filterables->Count()));
}
