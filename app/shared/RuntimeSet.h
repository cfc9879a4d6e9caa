#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/DataAsset.h"

namespace Generics::Sets {

// A set asset of the components that are enabled now; members add themselves when
// enabled and leave when disabled. Kept in joining order, without duplicates.
template <class T>
class RuntimeSet : public engine::DataAsset {
public:
    using engine::DataAsset::DataAsset;

    std::vector<T*> Items;

    void Add(T* thing) {
        if (thing && std::find(Items.begin(), Items.end(), thing) == Items.end()) Items.push_back(thing);
    }
    void Remove(T* thing) { std::erase(Items, thing); }
};

}  // namespace Generics::Sets
