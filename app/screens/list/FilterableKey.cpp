/*
 * Finds an item's concrete type at run time and pairs that kind with its id, so that route 5 and
 * retailer 5 get different keys.
 */
#include "app/screens/list/FilterableKey.h"

#include "app/route/records/AppPoi.h"
#include "app/route/records/RetailerHolder.h"
#include "app/route/records/RouteObject.h"

std::optional<FilterableKey> FilterableKey::of(const IFilterable& item) {
    if (const auto* route = dynamic_cast<const RouteObject*>(&item)) return FilterableKey{Kind::Route, route->id};
    if (const auto* retailer = dynamic_cast<const RetailerHolder*>(&item)) return FilterableKey{Kind::Retailer, retailer->id};
    if (const auto* poi = dynamic_cast<const AppPoi*>(&item)) return FilterableKey{Kind::AppPoi, poi->id};
    return std::nullopt;
}
