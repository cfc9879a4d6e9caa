#pragma once

#include <cstddef>
#include <functional>
#include <optional>

#include "app/route/records/IFilterable.h"

// An item of the filtered set by its kind and id. A login replaces the app record, so the
// routes, retailers and app POIs handed out afterwards are new objects: by object, the
// filter would find nothing to remove and add second copies, and the list would find no
// entry. The set holds one item per key; the list finds entries the same way.
struct FilterableKey {
    enum class Kind { Route, Retailer, AppPoi };

    Kind kind = Kind::Route;
    int id = 0;

    // Nothing for items of other kinds.
    static std::optional<FilterableKey> of(const IFilterable& item);

    bool operator==(const FilterableKey&) const = default;

    struct Hash {
        std::size_t operator()(const FilterableKey& key) const {
            return std::hash<long long>()((static_cast<long long>(key.kind) << 32) ^ static_cast<unsigned>(key.id));
        }
    };
};
