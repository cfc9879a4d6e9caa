#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/map/IFilterableSource.h"
#include "app/screens/list/FilterableKey.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"

// The route list's filter: the set of routes, retailers and app POIs that are in, which
// the list and the map follow. Route kinds, retailers (as a whole and by category) and app
// POIs go in and out through the filter panel's toggles; the routes follow the container's
// selection (the theme). The set holds one item per kind and id (FilterableKey), so the new
// records a login hands out replace nothing twice and are found again.
class FilterController : public engine::ComponentOf<FilterController>, public IFilterableSource {
public:
    using Item = std::shared_ptr<IFilterable>;
    using Collection = FilterableCollection;

    // Set in the editor.
    std::shared_ptr<QuonContainer> m_Container;
    // Never null; a fresh set when the component wakes.
    std::shared_ptr<Collection> m_Filterables = std::make_shared<Collection>();
    engine::Ref<engine::Button> m_CloseFiltersButton;
    engine::Ref<engine::GameObject> m_RetailerCategoryTransform;
    engine::Ref<engine::GameObject> togglePrefab;
    std::shared_ptr<QuonContainer> container;  // for the category toggles' colour
    std::vector<engine::Ref<engine::Toggle>> m_Toggles;
    std::vector<std::string> m_ActiveRetailerFilters;

    FilterableCollection& GetFilterables() override { return *m_Filterables; }

    void OnToggleRoutes(bool include);
    void OnToggleWalkingRoutes(bool include);
    void OnToggleBikeRoutes(bool include);
    void OnToggleCarRoutes(bool include);
    // Out also switches every category toggle off first.
    void OnToggleRetailers(bool include);
    void OnToggleAppPois(bool include);
    void ResetToggles();

    // A category toggle changed (each toggle calls it with its own category).
    void OnCategoryToggled(const std::string& category, bool on);

    // The retailers' categories: every retailer's subtype split on "," and trimmed, each
    // once, in first-seen order, case kept.
    static std::vector<std::string> CategoriesOf(const std::vector<RetailerHolder>& retailers);
    const std::vector<std::string>& Categories() const { return categories_; }

    // The held item of that kind and id; null when it is out.
    Item Held(const FilterableKey& key) const;
    // What the count label shows: the translation of "filter_location_count" with the
    // number of items in for "{0}", replaced as plain text (the translation is server text).
    std::string CountText() const;

protected:
    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void follow(const std::shared_ptr<QuonContainer::RouteCollection>& routes);
    void unfollow();
    void onSelectedRoutesChanged(const QuonContainer::RouteCollection::Change& change);
    void onSetChanged(const Collection::Change& change);
    // The container's items of a kind, in container order, as items of the set.
    std::vector<Item> routesWhere(bool (*kind)(const RouteObject&)) const;
    std::vector<Item> retailers() const;
    std::vector<Item> appPois() const;
    // "In": the items not held, in one addition; "out": the held ones, in one removal.
    void include(const std::vector<Item>& items);
    void exclude(const std::vector<Item>& items);
    // Logs "Including <which>routes" or "Removing <which>routes", then puts them in or out.
    void toggleRoutes(bool in, bool (*kind)(const RouteObject&), const char* which);
    bool matchesActiveCategory(const RetailerHolder& retailer) const;
    void makeCategoryToggles();

    std::vector<std::string> categories_;
    // The set by key, kept by the set's first listener, so every other listener already
    // sees it changed.
    std::unordered_map<FilterableKey, Item, FilterableKey::Hash> held_;
    std::shared_ptr<Collection> indexed_;
    engine::ListenerId indexListener_ = 0;
    std::shared_ptr<QuonContainer::RouteCollection> followed_;
    engine::ListenerId routesListener_ = 0;
};
