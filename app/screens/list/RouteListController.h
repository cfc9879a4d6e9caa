#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/route/records/IFilterable.h"
#include "app/screens/list/FilterController.h"
#include "app/screens/list/FilterableKey.h"
#include "app/screens/list/ListItem.h"
#include "app/shared/GameEvent.h"
#include "app/state/QuonContainer.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLabel.h"
#include "platform/map/ILocationProvider.h"

class BottomPanelController;
class RouteDetailPanelController;
class RouteDownloadController;
class Startingpoint;

// The route list: one entry per route, retailer and app POI of the filter's set, made once
// when the list starts and switched on and off by the filter and the search; nearest
// first. Tapping an entry opens the bottom panel with its details.
class RouteListController : public engine::ComponentOf<RouteListController> {
public:
    using Item = std::shared_ptr<IFilterable>;

    // Set in the editor.
    std::shared_ptr<engine::Sprite> m_RouteSprite;
    std::shared_ptr<engine::Sprite> m_AppPoiSprite;
    std::shared_ptr<engine::Sprite> m_RetailerSprite;
    std::shared_ptr<QuonContainer> container;
    engine::Ref<engine::GameObject> buttonParent;
    engine::Ref<engine::GameObject> buttonPrefab;
    engine::Ref<engine::GameObject> retailerButtonPrefab;
    engine::Ref<engine::GameObject> highlistButtonPrefab;
    std::shared_ptr<Generics::Events::GameEvent> routeSelected;  // not raised here
    engine::Ref<BottomPanelController> controller;
    engine::Ref<engine::TextLabel> _detailBodyText;              // not used here
    engine::Ref<FilterController> m_FilterController;
    engine::Ref<RouteDownloadController> m_DownloadController;
    engine::Ref<RouteDetailPanelController> m_DetailController;

    // The entries in list order, each with the item it shows (the latest record of its
    // kind and id).
    std::vector<std::pair<Item, engine::Ref<ListItem>>> m_ListItems;
    std::string lastKnownInput;

    // Every entry whose name contains the text (letter case aside) is on, every other one
    // off; an empty text puts every entry on, also those the filter had switched off.
    void OnInputChanged(const std::string& newInput);
    // Tints the first image of every entry when the text is an HTML colour.
    void OnColorChanged(const std::string& color);
    // Puts the entries in order, nearest to the device first, now. Filter changes and
    // location updates ask for it; it runs once before the frame ends, however often asked.
    void ReorderListItems();
    bool ReorderPending() const { return reorderPending_; }

    // The entry of an item of that kind and id; null when it has none.
    ListItem* EntryOf(const FilterableKey& key) const;
    // The object of an entry that sits under buttonParent (the entry's own object when the
    // entry component is on the template's root).
    engine::GameObject* EntryObject(const ListItem& entry) const;
    // What a tap on the entry does: the bottom panel with the item's details.
    void OnEntryClicked(const FilterableKey& key);

protected:
    void start() override;
    void onEnable() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    ListItem* makeEntry(const Item& item);
    void onFilterChanged(const FilterController::Collection::Change& change);
    void setEntryActive(const Item& item, bool on);
    void requestReorder() { reorderPending_ = true; }
    // Where a route's entry is: its group's starting point, else its own; none without.
    const Startingpoint* startingPointOf(const RouteObject& route);

    // The key of each entry of m_ListItems, in the same order, and where each key's entry is.
    std::vector<FilterableKey> keys_;
    std::unordered_map<FilterableKey, std::size_t, FilterableKey::Hash> entryIndex_;
    QuonContainer::StartingPointIndex groupPoints_;
    std::shared_ptr<QuonApp> groupPointsOf_;  // the record groupPoints_ point into
    bool started_ = false;
    bool reorderPending_ = false;
    std::shared_ptr<FilterController::Collection> followed_;
    engine::ListenerId filterListener_ = 0;
    platform::ILocationProvider* provider_ = nullptr;
    engine::ListenerId locationListener_ = 0;
};
