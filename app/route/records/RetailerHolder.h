#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/route/records/DiscountHolder.h"
#include "app/route/records/IFilterable.h"
#include "app/route/records/IPinnable.h"
#include "app/route/records/IPresentable.h"
#include "app/route/records/QuonImage.h"
#include "app/route/records/Retailer.h"
#include "networkingtoolkit/IRequireCaching.h"
#include "platform/map/Location.h"

// A retailer with its image and discount, as the retailers reply gives it.
class RetailerHolder : public IFilterable, public IPinnable, public IPresentable,
                       public RerivavOveda::NetworkingToolkit::Interfaces::IRequireCaching {
public:
    int id = 0;
    Retailer retailer;
    QuonImage image;
    DiscountHolder discount;

    platform::GeoCoordinate GetLatitudeLongitude() const override { return {retailer.latitude, retailer.longitude}; }
    const QuonImage& GetHeaderImage() const override { return image; }
    const std::string& GetTitle() const override { return retailer.name; }
    const std::string& GetInfoText() const override { return retailer.info; }
    // The retailer image, then the discount image, each when it has a URL.
    std::vector<std::shared_ptr<RerivavOveda::NetworkingToolkit::Interfaces::ICacheable>> GetCacheables() override;

    // The categories of the retailer: the pieces of its comma-separated subtype, each
    // trimmed, empty ones left out, in their order.
    std::vector<std::string> categories() const;
    // Metres from the location to the retailer.
    float MetersFromLocation(const platform::Location& location) const;
    // Ordering by distance from the device's current location: 0 when equal, -1 when this
    // retailer is farther away, else 1. Sorting ascending puts the farthest first.
    int CompareTo(const RetailerHolder& other) const;

    template <class V>
    void Fields(V& v) {
        v("id", id);
        v("retailer", retailer);
        v("image", image);
        v("discount", discount);
    }
};
