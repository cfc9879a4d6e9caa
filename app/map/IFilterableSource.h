#pragma once

#include <memory>

#include "app/route/records/IFilterable.h"
#include "app/shared/RangeObservableCollection.h"

// What the map needs of the route list's filter: the collection of the items on show
// (routes, retailers, app POIs), which tells of every item added or removed. The filter
// controller of the route list implements it.
class IFilterableSource {
public:
    using FilterableCollection = Generics::Collections::RangeObservableCollection<std::shared_ptr<IFilterable>>;

    virtual FilterableCollection& GetFilterables() = 0;

protected:
    ~IFilterableSource() = default;
};
